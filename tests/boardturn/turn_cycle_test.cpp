// The game's start, the turn cycle (promotion, draw, entry glide), the loss and the continue.
#include <gtest/gtest.h>

#include "boardturn/TurnTestSupport.h"

using Turn = TurnTest;

namespace {

// A grid where no piece can land: every cell holds a 1 (no row or column adds up to 10 once the
// bottom five rows are gone).
std::vector<std::string> fullGrid(int w, int h) { return std::vector<std::string>(size_t(h), std::string(size_t(w), '1')); }

}  // namespace

// The search starts at (width - 1) / 2 and then swaps sides, one step further out each time. Width
// 5 starts at 2 and goes left first: 2, 1, 3, 0, 4. Width 4 has two middle columns, starts at the
// left one and goes right first: 1, 2, 0, 3.
TEST_F(Turn, ColumnsAreTriedFromTheMiddleOutward) {
    struct Case {
        int width;
        std::vector<int> order;
    };
    for (const Case& c : {Case{3, {1, 0, 2}}, Case{4, {1, 2, 0, 3}}, Case{5, {2, 1, 3, 0, 4}},
                          Case{6, {2, 3, 1, 4, 0, 5}}}) {
        SCOPED_TRACE(c.width);
        auto board = plainBoard(c.width, 6);
        board->startGame();
        EXPECT_EQ(board->currentShapeAllCases, c.order);
        EXPECT_EQ(board->currentShapeDroppableCases, c.order);  // an empty board takes every column
    }
}

TEST_F(Turn, NewGameDealsTwoPiecesAndTheFirstGlidesIntoTheMiddleColumn) {
    auto board = sceneBoard(newGame());
    board->startGame();

    auto current = board->currentShape;
    auto next = board->nextShape;
    ASSERT_TRUE(current && next);
    EXPECT_NE(current, next);
    EXPECT_EQ(current->parent(), board.get());
    EXPECT_EQ(next->parent(), board.get());
    EXPECT_EQ(current->cells.size(), 2u);  // classic deals pairs
    // Before the glide: the piece grows from nothing at its place above the grid.
    EXPECT_EQ(current->xScale(), 0);
    EXPECT_EQ(current->position(), board->currentShapeMold->position());
    EXPECT_EQ(next->position(), board->nextShapeMold->position());
    EXPECT_EQ(next->xScale(), 0);
    // The shadow is in the scene before the glide begins, not only once the piece can be dragged.
    EXPECT_TRUE(current->shadowShape && current->shadowShape->parent());
    // The turn's start is mirrored at once.
    ASSERT_TRUE(board->boardInfo->currentShape && board->boardInfo->nextShape);
    // The saved info must match the pieces before any time is played, so that a game left during
    // the glide resumes with the same two.
    EXPECT_EQ(board->boardInfo->currentShape->cells, current->shapeInfo().cells);
    EXPECT_EQ(board->boardInfo->nextShape->cells, next->shapeInfo().cells);

    play(*board, 0.3);
    EXPECT_EQ(current->shapeXPosition, 2);
    // The piece waits with its lowest cell at row heightMapSize. Its own row index is subtracted
    // because that cell need not be at local row 0: a lowest index of 1 would give heightMapSize -
    // 1.
    EXPECT_EQ(current->shapeYPosition, board->heightMapSize - current->rowLowestIndex);
    EXPECT_EQ(board->allYPosCases, std::vector<int>{current->shapeYPosition});
    EXPECT_DOUBLE_EQ(current->xScale(), 1);
    EXPECT_EQ(current->position(), board->snappedPositionOfShape(*current));
    EXPECT_DOUBLE_EQ(next->xScale(), board->nextShapeScaleRatio);
    EXPECT_EQ(board->shapeState, QVLBoard::movingShapeState::waiting);
    EXPECT_FALSE(Console::contains("lose game"));
}

