/*
 * Turns command-line options into a running game: an SDL window with a GL context, a scene view
 * stepped once per frame, and SDL events translated into touches and application states. The
 * options' device settings go into the shared DeviceProfile, which the constructor reads to size
 * the view, so they have to be applied before a host is built. The root controller factory and the
 * delegate are read there too; the scene factory is not needed until start(). run() calls start(),
 * then alternates event handling and frames until quit, and finishes with terminate(). The
 * window's shape comes from the device as it is held, the view's from the interface orientation,
 * and followScreen() brings view and UIWindow back in line with the profile.
 */
#include "platform/app/Application.h"

#include "platform/app/UIApplicationDelegate.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/app/AudioEngine.h"
#include "platform/app/UIViewController.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/AppIdentity.h"
#include "platform/foundation/BackgroundWriter.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/FontRegistry.h"
#include "platform/scene/ProgramCache.h"
#include "platform/scene/RasterCache.h"
#include "platform/scene/SKTexture.h"
#include "platform/scene/SceneLoader.h"

namespace {

// A function-local static is built on first use, so a setter called during another file's static
// initialisation still finds a live object. An empty std::function tests false, which is how the
// callers see that no factory was installed.
Application::SceneFactory& sceneFactory() {
    static Application::SceneFactory factory;
    return factory;
}

Application::RootViewControllerFactory& rootViewControllerFactory() {
    static Application::RootViewControllerFactory factory;
    return factory;
}

// A host built while another is alive takes this over and keeps the earlier one in previous_; its
// destructor hands the pointer back.
Application* g_current = nullptr;

// Caps measured time, so after a 3 s stall the scene advances by 0.25 s instead of jumping. A
// fixed step is not capped.
constexpr double kMaxFrameSeconds = 0.25;
// The first window takes this share of the screen's usable area on its tighter side.
constexpr double kWindowShareOfScreen = 0.9;
// The window never shows the view's short side in fewer window units than this, so the game's
// smallest text stays readable.
constexpr double kMinimumShortSide = 360;
// Loaded when no scene was named and the factory gave none; a named scene that fails to load does
// not lead here.
constexpr const char* kDefaultScene = "TestScene";

// The whole text has to be a number: for "1.5x" strtod stops at the x and end falls short. Empty
// text needs its own test, since there end equals the string's end as well. isfinite turns away
// "inf", "nan" and values too large for a double. out is written even when the result is false.
bool parseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// Base 10 throughout, so "010" is 10 and "0x10" stops at the x and fails. Unlike parseDouble, a
// failure leaves out untouched.
bool parseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end != s.c_str() + s.size()) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// ---- Options ------------------------------------------------------------------------------

std::string AppOptions::usage() {
    return "usage: " + AppIdentity::current().command +
           " [--headless --script FILE --data DIR [--out DIR]] [--device TEXT] [--system-version N]"
           " [--machine ID] [--zoom Z] [--scene NAME] [--fixed-step SECONDS] [--dev FILE]";
}

// Expects the arguments without the program's name, since args[0] is already read as an option.
// The first bad option ends the parse; a repeated one overwrites its earlier value, so "--zoom 2
// --zoom 3" gives 3.
std::optional<AppOptions> AppOptions::parse(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like: "--script --headless" makes "--headless"
        // the script path. Advancing i here keeps the loop from reading the value as an option of
        // its own.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.scriptPath)) return std::nullopt;
        } else if (a == "--data") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--out") {
            if (!value(o.outDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.sceneName)) return std::nullopt;
        } else if (a == "--dev") {
            if (!value(o.devSettings)) return std::nullopt;
        } else if (a == "--device") {
            if (!value(v)) return std::nullopt;
            // Parsed here just to report bad text early; the text itself is stored and
            // applyDevice() parses it again.
            if (!DeviceProfile::parse(v)) {
                error = "--device: not a device: \"" + v + "\"";
                return std::nullopt;
            }
            o.device = v;
        } else if (a == "--system-version") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, n) || n <= 0) {
                error = "--system-version: not a version: \"" + v + "\"";
                return std::nullopt;
            }
            o.systemVersion = n;
        } else if (a == "--machine") {
            if (!value(v)) return std::nullopt;
            o.machine = v;
        } else if (a == "--zoom") {
            double z = 0;
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, z) || z <= 0 || z > 16) {
                error = "--zoom: not a zoom: \"" + v + "\"";
                return std::nullopt;
            }
            o.windowZoom = z;
        } else if (a == "--fixed-step") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            // Zero is refused because a fixedStep of 0 already means real time.
            if (!parseDouble(v, s) || s <= 0 || s > 1) {
                error = "--fixed-step: not a step: \"" + v + "\"";
                return std::nullopt;
            }
            o.fixedStep = s;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop, so the order of the options on the command line does not matter.
    if (o.headless && (o.scriptPath.empty() || o.dataDir.empty())) {
        error = "--headless needs --script FILE and --data DIR";
        return std::nullopt;
    }
    if (!o.headless && (!o.scriptPath.empty() || !o.dataDir.empty() || !o.outDir.empty())) {
        error = "--script, --data and --out belong to --headless";
        return std::nullopt;
    }
    return o;
}

