// UIAlertController: a modal question with a title, a message and a list of actions, as an alert
// (a panel in the middle of the screen over a dimmed backdrop) or an action sheet (a panel at the
// bottom, with the cancel action in a panel of its own below the others). It is presented over
// full screen, so the controller below stays on screen; its view is the panel alone and draws
// itself with scene nodes (panel, title, message, buttons).
//
// Actions: default, cancel and destructive styles; an alert with exactly two actions shows them
// side by side when both titles fit, otherwise one row each. A tap on an enabled action's row
// (touch down and up on the same row; the finger may slide between rows) dismisses the alert at
// once, then runs the action's handler: by then the alert is off screen, so what the handler
// presents goes on the controller the alert was presented from. Touches elsewhere on the screen
// are swallowed while the alert is up.
//
// On a pad, an action sheet has a popover presentation controller: with a source view it sits
// next to the source rectangle instead of at the bottom of the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/UIViewController.h"

class UIView;
class SKNode;
class SKShapeNode;

enum class UIAlertControllerStyle { ActionSheet, Alert };
enum class UIAlertActionStyle { Default, Cancel, Destructive };

class UIAlertAction {
public:
    using Handler = std::function<void(UIAlertAction& action)>;
    static std::shared_ptr<UIAlertAction> withTitle(std::string title, UIAlertActionStyle style,
                                                    Handler handler = {});
    UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

    const std::string& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    void runHandler() {
        if (handler_) handler_(*this);
    }

private:
    std::string title_;
    UIAlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
};

class UIPopoverPresentationController {
public:
    std::weak_ptr<UIView> sourceView;
    CGRect sourceRect;  // in the source view's points
};

class UIAlertController : public UIViewController {
public:
    // Layout measures, in points.
    static constexpr double alertWidth = 270;
    static constexpr double alertRowHeight = 44;
    static constexpr double sheetRowHeight = 57;
    static constexpr double sheetMaxWidth = 400;
    static constexpr double sheetGap = 8;      // between the sheet's panels
    static constexpr double sheetMargin = 10;  // between the sheet and the screen's edges

    static std::shared_ptr<UIAlertController> make(std::string title, std::string message,
                                                   UIAlertControllerStyle style);
    UIAlertController(std::string title, std::string message, UIAlertControllerStyle style);
    ~UIAlertController() override;

    // Empty title or message: not shown.
    const std::string& message() const { return message_; }
    void setMessage(std::string m);
    UIAlertControllerStyle preferredStyle() const { return style_; }

    void addAction(std::shared_ptr<UIAlertAction> action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }

    // Only for an action sheet on a pad; none otherwise.
    UIPopoverPresentationController* popoverPresentationController() const { return popover_.get(); }

    // Where action `index` (of actions()) sits in the alert's view after the last layout pass;
    // an empty rectangle before one.
    CGRect frameOfAction(size_t index) const;
    // The row under a point of the alert's view, or -1.
    int actionIndexAt(CGPoint viewPoint) const;
    // What a completed tap on the action's row does (nothing for a disabled action).
    void tapAction(size_t index);

    void loadView() override;

protected:
    void layoutContents() override;
    CGRect frameForPresentation(CGRect containerBounds) override;
    UIColor presentationBackdropColor() const override;
    double presentationAnimationSeconds() const override { return 0.2; }
    double dismissalAnimationSeconds() const override { return 0; }

private:
    friend class AlertView;
    struct Row {
        CGRect frame;  // view points, y down
        size_t action;
    };
    // The actions in display order: a sheet's cancel action comes last.
    std::vector<size_t> displayOrder() const;
    void setPressed(int row);

    std::string message_;
    UIAlertControllerStyle style_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::unique_ptr<UIPopoverPresentationController> popover_;
    std::vector<Row> rows_;
    std::shared_ptr<SKNode> drawing_;
    std::vector<std::shared_ptr<SKShapeNode>> highlights_;  // one per row
    int pressed_ = -1;                                      // row
};