// With no recorded turns, 4 + 6 and 5 + 5 are both turned down, which is two redraws, and the
// pieces end up as 1, 2 and 3, 3. With three recorded turns the first two draws stand.
TEST_F(Turn, OpeningPiecesAreRedrawnWhileTheyAddUpToTenUntilATurnIsRecorded) {
    struct Case {
        int recordedTurns;
        int redraws;
        std::vector<int> current, next;
    };
    for (const Case& c : {Case{0, 2, {1, 2}, {3, 3}}, Case{3, 0, {4, 6}, {5, 5}}}) {
        SCOPED_TRACE(c.recordedTurns);
        Console::clear();
        QVLBoardInfo info = newGame();
        info.totalTurnCount = c.recordedTurns;
        auto board = sceneBoard(info);
        board->script = {{4, 6}, {5, 5}, {1, 2}, {3, 3}};
        board->startGame();
        // Redraws are counted by their console line, which is why the console is cleared for each
        // case.
        EXPECT_EQ(consoleCount("generateShape: working"), c.redraws);
        ASSERT_TRUE(board->currentShape && board->nextShape);
        EXPECT_EQ(numbers(*board->currentShape), c.current);
        EXPECT_EQ(numbers(*board->nextShape), c.next);
    }
}

TEST_F(Turn, ResumedGameKeepsItsSavedPieces) {
    QVLBoardInfo info = newGame();
    // Both saved pieces add up to ten, 4 + 6 and 5 + 5, so a redraw would show at once.
    info.currentShape = piece({{0, 0, 4}, {0, 1, 6}});
    info.nextShape = piece({{0, 0, 5}, {1, 0, 5}});
    info.totalTurnCount = 0;  // even a save without turns is not redrawn
    auto board = sceneBoard(info);
    board->startGame();
    // The scripted board counts its draws, and a resumed game must not ask for a piece at all.
    EXPECT_EQ(board->draws, 0);
    EXPECT_FALSE(Console::contains("generateShape: working"));
    ASSERT_TRUE(board->currentShape && board->nextShape);
    EXPECT_EQ(numbers(*board->currentShape), (std::vector<int>{4, 6}));
    EXPECT_EQ(numbers(*board->nextShape), (std::vector<int>{5, 5}));
}

TEST_F(Turn, NextTurnPromotesTheNextPieceAndPopsInANewOne) {
    auto board = sceneBoard(newGame());
    board->startGame();
    play(*board, 0.3);
    auto landed = board->currentShape;
    auto waiting = board->nextShape;
    // What a landing leaves: no current piece.
    landed->removeFromParent();
    board->currentShape = nullptr;

    board->nextTurn();
    EXPECT_EQ(board->currentShape, waiting);
    ASSERT_TRUE(board->nextShape);
    EXPECT_NE(board->nextShape, waiting);
    // The landed piece must not come back as the new next one.
    EXPECT_NE(board->nextShape, landed);
    EXPECT_EQ(board->nextShape->position(), board->nextShapeMold->position());
    EXPECT_EQ(board->nextShape->xScale(), 0);
    // The saved info follows the promotion at once, before either piece has moved.
    EXPECT_EQ(board->boardInfo->currentShape->cells, waiting->shapeInfo().cells);
    EXPECT_EQ(board->boardInfo->nextShape->cells, board->nextShape->shapeInfo().cells);

    play(*board, 0.1);  // half-way
    EXPECT_GT(board->nextShape->xScale(), 0);
    EXPECT_LT(board->nextShape->xScale(), board->nextShapeScaleRatio);
    EXPECT_NE(waiting->position(), board->snappedPositionOfShape(*waiting));
    // 0.1 + 0.15 = 0.25 s, past the end of the 0.2 s glide, so exact values can be expected.
    play(*board, 0.15);
    EXPECT_DOUBLE_EQ(board->nextShape->xScale(), board->nextShapeScaleRatio);
    EXPECT_EQ(waiting->position(), board->snappedPositionOfShape(*waiting));
    EXPECT_DOUBLE_EQ(waiting->xScale(), 1);
}

