// The root view controller's banner hosting: set-up, the choice between the strip and the native
// banner, the native refresh timer, the background cover and the audio switch.
#include <algorithm>

#include "RootVcTestSupport.h"

namespace {

// Counts refreshes whichever way they arrive, since notifications, timers and appearance all go
// through the virtual refreshBanner. The count goes up before the base method runs, so a refresh
// that the gates then stop is counted as well.
class CountingController : public ZPViewController {
public:
    void refreshBanner() override {
        ++refreshes;
        ZPViewController::refreshBanner();
    }
    int refreshes = 0;
};

// Looks at the direct subviews only and counts by tag, so that a second cover stacked on the first
// shows up as 2 instead of passing as "covered".
int overlayCount(UIView& view) {
    return static_cast<int>(std::count_if(view.subviews().begin(), view.subviews().end(), [](const auto& v) {
        return v->tag() == ZPViewController::kBackgroundOverlayTag;
    }));
}

}  // namespace

TEST_F(RootVcTest, ViewDidLoadRegistersItselfMakesBothBannerViewsAndObserves) {
    auto vc = loadController<CountingController>();
    EXPECT_EQ(currentRootViewController.lock(), vc);
    ASSERT_TRUE(vc->bannerView);
    ASSERT_TRUE(vc->nativeBannerView);
    const auto& subviews = vc->view()->subviews();
    ASSERT_EQ(subviews.size(), 2u);
    EXPECT_EQ(subviews[0], vc->bannerView);
    EXPECT_EQ(subviews[1], vc->nativeBannerView);
    EXPECT_EQ(vc->bannerView->frame(), (CGRect{0, 0, 375, 0}));  // no earlier strip: 0 high
    EXPECT_EQ(vc->bannerView->layerZPosition, 99999);
    // Nothing is loaded until a refresh passes its gates.
    EXPECT_TRUE(AdClients::calls().empty());
    EXPECT_EQ(NativeAdSettings::loadCount(), 0);

    // The refresh notification reaches refreshBanner; the interstitial ones and the background
    // reach the cover.
    NotificationCenter::defaultCenter().post("notificationShouldRefreshBanner");
    EXPECT_EQ(vc->refreshes, 1);
    NotificationCenter::defaultCenter().post(AppNotification::DidEnterBackground);
    EXPECT_EQ(overlayCount(*vc->view()), 1);

    // A controller released writes its line and leaves the reference empty.
    std::weak_ptr<ZPViewController> weak = vc;
    vc.reset();
    // The weak pointers can expire only once no shared_ptr holds the controller, so the fixture's
    // controller_ is dropped along with the local one.
    controller_.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(currentRootViewController.expired());
    EXPECT_TRUE(Console::contains("DEINIT CountingController"));
    NotificationCenter::defaultCenter().post("notificationShouldRefreshBanner");  // no observer left behind
}

TEST_F(RootVcTest, WithoutAKeyProviderTheSetUpRunsWithoutANativeBanner) {
    // Cleared before the load because the native banner is made during viewDidLoad; clearing it
    // afterwards would leave the view in place.
    adKeysDelegate = nullptr;
    auto vc = loadController();
    EXPECT_TRUE(vc->bannerView);
    EXPECT_FALSE(vc->nativeBannerView);
    // Both values are set after the load, so the armed timer below also shows that refreshBanner
    // reads them when it is called and not at set-up.
    adsStarted = true;
    setRemote({{"Quorvel_IsEnableNativeAd", "1"}});
    vc->refreshBanner();  // native chosen, but there is none: nothing crashes, the timer is armed
    EXPECT_TRUE(vc->bannerView->isHidden());
    EXPECT_NE(vc->currentTimer, 0u);
}

