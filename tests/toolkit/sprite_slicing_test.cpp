/*
 * Checks how a picture is cut into a grid of sprite pieces: which part of the texture each one
 * shows, its size and where its centre lies. Cuts come from lists of ratios or from counts, the
 * latter spaced evenly or drawn at random. Pieces cut from a texture are placed around the given
 * anchor, those cut from a sprite in its parent's coordinates. The caller gets them without a
 * parent, and the source sprite stays as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "OtherScripts/SpriteSlicing.h"
#include "ToolkitTestSupport.h"

namespace {

constexpr CGFloat kPi = 3.141592653589793;

// A 100 x 60 point texture (one pixel per point).
SKTexturePtr picture() {
    return SKTexture::fromRGBA(100, 60, std::vector<std::uint8_t>(100 * 60 * 4, 255));
}

void expectRect(const CGRect& got, const CGRect& want) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-9);
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-9);
    EXPECT_NEAR(got.size.width, want.size.width, 1e-9);
    EXPECT_NEAR(got.size.height, want.size.height, 1e-9);
}

// The tolerance is needed for turned sprites, where the cosine of kPi / 2 is tiny but not zero.
void expectPoint(CGPoint got, CGPoint want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
}

// Left edge of each piece in the order returned; this lists the columns once only when there is a
// single row.
std::vector<CGFloat> columnCuts(const SlicePieces& pieces) {
    std::vector<CGFloat> cuts;
    for (const auto& p : pieces) cuts.push_back(p->texture()->textureRect().origin.x);
    return cuts;
}

}  // namespace

TEST(SpriteSlicing, RatioListsAreSortedAndTrimmedToTheInside) {
    // The ends 0 and 1 are supplied whatever the input, and values on or beyond them are dropped.
    // Equal ratios inside are both kept.
    const struct { std::vector<CGFloat> in, out; } cases[] = {
        {{-0.2, 0, 0.5, 1, 1.3}, {0, 0.5, 1}},
        {{0.7, 0.3}, {0, 0.3, 0.7, 1}},
        {{}, {0, 1}},
        {{0.5, 0.5}, {0, 0.5, 0.5, 1}},
        {{1, 2}, {0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizedSliceRatios(c.in), c.out);
}

TEST(SpriteSlicing, PiecesCoverThePictureFromTheAnchor) {
    const SlicePieces two = sliceSprite(picture(), {0.25}, {}, CGPoint{0.5, 0.5});
    ASSERT_EQ(two.size(), 2u);
    expectRect(two[0]->texture()->textureRect(), {0, 0, 0.25, 1});
    expectRect(two[1]->texture()->textureRect(), {0.25, 0, 0.75, 1});
    // With a centred anchor the 100-point picture runs from -50 to 50. The cut at 0.25 falls on
    // -25, so the centres lie halfway along -50 to -25 and -25 to 50.
    expectPoint(two[0]->position(), {-37.5, 0});
    expectPoint(two[1]->position(), {12.5, 0});
    EXPECT_EQ(two[0]->size(), CGSize(25, 60));
    EXPECT_EQ(two[1]->size(), CGSize(75, 60));
    EXPECT_EQ(two[0]->parent(), nullptr);

    // Column by column from the left, bottom to top within a column.
    const SlicePieces four = sliceSprite(picture(), {0.5}, {0.5}, CGPoint{0.5, 0.5});
    ASSERT_EQ(four.size(), 4u);
    const CGPoint origins[] = {{0, 0}, {0, 0.5}, {0.5, 0}, {0.5, 0.5}};
    const CGPoint centres[] = {{-25, -15}, {-25, 15}, {25, -15}, {25, 15}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectPoint(four[i]->texture()->textureRect().origin, origins[i]);
        expectPoint(four[i]->position(), centres[i]);
    }

    const SlicePieces whole = sliceSprite(picture(), 1, 1, false, CGPoint{0, 1});
    ASSERT_EQ(whole.size(), 1u);
    expectRect(whole[0]->texture()->textureRect(), {0, 0, 1, 1});
    // The anchor is the top left corner, so the centre lies 50 to the right and 30 below.
    expectPoint(whole[0]->position(), {50, -30});
}

TEST(SpriteSlicing, CountsCutEvenlyOrAtRandom) {
    // A row count of 0 leaves the height uncut, just as 1 does.
    const SlicePieces even = sliceSprite(picture(), 3, 0, false, CGPoint{0.5, 0.5});
    ASSERT_EQ(even.size(), 3u);
    const std::vector<CGFloat> cuts = columnCuts(even);
    EXPECT_DOUBLE_EQ(cuts[1], 1.0 / 3);
    EXPECT_DOUBLE_EQ(cuts[2], 2.0 / 3);

    // Draws times 2^-32 in single precision: 0 and a value that rounds to 1 are dropped.
    ScriptedRandomScope scope({0xC0000000u, 0, 0x40000000u, 0xFFFFFFFFu});
    // Three columns and three rows need two cuts each, columns drawn first: 0.75 and 0, then 0.25
    // and 1. One usable cut per direction remains, which makes four pieces instead of nine.
    const SlicePieces random = sliceSprite(picture(), 3, 3, true, CGPoint{0.5, 0.5});
    EXPECT_EQ(scope.source->draws, 4);
    ASSERT_EQ(random.size(), 4u);  // columns cut at 0.75, rows at 0.25
    expectRect(random[0]->texture()->textureRect(), {0, 0, 0.75, 0.25});
    expectRect(random[3]->texture()->textureRect(), {0.75, 0.25, 0.25, 0.75});
}

TEST(SpriteSlicing, SpritePiecesLandInTheParentsCoordinates) {
    auto sprite = SKSpriteNode::withTexture(picture());
    sprite->setPosition({100, 100});
    sprite->setZPosition(3);

    const SlicePieces plain = sliceSprite(*sprite, {0.5}, {});
    ASSERT_EQ(plain.size(), 2u);
    expectPoint(plain[0]->position(), {75, 100});
    EXPECT_EQ(plain[0]->zPosition(), 3);

    sprite->setZRotation(kPi / 2);
    const SlicePieces turned = sliceSprite(*sprite, {0.5}, {});
    ASSERT_EQ(turned.size(), 2u);
    // A quarter turn counterclockwise takes the left piece's offset (-25, 0) to (0, -25), below
    // the sprite's centre.
    expectPoint(turned[0]->position(), {100, 75});
    expectPoint(turned[1]->position(), {100, 125});
    EXPECT_DOUBLE_EQ(turned[0]->zRotation(), kPi / 2);
    // Pieces of a turned sprite take over its rotation but not its z position of 3.
    EXPECT_EQ(turned[0]->zPosition(), 0);
    EXPECT_EQ(turned[0]->parent(), nullptr);

    // By counts the rotation is ignored.
    const SlicePieces counted = sliceSprite(*sprite, 2, 1, false);
    ASSERT_EQ(counted.size(), 2u);
    expectPoint(counted[0]->position(), {75, 100});
    EXPECT_EQ(counted[0]->zRotation(), 0);
    EXPECT_EQ(counted[0]->zPosition(), 3);

    EXPECT_EQ(sprite->position(), CGPoint(100, 100));
    EXPECT_TRUE(sprite->children().empty());

    // A sprite of plain colour has no texture to cut, so both forms return an empty list.
    const auto bare = SKSpriteNode::withColor(UIColor::white(), {10, 10});
    EXPECT_TRUE(sliceSprite(*bare, {0.5}, {0.5}).empty());
    EXPECT_TRUE(sliceSprite(*bare, 2, 2, true).empty());
}
