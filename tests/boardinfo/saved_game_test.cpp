/*
 * Saves, loads and removes games through real files, one per mode. A saved game has two halves,
 * the archive under Documents and a haveSavedGame_ flag in UserDefaults, and the tests hold them
 * to one protocol: the file is replaced first and the flag raised after it, while a removal lowers
 * the flag before the file goes. Hand-edited archives, made by changing the JSON of baseArchive,
 * check which damage is repaired and which makes the load refuse the file and rename it to .bad.
 * The failure tests block a write or a read and then look at both halves and at the console.
 */
#include <climits>
#include <functional>

#include <nlohmann/json.hpp>

#include "BoardInfoTestSupport.h"
#include "platform/foundation/KeyedArchive.h"
#include "support/FileSizeLimit.h"

namespace {

using Json = nlohmann::ordered_json;
using SavedGameTest = BoardInfoTest;

// Type and number are stored apart: this type is used below with number 0 and with number 2, and
// both have to come back as they were.
constexpr auto kRainbow = QVLCellType::detroySameColor;

QVLTurnInfo turnWithScore(int score) {
    QVLTurnInfo t;
    t.totalScore = score;
    // Numbers stay in 1 to 6, x in 0 to 4 and colours in 0 to 5, because a load rejects or wraps
    // numbers and colours outside their ranges and the turn would no longer compare equal. Score
    // 21 gives number 4, x 1, colour 3.
    t.shape = piece({cell(0, 0, 1 + score % 6)}, score % 5, 0, score % 6);
    return t;
}

// A match3 game twelve turns in, with landed pieces (one with the rainbow block), both waiting
// pieces and every kind of history: no pass, a line with gaps, several passes with a group.
QVLBoardInfo playedGame() {
    // Width and height differ from each other and from the 5 x 10 of the base game, so a swapped
    // or defaulted size shows.
    QVLBoardInfo info(QVLGameMode::match3, 6, 8);
    info.totalPlayTime = 100.1;
    info.map[2][3] = QVLBoardCellMoldType::stock;  // neither is stored
    info.targetValue = 12;
    info.magicShapeRewardVideoAllow = false;
    info.magicShapeCreatedCount = 4;
    info.isNewHighScore = true;
    info.reviceCount = 2;
    info.score = 1234;
    info.stamp10 = 37;
    // The pieces touch the limits of the grid: rows 0 and 7 and columns 0 and 5 are occupied, and
    // the load must keep all of these cells.
    info.shapesOnBoard = {piece({cell(0, 0, 3), cell(1, 0, 5)}, 0, 0, 1),
                          piece({cell(0, -1, 6), cell(0, 0, 0, kRainbow)}, 5, 1, 5),
                          piece({cell(-1, 0, 2), cell(0, 0, 4), cell(0, 1, 1)}, 3, 6, 0)};
    info.currentShape = piece({cell(0, 1, 3), cell(0, 0, 6)}, 2, 8, 3);
    info.nextShape = piece({cell(0, 0, 5), cell(1, 0, 4)}, 0, 0, 0);
    // Two turns more than the history holds. The kind of clearing follows t % 3, so each kind is
    // still present among turns 3 to 12: none at 3, one line at 4, two passes at 5.
    for (int t = 1; t <= 12; ++t) {
        QVLTurnInfo turn = turnWithScore(t * 7);
        if (t % 3 == 1)
            turn.collections = {{QVLCollectionInfo{false, t % 8, {cell(0, 0, 3), std::nullopt, cell(1, 0, 4),
                                                                std::nullopt, std::nullopt, cell(-1, 1, 6)}}}};
        if (t % 3 == 2)
            turn.collections = {{QVLCollectionInfo{true, 4, {std::nullopt, cell(0, 0, 2, kRainbow)}},
                                 QVLCollectionInfo{false, 0, {}}},
                                {QVLCollectionInfo{true, 0, {cell(0, 0, 5), cell(0, 1, 5), cell(1, 0, 5)}}}};
        info.appendTurnInfo(turn);
    }
    return info;
}

// Fields are compared one at a time so that a failure names the field. Play time is compared
// exactly, so the caller first has to round it to what the file can hold.
void expectSameGame(const QVLBoardInfo& got, const QVLBoardInfo& want) {
    EXPECT_EQ(got.gameMode, want.gameMode);
    EXPECT_EQ(got.totalPlayTime, want.totalPlayTime);
    EXPECT_EQ(got.map, want.map);
    EXPECT_EQ(got.magicShapeRewardVideoAllow, want.magicShapeRewardVideoAllow);
    EXPECT_EQ(got.magicShapeCreatedCount, want.magicShapeCreatedCount);
    EXPECT_EQ(got.currentShape, want.currentShape);
    EXPECT_EQ(got.nextShape, want.nextShape);
    EXPECT_EQ(got.shapesOnBoard, want.shapesOnBoard);
    EXPECT_EQ(got.isNewHighScore, want.isNewHighScore);
    EXPECT_EQ(got.reviceCount, want.reviceCount);
    EXPECT_EQ(got.widthSize, want.widthSize);
    EXPECT_EQ(got.heightSize, want.heightSize);
    EXPECT_EQ(got.targetValue, want.targetValue);
    EXPECT_EQ(got.score, want.score);
    EXPECT_EQ(got.stamp10, want.stamp10);
    EXPECT_EQ(got._turnInfos, want._turnInfos);
    EXPECT_EQ(got.totalTurnCount, want.totalTurnCount);
    EXPECT_TRUE(got == want);  // and nothing the list above forgot
}

// ---- Editing a saved file by hand ------------------------------------------------------------

void put(Json& doc, const std::string& key, const char* type, Json value) {
    // Overwrites an entry in its place or adds it at the end. Type tag and value are given
    // separately, so a case can store a pairing the encoder did not write.
    doc["entries"][key] = Json{{"type", type}, {"value", std::move(value)}};
}
void erasePrefix(Json& doc, const std::string& prefix) {
    // Copies what is kept into a new object, in the old order. Matching is by prefix, so
    // "nextShape" takes the piece's cells along, and "turn_at1" would take turn_at10 as well.
    Json kept = Json::object();
    for (const auto& [key, e] : doc["entries"].items())
        if (key.rfind(prefix, 0) != 0) kept[key] = e;
    doc["entries"] = kept;
}
void putTurn(Json& doc, const std::string& prefix, const QVLTurnInfo& turn) {
    KeyedArchiver archiver;
    // The real encoder supplies the keys. Entries already under the prefix are overwritten but not
    // removed first, and turnCount stays as it was: a case that adds turns sets it itself.
    turn.encode(archiver, prefix);
    const Json written = Json::parse(archiver.data());
    for (const auto& [key, e] : written["entries"].items()) doc["entries"][key] = e;
}

// A relax game on the default 5 x 10 grid: two landed pieces, both waiting pieces, one turn.
QVLBoardInfo baseGame() {
    // Nothing in this game is changed by a load, play time 0 included, so a case can compare what
    // it gets back with a second call of this function.
    QVLBoardInfo info(QVLGameMode::relax, 5, 10);
    info.shapesOnBoard = {piece({cell(0, 0, 3), cell(1, 0, 4)}, 0, 0, 2), piece({cell(0, 0, 1)}, 4, 1, 0)};
    info.currentShape = piece({cell(0, 0, 2), cell(0, 1, 5)}, 2, 10, 4);
    info.nextShape = piece({cell(0, 0, 6)}, 0, 0, 1);
    QVLTurnInfo turn = turnWithScore(9);
    turn.collections = {{QVLCollectionInfo{false, 0, {cell(0, 0, 3), std::nullopt, cell(0, 0, 5)}}}};
    info.appendTurnInfo(turn);
    return info;
}

// The five counts of a game, in the order of their keys below.
void putCounts(Json& doc, std::int64_t value) {
    for (const char* key : {"score", "stamp10", "intValueTurnCount", "reviceCount", "magicShapeCreatedCount"})
        put(doc, key, "int", value);
}
std::vector<int> counts(const QVLBoardInfo& i) {
    return {i.score, i.stamp10, i.totalTurnCount, i.reviceCount, i.magicShapeCreatedCount};
}

Json baseArchive() {
    KeyedArchiver archiver(QVLBoardInfoHelper::kClassName);
    QVLBoardInfoHelper(baseGame()).encodeWithCoder(archiver);
    return Json::parse(archiver.data());
}

}  // namespace

