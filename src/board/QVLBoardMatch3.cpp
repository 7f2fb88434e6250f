/*
 * Clears groups of touching cells that share a colour, in one pass after the shapes have settled.
 * A flood fill over the grid collects the groups, those that are too small are dropped, and the
 * rest leave together; when nothing is left to clear, control goes to finishLineChecks instead.
 * The pass empties the grid places at once, while the fly-offs and the follow-up run later as
 * timed actions. Those actions hold weak pointers, so a pending one does not keep the board alive.
 */
#include "board/QVLBoardMatch3.h"

#include <algorithm>
#include <memory>

#include "platform/foundation/Console.h"
#include "platform/scene/SKAction.h"
#include "player/QVLSoundManager.h"

namespace {

constexpr size_t kSmallestGroup = 3;
// Used both for the delay between rows and for the length of the whole pass, so the two stay in
// step when it changes.
constexpr double kFlyOffStepSeconds = 0.045;
constexpr double kPassTailSeconds = 0.17;

}  // namespace

void QVLBoardMatch3::landShapesThenCheckLines() {
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    landShapes([weakBoard] {
        if (auto board = std::dynamic_pointer_cast<QVLBoardMatch3>(weakBoard.lock())) board->afterMatch3Landing();
    });
}

std::vector<QVLBoardMatch3::GridGroup> QVLBoardMatch3::findMatchGroups() {
    const int w = std::max(widthMapSize, 0);
    const int h = std::max(heightMapSize, 0);
    // Indexed column first, like cellsOnBoard. All searches of one call share it, so a cell taken
    // by one group cannot start a second.
    VisitMarks marks(size_t(w), std::vector<bool>(size_t(h), false));
    const std::vector<GridPlace> steps{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<GridGroup> groups;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (auto group = floodFillGroup(x, y, -1, marks, steps)) groups.push_back(std::move(*group));
    return groups;
}

// Recurses with the start cell's own colour, so -1 is only passed for the start. With one colour
// at (0,0), (1,0) and (0,1), the result is those three places in that order.
std::optional<QVLBoardMatch3::GridGroup> QVLBoardMatch3::floodFillGroup(int x, int y, int colorIndex,
                                                                        VisitMarks& marks,
                                                                        const std::vector<GridPlace>& steps) {
    if (x < 0 || y < 0 || x >= int(marks.size()) || y >= int(marks[x].size()) || marks[x][y]) return std::nullopt;
    const auto cell = gridCell(x, y);
    if (!cell) return std::nullopt;
    const int colour = cell->colorIndex;
    if (colorIndex != -1 && colorIndex != colour) return std::nullopt;
    // Marked before the recursion, or two neighbours would call each other without end. A cell of
    // another colour returned above unmarked, so it can still begin its own group.
    marks[x][y] = true;
    GridGroup group{{x, y}};
    for (const auto& [dx, dy] : steps)
        if (auto more = floodFillGroup(x + dx, y + dy, colour, marks, steps))
            group.insert(group.end(), more->begin(), more->end());
    return group;
}

void QVLBoardMatch3::afterMatch3Landing() {
    auto groups = findMatchGroups();
    std::erase_if(groups, [](const GridGroup& group) { return group.size() < kSmallestGroup; });
    if (!groups.empty()) {
        destroyCellGroups(std::move(groups));
        return;
    }
    finishLineChecks();
}

void QVLBoardMatch3::destroyCellGroups(std::vector<GridGroup> groups) {
    if (!currentTurn || !boardInfo) {
        Console::line("destroyCellGroups: no turn record or board info, the pass is skipped");
        return;
    }
    const size_t n = groups.size();
    if (n == 0) {
        continueToNextTurn();
        return;
    }

    firstDestroyCell = true;
    if (n == 1) {
        impactFeedback(false);
    } else {
        impactFeedback(true);
        shakeScreen();
        QVLSoundManager::playSound(QVLSoundType::multiLine);
    }

    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    CellGroup removed;
    std::vector<CellGroup> cellGroups;
    std::vector<QVLCollectionInfo> pass;
    for (const auto& group : groups) {
        CellGroup cells;
        QVLCollectionInfo record{true, 0, {}};
        for (const auto& [x, y] : group) {
            const auto cell = gridCell(x, y);
            if (!cell) continue;
            // The place is emptied now, long before the cell has flown off. The cell itself lives
            // on through the lists handed to the follow-up below.
            cellsOnBoard[x][y] = nullptr;
            removeCellFromShape(cell);
            // The cells leave row by row from the bottom.
            const std::weak_ptr<QVLCell> weakCell = cell;
            cell->run(SKAction::sequence({SKAction::wait((y + 1) * kFlyOffStepSeconds),
                                          SKAction::run([weakBoard, weakCell] {
                                              auto board = weakBoard.lock();
                                              auto flying = weakCell.lock();
                                              if (board && flying) board->flyOffCell(flying);
                                          })}));
            cells.push_back(cell);
            record.cellInfos.emplace_back(
                QVLCellInfo{cell->localXPosition, cell->localYPosition, cell->value, cell->cellType});
        }
        removed.insert(removed.end(), cells.begin(), cells.end());
        cellGroups.push_back(std::move(cells));
        pass.push_back(std::move(record));
    }
    // Must come before the follow-up is built, because removed is moved into it and is empty
    // afterwards.
    findCenterCell(removed);
    currentTurn->collections.push_back(std::move(pass));

    // The larger side covers the delay of the top row. On a 10 by 20 grid the top row starts after
    // 20 * 0.045 = 0.9 s and the follow-up runs after 1.07 s.
    const double wait = std::max(widthMapSize, heightMapSize) * kFlyOffStepSeconds + kPassTailSeconds;
    run(SKAction::sequence({SKAction::wait(wait), SKAction::run([weakBoard, removed = std::move(removed),
                                                                  cellGroups = std::move(cellGroups)] {
                                auto board = weakBoard.lock();
                                if (!board) return;
                                if (cellGroups.size() == 1) board->afterGroupPass(removed);
                                else board->afterMultiGroupPass(removed, cellGroups);
                            })}));
}
