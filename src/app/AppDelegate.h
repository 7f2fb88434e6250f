// AppDelegate: the game's application delegate. It runs the launch sequence, answers the SDK's
// key questions (prefix, remote defaults, store and ad identifiers) and passes the host's
// lifecycle on to the SDK's base with the game's own reactions.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAppDelegate.h"

class AppDelegate : public ZPAppDelegate, public ZPAdKeysDelegate {
public:
    bool didFinishLaunching(Application& application, const DictionaryPtr& launchOptions) override;
    void willEnterForeground(Application& application) override;
    void didBecomeActive(Application& application) override;
    // Opened addresses go to the Facebook platform client, whose answer this returns.
    bool openURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                 const Value& annotation);
    // A device token for remote notifications: accepted, unused.
    void didRegisterForRemoteNotifications(const std::string& deviceToken) {}

    // ---- ZPAdKeysDelegate
    std::string prefix() const override;
    Dictionary defaultRemoteConfig() const override;
    std::string appId() const override;
    std::string admobAppId() const override;
    std::string admobBannerId() const override;
    std::string admobNativeBannerId() const override;
    std::string admobInterstitialId() const override;
    std::string admobRewardVideoId() const override;
    std::vector<std::string> admobTestDevices() const override;
    std::string facebookBannerId() const override;
    std::string facebookNativeBannerId() const override;
    std::string facebookInterstitialId() const override;
    std::string facebookRewardVideoId() const override;
    std::string ironAppId() const override;
};
