// The integer displays: the scene-file score label, and the number slot whose label pops and
// pulses on the frame clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "OtherFiles/Scripts/Labels/QVLAnimationLabel.h"
#include "OtherFiles/Scripts/Labels/QVLNumberNode.h"
#include "OtherFiles/Scripts/Labels/QVLScoreLabel.h"
#include "OtherScripts/ColorUtils.h"
#include "platform/app/SKView.h"
#include "platform/foundation/FrameClock.h"
#include "platform/scene/SceneLoader.h"

namespace {

// The view is stepped in whole frames of this length, so the sample times below are chosen to fall
// on frames: 0.05 s is 3 frames and 0.15 s is 9.
constexpr double kFrame = 1.0 / 60;

std::string textOf(const SKLabelNode& l) { return l.text().value_or("<none>"); }

// ---- Score label ------------------------------------------------------------------------------

TEST(ScoreLabel, ShowsNothingUntilBoundThenEveryValue) {
    // The scene text names its class only as a string, so the class is registered before the
    // loader is asked to build it.
    QVLScoreLabel::registerClasses();
    const auto node = SceneLoader::nodeFromJson(nlohmann::json::parse(R"({
        "class": "QVLScoreLabel", "name": "scoreLabel",
        "children": [{"class": "SKLabelNode", "name": "mainLabel", "text": "888"}]})"));
    const auto score = std::dynamic_pointer_cast<QVLScoreLabel>(node);
    ASSERT_TRUE(score) << "a scene file can hold a score label";
    const auto main = score->childNodeAs<SKLabelNode>("mainLabel");
    ASSERT_TRUE(main);

    score->setValue(42);
    EXPECT_EQ(score->value, 42);
    EXPECT_EQ(textOf(*main), "888") << "unbound: the value is stored, nothing shown";

    // Binding does not carry over the 42 stored above: it resets value to 0 and shows that, so a
    // value has to be set again after binding.
    score->bindMainLabel();
    // label is a weak reference and must be locked to be compared; it does not keep the child
    // label alive.
    EXPECT_EQ(score->label.lock(), main);
    EXPECT_EQ(score->value, 0);
    EXPECT_EQ(textOf(*main), "0") << "binding shows 0";

    // The two 64-bit limits catch a detour through a narrower type, and the minimum also catches
    // formatting by negation, since it has no positive counterpart in 64 bits.
    for (const std::int64_t v : {std::int64_t{7}, std::int64_t{-15}, std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min()}) {
        score->setValue(v);
        EXPECT_EQ(score->value, v);
        EXPECT_EQ(textOf(*main), std::to_string(v));
    }
}

TEST(ScoreLabel, MainLabelThatIsNoLabelStaysUnbound) {
    auto score = SKNode::make<QVLScoreLabel>();
    auto sprite = SKNode::make<SKSpriteNode>();
    sprite->setName("mainLabel");
    score->addChild(sprite);
    score->setValue(9);
    // The child has the expected name but is a sprite, so there is no label to bind. The reset
    // still happens and the stored 9 becomes 0.
    score->bindMainLabel();
    EXPECT_TRUE(score->label.expired());
    EXPECT_EQ(score->value, 0);
}

TEST(ScoreLabel, SceneFilesRefuseTheCodeOnlyNumberNodes) {
    QVLScoreLabel::registerClasses();
    // Registering the score label must not make these two names loadable: the loader answers null
    // for them instead of returning a half-built node.
    for (const char* cls : {"QVLNumberNode", "QVLAnimationLabel"}) {
        nlohmann::json object = {{"class", cls}, {"name", "n"}};
        EXPECT_EQ(SceneLoader::nodeFromJson(object), nullptr) << cls;
    }
}

// ---- Number slot --------------------------------------------------------------------------------

TEST(NumberNode, CreationBuildsTheDisplayAndAnUnparentedBackground) {
    // make() alone leaves the node empty, with isVertical at its default of true; the label and
    // background come from create().
    const auto plain = SKNode::make<QVLNumberNode>();
    EXPECT_FALSE(plain->numberLabel);
    EXPECT_FALSE(plain->background);
    EXPECT_TRUE(plain->isVertical);
    EXPECT_TRUE(plain->children().empty());

    for (const bool vertical : {true, false}) {
        const auto node = QVLNumberNode::create(vertical);
        EXPECT_EQ(node->isVertical, vertical);
        EXPECT_EQ(node->value, 0);
        EXPECT_EQ(node->tempValue, 0);
        ASSERT_TRUE(node->numberLabel);
        // The background is held by the node but is not its child, so the number label has to be
        // the single entry here.
        ASSERT_EQ(node->children().size(), 1u);
        EXPECT_EQ(node->children().front(), node->numberLabel);
        EXPECT_EQ(node->numberLabel->position(), CGPoint(0, 0));
        const auto& root = node->numberLabel->rootLabel;
        ASSERT_TRUE(root);
        EXPECT_EQ(root->fontSize(), 35);
        EXPECT_EQ(root->fontName(), "BebasNeue");
        EXPECT_EQ(root->horizontalAlignmentMode(), SKLabelHorizontalAlignmentMode::Center);
        EXPECT_EQ(root->verticalAlignmentMode(), SKLabelVerticalAlignmentMode::Center);
        EXPECT_EQ(textOf(*root), "0");
        ASSERT_TRUE(node->background);
        EXPECT_EQ(node->background->parent(), nullptr) << "owners only read its size";
        EXPECT_EQ(node->background->size(), CGSize(40, 40));
        EXPECT_FALSE(node->background->texture());
        EXPECT_EQ(node->background->color(), UIColor(1, 0, 0, 1));
    }
}

// ---- Animation label on the frame clock -------------------------------------------------------

class AnimationLabel : public ::testing::Test {
protected:
    // The clock is reset before the view exists, and the label is put into a presented scene
    // because stepping the view is what drives its actions.
    void SetUp() override {
        FrameClock::reset(0);
        view = std::make_shared<SKView>(CGRect{0, 0, 768, 1024});
        scene = SKNode::make<SKScene>(CGSize{768, 1024});
        view->presentScene(scene);
        label = SKNode::make<QVLAnimationLabel>();
        scene->addChild(label);
    }
    void run(double seconds) {
        // The quotient is rounded because a floating-point division can land just below a whole
        // number, and truncating it would then lose a frame.
        for (long i = std::lround(seconds / kFrame); i > 0; --i) view->step(kFrame);
    }
    SKLabelNode& root() { return *label->rootLabel; }
    double scale() { return root().xScale(); }

