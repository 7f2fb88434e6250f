/*
 * Draws new pieces by weighted chance. A mode is first mapped to a variant number, which selects
 * its pattern pool, its two caches and its weight tables; each weighted draw scales a random
 * number by the weight sum and walks the table until the running sum passes it.
 * makeShapeDescription takes a count, normally drawn beforehand with randomTotalCellInShape, then
 * draws a pattern, the numbers and the colour in that order. Since all draws come from Random,
 * reordering, adding or dropping one changes each later piece of a seeded sequence.
 */
#include "board/QVLShapeRandomCreator.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Random.h"

namespace {

using TC = TotalCellInShape;
using CV = CellValue;

// ---------------------------------------------------------------------------------------------
// Patterns

constexpr ShapePattern kSingle = {{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
// Like the single cell above, each pattern below fills row 2, column 2, so a piece always has a
// cell at its local origin (0, 0).
constexpr ShapePattern kPairAcross = {{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
constexpr ShapePattern kPairUp = {{{0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
// The first row is on top, so row 1, column 2 lies at local (0, 1) and row 2, column 3 at (1, 0):
// one arm up, one arm right.
constexpr ShapePattern kCornerUpRight = {{{0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
constexpr ShapePattern kCornerUpLeft = {{{0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
constexpr ShapePattern kCornerDownLeft = {{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}}};
constexpr ShapePattern kCornerDownRight = {{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}}};
constexpr ShapePattern kSquare = {{{0, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};

// Pools in the order of the mode raw values: classic, relax, tetris, match3.
std::array<ShapePatternSet, 4>& pools() {
    // Starts as four empty sets; setUpShapePatterns takes an empty first set to mean that nothing
    // has been built yet.
    static std::array<ShapePatternSet, 4> sets;
    return sets;
}

// Modes without a variant of their own use the classic one.
size_t variantOf(QVLGameMode mode) {
    // The result indexes the pools and both cache arrays, which have four slots each. A fifth
    // variant would need all three arrays to grow, as well as a choice in the two table functions.
    switch (mode) {
        case QVLGameMode::relax: return 1;
        case QVLGameMode::tetris: return 2;
        case QVLGameMode::match3: return 3;
        case QVLGameMode::classic: break;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Caches of the weighted draws, one per mode

struct CellCountCache {
    // A stamp count of 0 is a real value, so it cannot tell a filled cache from a new one; the
    // empty weight list and the negative sum do that.
    int stamp10 = 0;
    CellCountWeights weights;
    double sum = -1;
};

// Holds no sum, unlike the cell count cache, because the total depends on which values the caller
// allows in each draw.
struct CellValueCache {
    int stamp10 = 0;
    CellValueWeights weights;
};

std::array<CellCountCache, 4>& cellCountCaches() {
    static std::array<CellCountCache, 4> caches;
    return caches;
}

std::array<CellValueCache, 4>& cellValueCaches() {
    static std::array<CellValueCache, 4> caches;
    return caches;
}

CellCountWeights cellCountTableFor(size_t variant, int stamp10) {
    switch (variant) {
        case 1: return QVLShapeRandomCreator::relaxCellCountWeights(stamp10);
        case 2:
        case 3: return QVLShapeRandomCreator::cellCountWeights(stamp10);
        // Classic still goes through the weighted draw with its single entry, so it uses up one
        // random number per count just as the other modes do.
        default: return {{TC::two, 100}};
    }
}

CellValueWeights cellValueTableFor(size_t variant, int stamp10) {
    return variant == 0 ? QVLShapeRandomCreator::classicCellValueWeights(stamp10)
                        : QVLShapeRandomCreator::cellValueWeights(stamp10);
}

bool isAllowed(CellValue value, const std::optional<std::vector<CellValue>>& allowed) {
    // No list means no restriction, while a list that is present but empty allows nothing.
    return !allowed || std::find(allowed->begin(), allowed->end(), value) != allowed->end();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Weight tables

CellCountWeights QVLShapeRandomCreator::cellCountWeights(int stamp10) {
    // Weights are relative and need not add up to 100. At stamp count 100 the three entries of 30
    // give each size one third; from 500 on, three cells have 30 of 70, about 43 percent.
    if (stamp10 < 100) return {{TC::one, 30}, {TC::two, 30}};
    if (stamp10 < 300) return {{TC::one, 30}, {TC::two, 30}, {TC::three, 30}};
    if (stamp10 < 500) return {{TC::one, 30}, {TC::two, 30}, {TC::three, 30}, {TC::four, 10}};
    return {{TC::one, 15}, {TC::two, 15}, {TC::three, 30}, {TC::four, 10}};
}

CellCountWeights QVLShapeRandomCreator::relaxCellCountWeights(int stamp10) {
    // This bound is inclusive, unlike the ones beside it: 9 still uses the first table, 10 the
    // second and 30 the last.
    if (stamp10 <= 9) return {{TC::one, 30}, {TC::two, 70}};
    if (stamp10 < 30) return {{TC::one, 20}, {TC::two, 40}, {TC::three, 30}};
    return {{TC::one, 20}, {TC::two, 40}, {TC::three, 25}, {TC::four, 10}};
}

CellValueWeights QVLShapeRandomCreator::cellValueWeights(int stamp10) {
    // A six can first appear at stamp count 400, with 60 of 510, roughly one draw in eight or
    // nine.
    if (stamp10 >= 400)
        return {{CV::one, 100}, {CV::two, 100}, {CV::three, 100}, {CV::four, 80}, {CV::five, 70}, {CV::six, 60}};
    return {{CV::one, 100}, {CV::two, 100}, {CV::three, 100}, {CV::four, 80}, {CV::five, 70}};
}

CellValueWeights QVLShapeRandomCreator::classicCellValueWeights(int stamp10) {
    return classicCellValueWeights(stamp10, QVLFirebaseConfig::boardSpeedLevels());
}

CellValueWeights QVLShapeRandomCreator::classicCellValueWeights(int stamp10, const QVLSpeedTable& given) {
    // Without levels there are no bands to compare with; take the ones the board falls back to.
    const QVLSpeedTable& levels =
        given.empty() ? QVLFirebaseConfig::speedLevelsFromText(kQVLBuiltInSpeedLevels) : given;
    const size_t n = levels.size();
    // Testing n first keeps n - 1 from wrapping around on an empty table. The bands are checked
    // from the top down, which relies on thresholds that rise along the table. With four levels
    // the limits are levels[3] and levels[2]; a stamp count equal to a threshold still belongs to
    // the band below it.
    if (n == 0 || stamp10 > levels[n - 1].threshold)
        return {{CV::one, 100}, {CV::two, 100}, {CV::three, 100}, {CV::four, 50}, {CV::five, 45}, {CV::six, 40}};
    if (stamp10 > levels[n / 2].threshold)
        return {{CV::one, 100}, {CV::two, 100}, {CV::three, 100}, {CV::four, 80}, {CV::five, 70}, {CV::six, 60}};
    return {{CV::one, 100}, {CV::two, 100}, {CV::three, 100}, {CV::four, 80}, {CV::five, 70}};
}

// ---------------------------------------------------------------------------------------------
// Patterns

void QVLShapeRandomCreator::setUpShapePatterns() {
    auto& sets = pools();
    if (!sets[0].empty()) return;
    // A list's position is its cell count, so the empty lists at 0 and 5 must stay to keep the
    // others in place.
    const ShapePatternSet content = {
        {},
        {kSingle},
        {kPairAcross, kPairUp},
        {kCornerUpRight, kCornerUpLeft, kCornerDownLeft, kCornerDownRight},
        {kSquare},
        {},
    };
    for (auto& set : sets) set = content;
}

const ShapePatternSet& QVLShapeRandomCreator::shapePatternPool(QVLGameMode mode) {
    return pools()[variantOf(mode)];
}

// ---------------------------------------------------------------------------------------------
// Draws

TotalCellInShape QVLShapeRandomCreator::randomTotalCellInShape(QVLGameMode mode, int stamp10) {
    const size_t variant = variantOf(mode);
    CellCountCache& cache = cellCountCaches()[variant];
    // The sum is rebuilt together with the weights, as a sum from another table would skew the
    // odds or let the walk run off the end.
    if (cache.weights.empty() || cache.sum < 0 || stamp10 != cache.stamp10) {
        cache.weights = cellCountTableFor(variant, stamp10);
        cache.sum = 0;
        for (const auto& entry : cache.weights) cache.sum += entry.second;
    }
    cache.stamp10 = stamp10;

    // With two entries of 30 the sum is 60: u = 0.4 gives r = 24 and selects one cell, while u =
    // 0.5 gives r = 30, which is not below 30, and selects two.
    const double r = cache.sum * double(Random::unitClosed());
    double running = 0;
    for (const auto& [count, weight] : cache.weights) {
        running += weight;
        if (r < running) return count;
    }
    return TC::one;  // r equal to the sum: u came out as 1
}

ShapePattern QVLShapeRandomCreator::randomShapePattern(TotalCellInShape count, QVLGameMode mode) {
    setUpShapePatterns();
    const ShapePatternSet& set = shapePatternPool(mode);
    const auto index = static_cast<size_t>(rawValue(count));
    // The fallback to the single pattern uses no random number, whereas a list with one pattern
    // still makes a draw.
    if (index < set.size() && !set[index].empty()) {
        const auto& list = set[index];
        return list[Random::uniformBelow(static_cast<std::uint32_t>(list.size()))];
    }
    return kSingle;
}

CellValue QVLShapeRandomCreator::randomCellValue(QVLGameMode mode,
                                                 const std::optional<std::vector<CellValue>>& allowed,
                                                 int stamp10) {
    const size_t variant = variantOf(mode);
    CellValueCache& cache = cellValueCaches()[variant];
    // The table is kept while the stamp count stays the same, so changed classic speed levels show
    // only after the count moves.
    if (cache.weights.empty() || stamp10 != cache.stamp10) cache.weights = cellValueTableFor(variant, stamp10);
    cache.stamp10 = stamp10;

    double total = 0;
    bool any = false;
    for (const auto& [value, weight] : cache.weights) {
        if (!isAllowed(value, allowed)) continue;
        total += weight;
        any = true;
    }
    // Returns before drawing, so this case leaves the random sequence untouched.
    if (!any || total <= 0) return CV::one;

    const double r = total * double(Random::unitClosed());
    double running = 0;
    // Has to skip the same values as the summing loop above. With 1 to 4 allowed the total is 380
    // in the tables with weight 80 for four; u = 0.5 gives r = 190, which passes 100 and stops at
    // 200, so two is returned.
    for (const auto& [value, weight] : cache.weights) {
        if (!isAllowed(value, allowed)) continue;
        running += weight;
        if (r < running) return value;
    }
    return CV::one;
}

ShapeDescription QVLShapeRandomCreator::makeShapeDescription(TotalCellInShape count, QVLGameMode mode,
                                                             int stamp10) {
    ShapeDescription piece;
    piece.matrix = randomShapePattern(count, mode);

    // These flags span the whole piece, not one row. After a 5 the allowed values are 1 to 5, so 5
    // + 5 = 10 can occur; after a 6 they are 1 to 4, so 6 + 4 = 10 is the highest pair.
    bool drewFive = false, drewSix = false;
    for (auto& row : piece.matrix) {
        for (int& entry : row) {
            if (entry < 1) {
                // The matrix is rewritten in place from pattern form to filled form, and -1 is
                // what the cell listing below tells apart from a number.
                entry = -1;
                continue;
            }
            std::optional<std::vector<CellValue>> allowed;
            if (drewFive || drewSix) {
                allowed.emplace();
                for (int v = 1; v <= 6; ++v) {
                    if (v == 6 || (v == 5 && drewSix)) continue;
                    allowed->push_back(static_cast<CellValue>(v));
                }
            }
            int number = rawValue(randomCellValue(mode, allowed, stamp10));
            if (number < 1) number = 1;
            drewFive |= number == 5;
            drewSix |= number == 6;
            entry = number;
        }
    }

    piece.colorIndex = static_cast<int>(Random::uniformBelow(6));
    // Numbers were drawn row by row, but cells are listed by column. For kCornerUpLeft the numbers
    // go to (0, 1), (-1, 0), (0, 0), while the list reads (-1, 0), (0, 1), (0, 0).
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            if (piece.matrix[r][c] >= 0) piece.cells.push_back({c - 2, 2 - r, piece.matrix[r][c]});
    return piece;
}
