// ZPInterstitial: the one shared interstitial manager. It keeps at most one interstitial loaded
// from its current network, moves on along the remote priority list when a load fails, and shows
// the ad at the game's moments (the splash on returning to the foreground, leaving a game for
// home, replay, end of game), each behind a remote percentage and a minimum interval since the
// last interstitial. The caller's continuation runs once: when the shown ad is dismissed, when
// it fails to come up, or at once when none is shown. Around each show it posts the
// "notificationInterstitial..." notifications and it counts ad clicks.
//
// It listens to the ad objects of the three networks (the stand-in clients of AdClients); the
// network callbacks below are public so that every event of every network has one entry point.
// Created on first use and kept for the program's life (resetShared: tests). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/AdClients.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/ZPAds/ZPAdNetwork.h"
#include "zpsdk/ZPAds/ZPRewardedVideoView.h"

class QVLGameObject;
class UIViewController;

class ZPInterstitial : public AdListener, public std::enable_shared_from_this<ZPInterstitial> {
public:
    using Continuation = std::function<void()>;

    static constexpr const char* kWillPresentNotification = "notificationInterstitialWillPresent";
    static constexpr const char* kWillDismissNotification = "notificationInterstitialWillDismiss";
    static constexpr const char* kDidDismissNotification = "notificationInterstitialDidDismiss";
    static constexpr const char* kDidFailToPresentNotification = "notificationInterstitialDidFailToPresent";
    static constexpr int kDefaultPercent = 30;

    static ZPInterstitial& shared();
    static bool hasShared();
    static void resetShared();

    // Rotation state: currentAdNetwork, maximumResetNetwork, networkTurn (kind 2).
    ZPAdNetworkRotation rotation = ZPAdNetworkRotation::forInterstitial();
    std::shared_ptr<StandInAd> facebookInterstitial;
    std::shared_ptr<StandInAd> admobInterstitial;
    int interstitialCount = 0;
    bool shouldShowSplash = false;
    bool isSplashInterstitial = false;
    std::optional<double> showInterstitialLastTime;  // seconds since the reference date
    Continuation didDidmissInterstitialBlock;
    bool isPresenting = false;

    ZPAdNetwork currentAdNetwork() const { return rotation.currentAdNetwork; }

    virtual ~ZPInterstitial() = default;

    virtual void loadInterstitial();
    virtual void clearInterstitialDelegates();
    virtual void loadNextNetwork();
    virtual bool canShowSplash();
    virtual bool canShowInterstitial();
    // True when a presentation was queued (from the given controller, else the top-most one).
    virtual bool showInterstitial(std::shared_ptr<UIViewController> presenter);

    bool showSplashIfNeeded();
    bool showHomeInterstitial();
    bool showEndGameInterstitial(std::weak_ptr<QVLGameObject> game);
    bool showReplayInterstitial(std::weak_ptr<QVLGameObject> game, std::shared_ptr<bool> shownCell);
    // The percentage gate of one moment: shows when a draw below the key's percentage comes up
    // and an ad is ready (the continuation is kept for the dismissal, the event logged, true);
    // otherwise the continuation runs at once and the answer is false.
    bool showAtMoment(HVAppConfig::Key percentKey, std::string_view shownEvent, Continuation continuation);

    // ---- Network callbacks.
    void admobDidReceiveAd(const std::optional<std::string>& adapterName);
    void admobDidFailToReceiveAd(const AdError& error);
    void admobWillPresentScreen();
    void admobDidFailToPresentScreen(const AdError& error);
    void admobWillDismissScreen();
    void admobDidDismissScreen();
    void admobWillLeaveApplication();
    void fanDidLoad();
    void fanDidFail(const AdError& error);
    void fanWillLogImpression();
    void fanDidClick();
    void fanWillClose();
    void fanDidClose();
    void ironSourceDidLoad();
    void ironSourceDidFailToLoad(const std::optional<AdError>& error);
    void ironSourceDidOpen() {}
    void ironSourceDidShow();
    void ironSourceDidClose();
    void ironSourceDidFailToShow(const AdError& error);
    void ironSourceDidClick();

    // The stand-in's listener side, mapped onto the callbacks above by the ad's network.
    void adDidLoad(StandInAd& ad) override;
    void adDidFailToLoad(StandInAd& ad, const AdError& error) override;
    void adWillPresent(StandInAd& ad) override;
    void adWasClicked(StandInAd& ad) override;
    void adWillDismiss(StandInAd& ad) override;
    void adDidDismiss(StandInAd& ad) override;

    ZPInterstitial();

private:
    void setUp();
    bool intervalAllows();
    bool currentIsReady() const;
    void presentQueued(ZPAdNetwork network, std::weak_ptr<UIViewController> presenter, bool hadPresenter);
    void afterLoadFailure(bool rotate);
    void handleDismissal();
    void handleClick();
    void handlePresentFailure();

    std::weak_ptr<ZPRewardedVideoView> panel_;
};
