// The popup gallery played through the headless driver with the scripts a person can read in
// tests/data/popups: every kind opened, stepped through and ended, the continue offer answered
// without a video, after a watched one on the stand-in's panel, and with No; on a pad and on a
// tall phone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "dev/DevClasses.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/foundation/Console.h"
#include "support/Images.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class PopupGallery : public ::testing::Test {
protected:
    static int run(const std::string& script, const fs::path& out) {
        const DeviceProfile saved = DeviceProfile::current();
        Console::clear();  // each run's dump holds its own lines only
        AppOptions o;
        o.headless = true;
        o.scriptPath = std::string(QV_TEST_DATA) + "/popups/" + script;
        o.dataDir = (out / "data").string();
        o.outDir = (out / "out").string();
        const int code = HeadlessDriver::run(o);
        DeviceProfile::current() = saved;
        return code;
    }
    static void SetUpTestSuite() {
        registerDevClasses();
        Console::setEchoToStdout(false);
        dir = fs::temp_directory_path() / ("qv-popup-gallery-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        padCode = run("popup-gallery.json", dir / "pad");
        tallCode = run("popup-gallery-tall.json", dir / "tall");
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    static std::vector<std::string> answers(const fs::path& dumpFile) {
        std::ifstream in(dumpFile);
        const json d = json::parse(in, nullptr, false);
        std::vector<std::string> out;
        if (d.is_discarded()) return out;
        for (const auto& line : d["console"]) {
            const std::string s = line.get<std::string>();
            if (s.rfind("popup gallery: ", 0) == 0 && s.find(" ended with ") != std::string::npos)
                out.push_back(s.substr(15));
        }
        return out;
    }
    static Surface shot(const std::string& run, const std::string& name) {
        return loadRGBA(dir / run / "out" / name);
    }

    static inline fs::path dir;
    static inline int padCode = -1;
    static inline int tallCode = -1;
};

TEST_F(PopupGallery, EveryKindEndsWithItsAnswerInOrder) {
    ASSERT_EQ(padCode, 0);
    EXPECT_EQ(answers(dir / "pad" / "out" / "gallery-end.json"),
              (std::vector<std::string>{
                  "play1 ended with no result", "play2 ended with no result",
                  "gameplay_congra ended with no result", "rainbow ended with no result",
                  "rainbow_video ended with no result", "speedup ended with no result",
                  "speedup_congra ended with no result",  // by itself, 5 s after it came up
                  "askforcontinue ended with false",       // no video was ready
                  "askforcontinue ended with true",        // watched to the end
                  "askforcontinue ended with false",       // No
              }));
    ASSERT_EQ(tallCode, 0);
    EXPECT_EQ(answers(dir / "tall" / "out" / "tall-end.json"),
              (std::vector<std::string>{"askforcontinue ended with false", "rainbow ended with no result"}));
}

TEST_F(PopupGallery, StepsAndTheVideoPanelShowOnScreen) {
    ASSERT_EQ(padCode, 0);
    // Page pixels 1:1 with design points on the 768 x 1024 pad; (384, 512) is the scene centre.
    auto gallery = shot("pad", "gallery.png"), first = shot("pad", "play1-first.png"),
         last = shot("pad", "play1-last.png"), video = shot("pad", "video-playing.png");
    ASSERT_TRUE(gallery && first && last && video);
    // The popup's backdrop darkens the page's corner; its panel is light.
    const auto corner = [](const Surface& s) { return rgbAt(s.get(), 8, 1000); };
    EXPECT_NE(corner(gallery), corner(first));
    EXPECT_EQ(corner(first), corner(last));
    // The text of the two steps differs (their third line is only on the first).
    bool differs = false;
    for (int x = 200; x < 568 && !differs; x += 2) differs = rgbAt(first.get(), x, 512 + 116) != rgbAt(last.get(), x, 512 + 116);
    EXPECT_TRUE(differs);
    // The stand-in video covers everything, dark.
    const std::uint32_t c = rgbAt(video.get(), 20, 900);
    EXPECT_LT(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF), 3u * 40);
}

}  // namespace
