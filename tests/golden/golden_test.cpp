// Golden images: the test scene rendered by the headless driver, compared with stored pictures
// within a tolerance. On a mismatch the actual picture and an amplified difference are written
// next to the build (golden-diff/) so a person can look. QV_UPDATE_GOLDEN=1 rewrites the stored
// pictures from the current renderer.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "platform/app/HeadlessDriver.h"
#include "platform/foundation/Console.h"
#include "support/Images.h"

namespace fs = std::filesystem;

namespace {

struct Comparison {
    long differing = 0;  // pixels whose largest channel difference exceeds the tolerance
    long total = 0;
};

// Writes an amplified difference picture as it compares.
Comparison compare(SDL_Surface* a, SDL_Surface* b, SDL_Surface* diff, int tolerance) {
    Comparison c;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        auto* pd = static_cast<Uint8*>(diff->pixels) + y * diff->pitch;
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(pa[x * 4 + ch] - pb[x * 4 + ch]));
            const Uint8 v = static_cast<Uint8>(std::min(255, worst * 4));
            pd[x * 4 + 0] = v;
            pd[x * 4 + 1] = worst > tolerance ? 0 : v;
            pd[x * 4 + 2] = worst > tolerance ? 0 : v;
            pd[x * 4 + 3] = 255;
            if (worst > tolerance) ++c.differing;
            ++c.total;
        }
    }
    return c;
}

// A golden picture: the scene's name and the device it is drawn on.
struct Picture {
    const char* name;
    const char* device;
};
void PrintTo(const Picture& p, std::ostream* os) { *os << p.name << " on " << p.device; }

class Golden : public ::testing::TestWithParam<Picture> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-golden-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Console::setEchoToStdout(false);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Renders the test scene on the device and returns the screenshot's path.
    fs::path render(const std::string& device) {
        std::ofstream(dir / "script.json") << R"({"device": ")" << device << R"(", "randomSeed": 11,
            "scene": "TestScene", "steps": [{"frames": 45}, {"screenshot": "shot.png"}]})";
        AppOptions o;
        o.headless = true;
        o.scriptPath = (dir / "script.json").string();
        o.dataDir = (dir / "data").string();
        o.outDir = dir.string();
        EXPECT_EQ(HeadlessDriver::run(o), 0);
        return dir / "shot.png";
    }

    fs::path dir;
};

TEST_P(Golden, TestSceneMatchesItsPicture) {
    const auto [name, device] = GetParam();
    const fs::path golden = fs::path(QV_TEST_DATA) / "golden" / (std::string(name) + ".png");
    const fs::path shot = render(device);
    ASSERT_TRUE(fs::exists(shot));

    if (const char* update = std::getenv("QV_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "rewrote " << golden;
    }
    Surface expected = loadRGBA(golden);
    ASSERT_TRUE(expected) << "no stored picture " << golden << " (run with QV_UPDATE_GOLDEN=1)";
    Surface actual = loadRGBA(shot);
    ASSERT_TRUE(actual);
    ASSERT_EQ(actual->w, expected->w);
    ASSERT_EQ(actual->h, expected->h);

    Surface diff{SDL_CreateRGBSurfaceWithFormat(0, actual->w, actual->h, 32, SDL_PIXELFORMAT_RGBA32),
                 SDL_FreeSurface};
    const Comparison c = compare(actual.get(), expected.get(), diff.get(), 24);
    // Anti-aliasing and particle edges may move a little between drivers; the layout may not.
    const double share = static_cast<double>(c.differing) / static_cast<double>(c.total);
    if (share > 0.005) {
        const fs::path out = fs::path(QV_BINARY_DIR) / "golden-diff";
        fs::create_directories(out);
        fs::copy_file(shot, out / (std::string(name) + "-actual.png"), fs::copy_options::overwrite_existing);
        IMG_SavePNG(diff.get(), (out / (std::string(name) + "-diff.png")).c_str());
        ADD_FAILURE() << c.differing << " of " << c.total << " pixels differ; see " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, Golden,
                         ::testing::Values(Picture{"TestScene-pad", "768x1024@1 pad"},
                                           Picture{"TestScene-tall-phone", "375x812@2 phone"}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
