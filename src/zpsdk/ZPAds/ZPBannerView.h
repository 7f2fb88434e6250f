// ZPBannerView: the standard banner strip along the bottom edge of the screen. It shows one
// banner at a time from AdMob or the Audience Network, in the order of the remote banner priority
// list, and moves to the next network after a failed load (ZPAdNetworkRotation). An Audience
// Network banner reloads on a repeating timer. The strip computes its height from the device
// class, the orientation and remote configuration, and draws an optional border image right
// above its top edge.
//
// The root view controller (currentRootViewController) owns the strip through its view; every
// load needs that controller. The strip owns its two ad views (made on first use, reused) and is
// their only delegate. Timers hold the strip weakly.
#pragma once

#include <memory>
#include <optional>

#include "platform/app/AdViews.h"
#include "platform/app/UIImageView.h"
#include "platform/app/UIView.h"
#include "platform/foundation/MainQueue.h"
#include "zpsdk/ZPAds/ZPAdNetwork.h"

class ZPBannerView : public UIView, public AdBannerViewDelegate {
public:
    static constexpr const char* kTopBorderImage = "ZPBannerTopBorder";
    static constexpr const char* kDidRefreshNotification = "notificationDidRefreshedBanner";

    explicit ZPBannerView(CGRect frame);
    ~ZPBannerView() override;

    // ---- State (in this order). The rotation carries currentAdNetwork, maximumResetNetwork
    // and networkTurn.
    ZPAdNetworkRotation rotation = ZPAdNetworkRotation::forBanner();
    bool bannerIsOnTop = false;
    std::shared_ptr<AdColorView> fixerView;
    std::shared_ptr<UIImageView> topBorderBannerView;
    std::optional<CGFloat> _currentBannerHeight;
    std::shared_ptr<UIView> currentBannerView;
    std::shared_ptr<AdBannerView> admobView;
    std::shared_ptr<AdBannerView> fbAdView;
    MainQueue::TimerId fbRefreshTimer = 0;
    // Stacking of the strip over its siblings (the host draws subviews in order; kept for callers).
    double layerZPosition = 0;
    UIColor backgroundColor = UIColor(0, 0, 0, 0);

    ZPAdNetwork currentAdNetwork() const { return rotation.currentAdNetwork; }
    static std::vector<ZPAdNetwork> supportedNetworks() { return {ZPAdNetwork::admob, ZPAdNetwork::fan}; }

    // ---- Operations.
    virtual CGFloat currentBannerHeight() const;
    virtual void layoutBanner(UIView& hostView);
    virtual void setCurrentBannerView(std::shared_ptr<UIView> view);
    virtual void refreshBanner();
    virtual void loadAdmobBanner();
    virtual void loadFacebookBanner();
    virtual void removeBanner();
    virtual void handleBannerLoadFailure();
    virtual void startFacebookRefreshTimer();
    void refreshFacebook() { loadFacebookBanner(); }

    // The height the Audience Network banner is made with (90 on tablets and on tall phones whose
    // remote banner height is above 50, else 50).
    static CGFloat facebookBannerHeight();
    // Landscape as the banner sees it: the root controller's preferred orientation, else the
    // status bar's.
    static bool isLandscape();

    // ---- Ad views' callbacks.
    void adViewDidReceiveAd(AdBannerView& view) override;
    void adViewDidFailToReceiveAd(AdBannerView& view, const AdError& error) override;
    void adViewWillPresentScreen(AdBannerView& view) override;
    void adViewWillDismissScreen(AdBannerView& view) override;
    void adViewDidDismissScreen(AdBannerView& view) override;
    void adViewWillLeaveApplication(AdBannerView& view) override;
    void adViewDidClick(AdBannerView& view) override;

    // The strip's black backing (alpha 0.6) shows behind an ad once one has arrived; an empty
    // strip draws nothing, so a failed load never leaves a dark band over the game.
    SKNodePtr drawingNode() override;

    // An ad has arrived in the current ad view.
    bool showsAd() const;

private:
    std::shared_ptr<ZPBannerView> self();
    // The backing and the border show only behind an ad that has arrived.
    void updateBacking();
    void stopFacebookTimer();
    void clearDelegates();
};
