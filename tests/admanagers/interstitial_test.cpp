// The interstitial manager: the load over the three networks with its fallback and give-up, the
// percentage and interval gates of the moments, the continuation that runs exactly once, the
// notifications around a show and the click count.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AdManagersTestSupport.h"

namespace {

// The manager is a process-wide singleton that the base fixture resets in SetUp and TearDown, so
// manager() is fetched anew at each use; a reference kept across resetShared() is not something
// these tests rely on.
class InterstitialTest : public AdManagersTest {
protected:
    ZPInterstitial& manager() { return ZPInterstitial::shared(); }

    // An AdMob interstitial loaded and ready on the current network.
    void readyAdMob() {
        fills(AdNetworkId::AdMob, AdFormat::Interstitial);
        manager().loadInterstitial();
        drain();
        // An ASSERT leaves just this helper, not the test that called it, so after a failed load
        // the caller still runs on.
        ASSERT_TRUE(manager().admobInterstitial && manager().admobInterstitial->isReady());
    }
    int clicks() const { return int(HVClickAdAnalytics::shared().clickCount(HVClickAdAnalytics::HVAdType::interstitial)); }
};

TEST_F(InterstitialTest, EveryNetworkFailingLoadsThreePassesThenGivesUp) {
    setRemote({{"Quorvel_InterstitialNetworkPriority", "1,2,3"}});
    allFail(AdFormat::Interstitial);
    manager().loadInterstitial();
    // One drain delivers one load's failure and starts the next load, so nine loads need many
    // turns. The 30 turns also leave room for a tenth load to appear if the give-up did not hold.
    drainAll();
    const std::string admob = "AdMob.Interstitial.load " + keys.admobInterstitialId();
    const std::string fan = "AudienceNetwork.Interstitial.load " + keys.facebookInterstitialId();
    const std::string iron = "IronSource.Interstitial.load interstitial";
    EXPECT_EQ(loads(), (Names{admob, fan, iron, admob, fan, iron, admob, fan, iron}));
    // The event is recorded once for the whole give-up, not once per failed load.
    EXPECT_EQ(Analytics::recordedNames(), Names{"interstitial_load_failed"});
    // The turn counts wraps of the priority list, not loads: three networks times three wraps
    // gives the nine loads above.
    EXPECT_EQ(manager().rotation.networkTurn, 3);
    // The Audience Network and IronSource failures post the failure notification, AdMob's do not.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), ZPInterstitial::kDidFailToPresentNotification), 6);

    // A success resets the turn count, so the next failure rotates and loads again.
    fills(AdNetworkId::AdMob, AdFormat::Interstitial);
    manager().loadInterstitial();
    drain();
    // The other two networks still fail, so a zero after a single drain means the rotation had
    // wrapped back to AdMob and its fill cleared the count.
    EXPECT_EQ(manager().rotation.networkTurn, 0);
}

TEST_F(InterstitialTest, TheFirstNetworkComesFromThePriorityList) {
    setRemote({{"Quorvel_InterstitialNetworkPriority", "3,1"}});
    allFail(AdFormat::Interstitial);
    // The list is set before the manager is first asked for its network; entry 3 stands for
    // IronSource and entry 1 for AdMob.
    EXPECT_EQ(manager().currentAdNetwork(), ZPAdNetwork::ironSource);
    manager().loadInterstitial();
    drain();
    EXPECT_EQ(manager().currentAdNetwork(), ZPAdNetwork::admob);
    // Moving from the first entry to the second is no wrap, so the turn stays 0. The next failure
    // runs off the end of the two-entry list, returns to IronSource and makes it 1.
    EXPECT_EQ(manager().rotation.networkTurn, 0);
    drain();
    EXPECT_EQ(manager().currentAdNetwork(), ZPAdNetwork::ironSource);
    EXPECT_EQ(manager().rotation.networkTurn, 1);
}

// AdMob's "no retry" codes and any failure while offline keep the network and reload nothing.
TEST_F(InterstitialTest, LoadFailuresRotateOnlyWhenOnlineAndNotForTheNoRetryCodes) {
    setRemote({{"Quorvel_InterstitialNetworkPriority", "1,2,3"}});
    struct Case {
        int code;
        bool online;
        ZPAdNetwork after;
        size_t loadsAfter;
    };
    // Codes 3, 2 and 6 stay on AdMob with the one load. Codes 1, 20 and -1 move to the Audience
    // Network and load there, making two. Code 1 again, but offline, stays with one.
    for (const Case& c : {Case{3, true, ZPAdNetwork::admob, 1}, Case{2, true, ZPAdNetwork::admob, 1},
                          Case{6, true, ZPAdNetwork::admob, 1}, Case{1, true, ZPAdNetwork::fan, 2},
                          Case{20, true, ZPAdNetwork::fan, 2}, Case{-1, true, ZPAdNetwork::fan, 2},
                          Case{1, false, ZPAdNetwork::admob, 1}}) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.online ? " online" : " offline"));
        // Each row starts from a fresh manager and an empty call log, or the rotation and loads of
        // the row before would be counted in this one.
        ZPInterstitial::resetShared();
        AdClients::clearCalls();
        NetworkReachability::setReachable(c.online);
        fails(AdNetworkId::AdMob, AdFormat::Interstitial, c.code);
        // The turn starts at 2 so that the 0 expected for a kept network shows a real reset, not a
        // count that was never touched.
        manager().rotation.networkTurn = 2;
        manager().loadInterstitial();
        drain();
        EXPECT_EQ(manager().currentAdNetwork(), c.after);
        EXPECT_EQ(loads().size(), c.loadsAfter);
        if (c.after == ZPAdNetwork::admob) { EXPECT_EQ(manager().rotation.networkTurn, 0); }
    }
}

