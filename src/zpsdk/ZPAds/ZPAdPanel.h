// ZPAdPanel: puts a stand-in ad on show the way the network's own screen would: the ad object
// goes on show and a ZPRewardedVideoView is laid over the presenting controller's view (none:
// the top-most controller's, else the running application's view). The panel's close button
// closes the ad; without any view (headless runs, tests) the ad stays on show until something
// closes it. The ad managers take the panel down when the ad tells them it closed.
#pragma once

#include <memory>

#include "zpsdk/ZPAds/ZPRewardedVideoView.h"

class StandInAd;
class UIViewController;

namespace ZPAdPanel {

// How long the stand-in interstitial counts down before "Close the ad to go on".
inline constexpr double kInterstitialSeconds = 3.0;

// False when the ad would not go on show (none ready, already on show, or the network refused).
// The close button closes the ad, watched to its end once the countdown ran out.
bool present(const std::shared_ptr<StandInAd>& ad, const std::shared_ptr<UIViewController>& presenter,
             double seconds, ZPRewardedVideoView::Texts texts, std::weak_ptr<ZPRewardedVideoView>& panelOut);

// Takes a panel down (nothing when it is gone).
void remove(std::weak_ptr<ZPRewardedVideoView>& panel);

}  // namespace ZPAdPanel
