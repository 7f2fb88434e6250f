// UIView: the minimal platform view. The scene view (SKView) is one; overlay views (a scroll view
// laid over the scene, for instance) are its subviews. A view owns its subviews; the superview
// link is a plain back pointer cleared when the view is removed.
//
// Touches reach overlays before the scene: the topmost visible, interactive subview whose frame
// holds the point is asked first (its own subviews before it). A view that returns true from
// touchesBegan takes the touch for its whole life (moved, ended or cancelled go to it); one that
// returns false lets the touch fall through to the next view, and finally to the scene.
// The host hands touches to a view through its dispatch entries, which stand for the view's
// gesture recognisers: by default they pass straight to the responder methods; a view that
// recognises gestures (a scroll view) watches the touch there and may cancel it for its responder
// methods when it takes it over.
//
// Overlays also take part in the host's frames: every view of the hierarchy hears
// advanceFrame once per frame (an animating view moves on there), and a view that draws returns
// a node tree from drawingNode, drawn over the scene.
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
    // Applied about the centre of the bounds to the view's drawing and to the points it sees
    // (identity by default); the frame stays the untransformed rectangle.
    CGAffineTransform transform() const { return transform_; }
    void setTransform(CGAffineTransform t) { transform_ = t; }

    // ---- Hierarchy. Adding a view that has a superview moves it; the last subview is on top.
    void addSubview(std::shared_ptr<UIView> view);
    void removeFromSuperview();
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    UIView* superview() const { return superview_; }
    void bringSubviewToFront(UIView* view);

    // Point conversion between this view and the topmost view of its hierarchy (the window's),
    // transforms honoured.
    CGPoint convertFromRoot(CGPoint p) const;
    CGPoint convertToRoot(CGPoint p) const;
    // This view's points (origin top left, y down) to the root view's.
    CGAffineTransform transformToRoot() const;

    // ---- Touches (locations through UITouch::viewLocation, in the root view's points).
    virtual bool touchesBegan(const TouchSet& touches) { return false; }
    virtual void touchesMoved(const TouchSet& touches) {}
    virtual void touchesEnded(const TouchSet& touches) {}
    virtual void touchesCancelled(const TouchSet& touches) {}

    // ---- What the host calls. The defaults pass the touches to the responder methods above.
    virtual bool dispatchTouchesBegan(const TouchSet& touches) { return touchesBegan(touches); }
    virtual void dispatchTouchesMoved(const TouchSet& touches) { touchesMoved(touches); }
    virtual void dispatchTouchesEnded(const TouchSet& touches) { touchesEnded(touches); }
    virtual void dispatchTouchesCancelled(const TouchSet& touches) { touchesCancelled(touches); }

    // The first view, topmost first, among the visible, interactive subviews (depth first)
    // whose frame holds the point (given in root points) and whose dispatchTouchesBegan takes it.
    std::shared_ptr<UIView> offerTouchToSubviews(CGPoint rootPoint, const TouchSet& touches);

    // ---- Frames. Called once per frame of the hosting view for every view below it, hidden
    // or not, superviews before their subviews, with the frame clock's time and the frame's
    // seconds. The default does nothing.
    virtual void advanceFrame(double currentTime, double dt) {}
    void advanceSubviewFrames(double currentTime, double dt);

    // ---- Drawing. None by default. A view that draws returns a node tree in its own points
    // with the origin at the bottom left of its bounds and y up (as a scene anchored at
    // (0, 0)); the host draws it over the scene under the view's transform, superviews before
    // their subviews. Hidden views and everything below them are not drawn.
    virtual SKNodePtr drawingNode() { return nullptr; }

private:
    CGRect frame_;
    bool hidden_ = false;
    bool userInteraction_ = true;
    int tag_ = 0;
    CGAffineTransform transform_;
    UIView* superview_ = nullptr;
    std::vector<std::shared_ptr<UIView>> subviews_;
};
