// quorvel-soak: plays the whole game for a stretch of game time with random input and fails on
// the first sign of trouble. It runs the real host in this process (offscreen window, GL, the
// frame loop at a fixed step, touch routing, lifecycle) over a scratch data folder, the way the
// headless driver does, and decides each input from what is on screen: a visible button of the
// presented screen or popup found by its node (home's play button of the chosen mode first), taps,
// drags and swipes over the board, a tap anywhere, focus loss and return, going to the background
// and back, and now and then the end of the launch and a new one over the same folder (which
// resumes the saved game). Every choice comes from one generator started from the start value
// (which also starts the game's random source), so a run with the same options plays the same
// steps again.
//
// It fails (exit 1, with the start value, the launch, the step and the last steps and console
// lines) on:
// - a hung frame: one that takes longer than the frame limit in wall time (60 s, far above any
//   frame of a loaded machine), or one of over five seconds that is fifty times slower than the
//   median frame of the run so far. Wall time depends on the machine and its load, so a slow
//   frame alone fails nothing: it is reported (below) and counted in the last line;
// - a stuck game: on the game screen with nothing in front of it (no switch, popup, video or
//   focus loss), the board's turn count does not move for the stuck limit of game time while
//   the board was given taps; a lost board whose game never moves on counts too.
// Sanitizer builds fail by themselves (a report aborts the process, LeakSanitizer at exit).
//
// Each frame's drawing is finished before its time is taken (the GL driver would otherwise queue
// frames and catch up at a later one). Frames slower than a quarter of a second are listed among
// the steps; --slow-shots DIR also writes a picture of each. --no-render runs the game without
// drawing (many times faster). $QV_SOAK_TRACE prints every step as it is taken.
//
//   quorvel-soak [--mode classic|relax|tetris|match3] [--minutes M] [--start N] [--data DIR]
//                [--stuck-seconds S] [--frame-limit S] [--device TEXT] [--no-render]
//                [--slow-shots DIR] [--quiet]
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "ScenesAndNodes/QVLMainNodeController.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "app/GameClasses.h"
#include "app/GameIdentity.h"
#include "board/QVLBoard.h"
#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/FontRegistry.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPAds/ZPRewardedVideoView.h"
#include "zpsdk/ZPButton.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStep = 1.0 / 60;

struct Options {
    QVLGameMode mode = QVLGameMode::classic;
    double minutes = 2;
    std::uint64_t start = 1;
    std::string dataDir;
    double stuckSeconds = 40;
    double frameLimit = 60;
    std::string device;
    bool quiet = false;
    bool render = true;
    std::string slowShots;  // a folder for pictures of slow frames
};

// splitmix64: the soak's own choices, started from the start value.
class Draws {
public:
    explicit Draws(std::uint64_t start) : state_(start) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    double between(double a, double b) { return a + (b - a) * unit(); }
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t state_;
};

struct Failure {
    std::string what;
};

class Soak {
public:
    // Each mode plays its own steps from the same start value.
    explicit Soak(const Options& o) : o_(o), draws_(o.start * 4 + static_cast<std::uint64_t>(rawValue(o.mode))) {}

    int run();

private:
    // One launch of the game over the data folder, for up to `seconds` of game time.
    void launch(double seconds);
    void frames(long n);
    void checkFrame(double wallSeconds);
    // The frame is many times slower than the run's median one, and slow in itself.
    bool farSlowerThanUsual(double wallSeconds);
    void act();
    void note(const std::string& text);
    [[noreturn]] void fail(const std::string& what);

    // What is on screen.
    struct Target {
        std::string name;
        CGPoint point;  // scene points
    };
    std::vector<Target> visibleButtons() const;
    bool onGameScreen() const;
    bool somethingInFront() const;
    std::shared_ptr<ZPRewardedVideoView> videoPanel() const;
    CGPoint boardPoint(double gx, double gy) const;

    void tap(CGPoint scenePoint, const std::string& why);
    void drag(CGPoint from, CGPoint to, int steps, const std::string& why);
    void boardAction();

    Options o_;
    Draws draws_;
    Application* app_ = nullptr;
    std::shared_ptr<QVLMainScene> scene_;
    long step_ = 0;
    int launchIndex_ = 0;
    double gameTime_ = 0;  // over every launch
    double launchTime_ = 0;
    std::deque<std::string> recent_;
    bool trace_ = std::getenv("QV_SOAK_TRACE") != nullptr;

