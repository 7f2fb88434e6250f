/*
 * Configures the cloud application and the ad clients from the key provider, then waits for
 * AdMob's completion to set the shared flag and ask for the first banner, interstitial and, later,
 * rewarded video.
 */
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"

#include <utility>

#include "platform/foundation/Console.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/AdClients.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAds/ZPInterstitial.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPViewController.h"

void startAdNetworks() {
    // Runs ahead of the key check, so it happens even when no provider is set.
    CloudApp::configure();
    const ZPAdKeysDelegate* keys = adKeysDelegate;
    if (!keys) {
        Console::line("startAdNetworks: no key provider, the ad services are not started");
        return;
    }
    AudienceNetworkClient::shared().addTestDevices(keys->admobTestDevices());
    IronSourceClient::shared().initWithAppKey(keys->ironAppId(), {"rewardedvideo", "interstitial"});
    AdMobClient::shared().start([](const AdMobClient::Status&) { onAdsStarted(); });
}

void onAdsStarted() {
    // Set before the requests below, because ad components read this flag.
    adsStarted = true;
    if (auto root = currentRootViewController.lock()) root->refreshBanner();
    ZPInterstitial::shared().loadInterstitial();
    MainQueue::main().asyncAfter(kAdsStartedVideoDelaySeconds, [] { ZPRewarded::shared().loadVideo(); });
}
