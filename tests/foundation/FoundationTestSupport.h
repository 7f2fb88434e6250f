// A scratch folder per test, removed afterwards, and a quiet console to read lines back from.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Console.h"
#include "support/Scratch.h"

class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("qv-foundation");
        ASSERT_FALSE(dir_.empty());
        Console::setEchoToStdout(false);
        Console::clear();
    }
    void TearDown() override {
        removeScratchFolder(dir_);
        Console::setEchoToStdout(true);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Every name in the scratch folder, sorted, so a stray temporary file shows up.
    std::string listing() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
        return out;
    }

    std::filesystem::path dir_;
};
