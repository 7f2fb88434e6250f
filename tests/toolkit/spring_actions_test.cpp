#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OtherScripts/SpringActions.h"
#include "platform/scene/SKSpriteNode.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Runs the action alone on the node for the given time in 60 Hz frames; returns what the
// property read after each frame.
std::vector<double> runFrames(SKNode& node, SKActionPtr action, double seconds, const char* key) {
    node.run(std::move(action));
    std::vector<double> seen;
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        node.evaluateActions(kFrame);
        seen.push_back(*node.valueForKey(key));
    }
    return seen;
}

}  // namespace

TEST(SpringActions, NaturalFrequencyByDampingRegime) {
    struct Case {
        double damping, duration, omega0;
    };
    for (const Case& c : {Case{0.15, 2, 26.6667}, Case{1, 1, 10}, Case{2, 1, 24}, Case{0.4, 0.7, 28.5714}}) {
        const SpringMotion m = SpringMotion::make(0, 1, c.duration, c.damping, 0.7);
        EXPECT_NEAR(m.omega0, c.omega0, 1e-4) << "damping " << c.damping;
        EXPECT_NEAR(m.valueAt(0), 0, 1e-12);
        EXPECT_EQ(m.valueAt(c.duration), 1);
    }
    // Critically damped, from rest: 1 - e^(-10 t) (1 + 10 t).
    EXPECT_NEAR(SpringMotion::make(0, 1, 1, 1, 0).valueAt(0.1), 1 - 2 / std::exp(1.0), 1e-12);
    // The initial velocity is in whole changes per second.
    const SpringMotion fast = SpringMotion::make(5, 2, 1, 0.3, 4);
    EXPECT_NEAR((fast.valueAt(1e-6) - 5) / 1e-6, 4 * 2, 1e-3);
}

TEST(SpringActions, UnderdampedOvershootsAndLandsExactly) {
    auto node = SKNode::make();
    node->setScale(0);
    const auto xs = runFrames(*node, SpringAction::scaleXTo(1, 1, 2, 0, 0.15, 0.7), 2.5, "xScale");
    double peak = 0;
    int downCrossings = 0;
    for (size_t i = 1; i < xs.size(); ++i) {
        peak = std::max(peak, xs[i]);
        if (xs[i - 1] > 1 && xs[i] < 1) ++downCrossings;
    }
    EXPECT_GT(peak, 1.2);
    EXPECT_GE(downCrossings, 3);  // oscillates, not a single bump
    // Shrinking swings: the last half-second stays close to the target.
    for (size_t i = 90; i < 118; ++i) EXPECT_NEAR(xs[i], 1, 0.02);
    EXPECT_EQ(node->xScale(), 1);
    EXPECT_EQ(node->yScale(), 1);
    EXPECT_FALSE(node->hasActions());

    // Heavily damped from rest creeps up without passing the target.
    auto slow = SKNode::make();
    const auto ys = runFrames(*slow, SpringAction::moveToY(10, 1, 0, 2, 0), 1.2, "y");
    for (size_t i = 1; i < ys.size(); ++i) {
        EXPECT_GE(ys[i], ys[i - 1]);
        EXPECT_LE(ys[i], 10);
    }
    EXPECT_EQ(ys.back(), 10);
}

TEST(SpringActions, ByAddsAndToLandsOnTheValue) {
    struct Case {
        SKActionPtr action;
        const char* key;
        double expected;
    };
    auto sprite = [] {
        auto s = SKNode::make<SKSpriteNode>();
        s->setSize({40, 30});
        s->setAlpha(0.25);
        s->setScale(2);
        s->setPosition({10, 20});
        return s;
    };
    const Case cases[] = {
        {SpringAction::fadeAlphaBy(0.5, 1, 0, 0.3, 1), "alpha", 0.75},
        {SpringAction::fadeAlphaTo(0.5, 1, 0, 0.3, 1), "alpha", 0.5},
        {SpringAction::fadeOut(1, 0, 0.3, 1), "alpha", 0},
        {SpringAction::scaleBy(0.5, 1, 0, 0.4, 0.5), "xScale", 2.5},  // adds, not multiplies
        {SpringAction::scaleXBy(0.5, -1, 1, 0, 0.4, 0.5), "yScale", 1},
        {SpringAction::moveByXY(-4, 6, 1, 0, 1, 0), "y", 26},
        {SpringAction::moveTo({3, 7}, 1, 0, 0.2, 1), "x", 3},
        {SpringAction::resizeTo(10, 50, 1, 0, 0.3, 1), "height", 50},
        {SpringAction::resizeBy(-10, 5, 1, 0, 0.3, 1), "width", 30},
        {SpringAction::rotateBy(1.5, 1, 0, 0.5, 1), "zRotation", 1.5},
        {SpringAction::colorizeWithBlendFactor(0.8, 1, 0, 0.3, 1), "colorBlendFactor", 0.8},
    };
    for (const auto& c : cases) {
        auto s = sprite();
        const auto seen = runFrames(*s, c.action, 1.05, c.key);
        EXPECT_NEAR(seen.back(), c.expected, 1e-12) << c.key;
    }
}

TEST(SpringActions, RunsOfOneActionShareTheFirstRunsStart) {
    auto node = SKNode::make();
    node->setX(0);
    // A "by" spring repeated: the second run springs from the first run's start to its target
    // again, so the node ends at 10, not 20.
    const auto xs = runFrames(*node, SKAction::repeat(SpringAction::moveByXY(10, 0, 0.5, 0, 0.3, 1), 2), 1.1, "x");
    EXPECT_EQ(node->x(), 10);
    EXPECT_NEAR(xs[28], 10, 0.1);  // the first run has all but landed
    EXPECT_LT(xs[29], 0.5);        // the second run starts over from 0 in the frame the first ends

    // The same object run on a second node starts from where the first node started.
    auto spring = SpringAction::moveToX(100, 0.5, 0, 0.3, 1);
    auto a = SKNode::make(), b = SKNode::make();
    a->setX(0);
    b->setX(50);
    runFrames(*a, spring, 0.6, "x");
    b->run(spring);
    b->evaluateActions(kFrame);
    EXPECT_LT(b->x(), 50);  // pulled back towards the shared start of 0
}

TEST(SpringActions, DelayAddsAWaitBeforeTheSpring) {
    auto immediate = SpringAction::scaleXTo(1, 1, 0.7, 0, 0.4, 0.5);
    auto delayed = SpringAction::scaleXTo(1, 1, 0.7, 0.3, 0.4, 0.5);
    EXPECT_DOUBLE_EQ(immediate->duration(), 0.7);
    EXPECT_DOUBLE_EQ(delayed->duration(), 1.0);

    auto node = SKNode::make();
    node->setScale(0);
    const auto xs = runFrames(*node, delayed, 1.05, "xScale");
    EXPECT_NEAR(xs[17], 0, 1e-9);  // 0.3 s in: the spring has just begun
    EXPECT_GT(xs[18], 0);  // one frame into the spring
    EXPECT_EQ(xs[59], 1);
    EXPECT_EQ(node->yScale(), 1);
}
