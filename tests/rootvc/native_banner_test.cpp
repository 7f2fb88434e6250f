// The native banner and the panel under it: layout files, parking and the safe area, the ugly-ad
// check, loads and failures, the body text and the star images.
#include "RootVcTestSupport.h"

#include "platform/foundation/Date.h"
#include "zpsdk/Display.h"

namespace {

// Tells two cases apart: std::nullopt is an ad without any icon, while an Icon holding
// std::nullopt is an icon without an image.
NativeAdContent withIcon(std::optional<NativeAdContent::Icon> icon) {
    auto c = NativeAdContent::sample();
    c.icon = std::move(icon);
    return c;
}

}  // namespace

TEST_F(RootVcTest, LayoutFileFollowsTheIdiom) {
    EXPECT_EQ(ZPNativeBannerView::layoutFileName("ZPNativeBanner.sks"), "ZPNativeBanner_Phone.sks");
    // The idiom goes in front of the .sks extension, so a name without that extension comes back
    // unchanged on either device.
    EXPECT_EQ(ZPNativeBannerView::layoutFileName("ZPNativeBanner"), "ZPNativeBanner");
    DeviceProfile::current() = *DeviceProfile::parse("pad");
    EXPECT_EQ(ZPNativeBannerView::layoutFileName("ZPNativeBanner.sks"), "ZPNativeBanner_Pad.sks");
    auto pad = ZPNativeBannerView::create("ZPNativeBanner.sks", "unit", "placement");
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->file->name(), "ZPNativeBanner_Pad");
    // create returns null for a layout that cannot be found, so its result has to be checked
    // before use.
    EXPECT_FALSE(ZPNativeBannerView::create("NoSuchLayout.sks", "unit", "placement"));
}

TEST_F(RootVcTest, NativeBannerIsParkedAtTheBottomAndRisesAboveTheSafeArea) {
    DeviceProfile::current() = *DeviceProfile::parse("375x812@3");
    auto vc = loadController();
    ZPNativeBannerView& banner = *vc->nativeBannerView;
    const CGFloat h = banner.mainNode->size().height;
    // The design canvas is 1248 high with its origin in the middle, so the bottom edge lies at
    // -624 and the node's centre half its height above that. A node 200 high would sit at 100 -
    // 624 = -524.
    EXPECT_EQ(banner.mainPos.y, h / 2 - 1248.0 / 2);
    vc->layoutBannerViews();
    EXPECT_NEAR(banner.frame().maxY(), 812, 1e-9);  // bottom edge on the screen's bottom edge
    // The node is measured in design units and bannerHeight in screen points, hence the scale. The
    // tolerance absorbs the rounding of that conversion.
    EXPECT_NEAR(banner.bannerHeight, h * Display::designToScreenScale(), 1e-9);
    vc->safeAreaInsets.bottom = 34;
    vc->layoutBannerViews();
    EXPECT_NEAR(banner.frame().maxY(), 812 - 34, 1e-9);
    // The stored resting place has to move with the inset too; the move-in would otherwise aim at
    // the position from before the layout.
    EXPECT_EQ(banner.showCenterPos, banner.center());
}

