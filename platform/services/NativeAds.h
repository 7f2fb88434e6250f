// NativeAds: a local stand-in for an ad network's native-ad loader. Nothing reaches the network:
// a load answers on the main queue, after AdClientSettings::loadDelay() seconds, with the ad
// content or the error that a setting decides:
//   - a test's NativeAdSettings::setLoadOverride, else
//   - the development switch (DevSettings) "kAdMobDebugNativeLoads": on fills with a plain
//     sample ad, off fails with AdClientSettings::kNoFillCode (an ordinary run sees no fill).
// A newer load of the same loader drops the answer of an older one; the delegates are held
// weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/AdClients.h"

// What a native ad carries. Image assets are named resource images.
struct NativeAdContent {
    struct Icon {
        std::optional<std::string> imageName;  // none: an icon without an image
    };
    std::string headline;
    std::string body;
    std::optional<std::string> callToAction;
    std::optional<Icon> icon;  // none: the ad has no icon
    std::optional<double> starRating;
    std::optional<std::string> store;
    std::optional<std::string> price;
    std::optional<std::string> advertiser;
    std::string mediaContent = "media";

    // The sample ad of the debug setting: every asset present.
    static NativeAdContent sample();
};

class NativeAd;

class NativeAdDelegate {
public:
    virtual ~NativeAdDelegate() = default;
    virtual void nativeAdWillLeaveApplication(NativeAd& ad) {}
};

// One received native ad.
class NativeAd {
public:
    explicit NativeAd(NativeAdContent content) : content_(std::move(content)) {}
    const NativeAdContent& content() const { return content_; }
    std::weak_ptr<NativeAdDelegate> delegate;
    // The player tapped the ad: it leaves the application (the delegate hears it).
    void click();
    int clicks() const { return clicks_; }

private:
    NativeAdContent content_;
    int clicks_ = 0;
};

class NativeAdLoader;

class NativeAdLoaderDelegate {
public:
    virtual ~NativeAdLoaderDelegate() = default;
    virtual void adLoaderDidReceive(NativeAdLoader& loader, const std::shared_ptr<NativeAd>& ad) {}
    virtual void adLoaderDidFail(NativeAdLoader& loader, const AdError& error) {}
};

class NativeAdLoader : public std::enable_shared_from_this<NativeAdLoader> {
public:
    static std::shared_ptr<NativeAdLoader> make(std::string unitId);
    explicit NativeAdLoader(std::string unitId) : unitId_(std::move(unitId)) {}

    const std::string& unitId() const { return unitId_; }
    std::weak_ptr<NativeAdLoaderDelegate> delegate;

    void load(AdRequest request = {});
    const AdRequest& lastRequest() const { return request_; }
    bool isLoading() const { return loading_; }

private:
    std::string unitId_;
    AdRequest request_;
    unsigned generation_ = 0;
    bool loading_ = false;
};

namespace NativeAdSettings {

struct Outcome {
    std::optional<NativeAdContent> fill;  // none: the load fails with error
    AdError error;
    static Outcome fills(NativeAdContent content) { return {std::move(content), {}}; }
    static Outcome fail(int code = AdClientSettings::kNoFillCode, std::string description = "No ad to show") {
        return {std::nullopt, {code, std::move(description)}};
    }
};

inline constexpr const char* kDebugLoadsKey = "kAdMobDebugNativeLoads";

// Tests decide here; none goes back to the development switch.
void setLoadOverride(std::optional<Outcome> outcome);
Outcome loadOutcome();
// Loads started since the last reset, by any loader.
int loadCount();
void reset();

}  // namespace NativeAdSettings
