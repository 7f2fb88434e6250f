/*
 * Builds and runs an alert or action sheet whose view, an AlertView, passes its touches to the
 * controller and draws the node tree the controller made. Changing the message or adding an action
 * asks for a new layout; layoutContents() then works out the rows, places the view and rebuilds
 * the drawing. During a touch the row under the finger is highlighted, and lifting it there runs
 * tapAction(), which dismisses the alert and calls the handler. Two kinds of index are in use:
 * positions in actions_, in the order they were added, and positions in rows_, in the order they
 * are shown.
 */
#include "platform/app/UIAlertController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/app/DeviceProfile.h"
#include "platform/app/DrawnLabel.h"
#include "platform/app/UIView.h"
#include "platform/app/UIWebView.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/UITouch.h"

namespace {

constexpr double kTextInset = 16;
constexpr double kPopoverGap = 8;
constexpr double kCornerRadius = 13;
constexpr UIColor kPanelColor{0.97f, 0.97f, 0.97f, 1};
constexpr UIColor kHighlightColor{0.85f, 0.85f, 0.85f, 1};
constexpr UIColor kSeparatorColor{0.78f, 0.78f, 0.8f, 1};
constexpr UIColor kTintColor{0, 0.48f, 1, 1};
constexpr UIColor kDestructiveColor{1, 0.23f, 0.19f, 1};

std::shared_ptr<SKLabelNode> makeLabel(const std::string& text, const char* font, double size,
                                       UIColor color, double wrapWidth) {
    auto label = SKLabelNode::withFontNamed(font);
    label->setFontSize(size);
    label->setFontColor(color);
    label->setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode::Center);
    label->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Top);
    if (wrapWidth > 0) {
        label->setNumberOfLines(0);
        label->setPreferredMaxLayoutWidth(wrapWidth);
    }
    label->setText(text);
    return label;
}

// Centred lines wrapped to the width, from the top down; height: what they take.
std::shared_ptr<SKNode> textBlock(const std::string& text, const char* font, double size, UIColor color,
                                  double width, double& height) {
    auto node = SKNode::make<SKNode>();
    height = 0;
    for (const std::string& line : wrapTextLines(text, font, size, width)) {
        auto label = makeLabel(line, font, size, color, 0);
        // Labels hang from their top edge, so the block's origin is the top of its first line and
        // later lines go to negative y. The caller places the whole block by its top.
        label->setPosition({0, -height});
        node->addChild(label);
        height += lineHeightFor(size);
    }
    return node;
}

double labelWidth(const SKLabelNode& l) {
    const auto r = l.contentRect();
    return r ? r->width() : 0;
}

}  // namespace

// The alert's own view: the panels; it takes every touch that lands on it and follows the finger
// over the rows.
class AlertView : public UIView {
public:
    // The owner is held weakly because the controller owns this view; each method locks it and
    // does nothing once the controller is gone.
    AlertView(CGRect frame, std::weak_ptr<UIAlertController> owner) : UIView(frame), owner_(std::move(owner)) {}

    bool touchesBegan(const TouchSet& touches) override {
        track(touches);
        return true;
    }
    void touchesMoved(const TouchSet& touches) override { track(touches); }
    void touchesEnded(const TouchSet& touches) override {
        auto alert = owner_.lock();
        if (!alert || touches.empty()) return;
        // The action is chosen by where the finger lifts, not by where it went down, so sliding to
        // another row picks that one. Lifting outside the rows gives -1 and leaves the alert up.
        const int index = alert->actionIndexAt(convertFromRoot(touches.front()->viewLocation()));
        alert->setPressed(-1);
        if (index >= 0) alert->tapAction(static_cast<size_t>(index));
    }
    void touchesCancelled(const TouchSet&) override {
        if (auto alert = owner_.lock()) alert->setPressed(-1);
    }
    SKNodePtr drawingNode() override {
        auto alert = owner_.lock();
        return alert ? alert->drawing_ : nullptr;
    }

private:
    void track(const TouchSet& touches) {
        auto alert = owner_.lock();
        if (!alert || touches.empty()) return;
        const CGPoint p = convertFromRoot(touches.front()->viewLocation());
        int row = -1;
        // Finds a position in rows_, which is what setPressed() expects, and not an action index.
        // Disabled actions are passed over, so their rows do not light up.
        for (size_t i = 0; i < alert->rows_.size(); ++i)
            if (alert->rows_[i].frame.contains(p) && alert->actions_[alert->rows_[i].action]->isEnabled())
                row = static_cast<int>(i);
        alert->setPressed(row);
    }

