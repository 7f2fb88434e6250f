// The landing of a dropped piece, the settling of the pieces, the line check of classic and relax
// and the removal of lines, with its cascades.
#include "boardlanding/LandingTestSupport.h"

namespace {

using Landing = LandingTest;

TEST_F(Landing, ADroppedPieceGoesOntoTheGridWithDustUnderItsContactCellsAndTheTurnEnds) {
    auto b = board<QVLBoard>(4, 6);
    place(*b, {{2, 0, 3, 0}});
    // An L: two cells across at row 1 over (1, 0) empty and (2, 0) held, one more above the left.
    QVLShapeInfo info = piece({{0, 0, 1}, {1, 0, 2}, {0, 1, 4}}, 1, 5);
    auto shape = QVLShape::make(info);
    b->addChild(shape);
    b->currentShape = shape;
    b->moveShapeToLanding(shape, 1, 1, nullptr);
    advance(*b, 4 * 0.035 + 0.01);

    EXPECT_EQ(gridPicture(*b), "....\n....\n....\n.4..\n.12.\n..3.\n");
    for (const auto& cell : shape->cells) {
        EXPECT_EQ(cell->parent(), b.get());
        EXPECT_EQ(cell->zPosition(), 1);
    }
    EXPECT_EQ(shape->cells[2]->position(), b->positionOfGrid(1, 2));
    EXPECT_EQ(shape->parent(), nullptr);
    EXPECT_EQ(b->shapesOnBoard.back(), shape);
    EXPECT_FALSE(b->currentShape);
    EXPECT_EQ(b->rowNumberLabels[1]->value, 3);
    EXPECT_EQ(b->columnNumberLabels[1]->value, 5);
    // Only the cell over the other piece touches down: (1, 1) hangs over an empty cell and
    // (1, 2) sits on its own piece.
    ASSERT_EQ(countOf(*b, "SKEmitterNode"), 1);
    for (const auto& child : b->children())
        if (child->isKindOfClass("SKEmitterNode")) { EXPECT_EQ(child->position(), b->positionOfPoint(2.0, 0.5)); }
    EXPECT_EQ(playedCount(QVLSoundType::place), 1);
    // Nothing cleared and nothing had to fall: the turn ends at once.
    EXPECT_EQ(b->nextTurns, 1);
    advance(*b, 2.1);
    EXPECT_EQ(countOf(*b, "SKEmitterNode"), 0);
}

TEST_F(Landing, PiecesSettleAsBlocksUntilEveryPieceRests) {
    auto b = board<QVLBoard>(4, 6);
    // Listed first, this cell rests on a piece that only falls later in the same pass.
    auto top = place(*b, {{0, 5, 1, 0}});
    auto column = place(*b, {{0, 3, 1, 0}, {0, 4, 1, 0}});
    auto bridge = place(*b, {{1, 3, 1, 0}, {2, 3, 1, 0}});
    place(*b, {{2, 0, 1, 0}});
    int checks = 0;
    b->landShapes([&] { ++checks; });

    EXPECT_EQ(gridPicture(*b), "....\n....\n....\n1...\n111.\n1.1.\n");
    EXPECT_EQ(top->shapeYPosition, 2);
    EXPECT_EQ(column->shapeYPosition, 0);
    EXPECT_EQ(bridge->shapeYPosition, 1);
    for (const auto& piece : b->shapesOnBoard) EXPECT_TRUE(piece->shapeIsOnGround);
    EXPECT_EQ(b->rowNumberLabels[1]->value, 3);
    // Dust under the floor cell of the column, under the top cell (on the column) and under the
    // bridge's right cell (on the floor piece); the bridge's left cell hangs over nothing.
    EXPECT_EQ(countOf(*b, "SKEmitterNode"), 3);
    EXPECT_EQ(playedCount(QVLSoundType::place), 2);  // the column's dusty cell is not its last

    // The check waits for the longest glide: 3 rows of 0.03 s.
    advance(*b, 0.08);
    EXPECT_EQ(checks, 0);
    advance(*b, 0.02);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(top->cells[0]->position(), b->positionOfGrid(0, 2));
}

TEST_F(Landing, PiecesHoldingEachOtherUpInTheAirEndTheSettleWhereTheyAre) {
    auto b = board<QVLBoard>(4, 6);
    int checks = 0;
    b->landShapes([&] { ++checks; });
    EXPECT_EQ(checks, 1);  // no pieces: straight to the check

    // Each piece has a cell right on a cell of the other; nothing is under either.
    auto left = place(*b, {{1, 3, 1, 0}, {2, 4, 1, 0}});
    auto right = place(*b, {{2, 3, 1, 0}, {1, 4, 1, 0}});
    b->landShapes([&] { ++checks; });
    EXPECT_EQ(checks, 2);  // nothing fell: no wait
    EXPECT_EQ(left->shapeYPosition, 3);
    EXPECT_EQ(right->shapeYPosition, 3);
    EXPECT_TRUE(left->shapeIsOnGround);
    EXPECT_TRUE(right->shapeIsOnGround);
    EXPECT_EQ(countOf(*b, "SKEmitterNode"), 0);
}

TEST_F(Landing, ALineClearsAndThePiecesThatFallMakeTheNextLineInTheSameTurn) {
    auto b = board<QVLBoard>(4, 4);
    placeEach(*b, {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 4, 0}, {0, 1, 6, 0}, {2, 2, 4, 0}});
    auto four = b->cellsOnBoard[2][2];
    b->collectFullLines();

