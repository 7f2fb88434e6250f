// The progress bar's own emitter factory. Unlike QVLParticleSystem it unpauses the emitter (a
// bar's effect may come from a file saved paused) and removes it by an action sequence.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/SKEmitterNode.h"

class ProgressBarParticleSystem {
public:
    ProgressBarParticleSystem() = delete;

    // None when the file cannot be loaded. A duration of 0 or less keeps the emitter for good.
    static std::shared_ptr<SKEmitterNode> createEmitter(std::string_view fileNamed, CGPoint position,
                                                        float zPosition, double durationSeconds);
};
