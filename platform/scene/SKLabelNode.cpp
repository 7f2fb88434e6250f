/*
 * Turns a label's text and look into measured lines and then into an RGBA image for its texture,
 * using SDL_ttf. The plain and attributed settings are merged into one look, the layout is
 * measured in pixels with a box in points, and each line is composited into a canvas that install
 * hands to the texture. Layout and raster are each kept for one screen scale and dropped by
 * invalidate when the text or look changes. raster does the whole job in one call; prepareRaster,
 * Painting::paint and finishRaster, in that order, split it so that the painting works from a
 * snapshot and a font handed to it.
 */
#include "platform/scene/SKLabelNode.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/scene/FontRegistry.h"

namespace {

// Layout in pixels of one scale; the box is in points, in the label's coordinates.
struct LabelLayout {
    // Pixels per point this layout was made for; at another scale it is made again.
    double scale = 1;
    std::string fontName;
    int pixelSize = 1;
    // Empty when there is nothing to draw: no text, a font size of 0 or less, or no font. Callers
    // test for that. A blank line in the text is an empty string here and still takes up height.
    std::vector<std::string> lines;
    std::vector<int> widths;  // pixels
    // The descent is held as a positive distance below the baseline. The box size leaves out any
    // outline.
    int ascent = 0, descent = 0, lineSkip = 0, boxWidth = 0, boxHeight = 0;  // pixels
    CGRect box;
};

// The settings after merging, with nothing left to look up in the label.
struct Look {
    std::string text;
    std::string fontName;
    CGFloat fontSize;
    UIColor fill;
    // Present exactly when the attributed text has a stroke width other than 0.
    std::optional<UIColor> stroke;
    // A percentage of the font size. Above zero only the outline is drawn, hollow; below zero the
    // text is filled as well.
    CGFloat strokeWidth;
};

int measure(TTF_Font* font, const std::string& s) {
    if (s.empty() || !font) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Skips UTF-8 continuation bytes (10xxxxxx), so a cut cannot split a character: from 0 in a string
// starting with the two bytes of "é" it returns 2. From the end of the string it returns size + 1,
// which ends the loop in wrap.
size_t nextCodePoint(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Greedy word wrap of one paragraph; a word wider than the limit breaks between characters.
void wrap(TTF_Font* font, const std::string& paragraph, int maxWidth, std::vector<std::string>& out) {
    std::vector<std::string> words;
    size_t start = 0;
    // The <= lets an empty paragraph or a trailing space yield an empty word. Empty words preserve
    // runs of spaces: "a", "" and "b" join again as "a", two spaces and "b".
    while (start <= paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        words.push_back(paragraph.substr(start, end - start));
        start = end + 1;
    }
    std::string line;
    // Kept apart from line.empty(), because a line that begins with a space is open while it still
    // holds only an empty word.
    bool lineOpen = false;
    for (auto& word : words) {
        const std::string candidate = lineOpen ? line + " " + word : word;
        if (measure(font, candidate) <= maxWidth) {
            line = candidate;
            lineOpen = true;
            continue;
        }
        if (lineOpen) {
            out.push_back(line);
            line.clear();
            lineOpen = false;
        }
        // The word alone: break it while it does not fit.
        std::string rest = word;
        while (measure(font, rest) > maxWidth) {
            // At least one character is taken each time, even one wider than the limit, so rest
            // shrinks and the loop ends.
            size_t cut = nextCodePoint(rest, 0);
            for (size_t next = nextCodePoint(rest, cut); next <= rest.size(); next = nextCodePoint(rest, next)) {
                if (measure(font, rest.substr(0, next)) > maxWidth) break;
                cut = next;
                if (next == rest.size()) break;
            }
            out.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
        }
        // The tail of a broken word stays open, so the next word can follow it on the same line.
        line = rest;
        lineOpen = true;
    }
    // Runs for an empty paragraph too, which thus keeps its blank line.
    out.push_back(line);
}

// Byte offsets of red, green, blue and alpha in a pixel of the two formats lines come in.
struct Channels {
    int r, g, b, a;
};
Channels channelsOf(const SDL_Surface* s) {
    // ARGB8888 is B, G, R, A in memory on little-endian machines; RGBA32 is R, G, B, A anywhere.
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN && s->format->format == SDL_PIXELFORMAT_ARGB8888) return {2, 1, 0, 3};
    return {0, 1, 2, 3};
}

// Straight-alpha "over" of a coloured coverage surface (RGBA32 or ARGB8888) into the canvas.
void compositeOver(std::vector<std::uint8_t>& canvas, int cw, int ch, SDL_Surface* src, int x0, int y0,
                   float alphaScale) {
    // Pixels that fall outside the canvas are skipped, so x0 and y0 may place the surface partly
    // beyond its edges.
    const Channels c = channelsOf(src);
    const int order[3] = {c.r, c.g, c.b};
    SDL_LockSurface(src);
    for (int y = 0; y < src->h; ++y) {
        const int cy = y0 + y;
        if (cy < 0 || cy >= ch) continue;
        // Rows are found by pitch, since a surface's rows may be padded beyond width times 4.
        const auto* row = static_cast<const std::uint8_t*>(src->pixels) + static_cast<size_t>(y) * src->pitch;
        for (int x = 0; x < src->w; ++x) {
            const int cx = x0 + x;
            if (cx < 0 || cx >= cw) continue;
            const std::uint8_t* s = row + x * 4;
            // The surface was rendered in an opaque colour, so its alpha is pure coverage and the
            // colour's own alpha comes in here.
            const float sa = s[c.a] / 255.f * alphaScale;
            if (sa <= 0) continue;
            std::uint8_t* d = canvas.data() + (static_cast<size_t>(cy) * cw + cx) * 4;
            if (d[3] == 0) {
                // Over nothing: the source as it is (what the sum below comes to).
                for (int k = 0; k < 3; ++k) d[k] = s[order[k]];
                d[3] = static_cast<std::uint8_t>(std::clamp(sa * 255.f + 0.5f, 0.f, 255.f));
                continue;
            }
            const float da = d[3] / 255.f;
            // Dividing by the combined alpha keeps the stored colour unmultiplied. With sa and da
            // both 0.5, oa is 0.75 and the source gives two thirds of the colour, the canvas one
            // third.
            const float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k) {
                const float v = (s[order[k]] * sa + d[k] * da * (1 - sa)) / oa;
                d[k] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.f, 255.f));
            }
            d[3] = static_cast<std::uint8_t>(std::clamp(oa * 255.f + 0.5f, 0.f, 255.f));
        }
    }
    SDL_UnlockSurface(src);
}

