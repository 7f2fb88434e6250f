// Congratulation pictures: which picture a kind and count shows, where it sits, the bonus stamps
// it brings when it ends, the draw without repeats, and one taking over from another.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ScoringTestSupport.h"

namespace {

// A picture counts as shown when a console line equals its name exactly, so a test has to clear
// the console before the calls it measures.
class BoardCongratulation : public ScoringTest {
protected:
    // The pictures of the fixture scene's congratulation names printed since the last clear.
    static std::vector<std::string> shownNames() {
        static const std::set<std::string> known = {"double_a", "double_b", "mega", "streak", "clean"};
        // Print order and repeats are kept, because the no-repeat test compares neighbouring
        // draws.
        std::vector<std::string> out;
        for (const auto& line : Console::lines())
            if (known.count(line)) out.push_back(line);
        return out;
    }
};

TEST_F(BoardCongratulation, PictureChosenByKindAndCount) {
    using K = QVLCongratulationKind;
    struct Case {
        K kind;
        int count;
        std::set<std::string> names;  // empty: nothing shown
        float z;
    };
    // In each row that shows a picture, the expected z is 3 plus a tenth of the count: 2 gives
    // 3.2, and 7 gives 3.7 with the picture "mega". The z of 0 in the empty rows is never checked.
    const Case cases[] = {
        {K::multiLine, 2, {"double_a", "double_b"}, 3.2f}, {K::multiLine, 7, {"mega"}, 3.7f},
        {K::multiLine, 1, {}, 0},                          {K::multiLine, 3, {}, 0},
        {K::comboStreak, 3, {"streak"}, 3.3f},             {K::comboStreak, 2, {}, 0},
        {K::clearAll, 6, {"clean"}, 3.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " x" + std::to_string(c.count));
        Console::clear();
        // A fresh board for each case starts the stamps at zero, with no picture left from the
        // case before.
        auto board = scoringBoard(5, 10);
        int completions = 0;
        board->showCongratulation(c.kind, c.count, 2, [&] { ++completions; });
        const auto names = shownNames();
        if (c.names.empty()) {
            EXPECT_TRUE(names.empty());
            EXPECT_FALSE(board->currentCongratulationSprite.has_value());
        } else {
            // A failed ASSERT leaves the test here, before names[0] or the empty optional is read.
            ASSERT_EQ(names.size(), 1u);
            EXPECT_TRUE(c.names.count(names[0]));
            ASSERT_TRUE(board->currentCongratulationSprite.has_value());
            const auto sprite = board->currentCongratulationSprite->sprite;
            EXPECT_FLOAT_EQ(sprite->zPosition(), c.z);
            // The middle of the 5 x 10 grid in zero-based cells: (5 - 1) / 2 = 2 and (10 - 1) / 2
            // = 4.5.
            EXPECT_EQ(sprite->position(), board->positionOfPoint(2.0, 4.5));
        }
        play(*board, 2.5);
        // With no picture to show, the two stamps are not granted and the completion is not called
        // either.
        EXPECT_EQ(board->boardInfo->stamp10, c.names.empty() ? 0 : 2);
        EXPECT_EQ(completions, c.names.empty() ? 0 : 1);
        EXPECT_FALSE(board->currentCongratulationSprite.has_value());
    }
}

TEST_F(BoardCongratulation, EveryNameOnceBeforeAnyRepeats) {
    auto board = scoringBoard();
    Console::clear();
    for (int i = 0; i < 4; ++i) {
        board->showCongratulation(QVLCongratulationKind::multiLine, 2, 0, {});
        play(*board, 1.2);
    }
    const auto names = shownNames();
    ASSERT_EQ(names.size(), 4u);
    // Two names over four draws make two rounds. Draws 1 and 2 are not compared, since a new round
    // may open with the name that ended the last one.
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[2], names[3]);
}

TEST_F(BoardCongratulation, ANewOneTakesOverThePendingStamps) {
    auto board = scoringBoard();
    int firstDone = 0, secondDone = 0;
    board->showCongratulation(QVLCongratulationKind::multiLine, 2, 1, [&] { ++firstDone; });
    // Taken before the second call, which puts another picture in currentCongratulationSprite.
    auto first = board->currentCongratulationSprite->sprite;
    play(*board, 0.3);

    board->showCongratulation(QVLCongratulationKind::comboStreak, 3, 1, [&] { ++secondDone; });
    EXPECT_EQ(first->parent(), nullptr);
    // The takeover itself runs the first completion, with no frame played in between, and the
    // first picture's stamp moves to the second: 1 + 1 = 2 pending.
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(board->currentCongratulationSprite->pendingStamps, 2);

    play(*board, 3);
    // Both stamps arrive when the second picture ends, and the first completion does not run
    // again.
    EXPECT_EQ(board->boardInfo->stamp10, 2);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(BoardCongratulation, SceneWithoutCongratulationsShowsNone) {
    auto board = plainBoard(5, 6);
    Console::clear();
    board->showCongratulation(QVLCongratulationKind::multiLine, 2, 1, {});
    board->showCongratulation(QVLCongratulationKind::clearAll, 6, 5, {});
    advance(*board, 3, 180);
    EXPECT_FALSE(board->currentCongratulationSprite.has_value());
    // The 1 and 5 stamps asked for are dropped, even after three seconds of frames.
    EXPECT_EQ(board->boardInfo->stamp10, 0);
}

}  // namespace
