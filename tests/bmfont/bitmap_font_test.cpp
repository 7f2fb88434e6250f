// Loading a bitmap font: the description file picked by screen scale, the element rules, and
// what a missing, unreadable or broken file gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "BmFontTestSupport.h"
#include "libs_oxmira/BmFont/BitmapFont.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder to serve as the only resource root, removed afterwards.
class TempRoot {
public:
    // The process id keeps parallel test runs apart and the counter separates roots within one
    // run. Anything left under the same name is cleared first. The resource roots are changed here
    // but not put back by the destructor; the fixture's TearDown does that, so use this class only
    // inside a BmFontTest.
    TempRoot() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("qv-bmfont-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
        Resources::setRoots({path_.string()});
    }
    ~TempRoot() {
        // The overload with an error code reports failure without throwing, which matters because
        // an exception leaving a destructor ends the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the text is on disk before a font is loaded.
        std::ofstream(path_ / name) << text;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A description whose line height tells which file was read.
std::string marker(int lineHeight) {
    return "<font><common lineHeight=\"" + std::to_string(lineHeight) + "\"/></font>";
}

// Feeds the text straight to the parser, so the element rules can be tested without files, a
// screen scale or a resource root.
std::shared_ptr<BitmapFont> parsed(const std::string& xml) {
    auto font = std::make_shared<BitmapFont>("Parsed", nullptr);
    font->parseDescription(xml);
    return font;
}

}  // namespace

using BitmapFontTest = BmFontTest;

// A native scale of 0 means that none is reported, and the plain scale is used instead. The value
// is not rounded: exactly 2 gives @2x, anything above 2 up to 3 gives @3x, and everything else
// gives no suffix. So 2.001 and 2.608 both pick @3x, while 1.5, 3.001 and 4 pick the plain name.
TEST_F(BitmapFontTest, SuffixFollowsNativeScaleWhenReportedElseScale) {
    struct Case {
        double scale, nativeScale;
        const char* suffix;
    };
    const Case cases[] = {
        {1, 1, ""},       {2, 2, "@2x"},    {3, 3, "@3x"},   {3, 2.608, "@3x"},
        {2, 2.5, "@3x"},  {3, 2, "@2x"},    {1, 0, ""},      {2, 0, "@2x"},
        {3, 0, "@3x"},    {2, 1.5, ""},     {2, 2.001, "@3x"}, {4, 4, ""},
        {3, 3.001, ""},
    };
    for (const auto& c : cases) {
        setScreen(c.scale, c.nativeScale);
        EXPECT_EQ(BitmapFont::screenSuffix(), c.suffix) << "scale " << c.scale << " native " << c.nativeScale;
    }
}

// The file for the current scale wins when it is there. Otherwise the rows show the plain file
// going before @3x (scale 2 with "-" and "@3x" reads 1) and @2x going before @3x (scale 1 with
// both reads 2). A lone file of any suffix is accepted at another scale.
TEST_F(BitmapFontTest, DescriptionFileChoiceByScale) {
    // Files present are named by suffix ("-" for the plain name); the line height of each file
    // is 1, 2 or 3 for the plain, @2x and @3x file, 0 meaning no font at all.
    struct Case {
        std::vector<std::string> present;
        double scale;
        int expected;
    };
    const Case cases[] = {
        {{"@2x"}, 3, 2},
        {{"-", "@2x"}, 2, 2},
        {{"@3x"}, 1, 3},
        {{"-", "@2x", "@3x"}, 1, 1},
        {{"-", "@2x", "@3x"}, 3, 3},
        {{"-", "@3x"}, 2, 1},
        {{"@2x", "@3x"}, 1, 2},
        {{"@3x"}, 2, 3},
        {{}, 2, 0},
    };
    for (const auto& c : cases) {
        // A new root for each row, so that files of an earlier row cannot be picked up as a
        // fallback.
        TempRoot root;
        root.write("Other.xml", marker(9));  // another font's file never counts
        for (const auto& s : c.present) {
            const int height = s == "-" ? 1 : s == "@2x" ? 2 : 3;
            root.write("Font" + (s == "-" ? std::string() : s) + ".xml", marker(height));
        }
        setScreen(c.scale, c.scale);
        const auto font = BitmapFont::fontWithName("Font");
        const std::string what = "scale " + std::to_string(c.scale) + ", files " + std::to_string(c.present.size());
        if (c.expected == 0) {
            EXPECT_EQ(font, nullptr) << what;
        } else {
            ASSERT_NE(font, nullptr) << what;
            EXPECT_EQ(font->lineHeight(), c.expected) << what;
        }
    }
}

TEST_F(BitmapFontTest, UnreadableDescriptionGivesAnEmptyFont) {
    TempRoot root;
    fs::create_directory(root.path() / "Broken.xml");  // exists, but cannot be read as a file
    setScreen(1, 1);
    const auto font = BitmapFont::fontWithName("Broken");
    // A file that exists but cannot be read gives an empty font, unlike a font with no file at
    // all, which gives a null pointer as in the test above. Callers thus get a usable object whose
    // lookups find nothing.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->lineHeight(), 0);
    EXPECT_TRUE(font->chars().empty());
    EXPECT_TRUE(font->charsTextures().empty());
    EXPECT_TRUE(font->kernings().empty());
    // SetUp clears the console, so this line can only come from this test's load.
    EXPECT_TRUE(Console::contains("Broken.xml"));
}

TEST_F(BitmapFontTest, ElementHandling) {
    // Every row: a description, then line height, the metrics of character 49 and the kerning of
    // the pair (49, 50).
    struct Case {
        const char* what;
        const char* xml;
        int lineHeight, xAdvance, xOffset, yOffset, kerning;
    };
    // An element counts as a whole or not at all: one bad or absent attribute drops it, and an
    // earlier good one for the same character stays. In the "malformed" row "8.5" is not an
    // integer, " 4" starts with a space, 99999999999 does not fit an int and "+-4" has two signs,
    // so the results stay 8 and 6, 1, 1. In the "parse error" row reading stops inside the second
    // char element, so the advance stays 5 and the line height stays 12, not 99.
    const Case cases[] = {
        {"plain", R"(<font><common lineHeight="40"/><chars><char id="49" xadvance="20" xoffset="2" yoffset="4"/></chars>
            <kernings><kerning first="49" second="50" amount="3"/></kernings></font>)", 40, 20, 2, 4, 3},
        {"signs", R"(<font><char id="+49" xadvance="+12" xoffset="-3" yoffset="-0"/>
            <kerning first="49" second="50" amount="-5"/></font>)", 0, 12, -3, 0, -5},
        {"later duplicates replace earlier", R"(<font><common lineHeight="1"/><common lineHeight="2"/>
            <char id="49" xadvance="1" xoffset="1" yoffset="1"/><char id="49" xadvance="7" xoffset="8" yoffset="9"/>
            <kerning first="49" second="50" amount="1"/><kerning first="49" second="50" amount="-2"/></font>)",
         2, 7, 8, 9, -2},
        {"element names are exact", R"(<font><Common lineHeight="5"/><CHAR id="49" xadvance="1" xoffset="1" yoffset="1"/>
            <kernings first="49" second="50" amount="4"/></font>)", 0, 0, 0, 0, 0},
        {"other attributes and elements are ignored", R"(<font><info face="x" size="3"/><pages><page id="0" file="a.png"/></pages>
            <common lineHeight="6" base="5" scaleW="256"/><char id="49" x="3" y="4" width="5" height="6" xoffset="1" yoffset="2" xadvance="3" page="0" chnl="15"/></font>)",
         6, 3, 1, 2, 0},
        {"malformed elements are skipped, the rest kept", R"(<font><common lineHeight="8"/><common lineHeight="8.5"/>
            <char id="49" xadvance="6" xoffset="1" yoffset="1"/><char id="49" xadvance="x" xoffset="2" yoffset="2"/>
            <char id="49" xoffset="3" yoffset="3"/><char id="49" xadvance=" 4" xoffset="3" yoffset="3"/>
            <char id="49" xadvance="99999999999" xoffset="3" yoffset="3"/><char id="49" xadvance="+-4" xoffset="3" yoffset="3"/>
            <kerning first="49" second="50" amount="2"/><kerning first="49" second="50"/><kerning first="49" second="50" amount=""/></font>)",
         8, 6, 1, 1, 2},
        {"no common element", R"(<font><char id="49" xadvance="6" xoffset="1" yoffset="1"/></font>)", 0, 6, 1, 1, 0},
        {"a parse error keeps what came before it", R"(<font><common lineHeight="12"/>
            <kerning first="49" second="50" amount="7"/><char id="49" xadvance="5" xoffset="1" yoffset="1"/>
            <char id="49" xadvance="6" xoffset="2" yoffset="2" <common lineHeight="99"/></font>)", 12, 5, 1, 1, 7},
        {"a truncated file keeps what came before it", R"(<font><common lineHeight="12"/><char id="49" xadvance="5" xoffset="1" yoffset="1"/><char id="49" xadv)",
         12, 5, 1, 1, 0},
        {"not xml at all", "lineHeight=40 char id=49", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto font = parsed(c.xml);
        EXPECT_EQ(font->lineHeight(), c.lineHeight) << c.what;
        // An unlisted character reads 0 just like a listed zero, so rows that must prove an
        // element was taken use non-zero numbers.
        EXPECT_EQ(font->xAdvance(49), c.xAdvance) << c.what;
        EXPECT_EQ(font->xOffset(49), c.xOffset) << c.what;
        EXPECT_EQ(font->yOffset(49), c.yOffset) << c.what;
        EXPECT_EQ(font->kerningForFirst(49, 50), c.kerning) << c.what;
        // Unlisted characters and pairs read 0, a pair is ordered.
        EXPECT_EQ(font->xAdvance(50), 0) << c.what;
        EXPECT_EQ(font->kerningForFirst(50, 49), 0) << c.what;
    }
}

