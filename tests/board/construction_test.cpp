// A board built from its board info: the game's fields, the crop, the sum labels with and
// without the scene's template, the slots and stock rows, the landed pieces, the current and
// next piece, the guided opening, and the faults of a saved game (empty, doubled and stray cells).
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "OtherFiles/Scripts/Labels/SKDropShadowLabelNode.h"
#include "player/QVLUserData.h"

namespace {

class BoardConstruction : public BoardTest {
protected:
    // 5 x 10, three landed pieces, a current piece in the stock rows and a next piece.
    static QVLBoardInfo savedGame() {
        QVLBoardInfo info(QVLGameMode::classic, 5, 10);
        info.stamp10 = 37;
        info.magicShapeCreatedCount = 4;
        info.magicShapeRewardVideoAllow = false;
        info.totalPlayTime = 81.5;
        info.shapesOnBoard = {
            piece({{0, 0, 5}, {1, 0, 4}}, 0, 0, 2),
            piece({{0, 0, 3}, {0, 1, 2}}, 4, 0, 3),
            piece({{0, 0, 6}}, 2, 0, 5),
        };
        info.currentShape = piece({{0, 0, 1}, {1, 0, 2}}, 2, 10, 1);
        info.nextShape = piece({{0, 0, 6}, {0, 1, 1}}, 0, 0, 4);
        return info;
    }
};

TEST_F(BoardConstruction, ARestoredGameShowsItsPiecesWhereTheyLanded) {
    QVLUserData::shared().setBestStamp(50, QVLGameMode::classic);
    auto board = fixtureBoard(savedGame());

    EXPECT_EQ(board->widthMapSize, 5);
    EXPECT_EQ(board->heightMapSize, 10);
    EXPECT_EQ(board->magicShapeCreatedCount, 4);
    EXPECT_FALSE(board->magicShapeRewardVideoAllow);
    EXPECT_DOUBLE_EQ(board->totalPlayTime, 81.5);
    EXPECT_EQ(board->scoreLabel->value, 37);
    EXPECT_EQ(board->scoreLabel->label.lock()->text(), "37");
    EXPECT_FALSE(board->boardInfo->isNewHighScore);

    // Landed cells belong to the board at their grid positions; the pieces are data only.
    ASSERT_EQ(board->shapesOnBoard.size(), 3u);
    const struct {
        int x, y, value;
    } cells[] = {{0, 0, 5}, {1, 0, 4}, {4, 0, 3}, {4, 1, 2}, {2, 0, 6}};
    int landed = 0;
    for (const auto& column : board->cellsOnBoard)
        for (const auto& cell : column) landed += cell != nullptr;
    EXPECT_EQ(landed, 5);
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto cell = board->cellsOnBoard[c.x][c.y];
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->value, c.value);
        EXPECT_EQ(cell->parent(), board.get());
        EXPECT_EQ(cell->position(), board->positionOfGrid(c.x, c.y));
        EXPECT_FLOAT_EQ(cell->zPosition(), 1.0f);
        EXPECT_DOUBLE_EQ(cell->xScale(), 1.0);
        ASSERT_TRUE(cell->shapeOwner.lock());
    }
    for (const auto& shape : board->shapesOnBoard) EXPECT_FALSE(shape->parent());

    // The waiting pieces stand at their places.
    ASSERT_TRUE(board->currentShape);
    EXPECT_EQ(board->currentShape->parent(), board.get());
    EXPECT_EQ(board->currentShape->position(), (CGPoint{0, 442}));
    EXPECT_FLOAT_EQ(board->currentShape->zPosition(), 2.0f);
    EXPECT_EQ(board->currentShape->shapeInfo(), *savedGame().currentShape);
    ASSERT_TRUE(board->nextShape);
    EXPECT_EQ(board->nextShape->position(), (CGPoint{300, 470}));
    EXPECT_FLOAT_EQ(board->nextShape->zPosition(), 2.0f);

    // Sums: columns, then rows.
    std::vector<std::int64_t> columns, rows;
    for (const auto& label : board->columnNumberLabels) columns.push_back(label->value);
    for (const auto& label : board->rowNumberLabels) rows.push_back(label->value);
    EXPECT_EQ(columns, (std::vector<std::int64_t>{5, 4, 6, 0, 5}));
    EXPECT_EQ(rows, (std::vector<std::int64_t>{18, 2, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The markers are gone; their values stay.
    for (const char* marker : {"firstCell", "boardCrop", "tempNumberNode"})
        EXPECT_FALSE(board->childNode(marker)) << marker;
    EXPECT_EQ(cellPitch, (CGSize{84, 84}));
    EXPECT_EQ(boardScale, 1.0);
}

TEST_F(BoardConstruction, SlotsStockRowsAndTheCrop) {
    QVLBoardInfo info(QVLGameMode::classic, 5, 10);
    info.map[1][2] = QVLBoardCellMoldType::fire;
    info.map.resize(3);  // shorter than the grid
    info.map[2].resize(4);
    auto board = fixtureBoard(info);

    ASSERT_EQ(board->map.size(), 5u);
    ASSERT_EQ(board->stockMap.size(), 5u);
    ASSERT_EQ(board->cellsOnBoard.size(), 5u);
    for (int x = 0; x < 5; ++x) {
        ASSERT_EQ(board->map[x].size(), 10u);
        ASSERT_EQ(board->cellsOnBoard[x].size(), 10u);
        for (int y = 0; y < 10; ++y) {
            const auto& slot = board->map[x][y];
            EXPECT_EQ(slot->cellMoldType,
                      x == 1 && y == 2 ? QVLBoardCellMoldType::fire : QVLBoardCellMoldType::empty);
            EXPECT_EQ(slot->xPos, x);
            EXPECT_EQ(slot->yPos, y);
            EXPECT_EQ(slot->parent(), board.get());
            EXPECT_EQ(slot->position(), board->positionOfGrid(x, y));
        }
        ASSERT_EQ(board->stockMap[x].size(), 2u);
        for (int j = 0; j < 2; ++j) {
            const auto& slot = board->stockMap[x][j];
            EXPECT_EQ(slot->cellMoldType, QVLBoardCellMoldType::stock);
            EXPECT_EQ(slot->yPos, 10 + j);
            EXPECT_EQ(slot->position(), board->positionOfGrid(x, 10 + j));
        }
    }

    // The crop takes the scene's "boardCrop" rectangle; its centre node restores board coordinates.
    EXPECT_EQ(board->boardSize, (CGSize{420, 840}));
    EXPECT_EQ(board->boardCropNode->parent(), board.get());
    EXPECT_FLOAT_EQ(board->boardCropNode->zPosition(), 0.999f);
    EXPECT_EQ(board->boardCropNode->position(), (CGPoint{0, 22}));
    auto mask = std::dynamic_pointer_cast<SKSpriteNode>(board->boardCropNode->maskNode());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->size(), (CGSize{420, 1008}));
    EXPECT_EQ(board->boardCropCenterNode->parent(), board->boardCropNode.get());
    EXPECT_EQ(board->boardCropCenterNode->position(), (CGPoint{0, -22}));

    // Without a "boardCrop" the clip is the cell area around the board's origin.
    auto plain = plainBoard(4, 3);
    mask = std::dynamic_pointer_cast<SKSpriteNode>(plain->boardCropNode->maskNode());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->size(), (CGSize{336, 252}));
    EXPECT_EQ(plain->boardCropNode->position(), (CGPoint{0, 0}));
}

