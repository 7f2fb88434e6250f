// The window: its first size fits the screen in every device profile, it has a least size, and
// input in a window of another shape reaches the scene through the letterbox.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/UIApplicationDelegate.h"
#include "platform/app/UIViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Console.h"

namespace {

struct FitCase {
    const char* device;
    CGSize usable;
};
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.device << " on " << c.usable.width << " x " << c.usable.height;
}

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, TheFirstWindowFitsTheUsableAreaInTheDevicesShape) {
    const FitCase& c = GetParam();
    const auto device = DeviceProfile::parse(c.device);
    ASSERT_TRUE(device) << c.device;
    const CGSize points = device->bounds();
    const double zoom = Application::fittingZoom(points, c.usable);
    const CGSize window{points.width * zoom, points.height * zoom};
    EXPECT_LE(window.width, 0.9 * c.usable.width + 1e-9) << c.device;
    EXPECT_LE(window.height, 0.9 * c.usable.height + 1e-9) << c.device;
    // Tight on one side: nothing larger would fit.
    EXPECT_TRUE(std::abs(window.width - 0.9 * c.usable.width) < 1e-6 ||
                std::abs(window.height - 0.9 * c.usable.height) < 1e-6)
        << c.device;

    const CGSize least = Application::minimumWindowSize(points, c.usable);
    EXPECT_LE(least.width, c.usable.width) << c.device;
    EXPECT_LE(least.height, c.usable.height) << c.device;
    EXPECT_LE(least.width, window.width) << c.device;
    EXPECT_LE(least.height, window.height) << c.device;
    // The device's shape, and its short side at 360 units where the screen has room for that.
    EXPECT_NEAR(least.width / least.height, points.width / points.height, 0.01) << c.device;
    if (c.usable.width >= 1000 && c.usable.height >= 1000) {
        EXPECT_NEAR(std::min(least.width, least.height), 360, 1) << c.device;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, WindowFit,
    ::testing::Values(FitCase{"phone", {1280, 1024}}, FitCase{"tall-phone", {1280, 1024}},
                      FitCase{"pad", {1280, 1024}},
                      // Wider than a 1280 screen when sized by the height alone.
                      FitCase{"phone landscape", {1280, 1024}}, FitCase{"pad landscape", {1280, 1024}},
                      FitCase{"tall-phone landscape", {1920, 1050}},
                      // A small screen: the least size gives way to the screen.
                      FitCase{"pad", {800, 560}}),
    [](const auto& info) {
        std::string name = std::string(info.param.device) + "_on_" + std::to_string(int(info.param.usable.width)) +
                           "x" + std::to_string(int(info.param.usable.height));
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(WindowFit, WithoutAKnownScreenTheZoomIsOne) {
    EXPECT_EQ(Application::fittingZoom({375, 667}, {}), 1);
    EXPECT_EQ(Application::minimumWindowSize({375, 667}, {}).width, 360);
}

// A scene that keeps where each touch began and ended, in scene units.
class TouchSpots : public SKScene {
public:
    TouchSpots() : SKScene(CGSize{768, 1024}) {}
    void touchesBegan(const TouchSet& t) override { began.push_back(t.front()->location(*this)); }
    void touchesEnded(const TouchSet& t) override { ended.push_back(t.front()->location(*this)); }
    std::vector<CGPoint> began, ended;
};

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DeviceProfile::current();
        DeviceProfile::current() = *DeviceProfile::parse("phone");
        Console::setEchoToStdout(false);
    }
    void TearDown() override {
        Application::setSceneFactory(nullptr);
        DeviceProfile::current() = saved_;
    }
    DeviceProfile saved_;
};

struct Click {
    int windowW, windowH;
    int x, y;                       // window units
    std::optional<CGPoint> scene;   // where the touch lands; none: in a bar, no touch
};

// The phone's view is 375 x 667 points and its scene 768 x 1024 under aspect fill (0.6513671875
// points a unit): the view's top-left corner is the scene point (-287.857, 512).
TEST_F(WindowInput, ClicksReachTheScenePointShownUnderThem) {
    std::shared_ptr<TouchSpots> scene;
    Application::setSceneFactory([&] { return scene = SKNode::make<TouchSpots>(); });
    AppOptions options;
    options.headless = true;
    Application app(options);
    ASSERT_TRUE(app.start()) << (Console::lines().empty() ? "" : Console::lines().back());
    ASSERT_TRUE(scene);

    const double left = -187.5 / 0.6513671875;
    const Click clicks[] = {
        {750, 1334, 375, 667, CGPoint{0, 0}},
        // Bars of 253 units at the sides.
        {900, 700, 450, 350, CGPoint{0, 0}},
        {900, 700, 253, 0, CGPoint{left, 512}},
        {900, 700, 200, 350, std::nullopt},
        {900, 700, 660, 350, std::nullopt},
        // Bars of 180 units above and below.
        {360, 1000, 180, 500, CGPoint{0, 0}},
        {360, 1000, 0, 180, CGPoint{left, 512}},
        {360, 1000, 180, 100, std::nullopt},
    };
    for (const Click& c : clicks) {
        ASSERT_TRUE(app.resizeWindow(c.windowW, c.windowH));
        scene->began.clear();
        scene->ended.clear();
        app.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y));
        app.handleEvent(mouse(SDL_MOUSEBUTTONUP, c.x, c.y));
        const std::string what = std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + " at " +
                                 std::to_string(c.x) + "," + std::to_string(c.y);
        if (!c.scene) {
            EXPECT_TRUE(scene->began.empty()) << what;
            EXPECT_TRUE(scene->ended.empty()) << what;
            continue;
        }
        ASSERT_EQ(scene->began.size(), 1u) << what;
        EXPECT_NEAR(scene->began[0].x, c.scene->x, 1e-6) << what;
        EXPECT_NEAR(scene->began[0].y, c.scene->y, 1e-6) << what;
        ASSERT_EQ(scene->ended.size(), 1u) << what;
    }

    // A finger goes through the same rectangle; one that begins in a bar is no touch, and a
    // touch that began inside still ends when it is released over a bar.
    ASSERT_TRUE(app.resizeWindow(900, 700));
    scene->began.clear();
    scene->ended.clear();
    app.handleEvent(finger(SDL_FINGERDOWN, 0.1f, 0.5f));
    app.handleEvent(finger(SDL_FINGERUP, 0.1f, 0.5f));
    EXPECT_TRUE(scene->began.empty());
    app.handleEvent(finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    app.handleEvent(finger(SDL_FINGERUP, 0.1f, 0.5f));
    ASSERT_EQ(scene->began.size(), 1u);
    EXPECT_NEAR(scene->began[0].x, 0, 1e-6);
    EXPECT_NEAR(scene->began[0].y, 0, 1e-6);
    ASSERT_EQ(scene->ended.size(), 1u);
    EXPECT_LT(scene->ended[0].x, left);  // beyond the screen's left edge

    // What the view shows, for a picture of the screen, leaves the bars out.
    ASSERT_TRUE(app.view().render());
    const UIImage shot = app.view().snapshot();
    EXPECT_EQ(shot.pixelWidth(), 394);
    EXPECT_EQ(shot.pixelHeight(), 700);
    app.terminate();
}

