// Shared set-up of the board tests: a data folder of its own (user defaults), a quiet console, a
// fixed random source, the cell pitch put back, no rewarded video, the board fixtures reachable as
// resources, and small helpers to build boards from text pictures of landed cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dev/DevClasses.h"
#include "platform/app/AudioEngine.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"
#include "board/QVLBoard.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Scratch.h"
#include "support/ShapeRecords.h"
#include "support/ScratchWorld.h"
#include "support/Sounds.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SceneLoader.h"
#include "player/QVLBoardConst.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

inline constexpr const char* kBoardFixtureScene = "BoardFixture.sks";

// Moves the fixture scene's "mainNode" children into the board, unpaused, as the factory does
// with a board scene.
inline void adoptFixtureScene(QVLBoard& board) {
    auto scene = SceneLoader::loadNode(kBoardFixtureScene);
    auto mainNode = scene ? scene->childNode("mainNode") : nullptr;
    if (!mainNode) return;
    const std::vector<SKNodePtr> children = mainNode->children();
    for (const auto& child : children) {
        child->removeFromParent();
        board.addChild(child);
        child->setPaused(false);
    }
}

class BoardTest : public ScratchWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScratchWorld("qv-board"));
        Random::reseed(7);
        searchResourcesFirst(std::string(QV_TEST_DATA) + "/board");
        registerDevClasses();
        savedPitch_ = cellPitch;
        savedScale_ = boardScale;
        cellPitch = {84, 84};
        boardScale = 1.0;
        AdClientSettings::setRewardedFill(false);
    }
    void TearDown() override {
        AdClientSettings::setRewardedFill(std::nullopt);
        cellPitch = savedPitch_;
        boardScale = savedScale_;
        closeScratchWorld();
    }

    // How many console lines are exactly the text.
    static int consoleCount(const std::string& text) {
        int count = 0;
        for (const auto& line : Console::lines())
            if (line == text) ++count;
        return count;
    }

    // A board of the fixture scene with a new game of the given size applied.
    static std::shared_ptr<QVLBoard> fixtureBoard(QVLBoardInfo info) {
        auto board = QVLBoard::makeBoard(info.gameMode, kBoardFixtureScene);
        board->boardInfo = std::move(info);
        board->applyBoardInfo();
        return board;
    }

    // A scene-less board of w x h with the default pitch, first cell at (0, 0) and the stock rows
    // above the grid (the current-piece place one and a half rows above the top row).
    static std::shared_ptr<QVLBoard> plainBoard(int w, int h) {
        auto board = QVLBoard::makeBoard(QVLGameMode::classic, std::nullopt);
        board->currentShapeMold->setPosition({0, (h + 0.5) * 84});
        board->boardInfo = QVLBoardInfo(QVLGameMode::classic, w, h);
        board->applyBoardInfo();
        return board;
    }

    // Lands single cells on a board from a picture: the first text is the top grid row, '.' an
    // empty cell, a digit a cell of that number (each its own piece).
    static void landCells(QVLBoard& board, const std::vector<std::string>& rows) {
        const int h = int(rows.size());
        for (int r = 0; r < h; ++r) {
            const int y = h - 1 - r;
            for (int x = 0; x < int(rows[r].size()); ++x) {
                const char c = rows[r][x];
                if (c == '.') continue;
                QVLShapeInfo info;
                info.cells.push_back({0, 0, c - '0', QVLCellType::normal});
                info.shapeXPosition = x;
                info.shapeYPosition = y;
                auto piece = QVLShape::make(info);
                auto cell = piece->cells.front();
                cell->removeFromParent();
                board.addChild(cell);
                cell->setPosition(board.positionOfGrid(x, y));
                board.cellsOnBoard[x][y] = cell;
                board.shapesOnBoard.push_back(piece);
            }
        }
    }

    // A piece record from (local x, local y, number) triples at a grid place.
    static QVLShapeInfo piece(std::vector<QVLCellInfo> cells, int x = 0, int y = 0, int colorIndex = 1) {
        return pieceRecord(std::move(cells), x, y, colorIndex);
    }

private:
    CGSize savedPitch_;
    CGFloat savedScale_ = 1.0;
};

// Board tests that look at sounds and analytics: a recording audio output, fresh sound bags and
// recorded analytics events.
class SoundBoardTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Analytics::setLogFile(std::nullopt);
        Analytics::setRecording(true);
        Analytics::clearRecorded();
        QVLSoundManager::resetBags();
        engine_ = AudioEngine::start(AudioEngine::Output::Recording);
    }
    void TearDown() override {
        AudioEngine::shutdown();
        Analytics::setRecording(false);
        BoardTest::TearDown();
    }

    // The effect files played since the last call.
    std::vector<std::string> takePlayed() {
        std::vector<std::string> out = effectsPlayed(*engine_);
        engine_->clearCalls();
        return out;
    }

    AudioEngine* engine_ = nullptr;
};