// Removes the coverage of src from the canvas (a hollow outline).
void knockOut(std::vector<std::uint8_t>& canvas, int cw, int ch, SDL_Surface* src, int x0, int y0) {
    const int alpha = channelsOf(src).a;
    SDL_LockSurface(src);
    for (int y = 0; y < src->h; ++y) {
        const int cy = y0 + y;
        if (cy < 0 || cy >= ch) continue;
        const auto* row = static_cast<const std::uint8_t*>(src->pixels) + static_cast<size_t>(y) * src->pitch;
        for (int x = 0; x < src->w; ++x) {
            const int cx = x0 + x;
            if (cx < 0 || cx >= cw) continue;
            std::uint8_t* d = canvas.data() + (static_cast<size_t>(cy) * cw + cx) * 4;
            // Only alpha drops; the colour bytes stay. An alpha of 200 falls to 0 under full
            // coverage and to 160 under a coverage of 51.
            d[3] = static_cast<std::uint8_t>(d[3] * (255 - row[x * 4 + alpha]) / 255);
        }
    }
    SDL_UnlockSurface(src);
}

// One line in the colour, as coverage: ARGB8888 as the font library gives it, else RGBA32.
SDL_Surface* renderLine(TTF_Font* font, const std::string& text, UIColor c) {
    // Alpha is fixed at 255 because compositeOver applies the colour's alpha; using it here too
    // would count it twice.
    const SDL_Color col{static_cast<Uint8>(std::clamp(c.red, 0.f, 1.f) * 255 + 0.5f),
                        static_cast<Uint8>(std::clamp(c.green, 0.f, 1.f) * 255 + 0.5f),
                        static_cast<Uint8>(std::clamp(c.blue, 0.f, 1.f) * 255 + 0.5f), 255};
    // The caller frees the returned surface, and has to expect null when rendering or the
    // conversion below fails.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), col);
    if (!s) return nullptr;
    const Uint32 format = s->format->format;
    if ((SDL_BYTEORDER == SDL_LIL_ENDIAN && format == SDL_PIXELFORMAT_ARGB8888) || format == SDL_PIXELFORMAT_RGBA32)
        return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// Attributed values win one by one: an empty font name, a size of 0 or less or a missing colour
// falls back to the label's own setting. The text is taken from the attributed text even when it
// is empty.
Look lookOf(const std::optional<AttributedText>& a, const std::optional<std::string>& text,
                   const std::string& fontName, CGFloat fontSize, UIColor fontColor) {
    Look l{text.value_or(""), fontName, fontSize, fontColor, std::nullopt, 0};
    if (a) {
        l.text = a->text;
        if (!a->fontName.empty()) l.fontName = a->fontName;
        if (a->fontSize > 0) l.fontSize = a->fontSize;
        if (a->foregroundColor) l.fill = *a->foregroundColor;
        if (a->strokeWidth != 0) {
            // The fallback is the fill colour already merged above, so this must come after the
            // foreground colour is applied.
            l.stroke = a->strokeColor.value_or(l.fill);
            l.strokeWidth = a->strokeWidth;
        }
    }
    return l;
}

// The pixel size the look's font is opened at on a screen of that scale.
int pixelSizeOf(const Look& look, double scale) {
    // A size of 17 at scale 1.5 is 25.5 and rounds to 26. Tiny sizes still ask for one pixel.
    return std::max(1, static_cast<int>(std::lround(look.fontSize * scale)));
}

// Takes a font that is already open, so that Painting::paint can lay out without going to the
// registry. The body is at the end of the file.
void fillLayout(LabelLayout& l, const Look& look, double scale, int numberOfLines, CGFloat maxWidth,
                SKLabelHorizontalAlignmentMode h, SKLabelVerticalAlignmentMode v, TTF_Font* font);
// In the font the registry opens for the look at that scale.
void fillLayout(LabelLayout& l, const Look& look, double scale, int numberOfLines, CGFloat maxWidth,
                SKLabelHorizontalAlignmentMode h, SKLabelVerticalAlignmentMode v) {
    // With nothing to draw no font is opened, and the null font leads to a layout without lines.
    TTF_Font* font = look.text.empty() || look.fontSize <= 0
                         ? nullptr
                         : FontRegistry::openFont(look.fontName, pixelSizeOf(look, scale));
    fillLayout(l, look, scale, numberOfLines, maxWidth, h, v, font);
}

// The label's pixels in the font of its layout: each line drawn with the look, its outline first.
std::vector<std::uint8_t> paint(TTF_Font* font, const Look& look, const LabelLayout& lay,
                                SKLabelHorizontalAlignmentMode hAlign, int outline, int cw, int ch) {
    // Zeroed, so the canvas starts fully transparent, and without a font it is returned that way.
    std::vector<std::uint8_t> canvas(static_cast<size_t>(cw) * ch * 4, 0);
    if (!font) return canvas;
    // A negative width fills the text over its outline, and 0 means there is no outline. A
    // positive width cuts the glyphs out of the outline instead.
    const bool fillToo = look.strokeWidth <= 0;
    for (size_t i = 0; i < lay.lines.size(); ++i) {
        const std::string& text = lay.lines[i];
        if (text.empty()) continue;
        int x = 0;
        if (hAlign == SKLabelHorizontalAlignmentMode::Center) x = (lay.boxWidth - lay.widths[i]) / 2;
        else if (hAlign == SKLabelHorizontalAlignmentMode::Right) x = lay.boxWidth - lay.widths[i];
        const int y = static_cast<int>(i) * lay.lineSkip;
        if (outline > 0) {
            // The outline is a setting of the font object itself, so it goes back to 0 straight
            // after the render; otherwise the fill below, and later measurements with this font,
            // would come out enlarged. An outline above 0 implies that look.stroke is set, since
            // Prepared::measure derives it from the stroke.
            TTF_SetFontOutline(font, outline);
            SDL_Surface* o = renderLine(font, text, *look.stroke);
            TTF_SetFontOutline(font, 0);
            if (o) {
                compositeOver(canvas, cw, ch, o, x, y, look.stroke->alpha);
                SDL_FreeSurface(o);
            }
        }
        if (SDL_Surface* f = renderLine(font, text, look.fill)) {
            // The outlined glyphs reach out by the outline on each side, so the plain glyphs are
            // shifted by that much to sit in their middle.
            if (fillToo) compositeOver(canvas, cw, ch, f, x + outline, y + outline, look.fill.alpha);
            else knockOut(canvas, cw, ch, f, x + outline, y + outline);
            SDL_FreeSurface(f);
        }
    }
    return canvas;
}

}  // namespace

