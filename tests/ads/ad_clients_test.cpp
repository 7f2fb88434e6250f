#include <memory>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/DevSettings.h"

namespace {

// Turns each callback into a short text in one list, so a single comparison checks which callbacks
// came and in what order. A failure keeps its code and a reward its type, but not which ad called,
// so ads that share a listener look alike in the list.
class RecordingListener : public AdListener {
public:
    void adDidLoad(StandInAd&) override { heard.push_back("loaded"); }
    void adDidFailToLoad(StandInAd&, const AdError& e) override { heard.push_back("failed " + std::to_string(e.code)); }
    void adWillPresent(StandInAd&) override { heard.push_back("present"); }
    void adWasClicked(StandInAd&) override { heard.push_back("click"); }
    void adDidReward(StandInAd&, const AdReward& r) override { heard.push_back("reward " + r.type); }
    void adWillDismiss(StandInAd&) override { heard.push_back("willDismiss"); }
    void adDidDismiss(StandInAd&) override { heard.push_back("didDismiss"); }
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(AdsTest, LoadsAnswerOnTheMainQueueAsTheSettingsSay) {
    auto listener = std::make_shared<RecordingListener>();
    auto ad = StandInAd::make(AdNetworkId::AdMob, AdFormat::Interstitial, "unit-1");
    ad->listener = listener;

    ad->load();  // nothing set: no fill
    EXPECT_TRUE(ad->isLoading());
    EXPECT_TRUE(listener->heard.empty());
    drain();
    EXPECT_EQ(listener->heard, std::vector<std::string>{"failed 1"});
    EXPECT_FALSE(ad->isReady());

    EXPECT_EQ(AdClientSettings::debugLoadsKey(AdNetworkId::AdMob, AdFormat::Interstitial),
              "kAdMobDebugInterstitialLoads");
    UserDefaults::standard().set("kAdMobDebugInterstitialLoads", Value(true));  // the player's: ignored
    ad->load();
    drain();
    EXPECT_FALSE(ad->isReady());
    DevSettings::set("kAdMobDebugInterstitialLoads", true);  // the development switch
    ad->load();
    drain();
    EXPECT_TRUE(ad->isReady());

    // The switch set to true above is still on, so the failure with code 2 shows that the override
    // goes first.
    AdClientSettings::setLoadOverride(AdNetworkId::AdMob, AdFormat::Interstitial, AdClientSettings::LoadOutcome::fail(2));
    AdClientSettings::setLoadDelay(1.5);
    ad->load();
    advance(1.4);
    // Heard so far: "failed 1", "failed 1", "loaded". At 1.4 s the delayed answer is not due yet;
    // the next 0.1 s reaches 1.5 s and delivers it as the fourth entry.
    EXPECT_EQ(listener->heard.size(), 3u);
    advance(0.1);
    EXPECT_EQ(listener->heard.back(), "failed 2");
    // The call log notes each request whatever its outcome, so four loads leave four equal
    // entries.
    EXPECT_EQ(AdClients::calls(), std::vector<std::string>(4, "AdMob.Interstitial.load unit-1"));
}

TEST_F(AdsTest, AnswersForADroppedAdOrAReplacedLoadAreDropped) {
    auto listener = std::make_shared<RecordingListener>();
    AdClientSettings::setLoadOverride(AdNetworkId::AudienceNetwork, AdFormat::Banner, AdClientSettings::LoadOutcome::fill());
    auto ad = StandInAd::make(AdNetworkId::AudienceNetwork, AdFormat::Banner, "p");
    ad->listener = listener;
    ad->load();
    // Replaces the first load before it has answered, so one "loaded" is heard and not two.
    ad->load();
    drain();
    EXPECT_EQ(listener->heard, std::vector<std::string>{"loaded"});

    ad->load();
    // The load is still pending when the test lets go of the ad. Its answer must then reach
    // nobody, so the list stays at the one entry from before.
    ad.reset();
    drain();
    EXPECT_EQ(listener->heard.size(), 1u);
}

TEST_F(AdsTest, AShownRewardedVideoPaysOnlyWhenWatchedToItsEnd) {
    auto listener = std::make_shared<RecordingListener>();
    AdClientSettings::setLoadOverride(AdNetworkId::IronSource, AdFormat::RewardedVideo, AdClientSettings::LoadOutcome::fill());
    IronSourceClient& iron = IronSourceClient::shared();
    // The listener has to be in place before the initialisation, because that starts a load by
    // itself and its "loaded" is the first entry expected below.
    iron.rewardedVideo().listener = listener;
    iron.initWithAppKey("k", {"rewardedvideo"});
    drain();
    ASSERT_TRUE(iron.hasRewardedVideo());

    ASSERT_TRUE(iron.rewardedVideo().present());
    EXPECT_FALSE(iron.rewardedVideo().present());  // used up
    drain();
    iron.rewardedVideo().click();
    // The argument says whether the video was watched to its end. With true the reward comes
    // before the two dismiss callbacks; with false only those two come.
    iron.rewardedVideo().close(true);
    drain();  // loads again by itself
    ASSERT_TRUE(iron.rewardedVideo().present());
    drain();
    iron.rewardedVideo().close(false);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"loaded", "present", "click", "reward coins", "willDismiss",
                                                          "didDismiss", "loaded", "present", "willDismiss",
                                                          "didDismiss"}));
}

