#include "platform/scene/SKScene.h"

#include "platform/app/SKView.h"

SKScene::SKScene() { setUserInteractionEnabled(true); }

SKScene::SKScene(CGSize size) : size_(size) { setUserInteractionEnabled(true); }

void SKScene::setSize(CGSize s) {
    if (s == size_) return;
    const CGSize old = size_;
    size_ = s;
    didChangeSize(old);
}

// Without a view there is no screen to convert to: points pass through unchanged, and the
// whole scene counts as visible.
CGPoint SKScene::convertPointFromView(CGPoint p) const {
    if (!view_) return p;
    return view_->sceneToView().inverted().apply(p);
}

CGPoint SKScene::convertPointToView(CGPoint p) const {
    if (!view_) return p;
    return view_->sceneToView().apply(p);
}

CGRect SKScene::visibleRect() const {
    const CGRect whole{-anchorPoint_.x * size_.width, -anchorPoint_.y * size_.height, size_.width,
                       size_.height};
    if (!view_) return whole;
    const CGRect shown = view_->sceneToView().inverted().apply(view_->bounds());
    return shown.intersection(whole);
}
