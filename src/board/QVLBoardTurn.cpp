// The game's lifecycle on the board (start, restart, reset, loss and continue), the turn cycle
// (next piece, its entry, the end of a turn) and the turn record with the saved game.
//
// Sections:
//   [Lifecycle]   startGame, restartBoard, resetHud
//   [Loss]        loseGame, the offer to continue and its answer, continueAfterLose
//   [Turn]        drawing pieces, nextTurn, the entry of the piece, the end of a turn
//   [Popups]      showing a popup over the paused board and resuming
//   [Tutorial]    the scripted tutorial's column-completing piece
//   [Saving]      saveTurnInfo, saveGame
#include <algorithm>
#include <cstdint>

#include "OtherScripts/PhysicsDrop.h"
#include "ScenesAndNodes/QVLMainScene.h"
#include "ScenesAndNodes/QVLScreenServices.h"
#include "board/QVLBoard.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Random.h"
#include "platform/scene/SKAction.h"
#include "platform/services/Analytics.h"
#include "player/QVLSoundManager.h"
#include "zpsdk/ZPAds/ZPRewarded.h"

namespace {

constexpr float kWaitingShapeZ = 2;
constexpr double kEntrySeconds = 0.2;
constexpr float kRestartCellZ = 2;
constexpr float kRestartFlyingCellZ = 10;
constexpr CGFloat kRestartDropForce = 3500;
constexpr int kContinueClearedRows = 5;

SKActionPtr easedOut(SKActionPtr action) {
    action->setTimingMode(SKActionTimingMode::EaseOut);
    return action;
}

// Runs the block after a wait on the board node, while the board exists.
void afterDelay(QVLBoard& board, double seconds, std::function<void(QVLBoard&)> block) {
    const std::weak_ptr<SKNode> weakBoard = board.shared_from_this();
    board.run(SKAction::sequence({SKAction::wait(seconds), SKAction::run([weakBoard, block = std::move(block)] {
                  if (auto node = weakBoard.lock()) block(static_cast<QVLBoard&>(*node));
              })}));
}

// Throws a cell off the board the way a restart clears it.
void dropCellAway(const std::shared_ptr<QVLCell>& cell) {
    if (!cell) return;
    cell->setZPosition(kRestartCellZ);
    if (!cell->parent()) {
        cell->removeFromParent();
        return;
    }
    cell->setZPosition(kRestartFlyingCellZ);
    dropWithPhysics(*cell, kRestartDropForce);
    cell->run(SKAction::sequence({SKAction::wait(0.4), SKAction::fadeOut(0.3)}));
}

bool isRainbowPiece(const QVLShape& piece) {
    return std::any_of(piece.cells.begin(), piece.cells.end(),
                       [](const auto& cell) { return cell && cell->cellType == QVLCellType::detroySameColor; });
}

int valueSum(const QVLShape& piece) {
    int sum = 0;
    for (const auto& cell : piece.cells) sum += cell->value;
    return sum;
}

}  // namespace

// ---- [Lifecycle] --------------------------------------------------------------------------------

void QVLBoard::startGame() {
    if (startWithGameSupporter) Analytics::logEvent("gs_tutorial_start");

    // Columns from the middle outward: again and again the middle one of those not yet taken.
    std::vector<int> remaining;
    for (int x = 0; x < widthMapSize; ++x) remaining.push_back(x);
    currentShapeAllCases.clear();
    while (!remaining.empty()) {
        const size_t middle = (remaining.size() - 1) / 2;
        currentShapeAllCases.push_back(remaining[middle]);
        remaining.erase(remaining.begin() + std::ptrdiff_t(middle));
    }

    if (!currentShape) {
        if (nextShape) {
            currentShape = nextShape;
            nextShape = nullptr;
        } else {
            currentShape = drawNewShape();
        }
    }
    if (!nextShape) nextShape = drawNewShape();

    for (const auto& piece : {currentShape, nextShape}) {
        if (!piece) continue;
        piece->setPosition(repareShapePosition);
        piece->setZPosition(kWaitingShapeZ);
    }

    createRainbowBarPiece();
    updateRainbowBar(0.5);

    if (currentShape) {
        currentShape->setScale(0);
        currentShape->setPosition(currentShapeMold->position());
    }

    updateSpeedLevel();
    updateMaxSpeedPanel();
    nextTurn();
}

