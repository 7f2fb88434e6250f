// The piece node: cells from a record or a drawn description, layout around the origin, the
// playable piece's frame and shadow, the record it turns back into, the shadow and outline looks.
#include <algorithm>
#include <string>
#include <vector>

#include "CellsTestSupport.h"
#include "board/QVLShapeRandomCreator.h"
#include "platform/foundation/Random.h"

namespace {

using CT = QVLCellType;
using Look = QVLShapeShadowType;

// The points come out in the order of the piece's cells, so comparing two of these lists checks
// the order of the cells as well as their places.
std::vector<CGPoint> positions(const QVLShape& piece) {
    std::vector<CGPoint> out;
    for (const auto& cell : piece.cells) out.push_back(cell->position());
    return out;
}

// An empty subclass gives these tests a name of their own while keeping the shared set-up and
// tear-down.
class ShapeLayout : public CellsTest {};

// The expected points follow from (local index - lowest index - (count - 1) / 2) x pitch x scale
// on each axis. In "corner of three" the columns run from -1 to 0 and the rows from 0 to 1, so the
// cell at (-1, 1) lies half a pitch left and half a pitch up: (-42, 42). A lone cell at (2, -1)
// lands on the origin, because only its place within the bounding box counts.
TEST_F(ShapeLayout, CellsAreCentredOnTheOriginByTheirBoundingBox) {
    struct Case {
        const char* name;
        CGSize pitch;
        CGFloat scale;
        std::vector<QVLCellInfo> cells;
        std::vector<CGPoint> points;
        int columns, rows, lowestColumn, lowestRow;
        // The frame is one pitch larger than the cells on each axis: two columns by one row give 3
        // x 84 = 252 by 2 x 84 = 168. The scale applies too, so the last case gives 3 x 100 x 0.5
        // = 150 by 3 x 60 x 0.5 = 90.
        CGSize frame;
    };
    const Case cases[] = {
        {"domino across", {84, 84}, 1, {cellInfo(0, 0, 1), cellInfo(1, 0, 2)}, {{-42, 0}, {42, 0}}, 2, 1, 0, 0,
         {252, 168}},
        {"single cell away from the origin", {84, 84}, 1, {cellInfo(2, -1, 3)}, {{0, 0}}, 1, 1, 2, -1, {168, 168}},
        {"domino up, below the origin", {84, 84}, 1, {cellInfo(0, -2, 1), cellInfo(0, -1, 2)}, {{0, -42}, {0, 42}},
         1, 2, 0, -2, {168, 252}},
        {"corner of three", {84, 84}, 1, {cellInfo(-1, 1, 1), cellInfo(-1, 0, 2), cellInfo(0, 0, 3)},
         {{-42, 42}, {-42, -42}, {42, -42}}, 2, 2, -1, 0, {252, 252}},
        {"row of three, odd span", {84, 84}, 1, {cellInfo(-1, 0, 1), cellInfo(0, 0, 2), cellInfo(1, 0, 3)},
         {{-84, 0}, {0, 0}, {84, 0}}, 3, 1, -1, 0, {336, 168}},
        {"board pitch and scale", {100, 60}, 0.5, {cellInfo(0, 0, 1), cellInfo(1, 1, 2)}, {{-25, -15}, {25, 15}}, 2,
         2, 0, 0, {150, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pitch and scale must be in place before the piece is made, because making it already
        // lays the cells out and nothing below asks for a second layout.
        cellPitch = c.pitch;
        boardScale = c.scale;
        auto piece = QVLShape::make(record(c.cells));
        EXPECT_EQ(positions(*piece), c.points);
        EXPECT_EQ(piece->columnsCount, c.columns);
        EXPECT_EQ(piece->rowsCount, c.rows);
        EXPECT_EQ(piece->columnLowestIndex, c.lowestColumn);
        EXPECT_EQ(piece->rowLowestIndex, c.lowestRow);
        EXPECT_EQ(piece->fakeSprite->size(), c.frame);
        const CGFloat pw = c.pitch.width * c.scale, ph = c.pitch.height * c.scale;
        // Unlike the frame, this size has no extra pitch: the domino across is 168 x 84 here and
        // 252 x 168 in its frame.
        EXPECT_EQ(piece->_shapeSize, (CGSize{c.columns * pw, c.rows * ph}));
        for (const auto& cell : piece->cells) {
            // Layout records the resting place as well as setting the position, so the two agree
            // until something moves the cell.
            EXPECT_EQ(cell->originPosition, cell->position());
            EXPECT_DOUBLE_EQ(cell->xScale(), c.scale);
            EXPECT_DOUBLE_EQ(cell->yScale(), c.scale);
        }
        // The shadow stands on the same points.
        ASSERT_TRUE(piece->shadowShape);
        EXPECT_EQ(positions(*piece->shadowShape), c.points);
    }
}

// A new layout has to work from the local places alone. The second cell goes from (1, 0) to (0,
// 1), which turns the domino upright, and the first is pushed to a far point that must not
// influence the result.
TEST_F(ShapeLayout, RelayoutMovesTheShadowsCellsWithThePiece) {
    auto piece = QVLShape::make(record({cellInfo(0, 0, 1), cellInfo(1, 0, 2)}));
    piece->cells[1]->localXPosition = 0;
    piece->cells[1]->localYPosition = 1;
    piece->cells[0]->setPosition({500, 500});
    piece->layoutCells();
    EXPECT_EQ(positions(*piece), (std::vector<CGPoint>{{0, -42}, {0, 42}}));
    // Only the piece's own cells were edited, so the shadow's cells can hold the new local places
    // only if the layout copied them across, index by index.
    const auto& twin = piece->shadowShape->cells;
    EXPECT_EQ(twin[1]->localXPosition, 0);
    EXPECT_EQ(twin[1]->localYPosition, 1);
    EXPECT_EQ(positions(*piece->shadowShape), positions(*piece));
    // The resting place of the shadow's cell is refreshed too, not just its position.
    EXPECT_EQ(twin[1]->originPosition, (CGPoint{0, 42}));
}

// Without cells there is no bounding box to measure: counts and size are zero, yet the frame keeps
// the 168 x 168 of a single cell. The colour still survives the trip into the piece and back into
// a record.
TEST_F(ShapeLayout, ARecordWithoutCellsGivesAnEmptyPiece) {
    auto piece = QVLShape::make(record({}, 3, 2, 5));
    EXPECT_TRUE(piece->cells.empty());
    EXPECT_EQ(piece->rowsCount, 0);
    EXPECT_EQ(piece->columnsCount, 0);
    EXPECT_EQ(piece->fakeSprite->size(), (CGSize{168, 168}));
    EXPECT_EQ(piece->_shapeSize, (CGSize{0, 0}));
    const QVLShapeInfo back = piece->shapeInfo();
    EXPECT_TRUE(back.cells.empty());
    EXPECT_EQ(back.colorIndex, 3);
    piece->setShadowStyle(Look::line);  // a shadow without cells still takes a look
    EXPECT_EQ(piece->shadowShape->shadowType, Look::line);
}

class ShapeBuild : public CellsTest {};

// The playable piece holds its cells and frame as children but its shadow only through
// shadowShape, so whoever displays the shadow has to add it to a parent separately.
TEST_F(ShapeBuild, PlayablePieceOwnsItsCellsAndFrameAndKeepsAShadowBeside) {
    auto piece = QVLShape::make(record({cellInfo(-1, 0, 3), cellInfo(0, 0, 5), cellInfo(0, 1, 2)}, 4, 3, 11));
    EXPECT_FLOAT_EQ(piece->zPosition(), 1.7f);
    // An unset look is what marks a piece as playable; its shadow carries one.
    EXPECT_FALSE(piece->shadowType);
    EXPECT_EQ(piece->shapeXPosition, 3);
    EXPECT_EQ(piece->shapeYPosition, 11);
    EXPECT_TRUE(piece->shapeIsOnGround);

    // Children: the three cells in record order, then the clear frame.
    ASSERT_EQ(piece->children().size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(piece->children()[i], piece->cells[i]);
        // The link from cell to piece is weak, hence the lock: the piece owns its cells, and a
        // strong link back would keep both alive for ever.
        EXPECT_EQ(piece->cells[i]->shapeOwner.lock(), piece);
        EXPECT_FLOAT_EQ(piece->cells[i]->zPosition(), 0.0f);
        EXPECT_EQ(piece->cells[i]->colorIndex, 4);
        EXPECT_EQ(textureName(piece->cells[i]->texture()), "QVL_Play_Cell_Skin_Red");
    }
    EXPECT_EQ(piece->children()[3], piece->fakeSprite);
    EXPECT_EQ(piece->fakeSprite->color(), UIColor::clear());
    EXPECT_FLOAT_EQ(piece->fakeSprite->zPosition(), 0.01f);
    EXPECT_EQ(piece->fakeSprite->position(), (CGPoint{0, 0}));

    // The shadow: not a child, the same cells in the same order, faint preview tiles.
    const auto& shadow = piece->shadowShape;
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->parent(), nullptr);
    EXPECT_EQ(shadow->shadowType, Look::normal);
    // The shadow has no shadow of its own, which is also what ends the building of one piece
    // inside another.
    EXPECT_FALSE(shadow->shadowShape);
    EXPECT_FLOAT_EQ(shadow->zPosition(), 0.01f);
    EXPECT_EQ(shadow->children().size(), 3u);  // no frame on a shadow
    ASSERT_EQ(shadow->cells.size(), 3u);
    const int numbers[] = {3, 5, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shadow->cells[i]->value, numbers[i]);
        EXPECT_EQ(shadow->cells[i]->shapeOwner.lock(), shadow);
        EXPECT_EQ(textureName(shadow->cells[i]->texture()), "QVL_Play_PreviewCell_" + std::to_string(numbers[i]));
        EXPECT_DOUBLE_EQ(shadow->cells[i]->alpha(), 0.8);
    }
    // Both give equal records, so the shadow shares the piece's colour, board place and cell list
    // even though its tiles look different.
    EXPECT_EQ(shadow->shapeInfo(), piece->shapeInfo());
}

// The shape index is the one member that making a piece drops: 9 goes in and 0 comes out. Code
// that needs it must set it on the piece afterwards, as is done further down with 2.
TEST_F(ShapeBuild, RecordRoundTripsExceptItsShapeIndex) {
    QVLShapeInfo info = record({cellInfo(0, 1, 6), cellInfo(0, 0, 1, CT::detroySameColor), cellInfo(1, 0, 4)}, 5, 7, 2);
    info.shapeIndex = 9;
    auto piece = QVLShape::make(info);
    EXPECT_EQ(piece->shapeIndex, 0);
    QVLShapeInfo expected = info;
    expected.shapeIndex = 0;
    EXPECT_EQ(piece->shapeInfo(), expected);

    // The record follows the piece's state, and leaves the cells' own colours out.
    piece->shapeXPosition = 4;
    piece->shapeYPosition = 0;
    piece->shapeIndex = 2;
    // The record has one colour for the whole piece. Recolouring a single cell to 1 therefore
    // changes nothing in it: the colour stays 5 and the cell list is equal to the earlier one.
    piece->cells[0]->colorIndex = 1;
    const QVLShapeInfo moved = piece->shapeInfo();
    EXPECT_EQ(moved.shapeXPosition, 4);
    EXPECT_EQ(moved.shapeYPosition, 0);
    EXPECT_EQ(moved.shapeIndex, 2);
    EXPECT_EQ(moved.colorIndex, 5);
    EXPECT_EQ(moved.cells, expected.cells);
}

TEST_F(ShapeBuild, DrawnDescriptionGivesItsCellsAtTheirLocalPlaces) {
    // The descriptions are drawn at random, so a fixed seed makes the same twelve pieces (three
    // modes by four counts) come up on each run and a failure can be repeated.
    Random::reseed(20240611);
    for (auto mode : {QVLGameMode::relax, QVLGameMode::tetris, QVLGameMode::classic}) {
        for (auto count : {TotalCellInShape::one, TotalCellInShape::two, TotalCellInShape::three,
                           TotalCellInShape::four}) {
            const ShapeDescription d = QVLShapeRandomCreator::makeShapeDescription(count, mode, 450);
            SCOPED_TRACE("cells " + std::to_string(d.cells.size()) + ", colour " + std::to_string(d.colorIndex));
            const QVLShapeInfo info = QVLShape::shapeInfoFromDescription(d);
            auto piece = QVLShape::make(info);
            ASSERT_EQ(piece->cells.size(), d.cells.size());
            for (size_t i = 0; i < d.cells.size(); ++i) {
                // The matrix has its centre at [2][2] and its rows run downwards while local y
                // runs upwards, hence 2 - y for the row and x + 2 for the column. A cell at (-1,
                // 1) is found at [1][1].
                const QVLCell& cell = *piece->cells[i];
                EXPECT_EQ(cell.localXPosition, d.cells[i].localX);
                EXPECT_EQ(cell.localYPosition, d.cells[i].localY);
                EXPECT_EQ(cell.value, d.cells[i].number);
                EXPECT_EQ(cell.cellType, CT::normal);
                EXPECT_EQ(cell.colorIndex, d.colorIndex);
                // The matrix entry of that place holds the cell's number.
                EXPECT_EQ(d.matrix[2 - cell.localYPosition][cell.localXPosition + 2], cell.value);
            }
            EXPECT_EQ(piece->colorIndex, d.colorIndex);
            EXPECT_EQ(piece->shapeXPosition, 0);
            EXPECT_EQ(piece->shapeYPosition, 0);

            // The same cells, in the same order, as the record the matrix itself gives.
            std::vector<std::vector<int>> rows;
            // fromMatrix takes nested vectors, so each row is copied into one. Comparing whole
            // cell lists also fixes the scan order, not just the set of cells.
            for (const auto& row : d.matrix) rows.emplace_back(row.begin(), row.end());
            EXPECT_EQ(info.cells, QVLShapeInfo::fromMatrix(rows).cells);
        }
    }
}

class ShapeLooks : public CellsTest {};

// Setting a look on a playable piece passes it on to the shadow. The piece's own cells must keep
// their skin, full alpha and number, and its look must stay unset.
TEST_F(ShapeLooks, BlackOnAPlayablePieceRestylesOnlyItsShadow) {
    auto piece = QVLShape::make(record({cellInfo(0, 0, 2), cellInfo(1, 0, 6)}, 1));
    piece->setShadowStyle(Look::black);
    EXPECT_FALSE(piece->shadowType);
    for (const auto& cell : piece->cells) {
        EXPECT_EQ(textureName(cell->texture()), "QVL_Play_Cell_Skin_Green");
        EXPECT_DOUBLE_EQ(cell->alpha(), 1);
        EXPECT_EQ(cell->children().size(), 1u);  // its number
    }
    EXPECT_EQ(piece->shadowShape->shadowType, Look::black);
    EXPECT_EQ(textureName(piece->shadowShape->cells[1]->texture()), "QVL_Play_ShadowCell_Number_6");
    EXPECT_EQ(piece->shadowShape->cells[1]->blendMode(), SKBlendMode::Add);
}

// A look given at making time turns the piece itself into a shadow, so its single child is the
// cell.
TEST_F(ShapeLooks, ShadowPieceOfTheBlackLookHasNoShadowOrFrame) {
    auto piece = QVLShape::make(record({cellInfo(0, 0, 2)}), Look::black);
    EXPECT_EQ(piece->shadowType, Look::black);
    EXPECT_FALSE(piece->shadowShape);
    EXPECT_EQ(piece->children().size(), 1u);
    EXPECT_EQ(textureName(piece->cells[0]->texture()), "QVL_Play_ShadowCell_Number_2");
}

// Searches the children instead of trusting the piece's line member, since an old outline left
// attached would not show up there.
std::vector<std::shared_ptr<SKShapeNode>> outlines(const QVLShape& piece) {
    std::vector<std::shared_ptr<SKShapeNode>> out;
    for (const auto& child : piece.children())
        if (auto s = std::dynamic_pointer_cast<SKShapeNode>(child)) out.push_back(s);
    return out;
}

// The box is 4 points short of the pitch on each axis: 84 - 4 = 80 wide for one column, and 2 x 84
// - 4 = 164 tall for the two rows.
TEST_F(ShapeLooks, LineLookDrawsAOneColumnOutlineAndHidesTheCells) {
    // Two columns wide, two rows tall: the outline is still one pitch wide.
    auto piece = QVLShape::make(record({cellInfo(0, 0, 1), cellInfo(1, 0, 2), cellInfo(1, 1, 3)}), Look::line);
    const auto lines = outlines(*piece);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(piece->line, lines[0]);
    const CGRect box = piece->line->path().boundingBox();
    EXPECT_DOUBLE_EQ(box.width(), 80);
    EXPECT_DOUBLE_EQ(box.height(), 164);
    EXPECT_DOUBLE_EQ(box.midX(), 0);
    EXPECT_DOUBLE_EQ(box.midY(), 0);
    EXPECT_DOUBLE_EQ(piece->line->lineWidth(), 3);
    EXPECT_EQ(piece->line->strokeColor(), UIColor::white());
    EXPECT_FLOAT_EQ(piece->line->zPosition(), 0.0f);
    // The cells stay in the piece and are only made invisible, so its layout and record still have
    // them to work with.
    for (const auto& cell : piece->cells) {
        EXPECT_DOUBLE_EQ(cell->alpha(), 0);
        EXPECT_EQ(cell->color(), UIColor::clear());
        EXPECT_DOUBLE_EQ(cell->colorBlendFactor(), 1);
    }

    // Applying it again replaces the outline rather than adding a second one.
    const auto first = piece->line;
    piece->setShadowStyle(Look::line);
    EXPECT_EQ(outlines(*piece).size(), 1u);
    EXPECT_NE(piece->line, first);
    EXPECT_EQ(first->parent(), nullptr);
    // Another look takes the outline away.
    piece->setShadowStyle(Look::normal);
    EXPECT_TRUE(outlines(*piece).empty());
}

// The outline's dash phase moves 10 points a second, one step every 0.05 s.
TEST_F(ShapeLooks, OutlineDashesTravelAlongIt) {
    auto piece = QVLShape::make(record({cellInfo(0, 0, 1)}), Look::line);
    // The undashed path is taken before any time passes. The expected dashes below are all cut
    // from it, with a phase of -10 x timeCount.
    const CGPath solid = piece->line->path();
    EXPECT_EQ(solid.flatten().size(), 1u);

    advance(*piece, 0.05);
    EXPECT_NEAR(piece->timeCount, 0.05, 1e-9);
    const CGPath afterOne = piece->line->path();
    EXPECT_EQ(afterOne.elements().size(), solid.dashed(-0.5, {8}).elements().size());
    EXPECT_GT(afterOne.flatten().size(), 10u);  // 80 x 80 outline: about twenty dashes
    ASSERT_FALSE(afterOne.elements().empty());
    EXPECT_EQ(afterOne.elements()[0].p[0], solid.dashed(-0.5, {8}).elements()[0].p[0]);

    // Half a second more, in ten steps, brings the clock to 0.55 and the phase to -5.5. Each step
    // must dash the solid path afresh; dashing the already dashed one would break it up further.
    advance(*piece, 0.5, 10);
    EXPECT_NEAR(piece->timeCount, 0.55, 1e-9);
    EXPECT_EQ(piece->line->path().elements()[0].p[0], solid.dashed(-5.5, {8}).elements()[0].p[0]);

    // A new line look starts the clock again.
    piece->setShadowStyle(Look::line);
    EXPECT_DOUBLE_EQ(piece->timeCount, 0);
}

// The dash animation runs on the outline node but needs the piece for its clock. Once the piece is
// gone, a step must notice that and leave the path as it is.
TEST_F(ShapeLooks, OutlineLeftBehindByItsPieceDoesNothing) {
    auto piece = QVLShape::make(record({cellInfo(0, 0, 1)}), Look::line);
    auto outline = piece->line;
    auto holder = SKNode::make();
    holder->addChild(outline);  // the outline outlives the piece here
    const CGPath before = outline->path();
    // This drops the test's only reference to the piece, while the holder keeps the outline in a
    // tree that still advances.
    piece.reset();
    advance(*holder, 0.2, 4);
    // A single dash step would raise the element count sharply, so an equal count shows that none
    // ran.
    EXPECT_EQ(outline->path().elements().size(), before.elements().size());
}

}  // namespace
