/*
 * Checks how textures are found, sized, decoded and shared, working on PNG and SVG files that the
 * tests mostly write themselves. The fixture fills a temporary folder, points Resources at it and
 * empties the texture cache, so lookups by name run against known files. Tests then set the screen
 * scale, ask SKTexture or SKTextureAtlas for a name, and compare pixel width, size in points and
 * single pixels. Resource roots, screen scale and texture cache are reached through static calls,
 * so they have to be set before the lookup that depends on them. Failed lookups and decodes are
 * observed through the lines left in Console.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"

namespace fs = std::filesystem;

namespace {

// Writes a w x h PNG of one colour.
void writePng(const fs::path& path, int w, int h, Uint32 rgba) {
    // Also makes the glyphs.atlas folder, which does not exist until its first image is written.
    fs::create_directories(path.parent_path());
    // In this packed format a pixel value reads 0xRRGGBBAA, so the colour can go to SDL_FillRect
    // as it is, without SDL_MapRGBA.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    // ASSERT macros leave the enclosing function with a plain return, so this helper has to return
    // void.
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, rgba);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Resource folders made for the test: a temporary folder of PNGs, then tests/data/render.
class TextureTest : public ResourceFolderTest {
protected:
    TextureTest() : ResourceFolderTest("qv-texture-test") {}
    void SetUp() override {
        ResourceFolderTest::SetUp();
        // Each dot variant has its own colour, so one pixel tells which file was picked. The
        // widths 2, 4 and 6 all come to 2 points once divided by 1, 2 and 3.
        writePng(dir_ / "dot.png", 2, 2, 0xFF0000FF);
        writePng(dir_ / "dot@2x.png", 4, 4, 0x00FF00FF);
        writePng(dir_ / "dot@3x.png", 6, 6, 0x0000FFFF);
        writePng(dir_ / "plain.png", 3, 3, 0x808080FF);
        writePng(dir_ / "glyphs.atlas" / "65.png", 5, 7, 0xFFFFFFFF);
        writePng(dir_ / "glyphs.atlas" / "66.png", 4, 7, 0xFFFFFFFF);
        // Only 66 has a double-size variant; 65 exists at single size alone, which lets the atlas
        // test see both cases at scale 2.
        writePng(dir_ / "glyphs.atlas" / "66@2x.png", 8, 14, 0xFFFFFFFF);
        Resources::setRoots({dir_.string(), std::string(QV_TEST_DATA) + "/render"});
        SKTexture::clearCache();
    }
};

}  // namespace

TEST_F(TextureTest, VariantsFollowTheScreenScale) {
    struct Case {
        const char* name;
        double screen;
        int pixels;          // width in pixels
        double points;       // width in points
        std::uint32_t pixel; // 0xRRGGBBAA
    } cases[] = {
        {"dot", 1, 2, 2, 0xFF0000FF},  {"dot", 2, 4, 2, 0x00FF00FF}, {"dot", 3, 6, 2, 0x0000FFFF},
        {"dot", 2.6, 6, 2, 0x0000FFFF}, {"plain", 3, 3, 3, 0x808080FF}, {"dot@2x", 1, 4, 2, 0x00FF00FF},
    };
    // At 2.6 the 6 pixel @3x file is expected, and 6 / 3 gives 2 points. The plain image has no
    // variants, so at scale 3 it stays 3 pixels and 3 points. A name that spells out @2x gets that
    // file even on a 1x screen, still 4 / 2 = 2 points. The cache is not emptied between cases, so
    // an earlier "dot" must not be served for a different scale.
    for (const auto& c : cases) {
        SKTexture::setScreenScale(c.screen);
        const auto t = SKTexture::imageNamed(c.name);
        ASSERT_FALSE(t->missing()) << c.name;
        EXPECT_EQ(t->image()->pixelWidth, c.pixels) << c.name << " at " << c.screen;
        EXPECT_DOUBLE_EQ(t->size().width, c.points) << c.name << " at " << c.screen;
        EXPECT_EQ(t->pixelAt(0, 0), c.pixel) << c.name << " at " << c.screen;
    }
}

TEST_F(TextureTest, SvgIsRasterisedForTheScreen) {
    for (double scale : {1.0, 3.0}) {
        SKTexture::setScreenScale(scale);
        const auto t = SKTexture::imageNamed("badge");
        ASSERT_FALSE(t->missing());
        // The raster grows with the scale, 10x6 pixels at 1 and 30x18 at 3, while the size in
        // points stays 10x6.
        EXPECT_EQ(t->image()->pixelWidth, int(10 * scale));
        EXPECT_EQ(t->image()->pixelHeight, int(6 * scale));
        EXPECT_NEAR(t->size().width, 10, 1e-9);
        EXPECT_NEAR(t->size().height, 6, 1e-9);
        // Blue top-left quarter, red elsewhere.
        EXPECT_EQ(t->pixelAt(0, 0), 0x0000FFFFu);
        // The sample point scales too: (9, 5) at scale 1 and (27, 15) at scale 3, both in the
        // bottom-right quarter.
        EXPECT_EQ(t->pixelAt(int(9 * scale), int(5 * scale)), 0xFF0000FFu);
    }
    // The sprite takes the texture's size in points.
    EXPECT_EQ(SKSpriteNode::withImageNamed("badge")->size(), CGSize(10, 6));
}

// An SVG is rasterised once, at the size its root declares times the screen scale: the pixels
// are those of a raster at its own size scaled by the rasteriser, for the game's art and for
// roots that declare their size otherwise (fractional, in millimetres, or not at all).
TEST_F(TextureTest, SvgRastersMatchTheRasteriserAtTheirOwnSize) {
    // The process id keeps runs at the same time from sharing a folder.
    const fs::path dir = fs::temp_directory_path() / ("qv-svg-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The body carries the closing svg tag; each root below only opens it, so the two are joined
    // when the file is written.
    const char* body = R"(<rect x="1" y="1" width="8" height="4" fill="#3080c0"/>)"
                       R"(<circle cx="6" cy="3" r="2.5" fill="#e04020" fill-opacity="0.6"/></svg>)";
    const std::pair<const char*, std::string> own[] = {
        {"whole", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="6" viewBox="0 0 10 6">)"},
        {"pixels", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10px" height="6px" viewBox="0 0 10 6">)"},
        {"fractional", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10.5" height="6.25" viewBox="0 0 10 6">)"},
        {"millimetres", R"(<svg xmlns="http://www.w3.org/2000/svg" width="3mm" height="2mm" viewBox="0 0 10 6">)"},
        {"undeclared", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 6">)"},
    };
    std::vector<std::pair<std::string, std::string>> files;  // name in the resource folders, path
    for (const auto& [name, root] : own) {
        std::ofstream(dir / (std::string(name) + ".svg")) << root << body;
        files.emplace_back(name, (dir / (std::string(name) + ".svg")).string());
    }
    size_t art = 0;
    const fs::path assets = fs::path(QV_TEST_DATA) / ".." / ".." / "assets";  // the game's art
    // The extension is tested first, so art counts SVG files only and picks numbers 0, 16, 32 and
    // so on. Directory order is unspecified, so the sample can differ between machines.
    for (const auto& e : fs::recursive_directory_iterator(assets))
        if (e.path().extension() == ".svg" && art++ % 16 == 0)
            files.emplace_back(fs::relative(e.path(), assets).replace_extension().string(), e.path().string());
    // Replaces the fixture's roots. The names gathered above are relative to these two folders and
    // have no extension, which is the form imageNamed takes.
    Resources::setRoots({dir.string(), assets.string()});
    for (double scale : {1.3, 2.0}) {
        SKTexture::setScreenScale(scale);
        for (const auto& [name, file] : files) {
            SKTexture::clearCache();
            const auto t = SKTexture::imageNamed(name);
            // By hand: the picture at its own size, then at that size times the scale.
            SDL_Surface* natural = IMG_Load(file.c_str());
            ASSERT_NE(natural, nullptr) << file;
            // A 10x6 picture at 1.3 becomes 13x8, since 7.8 rounds up; the lower bound of 1 keeps
            // a tiny picture from rounding to nothing.
            const int pw = std::max(1, int(std::lround(natural->w * scale)));
            const int ph = std::max(1, int(std::lround(natural->h * scale)));
            SDL_FreeSurface(natural);
            SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
            SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, pw, ph);
            // The sized loader does not close its source, so it is closed here.
            SDL_RWclose(rw);
            ASSERT_NE(sized, nullptr) << file;
            // RGBA32 means the bytes lie in the order R, G, B, A on any machine, as the byte
            // comparison needs.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(sized, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(sized);
            ASSERT_FALSE(t->missing()) << file;
            // Both dimensions must match before the rows are compared, or memcmp could run past
            // the smaller buffer.
            ASSERT_EQ(t->image()->pixelWidth, rgba->w) << file << " at " << scale;
            ASSERT_EQ(t->image()->pixelHeight, rgba->h) << file << " at " << scale;
            bool same = true;
            // Compared row by row because an SDL surface may pad its rows to pitch, while the
            // image's rows follow each other at w * 4 bytes.
            for (int y = 0; y < rgba->h && same; ++y)
                same = std::memcmp(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                                   t->image()->pixels().data() + size_t(y) * rgba->w * 4, size_t(rgba->w) * 4) == 0;
            EXPECT_TRUE(same) << file << " at " << scale;
            SDL_FreeSurface(rgba);
        }
    }
    fs::remove_all(dir);
}

TEST_F(TextureTest, SubTexturesCoverAUnitRectFromTheBottomLeft) {
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t c = y < 2 ? (x < 2 ? 0xFF0000FF : 0x00FF00FF) : (x < 2 ? 0x0000FFFF : 0xFFFFFFFF);
            // Shifts of 24, 16, 8 and 0 push the bytes as R, G, B, A.
            for (int k = 3; k >= 0; --k) px.push_back(std::uint8_t(c >> (k * 8)));
        }
    }
    const auto whole = SKTexture::fromRGBA(4, 4, px, 2);
    EXPECT_EQ(whole->size(), CGSize(2, 2));
    // Texture rects count y upwards but pixel rows run downwards, so this rect covers columns 2 to
    // 3 of rows 0 to 1. pixelAt counts from the sub-texture's own top-left corner.
    const auto topRight = SKTexture::subTexture({0.5, 0.5, 0.5, 0.5}, whole);
    EXPECT_EQ(topRight->size(), CGSize(1, 1));
    EXPECT_EQ(topRight->pixelAt(0, 0), 0x00FF00FFu);
    EXPECT_EQ(topRight->pixelAt(2, 0), 0u) << "outside the covered rect";
    const auto bottomLeft = SKTexture::subTexture({0, 0, 0.5, 0.5}, whole);
    EXPECT_EQ(bottomLeft->pixelAt(1, 1), 0x0000FFFFu);
    // A sub-texture of a sub-texture: the right half of the bottom half.
    const auto bottom = SKTexture::subTexture({0, 0, 1, 0.5}, whole);
    // The inner rect is taken relative to the outer one: x = 0 + 0.5 * 1 = 0.5 and height = 1 *
    // 0.5 = 0.5, which is the white quadrant.
    const auto nested = SKTexture::subTexture({0.5, 0, 0.5, 1}, bottom);
    EXPECT_EQ(nested->textureRect(), CGRect(0.5, 0, 0.5, 0.5));
    EXPECT_EQ(nested->pixelAt(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(nested->image(), whole->image()) << "pixels are shared";
}

TEST_F(TextureTest, AtlasesAreFoldersOfImages) {
    SKTexture::setScreenScale(2);
    const auto atlas = SKTextureAtlas::atlasNamed("glyphs");
    EXPECT_EQ(atlas->textureNames(), (std::vector<std::string>{"65", "66"}));
    const auto a = atlas->textureNamed("65");
    ASSERT_FALSE(a->missing());
    EXPECT_EQ(a->size(), CGSize(5, 7));
    EXPECT_EQ(atlas->textureNamed("66")->size(), CGSize(4, 7)) << "the @2x image at half size";
    EXPECT_EQ(atlas->textureNamed("65"), a) << "cached";
    // An image name alone also finds an atlas image.
    EXPECT_FALSE(SKTexture::imageNamed("66")->missing());
    EXPECT_TRUE(Console::lines().empty());
}

TEST_F(TextureTest, MissingImagesSayItOnceAndDrawNothing) {
    const auto t = SKTexture::imageNamed("nowhere");
    EXPECT_TRUE(t->missing());
    EXPECT_EQ(t->image()->pixelWidth, 1);
    EXPECT_EQ(t->pixelAt(0, 0), 0u) << "transparent";
    // The placeholder is kept as well: the second lookup returns the same object and adds no
    // second console line.
    EXPECT_EQ(SKTexture::imageNamed("nowhere"), t);
    EXPECT_EQ(Console::lines().size(), 1u);
    EXPECT_TRUE(Console::contains("nowhere"));
    // Names that would leave the resource folders are not looked up at all.
    EXPECT_TRUE(SKTexture::imageNamed("../dot")->missing());
}

// The images a tree shows are decoded together before its first frame; those under hidden
// nodes wait until they are drawn, and an image that no longer decodes is left to the draw,
// which says so.
TEST_F(TextureTest, ShownImagesAreDecodedTogether) {
    for (const char* name : {"shown", "hidden", "broken"}) {
        std::ofstream(dir_ / (std::string(name) + ".svg"))
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2"><rect width="4" height="2" fill="#00ff00"/></svg>)";
    }
    const auto shown = SKTexture::imageNamed("shown");
    const auto hidden = SKTexture::imageNamed("hidden");
    const auto broken = SKTexture::imageNamed("broken");
    for (const auto& t : {shown, hidden, broken}) ASSERT_FALSE(t->image()->hasPixels()) << "decoded when first needed";
    // Spoiled only after the lookup, so the texture counts as found and the failure appears when
    // its pixels are decoded.
    std::ofstream(dir_ / "broken.svg", std::ios::trunc) << "<svg";

    auto root = SKNode::make();
    auto group = SKNode::make();
    root->addChild(group);
    group->addChild(SKSpriteNode::withTexture(shown));
    // Shares the image of the sprite above, so the tree shows one image through two textures.
    group->addChild(SKSpriteNode::withTexture(SKTexture::subTexture({0, 0, 0.5, 1}, shown)));
    group->addChild(SKSpriteNode::withTexture(broken));
    auto veiled = SKNode::make();
    // The flag is on the parent, not the sprite, so the walk has to leave out everything beneath a
    // hidden node.
    veiled->setHidden(true);
    veiled->addChild(SKSpriteNode::withTexture(hidden));
    root->addChild(veiled);
    int meanwhile = 0;
    SKTexture::decodeShown(*root, [&] { ++meanwhile; });

    EXPECT_EQ(meanwhile, 1) << "the caller's own work, once";
    EXPECT_TRUE(shown->image()->hasPixels());
    EXPECT_EQ(shown->pixelAt(3, 1), 0x00FF00FFu);
    EXPECT_FALSE(hidden->image()->hasPixels());
    EXPECT_FALSE(broken->image()->hasPixels());
    EXPECT_TRUE(Console::lines().empty());
    // Asking for a pixel tries the decode again; this time the failure is reported and the pixel
    // comes back transparent.
    EXPECT_EQ(broken->pixelAt(0, 0), 0u);
    EXPECT_TRUE(Console::contains("broken.svg"));
    SKTexture::decodeShown(*root, [&] { ++meanwhile; });
    EXPECT_EQ(meanwhile, 2) << "also with nothing left to decode";
    EXPECT_EQ(hidden->pixelAt(0, 0), 0x00FF00FFu) << "decoded when asked for";
}
