/*
 * Loads one shared node of decorations from a scene file, trims it to the current device and uses
 * it to emit leaves. shared() loads on first use and detaches the node from its parent, so the
 * caller must add it again. emitLeaves starts a short-lived emitter as a child, taking its file
 * from the names that loadShared read out of the node's user data. gust raises the speed of the
 * whole node, brings it back to 1 along a curve and adds one bunch of leaves through emitLeaves.
 */
#include "ScenesAndNodes/QVLLeavesNode.h"

#include <array>
#include <string_view>

#include "platform/app/DeviceProfile.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SceneLoader.h"
#include "player/QVLUserSetting.h"
#include "zpsdk/Display.h"
#include "zpsdk/VibrateCapability.h"
#include "zpsdk/ZPScene.h"

namespace {

constexpr const char* kSceneFile = "QVLLeavesNode.sks";
constexpr CGFloat kEmissionHeightOutsideScene = 628;
constexpr double kEmitterLifetimeSeconds = 5;

constexpr CGFloat kGustSpeed = 4;
constexpr double kGustSeconds = 8;
constexpr double kGustCalmFrom = kGustSeconds * 3 / 4;  // full speed until here, then down to 1
constexpr int kGustLeaves = 10;

constexpr std::array<std::string_view, 3> kDeviceClasses = {"Ipad", "IphoneX", "NormalIphone"};

std::string_view deviceClass() {
    if (DeviceProfile::current().idiom == UIUserInterfaceIdiom::Pad) return "Ipad";
    if (Display::currentType() == DisplayType::iphoneX) return "IphoneX";
    return "NormalIphone";  // the taller phone class too
}

bool isDeviceClass(std::string_view text) {
    for (auto c : kDeviceClasses)
        if (c == text) return true;
    return false;
}

}  // namespace

void QVLLeavesNode::registerClasses() {
    // The static initializer runs on the first call only, which is what makes repeated calls
    // harmless.
    static const bool registered = [] {
        ClassRegistry::registerClass("QVLLeavesNode", "SKNode",
                                     [] { return SKNode::make<QVLLeavesNode>(); });
        return true;
    }();
    (void)registered;
}

std::shared_ptr<QVLLeavesNode>& QVLLeavesNode::sharedNode() {
    static std::shared_ptr<QVLLeavesNode> node;
    return node;
}

void QVLLeavesNode::resetSharedForTesting() { sharedNode().reset(); }

void QVLLeavesNode::loadShared() {
    const std::string_view device = deviceClass();
    auto& shared = sharedNode();
    if (shared) return;

    // The class has to be registered before the file is read, so that the loader can build
    // "mainNode" as a QVLLeavesNode and the cast below succeeds.
    registerClasses();
    auto file = SceneLoader::loadNode(kSceneFile);
    // Nothing is stored on this path, so the next call of shared() tries the file again.
    if (!file) return;

    auto main = std::dynamic_pointer_cast<QVLLeavesNode>(file->childNode("mainNode"));
    if (!main) {
        // The file loaded but has no usable "mainNode": an empty node is stored, so later calls do
        // not load again.
        shared = SKNode::make<QVLLeavesNode>();
        shared->setUserInteractionEnabled(false);
        return;
    }
    if (const auto data = main->userDataIfAny()) {
        if (auto name = data->text("fallingEffect")) main->fallingEffectName = *name;
        if (auto name = data->text("fallingEffect_Bundle")) main->fallingEffect_BundleName = *name;
    }
    // The node must leave the file's root, which is released when this function ends.
    main->removeFromParent();
    main->setUserInteractionEnabled(false);
    shared = main;
    shared->setPaused(false);

    const std::vector<SKNodePtr> children = shared->children();  // copy: removal edits the list
    for (const auto& child : children) {
        child->setUserInteractionEnabled(false);
        if (child->isHidden()) {
            child->removeFromParent();
            continue;
        }
        const auto data = child->userDataIfAny();
        const auto only = data ? data->text("specifyDevice") : std::nullopt;
        // A child tagged "Ipad" is dropped on a "NormalIphone" device. A child with no tag, or
        // with a text that is not one of the known classes, stays on every device.
        if (only && isDeviceClass(*only) && *only != device) child->removeFromParent();
    }
}

std::shared_ptr<QVLLeavesNode> QVLLeavesNode::shared() {
    if (!sharedNode()) loadShared();
    const auto& node = sharedNode();
    if (!node) return SKNode::make<QVLLeavesNode>();
    // A node can have only one parent, so it is detached before the caller adds it.
    node->removeFromParent();
    return node;
}

void QVLLeavesNode::emitLeaves(int count, bool useBundle) {
    CGFloat height = kEmissionHeightOutsideScene;
    // Half the height is the top edge when this node sits at the centre of the screen: a height of
    // 1000 gives y = 500. Outside a ZPScene the fixed height is used.
    if (const auto* zp = dynamic_cast<const ZPScene*>(scene())) height = zp->screenSize.height / 2;

    auto emitter = SKEmitterNode::fileNamed(useBundle ? fallingEffect_BundleName : fallingEffectName);
    if (!emitter) return;
    emitter->setPosition({0, height});
    emitter->setZPosition(zPosition());
    emitter->particleZPosition = zPosition();
    emitter->setUserInteractionEnabled(false);
    emitter->numParticlesToEmit = count;  // once, then it stops
    addChild(emitter);
    emitter->run(SKAction::sequence({SKAction::wait(kEmitterLifetimeSeconds), SKAction::removeFromParent()}));
}

void QVLLeavesNode::gust() {
    if (!QVLUserSetting::shared().vibrateEnabled() && UIDevice::has3DTouchVibrate()) return;

    setSpeed(kGustSpeed);
    // The curve is set on every step rather than only in the calming part, so a gust that
    // starts while an earlier one is still calming (or just ended) keeps its full speed.
    auto curve = SKAction::customAction(kGustSeconds, [](SKNode& node, double t) {
        // The divisor is negative (6 - 8 = -2), so the speed falls: at t = 7 it is 4 + 3 * 1 / -2
        // = 2.5, and at t = 8 it is 1.
        const double s = t > kGustCalmFrom
                             ? kGustSpeed + (kGustSpeed - 1) * (t - kGustCalmFrom) / (kGustCalmFrom - kGustSeconds)
                             : kGustSpeed;
        node.setSpeed(s);
    });
    // The node holds its running action, so a strong pointer in the completion would make the node
    // keep itself alive until the action ends.
    std::weak_ptr<SKNode> weak = self();
    run(curve, [weak] {
        if (auto n = weak.lock()) n->setSpeed(1);
    });
    emitLeaves(kGustLeaves, true);
}
