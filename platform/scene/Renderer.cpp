#include "platform/scene/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/foundation/Console.h"
#include "platform/scene/GlUtil.h"
#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"
#include "platform/scene/Premultiply.h"
#include "platform/scene/Shaders.h"

namespace {

struct Vertex {
    Vertex() {}        // left unset: every vertex is written after it is reserved
    float x, y;        // framebuffer pixels
    float u, v;        // texture coordinates, origin bottom left
    std::uint8_t r, g, b, a;  // tint colour, node alpha
    float factor;      // colour blend factor
};
static_assert(sizeof(Vertex) == 24);

struct Program {
    GLuint id = 0;
    GLint viewport = -1, texture = -1, time = -1;
    // The masked tint's (Shaders::kMaskedTint)
    GLint mask = -1, maskS = -1, maskT = -1, maskRect = -1, maskAlpha = -1, target = -1;
    bool tried = false;  // built, or its build failed
};

// A crop's mask image as the masked tint program takes it: the texture, framebuffer pixels to the
// mask quad's unit square (s = sx.x * x + sx.y * y + sx.z, likewise t), that square in the
// texture, the mask's alpha, and the pixels the quad covers.
struct ImageMask {
    GLuint texture = 0;
    float s[3], t[3];
    float rect[4];
    float alpha;
    float x0, y0, x1, y1;
};

// Framebuffer pixels, y down from the top left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool sameBox(const PixelRect& a, const PixelRect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
    bool empty() const { return w <= 0 || h <= 0; }
    PixelRect intersect(const PixelRect& o) const {
        const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
    }
    PixelRect unite(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// Clip state changes between draws. Test: draw where the stencil equals the level (level 0:
// everywhere, colour on); Increment / Decrement: the mask's draws raise / lower the level;
// Clear: the depth and stencil of a rectangle go back to zero (an empty one: nothing);
// Scissor: the scissor box becomes the rectangle (clip on) or goes away.
enum class StencilOp { Test, Increment, Decrement, Clear, Scissor };

struct Command {
    bool stencil = false;  // a clip state change rather than a draw
    // Draw
    const Program* program = nullptr;
    GLuint texture = 0;
    SKBlendMode blend = SKBlendMode::Alpha;
    int mask = -1;  // the masked tint's image mask (Renderer::Impl::imageMasks)
    bool clipped = false;  // the scissor box it is drawn in (set while building)
    PixelRect clipBox;
    GLint first = 0;
    GLsizei count = 0;
    int moreSegments = -1, lastSegment = -1;  // vertex runs after the first (Renderer::Impl::segments)
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;     // the pixels its triangles can touch
    // Clip state
    StencilOp op = StencilOp::Test;
    int level = 0;
    bool clip = false;
    PixelRect rect;
};

// A GL texture and where an image's unit square lies in it (the whole texture, or the image's
// place in a page).
struct TexRef {
    GLuint texture = 0;
    double u0 = 0, v0 = 0, su = 1, sv = 1;
    float u(double x) const { return float(u0 + x * su); }
    float v(double y) const { return float(v0 + y * sv); }
};

// What a node draws with: the batching key plus the per-vertex colour.
struct Paint {
    const Program* program;
    TexRef texture;
    SKBlendMode blend;
    std::uint8_t r, g, b, a;
    float factor;
};

// Straight-alpha RGBA rows (top to bottom) to premultiplied rows bottom to top, with `border`
// pixels around that repeat the edge pixels, and sent to the bound texture at (x, y) a strip of
// rows at a time, so the copy never needs more than a strip's memory.
void uploadPremultipliedFlipped(const TextureImage& img, int border, int x, int y, std::vector<std::uint8_t>& strip) {
    constexpr int kStripRows = 64;
    const int w = img.pixelWidth, h = img.pixelHeight;
    const int ow = w + 2 * border, oh = h + 2 * border;
    strip.resize(static_cast<size_t>(ow) * std::min(oh, kStripRows) * 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int first = 0; first < oh; first += kStripRows) {
        const int rows = std::min(kStripRows, oh - first);
        for (int r = 0; r < rows; ++r) {
            const int sy = h - 1 - std::clamp(first + r - border, 0, h - 1);
            const std::uint8_t* src = img.rgba.data() + static_cast<size_t>(sy) * w * 4;
            std::uint8_t* row = strip.data() + static_cast<size_t>(r) * ow * 4;
            std::uint8_t* inside = row + border * 4;
            premultiplyPixels(src, inside, static_cast<size_t>(w));
            for (int i = 0; i < border; ++i) {
                std::memcpy(row + i * 4, inside, 4);
                std::memcpy(inside + (w + i) * 4, inside + (w - 1) * 4, 4);
            }
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + first, ow, rows, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
    }
}

// Decodes the image again first if its CPU pixels were let go.
bool hasPixels(TextureImage& img) {
    return img.pixelWidth > 0 && img.pixelHeight > 0 &&
           img.pixels().size() >= static_cast<size_t>(img.pixelWidth) * img.pixelHeight * 4;
}

// Whether every texel of the image is fully opaque; looked at once per change of its pixels.
bool isOpaque(TextureImage& img) {
    if (img.opaqueGeneration != img.generation) {
        img.opaqueGeneration = img.generation;
        img.opaque = hasPixels(img);
        const size_t n = static_cast<size_t>(img.pixelWidth) * img.pixelHeight * 4;
        for (size_t i = 3; img.opaque && i < n; i += 4) img.opaque = img.rgba[i] == 255;
    }
    return img.opaque;
}

// Once the GPU holds the image, its CPU pixels go if its file can give them back.
void uploaded(TextureImage& img) {
    isOpaque(img);
    img.dropPixels();
}

// Pages that small images share (see Renderer.h). Each page is cut into shelves (rows of one
// height); a shelf hands out spans left to right and takes freed spans back.
class TexturePages {
public:
    static constexpr int kPageSize = 2048;
    // Later pages take what the first has no room for: most often a few images, so they are
    // smaller.
    static constexpr int kLaterPageSize = 1024;
    static constexpr int kMaxPages = 4;
    static constexpr int kLargestSide = 1024;  // pixels; larger images keep their own texture
    static constexpr std::uint64_t kIdleFrames = 600;
    // A page with no room gives up the places of images not drawn for this long before an image
    // goes to another page: the images of one screen then stay together, and batch.
    static constexpr std::uint64_t kCrowdedIdleFrames = 60;

    TexturePages() = default;
    TexturePages(const TexturePages&) = delete;
    TexturePages& operator=(const TexturePages&) = delete;
    ~TexturePages() { clear(); }

    // Deletes the pages (while the context is current) and forgets every place.
    void clear() {
        for (const Page& p : pages_)
            if (p.texture) glDeleteTextures(1, &p.texture);
        pages_.clear();
        places_.clear();
    }

    static bool fits(const TextureImage& img) {
        return img.linearFilter && img.pixelWidth <= kLargestSide && img.pixelHeight <= kLargestSide;
    }

    // The image's place, filled again when its pixels changed; none when it does not fit.
    std::optional<TexRef> place(const std::shared_ptr<TextureImage>& image, std::uint64_t frame,
                                std::vector<std::uint8_t>& scratch, RenderStats& stats) {
        TextureImage& img = *image;
        auto it = places_.find(&img);
        if (it != places_.end() && it->second.image.lock() != image) {
            // Another image now lives at the address of one that is gone.
            release(it->second);
            places_.erase(it);
            it = places_.end();
        }
        if (it != places_.end() && it->second.generation == img.generation && it->second.w == img.pixelWidth &&
            it->second.h == img.pixelHeight) {
            it->second.used = frame;
            return it->second.ref;
        }
        if (!fits(img) || !hasPixels(img)) {
            if (it != places_.end()) {
                release(it->second);
                places_.erase(it);
            }
            return std::nullopt;
        }
        if (it != places_.end() && (it->second.w != img.pixelWidth || it->second.h != img.pixelHeight)) {
            release(it->second);
            places_.erase(it);
            it = places_.end();
        }
        if (it == places_.end()) {
            Place p;
            if (!allocate(img.pixelWidth + 2, img.pixelHeight + 2, frame, p)) return std::nullopt;
            p.image = image;
            p.w = img.pixelWidth;
            p.h = img.pixelHeight;
            p.ref = refOf(p);
            it = places_.emplace(&img, p).first;
        }
        Place& p = it->second;
        upload(p, img, scratch, stats);
        p.used = frame;
        return p.ref;
    }

    // Images drawn lately from later pages move into the first page where it has room for
    // them, so they batch with the rest again (from the next frame on: this frame's draws keep
    // their old places, whose texels stay until the place is taken again).
    void gather(std::vector<std::uint8_t>& scratch, RenderStats& stats) {
        if (pages_.size() < 2) return;
        for (auto& [key, p] : places_) {
            if (p.page == 0) continue;
            const auto image = p.image.lock();
            if (!image || image->generation != p.generation) continue;
            Place moved = p;
            if (!allocateIn(0, p.w + 2, p.h + 2, moved)) continue;
            // Decoded again only for a move that has its room.
            if (!hasPixels(*image)) {
                release(moved);
                continue;
            }
            release(p);
            p.page = moved.page, p.shelf = moved.shelf, p.x = moved.x, p.y = moved.y, p.slotWidth = moved.slotWidth;
            p.ref = refOf(p);
            upload(p, *image, scratch, stats);
        }
    }

    // Gives back the places of images that are gone or idle, and the later pages left with
    // no place.
    void sweep(std::uint64_t frame) {
        std::vector<bool> used(pages_.size(), false);
        for (auto it = places_.begin(); it != places_.end();) {
            if (it->second.image.expired() || frame - it->second.used > kIdleFrames) {
                release(it->second);
                it = places_.erase(it);
            } else {
                used[size_t(it->second.page)] = true;
                ++it;
            }
        }
        for (size_t pi = 1; pi < pages_.size(); ++pi) {
            if (used[pi] || !pages_[pi].size) continue;
            glDeleteTextures(1, &pages_[pi].texture);
            pages_[pi] = Page{};
        }
    }

    int pages() const {
        return static_cast<int>(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.size > 0; }));
    }

private:
    struct Span {
        int x, w;
    };
    struct Shelf {
        int y, height;
        int end = 0;              // spans at or after end are free
        std::vector<Span> freed;  // free spans before end, by x
    };
    struct Page {
        GLuint texture = 0;
        int size = 0;  // texels on a side; 0: a slot whose page was given back
        int top = 0;  // shelves cover the rows below top
        std::vector<Shelf> shelves;
    };
    struct Place {
        std::weak_ptr<TextureImage> image;
        int page = 0, shelf = 0, x = 0, y = 0, slotWidth = 0;
        int w = 0, h = 0;  // the image's pixels
        std::uint64_t generation = 0, used = 0;
        TexRef ref;
    };

    static int shelfHeightFor(int h) { return (h + 7) / 8 * 8; }

    TexRef refOf(const Place& p) const {
        const double size = pages_[size_t(p.page)].size;
        return TexRef{pages_[size_t(p.page)].texture, (p.x + 1) / size, (p.y + 1) / size, p.w / size, p.h / size};
    }

    static void upload(Place& p, TextureImage& img, std::vector<std::uint8_t>& scratch, RenderStats& stats) {
        glBindTexture(GL_TEXTURE_2D, p.ref.texture);
        uploadPremultipliedFlipped(img, 1, p.x, p.y, scratch);
        ++stats.uploads;
        stats.uploadedPixels += long(p.w + 2) * (p.h + 2);
        p.generation = img.generation;
        uploaded(img);
    }

    bool takeFromShelf(Shelf& shelf, int w, int pageSize, int& x) {
        for (size_t i = 0; i < shelf.freed.size(); ++i) {
            Span& s = shelf.freed[i];
            if (s.w < w) continue;
            x = s.x;
            s.x += w;
            s.w -= w;
            if (s.w == 0) shelf.freed.erase(shelf.freed.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        if (shelf.end + w > pageSize) return false;
        x = shelf.end;
        shelf.end += w;
        return true;
    }

    // A place in the first page with room, the pages' idle places given up first, else in a new
    // page.
    bool allocate(int w, int h, std::uint64_t frame, Place& out) {
        for (size_t pi = 0; pi < pages_.size(); ++pi) {
            if (allocateIn(pi, w, h, out)) return true;
            if (evictIdle(pi, frame) && allocateIn(pi, w, h, out)) return true;
        }
        // An image too big for a later page keeps its own texture, which costs no more than it.
        if (pages() >= kMaxPages || (pages() > 0 && (w > kLaterPageSize || h > kLaterPageSize))) return false;
        Page page;
        page.size = pages() == 0 ? kPageSize : kLaterPageSize;
        glGenTextures(1, &page.texture);
        glBindTexture(GL_TEXTURE_2D, page.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page.size, page.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The slot of a page given back, else a new one.
        size_t pi = 0;
        while (pi < pages_.size() && pages_[pi].size) ++pi;
        if (pi == pages_.size()) pages_.push_back(page);
        else pages_[pi] = page;
        return allocateIn(pi, w, h, out);
    }

    // In one page: a shelf of a close height, a new shelf (empty shelves that touch merged
    // first when there is no room above), an empty shelf cut to the height, then any shelf tall
    // enough.
    bool allocateIn(size_t pi, int w, int h, Place& out) {
        Page& page = pages_[pi];
        if (w > page.size || h > page.size) return false;  // also a slot with no page
        const int height = shelfHeightFor(h);
        const auto take = [&](size_t si, int x) {
            out.page = int(pi), out.shelf = int(si), out.x = x, out.y = page.shelves[si].y, out.slotWidth = w;
            return true;
        };
        for (size_t si = 0; si < page.shelves.size(); ++si) {
            Shelf& shelf = page.shelves[si];
            if (shelf.height < height || shelf.height > height + height / 4 + 8) continue;
            if (int x = 0; takeFromShelf(shelf, w, page.size, x)) return take(si, x);
        }
        if (page.top + height > page.size) mergeEmptyShelves(page);
        if (page.top + height <= page.size) {
            const size_t si = addShelf(page, Shelf{page.top, height, w, {}});
            page.top += height;
            return take(si, 0);
        }
        for (size_t si = 0; si < page.shelves.size(); ++si) {
            Shelf& shelf = page.shelves[si];
            if (!isEmpty(shelf) || shelf.height < height) continue;
            if (shelf.height - height >= 8) {
                const Shelf rest{shelf.y + height, shelf.height - height, 0, {}};
                shelf.height = height;
                addShelf(page, rest);
            }
            page.shelves[si].end = w;
            return take(si, 0);
        }
        for (size_t si = 0; si < page.shelves.size(); ++si) {
            Shelf& shelf = page.shelves[si];
            if (shelf.height < height) continue;
            if (int x = 0; takeFromShelf(shelf, w, page.size, x)) return take(si, x);
        }
        return false;
    }

    // A shelf in the slot of a merged one (no place refers to it), else a new slot.
    static size_t addShelf(Page& page, const Shelf& shelf) {
        for (size_t si = 0; si < page.shelves.size(); ++si) {
            if (page.shelves[si].height == 0) {
                page.shelves[si] = shelf;
                return si;
            }
        }
        page.shelves.push_back(shelf);
        return page.shelves.size() - 1;
    }

    static bool isEmpty(const Shelf& s) { return s.end == 0 && s.freed.empty() && s.height > 0; }

    // Empty shelves that touch become one; one that ends at the top gives its rows back.
    // Shelves keep their index (places refer to it): a merged one is left with no height.
    static void mergeEmptyShelves(Page& page) {
        for (bool merged = true; merged;) {
            merged = false;
            for (Shelf& a : page.shelves) {
                if (!isEmpty(a)) continue;
                if (a.y + a.height == page.top) {
                    page.top = a.y;
                    a.height = 0;
                    merged = true;
                    continue;
                }
                for (Shelf& b : page.shelves) {
                    if (&b == &a || !isEmpty(b) || b.y != a.y + a.height) continue;
                    a.height += b.height;
                    b.height = 0;
                    merged = true;
                }
            }
        }
    }

    // Gives back the places in the page of images that are gone or were not drawn lately.
    bool evictIdle(size_t pi, std::uint64_t frame) {
        bool any = false;
        for (auto it = places_.begin(); it != places_.end();) {
            if (it->second.page == int(pi) && (it->second.image.expired() || frame - it->second.used > kCrowdedIdleFrames)) {
                release(it->second);
                it = places_.erase(it);
                any = true;
            } else {
                ++it;
            }
        }
        return any;
    }

    void release(const Place& p) {
        Shelf& shelf = pages_[size_t(p.page)].shelves[size_t(p.shelf)];
        auto& f = shelf.freed;
        auto at = std::lower_bound(f.begin(), f.end(), p.x, [](const Span& s, int x) { return s.x < x; });
        at = f.insert(at, Span{p.x, p.slotWidth});
        // Merge with the neighbours.
        if (at + 1 != f.end() && at->x + at->w == (at + 1)->x) {
            at->w += (at + 1)->w;
            f.erase(at + 1);
        }
        if (at != f.begin() && (at - 1)->x + (at - 1)->w == at->x) {
            (at - 1)->w += at->w;
            at = f.erase(at) - 1;
        }
        if (!f.empty() && f.back().x + f.back().w == shelf.end) {
            shelf.end = f.back().x;
            f.pop_back();
        }
    }

    std::vector<Page> pages_;
    std::unordered_map<const TextureImage*, Place> places_;
};

std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

struct Affine {
    float a, b, c, d, tx, ty;
    explicit Affine(const CGAffineTransform& t)
        : a(float(t.a)), b(float(t.b)), c(float(t.c)), d(float(t.d)), tx(float(t.tx)), ty(float(t.ty)) {}
    void apply(double x, double y, float& ox, float& oy) const {
        ox = float(a * x + c * y + tx);
        oy = float(b * x + d * y + ty);
    }
    // Whether it keeps rectangles upright: no turn, or a quarter or half turn (whose sine or
    // cosine is a rounding error away from zero), with any scale.
    bool axisAligned() const {
        constexpr float kRounding = 1e-9f;
        const float diagonal = std::abs(a) + std::abs(d), across = std::abs(b) + std::abs(c);
        return across <= kRounding * diagonal || diagonal <= kRounding * across;
    }
};

// Ear clipping of a simple polygon (any orientation) into triangles appended to out.
void triangulate(const std::vector<CGPoint>& in, std::vector<CGPoint>& out) {
    std::vector<CGPoint> poly;
    poly.reserve(in.size());
    for (const auto& p : in)
        if (poly.empty() || poly.back() != p) poly.push_back(p);
    while (poly.size() > 1 && poly.back() == poly.front()) poly.pop_back();
    if (poly.size() < 3) return;
    double area = 0;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        area += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
    if (area < 0) std::reverse(poly.begin(), poly.end());
    auto cross = [](CGPoint a, CGPoint b, CGPoint c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    std::vector<size_t> idx(poly.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    size_t guard = 0;
    size_t i = 0;
    while (idx.size() > 3 && guard < idx.size() * 2) {
        const size_t n = idx.size();
        const size_t ip = idx[(i + n - 1) % n], ic = idx[i % n], in_ = idx[(i + 1) % n];
        const CGPoint a = poly[ip], b = poly[ic], c = poly[in_];
        bool ear = cross(a, b, c) > 0;
        for (size_t k = 0; ear && k < n; ++k) {
            const size_t v = idx[k];
            if (v == ip || v == ic || v == in_) continue;
            const CGPoint p = poly[v];
            if (cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0) ear = false;
        }
        if (ear) {
            out.push_back(a), out.push_back(b), out.push_back(c);
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i % n));
            guard = 0;
            if (i > 0) --i;
        } else {
            i = (i + 1) % n;
            ++guard;
        }
    }
    if (idx.size() > 3) {
        // Not simple (self-touching): a fan of what is left is the best guess.
        for (size_t k = 1; k + 1 < idx.size(); ++k)
            out.push_back(poly[idx[0]]), out.push_back(poly[idx[k]]), out.push_back(poly[idx[k + 1]]);
    } else if (idx.size() == 3 && cross(poly[idx[0]], poly[idx[1]], poly[idx[2]]) != 0) {
        out.push_back(poly[idx[0]]), out.push_back(poly[idx[1]]), out.push_back(poly[idx[2]]);
    }
}

// A thick polyline as two triangles per segment, with bevels filling the outer side of joins.
void strokeTriangles(const CGPath::Polyline& pl, double halfWidth, std::vector<CGPoint>& out) {
    const auto& p = pl.points;
    const size_t n = p.size();
    if (n < 2) return;
    const size_t segs = pl.closed ? n : n - 1;
    auto normal = [&](size_t s) {
        const CGPoint a = p[s], b = p[(s + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len <= 0) return CGPoint{0, 0};
        return CGPoint{-(b.y - a.y) / len * halfWidth, (b.x - a.x) / len * halfWidth};
    };
    CGPoint prevN;
    bool havePrev = false;
    CGPoint firstN;
    for (size_t s = 0; s < segs; ++s) {
        const CGPoint a = p[s], b = p[(s + 1) % n];
        const CGPoint nn = normal(s);
        if (nn.x == 0 && nn.y == 0) continue;
        const CGPoint a0{a.x + nn.x, a.y + nn.y}, a1{a.x - nn.x, a.y - nn.y};
        const CGPoint b0{b.x + nn.x, b.y + nn.y}, b1{b.x - nn.x, b.y - nn.y};
        out.insert(out.end(), {a0, a1, b1, a0, b1, b0});
        if (havePrev) {
            out.insert(out.end(), {a, CGPoint{a.x + prevN.x, a.y + prevN.y}, a0});
            out.insert(out.end(), {a, CGPoint{a.x - prevN.x, a.y - prevN.y}, a1});
        } else {
            firstN = nn;
        }
        prevN = nn;
        havePrev = true;
    }
    if (pl.closed && havePrev) {
        const CGPoint a = p[0];
        out.insert(out.end(), {a, CGPoint{a.x + prevN.x, a.y + prevN.y}, CGPoint{a.x + firstN.x, a.y + firstN.y}});
        out.insert(out.end(), {a, CGPoint{a.x - prevN.x, a.y - prevN.y}, CGPoint{a.x - firstN.x, a.y - firstN.y}});
    }
}

void setBlend(SKBlendMode m) {
    switch (m) {
    case SKBlendMode::Alpha: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case SKBlendMode::Add: glBlendFunc(GL_ONE, GL_ONE); break;
    case SKBlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case SKBlendMode::Replace: glBlendFunc(GL_ONE, GL_ZERO); break;
    }
}

}  // namespace

struct Renderer::Impl {
    // Triangles of a shape node in its own coordinates, remade when its geometry changes.
    struct ShapeGeometry {
        std::weak_ptr<const SKNode> owner;
        unsigned generation = 0;
        std::vector<CGPoint> fill, stroke;
        CGRect bounds;
        std::uint64_t usedInFrame = 0;
    };
    // A fully opaque upright quad outside every crop: what was drawn before it within it does
    // not show. One as wide as half the target at least is a band: with others like it below
    // and above, it can hide everything drawn before it.
    struct Occluder {
        size_t command;
        GLint vertex;  // its first vertex: where it was drawn in the tree's order
        float y0, y1;  // pixels
        float x0, x1;  // within the target
        bool band;
    };
    // Bands narrower than the target that still cover its whole height between x0 and x1: the
    // draws before `before` that lie within them are not issued.
    struct PartialCover {
        size_t before = 0;
        float x0 = 0, x1 = 0;
    };
    struct CropFrame {
        size_t setUp;               // the crop's first command (everything it adds starts here)
        size_t maskBegin, maskEnd;  // the mask's draw commands (stencil crops)
        size_t contentBegin;        // the first command of the crop's subtree
        int level;                  // stencil level inside the crop
        size_t vertexBegin;         // the mask's first vertex
        bool scissor;               // clipped by the scissor box alone
        bool imageMask = false;     // clipped by its mask image in the fragment shader
        int outerMask = -1;         // the image mask in force around it
        bool outerClipOn;           // the scissor box around the crop
        PixelRect outerClip;
        PixelRect bounds;           // pixels the mask may have touched; scissor crops: the box
    };

    Program tint, mask, maskedTint;
    std::unordered_map<GLuint, Program> custom;
    GLuint whiteTexture = 0;
    std::shared_ptr<TextureImage> white;  // the white texel block in a page
    TexturePages pages;
    RenderStats stats;
    GLuint buffer = 0;
    GLuint vertexArray = 0;
    size_t bufferCapacity = 0;

    std::vector<Vertex> vertices;
    std::vector<Command> commands;
    // Draws may join an earlier command of the same state when nothing drawn in between overlaps
    // them (the frame looks the same: blending depends on order only where pixels are shared).
    // Their vertices then lie in several runs, laid out in command order before the upload.
    struct Segment {
        GLint first;
        GLsizei count;
        int next;
    };
    static constexpr size_t kNone = ~size_t{0};
    static constexpr size_t kLookBack = 24;  // commands a draw may move back over
    std::vector<Segment> segments;
    std::vector<Vertex> ordered;
    bool reordered = false;
    size_t pendingCommand = kNone;  // the command the last reserve() wrote into, bounds not taken yet
    GLint pendingFirst = 0;
    GLsizei pendingCount = 0;
    bool pendingNew = false;
    std::vector<CropFrame> crops;
    std::vector<ImageMask> imageMasks;
    int activeMask = -1;  // the image mask the content being built is clipped by
    DrawList drawList, maskList;
    // While building: the scissor box in force, the pixels whose stencil may not be zero, and
    // the solid upright quads the mask being drawn has given.
    bool clipOn = false;
    PixelRect clip;
    PixelRect stencilDirty;
    int maskSolidQuads = 0;
    bool clearFirst = true;
    // The page place looked up last in this frame (runs of one image skip the lookup).
    const TextureImage* lastPlaced = nullptr;
    std::uint64_t lastPlacedGeneration = 0, lastPlacedFrame = 0;
    TexRef lastPlacedRef;
    std::vector<Occluder> occluders;
    static constexpr size_t kMostOccluders = 32;
    std::vector<std::pair<float, float>> occludedSpans;  // scratch of firstVisibleCommand
    int targetWidth = 0, targetHeight = 0;
    std::vector<std::uint8_t> scratch;
    std::vector<CGPoint> localTriangles;
    std::unordered_map<const SKShapeNode*, ShapeGeometry> shapes;

    CGAffineTransform rootToPixels;
    double screenScale = 1;
    double shaderTime = 0;
    bool maskPass = false;
    int drawCalls = 0;
    std::uint64_t frame = 0;

    Impl();
    ~Impl();
    Program makeProgram(const char* fragment, const char* what);
    // The crop programs are built when a crop first needs one: a screen without crops never
    // compiles them.
    Program& built(Program& p, const char* fragment, const char* what) {
        if (!p.tried) {
            p = makeProgram(fragment, what);
            p.tried = true;
        }
        return p;
    }
    Program& maskProgram() { return built(mask, Shaders::kMask, "mask"); }
    Program& maskedTintProgram() { return built(maskedTint, Shaders::kMaskedTint, "masked tint"); }
    const Program* programFor(const SKShaderPtr& shader);
    GLuint textureFor(TextureImage& image);
    // An image drawn by the given program: its place in a page when the program is one of ours
    // and the image fits, else its own texture.
    TexRef textureRef(const std::shared_ptr<TextureImage>& image, const Program* program);
    TexRef whiteRef(const Program* program);

    void build(SKNode& root);
    void emitEntries(const DrawList& list, const CGAffineTransform* prefix);
    void emitEntry(const DrawEntry& e, const CGAffineTransform* prefix);
    void emitNode(SKNode& node, const CGAffineTransform& toRoot, float alpha);
    void emitSprite(SKSpriteNode& s, const Affine& m, float alpha);
    void emitLabel(SKLabelNode& l, const Affine& m, float alpha);
    void emitShape(SKShapeNode& s, const Affine& m, float alpha);
    void emitEmitter(SKEmitterNode& e, const CGAffineTransform& toRoot, float alpha);
    void beginCrop(SKCropNode& crop, const CGAffineTransform& toRoot);
    void endCrop();

    Vertex* reserve(const Paint& p, size_t count);
    void quad(const Paint& p, const Affine& m, double x0, double y0, double x1, double y1, double u0, double v0,
              double u1, double v1);
    void settle();
    void stencil(StencilOp op, int level);
    void scissor(bool on, const PixelRect& rect);
    PixelRect vertexBounds(size_t firstVertex) const;
    bool maskRectangle(size_t firstVertex, PixelRect& out) const;
    bool uprightEdges(size_t firstVertex, int edges[4]) const;
    bool maskImage(size_t firstCommand, size_t firstVertex, const SKNode& content, ImageMask& out);
    void noteOccluder(const Paint& p, const Affine& m, double x0, double y0, double x1, double y1);
    void emptyCoveredTriangles();
    size_t firstVisibleCommand(PartialCover& partial, GLint& hiddenBefore);
    void execute(int w, int h, UIColor clear, bool clearFirst, Renderer::Origin origin);
};

Renderer::Impl::Impl() {
    GlContext::begin();
    tint = makeProgram(Shaders::kTint, "tint");
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    this->white = std::make_shared<TextureImage>();
    this->white->pixelWidth = this->white->pixelHeight = 2;
    this->white->rgba.assign(2 * 2 * 4, 255);
    glGenBuffers(1, &buffer);
    // Core-style contexts need a vertex array object; GL 2.1 has none.
    if (epoxy_gl_version() >= 30) glGenVertexArrays(1, &vertexArray);
}

Renderer::Impl::~Impl() {
    if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &whiteTexture);
    pages.clear();
    if (tint.id) glDeleteProgram(tint.id);
    if (mask.id) glDeleteProgram(mask.id);
    if (maskedTint.id) glDeleteProgram(maskedTint.id);
    for (auto& [id, p] : custom) glDeleteProgram(id);
    GlContext::end();
}

Program Renderer::Impl::makeProgram(const char* fragment, const char* what) {
    std::string error;
    Program p;
    p.id = GlContext::linkProgram(Shaders::kVertex, fragment, &error);
    if (!p.id) {
        Console::line(std::string("Renderer: the ") + what + " shader did not build: " + error);
        return p;
    }
    p.viewport = glGetUniformLocation(p.id, "u_viewport");
    p.texture = glGetUniformLocation(p.id, "u_texture");
    p.time = glGetUniformLocation(p.id, "u_time");
    p.mask = glGetUniformLocation(p.id, "u_mask");
    p.maskS = glGetUniformLocation(p.id, "u_mask_s");
    p.maskT = glGetUniformLocation(p.id, "u_mask_t");
    p.maskRect = glGetUniformLocation(p.id, "u_mask_rect");
    p.maskAlpha = glGetUniformLocation(p.id, "u_mask_alpha");
    p.target = glGetUniformLocation(p.id, "u_target");
    return p;
}

const Program* Renderer::Impl::programFor(const SKShaderPtr& shader) {
    if (!shader || shader->compileFailed) return &tint;
    if (shader->program && GlContext::owns(shader->glContextGeneration)) {
        if (auto it = custom.find(shader->program); it != custom.end()) return &it->second;
    }
    // Sources may carry their own version line; the prelude sets it.
    std::string source = shader->source();
    if (auto v = source.find("#version"); v != std::string::npos) {
        const auto end = source.find('\n', v);
        source.erase(v, end == std::string::npos ? std::string::npos : end - v);
    }
    std::string error;
    const GLuint id = GlContext::linkProgram(Shaders::kVertex, std::string(Shaders::kCustomPrelude) + source, &error);
    if (!id) {
        Console::line("SKShader: the shader did not compile, drawing without it: " + error);
        shader->compileFailed = true;
        return &tint;
    }
    Program p;
    p.id = id;
    p.viewport = glGetUniformLocation(id, "u_viewport");
    p.texture = glGetUniformLocation(id, "u_texture");
    p.time = glGetUniformLocation(id, "u_time");
    shader->program = id;
    shader->glContextGeneration = GlContext::generation();
    return &(custom[id] = p);
}

GLuint Renderer::Impl::textureFor(TextureImage& img) {
    const bool owned = img.glTexture != 0 && GlContext::owns(img.glContextGeneration);
    if (owned && img.glUploadedGeneration == img.generation) return img.glTexture;
    if (!hasPixels(img)) return 0;
    if (!owned) {
        GLuint name = 0;
        glGenTextures(1, &name);
        img.glTexture = name;
        img.glContextGeneration = GlContext::generation();
    }
    // Premultiplied and flipped, so texture coordinates have their origin at the bottom left.
    const int w = img.pixelWidth, h = img.pixelHeight;
    glBindTexture(GL_TEXTURE_2D, img.glTexture);
    const GLint filter = img.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!owned || img.glWidth != w || img.glHeight != h) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        img.glWidth = w, img.glHeight = h;
    }
    uploadPremultipliedFlipped(img, 0, 0, 0, scratch);
    img.glUploadedGeneration = img.generation;
    ++stats.uploads;
    stats.uploadedPixels += long(w) * h;
    uploaded(img);
    return img.glTexture;
}

TexRef Renderer::Impl::textureRef(const std::shared_ptr<TextureImage>& image, const Program* program) {
    if (!image) return {};
    if (program == &tint || program == &mask) {
        if (image.get() == lastPlaced && image->generation == lastPlacedGeneration && lastPlacedFrame == frame)
            return lastPlacedRef;
        if (auto ref = pages.place(image, frame, scratch, stats)) {
            lastPlaced = image.get();
            lastPlacedGeneration = image->generation;
            lastPlacedFrame = frame;
            lastPlacedRef = *ref;
            return *ref;
        }
    }
    return TexRef{textureFor(*image)};
}

TexRef Renderer::Impl::whiteRef(const Program* program) {
    if (program == &tint || program == &mask) {
        if (auto ref = pages.place(white, frame, scratch, stats)) return *ref;
    }
    return TexRef{whiteTexture};
}

// ---- Building the frame ---------------------------------------------------------------------

Vertex* Renderer::Impl::reserve(const Paint& p, size_t count) {
    settle();
    // Content inside an image mask is drawn by the masked tint (such crops hold no other program).
    const bool masked = !maskPass && activeMask >= 0 && p.program == &tint && maskedTintProgram().id;
    const Program* program = maskPass ? &maskProgram() : masked ? &maskedTint : p.program;
    const int maskIndex = masked ? activeMask : -1;
    const SKBlendMode blend = maskPass ? SKBlendMode::Alpha : p.blend;
    const GLint first = static_cast<GLint>(vertices.size());
    vertices.resize(vertices.size() + count);
    pendingFirst = first;
    pendingCount = static_cast<GLsizei>(count);
    if (!commands.empty()) {
        Command& last = commands.back();
        GLint& lastFirst = last.lastSegment < 0 ? last.first : segments[size_t(last.lastSegment)].first;
        GLsizei& lastCount = last.lastSegment < 0 ? last.count : segments[size_t(last.lastSegment)].count;
        if (!last.stencil && last.program == program && last.texture == p.texture.texture && last.blend == blend &&
            last.mask == maskIndex && lastFirst + lastCount == first) {
            lastCount += static_cast<GLsizei>(count);
            pendingCommand = commands.size() - 1;
            pendingNew = false;
            return vertices.data() + first;
        }
    }
    Command c;
    c.program = program;
    c.texture = p.texture.texture;
    c.blend = blend;
    c.mask = maskIndex;
    c.clipped = clipOn;
    if (clipOn) c.clipBox = clip;
    c.first = first;
    c.count = static_cast<GLsizei>(count);
    commands.push_back(c);
    pendingCommand = commands.size() - 1;
    pendingNew = true;
    return vertices.data() + first;
}

// Takes the bounds of what the last reserve() wrote; a draw that began a command of its own
// joins the nearest earlier command of its state when no command in between overlaps it.
void Renderer::Impl::settle() {
    if (pendingCommand == kNone) return;
    const size_t at = pendingCommand;
    pendingCommand = kNone;
    if (pendingCount <= 0) return;
    const Vertex* v = vertices.data() + pendingFirst;
    float x0 = v->x, x1 = v->x, y0 = v->y, y1 = v->y;
    for (GLsizei i = 1; i < pendingCount; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    Command& c = commands[at];
    if (c.mask >= 0) {
        // What the mask hides is not touched.
        const ImageMask& m = imageMasks[size_t(c.mask)];
        x0 = std::max(x0, m.x0), y0 = std::max(y0, m.y0), x1 = std::min(x1, m.x1), y1 = std::min(y1, m.y1);
        if (x1 < x0) x1 = x0;
        if (y1 < y0) y1 = y0;
    }
    if (!pendingNew) {
        c.x0 = std::min(c.x0, x0), c.y0 = std::min(c.y0, y0), c.x1 = std::max(c.x1, x1), c.y1 = std::max(c.y1, y1);
        return;
    }
    c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
    const size_t stop = at > kLookBack ? at - kLookBack : 0;
    for (size_t k = at; k-- > stop;) {
        Command& e = commands[k];
        // Scissor boxes that come and go, and clears of nothing, leave the order of the draws
        // around them free: a draw may join one made in the same box.
        if (e.stencil) {
            if (e.op == StencilOp::Scissor || (e.op == StencilOp::Clear && e.rect.empty())) continue;
            return;
        }
        if (e.program == c.program && e.texture == c.texture && e.blend == c.blend && e.mask == c.mask &&
            e.clipped == c.clipped && (!c.clipped || sameBox(e.clipBox, c.clipBox))) {
            const int seg = int(segments.size());
            segments.push_back({c.first, c.count, -1});
            if (e.lastSegment < 0) e.moreSegments = seg;
            else segments[size_t(e.lastSegment)].next = seg;
            e.lastSegment = seg;
            e.x0 = std::min(e.x0, x0), e.y0 = std::min(e.y0, y0), e.x1 = std::max(e.x1, x1), e.y1 = std::max(e.y1, y1);
            for (Occluder& o : occluders)
                if (o.command == at) o.command = k;
            commands.pop_back();
            reordered = true;
            return;
        }
        // Touching edges share no pixel: pixel centres on a shared edge belong to one side.
        if (e.x0 < x1 && x0 < e.x1 && e.y0 < y1 && y0 < e.y1) return;
    }
}

void Renderer::Impl::quad(const Paint& p, const Affine& m, double x0, double y0, double x1, double y1,
                          double u0, double v0, double u1, double v1) {
    Vertex* v = reserve(p, 6);
    Vertex c[4];
    const TexRef& t = p.texture;
    m.apply(x0, y0, c[0].x, c[0].y), c[0].u = t.u(u0), c[0].v = t.v(v0);
    m.apply(x1, y0, c[1].x, c[1].y), c[1].u = t.u(u1), c[1].v = t.v(v0);
    m.apply(x1, y1, c[2].x, c[2].y), c[2].u = t.u(u1), c[2].v = t.v(v1);
    m.apply(x0, y1, c[3].x, c[3].y), c[3].u = t.u(u0), c[3].v = t.v(v1);
    for (auto& k : c) k.r = p.r, k.g = p.g, k.b = p.b, k.a = p.a, k.factor = p.factor;
    v[0] = c[0], v[1] = c[1], v[2] = c[2], v[3] = c[0], v[4] = c[2], v[5] = c[3];
}

void Renderer::Impl::noteOccluder(const Paint& p, const Affine& m, double x0, double y0, double x1, double y1) {
    if (p.a != 255 || (p.blend != SKBlendMode::Alpha && p.blend != SKBlendMode::Replace)) return;
    if (std::abs(m.b) > 1e-6f || std::abs(m.c) > 1e-6f) return;  // turned: not an upright band
    float ax, ay, bx, by;
    m.apply(x0, y0, ax, ay);
    m.apply(x1, y1, bx, by);
    const float left = std::max(0.f, std::min(ax, bx)), right = std::min(float(targetWidth), std::max(ax, bx));
    const float bottom = std::max(0.f, std::min(ay, by)), top = std::min(float(targetHeight), std::max(ay, by));
    // Small ones hide too little to be worth looking for what lies under them.
    const bool band = right - left >= float(targetWidth) / 2;
    if (!band && (right - left) * (top - bottom) < float(targetWidth) * float(targetHeight) / 16) return;
    if (!band && occluders.size() >= kMostOccluders) return;
    occluders.push_back({pendingCommand, pendingFirst, std::min(ay, by), std::max(ay, by), left, right, band});
}

// Triangles drawn before an opaque quad that lie within it would be painted over: they are
// made empty, so the rasteriser fills none of their pixels (a screen sliding in over another
// draws each pixel once, not once per layer). Their draws keep their places and their order.
void Renderer::Impl::emptyCoveredTriangles() {
    GLint last = 0;
    for (const Occluder& o : occluders) last = std::max(last, o.vertex);
    const float w = float(targetWidth), h = float(targetHeight);
    const auto covered = [&](GLint first, GLsizei count) {
        const GLint end = std::min<GLint>(first + count, last);
        for (GLint k = first; k + 3 <= end; k += 3) {
            Vertex* t = vertices.data() + k;
            const float x0 = std::max(0.f, std::min({t[0].x, t[1].x, t[2].x}));
            const float x1 = std::min(w, std::max({t[0].x, t[1].x, t[2].x}));
            const float y0 = std::max(0.f, std::min({t[0].y, t[1].y, t[2].y}));
            const float y1 = std::min(h, std::max({t[0].y, t[1].y, t[2].y}));
            for (const Occluder& o : occluders) {
                if (k + 3 > o.vertex || x0 < o.x0 || x1 > o.x1 || y0 < o.y0 || y1 > o.y1) continue;
                t[1].x = t[2].x = t[0].x, t[1].y = t[2].y = t[0].y;
                ++stats.emptiedTriangles;
                break;
            }
        }
    };
    for (const Command& c : commands) {
        // Masks write the stencil, which what is drawn after them may still depend on.
        if (c.stencil || c.program == &mask || c.first >= last) continue;
        covered(c.first, c.count);
        for (int k = c.moreSegments; k >= 0; k = segments[size_t(k)].next)
            covered(segments[size_t(k)].first, segments[size_t(k)].count);
    }
}

// The first command whose drawing can show: walking back from the last opaque band, the bands
// drawn from some command on cover the whole target, so nothing before that command shows.
// Failing that, bands as wide as half the target at least that together cover its whole height
// over some columns hide the draws before them that lie within those columns (a screen sliding
// in over what it hides).
size_t Renderer::Impl::firstVisibleCommand(PartialCover& partial, GLint& hiddenBefore) {
    partial = {};
    hiddenBefore = 0;
    if (occluders.empty() || targetHeight <= 0) return 0;
    const float w = float(targetWidth);
    std::vector<std::pair<float, float>>& spans = occludedSpans;
    for (bool wholeWidth : {true, false}) {
        spans.clear();
        size_t first = commands.size();  // bands may have joined earlier commands: the earliest of them
        GLint vertex = std::numeric_limits<GLint>::max();
        float lo = 0, hi = w;
        for (auto it = occluders.rbegin(); it != occluders.rend(); ++it) {
            const bool whole = it->x0 <= 0.5f && it->x1 >= w - 0.5f;
            if (!it->band || (wholeWidth && !whole)) continue;
            lo = std::max(lo, it->x0), hi = std::min(hi, it->x1);
            if (hi - lo < w / 2) break;
            spans.emplace_back(it->y0, it->y1);
            first = std::min(first, it->command);
            vertex = std::min(vertex, it->vertex);
            std::sort(spans.begin(), spans.end());
            float covered = 0;
            for (const auto& [a, b] : spans) {
                if (a > covered + 0.5f) break;
                covered = std::max(covered, b);
            }
            if (covered < float(targetHeight) - 0.5f) continue;
            if (wholeWidth) {
                // What was drawn before the bands in the first of their commands is hidden too.
                const Command& c = commands[first];
                if (vertex > c.first && vertex <= c.first + c.count) hiddenBefore = vertex;
                if (first > 0 || hiddenBefore > 0) return first;
                break;  // nothing before it to leave out: narrower bands may hide more
            }
            partial = {first, lo, hi};
            return 0;
        }
    }
    return 0;
}

void Renderer::Impl::stencil(StencilOp op, int level) {
    settle();
    Command c;
    c.stencil = true;
    c.op = op;
    c.level = level;
    commands.push_back(c);
}

void Renderer::Impl::scissor(bool on, const PixelRect& rect) {
    settle();
    Command c;
    c.stencil = true;
    c.op = StencilOp::Scissor;
    c.clip = on;
    c.rect = rect;
    commands.push_back(c);
}

// The pixels the vertices from firstVertex on can touch, within the target.
PixelRect Renderer::Impl::vertexBounds(size_t firstVertex) const {
    if (firstVertex >= vertices.size()) return {};
    float x0 = vertices[firstVertex].x, x1 = x0, y0 = vertices[firstVertex].y, y1 = y0;
    for (size_t i = firstVertex + 1; i < vertices.size(); ++i) {
        x0 = std::min(x0, vertices[i].x), x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y), y1 = std::max(y1, vertices[i].y);
    }
    const PixelRect all{0, 0, targetWidth, targetHeight};
    const int ix0 = int(std::max(-1.f, std::floor(x0))) - 1, iy0 = int(std::max(-1.f, std::floor(y0))) - 1;
    const int ix1 = int(std::min(float(targetWidth) + 1, std::ceil(x1))) + 1;
    const int iy1 = int(std::min(float(targetHeight) + 1, std::ceil(y1))) + 1;
    return PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0}.intersect(all);
}

