/*
 * Names the remote settings, supplies their defaults and reads them back as typed values. A key's
 * number selects a row of one table, and the row's base name joined to the prefix gives the full
 * name, such as "QV_MinRateStar" under the initial prefix. Defaults are stored under the full
 * names and reads ask for the same ones, so the prefix has to be final before the defaults are
 * set. Some settings pack several fields into one comma-separated text, which is taken apart here.
 */
#include "zpsdk/HVAppConfig.h"

#include <array>
#include <cstdint>

#include "platform/foundation/TextFields.h"
#include "platform/services/RemoteConfig.h"
#include "zpsdk/ZPAppSettings.h"

namespace {

using Key = HVAppConfig::Key;

// The base name has no prefix and is also what the settings file is asked by. A null default means
// the key has none here.
struct KeyInfo {
    const char* base;
    Value defaultValue;
};

const std::array<KeyInfo, HVAppConfig::kKeyCount>& keyTable() {
    // A row's position must equal the number of its key, since lookups index by it; a row inserted
    // or moved without the matching change to the keys shifts the rows after it onto wrong names.
    // Surplus rows do not compile, but a missing one would leave a null base name at the end.
    static const std::array<KeyInfo, HVAppConfig::kKeyCount> table = {{
        {"InterstitialSplashAdPercent", Value(100)},
        {"ForceRatePercent", Value(0)},
        {"InterstitialEndPercent", Value(100)},
        {"InterstitialHomePercent", Value(100)},
        {"InterstitialReplayPercent", Value(100)},
        {"LimitTimeToNextInters", Value(0)},
        {"SplashAdDelayTime", Value(0)},
        {"ShareFBEndPercent", Value(0)},
        {"MinRateStar", Value(5)},
        // The cross-promotion defaults (the maker's other games, the animated icon's address with
        // its access token) are settings of the application: see sdkDefaults.
        {"NewGame", Value()},
        {"NewGameGif", Value()},
        {"MoreGames", Value()},
        {"IsEnableNativeAd", Value(0)},
        {"IsEnableAdaptiveBanner", Value(0)},
        {"NativeAdRefreshTime", Value(90)},
        {"FbBannerRefreshTime", Value(60)},
        {"AdmobCountry", Value(0)},
        {"BannerNetworkPriority", Value(std::string("1,2,3"))},
        {"NativeNetworkPriority", Value(std::string("1,2,3"))},
        {"InterstitialNetworkPriority", Value(std::string("1,2,3"))},
        {"RewardedNetworkPriority", Value(std::string("1,2,3"))},
        {"CheckNativeUgly", Value(0)},
        {"iPhoneXBannerHeight", Value(50)},
    }};
    return table;
}

constexpr const char* kInitialPrefix = "QV";

struct Names {
    std::string prefix = kInitialPrefix;
    std::array<std::string, HVAppConfig::kKeyCount> keys;
    Names() { build(kInitialPrefix); }
    // Starts from the base names each time, so prefixes do not pile up: "QV" followed by "AB"
    // gives "AB_NewGame".
    void build(const std::string& p) {
        for (int i = 0; i < HVAppConfig::kKeyCount; ++i) keys[i] = p + "_" + keyTable()[i].base;
        prefix = p;
    }
};

Names& names() {
    static Names n;
    return n;
}

// Not owned: whoever sets it keeps the object alive until another one, or null for the shared
// configuration, is set.
RemoteConfig* configOverride = nullptr;

// An optional sign and digits that are all zeros.
bool isZeroInteger(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Empty text or a lone sign is not a number. "0" and "-00" pass, "0.0" fails at the point.
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] != '0') return false;
    return true;
}

}  // namespace

const char* HVAppConfig::baseName(Key key) { return keyTable()[static_cast<int>(key)].base; }

std::string HVAppConfig::keyName(Key key) { return names().keys[static_cast<int>(key)]; }

const std::string& HVAppConfig::prefix() { return names().prefix; }

void HVAppConfig::buildRemoteConfigKeys(const std::string& prefix) { names().build(prefix); }

void HVAppConfig::resetKeyNames() { names().build(kInitialPrefix); }

Dictionary HVAppConfig::sdkDefaults() {
    Dictionary d;
    for (int i = 0; i < kKeyCount; ++i) {
        // The application's settings file may give a key its default; one that has none there
        // and none here stays without a default.
        Value value = ZPAppSettings::remoteConfigDefault(keyTable()[i].base).value_or(keyTable()[i].defaultValue);
        // A null is left out altogether, so the configuration receives no entry for that key.
        if (!value.isNull()) d.set(names().keys[i], std::move(value));
    }
    return d;
}

void HVAppConfig::setRemoteConfigDefaults(const Dictionary& applicationDefaults) {
    Dictionary merged = sdkDefaults();
    // Laid on top last, so the application wins where both name a key. Its keys must already carry
    // the prefix, as none is added here.
    for (const auto& [key, value] : applicationDefaults.entries()) merged.set(key, value);
    config().setDefaults(merged);
}

void HVAppConfig::setConfig(RemoteConfig* config) { configOverride = config; }

RemoteConfig& HVAppConfig::config() { return configOverride ? *configOverride : RemoteConfig::shared(); }

std::optional<double> HVAppConfig::number(Key key) { return config().number(keyName(key)); }
std::optional<bool> HVAppConfig::boolean(Key key) { return config().boolean(keyName(key)); }
std::optional<std::string> HVAppConfig::text(Key key) { return config().text(keyName(key)); }

std::optional<bool> HVAppConfig::isNativeRatePopupEnabled() {
    // This name is not in the key table, so sdkDefaults supplies nothing for it; it is put
    // together from the current prefix on each call.
    const auto n = config().number(prefix() + "_NativeRatePopupEnable");
    if (!n) return std::nullopt;
    // Other values than zero count as on, including negative ones and fractions such as 0.5.
    return *n != 0;
}

std::vector<std::string> HVAppConfig::splitAtCommas(const std::string& text) { return splitFieldsCopied(text, ','); }

std::optional<HVAppConfig::NewGameInfo> HVAppConfig::newGameInfo() {
    const auto value = text(Key::NewGame);
    if (!value) return std::nullopt;
    const auto parts = splitAtCommas(*value);
    if (parts.size() == 1) return NewGameInfo{parts[0], std::nullopt};
    // The optional third field is an off switch: "a,b,0" and "a,b,false" give nothing, while
    // "a,b,1" and "a,b" both give a and b.
    if (parts.size() >= 3 && (parts[2] == "false" || isZeroInteger(parts[2]))) return std::nullopt;
    return NewGameInfo{parts[0], parts[1]};
}

std::optional<HVAppConfig::NewGameGifInfo> HVAppConfig::newGameGifInfo() {
    const auto value = text(Key::NewGameGif);
    if (!value) return std::nullopt;
    const auto parts = splitAtCommas(*value);
    // Three fields are the minimum and further ones are ignored: "a,b" gives nothing, "a,b,c,d"
    // gives a, b and c.
    if (parts.size() < 3) return std::nullopt;
    return NewGameGifInfo{parts[0], parts[1], parts[2]};
}

// An absent setting gives no list at all, which callers can tell apart from a list with a single
// entry.
std::optional<std::vector<std::string>> HVAppConfig::moreGamesList() {
    const auto value = text(Key::MoreGames);
    if (!value) return std::nullopt;
    return splitAtCommas(*value);
}
