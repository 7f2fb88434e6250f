/*
 * Runs the launch steps in one fixed sequence and afterwards answers the SDK's questions about
 * keys. The launch puts this object in place as the ad key source before the ad networks start,
 * builds the remote config keys from the prefix before the shared client is made with the
 * defaults, and ends by preloading the sounds. The store and ad identifiers are looked up in
 * ZPAppSettings at the time of the call, so nothing is cached here. Foreground and activation
 * calls go to the base's handlers, opened addresses to Facebook.
 */
#include "app/AppDelegate.h"

#include "platform/app/AudioEngine.h"
#include "platform/services/Analytics.h"
#include "platform/services/FacebookPlatform.h"
#include "player/QVLSoundManager.h"
#include "zpsdk/HVAppClient.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/RatingPrompter.h"
#include "zpsdk/ZPAppSettings.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"

namespace {

// The key in defaultRemoteConfig spells this prefix out, so a change here has to be made there as
// well.
constexpr const char* kPrefix = "Quorvel";

}  // namespace

bool AppDelegate::didFinishLaunching(Application& application, const DictionaryPtr& launchOptions) {
    if (AudioEngine* engine = AudioEngine::shared()) {
        // Other applications keep playing, no hardware decoding, the silent switch is honoured.
        engine->configureSession({.mixWithOthers = true, .useHardwareDecoder = false, .honourSilentSwitch = true});
        // Reached only with an engine present, after its session has been configured; without one
        // the launch goes on and skips both steps.
        becomeAudioSessionDelegate();
    }
    adKeysDelegate = this;
    startAdNetworks();
    RatingPrompter::setAppStoreID(appId());
    HVAppConfig::buildRemoteConfigKeys(prefix());
    HVAppClient::createShared(defaultRemoteConfig());
    Analytics::logEvent("app_open");
    HVAppClient::setCrashlyticsUserId();
    RatingPrompter::appLaunched(true);
    FacebookPlatform::applicationDidFinishLaunching(launchOptions);
    FacebookPlatform::setAutoLogAppEventsEnabled(true);
    FacebookPlatform::setAutoInitEnabled(true);
    FacebookPlatform::setAdvertiserIDCollectionEnabled(true);
    FacebookPlatform::initializeSDK(nullptr);
    FacebookPlatform::activateApp();
    QVLSoundManager::preloadSounds();
    return true;
}

void AppDelegate::willEnterForeground(Application& application) { handleWillEnterForeground(); }

void AppDelegate::didBecomeActive(Application& application) {
    handleDidBecomeActive();
    FacebookPlatform::activateApp();
}

bool AppDelegate::openURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                          const Value& annotation) {
    return FacebookPlatform::applicationOpenURL(url, sourceApplication, annotation);
}

std::string AppDelegate::prefix() const { return kPrefix; }

// Built anew at each call; didFinishLaunching hands it to the shared client as its defaults.
Dictionary AppDelegate::defaultRemoteConfig() const {
    Dictionary d;
    d.set("Quorvel_InterstitialSplashAdPercent", Value(0));
    return d;
}

// The store and ad identifiers are settings of the application (assets/AppSettings.json), in
// the forms the store and the ad networks use; a network or ad kind the build does not use has
// an empty one.
std::string AppDelegate::appId() const { return ZPAppSettings::text("appStoreId"); }
std::string AppDelegate::admobAppId() const { return ZPAppSettings::text("admobAppId"); }
std::string AppDelegate::admobBannerId() const { return ZPAppSettings::text("admobBannerId"); }
std::string AppDelegate::admobNativeBannerId() const { return ZPAppSettings::text("admobNativeBannerId"); }
std::string AppDelegate::admobInterstitialId() const { return ZPAppSettings::text("admobInterstitialId"); }
std::string AppDelegate::admobRewardVideoId() const { return ZPAppSettings::text("admobRewardVideoId"); }
// No device is named as a test device: the list is empty and is not read from the settings.
std::vector<std::string> AppDelegate::admobTestDevices() const { return {}; }
std::string AppDelegate::facebookBannerId() const { return ZPAppSettings::text("facebookBannerId"); }
std::string AppDelegate::facebookNativeBannerId() const { return ZPAppSettings::text("facebookNativeBannerId"); }
std::string AppDelegate::facebookInterstitialId() const { return ZPAppSettings::text("facebookInterstitialId"); }
std::string AppDelegate::facebookRewardVideoId() const { return ZPAppSettings::text("facebookRewardVideoId"); }
std::string AppDelegate::ironAppId() const { return ZPAppSettings::text("ironAppId"); }
