// Shared helpers of the rendering tests: one hidden offscreen GL window for the whole process
// (8-bit stencil), a fixture that renders a tree into a small frame and reads it back, and
// texture makers.
#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKTexture.h"

// A temporary folder of the test's own (dir_, named by the test and the process) while the
// resource roots, the screen scale and the texture cache are put back as they were after it.
class ResourceFolderTest : public ::testing::Test {
protected:
    explicit ResourceFolderTest(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {}
    void SetUp() override {
        savedRoots_ = Resources::roots();
        savedScale_ = SKTexture::screenScale();
        std::filesystem::remove_all(dir_);
        Console::setEchoToStdout(false);
        Console::clear();
    }
    void TearDown() override {
        Resources::setRoots(savedRoots_);
        SKTexture::setScreenScale(savedScale_);
        SKTexture::clearCache();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;

private:
    std::vector<std::string> savedRoots_;
    double savedScale_ = 1;
};

// A whole file's bytes (none when it cannot be read), and a file made of these bytes.
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Rgba {
    int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Components within a tolerance of 8-bit steps.
inline bool near(Rgba x, Rgba y, int tol = 3) {
    return std::abs(x.r - y.r) <= tol && std::abs(x.g - y.g) <= tol && std::abs(x.b - y.b) <= tol &&
           std::abs(x.a - y.a) <= tol;
}

class GlWindow {
public:
    static bool ready() { return instance().context_ != nullptr; }
    static const std::string& error() { return instance().error_; }

private:
    GlWindow() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        window_ = SDL_CreateWindow("render tests", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            error_ = SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) error_ = SDL_GetError();
    }
    static GlWindow& instance() {
        static GlWindow w;
        return w;
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        ASSERT_TRUE(GlWindow::ready()) << "no offscreen GL context: " << GlWindow::error();
        Console::setEchoToStdout(false);
        Console::clear();
        renderer = std::make_unique<Renderer>();
    }
    void TearDown() override { renderer.reset(); }

    // Root coordinates: origin at the bottom left of the frame, y up, one point per pixel.
    void draw(SKNode& root, UIColor clear = UIColor::black()) {
        const CGAffineTransform toPixels = CGAffineTransform::scale(1, -1).then(CGAffineTransform::translation(0, kSize));
        renderer->render(root, toPixels, kSize, kSize, clear, 1);
        pixels = renderer->readPixels(kSize, kSize);
    }
    // The pixel at root point (x, y), y up.
    Rgba at(int x, int y) const {
        const int row = kSize - 1 - y;
        const std::uint8_t* p = pixels.data() + (static_cast<size_t>(row) * kSize + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<Renderer> renderer;
    std::vector<std::uint8_t> pixels;
};

// A w x h texture of one straight-alpha colour.
inline SKTexturePtr solidTexture(int w, int h, Rgba c) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = std::uint8_t(c.r), px[i + 1] = std::uint8_t(c.g), px[i + 2] = std::uint8_t(c.b),
        px[i + 3] = std::uint8_t(c.a);
    }
    return SKTexture::fromRGBA(w, h, std::move(px));
}

// A texture whose pixel (x, y), (0, 0) at the top left, is f(x, y); nearest filtering.
template <class F>
SKTexturePtr paintedTexture(int w, int h, F f) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = f(x, y);
            std::uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b), p[3] = std::uint8_t(c.a);
        }
    }
    auto t = SKTexture::fromRGBA(w, h, std::move(px));
    t->image()->linearFilter = false;
    return t;
}