// The whole profile is replaced first and the single settings are laid over it; the other way
// round, the device would wipe them out. Options not given leave the profile's values alone, and a
// device that fails to parse leaves the entire profile unchanged.
bool AppOptions::applyDevice(std::string& error) const {
    DeviceProfile& p = DeviceProfile::current();
    if (device) {
        auto parsed = DeviceProfile::parse(*device);
        if (!parsed) {
            error = "not a device: \"" + *device + "\"";
            return false;
        }
        p = *parsed;
    }
    if (systemVersion) p.systemMajorVersion = *systemVersion;
    if (machine) p.machine = *machine;
    if (windowZoom) p.windowZoom = *windowZoom;
    return true;
}

// ---- Host ---------------------------------------------------------------------------------

void Application::setSceneFactory(SceneFactory factory) { sceneFactory() = std::move(factory); }

namespace {
std::string& firstSceneFile() {
    static std::string name;
    return name;
}
}  // namespace

void Application::setFirstSceneFile(std::string name) { firstSceneFile() = std::move(name); }

void Application::setRootViewControllerFactory(RootViewControllerFactory factory) {
    rootViewControllerFactory() = std::move(factory);
}

UIWindow* Application::keyWindow() { return UIWindow::keyWindow(); }

namespace {
std::shared_ptr<UIApplicationDelegate>& delegateSlot() {
    static std::shared_ptr<UIApplicationDelegate> d;
    return d;
}
}  // namespace

void Application::setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) {
    delegateSlot() = std::move(delegate);
}

// A borrowed pointer: the slot keeps ownership, so it holds good until setDelegate() puts another
// delegate in.
UIApplicationDelegate* Application::delegate() { return delegateSlot().get(); }

Application* Application::current() { return g_current; }

unsigned Application::supportedInterfaceOrientations() {
    const UIViewController* root = nullptr;
    if (g_current && g_current->pendingRoot_) root = g_current->pendingRoot_.get();
    else if (g_current && g_current->mainWindow_) root = g_current->mainWindow_->rootViewController().get();
    else if (const UIWindow* key = UIWindow::keyWindow()) root = key->rootViewController().get();
    return root ? root->supportedInterfaceOrientations() : UIInterfaceOrientationMaskAll;
}

UIInterfaceOrientation Application::statusBarOrientation() {
    return DeviceProfile::current().interfaceOrientation();
}

