/*
 * Checks the conversion between hex colour text and UIColor in both directions, along with the
 * console messages that bad text leaves. Parsing runs from a table whose cases compare the colour
 * and the complete console content, so the console is cleared before each one. Writing is checked
 * against exact text, then by reading text and writing it again.
 */
#include <gtest/gtest.h>

#include <string>

#include "OtherScripts/ColorUtils.h"
#include "platform/foundation/Console.h"

namespace {

struct ParseCase {
    const char* text;
    float red, green, blue, alpha;
    const char* logged;  // the console line it leaves, "" for none
};

constexpr const char* kLengthMessage =
    "Invalid RGB string, number of characters after '#' should be either 3, 4, 6 or 8";

// Three or four digits give one digit per channel, divided by 15; six or eight give two, divided
// by 255; without alpha digits alpha is 1. In "# FFF" the blank counts towards a length of four,
// so 0xFFF is split as 0, F, F, F and red is 0. A lone "#" reports the scan error, not the length.
const ParseCase kParseCases[] = {
    {"#FFF", 1, 1, 1, 1, ""},
    {"#F00A", 1, 0, 0, 10 / 15.f, ""},
    {"#336699", 0.2f, 0.4f, 0.6f, 1, ""},
    {"#33669980", 0.2f, 0.4f, 0.6f, 128 / 255.f, ""},
    {"#abc", 10 / 15.f, 11 / 15.f, 12 / 15.f, 1, ""},
    // The length decides the layout, whatever was scanned: 0x12 read as six digits.
    {"#12GG56", 0, 0, 18 / 255.f, 1, ""},
    // Leading blanks and a 0x are part of the scanner's number syntax.
    {"# FFF", 0, 1, 1, 1, ""},
    {"#0x12", 0, 0, 1 / 15.f, 2 / 15.f, ""},
    {"#12345", 0, 0, 0, 1, kLengthMessage},
    {"#", 0, 0, 0, 1, "Scan hex error"},
    {"#GGG", 0, 0, 0, 1, "Scan hex error"},
    {"#-FF", 0, 0, 0, 1, "Scan hex error"},
};

// Keeps the echo off while messages are provoked on purpose, and leaves an empty console for the
// next test.
class Colors : public ::testing::Test {
protected:
    void SetUp() override {
        Console::setEchoToStdout(false);
        Console::clear();
    }
    void TearDown() override {
        Console::clear();
        Console::setEchoToStdout(true);
    }
};

}  // namespace

TEST_F(Colors, ReadsHexTextOrFallsBackToOpaqueBlack) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        Console::clear();
        const UIColor color = colorFromRGBA(c.text);
        EXPECT_FLOAT_EQ(color.red, c.red);
        EXPECT_FLOAT_EQ(color.green, c.green);
        EXPECT_FLOAT_EQ(color.blue, c.blue);
        EXPECT_FLOAT_EQ(color.alpha, c.alpha);
        // An empty string means that nothing at all may be logged; otherwise the message must be
        // the only line.
        if (*c.logged) {
            EXPECT_EQ(Console::lines(), std::vector<std::string>{c.logged});
        } else {
            EXPECT_TRUE(Console::lines().empty());
        }
    }
}

TEST_F(Colors, MissingPrefixIsWrittenWithoutLineEnd) {
    for (const char* text : {"FFFFFF", ""}) {
        Console::clear();
        EXPECT_EQ(colorFromRGBA(text), UIColor(0, 0, 0, 1));
        // This line's text joins the message left open before it, so the two come out as a single
        // entry.
        Console::line("|next");
        EXPECT_EQ(Console::lines(),
                  std::vector<std::string>{"Invalid RGB string, missing '#' as prefix|next"});
    }
}

TEST_F(Colors, WritesHexTextAndReadsItBack) {
    // Alpha is left out only when it is exactly 1: 0.999 * 255 = 254.7 rounds to FF and is still
    // written. In the same case 0.1 * 255 = 25.5 becomes 1A.
    const struct {
        UIColor color;
        const char* text;
    } cases[] = {
        {UIColor(1, 0, 0, 1), "#FF0000"},
        {UIColor(1, 0, 0, 0.5f), "#FF000080"},  // 127.5 rounds away from zero
        {UIColor(0.2f, 0.4f, 0.6f), "#336699"},
        {UIColor(0.1f, 0.002f, 1, 0.999f), "#1A01FFFF"},
        {UIColor::white(), "#FFFFFF"},
        // A white-level colour's second component is its alpha: it lands in green and blue.
        {UIColor::gray(), "#80FFFF"},
        {UIColor::clear(), "#00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexString(c.color), c.text);
    }
    for (const char* text : {"#FF000080", "#336699", "#12AB34CD", "#000000"}) {
        const UIColor read = colorFromRGBA(text);
        EXPECT_EQ(hexString(read), text);
    }
    // 0.5 is written as 80 and read back as 128 / 255 = 0.502, hence the tolerance of one step;
    // red at 1 survives exactly.
    const UIColor halfRed = colorFromRGBA(hexString(UIColor(1, 0, 0, 0.5f)));
    EXPECT_NEAR(halfRed.alpha, 0.5, 1 / 255.0);
    EXPECT_EQ(halfRed.red, 1);
}
