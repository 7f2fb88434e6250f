// Grid geometry: the board point of a grid cell (whole and fractional), the stock rows tied to
// the current piece's place, and the node position that puts a piece's cells on their slots.
#include <string>

#include "BoardTestSupport.h"

namespace {

class BoardGeometry : public BoardTest {};

// The fixture scene: first cell at (-168, -440), pitch 84 x 84 from "distant", current piece at
// (0, 442); 5 x 10 grid.
TEST_F(BoardGeometry, GridCellsAndStockRows) {
    auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
    EXPECT_EQ(board->positionOfFirstCell, (CGPoint{-168, -440}));
    const struct {
        int x, y;
        CGPoint expected;
    } whole[] = {
        {0, 0, {-168, -440}}, {4, 0, {168, -440}}, {2, 5, {0, -20}}, {4, 9, {168, 316}},
        {1, 10, {-84, 400}},   // lower stock row: half a pitch below the current piece's place
        {3, 11, {84, 484}},    // upper stock row: half a pitch above it
        {-1, 12, {-252, 568}}, // beyond the stock rows the grid formula goes on
    };
    for (const auto& c : whole) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(board->positionOfGrid(c.x, c.y), c.expected);
    }
    const struct {
        double x, y;
        CGPoint expected;
    } real[] = {
        {2.0, 10.5, {0, 442}},  // exactly the current piece's place
        {1.0, 10.0, {-84, 400}}, {1.0, 11.0, {-84, 484}},
        {0.5, 3.5, {-126, -146}}, {4.0, 9.0, {168, 316}},
        {0.0, 9.9, {-168, 391.6}},  // below the stock rows: still the grid formula
    };
    for (const auto& c : real) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const CGPoint p = board->positionOfGrid(c.x, c.y);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
    }

    // The stock rows follow the current piece's place, not the first cell.
    board->positionOfFirstCell = {500, 500};
    EXPECT_EQ(board->positionOfGrid(1, 10), (CGPoint{584, 400}));
    EXPECT_EQ(board->positionOfGrid(1, 11), (CGPoint{584, 484}));
    board->currentShapeMold->setPosition({0, 0});
    EXPECT_EQ(board->positionOfGrid(0, 11).y, 42);

    // The pitch is the scene's "distant" marker; it stays for later boards and pieces.
    cellPitch = {84, 84};
    auto scene = QVLBoard::makeBoard(QVLGameMode::classic, "BoardPitch90x96.sks");
    scene->boardInfo = QVLBoardInfo(QVLGameMode::classic, 4, 4);
    scene->applyBoardInfo();
    EXPECT_EQ(cellPitch, (CGSize{90, 96}));
    EXPECT_EQ(scene->positionOfGrid(2, 3), (CGPoint{180, 288}));
    EXPECT_EQ(scene->boardSize, (CGSize{360, 384}));
    auto later = plainBoard(3, 3);
    EXPECT_EQ(later->positionOfGrid(1, 1), (CGPoint{90, 96}));
}

TEST_F(BoardGeometry, SnappedPiecesSitOnTheirSlots) {
    auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));
    const struct {
        const char* what;
        QVLShapeInfo info;
    } cases[] = {
        {"single on the floor", piece({{0, 0, 1}}, 0, 0)},
        {"vertical pair", piece({{0, 1, 3}, {0, 0, 6}}, 2, 4)},
        {"horizontal pair on the top row", piece({{0, 0, 5}, {1, 0, 4}}, 3, 9)},
        {"corner reaching below its origin", piece({{-1, 0, 2}, {0, 0, 2}, {0, -1, 2}}, 2, 3)},
        {"square in the stock rows", piece({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}, 1, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shape = QVLShape::make(c.info);
        board->addChild(shape);
        shape->setPosition(board->snappedPositionOfShape(*shape));
        for (const auto& cell : shape->cells) {
            const CGPoint at = board->convertPointFrom(cell->position(), shape.get());
            const CGPoint slot = board->positionOfGrid(shape->shapeXPosition + cell->localXPosition,
                                                       shape->shapeYPosition + cell->localYPosition);
            EXPECT_NEAR(at.x, slot.x, 1e-9);
            EXPECT_NEAR(at.y, slot.y, 1e-9);
        }
        shape->removeFromParent();
    }
}

TEST_F(BoardGeometry, SnappedPositionInAnotherParentAndItsEdges) {
    auto board = fixtureBoard(QVLBoardInfo(QVLGameMode::classic, 5, 10));

    // Inside the crop's centre node, board coordinates hold; inside any other node the answer
    // is in that node's coordinates.
    auto shape = QVLShape::make(piece({{0, 0, 1}}, 1, 2));
    board->boardCropCenterNode->addChild(shape);
    EXPECT_EQ(board->snappedPositionOfShape(*shape), board->positionOfGrid(1, 2));
    auto holder = SKNode::make();
    holder->setPosition({100, 50});
    board->addChild(holder);
    holder->addChild(shape);
    EXPECT_EQ(board->snappedPositionOfShape(*shape), (CGPoint{board->positionOfGrid(1, 2).x - 100,
                                                                board->positionOfGrid(1, 2).y - 50}));

    // No cells, or a place without a slot: (0, 0).
    auto empty = QVLShape::make(piece({}, 1, 1));
    EXPECT_EQ(board->snappedPositionOfShape(*empty), (CGPoint{0, 0}));
    auto outside = QVLShape::make(piece({{0, 0, 1}}, 5, 0));
    board->addChild(outside);
    EXPECT_EQ(board->snappedPositionOfShape(*outside), (CGPoint{0, 0}));
    outside->shapeXPosition = 0;
    outside->shapeYPosition = 12;  // above the stock rows
    EXPECT_EQ(board->snappedPositionOfShape(*outside), (CGPoint{0, 0}));
    outside->shapeYPosition = 11;
    EXPECT_NE(board->snappedPositionOfShape(*outside), (CGPoint{0, 0}));

    // Two cells on the lowest row: the later one in cell order is the reference.
    auto pair = QVLShape::make(piece({{0, 0, 5}, {1, 0, 4}}, 1, 1));
    board->addChild(pair);
    pair->cells[0]->setPosition({pair->cells[0]->x() - 10, pair->cells[0]->y() + 7});
    const CGPoint snapped = board->snappedPositionOfShape(*pair);
    const CGPoint second = pair->cells[1]->position();
    EXPECT_EQ(snapped, (CGPoint{board->positionOfGrid(2, 1).x - second.x, board->positionOfGrid(2, 1).y - second.y}));
}

}  // namespace
