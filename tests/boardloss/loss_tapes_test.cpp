// Whole games on the real host for the loss and continue, the guided game's popups and the
// rainbow bar: each tape (tests/data/boardloss) starts the game from the home screen of the game's
// main scene over a fresh data folder, its popups come up through the screen stack over the game
// screen and are tapped through, and the rewarded video is the stand-in panel, closed by a tap on
// its button. Each dump step records, besides the board, what the board JSON does not hold: which
// cells are dimmed, the popup's typed text and buttons, the video panel.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporterBaseNode.h"
#include "replay/ReplaySupport.h"
#include "support/CaseNames.h"
#include "zpsdk/ZPButton.h"

namespace {

using replay::Json;

// What a dump step sees beyond the board state.
Json lookAt(QVLMainScene& scene) {
    Json j;
    auto board = scene.gameObject ? scene.gameObject->boardGame : nullptr;
    if (!board) return j;
    // Rows from the top: 'D' a dimmed (or dimming) cell, 'o' a lit one, '.' no cell.
    Json dim = Json::array();
    for (int y = board->heightMapSize - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < board->widthMapSize; ++x) {
            const auto& cell = board->cellsOnBoard[x][y];
            row += !cell ? '.' : cell->colorBlendFactor() > 0 ? 'D' : 'o';
        }
        dim.push_back(row);
    }
    j["dim"] = dim;
    int flying = 0;
    for (const auto& child : board->children())
        if (child->isKindOfClass("QVLCell") && child->zPosition() == 10) ++flying;
    j["flyingCells"] = flying;
    j["currentPiece"] = reinterpret_cast<std::uintptr_t>(board->currentShape.get());
    j["getButtonShown"] = board->magicShapeGetButton && !board->magicShapeGetButton->isHidden();
    j["barProgress"] = board->magicShapeProgressBar ? board->magicShapeProgressBar->progress : -1.0;
    j["barPiecePulses"] = board->magicShapeOnProgressBar && board->magicShapeOnProgressBar->actionForKey("scaleAction");
    j["videoOnShow"] = ZPRewarded::shared().isPresenting();

    j["typed"] = nullptr;
    if (scene.mainNode && scene.mainNode->inGameTutorial && scene.mainNode->inGameTutorial->isShowing()) {
        const auto& popup = scene.mainNode->inGameTutorial->mainNode;
        Json typed = Json::array(), full = Json::array();
        for (const auto& label : popup->contentLabels) {
            typed.push_back(label->text().value_or(""));
            const auto data = label->userDataIfAny();
            full.push_back(data ? data->text("originalText").value_or("") : "");
        }
        j["typed"] = typed;
        j["fullText"] = full;
        bool buttons = !popup->nextButtons.empty();
        for (const auto& button : popup->nextButtons) buttons = buttons && !button->isHidden();
        j["buttonsShown"] = buttons;
    }
    return j;
}

struct TapeRun {
    replay::Outcome outcome;
    std::map<std::string, Json> seen;  // lookAt at each dump
    const Json& dump(const std::string& name) const { return outcome.dumps.at(name + ".json"); }
    const Json& look(const std::string& name) const { return seen.at(name + ".json"); }
    int consoleCount(std::string_view fragment) const {
        int n = 0;
        for (const auto& line : outcome.console) n += line.find(fragment) != std::string::npos;
        return n;
    }
};

struct Row {
    const char* name;
    const char* tape;
    const char* savedGame;  // in the row's folder; nullptr: a new game
    bool videoReady;
    std::function<void(const TapeRun&)> check;
    const char* folder = "boardloss";
    bool newPlayer = false;  // no best yet: Play starts the guided first game
};

TapeRun play(const Row& row) {
    TapeRun run;
    replay::Options options;
    options.dataFolder = row.folder;
    options.videoReady = row.videoReady;
    options.returningPlayer = !row.newPlayer;
    if (row.savedGame) options.savedGame = row.savedGame;
    options.atDump = [&run](const std::string& name, QVLMainScene& scene, SKView&) { run.seen[name] = lookAt(scene); };
    run.outcome = replay::play(replay::dataFile(row.tape, row.folder), options);
    return run;
}

// The dimmed cells form the top-right corner of the sweep: a cell is dimmed exactly when its
// distance from the top right corner, counted in diagonals, is at most some k; returns k (-1: none
// dimmed, -2: not a sweep).
int sweepFront(const Json& dim) {
    const int h = int(dim.size());
    int front = -1;
    std::vector<std::pair<int, bool>> cells;  // diagonal, dimmed
    for (int row = 0; row < h; ++row) {
        const std::string line = dim[row];
        const int w = int(line.size());
        for (int x = 0; x < w; ++x) {
            if (line[x] == '.') continue;
            const int diagonal = (w - 1 - x) + row;
            cells.emplace_back(diagonal, line[x] == 'D');
            if (line[x] == 'D') front = std::max(front, diagonal);
        }
    }
    for (const auto& [diagonal, dimmed] : cells)
        if (dimmed != (diagonal <= front)) return -2;
    return front;
}

