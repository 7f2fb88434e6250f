// A scripted session of the game on its real host (offscreen window, fixed 1/60 s step, every frame
// drawn), each frame put in the row of what it shows: the home screen, a screen switch under way,
// a step popup on show, the game screen, settings or game over. A new player: home for a while,
// Play classic, the guided first game with its popups, then free play by a small player that
// drops every piece where it completes the most lines (clears, cascades, dust and congratulation
// effects), the popups and the game-over screen answered as they come, and at the end the trip
// through settings to home and back. Per row: the update alone (events, frame clock, the scene's
// update, actions, physics) and the whole frame (update, then the drawing, the buffer swap and a
// glFinish, so the software rasteriser's work is inside), p50 and p99 in milliseconds, and draw
// calls per frame.
//
// Before the session and in processes of their own (fork, so every run starts cold): start-up to
// the first presented frame of the home screen, against a bare SDL2 + GL window's first frame,
// alternating. The session then runs in this process, whose peak resident memory (VmHWM) is the
// session's.
//
// Prints one Markdown table, the targets beside the figures, then a few facts of the session.
//   session_bench [--startup-runs N] [--play-seconds S] [--shots DIR]
// --shots writes a PNG at each scripted stage (to check that the script still does what it says).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "BenchPlayer.h"
#include "app/GameClasses.h"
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
#include "platform/scene/SceneLoader.h"
#include "zpsdk/ZPButton.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 60;
constexpr const char* kStartScene = "QVLMainScene";

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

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

std::string scratchFolder(const char* stem) {
    std::string dir = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return mkdtemp(dir.data()) ? dir : std::string();
}

// Peak and current resident memory of this process in KiB, from /proc/self/status.
long statusKiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

// ---- Start-up ------------------------------------------------------------------------------

// Milliseconds to the bare window's first frame; negative when there is no context.
double bareFirstFrame() {
    const auto t0 = Clock::now();
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return -1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 750, 1334, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) return -1;
    glViewport(0, 0, 750, 1334);
    glClearColor(0.15f, 0.15f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    glFinish();
    return ms(Clock::now() - t0);
}

// Milliseconds from the top of the game's main to the first presented frame of the home screen,
// done the way the executable's headless start does it, over an empty data folder.
double ourFirstFrame(const std::string& dataDir, double* drawCalls, double* startMs) {
    const auto t0 = Clock::now();
    registerGameClasses();
    Application::setSceneFactory([] { return SceneLoader::loadScene(kStartScene); });
    AudioEngine::start(AudioEngine::Output::Recording);
    Paths::setDataRoot(dataDir);
    FrameClock::reset(0);
    Http::setEnabled(false);
    Random::reseed(0);
    AppOptions o;
    o.headless = true;
    o.fixedStep = kStep;
    Application app(o);
    if (!app.start()) return -1;
    *startMs = ms(Clock::now() - t0);
    app.frame(kStep);
    glFinish();
    const double t = ms(Clock::now() - t0);
    *drawCalls = double(app.view().lastDrawCalls());
    auto scene = std::dynamic_pointer_cast<QVLMainScene>(app.view().scene());
    return scene && scene->homeNode && *drawCalls > 0 ? t : -1;
}

// Runs the measurement in a child process (a cold start each time); its figures come back
// through a pipe. Negative when the child failed.
std::array<double, 3> inChild(const std::function<std::array<double, 3>()>& measure) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, 0, 0};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Console::setEchoToStdout(false);
        const std::array<double, 3> r = measure();
        [[maybe_unused]] const auto written = write(fds[1], r.data(), sizeof r);
        _exit(0);  // no teardown: the time is taken already
    }
    close(fds[1]);
    std::array<double, 3> r{-1, 0, 0};
    if (pid < 0 || read(fds[0], r.data(), sizeof r) != ssize_t(sizeof r)) r = {-1, 0, 0};
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return r;
}

struct Startup {
    std::vector<double> bare, ours, oursStart;  // oursStart: to the end of Application::start
    double drawCalls = 0;
    bool ok = true;
};