TEST_F(SavedGameTest, SavedGameLoadsBackFieldByField) {
    struct Variant {
        const char* name;
        std::function<void(QVLBoardInfo&)> change;  // of the game that is saved
        std::function<void(QVLBoardInfo&)> expect;  // of what comes back, beyond the common rules
    };
    const Variant variants[] = {
        {"twelve turns played", [](QVLBoardInfo&) {}, [](QVLBoardInfo&) {}},
        {"no waiting pieces, a turn count below the history",
         [](QVLBoardInfo& i) { i.currentShape.reset(), i.nextShape.reset(), i.totalTurnCount = 3; },
         [](QVLBoardInfo& i) { i.totalTurnCount = 10; }},  // the larger of the two sources
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        QVLBoardInfo game = playedGame();
        v.change(game);
        saveBoardInfo(game);
        EXPECT_TRUE(UserDefaults::standard().boolean("haveSavedGame_match3"));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "data/quorvel/Documents/QUORVELSaveGamePath_match3"));

        // Starts from the game as saved, so what follows is the full list of things a load may
        // alter.
        QVLBoardInfo want = game;
        want.totalPlayTime = static_cast<double>(100.1f);  // stored in single precision
        want.map = QVLBoardInfo(QVLGameMode::match3, 6, 8).map;  // map and target of a new game
        want.targetValue = 10;
        // For the second variant the stored count is 3 and ten turns are in the file, so 10 comes
        // back; in the first the stored 12 is the larger.
        v.expect(want);
        const auto loaded = loadBoardInfo(QVLGameMode::match3);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->_turnInfos.size(), 10u);
        EXPECT_EQ(loaded->_turnInfos.front().totalScore, 3 * 7);  // turns 3 to 12
        expectSameGame(*loaded, want);
        // The nearest float to 100.1 is about 0.0000015 below it: close enough for the first
        // check, different enough for the second.
        EXPECT_NEAR(loaded->totalPlayTime, 100.1, 1e-5);
        EXPECT_NE(loaded->totalPlayTime, 100.1);
    }
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic));  // every mode has its own save
    // The load that found nothing has not written a flag for that mode either: there is no value
    // at all, not false.
    EXPECT_FALSE(UserDefaults::standard().object("haveSavedGame_classic"));
}

