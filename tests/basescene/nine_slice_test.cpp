// 9-slice scaling of sprites: the centre rectangle from user data or a "centerRect" marker, and
// the scene's automatic pass.
#include <optional>
#include <ostream>
#include <string>

#include "BaseSceneTestSupport.h"

namespace {

// Start of the logged message; the sprite's name and ", sorry about this" follow it. The wording
// has to match the logged text letter by letter.
constexpr const char* kWrongInput =
    "setScaling9Slice have a wrong input, please recheck centerRect sprite here, make sure it is in "
    "center of your sprite-";

// A sprite, its marker and the expected result. Sizes are in points, while `rect` is in fractions
// of the sprite, from 0 to 1.
struct MarkerCase {
    const char* what;
    CGSize sprite;
    CGPoint spriteAnchor;
    CGSize marker;
    CGPoint markerAnchor;
    std::optional<CGRect> rect;  // none: the marker is rejected
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.what; }

class MarkerRect : public BaseSceneTest, public ::testing::WithParamInterface<MarkerCase> {};

// An accepted marker sets the centre rectangle, stores it in the user data and stretches by scale.
// A rejected one logs a line, sets the size directly and leaves scale, rectangle and user data
// alone.
TEST_P(MarkerRect, GivesTheCentreRectangleOrALineAndAPlainResize) {
    const MarkerCase& c = GetParam();
    auto sprite = SKSpriteNode::withColor(UIColor::white(), c.sprite);
    sprite->setName("bar");
    sprite->setAnchorPoint(c.spriteAnchor);
    auto marker = SKSpriteNode::withColor(UIColor::white(), c.marker);
    marker->setName("centerRect");
    marker->setAnchorPoint(c.markerAnchor);
    marker->setPosition({500, 500});  // the marker's position is not consulted
    sprite->addChild(marker);
    const CGSize wanted{300, 120};

    setScaling9Slice(*sprite, wanted);

    EXPECT_EQ(marker->parent(), nullptr) << c.what << ": the marker goes in every case";
    if (c.rect) {
        const CGRect r = sprite->centerRect();
        EXPECT_NEAR(r.origin.x, c.rect->origin.x, 1e-9) << c.what;
        EXPECT_NEAR(r.origin.y, c.rect->origin.y, 1e-9) << c.what;
        EXPECT_NEAR(r.width(), c.rect->width(), 1e-9) << c.what;
        EXPECT_NEAR(r.height(), c.rect->height(), 1e-9) << c.what;
        const DictionaryPtr data = sprite->userDataIfAny();
        ASSERT_TRUE(data) << c.what;
        // The rectangle is written under the same keys that a designer could set, so later calls
        // find it although the marker is gone.
        EXPECT_NEAR(*data->number("rectX"), c.rect->origin.x, 1e-9);
        EXPECT_NEAR(*data->number("rectHeight"), c.rect->height(), 1e-9);
        // Untextured: the size stays and the scale makes up the rest.
        EXPECT_EQ(sprite->size(), c.sprite) << c.what;
        // For the 200 by 100 sprites the wanted 300 by 120 gives scales of 1.5 and 1.2.
        EXPECT_NEAR(sprite->xScale(), wanted.width / c.sprite.width, 1e-9) << c.what;
        EXPECT_NEAR(sprite->yScale(), wanted.height / c.sprite.height, 1e-9) << c.what;
        EXPECT_FALSE(Console::contains(kWrongInput)) << c.what;
    } else {
        EXPECT_TRUE(Console::contains(std::string(kWrongInput) + "bar, sorry about this")) << c.what;
        EXPECT_EQ(sprite->size(), wanted) << c.what;
        EXPECT_EQ(sprite->xScale(), 1) << c.what;
        EXPECT_EQ(sprite->centerRect(), (CGRect{0, 0, 1, 1})) << c.what;
        EXPECT_FALSE(sprite->userDataIfAny()) << c.what;
    }
}

constexpr CGPoint kMid{0.5, 0.5};

// The origin is the sprite's anchor less the marker's anchor times its relative size. A centred
// marker of 100 in 200 starts at 0.5 - 0.5 * 0.5 = 0.25. The corner-anchored one spans 0.5 to 1 in
// height, and touching the edge is allowed. In the corner-anchored sprite the origin would be
// -0.25, and the 120-wide marker would start at -0.1, so both are rejected. A sprite without a
// size has nothing to divide by.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerRect,
    ::testing::Values(
        MarkerCase{"centred marker", {200, 100}, kMid, {100, 50}, kMid, CGRect{0.25, 0.25, 0.5, 0.5}},
        MarkerCase{"marker as large as the sprite", {200, 100}, kMid, {200, 100}, kMid, CGRect{0, 0, 1, 1}},
        MarkerCase{"corner-anchored marker reaching the edge", {200, 100}, kMid, {50, 50}, {0, 0},
                   CGRect{0.5, 0.5, 0.25, 0.5}},
        MarkerCase{"centred marker in a corner-anchored sprite", {200, 100}, {0, 0}, {100, 50}, kMid,
                   std::nullopt},
        MarkerCase{"marker wider than the sprite", {100, 100}, kMid, {120, 50}, kMid, std::nullopt},
        MarkerCase{"sprite without a size", {0, 0}, kMid, {10, 10}, kMid, std::nullopt}));

