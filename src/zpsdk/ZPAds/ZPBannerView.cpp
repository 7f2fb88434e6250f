/*
 * Runs the banner strip: it picks a network, loads that network's ad view, places the strip in the
 * root controller's view and moves to another network when a load fails. refreshBanner is the
 * centre: it clears the old state, calls one loader, lays out the strip and posts a notification.
 * Load results come back through the ad view callbacks, which reset the rotation or advance it and
 * refresh again. The AdMob and Facebook views are created on first use and then reused, with at
 * most one of them as the current banner view.
 */
#include "zpsdk/ZPAds/ZPBannerView.h"

#include <cmath>
#include <limits>
#include <utility>

#include "libs_oxmira/GameCenter/GameCenterClient.h"
#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/services/CrashLog.h"
#include "zpsdk/Display.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAppDelegate.h"
#include "zpsdk/ZPViewController.h"

namespace {

constexpr double kLargestLayerZ = std::numeric_limits<float>::max();
constexpr double kDefaultFacebookRefreshSeconds = 60;

bool isPhone() { return DeviceProfile::current().idiom == UIUserInterfaceIdiom::Phone; }

bool isTallPhone() {
    const DisplayType t = Display::currentType();
    return t == DisplayType::iphoneX || t == DisplayType::iphoneXSMax;
}

// "<prefix>_iPhoneXBannerHeight" as whole points, when it is a number.
std::optional<CGFloat> tallPhoneBannerHeight() {
    // The fraction is cut off, so 65.7 gives 65; a missing or non-finite number leaves the choice
    // to the caller's default.
    const auto n = HVAppConfig::number(HVAppConfig::Key::iPhoneXBannerHeight);
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return std::trunc(*n);
}

std::shared_ptr<ZPViewController> rootController() { return currentRootViewController.lock(); }

void logBoth(const std::string& line) {
    CrashLog::log(line);
    Console::line(line);
}

}  // namespace

// The starting network is chosen here from the priority text as it stands when the strip is made.
ZPBannerView::ZPBannerView(CGRect frame) : UIView(frame) {
    rotation = ZPAdNetworkRotation::forBanner();
}

ZPBannerView::~ZPBannerView() { stopFacebookTimer(); }

// Works only while a shared_ptr owns the strip; shared_from_this throws otherwise, so the
// constructor cannot use it.
std::shared_ptr<ZPBannerView> ZPBannerView::self() {
    return std::static_pointer_cast<ZPBannerView>(shared_from_this());
}

bool ZPBannerView::isLandscape() {
    auto landscape = [](UIInterfaceOrientation o) {
        return o == UIInterfaceOrientation::LandscapeLeft || o == UIInterfaceOrientation::LandscapeRight;
    };
    // The root controller's preferred orientation takes precedence; the status bar is asked only
    // when there is no root.
    if (auto root = rootController()) return landscape(root->preferredInterfaceOrientationForPresentation());
    return landscape(Application::statusBarOrientation());
}

// A height set by an adaptive AdMob banner comes first. Otherwise the cases run from the widest to
// the narrowest: 90 off the phone, 32 on a phone in landscape, 50 on an ordinary phone, and the
// configured height, or 50 without one, on a tall phone.
CGFloat ZPBannerView::currentBannerHeight() const {
    if (_currentBannerHeight) return *_currentBannerHeight;
    if (!isPhone()) return 90;
    if (isLandscape()) return 32;
    if (!isTallPhone()) return 50;
    return tallPhoneBannerHeight().value_or(50);
}

// The result is one of two heights, so the configured number only selects between them: on a tall
// phone 65 leads to 90, while 50 or less stays at 50.
CGFloat ZPBannerView::facebookBannerHeight() {
    if (DeviceProfile::current().idiom == UIUserInterfaceIdiom::Pad) return 90;
    if (isPhone() && isTallPhone()) {
        const auto t = tallPhoneBannerHeight();
        if (t && *t > 50) return 90;
    }
    return 50;
}

