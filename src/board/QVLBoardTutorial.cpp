// The scripted tutorial's steps on the board: the second half of the first step, and step 2's
// try-again, which takes a wrongly placed piece back to the top.
//
// The tutorial's overlay (tutorialNode) holds a panel per step, "step0", "step1", "step2"...; no
// game of ours flags startWithTutorial, so these steps only run where a board is set up for it.
#include <memory>

#include "board/QVLBoard.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKAction.h"
#include "player/QVLSoundManager.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr double kStepFadeSeconds = 0.5;
constexpr double kHintFadeSeconds = 0.2;
constexpr double kBackToTopSeconds = 0.2;
constexpr float kPieceZ = 2;
constexpr float kCellZ = 0;

SKActionPtr easedOut(SKActionPtr action) {
    action->setTimingMode(SKActionTimingMode::EaseOut);
    return action;
}

}  // namespace

void QVLBoard::showTutorialStep0_1() {
    if (!startWithTutorial || tutorialStepIndex != 0 || !tutorialCompleteStep0_0 || tutorialStep0_1DidShow) return;
    tutorialStep0_1DidShow = true;

    auto step0 = tutorialNode ? tutorialNode->childNode("step0") : nullptr;
    if (!step0) return;
    if (auto firstHalf = step0->childNode("step0")) firstHalf->setHidden(true);
    if (auto secondHalf = step0->childNode("step1")) {
        secondHalf->setHidden(false);
        secondHalf->setAlpha(0);
        secondHalf->run(SKAction::fadeIn(kStepFadeSeconds));
    }
}

void QVLBoard::bindTutorialTryAgainButton() {
    auto step2 = tutorialNode ? tutorialNode->childNode("step2") : nullptr;
    auto wrongWay = step2 ? step2->childNode("wrongWay") : nullptr;
    auto button = wrongWay ? std::dynamic_pointer_cast<ZPButton>(wrongWay->childNode("btnTryAgain")) : nullptr;
    if (!button) return;
    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    button->setUpWithHoverKey("hoverName", [weakBoard] {
        if (auto board = weakBoard.lock()) board->tutorialTryAgain();
    });
}

void QVLBoard::tutorialTryAgain() {
    // Nothing to take back without a piece: touch stays as it is.
    if (tutorialStepIndex != 2 || !currentShape) return;
    touchIsEnable = false;

    if (auto step2 = tutorialNode ? tutorialNode->childNode("step2") : nullptr) {
        if (auto rightWay = step2->childNode("rightWay")) {
            rightWay->setHidden(false);
            rightWay->setAlpha(0);
            rightWay->run(SKAction::fadeIn(kHintFadeSeconds));
        }
        if (auto wrongWay = step2->childNode("wrongWay")) wrongWay->setHidden(true);
    }

    // The landing moved the cells onto the board node; they go back into the piece.
    const std::shared_ptr<QVLShape> piece = currentShape;
    for (const auto& cell : piece->cells) {
        cell->removeFromParent();
        piece->addChild(cell);
        cell->setZPosition(kCellZ);
    }
    piece->layoutCells();
    piece->removeFromParent();
    addChild(piece);
    piece->setZPosition(kPieceZ);
    // The take-back emptied the piece's slots but left the sums counting its cells.
    updateLineSums();

    piece->shapeYPosition = heightMapSize - piece->rowLowestIndex;

    currentShapeDroppableCases.clear();
    currentShapeDropPosition.clear();
    for (int column : currentShapeAllCases) {
        piece->shapeXPosition = column;
        if (auto landing = findLandingRow(*piece)) {
            currentShapeDroppableCases.push_back(column);
            currentShapeDropPosition.push_back(*landing);
        }
    }

    saveTurnInfo();

    const std::weak_ptr<QVLBoard> weakBoard = selfBoard();
    if (!currentShapeDroppableCases.empty()) {
        piece->shapeXPosition = currentShapeDroppableCases.front();
        allYPosCases = {piece->shapeYPosition};
        showShadow(*piece, true);
        updateCountPreview();
        piece->removeAllActions();
        piece->run(SKAction::group({easedOut(SKAction::scaleTo(1, kBackToTopSeconds)),
                                    easedOut(SKAction::moveTo(positionOfShape(*piece), kBackToTopSeconds)),
                                    easedOut(SKAction::rotateTo(0, kBackToTopSeconds))}),
                   [weakBoard] {
                       auto board = weakBoard.lock();
                       if (!board) return;
                       QVLSoundManager::playSound(QVLSoundType::silent);
                       board->shapeState = movingShapeState::waiting;
                       board->enableTouch();
                   });
        return;
    }

    if (!currentShapeAllCases.empty()) piece->shapeXPosition = currentShapeAllCases.front();
    piece->run(SKAction::group({easedOut(SKAction::scaleTo(1, kBackToTopSeconds)),
                                easedOut(SKAction::moveTo(positionOfShape(*piece), kBackToTopSeconds))}),
               [weakBoard] {
                   auto board = weakBoard.lock();
                   if (!board) return;
                   QVLSoundManager::playSound(QVLSoundType::silent);
                   board->loseGame();
               });
    Console::line("lose game");
}
