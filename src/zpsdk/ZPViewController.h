// ZPViewController: the SDK's base of the application's root view controller. It hosts the
// standard banner strip (ZPBannerView) and the native banner (ZPNativeBannerView) over the game
// view and chooses between them, re-arms the native banner's refresh timer, covers the view with
// a "Please wait..." overlay when the application goes to the background and takes it away when
// an interstitial closes or fails to show, and mutes the audio while its view is off screen.
//
// It publishes itself in currentRootViewController (weak), through which the ad components and
// the app client reach the live root controller. The two banner views are made once by
// viewDidLoad and owned by the controller's view (and referenced here); timers and closures hold
// the controller weakly. The star-rating fields are kept for the rating view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/DeviceProfile.h"
#include "platform/app/UIViewController.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/MessageUI.h"
#include "platform/services/StoreKit.h"

class UIImage;
class ZPBannerView;
class ZPNativeBannerView;

// Insets in points from the view's edges.
struct ZPEdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;
};

class ZPViewController : public UIViewController,
                         public SKStoreProductViewControllerDelegate,
                         public MFMailComposeViewControllerDelegate {
public:
    static constexpr int kBackgroundOverlayTag = 31625;
    static constexpr const char* kBackgroundOverlayText = "Please wait...";
    static constexpr double kBannerZPosition = 99999;
    static constexpr double kDefaultNativeRefreshSeconds = 120;

    ZPViewController();
    ~ZPViewController() override;

    // ---- State (in this order).
    bool _enableBanner = true;  // a native-ad panel taking the banner's place clears it
    std::shared_ptr<ZPBannerView> bannerView;
    std::shared_ptr<ZPNativeBannerView> nativeBannerView;
    bool isDisableNativeAd = false;
    MainQueue::TimerId currentTimer = 0;  // the pending native-banner refresh (0: none)
    // Kept for the star rating view.
    std::function<void()> completedRatingBlock;
    std::vector<std::shared_ptr<UIView>> starButtons;
    int ratingOverlayViewTag = 129;

    // The screen's safe area around the view and the controller's extra insets; the desktop
    // screens have no notch, so both are zero unless a host (or a test) says otherwise.
    ZPEdgeInsets safeAreaInsets;
    ZPEdgeInsets additionalSafeAreaInsets;

    // ---- View lifecycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // The view is about to take a new size (a rotation): the animation alongside it runs on the
    // main queue and reloads an AdMob banner on show for the new orientation.
    virtual void viewWillTransitionToSize(CGSize size);
    virtual UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const;

    // ---- Banner hosting.
    virtual void layoutBannerViews();
    virtual void scheduleBannerRefresh();
    virtual void refreshBanner();
    virtual void showNativeBanner();
    virtual void showStandardBanner();
    virtual void hideNativeBanner();
    virtual void showBackgroundOverlay();
    // Takes the "Please wait..." overlay away, if it is there.
    void removeBackgroundOverlay();
    // The native-banner refresh interval: "<prefix>_NativeAdRefreshTime" in whole seconds.
    static double nativeBannerRefreshSeconds();

    // ---- Store page, share sheet and feedback mail.
    // The compose sheet of a social service with the text and the picture, or else the link;
    // the completion hears cancelled (0) or done (1).
    void presentShareSheet(const std::string& serviceType, const UIImage* image,
                           const std::optional<std::string>& link, const std::optional<std::string>& text,
                           std::function<void(int result)> completion);
    // The mail composer to the recipient with the star count, or an alert without mail.
    void composeFeedbackMail(const std::string& recipient, int starCount);
    void productViewControllerDidFinish(SKStoreProductViewController& controller) override;
    void mailComposeControllerDidFinish(MFMailComposeViewController& controller, MFMailComposeResult result,
                                        const std::optional<std::string>& error) override;

    // ---- Notification handlers.
    void notificationInterstitialDidFailToPresent();
    void notificationInterstitialWillPresent() {}
    void notificationInterstitialWillDismiss();
    void notificationAppDidEnterBackground();
    void notificationShouldRefreshBanner();

    // The class name the release line names.
    std::string className() const;

protected:
    // Observers of the default centre, removed on release.
    std::vector<NotificationCenter::Token> observerTokens_;

private:
    std::weak_ptr<ZPViewController> weakSelf();
    void cancelRefreshTimer();
    std::string className_ = "ZPViewController";
};

// The live root view controller, empty until one loads its view; never kept alive by this.
inline std::weak_ptr<ZPViewController> currentRootViewController;