void QVLBoard::restartBoard(Completion completion, double duration) {
    if (boardInfo) removeSavedBoardInfo(boardInfo->gameMode);

    setPaused(false);
    setSpeed(1);
    boardCropNode->setPaused(false);
    boardCropNode->setSpeed(1);

    for (const auto* labels : {&columnNumberLabels, &rowNumberLabels}) {
        for (const auto& label : *labels) {
            label->value = 0;
            if (label->numberLabel) label->numberLabel->setValue(0, false, true);
        }
    }

    if (boardInfo) boardInfo = QVLBoardInfo(boardInfo->gameMode, widthMapSize, heightMapSize);

    firstDestroyCell = true;
    playFirstDestroySound();

    for (auto& column : cellsOnBoard) {
        for (auto& cell : column) {
            dropCellAway(cell);
            cell = nullptr;
        }
    }
    if (nextShape)
        for (const auto& cell : nextShape->cells) dropCellAway(cell);
    if (currentShape) {
        showShadow(*currentShape, false);
        for (const auto& cell : currentShape->cells) dropCellAway(cell);
    }

    run(SKAction::sequence({SKAction::wait(duration), SKAction::run([completion = std::move(completion)] {
            if (completion) completion();
        })}));
}

void QVLBoard::resetHud() {
    for (const auto& column : cellsOnBoard)
        for (const auto& cell : column)
            if (cell) cell->setHidden(true);
    if (currentShape) {
        currentShape->setHidden(true);
        showShadow(*currentShape, false);
    }
    if (nextShape) nextShape->setHidden(true);

    if (magicShapeProgressBar) magicShapeProgressBar->setProgress(0, 0);
    if (scoreLabel) scoreLabel->setValue(0);
    if (levelLabel)
        if (auto text = levelLabel->label.lock()) text->setText("0");

    for (const auto* labels : {&columnNumberLabels, &rowNumberLabels}) {
        for (const auto& label : *labels) {
            label->value = 0;
            if (label->numberLabel) label->numberLabel->setValue(0, false, false);
        }
    }
}

// ---- [Loss] -------------------------------------------------------------------------------------

void QVLBoard::loseGame() {
    gameWasLose = true;
    if (boardInfo) removeSavedBoardInfo(boardInfo->gameMode);
    updateRainbowOffer(false);

    // A last turn that cleared something gets time for its effects before the sweep.
    const bool lastTurnCleared =
        boardInfo && !boardInfo->_turnInfos.empty() && !boardInfo->_turnInfos.back().collections.empty();
    const double lead = lastTurnCleared ? 1.2 : 0.1;

    afterDelay(*this, lead, [](QVLBoard& board) { board.shareImage = board.captureSharePicture(); });

    // Diagonal by diagonal from the top right corner, 0.1 s apart.
    const int w = widthMapSize;
    const int h = heightMapSize;
    for (int x = 0; x < int(cellsOnBoard.size()); ++x) {
        for (int y = 0; y < int(cellsOnBoard[x].size()); ++y) {
            const auto& cell = cellsOnBoard[x][y];
            if (!cell) continue;
            const double wait = lead + ((w - 1 - x) + (h - 1 - y)) * 0.1;
            const std::weak_ptr<QVLCell> weakCell = cell;
            cell->run(SKAction::sequence({SKAction::wait(wait), SKAction::run([weakCell] {
                                              QVLSoundManager::playSound(QVLSoundType::outOfLine);
                                              if (auto dimmed = weakCell.lock()) dimmed->setDimmed(false, 0.3);
                                          })}));
        }
    }

    afterDelay(*this, lead + (w + h) * 0.1 + 1.0, [](QVLBoard& board) { board.offerContinueOrFinish(); });
}