TEST_F(Turn, APieceThatCannotLandGlidesInAndTheGameIsLostAfterTheSweep) {
    // The lead before the sweep depends on whether the last turn cleared something; the owner
    // hears of the loss after lead + (5 + 10) x 0.1 + 1 s, counted from the end of the glide.
    struct Case {
        bool lastTurnCleared;
        double lead;
    };
    for (const Case& c : {Case{false, 0.1}, Case{true, 1.2}}) {
        SCOPED_TRACE(c.lastTurnCleared);
        Console::clear();
        QVLBoardInfo info = newGame();
        QVLTurnInfo last;
        // One collection is enough to make the last turn count as having cleared something, which
        // selects the longer lead.
        if (c.lastTurnCleared) last.collections = {{QVLCollectionInfo{false, 0, {}}}};
        info.appendTurnInfo(last);
        auto board = sceneBoard(info);
        auto owner = std::make_shared<LossOwner>();
        board->delegate = owner;
        landCells(*board, fullGrid(5, 10));
        // Saved first, so that the cleared flag further down is the work of the loss and not just
        // the lack of a save.
        saveBoardInfo(*board->boardInfo);

        board->startGame();
        // startGame finds at once that no column takes the piece, but gameWasLose stays false
        // until the glide is over.
        EXPECT_EQ(consoleCount("lose game"), 1);
        EXPECT_TRUE(board->currentShapeDroppableCases.empty());
        // With no droppable column the piece still enters over the middle one.
        EXPECT_EQ(board->currentShape->shapeXPosition, 2);
        EXPECT_FALSE(board->gameWasLose);  // not before the piece has arrived

        // The glide takes 0.2 s, so this ends 0.01 s after it.
        play(*board, 0.21);
        EXPECT_TRUE(board->gameWasLose);
        EXPECT_FALSE(UserDefaults::standard().boolean(savedGameFlagKey(QVLGameMode::classic)));
        EXPECT_EQ(board->currentShape->position(), board->snappedPositionOfShape(*board->currentShape));

        // The sweep starts at the top right corner and reaches the bottom left 1.3 s later.
        auto topRight = board->cellsOnBoard[4][9];
        auto bottomLeft = board->cellsOnBoard[0][0];
        play(*board, c.lead + 0.35);
        EXPECT_DOUBLE_EQ(topRight->colorBlendFactor(), 0.5);
        EXPECT_DOUBLE_EQ(bottomLeft->colorBlendFactor(), 0);
        play(*board, 1.3);
        EXPECT_DOUBLE_EQ(bottomLeft->colorBlendFactor(), 0.5);

        // 0.21 + lead + 1.65 played; the decision is due at lead + 2.5 after the glide.
        play(*board, 0.8);
        EXPECT_EQ(owner->losses, 0);
        play(*board, 0.1);
        EXPECT_EQ(owner->losses, 1);
        EXPECT_FALSE(board->didContinue);  // no video ready: no offer
    }
}