Startup measureStartup(int runs) {
    Startup s;
    for (int i = 0; i < runs && s.ok; ++i) {
        const auto bare = inChild([] { return std::array<double, 3>{bareFirstFrame(), 0, 0}; });
        const std::string dir = scratchFolder("qv-startup");
        const auto ours = inChild([&] {
            double calls = 0, start = 0;
            const double t = ourFirstFrame(dir, &calls, &start);
            return std::array<double, 3>{t, calls, start};
        });
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        if (bare[0] < 0 || ours[0] < 0) {
            s.ok = false;
            break;
        }
        s.bare.push_back(bare[0]);
        s.ours.push_back(ours[0]);
        s.oursStart.push_back(ours[2]);
        s.drawCalls = ours[1];
    }
    return s;
}

// ---- The session ---------------------------------------------------------------------------

enum Row { kHome, kTransition, kPopup, kGame, kSettings, kGameOver, kOther, kRows };
constexpr const char* kRowNames[kRows] = {"home",     "transitions (screen switches)", "popups (step popups)",
                                          "game (play, clears, particles)", "settings", "game over", "other"};

struct Samples {
    std::vector<double> update, updateCpu, frame, drawCalls, uploads, at;  // at: the frame clock after the frame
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
        const auto t0 = Clock::now();
        const double c0 = threadCpuMs();
        app_.pumpEvents();
        view.step(kStep);
        UserDefaults::standard().tick(FrameClock::now());
        const double c1 = threadCpuMs();
        const auto t1 = Clock::now();
        view.render();
        SDL_GL_SwapWindow(app_.window());
        glFinish();
        const auto t2 = Clock::now();
        const Row row = rowOnShow();
        Samples& s = rows[row];
        s.update.push_back(ms(t1 - t0));
        s.updateCpu.push_back(c1 - c0);
        s.frame.push_back(ms(t2 - t0));
        s.drawCalls.push_back(double(view.lastDrawCalls()));
        s.uploads.push_back(double(view.lastRenderStats().uploads));
        s.at.push_back(FrameClock::now());
        const bool switching = scene_.mainNode && scene_.mainNode->isSwitching();
        switches += switching && !wasSwitching_;
        wasSwitching_ = switching;
        if (row == kGame && view.frameCount() % 10 == 0) emittersPeak = std::max(emittersPeak, countEmitters(scene_));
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
            } else if (row == kGame) {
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
        case QVLObjectType::game: return kGame;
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
    int startupRuns = 15;
    double playSeconds = 90;
    const char* shots = nullptr;
};

