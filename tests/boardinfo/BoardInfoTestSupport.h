// Each test gets its own data folder (user defaults, Documents), a quiet console and a reseeded
// random source; plus readable printing of the records and a few ready-made records.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "board/QVLBoardInfo.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ShapeRecords.h"
#include "support/Scratch.h"
#include "support/ScratchWorld.h"

// GoogleTest finds these printers through the record's type, so they must stay in the same
// namespace as the records. An R after the number marks a detroySameColor cell.
inline void PrintTo(const QVLCellInfo& c, std::ostream* os) {
    *os << "(" << c.localXPositionOnShape << "," << c.localYPositionOnShape << ")=" << c.number
        << (c.cellType == QVLCellType::detroySameColor ? "R" : "");
}
inline void PrintTo(const QVLShapeInfo& s, std::ostream* os) {
    *os << "piece at (" << s.shapeXPosition << "," << s.shapeYPosition << ") colour " << s.colorIndex << " index "
        << s.shapeIndex << " [";
    // The comma joins both calls into the loop's one statement, so the space follows each cell.
    for (const auto& c : s.cells) PrintTo(c, os), *os << " ";
    *os << "]";
}
inline void PrintTo(const QVLTurnInfo& t, std::ostream* os) {
    *os << "turn score " << t.totalScore << " passes " << t.collections.size() << " ";
    PrintTo(t.shape, os);
}

class BoardInfoTest : public ScratchWorldTest {
protected:
    void SetUp() override {
        // If the folder cannot be opened, the assertion leaves SetUp and the test body is skipped,
        // so no test runs outside its own data folder.
        ASSERT_TRUE(openScratchWorld("qv-boardinfo"));
        // A fixed seed gives each test the same random sequence, whatever ran before it.
        Random::reseed(11);
    }
    void TearDown() override { closeScratchWorld(); }
};

inline QVLCellInfo cell(int x, int y, int number, QVLCellType type = QVLCellType::normal) {
    return QVLCellInfo{x, y, number, type};
}

inline QVLShapeInfo piece(std::vector<QVLCellInfo> cells, int x, int y, int colour) {
    return pieceRecord(std::move(cells), x, y, colour);
}
