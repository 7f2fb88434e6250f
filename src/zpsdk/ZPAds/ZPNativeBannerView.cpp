/*
 * Fits the native-ad panel to a strip on the edge of the screen. The factory chooses the layout
 * file, builds the panel through the inherited setup and records its parked position; each layout
 * pass starts from that position, adds the safe-area inset and converts the result to screen units
 * for the view and its ad view. A received ad is screened before the inherited handling: a refused
 * one sends the panel out and reports false to the owner.
 */
#include "zpsdk/ZPAds/ZPNativeBannerView.h"

#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Console.h"
#include "platform/services/CrashLog.h"
#include "zpsdk/Display.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/ZPViewController.h"

// Replaces each ".sks" in the name, so "Banner.sks" gives "Banner_Phone.sks" off the tablet; a
// name without the extension comes back unchanged.
std::string ZPNativeBannerView::layoutFileName(const std::string& sceneFileNamed) {
    const std::string replacement =
        DeviceProfile::current().idiom == UIUserInterfaceIdiom::Pad ? "_Pad.sks" : "_Phone.sks";
    std::string out;
    size_t from = 0;
    for (size_t at = sceneFileNamed.find(".sks"); at != std::string::npos; at = sceneFileNamed.find(".sks", from)) {
        out += sceneFileNamed.substr(from, at - from) + replacement;
        from = at + 4;
    }
    return out + sceneFileNamed.substr(from);
}

std::shared_ptr<ZPNativeBannerView> ZPNativeBannerView::create(const std::string& sceneFileNamed,
                                                               const std::string& googleAdKey,
                                                               const std::string& fbAdKey) {
    auto banner = std::make_shared<ZPNativeBannerView>();
    if (!banner->setUp(layoutFileName(sceneFileNamed), googleAdKey, fbAdKey)) return nullptr;
    banner->hasEnableBanner = false;
    // Parked at the bottom of the design area (the scene's origin is its centre, y up).
    const CGPoint p = banner->mainNode->position();
    // The position is the panel's centre, so half its height is added to the bottom edge: a height
    // of 100 in a design height of 1000 gives 50 - 500 = -450.
    banner->mainNode->setPosition({p.x, banner->mainNode->size().height / 2 - Display::designSize().height / 2});
    banner->mainPos = banner->mainNode->position();
    return banner;
}

void ZPNativeBannerView::layoutAd() {
    if (!mainNode) return;
    // Until the root controller has loaded its view there is no inset to read, and the node keeps
    // its present position.
    if (auto root = currentRootViewController.lock(); root && root->viewIfLoaded()) {
        const CGFloat inset = bannerIsOnTop ? root->safeAreaInsets.top : root->safeAreaInsets.bottom;
        const CGFloat d = Display::screenToDesignSize({0, inset}).height;
        // Counted from mainPos and not from the current position, so repeated layouts do not add
        // the inset again. With y up, a bottom inset of 30 design units moves -450 to -420.
        mainNode->setPosition({mainNode->position().x, bannerIsOnTop ? mainPos.y - d : mainPos.y + d});
    }
    const CGPoint c = Display::designToScreenPoint(mainNode->position());
    const CGSize size = Display::designToScreenSize(mainNode->size());
    setFrame({CGPoint{}, size});
    setCenter(c);
    showCenterPos = c;
    bannerHeight = size.height;
    if (currentAdView) {
        currentAdView->setFrame({CGPoint{}, size});
        if (auto colored = std::dynamic_pointer_cast<AdColorView>(currentAdView))
            colored->backgroundColor = mainNode->color();
    }
}

// The darkening is set before the inherited load starts, and only while no ad view exists, so a
// reload behind a visible ad leaves the background alone.
void ZPNativeBannerView::loadAd() {
    if (!currentAdView) backgroundColor = UIColor(0, 0, 0, 0.6f);
    ZPNativeView::loadAd();
}

void ZPNativeBannerView::moveIn() {
    ZPNativeView::moveIn();
    backgroundColor = UIColor(0, 0, 0, 0);
}

void ZPNativeBannerView::moveOut() {
    ZPNativeView::moveOut();
    backgroundColor = UIColor(0, 0, 0, 0);
}

bool ZPNativeBannerView::isUglyNativeAd(const NativeAd& ad) {
    const auto check = HVAppConfig::number(HVAppConfig::Key::CheckNativeUgly);
    // Only a configured 0 turns the check off; a missing value leaves it on.
    if (check && *check == 0) return false;
    const auto& icon = ad.content().icon;
    return !icon || !icon->imageName;
}

void ZPNativeBannerView::adLoaderDidReceive(NativeAdLoader&, const std::shared_ptr<NativeAd>& ad) {
    // A null ad skips the screening, which would dereference it, and goes to the inherited
    // handling.
    if (!ad || !isUglyNativeAd(*ad)) {
        handleReceivedAd(ad);
        return;
    }
    Console::line("Native ad admob ugly.");
    CrashLog::log("Ugly_Native_Banner_Google");
    adsHasLoaded = false;
    moveOut();
    backgroundColor = UIColor(0, 0, 0, 0);
    if (didLoadedAd) didLoadedAd(false);
}
