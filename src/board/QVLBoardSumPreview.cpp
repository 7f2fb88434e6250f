// The row and column sum labels after a move, and one column's sum written out as an expression.
//
// The preview of the sums a dragged piece would make stays off on every board
// (countPreviewEnable), so after each move the labels simply show their lines' sums again.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/QVLBoard.h"
#include "platform/scene/CGPath.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKShapeNode.h"

namespace {

// The dashed box around the piece's terms: one cell's terms are this wide, a two-row piece's
// three times as wide; the dashes move one step every kDashStepSeconds.
constexpr CGFloat kBoxWidth = 20;
constexpr CGFloat kTwoRowBoxWidth = 60;
constexpr CGFloat kBoxHeight = 35;
constexpr CGFloat kBoxLineWidth = 3;
constexpr CGFloat kBoxGap = 2.5;
constexpr CGFloat kDashLength = 6;
constexpr double kDashStepSeconds = 0.05;
constexpr CGFloat kDashPhasePerStep = 0.05;
constexpr CGFloat kDashPointsPerPhase = 10;

// Extra rows above the grid in the expression's column list: the piece's local rows −2 to 2 sit
// in entries heightMapSize to heightMapSize + 4.
constexpr int kPieceRowsAbove = 5;
constexpr int kPieceOriginEntry = 2;

}  // namespace

void QVLBoard::updateCountPreview() {
    if (currentShape && currentShape->shadowShape) {
        const QVLShape& shadow = *currentShape->shadowShape;
        updateCountPreview(currentShape.get(), shadow.shapeXPosition, shadow.shapeYPosition);
        return;
    }
    updateCountPreview(nullptr, 0, 0);
}

void QVLBoard::updateCountPreview(const QVLShape* piece, int x, int y) {
    std::vector<std::int64_t> rowAdditions(rowNumberLabels.size(), 0);
    std::vector<std::int64_t> columnAdditions(columnNumberLabels.size(), 0);
    if (piece) {
        for (const auto& cell : piece->cells) {
            if (!cell) continue;
            const long column = long(cell->localXPosition) + x;
            const long row = long(cell->localYPosition) + y;
            if (column >= 0 && column < long(columnAdditions.size())) columnAdditions[size_t(column)] += cell->value;
            if (row >= 0 && row < long(rowAdditions.size())) rowAdditions[size_t(row)] += cell->value;
        }
    }

    auto show = [this](const std::vector<std::shared_ptr<QVLNumberNode>>& labels,
                       const std::vector<std::int64_t>& additions) {
        for (size_t i = 0; i < labels.size(); ++i) {
            QVLNumberNode* label = labels[i].get();
            if (!label || !label->numberLabel) continue;
            if (additions[i] >= 1 && countPreviewEnable) {
                label->tempValue = label->value + additions[i];
                label->numberLabel->setValue(label->tempValue, true, true);
            } else {
                label->numberLabel->setValue(label->value, false, true);
            }
        }
    };
    show(rowNumberLabels, rowAdditions);
    show(columnNumberLabels, columnAdditions);
}

std::pair<std::string, int> QVLBoard::showSumExpression(const QVLShape& piece, int x,
                                                        const std::shared_ptr<QVLLimitedLabel>& label) {
    const int rows = heightMapSize > 0 ? heightMapSize : 0;
    std::vector<int> entries(size_t(rows + kPieceRowsAbove), -1);

    // The piece's cells of its origin column, above the grid. A cell outside the rows the
    // generator's patterns reach has no entry.
    for (const auto& cell : piece.cells) {
        if (!cell || cell->localXPosition != 0) continue;
        const long entry = long(rows) + kPieceOriginEntry + cell->localYPosition;
        if (entry >= rows && entry < long(entries.size())) entries[size_t(entry)] = cell->value;
    }
    if (x >= 0 && x < int(cellsOnBoard.size())) {
        const auto& column = cellsOnBoard[size_t(x)];
        for (int row = 0; row < rows && row < int(column.size()); ++row)
            if (const auto& cell = column[size_t(row)]) entries[size_t(row)] = cell->value;
    }

    std::string text;
    int sum = 0;
    int terms = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (*it <= 0) continue;
        if (terms > 0) text += " + ";
        text += std::to_string(*it);
        sum += *it;
        ++terms;
    }
    text = terms == 1 ? std::to_string(sum) : text + " = " + std::to_string(sum);

    if (label) {
        label->removeAllChildren();
        label->setText(text);

        const CGFloat ratio = label->scaleRatio();
        const CGFloat w = (piece.rowsCount == 2 ? kTwoRowBoxWidth : kBoxWidth) * ratio;
        const CGFloat h = kBoxHeight * ratio;
        CGPath outline;
        outline.addLines({{0, -h / 2}, {0, h / 2}, {w, h / 2}, {w, -h / 2}, {0, -h / 2}});

        auto box = SKShapeNode::withPath(outline);
        box->setLineWidth(kBoxLineWidth);
        box->setStrokeColor(UIColor::white());
        box->setZPosition(0);
        box->setPosition({-label->frame().size.width / 2 - kBoxGap, 0});
        label->addChild(box);

        // The dashes run around the box; a step does nothing once the box is gone.
        const std::weak_ptr<SKShapeNode> weakBox = box;
        auto phase = std::make_shared<CGFloat>(0);
        auto dashStep = SKAction::run([weakBox, phase, outline] {
            auto node = weakBox.lock();
            if (!node) return;
            *phase += kDashPhasePerStep;
            node->setPath(outline.dashed(-kDashPointsPerPhase * *phase, {kDashLength}));
        });
        box->run(SKAction::repeatForever(SKAction::sequence({SKAction::wait(kDashStepSeconds), dashStep})));
    }
    return {text, sum};
}
