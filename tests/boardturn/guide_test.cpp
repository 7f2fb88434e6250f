// The board's side of the guided first game: which popups are due, the staged first turns, their
// popups and the drag arrow.
#include <gtest/gtest.h>

#include <map>
#include <numbers>

#include "boardturn/TurnTestSupport.h"

using Guide = TurnTest;

namespace {

// A guided game on the fixture scene (its opening pieces are fixed: 3 over 6, then 5 beside 4).
std::shared_ptr<ScriptedBoard> guidedBoard() {
    // The board comes back set up but not started: tests that need turns call startGame
    // themselves, after putting the main scene up if they want popups. The guided flag is set
    // before the nodes and the board info are in place.
    auto board = SKNode::make<ScriptedBoard>();
    board->startWithGameSupporter = true;
    adoptFixtureScene(*board);
    board->setUpBoardNodes();
    board->boardInfo = QVLBoardInfo(QVLGameMode::classic, 5, 10);
    board->applyBoardInfo();
    return board;
}

// Numbers are keyed by {column, row}, row 0 being the bottom one. Empty slots get no entry, so
// comparing the whole map also proves that no other cell is filled.
std::map<std::pair<int, int>, int> gridNumbers(const QVLBoard& board) {
    std::map<std::pair<int, int>, int> out;
    for (int x = 0; x < int(board.cellsOnBoard.size()); ++x)
        for (int y = 0; y < int(board.cellsOnBoard[x].size()); ++y)
            if (const auto& cell = board.cellsOnBoard[x][y]) out[{x, y}] = cell->value;
    return out;
}

}  // namespace

// A yes from shouldShowGameSupporter also records the popup as shown, so the order of these calls
// matters: rainbow answers true, sets its user default, then answers false.
TEST_F(Guide, PopupsAreDueOncePerInstallationAndOnceMorePerGuidedGame) {
    using T = QVLGameSupporterType;
    auto plain = sceneBoard(newGame());
    // Not due in a plain game even at the first ask, whereas rainbow is.
    EXPECT_FALSE(plain->shouldShowGameSupporter(T::speedup_congra));
    EXPECT_TRUE(plain->shouldShowGameSupporter(T::rainbow));
    EXPECT_TRUE(UserDefaults::standard().boolean("kQVLUserDefaultGSDidShow_rainbow"));
    EXPECT_FALSE(plain->shouldShowGameSupporter(T::rainbow));
    EXPECT_TRUE(plain->shouldShowGameSupporter(T::gameplay_1));
    EXPECT_FALSE(plain->shouldShowGameSupporter(T::gameplay_1));

    // A guided game after all that: the boosters' popups come once more, the others do not.
    auto guided = guidedBoard();
    // The installation's flag for rainbow was set by the plain board above. The yes comes from
    // this board's own flag, which turns true with the answer and so blocks a third showing.
    EXPECT_TRUE(guided->shouldShowGameSupporter(T::rainbow));
    EXPECT_TRUE(guided->didShowGS_RainbowBlock);
    EXPECT_FALSE(guided->shouldShowGameSupporter(T::rainbow));
    EXPECT_FALSE(guided->shouldShowGameSupporter(T::gameplay_1));
    // Never shown before: due, and recorded for the board too.
    EXPECT_TRUE(guided->shouldShowGameSupporter(T::speedup));
    EXPECT_TRUE(guided->didShowGS_SpeedUp);
    EXPECT_FALSE(guided->shouldShowGameSupporter(T::speedup));
}

