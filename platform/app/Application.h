// Application: the desktop host. It owns the SDL window with its GL context, the scene view (SKView)
// and the frame loop, turns SDL events into touches and lifecycle notifications, and decides
// which scene is presented (the game installs a scene factory; without one a scene file is
// loaded by name).
//
// Lifecycle (notifications through the default NotificationCenter, plain string names):
//   window loses focus         -> UIApplicationWillResignActiveNotification (nothing else: the
//                                 sound plays on)
//   window minimised or hidden -> (resign first when still active)
//                                 UIApplicationDidEnterBackgroundNotification, then the shared
//                                 audio engine is suspended: nothing is heard in the background
//   window restored or shown   -> the audio engine goes on, then
//                                 UIApplicationWillEnterForegroundNotification and
//                                 UIApplicationDidBecomeActiveNotification
//   window gains focus         -> UIApplicationDidBecomeActiveNotification (the foreground pair
//                                 when coming back from the background)
//   quit                       -> UIApplicationWillTerminateNotification, then the user defaults
//                                 are written to disk
// A notification is posted only when the state changes, so SDL's doubled events (focus and
// restore) post once. The first frame's DidBecomeActive comes after the scene is presented.
//
// The window: the first one takes 0.9 of the screen's usable area on its tighter side, in the
// device's shape as it is held; it can be resized freely down to a minimum that keeps text
// readable. Whatever its shape, the view keeps the main screen's bounds (in the interface
// orientation: a portrait-only game on a device held sideways keeps a portrait view in a
// landscape window) and is letterboxed in it (see SKView), and mouse and finger input is mapped
// back through the same rectangle; a touch cannot begin in the bars.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/DeviceProfile.h"
#include "platform/app/SKView.h"

class UIApplicationDelegate;
union SDL_Event;
struct SDL_Window;
class UIViewController;
class UIWindow;

// What the command line asks of the host.
struct AppOptions {
    bool headless = false;
    std::string scriptPath;   // headless: the script to run
    std::string dataDir;      // headless: every file the game writes goes below it
    std::string outDir;       // headless: screenshots and dumps (default: the data folder)
    std::string sceneName;    // a scene file to present instead of the game's own scene
    std::optional<std::string> device;          // DeviceProfile::parse text
    std::optional<int> systemVersion;
    std::optional<std::string> machine;
    std::optional<double> windowZoom;           // window pixels per point
    double fixedStep = 0;     // seconds per frame; 0: real time
    std::string devSettings;  // the development switches' file (DevSettings); empty: none
    // The executable's own run (not a test's): once terminate() has put everything on disk, the
    // process ends there (Application::endProcessIfAsked).
    bool endProcessWhenDone = false;

    // <command> [--headless --script FILE --data DIR [--out DIR]] [--device TEXT]
    //           [--system-version N] [--machine ID] [--zoom Z] [--scene NAME] [--fixed-step S]
    //           [--dev FILE]
    // None, with the reason in error, when an option is unknown or its value is bad.
    static std::optional<AppOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
    // Puts the device options into DeviceProfile::current(); false with error when the
    // device text is not understood.
    bool applyDevice(std::string& error) const;
};

enum class UIApplicationState { Active, Inactive, Background };
enum class LifecycleEvent { ResignActive, EnterBackground, EnterForeground, BecomeActive };

namespace AppNotification {
inline constexpr const char* WillResignActive = "UIApplicationWillResignActiveNotification";
inline constexpr const char* DidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* WillEnterForeground = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* DidBecomeActive = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* WillTerminate = "UIApplicationWillTerminateNotification";
}  // namespace AppNotification

class Application {
public:
    using SceneFactory = std::function<std::shared_ptr<SKScene>()>;
    using RootViewControllerFactory = std::function<std::shared_ptr<UIViewController>()>;

