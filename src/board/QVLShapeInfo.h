// A piece in saved form: its cells around the piece's local origin, its place on the grid and its
// colour. The generator builds one from a 5 x 5 pattern, a piece node is made from one and turned
// back into one, and the saved game stores the waiting and landed pieces as these records.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "board/QVLCellInfo.h"

class KeyedArchiver;
class KeyedUnarchiver;

struct QVLShapeInfo {
    static constexpr int kColorCount = 6;  // the cell skins a piece can wear

    std::vector<QVLCellInfo> cells;  // in the piece's cell order
    int shapeXPosition = 0;          // board column of the local origin
    int shapeYPosition = 0;          // board row of the local origin
    int shapeIndex = 0;              // 0 in every record the game makes
    int colorIndex = 0;              // 0 to 5

    // The present entries in order, at (0, 0); the colour is drawn when the list given is not
    // empty (absent entries count), else 0.
    static QVLShapeInfo fromCells(const std::vector<std::optional<QVLCellInfo>>& cells);
    // From rows of numbers, first row on top; negative numbers are empty places. The centre of a
    // 5 x 5 pattern is the local origin, and cells come column by column from the left, each
    // column from the top down. The colour is always drawn.
    static QVLShapeInfo fromMatrix(const std::vector<std::vector<int>>& matrix);

    // The piece keys under prefix P: "<P>_colorIndexString", "<P>_xPosString",
    // "<P>_localXPositionString" (which holds the row), "<P>_indexString", "<P>_cellCountString"
    // and the cell records "<P>_<i>".
    void encode(KeyedArchiver& coder, std::string_view prefix) const;
    // Missing keys read as 0, so a piece that was never written reads as one without cells.
    // Absent and rejected cells are skipped; a cell count above 25 marks the save damaged; the
    // colour is taken modulo 6 so that it always names a skin.
    static QVLShapeInfo decode(const KeyedUnarchiver& coder, std::string_view prefix, QVLSaveLimits& limits);

    friend bool operator==(const QVLShapeInfo&, const QVLShapeInfo&) = default;
};