// The rewarded-video controls reach every rewarded ad object there is, and only those; the
// tests' overrides go over the development switches.
TEST_F(AdsTest, RewardedControlsDecideFillPayAndPresentation) {
    auto listener = std::make_shared<RecordingListener>();
    auto video = StandInAd::make(AdNetworkId::AudienceNetwork, AdFormat::RewardedVideo, "unit-v");
    auto interstitial = StandInAd::make(AdNetworkId::AudienceNetwork, AdFormat::Interstitial, "unit-i");
    video->listener = listener;
    interstitial->listener = listener;

    // Takes effect without a drain(), on the video made here and on AdMob's shared one alike. The
    // interstitial has the same listener, so a fill that wrongly reached it would add a second
    // "loaded".
    AdClientSettings::setRewardedFill(true);  // answered now, as a filled load
    EXPECT_TRUE(video->isReady());
    EXPECT_TRUE(AdMobClient::shared().rewardedVideo().isReady());
    EXPECT_FALSE(interstitial->isReady());
    EXPECT_EQ(listener->heard, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(AdClients::calls().empty()) << "no load was asked for";
    // Taking the fill away also makes a ready video unready, and the next load answers with code
    // 1, as a load with nothing set does.
    AdClientSettings::setRewardedFill(false);
    EXPECT_FALSE(video->isReady());
    video->load();
    drain();
    EXPECT_EQ(listener->heard.back(), "failed 1");
    // Clears the override, so that the switch on the next line decides. Left at false, it would
    // beat the switch and the load would fail again.
    AdClientSettings::setRewardedFill(std::nullopt);
    DevSettings::set(AdClientSettings::debugLoadsKey(AdNetworkId::AudienceNetwork, AdFormat::RewardedVideo), true);
    video->load();
    drain();
    ASSERT_TRUE(video->isReady());

    // Presentation: refused while set to fail, the override over the switch.
    DevSettings::set(AdClientSettings::kDebugRewardedPresentFailsKey, true);
    // A refused presentation does not use up the fill: the same video presents two lines further
    // down with no load in between.
    EXPECT_FALSE(video->present());
    AdClientSettings::setRewardedPresentFailsOverride(false);
    ASSERT_TRUE(video->present());
    drain();

    // Pay: watched to its end, a video pays unless set to pay nothing.
    listener->heard.clear();
    DevSettings::set(AdClientSettings::kDebugRewardedPaysKey, false);
    video->close(true);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"willDismiss", "didDismiss"}));
    AdClientSettings::setRewardedPaysOverride(true);
    // The presentation above used up the last fill, so the video is made ready again before it is
    // shown a second time.
    AdClientSettings::setRewardedFill(true);
    ASSERT_TRUE(video->present());
    drain();
    listener->heard.clear();
    video->close(true);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"reward coins", "willDismiss", "didDismiss"}));
}