// Needs no SDL: view, window and root controller exist before start(), so a host can be asked for
// its view or orientations without a window on screen.
Application::Application(AppOptions options) : options_(std::move(options)) {
    std::shared_ptr<UIViewController> root;
    if (rootViewControllerFactory()) root = rootViewControllerFactory()();
    if (root && delegateSlot()) {
        // As a storyboard's root: made now, its view loads once the delegate's launch is over
        // (start()); a plain controller holds the view until then. The orientations are the
        // waiting root's from the start, as an application's declared ones are.
        pendingRoot_ = std::move(root);
    }
    // A moved-from shared_ptr is null, so this makes the plain controller in both cases: no root
    // from the factory, or one just set aside in pendingRoot_.
    if (!root) root = std::make_shared<UIViewController>();
    // The view has the screen's bounds in the orientation the root allows.
    const DeviceProfile& device = DeviceProfile::current();
    const UIViewController& governing = pendingRoot_ ? *pendingRoot_ : *root;
    // The root's mask is passed by hand because g_current does not point to this host yet; the
    // static supportedInterfaceOrientations() would answer for some other root.
    const CGSize b =
        device.boundsIn(DeviceProfile::interfaceOrientation(device.orientation, governing.supportedInterfaceOrientations()));
    view_ = std::make_shared<SKView>(CGRect{0, 0, b.width, b.height});
    // Set before the window gets its root and becomes key, so code reached from those calls
    // already finds this host through current().
    previous_ = g_current;
    g_current = this;
    // The window shows the root controller, whose view is the scene view.
    mainWindow_ = std::make_shared<UIWindow>(view_->frame());
    root->setView(view_);
    mainWindow_->setRootViewController(root);
    mainWindow_->makeKeyAndVisible();
}

// Also cleans up after a start() that failed halfway, hence the test before each release. The font
// thread is joined first, because destroying a std::thread that is still joinable ends the
// program.
Application::~Application() {
    if (fontFinder_.joinable()) fontFinder_.join();
    SKTexture::endPrefetch(true);
    RasterCache::flush();
    mainWindow_.reset();
    if (view_) {
        view_->presentScene(nullptr);
        // The renderer goes while the GL context still exists, as GL objects cannot be deleted
        // without one. Context, window and SDL then follow in the reverse order of their making.
        view_->releaseRenderer();
    }
    if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
    if (g_current == this) g_current = previous_;
}

