#include "board/QVLBoardRelax.h"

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
void QVLBoardRelax::relaxDropStep() {}
