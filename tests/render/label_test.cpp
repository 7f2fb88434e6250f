// Labels measure and rasterise without a window or GL context.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include "platform/scene/FontRegistry.h"
#include "platform/scene/SKLabelNode.h"

namespace {

// The text goes in through withText and the size right after, so boxes measured at the default of
// 20 can be compared with each other; between 40 and 20, only the size differs.
std::shared_ptr<SKLabelNode> label(const std::string& text, CGFloat size = 20) {
    auto l = SKLabelNode::withText(text);
    l->setFontSize(size);
    return l;
}

CGRect box(const SKLabelNode& l) { return l.contentRect().value_or(CGRect{}); }

// Pixels of the raster whose colour is mostly red / mostly white.
struct Counts {
    int red = 0, white = 0;
};
// The size is in points and the image's scale is pixels per point, so the loops convert before
// walking: 50 by 35 points at scale 2 is 100 by 70 pixels.
Counts count(const SKTexture& t) {
    Counts c;
    const CGSize s = t.size();
    const double scale = t.image()->scale;
    for (int y = 0; y < int(s.height * scale); ++y) {
        for (int x = 0; x < int(s.width * scale); ++x) {
            const std::uint32_t p = t.pixelAt(x, y);
            // A pixel is packed with red in the top byte and alpha in the lowest, so 0xFF0000FF is
            // opaque red: r and a are 255, g and b are 0.
            const int r = p >> 24, g = (p >> 16) & 255, b = (p >> 8) & 255, a = p & 255;
            if (a < 128) continue;
            if (r > 200 && g < 60 && b < 60) ++c.red;
            if (r > 200 && g > 200 && b > 200) ++c.white;
        }
    }
    return c;
}

}  // namespace

TEST(LabelTest, FramesFollowTheText) {
    const CGRect shortBox = box(*label("ab")), longBox = box(*label("abcdef"));
    EXPECT_GT(longBox.width(), shortBox.width() * 2);
    EXPECT_NEAR(longBox.height(), shortBox.height(), 1e-9);
    const CGRect big = box(*label("abcdef", 40));
    EXPECT_NEAR(big.width() / longBox.width(), 2, 0.1);
    EXPECT_FALSE(label("")->contentRect().has_value()) << "no text, no content";
    auto none = SKLabelNode::withText("x");
    none->setText(std::nullopt);
    EXPECT_FALSE(none->contentRect().has_value());
    // The frame follows the node's scale.
    auto scaled = label("abcdef");
    scaled->setScale(2);
    // contentRect() is in the node's own space, so longBox serves as the unscaled width and only
    // frame() doubles it.
    EXPECT_NEAR(scaled->frame().width(), longBox.width() * 2, 1e-9);
}

TEST(LabelTest, AlignmentPlacesTheBox) {
    using H = SKLabelHorizontalAlignmentMode;
    using V = SKLabelVerticalAlignmentMode;
    for (H h : {H::Left, H::Center, H::Right}) {
        for (V v : {V::Baseline, V::Center, V::Top, V::Bottom}) {
            auto l = label("Quorvel");
            l->setHorizontalAlignmentMode(h);
            l->setVerticalAlignmentMode(v);
            const CGRect r = box(*l);
            // Each mode pins a different point of the box to the node's x = 0: the left edge, the
            // middle or the right edge.
            const double x = h == H::Left ? r.minX() : h == H::Center ? r.midX() : r.maxX();
            EXPECT_NEAR(x, 0, 1e-9) << int(h) << "/" << int(v);
            switch (v) {
            case V::Center: EXPECT_NEAR(r.midY(), 0, 1e-9); break;
            // y grows upwards, so text aligned to its top hangs below the origin: a box 24 high
            // runs from -24 to 0.
            case V::Top: EXPECT_NEAR(r.maxY(), 0, 1e-9); break;
            case V::Bottom: EXPECT_NEAR(r.minY(), 0, 1e-9); break;
            case V::Baseline:
                // Ascenders above the baseline, descenders below it.
                EXPECT_GT(r.maxY(), r.height() / 2);
                // A box from -5 to 19 passes both checks: 19 is more than half of its height of
                // 24, and -5 is below 0.
                EXPECT_LT(r.minY(), 0);
                break;
            }
        }
    }
}