    // The first pass: one row, light impact, no shake, no multi-line sound, one stamp.
    EXPECT_EQ(gridPicture(*b), "....\n..4.\n6...\n....\n");
    EXPECT_EQ(impacts(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Light});
    EXPECT_EQ(owner_->shakes, 0);
    EXPECT_EQ(playedCount(QVLSoundType::multiLine), 0);
    EXPECT_EQ(b->stamp10(), 1);
    ASSERT_EQ(b->currentTurn->collections.size(), 1u);
    const auto& row = b->currentTurn->collections[0];
    ASSERT_EQ(row.size(), 1u);
    EXPECT_FALSE(row[0].isColumn);
    EXPECT_EQ(row[0].lineIndex, 0);
    ASSERT_EQ(row[0].cellInfos.size(), 4u);
    EXPECT_EQ(row[0].cellInfos[3], (QVLCellInfo{0, 0, 4, QVLCellType::normal}));
    EXPECT_EQ(b->shapesOnBoard.size(), 2u);  // the four row pieces lost their only cell

    // 0.3 s later the pieces above fall (the 4 two rows) and make row 0 add up to ten.
    advance(*b, 0.31);
    EXPECT_EQ(gridPicture(*b), "....\n....\n....\n6.4.\n");
    EXPECT_EQ(b->currentTurn->collections.size(), 1u);
    advance(*b, 0.06);
    EXPECT_EQ(four->position(), b->positionOfGrid(2, 0));
    ASSERT_EQ(b->currentTurn->collections.size(), 2u);
    EXPECT_EQ(b->stamp10(), 2);
    EXPECT_EQ(gridPicture(*b), "....\n....\n....\n....\n");
    EXPECT_EQ(b->boardInfo->score, 0);  // single lines cross nothing

    // The cascade stops with two passes: the streak bonus goes to the owner.
    advance(*b, 0.31);
    EXPECT_EQ(owner_->bonuses, 1);
    EXPECT_EQ(b->nextTurns, 0);
    advance(*b, 0.5);
    EXPECT_EQ(countOf(*b, "QVLCell"), 0);
}

