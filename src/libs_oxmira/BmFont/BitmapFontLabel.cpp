/*
 * Turns a text into one sprite per character and places the sprites around the node's origin in
 * two passes. updateLabel computes unaligned positions from the font's metrics and stores each in
 * its sprite's user data; justifyText then reads them back and adds the alignment shift. A new
 * text runs both passes in that order, while a changed alignment runs just the second. Both walk
 * the same UTF-16 units and skip newlines, so the glyph index k means the same child in each.
 */
#include "libs_oxmira/BmFont/BitmapFontLabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app/DeviceProfile.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/scene/ClassRegistry.h"

namespace {

constexpr std::string_view kOriginalPosition = "originalPosition";

// Gives the unaligned position saved by updateLabel. A child without a stored pair of two numbers
// falls back to where it stands now, so its shift would add up over repeated calls.
CGPoint storedPosition(const SKNode& glyph) {
    if (const auto data = glyph.userDataIfAny()) {
        if (const Value* v = data->find(kOriginalPosition)) {
            if (const Array* a = v->asArray(); a && a->size() == 2) {
                const auto x = (*a)[0].asNumber(), y = (*a)[1].asNumber();
                if (x && y) return {*x, *y};
            }
        }
    }
    return glyph.position();
}

}  // namespace

std::shared_ptr<BitmapFontLabel> BitmapFontLabel::create(std::string_view text,
                                                         std::shared_ptr<BitmapFont> font) {
    registerClasses();
    auto label = SKNode::make<BitmapFontLabel>();
    // The font goes in before the text because setGlyphText lays out at once. An empty text equals
    // the initial one, so it returns early and the total size stays as constructed.
    label->font_ = std::move(font);
    label->setGlyphText(text);
    return label;
}

void BitmapFontLabel::registerClasses() {
    // A function-local static runs its initializer once, so later calls to create register nothing
    // again.
    static const bool registered = [] {
        ClassRegistry::registerNonArchivable("BitmapFontLabel");
        ClassRegistry::registerClass("AttributedLabelNode", "SKSpriteNode",
                                     [] { return SKNode::make<AttributedLabelNode>(); });
        return true;
    }();
    (void)registered;
}

double BitmapFontLabel::screenScale() {
    const double s = DeviceProfile::current().scale;
    // The result is used as a divisor, so a scale of zero or less becomes 1.
    return s > 0 ? s : 1;
}

void BitmapFontLabel::setGlyphText(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    updateLabel();
    justifyText();
}

void BitmapFontLabel::setHorizontalAlignment(BitmapFontHorizontalAlignment a) {
    if (a == horizontalAlignment_) return;
    horizontalAlignment_ = a;
    justifyText();
}

void BitmapFontLabel::setVerticalAlignment(BitmapFontVerticalAlignment a) {
    if (a == verticalAlignment_) return;
    verticalAlignment_ = a;
    justifyText();
}

void BitmapFontLabel::setTextJustify(BitmapFontJustify j) {
    if (j == textJustify_) return;
    textJustify_ = j;
    justifyText();
}

