/*
 * Makes piece records from cell lists or number matrices and moves them in and out of keyed
 * archives. Both builders can draw a colour from Random, so calling them advances the shared
 * random sequence. Writing and reading name the same keys separately, so a key changed in one must
 * change in the other.
 */
#include "board/QVLShapeInfo.h"

#include <algorithm>

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Random.h"

namespace {

int drawColorIndex() { return static_cast<int>(Random::uniformBelow(QVLShapeInfo::kColorCount)); }

}  // namespace

QVLShapeInfo QVLShapeInfo::fromCells(const std::vector<std::optional<QVLCellInfo>>& cells) {
    QVLShapeInfo info;
    for (const auto& cell : cells)
        if (cell) info.cells.push_back(*cell);
    info.colorIndex = cells.empty() ? 0 : drawColorIndex();
    return info;
}

QVLShapeInfo QVLShapeInfo::fromMatrix(const std::vector<std::vector<int>>& matrix) {
    QVLShapeInfo info;
    info.colorIndex = drawColorIndex();
    const int rows = static_cast<int>(matrix.size());
    size_t columns = 0;
    for (const auto& row : matrix) columns = std::max(columns, row.size());
    for (size_t c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const auto& row = matrix[static_cast<size_t>(r)];
            // Rows may differ in length; a short row counts as empty past its end. Only negatives
            // are skipped, so a 0 still becomes a cell.
            if (c >= row.size() || row[c] < 0) continue;
            // In a 5-row matrix, row 0, column 3 becomes local (3 - 2, 5 - 1 - 0 - 2) = (1, 2).
            info.cells.push_back({static_cast<int>(c) - 2, (rows - 1 - r) - 2, row[c], QVLCellType::normal});
        }
    }
    return info;
}

void QVLShapeInfo::encode(KeyedArchiver& coder, std::string_view prefix) const {
    coder.encode(colorIndex, recordKey(prefix, "colorIndexString"));
    coder.encode(shapeXPosition, recordKey(prefix, "xPosString"));
    coder.encode(shapeYPosition, recordKey(prefix, "localXPositionString"));
    coder.encode(shapeIndex, recordKey(prefix, "indexString"));
    coder.encode(static_cast<std::int64_t>(cells.size()), recordKey(prefix, "cellCountString"));
    for (size_t i = 0; i < cells.size(); ++i)
        encodeCellInfo(cells[i], coder, recordKey(prefix, static_cast<std::int64_t>(i)));
}

QVLShapeInfo QVLShapeInfo::decode(const KeyedUnarchiver& coder, std::string_view prefix, QVLSaveLimits& limits) {
    QVLShapeInfo info;
    const std::int64_t color = decodeSavedInteger(coder, recordKey(prefix, "colorIndexString"));
    // The remainder keeps the sign of a negative value, hence the second step: -1 gives -1, then
    // 5, while 8 gives 2. Folding before the cast keeps large saved values in range.
    info.colorIndex = static_cast<int>((color % kColorCount + kColorCount) % kColorCount);
    info.shapeXPosition = clampToInt(decodeSavedInteger(coder, recordKey(prefix, "xPosString")));
    info.shapeYPosition = clampToInt(decodeSavedInteger(coder, recordKey(prefix, "localXPositionString")));
    info.shapeIndex = clampToInt(decodeSavedInteger(coder, recordKey(prefix, "indexString")));
    const std::string countKey = recordKey(prefix, "cellCountString");
    const std::int64_t count =
        limits.check(decodeSavedInteger(coder, countKey), countKey, QVLSaveLimits::kMaxCellsPerShape);
    // Skipped records close up: if only records 0 and 2 decode, they become cells 0 and 1.
    for (std::int64_t i = 0; i < count; ++i)
        if (auto cell = decodeCellInfo(coder, recordKey(prefix, i))) info.cells.push_back(*cell);
    return info;
}
