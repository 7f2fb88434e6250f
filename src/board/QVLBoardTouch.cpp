// Touch control: dragging the current piece among the columns where it can land, and dropping it
// by a tap, a swipe or a long drag.
//
// One touch at a time. Touch-down starts two keyed waits on the board: while the long-drag wait
// runs, a drag far enough down drops the piece; while the tap wait runs, a release that never
// strayed from the touch-down point drops it. A fast downward swipe is judged at release.
#include <algorithm>
#include <cmath>
#include <memory>

#include "board/QVLBoard.h"
#include "OtherScripts/SaturatingMath.h"
#include "platform/app/SKView.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKAction.h"
#include "player/QVLBoardConst.h"
#include "player/QVLSoundManager.h"
#include "zpsdk/ZPAds/ZPRewarded.h"
#include "zpsdk/ZPScene.h"

namespace {

constexpr double kLongDragSeconds = 0.12;
constexpr double kTapSeconds = 0.3;
constexpr CGFloat kLongDragPoints = 150;         // board points below the touch-down point
constexpr CGFloat kFirstDropStepPoints = 30;     // the first downward step of a touch
constexpr CGFloat kLaterDropStepPoints = 2;
constexpr CGFloat kDropStepShortening = 0.7;     // a drag step is 70 % of a fall step
constexpr double kRowFractionPerDragRefresh = 0.5;
constexpr CGFloat kSwipeScreenPoints = 50;
constexpr CGFloat kSwipeScreenPointsPerSecond = 500;
constexpr CGFloat kViewHeightWithoutView = 736;
constexpr CGFloat kScreenHeightWithoutZPScene = 1024;

// Far outside any screen, yet small enough that drag distances, columns and drag steps made of
// touch points stay well inside the integers they are counted in.
constexpr CGFloat kTouchBoundPoints = 100000;
// At most this many drag steps from one move: far more than any board's height.
constexpr double kMostDropStepsPerMove = 100000;

CGFloat boundedCoordinate(CGFloat v) { return std::isnan(v) ? 0 : std::clamp(v, -kTouchBoundPoints, kTouchBoundPoints); }

// The first touch of the set in the board's coordinates, held within the bound; (0, 0) for an
// empty set.
CGPoint touchLocation(const TouchSet& touches, const SKNode& board) {
    if (touches.empty() || !touches.front()) return {0, 0};
    const CGPoint p = touches.front()->location(board);
    return {boundedCoordinate(p.x), boundedCoordinate(p.y)};
}

bool holds(const std::vector<int>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

void QVLBoard::touchBegan(const TouchSet& touches) {
    if (!touchIsEnable || !currentShape || isPaused()) return;

    dropFramCount = 0;
    touchBeganTime = tempUpdateTime;

    removeActionForKey(detectLongDragActionKey);
    run(SKAction::wait(kLongDragSeconds), detectLongDragActionKey);
    removeActionForKey(detectTapOnSceenActionKey);
    run(SKAction::wait(kTapSeconds), detectTapOnSceenActionKey);

    longDragChecked = false;
    isFirstDropFrame = true;
    moveDirection = 0;
    if (!touches.empty() && touches.front()) {
        firstTouchPoint = touchLocation(touches, *this);
        lastUpdatedPoint = firstTouchPoint;
    }
    isTapOnSceen = true;
    touchBeganOnShape = currentShape;
}

void QVLBoard::touchMoved(const TouchSet& touches) {
    if (!touchIsEnable || !currentShape || isPaused()) return;
    if (touchBeganOnShape.lock() != currentShape) return;
    const CGPoint p = touchLocation(touches, *this);

    if (isTapOnSceen) {
        if (std::hypot(p.x - firstTouchPoint.x, p.y - firstTouchPoint.y) <= movedFarMinDistant) return;
        isTapOnSceen = false;
    }

    // Only the first time the finger is far enough down is the long drag judged.
    if (!longDragChecked && p.y - firstTouchPoint.y < -kLongDragPoints) {
        if (actionForKey(detectLongDragActionKey)) {
            dropAtShadow();
            Console::line("checked Long Drag : true");
            return;
        }
        longDragChecked = true;
        Console::line("checked Long Drag : false");
    }

    QVLShape& piece = *currentShape;
    computeDropCases(piece);
    const int startColumn = piece.shapeXPosition;
    updateShapeGridPosition(piece, p.x - lastUpdatedPoint.x);

    const CGFloat dy = p.y - lastUpdatedPoint.y;
    const double stepRows = dropUpdateDuration / shapeSpeed;
    const CGFloat stepPoints = stepRows * cellPitch.height * scaleRatio * kDropStepShortening;
    const CGFloat threshold = isFirstDropFrame ? kFirstDropStepPoints : kLaterDropStepPoints;
    const int steps =
        dy < -threshold && stepPoints > 0 ? int(std::min(std::floor(std::abs(dy) / stepPoints), kMostDropStepsPerMove)) : 0;

    const int column = piece.shapeXPosition;
    if (column == startColumn) {
        if (steps == 0) return;
        if (isFirstDropFrame) QVLSoundManager::playSound(QVLSoundType::whoosh);
        isFirstDropFrame = false;
        moveDirection = 0;
        dropFramCount = saturatingAdd(dropFramCount, steps);
        // The horizontal reference follows only once half a row has been dragged down, so a
        // slightly slanted downward drag does not creep sideways.
        if (dropFramCount * stepRows >= kRowFractionPerDragRefresh) {
            dropFramCount = 0;
            lastUpdatedPoint.x = p.x;
        }
        lastUpdatedPoint.y = p.y;
        dropStep(steps);
        return;
    }

    // Sideways into another column: the piece keeps falling from its height.
    piece.setX(snappedPositionOfShape(piece).x);
    updateDragHint();
    showShadow(piece, true);
    updateCountPreview();
    lastUpdatedPoint = p;

    const int direction = column > startColumn ? 1 : -1;
    if (direction != moveDirection) QVLSoundManager::playSound(QVLSoundType::whoosh);
    moveDirection = direction;

    if (shapeState != movingShapeState::stopping) {
        timedFall();
        return;
    }
    if (currentShapeDroppableCases.empty()) {
        dropAtShadow();
        return;
    }
    const size_t count = std::min(currentShapeDroppableCases.size(), currentShapeDropPosition.size());
    for (size_t i = 0; i < count; ++i) {
        if (currentShapeDroppableCases[i] != column) continue;
        // A resting piece pushed over a deeper column starts to fall again.
        if (currentShapeDropPosition[i].second != piece.shapeYPosition) {
            timeCount = 0;
            shapeState = movingShapeState::moving;
            timedFall();
        }
        break;
    }
}

void QVLBoard::touchEnded(const TouchSet& touches) {
    if (!touchIsEnable || !currentShape || isPaused()) return;
    if (touchBeganOnShape.lock() != currentShape) return;
    const CGPoint p = touchLocation(touches, *this);
    showTutorialStep0_1();

    if (isTapOnSceen && actionForKey(detectTapOnSceenActionKey)) {
        dropAtShadow();
        return;
    }
    removeActionForKey(detectTapOnSceenActionKey);

    // Timed by frame times: a release in the touch-down frame has no elapsed time and counts as
    // fast enough.
    const CGFloat screenPoints = -(p.y - firstTouchPoint.y) * screenPointsPerBoardPoint();
    const double seconds = tempUpdateTime - touchBeganTime;
    if (screenPoints > kSwipeScreenPoints &&
        (seconds == 0 || screenPoints / seconds > kSwipeScreenPointsPerSecond))
        dropAtShadow();
}

CGFloat QVLBoard::screenPointsPerBoardPoint() const {
    CGFloat viewHeight = kViewHeightWithoutView;
    CGFloat screenHeight = kScreenHeightWithoutZPScene;
    if (SKScene* scene = this->scene()) {
        if (SKView* view = scene->view()) viewHeight = view->frame().size.height;
        // A scene that has not yet measured its visible part keeps the design height rather than
        // dividing by nothing.
        if (auto* zpScene = dynamic_cast<ZPScene*>(scene); zpScene && zpScene->screenSize.height > 0)
            screenHeight = zpScene->screenSize.height;
    }
    return viewHeight / screenHeight;
}

void QVLBoard::hardDrop() {
    if (touchIsEnable && currentShape) dropAtShadow();
}

void QVLBoard::dropAtShadow() {
    if (!currentShape || !currentShape->shadowShape) return;
    const auto& shadow = *currentShape->shadowShape;
    dropCurrentShape(shadow.shapeXPosition, shadow.shapeYPosition);
}

void QVLBoard::dropCurrentShape(int x, int y) {
    if (!currentShape) return;
    // A guided step accepts its own columns only.
    if (!gameSupporterLimitCases.empty() && !holds(gameSupporterLimitCases, currentShape->shapeXPosition)) return;

    if (gameSupporterDragHintNode) {
        gameSupporterDragHintNode->removeAllActions();
        gameSupporterDragHintNode->removeAllChildren();
    }
    shapeState = movingShapeState::ended;
    currentShape->removeAllActions();
    touchIsEnable = false;

    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    moveShapeToLanding(currentShape, x, y, [weakBoard] {
        if (auto board = weakBoard.lock()) board->afterDropLanding();
    });
}

void QVLBoard::enableTouch() {
    touchIsEnable = true;
    timeCount = 0;
    updateDragHint();
    updateRainbowOffer(ZPRewarded::shared().isVideoReady());
}

void QVLBoard::cancelTouches() {
    if (touchIsEnable && currentShape && touchBeganOnShape.lock() == currentShape) enableTouch();
}

void QVLBoard::updateShapeGridPosition(QVLShape& piece, CGFloat offset) {
    // The reference cell: the last cell of the piece's lowest row.
    const QVLCell* reference = nullptr;
    for (const auto& cell : piece.cells)
        if (cell->localYPosition == piece.rowLowestIndex) reference = cell.get();
    if (!reference) {
        piece.shapeXPosition = -1000;
        piece.shapeYPosition = -1000;
        return;
    }

    const CGFloat width = cellPitch.width * scaleRatio;
    const CGFloat height = cellPitch.height * scaleRatio;
    const CGFloat cellX = piece.x() + reference->x();
    const CGFloat cellY = piece.y() + reference->y();
    const int column = int(std::trunc((cellX + offset - positionOfFirstCell.x) / width + 0.5)) -
                       reference->localXPosition;

    const double m = (cellY - positionOfFirstCell.y) / height + 0.5;
    const int h = heightMapSize;
    int row;
    if (m >= h + 0.5)
        row = currentShapeMold->y() < cellY ? h + 1 : h;  // in the stock rows
    else if (m >= h)
        row = h - 1;
    else
        row = int(std::trunc(m));
    row -= reference->localYPosition;

    if (!holds(currentShapeDroppableCases, column)) return;
    if (!gameSupporterLimitCases.empty() && !holds(gameSupporterLimitCases, column)) return;
    piece.shapeXPosition = column;
    piece.shapeYPosition = row;
}
