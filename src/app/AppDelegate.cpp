#include "app/AppDelegate.h"

#include "platform/app/AudioEngine.h"
#include "platform/services/Analytics.h"
#include "platform/services/FacebookPlatform.h"
#include "player/QVLSoundManager.h"
#include "zpsdk/HVAppClient.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/RatingPrompter.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"

namespace {

// The application's identifiers: settings, in the forms the store and the ad networks use.
constexpr const char* kPrefix = "Quorvel";
constexpr const char* kAppStoreId = "1460000007";
constexpr const char* kAdmobAppId = "ca-app-pub-4719038562240917~5820417736";
constexpr const char* kAdmobBannerId = "ca-app-pub-4719038562240917/1093846257";
constexpr const char* kAdmobInterstitialId = "ca-app-pub-4719038562240917/6628104935";
constexpr const char* kAdmobRewardVideoId = "ca-app-pub-4719038562240917/3307561842";
// The networks and ad kinds this build does not use share one empty answer.
const std::string emptyAdIdentifier;

}  // namespace

bool AppDelegate::didFinishLaunching(Application& application, const DictionaryPtr& launchOptions) {
    if (AudioEngine* engine = AudioEngine::shared()) {
        // Other applications keep playing, no hardware decoding, the silent switch is honoured.
        engine->configureSession({.mixWithOthers = true, .useHardwareDecoder = false, .honourSilentSwitch = true});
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

Dictionary AppDelegate::defaultRemoteConfig() const {
    Dictionary d;
    d.set("Quorvel_InterstitialSplashAdPercent", Value(0));
    return d;
}

std::string AppDelegate::appId() const { return kAppStoreId; }
std::string AppDelegate::admobAppId() const { return kAdmobAppId; }
std::string AppDelegate::admobBannerId() const { return kAdmobBannerId; }
std::string AppDelegate::admobNativeBannerId() const { return emptyAdIdentifier; }
std::string AppDelegate::admobInterstitialId() const { return kAdmobInterstitialId; }
std::string AppDelegate::admobRewardVideoId() const { return kAdmobRewardVideoId; }
std::vector<std::string> AppDelegate::admobTestDevices() const { return {}; }
std::string AppDelegate::facebookBannerId() const { return emptyAdIdentifier; }
std::string AppDelegate::facebookNativeBannerId() const { return emptyAdIdentifier; }
std::string AppDelegate::facebookInterstitialId() const { return emptyAdIdentifier; }
std::string AppDelegate::facebookRewardVideoId() const { return emptyAdIdentifier; }
std::string AppDelegate::ironAppId() const { return emptyAdIdentifier; }
