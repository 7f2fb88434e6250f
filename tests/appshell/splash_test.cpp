// The splash gate of the application delegate: returning to the foreground asks for a splash
// interstitial, and becoming active withdraws or makes that wish from the last ad click before
// the offer, which posts the failure notification when nothing comes up.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AppShellTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AdClients.h"
#include "support/TestAdKeys.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"
#include "zpsdk/ZPAds/ZPInterstitial.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPAppDelegate.h"

namespace {

// Fixture for code that keeps its state in shared objects. The interstitial, rewarded and
// ad-client state and the last click date are reset both before and after each test, so neither an
// earlier suite nor a later one sees leftovers. `failures` counts the posts of the failure
// notification during one test.
class SplashTest : public AppShellTest {
protected:
    void SetUp() override {
        AppShellTest::SetUp();
        // The remote keys the tests set, such as Quorvel_SplashAdDelayTime, start with this name,
        // so the two must be changed together.
        HVAppConfig::buildRemoteConfigKeys("Quorvel");
        AdClients::resetAll();
        ZPInterstitial::resetShared();
        ZPRewarded::resetShared();
        ZPAppDelegate::lastBannerClickDate.reset();
        token_ = NotificationCenter::defaultCenter().addObserver(
            ZPInterstitial::kDidFailToPresentNotification, nullptr, [this](const Notification&) { ++failures; });
    }
    void TearDown() override {
        // The observer captures `this`, so it has to go before the fixture is destroyed; a later
        // post would otherwise call into a dead object.
        NotificationCenter::defaultCenter().removeObserver(token_);
        ZPAppDelegate::lastBannerClickDate.reset();
        ZPInterstitial::resetShared();
        ZPRewarded::resetShared();
        AdClients::resetAll();
        AppShellTest::TearDown();
    }
    // Builds a new dictionary on each call, so a test passes every key it needs at once. All
    // values go in as text, numbers included.
    void setRemote(const std::map<std::string, std::string>& values) {
        Dictionary d;
        for (const auto& [key, value] : values) d.set(key, Value(value));
        config_.setDefaults(d);
    }

    ZPAppDelegate app;
    int failures = 0;

private:
    NotificationCenter::Token token_ = 0;
};

TEST_F(SplashTest, ReturningToTheForegroundAsksForTheSplash) {
    EXPECT_FALSE(ZPInterstitial::shared().shouldShowSplash);
    app.handleWillEnterForeground();
    EXPECT_TRUE(ZPInterstitial::shared().shouldShowSplash);
    EXPECT_EQ(consoleLinesContaining("=== zpApplicationWillEnterForeground"), 1);
}

// A click c seconds before becoming active, against the remote delay.
struct ClickCase {
    const char* name;
    // Seconds between the click and kStart; empty means that no click was recorded.
    std::optional<double> clickAgo;
    std::optional<std::string> delay;
    bool wishBefore;
    // The wish as the click check leaves it, before the offer uses it up.
    bool wishAfterGate;
    // The complete list of expected events, in order.
    std::vector<std::string> events;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class SplashClickTest : public SplashTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(SplashClickTest, TheLastClickDecidesTheWishBeforeTheOffer) {
    const ClickCase& c = GetParam();
    // Percentage 0: the offer never shows, so the wish after the gate is visible in the console.
    std::map<std::string, std::string> remote{{"Quorvel_InterstitialSplashAdPercent", "0"}};
    if (c.delay) remote["Quorvel_SplashAdDelayTime"] = *c.delay;
    setRemote(remote);
    if (c.clickAgo) ZPAppDelegate::lastBannerClickDate = kStart - *c.clickAgo;
    ZPInterstitial::shared().shouldShowSplash = c.wishBefore;

    app.checkSplashInterstitial();
    EXPECT_EQ(Analytics::recordedNames(), c.events);
    // The flag itself is already cleared by the time it can be read, so the console line tells
    // which way the gate went: "shouldDo == false" means the wish survived and only the percentage
    // stopped it, the other line means there was no wish left.
    EXPECT_EQ(consoleLinesContaining(c.wishAfterGate ? "=== shouldShowSplash shouldDo == false"
                                                     : "=== shouldShowSplash == false"),
              1);
    EXPECT_FALSE(ZPInterstitial::shared().shouldShowSplash);  // consumed or withdrawn
    EXPECT_EQ(failures, 1);
}

// Two limits are at work. With a delay of 10, a click 3.04 seconds ago withdraws the wish and one
// 12 seconds ago makes it. Apart from that, a click less than five seconds old is also logged as
// wrong: 3.04 and 1 are, exactly 5.0 is not. The delay "soon" counts as 0, so a click one second
// ago is late enough to make the wish.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SplashClickTest,
    testing::Values(
        ClickCase{"noClickNoWish", {}, "10", false, false, {}},
        ClickCase{"noClickKeepsTheWish", {}, "10", true, true, {}},
        ClickCase{"tooSoonWithdraws", 3.04, "10", true, false,
                  {"ads_interstitial_splash_skipped", "user_click_banner", "user_click_banner_wrong"}},
        ClickCase{"laterMakesTheWishAfterAColdStart", 12, "10", false, true, {"user_click_banner"}},
        ClickCase{"exactlyFiveSecondsIsNotWrong", 5.0, "0", false, true, {"user_click_banner"}},
        ClickCase{"noNumberComparesWithZero", 1, "soon", false, true, {"user_click_banner", "user_click_banner_wrong"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, BecomingActiveOffersTheSplashFirstAndForgetsTheClick) {
    setRemote({{"Quorvel_InterstitialSplashAdPercent", "0"}, {"Quorvel_SplashAdDelayTime", "10"}});
    // Three seconds is under both the delay of 10 and the five-second limit, so the click check
    // logs three events.
    ZPAppDelegate::lastBannerClickDate = kStart - 3;
    app.handleDidBecomeActive();
    const auto names = Analytics::recordedNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "ads_interstitial_splash_skipped");
    // Index 3 puts app_resume right after those three events, which proves that the splash check
    // runs before the rest of the activation.
    EXPECT_EQ(std::find(names.begin(), names.end(), "app_resume") - names.begin(), 3);
    EXPECT_FALSE(ZPAppDelegate::lastBannerClickDate);
    EXPECT_EQ(failures, 1);
}

TEST_F(SplashTest, AShownSplashLogsItsEventAndPostsNoFailure) {
    TestKeys keys;
    adKeysDelegate = &keys;
    adsStarted = true;
    setRemote({{"Quorvel_InterstitialSplashAdPercent", "100"}});
    AdClientSettings::setLoadOverride(AdNetworkId::AdMob, AdFormat::Interstitial, AdClientSettings::LoadOutcome::fill());
    ZPInterstitial::shared().loadInterstitial();
    // Lets the overridden load finish first; the offer below needs an interstitial that is already
    // loaded.
    drain();
    app.handleWillEnterForeground();
    app.checkSplashInterstitial();
    adsStarted = false;
    // `keys` lives on this test's stack, so the global pointer must be cleared before the test
    // returns.
    adKeysDelegate = nullptr;
    // No click was recorded, so the splash event stands alone.
    EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"ads_interstitial_splash"});
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(ZPInterstitial::shared().didDidmissInterstitialBlock);
}

}  // namespace
