#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProgressTestSupport.h"
#include "platform/app/DeviceProfile.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKScene.h"
#include "zpsdk/ZPScene.h"

namespace {

// A leaves node with the game's two leaves effects, not in any tree yet.
std::shared_ptr<QVLLeavesNode> makeLeaves() {
    auto leaves = SKNode::make<QVLLeavesNode>();
    leaves->fallingEffectName = "QVLLeavesFalling";
    leaves->fallingEffect_BundleName = "QVLLeavesBundle";
    return leaves;
}

class FakeSwitches final : public QVLUserSettingProtocol {
public:
    explicit FakeSwitches(bool vibrate) : vibrate_(vibrate) {}
    bool sound() const override { return true; }
    void setSound(bool) override {}
    bool music() const override { return true; }
    void setMusic(bool) override {}
    bool vibrate() const override { return vibrate_; }
    void setVibrate(bool on) override { vibrate_ = on; }

private:
    bool vibrate_;
};

void setDevice(UIUserInterfaceIdiom idiom, CGSize portrait, const std::string& machine = "iPhone10,3") {
    auto& p = DeviceProfile::current();
    p.idiom = idiom;
    p.portraitBounds = portrait;
    p.machine = machine;
    p.systemMajorVersion = 12;
    p.orientation = UIInterfaceOrientation::Portrait;
    UIDevice::resetHapticsCapabilityForTesting();
}

std::vector<std::shared_ptr<SKEmitterNode>> emitters(const SKNode& node) {
    std::vector<std::shared_ptr<SKEmitterNode>> out;
    for (const auto& c : node.children())
        if (auto e = std::dynamic_pointer_cast<SKEmitterNode>(c)) out.push_back(e);
    return out;
}

std::vector<std::string> childNames(const SKNode& node) {
    std::vector<std::string> out;
    for (const auto& c : node.children()) out.push_back(c->name());
    return out;
}

class Leaves : public EffectsTest {};

}  // namespace

TEST_F(Leaves, SharedNodeKeepsTheDecorationsOfThisDeviceClass) {
    struct Case {
        UIUserInterfaceIdiom idiom;
        CGSize portrait;
        const char* deviceClass;
        CGPoint leftBranch;
    };
    const auto phone = UIUserInterfaceIdiom::Phone;
    const Case cases[] = {
        {UIUserInterfaceIdiom::Pad, {768, 1024}, "Ipad", {-384, 512}},
        {phone, {375, 812}, "IphoneX", {-288, 624}},
        // The vines hang in the band above the 1024-point canvas: on the tallest class (no
        // "IphoneX") they show there, on the others that band is off screen.
        {phone, {414, 896}, "NormalIphone", {-288, 624}},
        {phone, {375, 667}, "NormalIphone", {-288, 624}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceClass);
        QVLLeavesNode::resetSharedForTesting();
        setDevice(c.idiom, c.portrait);
        auto leaves = QVLLeavesNode::shared();
        ASSERT_TRUE(leaves);
        EXPECT_EQ(leaves->parent(), nullptr);
        EXPECT_EQ(leaves->fallingEffectName, "QVLLeavesFalling.sks");
        EXPECT_EQ(leaves->fallingEffect_BundleName, "QVLLeavesBundle.sks");
        EXPECT_EQ(childNames(*leaves), (std::vector<std::string>{"branchLeft", "branchRight"}));
        for (const auto& child : leaves->children())
            EXPECT_EQ(child->userDataIfAny()->text("specifyDevice"), c.deviceClass);
        EXPECT_EQ(leaves->childNode("branchLeft")->position(), c.leftBranch);
        // Both emitter files exist.
        EXPECT_TRUE(SKEmitterNode::fileNamed(leaves->fallingEffectName));
        EXPECT_TRUE(SKEmitterNode::fileNamed(leaves->fallingEffect_BundleName));
    }
}

TEST_F(Leaves, LoadingDropsHiddenAndForeignChildrenAndMovesTheSharedNode) {
    useRoots({testData("leaves-fixture")});
    setDevice(UIUserInterfaceIdiom::Phone, {375, 667});
    auto leaves = QVLLeavesNode::shared();
    EXPECT_EQ(leaves->fallingEffectName, "");  // not a text
    EXPECT_EQ(leaves->fallingEffect_BundleName, "Bunch.sks");
    EXPECT_FALSE(leaves->isPaused());
    EXPECT_FALSE(leaves->isUserInteractionEnabled());
    EXPECT_EQ(childNames(*leaves), (std::vector<std::string>{"always", "otherText", "notText", "phoneOnly"}));
    for (const auto& child : leaves->children()) EXPECT_FALSE(child->isUserInteractionEnabled());

    // One node for the whole run: each call takes it from where it was.
    auto a = SKNode::make();
    a->addChild(leaves);
    auto again = QVLLeavesNode::shared();
    EXPECT_EQ(again, leaves);
    EXPECT_EQ(again->parent(), nullptr);
    EXPECT_TRUE(a->children().empty());

    // A file whose "mainNode" is of another class gives one empty node, kept.
    QVLLeavesNode::resetSharedForTesting();
    useRoots({testData("leaves-plain")});
    auto empty = QVLLeavesNode::shared();
    EXPECT_TRUE(empty->children().empty());
    EXPECT_EQ(empty->fallingEffectName, "");
    EXPECT_EQ(QVLLeavesNode::shared(), empty);

    // Without the file every call gets a fresh node, and a later call tries the file again.
    QVLLeavesNode::resetSharedForTesting();
    useRoots({testData("no-such-folder")});
    auto first = QVLLeavesNode::shared();
    auto second = QVLLeavesNode::shared();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    useRoots({testData("leaves-fixture")});
    EXPECT_EQ(QVLLeavesNode::shared()->fallingEffect_BundleName, "Bunch.sks");
}

