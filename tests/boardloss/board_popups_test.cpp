// The board's side of a continue, of a rainbow piece coming into play and of the rainbow video
// offer, with the popups kept by a screen stack that lets the test answer them.
#include <gtest/gtest.h>

#include "boardturn/TurnTestSupport.h"
#include "ScenesAndNodes/GameSupporter/QVLGameSupporter.h"

namespace {

class BoardPopups : public TurnTest {};

// A continue is a turn of its own: what it clears is paid once, and the turn before the loss
// (even one that earned a streak) is neither recorded again nor paid its streak bonus again.
TEST_F(BoardPopups, AContinueThatEmptiesTheBoardPaysOnlyTheClearAllBonus) {
    for (const int passes : {1, 2}) {
        SCOPED_TRACE(passes);
        Console::clear();
        auto board = sceneBoard(newGame());
        auto owner = std::make_shared<LossOwner>();
        board->delegate = owner;
        board->startGame();
        play(*board, 0.3);
        // Only the five bottom rows hold cells, none of them on a line of ten.
        landCells(*board, std::vector<std::string>(5, "11111"));
        board->updateLineSums();
        QVLTurnInfo lastTurn{piece({{0, 0, 1}}), 40, {}};
        for (int k = 0; k < passes; ++k) lastTurn.collections.push_back({QVLCollectionInfo{false, k, {}}});
        board->boardInfo->appendTurnInfo(lastTurn);
        board->currentTurn = lastTurn;
        board->boardInfo->score = 100;
        const int turnsBefore = board->boardInfo->totalTurnCount;

        board->gameWasLose = true;
        board->handleContinueAnswer(Value(true));
        play(*board, 5.0);

        EXPECT_FALSE(board->gridHoldsAnyCell());
        EXPECT_EQ(consoleCount("=== clear all cell ==="), 1);
        EXPECT_EQ(board->boardInfo->score, 200) << "the clear-all bonus and nothing else";
        ASSERT_EQ(board->boardInfo->_turnInfos.size(), 2u);
        EXPECT_EQ(board->boardInfo->_turnInfos[0], lastTurn);
        const QVLTurnInfo& continued = board->boardInfo->_turnInfos[1];
        EXPECT_TRUE(continued.collections.empty());
        EXPECT_EQ(continued.totalScore, 100);
        EXPECT_EQ(continued.shape, board->currentShape->shapeInfo());
        EXPECT_EQ(board->boardInfo->totalTurnCount, turnsBefore + 1);
        EXPECT_EQ(owner->losses, 0);
    }
}

// A rainbow piece that becomes the current piece brings the rainbow popup first when it is due
// (the first on this device), before it enters and before the turn is counted; otherwise it
// enters at once.
TEST_F(BoardPopups, ARainbowPieceBecomingCurrentShowsItsPopupWhenDueBeforeItEnters) {
    for (const bool seenBefore : {false, true}) {
        SCOPED_TRACE(seenBefore);
        UserDefaults::standard().remove(gameSupporterDidShowKey(QVLGameSupporterType::rainbow));
        if (seenBefore) QVLGameSupporter::markSupporterShown(QVLGameSupporterType::rainbow, true);
        auto popups = showMainScene();
        auto board = sceneBoard(newGame());
        board->startGame();
        play(*board, 0.3);
        board->magicShapeCreatedCount = board->magicShapeLimit;
        board->takeRainbowPiece();
        play(*board, 1.2);
        ASSERT_TRUE(board->nextShape);
        const auto rainbow = board->nextShape;
        ASSERT_EQ(rainbow->cells.front()->cellType, QVLCellType::detroySameColor);
        const int step = board->gameSupporterStepIndex;

        board->hardDrop();
        play(*board, 2.5);
        EXPECT_EQ(board->currentShape, rainbow);
        if (seenBefore) {
            EXPECT_TRUE(popups->shown.empty());
            EXPECT_TRUE(board->touchIsEnable) << "it entered at once";
            EXPECT_EQ(board->gameSupporterStepIndex, step + 1);
            continue;
        }
        ASSERT_EQ(popups->shown.size(), 1u);
        EXPECT_EQ(popups->shown[0].first, QVLGameSupporterType::rainbow);
        EXPECT_EQ(board->gameSupporterIsShowing, QVLGameSupporterType::rainbow);
        EXPECT_TRUE(board->isPaused());
        EXPECT_FALSE(board->touchIsEnable);
        EXPECT_EQ(board->gameSupporterStepIndex, step) << "the turn waits for the popup";

        popups->shown[0].second(Value());
        play(*board, 0.3);
        EXPECT_FALSE(board->isPaused());
        EXPECT_FALSE(board->gameSupporterIsShowing);
        EXPECT_EQ(board->currentShape, rainbow);
        EXPECT_TRUE(board->touchIsEnable);
        EXPECT_EQ(board->gameSupporterStepIndex, step + 1);
        EXPECT_EQ(popups->shown.size(), 1u);
    }
}

// The video offer's popup comes a second after the offer first lights up, over the paused board,
// and only once on this device.
TEST_F(BoardPopups, TheVideoOfferBringsItsPopupOnceASecondAfterItLightsUp) {
    QVLGameSupporter::markSupporterShown(QVLGameSupporterType::rainbow, true);
    auto popups = showMainScene();
    auto board = sceneBoard(newGame());
    board->startGame();
    play(*board, 0.3);
    landCells(*board, std::vector<std::string>(7, "1...."));
    board->magicShapeCreatedCount = 3;

    board->updateRainbowOffer(true);
    EXPECT_TRUE(board->magicShapeRewardButton->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(board->magicShapeRewardButton->alpha(), 1);
    play(*board, 0.9);
    EXPECT_TRUE(popups->shown.empty());
    play(*board, 0.2);
    ASSERT_EQ(popups->shown.size(), 1u);
    EXPECT_EQ(popups->shown[0].first, QVLGameSupporterType::rainbow_video);
    EXPECT_EQ(board->gameSupporterIsShowing, QVLGameSupporterType::rainbow_video);
    EXPECT_TRUE(board->isPaused());
    EXPECT_TRUE(board->boardCropNode->isPaused());
    EXPECT_TRUE(QVLGameSupporter::isSupporterShown(QVLGameSupporterType::rainbow_video));

    popups->shown[0].second(Value());
    EXPECT_FALSE(board->isPaused());
    EXPECT_FALSE(board->boardCropNode->isPaused());
    EXPECT_FALSE(board->gameSupporterIsShowing);

    board->updateRainbowOffer(true);
    play(*board, 1.5);
    EXPECT_EQ(popups->shown.size(), 1u) << "seen once on this device";
    EXPECT_TRUE(board->magicShapeRewardButton->isUserInteractionEnabled());
}

}  // namespace
