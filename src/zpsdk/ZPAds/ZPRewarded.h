// ZPRewarded: the one shared rewarded-video manager, created on first use and kept for the life
// of the application. Every scene asks it to preload a video when it enters its view; the board
// asks whether a video is ready before it offers the rainbow piece or the continue.
//
// This build has no ad networks yet: the manager only answers readiness and counts preload
// requests. A video is ready when a test says so (setVideoReadyOverride), else when the
// user-defaults Boolean "kZPRewardedDebugVideoReady" is true. The ad mediation layer replaces
// this file's implementation behind the same interface.
#pragma once

#include <optional>

class ZPRewarded {
public:
    static constexpr const char* kDebugVideoReadyKey = "kZPRewardedDebugVideoReady";

    static ZPRewarded& shared();

    ZPRewarded() = default;
    virtual ~ZPRewarded() = default;
    ZPRewarded(const ZPRewarded&) = delete;
    ZPRewarded& operator=(const ZPRewarded&) = delete;

    // Whether a rewarded video is ready to show.
    virtual bool isVideoReady();
    // Asks for a rewarded video unless one is already ready; reports nothing back.
    virtual void loadVideo();

    // How often loadVideo was called, and how many of those calls asked for a video.
    int loadVideoCalls() const { return loadVideoCalls_; }
    int loadRequests() const { return loadRequests_; }

    // Tests decide readiness here; none goes back to the user-defaults setting.
    void setVideoReadyOverride(std::optional<bool> ready) { readyOverride_ = ready; }
    void resetCounters() { loadVideoCalls_ = loadRequests_ = 0; }

private:
    std::optional<bool> readyOverride_;
    int loadVideoCalls_ = 0;
    int loadRequests_ = 0;
};
