/*
 * Checks the plain records of a game in memory and the archive they are written to. The first
 * tests read fields straight off freshly built records: size clamping, the rolling turn history
 * and the two ways to build a piece. The later ones encode records with KeyedArchiver, and
 * entryLines flattens the JSON text so that key, type tag, value and writing order are compared
 * together; the last also decodes its turn again and expects the same record back.
 */
#include <set>

#include <nlohmann/json.hpp>

#include "BoardInfoTestSupport.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

using RecordsTest = BoardInfoTest;

QVLTurnInfo turnWithScore(int score) {
    QVLTurnInfo t;
    t.totalScore = score;
    return t;
}

// "key:type=value" for every entry of an archive, in writing order.
std::vector<std::string> entryLines(const KeyedArchiver& archiver) {
    std::vector<std::string> out;
    // ordered_json keeps keys in the order of the text; plain nlohmann::json would sort them by
    // name, and the comparison of writing order would lose its meaning.
    const auto doc = nlohmann::ordered_json::parse(archiver.data());
    for (const auto& [key, e] : doc["entries"].items())
        out.push_back(key + ":" + e["type"].get<std::string>() + "=" + e["value"].dump());
    return out;
}

}  // namespace

TEST_F(RecordsTest, NewGameClampsItsSizesAndStartsEmpty) {
    const std::pair<int, int> sizes[] = {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {-4, 3}, {4, 4},
                                         {9, 9}, {10, 10}, {11, 10}, {500, 10}};
    for (const auto& [given, want] : sizes) {
        // The size under test goes in once as width and once as height, with a valid 5 on the
        // other side, so each clamp is seen on its own: -4 gives 3, 500 gives 10.
        const QVLBoardInfo w(QVLGameMode::relax, given, 5), h(QVLGameMode::relax, 5, given);
        EXPECT_EQ(w.widthSize, want) << given;
        EXPECT_EQ(h.heightSize, want) << given;
        EXPECT_EQ(w.map.size(), size_t(want));
        // The grid is stored by column: the outer vector has the width, the inner ones the height.
        EXPECT_EQ(h.map.front().size(), size_t(want));
    }
    const QVLBoardInfo info(QVLGameMode::match3, 5, 10);
    ASSERT_EQ(info.map.size(), 5u);
    for (const auto& column : info.map)
        EXPECT_EQ(column, std::vector<QVLBoardCellMoldType>(10, QVLBoardCellMoldType::empty));
    EXPECT_EQ(info.gameMode, QVLGameMode::match3);
    EXPECT_EQ(info.targetValue, 10);
    EXPECT_TRUE(info.magicShapeRewardVideoAllow);
    EXPECT_FALSE(info.isNewHighScore);
    EXPECT_FALSE(info.currentShape || info.nextShape);
    EXPECT_TRUE(info.shapesOnBoard.empty() && info._turnInfos.empty());
    EXPECT_EQ(info.score + info.stamp10 + info.totalTurnCount + info.reviceCount + info.magicShapeCreatedCount, 0);
    EXPECT_EQ(info.totalPlayTime, 0.0);
}

TEST_F(RecordsTest, TurnHistoryKeepsTheLastTenAndCountsAll) {
    QVLBoardInfo info(QVLGameMode::classic, 5, 10);
    for (int turn = 1; turn <= 25; ++turn) {
        info.appendTurnInfo(turnWithScore(turn));
        // Turn 11 is the first to push one out of the ten; turn 25 shows that the window goes on
        // sliding.
        if (turn != 11 && turn != 25) continue;
        ASSERT_EQ(info._turnInfos.size(), 10u);
        EXPECT_EQ(info.totalTurnCount, turn);
        EXPECT_EQ(info._turnInfos.front().totalScore, turn - 9);  // turns 2..11, then 16..25
        EXPECT_EQ(info._turnInfos.back().totalScore, turn);
    }
}

