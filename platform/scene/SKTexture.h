// SKTexture: an image in points. Its size is known when the texture is made, without a GL
// context; its pixels are decoded on the CPU then, or, for an SVG whose root declares its size,
// when they are first asked for (a screen rasterises only what it draws), and uploaded to GL on
// first draw. An image read from a file lets its CPU pixels go once the renderer holds them and
// reads the file again if they are asked for later. A sub-texture shares its parent's image and
// covers a unit rectangle of it (origin bottom left).
//
// Images come from the resource folders (see Resources.h): "name" finds name.svg or name.png,
// preferring the "@3x"/"@2x" variant that suits the screen scale; SVG is rasterised for the
// screen scale. A missing image logs one line and gives a 1 x 1 transparent placeholder flagged
// missing(), which draws nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Geometry.h"

struct SDL_Surface;
class SKTexture;
using SKTexturePtr = std::shared_ptr<SKTexture>;

// CPU image shared by a texture and its sub-textures; owns the GL texture once uploaded.
struct TextureImage {
    int pixelWidth = 0, pixelHeight = 0;
    double scale = 1;                  // pixels per point
    // Straight alpha, rows top to bottom; empty while `reload` can give them (see pixels()).
    std::vector<std::uint8_t> rgba;
    // For an image read from a file: decodes it again into pixelWidth x pixelHeight pixels
    // (none when it cannot; safe on any thread). For a label's text: paints it again (main
    // thread only: fonts). Empty for other images made in memory, whose rgba is all there is.
    // `source` names the file.
    std::function<std::vector<std::uint8_t>()> reload;
    std::string source;
    bool decoded = false;  // its pixels were there at some time
    unsigned glTexture = 0;            // 0 until uploaded
    bool linearFilter = true;
    std::uint64_t generation = 0;      // bumps when rgba changes (labels re-rasterise)
    // GL bookkeeping of the renderer: the context generation the name was made in (see
    // GlUtil.h) and the rgba generation it holds.
    unsigned glContextGeneration = 0;
    std::uint64_t glUploadedGeneration = 0;
    int glWidth = 0, glHeight = 0;  // the size glTexture was made with
    // The renderer's note of whether every texel is opaque, for the rgba generation it looked at.
    std::uint64_t opaqueGeneration = ~std::uint64_t{0};
    bool opaque = false;

    // The pixels, decoded again first if they were let go or never decoded; an image whose file
    // no longer decodes logs one line and keeps transparent pixels.
    const std::vector<std::uint8_t>& pixels();
    bool hasPixels() const { return !rgba.empty(); }
    // Frees the CPU pixels of an image that can reload them (the renderer calls it once they are
    // on the GPU); an image made in memory keeps them.
    void dropPixels();
    ~TextureImage();
};

class SKTexture {
public:
    static SKTexturePtr imageNamed(std::string_view name);         // cached by name and scale
    static SKTexturePtr fromRGBA(int w, int h, std::vector<std::uint8_t> rgba, double scale = 1);
    static SKTexturePtr fromSurface(SDL_Surface* surface, double scale = 1);  // copies
    static SKTexturePtr subTexture(const CGRect& unitRect, const SKTexturePtr& in);
    static void clearCache();
    // Decodes, on several threads at once, the pixels of the images that the sprites of the tree
    // outside hidden subtrees show and that were never decoded, and (with a `labelScale`) paints
    // the rasters its visible labels have not at that screen scale: a scene's first frame waits
    // for them together instead of one after the other. `meanwhile` (if any) runs once on the
    // calling thread while the others decode (the frame's GL set-up), which then helps them.
    static void decodeShown(const class SKNode& root, const std::function<void()>& meanwhile = {},
                            double labelScale = 0);
    // Starts making, on worker threads, the pixels of those named images that are rasterised when
    // first needed (SVGs that declare their size), largest first, so that the screen about to show
    // them finds them made: the first ask for one takes its pixels from there, waiting for them
    // if they are being made. `names` runs on a worker too (it may read files); a name that finds
    // no such image is passed over in silence. What no one has taken is let go by endPrefetch(),
    // which a new scene's first frame calls once it is drawn.
    static void prefetch(std::function<std::vector<std::string>()> names);
    // Gives up what prefetch() has not made yet and lets go of what no one took; with `wait`, also
    // waits for the workers to stop.
    static void endPrefetch(bool wait);
    // Waits until prefetch() has made everything it planned that is still wanted (tests).
    static void finishPrefetch();
    // Pixels per point of the screen: picks the "@2x"/"@3x" variants and the SVG raster size.
    // Process-wide; the app sets it from the device profile before loading images.
    static void setScreenScale(double pixelsPerPoint);
    static double screenScale();

    CGSize size() const;            // points: pixel size of the covered rect / scale
    CGRect textureRect() const { return unitRect_; }  // unit rect in the image, origin bottom left
    const std::shared_ptr<TextureImage>& image() const { return image_; }
    bool missing() const { return missing_; }
    const std::string& name() const { return name_; }

    // Straight-alpha RGBA of a pixel of the covered rect, (0,0) at the top left, packed as
    // 0xRRGGBBAA; 0 outside. For tests.
    std::uint32_t pixelAt(int x, int y) const;

    SKTexture(std::shared_ptr<TextureImage> image, CGRect unitRect, std::string name, bool missing);

private:
    std::shared_ptr<TextureImage> image_;
    CGRect unitRect_{0, 0, 1, 1};
    std::string name_;
    bool missing_ = false;
};

// SKTextureAtlas: a folder "<name>.atlas" of images under the resource folders; textureNamed
// finds an image of the folder by its name without extension.
class SKTextureAtlas {
public:
    static std::shared_ptr<SKTextureAtlas> atlasNamed(std::string_view name);
    SKTexturePtr textureNamed(std::string_view name) const;
    std::vector<std::string> textureNames() const;
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::string folder_;
    mutable std::map<std::string, SKTexturePtr, std::less<>> cache_;
};
