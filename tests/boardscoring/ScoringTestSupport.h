// Shared set-up of the scoring tests: boards of the fixture scene whose neighbouring steps (the
// settle-and-check, the turn end, the level-up effect) only count their calls, an owner that
// keeps the bonus steps it is handed, a recording audio output, and a device with the haptic
// engine.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/QVLBoardRelax.h"
#include "platform/app/AudioEngine.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Haptics.h"
#include "platform/scene/SceneLoader.h"
#include "player/QVLSoundManager.h"
#include "zpsdk/VibrateCapability.h"

// Counts the calls of the steps that belong to the turn's other stages.
template <class Base>
class CountingBoard : public Base {
public:
    int landings = 0;
    int turnEnds = 0;
    int speedUps = 0;
    void landShapesThenCheckLines() override { ++landings; }
    void continueToNextTurn() override { ++turnEnds; }
    void speedUpEffect(QVLBoard::Completion completion) override {
        ++speedUps;
        if (completion) completion();
    }
};
using ScoringBoard = CountingBoard<QVLBoard>;
using RelaxScoringBoard = CountingBoard<QVLBoardRelax>;

// The game screen's part: keeps each bonus's two steps for the test to run.
class RecordingOwner : public QVLBoardDelegate {
public:
    std::vector<std::pair<Step, Step>> bonuses;
    std::vector<int> stampCounts;
    void boardDidShake() override {}
    void showBonusNotification(Step firstStep, Step secondStep) override {
        bonuses.emplace_back(std::move(firstStep), std::move(secondStep));
    }
    void stampCountDidChange(int stampCount) override { stampCounts.push_back(stampCount); }
    void boardDidLose() override {}
};

class ScoringTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        savedProfile_ = DeviceProfile::current();
        setHapticEngine(true);
        Haptics::clearRecorded();
        QVLSoundManager::resetBags();
        engine_ = AudioEngine::start(AudioEngine::Output::Recording);
    }
    void TearDown() override {
        AudioEngine::shutdown();
        DeviceProfile::current() = savedProfile_;
        UIDevice::resetHapticsCapabilityForTesting();
        BoardTest::TearDown();
    }

    static void setHapticEngine(bool present) {
        DeviceProfile& p = DeviceProfile::current();
        p.systemMajorVersion = present ? 12 : 9;
        p.idiom = UIUserInterfaceIdiom::Phone;
        p.machine = "iPhone12,1";
        UIDevice::resetHapticsCapabilityForTesting();
    }

    // A board of class B built from the fixture scene the way the factory builds one, with a
    // new classic game of w x h and a turn being recorded.
    template <class B = ScoringBoard>
    static std::shared_ptr<B> scoringBoard(int w = 5, int h = 10) {
        auto board = SKNode::make<B>();
        adoptFixtureScene(*board);
        board->setUpBoardNodes();
        board->boardInfo = QVLBoardInfo(QVLGameMode::classic, w, h);
        board->applyBoardInfo();
        board->currentTurn = QVLTurnInfo{};
        return board;
    }

    // The files of the effects played since the last call.
    std::vector<std::string> takePlayed() {
        std::vector<std::string> out;
        for (const auto& c : engine_->calls())
            if (c.op == "playEffect") out.push_back(c.file);
        engine_->clearCalls();
        return out;
    }
    static std::string fileOf(QVLSoundType code) { return QVLSoundManager::fileFor(code).file; }

    // Runs the board's actions for some seconds in frames of 1/60 s.
    static void play(SKNode& node, double seconds) { advance(node, seconds, int(seconds * 60 + 0.5)); }

    AudioEngine* engine_ = nullptr;

private:
    DeviceProfile savedProfile_;
};
