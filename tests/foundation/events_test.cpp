// The notification centre and the main queue: delivery order and what happens to work that is
// added or removed while the centre or the queue is busy.
#include <thread>

#include "FoundationTestSupport.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

TEST(NotificationCenterTest, RegistrationOrderFiltersAndChangesDuringAPost) {
    NotificationCenter center;
    std::string heard;
    // Only the addresses of these two matter; they tell one sender from another.
    int sender = 0, other = 0;
    NotificationCenter::Token second = 0;
    center.addObserver("ping", nullptr, [&](const Notification& n) {
        heard += "a";
        center.removeObserver(second);  // second comes later in this very post: it must not run
        // An observer added during a post is not called in that post, so "late" is missing from
        // the first result.
        center.addObserver("ping", nullptr, [&](const Notification&) { heard += "late"; });
    });
    second = center.addObserver("ping", nullptr, [&](const Notification&) { heard += "b"; });
    center.addObserver("ping", &sender, [&](const Notification& n) {
        heard += "s";
        EXPECT_EQ(n.userInfo->integer("n"), 1);
    });
    center.addObserver("pong", nullptr, [&](const Notification&) { heard += "X"; });
    // An empty name hears posts of other names, here "ping".
    center.addObserver("", nullptr, [&](const Notification& n) { heard += "*"; });

    auto info = Dictionary::make();
    info->set("n", Value(1));
    center.post("ping", &sender, info);
    EXPECT_EQ(heard, "as*");
    heard.clear();
    // No info is passed here, which the "s" observer would dereference, but its filter keeps it
    // from running.
    center.post("ping", &other);  // the sender filter skips this one; "late" hears it now
    // The first observer has run twice and added two late ones. The second was added during this
    // post, so "late" is heard once.
    EXPECT_EQ(heard, "a*late");
}

TEST(NotificationCenterTest, AnObserverRemovingItselfKeepsRunning) {
    NotificationCenter center;
    int calls = 0;
    NotificationCenter::Token self = 0;
    // The text is captured by value and lives inside the closure, so it would be gone if removal
    // destroyed the closure at once. The token is captured by reference because it is known only
    // after addObserver returns.
    self = center.addObserver("n", nullptr, [&, text = std::string("captured")](const Notification&) {
        center.removeObserver(self);
        EXPECT_EQ(text, "captured");  // its closure is still alive while it runs
        ++calls;
    });
    center.post("n");
    center.post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0u);
}

// Runs the queue on a hand-moved clock that starts at 10.0, so deadlines are exact and no test
// sleeps. The clock is static because the queue takes a plain function, and SetUp resets it for
// each test.
class MainQueueTest : public ::testing::Test {
protected:
    static double clock() { return now; }
    void SetUp() override { now = 10.0; }
    void step(double seconds) {
        now += seconds;
        queue.drain(now);
    }
    inline static double now = 0;
    MainQueue queue{&MainQueueTest::clock};
    std::string log;
};

TEST_F(MainQueueTest, DeadlineOrderFifoTiesAndPostsDuringADrain) {
    queue.asyncAfter(2.0, [&] { log += "late "; });
    queue.asyncAfter(1.0, [&] { log += "one "; });
    queue.async([&] {
        log += "first ";
        queue.async([&] { log += "next-drain "; });  // posted while draining: waits
    });
    // A zero delay gives the same deadline as async, so this keeps its place between "first" and
    // "second".
    queue.asyncAfter(0.0, [&] { log += "zero "; });
    queue.async([&] { log += "second "; });
    queue.asyncAfter(1.0, [&] { log += "one-b "; });

    queue.drain(now);
    EXPECT_EQ(log, "first zero second ");
    log.clear();
    step(0.5);
    EXPECT_EQ(log, "next-drain ");
    log.clear();
    step(3.0);  // both deadlines passed: still in deadline order
    EXPECT_EQ(log, "one one-b late ");
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(MainQueueTest, TimersRepeatKeepPhaseAndCancel) {
    int ticks = 0, once = 0;
    const auto repeating = queue.scheduleTimer(1.0, true, [&] { ++ticks; });
    queue.scheduleTimer(1.5, false, [&] { ++once; });
    // Due at 10.5, while the cancelling task below is due at 10.0. Both are ready in the drain at
    // 10.6, and the earlier deadline runs first.
    const auto doomed = queue.asyncAfter(0.5, [&] { log += "doomed "; });
    queue.async([&] { queue.cancel(doomed); });

    step(0.6);
    EXPECT_EQ(log, "");
    step(0.5);  // 11.1
    EXPECT_EQ(ticks, 1);
    step(0.5);  // 11.6
    EXPECT_EQ(once, 1);
    step(3.5);  // 15.1: missed fires at 12 to 15 become one
    EXPECT_EQ(ticks, 2);
    step(0.8);  // 15.9: the phase is kept, so no fire before 16
    EXPECT_EQ(ticks, 2);
    // The clock reaches 16.1, just past the fire due at 16.
    step(0.2);
    EXPECT_EQ(ticks, 3);
    queue.cancel(repeating);
    step(5.0);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(MainQueueTest, ATimerCancelledByEarlierWorkInTheSameDrainDoesNotFire) {
    MainQueue::TimerId later = 0;
    // The id is captured by reference, as the timer it names is created on the next line. Both are
    // due at 11.0, and the tie goes to the one added first.
    queue.asyncAfter(1.0, [&] { queue.cancel(later); });
    later = queue.asyncAfter(1.0, [&] { log += "fired"; });
    step(1.0);
    EXPECT_EQ(log, "");
}

TEST_F(MainQueueTest, WorkFromOtherThreadsRunsAtTheNextDrainInOrder) {
    std::thread t([&] {
        // The index is copied because the loop has moved on by the time a task runs.
        for (int i = 0; i < 100; ++i) queue.asyncFromAnyThread([&, i] { log += std::to_string(i) + ","; });
    });
    // Joining first guarantees that all 100 tasks are queued. The log needs no lock, since the
    // tasks append to it only inside drain, on this thread.
    t.join();
    EXPECT_EQ(log, "");
    queue.drain(now);
    std::string want;
    for (int i = 0; i < 100; ++i) want += std::to_string(i) + ",";
    EXPECT_EQ(log, want);
}

TEST_F(MainQueueTest, AThrowingTaskIsLoggedAndTheRestStillRuns) {
    Console::setEchoToStdout(false);
    Console::clear();
    // The exception must not leave drain, or the task behind it would be lost.
    queue.async([] { throw std::runtime_error("boom"); });
    queue.async([&] { log += "after"; });
    queue.drain(now);
    EXPECT_EQ(log, "after");
    EXPECT_TRUE(Console::contains("MainQueue: a task failed: boom"));
    Console::setEchoToStdout(true);
}

}  // namespace