// Shown upright only, as the game's root is.
class PortraitOnly : public UIViewController {
public:
    unsigned supportedInterfaceOrientations() const override {
        return UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskPortraitUpsideDown;
    }
};

// What the launch sees of the screen, and whether the root controller's view had loaded.
class LaunchWatcher : public UIApplicationDelegate {
public:
    bool didFinishLaunching(Application& app, const DictionaryPtr&) override {
        orientation = Application::statusBarOrientation();
        screen = DeviceProfile::current().bounds();
        const auto root = app.mainWindow().rootViewController();
        rootLoaded = dynamic_cast<PortraitOnly*>(root.get()) && root->isViewLoaded();
        return true;
    }
    UIInterfaceOrientation orientation = UIInterfaceOrientation::Unknown;
    CGSize screen;
    bool rootLoaded = true;
};

// A portrait-only game on a phone held sideways: the interface stays upright from the launch on,
// its 375 x 667 view whole in the landscape window (1334 x 750 pixels: 422 wide from x = 456 at
// 1.1244 pixels a point), the clicks mapped through the same rectangle. A root that supports
// landscape turns the interface with the device.
TEST_F(WindowInput, APortraitOnlyRootStaysUprightInALandscapeWindow) {
    DeviceProfile::current() = *DeviceProfile::parse("phone landscape");
    std::shared_ptr<TouchSpots> scene;
    Application::setSceneFactory([&] { return scene = SKNode::make<TouchSpots>(); });
    Application::setRootViewControllerFactory([] { return std::make_shared<PortraitOnly>(); });
    auto watcher = std::make_shared<LaunchWatcher>();
    Application::setDelegate(watcher);
    struct Reset {
        ~Reset() {
            Application::setRootViewControllerFactory(nullptr);
            Application::setDelegate(nullptr);
        }
    } reset;
    AppOptions options;
    options.headless = true;
    Application app(options);
    ASSERT_TRUE(app.start()) << (Console::lines().empty() ? "" : Console::lines().back());
    ASSERT_TRUE(scene);
    ASSERT_TRUE(dynamic_cast<PortraitOnly*>(app.mainWindow().rootViewController().get()));

    EXPECT_EQ(watcher->orientation, UIInterfaceOrientation::Portrait);
    EXPECT_EQ(watcher->screen, (CGSize{375, 667}));
    EXPECT_FALSE(watcher->rootLoaded) << "the root's view loads after the launch";
    EXPECT_TRUE(app.mainWindow().rootViewController()->isViewLoaded());
    EXPECT_EQ(Application::statusBarOrientation(), UIInterfaceOrientation::Portrait);
    EXPECT_EQ(DeviceProfile::current().orientation, UIInterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(app.view().frame().size, (CGSize{375, 667}));
    EXPECT_EQ(app.mainWindow().bounds().size, (CGSize{375, 667}));
    int ww = 0, wh = 0;
    SDL_GetWindowSize(app.window(), &ww, &wh);
    EXPECT_EQ(ww, 1334);
    EXPECT_EQ(wh, 750);
    const SKView::PixelRect box = app.view().contentPixels();
    EXPECT_EQ(box.x, 456);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, 422);
    EXPECT_EQ(box.height, 750);

    auto click = [&](int x, int y) -> std::optional<CGPoint> {
        scene->began.clear();
        app.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, x, y));
        app.handleEvent(mouse(SDL_MOUSEBUTTONUP, x, y));
        if (scene->began.empty()) return std::nullopt;
        return scene->began.front();
    };
    const double left = -187.5 / 0.6513671875;  // the view's left edge in the scene
    const auto centre = click(667, 375), corner = click(456, 0);
    ASSERT_TRUE(centre && corner);
    EXPECT_NEAR(centre->x, 0, 1e-6);
    EXPECT_NEAR(centre->y, 0, 1e-6);
    EXPECT_NEAR(corner->x, left, 0.5);
    EXPECT_NEAR(corner->y, 512, 0.5);
    EXPECT_FALSE(click(300, 375)) << "the bar beside the view is not the screen";
    EXPECT_FALSE(click(1000, 375)) << "the bar beside the view is not the screen";

    // A root that supports the device's orientation: the next frame the view is landscape and
    // fills the window.
    auto turning = std::make_shared<UIViewController>();
    turning->setView(app.viewPtr());
    app.mainWindow().setRootViewController(turning);
    app.frame(1.0 / 60);
    EXPECT_EQ(Application::statusBarOrientation(), UIInterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(DeviceProfile::current().bounds(), (CGSize{667, 375}));
    EXPECT_EQ(app.view().frame().size, (CGSize{667, 375}));
    EXPECT_EQ(app.view().contentPixels().width, 1334);
    const auto middle = click(667, 375);
    ASSERT_TRUE(middle);
    EXPECT_NEAR(middle->x, 0, 1e-6);
    EXPECT_NEAR(middle->y, 0, 1e-6);
    app.terminate();
}

}  // namespace
