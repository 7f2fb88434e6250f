/*
 * Presents a ServicePanelView on top of whatever the key window shows and routes its Close button
 * to close(), which either hands over to the owner's action or dismisses the panel.
 */
#include "platform/app/ServicePanel.h"

#include <utility>

#include "platform/app/UIWindow.h"

ServicePanel::ServicePanel(Content content, std::function<void()> closeAction)
    : content_(std::move(content)), closeAction_(std::move(closeAction)) {
    setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
}

bool ServicePanel::show(const std::shared_ptr<ServicePanel>& panel) {
    UIWindow* window = UIWindow::keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    if (!panel || !top) return false;
    while (top->presentedViewController()) top = top->presentedViewController();
    top->present(panel, true);
    return true;
}

void ServicePanel::close() {
    // The close action may drop the last outside reference to the panel, so this one holds it
    // until the call returns.
    const auto keep = shared_from_this();
    if (closeAction_) {
        closeAction_();
        return;
    }
    if (presentingViewController()) dismiss(true);
}

void ServicePanel::loadView() {
    // The panel owns the view and the view owns this callback; a strong pointer here would make a
    // cycle that keeps both alive.
    std::weak_ptr<ServicePanel> weak = std::static_pointer_cast<ServicePanel>(shared_from_this());
    setView(std::make_shared<ServicePanelView>(content_, [weak] {
        if (auto self = weak.lock()) self->close();
    }));
}

std::shared_ptr<ServicePanelView> ServicePanel::panelView() {
    return std::dynamic_pointer_cast<ServicePanelView>(view());
}

UIColor ServicePanel::presentationBackdropColor() const { return UIColor::withWhite(0, 0.45f); }
