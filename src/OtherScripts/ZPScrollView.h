// ZPScrollView: the handle through which screens create and place the one scroll view laid over
// the scene (the shared scroll view, a CustomScrollView). The first handle creates it; every
// handle acts on it, never on a scroll view of its own, and nothing releases it.
//
// Sizes and positions are in design units (origin at the scene's centre, y up) of the scroll
// view's own design canvas: 768 x 1248 on a phone of the iphoneX class, 768 x 1024 everywhere
// else, never turned sideways. s is the aspect-fill scale of that canvas on the main screen.
#pragma once

#include <memory>

#include "platform/app/UIScrollView.h"
#include "platform/scene/Geometry.h"

class CustomScrollView;

enum class ScrollDirection { vertical = 0, horizontal = 1 };

// Listener of the shared scroll view's events. Every member is optional: the defaults stand for
// a listener that does not answer (no view to zoom; no scrolling to the top).
class ZPScrollViewDelegate {
public:
    virtual ~ZPScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView& scrollView) {}
    virtual void scrollViewDidZoom(UIScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(UIScrollView& scrollView) {}
    virtual void scrollViewWillEndDragging(UIScrollView& scrollView, CGPoint velocity) {}
    virtual void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView& scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) {}
    virtual std::shared_ptr<UIView> viewForZoomingIn(UIScrollView& scrollView) { return nullptr; }
    virtual void scrollViewWillBeginZooming(UIScrollView& scrollView, const std::shared_ptr<UIView>& view) {}
    virtual void scrollViewDidEndZooming(UIScrollView& scrollView, const std::shared_ptr<UIView>& view,
                                         CGFloat scale) {}
    virtual bool scrollViewShouldScrollToTop(UIScrollView& scrollView) { return false; }
    virtual void scrollViewDidScrollToTop(UIScrollView& scrollView) {}
    virtual void scrollViewDidChangeAdjustedContentInset(UIScrollView& scrollView) {}
};

class ZPScrollView {
public:
    // Creates the shared scroll view when there is none: a frame of size · s points centred on
    // the design position, over a new empty moveable node. With one already there the handle
    // just refers to it (and its size stays zero).
    ZPScrollView(ScrollDirection direction, CGPoint position, CGSize size);

    // Content size (w · s, h · s) points. Nothing without a shared scroll view.
    void setContentSize(CGSize size) const;
    // Frame (0, 0, w · s, h · s), then the centre at the design position: each axis by its own
    // ratio, (W · (x / dw + 1/2), H · (1/2 - y / dh)). Nothing without a shared scroll view.
    void setFrame(CGSize size, CGPoint position) const;

    // The size this handle created the shared scroll view with (zero for later handles).
    CGSize size() const { return size_; }

    // The shared scroll view, or none before the first handle.
    static std::shared_ptr<CustomScrollView> sharedScrollView();
    // The scroll view's design canvas and its aspect-fill scale on the main screen, read afresh.
    static CGSize designSize();
    static CGFloat designScale();
    // Tests only: forgets the shared scroll view (the game never does).
    static void forgetSharedScrollView();

private:
    static CGPoint screenCenter(CGPoint designPosition);
    CGSize size_;
};
