// The line checks of the tetris board (full rows) and the match3 board (groups of one colour).
#include "boardlanding/LandingTestSupport.h"

namespace {

using ModeChecks = LandingTest;
using Place = QVLBoardMatch3::GridPlace;
using Group = QVLBoardMatch3::GridGroup;

TEST_F(ModeChecks, TetrisClearsFullRowsWhateverTheirSumAndRowsFilledByFallingPiecesClearNext) {
    auto b = board<QVLBoardTetris>(3, 4, QVLGameMode::tetris);
    // Row 0 is full (sum 6); row 1 adds up to ten with a gap; column 1 adds up to ten.
    placeEach(*b, {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}, {0, 1, 4, 0}, {1, 1, 6, 0}, {1, 2, 2, 0}, {2, 2, 5, 0}});
    b->checkFullRows();
    EXPECT_EQ(gridPicture(*b), "...\n.25\n46.\n...\n");
    ASSERT_EQ(b->currentTurn->collections.size(), 1u);
    ASSERT_EQ(b->currentTurn->collections[0].size(), 1u);
    EXPECT_FALSE(b->currentTurn->collections[0][0].isColumn);
    EXPECT_EQ(b->stamp10(), 1);

    // The settle fills row 0 again (the 5 falls two rows) and it clears in a second pass.
    advance(*b, 0.31);
    EXPECT_EQ(gridPicture(*b), "...\n...\n.2.\n465\n");
    advance(*b, 0.07);
    EXPECT_EQ(b->currentTurn->collections.size(), 2u);
    EXPECT_EQ(gridPicture(*b), "...\n...\n.2.\n...\n");

    // The last cell falls; nothing is full any more and two passes earn the streak bonus.
    advance(*b, 0.31);
    advance(*b, 0.04);
    EXPECT_EQ(gridPicture(*b), "...\n...\n...\n.2.\n");
    EXPECT_EQ(owner_->bonuses, 1);
    EXPECT_EQ(b->stamp10(), 2);
    EXPECT_EQ(b->nextTurns, 0);
}

TEST_F(ModeChecks, TetrisTwoFullRowsGoInOnePassAndAnEmptiedBoardEarnsTheClearAll) {
    auto b = board<QVLBoardTetris>(3, 3, QVLGameMode::tetris);
    placeEach(*b, {{0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}, {0, 1, 1, 0}, {1, 1, 1, 0}, {2, 1, 1, 0}});
    b->landShapesThenCheckLines();
    EXPECT_EQ(impacts(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Heavy});
    EXPECT_EQ(owner_->shakes, 1);
    ASSERT_EQ(b->currentTurn->collections.size(), 1u);
    ASSERT_EQ(b->currentTurn->collections[0].size(), 2u);
    EXPECT_EQ(b->currentTurn->collections[0][1].lineIndex, 1);
    advance(*b, 0.31);
    EXPECT_EQ(owner_->bonuses, 1);  // the multi-line bonus for two rows

    auto single = board<QVLBoardTetris>(3, 3, QVLGameMode::tetris, false);
    placeEach(*single, {{0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}});
    single->landShapesThenCheckLines();
    advance(*single, 0.31);
    EXPECT_TRUE(Console::contains("=== clear all cell ==="));
    advance(*single, 0.01);
    EXPECT_EQ(single->nextTurns, 1);
}

TEST_F(ModeChecks, Match3GroupsAreCellsOfOneColourTouchingAcrossAnEdge) {
    auto b = board<QVLBoardMatch3>(5, 5, QVLGameMode::match3);
    place(*b, {{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 3, 1}});  // an L of colour 1
    placeEach(*b, {{3, 0, 1, 2}, {4, 0, 1, 2},               // a pair
                   {2, 1, 1, 3}, {3, 2, 1, 3},               // corners only
                   {0, 4, 1, 4}, {1, 4, 1, 5}, {2, 4, 1, 5}, {3, 4, 1, 5}, {4, 4, 1, 4}});
    EXPECT_EQ(b->findMatchGroups(), (std::vector<Group>{{{0, 0}, {1, 0}, {0, 1}},
                                                        {{3, 0}, {4, 0}},
                                                        {{2, 1}},
                                                        {{3, 2}},
                                                        {{0, 4}},
                                                        {{1, 4}, {2, 4}, {3, 4}},
                                                        {{4, 4}}}));

    // The L and the three in the middle of the top row go in one pass.
    b->afterMatch3Landing();
    EXPECT_EQ(gridPicture(*b), "1...1\n.....\n...1.\n..1..\n...11\n");
    EXPECT_EQ(impacts(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Heavy});
    EXPECT_EQ(owner_->shakes, 1);
    EXPECT_EQ(playedCount(QVLSoundType::multiLine), 1);
    ASSERT_EQ(b->currentTurn->collections.size(), 1u);
    const auto& pass = b->currentTurn->collections[0];
    ASSERT_EQ(pass.size(), 2u);
    EXPECT_TRUE(pass[0].isColumn);
    EXPECT_EQ(pass[0].lineIndex, 0);
    EXPECT_EQ(pass[0].cellInfos,
              (std::vector<std::optional<QVLCellInfo>>{QVLCellInfo{0, 0, 1, QVLCellType::normal},
                                                       QVLCellInfo{1, 0, 2, QVLCellType::normal},
                                                       QVLCellInfo{0, 1, 3, QVLCellType::normal}}));
    EXPECT_EQ(b->shapesOnBoard.size(), 6u);  // the L's piece lost every cell

    // After 5 x 0.045 + 0.17 s: 2 points per cell, the numbers (6 + 3) and the bonus for two
    // groups handed to the owner; a match3 pass earns no stamps.
    advance(*b, 0.39, 39);
    EXPECT_EQ(owner_->bonuses, 0);
    advance(*b, 0.01);
    EXPECT_EQ(b->boardInfo->score, 12 + 9);
    EXPECT_EQ(owner_->bonuses, 1);
    EXPECT_EQ(b->stamp10(), 0);
}

TEST_F(ModeChecks, Match3OneGroupClearsThenTheCellsAboveFallAndTheTurnGoesOn) {
    auto b = board<QVLBoardMatch3>(4, 4, QVLGameMode::match3);
    place(*b, {{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 3, 1}});
    // A 2 of another colour beside the L's 2, and a pair over the L that falls into its place.
    placeEach(*b, {{2, 0, 2, 3}, {1, 1, 4, 2}, {1, 2, 5, 2}});
    b->landShapesThenCheckLines();
    EXPECT_EQ(gridPicture(*b), "....\n.5..\n.4..\n..2.\n");
    EXPECT_EQ(impacts(), std::vector<UIImpactFeedbackStyle>{UIImpactFeedbackStyle::Light});
    EXPECT_EQ(owner_->shakes, 0);
    EXPECT_EQ(playedCount(QVLSoundType::multiLine), 0);

    advance(*b, 4 * 0.045 + 0.17 + 0.01, 10);
    EXPECT_EQ(b->boardInfo->score, 2 * 3 + 6);
    advance(*b, 0.07);
    EXPECT_EQ(gridPicture(*b), "....\n....\n.5..\n.42.\n");
    EXPECT_EQ(b->currentTurn->collections.size(), 1u);
    EXPECT_EQ(b->nextTurns, 1);
    EXPECT_EQ(b->stamp10(), 0);
}

}  // namespace
