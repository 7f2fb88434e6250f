// A scratch data root, a quiet console, the frame clock at 0, an empty main queue, recorded
// analytics, fresh ad clients and remote values under the game's key names from a client of the
// test's own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/AdClients.h"
#include "platform/services/Analytics.h"
#include "platform/services/RemoteConfig.h"
#include "services/ServicesTestSupport.h"
#include "support/TestAdKeys.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"
#include "zpsdk/ZPAds/ZPInterstitial.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPViewController.h"

class AdsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Analytics::setLogFile(path("analytics.jsonl"));
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        AdClients::resetAll();
        HVAppConfig::buildRemoteConfigKeys("Quorvel");
        HVAppConfig::setConfig(&config_);
        adsStarted = false;
        adKeysDelegate = nullptr;
        ZPInterstitial::resetShared();
        ZPRewarded::resetShared();
    }
    void TearDown() override {
        adKeysDelegate = nullptr;
        adsStarted = false;
        currentRootViewController.reset();
        ZPInterstitial::resetShared();
        ZPRewarded::resetShared();
        HVAppConfig::setConfig(nullptr);
        HVAppConfig::resetKeyNames();
        AdClients::resetAll();
        Analytics::setRecording(false);
        Analytics::clearRecorded();
        Analytics::setLogFile(std::nullopt);
        ServicesTest::TearDown();
    }

    // Remote values by key name ("Quorvel_BannerNetworkPriority"); replaces earlier ones.
    void setRemote(const std::map<std::string, std::string>& values) {
        Dictionary d;
        for (const auto& [key, value] : values) d.set(key, Value(value));
        config_.setDefaults(d);
    }

    RemoteConfig config_;
};
