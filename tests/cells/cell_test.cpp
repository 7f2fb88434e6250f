// The cell node: skin and number by colour index and value, the rainbow block, the three shadow
// looks and dimming.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CellsTestSupport.h"
#include "OtherScripts/ColorUtils.h"

namespace {

using CT = QVLCellType;
using Look = QVLShapeShadowType;

// One row of the table below: the colour index and value given to a cell, and the image names they
// must lead to. The index alone picks the skin and the value alone picks the number.
struct SkinCase {
    int colorIndex;
    int value;
    const char* skin;
    const char* number;  // "" for no number sprite
};

class CellLooks : public CellsTest {};

TEST_F(CellLooks, SkinByColourIndexAndNumberByValue) {
    // The index wraps into 0 to 5 for negative values too: 8 gives 2, orange, and -1 gives 5,
    // yellow. A bare C++ remainder would leave -1 at -1, outside the skin list.
    const SkinCase cases[] = {
        {0, 1, "QVL_Play_Cell_Skin_Cobalt", "QVL_Play_Cell_Number_1"},
        {1, 2, "QVL_Play_Cell_Skin_Green", "QVL_Play_Cell_Number_2"},
        {2, 4, "QVL_Play_Cell_Skin_Orange", "QVL_Play_Cell_Number_4"},
        {3, 3, "QVL_Play_Cell_Skin_Purple", "QVL_Play_Cell_Number_3"},
        {4, 5, "QVL_Play_Cell_Skin_Red", "QVL_Play_Cell_Number_5"},
        {5, 6, "QVL_Play_Cell_Skin_Yellow", "QVL_Play_Cell_Number_6"},
        {8, 4, "QVL_Play_Cell_Skin_Orange", "QVL_Play_Cell_Number_4"},  // modulo 6
        {-1, 2, "QVL_Play_Cell_Skin_Yellow", "QVL_Play_Cell_Number_2"}, // a damaged save still finds a skin
        {2, 0, "QVL_Play_Cell_Skin_Orange", ""},                        // no number below 1
        {2, -3, "QVL_Play_Cell_Skin_Orange", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.colorIndex) + ", value " + std::to_string(c.value));
        // The arguments are local x, local y, value, type, preview flag and colour index.
        auto cell = QVLCell::make(1, -1, c.value, CT::normal, false, c.colorIndex);
        EXPECT_EQ(textureName(cell->texture()), c.skin);
        EXPECT_FALSE(cell->texture()->missing());
        EXPECT_EQ(cell->size(), cell->texture()->size());
        EXPECT_EQ(cell->color(), UIColor::white());
        EXPECT_EQ(cell->zPosition(), 1.0f);
        EXPECT_EQ(cell->localXPosition, 1);
        EXPECT_EQ(cell->localYPosition, -1);
        // The cell keeps the index as given, 8 or -1 included; only the choice of skin wraps it.
        EXPECT_EQ(cell->colorIndex, c.colorIndex);
        if (*c.number) {
            // ASSERT and not EXPECT, because the lines below index the first child and dereference
            // the number sprite.
            ASSERT_EQ(cell->children().size(), 1u);
            ASSERT_TRUE(cell->numberSpr);
            EXPECT_EQ(cell->children()[0], cell->numberSpr);
            EXPECT_EQ(textureName(cell->numberSpr->texture()), c.number);
            EXPECT_FALSE(cell->numberSpr->texture()->missing());
            // A child's z adds to its parent's, so this tiny step puts the number just in front of
            // its own skin.
            EXPECT_FLOAT_EQ(cell->numberSpr->zPosition(), 0.0001f);
        } else {
            EXPECT_TRUE(cell->children().empty());
            EXPECT_FALSE(cell->numberSpr);
        }
    }
}

TEST_F(CellLooks, PreviewCellShowsTheFaintTileWithoutNumberSprite) {
    // The value 5 picks the tile; the colour index 3 leaves no trace in its name.
    auto cell = QVLCell::make(0, 0, 5, CT::normal, true, 3);
    EXPECT_EQ(textureName(cell->texture()), "QVL_Play_PreviewCell_5");
    EXPECT_TRUE(cell->children().empty());
    EXPECT_FALSE(cell->numberSpr);
}

TEST_F(CellLooks, RainbowBlockPulsesItsGlowAndHasNoNumber) {
    // The type wins over both other inputs: the preview flag changes nothing, and the value 4
    // brings no number sprite.
    for (bool preview : {false, true}) {
        auto cell = QVLCell::make(0, 0, 4, CT::detroySameColor, preview, 1);
        EXPECT_EQ(textureName(cell->texture()), "QVL_Play_Cell_Skin_MultiColor");
        EXPECT_FALSE(cell->numberSpr);
        ASSERT_EQ(cell->children().size(), 1u);
        auto glow = std::dynamic_pointer_cast<SKSpriteNode>(cell->children()[0]);
        ASSERT_TRUE(glow);
        EXPECT_EQ(textureName(glow->texture()), "QVL_Play_Cell_Skin_MultiColor_Shadow");
        EXPECT_FALSE(glow->texture()->missing());
        // Slightly negative, so the glow is drawn behind the block and not over it.
        EXPECT_FLOAT_EQ(glow->zPosition(), -0.001f);

        // Down to 0.9 over a second, up to 1.1 over the next, and again.
        advance(*cell, 1.0, 10);
        EXPECT_NEAR(glow->xScale(), 0.9, 1e-9);
        advance(*cell, 1.0, 10);
        EXPECT_NEAR(glow->yScale(), 1.1, 1e-9);
        // Half a second into the next shrink, from 1.1 towards 0.9, the scale is midway at 1.0.
        // The repeat therefore goes on from 1.1 and does not jump back to the starting scale.
        advance(*cell, 0.5, 5);
        EXPECT_NEAR(glow->xScale(), 1.0, 1e-9);
    }
}

