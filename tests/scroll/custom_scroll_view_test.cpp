// The scroll view laid over the scene: its placement in design units, the moveable node that
// follows the content offset, and the touches it hands on to the scene and the node under the
// finger.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OtherScripts/CustomScrollView.h"
#include "OtherScripts/ZPScrollView.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/SKView.h"
#include "platform/foundation/FrameClock.h"
#include "platform/scene/SKLabelNode.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Replaces the process-wide device profile for as long as the object lives. Give it a name and
// declare it before whatever reads the profile: an unnamed temporary would restore the old profile
// at the end of its own statement.
class Device {
public:
    // The old profile is copied in the initializer list, before the body overwrites the shared
    // one, and the destructor writes that copy back.
    explicit Device(CGSize bounds, UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::Phone)
        : saved_(DeviceProfile::current()) {
        DeviceProfile::current().portraitBounds = bounds;
        DeviceProfile::current().idiom = idiom;
        DeviceProfile::current().orientation = UIInterfaceOrientation::Portrait;
    }
    ~Device() { DeviceProfile::current() = saved_; }

private:
    DeviceProfile saved_;
};

// Every test starts without the shared scroll view and leaves none behind.
class SharedScrollView : public ::testing::Test {
protected:
    void SetUp() override { ZPScrollView::forgetSharedScrollView(); }
    void TearDown() override { ZPScrollView::forgetSharedScrollView(); }
};

// ---- Placement ----------------------------------------------------------------------------------

