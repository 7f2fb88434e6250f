// UILabel: a view that shows one line of text in its bounds: a font (by the font registry's
// names) and size in points, a colour, and a horizontal alignment; the text sits centred
// vertically. With adjustsFontSizeToFitWidth a text wider than the bounds is drawn smaller, down
// to minimumScaleFactor of the font size. The view keeps one label node and changes it in place,
// so the text is rasterised again only when something changes.
#pragma once

#include <optional>
#include <string>

#include "platform/app/UIView.h"
#include "platform/scene/Color.h"
#include "platform/scene/SKLabelNode.h"

enum class NSTextAlignment { Left, Center, Right };

class UILabel : public UIView {
public:
    UILabel();
    explicit UILabel(CGRect frame);

    // None and "" both draw nothing.
    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text) { text_ = std::move(text); }
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name) { fontName_ = std::move(name); }
    CGFloat fontSize() const { return fontSize_; }
    void setFontSize(CGFloat points) { fontSize_ = points > 0 ? points : fontSize_; }
    UIColor textColor() const { return textColor_; }
    void setTextColor(UIColor c) { textColor_ = c; }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a) { alignment_ = a; }
    bool adjustsFontSizeToFitWidth() const { return adjustsToFit_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsToFit_ = a; }
    CGFloat minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(CGFloat s) { minimumScale_ = s > 0 && s <= 1 ? s : minimumScale_; }

    SKNodePtr drawingNode() override;

private:
    std::optional<std::string> text_;
    std::string fontName_ = "Helvetica";
    CGFloat fontSize_ = 17;
    UIColor textColor_ = UIColor::black();
    NSTextAlignment alignment_ = NSTextAlignment::Left;
    bool adjustsToFit_ = false;
    CGFloat minimumScale_ = 0.5;
    SKNodePtr root_;  // the drawing's coordinate space, holding the label node
    std::shared_ptr<SKLabelNode> node_;
    struct Fit {
        std::string text, font;
        CGFloat size = 0, width = 0;
        bool adjusts = false;
        CGFloat minimumScale = 0;
        bool operator==(const Fit&) const = default;
    };
    Fit fitted_;
};
