/*
 * Checks that linked GL programs are kept on disk as driver binaries and loaded by later links
 * instead of being compiled. A link goes through GlContext::linkProgram, a flush puts the entry on
 * disk, and the next link of the same sources finds it there. The count of attached shaders tells
 * the two ways apart: 2 after compiling, 0 when made from the binary. Damaged entries and a folder
 * that can't be written must still yield a working program.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "RenderTestSupport.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StableHash.h"
#include "platform/scene/GlUtil.h"
#include "platform/scene/ProgramCache.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/Shaders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGreen = R"(#version 120
void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }
)";

// How many shaders the program holds: a compiled program keeps its two, one made from a kept
// binary none.
GLint attachedShaders(GLuint program) {
    // Starts at -1 so that a failed query equals neither of the expected counts.
    GLint n = -1;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &n);
    return n;
}

// A data root of its own, so the cache starts empty.
class ProgramCacheTest : public ResourceFolderTest {
protected:
    ProgramCacheTest() : ResourceFolderTest("qv-program-cache-test") {}
    void SetUp() override {
        ResourceFolderTest::SetUp();
        // The driver can be asked about program binaries only once there is a context, so this
        // check comes first.
        ASSERT_TRUE(GlWindow::ready()) << GlWindow::error();
        if (!ProgramCache::supported()) GTEST_SKIP() << "the driver has no program binaries";
        Paths::setDataRoot((dir_ / "run").string());
        // Errors left by earlier GL calls are drained, so the checks in the tests see only their
        // own.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        // Pending entries are written while the data root still points into the test's folder;
        // after the reset they could go elsewhere.
        ProgramCache::flush();
        Paths::setDataRoot("");
        ResourceFolderTest::TearDown();
    }
    // Links the green program; 0 on failure.
    static GLuint green() {
        std::string error;
        const GLuint p = GlContext::linkProgram(Shaders::kVertex, kGreen, &error);
        EXPECT_NE(p, 0u) << error;
        return p;
    }
    static std::string entry() {
        // The attribute list is part of what names the entry, so it must match the one linkProgram
        // uses, or the tests would look at another file.
        return ProgramCache::entryPath("a_position a_tex_coord a_color a_factor", Shaders::kVertex, kGreen);
    }
};

}  // namespace

TEST_F(ProgramCacheTest, AKeptProgramIsLoadedByTheNextLinkAndDrawsTheSame) {
    // The renderer's own program: compiled by the first renderer, loaded by the second, and both
    // draw the same picture.
    std::vector<std::uint8_t> drawn[2];
    for (auto& pixels : drawn) {
        Renderer renderer;
        SKNode root;
        auto sprite = SKSpriteNode::withColor(UIColor(0.2, 0.6, 0.9, 0.7), {40, 30});
        sprite->setPosition({32, 32});
        root.addChild(sprite);
        renderer.render(root, CGAffineTransform::identity(), 64, 64, UIColor(0.1, 0.1, 0.1, 1), 1);
        pixels = renderer.readPixels(64, 64);
        // Flushing at the end of a pass puts the entry on disk before the second renderer links.
        ProgramCache::flush();
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    // Byte 2 of a pixel is blue. Blended over the background it is 0.9 * 0.7 + 0.1 * 0.3 = 0.66,
    // about 168 of 255.
    EXPECT_GT(drawn[0][(32 * 64 + 32) * 4 + 2], 150) << "the sprite's colour at its centre";

    const GLuint compiled = green();
    EXPECT_EQ(attachedShaders(compiled), 2);
    ProgramCache::flush();
    ASSERT_TRUE(fs::is_regular_file(entry()));
    const GLuint loaded = green();
    EXPECT_EQ(attachedShaders(loaded), 0) << "made from the kept binary";
    GLint ok = 0;
    glGetProgramiv(loaded, GL_LINK_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    EXPECT_EQ(glGetAttribLocation(loaded, "a_position"), 0) << "the bindings come with it";
    glDeleteProgram(compiled);
    glDeleteProgram(loaded);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(Console::lines().empty()) << ::testing::PrintToString(Console::lines());
}

TEST_F(ProgramCacheTest, DamagedForeignOrRefusedEntriesAreCompiledOverAndReplaced) {
    glDeleteProgram(green());
    ProgramCache::flush();
    const std::string good = slurp(entry());
    ASSERT_GT(good.size(), 32u);
    // A header that matches its binary, so that only the driver can refuse it.
    const auto rehashed = [](std::string b) {
        // The hash covers what follows the 32-byte header and sits in the header's last 8 bytes,
        // 24 to 31.
        const std::uint64_t h = stableHash(std::string_view(b).substr(32));
        std::memcpy(b.data() + 24, &h, sizeof h);
        return b;
    };
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"empty", [&] { spit(entry(), ""); }},
        {"header only", [&] { spit(entry(), good.substr(0, 32)); }},
        {"one byte short", [&] { spit(entry(), good.substr(0, good.size() - 1)); }},
        {"other magic", [&] { spit(entry(), std::string(good).replace(0, 4, "PNG!")); }},
        {"other version", [&] { spit(entry(), std::string(good).replace(4, 1, 1, '\x09')); }},
        {"made for other sources", [&] { spit(entry(), std::string(good).replace(16, 1, 1, good[16] ^ 0x5a)); }},
        {"a byte of the binary changed", [&] { spit(entry(), std::string(good).replace(40, 1, 1, good[40] ^ 0x5a)); }},
        {"a binary the driver refuses", [&] { spit(entry(), rehashed(good.substr(0, 32) + std::string(good.size() - 32, '\x7f'))); }},
        {"a format the driver has not", [&] { spit(entry(), std::string(good).replace(8, 4, "\x01\x02\x03\x04", 4)); }},
        {"a FIFO", [&] {
             // mkfifo fails on a path that exists, so the kept entry goes first.
             fs::remove(entry());
             ASSERT_EQ(mkfifo(entry().c_str(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const GLuint p = green();
        EXPECT_EQ(attachedShaders(p), 2) << "compiled";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a refused binary leaves no error behind";
        glDeleteProgram(p);
        ProgramCache::flush();
        EXPECT_EQ(slurp(entry()), good) << "replaced by a sound entry";
    }
    EXPECT_TRUE(Console::lines().empty()) << ::testing::PrintToString(Console::lines());
}

TEST_F(ProgramCacheTest, AnUnwritableCacheStillCompilesAndSaysSoOnce) {
    const fs::path folder = fs::path(entry()).parent_path();
    fs::create_directories(folder.parent_path());
    // A plain file where the folder belongs makes each write of an entry fail.
    spit(folder.string(), "not a folder");
    // Three links and flushes mean three failed attempts to keep the program, against which the
    // single message is counted.
    for (int i = 0; i < 3; ++i) {
        const GLuint p = green();
        EXPECT_EQ(attachedShaders(p), 2);
        glDeleteProgram(p);
        ProgramCache::flush();
    }
    int said = 0;
    for (const auto& line : Console::lines()) said += line.find("ProgramCache: could not keep") != std::string::npos;
    EXPECT_EQ(said, 1) << ::testing::PrintToString(Console::lines());
    EXPECT_EQ(slurp(folder.string()), "not a folder");
}
