/*
 * Turns the events of one scroll view into movement of the moveable node and into touches for the
 * scene and one chosen node. A touch-began picks that node and stores it in touchedNode; the later
 * phases reuse it without a new search, so what they reach depends on the last began. The scene is
 * looked up from the moveable node at each event, so no touch is forwarded while that node is in
 * no scene. Scroll events come back to this object as its own delegate and go on to zpDelegate
 * while that is alive.
 */
#include "OtherScripts/CustomScrollView.h"

#include <algorithm>

#include "platform/scene/SKScene.h"
#include "platform/scene/UITouch.h"

namespace {

// At or below this alpha a node is passed over as a touch target.
constexpr CGFloat kInvisibleAlpha = 0.000001;

}  // namespace

std::shared_ptr<CustomScrollView> CustomScrollView::make(CGRect frame, SKNodePtr moveableNode,
                                                         ScrollDirection direction) {
    auto view = std::make_shared<CustomScrollView>(frame, std::move(moveableNode), direction);
    // Needs a shared_ptr that already owns the view, so the constructor cannot do this step; a
    // view constructed directly has no delegate set and does not move its node.
    view->setDelegate(std::weak_ptr<UIScrollViewDelegate>(view));
    return view;
}

CustomScrollView::CustomScrollView(CGRect frame, SKNodePtr node, ScrollDirection direction)
    : UIScrollView(frame), moveableNode(std::move(node)), scrollDirection(direction) {
    setFrame(frame);
    setIndicatorStyle(UIScrollViewIndicatorStyle::White);
    setScrollEnabled(true);
    setUserInteractionEnabled(true);
    // Mirrored, a horizontal drag moves the content with the finger, as a vertical one does.
    if (direction == ScrollDirection::horizontal) setTransform(CGAffineTransform::scale(-1, 1));
}

CustomScrollView::~CustomScrollView() {
    // An entry may be null or its node already gone, so each is locked first, and a node without a
    // parent is left alone.
    for (const auto& entry : exceptionNodes)
        if (auto n = entry ? entry->node.lock() : nullptr; n && n->parent()) n->removeFromParent();
    exceptionNodes.clear();
    touchedNode.reset();
    if (moveableNode) moveableNode->removeFromParent();
    moveableNode.reset();
}

// A raw pointer that owns nothing: callers that go on to run touch handlers hold the scene through
// self() meanwhile.
SKScene* CustomScrollView::liveScene() const { return moveableNode ? moveableNode->scene() : nullptr; }

