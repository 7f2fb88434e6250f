// The end of a turn (its record and the mirror of the board) and the saved game.
#include <gtest/gtest.h>

#include "boardturn/TurnTestSupport.h"

using TurnRecord = TurnTest;

namespace {

// What a landing leaves behind: the current piece gone from play.
void landCurrentPiece(QVLBoard& board) {
    if (board.currentShape) board.currentShape->removeFromParent();
    board.currentShape = nullptr;
}

}  // namespace

TEST_F(TurnRecord, TurnEndAppendsTheTurnAndMirrorsTheLiveBoard) {
    auto board = sceneBoard(newGame());
    board->startGame();
    play(*board, 0.3);
    landCells(*board, {"..3..", ".24.."});
    board->totalPlayTime = 12.5;
    board->magicShapeCreatedCount = 4;
    board->magicShapeRewardVideoAllow = false;
    const QVLTurnInfo turn{piece({{0, 0, 2}, {1, 0, 4}}, 1, 0), 7, {}};
    board->currentTurn = turn;
    auto promoted = board->nextShape;
    landCurrentPiece(*board);

    board->continueToNextTurn();
    const QVLBoardInfo& info = *board->boardInfo;
    ASSERT_EQ(info._turnInfos.size(), 1u);
    EXPECT_EQ(info._turnInfos.back(), turn);
    EXPECT_EQ(info.totalTurnCount, 1);
    EXPECT_DOUBLE_EQ(info.totalPlayTime, 12.5);
    EXPECT_EQ(info.magicShapeCreatedCount, 4);
    EXPECT_FALSE(info.magicShapeRewardVideoAllow);
    ASSERT_EQ(info.shapesOnBoard.size(), board->shapesOnBoard.size());
    for (size_t i = 0; i < info.shapesOnBoard.size(); ++i)
        EXPECT_EQ(info.shapesOnBoard[i], board->shapesOnBoard[i]->shapeInfo());
    // The next turn has begun with the promoted piece, and the mirror holds it.
    EXPECT_EQ(board->currentShape, promoted);
    ASSERT_TRUE(info.currentShape && info.nextShape);
    EXPECT_EQ(info.currentShape->cells, promoted->shapeInfo().cells);
    EXPECT_EQ(info.nextShape->cells, board->nextShape->shapeInfo().cells);
}

TEST_F(TurnRecord, HistoryKeepsTheLastTenTurnsWhileTheCountGoesOn) {
    auto board = sceneBoard(newGame());
    board->startGame();
    for (int t = 0; t < 12; ++t) {
        board->currentTurn = QVLTurnInfo{{}, t, {}};
        landCurrentPiece(*board);
        board->continueToNextTurn();
    }
    const QVLBoardInfo& info = *board->boardInfo;
    ASSERT_EQ(info._turnInfos.size(), 10u);
    EXPECT_EQ(info._turnInfos.front().totalScore, 2);
    EXPECT_EQ(info._turnInfos.back().totalScore, 11);
    EXPECT_EQ(info.totalTurnCount, 12);
}

