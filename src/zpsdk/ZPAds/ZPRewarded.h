// ZPRewarded: the one shared rewarded-video manager. It keeps a rewarded video loaded from its
// current network, moves on along the remote priority list when a load fails (only while
// online), and shows a video when the game asks (the board's rainbow and continue offers). Of the
// caller's success and failure closures exactly one runs: when the video closes (success when the
// player earned the reward), at once when no video is ready, or when the video cannot come up. A
// weak delegate (the game screen) hears loads, failures, opens, starts and availability changes.
// Rewards and clicks are counted by HVClickAdAnalytics.
//
// It listens to the ad objects of the three networks (the stand-in clients of AdClients, shown
// through ZPAdPanel); the network callbacks are public, one entry point per event. Whether a
// network fills, pays or fails to show is the stand-in clients' business alone (their settings
// and development switches): the manager only hears their answers, through its rotation and the
// ad services' start like any load.
// Created on first use and kept for the program's life (resetShared: tests). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/services/AdClients.h"
#include "zpsdk/ZPAds/ZPAdNetwork.h"
#include "zpsdk/ZPAds/ZPRewardedVideoView.h"

class UIViewController;

// The availability listener; every operation is optional (empty by default).
class RewardVideoAdDelegate {
public:
    virtual ~RewardVideoAdDelegate() = default;
    virtual void rewardVideoLoadSuccess() {}
    virtual void rewardVideoLoadFailed() {}
    virtual void rewardVideoDidOpen() {}
    virtual void rewardVideoStartPlaying() {}
    virtual void rewardVideoStatusDidChanged(bool videoAvailableNow) {}
};

class ZPRewarded : public AdListener, public std::enable_shared_from_this<ZPRewarded> {
public:
    // The AdMob reward for AdMob videos, none for the other networks.
    using SuccessClosure = std::function<void(const std::optional<AdReward>&)>;
    using FailClosure = std::function<void()>;

    static constexpr const char* kDidCloseNotification = "notificationZPRewardedDidClose";
    // How long the stand-in video counts down before it pays.
    static constexpr double kVideoSeconds = 5.0;

    static ZPRewarded& shared();
    static bool hasShared();
    static void resetShared();

    // Rotation state: currentAdNetwork, maximumResetNetwork, networkTurn (kind 3).
    ZPAdNetworkRotation rotation = ZPAdNetworkRotation::forRewarded();
    bool adRequestInProgress = false;
    std::shared_ptr<StandInAd> googleBasedVideo;
    std::shared_ptr<StandInAd> fbBasedVideo;
    SuccessClosure rewardVideoSuccess;
    FailClosure rewardVideoFail;
    std::optional<AdReward> googleVideoResult;
    bool fbVideoWatched = false;
    bool ironSourceVideoWatched = false;
    std::weak_ptr<RewardVideoAdDelegate> rewardVideoAdDelegate;
    bool rewardVideoIsPresenting = false;

    ZPAdNetwork currentAdNetwork() const { return rotation.currentAdNetwork; }

    ZPRewarded();
    virtual ~ZPRewarded();
    ZPRewarded(const ZPRewarded&) = delete;
    ZPRewarded& operator=(const ZPRewarded&) = delete;

    virtual bool isVideoReady();
    virtual void handleLoadFailure();
    virtual void loadVideo();
    // From the given controller, else the top-most one. A success closure that takes no argument
    // is accepted too.
    virtual void showVideo(std::shared_ptr<UIViewController> presenter, SuccessClosure success, FailClosure fail);
    void showVideo(std::shared_ptr<UIViewController> presenter, std::function<void()> success, FailClosure fail);

    // ---- Network callbacks.
    void admobDidReceiveAd(const std::optional<std::string>& adapterName);
    void admobDidFailToLoad(const AdError& error);
    void admobDidOpen();
    void admobDidStartPlaying();
    void admobDidRewardUser(const AdReward& reward);
    void admobDidClose();
    void admobWillLeaveApplication();
    void fanDidLoad();
    void fanDidFail(const AdError& error);
    void fanWillLogImpression();
    void fanVideoComplete();
    void fanDidClick();
    void fanWillClose();
    void fanDidClose();
    void ironSourceAvailabilityChanged(bool available);
    void ironSourceDidReceiveReward();
    void ironSourceDidFailToShow(const AdError& error);
    void ironSourceDidOpen();
    void ironSourceDidStart();
    void ironSourceDidEnd();
    void ironSourceDidClose();
    void ironSourceDidClick();

    void adDidLoad(StandInAd& ad) override;
    void adDidFailToLoad(StandInAd& ad, const AdError& error) override;
    void adWillPresent(StandInAd& ad) override;
    void adWasClicked(StandInAd& ad) override;
    void adDidReward(StandInAd& ad, const AdReward& reward) override;
    void adWillDismiss(StandInAd& ad) override;
    void adDidDismiss(StandInAd& ad) override;

    // ---- What tests and the soak watch.
    // A video is on show, from its presentation to its close.
    bool isPresenting() const;
    // Closes the video on show as its close button does; watchedToEnd: its countdown ran out.
    // Nothing without one.
    void closeVideo(bool watchedToEnd);
    // How often loadVideo was called, and how many of those calls found no video ready.
    int loadVideoCalls() const { return loadVideoCalls_; }
    int loadRequests() const { return loadRequests_; }
    void resetCounters() { loadVideoCalls_ = loadRequests_ = 0; }

private:
    void setUp();
    void presentVideo(std::weak_ptr<UIViewController> presenter);
    void presentationFailed();
    void loadSuccess(const char* consoleLine, bool tellAvailability);
    void loadFailure(const char* crashLine, const std::string& consoleLine);
    void closing(ZPAdNetwork network);
    void click();
    void watched();
    std::shared_ptr<StandInAd> adOnShow() const;

    int loadVideoCalls_ = 0;
    int loadRequests_ = 0;
    bool presentationPending_ = false;
    std::weak_ptr<ZPRewardedVideoView> panel_;
};
