// QVLBoardMatch3: the board of the match3 mode, where groups of three or more cells of one
// colour clear. Made only by QVLBoard::makeBoard; it adds no state of its own.
#pragma once

#include <optional>
#include <utility>
#include <vector>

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
    // A group: the grid places of touching cells of one colour, in the order the search reached
    // them (depth first: right, up, left, down).
    using GridPlace = std::pair<int, int>;
    using GridGroup = std::vector<GridPlace>;
    // Every landed cell in exactly one group; groups ordered by the lowest, then leftmost place
    // that started them. Single cells and pairs are groups too.
    std::vector<GridGroup> findMatchGroups();
    // Groups of three or more clear; otherwise the turn's clearing ends.
    void afterMatch3Landing();
    // One clearing pass over the groups: the cells fly off row by row, the pass is recorded, and
    // its points and the next settle follow once every fly-off has started.
    void destroyCellGroups(std::vector<GridGroup> groups);

private:
    using VisitMarks = std::vector<std::vector<bool>>;
    // The group through (x, y) of colour colorIndex (-1: the colour of the cell there); none off
    // the grid, on a visited or empty place, or on a cell of another colour.
    std::optional<GridGroup> floodFillGroup(int x, int y, int colorIndex, VisitMarks& marks,
                                            const std::vector<GridPlace>& steps);
};