// What a look leaves on a cell: texture, size, tint, alpha, blend mode and children.
struct LookResult {
    std::string texture;
    UIColor color;
    // How strongly the colour tints the texture: 0 leaves the image as it is, so the colour has no
    // visible effect, and 1 applies it in full.
    CGFloat blendFactor;
    CGFloat alpha;
    SKBlendMode blendMode;
    std::vector<std::string> childTextures;
};

// Gathers what can be read from the cell itself. Sprite children are listed by texture name, so a
// number sprite left behind by a look would show up as an extra name.
LookResult lookOf(const QVLCell& cell) {
    LookResult r{textureName(cell.texture()), cell.color(), cell.colorBlendFactor(), cell.alpha(), cell.blendMode(), {}};
    for (const auto& s : spriteChildren(cell)) r.childTextures.push_back(textureName(s->texture()));
    return r;
}

TEST_F(CellLooks, ShadowLooksOfNormalAndRainbowCells) {
    const UIColor brown = colorFromRGBA("#955D32");
    struct Case {
        const char* name;
        CT type;
        Look look;
        LookResult expected;
    };
    // All rows start from value 4 and colour index 2, which is where the _4 and Orange names come
    // from. Only the normal look keeps the rainbow's glow; the other two leave the cell without
    // sprite children.
    const Case cases[] = {
        {"normal look, numbered cell", CT::normal, Look::normal,
         {"QVL_Play_PreviewCell_4", UIColor::white(), 0, 0.8, SKBlendMode::Alpha, {}}},
        {"black look, numbered cell", CT::normal, Look::black,
         {"QVL_Play_ShadowCell_Number_4", brown, 1, 0.5, SKBlendMode::Add, {}}},
        {"line look, numbered cell", CT::normal, Look::line,
         {"QVL_Play_Cell_Skin_Orange", UIColor::clear(), 1, 1, SKBlendMode::Alpha, {}}},
        {"normal look, rainbow", CT::detroySameColor, Look::normal,
         {"QVL_Play_Cell_Skin_MultiColor", UIColor::black(), 0.5, 0.8, SKBlendMode::Alpha,
          {"QVL_Play_Cell_Skin_MultiColor_Shadow"}}},
        {"black look, rainbow", CT::detroySameColor, Look::black,
         {"QVL_Play_Cell_Skin_MultiColor", UIColor::white(), 0, 1, SKBlendMode::Alpha, {}}},
        {"line look, rainbow", CT::detroySameColor, Look::line,
         {"QVL_Play_Cell_Skin_MultiColor", UIColor::clear(), 1, 1, SKBlendMode::Alpha, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = QVLCell::make(0, 0, 4, c.type, false, 2);
        // Taken before the look is applied, to prove afterwards that the field still names the
        // same sprite. It is null for the rainbow rows, hence the test before asking for its
        // parent.
        const auto number = cell->numberSpr;
        cell->applyShadowStyle(c.look);
        const LookResult got = lookOf(*cell);
        EXPECT_EQ(got.texture, c.expected.texture);
        EXPECT_EQ(got.color, c.expected.color);
        EXPECT_DOUBLE_EQ(got.blendFactor, c.expected.blendFactor);
        EXPECT_DOUBLE_EQ(got.alpha, c.expected.alpha);
        EXPECT_EQ(got.blendMode, c.expected.blendMode);
        EXPECT_EQ(got.childTextures, c.expected.childTextures);
        EXPECT_EQ(cell->size(), cell->texture()->size());
        EXPECT_FALSE(cell->texture()->missing());
        // The number sprite leaves the tree but the field still names it.
        EXPECT_EQ(cell->numberSpr, number);
        if (number) { EXPECT_EQ(number->parent(), nullptr); }
    }
}

// Looks are not full resets. On a numbered cell the normal look sets texture and alpha but not
// tint or blend mode, so the outcome depends on what was applied before: a fresh cell ends up
// white with Alpha blending, this one brown with Add.
TEST_F(CellLooks, NormalLookAfterBlackKeepsTheTintAndBlendMode) {
    auto cell = QVLCell::make(0, 0, 3, CT::normal, false, 0);
    cell->applyShadowStyle(Look::black);
    cell->applyShadowStyle(Look::normal);
    EXPECT_EQ(textureName(cell->texture()), "QVL_Play_PreviewCell_3");
    EXPECT_DOUBLE_EQ(cell->alpha(), 0.8);
    EXPECT_EQ(cell->color(), colorFromRGBA("#955D32"));
    EXPECT_DOUBLE_EQ(cell->colorBlendFactor(), 1);
    EXPECT_EQ(cell->blendMode(), SKBlendMode::Add);
}

TEST_F(CellLooks, ALookStopsTheRainbowGlowPulse) {
    auto cell = QVLCell::make(0, 0, 0, CT::detroySameColor, false, 0);
    // A second action, on the cell itself besides the pulse of its glow. Were it still running,
    // the second advanced below would bring the alpha to 0 instead of leaving it at 1.
    cell->run(SKAction::fadeOut(1));
    cell->applyShadowStyle(Look::black);
    EXPECT_FALSE(cell->hasActions());
    EXPECT_TRUE(cell->children().empty());
    advance(*cell, 1.0);
    EXPECT_DOUBLE_EQ(cell->alpha(), 1);
}

// Covers setDimmed, whose flag reads the other way round from its name: false takes the tint to
// 0.5 and true takes it back to 0. Both helpers serve every test here, one building the cell and
// the other checking that cell and number sprite carry the same tint.
class CellDimming : public CellsTest {
protected:
    // A numbered cell with a plain node child besides its number sprite: only sprites are tinted.
    std::shared_ptr<QVLCell> makeCell() {
        auto cell = QVLCell::make(0, 0, 2, CT::normal, false, 4);
        cell->addChild(SKNode::make());
        return cell;
    }
    // The colour is expected to be black even at factor 0, since lighting a cell up only lowers
    // the factor. Exactly one sprite is expected, the number, because the plain node is filtered
    // out.
    static void expectTint(const QVLCell& cell, CGFloat factor) {
        EXPECT_EQ(cell.color(), UIColor::black());
        EXPECT_NEAR(cell.colorBlendFactor(), factor, 1e-9);
        const auto sprites = spriteChildren(cell);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0]->color(), UIColor::black());
        EXPECT_NEAR(sprites[0]->colorBlendFactor(), factor, 1e-9);
    }
};

