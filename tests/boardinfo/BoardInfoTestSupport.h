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

inline void PrintTo(const QVLCellInfo& c, std::ostream* os) {
    *os << "(" << c.localXPositionOnShape << "," << c.localYPositionOnShape << ")=" << c.number
        << (c.cellType == QVLCellType::detroySameColor ? "R" : "");
}
inline void PrintTo(const QVLShapeInfo& s, std::ostream* os) {
    *os << "piece at (" << s.shapeXPosition << "," << s.shapeYPosition << ") colour " << s.colorIndex << " index "
        << s.shapeIndex << " [";
    for (const auto& c : s.cells) PrintTo(c, os), *os << " ";
    *os << "]";
}
inline void PrintTo(const QVLTurnInfo& t, std::ostream* os) {
    *os << "turn score " << t.totalScore << " passes " << t.collections.size() << " ";
    PrintTo(t.shape, os);
}

class BoardInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qv-boardinfo-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        Console::setEchoToStdout(false);
        Console::clear();
        Paths::setDataRoot(dir_.string());
        Random::reseed(11);
    }
    void TearDown() override {
        UserDefaults::standard().flush();
        UserDefaults::resetStandard();
        Paths::setDataRoot("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        Console::setEchoToStdout(true);
    }

    static std::string readFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void writeFile(const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
    static int consoleLinesContaining(const std::string& fragment) {
        int n = 0;
        for (const auto& l : Console::lines()) n += l.find(fragment) != std::string::npos;
        return n;
    }

    std::filesystem::path dir_;
};

inline QVLCellInfo cell(int x, int y, int number, QVLCellType type = QVLCellType::normal) {
    return QVLCellInfo{x, y, number, type};
}

inline QVLShapeInfo piece(std::vector<QVLCellInfo> cells, int x, int y, int colour) {
    QVLShapeInfo s;
    s.cells = std::move(cells);
    s.shapeXPosition = x;
    s.shapeYPosition = y;
    s.colorIndex = colour;
    return s;
}