    // Stuck watch.
    const void* watchedBoard_ = nullptr;
    const void* lastBoard_ = nullptr;
    int watchedTurns_ = -1;
    double stillSeconds_ = 0;
    int boardTapsSince_ = 0;
    int turnsSeen_ = 0;
    int gamesSeen_ = 0;
    double slowestFrame_ = 0;
    int slowFrames_ = 0;
    std::vector<double> frameSeconds_;  // every frame's wall time, for the median
};

// A hung frame against the run's own pace: slower than this in wall time, and this many times
// the median frame.
constexpr double kHangFloorSeconds = 5;
constexpr double kHangFactor = 50;
constexpr double kSlowFrameSeconds = 0.25;

void Soak::note(const std::string& text) {
    char head[64];
    std::snprintf(head, sizeof head, "#%ld L%d t=%.2f ", step_, launchIndex_, launchTime_);
    recent_.push_back(head + text);
    if (trace_) std::printf("%s\n", recent_.back().c_str());
    if (recent_.size() > 40) recent_.pop_front();
}

void Soak::fail(const std::string& what) {
    std::fprintf(stderr, "soak: FAILED: %s\n", what.c_str());
    std::fprintf(stderr, "soak: mode %s, start value %llu, launch %d, step %ld, game time %.2f s\n",
                 std::string(modeWord(o_.mode)).c_str(), static_cast<unsigned long long>(o_.start), launchIndex_,
                 step_, gameTime_);
    std::fprintf(stderr, "soak: the last steps:\n");
    for (const auto& s : recent_) std::fprintf(stderr, "  %s\n", s.c_str());
    const auto lines = Console::lines();
    std::fprintf(stderr, "soak: the last console lines:\n");
    for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i)
        std::fprintf(stderr, "  %s\n", lines[i].c_str());
    std::fprintf(stderr, "soak: replay: quorvel-soak --mode %s --start %llu --minutes %g%s\n",
                 std::string(modeWord(o_.mode)).c_str(), static_cast<unsigned long long>(o_.start), o_.minutes,
                 o_.render ? "" : " --no-render");
    std::fflush(stderr);
    std::_Exit(1);
}

bool Soak::onGameScreen() const {
    auto stack = scene_ ? scene_->mainNode : nullptr;
    return stack && scene_->gameObject && stack->objectPresenting == scene_->gameObject &&
           scene_->gameObject->isPresenting && scene_->gameObject->boardGame;
}

bool Soak::somethingInFront() const {
    auto stack = scene_->mainNode;
    if (stack->isSwitching()) return true;
    if (stack->inGameTutorial && stack->inGameTutorial->isShowing()) return true;
    if (ZPRewarded::shared().isPresenting()) return true;
    if (app_->applicationState() != UIApplicationState::Active) return true;
    auto board = scene_->gameObject->boardGame;
    return board->gameSupporterIsShowing.has_value();
}

std::shared_ptr<ZPRewardedVideoView> Soak::videoPanel() const {
    for (const auto& v : app_->view().subviews())
        if (auto panel = std::dynamic_pointer_cast<ZPRewardedVideoView>(v)) return panel;
    return nullptr;
}

std::vector<Soak::Target> Soak::visibleButtons() const {
    std::vector<Target> out;
    const SKView& view = app_->view();
    std::vector<const SKNode*> todo{scene_.get()};
    while (!todo.empty()) {
        const SKNode* node = todo.back();
        todo.pop_back();
        if (node->isHidden()) continue;
        for (const auto& child : node->children()) todo.push_back(child.get());
        auto button = dynamic_cast<const ZPButton*>(node);
        if (!button || !button->isUserInteractionEnabled() || !node->parent()) continue;
        const CGRect f = node->calculateAccumulatedFrame();
        const CGPoint centre = scene_->convertPointFrom(CGPoint(f.midX(), f.midY()), node->parent());
        // Only a button the touch would reach there (nothing above it).
        auto hit = view.hitTest(centre);
        if (!hit || !hit->inParentHierarchy(node)) continue;
        out.push_back({node->name(), centre});
    }
    return out;
}

CGPoint Soak::boardPoint(double gx, double gy) const {
    auto board = scene_->gameObject->boardGame;
    return scene_->convertPointFrom(board->positionOfGrid(gx, gy), board.get());
}

void Soak::tap(CGPoint p, const std::string& why) {
    note("tap " + why + " (" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ")");
    app_->view().touchDown(scene_->convertPointToView(p));
    frames(1);
    app_->view().touchUp(scene_->convertPointToView(p));
}