TEST_F(SavedGameTest, DecodingOfHandEditedSaves) {
    using Loaded = std::optional<QVLBoardInfo>;
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        std::function<void(const Loaded&)> check;
        const char* logged = nullptr;  // a console fragment the load must print
        // What haveSavedGame_relax is set to before the load. False must make the load return
        // nothing and leave the file where it is.
        bool flag = true;
    };
    auto none = [](const Loaded& l) { EXPECT_FALSE(l); };
    const Case cases[] = {
        // Decoding rules of the format.
        {"the unedited base game", [](Json&) {}, [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_TRUE(*l == baseGame()); }},
        {"turnCount 12 with intValueTurnCount 5",
         [](Json& d) {
             // Scores 0 to 110 go in as twelve turns and the ten newest stay, 20 to 110. The total
             // is the larger of the stored 5 and the ten turns kept, hence 10 and not 12.
             for (int i = 0; i < 12; ++i) putTurn(d, "turn_at" + std::to_string(i), turnWithScore(i * 10));
             put(d, "turnCount", "int", 12), put(d, "intValueTurnCount", "int", 5);
         },
         [](const Loaded& l) {
             ASSERT_TRUE(l);
             ASSERT_EQ(l->_turnInfos.size(), 10u);
             for (int i = 0; i < 10; ++i) EXPECT_EQ(l->_turnInfos[size_t(i)], turnWithScore((i + 2) * 10));
             EXPECT_EQ(l->totalTurnCount, 10);
         }},
        {"gameMode 7", [](Json& d) { put(d, "gameMode", "int", 7); },
         [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_EQ(l->gameMode, QVLGameMode::classic); }},
        {"no heigtSize", [](Json& d) { erasePrefix(d, "heigtSize"); },
         [](const Loaded& l) {
             ASSERT_TRUE(l);
             // An absent height ends at 3, the smallest size a grid can have, and the map is built
             // to match.
             EXPECT_EQ(l->heightSize, 3);
             EXPECT_EQ(l->map, QVLBoardInfo(QVLGameMode::relax, 5, 3).map);
             EXPECT_EQ(l->targetValue, 10);
             EXPECT_EQ(l->shapesOnBoard, baseGame().shapesOnBoard);  // still on the three rows
         }},
        {"a cell number 7",
         [](Json& d) { put(d, "shapesOnBoard_0_1_num", "int", 7), put(d, "turn_at0_0_0_0_num", "int", 7); },
         [](const Loaded& l) {
             ASSERT_TRUE(l);
             EXPECT_EQ(l->shapesOnBoard[0].cells, std::vector<QVLCellInfo>{cell(0, 0, 3)});  // dropped from the piece
             // In a line's entries the rejected cell turns into a gap, so the third entry keeps
             // its place; in a piece it is left out.
             const auto& entries = l->_turnInfos[0].collections[0][0].cellInfos;
             EXPECT_EQ(entries, (std::vector<std::optional<QVLCellInfo>>{std::nullopt, std::nullopt, cell(0, 0, 5)}));
         }},
        {"a cell type 2", [](Json& d) { put(d, "shapesOnBoard_0_0_type", "int", 2); },
         [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_EQ(l->shapesOnBoard[0].cells[0].cellType, QVLCellType::normal); }},
        {"the flag off with the file present", [](Json&) {}, none, nullptr, false},
        {"number objects where plain entries were expected",
         [](Json& d) {
             put(d, "shapesOnBoard_0_0_exist", "number", true), put(d, "shapesOnBoard_0_0_num", "number", 5);
             put(d, "shapesOnBoard_0_0_xPos", "number", 0), put(d, "currentShape_colorIndexString", "number", 1);
         },
         [](const Loaded& l) {
             ASSERT_TRUE(l);
             // The edits replace number 3 by 5 and colour 4 by 1, so the checks can tell a value
             // read from a number object from one left as it was.
             EXPECT_EQ(l->shapesOnBoard[0].cells[0], cell(0, 0, 5));
             EXPECT_EQ(l->currentShape->colorIndex, 1);
         }},
        {"a root of another class", [](Json& d) { d["root"] = "NSObject"; }, none, "its root is \"NSObject\""},
        // Counts are capped by the stored grid; one count beyond its cap rejects the save.
        {"as many landed pieces as grid cells",
         [](Json& d) { put(d, "shapesOnBoardCount", "int", 50); },
         [](const Loaded& l) {
             ASSERT_TRUE(l);
             // 5 x 10 cells allow 50 pieces. Two have keys; the other 48 load as pieces without
             // cells, which stay in the list, unlike a waiting piece without cells.
             ASSERT_EQ(l->shapesOnBoard.size(), 50u);
             EXPECT_TRUE(l->shapesOnBoard[49].cells.empty());
         }},
        {"more landed pieces than grid cells", [](Json& d) { put(d, "shapesOnBoardCount", "int", 51); }, none,
         "shapesOnBoardCount is 51, more than 50"},
        {"25 cells in a piece", [](Json& d) { put(d, "currentShape_cellCountString", "int", 25); },
         [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_EQ(l->currentShape->cells.size(), 2u); }},
        {"26 cells in a piece", [](Json& d) { put(d, "turn_at0_shape_cellCountString", "int", 26); }, none,
         "turn_at0_shape_cellCountString is 26, more than 25"},
        {"a cell count of 10^18 as a number object",
         [](Json& d) { put(d, "shapesOnBoard_1_cellCountString", "number", 1000000000000000000); }, none},
        {"10^18 clearing passes", [](Json& d) { put(d, "turn_at0_count", "int", 1000000000000000000); }, none},
        {"more lines in a pass than grid cells", [](Json& d) { put(d, "turn_at0_0_count", "int", 51); }, none},
        {"more entries in a line than grid cells", [](Json& d) { put(d, "turn_at0_0_0_count", "int", 51); }, none},
        // Cells that cannot be placed are skipped; colours always name a skin.
        {"a landed cell left of the grid", [](Json& d) { put(d, "shapesOnBoard_0_0_xPos", "int", -1); },
         [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_EQ(l->shapesOnBoard[0].cells, std::vector<QVLCellInfo>{cell(1, 0, 4)}); },
         "skipped a saved cell of shapesOnBoard_0 outside the grid at (-1, 0)"},
        {"a landed piece far beyond the grid",
         [](Json& d) { put(d, "shapesOnBoard_1_xPosString", "int", INT64_MAX); },
         [](const Loaded& l) {
             ASSERT_TRUE(l);
             // The stored 64-bit position is held to the largest int, not cut to its low 32 bits,
             // which would give -1. The cell falls outside the grid and the piece stays in the
             // list, empty.
             EXPECT_TRUE(l->shapesOnBoard[1].cells.empty());
             EXPECT_EQ(l->shapesOnBoard[0], baseGame().shapesOnBoard[0]);
         },
         "outside the grid at (2147483647, 1)"},
        {"a waiting cell outside its piece", [](Json& d) { put(d, "currentShape_1_yPos", "int", 3); },
         [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_EQ(l->currentShape->cells, std::vector<QVLCellInfo>{cell(0, 0, 2)}); },
         "skipped a saved cell of currentShape outside its piece at (0, 3)"},
        {"colours 8, -1 and the lowest integer",
         [](Json& d) {
             put(d, "currentShape_colorIndexString", "int", 8), put(d, "nextShape_colorIndexString", "int", -1);
             put(d, "shapesOnBoard_0_colorIndexString", "int", INT64_MIN);
         },
         [](const Loaded& l) {
             ASSERT_TRUE(l);
             // Colours wrap into 0 to 5 with a result that is not negative: 8 - 6 = 2, -1 + 6 = 5,
             // and the lowest integer leaves 4, as -2^63 is 4 above a multiple of 6.
             EXPECT_EQ(l->currentShape->colorIndex, 2);
             EXPECT_EQ(l->nextShape->colorIndex, 5);
             EXPECT_EQ(l->shapesOnBoard[0].colorIndex, 4);
         }},
        // A waiting piece without cells is no piece.
        {"a current piece of no cells", [](Json& d) { put(d, "currentShape_cellCountString", "int", 0); },
         [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_FALSE(l->currentShape); EXPECT_TRUE(l->nextShape); }},
        {"a current piece whose cells were all rejected",
         [](Json& d) { put(d, "currentShape_0_num", "int", 9), put(d, "currentShape_1_exist", "bool", false); },
         [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_FALSE(l->currentShape); }},
        {"no next piece keys", [](Json& d) { erasePrefix(d, "nextShape"); },
         [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_FALSE(l->nextShape); EXPECT_TRUE(l->currentShape); }},
        {"a negative play time", [](Json& d) { put(d, "totalPlayTime", "float", -5.0); },
         [](const Loaded& l) { ASSERT_TRUE(l); EXPECT_EQ(l->totalPlayTime, 0.0); }},
        // Counts are held to what play can go on counting from without overflow.
        {"counts at the largest integer", [](Json& d) { putCounts(d, INT64_MAX); },
         [](const Loaded& l) {
             ASSERT_TRUE(l);
             EXPECT_EQ(counts(*l), (std::vector<int>{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}));
         }},
        {"counts below zero", [](Json& d) { putCounts(d, INT64_MIN); },
         [](const Loaded& l) {
             ASSERT_TRUE(l);
             EXPECT_EQ(counts(*l), (std::vector<int>{0, 0, 1, 0, 0})) << "the turn count is the turns stored";
         }},
    };
    const auto path = dir_ / "data/quorvel/Documents/QUORVELSaveGamePath_relax";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Console::clear();
        Json doc = baseArchive();
        c.edit(doc);
        std::filesystem::create_directories(path.parent_path());
        writeFile(path, doc.dump());
        // Set again each time, since the case with the flag off would otherwise switch off the
        // ones after it.
        UserDefaults::standard().set("haveSavedGame_relax", c.flag);
        const Loaded loaded = loadBoardInfo(QVLGameMode::relax);
        c.check(loaded);
        if (c.logged) { EXPECT_EQ(consoleLinesContaining(c.logged), 1); }
        // A file read and refused is kept aside, where the next save cannot overwrite it.
        const bool refused = c.flag && !loaded;
        EXPECT_EQ(std::filesystem::exists(path.string() + ".bad"), refused);
        EXPECT_EQ(std::filesystem::exists(path), !refused);
        if (refused) { EXPECT_EQ(consoleLinesContaining("set aside as QUORVELSaveGamePath_relax.bad"), 1); }
        // A .bad file left by one case would make the next accepted one fail its check. Removing a
        // file that is not there is no error.
        std::filesystem::remove(path.string() + ".bad");
    }
}

