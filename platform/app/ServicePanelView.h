// ServicePanelView: how the stand-ins for the platform's own screens look (the game service's
// leaderboards and achievements, the store's review request and product page, a failed sign-in):
// a plain card in the middle of the view with a title, a few lines that say what the real screen
// would do, an optional list of rows and a Close button at the bottom. A row is a label on the
// left and a value on the right; a marked row (the local player's score, say) is highlighted and
// bold; a heading row names the list below it. Rows that do not fit the view are summed up in one
// last row.
//
// The view takes every touch that reaches it; a touch that goes down and up on the Close button
// runs the close action. It draws itself with scene nodes, laid out again whenever its size
// changes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/UIView.h"

class ServicePanelView : public UIView {
public:
    struct Row {
        std::string label;
        std::string value;
        bool marked = false;
        bool heading = false;
    };
    struct Content {
        std::string title;
        std::vector<std::string> lines;
        std::vector<Row> rows;
    };

    static constexpr double kMaxCardWidth = 340;
    static constexpr double kScreenMargin = 16;
    static constexpr double kRowHeight = 30;
    static constexpr double kButtonHeight = 44;

    ServicePanelView(Content content, std::function<void()> onClose);

    const Content& content() const { return content_; }
    // In this view's points (origin top left, y down), for its current size.
    CGRect cardFrame();
    CGRect closeButtonFrame();
    // The rows on the card (the summing-up row not counted).
    size_t shownRowCount();

    void setFrame(CGRect f) override;
    bool touchesBegan(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;
    SKNodePtr drawingNode() override;

private:
    void layoutIfNeeded();
    bool onClose(const TouchSet& touches) const;

    Content content_;
    std::function<void()> onClose_;
    bool downOnClose_ = false;
    bool laidOut_ = false;
    CGRect card_;
    CGRect button_;
    size_t shownRows_ = 0;
    SKNodePtr drawing_;
};
