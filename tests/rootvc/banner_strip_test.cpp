// The standard banner strip: its height and ad sizes, the network rotation, the Audience
// Network reload timer, clicks and the ad view replacement.
#include "RootVcTestSupport.h"

TEST_F(RootVcTest, StripHeightAndAdSizesFollowDeviceOrientationAndRemoteHeight) {
    struct Case {
        const char* device;
        std::optional<std::string> tallHeight;
        std::optional<std::string> adaptive;
        CGFloat stripHeight;
        AdSize::Kind admobKind;
        CGSize admobSize;
        CGFloat fanHeight;
    };
    // The remote height counts only on the tall phone: "60" leaves the 375x667 strip at 50, while
    // on 375x812 it gives a custom 375x60 ad and raises the Audience Network height to 90. The
    // adaptive switch overrides it: 375 · 0.15 = 56.25 gives 56 points.
    const Case cases[] = {
        {"375x667@2", "60", std::nullopt, 50, AdSize::Kind::SmartPortrait, {375, 50}, 50},
        {"375x667@2 landscape", std::nullopt, std::nullopt, 32, AdSize::Kind::SmartLandscape, {667, 32}, 50},
        {"375x667@2 landscape", std::nullopt, "1", 60, AdSize::Kind::AnchoredAdaptive, {667, 90}, 50},
        {"pad", std::nullopt, std::nullopt, 90, AdSize::Kind::SmartPortrait, {768, 90}, 90},
        {"375x812@3", "50", std::nullopt, 50, AdSize::Kind::SmartPortrait, {375, 50}, 50},
        {"375x812@3", "60", std::nullopt, 60, AdSize::Kind::Custom, {375, 60}, 90},
        {"375x812@3", std::nullopt, std::nullopt, 50, AdSize::Kind::SmartPortrait, {375, 50}, 50},
        {"375x812@3", "60", "1", 56, AdSize::Kind::AnchoredAdaptive, {375, 56}, 90},
    };
    adsStarted = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.tallHeight.value_or("-") + " " + c.adaptive.value_or("-"));
        DeviceProfile::current() = *DeviceProfile::parse(c.device);
        std::map<std::string, std::string> remote;
        if (c.tallHeight) remote["Quorvel_iPhoneXBannerHeight"] = *c.tallHeight;
        if (c.adaptive) remote["Quorvel_IsEnableAdaptiveBanner"] = *c.adaptive;
        // Set on every pass, even when the map is empty, so that a row without remote values does
        // not inherit those of the row before.
        setRemote(remote);
        auto vc = loadController();
        vc->refreshBanner();
        ZPBannerView& strip = *vc->bannerView;
        // The adaptive height in landscape comes from the view's width (667 · 0.15 ≈ 100 → 90)...
        const CGFloat expectedStrip = c.admobKind == AdSize::Kind::AnchoredAdaptive ? c.admobSize.height : c.stripHeight;
        // In the adaptive rows stripHeight is not compared here; the strip has to be as high as
        // its ad. The landscape row therefore expects 90 and not the 60 in its table entry.
        EXPECT_EQ(strip.currentBannerHeight(), expectedStrip);
        // The ad view exists as soon as refreshBanner returns, before any answer has been drained,
        // so its size can be read at once.
        ASSERT_TRUE(strip.admobView);
        EXPECT_EQ(strip.admobView->adSize().kind, c.admobKind);
        EXPECT_EQ(strip.admobView->adSize().size, c.admobSize);
        EXPECT_EQ(ZPBannerView::facebookBannerHeight(), c.fanHeight);
        // ...and goes with the next refresh, which clears it first.
        strip._currentBannerHeight.reset();
        if (c.admobKind != AdSize::Kind::AnchoredAdaptive) { EXPECT_EQ(strip.currentBannerHeight(), c.stripHeight); }
    }
}

TEST_F(RootVcTest, RotationOverBothNetworksGivesUpAfterThreeWraps) {
    setRemote({{"Quorvel_BannerNetworkPriority", "2,1"}});
    // Error code 1 is one of those that pass the turn to the next network while online; a code
    // such as 3 would stop the sequence at AdMob.
    bannerLoads(AdNetworkId::AdMob, false, 1);
    bannerLoads(AdNetworkId::AudienceNetwork, false);
    adsStarted = true;
    auto vc = loadController();
    vc->refreshBanner();
    // Six loads are expected, two networks times three rounds. Twenty drains leave plenty of room
    // for a seventh to show if the rotation did not stop.
    for (int i = 0; i < 20; ++i) drain();
    EXPECT_EQ(bannerLoadNetworks(), (std::vector<std::string>{"AudienceNetwork", "AdMob", "AudienceNetwork", "AdMob",
                                                              "AudienceNetwork", "AdMob"}));
    const auto names = Analytics::recordedNames();
    // Six loads fail but one event is recorded, so it stands for giving up and not for a single
    // failure.
    EXPECT_EQ(std::count(names.begin(), names.end(), "banner_load_failed"), 1);
    // The strip stays empty until the next refresh.
    EXPECT_FALSE(vc->bannerView->showsAd());
    EXPECT_EQ(vc->bannerView->drawingNode(), nullptr);
}

