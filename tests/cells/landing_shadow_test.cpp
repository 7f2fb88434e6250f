// The landing shadow on a small board: where it stands, when it hides, and the rainbow piece's
// preview of the colours its landing would remove.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CellsTestSupport.h"
#include "board/QVLLandingShadow.h"

namespace {

using CT = QVLCellType;

// A 4 x 6 board with its landed cells, the current piece and its landing places. Grid points are
// the slot centres, 84 apart from (0, 0).
class LandingShadow : public CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        board = SKNode::make();
        cellsOnBoard.assign(4, std::vector<std::shared_ptr<QVLCell>>(6));
    }

    // A landed cell of a colour at a slot, a child of the board as landed cells are.
    std::shared_ptr<QVLCell> land(int column, int row, int colorIndex) {
        auto cell = QVLCell::make(0, 0, 1 + column, CT::normal, false, colorIndex);
        board->addChild(cell);
        cellsOnBoard[column][row] = cell;
        return cell;
    }

    void show(QVLShape& piece, bool on) {
        const QVLLandingShadowBoard view{*board,
                                         current.get(),
                                         droppable,
                                         dropPositions,
                                         cellsOnBoard,
                                         [](const QVLShape& p) {
                                             return CGPoint{p.shapeXPosition * 84.0, p.shapeYPosition * 84.0};
                                         },
                                         tutorial};
        QVLLandingShadow::showShadow(view, piece, on);
    }

    // Each landed cell's tint, column by column: 0 lit, 0.5 dimmed.
    std::vector<CGFloat> tints() const {
        std::vector<CGFloat> out;
        for (const auto& column : cellsOnBoard)
            for (const auto& cell : column)
                if (cell) out.push_back(cell->colorBlendFactor());
        return out;
    }

    std::shared_ptr<SKNode> board;
    std::vector<std::vector<std::shared_ptr<QVLCell>>> cellsOnBoard;
    std::shared_ptr<QVLShape> current;
    std::vector<int> droppable;
    std::vector<std::pair<int, int>> dropPositions;
    bool tutorial = false;
};

TEST_F(LandingShadow, StandsAtTheLandingPlaceOfTheCurrentColumnAndHidesOffTheBoard) {
    land(1, 0, 2);
    current = QVLShape::make(record({cellInfo(0, 0, 3), cellInfo(1, 0, 4)}, 0, 1, 7));
    droppable = {0, 1, 2};
    dropPositions = {{0, 0}, {1, 1}, {2, 1}};
    const auto& shadow = current->shadowShape;
    shadow->setHidden(true);

    show(*current, true);
    EXPECT_EQ(shadow->parent(), board.get());
    EXPECT_EQ(shadow->shapeXPosition, 1);
    EXPECT_EQ(shadow->shapeYPosition, 1);
    EXPECT_EQ(shadow->position(), (CGPoint{84, 84}));
    EXPECT_FALSE(shadow->isHidden());

    // Dragged one column on: shown again, it follows; it is not added twice.
    current->shapeXPosition = 0;
    show(*current, true);
    EXPECT_EQ(shadow->shapeXPosition, 0);
    EXPECT_EQ(shadow->shapeYPosition, 0);
    EXPECT_EQ(shadow->position(), (CGPoint{0, 0}));
    EXPECT_EQ(std::count(board->children().begin(), board->children().end(), shadow), 1);

    // A column without a landing place leaves the shadow where it was.
    current->shapeXPosition = 3;
    show(*current, true);
    EXPECT_EQ(shadow->shapeXPosition, 0);

    // The board's cells never change for a normal piece.
    EXPECT_EQ(tints(), std::vector<CGFloat>{0});
    EXPECT_EQ(cellsOnBoard[1][0]->color(), UIColor::white());

    show(*current, false);
    EXPECT_EQ(shadow->parent(), nullptr);
    EXPECT_EQ(cellsOnBoard[1][0]->color(), UIColor::white());
    show(*current, false);  // hiding twice is harmless
    EXPECT_EQ(shadow->parent(), nullptr);
}

