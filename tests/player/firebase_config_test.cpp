/*
 * Serves settings from a file and checks what the game reads back: the speed table, the stamps per
 * rainbow and the share link, with the fallbacks for absent or unusable values. Most tests write
 * JSON, fetch and activate it through the fixture's RemoteConfig, and then call the static
 * getters. The text parser is also called directly, without serving a file. The getters reach the
 * configuration through a static pointer, so the fixture installs it before each test and
 * withdraws it afterwards.
 */
#include <cmath>

#include "PlayerTestSupport.h"
#include "platform/services/RemoteConfig.h"
#include "player/QVLFirebaseConfig.h"

namespace {

class FirebaseConfigTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        QVLFirebaseConfig::setConfig(&config);
    }
    void TearDown() override {
        // The static pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed and the pointer would dangle.
        QVLFirebaseConfig::setConfig(nullptr);
        PlayerTest::TearDown();
    }

    // Remote configuration as the game gets it: a file, fetched and activated.
    void serve(const std::string& json) {
        const auto file = dir_ / "remote.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the fetch reads it. Each call replaces the previous file.
        std::ofstream(file) << json;
        config.setSource(file.string());
        bool done = false, ok = false;
        // The callback writes to locals by reference, and the drain below runs queued work, so the
        // completion must have happened before the flags are checked.
        config.fetch(0, [&](bool success, const std::string&) { done = true, ok = success; });
        MainQueue::main().drain(FrameClock::now());
        ASSERT_TRUE(done && ok);
        ASSERT_TRUE(config.activate());
    }
    // The text goes into the JSON unescaped, so it must not contain quotes or backslashes.
    void serveSpeed(const std::string& text) { serve("{\"Quorvel_SpeedLevelsDetail\": \"" + text + "\"}"); }

    RemoteConfig config;
};

void expectThresholds(const QVLSpeedTable& table, size_t count, int step) {
    // The size is asserted before the loop. Thresholds start at 0 and grow by the step: 16 levels
    // with step 15 run from 0 to 225.
    ASSERT_EQ(table.size(), count);
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].threshold, int(i) * step) << i;
}

}  // namespace

TEST_F(FirebaseConfigTest, BuiltInTableWhenTheKeyIsAbsent) {
    // With n = (16 - 1) * 15 - 1 = 224, the interval at threshold t is 0.2 + 2.2 * ((224 - t) /
    // 224)^2. At t = 15 that is 0.2 + 2.2 * (209 / 224)^2 = 2.1152.
    const double want[16] = {2.4000, 2.1152, 1.8502, 1.6049, 1.3793, 1.1734, 0.9873, 0.8209,
                             0.6742, 0.5473, 0.4401, 0.3526, 0.2849, 0.2369, 0.2086, 0.2000};
    const QVLSpeedTable table = QVLFirebaseConfig::speedLevels();
    expectThresholds(table, 16, 15);
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(table[i].interval, want[i], 5e-5) << i;
    serveSpeed("");  // empty counts as absent
    EXPECT_EQ(QVLFirebaseConfig::speedLevels(), table);
}

TEST_F(FirebaseConfigTest, SpeedLevelsFromARemoteFile) {
    serveSpeed("3|0.5|11|20");
    const QVLSpeedTable table = QVLFirebaseConfig::speedLevels();
    expectThresholds(table, 11, 20);
    EXPECT_NEAR(table.front().interval, 3.0, 1e-6);
    EXPECT_GT(table.back().interval, 0.5);  // (3 - 0.5) / 199^2 above the end
    // Here n is 10 * 20 - 1 = 199 and the last threshold is 200, one past the lowest point of the
    // curve. That leaves (1 / 199)^2 of the 2.5 range above the end value.
    EXPECT_NEAR(table.back().interval, 0.5 + 2.5 / (199.0 * 199.0), 1e-5);
    for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i].interval, table[i - 1].interval);
}

