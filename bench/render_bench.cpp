// One frame of a busy board: 1000 tinted, translucent sprites over 6 textures in runs, 20 labels
// and one emitter, drawn by our Renderer and by a raw loop that submits the same quads straight
// to GL (same shader, one glDrawArrays per texture run). Both wait for the frame (glFinish), so
// llvmpipe's rasterisation is inside the time of each. BM_RendererVsRawGl runs the two in the
// same iterations and reports the ratio; target: at most 1.3, and draw calls at most the texture
// runs (the raw loop's count; the renderer's texture pages put these small images in one texture,
// so it draws them in one call).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/foundation/Random.h"
#include "platform/scene/GlUtil.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/scene/Shaders.h"

namespace {

constexpr int kWidth = 768, kHeight = 1024;
constexpr int kSprites = 1000, kTextures = 6, kRunLength = 50, kLabels = 20;

bool openContext() {
    static bool ok = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_Window* w = SDL_CreateWindow("render bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!w) return false;
        return SDL_GL_CreateContext(w) != nullptr;
    }();
    return ok;
}

SKTexturePtr patternTexture(int variant) {
    std::vector<std::uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = px.data() + (y * 32 + x) * 4;
            const double d = std::hypot(x - 15.5, y - 15.5);
            p[0] = std::uint8_t(40 * variant + 3 * x), p[1] = std::uint8_t(200 - 20 * variant + y), p[2] = std::uint8_t(x * y);
            p[3] = d < 14 ? 255 : d < 16 ? 128 : 0;
        }
    }
    return SKTexture::fromRGBA(32, 32, std::move(px));
}

CGAffineTransform flipY() { return CGAffineTransform::scale(1, -1).then(CGAffineTransform::translation(0, kHeight)); }

struct Frame {
    std::shared_ptr<SKNode> root;
    std::vector<SKTexturePtr> textures;
    std::shared_ptr<SKEmitterNode> emitter;
    std::vector<std::shared_ptr<SKLabelNode>> labels;
    int textureRuns = 0;
};

Frame makeFrame() {
    Random::reseed(7);
    Frame f;
    f.root = SKNode::make();
    for (int t = 0; t < kTextures; ++t) f.textures.push_back(patternTexture(t));
    for (int i = 0; i < kSprites; ++i) {
        auto s = SKSpriteNode::withTexture(f.textures[(i / kRunLength) % kTextures]);
        s->setSize({28, 28});
        s->setPosition({double(20 + (i * 37) % (kWidth - 40)), double(20 + (i * 53) % (kHeight - 40))});
        s->setColor(UIColor(float(i % 7) / 7, float(i % 5) / 5, float(i % 3) / 3));
        s->setColorBlendFactor(0.3);
        s->setAlpha(0.8);
        s->setZRotation(i * 0.01);
        f.root->addChild(s);
    }
    f.textureRuns = (kSprites + kRunLength - 1) / kRunLength;
    for (int i = 0; i < kLabels; ++i) {
        auto l = SKLabelNode::withText("Score " + std::to_string(1000 + i * 37));
        l->setFontSize(22);
        l->setPosition({double(120 + (i % 4) * 160), double(80 + (i / 4) * 180)});
        f.root->addChild(l);
        f.labels.push_back(l);
    }
    f.textureRuns += kLabels;  // one raster each
    f.emitter = SKNode::make<SKEmitterNode>();
    f.emitter->particleBirthRate = 200;
    f.emitter->particleLifetime = 5;
    f.emitter->particleSpeed = 80;
    f.emitter->emissionAngleRange = 6.28;
    f.emitter->particleTexture = f.textures[0];
    f.emitter->particleSize = {12, 12};
    f.emitter->particleAlphaSpeed = -0.1;
    f.emitter->setPosition({kWidth / 2.0, kHeight / 2.0});
    f.root->addChild(f.emitter);
    f.emitter->advanceSimulationTime(1.0);
    f.textureRuns += 1;
    return f;
}

// The same quads submitted by hand: vertices made in place from flat arrays, one draw per run.
class RawGl {
public:
    explicit RawGl(const Frame& f) {
        std::string error;
        program_ = GlContext::linkProgram(Shaders::kVertex, Shaders::kTint, &error);
        viewport_ = glGetUniformLocation(program_, "u_viewport");
        glGenBuffers(1, &buffer_);
        if (epoxy_gl_version() >= 30) glGenVertexArrays(1, &vao_);
        for (const auto& t : f.textures) textures_.push_back(upload(*t->image()));
        for (const auto& c : f.root->children()) {
            Quad q;
            if (auto* s = dynamic_cast<SKSpriteNode*>(c.get())) {
                q.texture = textures_[size_t(std::find(f.textures.begin(), f.textures.end(), s->texture()) -
                                             f.textures.begin())];
                q.x = float(s->x()), q.y = float(s->y()), q.w = float(s->width()), q.h = float(s->height());
                q.rotation = float(s->zRotation());
                q.color = s->color();
                q.factor = float(s->colorBlendFactor());
                q.alpha = float(s->alpha());
                quads_.push_back(q);
            } else if (auto* l = dynamic_cast<SKLabelNode*>(c.get())) {
                auto r = l->raster(1);
                q.texture = upload(*r->texture->image());
                labelTextures_.push_back(q.texture);
                q.x = float(l->x() + r->rect.midX()), q.y = float(l->y() + r->rect.midY());
                q.w = float(r->rect.width()), q.h = float(r->rect.height());
                quads_.push_back(q);
            }
        }
        for (const auto& p : f.emitter->particles()) {
            Quad q;
            q.texture = textures_[0];
            q.x = float(f.emitter->x() + p.position.x), q.y = float(f.emitter->y() + p.position.y);
            q.w = q.h = float(12 * p.scale);
            q.rotation = float(p.rotation);
            q.alpha = float(p.alpha);
            quads_.push_back(q);
        }
        vertices_.reserve(quads_.size() * 6);
    }
    ~RawGl() {
        glDeleteBuffers(1, &buffer_);
        if (vao_) glDeleteVertexArrays(1, &vao_);
        glDeleteTextures(GLsizei(textures_.size()), textures_.data());
        glDeleteTextures(GLsizei(labelTextures_.size()), labelTextures_.data());
        glDeleteProgram(program_);
    }

