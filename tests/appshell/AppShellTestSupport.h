// A fixture for the app shell: a scratch data root, a remote-configuration client of the test's
// own, the key names as before launch, analytics recorded and a fixed wall clock in UTC.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/Analytics.h"
#include "platform/services/CrashLog.h"
#include "platform/services/RemoteConfig.h"
#include "support/ScratchWorld.h"
#include "zpsdk/HVAppClient.h"
#include "zpsdk/HVAppConfig.h"

class AppShellTest : public ScratchWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-appshell"));
        savedTz_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
        FrameClock::reset(0);
        MainQueue::main().clear();
        HVAppConfig::resetKeyNames();
        HVAppConfig::setConfig(&config_);
        HVAppClient::resetShared();
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        Date::setNow(kStart);
    }
    void TearDown() override {
        Date::setNow(std::nullopt);
        Analytics::clearRecorded();
        Analytics::setRecording(false);
        HVAppClient::resetShared();
        HVAppConfig::setConfig(nullptr);
        HVAppConfig::resetKeyNames();
        MainQueue::main().clear();
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        closeScratchWorld();
    }

    void drain() { MainQueue::main().drain(FrameClock::now()); }

    // A remote-configuration source document in the scratch folder.
    std::string writeSource(const std::string& json, const std::string& name = "remote.json") {
        const auto p = dir_ / name;
        writeFile(p, json);
        return p.string();
    }

    // 2026-01-01 12:00 UTC, in seconds since the reference date.
    static constexpr double kStart = 788918400.0 + 12 * 3600.0;
    static constexpr double kDay = 86400.0;

    RemoteConfig config_;
    std::optional<std::string> savedTz_;
};