std::vector<std::string> rows(const Json& picture, int from, int count) {
    std::vector<std::string> all = picture.get<std::vector<std::string>>();
    return {all.begin() + from, all.begin() + from + count};
}

const std::vector<std::string> kFiveFull(5, "33333");
const std::vector<std::string> kFiveEmpty(5, ".....");

void checkLossAndContinue(const TapeRun& run) {
    // The last free slot is filled; the next piece has nowhere to land.
    const Json& dropped = run.dump("dropped");
    EXPECT_EQ(dropped["lost"], true);
    EXPECT_EQ(dropped["board"], Json(std::vector<std::string>(10, "33333")));
    EXPECT_GE(replay::consoleIndex(run.outcome.consoleAt.at("dropped.json"), "lose game"), 0);

    // Diagonal by diagonal from the top right: halfway, the seventh of fourteen diagonals.
    EXPECT_EQ(sweepFront(run.look("sweep")["dim"]), 6) << run.look("sweep")["dim"].dump();
    EXPECT_EQ(run.dump("sweep")["popup"], nullptr);

    // The offer types its text, then shows its buttons.
    const Json& typing = run.look("typing");
    EXPECT_EQ(run.dump("typing")["popup"], "QVLGameSupporter_AskForContinue.sks");
    EXPECT_EQ(sweepFront(typing["dim"]), 13) << "the whole board is dark under the offer";
    ASSERT_TRUE(typing["typed"].is_array());
    std::string typedSoFar, full;
    for (size_t i = 0; i < typing["typed"].size(); ++i) {
        typedSoFar += typing["typed"][i].get<std::string>();
        full += typing["fullText"][i].get<std::string>();
    }
    EXPECT_FALSE(typedSoFar.empty());
    EXPECT_LT(typedSoFar.size(), full.size()) << "still typing";
    EXPECT_EQ(typing["buttonsShown"], false);
    const Json& typed = run.look("typed");
    EXPECT_EQ(typed["typed"], typed["fullText"]);
    EXPECT_EQ(typed["buttonsShown"], true);

    // Yes: the video is on show over the offer; the game is still lost.
    EXPECT_EQ(run.look("video")["videoOnShow"], true);
    EXPECT_EQ(run.dump("video")["lost"], true);

    // Watched and closed: the five bottom rows leave the grid and fly off, the rest follows.
    const Json& continued = run.dump("continued");
    EXPECT_EQ(run.look("continued")["videoOnShow"], false);
    EXPECT_EQ(continued["popup"], nullptr);
    EXPECT_EQ(continued["lost"], false);
    EXPECT_EQ(rows(continued["board"], 0, 5), kFiveFull);
    EXPECT_EQ(rows(continued["board"], 5, 5), kFiveEmpty);
    EXPECT_EQ(run.look("continued")["flyingCells"], 25);
    EXPECT_EQ(sweepFront(run.look("continued")["dim"]), -1) << "every cell is lit again";

    // The upper half has fallen and the same piece is in play again.
    const Json& entered = run.dump("entered");
    EXPECT_EQ(rows(entered["board"], 0, 5), kFiveEmpty);
    EXPECT_EQ(rows(entered["board"], 5, 5), kFiveFull);
    EXPECT_EQ(run.look("entered")["currentPiece"], run.look("dropped")["currentPiece"]);
    EXPECT_EQ(entered["touchEnabled"], true);
    EXPECT_EQ(entered["gameOver"], false);
    EXPECT_EQ(entered["turns"], dropped["turns"].get<int>() + 1) << "the continue is a turn of its own";

    // The board fills up again: the second loss ends the game, with no second offer.
    EXPECT_EQ(run.dump("refilled")["lost"], true);
    EXPECT_EQ(run.dump("refilled")["gameOver"], false);
    const Json& end = run.outcome.final;
    EXPECT_EQ(end["gameOver"], true);
    EXPECT_EQ(run.consoleCount("Init QVLGameSupporterBaseNode"), 1) << "one offer in the game";
    EXPECT_EQ(run.consoleCount("========= GAME OVER ==========="), 1);
    EXPECT_EQ(run.consoleCount("lose game"), 2);
}

void checkLossWithoutVideo(const TapeRun& run) {
    const Json& before = run.dump("before");
    EXPECT_EQ(sweepFront(run.look("before")["dim"]), 13) << "the sweep has reached the bottom left";
    EXPECT_EQ(before["gameOver"], false);
    EXPECT_EQ(run.outcome.final["gameOver"], true);
    EXPECT_EQ(run.outcome.final["popup"], nullptr);
    EXPECT_EQ(run.consoleCount("Init QVLGameSupporterBaseNode"), 0) << "no offer without a video";
}

