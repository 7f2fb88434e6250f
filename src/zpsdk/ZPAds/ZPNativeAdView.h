// ZPNativeView: a native-ad panel, a view drawn over the game's scene whose look comes from a
// scene file. Every sprite and label under the file's "mainNode" becomes a view at the same place
// on the screen, and the nodes named after native-ad assets ("headlineView", "bodyView",
// "callToActionView", ...) become the asset views of the network's native-ad view. The panel
// loads a native ad, fills the asset views, moves in and out with the positions marked in the
// file ("beginStatus", "endStatus"), reloads after a remote interval and tells its owner through
// didLoadedAd whether it shows an ad.
//
// The panel supports AdMob alone, so it always loads AdMob native ads. It owns the native-ad view
// it builds (reused by every load) and its loader; animations hold the panel weakly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/AdViews.h"
#include "platform/app/UILabel.h"
#include "platform/app/UIView.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/services/NativeAds.h"
#include "zpsdk/ZPAds/ZPAdNetwork.h"

class UIImage;

// The call-to-action button of a panel: a title over a background image (or colour).
class ZPNativeAdButton : public AdColorView {
public:
    std::string title;
    std::string backgroundImageName;            // normal state
    std::string highlightedBackgroundImageName;  // highlighted state
    SKNodePtr drawingNode() override;
};

class ZPNativeView : public UIView, public NativeAdLoaderDelegate, public NativeAdDelegate {
public:
    static constexpr const char* kDefaultStarPrefix = "NAStar";

    // None when the scene file or its "mainNode" sprite is missing.
    static std::shared_ptr<ZPNativeView> create(const std::string& sceneFileNamed, const std::string& googleAdKey,
                                                const std::string& fbAdKey);
    ZPNativeView() = default;
    ~ZPNativeView() override;

    // ---- State (in this order).
    ZPAdNetwork currentAdNetwork = ZPAdNetwork::admob;
    std::shared_ptr<SKScene> file;
    std::shared_ptr<SKSpriteNode> mainNode;
    std::shared_ptr<UIView> currentAdView;
    CGFloat bodyLabelWidth = 0;
    std::string googleAdKey;
    std::shared_ptr<NativeAdView> googleAdView;
    std::shared_ptr<NativeAdLoader> googleAdLoader;
    std::string fbAdKey;
    std::string starImagePrefix = kDefaultStarPrefix;
    double refreshTime = 120;
    std::function<void(bool)> didLoadedAd;
    double lastRefreshTime = 0;
    bool adsHasLoaded = false;
    bool isPresenting = false;
    int bodyCharactersLimit = 140;
    CGPoint showCenterPos;
    std::string actionButton_GoTextureName = "KRTNAPause_btnGo";
    std::string actionButton_GoHoverTextureName = "KRTNAPause_btnGo";
    std::string actionButton_InstallTextureName = "KRTNAPause_btnInstall";
    std::string actionButton_InstallHoverTextureName = "KRTNAPause_btnInstall";
    bool hasEnableBanner = true;
    // The panel's own background (the native banner darkens it while its first ad loads).
    UIColor backgroundColor = UIColor(0, 0, 0, 0);
    double layerZPosition = 0;  // stacking over its siblings (kept for callers)

    // ---- Operations.
    virtual void layoutAd();
    // "<prefix>_5_0", "_4_5", "_4_0", "_3_5" by the rating; none below 3.5 or without one.
    virtual std::optional<std::string> starImageName(std::optional<double> rating) const;
    virtual std::optional<UIImage> starImage(std::optional<double> rating) const;
    virtual void buildAdSubview(const SKNodePtr& node, UIView& parent);
    virtual void setCurrentAdView(std::shared_ptr<UIView> view);
    virtual void loadAd();
    virtual void refreshAd();
    virtual void moveIn();
    virtual void moveOut();

    // The body cut to the limit ("..." ends a cut text) and the label sized to it.
    static std::string fitBodyText(const std::string& body, UILabel& label, int limit, CGFloat width);
    static std::string cutBodyText(const std::string& body, int limit);

    // ---- Ad clients.
    void adLoaderDidReceive(NativeAdLoader& loader, const std::shared_ptr<NativeAd>& ad) override;
    void adLoaderDidFail(NativeAdLoader& loader, const AdError& error) override;
    void nativeAdWillLeaveApplication(NativeAd& ad) override;

    // The moving animation runs on the host's frames.
    void advanceFrame(double currentTime, double dt) override;
    bool isMoving() const { return moving_.has_value(); }
    SKNodePtr drawingNode() override;

protected:
    // The panel's handling of a received AdMob ad (the native banner screens it first).
    void handleReceivedAd(const std::shared_ptr<NativeAd>& ad);
    // Both initialisers end here: the fields, the scene file and its "mainNode"; false without them.
    bool setUp(const std::string& sceneFileNamed, const std::string& googleKey, const std::string& fbKey);
    void fillGoogleAdView(const std::shared_ptr<NativeAd>& ad);
    // Moves the centre to the target over the seconds, then runs the ending.
    void animateCenter(CGPoint target, double seconds, std::function<void()> ending);
    std::shared_ptr<ZPNativeView> selfPtr();

private:
    struct Move {
        CGPoint from, to;
        double seconds = 1, elapsed = 0;
        std::function<void()> ending;
    };
    std::optional<Move> moving_;
};

// Seconds of a "movingDuration" user-data value (1 when absent or not a number).
double movingDurationOf(const SKNodePtr& node);