TEST_F(SharedScrollView, PlacementFollowsItsOwnDesignCanvas) {
    struct Case {
        const char* name;
        CGSize bounds;
        UIUserInterfaceIdiom idiom;
        CGSize design;
        CGRect frame;  // of setFrame(600 x 800, centre (0, -100))
    };
    // A frame is the centre minus half the size. On the 375 x 667 phone the scale is 667 / 1024,
    // so 600 x 800 becomes 390.82 x 521.09, and the centre's y is 667 * (0.5 + 100 / 1024) =
    // 398.64. A design y of -100 lies below the middle because design y points up and view y down.
    // On the pad the scale is 1: centre (384, 612), origin (84, 212).
    const Case cases[] = {
        {"375x667 phone", {375, 667}, UIUserInterfaceIdiom::Phone, {768, 1024},
         {187.5 - 390.8203125 / 2, 398.63671875 - 521.09375 / 2, 390.8203125, 521.09375}},
        // The scene's canvas: tall on every elongated phone, whatever its class.
        {"375x812 phone", {375, 812}, UIUserInterfaceIdiom::Phone, {768, 1248},
         {187.5 - 600 * (812.0 / 1248) / 2, 812 * (0.5 + 100.0 / 1248) - 800 * (812.0 / 1248) / 2,
          600 * (812.0 / 1248), 800 * (812.0 / 1248)}},
        {"414x896 phone", {414, 896}, UIUserInterfaceIdiom::Phone, {768, 1248},
         {207 - 600 * (896.0 / 1248) / 2, 896 * (0.5 + 100.0 / 1248) - 800 * (896.0 / 1248) / 2,
          600 * (896.0 / 1248), 800 * (896.0 / 1248)}},
        {"390x844 phone", {390, 844}, UIUserInterfaceIdiom::Phone, {768, 1248},
         {195 - 600 * (844.0 / 1248) / 2, 844 * (0.5 + 100.0 / 1248) - 800 * (844.0 / 1248) / 2,
          600 * (844.0 / 1248), 800 * (844.0 / 1248)}},
        {"768x1024 pad", {768, 1024}, UIUserInterfaceIdiom::Pad, {768, 1024}, {84, 212, 600, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device(c.bounds, c.idiom);
        EXPECT_EQ(ZPScrollView::designSize(), c.design);
        // Only the first handle places the shared view. Without this, the next case would measure
        // the view that was laid out for the previous device.
        ZPScrollView::forgetSharedScrollView();
        const ZPScrollView first(ScrollDirection::vertical, {0, -100}, {600, 800});
        const auto view = ZPScrollView::sharedScrollView();
        ASSERT_TRUE(view);
        // The handle reports the size in design units, as it was given, not the scaled size of the
        // view.
        EXPECT_EQ(first.size(), CGSize(600, 800));
        const auto expectFrame = [&c](CGRect got) {
            EXPECT_NEAR(got.origin.x, c.frame.origin.x, 1e-9);
            EXPECT_NEAR(got.origin.y, c.frame.origin.y, 1e-9);
            EXPECT_NEAR(got.size.width, c.frame.size.width, 1e-9);
            EXPECT_NEAR(got.size.height, c.frame.size.height, 1e-9);
        };
        expectFrame(view->frame());  // as created
        // A throwaway frame, so that the second check proves setFrame works the frame out again.
        // Mind the argument order: the constructor takes the centre before the size, setFrame the
        // size before the centre.
        view->setFrame({0, 0, 1, 1});
        first.setFrame({600, 800}, {0, -100});
        expectFrame(view->frame());
    }
}

TEST_F(SharedScrollView, TheCentreGoesByEachAxisOwnRatio) {
    Device device({375, 667});
    const ZPScrollView handle(ScrollDirection::vertical, {100, 200}, {100, 100});
    // x by 375 / 768, y by 667 / 1024, while the size goes by 375 / 768 on both axes.
    const CGPoint c = ZPScrollView::sharedScrollView()->center();
    // With these numbers the centre is x = 187.5 + 48.83 = 236.33 and y = 333.5 - 130.27 = 203.23.
    EXPECT_NEAR(c.x, 375 * (100.0 / 768 + 0.5), 1e-9);
    EXPECT_NEAR(c.y, 667 * (0.5 - 200.0 / 1024), 1e-9);
    handle.setContentSize({600, 1500});
    // Both lengths are multiplied by 667 / 1024, about 0.6514: 600 gives 390.82 and 1500 gives
    // 977.05.
    EXPECT_NEAR(ZPScrollView::sharedScrollView()->contentSize().width, 390.8203125, 1e-9);
    EXPECT_NEAR(ZPScrollView::sharedScrollView()->contentSize().height, 977.05078125, 1e-9);
}

TEST_F(SharedScrollView, ASecondHandleChangesNothing) {
    Device device({375, 667});
    const ZPScrollView first(ScrollDirection::vertical, {0, 0}, {300, 300});
    const auto view = ZPScrollView::sharedScrollView();
    const CGRect frame = view->frame();
    const SKNodePtr node = view->moveableNode;
    ASSERT_TRUE(node);

    // Direction, centre and size all differ from the first handle's, so if one of them were taken
    // over, a check below would show it. The second handle's own size stays zero.
    const ZPScrollView second(ScrollDirection::horizontal, {100, 100}, {50, 50});
    EXPECT_EQ(second.size(), CGSize(0, 0));
    EXPECT_EQ(ZPScrollView::sharedScrollView(), view);
    EXPECT_EQ(view->frame(), frame);
    EXPECT_EQ(view->moveableNode, node);
    EXPECT_EQ(view->scrollDirection, ScrollDirection::vertical);
}

TEST_F(SharedScrollView, HandlesDoNothingBeforeTheScrollViewExists) {
    // A handle made while one exists, used after it is gone (as before the first one).
    Device device({375, 667});
    const ZPScrollView first(ScrollDirection::vertical, {0, 0}, {300, 300});
    // The handle itself holds nothing that keeps the view usable: after this its calls must return
    // quietly, and they must not create a new shared view either.
    ZPScrollView::forgetSharedScrollView();
    first.setFrame({100, 100}, {0, 0});
    first.setContentSize({100, 100});
    EXPECT_EQ(ZPScrollView::sharedScrollView(), nullptr);
}

TEST_F(SharedScrollView, TheMoveableNodeFollowsTheOffsetOnItsAxis) {
    Device device({375, 667});
    struct Case {
        ScrollDirection direction;
        CGPoint offset;
        CGPoint node;  // from (33, 44)
    };
    // The offset in view points is divided by 667 / 1024: 130.27 gives 200 and 65.14 gives 100.
    // The result replaces the node's coordinate on the scroll axis and is not added to the
    // starting 33 or 44. The other coordinate is left alone.
    for (const Case c : {Case{ScrollDirection::vertical, {0, 130.2734375}, {33, 200}},
                         Case{ScrollDirection::horizontal, {65.13671875, 0}, {100, 44}}}) {
        auto node = SKNode::make<SKNode>();
        node->setPosition({33, 44});
        auto view = CustomScrollView::make({0, 0, 200, 200}, node, c.direction);
        EXPECT_EQ(view->indicatorStyle(), UIScrollViewIndicatorStyle::White);
        EXPECT_TRUE(view->isScrollEnabled());
        EXPECT_TRUE(view->isUserInteractionEnabled());
        // The scroll view is its own delegate. The reference is weak, so it does not keep itself
        // alive.
        EXPECT_EQ(view->delegate().lock().get(), static_cast<UIScrollViewDelegate*>(view.get()));
        const CGAffineTransform t = view->transform();
        // A horizontal list is mirrored, so that a drag to the right raises the offset, and the
        // node, which takes its x from the offset, goes right with the finger.
        EXPECT_EQ(t.a, c.direction == ScrollDirection::horizontal ? -1 : 1);
        view->setContentOffset(c.offset);
        EXPECT_NEAR(node->x(), c.node.x, 1e-9);
        EXPECT_NEAR(node->y(), c.node.y, 1e-9);
    }
}

// ---- Delegate ----------------------------------------------------------------------------------

class Listener : public ZPScrollViewDelegate {
public:
    // Stores where the node is at the time of the call, not the offset. That is how a test can
    // tell whether the node had moved before the listener heard of it.
    void scrollViewDidScroll(UIScrollView&) override { nodeYAtScroll.push_back(node->y()); }
    void scrollViewWillBeginDragging(UIScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(UIScrollView&, CGPoint) override { events.push_back("willEndDragging"); }
    void scrollViewDidEndDragging(UIScrollView&, bool) override { events.push_back("didEndDragging"); }
    bool scrollViewShouldScrollToTop(UIScrollView&) override { return true; }
    SKNodePtr node;
    std::vector<double> nodeYAtScroll;
    std::vector<std::string> events;
};

TEST(CustomScrollViewDelegate, EventsReachTheListenerAfterTheNodeMoved) {
    Device device({768, 1024}, UIUserInterfaceIdiom::Pad);
    auto node = SKNode::make<SKNode>();
    auto view = CustomScrollView::make({0, 0, 200, 200}, node, ScrollDirection::vertical);
    // The answer comes from the listener when there is one. The Listener class says true, so the
    // same call gives the other result further down.
    EXPECT_FALSE(view->scrollViewShouldScrollToTop(*view)) << "no listener: no scrolling to the top";
    EXPECT_EQ(view->viewForZoomingInScrollView(*view), nullptr);

    auto listener = std::make_shared<Listener>();
    listener->node = node;
    view->zpDelegate = listener;
    view->setContentOffset({0, 50});
    // The pad's scale is 1, so an offset of 50 puts the node at 50. A single entry of 50 means one
    // call, made after the move; a call made before it would have stored 0.
    EXPECT_EQ(listener->nodeYAtScroll, (std::vector<double>{50}));
    EXPECT_TRUE(view->scrollViewShouldScrollToTop(*view));
    view->scrollViewWillBeginDragging(*view);
    // The view's method takes two points, but the listener's version has room for only one.
    view->scrollViewWillEndDragging(*view, {0, 10}, {0, 0});
    view->scrollViewDidEndDragging(*view, false);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging"}));

    // The test held the last strong reference, so the listener is destroyed here. The node must go
    // on following the offset without one.
    listener.reset();  // held weakly
    view->setContentOffset({0, 60});
    EXPECT_EQ(node->y(), 60);
}

// ---- Touches ------------------------------------------------------------------------------------

std::vector<std::string>* g_log = nullptr;

// A node with a fixed hit area that writes its touches to g_log. The handlers use that pointer
// directly, so g_log must point to a live list before a touch arrives.
class Pad : public SKNode {
public:
    Pad(std::string name, CGRect rect, bool interactive) : rect_(rect) {
        setName(std::move(name));
        setUserInteractionEnabled(interactive);
    }
    std::optional<CGRect> contentRect() const override { return rect_; }
    void touchesBegan(const TouchSet&) override { g_log->push_back(name() + " began"); }
    void touchesMoved(const TouchSet&) override { g_log->push_back(name() + " moved"); }
    void touchesEnded(const TouchSet&) override { g_log->push_back(name() + " ended"); }
    void touchesCancelled(const TouchSet&) override { g_log->push_back(name() + " cancelled"); }

private:
    CGRect rect_;
};

// Writes to the same list as the pads, so the log also shows who was told first, the scene or the
// node.
class LoggingScene : public SKScene {
public:
    LoggingScene() : SKScene(CGSize{768, 1024}) {}
    void touchesBegan(const TouchSet&) override { g_log->push_back("scene began"); }
    void touchesMoved(const TouchSet&) override { g_log->push_back("scene moved"); }
    void touchesEnded(const TouchSet&) override { g_log->push_back("scene ended"); }
    void touchesCancelled(const TouchSet&) override { g_log->push_back("scene cancelled"); }
};

// A tablet at scale 1: scene (x, y) shows at view (384 + x, 512 - y). The scroll view covers the
// whole view over 3000 points of content; the list node is in the scene.
class Forwarding : public ::testing::Test {
public:
    Forwarding() : device({768, 1024}, UIUserInterfaceIdiom::Pad) {}
    void SetUp() override {
        // The log is a member of the fixture, so TearDown clears this pointer before the list is
        // destroyed.
        g_log = &log;
        // The frame clock is shared by the whole process, so each test starts it at 0 and does not
        // depend on the frames of earlier ones.
        FrameClock::reset(0);
        view = std::make_shared<SKView>(CGRect{0, 0, 768, 1024});
        scene = SKNode::make<LoggingScene>();
        view->presentScene(scene);
        list = SKNode::make<SKNode>();
        scene->addChild(list);
        scroll = CustomScrollView::make({0, 0, 768, 1024}, list, ScrollDirection::vertical);
        // 3000 points of content in a 1024 point view leave 1976 to scroll vertically. The width
        // equals the view's, so nothing scrolls sideways.
        scroll->setContentSize({768, 3000});
        // Added last, over the view that shows the scene. Touches therefore land on the scroll
        // view first, and the scene hears of them only if they are handed on.
        view->addSubview(scroll);
    }
    void TearDown() override { g_log = nullptr; }
    std::shared_ptr<Pad> pad(SKNode& parent, std::string name, CGRect rect, bool interactive = true) {
        auto p = SKNode::make<Pad>(std::move(name), rect, interactive);
        parent.addChild(p);
        return p;
    }
    static CGPoint screen(double x, double y) { return {384 + x, 512 - y}; }
    void tap(double x, double y) {
        view->touchDown(screen(x, y));
        view->touchUp(screen(x, y));
    }

    // Declared first, so it is built before the other members and destroyed after them: the tablet
    // profile holds while the view and the scroll view are set up and taken down.
    Device device;
    std::vector<std::string> log;
    std::shared_ptr<SKView> view;
    std::shared_ptr<LoggingScene> scene;
    SKNodePtr list;
    std::shared_ptr<CustomScrollView> scroll;
};

TEST_F(Forwarding, TheTouchGoesToTheSceneAndTheDeepestVisibleNodeUnderIt) {
    struct Case {
        const char* name;
        std::function<void(Forwarding&)> build;
        std::vector<std::string> expected;  // of a tap at (0, 0)
    };
    const std::vector<Case> cases = {
        {"only hidden or transparent nodes",
         [](Forwarding& f) {
             f.pad(*f.list, "hidden", {-50, -50, 100, 100})->setHidden(true);
             // An alpha this small counts as invisible although it is not exactly zero.
             f.pad(*f.list, "clear", {-50, -50, 100, 100})->setAlpha(0.000001);
         },
         {"scene began", "scene ended"}},
        {"equal depth: the first the search returns",
         [](Forwarding& f) {
             // Both pads have the same z and cover the tap, so nothing but the search order
             // decides. The pad added first gets the touch.
             f.pad(*f.list, "first", {-50, -50, 100, 100});
             f.pad(*f.list, "second", {-50, -50, 100, 100});
         },
         {"scene began", "first began", "scene ended", "first ended"}},
        {"depth adds up the ancestors' z",
         [](Forwarding& f) {
             // The group's own rectangle is far from the tap, so only its z matters here. Nested
             // has 1 + 1 = 2 and beats flat at 1.5; comparing just each node's own z, 1 against
             // 1.5, would choose flat.
             auto group = f.pad(*f.list, "group", {-300, -300, 10, 10});
             group->setZPosition(1);
             f.pad(*group, "nested", {-50, -50, 100, 100})->setZPosition(1);
             f.pad(*f.list, "flat", {-50, -50, 100, 100})->setZPosition(1.5);
         },
         {"scene began", "nested began", "scene ended", "nested ended"}},
        {"a label inside a button hands the touch to the button",
         [](Forwarding& f) {
             auto button = f.pad(*f.list, "button", {-100, -40, 200, 80});
             // The label lies above the button but does not take touches itself, so the touch
             // belongs to the button it is part of.
             auto label = SKLabelNode::withText("PLAY");
             label->setZPosition(1);
             button->addChild(label);
         },
         {"scene began", "button began", "scene ended", "button ended"}},
        {"exception nodes are passed over",
         [](Forwarding& f) {
             auto top = f.pad(*f.list, "top", {-50, -50, 100, 100});
             top->setZPosition(5);
             f.pad(*f.list, "under", {-50, -50, 100, 100});
             // With z 5 this pad would win. An entry wraps the node in a weakNode, so being on the
             // exception list does not keep a node alive.
             f.scroll->exceptionNodes.push_back(std::make_shared<weakNode>(weakNode{top}));
         },
         {"scene began", "under began", "scene ended", "under ended"}},
        {"nothing that takes touches", [](Forwarding& f) { f.pad(*f.list, "deaf", {-50, -50, 100, 100}, false); },
         {"scene began", "scene ended"}},
    };
    for (const Case& c : cases) {
        // The cases share one fixture: pads, exceptions or log lines left over from the case
        // before would change who gets the tap.
        list->removeAllChildren();
        scroll->exceptionNodes.clear();
        c.build(*this);
        log.clear();
        tap(0, 0);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(Forwarding, ADragThatScrollsCancelsThePressedNode) {
    pad(*list, "row", {-300, -40, 600, 80});
    view->touchDown(screen(0, 0));
    view->step(kFrame);
    // 4 points are not yet a scroll, so the scene and the row still receive an ordinary move.
    view->touchMove(screen(0, 4));
    view->step(kFrame);
    view->touchMove(screen(0, 15));  // the drag takes over
    view->step(kFrame);
    // From the take-over at 15 to here the finger travels 100 points, and at scale 1 the list
    // moves by 100. The first 15 points are not made up for.
    view->touchMove(screen(0, 115));
    view->step(kFrame);
    view->touchUp(screen(0, 115));
    // The cancellation closes the touch for both: neither the later move nor the lift is handed
    // on.
    EXPECT_EQ(log, (std::vector<std::string>{"scene began", "row began", "scene moved", "row moved",
                                             "scene cancelled", "row cancelled"}));
    EXPECT_EQ(list->y(), 100) << "the list follows the finger from the take-over";
}

TEST_F(Forwarding, SlidingOffThePressedNodeCancelsItAlone) {
    pad(*list, "row", {-40, -40, 80, 80});
    view->touchDown(screen(0, 0));
    // x = 60 is outside the row's -40 to 40. The row is cancelled in place of a move, while the
    // scene keeps getting the touch.
    view->touchMove(screen(60, 0));  // sideways: this list does not scroll that way
    view->touchMove(screen(0, 0));   // back over it: it stays out of the touch
    view->touchUp(screen(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"scene began", "row began", "scene moved", "row cancelled",
                                             "scene moved", "scene ended"}));
    // The pressed node is forgotten when the finger leaves it, which is why coming back does not
    // revive it.
    EXPECT_EQ(scroll->touchedNode, nullptr);
}

TEST_F(Forwarding, SwitchedOffOnlyCancellationsGoOn) {
    auto row = pad(*list, "row", {-40, -40, 80, 80});
    // Set by hand, because with the function switched off a touch going down does not choose a
    // pressed node.
    scroll->touchedNode = row;
    scroll->enableTouchFunction = false;
    view->touchDown(screen(0, 0));
    view->touchMove(screen(0, 5));
    // Cancellations pass in spite of the switch, so a node pressed before it was turned off is
    // still released.
    view->cancelTouch();
    EXPECT_EQ(log, (std::vector<std::string>{"scene cancelled", "row cancelled"}));
    EXPECT_EQ(scroll->touchedNode, row) << "a cancellation keeps the pressed node";
}

TEST_F(Forwarding, ANodeListOutOfTheSceneGetsNothing) {
    pad(*list, "row", {-40, -40, 80, 80});
    // The list's link to the scene decides the forwarding: once the list is out, the scene itself
    // hears nothing, even though the view still presents it.
    list->removeFromParent();
    tap(0, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(Forwarding, StaleExceptionEntriesAreDropped) {
    // Four kinds of entry: a node in this scene, one with no parent, one in another scene and one
    // already destroyed. Only the first may stay.
    auto here = pad(*scene, "here", {0, 0, 1, 1});
    auto loose = SKNode::make<SKNode>();
    auto elsewhere = SKNode::make<SKScene>(CGSize{10, 10});
    auto other = SKNode::make<SKNode>();
    elsewhere->addChild(other);
    auto gone = SKNode::make<SKNode>();
    for (const SKNodePtr& n : {SKNodePtr(here), loose, other, gone})
        scroll->exceptionNodes.push_back(std::make_shared<weakNode>(weakNode{n}));
    // The copies in the loop's list ended with the loop and the exception entries are weak, so
    // this reset destroys the node and leaves an entry that points to nothing.
    gone.reset();
    scroll->removeStaleExceptionNodes();
    ASSERT_EQ(scroll->exceptionNodes.size(), 1u);
    EXPECT_EQ(scroll->exceptionNodes.front()->node.lock(), here);
}

TEST_F(Forwarding, TearingDownTakesItsNodesOutOfTheScene) {
    auto excepted = pad(*scene, "excepted", {0, 0, 1, 1});
    scroll->exceptionNodes.push_back(std::make_shared<weakNode>(weakNode{excepted}));
    // The superview owns the scroll view too. Both it and the fixture have to let go before the
    // destructor, which takes the nodes out, can run.
    scroll->removeFromSuperview();
    std::weak_ptr<CustomScrollView> weak = scroll;
    scroll.reset();
    ASSERT_TRUE(weak.expired());
    // The fixture and the local pointer still own these two nodes, so they outlive the scroll view
    // and their missing parents can be checked.
    EXPECT_EQ(list->parent(), nullptr);
    EXPECT_EQ(excepted->parent(), nullptr);
}

// ---- Through the host ------------------------------------------------------------------------

TEST(CustomScrollViewDirection, BothDirectionsMoveTheListWithTheFinger) {
    Device device({768, 1024}, UIUserInterfaceIdiom::Pad);  // scale 1
    struct Case {
        ScrollDirection direction;
        CGVector drag;    // view points, y down
        CGPoint listAt;   // scene units, y up
    };
    // Of the 120 points, 20 go into the take-over and 100 move the list. An upward drag has a
    // negative dy in the view but raises the list's y in the scene. The third case starts at
    // offset 0 and pulls further the same way, so the list stays put.
    for (const Case c : {Case{ScrollDirection::vertical, {0, -120}, {0, 100}},
                         Case{ScrollDirection::horizontal, {120, 0}, {100, 0}},
                         Case{ScrollDirection::horizontal, {-120, 0}, {0, 0}}}) {  // already at the left end
        FrameClock::reset(0);
        auto view = std::make_shared<SKView>(CGRect{0, 0, 768, 1024});
        auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
        view->presentScene(scene);
        auto list = SKNode::make<SKNode>();
        scene->addChild(list);
        auto scroll = CustomScrollView::make({0, 0, 768, 1024}, list, c.direction);
        scroll->setContentSize(c.direction == ScrollDirection::vertical ? CGSize{768, 3000} : CGSize{3000, 1024});
        // Without bouncing, a drag past the end stops exactly there. The third case needs this to
        // read 0 while the finger is still down.
        scroll->setBounces(false);
        view->addSubview(scroll);
        const CGPoint start{384, 512};
        const CGPoint takeOver{start.x + c.drag.dx / 6, start.y + c.drag.dy / 6};  // 20 points
        view->touchDown(start);
        view->touchMove(takeOver);
        view->step(kFrame);
        view->touchMove({takeOver.x + c.drag.dx * 5 / 6, takeOver.y + c.drag.dy * 5 / 6});
        EXPECT_NEAR(list->x(), c.listAt.x, 1e-9);
        EXPECT_NEAR(list->y(), c.listAt.y, 1e-9);
        view->cancelTouch();
    }
}


TEST_F(SharedScrollView, ADragOnAPhoneMovesTheListByTheDragInDesignUnits) {
    Device device({375, 667});
    FrameClock::reset(0);
    auto view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
    view->presentScene(scene);
    const ZPScrollView handle(ScrollDirection::vertical, {0, 0}, {600, 600});
    auto scrollView = ZPScrollView::sharedScrollView();
    // The shared view makes its moveable node but does not place it. The caller must add it to the
    // scene for the list to be shown there.
    scene->addChild(scrollView->moveableNode);
    handle.setContentSize({600, 1500});
    view->addSubview(scrollView);

    // Scene and scroll view agree: 100 design units of finger travel move the list 100.
    const CGFloat s = ZPScrollView::designScale();
    // Converted through the scene, so the start is right for this phone's scale: 200 units below
    // the middle, well inside the 600 unit high scroll view.
    const CGPoint start = scene->convertPointToView({0, -200});
    view->touchDown(start);
    // 20 points are enough for the drag to take over. The list's movement counts from here, so the
    // next move adds 100 * s points, about 65, for 100 design units.
    view->touchMove({start.x, start.y - 20});
    view->step(kFrame);
    view->touchMove({start.x, start.y - 20 - 100 * s});
    EXPECT_NEAR(scrollView->moveableNode->y(), 100, 1e-9);

    // The list ends where its content does: 1500 - 600 design units.
    for (int i = 0; i < 40; ++i) {
        // 40 steps of 20 points are 800 points, about 1228 design units, which is far beyond the
        // end of the content.
        view->step(kFrame);
        view->touchMove({start.x, start.y - 20 - 100 * s - (i + 1) * 20});
    }
    view->touchUp({start.x, start.y - 20 - 100 * s - 800});
    // Waits for the list to come to rest. The limit of 600 frames, ten seconds, turns a movement
    // that never ends into a failed check instead of a hanging test.
    for (int i = 0; i < 600 && scrollView->isDecelerating(); ++i) view->step(kFrame);
    EXPECT_NEAR(scrollView->moveableNode->y(), 900, 1e-9);

    // More content: the same list scrolls further.
    handle.setContentSize({600, 2000});
    // The list starts this drag at 900 and the new end is 2000 - 600 = 1400. 400 points less the
    // 20 of the take-over are about 583 design units, more than the 500 still to go.
    view->touchDown(start);
    for (int i = 0; i < 20; ++i) {
        view->step(kFrame);
        view->touchMove({start.x, start.y - (i + 1) * 20});
    }
    view->touchUp({start.x, start.y - 400});
    for (int i = 0; i < 600 && scrollView->isDecelerating(); ++i) view->step(kFrame);
    EXPECT_NEAR(scrollView->moveableNode->y(), 1400, 1e-9);
}

}  // namespace