TEST_F(Leaves, EmitsOnceFromTheTopOfTheVisibleScreenAndCleansUp) {
    struct Case {
        bool inZPScene;
        double expectedHeight;
    };
    for (const Case c : {Case{false, 628}, Case{true, 624}}) {
        std::shared_ptr<SKScene> scene;
        if (c.inZPScene) {
            auto zp = SKNode::make<ZPScene>(CGSize{768, 1248});
            zp->screenSize = {576, 1248};
            scene = zp;
        } else {
            scene = SKNode::make<SKScene>(CGSize{768, 1248});
        }
        auto leaves = makeLeaves();
        leaves->setZPosition(-3);
        scene->addChild(leaves);

        leaves->emitLeaves(3, false);
        leaves->emitLeaves(10, true);
        auto made = emitters(*leaves);
        ASSERT_EQ(made.size(), 2u);
        for (const auto& e : made) {
            EXPECT_EQ(e->position(), CGPoint(0, c.expectedHeight));
            EXPECT_FLOAT_EQ(e->zPosition(), -3);
            EXPECT_FLOAT_EQ(e->particleZPosition, -3);
            EXPECT_FALSE(e->isUserInteractionEnabled());
        }
        EXPECT_EQ(made[0]->numParticlesToEmit, 3);
        EXPECT_EQ(made[1]->numParticlesToEmit, 10);
        EXPECT_EQ(made[1]->particleTexture, SKEmitterNode::fileNamed("QVLLeavesBundle")->particleTexture);

        runSeconds(*scene, 4.9);
        EXPECT_EQ(made[0]->emittedCount(), 3);
        EXPECT_EQ(made[1]->emittedCount(), 10);
        EXPECT_EQ(emitters(*leaves).size(), 2u);
        runSeconds(*scene, 0.2);
        EXPECT_TRUE(emitters(*leaves).empty());
    }

    // No emitter file: nothing is added.
    auto bare = SKNode::make<QVLLeavesNode>();
    bare->emitLeaves(2, false);
    EXPECT_TRUE(bare->children().empty());
}

TEST_F(Leaves, GustRushesTheLeavesThenCalmsDownUnlessVibrationIsOff) {
    struct Case {
        bool vibrate;
        const char* machine;
        bool gusts;
    };
    const Case cases[] = {
        {true, "iPhone10,3", true},
        {true, "iPhone7,2", true},
        {false, "iPhone7,2", true},  // no haptics: the switch does not matter
        {false, "iPhone10,3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.vibrate ? " on" : " off"));
        setDevice(UIUserInterfaceIdiom::Phone, {375, 667}, c.machine);
        QVLUserSetting::setProvider(std::make_shared<FakeSwitches>(c.vibrate));
        auto root = SKNode::make();
        auto leaves = makeLeaves();
        root->addChild(leaves);

        leaves->gust();
        EXPECT_EQ(leaves->speed(), c.gusts ? 4 : 1);
        const auto made = emitters(*leaves);
        ASSERT_EQ(made.size(), c.gusts ? 1u : 0u);
        if (!c.gusts) {
            EXPECT_FALSE(leaves->hasActions());
            continue;
        }
        EXPECT_EQ(made[0]->numParticlesToEmit, 10);
        EXPECT_EQ(made[0]->particleTexture, SKEmitterNode::fileNamed("QVLLeavesBundle")->particleTexture);
    }

    // The curve, in the gust's own time (which itself runs at the node's speed): 4 up to 6 s,
    // 2.5 at 7 s, 1 at the end.
    setDevice(UIUserInterfaceIdiom::Phone, {375, 667});
    QVLUserSetting::setProvider(std::make_shared<FakeSwitches>(true));
    auto root = SKNode::make();
    auto leaves = makeLeaves();
    root->addChild(leaves);
    leaves->gust();
    root->evaluateActions(1.5);  // 6 s of gust time at speed 4
    EXPECT_DOUBLE_EQ(leaves->speed(), 4);
    root->evaluateActions(0.25);  // 1 s more
    EXPECT_DOUBLE_EQ(leaves->speed(), 2.5);
    root->evaluateActions(0.5);
    EXPECT_DOUBLE_EQ(leaves->speed(), 1);
    EXPECT_FALSE(leaves->hasActions());

    // Leaves already falling rush too: their emitter's 5 s are over in 1.25 s.
    leaves->emitLeaves(2, false);
    leaves->gust();
    ASSERT_EQ(emitters(*leaves).size(), 2u);
    const auto ordinary = emitters(*leaves)[0];
    runFrames(*root, 73);
    EXPECT_EQ(ordinary->parent(), leaves.get());
    runFrames(*root, 3);
    EXPECT_EQ(ordinary->parent(), nullptr);

    // A gust that starts while another is calming keeps its full speed.
    runFrames(*root, 20);  // the first gust is well into its calm
    EXPECT_LT(leaves->speed(), 4);
    leaves->gust();
    runFrames(*root, 1);
    EXPECT_DOUBLE_EQ(leaves->speed(), 4);
}