    std::weak_ptr<UIAlertController> owner_;
};

std::shared_ptr<UIAlertAction> UIAlertAction::withTitle(std::string title, UIAlertActionStyle style,
                                                        Handler handler) {
    return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
}

std::shared_ptr<UIAlertController> UIAlertController::make(std::string title, std::string message,
                                                           UIAlertControllerStyle style) {
    return std::make_shared<UIAlertController>(std::move(title), std::move(message), style);
}

UIAlertController::UIAlertController(std::string title, std::string message, UIAlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    setTitle(std::move(title));
    setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
    // Only an action sheet on a pad gets a popover, so elsewhere popover_ stays null and
    // layoutContents() puts the sheet at the bottom.
    if (style_ == UIAlertControllerStyle::ActionSheet &&
        DeviceProfile::current().idiom == UIUserInterfaceIdiom::Pad)
        popover_ = std::make_unique<UIPopoverPresentationController>();
}

UIAlertController::~UIAlertController() = default;

void UIAlertController::setMessage(std::string m) {
    message_ = std::move(m);
    setNeedsLayout();
}

void UIAlertController::addAction(std::shared_ptr<UIAlertAction> action) {
    // A null action is dropped here, so the rest of the class can use the entries of actions_
    // without a check.
    if (!action) return;
    actions_.push_back(std::move(action));
    setNeedsLayout();
}

void UIAlertController::loadView() {
    // The zero height is only a start: layoutContents() sets the real frame once the texts and
    // rows are measured.
    setView(std::make_shared<AlertView>(CGRect{0, 0, alertWidth, 0},
                                        std::static_pointer_cast<UIAlertController>(shared_from_this())));
}

// Takes an index into actions_, not a row position. The frame is in the view's points with y down,
// and is empty for an unknown index or before the first layout.
CGRect UIAlertController::frameOfAction(size_t index) const {
    for (const Row& r : rows_)
        if (r.action == index) return r.frame;
    return {};
}

// Disabled actions are reported too; tapAction() is what turns them away.
int UIAlertController::actionIndexAt(CGPoint p) const {
    for (const Row& r : rows_)
        if (r.frame.contains(p)) return static_cast<int>(r.action);
    return -1;
}

void UIAlertController::tapAction(size_t index) {
    if (index >= actions_.size()) return;
    // Held by its own pointer, as the controller is by keep below, so both outlive the dismissal
    // and whatever the handler does to the alert.
    const auto action = actions_[index];
    if (!action->isEnabled()) return;
    auto keep = shared_from_this();
    // Off screen first, so whatever the handler presents is not taken down with the alert.
    if (auto presenter = presentingViewController()) presenter->dismiss(false);
    action->runHandler();
}

UIColor UIAlertController::presentationBackdropColor() const { return UIColor::withWhite(0, 0.4f); }

CGRect UIAlertController::frameForPresentation(CGRect) {
    // The container passed in is ignored, because layoutContents() has already placed the view;
    // before the view is loaded the result is an empty rectangle.
    const auto v = viewIfLoaded();
    return v ? v->frame() : CGRect{};
}