void QVLBoard::offerContinueOrFinish() {
    // One offer per board, and only with a video to pay for it.
    if (!didContinue && ZPRewarded::shared().isVideoReady()) {
        askForContinue();
        didContinue = true;
        return;
    }
    if (auto owner = delegate.lock()) owner->boardDidLose();
}

void QVLBoard::askForContinue() {
    gameSupporterIsShowing = QVLGameSupporterType::askforcontinue;
    const std::weak_ptr<SKNode> weakBoard = shared_from_this();
    auto answer = [weakBoard](const Value& result) {
        if (auto node = weakBoard.lock()) static_cast<QVLBoard&>(*node).handleContinueAnswer(result);
    };
    // No screen stack to ask: the offer counts as declined, so the game still ends.
    if (!showSupporterPopup(QVLGameSupporterType::askforcontinue, answer)) answer(Value());
}

void QVLBoard::handleContinueAnswer(const Value& answer) {
    // Only a Boolean true is a yes; anything else, or no answer, ends the game.
    const bool accepted = answer.isBool() && answer.asBool().value_or(false);
    if (accepted) {
        continueAfterLose();
    } else if (auto owner = delegate.lock()) {
        owner->boardDidLose();
    }
    gameSupporterIsShowing.reset();
}

void QVLBoard::continueAfterLose() {
    gameWasLose = false;
    for (int y = 0; y < heightMapSize; ++y) {
        for (int x = 0; x < widthMapSize && x < int(cellsOnBoard.size()); ++x) {
            if (y >= int(cellsOnBoard[x].size())) continue;
            const auto cell = cellsOnBoard[x][y];
            if (!cell) continue;
            cell->setDimmed(true, 0);
            if (y < kContinueClearedRows) {
                cellsOnBoard[x][y] = nullptr;
                removeCellFromShape(cell);
                flyOffCell(cell);
            }
        }
    }
    // The continue is a turn of its own for the piece that comes in again: what it clears is
    // recorded there, and the last turn before the loss (already in the history) is neither
    // recorded a second time nor paid its streak bonus again.
    if (currentShape) currentTurn = QVLTurnInfo{currentShape->shapeInfo(), 0, {}};
    else currentTurn = QVLTurnInfo{};
    afterDelay(*this, 0.5, [](QVLBoard& board) { board.landShapesThenCheckLines(); });
}

// ---- [Turn] -------------------------------------------------------------------------------------

std::shared_ptr<QVLShape> QVLBoard::generateShape(TotalCellInShape count) {
    if (!boardInfo) {
        Console::line("QVLBoard: generateShape without a board info");
        return nullptr;
    }
    const ShapeDescription description =
        QVLShapeRandomCreator::makeShapeDescription(count, boardInfo->gameMode, boardInfo->stamp10);
    return QVLShape::make(QVLShape::shapeInfoFromDescription(description));
}

std::shared_ptr<QVLShape> QVLBoard::drawNewShape() {
    if (!boardInfo) {
        Console::line("QVLBoard: no piece can be drawn without a board info");
        return nullptr;
    }
    const TotalCellInShape count = QVLShapeRandomCreator::randomTotalCellInShape(boardInfo->gameMode, boardInfo->stamp10);
    auto piece = generateShape(count);
    // The opening pieces of a game never complete a line by themselves.
    while (piece && boardInfo->totalTurnCount == 0 && valueSum(*piece) == boardInfo->targetValue) {
        Console::line("generateShape: working");
        piece = generateShape(count);
    }
    if (!piece) return nullptr;
    addChild(piece);
    piece->setZPosition(kWaitingShapeZ);
    return piece;
}

