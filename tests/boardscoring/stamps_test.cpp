// Stamps on their way to the counter: where bonus stamps rise, what the count and the label show
// while they fly, the rainbow count, the level-up on the arrival that first sees a new level,
// and line stamps with their combo sound.
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "ScoringTestSupport.h"
#include "toolkit/ToolkitTestSupport.h"

namespace {

constexpr double kStampTilt = -0.16580627893946132;

class BoardStamps : public ScoringTest {
protected:
    // The stamp sprites on the board: tilted, at z 2.
    static std::vector<std::shared_ptr<SKNode>> stampSprites(const QVLBoard& board) {
        std::vector<std::shared_ptr<SKNode>> out;
        for (const auto& child : board.children())
            if (child->zPosition() == 2 && std::abs(child->zRotation() - kStampTilt) < 1e-9) out.push_back(child);
        return out;
    }
};

TEST_F(BoardStamps, OneOrTwoBonusStampsRiseFromTheMiddleRow) {
    // 5 x 10: the middle is grid point (2, 4.5).
    for (int count : {1, 2}) {
        SCOPED_TRACE(count);
        auto board = scoringBoard(5, 10);
        board->addStampsWithEffect(count);
        advance(*board, 0.05);
        const auto stamps = stampSprites(*board);
        ASSERT_EQ(stamps.size(), size_t(count));
        for (int i = 0; i < count; ++i) {
            const CGPoint expected = board->positionOfPoint(2.0 - (count - 1) + 2 * i, 4.5);
            EXPECT_NEAR(stamps[size_t(i)]->position().x, expected.x, 1e-6);
            EXPECT_NEAR(stamps[size_t(i)]->position().y, expected.y, 1e-6);
        }
    }
}

TEST_F(BoardStamps, RandomStampPointsKeepTheirDistanceWhileFiveDrawsAllow) {
    auto board = scoringBoard(5, 10);
    // unitClosed: 16777217 gives 0, 33554433 gives 1.
    constexpr std::uint32_t kZero = 16777217u, kOne = 33554433u;
    std::deque<std::uint32_t> draws = {kZero, kZero,                                        // (0, 2.5)
                                       kZero, kZero, kOne, kOne};                           // too close, then (5, 7.5)
    for (int i = 0; i < 5; ++i) draws.insert(draws.end(), {kZero, kZero});                 // always too close
    ScriptedRandomScope scope(draws);

    std::vector<CGPoint> chosen;
    const CGPoint first = board->randomStampPoint(chosen);
    const CGPoint second = board->randomStampPoint(chosen);
    const CGPoint third = board->randomStampPoint(chosen);
    EXPECT_EQ(first, board->positionOfPoint(0.0, 2.5));
    EXPECT_EQ(second, board->positionOfPoint(5.0, 7.5));
    EXPECT_EQ(third, first);  // five draws, then the last is taken
    EXPECT_EQ(chosen.size(), 3u);
    EXPECT_EQ(scope.source->left(), 0u);
}

TEST_F(BoardStamps, CountRisesAtOnceAndTheLabelFollowsTheArrivals) {
    auto board = scoringBoard();
    board->boardInfo->stamp10 = 13;
    board->scoreLabel->setValue(13);
    board->magicShapeCreatedCount = 4;

    board->addStampsWithEffect(3);
    EXPECT_EQ(board->boardInfo->stamp10, 16);
    play(*board, 0.5);
    EXPECT_EQ(board->magicShapeCreatedCount, 7);
    EXPECT_EQ(board->scoreLabel->value, 13);  // still in flight
    EXPECT_EQ(board->shapeSpeedLevel, 0);

    play(*board, 1.0);
    EXPECT_EQ(board->scoreLabel->value, 16);
    // 15 stamps reach level 1; only the first arrival sees the level rise.
    EXPECT_EQ(board->shapeSpeedLevel, 1);
    EXPECT_EQ(board->speedUps, 1);
    const auto played = takePlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), fileOf(QVLSoundType::appear)), 3);

    play(*board, 1.5);
    EXPECT_TRUE(stampSprites(*board).empty());
}

TEST_F(BoardStamps, RelaxBoardStampsNeverStartTheLevelUp) {
    auto board = scoringBoard<RelaxScoringBoard>();
    board->boardInfo->stamp10 = 14;
    board->addStampsWithEffect(2);
    play(*board, 2);
    EXPECT_EQ(board->scoreLabel->value, 16);
    EXPECT_EQ(board->speedUps, 0);
}

TEST_F(BoardStamps, LineStampPlaysTheComboAndLandsOnTheCounter) {
    auto board = scoringBoard();
    board->boardInfo->stamp10 = 3;  // the pass has counted its line already
    takePlayed();

    board->lineStampStep(2, board->positionOfGrid(1, 1));
    EXPECT_EQ(board->magicShapeCreatedCount, 1);
    EXPECT_EQ(takePlayed(), std::vector<std::string>{QVLSoundManager::comboFiles()[2].file});
    ASSERT_EQ(stampSprites(*board).size(), 1u);
    auto stamp = stampSprites(*board).front();

    play(*board, 0.6);
    EXPECT_EQ(board->scoreLabel->value, 0);
    play(*board, 0.3);
    EXPECT_EQ(board->scoreLabel->value, 3);
    EXPECT_EQ(board->boardInfo->stamp10, 3);
    // It arrived at the counter and plays the arrival sound.
    const CGPoint counter = board->convertPointFrom({0, 0}, board->stamp10Icon.get());
    EXPECT_NEAR(stamp->position().x, counter.x, 1e-6);
    EXPECT_NEAR(stamp->position().y, counter.y, 1e-6);
    EXPECT_EQ(takePlayed(), std::vector<std::string>{fileOf(QVLSoundType::appear)});
}

}  // namespace
