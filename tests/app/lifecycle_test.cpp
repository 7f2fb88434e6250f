// Window events become the application's lifecycle notifications, once per change of state.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

const char* kNames[] = {AppNotification::WillResignActive, AppNotification::DidEnterBackground,
                        AppNotification::WillEnterForeground, AppNotification::DidBecomeActive,
                        AppNotification::WillTerminate};

// Short names for the notifications, in the order they were posted.
class Recorder {
public:
    Recorder() {
        for (const char* n : kNames) {
            const std::string name = n;
            tokens_.push_back(NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this, name](const Notification&) { seen.push_back(shortName(name)); }));
        }
    }
    ~Recorder() {
        for (auto& t : tokens_) NotificationCenter::defaultCenter().removeObserver(t);
    }
    static std::string shortName(const std::string& n) {
        // "UIApplicationWillResignActiveNotification" -> "WillResignActive"
        return n.substr(13, n.size() - 13 - 12);
    }
    std::vector<std::string> seen;

private:
    std::vector<NotificationCenter::Token> tokens_;
};

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// A scene that logs the touch phases it gets.
class TouchLog : public SKScene {
public:
    TouchLog() : SKScene(CGSize{768, 1024}) {}
    void touchesBegan(const TouchSet&) override { phases.push_back("began"); }
    void touchesMoved(const TouchSet&) override { phases.push_back("moved"); }
    void touchesEnded(const TouchSet&) override { phases.push_back("ended"); }
    void touchesCancelled(const TouchSet&) override { phases.push_back("cancelled"); }
    std::vector<std::string> phases;
};

TEST(Lifecycle, WindowEventsPostTheSequence) {
    Application app;  // not started: no window, the events are fed by hand
    Recorder r;
    const SDL_WindowEventID events[] = {
        SDL_WINDOWEVENT_FOCUS_GAINED,  // launch: becomes active
        SDL_WINDOWEVENT_FOCUS_GAINED,  // again: no change
        SDL_WINDOWEVENT_FOCUS_LOST,    SDL_WINDOWEVENT_MINIMIZED,
        SDL_WINDOWEVENT_RESTORED,      SDL_WINDOWEVENT_FOCUS_GAINED,  // already active
        SDL_WINDOWEVENT_MINIMIZED,     // straight from active: resigns first
        SDL_WINDOWEVENT_FOCUS_GAINED,  // back from the background by focus alone
        SDL_WINDOWEVENT_RESTORED,
    };
    for (auto id : events) app.handleEvent(windowEvent(id));
    app.terminate();
    app.terminate();
    EXPECT_EQ(r.seen, (std::vector<std::string>{
                          "DidBecomeActive", "WillResignActive", "DidEnterBackground",
                          "WillEnterForeground", "DidBecomeActive", "WillResignActive",
                          "DidEnterBackground", "WillEnterForeground", "DidBecomeActive",
                          "WillTerminate"}));
    EXPECT_EQ(app.applicationState(), UIApplicationState::Active);
}

// Only the background silences the game, as on the mobile platform; losing focus does not.
TEST(Lifecycle, TheBackgroundSuspendsTheSoundAndFocusLossDoesNot) {
    Application app;
    AudioEngine* audio = AudioEngine::start(AudioEngine::Output::Recording);
    struct Step {
        SDL_WindowEventID event;
        bool suspended;
    };
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, false}, {SDL_WINDOWEVENT_FOCUS_LOST, false},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false}, {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_FOCUS_LOST, true},    {SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT_HIDDEN, true},        {SDL_WINDOWEVENT_SHOWN, false},
        {SDL_WINDOWEVENT_MINIMIZED, true},     {SDL_WINDOWEVENT_FOCUS_GAINED, false},
    };
    for (const Step& s : steps) {
        app.handleEvent(windowEvent(s.event));
        EXPECT_EQ(audio->suspended(), s.suspended) << "after window event " << int(s.event);
    }
    EXPECT_EQ(app.applicationState(), UIApplicationState::Active);
    // Each change reached the engine once.
    int changes = 0;
    for (const auto& c : audio->calls()) changes += c.op == "suspend";
    EXPECT_EQ(changes, 6);
    AudioEngine::shutdown();
}

TEST(Lifecycle, FocusLossCancelsTheTouch) {
    Application app;
    auto scene = SKNode::make<TouchLog>();
    app.view().presentScene(scene);
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 10;
    app.handleEvent(down);
    SDL_Event synthesized = down;  // SDL's copy of a finger: dropped
    synthesized.type = SDL_MOUSEMOTION;
    synthesized.motion.which = SDL_TOUCH_MOUSEID;
    app.handleEvent(synthesized);
    app.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    app.handleEvent(up);  // the touch is already over

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    app.handleEvent(finger);
    SDL_Event other = finger;  // a second finger while the first is down
    other.tfinger.fingerId = 4;
    other.type = SDL_FINGERUP;
    app.handleEvent(other);
    finger.type = SDL_FINGERUP;
    app.handleEvent(finger);

    EXPECT_EQ(scene->phases, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
}

}  // namespace