TEST_F(BoardConstruction, SumLabelsFollowTheTemplateOrTheGrid) {
    // With the template: one y for the columns, one x for the rows, drop-shadow text.
    auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
    ASSERT_EQ(board->columnNumberLabels.size(), 5u);
    ASSERT_EQ(board->rowNumberLabels.size(), 10u);
    for (int x = 0; x < 5; ++x) {
        const auto& label = board->columnNumberLabels[x];
        EXPECT_TRUE(label->isVertical);
        EXPECT_EQ(label->position(), (CGPoint{board->positionOfGrid(x, 0).x, -525}));
        EXPECT_FLOAT_EQ(label->zPosition(), 0.01f);
    }
    for (int y = 0; y < 10; ++y) {
        const auto& label = board->rowNumberLabels[y];
        EXPECT_FALSE(label->isVertical);
        EXPECT_EQ(label->position(), (CGPoint{260, board->positionOfGrid(4, y).y}));
    }
    for (const auto& labels : {board->columnNumberLabels, board->rowNumberLabels}) {
        for (const auto& label : labels) {
            auto text = std::dynamic_pointer_cast<SKDropShadowLabelNode>(label->numberLabel->rootLabel);
            ASSERT_TRUE(text);
            EXPECT_EQ(text->parent(), label->numberLabel.get());
            EXPECT_EQ(text->fontName(), "Helvetica-Bold");
            EXPECT_EQ(text->fontSize(), 34);
            ASSERT_TRUE(text->shadowLabel());
            EXPECT_EQ(text->shadowLabel()->position(), (CGPoint{2, -3}));
            EXPECT_EQ(text->shadowLabel()->fontColor(), UIColor::black());
            EXPECT_EQ(text->text(), "0");
        }
    }

    // A template without its shadow configuration: gray at (0, 0).
    auto gray = QVLBoard::makeBoard(QVLGameMode::classic, "BoardTemplateWithoutShadowConfig.sks");
    gray->boardInfo = QVLBoardInfo(QVLGameMode::classic, 3, 3);
    gray->applyBoardInfo();
    for (const auto& label : gray->rowNumberLabels) {
        auto text = std::dynamic_pointer_cast<SKDropShadowLabelNode>(label->numberLabel->rootLabel);
        ASSERT_TRUE(text);
        ASSERT_TRUE(text->shadowLabel());
        EXPECT_EQ(text->shadowLabel()->position(), (CGPoint{0, 0}));
        EXPECT_EQ(text->shadowLabel()->fontColor(), UIColor::gray());
        EXPECT_EQ(label->x(), -50);
    }

    // No template: under the bottom row and right of the last column, from the label's
    // 40 x 40 background and the pitch.
    auto plain = plainBoard(4, 3);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(plain->columnNumberLabels[x]->position(), (CGPoint{84.0 * x, -(40 + 84) / 2.0 - 5}));
        EXPECT_EQ(plain->columnNumberLabels[x]->numberLabel->rootLabel->className(), "SKLabelNode");
    }
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(plain->rowNumberLabels[y]->position(), (CGPoint{84.0 * 3 + (40 + 84) / 2.0 + 6, 84.0 * y}));
}

