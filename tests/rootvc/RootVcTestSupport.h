// A root view controller world: scratch data, a quiet console, the frame clock at 0, remote values
// of the test's own, fresh ad clients (every load fails unless a test says otherwise), a key
// provider, the network reachable, a recording audio engine and a 375 x 667 phone.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ads/AdsTestSupport.h"
#include "libs_oxmira/GameCenter/GameCenterClient.h"
#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/SKView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/NativeAds.h"
#include "platform/services/NetworkReachability.h"
#include "zpsdk/ZPAds/ZPBannerView.h"
#include "zpsdk/ZPAds/ZPNativeBannerView.h"
#include "zpsdk/ZPAppDelegate.h"
#include "zpsdk/ZPViewController.h"

class RootVcTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        savedDevice_ = DeviceProfile::current();
        DeviceProfile::current() = *DeviceProfile::parse("375x667@2");
        NativeAdSettings::reset();
        NetworkReachability::setReachable(true);
        AudioEngine::start(AudioEngine::Output::Recording);
        adKeysDelegate = &keys_;
        ZPAppDelegate::lastBannerClickDate.reset();
        currentRootViewController.reset();
    }
    void TearDown() override {
        controller_.reset();
        currentRootViewController.reset();
        AudioEngine::shutdown();
        NetworkReachability::setOverride(std::nullopt);
        NativeAdSettings::reset();
        ZPAppDelegate::lastBannerClickDate.reset();
        DeviceProfile::current() = savedDevice_;
        AdsTest::TearDown();
    }

    // A loaded controller whose view is a scene view of the device's size.
    template <class Controller = ZPViewController>
    std::shared_ptr<Controller> loadController() {
        auto vc = std::make_shared<Controller>();
        const CGSize b = DeviceProfile::current().bounds();
        vc->setView(std::make_shared<SKView>(CGRect{0, 0, b.width, b.height}));
        vc->loadViewIfNeeded();
        controller_ = vc;
        return vc;
    }

    static void bannerLoads(AdNetworkId network, bool fill, int code = AdClientSettings::kNoFillCode) {
        AdClientSettings::setLoadOverride(network, AdFormat::Banner,
                                          fill ? AdClientSettings::LoadOutcome::fill()
                                               : AdClientSettings::LoadOutcome::fail(code));
    }

    // Banner loads in the order they reached the ad clients ("AdMob", "AudienceNetwork").
    static std::vector<std::string> bannerLoadNetworks() {
        std::vector<std::string> out;
        for (const auto& call : AdClients::calls()) {
            const auto dot = call.find(".Banner.load");
            if (dot != std::string::npos) out.push_back(call.substr(0, dot));
        }
        return out;
    }

    TestKeys keys_;
    std::shared_ptr<UIViewController> controller_;

private:
    DeviceProfile savedDevice_;
};
