// QVLBoardTetris: the board of the tetris mode, where full rows clear. Made only by
// QVLBoard::makeBoard; it adds no state of its own.
#pragma once

#include "board/QVLBoard.h"

class QVLBoardTetris : public QVLBoard {
public:
    QVLBoardTetris() = default;

    std::string_view className() const override { return "QVLBoardTetris"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLBoardTetris" || QVLBoard::isKindOfClass(cls);
    }

    // Settling, then the full-row check.
    void landShapesThenCheckLines() override;
    void checkFullRows();
};
