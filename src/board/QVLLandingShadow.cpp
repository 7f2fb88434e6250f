/*
 * Moves a piece's shadow to its landing place and, for rainbow pieces, dims the landed cells whose
 * colour would stay. Showing first updates the shadow's grid place, then derives its node position
 * and the colour preview from that place, so the order matters. Hiding undoes both the placement
 * and the dimming.
 */
#include "board/QVLLandingShadow.h"

#include <algorithm>
#include <set>

#include "board/QVLCell.h"
#include "board/QVLShape.h"

namespace {

bool isRainbow(const QVLCell& cell) { return cell.cellType == QVLCellType::detroySameColor; }

// The landed cell at a slot; none off the grid.
const QVLCell* cellAt(const QVLLandingShadowBoard& board, int column, int row) {
    if (column < 0 || row < 0) return nullptr;
    const auto& columns = board.cellsOnBoard;
    if (static_cast<size_t>(column) >= columns.size()) return nullptr;
    const auto& slots = columns[static_cast<size_t>(column)];
    // The row is checked against its own column, so columns may differ in length. An empty slot
    // also gives null.
    if (static_cast<size_t>(row) >= slots.size()) return nullptr;
    return slots[static_cast<size_t>(row)].get();
}

// The negative duration takes the instant path of setDimmed, which also stops running fades.
void lightEveryCell(const QVLLandingShadowBoard& board) {
    for (const auto& column : board.cellsOnBoard)
        for (const auto& cell : column)
            if (cell) cell->setDimmed(true, -1);
}

// Lights the cells of the colours the rainbow cells of the shadow rest on and dims the rest.
void previewRainbowRemoval(const QVLLandingShadowBoard& board, const QVLShape& shadow) {
    bool hasRainbowCell = false;
    std::set<int> targetColors;
    for (const auto& cell : shadow.cells) {
        if (!isRainbow(*cell)) continue;
        hasRainbowCell = true;
        const int column = shadow.shapeXPosition + cell->localXPosition;
        // The slot directly beneath: with the shadow at row 3, a cell at local row 1 looks at row
        // 3. On the bottom row this gives -1, for which cellAt returns none.
        const int row = shadow.shapeYPosition + cell->localYPosition - 1;
        if (const QVLCell* below = cellAt(board, column, row)) targetColors.insert(below->colorIndex);
    }
    // Kept apart from an empty colour set: a rainbow cell resting on no landed cell adds no
    // colour, and if none is found the whole board is dimmed.
    if (!hasRainbowCell) {
        lightEveryCell(board);
        return;
    }
    for (const auto& column : board.cellsOnBoard)
        for (const auto& cell : column)
            if (cell) cell->setDimmed(targetColors.count(cell->colorIndex) > 0, -1);
}

}  // namespace

void QVLLandingShadow::showShadow(const QVLLandingShadowBoard& board, QVLShape& piece, bool show) {
    const std::shared_ptr<QVLShape>& shadow = piece.shadowShape;
    if (!shadow) return;
    const bool rainbow = std::any_of(piece.cells.begin(), piece.cells.end(),
                                     [](const auto& cell) { return isRainbow(*cell); });

    if (!show) {
        shadow->removeFromParent();
        if (rainbow) lightEveryCell(board);
        return;
    }

    // Repeated calls while the shadow shows only move it; it is added just when it has no parent.
    if (!shadow->parent()) board.boardNode.addChild(shadow);
    if (board.currentShape) {
        // The two lists are read in step, so the shorter one bounds the loop. The first match
        // wins, and without a match the shadow keeps its earlier grid place.
        const size_t count = std::min(board.droppableColumns.size(), board.dropPositions.size());
        for (size_t i = 0; i < count; ++i) {
            if (board.droppableColumns[i] != board.currentShape->shapeXPosition) continue;
            shadow->shapeXPosition = board.dropPositions[i].first;
            shadow->shapeYPosition = board.dropPositions[i].second;
            break;
        }
    }
    if (board.positionOfShape) shadow->setPosition(board.positionOfShape(*shadow));
    shadow->setHidden(board.startWithTutorial);

    // Runs even when the tutorial hides the shadow, and needs the grid place set above.
    if (rainbow) previewRainbowRemoval(board, *shadow);
}