void ZPBannerView::layoutBanner(UIView& host) {
    // Made at the first layout and almost transparent. The border image is added to this view, so
    // hiding it hides both.
    if (!fixerView) {
        fixerView = std::make_shared<AdColorView>();
        fixerView->setFrame(bounds());
        fixerView->backgroundColor = UIColor(1, 1, 1, 0.01f);
        addSubview(fixerView);
        updateBacking();
    }
    const CGFloat h = currentBannerHeight();
    auto root = rootController();
    const ZPEdgeInsets insets = root ? root->safeAreaInsets : ZPEdgeInsets{};
    const CGRect hostBounds = host.bounds();
    if (!bannerIsOnTop) {
        // Sits above the bottom safe area: a host 800 high with a strip of 50 and an inset of 34
        // puts the top at 716.
        setFrame({0, hostBounds.size.height - h - insets.bottom, hostBounds.size.width, h});
        if (currentBannerView) {
            const CGRect b = currentBannerView->bounds();
            const CGFloat ownHeight = currentBannerView->frame().size.height;
            // Aligns the ad with the strip's lower edge: an ad 50 high in a strip of 65 starts at
            // 15.
            currentBannerView->setFrame({b.origin.x, frame().size.height - ownHeight, b.size.width, b.size.height});
        }
    } else {
        setFrame({0, insets.top, host.frame().size.width, h});
        if (currentBannerView) {
            const CGRect b = currentBannerView->bounds();
            currentBannerView->setFrame({b.origin.x, 0, b.size.width, b.size.height});
        }
    }
    // Must follow setFrame above, since bounds() now has the strip's new size.
    fixerView->setFrame(bounds());
    if (!topBorderBannerView) {
        // A missing image leaves the strip without a border, quietly; it is tried again at the
        // next layout.
        if (!Resources::findWithExtensions(kTopBorderImage, {".svg", ".png"})) return;
        auto image = UIImages::named(kTopBorderImage);
        if (!image) return;
        topBorderBannerView = std::make_shared<UIImageView>();
        topBorderBannerView->setImage(image);
        topBorderBannerView->setFrame({CGPoint{}, image->size()});
        fixerView->addSubview(topBorderBannerView);
        updateBacking();
    }
    const CGSize design = Display::designSize();
    const CGSize screen = DeviceProfile::current().bounds();
    // Compares the aspect ratios of the design and the screen. A 750 by 1000 design on a 375 by
    // 750 screen gives 0.75 / 0.5 = 1.5, so the border becomes 562.5 wide; at 1 or less it takes
    // the screen's width.
    const CGFloat r = (design.width / design.height) / (screen.width / screen.height);
    const CGFloat w = r > 1 ? screen.width * r : screen.width;
    const CGSize current = topBorderBannerView->frame().size;
    // Scales by the frame's present proportions, which each layout preserves, so repeated layouts
    // do not distort the image. The test on the width avoids a division by zero.
    const CGFloat borderHeight = current.width > 0 ? w * current.height / current.width : current.height;
    // The negative offset puts the border directly above the strip's top edge.
    topBorderBannerView->setFrame({0, -borderHeight, w, borderHeight});
    layerZPosition = kLargestLayerZ;
}

// Passing the view already in place, or null when there is none, changes nothing. Passing null
// otherwise takes the current view down, and a new view replaces the old one, so two ads are not
// stacked.
void ZPBannerView::setCurrentBannerView(std::shared_ptr<UIView> view) {
    if (currentBannerView) {
        if (view == currentBannerView) return;
        if (currentBannerView->superview()) currentBannerView->removeFromSuperview();
    } else if (!view) {
        return;
    }
    currentBannerView = std::move(view);
    if (currentBannerView) addSubview(currentBannerView);
    updateBacking();
}

bool ZPBannerView::showsAd() const {
    // The cast gives null for a missing view and for one that is not an ad view, and both count as
    // showing no ad.
    auto ad = std::dynamic_pointer_cast<AdBannerView>(currentBannerView);
    return ad && ad->hasAd();
}

void ZPBannerView::updateBacking() {
    if (fixerView) fixerView->setHidden(!showsAd());
}

// The ad views outlive their time on screen, so a late callback from one that was replaced could
// otherwise move the rotation. Each loader sets the delegate again.
void ZPBannerView::clearDelegates() {
    if (admobView) admobView->delegate.reset();
    if (fbAdView) fbAdView->delegate.reset();
}

