// A scripted session of the game on its real host in this process (offscreen window, fixed
// 1/60 s step, every frame drawn and waited for, the application delegate and the root view
// controller of the executable), each frame put in the row of what it shows: the home screen, a
// screen switch under way, a step popup on show, the game screen of each mode, settings or game
// over. A new player: home for a while, Play classic, the guided first game with its popups, the
// trip through settings to home and back, then a minute of play in every mode by a small player
// that drops every piece where it completes the most lines (clears, cascades, dust and
// congratulation effects), the popups and the game-over screen answered as they come.
//
// Per row: the whole frame (update, drawing, swap and glFinish, so the software rasteriser's
// work is inside) p50 and p99; draw calls per frame (mean, p99, max); allocations per frame
// (operator new is counted in this binary), the whole frame's and the drawing's alone, p50 and
// max. Over the session: the longest main-thread stall (the slowest update of a frame on the
// main thread) and the longest time one frame's update spent flushing files to the disk on the
// main thread (fsync and fdatasync are timed here).
//
// Prints Markdown table rows (figure | ours | baseline | ratio | target | met), then a few facts
// of the session.
//   session_bench [--play-seconds S] [--shots DIR]
// --shots writes a PNG at each scripted stage (to check that the script still does what it says).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "BenchPlayer.h"
#include "app/AppDelegate.h"
#include "app/GameClasses.h"
#include "app/QVLGameViewController.h"
#include "board/QVLBoard.h"
#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "zpsdk/ZPButton.h"

// ---- Counting allocations and timing file flushes (this binary only) ------------------------

