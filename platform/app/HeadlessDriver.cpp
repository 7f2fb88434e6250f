/*
 * Runs the application from a JSON script. HeadlessScript::parse turns the text into checked steps
 * before any process-wide state is touched; HeadlessDriver::run then sets up paths, console,
 * clock, queue, device and random generator for this run, starts the application and hands the
 * steps one by one to a Session. A completed script returns 0, a failure to set up folders, start
 * or carry out a step 1, and an unusable script or setting 2. An optional observer can print the
 * steps of file writes or kill the process at one of them.
 */
#include "platform/app/HeadlessDriver.h"

#include <SDL2/SDL.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/app/Haptics.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/ImageLibrary.h"

namespace fs = std::filesystem;
using nlohmann::json;

// ---- Script -------------------------------------------------------------------------------

namespace {

// Output names are joined to the output folder, so a separator or ".." would lead out of it. Both
// kinds of slash are refused on every platform.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

constexpr int kLargestWindow = 8192;

// [width, height] in whole pixels, 1 to 8192 each.
bool readWindow(const json& v, int& w, int& h) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) return false;
    const long long a = v[0].get<long long>(), b = v[1].get<long long>();
    // The range is judged in long long, so the casts to int below cannot lose digits; w and h stay
    // untouched on failure.
    if (a < 1 || b < 1 || a > kLargestWindow || b > kLargestWindow) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}
constexpr const char* kWindowUsage = "\"window\" takes [width, height] in pixels (1 to 8192)";

