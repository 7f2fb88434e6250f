#include <memory>
#include <string>
#include <vector>

#include "AdsTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Writes what onAdsStarted reaches into one shared log, so the order can be checked.
struct StepLog {
    Calls steps;
};

// A root view controller that only notes its banner refreshes.
class RecordingBannerHost : public ZPViewController {
public:
    explicit RecordingBannerHost(StepLog& log) : log_(log) {}
    void refreshBanner() override { log_.steps.push_back(adsStarted ? "refreshBanner(started)" : "refreshBanner"); }

private:
    StepLog& log_;
};

}  // namespace

TEST_F(AdsTest, StartAdNetworksStartsTheServicesInOrderWithTheProvidersKeys) {
    TestKeys keys;
    adKeysDelegate = &keys;
    startAdNetworks();
    EXPECT_EQ(AdClients::calls(), (Calls{"CloudApp.configure", "AudienceNetwork.addTestDevices device-a,device-b",
                                         "IronSource.init iron-key rewardedvideo,interstitial",
                                         // IronSource's rewarded video loads by itself once initialised
                                         "IronSource.Rewarded.load rewardedvideo", "AdMob.start"}));
    EXPECT_TRUE(CloudApp::isConfigured());
    EXPECT_EQ(AudienceNetworkClient::shared().testDevices(), keys.testDevices);
    EXPECT_EQ(IronSourceClient::shared().adUnits(), (Calls{"rewardedvideo", "interstitial"}));

    // The completion comes from the main queue, not from inside the start call.
    EXPECT_FALSE(adsStarted);
    drain();
    EXPECT_TRUE(adsStarted);
}

TEST_F(AdsTest, WithoutAKeyProviderOnlyTheCloudSetUpRuns) {
    startAdNetworks();
    drain();
    EXPECT_EQ(AdClients::calls(), Calls{"CloudApp.configure"});
    EXPECT_EQ(AdMobClient::shared().startCalls(), 0);
    EXPECT_FALSE(adsStarted);
    EXPECT_EQ(consoleLinesContaining("no key provider"), 1);
}

TEST_F(AdsTest, AdsStartedRefreshesTheBannerLoadsAnInterstitialThenAVideoTenSecondsLater) {
    StepLog log;
    auto host = std::make_shared<RecordingBannerHost>(log);
    currentRootViewController = host;
    TestKeys keys;
    adKeysDelegate = &keys;
    // A filled video: a failed one would rotate and load again.
    AdClientSettings::setLoadOverride(AdNetworkId::AdMob, AdFormat::RewardedVideo, AdClientSettings::LoadOutcome::fill());
    AdMobClient::shared().setStartDelay(3.0);
    startAdNetworks();
    advance(2.9);
    EXPECT_TRUE(log.steps.empty());
    advance(0.1);  // AdMob reports at 3 s
    EXPECT_TRUE(adsStarted);
    EXPECT_EQ(log.steps, (Calls{"refreshBanner(started)"}));
    EXPECT_EQ(AdClients::calls().back(), "AdMob.Interstitial.load " + keys.admobInterstitialId());

    // The video load is due 10 s after the completion, not after startAdNetworks.
    const int before = ZPRewarded::shared().loadVideoCalls();
    advance(9.95);
    EXPECT_EQ(ZPRewarded::shared().loadVideoCalls(), before);
    advance(0.05);
    EXPECT_EQ(ZPRewarded::shared().loadVideoCalls(), before + 1);
    advance(20);
    EXPECT_EQ(ZPRewarded::shared().loadVideoCalls(), before + 1);
}

TEST_F(AdsTest, AdsStartedWithoutABannerHostOrKeyProviderStillQueuesTheVideo) {
    StepLog log;
    {
        auto host = std::make_shared<RecordingBannerHost>(log);
        currentRootViewController = host;
    }  // the root view controller is gone before AdMob answers
    onAdsStarted();
    EXPECT_TRUE(adsStarted);
    EXPECT_TRUE(log.steps.empty());
    const int before = ZPRewarded::shared().loadVideoCalls();
    advance(kAdsStartedVideoDelaySeconds);
    EXPECT_EQ(ZPRewarded::shared().loadVideoCalls(), before + 1);
}
