/*
 * Builds small SKNode trees by hand and checks what follows from the tree: who owns and parents a
 * node, which nodes a path finds, how points and frames map between coordinate systems, and in
 * which order nodes are drawn. Position, scale and z are relative to the parent, so the expected
 * values are worked out along the chain of parents. Nodes are told apart by name or, where names
 * repeat, by pointer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKScene.h"
#include "platform/scene/SKSpriteNode.h"

namespace {

SKNodePtr named(const std::string& name) {
    auto n = SKNode::make();
    n->setName(name);
    return n;
}

std::shared_ptr<SKSpriteNode> box(const std::string& name, CGSize size) {
    auto s = SKNode::make<SKSpriteNode>();
    s->setName(name);
    s->setSize(size);
    return s;
}

std::vector<std::string> names(const std::vector<SKNodePtr>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(n->name());
    return out;
}

// Tolerant because a quarter turn goes through sines and cosines, and cos(M_PI / 2) is not exactly
// 0.
void expectNear(CGPoint a, CGPoint b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

}  // namespace

TEST(NodeTree, AddingMovesTheNodeAndRefusesCycles) {
    auto a = named("a"), b = named("b"), c = named("c");
    a->addChild(c);
    c->setPosition({3, 4});
    b->addChild(c);  // a move, not a copy
    EXPECT_TRUE(a->children().empty());
    ASSERT_EQ(b->children().size(), 1u);
    EXPECT_EQ(b->children()[0], c);
    EXPECT_EQ(c->parent(), b.get());
    EXPECT_EQ(c->position(), (CGPoint{3, 4}));

    // Both refused adds leave the tree as it was: b still has c as its one child.
    c->addChild(b);  // b is c's parent: would make a cycle
    EXPECT_TRUE(c->children().empty());
    b->addChild(b);
    EXPECT_EQ(b->children().size(), 1u);

    // Re-adding to the same parent moves it to the end.
    auto d = named("d");
    b->addChild(d);
    b->addChild(c);
    EXPECT_EQ(names(b->children()), (std::vector<std::string>{"d", "c"}));
}

TEST(NodeTree, RemovingReleasesTheNodeWhenNothingElseHoldsIt) {
    auto parent = named("p");
    std::weak_ptr<SKNode> weak;
    {
        auto child = named("c");
        weak = child;
        parent->addChild(child);
    }
    EXPECT_FALSE(weak.expired());
    // The temporary from lock() keeps the node alive through its own removal; it goes at the end
    // of the statement, and the node with it.
    weak.lock()->removeFromParent();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(parent->children().empty());
}

TEST(NodeSearch, PathsAndClassNames) {
    // root
    //   a            (named "a")
    //     b
    //       label    (a label named "mainLabel")
    //     x
    //   b
    //   c
    //     b
    auto root = named("root");
    auto a = named("a"), ab = named("b"), x = named("x"), b = named("b"), c = named("c"), cb = named("b");
    auto label = SKNode::make<SKLabelNode>();
    label->setName("mainLabel");
    root->addChild(a);
    a->addChild(ab);
    ab->addChild(label);
    a->addChild(x);
    root->addChild(b);
    root->addChild(c);
    c->addChild(cb);

    // Three nodes are named b, so the expected results are pointers, not names, and their order
    // counts.
    struct Case {
        const SKNode* from;
        const char* path;
        std::vector<SKNode*> expected;
    };
    const Case cases[] = {
        {root.get(), "b", {b.get()}},                                // direct children only
        {root.get(), "//b", {ab.get(), b.get(), cb.get()}},          // whole tree, pre-order
        {x.get(), "//b", {ab.get(), b.get(), cb.get()}},             // from the root of x's tree
        {a.get(), ".//b", {ab.get()}},                               // below a only
        {root.get(), "a/b", {ab.get()}},                             // path components
        {root.get(), "*/b", {ab.get(), cb.get()}},
        {root.get(), "//SKLabelNode", {label.get()}},                // class name matches
        {root.get(), ".//mainLabel", {label.get()}},
        {root.get(), "//m*Label", {label.get()}},
        {root.get(), "root", {}},                                    // a node is not its own child
        {root.get(), "//root", {}},
        {root.get(), "", {}},
    };
    for (const auto& tc : cases) {
        std::vector<SKNode*> got;
        for (const auto& n : tc.from->findAll(tc.path)) got.push_back(n.get());
        EXPECT_EQ(got, tc.expected) << "path " << tc.path;
        // childNode() has to agree with findAll(): the first match, or null when there is none.
        SKNode* first = tc.expected.empty() ? nullptr : tc.expected.front();
        EXPECT_EQ(tc.from->childNode(tc.path).get(), first) << "path " << tc.path;
    }

    int visited = 0;
    root->enumerateChildNodes("//b", [&](const SKNodePtr&, bool& stop) {
        // Three nodes match, so a count of 1 shows that the stop flag is obeyed straight after the
        // callback that sets it.
        ++visited;
        stop = true;
    });
    EXPECT_EQ(visited, 1);
}