    std::shared_ptr<SKView> view;
    std::shared_ptr<SKScene> scene;
    std::shared_ptr<QVLAnimationLabel> label;
};

TEST_F(AnimationLabel, StartsPlainAtZeroInTheNumberColour) {
    EXPECT_EQ(label->children().size(), 1u);
    EXPECT_EQ(root().fontName(), "BebasNeue");
    EXPECT_EQ(textOf(root()), "0");
    EXPECT_EQ(root().fontColor(), colorFromRGBA("#E8B191"));
    EXPECT_EQ(label->value, 0);
    EXPECT_DOUBLE_EQ(label->duration, 0.3);
    EXPECT_FALSE(root().hasActions());
}

TEST_F(AnimationLabel, HighlightedChangePopsThenPulsesOnTheDurationsTimes) {
    // Up and down alike: a new value pops and then pulses.
    for (const auto& [from, to] : {std::pair{3, 7}, std::pair{7, 3}}) {
        // A call that is not animated clears the actions left by the previous pass, so both
        // directions start from a resting label that shows the old value.
        label->setValue(from, false, false);
        // Alpha and colour are spoiled on purpose; the checks below then prove that the
        // highlighted change restores them, not that they were never touched.
        root().setAlpha(0.2);
        root().setFontColor(UIColor(0, 0, 1, 1));
        label->setValue(to, true, true);
        EXPECT_EQ(textOf(root()), std::to_string(to));
        EXPECT_EQ(label->value, to);
        EXPECT_EQ(root().alpha(), 1);
        EXPECT_EQ(root().fontColor(), colorFromRGBA("#E8B191"));

        // (time, scale): up to 1.3 in 0.15 s, back in 0.15 s, then 0.6 s up to 1.5 and down.
        double now = 0;
        // The moves are linear. At 0.05 s a third of the first rise is done, 1 + 0.3 / 3 = 1.1.
        // The pulse starts at 0.3 s, so 0.6 s is halfway up, 1 + 0.5 / 2 = 1.25. One pulse lasts
        // 1.2 s, which puts the tops at 0.9, 2.1 and 3.3 s.
        for (const auto& [at, expected] : {std::pair{0.05, 1.1}, std::pair{0.15, 1.3}, std::pair{0.3, 1.0},
                                          std::pair{0.6, 1.25}, std::pair{0.9, 1.5}, std::pair{1.5, 1.0},
                                          std::pair{2.1, 1.5}, std::pair{2.7, 1.0}, std::pair{3.3, 1.5}}) {
            // The listed times count from setValue while the clock keeps running, so only the
            // difference to the previous sample is stepped.
            run(at - now);
            now = at;
            EXPECT_NEAR(scale(), expected, 1e-6) << from << "->" << to << " at " << at << " s";
        }
        EXPECT_TRUE(root().hasActions()) << "the pulse never ends by itself";
    }
}

TEST_F(AnimationLabel, CallsWithTheShownValue) {
    label->setValue(7, true, true);
    run(0.9);  // at the top of the first pulse
    ASSERT_NEAR(scale(), 1.5, 1e-6);

    // Highlighted again with 7: no new pop, the pulse goes on where it was.
    label->setValue(7, true, true);
    // From the top, 0.6 s brings the pulse down to 1.0. A restarted pop would instead be halfway
    // up its first pulse by now, at 1.25.
    run(0.6);
    EXPECT_NEAR(scale(), 1.0, 1e-6);
    run(0.3);
    EXPECT_NEAR(scale(), 1.25, 1e-6);
    EXPECT_TRUE(root().hasActions());

    // Plain with 7: the pulse stops and stays stopped.
    label->setValue(7, false, true);
    EXPECT_FALSE(root().hasActions());
    // The pulse stood at 1.25 a moment ago, so stopping also has to put the scale back; removing
    // the actions alone would leave the label enlarged.
    EXPECT_EQ(scale(), 1);
    run(1.0);
    EXPECT_EQ(scale(), 1);
}

TEST_F(AnimationLabel, NotAnimatedAlwaysStopsEverything) {
    struct Case {
        std::int64_t value;
        bool highlight;
    };
    // The cases cross the shown value (7) and a new one (9) with both highlight flags: without
    // animation, neither may leave anything running.
    for (const Case c : {Case{7, false}, Case{7, true}, Case{9, false}, Case{9, true}}) {
        // Going back to 1 makes the following 7 a real change, which starts a pop. After a pass
        // that ended on 7, the same call would count as the shown value.
        label->setValue(1, false, false);
        label->setValue(7, true, true);
        // This is 0.2 s into the pulse, where the scale is about 1.17, so the reset to 1 can be
        // seen.
        run(0.5);
        label->setValue(c.value, c.highlight, false);
        EXPECT_FALSE(root().hasActions()) << c.value << " " << c.highlight;
        EXPECT_EQ(scale(), 1);
        EXPECT_EQ(root().alpha(), 1);
        EXPECT_EQ(label->value, c.value);
        EXPECT_EQ(textOf(root()), std::to_string(c.value));
        run(0.5);
        EXPECT_EQ(scale(), 1);
    }
}

TEST_F(AnimationLabel, PlainAnimatedChangeRunsNothing) {
    // A new value with animation allowed but no highlight changes the text at once, without a pop
    // or a pulse.
    label->setValue(5, false, true);
    EXPECT_EQ(textOf(root()), "5");
    EXPECT_EQ(label->value, 5);
    EXPECT_FALSE(root().hasActions());
}

TEST_F(AnimationLabel, ZeroDurationPulsesWithoutTakingTheFrameLoopDown) {
    // A repeating action of zero length uses up no frame time, so a loop that runs until the
    // frame's time is spent would never return.
    label->duration = 0;
    label->setValue(4, true, true);
    for (int i = 0; i < 5; ++i) {
        view->step(kFrame);
        EXPECT_NEAR(scale(), 1.0, 1e-9) << "every step of a zero-length pulse ends where it began";
    }
    EXPECT_TRUE(root().hasActions());
    label->setValue(4, false, true);
    EXPECT_FALSE(root().hasActions());
}

TEST_F(AnimationLabel, HugeNumbersShowInFull) {
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    label->setValue(big, true, true);
    EXPECT_EQ(textOf(root()), "9223372036854775807");
    label->setValue(std::numeric_limits<std::int64_t>::min(), false, false);
    EXPECT_EQ(textOf(root()), "-9223372036854775808");
}

TEST_F(AnimationLabel, AReplacedRootLabelIsTheOneAnimated) {
    auto replacement = SKLabelNode::withFontNamed("BebasNeue");
    label->rootLabel->removeFromParent();
    label->addChild(replacement);
    // setValue goes through whatever rootLabel holds at the time of the call. The replacement is
    // also added as a child, so that the stepped scene reaches it.
    label->rootLabel = replacement;
    label->setValue(12, true, true);
    EXPECT_EQ(textOf(*replacement), "12");
    run(0.15);
    EXPECT_NEAR(replacement->xScale(), 1.3, 1e-6);
}

}  // namespace
