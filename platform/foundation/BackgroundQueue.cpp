#include "platform/foundation/BackgroundQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Never destroyed, so a thread that posts while the process exits finds it closed rather than
// gone; the Closer below stops the thread when static objects are torn down.
struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> pending;
    std::atomic<bool> stopping{false};
    bool closed = false;
    std::thread thread;

    void loop() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return closed || !pending.empty(); });
                if (closed) return;
                work = std::move(pending.front());
                pending.pop_front();
            }
            // Work that throws must not take the thread down with it.
            try {
                work();
            } catch (...) {
            }
        }
    }

    void close() {
        {
            std::lock_guard lock(mutex);
            if (closed) return;
            closed = true;
            stopping = true;
            pending.clear();
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};

Worker& worker() {
    static Worker* w = new Worker;
    return *w;
}

struct Closer {
    ~Closer() { worker().close(); }
};

}  // namespace

namespace BackgroundQueue {

void async(std::function<void()> work) {
    if (!work) return;
    // Made before the thread starts, so it is torn down (and the thread stopped) before anything
    // that was made earlier, such as the main queue the work hands its results to.
    static Closer closer;
    Worker& w = worker();
    {
        std::lock_guard lock(w.mutex);
        if (w.closed) return;
        if (!w.thread.joinable()) w.thread = std::thread([&w] { w.loop(); });
        w.pending.push_back(std::move(work));
    }
    w.wake.notify_one();
}

const std::atomic<bool>& stopping() { return worker().stopping; }

}  // namespace BackgroundQueue
