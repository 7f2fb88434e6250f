// A scene presented with a move-in slides over the one before it on the frame clock, and is the
// view's scene from the start.
#include "render/RenderTestSupport.h"

#include "platform/app/SKView.h"
#include "platform/foundation/FrameClock.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTransition.h"

namespace {

class SceneTransitionTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        FrameClock::reset(0);
        view = std::make_shared<SKView>(CGRect{0, 0, kSize, kSize});
        view->setDrawableSize(kSize, kSize);
    }
    void TearDown() override {
        view->releaseRenderer();
        RenderTest::TearDown();
    }
    // The colour a quarter of the way in from the left and from the right, halfway down.
    std::pair<Rgba, Rgba> leftAndRight() {
        view->render();
        pixels = view->readPixels();
        return {at(kSize / 4, kSize / 2), at(3 * kSize / 4, kSize / 2)};
    }
    // A scene of the view's size filled with one colour.
    static std::shared_ptr<SKScene> filledScene(UIColor color, UIColor background = UIColor::black()) {
        auto scene = SKNode::make<SKScene>(CGSize{kSize, kSize});
        scene->setAnchorPoint({0.5, 0.5});
        scene->setBackgroundColor(background);
        scene->addChild(SKSpriteNode::withColor(color, {kSize, kSize}));
        return scene;
    }
    std::shared_ptr<SKView> view;
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

TEST_F(SceneTransitionTest, MoveInSlidesTheNewSceneOverTheOld) {
    view->presentScene(filledScene(UIColor(1, 0, 0, 1)));
    auto next = filledScene(UIColor(0, 1, 0, 1));
    view->presentScene(next, SKTransition::moveIn(SKTransitionDirection::right, 1.0));
    EXPECT_EQ(view->scene(), next) << "presented from the start";
    EXPECT_TRUE(view->isInTransition());

    FrameClock::advance(0.5);
    auto [left, right] = leftAndRight();
    EXPECT_TRUE(near(left, kGreen)) << "moving right, it has covered the left half";
    EXPECT_TRUE(near(right, kRed));

    FrameClock::advance(0.5);
    EXPECT_FALSE(view->isInTransition());
    std::tie(left, right) = leftAndRight();
    EXPECT_TRUE(near(left, kGreen));
    EXPECT_TRUE(near(right, kGreen));
}

TEST_F(SceneTransitionTest, AFirstSceneMovesInOverItsOwnBackground) {
    view->presentScene(filledScene(UIColor(0, 1, 0, 1), UIColor(0, 0, 1, 1)),
                       SKTransition::moveIn(SKTransitionDirection::left, 1.0));
    FrameClock::advance(0.25);
    auto [left, right] = leftAndRight();
    EXPECT_TRUE(near(left, kBlue)) << "moving left, a quarter in: the left is still background";
    EXPECT_TRUE(near(right, kGreen));
}

}  // namespace
