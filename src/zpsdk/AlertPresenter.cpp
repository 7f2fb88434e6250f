/*
 * Funnels the requests for alerts and action sheets into two private steps: one turns a list of
 * titled, styled buttons into a controller, the other presents a controller on whatever is on top
 * at that moment. Plain title lists are first widened to default-styled buttons, so both kinds of
 * list share the same wiring. The single instance holds no state and serves only to reach the
 * lookup of the top controller. Callers get the controller back whether or not it was presented,
 * so one that waits for an answer has to check.
 */
#include "zpsdk/AlertPresenter.h"

#include "platform/app/UIView.h"
#include "platform/app/UIViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Console.h"

namespace {

// Keeps the order of the titles, because a button's position in this list becomes the index its
// tap reports.
std::vector<AlertPresenter::StyledButton> defaultStyled(const std::vector<std::string>& titles) {
    std::vector<AlertPresenter::StyledButton> buttons;
    buttons.reserve(titles.size());
    for (const auto& t : titles) buttons.emplace_back(t, UIAlertActionStyle::Default);
    return buttons;
}

}  // namespace

AlertPresenter& AlertPresenter::shared() {
    static AlertPresenter presenter;
    return presenter;
}

std::shared_ptr<UIViewController> AlertPresenter::topViewController() const {
    UIWindow* window = UIWindow::keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    if (!top) {
        Console::line("AlertPresenter: no view is set yet; this may be called while a view is still loading, "
                      "call it after the view has appeared");
        return nullptr;
    }
    while (top->presentedViewController()) top = top->presentedViewController();
    // The loop ends at a controller that presents nothing itself and so can present the alert. A
    // root that presented A, which in turn presented B, yields B.
    return top;
}

std::shared_ptr<ZPUIAlertController> AlertPresenter::build(const std::string& title, const std::string& message,
                                                           UIAlertControllerStyle style,
                                                           const std::vector<StyledButton>& buttons,
                                                           const TapBlock& tapBlock) {
    auto alert = ZPUIAlertController::make(title, message, style);
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The block and the index are captured by value: a tap comes long after this call has
        // returned, when the referenced parameter may be gone. Each action thus owns a separate
        // copy of the block, so state that the buttons must share has to sit behind a pointer
        // inside it.
        alert->addAction(UIAlertAction::withTitle(buttons[i].first, buttons[i].second,
                                                  [tapBlock, i](UIAlertAction& action) {
                                                      // Calling an empty std::function throws, so a caller
                                                      // that passes no block gets buttons that do nothing
                                                      // further.
                                                      if (tapBlock) tapBlock(action, i);
                                                  }));
    }
    return alert;
}

// The outer pointer tells the two kinds of request apart: null means an alert, which needs no
// anchor, while a pointer to an empty shared_ptr means a sheet without a view, which gets an empty
// rectangle. It is read only during this call, so callers may pass the address of their own
// parameter.
std::shared_ptr<ZPUIAlertController> AlertPresenter::show(std::shared_ptr<ZPUIAlertController> alert,
                                                          const std::shared_ptr<UIView>* sourceView) {
    if (sourceView)
        if (UIPopoverPresentationController* popover = alert->popoverPresentationController()) {
            popover->sourceView = *sourceView;
            popover->sourceRect = *sourceView ? (*sourceView)->bounds() : CGRect{};
        }
    if (auto top = shared().topViewController()) top->present(alert, true);
    return alert;
}

std::shared_ptr<ZPUIAlertController> AlertPresenter::alert(const std::string& title) {
    return alert(title, std::string(), "OK", nullptr);
}

std::shared_ptr<ZPUIAlertController> AlertPresenter::alert(const std::string& title, const std::string& message) {
    return alert(title, message, "OK", nullptr);
}

std::shared_ptr<ZPUIAlertController> AlertPresenter::alert(const std::string& title, const std::string& message,
                                                           const std::string& acceptMessage,
                                                           UIAlertAction::Handler acceptBlock) {
    auto a = ZPUIAlertController::make(title, message, UIAlertControllerStyle::Alert);
    // Added directly instead of through build, since this handler takes the action alone and has
    // no use for an index.
    a->addAction(UIAlertAction::withTitle(acceptMessage, UIAlertActionStyle::Default, std::move(acceptBlock)));
    return show(std::move(a), nullptr);
}

std::shared_ptr<ZPUIAlertController> AlertPresenter::alert(const std::string& title, const std::string& message,
                                                           const std::vector<std::string>& buttons,
                                                           TapBlock tapBlock) {
    return show(build(title, message, UIAlertControllerStyle::Alert, defaultStyled(buttons), tapBlock), nullptr);
}

std::shared_ptr<ZPUIAlertController> AlertPresenter::alert(const std::string& title, const std::string& message,
                                                           const std::vector<StyledButton>& buttons,
                                                           TapBlock tapBlock) {
    return show(build(title, message, UIAlertControllerStyle::Alert, buttons, tapBlock), nullptr);
}

// The actions arrive ready-made with their own handlers, so no tap block or index is involved
// here.
std::shared_ptr<ZPUIAlertController> AlertPresenter::actionSheet(
    const std::string& title, const std::string& message, const std::shared_ptr<UIView>& sourceView,
    const std::vector<std::shared_ptr<UIAlertAction>>& actions) {
    auto a = ZPUIAlertController::make(title, message, UIAlertControllerStyle::ActionSheet);
    for (const auto& action : actions) a->addAction(action);
    return show(std::move(a), &sourceView);
}

std::shared_ptr<ZPUIAlertController> AlertPresenter::actionSheet(const std::string& title, const std::string& message,
                                                                 const std::shared_ptr<UIView>& sourceView,
                                                                 const std::vector<std::string>& buttons,
                                                                 TapBlock tapBlock) {
    return show(build(title, message, UIAlertControllerStyle::ActionSheet, defaultStyled(buttons), tapBlock),
                &sourceView);
}
