// The board's side of the guided first game: which popup is due, the staged first turns and the
// drag arrow.
#include <algorithm>
#include <numbers>
#include <string>

#include "board/QVLBoard.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKSpriteNode.h"

namespace {

constexpr float kStagedCellZ = 1;
constexpr float kDragHintZ = 1.9f;
constexpr double kDragHintRepeatSeconds = 3;

// The popup type's raw value is part of the stored key, so changing a raw value makes that popup
// count as not yet shown for every player.
std::string didShowKey(QVLGameSupporterType type) {
    return "kQVLUserDefaultGSDidShow_" + std::string(rawValue(type));
}

// The staged board of one guided step: the columns the player may use and the piece already
// lying on the board.
struct StagedStep {
    std::vector<int> allowedColumns;
    // Cells are given as offsets from the piece's origin, which setUpGameSupporterStep puts at
    // column 3, row 0. The offset (-1, 0) of step 0 therefore lands on column 2.
    std::vector<QVLCellInfo> presetCells;
    int colorIndex;
};

// The table is built on the first call and lives as long as the program, so callers may keep the
// pointer. A step outside 0 to 1 gives null, which callers read as "nothing staged".
const StagedStep* stagedStep(int step) {
    static const StagedStep steps[] = {
        {{0, 1}, {{-1, 0, 2, QVLCellType::normal}, {0, 0, 2, QVLCellType::normal}}, 5},
        {{3}, {{0, 1, 3, QVLCellType::normal}, {0, 0, 2, QVLCellType::normal}}, 3},
    };
    // This range has to match the number of table entries, and updateDragHint repeats the same
    // bounds. A new step needs both places changed.
    if (step < 0 || step > 1) return nullptr;
    return &steps[step];
}

}  // namespace

bool QVLBoard::gameSupporterDidShow(QVLGameSupporterType type) {
    return UserDefaults::standard().boolean(didShowKey(type));
}

void QVLBoard::markGameSupporterShown(QVLGameSupporterType type) {
    UserDefaults::standard().set(didShowKey(type), true);
    UserDefaults::standard().synchronize();
}

// Asking is also marking: a true answer has already stored the popup as shown, so call this only
// when the popup will really be put up. In a guided game where rainbow was shown in an earlier
// game, the first call gives true through the board's own record and the second gives false.
bool QVLBoard::shouldShowGameSupporter(QVLGameSupporterType type) {
    if (type == QVLGameSupporterType::speedup_congra) return false;

    // The popups a guided game shows once more, whatever happened before, with this board's record.
    bool* shownOnThisBoard = nullptr;
    // Types that fall to the default keep a null record, so the stored flag alone decides and they
    // are shown once.
    switch (type) {
        case QVLGameSupporterType::rainbow: shownOnThisBoard = &didShowGS_RainbowBlock; break;
        case QVLGameSupporterType::rainbow_video: shownOnThisBoard = &didShowGS_RainbowVideo; break;
        case QVLGameSupporterType::speedup: shownOnThisBoard = &didShowGS_SpeedUp; break;
        default: break;
    }

    if (gameSupporterDidShow(type)) {
        if (!startWithGameSupporter || !shownOnThisBoard || *shownOnThisBoard) return false;
        *shownOnThisBoard = true;
        markGameSupporterShown(type);
        return true;
    }
    markGameSupporterShown(type);
    // Without this, a popup first shown in a guided game would come up again at the next call,
    // because the stored flag would be set while the board's record was still false.
    if (startWithGameSupporter && shownOnThisBoard) *shownOnThisBoard = true;
    return true;
}

