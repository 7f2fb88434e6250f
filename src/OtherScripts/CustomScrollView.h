// CustomScrollView: the platform scroll view laid over the scene view (SKView) so that a list of
// scene nodes scrolls with the platform's own feel. It draws only its indicator; every change of
// its content offset is copied onto the moveable node, the scene node that carries the list, and
// it hands the touches it takes on to the scene and to the node under the finger, so rows and
// buttons inside the list keep working. When its drag takes a touch over to scroll, the platform
// cancels that touch for the view, and the cancellation reaches the scene and the pressed node.
//
// It is its own scroll delegate and passes the events on to zpDelegate (held weakly). The
// moveable node and the pressed node are held strongly; the exception list holds its nodes
// weakly. Tearing it down takes the moveable node and the exception nodes out of their parents.
#pragma once

#include <memory>
#include <vector>

#include "OtherScripts/ZPScrollView.h"
#include "platform/app/UIScrollView.h"
#include "platform/scene/SKNode.h"

// One entry of the exception list.
struct weakNode {
    SKNodeWeak node;
};

class CustomScrollView : public UIScrollView, public UIScrollViewDelegate {
public:
    // A scroll view with the frame (points), over the node, scrolling along the direction. It is
    // made through make, which installs it as its own delegate.
    static std::shared_ptr<CustomScrollView> make(CGRect frame, SKNodePtr moveableNode,
                                                  ScrollDirection direction);
    CustomScrollView(CGRect frame, SKNodePtr moveableNode, ScrollDirection direction);
    ~CustomScrollView() override;

    // ---- Configuration and state.
    std::vector<std::shared_ptr<weakNode>> exceptionNodes;  // never receive forwarded touches
    SKNodePtr moveableNode;                 // moved by the content offset
    ScrollDirection scrollDirection;
    SKNodePtr touchedNode;                  // took the last forwarded touch-began
    bool enableTouchFunction = true;        // forwarding of began, moved and ended
    std::weak_ptr<ZPScrollViewDelegate> zpDelegate;

    // Drops the entries whose node is gone, is in no scene, or is in another scene than the
    // moveable node.
    virtual void removeStaleExceptionNodes();

    // ---- Touches: the platform's handling first, then the forwarding.
    bool touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

    // ---- Its own scroll delegate.
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidZoom(UIScrollView& scrollView) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    void scrollViewWillEndDragging(UIScrollView& scrollView, CGPoint velocity,
                                   CGPoint targetContentOffset) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) override;
    std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& scrollView) override;
    bool scrollViewShouldScrollToTop(UIScrollView& scrollView) override;
    void scrollViewDidScrollToTop(UIScrollView& scrollView) override;
    void scrollViewDidChangeAdjustedContentInset(UIScrollView& scrollView) override;

private:
    SKScene* liveScene() const;  // the moveable node's scene, or none
    bool isException(const SKNode* node) const;
    // The node under the scene point that takes the touch (see touchesBegan), or none.
    SKNodePtr nodeForTouch(SKScene& scene, CGPoint scenePoint) const;
    // Moved and ended share their steps.
    void forwardPhase(const TouchSet& touches, bool ended);
};