TEST_F(FirebaseConfigTest, SpeedTextFallbacksAndMends) {
    struct Case {
        const char* text;
        size_t count;
        // With a single level the expected step has no effect, because the only threshold is 0 *
        // step.
        int step;
        double first, last;
    };
    // Fallbacks are 2.4, 0.2, 16 and 10, and good fields are kept where possible: 5000 levels
    // become 16 but keep step 15, and the oversized step becomes 10 but keeps 1000 levels. For
    // "2|1" the total is (2 - 1) * 1 = 1, so n would be 0 and both count and step fall back.
    const Case cases[] = {
        {"2.4|0.2|16", 16, 10, 2.4, 0.2001},         // three fields: 2.4, 0.2, 16 and step 10
        {"abc|0.3|x|12", 16, 12, 2.4, 0.3000},        // each bad field on its own
        {"2.4|0.2|1|15", 1, 0, 2.4, 2.4},             // total 0: the start alone
        {"2.4|0.2|16|15|junk", 16, 15, 2.4, 0.2},     // fields after the fourth are ignored
        {"+3|0.5|11|+20", 11, 20, 3.0, 0.5001},
        // Mends: unusable fields take their fallbacks.
        {"2.4|0.2|16|0", 16, 10, 2.4, 0.2001},        // a step that does not advance
        {"2.4|0.2|16|-15", 16, 10, 2.4, 0.2001},
        {"2.4|0.2|2|1", 16, 10, 2.4, 0.2001},         // total 1: the curve's n would be 0
        {"2.4|0.2|5000|15", 16, 15, 2.4, 0.2},        // more than 1 000 levels
        {"2.4|0.2|1000|9223372036854775807", 1000, 10, 2.4, 0.2},  // a total that cannot fit
        {"nan|inf|16|15", 16, 15, 2.4, 0.2},          // not finite
        // Start and end so far apart that the curve overflows single precision: 2.4 and 0.2.
        {"-3.4e38|0|16|15", 16, 15, 2.4, 0.2},
        {"3e38|-3e38|3|20", 3, 20, 2.4, 0.2 + 2.2 / (39.0 * 39.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QVLSpeedTable table = QVLFirebaseConfig::speedLevelsFromText(c.text);
        expectThresholds(table, c.count, c.step);
        // A failed ASSERT in expectThresholds leaves only that helper, so an empty table could
        // still get here, where front() and back() would be undefined.
        if (table.empty()) continue;
        EXPECT_NEAR(table.front().interval, c.first, 1e-5);
        // The tolerance is wider than for the start because the expected ends are rounded: 0.2
        // with 16 levels and step 15 is really 0.2 + 2.2 / 224^2, about 0.20004.
        EXPECT_NEAR(table.back().interval, c.last, 1e-4);
        for (const auto& level : table) EXPECT_TRUE(std::isfinite(level.interval)) << level.threshold;
    }
    // The same curve with the fallback step of 10 has n = 149, so the second level is 0.2 + 2.2 *
    // (139 / 149)^2 = 2.1146 instead of 2.1152.
    const double fallback[16] = {2.4000, 2.1146, 1.8490, 1.6033, 1.3773, 1.1712, 0.9849, 0.8184,
                                 0.6718, 0.5449, 0.4379, 0.3507, 0.2833, 0.2358, 0.2080, 0.2001};
    const QVLSpeedTable three = QVLFirebaseConfig::speedLevelsFromText("2.4|0.2|16");
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(three[i].interval, fallback[i], 5e-5) << i;
}

TEST_F(FirebaseConfigTest, NoLevelsIsEmptyAndTheBoardGetsTheBuiltInTable) {
    serveSpeed("2.4|0.2|0|15");
    // A count of zero or less is taken at its word and gives an empty table. Replacing it is left
    // to boardSpeedLevels, which uses the built-in table and writes one console line.
    EXPECT_TRUE(QVLFirebaseConfig::speedLevels().empty());
    EXPECT_TRUE(QVLFirebaseConfig::speedLevelsFromText("2.4|0.2|-40|15").empty());

    Console::clear();
    const QVLSpeedTable board = QVLFirebaseConfig::boardSpeedLevels();
    EXPECT_EQ(board, QVLFirebaseConfig::speedLevelsFromText(kQVLBuiltInSpeedLevels));
    EXPECT_EQ(board.size(), 16u);
    EXPECT_EQ(Console::lines().size(), 1u);

    serveSpeed("3|0.5|11|20");
    Console::clear();
    EXPECT_EQ(QVLFirebaseConfig::boardSpeedLevels().size(), 11u);
    EXPECT_TRUE(Console::lines().empty()) << "a usable table is used silently";
}

TEST_F(FirebaseConfigTest, RainbowStampsAndShareLink) {
    EXPECT_EQ(QVLFirebaseConfig::numberOfStampsForEachRainbow(), 9);
    EXPECT_EQ(QVLFirebaseConfig::shareFBPath(), kQVLDefaultShareFBPath);
    struct Case {
        const char* json;
        int stamps;
    };
    // Zero and text without a number give the default 9. Fractions are cut, so 12.7 becomes 12,
    // numeric text is parsed, a negative count passes through, and 1e30 is held at the largest
    // 32-bit int.
    for (const Case c : {Case{"0", 9}, Case{"12", 12}, Case{"12.7", 12}, Case{"-3", -3}, Case{"\"15\"", 15},
                         Case{"\"many\"", 9}, Case{"1e30", 2147483647}}) {
        serve(std::string("{\"Quorvel_NumberOfStampsForEachRainbow\": ") + c.json + "}");
        EXPECT_EQ(QVLFirebaseConfig::numberOfStampsForEachRainbow(), c.stamps) << c.json;
    }
    serve("{\"Quorvel_ShareFBPath\": \"\"}");
    EXPECT_EQ(QVLFirebaseConfig::shareFBPath(), kQVLDefaultShareFBPath);
    serve("{\"Quorvel_ShareFBPath\": \"https://share.example/q\"}");
    EXPECT_EQ(QVLFirebaseConfig::shareFBPath(), "https://share.example/q");
}