void checkGuidedGame(const TapeRun& run) {
    const std::vector<std::pair<const char*, const char*>> moments = {
        {"gp1", "QVLGameSupporter_Gameplay1.sks"},
        {"gp1_closed", nullptr},
        {"gp2", "QVLGameSupporter_Gameplay2.sks"},
        {"gp2_closed", nullptr},
        {"congra", "QVLGameSupporter_Gameplay_Congra.sks"},
        {"end", nullptr},
    };
    for (const auto& [dump, popup] : moments) {
        SCOPED_TRACE(dump);
        EXPECT_EQ(run.dump(dump)["popup"], popup ? Json(popup) : Json(nullptr));
    }
    // The first popup waits for the piece to come in; the congratulation holds the board.
    EXPECT_EQ(run.dump("gp1")["current"], "2,10: 01=3 00=6");
    EXPECT_EQ(run.dump("congra")["paused"], true);
    EXPECT_EQ(run.dump("end")["paused"], false);
    // Both staged turns were played as taught: the row, then the column made ten.
    EXPECT_EQ(run.dump("gp2")["stamps"], 1);
    EXPECT_EQ(run.dump("congra")["stamps"], 2);
    for (const char* key : {"kQVLUserDefaultGSDidShow_play1", "kQVLUserDefaultGSDidShow_play2",
                            "kQVLUserDefaultGSDidShow_gameplay_congra"})
        EXPECT_EQ(run.outcome.defaultsAtEnd[key], true) << key;
}

void checkNotGuided(const TapeRun& run) {
    EXPECT_EQ(run.consoleCount("Init QVLGameSupporterBaseNode"), 0);
    for (const auto& [key, value] : run.outcome.defaultsAtEnd.items())
        EXPECT_EQ(key.rfind("kQVLUserDefaultGSDidShow_", 0), std::string::npos) << key;
    EXPECT_EQ(run.outcome.final["turns"], 8);
}

void checkRainbowBar(const TapeRun& run) {
    const Json& eight = run.look("eight");
    EXPECT_EQ(run.dump("eight")["stamps"], 8);
    EXPECT_NEAR(eight["barProgress"].get<double>(), 8.0 / 9, 1e-6);
    EXPECT_EQ(eight["getButtonShown"], false);
    // The ninth stamp fills the bar: the get button, the waiting piece pulses.
    const Json& nine = run.look("nine");
    EXPECT_EQ(run.dump("nine")["stamps"], 9);
    EXPECT_NEAR(nine["barProgress"].get<double>(), 1.0, 1e-6);
    EXPECT_EQ(nine["getButtonShown"], true);
    EXPECT_EQ(nine["barPiecePulses"], true);
    EXPECT_EQ(run.dump("popup")["popup"], "QVLGameSupporter_RainbowBlock.sks");
    EXPECT_EQ(run.dump("closed")["popup"], nullptr);
    // Taken: the rainbow piece is next, the bar starts over.
    EXPECT_EQ(run.dump("taken")["next"], "0,0: 00=R");
    EXPECT_EQ(run.look("taken")["getButtonShown"], false);
    EXPECT_EQ(run.dump("entered")["current"], "2,10: 00=R");
    // Landed on the colour-1 five: both colour-1 cells go and their 9 points are credited.
    const Json& end = run.outcome.final;
    EXPECT_EQ(rows(end["board"], 8, 2), (std::vector<std::string>{".....", "..2.."}));
    EXPECT_EQ(rows(end["colours"], 8, 2), (std::vector<std::string>{".....", "..3.."}));
    EXPECT_EQ(run.dump("landed")["points"], 0);
    EXPECT_EQ(end["points"], 9);
    EXPECT_EQ(end["stamps"], 9);
}

const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        {"loss, continue for a video, second loss", "tape_loss_continue.json", "board_full.json", true,
         checkLossAndContinue},
        {"loss without a video", "tape_loss_no_video.json", "board_full.json", false, checkLossWithoutVideo},
        {"guided game", "tape_guided.json", nullptr, false, checkGuidedGame, "boardloss", true},
        {"new game, not guided", "tape_game_classic.json", nullptr, false, checkNotGuided, "replay"},
        {"nine stamps, rainbow piece", "tape_rainbow_bar.json", "board_eight_stamps.json", false, checkRainbowBar},
    };
    return rows;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class LossTapes : public ::testing::TestWithParam<Row> {};

TEST_P(LossTapes, PlayAsRecorded) {
    const Row& row = GetParam();
    const TapeRun run = play(row);
    ASSERT_TRUE(run.outcome.error.empty()) << run.outcome.error;
    if (std::getenv("QV_REPLAY_VERBOSE")) {
        for (const auto& [name, state] : run.outcome.dumps)
            std::cout << name << " " << state.dump() << "\n  " << run.seen.at(name).dump() << "\n";
        for (const auto& l : run.outcome.console) std::cout << "  | " << l << "\n";
    }
    row.check(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, LossTapes, ::testing::ValuesIn(table()), [](const auto& info) { return caseName(info.param.name); });

}  // namespace