// Whether the mask drawn from firstVertex on is one solid upright quad (or one turned by a
// quarter): it then covers exactly the pixels whose centres lie inside it, which a scissor box
// gives as well. Edges too close to a row or column of pixel centres are left to the stencil,
// whose rasterisation decides them.
bool Renderer::Impl::maskRectangle(size_t firstVertex, PixelRect& out) const {
    if (maskSolidQuads != 1 || vertices.size() - firstVertex != 6) return false;
    int edges[4];
    if (!uprightEdges(firstVertex, edges)) return false;
    out = PixelRect{edges[0], edges[2], edges[1] - edges[0], edges[3] - edges[2]}.intersect(
        PixelRect{0, 0, targetWidth, targetHeight});
    return true;
}

// The left, right, top and bottom edges of the upright quad drawn from firstVertex on, each as
// the first pixel whose centre lies past it; none when an edge is within 1/64 pixel of a row or
// column of pixel centres.
bool Renderer::Impl::uprightEdges(size_t firstVertex, int edges[4]) const {
    float x0 = vertices[firstVertex].x, x1 = x0, y0 = vertices[firstVertex].y, y1 = y0;
    for (size_t i = firstVertex + 1; i < vertices.size(); ++i) {
        x0 = std::min(x0, vertices[i].x), x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y), y1 = std::max(y1, vertices[i].y);
    }
    const float values[4] = {x0, x1, y0, y1};
    for (int k = 0; k < 4; ++k) {
        const double e = double(values[k]) - 0.5;
        const double nearest = std::round(e);
        if (std::abs(e - nearest) < 1.0 / 64) return false;
        if (!(std::abs(e) < 1e7)) return false;
        edges[k] = int(std::ceil(e));
    }
    return true;
}

