// Cross-promotion fixtures: a scratch world with the store lookup pointed at a loopback server of
// canned answers, a remote configuration of the test's own, and helpers to wait for network
// answers while the main queue is drained.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/app/UIImage.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SystemLog.h"
#include "support/LoopbackServer.h"
#include "support/Patience.h"
#include "support/ScratchWorld.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/NewGame_MoreGames/HVAPIClient.h"

// A 2 x 2 picture with four different pixels, and its PNG bytes.
inline UIImage testPicture(std::uint8_t tint = 0) {
    return UIImage(2, 2, {255, 0, tint, 255, 0, 255, tint, 255, 0, 0, 255, 255, 10, 20, 30, 128});
}
inline std::string pngOf(const UIImage& image) { return image.pngData().value_or(""); }

class CrossPromoTest : public ScratchWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-crosspromo"));
        FrameClock::reset(0);
        MainQueue::main().clear();
        HVAppConfig::setConfig(&config_);
        HVAPIClient::setLookupEndpoint(server_.url("/store"));
        SystemLog::setRecording(true);
        SystemLog::clearRecorded();
    }
    void TearDown() override {
        // Let answers still in flight land before the world goes away.
        waitUntil([] { return false; }, 0.05);
        MainQueue::main().clear();
        SystemLog::setRecording(false);
        HVAPIClient::setLookupEndpoint(std::nullopt);
        HVAppConfig::setConfig(nullptr);
        closeScratchWorld();
    }

    void drain() { MainQueue::main().drain(FrameClock::now()); }
    // Drains the main queue until the condition holds or the time is up; the condition's result.
    bool waitUntil(const std::function<bool()>& condition, double seconds = kPatienceSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            drain();
            if (condition()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void setRemoteGames(const std::string& list) {
        Dictionary d;
        d.set(HVAppConfig::keyName(HVAppConfig::Key::MoreGames), Value(list));
        config_.setDefaults(d);
    }

    RemoteConfig config_;
    RouteServer server_;
};