    // The scene the host presents at start-up: the game installs its own before run. Without
    // a factory (or when it gives none) the scene file named on the command line, else
    // "TestScene", is loaded; when that fails too a plain scene is shown.
    static void setSceneFactory(SceneFactory factory);
    // The scene file the first screen is built from when the command line names none. A hint:
    // start() has that file's pictures rasterised while the window opens (SKTexture::prefetch).
    static void setFirstSceneFile(std::string name);
    // The game's application delegate: told of the launch and of every lifecycle change. Kept
    // for the life of the process (null: none).
    static void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate);
    static UIApplicationDelegate* delegate();
    // The root view controller of the host's window, made when a host is constructed: the
    // factory's (when one is installed and gives one), else a plain UIViewController. Either way
    // its view is the host's SKView, and presented controllers lie over the scene. With an
    // application delegate set, the factory's controller takes the window (and loads its view)
    // in start(), right after the delegate's launch; a plain controller stands in until then.
    static void setRootViewControllerFactory(RootViewControllerFactory factory);
    // The running host, if any (the one most recently constructed and still alive).
    static Application* current();
    // The orientations the interface may take: those of the running host's root view controller
    // (the one waiting for the delegate's launch to end already counts), else those of the key
    // window's root; all of them without a root.
    static unsigned supportedInterfaceOrientations();
    // The status-bar orientation: the interface's (DeviceProfile::interfaceOrientation), the
    // device's as far as the root supports it.
    static UIInterfaceOrientation statusBarOrientation();

    explicit Application(AppOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // SDL, the window and its GL context, then the first scene. Logs one line and returns
    // false when the window or the context cannot be made.
    bool start();
    // The real-time loop until quit (fixed steps when the options ask for them); then
    // terminate(). Returns the process exit code.
    int run();

    // One frame of dt seconds: view step (update, actions, physics, render) and buffer swap.
    void frame(double dt);
    // Handles the pending SDL events; false once quit was asked for.
    bool pumpEvents();
    void handleEvent(const SDL_Event& event);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    void lifecycle(LifecycleEvent event);
    UIApplicationState applicationState() const { return state_; }
    // WillTerminate and the user-defaults flush; once.
    void terminate();
    // After terminate(), when the options ask for it: waits for the background writes, flushes
    // the console and ends the process with the code, leaving the scene, the GL context and the
    // heap to the kernel, which takes them back at once (taking them apart one by one while the
    // rasteriser's threads still run costs tens of milliseconds of page-table flushes). Builds
    // with the leak checker return instead and take everything apart, so that it can look.
    void endProcessIfAsked(int code);

    // Follows a new DeviceProfile::current(): window size and view bounds.
    void deviceDidChange();
    // Gives the window a size in window units (headless: a new offscreen window of that size,
    // its drawable as many pixels). The view keeps the screen's bounds, letterboxed in the window.
    // False (with a console line) when a headless window of that size cannot be made.
    bool resizeWindow(int width, int height);

    // The first window's zoom (window units per point) for a view of these points: the largest
    // that keeps the window within 0.9 of the screen's usable area on both sides.
    static double fittingZoom(CGSize points, CGSize usable);
    // The least window size: the view's short side in 360 window units at least, within the
    // usable area when one is known (empty: none known).
    static CGSize minimumWindowSize(CGSize points, CGSize usable);
    // Presents the start-up scene (factory, scene file, fallback).
    void presentStartScene();
    // The scene file named in the options could not be loaded (something else is shown).
    bool namedSceneMissing() const { return namedSceneMissing_; }

    SKView& view() { return *view_; }
    const std::shared_ptr<SKView>& viewPtr() const { return view_; }
    SDL_Window* window() const { return window_; }
    // The host's window (key and visible from construction) and the current key window.
    UIWindow& mainWindow() const { return *mainWindow_; }
    static UIWindow* keyWindow();
    const AppOptions& options() const { return options_; }

private:
    void windowResized();
    CGPoint windowToView(double x, double y) const;
    CGPoint fingerToView(double x, double y) const;  // SDL's finger positions, 0 to 1 of the window
    bool insideView(CGPoint viewPoint) const;
    static CGSize usableArea();  // of the first display; empty when unknown
    void post(const char* name);
    void followScreen();  // the view takes the main screen's bounds, the window its frame
    void syncWindowFrame();

    AppOptions options_;
    std::shared_ptr<SKView> view_;
    std::shared_ptr<UIWindow> mainWindow_;
    std::shared_ptr<UIViewController> pendingRoot_;  // the factory's root, until launch is over
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool sdlStarted_ = false;
    std::thread fontFinder_;  // finds the installed fonts while the window opens
    bool quit_ = false;
    bool terminated_ = false;
    bool namedSceneMissing_ = false;
    double zoom_ = 1;  // window units per view point of a window made for the device
    UIApplicationState state_ = UIApplicationState::Inactive;
    // Which input owns the active touch: the mouse, or one finger.
    enum class TouchSource { None, Mouse, Finger };
    TouchSource touchSource_ = TouchSource::None;
    long long fingerId_ = 0;
    Application* previous_ = nullptr;
};
