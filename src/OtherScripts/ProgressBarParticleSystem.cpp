/*
 * Takes a placed emitter from QVLParticleSystem, starts it and, for a positive duration, schedules
 * its removal.
 */
#include "OtherScripts/ProgressBarParticleSystem.h"

#include "OtherScripts/QVLParticleSystem.h"
#include "platform/scene/SKAction.h"

std::shared_ptr<SKEmitterNode> ProgressBarParticleSystem::createEmitter(std::string_view fileNamed,
                                                                        CGPoint position,
                                                                        float zPosition,
                                                                        double durationSeconds) {
    auto emitter = QVLParticleSystem::placedEmitter(fileNamed, position, zPosition);
    if (!emitter) return nullptr;
    // A paused node does not run its actions, so without this the timed removal below would not
    // come either.
    emitter->setPaused(false);
    if (durationSeconds > 0)
        emitter->run(SKAction::sequence({SKAction::wait(durationSeconds), SKAction::removeFromParent()}));
    return emitter;
}
