// Which node a touch goes to, and that the whole touch stays with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/SKView.h"

namespace {

std::vector<std::string>* g_log = nullptr;

// A node with a content rectangle that logs the phases it receives.
class Pad : public SKNode {
public:
    Pad(std::string name, CGRect rect, bool interactive = true) : rect_(rect) {
        setName(std::move(name));
        setUserInteractionEnabled(interactive);
    }
    std::optional<CGRect> contentRect() const override { return rect_; }
    void touchesBegan(const TouchSet& t) override { log("began", t); }
    void touchesMoved(const TouchSet& t) override { log("moved", t); }
    void touchesEnded(const TouchSet& t) override { log("ended", t); }
    void touchesCancelled(const TouchSet& t) override { log("cancelled", t); }
    CGPoint lastLocal;

private:
    void log(const char* phase, const TouchSet& t) {
        lastLocal = t.front()->location(*this);
        if (g_log) g_log->push_back(name() + " " + phase);
    }
    CGRect rect_;
};

class LoggingScene : public SKScene {
public:
    LoggingScene() : SKScene(CGSize{768, 1024}) { setName("scene"); }
    void touchesBegan(const TouchSet&) override { g_log->push_back("scene began"); }
    void touchesMoved(const TouchSet&) override { g_log->push_back("scene moved"); }
    void touchesEnded(const TouchSet&) override { g_log->push_back("scene ended"); }
    void touchesCancelled(const TouchSet&) override { g_log->push_back("scene cancelled"); }
};

// An overlay that takes touches when `takes` is set.
class Overlay : public UIView {
public:
    Overlay(CGRect frame, bool takes) : UIView(frame), takes_(takes) {}
    bool touchesBegan(const TouchSet&) override {
        g_log->push_back(std::string("overlay began ") + (takes_ ? "taken" : "passed"));
        return takes_;
    }
    void touchesEnded(const TouchSet&) override { g_log->push_back("overlay ended"); }
    void touchesCancelled(const TouchSet&) override { g_log->push_back("overlay cancelled"); }

private:
    bool takes_;
};

std::shared_ptr<Pad> pad(SKNode& parent, std::string name, CGRect rect, bool interactive = true) {
    auto p = SKNode::make<Pad>(std::move(name), rect, interactive);
    parent.addChild(p);
    return p;
}

class TouchRouting : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        // A 768x1024 view shows the scene at scale 1: scene (x, y) is view (384 + x, 512 - y).
        view = std::make_shared<SKView>(CGRect{0, 0, 768, 1024});
        scene = SKNode::make<LoggingScene>();
        view->presentScene(scene);

        back = pad(*scene, "back", {-200, -200, 400, 400});
        pad(*scene, "sameZFirst", {0, 0, 100, 100});
        pad(*scene, "sameZSecond", {50, 50, 100, 100});
        auto high = pad(*scene, "high", {-300, 100, 100, 100});
        high->setZPosition(5);
        pad(*scene, "low", {-300, 100, 100, 100});  // later in order, but under "high"
        pad(*scene, "deaf", {-150, -150, 50, 50}, false);  // interaction off: "back" gets it
        auto hidden = pad(*scene, "hidden", {100, -150, 50, 50});
        hidden->setHidden(true);
        // A plain container with interaction is hit through its children's frames.
        auto group = SKNode::make<SKNode>();
        group->setName("group");
        group->setUserInteractionEnabled(true);
        group->setPosition({250, -250});
        scene->addChild(group);
        pad(*group, "inGroup", {0, 0, 40, 40}, false);
        // A turned, scaled node: its content is a rotated square.
        auto turned = pad(*scene, "turned", {-10, -10, 20, 20});
        turned->setPosition({300, 300});
        turned->setZRotation(M_PI / 4);
        turned->setScale(2);
    }
    void TearDown() override { g_log = nullptr; }

    CGPoint viewPoint(CGPoint scenePoint) { return scene->convertPointToView(scenePoint); }

    std::vector<std::string> log;
    std::shared_ptr<SKView> view;
    std::shared_ptr<LoggingScene> scene;
    std::shared_ptr<Pad> back;
};

