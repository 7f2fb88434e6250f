// A piece's landing, the settling of the pieces above cleared lines, the line check of classic
// and relax, and the removal of full lines.
#include <algorithm>
#include <memory>
#include <utility>

#include "OtherFiles/Scripts/Labels/QVLLimitedLabel.h"
#include "OtherScripts/QVLParticleSystem.h"
#include "board/QVLBoard.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/Haptics.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKAction.h"
#include "player/QVLSoundManager.h"
#include "player/QVLUserSetting.h"
#include "zpsdk/VibrateCapability.h"

namespace {

// A fall of 4 rows takes 0.12 seconds. landShapes uses the same factor for the movement and for
// the wait after it, so the two stay in step.
constexpr double kSettleSecondsPerRow = 0.03;
// Equals the start delay of a leaving cell plus its move to the line's end (0.1 + 0.2), so the
// stamp step and the follow-up start as the cells arrive. Change the three together.
constexpr double kPassSeconds = 0.3;
constexpr double kCellStartDelay = 0.1;
constexpr double kLineMoveSeconds = 0.2;
constexpr double kDustSeconds = 2.0;
constexpr float kDustZ = 2.1f;
constexpr float kLandedCellZ = 1;
constexpr double kShakeStepSeconds = 0.04;
constexpr int kRainbowShakeCells = 5;
constexpr const char* kDustFile = "QVLDustEffect";

}  // namespace

bool QVLBoard::systemHasImpactFeedback() { return DeviceProfile::current().systemMajorVersion >= 10; }

void QVLBoard::impactFeedback(bool heavy) {
    if (!systemHasImpactFeedback() || !UIDevice::has3DTouchVibrate()) return;
    UIImpactFeedbackGenerator generator(heavy ? UIImpactFeedbackStyle::Heavy : UIImpactFeedbackStyle::Light);
    generator.prepare();
    generator.impactOccurred();
}

// The column is checked against the real table before it is used as an index for the row check, so
// the order of these tests matters.
bool QVLBoard::isGridCell(int x, int y) const {
    return x >= 0 && x < widthMapSize && y >= 0 && y < heightMapSize && x < int(cellsOnBoard.size()) &&
           y < int(cellsOnBoard[x].size());
}

// Null stands for both an empty slot and a place outside the grid. Callers for whom the floor or
// the walls matter test the coordinates themselves.
std::shared_ptr<QVLCell> QVLBoard::gridCell(int x, int y) const {
    return isGridCell(x, y) ? cellsOnBoard[x][y] : nullptr;
}

bool QVLBoard::gridHoldsAnyCell() const {
    for (const auto& column : cellsOnBoard)
        for (const auto& cell : column)
            if (cell) return true;
    return false;
}

void QVLBoard::addDust(CGPoint at, CGFloat particleSpeed) {
    auto dust = QVLParticleSystem::createEmitter(kDustFile, at, kDustZ, kDustSeconds);
    if (!dust) return;
    dust->particlePositionRange = {cellPitch.width * scaleRatio, 1};
    dust->particleSpeed = particleSpeed;
    dust->particleSpeedRange = particleSpeed;
    addChild(dust);
}

// Moves the cells from the piece's node to the board and enters them in the grid. The piece's
// origin must already be at its landing place, since every grid position is computed from it. A
// null piece returns without running the completion.
void QVLBoard::finishLandingMove(const std::shared_ptr<QVLShape>& piece, Completion completion) {
    if (!piece) return;
    const int count = int(piece->cells.size());
    QVLSoundManager::playSound(QVLSoundType::place, Value(count));

    // Dust under the cells that touch the floor or a cell of another piece; the piece's own
    // cells are not in the grid yet.
    for (const auto& cell : piece->cells) {
        const int x = piece->shapeXPosition + cell->localXPosition;
        const int y = piece->shapeYPosition + cell->localYPosition;
        const auto below = gridCell(x, y - 1);
        const bool contact = y == 0 || (below && below->shapeOwner.lock() != piece);
        // The dust sits half a row below the cell's centre, at its lower edge, and is faster for
        // larger pieces: 4 cells give a speed of 30.
        if (contact) addDust(positionOfPoint(x, y - 0.5), 5.0 * count + 10);
    }

    for (const auto& cell : piece->cells) {
        const int x = piece->shapeXPosition + cell->localXPosition;
        const int y = piece->shapeYPosition + cell->localYPosition;
        // An action still running on the cell would go on changing it after the position and scale
        // are set below.
        cell->removeAllActions();
        cell->removeFromParent();
        cell->setScale(scaleRatio);
        cell->setPosition(positionOfGrid(x, y));
        cell->setZPosition(kLandedCellZ);
        addChild(cell);
        if (isGridCell(x, y)) cellsOnBoard[x][y] = cell;
    }
    // The tutorial check and the line check read the number labels and not the grid, so the labels
    // must be up to date before the next step runs.
    updateLineSums();
    piece->removeFromParent();

    // The dropper hands over the after-drop step; without one it runs here.
    if (completion) completion();
    else afterDropLanding();
}

