// HVNewGameNode: the cross-promotion new-game button that a scene builds wherever its file holds
// a "//newGameNode" placeholder. The node lives in the scene tree (added to the placeholder's
// parent); scenes only remember it weakly.
//
// The cross-promotion layer is not part of this build yet: create gives nothing, so the slot
// stays empty. Tests that need a node in the slot install a builder in its place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/SKNode.h"

class HVNewGameNode : public SKNode {
public:
    using Builder = std::function<std::shared_ptr<HVNewGameNode>(const SKNodePtr& place,
                                                                 const std::string& fileNamed)>;

    // The node built from the scene file at the placeholder (taking its position, z and name,
    // added to its parent), or none when the file cannot be used.
    static std::shared_ptr<HVNewGameNode> create(const SKNodePtr& atPlace, std::string_view fileNamed);
    // Stands for the real factory while the cross-promotion layer is missing (tests only).
    static inline Builder builder;

    std::string_view className() const override { return "HVNewGameNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "HVNewGameNode" || SKNode::isKindOfClass(cls);
    }
};
