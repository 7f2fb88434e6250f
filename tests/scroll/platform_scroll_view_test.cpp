// The platform scroll view over a scene view: drag, fling, bounce and its take-over of touches,
// all on the view's frame clock; and the overlay hooks of the view layer it relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/SKView.h"
#include "platform/app/UIScrollView.h"
#include "platform/foundation/FrameClock.h"

namespace {

// Drives a scroll view inside a scene view with simulated touches and fixed 1/60 second steps,
// then checks offsets, delegate events and responder calls. Time moves only when a test steps the
// view, so finger speeds and fling lengths come out as exact numbers. The fixture hosts a subclass
// that is its own delegate and keeps two logs: one for what the responder methods hear, one for
// the drag and deceleration events. Tests usually drag, lift the finger, run frames until the
// motion ends, then read the logs and the offset. The closing tests use plain views to check frame
// order and point conversion under a transform.
constexpr double kFrame = 1.0 / 60;

// Logs what reaches the responder methods and the delegate.
class LoggingScrollView : public UIScrollView, public UIScrollViewDelegate {
public:
    using UIScrollView::UIScrollView;
    // Logs first, then hands the touch to the base class and returns its answer, so recording does
    // not change how the touch is accepted.
    bool touchesBegan(const TouchSet& t) override {
        log.push_back("began");
        return UIScrollView::touchesBegan(t);
    }
    // This and the two overrides below record without calling the base class. The scrolling the
    // tests observe therefore does not depend on these calls being forwarded.
    void touchesMoved(const TouchSet&) override { log.push_back("moved"); }
    void touchesEnded(const TouchSet&) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&) override { log.push_back("cancelled"); }