namespace {

// Whether everything under the node is drawn by the tint program (no shader of its own).
bool drawsWithTintOnly(const SKNode& node) {
    for (const SKNodePtr& child : node.children()) {
        switch (child->drawKind()) {
        case SKNode::DrawKind::Sprite:
            if (static_cast<const SKSpriteNode&>(*child).shader()) return false;
            break;
        case SKNode::DrawKind::Shape: {
            const auto& shape = static_cast<const SKShapeNode&>(*child);
            if (shape.fillShader() || shape.strokeShader()) return false;
            break;
        }
        default: break;
        }
        if (!drawsWithTintOnly(*child)) return false;
    }
    return true;
}

}  // namespace

// Whether the mask drawn from firstCommand / firstVertex on is one textured upright quad (or one
// turned by a quarter) over content drawn by the tint alone, outside other image masks: the
// content is then clipped by the masked tint, which keeps the pixels the stencil would (centres
// inside the quad where the mask's texel passes the same test), so no mask is drawn and the
// content may join draws around it. Quads with an edge close to a row or column of pixel
// centres are left to the stencil.
bool Renderer::Impl::maskImage(size_t firstCommand, size_t firstVertex, const SKNode& content, ImageMask& out) {
    if (activeMask >= 0 || !maskedTintProgram().id || commands.size() - firstCommand != 1 ||
        vertices.size() - firstVertex != 6)
        return false;
    const Command& c = commands[firstCommand];
    if (c.stencil || c.program != &mask || c.first != GLint(firstVertex) || c.count != 6) return false;
    // The quad's corners as quad() lays them out: (0, 0), (1, 0), (1, 1), (0, 0), (1, 1), (0, 1).
    const Vertex& o = vertices[firstVertex];
    const Vertex& sx = vertices[firstVertex + 1];
    const Vertex& ty = vertices[firstVertex + 5];
    constexpr float kTiny = 1e-3f;
    const bool upright = std::abs(sx.y - o.y) < kTiny && std::abs(ty.x - o.x) < kTiny;
    const bool turned = std::abs(sx.x - o.x) < kTiny && std::abs(ty.y - o.y) < kTiny;
    if (!upright && !turned) return false;
    int edges[4];
    if (!uprightEdges(firstVertex, edges) || !drawsWithTintOnly(content)) return false;
    const double e1x = double(sx.x) - o.x, e1y = double(sx.y) - o.y;
    const double e2x = double(ty.x) - o.x, e2y = double(ty.y) - o.y;
    const double det = e1x * e2y - e1y * e2x;
    if (std::abs(det) < 1e-9) return false;
    out.texture = c.texture;
    out.s[0] = float(e2y / det), out.s[1] = float(-e2x / det), out.s[2] = float((e2x * o.y - e2y * o.x) / det);
    out.t[0] = float(-e1y / det), out.t[1] = float(e1x / det), out.t[2] = float((e1y * o.x - e1x * o.y) / det);
    out.rect[0] = o.u, out.rect[1] = o.v, out.rect[2] = sx.u - o.u, out.rect[3] = ty.v - o.v;
    out.alpha = float(o.a) / 255.f;
    out.x0 = std::min({o.x, sx.x, ty.x}), out.x1 = std::max({o.x, sx.x, ty.x, vertices[firstVertex + 2].x});
    out.y0 = std::min({o.y, sx.y, ty.y}), out.y1 = std::max({o.y, sx.y, ty.y, vertices[firstVertex + 2].y});
    return true;
}

