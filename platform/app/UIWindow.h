// UIWindow: the screen area that shows one root view controller and, laid over its view, the
// controllers presented above it. It is not a view of its own: the root controller's view is the
// top of the drawing and touch tree (the host's SKView), and presented controllers' containers
// are its topmost subviews.
//
// Key window: the one most recently made key and still alive (UIWindow::keyWindow()); the host
// makes its window key at start-up, tests may make their own.
//
// Layout passes: layoutIfNeeded runs one over the root, the controllers inside it and every
// presented controller, in that order. The host runs one at the start of every frame and when its
// view changes size.
#pragma once

#include <memory>

#include "platform/scene/Geometry.h"

class UIViewController;
class UIView;

class UIWindow {
public:
    explicit UIWindow(CGRect frame);
    ~UIWindow();
    UIWindow(const UIWindow&) = delete;
    UIWindow& operator=(const UIWindow&) = delete;

    // In screen points.
    CGRect frame() const { return frame_; }
    CGRect bounds() const { return {CGPoint{}, frame_.size}; }
    void setFrame(CGRect f) { frame_ = f; }

    const std::shared_ptr<UIViewController>& rootViewController() const { return root_; }
    // The old root's presentations are dismissed without animation and it disappears; the new
    // root's view is loaded and, when the window is visible, appears.
    void setRootViewController(std::shared_ptr<UIViewController> root);

    // Visible and the key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }
    static UIWindow* keyWindow();

    void layoutIfNeeded();

    // The view presented controllers' containers go into: the root controller's view.
    std::shared_ptr<UIView> presentationHost() const;

private:
    CGRect frame_;
    std::shared_ptr<UIViewController> root_;
    bool visible_ = false;
};
