// ServicePanel: a stand-in for one of the platform's own screens, shown as a plain panel over the
// game (ServicePanelView: a title, what the real screen would do, optional rows, a Close button).
// It is presented over full screen, so the game stays on screen, dimmed, underneath and the
// controller below hears no disappearance; nothing below it can be touched while it is up.
//
// Close runs the close action when there is one (the owner then takes the panel down, as a
// delegate dismisses a platform screen), else the panel dismisses itself. show() presents a panel
// the way the system puts up its own screens: on the top-most controller of the key window.
#pragma once

#include <functional>
#include <memory>

#include "platform/app/ServicePanelView.h"
#include "platform/app/UIViewController.h"

class ServicePanel : public UIViewController {
public:
    using Content = ServicePanelView::Content;

    explicit ServicePanel(Content content, std::function<void()> closeAction = {});

    // Presented, animated, on the top-most controller of the key window. False when there is no
    // key window with a root controller (tests without a host): nothing is shown.
    static bool show(const std::shared_ptr<ServicePanel>& panel);

    const Content& content() const { return content_; }
    // What the Close button does.
    void close();

    void loadView() override;
    std::shared_ptr<ServicePanelView> panelView();

protected:
    UIColor presentationBackdropColor() const override;

private:
    Content content_;
    std::function<void()> closeAction_;
};
