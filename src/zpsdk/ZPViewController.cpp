/*
 * Runs the root controller's banners, background cover and audio muting from view lifecycle calls
 * and notifications. viewDidLoad creates both banner views and registers the observers, so it has
 * to run before the rest has anything to work on. refreshBanner is the central decision: it hides
 * everything, checks that banners are enabled and ads have started, then shows the native banner
 * or the standard strip. The native path arms a one-shot timer that leads back to refreshBanner,
 * while the standard path cancels it. A native ad that fails to load also ends in the standard
 * strip.
 */
#include "zpsdk/ZPViewController.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <typeinfo>

#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/SKView.h"
#include "platform/app/UILabel.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKSpriteNode.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"
#include "zpsdk/ZPAds/ZPBannerView.h"
#include "zpsdk/ZPAds/ZPNativeBannerView.h"
#include "zpsdk/ZPShareAndMail.h"
#include "zpsdk/ZPStorePage.h"

namespace {

// The background cover: a label with a dark backing over the whole view.
class OverlayLabel : public UILabel {
public:
    using UILabel::UILabel;
    UIColor backgroundColor = UIColor(0, 0, 0, 0.8f);

    SKNodePtr drawingNode() override {
        // A view without area draws nothing, neither backing nor text.
        const CGSize b = bounds().size;
        if (b.width <= 0 || b.height <= 0) return nullptr;
        auto root = SKSpriteNode::withColor(backgroundColor, b);
        // With the anchor at the corner the backing extends from the node's origin over the full
        // bounds, not half to each side of it.
        root->setAnchorPoint({0, 0});
        if (auto text = UILabel::drawingNode()) {
            // A node can have only one parent, so the text is detached before it joins the
            // backing.
            text->removeFromParent();
            root->addChild(text);
        }
        return root;
    }
};

// The demangler allocates its result with malloc, so it is copied into a string and then released
// with free; freeing null after a failure does nothing. A failed call falls back to the raw type
// name. "a::B" comes out as "B".
std::string demangled(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    // The bare class name, without its namespaces.
    if (const auto colons = out.rfind("::"); colons != std::string::npos) out = out.substr(colons + 2);
    return out;
}

// Looks at direct subviews only and returns the first match. The pointer is borrowed from the
// view's own list, so it must not be kept after the subview is removed.
UIView* findSubviewWithTag(UIView& view, int tag) {
    for (const auto& sub : view.subviews())
        if (sub->tag() == tag) return sub.get();
    return nullptr;
}

}  // namespace

ZPViewController::ZPViewController() = default;

ZPViewController::~ZPViewController() {
    // The timer and the observers would otherwise stay registered after the controller is gone,
    // though their closures hold it weakly and would do nothing.
    cancelRefreshTimer();
    for (auto token : observerTokens_) NotificationCenter::defaultCenter().removeObserver(token);
    Console::line("DEINIT " + className_);
}

std::string ZPViewController::className() const { return className_; }

// Works only while a shared_ptr owns the controller, so it must not be called from the constructor
// or the destructor.
std::weak_ptr<ZPViewController> ZPViewController::weakSelf() {
    return std::static_pointer_cast<ZPViewController>(shared_from_this());
}

// ---- View lifecycle

void ZPViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Stored now because in the destructor typeid would no longer name the derived class; the
    // release line there depends on this copy.
    className_ = demangled(typeid(*this));
    currentRootViewController = weakSelf();
    UIView& host = *view();

    // The strip starts as high as an earlier strip was (0 on a first load); its layout sets the
    // real frame.
    const CGFloat height = bannerView ? bannerView->currentBannerHeight() : 0;
    // Any strip from an earlier load is still referenced when its height is read above, and is
    // replaced only here.
    bannerView = std::make_shared<ZPBannerView>(CGRect{0, 0, host.frame().size.width, height});
    bannerView->layerZPosition = kBannerZPosition;
    bannerView->backgroundColor = UIColor(0, 0, 0, 0.6f);
    host.addSubview(bannerView);

    // Without a key provider there are no ad identifiers, so nativeBannerView stays null; later
    // code tests for that.
    if (const ZPAdKeysDelegate* keys = adKeysDelegate) {
        nativeBannerView = ZPNativeBannerView::create("ZPNativeBanner.sks", keys->admobNativeBannerId(),
                                                      keys->facebookNativeBannerId());
        if (nativeBannerView) {
            nativeBannerView->layerZPosition = kBannerZPosition;
            std::weak_ptr<ZPViewController> weak = weakSelf();
            // The controller owns this view and the view owns the closure, so a strong capture
            // would form a cycle and neither would be released.
            nativeBannerView->didLoadedAd = [weak](bool loaded) {
                if (loaded) return;
                if (auto self = weak.lock()) self->showStandardBanner();
            };
            host.addSubview(nativeBannerView);
        }
    }

    auto& center = NotificationCenter::defaultCenter();
    std::weak_ptr<ZPViewController> weak = weakSelf();
    // The outer lambda borrows local variables and is used only within this method. The inner one
    // outlives it, so it copies the weak reference and the handler, and skips the call once the
    // controller is gone.
    auto observe = [&](const char* name, void (ZPViewController::*handler)()) {
        observerTokens_.push_back(center.addObserver(name, nullptr, [weak, handler](const Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        }));
    };
    observe("notificationInterstitialDidFailToPresent", &ZPViewController::notificationInterstitialDidFailToPresent);
    observe("notificationInterstitialWillPresent", &ZPViewController::notificationInterstitialWillPresent);
    observe("notificationInterstitialWillDismiss", &ZPViewController::notificationInterstitialWillDismiss);
    observe(AppNotification::DidEnterBackground, &ZPViewController::notificationAppDidEnterBackground);
    observe("notificationShouldRefreshBanner", &ZPViewController::notificationShouldRefreshBanner);
}

void ZPViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // Published again on each appearance, so a controller that returns to the screen takes the
    // place of one loaded in the meantime.
    currentRootViewController = weakSelf();
}

void ZPViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // Each appearance chooses the banner afresh, so changed settings take effect when the view
    // comes back.
    refreshBanner();
    if (AudioEngine* engine = AudioEngine::shared()) engine->setMuted(false);
}

void ZPViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    // The counterpart of the unmute in viewDidAppear. The engine pointer can be null, hence the
    // test in both places.
    if (AudioEngine* engine = AudioEngine::shared()) engine->setMuted(true);
}

void ZPViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    layoutBannerViews();
}

void ZPViewController::viewWillTransitionToSize(CGSize) {
    std::weak_ptr<ZPViewController> weak = weakSelf();
    MainQueue::main().async([weak] {
        auto self = weak.lock();
        // The checks run inside the queued task because the controller may be gone, or the strip
        // hidden, by the time it executes.
        if (!self || !self->bannerView || self->bannerView->isHidden()) return;
        auto ad = std::dynamic_pointer_cast<AdBannerView>(self->bannerView->currentBannerView);
        // Only an AdMob banner is reloaded for the new orientation.
        if (ad && ad->network() == AdNetworkId::AdMob) self->bannerView->refreshBanner();
    });
}

UIInterfaceOrientation ZPViewController::preferredInterfaceOrientationForPresentation() const {
    return Application::statusBarOrientation();
}

// ---- Banner hosting

void ZPViewController::layoutBannerViews() {
    if (bannerView) {
        // viewIfLoaded gives the view only if it exists, so a layout request does not cause it to
        // load.
        if (auto host = viewIfLoaded()) bannerView->layoutBanner(*host);
    }
    if (nativeBannerView) {
        // Puts the native banner above the strip, which keeps kBannerZPosition.
        nativeBannerView->layerZPosition = std::numeric_limits<float>::max();
        nativeBannerView->layoutAd();
    }
}

// A missing or non-finite setting gives the default of 120 seconds. A fraction is cut off, not
// rounded: 90.7 gives 90.
double ZPViewController::nativeBannerRefreshSeconds() {
    const auto n = HVAppConfig::number(HVAppConfig::Key::NativeAdRefreshTime);
    if (!n || !std::isfinite(*n)) return kDefaultNativeRefreshSeconds;
    return std::trunc(*n);
}

// Zero marks that no timer is pending, so calling this twice in a row does no harm.
void ZPViewController::cancelRefreshTimer() {
    if (currentTimer) MainQueue::main().cancel(currentTimer);
    currentTimer = 0;
}

void ZPViewController::scheduleBannerRefresh() {
    // Cancelling first keeps at most one refresh pending, however often this is called.
    cancelRefreshTimer();
    std::weak_ptr<ZPViewController> weak = weakSelf();
    currentTimer = MainQueue::main().scheduleTimer(nativeBannerRefreshSeconds(), false, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the refresh, because refreshBanner may arm a new timer and store its id;
        // clearing afterwards would lose that id and the new timer could not be cancelled.
        self->currentTimer = 0;
        self->refreshBanner();
    });
}

// Both banners are taken down before the conditions are tested, so returning early leaves none on
// show.
void ZPViewController::refreshBanner() {
    if (bannerView) {
        bannerView->removeBanner();
        bannerView->setHidden(true);
    }
    hideNativeBanner();
    if (!_enableBanner || !adsStarted) return;
    if (bannerView) bannerView->setHidden(false);
    // The native banner needs a setting that is present and not zero, and isDisableNativeAd to be
    // false. A missing setting means the standard strip.
    const auto native = HVAppConfig::number(HVAppConfig::Key::IsEnableNativeAd);
    if (native && *native != 0 && !isDisableNativeAd) showNativeBanner();
    else showStandardBanner();
}