// Runs the steps after a drop in a fixed order: the tutorial check, the rainbow removal, the
// release of the current piece, then settling and the line check. The cells must already be in the
// grid.
void QVLBoard::afterDropLanding() {
    if (currentShape) showShadow(*currentShape, false);

    // The scripted tutorial takes back a drop whose column does not make ten.
    if (startWithTutorial && tutorialStepIndex == 2 && currentShape) {
        updateLineSums();
        // Only the column of the piece's origin is checked, and it must show exactly 10: a sum of
        // 9 or 11 takes the drop back.
        const int column = currentShape->shapeXPosition;
        const bool madeTen = column >= 0 && column < int(columnNumberLabels.size()) &&
                             columnNumberLabels[column]->value == 10;
        if (!madeTen) {
            takeBackTutorialDrop();
            // Returning here leaves currentShape set, so the same piece is still the current one,
            // and neither settling nor the line check runs.
            return;
        }
    }

    // A rainbow piece takes every cell of the colours beneath its rainbow cells.
    std::vector<std::shared_ptr<QVLCell>> rainbowCells;
    std::vector<int> colours;
    if (currentShape) {
        for (const auto& cell : currentShape->cells) {
            if (cell->cellType != QVLCellType::detroySameColor) continue;
            rainbowCells.push_back(cell);
            const int x = currentShape->shapeXPosition + cell->localXPosition;
            const int y = currentShape->shapeYPosition + cell->localYPosition;
            // A rainbow cell on the floor or above an empty slot adds no colour; if no other
            // rainbow cell adds one, only the rainbow cells go.
            if (auto below = gridCell(x, y - 1)) colours.push_back(below->colorIndex);
        }
    }
    CellGroup removed;
    if (!rainbowCells.empty()) {
        for (int x = 0; x < int(cellsOnBoard.size()); ++x) {
            for (int y = 0; y < int(cellsOnBoard[x].size()); ++y) {
                auto& slot = cellsOnBoard[x][y];
                if (!slot) continue;
                const bool isRainbow = std::find(rainbowCells.begin(), rainbowCells.end(), slot) != rainbowCells.end();
                const bool ofColour = std::find(colours.begin(), colours.end(), slot->colorIndex) != colours.end();
                if (!isRainbow && !ofColour) continue;
                // The group keeps the cell alive once its slot and its piece let go of it, so it
                // can still fly off below.
                removed.push_back(slot);
                slot = nullptr;
            }
        }
    }
    firstDestroyCell = true;
    findCenterCell(removed);
    if (int(removed.size()) >= kRainbowShakeCells && systemHasImpactFeedback()) shakeScreen();
    for (const auto& cell : removed) {
        flyOffCell(cell);
        // Emptying the slot is not enough: applyGravity writes every cell in a piece's list back
        // into the grid when the piece moves, so a cell left in the list would return.
        removeCellFromShape(cell);
    }

    for (const auto& guide : tutorialRightShadow) guide->removeFromParent();
    tutorialRightShadow.clear();
    // If the removal took the last piece, landShapes goes straight to the line check without
    // refreshing the sums, which would then still include the removed cells.
    updateLineSums();
    currentShape = nullptr;
    landShapesThenCheckLines();
}