// The column limits are cleared before the early returns, so a game that is not guided, or is past
// its last step, is left with no limits from an earlier step.
void QVLBoard::setUpGameSupporterStep() {
    gameSupporterLimitCases.clear();
    if (!startWithGameSupporter) return;
    const StagedStep* step = stagedStep(gameSupporterStepIndex);
    if (!step) return;

    for (auto& column : cellsOnBoard) {
        for (auto& cell : column) {
            if (cell) cell->removeFromParent();
            cell = nullptr;
        }
    }
    for (const auto& piece : shapesOnBoard)
        if (piece) piece->removeFromParent();
    shapesOnBoard.clear();

    gameSupporterLimitCases = step->allowedColumns;

    std::vector<std::optional<QVLCellInfo>> cells(step->presetCells.begin(), step->presetCells.end());
    QVLShapeInfo info = QVLShapeInfo::fromCells(cells);
    info.shapeXPosition = 3;
    info.shapeYPosition = 0;
    info.colorIndex = step->colorIndex;
    shapesOnBoard.push_back(QVLShape::make(info));

    for (const auto& piece : shapesOnBoard) {
        const std::vector<std::shared_ptr<QVLCell>> pieceCells = piece->cells;
        for (const auto& cell : pieceCells) {
            const int gx = piece->shapeXPosition + cell->localXPosition;
            const int gy = piece->shapeYPosition + cell->localYPosition;
            // A board too small for the staged piece keeps the cells that fit.
            if (gx < 0 || gy < 0 || gx >= int(cellsOnBoard.size()) || gy >= int(cellsOnBoard[gx].size())) {
                Console::line("====== warring ====== staged cell outside the board");
                continue;
            }
            if (cellsOnBoard[gx][gy]) Console::line("====== warring ====== duplicate cell on same position");
            cellsOnBoard[gx][gy] = cell;
            // A node can have only one parent, so the cell leaves the piece's node before it joins
            // the board. It stays in the piece's cell list, which gravity and line removal work
            // from.
            cell->removeFromParent();
            addChild(cell);
            cell->setZPosition(kStagedCellZ);
            cell->setPosition(positionOfGrid(gx, gy));
            cell->setScale(scaleRatio);
        }
    }
    updateLineSums();
}

// Shows the arrow and queues itself again in three seconds. The cycle ends by itself once the step
// leaves 0 to 1 or the column limits are empty.
void QVLBoard::updateDragHint() {
    if (!startWithGameSupporter || gameSupporterStepIndex < 0 || gameSupporterStepIndex > 1) return;
    if (gameSupporterLimitCases.empty()) return;
    if (!gameSupporterDragHintNode) {
        gameSupporterDragHintNode = SKNode::make();
        gameSupporterDragHintNode->setZPosition(kDragHintZ);
        addChild(gameSupporterDragHintNode);
    }
    // This must come before the repeat is queued: showDragHint removes the actions of the same
    // node and would cancel it. For the same reason an extra call restarts the cycle and does not
    // add a second one.
    showDragHint();
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    gameSupporterDragHintNode->run(SKAction::sequence({SKAction::wait(kDragHintRepeatSeconds), SKAction::run([weakBoard] {
                                                           if (auto board = weakBoard.lock()) board->updateDragHint();
                                                       })}));
}

void QVLBoard::showDragHint() {
    if (!gameSupporterDragHintNode) return;
    gameSupporterDragHintNode->removeAllActions();
    gameSupporterDragHintNode->removeAllChildren();
    // The old arrow is already gone here, so while there is no piece or touch is off the hint
    // stays blank, yet the cycle goes on.
    if (gameSupporterLimitCases.empty() || !currentShape || !touchIsEnable) return;

    auto container = SKNode::make();
    auto arrow = SKSpriteNode::withImageNamed("QVL_Tutorial_Arrow");
    arrow->setAlpha(0);
    container->addChild(arrow);
    gameSupporterDragHintNode->addChild(container);

    const CGPoint at = currentShape->position();
    const int column = currentShape->shapeXPosition;
    const bool allowedHere =
        std::find(gameSupporterLimitCases.begin(), gameSupporterLimitCases.end(), column) != gameSupporterLimitCases.end();
    if (allowedHere) {
        // The arrow moves along the container's x axis, so turning the container turns the
        // movement too. A quarter turn clockwise makes it run downwards.
        container->setZRotation(-std::numbers::pi / 2);
        container->setPosition({at.x, at.y - 150});
    } else if (gameSupporterLimitCases.front() < column) {
        // The first allowed column stands for the whole list. In step 0, with columns 0 and 1
        // allowed, a piece at column 3 gives 0 < 3 and the arrow runs left; in step 1, a piece at
        // column 1 gets one running right to 3.
        container->setZRotation(std::numbers::pi);
        container->setPosition({at.x + 50, at.y - 300});
    } else {
        container->setZRotation(0);
        container->setPosition({at.x - 50, at.y - 300});
    }

    auto alpha = SKAction::sequence({SKAction::fadeIn(0.2), SKAction::wait(0.3), SKAction::fadeOut(0.2),
                                     SKAction::wait(0.5), SKAction::fadeOut(0.2)});
    auto movement = SKAction::sequence({SKAction::wait(0.2), SKAction::moveBy(70, 0, 0.5), SKAction::moveBy(-100, 0, 0.1),
                                        SKAction::fadeIn(0.1), SKAction::moveBy(100, 0, 0.5)});
    // Both sequences add up to 1.4 seconds, so the arrow has removed itself well before the next
    // repeat at 3 seconds.
    arrow->run(SKAction::sequence({SKAction::group({alpha, movement}), SKAction::removeFromParent()}));
}