TEST_F(SavedGameTest, SaveReplacesTheFileAtomicallyAndThenRaisesTheFlag) {
    QVLBoardInfo game = playedGame();
    saveBoardInfo(game);
    game.score = 99;
    saveBoardInfo(game);
    const auto documents = dir_ / "data/quorvel/Documents";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(documents)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"QUORVELSaveGamePath_match3"});  // no temporary file left
    EXPECT_EQ(loadBoardInfo(QVLGameMode::match3)->score, 99);
    // The flag is on disk already: a relaunch right now still finds the save.
    UserDefaults relaunched(UserDefaults::standard().path());
    // A second object on the same path reads the file, not the memory of the standard one.
    EXPECT_TRUE(relaunched.boolean("haveSavedGame_match3"));
    EXPECT_EQ(consoleLinesContaining("save to file"), 2);
    EXPECT_EQ(consoleLinesContaining(" bytes"), 2);
    EXPECT_EQ(consoleLinesContaining((documents / "QUORVELSaveGamePath_match3").string()), 2);
}

TEST_F(SavedGameTest, FailedWriteLeavesFlagAndOldContentAsTheyWere) {
    // A folder in the file's place makes the final rename fail.
    const auto blocked = dir_ / "data/quorvel/Documents/QUORVELSaveGamePath_tetris";
    std::filesystem::create_directories(blocked);
    writeFile(blocked / "keep", "x");
    QVLBoardInfo game(QVLGameMode::tetris, 5, 10);
    game.appendTurnInfo(turnWithScore(3));
    // Both starting values matter: with false a failed save must not announce a file that was not
    // written, with true it must not withdraw an earlier one.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        UserDefaults::standard().set("haveSavedGame_tetris", before);
        saveBoardInfo(game);
        EXPECT_EQ(UserDefaults::standard().boolean("haveSavedGame_tetris"), before);
        EXPECT_EQ(readFile(blocked / "keep"), "x");
    }
    EXPECT_EQ(consoleLinesContaining("save to file"), 0);
    EXPECT_EQ(consoleLinesContaining("QUORVELSaveGamePath_tetris:"), 1) << "the write error, once for both tries";
}