// Gives the class's nested type its contents, while the free functions above work on the plain
// base.
struct SKLabelNode::Layout : LabelLayout {};

std::shared_ptr<SKLabelNode> SKLabelNode::withText(std::string text) {
    auto l = SKNode::make<SKLabelNode>();
    l->setText(std::move(text));
    return l;
}

std::shared_ptr<SKLabelNode> SKLabelNode::withFontNamed(std::string fontName) {
    auto l = SKNode::make<SKLabelNode>();
    l->setFontName(std::move(fontName));
    return l;
}

// Setting a value the field already holds keeps the layout and raster, so repeating a setter costs
// no new drawing.
template <class T>
void SKLabelNode::change(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    invalidate();
}

// A raster scale of 0 marks the raster as stale: raster and prepareRaster replace a scale of 0 or
// less by 1 before comparing, so it cannot match a request.
void SKLabelNode::invalidate() {
    layout_.reset();
    rasterScale_ = 0;  // the raster's image is kept and refilled
}

void SKLabelNode::setText(std::optional<std::string> t) {
    // The same text still has work to do while attributed text is set, because plain text must
    // replace it.
    if (t == text_ && !attributed_) return;
    text_ = std::move(t);
    attributed_.reset();
    invalidate();
}
void SKLabelNode::setFontName(std::string n) { change(fontName_, std::move(n)); }
void SKLabelNode::setFontSize(CGFloat s) { change(fontSize_, s); }
void SKLabelNode::setFontColor(UIColor c) { change(fontColor_, c); }
void SKLabelNode::setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode m) { change(hAlign_, m); }
void SKLabelNode::setVerticalAlignmentMode(SKLabelVerticalAlignmentMode m) { change(vAlign_, m); }
void SKLabelNode::setNumberOfLines(int n) { change(numberOfLines_, n); }
void SKLabelNode::setPreferredMaxLayoutWidth(CGFloat w) { change(preferredMaxLayoutWidth_, w); }
void SKLabelNode::setAttributedText(std::optional<AttributedText> a) {
    // The plain text follows the attributed text, so taking the attributes away later leaves the
    // same words in the label's own font and colour.
    if (a) text_ = a->text;
    attributed_ = std::move(a);
    invalidate();
}

