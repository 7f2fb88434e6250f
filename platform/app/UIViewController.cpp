/*
 * Drives a view controller's life: loading its view on demand, appearance callbacks, layout
 * passes, parent and child links, and modal presentation. Children form a tree; a presentation
 * links the outermost controller of one tree to a controller on top, whose view sits in a
 * container view hung in the window. Presenting and dismissing begin appearance transitions,
 * animate the container if asked to, and finish through finishPresentation or finishDismissal,
 * which end those transitions and then run the completions. Links down the tree and up the
 * presentation stack are shared pointers, the links back are weak.
 */
#include "platform/app/UIViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/app/DeviceProfile.h"
#include "platform/app/UINavigationController.h"
#include "platform/app/UIView.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKShapeNode.h"

// ---- The full-window container of a presented controller ------------------------------------

// Lies over the window's root view and holds the presented controller's view. It takes every
// touch that view lets through (a modal presentation blocks what lies below), draws the backdrop
// and runs the presentation's animation on the host's frames.
class PresentationContainerView : public UIView {
public:
    PresentationContainerView(CGRect frame, UIColor backdrop, bool slides)
        : UIView(frame), backdrop_(backdrop), slides_(slides) {}

    bool touchesBegan(const TouchSet&) override { return true; }

    // Runs the animation from its start; done runs once at its end (not when it is cut short).
    void animate(bool presenting, double seconds, std::function<void()> done) {
        presenting_ = presenting;
        seconds_ = seconds;
        elapsed_ = 0;
        done_ = std::move(done);
        // Puts the container in its starting position now, so no frame shows it at rest first.
        apply(0);
    }
    void stopAnimation() {
        // The callback goes first, so a cut animation reports nothing and the caller must finish
        // the transition itself.
        done_ = nullptr;
        seconds_ = 0;
        apply(1);
        // A dismissal's last step leaves the container shifted or enlarged; the transform is
        // cleared in either direction.
        setTransform({});
        backdropShare_ = presenting_ ? 1 : 0;
    }
    bool isAnimating() const { return seconds_ > 0; }

    void advanceFrame(double, double dt) override {
        if (seconds_ <= 0) return;
        elapsed_ += dt;
        const double t = std::min(1.0, elapsed_ / seconds_);
        apply(t);
        if (t < 1) return;
        seconds_ = 0;
        // The callback is moved out because it may reach stopAnimation, which resets done_; a
        // function must not be destroyed while it runs.
        if (auto done = std::move(done_)) {
            done_ = nullptr;
            done();
        }
    }

    SKNodePtr drawingNode() override {
        const float alpha = backdrop_.alpha * static_cast<float>(backdropShare_);
        if (alpha <= 0) return nullptr;
        const CGSize s = bounds().size;
        if (!shape_ || !(shapeSize_ == s)) {
            shape_ = SKShapeNode::withRect({0, 0, s.width, s.height});
            shape_->setLineWidth(0);
            shapeSize_ = s;
        }
        UIColor c = backdrop_;
        c.alpha = alpha;
        shape_->setFillColor(c);
        return shape_;
    }

private:
    // t: 0 at the animation's start, 1 at its end.
    void apply(double t) {
        // At t = 0.5 e is 0.875: a sliding presentation 480 points high is then 60 points below
        // its place; a fading one is scaled by 1.0125 with 0.875 of its backdrop.
        const double e = 1 - (1 - t) * (1 - t) * (1 - t);  // ease out
        const double shown = presenting_ ? e : 1 - e;         // 1: fully on screen
        if (slides_) {
            setTransform(CGAffineTransform::translation(0, (1 - shown) * bounds().size.height));
            backdropShare_ = 1;
        } else {
            const double k = 1 + 0.1 * (1 - shown);
            setTransform(CGAffineTransform::scale(k, k));
            backdropShare_ = shown;
        }
        if (t >= 1 && presenting_) setTransform({});
    }