TEST(LabelTest, WrapsAtThePreferredWidthUpToTheLineCount) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const CGRect one = box(*label(text));
    auto wrapped = label(text);
    wrapped->setNumberOfLines(0);
    wrapped->setPreferredMaxLayoutWidth(100);
    const CGRect all = box(*wrapped);
    EXPECT_LE(all.width(), 100);
    EXPECT_GE(all.height(), one.height() * 3) << "at least four lines";
    // The same label is measured again after a setter, so a rectangle kept from the earlier limit
    // would show up as equal heights.
    wrapped->setNumberOfLines(2);
    const CGRect two = box(*wrapped);
    EXPECT_LT(two.height(), all.height());
    // One and a half heights lies between one line and two, so the check tells them apart without
    // fixing the line spacing.
    EXPECT_GT(two.height(), one.height() * 1.5);
    // Explicit line breaks start lines too.
    auto broken = label("ab\ncd");
    broken->setNumberOfLines(0);
    EXPECT_GT(box(*broken).height(), one.height() * 1.5);
    // A word longer than the width is cut between characters rather than overflowing.
    auto longWord = label("abcdefghijklmnopqrstuvwxyz");
    longWord->setNumberOfLines(0);
    // With no space in the text, only a cut inside the word can bring it within 60.
    longWord->setPreferredMaxLayoutWidth(60);
    EXPECT_LE(box(*longWord).width(), 60);
}

TEST(LabelTest, OutlineOnlyWithAStroke) {
    auto plain = label("HELLO", 30);
    plain->setFontColor(UIColor::white());
    const auto p = plain->raster(2);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(count(*p->texture).red, 0);
    EXPECT_GT(count(*p->texture).white, 100);

    auto outlined = label("HELLO", 30);
    AttributedText a;
    a.text = "HELLO";
    a.strokeColor = UIColor(1, 0, 0);
    // The width counts in percent of the font size, so 10 at size 30 gives 3 points; the minus
    // sign asks for the fill as well as the outline.
    a.strokeWidth = -10;  // fill and a 3-point outline
    a.foregroundColor = UIColor::white();
    outlined->setAttributedText(a);
    const auto o = outlined->raster(2);
    ASSERT_TRUE(o.has_value());
    const Counts c = count(*o->texture);
    EXPECT_GT(c.red, 200);
    EXPECT_GT(c.white, 100) << "the fill sits over the outline";
    // The rectangle stays in points though the raster has 2 pixels to each, so the gain is 3 + 3 =
    // 6, not 12.
    EXPECT_NEAR(o->rect.width(), p->rect.width() + 6, 0.5) << "3 points of outline on each side";
    EXPECT_EQ(outlined->text(), std::optional<std::string>("HELLO"));
}

TEST(LabelTest, RasterisesOnlyOnChange) {
    auto l = label("score 10");
    const auto first = l->raster(2);
    ASSERT_TRUE(first.has_value());
    // The generation tells one painting from another: an equal number afterwards means the pixels
    // were reused, a different one that the label was painted again.
    const auto generation = first->texture->image()->generation;
    l->setPosition({5, 5});
    l->setColorBlendFactor(0.5);
    EXPECT_EQ(l->raster(2)->texture->image()->generation, generation) << "not for position or tint";
    l->setText(std::string("score 11"));
    EXPECT_NE(l->raster(2)->texture->image()->generation, generation);
    EXPECT_NEAR(l->raster(3)->texture->image()->scale, 3, 1e-9) << "a new screen scale re-rasterises";
}

