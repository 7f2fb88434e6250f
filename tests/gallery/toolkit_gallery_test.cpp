// The toolkit gallery played through the headless driver: the same script a person can read in
// tests/data/gallery, checked through its state dumps and screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "dev/DevClasses.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/foundation/Console.h"
#include "support/Images.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class ToolkitGallery : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerDevClasses();
        Console::setEchoToStdout(false);
        dir = fs::temp_directory_path() / ("qv-gallery-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const DeviceProfile saved = DeviceProfile::current();
        AppOptions o;
        o.headless = true;
        o.scriptPath = std::string(QV_TEST_DATA) + "/gallery/toolkit-gallery.json";
        o.dataDir = (dir / "data").string();
        o.outDir = (dir / "out").string();
        exitCode = HeadlessDriver::run(o);
        DeviceProfile::current() = saved;
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    static json dump(const std::string& name) {
        std::ifstream in(dir / "out" / name);
        return json::parse(in, nullptr, false);
    }
    // The first node of that name in a dump's tree (pre-order), or null.
    static const json* find(const json& node, const std::string& name) {
        if (node.value("name", "") == name) return &node;
        if (node.contains("children"))
            for (const auto& c : node["children"])
                if (const json* f = find(c, name)) return f;
        return nullptr;
    }
    static double y(const std::string& file, const std::string& node) {
        const json d = dump(file);
        const json* n = find(d["tree"], node);
        return n ? (*n)["position"][1].get<double>() : -1e9;
    }
    static bool visible(const std::string& file, const std::string& node) {
        const json d = dump(file);
        const json* n = find(d["tree"], node);
        return n && (*n)["visible"].get<bool>();
    }

    static inline fs::path dir;
    static inline int exitCode = -1;
};

TEST_F(ToolkitGallery, ScriptRunsToItsEnd) { EXPECT_EQ(exitCode, 0); }

TEST_F(ToolkitGallery, SeparatorLightsOnlyOnceTheBarPassesIt) {
    EXPECT_FALSE(visible("gallery-0-start.json", "indicator"));
    EXPECT_TRUE(visible("gallery-state.json", "indicator"));
}

TEST_F(ToolkitGallery, DragMovesTheListAndAFlingCarriesItToRestInItsRange) {
    const double start = y("gallery-0-start.json", "galleryList");
    const double dragged = y("gallery-4-dragged.json", "galleryList");
    const double flinging = y("gallery-5-flinging.json", "galleryList");
    const double rest = y("gallery-state.json", "galleryList");
    // A 100-point drag moves the content up by the drag less the slop before a drag starts,
    // and it stays there.
    EXPECT_GE(dragged - start, 70);
    EXPECT_LE(dragged - start, 100);
    // The fling runs on past the end of the list (the rubber band) and springs back to rest
    // exactly at the end: fifteen rows in a 300-point window.
    EXPECT_GT(flinging, rest);
    EXPECT_GT(rest - start, 14 * 72 - 300);
    EXPECT_LT(rest - start, 15 * 72 - 300 + 72);
}

TEST_F(ToolkitGallery, EmptyCrossPromotionSlotsShowNoPopupButton) {
    // No game has an icon yet: the popup's button stays hidden.
    EXPECT_FALSE(visible("gallery-state.json", "moreGamesPopup"));
}

TEST_F(ToolkitGallery, PressedButtonShowsItsHoverLook) {
    const Surface before = loadRGBA(dir / "out" / "gallery-0-start.png");
    const Surface pressed = loadRGBA(dir / "out" / "gallery-1-pressed.png");
    ASSERT_TRUE(before && pressed);
    // Near the top of the PLAY button (design point (95, 385 + 25) on the 768 x 1024 pad): the
    // highlight image and the hover glow only show while the finger is down.
    const int px = 384 + 95, py = 512 - 385 - 25;
    EXPECT_NE(rgbAt(before.get(), px, py), rgbAt(pressed.get(), px, py));
}

}  // namespace
