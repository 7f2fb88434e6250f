/*
 * Lets the shapes settle, then looks for rows with a cell in every column. Full rows go to
 * destroyLines in one batch; a scan that finds none ends in finishLineChecks.
 */
#include "board/QVLBoardTetris.h"

#include <memory>
#include <vector>

void QVLBoardTetris::landShapesThenCheckLines() {
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    landShapes([weakBoard] {
        if (auto board = std::dynamic_pointer_cast<QVLBoardTetris>(weakBoard.lock())) board->checkFullRows();
    });
}

void QVLBoardTetris::checkFullRows() {
    std::vector<int> rows;
    for (int y = 0; y < heightMapSize; ++y) {
        // Without the width test, a board of no columns would count every row as full.
        bool full = widthMapSize > 0;
        for (int x = 0; x < widthMapSize && full; ++x) full = gridCell(x, y) != nullptr;
        if (full) rows.push_back(y);
    }
    if (!rows.empty()) {
        destroyLines({}, std::move(rows));
        return;
    }
    finishLineChecks();
}
