// The development switches: read from a file a developer names, never from the player's own
// files; a file that is not a flat object of Booleans is refused whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/DevSettings.h"
#include "support/Scratch.h"

namespace {

// Exercises DevSettings by loading named files, by setting switches in memory and by loading
// through the environment variable. The switches are shared by the whole process, so the fixture
// resets them before and after each test, and each test writes its files into a scratch folder of
// its own. A successful load puts switches in force, and the tests then read them back by name.
class DevSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("qv-dev-settings");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test builds file
        // paths on an empty folder.
        ASSERT_FALSE(dir_.empty());
        DevSettings::reset();
    }
    void TearDown() override {
        ::unsetenv(DevSettings::environmentVariable().c_str());
        // Like the variable cleared above, the switches would otherwise carry over into the next
        // test in this process.
        DevSettings::reset();
        removeScratchFolder(dir_);
    }
    std::string write(const std::string& name, const std::string& text) {
        const auto path = (dir_ / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to a load. Writing the same name again replaces the
        // old text.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(DevSettingsTest, AFileOfBooleansSetsItsSwitchesAndNothingElse) {
    EXPECT_FALSE(DevSettings::flag("kAdMobDebugBannerLoads")) << "nothing set without a file";
    const std::string path = write("dev.json", R"({"kAdMobDebugBannerLoads": true, "kAdsDebugRewardedPays": false})");
    std::string error;
    ASSERT_TRUE(DevSettings::load(path, &error)) << error;
    EXPECT_EQ(DevSettings::sourcePath(), path);
    EXPECT_TRUE(DevSettings::boolean("kAdMobDebugBannerLoads"));
    EXPECT_EQ(DevSettings::flag("kAdsDebugRewardedPays"), false);
    EXPECT_FALSE(DevSettings::flag("kFacebookDebugLoginSucceeds"));

    // Set in memory for the run: the file stays as it was.
    DevSettings::set("kFacebookDebugLoginSucceeds", true);
    // Passing nullopt takes a switch out of force even though the file gave it as true.
    DevSettings::set("kAdMobDebugBannerLoads", std::nullopt);
    EXPECT_TRUE(DevSettings::boolean("kFacebookDebugLoginSucceeds"));
    EXPECT_FALSE(DevSettings::flag("kAdMobDebugBannerLoads"));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              R"({"kAdMobDebugBannerLoads": true, "kAdsDebugRewardedPays": false})");
}

TEST_F(DevSettingsTest, AFileThatIsNotAnObjectOfBooleansChangesNothing) {
    // A good load comes first so that each refused file has something to lose: this switch must
    // survive every case below.
    ASSERT_TRUE(DevSettings::load(write("good.json", R"({"kGameKitDebugSignInFails": true})")));
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"not JSON", "{kGameKitDebugSignInFails: yes", "not a JSON object"},
        {"a list", "[true]", "not a JSON object"},
        {"a text value", R"({"kAdMobDebugBannerLoads": "true"})", "\"kAdMobDebugBannerLoads\" is not true or false"},
        {"a number value", R"({"kAdMobDebugBannerLoads": 1})", "is not true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(DevSettings::load(write("bad.json", c.text), &error));
        // The reason is matched as a part of the message, so a case may leave out the key name, as
        // the number case does.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(DevSettings::boolean("kGameKitDebugSignInFails")) << "the switches in force stay";
        // Neither the text "true" nor the number 1 may be converted into a switch that is on.
        EXPECT_FALSE(DevSettings::flag("kAdMobDebugBannerLoads"));
    }
    std::string error;
    EXPECT_FALSE(DevSettings::load((dir_ / "missing.json").string(), &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

TEST_F(DevSettingsTest, TheEnvironmentNamesTheFileOrNothing) {
    EXPECT_EQ(DevSettings::environmentVariable(), "QUORVEL_DEV_SETTINGS");  // the game's prefix
    EXPECT_TRUE(DevSettings::loadFromEnvironment());  // unset: nothing to read, all off
    EXPECT_TRUE(DevSettings::sourcePath().empty());
    ::setenv(DevSettings::environmentVariable().c_str(),
             write("env.json", R"({"kAdMobDebugNativeLoads": true})").c_str(), 1);
    ASSERT_TRUE(DevSettings::loadFromEnvironment());
    EXPECT_TRUE(DevSettings::boolean("kAdMobDebugNativeLoads"));
    ::setenv(DevSettings::environmentVariable().c_str(), (dir_ / "none.json").c_str(), 1);
    std::string error;
    // A variable that names an absent file is an error, unlike the unset variable above, which
    // counts as success.
    EXPECT_FALSE(DevSettings::loadFromEnvironment(&error));
    EXPECT_FALSE(error.empty());
}
