// The replay table: whole games played from a tape on the real host and the game's own screens,
// twice each, ending in the board, stamps, points and turns recorded here. Each row starts from a
// small saved game (or a new game) so that its tape is short and shows one behaviour of the turn.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "replay/ReplaySupport.h"
#include "support/CaseNames.h"

namespace {

using replay::Json;

struct ConsoleMoment {
    std::string dump;  // the dump step it is checked at ("" for the end of the run)
    std::string line;  // a fragment of a console line
    bool present;      // whether the line has appeared by then
};

struct Row {
    const char* name;
    const char* tape;
    const char* savedGame;  // nullptr: a new game
    QVLGameMode mode;
    std::vector<std::string> board;    // rows from the top; only the rows given are compared, from the bottom
    std::vector<std::string> colours;  // likewise, compared when given
    int stamps;
    int points;
    int turns;
    bool lost;
    std::vector<ConsoleMoment> console;
    std::vector<std::pair<std::string, std::string>> remote = {};  // remote configuration of the run
    std::function<void(const replay::Outcome&)> more = {};           // checks of this row's own
};

// Level 1 after the fifteenth stamp: 2.1152 s a row from the built-in table, the speed-up popup
// over the paused board (the first on this device) until it is tapped away, and the piece after
// the next one falls by itself.
void playsOnAtLevelOne(const replay::Outcome& run) {
    const Json& level = run.dumps.at("level.json");
    EXPECT_EQ(level["popup"], "QVLGameSupporter_SpeedUp.sks");
    EXPECT_EQ(level["paused"], true);
    EXPECT_EQ(run.dumps.at("closed.json")["popup"], nullptr);
    EXPECT_EQ(run.dumps.at("closed.json")["paused"], false);
    EXPECT_EQ(run.defaultsAtEnd["kQVLUserDefaultGSDidShow_speedup"], true);
    EXPECT_EQ(level["level"], 1);
    EXPECT_NEAR(level["secondsPerRow"].get<double>(), 2.1152, 1e-3);
    EXPECT_EQ(level["stamps"], 15);
    EXPECT_EQ(run.dumps.at("second.json")["turns"], 2);
    const auto row = [](const Json& piece) { return std::stoi(piece.get<std::string>().substr(2)); };
    const Json& falling = run.dumps.at("falling.json");
    ASSERT_TRUE(falling["current"].is_string());
    EXPECT_LT(row(falling["current"]), 10) << "the piece has left the stock rows by itself";
}

// The bottom rows of a state's picture (the rows the row names, bottom aligned).
std::vector<std::string> bottomRows(const Json& picture, size_t count) {
    std::vector<std::string> rows = picture.get<std::vector<std::string>>();
    if (rows.size() > count) rows.erase(rows.begin(), rows.end() - long(count));
    return rows;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"single line", "tape_single_line.json", "board_single_line.json", QVLGameMode::classic,
         {".....", "1...."}, {}, 1, 0, 1, false,
         {{"", "init QVLBoard", true}}},
        {"row and column crossing", "tape_crossing.json", "board_crossing.json", QVLGameMode::classic,
         {".....", ".11.."}, {}, 3, 32, 1, false, {}},
        {"cascade of two passes", "tape_cascade.json", "board_cascade.json", QVLGameMode::classic,
         {".....", "....1"}, {}, 3, 30, 1, false, {}},
        {"multi-line pass (relax, downward drag)", "tape_multi_line.json", "board_multi_line.json", QVLGameMode::relax,
         {".....", "1...."}, {}, 3, 30, 1, false, {}},
        {"clear-all", "tape_clear_all.json", "board_clear_all.json", QVLGameMode::classic,
         {".....", "....."}, {}, 6, 100, 1, false,
         {{"before", "=== clear all cell ===", false}, {"cleared", "=== clear all cell ===", true}}},
        {"tetris full row", "tape_tetris_row.json", "board_tetris_row.json", QVLGameMode::tetris,
         {".....", "5...."}, {}, 1, 0, 1, false, {}},
        {"match3 L of three", "tape_match3_l.json", "board_match3_l.json", QVLGameMode::match3,
         {".....", "...45"}, {".....", "...42"}, 0, 12, 1, false, {}},
        {"level-up at 15 stamps, play goes on", "tape_level_up.json", "board_level_up.json", QVLGameMode::classic,
         {".....", "1.1.."}, {}, 15, 30, 2, false,
         {}, {}, playsOnAtLevelOne},
        {"empty remote speed table: the built-in one", "tape_level_up.json", "board_level_up.json",
         QVLGameMode::classic, {".....", "1.1.."}, {}, 15, 30, 2, false,
         {{"", "Speed levels: the configured curve has no levels", true}},
         {{kQVLSpeedLevelsDetailKey, "2.4|0.2|0|15"}}, playsOnAtLevelOne},
        {"rainbow piece", "tape_rainbow.json", "board_rainbow.json", QVLGameMode::classic,
         {".....", "..1..", "..11."}, {".....", "..5..", "..34."}, 0, 9, 2, false,
         {}, {},
         [](const replay::Outcome& run) {
             // The full bar's popup (the first on this device) holds the board until tapped away.
             EXPECT_EQ(run.dumps.at("popup.json")["popup"], "QVLGameSupporter_RainbowBlock.sks");
             EXPECT_EQ(run.dumps.at("popup.json")["paused"], true);
             EXPECT_EQ(run.dumps.at("closed.json")["popup"], nullptr);
             EXPECT_EQ(run.dumps.at("closed.json")["paused"], false);
             EXPECT_EQ(run.defaultsAtEnd["kQVLUserDefaultGSDidShow_rainbow"], true);
             const Json& taken = run.dumps.at("taken.json");
             EXPECT_EQ(taken["next"], "0,0: 00=R") << "the get button made the rainbow piece the next one";
             EXPECT_EQ(run.dumps.at("entered.json")["current"], "2,10: 00=R");
         }},
        {"loss", "tape_loss.json", "board_loss.json", QVLGameMode::classic,
         std::vector<std::string>(10, "33333"), {}, 0, 0, 1, true,
         {{"dropped", "lose game", true}, {"dropped", "========= GAME OVER ===========", false},
          {"end", "========= GAME OVER ===========", true}}},
        // New games, eight drops each, from the start value the tape sets just before its Play tap
        // (classic and match3 11, relax 1, tetris 34). Every effect on screen draws from the same
        // random source as the pieces, so the deals are those of the game screen with its arrival
        // dust and the screen stack's leaves around it (a change to the screens may deal other
        // pieces); the values were recorded on it. In the classic game the application resigns
        // after the fourth drop: the game is saved and settings comes over the held board at once;
        // its Close brings the game back.
        {"new classic game, paused into settings and resumed", "tape_game_classic.json", nullptr, QVLGameMode::classic,
         {".....", ".....", "3...1", "14.12", "23.42"}, {}, 3, 30, 8, false,
         {{"paused", "save to file", true}}, {},
         [](const replay::Outcome& run) {
             const Json& paused = run.dumps.at("paused.json");
             EXPECT_EQ(paused["paused"], true) << "settings is over the game";
             EXPECT_EQ(paused["turns"], 4);
             EXPECT_EQ(run.final["paused"], false);
         }},
        {"new relax game", "tape_game_relax.json", nullptr, QVLGameMode::relax,
         {".....", "1.4..", "23114"}, {}, 1, 0, 8, false, {}},
        {"new tetris game, cleared", "tape_game_tetris.json", nullptr, QVLGameMode::tetris,
         {".....", "....3", "..5.4"}, {}, 7, 100, 8, false, {{"", "=== clear all cell ===", true}}},
        {"new match3 game", "tape_game_match3.json", nullptr, QVLGameMode::match3,
         {".....", ".....", "....4", "....4", ".3241"}, {".....", ".....", "....1", "....1", ".2122"}, 0, 36, 8,
         false, {}},
    };
    return table;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class ReplayTable : public ::testing::TestWithParam<Row> {};