// Made on demand and kept until invalidate or a change of screen scale. A rebuild makes a new
// object instead of editing the old one, which a Prepared may still share. The returned reference
// should not be held across a setter call.
const SKLabelNode::Layout& SKLabelNode::layout() const {
    const double scale = SKTexture::screenScale();
    if (!layout_ || layout_->scale != scale) {
        auto l = std::make_shared<Layout>();
        fillLayout(*l, lookOf(attributed_, text_, fontName_, fontSize_, fontColor_), scale, numberOfLines_,
                   preferredMaxLayoutWidth_, hAlign_, vAlign_);
        layout_ = std::move(l);
    }
    return *layout_;
}

std::optional<CGRect> SKLabelNode::contentRect() const {
    const Layout& l = layout();
    // A label without lines has no rectangle at all, not an empty one. The box leaves out the
    // outline, which install adds to the raster's own rectangle.
    if (l.lines.empty()) return std::nullopt;
    return l.box;
}

std::optional<double> SKLabelNode::valueForKey(std::string_view key) const {
    if (key == "colorBlendFactor") return colorBlendFactor_;
    if (key == "fontSize") return fontSize_;
    return SKNode::valueForKey(key);
}

bool SKLabelNode::setValueForKey(std::string_view key, double value) {
    // The blend factor is no input to the layout or the pixels, so nothing is invalidated. The
    // font size is, and goes through its setter for that reason.
    if (key == "colorBlendFactor") colorBlendFactor_ = value;
    else if (key == "fontSize") setFontSize(value);
    else return SKNode::setValueForKey(key, value);
    return true;
}