bool readPoint(const json& x, const json& y, CGPoint& out) {
    if (!x.is_number() || !y.is_number()) return false;
    out = {x.get<double>(), y.get<double>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// Returns a step only when exactly one kind is present, no other key is unknown to it and its
// value has the right type and range; otherwise why holds the reason. Session relies on this and
// does not check the values again.
std::optional<HeadlessStep> parseStep(const json& j, std::string& why) {
    if (!j.is_object()) {
        why = "a step must be an object";
        return std::nullopt;
    }
    static const char* kinds[] = {"wait", "frames", "touch", "tap", "lifecycle", "device", "window",
                                  "randomSeed", "screenshot", "dump", "log"};
    std::string kind;
    // The loop goes on after the first match, so that two kinds in one object are caught. They are
    // named in the order of the list: an object with tap and wait is reported as "wait" and "tap".
    for (const char* k : kinds) {
        if (!j.contains(k)) continue;
        if (!kind.empty()) {
            why = "\"" + kind + "\" and \"" + k + "\" in one step";
            return std::nullopt;
        }
        kind = k;
    }
    if (kind.empty()) {
        why = "no step kind (wait, frames, touch, tap, lifecycle, device, window, randomSeed, screenshot, dump, log)";
        return std::nullopt;
    }
    // A misspelt key fails the script instead of being ignored. x and y are let through for each
    // touch phase, cancel included, though cancel does not read them.
    for (const auto& [key, value] : j.items()) {
        if (key == kind || (kind == "touch" && (key == "x" || key == "y"))) continue;
        why = "unknown key \"" + key + "\" in a \"" + kind + "\" step";
        return std::nullopt;
    }
    const json& v = j.at(kind);
    HeadlessStep s;
    if (kind == "wait") {
        if (!v.is_number() || v.get<double>() < 0 || !std::isfinite(v.get<double>())) {
            why = "\"wait\" takes seconds (a number of at least 0)";
            return std::nullopt;
        }
        s.kind = HeadlessStep::Kind::Wait;
        // Kept in seconds; the step is turned into frames only when it runs, using the script's
        // frame length.
        s.seconds = v.get<double>();
    } else if (kind == "frames") {
        if (!v.is_number_integer() || v.get<long>() < 0) {
            why = "\"frames\" takes a whole number of at least 0";
            return std::nullopt;
        }
        s.kind = HeadlessStep::Kind::Frames;
        s.frames = v.get<long>();
    } else if (kind == "touch") {
        s.kind = HeadlessStep::Kind::Touch;
        const std::string phase = v.is_string() ? v.get<std::string>() : "";
        if (phase == "down") s.phase = HeadlessStep::TouchPhase::Down;
        else if (phase == "move") s.phase = HeadlessStep::TouchPhase::Move;
        else if (phase == "up") s.phase = HeadlessStep::TouchPhase::Up;
        else if (phase == "cancel") s.phase = HeadlessStep::TouchPhase::Cancel;
        else {
            why = "\"touch\" is one of \"down\", \"move\", \"up\", \"cancel\"";
            return std::nullopt;
        }
        // cancel needs no point. For the others contains() is asked before at(), which would throw
        // on a missing key.
        if (s.phase != HeadlessStep::TouchPhase::Cancel &&
            (!j.contains("x") || !j.contains("y") || !readPoint(j.at("x"), j.at("y"), s.point))) {
            why = "\"touch\" needs numbers \"x\" and \"y\"";
            return std::nullopt;
        }
    } else if (kind == "tap") {
        s.kind = HeadlessStep::Kind::Tap;
        if (!v.is_array() || v.size() != 2 || !readPoint(v[0], v[1], s.point)) {
            why = "\"tap\" takes [x, y]";
            return std::nullopt;
        }
    } else if (kind == "lifecycle") {
        s.kind = HeadlessStep::Kind::Lifecycle;
        const std::string e = v.is_string() ? v.get<std::string>() : "";
        if (e == "resign") s.lifecycle = LifecycleEvent::ResignActive;
        else if (e == "background") s.lifecycle = LifecycleEvent::EnterBackground;
        else if (e == "foreground") s.lifecycle = LifecycleEvent::EnterForeground;
        else if (e == "active") s.lifecycle = LifecycleEvent::BecomeActive;
        else {
            why = "\"lifecycle\" is one of \"resign\", \"background\", \"foreground\", \"active\"";
            return std::nullopt;
        }
    } else if (kind == "device") {
        s.kind = HeadlessStep::Kind::Device;
        // The text is parsed here only to check it; runStep parses it again and uses the result
        // without a test.
        if (!v.is_string() || !DeviceProfile::parse(v.get<std::string>())) {
            why = "\"device\" takes a device text such as \"375x812@3 phone\"";
            return std::nullopt;
        }
        s.text = v.get<std::string>();
    } else if (kind == "window") {
        s.kind = HeadlessStep::Kind::Window;
        if (!readWindow(v, s.width, s.height)) {
            why = kWindowUsage;
            return std::nullopt;
        }
    } else if (kind == "randomSeed") {
        s.kind = HeadlessStep::Kind::Seed;
        // The JSON library stores a whole number without a minus sign as unsigned, so -1 and 1.0
        // both fail, while the full 64-bit range is open.
        if (!v.is_number_unsigned()) {
            why = "\"randomSeed\" takes a whole number of at least 0";
            return std::nullopt;
        }
        s.randomSeed = v.get<std::uint64_t>();
    } else if (kind == "screenshot" || kind == "dump") {
        s.kind = kind == "dump" ? HeadlessStep::Kind::Dump : HeadlessStep::Kind::Screenshot;
        if (!v.is_string() || !isPlainFileName(v.get<std::string>())) {
            why = "\"" + kind + "\" takes a plain file name";
            return std::nullopt;
        }
        s.text = v.get<std::string>();
    } else {  // log
        s.kind = HeadlessStep::Kind::Log;
        if (!v.is_string()) {
            why = "\"log\" takes a text";
            return std::nullopt;
        }
        s.text = v.get<std::string>();
    }
    return s;
}

}  // namespace

std::optional<HeadlessScript> HeadlessScript::parse(const std::string& text, std::string& error) {
    // The last argument turns exceptions off: bad text gives a discarded value, tested next.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "the script must be a JSON object";
        return std::nullopt;
    }
    HeadlessScript script;
    for (const auto& [key, v] : j.items()) {
        if (key == "device") {
            if (!v.is_string() || !DeviceProfile::parse(v.get<std::string>())) {
                error = "\"device\" takes a device text such as \"375x812@3 phone\"";
                return std::nullopt;
            }
            script.device = v.get<std::string>();
        } else if (key == "window") {
            int w = 0, h = 0;
            if (!readWindow(v, w, h)) {
                error = kWindowUsage;
                return std::nullopt;
            }
            script.window = std::pair{w, h};
        } else if (key == "randomSeed") {
            if (!v.is_number_unsigned()) {
                error = "\"randomSeed\" takes a whole number of at least 0";
                return std::nullopt;
            }
            script.randomSeed = v.get<std::uint64_t>();
        } else if (key == "scene") {
            if (!v.is_string()) {
                error = "\"scene\" takes a scene file name";
                return std::nullopt;
            }
            script.scene = v.get<std::string>();
        } else if (key == "step") {
            // Wait steps divide by this value, so zero must not get through.
            if (!v.is_number() || !(v.get<double>() > 0 && v.get<double>() <= 1)) {
                error = "\"step\" takes seconds per frame (above 0, at most 1)";
                return std::nullopt;
            }
            script.step = v.get<double>();
        } else if (key == "renderEveryFrame") {
            if (!v.is_boolean()) {
                error = "\"renderEveryFrame\" takes true or false";
                return std::nullopt;
            }
            script.renderEveryFrame = v.get<bool>();
        } else if (key == "steps") {
            if (!v.is_array()) {
                error = "\"steps\" must be a list";
                return std::nullopt;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                std::string why;
                auto s = parseStep(v[i], why);
                if (!s) {
                    error = "step " + std::to_string(i + 1) + ": " + why;
                    return std::nullopt;
                }
                script.steps.push_back(std::move(*s));
            }
        } else {
            error = "unknown key \"" + key + "\"";
            return std::nullopt;
        }
    }
    // The list has to be there but may be empty; the run then starts and stops the application
    // without a scripted step.
    if (!j.contains("steps")) {
        error = "no \"steps\"";
        return std::nullopt;
    }
    return script;
}

