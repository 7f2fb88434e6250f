// The one-line label that the stand-in views draw their texts with: centred on its position both
// ways.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Color.h"
#include "platform/scene/SKLabelNode.h"

inline std::shared_ptr<SKLabelNode> centredLabel(const std::string& text, double size, UIColor color,
                                                 const char* font = "Helvetica") {
    auto l = SKLabelNode::withFontNamed(font);
    l->setFontSize(size);
    l->setFontColor(color);
    l->setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode::Center);
    l->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    l->setText(text);
    return l;
}
