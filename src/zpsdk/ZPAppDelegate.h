// ZPAppDelegate: the SDK's application-delegate base. It hears the audio engine's interruptions,
// and each time the application becomes active it fetches remote configuration again and logs
// the session, retention, weekly and daily-streak events from dates kept in the user defaults
// (seconds since 1 January 2001 UTC, each write synchronised at once).
#pragma once

#include <optional>

#include "platform/app/UIApplicationDelegate.h"

class ZPAppDelegate : public UIApplicationDelegate {
public:
    static constexpr const char* kSessionKey = "UserKeySession";
    static constexpr const char* kFirstOpenTimeKey = "UserKeyFirstOpenTime";
    static constexpr const char* kLastOpenTimeKey = "UserKeyLastOpenTime";
    static constexpr const char* kSessionPerWeekFirstDayKey = "UserKeySessionPerWeekFirstDay";
    static constexpr const char* kSessionPerWeekCountKey = "UserKeySessionPerWeekCount";
    static constexpr const char* kLoginStreakCountKey = "UserKeyLoginStreakCount";

    // The last banner or interstitial click (seconds since the reference date), from the click to
    // the next activation.
    static inline std::optional<double> lastBannerClickDate;

    // The audio engine's session delegate: an interruption mutes and pauses the engine; its end
    // with the resume flag unmutes and resumes it.
    void beginInterruption();
    void endInterruptionWithShouldResume(bool shouldResume);
    // Makes this delegate the engine's session delegate (nothing without an engine).
    void becomeAudioSessionDelegate();

    // Back in the foreground: a splash interstitial is wanted.
    void handleWillEnterForeground();
    // Checks the splash first (checkSplashInterstitial), then fetches remote configuration and
    // logs the session events.
    void handleDidBecomeActive();
    // A click less than the remote splash delay ago withdraws the splash wish, an older one makes
    // it; then the splash is offered, and when none comes up the background cover is told to go.
    void checkSplashInterstitial();

    void trackSessionCount();
    void trackRetention();
    void trackSessionsPerWeek();
    void trackLoginStreak();
    // The stored first activation, stored as now when there is none.
    double firstOpenDate();
    // The stored previous activation (now when there is none); now is stored in its place.
    double previousOpenDate();
};
