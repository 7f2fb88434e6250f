// Cells leaving one by one: the pass's points arrive once, with the chosen cell nearest the
// reference point; the removal sound plays on the first departure only; a cell already off the
// board still brings the points; a newer pass replaces an older one's choice.
#include <string>
#include <vector>

#include "ScoringTestSupport.h"

namespace {

class BoardRemoval : public ScoringTest {
protected:
    // A cell on the board at a node position.
    static std::shared_ptr<QVLCell> cellAt(QVLBoard& board, CGPoint position, int value) {
        auto cell = QVLCell::make(0, 0, value, QVLCellType::normal, false, 0);
        board.addChild(cell);
        cell->setPosition(position);
        return cell;
    }
    int removalSounds() {
        int n = 0;
        for (const auto& file : takePlayed())
            if (file == fileOf(QVLSoundType::woodDrop) || file == fileOf(QVLSoundType::woodDropAlt)) ++n;
        return n;
    }
};

TEST_F(BoardRemoval, PassPointsArriveOnceWithTheChosenCellInAnyOrder) {
    // On 5 x 10 the reference point is (2, 4.5) in node points; the cell at (10, 4) is nearest.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        auto board = scoringBoard(5, 10);
        auto owner = std::make_shared<RecordingOwner>();
        board->delegate = owner;
        const QVLBoard::CellGroup cells = {cellAt(*board, {300, 4}, 3), cellAt(*board, {10, 4}, 5),
                                           cellAt(*board, {-200, 90}, 6)};
        board->firstDestroyCell = true;
        board->findCenterCell(cells);
        takePlayed();
        EXPECT_EQ(board->removedCellsTotal, 14);
        EXPECT_EQ(board->centerCell.lock(), cells[1]);

        bool chosenGone = false;
        for (int i : order) {
            EXPECT_EQ(board->scoreLabel->hasActions(), chosenGone);
            board->flyOffCell(cells[size_t(i)]);
            chosenGone = chosenGone || i == 1;
            EXPECT_EQ(board->boardInfo->score, chosenGone ? 14 : 0);
        }
        EXPECT_EQ(board->currentTurn->totalScore, 14);
        EXPECT_EQ(owner->stampCounts.size(), 1u);
        EXPECT_EQ(removalSounds(), 1);
        EXPECT_EQ(cells[0]->zPosition(), 10);
    }
}

TEST_F(BoardRemoval, TieKeepsTheEarlierCell) {
    auto board = scoringBoard(7, 7);  // reference point (3, 3)
    auto later = cellAt(*board, {3 - 40, 3}, 2);
    auto earlier = cellAt(*board, {3 + 40, 3}, 4);
    board->findCenterCell({earlier, later});
    EXPECT_EQ(board->centerCell.lock(), earlier);
    board->flyOffCell(later);
    EXPECT_EQ(board->boardInfo->score, 0);
    board->flyOffCell(earlier);
    EXPECT_EQ(board->boardInfo->score, 6);
}

TEST_F(BoardRemoval, CellOffTheBoardIsOnlyRemovedButStillBringsThePoints) {
    auto board = scoringBoard();
    auto loose = QVLCell::make(0, 0, 5, QVLCellType::normal, false, 0);
    board->findCenterCell({loose});
    board->flyOffCell(loose);
    EXPECT_EQ(board->boardInfo->score, 5);
    EXPECT_FALSE(loose->hasActions());
    EXPECT_EQ(loose->parent(), nullptr);
}

TEST_F(BoardRemoval, NewerPassReplacesTheChoiceAndEmptyPassResets) {
    auto board = scoringBoard();
    auto old = cellAt(*board, {0, 0}, 6);
    auto fresh = cellAt(*board, {0, 0}, 2);
    board->findCenterCell({old});
    board->findCenterCell({fresh});
    board->flyOffCell(old);
    EXPECT_EQ(board->boardInfo->score, 0);
    board->flyOffCell(fresh);
    EXPECT_EQ(board->boardInfo->score, 2);

    board->findCenterCell({});
    EXPECT_EQ(board->centerCell.lock(), nullptr);
    EXPECT_EQ(board->removedCellsTotal, 0);
}

TEST_F(BoardRemoval, RemovalSoundOnlyOnTheFirstDepartureAfterTheFlag) {
    auto board = scoringBoard();
    takePlayed();
    // Cells flown with no pass choice (the continue after a loss) bring no points.
    for (int i = 0; i < 3; ++i) board->flyOffCell(cellAt(*board, {0, 0}, 4));
    EXPECT_EQ(removalSounds(), 1);
    EXPECT_EQ(board->boardInfo->score, 0);
    board->firstDestroyCell = true;
    board->playFirstDestroySound();
    board->flyOffCell(cellAt(*board, {0, 0}, 4));
    EXPECT_EQ(removalSounds(), 1);
    EXPECT_FALSE(board->firstDestroyCell);
}

}  // namespace
