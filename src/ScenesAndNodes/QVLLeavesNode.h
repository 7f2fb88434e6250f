// The falling leaves behind the screens. One shared node, loaded from "QVLLeavesNode.sks", is
// handed to whoever shows it (the screen stack keeps it in its background layer): it lets a few
// leaves fall now and then, and a gust (the board's screen shake) makes everything on it rush for
// a while and sends a bunch of leaves down.
//
// Ownership: the shared node is held by the class for the whole run and by its current parent;
// emitters it starts are its children and leave after 5 s.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/SKNode.h"

class QVLLeavesNode : public SKNode {
public:
    QVLLeavesNode() = default;

    std::string_view className() const override { return "QVLLeavesNode"; }
    bool isKindOfClass(std::string_view cls) const override {
        return cls == "QVLLeavesNode" || SKNode::isKindOfClass(cls);
    }
    // Makes the class known to scene files (idempotent).
    static void registerClasses();

    // The shared node, taken out of its current parent for the caller to add. When the scene
    // file cannot be loaded, a fresh empty node that is not kept.
    static std::shared_ptr<QVLLeavesNode> shared();
    // Loads the shared node from its scene file, keeping only the decorations meant for this
    // class of device; does nothing once it is loaded.
    static void loadShared();
    // Tests only: forget the shared node.
    static void resetSharedForTesting();

    // Emits count leaves once, from the top of the visible screen, of the bunch effect or the
    // ordinary one.
    virtual void emitLeaves(int count, bool useBundle);
    // Everything on the node runs four times as fast for 6 s, calms down over 2 s, and 10 leaves
    // of the bunch effect fall. Skipped when the player turned vibration off on a device that
    // vibrates (the gust goes with the shake the player asked not to feel).
    virtual void gust();

    std::string fallingEffectName;         // emitter file of the ordinary leaves
    std::string fallingEffect_BundleName;  // emitter file of the gust's bunch of leaves

private:
    static std::shared_ptr<QVLLeavesNode>& sharedNode();
};
