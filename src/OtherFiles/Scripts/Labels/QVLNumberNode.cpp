/*
 * Assembles a slot whose display is held twice, by the tree as a child and by numberLabel for
 * direct access, while the background sprite is held by its field alone.
 */
#include "OtherFiles/Scripts/Labels/QVLNumberNode.h"

std::shared_ptr<QVLNumberNode> QVLNumberNode::create(bool isVertical) {
    auto node = SKNode::make<QVLNumberNode>();
    node->isVertical = isVertical;
    auto display = SKNode::make<QVLAnimationLabel>();
    display->rootLabel->setFontSize(35);
    display->setPosition({0, 0});
    display->rootLabel->setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode::Center);
    display->rootLabel->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    node->addChild(display);
    node->numberLabel = display;
    node->background = SKSpriteNode::withColor(UIColor(1, 0, 0, 1), {40, 40});
    return node;
}
