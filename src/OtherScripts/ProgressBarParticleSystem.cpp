#include "OtherScripts/ProgressBarParticleSystem.h"

#include "platform/scene/SKAction.h"

std::shared_ptr<SKEmitterNode> ProgressBarParticleSystem::createEmitter(std::string_view fileNamed,
                                                                        CGPoint position,
                                                                        float zPosition,
                                                                        double durationSeconds) {
    auto emitter = SKEmitterNode::fileNamed(fileNamed);
    if (!emitter) return nullptr;
    emitter->setPosition(position);
    emitter->setZPosition(zPosition);
    emitter->particleZPosition = zPosition;
    emitter->setUserInteractionEnabled(false);
    emitter->setPaused(false);
    if (durationSeconds > 0)
        emitter->run(SKAction::sequence({SKAction::wait(durationSeconds), SKAction::removeFromParent()}));
    return emitter;
}
