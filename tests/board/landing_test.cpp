// Landing geometry on small boards of landed cells: slots, the landing row in a column, the
// columns a falling piece can still reach, the drop move, and the row and column sums.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BoardTestSupport.h"

namespace {

using Cell = std::pair<int, int>;

// Gives the suite its own name on the shared BoardTest fixture. The tests build on one another:
// slots first, then the landing search over them, then the search repeated for neighbouring
// columns, and last the move that puts a piece down.
class BoardLanding : public BoardTest {};

// The slots go two rows beyond the grid. On a board 4 wide and 5 high the grid has rows 0 to 4,
// rows 5 and 6 are stock slots, and row 7 has none. A place outside the columns or below row 0
// gives an empty result, not a slot of another kind.
TEST_F(BoardLanding, SlotsOfTheGridAndTheStockRows) {
    auto board = plainBoard(4, 5);
    const struct {
        int x, y;
        bool present;
        bool stock;
    } cases[] = {
        {0, 0, true, false}, {3, 4, true, false}, {2, 5, true, true}, {2, 6, true, true},
        {2, 7, false, false}, {4, 0, false, false}, {-1, 0, false, false}, {0, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto slot = board->cellMoldAt(c.x, c.y);
        ASSERT_EQ(bool(slot), c.present);
        if (!slot) continue;
        EXPECT_EQ(slot->xPos, c.x);
        EXPECT_EQ(slot->yPos, c.y);
        EXPECT_EQ(slot->cellMoldType == QVLBoardCellMoldType::stock, c.stock);
        // A slot's node must stand where the grid formula puts it, in the stock rows as well,
        // because the snapped position of a piece is checked against that same formula.
        EXPECT_EQ(slot->position(), board->positionOfGrid(c.x, c.y));
    }
}

// The column heights in the picture decide the answers: column 0 holds 1 cell, column 1 is full
// with 6, column 2 is empty, column 3 holds 2 and column 4 holds 4. So the vertical pair over
// column 4 just fits on rows 4 and 5, and the horizontal pair over columns 2 and 3 rests on row 2,
// the higher of 0 and 2.
TEST_F(BoardLanding, LandingRowInTheCurrentColumn) {
    // 5 x 6 board, top grid row first.
    const std::vector<std::string> picture = {
        ".1...",  // row 5 (top): column 1 full up to the top
        ".1...",
        ".1..2",
        ".1..2",
        ".1.32",
        "21.32",  // row 0
    };
    // A cell's offsets count from the piece's origin, and a landing is given as the origin's cell.
    // A cell at offset -1 therefore lands on the floor with its origin on row 1.
    const QVLShapeInfo single = piece({{0, 0, 1}});
    const QVLShapeInfo vertical = piece({{0, 1, 3}, {0, 0, 6}});
    const QVLShapeInfo horizontal = piece({{0, 0, 5}, {1, 0, 4}});
    const QVLShapeInfo corner = piece({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}});
    const struct {
        const char* what;
        QVLShapeInfo shape;
        int x, y;
        // An empty optional means there is no landing at all. That covers a start cell that is
        // already filled: the single at column 3, row 1 stands in the stack, and the search does
        // not climb to the free row 2.
        std::optional<Cell> expected;
    } cases[] = {
        {"single from the stock rows onto a cell", single, 0, 7, Cell{0, 1}},
        {"single into an empty column", single, 2, 6, Cell{2, 0}},
        {"single over a stack", single, 3, 6, Cell{3, 2}},
        {"column full to the top row", single, 1, 6, std::nullopt},
        {"vertical pair from the upper stock row", vertical, 4, 7, Cell{4, 4}},
        {"horizontal pair resting on the higher column", horizontal, 2, 6, Cell{2, 2}},
        {"horizontal pair hanging over the edge", horizontal, 4, 6, std::nullopt},
        {"corner over an empty and a stacked column", corner, 2, 6, Cell{2, 2}},
        {"already below the top, blocked under it", single, 3, 1, std::nullopt},
        {"on the floor", single, 2, 0, Cell{2, 0}},
        {"a cell below the origin keeps the origin off the floor", piece({{0, 0, 2}, {0, -1, 2}}), 2, 6, Cell{2, 1}},
        {"negative row", single, 2, -1, std::nullopt},
        {"no cells", piece({}), 2, 6, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = plainBoard(5, 6);
        landCells(*board, picture);
        auto shape = QVLShape::make(c.shape);
        shape->shapeXPosition = c.x;
        shape->shapeYPosition = c.y;
        EXPECT_EQ(board->findLandingRow(*shape), c.expected);
        // The search is only a question, so the piece must keep its place whether or not a landing
        // was found.
        EXPECT_EQ(shape->shapeXPosition, c.x);
        EXPECT_EQ(shape->shapeYPosition, c.y);
    }
}

// Row 10 is the lower stock row of a ten-row board. The pair needs its origin column and the next
// one, so origins 0 to 3 fit, while at 4 its second cell would be in column 5, outside the board.
TEST_F(BoardLanding, AnEmptyTenRowBoardLandsOnTheFloorEverywhereThePieceFits) {
    auto board = plainBoard(5, 10);
    auto shape = QVLShape::make(piece({{0, 0, 5}, {1, 0, 4}}));
    shape->shapeYPosition = 10;
    for (int x = 0; x < 5; ++x) {
        shape->shapeXPosition = x;
        const auto landing = board->findLandingRow(*shape);
        if (x < 4)
            EXPECT_EQ(landing, (Cell{x, 0})) << x;
        else
            EXPECT_FALSE(landing);
    }
}

TEST_F(BoardLanding, APieceTallerThanTheGridCannotLand) {
    // Landing on the floor would leave its top cell in the stock rows, outside the grid.
    auto board = plainBoard(3, 3);
    auto tall = QVLShape::make(piece({{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}}, 1, 3));
    EXPECT_FALSE(board->findLandingRow(*tall));
    // This piece starts on rows 3, 4 and 5, and row 5 has no slot on a board with 3 grid rows. It
    // still lands, so only the place where it comes to rest has to lie wholly inside the grid.
    auto fits = QVLShape::make(piece({{0, 0, 1}, {0, 1, 1}, {0, 2, 1}}, 1, 3));
    EXPECT_EQ(board->findLandingRow(*fits), (Cell{1, 0}));
}

// A falling piece placed at its snapped position in the board, then nudged vertically.
std::shared_ptr<QVLShape> fallingPiece(QVLBoard& board, QVLShapeInfo info, int x, int y, CGFloat nudge = 0) {
    // The record is a copy, so a case can pass any piece and have its place replaced here.
    info.shapeXPosition = x;
    info.shapeYPosition = y;
    auto shape = QVLShape::make(info);
    // The piece must have its parent before the snapped position is asked for, because that answer
    // is in the parent's coordinates.
    board.addChild(shape);
    const CGPoint p = board.snappedPositionOfShape(*shape);
    // The nudge moves only the drawn node. The piece's grid row stays at y, and that gap between
    // the two is what the overlap tests measure.
    shape->setPosition({p.x, p.y + nudge});
    return shape;
}

// The search takes the current column, walks left until a column fails, then walks right in the
// same way. With columns 1 and 5 full, a start at 3 gives 3, 2, 4: the walk left stops at 1, so
// the free column 0 is never reached.
TEST_F(BoardLanding, ReachableColumnsRunOutwardFromTheCurrentOne) {
    const std::vector<std::string> picture = {
        ".1...2",  // row 4 (top): columns 1 and 5 full
        ".1...2",
        ".1...2",
        ".1...2",
        ".1...2",
    };
    const struct {
        const char* what;
        int x, y;
        std::vector<int> columns;
        std::vector<Cell> cells;
    } cases[] = {
        {"from the middle: current, then left, then right", 3, 5, {3, 2, 4}, {{3, 0}, {2, 0}, {4, 0}}},
        {"a free column beyond a full one is not reached", 2, 5, {2, 3, 4}, {{2, 0}, {3, 0}, {4, 0}}},
        {"from the edge", 0, 5, {0}, {{0, 0}}},
        {"a blocked current column loses every column", 5, 5, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = plainBoard(6, 5);
        landCells(*board, picture);
        auto shape = fallingPiece(*board, piece({{0, 0, 3}}), c.x, c.y);
        board->computeDropCases(*shape);
        // The two lists run in parallel: entry i of the drop positions is the landing in column i
        // of the droppable list, so they must be filled and emptied together.
        EXPECT_EQ(board->currentShapeDroppableCases, c.columns);
        EXPECT_EQ(board->currentShapeDropPosition, c.cells);
        EXPECT_EQ(board->allYPosCases, (std::vector<int>{c.y}));
        EXPECT_EQ(shape->shapeXPosition, c.x);
        EXPECT_EQ(shape->shapeYPosition, c.y);
    }
}

// The piece's own row comes first, followed by the neighbour it drifts into. At 84 points a row, a
// piece 3 points low is still 81 above the next row and does not count it, while at 4 points low
// it is 80 above and does. Upward the limit is wider: 10 points do not count, 12 do.
TEST_F(BoardLanding, OverlappedRowsFollowTheDrawnPosition) {
    // Piece on the grid at row 3 of an empty 5 x 8 board.
    const struct {
        const char* what;
        int y;
        CGFloat nudge;
        std::vector<int> rows;
    } cases[] = {
        {"on its row", 3, 0, {3}},
        {"2 points below", 3, -2, {3}},
        {"3 points below", 3, -3, {3}},
        {"4 points below", 3, -4, {3, 2}},
        {"10 points above", 3, 10, {3}},
        {"12 points above", 3, 12, {3, 4}},
        // Still in the stock rows: measured against the piece with its top on the top grid row
        // (84 points per row, so the row below counts once less than 81 points above that).
        {"in the stock rows, far above the grid", 8, -1, {8}},
        {"in the stock rows, entering the grid", 8, -4, {8, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = plainBoard(5, 8);
        auto shape = fallingPiece(*board, piece({{0, 0, 1}}), 2, c.y, c.nudge);
        board->computeDropCases(*shape);
        EXPECT_EQ(board->allYPosCases, c.rows);
        // A second overlapped row costs no column on an empty board, since a landing exists from
        // both rows.
        EXPECT_EQ(board->currentShapeDroppableCases.size(), 5u);
    }
}

TEST_F(BoardLanding, UnchangedRowsKeepTheLastCasesAndAFailingRowEmptiesThem) {
    auto board = plainBoard(4, 4);
    auto shape = fallingPiece(*board, piece({{0, 0, 1}}), 1, 4);
    board->computeDropCases(*shape);
    EXPECT_EQ(board->currentShapeDroppableCases, (std::vector<int>{1, 0, 2, 3}));

    // Same overlapped rows: nothing is searched again, even though the grid changed.
    landCells(*board, {"....", "....", "....", "1111"});
    // The overlapped rows decide whether a search is made. The piece has not moved, so the old
    // landing on row 0 stays although that row is now filled; code that changes the grid cannot
    // count on this call alone to refresh the cases.
    board->computeDropCases(*shape);
    EXPECT_EQ(board->currentShapeDroppableCases, (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(board->currentShapeDropPosition[0], (Cell{1, 0}));

    // Drawn low enough to overlap the row below as well: searched again.
    shape->setY(shape->y() - 30);
    // At 30 points lower the piece overlaps rows 4 and 3. The changed row list starts a new
    // search, which now finds row 1, on top of the filled row 0.
    board->computeDropCases(*shape);
    EXPECT_EQ(board->allYPosCases, (std::vector<int>{4, 3}));
    EXPECT_EQ(board->currentShapeDropPosition[0], (Cell{1, 1}));

    // A piece overlapping a blocked row reaches no column at all.
    auto low = fallingPiece(*board, piece({{0, 0, 1}}), 1, 1, -20);
    board->computeDropCases(*low);
    // Row 1 is free and would be a landing by itself, but the piece also overlaps the filled row
    // 0. One failing row is enough to empty both lists.
    EXPECT_EQ(board->allYPosCases, (std::vector<int>{1, 0}));
    EXPECT_TRUE(board->currentShapeDroppableCases.empty());
    EXPECT_TRUE(board->currentShapeDropPosition.empty());
}

// The drop takes 0.035 seconds a row, so 4 rows take 0.14 and 6 take 0.21. A drop of no rows gets
// a thousandth of one row's time, so the sideways move still runs as an action and ends through
// the callback.
TEST_F(BoardLanding, TheDropMoveLandsThePieceAndStartsTheTurnRecord) {
    const struct {
        int fromRow, toRow;
        double seconds;
    } cases[] = {{6, 2, 4 * 0.035}, {6, 0, 6 * 0.035}, {2, 2, 0.000035}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromRow);
        auto board = plainBoard(5, 6);
        auto shape = fallingPiece(*board, piece({{0, 0, 3}, {0, 1, 6}}, 0, 0, 4), 3, c.fromRow);
        int landed = 0;
        board->moveShapeToLanding(shape, 1, c.toRow, [&] { ++landed; });
        // The grid place, the board's list and the turn record all change within the call, before
        // any time passes. Only the drawn position and the callback wait for the move.
        EXPECT_EQ(shape->shapeXPosition, 1);
        EXPECT_EQ(shape->shapeYPosition, c.toRow);
        ASSERT_EQ(board->shapesOnBoard.size(), 1u);
        EXPECT_EQ(board->shapesOnBoard[0], shape);
        ASSERT_TRUE(board->currentTurn);
        EXPECT_EQ(board->currentTurn->shape, shape->shapeInfo());
        EXPECT_EQ(board->currentTurn->totalScore, 0);
        EXPECT_TRUE(board->currentTurn->collections.empty());

        // The target can be asked for already, because the piece holds its landing place by now
        // although it is still drawn at the start.
        const CGPoint target = board->snappedPositionOfShape(*shape);
        // The two steps stand on either side of the end, at 0.9 and 1.1 of the duration, so the
        // callback must come once and neither early nor late.
        advance(*board, c.seconds * 0.9);
        EXPECT_EQ(landed, 0);
        advance(*board, c.seconds * 0.2);
        EXPECT_EQ(landed, 1);
        EXPECT_NEAR(shape->x(), target.x, 1e-6);
        EXPECT_NEAR(shape->y(), target.y, 1e-6);
    }
}

TEST_F(BoardLanding, TheDropMoveLeavesEmptyPiecesAloneAndEndsQuietlyWithoutItsBoard) {
    auto board = plainBoard(5, 6);
    auto empty = QVLShape::make(piece({}, 2, 6));
    int landed = 0;
    // With no cells there is nothing to land: the row stays 6, no turn starts, and the zero count
    // at the end shows that this callback did not run either.
    board->moveShapeToLanding(empty, 2, 0, [&] { ++landed; });
    EXPECT_EQ(empty->shapeYPosition, 6);
    EXPECT_TRUE(board->shapesOnBoard.empty());
    EXPECT_FALSE(board->currentTurn);

    auto shape = fallingPiece(*board, piece({{0, 0, 3}}), 2, 6);
    board->moveShapeToLanding(shape, 2, 0, [&] { ++landed; });
    // Taken off the board, the piece still carries its running move. It is then advanced by itself
    // for 1 second, well past the 0.21 a six-row drop needs, and the move must end without calling
    // back.
    shape->removeFromParent();
    board.reset();
    advance(*shape, 1.0);
    EXPECT_EQ(landed, 0);
}

// Rows count from the bottom, so the last picture line is row 0: 2 + 5 + 1 + 5 = 13. Column 0 adds
// 2 + 3 + 4 = 9, and empty cells add nothing.
TEST_F(BoardLanding, LineSumsOfRowsAndColumns) {
    auto board = plainBoard(4, 3);
    for (const auto& label : board->columnNumberLabels) EXPECT_EQ(label->value, 0);
    for (const auto& label : board->rowNumberLabels) EXPECT_EQ(label->value, 0);

    landCells(*board, {
                          "4...",
                          "3.6.",
                          "2515",
                      });
    board->updateLineSums();
    std::vector<std::int64_t> columns, rows;
    for (const auto& label : board->columnNumberLabels) columns.push_back(label->value);
    for (const auto& label : board->rowNumberLabels) rows.push_back(label->value);
    EXPECT_EQ(columns, (std::vector<std::int64_t>{9, 5, 7, 5}));
    EXPECT_EQ(rows, (std::vector<std::int64_t>{13, 9, 4}));
    // The sum has to reach the nested label and its drawn text too, not just the value kept on the
    // outer one.
    EXPECT_EQ(board->columnNumberLabels[0]->numberLabel->value, 9);
    EXPECT_EQ(board->rowNumberLabels[0]->numberLabel->rootLabel->text(), "13");
}

}  // namespace