void Renderer::Impl::emitSprite(SKSpriteNode& s, const Affine& m, float alpha) {
    const SKTexturePtr& tex = s.texture();
    if (tex && (tex->missing() || !tex->image())) return;
    const UIColor col = s.color();
    const float a = tex ? alpha : alpha * col.alpha;
    if (a <= 0) return;
    const Program* program = maskPass ? &mask : programFor(s.shader());
    const TexRef texture = tex ? textureRef(tex->image(), program) : whiteRef(program);
    if (!texture.texture) return;
    const Paint p{program, texture, s.blendMode(), toByte(col.red),
                  toByte(col.green), toByte(col.blue), toByte(a), tex ? float(s.colorBlendFactor()) : 1.f};
    const CGSize size = s.size();
    const CGPoint anchor = s.anchorPoint();
    const double x0 = -anchor.x * size.width, y0 = -anchor.y * size.height;
    const double x1 = x0 + size.width, y1 = y0 + size.height;
    const CGRect tr = tex ? tex->textureRect() : CGRect{0, 0, 1, 1};
    const CGRect cr = s.centerRect();
    const bool sliced = tex && !(cr == CGRect{0, 0, 1, 1}) && cr.width() > 0 && cr.height() > 0;
    if (!sliced) {
        quad(p, m, x0, y0, x1, y1, tr.minX(), tr.minY(), tr.maxX(), tr.maxY());
        // The mask program keeps fragments at least 5 % opaque: 13 / 255 of an opaque texel.
        if (maskPass && m.axisAligned() && p.a >= 13 && (!tex || isOpaque(*tex->image()))) ++maskSolidQuads;
        if (!maskPass && crops.empty() && program == &tint && (!tex || isOpaque(*tex->image())))
            noteOccluder(p, m, x0, y0, x1, y1);
        return;
    }
    // Corners keep their texture size on screen under the sprite's own scale; when they do
    // not fit they shrink together.
    const CGSize ts = tex->size();
    const double sx = std::abs(s.xScale()) > 1e-9 ? std::abs(s.xScale()) : 1;
    const double sy = std::abs(s.yScale()) > 1e-9 ? std::abs(s.yScale()) : 1;
    double left = cr.minX() * ts.width / sx, right = (1 - cr.maxX()) * ts.width / sx;
    double bottom = cr.minY() * ts.height / sy, top = (1 - cr.maxY()) * ts.height / sy;
    const double w = std::abs(size.width), h = std::abs(size.height);
    if (left + right > w && left + right > 0) {
        const double k = w / (left + right);
        left *= k, right *= k;
    }
    if (bottom + top > h && bottom + top > 0) {
        const double k = h / (bottom + top);
        bottom *= k, top *= k;
    }
    const double xs[4] = {x0, x0 + left, x1 - right, x1};
    const double ys[4] = {y0, y0 + bottom, y1 - top, y1};
    const double us[4] = {tr.minX(), tr.minX() + cr.minX() * tr.width(), tr.minX() + cr.maxX() * tr.width(), tr.maxX()};
    const double vs[4] = {tr.minY(), tr.minY() + cr.minY() * tr.height(), tr.minY() + cr.maxY() * tr.height(),
                          tr.maxY()};
    for (int j = 0; j < 3; ++j) {
        if (ys[j + 1] <= ys[j]) continue;
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i]) continue;
            quad(p, m, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
        }
    }
}

