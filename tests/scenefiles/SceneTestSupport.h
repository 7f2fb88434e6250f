// Shared set-up of the scene-file tests: the resource folders point at the test data, the
// console is quiet and empty, and lines can be counted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"

class SceneDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Resources::roots();
        Resources::setRoots({std::string(QV_TEST_DATA) + "/scenes"});
        Console::setEchoToStdout(false);
        Console::clear();
    }
    void TearDown() override { Resources::setRoots(saved_); }

    static size_t linesWith(std::string_view fragment) {
        size_t n = 0;
        for (const auto& l : Console::lines())
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }
    static std::string allLines() {
        std::string s;
        for (const auto& l : Console::lines()) s += l + "\n";
        return s;
    }

private:
    std::vector<std::string> saved_;
};
