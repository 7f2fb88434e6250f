// UINavigationController: a container that shows its top view controller below a navigation bar.
// The bar shows the top controller's navigation item: its title (the controller's title when the
// item has none) and a bar button on either side. A tap on a bar button runs its action; the
// rest of the bar takes touches and does nothing with them.
//
// The stack holds one controller, the root, given at creation; it is the top view controller.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/UIViewController.h"

class UIBarButtonItem {
public:
    using Action = std::function<void(UIBarButtonItem& sender)>;
    UIBarButtonItem(std::string title, Action action) : title_(std::move(title)), action_(std::move(action)) {}

    const std::string& title() const { return title_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // What a tap runs (the target-action pair of the item; capture the target weakly).
    void tap() {
        if (enabled_ && action_) action_(*this);
    }

private:
    std::string title_;
    Action action_;
    bool enabled_ = true;
};

class UINavigationItem {
public:
    std::optional<std::string> title;  // none: the controller's title
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem;
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem;
};

class UINavigationController : public UIViewController {
public:
    static constexpr double navigationBarHeight = 44;

    static std::shared_ptr<UINavigationController> withRoot(std::shared_ptr<UIViewController> root);

    std::shared_ptr<UIViewController> topViewController() const;
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return children(); }

    // The bar's frame in the controller's view and the title it shows.
    CGRect navigationBarFrame() const;
    std::string barTitle() const;
    // The frames of the bar buttons in the controller's view (empty rectangle: no button).
    CGRect leftBarButtonFrame() const { return leftFrame_; }
    CGRect rightBarButtonFrame() const { return rightFrame_; }

    void loadView() override;

protected:
    void layoutContents() override;
    std::vector<std::shared_ptr<UIViewController>> visibleChildren() const override;

private:
    friend class NavigationView;
    UIBarButtonItem* barButtonAt(CGPoint viewPoint) const;
    UINavigationItem& navigationItemOfTop() const;

    CGRect leftFrame_;
    CGRect rightFrame_;
};