void ZPViewController::showNativeBanner() {
    if (bannerView) {
        bannerView->removeBanner();
        bannerView->setHidden(true);
    }
    if (nativeBannerView) {
        nativeBannerView->setHidden(false);
        nativeBannerView->refreshAd();
    }
    // The timer fires once, so re-arming it here on each pass is what keeps the native banner
    // refreshing.
    scheduleBannerRefresh();
}

// Also called directly when a native ad fails to load, without going through refreshBanner, so it
// repeats the clean-up and the conditions itself.
void ZPViewController::showStandardBanner() {
    if (bannerView) {
        bannerView->removeBanner();
        bannerView->setHidden(true);
    }
    hideNativeBanner();
    if (!_enableBanner || !adsStarted) return;
    if (bannerView) bannerView->setHidden(false);
    cancelRefreshTimer();  // the native banner is not refreshed while the strip shows
    hideNativeBanner();
    if (nativeBannerView) nativeBannerView->setHidden(true);
    // Laid out before the refresh, so the strip has been placed in the current view when it asks
    // for a banner.
    layoutBannerViews();
    if (bannerView) bannerView->refreshBanner();
    NotificationCenter::defaultCenter().post(ZPBannerView::kDidRefreshNotification);
}

// Detaches and drops the current ad view and clears the loaded flag, so the next native banner
// starts from an empty state. Calling it again when nothing is shown changes nothing, which the
// other methods rely on.
void ZPViewController::hideNativeBanner() {
    if (!nativeBannerView) return;
    if (nativeBannerView->currentAdView) {
        nativeBannerView->currentAdView->removeFromSuperview();
        nativeBannerView->currentAdView.reset();
    }
    nativeBannerView->adsHasLoaded = false;
    nativeBannerView->setHidden(true);
}

void ZPViewController::showBackgroundOverlay() {
    UIView& host = *view();
    if (UIView* parent = host.superview()) {
        // Compares exact run-time types: a parent that is a plain UIView or SKView gets no
        // overlay, while a parent of a derived class does, as does a view with no parent.
        const std::type_info& kind = typeid(*parent);
        if (kind == typeid(UIView) || kind == typeid(SKView)) return;
    }
    // Removal takes away one tagged view, so an earlier overlay has to go first; going to the
    // background twice would otherwise leave one behind.
    removeBackgroundOverlay();
    auto overlay = std::make_shared<OverlayLabel>(host.bounds());
    overlay->setTag(kBackgroundOverlayTag);
    overlay->setTextColor(UIColor::white());
    overlay->setTextAlignment(NSTextAlignment::Center);
    overlay->setText(std::string(kBackgroundOverlayText));
    host.addSubview(overlay);
}

// Finds the overlay by its tag, as no reference to it is kept, and does nothing when the view is
// not loaded or no overlay is there.
void ZPViewController::removeBackgroundOverlay() {
    auto host = viewIfLoaded();
    if (!host) return;
    if (UIView* overlay = findSubviewWithTag(*host, kBackgroundOverlayTag)) overlay->removeFromSuperview();
}

// ---- Notification handlers

void ZPViewController::notificationInterstitialDidFailToPresent() { removeBackgroundOverlay(); }
void ZPViewController::notificationInterstitialWillDismiss() { removeBackgroundOverlay(); }
void ZPViewController::notificationAppDidEnterBackground() { showBackgroundOverlay(); }
// refreshBanner is virtual, so a derived controller's override also answers this notification.
void ZPViewController::notificationShouldRefreshBanner() { refreshBanner(); }

// ---- Store page, share sheet and feedback mail ------------------------------------------------

void ZPViewController::presentShareSheet(const std::string& serviceType, const UIImage* image,
                                         const std::optional<std::string>& link,
                                         const std::optional<std::string>& text,
                                         std::function<void(int result)> completion) {
    ZPShareAndMail::presentShareSheet(*this, serviceType, image, link, text, std::move(completion));
}

void ZPViewController::composeFeedbackMail(const std::string& recipient, int starCount) {
    ZPShareAndMail::composeFeedbackMail(*this, recipient, starCount);
}

// Called when this controller is the sheet's delegate, which openAppStorePage arranges because the
// class has the store-sheet role.
void ZPViewController::productViewControllerDidFinish(SKStoreProductViewController&) {
    ZPStorePage::finishStoreSheet(*this);
}

void ZPViewController::mailComposeControllerDidFinish(MFMailComposeViewController&, MFMailComposeResult,
                                                      const std::optional<std::string>&) {
    // The result and the error are ignored: the composer is dismissed in the same way whether the
    // mail was sent, cancelled or failed.
    ZPShareAndMail::finishMail(*this);
}
