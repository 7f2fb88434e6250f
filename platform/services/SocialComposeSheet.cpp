/*
 * Draws the sheet and turns a press and release into one button closure. The button frames are the
 * shared source for both hit testing and drawing: touches use them as they are, with y down, while
 * drawingNode() flips them into node space. Between touchesBegan() and touchesEnded() the pressed
 * button is remembered in down_.
 */
#include "platform/services/SocialComposeSheet.h"

#include "platform/app/DrawnLabel.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/UITouch.h"

ComposeSheetView::ComposeSheetView(std::string title, std::string cancelTitle, std::string confirmTitle,
                                   Tap onCancel, Tap onConfirm)
    : title_(std::move(title)),
      cancelTitle_(std::move(cancelTitle)),
      confirmTitle_(std::move(confirmTitle)),
      onCancel_(std::move(onCancel)),
      onConfirm_(std::move(onConfirm)) {}

CGRect ComposeSheetView::cancelFrame() const { return {kMargin, kMargin, kButtonWidth, kButtonHeight}; }

// Measured from the right edge, so it follows the view's width: at 320 points wide the button
// starts at x = 320 - 80 - 12 = 228.
CGRect ComposeSheetView::confirmFrame() const {
    return {bounds().width() - kButtonWidth - kMargin, kMargin, kButtonWidth, kButtonHeight};
}

ComposeSheetView::Button ComposeSheetView::buttonAt(const TouchSet& touches) const {
    if (touches.empty()) return Button::None;
    // The first touch alone decides; further fingers are ignored. The frames are in this view's
    // points, so the location is converted before the test.
    const CGPoint p = convertFromRoot(touches.front()->viewLocation());
    if (cancelFrame().contains(p)) return Button::Cancel;
    if (confirmFrame().contains(p)) return Button::Confirm;
    return Button::None;
}

bool ComposeSheetView::touchesBegan(const TouchSet& touches) {
    down_ = buttonAt(touches);
    return true;  // the page takes every touch
}

void ComposeSheetView::touchesEnded(const TouchSet& touches) {
    const Button up = buttonAt(touches);
    const Button down = down_;
    down_ = Button::None;
    // A press on Cancel released over Confirm does nothing, and neither does a tap outside both
    // buttons, where up and down are both None.
    if (up == Button::None || up != down) return;
    // Copy first: the closure may dismiss the page and release this view.
    const Tap tap = up == Button::Cancel ? onCancel_ : onConfirm_;
    if (tap) tap();
}

SKNodePtr ComposeSheetView::drawingNode() {
    const CGRect b = bounds();
    auto root = SKNode::make<SKNode>();
    auto sheet = SKShapeNode::withRect(b);
    sheet->setFillColor(UIColor::withWhite(0.96f));
    sheet->setLineWidth(0);
    root->addChild(sheet);

    // Node space is y up; the button frames are kept y down like touches.
    auto button = [&](CGRect f, const std::string& text, UIColor fill) {
        // The rectangle's origin is its lower edge in node space, hence maxY: in a view 480 high,
        // a button from y 12 to 56 starts at 480 - 56 = 424.
        auto shape = SKShapeNode::withRect({f.minX(), b.height() - f.maxY(), f.width(), f.height()}, 8);
        shape->setFillColor(fill);
        shape->setLineWidth(0);
        root->addChild(shape);
        auto l = centredLabel(text, 17, UIColor::white());
        l->setPosition({f.midX(), b.height() - f.midY()});
        root->addChild(l);
    };
    button(cancelFrame(), cancelTitle_, UIColor::withWhite(0.55f));
    button(confirmFrame(), confirmTitle_, UIColor{0, 0.48f, 1, 1});

    auto title = centredLabel(title_, 19, UIColor::withWhite(0.15f));
    // The same height as the button captions: 480 - 12 - 22 = 446 in a view 480 high.
    title->setPosition({b.midX(), b.height() - kMargin - kButtonHeight / 2});
    root->addChild(title);
    // Starts 30 points below the button row and moves down 24 per line: at height 480 the lines
    // sit at 382, 358, 334. Long texts are not wrapped here, and the number of lines is not
    // limited.
    double y = b.height() - 2 * kMargin - kButtonHeight - 30;
    for (const auto& text : lines_) {
        auto l = centredLabel(text, 15, UIColor::withWhite(0.25f));
        l->setPosition({b.midX(), y});
        root->addChild(l);
        y -= 24;
    }
    return root;
}
