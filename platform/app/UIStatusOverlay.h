// UIStatusOverlay: a status message laid over a whole view: a clear mask that takes every touch,
// and in the middle a dark rounded box with a text, either with a turning spinner (work in
// progress) or as an error that takes itself away after kErrorSeconds. One overlay per view: a
// second show replaces the message of the first.
#pragma once

#include <memory>
#include <string>

#include "platform/app/UIView.h"

class UIStatusOverlay : public UIView {
public:
    static constexpr double kErrorSeconds = 1.5;

    // Over `host`, sized to its bounds; the overlay already there, if any, takes the new message.
    static std::shared_ptr<UIStatusOverlay> show(UIView& host, const std::string& text);
    static std::shared_ptr<UIStatusOverlay> showError(UIView& host, const std::string& text);
    static void dismiss(UIView& host);
    // The overlay over `host`; none.
    static std::shared_ptr<UIStatusOverlay> current(const UIView& host);

    const std::string& text() const { return text_; }
    bool isError() const { return error_; }

    bool touchesBegan(const TouchSet& touches) override { return true; }
    void advanceFrame(double currentTime, double dt) override;
    SKNodePtr drawingNode() override;

private:
    static std::shared_ptr<UIStatusOverlay> attach(UIView& host);
    void setMessage(const std::string& text, bool error);
    void rebuild();

    std::string text_;
    bool error_ = false;
    double shownSeconds_ = 0;
    SKNodePtr drawing_;
    SKNodePtr spinner_;
};