void Soak::drag(CGPoint from, CGPoint to, int steps, const std::string& why) {
    note("drag " + why + " (" + std::to_string(std::lround(from.x)) + ", " + std::to_string(std::lround(from.y)) +
         ") -> (" + std::to_string(std::lround(to.x)) + ", " + std::to_string(std::lround(to.y)) + ") in " +
         std::to_string(steps));
    SKView& view = app_->view();
    view.touchDown(scene_->convertPointToView(from));
    frames(1);
    for (int i = 1; i <= steps; ++i) {
        const double k = static_cast<double>(i) / steps;
        view.touchMove(scene_->convertPointToView(CGPoint(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k)));
        frames(1);
    }
    if (draws_.chance(0.05)) {
        note("cancel the touch");
        view.cancelTouch();
    } else {
        view.touchUp(scene_->convertPointToView(to));
    }
}

void Soak::boardAction() {
    auto board = scene_->gameObject->boardGame;
    const int w = std::max(board->widthMapSize, 1);
    const int h = std::max(board->heightMapSize, 1);
    // Anywhere over the grid and its stock rows, a little beyond its edges, or below it.
    auto anyPoint = [&] { return boardPoint(draws_.between(-1.0, w), draws_.between(-2.5, h + 2.0)); };
    const int kind = draws_.below(10);
    ++boardTapsSince_;
    if (kind < 4) {
        tap(anyPoint(), "board");
    } else if (kind < 8) {
        // Sideways column by column, sometimes up or down on the way.
        const CGPoint from = anyPoint();
        const CGPoint to(from.x + draws_.between(-300, 300), from.y + (draws_.chance(0.3) ? draws_.between(-200, 200) : 0));
        drag(from, to, 1 + draws_.below(20), "board");
        if (draws_.chance(0.5)) {
            frames(1 + draws_.below(3));
            tap(to, "board after drag");
        }
    } else {
        // A fast swipe, in any direction.
        const CGPoint from = anyPoint();
        const double angle = draws_.between(0, 2 * M_PI);
        const double length = draws_.between(30, 500);
        drag(from, CGPoint(from.x + length * std::cos(angle), from.y + length * std::sin(angle)), 1 + draws_.below(3),
             "swipe");
    }
}

void Soak::act() {
    ++step_;
    if (auto panel = videoPanel()) {
        // The stand-in video: close it, mostly once it has run out.
        if (panel->secondsLeft() <= 0 || draws_.chance(0.15)) {
            const CGRect f = panel->frame();
            const CGPoint c = panel->closeButtonCenter();
            const CGPoint at(f.origin.x + c.x, f.origin.y + c.y);
            note("tap the video's close button");
            app_->view().touchDown(at);
            frames(1);
            app_->view().touchUp(at);
        } else {
            note("watch the video");
        }
        frames(10 + draws_.below(40));
        return;
    }
    const int roll = draws_.below(200);
    const bool game = onGameScreen();
    if (roll < (game ? 3 : 8)) {
        if (draws_.chance(0.7)) {
            note("focus lost");
            app_->view().cancelTouch();
            app_->lifecycle(LifecycleEvent::ResignActive);
            frames(draws_.below(90));
            note("focus back");
            app_->lifecycle(LifecycleEvent::BecomeActive);
        } else {
            note("background");
            app_->view().cancelTouch();
            app_->lifecycle(LifecycleEvent::EnterBackground);
            frames(draws_.below(120));
            note("foreground");
            app_->lifecycle(LifecycleEvent::EnterForeground);
        }
    } else if (roll < 18) {
        const CGSize size = scene_->size();
        tap(CGPoint(draws_.between(-size.width / 2, size.width / 2), draws_.between(-size.height / 2, size.height / 2)),
            "anywhere");
    } else if (game && roll < 182) {
        boardAction();
    } else if (roll < 190 || !game) {
        auto buttons = visibleButtons();
        if (buttons.empty()) {
            note("no button");
        } else {
            // Home's play button of the chosen mode, and settings' way back, more often than the rest.
            const std::string preferred = "Home_BtnPlay_" + std::string(modeWord(o_.mode));
            const Target* pick = nullptr;
            for (const auto& b : buttons)
                if ((b.name == preferred && draws_.chance(0.8)) || (b.name == "Settings_Btn_Close" && draws_.chance(0.4)))
                    pick = &b;
            if (!pick) pick = &buttons[draws_.below(static_cast<int>(buttons.size()))];
            tap(pick->point, "button " + pick->name);
        }
    } else {
        note("wait");
    }
    // Time to look: mostly short, sometimes long enough for a popup to type its text.
    frames(draws_.chance(0.1) ? 60 + draws_.below(300) : 1 + draws_.below(40));
}

