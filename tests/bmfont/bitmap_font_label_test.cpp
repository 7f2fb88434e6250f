// Laying out, aligning and justifying a bitmap-font label, on the small fixture font at screen
// scale 2 (fixture metrics are pixels, so every metric counts half in points).
//
// Fixture glyphs (image size in points; xoffset, yoffset, xadvance in pixels), line height 40:
//   '1' 8x16; 2, 4, 20     '2' 12x16; 0, 4, 24     '4', '5' 10x16; 1, 4, 22
//   'A', 'V' 13x16; 0, 4, 27, kerning A then V -4
#include <gtest/gtest.h>

#include "BmFontTestSupport.h"
#include "libs_oxmira/BmFont/BitmapFontLabel.h"

namespace {

class BitmapFontLabelTest : public BmFontTest {
protected:
    void SetUp() override {
        BmFontTest::SetUp();
        Resources::setRoots({QV_TEST_DATA "/bmfont"});
        setScreen(2, 2);
        font = BitmapFont::fontWithName("LabelFont");
        ASSERT_NE(font, nullptr);
    }
    // A label whose block starts at the origin, so positions are the laid-out ones.
    std::shared_ptr<BitmapFontLabel> topLeft(const char* text) const {
        auto label = BitmapFontLabel::create(text, font);
        label->setHorizontalAlignment(BitmapFontHorizontalAlignment::left);
        label->setVerticalAlignment(BitmapFontVerticalAlignment::top);
        return label;
    }
    static std::shared_ptr<SKSpriteNode> glyph(const BitmapFontLabel& label, size_t i) {
        return std::dynamic_pointer_cast<SKSpriteNode>(label.children().at(i));
    }
    static std::vector<CGPoint> positions(const BitmapFontLabel& label) {
        std::vector<CGPoint> out;
        for (const auto& c : label.children()) out.push_back(c->position());
        return out;
    }
    std::shared_ptr<BitmapFont> font;
};

}  // namespace

TEST_F(BitmapFontLabelTest, LaysOutGlyphsFromTheTopLeftOfTheFirstLine) {
    const auto label = BitmapFontLabel::create("12", font);
    ASSERT_EQ(label->children().size(), 2u);
    EXPECT_EQ(label->totalSize(), (CGSize{22, 20}));
    EXPECT_EQ(label->horizontalAlignment(), BitmapFontHorizontalAlignment::centered);
    EXPECT_EQ(label->verticalAlignment(), BitmapFontVerticalAlignment::middle);
    EXPECT_EQ(label->textJustify(), BitmapFontJustify::left);

    // x + (xoffset + kerning) / s, y - (height + yoffset / s), then centred: (-11, +10).
    const CGPoint laidOut[] = {{1, -18}, {10, -18}};
    const CGPoint centred[] = {{-10, -8}, {-1, -8}};
    for (size_t i = 0; i < 2; ++i) {
        const auto g = glyph(*label, i);
        EXPECT_EQ(g->position(), centred[i]) << i;
        EXPECT_EQ(g->anchorPoint(), (CGPoint{0, 0}));
        EXPECT_EQ(g->texture(), font->charsTextures().at("12"[i]));
        EXPECT_EQ(g->size(), g->texture()->size());
        EXPECT_EQ(g->colorBlendFactor(), 1.0);
        EXPECT_EQ(g->color(), UIColor::white());
        const auto data = g->userDataIfAny();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->size(), 1u);
        EXPECT_EQ(data->get("originalPosition"), Value(Array{Value(laidOut[i].x), Value(laidOut[i].y)}));
    }
}

TEST_F(BitmapFontLabelTest, AlignmentShiftsTheBlock) {
    struct Case {
        BitmapFontHorizontalAlignment h;
        BitmapFontVerticalAlignment v;
        CGPoint first, second;
    };
    using H = BitmapFontHorizontalAlignment;
    using V = BitmapFontVerticalAlignment;
    const Case cases[] = {
        {H::centered, V::middle, {-10, -8}, {-1, -8}},
        {H::right, V::top, {-21, -18}, {-12, -18}},
        {H::left, V::bottom, {1, 2}, {10, 2}},
        {H::centered, V::bottom, {-10, 2}, {-1, 2}},
        {H::right, V::middle, {-21, -8}, {-12, -8}},
    };
    for (const auto& c : cases) {
        const auto label = BitmapFontLabel::create("12", font);
        label->setHorizontalAlignment(c.h);
        label->setVerticalAlignment(c.v);
        EXPECT_EQ(positions(*label), (std::vector<CGPoint>{c.first, c.second}))
            << int(c.h) << "/" << int(c.v);
    }
}

TEST_F(BitmapFontLabelTest, AlignmentChangesStartFromTheLaidOutPlaceAndOnlyOnChange) {
    const auto label = BitmapFontLabel::create("12", font);
    label->setHorizontalAlignment(BitmapFontHorizontalAlignment::right);
    EXPECT_EQ(glyph(*label, 0)->x(), -10 - 11);  // W / 2 left of its centred place

    glyph(*label, 0)->setX(100);
    label->setHorizontalAlignment(BitmapFontHorizontalAlignment::right);
    label->setTextJustify(BitmapFontJustify::left);
    EXPECT_EQ(glyph(*label, 0)->x(), 100);  // same values: nothing re-aligned

    label->setHorizontalAlignment(BitmapFontHorizontalAlignment::left);
    label->setHorizontalAlignment(BitmapFontHorizontalAlignment::right);
    label->setHorizontalAlignment(BitmapFontHorizontalAlignment::left);
    EXPECT_EQ(positions(*label), (std::vector<CGPoint>{{1, -8}, {10, -8}}));
}

