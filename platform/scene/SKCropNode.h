// SKCropNode: its children show only where its mask node is opaque (alpha of at least 0.05).
// The mask is a node of its own (not a child), in the crop node's coordinates; its actions run
// with the crop node's. Crop nodes nest: a crop inside a crop is clipped by both (stencil
// levels, one per depth).
#pragma once

#include "platform/scene/SKNode.h"

class SKCropNode : public SKNode {
public:
    SKCropNode() : SKNode(DrawKind::Crop) {}
    std::string_view className() const override { return "SKCropNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "SKCropNode" || SKNode::isKindOfClass(cls);
    }
    const SKNodePtr& maskNode() const { return maskNode_; }
    void setMaskNode(SKNodePtr mask) { maskNode_ = std::move(mask); }
    // Runs the mask's actions too.
    void advance(double dt) override;

private:
    SKNodePtr maskNode_;
};
