// A scratch folder per test, removed afterwards, and a quiet console to read lines back from.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Console.h"
#include "support/Scratch.h"

class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("qv-foundation");
        ASSERT_FALSE(dir_.empty());
        Console::setEchoToStdout(false);
        Console::clear();
    }
    void TearDown() override {
        removeScratchFolder(dir_);
        Console::setEchoToStdout(true);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Every name in the scratch folder, sorted, so a stray temporary file shows up.
    std::string listing() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
        return out;
    }

    std::filesystem::path dir_;
};

// What a broken or hostile set-up leaves where a player's file should be.
enum class Special { Folder, Fifo, Socket, LinkToZero, LinkToRandom, LinkLoop, NoReadPermission };

inline const char* specialName(Special kind) {
    switch (kind) {
        case Special::Folder: return "a folder";
        case Special::Fifo: return "a FIFO";
        case Special::Socket: return "a socket";
        case Special::LinkToZero: return "a link to /dev/zero";
        case Special::LinkToRandom: return "a link to /dev/urandom";
        case Special::LinkLoop: return "a link to itself";
        case Special::NoReadPermission: return "a file without read permission";
    }
    return "";
}

// Permission bits do not stop the superuser: a file it cannot open needs another cause there
// (a link to itself fails to open for everyone).
inline bool permissionsStopReads() { return ::geteuid() != 0; }

// Makes kind at path; content is what a file kind holds. False when the system refused.
inline bool makeSpecial(Special kind, const std::string& path, const std::string& content = "{}") {
    switch (kind) {
        case Special::Folder: return std::filesystem::create_directory(path);
        case Special::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
        case Special::Socket: {
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            if (path.size() >= sizeof addr.sun_path) return false;
            std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            if (fd >= 0) ::close(fd);  // the name stays until it is removed
            return ok;
        }
        case Special::LinkToZero: return ::symlink("/dev/zero", path.c_str()) == 0;
        case Special::LinkToRandom: return ::symlink("/dev/urandom", path.c_str()) == 0;
        case Special::LinkLoop: return ::symlink(path.c_str(), path.c_str()) == 0;
        case Special::NoReadPermission:
            writeFile(path, content);
            return ::chmod(path.c_str(), 0200) == 0;
    }
    return false;
}

// What stands at path now, for checking that a reader left it alone or moved it whole.
inline std::string kindAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link";
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISFIFO(st.st_mode)) return "FIFO";
    if (S_ISSOCK(st.st_mode)) return "socket";
    if (S_ISREG(st.st_mode)) return "file";
    return "other";
}

// A background writer that records each write ("path:bytes"). WriteThrough also makes it; the
// other mode writes nothing (the paths need not exist), fails the path "refused", and holds its
// first write until release(), so that a test sees what queues up behind a write in progress.
class RecordingWriter {
public:
    enum class Mode { WriteThrough, HoldFirst };
    explicit RecordingWriter(Mode mode)
        : mode_(mode), writer([this](const std::string& p, const std::string& b, std::string* e) { return record(p, b, e); }) {}

    size_t count() const {
        std::lock_guard lock(mutex_);
        return writes_.size();
    }
    std::vector<std::string> writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    bool record(const std::string& path, const std::string& bytes, std::string* error) {
        if (mode_ == Mode::WriteThrough) {
            std::lock_guard lock(mutex_);
            writes_.push_back(path + ":" + bytes);
            return AtomicFile::writeAtomically(path, bytes, error);
        }
        std::unique_lock lock(mutex_);
        writes_.push_back(path + ":" + bytes);
        if (!held_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        }
        if (path != "refused") return true;
        *error = "refused by the test";
        return false;
    }

    Mode mode_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> writes_;
    bool held_ = false;
    bool released_ = false;

public:
    BackgroundWriter writer;  // last: it goes first, finishing its writes while the rest stands
};
