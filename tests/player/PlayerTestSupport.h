// Each test gets its own data folder (user defaults, analytics file), a recording audio engine,
// a recorded analytics log, a clean main queue on a reset frame clock and a seeded random source.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/AudioEngine.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Scratch.h"
#include "support/ScratchWorld.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserSetting.h"

class PlayerTest : public ScratchWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-player"));
        Analytics::setLogFile(std::nullopt);
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        FrameClock::reset(0);
        MainQueue::main().clear();
        Random::reseed(7);
        QVLSoundManager::resetBags();
        QVLUserSetting::setProvider(nullptr);
        engine_ = AudioEngine::start(AudioEngine::Output::Recording);
    }
    void TearDown() override {
        AudioEngine::shutdown();
        Analytics::setRecording(false);
        closeScratchWorld();  // the next test's data folder gets a fresh store
    }

    // The effects played since the last call, as "file@gain".
    std::vector<std::string> takePlayed() {
        std::vector<std::string> out;
        for (const auto& c : engine_->calls()) {
            if (c.op != "playEffect") continue;
            std::ostringstream s;
            s << c.file << "@" << c.gain;
            out.push_back(s.str());
        }
        engine_->clearCalls();
        return out;
    }

    void runMainQueueUntil(double seconds) {
        FrameClock::advance(seconds - FrameClock::now());
        MainQueue::main().drain(FrameClock::now());
    }

    AudioEngine* engine_ = nullptr;
};
