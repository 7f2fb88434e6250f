// AlertPresenter: alerts and action sheets for code that has no view controller at hand. Each
// presenter builds a ZPUIAlertController, presents it, animated, on the top-most view controller
// and returns it; with no top-most controller the alert is returned unshown (the lookup says why
// on the console). Buttons made from a list of titles call the tap block, when there is one, with
// the tapped action and the zero-based index of its title in the list.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zpsdk/ZPUIAlertController.h"

class UIView;
class UIViewController;

class AlertPresenter {
public:
    using TapBlock = std::function<void(UIAlertAction& action, size_t index)>;
    using StyledButton = std::pair<std::string, UIAlertActionStyle>;

    static AlertPresenter& shared();

    // The key window's root followed through its presented controllers; none, with a console
    // line, when there is no key window or it has no root yet.
    std::shared_ptr<UIViewController> topViewController() const;

    // One "OK" action that only closes the alert.
    static std::shared_ptr<ZPUIAlertController> alert(const std::string& title);
    static std::shared_ptr<ZPUIAlertController> alert(const std::string& title, const std::string& message);
    // One action with the given title that runs the block.
    static std::shared_ptr<ZPUIAlertController> alert(const std::string& title, const std::string& message,
                                                      const std::string& acceptMessage,
                                                      UIAlertAction::Handler acceptBlock);
    // One default-style action per title, in order.
    static std::shared_ptr<ZPUIAlertController> alert(const std::string& title, const std::string& message,
                                                      const std::vector<std::string>& buttons,
                                                      TapBlock tapBlock);
    static std::shared_ptr<ZPUIAlertController> alert(const std::string& title, const std::string& message,
                                                      std::initializer_list<std::string> buttons,
                                                      TapBlock tapBlock) {
        return alert(title, message, std::vector<std::string>(buttons), std::move(tapBlock));
    }
    // One action per (title, style) pair, in order.
    static std::shared_ptr<ZPUIAlertController> alert(const std::string& title, const std::string& message,
                                                      const std::vector<StyledButton>& buttons,
                                                      TapBlock tapBlock);

    // Action sheets; on a pad the sheet points at the source view's bounds.
    static std::shared_ptr<ZPUIAlertController> actionSheet(const std::string& title, const std::string& message,
                                                            const std::shared_ptr<UIView>& sourceView,
                                                            const std::vector<std::shared_ptr<UIAlertAction>>& actions);
    static std::shared_ptr<ZPUIAlertController> actionSheet(const std::string& title, const std::string& message,
                                                            const std::shared_ptr<UIView>& sourceView,
                                                            const std::vector<std::string>& buttons,
                                                            TapBlock tapBlock);
    static std::shared_ptr<ZPUIAlertController> actionSheet(const std::string& title, const std::string& message,
                                                            const std::shared_ptr<UIView>& sourceView,
                                                            std::initializer_list<std::string> buttons,
                                                            TapBlock tapBlock) {
        return actionSheet(title, message, sourceView, std::vector<std::string>(buttons), std::move(tapBlock));
    }

private:
    AlertPresenter() = default;
    static std::shared_ptr<ZPUIAlertController> build(const std::string& title, const std::string& message,
                                                      UIAlertControllerStyle style,
                                                      const std::vector<StyledButton>& buttons,
                                                      const TapBlock& tapBlock);
    static std::shared_ptr<ZPUIAlertController> show(std::shared_ptr<ZPUIAlertController> alert,
                                                     const std::shared_ptr<UIView>* sourceView);
};
