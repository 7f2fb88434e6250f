// The ad fixture with the managers fresh, the ad services started, the key provider set, the
// network reachable, a fixed wall clock, scripted percentage draws and the four interstitial
// notifications recorded in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsTestSupport.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Random.h"
#include "platform/services/CrashLog.h"
#include "platform/services/NetworkReachability.h"
#include "zpsdk/ZPAds/HVClickAdAnalytics.h"
#include "zpsdk/ZPAds/ZPInterstitial.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPAppDelegate.h"

// Every draw from 0 to 99 comes out as `draw`.
class FixedDraw : public RandomSource {
public:
    std::uint32_t draw = 0;
    std::uint32_t next32() override { return 1000 + draw; }  // above the rejection threshold of 100
};

class AdManagersTest : public AdsTest {
protected:
    using Names = std::vector<std::string>;
    static constexpr double kNow = 700000000.0;

    void SetUp() override {
        AdsTest::SetUp();
        adKeysDelegate = &keys;
        adsStarted = true;
        NetworkReachability::setReachable(true);
        Date::setNow(kNow);
        Random::setSource(draws);
        ZPAppDelegate::lastBannerClickDate.reset();
        CrashLog::setRecording(true);
        CrashLog::clearRecorded();
        for (const char* name : {ZPInterstitial::kWillPresentNotification, ZPInterstitial::kWillDismissNotification,
                                 ZPInterstitial::kDidDismissNotification, ZPInterstitial::kDidFailToPresentNotification,
                                 ZPRewarded::kDidCloseNotification}) {
            tokens_.push_back(NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const Notification& n) { posted.push_back(n.name); }));
        }
    }
    void TearDown() override {
        for (auto token : tokens_) NotificationCenter::defaultCenter().removeObserver(token);
        CrashLog::setRecording(false);
        CrashLog::clearRecorded();
        ZPAppDelegate::lastBannerClickDate.reset();
        Random::setSource(nullptr);
        Date::setNow(std::nullopt);
        NetworkReachability::setOverride(std::nullopt);
        AdsTest::TearDown();
    }

    // Loads of a network and format fill (or fail with the code).
    static void fills(AdNetworkId network, AdFormat format) {
        AdClientSettings::setLoadOverride(network, format, AdClientSettings::LoadOutcome::fill());
    }
    static void fails(AdNetworkId network, AdFormat format, int code = AdClientSettings::kNoFillCode) {
        AdClientSettings::setLoadOverride(network, format, AdClientSettings::LoadOutcome::fail(code));
    }
    // Every network's loads of the format fail.
    static void allFail(AdFormat format) {
        for (auto n : {AdNetworkId::AdMob, AdNetworkId::AudienceNetwork, AdNetworkId::IronSource}) fails(n, format);
    }

    // The load calls of the call log, in order ("AdMob.Interstitial.load <unit>" and so on).
    static Names loads() {
        Names out;
        for (const auto& call : AdClients::calls())
            if (call.find(".load") != std::string::npos) out.push_back(call);
        return out;
    }

    void drainAll(int turns = 30) {
        for (int i = 0; i < turns; ++i) drain();
    }

    TestKeys keys;
    std::shared_ptr<FixedDraw> draws = std::make_shared<FixedDraw>();
    Names posted;

private:
    std::vector<NotificationCenter::Token> tokens_;
};
