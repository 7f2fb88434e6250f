// QVLNumberNode: the number slot the board puts at the end of each column and row: the line's
// sum, and while a piece is dragged the sum the line would have. Its display is a child
// QVLAnimationLabel; the background sprite is never added to the tree, owners only read its
// size to place the node. Made in code only.
#pragma once

#include <cstdint>
#include <memory>

#include "OtherFiles/Scripts/Labels/QVLAnimationLabel.h"
#include "platform/scene/SKSpriteNode.h"

class QVLNumberNode : public SKNode {
public:
    // The defaults alone: neither background nor display.
    QVLNumberNode() = default;
    // The slot with its display: a number label at (0, 0) whose root label has font size 35
    // and is centred both ways, and a red 40 x 40 background without texture.
    static std::shared_ptr<QVLNumberNode> create(bool isVertical);

    std::string_view className() const override { return "QVLNumberNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLNumberNode" || SKNode::isKindOfClass(cls);
    }

    std::shared_ptr<SKSpriteNode> background;       // not in the tree
    std::shared_ptr<QVLAnimationLabel> numberLabel;  // the display, a child
    bool isVertical = true;                          // a column's slot (a row's when false)
    std::int64_t value = 0;                          // the line's sum
    std::int64_t tempValue = 0;                      // the previewed sum while a piece is dragged
};