TEST_F(InterstitialTest, NoLoadBeforeTheAdsStartOrWhileAContinuationWaits) {
    adsStarted = false;
    manager().loadInterstitial();
    EXPECT_TRUE(loads().empty());
    adsStarted = true;
    // Even an empty lambda counts as a waiting continuation, because what matters is whether the
    // function is set, not what it does.
    manager().didDidmissInterstitialBlock = [] {};
    manager().loadInterstitial();
    EXPECT_TRUE(loads().empty());
    // Without this the IronSource check below would pass for the wrong reason, as the stored
    // continuation alone blocks a load.
    manager().didDidmissInterstitialBlock = nullptr;

    // IronSource with an interstitial already held loads nothing and writes nothing.
    fills(AdNetworkId::IronSource, AdFormat::Interstitial);
    // The ad is loaded through the client, past the manager, and the call log is cleared
    // afterwards so that this load is not mistaken for one of the manager's.
    IronSourceClient::shared().loadInterstitial();
    drain();
    AdClients::clearCalls();
    manager().rotation.currentAdNetwork = ZPAdNetwork::ironSource;
    manager().loadInterstitial();
    EXPECT_TRUE(loads().empty());
    EXPECT_TRUE(CrashLog::recorded().empty());
}

// One row per gate call: the moment, its remote percentage, the draw, the interval and when the
// last interstitial was, and whether an ad is ready.
struct GateCase {
    const char* name;
    HVAppConfig::Key key;
    const char* event;
    // When unset, the key is left out of the remote values altogether, which differs from a value
    // that is no number, though both end up as 30.
    std::optional<std::string> percent;
    std::uint32_t draw;
    std::optional<std::string> limit;
    // Seconds before kNow; when unset, the manager has no last show and the interval gate has
    // nothing to measure from.
    std::optional<double> lastShowAgo;
    bool shown;
    // Names recorded by the gate call itself: the moment's event when shown, Ads_Tracker when the
    // interval refuses, nothing when the percentage refuses.
    std::vector<std::string> events;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// the struct's raw bytes.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class InterstitialGateTest : public InterstitialTest, public testing::WithParamInterface<GateCase> {};

TEST_P(InterstitialGateTest, TheMomentShowsOnlyThroughBothGates) {
    const GateCase& c = GetParam();
    std::map<std::string, std::string> remote;
    if (c.percent) remote[HVAppConfig::keyName(c.key)] = *c.percent;
    if (c.limit) remote["Quorvel_LimitTimeToNextInters"] = *c.limit;
    setRemote(remote);
    readyAdMob();
    // Drops whatever the load recorded, so that the comparison below sees the gate's events alone.
    Analytics::clearRecorded();
    draws->draw = c.draw;
    if (c.lastShowAgo) manager().showInterstitialLastTime = kNow - *c.lastShowAgo;

    int runs = 0;
    const bool shown = manager().showAtMoment(c.key, c.event, [&runs] { ++runs; });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(runs, c.shown ? 0 : 1);  // not shown: at once
    EXPECT_EQ(Analytics::recordedNames(), c.events);
    if (!shown) return;
    drain();  // the presentation, then the ad's will-present
    drain();
    EXPECT_TRUE(manager().isPresenting);
    // The continuation runs inside close(), so no drain is needed before it is counted.
    manager().admobInterstitial->close(false);
    EXPECT_EQ(runs, 1);
}

const char* kHome = "ads_interstitial_home";
const char* kEnd = "ads_interstitial_endgame";
const char* kReplay = "ads_interstitial_replay";
using K = HVAppConfig::Key;

// The percentage gate passes when the draw is below the percentage: at the default of 30 a draw of
// 29 shows and 30 does not, and at 0 or -5 even a draw of 0 is refused. The interval gate passes
// once the elapsed time reaches the limit: 59.9 of 60 is refused, 60.0 is shown. The last row
// would fail both gates, yet records no Ads_Tracker, which proves the percentage is checked first.
INSTANTIATE_TEST_SUITE_P(
    Gates, InterstitialGateTest,
    testing::Values(
        GateCase{"percentZero", K::InterstitialHomePercent, kHome, "0", 0, {}, {}, false, {}},
        GateCase{"noNumberIs30Shown", K::InterstitialHomePercent, kHome, "x", 29, {}, {}, true, {kHome}},
        GateCase{"noNumberIs30NotShown", K::InterstitialReplayPercent, kReplay, {}, 30, {}, {}, false, {}},
        GateCase{"hundredAlways", K::InterstitialEndPercent, kEnd, "100", 99, {}, {}, true, {kEnd}},
        GateCase{"aboveHundred", K::InterstitialEndPercent, kEnd, "250", 99, {}, {}, true, {kEnd}},
        GateCase{"negativeNever", K::InterstitialEndPercent, kEnd, "-5", 0, {}, {}, false, {}},
        GateCase{"tooSoonAfterTheLast", K::InterstitialHomePercent, kHome, "100", 0, "60", 59.9, false, {"Ads_Tracker"}},
        GateCase{"exactlyTheLimit", K::InterstitialHomePercent, kHome, "100", 0, "60", 60.0, true, {kHome}},
        GateCase{"limitZeroNeverRefuses", K::InterstitialHomePercent, kHome, "100", 0, "0", 0.5, true, {kHome}},
        GateCase{"drawAboveThePercentSkipsTheInterval", K::InterstitialReplayPercent, kReplay, "50", 50, "60", 1.0,
                 false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterstitialTest, IntervalRefusalAndMissingAdNameTheirReasonAndAMissingAdStartsALoad) {
    // With 100 percent both calls below get past the draw, so the first is refused by the interval
    // and the second by the missing ad.
    setRemote({{"Quorvel_InterstitialReplayPercent", "100"}, {"Quorvel_LimitTimeToNextInters", "60"}});
    manager().showInterstitialLastTime = kNow - 10;
    // A null continuation is accepted even on the refusing path, where it would otherwise run at
    // once.
    manager().showAtMoment(K::InterstitialReplayPercent, kReplay, nullptr);
    ASSERT_EQ(Analytics::recorded().size(), 1u);
    EXPECT_EQ(Analytics::recorded()[0].params.at("detail"), Value("limitTimeToNextInter"));

    Analytics::clearRecorded();
    // Clearing the last show opens the interval gate, so the refusal that follows can come just
    // from the Audience Network having no ad loaded.
    manager().showInterstitialLastTime.reset();
    manager().rotation.currentAdNetwork = ZPAdNetwork::fan;
    int runs = 0;
    EXPECT_FALSE(manager().showAtMoment(K::InterstitialReplayPercent, kReplay, [&runs] { ++runs; }));
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(Analytics::recorded().size(), 1u);
    EXPECT_EQ(Analytics::recorded()[0].params.at("detail"), Value("CannotShowInters_Fan"));
    EXPECT_EQ(loads(), Names{"AudienceNetwork.Interstitial.load " + keys.facebookInterstitialId()});
}

// Dismissed, failed to come up on either network, or replaced by a later gate: each continuation
// runs at most once, and the flow always ends with one of them.
TEST_F(InterstitialTest, TheContinuationRunsOnceWhateverEndsTheShow) {
    setRemote({{"Quorvel_InterstitialHomePercent", "100"}});
    struct Case {
        const char* name;
        std::function<void(ZPInterstitial&)> end;
        Names notifications;
    };
    // The continuation runs between the will-dismiss and did-dismiss notifications, so observers
    // of the latter see a flow that has already moved on.
    const Names dismissed{ZPInterstitial::kWillPresentNotification, ZPInterstitial::kWillDismissNotification,
                          "continuation", ZPInterstitial::kDidDismissNotification};
    for (const Case& c : {
             Case{"dismissed", [](ZPInterstitial& m) { m.admobInterstitial->close(false); }, dismissed},
             Case{"admobFailsToPresent",
                  [](ZPInterstitial& m) { m.admobDidFailToPresentScreen({0, "gone"}); },
                  {ZPInterstitial::kWillPresentNotification, ZPInterstitial::kDidFailToPresentNotification,
                   "continuation"}},
             Case{"ironSourceFailsToShow",
                  [](ZPInterstitial& m) { m.ironSourceDidFailToShow({0, "gone"}); },
                  {ZPInterstitial::kWillPresentNotification, ZPInterstitial::kDidFailToPresentNotification,
                   "continuation"}},
         }) {
        SCOPED_TRACE(c.name);
        ZPInterstitial::resetShared();
        AdClients::clearCalls();
        posted.clear();
        readyAdMob();
        int runs = 0;
        ASSERT_TRUE(manager().showAtMoment(K::InterstitialHomePercent, kHome, [&] {
            ++runs;
            // Writing into the same list as the notifications makes the order between them and the
            // continuation checkable.
            posted.push_back("continuation");
        }));
        drain();
        drain();
        c.end(manager());
        EXPECT_EQ(posted, c.notifications);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(manager().didDidmissInterstitialBlock);
        EXPECT_FALSE(manager().isPresenting);
        // Nothing stored any more: the next load starts.
        EXPECT_EQ(loads().back(), "AdMob.Interstitial.load " + keys.admobInterstitialId());
        // One load came from readyAdMob and one from the end of the show. The second can start
        // because the stored continuation is already cleared; while it is set, loadInterstitial
        // refuses.
        EXPECT_EQ(loads().size(), 2u);
        // A repeated end finds no stored continuation, so the count stays at 1.
        c.end(manager());
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(InterstitialTest, ALaterGateReplacesTheStoredContinuationAndTheIntervalCountsFromTheDismissal) {
    setRemote({{"Quorvel_InterstitialEndPercent", "100"}, {"Quorvel_LimitTimeToNextInters", "30"}});
    readyAdMob();
    int first = 0, second = 0;
    ASSERT_TRUE(manager().showAtMoment(K::InterstitialEndPercent, kEnd, [&] { ++first; }));
    // The time is stamped as soon as the gate accepts the show, before anything is presented.
    EXPECT_EQ(manager().showInterstitialLastTime, kNow);
    manager().showInterstitialLastTime.reset();  // as if the interval had passed
    // The first presentation is still queued here, as nothing has been drained, so the second call
    // takes over the slot and the first closure is dropped without running.
    ASSERT_TRUE(manager().showAtMoment(K::InterstitialEndPercent, kEnd, [&] { ++second; }));
    drain();
    drain();
    Date::setNow(kNow + 100);
    manager().admobInterstitial->close(false);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(manager().showInterstitialLastTime, kNow + 100);
    Date::setNow(kNow + 129);
    // Counted from the dismissal, 129 - 100 = 29 seconds is under the limit of 30. Counted from
    // the gate it would be 129, and the show would be allowed.
    EXPECT_FALSE(manager().canShowInterstitial());
}

TEST_F(InterstitialTest, ClicksOnEveryNetworkCountAndMarkTheClickTime) {
    // Moving the clock off kNow shows that the click time is read at the click.
    Date::setNow(kNow + 5);
    manager().admobWillLeaveApplication();
    manager().fanDidClick();
    manager().ironSourceDidClick();
    EXPECT_EQ(clicks(), 3);
    EXPECT_EQ(ZPAppDelegate::lastBannerClickDate, kNow + 5);

    // A click on the stand-in ad on show goes the same way.
    readyAdMob();
    ASSERT_TRUE(manager().showInterstitial(nullptr));
    drain();
    manager().admobInterstitial->click();
    EXPECT_EQ(clicks(), 4);
}

TEST_F(InterstitialTest, SplashOfferConsumesTheWishAndFollowsItsGates) {
    setRemote({{"Quorvel_InterstitialSplashAdPercent", "100"}});
    EXPECT_FALSE(manager().showSplashIfNeeded());  // no wish
    EXPECT_EQ(consoleLinesContaining("=== shouldShowSplash == false"), 1);

    manager().shouldShowSplash = true;
    // A rewarded video on screen is checked before the wish is used up, so the splash can still be
    // offered once the video has gone.
    ZPRewarded::shared().rewardVideoIsPresenting = true;
    EXPECT_FALSE(manager().showSplashIfNeeded());
    EXPECT_TRUE(manager().shouldShowSplash);  // not consumed
    ZPRewarded::shared().rewardVideoIsPresenting = false;

    // No ad ready: declined, and a load starts.
    EXPECT_FALSE(manager().showSplashIfNeeded());
    // The wish is spent even though nothing was shown, which is why it has to be set again below.
    EXPECT_FALSE(manager().shouldShowSplash);
    EXPECT_EQ(consoleLinesContaining("=== shouldShowSplash isReady == false"), 1);
    EXPECT_EQ(loads().size(), 1u);

    readyAdMob();
    manager().shouldShowSplash = true;
    EXPECT_TRUE(manager().showSplashIfNeeded());
    // The splash stores a continuation although its caller passes none, so new loads are held back
    // until the show ends.
    EXPECT_TRUE(manager().didDidmissInterstitialBlock);
}

}  // namespace
