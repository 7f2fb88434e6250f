// The main queue: work for the main thread, run by the frame loop once per frame through drain().
// Deadlines are on a clock function (the frame clock for main(); tests give a virtual one).
// Due work runs in deadline order, first-posted first on ties; work posted while draining waits
// for the next drain, so a task that re-posts itself cannot starve the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

class MainQueue {
public:
    using Work = std::function<void()>;
    using TimerId = std::uint64_t;  // 0 is never a valid id
    using Clock = std::function<double()>;

    explicit MainQueue(Clock clock);
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // The shared queue of the main thread, on the frame clock.
    static MainQueue& main();

    // Runs at the next drain.
    void async(Work work);
    // Runs at the first drain at or after now + seconds (a delay of 0 or less: the next drain).
    TimerId asyncAfter(double seconds, Work work);
    // Fires every interval seconds (at least 0.1 ms) until cancelled, or once. A repeating timer
    // that fell behind fires once and then keeps its phase, skipping the missed fires.
    TimerId scheduleTimer(double intervalSeconds, bool repeats, Work work);
    // A cancelled timer never fires again, even one already due in the current drain.
    void cancel(TimerId id);

    // Thread-safe: network completions and other threads hand work to the main thread here.
    void asyncFromAnyThread(Work work);

    // Runs the work due at now (never earlier than the queue's clock, so work posted with
    // async runs even when the caller's now lags). Called by the frame loop, once per frame.
    void drain(double now);

    size_t pendingCount() const;
    void clear();  // drops everything (tests)

private:
    struct Item {
        Work work;
        TimerId id = 0;
        double interval = 0;  // > 0 for repeating timers
    };
    using Key = std::pair<double, std::uint64_t>;  // deadline, posting order

    TimerId post(double deadline, double interval, bool timer, Work work);

    Clock clock_;
    std::map<Key, Item> items_;
    std::unordered_map<TimerId, Key> timers_;
    std::uint64_t nextSeq_ = 0;
    TimerId nextId_ = 1;

    mutable std::mutex inboxMutex_;
    std::vector<Work> inbox_;
};