TEST_F(LandingShadow, ScriptedTutorialPlacesTheShadowHidden) {
    tutorial = true;
    current = QVLShape::make(record({cellInfo(0, 0, 3)}, 0, 2, 7));
    droppable = {2};
    dropPositions = {{2, 0}};
    show(*current, true);
    EXPECT_EQ(current->shadowShape->parent(), board.get());
    EXPECT_EQ(current->shadowShape->position(), (CGPoint{168, 0}));
    EXPECT_TRUE(current->shadowShape->isHidden());
}

TEST_F(LandingShadow, APieceWithoutShadowDoesNothing) {
    land(0, 0, 1);
    auto ghost = QVLShape::make(record({cellInfo(0, 0, 0, CT::detroySameColor)}), QVLShapeShadowType::normal);
    current = ghost;
    droppable = {0};
    dropPositions = {{0, 1}};
    show(*ghost, true);
    EXPECT_EQ(ghost->parent(), nullptr);
    EXPECT_EQ(board->children().size(), 1u);
    EXPECT_EQ(tints(), std::vector<CGFloat>{0});
}

class RainbowPreview : public LandingShadow {
protected:
    void SetUp() override {
        LandingShadow::SetUp();
        // Column 0: colours 2 then 3; column 1: colour 2; column 2: colour 4; column 3 empty.
        land(0, 0, 2);
        land(0, 1, 3);
        land(1, 0, 2);
        land(2, 0, 4);
        current = QVLShape::make(record({cellInfo(0, 0, 0, CT::detroySameColor)}, 1, 0, 7));
        droppable = {0, 1, 2, 3};
        dropPositions = {{0, 2}, {1, 1}, {2, 1}, {3, 0}};
    }
    void moveTo(int column) {
        current->shapeXPosition = column;
        show(*current, true);
    }
};

TEST_F(RainbowPreview, LightsTheColourBeneathAndDimsTheRest) {
    const CGFloat lit = 0, dim = 0.5;
    struct Case {
        int column;
        std::vector<CGFloat> tints;  // cells column by column: (0,0) c2, (0,1) c3, (1,0) c2, (2,0) c4
    };
    const Case cases[] = {
        {1, {lit, dim, lit, dim}},  // on a colour-2 cell: both colour-2 cells stay lit
        {0, {dim, lit, dim, dim}},  // on colour 3
        {2, {dim, dim, dim, lit}},
        {3, {dim, dim, dim, dim}},  // on the bottom row: nothing beneath, everything dims
        {1, {lit, dim, lit, dim}},  // back again: recomputed, not accumulated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        moveTo(c.column);
        EXPECT_EQ(tints(), c.tints);
        for (const auto& column : cellsOnBoard)
            for (const auto& cell : column)
                if (cell) {
                    EXPECT_EQ(cell->color(), UIColor::black());
                    EXPECT_FALSE(cell->hasActions());  // at once, no fade
                }
    }
}

TEST_F(RainbowPreview, HidingLightsEveryCellAgain) {
    moveTo(3);
    show(*current, false);
    EXPECT_EQ(current->shadowShape->parent(), nullptr);
    EXPECT_EQ(tints(), (std::vector<CGFloat>{0, 0, 0, 0}));
}

TEST_F(RainbowPreview, EveryRainbowCellOfALargerPieceAddsItsColour) {
    // A rainbow pair across, landing on row 1 over columns 1 and 2.
    current = QVLShape::make(record({cellInfo(0, 0, 0, CT::detroySameColor), cellInfo(1, 0, 0, CT::detroySameColor)},
                                    1, 1, 7));
    dropPositions = {{0, 2}, {1, 1}, {2, 1}, {3, 1}};
    moveTo(1);
    EXPECT_EQ(tints(), (std::vector<CGFloat>{0, 0.5, 0, 0}));
}

}  // namespace
