// Points of clearing passes and bonuses: the table of pass kinds with the points, bonus stamps
// and next steps each earns; the bonus steps an owner is handed; the score operations without a
// game or a turn record.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ScoringTestSupport.h"

namespace {

// The scoring steps are called directly on a board. Without a delegate a bonus runs through by
// itself; with a RecordingOwner it arrives as a pair of steps that take effect when the test calls
// them: first adds the points, second lets the board go on.
class BoardPoints : public ScoringTest {
protected:
    static QVLBoard::CellGroup cells(int n) {
        QVLBoard::CellGroup out;
        for (int i = 0; i < n; ++i) out.push_back(QVLCell::make(0, 0, 1, QVLCellType::normal, false, 0));
        return out;
    }
};

// No owner: every bonus is added at once. The fixture scene has pictures for 2 and 5+ lines,
// 3-pass streaks and the cleared board only; a bonus without a picture brings no stamps.
TEST_F(BoardPoints, PassesAndBonusesWithoutAnOwner) {
    // points and bonusStamps are what the pass adds to the starting values set in the loop. A
    // clearing pass ends in a landing and a streak in a turn end, so each row expects exactly one
    // of the two.
    struct Case {
        std::string name;
        std::function<void(QVLBoard&)> pass;
        bool boardEmpty;
        int points, bonusStamps, landings, turnEnds;
        bool clearAll;
    };
    // A sum keeps the parts of a result apart: 2 + 30 is the pass's own points and the bonus for
    // two lines, 60 + 100 the streak's bonus and the cleared board's.
    const std::vector<Case> cases = {
        {"single line", [](QVLBoard& b) { b.afterClearingPass(0); }, false, 0, 0, 1, 0, false},
        {"row and column, one crossing", [](QVLBoard& b) { b.afterMultiLinePass(1, {2}, {3}); }, false, 2 + 30, 1, 1,
         0, false},
        {"three rows", [](QVLBoard& b) { b.afterMultiLinePass(0, {}, {0, 1, 2}); }, false, 60, 0, 1, 0, false},
        {"two columns, two rows, three crossings",
         [](QVLBoard& b) { b.afterMultiLinePass(3, {0, 1}, {2, 3}); }, false, 6 + 100, 0, 1, 0, false},
        {"seven lines use the largest picture list",
         [](QVLBoard& b) { b.afterMultiLinePass(0, {0, 1, 2}, {0, 1, 2, 3}); }, false, 280, 1, 1, 0, false},
        {"streak of two passes", [](QVLBoard& b) { b.showStreakBonus(2); }, false, 30, 0, 0, 1, false},
        {"streak of three passes", [](QVLBoard& b) { b.showStreakBonus(3); }, false, 60, 1, 0, 1, false},
        // The clear-all picture replaces the streak's while it springs and takes its stamp along.
        {"streak that empties the board", [](QVLBoard& b) { b.showStreakBonus(3); }, true, 60 + 100, 1 + 5, 0, 1,
         true},
        {"match3 group of three", [](QVLBoard& b) { b.afterGroupPass(cells(3)); }, false, 6, 0, 1, 0, false},
        {"match3 two groups", [](QVLBoard& b) { b.afterMultiGroupPass(cells(6), {cells(3), cells(3)}); }, false,
         12 + 30, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Console::clear();
        auto board = scoringBoard();
        // One cell left on the board keeps the clear-all from being found after a streak.
        if (!c.boardEmpty) landCells(*board, {"1"});
        // Starting values other than zero show that the pass adds to the game's counts rather than
        // setting them. The turn's total starts at zero, so it must equal the pass's points alone.
        board->boardInfo->score = 7;
        board->boardInfo->stamp10 = 2;
        board->scoreLabel->setValue(2);

        c.pass(*board);
        // The label rises only as stamps arrive, so the flights have to be over before it is
        // compared with the count.
        play(*board, 3);

        EXPECT_EQ(board->boardInfo->score, 7 + c.points);
        EXPECT_EQ(board->currentTurn->totalScore, c.points);
        EXPECT_EQ(board->boardInfo->stamp10, 2 + c.bonusStamps);
        EXPECT_EQ(board->scoreLabel->value, 2 + c.bonusStamps);
        EXPECT_EQ(board->landings, c.landings);
        EXPECT_EQ(board->turnEnds, c.turnEnds);
        EXPECT_EQ(Console::contains("=== clear all cell ==="), c.clearAll);
        EXPECT_FALSE(board->currentCongratulationSprite.has_value());
    }
}

// One column and one row with one crossing earn 2 points at once and 30 more with the owner's
// first step, 32 in all. The landing waits for the second step.
TEST_F(BoardPoints, MultiLineBonusWaitsForTheOwnersSteps) {
    auto board = scoringBoard();
    auto owner = std::make_shared<RecordingOwner>();
    board->delegate = owner;
    landCells(*board, {"1"});

    board->afterMultiLinePass(1, {2}, {3});
    // The pass's own points are in; the bonus waits for the owner.
    EXPECT_EQ(board->boardInfo->score, 2);
    ASSERT_EQ(owner->bonuses.size(), 1u);
    EXPECT_TRUE(Haptics::recorded().empty());
    EXPECT_EQ(board->landings, 0);

    owner->bonuses[0].first();
    EXPECT_EQ(board->boardInfo->score, 32);
    EXPECT_EQ(Haptics::recorded(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Medium});
    EXPECT_EQ(board->landings, 0);
    owner->bonuses[0].second();
    EXPECT_EQ(board->landings, 1);
    EXPECT_EQ(owner->stampCounts.size(), 2u);  // after the pass's points and after the bonus
}

// On an empty board the streak's second step doesn't end the turn: it leads to a second bonus, and
// the turn ends with that one's second step.
TEST_F(BoardPoints, StreakAndClearAllStepsWithAnOwner) {
    auto board = scoringBoard();
    auto owner = std::make_shared<RecordingOwner>();
    board->delegate = owner;
    takePlayed();

    board->showStreakBonus(2);
    EXPECT_EQ(Haptics::recorded(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Medium});
    ASSERT_EQ(owner->bonuses.size(), 1u);
    owner->bonuses[0].first();
    EXPECT_EQ(board->boardInfo->score, 30);
    EXPECT_EQ(takePlayed(), std::vector<std::string>{fileOf(QVLSoundType::areaBlaster)});
    EXPECT_EQ(Haptics::recorded().size(), 2u);

    // The board is empty: the second step finds the clear-all, whose bonus comes a frame later.
    owner->bonuses[0].second();
    EXPECT_TRUE(Console::contains("=== clear all cell ==="));
    EXPECT_EQ(owner->bonuses.size(), 1u);
    // The clear-all bonus is handed over by an action, which needs a frame to run.
    advance(*board, 1.0 / 60);
    ASSERT_EQ(owner->bonuses.size(), 2u);
    EXPECT_EQ(board->turnEnds, 0);

    Haptics::clearRecorded();
    owner->bonuses[1].first();
    EXPECT_EQ(board->boardInfo->score, 130);
    EXPECT_EQ(takePlayed(), std::vector<std::string>{fileOf(QVLSoundType::createBlaster)});
    EXPECT_EQ(Haptics::recorded(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Heavy});
    owner->bonuses[1].second();
    EXPECT_EQ(board->turnEnds, 1);
}

// Three pulses with an engine: one from the multi-line bonus in its first step, and two from the
// streak, at its call and in its first step.
TEST_F(BoardPoints, BonusHapticsFollowTheDeviceOnly) {
    for (bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "with haptic engine" : "without");
        setHapticEngine(engine);
        Haptics::clearRecorded();
        auto board = scoringBoard();
        landCells(*board, {"1"});
        auto owner = std::make_shared<RecordingOwner>();
        board->delegate = owner;
        board->showMultiLineBonus(2);
        board->showStreakBonus(2);
        for (auto& steps : owner->bonuses) steps.first();
        EXPECT_EQ(Haptics::recorded().size(), engine ? 3u : 0u);
    }
}

// The owner outlives the board and still holds the three pairs of steps. Each step has to notice
// that its board is gone before it does anything.
TEST_F(BoardPoints, StepsOfAReleasedBoardDoNothing) {
    auto owner = std::make_shared<RecordingOwner>();
    {
        auto board = scoringBoard();
        board->delegate = owner;
        board->showMultiLineBonus(3);
        board->showStreakBonus(2);
        board->clearAllBonus();
    }
    ASSERT_EQ(owner->bonuses.size(), 3u);
    for (auto& steps : owner->bonuses) {
        steps.first();
        steps.second();
    }
    // Only the streak's pulse, at its call.
    EXPECT_EQ(Haptics::recorded(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Medium});
}

TEST_F(BoardPoints, ScoreOperationsWithoutTurnOrGame) {
    auto board = scoringBoard();
    // A missing turn record stops only the turn's total: the game's score still rises, and no
    // record is created.
    board->currentTurn.reset();
    board->addScore(12);
    EXPECT_EQ(board->boardInfo->score, 12);
    EXPECT_FALSE(board->currentTurn.has_value());

    board->boardInfo.reset();
    Console::clear();
    board->addScore(5);
    board->addStamps(2);
    board->addStampsWithEffect(3);
    board->updateScoreDisplay();
    // Time passes so that a stamp rising late would still be caught by the check of
    // magicShapeCreatedCount.
    play(*board, 2);
    EXPECT_FALSE(board->boardInfo.has_value());
    EXPECT_EQ(board->magicShapeCreatedCount, 0);
    const auto lines = Console::lines();
    for (const char* step : {"addScore", "addStamps", "addStampsWithEffect", "updateScoreDisplay"}) {
        SCOPED_TRACE(step);
        // Exactly one line each: addStampsWithEffect must stop at its own check and not reach
        // addStamps, which would log a second line under that name.
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             std::string("QVLBoard: ") + step + " without a board info; skipped"),
                  1);
    }
}

}  // namespace
