/*
 * Checks the counts of ad clicks and watched rewarded videos, the milestone events they log and
 * what remains in UserDefaults. A click raises the count of its type and the total, and each logs
 * its own event on reaching a milestone, the type's first. When no usable total is stored, it is
 * first built from the stored type counts. Watched videos have a count and events of their own and
 * leave the click total alone. The counts are kept in the store, so tests can plant values there
 * and a new counter carries on from them.
 */
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "platform/foundation/UserDefaults.h"
#include "zpsdk/ZPAds/HVClickAdAnalytics.h"

namespace {

using AdType = HVClickAdAnalytics::HVAdType;
using Names = std::vector<std::string>;

// Clicks and watched videos go into one list, so their order relative to each other is checked
// along with the counts.
class RecordingDelegate : public HVClickAdAnalyticsDelegate {
public:
    void clickAdAnalyticsDidCountClick(AdType type, std::int64_t count) override {
        heard.push_back(std::string(HVClickAdAnalytics::rawValue(type)) + " " + std::to_string(count));
    }
    void clickAdAnalyticsDidCountWatchedRewarded(std::int64_t count) override {
        heard.push_back("watched " + std::to_string(count));
    }
    Names heard;
};

}  // namespace

TEST_F(AdsTest, AdTypesRoundTripTheirNames) {
    for (AdType type : HVClickAdAnalytics::kAllAdTypes) {
        EXPECT_EQ(HVClickAdAnalytics::adTypeFromRawValue(HVClickAdAnalytics::rawValue(type)), type);
    }
    // Saved counts are found under this text, so changing the prefix or a type's name would leave
    // the existing ones unread.
    EXPECT_EQ(HVClickAdAnalytics::countKey(AdType::interstitial), "kUserDefaultHVClickAdAnalytics_interstitial");
    // Names must match exactly: a capital letter or a trailing space is enough to be refused.
    for (const char* other : {"", "Banner", "native", "rewardVideo "}) {
        EXPECT_FALSE(HVClickAdAnalytics::adTypeFromRawValue(other)) << other;
    }
}

TEST_F(AdsTest, ClickMilestonesAreLoggedOnceAtTheClickThatReachesThem) {
    HVClickAdAnalytics counter;
    struct Milestone {
        int click;
        Names events;
    };
    // 101 interstitial clicks from nothing: the type and the total reach each milestone together.
    const std::vector<Milestone> expected{
        {5, {"user_click_ad_interstitial_5", "user_click_ad_5"}},
        {10, {"user_click_ad_interstitial_10", "user_click_ad_10"}},
        {20, {"user_click_ad_interstitial_20", "user_click_ad_20"}},
        {50, {"user_click_ad_interstitial_50", "user_click_ad_50"}},
        {100, {"user_click_ad_interstitial_100", "user_click_ad_100"}},
    };
    size_t next = 0;
    for (int click = 1; click <= 101; ++click) {
        // Cleared before each click, so an event that comes a click early, or is repeated a click
        // late, fails at that click.
        Analytics::clearRecorded();
        counter.didClickAd(AdType::interstitial);
        // next moves on only when its milestone is reached, so the clicks between milestones
        // expect no events. The size check comes first because after click 100 no entry is left to
        // read at click 101.
        const Names want = next < expected.size() && expected[next].click == click ? expected[next++].events : Names{};
        EXPECT_EQ(Analytics::recordedNames(), want) << "click " << click;
    }
    EXPECT_EQ(counter.clickCount(AdType::interstitial), 101);
    EXPECT_EQ(counter.totalClickAds(), 101);
    EXPECT_EQ(consoleLinesContaining("HVClickAdAnalytics: clicked on interstitial"), 101);
}

TEST_F(AdsTest, TheTotalCountsClicksOfEveryType) {
    HVClickAdAnalytics counter;
    const std::vector<AdType> clicks{AdType::interstitial, AdType::rewardVideo, AdType::customNativeAd,
                                     AdType::rewardVideo, AdType::interstitial};
    for (AdType type : clicks) counter.didClickAd(type);
    // No type gets beyond 2 clicks here, so the one event comes from the total reaching 5.
    EXPECT_EQ(Analytics::recordedNames(), Names{"user_click_ad_5"});
    EXPECT_EQ(counter.clickCount(AdType::rewardVideo), 2);
    EXPECT_EQ(UserDefaults::standard().integer(HVClickAdAnalytics::kTotalClickAdKey), 5);
}

