// Atomic whole-file writes (AtomicFile::writeAtomically) on a thread of their own, so that the
// frame thread never waits for the disk. Writes reach the disk one at a time, in the order they
// were asked for. A write of a file whose previous write is still waiting at the end of the queue
// takes its place: a burst of saves of one file costs one write, and since a waiting write is
// never moved past a write of another file, writes that depend on each other keep their order.
//
// Outcomes are asked for by path from the thread that queued the writes; nothing calls back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class BackgroundWriter {
public:
    using Ticket = std::uint64_t;  // 0 is never a ticket
    // Writes bytes to path; false with a one-line reason in error.
    using WriteFunction = std::function<bool(const std::string& path, const std::string& bytes, std::string* error)>;

    // The writer the user defaults use. It lives as long as the process, so a store destroyed at
    // exit can still wait for it.
    static BackgroundWriter& shared();

    // Tests give a write function of their own; the thread starts with the first write.
    explicit BackgroundWriter(WriteFunction write = defaultWrite());
    ~BackgroundWriter();  // finishes what is queued
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues the write and returns at once. The ticket is done when this write or a later write
    // of the same path that took its place is done.
    Ticket write(std::string path, std::string bytes);

    struct Outcome {
        Ticket ticket = 0;  // the latest finished write of the path; 0 when none has finished
        bool ok = true;
        std::string error;  // when not ok
    };
    Outcome lastFinished(const std::string& path) const;

    // Waits until every write queued so far has reached the disk or failed.
    void flush();

    static WriteFunction defaultWrite();
    // The write of a cache's entries: into the entry's folder (made when missing), and only while
    // its disk keeps `reserve` bytes free after it, since a cache never takes the last of a disk
    // from the player's saves. The first failure logs the line `say` makes of its reason, once.
    static WriteFunction cacheWrite(std::uint64_t reserve, std::function<std::string(const std::string& why)> say);
    // What the caches leave free on their disk: the player's saves need it more.
    static constexpr std::uint64_t kCacheLeavesFree = std::uint64_t{64} << 20;

private:
    struct Job {
        std::string path;
        std::string bytes;
        Ticket ticket = 0;
    };
    void run();

    WriteFunction write_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the thread: work or stop
    std::condition_variable finished_;  // flush: a job is done
    std::deque<Job> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    Ticket lastTicket_ = 0;
    std::map<std::string, Outcome> outcomes_;
    std::thread thread_;
};
