// ZPAdKeysDelegate: the key provider through which the SDK (remote configuration, ads, store
// links) learns the game's key prefix, its remote-configuration defaults and its ad identifiers.
// The application delegate adopts it and launch points adKeysDelegate at it; ad code reads the
// values through adKeysDelegate at the moment of use and never keeps copies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/services/AdClients.h"

class ZPAdKeysDelegate {
public:
    virtual ~ZPAdKeysDelegate() = default;

    virtual std::string prefix() const = 0;
    // Remote-configuration defaults that override the SDK's own, entry by entry.
    virtual Dictionary defaultRemoteConfig() const = 0;
    // The game's numeric store identifier.
    virtual std::string appId() const = 0;
    virtual std::string admobAppId() const = 0;
    virtual std::string admobBannerId() const = 0;
    virtual std::string admobNativeBannerId() const = 0;
    virtual std::string admobInterstitialId() const = 0;
    virtual std::string admobRewardVideoId() const = 0;
    // One list serves AdMob and the Audience Network.
    virtual std::vector<std::string> admobTestDevices() const = 0;
    virtual std::string facebookBannerId() const = 0;
    virtual std::string facebookNativeBannerId() const = 0;
    virtual std::string facebookInterstitialId() const = 0;
    virtual std::string facebookRewardVideoId() const = 0;
    virtual std::string ironAppId() const = 0;
    // Optional: none means the provider does not answer it, and AdMob requests go without extras.
    virtual std::optional<std::vector<AdNetworkExtras>> admobNetworkExtras() const { return std::nullopt; }
};

// The application's key provider, set once by launch before the ad services start; not owned
// (the application delegate lives as long as the program). Null until then.
inline ZPAdKeysDelegate* adKeysDelegate = nullptr;
