// A freshly drawn piece as plain data: its 5 x 5 matrix with the numbers filled in, its cells in
// the piece's own cell order, and its colour. The piece generator makes one; the board turns it
// into its saved piece record and its piece node.
#pragma once

#include <array>
#include <vector>

// 5 rows of 5 entries, the first row on top. In a pattern an entry is 1 for a cell and 0 for an
// empty place; in a filled matrix a cell holds its number and an empty place -1. Row 2, column 2
// is the piece's local origin: the entry at row r, column c is the cell at local (c - 2, 2 - r).
using ShapePattern = std::array<std::array<int, 5>, 5>;

struct ShapeCellDescription {
    int localX = 0;
    int localY = 0;
    int number = 0;
    friend bool operator==(const ShapeCellDescription&, const ShapeCellDescription&) = default;
};

struct ShapeDescription {
    ShapePattern matrix{};
    // Column by column from the left, each column from the top down: the order in which the
    // saved piece record lists the cells of a matrix.
    std::vector<ShapeCellDescription> cells;
    // 0 to 5. This is the piece's one colour draw: build the record with this colour instead of
    // letting the record draw another, or the random sequence of a replay shifts.
    int colorIndex = 0;

    int valueSum() const {
        int sum = 0;
        for (const auto& c : cells) sum += c.number;
        return sum;
    }
};