namespace {
std::atomic<long> g_allocations{0};
std::thread::id g_mainThread;
double g_mainSyncMs = 0;  // main-thread time in fsync / fdatasync since the last reset

void* counted(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* countedAligned(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}

template <class F>
int timedSync(const char* name, int fd) {
    static const auto real = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    if (!real) return -1;
    if (std::this_thread::get_id() != g_mainThread) return real(fd);
    const auto t0 = std::chrono::steady_clock::now();
    const int r = real(fd);
    g_mainSyncMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return r;
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

extern "C" int fsync(int fd) { return timedSync<int (*)(int)>("fsync", fd); }
extern "C" int fdatasync(int fd) { return timedSync<int (*)(int)>("fdatasync", fd); }

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 60;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The 1-minute load average, from /proc/loadavg (negative when unknown).
double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

double maximum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

std::string scratchFolder(const char* stem) {
    std::string dir = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return mkdtemp(dir.data()) ? dir : std::string();
}

// ---- The session ---------------------------------------------------------------------------

enum Row { kHome, kTransition, kPopup, kGame, kGameRelax, kGameTetris, kGameMatch3, kSettings, kGameOver, kOther, kRows };
constexpr const char* kRowNames[kRows] = {"home", "screen switches", "step popups", "game, classic", "game, relax",
                                          "game, tetris", "game, match3", "settings", "game over", "other"};
constexpr bool isGameRow(int r) { return r >= kGame && r <= kGameMatch3; }

struct Samples {
    std::vector<double> update, frame, drawCalls, allocations, drawAllocations, sync, at;  // at: the frame clock after
};

// "t=12.3 s 4.1 ms" for the n largest values, largest first.
std::string slowest(const std::vector<double>& values, const std::vector<double>& at, size_t n) {
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    n = std::min(n, order.size());
    std::partial_sort(order.begin(), order.begin() + long(n), order.end(),
                      [&](size_t a, size_t b) { return values[a] > values[b]; });
    std::string out;
    char buf[64];
    for (size_t k = 0; k < n; ++k) {
        std::snprintf(buf, sizeof buf, "%st=%.2f s %.1f ms", k ? ", " : "", at[order[k]], values[order[k]]);
        out += buf;
    }
    return out;
}

int countEmitters(const SKNode& n) {
    int count = n.isKindOfClass("SKEmitterNode") ? 1 : 0;
    for (const auto& c : n.children()) count += countEmitters(*c);
    return count;
}

class Session {
public:
    Session(Application& app, QVLMainScene& scene, const char* shots) : app_(app), scene_(scene), shots_(shots) {}

    std::array<Samples, kRows> rows;
    int drops = 0, games = 1, popupsAnswered = 0, emittersPeak = 0, switches = 0;
    int stampsBest = 0;

    // One frame as the host runs it, timed in two parts; put in the row of what it shows.
    void frame() {
        SKView& view = app_.view();
        g_mainSyncMs = 0;
        const long a0 = g_allocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        app_.pumpEvents();
        view.step(kStep);
        UserDefaults::standard().tick(FrameClock::now());
        const auto t1 = Clock::now();
        const double sync = g_mainSyncMs;
        const long a1 = g_allocations.load(std::memory_order_relaxed);
        view.render();
        const long a2 = g_allocations.load(std::memory_order_relaxed);
        SDL_GL_SwapWindow(app_.window());
        glFinish();
        const auto t2 = Clock::now();
        const long a3 = g_allocations.load(std::memory_order_relaxed);
        const Row row = rowOnShow();
        Samples& s = rows[row];
        s.update.push_back(ms(t1 - t0));
        s.frame.push_back(ms(t2 - t0));
        s.drawCalls.push_back(double(view.lastDrawCalls()));
        s.allocations.push_back(double(a3 - a0));
        s.drawAllocations.push_back(double(a2 - a1));
        s.sync.push_back(sync);
        s.at.push_back(FrameClock::now());
        const bool switching = scene_.mainNode && scene_.mainNode->isSwitching();
        switches += switching && !wasSwitching_;
        wasSwitching_ = switching;
        if (isGameRow(row) && view.frameCount() % 10 == 0) emittersPeak = std::max(emittersPeak, countEmitters(scene_));
        if (auto board = liveBoard()) stampsBest = std::max(stampsBest, board->stamp10());
    }
    void frames(long n) {
        for (long i = 0; i < n; ++i) frame();
    }
    void wait(double seconds) { frames(std::lround(seconds / kStep)); }
    void down(CGPoint p) { app_.view().touchDown(scene_.convertPointToView(p)); }
    void move(CGPoint p) { app_.view().touchMove(scene_.convertPointToView(p)); }
    void up(CGPoint p) { app_.view().touchUp(scene_.convertPointToView(p)); }
    void tap(CGPoint p) {
        down(p);
        frame();
        up(p);
    }
    void shot(const char* name) {
        if (!shots_) return;
        SKView& view = app_.view();
        if (!view.render()) return;
        const auto pixels = view.readPixels();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()),
                                                                  view.drawableWidth(), view.drawableHeight(), 32,
                                                                  view.drawableWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        std::filesystem::create_directories(shots_);
        IMG_SavePNG(surface, (std::filesystem::path(shots_) / name).c_str());
        SDL_FreeSurface(surface);
    }

    // Free play for the given time: the popups and the game-over screen answered once they have
    // been on show for a while, every other frame the player's next move.
    void play(double seconds) {
        const long total = std::lround(seconds / kStep);
        int tapPending = -1;  // column to tap on the next frame; -2: the tap is down
        CGPoint tapPoint;
        long popupFrames = 0, overFrames = 0;
        for (long f = 0; f < total; ++f) {
            const Row row = rowOnShow();
            popupFrames = row == kPopup ? popupFrames + 1 : 0;
            overFrames = row == kGameOver ? overFrames + 1 : 0;
            if (row == kPopup) {
                if (popupFrames > 45)
                    if (auto button = visiblePopupButton()) {
                        tap(scene_.convertPointFrom(button->position(), button->parent()));
                        ++popupsAnswered;
                        popupFrames = 0;
                        continue;
                    }
            } else if (row == kGameOver) {
                if (overFrames > 60) {
                    tap({0, -262});  // Play again
                    ++games;
                    overFrames = 0;
                    continue;
                }
            } else if (isGameRow(row)) {
                if (auto board = liveBoard()) {
                    auto columnX = [&](int c) {
                        return scene_.convertPointFrom(board->positionOfGrid(c, 0), board.get()).x;
                    };
                    if (tapPending >= 0) {
                        tapPoint = {columnX(tapPending), kTouchRow};
                        down(tapPoint);
                        tapPending = -2;
                    } else if (tapPending == -2) {
                        up(tapPoint);
                        tapPending = -1;
                        ++drops;
                    } else if (board->touchIsEnable && board->currentShape &&
                               board->shapeState == QVLBoard::movingShapeState::waiting) {
                        const int target = bench::chooseColumn(*board);
                        if (target >= 0) {
                            const int from = board->currentShape->shapeXPosition;
                            down({columnX(from), kTouchRow});
                            for (int c = from; c != target; c += target > from ? 1 : -1)
                                move({columnX(c + (target > from ? 1 : -1)), kTouchRow});
                            up({columnX(target), kTouchRow});
                            tapPending = target;
                        }
                    }
                }
            }
            frame();
        }
        if (tapPending == -2) up(tapPoint);
    }

    static constexpr CGFloat kTouchRow = -470;  // below the grid: the game screen takes these

private:
    Row rowOnShow() const {
        const auto& stack = scene_.mainNode;
        if (!stack) return kOther;
        if (stack->isSwitching()) return kTransition;
        if (stack->inGameTutorial && stack->inGameTutorial->isShowing()) return kPopup;
        if (!stack->objectPresenting) return kOther;
        switch (stack->objectPresenting->objectType) {
        case QVLObjectType::home: return kHome;
        case QVLObjectType::game:
            return scene_.gameObject ? Row(kGame + int(scene_.gameObject->defaultGameMode)) : kGame;
        case QVLObjectType::settings: return kSettings;
        case QVLObjectType::gameover: return kGameOver;
        default: return kOther;
        }
    }
    std::shared_ptr<QVLBoard> liveBoard() const {
        auto board = scene_.gameObject ? scene_.gameObject->boardGame : nullptr;
        return board && !board->isRemoving && !board->gameWasLose ? board : nullptr;
    }
    // The popup's Finish button, else its first Next button, once it shows.
    std::shared_ptr<ZPButton> visiblePopupButton() const {
        const auto& layer = scene_.mainNode->inGameTutorial;
        if (!layer || !layer->mainNode) return nullptr;
        auto shows = [](const std::shared_ptr<ZPButton>& b) { return b && b->scene() && !b->isHiddenInTree(); };
        if (shows(layer->mainNode->finishBtn)) return layer->mainNode->finishBtn;
        for (const auto& b : layer->mainNode->nextButtons)
            if (shows(b)) return b;
        return nullptr;
    }

    Application& app_;
    QVLMainScene& scene_;
    const char* shots_;
    bool wasSwitching_ = false;
};

// The guided first game of a new player (start value 11), as the game-flow script plays it: its
// two "how to play" pages, the two staged turns, the "make 10" pages and "well done".
void guidedFirstGame(Session& s) {
    s.tap({0, 176});  // Play classic
    s.wait(8.0);
    s.shot("02-how-to-play.png");
    s.tap({0, -272});
    s.wait(8.0);
    s.tap({0, -272});
    s.wait(1.5);
    s.shot("03-guided-game.png");
    s.down({42, -470});
    s.frames(1);
    s.move({10, -470});
    s.frames(1);
    s.move({-22, -470});
    s.frames(1);
    s.up({-22, -470});
    s.frames(2);
    s.tap({-22, -470});
    s.wait(8.0);
    s.shot("04-make-ten.png");
    s.tap({0, -272});
    s.wait(8.0);
    s.tap({0, -272});
    s.wait(1.5);
    s.down({42, -470});
    s.frames(1);
    s.move({74, -470});
    s.frames(1);
    s.move({106, -470});
    s.frames(1);
    s.up({106, -470});
    s.frames(2);
    s.tap({106, -470});
    s.wait(5.0);
    s.shot("05-well-done.png");
    s.tap({0, -272});
    s.wait(1.5);
}

struct Options {
    double playSeconds = 60;
    const char* shots = nullptr;
};

// Back on the home screen from wherever the play ended (settings' Home, or game over's).
void backHome(Session& s, QVLMainScene& scene) {
    s.play(0.5);  // a drop in flight lands
    s.wait(2.0);
    const auto& stack = scene.mainNode;
    const bool over = stack && stack->objectPresenting && stack->objectPresenting->objectType == QVLObjectType::gameover;
    if (!over) {
        s.tap({238, 474});  // the game's settings
        s.wait(3.0);
        s.tap({-228, 452});  // Home
    } else {
        scene.goHome();
    }
    s.wait(3.0);
}

bool runSession(const Options& opt, const std::function<void(const Session&)>& report) {
    const std::string dir = scratchFolder("qv-session-bench");
    if (dir.empty()) return false;
    registerGameClasses();
    // As the executable starts: the application delegate's launch, then the game's root view
    // controller, which presents the main scene.
    Application::setDelegate(std::make_shared<AppDelegate>());
    Application::setRootViewControllerFactory([] { return std::make_shared<QVLGameViewController>(); });
    Application::setSceneFactory([]() -> std::shared_ptr<SKScene> {
        const Application* app = Application::current();
        return app && app->viewPtr() ? app->viewPtr()->scene() : nullptr;
    });
    AudioEngine::start(AudioEngine::Output::Recording);
    Paths::setDataRoot(dir);
    UserDefaults::resetStandard();
    FrameClock::reset(0);
    MainQueue::main().clear();
    Http::setEnabled(false);
    Random::reseed(11);
    DeviceProfile::current() = *DeviceProfile::parse("375x667@2");
    bool ok = false;
    {
        AppOptions o;
        o.headless = true;
        o.fixedStep = kStep;
        Application app(o);
        auto scene = app.start() ? std::dynamic_pointer_cast<QVLMainScene>(app.view().scene()) : nullptr;
        if (scene && scene->mainNode) {
            ok = true;
            app.view().setDrawsEveryStep(false);
            Session s(app, *scene, opt.shots);
            s.wait(10.0);  // the home screen
            s.shot("01-home.png");
            guidedFirstGame(s);
            s.play(2.0);
            backHome(s, *scene);
            s.shot("06-home.png");
            s.tap({0, -298});  // home settings
            s.wait(3.0);
            s.shot("07-settings.png");
            s.tap({228, 452});  // Close
            s.wait(3.0);
            // A minute of play in every mode.
            for (QVLGameMode mode : kAllGameModes) {
                scene->startGameWithoutTutorial(mode);
                s.wait(2.0);
                s.play(opt.playSeconds);
                s.shot(("08-played-" + std::to_string(int(mode)) + ".png").c_str());
                backHome(s, *scene);
            }
            s.shot("09-home-again.png");
            report(s);
        }
        app.terminate();
    }
    AudioEngine::shutdown();
    UserDefaults::resetStandard();
    Application::setDelegate(nullptr);
    Application::setRootViewControllerFactory(nullptr);
    Application::setSceneFactory(nullptr);
    Paths::setDataRoot("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    g_mainThread = std::this_thread::get_id();
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--play-seconds" && i + 1 < argc) opt.playSeconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--shots" && i + 1 < argc) opt.shots = argv[++i];
        else {
            std::fprintf(stderr, "usage: session_bench [--play-seconds S] [--shots DIR]\n");
            return 2;
        }
    }
    Console::setEchoToStdout(false);

    const double loadBefore = loadAverage();
    std::array<Samples, kRows> rows;
    int drops = 0, games = 0, popups = 0, emitters = 0, switches = 0, stamps = 0;
    const bool ok = runSession(opt, [&](const Session& s) {
        rows = s.rows;
        drops = s.drops, games = s.games, popups = s.popupsAnswered, emitters = s.emittersPeak;
        switches = s.switches, stamps = s.stampsBest;
    });
    if (!ok) {
        std::fprintf(stderr, "session_bench: the game did not start on its main scene\n");
        return 1;
    }
    const double loadAfter = loadAverage();

    // Frame times per screen (no target of their own: the scene layer's frame is measured
    // against raw GL by render_bench).
    for (int r = 0; r < kRows; ++r) {
        const Samples& s = rows[size_t(r)];
        if (s.frame.empty() || r == kOther) continue;
        std::printf("| frame p50 / p99, %s (%zu frames) | %.2f / %.2f ms | | | (for the note) | |\n", kRowNames[r],
                    s.frame.size(), percentile(s.frame, 0.5), percentile(s.frame, 0.99));
    }
    // Draw calls per screen: the game screen at most 15 at p99, every screen under 30.
    for (int r = 0; r < kRows; ++r) {
        const Samples& s = rows[size_t(r)];
        if (s.frame.empty() || r == kOther) continue;
        const double p99 = percentile(s.drawCalls, 0.99), most = maximum(s.drawCalls);
        const bool game = isGameRow(r);
        const bool met = p99 < 30 && (!game || p99 <= 15);
        std::printf("| draw calls per frame, %s: mean / p99 (max) | %.1f / %.0f (%.0f) | | | %s | %s |\n",
                    kRowNames[r], mean(s.drawCalls), p99, most, game ? "p99 <= 15" : "p99 < 30", met ? "yes" : "NO");
    }
    // Allocations: none in a steady frame (the median frame of a screen), none in any drawing
    // of a steady screen.
    for (int r = 0; r < kRows; ++r) {
        const Samples& s = rows[size_t(r)];
        if (s.frame.empty() || r == kOther) continue;
        const double p50 = percentile(s.allocations, 0.5), draw50 = percentile(s.drawAllocations, 0.5);
        std::printf("| allocations per frame, %s: p50 whole frame / p50 drawing (max drawing) | %.0f / %.0f (%.0f) | | "
                    "| 0 / 0 at p50 | %s |\n",
                    kRowNames[r], p50, draw50, maximum(s.drawAllocations), p50 == 0 && draw50 == 0 ? "yes" : "NO");
    }
    std::vector<double> update, sync, at, syncAt;
    for (const Samples& s : rows) {
        update.insert(update.end(), s.update.begin(), s.update.end());
        sync.insert(sync.end(), s.sync.begin(), s.sync.end());
        at.insert(at.end(), s.at.begin(), s.at.end());
    }
    const double longestSync = maximum(sync);
    std::printf("| longest main-thread stall: slowest update of one frame (%s) | %.1f ms | | | (for the note) | |\n",
                slowest(update, at, 1).c_str(), maximum(update));
    std::printf("| longest main-thread time flushing files (fsync) in one frame (%s) | %.1f ms | | | <= 4 ms | %s |\n",
                slowest(sync, at, 1).c_str(), longestSync, longestSync <= 4 ? "yes" : "NO");

    std::printf("\nsession: %d screen switches, %d popups answered in play, %d drops in play, %d game(s), best "
                "stamp count %d, emitters on the game screen at most %d\n",
                switches, popups, drops, games, stamps, emitters);
    std::printf("machine: %ld processors, load average %.1f before the session and %.1f after\n",
                sysconf(_SC_NPROCESSORS_ONLN), loadBefore, loadAfter);
    std::printf("slowest frames per row (frame clock time, update / whole frame):\n");
    for (int r = 0; r < kRows; ++r) {
        const Samples& s = rows[size_t(r)];
        if (s.frame.empty()) continue;
        std::printf("- %s: update %s; frame %s\n", kRowNames[r], slowest(s.update, s.at, 3).c_str(),
                    slowest(s.frame, s.at, 3).c_str());
    }
    return 0;
}
