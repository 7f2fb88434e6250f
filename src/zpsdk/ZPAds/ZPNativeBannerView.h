// ZPNativeBannerView: the native-ad panel in the role of a banner. The root view controller makes
// one when its view loads and shows it along the bottom edge instead of the standard strip when
// remote configuration turns native ads on. It picks the phone or tablet layout file, parks its
// panel at the bottom of the scene, keeps it above the bottom safe area, darkens its background
// while an ad loads into an empty panel, and refuses AdMob native ads without an icon image
// (unless "<prefix>_CheckNativeUgly" is off), so that the standard banner shows instead.
#pragma once

#include <memory>
#include <string>

#include "zpsdk/ZPAds/ZPNativeAdView.h"

class ZPNativeBannerView : public ZPNativeView {
public:
    // "X.sks" becomes "X_Pad.sks" on the tablet idiom and "X_Phone.sks" on any other; none when
    // the panel cannot be made from that file.
    static std::shared_ptr<ZPNativeBannerView> create(const std::string& sceneFileNamed,
                                                      const std::string& googleAdKey, const std::string& fbAdKey);
    static std::string layoutFileName(const std::string& sceneFileNamed);

    // ---- Own state (in this order).
    std::shared_ptr<UIView> fixerView;  // not used by the native banner
    bool bannerIsOnTop = false;
    CGFloat bannerHeight = 0;
    CGPoint mainPos;

    void layoutAd() override;
    void loadAd() override;
    void moveIn() override;
    void moveOut() override;
    void adLoaderDidReceive(NativeAdLoader& loader, const std::shared_ptr<NativeAd>& ad) override;

    // No icon, or an icon without an image, while the check is on.
    static bool isUglyNativeAd(const NativeAd& ad);
};
