// A scratch data folder per test, a quiet console, a clean main queue and no development switches
// left behind.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/services/DevSettings.h"
#include "support/Scratch.h"

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("qv-services");
        // A failed assertion returns from SetUp here, so an empty path never becomes the data
        // root.
        ASSERT_FALSE(dir_.empty());
        Console::setEchoToStdout(false);
        Console::clear();
        Paths::setDataRoot(dir_.string());
        // The clock restarts at zero, so the time within a test is the sum of its own advances.
        FrameClock::reset(0);
        MainQueue::main().clear();
    }
    void TearDown() override {
        MainQueue::main().clear();
        DevSettings::reset();
        removeScratchFolder(dir_);
        Console::setEchoToStdout(true);
    }

    void drain() { MainQueue::main().drain(FrameClock::now()); }
    // Moves the clock before draining, so the queue is drained at the later time and not at the
    // one the step began with.
    void advance(double seconds) {
        FrameClock::advance(seconds);
        drain();
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};