TEST_F(TouchRouting, FrontmostInteractiveNodeTakesTheTouch) {
    const struct {
        CGPoint at;
        const char* taker;
    } cases[] = {
        {{-100, -100}, "back"},
        {{25, 25}, "sameZFirst"},      // over "back" only
        {{75, 75}, "sameZSecond"},     // equal z: the later child is in front
        {{-250, 150}, "high"},         // higher z beats the later sibling
        {{-140, -140}, "back"},        // "deaf" does not take touches
        {{120, -140}, "back"},         // "hidden" is not in the tree's drawing
        {{270, -230}, "group"},        // plain node: its accumulated frame
        {{300, 300 + 27}, "turned"},   // inside the rotated square's corner
        {{300 + 17, 300 + 17}, "scene"},  // outside it, though inside its bounding box
        {{-350, 450}, "scene"},        // nothing there
    };
    for (const auto& c : cases) {
        const SKNodePtr hit = view->hitTest(c.at);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->name(), c.taker) << "at " << c.at.x << ", " << c.at.y;
    }
}

TEST_F(TouchRouting, TakerKeepsTheTouchWhenItLeaves) {
    view->touchDown(viewPoint({25, 25}));
    view->touchMove(viewPoint({-350, 450}));  // nothing is there
    view->touchUp(viewPoint({-250, 150}));    // over "high"
    EXPECT_EQ(log, (std::vector<std::string>{"sameZFirst began", "sameZFirst moved",
                                             "sameZFirst ended"}));
}

TEST_F(TouchRouting, SceneGetsWhatNoNodeTakes) {
    view->touchDown(viewPoint({-350, 450}));
    view->touchMove(viewPoint({-100, -100}));
    view->touchUp(viewPoint({-100, -100}));
    EXPECT_EQ(log, (std::vector<std::string>{"scene began", "scene moved", "scene ended"}));
}

TEST_F(TouchRouting, LocationsConvertIntoTheTaker) {
    back->setPosition({10, 20});
    back->setScale(2);
    view->touchDown(viewPoint({-90, -160}));
    EXPECT_NEAR(back->lastLocal.x, -50, 1e-9);
    EXPECT_NEAR(back->lastLocal.y, -90, 1e-9);
    view->touchMove(viewPoint({-70, -160}));
    ASSERT_TRUE(view->activeTouch());
    const CGPoint prev = view->activeTouch()->previousLocation(*back);
    EXPECT_NEAR(prev.x, -50, 1e-9);
    EXPECT_NEAR(back->lastLocal.x, -40, 1e-9);
}

TEST_F(TouchRouting, OneTouchAtATime) {
    view->touchDown(viewPoint({-100, -100}));
    view->touchDown(viewPoint({-350, 450}));  // a second finger: ignored
    view->touchUp(viewPoint({-100, -100}));
    EXPECT_EQ(log, (std::vector<std::string>{"back began", "back ended"}));
}

TEST_F(TouchRouting, CancelGoesToTheTaker) {
    view->touchDown(viewPoint({-100, -100}));
    view->cancelTouch();
    view->touchUp(viewPoint({-100, -100}));  // the touch is over: nothing more
    EXPECT_EQ(log, (std::vector<std::string>{"back began", "back cancelled"}));
    EXPECT_FALSE(view->hasActiveTouch());
}

TEST_F(TouchRouting, TakerRemovedFromTheTreeStillHearsTheEnd) {
    view->touchDown(viewPoint({-100, -100}));
    back->removeFromParent();
    view->touchUp(viewPoint({-100, -100}));
    EXPECT_EQ(log, (std::vector<std::string>{"back began", "back ended"}));
}

TEST_F(TouchRouting, OverlaysComeFirstAndCanPass) {
    // View frame (0, 0)-(384, 512) covers the scene's top-left quarter.
    auto passing = std::make_shared<Overlay>(CGRect{0, 0, 384, 512}, false);
    auto taking = std::make_shared<Overlay>(CGRect{0, 0, 200, 200}, true);
    view->addSubview(passing);
    view->addSubview(taking);  // on top

    view->touchDown({100, 100});  // under both: the top one takes it
    view->touchUp({100, 100});
    view->touchDown({300, 400});  // under the passing one only: falls through to the scene's nodes
    view->touchUp({300, 400});  // scene (-84, 112): over "back"
    taking->setHidden(true);
    view->touchDown({100, 100});  // hidden overlays are not asked
    view->cancelTouch();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "overlay began taken", "overlay ended",
                       "overlay began passed", "back began", "back ended",
                       "overlay began passed", "scene began", "scene cancelled"}));
}

TEST(Scene, TakesTouchesByDefault) {
    auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
    EXPECT_TRUE(scene->isUserInteractionEnabled());
    EXPECT_FALSE(SKNode::make<SKNode>()->isUserInteractionEnabled());
}

}  // namespace
