// Renderer: draws a node tree with OpenGL (GLSL 1.20 programs, functions through libepoxy) into
// the framebuffer that is bound when render() runs. Made and used while a GL context is current;
// the textures and programs it makes belong to that context.
//
// A frame walks the draw list (buildDrawList) once, turning every visible sprite, label raster,
// shape and particle into triangles in framebuffer pixels, then uploads them in one buffer and
// draws them. Consecutive quads that share texture, program and blend mode are one draw call.
// A crop whose mask is one solid upright rectangle clips with the scissor box. Other crops use
// the stencil: the mask is drawn into it (fragments under 5 % alpha discarded) incrementing the
// level, the crop's subtree draws where the level equals its depth, and the mask is drawn again
// at the end, decrementing, so nested crops clip by every mask above them. An outermost crop
// leaves its marks; the next one over them clears its own bounds first (depth and stencil
// together, scissored: the stencil is never cleared alone). A crop whose subtree draws nothing
// costs nothing.
//
// Small textures drawn with the renderer's own programs share texture pages: each image is
// copied into a page of its own renderer with a one-pixel border repeating its edge texels, so
// filtered samples at its edges come out as clamping to the edge gives them, and sprites,
// labels, particles and shapes of different images still batch. Images with nearest filtering,
// images over 1024 pixels a side, those drawn by custom shaders and whatever no longer fits keep
// a texture of their own. Places of images that are gone, or were not drawn for a while, are
// reused; a page with no room left gives up those of images not drawn for a second before an
// image goes to another page, so one screen's images stay in one page and batch; images drawn
// from later pages move into the first once it has room for them again. A draw joins the nearest earlier draw of its texture, program and blend when nothing
// drawn in between shares a pixel with it.
//
// Fully opaque, upright sprites outside any crop at least half as wide as the target are noted
// as they are drawn; when such bands drawn from some command on cover the whole target, the
// commands before it are not issued (a screen laid over another costs only its own draws), and
// when they cover its whole height over some columns only, the draws before them that lie within
// those columns are not issued (a screen sliding in over another).
//
// Colour is premultiplied in the framebuffer (textures are premultiplied on upload); custom
// shaders see premultiplied texels and return premultiplied colour, as the scene layer's shader
// dialect expects. readPixels returns straight alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/Color.h"
#include "platform/scene/Geometry.h"

class SKNode;

// Counters of one render, for measuring.
struct RenderStats {
    int drawCalls = 0;
    int textureBinds = 0;     // texture switches between draws
    int programSwitches = 0;
    int blendSwitches = 0;
    int stencilChanges = 0;   // crop passes: stencil state changes between draws
    int uploads = 0;          // textures (or places in a page) filled from the CPU
    long uploadedPixels = 0;
    long vertices = 0;        // drawn
    long emptiedTriangles = 0;  // drawn empty: an opaque quad drawn after them covers them
    RenderStats& operator+=(const RenderStats& o);
};

class Renderer {
public:
    Renderer();  // needs a current GL context
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws root's tree; rootToPixels maps root coordinates to framebuffer pixels, y down with
    // (0, 0) at the top left. The clear colour fills the frame first unless clearFirst is off
    // (a tree drawn over what is there, the host's overlay views). screenScale is pixels per
    // point, the scale labels are rasterised at. The frame is a pixelWidth x pixelHeight rectangle of
    // the framebuffer whose bottom-left corner is origin (GL's window coordinates, y up; a
    // letterboxed view); drawing and clearing stay inside it and rootToPixels is relative to it.
    struct Origin {
        int x, y;
    };
    void render(SKNode& root, const CGAffineTransform& rootToPixels, int pixelWidth, int pixelHeight,
                UIColor clear, double screenScale, bool clearFirst = true, Origin origin = {0, 0});
    int drawCalls() const;  // of the last render
    const RenderStats& stats() const;  // of the last render
    int texturePages() const;  // pages in use now
    // Makes the first texture page now, if there is none (the rasteriser fills it with zeros: a
    // few milliseconds), so that a scene's first frame can have it made while its pictures decode.
    void makeFirstPage();
    // RGBA rows, top to bottom, of the bound framebuffer (the last frame before it is swapped).
    std::vector<std::uint8_t> readPixels(int w, int h) const;
    // u_time of custom shaders, in seconds on the frame clock.
    void setShaderTime(double seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
