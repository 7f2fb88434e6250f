// Shared set-up of the screen tests: a data folder of their own, a quiet console, a fixed random
// source, recorded sounds and analytics, the launch-wide state put back, and recording services
// in place of the shell, ad and social layers. The main scene is loaded from the game's own
// scene file and presented in a phone-sized view that runs on a fixed frame step.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScenesAndNodes/QVLLeavesNode.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "dev/DevClasses.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/SKView.h"
#include "platform/app/UIImage.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Random.h"
#include "platform/scene/SKTexture.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Analytics.h"
#include "support/Scratch.h"
#include "support/ScratchWorld.h"
#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

// Records what the screens ask of the other layers; continuations run at once.
class RecordingServices : public QVLScreenServices {
public:
    std::vector<std::string> calls;
    bool loggedIn = false;
    std::optional<std::string> loginError = std::string("Request cancelled!");
    int playCount = 0;

    void increasePlayCountAndAskRating(Continuation continuation) override {
        ++playCount;
        calls.push_back("playCount");
        if (continuation) continuation();
    }
    std::optional<int> sharePictureScore;
    std::optional<UIImage> renderSharePicture(int score, const UIImage&) override {
        sharePictureScore = score;
        return std::nullopt;
    }
    void rateApp() override { calls.push_back("rate"); }
    void presentWebPage(const std::string& page) override { calls.push_back("web " + page); }
    void showHomeInterstitial(Continuation bringHome) override {
        calls.push_back("homeInterstitial");
        if (bringHome) bringHome();
    }
    void openLeaderboard(std::optional<int> gameType) override {
        calls.push_back("leaderboard " + (gameType ? std::to_string(*gameType) : std::string("none")));
    }
    bool isFacebookLoggedIn() override { return loggedIn; }
    void logInFacebook(LoginCompletion completion) override {
        calls.push_back("login");
        if (completion) completion(loginError);
    }
};

class ScreensTest : public ScratchWorldTest {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-screens"));
        Random::reseed(11);
        registerDevClasses();
        searchResourcesFirst(std::string(QV_TEST_DATA) + "/screens");
        engine_ = AudioEngine::start(AudioEngine::Output::Recording);
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        services_ = std::make_shared<RecordingServices>();
        QVLScreenServices::install(services_);
        QVLMainScene::resetLaunchStateForTesting();
        QVLLeavesNode::resetSharedForTesting();
        AdClientSettings::setRewardedFill(false);
        MainQueue::main().clear();
    }
    void TearDown() override {
        view_.reset();
        scene_.reset();
        HVNewGameNode::builder = nullptr;
        MainQueue::main().clear();
        AdClientSettings::setRewardedFill(std::nullopt);
        QVLScreenServices::install(nullptr);
        QVLLeavesNode::resetSharedForTesting();
        Analytics::setRecording(false);
        Analytics::clearRecorded();
        AudioEngine::shutdown();
        closeScratchWorld();
    }

    // Loads a main-scene file and presents it; the view runs no frame yet.
    std::shared_ptr<QVLMainScene> present(const char* file = "QVLMainScene") {
        scene_ = std::dynamic_pointer_cast<QVLMainScene>(SceneLoader::loadScene(file));
        EXPECT_TRUE(scene_) << file << " is a main scene";
        if (!scene_) return nullptr;
        view_ = std::make_shared<SKView>(CGRect{{0, 0}, {375, 667}});
        view_->presentScene(scene_);
        return scene_;
    }
    void run(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) view_->step(kFrame);
    }
    void tap(CGPoint scenePoint) {
        const CGPoint p = scene_->convertPointToView(scenePoint);
        view_->touchDown(p);
        view_->step(kFrame);
        view_->touchUp(p);
        view_->step(kFrame);
    }
    // A tap on the middle of a node.
    void tapNode(const SKNodePtr& node) {
        ASSERT_TRUE(node);
        tap(node->convertPointTo({0, 0}, scene_.get()));
    }
    // Every console line that starts with the text.
    static std::vector<std::string> linesStartingWith(std::string_view prefix) {
        std::vector<std::string> out;
        for (const auto& line : Console::lines())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    static size_t linesWith(std::string_view fragment) { return size_t(consoleLinesContaining(fragment)); }
    static void setBest(const char* modeWord, int value) {
        UserDefaults::standard().set(std::string("kQVLUserDefaultBestStamp10_") + modeWord, Value(value));
    }
    double now() const { return view_->currentTime(); }

    std::shared_ptr<RecordingServices> services_;
    std::shared_ptr<QVLMainScene> scene_;
    std::shared_ptr<SKView> view_;
    AudioEngine* engine_ = nullptr;
};

// A screens test that plays a script through the headless driver, which changes the device and
// the textures' screen scale: both are put back afterwards.
class HeadlessShotTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        savedDevice_ = DeviceProfile::current();
    }
    void TearDown() override {
        DeviceProfile::current() = savedDevice_;
        SKTexture::setScreenScale(1);
        SKTexture::clearCache();
        ScreensTest::TearDown();
    }

private:
    DeviceProfile savedDevice_;
};
