// What the stand-in views draw with: a one-line label centred on its position both ways, and a
// filled rectangle without a stroke.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Color.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"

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

inline std::shared_ptr<SKShapeNode> filledRect(CGRect rect, UIColor color, double cornerRadius = 0) {
    auto s = SKShapeNode::withRect(rect, cornerRadius);
    s->setFillColor(color);
    s->setLineWidth(0);
    return s;
}