void Renderer::Impl::emitLabel(SKLabelNode& l, const Affine& m, float alpha) {
    if (alpha <= 0) return;
    auto r = l.raster(screenScale);
    if (!r || !r->texture || !r->texture->image()) return;
    const TexRef texture = textureRef(r->texture->image(), &tint);
    if (!texture.texture) return;
    const UIColor col = l.color();
    const Paint p{&tint, texture, l.blendMode(), toByte(col.red), toByte(col.green), toByte(col.blue), toByte(alpha),
                  float(l.colorBlendFactor())};
    const CGRect& rc = r->rect;
    quad(p, m, rc.minX(), rc.minY(), rc.maxX(), rc.maxY(), 0, 0, 1, 1);
}

void Renderer::Impl::emitShape(SKShapeNode& s, const Affine& m, float alpha) {
    if (alpha <= 0 || s.path().isEmpty()) return;
    ShapeGeometry& g = shapes[&s];
    const auto owner = s.weak_from_this();
    if (g.owner.lock().get() != &s || g.generation != s.generation() || g.usedInFrame == 0) {
        g.owner = owner;
        g.generation = s.generation();
        g.fill.clear();
        g.stroke.clear();
        const auto lines = s.path().flatten();
        for (const auto& pl : lines) triangulate(pl.points, g.fill);
        if (s.lineWidth() > 0)
            for (const auto& pl : lines) strokeTriangles(pl, s.lineWidth() / 2, g.stroke);
        g.bounds = s.path().boundingBox();
    }
    g.usedInFrame = frame;
    auto emit = [&](const std::vector<CGPoint>& tris, UIColor col, const SKShaderPtr& shader) {
        const float a = alpha * col.alpha;
        if (tris.empty() || a <= 0) return;
        const Program* program = maskPass ? &mask : programFor(shader);
        const Paint p{program, whiteRef(program), s.blendMode(), toByte(col.red),
                      toByte(col.green), toByte(col.blue), toByte(a), 1.f};
        Vertex* v = reserve(p, tris.size());
        const double bw = g.bounds.width() > 0 ? g.bounds.width() : 1;
        const double bh = g.bounds.height() > 0 ? g.bounds.height() : 1;
        for (const CGPoint& q : tris) {
            m.apply(q.x, q.y, v->x, v->y);
            v->u = p.texture.u((q.x - g.bounds.minX()) / bw);
            v->v = p.texture.v((q.y - g.bounds.minY()) / bh);
            v->r = p.r, v->g = p.g, v->b = p.b, v->a = p.a, v->factor = 1.f;
            ++v;
        }
    };
    emit(g.fill, s.fillColor(), s.fillShader());
    emit(g.stroke, s.strokeColor(), s.strokeShader());
}

