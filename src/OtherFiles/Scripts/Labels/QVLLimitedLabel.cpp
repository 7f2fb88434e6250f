/*
 * Fits text to a maximum width by measuring it at a remembered original size and scaling the font
 * down in proportion. convertLabel copies an ordinary label while the new node still has its very
 * large default maximum, and setUpFromUserData then reads the real one, so the limit first acts on
 * the next setText.
 */
#include "OtherFiles/Scripts/Labels/QVLLimitedLabel.h"

#include <vector>

#include "platform/scene/ClassRegistry.h"

std::shared_ptr<QVLLimitedLabel> QVLLimitedLabel::withFontNamed(std::string fontName) {
    auto l = SKNode::make<QVLLimitedLabel>();
    l->setFontName(std::move(fontName));
    return l;
}

void QVLLimitedLabel::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass("QVLLimitedLabel", "SKLabelNode",
                                     [] { return SKNode::make<QVLLimitedLabel>(); });
        return true;
    }();
    (void)registered;
}

std::shared_ptr<QVLLimitedLabel> QVLLimitedLabel::convertLabel(const std::shared_ptr<SKLabelNode>& label) {
    if (!label) return nullptr;
    if (auto already = std::dynamic_pointer_cast<QVLLimitedLabel>(label)) return already;
    auto node = SKNode::make<QVLLimitedLabel>();
    node->copyProperties(*label);
    if (SKNode* parent = label->parent()) parent->addChild(node);
    // A copy of the list, since moving the children to the new node may change the label's own.
    const std::vector<SKNodePtr> children = label->children();
    for (const auto& child : children) node->addChild(child);
    label->removeFromParent();
    node->setUpFromUserData();
    return node;
}

void QVLLimitedLabel::copyProperties(const SKLabelNode& from) {
    setFontName(from.fontName());
    setBlendMode(from.blendMode());
    setColor(from.color());
    setFontSize(from.fontSize());
    setFontColor(from.fontColor());
    setText(from.text());
    setColorBlendFactor(from.colorBlendFactor());
    setHorizontalAlignmentMode(from.horizontalAlignmentMode());
    setVerticalAlignmentMode(from.verticalAlignmentMode());
    setXScale(from.xScale());
    setYScale(from.yScale());
    setPosition(from.position());
    setZPosition(from.zPosition());
    setZRotation(from.zRotation());
    setUserData(from.userDataIfAny());
    setName(from.name());
}

void QVLLimitedLabel::setUpFromUserData() {
    // Goes through the override, so the size now in use becomes the original one; after a shrink
    // that is the smaller size.
    setFontSize(SKLabelNode::fontSize());
    if (const DictionaryPtr data = userDataIfAny()) {
        // A width of 0 or less would shrink every text to nothing: it counts as absent.
        if (auto w = data->number("maxWidthSize"); w && *w > 0) maxWidthSize_ = *w;
    }
}

void QVLLimitedLabel::setText(std::optional<std::string> t) {
    SKLabelNode::setText(std::move(t));
    // Measuring starts from the original size, or an earlier shrink would carry over into this
    // text. The base setter is used because the override would overwrite originalFontSize_.
    SKLabelNode::setFontSize(originalFontSize_);
    const CGFloat width = frame().width();
    if (width > maxWidthSize_) {
        // With original size 30, maximum 200 and width 400 the ratio is 0.5 and the size 15.
        scaleRatio_ = maxWidthSize_ / width;
        SKLabelNode::setFontSize(scaleRatio_ * originalFontSize_);
    }
}

void QVLLimitedLabel::setFontSize(CGFloat s) {
    SKLabelNode::setFontSize(s);
    originalFontSize_ = s;
}
