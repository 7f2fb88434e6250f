// HVClickAdAnalytics: the shared counter of the player's ad clicks (per ad type and in total) and
// of rewarded videos watched to their reward. The counts live in the user defaults (each write
// synchronised at once) and only grow; the 5th, 10th, 20th, 50th and 100th of each count log an
// analytics event.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class HVClickAdAnalyticsDelegate;

class HVClickAdAnalytics {
public:
    enum class HVAdType { banner, nativeBanner, interstitial, rewardVideo, customNativeAd };
    static constexpr std::array<HVAdType, 5> kAllAdTypes{HVAdType::banner, HVAdType::nativeBanner,
                                                        HVAdType::interstitial, HVAdType::rewardVideo,
                                                        HVAdType::customNativeAd};
    static constexpr std::array<std::int64_t, 5> kMilestones{5, 10, 20, 50, 100};

    static constexpr const char* kKeyPrefix = "kUserDefaultHVClickAdAnalytics_";
    static constexpr const char* kTotalClickAdKey = "kUserDefaultHVClickAdAnalytics_TotalClickAd";
    static constexpr const char* kWatchedRewardedKey = "kUserDefaultHVClickAdAnalytics_WatchedRewarded";

    // The type's name ("interstitial"), and back; any other text gives none.
    static std::string_view rawValue(HVAdType type);
    static std::optional<HVAdType> adTypeFromRawValue(std::string_view raw);
    // "kUserDefaultHVClickAdAnalytics_" + the type's name.
    static std::string countKey(HVAdType type);

    static HVClickAdAnalytics& shared();

    // Told of every counted click and watched video; held weakly.
    std::weak_ptr<HVClickAdAnalyticsDelegate> delegate;

    void didClickAd(HVAdType type);
    void didWatchRewarded();

    // The total of all clicks: the stored total, or on first need the sum of the per-type counts,
    // which is then stored.
    std::int64_t totalClickAds();
    void setTotalClickAds(std::int64_t total);

    std::int64_t clickCount(HVAdType type) const;
    std::int64_t watchedRewardedCount() const;

private:
    std::optional<std::int64_t> totalClickAds_;
};

class HVClickAdAnalyticsDelegate {
public:
    virtual ~HVClickAdAnalyticsDelegate() = default;
    virtual void clickAdAnalyticsDidCountClick(HVClickAdAnalytics::HVAdType type, std::int64_t count) = 0;
    virtual void clickAdAnalyticsDidCountWatchedRewarded(std::int64_t count) = 0;
};