bool runSession(const Options& opt, const std::function<void(const Session&)>& report) {
    const std::string dir = scratchFolder("qv-session-bench");
    if (dir.empty()) return false;
    registerGameClasses();
    Application::setSceneFactory([] { return SceneLoader::loadScene(kStartScene); });
    AudioEngine::start(AudioEngine::Output::Recording);
    Paths::setDataRoot(dir);
    UserDefaults::resetStandard();
    FrameClock::reset(0);
    MainQueue::main().clear();
    Http::setEnabled(false);
    Random::reseed(11);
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
            s.play(opt.playSeconds);
            s.shot("06-played.png");
            s.play(0.5);  // a drop in flight lands
            s.wait(2.0);
            s.tap({238, 474});  // the game's settings
            s.wait(3.0);
            s.shot("07-settings.png");
            s.tap({-228, 452});  // Home
            s.wait(3.0);
            s.shot("08-home.png");
            s.tap({0, -298});  // home settings
            s.wait(3.0);
            s.tap({228, 452});  // Close
            s.wait(3.0);
            s.shot("09-home-again.png");
            report(s);
        }
        app.terminate();
    }
    AudioEngine::shutdown();
    UserDefaults::resetStandard();
    Paths::setDataRoot("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--startup-runs" && i + 1 < argc) opt.startupRuns = std::max(1, std::atoi(argv[++i]));
        else if (a == "--play-seconds" && i + 1 < argc) opt.playSeconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--shots" && i + 1 < argc) opt.shots = argv[++i];
        else {
            std::fprintf(stderr, "usage: session_bench [--startup-runs N] [--play-seconds S] [--shots DIR]\n");
            return 2;
        }
    }
    Console::setEchoToStdout(false);

    // Start-up first: this process has no SDL yet, every run is a fresh child.
    const Startup startup = measureStartup(opt.startupRuns);
    if (!startup.ok) {
        std::fprintf(stderr, "session_bench: start-up runs failed (no offscreen video or GL)\n");
        return 1;
    }

    const long hwmBefore = statusKiB("VmHWM");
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
    const long hwm = statusKiB("VmHWM"), rss = statusKiB("VmRSS");
    const double loadAfter = loadAverage();

    std::printf("\n| row | frames | update p50 ms | update p99 ms (thread CPU) | frame p50 ms | frame p99 ms | "
                "frame p99/p50 | draw calls / frame (max) | target | met |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---|---|\n");
    for (int r = 0; r < kRows; ++r) {
        const Samples& s = rows[size_t(r)];
        if (s.frame.empty()) continue;
        const double u50 = percentile(s.update, 0.5), u99 = percentile(s.update, 0.99);
        const double f50 = percentile(s.frame, 0.5), f99 = percentile(s.frame, 0.99);
        const double calls = mean(s.drawCalls), callsMax = *std::max_element(s.drawCalls.begin(), s.drawCalls.end());
        std::string target = "frame p99 <= 2 x p50; update p99 < 1 ms";
        bool met = f99 <= 2 * f50 && u99 < 1.0;
        if (r == kGame) {
            target += "; draw calls < 50";
            met = met && calls < 50;
        }
        std::printf("| %s | %zu | %.3f | %.3f (%.3f) | %.2f | %.2f | %.2f | %.1f (%.0f) | %s | %s |\n", kRowNames[r],
                    s.frame.size(), u50, u99, percentile(s.updateCpu, 0.99), f50, f99, f50 > 0 ? f99 / f50 : 0,
                    calls, callsMax, target.c_str(), met ? "yes" : "NO");
    }
    const double bare50 = percentile(startup.bare, 0.5), ours50 = percentile(startup.ours, 0.5);
    std::printf("| start-up to the first home frame (cold processes; p50 to the end of start(): %.1f ms) | %zu runs "
                "| | | %.1f | %.1f (max) | | %.0f | bare SDL2 + GL window: p50 %.1f ms, max %.1f ms | ratio %.2f |\n",
                percentile(startup.oursStart, 0.5), startup.ours.size(), ours50,
                *std::max_element(startup.ours.begin(), startup.ours.end()), startup.drawCalls, bare50,
                *std::max_element(startup.bare.begin(), startup.bare.end()),
                bare50 > 0 ? ours50 / bare50 : 0);
    std::printf("| peak memory of the session (VmHWM) | | | | | | | | %.1f MiB peak (%.1f MiB before the session, "
                "%.1f MiB resident at the end) | |\n",
                double(hwm) / 1024, double(hwmBefore) / 1024, double(rss) / 1024);
    std::printf("\nsession: %d screen switches, %d popups answered in play, %d drops in play, %d game(s), best "
                "stamp count %d, emitters on the game screen at most %d; uploads per frame: ",
                switches, popups, drops, games, stamps, emitters);
    const char* sep = "";
    for (int r = 0; r < kRows; ++r)
        if (!rows[size_t(r)].frame.empty()) {
            std::printf("%s%s %.2f", sep, kRowNames[r], mean(rows[size_t(r)].uploads));
            sep = ", ";
        }
    std::printf("\nmachine: %ld processors, load average %.1f before the session and %.1f after\n",
                sysconf(_SC_NPROCESSORS_ONLN), loadBefore, loadAfter);
    std::printf("\nslowest frames per row (frame clock time, update / whole frame):\n");
    for (int r = 0; r < kRows; ++r) {
        const Samples& s = rows[size_t(r)];
        if (s.frame.empty()) continue;
        std::printf("- %s: update %s; frame %s\n", kRowNames[r], slowest(s.update, s.at, 4).c_str(),
                    slowest(s.frame, s.at, 4).c_str());
    }
    return 0;
}
