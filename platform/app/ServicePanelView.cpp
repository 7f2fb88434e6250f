/*
 * Lays out and draws a card of texts, rows and a Close button, and turns a tap on that button into
 * a callback. layoutIfNeeded() does all the measuring and drawing in one go and stores the card,
 * the button, the row count and the node tree together. The accessors, touchesBegan() and
 * drawingNode() call it first, and it does nothing until setFrame() sees a new size. Rectangles
 * that are kept or handed out have y down, while the nodes have y up.
 */
#include "platform/app/ServicePanelView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/app/DrawnLabel.h"
#include "platform/app/UIWebView.h"
#include "platform/scene/UITouch.h"

namespace {

constexpr double kPadding = 20;
constexpr double kTitleSize = 20;
constexpr double kTextSize = 15;
constexpr double kCornerRadius = 14;
constexpr const char* kFont = "Helvetica";
constexpr const char* kBoldFont = "Helvetica-Bold";
constexpr UIColor kCardColor{0.98f, 0.98f, 0.97f, 1};
constexpr UIColor kTitleColor{0.12f, 0.12f, 0.14f, 1};
constexpr UIColor kTextColor{0.32f, 0.32f, 0.35f, 1};
constexpr UIColor kMarkColor{1, 0.93f, 0.7f, 1};
constexpr UIColor kRuleColor{0.86f, 0.86f, 0.88f, 1};
constexpr UIColor kTintColor{0, 0.48f, 1, 1};

struct Block {
    std::vector<std::string> lines;
    double height = 0;
};

Block wrapped(const std::string& text, const char* font, double size, double width) {
    Block b;
    b.lines = wrapTextLines(text, font, size, width);
    b.height = static_cast<double>(b.lines.size()) * lineHeightFor(size);
    return b;
}

std::shared_ptr<SKLabelNode> label(const std::string& text, const char* font, double size, UIColor color,
                                   SKLabelHorizontalAlignmentMode align) {
    auto l = centredLabel(text, size, color, font);
    l->setHorizontalAlignmentMode(align);
    return l;
}

}  // namespace

ServicePanelView::ServicePanelView(Content content, std::function<void()> onClose)
    : content_(std::move(content)), onClose_(std::move(onClose)) {}

void ServicePanelView::setFrame(CGRect f) {
    // Must run before the base call, while frame() still holds the old size. A move alone keeps
    // the layout, since the drawing is in the view's own points.
    if (f.size.width != frame().size.width || f.size.height != frame().size.height) laidOut_ = false;
    UIView::setFrame(f);
}

CGRect ServicePanelView::cardFrame() {
    layoutIfNeeded();
    return card_;
}

CGRect ServicePanelView::closeButtonFrame() {
    layoutIfNeeded();
    return button_;
}

size_t ServicePanelView::shownRowCount() {
    layoutIfNeeded();
    return shownRows_;
}

