// What a test reads back from the recording audio output.
#pragma once

#include <string>
#include <vector>

#include "platform/app/AudioEngine.h"

// The effect files played so far, in order.
inline std::vector<std::string> effectsPlayed(const AudioEngine& engine) {
    std::vector<std::string> out;
    for (const auto& call : engine.calls())
        if (call.op == "playEffect") out.push_back(call.file);
    return out;
}
