/*
 * Keeps the view tree linked, converts points between a view and its root, and carries frames and
 * touches down the tree. Superview links are raw pointers, so adding, removing and destroying
 * views all keep them in step with the owning lists. Walks that call into views work on copies,
 * because those calls may change the tree.
 */
#include "platform/app/UIView.h"

#include <algorithm>
#include <deque>

UIView::~UIView() {
    // Others may still own a subview; without this its back pointer would dangle.
    for (auto& v : subviews_) v->superview_ = nullptr;
}

void UIView::setCenter(CGPoint c) {
    CGRect f = frame_;
    f.origin = {c.x - f.size.width / 2, c.y - f.size.height / 2};
    setFrame(f);
}

void UIView::addSubview(std::shared_ptr<UIView> view) {
    if (!view || view.get() == this) return;
    for (const UIView* v = this; v; v = v->superview_)
        if (v == view.get()) return;  // would make a cycle
    // Leaving the old superview first keeps the view in one list; adding it again to the same
    // superview moves it to the top.
    view->removeFromSuperview();
    view->superview_ = this;
    subviews_.push_back(std::move(view));
}

void UIView::removeFromSuperview() {
    if (!superview_) return;
    // The list may hold the last reference, and superview_ is still written after the erase.
    auto keep = shared_from_this();
    auto& s = superview_->subviews_;
    s.erase(std::remove_if(s.begin(), s.end(), [this](const auto& v) { return v.get() == this; }),
            s.end());
    superview_ = nullptr;
}

void UIView::bringSubviewToFront(UIView* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [view](const auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(std::move(keep));
}

CGAffineTransform UIView::transformToRoot() const {
    // The root's own origin is the window's, so only the views below it move the point.
    CGAffineTransform t;
    for (const UIView* v = this; v && v->superview_; v = v->superview_) {
        const CGFloat cx = v->frame_.size.width / 2, cy = v->frame_.size.height / 2;
        // With no transform the steps reduce to adding the frame's origin: (0, 0) in a view at
        // (10, 20) inside a non-root one at (5, 5) becomes (15, 25).
        t = t.then(CGAffineTransform::translation(-cx, -cy))
                .then(v->transform_)
                .then(CGAffineTransform::translation(cx + v->frame_.origin.x, cy + v->frame_.origin.y));
    }
    return t;
}

CGPoint UIView::convertToRoot(CGPoint p) const { return transformToRoot().apply(p); }

CGPoint UIView::convertFromRoot(CGPoint p) const { return transformToRoot().inverted().apply(p); }

void UIView::advanceSubviewFrames(double currentTime, double dt) {
    // A view may rearrange the hierarchy in its frame: the subviews are copied first, into lists
    // kept (one per depth) for the next frame, so a steady frame allocates nothing.
    static std::deque<std::vector<std::shared_ptr<UIView>>> copies;
    static size_t depth = 0;
    if (copies.size() <= depth) copies.emplace_back();
    // Deeper calls append to the deque, which leaves references to its elements valid; a vector
    // would not.
    std::vector<std::shared_ptr<UIView>>& views = copies[depth];
    views.assign(subviews_.begin(), subviews_.end());
    struct Level {
        std::vector<std::shared_ptr<UIView>>& views;
        Level(std::vector<std::shared_ptr<UIView>>& v) : views(v) { ++depth; }
        ~Level() {
            views.clear();
            --depth;
        }
    } level(views);
    for (const auto& v : views) {
        v->advanceFrame(currentTime, dt);
        v->advanceSubviewFrames(currentTime, dt);
    }
}

std::shared_ptr<UIView> UIView::offerTouchToSubviews(CGPoint rootPoint, const TouchSet& touches) {
    // Copy: a handler may rearrange the views.
    const auto views = subviews_;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const auto& v = *it;
        // Skipping here skips the whole subtree, as does a point outside the bounds, so a subview
        // reaching beyond its superview gets no touch there.
        if (v->hidden_ || !v->userInteraction_) continue;
        if (!v->bounds().contains(v->convertFromRoot(rootPoint))) continue;
        if (auto inner = v->offerTouchToSubviews(rootPoint, touches)) return inner;
        if (v->dispatchTouchesBegan(touches)) return v;
    }
    return nullptr;
}
