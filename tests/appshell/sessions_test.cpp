// What every activation logs: session milestones, retention, plays per week and the daily streak,
// from dates in the user defaults, with the wall clock set by the test.
#include <cstdint>
#include <string>
#include <vector>

#include "appshell/AppShellTestSupport.h"
#include "platform/app/AudioEngine.h"
#include "zpsdk/ZPAppDelegate.h"

namespace {

// Runs ZPAppDelegate's activation trackers one at a time and then all together through
// handleDidBecomeActive. The trackers keep their state in the user defaults, so each call builds
// on what earlier calls stored, and the order of calls and dates within a test matters. Tests move
// the clock with Date::setNow or write a stored value directly to reach a case without living
// through the days before it. The clock starts at noon UTC, so adding whole days lands at noon of
// a later date.
class SessionsTest : public AppShellTest {
protected:
    // Takes a pointer to the tracker so that one can run without the others. The record is cleared
    // first, so the result holds the events of this call alone.
    std::vector<std::string> eventsOf(void (ZPAppDelegate::*track)()) {
        Analytics::clearRecorded();
        (delegate_.*track)();
        return Analytics::recordedNames();
    }
    UserDefaults& defaults() { return UserDefaults::standard(); }
    ZPAppDelegate delegate_;
};

using Names = std::vector<std::string>;

TEST_F(SessionsTest, SessionCounterLogsItsMilestones) {
    EXPECT_EQ(eventsOf(&ZPAppDelegate::trackSessionCount), Names{}) << "first activation";
    // A missing counter counts as 1, so the first activation stores 2.
    EXPECT_EQ(defaults().integer(ZPAppDelegate::kSessionKey), 2);

    struct Case {
        Value stored;
        Names events;
        std::int64_t after;
    };
    // The milestone is tested after adding one: a stored 19 becomes 20 and logs SESSIONS_20, while
    // a stored 20 becomes 21 and logs nothing.
    const std::vector<Case> cases{
        {Value(2), {"SESSIONS_3"}, 3},
        {Value(19), {"SESSIONS_20"}, 20},
        {Value(20), {}, 21},
        {Value(99), {"SESSIONS_100"}, 100},
        {Value(std::string("29")), {"SESSIONS_30"}, 30},  // a text with an integer counts
        {Value(199999), {"SESSIONS_200000"}, 200000},
        {Value(INT64_MAX), {}, INT64_MAX},  // a stored count stops at the largest integer
    };
    for (const auto& c : cases) {
        defaults().set(ZPAppDelegate::kSessionKey, c.stored);
        EXPECT_EQ(eventsOf(&ZPAppDelegate::trackSessionCount), c.events);
        EXPECT_EQ(defaults().integer(ZPAppDelegate::kSessionKey), c.after);
    }
    // Unlike "29" above, this text holds no integer, so the tracker neither counts nor overwrites
    // it.
    defaults().set(ZPAppDelegate::kSessionKey, Value(std::string("lots")));
    EXPECT_EQ(eventsOf(&ZPAppDelegate::trackSessionCount), Names{});
    EXPECT_EQ(defaults().string(ZPAppDelegate::kSessionKey), "lots") << "left as it was";
}

TEST_F(SessionsTest, RetentionByDaysSinceTheFirstOpening) {
    EXPECT_EQ(eventsOf(&ZPAppDelegate::trackRetention), Names{}) << "day 0";
    EXPECT_EQ(defaults().doubleValue(ZPAppDelegate::kFirstOpenTimeKey), kStart);
    // The d events belong to a single day, the w and m events to a span of days. Day 9 is past d7
    // but still in w1; day 30 lies in both w4 and m1, and day 35 only in m1. Day 389 is the last
    // of m12, since day 390 logs nothing. Fractions are cut off, so 1.9 counts as day 1 and 0.9 as
    // day 0.
    const std::vector<std::pair<double, Names>> cases{
        {1, {"user_retention_d1"}},
        {7, {"user_retention_d7", "user_retention_w1"}},
        {9, {"user_retention_w1"}},
        {30, {"user_retention_w4", "user_retention_m1"}},
        {35, {"user_retention_m1"}},
        {389, {"user_retention_m12"}},
        {390, {}},
        {1.9, {"user_retention_d1"}},  // whole days
        {0.9, {}},
    };
    for (const auto& [days, events] : cases) {
        // Every row is measured from the first opening stored above, which later calls leave
        // alone, so the rows may go back in time, as from 390 to 1.9.
        Date::setNow(kStart + days * kDay);
        EXPECT_EQ(eventsOf(&ZPAppDelegate::trackRetention), events) << days;
    }
}

TEST_F(SessionsTest, PlaysPerWeekCloseAfterSevenCalendarDays) {
    // Daily activations from day 0 to day 7: the window closes on day 7 having counted 7.
    Names all;
    // Eight calls for one event: days 0 to 6 bring the count to 7, and the call on day 7 reports
    // that 7 before it counts itself as the first play of the next window.
    for (int day = 0; day <= 7; ++day) {
        Date::setNow(kStart + day * kDay);
        for (const auto& e : eventsOf(&ZPAppDelegate::trackSessionsPerWeek)) all.push_back(e);
    }
    EXPECT_EQ(all, Names{"play_7_a_week"});
    EXPECT_EQ(defaults().integer(ZPAppDelegate::kSessionPerWeekCountKey), 1) << "the closing one opens the next";
    EXPECT_EQ(defaults().doubleValue(ZPAppDelegate::kSessionPerWeekFirstDayKey), kStart + 7 * kDay);

    // Nine activations in a week report "7+"; one reports 1; none reports nothing.
    for (const auto& [count, events] : std::vector<std::pair<int, Names>>{
             {9, {"play_7+_a_week"}}, {1, {"play_1_a_week"}}, {0, {}}}) {
        // Closing a window moves its first day and restarts its count, so both are stored afresh
        // for each row. Day 10 shows that a window also closes when the first activation after it
        // comes later than day 7.
        defaults().set(ZPAppDelegate::kSessionPerWeekFirstDayKey, Value(kStart));
        defaults().set(ZPAppDelegate::kSessionPerWeekCountKey, Value(count));
        Date::setNow(kStart + 10 * kDay);
        EXPECT_EQ(eventsOf(&ZPAppDelegate::trackSessionsPerWeek), events) << count;
    }
    // Inside the week a stored count at the largest integer stays there.
    defaults().set(ZPAppDelegate::kSessionPerWeekFirstDayKey, Value(kStart));
    defaults().set(ZPAppDelegate::kSessionPerWeekCountKey, Value(INT64_MAX));
    // One day in, the window is still open, so the call only counts. Adding one to the largest
    // integer would overflow, so the count has to stay put.
    Date::setNow(kStart + kDay);
    EXPECT_EQ(eventsOf(&ZPAppDelegate::trackSessionsPerWeek), Names{});
    EXPECT_EQ(defaults().integer(ZPAppDelegate::kSessionPerWeekCountKey), INT64_MAX);
}

TEST_F(SessionsTest, DailyStreakCountsConsecutiveDaysUpToTen) {
    eventsOf(&ZPAppDelegate::trackLoginStreak);  // the first activation only stores its date
    Names got;
    for (int day = 1; day <= 11; ++day) {
        Date::setNow(kStart + day * kDay);
        const auto e = eventsOf(&ZPAppDelegate::trackLoginStreak);
        // A day without an event is kept as "-", so a gap shows up in its place instead of
        // shortening the list.
        got.push_back(e.empty() ? "-" : e.front());
    }
    // Day 1 is the second day in a row and logs play_daily_2, so day 9 reaches play_daily_10. Days
    // 10 and 11 continue the streak but keep that last name.
    EXPECT_EQ(got, (Names{"play_daily_2", "play_daily_3", "play_daily_4", "play_daily_5", "play_daily_6",
                          "play_daily_7", "play_daily_8", "play_daily_9", "play_daily_10", "play_daily_10",
                          "play_daily_10"}));
    Date::setNow(kStart + 11 * kDay + 3600);
    EXPECT_EQ(eventsOf(&ZPAppDelegate::trackLoginStreak), Names{}) << "same day";
    Date::setNow(kStart + 13 * kDay);
    EXPECT_EQ(eventsOf(&ZPAppDelegate::trackLoginStreak), Names{}) << "a day skipped";
    // A skipped day stores 0, yet the next consecutive day logs play_daily_2, because the
    // activation that broke the streak is itself day one of the new one.
    EXPECT_EQ(defaults().integer(ZPAppDelegate::kLoginStreakCountKey), 0);
    Date::setNow(kStart + 14 * kDay);
    EXPECT_EQ(eventsOf(&ZPAppDelegate::trackLoginStreak), Names{"play_daily_2"});
    // Going from day 14 back to day 2 breaks the streak as a gap does. The earlier date is still
    // stored, which is why day 3 below counts as the next day.
    Date::setNow(kStart + 2 * kDay);
    EXPECT_EQ(eventsOf(&ZPAppDelegate::trackLoginStreak), Names{}) << "the clock went back";
    EXPECT_EQ(defaults().integer(ZPAppDelegate::kLoginStreakCountKey), 0);
    Date::setNow(kStart + 3 * kDay);
    defaults().set(ZPAppDelegate::kLoginStreakCountKey, Value(INT64_MAX));
    // The event name stops at 10 whatever the stored count, and the count itself must not wrap
    // round.
    EXPECT_EQ(eventsOf(&ZPAppDelegate::trackLoginStreak), Names{"play_daily_10"});
    EXPECT_EQ(defaults().integer(ZPAppDelegate::kLoginStreakCountKey), INT64_MAX) << "stops at the largest integer";
}

TEST_F(SessionsTest, BecomingActiveFetchesAndTracksInOrder) {
    HVAppConfig::buildRemoteConfigKeys("Quorvel");
    // The click date is static, shared by all delegates, and is set to 3 s before the test's
    // clock.
    ZPAppDelegate::lastBannerClickDate = kStart - 3;
    delegate_.handleDidBecomeActive();
    // The activation uses up the click date, so a later activation cannot report the same click
    // again.
    EXPECT_FALSE(ZPAppDelegate::lastBannerClickDate);
    // The splash gate comes first and reports the click 3 s ago.
    EXPECT_EQ(Analytics::recordedNames(), (Names{"user_click_banner", "user_click_banner_wrong", "app_resume"}))
        << "a first activation logs nothing more";
    EXPECT_EQ(consoleLinesContaining("event applicationDidBecomeActive"), 1);
    // The fetch reports its failure through the main queue, so its line is only looked for once
    // the queue has run.
    drain();
    EXPECT_EQ(consoleLinesContaining("Uh-oh. Got an error fetching remote values: "), 1) << "no source set";
    // Trackers that log nothing on a first activation are recognised by the keys they leave in the
    // user defaults.
    for (const char* key : {ZPAppDelegate::kSessionKey, ZPAppDelegate::kFirstOpenTimeKey, ZPAppDelegate::kLastOpenTimeKey,
                            ZPAppDelegate::kSessionPerWeekFirstDayKey, ZPAppDelegate::kSessionPerWeekCountKey})
        EXPECT_TRUE(defaults().object(key)) << key;
}

TEST_F(SessionsTest, InterruptionsMuteAndPauseTheEngine) {
    AudioEngine* engine = AudioEngine::start(AudioEngine::Output::Recording);
    delegate_.becomeAudioSessionDelegate();
    engine->interruptionBegan();
    EXPECT_TRUE(engine->muted());
    EXPECT_TRUE(engine->paused());
    // Called directly with false, the delegate leaves the engine muted; the engine's own end of
    // interruption below then lifts both the mute and the pause.
    delegate_.endInterruptionWithShouldResume(false);
    EXPECT_TRUE(engine->muted()) << "no resume asked for";
    engine->interruptionEnded();
    EXPECT_FALSE(engine->muted());
    EXPECT_FALSE(engine->paused());
    // The engine is shut down first so that the last call meets the case of no engine, which it
    // has to get through without failing.
    AudioEngine::shutdown();
    delegate_.beginInterruption();  // no engine: nothing to do
}

}  // namespace