TEST(LabelTest, FontsByNameWithFallback) {
    // The built-in names stand for these installed faces, found by fontconfig: the face of the
    // style asked for, not another weight of the family.
    struct Case {
        const char* name;
        bool known;
        const char* family;
        const char* style;
    } cases[] = {{"Helvetica", true, "DejaVu Sans", "Book"},
                 {"Helvetica-Bold", true, "DejaVu Sans", "Bold"},
                 {"Arial", true, "DejaVu Sans", "Book"},
                 {"BebasNeue", true, "Bebas Neue", "Regular"},
                 {"Bebas Neue", true, "Bebas Neue", "Regular"},
                 {"BebasNeue-Regular", true, "Bebas Neue", "Regular"},
                 {"NoSuchFont", false, nullptr, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(FontRegistry::hasFont(c.name), c.known) << c.name;
        if (!c.known) continue;
        const auto path = FontRegistry::pathFor(c.name);
        ASSERT_TRUE(path) << c.name;
        TTF_Font* face = FontRegistry::openFont(c.name, 12);
        ASSERT_NE(face, nullptr) << c.name;
        // Family and style are read from the opened face itself, so a name mapped to the wrong
        // file fails even though it opens.
        EXPECT_STREQ(TTF_FontFaceFamilyName(face), c.family) << c.name << ": " << *path;
        EXPECT_STREQ(TTF_FontFaceStyleName(face), c.style) << c.name << ": " << *path;
    }
    auto fallback = label("Quorvel");
    fallback->setFontName("NoSuchFont");
    auto dejavu = label("Quorvel");
    dejavu->setFontName("DejaVuSans");
    EXPECT_EQ(box(*fallback), box(*dejavu));
    auto bebas = label("Quorvel");
    bebas->setFontName("BebasNeue");
    // Without this, the equal boxes above could also come from a label that ignores its font name.
    EXPECT_NE(box(*bebas).width(), box(*dejavu).width());
}

// A first frame paints its labels on several threads, the labels of one font on one thread.
// Each must come out as raster() paints it alone, and raster() must not paint it again.
TEST(LabelTest, LabelsPaintedTogetherForAFirstFrameAreThoseRasterPaints) {
    struct Look {
        const char* text;
        const char* font;
        CGFloat size;
        int lines;
        CGFloat wrapAt;
        bool outline;
    };
    const Look looks[] = {
        {"HELLO", "Helvetica", 30, 1, 0, false},
        {"HELLO", "Helvetica", 30, 1, 0, true},  // the same font with and without an outline
        {"Play again", "BebasNeue", 44, 1, 0, true},
        {"a label that wraps over three lines", "Helvetica-Bold", 18, 3, 90, false},
        {"", "Helvetica", 20, 1, 0, false},  // nothing to paint
        {"no such font", "NoSuchFont", 22, 1, 0, false},
    };
    // Each call builds a separate node, so the two labels of a pair share no painted raster and
    // differ only in how they get painted.
    const auto make = [](const Look& k, CGFloat size) {
        auto l = label(k.text, size);
        l->setFontName(k.font);
        l->setNumberOfLines(k.lines);
        l->setPreferredMaxLayoutWidth(k.wrapAt);
        l->setFontColor(UIColor(0.9f, 0.8f, 0.2f, 0.9f));
        if (k.outline) {
            AttributedText a;
            a.text = k.text;
            a.strokeColor = UIColor(0.1f, 0.2f, 0.7f);
            a.strokeWidth = -8;
            l->setAttributedText(a);
        }
        return l;
    };
    // More sizes than the font registry keeps open at once: those are painted one by one.
    for (const int extraSizes : {0, 120}) {
        auto root = SKNode::make<SKNode>();
        std::vector<std::shared_ptr<SKLabelNode>> together, alone;
        for (int i = 0; i < int(std::size(looks)) + extraSizes; ++i) {
            const Look& k = looks[size_t(i) % std::size(looks)];
            // The first round of labels keeps the table's sizes; later ones add their index, so
            // label 8 is "Play again" at 44 + 8 = 52. This is what brings more sizes than stay
            // open.
            const CGFloat size = k.size + (i < int(std::size(looks)) ? 0 : i);
            together.push_back(make(k, size));
            alone.push_back(make(k, size));
            root->addChild(together.back());
        }
        // Only labels under root are painted ahead, at the same scale of 2 that raster() is asked
        // for below. The ones in alone have no parent and are painted by their own raster() call.
        SKTexture::decodeShown(*root, {}, 2);
        for (size_t i = 0; i < together.size(); ++i) {
            SCOPED_TRACE(std::to_string(extraSizes) + " more sizes, label " + std::to_string(i));
            const auto painted = alone[i]->raster(2);
            auto first = together[i]->raster(2);
            ASSERT_EQ(first.has_value(), painted.has_value());
            if (!painted) continue;
            const TextureImage& a = *first->texture->image();
            const TextureImage& b = *painted->texture->image();
            EXPECT_EQ(a.pixelWidth, b.pixelWidth);
            EXPECT_EQ(a.pixelHeight, b.pixelHeight);
            // Compared as a boolean so that a failure prints one line instead of both pixel
            // buffers.
            EXPECT_TRUE(a.rgba == b.rgba) << "the pixels differ";
            EXPECT_EQ(first->rect, painted->rect);
            EXPECT_EQ(together[i]->raster(2)->texture->image()->generation, a.generation) << "painted again";
        }
    }
}
