/*
 * Checks the disk cache of rasterised SVGs from load to load. A picture is written into the test's
 * resource folder, loaded through SKTexture, and compared byte for byte with what SDL_image makes
 * of the same SVG. Clearing the texture cache before a load stands for a new launch, and a flush
 * puts pending entries on disk before a test reads, damages or counts them. The later tests add
 * pictures made ahead on worker threads, which the first ask takes.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/scene/RasterCache.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/SKTexture.h"

namespace fs = std::filesystem;

namespace {

// Anti-aliased edges and partial alpha, so any change of a byte shows.
std::string svgOf(const char* fill) {
    // Only the fill changes between pictures, so they are all 9 by 5 and their entries have equal
    // lengths at one scale.
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="5" viewBox="0 0 9 5">)") +
           R"(<circle cx="3.3" cy="2.4" r="2.2" fill=")" + fill + R"(" fill-opacity="0.7"/>)" +
           R"(<rect x="5.2" y="0.6" width="3.1" height="3.7" fill="#2050e0"/></svg>)";
}

// A resource folder of SVGs and a data root of its own, so the cache starts empty.
class RasterCacheTest : public ResourceFolderTest {
protected:
    RasterCacheTest() : ResourceFolderTest("qv-raster-cache-test") {}
    void SetUp() override {
        ResourceFolderTest::SetUp();
        fs::create_directories(dir_ / "art");
        Resources::setRoots({(dir_ / "art").string()});
        Paths::setDataRoot((dir_ / "run").string());
        // Textures held in memory from an earlier test would hide the disk cache, so they are
        // dropped.
        SKTexture::clearCache();
    }
    void TearDown() override {
        RasterCache::flush();
        Paths::setDataRoot("");
        ResourceFolderTest::TearDown();
    }

    std::string write(const char* name, const std::string& svg) {
        const std::string path = (dir_ / "art" / (std::string(name) + ".svg")).string();
        spit(path, svg);
        return path;
    }
    // The pixels of a fresh load of the image, as the renderer asks for them.
    static std::vector<std::uint8_t> loaded(const char* name) {
        // Without this the texture held in memory would answer, and neither the entry nor the SVG
        // would be read again.
        SKTexture::clearCache();
        return SKTexture::imageNamed(name)->image()->pixels();
    }
    // What the rasteriser itself makes of the SVG at w x h, straight-alpha RGBA rows.
    static std::vector<std::uint8_t> rasterised(const std::string& svg, int w, int h, bool natural) {
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* s = natural ? IMG_LoadSVG_RW(rw) : IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        EXPECT_NE(s, nullptr);
        if (!s) return {};
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
        // A surface's rows may be padded, so each is found by its pitch and copied into tightly
        // packed rows: at width 18, 72 bytes a row.
        for (int y = 0; y < h; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * w * 4,
                        static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, w * 4);
        SDL_FreeSurface(rgba);
        return out;
    }
};

}  // namespace

TEST_F(RasterCacheTest, KeptRastersAreTheRasterisersOwnPixelsAndAreReadBack) {
    const std::string svg = svgOf("#e04020");
    const std::string path = write("pic", svg);
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        SKTexture::setScreenScale(scale);
        const int w = 9 * scale, h = 5 * scale;
        // Scale 1 takes the natural size; the other scales ask for an explicit one. The same flag
        // also goes into the entry's path.
        const auto reference = rasterised(svg, w, h, scale == 1);
        ASSERT_EQ(loaded("pic"), reference) << "first launch: rasterised";
        RasterCache::flush();
        const std::string entry = RasterCache::entryPath(path, w, h, scale == 1);
        // A 40-byte header and 4 bytes a pixel: at scale 2 that is 40 + 18 * 10 * 4 = 760.
        ASSERT_EQ(fs::file_size(entry), 40 + reference.size());
        EXPECT_EQ(loaded("pic"), reference) << "next launch: read from the cache";

        // The entry is what the next launch reads: a byte changed in its pixels shows.
        std::string bytes = slurp(entry);
        // Index 41 is the green of the first pixel, past the header, so the entry still counts as
        // sound and only this value shows that it was read.
        bytes[40 + 1] = static_cast<char>(bytes[40 + 1] ^ 0x5a);
        spit(entry, bytes);
        EXPECT_EQ(loaded("pic")[1], reference[1] ^ 0x5a);
    }
    EXPECT_TRUE(Console::lines().empty());
}

TEST_F(RasterCacheTest, DamagedOrForeignEntriesAreIgnoredAndReplaced) {
    SKTexture::setScreenScale(2);
    const std::string svg = svgOf("#e04020");
    const std::string path = write("pic", svg);
    const std::string other = write("other", svgOf("#10c040"));
    const auto reference = rasterised(svg, 18, 10, false);
    ASSERT_EQ(loaded("pic"), reference);
    ASSERT_FALSE(loaded("other").empty());
    RasterCache::flush();
    const std::string entry = RasterCache::entryPath(path, 18, 10, false);
    const std::string good = slurp(entry);
    const std::string foreign = slurp(RasterCache::entryPath(other, 18, 10, false));
    // With equal lengths, the foreign entry can't be turned down for its size alone.
    ASSERT_EQ(good.size(), foreign.size());

    const struct {
        const char* name;
        // Takes the good bytes by value, so a case can edit them without spoiling the next one.
        // The size case writes 17 by 11 over 18 by 10.
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"header only", [](std::string b) { return b.substr(0, 40); }},
        {"one byte short", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"one byte long", [](std::string b) { return b + 'x'; }},
        {"other magic", [](std::string b) { return b.replace(0, 4, "PNG!"); }},
        {"other version", [](std::string b) { return b[8] = 9, b; }},
        {"other size", [](std::string b) { return b[12] = 17, b[16] = 11, b; }},
        {"another picture's pixels", [&](std::string) { return foreign; }},
        {"garbage", [](std::string b) { return std::string(b.size(), '\x7f'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spit(entry, c.damage(good));
        EXPECT_EQ(loaded("pic"), reference);
        RasterCache::flush();
        EXPECT_EQ(slurp(entry), good) << "replaced by a sound entry";
    }
    EXPECT_TRUE(Console::lines().empty());
}

TEST_F(RasterCacheTest, AChangedPictureIsRasterisedAgainNotServedStale) {
    SKTexture::setScreenScale(2);
    const std::string path = write("pic", svgOf("#e04020"));
    ASSERT_EQ(loaded("pic"), rasterised(svgOf("#e04020"), 18, 10, false));
    RasterCache::flush();
    const auto entriesBefore = std::distance(fs::directory_iterator(fs::path(RasterCache::entryPath(path, 18, 10, false)).parent_path()), {});

    write("pic", svgOf("#30a0f0"));
    const auto changed = rasterised(svgOf("#30a0f0"), 18, 10, false);
    // Guards the test itself: were both fills to give equal pixels, a stale entry would pass
    // unnoticed.
    ASSERT_NE(changed, rasterised(svgOf("#e04020"), 18, 10, false));
    EXPECT_EQ(loaded("pic"), changed);
    RasterCache::flush();
    EXPECT_EQ(loaded("pic"), changed);
    // The path depends on the file and the size, not on the SVG's bytes, so the new raster lands
    // on the old entry.
    const auto dir = fs::path(RasterCache::entryPath(path, 18, 10, false)).parent_path();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), entriesBefore) << "its entry replaced, not added to";
}

TEST_F(RasterCacheTest, AnUnwritableCacheStillDrawsAndSaysSoOnce) {
    SKTexture::setScreenScale(2);
    const std::string svg = svgOf("#e04020");
    const std::string path = write("pic", svg);
    write("other", svgOf("#10c040"));
    // A file where the cache's folder goes: no entry can be made (even for root).
    const fs::path folder = fs::path(RasterCache::entryPath(path, 18, 10, false)).parent_path();
    fs::create_directories(folder.parent_path());
    spit(folder.string(), "not a folder");

    EXPECT_EQ(loaded("pic"), rasterised(svg, 18, 10, false));
    // A second picture gives a second failed write, and so a chance for the message to appear
    // twice.
    EXPECT_EQ(loaded("other"), rasterised(svgOf("#10c040"), 18, 10, false));
    RasterCache::flush();
    EXPECT_EQ(loaded("pic"), rasterised(svg, 18, 10, false));
    RasterCache::flush();
    int said = 0;
    for (const auto& line : Console::lines()) said += line.find("RasterCache: could not keep") != std::string::npos;
    EXPECT_EQ(said, 1) << ::testing::PrintToString(Console::lines());
    EXPECT_EQ(slurp(folder.string()), "not a folder");
}

TEST_F(RasterCacheTest, HoldsAnswersForSoundEntriesOnlyAndNeverWaitsOnAFifo) {
    SKTexture::setScreenScale(2);
    const std::string svg = svgOf("#e04020");
    const std::string path = write("pic", svg);
    ASSERT_FALSE(loaded("pic").empty());
    RasterCache::flush();
    const std::string entry = RasterCache::entryPath(path, 18, 10, false);
    const std::string good = slurp(entry);
    // The SVG's bytes are passed along because an entry counts only for the bytes it was made
    // from.
    EXPECT_TRUE(RasterCache::holds(path, svg, 18, 10, false));
    EXPECT_FALSE(RasterCache::holds(path, svg, 18, 10, true)) << "another entry";
    EXPECT_FALSE(RasterCache::holds(path, svgOf("#10c040"), 18, 10, false)) << "made from other bytes";
    EXPECT_FALSE(RasterCache::holds(path, svg, 0, 10, false));

    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"missing", [] {}},
        {"one byte short", [&] { spit(entry, good.substr(0, good.size() - 1)); }},
        {"header only", [&] { spit(entry, good.substr(0, 40)); }},
        {"another version", [&] { spit(entry, std::string(good).replace(8, 1, 1, '\x09')); }},
        {"a folder", [&] { fs::create_directories(entry); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all rather than remove, since one case leaves a folder here; mkfifo also needs
        // the path free.
        fs::remove_all(entry);
        c.make();
        // Opening a FIFO to read waits for a writer by default, and none comes here, so a plain
        // open would hang the test.
        EXPECT_FALSE(RasterCache::holds(path, svg, 18, 10, false));
    }
    fs::remove_all(entry);
    EXPECT_TRUE(Console::lines().empty());
}

TEST_F(RasterCacheTest, PicturesMadeAheadAreTheRasterisersOwnAndTakenByTheFirstAskOnly) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        SKTexture::setScreenScale(scale);
        const int w = 9 * scale, h = 5 * scale;
        const std::string red = svgOf("#e04020"), blue = svgOf("#30a0f0");
        const std::string path = write("pic", red);
        write("other", svgOf("#10c040"));
        // Names that find nothing to make ahead pass in silence.
        SKTexture::prefetch([] {
            // The last name repeats the first: asking twice for a picture must not make it
            // available twice, as the checks below rely on.
            return std::vector<std::string>{"pic", "other", "nothere", "../pic", "/etc/passwd", "pic"};
        });
        // The files must be taken up before pic is rewritten below, so the workers are waited for
        // here.
        SKTexture::finishPrefetch();
        RasterCache::flush();
        EXPECT_TRUE(RasterCache::holds(path, red, w, h, scale == 1)) << "made ahead and kept for the next launch";

        // Changed after it was made ahead: the first ask still takes what was made.
        write("pic", blue);
        EXPECT_EQ(loaded("pic"), rasterised(red, w, h, scale == 1));
        EXPECT_EQ(loaded("pic"), rasterised(blue, w, h, scale == 1)) << "taken once; then decoded as always";
        EXPECT_EQ(loaded("other"), rasterised(svgOf("#10c040"), w, h, scale == 1));
        SKTexture::endPrefetch(true);
    }
    EXPECT_TRUE(Console::lines().empty()) << ::testing::PrintToString(Console::lines());
}

TEST_F(RasterCacheTest, PicturesGivenUpWhileMadeAheadAreMadeByWhoeverAsks) {
    SKTexture::setScreenScale(2);
    std::vector<std::string> names, svgs;
    for (int i = 0; i < 24; ++i) {
        char fill[8];
        // Two digits suffice for each part: at i = 23 they are 224, 85 and 159. With # and the
        // final zero that fills the 8 bytes.
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", 40 + 8 * i, 200 - 5 * i, 90 + 3 * i);
        names.push_back("pic" + std::to_string(i));
        svgs.push_back(svgOf(fill));
        write(names.back().c_str(), svgs.back());
    }
    // Asked for on several threads at once (a first frame's decoding) while the workers make them;
    // halfway, what is left is given up. Each ask gets its own picture, however the two meet.
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp);
        // Entries kept in the first round would spare the second one its rasterising, so the whole
        // data root goes.
        fs::remove_all(dir_ / "run");
        SKTexture::clearCache();
        // The names are captured by copy, so the function does not depend on this scope, whichever
        // thread calls it.
        SKTexture::prefetch([names] { return names; });
        auto root = std::make_shared<SKNode>();
        for (const auto& name : names) root->addChild(SKSpriteNode::withImageNamed(name));
        // Nothing orders this thread against decodeShown, so giving up may come before, during or
        // after the decoding.
        std::thread quitter([&] {
            if (giveUp) SKTexture::endPrefetch(false);
        });
        SKTexture::decodeShown(*root);
        // Joined before the checks, so endPrefetch(false) has returned and can't overlap the
        // closing endPrefetch(true).
        quitter.join();
        for (size_t i = 0; i < names.size(); ++i) {
            const auto& sprite = static_cast<const SKSpriteNode&>(*root->children()[i]);
            EXPECT_EQ(sprite.texture()->image()->pixels(), rasterised(svgs[i], 18, 10, false)) << names[i];
        }
        SKTexture::endPrefetch(true);
        // Writes still pending would otherwise land in the next round's fresh folder.
        RasterCache::flush();
    }
    EXPECT_TRUE(Console::lines().empty()) << ::testing::PrintToString(Console::lines());
}