// ---- Running ------------------------------------------------------------------------------

namespace {

const char* styleName(UIImpactFeedbackStyle s) {
    switch (s) {
    case UIImpactFeedbackStyle::Light: return "light";
    case UIImpactFeedbackStyle::Medium: return "medium";
    case UIImpactFeedbackStyle::Heavy: return "heavy";
    }
    return "medium";
}

bool savePng(const std::vector<std::uint8_t>& rgba, int w, int h, const fs::path& path) {
    // The buffer must hold exactly w * h pixels of 4 bytes, since SDL gets only a bare pointer: 2
    // x 3 needs 24 bytes. A width of 0 with an empty buffer would match too, hence the second
    // test.
    if (rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4 || w <= 0) return false;
    // The surface borrows the pixels, so rgba must live until SDL_FreeSurface; the cast only
    // satisfies SDL's signature, as saving reads them. A row is w * 4 bytes, without padding.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba.data()), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const ImageLibrary* img = ImageLibrary::get();
    const bool ok = img && img->SavePNG(surface, path.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// Carries out checked steps on one application. It keeps references to the script and the
// application, so both must outlive it.
class Session {
public:
    Session(const HeadlessScript& script, fs::path out, Application& app)
        : script_(script), out_(std::move(out)), app_(app) {}

    // False when a step could not do its work (the reason is already on stderr).
    bool runStep(const HeadlessStep& s) {
        SKView& view = app_.view();
        switch (s.kind) {
        case HeadlessStep::Kind::Wait:
            // Rounded to the nearest whole frame: with a step of 0.03, 1 second is 33.3 and gives
            // 33 frames, while 0.01 seconds gives none.
            frames(std::lround(s.seconds / script_.step));
            return true;
        case HeadlessStep::Kind::Frames:
            frames(s.frames);
            return true;
        case HeadlessStep::Kind::Touch:
            switch (s.phase) {
            case HeadlessStep::TouchPhase::Down: view.touchDown(toView(s.point)); break;
            case HeadlessStep::TouchPhase::Move: view.touchMove(toView(s.point)); break;
            case HeadlessStep::TouchPhase::Up: view.touchUp(toView(s.point)); break;
            case HeadlessStep::TouchPhase::Cancel: view.cancelTouch(); break;
            }
            return true;
        case HeadlessStep::Kind::Tap:
            view.touchDown(toView(s.point));
            // A frame runs between press and release, so the application gets an update while the
            // touch is down. The point is converted again afterwards, as that frame may have
            // changed the scene.
            frames(1);
            view.touchUp(toView(s.point));
            return true;
        case HeadlessStep::Kind::Lifecycle:
            // The touch is cancelled before the application hears of the event, so that none is
            // still held when it goes inactive.
            if (s.lifecycle == LifecycleEvent::ResignActive ||
                s.lifecycle == LifecycleEvent::EnterBackground)
                view.cancelTouch();
            app_.lifecycle(s.lifecycle);
            return true;
        case HeadlessStep::Kind::Device:
            // The result cannot be empty here, as parseStep refused other texts. The profile is
            // replaced before the application is told of the change.
            DeviceProfile::current() = *DeviceProfile::parse(s.text);
            app_.deviceDidChange();
            return true;
        case HeadlessStep::Kind::Window:
            if (app_.resizeWindow(s.width, s.height)) return true;
            std::fprintf(stderr, "headless: cannot make a window of %d x %d\n", s.width, s.height);
            return false;
        case HeadlessStep::Kind::Seed:
            Random::reseed(s.randomSeed);
            return true;
        case HeadlessStep::Kind::Screenshot:
            return screenshot(out_ / s.text);
        case HeadlessStep::Kind::Dump:
            return dump(out_ / s.text);
        case HeadlessStep::Kind::Log:
            Console::line(s.text);
            return true;
        }
        return true;
    }

private:
    // No display paces this loop: each frame is finished before the next one draws (the next
    // one's update runs meanwhile), and the last is finished before the step ends.
    void frames(long n) {
        for (long i = 0; i < n; ++i) {
            app_.pumpEvents();
            app_.frame(script_.step);
            app_.view().frameSubmitted();
        }
        // Outside the loop, so it also runs for 0 frames.
        app_.view().finishSubmittedFrame();
    }

    // Scripts give points in scene coordinates, while the view's touch calls take view
    // coordinates. With no scene the point is passed on unchanged.
    CGPoint toView(CGPoint scenePoint) {
        const auto& scene = app_.view().scene();
        return scene ? scene->convertPointToView(scenePoint) : scenePoint;
    }

    bool screenshot(const fs::path& path) {
        SKView& view = app_.view();
        // The back buffer is gone after a swap: draw the current state once more and read it.
        if (!view.render()) {
            std::fprintf(stderr, "headless: screenshot %s: nothing to draw\n", path.string().c_str());
            return false;
        }
        if (!savePng(view.readPixels(), view.drawableWidth(), view.drawableHeight(), path)) {
            std::fprintf(stderr, "headless: screenshot %s: %s\n", path.string().c_str(), SDL_GetError());
            return false;
        }
        return true;
    }

    // Writes the state a test can compare as one JSON object. The haptics are all those recorded
    // since the list was last cleared, not since the last dump, and without a scene the tree is
    // null, so its key is present either way.
    bool dump(const fs::path& path) {
        json j;
        j["frame"] = app_.view().frameCount();
        j["time"] = app_.view().currentTime();
        j["console"] = Console::lines();
        j["defaults"] = UserDefaults::standard().dictionaryRepresentation()->toJson();
        json haptics = json::array();
        for (auto s : Haptics::recorded()) haptics.push_back(styleName(s));
        j["haptics"] = haptics;
        const auto& scene = app_.view().scene();
        j["tree"] = scene ? HeadlessDriver::nodeTree(*scene) : json();
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << j.dump(2) << '\n';
        // A file that could not be opened is caught here too: the stream is then already failed
        // and the output does nothing.
        if (!f) {
            std::fprintf(stderr, "headless: dump %s: cannot write\n", path.string().c_str());
            return false;
        }
        return true;
    }

    const HeadlessScript& script_;
    fs::path out_;
    Application& app_;
};

}  // namespace

// Describes the node and, by recursion, everything below it, in the order of children(). The
// values are the node's own and not combined with its parents': a child that is not hidden has
// visible true even under a hidden node.
json HeadlessDriver::nodeTree(const SKNode& node) {
    json j;
    j["name"] = node.name();
    j["class"] = std::string(node.className());
    j["position"] = {node.position().x, node.position().y};
    j["z"] = node.zPosition();
    j["visible"] = !node.isHidden();
    j["alpha"] = node.alpha();
    json children = json::array();
    for (const auto& c : node.children()) children.push_back(nodeTree(*c));
    j["children"] = std::move(children);
    return j;
}

// ---- Write steps, for the kill test ---------------------------------------------------------

namespace {

// $QV_HEADLESS_WRITE_STEPS (any value) prints each step of every file write on standard error,
// "headless: <step> <file name>"; $QV_HEADLESS_KILL_AT = "<step> <n> <file name>" makes the run
// kill itself with SIGKILL when a write of that file reaches that step for the n-th time, as a
// crash or a power cut would stop it there (after one line "headless: killed at ...").
struct WriteSteps {
    bool print = false;
    std::string killStep, killFile;
    // Atomic, so that if writes run on several threads only one of them sees the count at 1.
    std::atomic<long> killCountdown{0};
};
WriteSteps writeSteps;

// Goes straight to descriptor 2, past the stdio buffers, so the line is handed over before the
// process kills itself. The result is ignored, as there is nowhere left to report it.
void writeLine(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(2, text.data(), text.size());
}

void onWriteStep(const char* step, const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (writeSteps.print) writeLine(std::string("headless: ") + step + " " + name);
    // Only the last part of the path is compared, so files of the same name in different folders
    // share one count.
    if (step != writeSteps.killStep || name != writeSteps.killFile) return;
    // fetch_sub returns the value before the subtraction: from n = 2 the first hit gets 2 and
    // returns, the second gets 1 and goes on to the kill.
    if (writeSteps.killCountdown.fetch_sub(1) != 1) return;
    writeLine(std::string("headless: killed at ") + step + " of " + name);
    ::raise(SIGKILL);
}

// False with a reason when $QV_HEADLESS_KILL_AT does not read as "<step> <n> <file name>".
bool watchWriteSteps(std::string& error) {
    writeSteps.print = std::getenv("QV_HEADLESS_WRITE_STEPS") != nullptr;
    const char* killAt = std::getenv("QV_HEADLESS_KILL_AT");
    if (killAt && *killAt) {
        std::istringstream fields(killAt);
        long n = 0;
        if (!(fields >> writeSteps.killStep >> n >> writeSteps.killFile) || n < 1) {
            error = std::string("QV_HEADLESS_KILL_AT is not \"<step> <n> <file name>\": ") + killAt;
            return false;
        }
        writeSteps.killCountdown = n;
    }
    // With neither variable set, no observer is installed here.
    if (writeSteps.print || (killAt && *killAt)) AtomicFile::setStepObserver(onWriteStep);
    return true;
}

}  // namespace

int HeadlessDriver::run(const AppOptions& options) {
    std::ifstream in(options.scriptPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "headless: cannot read the script %s\n", options.scriptPath.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto script = HeadlessScript::parse(text.str(), error);
    if (!script) {
        std::fprintf(stderr, "headless: %s: %s\n", options.scriptPath.c_str(), error.c_str());
        return 2;
    }

    std::error_code ec;
    const fs::path data = options.dataDir;
    const fs::path out = options.outDir.empty() ? data : fs::path(options.outDir);
    fs::create_directories(data, ec);
    fs::create_directories(out, ec);
    // The error code above is not read; what counts is that both folders exist now, whether just
    // made or there before.
    if (!fs::is_directory(data) || !fs::is_directory(out)) {
        std::fprintf(stderr, "headless: cannot make the folders %s and %s\n", data.c_str(), out.c_str());
        return 1;
    }
    // Put back at the end, so a caller in the same process (the tests) is left as it was.
    struct Restore {
        // Read when restore is constructed, before setDataRoot below. As restore is declared ahead
        // of the application, it is destroyed after it, so the application shuts down with this
        // run's paths still in place; early returns are covered too.
        std::string root = Paths::dataRoot();
        ~Restore() {
            AtomicFile::setStepObserver(nullptr);
            Console::setTeeFile("");
            Paths::setDataRoot(root);
        }
    } restore;
    if (!watchWriteSteps(error)) {
        std::fprintf(stderr, "headless: %s\n", error.c_str());
        return 2;
    }
    Paths::setDataRoot(data.string());
    Console::setTeeFile(Paths::stateDir() + "/console.log");
    FrameClock::reset(0);
    MainQueue::main().clear();  // a run starts with no work left from an earlier one
    Http::setEnabled(false);     // hermetic: nothing leaves the machine during a scripted run

    if (!options.applyDevice(error)) {
        std::fprintf(stderr, "headless: %s\n", error.c_str());
        return 2;
    }
    // The script's device comes after the one from the options and so wins. Both are set before
    // the application is created, and HeadlessScript::parse has already checked this text.
    if (script->device) DeviceProfile::current() = *DeviceProfile::parse(*script->device);
    // A script without a seed gets 0, so repeated runs of it start from the same random state.
    Random::reseed(script->randomSeed.value_or(0));

    AppOptions o = options;
    o.headless = true;
    o.fixedStep = script->step;
    // A scene in the script replaces the one in the options; an empty name leaves the options'
    // choice.
    if (!script->scene.empty()) o.sceneName = script->scene;
    Application app(o);
    if (!app.start()) return 1;
    if (app.namedSceneMissing()) {
        std::fprintf(stderr, "headless: %s: no scene file \"%s\"\n", options.scriptPath.c_str(),
                     o.sceneName.c_str());
        return 1;
    }
    app.view().setDrawsEveryStep(script->renderEveryFrame);

    Session session(*script, out, app);
    // The starting window goes through the same code as a window step, ahead of the scripted
    // steps; a size that cannot be had ends the run.
    if (script->window) {
        HeadlessStep window;
        window.kind = HeadlessStep::Kind::Window;
        std::tie(window.width, window.height) = *script->window;
        if (!session.runStep(window)) return 1;
    }
    int code = 0;
    for (const auto& step : script->steps) {
        // The first failing step ends the script, as later steps may build on it; the application
        // is still terminated below.
        if (!session.runStep(step)) {
            code = 1;
            break;
        }
    }
    app.terminate();
    app.endProcessIfAsked(code);
    return code;
}
