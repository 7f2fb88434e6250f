/*
 * Saves and restores a turn as nested records: passes hold lines, and lines hold cell entries.
 * Each level writes its count beside its numbered children, and decode reads that count first to
 * know how many children to visit. Both directions build keys by extending the parent's key, so
 * the nesting has to match on both sides.
 */
#include "board/QVLTurnInfo.h"

#include "platform/foundation/KeyedArchive.h"

void QVLTurnInfo::encode(KeyedArchiver& coder, std::string_view prefix) const {
    coder.encode(totalScore, recordKey(prefix, "score"));
    shape.encode(coder, recordKey(prefix, "shape"));
    coder.encode(static_cast<std::int64_t>(collections.size()), recordKey(prefix, "count"));
    for (size_t k = 0; k < collections.size(); ++k) {
        const std::string pass = recordKey(prefix, static_cast<std::int64_t>(k));
        coder.encode(static_cast<std::int64_t>(collections[k].size()), recordKey(pass, "count"));
        for (size_t m = 0; m < collections[k].size(); ++m) {
            const QVLCollectionInfo& line = collections[k][m];
            const std::string lineKey = recordKey(pass, static_cast<std::int64_t>(m));
            // Counts absent entries too, so that reading restores the full length of the line and
            // each cell's place on it.
            coder.encode(static_cast<std::int64_t>(line.cellInfos.size()), recordKey(lineKey, "count"));
            coder.encode(line.lineIndex, recordKey(lineKey, "lineIndex"));
            coder.encode(line.isColumn, recordKey(lineKey, "isColumn"));
            for (size_t j = 0; j < line.cellInfos.size(); ++j)
                encodeCellInfo(line.cellInfos[j], coder, recordKey(lineKey, static_cast<std::int64_t>(j)));
        }
    }
}

QVLTurnInfo QVLTurnInfo::decode(const KeyedUnarchiver& coder, std::string_view prefix, QVLSaveLimits& limits) {
    QVLTurnInfo turn;
    turn.shape = QVLShapeInfo::decode(coder, recordKey(prefix, "shape"), limits);
    turn.totalScore = clampToInt(decodeSavedInteger(coder, recordKey(prefix, "score")));
    // One limit serves all three levels, but it applies to each count separately, not to their
    // total.
    const std::int64_t grid = limits.gridSize();
    const std::int64_t passes = limits.count(coder, recordKey(prefix, "count"), grid);
    for (std::int64_t k = 0; k < passes; ++k) {
        const std::string pass = recordKey(prefix, k);
        std::vector<QVLCollectionInfo> lines;
        const std::int64_t lineCount = limits.count(coder, recordKey(pass, "count"), grid);
        for (std::int64_t m = 0; m < lineCount; ++m) {
            const std::string lineKey = recordKey(pass, m);
            QVLCollectionInfo line;
            const std::int64_t entries = limits.count(coder, recordKey(lineKey, "count"), grid);
            line.isColumn = coder.decodeBool(recordKey(lineKey, "isColumn"));
            line.lineIndex = clampToInt(coder.decodeInteger(recordKey(lineKey, "lineIndex")));
            // The optional is stored as it comes, unlike in QVLShapeInfo::decode: dropping an
            // absent entry would move later cells to wrong places.
            for (std::int64_t j = 0; j < entries; ++j)
                line.cellInfos.push_back(decodeCellInfo(coder, recordKey(lineKey, j)));
            lines.push_back(std::move(line));
        }
        // A pass without lines is kept as an empty list, so later passes keep their numbers.
        turn.collections.push_back(std::move(lines));
    }
    return turn;
}
