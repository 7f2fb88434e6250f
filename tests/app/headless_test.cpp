// The headless driver end to end: a real offscreen window and GL context, a script of steps,
// files written where the script says.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/HeadlessDriver.h"
#include "platform/foundation/Console.h"
#include "support/Images.h"
#include "platform/scene/SKSpriteNode.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A green square that says on the console when it is touched.
class Button : public SKSpriteNode {
public:
    Button() {
        setColor(UIColor(0, 1, 0, 1));
        setSize({200, 200});
        setName("button");
        setUserInteractionEnabled(true);
    }
    void touchesBegan(const TouchSet&) override { Console::line("button began"); }
    void touchesEnded(const TouchSet&) override { Console::line("button ended"); }
};

std::shared_ptr<SKScene> makeScene() {
    auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
    scene->setBackgroundColor(UIColor(1, 0, 0, 1));
    auto button = SKNode::make<Button>();
    button->setPosition({0, 300});
    button->setZPosition(2);
    scene->addChild(button);
    auto holder = SKNode::make<SKNode>();
    holder->setName("holder");
    holder->setHidden(true);
    scene->addChild(holder);
    return scene;
}

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("qv-headless-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Console::setEchoToStdout(false);
        Console::clear();
        Application::setSceneFactory(makeScene);
        savedDevice = DeviceProfile::current();
    }
    void TearDown() override {
        DeviceProfile::current() = savedDevice;
        Application::setSceneFactory(nullptr);
        fs::remove_all(dir);
    }

    int run(const std::string& script) {
        const fs::path file = dir / "script.json";
        std::ofstream(file) << script;
        AppOptions o;
        o.headless = true;
        o.scriptPath = file.string();
        o.dataDir = (dir / "data").string();
        o.outDir = (dir / "out").string();
        return HeadlessDriver::run(o);
    }

    fs::path dir;
    DeviceProfile savedDevice;
};

TEST_F(Headless, RunsAScriptIntoFiles) {
    const int code = run(R"({
        "randomSeed": 7,
        "steps": [
            {"frames": 3},
            {"tap": [0, 300]},
            {"touch": "down", "x": -300, "y": -400},
            {"touch": "up", "x": -300, "y": -400},
            {"log": "script says hello"},
            {"screenshot": "shot.png"},
            {"dump": "state.json"}
        ]})");
    ASSERT_EQ(code, 0);

    // The screenshot is the device's pixels: red background, the green button above the centre.
    const Surface shot = loadRGBA(dir / "out" / "shot.png");
    ASSERT_TRUE(shot) << IMG_GetError();
    EXPECT_EQ(shot->w, 750);
    EXPECT_EQ(shot->h, 1334);
    const double s = 1334.0 / 1024;  // design units to pixels under aspect fill
    EXPECT_EQ(rgbAt(shot.get(), 375, 667 - static_cast<int>(300 * s)), 0x00FF00u);
    EXPECT_EQ(rgbAt(shot.get(), 375, 667 + static_cast<int>(300 * s)), 0xFF0000u);

    std::ifstream f(dir / "out" / "state.json");
    const json state = json::parse(f, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["frame"], 4);  // three frames and the tap's one
    const auto& console = state["console"];
    const auto has = [&](const std::string& line) {
        return std::find(console.begin(), console.end(), line) != console.end();
    };
    EXPECT_TRUE(has("button began"));
    EXPECT_TRUE(has("button ended"));
    EXPECT_TRUE(has("script says hello"));
    // The touch outside the button went to the scene, not to the button.
    EXPECT_EQ(std::count(console.begin(), console.end(), "button began"), 1);

    const json& tree = state["tree"];
    EXPECT_EQ(tree["class"], "SKScene");
    ASSERT_EQ(tree["children"].size(), 2u);
    EXPECT_EQ(tree["children"][0]["name"], "button");
    EXPECT_EQ(tree["children"][0]["position"], json::array({0.0, 300.0}));
    EXPECT_EQ(tree["children"][0]["z"], 2.0);
    EXPECT_EQ(tree["children"][1]["name"], "holder");
    EXPECT_EQ(tree["children"][1]["visible"], false);
    EXPECT_TRUE(state["defaults"].is_object());
}

