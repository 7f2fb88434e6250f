// The timed fall of the current piece and the drag's drop step; the speed levels and the
// speed-up effect.
//
// The fall is driven by the owner's frame step (updateFalling): a new piece waits
// delayStartDuration, glides onto its landing shadow at shapeSpeed seconds per row, rests there
// delayEndDuration and lands. At speed level 0 nothing starts by itself. The stamp count picks
// the level from the speed table; the level picks the speed and the two delays.
#include <algorithm>
#include <cmath>
#include <string>

#include "ScenesAndNodes/QVLMainScene.h"
#include "board/QVLBoard.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"
#include "platform/services/Analytics.h"
#include "player/QVLBoardConst.h"
#include "player/QVLSoundManager.h"

namespace {

constexpr double kSnapTolerance = 0.001;  // points above a row that still count as on it
constexpr double kLevelBarSeconds = 0.5;
constexpr CGFloat kMaxLevelFontSize = 20;
constexpr double kBurstSeconds = 4;
constexpr CGPoint kBurstPosition{55, 0};

// The value of the last step whose threshold is at most the stamp count.
double durationFor(const std::vector<QVLBoard::DurationStep>& steps, int stamps, double fallback) {
    double value = fallback;
    for (const auto& [threshold, seconds] : steps) {
        if (threshold > stamps) break;
        value = seconds;
    }
    return value;
}

}  // namespace

// ---- Timed fall ---------------------------------------------------------------------------------

void QVLBoard::updateFalling(double seconds) {
    if (isRemoving || !touchIsEnable) return;
    if (shapeSpeedLevel == 0 && shapeState != movingShapeState::stopping) return;
    timeCount += seconds;

    switch (shapeState) {
        case movingShapeState::waiting:
            if (timeCount > delayStartDuration) beginShapeFall();
            break;
        case movingShapeState::starting: break;
        case movingShapeState::moving:
            // The reachable columns follow the gliding piece.
            if (currentShape) {
                updateShapeGridPosition(*currentShape, 0);
                computeDropCases(*currentShape);
            }
            break;
        case movingShapeState::stopping:
            if (timeCount > delayEndDuration) dropAtShadow();
            break;
        case movingShapeState::ended: timeCount = 0; break;
    }
}

void QVLBoard::beginShapeFall() {
    if (shapeState != movingShapeState::waiting) return;
    timeCount = 0;
    shapeState = movingShapeState::moving;
    timedFall();
}

void QVLBoard::timedFall() {
    if (!currentShape || !currentShape->shadowShape) return;
    if (shapeSpeedLevel == 0 && shapeState != movingShapeState::moving) return;
    QVLShape& piece = *currentShape;
    const QVLShape& shadow = *piece.shadowShape;
    piece.removeAllActions();

    const CGFloat above = piece.y() - shadow.y();
    if (above <= 0) {
        timeCount = 0;
        shapeState = movingShapeState::stopping;
        return;
    }
    const double seconds = above / (cellPitch.height * scaleRatio) * shapeSpeed;
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    piece.run(SKAction::moveTo(shadow.position(), seconds), [weakBoard] {
        auto board = weakBoard.lock();
        if (!board) return;
        board->timeCount = 0;
        board->shapeState = movingShapeState::stopping;
    });
}

void QVLBoard::dropStep(int steps) {
    if (shapeState == movingShapeState::ended || !currentShape) return;
    QVLShape& piece = *currentShape;
    if (!gameSupporterLimitCases.empty() &&
        std::find(gameSupporterLimitCases.begin(), gameSupporterLimitCases.end(), piece.shapeXPosition) ==
            gameSupporterLimitCases.end())
        return;

    timeCount = 0;
    shapeState = movingShapeState::moving;

    const CGFloat rowY = positionOfShape(piece).y;
    const CGFloat drop = steps * (dropUpdateDuration / shapeSpeed) * cellPitch.height * scaleRatio;
    // A step that would pass the row the piece is crossing stops on that row.
    if (piece.y() - rowY > kSnapTolerance && piece.y() - drop <= rowY)
        piece.setY(rowY);
    else
        piece.setY(piece.y() - drop);

    if (piece.shadowShape && piece.y() < piece.shadowShape->y()) {
        // The glide would otherwise carry on from where it started and lift the piece back up.
        piece.removeAllActions();
        piece.setY(piece.shadowShape->y());
        shapeState = movingShapeState::stopping;
        return;
    }
    updateShapeGridPosition(piece, 0);
    computeDropCases(piece);
    timedFall();
}

// ---- Speed levels -------------------------------------------------------------------------------

void QVLBoard::updateSpeedLevel() {
    // An empty table (remote configuration can produce one) falls back to the built-in one.
    if (shapeSpeedLevelsDetail.empty()) shapeSpeedLevelsDetail = QVLFirebaseConfig::boardSpeedLevels();
    const auto& table = shapeSpeedLevelsDetail;
    if (table.empty()) return;
    const int last = int(table.size()) - 1;
    const int stamps = stamp10();

    int level = std::clamp(shapeSpeedLevel, 0, last);
    if (shapeSpeedLevel < last) {
        while (level < last && stamps >= table[level + 1].threshold) ++level;
    } else {
        level = last;
    }
    shapeSpeedLevel = level;

    if (level == last) {
        if (!levelProgressBar_DidShowMaxProgressBar) {
            levelProgressBar_DidShowMaxProgressBar = true;
            if (levelProgressBar) levelProgressBar->setProgress(1, kLevelBarSeconds);
        }
    } else if (levelProgressBar) {
        const double span = table[level + 1].threshold - table[level].threshold;
        const double progress = span > 0 ? (stamps - table[level].threshold) / span : 1.0;
        levelProgressBar->setProgress(progress, kLevelBarSeconds);
    }

    shapeSpeed = table[level].interval;
    delayStartDuration = durationFor(delayStartDurationList, stamps, delayStartDuration);
    delayEndDuration = durationFor(delayEndDurationList, stamps, delayEndDuration);
}