void QVLBoard::takeBackTutorialDrop() {
    for (const auto& cell : currentShape->cells) {
        const int x = currentShape->shapeXPosition + cell->localXPosition;
        const int y = currentShape->shapeYPosition + cell->localYPosition;
        // The slot is cleared only if it still holds this very cell, so a cell of another piece is
        // left alone.
        if (isGridCell(x, y) && cellsOnBoard[x][y] == cell) cellsOnBoard[x][y] = nullptr;
    }
    // Relies on the dropped piece being the last entry of the list. The game state is restored
    // before any tutorial node is looked up, so a missing node costs only the messages.
    if (!shapesOnBoard.empty()) shapesOnBoard.pop_back();
    if (!tutorialNode) return;
    if (tutorialAteTurnCount == 1) {
        if (auto step2 = tutorialNode->childNode("step2"))
            if (auto step1 = step2->childNode("step1"))
                if (auto great = step1->childNode("great")) great->setHidden(true);
    }
    auto step2 = tutorialNode->childNode("step2");
    if (!step2) return;
    if (auto wrongWay = step2->childNode("wrongWay")) {
        wrongWay->setHidden(false);
        wrongWay->setAlpha(0);
        wrongWay->run(SKAction::fadeIn(0.2));
        if (auto label = std::dynamic_pointer_cast<SKLabelNode>(wrongWay->childNode("calculatorLb")))
            if (auto limited = QVLLimitedLabel::convertLabel(label))
                limited->setText(showSumExpression(*currentShape, currentShape->shapeXPosition, nullptr).first);
    }
    if (auto rightWay = step2->childNode("rightWay")) rightWay->setHidden(true);
}

void QVLBoard::landShapesThenCheckLines() {
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    landShapes([weakBoard] {
        if (auto board = weakBoard.lock()) board->collectFullLines();
    });
}

// Settles the pieces in the grid first and animates the result afterwards, so the grid is already
// final while the cells are still moving. The check runs at once if nothing fell, otherwise after
// the longest fall and only if the board still exists.
void QVLBoard::landShapes(Completion check) {
    if (shapesOnBoard.empty()) {
        if (check) check();
        return;
    }

    std::vector<int> oldRows;
    oldRows.reserve(shapesOnBoard.size());
    for (const auto& piece : shapesOnBoard) {
        // The old rows are matched to the pieces by index, so the list must not be reordered or
        // shortened before the falls are measured below.
        oldRows.push_back(piece->shapeYPosition);
        // A piece without cells starts as resting, because applyGravity skips it and would never
        // set the flag.
        piece->shapeIsOnGround = piece->cells.empty();
    }

    // Passes until every piece rests. A pass that moves nothing leaves the grid as it was, so no
    // later pass could move anything either: pieces still not resting (two that hold each other
    // up in the air) stay where they are and count as resting.
    for (;;) {
        bool moved = false;
        bool allGrounded = true;
        // One pass may not be enough. If an upper piece comes before the loose piece under it, it
        // is blocked in the first pass and falls only in the second, after the lower one has
        // moved.
        for (const auto& piece : shapesOnBoard) {
            const int before = piece->shapeYPosition;
            applyGravity(*piece);
            moved = moved || piece->shapeYPosition != before;
            allGrounded = allGrounded && piece->shapeIsOnGround;
        }
        if (allGrounded) break;
        if (!moved) {
            for (const auto& piece : shapesOnBoard) piece->shapeIsOnGround = true;
            break;
        }
    }
    updateLineSums();

    int longestFall = 0;
    for (size_t i = 0; i < shapesOnBoard.size(); ++i) {
        const auto& piece = shapesOnBoard[i];
        const int fall = oldRows[i] - piece->shapeYPosition;
        longestFall = std::max(longestFall, fall);
        if (fall < 1) continue;
        const int count = int(piece->cells.size());
        for (size_t k = 0; k < piece->cells.size(); ++k) {
            const auto& cell = piece->cells[k];
            const int x = piece->shapeXPosition + cell->localXPosition;
            const int y = piece->shapeYPosition + cell->localYPosition;
            const CGPoint to = positionOfGrid(x, y);
            // The cell is still drawn at its old place and slides to the slot it already holds: a
            // piece going from row 5 to row 2 falls 3 rows in 0.09 seconds.
            cell->run(SKAction::moveTo(to, fall * kSettleSecondsPerRow));
            const auto below = gridCell(x, y - 1);
            const bool contact = y == 0 || (below && below->shapeOwner.lock() != piece);
            if (!contact) continue;
            addDust({to.x, to.y - cellPitch.height * scaleRatio / 2}, 15);
            // Tying the sound to the last cell of the list plays it at most once for a piece,
            // however many of its cells touch down.
            if (k + 1 == piece->cells.size()) QVLSoundManager::playSound(QVLSoundType::place, Value(count));
        }
    }

    if (longestFall <= 0) {
        if (check) check();
        return;
    }
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    run(SKAction::wait(longestFall * kSettleSecondsPerRow), [weakBoard, check = std::move(check)] {
        if (weakBoard.lock() && check) check();
    });
}

