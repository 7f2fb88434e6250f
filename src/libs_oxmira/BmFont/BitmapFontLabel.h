// BitmapFontLabel: a text drawn in a BitmapFont, one sprite per character, laid out with the
// font's offsets, advances, kerning and line height, then aligned and justified around the
// node's origin. The label owns its glyph sprites as its children, in character order (newlines
// have none); add nothing else to it. Text changes reuse the sprites in order, so a number that
// changes every frame creates no nodes. The label shares its font with whoever made it.
//
// Make one with BitmapFontLabel::create (never from a scene file).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "libs_oxmira/BmFont/BitmapFont.h"
#include "platform/scene/SKSpriteNode.h"

enum class BitmapFontHorizontalAlignment { centered = 1, right = 2, left = 3 };
enum class BitmapFontVerticalAlignment { middle = 1, top = 2, bottom = 3 };
enum class BitmapFontJustify { left = 1, right = 2, center = 3 };

class BitmapFontLabel : public SKNode {
public:
    // The text is UTF-8; the layout walks its UTF-16 code units.
    static std::shared_ptr<BitmapFontLabel> create(std::string_view text, std::shared_ptr<BitmapFont> font);
    // Registers the class names for search and marks the label as not loadable from a file;
    // also registers AttributedLabelNode. Idempotent.
    static void registerClasses();

    std::string_view className() const override { return "BitmapFontLabel"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "BitmapFontLabel" || SKNode::isKindOfClass(cls);
    }

    const std::string& text() const { return text_; }
    BitmapFontHorizontalAlignment horizontalAlignment() const { return horizontalAlignment_; }
    BitmapFontVerticalAlignment verticalAlignment() const { return verticalAlignment_; }
    BitmapFontJustify textJustify() const { return textJustify_; }
    // Tint of the glyphs; takes effect at the next layout (a text change).
    UIColor color() const { return color_; }
    void setColor(UIColor c) { color_ = c; }
    CGFloat colorBlendFactor() const { return colorBlendFactor_; }
    void setColorBlendFactor(CGFloat f) { colorBlendFactor_ = f; }
    // Width and height of the laid-out text, in points.
    CGSize totalSize() const { return totalSize_; }
    CGSize getTotalSize() const { return totalSize_; }
    const std::shared_ptr<BitmapFont>& font() const { return font_; }
    void setFont(std::shared_ptr<BitmapFont> f) { font_ = std::move(f); }  // used at the next layout

    // A different text is laid out and aligned again; the same text changes nothing.
    virtual void setGlyphText(std::string_view text);
    // A different value re-aligns the existing glyphs; the same value changes nothing.
    virtual void setHorizontalAlignment(BitmapFontHorizontalAlignment a);
    virtual void setVerticalAlignment(BitmapFontVerticalAlignment a);
    virtual void setTextJustify(BitmapFontJustify j);

    // Places every glyph from its laid-out position (user data "originalPosition"), so repeated
    // alignment changes never accumulate.
    virtual void justifyText();
    // Lays the text out from the origin at the top left of the first line.
    virtual void updateLabel();

    // Points to pixels of the main screen; the font's metrics are divided by it.
    static double screenScale();

private:
    std::string text_;
    BitmapFontHorizontalAlignment horizontalAlignment_ = BitmapFontHorizontalAlignment::centered;
    BitmapFontVerticalAlignment verticalAlignment_ = BitmapFontVerticalAlignment::middle;
    BitmapFontJustify textJustify_ = BitmapFontJustify::left;
    UIColor color_ = UIColor::white();
    CGFloat colorBlendFactor_ = 1.0;
    CGSize totalSize_;
    std::shared_ptr<BitmapFont> font_;
};

// A sprite that carries an attributed text for scene files that name the class; it draws
// nothing of its own and the game makes none.
class AttributedLabelNode : public SKSpriteNode {
public:
    std::string_view className() const override { return "AttributedLabelNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "AttributedLabelNode" || SKSpriteNode::isKindOfClass(cls);
    }
    const std::optional<std::string>& attributedString() const { return attributedString_; }
    void setAttributedString(std::optional<std::string> s) { attributedString_ = std::move(s); }

private:
    std::optional<std::string> attributedString_;
};
