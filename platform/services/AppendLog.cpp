/*
 * Appends lines to a size-limited log through a file descriptor kept open between calls. Under the
 * writer's mutex, appendLine checks that the open file is still the one the path names, reopens or
 * rotates it when needed, then writes the record. Those checks rest on the path, size, device and
 * inode noted when the file was opened.
 */
#include "platform/services/AppendLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/foundation/Console.h"

namespace AppendLog {

std::string utcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[64];  // room for any year the format could print
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(millis));
    return buf;
}

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again; a short write instead moves on to the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Writer::~Writer() { close(); }

void Writer::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

bool Writer::open(const std::string& path) {
    close();
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // O_APPEND makes each write land at the file's current end, even if something else has added
    // to it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    // Directories, pipes and devices are refused, since size tracking and rotation need a regular
    // file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    size_ = static_cast<size_t>(st.st_size);
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return true;
}

// Whether the path still names the open file (it may have been removed or rotated by hand).
bool Writer::stillOurs() const {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

bool Writer::rotate() {
    // Copied because close() clears path_.
    const std::string path = path_;
    close();
    // rename replaces the older file in one step; should it fail, the log starts over in place
    // rather than growing past its limit.
    if (std::rename(path.c_str(), (path + ".1").c_str()) != 0) (void)!::truncate(path.c_str(), 0);
    return open(path);
}

bool Writer::appendLine(const std::string& path, std::string_view line) {
    std::lock_guard lock(mutex_);
    // Leaves room for the line end: with a limit of 10, a 12-byte line is cut to 9 bytes plus the
    // newline.
    std::string record(line.substr(0, maxBytes_ - 1));
    record += '\n';
    bool ok = (fd_ >= 0 && path == path_ && stillOurs()) || open(path);
    // Filling the file exactly is allowed: with a limit of 10 and 6 bytes stored, a 4-byte record
    // fits and a 5-byte one rotates. An empty file is never rotated.
    if (ok && size_ > 0 && size_ + record.size() > maxBytes_) ok = rotate();
    if (ok) {
        ok = writeAll(fd_, record.data(), record.size());
        size_ += record.size();
    }
    if (!ok && reported_.insert(path).second) Console::line("Log: cannot write " + path);
    return ok;
}

}  // namespace AppendLog