void ZPBannerView::stopFacebookTimer() {
    // Zero stands for no timer, which makes repeated calls harmless.
    if (fbRefreshTimer) MainQueue::main().cancel(fbRefreshTimer);
    fbRefreshTimer = 0;
}

void ZPBannerView::refreshBanner() {
    // Drops the adaptive height of the previous load; otherwise it would keep overriding the
    // height for the next network or orientation.
    _currentBannerHeight.reset();
    auto root = rootController();
    // Without a root controller the banner in place, its delegate and its timer stay untouched.
    if (!root) return;
    setCurrentBannerView(nullptr);
    clearDelegates();
    stopFacebookTimer();
    if (currentAdNetwork() == ZPAdNetwork::fan) {
        loadFacebookBanner();
        startFacebookRefreshTimer();
    } else {
        loadAdmobBanner();
    }
    // Layout comes after the load call because loadAdmobBanner may set the adaptive height that
    // currentBannerHeight returns.
    if (auto host = root->viewIfLoaded()) layoutBanner(*host);
    NotificationCenter::defaultCenter().post(kDidRefreshNotification);
}

void ZPBannerView::loadAdmobBanner() {
    auto root = rootController();
    if (!root) return;
    stopFacebookTimer();
    logBoth("Refresh_Banner_Google");

    AdSize size = AdSize::smartBannerPortrait();
    if (isLandscape()) {
        size = AdSize::smartBannerLandscape();
    } else if (isPhone() && isTallPhone()) {
        const auto t = tallPhoneBannerHeight();
        // A configured height of 50 keeps the smart banner; another value asks for a banner of the
        // screen's width and that height.
        if (t && *t != 50) size = AdSize::fromCGSize({DeviceProfile::current().bounds().width, *t});
    }
    const auto adaptive = HVAppConfig::number(HVAppConfig::Key::IsEnableAdaptiveBanner);
    // Any number but zero switches this on, and it then overrides each size chosen above. A host
    // 812 wide with additional insets of 44 on both sides asks for a width of 724.
    if (adaptive && *adaptive != 0) {
        const auto host = root->view();
        const CGFloat width = host->frame().size.width - root->additionalSafeAreaInsets.left -
                              root->additionalSafeAreaInsets.right;
        size = AdSize::portraitAnchoredAdaptive(width);
        _currentBannerHeight = size.size.height;
    }

    // The unit identifier is read only when the view is made, whereas the size is set again on
    // each load.
    if (!admobView) {
        const ZPAdKeysDelegate* keys = adKeysDelegate;
        admobView = std::make_shared<AdBannerView>(AdNetworkId::AdMob, keys ? keys->admobBannerId() : "", size);
        admobView->rootViewController = root;
    }
    admobView->setAdSize(size);
    setCurrentBannerView(admobView);
    // Set before load, so that the outcome has a receiver even if it arrives at once.
    admobView->delegate = self();

    AdRequest request;
    if (const ZPAdKeysDelegate* keys = adKeysDelegate) {
        if (auto extras = keys->admobNetworkExtras())
            for (const auto& e : *extras) request.networkExtras.push_back(e);
        request.testDevices = keys->admobTestDevices();
    }
    admobView->load(std::move(request));
}

void ZPBannerView::loadFacebookBanner() {
    auto root = rootController();
    if (!root) return;
    CrashLog::log("Refresh_Banner_Facebook");
    const CGFloat height = facebookBannerHeight();
    if (!fbAdView) {
        const ZPAdKeysDelegate* keys = adKeysDelegate;
        fbAdView = std::make_shared<AdBannerView>(AdNetworkId::AudienceNetwork, keys ? keys->facebookBannerId() : "",
                                                  AdSize::fromCGSize({-1, height}));
        fbAdView->rootViewController = root;
        fbAdView->setFrame({0, 0, root->view()->bounds().size.width, height});
    }
    setCurrentBannerView(fbAdView);
    fbAdView->delegate = self();
    // No request is built here, unlike for AdMob; the test devices for this network are registered
    // by startAdNetworks.
    fbAdView->load();
}