TEST_F(BitmapFontTest, ParseErrorAndMalformedElementsLogOneLineEach) {
    // The input holds two malformed char elements, one with a bad advance and one with no metrics,
    // then a good common element and finally a lone "<" that breaks the parse.
    const auto font = parsed(R"(<font><char id="1" xadvance="a" xoffset="0" yoffset="0"/><char id="2"/><common lineHeight="3"/><)");
    EXPECT_EQ(font->lineHeight(), 3);
    const auto lines = Console::lines();
    // An assertion that stops the test, because the next line indexes the second entry. The
    // skipped elements share one line that carries their count, so two bad elements give "skipped
    // 2" and not two lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("skipped 2"), std::string::npos) << lines[1];
}

TEST_F(BitmapFontTest, CharactersTakeTheirAtlasImages) {
    Resources::setRoots({QV_TEST_DATA "/bmfont"});
    // The scale is set before loading because it decides both the description file and the atlas
    // images.
    setScreen(2, 2);
    const auto font = BitmapFont::fontWithName("LabelFont");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->lineHeight(), 40);
    EXPECT_EQ(font->charsTextures().size(), 7u);
    const auto it = font->charsTextures().find('1');
    ASSERT_NE(it, font->charsTextures().end());
    EXPECT_FALSE(it->second->missing());
    // Texture sizes are in points, while the font's own numbers, such as the line height of 40 and
    // the kerning of -4, stay in file pixels; whoever lays out text has to divide those by the
    // scale.
    EXPECT_EQ(it->second->size(), (CGSize{8, 16}));
    EXPECT_EQ(font->kerningForFirst('A', 'V'), -4);
    EXPECT_FALSE(font->charsTextures().contains('?'));
}

