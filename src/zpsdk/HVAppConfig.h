// HVAppConfig: the names of the SDK's remote-configuration keys, their built-in defaults and the
// readers of the values that need parsing. Until launch builds them from the game's prefix the
// names read "QV_<base name>"; afterwards "<prefix>_<base name>" ("Quorvel_ForceRatePercent").
// Readers take the key name at the moment of use, so they always see the final names.
//
// Values come from the remote-configuration client (the shared one unless a test sets another).
// No reader trims spaces: " id" and "id" are different identifiers.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

class RemoteConfig;

class HVAppConfig {
public:
    // In the order the names are built and the defaults listed.
    enum class Key {
        InterstitialSplashAdPercent,
        ForceRatePercent,
        InterstitialEndPercent,
        InterstitialHomePercent,
        InterstitialReplayPercent,
        LimitTimeToNextInters,
        SplashAdDelayTime,
        ShareFBEndPercent,
        MinRateStar,
        NewGame,
        NewGameGif,
        MoreGames,
        IsEnableNativeAd,
        IsEnableAdaptiveBanner,
        NativeAdRefreshTime,
        FbBannerRefreshTime,
        AdmobCountry,
        BannerNetworkPriority,
        NativeNetworkPriority,
        InterstitialNetworkPriority,
        RewardedNetworkPriority,
        CheckNativeUgly,
        iPhoneXBannerHeight,
    };
    static constexpr int kKeyCount = 23;

    // The base name ("ForceRatePercent") and the current full name of a key.
    static const char* baseName(Key key);
    static std::string keyName(Key key);
    static const std::string& prefix();

    // Every key name becomes "<prefix>_<base name>"; the prefix is stored.
    static void buildRemoteConfigKeys(const std::string& prefix);
    // Back to the names before launch (tests).
    static void resetKeyNames();

    // The 23 defaults under the current key names: the SDK's own, and for the cross-promotion
    // lists the application's from its settings file (ZPAppSettings).
    static Dictionary sdkDefaults();
    // The built-in defaults with the application's entries laid over them (replacing or adding),
    // registered with the remote-configuration client.
    static void setRemoteConfigDefaults(const Dictionary& applicationDefaults);

    // Plain reads of a key's value (active remote value, else the default).
    static std::optional<double> number(Key key);
    static std::optional<bool> boolean(Key key);
    static std::optional<std::string> text(Key key);

    // "<prefix>_NativeRatePopupEnable" as a number's truth; none without a number.
    static std::optional<bool> isNativeRatePopupEnabled();

    struct NewGameInfo {
        std::string bundleIdentifier;
        std::optional<std::string> name;
        friend bool operator==(const NewGameInfo&, const NewGameInfo&) = default;
    };
    // "NewGame": "id", "id,name", or "id,name,switch" where a switch of "false" or of zeros
    // turns the promotion off.
    static std::optional<NewGameInfo> newGameInfo();

    struct NewGameGifInfo {
        std::string bundleIdentifier;
        std::string title;
        std::string gifLink;
        friend bool operator==(const NewGameGifInfo&, const NewGameGifInfo&) = default;
    };
    // "NewGameGif": at least three comma-separated parts, the first three taken.
    static std::optional<NewGameGifInfo> newGameGifInfo();

    // "MoreGames": the parts between the commas, in order.
    static std::optional<std::vector<std::string>> moreGamesList();

    // The client the readers ask (null: the shared one).
    static void setConfig(RemoteConfig* config);
    static RemoteConfig& config();

    // The text split at every comma (an empty text gives one empty part).
    static std::vector<std::string> splitAtCommas(const std::string& text);
};
