// Whole-game replays: a tape (a headless script, docs/headless-script.md) played in this process on
// the real host (offscreen window, fixed step) with the board host scene, from a fresh data folder
// that may hold a saved game (a board-info fixture, the format of BoardPreviewScene), so that the
// test can read the board itself: its grid, pieces, stamps, points and turns.
//
// A "dump" step of the tape takes a snapshot of the board under the dump's name; a "screenshot"
// step writes a PNG when $QV_REPLAY_OUT names a folder (and does nothing otherwise).
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameClasses.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"
#include "dev/QVLBoardHostScene.h"
#include "dev/BoardPreviewScene.h"
#include "board/QVLBoard.h"
#include "board/QVLBoardInfo.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FrameClock.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/Resources.h"
#include "platform/services/RemoteConfig.h"
#include "support/ScriptSteps.h"
#include "player/QVLFirebaseConfig.h"
#include "player/QVLUserData.h"
#include "support/LaunchWorld.h"
#include "support/Scratch.h"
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
inline Json boardState(const QVLBoardHostScene& host) {
    Json j;
    const auto& board = host.board;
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
    j["gameOver"] = host.gameIsOver;
    j["touchEnabled"] = board->touchIsEnable;
    j["paused"] = board->isPaused();
    // The popup on show over the board (its scene file), none when no popup is up.
    j["popup"] = nullptr;
    if (host.mainNode && host.mainNode->inGameTutorial && host.mainNode->inGameTutorial->isShowing() &&
        host.mainNode->inGameTutorial->mainNode)
        j["popup"] = host.mainNode->inGameTutorial->mainNode->fileNamed();
    return j;
}

struct Outcome {
    bool started = false;
    std::string error;
    Json final;                        // the board at the end of the tape
    std::map<std::string, Json> dumps;  // the board at each dump step
    std::map<std::string, std::vector<std::string>> consoleAt;  // console lines at each dump
    std::vector<std::string> console;   // every console line of the run
    Json defaultsAtEnd;                 // the user-defaults store before the host terminates
};

struct Options {
    std::optional<std::string> savedGame;  // a board-info fixture written as the mode's saved game
    QVLGameMode savedGameMode = QVLGameMode::classic;
    Dictionary remoteDefaults;             // remote configuration the run reads
    std::string dataFolder = "replay";     // the folder below tests/data searched first for files
    bool videoReady = false;               // a rewarded video is ready during the run
    // Called at every dump step with the dump's name, the host and its view, for checks a row
    // makes of its own (popups, the video panel, the look of cells).
    std::function<void(const std::string& dump, QVLBoardHostScene& host, SKView& view)> atDump;
};

// Plays the tape once, from nothing: a new data folder, an empty console, the frame clock at 0,
// the tape's randomSeed. Leaves the process as it found it.
inline Outcome play(const std::string& tapeFile, const Options& options = {}) {
    Outcome out;
    std::string error;
    const auto script = HeadlessScript::parse(readFile(tapeFile), error);
    if (!script) {
        out.error = tapeFile + ": " + error;
        return out;
    }

    const auto dir = makeScratchFolder("qv-replay");
    auto world = std::make_unique<LaunchWorld>(dir, options.remoteDefaults, options.videoReady);
    world->searchResourcesFirst(std::string(QV_TEST_DATA) + "/" + options.dataFolder);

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
        o.sceneName = script->scene;
        Application app(o);
        out.started = app.start() && !app.namedSceneMissing();
        auto host = std::dynamic_pointer_cast<QVLBoardHostScene>(app.view().scene());
        if (!out.started || !host) {
            out.error = "the host did not start on \"" + script->scene + "\"";
        } else {
            app.view().setDrawsEveryStep(script->renderEveryFrame);
            SKView& view = app.view();
            playScriptSteps(app, *host, *script, shots, [&](const std::string& name) {
                out.dumps[name] = boardState(*host);
                out.consoleAt[name] = Console::lines();
                if (options.atDump) options.atDump(name, *host, view);
            });
            out.final = boardState(*host);
            out.defaultsAtEnd = UserDefaults::standard().dictionaryRepresentation()->toJson();
        }
        // A video left on show ends with the run, so the next run finds the manager idle.
        if (ZPRewarded::shared().isPresenting()) ZPRewarded::shared().closeVideo(false);
        app.terminate();
    }
    out.console = Console::lines();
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
