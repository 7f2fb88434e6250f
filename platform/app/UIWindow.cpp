/*
 * Tracks which window is key and carries a root controller through appearance, layout and
 * presentation. The key order holds plain pointers, so a window enters it through
 * makeKeyAndVisible and its destructor takes it out. Showing a window and giving a visible one a
 * new root follow the same path: begin the appearance, lay out, end the appearance.
 */
#include "platform/app/UIWindow.h"

#include <algorithm>
#include <vector>

#include "platform/app/UIView.h"
#include "platform/app/UIViewController.h"

namespace {

// Live windows in the order they were last made key.
std::vector<UIWindow*>& keyOrder() {
    static std::vector<UIWindow*> windows;
    return windows;
}

}  // namespace

UIWindow::UIWindow(CGRect frame) : frame_(frame) {}

UIWindow::~UIWindow() {
    auto& k = keyOrder();
    k.erase(std::remove(k.begin(), k.end(), this), k.end());
    // The controller is shared and may outlive the window, so its back pointer is cleared, but
    // only if it still points here.
    if (root_ && root_->window_ == this) root_->window_ = nullptr;
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> root) {
    if (root == root_) return;
    if (auto old = root_) {
        if (old->presentedViewController()) old->dismiss(false);
        if (visible_) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        old->window_ = nullptr;
    }
    root_ = std::move(root);
    if (!root_) return;
    // A controller belongs to one window at a time. root_ already holds it here, so emptying the
    // other window's root_ cannot destroy it.
    if (root_->window_ && root_->window_ != this) root_->window_->root_.reset();
    root_->window_ = this;
    root_->view();
    if (visible_) {
        root_->beginAppearanceTransition(true, false);
        layoutIfNeeded();
        root_->endAppearanceTransition();
    }
}

void UIWindow::makeKeyAndVisible() {
    auto& k = keyOrder();
    // Erasing first keeps each window in the list once; a window made key again moves to the back.
    k.erase(std::remove(k.begin(), k.end(), this), k.end());
    k.push_back(this);
    if (visible_) return;
    visible_ = true;
    if (!root_) return;
    root_->beginAppearanceTransition(true, false);
    layoutIfNeeded();
    root_->endAppearanceTransition();
}

bool UIWindow::isKeyWindow() const { return keyWindow() == this; }

UIWindow* UIWindow::keyWindow() {
    const auto& k = keyOrder();
    return k.empty() ? nullptr : k.back();
}

std::shared_ptr<UIView> UIWindow::presentationHost() const {
    return root_ ? root_->viewIfLoaded() : nullptr;
}

void UIWindow::layoutIfNeeded() {
    if (!root_) return;
    root_->runLayoutPass(false);
    const auto host = presentationHost();
    if (!host) return;
    // The containers of the presentation chain stay the topmost subviews of the host, in chain
    // order (views added to the host later, such as banners, go below them).
    std::vector<UIView*> chain;
    for (auto p = root_->presentedViewController(); p; p = p->presentedViewController())
        if (UIView* c = p->containerView(); c && c->superview() == host.get()) chain.push_back(c);
    const auto& subviews = host->subviews();
    bool ordered = subviews.size() >= chain.size();
    // Compares the chain with the tail of the subviews: with five subviews and two containers,
    // indexes 3 and 4 must match.
    for (size_t i = 0; ordered && i < chain.size(); ++i)
        ordered = subviews[subviews.size() - chain.size() + i].get() == chain[i];
    // Raising in chain order leaves the last presented container on top.
    if (!ordered)
        for (UIView* c : chain) host->bringSubviewToFront(c);
    for (auto p = root_->presentedViewController(); p; p = p->presentedViewController()) {
        p->placeContainer(bounds());
        p->runLayoutPass(false);
    }
}
