#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::atomic<AtomicFile::StepObserver> stepObserver{nullptr};

void reached(const char* step, const std::string& path) {
    if (const auto observer = stepObserver.load(std::memory_order_relaxed)) observer(step, path);
}

std::string reason(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A crash between creating the temporary file and the rename leaves it behind. The next write of
// the same file clears what earlier writes left: names that mkstemp made from this file's pattern.
void removeLeftTemporaries(const fs::path& folder, const std::string& prefix) {
    constexpr size_t kRandomPart = 6;  // the XXXXXX of the pattern
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + kRandomPart && name.compare(0, prefix.size(), prefix) == 0)
            ::unlink(it->path().c_str());
    }
}

}  // namespace

namespace AtomicFile {

bool writeAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    const std::string prefix = "." + target.filename().string() + ".tmp-";
    removeLeftTemporaries(folder, prefix);
    std::string temp = (folder / (prefix + "XXXXXX")).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail(reason("cannot create a temporary file in", folder.string(), errno));
    temp = name.data();
    reached("created", path);

    auto abandon = [&](const std::string& what) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(reason(what, path, err));
    };
    // mkstemp makes the file private; a saved file gets the usual mode.
    ::fchmod(fd, 0644);
    if (!writeAll(fd, bytes)) return abandon("cannot write");
    reached("written", path);
    if (::fsync(fd) != 0) return abandon("cannot flush");
    reached("flushed", path);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail(reason("cannot close", path, err));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail(reason("cannot replace", path, err));
    }
    reached("renamed", path);
    // The rename is durable only once the folder's entry is on the disk. The new content is in
    // place by now, so a failure here is not reported as a failed write.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool writeAtomically(const std::string& path, const Data& bytes, std::string* error) {
    return writeAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           error);
}

std::optional<std::string> readWholeFile(const std::string& path, bool* missing, std::string* error) {
    if (missing) *missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        if (error) *error = reason("cannot open", path, errno);
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = reason("cannot read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

void removeFile(const std::string& path) {
    reached("removing", path);
    ::unlink(path.c_str());
}

bool setAside(const std::string& path) {
    const std::string bad = path + ".bad";
    if (::rename(path.c_str(), bad.c_str()) == 0) return true;
    // rename cannot put a folder over a file or a file over a folder: clear the old one first.
    std::error_code ec;
    fs::remove_all(bad, ec);
    return ::rename(path.c_str(), bad.c_str()) == 0;
}

void setStepObserver(StepObserver observer) { stepObserver.store(observer, std::memory_order_relaxed); }

}  // namespace AtomicFile
