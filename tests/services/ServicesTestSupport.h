// A scratch data folder per test, a quiet console and a clean main queue.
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
#include "support/Scratch.h"

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("qv-services");
        ASSERT_FALSE(dir_.empty());
        Console::setEchoToStdout(false);
        Console::clear();
        Paths::setDataRoot(dir_.string());
        FrameClock::reset(0);
        MainQueue::main().clear();
    }
    void TearDown() override {
        MainQueue::main().clear();
        removeScratchFolder(dir_);
        Console::setEchoToStdout(true);
    }

    void drain() { MainQueue::main().drain(FrameClock::now()); }
    void advance(double seconds) {
        FrameClock::advance(seconds);
        drain();
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};
