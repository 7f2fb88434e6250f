// Touches delivered through the view: which closures run on each path, the pressed looks, the
// hover child and the marked children.
#include <string>
#include <vector>

#include "ButtonTestSupport.h"
#include "platform/scene/SKLabelNode.h"

namespace {

// Points handed as they stand to the touch helpers. The tests rely on the first two lying on the
// button that addButton builds and on the third missing it, so a change to that button's size or
// place has to keep this true. kInsideToo differs from kInside so that a move can travel without
// leaving the button.
constexpr CGPoint kInside{0, 0};
constexpr CGPoint kInsideToo{60, 20};
constexpr CGPoint kOutside{300, 300};

struct TouchStep {
    enum Kind { Down, Move, Up, Cancel } kind;
    // A Cancel step's point goes unused, because cancel() takes none.
    CGPoint at{};
};

struct TouchPathCase {
    const char* name;
    std::vector<TouchStep> steps;
    // The five numbers are began and end, then the shared press closure, didSelected and the tap
    // action. So {1, 1, 1, 0, 0} is a press that started and ended without its action running.
    PressCounts expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a case would be printed as raw bytes instead of its name.
void PrintTo(const TouchPathCase& c, std::ostream* os) { *os << c.name; }

class TouchPaths : public ButtonTest, public ::testing::WithParamInterface<TouchPathCase> {};

// Plays the steps in order through the fixture's helpers and compares the totals once at the end.
// The last two checks hold for every path: however the touch finished, the button is back at rest,
// unselected and fully opaque.
TEST_P(TouchPaths, RunsTheClosuresOfThePath) {
    auto button = addButton();
    for (const TouchStep& s : GetParam().steps) {
        switch (s.kind) {
        case TouchStep::Down: down(s.at); break;
        case TouchStep::Move: move(s.at); break;
        case TouchStep::Up: up(s.at); break;
        case TouchStep::Cancel: cancel(); break;
        }
    }
    EXPECT_EQ(counts, GetParam().expected);
    EXPECT_FALSE(button->isSelected);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
}

using S = TouchStep;
// Leaving the button ends the press and coming back starts another, so outAndBackIn counts 2 for
// the press closures but 1 for the action, which waits for a lift inside. In moveOutAndLift the
// lift adds no second end, since the move out already ended the press. startedOutside stays at
// zero: a touch that went down elsewhere is not taken over by sliding onto the button. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Button, TouchPaths,
    ::testing::Values(
        TouchPathCase{"tapInside", {{S::Down, kInside}, {S::Up, kInside}}, {1, 1, 1, 0, 1}},
        TouchPathCase{"movingInsideIsOnePress",
                      {{S::Down, kInside}, {S::Move, kInsideToo}, {S::Up, kInsideToo}},
                      {1, 1, 1, 0, 1}},
        TouchPathCase{"moveOutAndLift",
                      {{S::Down, kInside}, {S::Move, kOutside}, {S::Up, kOutside}},
                      {1, 1, 1, 0, 0}},
        TouchPathCase{"liftOutsideWithoutMoving", {{S::Down, kInside}, {S::Up, kOutside}},
                      {1, 1, 1, 0, 0}},
        TouchPathCase{"outAndBackIn",
                      {{S::Down, kInside}, {S::Move, kOutside}, {S::Move, kInside}, {S::Up, kInside}},
                      {2, 2, 2, 0, 1}},
        TouchPathCase{"cancelled", {{S::Down, kInside}, {S::Cancel, {}}}, {1, 1, 1, 0, 0}},
        TouchPathCase{"startedOutside", {{S::Down, kOutside}, {S::Move, kInside}, {S::Up, kInside}},
                      {0, 0, 0, 0, 0}},
        TouchPathCase{"twoTaps",
                      {{S::Down, kInside}, {S::Up, kInside}, {S::Down, kInside}, {S::Up, kInside}},
                      {2, 2, 2, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Which press closure runs: didSelected replaces the shared one, muted silences only the
// shared one, actionBegan always runs.
struct PressClosureCase {
    const char* name;
    bool muted;
    bool withDidSelected;
    bool sharedInstalled;
    PressCounts expected;
};
void PrintTo(const PressClosureCase& c, std::ostream* os) { *os << c.name; }

class PressClosures : public ButtonTest, public ::testing::WithParamInterface<PressClosureCase> {};

TEST_P(PressClosures, ChooseTheRightOne) {
    const PressClosureCase& c = GetParam();
    auto button = addButton();
    button->muted = c.muted;
    if (c.withDidSelected) button->didSelected = [this](ZPButton&) { ++counts.selected; };
    // The shared closure is a static of the class, so it is cleared there and not on this button.
    // The press then has to cope with an empty closure.
    if (!c.sharedInstalled) ZPButton::defaultPressAction = nullptr;
    tap(kInside);
    EXPECT_EQ(counts, c.expected);
}

// In mutedDidSelected the button is muted, yet didSelected still runs once and the shared closure
// not at all, giving {1, 1, 0, 1, 1}. Began, end and the action are 1 in every row, because
// neither muting nor the choice of closure affects them.
INSTANTIATE_TEST_SUITE_P(
    Button, PressClosures,
    ::testing::Values(PressClosureCase{"shared", false, false, true, {1, 1, 1, 0, 1}},
                      PressClosureCase{"muted", true, false, true, {1, 1, 0, 0, 1}},
                      PressClosureCase{"didSelected", false, true, true, {1, 1, 0, 1, 1}},
                      PressClosureCase{"mutedDidSelected", true, true, true, {1, 1, 0, 1, 1}},
                      PressClosureCase{"nothingInstalled", false, false, false, {1, 1, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, SharedPressClosureIsGivenTheButton) {
    auto button = addButton();
    std::vector<ZPButton*> seen;
    ZPButton::defaultPressAction = [&](ZPButton* b) { seen.push_back(b); };
    tap(kInside);
    // Comparing whole vectors checks two things at once: the closure ran exactly once, and it was
    // given this very button.
    EXPECT_EQ(seen, std::vector<ZPButton*>{button.get()});
}

TEST_F(ButtonTest, AlphaLookWithoutHighlightTexture) {
    auto button = addButton();
    down(kInside);
    EXPECT_TRUE(button->isSelected);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.7);
    // The look follows the finger: it goes when the finger slides off and returns when it slides
    // back, with no new touch down.
    move(kOutside);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    move(kInside);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.7);
    up(kInside);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
}

TEST_F(ButtonTest, HighlightTextureReplacesTheAlphaLook) {
    auto sprite = SKSpriteNode::withImageNamed("buttons/btn_normal");
    sprite->userData()->set("hoverName", "buttons/btn_highlight");
    sprite->userData()->set("selectedAlpha", 0.2);  // read only by setUpWithHoverKey
    scene->addChild(sprite);
    // The second argument is the user data key that holds the highlight's image name. The test
    // never adds the button to the scene itself, so the builder has to put it where touches reach
    // it.
    auto button = ZPButton::makeButton(sprite, "hoverName", false, [this] { ++counts.tap; });
    ASSERT_TRUE(button->textureHighlight);
    EXPECT_FALSE(button->textureHighlight->missing());
    // Kept before the press, since the button's own texture is swapped while it is held.
    const SKTexturePtr normal = button->texture();

    down(kInside);
    EXPECT_EQ(button->texture(), button->textureHighlight);
    // Neither the 0.7 of the plain look nor the 0.2 in the user data is applied.
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    up(kInside);
    EXPECT_EQ(button->texture(), normal);
    EXPECT_EQ(counts.tap, 1);
}

// A sprite from a file with a hover glow, a label that sinks by offsetY, a badge that grows and
// a button that grows itself.
class MarkedChildren : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        auto sprite = SKSpriteNode::withColor(UIColor::white(), {200, 80});
        // The two scales differ so that a test can tell which one the builder keeps: x, so 0.8
        // ends up on both axes.
        sprite->setXScale(0.8);
        sprite->setYScale(0.6);
        sprite->userData()->set("offsetY", 6.0);
        // A scale to reach, not a factor: pressing takes the button from 0.8 to 1.1, not to 0.88.
        sprite->userData()->set("hoverScale", 1.1);

        hover = SKSpriteNode::withColor(UIColor::white(), {220, 100});
        hover->setName("hoverNode");
        hover->setHidden(true);
        auto glowHolder = SKNode::make();  // the hover node may sit deeper than a child
        glowHolder->addChild(hover);
        sprite->addChild(glowHolder);

        label = SKLabelNode::withText("PLAY");
        label->setY(40);
        label->userData()->set("originalY", 0.0);  // any value: the builder takes the y it finds
        sprite->addChild(label);

        badge = SKSpriteNode::withColor(UIColor::white(), {20, 20});
        badge->setScale(0.5);
        badge->userData()->set("hoverScale", 2.0);
        sprite->addChild(badge);

        both = SKSpriteNode::withColor(UIColor::white(), {20, 20});
        both->setY(-10);
        both->userData()->set("originalY", 3.0);
        both->userData()->set("hoverScale", 3.0);
        sprite->addChild(both);

        scene->addChild(sprite);
        // Comes after the children are placed and marked, because the builder records their
        // resting values from what it finds now.
        button = ZPButton::makeButton(sprite, "hoverName", true, [this] { ++counts.tap; });
    }

    std::shared_ptr<ZPButton> button;
    std::shared_ptr<SKSpriteNode> hover, badge, both;
    std::shared_ptr<SKLabelNode> label;
};

TEST_F(MarkedChildren, BuilderRecordsTheRestingValues) {
    EXPECT_EQ(button->xScale(), 0.8);
    EXPECT_EQ(button->yScale(), 0.8);
    EXPECT_EQ(button->userDataIfAny()->number("originalScale"), 0.8);
    EXPECT_EQ(label->userDataIfAny()->number("originalY"), 40.0);
    EXPECT_EQ(badge->userDataIfAny()->number("originalScale"), 0.5);
    // "originalY" wins: the child keeps nothing else, so it moves but never scales.
    const DictionaryPtr bothData = both->userDataIfAny();
    EXPECT_EQ(bothData->size(), 1u);
    EXPECT_EQ(bothData->number("originalY"), -10.0);
}

TEST_F(MarkedChildren, PressMovesScalesAndShowsTheHoverNode) {
    down(kInside);
    EXPECT_FALSE(hover->isHidden());
    // Resting y plus the button's offsetY: 40 + 6 = 46. In the same way the child with both marks
    // goes from -10 to -4.
    EXPECT_DOUBLE_EQ(label->y(), 46);
    EXPECT_DOUBLE_EQ(badge->xScale(), 2.0);
    EXPECT_DOUBLE_EQ(both->y(), -4);
    EXPECT_DOUBLE_EQ(both->xScale(), 1.0);
    EXPECT_DOUBLE_EQ(button->xScale(), 1.1);

    move(kOutside);
    EXPECT_TRUE(hover->isHidden());
    EXPECT_DOUBLE_EQ(label->y(), 40);
    move(kInside);
    EXPECT_FALSE(hover->isHidden());

    up(kInside);
    EXPECT_TRUE(hover->isHidden());
    // This touch held two presses, yet the label is back at 40: each release restores the recorded
    // value, so offsets never pile up.
    EXPECT_DOUBLE_EQ(label->y(), 40);
    EXPECT_DOUBLE_EQ(badge->xScale(), 0.5);
    EXPECT_DOUBLE_EQ(both->y(), -10);
    EXPECT_DOUBLE_EQ(button->xScale(), 0.8);
    EXPECT_EQ(counts.tap, 1);
}

TEST_F(MarkedChildren, CancelRestoresTheRestingLook) {
    down(kInside);
    cancel();
    EXPECT_TRUE(hover->isHidden());
    EXPECT_DOUBLE_EQ(label->y(), 40);
    EXPECT_DOUBLE_EQ(button->xScale(), 0.8);
    EXPECT_EQ(counts.tap, 0);
}

TEST_F(ButtonTest, DetachedButtonIgnoresMoveAndLift) {
    auto button = addButton();
    down(kInside);
    button->removeFromParent();  // the view still delivers the rest of the touch to it
    move(kOutside);
    // The point is outside, but without a parent the move is ignored and the press stays open. The
    // lift then ends it and, although its point is inside, runs no action.
    EXPECT_TRUE(button->isSelected);
    up(kInside);
    EXPECT_FALSE(button->isSelected);
    EXPECT_EQ(counts.end, 1);
    EXPECT_EQ(counts.tap, 0);
}

TEST_F(ButtonTest, TapWithoutActionDoesNothing) {
    auto button = addButton();
    button->action = nullptr;
    tap(kInside);
    EXPECT_EQ(counts.began, 1);
    EXPECT_EQ(counts.end, 1);
}

TEST_F(ButtonTest, ActionMayReplaceAndRemoveItsOwnButton) {
    auto button = addButton();
    // The closure may only hold the button weakly. A strong capture would make the button own
    // itself through its action, and it would never expire.
    std::weak_ptr<ZPButton> weak = button;
    int second = 0;
    // The closure destroys itself by assigning a new action and drops the last owner of the
    // button; both must be safe while it runs.
    auto big = std::make_shared<std::vector<int>>(64, 7);
    button->action = [weak, big, &second] {
        auto b = weak.lock();
        b->action = [&second] { ++second; };
        b->removeFromParent();
        EXPECT_EQ(big->at(63), 7);
    };
    // Leaves the scene as the button's owner, so the removal inside the closure lets go of it.
    button.reset();
    tap(kInside);
    EXPECT_TRUE(weak.expired());
    // The action assigned during the tap is not run by that same tap.
    EXPECT_EQ(second, 0);
}

TEST_F(ButtonTest, DisabledButtonTakesNoTouches) {
    auto button = addButton();
    button->disable(4);
    tap(kInside);
    EXPECT_EQ(counts, PressCounts{});
}

}  // namespace
