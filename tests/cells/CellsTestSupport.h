// Shared set-up of the cell, piece and landing-shadow tests: the game's own assets, the default
// cell pitch restored after every test, a quiet console, and a clock that steps a node's actions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/QVLCell.h"
#include "board/QVLShape.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKAction.h"
#include "player/QVLBoardConst.h"
#include "support/ShapeRecords.h"

inline std::string textureName(const SKTexturePtr& t) { return t ? t->name() : "(none)"; }

inline QVLCellInfo cellInfo(int x, int y, int number, QVLCellType type = QVLCellType::normal) {
    return {x, y, number, type};
}

inline QVLShapeInfo record(std::vector<QVLCellInfo> cells, int colorIndex = 0, int column = 0, int row = 0) {
    return pieceRecord(std::move(cells), column, row, colorIndex);
}

// The direct children of a node that are sprites, in child order.
inline std::vector<std::shared_ptr<SKSpriteNode>> spriteChildren(const SKNode& node) {
    std::vector<std::shared_ptr<SKSpriteNode>> out;
    for (const auto& child : node.children())
        if (auto s = std::dynamic_pointer_cast<SKSpriteNode>(child)) out.push_back(s);
    return out;
}

class CellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Console::setEchoToStdout(false);
        Console::clear();
        savedPitch_ = cellPitch;
        savedScale_ = boardScale;
        cellPitch = {84, 84};
        boardScale = 1.0;
    }
    void TearDown() override {
        cellPitch = savedPitch_;
        boardScale = savedScale_;
    }

    // Runs a node's actions for a number of equal frames.
    static void advance(SKNode& node, double seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) node.evaluateActions(seconds / frames);
    }

private:
    CGSize savedPitch_;
    CGFloat savedScale_ = 1.0;
};