// Which view shows after refreshBanner.
TEST_F(RootVcTest, RefreshBannerChoosesByTheGatesAndTheRemoteSwitch) {
    // Inputs first, then what must hold after one refresh. The timer goes with the native banner:
    // in each row it runs exactly when nativeShown is true.
    struct Case {
        const char* name;
        bool started;
        bool enableBanner;
        std::optional<std::string> nativeRemote;
        bool disableNative;
        bool stripShown, nativeShown, timer;
    };
    // The first two rows already ask for native remotely, so only the gate under test keeps both
    // views hidden. Text that does not parse counts like a missing number and gives the strip, and
    // isDisableNativeAd wins over a remote "1".
    const Case cases[] = {
        {"before the ads start", false, true, "1", false, false, false, false},
        {"banners disabled by a panel", true, false, "1", false, false, false, false},
        {"no remote number", true, true, std::nullopt, false, true, false, false},
        {"remote text that is no number", true, true, "yes", false, true, false, false},
        {"remote zero", true, true, "0", false, true, false, false},
        {"remote on", true, true, "1", false, false, true, true},
        {"remote on, native disabled", true, true, "1", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adsStarted = c.started;
        // The remote values are set on every pass, even to nothing; otherwise the third row would
        // still read the "1" of the row before it and choose native.
        if (c.nativeRemote) setRemote({{"Quorvel_IsEnableNativeAd", *c.nativeRemote}});
        else setRemote({});
        auto vc = loadController();
        // The flags go in between the load and viewDidAppear, because it is viewDidAppear that
        // runs the refresh being checked here.
        vc->_enableBanner = c.enableBanner;
        vc->isDisableNativeAd = c.disableNative;
        vc->viewDidAppear(false);
        EXPECT_EQ(!vc->bannerView->isHidden(), c.stripShown);
        // Nothing has been drained yet, so this checks the choice of view and not the arrival of
        // an ad: the native banner is unhidden as soon as it is chosen.
        EXPECT_EQ(!vc->nativeBannerView->isHidden(), c.nativeShown);
        EXPECT_EQ(vc->currentTimer != 0, c.timer);
        EXPECT_EQ(!bannerLoadNetworks().empty(), c.stripShown);
        // A strip load left in the log would fail the next row that expects none, such as "remote
        // on" right after "remote zero".
        AdClients::clearCalls();
    }
}

TEST_F(RootVcTest, AdsStartedBringsTheStripAndItsLayoutPutsItAtTheBottom) {
    auto vc = loadController();
    vc->refreshBanner();
    EXPECT_TRUE(vc->bannerView->isHidden());
    onAdsStarted();
    EXPECT_FALSE(vc->bannerView->isHidden());
    EXPECT_EQ(bannerLoadNetworks(), (std::vector<std::string>{"AdMob"}));
    EXPECT_EQ(vc->bannerView->frame(), (CGRect{0, 667 - 50, 375, 50}));
    // A bottom safe area lifts it.
    vc->safeAreaInsets.bottom = 34;
    // Changing the inset moves nothing by itself; the layout has to run again. The strip's top
    // goes from 667 - 50 = 617 to 583.
    vc->layoutBannerViews();
    EXPECT_EQ(vc->bannerView->frame(), (CGRect{0, 667 - 50 - 34, 375, 50}));
}

TEST_F(RootVcTest, NativeRefreshTimerFollowsTheRemoteIntervalAndAFailureFallsBackToTheStrip) {
    adsStarted = true;
    NativeAdSettings::setLoadOverride(NativeAdSettings::Outcome::fills([] {
        auto c = NativeAdContent::sample();
        return c;
    }()));
    // A missing interval and one that is no number both fall back to 120 seconds.
    for (const auto& [remote, seconds] : std::vector<std::pair<std::optional<std::string>, double>>{
             {"30", 30}, {std::nullopt, 120}, {"soon", 120}}) {
        SCOPED_TRACE(remote.value_or("none"));
        Dictionary d;
        d.set("Quorvel_IsEnableNativeAd", Value("1"));
        if (remote) d.set("Quorvel_NativeAdRefreshTime", Value(*remote));
        config_.setDefaults(d);
        // Time and the queue start afresh on each pass, so that no timer or block left by the
        // previous controller can fire while this one is measured.
        FrameClock::reset(0);
        MainQueue::main().clear();
        auto vc = loadController<CountingController>();
        vc->refreshBanner();
        drain();  // the ad arrives and the panel moves in
        EXPECT_FALSE(vc->nativeBannerView->isHidden());
        EXPECT_TRUE(vc->nativeBannerView->adsHasLoaded);
        // Read after the first refresh and its load, so that only refreshes made by the timer are
        // counted from here. With "30" the count must stand still at 29.5 seconds and go up by one
        // at 30.
        const int before = vc->refreshes;
        advance(seconds - 0.5);
        EXPECT_EQ(vc->refreshes, before);
        advance(0.5);
        EXPECT_EQ(vc->refreshes, before + 1);  // re-armed by the refresh that chose native again
        EXPECT_NE(vc->currentTimer, 0u);
    }

    // A native load that fails: the strip comes up and the timer is gone.
    NativeAdSettings::setLoadOverride(NativeAdSettings::Outcome::fail());
    // The remote values of the last pass are still set, so this controller chooses native as well
    // and only the failing load differs.
    auto vc = loadController<CountingController>();
    vc->refreshBanner();
    drain();
    EXPECT_FALSE(vc->bannerView->isHidden());
    EXPECT_TRUE(vc->nativeBannerView->isHidden());
    EXPECT_EQ(vc->currentTimer, 0u);
    const int before = vc->refreshes;
    // 500 seconds is more than four of the default 120-second intervals, so a timer still running
    // would show in the count.
    advance(500);
    EXPECT_EQ(vc->refreshes, before);
}

TEST_F(RootVcTest, BackgroundCoverIsOneOverlayUntilAnInterstitialClosesOrFailsToShow) {
    auto vc = loadController();
    UIView& view = *vc->view();
    auto& center = NotificationCenter::defaultCenter();
    // Each pass starts and ends without a cover, so the two notifications are shown to remove it
    // independently of each other. The background is posted twice to check that a second post adds
    // no second label.
    for (const char* remover : {"notificationInterstitialWillDismiss", "notificationInterstitialDidFailToPresent"}) {
        SCOPED_TRACE(remover);
        center.post(AppNotification::DidEnterBackground);
        center.post(AppNotification::DidEnterBackground);
        EXPECT_EQ(overlayCount(view), 1);
        // The cover has to be the last subview, as that is the one drawn above the banners and the
        // rest of the view.
        auto overlay = std::dynamic_pointer_cast<UILabel>(view.subviews().back());
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->text(), std::optional<std::string>("Please wait..."));
        EXPECT_EQ(overlay->frame(), view.bounds());
        center.post("notificationInterstitialWillPresent");
        EXPECT_EQ(overlayCount(view), 1);
        center.post(remover);
        EXPECT_EQ(overlayCount(view), 0);
    }
    // A view that sits inside a plain view is not covered.
    auto host = std::make_shared<UIView>();
    auto inner = std::make_shared<ZPViewController>();
    inner->setView(host);
    inner->loadViewIfNeeded();
    auto shared = std::make_shared<UIView>();
    shared->addSubview(host);
    inner->showBackgroundOverlay();
    EXPECT_EQ(overlayCount(*host), 0);
}

