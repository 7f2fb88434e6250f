// AdViews: local stand-ins for the views of the ad networks' SDKs: a banner view (AdMob's or the
// Audience Network's) and the pieces of a native ad (the native-ad view with its asset views,
// the media view and the ad-choices mark). Nothing comes from the network: a banner loads through
// a StandInAd (AdClients.h), and once it has an ad it draws a plain, clearly labelled test strip
// (an "Ad" badge and a line of text). A tap on a banner with an ad is a click.
//
// The delegates are held weakly; every callback comes on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/app/UIView.h"
#include "platform/scene/Color.h"
#include "platform/services/AdClients.h"
#include "platform/services/NativeAds.h"

class UIViewController;

// A banner size. The smart sizes take the width of the main screen and the height the networks
// give them for the device (phone portrait 50, phone landscape 32, tablet 90).
struct AdSize {
    enum class Kind { SmartPortrait, SmartLandscape, Custom, AnchoredAdaptive };
    Kind kind = Kind::SmartPortrait;
    CGSize size;

    static AdSize smartBannerPortrait();
    static AdSize smartBannerLandscape();
    static AdSize fromCGSize(CGSize size);
    // The anchored adaptive banner for a width: 15 % of the width, kept between 50 and 90.
    static AdSize portraitAnchoredAdaptive(CGFloat width);
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

class AdBannerView;

class AdBannerViewDelegate {
public:
    virtual ~AdBannerViewDelegate() = default;
    virtual void adViewDidReceiveAd(AdBannerView& view) {}
    virtual void adViewDidFailToReceiveAd(AdBannerView& view, const AdError& error) {}
    virtual void adViewWillPresentScreen(AdBannerView& view) {}
    virtual void adViewWillDismissScreen(AdBannerView& view) {}
    virtual void adViewDidDismissScreen(AdBannerView& view) {}
    // AdMob: a click leaves the application.
    virtual void adViewWillLeaveApplication(AdBannerView& view) {}
    // The Audience Network: the banner was clicked.
    virtual void adViewDidClick(AdBannerView& view) {}
};

class AdBannerView : public UIView, public AdListener {
public:
    // Width −1 (the Audience Network's flexible width) keeps the frame's width.
    AdBannerView(AdNetworkId network, std::string unitId, AdSize size);

    AdNetworkId network() const { return network_; }
    const std::string& unitId() const { return unitId_; }
    const AdSize& adSize() const { return size_; }
    // The frame takes the size (a flexible width keeps the current width).
    void setAdSize(AdSize size);

    std::weak_ptr<AdBannerViewDelegate> delegate;
    std::weak_ptr<UIViewController> rootViewController;

    void load(AdRequest request = {});
    int loadCount() const { return loads_; }
    bool hasAd() const { return hasAd_; }
    const AdRequest& lastRequest() const;
    // The class name of the mediation adapter that served the ad (none: the network's own).
    std::optional<std::string> adapterClassName;

    // A click on the ad (what a tap does).
    void click();

    bool touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    SKNodePtr drawingNode() override;

    void adDidLoad(StandInAd& ad) override;
    void adDidFailToLoad(StandInAd& ad, const AdError& error) override;

private:
    AdNetworkId network_;
    std::string unitId_;
    AdSize size_;
    std::shared_ptr<StandInAd> ad_;
    int loads_ = 0;
    bool hasAd_ = false;
};

// A view that fills its bounds with a colour (clear by default).
class AdColorView : public UIView {
public:
    UIColor backgroundColor = UIColor(0, 0, 0, 0);
    SKNodePtr drawingNode() override;
};

// The media of a native ad.
class NativeMediaView : public AdColorView {
public:
    std::optional<std::string> mediaContent;
};

// The ad-choices mark of a native ad: a small "i" in a corner.
class AdChoicesView : public UIView {
public:
    SKNodePtr drawingNode() override;
};

// AdMob's native-ad view: the asset views are subviews the game registers here (held weakly);
// a tap on the view while it holds an ad is a click on that ad.
class NativeAdView : public AdColorView {
public:
    std::weak_ptr<UIView> headlineView, bodyView, callToActionView, iconView, storeView, priceView, mediaView,
        starRatingView, advertiserView, imageView, adChoicesView;
    std::shared_ptr<NativeAd> nativeAd;

    bool touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
};
