// The start of the ad services at launch and what follows when AdMob reports that it has started,
// with the ads-started flag every ad component reads.
//
// onAdsStarted reaches three objects that live elsewhere:
// - the root view controller, through currentRootViewController (ZPViewController.h, weak);
// - the interstitial manager ZPInterstitial::shared() (created then when need be);
// - the rewarded-video manager ZPRewarded::shared().
#pragma once

#include <functional>
#include <memory>

// False until AdMob reports that it has started, then true for good.
inline bool adsStarted = false;

// How long after the AdMob start the first rewarded video is asked for.
inline constexpr double kAdsStartedVideoDelaySeconds = 10.0;

// Starts the cloud application set-up, then, when the key provider is set, the Audience Network
// test devices, IronSource with the key provider's application key and the units "rewardedvideo"
// and "interstitial", and AdMob with onAdsStarted as its completion. Launch calls it once.
void startAdNetworks();
// AdMob's start completion: sets adsStarted, refreshes the banner, loads an interstitial and,
// kAdsStartedVideoDelaySeconds later on the main queue, a rewarded video.
void onAdsStarted();
