// Whole sessions of the game: a headless script (docs/headless-script.md) played in this process on
// the real host (offscreen window, fixed step) with the game's own main scene, over a data folder
// the caller keeps, so that a second session over the same folder starts the way a new process
// would: the stored defaults and saves read back from disk, a new launch, a new console.
//
// A "dump" step hands the live main scene to the caller's hook under the dump's name; a
// "screenshot" step writes a PNG when $QV_GAMEFLOW_OUT names a folder (and does nothing
// otherwise).
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScenesAndNodes/QVLLeavesNode.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/services/Analytics.h"
#include "support/LaunchWorld.h"
#include "support/Scratch.h"
#include "support/ScriptSteps.h"

namespace gameflow {

inline std::string dataFile(const std::string& name) { return std::string(QV_TEST_DATA) + "/gameflow/" + name; }

struct Session {
    bool started = false;
    std::string error;
    std::vector<std::string> console;  // every console line of the session
    std::vector<std::string> events;   // the analytics events, in order
};

using DumpHook = std::function<void(const std::string& dumpName, QVLMainScene& scene)>;

// Plays the script once over the data folder as a new launch of the game. Leaves the process as
// it found it (the folder keeps what the session wrote).
inline Session play(const std::string& scriptFile, const std::filesystem::path& dataDir, const DumpHook& hook = {}) {
    Session out;
    std::string error;
    const auto script = HeadlessScript::parse(readFile(scriptFile), error);
    if (!script) {
        out.error = scriptFile + ": " + error;
        return out;
    }

    const LaunchWorld world(dataDir);
    QVLScreenServices::install(nullptr);
    QVLMainScene::resetLaunchStateForTesting();
    QVLLeavesNode::resetSharedForTesting();
    Analytics::setRecording(true);
    Analytics::clearRecorded();
    // As the game's headless runs: silent, every sound call recorded.
    AudioEngine::start(AudioEngine::Output::Recording);
    if (script->device) DeviceProfile::current() = *DeviceProfile::parse(*script->device);
    Random::reseed(script->randomSeed.value_or(0));

    const char* shots = std::getenv("QV_GAMEFLOW_OUT");
    AppOptions o;
    o.headless = true;
    o.fixedStep = script->step;
    o.sceneName = script->scene.empty() ? "QVLMainScene" : script->scene;
    {
        Application app(o);
        out.started = app.start() && !app.namedSceneMissing();
        auto scene = std::dynamic_pointer_cast<QVLMainScene>(app.view().scene());
        if (!out.started || !scene) {
            out.error = "the game did not start on its main scene";
        } else {
            app.view().setDrawsEveryStep(script->renderEveryFrame);
            playScriptSteps(app, *scene, *script, shots, [&](const std::string& name) {
                if (hook) hook(name, *scene);
            });
        }
        // The end of the process: the application terminates and the store is written.
        app.terminate();
    }
    AudioEngine::shutdown();
    out.console = Console::lines();
    out.events = Analytics::recordedNames();

    Analytics::setRecording(false);
    Analytics::clearRecorded();
    QVLLeavesNode::resetSharedForTesting();
    return out;
}

// The lines of the console that hold the fragment, in order.
inline std::vector<std::string> linesWith(const std::vector<std::string>& lines, std::string_view fragment) {
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.find(fragment) != std::string::npos) out.push_back(line);
    return out;
}

inline long countOf(const std::vector<std::string>& names, std::string_view name) {
    long n = 0;
    for (const auto& s : names) n += s == name;
    return n;
}

}  // namespace gameflow
