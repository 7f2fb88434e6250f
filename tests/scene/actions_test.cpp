/*
 * Runs SKAction trees on SKNodes and steps them with evaluateActions() and hand-picked times, so
 * no clock or frame loop is involved and each result can be worked out on paper. run() just queues
 * an action; its steps, blocks and completion happen inside a later evaluateActions(), which also
 * passes the time on to the node's children. The random source is shared state, so the case that
 * replaces it sets it back to null at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "platform/foundation/Random.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKSpriteNode.h"

namespace {

// Counts the per-frame work the engine hands the node.
class CountingNode : public SKNode {
public:
    // The dt that arrives is already scaled by the speeds of the node and its ancestors; the speed
    // test compares the sum with the distance moved.
    void advance(double dt) override {
        ++advances;
        advanced += dt;
    }
    int advances = 0;
    double advanced = 0;
};

class FixedRandom final : public RandomSource {
public:
    explicit FixedRandom(std::deque<std::uint32_t> v) : values(std::move(v)) {}
    std::uint32_t next32() override {
        // An exhausted queue answers 0, so extra draws stay predictable and front() is not called
        // on an empty deque.
        if (values.empty()) return 0;
        const auto v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<std::uint32_t> values;
};

// The action keeps a reference to the log but its own copy of the text, so the log must outlive
// the action's runs.
SKActionPtr note(std::vector<std::string>& log, std::string what) {
    return SKAction::run([&log, what] { log.push_back(what); });
}

}  // namespace

TEST(Actions, KeyedRunReplacesWithoutFinishingTheOldOne) {
    auto node = SKNode::make();
    std::vector<std::string> log;
    auto first = SKAction::sequence({SKAction::wait(1), note(log, "first")});
    auto second = SKAction::sequence({SKAction::wait(1), note(log, "second")});
    node->run(first, "k");
    node->evaluateActions(0.5);
    EXPECT_EQ(node->actionForKey("k"), first);

    // The old action has 0.5 s behind it, the new one starts from zero: after 0.75 s more the
    // first would stand at 1.25 s, the second at 0.75 s of its 1 s wait.
    node->run(second, "k");
    EXPECT_EQ(node->actionForKey("k"), second);
    node->evaluateActions(0.75);  // the first would have ended here
    EXPECT_TRUE(log.empty());
    node->evaluateActions(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
    EXPECT_EQ(node->actionForKey("k"), nullptr);
    EXPECT_FALSE(node->hasActions());

    node->run(SKAction::wait(1), "gone");
    node->removeActionForKey("gone");
    EXPECT_FALSE(node->hasActions());
}

TEST(Actions, RemovedActionsNeverComplete) {
    enum class How { RemoveAll, RemoveAllFromOwnStep, NodeDestroyed, RemoveAllFromCompletionOfAnother };
    for (How how : {How::RemoveAll, How::RemoveAllFromOwnStep, How::NodeDestroyed,
                    How::RemoveAllFromCompletionOfAnother}) {
        SCOPED_TRACE(static_cast<int>(how));
        auto node = SKNode::make();
        // The closures take the raw pointer because a shared one would form a cycle: the node
        // holds the action, the action the closure, the closure the node.
        SKNode* raw = node.get();
        int completions = 0, after = 0;
        auto tail = SKAction::run([&] { ++after; });
        switch (how) {
            case How::RemoveAll:
                node->run(SKAction::sequence({SKAction::wait(1), tail}), [&] { ++completions; });
                node->evaluateActions(0.5);
                node->removeAllActions();
                break;
            case How::RemoveAllFromOwnStep:
                // Nothing is stepped in this case yet; the removal happens in the
                // evaluateActions(2) after the switch, while the sequence is in its first step.
                node->run(SKAction::sequence({SKAction::run([raw] { raw->removeAllActions(); }), tail}),
                          [&] { ++completions; });
                break;
            case How::NodeDestroyed: {
                node->run(SKAction::sequence({SKAction::wait(1), tail}), [&] { ++completions; });
                node->evaluateActions(0.5);
                node.reset();
                break;
            }
            case How::RemoveAllFromCompletionOfAnother:
                // Both would end in the same pass; the first one's completion takes the second off.
                node->run(SKAction::wait(0.5), [raw] { raw->removeAllActions(); });
                node->run(SKAction::sequence({SKAction::wait(0.5), tail}), [&] { ++completions; });
                break;
        }
        if (node) {
            // Two seconds are longer than any of the waits, so an action that had survived would
            // finish here and raise a counter.
            node->evaluateActions(2);
            EXPECT_FALSE(node->hasActions());
        }
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(after, 0);
    }
}

TEST(Actions, NewActionsWaitForTheNextEvaluation) {
    auto root = SKNode::make();
    auto child = SKNode::make();
    root->addChild(child);
    std::vector<std::string> log;

    root->run(SKAction::wait(0), [&] {
        log.push_back("root");
        // Started during the pass: neither this node's nor a later-visited child's evaluation
        // in the same pass may step them.
        root->run(SKAction::wait(0), [&] { log.push_back("root again"); });
        child->run(SKAction::wait(0), [&] { log.push_back("child"); });
    });
    EXPECT_TRUE(log.empty());  // never synchronously inside run()

    // The first pass runs the root's completion, which queues two more zero waits. The second pass
    // completes them, the root's ahead of the child's because a node is stepped before its
    // children.
    root->evaluateActions(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"root"}));
    root->evaluateActions(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"root", "root again", "child"}));

    // A paused node holds a zero wait until it is unpaused.
    bool done = false;
    root->setPaused(true);
    root->run(SKAction::wait(0), [&] { done = true; });
    root->evaluateActions(1);
    EXPECT_FALSE(done);
    root->setPaused(false);
    root->evaluateActions(1.0 / 60);
    EXPECT_TRUE(done);
}

TEST(Actions, SequencesCarryLeftoverTimeAndGroupsEndWithTheLongest) {
    std::vector<std::string> log;
    // Zero-duration steps all complete in one evaluation, in order.
    auto node = SKNode::make();
    bool done = false;
    node->run(SKAction::sequence({SKAction::wait(0), note(log, "a"), SKAction::group({}), SKAction::wait(0),
                                  note(log, "b"), SKAction::repeat(note(log, "r"), 2)}),
              [&] { done = true; });
    node->evaluateActions(0.01);
    EXPECT_TRUE(done);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "r", "r"}));

    // The move runs at 10 points per second, so expectedX is 10 * (dt - length of the head): a 0.3
    // s wait in a 0.5 s step leaves 0.2 s and x = 2. Speed 4 shortens a 1 s wait to 0.25 s, which
    // leaves 0.25 s and x = 2.5.
    struct Case {
        SKActionPtr head;
        double dt;
        CGFloat expectedX;  // of a 10-point move over 1 s that follows the head
    };
    // The group comes with its longest member last and then first, because the leftover is 0.75 -
    // 0.5 whatever the order.
    const Case cases[] = {
        {SKAction::wait(0.3), 0.5, 2},
        {SKAction::group({SKAction::wait(0.2), SKAction::wait(0.5)}), 0.75, 2.5},
        {SKAction::group({SKAction::wait(0.5), SKAction::wait(0.2)}), 0.75, 2.5},
        {SKAction::repeat(SKAction::wait(0.1), 3), 0.5, 2},
        {[] { auto w = SKAction::wait(1); w->setSpeed(4); return w; }(), 0.5, 2.5},
    };
    for (const auto& c : cases) {
        auto n = SKNode::make();
        n->run(SKAction::sequence({c.head, SKAction::moveBy(10, 0, 1)}));
        n->evaluateActions(c.dt);
        EXPECT_NEAR(n->x(), c.expectedX, 1e-9);
    }

    // A group is done only when its longest member is.
    auto g = SKNode::make();
    done = false;
    g->run(SKAction::group({SKAction::wait(0.2), SKAction::moveBy(0, 10, 1)}), [&] { done = true; });
    g->evaluateActions(0.5);
    EXPECT_FALSE(done);
    g->evaluateActions(0.5);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(g->y(), 10);
}

TEST(Actions, PauseAndSpeedScaleTheSubtree) {
    // Worked for the speeds 0.5 and 4: mid moves at 0.5 * 10 points per second, 1.25 in 0.25 s;
    // the leaf runs at 0.5 * 4 = 2 times normal speed and moves 5.
    struct Case {
        bool midPaused;
        CGFloat midSpeed, leafSpeed;
        CGFloat root, mid, leaf;  // x after one 0.25 s evaluation of 10 points per second moves
        int leafAdvances;
    };
    const Case cases[] = {
        {false, 1, 1, 2.5, 2.5, 2.5, 1},
        {false, 2, 2, 2.5, 5, 10, 1},     // speeds multiply down the tree
        {false, 0, 1, 2.5, 0, 0, 0},      // speed 0 freezes
        {true, 1, 1, 2.5, 0, 0, 0},       // a paused node holds its subtree
        {false, 0.5, 4, 2.5, 1.25, 5, 1},
    };
    for (const auto& c : cases) {
        auto root = SKNode::make();
        auto mid = SKNode::make();
        auto leaf = SKNode::make<CountingNode>();
        root->addChild(mid);
        mid->addChild(leaf);
        mid->setPaused(c.midPaused);
        mid->setSpeed(c.midSpeed);
        leaf->setSpeed(c.leafSpeed);
        for (const SKNodePtr& n : {root, mid, SKNodePtr(leaf)}) n->run(SKAction::moveBy(100, 0, 10));
        root->evaluateActions(0.25);
        EXPECT_NEAR(root->x(), c.root, 1e-9);
        EXPECT_NEAR(mid->x(), c.mid, 1e-9);
        EXPECT_NEAR(leaf->x(), c.leaf, 1e-9);
        // A frozen subtree gets no advance() call at all, not one with a dt of 0.
        EXPECT_EQ(leaf->advances, c.leafAdvances);
        if (c.leafAdvances) { EXPECT_NEAR(leaf->advanced, c.leaf / 10, 1e-12); }
    }
}

TEST(Actions, RemoveFromParentInsideASequenceFinishesTheSequence) {
    auto root = SKNode::make();
    auto child = SKNode::make();
    root->addChild(child);
    std::weak_ptr<SKNode> weak = child;
    std::vector<std::string> log;
    // The removal happens while the tree is being walked, when the parent holds the last lasting
    // reference. The evaluation has to keep the child alive until its remaining steps and
    // completion have run, then let go of it, which the expired weak pointer shows.
    child->run(SKAction::sequence({SKAction::wait(0.1), SKAction::removeFromParent(), note(log, "after")}),
               [&] { log.push_back("done"); });
    child.reset();  // the tree is the only owner now
    root->evaluateActions(0.1);
    EXPECT_TRUE(root->children().empty());
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    EXPECT_TRUE(weak.expired());
}

TEST(Actions, RepeatCountsAndRepeatForever) {
    auto node = SKNode::make();
    int ticks = 0;
    bool done = false;
    // One round is a tick and then 0.1 s of waiting, so ticks fall at 0, 0.1 and 0.2 s and the
    // repeat ends at 0.3 s. The evaluations reach 0.05, 0.15 and 0.35 s, which gives 1, 2 and 3
    // ticks.
    node->run(SKAction::repeat(SKAction::sequence({SKAction::run([&] { ++ticks; }), SKAction::wait(0.1)}), 3),
              [&] { done = true; });
    node->evaluateActions(0.05);
    EXPECT_EQ(ticks, 1);
    node->evaluateActions(0.1);
    EXPECT_EQ(ticks, 2);
    node->evaluateActions(0.2);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(done);

    // A body that takes no time runs once per evaluation.
    int forever = 0;
    // Without the limit of one round per evaluation, a body that uses up no time would keep
    // evaluateActions() from returning.
    node->run(SKAction::repeatForever(SKAction::run([&] { ++forever; })));
    for (int i = 0; i < 3; ++i) node->evaluateActions(0.1);
    EXPECT_EQ(forever, 3);
    EXPECT_TRUE(node->hasActions());
}

TEST(Actions, TimingModesKeepTheEndpoints) {
    using M = SKActionTimingMode;
    for (M mode : {M::Linear, M::EaseIn, M::EaseOut, M::EaseInEaseOut}) {
        auto a = SKAction::moveTo({10, -4}, 1);
        a->setTimingMode(mode);
        EXPECT_EQ(a->applyTiming(0), 0);
        EXPECT_EQ(a->applyTiming(1), 1);
        double prev = 0;
        for (int i = 1; i <= 20; ++i) {
            const double v = a->applyTiming(i / 20.0);
            EXPECT_GE(v, prev);
            prev = v;
        }
        auto node = SKNode::make();
        node->setPosition({3, 3});
        node->run(a);
        // Seven additions of 1/7 need not give exactly 1 in floating point, yet the node has to
        // end on the target.
        for (int i = 0; i < 7; ++i) node->evaluateActions(1.0 / 7);
        EXPECT_EQ(node->position(), (CGPoint{10, -4}));
    }
    auto in = SKAction::wait(1), out = SKAction::wait(1);
    in->setTimingMode(M::EaseIn);
    out->setTimingMode(M::EaseOut);
    EXPECT_LT(in->applyTiming(0.25), 0.25);
    EXPECT_GT(out->applyTiming(0.25), 0.25);
}

TEST(Actions, PropertyActionsReachTheirTargets) {
    // The start values differ from the usual defaults, so a property left alone can be told from
    // one that was reset. Four steps of 0.3 s make 1.2 s: the last overshoots the 1 s duration,
    // and the result must still be the end value.
    auto run = [&](SKActionPtr a) {
        auto s = SKNode::make<SKSpriteNode>();
        s->setSize({40, 30});
        s->setPosition({1, 2});
        s->setAlpha(0.2);
        s->setScale(2);
        s->run(a);
        for (int i = 0; i < 4; ++i) s->evaluateActions(0.3);
        return s;
    };
    EXPECT_EQ(run(SKAction::moveBy(3, 4, 1))->position(), (CGPoint{4, 6}));
    EXPECT_EQ(run(SKAction::moveToY(9, 1))->position(), (CGPoint{1, 9}));
    EXPECT_DOUBLE_EQ(run(SKAction::scaleBy(1.5, 1))->xScale(), 3);      // multiplies
    EXPECT_DOUBLE_EQ(run(SKAction::scaleXTo(0.95, 0.97, 1))->yScale(), 0.97);
    EXPECT_DOUBLE_EQ(run(SKAction::scaleYTo(5, 1))->xScale(), 2);       // x untouched
    EXPECT_DOUBLE_EQ(run(SKAction::fadeIn(1))->alpha(), 1);
    EXPECT_NEAR(run(SKAction::fadeAlphaBy(0.5, 1))->alpha(), 0.7, 1e-12);
    EXPECT_EQ(run(SKAction::resizeTo(10, 20, 1))->size(), (CGSize{10, 20}));
    EXPECT_EQ(run(SKAction::resizeToHeight(50, 1))->size(), (CGSize{40, 50}));
    EXPECT_NEAR(run(SKAction::resizeBy(-10, 5, 1))->size().width, 30, 1e-12);
    EXPECT_NEAR(run(SKAction::rotateBy(1, 1))->zRotation(), 1, 1e-12);
    EXPECT_DOUBLE_EQ(run(SKAction::speedTo(3, 1))->speed(), 3);
    auto tinted = run(SKAction::colorize(UIColor(1, 0, 0), 0.5, 1));
    EXPECT_EQ(tinted->color(), UIColor(1, 0, 0));
    EXPECT_DOUBLE_EQ(tinted->colorBlendFactor(), 0.5);

    // Concurrent "by" moves add up; "to" actions read their start at their first step.
    auto n = SKNode::make();
    // The same action object runs twice at once, so progress has to be kept per run and not in the
    // action. Half way, each run has added 5, which gives x = 10, while y stands midway between 5
    // and 10.
    auto move = SKAction::moveBy(10, 0, 1);
    n->run(move);
    n->run(move);
    n->run(SKAction::moveToY(10, 1));
    n->setY(5);  // after run(), before the first step
    n->evaluateActions(0.5);
    EXPECT_NEAR(n->x(), 10, 1e-9);
    EXPECT_NEAR(n->y(), 7.5, 1e-9);
    n->evaluateActions(0.5);
    EXPECT_NEAR(n->x(), 20, 1e-9);

    // Follow an offset path: ends at start + the path's end.
    CGPath path;
    path.moveTo({0, 0});
    path.quadTo({50, 100}, {100, 0});
    auto f = SKNode::make();
    f->setPosition({10, 10});
    f->run(SKAction::follow(path, true, false, 1));
    f->evaluateActions(1);
    EXPECT_NEAR(f->x(), 110, 1e-6);
    EXPECT_NEAR(f->y(), 10, 1e-6);

    // Custom actions see the elapsed time, the last step exactly the duration.
    std::vector<double> seen;
    auto c = SKNode::make();
    // The steps end at 0.2, 0.4 and 0.6 s; the third is cut to 0.5 so that the block sees the full
    // duration last.
    c->run(SKAction::customAction(0.5, [&](SKNode&, double t) { seen.push_back(t); }));
    for (int i = 0; i < 3; ++i) c->evaluateActions(0.2);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.2, 1e-12);
    EXPECT_EQ(seen[2], 0.5);
}

TEST(Actions, WaitWithRangeDrawsFromTheRandomSource) {
    // 0xC0000000, 0 make unitOpen() 0.75: 1 s ± 1 s gives 1.5 s.
    Random::setSource(std::make_shared<FixedRandom>(std::deque<std::uint32_t>{0xC0000000u, 0}));
    auto node = SKNode::make();
    bool done = false;
    // The second argument is the full width of the range: 1 + (0.75 - 0.5) * 2 = 1.5 s, so the
    // wait is still open at 1.4 s and over at 1.5 s.
    node->run(SKAction::wait(1, 2), [&] { done = true; });
    node->evaluateActions(1.4);
    EXPECT_FALSE(done);
    node->evaluateActions(0.1);
    EXPECT_TRUE(done);
    // Left installed, the fixed source would answer 0 to later draws once its queue ran empty.
    Random::setSource(nullptr);
}