TEST_F(RootVcTest, AudioIsMutedWhileTheViewIsOffScreen) {
    auto vc = loadController();
    vc->viewWillDisappear(false);
    EXPECT_TRUE(AudioEngine::shared()->muted());
    vc->viewDidAppear(false);
    EXPECT_FALSE(AudioEngine::shared()->muted());
}

TEST_F(RootVcTest, RotationReloadsAnAdMobBannerOnShowOnly) {
    adsStarted = true;
    // Both networks are set to fill, so no failure can start a rotation and add loads of its own
    // to the log.
    bannerLoads(AdNetworkId::AdMob, true);
    bannerLoads(AdNetworkId::AudienceNetwork, true);
    auto vc = loadController();
    vc->refreshBanner();
    drain();
    // Drops the load made by refreshBanner, which leaves only what the size change causes.
    AdClients::clearCalls();
    vc->viewWillTransitionToSize({667, 375});
    drain();
    EXPECT_EQ(bannerLoadNetworks(), (std::vector<std::string>{"AdMob"}));

    AdClients::clearCalls();
    vc->bannerView->setHidden(true);
    vc->viewWillTransitionToSize({375, 667});
    drain();
    EXPECT_TRUE(bannerLoadNetworks().empty());

    // An Audience Network banner is not reloaded.
    setRemote({{"Quorvel_BannerNetworkPriority", "2,1"}});
    // The priority "2,1" puts Audience Network first, and a new controller starts its turns from
    // there.
    auto fan = loadController();
    fan->refreshBanner();
    AdClients::clearCalls();
    fan->viewWillTransitionToSize({667, 375});
    drain();
    EXPECT_EQ(bannerLoadNetworks(), (std::vector<std::string>{}));
}