void ServicePanelView::layoutIfNeeded() {
    if (laidOut_) return;
    laidOut_ = true;
    const CGSize b = bounds().size;
    const double width = std::min(kMaxCardWidth, std::max(0.0, b.width - 2 * kScreenMargin));
    const double inner = std::max(1.0, width - 2 * kPadding);

    // Top to bottom, in card points (y down).
    std::vector<std::pair<Block, bool>> texts;  // (block, is the title)
    texts.push_back({wrapped(content_.title, kBoldFont, kTitleSize, inner), true});
    for (const std::string& line : content_.lines) texts.push_back({wrapped(line, kFont, kTextSize, inner), false});
    // Everything on the card except the rows: paddings, text blocks with the gap after each, and
    // the button with 8 points above it. The gaps of 10 and 6 are used again when the texts are
    // drawn, so both places must change together.
    double fixed = kPadding;
    for (const auto& [block, title] : texts) fixed += block.height + (title ? 10 : 6);
    fixed += 8 + kButtonHeight + kPadding;

    // As many rows as fit; the rest go into one summing-up row.
    const double rowsGap = content_.rows.empty() ? 0 : 8;
    const double room = std::max(0.0, b.height - 2 * kScreenMargin - fixed - rowsGap);
    // How many whole rows the height left over can hold: 130 points at 30 a row give 4.
    const size_t fitting = static_cast<size_t>(std::floor(room / kRowHeight));
    // When not all rows fit, one place goes to the summing-up row: 10 rows with room for 4 show 3,
    // then "and 7 more". With room for none, neither rows nor the summing-up row are drawn.
    shownRows_ = content_.rows.size() <= fitting ? content_.rows.size() : (fitting > 0 ? fitting - 1 : 0);
    const bool summed = shownRows_ < content_.rows.size();
    const double rowsHeight = (static_cast<double>(shownRows_) + (summed && fitting > 0 ? 1 : 0)) * kRowHeight;
    const double height = fixed + rowsHeight + (rowsHeight > 0 ? rowsGap : 0);
    // Centred in the view; a card taller than the view starts at the view's top edge instead of
    // above it.
    card_ = {(b.width - width) / 2, std::max(0.0, (b.height - height) / 2), width, height};

    // The drawing, in this view's points with y up.
    auto root = SKNode::make<SKNode>();
    const double left = card_.minX() + kPadding, right = card_.maxX() - kPadding;
    // Turns a y of the view into a y of the drawing. A rectangle's origin is its lower edge there,
    // so rectangles pass their maxY through it: in a view 500 high, one from 100 to 140 gets the
    // origin 360.
    auto up = [&](double viewY) { return b.height - viewY; };
    root->addChild(filledRect({card_.minX(), up(card_.maxY()), card_.width(), card_.height()}, kCardColor, kCornerRadius));

    double y = card_.minY() + kPadding;
    for (const auto& [block, title] : texts) {
        const double size = title ? kTitleSize : kTextSize;
        for (const std::string& line : block.lines) {
            auto l = label(line, title ? kBoldFont : kFont, size, title ? kTitleColor : kTextColor,
                           SKLabelHorizontalAlignmentMode::Center);
            l->setPosition({card_.midX(), up(y + lineHeightFor(size) / 2)});
            root->addChild(l);
            y += lineHeightFor(size);
        }
        y += title ? 10 : 6;
    }
    // Half of the 8 points in rowsGap go above the first row; the other half stay free below the
    // last one.
    if (rowsHeight > 0) y += 4;
    // Draws one row at the current y and moves y down by a row, so the calls must come in display
    // order. A marked row gets a fill reaching 8 points past the text on both sides, a plain row a
    // thin rule along its bottom edge, and a heading that is not marked gets neither.
    auto addRow = [&](const Row& row) {
        const double mid = up(y + kRowHeight / 2);
        if (row.marked)
            root->addChild(filledRect({left - 8, up(y + kRowHeight), right - left + 16, kRowHeight}, kMarkColor, 6));
        else if (!row.heading)
            root->addChild(filledRect({left, up(y + kRowHeight), right - left, 0.5}, kRuleColor));
        const bool bold = row.marked || row.heading;
        auto l = label(row.label, bold ? kBoldFont : kFont, kTextSize, row.heading ? kTitleColor : kTextColor,
                       SKLabelHorizontalAlignmentMode::Left);
        l->setPosition({left, mid});
        root->addChild(l);
        if (!row.value.empty()) {
            auto v = label(row.value, bold ? kBoldFont : kFont, kTextSize, kTitleColor,
                           SKLabelHorizontalAlignmentMode::Right);
            v->setPosition({right, mid});
            root->addChild(v);
        }
        y += kRowHeight;
    };
    for (size_t i = 0; i < shownRows_; ++i) addRow(content_.rows[i]);
    if (summed && fitting > 0)
        addRow({"and " + std::to_string(content_.rows.size() - shownRows_) + " more", "", false, false});
    if (rowsHeight > 0) y += 4;

    // Placed from the card's bottom edge and not from y, so it sits at the padding whatever the
    // rows took.
    button_ = {left, card_.maxY() - kPadding - kButtonHeight, right - left, kButtonHeight};
    root->addChild(filledRect({button_.minX(), up(button_.maxY()), button_.width(), button_.height()}, kTintColor, 10));
    auto close = label("Close", kBoldFont, 17, UIColor::white(), SKLabelHorizontalAlignmentMode::Center);
    close->setPosition({button_.midX(), up(button_.midY())});
    root->addChild(close);
    drawing_ = root;
}

bool ServicePanelView::onClose(const TouchSet& touches) const {
    // Looks at the first touch only and reads button_ as it stands, so a layout must have run
    // before.
    return !touches.empty() && button_.contains(convertFromRoot(touches.front()->viewLocation()));
}

bool ServicePanelView::touchesBegan(const TouchSet& touches) {
    // The button's rectangle has to be known before the touch is tested against it; a touch can
    // arrive before the first drawing.
    layoutIfNeeded();
    downOnClose_ = onClose(touches);
    return true;  // nothing below the panel is touched while it is up
}

void ServicePanelView::touchesEnded(const TouchSet& touches) {
    // Both ends of the touch must be on the button: sliding onto it or off it does not count. The
    // flag is cleared before the action runs, so that each press can close once at most.
    const bool close = downOnClose_ && onClose(touches);
    downOnClose_ = false;
    if (!close || !onClose_) return;
    const auto keep = shared_from_this();  // the action may take the panel down
    onClose_();
}

void ServicePanelView::touchesCancelled(const TouchSet&) { downOnClose_ = false; }

SKNodePtr ServicePanelView::drawingNode() {
    layoutIfNeeded();
    return drawing_;
}
