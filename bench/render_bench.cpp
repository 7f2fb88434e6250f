// The scene layer's frame against a minimal raw OpenGL loop: N textured, tinted, translucent,
// turned sprites of one texture, drawn by our Renderer from a node tree, and by a loop that
// keeps the same sprites in flat arrays, writes their vertices into one buffer and draws them
// with one draw call (one buffer, one texture, one program). Both use the same vertex layout
// and fragment shader, so they ask the rasteriser for the same work; both wait for the frame
// (glFinish), so llvmpipe's rasterisation is inside the time of each.
//
// BM_SceneVsMinimalGl/<sprites>/<side in pixels> runs the two in the same iterations, in turn
// (which one goes first alternates), and reports each one's median frame and the ratio of the
// medians. Target: at most 1.3 at every size. tools/bench.sh runs each for a second
// (--benchmark_min_time=1).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/scene/GlUtil.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/Shaders.h"

namespace {

constexpr int kWidth = 750, kHeight = 1334;  // a phone at scale 2, the game's drawable

bool openContext() {
    static bool ok = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_Window* w = SDL_CreateWindow("render bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!w) return false;
        return SDL_GL_CreateContext(w) != nullptr;
    }();
    return ok;
}

SKTexturePtr patternTexture() {
    std::vector<std::uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = px.data() + (y * 32 + x) * 4;
            const double d = std::hypot(x - 15.5, y - 15.5);
            p[0] = std::uint8_t(3 * x), p[1] = std::uint8_t(200 + y), p[2] = std::uint8_t(x * y);
            p[3] = d < 14 ? 255 : d < 16 ? 128 : 0;
        }
    }
    return SKTexture::fromRGBA(32, 32, std::move(px));
}

// One sprite of the frame, as the raw loop keeps it: points y up, like the scene.
struct Sprite {
    float x, y, rotation;
    std::uint8_t r, g, b, a;
};

std::vector<Sprite> sprites(int n) {
    std::vector<Sprite> out;
    for (int i = 0; i < n; ++i)
        out.push_back({float(10 + (i * 37) % (kWidth - 20)), float(10 + (i * 53) % (kHeight - 20)), float(i * 0.01),
                       std::uint8_t(255 * (i % 7) / 7), std::uint8_t(255 * (i % 5) / 5), std::uint8_t(255 * (i % 3) / 3),
                       204});
    return out;
}

std::shared_ptr<SKNode> sceneOf(const std::vector<Sprite>& list, const SKTexturePtr& texture, double side) {
    auto root = SKNode::make();
    for (const Sprite& s : list) {
        auto node = SKSpriteNode::withTexture(texture);
        node->setSize({side, side});
        node->setPosition({s.x, s.y});
        node->setZRotation(s.rotation);
        node->setColor(UIColor(s.r / 255.f, s.g / 255.f, s.b / 255.f));
        node->setColorBlendFactor(0.3);
        node->setAlpha(s.a / 255.0);
        root->addChild(node);
    }
    return root;
}

// The minimal loop: every frame each sprite's four corners are turned and placed, six vertices
// written, the whole buffer uploaded and drawn with one call.
class MinimalGl {
public:
    MinimalGl(std::vector<Sprite> list, const TextureImage& image, float side) : sprites_(std::move(list)), side_(side) {
        std::string error;
        program_ = GlContext::linkProgram(Shaders::kVertex, Shaders::kTint, &error);
        viewport_ = glGetUniformLocation(program_, "u_viewport");
        glGenBuffers(1, &buffer_);
        if (epoxy_gl_version() >= 30) glGenVertexArrays(1, &vao_);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        std::vector<std::uint8_t> premultiplied(image.rgba.size());
        for (size_t i = 0; i < premultiplied.size(); i += 4)
            for (int k = 0; k < 4; ++k)
                premultiplied[i + k] = k == 3 ? image.rgba[i + 3] : std::uint8_t((image.rgba[i + k] * image.rgba[i + 3] + 127) / 255);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.pixelWidth, image.pixelHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     premultiplied.data());
        vertices_.resize(sprites_.size() * 6);
    }
    ~MinimalGl() {
        glDeleteBuffers(1, &buffer_);
        if (vao_) glDeleteVertexArrays(1, &vao_);
        glDeleteTextures(1, &texture_);
        glDeleteProgram(program_);
    }

    void frame() {
        V* v = vertices_.data();
        const float h = side_ / 2;
        for (const Sprite& s : sprites_) {
            const float cs = std::cos(s.rotation), sn = std::sin(s.rotation);
            const float cx[4] = {-h, h, h, -h}, cy[4] = {-h, -h, h, h};
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            V c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = {s.x + cx[k] * cs - cy[k] * sn, kHeight - (s.y + cx[k] * sn + cy[k] * cs), us[k], vs[k],
                        s.r, s.g, s.b, s.a, 0.3f};
            v[0] = c[0], v[1] = c[1], v[2] = c[2], v[3] = c[0], v[4] = c[2], v[5] = c[3];
            v += 6;
        }
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (vao_) glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(V)), vertices_.data(), GL_STREAM_DRAW);
        for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, u)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(offsetof(V, r)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, factor)));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_);
        glUniform2f(viewport_, float(kWidth), float(kHeight));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
        glUseProgram(0);
    }

private:
    struct V {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        float factor;
    };
    std::vector<Sprite> sprites_;
    float side_;
    GLuint program_ = 0, buffer_ = 0, vao_ = 0, texture_ = 0;
    GLint viewport_ = -1;
    std::vector<V> vertices_;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SceneVsMinimalGl(benchmark::State& state) {
    if (!openContext()) return state.SkipWithError("no offscreen GL context");
    const int n = int(state.range(0));
    const double side = double(state.range(1));
    const auto list = sprites(n);
    const SKTexturePtr texture = patternTexture();
    const auto root = sceneOf(list, texture, side);
    // Points are pixels here: the scene's y up becomes the framebuffer's y down.
    const CGAffineTransform toPixels = CGAffineTransform::scale(1, -1).then(CGAffineTransform::translation(0, kHeight));
    Renderer renderer;
    MinimalGl raw(list, *texture->image(), float(side));
    const auto ours = [&] {
        renderer.render(*root, toPixels, kWidth, kHeight, UIColor::black(), 1);
        glFinish();
    };
    const auto theirs = [&] {
        raw.frame();
        glFinish();
    };
    ours();  // uploads, and the rasteriser's shader variants
    theirs();
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursMs, rawMs;
    bool ourTurnFirst = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ourTurnFirst ? ours() : theirs();
        const auto t1 = Clock::now();
        ourTurnFirst ? theirs() : ours();
        const auto t2 = Clock::now();
        const double first = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double second = std::chrono::duration<double, std::milli>(t2 - t1).count();
        oursMs.push_back(ourTurnFirst ? first : second);
        rawMs.push_back(ourTurnFirst ? second : first);
        ourTurnFirst = !ourTurnFirst;
    }
    const double o = median(oursMs), r = median(rawMs);
    state.counters["scene_ms"] = o;
    state.counters["raw_ms"] = r;
    state.counters["ratio"] = r > 0 ? o / r : 0;
    state.counters["draw_calls"] = renderer.drawCalls();
}
BENCHMARK(BM_SceneVsMinimalGl)
    ->ArgsProduct({{1000, 5000, 20000}, {4, 28}})
    ->ArgNames({"sprites", "px"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
