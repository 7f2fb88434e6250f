// SKLabelNode: text rendered with SDL_ttf. Fonts are found by name in the font registry (see
// FontRegistry.h): a name that no font carries falls back to the default font. The text is
// rasterised lazily into a texture, again only when text, font, size, colour, outline or layout
// change; measuring works without a GL context.
//
// Attributed text applies four attributes to the whole string: stroke colour, stroke width
// (negative: filled text with an outline; the magnitude is a percentage of the font size),
// font and foreground colour. The outline is drawn in the stroke colour under the filled text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/SKNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"

typedef struct _TTF_Font TTF_Font;

enum class SKLabelHorizontalAlignmentMode { Center, Left, Right };
enum class SKLabelVerticalAlignmentMode { Baseline, Center, Top, Bottom };

struct AttributedText {
    std::string text;
    std::string fontName;   // empty: the label's font
    CGFloat fontSize = 0;   // 0: the label's size
    std::optional<UIColor> foregroundColor;
    std::optional<UIColor> strokeColor;
    CGFloat strokeWidth = 0;  // percent of the font size; negative = fill and stroke
};

class SKLabelNode : public SKNode {
public:
    SKLabelNode() : SKNode(DrawKind::Label) {}
    static std::shared_ptr<SKLabelNode> withText(std::string text);
    static std::shared_ptr<SKLabelNode> withFontNamed(std::string fontName);

    std::string_view className() const override { return "SKLabelNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "SKLabelNode" || SKNode::isKindOfClass(cls);
    }

    // Text, font name and font size are virtual so that game labels (drop-shadow, width-limited,
    // number labels) keep their decorations in step when ordinary label code sets them.
    virtual const std::optional<std::string>& text() const { return text_; }
    virtual void setText(std::optional<std::string> t);
    const std::string& fontName() const { return fontName_; }
    virtual void setFontName(std::string n);
    CGFloat fontSize() const { return fontSize_; }
    virtual void setFontSize(CGFloat s);
    UIColor fontColor() const { return fontColor_; }
    void setFontColor(UIColor c);
    UIColor color() const { return color_; }
    void setColor(UIColor c) { color_ = c; }
    CGFloat colorBlendFactor() const { return colorBlendFactor_; }
    void setColorBlendFactor(CGFloat f) { colorBlendFactor_ = f; }
    SKBlendMode blendMode() const { return blendMode_; }
    void setBlendMode(SKBlendMode m) { blendMode_ = m; }
    SKLabelHorizontalAlignmentMode horizontalAlignmentMode() const { return hAlign_; }
    void setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode m);
    SKLabelVerticalAlignmentMode verticalAlignmentMode() const { return vAlign_; }
    void setVerticalAlignmentMode(SKLabelVerticalAlignmentMode m);
    int numberOfLines() const { return numberOfLines_; }  // 0: as many as needed
    void setNumberOfLines(int n);
    CGFloat preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }  // 0: no wrap
    void setPreferredMaxLayoutWidth(CGFloat w);
    const std::optional<AttributedText>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedText> a);  // replaces text when set

    // Measured text box in the label's own coordinates, placed by the alignment modes.
    std::optional<CGRect> contentRect() const override;
    std::optional<double> valueForKey(std::string_view key) const override;
    bool setValueForKey(std::string_view key, double value) override;

    // The rasterised text (outline included) and where it sits in the label's coordinates;
    // empty text gives none. Re-rasterises only when something changed.
    struct Raster {
        SKTexturePtr texture;
        CGRect rect;
    };
    std::optional<Raster> raster(double screenScale) const;

    // A raster made on another thread: prepareRaster() on the main thread (none when the label
    // has its raster at that scale), Painting::paint() on any one thread with the painting's font
    // (it lays out and paints; the labels of one font on the same thread: a font is not for two
    // threads at once), then finishRaster() on the main thread, which installs what raster()
    // would have made (a painting given no font is made there as raster() makes it).
    struct Painting;
    std::optional<Painting> prepareRaster(double screenScale) const;
    void finishRaster(Painting&& painting) const;

private:
    struct Prepared;
    struct Layout;
    // The layout, outline and size of the raster at this scale; none when there is nothing to
    // paint (the empty raster is then installed) or no font opens.
    std::shared_ptr<const Prepared> prepare(double screenScale) const;
    // The look and what lays it out at this scale, with the layout when there is one already.
    std::shared_ptr<Prepared> unlaid(double screenScale) const;
    void install(const std::shared_ptr<const Prepared>& prepared, std::vector<std::uint8_t> canvas) const;
    void invalidate();
    // Sets a property that shapes the text; a new value drops the layout.
    template <class T>
    void change(T& field, T value);
    const Layout& layout() const;

    std::optional<std::string> text_;
    std::string fontName_ = "Helvetica";
    CGFloat fontSize_ = 32;
    UIColor fontColor_ = UIColor::white();
    UIColor color_ = UIColor::white();
    CGFloat colorBlendFactor_ = 0;
    SKBlendMode blendMode_ = SKBlendMode::Alpha;
    SKLabelHorizontalAlignmentMode hAlign_ = SKLabelHorizontalAlignmentMode::Center;
    SKLabelVerticalAlignmentMode vAlign_ = SKLabelVerticalAlignmentMode::Baseline;
    int numberOfLines_ = 1;
    CGFloat preferredMaxLayoutWidth_ = 0;
    std::optional<AttributedText> attributed_;
    mutable std::shared_ptr<Layout> layout_;
    mutable std::optional<Raster> raster_;
    mutable double rasterScale_ = 0;
};

struct SKLabelNode::Painting {
    // The font the label's text is laid out and painted in, open until the painting is finished.
    std::string fontName;
    int pixelSize = 0;
    // Lays out and paints the text in that font; any thread.
    void paint(TTF_Font* font);

    const SKLabelNode* label = nullptr;
    std::shared_ptr<Prepared> prepared;
    bool painted = false;
    std::vector<std::uint8_t> canvas;
};
