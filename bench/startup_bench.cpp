// Start-up: from nothing to the first presented frame of a test scene through our host, against
// a bare SDL2 + GL window's first frame, measured in the same run with a fresh SDL each time.
// The counter "ratio" is ours / bare.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>

#include "platform/app/Application.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKSpriteNode.h"

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<SKScene> testScene() {
    auto scene = SKNode::make<SKScene>(CGSize{768, 1024});
    for (int i = 0; i < 40; ++i) {
        auto s = SKSpriteNode::withColor(UIColor(0.1f * (i % 10), 0.5f, 1 - 0.02f * i, 1), {60, 60});
        s->setPosition({-300.0 + 15 * i, -400.0 + 20 * i});
        scene->addChild(s);
    }
    return scene;
}

bool bareFirstFrame() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 750, 1334, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    const bool ok = c != nullptr;
    if (c) {
        glViewport(0, 0, 750, 1334);
        glClearColor(0.15f, 0.15f, 0.15f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(w);
        glFinish();
        SDL_GL_DeleteContext(c);
    }
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return ok;
}

bool ourFirstFrame() {
    AppOptions o;
    o.headless = true;
    o.fixedStep = 1.0 / 60;
    Application app(o);
    if (!app.start()) return false;
    app.frame(1.0 / 60);
    glFinish();
    return app.view().lastDrawCalls() > 0;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    Console::setEchoToStdout(false);
    Application::setSceneFactory(testScene);
    double bare = 0, ours = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool bareOk = bareFirstFrame();
        const auto t1 = Clock::now();
        const bool ourOk = ourFirstFrame();
        const auto t2 = Clock::now();
        if (!bareOk || !ourOk) {
            state.SkipWithError("no offscreen GL context");
            break;
        }
        bare += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && bare > 0) {
        state.counters["bare_ms"] = bare / n * 1000;
        state.counters["ours_ms"] = ours / n * 1000;
        state.counters["ratio"] = ours / bare;
    }
    Application::setSceneFactory(nullptr);
}

BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
