// Shared by the analytics and crash-log stand-ins: a UTC time stamp and a writer that appends one
// line at a time to a log file it keeps open, under a size limit.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace AppendLog {

// Now, UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string utcTimestamp();

inline constexpr std::size_t kMaxFileBytes = std::size_t{2} << 20;

// Appends lines to one file, opened once and kept open. A line that would take the file past
// maxBytes first moves the file to "<path>.1" (replacing the older one there) and starts a new
// one, so a log never takes more than twice the limit; a line longer than the limit is cut to
// it. The path may change from one line to the next (a data folder set later): the writer moves
// to the new file. A file removed or replaced behind the writer's back is opened again. Any thread.
class Writer {
public:
    explicit Writer(std::size_t maxBytes = kMaxFileBytes) : maxBytes_(maxBytes < 2 ? 2 : maxBytes) {}
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Appends the line and a line end, making the folder when needed. A file that cannot be
    // written is reported on the console once per path (the game goes on without it); returns
    // success.
    bool appendLine(const std::string& path, std::string_view line);

private:
    bool open(const std::string& path);
    void close();
    bool stillOurs() const;
    bool rotate();

    std::mutex mutex_;
    std::size_t maxBytes_;
    int fd_ = -1;
    std::string path_;
    std::size_t size_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::set<std::string> reported_;
};

}  // namespace AppendLog
