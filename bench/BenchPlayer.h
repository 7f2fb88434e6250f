// The benchmarks' small player: of the columns the current piece can land in, it takes the one
// whose landing completes the most lines (among equals, the lowest landing).
#pragma once

#include <algorithm>
#include <vector>

#include "board/QVLBoard.h"

namespace bench {

// The column (of those the current piece can land in) whose landing completes the most lines;
// among equals the lowest landing. -1 without a choice.
inline int chooseColumn(const QVLBoard& board) {
    const auto& piece = board.currentShape;
    if (!piece) return -1;
    const int w = board.widthMapSize, h = board.heightMapSize;
    int best = -1, bestLines = -1, bestTop = 1 << 20;
    for (size_t i = 0; i < board.currentShapeDroppableCases.size() && i < board.currentShapeDropPosition.size(); ++i) {
        const auto [x, y] = board.currentShapeDropPosition[i];
        std::vector<int> columns(size_t(w), 0), rows(size_t(h), 0);
        for (int cx = 0; cx < w; ++cx)
            for (int cy = 0; cy < h; ++cy)
                if (const auto& cell = board.cellsOnBoard[size_t(cx)][size_t(cy)]) {
                    columns[size_t(cx)] += cell->value;
                    rows[size_t(cy)] += cell->value;
                }
        int top = 0;
        for (const auto& cell : piece->cells) {
            const int gx = x + cell->localXPosition, gy = y + cell->localYPosition;
            if (gx >= 0 && gx < w) columns[size_t(gx)] += cell->value;
            if (gy >= 0 && gy < h) rows[size_t(gy)] += cell->value;
            top = std::max(top, gy);
        }
        int lines = 0;
        for (int s : columns) lines += s == 10;
        for (int s : rows) lines += s == 10;
        if (lines > bestLines || (lines == bestLines && top < bestTop)) {
            best = board.currentShapeDroppableCases[i];
            bestLines = lines;
            bestTop = top;
        }
    }
    return best;
}

}  // namespace bench