void QVLBoard::nextTurn() {
    bool promoted = false;
    if (!currentShape) {
        if (!nextShape) nextShape = drawNewShape();
        auto fresh = drawNewShape();
        currentShape = nextShape;
        nextShape = fresh;
        promoted = true;
        if (nextShape) {
            nextShape->setPosition(repareShapePosition);
            nextShape->setScale(nextShapeScaleRatio);
        }
    }
    // A rainbow piece that has just become current may bring its popup first; the turn then
    // goes on from here with that piece (afterRainbowPieceEntered runs nextTurn again).
    if (promoted && currentShape && isRainbowPiece(*currentShape)) {
        afterRainbowPieceEntered();
        return;
    }

    ++gameSupporterStepIndex;
    setUpGameSupporterStep();
    if (startWithGameSupporter && gameSupporterStepIndex == 2) {
        afterDelay(*this, 1.0, [](QVLBoard& board) {
            const std::weak_ptr<SKNode> weakBoard = board.shared_from_this();
            board.pauseForSupporter(QVLGameSupporterType::gameplay_congra, [weakBoard] {
                if (auto node = weakBoard.lock()) static_cast<QVLBoard&>(*node).resumeAfterSupporter();
            });
        });
    }

    if (!currentShape) {
        Console::line("QVLBoard: nextTurn without a piece to play");
        return;
    }
    if (currentShapeAllCases.empty()) {
        Console::line("QVLBoard: nextTurn on a board without columns");
        return;
    }

    QVLShape& piece = *currentShape;
    const int entryRow = heightMapSize - piece.rowLowestIndex;
    piece.shapeYPosition = entryRow;

    currentShapeDroppableCases.clear();
    currentShapeDropPosition.clear();
    for (int column : currentShapeAllCases) {
        piece.shapeXPosition = column;
        if (auto landing = findLandingRow(piece)) {
            currentShapeDroppableCases.push_back(column);
            currentShapeDropPosition.push_back(*landing);
        }
    }

    saveTurnInfo();

    const std::weak_ptr<SKNode> weakBoard = shared_from_this();
    auto glideIn = [this, &piece](std::function<void()> arrived) {
        piece.removeAllActions();
        piece.run(SKAction::group({easedOut(SKAction::scaleTo(1, kEntrySeconds)),
                                   easedOut(SKAction::moveTo(snappedPositionOfShape(piece), kEntrySeconds))}),
                  std::move(arrived));
    };

    if (currentShapeDroppableCases.empty()) {
        // Nowhere to land: the piece still comes in, in the most central column, then the game is lost.
        piece.shapeXPosition = currentShapeAllCases.front();
        glideIn([weakBoard] {
            auto node = weakBoard.lock();
            if (!node) return;
            QVLSoundManager::playSound(QVLSoundType::silent);
            static_cast<QVLBoard&>(*node).loseGame();
        });
        Console::line("lose game");
        return;
    }

    piece.shapeXPosition = currentShapeDroppableCases.front();
    allYPosCases = {entryRow};
    showShadow(piece, true);
    updateCountPreview();
    glideIn([weakBoard] {
        if (auto node = weakBoard.lock()) static_cast<QVLBoard&>(*node).afterPieceEntered();
    });

    if (nextShape) {
        nextShape->setPosition(nextShapeMold->position());
        nextShape->setScale(0);
        nextShape->run(easedOut(SKAction::scaleTo(nextShapeScaleRatio, kEntrySeconds)));
    }
    if (!isShowingMagicShapeAnimation) updateRainbowBar(0.5);
    updateRainbowOffer(ZPRewarded::shared().isVideoReady());
}

void QVLBoard::afterPieceEntered() {
    QVLSoundManager::playSound(QVLSoundType::silent);
    auto release = [](QVLBoard& board) {
        board.shapeState = movingShapeState::waiting;
        board.enableTouch();
    };
    if (startWithGameSupporter && gameSupporterStepIndex < 2) {
        const auto type =
            gameSupporterStepIndex == 1 ? QVLGameSupporterType::gameplay_2 : QVLGameSupporterType::gameplay_1;
        gameSupporterIsShowing = type;
        const std::weak_ptr<SKNode> weakBoard = shared_from_this();
        auto closed = [weakBoard, release](const Value&) {
            auto node = weakBoard.lock();
            if (!node) return;
            auto& board = static_cast<QVLBoard&>(*node);
            release(board);
            board.gameSupporterIsShowing.reset();
        };
        // Without a screen stack the piece is released at once.
        if (!showSupporterPopup(type, closed)) closed(Value());
        return;
    }
    release(*this);
}

