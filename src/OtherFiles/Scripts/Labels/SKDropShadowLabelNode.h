// SKDropShadowLabelNode: a drop-in label that can carry a drop shadow, an outline of one or two
// widths, a bitmap font or a maximum width. Screen layouts keep ordinary labels with a
// configuration child (the base scene's pass names it "shadowConfig", number labels
// "customShadowConfig"); convertDropShadowIfNeed replaces such a label in its parent by one of
// these, configured from the child's user data, and removes the child.
//
// The label overrides text, font size and font name, so code that later sets them through the
// ordinary label interface keeps the shadow copy, the outline, the bitmap-font child and the
// width fit in step. The decorations are children the label owns through the tree; the fields
// only point at them. One decoration at a time: each of setShadow, setStroke and setBitmapFont
// clears the others it conflicts with.
//
// Configuration user data (all optional): "shadowColor" (hex text; the label's own user data is
// read first; absent in both: no shadow), "maxWidth" (number), "bitmapFont" (text),
// "bitmapScale" (number, 1), "strokeColor" (hex text), "strokeWidth" (a number, or two numbers
// joined by "-" or ";").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "libs_oxmira/BmFont/BitmapFont.h"
#include "libs_oxmira/BmFont/BitmapFontLabel.h"
#include "platform/scene/SKLabelNode.h"

class SKDropShadowLabelNode : public SKLabelNode {
public:
    SKDropShadowLabelNode() = default;
    static std::shared_ptr<SKDropShadowLabelNode> withFontNamed(std::string fontName);
    // Registers the class for scene files and search. Idempotent.
    static void registerClasses();

    std::string_view className() const override { return "SKDropShadowLabelNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "SKDropShadowLabelNode" || SKLabelNode::isKindOfClass(cls);
    }

    // A new drop-shadow label with the label's look, place, name and children, put in the
    // label's place in its parent (the label is removed), with a shadow of the colour at the
    // offset.
    static std::shared_ptr<SKDropShadowLabelNode> makeFromLabel(const std::shared_ptr<SKLabelNode>& label,
                                                                UIColor shadowColor, CGPoint offset);

    // ---- Decorations.
    // A shadow copy of the label at the offset, z -0.001; drops the bitmap font and the outline.
    virtual void setShadow(UIColor color, CGPoint offset);
    // One width w: an outline of w on the label; two equal widths a, a: 2a; two different a, b:
    // 2a on the label and 2b on a second outline layer, a child at z +0.001.
    // Drops the bitmap font and the shadow; an empty list does nothing.
    virtual void setStroke(UIColor color, const std::vector<CGFloat>& widths);
    // Draws the text with the bitmap font in a child at the scale; drops the shadow and outline.
    virtual void setBitmapFont(std::shared_ptr<BitmapFont> font, CGFloat scale);
    // Gives the label's alignment modes to the bitmap-font child and lays the text out again.
    virtual void updateAlignment();

    const std::shared_ptr<BitmapFontLabel>& bitmapLabel() const { return bitmapLabel_; }
    const std::shared_ptr<SKLabelNode>& strokeLabel() const { return strokeLabel_; }
    const std::shared_ptr<SKLabelNode>& shadowLabel() const { return shadowLabel_; }
    std::optional<CGFloat> maxWidth() const { return maxWidth_; }
    // Fits the current text again (none: no limit).
    virtual void setMaxWidth(std::optional<CGFloat> w);
    CGFloat originalFontSize() const { return originalFontSize_; }
    CGFloat bitmapScale() const { return bitmapScale_; }

    // ---- The label's own properties, kept in step with the decorations.
    const std::optional<std::string>& text() const override;
    // Lays the text out at the original font size, shrinks it to the maximum width (re-applying
    // the outline), and gives it to the shadow and the bitmap-font child.
    void setText(std::optional<std::string> t) override;
    // Becomes the original size; the current text is fitted again.
    void setFontSize(CGFloat s) override;
    void setFontName(std::string n) override;

private:
    friend std::shared_ptr<SKLabelNode> convertDropShadowIfNeed(const std::shared_ptr<SKLabelNode>& label,
                                                                std::string_view shadowConfigNodeName);
    struct StrokeConfig {
        UIColor color;
        std::vector<CGFloat> widths;
    };
    void applyStoredStroke(const std::string& t);
    void removeShadowLabel();
    void removeBitmapLabel();

    mutable std::optional<std::string> currentText_;
    mutable bool currentTextDidSet_ = false;
    std::shared_ptr<BitmapFontLabel> bitmapLabel_;
    std::shared_ptr<BitmapFont> bitmapFont_;
    CGFloat bitmapScale_ = 1.0;
    std::optional<StrokeConfig> strokeConfig_;
    std::shared_ptr<SKLabelNode> strokeLabel_;
    std::shared_ptr<SKLabelNode> shadowLabel_;
    CGFloat originalFontSize_ = 30.0;
    std::optional<CGFloat> maxWidth_;
};

// Copies the look of another label onto a label: font name, blend mode, colour, font size, font
// colour, text, colour blend factor, alignment modes, scales, rotation, the very same user-data
// object, and (system 11 and later) the number of lines and the wrapping width. Place, z, alpha,
// name and hidden state are not copied.
void copyAttribute(SKLabelNode& to, const SKLabelNode& from);

// The label that stands in the tree after the conversion: a new SKDropShadowLabelNode when the
// label has a direct child of that name, else the label itself. Callers replace their reference
// with the result.
std::shared_ptr<SKLabelNode> convertDropShadowIfNeed(const std::shared_ptr<SKLabelNode>& label,
                                                     std::string_view shadowConfigNodeName);