bool Soak::farSlowerThanUsual(double wallSeconds) {
    if (wallSeconds <= kHangFloorSeconds || frameSeconds_.size() < 2) return false;
    std::vector<double> sorted = frameSeconds_;
    auto middle = sorted.begin() + static_cast<long>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return wallSeconds > kHangFactor * *middle;
}

void Soak::checkFrame(double wallSeconds) {
    if (wallSeconds > slowestFrame_) slowestFrame_ = wallSeconds;
    if (wallSeconds > o_.frameLimit || farSlowerThanUsual(wallSeconds))
        fail("a frame hung for " + std::to_string(wallSeconds) + " s");
    frameSeconds_.push_back(wallSeconds);
    if (wallSeconds > kSlowFrameSeconds) {
        ++slowFrames_;
        const RenderStats& r = app_->view().lastRenderStats();
        char text[160];
        std::snprintf(text, sizeof text, "slow frame: %.3f s (%d draws, %d uploads of %ld pixels, %ld vertices)",
                      wallSeconds, r.drawCalls, r.uploads, r.uploadedPixels, r.vertices);
        note(text);
        if (!o_.quiet) std::printf("soak: %s at step %ld, launch %d, t=%.2f\n", text, step_, launchIndex_, launchTime_);
        if (!o_.slowShots.empty()) {
            SKView& view = app_->view();
            const auto pixels = view.readPixels();
            if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                    const_cast<std::uint8_t*>(pixels.data()), view.drawableWidth(), view.drawableHeight(), 32,
                    view.drawableWidth() * 4, SDL_PIXELFORMAT_RGBA32)) {
                fs::create_directories(o_.slowShots);
                const std::string file = o_.slowShots + "/slow-" + std::to_string(step_) + "-" +
                                         std::to_string(std::lround(launchTime_ * 100)) + ".png";
                IMG_SavePNG(surface, file.c_str());
                SDL_FreeSurface(surface);
            }
        }
    }

    if (!onGameScreen() || somethingInFront()) {
        watchedBoard_ = nullptr;
        return;
    }
    auto board = scene_->gameObject->boardGame;
    const int turns = board->boardInfo ? board->boardInfo->totalTurnCount : -1;
    if (board.get() != watchedBoard_ || turns != watchedTurns_) {
        if (board.get() != lastBoard_) {
            lastBoard_ = board.get();
            ++gamesSeen_;
            note("game of " + std::string(modeWord(board->boardInfo ? board->boardInfo->gameMode : QVLGameMode::classic)) +
                 " at turn " + std::to_string(turns));
        } else if (board.get() != watchedBoard_) {
            note("back to the game at turn " + std::to_string(turns));
        } else {
            ++turnsSeen_;
            note("turn " + std::to_string(turns));
        }
        watchedBoard_ = board.get();
        watchedTurns_ = turns;
        stillSeconds_ = 0;
        boardTapsSince_ = 0;
        return;
    }
    stillSeconds_ += kStep;
    if (stillSeconds_ > o_.stuckSeconds && boardTapsSince_ >= 5) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "stuck: turn %d for %.0f s of game time on the game screen with %d board inputs%s", turns,
                      stillSeconds_, boardTapsSince_, board->gameWasLose ? " (the game is lost)" : "");
        fail(text);
    }
}

void Soak::frames(long n) {
    for (long i = 0; i < n; ++i) {
        app_->pumpEvents();
        const auto before = std::chrono::steady_clock::now();
        app_->frame(kStep);
        // The driver may queue frames and catch up at a later one; each frame finishes its own
        // drawing here, so that the time measured is this frame's.
        if (o_.render) glFinish();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - before;
        gameTime_ += kStep;
        launchTime_ += kStep;
        checkFrame(took.count());
    }
}

void Soak::launch(double seconds) {
    ++launchIndex_;
    launchTime_ = 0;
    watchedBoard_ = nullptr;
    UserDefaults::resetStandard();
    Console::clear();
    FrameClock::reset(0);
    MainQueue::main().clear();
    QVLMainScene::resetLaunchStateForTesting();
    QVLLeavesNode::resetSharedForTesting();
    // Half the launches have a rewarded video ready, so the video offers come up too.
    AdClientSettings::setRewardedFill(draws_.chance(0.5));
    AudioEngine::start(AudioEngine::Output::Recording);
    Random::reseed(draws_.next());

    AppOptions options;
    options.headless = true;
    options.fixedStep = kStep;
    options.sceneName = "QVLMainScene";
    {
        Application app(options);
        app_ = &app;
        if (!app.start() || app.namedSceneMissing()) fail("the game did not start");
        scene_ = std::dynamic_pointer_cast<QVLMainScene>(app.view().scene());
        if (!scene_ || !scene_->mainNode) fail("the game did not start on its main scene");
        app.view().setDrawsEveryStep(o_.render);
        note("launch");
        frames(30);
        while (launchTime_ < seconds) act();
        note("quit");
        app.view().cancelTouch();
        app.terminate();
        scene_.reset();
        app_ = nullptr;
    }
    AudioEngine::shutdown();
    UserDefaults::standard().flush();
}

