// One-call particle effects: load an emitter file, place it, and let it take itself away after a
// while. The caller adds the emitter where it wants it.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/SKEmitterNode.h"

class QVLParticleSystem {
public:
    QVLParticleSystem() = delete;

    // None when the file cannot be loaded. Particles sit at zPosition too; the emitter takes no
    // touches. With a duration above 0 the emitter leaves its parent once that time has run.
    static std::shared_ptr<SKEmitterNode> createEmitter(std::string_view fileNamed, CGPoint position,
                                                        float zPosition, double durationSeconds);
    // The emitter of the file placed at the position, it and its particles at zPosition, taking no
    // touches; none when the file cannot be loaded. The factories start from it.
    static std::shared_ptr<SKEmitterNode> placedEmitter(std::string_view fileNamed, CGPoint position,
                                                        float zPosition);
};
