// The rewarded-video manager: the closures of a show per network, the reward marks, the delegate's
// calls, the loads per network and their rotation, and what a video on screen refuses.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "AdManagersTestSupport.h"
#include "platform/services/DevSettings.h"

namespace {

class RecordingDelegate : public RewardVideoAdDelegate {
public:
    std::vector<std::string> calls;
    void rewardVideoLoadSuccess() override { calls.push_back("loadSuccess"); }
    void rewardVideoLoadFailed() override { calls.push_back("loadFailed"); }
    void rewardVideoDidOpen() override { calls.push_back("didOpen"); }
    void rewardVideoStartPlaying() override { calls.push_back("startPlaying"); }
    void rewardVideoStatusDidChanged(bool available) override {
        calls.push_back(available ? "available" : "unavailable");
    }
};

class RewardedManagerTest : public AdManagersTest {
protected:
    void SetUp() override {
        AdManagersTest::SetUp();
        manager().rewardVideoAdDelegate = delegate;
    }
    ZPRewarded& manager() { return ZPRewarded::shared(); }

    // A video of the network loaded and ready, the manager on that network.
    void ready(ZPAdNetwork network) {
        manager().rotation.currentAdNetwork = network;
        const AdNetworkId id = network == ZPAdNetwork::fan          ? AdNetworkId::AudienceNetwork
                               : network == ZPAdNetwork::ironSource ? AdNetworkId::IronSource
                                                                    : AdNetworkId::AdMob;
        fills(id, AdFormat::RewardedVideo);
        if (network == ZPAdNetwork::ironSource) IronSourceClient::shared().rewardedVideo().load();
        else manager().loadVideo();
        drain();
        ASSERT_TRUE(manager().isVideoReady());
    }
    // Shows a video; the log gets "success <reward or none>" or "fail" as the closures run.
    void show(std::vector<std::string>& log) {
        manager().showVideo(
            nullptr,
            ZPRewarded::SuccessClosure([&log](const std::optional<AdReward>& r) {
                log.push_back(r ? "success " + r->type : "success none");
            }),
            [&log] { log.push_back("fail"); });
    }
    int watchedCount() const { return int(HVClickAdAnalytics::shared().watchedRewardedCount()); }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

struct CloseCase {
    const char* name;
    ZPAdNetwork network;
    bool watched;
    const char* outcome;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class RewardedCloseTest : public RewardedManagerTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(RewardedCloseTest, OneClosureRunsAtTheCloseAndTheNotificationSaysWhich) {
    const CloseCase& c = GetParam();
    ready(c.network);
    std::vector<std::string> log;
    std::optional<bool> closedWith;
    auto token = NotificationCenter::defaultCenter().addObserver(
        ZPRewarded::kDidCloseNotification, nullptr,
        [&](const Notification& n) { closedWith = std::any_cast<bool>(n.object); });
    show(log);
    drain();  // the presentation
    drain();  // the network says it opened
    EXPECT_TRUE(manager().rewardVideoIsPresenting);
    EXPECT_TRUE(log.empty());
    manager().closeVideo(c.watched);
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(log, std::vector<std::string>{c.outcome});
    EXPECT_EQ(closedWith, c.watched);
    EXPECT_EQ(watchedCount(), c.watched ? 1 : 0);
    EXPECT_FALSE(manager().rewardVideoIsPresenting);
    manager().closeVideo(true);  // nothing on show: no second answer
    EXPECT_EQ(log.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, RewardedCloseTest,
    testing::Values(CloseCase{"admobWatched", ZPAdNetwork::admob, true, "success coins"},
                    CloseCase{"admobClosedEarly", ZPAdNetwork::admob, false, "fail"},
                    CloseCase{"fanWatched", ZPAdNetwork::fan, true, "success none"},
                    CloseCase{"fanClosedEarly", ZPAdNetwork::fan, false, "fail"},
                    CloseCase{"ironSourceWatched", ZPAdNetwork::ironSource, true, "success none"},
                    CloseCase{"ironSourceClosedEarly", ZPAdNetwork::ironSource, false, "fail"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedManagerTest, TheRewardMarkIsUsedUpByItsClose) {
    std::vector<std::string> log;
    ready(ZPAdNetwork::admob);
    show(log);
    drain();
    manager().closeVideo(true);
    ready(ZPAdNetwork::admob);
    show(log);
    drain();
    manager().closeVideo(false);
    EXPECT_EQ(log, (std::vector<std::string>{"success coins", "fail"}));
}

// A reward callback that comes after its video closed (or a close that never came) leaves a
// mark behind; the next video of that network starts without it and pays only for itself.
TEST_F(RewardedManagerTest, AMarkLeftByAnEarlierVideoDoesNotPayForTheNext) {
    struct Case {
        ZPAdNetwork network;
        void (*lateReward)(ZPRewarded&);
    };
    const Case cases[] = {
        {ZPAdNetwork::admob, [](ZPRewarded& m) { m.admobDidRewardUser({"coins", 1}); }},
        {ZPAdNetwork::fan, [](ZPRewarded& m) { m.fanVideoComplete(); }},
        {ZPAdNetwork::ironSource, [](ZPRewarded& m) { m.ironSourceDidReceiveReward(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network.rawValue());
        std::vector<std::string> log;
        ready(c.network);
        show(log);
        drain();
        manager().closeVideo(false);
        c.lateReward(manager());  // the first video's reward, too late
        ready(c.network);
        show(log);
        drain();
        manager().closeVideo(false);
        EXPECT_EQ(log, (std::vector<std::string>{"fail", "fail"}));
        drainAll();  // the reload after the close, before the next network's turn
    }
}

// A request while a video is on screen fails at once, and the video on screen still answers its
// own request.
TEST_F(RewardedManagerTest, AVideoOnScreenRefusesANewRequestAndKeepsItsOwnAnswer) {
    ready(ZPAdNetwork::admob);
    std::vector<std::string> first, second;
    show(first);
    drain();
    drain();
    show(second);
    EXPECT_EQ(second, std::vector<std::string>{"fail"});
    EXPECT_EQ(consoleLinesContaining("Can't show rewarded video"), 1);
    manager().closeVideo(true);
    EXPECT_EQ(first, std::vector<std::string>{"success coins"});
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(RewardedManagerTest, NoVideoOrNoPresentationRunsTheFailureClosureOnce) {
    std::vector<std::string> log;
    show(log);
    EXPECT_EQ(log, std::vector<std::string>{"fail"});
    EXPECT_TRUE(loads().empty());  // nothing is retried here

    log.clear();
    ready(ZPAdNetwork::admob);
    show(log);
    manager().googleBasedVideo->setReadyNow(false);  // gone before the presentation runs
    drain();
    EXPECT_EQ(log, std::vector<std::string>{"fail"});
    drainAll();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(RewardedManagerTest, TheDelegateHearsLoadsOpensStartsAndAvailability) {
    ready(ZPAdNetwork::admob);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"loadSuccess", "available"}));
    delegate->calls.clear();
    std::vector<std::string> log;
    show(log);
    drain();
    drain();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didOpen", "startPlaying", "unavailable"}));

    delegate->calls.clear();
    manager().ironSourceAvailabilityChanged(false);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"unavailable"});
}

TEST_F(RewardedManagerTest, LoadsWaitForTheAdsOnlyOnAdMobAndRotateOnlyWhenOnline) {
    setRemote({{"Quorvel_RewardedNetworkPriority", "1,2,3"}});
    adsStarted = false;
    manager().loadVideo();
    EXPECT_TRUE(loads().empty());
    manager().rotation.currentAdNetwork = ZPAdNetwork::fan;
    fails(AdNetworkId::AudienceNetwork, AdFormat::RewardedVideo);
    NetworkReachability::setReachable(false);
    manager().loadVideo();
    EXPECT_EQ(loads().size(), 1u);
    manager().loadVideo();  // a load is under way
    EXPECT_EQ(loads().size(), 1u);
    drain();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"loadFailed"});
    EXPECT_EQ(manager().currentAdNetwork(), ZPAdNetwork::fan);  // offline: stays

    NetworkReachability::setReachable(true);
    manager().loadVideo();
    drain();
    EXPECT_EQ(manager().currentAdNetwork(), ZPAdNetwork::ironSource);  // loads by itself: no call
    EXPECT_EQ(loads().size(), 2u);
}

// The development switches fill loads the way a network would: AdMob waits for the ad services,
// and a network that stays dark hands over to the next one of the list.
TEST_F(RewardedManagerTest, DevelopmentSwitchesFillOnlyThroughTheStartGateAndTheRotation) {
    setRemote({{"Quorvel_RewardedNetworkPriority", "1,2"}});
    AdClientSettings::setLoadOverride(AdNetworkId::AdMob, AdFormat::RewardedVideo, std::nullopt);
    DevSettings::set("kAudienceNetworkDebugRewardedLoads", true);  // AdMob's stays off
    adsStarted = false;
    manager().loadVideo();
    drainAll();
    EXPECT_TRUE(loads().empty());
    EXPECT_FALSE(manager().isVideoReady());

    adsStarted = true;
    manager().loadVideo();
    drainAll();
    EXPECT_EQ(manager().currentAdNetwork(), ZPAdNetwork::fan);
    EXPECT_TRUE(manager().isVideoReady());
    ASSERT_EQ(loads().size(), 2u);
    EXPECT_EQ(loads()[0].rfind("AdMob.Rewarded.load", 0), 0u);
    EXPECT_EQ(loads()[1].rfind("AudienceNetwork.Rewarded.load", 0), 0u);
}

TEST_F(RewardedManagerTest, AdMobFailuresGiveUpAfterThreeWrapsOfTheList) {
    setRemote({{"Quorvel_RewardedNetworkPriority", "1"}});
    ZPRewarded::resetShared();
    fails(AdNetworkId::AdMob, AdFormat::RewardedVideo);
    manager().loadVideo();
    drainAll();
    EXPECT_EQ(loads().size(), 3u);
    EXPECT_EQ(Analytics::recordedNames(), std::vector<std::string>{"rewarded_load_failed"});
}

TEST_F(RewardedManagerTest, ClicksAndRewardsAreCountedOnEveryNetwork) {
    manager().admobWillLeaveApplication();
    manager().fanDidClick();
    manager().ironSourceDidClick();
    EXPECT_EQ(HVClickAdAnalytics::shared().clickCount(HVClickAdAnalytics::HVAdType::rewardVideo), 3);
    manager().admobDidRewardUser({"coins", 2});
    manager().fanVideoComplete();
    manager().ironSourceDidReceiveReward();
    EXPECT_EQ(watchedCount(), 3);
}

TEST_F(RewardedManagerTest, AClosingAudienceNetworkVideoIsDroppedAndANewOneLoads) {
    ready(ZPAdNetwork::fan);
    auto first = manager().fbBasedVideo;
    std::vector<std::string> log;
    show(log);
    drain();
    AdClients::clearCalls();
    manager().closeVideo(false);
    ASSERT_TRUE(manager().fbBasedVideo);
    EXPECT_NE(manager().fbBasedVideo, first);
    EXPECT_EQ(loads().size(), 1u);
}

}  // namespace
