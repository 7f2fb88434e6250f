#include "app/GameMain.h"

#include <malloc.h>

#include <cstdio>
#include <memory>

#include "app/AppDelegate.h"
#include "app/QVLGameViewController.h"
#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/DevSettings.h"

const char* quorvelVersion();

namespace {
constexpr const char* kStartScene = "QVLMainScene";
}  // namespace

int runGame(const std::vector<std::string>& args, const GameLaunch& launch) {
    // Before any thread starts: one heap for every thread (the rasteriser's threads and the
    // decoders would each keep an arena of their own), and large blocks (pictures, texture
    // storage) always mapped on their own, so that freeing one gives its memory back instead of
    // raising the threshold and leaving the next ones in the heap for good.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    AppIdentity::set(launch.identity);
    const char* command = launch.identity.command.c_str();
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s %s\n%s\n", command, quorvelVersion(), AppOptions::usage().c_str());
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("%s %s\n", command, quorvelVersion());
        return 0;
    }
    std::string error;
    auto options = AppOptions::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s\n", command, error.c_str(), AppOptions::usage().c_str());
        return 2;
    }
    // The development switches come only from a file a developer names; normal play has none.
    const bool devLoaded = options->devSettings.empty() ? DevSettings::loadFromEnvironment(&error)
                                                        : DevSettings::load(options->devSettings, &error);
    if (!devLoaded) {
        std::fprintf(stderr, "%s: development settings: %s\n", command, error.c_str());
        return 2;
    }
    if (launch.registerClasses) launch.registerClasses();
    options->endProcessWhenDone = true;  // nothing runs after the game in this process
    // The application delegate runs the launch sequence once the host has its window, before the
    // first scene, and hears every lifecycle change after it.
    Application::setDelegate(std::make_shared<AppDelegate>());
    // The game's root view controller presents the main scene itself once its view has loaded
    // (768 x 1248 on elongated phones, else 768 x 1024), so the host keeps what it shows. --scene
    // (or a script's scene) shows another scene alone, without the game's root controller.
    Application::setRootViewControllerFactory([]() -> std::shared_ptr<UIViewController> {
        const Application* app = Application::current();
        if (app && !app->options().sceneName.empty()) return nullptr;
        return std::make_shared<QVLGameViewController>();
    });
    Application::setFirstSceneFile(kStartScene);
    Application::setSceneFactory([]() -> std::shared_ptr<SKScene> {
        const Application* app = Application::current();
        if (app && app->viewPtr() && app->viewPtr()->scene()) return app->viewPtr()->scene();
        return SceneLoader::loadScene(kStartScene);
    });
    if (options->headless) {
        // Headless runs are silent: every sound call is recorded for the state dumps instead.
        AudioEngine::start(AudioEngine::Output::Recording);
        return HeadlessDriver::run(*options);
    }
    if (!options->applyDevice(error)) {
        std::fprintf(stderr, "%s: %s\n", command, error.c_str());
        return 2;
    }
    AudioEngine::start(AudioEngine::Output::Device);
    Application app(*options);
    return app.run();
}