TEST_F(RootVcTest, UglyCheckRefusesAdsWithoutAnIconImageUnlessSwitchedOff) {
    struct Case {
        std::optional<std::string> check;
        std::optional<NativeAdContent::Icon> icon;
        bool shown;
    };
    // The check is on when no remote value is given and only the "0" row lets an ad without an
    // icon through. An icon without an image is refused just like a missing one.
    const Case cases[] = {
        {std::nullopt, NativeAdContent::Icon{"NativeAdSampleIcon"}, true},
        {std::nullopt, std::nullopt, false},
        {"1", NativeAdContent::Icon{std::nullopt}, false},
        {"0", std::nullopt, true},
    };
    adsStarted = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check.value_or("none"));
        std::map<std::string, std::string> remote{{"Quorvel_IsEnableNativeAd", "1"}};
        if (c.check) remote["Quorvel_CheckNativeUgly"] = *c.check;
        setRemote(remote);
        NativeAdSettings::setLoadOverride(NativeAdSettings::Outcome::fills(withIcon(c.icon)));
        // The refusal is recognised by its console line, so a line left by an earlier row would
        // make an accepted ad look refused.
        Console::clear();
        auto vc = loadController();
        vc->refreshBanner();
        // Has to be read before drain(), as the darkening ends with the load: the last check
        // expects alpha 0 whether the ad was shown or refused.
        EXPECT_EQ(vc->nativeBannerView->backgroundColor.alpha, 0.6f);  // an empty panel darkens while loading
        drain();
        ZPNativeBannerView& banner = *vc->nativeBannerView;
        EXPECT_EQ(!banner.isHidden(), c.shown);
        EXPECT_EQ(banner.adsHasLoaded, c.shown);
        EXPECT_EQ(!vc->bannerView->isHidden(), !c.shown);  // refused: the strip instead
        EXPECT_EQ(Console::contains("Native ad admob ugly."), !c.shown);
        EXPECT_EQ(banner.backgroundColor.alpha, 0.0f);
    }
}

TEST_F(RootVcTest, ALoadedNativeAdFillsItsAssetsAndATapCountsAClick) {
    adsStarted = true;
    setRemote({{"Quorvel_IsEnableNativeAd", "1"}});
    auto content = withIcon(NativeAdContent::Icon{"NativeAdSampleIcon"});
    // Well over the limit, so that the cut is visible: 37 characters and three dots make up the
    // 40.
    content.body = std::string(200, 'b');
    content.callToAction = "INSTALL";
    content.starRating = 3.49;
    NativeAdSettings::setLoadOverride(NativeAdSettings::Outcome::fills(content));
    auto vc = loadController();
    vc->refreshBanner();
    drain();
    ZPNativeBannerView& banner = *vc->nativeBannerView;
    ASSERT_TRUE(banner.googleAdView);
    NativeAdView& ad = *banner.googleAdView;
    // The ad view refers to its asset views weakly, so each one is locked before it is read.
    EXPECT_EQ(std::dynamic_pointer_cast<UILabel>(ad.headlineView.lock())->text(), content.headline);
    // The layout limits the body to 40 characters.
    EXPECT_EQ(std::dynamic_pointer_cast<UILabel>(ad.bodyView.lock())->text(), std::string(37, 'b') + "...");
    auto button = std::dynamic_pointer_cast<ZPNativeAdButton>(ad.callToActionView.lock());
    ASSERT_TRUE(button);
    // For "INSTALL" the wording is part of the background image, so the title stays empty. The
    // button takes no touches of its own; the click is reported through the native ad, as below.
    EXPECT_EQ(button->title, "");
    EXPECT_EQ(button->backgroundImageName, "KRTNAPause_btnInstall");
    EXPECT_FALSE(button->isUserInteractionEnabled());
    EXPECT_FALSE(ad.isHidden());
    // No star view in this layout; the icon is there and shows its image.
    auto icon = std::dynamic_pointer_cast<UIImageView>(ad.iconView.lock());
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->image());

    ad.nativeAd->click();
    EXPECT_TRUE(Console::contains("nativeAdWillLeaveApplication"));
}