// Drops one piece as far as it can go in a single call. From row 5, with rows 4 to 2 free and row
// 1 blocked, it ends at row 2. The resting flag is set only when the obstacle is certain to stay.
void QVLBoard::applyGravity(QVLShape& piece) {
    // The test for cells also guarantees that the search below ends: it has no lower bound of its
    // own and stops only when some cell meets an obstacle or the floor.
    if (piece.cells.empty() || piece.shapeIsOnGround) return;

    int reached = piece.shapeYPosition;
    for (int t = piece.shapeYPosition - 1;; --t) {
        bool free = true;
        for (const auto& cell : piece.cells) {
            const int cx = piece.shapeXPosition + cell->localXPosition;
            const int cy = t + cell->localYPosition;
            if (cx < 0 || cx >= widthMapSize || cy < 0) {
                free = false;
                piece.shapeIsOnGround = true;
                continue;
            }
            const auto occupant = gridCell(cx, cy);
            if (!occupant) continue;
            const auto owner = occupant->shapeOwner.lock();
            // The piece's own cells are still in the grid at their old places and must not block
            // its fall.
            if (owner.get() == &piece) continue;
            // A blocking piece that is not resting yet stops this one without grounding it, so a
            // later pass can try again once the lower piece has moved.
            free = false;
            // A cell that belongs to no piece cannot fall: it holds up what rests on it.
            if (!owner || owner->shapeIsOnGround) piece.shapeIsOnGround = true;
        }
        if (!free) break;
        reached = t;
    }
    if (reached >= piece.shapeYPosition) return;

    // Slots are given up under the old row and taken under the new one, so the row changes between
    // the two loops. An upright piece of two cells falling one row has one slot in both sets.
    for (const auto& cell : piece.cells) {
        const int cx = piece.shapeXPosition + cell->localXPosition;
        const int cy = piece.shapeYPosition + cell->localYPosition;
        if (isGridCell(cx, cy) && cellsOnBoard[cx][cy] == cell) cellsOnBoard[cx][cy] = nullptr;
    }
    piece.shapeYPosition = reached;
    for (const auto& cell : piece.cells) {
        const int cx = piece.shapeXPosition + cell->localXPosition;
        const int cy = piece.shapeYPosition + cell->localYPosition;
        if (isGridCell(cx, cy)) cellsOnBoard[cx][cy] = cell;
    }
}

// Decides from the labels alone, so every path here must have refreshed the sums. Columns and rows
// are both collected before anything is removed, which lets a cell count for a full column and a
// full row in the same pass.
void QVLBoard::collectFullLines() {
    const int target = boardInfo ? boardInfo->targetValue : 10;
    auto found = [target](const std::vector<std::shared_ptr<QVLNumberNode>>& labels) {
        std::vector<int> lines;
        // A sum of zero never counts as a full line, even if the target were zero.
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i]->value != 0 && labels[i]->value == target) lines.push_back(int(i));
        return lines;
    };
    auto columns = found(columnNumberLabels);
    auto rows = found(rowNumberLabels);
    if (!columns.empty() || !rows.empty()) {
        destroyLines(std::move(columns), std::move(rows));
        return;
    }
    finishLineChecks();
}

// Reached when no full line is left. Two or more passes in this turn lead to the streak bonus
// before the grid is tested for being empty.
void QVLBoard::finishLineChecks() {
    const int passes = currentTurn ? int(currentTurn->collections.size()) : 0;
    if (passes >= 2) {
        showStreakBonus(passes);
        return;
    }
    if (gridHoldsAnyCell()) {
        continueToNextTurn();
        return;
    }
    Console::line("=== clear all cell ===");
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    // Even a wait of zero hands the bonus to the board's actions, so it does not run inside the
    // current call.
    run(SKAction::wait(0), [weakBoard] {
        if (auto board = weakBoard.lock()) board->clearAllBonus();
    });
}

