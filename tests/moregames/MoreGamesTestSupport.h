// More-games fixtures: the cross-promotion world (scratch data root, loopback store, remote list of
// the test's own) plus a fresh shared game list per test, recorded analytics, small scene files
// written by the test, and helpers to fill the game list's stored names, identifiers and icons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crosspromo/CrossPromoTestSupport.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"
#include "platform/services/Analytics.h"
#include "support/Scratch.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGameManager.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGamesNode.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGamesPopup.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"
#include "zpsdk/ZPButton.h"

using Texts = std::vector<std::string>;

// Counts what a strip or popup tells its owner.
struct StripDelegate : HVMoreGamesDelegate {
    void moreGamesNodeDidShow() override { ++shown; }
    int shown = 0;
};
struct PopupDelegate : HVMoreGamesPopupDelegate {
    void moreGamesPopupDidShowGames() override { ++ready; }
    int ready = 0;
};

// One "game_<i>" tile of a test scene file: a sprite with an "icon" sprite and an "lbName" label.
inline std::string tileJson(int i, int x = 0) {
    return R"({"class": "SKSpriteNode", "name": "game_)" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(x) + R"(, 0], "size": [100, 120], "children": [
        {"class": "SKSpriteNode", "name": "icon", "size": [80, 80], "color": "#888888"},
        {"class": "SKLabelNode", "name": "lbName", "text": "-"}]})";
}
// A strip file: "mainNode" holding the given nodes.
inline std::string stripJson(const std::string& nodes, const std::string& siblings = "") {
    return R"({"class": "SKNode", "children": [)" + siblings + (siblings.empty() ? "" : ", ") +
           R"({"name": "mainNode", "children": [)" + nodes + "]}]}";
}

class MoreGamesTest : public CrossPromoTest {
protected:
    void SetUp() override {
        CrossPromoTest::SetUp();
        HVMoreGameManager::resetShared();
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        searchResourcesFirst(dir_ / "res");
    }
    void TearDown() override {
        HVMoreGameManager::resetShared();
        Analytics::setRecording(false);
        CrossPromoTest::TearDown();
    }

    // The game list as an earlier launch left it: bundle identifiers (remote), names, store
    // identifiers and, for the given indices, an icon file.
    void knownGames(const Texts& bundleIds, const Texts& names, const Texts& appIds = {}) {
        std::string list;
        for (const auto& id : bundleIds) list += (list.empty() ? "" : ",") + id;
        setRemoteGames(list);
        UserDefaults::standard().set(HVMoreGameManager::kNamesKey, textArray(names));
        UserDefaults::standard().set(HVMoreGameManager::kAppIdsKey, textArray(appIds));
    }
    void storeIcons(const std::vector<int>& indices, std::uint8_t tint = 0) {
        for (const int i : indices)
            ASSERT_TRUE(HVAPIClient::saveImage(testPicture(tint), HVMoreGameManager::iconFileName(i)));
    }
    // A scene file "<name>.json" in the test's resource folder.
    void writeScene(const std::string& name, const std::string& json) {
        std::filesystem::create_directories(dir_ / "res");
        writeFile(dir_ / "res" / (name + ".json"), json);
    }

    // Waits, without running the main queue, until it holds n pieces of work (answers of the
    // store handed to it, say).
    bool waitUntilPending(size_t n, double seconds = kPatienceSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (MainQueue::main().pendingCount() < n) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static Value textArray(const Texts& list) {
        Array a;
        for (const auto& t : list) a.emplace_back(t);
        return Value(std::move(a));
    }
    static std::string labelText(const ZPButton& button) {
        auto label = button.childNodeAs<SKLabelNode>("lbName");
        return label && label->text() ? *label->text() : "<none>";
    }
    // Whether the button's icon shows the test picture of that tint rather than its design.
    static bool showsPicture(const ZPButton& button, std::uint8_t tint = 0) {
        auto icon = button.childNodeAs<SKSpriteNode>("icon");
        return icon && icon->texture() && icon->texture()->pixelAt(0, 0) == testPicture(tint).pixelAt(0, 0);
    }
    // The "open_App_Store" identifiers in the order the pages were opened.
    static Texts openedStorePages() {
        Texts out;
        for (const auto& e : Analytics::recorded()) {
            if (e.name != "open_App_Store") continue;
            auto it = e.params.find("appleId");
            out.push_back(it != e.params.end() && it->second.asText() ? *it->second.asText() : "<missing>");
        }
        return out;
    }
};