// A failure returns at once and leaves whatever was already made to the destructor. The delegate
// hears of the launch only after the window, the context and the renderer are ready.
bool Application::start() {
    if (options_.headless) {
        // Hints, not the environment alone: a caller's SDL_VIDEODRIVER must not open a window.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    // The first labels need the installed fonts; finding them overlaps the window's opening.
    fontFinder_ = std::thread(FontRegistry::findInstalledFonts);
    // So do the reading of the first screen's scene file and its pictures, the largest of which
    // take longer than the window.
    const std::string first = options_.sceneName.empty() ? firstSceneFile() : options_.sceneName;
    if (!first.empty()) {
        // The name is captured by value because the work overlaps the rest of start() and may
        // outlast this local.
        SKTexture::prefetch([first] {
            SceneLoader::preload(first);
            return SceneLoader::shownImageNames(first);
        });
    }
    // Touches come from the mouse and fingers ourselves; SDL's copies of each are dropped.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Console::line(std::string("app: cannot start the video system: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    // Sound is the audio engine's (AudioEngine), which opens the device and reports its absence.

    DeviceProfile& device = DeviceProfile::current();
    const CGSize b = device.deviceBounds();  // the window's shape; the view's may be turned
    // Headless ignores a requested zoom: 320 x 568 points at scale 2 become a 640 x 1136 window.
    // Otherwise a requested zoom wins over the fitted one, and the fitted one is written back to
    // the profile for its other readers.
    if (options_.headless) {
        zoom_ = device.scale;  // the drawable has the device's own pixels
    } else if (options_.windowZoom) {
        zoom_ = *options_.windowZoom;
    } else {
        zoom_ = fittingZoom(b, usableArea());
        device.windowZoom = zoom_;
    }

    // SDL reads these attributes while it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    // With high-DPI allowed the drawable can have more pixels than the window has units, which is
    // why sizes for drawing are asked of the drawable and not taken from w and h.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.headless) flags |= SDL_WINDOW_HIDDEN;
    const int w = std::max(1, static_cast<int>(std::lround(b.width * zoom_)));
    const int h = std::max(1, static_cast<int>(std::lround(b.height * zoom_)));
    window_ = SDL_CreateWindow(AppIdentity::current().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        Console::line(std::string("app: cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(window_);
    if (!ctx) {
        Console::line(std::string("app: cannot make a GL context: ") + SDL_GetError());
        return false;
    }
    glContext_ = ctx;
    SDL_GL_MakeCurrent(window_, ctx);
    // Headless frames do not wait for a display. Where vsync is refused the interval falls back to
    // 0, and run() then limits the frame rate itself.
    if (options_.headless) SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    // The first draw into a new drawable is when its memory is first written (on a software
    // rasteriser: page by page, by all its threads at once). A clear sent now, not waited for,
    // has that done while the launch below runs; the first frame clears again.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    // The renderer's programs compile now, beside that, rather than beside the first frame's
    // picture decoding.
    view_->makeRenderer();

    if (!options_.headless) {
        const CGSize least = minimumWindowSize(device.bounds(), usableArea());
        SDL_SetWindowMinimumSize(window_, static_cast<int>(least.width), static_cast<int>(least.height));
    }
    // Gives the view its drawable size before the delegate's launch code and the first scene can
    // look at it.
    windowResized();
    // Launch options: none; nothing launches this host with any.
    if (auto d = delegateSlot()) d->didFinishLaunching(*this, nullptr);
    // Moving the pointer out empties pendingRoot_, so orientation queries go to the window's root
    // from here on. The view is handed over before the controller enters the window, so the window
    // shows the scene view.
    if (auto root = std::move(pendingRoot_)) {
        root->setView(view_);
        mainWindow_->setRootViewController(root);
    }
    presentStartScene();
    // state_ starts as Inactive, so this is the first real change and is announced. A focus event
    // for the new window that arrives later finds the state Active and does nothing.
    lifecycle(LifecycleEvent::BecomeActive);
    return true;
}

// Tries the named scene, then the factory, then the default file, then an empty scene. With a
// named scene that is missing, the factory's is shown if there is one, else the empty one;
// namedSceneMissing_ stays true either way, so a caller can tell.
void Application::presentStartScene() {
    std::shared_ptr<SKScene> scene;
    if (!options_.sceneName.empty()) {
        scene = SceneLoader::loadScene(options_.sceneName);
        namedSceneMissing_ = !scene;
        if (!scene) Console::line("app: scene \"" + options_.sceneName + "\" not found");
    }
    if (!scene && sceneFactory()) scene = sceneFactory()();
    if (!scene && options_.sceneName.empty()) scene = SceneLoader::loadScene(kDefaultScene);
    if (!scene) {
        Console::line("app: no scene to present, showing an empty one");
        scene = SKNode::make<SKScene>(CGSize{768, 1024});
    }
    view_->presentScene(scene);
}

// Events come before the frame, so input counts in the frame that follows it and a quit draws no
// further one. When start() fails the result is 1 and terminate() is not called, as no launch was
// announced.
int Application::run() {
    if (!start()) return 1;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    const bool vsync = !options_.headless && SDL_GL_GetSwapInterval() != 0;
    while (pumpEvents()) {
        double dt = options_.fixedStep;
        const Uint64 now = SDL_GetPerformanceCounter();
        // A fixed step leaves the clock out of the scene's time; otherwise the counter's ticks are
        // divided by its frequency to give seconds.
        if (dt <= 0) dt = std::min(static_cast<double>(now - last) / freq, kMaxFrameSeconds);
        last = now;
        frame(dt);
        // Without vsync (or while minimised) do not spin a core at thousands of frames.
        if (!vsync || state_ == UIApplicationState::Background) {
            // now was read before frame(), so this covers the frame's whole work. A frame of 4 ms
            // leaves about 12.67 ms, cut to a delay of 12; one of 17 ms gets no delay.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
        }
    }
    // The order matters: endProcessIfAsked() does nothing until terminate() has run.
    terminate();
    endProcessIfAsked(0);
    return 0;
}

// The bounds are compared before layout and step, so a turned view is laid out and drawn at its
// new size in the same frame. Without a window the scene still steps and just the swap is left
// out.
void Application::frame(double dt) {
    // The screen's bounds follow the root: a new root of other orientations turns the view.
    if (view_->frame().size != DeviceProfile::current().bounds()) followScreen();
    mainWindow_->layoutIfNeeded();
    view_->step(dt);
    UserDefaults::standard().tick(FrameClock::now());
    if (window_ && glContext_) SDL_GL_SwapWindow(window_);
}

// Empties the queue even after a quit event. The result also reflects requestQuit(), which sets
// the same flag.
bool Application::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    return !quit_;
}

// Window units to view points through the letterbox of the drawable (which may have more
// pixels than the window has units).
CGPoint Application::windowToView(double x, double y) const {
    // In a window 400 units wide with an 800-pixel drawable, x = 100 becomes pixel 200, and the
    // view then takes the letterbox into account. With no window or no drawable size the input
    // comes back unchanged, one unit counting as one point.
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0 || view_->drawableWidth() <= 0 || view_->drawableHeight() <= 0) return {x, y};
    return view_->pointAtPixel({x * view_->drawableWidth() / ww, y * view_->drawableHeight() / wh});
}

// Scales the fraction to window units and goes on as for the mouse: 0.25 in a window 400 wide is
// 100. Without a window the fraction applies straight to the view's bounds, with no letterbox.
CGPoint Application::fingerToView(double x, double y) const {
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) {
        const CGSize b = view_->bounds().size;
        return {x * b.width, y * b.height};
    }
    return windowToView(x * ww, y * wh);
}

// Edges count as inside. The test is made for the start of a touch; moves and releases may lie
// outside, so a drag that leaves the view is still followed to its end.
bool Application::insideView(CGPoint p) const {
    const CGSize b = view_->bounds().size;
    return p.x >= 0 && p.y >= 0 && p.x <= b.width && p.y <= b.height;
}

// One touch at a time: touchSource_ names the input that began it, and the other input is ignored
// until it is cleared. A new touch also waits while the view has an active touch that did not
// start here.
void Application::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The release may go to another window, so the touch is cancelled now. With the source
            // cleared, a button-up or finger-up that still arrives is ignored.
            view_->cancelTouch();
            touchSource_ = TouchSource::None;
            lifecycle(LifecycleEvent::ResignActive);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            lifecycle(LifecycleEvent::BecomeActive);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            view_->cancelTouch();
            touchSource_ = TouchSource::None;
            lifecycle(LifecycleEvent::EnterBackground);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            lifecycle(LifecycleEvent::EnterForeground);
            break;
        // SDL sends this for sizes set by the program as well as by the user, so both reach
        // windowResized().
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            windowResized();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN: {
        // Mouse events that SDL derives from a finger are skipped; the finger events deal with
        // that touch, which would otherwise count twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (touchSource_ != TouchSource::None || view_->hasActiveTouch()) break;
        const CGPoint p = windowToView(e.button.x, e.button.y);
        if (!insideView(p)) break;  // the bars are not the screen
        touchSource_ = TouchSource::Mouse;
        view_->touchDown(p);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || touchSource_ != TouchSource::Mouse) break;
        view_->touchMove(windowToView(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (touchSource_ != TouchSource::Mouse) break;
        // Cleared before the view is told, so code run by touchUp() finds the input already free.
        touchSource_ = TouchSource::None;
        view_->touchUp(windowToView(e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN: {
        if (touchSource_ != TouchSource::None || view_->hasActiveTouch()) break;
        const CGPoint p = fingerToView(e.tfinger.x, e.tfinger.y);
        if (!insideView(p)) break;
        touchSource_ = TouchSource::Finger;
        // Remembered so that a second finger's motion and release, which carry another id, cannot
        // move or end this touch.
        fingerId_ = e.tfinger.fingerId;
        view_->touchDown(p);
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (touchSource_ != TouchSource::Finger || e.tfinger.fingerId != fingerId_) break;
        const CGPoint p = fingerToView(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERMOTION) {
            view_->touchMove(p);
        } else {
            touchSource_ = TouchSource::None;
            view_->touchUp(p);
        }
        break;
    }
    default:
        break;
    }
}

void Application::post(const char* name) { NotificationCenter::defaultCenter().post(name); }

// Each case checks the current state, stores the new one and only then tells anyone, so observers
// see the new state and a repeated event returns early. Notifications go out before the matching
// delegate call. Skipped steps are filled in by calling itself: minimising an active window
// resigns first.
void Application::lifecycle(LifecycleEvent event) {
    switch (event) {
    case LifecycleEvent::ResignActive:
        if (state_ != UIApplicationState::Active) return;
        state_ = UIApplicationState::Inactive;
        post(AppNotification::WillResignActive);
        if (auto d = delegateSlot()) d->willResignActive(*this);
        break;
    case LifecycleEvent::EnterBackground:
        if (state_ == UIApplicationState::Active) lifecycle(LifecycleEvent::ResignActive);
        // Tests the state afresh after the nested resign, and also drops a second event when
        // minimised and hidden arrive together.
        if (state_ != UIApplicationState::Inactive) return;
        state_ = UIApplicationState::Background;
        post(AppNotification::DidEnterBackground);
        if (auto d = delegateSlot()) d->didEnterBackground(*this);
        // Comes after the observers and the delegate, so defaults they set on entering the
        // background are written too.
        UserDefaults::standard().flush();  // the process may be ended without another word
        // As the mobile platform does for an application in the background: nothing is heard.
        if (AudioEngine* audio = AudioEngine::shared()) audio->setSuspended(true);
        break;
    case LifecycleEvent::EnterForeground:
        if (state_ != UIApplicationState::Background) return;
        state_ = UIApplicationState::Inactive;
        if (AudioEngine* audio = AudioEngine::shared()) audio->setSuspended(false);
        post(AppNotification::WillEnterForeground);
        if (auto d = delegateSlot()) d->willEnterForeground(*this);
        // Restoring goes on to Active without waiting for a focus event; if one follows, it
        // changes nothing.
        lifecycle(LifecycleEvent::BecomeActive);
        break;
    case LifecycleEvent::BecomeActive:
        // Focus can return before the restore event does. EnterForeground sets Inactive and calls
        // back here for the rest, so this call has to return instead of going on.
        if (state_ == UIApplicationState::Background) {
            lifecycle(LifecycleEvent::EnterForeground);
            return;
        }
        if (state_ != UIApplicationState::Inactive) return;
        state_ = UIApplicationState::Active;
        post(AppNotification::DidBecomeActive);
        if (auto d = delegateSlot()) d->didBecomeActive(*this);
        break;
    }
}

// The flag is set before anything is announced, so an observer that calls terminate() again
// returns at once. Defaults are flushed after the delegate's call, which keeps what it saves in
// willTerminate().
void Application::terminate() {
    if (terminated_) return;
    terminated_ = true;
    post(AppNotification::WillTerminate);
    if (auto d = delegateSlot()) d->willTerminate(*this);
    UserDefaults::standard().flush();
    // Pictures still being made ahead are given up: the process may end now.
    SKTexture::endPrefetch(false);
    RasterCache::flush();  // the rasters still being kept, so the next launch finds them
    ProgramCache::flush();
}

void Application::endProcessIfAsked(int code) {
#if !defined(__SANITIZE_ADDRESS__)
    // Without terminate() nothing has been flushed yet, so the process is not ended here in that
    // case.
    if (!terminated_ || !options_.endProcessWhenDone) return;
    BackgroundWriter::shared().flush();
    std::fflush(nullptr);
    // _Exit runs no destructors or exit handlers and need not flush the C streams, so the
    // background writes and fflush(nullptr), which covers all output streams, have to come first.
    std::_Exit(code);
#else
    (void)code;
#endif
}

// Before start() there is no window to size, so just the view and the UIWindow follow.
void Application::deviceDidChange() {
    const DeviceProfile& device = DeviceProfile::current();
    const CGSize b = device.deviceBounds();
    if (!window_) {
        followScreen();
        return;
    }
    // A zoom given on the command line survives a change of device; otherwise headless takes the
    // new scale and a visible window is fitted to the screen again.
    if (options_.headless) zoom_ = device.scale;
    else if (!options_.windowZoom) zoom_ = fittingZoom(b, usableArea());
    if (!options_.headless) {
        const CGSize least = minimumWindowSize(device.bounds(), usableArea());
        SDL_SetWindowMinimumSize(window_, static_cast<int>(least.width), static_cast<int>(least.height));
    }
    // resizeWindow() ends in windowResized(), which also gives the view its new bounds, so
    // followScreen() is not called separately here.
    resizeWindow(std::max(1, static_cast<int>(std::lround(b.width * zoom_))),
                 std::max(1, static_cast<int>(std::lround(b.height * zoom_))));
}

// Sizes below 1 are raised to 1. Drawable and view are refreshed even after a failure, from the
// window that was kept.
bool Application::resizeWindow(int w, int h) {
    if (!window_) return false;
    bool resized = true;
    w = std::max(1, w);
    h = std::max(1, h);
    if (options_.headless) {
        // The offscreen driver keeps a window's surface at the size it was made with, so a
        // headless window of another size is a new window; the GL context (and every texture
        // in it) moves over to it.
        int ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ow, &oh);
        if (ow != w || oh != h) {
            // Copying the old window's flags keeps the replacement hidden.
            SDL_Window* next = SDL_CreateWindow(AppIdentity::current().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                                SDL_GetWindowFlags(window_) | SDL_WINDOW_OPENGL);
            // The context is bound to the new window before the old one is destroyed, so it is not
            // left without a drawable.
            if (next && SDL_GL_MakeCurrent(next, static_cast<SDL_GLContext>(glContext_)) == 0) {
                SDL_DestroyWindow(window_);
                window_ = next;
            } else {
                Console::line(std::string("app: cannot resize the headless window: ") + SDL_GetError());
                resized = false;
                if (next) {
                    // Binds the context back to the old window before the unused one goes.
                    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));
                    SDL_DestroyWindow(next);
                }
            }
        }
    } else {
        SDL_SetWindowSize(window_, w, h);
    }
    windowResized();
    return resized;
}

