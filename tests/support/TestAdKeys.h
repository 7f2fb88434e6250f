// A key provider for tests: the game's prefix, no remote defaults, ad identifiers of the right
// form, and the values tests vary as fields.
#pragma once

#include <string>
#include <vector>

#include "zpsdk/ZPAdKeysDelegate.h"

// Answers each key query with a constant, apart from three that return public fields, so a test
// sets up its case by assigning to a field instead of deriving another class. The AdMob native
// banner and the Facebook identifiers are empty strings.
class TestKeys : public ZPAdKeysDelegate {
public:
    std::string prefix() const override { return "Quorvel"; }
    Dictionary defaultRemoteConfig() const override { return {}; }
    std::string appId() const override { return storeIdentifier; }
    // An AdMob app identifier has a tilde before its last part, an ad unit identifier a slash; the
    // units here differ in their last digit.
    std::string admobAppId() const override { return "ca-app-pub-0000000000000000~0000000000"; }
    std::string admobBannerId() const override { return "ca-app-pub-0000000000000000/0000000001"; }
    std::string admobNativeBannerId() const override { return ""; }
    std::string admobInterstitialId() const override { return "ca-app-pub-0000000000000000/0000000002"; }
    std::string admobRewardVideoId() const override { return "ca-app-pub-0000000000000000/0000000003"; }
    std::vector<std::string> admobTestDevices() const override { return testDevices; }
    std::string facebookBannerId() const override { return ""; }
    std::string facebookNativeBannerId() const override { return ""; }
    std::string facebookInterstitialId() const override { return ""; }
    std::string facebookRewardVideoId() const override { return ""; }
    std::string ironAppId() const override { return ironKey; }

    // Read afresh at each call, so an assignment shows from the next query on.
    std::string storeIdentifier = "1234567890";
    std::vector<std::string> testDevices{"device-a", "device-b"};
    std::string ironKey = "iron-key";
};
