/*
 * Reacts to app lifecycle events: it silences audio during interruptions, decides on each
 * activation whether a splash ad may show, and turns stored dates and counters into analytics
 * events. handleDidBecomeActive drives most of it, running the splash check first and the trackers
 * after it. The trackers keep their state in the user defaults, so counts and dates carry over
 * between launches. A banner click date held in memory links an ad click to the next activation.
 */
#include "zpsdk/ZPAppDelegate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "OtherScripts/SaturatingMath.h"
#include "platform/app/AudioEngine.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "zpsdk/HVAppClient.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/ZPAds/ZPInterstitial.h"

namespace {

// The array size must match the list: a larger size would pad it with zeros, a smaller one does
// not compile.
constexpr std::array<std::int64_t, 37> kSessionMilestones = {
    2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,  13,   14,   15,    16,     17,    18,    19, 20,
    30, 40, 50, 60, 70, 80, 90, 100, 200, 400, 600, 800, 1000, 5000, 10000, 50000, 100000, 200000};

UserDefaults& defaults() { return UserDefaults::standard(); }

// Synchronizes after each write, so a counter does not wait for a later save.
void store(const char* key, Value value) {
    defaults().set(key, std::move(value));
    defaults().synchronize();
}

// A stored date: a number under the key.
std::optional<double> storedDate(const char* key) {
    const auto v = defaults().object(key);
    if (!v || !v->isNumber()) return std::nullopt;
    return v->asNumber();
}

// A stored integer: a number, or a text that reads whole as an integer.
std::optional<std::int64_t> storedInteger(const char* key) {
    const auto v = defaults().object(key);
    if (!v) return std::nullopt;
    if (v->isNumber()) return v->asInteger();
    const std::string* text = v->asText();
    if (!text) return std::nullopt;
    std::string_view s = *text;
    // from_chars accepts a minus sign but no plus, so "+12" needs its sign removed to read as 12.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n, 10);
    // The end check rejects trailing characters such as "12a"; the error code covers text without
    // digits and numbers too large for 64 bits.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

}  // namespace

void ZPAppDelegate::beginInterruption() {
    AudioEngine* engine = AudioEngine::shared();
    if (!engine) return;
    engine->setMuted(true);
    engine->pauseAll();
}

// When shouldResume is false the engine stays muted and paused as beginInterruption left it.
void ZPAppDelegate::endInterruptionWithShouldResume(bool shouldResume) {
    AudioEngine* engine = AudioEngine::shared();
    if (!engine || !shouldResume) return;
    engine->setMuted(false);
    engine->resumeAll();
}

void ZPAppDelegate::becomeAudioSessionDelegate() {
    AudioEngine* engine = AudioEngine::shared();
    if (!engine) return;
    // The delegate lives as long as the process (the host keeps it).
    engine->setInterruptionObserver([this](bool began) {
        if (began) beginInterruption();
        else endInterruptionWithShouldResume(true);
    });
}

void ZPAppDelegate::handleWillEnterForeground() {
    // Allows the splash by default on each return to the foreground; checkSplashInterstitial can
    // still withdraw it after a recent banner click.
    ZPInterstitial::shared().shouldShowSplash = true;
    Console::line("=== zpApplicationWillEnterForeground");
}

void ZPAppDelegate::checkSplashInterstitial() {
    ZPInterstitial& interstitial = ZPInterstitial::shared();
    // Without a recorded click the flag keeps its current value and no click events are logged.
    if (lastBannerClickDate) {
        // Whole tenths of a second since the click.
        const double elapsed = std::trunc((Date::now() - *lastBannerClickDate) * 10) / 10;
        const auto remote = HVAppConfig::number(HVAppConfig::Key::SplashAdDelayTime);
        // A missing or non-finite setting becomes a delay of 0, which holds nothing back for a
        // click in the past. With a delay of 10, a click 9.97 seconds ago truncates to 9.9 and the
        // splash is skipped.
        const float delay = remote && std::isfinite(*remote) ? static_cast<float>(*remote) : 0.0f;
        if (elapsed < delay) {
            Analytics::logEvent("ads_interstitial_splash_skipped");
            interstitial.shouldShowSplash = false;
            Console::line("=== ZPInterstitial.shared().shouldShowSplash false");
        } else {
            interstitial.shouldShowSplash = true;
            Console::line("=== ZPInterstitial.shared().shouldShowSplash true");
        }
        Analytics::logEvent("user_click_banner");
        if (elapsed < 5) Analytics::logEvent("user_click_banner_wrong");
    }
    if (interstitial.showSplashIfNeeded()) {
        Analytics::logEvent("ads_interstitial_splash");
    } else {
        // Posted when no splash comes up, so observers waiting on the ad's outcome hear of it in
        // this case too.
        NotificationCenter::defaultCenter().post(ZPInterstitial::kDidFailToPresentNotification);
    }
}

void ZPAppDelegate::handleDidBecomeActive() {
    checkSplashInterstitial();
    // Cleared only after the splash check has read it, so one click affects a single activation.
    lastBannerClickDate.reset();
    Analytics::logEvent("app_resume");
    Console::line("event applicationDidBecomeActive");
    HVAppClient::fetchRemoteConfig();
    trackSessionCount();
    trackRetention();
    trackSessionsPerWeek();
    trackLoginStreak();
}

void ZPAppDelegate::trackSessionCount() {
    // With nothing stored, this writes 2 and logs nothing; the next activation reads 2, stores 3
    // and logs SESSIONS_3.
    if (!defaults().object(kSessionKey)) {
        store(kSessionKey, Value(2));
        return;
    }
    const auto stored = storedInteger(kSessionKey);
    // An unreadable value is left as it is, and counting stops rather than starting over.
    if (!stored) return;
    const std::int64_t n = saturatingIncrement(*stored);
    store(kSessionKey, Value(static_cast<long long>(n)));
    if (std::find(kSessionMilestones.begin(), kSessionMilestones.end(), n) != kSessionMilestones.end())
        Analytics::logEvent("SESSIONS_" + std::to_string(n));
}

double ZPAppDelegate::firstOpenDate() {
    if (const auto d = storedDate(kFirstOpenTimeKey)) return *d;
    const double now = Date::now();
    store(kFirstOpenTimeKey, Value(now));
    return now;
}

// Reads the old date before overwriting it, so a second call would return the time of the first.
// With no stored date it returns now, which trackLoginStreak sees as the same day.
double ZPAppDelegate::previousOpenDate() {
    const double now = Date::now();
    const double previous = storedDate(kLastOpenTimeKey).value_or(now);
    store(kLastOpenTimeKey, Value(now));
    return previous;
}

void ZPAppDelegate::trackRetention() {
    const auto days = Date::dayDifference(firstOpenDate(), Date::now());
    if (!days || *days == 0) return;
    const std::int64_t d = *days;
    // The ranges overlap: day 7 logs both d7 and w1, and day 30 logs both w4 and m1. Integer
    // division makes day 389 m12, the last month reported. A negative difference, from a clock set
    // back, matches no range.
    if (d >= 1 && d <= 7) Analytics::logEvent("user_retention_d" + std::to_string(d));
    if (d >= 7 && d <= 34) Analytics::logEvent("user_retention_w" + std::to_string(d / 7));
    if (d >= 30 && d <= 389) Analytics::logEvent("user_retention_m" + std::to_string(d / 30));
}

void ZPAppDelegate::trackSessionsPerWeek() {
    const double now = Date::now();
    double start = now;
    if (const auto stored = storedDate(kSessionPerWeekFirstDayKey)) start = *stored;
    else store(kSessionPerWeekFirstDayKey, Value(now));
    const auto today = Date::dayNumber(now);
    const auto first = Date::dayNumber(start);
    if (!today || !first) return;
    // A window closes on the first activation at least 7 days after its start, however late that
    // comes. Its count is reported before being reset: 5 gives play_5_a_week, 8 or more gives
    // play_7+_a_week, and 0 gives no event.
    if (*today - *first >= 7) {
        const std::int64_t n = storedInteger(kSessionPerWeekCountKey).value_or(0);
        if (n >= 1 && n <= 7) Analytics::logEvent("play_" + std::to_string(n) + "_a_week");
        else if (n >= 8) Analytics::logEvent("play_7+_a_week");
        store(kSessionPerWeekCountKey, Value(0));
        store(kSessionPerWeekFirstDayKey, Value(now));
    }
    // Read again after the possible reset, so the activation that closes a window counts as the
    // first of the next one.
    const std::int64_t count = storedInteger(kSessionPerWeekCountKey).value_or(0);
    store(kSessionPerWeekCountKey, Value(static_cast<long long>(saturatingIncrement(count))));
}

void ZPAppDelegate::trackLoginStreak() {
    const auto today = Date::dayNumber(Date::now());
    const auto previous = Date::dayNumber(previousOpenDate());
    // Further activations on the same day leave the streak alone.
    if (!today || !previous || *today == *previous) return;
    if (*today - *previous == 1) {
        const std::int64_t c = saturatingIncrement(storedInteger(kLoginStreakCountKey).value_or(0));
        store(kLoginStreakCountKey, Value(static_cast<long long>(c)));
        // The stored count is the number of day-to-day steps, one less than the days played: the
        // second day in a row stores 1 and logs play_daily_2. The event name stops at
        // play_daily_10 while the count goes on.
        Analytics::logEvent("play_daily_" + std::to_string(std::min<std::int64_t>(c, 9) + 1));
        return;
    }
    // Reached after a gap of two or more days, or when the clock has moved back to an earlier day.
    store(kLoginStreakCountKey, Value(0));
}