TEST_F(RecordsTest, PieceRecordsFromAPatternAndFromCells) {
    const std::vector<int> blank(5, -1);
    // The middle of the 5 x 5 pattern is the origin and -1 means no cell: row 2, columns 2 and 3
    // become x = 2 - 2 = 0 and x = 3 - 2 = 1, both at y = 2 - 2 = 0.
    const auto fromPattern = QVLShapeInfo::fromMatrix({blank, blank, {-1, -1, 3, 5, -1}, blank, blank});
    EXPECT_EQ(fromPattern.cells, (std::vector<QVLCellInfo>{cell(0, 0, 3), cell(1, 0, 5)}));
    // Column by column from the left, each from the top down; the first row is local row 2.
    const auto column = QVLShapeInfo::fromMatrix({{1, -1, -1, -1, -1}, {2, -1, -1, -1, 0}, blank, blank, {-1, -1, -1, -1, 4}});
    EXPECT_EQ(column.cells, (std::vector<QVLCellInfo>{cell(-2, 2, 1), cell(-2, 1, 2), cell(2, 1, 0), cell(2, -2, 4)}));
    for (const auto& s : {fromPattern, column}) {
        EXPECT_EQ(s.shapeXPosition + s.shapeYPosition + s.shapeIndex, 0);
        EXPECT_GE(s.colorIndex, 0);
        EXPECT_LT(s.colorIndex, 6);
    }

    EXPECT_EQ(QVLShapeInfo::fromCells({}).colorIndex, 0);
    const std::vector<std::optional<QVLCellInfo>> withGap = {cell(0, 1, 3), std::nullopt, cell(0, 0, 6)};
    std::set<int> colours;
    // One draw could hide a narrower range, so it is repeated. With six equally likely,
    // independent colours, 60 draws miss some colour about once in ten thousand runs.
    for (int i = 0; i < 60; ++i) {
        const auto s = QVLShapeInfo::fromCells(withGap);
        EXPECT_EQ(s.cells, (std::vector<QVLCellInfo>{cell(0, 1, 3), cell(0, 0, 6)}));
        colours.insert(s.colorIndex);
    }
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3, 4, 5}));  // drawn over all six skins
    EXPECT_LT(QVLShapeInfo::fromCells({std::nullopt}).colorIndex, 6);
}

