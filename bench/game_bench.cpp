// A scripted minute of classic play on the real host (offscreen window, fixed 1/60 s step): a
// small player drops every piece in the column that completes the most lines (the lowest landing
// when none does), so the minute holds clears, cascades, congratulations, dust and stamp flights.
// Reported per frame: the update alone (actions, fall, physics) and the whole frame (update, then
// drawing waited for with glFinish), p50 and p99 in milliseconds, and draw calls; the update's
// CPU time on this thread too, and the whole frame's CPU time in every thread of the process
// (the software rasteriser's too): both less swayed by a busy machine than the wall clock. What breaks
// batches, per frame: texture switches, program and blend switches, stencil changes (crops);
// and what the frame filled from the CPU: uploads (textures and page places, label rasters
// among them) and uploaded pixels. No target: the numbers are for comparing builds.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <time.h>

#include "BenchPlayer.h"
#include "board/QVLBoard.h"
#include "dev/DevClasses.h"
#include "dev/QVLBoardHostScene.h"
#include "platform/app/Application.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKEmitterNode.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr int kFrames = 60 * 60;
constexpr CGFloat kTouchRow = -470;  // below the grid: the scene takes these touches

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}


void BM_ScriptedMinuteOfPlay(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "qv-game-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    Paths::setDataRoot(dir);
    UserDefaults::resetStandard();
    Console::setEchoToStdout(false);
    Http::setEnabled(false);
    registerDevClasses();

    std::vector<double> update, updateCpu, frame, frameCpu;
    std::vector<double> drawCalls, textureBinds, programSwitches, blendSwitches, stencilChanges, uploads, uploadedPixels;
    int emittersPeak = 0, drops = 0, games = 1, stampsAtEnd = 0;
    for (auto _ : state) {
        // A returning player: every popup has been seen, so nothing stops the scripted play.
        for (int kind = 0; kind <= int(QVLGameSupporterType::askforcontinue); ++kind)
            UserDefaults::standard().set(gameSupporterDidShowKey(QVLGameSupporterType(kind)), Value(true));
        Console::clear();
        FrameClock::reset(0);
        MainQueue::main().clear();
        Random::reseed(2024);
        AppOptions options;
        options.headless = true;
        options.fixedStep = kStep;
        options.sceneName = "QVLBoardHost";
        Application app(options);
        if (!app.start()) {
            state.SkipWithError("the host did not start (no offscreen video or GL)");
            break;
        }
        auto host = std::dynamic_pointer_cast<QVLBoardHostScene>(app.view().scene());
        if (!host) {
            state.SkipWithError("no host scene");
            break;
        }
        SKView& view = app.view();
        view.setDrawsEveryStep(false);
        auto toView = [&](CGFloat x) { return host->convertPointToView({x, kTouchRow}); };
        int tapPending = -1;  // column to tap on the next frame; -2: the tap is down
        CGPoint tapPoint;
        for (int f = 0; f < kFrames; ++f) {
            // The player: a drag to the chosen column, and a tap on the next frame.
            if (host->gameIsOver) {
                view.touchDown(toView(42));
                view.touchUp(toView(42));
                ++games;
            } else if (auto board = host->board()) {
                if (tapPending >= 0) {
                    tapPoint = toView(board->positionOfGrid(tapPending, 0).x);
                    view.touchDown(tapPoint);
                    tapPending = -2;
                } else if (tapPending == -2) {
                    view.touchUp(tapPoint);
                    tapPending = -1;
                    ++drops;
                } else if (board->touchIsEnable && board->currentShape &&
                           board->shapeState == QVLBoard::movingShapeState::waiting) {
                    const int target = bench::chooseColumn(*board);
                    if (target >= 0) {
                        const int from = board->currentShape->shapeXPosition;
                        CGFloat x = board->positionOfGrid(from, 0).x;
                        const CGFloat pitch = board->positionOfGrid(1, 0).x - board->positionOfGrid(0, 0).x;
                        view.touchDown(toView(x));
                        for (int c = from; c != target; c += target > from ? 1 : -1) {
                            x += target > from ? pitch : -pitch;
                            view.touchMove(toView(x));
                        }
                        view.touchUp(toView(x));
                        tapPending = target;
                    }
                }
            }
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID), p0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            app.pumpEvents();
            view.step(kStep);
            const double c1 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            const auto t1 = std::chrono::steady_clock::now();
            view.render();
            glFinish();
            const auto t2 = std::chrono::steady_clock::now();
            frameCpu.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0);
            update.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            frame.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            updateCpu.push_back(c1 - c0);
            drawCalls.push_back(double(view.lastDrawCalls()));
            const RenderStats& rs = view.lastRenderStats();
            textureBinds.push_back(rs.textureBinds);
            programSwitches.push_back(rs.programSwitches);
            blendSwitches.push_back(rs.blendSwitches);
            stencilChanges.push_back(rs.stencilChanges);
            uploads.push_back(rs.uploads);
            uploadedPixels.push_back(double(rs.uploadedPixels));
            if (f % 10 == 0) {
                int emitters = 0;
                std::function<void(const SKNode&)> count = [&](const SKNode& n) {
                    emitters += n.isKindOfClass("SKEmitterNode");
                    for (const auto& c : n.children()) count(*c);
                };
                count(*host);
                emittersPeak = std::max(emittersPeak, emitters);
            }
        }
        stampsAtEnd = host->board() ? host->board()->stamp10() : 0;
        app.terminate();
    }

    state.counters["update_p50_ms"] = percentile(update, 0.5);
    state.counters["update_p99_ms"] = percentile(update, 0.99);
    state.counters["update_cpu_p50_ms"] = percentile(updateCpu, 0.5);
    state.counters["update_cpu_p99_ms"] = percentile(updateCpu, 0.99);
    state.counters["frame_p50_ms"] = percentile(frame, 0.5);
    state.counters["frame_p99_ms"] = percentile(frame, 0.99);
    state.counters["frame_cpu_p50_ms"] = percentile(frameCpu, 0.5);
    state.counters["frame_cpu_p99_ms"] = percentile(frameCpu, 0.99);
    state.counters["draw_calls_per_frame"] = mean(drawCalls);
    state.counters["draw_calls_p99"] = percentile(drawCalls, 0.99);
    state.counters["texture_switches_per_frame"] = mean(textureBinds);
    state.counters["program_switches_per_frame"] = mean(programSwitches);
    state.counters["blend_switches_per_frame"] = mean(blendSwitches);
    state.counters["stencil_changes_per_frame"] = mean(stencilChanges);
    state.counters["uploads_per_frame"] = mean(uploads);
    state.counters["uploads_p99"] = percentile(uploads, 0.99);
    state.counters["uploaded_kpixels_per_frame"] = mean(uploadedPixels) / 1000;
    state.counters["emitters_peak"] = emittersPeak;
    state.counters["drops"] = drops;
    state.counters["games"] = games;
    state.counters["stamps_at_end"] = stampsAtEnd;

    UserDefaults::resetStandard();
    Paths::setDataRoot("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    Console::setEchoToStdout(true);
}

}  // namespace

BENCHMARK(BM_ScriptedMinuteOfPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
