// UIScrollView: the platform's scrolling view. It shows a window of contentSize points onto
// content that others draw (the view itself draws only its scroll indicators) and keeps the
// window's position, contentOffset, in step with the finger: drag, fling with deceleration, and
// a rubber-band bounce at the edges, all on the host's frames (advanceFrame), so a headless run
// with a fixed step scrolls the same way every time.
//
// Touches. The view's drag recogniser sees every touch first (the dispatch entries). A touch
// that begins on a resting view goes on to the responder methods at once; once it has moved
// more than dragStartDistance points along an axis that can scroll, the drag takes it over: the
// responder methods get touchesCancelled and nothing more of that touch, and the content follows
// the finger from there. A touch that lifts before that ends normally (a tap). A touch that
// lands while the view is still moving stops the motion and belongs to the drag from the start;
// the responder methods never hear of it.
//
// Extent. contentOffset rests within 0 ... max(0, contentSize - bounds) on each axis. An axis
// can scroll when the content is longer than the bounds there, or always bounces along it.
// Beyond the ends a drag moves the content by a rubber band (the further out, the less it
// follows); on release, or when a fling runs past an end, a critically damped spring brings it
// back to the end. Without bounces the offset stops at the ends. Changing contentSize or the
// frame leaves contentOffset where it is; the next drag or fling brings it back within range.
//
// Delegate. Held weakly; a view may be its own delegate (set it after the view is made). Every
// change of contentOffset tells scrollViewDidScroll. Velocities are in points per second of
// contentOffset. The zoom, scroll-to-top and inset entries exist for delegates that implement
// them; this view has no zooming, status bar or insets and never calls them.
#pragma once

#include <memory>
#include <vector>

#include "platform/app/UIView.h"

class UIScrollView;
class SKShapeNode;

class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView& scrollView) {}
    virtual void scrollViewDidZoom(UIScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(UIScrollView& scrollView) {}
    // targetContentOffset: where the deceleration that follows will come to rest.
    virtual void scrollViewWillEndDragging(UIScrollView& scrollView, CGPoint velocity,
                                           CGPoint targetContentOffset) {}
    virtual void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView& scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) {}
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& scrollView) {
        return nullptr;
    }
    virtual bool scrollViewShouldScrollToTop(UIScrollView& scrollView) { return true; }
    virtual void scrollViewDidScrollToTop(UIScrollView& scrollView) {}
    virtual void scrollViewDidChangeAdjustedContentInset(UIScrollView& scrollView) {}
};

enum class UIScrollViewIndicatorStyle { Default, Black, White };

class UIScrollView : public UIView {
public:
    // Deceleration rates: the share of the velocity kept per millisecond.
    static constexpr double decelerationRateNormal = 0.998;
    static constexpr double decelerationRateFast = 0.99;
    // How far a touch moves along a scrollable axis before the drag takes it over, in points.
    static constexpr double dragStartDistance = 10;

    UIScrollView() = default;
    explicit UIScrollView(CGRect frame) : UIView(frame) {}
    ~UIScrollView() override;

    CGPoint contentOffset() const { return offset_; }
    // Moves the content window at once (any motion stops); tells the delegate when it changed.
    void setContentOffset(CGPoint offset);
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size) { contentSize_ = size; }

    const std::weak_ptr<UIScrollViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UIScrollViewDelegate> d) { delegate_ = std::move(d); }

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double r) { decelerationRate_ = r; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    UIScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(UIScrollViewIndicatorStyle s) { indicatorStyle_ = s; }

    bool isTracking() const { return touch_ != nullptr; }    // a finger is down on the view
    bool isDragging() const { return dragging_; }            // ... and the drag has it
    bool isDecelerating() const { return decelerating_; }    // moving on after a release
    // The farthest resting offset on each axis.
    CGPoint maximumContentOffset() const;

    // The responder methods: a scroll view takes every touch that begins on it.
    bool touchesBegan(const TouchSet& touches) override;

    bool dispatchTouchesBegan(const TouchSet& touches) override;
    void dispatchTouchesMoved(const TouchSet& touches) override;
    void dispatchTouchesEnded(const TouchSet& touches) override;
    void dispatchTouchesCancelled(const TouchSet& touches) override;

    void advanceFrame(double currentTime, double dt) override;
    SKNodePtr drawingNode() override;

private:
    struct Sample {
        double time;
        CGPoint point;  // own points
    };
    struct Motion {
        bool active = false;
        bool spring = false;  // returning to an end
        double edge = 0;      // the end a spring returns to
        double velocity = 0;  // points per second of contentOffset
    };

    bool canScroll(int axis) const;
    double maxOffset(int axis) const;
    CGPoint localPoint(const TouchSet& touches) const;
    void beginDrag(CGPoint at);
    void dragTo(CGPoint at);
    // ended: the finger lifted (a fling may follow); otherwise the touch was cancelled.
    void release(double time, CGPoint at, bool ended);
    bool isOwnTouch(const TouchSet& touches) const;
    void finishOwnTouch(const TouchSet& touches, bool ended);
    void stopMotion();
    void moveTo(CGPoint offset);  // sets the offset and tells the delegate, keeps the motion
    double rubberBand(double overshoot, double dimension) const;
    double unRubberBand(double shown, double dimension) const;
    CGPoint velocityAt(double time, CGPoint at) const;
    std::shared_ptr<UIScrollViewDelegate> liveDelegate() const { return delegate_.lock(); }
    void updateIndicators(double dt);

    CGPoint offset_;
    CGSize contentSize_;
    std::weak_ptr<UIScrollViewDelegate> delegate_;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    double decelerationRate_ = decelerationRateNormal;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    UIScrollViewIndicatorStyle indicatorStyle_ = UIScrollViewIndicatorStyle::Default;

    std::shared_ptr<UITouch> touch_;  // the touch being tracked
    bool dragging_ = false;
    bool forResponder_ = false;       // the responder methods have this touch
    CGPoint touchStart_;              // own points
    CGPoint dragOrigin_;              // where the drag took over, own points
    CGPoint dragStartOffset_;         // the unbanded offset at that moment
    std::vector<Sample> samples_;

    bool decelerating_ = false;
    Motion motion_[2];                // x, y

    // Indicators: shown while the content moves, then faded out.
    double indicatorAlpha_ = 0;
    double indicatorIdle_ = 0;        // seconds since the content last moved
    bool movedThisFrame_ = false;
    std::shared_ptr<SKNode> indicatorRoot_;
    std::shared_ptr<SKShapeNode> indicators_[2];
    CGRect indicatorRects_[2];
};
