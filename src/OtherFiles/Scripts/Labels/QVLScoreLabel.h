// QVLScoreLabel: a scene-file node that shows a stored integer through a label child (the best
// score panel, the board's stamp count and speed level, the game-over score). It shows nothing of
// its own until its owner binds the label; the label is a child, so the field holds it weakly.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/scene/SKLabelNode.h"

class QVLScoreLabel : public SKNode {
public:
    std::string_view className() const override { return "QVLScoreLabel"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLScoreLabel" || SKNode::isKindOfClass(cls);
    }
    // The number labels' classes: "QVLScoreLabel" for scene files; "QVLNumberNode" and
    // "QVLAnimationLabel" by name only (they are made in code, never read from a file).
    // Idempotent.
    static void registerClasses();

    std::int64_t value = 0;          // the number shown
    std::weak_ptr<SKLabelNode> label;  // the child that shows it, bound by the owner

    // Stores the value; a bound label shows it in decimal.
    virtual void setValue(std::int64_t v);
    // What an owner does on finding a score label in its scene: binds the child "mainLabel"
    // when it is a label node, then sets the value 0.
    void bindMainLabel();
};
