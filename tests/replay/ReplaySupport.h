// Whole-game replays: a tape (a headless script, docs/headless-script.md) played in this process on
// the real host (offscreen window, fixed step) with the game's own main scene: the tape starts on
// the home screen and taps the mode's play button, and the game screen plays the game. The run
// starts from a fresh data folder that may hold a saved game (a board-info fixture, the format of
// BoardPreviewScene) and, for a returning player, the defaults of one whose classic best is 2 (no
// guided first game); the test reads the game screen's board itself: its grid, pieces, stamps,
// points and turns.
//
// A "dump" step takes a snapshot of the board under the dump's name; a "screenshot" step writes a
// PNG when $QV_REPLAY_OUT names a folder (and does nothing otherwise).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"
#include "ScenesAndNodes/QVLGameObject.h"
#include "ScenesAndNodes/QVLGameOverObject.h"
#include "ScenesAndNodes/QVLLeavesNode.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "board/QVLBoard.h"
#include "board/QVLBoardInfo.h"
#include "dev/BoardPreviewScene.h"
#include "platform/app/Application.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "player/QVLUserData.h"
#include "support/LaunchWorld.h"
#include "support/Scratch.h"
#include "support/ScriptSteps.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

namespace replay {

using Json = nlohmann::json;

inline std::string dataFile(const std::string& name, const std::string& folder = "replay") {
    return std::string(QV_TEST_DATA) + "/" + folder + "/" + name;
}

// One cell as the pictures show it: its number, "R" for a rainbow cell, "." for none.
inline char cellMark(const std::shared_ptr<QVLCell>& cell) {
    if (!cell) return '.';
    if (cell->cellType == QVLCellType::detroySameColor) return 'R';
    return char('0' + cell->value);
}

// Everything a replay is judged by, as JSON (so two runs compare whole and a failure prints it).
//   "board":   rows from the top, one mark per column
//   "colours": the same with the colour index of each cell (match3 compares these too)
//   "current", "next": "<column>,<row>:" then the cells as "<local x><local y>=<mark>"
//   "popup":   the scene file of the popup on show, or null
//   "gameOver": the game-over screen is on show (the switch to it over)
inline Json boardState(const QVLMainScene& scene) {
    Json j;
    const auto board = scene.gameObject ? scene.gameObject->boardGame : nullptr;
    if (!board) return j;
    Json rows = Json::array(), colours = Json::array();
    for (int y = board->heightMapSize - 1; y >= 0; --y) {
        std::string row, colour;
        for (int x = 0; x < board->widthMapSize; ++x) {
            const auto& cell = board->cellsOnBoard.at(x).at(y);
            row += cellMark(cell);
            colour += cell ? char('0' + cell->colorIndex) : '.';
        }
        rows.push_back(row);
        colours.push_back(colour);
    }
    auto piece = [](const std::shared_ptr<QVLShape>& shape) -> Json {
        if (!shape) return nullptr;
        std::string text = std::to_string(shape->shapeXPosition) + "," + std::to_string(shape->shapeYPosition) + ":";
        for (const auto& cell : shape->cells)
            text += " " + std::to_string(cell->localXPosition) + std::to_string(cell->localYPosition) + "=" +
                    cellMark(cell);
        return text;
    };
    j["board"] = rows;
    j["colours"] = colours;
    j["current"] = piece(board->currentShape);
    j["next"] = piece(board->nextShape);
    j["stamps"] = board->stamp10();
    j["points"] = board->boardInfo ? board->boardInfo->score : -1;
    j["turns"] = board->boardInfo ? board->boardInfo->totalTurnCount : -1;
    j["level"] = board->shapeSpeedLevel;
    j["secondsPerRow"] = board->shapeSpeed;
    j["lost"] = board->gameWasLose;
    j["gameOver"] = scene.gameoverNode && scene.gameoverNode->isPresenting;
    j["touchEnabled"] = board->touchIsEnable;
    j["paused"] = board->isPaused();
    // The popup on show over the board (its scene file), none when no popup is up.
    j["popup"] = nullptr;
    if (scene.mainNode && scene.mainNode->inGameTutorial && scene.mainNode->inGameTutorial->isShowing() &&
        scene.mainNode->inGameTutorial->mainNode)
        j["popup"] = scene.mainNode->inGameTutorial->mainNode->fileNamed();
    return j;
}

struct Outcome {
    bool started = false;
    std::string error;
    Json final;                        // the board at the end of the tape
    std::map<std::string, Json> dumps;  // the board at each dump step
    std::map<std::string, std::vector<std::string>> consoleAt;  // console lines at each dump
    std::vector<std::string> console;   // every console line of the run
    Json defaultsAtEnd;                 // the user-defaults store before the game terminates
};

struct Options {
    std::optional<std::string> savedGame;  // a board-info fixture written as the mode's saved game
    QVLGameMode savedGameMode = QVLGameMode::classic;
    Dictionary remoteDefaults;             // remote configuration the run reads
    std::string dataFolder = "replay";     // the folder below tests/data searched first for files
    bool videoReady = false;               // a rewarded video is ready during the run
    bool returningPlayer = true;           // the classic best is 2: Play starts no guided game
    // Called at every dump step with the dump's name, the main scene and its view, for checks a
    // row makes of its own (popups, the video panel, the look of cells).
    std::function<void(const std::string& dump, QVLMainScene& scene, SKView& view)> atDump;
};

// Plays the tape once, from nothing: a new data folder, an empty console, the frame clock at 0,
// the tape's randomSeed, a new launch of the game. Leaves the process as it found it.
inline Outcome play(const std::string& tapeFile, const Options& options = {}) {
    Outcome out;
    std::string error;
    const auto script = HeadlessScript::parse(readFile(tapeFile), error);
    if (!script) {
        out.error = tapeFile + ": " + error;
        return out;
    }

    const auto dir = makeScratchFolder("qv-replay");
    if (options.returningPlayer) {
        std::filesystem::create_directories(dir / "data" / "quorvel");
        std::filesystem::copy_file(dataFile("returning_player_defaults.json"), dir / "data" / "quorvel" / "defaults.json");
    }
    auto world = std::make_unique<LaunchWorld>(dir, options.remoteDefaults, options.videoReady);
    world->searchResourcesFirst(std::string(QV_TEST_DATA) + "/" + options.dataFolder);
    QVLScreenServices::install(nullptr);
    QVLMainScene::resetLaunchStateForTesting();
    QVLLeavesNode::resetSharedForTesting();
    // As the game's headless runs: silent, every sound call recorded.
    AudioEngine::start(AudioEngine::Output::Recording);

    if (options.savedGame) {
        std::string why;
        auto fixture = BoardPreviewScene::loadFixture(*options.savedGame, &why);
        if (!fixture) out.error = why;
        else saveBoardInfo(fixture->info);
    }
    if (script->device) DeviceProfile::current() = *DeviceProfile::parse(*script->device);
    Random::reseed(script->randomSeed.value_or(0));

    const char* shots = std::getenv("QV_REPLAY_OUT");
    if (out.error.empty()) {
        AppOptions o;
        o.headless = true;
        o.fixedStep = script->step;
        o.sceneName = script->scene.empty() ? "QVLMainScene" : script->scene;
        Application app(o);
        out.started = app.start() && !app.namedSceneMissing();
        auto scene = std::dynamic_pointer_cast<QVLMainScene>(app.view().scene());
        if (!out.started || !scene || !scene->runsScreenFlow) {
            out.error = "the game did not start on its main scene";
        } else {
            app.view().setDrawsEveryStep(script->renderEveryFrame);
            SKView& view = app.view();
            playScriptSteps(app, *scene, *script, shots, [&](const std::string& name) {
                out.dumps[name] = boardState(*scene);
                out.consoleAt[name] = Console::lines();
                if (options.atDump) options.atDump(name, *scene, view);
            });
            out.final = boardState(*scene);
            out.defaultsAtEnd = UserDefaults::standard().dictionaryRepresentation()->toJson();
        }
        // A video left on show ends with the run, so the next run finds the manager idle.
        if (ZPRewarded::shared().isPresenting()) ZPRewarded::shared().closeVideo(false);
        app.terminate();
    }
    AudioEngine::shutdown();
    out.console = Console::lines();
    QVLLeavesNode::resetSharedForTesting();
    world.reset();
    removeScratchFolder(dir);
    return out;
}

// Index of the first console line holding the fragment, or -1.
inline int consoleIndex(const std::vector<std::string>& lines, std::string_view fragment, int from = 0) {
    for (int i = std::max(0, from); i < int(lines.size()); ++i)
        if (lines[i].find(fragment) != std::string::npos) return i;
    return -1;
}

}  // namespace replay