void BitmapFontLabel::updateLabel() {
    const std::u16string units = utf16CodeUnits(text_);
    const double s = screenScale();
    const size_t n = units.size();
    // For "AB\nC" there are 4 units and 1 newline, so 3 sprites are kept.
    const size_t glyphCount = n - static_cast<size_t>(std::count(units.begin(), units.end(), u'\n'));

    // Drop the surplus sprites, the last first.
    while (children().size() > glyphCount) children().back()->removeFromParent();

    // The scale is a double, so nothing is truncated: 33 pixels at scale 2 give 16.5 points.
    const double lineHeight = font_ ? font_->lineHeight() / s : 0;
    double height = n > 0 ? lineHeight : 0;
    double x = 0, y = 0, widest = 0;
    int previous = 0;
    size_t k = 0;
    for (char16_t unit : units) {
        const int ch = unit;
        if (ch == '\n') {
            height += lineHeight;
            y -= lineHeight;
            x = 0;
            // The first character of a following line is thus paired with the newline code for
            // kerning, not with the last glyph above it.
            previous = ch;
            continue;
        }
        // Every character gets a sprite, one the font has no image for an empty hidden one, so
        // that sprite k stays character k for re-layout and justification.
        SKTexturePtr texture;
        if (font_) {
            const auto& textures = font_->charsTextures();
            if (auto it = textures.find(ch); it != textures.end()) texture = it->second;
        }
        std::shared_ptr<SKSpriteNode> glyph;
        if (k < children().size()) glyph = std::dynamic_pointer_cast<SKSpriteNode>(children()[k]);
        if (!glyph) {
            glyph = SKNode::make<SKSpriteNode>();
            insertChild(glyph, k);
        }
        glyph->setTexture(texture);
        glyph->setSize(texture ? texture->size() : CGSize{});
        glyph->setHidden(!texture);
        glyph->setColorBlendFactor(colorBlendFactor_);
        glyph->setColor(color_);
        glyph->setAnchorPoint({0, 0});

        const int kern = font_ ? font_->kerningForFirst(previous, ch) : 0;
        const int xo = font_ ? font_->xOffset(ch) : 0;
        const int yo = font_ ? font_->yOffset(ch) : 0;
        const int xa = font_ ? font_->xAdvance(ch) : 0;
        // The anchor is the lower left corner and y grows upwards, so the glyph's height and
        // offset are both subtracted. With a height of 10 points, an offset of 4 pixels and scale
        // 2, the first line gives y = -12 and the glyph's top lies at -2. The size must be set
        // before this.
        const CGPoint p{x + (xo + kern) / s, y - (glyph->height() + yo / s)};
        glyph->setPosition(p);
        auto data = glyph->userData();
        data->clear();
        data->set(kOriginalPosition, Value(Array{Value(p.x), Value(p.y)}));

        // Kerning moves the pen as well as the glyph: an advance of 20 with kerning -2 at scale 2
        // moves it 9 points.
        x += (xa + kern) / s;
        widest = std::max(widest, x);
        ++k;
        previous = ch;
    }
    totalSize_ = {widest, height};
}

void BitmapFontLabel::justifyText() {
    const double W = totalSize_.width, H = totalSize_.height;
    double dx = 0, dy = 0;
    switch (horizontalAlignment_) {
        case BitmapFontHorizontalAlignment::centered: dx = -W / 2; break;
        case BitmapFontHorizontalAlignment::right: dx = -W; break;
        case BitmapFontHorizontalAlignment::left: dx = 0; break;
    }
    switch (verticalAlignment_) {
        case BitmapFontVerticalAlignment::middle: dy = -H / 2; break;
        case BitmapFontVerticalAlignment::top: dy = 0; break;
        // The layout spans 0 down to -H, and dy is subtracted below, so -H lifts the text until
        // its bottom edge rests on the origin.
        case BitmapFontVerticalAlignment::bottom: dy = -H; break;
    }
    for (const auto& child : children()) {
        const CGPoint o = storedPosition(*child);
        child->setPosition({o.x + dx, o.y - dy});
    }
    if (textJustify_ == BitmapFontJustify::left) return;

    // Lines close at a newline and at the end; each is moved as a whole against the widest.
    const std::u16string units = utf16CodeUnits(text_);
    const auto& glyphs = children();
    size_t lineStart = 0, k = 0;
    auto closeLine = [&] {
        // The cap keeps the index within the children should there be fewer of them than
        // characters.
        const size_t end = std::min(k, glyphs.size());
        if (end <= lineStart) return;
        const auto* last = dynamic_cast<const SKSpriteNode*>(glyphs[end - 1].get());
        const double lastWidth = last ? last->width() : 0;
        const double r = std::trunc(glyphs[end - 1]->x() + lastWidth);
        for (size_t i = lineStart; i < end; ++i) {
            const double x = glyphs[i]->x();
            glyphs[i]->setX(textJustify_ == BitmapFontJustify::right ? dx + x + W - r
                                                                     : dx / 2 + x + (W - r) / 2);
        }
    };
    for (char16_t unit : units) {
        if (unit == u'\n') {
            closeLine();
            lineStart = k;
        } else {
            ++k;
        }
    }
    // The last line has no newline to close it.
    closeLine();
}