// A snapshot of what painting needs, so that it can run without reading the label again. The
// layout has to be there before measure(), and measure() has to run before paint().
struct SKLabelNode::Prepared {
    double scale = 1;
    Look look;
    std::shared_ptr<Layout> layout;
    SKLabelHorizontalAlignmentMode hAlign = SKLabelHorizontalAlignmentMode::Center;
    SKLabelVerticalAlignmentMode vAlign = SKLabelVerticalAlignmentMode::Baseline;
    int numberOfLines = 1;
    CGFloat maxWidth = 0;
    int outline = 0;
    int width = 0, height = 0;  // pixels

    // The outline and the raster's size, once the layout is made.
    void measure() {
        outline = 0;
        if (look.stroke) {
            // A stroke width of -3 at font size 40 and scale 2 comes to 2.4 and rounds to 2
            // pixels; the next line keeps a thin stroke from vanishing.
            outline = static_cast<int>(std::lround(std::abs(look.strokeWidth) / 100 * look.fontSize * scale));
            outline = std::max(outline, 1);
        }
        // The outline is added on both sides, and neither dimension goes below one pixel.
        width = std::max(1, layout->boxWidth + 2 * outline);
        height = std::max(1, layout->boxHeight + 2 * outline);
    }
    std::vector<std::uint8_t> paint(TTF_Font* font) const {
        // The leading :: reaches the free function, which this member's name would otherwise hide.
        return ::paint(font, look, *layout, hAlign, outline, width, height);
    }
};

// Copies the label's settings and shares the kept layout only if it was made for this scale.
// Otherwise layout stays null, and prepare or Painting::paint makes it.
std::shared_ptr<SKLabelNode::Prepared> SKLabelNode::unlaid(double screenScale) const {
    auto p = std::make_shared<Prepared>();
    p->scale = screenScale;
    p->look = lookOf(attributed_, text_, fontName_, fontSize_, fontColor_);
    p->hAlign = hAlign_;
    p->vAlign = vAlign_;
    p->numberOfLines = numberOfLines_;
    p->maxWidth = preferredMaxLayoutWidth_;
    if (layout_ && layout_->scale == screenScale) p->layout = layout_;
    return p;
}

std::shared_ptr<const SKLabelNode::Prepared> SKLabelNode::prepare(double screenScale) const {
    auto p = unlaid(screenScale);
    if (!p->layout) {
        p->layout = std::make_shared<Layout>();
        fillLayout(*p->layout, p->look, screenScale, p->numberOfLines, p->maxWidth, p->hAlign, p->vAlign);
    }
    if (p->layout->lines.empty()) {
        raster_.reset();
        // Records the scale although there is no image, so that raster can tell "nothing to draw"
        // from "not made yet".
        rasterScale_ = screenScale;
        return nullptr;
    }
    // Here the raster scale is left alone, so the next request tries again.
    if (!FontRegistry::openFont(p->layout->fontName, p->layout->pixelSize)) return nullptr;
    p->measure();
    return p;
}