void QVLBoard::afterRainbowPieceEntered() {
    if (shouldShowGameSupporter(QVLGameSupporterType::rainbow)) {
        afterDelay(*this, 1.0, [](QVLBoard& board) { board.showRainbowSupporter(); });
        return;
    }
    isShowingMagicShapeAnimation = false;
    updateRainbowBar(0.5);
    nextTurn();
}

void QVLBoard::showRainbowSupporter() {
    const std::weak_ptr<SKNode> weakBoard = shared_from_this();
    auto closed = [weakBoard](const Value&) {
        auto node = weakBoard.lock();
        if (!node) return;
        auto& board = static_cast<QVLBoard&>(*node);
        board.closeRainbowPopup();
        board.updateRainbowBar(0.5);
        board.nextTurn();
    };
    if (!QVLMainScene::shared() || !QVLMainScene::shared()->mainNode) {
        // Nothing to show: the turn goes on as if the popup had closed without an answer.
        const Value noAnswer;
        closed(noAnswer);
        return;
    }
    setBoardPausedForPopup(true);
    gameSupporterIsShowing = QVLGameSupporterType::rainbow;
    showSupporterPopup(QVLGameSupporterType::rainbow, closed);
}

void QVLBoard::closeRainbowPopup() {
    setBoardPausedForPopup(false);
    isShowingMagicShapeAnimation = false;
    // Cleared before play goes on, so a popup the next turn brings up keeps its own mark.
    gameSupporterIsShowing.reset();
}

void QVLBoard::continueToNextTurn() {
    if (boardInfo && currentTurn) boardInfo->appendTurnInfo(*currentTurn);
    saveTurnInfo();
    if (startWithGameSupporter && gameSupporterStepIndex == 0) {
        afterDelay(*this, 1.0, [](QVLBoard& board) { board.nextTurn(); });
        return;
    }
    nextTurn();
}

// ---- [Popups] -----------------------------------------------------------------------------------

bool QVLBoard::showSupporterPopup(QVLGameSupporterType type, std::function<void(const Value&)> completion) {
    auto scene = QVLMainScene::shared();
    if (!scene || !scene->mainNode) return false;
    scene->mainNode->showInGameSupporter(type, std::move(completion));
    return true;
}

void QVLBoard::setBoardPausedForPopup(bool paused) {
    setPaused(paused);
    setSpeed(paused ? 0 : 1);
    boardCropNode->setPaused(paused);
    boardCropNode->setSpeed(paused ? 0 : 1);
}

void QVLBoard::pauseForSupporter(QVLGameSupporterType type, Completion completion) {
    if (!QVLMainScene::shared() || !QVLMainScene::shared()->mainNode) {
        // No popup can come up, so nothing would resume the board: play goes on.
        if (completion) completion();
        return;
    }
    setBoardPausedForPopup(true);
    gameSupporterIsShowing = type;
    const std::weak_ptr<SKNode> weakBoard = shared_from_this();
    showSupporterPopup(type, [weakBoard, completion = std::move(completion)](const Value&) {
        if (weakBoard.lock() && completion) completion();
    });
}

void QVLBoard::resumeAfterSupporter() {
    setBoardPausedForPopup(false);
    gameSupporterIsShowing.reset();
}

// ---- [Tutorial] ---------------------------------------------------------------------------------

