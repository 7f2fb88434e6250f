// The launch sequence of the application delegate: what it sets up, in which order, and that a
// later activation is not a second launch.
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "appshell/AppShellTestSupport.h"
#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/services/AdClients.h"
#include "platform/scene/Resources.h"
#include "platform/services/FacebookPlatform.h"
#include "zpsdk/RatingPrompter.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"
#include "zpsdk/ZPAppSettings.h"

namespace {

class LaunchTest : public AppShellTest {
protected:
    void SetUp() override {
        AppShellTest::SetUp();
        FacebookPlatform::reset();
        AdClients::resetAll();
        adKeysDelegate = nullptr;
    }
    void TearDown() override {
        adKeysDelegate = nullptr;
        AdClients::resetAll();
        FacebookPlatform::reset();
        AudioEngine::shutdown();
        AppShellTest::TearDown();
        ZPAppSettings::reload();  // the shipped file again, for whoever comes next
    }
    // Launch needs no host of its own: the delegate is called with a host that never started.
    bool launch(AppDelegate& delegate) {
        Application host;
        return delegate.didFinishLaunching(host, nullptr);
    }
};

using Names = std::vector<std::string>;

TEST_F(LaunchTest, SetsUpTheSdkBeforeTheFirstScene) {
    AudioEngine* engine = AudioEngine::start(AudioEngine::Output::Recording);
    AppDelegate delegate;
    EXPECT_EQ(HVAppConfig::keyName(HVAppConfig::Key::ForceRatePercent), "QV_ForceRatePercent");
    ASSERT_TRUE(launch(delegate));

    EXPECT_EQ(adKeysDelegate, &delegate);
    EXPECT_FALSE(AdClients::calls().empty()) << "the ad services were started";
    EXPECT_EQ(HVAppConfig::keyName(HVAppConfig::Key::ForceRatePercent), "Quorvel_ForceRatePercent");
    ASSERT_TRUE(HVAppClient::shared());
    EXPECT_EQ(HVAppConfig::number(HVAppConfig::Key::InterstitialSplashAdPercent), 0) << "the application's default";
    EXPECT_EQ(HVAppConfig::number(HVAppConfig::Key::InterstitialEndPercent), 100);
    EXPECT_EQ(Analytics::recordedNames(), Names{"app_open"});
    EXPECT_EQ(FacebookPlatform::calls(), (Names{"launch", "autoLogAppEvents on", "autoInit on",
                                                "advertiserIDCollection on", "initialize", "activateApp"}));

    ASSERT_FALSE(engine->calls().empty());
    EXPECT_EQ(engine->calls().front().op, "session") << "the audio session comes first";
    int preloads = 0;
    for (const auto& c : engine->calls()) preloads += c.op.rfind("preload", 0) == 0;
    EXPECT_GT(preloads, 1) << "effects and the music are preloaded";

    drain();
    EXPECT_EQ(consoleLinesContaining("Uh-oh. Got an error fetching remote values: "), 1)
        << "the first fetch ran (no source is set)";

    // Becoming active is no second launch.
    Analytics::clearRecorded();
    Application host;
    delegate.didBecomeActive(host);
    EXPECT_EQ(Analytics::recordedNames(), Names{"app_resume"});
    EXPECT_EQ(FacebookPlatform::calls().back(), "activateApp");
}

// The store and ad identifiers and the cross-promotion defaults (with the animated icon's access
// token) are the settings file's, and none of them reaches the console.
TEST_F(LaunchTest, IdentifiersAndTheIconTokenComeFromTheSettingsFile) {
    const auto folder = dir_ / "res";
    std::filesystem::create_directories(folder);
    writeFile(folder / ZPAppSettings::kFileName, R"({
        "appStoreId": "42", "admobBannerId": "banner-unit-7", "admobRewardVideoId": "video-unit-7",
        "ironAppId": "iron-key-7",
        "remoteConfigDefaults": {"NewGameGif": "com.x,X,https://files.example/x.gif?token=secret-7"}})");
    searchResourcesFirst(folder);
    ZPAppSettings::reload();
    AppDelegate delegate;
    ASSERT_TRUE(launch(delegate));
    EXPECT_EQ(RatingPrompter::appStoreID(), "42");
    EXPECT_EQ(delegate.admobBannerId(), "banner-unit-7");
    EXPECT_EQ(delegate.admobRewardVideoId(), "video-unit-7");
    EXPECT_EQ(delegate.admobInterstitialId(), "") << "absent: empty";
    EXPECT_EQ(AdClients::calls()[2], "IronSource.init iron-key-7 rewardedvideo,interstitial");
    const auto gif = HVAppConfig::newGameGifInfo();
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->gifLink, "https://files.example/x.gif?token=secret-7");
    drain();
    for (const auto& line : Console::lines())
        for (const char* secret : {"banner-unit-7", "video-unit-7", "iron-key-7", "secret-7"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;

    // Without the file the identifiers are empty, one line says so, and launch goes on.
    Resources::setRoots({folder.string() + "/none"});
    ZPAppSettings::reload();
    Console::clear();
    EXPECT_EQ(delegate.appId(), "");
    EXPECT_EQ(delegate.admobBannerId(), "");
    EXPECT_EQ(consoleLinesContaining("settings: no AppSettings.json"), 1);
}

TEST_F(LaunchTest, WithoutAnAudioEngineLaunchGoesOn) {
    AudioEngine::shutdown();
    AppDelegate delegate;
    EXPECT_TRUE(launch(delegate));
    EXPECT_TRUE(HVAppClient::shared());
    EXPECT_EQ(Analytics::recordedNames(), Names{"app_open"});
}

}  // namespace