void SKLabelNode::install(const std::shared_ptr<const Prepared>& p, std::vector<std::uint8_t> canvas) const {
    // The outline in points, by which the rectangle reaches beyond the layout box at the left and
    // lower edges; width and height already include it on both sides.
    const double o = p->outline / p->scale;
    const LabelLayout& lay = *p->layout;
    const CGRect rect{lay.box.origin.x - o, lay.box.origin.y - o, p->width / p->scale, p->height / p->scale};
    if (raster_ && raster_->texture && raster_->texture->image()) {
        // Refill the same image so the renderer re-uploads into its GL texture.
        TextureImage& img = *raster_->texture->image();
        img.pixelWidth = p->width;
        img.pixelHeight = p->height;
        img.scale = p->scale;
        img.rgba = std::move(canvas);
        ++img.generation;
        raster_->rect = rect;
    } else {
        raster_ = Raster{SKTexture::fromRGBA(p->width, p->height, std::move(canvas), p->scale), rect};
    }
    // Both branches end with an image here. The reload function below holds the shared snapshot
    // and not the label, so it repaints this same look even after the label has changed or gone.
    TextureImage& img = *raster_->texture->image();
    // Once the renderer has the pixels on the GPU they go, and are painted again from the same
    // look and layout if it needs them again (fonts are opened on the main thread only, where
    // the renderer asks).
    img.reload = [p] { return p->paint(FontRegistry::openFont(p->layout->fontName, p->layout->pixelSize)); };
    img.source = "(label)";
    img.decoded = true;
    // Marks the raster as current for this scale, until invalidate sets it back to 0.
    rasterScale_ = p->scale;
}

std::optional<SKLabelNode::Raster> SKLabelNode::raster(double screenScale) const {
    if (screenScale <= 0) screenScale = 1;
    // Also a label with nothing to draw: it is laid out again only once its text or look changes.
    if (rasterScale_ == screenScale) return raster_;
    const auto p = prepare(screenScale);
    // Null has two meanings: with the scale recorded the label is simply empty and raster_ holds
    // nothing; otherwise the font did not open, and any older raster is withheld.
    if (!p) return rasterScale_ == screenScale ? raster_ : std::nullopt;
    install(p, p->paint(FontRegistry::openFont(p->layout->fontName, p->layout->pixelSize)));
    return raster_;
}

// First step of the split path: returns none when the raster is already current, else a snapshot
// with the font name and pixel size the caller has to open for Painting::paint.
std::optional<SKLabelNode::Painting> SKLabelNode::prepareRaster(double screenScale) const {
    if (screenScale <= 0) screenScale = 1;
    if (rasterScale_ == screenScale) return std::nullopt;
    Painting painting;
    painting.label = this;
    painting.prepared = unlaid(screenScale);
    const Prepared& p = *painting.prepared;
    painting.fontName = p.layout ? p.layout->fontName : p.look.fontName;
    // The same size fillLayout would store, so the font handed over fits the layout whether that
    // exists yet or not.
    painting.pixelSize = p.layout ? p.layout->pixelSize : pixelSizeOf(p.look, screenScale);
    return painting;
}

void SKLabelNode::Painting::paint(TTF_Font* font) {
    Prepared& p = *prepared;
    // Leaves painted false, which sends finishRaster to the one-call path.
    if (!font) return;
    if (!p.layout) {
        auto lay = std::make_shared<Layout>();
        fillLayout(*lay, p.look, p.scale, p.numberOfLines, p.maxWidth, p.hAlign, p.vAlign, font);
        p.layout = std::move(lay);
    }
    // Set before the test for lines, so an empty label counts as handled and is not laid out again
    // by finishRaster.
    painted = true;
    if (p.layout->lines.empty()) return;
    p.measure();
    canvas = p.paint(font);
}