void Renderer::Impl::emitEmitter(SKEmitterNode& e, const CGAffineTransform& toRoot, float alpha) {
    const auto& particles = e.particles();
    if (particles.empty() || alpha <= 0) return;
    const SKTexturePtr& tex = e.particleTexture;
    if (tex && (tex->missing() || !tex->image())) return;
    const TexRef texture = tex ? textureRef(tex->image(), &tint) : whiteRef(&tint);
    if (!texture.texture) return;
    CGSize size = e.particleSize;
    if ((size.width == 0 || size.height == 0) && tex) size = tex->size();
    if (size.width == 0 || size.height == 0) return;
    // Particles live in the target's coordinates when it is set.
    CGAffineTransform space = toRoot;
    if (auto target = e.targetNode.lock()) space = target->nodeToRoot();
    const Affine m(space.then(rootToPixels));
    const CGRect tr = tex ? tex->textureRect() : CGRect{0, 0, 1, 1};
    const Paint base{&tint, texture, e.particleBlendMode, 0, 0, 0, 0, 0};
    const float u0 = texture.u(tr.minX()), v0 = texture.v(tr.minY()), u1 = texture.u(tr.maxX()),
                v1 = texture.v(tr.maxY());
    for (const auto& pt : particles) {
        const double a = pt.alpha * alpha;
        if (a <= 0 || pt.scale == 0) continue;
        Vertex* v = reserve(base, 6);
        const double hw = size.width * pt.scale / 2, hh = size.height * pt.scale / 2;
        const double cs = std::cos(pt.rotation), sn = std::sin(pt.rotation);
        const double cx[4] = {-hw, hw, hw, -hw}, cy[4] = {-hh, -hh, hh, hh};
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        Vertex c[4];
        for (int k = 0; k < 4; ++k) {
            m.apply(pt.position.x + cx[k] * cs - cy[k] * sn, pt.position.y + cx[k] * sn + cy[k] * cs, c[k].x, c[k].y);
            c[k].u = us[k], c[k].v = vs[k];
            c[k].r = toByte(pt.color.red), c[k].g = toByte(pt.color.green), c[k].b = toByte(pt.color.blue);
            c[k].a = toByte(a);
            c[k].factor = tex ? float(std::clamp(pt.blend, 0.0, 1.0)) : 1.f;
        }
        v[0] = c[0], v[1] = c[1], v[2] = c[2], v[3] = c[0], v[4] = c[2], v[5] = c[3];
    }
}

