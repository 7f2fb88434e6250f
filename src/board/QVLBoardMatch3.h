// QVLBoardMatch3: the board of the match3 mode, where groups of three or more cells of one
// colour clear. Made only by QVLBoard::makeBoard; it adds no state of its own.
#pragma once

#include "board/QVLBoard.h"

class QVLBoardMatch3 : public QVLBoard {
public:
    QVLBoardMatch3() = default;

    std::string_view className() const override { return "QVLBoardMatch3"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLBoardMatch3" || QVLBoard::isKindOfClass(cls);
    }

    // Settling, then the search for groups of one colour.
    void landShapesThenCheckLines() override;
    std::vector<CellGroup> findMatchGroups();
    void afterMatch3Landing();
    void destroyCellGroups(std::vector<CellGroup> groups);
    // [match3: more declarations here]
};
