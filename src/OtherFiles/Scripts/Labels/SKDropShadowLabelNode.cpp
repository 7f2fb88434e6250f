/*
 * Replaces configured labels by decorated ones and keeps the decorations in step with the text.
 * convertDropShadowIfNeed reads the configuration child, makeFromLabel takes over the label's
 * place, and the decoration setters then add or drop child labels. Later changes of text, font,
 * size or maximum width all end in setText, which fits the text again from originalFontSize_ and
 * passes the result on. currentText_ holds the real text, because the inherited text is emptied
 * while a bitmap font draws it.
 */
#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "OtherScripts/ColorUtils.h"
#include "platform/app/DeviceProfile.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/FontRegistry.h"

namespace {

// Attributed label text (the outline) exists from system 11 on.
bool hasAttributedText() { return DeviceProfile::current().systemMajorVersion >= 11; }

bool fontExists(const std::string& name, CGFloat size) {
    return !name.empty() && size > 0 && FontRegistry::hasFont(name);
}

AttributedText strokeText(const std::string& text, UIColor strokeColor, CGFloat width,
                          const std::string& fontName, CGFloat fontSize, UIColor foreground) {
    AttributedText a;
    a.text = text;
    a.fontName = fontName;
    a.fontSize = fontSize;
    a.foregroundColor = foreground;
    a.strokeColor = strokeColor;
    a.strokeWidth = -width;  // negative: filled and outlined
    return a;
}

// The outline of width w on a label, with the label's own font at its own size.
void applyStrokeAttribute(SKLabelNode& label, UIColor color, CGFloat width) {
    // Without attributed text or a registered font of a size above 0 the label stays as it is,
    // with no outline.
    if (!hasAttributedText() || !fontExists(label.fontName(), label.fontSize())) return;
    label.setAttributedText(strokeText(label.text().value_or(""), color, width, label.fontName(),
                                       label.fontSize(), label.fontColor()));
}

// The label's and the second layer's outline widths from a width list (only the first two
// count): one width w gives w; two equal widths a give 2a; two different a, b give 2a and 2b.
std::pair<CGFloat, std::optional<CGFloat>> effectiveWidths(const std::vector<CGFloat>& widths) {
    // Needs at least one width: setStroke turns an empty list away, so a stored configuration has
    // one or two.
    if (widths.size() == 1) return {widths[0], std::nullopt};
    if (widths[0] == widths[1]) return {2 * widths[0], std::nullopt};
    return {2 * widths[0], 2 * widths[1]};
}

std::optional<double> readDecimal(std::string piece) {
    while (!piece.empty() && piece.front() == ' ') piece.erase(piece.begin());
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    if (piece.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(piece.c_str(), &end);
    // The whole piece must be a finite number: " 2.5 " gives 2.5, while "2px" and "inf" give
    // nothing.
    if (end != piece.c_str() + piece.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Empty and unreadable pieces are skipped, so "2-3" gives {2, 3} and "2-x" gives {2}. Split at
// "-", a leading minus sign is lost: "-2" gives {2}.
std::vector<CGFloat> widthsSplitAt(const std::string& text, char separator) {
    std::vector<CGFloat> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            if (auto v = readDecimal(text.substr(start, end - start))) out.push_back(*v);
        }
        // After the last piece start becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return out;
}

// "strokeWidth": a number is one width; a text is split at "-", or else at ";".
std::vector<CGFloat> strokeWidthsFrom(const Dictionary& config) {
    const Value* v = config.find("strokeWidth");
    if (!v) return {};
    if (auto n = v->asNumber()) return {*n};
    if (const std::string* t = v->asText()) {
        auto widths = widthsSplitAt(*t, '-');
        // "2;3" has no "-", so the first split tries it as one piece, cannot read it and returns
        // an empty list; the second split then gives {2, 3}. A plain "4" is already read by the
        // first.
        if (widths.empty()) widths = widthsSplitAt(*t, ';');
        return widths;
    }
    return {};
}

}  // namespace

// ---- Creation -----------------------------------------------------------------------------

std::shared_ptr<SKDropShadowLabelNode> SKDropShadowLabelNode::withFontNamed(std::string fontName) {
    auto l = SKNode::make<SKDropShadowLabelNode>();
    l->setFontName(std::move(fontName));
    return l;
}

void SKDropShadowLabelNode::registerClasses() {
    static const bool registered = [] {
        ClassRegistry::registerClass("SKDropShadowLabelNode", "SKLabelNode",
                                     [] { return SKNode::make<SKDropShadowLabelNode>(); });
        return true;
    }();
    (void)registered;
}

std::shared_ptr<SKDropShadowLabelNode> SKDropShadowLabelNode::makeFromLabel(
    const std::shared_ptr<SKLabelNode>& label, UIColor shadowColor, CGPoint offset) {
    auto node = SKNode::make<SKDropShadowLabelNode>();
    // No label gives a bare node: no parent, no text and no shadow.
    if (!label) return node;
    node->originalFontSize_ = label->fontSize();
    copyAttribute(*node, *label);
    node->setShadow(shadowColor, offset);
    if (SKNode* parent = label->parent()) parent->addChild(node);
    node->setPosition(label->position());
    node->setZPosition(label->zPosition());
    node->setAlpha(label->alpha());
    node->setName(label->name());
    node->setHidden(label->isHidden());
    // A copy of the list, since moving the children may change the label's own.
    const std::vector<SKNodePtr> children = label->children();
    for (const auto& child : children) node->addChild(child);
    label->removeFromParent();
    return node;
}

// ---- Decorations --------------------------------------------------------------------------

void SKDropShadowLabelNode::removeShadowLabel() {
    if (shadowLabel_) shadowLabel_->removeFromParent();
    // The field must be cleared too: setShadow makes a new copy only while it is empty, and
    // setText writes to whatever it points at.
    shadowLabel_.reset();
}

void SKDropShadowLabelNode::removeBitmapLabel() {
    if (bitmapLabel_) bitmapLabel_->removeFromParent();
    bitmapLabel_.reset();
}

void SKDropShadowLabelNode::setShadow(UIColor color, CGPoint offset) {
    if (!shadowLabel_) {
        shadowLabel_ = SKNode::make<SKLabelNode>();
        addChild(shadowLabel_);
    }
    // The copy reads text() through the override, so the shadow gets the real text even while a
    // bitmap font keeps the inherited text empty.
    copyAttribute(*shadowLabel_, *this);
    // copyAttribute hands over the same user-data object; the shadow must not share it.
    shadowLabel_->setUserData(nullptr);
    shadowLabel_->setZPosition(-0.001f);
    shadowLabel_->setPosition(offset);
    // Has to follow copyAttribute, which gives the shadow the label's own font colour.
    shadowLabel_->setFontColor(color);

    removeBitmapLabel();
    bitmapFont_.reset();
    // With no stored configuration, setText skips applyStoredStroke and fits the plain text
    // instead.
    strokeConfig_.reset();
    if (hasAttributedText()) SKLabelNode::setAttributedText(std::nullopt);
}

void SKDropShadowLabelNode::setStroke(UIColor color, const std::vector<CGFloat>& given) {
    if (given.empty()) return;
    std::vector<CGFloat> widths(given.begin(), given.begin() + std::min<size_t>(given.size(), 2));
    removeBitmapLabel();
    bitmapFont_.reset();
    removeShadowLabel();

    const auto [own, layer] = effectiveWidths(widths);
    if (!layer) {
        applyStrokeAttribute(*this, color, own);
        // Stores the final width as a single entry, which effectiveWidths returns unchanged: {3,
        // 3} gives 6, is kept as {6} and is read back as 6.
        strokeConfig_ = StrokeConfig{color, {own}};
        return;
    }
    if (!strokeLabel_) {
        strokeLabel_ = SKNode::make<SKLabelNode>();
        addChild(strokeLabel_);
    }
    // Comes before applyStrokeAttribute, which takes text, font, size and colour from the label it
    // is given.
    copyAttribute(*strokeLabel_, *this);
    strokeLabel_->setUserData(nullptr);
    strokeLabel_->setZPosition(0.001f);
    strokeLabel_->setPosition({0, 0});
    applyStrokeAttribute(*this, color, own);
    applyStrokeAttribute(*strokeLabel_, color, *layer);
    // Stores the widths as given, because applyStoredStroke doubles them on each new text: {2, 3}
    // gives 4 and 6 every time, whereas a stored {4, 6} would grow to 8 and 12.
    strokeConfig_ = StrokeConfig{color, widths};
}

void SKDropShadowLabelNode::setBitmapFont(std::shared_ptr<BitmapFont> font, CGFloat scale) {
    removeBitmapLabel();
    // Uses the font before the next line moves it into the field.
    auto child = BitmapFontLabel::create(text().value_or(""), font);
    bitmapFont_ = std::move(font);
    bitmapScale_ = scale;
    addChild(child);
    bitmapLabel_ = std::move(child);

    // Needs bitmapLabel_ to be set, else it returns at once. Its closing setText empties the
    // label's own text, so that only the child draws, and applies the scale.
    updateAlignment();

    removeShadowLabel();
    strokeConfig_.reset();
    if (hasAttributedText()) SKLabelNode::setAttributedText(std::nullopt);
}

// The setters of the alignment modes are not overridden, so after changing a mode on a label with
// a bitmap font this must be called for the child to follow.
void SKDropShadowLabelNode::updateAlignment() {
    if (!bitmapLabel_) return;
    switch (verticalAlignmentMode()) {
    case SKLabelVerticalAlignmentMode::Baseline:
    case SKLabelVerticalAlignmentMode::Center:
        bitmapLabel_->setVerticalAlignment(BitmapFontVerticalAlignment::middle);
        break;
    case SKLabelVerticalAlignmentMode::Top:
        bitmapLabel_->setVerticalAlignment(BitmapFontVerticalAlignment::top);
        break;
    case SKLabelVerticalAlignmentMode::Bottom:
        bitmapLabel_->setVerticalAlignment(BitmapFontVerticalAlignment::bottom);
        break;
    }
    switch (horizontalAlignmentMode()) {
    case SKLabelHorizontalAlignmentMode::Center:
        bitmapLabel_->setHorizontalAlignment(BitmapFontHorizontalAlignment::centered);
        break;
    case SKLabelHorizontalAlignmentMode::Left:
        bitmapLabel_->setHorizontalAlignment(BitmapFontHorizontalAlignment::left);
        break;
    case SKLabelHorizontalAlignmentMode::Right:
        bitmapLabel_->setHorizontalAlignment(BitmapFontHorizontalAlignment::right);
        break;
    }
    // setText takes its argument by value, so the text is copied before currentText_ is assigned.
    setText(text());
}

void SKDropShadowLabelNode::setMaxWidth(std::optional<CGFloat> w) {
    maxWidth_ = w;
    setText(text());
}

// ---- Text, size and font ------------------------------------------------------------------

const std::optional<std::string>& SKDropShadowLabelNode::text() const {
    // The first read takes over whatever text the base class holds; from then on the cached copy
    // answers.
    if (!currentTextDidSet_) {
        currentText_ = SKLabelNode::text();
        currentTextDidSet_ = true;
    }
    return currentText_;
}

void SKDropShadowLabelNode::setText(std::optional<std::string> t) {
    currentText_ = t;
    currentTextDidSet_ = true;

    if (!t || t->empty()) {
        SKLabelNode::setText(t);
        if (shadowLabel_) shadowLabel_->setText(t);
        return;
    }
    if (bitmapLabel_) {
        // The child draws the glyphs.
        SKLabelNode::setText(std::string());
        bitmapLabel_->setGlyphText(*t);
        CGFloat scale = bitmapScale_;
        if (maxWidth_) {
            const CGFloat w = bitmapLabel_->totalSize().width;
            // The width counts before scaling: w 80 at scale 2 is 160, so a maximum of 100 gives
            // 100 / 80 = 1.25.
            if (*maxWidth_ < w * bitmapScale_) scale = *maxWidth_ / w;
        }
        bitmapLabel_->setScale(scale);
    } else {
        SKLabelNode::setText(t);
        // Each fit starts from the original size, so a shorter text grows back. The base setter is
        // required: the override calls setText and would recurse without end.
        SKLabelNode::setFontSize(originalFontSize_);
        if (hasAttributedText() && strokeConfig_ && fontExists(fontName(), fontSize())) {
            applyStoredStroke(*t);
        } else if (maxWidth_) {
            const CGFloat w = frame().width();
            // Original size 40, maximum 150 and width 200 give size 30. The test on w keeps a zero
            // width out of the division.
            if (*maxWidth_ < w && w > 0) SKLabelNode::setFontSize(originalFontSize_ * *maxWidth_ / w);
        }
    }
    if (shadowLabel_) {
        shadowLabel_->setText(t);
        // Comes after the fitting, so the shadow takes the shrunk size.
        shadowLabel_->setFontSize(fontSize());
    }
}

// Called by setText once the text is set at the original size. It outlines first and measures
// afterwards, so the width compared with the maximum is that of the outlined text.
void SKDropShadowLabelNode::applyStoredStroke(const std::string& t) {
    const StrokeConfig config = *strokeConfig_;
    const auto [own, layer] = effectiveWidths(config.widths);
    SKLabelNode::setAttributedText(strokeText(t, config.color, own, fontName(), fontSize(), fontColor()));
    if (maxWidth_) {
        const CGFloat w = frame().width();
        if (*maxWidth_ < w && w > 0) {
            SKLabelNode::setFontSize(*maxWidth_ / w * originalFontSize_);
            // The attributed text carries its own font size, so it is built again after the
            // shrink.
            SKLabelNode::setAttributedText(strokeText(t, config.color, own, fontName(), fontSize(), fontColor()));
        }
    }
    // A single width has no second layer, so one left from an earlier outline is dropped here.
    if (!layer) {
        if (strokeLabel_) strokeLabel_->removeFromParent();
        strokeLabel_.reset();
    } else if (strokeLabel_ && fontExists(fontName(), fontSize())) {
        strokeLabel_->setText(t);
        strokeLabel_->setAttributedText(
            strokeText(t, config.color, *layer, fontName(), fontSize(), strokeLabel_->fontColor()));
    }
}

void SKDropShadowLabelNode::setFontSize(CGFloat s) {
    SKLabelNode::setFontSize(s);
    originalFontSize_ = s;
    // setText returns early on an empty text without passing the size on, so the shadow gets it
    // here.
    if (shadowLabel_) shadowLabel_->setFontSize(s);
    setText(text());
}

void SKDropShadowLabelNode::setFontName(std::string n) {
    SKLabelNode::setFontName(n);
    if (shadowLabel_) shadowLabel_->setFontName(std::move(n));
    // Another font changes the text's width, so the fit is done again.
    setText(text());
}

// ---- Every label --------------------------------------------------------------------------

void copyAttribute(SKLabelNode& to, const SKLabelNode& from) {
    to.setFontName(from.fontName());
    to.setBlendMode(from.blendMode());
    to.setColor(from.color());
    // On a target that overrides the setter this size also becomes the original one, so the text
    // set below is laid out from it.
    to.setFontSize(from.fontSize());
    to.setFontColor(from.fontColor());
    to.setText(from.text());
    to.setColorBlendFactor(from.colorBlendFactor());
    to.setHorizontalAlignmentMode(from.horizontalAlignmentMode());
    to.setVerticalAlignmentMode(from.verticalAlignmentMode());
    to.setXScale(from.xScale());
    to.setYScale(from.yScale());
    to.setZRotation(from.zRotation());
    to.setUserData(from.userDataIfAny());
    if (hasAttributedText()) {
        to.setNumberOfLines(from.numberOfLines());
        to.setPreferredMaxLayoutWidth(from.preferredMaxLayoutWidth());
    }
}

std::shared_ptr<SKLabelNode> convertDropShadowIfNeed(const std::shared_ptr<SKLabelNode>& label,
                                                     std::string_view shadowConfigNodeName) {
    if (!label || shadowConfigNodeName.empty()) return label;
    SKNodePtr config;
    for (const auto& child : label->children()) {
        if (child->name() == shadowConfigNodeName) {
            config = child;
            break;
        }
    }
    if (!config) return label;

    // Missing user data becomes an empty dictionary, so the lookups below find nothing and need no
    // null checks.
    const DictionaryPtr configData = config->userDataIfAny() ? config->userDataIfAny() : Dictionary::make();
    std::optional<std::string> colorText;
    if (const DictionaryPtr own = label->userDataIfAny()) colorText = own->text("shadowColor");
    if (!colorText) colorText = configData->text("shadowColor");
    std::optional<UIColor> shadowColor;
    // Text that cannot be read as a colour comes back as opaque black, so it still counts as a
    // shadow colour.
    if (colorText) shadowColor = colorFromRGBA(*colorText);

    // Removed before makeFromLabel moves the children, or it would end up under the new label. The
    // pointer keeps the node alive, and its position serves as the shadow's offset.
    config->removeFromParent();
    const CGPoint offset = config->position();

    auto result = SKDropShadowLabelNode::makeFromLabel(label, shadowColor.value_or(UIColor(0, 0, 0, 0.6f)), offset);

    // A width of 0 or less would shrink every text to nothing: it counts as absent.
    if (auto w = configData->number("maxWidth"); w && *w > 0) result->setMaxWidth(*w);
    // makeFromLabel always adds a shadow, so without a configured colour the one in the fallback
    // colour is taken off again.
    if (!shadowColor) result->removeShadowLabel();
    if (auto fontName = configData->text("bitmapFont")) {
        // The order sets the precedence: a bitmap font that is found drops the shadow, and an
        // outline with readable widths, applied last, drops both. An unknown font name leaves the
        // shadow in place.
        if (auto font = BitmapFont::fontWithName(*fontName))
            result->setBitmapFont(std::move(font), configData->number("bitmapScale").value_or(1));
    }
    if (auto strokeText = configData->text("strokeColor")) {
        const UIColor strokeColor = colorFromRGBA(*strokeText);
        const auto widths = strokeWidthsFrom(*configData);
        if (!widths.empty()) result->setStroke(strokeColor, widths);
    }
    return result;
}