TEST_F(BitmapFontTest, GeneratedFontsMatchAcrossScales) {
    // The build renders the game's fonts into its resource folder; the description chosen for a
    // scale and the atlas images picked for it must agree, so text measures the same in points.
    Resources::setRoots({QV_BINARY_DIR "/assets"});
    for (const char* name : {"QVLNumberFont", "QVLBoldFont"}) {
        // The arrays are indexed by the scale itself, so index 0 stays unused.
        double advancePoints[4] = {};
        double glyphHeight[4][10] = {};
        int lineHeight[4] = {};
        for (int scale : {1, 2, 3}) {
            // Also clears the texture cache, so images loaded for the previous scale cannot be
            // handed out again for this one.
            setScreen(scale, scale);
            const auto font = BitmapFont::fontWithName(name);
            ASSERT_NE(font, nullptr) << name;
            lineHeight[scale] = font->lineHeight();
            for (int ch = '0'; ch <= '9'; ++ch) {
                const auto it = font->charsTextures().find(ch);
                ASSERT_NE(it, font->charsTextures().end()) << name << " " << char(ch);
                ASSERT_FALSE(it->second->missing()) << name << " " << char(ch);
                // Matching image scales prove that the atlas had an image for this very scale and
                // that none was borrowed from another.
                EXPECT_EQ(it->second->image()->scale, scale) << name << " " << char(ch);
                glyphHeight[scale][ch - '0'] = it->second->size().height;
                // Advances are in pixels of the chosen file, so dividing by the scale gives
                // points: 30 pixels at scale 2 count as 15. The sum runs over all ten digits.
                advancePoints[scale] += double(font->xAdvance(ch)) / scale;
            }
        }
        // Without this, a font that read nothing would give zeros at every scale and pass the
        // comparisons below.
        EXPECT_GT(lineHeight[1], 0) << name;
        // Line heights are whole pixels and are rounded separately for each scale, so the
        // allowance is one pixel per scale step. A height of 40 at scale 1 may be 78 to 82 at
        // scale 2.
        EXPECT_NEAR(lineHeight[2], 2 * lineHeight[1], 2) << name;
        EXPECT_NEAR(lineHeight[3], 3 * lineHeight[1], 3) << name;
        EXPECT_GT(advancePoints[1], 0) << name;
        // Ten points over ten digits allows about one point of rounding in each digit's advance.
        EXPECT_NEAR(advancePoints[2], advancePoints[1], 10) << name;
        EXPECT_NEAR(advancePoints[3], advancePoints[1], 10) << name;
        for (int d = 0; d < 10; ++d) {
            // Rules out blank glyphs, for which the relative tolerance below would shrink to
            // nothing.
            EXPECT_GT(glyphHeight[1][d], 2) << name << " " << d;
            // Hinting and the one-pixel margin make small sizes a little taller.
            EXPECT_NEAR(glyphHeight[2][d], glyphHeight[1][d], 0.08 * glyphHeight[1][d]) << name << " " << d;
            // The tolerance is relative: a digit 25 points high at scale 1 may differ by up to 2
            // points.
            EXPECT_NEAR(glyphHeight[3][d], glyphHeight[1][d], 0.08 * glyphHeight[1][d]) << name << " " << d;
        }
    }
    // Covers both fonts at all three scales, since nothing clears the console inside the loops.
    EXPECT_FALSE(Console::contains("no image named"));
}