TEST_F(BitmapFontLabelTest, MultiLineJustification) {
    using H = BitmapFontHorizontalAlignment;
    using J = BitmapFontJustify;
    struct Case {
        const char* text;
        H h;
        J j;
        std::vector<double> xs;
    };
    // "1\n22" lays out '1' at x 1 (ends at 9), the second line at 0 and 12 (ends at 24), W 24.
    // "A\n1" lays out 'A' at 0 (ends at 13), '1' at 1 (ends at 9), W 13.5: aligned right, the
    // line ends are -0.5 and -4.5, whose integer parts towards zero are 0 and -4.
    const Case cases[] = {
        {"1\n22", H::left, J::left, {1, 0, 12}},
        {"1\n22", H::left, J::right, {16, 0, 12}},
        {"1\n22", H::left, J::center, {8.5, 0, 12}},
        {"1\n22", H::centered, J::right, {4, -12, 0}},
        {"1\n22", H::centered, J::center, {-3.5, -12, 0}},
        {"A\n1", H::right, J::right, {-13.5, -8.5}},
        {"22\n1\n", H::left, J::right, {0, 12, 16}},
    };
    for (const auto& c : cases) {
        const auto label = BitmapFontLabel::create(c.text, font);
        label->setTextJustify(c.j);
        label->setHorizontalAlignment(c.h);
        std::vector<double> xs;
        for (const auto& g : label->children()) xs.push_back(g->x());
        EXPECT_EQ(xs, c.xs) << c.text << " h" << int(c.h) << " j" << int(c.j);
    }
    const auto twoLines = BitmapFontLabel::create("1\n22", font);
    EXPECT_EQ(twoLines->totalSize(), (CGSize{24, 40}));
    EXPECT_EQ(glyph(*twoLines, 1)->y(), -38 + 20);  // second line one line height down, block centred
    EXPECT_EQ(BitmapFontLabel::create("22\n1\n", font)->totalSize(), (CGSize{24, 60}));
}

TEST_F(BitmapFontLabelTest, KerningMovesTheRestOfTheLine) {
    const auto kerned = topLeft("AV1");
    const auto plain = topLeft("AA1");
    EXPECT_EQ(glyph(*kerned, 1)->x(), 13.5 - 2);
    EXPECT_EQ(glyph(*kerned, 2)->x(), glyph(*plain, 2)->x() - 2);
    EXPECT_EQ(kerned->totalSize().width, plain->totalSize().width - 2);
    EXPECT_EQ(glyph(*topLeft("VA"), 1)->x(), 13.5);  // the pair is ordered
}

TEST_F(BitmapFontLabelTest, TextChangesReuseSpritesInOrder) {
    const auto label = BitmapFontLabel::create("123", font);
    const std::vector<SKNodePtr> first = label->children();
    ASSERT_EQ(first.size(), 3u);

    label->setGlyphText("45");
    ASSERT_EQ(label->children().size(), 2u);
    EXPECT_EQ(label->children()[0], first[0]);
    EXPECT_EQ(label->children()[1], first[1]);
    EXPECT_EQ(first[2]->parent(), nullptr);
    EXPECT_EQ(glyph(*label, 0)->texture(), font->charsTextures().at('4'));
    EXPECT_EQ(glyph(*label, 1)->size(), (CGSize{10, 16}));

    label->setGlyphText("123");
    ASSERT_EQ(label->children().size(), 3u);
    EXPECT_EQ(label->children()[0], first[0]);
    EXPECT_EQ(label->children()[1], first[1]);
    EXPECT_EQ(glyph(*label, 2)->texture(), font->charsTextures().at('3'));

    label->setGlyphText("");
    EXPECT_TRUE(label->children().empty());
    EXPECT_EQ(label->totalSize(), (CGSize{0, 0}));
}

TEST_F(BitmapFontLabelTest, EmptyTextAndUnknownCharacters) {
    const auto empty = BitmapFontLabel::create("", font);
    EXPECT_TRUE(empty->children().empty());
    EXPECT_EQ(empty->totalSize(), (CGSize{0, 0}));
    EXPECT_EQ(empty->text(), "");

    // A character the font does not know keeps its place with an empty hidden sprite and zero
    // metrics, so the sprites stay matched to the characters.
    const auto label = topLeft("1?2");
    ASSERT_EQ(label->children().size(), 3u);
    EXPECT_TRUE(glyph(*label, 1)->isHidden());
    EXPECT_EQ(glyph(*label, 1)->texture(), nullptr);
    EXPECT_EQ(glyph(*label, 2)->x(), 10);
    EXPECT_EQ(label->totalSize().width, 22);
    label->setGlyphText("122");
    EXPECT_FALSE(glyph(*label, 1)->isHidden());

    // Text beyond ASCII is walked by UTF-16 code units: one sprite for "é", two for an emoji.
    EXPECT_EQ(topLeft("1\xC3\xA9")->children().size(), 2u);
    EXPECT_EQ(topLeft("1\xF0\x9F\x98\x80")->children().size(), 3u);
}

TEST_F(BitmapFontLabelTest, ColourAppliesAtTheNextLayout) {
    const auto label = BitmapFontLabel::create("12", font);
    const UIColor red(1, 0, 0, 1);
    label->setColor(red);
    label->setColorBlendFactor(0.5);
    EXPECT_EQ(glyph(*label, 0)->color(), UIColor::white());
    EXPECT_EQ(glyph(*label, 0)->colorBlendFactor(), 1.0);
    label->setGlyphText("21");
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(glyph(*label, i)->color(), red);
        EXPECT_EQ(glyph(*label, i)->colorBlendFactor(), 0.5);
    }
}