    UIColor backdrop_;
    bool slides_;
    bool presenting_ = true;
    double seconds_ = 0;
    double elapsed_ = 0;
    double backdropShare_ = 1;
    std::function<void()> done_;
    std::shared_ptr<SKShapeNode> shape_;
    CGSize shapeSize_;
};

// ---- View -----------------------------------------------------------------------------------

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() {
    // The window's host view also owns the container, so it would stay there after its controller
    // is gone.
    if (container_) container_->removeFromSuperview();
}

const std::shared_ptr<UIView>& UIViewController::view() {
    // loading_ lets loadView call view() without recursing; it then gets whatever view_ holds,
    // possibly null.
    if (!viewLoaded_ && !loading_) {
        loading_ = true;
        if (!view_) loadView();
        if (!view_) {
            const CGSize b = DeviceProfile::current().bounds();
            view_ = std::make_shared<UIView>(CGRect{0, 0, b.width, b.height});
        }
        // Set before viewDidLoad, so a view() call from there returns the view at once.
        viewLoaded_ = true;
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
    // While presented, the new view takes the old one's place in the container; this must happen
    // before view_ is overwritten. With no view loaded yet, the new one is just stored and view()
    // later uses it instead of calling loadView.
    if (viewLoaded_ && view_ && view_ != view && container_ && view_->superview() == container_.get()) {
        view_->removeFromSuperview();
        if (view) container_->addSubview(view);
    }
    view_ = std::move(view);
    needsLayout_ = true;
}

void UIViewController::loadView() {
    const CGSize b = DeviceProfile::current().bounds();
    view_ = std::make_shared<UIView>(CGRect{0, 0, b.width, b.height});
}

void UIViewController::setTitle(std::string t) {
    title_ = std::move(t);
    if (auto nav = parent()) nav->setNeedsLayout();
}

UINavigationItem& UIViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_unique<UINavigationItem>();
    return *navigationItem_;
}

UIColor UIViewController::presentationBackdropColor() const {
    return presentationStyle_ == UIModalPresentationStyle::FullScreen ? UIColor::white() : UIColor::clear();
}

// ---- Appearance -----------------------------------------------------------------------------

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // A repeated call is dropped, and since the state is set before the callback, a call from
        // inside the callback is too. A turn from Appearing to Disappearing is let through, with
        // no viewDidAppear between.
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        appearance_ = Appearance::Appearing;
        view();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    transitionAnimated_ = animated;
    for (const auto& c : visibleChildren()) c->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(transitionAnimated_);
    } else {
        return;
    }
    for (const auto& c : visibleChildren()) c->endAppearanceTransition();
}

// ---- Layout ---------------------------------------------------------------------------------

void UIViewController::layoutIfNeeded() { runLayoutPass(false); }

void UIViewController::runLayoutPass(bool force) {
    if (!viewLoaded_ || !view_) return;
    if (force || needsLayout_ || !(view_->bounds().size == laidOutSize_)) {
        // Cleared before the hooks run, so a setView call inside them still asks for another pass.
        needsLayout_ = false;
        viewWillLayoutSubviews();
        layoutContents();
        viewDidLayoutSubviews();
        // Taken after the hooks, so a size they give the view does not cause another pass.
        if (view_) laidOutSize_ = view_->bounds().size;
    }
    for (const auto& c : visibleChildren()) c->runLayoutPass(false);
}

UIView* UIViewController::containerView() const { return container_.get(); }

void UIViewController::placeContainer(CGRect windowBounds) {
    if (!container_) return;
    if (!(container_->frame() == windowBounds)) {
        container_->setFrame(windowBounds);
        needsLayout_ = true;
    }
    if (view_ && view_->superview() == container_.get()) {
        const CGRect f = frameForPresentation(container_->bounds());
        if (!(view_->frame() == f)) view_->setFrame(f);
    }
}

// ---- Containment ----------------------------------------------------------------------------