// Each staged turn lets an allowed column complete a ten. Step 0 puts 2 and 2 in the bottom row,
// and the 6 at the foot of the first piece makes 2 + 2 + 6 = 10 from column 0 or 1. Step 1 stacks
// 2 and 3 in column 3, where a 5 makes 10.
TEST_F(Guide, FirstTwoTurnsAreStagedWithTheirAllowedColumns) {
    auto board = guidedBoard();
    board->startGame();
    EXPECT_EQ(board->gameSupporterStepIndex, 0);
    EXPECT_EQ(board->gameSupporterLimitCases, (std::vector<int>{0, 1}));
    EXPECT_EQ(gridNumbers(*board), (std::map<std::pair<int, int>, int>{{{2, 0}, 2}, {{3, 0}, 2}}));
    // Both staged 2s belong to a single shape.
    ASSERT_EQ(board->shapesOnBoard.size(), 1u);
    EXPECT_EQ(board->shapesOnBoard[0]->colorIndex, 5);
    EXPECT_EQ(numbers(*board->currentShape), (std::vector<int>{3, 6}));
    // Staging refreshes the row sums too: 2 + 2 = 4.
    EXPECT_EQ(board->rowNumberLabels[0]->value, 4);

    // Whatever landed in the first turn is swept away for the second.
    board->currentTurn = QVLTurnInfo{};
    // A landing is imitated by hand. The piece must leave its parent as well, since clearing the
    // pointer alone would keep its node in the scene.
    board->currentShape->removeFromParent();
    board->currentShape = nullptr;
    // Rows are given top first, so the 3 lies in row 0 and the 6 in row 1.
    landCells(*board, {"6....", "3...."});
    board->continueToNextTurn();
    // The sweep and the new staging get just over a second before the grid is checked; the third
    // turn below is checked without any wait.
    play(*board, 1.05);
    EXPECT_EQ(board->gameSupporterStepIndex, 1);
    EXPECT_EQ(board->gameSupporterLimitCases, std::vector<int>{3});
    EXPECT_EQ(gridNumbers(*board), (std::map<std::pair<int, int>, int>{{{3, 0}, 2}, {{3, 1}, 3}}));
    EXPECT_EQ(board->shapesOnBoard.size(), 1u);

    // From the third turn on nothing is staged or limited.
    board->currentTurn = QVLTurnInfo{};
    board->currentShape->removeFromParent();
    board->currentShape = nullptr;
    board->continueToNextTurn();
    EXPECT_EQ(board->gameSupporterStepIndex, 2);
    EXPECT_TRUE(board->gameSupporterLimitCases.empty());
    EXPECT_EQ(gridNumbers(*board).size(), 2u);
}

// Step 0 would stage the first turn in a guided game. Here the landed 1 and 2 must survive and
// just the stale limit on column 1 goes.
TEST_F(Guide, OutsideAGuidedGameTheStepOnlyLiftsTheColumnLimit) {
    auto board = sceneBoard(newGame());
    landCells(*board, {"12..."});
    board->gameSupporterLimitCases = {1};
    board->gameSupporterStepIndex = 0;
    board->setUpGameSupporterStep();
    EXPECT_TRUE(board->gameSupporterLimitCases.empty());
    EXPECT_EQ(gridNumbers(*board).size(), 2u);
}

// Each entry in shown pairs a popup type with the callback to run when it closes, so calling
// second plays the part of the player closing it.
TEST_F(Guide, GuidedPiecesAreReleasedOnlyOnceTheirPopupCloses) {
    auto popups = showMainScene();
    auto board = guidedBoard();
    board->startGame();
    play(*board, 0.3);
    ASSERT_EQ(popups->shown.size(), 1u);
    EXPECT_EQ(popups->shown[0].first, QVLGameSupporterType::gameplay_1);
    EXPECT_EQ(board->gameSupporterIsShowing, QVLGameSupporterType::gameplay_1);
    EXPECT_FALSE(board->touchIsEnable);
    EXPECT_FALSE(board->isPaused());  // this popup does not hold the board
    popups->shown[0].second(Value());
    EXPECT_TRUE(board->touchIsEnable);
    EXPECT_FALSE(board->gameSupporterIsShowing);

    // Step 1 brings the second popup; step 2 pauses the board for the congratulation a second in.
    for (QVLGameSupporterType expected : {QVLGameSupporterType::gameplay_2, QVLGameSupporterType::gameplay_congra}) {
        // gameplay_2 is still open when the loop comes round again, so the second pass also shows
        // that an unanswered popup does not stop continueToNextTurn.
        board->currentTurn = QVLTurnInfo{};
        board->currentShape->removeFromParent();
        board->currentShape = nullptr;
        board->continueToNextTurn();
        play(*board, 1.3);
        ASSERT_EQ(popups->shown.back().first, expected);
    }
    EXPECT_TRUE(board->isPaused());
    EXPECT_EQ(board->gameSupporterIsShowing, QVLGameSupporterType::gameplay_congra);
    popups->shown.back().second(Value());
    EXPECT_FALSE(board->isPaused());
    EXPECT_DOUBLE_EQ(board->speed(), 1);
    EXPECT_FALSE(board->gameSupporterIsShowing);
}

