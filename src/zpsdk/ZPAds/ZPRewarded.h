// ZPRewarded: the one shared rewarded-video manager, created on first use and kept for the life
// of the application. Every scene asks it to preload a video when it enters its view; the board
// asks whether a video is ready before it offers the rainbow piece or the continue, and the
// continue offer asks it to show one.
//
// This build has no ad networks yet; the manager stands in for them:
// - Readiness: a test's setVideoReadyOverride, else the user-defaults Boolean
//   "kZPRewardedDebugVideoReady" (absent: not ready).
// - Showing: the "video" is a plain full-screen panel over the view with a countdown of
//   kVideoSeconds and a close button (ZPRewardedVideoView), so the flows can be played by hand.
//   Closed after the countdown, it pays its reward unless setVideoRewardedOverride or the
//   user-defaults Boolean "kZPRewardedDebugVideoRewarded" (absent: true) says otherwise; closed
//   before, it never does. Without a view to show it on (tests) the video stays "on show" until
//   closeVideo is called.
// - A presentation that fails: setPresentFailsOverride, else the user-defaults Boolean
//   "kZPRewardedDebugPresentFails" (absent: false); the fail action then runs once.
// The ad mediation layer replaces this file's implementation behind the same interface.
#pragma once

#include <functional>
#include <memory>
#include <optional>

class UIView;
class ZPRewardedVideoView;

// Told when a rewarded video becomes available or stops being available (the game screen, so
// that the board can offer its video booster).
class RewardVideoAdDelegate {
public:
    virtual ~RewardVideoAdDelegate() = default;
    virtual void rewardVideoStatusDidChanged(bool videoAvailableNow) = 0;
};

class ZPRewarded {
public:
    using Action = std::function<void()>;

    static constexpr const char* kDebugVideoReadyKey = "kZPRewardedDebugVideoReady";
    static constexpr const char* kDebugVideoRewardedKey = "kZPRewardedDebugVideoRewarded";
    static constexpr const char* kDebugPresentFailsKey = "kZPRewardedDebugPresentFails";
    static constexpr double kVideoSeconds = 5.0;

    static ZPRewarded& shared();

    // Receives availability changes; held weakly.
    std::weak_ptr<RewardVideoAdDelegate> rewardVideoAdDelegate;

    ZPRewarded() = default;
    virtual ~ZPRewarded();
    ZPRewarded(const ZPRewarded&) = delete;
    ZPRewarded& operator=(const ZPRewarded&) = delete;

    // Whether a rewarded video is ready to show.
    virtual bool isVideoReady();
    // Asks for a rewarded video unless one is already ready; reports nothing back.
    virtual void loadVideo();
    // Shows a video over the presenting view (none: the running application's view). Both actions
    // replace any earlier ones, and exactly one of them runs, once: with no video ready it prints
    // "Can't show rewarded video" and the fail action runs at once; otherwise the video comes up
    // at the next turn of the main queue, and when it closes the success action runs if it paid
    // its reward, else the fail action (also when the presentation fails).
    virtual void showVideo(std::shared_ptr<UIView> presentingView, Action success, Action fail);

    // A video is on show (between its presentation and its close).
    bool isPresenting() const { return presenting_; }
    // Closes the video on show; watchedToEnd: the countdown had run out. Nothing without one.
    void closeVideo(bool watchedToEnd);

    // How often loadVideo was called, and how many of those calls asked for a video.
    int loadVideoCalls() const { return loadVideoCalls_; }
    int loadRequests() const { return loadRequests_; }

    // Tests decide here; none goes back to the user-defaults settings. A change of readiness is
    // reported to the delegate.
    void setVideoReadyOverride(std::optional<bool> ready);
    void setVideoRewardedOverride(std::optional<bool> rewarded) { rewardedOverride_ = rewarded; }
    void setPresentFailsOverride(std::optional<bool> fails) { presentFailsOverride_ = fails; }
    void resetCounters() { loadVideoCalls_ = loadRequests_ = 0; }

private:
    void present(std::shared_ptr<UIView> presentingView);
    // Runs the stored success or fail action once and forgets both.
    void finish(bool rewarded);
    bool paysReward() const;
    bool presentationFails() const;

    std::optional<bool> readyOverride_;
    std::optional<bool> rewardedOverride_;
    std::optional<bool> presentFailsOverride_;
    int loadVideoCalls_ = 0;
    int loadRequests_ = 0;
    Action success_;
    Action fail_;
    bool presenting_ = false;
    bool presentationPending_ = false;  // queued for the next turn of the main queue
    std::shared_ptr<ZPRewardedVideoView> panel_;
};
