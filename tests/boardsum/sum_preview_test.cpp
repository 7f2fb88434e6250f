// The line-sum labels after a move (the preview of a dragged piece's sums stays off) and one
// column's sum written out as an expression, with and without its label's dashed box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "OtherFiles/Scripts/Labels/QVLLimitedLabel.h"
#include "platform/scene/SKShapeNode.h"

namespace {

class SumPreview : public BoardTest {
protected:
    // Every label first shows a stale, pulsing number, as a label would after a preview.
    static void makeLabelsStale(QVLBoard& board) {
        for (auto* labels : {&board.rowNumberLabels, &board.columnNumberLabels})
            for (const auto& label : *labels) {
                label->numberLabel->setValue(99, true, true);
                advance(*label->numberLabel->rootLabel, 0.1);  // mid-pop
            }
    }

    // What each label shows, rows then columns.
    static std::vector<std::int64_t> shown(const QVLBoard& board) {
        std::vector<std::int64_t> out;
        for (const auto* labels : {&board.rowNumberLabels, &board.columnNumberLabels})
            for (const auto& label : *labels) out.push_back(label->numberLabel->value);
        return out;
    }

    static std::vector<CGPoint> points(const CGPath& path) {
        std::vector<CGPoint> out;
        for (const auto& e : path.elements()) out.push_back(e.p[0]);
        return out;
    }