void UIViewController::addChild(std::shared_ptr<UIViewController> child) {
    if (!child || child.get() == this) return;
    for (auto p = parent(); p; p = p->parent())
        if (p == child) return;  // would make a cycle
    // removeFromParent clears parent_, so it has to come before the new link; a child added again
    // moves to the end.
    child->removeFromParent();
    child->parent_ = weak_from_this();
    children_.push_back(std::move(child));
}

void UIViewController::removeFromParent() {
    auto p = parent();
    if (!p) return;
    auto keep = shared_from_this();
    auto& c = p->children_;
    c.erase(std::remove(c.begin(), c.end(), keep), c.end());
    parent_.reset();
}

UINavigationController* UIViewController::navigationController() const {
    for (auto p = parent(); p; p = p->parent())
        if (auto* nav = dynamic_cast<UINavigationController*>(p.get())) return nav;
    return nullptr;
}

UIWindow* UIViewController::window() const {
    const UIViewController* c = this;
    while (c) {
        // The walk goes up through parents first, then across to the presenter, until a controller
        // that holds a window is found; with neither left the result is null.
        if (c->window_) return c->window_;
        if (auto p = c->parent_.lock()) {
            c = p.get();
        } else if (auto q = c->presenting_.lock()) {
            c = q.get();
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

UIViewController* UIViewController::outermost() {
    // Stops at the top of the parent chain and does not cross to a presenter, so a presented
    // controller can present in turn.
    UIViewController* c = this;
    while (auto p = c->parent_.lock()) c = p.get();
    return c;
}

// ---- Presentation ---------------------------------------------------------------------------

void UIViewController::present(std::shared_ptr<UIViewController> controller, bool animated,
                               Completion completion) {
    if (!controller) return;
    UIViewController* source = outermost();
    if (controller.get() == source || controller->presenting_.lock() || controller->parent_.lock() ||
        controller->window_) {
        Console::line("UIViewController: cannot present a controller that is already on screen");
        return;
    }
    if (source->presented_) {
        Console::line("UIViewController: already presenting another controller; present from the one on top");
        return;
    }
    if (source->transition_ == Transition::Dismissing) {
        Console::line("UIViewController: cannot present from a controller that is being dismissed");
        return;
    }
    UIWindow* window = source->window();
    std::shared_ptr<UIView> host = window ? window->presentationHost() : nullptr;
    if (!host) {
        Console::line("UIViewController: cannot present from a controller whose view is not in a window");
        return;
    }

    auto keepSource = source->shared_from_this();
    // The links, the container and the state are in place before the view loads, so a dismiss
    // called from viewDidLoad finds a presentation to undo.
    source->presented_ = controller;
    controller->presenting_ = keepSource;
    const bool full = controller->presentationStyle_ == UIModalPresentationStyle::FullScreen;
    controller->container_ = std::make_shared<PresentationContainerView>(
        window->bounds(), controller->presentationBackdropColor(), full);
    controller->transition_ = Transition::Presenting;
    if (completion) controller->pendingCompletions_.push_back(std::move(completion));
    auto view = controller->view();  // loads it
    if (view && controller->container_) controller->container_->addSubview(view);
    if (!controller->container_ || source->presented_ != controller) return;  // undone while loading
    host->addSubview(controller->container_);

    controller->beginAppearanceTransition(true, animated);
    if (full) source->beginAppearanceTransition(false, animated);
    window->layoutIfNeeded();

    // With 0 seconds the presentation ends, completion included, before present returns.
    const double seconds = animated ? controller->presentationAnimationSeconds() : 0;
    if (seconds > 0) {
        // A strong capture would close a cycle: controller, container, callback, controller.
        std::weak_ptr<UIViewController> weak = controller;
        controller->container_->animate(true, seconds, [weak, animated] {
            if (auto c = weak.lock()) c->finishPresentation(animated);
        });
    } else {
        controller->finishPresentation(animated);
    }
}

void UIViewController::finishPresentation(bool animated) {
    // Lets the finish take effect once, since both the animation's end and dismiss can call it.
    if (transition_ != Transition::Presenting) return;
    transition_ = Transition::None;
    auto keep = shared_from_this();
    endAppearanceTransition();
    // Only a full-screen presentation made the presenter disappear, so only then has it a
    // transition to end.
    if (presentationStyle_ == UIModalPresentationStyle::FullScreen)
        if (auto p = presenting_.lock()) p->endAppearanceTransition();
    // Moved out first, as a completion may present or dismiss and so add to the list.
    auto completions = std::move(pendingCompletions_);
    pendingCompletions_.clear();
    for (auto& c : completions)
        if (c) c();
}

void UIViewController::dismiss(bool animated, Completion completion) {
    if (!presented_) {
        // With nothing presented here the request goes to the presenter, or else to the parent, so
        // a child inside a presented container can close that container by calling dismiss on
        // itself.
        if (auto p = presenting_.lock()) return p->dismiss(animated, std::move(completion));
        if (auto p = parent_.lock()) return p->dismiss(animated, std::move(completion));
        if (completion) completion();  // nothing to dismiss: the caller goes on
        return;
    }
    auto victim = presented_;
    if (victim->transition_ == Transition::Dismissing) {
        // Already on its way out: the completion waits for the running dismissal.
        if (completion) victim->pendingCompletions_.push_back(std::move(completion));
        return;
    }
    if (victim->transition_ == Transition::Presenting) {
        // Cutting the animation drops its callback, so finishPresentation is called directly:
        // viewDidAppear and waiting completions come before the dismissal starts.
        if (victim->container_) victim->container_->stopAnimation();
        victim->finishPresentation(victim->transitionAnimated_);
    }
    if (presented_ != victim) return;  // a completion changed the stack
    victim->transition_ = Transition::Dismissing;
    if (completion) victim->pendingCompletions_.push_back(std::move(completion));

    // Everything above the victim goes with it.
    for (auto c = victim; c; c = c->presented_) c->beginAppearanceTransition(false, animated);
    // A full-screen victim had covered this controller, which now comes back; finishDismissal ends
    // this transition.
    if (victim->presentationStyle_ == UIModalPresentationStyle::FullScreen)
        beginAppearanceTransition(true, animated);

    const double seconds = animated ? victim->dismissalAnimationSeconds() : 0;
    if (seconds > 0 && victim->container_) {
        // Those above the victim leave at once; the victim itself animates away.
        if (victim->presented_) victim->presented_->finishDismissal(false);
        std::weak_ptr<UIViewController> weak = victim;
        victim->container_->animate(false, seconds, [weak, animated] {
            if (auto c = weak.lock()) c->finishDismissal(animated);
        });
    } else {
        victim->finishDismissal(animated);
    }
}

void UIViewController::finishDismissal(bool animated) {
    auto keep = shared_from_this();
    // The stack unwinds from the top: with B presented on A and C on B, finishing B finishes C
    // first.
    if (presented_) presented_->finishDismissal(animated);
    auto presenter = presenting_.lock();
    if (container_) {
        container_->stopAnimation();
        container_->removeFromSuperview();
        if (view_ && view_->superview() == container_.get()) view_->removeFromSuperview();
        container_.reset();
    }
    presenting_.reset();
    transition_ = Transition::None;
    beginAppearanceTransition(false, animated);  // no-op when already told
    endAppearanceTransition();
    // The link is cleared before the completions run, so one of them can present the next
    // controller from the same presenter.
    if (presenter && presenter->presented_ == keep) {
        presenter->presented_.reset();
        if (presentationStyle_ == UIModalPresentationStyle::FullScreen) presenter->endAppearanceTransition();
    }
    auto completions = std::move(pendingCompletions_);
    pendingCompletions_.clear();
    for (auto& c : completions)
        if (c) c();
}
