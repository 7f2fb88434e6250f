// SKScene: the root of a presented tree. Its anchor point (default 0.5, 0.5) puts the scene's
// origin at the centre of the view; the view shows it with its scale mode (aspect fill for the
// game). The frame loop calls, in this order: update(currentTime), the action evaluation of the
// whole tree, the physics step, then rendering.
#pragma once

#include "platform/scene/SKNode.h"

class SKView;

enum class SKSceneScaleMode { Fill, AspectFill, AspectFit, ResizeFill };

struct SKPhysicsWorld {
    CGVector gravity{0, -9.8};  // metres per second squared
    CGFloat speed = 1;
};

class SKScene : public SKNode {
public:
    SKScene();
    explicit SKScene(CGSize size);

    std::string_view className() const override { return "SKScene"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "SKScene" || SKNode::isKindOfClass(cls);
    }

    CGSize size() const { return size_; }
    void setSize(CGSize s);
    CGPoint anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(CGPoint a) { anchorPoint_ = a; }
    SKSceneScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(SKSceneScaleMode m) { scaleMode_ = m; }
    UIColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(UIColor c) { backgroundColor_ = c; }
    SKPhysicsWorld& physicsWorld() { return physicsWorld_; }

    SKView* view() const { return view_; }
    // Point in the view (points, origin top left, y down) to scene coordinates, and back.
    CGPoint convertPointFromView(CGPoint p) const;
    CGPoint convertPointToView(CGPoint p) const;
    // The scene rectangle the view shows (in scene coordinates) under the scale mode.
    CGRect visibleRect() const;

    // ---- Frame loop hooks.
    virtual void update(double currentTime) {}
    virtual void didMoveToView(SKView* view) {}
    virtual void willMoveFromView(SKView* view) {}
    virtual void didChangeSize(CGSize oldSize) {}
    // Integrates the physics bodies of every unpaused node by dt seconds.
    void simulatePhysics(double dt);

private:
    friend class SKView;
    CGSize size_{1, 1};
    CGPoint anchorPoint_{0.5, 0.5};
    SKSceneScaleMode scaleMode_ = SKSceneScaleMode::AspectFill;
    UIColor backgroundColor_ = UIColor(0.15f, 0.15f, 0.15f, 1);
    SKPhysicsWorld physicsWorld_;
    SKView* view_ = nullptr;
};