TEST_F(BaseSceneTest, UserDataRectangleWinsAndIsReusedByLaterCalls) {
    auto sprite = SKSpriteNode::withColor(UIColor::white(), {200, 100});
    // The marker covers the whole sprite and would give 0, 0, 1, 1, so the result shows whether
    // the keys or the marker decided.
    auto marker = SKSpriteNode::withColor(UIColor::white(), {200, 100});
    marker->setName("centerRect");
    sprite->addChild(marker);
    auto data = sprite->userData();
    data->set("rectX", 0.1);
    data->set("rectY", 0.2);
    data->set("rectWidth", 0.3);
    data->set("rectHeight", 0.4);

    setScaling9Slice(*sprite, {400, 50});
    EXPECT_EQ(sprite->centerRect(), (CGRect{0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(marker->parent(), sprite.get()) << "the marker stays when the keys decide";
    EXPECT_EQ(sprite->userDataIfAny(), data);
    // The size stays 200 by 100, so 400 / 200 gives 2 and 50 / 100 gives 0.5.
    EXPECT_DOUBLE_EQ(sprite->xScale(), 2);
    EXPECT_DOUBLE_EQ(sprite->yScale(), 0.5);

    // One key of the wrong kind: the marker decides, and its rectangle goes into a copy.
    data->set("rectWidth", "0.3");
    setScaling9Slice(*sprite, {200, 100});
    EXPECT_EQ(sprite->centerRect(), (CGRect{0, 0, 1, 1}));
    EXPECT_EQ(marker->parent(), nullptr);
    // The rectangle goes into a new dictionary, so another holder of `data` does not see its
    // values change.
    ASSERT_NE(sprite->userDataIfAny(), data);
    EXPECT_EQ(sprite->userDataIfAny()->number("rectWidth"), 1.0);

    // Without a marker a later call reads the written keys.
    sprite->setCenterRect({0, 0, 1, 1});
    setScaling9Slice(*sprite, {100, 100});
    EXPECT_EQ(sprite->centerRect(), (CGRect{0, 0, 1, 1}));
    // 100 / 200 = 0.5: the scale is worked out from the unchanged size and does not build up on
    // the scale of earlier calls.
    EXPECT_DOUBLE_EQ(sprite->xScale(), 0.5);
}

TEST_F(BaseSceneTest, ScenePassScalesMarkedSpritesUnlessTheyOptOut) {
    auto scene = loadGallery();
    ASSERT_TRUE(scene);
    auto view = present(scene);

    // Textured: back to the texture's size, stretched by the scale.
    auto panel = scene->childNodeAs<SKSpriteNode>("panel");
    ASSERT_TRUE(panel && panel->texture());
    const CGSize tex = panel->texture()->size();
    EXPECT_EQ(panel->size(), tex);
    // Scale times texture size must come back to the 560 by 150 the panel had in the scene; the
    // product holds for whatever size the texture has.
    EXPECT_NEAR(panel->xScale() * tex.width, 560, 1e-9);
    EXPECT_NEAR(panel->yScale() * tex.height, 150, 1e-9);
    // A centred marker 48 points wide starts 24 left of the middle: (280 - 24) / 560 is about
    // 0.457. Its height is 48 / 150 = 0.32.
    EXPECT_NEAR(panel->centerRect().origin.x, (280.0 - 24) / 560, 1e-9);
    EXPECT_NEAR(panel->centerRect().height(), 48.0 / 150, 1e-9);
    EXPECT_FALSE(panel->childNode("centerRect"));

    auto optedOut = scene->childNodeAs<SKSpriteNode>("stretchedPanel");
    ASSERT_TRUE(optedOut);
    // The marker is still there and the scale is 1, so the pass did not touch this sprite at all.
    EXPECT_TRUE(optedOut->childNode("centerRect"));
    EXPECT_EQ(optedOut->size(), (CGSize{560, 150}));
    EXPECT_EQ(optedOut->xScale(), 1);

    auto bad = scene->childNodeAs<SKSpriteNode>("badPanel");
    ASSERT_TRUE(bad);
    EXPECT_TRUE(Console::contains(std::string(kWrongInput) + "badPanel, sorry about this"));
    EXPECT_FALSE(bad->childNode("centerRect"));
    // A rejected marker ends in a plain resize to the sprite's own size, so the panel looks as it
    // did before.
    EXPECT_EQ(bad->size(), (CGSize{260, 110}));
    EXPECT_EQ(bad->centerRect(), (CGRect{0, 0, 1, 1}));
}

TEST_F(BaseSceneTest, ScenePassSkipsMarkersThatAreNoSpriteOrSitUnderNoSprite) {
    auto scene = SKNode::make<ZPScene>(CGSize{768, 1248});
    // A true Boolean switches the pass on, so the unchanged nodes below are due to their kinds and
    // not to a pass that never ran.
    scene->userData()->set("autoSet9SliceScaling", true);
    auto holder = SKNode::make();  // not a sprite
    auto marker = SKSpriteNode::withColor(UIColor::white(), {10, 10});
    marker->setName("centerRect");
    holder->addChild(marker);
    scene->addChild(holder);
    auto sprite = SKSpriteNode::withColor(UIColor::white(), {100, 100});
    auto plainMarker = SKNode::make();  // not a sprite
    plainMarker->setName("centerRect");
    sprite->addChild(plainMarker);
    scene->addChild(sprite);

    auto view = present(scene);
    EXPECT_EQ(marker->parent(), holder.get());
    EXPECT_EQ(plainMarker->parent(), sprite.get());
    EXPECT_EQ(sprite->centerRect(), (CGRect{0, 0, 1, 1}));
    // Such pairs are passed over silently; the message is kept for markers whose rectangle is
    // rejected.
    EXPECT_FALSE(Console::contains(kWrongInput));
}

}  // namespace