// Adds the passes of the current turn to those of the latest turns, back to the first turn that
// cleared nothing. With 1 pass now and 2, 1, 0 and 3 before, newest first, the result is 1 + 2 + 1
// = 4. The stored history bounds how far back it can reach.
int QVLBoard::streakCount() const {
    int count = currentTurn ? int(currentTurn->collections.size()) : 0;
    if (!boardInfo) return count;
    for (auto turn = boardInfo->_turnInfos.rbegin(); turn != boardInfo->_turnInfos.rend(); ++turn) {
        if (turn->collections.empty()) break;
        count += int(turn->collections.size());
    }
    return count;
}

// Clears the given lines from the grid and the pieces at once, while the visible cells leave
// through actions. The next step of the turn follows after kPassSeconds.
void QVLBoard::destroyLines(std::vector<int> columns, std::vector<int> rows) {
    if (!currentTurn || !boardInfo) {
        Console::line("destroyLines: no turn record or board info, the pass is skipped");
        return;
    }
    const int lines = int(columns.size() + rows.size());
    if (lines == 0) {
        continueToNextTurn();
        return;
    }
    // Remembering the turn counts it once, even when one drop clears lines in several passes.
    if (startWithTutorial && tutorialLastAteTurnIndex != tutorialTurnCount) {
        ++tutorialAteTurnCount;
        tutorialLastAteTurnIndex = tutorialTurnCount;
    }

    firstDestroyCell = true;
    if (lines < 2) {
        impactFeedback(false);
    } else {
        impactFeedback(true);
        if (systemHasImpactFeedback()) shakeScreen();
        QVLSoundManager::playSound(QVLSoundType::multiLine);
    }
    // Taken before this pass is added to the turn, so the streak does not include the pass being
    // cleared.
    const int streak = streakCount();
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    auto lineStampLater = [&](CGPoint endPoint) {
        // The action runs after this function has returned, so it takes its values by copy. The
        // outer lambda may use references because it is called only from here.
        run(SKAction::sequence({SKAction::wait(kPassSeconds), SKAction::run([weakBoard, streak, endPoint] {
                                    if (auto board = weakBoard.lock()) board->lineStampStep(streak, endPoint);
                                })}));
    };
    auto leave = [](const SKNodePtr& node, const SKActionPtr& removal) {
        node->run(SKAction::sequence({SKAction::wait(kCellStartDelay), removal}));
    };
    auto entryOf = [](const QVLCell& cell) {
        return QVLCellInfo{cell.localXPosition, cell.localYPosition, cell.value, cell.cellType};
    };

    CellGroup removed;
    std::vector<QVLCollectionInfo> pass;
    int crossings = 0;

    for (const int column : columns) {
        // Row -1 lies just below the grid, so a column leaves downwards; a row leaves to the
        // right, at column widthMapSize.
        const CGPoint endPoint = positionOfGrid(column, -1);
        const auto removal = SKAction::sequence(
            {SKAction::group({SKAction::scaleTo(1, kLineMoveSeconds), SKAction::fadeAlphaTo(1, kLineMoveSeconds),
                              SKAction::moveTo(endPoint, kLineMoveSeconds)}),
             SKAction::group({SKAction::fadeOut(kLineMoveSeconds), SKAction::scaleTo(0, kLineMoveSeconds)}),
             SKAction::removeFromParent()});
        lineStampLater(endPoint);
        QVLCollectionInfo record{true, column, {}};
        for (int y = 0; y < heightMapSize; ++y) {
            const auto cell = gridCell(column, y);
            if (!cell) {
                // Empty entries are kept so that an entry's index in the record stays its row, or
                // its column in a row's record.
                record.cellInfos.emplace_back();
                continue;
            }
            const bool rowToo = std::find(rows.begin(), rows.end(), y) != rows.end();
            // Settles which line owns a cell where both are full. At column 2, row 5 the row keeps
            // it; at column 5, row 2 the column takes it and the row later finds the slot empty.
            // Either way the cell is recorded and removed only once.
            if (rowToo && column < y) {
                // The cell stays for its row; a copy of it goes down the column.
                auto copy = QVLCell::make(cell->localXPosition, cell->localYPosition, cell->value, cell->cellType,
                                          false, cell->colorIndex);
                copy->setPosition(cell->position());
                copy->setZPosition(cell->zPosition());
                copy->setXScale(cell->xScale());
                copy->setYScale(cell->yScale());
                // The copied position is relative to the original's parent, so the copy has to
                // join the same one.
                if (auto parent = cell->parent()) parent->addChild(copy);
                leave(copy, removal);
                record.cellInfos.emplace_back();
                ++crossings;
                continue;
            }
            cellsOnBoard[column][y] = nullptr;
            removeCellFromShape(cell);
            leave(cell, removal);
            removed.push_back(cell);
            record.cellInfos.emplace_back(entryOf(*cell));
        }
        pass.push_back(std::move(record));
    }

    // Rows come after columns because the column loop has left them their share of the crossing
    // cells. Run first, they would take every crossing cell.
    for (const int row : rows) {
        const CGPoint endPoint = positionOfGrid(widthMapSize, row);
        const auto removal = SKAction::sequence(
            {SKAction::group({SKAction::scaleTo(1, kLineMoveSeconds), SKAction::fadeAlphaTo(1, kLineMoveSeconds),
                              SKAction::moveTo(endPoint, kLineMoveSeconds)}),
             SKAction::scaleTo(0, 0.1), SKAction::removeFromParent()});
        lineStampLater(endPoint);
        QVLCollectionInfo record{false, row, {}};
        for (int x = 0; x < widthMapSize; ++x) {
            const auto cell = gridCell(x, row);
            if (!cell) {
                record.cellInfos.emplace_back();
                continue;
            }
            cellsOnBoard[x][row] = nullptr;
            removeCellFromShape(cell);
            leave(cell, removal);
            removed.push_back(cell);
            record.cellInfos.emplace_back(entryOf(*cell));
        }
        pass.push_back(std::move(record));
    }

    findCenterCell(removed);
    addStamps(lines);
    // One entry is added for the whole pass, however many lines it holds. finishLineChecks and
    // streakCount count these entries.
    currentTurn->collections.push_back(std::move(pass));

    run(SKAction::sequence({SKAction::wait(kPassSeconds),
                            SKAction::run([weakBoard, lines, crossings, columns = std::move(columns),
                                           rows = std::move(rows)] {
                                auto board = weakBoard.lock();
                                if (!board) return;
                                if (lines == 1) board->afterClearingPass(crossings);
                                else board->afterMultiLinePass(crossings, columns, rows);
                            })}));
}

