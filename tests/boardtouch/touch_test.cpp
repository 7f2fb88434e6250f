// Touch control on small boards: which gestures drop the current piece (tap, long drag, swipe),
// dragging it among the columns where it can land with its shadow following, the guards of the
// handlers, and the grid place a dragged piece takes.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TouchTestSupport.h"

namespace {

using State = QVLBoard::movingShapeState;
using Cell = std::pair<int, int>;

enum class Phase { moved, ended };
struct Event {
    double at;  // seconds after touch-down
    Phase phase;
    CGFloat dx, dy;  // board points from the touch-down point
};

// 60 points of the device screen in board points: a board in no view converts with 736 / 1024.
constexpr CGFloat kSixtyScreenPoints = 60 * 1024.0 / 736.0;

TEST_F(TouchTest, GesturesThatDropThePieceAndThoseThatDoNot) {
    const struct {
        const char* what;
        std::vector<Event> events;
        bool droppedBeforeRelease;
        bool dropped;
        bool movedDown;
        int longDragTrue, longDragFalse;
    } cases[] = {
        {"tap released after 0.25 s", {{0.25, Phase::ended, 0, 0}}, false, true, false, 0, 0},
        {"tap released after 0.35 s: neither a tap nor a swipe", {{0.35, Phase::ended, 0, 0}}, false, false, false, 0, 0},
        {"8 points of movement is still a tap", {{0.1, Phase::moved, 8, 0}, {0.2, Phase::ended, 8, 0}}, false, true, false, 0, 0},
        {"12 points of movement is not", {{0.1, Phase::moved, 12, 0}, {0.2, Phase::ended, 12, 0}}, false, false, false, 0, 0},
        // The tolerance is a distance, and its edge belongs to the tap.
        {"exactly 10 points on a slant is still a tap", {{0.1, Phase::moved, 6, 8}, {0.2, Phase::ended, 6, 8}},
         false, true, false, 0, 0},
        {"a hair over 10 points on a slant is not", {{0.1, Phase::moved, 6, 8.1}, {0.2, Phase::ended, 6, 8.1}},
         false, false, false, 0, 0},
        {"160 points down within 0.12 s drops at once",
         {{0.1, Phase::moved, 0, -160}}, true, true, false, 1, 0},
        // A long drag is more than 150 points down: 150 is a plain drag, released too late for a swipe.
        {"151 points down within 0.12 s drops at once", {{0.1, Phase::moved, 0, -151}}, true, true, false, 1, 0},
        {"exactly 150 points down within 0.12 s is no long drag",
         {{0.1, Phase::moved, 0, -150}, {1.0, Phase::ended, 0, -150}}, false, false, true, 0, 0},
        {"160 points down after 0.12 s only closes the test, for the rest of the touch",
         {{0.15, Phase::moved, 0, -160}, {0.16, Phase::moved, 0, -175}, {1.0, Phase::ended, 0, -175}},
         false, false, true, 0, 1},
        {"60 screen points down in 0.1 s is a swipe",
         {{0.05, Phase::moved, 0, -kSixtyScreenPoints}, {0.1, Phase::ended, 0, -kSixtyScreenPoints}},
         false, true, true, 0, 0},
        {"60 screen points down in 0.2 s is too slow",
         {{0.05, Phase::moved, 0, -kSixtyScreenPoints}, {0.2, Phase::ended, 0, -kSixtyScreenPoints}},
         false, false, true, 0, 0},
        {"a swipe within the touch-down frame counts as fast",
         {{0, Phase::moved, 0, -kSixtyScreenPoints}, {0, Phase::ended, 0, -kSixtyScreenPoints}},
         false, true, true, 0, 0},
        {"a fast swipe of 43 screen points is too short",
         {{0.02, Phase::moved, 0, -60}, {0.05, Phase::ended, 0, -60}}, false, false, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Console::clear();
        auto board = recordingBoard(5, 6);
        auto shape = enter(*board, piece({{0, 0, 3}}), 2, 6);
        const CGPoint start = shape->position();
        const CGPoint down{200, 500};

        runFrames(*board, 3);
        board->touchBegan(touchAt(down));
        double now = 0;
        bool droppedBeforeRelease = false;
        for (const auto& e : c.events) {
            runFrames(*board, int(std::lround((e.at - now) / kFrame)));
            now = e.at;
            const TouchSet touch = touchAt({down.x + e.dx, down.y + e.dy});
            if (e.phase == Phase::moved) {
                board->touchMoved(touch);
                droppedBeforeRelease = droppedBeforeRelease || !board->landings.empty();
            } else {
                board->touchEnded(touch);
            }
        }

        EXPECT_EQ(droppedBeforeRelease, c.droppedBeforeRelease);
        ASSERT_EQ(board->landings.size(), c.dropped ? 1u : 0u);
        if (c.dropped) {
            // At the shadow's place, with the after-drop landing to follow; touch is off.
            EXPECT_EQ(board->landings[0].x, 2);
            EXPECT_EQ(board->landings[0].y, 0);
            EXPECT_TRUE(board->landings[0].completion);
            EXPECT_EQ(board->shapeState, State::ended);
            EXPECT_FALSE(board->touchIsEnable);
        } else {
            EXPECT_TRUE(board->touchIsEnable);
        }
        EXPECT_EQ(shape->y() < start.y, c.movedDown);
        EXPECT_EQ(shape->x(), start.x);
        EXPECT_EQ(consoleLines("checked Long Drag : true"), c.longDragTrue);
        EXPECT_EQ(consoleLines("checked Long Drag : false"), c.longDragFalse);
    }
}

TEST_F(TouchTest, DraggingSidewaysMovesThePieceAmongItsColumnsWithItsShadow) {
    // Column 1 is full to the top: the piece cannot pass it. Landing rows: column 2 on the
    // floor, column 3 on row 2, column 4 on row 3.
    auto board = recordingBoard(5, 6);
    landCells(*board, {
                          ".1...",
                          ".1...",
                          ".1...",
                          ".1..2",
                          ".1.32",
                          "21.32",
                      });
    auto shape = enter(*board, piece({{0, 0, 3}}), 2, 6);
    ASSERT_EQ(board->currentShapeDroppableCases, (std::vector<int>{2, 3, 4}));
    const CGFloat startY = shape->y();
    const CGPoint down{100, 480};
    board->touchBegan(touchAt(down));
    takePlayed("Short_Whoosh");

    const struct {
        const char* what;
        CGFloat dx;
        int column;
        Cell shadow;
        int whooshes;
    } steps[] = {
        {"one pitch right", 84, 3, {3, 2}, 1},
        {"on to the right, same direction: no second sound", 168, 4, {4, 3}, 0},
        {"past the last column: stays", 252, 4, {4, 3}, 0},
        {"back left: the sound again", 84, 3, {3, 2}, 1},
        {"home column", 0, 2, {2, 0}, 0},
        {"into the full column: stays", -84, 2, {2, 0}, 0},
        {"beyond the full column: stays", -168, 2, {2, 0}, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        frame(*board, kFrame);
        board->touchMoved(touchAt({down.x + s.dx, down.y}));
        EXPECT_EQ(shape->shapeXPosition, s.column);
        EXPECT_EQ(shape->shapeYPosition, 6);
        EXPECT_EQ(shape->x(), board->snappedPositionOfShape(*shape).x);
        EXPECT_EQ(shape->y(), startY);  // level 0: no fall starts
        const auto& shadow = *shape->shadowShape;
        EXPECT_EQ(shadow.parent(), board.get());
        EXPECT_EQ((Cell{shadow.shapeXPosition, shadow.shapeYPosition}), s.shadow);
        EXPECT_EQ(shadow.position(), board->snappedPositionOfShape(shadow));
        EXPECT_EQ(takePlayed("Short_Whoosh"), s.whooshes);
    }
    EXPECT_EQ(board->shapeState, State::waiting);
    EXPECT_TRUE(board->landings.empty());

    // A tap now drops it where its shadow is.
    board->touchBegan(touchAt(down));
    board->touchEnded(touchAt(down));
    ASSERT_EQ(board->landings.size(), 1u);
    EXPECT_EQ((Cell{board->landings[0].x, board->landings[0].y}), (Cell{2, 0}));
}

TEST_F(TouchTest, DraggingDownStepsThePieceAndTheFirstStepNeedsThirtyPoints) {
    auto board = recordingBoard(5, 6);
    auto shape = enter(*board, piece({{0, 0, 3}}), 2, 6);
    const CGFloat startY = shape->y();
    const CGPoint down{100, 480};
    board->touchBegan(touchAt(down));
    takePlayed("Short_Whoosh");

    // 28 points: past the tap slop but short of the first step.
    board->touchMoved(touchAt({down.x, down.y - 28}));
    EXPECT_EQ(shape->y(), startY);
    EXPECT_EQ(board->shapeState, State::waiting);

    // 31 points: the first step, with the drag sound; the piece goes on falling by itself.
    board->touchMoved(touchAt({down.x, down.y - 31}));
    EXPECT_LT(shape->y(), startY);
    EXPECT_EQ(board->shapeState, State::moving);
    EXPECT_EQ(takePlayed("Short_Whoosh"), 1);
    EXPECT_TRUE(shape->hasActions());

    // Later steps need only 3 points (more than 2), and play no sound.
    const CGFloat afterFirst = shape->y();
    board->touchMoved(touchAt({down.x, down.y - 33}));
    EXPECT_EQ(shape->y(), afterFirst);
    board->touchMoved(touchAt({down.x, down.y - 34}));
    EXPECT_LT(shape->y(), afterFirst);
    EXPECT_EQ(takePlayed("Short_Whoosh"), 0);
    EXPECT_TRUE(board->landings.empty());
}

TEST_F(TouchTest, HandlersIgnoreTouchesTheyMustNotTake) {
    // Touch off or a paused board: touch-down is ignored.
    {
        auto board = recordingBoard(5, 6);
        auto shape = enter(*board, piece({{0, 0, 3}}), 2, 6);
        board->touchIsEnable = false;
        board->touchBegan(touchAt({0, 0}));
        EXPECT_TRUE(board->touchBeganOnShape.expired());
        board->touchIsEnable = true;
        board->setPaused(true);
        board->touchBegan(touchAt({0, 0}));
        EXPECT_TRUE(board->touchBeganOnShape.expired());
        board->hardDrop();  // not a touch: pausing does not hold it
        EXPECT_EQ(board->landings.size(), 1u);
    }
    // A touch that began on an earlier piece moves and drops nothing until the next touch-down.
    {
        auto board = recordingBoard(5, 6);
        enter(*board, piece({{0, 0, 3}}), 2, 6);
        board->touchBegan(touchAt({0, 0}));
        auto next = enter(*board, piece({{0, 0, 4}}), 2, 6);
        board->touchMoved(touchAt({84, 0}));
        board->touchEnded(touchAt({0, 0}));
        EXPECT_EQ(next->shapeXPosition, 2);
        EXPECT_TRUE(board->landings.empty());
        board->touchBegan(touchAt({0, 0}));
        board->touchEnded(touchAt({0, 0}));
        EXPECT_EQ(board->landings.size(), 1u);
    }
    // A guided step: a tap over a column outside the allowed ones drops nothing, a drag-down
    // there does not move the piece, and nothing of the piece's state changes.
    {
        auto board = recordingBoard(5, 6);
        auto shape = enter(*board, piece({{0, 0, 3}}), 2, 6);
        board->gameSupporterLimitCases = {0, 1};
        const CGFloat y = shape->y();
        board->touchBegan(touchAt({0, 0}));
        board->touchEnded(touchAt({0, 0}));
        board->dropStep(5);
        board->hardDrop();
        EXPECT_TRUE(board->landings.empty());
        EXPECT_EQ(shape->y(), y);
        EXPECT_EQ(board->shapeState, State::waiting);
        EXPECT_TRUE(board->touchIsEnable);
        // Within the allowed columns the drop goes ahead.
        board->gameSupporterLimitCases = {2};
        board->touchBegan(touchAt({0, 0}));
        board->touchEnded(touchAt({0, 0}));
        EXPECT_EQ(board->landings.size(), 1u);
    }
    // A cancelled touch on the current piece leaves touch on; hardDrop needs touch on.
    {
        auto board = recordingBoard(5, 6);
        enter(*board, piece({{0, 0, 3}}), 2, 6);
        board->touchBegan(touchAt({0, 0}));
        board->timeCount = 0.7;
        board->cancelTouches();
        EXPECT_TRUE(board->touchIsEnable);
        EXPECT_EQ(board->timeCount, 0);
        board->touchIsEnable = false;
        board->hardDrop();
        EXPECT_TRUE(board->landings.empty());
    }
}

TEST_F(TouchTest, GridPlaceOfADraggedPiece) {
    // 5 x 6 board: row r at r x 84, the stock rows at 504 and 588, the current-piece place at 546.
    const struct {
        const char* what;
        QVLShapeInfo shape;
        CGPoint at;  // the piece node's position
        CGFloat offset;
        std::vector<int> droppable;
        std::vector<int> allowed;
        Cell expected;  // (9, 9): left unchanged
    } cases[] = {
        {"on a slot", piece({{0, 0, 1}}), {168, 252}, 0, {0, 1, 2, 3, 4}, {}, {2, 3}},
        {"just under half a pitch up", piece({{0, 0, 1}}), {168, 293}, 0, {0, 1, 2, 3, 4}, {}, {2, 3}},
        {"just over half a pitch up", piece({{0, 0, 1}}), {168, 295}, 0, {0, 1, 2, 3, 4}, {}, {2, 4}},
        {"the offset picks the column", piece({{0, 0, 1}}), {168, 252}, 50, {0, 1, 2, 3, 4}, {}, {3, 3}},
        {"between the top row and the stock rows", piece({{0, 0, 1}}), {168, 470}, 0, {0, 1, 2, 3, 4}, {}, {2, 5}},
        {"lower stock row", piece({{0, 0, 1}}), {168, 504}, 0, {0, 1, 2, 3, 4}, {}, {2, 6}},
        {"above the current-piece place: upper stock row", piece({{0, 0, 1}}), {168, 560}, 0, {0, 1, 2, 3, 4}, {}, {2, 7}},
        {"the reference cell is the lowest one", piece({{0, 1, 1}, {0, 0, 2}}), {168, 290}, 0, {0, 1, 2, 3, 4}, {}, {2, 3}},
        {"a column it cannot land in", piece({{0, 0, 1}}), {336, 252}, 0, {1, 2, 3}, {}, {9, 9}},
        {"a column the guided step does not allow", piece({{0, 0, 1}}), {252, 252}, 0, {0, 1, 2, 3, 4}, {2}, {9, 9}},
        {"the allowed column", piece({{0, 0, 1}}), {168, 252}, 0, {0, 1, 2, 3, 4}, {2}, {2, 3}},
        {"no cells", piece({}), {168, 252}, 0, {0, 1, 2, 3, 4}, {}, {-1000, -1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = recordingBoard(5, 6);
        QVLShapeInfo info = c.shape;
        info.shapeXPosition = 9;
        info.shapeYPosition = 9;
        auto shape = QVLShape::make(info);
        board->addChild(shape);
        // The piece's origin at the point, its lowest cell measured from there.
        CGPoint origin = c.at;
        if (!shape->cells.empty()) {
            const QVLCell* lowest = nullptr;
            for (const auto& cell : shape->cells)
                if (cell->localYPosition == shape->rowLowestIndex) lowest = cell.get();
            origin = {c.at.x - lowest->x(), c.at.y - lowest->y()};
        }
        shape->setPosition(origin);
        board->currentShapeDroppableCases = c.droppable;
        board->gameSupporterLimitCases = c.allowed;
        board->updateShapeGridPosition(*shape, c.offset);
        EXPECT_EQ((Cell{shape->shapeXPosition, shape->shapeYPosition}), c.expected);
    }
}

}  // namespace
