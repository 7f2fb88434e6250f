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

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qv-services-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        Console::setEchoToStdout(false);
        Console::clear();
        Paths::setDataRoot(dir_.string());
        FrameClock::reset(0);
        MainQueue::main().clear();
    }
    void TearDown() override {
        MainQueue::main().clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        Console::setEchoToStdout(true);
    }

    void drain() { MainQueue::main().drain(FrameClock::now()); }
    void advance(double seconds) {
        FrameClock::advance(seconds);
        drain();
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static void writeFile(const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string readFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static int consoleLinesContaining(const std::string& fragment) {
        int n = 0;
        for (const auto& l : Console::lines()) n += l.find(fragment) != std::string::npos;
        return n;
    }

    std::filesystem::path dir_;
};