TEST_F(BoardConstruction, FaultsOfASavedGameAreReportedAndSkipped) {
    QVLBoardInfo info(QVLGameMode::classic, 5, 10);
    info.shapesOnBoard = {
        piece({{0, 0, 5}}, 1, 0),
        piece({}, 3, 3),                     // empty
        piece({{0, 0, 2}}, 1, 0),            // on the first piece's cell
        piece({{0, 0, 4}, {1, 0, 3}}, 4, 0), // second cell beyond the last column
        piece({{0, 0, 1}}, 0, 10),           // in the stock rows
    };
    auto board = fixtureBoard(info);
    EXPECT_EQ(consoleLinesContaining("====== warring ====== shape empty"), 1);
    EXPECT_EQ(consoleLinesContaining("====== warring ====== duplicate cell on same position"), 1);
    EXPECT_EQ(consoleLinesContaining("====== warring ====== cell outside the board"), 2);

    // The later of two cells on one place is the one in the grid.
    ASSERT_TRUE(board->cellsOnBoard[1][0]);
    EXPECT_EQ(board->cellsOnBoard[1][0]->value, 2);
    // A stray cell leaves its piece; a piece left without cells is not kept.
    ASSERT_TRUE(board->cellsOnBoard[4][0]);
    auto owner = board->cellsOnBoard[4][0]->shapeOwner.lock();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->cells.size(), 1u);
    EXPECT_EQ(board->shapesOnBoard.size(), 3u);
    EXPECT_EQ(board->rowNumberLabels[0]->value, 2 + 4);
}

TEST_F(BoardConstruction, AGuidedGameOpensWithItsTwoPiecesOnAnEmptyBoard) {
    auto board = QVLBoard::makeBoard(QVLGameMode::classic, kBoardFixtureScene);
    board->startWithGameSupporter = true;
    board->boardInfo = savedGame();
    board->applyBoardInfo();

    EXPECT_TRUE(board->shapesOnBoard.empty());
    EXPECT_TRUE(board->boardInfo->shapesOnBoard.empty());
    const QVLShapeInfo current = board->currentShape->shapeInfo();
    EXPECT_EQ(current.cells,
              (std::vector<QVLCellInfo>{{0, 1, 3, QVLCellType::normal}, {0, 0, 6, QVLCellType::normal}}));
    EXPECT_EQ(current.colorIndex, 3);
    const QVLShapeInfo next = board->nextShape->shapeInfo();
    EXPECT_EQ(next.cells, (std::vector<QVLCellInfo>{{0, 0, 5, QVLCellType::normal}, {1, 0, 4, QVLCellType::normal}}));
    EXPECT_EQ(next.colorIndex, 0);
    EXPECT_EQ(board->boardInfo->currentShape, current);
    EXPECT_EQ(board->boardInfo->nextShape, next);
}

TEST_F(BoardConstruction, NewGamesAndTheFirstGameOfAMode) {
    // No best yet: the first game is a new best from its start; no pieces until the game starts.
    auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::tetris, 5, 10));
    EXPECT_TRUE(board->boardInfo->isNewHighScore);
    EXPECT_FALSE(board->currentShape);
    EXPECT_FALSE(board->nextShape);
    EXPECT_EQ(board->scoreLabel->label.lock()->text(), "0");

    QVLUserData::shared().setBestStamp(3, QVLGameMode::tetris);
    EXPECT_FALSE(fixtureBoard(QVLBoardInfo(QVLGameMode::tetris, 5, 10))->boardInfo->isNewHighScore);
    QVLBoardInfo flagged(QVLGameMode::tetris, 5, 10);
    flagged.isNewHighScore = true;
    EXPECT_TRUE(fixtureBoard(flagged)->boardInfo->isNewHighScore);

    // Without a board info nothing is built, and the caller hears of it.
    auto bare = QVLBoard::makeBoard(QVLGameMode::classic, kBoardFixtureScene);
    Console::clear();
    bare->applyBoardInfo();
    EXPECT_TRUE(bare->map.empty());
    EXPECT_FALSE(bare->boardCropNode->parent());
    EXPECT_EQ(consoleLinesContaining("applyBoardInfo without a board info"), 1);
}

}  // namespace
