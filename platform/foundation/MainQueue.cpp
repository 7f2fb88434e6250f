/*
 * Pending work sits in a map sorted by deadline and posting number, and a second map leads from a
 * timer's id to its key there. Neither map is locked, so both belong to the draining thread; other
 * threads hand work in through the mutex-guarded inbox. A drain moves the inbox into the map, then
 * takes out and runs the due items one by one.
 */
#include "platform/foundation/MainQueue.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"

namespace {
constexpr double kMinimumInterval = 1e-4;
}

MainQueue::MainQueue(Clock clock) : clock_(std::move(clock)) {}

MainQueue& MainQueue::main() {
    static MainQueue queue(&FrameClock::now);
    return queue;
}

// The posting number makes each key unique, so equal deadlines neither collide nor lose their
// order. Work that is not a timer keeps id 0 and cannot be cancelled.
MainQueue::TimerId MainQueue::post(double deadline, double interval, bool timer, Work work) {
    if (!work) return 0;
    const Key key{deadline, nextSeq_++};
    Item item{std::move(work), 0, interval};
    if (timer) {
        item.id = nextId_++;
        timers_[item.id] = key;
    }
    const TimerId id = item.id;
    items_.emplace(key, std::move(item));
    return id;
}

void MainQueue::async(Work work) { post(clock_(), 0, false, std::move(work)); }

MainQueue::TimerId MainQueue::asyncAfter(double seconds, Work work) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    return post(clock_() + seconds, 0, true, std::move(work));
}

MainQueue::TimerId MainQueue::scheduleTimer(double intervalSeconds, bool repeats, Work work) {
    if (!std::isfinite(intervalSeconds) || intervalSeconds < kMinimumInterval) intervalSeconds = kMinimumInterval;
    return post(clock_() + intervalSeconds, repeats ? intervalSeconds : 0, true, std::move(work));
}

void MainQueue::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    items_.erase(it->second);
    timers_.erase(it);
}

void MainQueue::asyncFromAnyThread(Work work) {
    if (!work) return;
    std::lock_guard lock(inboxMutex_);
    inbox_.push_back(std::move(work));
}

void MainQueue::drain(double now) {
    now = std::max(now, clock_());
    {
        std::vector<Work> handed;
        {
            // Held just for the swap, so other threads never wait while tasks run.
            std::lock_guard lock(inboxMutex_);
            handed.swap(inbox_);
        }
        for (auto& w : handed) post(now, 0, false, std::move(w));
    }
    // Only what was posted before this drain runs in it.
    const std::uint64_t lastSeq = nextSeq_;
    for (;;) {
        auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& e) {
            return e.first.first > now || e.first.second < lastSeq;
        });
        if (it == items_.end() || it->first.first > now) break;
        Item item = std::move(it->second);
        const double deadline = it->first.first;
        items_.erase(it);
        // A copy, because a repeating item is moved back into the map before its work runs; that
        // order lets the work cancel its own timer.
        Work work = item.work;
        if (item.id) {
            timers_.erase(item.id);
            if (item.interval > 0) {
                // Keep the phase; skip the fires that were missed while the game stalled.
                double next = deadline + item.interval;
                // Deadline 1.0, interval 0.5, now 2.2: next is 1.5, ceil(1.4) adds two intervals,
                // giving 2.5. The 1e-9 moves a fire landing exactly on now one interval further.
                if (next <= now) next += std::ceil((now - next) / item.interval + 1e-9) * item.interval;
                if (next <= now) next = now + item.interval;
                const Key key{next, nextSeq_++};
                timers_[item.id] = key;
                items_.emplace(key, std::move(item));
            }
        }
        // One failing task must not stop the rest of the drain.
        try {
            work();
        } catch (const std::exception& e) {
            Console::line(std::string("MainQueue: a task failed: ") + e.what());
        } catch (...) {
            Console::line("MainQueue: a task failed");
        }
    }
}

size_t MainQueue::pendingCount() const {
    std::lock_guard lock(inboxMutex_);
    return items_.size() + inbox_.size();
}

// The counters keep running, so an old id never matches a later timer.
void MainQueue::clear() {
    items_.clear();
    timers_.clear();
    std::lock_guard lock(inboxMutex_);
    inbox_.clear();
}
