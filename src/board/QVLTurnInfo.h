// The record of one turn: the piece played, the points it earned and the lines (or, in match3,
// the groups) that each of its clearing passes removed. The board keeps the last ten in its
// saved-game value.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "board/QVLCellInfo.h"
#include "board/QVLShapeInfo.h"

class KeyedArchiver;
class KeyedUnarchiver;

// One cleared line, or one match3 group (isColumn true, lineIndex 0).
struct QVLCollectionInfo {
    bool isColumn = false;
    int lineIndex = 0;
    std::vector<std::optional<QVLCellInfo>> cellInfos;  // along the line; absent where nothing went

    friend bool operator==(const QVLCollectionInfo&, const QVLCollectionInfo&) = default;
};

struct QVLTurnInfo {
    QVLShapeInfo shape;  // as it was when it was placed
    int totalScore = 0;  // points earned during the turn
    std::vector<std::vector<QVLCollectionInfo>> collections;  // one list per clearing pass

    // Under prefix T: "<T>_score", the piece under "<T>_shape", "<T>_count" (passes), and per
    // pass k and collection m "<T>_<k>_count", "<T>_<k>_<m>_count", "<T>_<k>_<m>_lineIndex",
    // "<T>_<k>_<m>_isColumn" and the cell records "<T>_<k>_<m>_<j>".
    void encode(KeyedArchiver& coder, std::string_view prefix) const;
    // Passes, collections and cell entries are each capped at the grid's size; a count above it
    // marks the save damaged. Absent and rejected cells stay absent entries in their places.
    static QVLTurnInfo decode(const KeyedUnarchiver& coder, std::string_view prefix, QVLSaveLimits& limits);

    friend bool operator==(const QVLTurnInfo&, const QVLTurnInfo&) = default;
};