TEST_F(RootVcTest, AdMobErrorCodesDecideBetweenRotationAndStartingTheTurnsAgain) {
    struct Case {
        int code;
        bool online;
        bool rotates;
        bool turnReset;
    };
    // Codes 14 and -1 do neither: no other network is tried and the turn stays where it was. The
    // last row repeats code 1 without a connection, where it resets the turn instead of rotating,
    // so reachability outweighs the code.
    const Case cases[] = {
        {1, true, true, false}, {2, true, false, true}, {3, true, false, true}, {6, true, false, true},
        {13, true, true, false}, {14, true, false, false}, {-1, true, false, false}, {1, false, false, true},
    };
    adsStarted = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.online ? " online" : " offline"));
        NetworkReachability::setReachable(c.online);
        bannerLoads(AdNetworkId::AdMob, false, c.code);
        auto vc = loadController();
        vc->refreshBanner();
        // The load is already under way but its failure is not delivered until drain(). Moving the
        // turn to 1 in between makes a reset to 0 distinguishable from a turn left alone.
        vc->bannerView->rotation.networkTurn = 1;
        AdClients::clearCalls();
        drain();
        EXPECT_EQ(!bannerLoadNetworks().empty(), c.rotates);
        // After a rotation the turn has moved for another reason, so its value is compared only
        // when no further load was made.
        if (!c.rotates) { EXPECT_EQ(vc->bannerView->rotation.networkTurn, c.turnReset ? 0 : 1); }
    }
}

TEST_F(RootVcTest, AudienceNetworkBannerReloadsOnItsTimerUntilTheStripMovesOn) {
    // Audience Network is the only entry, so every load in this test belongs to it and there is no
    // second network to move on to.
    setRemote({{"Quorvel_BannerNetworkPriority", "2"}, {"Quorvel_FbBannerRefreshTime", "45"}});
    bannerLoads(AdNetworkId::AudienceNetwork, true);
    adsStarted = true;
    auto vc = loadController();
    vc->refreshBanner();
    drain();
    ZPBannerView& strip = *vc->bannerView;
    ASSERT_TRUE(strip.fbAdView);
    EXPECT_TRUE(strip.showsAd());
    EXPECT_EQ(strip.fbAdView->frame().size, (CGSize{375, 50}));
    EXPECT_EQ(strip.fbAdView->frame().origin.y, 0);  // bottom-aligned in a 50-point strip
    AdClients::clearCalls();
    advance(44.9);
    EXPECT_TRUE(bannerLoadNetworks().empty());
    advance(0.1);
    // The first reload comes at 45 seconds and the second at 90, which shows that the timer
    // repeats.
    advance(45);
    EXPECT_EQ(bannerLoadNetworks(), (std::vector<std::string>{"AudienceNetwork", "AudienceNetwork"}));
    strip.removeBanner();
    AdClients::clearCalls();
    // More than four periods of 45 seconds pass, so a timer that outlived removeBanner would have
    // logged loads. A fbRefreshTimer of 0 means that none is armed.
    advance(200);
    EXPECT_TRUE(bannerLoadNetworks().empty());
    EXPECT_EQ(strip.fbRefreshTimer, 0u);
}

TEST_F(RootVcTest, TappingALoadedBannerRecordsTheClickTime) {
    bannerLoads(AdNetworkId::AdMob, true);
    adsStarted = true;
    auto vc = loadController();
    vc->refreshBanner();
    ASSERT_TRUE(vc->bannerView->admobView);
    vc->bannerView->admobView->click();  // before the ad arrives a tap is nothing
    EXPECT_FALSE(ZPAppDelegate::lastBannerClickDate);
    drain();
    EXPECT_TRUE(Console::contains("Admob banner loaded: adapter name: nil"));
    EXPECT_NE(vc->bannerView->drawingNode(), nullptr);
    // The same tap after the ad has arrived does count: it stores the time in the static
    // lastBannerClickDate, which was still empty above.
    vc->bannerView->admobView->click();
    ASSERT_TRUE(ZPAppDelegate::lastBannerClickDate);
    EXPECT_TRUE(Console::contains("adViewWillLeaveApplication"));
}

TEST_F(RootVcTest, SettingTheCurrentAdViewAgainKeepsItInPlace) {
    ZPBannerView strip({0, 0, 375, 50});
    auto a = std::make_shared<UIView>();
    auto b = std::make_shared<UIView>();
    auto other = std::make_shared<UIView>();
    strip.setCurrentBannerView(a);
    // With a second subview behind it, removing and adding a again would move it to the end and
    // leave other in front. A strip holding a alone could not show the difference.
    strip.addSubview(other);  // a is no longer the last subview
    strip.setCurrentBannerView(a);
    EXPECT_EQ(strip.subviews().front(), a);  // not removed and added again
    strip.setCurrentBannerView(b);
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), &strip);
    // Null is a valid argument: it takes the present ad view out and leaves the strip without one.
    strip.setCurrentBannerView(nullptr);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_FALSE(strip.currentBannerView);
}