std::pair<std::shared_ptr<QVLShape>, int> QVLBoard::makeColumnCompletingShape() {
    // A column whose sum no other column shares is the one to complete.
    std::vector<std::vector<int>> bySum(10);
    for (int x = 0; x < int(columnNumberLabels.size()); ++x) {
        const auto sum = columnNumberLabels[x]->value;
        if (sum >= 0 && sum < 10) bySum[size_t(sum)].push_back(x);
    }
    std::vector<int> alone;
    for (const auto& columns : bySum)
        if (columns.size() == 1) alone.push_back(columns.front());
    int target = 0;
    if (!alone.empty())
        target = alone[Random::uniformBelow(std::uint32_t(alone.size()))];
    else if (widthMapSize > 0)
        target = int(Random::uniformBelow(std::uint32_t(widthMapSize)));

    const int sum = target < int(columnNumberLabels.size()) ? int(columnNumberLabels[target]->value) : 0;
    std::vector<int> counts{1, 1, 2, 2, 2};
    if (sum <= 3) counts = {2};
    if (sum >= 9) counts = {1};
    const int count = counts[Random::uniformBelow(std::uint32_t(counts.size()))];

    std::vector<int> values = splitIntoCellValues(boardInfo ? boardInfo->targetValue - sum : 10 - sum, count);
    // A column already at the target (only a random pick lands there) gets a single 1.
    if (values.empty()) values = {1};
    std::vector<std::optional<QVLCellInfo>> cells;
    for (int i = 0; i < int(values.size()); ++i) cells.push_back(QVLCellInfo{0, i, values[size_t(i)], QVLCellType::normal});
    return {QVLShape::make(QVLShapeInfo::fromCells(cells)), target};
}

std::vector<int> QVLBoard::splitIntoCellValues(int total, int count) {
    if (count <= 0 || 6 * count < total || total < count) return {};
    std::vector<int> values;
    int remaining = total;
    for (int i = 0; i < count - 1; ++i) {
        const int toCome = count - 1 - i;
        const int low = std::max(1, remaining - 6 * toCome);
        const int high = std::min(remaining - toCome, 6);
        const int value = low + int(Random::uniformBelow(std::uint32_t(high - low + 1)));
        values.push_back(value);
        remaining -= value;
    }
    values.push_back(remaining);
    return values;
}

// ---- [Saving] -----------------------------------------------------------------------------------

void QVLBoard::saveTurnInfo() {
    if (!boardInfo) {
        Console::line("QVLBoard: saveTurnInfo without a board info");
        return;
    }
    QVLBoardInfo& info = *boardInfo;
    info.totalPlayTime = totalPlayTime;
    info.shapesOnBoard.clear();
    for (const auto& piece : shapesOnBoard)
        if (piece) info.shapesOnBoard.push_back(piece->shapeInfo());
    info.currentShape = currentShape ? std::optional<QVLShapeInfo>(currentShape->shapeInfo()) : std::nullopt;
    info.nextShape = nextShape ? std::optional<QVLShapeInfo>(nextShape->shapeInfo()) : std::nullopt;
    info.magicShapeCreatedCount = magicShapeCreatedCount;
    info.magicShapeRewardVideoAllow = magicShapeRewardVideoAllow;
    lastTurnTally = TurnTally{info.score, info.stamp10, info.totalTurnCount, info._turnInfos};
}

void QVLBoard::saveGame() {
    if (!boardInfo) {
        Console::line("QVLBoard: saveGame without a board info");
        return;
    }
    QVLScreenServices::shared().reportScore(boardInfo->stamp10, boardInfo->gameMode);
    // The pieces in boardInfo are those of the last saveTurnInfo; the points, stamps and turns
    // written with them are of that same moment, or a resumed game would earn the clears of the
    // interrupted turn twice.
    QVLBoardInfo saved = *boardInfo;
    if (lastTurnTally) {
        saved.score = lastTurnTally->score;
        saved.stamp10 = lastTurnTally->stamp10;
        saved.totalTurnCount = lastTurnTally->totalTurnCount;
        saved._turnInfos = lastTurnTally->turnInfos;
    }
    if (gameWasLose || saved._turnInfos.empty()) {
        removeSavedBoardInfo(saved.gameMode);
        return;
    }
    saveBoardInfo(saved);
}