// The view always has the main screen's bounds; a window of another shape letterboxes it (SKView).
void Application::windowResized() {
    followScreen();
    int pw = 0, ph = 0;
    // Asks for pixels, not window units. With no window the size stays 0 x 0, which windowToView()
    // takes as unknown.
    if (window_) SDL_GL_GetDrawableSize(window_, &pw, &ph);
    view_->setDrawableSize(pw, ph);
}

// An empty size stands for unknown; fittingZoom() then answers 1 and minimumWindowSize() skips the
// limit.
CGSize Application::usableArea() {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return {};
    return {double(usable.w), double(usable.h)};
}

// For 320 x 568 points on 1440 x 860 the ratios are 4.5 and about 1.514; 0.9 of the smaller is
// about 1.363, a window of 436 x 774. The result stays between 0.25 and 4, so on a very small area
// the lower bound can exceed the 0.9 share. The negated tests also catch NaN.
double Application::fittingZoom(CGSize points, CGSize usable) {
    if (!(points.width > 0) || !(points.height > 0) || !(usable.width > 0) || !(usable.height > 0)) return 1;
    return std::clamp(kWindowShareOfScreen * std::min(usable.width / points.width, usable.height / points.height),
                      0.25, 4.0);
}

// For 768 x 1024 points the zoom is 360 / 768 = 0.46875, giving 360 x 480. If the usable area is
// 1440 x 400, the height limits it to 0.390625, giving 300 x 400: fitting the screen comes before
// the readable size. Rounding down keeps the result within the area.
CGSize Application::minimumWindowSize(CGSize points, CGSize usable) {
    if (!(points.width > 0) || !(points.height > 0)) return {1, 1};
    double zoom = kMinimumShortSide / std::min(points.width, points.height);
    if (usable.width > 0 && usable.height > 0)
        zoom = std::min(zoom, std::min(usable.width / points.width, usable.height / points.height));
    return {std::max(1.0, std::floor(points.width * zoom)), std::max(1.0, std::floor(points.height * zoom))};
}

void Application::followScreen() {
    const CGSize b = DeviceProfile::current().bounds();
    const CGRect frame{0, 0, b.width, b.height};
    // Skips setFrame() when nothing changed; the UIWindow is synced regardless, as its frame is
    // set separately.
    if (view_->frame() != frame) view_->setFrame(frame);
    syncWindowFrame();
}

void Application::syncWindowFrame() {
    mainWindow_->setFrame(view_->frame());
    mainWindow_->layoutIfNeeded();
}
