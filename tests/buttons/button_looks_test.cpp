// The disabled looks, the on/off images and the radio group.
#include <optional>
#include <string>

#include "ButtonTestSupport.h"
#include "OtherScripts/GrayScale.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"
#include "zpsdk/ZPButtonGroup.h"

namespace {

// One row: the first fields after the name are the set-up, and alpha, gray and disableNodeShown
// are the look expected after disable(type).
struct DisableCase {
    const char* name;
    int type;
    std::optional<Value> disableType;   // user data "disableType"
    std::optional<double> disableAlpha; // user data "disableAlpha"
    bool withDisableNode;
    double alpha;
    bool gray;
    bool disableNodeShown;
};
// Googletest finds this by its name and argument types and prints the row's name in failures, in
// place of the raw bytes of the struct.
void PrintTo(const DisableCase& c, std::ostream* os) { *os << c.name; }

class DisableLooks : public ButtonTest, public ::testing::WithParamInterface<DisableCase> {};

TEST_P(DisableLooks, ShowTheLookOfTheType) {
    const DisableCase& c = GetParam();
    auto button = addButton();
    auto caption = SKLabelNode::withText("GO");
    // Pure red, because its gray differs clearly from it. White would look the same before and
    // after.
    caption->setFontColor(UIColor(1, 0, 0, 1));
    button->addChild(caption);
    std::shared_ptr<SKSpriteNode> cover;
    if (c.withDisableNode) {
        cover = SKSpriteNode::withColor(UIColor::black(), {200, 80});
        cover->setName("disableNode");
        // Hidden at first, so that a visible cover can only come from disable.
        cover->setHidden(true);
        button->addChild(cover);
    }
    if (c.disableType) button->userData()->set("disableType", *c.disableType);
    if (c.disableAlpha) button->userData()->set("disableAlpha", *c.disableAlpha);
    // A row with neither entry runs with no dictionary at all, which also checks that disable
    // copes with a button that has no user data.
    if (!c.disableType && !c.disableAlpha) button->setUserData(nullptr);

    button->disable(c.type);

    EXPECT_FALSE(button->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(button->alpha(), c.alpha);
    // Compared as two truth values, so the rows that expect no gray fail if the shader is set
    // anyway.
    EXPECT_EQ(button->shader() == grayScaleShader(), c.gray);
    EXPECT_EQ(caption->fontColor() == UIColor(1, 0, 0, 1), !c.gray);
    if (cover) { EXPECT_EQ(!cover->isHidden(), c.disableNodeShown); }

    // Whatever the look, even one that changes nothing, a disabled button must not run its action.
    tap({0, 0});
    EXPECT_EQ(counts.tap, 0);
}

// Type 0 dims to disableAlpha, or 0.5 without it; 1 hides and ignores disableAlpha; 2 turns gray
// and dims only if disableAlpha is given; 3 shows the cover, or dims like type 0 if there is none;
// 4 changes no look. Type 5 reads the type from user data, and other numbers act as 0. So
// "fromFileCoverMissing" reads 3, finds no cover and ends at 0.25. A stored 5 is not read again
// but dims, as does the text "2", which is not taken for a number.
INSTANTIATE_TEST_SUITE_P(
    Button, DisableLooks,
    ::testing::Values(
        DisableCase{"alphaDefault", 0, {}, {}, false, 0.5, false, false},
        DisableCase{"alphaFromUserData", 0, {}, 0.3, false, 0.3, false, false},
        DisableCase{"invisible", 1, {}, 0.3, false, 0.0, false, false},
        DisableCase{"grayKeepsAlpha", 2, {}, {}, false, 1.0, true, false},
        DisableCase{"grayWithAlpha", 2, {}, 0.4, false, 0.4, true, false},
        DisableCase{"coverShown", 3, {}, {}, true, 1.0, false, true},
        DisableCase{"noCoverFallsBackToAlpha", 3, {}, {}, false, 0.5, false, false},
        DisableCase{"nothingMore", 4, {}, 0.3, true, 1.0, false, false},
        DisableCase{"unknownTypeIsAlpha", 7, {}, {}, false, 0.5, false, false},
        DisableCase{"fromFileInvisible", 5, Value(1), {}, false, 0.0, false, false},
        DisableCase{"fromFileGray", 5, Value(2), {}, false, 1.0, true, false},
        DisableCase{"fromFileCover", 5, Value(3), {}, true, 1.0, false, true},
        DisableCase{"fromFileCoverMissing", 5, Value(3), 0.25, false, 0.25, false, false},
        DisableCase{"fromFileNothingMore", 5, Value(4), {}, false, 1.0, false, false},
        DisableCase{"fromFileFiveIsAlpha", 5, Value(5), {}, false, 0.5, false, false},
        DisableCase{"fromFileTextIsAlpha", 5, Value("2"), {}, false, 0.5, false, false},
        DisableCase{"fromFileMissing", 5, {}, 0.6, false, 0.6, false, false},
        DisableCase{"noUserData", 5, {}, {}, false, 0.5, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- On and off ---------------------------------------------------------------------------

DictionaryPtr switchData(bool withOnName = true) {
    // There is no "imageOffHoverName" on purpose: the tests rely on the off state having no
    // pressed image. Without the on name, the on-hover name is still present.
    DictionaryPtr d = Dictionary::make();
    if (withOnName) d->set("imageOnName", "buttons/btn_on");
    d->set("imageOnHoverName", "buttons/btn_on_hover");
    d->set("imageOffName", "buttons/btn_off");
    return d;
}

TEST_F(ButtonTest, StateShowsTheOnAndOffImages) {
    auto button = addButton();
    button->setUserData(switchData());
    const SKTexturePtr highlightBefore = SKTexture::imageNamed("buttons/btn_highlight");
    // A highlight that belongs to neither state, to be replaced when the button is turned on.
    button->textureHighlight = highlightBefore;

    button->setState(true, "");
    EXPECT_EQ(textureName(button->texture()), "buttons/btn_on");
    EXPECT_FALSE(button->texture()->missing());
    // The normal texture has to change along with the visible one, because the end of a press goes
    // back to it. Otherwise the first tap would bring the old look back.
    EXPECT_EQ(button->textureNormal, button->texture());
    EXPECT_EQ(textureName(button->textureHighlight), "buttons/btn_on_hover");

    // The pressed look follows the state.
    down({0, 0});
    EXPECT_EQ(textureName(button->texture()), "buttons/btn_on_hover");
    up({0, 0});
    EXPECT_EQ(textureName(button->texture()), "buttons/btn_on");

    // No "imageOffHoverName": the pressed image of the on state stays.
    button->setState(false, "");
    EXPECT_EQ(textureName(button->texture()), "buttons/btn_off");
    EXPECT_EQ(textureName(button->textureHighlight), "buttons/btn_on_hover");

    // The suffix goes after the base name.
    button->setState(false, "_hover");
    // "buttons/btn_off" and "_hover" are joined to "buttons/btn_off_hover", which must itself be
    // an existing image.
    EXPECT_EQ(textureName(button->texture()), "buttons/btn_off_hover");
    EXPECT_FALSE(button->texture()->missing());
}

TEST_F(ButtonTest, StateWithoutImagesChangesNothing) {
    auto button = addButton();
    button->setUserData(nullptr);
    button->setState(true, "");
    // The button is a plain coloured sprite, so its texture is null from the start and must stay
    // so.
    EXPECT_EQ(button->texture(), nullptr);

    button->setUserData(switchData(false));
    button->setState(true, "");
    EXPECT_EQ(button->texture(), nullptr);
    // The data does name an on-hover image, but without the base image for the state it is not
    // used either, so the button never gets a pressed look that does not match its normal one.
    EXPECT_EQ(button->textureHighlight, nullptr);
}

TEST_F(ButtonTest, GroupTurnsTheOthersOff) {
    auto group = SKNode::make<ZPButtonGroup>();
    scene->addChild(group);
    std::shared_ptr<ZPButton> b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = ZPButton::withTexture(nullptr, UIColor::white(), {100, 50});
        b[i]->setUserData(switchData(i != 1));  // the chosen one has no on image
        group->addChild(b[i]);
    }
    // A child that is no button, to check that the group passes over it.
    auto plain = SKSpriteNode::withColor(UIColor::white(), {10, 10});
    group->addChild(plain);
    auto outsider = ZPButton::withTexture(nullptr, UIColor::white(), {100, 50});
    outsider->setUserData(switchData());
    scene->addChild(outsider);
    // Turned on beforehand, so that a group reaching beyond its own children would visibly switch
    // it off.
    outsider->setState(true, "");

    b[0]->setState(true, "_hover");
    EXPECT_EQ(textureName(b[0]->texture()), "buttons/btn_on_hover");
    // The suffix given to the chosen button is also used for the ones turned off, so the group
    // stays in one style.
    EXPECT_EQ(textureName(b[1]->texture()), "buttons/btn_off_hover");
    // The chosen button has no on image: it keeps its look, the others still turn off.
    b[1]->setState(true, "_hover");
    EXPECT_EQ(textureName(b[0]->texture()), "buttons/btn_off_hover");
    // This off image is left from the previous step, when b[0] was chosen. The call on b[1] itself
    // changed nothing on it.
    EXPECT_EQ(textureName(b[1]->texture()), "buttons/btn_off_hover");
    EXPECT_EQ(textureName(b[2]->texture()), "buttons/btn_off_hover");
    EXPECT_EQ(plain->texture(), nullptr);
    EXPECT_EQ(textureName(outsider->texture()), "buttons/btn_on");

    b[2]->setState(true, "");
    EXPECT_EQ(textureName(b[0]->texture()), "buttons/btn_off");
    EXPECT_EQ(textureName(b[2]->texture()), "buttons/btn_on");

    // Turning off leaves the others alone.
    b[2]->setState(false, "");
    // Were turning off to act on the group as well, b[0] would not necessarily stay off. Only
    // turning on reaches the others, so a group can end up with no button on.
    EXPECT_EQ(textureName(b[0]->texture()), "buttons/btn_off");
}

TEST_F(ButtonTest, ButtonsOutsideAGroupAreIndependent) {
    // A plain node as parent: sharing a parent is not enough, it must be a ZPButtonGroup for one
    // button to turn off another.
    auto holder = SKNode::make();
    scene->addChild(holder);
    auto a = ZPButton::withTexture(nullptr, UIColor::white(), {100, 50});
    auto b = ZPButton::withTexture(nullptr, UIColor::white(), {100, 50});
    a->setUserData(switchData());
    b->setUserData(switchData());
    holder->addChild(a);
    holder->addChild(b);
    a->setState(true, "");
    b->setState(true, "");
    EXPECT_EQ(textureName(a->texture()), "buttons/btn_on");
    EXPECT_EQ(textureName(b->texture()), "buttons/btn_on");
}

// ---- Gray scale ---------------------------------------------------------------------------

TEST(GrayScale, TurnsTheWholeTreeGrayAndBack) {
    auto root = SKNode::make();
    auto sprite = SKSpriteNode::withColor(UIColor::white(), {10, 10});
    auto shape = SKShapeNode::withRectOfSize({10, 10});
    auto label = SKLabelNode::withText("A");
    label->setFontColor(UIColor(1, 0, 0, 1));
    // The nodes form a chain, one inside the other, so the label is reached only if the walk goes
    // down through the sprite and the shape.
    root->addChild(sprite);
    sprite->addChild(shape);
    shape->addChild(label);

    setGrayScale(*root, true);
    ASSERT_TRUE(grayScaleShader());
    EXPECT_EQ(grayScaleShader()->source(), kGrayScaleShaderSource);
    EXPECT_EQ(sprite->shader(), grayScaleShader());
    EXPECT_EQ(shape->fillShader(), grayScaleShader());
    EXPECT_EQ(shape->strokeShader(), grayScaleShader());
    // Gray is the weighted sum of the channels, with 0.299 as the weight of red. For (1, 0, 0)
    // that gives 0.299 in all three, and alpha stays as it was.
    EXPECT_FLOAT_EQ(label->fontColor().red, 0.299f);
    EXPECT_FLOAT_EQ(label->fontColor().green, 0.299f);
    EXPECT_FLOAT_EQ(label->fontColor().blue, 0.299f);
    EXPECT_FLOAT_EQ(label->fontColor().alpha, 1.0f);

    setGrayScale(*root, false);
    EXPECT_EQ(sprite->shader(), nullptr);
    EXPECT_EQ(shape->fillShader(), nullptr);
    EXPECT_EQ(label->fontColor(), UIColor(1, 0, 0, 1));
    // The remembered colour stays in the user data after switching back. A later switch to gray
    // therefore finds it there and does not read the font colour again.
    EXPECT_EQ(label->userDataIfAny()->text(kGrayScaleOriginalColorKey), "#FF0000");
}

TEST(GrayScale, LabelKeepsItsColourFromBeforeTheFirstSwitch) {
    auto label = SKLabelNode::withText("A");
    label->setFontColor(UIColor(0, 0, 1, 0.5f));
    label->userData()->set("other", 1);
    setGrayScale(*label, true);
    // The second switch meets a label that is already gray. If it stored the colour again, the
    // real blue would be lost and switching back would give 0.114 in each channel.
    setGrayScale(*label, true);
    EXPECT_FLOAT_EQ(label->fontColor().red, 0.114f);
    setGrayScale(*label, false);
    EXPECT_FLOAT_EQ(label->fontColor().blue, 1.0f);
    EXPECT_FLOAT_EQ(label->fontColor().red, 0.0f);
    // The colour is kept as hex text with 255 steps per channel. Alpha 0.5 would be 127.5, so it
    // can only come back to within one step.
    EXPECT_NEAR(label->fontColor().alpha, 0.5f, 1.0 / 255);
    EXPECT_EQ(label->userDataIfAny()->integer("other"), 1);  // the rest of the data survives

    // A stored value that is not text does not count: the font colour is remembered instead.
    auto other = SKLabelNode::withText("B");
    other->setFontColor(UIColor::white());
    other->userData()->set(kGrayScaleOriginalColorKey, 3);
    setGrayScale(*other, true);
    // White has white as its gray, so red stays 1. The stored text, which replaces the 3, is what
    // shows that the font colour was remembered.
    EXPECT_FLOAT_EQ(other->fontColor().red, 1.0f);
    EXPECT_EQ(other->userDataIfAny()->text(kGrayScaleOriginalColorKey), "#FFFFFF");
}

}  // namespace