// Last step of the split path; a painting made for another label is ignored. The snapshot is
// installed as the current raster, so the label's settings must not change between prepareRaster
// and this call.
void SKLabelNode::finishRaster(Painting&& painting) const {
    if (painting.label != this || !painting.prepared) return;
    const double scale = painting.prepared->scale;
    // Not painted (its font did not open with the others): as raster() does it.
    if (!painting.painted) {
        // Called for what it stores in the label; the returned raster is not needed here.
        raster(scale);
        return;
    }
    if (painting.prepared->layout->lines.empty()) {
        // Drops the image left from earlier text, and the recorded scale settles the question
        // until the next change.
        raster_.reset();
        rasterScale_ = scale;
        return;
    }
    install(painting.prepared, std::move(painting.canvas));
}

namespace {

void fillLayout(LabelLayout& layout, const Look& look, double scale, int numberOfLines, CGFloat maxWidth,
                SKLabelHorizontalAlignmentMode h, SKLabelVerticalAlignmentMode v, TTF_Font* font) {
    LabelLayout* l = &layout;
    // Scale, font name and pixel size are set before the early return, so even an empty layout
    // matches its scale and layout() does not rebuild it on each call.
    l->scale = scale;
    l->fontName = look.fontName;
    l->pixelSize = pixelSizeOf(look, scale);
    if (look.text.empty() || look.fontSize <= 0 || !font) return;

    size_t start = 0;
    while (start <= look.text.size()) {
        // A newline at the end yields one more, empty line: "a" followed by a newline gives "a"
        // and "".
        size_t end = look.text.find('\n', start);
        if (end == std::string::npos) end = look.text.size();
        std::string paragraph = look.text.substr(start, end - start);
        // Rounded down, so that a line accepted by wrap does not exceed the limit: 100.5 points at
        // scale 1 allow 100 pixels.
        if (maxWidth > 0) wrap(font, paragraph, static_cast<int>(std::floor(maxWidth * scale)), l->lines);
        else l->lines.push_back(std::move(paragraph));
        start = end + 1;
    }
    // Surplus lines are dropped before measuring, so they do not widen the box. A limit of 0 or
    // less keeps every line.
    if (numberOfLines > 0 && l->lines.size() > static_cast<size_t>(numberOfLines)) l->lines.resize(numberOfLines);
    for (const auto& line : l->lines) {
        l->widths.push_back(measure(font, line));
        l->boxWidth = std::max(l->boxWidth, l->widths.back());
    }
    l->ascent = TTF_FontAscent(font);
    // SDL_ttf reports the descent as a negative number, hence the sign change.
    l->descent = -TTF_FontDescent(font);
    l->lineSkip = TTF_FontLineSkip(font);
    // Only the steps between lines count as line skips: an ascent of 20, a descent of 5, a skip of
    // 28 and three lines give 25 + 56 = 81 pixels. At least one line exists here, because the loop
    // above runs at least once.
    l->boxHeight = l->ascent + l->descent + static_cast<int>(l->lines.size() - 1) * l->lineSkip;

    const CGFloat w = l->boxWidth / scale, hgt = l->boxHeight / scale;
    // Centred unless left or right is asked for; the label's position is x = 0.
    CGFloat x0 = -w / 2;
    if (h == SKLabelHorizontalAlignmentMode::Left) x0 = 0;
    else if (h == SKLabelHorizontalAlignmentMode::Right) x0 = -w;
    // The first line's baseline sits at y = 0 for baseline alignment.
    CGFloat top = l->ascent / scale;
    if (v == SKLabelVerticalAlignmentMode::Center) top = hgt / 2;
    else if (v == SKLabelVerticalAlignmentMode::Top) top = 0;
    else if (v == SKLabelVerticalAlignmentMode::Bottom) top = hgt;
    // y grows upwards, so the origin is the lower left corner. At scale 2 the 81 pixels are 40.5
    // points; with baseline alignment and an ascent of 20 pixels, top is 10 and the box starts at
    // -30.5.
    l->box = {x0, top - hgt, w, hgt};
}

}  // namespace