int Soak::run() {
    std::error_code ec;
    bool ownFolder = false;
    fs::path data = o_.dataDir;
    if (data.empty()) {
        data = fs::temp_directory_path() / ("quorvel-soak-" + std::string(modeWord(o_.mode)) + "-" +
                                            std::to_string(o_.start) + "-" + std::to_string(::getpid()));
        ownFolder = true;
    }
    fs::create_directories(data, ec);
    if (!fs::is_directory(data)) {
        std::fprintf(stderr, "soak: cannot make %s\n", data.c_str());
        return 2;
    }
    AppIdentity::set(gameIdentity());
    Paths::setDataRoot(data.string());
    Console::setEchoToStdout(false);
    Http::setEnabled(false);
    registerGameClasses();
    if (!o_.device.empty()) DeviceProfile::current() = *DeviceProfile::parse(o_.device);
    std::printf("soak: mode %s, start value %llu, %g min of game time, data %s\n",
                std::string(modeWord(o_.mode)).c_str(), static_cast<unsigned long long>(o_.start), o_.minutes,
                data.c_str());
    std::fflush(stdout);

    const double total = o_.minutes * 60;
    while (gameTime_ < total) {
        // Most launches last a while; the end of each is a quit and the next one resumes.
        const double span = std::min(total - gameTime_, draws_.between(20, 150));
        launch(std::max(span, 1.0));
        if (!o_.quiet)
            std::printf("soak: launch %d done, game time %.0f s, %d games, %d turns, slowest frame %.3f s\n",
                        launchIndex_, gameTime_, gamesSeen_, turnsSeen_, slowestFrame_);
        std::fflush(stdout);
    }
    std::printf("soak: %s passed: %ld steps, %d launches, %d games, %d turns, %.0f s of game time, %d frames "
                "slower than %.2f s, slowest frame %.3f s\n",
                std::string(modeWord(o_.mode)).c_str(), step_, launchIndex_, gamesSeen_, turnsSeen_, gameTime_,
                slowFrames_, kSlowFrameSeconds, slowestFrame_);
    if (ownFolder) fs::remove_all(data, ec);
    return 0;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--quiet") {
            o.quiet = true;
            continue;
        }
        if (a == "--no-render") {
            o.render = false;
            continue;
        }
        if (!(v = value())) return std::nullopt;
        char* end = nullptr;
        if (a == "--mode") {
            bool found = false;
            for (auto m : kAllGameModes)
                if (modeWord(m) == *v) o.mode = m, found = true;
            if (!found) return std::nullopt;
        } else if (a == "--minutes") {
            o.minutes = std::strtod(v->c_str(), &end);
            if (*end || !(o.minutes > 0)) return std::nullopt;
        } else if (a == "--start") {
            o.start = std::strtoull(v->c_str(), &end, 10);
            if (*end) return std::nullopt;
        } else if (a == "--data") {
            o.dataDir = *v;
        } else if (a == "--stuck-seconds") {
            o.stuckSeconds = std::strtod(v->c_str(), &end);
            if (*end || !(o.stuckSeconds > 0)) return std::nullopt;
        } else if (a == "--frame-limit") {
            o.frameLimit = std::strtod(v->c_str(), &end);
            if (*end || !(o.frameLimit > 0)) return std::nullopt;
        } else if (a == "--slow-shots") {
            o.slowShots = *v;
        } else if (a == "--device") {
            if (!DeviceProfile::parse(*v)) return std::nullopt;
            o.device = *v;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    // The GL driver's libraries are unloaded at exit, before LeakSanitizer reports what they kept:
    // loaded once more here and never unloaded, their frames keep module names that the
    // suppressions (tools/soak/lsan.supp) can name.
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libgbm.so.1",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: quorvel-soak [--mode classic|relax|tetris|match3] [--minutes M] [--start N] [--data DIR]\n"
                     "                    [--stuck-seconds S] [--frame-limit S] [--device TEXT] [--no-render]\n"
                     "                    [--slow-shots DIR] [--quiet]\n");
        return 2;
    }
    Soak soak(*options);
    const int code = soak.run();
    // The process ends: the fonts the labels opened are closed, so that what LeakSanitizer
    // reports at exit is what nobody could free any more.
    FontRegistry::clearCache();
    return code;
}