TEST_F(Landing, AColumnAndARowClearTogetherAndOnlyACrossingBelowTheDiagonalScores) {
    const struct {
        int column, row;
        bool crossing;
    } cases[] = {{1, 4, true}, {3, 1, false}, {2, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        Haptics::clearRecorded();
        engine_->clearCalls();
        owner_->shakes = owner_->bonuses = 0;
        auto b = board<QVLBoard>(5, 6);
        for (int y = 0; y < 5; ++y) place(*b, {{c.column, y, 2, 0}});
        const int fill[] = {3, 3, 2};
        int k = 0;
        for (int x = 0; x < 5 && k < 3; ++x)
            if (x != c.column) place(*b, {{x, c.row, fill[k++], 0}});
        const auto shared = b->cellsOnBoard[c.column][c.row];
        const CGPoint boardAt = b->position();
        b->collectFullLines();

        EXPECT_EQ(impacts(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Heavy});
        EXPECT_EQ(owner_->shakes, 1);
        EXPECT_EQ(playedCount(QVLSoundType::multiLine), 1);
        EXPECT_EQ(b->stamp10(), 2);
        EXPECT_FALSE(b->gridHoldsAnyCell());
        // A crossing cell leaves its column as a copy and goes along the row itself.
        EXPECT_EQ(countOf(*b, "QVLCell"), c.crossing ? 9 : 8);

        ASSERT_EQ(b->currentTurn->collections.size(), 1u);
        const auto& pass = b->currentTurn->collections[0];
        ASSERT_EQ(pass.size(), 2u);
        EXPECT_TRUE(pass[0].isColumn);
        EXPECT_EQ(pass[0].lineIndex, c.column);
        ASSERT_EQ(pass[0].cellInfos.size(), 6u);
        EXPECT_EQ(pass[0].cellInfos[c.row].has_value(), !c.crossing);
        EXPECT_FALSE(pass[0].cellInfos[5].has_value());
        EXPECT_FALSE(pass[1].isColumn);
        EXPECT_EQ(pass[1].lineIndex, c.row);
        ASSERT_EQ(pass[1].cellInfos.size(), 5u);
        EXPECT_EQ(pass[1].cellInfos[c.column].has_value(), c.crossing);
        EXPECT_FALSE(pass[1].cellInfos[4].has_value());

        // The shake runs 5 x 0.04 s and ends where the board stood.
        advance(*b, 0.02);
        EXPECT_NE(b->position(), boardAt);
        advance(*b, 0.2, 10);
        EXPECT_NEAR(b->position().x, boardAt.x, 1e-9);
        EXPECT_NEAR(b->position().y, boardAt.y, 1e-9);

        // 0.3 s after the pass: 2 points for the crossing, then the multi-line bonus.
        advance(*b, 0.1);
        EXPECT_EQ(b->boardInfo->score, c.crossing ? 2 : 0);
        EXPECT_EQ(owner_->bonuses, 1);
        advance(*b, 0.3);
        EXPECT_EQ(countOf(*b, "QVLCell"), 0);
        EXPECT_EQ(shared->parent(), nullptr);
    }
}

TEST_F(Landing, TheStreakCountAddsThePassesOfTheTurnsThatClearedBeforeThisOne) {
    auto b = board<QVLBoard>(4, 4);
    auto turnWith = [](int passes) {
        QVLTurnInfo turn;
        turn.collections.resize(size_t(passes));
        return turn;
    };
    EXPECT_EQ(b->streakCount(), 0);
    b->boardInfo->appendTurnInfo(turnWith(3));
    b->boardInfo->appendTurnInfo(turnWith(0));
    b->boardInfo->appendTurnInfo(turnWith(1));
    b->boardInfo->appendTurnInfo(turnWith(2));
    b->currentTurn->collections.resize(1);
    EXPECT_EQ(b->streakCount(), 4);  // back to the turn without a pass
}

TEST_F(Landing, ALinePassWithoutATurnRecordOrBoardInfoIsSkippedWithAConsoleLine) {
    for (const bool withoutTurn : {true, false}) {
        SCOPED_TRACE(withoutTurn);
        Console::clear();
        Haptics::clearRecorded();
        auto b = board<QVLBoard>(4, 4);
        placeEach(*b, {{0, 0, 4, 0}, {1, 0, 6, 0}});
        if (withoutTurn) b->currentTurn.reset();
        else b->boardInfo.reset();
        b->collectFullLines();
        EXPECT_TRUE(Console::contains("destroyLines: no turn record or board info"));
        EXPECT_EQ(gridPicture(*b), "....\n....\n....\n46..\n");
        EXPECT_TRUE(impacts().empty());
        EXPECT_EQ(b->stamp10(), 0);
        advance(*b, 1.0);
        EXPECT_EQ(gridPicture(*b), "....\n....\n....\n46..\n");
        EXPECT_EQ(b->nextTurns, 0);
    }
}

TEST_F(Landing, WithoutLinesTheTurnEndsOrAnEmptyGridEarnsTheClearAll) {
    auto b = board<QVLBoard>(4, 4, QVLGameMode::classic, false);
    // A zero sum never counts, even were the target zero.
    b->boardInfo->targetValue = 0;
    b->collectFullLines();
    EXPECT_TRUE(Console::contains("=== clear all cell ==="));
    EXPECT_EQ(b->boardInfo->score, 0);  // the clear-all bonus waits for a 0 s action
    advance(*b, 0.01);
    EXPECT_EQ(b->boardInfo->score, 100);
    EXPECT_EQ(b->nextTurns, 1);

    auto kept = board<QVLBoard>(4, 4);
    placeEach(*kept, {{0, 0, 9, 0}});
    kept->collectFullLines();
    EXPECT_EQ(kept->nextTurns, 1);
}

TEST_F(Landing, ALineAddingUpToMoreThanTheTargetStays) {
    auto b = board<QVLBoard>(4, 4);
    // Row 0 starts with 6 + 4 = 10 but adds up to 17; column 3 adds up to 12, row 1 to 6.
    placeEach(*b, {{0, 0, 6, 0}, {1, 0, 4, 0}, {2, 0, 1, 0}, {3, 0, 6, 0}, {3, 1, 6, 0}});
    const std::string before = gridPicture(*b);
    b->collectFullLines();
    advance(*b, 0.5);
    EXPECT_EQ(gridPicture(*b), before);
    EXPECT_EQ(b->stamp10(), 0);
    EXPECT_TRUE(b->currentTurn->collections.empty());
    EXPECT_EQ(b->nextTurns, 1);
}

TEST_F(Landing, CellRemovalKeepsPiecesAndTheBoardListConsistent) {
    auto b = board<QVLBoard>(4, 4);
    auto pair = place(*b, {{0, 0, 1, 0}, {1, 0, 2, 0}});
    auto first = pair->cells[0];
    auto second = pair->cells[1];
    b->removeCellFromShape(first);
    EXPECT_EQ(pair->cells, std::vector<std::shared_ptr<QVLCell>>{second});
    EXPECT_EQ(b->shapesOnBoard.size(), 1u);
    b->removeCellFromShape(second);
    EXPECT_TRUE(b->shapesOnBoard.empty());
    EXPECT_FALSE(Console::contains("wth????"));

    Console::clear();
    // A cell without a piece, a cell its piece no longer holds, a piece the board does not list.
    b->removeCellFromShape(QVLCell::make(0, 0, 1, QVLCellType::normal, false, 0));
    b->removeCellFromShape(first);
    EXPECT_EQ(Console::lines().size(), 2u);
    for (const auto& line : Console::lines()) EXPECT_EQ(line, "wth????");
}

TEST_F(Landing, VibrationOffOnAHapticDeviceStopsTheShakeButNotTheImpact) {
    QVLUserSetting::shared().setVibrateEnabled(false);
    auto b = board<QVLBoard>(4, 4);
    placeEach(*b, {{0, 0, 4, 0}, {1, 0, 6, 0}, {0, 1, 6, 0}});
    b->collectFullLines();  // column 0 and row 0
    EXPECT_EQ(impacts(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Heavy});
    EXPECT_EQ(owner_->shakes, 0);
    const CGPoint boardAt = b->position();
    advance(*b, 0.02);
    EXPECT_EQ(b->position(), boardAt);
}

TEST_F(Landing, ARainbowPieceTakesEveryCellOfTheColoursBeneathIt) {
    const struct {
        int sameColour;
        bool shakes;
    } cases[] = {{3, false}, {4, true}};  // removed: the rainbow cell plus these
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sameColour);
        owner_->shakes = 0;
        auto b = board<QVLBoard>(5, 5);
        for (int x = 0; x < c.sameColour; ++x) place(*b, {{x, 0, 1, 2}});
        place(*b, {{4, 0, 5, 3}});
        QVLShapeInfo info;
        info.cells.push_back({0, 0, 0, QVLCellType::detroySameColor});
        info.shapeXPosition = 0;
        info.shapeYPosition = 4;
        auto rainbow = QVLShape::make(info);
        b->addChild(rainbow);
        b->currentShape = rainbow;
        b->moveShapeToLanding(rainbow, 0, 1, nullptr);
        advance(*b, 3 * 0.035 + 0.01);
        EXPECT_EQ(gridPicture(*b), ".....\n.....\n.....\n.....\n....5\n");
        EXPECT_EQ(owner_->shakes, c.shakes ? 1 : 0);
        EXPECT_EQ(b->shapesOnBoard.size(), 1u);
        EXPECT_EQ(b->boardInfo->score, c.sameColour);  // the numbers of the removed cells
    }
}

}  // namespace
