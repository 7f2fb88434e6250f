// Shared set-up of the landing and clearing tests: boards of every mode that record where the
// turn would go next instead of going there, an owner that records shakes and bonus steps
// without running them (so a chain stops where a test wants to look), recorded sound and
// haptics, and helpers that put pieces straight onto the grid.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/QVLBoardMatch3.h"
#include "board/QVLBoardTetris.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Haptics.h"
#include "platform/scene/SKEmitterNode.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserSetting.h"
#include "zpsdk/VibrateCapability.h"

// A board of class Base whose turn ends are counted, not played.
template <class Base>
class RecordingBoard : public Base {
public:
    int nextTurns = 0;
    void continueToNextTurn() override { ++nextTurns; }
};

class RecordingOwner : public QVLBoardDelegate {
public:
    int shakes = 0;
    int bonuses = 0;
    void boardDidShake() override { ++shakes; }
    void showBonusNotification(Step, Step) override { ++bonuses; }
    void stampCountDidChange(int) override {}
    void boardDidLose() override {}
};

// One cell of a piece put on the grid: grid place, number, colour.
struct PlacedCell {
    int x, y, value, colour;
};

class LandingTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        UIDevice::resetHapticsCapabilityForTesting();
        savedProfile_ = DeviceProfile::current();
        Haptics::clearRecorded();
        QVLSoundManager::resetBags();
        QVLUserSetting::setProvider(nullptr);
        engine_ = AudioEngine::start(AudioEngine::Output::Recording);
        owner_ = std::make_shared<RecordingOwner>();
    }
    void TearDown() override {
        AudioEngine::shutdown();
        DeviceProfile::current() = savedProfile_;
        UIDevice::resetHapticsCapabilityForTesting();
        BoardTest::TearDown();
    }

    // A scene-less board of the class, w x h, with a new game and a turn in progress.
    template <class Base>
    std::shared_ptr<RecordingBoard<Base>> board(int w, int h, QVLGameMode mode = QVLGameMode::classic,
                                                bool withOwner = true) {
        auto made = std::make_shared<RecordingBoard<Base>>();
        made->setUpBoardNodes();
        made->currentShapeMold->setPosition({0, (h + 0.5) * 84});
        made->boardInfo = QVLBoardInfo(mode, w, h);
        made->applyBoardInfo();
        made->currentTurn = QVLTurnInfo{};
        if (withOwner) made->delegate = owner_;
        return made;
    }

    // One piece from its cells (grid places), its origin at the first cell, moved onto the grid
    // as a landing leaves it.
    static std::shared_ptr<QVLShape> place(QVLBoard& board, const std::vector<PlacedCell>& cells) {
        QVLShapeInfo info;
        info.shapeXPosition = cells.front().x;
        info.shapeYPosition = cells.front().y;
        info.colorIndex = cells.front().colour;
        for (const auto& c : cells)
            info.cells.push_back({c.x - info.shapeXPosition, c.y - info.shapeYPosition, c.value, QVLCellType::normal});
        auto piece = QVLShape::make(info);
        for (const auto& cell : piece->cells) {
            const int x = piece->shapeXPosition + cell->localXPosition;
            const int y = piece->shapeYPosition + cell->localYPosition;
            cell->removeFromParent();
            cell->setPosition(board.positionOfGrid(x, y));
            board.addChild(cell);
            board.cellsOnBoard[x][y] = cell;
        }
        board.shapesOnBoard.push_back(piece);
        board.updateLineSums();
        return piece;
    }
    // Single-cell pieces, one per entry.
    static void placeEach(QVLBoard& board, const std::vector<PlacedCell>& cells) {
        for (const auto& c : cells) place(board, {c});
    }

    static int countOf(const SKNode& node, std::string_view cls) {
        int n = 0;
        for (const auto& child : node.children())
            if (child->isKindOfClass(cls)) ++n;
        return n;
    }
    static std::string gridPicture(const QVLBoard& board) {
        std::string out;
        for (int y = board.heightMapSize - 1; y >= 0; --y) {
            for (int x = 0; x < board.widthMapSize; ++x) {
                const auto& cell = board.cellsOnBoard[x][y];
                out += cell ? char('0' + cell->value) : '.';
            }
            out += '\n';
        }
        return out;
    }
    // Effects played for a code (the place sound: any file of its bag).
    int playedCount(QVLSoundType code) const {
        std::vector<std::string> files;
        if (code == QVLSoundType::place)
            for (const auto& f : QVLSoundManager::placeFiles()) files.emplace_back(f.file);
        else files.emplace_back(QVLSoundManager::fileFor(code).file);
        return int(std::count_if(engine_->calls().begin(), engine_->calls().end(), [&](const AudioEngine::Call& c) {
            return c.op == "playEffect" && std::find(files.begin(), files.end(), c.file) != files.end();
        }));
    }
    static std::vector<UIImpactFeedbackStyle> impacts() { return Haptics::recorded(); }

    AudioEngine* engine_ = nullptr;
    std::shared_ptr<RecordingOwner> owner_;

private:
    DeviceProfile savedProfile_;
};
