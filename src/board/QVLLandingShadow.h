// The landing shadow: while the player controls a piece, its shadow piece marks where it will land
// in its current column. For a rainbow piece the board also previews what the landing would
// remove: the cells of every colour lying directly beneath its rainbow cells stay lit, all others
// are dimmed.
//
// The board calls showShadow with a view of its own state; nothing here is kept between calls.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/SKNode.h"

class QVLCell;
class QVLShape;

// What the shadow reads of its board. Every reference must outlive the call.
struct QVLLandingShadowBoard {
    SKNode& boardNode;                    // the shadow's parent while it shows
    const QVLShape* currentShape;         // the piece under control, if any
    const std::vector<int>& droppableColumns;                 // currentShapeDroppableCases
    const std::vector<std::pair<int, int>>& dropPositions;    // landing (column, row), same order
    const std::vector<std::vector<std::shared_ptr<QVLCell>>>& cellsOnBoard;  // [column][row]
    std::function<CGPoint(const QVLShape&)> positionOfShape;  // node point of a piece's grid place
    bool startWithTutorial = false;       // the scripted tutorial places the shadow hidden
};

class QVLLandingShadow {
public:
    // show: puts the piece's shadow on the board at the landing place of the current piece's
    // column and, for a rainbow piece, previews its removal. Hide: takes the shadow off the board
    // and, for a rainbow piece, lights every cell again. A piece without a shadow does nothing.
    static void showShadow(const QVLLandingShadowBoard& board, QVLShape& piece, bool show);
};