    static std::shared_ptr<QVLShape> makePiece(std::vector<QVLCellInfo> cells) {
        return QVLShape::make(piece(std::move(cells)));
    }
};

// 3 x 3 grid: row sums (bottom up) 6, 4, 0; column sums 5, 1, 4.
const std::vector<std::string> kGrid = {"...", "3.1", "213"};

TEST_F(SumPreview, LabelsShowTheirLinesWhileThePreviewIsOff) {
    auto board = plainBoard(3, 3);
    landCells(*board, kGrid);
    board->updateLineSums();
    const std::vector<std::int64_t> sums{6, 4, 0, 5, 1, 4};
    ASSERT_EQ(shown(*board), sums);

    auto pair = makePiece({{0, 0, 4}, {1, 0, 5}});
    struct Case {
        const char* name;
        const QVLShape* piece;
        int x, y;
    };
    for (const Case& c : {Case{"no piece", nullptr, 0, 0}, Case{"over the grid", pair.get(), 0, 2},
                          Case{"partly outside", pair.get(), 2, 5}}) {
        SCOPED_TRACE(c.name);
        makeLabelsStale(*board);
        board->updateCountPreview(c.piece, c.x, c.y);
        EXPECT_EQ(shown(*board), sums);
        for (const auto* labels : {&board->rowNumberLabels, &board->columnNumberLabels}) {
            for (const auto& label : *labels) {
                EXPECT_EQ(label->tempValue, 0);
                EXPECT_FALSE(label->numberLabel->rootLabel->hasActions());  // the pulse stopped
                EXPECT_DOUBLE_EQ(label->numberLabel->rootLabel->xScale(), 1);
            }
        }
    }
}

TEST_F(SumPreview, SwitchedOnThePreviewAddsThePieceToTheLinesItCovers) {
    auto board = plainBoard(3, 3);
    landCells(*board, kGrid);
    board->updateLineSums();
    board->countPreviewEnable = true;

    // A 4 beside a 5 on the top row from column 2: the 5's column is off the grid, its row is not.
    auto pair = makePiece({{0, 0, 4}, {1, 0, 5}});
    board->updateCountPreview(pair.get(), 2, 2);
    EXPECT_EQ(shown(*board), (std::vector<std::int64_t>{6, 4, 9, 5, 1, 8}));
    EXPECT_EQ(board->rowNumberLabels[2]->tempValue, 9);
    EXPECT_EQ(board->columnNumberLabels[2]->tempValue, 8);
    EXPECT_TRUE(board->columnNumberLabels[2]->numberLabel->rootLabel->hasActions());   // highlighted
    EXPECT_FALSE(board->columnNumberLabels[0]->numberLabel->rootLabel->hasActions());  // plain
    // The labels keep their lines' sums; only the display previews.
    EXPECT_EQ(board->rowNumberLabels[2]->value, 0);

    // The form without arguments takes the current piece at its landing shadow.
    board->currentShape = QVLShape::make(piece({{0, 0, 4}, {1, 0, 5}}, 1, 3));
    ASSERT_TRUE(board->currentShape->shadowShape);
    board->currentShape->shadowShape->shapeXPosition = 0;
    board->currentShape->shadowShape->shapeYPosition = 2;
    board->updateCountPreview();
    EXPECT_EQ(shown(*board), (std::vector<std::int64_t>{6, 4, 9, 9, 6, 4}));

    // Without a piece every label is plain again.
    board->currentShape = nullptr;
    board->updateCountPreview();
    EXPECT_EQ(shown(*board), (std::vector<std::int64_t>{6, 4, 0, 5, 1, 4}));
}

TEST_F(SumPreview, ExpressionListsThePieceThenTheColumnFromTheTop) {
    struct Case {
        const char* name;
        std::vector<std::string> grid;  // 3 x 4, top row first
        std::vector<QVLCellInfo> cells;
        int column;
        std::string text;
        int sum;
    };
    const std::vector<std::string> column1 = {"....", ".3..", "54..", "13.6"};
    for (const Case& c : {
             Case{"a 3 on a 3 on a 4", column1, {{0, 0, 3}}, 1, "3 + 3 + 4 + 3 = 13", 13},
             Case{"empty column, one cell", column1, {{0, 0, 5}}, 2, "5", 5},
             Case{"stacked piece, top first", column1, {{0, 0, 2}, {0, 1, 6}}, 3, "6 + 2 + 6 = 14", 14},
             Case{"cells beside the origin column left out", column1, {{0, 0, 1}, {1, 0, 6}, {-1, 1, 2}}, 0,
                  "1 + 5 + 1 = 7", 7},
             Case{"outside the grid: the piece alone", column1, {{0, 0, 2}, {0, -1, 4}}, 7, "2 + 4 = 6", 6},
         }) {
        SCOPED_TRACE(c.name);
        auto board = plainBoard(4, 4);
        landCells(*board, c.grid);
        auto p = makePiece(c.cells);
        const auto [text, sum] = board->showSumExpression(*p, c.column, nullptr);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(sum, c.sum);
    }

    // The tutorial's own example: a 3 dropped on a column of 4 (bottom) and 3.
    auto board = plainBoard(3, 5);
    landCells(*board, {"...", "3..", "4.."});
    EXPECT_EQ(board->showSumExpression(*makePiece({{0, 0, 3}}), 0, nullptr).first, "3 + 3 + 4 = 10");
}

TEST_F(SumPreview, LabelGetsTheTextAndADashedBoxAroundThePieceTerms) {
    auto board = plainBoard(3, 5);
    landCells(*board, {"...", "3..", "4.."});

    struct Case {
        const char* name;
        std::vector<QVLCellInfo> cells;
        CGFloat ratio;
        CGFloat width, height;
    };
    for (const Case& c : {Case{"one cell", {{0, 0, 3}}, 1, 20, 35},
                          Case{"two stacked cells", {{0, 0, 1}, {0, 1, 2}}, 1, 60, 35},
                          Case{"a pair side by side", {{0, 0, 1}, {1, 0, 2}}, 1, 20, 35},
                          Case{"a shrunk label", {{0, 0, 1}, {0, 1, 2}}, 0.5, 30, 17.5}}) {
        SCOPED_TRACE(c.name);
        auto label = QVLLimitedLabel::withFontNamed("BebasNeue");
        label->setFontSize(40);
        label->setScaleRatio(c.ratio);
        label->addChild(SKNode::make());  // an earlier box
        board->addChild(label);

        auto p = makePiece(c.cells);
        const auto [text, sum] = board->showSumExpression(*p, 0, label);
        EXPECT_EQ(label->text(), text);
        ASSERT_EQ(label->children().size(), 1u);
        auto box = std::dynamic_pointer_cast<SKShapeNode>(label->children().front());
        ASSERT_TRUE(box);
        EXPECT_DOUBLE_EQ(box->lineWidth(), 3);
        EXPECT_EQ(box->zPosition(), 0);
        const CGRect bounds = box->path().boundingBox();
        EXPECT_NEAR(bounds.origin.x, 0, 1e-9);
        EXPECT_NEAR(bounds.size.width, c.width, 1e-9);
        EXPECT_NEAR(bounds.size.height, c.height, 1e-9);
        EXPECT_NEAR(bounds.origin.y, -c.height / 2, 1e-9);
        EXPECT_GT(label->frame().size.width, 0);
        EXPECT_NEAR(box->position().x, -label->frame().size.width / 2 - 2.5, 1e-9);
        EXPECT_EQ(box->position().y, 0);

        // The dashes start after a step and keep moving round the box.
        const size_t solid = box->path().elements().size();
        advance(*box, 0.04);
        EXPECT_EQ(box->path().elements().size(), solid);
        advance(*box, 0.02);
        const CGPath firstDashes = box->path();
        EXPECT_GT(firstDashes.elements().size(), solid);
        advance(*box, 0.05);
        EXPECT_NE(points(box->path()), points(firstDashes));
        label->removeFromParent();
    }
}

}  // namespace
