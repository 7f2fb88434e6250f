// A fixture base for tests that run game code against a world of their own: a scratch folder as
// the data root (the user defaults are saved there and forgotten after the test), a quiet console,
// a resource folder searched before the others, and a tree's actions stepped frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKNode.h"
#include "platform/services/DevSettings.h"
#include "support/Scratch.h"

class ScratchWorldTest : public ::testing::Test {
protected:
    // Makes the scratch folder "<prefix>-XXXXXX" (dir_) and points the data root at it, or at its
    // `dataSubfolder` (made here); quiets and clears the console. False, with nothing changed,
    // when no folder could be made.
    [[nodiscard]] bool openScratchWorld(std::string_view prefix, const std::string& dataSubfolder = "") {
        dir_ = makeScratchFolder(prefix);
        if (dir_.empty()) return false;
        const std::filesystem::path data = dataSubfolder.empty() ? dir_ : dir_ / dataSubfolder;
        std::filesystem::create_directories(data);
        Paths::setDataRoot(data.string());
        Console::setEchoToStdout(false);
        Console::clear();
        return true;
    }

    // Puts a folder in front of the resource roots; closeScratchWorld() brings back the list as it
    // was before the first call.
    void searchResourcesFirst(const std::filesystem::path& folder) {
        if (!savedRoots_) savedRoots_ = Resources::roots();
        std::vector<std::string> roots{folder.string()};
        const auto& current = Resources::roots();
        roots.insert(roots.end(), current.begin(), current.end());
        Resources::setRoots(roots);
    }

    // Puts the resource roots back, saves and forgets the user defaults and the development
    // switches, clears the data root, removes the scratch folder and lets the console echo again.
    void closeScratchWorld() {
        DevSettings::reset();
        if (savedRoots_) Resources::setRoots(*savedRoots_);
        savedRoots_.reset();
        UserDefaults::standard().flush();
        UserDefaults::resetStandard();
        Paths::setDataRoot("");
        removeScratchFolder(dir_);
        Console::setEchoToStdout(true);
    }

    // Runs a tree's actions for `frames` equal frames of `seconds` in all.
    static void advance(SKNode& node, double seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) node.evaluateActions(seconds / frames);
    }

    std::filesystem::path dir_;

private:
    std::optional<std::vector<std::string>> savedRoots_;
};