void Renderer::Impl::emitNode(SKNode& node, const CGAffineTransform& toRoot, float alpha) {
    switch (node.drawKind()) {
    case SKNode::DrawKind::Sprite:
        emitSprite(static_cast<SKSpriteNode&>(node), Affine(toRoot.then(rootToPixels)), alpha);
        break;
    case SKNode::DrawKind::Label:
        emitLabel(static_cast<SKLabelNode&>(node), Affine(toRoot.then(rootToPixels)), alpha);
        break;
    case SKNode::DrawKind::Shape:
        emitShape(static_cast<SKShapeNode&>(node), Affine(toRoot.then(rootToPixels)), alpha);
        break;
    case SKNode::DrawKind::Emitter:
        if (!maskPass) emitEmitter(static_cast<SKEmitterNode&>(node), toRoot, alpha);
        break;
    case SKNode::DrawKind::None:
    case SKNode::DrawKind::Crop:
        break;
    }
}

void Renderer::Impl::beginCrop(SKCropNode& crop, const CGAffineTransform& toRoot) {
    const int level = crops.empty() ? 0 : crops.back().level;
    const size_t setUp = commands.size();
    stencil(StencilOp::Clear, 0);  // the stencil's clean-up, filled in once the mask's bounds are known
    stencil(StencilOp::Increment, level);
    const size_t maskBegin = commands.size();
    const size_t vertexBegin = vertices.size();
    maskSolidQuads = 0;
    if (const SKNodePtr& maskNode = crop.maskNode(); maskNode && !maskNode->isHidden()) {
        // The mask is its own tree, placed in the crop node's coordinates.
        const CGAffineTransform maskToRoot = maskNode->localTransform().then(toRoot);
        maskList.build(*maskNode);
        const bool outer = maskPass;
        maskPass = true;
        emitEntries(maskList, &maskToRoot);
        maskPass = outer;
    }
    settle();
    CropFrame f{setUp, maskBegin, commands.size(), 0, level + 1, vertexBegin, false, false, -1, clipOn, clip, {}};
    PixelRect box;
    if (maskRectangle(vertexBegin, box)) {
        // A rectangle clips with the scissor box: no stencil, no mask drawn.
        commands.resize(setUp);
        vertices.resize(vertexBegin);
        f.scissor = true;
        f.level = level;
        clip = clipOn ? clip.intersect(box) : box;
        clipOn = true;
        f.bounds = clip;
        scissor(true, clip);
        f.contentBegin = commands.size();
        crops.push_back(f);
        return;
    }
    ImageMask image;
    if (maskImage(maskBegin, vertexBegin, crop, image)) {
        commands.resize(setUp);
        vertices.resize(vertexBegin);
        f.imageMask = true;
        f.level = level;
        f.outerMask = activeMask;
        imageMasks.push_back(image);
        activeMask = int(imageMasks.size()) - 1;
        f.contentBegin = commands.size();
        crops.push_back(f);
        return;
    }
    f.bounds = vertexBounds(vertexBegin);
    if (clipOn) f.bounds = f.bounds.intersect(clip);
    // The outermost stencil crop starts from a zero stencil: only where an earlier one (or an
    // earlier draw into this target) may have left marks is it cleared first.
    if (level == 0 && !stencilDirty.intersect(f.bounds).empty()) commands[setUp].rect = f.bounds;
    stencil(StencilOp::Test, level + 1);
    f.contentBegin = commands.size();
    crops.push_back(f);
}

void Renderer::Impl::endCrop() {
    settle();
    if (crops.empty()) return;
    const CropFrame f = crops.back();
    crops.pop_back();
    clipOn = f.outerClipOn;
    clip = f.outerClip;
    if (f.imageMask) {
        activeMask = f.outerMask;
        return;
    }
    // A crop whose subtree drew nothing, or whose box is empty, leaves no trace: its set-up is
    // taken back out with whatever it drew.
    bool drew = false;
    if (!f.scissor || !f.bounds.empty())
        for (size_t i = f.contentBegin; i < commands.size() && !drew; ++i) drew = !commands[i].stencil;
    if (!drew) {
        commands.resize(f.setUp);
        vertices.resize(f.vertexBegin);
        return;
    }
    if (f.scissor) {
        scissor(clipOn, clip);
        return;
    }
    // The outermost stencil crop leaves its marks: the next crop over them clears them first.
    if (f.level == 1) {
        stencilDirty = stencilDirty.unite(f.bounds);
        stencil(StencilOp::Test, 0);
        return;
    }
    stencil(StencilOp::Decrement, f.level);
    for (size_t i = f.maskBegin; i < f.maskEnd; ++i) {
        if (commands[i].stencil) continue;
        const Command c = commands[i];  // push_back may move the vector
        commands.push_back(c);
    }
    stencil(StencilOp::Test, f.level - 1);
}

void Renderer::Impl::emitEntries(const DrawList& list, const CGAffineTransform* prefix) {
    list.forEach([&](const DrawEntry& e) { emitEntry(e, prefix); });
}

void Renderer::Impl::emitEntry(const DrawEntry& e, const CGAffineTransform* prefix) {
    const CGAffineTransform toRoot = prefix ? e.toRoot.then(*prefix) : e.toRoot;
    switch (e.kind) {
    case DrawEntry::Kind::Node:
        if (e.node && e.alpha > 0) emitNode(*e.node, toRoot, e.alpha);
        break;
    case DrawEntry::Kind::CropBegin:
        if (maskPass) break;  // a crop inside a mask just adds its children to the mask
        if (e.node && e.node->drawKind() == SKNode::DrawKind::Crop)
            beginCrop(static_cast<SKCropNode&>(*e.node), toRoot);
        break;
    case DrawEntry::Kind::CropEnd:
        if (!maskPass) endCrop();
        break;
    }
}