TEST_F(SavedGameTest, AFullDiskKeepsTheLastSaveAndItsFlagAndSaysSoOncePerRunOfFailures) {
    const auto documents = dir_ / "data/quorvel/Documents";
    const auto file = documents / "QUORVELSaveGamePath_match3";
    // Reads the defaults file afresh on each call. The standard object may hold a newer value in
    // memory than the disk does, and this test needs both views.
    auto flagOnDisk = [] { return UserDefaults(UserDefaults::standard().path()).boolean("haveSavedGame_match3"); };
    QVLBoardInfo game = playedGame();
    saveBoardInfo(game);
    const std::string lastSave = readFile(file);
    Console::clear();

    game.score = 99;
    {
        // Until the end of the scope neither the archive nor the defaults file can be written. The
        // save made just before is the one that must survive.
        FileSizeLimit full(0);
        for (int pause = 0; pause < 3; ++pause) saveBoardInfo(game);
        // The game ends meanwhile (a loss, a new game): the file stays while its flag cannot go.
        removeSavedBoardInfo(QVLGameMode::match3);
        removeSavedBoardInfo(QVLGameMode::match3);
    }
    // The file may go once the flag on disk is down. Removing it earlier would leave a raised flag
    // with no file behind it after a restart.
    EXPECT_EQ(readFile(file), lastSave);
    EXPECT_TRUE(flagOnDisk()) << "the flag on disk still vouches for the file";
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::match3)) << "the ended game is not offered again this session";
    EXPECT_EQ(consoleLinesContaining("save to file"), 0);
    // Three failed saves and two failed removals leave one line for each kind of failure.
    EXPECT_EQ(consoleLinesContaining("the game was not saved, the last save stays as it was"), 1);
    EXPECT_EQ(consoleLinesContaining("QUORVELSaveGamePath_match3 stays on disk: its flag could not be lowered"), 1);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(documents)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"QUORVELSaveGamePath_match3"}) << "no temporary file left";

    // Room again: the next save goes through, and a later failure is said again.
    saveBoardInfo(game);
    EXPECT_EQ(consoleLinesContaining("save to file"), 1);
    EXPECT_TRUE(flagOnDisk());
    EXPECT_EQ(loadBoardInfo(QVLGameMode::match3)->score, 99);
    {
        FileSizeLimit full(0);
        saveBoardInfo(game);
    }
    // One line from the first run of failures and one from this; the successful save in between
    // makes the next failure worth a line again.
    EXPECT_EQ(consoleLinesContaining("the game was not saved"), 2);
    removeSavedBoardInfo(QVLGameMode::match3);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(flagOnDisk());
}

