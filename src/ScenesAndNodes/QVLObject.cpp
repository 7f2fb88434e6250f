/*
 * Gives screens their shared set-up, slides, shadow fades and dust. initUI must run first, because
 * it records the shadow's alpha and size that the later fades and the dust use. Moves and fades
 * either run as actions or, for very short durations, finish inside the call, so a completion may
 * run before the method returns.
 */
#include "ScenesAndNodes/QVLObject.h"

#include "platform/scene/SKAction.h"
#include "platform/scene/SKEmitterNode.h"

namespace {

constexpr float kShadowLayerZ = 4;
// One above the shadow layer, so the dust is drawn over a darkened screen.
constexpr float kDustZ = 5;
constexpr double kDustSpeed = 25;
constexpr double kDustLifetimeSeconds = 2;

// Changes the action it is given and returns the same one, so it can be used inside a run call.
SKActionPtr timed(SKActionPtr action, SKActionTimingMode mode) {
    action->setTimingMode(mode);
    return action;
}

}  // namespace

std::shared_ptr<SKEmitterNode> makeScreenDust(CGPoint position, CGVector positionRange, int particles) {
    // An emitter told to emit 0 particles would never stop: a screen without a size has no dust.
    if (particles < 1) return nullptr;
    auto dust = SKEmitterNode::fileNamed(QVLObject::kDustEffectFile);
    if (!dust) return nullptr;
    dust->setPosition(position);
    dust->setZPosition(kDustZ);
    dust->particleZPosition = kDustZ;
    dust->setUserInteractionEnabled(false);
    dust->particlePositionRange = positionRange;
    dust->numParticlesToEmit = particles;
    dust->particleSpeed = kDustSpeed;
    dust->particleSpeedRange = kDustSpeed;
    // The wait runs on the emitter itself, so it counts only once the caller has added the dust to
    // a running scene.
    dust->run(SKAction::sequence({SKAction::wait(kDustLifetimeSeconds), SKAction::removeFromParent()}));
    return dust;
}

void QVLObject::initUI() {
    if (auto ui = childNode("uiNode")) {
        // The field takes hold of the node before it is detached; otherwise removal could free it.
        uiNode = ui;
        ui->removeFromParent();
    }
    if (auto shadow = std::dynamic_pointer_cast<SKSpriteNode>(childNode("shadowLayer"))) {
        shadowLayer = shadow;
        // The alpha must be read before it is set to 0 below. A second run would record 0, and the
        // shadow would never darken again.
        shadowLayerAlpha = shadow->alpha();
        shadowLayerSize = shadow->size();
        shadow->setZPosition(kShadowLayerZ);
        shadow->setAlpha(0);
    }
    setHidden(true);
}

void QVLObject::moveIn(CGPoint target, double seconds, Completion completion) {
    setHidden(false);
    // With no slide there is no dust either; the completion runs before this returns.
    if (seconds <= kInstantSeconds) {
        setPosition(target);
        if (completion) completion();
        return;
    }
    const std::weak_ptr<QVLObject> weak = weakSelf();
    run(timed(SKAction::moveTo(target, seconds), SKActionTimingMode::EaseOut), [weak, completion] {
        if (completion) completion();
        if (auto self = weak.lock()) self->playDustEffect();
    });
}

void QVLObject::moveOut(CGPoint target, double seconds, Completion completion) {
    if (seconds <= kInstantSeconds) {
        setPosition(target);
        if (completion) completion();
        return;
    }
    // Two runs of the same move end in the same step, in the order they were started: the
    // completion first, then the screen hides.
    run(timed(SKAction::moveTo(target, seconds), SKActionTimingMode::EaseIn), [completion] {
        if (completion) completion();
    });
    // The action belongs to the screen, so it refers back to it weakly.
    const std::weak_ptr<QVLObject> weak = weakSelf();
    run(timed(SKAction::moveTo(target, seconds), SKActionTimingMode::EaseIn), [weak] {
        if (auto self = weak.lock()) self->setHidden(true);
    });
}

void QVLObject::showShadowLayer(double seconds, double delaySeconds, Completion completion) {
    fadeShadowLayer(shadowLayerAlpha, seconds, delaySeconds, std::move(completion));
}

void QVLObject::hideShadowLayer(double seconds, double delaySeconds, Completion completion) {
    fadeShadowLayer(0, seconds, delaySeconds, std::move(completion));
}

void QVLObject::fadeShadowLayer(double alpha, double seconds, double delaySeconds, Completion completion) {
    // The completion still runs without a shadow layer, so a caller waiting for it is not left
    // hanging.
    if (!shadowLayer) {
        if (completion) completion();
        return;
    }
    if (seconds <= kInstantSeconds) {
        shadowLayer->setAlpha(alpha);
        if (completion) completion();
        return;
    }
    SKActionPtr fade = SKAction::fadeAlphaTo(alpha, seconds);
    // The delay applies only to animated fades. A delay of 0.2 s with a 0.3 s fade completes after
    // 0.5 s.
    if (delaySeconds > 0) fade = SKAction::sequence({SKAction::wait(delaySeconds), fade});
    shadowLayer->run(fade, [completion] {
        if (completion) completion();
    });
}

void QVLObject::playDustEffect() { playBottomDust(); }

void QVLObject::playBottomDust() {
    const CGFloat w = shadowLayerSize.width, h = shadowLayerSize.height;
    // One particle per 10 points of width: 640 gives 64, while a width below 10 gives 0 and so no
    // dust. The y of -h / 2 is the bottom edge when the origin is at the screen's centre.
    if (auto dust = makeScreenDust({0, -h / 2}, {w, 1}, static_cast<int>(w / 10))) addChild(dust);
}