void QVLBoard::updateMaxSpeedPanel() {
    const bool atLast = !shapeSpeedLevelsDetail.empty() && shapeSpeedLevel >= int(shapeSpeedLevelsDetail.size()) - 1;
    auto label = levelLabel ? levelLabel->label.lock() : nullptr;
    if (label) {
        label->setText(std::to_string(shapeSpeedLevel));
        if (atLast) {
            label->setText("Max");
            label->setFontSize(kMaxLevelFontSize);
        }
    }
    auto panel = childNode(".//maxSpeedPannel");
    if (panel) panel->setHidden(!atLast);
    if (levelLabel)
        if (SKNode* holder = levelLabel->parent()) holder->setHidden(atLast);
}

// ---- Speed-up effect ----------------------------------------------------------------------------

void QVLBoard::speedUpEffect(Completion completion) {
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    if (shapeSpeedLevel == 1 && shouldShowGameSupporter(QVLGameSupporterType::speedup)) {
        run(SKAction::wait(0), [weakBoard, completion] {
            if (auto board = weakBoard.lock()) board->offerSpeedUpSupporter(completion);
        });
        return;
    }

    Analytics::logEvent("speed_up_" + std::to_string(shapeSpeedLevel));
    updateMaxSpeedPanel();

    // The level number (or, at the last level, the max-speed panel) pops out of the level icon.
    SKNodePtr popped = levelLabel ? levelLabel->label.lock() : nullptr;
    const bool atLast = shapeSpeedLevel >= int(shapeSpeedLevelsDetail.size()) - 1;
    if (atLast)
        if (auto panel = childNode(".//maxSpeedPannel")) popped = panel;
    if (popped) {
        const CGPoint home = popped->position();
        popped->removeAllActions();
        popped->setAlpha(0);
        popped->setScale(5);
        if (SKNode* holder = popped->parent(); holder && levelIcon)
            popped->setPosition(holder->convertPointFrom({0, 0}, levelIcon.get()));
        auto burst = SKAction::run([weakBoard] {
            if (auto board = weakBoard.lock()) board->showSpeedUpParticles();
        });
        popped->run(SKAction::group({
            SKAction::fadeIn(0.2),
            SKAction::moveTo(home, 0.3),
            SKAction::sequence({SKAction::scaleTo(0.5, 0.3), burst, SKAction::scaleTo(2, 0.1),
                                SKAction::scaleTo(0.7, 0.1), SKAction::scaleTo(1.5, 0.1), SKAction::scaleTo(0.8, 0.1),
                                SKAction::scaleTo(1.3, 0.1), SKAction::scaleTo(1, 0.1)}),
        }));
    }

    if (auto flash = levelIcon ? levelIcon->childNodeAs<SKSpriteNode>("flash") : nullptr) {
        flash->removeAllActions();
        flash->setAlpha(0.6);
        flash->setScale(1.2);
        flash->run(SKAction::sequence({
            SKAction::group({SKAction::fadeOut(0.5), SKAction::scaleTo(1, 0.5)}),
            blinkAction(),
        }));
    }

    if (completion) completion();
}

void QVLBoard::offerSpeedUpSupporter(Completion completion) {
    setPaused(true);
    setSpeed(0);
    boardCropNode->setPaused(true);
    boardCropNode->setSpeed(0);
    gameSupporterIsShowing = QVLGameSupporterType::speedup;

    auto scene = QVLMainScene::shared();
    if (!scene || !scene->mainNode) {
        // No screen stack to show the popup: a board paused for it would never go on.
        resumeAfterSpeedUpSupporter(std::move(completion));
        return;
    }
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    scene->mainNode->showInGameSupporter(QVLGameSupporterType::speedup, [weakBoard, completion](const Value&) {
        if (auto board = weakBoard.lock()) board->resumeAfterSpeedUpSupporter(completion);
    });
}

void QVLBoard::resumeAfterSpeedUpSupporter(Completion completion) {
    setPaused(false);
    setSpeed(1);
    boardCropNode->setPaused(false);
    boardCropNode->setSpeed(1);
    // The popup is marked shown now, so this plays the level-up itself.
    speedUpEffect(std::move(completion));
    gameSupporterIsShowing.reset();
}

void QVLBoard::showSpeedUpParticles() {
    QVLSoundManager::playSound(QVLSoundType::blasterBonus);
    auto emitter = SKEmitterNode::fileNamed("QVLSpeedUp.sks");
    if (!emitter || !levelIcon) return;
    emitter->setPosition(kBurstPosition);
    emitter->setZPosition(1);
    emitter->particleZPosition = 1;
    emitter->setUserInteractionEnabled(false);
    levelIcon->addChild(emitter);
    emitter->run(SKAction::sequence({SKAction::wait(kBurstSeconds), SKAction::removeFromParent()}));
}

SKActionPtr QVLBoard::blinkAction() {
    auto on = SKAction::group({SKAction::fadeAlphaTo(0.6, 0.5), SKAction::scaleTo(1.2, 0.5)});
    auto off = SKAction::group({SKAction::fadeOut(0.5), SKAction::scaleTo(1, 0.5)});
    return SKAction::repeat(SKAction::sequence({on, off}), 6);
}
