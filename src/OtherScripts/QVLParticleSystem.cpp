/*
 * Loads and places emitters from files; createEmitter builds on placedEmitter and adds the timed
 * removal.
 */
#include "OtherScripts/QVLParticleSystem.h"

#include "platform/scene/SKAction.h"

std::shared_ptr<SKEmitterNode> QVLParticleSystem::placedEmitter(std::string_view fileNamed, CGPoint position,
                                                                float zPosition) {
    auto emitter = SKEmitterNode::fileNamed(fileNamed);
    if (!emitter) return nullptr;
    emitter->setPosition(position);
    emitter->setZPosition(zPosition);
    emitter->particleZPosition = zPosition;
    emitter->setUserInteractionEnabled(false);
    return emitter;
}

std::shared_ptr<SKEmitterNode> QVLParticleSystem::createEmitter(std::string_view fileNamed,
                                                                CGPoint position, float zPosition,
                                                                double durationSeconds) {
    auto emitter = placedEmitter(fileNamed, position, zPosition);
    if (!emitter) return nullptr;
    if (durationSeconds > 0) {
        // Captured weakly so that the pending completion does not itself keep the emitter alive;
        // if the emitter is gone by then, nothing happens.
        std::weak_ptr<SKEmitterNode> weak = emitter;
        emitter->run(SKAction::wait(durationSeconds), [weak] {
            // The locked reference holds the emitter until removeFromParent returns, even when the
            // parent was its last owner.
            if (auto e = weak.lock()) e->removeFromParent();
        });
    }
    return emitter;
}