// The saved game written in the middle of a turn holds the pieces of the turn's start, and with
// them the points, stamps and turns of that same moment: resuming it cannot earn the interrupted
// turn's clears a second time.
TEST_F(TurnRecord, SavedMidTurnGameResumesWithTheTallyOfItsPieces) {
    auto board = sceneBoard(newGame());
    board->startGame();
    play(*board, 0.3);
    landCells(*board, {"....5", "..3.4"});
    board->boardInfo->score = 12;
    board->boardInfo->stamp10 = 2;
    board->currentTurn = QVLTurnInfo{piece({{0, 0, 3}}, 2, 0), 12, {}};
    landCurrentPiece(*board);
    board->continueToNextTurn();  // turn 1 done; turn 2 starts with the promoted piece
    play(*board, 0.3);
    const QVLShapeInfo startOfTurn = *board->boardInfo->currentShape;

    // Turn 2 drops its piece and clears: points and stamps arrive before the turn ends.
    landCurrentPiece(*board);
    board->currentTurn = QVLTurnInfo{startOfTurn, 0, {}};
    board->boardInfo->score += 30;
    board->boardInfo->stamp10 += 3;
    board->saveGame();

    // The live game is untouched by saving.
    EXPECT_EQ(board->boardInfo->score, 42);
    EXPECT_EQ(board->boardInfo->stamp10, 5);

    auto saved = loadBoardInfo(QVLGameMode::classic);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->score, 12);
    EXPECT_EQ(saved->stamp10, 2);
    EXPECT_EQ(saved->totalTurnCount, 1);
    ASSERT_EQ(saved->_turnInfos.size(), 1u);
    ASSERT_TRUE(saved->currentShape);
    EXPECT_EQ(saved->currentShape->cells, startOfTurn.cells);
    EXPECT_EQ(saved->shapesOnBoard.size(), 3u);

    // Resumed on a new board: the same pieces, grid and counts, and play starts again.
    auto resumed = sceneBoard(*saved);
    resumed->startGame();
    EXPECT_EQ(resumed->draws, 0);
    ASSERT_TRUE(resumed->currentShape && resumed->nextShape);
    EXPECT_EQ(resumed->currentShape->shapeInfo().cells, startOfTurn.cells);
    EXPECT_EQ(resumed->nextShape->shapeInfo().cells, saved->nextShape->cells);
    ASSERT_TRUE(resumed->cellsOnBoard[4][1] && resumed->cellsOnBoard[2][0]);
    EXPECT_EQ(resumed->cellsOnBoard[4][1]->value, 5);
    EXPECT_EQ(resumed->cellsOnBoard[2][0]->value, 3);
    EXPECT_EQ(resumed->stamp10(), 2);
    play(*resumed, 0.3);
    EXPECT_EQ(resumed->currentShape->position(), resumed->snappedPositionOfShape(*resumed->currentShape));
}

TEST_F(TurnRecord, SavingAGameWithoutACompletedTurnOrALostOneDeletesTheSave) {
    struct Case {
        const char* name;
        bool completeATurn;
        bool lost;
    };
    for (const Case& c : {Case{"first turn, with points", false, false}, Case{"lost", true, true}}) {
        SCOPED_TRACE(c.name);
        auto board = sceneBoard(newGame());
        board->startGame();
        if (c.completeATurn) {
            board->currentTurn = QVLTurnInfo{};
            landCurrentPiece(*board);
            board->continueToNextTurn();
        }
        board->boardInfo->score = 20;
        board->boardInfo->stamp10 = 2;
        board->gameWasLose = c.lost;
        QVLBoardInfo earlier = newGame();
        earlier.appendTurnInfo({});
        saveBoardInfo(earlier);
        ASSERT_TRUE(loadBoardInfo(QVLGameMode::classic));

        board->saveGame();
        EXPECT_FALSE(UserDefaults::standard().boolean(savedGameFlagKey(QVLGameMode::classic)));
        EXPECT_FALSE(std::filesystem::exists(savedGamePath(QVLGameMode::classic)));
    }
}

TEST_F(TurnRecord, GuidedGameWaitsASecondAfterItsFirstTurn) {
    QVLBoardInfo info = newGame();
    auto board = SKNode::make<ScriptedBoard>();
    board->startWithGameSupporter = true;
    board->setUpBoardNodes();
    board->currentShapeMold->setPosition({0, 10.5 * 84});
    board->boardInfo = info;
    board->applyBoardInfo();
    board->startGame();
    ASSERT_EQ(board->gameSupporterStepIndex, 0);
    auto waiting = board->nextShape;

    board->currentTurn = QVLTurnInfo{};
    landCurrentPiece(*board);
    board->continueToNextTurn();
    EXPECT_EQ(board->boardInfo->totalTurnCount, 1);
    EXPECT_FALSE(board->currentShape);
    play(*board, 0.95);
    EXPECT_FALSE(board->currentShape);
    play(*board, 0.1);
    EXPECT_EQ(board->currentShape, waiting);
    EXPECT_EQ(board->gameSupporterStepIndex, 1);

    // Later turns start at once.
    board->currentTurn = QVLTurnInfo{};
    landCurrentPiece(*board);
    board->continueToNextTurn();
    EXPECT_TRUE(board->currentShape);
    EXPECT_EQ(board->gameSupporterStepIndex, 2);
}