TEST_F(Turn, ContinueIsOfferedOnceAndClearsTheFiveBottomRows) {
    // The offer needs a video ready; without one the loss goes straight to the owner.
    AdClientSettings::setRewardedFill(true);
    auto popups = showMainScene();
    auto board = sceneBoard(newGame());
    auto owner = std::make_shared<LossOwner>();
    board->delegate = owner;
    landCells(*board, fullGrid(5, 10));
    // The last turn before the loss, still the one being recorded.
    const QVLTurnInfo lastTurn{piece({{0, 0, 1}}), 3, {}};
    board->boardInfo->appendTurnInfo(lastTurn);
    board->currentTurn = lastTurn;
    // The piece is kept from the start, as the same one has to enter again after the continue.
    auto losingPiece = [&] {
        board->startGame();
        return board->currentShape;
    }();
    // The last turn cleared nothing, so the offer is due after 0.2 + 0.1 + 2.5 = 2.8 s.
    play(*board, 3.0);

    ASSERT_EQ(popups->shown.size(), 1u);
    EXPECT_EQ(popups->shown[0].first, QVLGameSupporterType::askforcontinue);
    EXPECT_EQ(board->gameSupporterIsShowing, QVLGameSupporterType::askforcontinue);
    // Set when the offer is made, not when it is accepted, so a declined offer is used up too.
    EXPECT_TRUE(board->didContinue);
    EXPECT_EQ(owner->losses, 0);

    // Row 5 is the lowest one that survives. The cell is fetched before the answer, since it
    // changes its slot when the rest falls.
    auto kept = board->cellsOnBoard[2][5];
    popups->shown[0].second(Value(true));
    const QVLTurnInfo continued{losingPiece->shapeInfo(), 0, {}};
    EXPECT_EQ(board->currentTurn, continued);
    EXPECT_FALSE(board->gameWasLose);
    EXPECT_FALSE(board->gameSupporterIsShowing);
    // Checked before any time is played: rows 0 to 4 are empty and rows 5 to 9 have not fallen
    // yet.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 10; ++y) EXPECT_EQ(bool(board->cellsOnBoard[x][y]), y >= 5) << x << "," << y;
    EXPECT_DOUBLE_EQ(kept->colorBlendFactor(), 0);  // lit again

    // The rest falls, nothing clears, and the same piece comes in again.
    play(*board, 2.0);
    EXPECT_EQ(board->currentShape, losingPiece);
    EXPECT_FALSE(board->currentShapeDroppableCases.empty());
    // The continue is a turn of its own for the piece that enters again: the last turn before
    // the loss stays in the history once.
    EXPECT_EQ(board->boardInfo->_turnInfos, (std::vector<QVLTurnInfo>{lastTurn, continued}));

    // A second loss on this board ends the game, video or not.
    board->loseGame();
    play(*board, 3.0);
    EXPECT_EQ(popups->shown.size(), 1u);
    EXPECT_EQ(owner->losses, 1);
}

// Just a boolean true counts as a yes. The text "true" and the number 1 are refused as well, so
// the answer must not be converted to a boolean first.
TEST_F(Turn, AnythingButAYesToTheOfferEndsTheGame) {
    AdClientSettings::setRewardedFill(true);
    struct Case {
        const char* name;
        Value answer;
    };
    auto popups = showMainScene();
    for (const Case& c : {Case{"no", Value(false)}, Case{"none", Value()}, Case{"text", Value("true")},
                          Case{"number", Value(1)}}) {
        SCOPED_TRACE(c.name);
        // The main scene and its list are shared by the cases, so the list is emptied to make the
        // count of one hold for each.
        popups->shown.clear();
        auto board = sceneBoard(newGame());
        auto owner = std::make_shared<LossOwner>();
        board->delegate = owner;
        // Called directly, which leaves out the glide and the sweep.
        board->askForContinue();
        ASSERT_EQ(popups->shown.size(), 1u);
        popups->shown[0].second(c.answer);
        EXPECT_EQ(owner->losses, 1);
        EXPECT_FALSE(board->gameSupporterIsShowing);
    }
}

TEST_F(Turn, WithoutAMainSceneTheOfferCountsAsDeclined) {
    auto board = sceneBoard(newGame());
    auto owner = std::make_shared<LossOwner>();
    board->delegate = owner;
    board->askForContinue();
    // The owner hears of it within the call. Waiting for an answer would leave the game stuck,
    // since there is no popup to give one.
    EXPECT_EQ(owner->losses, 1);
    EXPECT_FALSE(board->gameSupporterIsShowing);
}

