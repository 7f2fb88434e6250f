/*
 * Brings one lasting label node up to date with the view's fields each time the drawing is asked
 * for. Setters only store values; drawingNode applies them and returns the same root every time,
 * or null when there is nothing to show.
 */
#include "platform/app/UILabel.h"

#include <algorithm>

UILabel::UILabel() : root_(SKNode::make()), node_(SKNode::make<SKLabelNode>()) { root_->addChild(node_); }

UILabel::UILabel(CGRect frame) : UIView(frame), root_(SKNode::make()), node_(SKNode::make<SKLabelNode>()) {
    root_->addChild(node_);
}

SKNodePtr UILabel::drawingNode() {
    const CGSize bounds = this->bounds().size;
    if (!text_ || text_->empty() || bounds.width <= 0 || bounds.height <= 0) return nullptr;
    SKLabelNode& label = *node_;
    label.setText(text_);
    label.setFontName(fontName_);
    label.setFontColor(textColor_);
    label.setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    // The fitted size is measured again only when what it depends on changed, so a label on
    // show is not laid out twice a frame.
    const Fit fit{*text_, fontName_, fontSize_, bounds.width, adjustsToFit_, minimumScale_};
    if (!(fit == fitted_)) {
        // Back to full size first, or the measurement below would see text already shrunk. At 17
        // points in 100 wide bounds, text 160 wide is scaled by 0.625 to 10.625; text 400 wide
        // stops at the default minimum of 0.5, 8.5 points, and still overflows.
        label.setFontSize(fontSize_);
        if (adjustsToFit_) {
            const auto box = label.contentRect();
            if (box && box->size.width > bounds.width)
                label.setFontSize(fontSize_ * std::max(minimumScale_, bounds.width / box->size.width));
        }
        fitted_ = fit;
    }
    switch (alignment_) {
    case NSTextAlignment::Left:
        label.setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode::Left);
        label.setPosition({0, bounds.height / 2});
        break;
    case NSTextAlignment::Center:
        label.setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode::Center);
        label.setPosition({bounds.width / 2, bounds.height / 2});
        break;
    case NSTextAlignment::Right:
        label.setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode::Right);
        label.setPosition({bounds.width, bounds.height / 2});
        break;
    }
    return root_;
}