TEST_F(Headless, DeviceStepsResizeTheDrawable) {
    ASSERT_EQ(run(R"({"device": "768x1024@2 pad", "steps": [
        {"screenshot": "pad.png"},
        {"device": "375x812@3 phone landscape"},
        {"frames": 1},
        {"screenshot": "phone.png"}]})"), 0);
    for (const auto& [name, w, h] : {std::tuple{"pad.png", 1536, 2048}, std::tuple{"phone.png", 2436, 1125}}) {
        const Surface shot = loadRGBA(dir / "out" / name);
        ASSERT_TRUE(shot) << name;
        EXPECT_EQ(shot->w, w) << name;
        EXPECT_EQ(shot->h, h) << name;
        // The whole new drawable is drawn, up to its far corners (the red background).
        EXPECT_EQ(rgbAt(shot.get(), w - 2, 1), 0xFF0000u) << name;
        EXPECT_EQ(rgbAt(shot.get(), 1, h - 2), 0xFF0000u) << name;
    }
}

// In a window of another shape the view is letterboxed: the bars have the scene's background
// colour and nothing of the scene reaches into them, however far its nodes stick out.
TEST_F(Headless, WindowStepsLetterboxTheView) {
    Application::setSceneFactory([] {
        auto scene = makeScene();
        for (const CGSize size : {CGSize{5000, 60}, CGSize{60, 5000}}) {
            auto bar = SKNode::make<SKSpriteNode>();
            bar->setColor(UIColor(0, 0, 1, 1));
            bar->setSize(size);
            scene->addChild(bar);
        }
        return scene;
    });
    ASSERT_EQ(run(R"({"window": [900, 700], "steps": [
        {"screenshot": "wide.png"},
        {"window": [360, 1000]},
        {"frames": 1},
        {"screenshot": "tall.png"}]})"), 0);
    const std::uint32_t red = 0xFF0000u, green = 0x00FF00u, blue = 0x0000FFu;
    struct Pixel {
        const char* shot;
        int x, y;
        std::uint32_t rgb;
    };
    // 900 x 700: the phone's 375 x 667 points shown 394 x 700 from x = 253. 360 x 1000: shown
    // 360 x 640 from y = 180. The green button is 300 units above the centre (0.6514 points a unit).
    const Pixel pixels[] = {
        {"wide.png", 450, 350, blue},
        {"wide.png", 256, 350, blue},
        {"wide.png", 644, 350, blue},
        {"wide.png", 249, 350, red},
        {"wide.png", 651, 350, red},
        {"wide.png", 20, 350, red},
        {"wide.png", 450, 145, green},
        {"tall.png", 180, 500, blue},
        {"tall.png", 180, 183, blue},
        {"tall.png", 180, 176, red},
        {"tall.png", 180, 824, red},
        {"tall.png", 180, 990, red},
        {"tall.png", 180, 180 + 115, green},
    };
    for (const Pixel& p : pixels) {
        const Surface shot = loadRGBA(dir / "out" / p.shot);
        ASSERT_TRUE(shot) << p.shot;
        EXPECT_EQ(shot->w, std::string(p.shot) == "wide.png" ? 900 : 360) << p.shot;
        EXPECT_EQ(rgbAt(shot.get(), p.x, p.y), p.rgb) << p.shot << " at " << p.x << "," << p.y;
    }
}

TEST_F(Headless, BadScriptsExitWithTwo) {
    const char* bad[] = {
        "not json",
        "[]",
        R"({"steps": {}})",
        R"({"frames": 1})",
        R"({"steps": [{"jump": 1}]})",
        R"({"steps": [{"wait": -1}]})",
        R"({"steps": [{"frames": 1.5}]})",
        R"({"steps": [{"touch": "down", "x": 1}]})",
        R"({"steps": [{"touch": "press", "x": 1, "y": 2}]})",
        R"({"steps": [{"tap": [1]}]})",
        R"({"steps": [{"screenshot": "../escape.png"}]})",
        R"({"steps": [{"lifecycle": "sleep"}]})",
        R"({"steps": [{"device": "toaster"}]})",
        R"({"steps": [{"window": [0, 100]}]})",
        R"({"steps": [{"window": [100.5, 100]}]})",
        R"({"window": [100], "steps": []})",
        R"({"steps": [{"wait": 1, "frames": 2}]})",
        R"({"steps": [], "speed": 2})",
    };
    for (const char* script : bad) EXPECT_EQ(run(script), 2) << script;
    // A script file that is not there.
    AppOptions o;
    o.headless = true;
    o.scriptPath = (dir / "missing.json").string();
    o.dataDir = (dir / "data").string();
    EXPECT_EQ(HeadlessDriver::run(o), 2);
    EXPECT_FALSE(fs::exists(dir / "out"));  // nothing ran
}

TEST_F(Headless, MissingSceneFileFails) {
    EXPECT_EQ(run(R"({"scene": "NoSuchScene.sks", "steps": [{"frames": 1}]})"), 1);
}

}  // namespace
