// UIViewController: owns one view, loaded lazily, and the appearance, layout and modal
// presentation around it.
//
// View. view() loads it on first use: loadView (a plain full-screen view by default, or the view
// given to setView before that first use, as a storyboard outlet would be) and then viewDidLoad,
// once.
//
// Appearance. viewWillAppear / viewDidAppear and viewWillDisappear / viewDidDisappear frame every
// change of visibility: a window's root when the window is shown, a presented controller when it
// comes and goes, and the presenter below a full-screen presentation (an over-full-screen one,
// such as an alert, leaves the presenter on screen and tells it nothing). Containers forward the
// calls to the children that are on screen.
//
// Layout. A layout pass (the window runs one per frame, and at once when a controller is
// presented) gives each controller whose view changed size, or that asked with setNeedsLayout,
// viewWillLayoutSubviews, its own layout of its views, then viewDidLayoutSubviews.
//
// Presentation. present() shows a controller modally over everything below it: its view goes into
// a full-window container laid over the window's root view, so it draws over the scene and takes
// touches before it (the container takes every touch its controller's view lets through: nothing
// below a presented controller can be touched). A child presents through its outermost parent.
// One controller presents at most one other; a chain of presentations builds the stack that
// findTopMostViewController-style lookups follow. dismiss() on a presenter takes down what it
// presents and everything above; on a presented controller (or a child of one) it asks the
// presenter. Animated presentation is a short slide (full screen) or pop (alerts) on the frame
// clock; completions run when it ends. Refused calls write one console line and change nothing.
//
// Ownership: a presenter owns what it presents and a container its children; the presented
// controller and a child hold their presenter and parent weakly. The root belongs to its window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/DeviceProfile.h"
#include "platform/scene/Color.h"
#include "platform/scene/Geometry.h"

class UIView;
class UIWindow;
class UINavigationController;
class UINavigationItem;
class PresentationContainerView;

enum class UIModalPresentationStyle { FullScreen, OverFullScreen };

class UIViewController : public std::enable_shared_from_this<UIViewController> {
public:
    using Completion = std::function<void()>;

    UIViewController();
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // ---- View.
    const std::shared_ptr<UIView>& view();
    std::shared_ptr<UIView> viewIfLoaded() const { return viewLoaded_ ? view_ : nullptr; }
    bool isViewLoaded() const { return viewLoaded_; }
    // Before the first load: the view that load uses instead of loadView's. Afterwards: replaces
    // the loaded view (viewDidLoad does not run again).
    void setView(std::shared_ptr<UIView> view);
    void loadViewIfNeeded() { view(); }

    const std::string& title() const { return title_; }
    void setTitle(std::string t);
    // Title and bar buttons a navigation controller shows for this controller (made on first use).
    UINavigationItem& navigationItem();

    // ---- Hooks for subclasses.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // The interface orientations this controller can be shown in (UIInterfaceOrientationMask
    // bits): all by default. A window's root decides the interface orientation (DeviceProfile).
    virtual unsigned supportedInterfaceOrientations() const { return UIInterfaceOrientationMaskAll; }

    // ---- Layout.
    void setNeedsLayout() { needsLayout_ = true; }
    // Runs the layout pass of this controller and the controllers inside it now.
    void layoutIfNeeded();

    // ---- Presentation.
    void present(std::shared_ptr<UIViewController> controller, bool animated, Completion completion = {});
    void dismiss(bool animated, Completion completion = {});
    std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }
    bool isBeingPresented() const { return transition_ == Transition::Presenting; }
    bool isBeingDismissed() const { return transition_ == Transition::Dismissing; }
    UIModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(UIModalPresentationStyle s) { presentationStyle_ = s; }

    // ---- Containment.
    std::shared_ptr<UIViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& children() const { return children_; }
    void addChild(std::shared_ptr<UIViewController> child);
    void removeFromParent();
    // The nearest navigation controller among the parents, or none.
    UINavigationController* navigationController() const;

    // The window this controller is shown in (as its root, inside it, or presented over it).
    UIWindow* window() const;

protected:
    // The controller's own layout of its views, between the two layout hooks (containers place
    // their children's views here).
    virtual void layoutContents() {}
    // The children on screen, which hear the appearance calls and layout passes (all by default).
    virtual std::vector<std::shared_ptr<UIViewController>> visibleChildren() const { return children_; }
    // Where the view sits in the full-window container while presented (the container's bounds).
    virtual CGRect frameForPresentation(CGRect containerBounds) { return containerBounds; }
    // What the container draws under the presented view: opaque white for a full-screen
    // presentation, nothing over full screen.
    virtual UIColor presentationBackdropColor() const;
    // Seconds of the animated presentation and dismissal (0: immediate).
    virtual double presentationAnimationSeconds() const { return 0.3; }
    virtual double dismissalAnimationSeconds() const { return 0.3; }

    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

private:
    friend class UIWindow;
    friend class PresentationContainerView;
    enum class Transition { None, Presenting, Dismissing };
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    UIViewController* outermost();
    void runLayoutPass(bool force);
    void finishPresentation(bool animated);
    void finishDismissal(bool animated);
    UIView* containerView() const;
    // Lays the container over the window and orders the containers above it; true when it moved.
    void placeContainer(CGRect windowBounds);

    std::shared_ptr<UIView> view_;
    bool viewLoaded_ = false;
    bool loading_ = false;
    std::string title_;
    std::unique_ptr<UINavigationItem> navigationItem_;

    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;

    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    std::shared_ptr<PresentationContainerView> container_;  // while presented
    UIModalPresentationStyle presentationStyle_ = UIModalPresentationStyle::FullScreen;
    Transition transition_ = Transition::None;
    bool transitionAnimated_ = false;
    std::vector<Completion> pendingCompletions_;

    Appearance appearance_ = Appearance::Disappeared;
    bool needsLayout_ = true;
    CGSize laidOutSize_{-1, -1};

    UIWindow* window_ = nullptr;  // set on a window's root only
};