TEST_F(AdsTest, TheFirstTotalIsTheSumOfTheStoredCountsBeforeTheClick) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        std::vector<std::pair<AdType, Value>> stored;
        std::optional<Value> storedTotal;
        std::int64_t totalAfter, interstitialAfter;
        Names events;
    };
    // A missing total is the sum of the type counts as they stood before the click: banner 2 and
    // interstitial 2 make 4, and the click makes 5. Summing after the type count was raised would
    // count the click twice and give 6. A sum that is itself a milestone is logged, so
    // nativeBanner 5 logs user_click_ad_5 although the total ends at 6. A total stored as the text
    // "9" is not used, while a type count stored as the text "4" is read as 4.
    const std::vector<Case> cases{
        {"nothing stored", {}, std::nullopt, 1, 1, {}},
        {"banner 2, interstitial 2", {{AdType::banner, Value(2)}, {AdType::interstitial, Value(2)}}, std::nullopt, 5,
         3, {"user_click_ad_5"}},
        {"sum already a milestone", {{AdType::nativeBanner, Value(5)}}, std::nullopt, 6, 1, {"user_click_ad_5"}},
        {"stored total wins", {{AdType::banner, Value(2)}}, Value(8), 9, 1, {}},
        {"total of another kind is recomputed", {{AdType::banner, Value(3)}}, Value("9"), 4, 1, {}},
        {"type count read as an integer", {{AdType::interstitial, Value("4")}}, std::nullopt, 5, 5,
         {"user_click_ad_interstitial_5", "user_click_ad_5"}},
        // Counts a hand-edited file put at the largest value stop there instead of wrapping.
        {"counts at the largest value", {{AdType::banner, Value(kMax)}, {AdType::interstitial, Value(kMax)}},
         std::nullopt, kMax, kMax, {}},
        {"total at the largest value", {}, Value(kMax), kMax, 1, {}},
    };
    for (const auto& c : cases) {
        UserDefaults& store = UserDefaults::standard();
        // All cases share one store. A total left by the case before would be taken as it is, and
        // the sum would never be formed.
        for (AdType type : HVClickAdAnalytics::kAllAdTypes) store.remove(HVClickAdAnalytics::countKey(type));
        store.remove(HVClickAdAnalytics::kTotalClickAdKey);
        for (const auto& [type, value] : c.stored) store.set(HVClickAdAnalytics::countKey(type), value);
        if (c.storedTotal) store.set(HVClickAdAnalytics::kTotalClickAdKey, *c.storedTotal);
        Analytics::clearRecorded();

        HVClickAdAnalytics counter;
        counter.didClickAd(AdType::interstitial);
        EXPECT_EQ(counter.totalClickAds(), c.totalAfter) << c.name;
        // Compares the stored object itself, so the total has to be saved as a number: the text
        // "9" must have been replaced by 4.
        EXPECT_EQ(store.object(HVClickAdAnalytics::kTotalClickAdKey), Value(c.totalAfter)) << c.name;
        EXPECT_EQ(counter.clickCount(AdType::interstitial), c.interstitialAfter) << c.name;
        EXPECT_EQ(Analytics::recordedNames(), c.events) << c.name;
    }
}

TEST_F(AdsTest, WatchedVideosLogTheirMilestonesAndTellTheDelegate) {
    HVClickAdAnalytics counter;
    auto delegate = std::make_shared<RecordingDelegate>();
    counter.delegate = delegate;
    for (int i = 0; i < 4; ++i) counter.didWatchRewarded();
    EXPECT_TRUE(Analytics::recordedNames().empty());
    counter.didWatchRewarded();
    EXPECT_EQ(Analytics::recordedNames(), Names{"user_watched_rewarded_5"});
    counter.didClickAd(AdType::customNativeAd);
    EXPECT_EQ(delegate->heard, (Names{"watched 1", "watched 2", "watched 3", "watched 4", "watched 5",
                                      "customNativeAd 1"}));
    EXPECT_EQ(counter.watchedRewardedCount(), 5);
    EXPECT_EQ(counter.totalClickAds(), 1);  // watching is not clicking

    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Changes the stored count behind the existing counter, which has to pick it up. One more
    // would overflow a signed 64-bit number, so the count must stay where it is.
    UserDefaults::standard().set(HVClickAdAnalytics::kWatchedRewardedKey, Value(kMax));
    counter.didWatchRewarded();
    EXPECT_EQ(counter.watchedRewardedCount(), kMax);
}

TEST_F(AdsTest, CountsSurviveANewCounterAndANewProcess) {
    {
        HVClickAdAnalytics counter;
        for (int i = 0; i < 3; ++i) counter.didClickAd(AdType::rewardVideo);
        counter.didWatchRewarded();
    }
    // Every write is synchronised at once: the file alone carries the counts to the next launch.
    UserDefaults reopened(UserDefaults::standard().path());
    EXPECT_EQ(reopened.integer(HVClickAdAnalytics::countKey(AdType::rewardVideo)), 3);
    EXPECT_EQ(reopened.integer(HVClickAdAnalytics::kTotalClickAdKey), 3);
    EXPECT_EQ(reopened.integer(HVClickAdAnalytics::kWatchedRewardedKey), 1);

    HVClickAdAnalytics next;
    // The new counter goes on from the stored 3: this click makes both the type and the total 4,
    // and the interstitial brings the total to 5, which is the only milestone reached.
    next.didClickAd(AdType::rewardVideo);
    next.didClickAd(AdType::interstitial);
    EXPECT_EQ(Analytics::recordedNames(), Names{"user_click_ad_5"});
    EXPECT_EQ(next.clickCount(AdType::rewardVideo), 4);
    EXPECT_FALSE(UserDefaults::standard().isDirty());
}
