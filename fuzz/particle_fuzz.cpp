// libFuzzer target for the particle-file loader: any bytes, stored as a particle file, must load
// (or be refused) without a crash, a leak, an unbounded loop or an unbounded allocation, through
// the same path as loading an effect by name. A loaded emitter must stand up to what an effect
// meets on screen: a pre-warm, frames of its simulation, a copy and a draw list.
//
//   particle_fuzz -max_total_time=60 -dict=fuzz/particle.dict found fuzz/corpus/particle
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKTexture.h"

namespace {

// A resource folder of our own in front of the game's, holding the one file under test.
const std::string& particleFile() {
    static const fuzz::ScratchFolder folder("particle");
    static const std::string path = [] {
        auto roots = Resources::roots();
        roots.insert(roots.begin(), folder.path().string());
        Resources::setRoots(roots);
        return (folder.path() / "FuzzParticle.json").string();
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietConsole console;
    fuzz::writeInput(particleFile(), data, size);
    if (auto emitter = SKEmitterNode::fileNamed("FuzzParticle.sks")) {
        emitter->advanceSimulationTime(0.25);
        for (int frame = 0; frame < 30; ++frame) emitter->advance(1.0 / 60.0);
        auto copy = emitter->copy();
        copy->advance(1.0 / 60.0);
        volatile std::size_t entries = buildDrawList(*emitter).size() + copy->particles().size();
        (void)entries;
    }
    // Texture names out of the input must not pile up in the cache across runs.
    SKTexture::clearCache();
    return 0;
}
