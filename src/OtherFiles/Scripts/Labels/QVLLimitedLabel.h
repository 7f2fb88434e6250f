// QVLLimitedLabel: a label that shrinks its font whenever a new text would be wider than its
// maximum width, and goes back to its normal size when a later text fits. Layouts keep ordinary
// labels with the user data "maxWidthSize" (number); the code that needs the limit converts the
// label in place with convertLabel and then sets texts as usual. The text the scene file gave
// stays as it is until the next text is set.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/scene/SKLabelNode.h"

class QVLLimitedLabel : public SKLabelNode {
public:
    QVLLimitedLabel() = default;
    static std::shared_ptr<QVLLimitedLabel> withFontNamed(std::string fontName);
    // Registers the class for scene files and search. Idempotent.
    static void registerClasses();

    std::string_view className() const override { return "QVLLimitedLabel"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLLimitedLabel" || SKLabelNode::isKindOfClass(cls);
    }

    // A new limited label with the label's look and place, its children, in the label's place in
    // its parent (the label is removed), set up from the user data. A label that already is a
    // QVLLimitedLabel is given back unchanged.
    static std::shared_ptr<QVLLimitedLabel> convertLabel(const std::shared_ptr<SKLabelNode>& label);
    // The label's font name, blend mode, colour, font size, font colour, text, colour blend
    // factor, alignment modes, scales, position, z, rotation, the same user-data object and name.
    virtual void copyProperties(const SKLabelNode& from);
    // The current size becomes the original size; "maxWidthSize" (a number) the maximum width.
    // The current text is not fitted again.
    virtual void setUpFromUserData();

    CGFloat originalFontSize() const { return originalFontSize_; }
    void setOriginalFontSize(CGFloat s) { originalFontSize_ = s; }
    CGFloat maxWidthSize() const { return maxWidthSize_; }
    void setMaxWidthSize(CGFloat w) { maxWidthSize_ = w; }
    // Maximum width over the unfitted width at the last shrink (kept while later texts fit).
    CGFloat scaleRatio() const { return scaleRatio_; }
    void setScaleRatio(CGFloat r) { scaleRatio_ = r; }

    // Lays the text out at the original size and shrinks it when its frame is too wide.
    void setText(std::optional<std::string> t) override;
    // Becomes the original size (the current text is not fitted again).
    void setFontSize(CGFloat s) override;

private:
    CGFloat originalFontSize_ = 30.0;
    CGFloat maxWidthSize_ = 3000000;
    CGFloat scaleRatio_ = 1.0;
};
