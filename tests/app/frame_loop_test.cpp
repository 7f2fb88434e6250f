// One frame runs the scene's update, then its actions, then physics, with the frame clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/SKView.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKPhysicsBody.h"

namespace {

// Records what each phase of a frame saw of a falling body's height.
class OrderScene : public SKScene {
public:
    OrderScene() : SKScene(CGSize{768, 1024}) {}
    void update(double currentTime) override {
        times.push_back(currentTime);
        log.push_back("update");
        heightAtUpdate.push_back(body->position().y);
    }
    std::vector<std::string> log;
    std::vector<double> times;
    std::vector<double> heightAtUpdate;
    std::vector<double> heightAtActions;
    SKNodePtr body;
};

TEST(FrameLoop, UpdateThenActionsThenPhysics) {
    auto view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    auto scene = SKNode::make<OrderScene>();
    scene->body = SKNode::make<SKNode>();
    scene->body->setPhysicsBody(SKPhysicsBody::rectangleOf({10, 10}));
    scene->addChild(scene->body);
    std::weak_ptr<OrderScene> weak = scene;
    scene->run(SKAction::customAction(100, [weak](SKNode&, double) {
        if (auto s = weak.lock()) {
            s->log.push_back("actions");
            s->heightAtActions.push_back(s->body->position().y);
        }
    }));
    view->presentScene(scene);
    FrameClock::reset(0);
    MainQueue::main().clear();
    // Due at 0.7 s: runs in the second frame (t = 1), before that frame's update.
    MainQueue::main().asyncAfter(0.7, [weak] {
        if (auto s = weak.lock()) s->log.push_back("queue");
    });

    for (int i = 0; i < 3; ++i) view->step(0.5);

    EXPECT_EQ(scene->log, (std::vector<std::string>{"update", "actions", "queue", "update",
                                                    "actions", "update", "actions"}));
    EXPECT_EQ(scene->times, (std::vector<double>{0.5, 1.0, 1.5}));
    // Nothing moves the body between update and the actions of one frame; physics moves it
    // after them, so the next update sees it lower.
    ASSERT_EQ(scene->heightAtActions.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(scene->heightAtActions[i], scene->heightAtUpdate[i]);
    for (size_t i = 0; i + 1 < 3; ++i) EXPECT_LT(scene->heightAtUpdate[i + 1], scene->heightAtActions[i]);
}

class HookScene : public SKScene {
public:
    void didMoveToView(SKView* v) override { events.push_back(v ? "didMove" : "didMove(null)"); }
    void willMoveFromView(SKView* v) override { events.push_back(v ? "willMove" : "willMove(null)"); }
    std::vector<std::string> events;
};

TEST(FrameLoop, PresentingTellsBothScenes) {
    auto view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    auto first = SKNode::make<HookScene>();
    auto second = SKNode::make<HookScene>();
    view->presentScene(first);
    EXPECT_EQ(first->view(), view.get());
    view->presentScene(second);
    EXPECT_EQ(first->events, (std::vector<std::string>{"didMove", "willMove"}));
    EXPECT_EQ(second->events, (std::vector<std::string>{"didMove"}));
    EXPECT_EQ(first->view(), nullptr);
    EXPECT_EQ(second->view(), view.get());
}

TEST(FrameLoop, PausedViewRunsNoFrameWork) {
    auto view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    auto scene = SKNode::make<OrderScene>();
    scene->body = SKNode::make<SKNode>();
    scene->addChild(scene->body);
    view->presentScene(scene);
    view->setPaused(true);
    view->step(0.1);
    view->setPaused(false);
    view->step(0.1);
    EXPECT_EQ(scene->log, (std::vector<std::string>{"update"}));
}

}  // namespace