// Gives the indices of actions_ in the order they are shown. In a sheet the first cancel action
// moves to the end: Cancel, Save, Delete added in that order give 1, 2, 0. An alert keeps the
// order of adding.
std::vector<size_t> UIAlertController::displayOrder() const {
    std::vector<size_t> order;
    std::optional<size_t> cancel;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (style_ == UIAlertControllerStyle::ActionSheet && !cancel &&
            actions_[i]->style() == UIAlertActionStyle::Cancel)
            cancel = i;
        else
            order.push_back(i);
    }
    if (cancel) order.push_back(*cancel);
    return order;
}

void UIAlertController::setPressed(int row) {
    if (row == pressed_) return;
    pressed_ = row;
    // highlights_ has one node for each entry of rows_, in the same order. A row of -1 matches
    // none of them, which hides them all.
    for (size_t i = 0; i < highlights_.size(); ++i) highlights_[i]->setHidden(static_cast<int>(i) != pressed_);
}

void UIAlertController::layoutContents() {
    const auto v = viewIfLoaded();
    if (!v) return;
    const CGSize screen = DeviceProfile::current().bounds();
    // A view not yet in a parent is laid out against the whole device screen.
    const CGRect container = v->superview() ? v->superview()->bounds() : CGRect{{}, screen};
    const bool sheet = style_ == UIAlertControllerStyle::ActionSheet;
    const double width = sheet ? std::max(0.0, std::min(container.width() - 2 * sheetMargin, sheetMaxWidth))
                               : alertWidth;
    const double inner = std::max(1.0, width - 2 * kTextInset);

    // Title and message.
    std::vector<std::shared_ptr<SKNode>> texts;
    std::vector<double> tops;
    // From here y is the height used so far, measured down from the view's top; texts and rows
    // each add to it, and its last value is the view's height.
    double y = 0;
    if (!title().empty() || !message_.empty()) {
        const double pad = sheet ? 14 : 20;
        y = pad;
        double h = 0;
        if (!title().empty()) {
            auto t = sheet ? textBlock(title(), "Helvetica-Bold", 13, UIColor::withWhite(0.45f), inner, h)
                           : textBlock(title(), "Helvetica-Bold", 17, UIColor::black(), inner, h);
            tops.push_back(y);
            y += h;
            texts.push_back(t);
        }
        if (!message_.empty()) {
            // The 2 points separate the message from a title and are left out when there is no
            // title.
            if (!texts.empty()) y += 2;
            auto m = textBlock(message_, "Helvetica", 13, sheet ? UIColor::withWhite(0.45f) : UIColor::black(),
                               inner, h);
            tops.push_back(y);
            y += h;
            texts.push_back(m);
        }
        y += pad;
    }

    // Rows.
    const double rowH = sheet ? sheetRowHeight : alertRowHeight;
    const auto order = displayOrder();
    // displayOrder() puts a sheet's cancel action last, so looking at the last entry is enough to
    // tell whether there is one.
    const bool cancelApart = sheet && !order.empty() &&
                             actions_[order.back()]->style() == UIAlertActionStyle::Cancel;
    const size_t inMain = order.size() - (cancelApart ? 1 : 0);
    rows_.clear();
    bool sideBySide = !sheet && order.size() == 2;
    for (size_t i = 0; sideBySide && i < 2; ++i) {
        auto probe = makeLabel(actions_[order[i]]->title(), "Helvetica", 17, kTintColor, 0);
        // Two buttons share one line only if each title fits its half with 8 points free on either
        // side; otherwise they are stacked like any other number of actions.
        sideBySide = labelWidth(*probe) <= width / 2 - 2 * 8;
    }
    if (sideBySide) {
        rows_.push_back({{0, y, width / 2, rowH}, order[0]});
        rows_.push_back({{width / 2, y, width / 2, rowH}, order[1]});
        y += rowH;
    } else {
        for (size_t i = 0; i < inMain; ++i) {
            rows_.push_back({{0, y, width, rowH}, order[i]});
            y += rowH;
        }
    }
    // The main panel ends at the current y, so it has to be recorded before the gap and the
    // separate cancel panel are added.
    std::vector<CGRect> panels{{0, 0, width, y}};
    if (cancelApart) {
        y += sheetGap;
        rows_.push_back({{0, y, width, rowH}, order.back()});
        panels.push_back({0, y, width, rowH});
        y += rowH;
    }
    const double height = y;

    // Where the panel goes before anyone moves it: the middle of the container, or the bottom for
    // a sheet, or next to a pad popover's source.
    CGRect frame{(container.width() - width) / 2, (container.height() - height) / 2, width, height};
    if (sheet) {
        frame.origin.y = container.height() - sheetMargin - height;
        const auto source = popover_ ? popover_->sourceView.lock() : nullptr;
        if (source && v->superview()) {
            const CGRect r = popover_->sourceRect;
            // Two opposite corners go through root coordinates into the container's. The minimum
            // and the absolute difference then give a proper rectangle even if an axis changes
            // direction on the way.
            const CGPoint a = v->superview()->convertFromRoot(source->convertToRoot(r.origin));
            const CGPoint b = v->superview()->convertFromRoot(
                source->convertToRoot({r.origin.x + r.size.width, r.origin.y + r.size.height}));
            const CGRect s{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
            // Centred on the source but kept inside the side margins. The inner max keeps the
            // upper bound from falling below the lower one in a narrow container, where std::clamp
            // would be undefined.
            frame.origin.x = std::clamp(s.midX() - width / 2, sheetMargin,
                                        std::max(sheetMargin, container.width() - sheetMargin - width));
            // Above the source if there is room, else below. For a panel 200 high, a source
            // starting at 300 gives 300 - 8 - 200 = 92; one from 100 to 140 would give -108, so
            // the panel goes to 148.
            frame.origin.y = s.minY() - kPopoverGap - height >= 0 ? s.minY() - kPopoverGap - height
                                                                  : s.maxY() + kPopoverGap;
        }
    }
    v->setFrame(frame);

    // The drawing, in the view's points with y up.
    auto root = SKNode::make<SKNode>();
    for (const CGRect& p : panels)
        root->addChild(filledRect({p.minX(), height - p.maxY(), p.width(), p.height()}, kPanelColor, kCornerRadius));
    highlights_.clear();
    for (const Row& r : rows_) {
        auto h = filledRect({r.frame.minX(), height - r.frame.maxY(), r.frame.width(), r.frame.height()},
                            kHighlightColor);
        // Each highlight starts hidden and is shown by setPressed(), so following the finger needs
        // no new drawing.
        h->setHidden(true);
        root->addChild(h);
        highlights_.push_back(h);
        // A row that begins a panel needs no line above it: the first row when there is no text,
        // and the cancel row in its own panel. A first row below a title does get one.
        const bool panelTop = r.frame.minY() == 0 || (cancelApart && &r == &rows_.back());
        if (!panelTop)
            root->addChild(filledRect({r.frame.minX(), height - r.frame.minY() - 0.5, r.frame.width(), 0.5},
                                      kSeparatorColor));
        if (sideBySide && r.frame.minX() > 0)
            root->addChild(filledRect({r.frame.minX(), height - r.frame.maxY(), 0.5, r.frame.height()},
                                      kSeparatorColor));
        const UIAlertAction& a = *actions_[r.action];
        // Disabled grey is applied last and so wins over the destructive red.
        UIColor color = a.style() == UIAlertActionStyle::Destructive ? kDestructiveColor : kTintColor;
        if (!a.isEnabled()) color = UIColor::withWhite(0.6f);
        auto label = makeLabel(a.title(), a.style() == UIAlertActionStyle::Cancel ? "Helvetica-Bold" : "Helvetica",
                               sheet ? 20 : 17, color, 0);
        label->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
        label->setPosition({r.frame.midX(), height - r.frame.midY()});
        root->addChild(label);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i]->setPosition({width / 2, height - tops[i]});
        root->addChild(texts[i]);
    }
    drawing_ = root;
    // Matches the new highlights, which are all hidden. A layout in the middle of a touch
    // therefore drops the highlight until the next move sets it again.
    pressed_ = -1;
}