TEST_F(SavedGameTest, RemovingClearsTheFlagAndTheFile) {
    saveBoardInfo(baseGame());
    const auto file = dir_ / "data/quorvel/Documents/QUORVELSaveGamePath_relax";
    ASSERT_TRUE(std::filesystem::exists(file));
    removeSavedBoardInfo(QVLGameMode::relax);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Removal writes false rather than dropping the key, unlike a mode never saved, which has no
    // value.
    EXPECT_EQ(UserDefaults::standard().object("haveSavedGame_relax"), Value(false));
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::relax));
    removeSavedBoardInfo(QVLGameMode::relax);  // nothing left to remove: no complaint
    // A save prints three lines, so neither the two removals nor the load in between added one.
    EXPECT_EQ(Console::lines().size(), 3u);  // only the three lines of the save
}

TEST_F(SavedGameTest, DefaultsThatCannotBeReadRemoveNoSavedGame) {
    saveBoardInfo(baseGame());
    const auto file = dir_ / "data/quorvel/Documents/QUORVELSaveGamePath_relax";
    const std::string defaults = UserDefaults::standard().path();
    UserDefaults::resetStandard();
    // Unreadable even for the superuser: a link to itself. The flag in it is unknown, not false.
    std::filesystem::remove(defaults);
    // The old file has to be gone first, as a link cannot be created over an existing name.
    // Opening the link fails because resolving it leads back to itself.
    std::filesystem::create_symlink(defaults, defaults);
    // The file vouches for itself: the game resumes it rather than starting one that would save
    // over it.
    const auto resumed = loadBoardInfo(QVLGameMode::relax);
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(*resumed == baseGame());
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic));  // no file of that mode
    removeSavedBoardInfo(QVLGameMode::relax);
    // With the flag unknown it cannot be lowered, so the file stays; the link is not replaced by a
    // new defaults file either.
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::is_symlink(defaults));
    EXPECT_EQ(consoleLinesContaining("defaults.json cannot be read"), 1);
}

TEST_F(SavedGameTest, DamagedFileGivesNoSavedGameAndIsSetAside) {
    const auto file = dir_ / "data/quorvel/Documents/QUORVELSaveGamePath_classic";
    std::filesystem::create_directories(file.parent_path());
    writeFile(file, "{\"format\": \"quorvel-keyed-archive\", \"entries\": ");
    UserDefaults::standard().set("haveSavedGame_classic", true);
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".bad"));
    EXPECT_EQ(consoleLinesContaining("QUORVELSaveGamePath_classic is damaged"), 1);
    // The first load has moved the file away. A raised flag alone must give no game.
    UserDefaults::standard().set("haveSavedGame_classic", true);
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic));  // flag set, no file
}
