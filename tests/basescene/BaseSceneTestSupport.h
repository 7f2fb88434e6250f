// Shared set-up of the base-scene tests: a quiet console, the device profile, the remote
// configuration defaults, the rewarded-video stand-in and the cross-promotion builders are put
// back after each test; the user defaults live in a file of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameClasses.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/SKView.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/RemoteConfig.h"
#include "support/Scratch.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGamesNode.h"
#include "zpsdk/NewGame_MoreGames/HVMoreGamesPopup.h"
#include "zpsdk/HVAppConfig.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameGifNode.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPScene.h"

// Fixture for tests that change process-wide state. SetUp saves the device profile and the remote
// defaults before it touches them, and TearDown puts them back, so a test may change either
// freely.
class BaseSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameClasses();
        savedProfile_ = DeviceProfile::current();
        // A copy is needed because the next line replaces the defaults that `defaults()` refers
        // to.
        savedRemoteDefaults_ = RemoteConfig::shared().defaults().copy();
        RemoteConfig::shared().setDefaults(Dictionary());
        dir_ = makeScratchFolder("qv-basescene");
        // A failure here skips the test body, yet googletest still runs TearDown; the two saved
        // values it restores are therefore taken before this line.
        ASSERT_FALSE(dir_.empty());
        UserDefaults::resetStandard((dir_ / "defaults.json").string());
        AdClientSettings::setRewardedFill(std::nullopt);
        ZPRewarded::shared().resetCounters();
        Console::setEchoToStdout(false);
        Console::clear();
    }
    void TearDown() override {
        HVNewGameNode::builder = nullptr;
        HVNewGameGifNode::builder = nullptr;
        HVMoreGamesNode::builder = nullptr;
        HVMoreGamesPopup::builder = nullptr;
        AdClientSettings::setRewardedFill(std::nullopt);
        RemoteConfig::shared().setDefaults(*savedRemoteDefaults_);
        // The user defaults leave the scratch file before its folder is removed.
        UserDefaults::resetStandard();
        removeScratchFolder(dir_);
        DeviceProfile::current() = savedProfile_;
        Console::setEchoToStdout(true);
    }

    // A view of the size, the scene presented in it.
    std::shared_ptr<SKView> present(const std::shared_ptr<SKScene>& scene, CGSize viewSize = {375, 667}) {
        auto view = std::make_shared<SKView>(CGRect{{0, 0}, viewSize});
        view->presentScene(scene);
        // Returned so that the caller can hold the view while it inspects the scene.
        return view;
    }

    // Only records a failure and may return null, so callers follow it with ASSERT_TRUE before
    // they use the scene.
    std::shared_ptr<ZPScene> loadGallery() {
        auto scene = std::dynamic_pointer_cast<ZPScene>(SceneLoader::loadScene("GalleryLabels"));
        EXPECT_TRUE(scene) << "GalleryLabels is a ZPScene file";
        return scene;
    }

    // Makes this entry the only remote default; a second call replaces the first value, and
    // TearDown brings the saved defaults back.
    static void setGifEntry(const char* value) {
        Dictionary d;
        d.set(HVAppConfig::keyName(HVAppConfig::Key::NewGameGif), value);
        RemoteConfig::shared().setDefaults(d);
    }

    std::filesystem::path dir_;

private:
    DeviceProfile savedProfile_;
    DictionaryPtr savedRemoteDefaults_;
};
