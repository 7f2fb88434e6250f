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