// The keys are the file format: a save written by one build must read in every other.
TEST_F(RecordsTest, ArchiveKeysTypesAndOrderAsStored) {
    QVLBoardInfo info(QVLGameMode::relax, 5, 10);
    info.totalPlayTime = 12.5;
    info.score = 30;
    info.stamp10 = 2;
    info.isNewHighScore = true;
    info.reviceCount = 1;
    info.magicShapeCreatedCount = 2;
    info.shapesOnBoard = {piece({cell(0, 0, 4)}, 2, 0, 1)};
    // Height 11 is above the top row, 9, of this grid, and the archive must carry it unchanged.
    info.currentShape = piece({cell(0, 0, 6), cell(0, 1, 0, QVLCellType::detroySameColor)}, 4, 11, 3);
    QVLTurnInfo turn;
    turn.totalScore = 30;
    turn.shape = piece({cell(-1, 0, 5)}, 3, 0, 2);
    // Three levels: passes, lines of a pass, cells of a line. They give the three indexes after
    // turn_at0 in the keys, here 0, 0 and the cell's 0 or 1.
    turn.collections = {{QVLCollectionInfo{false, 0, {cell(-1, 0, 5), std::nullopt}}}};
    info.appendTurnInfo(turn);

    KeyedArchiver archiver(QVLBoardInfoHelper::kClassName);
    QVLBoardInfoHelper(info).encodeWithCoder(archiver);
    // Keys are matched letter by letter, so spellings such as heigtSize belong to the format.
    // localXPositionString holds the vertical position: the current piece was built at (4, 11) and
    // writes 11 there.
    const std::vector<std::string> want = {
        "gameMode:int=1", "totalPlayTime:float=12.5", "score:int=30", "stamp10:int=2", "widthSize:int=5",
        "heigtSize:int=10", "isNewHigh:bool=true", "reviceCount:int=1", "intValueTurnCount:int=1",
        "magicShapeCreatedCount:int=2", "magicShapeRewardVideoAllow:bool=true", "shapesOnBoardCount:int=1",
        "shapesOnBoard_0_colorIndexString:int=1", "shapesOnBoard_0_xPosString:int=2",
        "shapesOnBoard_0_localXPositionString:int=0", "shapesOnBoard_0_indexString:int=0",
        "shapesOnBoard_0_cellCountString:int=1", "shapesOnBoard_0_0_exist:bool=true", "shapesOnBoard_0_0_xPos:int=0",
        "shapesOnBoard_0_0_yPos:int=0", "shapesOnBoard_0_0_num:int=4", "shapesOnBoard_0_0_type:int=0",
        "currentShape_colorIndexString:int=3", "currentShape_xPosString:int=4",
        "currentShape_localXPositionString:int=11", "currentShape_indexString:int=0",
        "currentShape_cellCountString:int=2", "currentShape_0_exist:bool=true", "currentShape_0_xPos:int=0",
        "currentShape_0_yPos:int=0", "currentShape_0_num:int=6", "currentShape_0_type:int=0",
        "currentShape_1_exist:bool=true", "currentShape_1_xPos:int=0", "currentShape_1_yPos:int=1",
        "currentShape_1_num:int=0", "currentShape_1_type:int=1",
        // No next piece: no "nextShape" keys at all.
        "turn_at0_score:int=30", "turn_at0_shape_colorIndexString:int=2", "turn_at0_shape_xPosString:int=3",
        "turn_at0_shape_localXPositionString:int=0", "turn_at0_shape_indexString:int=0",
        "turn_at0_shape_cellCountString:int=1", "turn_at0_shape_0_exist:bool=true", "turn_at0_shape_0_xPos:int=-1",
        "turn_at0_shape_0_yPos:int=0", "turn_at0_shape_0_num:int=5", "turn_at0_shape_0_type:int=0",
        "turn_at0_count:int=1", "turn_at0_0_count:int=1", "turn_at0_0_0_count:int=2", "turn_at0_0_0_lineIndex:int=0",
        "turn_at0_0_0_isColumn:bool=false", "turn_at0_0_0_0_exist:bool=true", "turn_at0_0_0_0_xPos:int=-1",
        "turn_at0_0_0_0_yPos:int=0", "turn_at0_0_0_0_num:int=5", "turn_at0_0_0_0_type:int=0",
        "turn_at0_0_0_1_exist:bool=false", "turnCount:int=1"};
    EXPECT_EQ(entryLines(archiver), want);
    EXPECT_EQ(archiver.rootClassName(), "QVLBoardInfoHelper");
}

TEST_F(RecordsTest, TurnWithoutClearingWritesACountOfZero) {
    QVLTurnInfo turn;
    turn.totalScore = 4;
    turn.shape = piece({cell(0, 0, 2)}, 1, 1, 0);
    KeyedArchiver archiver;
    turn.encode(archiver, "turn_at3");
    const auto lines = entryLines(archiver);
    EXPECT_EQ(lines.back(), "turn_at3_count:int=0");
    EXPECT_EQ(lines.size(), 1u + 5u + 5u + 1u);  // score, piece keys, one cell, count
    const auto coder = KeyedUnarchiver::fromBytes(archiver.data());
    ASSERT_TRUE(coder);
    // The limits are built for the grid the turn belongs to and outlive the decoding, so that
    // damaged() can be asked afterwards; it must stay false for a record just written.
    QVLSaveLimits limits(5, 10);
    EXPECT_EQ(QVLTurnInfo::decode(*coder, "turn_at3", limits), turn);
    EXPECT_FALSE(limits.damaged());
}