TEST_F(Turn, RestartDeletesTheSaveAtOnceAndClearsTheBoardBeforeItsCompletion) {
    auto board = sceneBoard(newGame());
    board->startGame();
    landCells(*board, {"..3..", "12345"});
    // Gives the labels something to lose: row 0 adds up to 15 and row 1 to 3.
    board->updateLineSums();
    board->boardInfo->score = 40;
    board->boardInfo->stamp10 = 4;
    board->boardInfo->appendTurnInfo(QVLTurnInfo{});
    saveBoardInfo(*board->boardInfo);
    // The 3 in column 2, row 1. The pointer is taken now because the restart empties the slot at
    // once while the node is still fading.
    auto cell = board->cellsOnBoard[2][1];

    int completions = 0;
    board->restartBoard([&] { ++completions; }, 1.0);
    // The flag and the stored game must both be gone before any time is played, so that leaving
    // during the animation cannot bring the old game back.
    EXPECT_FALSE(UserDefaults::standard().boolean(savedGameFlagKey(QVLGameMode::classic)));
    EXPECT_FALSE(loadBoardInfo(QVLGameMode::classic));
    EXPECT_EQ(board->boardInfo->score, 0);
    EXPECT_EQ(board->boardInfo->stamp10, 0);
    EXPECT_TRUE(board->boardInfo->_turnInfos.empty());
    for (const auto& column : board->cellsOnBoard)
        for (const auto& slot : column) EXPECT_FALSE(slot);
    for (const auto& label : board->rowNumberLabels) EXPECT_EQ(label->value, 0);
    EXPECT_EQ(cell->zPosition(), 10);

    // The completion is due at 1.0 s: not yet at 0.95, and exactly once by 1.05.
    play(*board, 0.95);
    EXPECT_EQ(completions, 0);
    play(*board, 0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_LT(cell->alpha(), 0.01);  // faded out by then
}

TEST_F(Turn, TutorialPieceCompletesTheColumnWhoseSumNoOtherColumnShares) {
    struct Case {
        std::vector<std::string> rows;
        int column;
        size_t cells;
        int sum;  // what the column lacks
    };
    // The first grid has column sums 3, 3, 7, 7 and 9. Just the 9 is unique, so column 4 is chosen
    // and one cell of 1 completes it. In the second the sums are 3, 3, 7, 7 and 2; column 4 lacks
    // 8, more than the 6 one cell can hold, so two cells are needed.
    for (const Case& c : {Case{{"....3", "33776"}, 4, 1, 1}, Case{{"33772"}, 4, 2, 8}}) {
        SCOPED_TRACE(c.rows.back());
        auto board = plainBoard(5, 10);
        landCells(*board, c.rows);
        board->updateLineSums();
        auto [piece, column] = board->makeColumnCompletingShape();
        EXPECT_EQ(column, c.column);
        ASSERT_TRUE(piece);
        ASSERT_EQ(piece->cells.size(), c.cells);
        int total = 0;
        for (size_t i = 0; i < piece->cells.size(); ++i) {
            EXPECT_EQ(piece->cells[i]->localXPosition, 0);
            // The cells are stacked without gaps from local row 0 in a single column, so the whole
            // piece drops into the chosen one.
            EXPECT_EQ(piece->cells[i]->localYPosition, int(i));
            total += piece->cells[i]->value;
        }
        EXPECT_EQ(total, c.sum);
    }
}

TEST_F(Turn, SplittingATotalIntoCellNumbers) {
    struct Case {
        int total, count;
        bool possible;
    };
    // A split exists when the total lies between count and 6 x count. Two cells cover 2 to 12, so
    // 12 in 2 works and 13 or 1 does not. A count of 0 gives no values even for a positive total.
    for (const Case& c : {Case{7, 2, true}, Case{12, 2, true}, Case{6, 1, true}, Case{9, 3, true}, Case{13, 2, false},
                          Case{5, 0, false}, Case{1, 2, false}, Case{0, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.total) + " in " + std::to_string(c.count));
        // The split is random, so each possible case is drawn 200 times to test the range and the
        // sum on many results. An impossible one is settled by its first empty answer.
        for (int draw = 0; draw < 200; ++draw) {
            const std::vector<int> values = QVLBoard::splitIntoCellValues(c.total, c.count);
            if (!c.possible) {
                EXPECT_TRUE(values.empty());
                break;
            }
            ASSERT_EQ(int(values.size()), c.count);
            int sum = 0;
            for (int v : values) {
                EXPECT_GE(v, 1);
                EXPECT_LE(v, 6);
                sum += v;
            }
            EXPECT_EQ(sum, c.total);
        }
    }
}
