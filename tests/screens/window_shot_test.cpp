// The game in a window of another shape than the device, launched through its own root view
// controller as the binary launches it, on the phone, tall-phone, pad and landscape profiles: the
// home and game screens are shown whole, scaled to fit and centred, the same picture as on the
// device's own screen, with bars of one colour beside or above and below. On the landscape
// profile the game stays upright: its own first window, landscape, already shows the portrait
// interface between bars. A root that turns with the device (the plain one of a scene shown alone)
// gives a landscape interface, letterboxed in a portrait window the same way. The pictures are
// kept in <build>/window-shots/ for a person to look at.
#include "ScreensTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "OtherScripts/ZPScrollView.h"
#include "app/QVLGameViewController.h"
#include "libs_oxmira/GameCenter/GameCenterClient.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/services/GameKit.h"
#include "support/Images.h"
#include "zpsdk/ZPButton.h"

namespace fs = std::filesystem;

namespace {

struct Profile {
    const char* name;      // for the file names
    const char* device;
    bool game;             // through the game's root view controller (else the scene alone)
    int deviceW, deviceH;  // the device's pixels: its own first window
    SDL_Rect deviceContent;  // where the view is shown in that window
    int windowW, windowH;
    SDL_Rect content;      // where the view is shown in the window
};

// 900 x 700 fits a portrait view by its height, 700 x 900 a landscape one by its width. The
// upright game on the landscape phone: 375 x 667 points in 1334 x 750 pixels, 422 wide.
const Profile kProfiles[] = {
    {"phone", "phone", true, 750, 1334, {0, 0, 750, 1334}, 900, 700, {253, 0, 394, 700}},
    {"tall-phone", "tall-phone", true, 1125, 2436, {0, 0, 1125, 2436}, 900, 700, {288, 0, 323, 700}},
    {"pad", "pad", true, 1536, 2048, {0, 0, 1536, 2048}, 900, 700, {187, 0, 525, 700}},
    {"phone-landscape", "phone landscape", true, 1334, 750, {456, 0, 422, 750}, 900, 700, {253, 0, 394, 700}},
    {"scene-alone-landscape", "phone landscape", false, 1334, 750, {0, 0, 1334, 750}, 700, 900, {0, 253, 700, 394}},
};

// Pixels outside the view's rectangle that differ from the bar colour (the top-left pixel).
long barPixelsOff(const SDL_Surface* shot, const SDL_Rect& r) {
    const std::uint32_t bar = rgbAt(shot, 0, 0);
    long off = 0;
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            if (!inside && rgbAt(shot, x, y) != bar) ++off;
        }
    return off;
}

// The mean difference per channel (0 to 255) between the window's view rectangle and the
// device's own picture of the view scaled to it.
double meanDifference(const SDL_Surface* window, const SDL_Rect& r, SDL_Surface* device, SDL_Rect deviceView) {
    Surface scaled{SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
    if (!scaled || SDL_SoftStretchLinear(device, &deviceView, scaled.get(), nullptr) != 0) return 255;
    double sum = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const std::uint32_t a = rgbAt(window, r.x + x, r.y + y), b = rgbAt(scaled.get(), x, y);
            for (int shift : {16, 8, 0}) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        }
    return sum / (3.0 * r.w * r.h);
}

}  // namespace

// The game's root view controller presents the main scene itself; the host keeps it, as in the
// binary.
class WindowShotTest : public HeadlessShotTest {
protected:
    void launchTheGame(bool game) {
        Application::setRootViewControllerFactory(nullptr);
        Application::setSceneFactory(nullptr);
        if (!game) return;
        Application::setRootViewControllerFactory([] { return std::make_shared<QVLGameViewController>(); });
        Application::setSceneFactory([]() -> std::shared_ptr<SKScene> {
            const Application* app = Application::current();
            if (app && app->viewPtr() && app->viewPtr()->scene()) return app->viewPtr()->scene();
            return SceneLoader::loadScene(QVLGameViewController::kMainSceneFile);
        });
    }
    void TearDown() override {
        Application::setRootViewControllerFactory(nullptr);
        Application::setSceneFactory(nullptr);
        sharedGameViewController.reset();
        currentRootViewController.reset();
        ZPButton::defaultPressAction = nullptr;
        ZPScrollView::forgetSharedScrollView();
        GameCenterClient::resetSharedInstance();
        GameKit::reset();
        HeadlessShotTest::TearDown();
    }
};

TEST_F(WindowShotTest, TheHomeAndGameScreensAreWholeInAWindowOfAnotherShape) {
    const fs::path kept = fs::path(QV_BINARY_DIR) / "window-shots";
    fs::create_directories(kept);
    for (const Profile& p : kProfiles) {
        // Each picture pair is one moment: the window changes between them, nothing else.
        const std::string device = "[" + std::to_string(p.deviceW) + ", " + std::to_string(p.deviceH) + "]";
        const std::string window = "[" + std::to_string(p.windowW) + ", " + std::to_string(p.windowH) + "]";
        const fs::path script = dir_ / (std::string(p.name) + ".json");
        launchTheGame(p.game);
        std::ofstream(script) << "{" << (p.game ? "" : R"("scene": "QVLMainScene", )")
                              << R"("randomSeed": 5, "renderEveryFrame": false, "device": ")" << p.device
                              << R"(", "steps": [
            {"wait": 1.0},
            {"screenshot": "home-device.png"},
            {"window": )" << window << R"(},
            {"screenshot": "home-window.png"},
            {"tap": [0, 196]},
            {"wait": 1.5},
            {"screenshot": "game-window.png"},
            {"window": )" << device << R"(},
            {"screenshot": "game-device.png"}]})";
        const fs::path out = dir_ / p.name;
        AppOptions o;
        o.headless = true;
        o.scriptPath = script.string();
        o.dataDir = (dir_ / (std::string(p.name) + "-run")).string();
        o.outDir = out.string();
        ASSERT_EQ(HeadlessDriver::run(o), 0) << p.name;

        for (const char* screen : {"home", "game"}) {
            const std::string what = std::string(p.name) + " " + screen;
            const fs::path inWindow = out / (std::string(screen) + "-window.png");
            const fs::path onDevice = out / (std::string(screen) + "-device.png");
            for (const auto& [from, kind] : {std::pair{inWindow, "-window.png"}, std::pair{onDevice, "-device.png"}})
                fs::copy_file(from, kept / (std::string(p.name) + "-" + screen + kind),
                              fs::copy_options::overwrite_existing);
            Surface w = loadRGBA(inWindow), d = loadRGBA(onDevice);
            ASSERT_TRUE(w && d) << what;
            ASSERT_EQ(w->w, p.windowW) << what;
            ASSERT_EQ(w->h, p.windowH) << what;
            ASSERT_EQ(d->w, p.deviceW) << what;
            ASSERT_EQ(d->h, p.deviceH) << what;
            EXPECT_EQ(barPixelsOff(w.get(), p.content), 0) << what << ": the bars are one colour";
            EXPECT_EQ(barPixelsOff(d.get(), p.deviceContent), 0) << what << ": the device's bars are one colour";
            // The finer raster of the device's picture leaves about 1; content shifted by 8 pixels
            // gives 3 on the dim game screen and up to 20 on the home screen.
            EXPECT_LT(meanDifference(w.get(), p.content, d.get(), p.deviceContent), 2.5)
                << what << ": the device's picture";
        }
    }
}
