#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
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

std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string notRegular(mode_t mode) {
    const char* kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                                        : "a special file";
    return std::string(kind) + ", not a regular file";
}

}  // namespace

namespace AtomicFile {

bool writeAtomically(const std::string& path, std::string_view bytes, std::string* error, unsigned mode) {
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
    // mkstemp makes the file private; a saved file gets the mode asked for.
    ::fchmod(fd, static_cast<mode_t>(mode));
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

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileRead r;
    auto refuse = [&](ReadOutcome outcome, std::string why) {
        r.outcome = outcome;
        r.error = std::move(why);
        return std::move(r);
    };
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR: a file stands where a folder of the path should be, so nothing is there.
        if (err == ENOENT || err == ENOTDIR) return refuse(ReadOutcome::Missing, {});
        // A socket cannot be opened at all; anything else that stands there is merely unreadable.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return refuse(ReadOutcome::NotRegular, notRegular(st.st_mode));
        return refuse(ReadOutcome::Unreadable, std::strerror(err));
    }
    struct FdGuard {
        int fd;
        ~FdGuard() { ::close(fd); }
    } guard{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(ReadOutcome::Unreadable, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refuse(ReadOutcome::NotRegular, notRegular(st.st_mode));
    const std::string tooLarge = "larger than " + sizeText(maxBytes);
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return refuse(ReadOutcome::TooLarge, tooLarge);

    // The file may grow while it is read: one byte past the limit is enough to know.
    const std::size_t cap = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    r.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == r.bytes.size()) {
            if (have > maxBytes) return refuse(ReadOutcome::TooLarge, tooLarge);
            r.bytes.resize(std::min(cap, std::max<std::size_t>(have * 2, 16384)));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + have, r.bytes.size() - have);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            r.bytes.clear();
            return refuse(ReadOutcome::Unreadable, std::strerror(err));
        }
        have += static_cast<std::size_t>(n);
    }
    if (have > maxBytes) return refuse(ReadOutcome::TooLarge, tooLarge);
    r.bytes.resize(have);
    r.outcome = ReadOutcome::Read;
    return r;
}

std::optional<std::string> readWholeFile(const std::string& path, bool* missing, std::string* error,
                                         std::size_t maxBytes) {
    FileRead r = readRegularFile(path, maxBytes);
    if (missing) *missing = r.outcome == ReadOutcome::Missing;
    if (r.ok()) return std::move(r.bytes);
    if (error) *error = (r.outcome == ReadOutcome::Missing ? "no file " : "cannot read ") + path +
                        (r.error.empty() ? "" : ": " + r.error);
    return std::nullopt;
}

bool roomFor(const std::string& folder, std::uint64_t bytes, std::uint64_t reserve) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) return true;
    return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize >= bytes + reserve;
}

void removeFile(const std::string& path) {
    reached("removing", path);
    ::unlink(path.c_str());
}

bool setAside(const std::string& path, std::string* asideAs) {
    // A folder already named like the set-aside file may hold anything: it is never replaced (nor
    // deleted), the next free numbered name is taken instead. An older set-aside file is replaced.
    constexpr int kNumberedNames = 100;
    for (int n = 0; n <= kNumberedNames; ++n) {
        const std::string bad = path + ".bad" + (n == 0 ? "" : "." + std::to_string(n));
        struct stat st {};
        if (::lstat(bad.c_str(), &st) == 0 && (n > 0 || S_ISDIR(st.st_mode))) continue;
        if (::rename(path.c_str(), bad.c_str()) == 0) {
            if (asideAs) *asideAs = bad;
            return true;
        }
        // The source gone or its folder unwritable: no other name would do better.
        if (errno != EISDIR && errno != ENOTDIR && errno != ENOTEMPTY && errno != EEXIST) return false;
    }
    return false;
}

void setStepObserver(StepObserver observer) { stepObserver.store(observer, std::memory_order_relaxed); }

}  // namespace AtomicFile