// Takes the cell out of its piece's list and drops the piece from the board once it has no cells
// left. Callers must not be looping over either list, since both can shrink here. The grid slot is
// left to the caller.
void QVLBoard::removeCellFromShape(const std::shared_ptr<QVLCell>& cell) {
    const auto owner = cell ? cell->shapeOwner.lock() : nullptr;
    if (!owner) {
        Console::line("wth????");
        return;
    }
    auto& cells = owner->cells;
    if (!cells.empty()) {
        const auto at = std::find(cells.rbegin(), cells.rend(), cell);
        if (at == cells.rend()) Console::line("wth????");
        else cells.erase(std::next(at).base());
    }
    if (cells.empty()) {
        const auto at = std::find(shapesOnBoard.rbegin(), shapesOnBoard.rend(), owner);
        if (at == shapesOnBoard.rend()) Console::line("wth????");
        else shapesOnBoard.erase(std::next(at).base());
    }
}

void QVLBoard::shakeScreen() {
    if (!QVLUserSetting::shared().vibrateEnabled() && UIDevice::has3DTouchVibrate()) return;
    // These are offsets from the resting place, not steps. The last one must stay {0, 0}, or the
    // board would end up displaced after a shake.
    static constexpr CGFloat kOffsets[][2] = {{7, -3.5}, {-3.5, -10}, {-7, 0}, {3.5, 5}, {0, 0}};
    std::vector<SKActionPtr> moves;
    CGFloat previousX = 0, previousY = 0;
    for (const auto& offset : kOffsets) {
        // Each move is the difference from the previous offset: first (7, -3.5), then (-10.5,
        // -6.5). The differences add up to zero, so shakes that overlap still bring the board back
        // to its place.
        moves.push_back(SKAction::moveBy(offset[0] - previousX, offset[1] - previousY, kShakeStepSeconds));
        previousX = offset[0];
        previousY = offset[1];
    }
    run(SKAction::sequence(std::move(moves)));
    if (auto owner = delegate.lock()) owner->boardDidShake();
}