void CustomScrollView::removeStaleExceptionNodes() {
    SKScene* home = liveScene();
    // Runs from the back so that an erase shifts only entries already checked; with three entries
    // i is 2, 1, 0, and the test stops the loop before the index is used again.
    for (size_t i = exceptionNodes.size(); i-- > 0;) {
        const auto n = exceptionNodes[i] ? exceptionNodes[i]->node.lock() : nullptr;
        const SKScene* scene = n ? n->scene() : nullptr;
        // While the moveable node is in no scene, home is null and every entry is dropped, so the
        // list has to be filled again afterwards.
        if (!scene || scene != home) exceptionNodes.erase(exceptionNodes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool CustomScrollView::isException(const SKNode* node) const {
    return std::any_of(exceptionNodes.begin(), exceptionNodes.end(), [node](const auto& entry) {
        return entry && entry->node.lock().get() == node;
    });
}

SKNodePtr CustomScrollView::nodeForTouch(SKScene& scene, CGPoint p) const {
    // The deepest visible node under the point; on equal depth the first the search returns.
    SKNodePtr kept;
    double keptDepth = 0;
    for (const SKNodePtr& n : scene.nodesAt(p)) {
        if (isException(n.get()) || n->isHidden() || n->alpha() <= kInvisibleAlpha || !n->scene())
            continue;
        // A zPosition is relative to the parent, so the ancestors' values are added up to the
        // scene: a node at 1 inside a parent at 5 counts as 6 and beats that parent's sibling at
        // 4.
        double depth = n->zPosition();
        for (const SKNode* a = n->parent(); a && !a->isKindOfClass("SKScene"); a = a->parent())
            depth += a->zPosition();
        if (!kept || depth > keptDepth) {
            kept = n;
            keptDepth = depth;
        }
    }
    // Up to the first node that takes touches and holds the point; the scene is never chosen.
    for (SKNode* n = kept.get(); n && n->parent(); n = n->parent()) {
        // contains expects the point in the coordinates of the node's parent, which differ at each
        // step of the climb.
        const CGPoint inParent = n->parent()->convertPointFrom(p, &scene);
        if (n->isUserInteractionEnabled() && n->contains(inParent)) return n->self();
    }
    // With no taker, touchedNode stays empty and the later phases reach the scene alone.
    return nullptr;
}

// ---- Touches ------------------------------------------------------------------------------

bool CustomScrollView::touchesBegan(const TouchSet& touches) {
    UIScrollView::touchesBegan(touches);
    if (!enableTouchFunction) return true;
    removeStaleExceptionNodes();
    SKScene* scene = liveScene();
    if (!scene || touches.empty()) return true;
    const SKNodePtr keep = scene->self();  // a handler may take the scene down
    const CGPoint p = touches.front()->location(*scene);
    // The scene hears the touch before the search, so the target is chosen from the tree as the
    // scene's handler leaves it.
    scene->touchesBegan(touches);
    touchedNode.reset();
    touchedNode = nodeForTouch(*scene, p);
    // The local copy keeps the node alive through its handler, even if that handler clears
    // touchedNode.
    if (auto n = touchedNode) n->touchesBegan(touches);
    return true;
}

void CustomScrollView::forwardPhase(const TouchSet& touches, bool ended) {
    if (!enableTouchFunction) return;
    SKScene* scene = liveScene();
    if (!scene || touches.empty()) return;
    const SKNodePtr keep = scene->self();
    if (ended) scene->touchesEnded(touches);
    else scene->touchesMoved(touches);
    // Read after the scene's handler, which may have changed touchedNode.
    const SKNodePtr node = touchedNode;
    // A node taken out of its parent since the touch began hears nothing more; the hit test below
    // also needs that parent for its coordinates.
    if (!node || !node->parent()) return;
    if (node->contains(touches.front()->location(*node->parent()))) {
        if (ended) node->touchesEnded(touches);
        else node->touchesMoved(touches);
        return;
    }
    // Slid off the pressed node: it alone hears the touch cancelled.
    node->touchesCancelled(touches);
    // The cancel handler may have put another node here, which must stay. Once cleared, sliding
    // back onto the old node does not revive the press; that takes a new touch-began.
    if (touchedNode == node) touchedNode.reset();
}

void CustomScrollView::touchesMoved(const TouchSet& touches) {
    UIScrollView::touchesMoved(touches);
    forwardPhase(touches, false);
}

void CustomScrollView::touchesEnded(const TouchSet& touches) {
    UIScrollView::touchesEnded(touches);
    forwardPhase(touches, true);
}

void CustomScrollView::touchesCancelled(const TouchSet& touches) {
    UIScrollView::touchesCancelled(touches);
    // Cancellations go on even with forwarding switched off.
    SKScene* scene = liveScene();
    if (!scene || touches.empty()) return;
    const SKNodePtr keep = scene->self();
    scene->touchesCancelled(touches);
    // No hit test here, unlike moved and ended: the pressed node must hear the cancel wherever the
    // finger is, or it could stay in its pressed state.
    if (auto n = touchedNode) n->touchesCancelled(touches);
}

// ---- Scroll delegate ----------------------------------------------------------------------

void CustomScrollView::scrollViewDidScroll(UIScrollView& scrollView) {
    if (moveableNode) {
        // Absolute: the node rests at 0 on the scrolling axis; it rises as the content moves up.
        const CGFloat s = ZPScrollView::designScale();
        // With a design scale of 2, an offset of 100 puts the node at 50. Being set and not added
        // to, the position does not drift when the same offset is reported twice.
        if (scrollDirection == ScrollDirection::vertical) moveableNode->setY(contentOffset().y / s);
        else moveableNode->setX(contentOffset().x / s);
    }
    // Told after the node has moved, so the delegate sees the new position.
    if (auto d = zpDelegate.lock()) d->scrollViewDidScroll(scrollView);
}

void CustomScrollView::scrollViewDidZoom(UIScrollView& scrollView) {
    if (auto d = zpDelegate.lock()) d->scrollViewDidZoom(scrollView);
}

void CustomScrollView::scrollViewWillBeginDragging(UIScrollView& scrollView) {
    if (auto d = zpDelegate.lock()) d->scrollViewWillBeginDragging(scrollView);
}

void CustomScrollView::scrollViewWillEndDragging(UIScrollView& scrollView, CGPoint velocity, CGPoint) {
    // The target offset stops here; zpDelegate gets the velocity only.
    if (auto d = zpDelegate.lock()) d->scrollViewWillEndDragging(scrollView, velocity);
}

void CustomScrollView::scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) {
    if (auto d = zpDelegate.lock()) d->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void CustomScrollView::scrollViewWillBeginDecelerating(UIScrollView& scrollView) {
    if (auto d = zpDelegate.lock()) d->scrollViewWillBeginDecelerating(scrollView);
}

void CustomScrollView::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    if (auto d = zpDelegate.lock()) d->scrollViewDidEndDecelerating(scrollView);
}

void CustomScrollView::scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) {
    if (auto d = zpDelegate.lock()) d->scrollViewDidEndScrollingAnimation(scrollView);
}

std::shared_ptr<UIView> CustomScrollView::viewForZoomingInScrollView(UIScrollView& scrollView) {
    auto d = zpDelegate.lock();
    return d ? d->viewForZoomingIn(scrollView) : nullptr;
}

bool CustomScrollView::scrollViewShouldScrollToTop(UIScrollView& scrollView) {
    auto d = zpDelegate.lock();
    // Without a live zpDelegate the answer is no, so the scroll to the top is refused.
    return d ? d->scrollViewShouldScrollToTop(scrollView) : false;
}

void CustomScrollView::scrollViewDidScrollToTop(UIScrollView& scrollView) {
    if (auto d = zpDelegate.lock()) d->scrollViewDidScrollToTop(scrollView);
}

void CustomScrollView::scrollViewDidChangeAdjustedContentInset(UIScrollView& scrollView) {
    if (auto d = zpDelegate.lock()) d->scrollViewDidChangeAdjustedContentInset(scrollView);
}
