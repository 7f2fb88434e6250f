// Shared set-up of the progress-bar and scene-effect tests: a quiet console, a fixed random
// source, the device profile put back, the shared leaves node forgotten, and frames driven on
// the action engine.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ScenesAndNodes/QVLLeavesNode.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKNode.h"
#include "player/QVLUserSetting.h"
#include "toolkit/ToolkitTestSupport.h"
#include "zpsdk/VibrateCapability.h"

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        roots_ = Resources::roots();
        Console::setEchoToStdout(false);
        Console::clear();
        Random::reseed(11);
        QVLLeavesNode::resetSharedForTesting();
    }
    void TearDown() override {
        QVLLeavesNode::resetSharedForTesting();
        QVLUserSetting::setProvider(nullptr);
        UIDevice::resetHapticsCapabilityForTesting();
        Random::setSource(nullptr);
        Resources::setRoots(roots_);
        Console::setEchoToStdout(true);
    }

    // Frames of 1/60 s on the action engine (emitters simulate in the same pass).
    static void runFrames(SKNode& root, int frames) {
        for (int i = 0; i < frames; ++i) root.evaluateActions(1.0 / 60);
    }
    static void runSeconds(SKNode& root, double seconds) {
        runFrames(root, static_cast<int>(std::lround(seconds * 60)));
    }

    // Only these folders for resources (the source assets stay reachable when asked).
    static void useRoots(std::vector<std::string> roots) { Resources::setRoots(std::move(roots)); }
    static std::string testData(const std::string& sub) { return std::string(QV_TEST_DATA) + "/progress/" + sub; }

private:
    std::vector<std::string> roots_;
    ProfileGuard profile_;
};