// With no main scene to show a popup, no close callback would arrive to give touch back or lift a
// pause, so both must stay as they are.
TEST_F(Guide, WithoutAMainSceneGuidedPopupsHoldNothingUp) {
    auto board = guidedBoard();
    board->startGame();
    play(*board, 0.3);
    EXPECT_TRUE(board->touchIsEnable);
    EXPECT_FALSE(board->gameSupporterIsShowing);
    board->pauseForSupporter(QVLGameSupporterType::speedup, [] {});
    EXPECT_FALSE(board->isPaused());
}

// Step 0 allows columns 0 and 1. Over either one the arrow is turned by -pi/2, 150 below the
// piece. From column 3 it is turned by pi, to the left where column 0 lies, and sits 50 to the
// right and 300 below.
TEST_F(Guide, DragArrowPointsDownOverAnAllowedColumnElseTowardsTheFirstOne) {
    struct Case {
        int column;
        CGFloat rotation;
        CGVector offset;
    };
    for (const Case& c : {Case{0, CGFloat(-std::numbers::pi / 2), {0, -150}}, Case{1, CGFloat(-std::numbers::pi / 2), {0, -150}},
                          Case{3, CGFloat(std::numbers::pi), {50, -300}}}) {
        SCOPED_TRACE(c.column);
        auto board = guidedBoard();
        board->startGame();
        play(*board, 0.3);
        board->currentShape->shapeXPosition = c.column;
        // The piece is moved to its new column before the hint is built, because the expected
        // offsets are measured from its position.
        board->currentShape->setPosition(board->snappedPositionOfShape(*board->currentShape));
        board->touchIsEnable = true;
        board->updateDragHint();
        auto holder = board->gameSupporterDragHintNode;
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->children().size(), 1u);
        auto container = holder->children()[0];
        const CGPoint at = board->currentShape->position();
        EXPECT_NEAR(container->zRotation(), c.rotation, 1e-6);
        EXPECT_NEAR(container->position().x, at.x + c.offset.dx, 1e-6);
        EXPECT_NEAR(container->position().y, at.y + c.offset.dy, 1e-6);
        // The arrow runs once and goes; the hint comes back every 3 s.
        play(*board, 2.0);
        // Either way of tidying up passes: the container is gone, or it is left without its arrow.
        EXPECT_TRUE(holder->children().empty() || holder->children()[0]->children().empty());
        // 2.0 + 1.1 = 3.1 s, just past the period. A count of one shows that old containers do not
        // pile up.
        play(*board, 1.1);
        EXPECT_EQ(holder->children().size(), 1u);
    }
}

TEST_F(Guide, RainbowPopupHoldsTheBoardUntilItClosesThenTheTurnGoesOn) {
    auto popups = showMainScene();
    auto board = sceneBoard(newGame());
    board->startGame();
    play(*board, 0.3);
    // The step index goes up with the turns on an unguided board too, so it serves as a turn
    // counter here.
    const int step = board->gameSupporterStepIndex;
    board->isShowingMagicShapeAnimation = true;

    board->afterRainbowPieceEntered();  // first time on this device: the popup is due
    // The popup has to open between 0.9 and 1.1 s after the piece has entered.
    play(*board, 0.9);
    EXPECT_TRUE(popups->shown.empty());
    play(*board, 0.2);
    ASSERT_EQ(popups->shown.size(), 1u);
    EXPECT_EQ(popups->shown[0].first, QVLGameSupporterType::rainbow);
    EXPECT_TRUE(board->isPaused());
    // The crop node has a paused state of its own, so it is checked beside the board here and
    // after the close.
    EXPECT_TRUE(board->boardCropNode->isPaused());
    EXPECT_EQ(board->gameSupporterStepIndex, step);

    popups->shown[0].second(Value());
    EXPECT_FALSE(board->isPaused());
    EXPECT_FALSE(board->boardCropNode->isPaused());
    EXPECT_FALSE(board->isShowingMagicShapeAnimation);
    EXPECT_FALSE(board->gameSupporterIsShowing);
    EXPECT_EQ(board->gameSupporterStepIndex, step + 1);  // the turn went on

    // Seen once: the next rainbow piece goes straight on.
    board->afterRainbowPieceEntered();
    EXPECT_EQ(popups->shown.size(), 1u);
    // No time is played before this check: with no popup due, the turn moves on within the call
    // itself.
    EXPECT_EQ(board->gameSupporterStepIndex, step + 2);
}