TEST_F(RootVcTest, NativeFailureMovesOutReportsFalseAndLogsOnlyRealFailures) {
    // Without this refreshAd would return before loading and no failure could be reported.
    adsStarted = true;
    // Every code hides the panel and reports false; the codes differ only in whether an event is
    // recorded.
    for (const auto& [code, logged] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {14, false}}) {
        SCOPED_TRACE(code);
        Analytics::clearRecorded();
        NativeAdSettings::setLoadOverride(NativeAdSettings::Outcome::fail(code));
        auto panel = ZPNativeView::create("ZPNativeBanner_Phone.sks", "unit", "");
        ASSERT_TRUE(panel);
        std::vector<bool> reports;
        panel->didLoadedAd = [&](bool shown) { reports.push_back(shown); };
        panel->refreshAd();
        drain();
        // No scene view steps this panel, so the test advances it by hand. Thirty frames are half
        // a second, enough for the panel to be hidden.
        for (int i = 0; i < 30; ++i) panel->advanceFrame(0, 1.0 / 60);  // the move-out animation
        EXPECT_EQ(reports, std::vector<bool>{false});
        EXPECT_TRUE(panel->isHidden());
        EXPECT_FALSE(panel->adsHasLoaded);
        const auto names = Analytics::recordedNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "native_load_failed"), logged ? 1 : 0);
    }
}

TEST_F(RootVcTest, RefreshAdReloadsOnlyAfterItsRefreshTime) {
    NativeAdSettings::setLoadOverride(NativeAdSettings::Outcome::fills(NativeAdContent::sample()));
    auto panel = ZPNativeView::create("ZPNativeBanner_Phone.sks", "unit", "");
    ASSERT_TRUE(panel);
    std::vector<bool> reports;
    panel->didLoadedAd = [&](bool shown) { reports.push_back(shown); };
    panel->refreshAd();  // before the ads start: nothing
    EXPECT_FALSE(panel->isPresenting);
    EXPECT_EQ(NativeAdSettings::loadCount(), 0);

    adsStarted = true;
    // A fixed clock makes the waiting time exact, with all later times counted from 1000.
    Date::setNow(1000);
    panel->refreshAd();
    drain();
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(NativeAdSettings::loadCount(), 1);
    panel->refreshAd();  // lastRefreshTime is still 0: reloads at once, and reports true before it arrives
    EXPECT_EQ(NativeAdSettings::loadCount(), 2);
    EXPECT_EQ(reports.back(), true);
    drain();
    Date::setNow(1000 + 60);
    // The second refresh was made at 1000. After 60 seconds the ad is still fresh and the load
    // count stays at 2; after 121 it is due again and goes to 3.
    panel->refreshAd();
    EXPECT_EQ(NativeAdSettings::loadCount(), 2);
    Date::setNow(1000 + 121);
    panel->refreshAd();
    EXPECT_EQ(NativeAdSettings::loadCount(), 3);
    // Gives the clock back; the fixed time is static and would otherwise reach later tests.
    Date::setNow(std::nullopt);
}

TEST(NativeTexts, BodyIsCutToTheLimitAndStarsPickTheirImage) {
    // The dots count towards the limit: 137 + 3 = 140. Text of exactly 140 characters is left
    // whole, and a limit of 3 has room for the dots alone.
    EXPECT_EQ(ZPNativeView::cutBodyText(std::string(200, 'x'), 140), std::string(137, 'x') + "...");
    EXPECT_EQ(ZPNativeView::cutBodyText(std::string(140, 'x'), 140), std::string(140, 'x'));
    EXPECT_EQ(ZPNativeView::cutBodyText("abcdef", 3), "...");
    // Five characters of two bytes each against a limit of 4 leave one character and the dots.
    // Counting bytes could cut a character in half and give broken UTF-8.
    EXPECT_EQ(ZPNativeView::cutBodyText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4), "\xC3\xA9...");  // characters, not bytes

    ZPNativeView panel;
    // Ratings go down to the nearest half, so 4.7 gives the 4.5 image, and anything above 5 gets
    // the 5.0 one. Below 3.5 there is no image, the same as for an ad without a rating.
    const std::vector<std::pair<std::optional<double>, std::optional<std::string>>> stars{
        {std::nullopt, std::nullopt}, {5.2, "NAStar_5_0"}, {4.7, "NAStar_4_5"}, {4.0, "NAStar_4_0"},
        {3.5, "NAStar_3_5"},          {3.49, std::nullopt}};
    for (const auto& [rating, name] : stars) EXPECT_EQ(panel.starImageName(rating), name);
}
