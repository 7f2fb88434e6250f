// bmfont-gen: renders a TrueType/OpenType font into the game's bitmap-font form, at the three
// screen scales:
//
//   bmfont-gen --out FOLDER --name NAME --font FILE --size POINTS [--chars FIRST-LAST]
//
// writes into FOLDER
//   NAME.xml, NAME@2x.xml, NAME@3x.xml   metrics in pixels of that scale ("common", "char", "kerning")
//   NAME.atlas/<code>.png, <code>@2x.png, <code>@3x.png   one white glyph image per character code
//
// Glyphs are white so that a label's colour tints them fully. Each image is cropped to the glyph's
// inked pixels plus a one-pixel transparent margin (so linear filtering never clips an edge); the
// offsets place that image relative to the pen and the line top. A character without ink (the
// space) still gets a 1 x 1 transparent image, so the font's atlas lookup never misses. Same font
// file, same library versions: same bytes.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    fs::path out;
    std::string name;
    std::string fontFile;
    int pointSize = 0;
    int firstChar = 32;
    int lastChar = 126;
};

std::optional<Options> parseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--out") {
            o.out = value;
        } else if (key == "--name") {
            o.name = value;
        } else if (key == "--font") {
            o.fontFile = value;
        } else if (key == "--size") {
            o.pointSize = std::atoi(value.c_str());
        } else if (key == "--chars") {
            if (std::sscanf(value.c_str(), "%d-%d", &o.firstChar, &o.lastChar) != 2) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (o.out.empty() || o.name.empty() || o.fontFile.empty() || o.pointSize <= 0 ||
        o.firstChar < 1 || o.lastChar > 0xFFFF || o.firstChar > o.lastChar)
        return std::nullopt;
    return o;
}

struct GlyphOut {
    int id = 0;
    int width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
};

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr makeSurface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32),
                      &SDL_FreeSurface);
}

// Renders one glyph and writes its cropped image; false when the image cannot be written.
bool renderGlyph(TTF_Font* font, int code, const fs::path& pngPath, GlyphOut& g) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    g.id = code;
    if (TTF_GlyphMetrics32(font, Uint32(code), &minX, &maxX, &minY, &maxY, &advance) != 0) advance = 0;
    g.xAdvance = advance;

    SurfacePtr cropped(nullptr, &SDL_FreeSurface);
    SurfacePtr rendered(TTF_RenderGlyph32_Blended(font, Uint32(code), SDL_Color{255, 255, 255, 255}),
                        &SDL_FreeSurface);
    if (rendered) {
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0),
                        &SDL_FreeSurface);
        int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
        auto* px = static_cast<const Uint8*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            for (int x = 0; x < rgba->w; ++x) {
                if (px[y * rgba->pitch + x * 4 + 3] == 0) continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
        if (x1 >= 0) {
            // The renderer puts the pen at the left edge unless the glyph reaches left of it, and
            // the line top at the top edge unless the glyph rises above the ascent.
            const int penX = std::max(0, -minX);
            const int lineTop = std::max(0, maxY - TTF_FontAscent(font));
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            cropped = makeSurface(w + 2, h + 2);
            SDL_FillRect(cropped.get(), nullptr, 0);
            SDL_SetSurfaceBlendMode(rgba.get(), SDL_BLENDMODE_NONE);
            SDL_Rect src{x0, y0, w, h};
            SDL_Rect dst{1, 1, w, h};
            SDL_BlitSurface(rgba.get(), &src, cropped.get(), &dst);
            g.xOffset = x0 - penX - 1;
            g.yOffset = y0 - lineTop - 1;
        }
    }
    if (!cropped) {
        cropped = makeSurface(1, 1);
        SDL_FillRect(cropped.get(), nullptr, 0);
        g.xOffset = g.yOffset = 0;
    }
    g.width = cropped->w;
    g.height = cropped->h;
    return IMG_SavePNG(cropped.get(), pngPath.c_str()) == 0;
}

bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

bool generateScale(const Options& o, int scale, const fs::path& atlas) {
    TTF_Font* font = TTF_OpenFont(o.fontFile.c_str(), o.pointSize * scale);
    if (!font) {
        std::fprintf(stderr, "bmfont-gen: cannot open %s: %s\n", o.fontFile.c_str(), TTF_GetError());
        return false;
    }
    TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
    TTF_SetFontKerning(font, 1);
    const std::string suffix = scale == 1 ? "" : "@" + std::to_string(scale) + "x";

    std::vector<GlyphOut> glyphs;
    bool ok = true;
    for (int code = o.firstChar; code <= o.lastChar && ok; ++code) {
        if (!TTF_GlyphIsProvided32(font, Uint32(code))) continue;
        GlyphOut g;
        ok = renderGlyph(font, code, atlas / (std::to_string(code) + suffix + ".png"), g);
        if (ok) glyphs.push_back(g);
    }

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n";
    xml << "  <info size=\"" << o.pointSize * scale << "\"/>\n";
    xml << "  <common lineHeight=\"" << TTF_FontLineSkip(font) << "\" base=\"" << TTF_FontAscent(font)
        << "\"/>\n";
    xml << "  <chars count=\"" << glyphs.size() << "\">\n";
    for (const auto& g : glyphs) {
        xml << "    <char id=\"" << g.id << "\" width=\"" << g.width << "\" height=\"" << g.height
            << "\" xoffset=\"" << g.xOffset << "\" yoffset=\"" << g.yOffset << "\" xadvance=\""
            << g.xAdvance << "\"/>\n";
    }
    xml << "  </chars>\n";
    std::ostringstream kerning;
    int pairs = 0;
    for (const auto& a : glyphs) {
        for (const auto& b : glyphs) {
            const int amount = TTF_GetFontKerningSizeGlyphs32(font, Uint32(a.id), Uint32(b.id));
            if (amount == 0) continue;
            kerning << "    <kerning first=\"" << a.id << "\" second=\"" << b.id << "\" amount=\""
                    << amount << "\"/>\n";
            ++pairs;
        }
    }
    xml << "  <kernings count=\"" << pairs << "\">\n" << kerning.str() << "  </kernings>\n";
    xml << "</font>\n";
    TTF_CloseFont(font);

    if (ok) ok = writeText(o.out / (o.name + suffix + ".xml"), xml.str());
    if (!ok) std::fprintf(stderr, "bmfont-gen: cannot write %s%s\n", o.name.c_str(), suffix.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseArgs(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: bmfont-gen --out FOLDER --name NAME --font FILE --size POINTS "
                     "[--chars FIRST-LAST]\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "bmfont-gen: %s\n", TTF_GetError());
        return 1;
    }
    // A fresh atlas folder, so glyphs dropped from the set do not linger from an earlier build.
    const fs::path atlas = options->out / (options->name + ".atlas");
    std::error_code ec;
    fs::remove_all(atlas, ec);
    fs::create_directories(atlas, ec);
    if (ec) {
        std::fprintf(stderr, "bmfont-gen: cannot create %s\n", atlas.c_str());
        return 1;
    }
    bool ok = true;
    for (int scale = 1; scale <= 3 && ok; ++scale) ok = generateScale(*options, scale, atlas);
    TTF_Quit();
    return ok ? 0 : 1;
}
