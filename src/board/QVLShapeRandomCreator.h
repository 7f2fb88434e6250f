// The piece generator. A new piece is drawn in three independent steps: its cell count, the
// arrangement of its cells, and the number on each cell. The odds depend on the game mode and on
// the game's stamp count, so the mix of piece sizes and numbers changes as a game goes on.
//
// Everything is type-level: the weight tables, the pattern pools (built once per process) and
// one small cache per mode for each weighted draw. A cache keeps the table it fetched last and
// the stamp count it was fetched for, and fetches again only when a draw comes with another
// stamp count; caches of different modes are never shared, even where two modes use the same
// table. Main thread only; every random draw goes through Random.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "board/ShapeDescription.h"
#include "player/QVLFirebaseConfig.h"
#include "player/QVLGameMode.h"

// The cell count of a piece.
enum class TotalCellInShape : int { one = 1, two = 2, three = 3, four = 4, five = 5 };
// The number on a cell. No table ever offers zero.
enum class CellValue : int { zero = 0, one = 1, two = 2, three = 3, four = 4, five = 5, six = 6 };

constexpr std::optional<TotalCellInShape> totalCellInShapeFromRaw(long long raw) {
    if (raw < 1 || raw > 5) return std::nullopt;
    return static_cast<TotalCellInShape>(raw);
}
constexpr std::optional<CellValue> cellValueFromRaw(long long raw) {
    if (raw < 0 || raw > 6) return std::nullopt;
    return static_cast<CellValue>(raw);
}
constexpr int rawValue(TotalCellInShape count) { return static_cast<int>(count); }
constexpr int rawValue(CellValue value) { return static_cast<int>(value); }

// Ordered (case, weight) pairs; the order decides which case a given random number selects.
using CellCountWeights = std::vector<std::pair<TotalCellInShape, double>>;
using CellValueWeights = std::vector<std::pair<CellValue, double>>;

// Patterns by cell count: index 0 to 5, indexed by the raw value of TotalCellInShape.
using ShapePatternSet = std::vector<std::vector<ShapePattern>>;

class QVLShapeRandomCreator {
public:
    // Weight tables by stamp count. Each returns a new list.
    // Tetris and match3 cell counts.
    static CellCountWeights cellCountWeights(int stamp10);
    // Relax cell counts.
    static CellCountWeights relaxCellCountWeights(int stamp10);
    // Relax, tetris and match3 cell values.
    static CellValueWeights cellValueWeights(int stamp10);
    // Classic cell values, banded by the speed levels the board plays with (read at every call).
    static CellValueWeights classicCellValueWeights(int stamp10);
    // The same against a given speed table. An empty table falls back to the built-in levels.
    static CellValueWeights classicCellValueWeights(int stamp10, const QVLSpeedTable& levels);

    // Builds the four pools (classic, relax, tetris, match3; all alike) on the first call.
    static void setUpShapePatterns();
    // The pool a mode draws from; empty until setUpShapePatterns has run.
    static const ShapePatternSet& shapePatternPool(QVLGameMode mode);

    // The cell count of a new piece. Classic always deals two cells; relax, tetris and match3
    // draw from their tables. A draw of exactly the weight sum (u = 1) gives one cell.
    static TotalCellInShape randomTotalCellInShape(QVLGameMode mode, int stamp10);
    // One pattern of the pool's list for the count, uniformly; the single pattern when that list
    // is empty (five cells).
    static ShapePattern randomShapePattern(TotalCellInShape count, QVLGameMode mode);
    // A number from the mode's value table, counting only the allowed values (all of them when
    // none are given). Nothing allowed, a zero weight sum or u = 1 gives one.
    static CellValue randomCellValue(QVLGameMode mode, const std::optional<std::vector<CellValue>>& allowed,
                                     int stamp10);

    // A whole new piece of the given count: a pattern, a number for every cell (row by row) and a
    // colour. A piece never holds two cells adding up to more than 10: once a 6 is drawn, 5 and 6
    // are left out; once a 5 is drawn, 6 is.
    static ShapeDescription makeShapeDescription(TotalCellInShape count, QVLGameMode mode, int stamp10);
};
