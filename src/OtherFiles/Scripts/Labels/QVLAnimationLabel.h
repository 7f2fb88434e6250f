// QVLAnimationLabel: an integer in the font "BebasNeue" that can pop and then pulse when the
// number changes (the board's line sums while a piece is dragged). The root label is its only
// child; an owner may replace it (the board puts a drop-shadow label in its place) and must then
// point rootLabel at the new one. Made in code only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/scene/SKLabelNode.h"

class QVLAnimationLabel : public SKNode {
public:
    // A root label in "BebasNeue" showing 0 in the number colour, not animated.
    QVLAnimationLabel();

    std::string_view className() const override { return "QVLAnimationLabel"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLAnimationLabel" || SKNode::isKindOfClass(cls);
    }

    std::shared_ptr<SKLabelNode> rootLabel;  // the text display
    std::int64_t value = 0;                  // the number shown
    double duration = 0.3;                   // seconds; the pop takes one, a pulse four

    // Shows v in "#E8B191". Not animated: plain at once. Animated with the value already shown:
    // plain again unless highlighted (a running pulse goes on). Animated with a new value:
    // plain, and when highlighted a pop (to 1.3 and back over the duration, fading in) followed
    // by an endless pulse (to 1.5 and back, twice the duration each way).
    virtual void setValue(std::int64_t v, bool highlight, bool animated);
};
