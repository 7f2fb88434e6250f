// Saved-piece records for fixtures: cells as (local x, local y, number) in the piece's 5 x 5
// pattern, the piece's grid place and its skin.
#pragma once

#include <utility>
#include <vector>

#include "board/QVLShapeInfo.h"

inline QVLShapeInfo pieceRecord(std::vector<QVLCellInfo> cells, int column, int row, int colorIndex) {
    QVLShapeInfo info;
    info.cells = std::move(cells);
    info.shapeXPosition = column;
    info.shapeYPosition = row;
    info.colorIndex = colorIndex;
    return info;
}
