// Shared set-up of the turn tests: the board tests' fixture plus a recording audio output and
// analytics log, boards of the fixture scene (or scene-less) whose piece draw can be scripted, an
// owner that records the end of the game, and a main scene whose screen stack keeps the popups it
// is asked for so that a test can answer them.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScenesAndNodes/QVLMainScene.h"
#include "board/BoardTestSupport.h"
#include "platform/app/AudioEngine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"

// A board whose next draws can be given as lists of cell numbers (a row of cells from local
// column 0); with the script empty it draws as usual.
class ScriptedBoard : public QVLBoard {
public:
    std::deque<std::vector<int>> script;
    int draws = 0;
    std::shared_ptr<QVLShape> generateShape(TotalCellInShape count) override {
        ++draws;
        if (script.empty()) return QVLBoard::generateShape(count);
        QVLShapeInfo info;
        int x = 0;
        for (int number : script.front()) info.cells.push_back({x++, 0, number, QVLCellType::normal});
        script.pop_front();
        return QVLShape::make(info);
    }
};

class LossOwner : public QVLBoardDelegate {
public:
    int losses = 0;
    void boardDidShake() override {}
    void showBonusNotification(Step firstStep, Step secondStep) override {
        if (firstStep) firstStep();
        if (secondStep) secondStep();
    }
    void stampCountDidChange(int) override {}
    void boardDidLose() override { ++losses; }
};

// The screen stack's part: keeps every popup request for the test to answer.
class KeepingPopups : public QVLMainNodeController {
public:
    std::vector<std::pair<QVLGameSupporterType, SupporterCompletion>> shown;
    void showInGameSupporter(QVLGameSupporterType type, SupporterCompletion completion) override {
        shown.emplace_back(type, std::move(completion));
    }
};

class TurnTest : public SoundBoardTest {
protected:
    void TearDown() override {
        mainScene_.reset();
        AdClientSettings::setRewardedPaysOverride(std::nullopt);
        SoundBoardTest::TearDown();
    }

    // A board of class B built from the fixture scene the way the factory builds one, with the
    // game given applied.
    template <class B = ScriptedBoard>
    static std::shared_ptr<B> sceneBoard(QVLBoardInfo info) {
        auto board = SKNode::make<B>();
        adoptFixtureScene(*board);
        board->setUpBoardNodes();
        board->boardInfo = std::move(info);
        board->applyBoardInfo();
        return board;
    }
    static QVLBoardInfo newGame(int w = 5, int h = 10) { return QVLBoardInfo(QVLGameMode::classic, w, h); }

    // A main scene on show whose screen stack keeps the popups.
    std::shared_ptr<KeepingPopups> showMainScene() {
        mainScene_ = SKNode::make<QVLMainScene>();
        auto popups = SKNode::make<KeepingPopups>();
        mainScene_->mainNode = popups;
        mainScene_->didMoveToView(nullptr);
        return popups;
    }

    // Runs the node's actions for some seconds in frames of 1/100 s.
    static void play(SKNode& node, double seconds) { advance(node, seconds, int(seconds * 100 + 0.5)); }

    static std::vector<int> numbers(const QVLShape& piece) {
        std::vector<int> out;
        for (const auto& cell : piece.cells) out.push_back(cell->value);
        return out;
    }

private:
    std::shared_ptr<QVLMainScene> mainScene_;
};