TEST_P(ReplayTable, EndsInTheRecordedBoardTheSameOnEveryRun) {
    const Row& row = GetParam();
    replay::Options options;
    if (row.savedGame) options.savedGame = row.savedGame;
    for (const auto& [key, value] : row.remote) options.remoteDefaults.set(key, Value(value));
    const auto first = replay::play(replay::dataFile(row.tape), options);
    ASSERT_TRUE(first.error.empty()) << first.error;
    const auto second = replay::play(replay::dataFile(row.tape), options);
    ASSERT_TRUE(second.error.empty()) << second.error;

    EXPECT_EQ(first.final, second.final) << first.final.dump(1) << "\n" << second.final.dump(1);
    EXPECT_EQ(first.dumps, second.dumps);

    const Json& end = first.final;
    SCOPED_TRACE(end.dump(1));
    if (std::getenv("QV_REPLAY_VERBOSE")) {
        std::cout << end.dump(1) << "\n";
        for (const auto& l : first.console) std::cout << "  | " << l << "\n";
    }
    EXPECT_EQ(bottomRows(end["board"], row.board.size()), row.board);
    if (!row.colours.empty()) { EXPECT_EQ(bottomRows(end["colours"], row.colours.size()), row.colours); }
    EXPECT_EQ(end["stamps"], row.stamps);
    EXPECT_EQ(end["points"], row.points);
    EXPECT_EQ(end["turns"], row.turns);
    EXPECT_EQ(end["lost"], row.lost);
    EXPECT_EQ(end["gameOver"], row.lost);

    if (row.more) row.more(first);
    for (const auto& moment : row.console) {
        const auto& lines = moment.dump.empty() ? first.console : first.consoleAt.at(moment.dump + ".json");
        EXPECT_EQ(replay::consoleIndex(lines, moment.line) >= 0, moment.present)
            << "\"" << moment.line << "\" at " << (moment.dump.empty() ? "the end" : moment.dump);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplayTable, ::testing::ValuesIn(rows()), [](const auto& info) { return caseName(info.param.name); });

}  // namespace
