// UIApplicationDelegate: what the host tells the game's application delegate. Launch comes once,
// after the window and its GL context exist and before the first scene is presented; the
// lifecycle calls follow the host's state changes, each right after its notification is posted.
// Every call arrives on the main thread.
#pragma once

#include <optional>

#include "platform/foundation/Value.h"

class Application;

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    // The launch options are none on this host (nothing launches the game with options).
    virtual bool didFinishLaunching(Application& application, const DictionaryPtr& launchOptions) {
        return true;
    }
    virtual void willResignActive(Application& application) {}
    virtual void didEnterBackground(Application& application) {}
    virtual void willEnterForeground(Application& application) {}
    virtual void didBecomeActive(Application& application) {}
    virtual void willTerminate(Application& application) {}
};
