/*
 * Takes the clock out of play: the timed fall is empty and the speed-up effect only calls its
 * completion. A drag step of whatever size goes through relaxDropStep, which finds the landing and
 * hands it to dropCurrentShape.
 */
#include "board/QVLBoardRelax.h"

#include <algorithm>

#include "platform/scene/SKSpriteNode.h"

void QVLBoardRelax::setUpBoardNodes() {
    QVLBoard::setUpBoardNodes();
    auto levelNode = childNode(".//levelNode");
    if (!levelNode) return;
    levelNode->removeAllChildren();
    auto title = SKSpriteNode::withImageNamed(kTitleImage);
    title->setScale(1.1);
    title->setZPosition(0.1f);
    levelNode->addChild(title);
}

void QVLBoardRelax::speedUpEffect(Completion completion) {
    if (completion) completion();
}
void QVLBoardRelax::dropStep(int steps) {
    (void)steps;
    relaxDropStep();
}
void QVLBoardRelax::timedFall() {}
void QVLBoardRelax::relaxDropStep() {
    if (shapeState == movingShapeState::ended || !touchIsEnable || !currentShape || isPaused()) return;
    // dropCurrentShape refuses the same columns, so checking first keeps touch from being switched
    // off with no drop following.
    if (!gameSupporterLimitCases.empty() &&
        std::find(gameSupporterLimitCases.begin(), gameSupporterLimitCases.end(), currentShape->shapeXPosition) ==
            gameSupporterLimitCases.end())
        return;
    const auto landing = findLandingRow(*currentShape);
    if (!landing) return;
    touchIsEnable = false;
    dropCurrentShape(landing->first, landing->second);
}