void Renderer::Impl::build(SKNode& root) {
    ++frame;
    stats = RenderStats{};
    vertices.clear();
    commands.clear();
    segments.clear();
    reordered = false;
    pendingCommand = kNone;
    crops.clear();
    imageMasks.clear();
    activeMask = -1;
    occluders.clear();
    clipOn = false;
    clip = {};
    // A cleared frame starts with a zero stencil; over what is there it may hold anything.
    stencilDirty = clearFirst ? PixelRect{} : PixelRect{0, 0, targetWidth, targetHeight};
    drawList.build(root);
    emitEntries(drawList, nullptr);
    while (!crops.empty()) endCrop();
    settle();
    // Forget shapes that were not drawn for a while.
    if (frame % 120 == 0) {
        for (auto it = shapes.begin(); it != shapes.end();) {
            if (frame - it->second.usedInFrame > 120) it = shapes.erase(it);
            else ++it;
        }
        pages.sweep(frame);
        pages.gather(scratch, stats);
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

void Renderer::Impl::execute(int w, int h, UIColor clear, bool clearFirst, Renderer::Origin origin) {
    drawCalls = 0;
    glViewport(origin.x, origin.y, w, h);
    // The clears too stay inside the target rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(origin.x, origin.y, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(clear.red * clear.alpha, clear.green * clear.alpha, clear.blue * clear.alpha, clear.alpha);
    glClearStencil(0);
    glClearDepth(1);
    // Depth goes with the stencil: they share one buffer, which clears as a plain fill only when
    // both are cleared (the stencil alone is read, masked and written back). A frame without a
    // stencil crop leaves that buffer alone (never filled, never read); a later draw over this
    // one (clearFirst false) clears what its crops need first.
    const bool stencilCrops = std::any_of(commands.begin(), commands.end(), [](const Command& c) {
        return c.stencil && c.op == StencilOp::Increment;
    });
    if (clearFirst)
        glClear(GL_COLOR_BUFFER_BIT | (stencilCrops ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    if (commands.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }

    PartialCover partial;
    GLint hiddenBefore = 0;
    const size_t firstVisible = firstVisibleCommand(partial, hiddenBefore);
    if (hiddenBefore > 0) {
        Command& c = commands[firstVisible];
        c.count -= hiddenBefore - c.first;
        c.first = hiddenBefore;
    }
    if (!occluders.empty()) emptyCoveredTriangles();
    // Commands that took in later draws get their runs laid out one after another.
    const std::vector<Vertex>* upload = &vertices;
    if (reordered) {
        ordered.clear();
        for (Command& c : commands) {
            if (c.stencil) continue;
            const GLint at = static_cast<GLint>(ordered.size());
            ordered.insert(ordered.end(), vertices.begin() + c.first, vertices.begin() + c.first + c.count);
            for (int k = c.moreSegments; k >= 0; k = segments[size_t(k)].next) {
                const Segment& g = segments[size_t(k)];
                ordered.insert(ordered.end(), vertices.begin() + g.first, vertices.begin() + g.first + g.count);
            }
            c.first = at;
            c.count = static_cast<GLsizei>(ordered.size()) - at;
            c.moreSegments = c.lastSegment = -1;
        }
        upload = &ordered;
    }
    if (vertexArray) glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const size_t bytes = upload->size() * sizeof(Vertex);
    if (bytes > bufferCapacity) bufferCapacity = std::max(bytes, bufferCapacity * 2);
    // Fresh storage each frame, so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload->data());
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, factor)));

    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    const Program* program = nullptr;
    GLuint texture = 0;
    int boundMask = -1;
    bool haveBlend = false;
    SKBlendMode blend = SKBlendMode::Alpha;
    bool stencilPending = false;
    // The scissor box never leaves the target: without a crop's box, the whole target.
    bool scissorOn = false;
    PixelRect box;
    const PixelRect whole{0, 0, w, h};
    const auto setScissor = [h, origin](const PixelRect& r) {
        glScissor(origin.x + r.x, origin.y + h - (r.y + r.h), std::max(0, r.w), std::max(0, r.h));
    };
    for (size_t i = firstVisible; i < commands.size(); ++i) {
        const Command& c = commands[i];
        if (i < partial.before && !c.stencil && c.program != &mask && std::max(c.x0, 0.f) >= partial.x0 &&
            std::min(c.x1, float(w)) <= partial.x1)
            continue;
        if (c.stencil) {
            if (c.op == StencilOp::Clear) {
                if (c.rect.empty()) continue;
                setScissor(c.rect);
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                setScissor(scissorOn ? box : whole);
                continue;
            }
            stencilPending = true;
            if (c.op == StencilOp::Scissor) {
                scissorOn = c.clip;
                box = c.rect;
                setScissor(scissorOn ? box : whole);
                continue;
            }
            if (c.op == StencilOp::Test && c.level == 0) {
                glDisable(GL_STENCIL_TEST);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                continue;
            }
            glEnable(GL_STENCIL_TEST);
            // Increment: the mask raises the level where the outer crops already show;
            // Decrement: the same mask lowers it again where this crop showed.
            glStencilFunc(GL_EQUAL, c.level, 0xFF);
            const GLenum pass = c.op == StencilOp::Increment ? GL_INCR : c.op == StencilOp::Decrement ? GL_DECR : GL_KEEP;
            glStencilOp(GL_KEEP, GL_KEEP, pass);
            const GLboolean color = c.op == StencilOp::Test ? GL_TRUE : GL_FALSE;
            glColorMask(color, color, color, color);
            continue;
        }
        if (!c.program || !c.program->id || c.count == 0) continue;
        if (stencilPending) ++stats.stencilChanges, stencilPending = false;
        if (c.program != program) {
            if (program) ++stats.programSwitches;
            program = c.program;
            glUseProgram(program->id);
            glUniform2f(program->viewport, float(w), float(h));
            glUniform1i(program->texture, 0);
            if (program->time >= 0) glUniform1f(program->time, float(shaderTime));
            if (program->target >= 0) glUniform2f(program->target, float(origin.x), float(origin.y + h));
            if (program->mask >= 0) glUniform1i(program->mask, 1);
        }
        if (c.mask >= 0 && c.mask != boundMask) {
            boundMask = c.mask;
            const ImageMask& m = imageMasks[size_t(c.mask)];
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, m.texture);
            glActiveTexture(GL_TEXTURE0);
            glUniform3fv(program->maskS, 1, m.s);
            glUniform3fv(program->maskT, 1, m.t);
            glUniform4fv(program->maskRect, 1, m.rect);
            glUniform1f(program->maskAlpha, m.alpha);
        }
        if (c.texture != texture) {
            if (texture) ++stats.textureBinds;
            texture = c.texture;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        if (!haveBlend || c.blend != blend) {
            if (haveBlend) ++stats.blendSwitches;
            blend = c.blend;
            haveBlend = true;
            setBlend(blend);
        }
        glDrawArrays(GL_TRIANGLES, c.first, c.count);
        ++drawCalls;
        stats.vertices += c.count;
    }
    stats.drawCalls = drawCalls;

    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(0);
}

// ---- Renderer ---------------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::render(SKNode& root, const CGAffineTransform& rootToPixels, int pixelWidth, int pixelHeight,
                      UIColor clear, double screenScale, bool clearFirst, Origin origin) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return;
    impl_->rootToPixels = rootToPixels;
    impl_->screenScale = screenScale > 0 ? screenScale : 1;
    impl_->targetWidth = pixelWidth;
    impl_->targetHeight = pixelHeight;
    impl_->clearFirst = clearFirst;
    impl_->build(root);
    impl_->execute(pixelWidth, pixelHeight, clear, clearFirst, origin);
}

int Renderer::drawCalls() const { return impl_->drawCalls; }
const RenderStats& Renderer::stats() const { return impl_->stats; }
int Renderer::texturePages() const { return impl_->pages.pages(); }

void Renderer::makeFirstPage() {
    if (impl_->pages.pages() == 0) impl_->whiteRef(&impl_->tint);
}

RenderStats& RenderStats::operator+=(const RenderStats& o) {
    drawCalls += o.drawCalls;
    textureBinds += o.textureBinds;
    programSwitches += o.programSwitches;
    blendSwitches += o.blendSwitches;
    stencilChanges += o.stencilChanges;
    uploads += o.uploads;
    uploadedPixels += o.uploadedPixels;
    vertices += o.vertices;
    emptiedTriangles += o.emptiedTriangles;
    return *this;
}

void Renderer::setShaderTime(double seconds) { impl_->shaderTime = seconds; }

std::vector<std::uint8_t> Renderer::readPixels(int w, int h) const {
    if (w <= 0 || h <= 0) return {};
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // GL's rows run bottom to top: turned over in place.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0, z = h - 1; y < z; ++y, --z)
        std::swap_ranges(out.data() + static_cast<size_t>(y) * row, out.data() + static_cast<size_t>(y + 1) * row,
                         out.data() + static_cast<size_t>(z) * row);
    // The framebuffer holds premultiplied colour.
    for (size_t i = 0; i < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) out[i + k] = static_cast<std::uint8_t>(std::min(255u, (out[i + k] * 255u + a / 2) / a));
    }
    return out;
}
