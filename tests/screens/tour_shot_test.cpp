// The screens tour through the headless driver: home, settings with a switch turned off, back
// home, the game-over screen shown directly and its board preview, then the score shared. The
// script is tests/data/screens/screens-tour.json; its pictures are kept in <build>/screens-tour/
// for a person to look at, and a few pixels are checked here.
#include "ScreensTestSupport.h"

#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/scene/SKTexture.h"
#include "support/Images.h"

namespace fs = std::filesystem;

namespace {

// The pixel of a scene point in a shot of the 768 x 1024 scene under aspect fill.
std::uint32_t scenePixel(const SDL_Surface* shot, CGPoint p) {
    const double scale = std::max(shot->w / 768.0, shot->h / 1024.0);
    const int x = static_cast<int>(shot->w / 2.0 + p.x * scale);
    const int y = static_cast<int>(shot->h / 2.0 - p.y * scale);
    return rgbAt(shot, x, y);
}

bool isGreen(std::uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return g > r + 40 && g > b + 40;
}

}  // namespace

class TourShotTest : public HeadlessShotTest {};

TEST_F(TourShotTest, HomeSettingsBackAndGameOver) {
    QVLScreenServices::install(nullptr);  // the built-in share sheet writes its picture
    AppOptions o;
    o.headless = true;
    o.scriptPath = std::string(QV_TEST_DATA) + "/screens/screens-tour.json";
    o.dataDir = (dir_ / "run").string();
    o.outDir = (dir_ / "out").string();
    ASSERT_EQ(HeadlessDriver::run(o), 0);

    const fs::path kept = fs::path(QV_BINARY_DIR) / "screens-tour";
    fs::create_directories(kept);
    for (const auto& entry : fs::directory_iterator(dir_ / "out"))
        fs::copy_file(entry.path(), kept / entry.path().filename(), fs::copy_options::overwrite_existing);

    auto shot = [&](const char* name) {
        Surface s = loadRGBA(dir_ / "out" / name);
        EXPECT_TRUE(s) << name;
        return s;
    };
    Surface home = shot("01-home.png"), settings = shot("03-settings.png"), soundOff = shot("04-settings-sound-off.png"),
            back = shot("05-back-home.png"), over = shot("06-game-over.png"), preview = shot("07-game-over-preview.png");
    ASSERT_TRUE(home && settings && soundOff && back && over && preview);

    EXPECT_TRUE(isGreen(scenePixel(home.get(), {150, 140}))) << "the classic button";
    EXPECT_TRUE(isGreen(scenePixel(back.get(), {150, 140}))) << "home again";
    EXPECT_TRUE(isGreen(scenePixel(settings.get(), {130, 46}))) << "sound on";
    EXPECT_FALSE(isGreen(scenePixel(soundOff.get(), {130, 46}))) << "sound off";
    EXPECT_TRUE(isGreen(scenePixel(over.get(), {0, -262}))) << "play again";
    EXPECT_FALSE(isGreen(scenePixel(preview.get(), {0, -262}))) << "the screen is see-through while held";

    EXPECT_TRUE(fs::exists(dir_ / "run" / "data" / "quorvel" / QVLScreenServices::kShareFolder /
                           QVLScreenServices::kShareFileName));
}
