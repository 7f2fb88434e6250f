// UIView: the minimal platform view. The SpriteKit view is one; overlay views (a scroll view
// laid over the scene, for instance) are its subviews. A view owns its subviews; the superview
// link is a plain back pointer cleared when the view is removed.
//
// Touches reach overlays before the scene: the topmost visible, interactive subview whose frame
// holds the point is asked first (its own subviews before it). A view that returns true from
// touchesBegan takes the touch for its whole life (moved, ended or cancelled go to it); one that
// returns false lets the touch fall through to the next view, and finally to the scene.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Geometry.h"
#include "platform/scene/SKNode.h"

class UIView : public std::enable_shared_from_this<UIView> {
public:
    UIView() = default;
    explicit UIView(CGRect frame) : frame_(frame) {}
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // In the superview's points (origin top left, y down).
    CGRect frame() const { return frame_; }
    virtual void setFrame(CGRect f) { frame_ = f; }
    CGRect bounds() const { return {CGPoint{}, frame_.size}; }
    CGPoint center() const { return {frame_.midX(), frame_.midY()}; }
    void setCenter(CGPoint c);

    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool e) { userInteraction_ = e; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // ---- Hierarchy. Adding a view that has a superview moves it; the last subview is on top.
    void addSubview(std::shared_ptr<UIView> view);
    void removeFromSuperview();
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    UIView* superview() const { return superview_; }
    void bringSubviewToFront(UIView* view);

    // Point conversion between this view and the topmost view of its hierarchy (the window's).
    CGPoint convertFromRoot(CGPoint p) const;
    CGPoint convertToRoot(CGPoint p) const;

    // ---- Touches (locations through UITouch::viewLocation, in the root view's points).
    virtual bool touchesBegan(const TouchSet& touches) { return false; }
    virtual void touchesMoved(const TouchSet& touches) {}
    virtual void touchesEnded(const TouchSet& touches) {}
    virtual void touchesCancelled(const TouchSet& touches) {}

    // The first view, topmost first, among the visible, interactive subviews (depth first)
    // whose frame holds the point (given in root points) and whose touchesBegan takes it.
    std::shared_ptr<UIView> offerTouchToSubviews(CGPoint rootPoint, const TouchSet& touches);

private:
    CGRect frame_;
    bool hidden_ = false;
    bool userInteraction_ = true;
    int tag_ = 0;
    UIView* superview_ = nullptr;
    std::vector<std::shared_ptr<UIView>> subviews_;
};