TEST_F(CellDimming, AtOnceDimsToHalfAndLightsBackToNone) {
    // Zero and negative durations both take effect inside the call, so no frame is advanced before
    // the checks.
    for (CGFloat duration : {0.0, -1.0}) {
        auto cell = makeCell();
        cell->setDimmed(false, duration);
        expectTint(*cell, 0.5);
        cell->setDimmed(true, duration);
        expectTint(*cell, 0);
    }
}

TEST_F(CellDimming, PositiveDurationFadesCellAndSpriteChildren) {
    auto cell = makeCell();
    cell->setDimmed(false, 0.3);
    expectTint(*cell, 0);  // nothing yet, only the colour
    // Half of the 0.3 seconds, hence half of the way to 0.5: 0.25.
    advance(*cell, 0.15, 3);
    expectTint(*cell, 0.25);
    advance(*cell, 0.15, 3);
    expectTint(*cell, 0.5);
    EXPECT_FALSE(cell->hasActions());
}

TEST_F(CellDimming, AnInstantCallWinsOverAFadeStillRunning) {
    auto cell = makeCell();
    cell->setDimmed(false, 0.3);
    advance(*cell, 0.1);
    cell->setDimmed(true, 0);
    // Longer than the 0.2 seconds the fade had left. If the instant call had not stopped it, the
    // tint would have climbed to 0.5 by now.
    advance(*cell, 0.3, 3);
    expectTint(*cell, 0);
}

// Every image a cell can ask for is one of ours.
TEST(CellAssets, EveryCellTextureExists) {
    // Starts from the cell's own skin list, so a skin added there is checked without touching this
    // test.
    std::vector<std::string> names(QVLCell::kSkinTextures.begin(), QVLCell::kSkinTextures.end());
    names.emplace_back(QVLCell::kRainbowTexture);
    names.emplace_back(QVLCell::kRainbowGlowTexture);
    // Numbers 1 to 6, each with its normal, preview and shadow image. A higher cell value would
    // need this bound raised.
    for (int n = 1; n <= 6; ++n) {
        names.push_back(QVLCell::numberTexture(n));
        names.push_back(QVLCell::previewTexture(n));
        names.push_back(QVLCell::shadowNumberTexture(n));
    }
    for (const auto& name : names) {
        // A lookup that fails still yields a texture object, which is why missing() is asked and
        // not the pointer.
        auto texture = SKTexture::imageNamed(name);
        EXPECT_FALSE(texture->missing()) << name;
        EXPECT_GE(texture->size().width, 60) << name;
        // Nearly opaque somewhere: the image holds a drawing, not only an empty canvas.
        const int w = texture->image()->pixelWidth, h = texture->image()->pixelHeight;
        // The mask keeps the lowest byte of each pixel, which is read here as alpha, so the
        // highest possible result is 255.
        std::uint32_t maxAlpha = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) maxAlpha = std::max(maxAlpha, texture->pixelAt(x, y) & 0xFF);
        EXPECT_GT(maxAlpha, 200u) << name;
    }
}

}  // namespace