    void scrollViewDidScroll(UIScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(UIScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(UIScrollView&, CGPoint v, CGPoint target) override {
        events.push_back("willEndDragging");
        velocity = v;
        // The parameter hides the member of the same name, so the qualifier is needed for the
        // value to reach the field.
        this->target = target;
    }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override {
        // Two different strings let a test tell from the log alone whether the release led into
        // further motion.
        events.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(UIScrollView&) override { events.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { events.push_back("didEndDecelerating"); }

    std::vector<std::string> log;
    std::vector<std::string> events;
    int scrolls = 0;
    // Velocity and target keep the values of the latest willEndDragging, so they mean something
    // only after a release has reported them.
    CGPoint velocity;
    CGPoint target;
};

// A 375 x 667 view with a 200 x 300 scroll view at (50, 100) over 1000 points of content.
class PlatformScroll : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is shared state outside the fixture; resetting it starts each test here at
        // time zero, whatever ran before.
        FrameClock::reset(0);
        view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
        view->presentScene(SKNode::make<SKScene>(CGSize{768, 1024}));
        scroll = std::make_shared<LoggingScrollView>(CGRect{50, 100, 200, 300});
        // The view is its own delegate; a weak pointer keeps it from owning itself.
        scroll->setDelegate(std::weak_ptr<UIScrollViewDelegate>(scroll));
        // The content is exactly as wide as the view, so there is no sideways range. Vertically
        // the offset runs from 0 to 1000 - 300 = 700.
        scroll->setContentSize({200, 1000});
        view->addSubview(scroll);
    }
    // Screen point of a point in the scroll view's own coordinates.
    static CGPoint at(double x, double y) { return {50 + x, 100 + y}; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) view->step(kFrame);
    }
    // Runs frames until the motion ends (at most ten seconds); the offsets seen on the way.
    std::vector<double> settle() {
        std::vector<double> ys;
        // 600 frames of 1/60 second are the ten-second cap. Hitting it is not reported here, so
        // callers check isDecelerating() themselves; if nothing is moving at the start, the result
        // is empty.
        for (int i = 0; i < 600 && scroll->isDecelerating(); ++i) {
            view->step(kFrame);
            ys.push_back(scroll->contentOffset().y);
        }
        return ys;
    }
    // Down at local (100, y0), then one move per frame of dy points, `moves` times.
    void dragBy(double y0, double dy, int moves) {
        view->touchDown(at(100, y0));
        double y = y0;
        for (int i = 0; i < moves; ++i) {
            // The frame before each move spaces the samples 1/60 second apart, which sets the
            // speed: 20 points a frame is 1200 points a second.
            frames(1);
            y += dy;
            view->touchMove(at(100, y));
        }
        // The finger is still down on return. Callers lift it at this y, so the release itself
        // adds no movement.
        lastY = y;
    }
    std::shared_ptr<SKView> view;
    std::shared_ptr<LoggingScrollView> scroll;
    double lastY = 0;
};

// The move is 4 across and 7 down, about 8 points in all, so the touch stays with the responder
// from beginning to end and no drag event is raised.
TEST_F(PlatformScroll, SmallMovesStayATapForTheResponder) {
    view->touchDown(at(100, 150));
    view->touchMove(at(104, 157));  // within the drag's start distance
    view->touchUp(at(104, 157));
    EXPECT_EQ(scroll->log, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_TRUE(scroll->events.empty());
    EXPECT_EQ(scroll->contentOffset(), CGPoint(0, 0));
}

TEST_F(PlatformScroll, ADragTakesTheTouchOverAndMovesTheContentWithTheFinger) {
    view->touchDown(at(100, 250));
    view->touchMove(at(100, 245));
    view->touchMove(at(100, 235));  // 15 points: the drag takes over here
    // The first 5-point move still reaches the responder. The move that starts the drag is not
    // logged as a move: the responder gets a cancellation in its place.
    EXPECT_EQ(scroll->log, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(scroll->events, (std::vector<std::string>{"willBeginDragging"}));
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(scroll->contentOffset().y, 0) << "no jump at the take-over";

    view->touchMove(at(130, 135));  // 100 up; sideways does not scroll this content
    // Offsets count from the take-over point at y 235, not from the touch down at 250: 235 - 135 =
    // 100, and the next move gives 235 - 175 = 60.
    EXPECT_EQ(scroll->contentOffset(), CGPoint(0, 100));
    view->touchMove(at(130, 175));
    EXPECT_EQ(scroll->contentOffset(), CGPoint(0, 60));
    frames(30);  // the finger rests: no fling
    view->touchUp(at(130, 175));
    EXPECT_EQ(scroll->log.size(), 3u) << "the responder hears nothing after the cancellation";
    EXPECT_EQ(scroll->events.back(), "didEndDragging");
    EXPECT_FALSE(scroll->isDecelerating());
    frames(10);
    EXPECT_EQ(scroll->contentOffset(), CGPoint(0, 60));
}

TEST_F(PlatformScroll, AFlingDeceleratesAndComesToRestAtItsTarget) {
    // The longer content keeps the end, at 2700, out of reach. With the fixture's 1000 points the
    // fling would run to about 739, past the end at 700, and its target would be clamped.
    scroll->setContentSize({200, 3000});
    dragBy(280, -20, 8);  // 1200 points a second upwards
    view->touchUp(at(100, lastY));
    EXPECT_NEAR(scroll->velocity.y, 1200, 1e-6);
    EXPECT_EQ(scroll->events, (std::vector<std::string>{"willBeginDragging", "willEndDragging",
                                                        "didEndDragging decelerate", "willBeginDecelerating"}));
    // The first 20-point move only starts the drag; the other seven scroll, so the content is at
    // 140 here. The formula below adds about 599 points.
    const double start = scroll->contentOffset().y;
    // With the normal rate the velocity keeps 0.998 of itself per millisecond, so the content
    // goes on for about v / (1000 ln(1/0.998)) points.
    EXPECT_NEAR(scroll->target.y - start, 1200 / (1000 * std::log(1 / 0.998)), 5.0);

    const auto ys = settle();
    ASSERT_FALSE(scroll->isDecelerating()) << "the fling ends";
    ASSERT_GT(ys.size(), 60u);
    // The huge starting step lets the first frame pass the comparison, since it has no earlier
    // frame to be measured against.
    double previous = start, previousStep = 1e9;
    for (const double y : ys) {
        const double stepSize = y - previous;
        EXPECT_GE(stepSize, 0);
        EXPECT_LE(stepSize, previousStep + 1e-9) << "each frame moves less than the one before";
        previous = y;
        previousStep = stepSize;
    }
    EXPECT_NEAR(scroll->contentOffset().y, scroll->target.y, 1e-6);
    EXPECT_EQ(scroll->events.back(), "didEndDecelerating");
    const double rest = scroll->contentOffset().y;
    frames(30);
    EXPECT_EQ(scroll->contentOffset().y, rest);
}

TEST_F(PlatformScroll, DraggingPastAnEndStretchesThenSpringsBackExactly) {
    dragBy(100, 10, 12);  // down past the top: 110 points beyond the take-over
    const double shown = -scroll->contentOffset().y;
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 100) << "beyond the end the content follows by a rubber band";
    // Holding still for 20 frames removes the finger's speed, so the motion after release is the
    // spring's alone.
    frames(20);
    view->touchUp(at(100, lastY));
    EXPECT_EQ(scroll->events.back(), "willBeginDecelerating");
    const auto ys = settle();
    ASSERT_FALSE(scroll->isDecelerating());
    for (const double y : ys) EXPECT_LE(y, 0) << "the spring never overshoots into the content";
    // Compared exactly, not within a tolerance: the spring has to finish on the end itself, not
    // merely close to it.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(scroll->events.back(), "didEndDecelerating");
}

TEST_F(PlatformScroll, AFlingIntoTheEndBouncesOrStops) {
    struct Case {
        bool bounces;
        bool overshoots;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        // Both cases reuse one scroll view, so each pass sets the bounce flag and offset again and
        // empties the events left by the pass before.
        scroll->setBounces(c.bounces);
        scroll->setContentOffset({0, 600});  // 100 before the end (1000 - 300)
        scroll->events.clear();
        dragBy(280, -20, 8);
        view->touchUp(at(100, lastY));
        EXPECT_DOUBLE_EQ(scroll->target.y, 700) << "the target is clamped to the end";
        const auto ys = settle();
        ASSERT_FALSE(scroll->isDecelerating());
        // Starting from 0 makes an empty run count as no overshoot, which covers a release that
        // has no motion left to play.
        double highest = 0;
        for (const double y : ys) highest = std::max(highest, y);
        EXPECT_EQ(highest > 700, c.overshoots) << "bounces " << c.bounces;
        EXPECT_EQ(scroll->contentOffset().y, 700);
    }
}

TEST_F(PlatformScroll, ContentSizeChangesMoveTheEnds) {
    scroll->setContentOffset({0, 700});
    scroll->setContentSize({200, 2000});
    EXPECT_EQ(scroll->maximumContentOffset(), CGPoint(0, 1700));
    dragBy(280, -20, 10);
    // Nine of the ten moves scroll, 9 * 20 = 180 points, taking the offset to about 880, well past
    // the old end at 700.
    EXPECT_GT(scroll->contentOffset().y, 700 + 150) << "the drag goes on past the old end freely";
    view->touchUp(at(100, lastY));
    // The fling has to finish first, or it would go on moving the offset that the next step sets
    // by hand.
    settle();

    // Shrunk under the offset: it stays where it is until a touch lets it return.
    scroll->setContentOffset({0, 1700});
    scroll->setContentSize({200, 800});
    frames(30);
    EXPECT_EQ(scroll->contentOffset().y, 1700);
    view->touchDown(at(100, 150));
    view->touchUp(at(100, 150));
    settle();
    // The new end is 800 - 300 = 500. A touch that does not move is enough to start the return
    // from 1700.
    EXPECT_EQ(scroll->contentOffset().y, 500);

    // Content shorter than the view does not scroll unless it always bounces.
    scroll->setContentOffset({0, 0});
    scroll->setContentSize({200, 200});
    scroll->log.clear();
    dragBy(100, -10, 5);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(scroll->contentOffset().y, 0);
    view->touchUp(at(100, lastY));
    // A last entry of "ended" rather than "cancelled" shows that the responder kept the touch
    // although the finger moved 50 points.
    EXPECT_EQ(scroll->log.back(), "ended");
    scroll->setAlwaysBounceVertical(true);
    dragBy(100, -10, 5);
    EXPECT_TRUE(scroll->isDragging());
    // Both ends are at 0 for this short content, so whatever offset the drag produces is stretch,
    // and it springs back after the release.
    EXPECT_GT(scroll->contentOffset().y, 0);
    view->touchUp(at(100, lastY));
    settle();
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(PlatformScroll, ATouchOnMovingContentStopsItAndTapsNothing) {
    // With the end at 4700 the fling cannot reach it, so only the touch can stop the content this
    // early.
    scroll->setContentSize({200, 5000});
    dragBy(280, -20, 8);
    view->touchUp(at(100, lastY));
    frames(10);
    ASSERT_TRUE(scroll->isDecelerating());
    // Cleared after the fling has started, so the final check concerns the catching touch alone:
    // the responder does not even hear it begin.
    scroll->log.clear();
    view->touchDown(at(100, 150));
    EXPECT_FALSE(scroll->isDecelerating());
    const double caught = scroll->contentOffset().y;
    frames(20);
    view->touchUp(at(100, 150));
    frames(20);
    EXPECT_EQ(scroll->contentOffset().y, caught);
    EXPECT_TRUE(scroll->log.empty());
}

TEST_F(PlatformScroll, TheWindowLosingTheTouchEndsTheDragWithoutAFling) {
    // The same fast drag flings when the finger lifts; here only the way it ends differs.
    dragBy(280, -20, 8);
    view->cancelTouch();
    EXPECT_EQ(scroll->events.back(), "didEndDragging");
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(PlatformScroll, ATouchLostOnTheWayDoesNotBlockTheNextOne) {
    // The host that delivered the first touch goes away before it ends.
    auto other = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    other->presentScene(SKNode::make<SKScene>(CGSize{768, 1024}));
    // Moves the scroll view out of the fixture's view and into the second host, which then
    // delivers the touch.
    other->addSubview(scroll);
    other->touchDown(at(100, 150));
    // This is the only owner of the second host, so the host is destroyed here with the touch
    // still down and no end delivered.
    other.reset();
    view->addSubview(scroll);
    scroll->log.clear();
    view->touchDown(at(100, 150));
    view->touchUp(at(100, 150));
    // The log was emptied after the move back, so "cancelled" comes from the new touch down: the
    // stale touch is closed before the new one begins.
    EXPECT_EQ(scroll->log, (std::vector<std::string>{"cancelled", "began", "ended"}));
}

TEST_F(PlatformScroll, TheIndicatorShowsWhileScrollingThenFades) {
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_EQ(scroll->drawingNode(), nullptr) << "content at rest shows no indicator, frame " << i;
    }
    dragBy(280, -20, 3);
    frames(1);
    auto node = scroll->drawingNode();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->alpha(), 1);
    view->touchUp(at(100, lastY));
    settle();
    // One second of frames, 60 steps, for the fade to finish.
    frames(std::lround(1.0 / kFrame));
    EXPECT_EQ(scroll->drawingNode(), nullptr) << "faded out a moment after the content stopped";

    scroll->setShowsVerticalScrollIndicator(false);
    dragBy(280, -20, 3);
    frames(1);
    EXPECT_EQ(scroll->drawingNode(), nullptr);
    view->touchUp(at(100, lastY));
}

TEST_F(PlatformScroll, SwitchedOffItPassesTouchesToTheResponderOnly) {
    scroll->setScrollEnabled(false);
    dragBy(280, -20, 5);
    view->touchUp(at(100, lastY));
    // All five moves arrive and nothing is cancelled, although the finger travels 100 points: with
    // scrolling off no drag takes the touch over.
    EXPECT_EQ(scroll->log, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "moved", "ended"}));
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

// ---- The view layer's overlay hooks ------------------------------------------------------------

std::vector<std::string>* g_order = nullptr;

class FrameLoggingView : public UIView {
public:
    FrameLoggingView(std::string name, CGRect frame) : UIView(frame), name_(std::move(name)) {}
    void advanceFrame(double now, double dt) override {
        // Four characters keep two decimals: 0.25 prints as "0.250000" and is logged as "0.25".
        // The order pointer must be set before a frame runs.
        g_order->push_back(name_ + " " + std::to_string(now).substr(0, 4) + " " + std::to_string(dt).substr(0, 4));
    }

private:
    std::string name_;
};

class UpdateLoggingScene : public SKScene {
public:
    UpdateLoggingScene() : SKScene(CGSize{768, 1024}) {}
    void update(double) override { g_order->push_back("scene update"); }
};

TEST(OverlayHooks, EveryViewAdvancesOncePerFrameBeforeTheScene) {
    std::vector<std::string> order;
    g_order = &order;
    FrameClock::reset(0);
    auto view = std::make_shared<SKView>(CGRect{0, 0, 375, 667});
    view->presentScene(SKNode::make<UpdateLoggingScene>());
    auto outer = std::make_shared<FrameLoggingView>("outer", CGRect{0, 0, 100, 100});
    auto inner = std::make_shared<FrameLoggingView>("inner", CGRect{10, 10, 50, 50});
    outer->setHidden(true);  // hidden views keep their clocks running
    outer->addSubview(inner);
    view->addSubview(outer);
    view->step(0.25);
    view->step(0.25);
    // Parents come before their children and the views before the scene. The first argument is the
    // running clock time, the second the length of the step.
    EXPECT_EQ(order, (std::vector<std::string>{"outer 0.25 0.25", "inner 0.25 0.25", "scene update",
                                               "outer 0.50 0.25", "inner 0.50 0.25", "scene update"}));
    // The vector is local to this test, so the global pointer is cleared before it goes out of
    // scope.
    g_order = nullptr;
}

// The view spans x 100 to 300 with its centre at 200. Root x 110 mirrors to 290, which is 190 from
// the left edge; y is untouched, 60 - 50 = 10.
TEST(OverlayHooks, ATransformMovesTheViewsPointsAboutItsCentre) {
    auto root = std::make_shared<UIView>(CGRect{0, 0, 375, 667});
    auto mirrored = std::make_shared<UIView>(CGRect{100, 50, 200, 100});
    auto child = std::make_shared<UIView>(CGRect{0, 0, 20, 20});
    mirrored->setTransform(CGAffineTransform::scale(-1, 1));
    root->addSubview(mirrored);
    mirrored->addSubview(child);
    // Across the vertical axis: 10 points in from the left edge on screen is 10 in from the right.
    EXPECT_EQ(mirrored->convertFromRoot({110, 60}), CGPoint(190, 10));
    EXPECT_EQ(mirrored->convertToRoot({190, 10}), CGPoint(110, 60));
    // The child at the view's own top left shows at the screen's top right of the view.
    EXPECT_EQ(child->convertToRoot({5, 5}), CGPoint(295, 55));
    // The parent's mirroring applies to the child too: local (5, 5) would be at root x 105 and
    // mirrors to 295. Converting back has to undo both levels.
    EXPECT_EQ(child->convertFromRoot({295, 55}), CGPoint(5, 5));
}

}  // namespace
