/*
 * Each click or watched video reads a stored count, increments it, writes it back at once, logs an
 * event when the new value is exactly a milestone, and tells the delegate if one is still alive.
 * The per-type and watched counts are read from the user defaults each time, while the total is
 * also cached in the shared object. A click moves two counters, and their order matters while no
 * total is stored.
 */
#include "zpsdk/ZPAds/HVClickAdAnalytics.h"

#include <algorithm>

#include "OtherScripts/SaturatingMath.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"

namespace {

bool isMilestone(std::int64_t n) {
    const auto& m = HVClickAdAnalytics::kMilestones;
    return std::find(m.begin(), m.end(), n) != m.end();
}

void store(const std::string& key, std::int64_t value) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(key, Value(static_cast<long long>(value)));
    defaults.synchronize();
}

}  // namespace

// These names are part of the stored keys and the event names, so renaming one would start its
// count afresh under a new key. A new type needs a case here and an entry in kAllAdTypes, which
// the reverse lookup and the first sum walk.
std::string_view HVClickAdAnalytics::rawValue(HVAdType type) {
    switch (type) {
        case HVAdType::banner: return "banner";
        case HVAdType::nativeBanner: return "nativeBanner";
        case HVAdType::interstitial: return "interstitial";
        case HVAdType::rewardVideo: return "rewardVideo";
        case HVAdType::customNativeAd: return "customNativeAd";
    }
    return "banner";
}

std::optional<HVClickAdAnalytics::HVAdType> HVClickAdAnalytics::adTypeFromRawValue(std::string_view raw) {
    for (HVAdType type : kAllAdTypes) {
        if (rawValue(type) == raw) return type;
    }
    return std::nullopt;
}

std::string HVClickAdAnalytics::countKey(HVAdType type) { return kKeyPrefix + std::string(rawValue(type)); }

HVClickAdAnalytics& HVClickAdAnalytics::shared() {
    static HVClickAdAnalytics counter;
    return counter;
}

std::int64_t HVClickAdAnalytics::clickCount(HVAdType type) const {
    return UserDefaults::standard().integer(countKey(type));
}

std::int64_t HVClickAdAnalytics::watchedRewardedCount() const {
    return UserDefaults::standard().integer(kWatchedRewardedKey);
}

std::int64_t HVClickAdAnalytics::totalClickAds() {
    if (totalClickAds_) return *totalClickAds_;
    // A stored value that is not an integer counts as missing and is overwritten by the sum below.
    if (auto stored = UserDefaults::standard().object(kTotalClickAdKey); stored && stored->isInteger()) {
        totalClickAds_ = *stored->asInteger();
        return *totalClickAds_;
    }
    // No usable total yet: it starts as the sum of what the per-type counters hold.
    std::int64_t sum = 0;
    for (HVAdType type : kAllAdTypes) sum = saturatingAdd(sum, clickCount(type));
    totalClickAds_ = sum;
    store(kTotalClickAdKey, sum);
    // The starting sum can itself be a milestone: counters of 3 and 2 give 5 and log
    // user_click_ad_5.
    if (isMilestone(sum)) Analytics::logEvent("user_click_ad_" + std::to_string(sum));
    return sum;
}

void HVClickAdAnalytics::setTotalClickAds(std::int64_t total) {
    totalClickAds_ = total;
    store(kTotalClickAdKey, total);
}

void HVClickAdAnalytics::didClickAd(HVAdType type) {
    // The total must be read before the type's counter is stored. With no stored total and
    // counters of 2 and 1, it starts at 3 and this click makes it 4; read afterwards, the sum
    // would already hold the click and end at 5.
    const std::int64_t total = totalClickAds();
    const std::string name(rawValue(type));
    const std::int64_t n = saturatingIncrement(clickCount(type));
    store(countKey(type), n);
    Console::line("HVClickAdAnalytics: clicked on " + name);
    if (isMilestone(n)) Analytics::logEvent("user_click_ad_" + name + "_" + std::to_string(n));
    const std::int64_t t = saturatingIncrement(total);
    setTotalClickAds(t);
    if (isMilestone(t)) Analytics::logEvent("user_click_ad_" + std::to_string(t));
    // Told last, with the type's own count, so a listener that reads the counters finds this click
    // in both.
    if (auto listener = delegate.lock()) listener->clickAdAnalyticsDidCountClick(type, n);
}

void HVClickAdAnalytics::didWatchRewarded() {
    const std::int64_t w = saturatingIncrement(watchedRewardedCount());
    if (isMilestone(w)) Analytics::logEvent("user_watched_rewarded_" + std::to_string(w));
    store(kWatchedRewardedKey, w);
    if (auto listener = delegate.lock()) listener->clickAdAnalyticsDidCountWatchedRewarded(w);
}