void ZPBannerView::startFacebookRefreshTimer() {
    stopFacebookTimer();
    const auto n = HVAppConfig::number(HVAppConfig::Key::FbBannerRefreshTime);
    // Whole seconds: 45.8 becomes 45, and a missing or non-finite number becomes 60.
    const double seconds = n && std::isfinite(*n) ? std::trunc(*n) : kDefaultFacebookRefreshSeconds;
    // The repeating timer must not own the strip, or the destructor that cancels it would never
    // run.
    std::weak_ptr<ZPBannerView> weak = self();
    fbRefreshTimer = MainQueue::main().scheduleTimer(seconds, true, [weak] {
        if (auto strip = weak.lock()) strip->refreshFacebook();
    });
}

// Both ad views stay in memory, so a later refreshBanner can load them again without making new
// ones.
void ZPBannerView::removeBanner() {
    setCurrentBannerView(nullptr);
    clearDelegates();
    stopFacebookTimer();
}

// A failure leads through refreshBanner to a load on the next network, whose failure returns here.
// The rotation's limit on wraps ends this cycle, after which this method starts no further load.
void ZPBannerView::handleBannerLoadFailure() {
    if (rotation.afterFailedLoad()) refreshBanner();
}

// ---- Ad views' callbacks

void ZPBannerView::adViewDidReceiveAd(AdBannerView& view) {
    if (view.network() == AdNetworkId::AdMob) {
        Console::line("Admob banner loaded: adapter name: " + view.adapterClassName.value_or("nil"));
        CrashLog::log("Banner_Google_Loaded");
        if (rootController()) Console::line("Admob banner wake up view");
    } else {
        Console::line("Facebook banner loaded");
        CrashLog::log("Banner_Facebook_Loaded");
    }
    // Clears the wraps, so only failures since the last successful load count towards giving up.
    rotation.didLoad();
    updateBacking();
}

void ZPBannerView::adViewDidFailToReceiveAd(AdBannerView& view, const AdError& error) {
    updateBacking();
    const bool online = GameCenterClient::isConnectedToNetwork();
    if (view.network() == AdNetworkId::AdMob) {
        Console::line("Admob banner load failed! ERROR: " + error.description);
        CrashLog::log("Banner_Google_Load_Failed");
        // Being offline or getting one of these three codes clears the wraps and keeps the current
        // network, with no new load from here. The other codes from 0 to 13 advance the rotation,
        // so code 1 while online tries the next network; a code outside that range leaves the
        // rotation as it is.
        if (!online || error.code == 2 || error.code == 3 || error.code == 6) {
            rotation.networkTurn = 0;
        } else if (error.code >= 0 && error.code <= 13) {
            handleBannerLoadFailure();
        }
        return;
    }
    Console::line("Facebook banner load failed! ERROR: " + error.description);
    CrashLog::log("Banner_Facebook_Load_Failed");
    // Here the error code is not looked at: any failure while online advances the rotation.
    if (online) handleBannerLoadFailure();
    else rotation.networkTurn = 0;
}

void ZPBannerView::adViewWillPresentScreen(AdBannerView&) { Console::line("adViewWillPresentScreen"); }
void ZPBannerView::adViewWillDismissScreen(AdBannerView&) { Console::line("adViewWillDismissScreen"); }
void ZPBannerView::adViewDidDismissScreen(AdBannerView&) { Console::line("adViewDidDismissScreen"); }

void ZPBannerView::adViewWillLeaveApplication(AdBannerView&) {
    Console::line("adViewWillLeaveApplication");
    // Leaving the application through the ad sets the same shared date as a click does.
    ZPAppDelegate::lastBannerClickDate = Date::now();
}

void ZPBannerView::adViewDidClick(AdBannerView&) { ZPAppDelegate::lastBannerClickDate = Date::now(); }

SKNodePtr ZPBannerView::drawingNode() {
    const CGSize b = bounds().size;
    // Gives a node only when an ad is showing, the background is at least partly opaque and the
    // strip has an area; callers must expect null otherwise.
    if (!showsAd() || backgroundColor.alpha <= 0 || b.width <= 0 || b.height <= 0) return nullptr;
    auto backing = SKSpriteNode::withColor(backgroundColor, b);
    // Anchored at its corner, the colour extends from the node's position across the strip's full
    // width and height instead of being centred on it.
    backing->setAnchorPoint({0, 0});
    return backing;
}