    int frame() {
        vertices_.clear();
        runs_.clear();
        for (const Quad& q : quads_) {
            if (runs_.empty() || runs_.back().texture != q.texture)
                runs_.push_back({q.texture, GLint(vertices_.size()), 0});
            const float cs = std::cos(q.rotation), sn = std::sin(q.rotation);
            const float hx = q.w / 2, hy = q.h / 2;
            const float cx[4] = {-hx, hx, hx, -hx}, cy[4] = {-hy, -hy, hy, hy};
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            V c[4];
            for (int k = 0; k < 4; ++k) {
                c[k].x = q.x + cx[k] * cs - cy[k] * sn;
                c[k].y = kHeight - (q.y + cx[k] * sn + cy[k] * cs);
                c[k].u = us[k], c[k].v = vs[k];
                c[k].r = std::uint8_t(q.color.red * 255), c[k].g = std::uint8_t(q.color.green * 255);
                c[k].b = std::uint8_t(q.color.blue * 255), c[k].a = std::uint8_t(q.alpha * 255);
                c[k].factor = q.factor;
            }
            for (int k : {0, 1, 2, 0, 2, 3}) vertices_.push_back(c[k]);
            runs_.back().count += 6;
        }
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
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
        for (const Run& r : runs_) {
            glBindTexture(GL_TEXTURE_2D, r.texture);
            glDrawArrays(GL_TRIANGLES, r.first, r.count);
        }
        return int(runs_.size());
    }

private:
    struct Quad {
        GLuint texture = 0;
        float x = 0, y = 0, w = 0, h = 0, rotation = 0, factor = 0, alpha = 1;
        UIColor color = UIColor::white();
    };
    struct V {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
        float factor;
    };
    struct Run {
        GLuint texture;
        GLint first;
        GLsizei count;
    };
    static GLuint upload(const TextureImage& img) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.pixelWidth, img.pixelHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.rgba.data());
        return t;
    }

    GLuint program_ = 0, buffer_ = 0, vao_ = 0;
    GLint viewport_ = -1;
    std::vector<GLuint> textures_, labelTextures_;
    std::vector<Quad> quads_;
    std::vector<V> vertices_;
    std::vector<Run> runs_;
};

void renderFrame(Renderer& r, const Frame& f) {
    r.render(*f.root, flipY(), kWidth, kHeight, UIColor::black(), 1);
    glFinish();
}

void BM_Renderer(benchmark::State& state) {
    if (!openContext()) return state.SkipWithError("no offscreen GL context");
    Frame f = makeFrame();
    Renderer r;
    renderFrame(r, f);  // uploads and label rasters
    for (auto _ : state) renderFrame(r, f);
    state.counters["draw_calls"] = r.drawCalls();
    state.counters["texture_runs"] = f.textureRuns;
}
BENCHMARK(BM_Renderer)->Unit(benchmark::kMicrosecond);

void BM_RawGl(benchmark::State& state) {
    if (!openContext()) return state.SkipWithError("no offscreen GL context");
    Frame f = makeFrame();
    RawGl raw(f);
    int runs = raw.frame();
    glFinish();
    for (auto _ : state) {
        runs = raw.frame();
        glFinish();
    }
    state.counters["draw_calls"] = runs;
}
BENCHMARK(BM_RawGl)->Unit(benchmark::kMicrosecond);

// Both in the same iterations, alternating, so machine noise hits both alike.
void BM_RendererVsRawGl(benchmark::State& state) {
    if (!openContext()) return state.SkipWithError("no offscreen GL context");
    Frame f = makeFrame();
    Renderer r;
    RawGl raw(f);
    renderFrame(r, f);
    raw.frame();
    glFinish();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        renderFrame(r, f);
        const auto t1 = Clock::now();
        raw.frame();
        glFinish();
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    const double ratio = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
    state.counters["ratio"] = ratio;
    state.counters["draw_calls"] = r.drawCalls();
    state.counters["texture_runs"] = f.textureRuns;
    std::printf("renderer / raw GL = %.3f (target <= 1.3), draw calls %d, texture runs %d\n", ratio, r.drawCalls(),
                f.textureRuns);
}
BENCHMARK(BM_RendererVsRawGl)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
