// The page the local compose stand-ins (share sheet, mail composer) draw: a light sheet with a
// title, a few lines of what will be sent, a cancel button in the top left and a confirm button
// in the top right. A tap (down and up on the same button) runs that button's closure; the page
// takes every touch. It knows nothing of what is composed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app/UIView.h"

class ComposeSheetView : public UIView {
public:
    using Tap = std::function<void()>;

    static constexpr double kButtonWidth = 80;
    static constexpr double kButtonHeight = 44;
    static constexpr double kMargin = 12;

    ComposeSheetView(std::string title, std::string cancelTitle, std::string confirmTitle, Tap onCancel,
                     Tap onConfirm);

    void setLines(std::vector<std::string> lines) { lines_ = std::move(lines); }

    // Button places in the view's points (y down).
    CGRect cancelFrame() const;
    CGRect confirmFrame() const;

    bool touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet&) override { down_ = Button::None; }
    SKNodePtr drawingNode() override;

private:
    enum class Button { None, Cancel, Confirm };
    Button buttonAt(const TouchSet& touches) const;

    std::string title_, cancelTitle_, confirmTitle_;
    Tap onCancel_, onConfirm_;
    std::vector<std::string> lines_;
    Button down_ = Button::None;
};