TEST(NodeGeometry, ConvertsPointsAcrossTheTree) {
    auto root = named("root");
    auto a = named("a"), b = named("b"), other = named("other");
    // The transform scales, then rotates, then shifts: b's (10, 0) becomes (20, 0), then (0, 20),
    // then (100, 70).
    a->setPosition({100, 50});
    a->setScale(2);
    a->setZRotation(M_PI / 2);
    b->setPosition({10, 0});
    root->addChild(a);
    a->addChild(b);
    other->setPosition({-20, 5});
    root->addChild(other);

    // b's origin: 10 along a's x axis, rotated a quarter turn and doubled.
    expectNear(root->convertPointFrom({0, 0}, b.get()), {100, 70});
    expectNear(b->convertPointTo({0, 0}, root.get()), {100, 70});
    expectNear(b->convertPointFrom({100, 70}, root.get()), {0, 0});
    // Between siblings' subtrees, and back.
    const CGPoint inOther = other->convertPointFrom({1, 2}, b.get());
    // The way leads up to the common root and down again: (1, 2) in b is (11, 2) in a, (96, 72) in
    // the root and (116, 67) in other.
    expectNear(b->convertPointFrom(inOther, other.get()), {1, 2});
}

TEST(NodeGeometry, FramesAndHitTests) {
    auto root = named("root");
    auto sprite = box("s", {40, 20});
    sprite->setPosition({100, 100});
    sprite->setXScale(2);
    root->addChild(sprite);
    // The frame is centred on the position and given in the parent's coordinates: 40 * 2 = 80
    // wide, starting at 100 - 40 = 60.
    EXPECT_EQ(sprite->frame(), (CGRect{60, 90, 80, 20}));

    auto child = box("c", {10, 10});
    child->setPosition({30, 0});  // in the sprite's coordinates: x doubled by the parent
    sprite->addChild(child);
    // The child's centre lies at 100 + 2 * 30 = 160 and its width is 20, so it covers 150 to 170;
    // joined with the sprite's 60 to 140 that gives 60 to 170. contains() goes by this joined
    // frame, which is why 165 counts as inside.
    const CGRect acc = sprite->calculateAccumulatedFrame();
    EXPECT_DOUBLE_EQ(acc.minX(), 60);
    EXPECT_DOUBLE_EQ(acc.maxX(), 170);
    EXPECT_TRUE(sprite->contains({165, 100}));
    EXPECT_FALSE(sprite->contains({175, 100}));

    auto plain = named("plain");  // no content: never returned by nodesAt
    root->addChild(plain);
    EXPECT_EQ(names(root->nodesAt({100, 100})), (std::vector<std::string>{"s"}));
    // nodesAt() goes by each node's own content instead: x = 160 is beyond the sprite's edge at
    // 140, so just the child is found.
    EXPECT_EQ(names(root->nodesAt({160, 100})), (std::vector<std::string>{"c"}));
}

TEST(NodeDrawList, AccumulatedZWithTiesInTreeOrderAndCropsGrouped) {
    auto scene = SKNode::make<SKScene>(CGSize{100, 100});
    auto back = box("back", {1, 1});
    auto front = box("front", {1, 1});
    auto holder = named("holder");
    auto inner = box("inner", {1, 1});
    auto crop = SKNode::make<SKCropNode>();
    crop->setName("crop");
    auto cropped = box("cropped", {1, 1});
    auto hidden = box("hidden", {1, 1});

    // front is added first and still comes last, since the order of adding matters just between
    // equal z values. Accumulated: back 0, holder 2, inner 3, crop 4, front 5; cropped would be at
    // -6 but may not leave the crop's brackets.
    front->setZPosition(5);
    holder->setZPosition(2);
    inner->setZPosition(1);  // accumulated 3: between back (0) and front (5)
    crop->setZPosition(4);
    cropped->setZPosition(-10);  // stays inside the crop's group
    hidden->setHidden(true);
    scene->addChild(front);
    scene->addChild(back);
    scene->addChild(holder);
    holder->addChild(inner);
    scene->addChild(crop);
    crop->addChild(cropped);
    scene->addChild(hidden);

    std::vector<std::string> order;
    for (const auto& e : buildDrawList(*scene)) {
        std::string n = e.node->name();
        if (e.kind == DrawEntry::Kind::CropBegin) n += "[";
        if (e.kind == DrawEntry::Kind::CropEnd) n += "]";
        if (e.node != scene.get()) order.push_back(n);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"back", "holder", "inner", "crop[", "cropped", "crop]",
                                               "front"}));
}

TEST(NodeUserData, SharedObjectAndByNameProperties) {
    auto a = named("a"), b = named("b");
    a->userData()->set("k", 1);
    b->setUserData(a->userData());  // one dictionary, two owners
    b->userData()->set("k", 2);
    EXPECT_EQ(a->userData()->integer("k"), 2);

    auto s = box("s", {40, 30});
    s->setPosition({10, 20});
    // Setting x by name must leave y alone; an unknown name is refused with false and reads back
    // as an empty optional.
    EXPECT_TRUE(s->setValueForKey("x", 5));
    EXPECT_EQ(s->position(), (CGPoint{5, 20}));
    EXPECT_FALSE(a->setValueForKey("nonsense", 1));
    EXPECT_FALSE(a->valueForKey("nonsense").has_value());
}
