// libFuzzer target for the particle-file loader: any bytes, stored as a particle file, must load
// (or be refused) without a crash, a leak, an unbounded loop or an unbounded allocation, through
// the same path as loading an effect by name. A loaded emitter must stand up to what an effect
// meets on screen: a pre-warm, frames of its simulation, a copy and a draw list.
//
//   particle_fuzz -max_total_time=60 -dict=fuzz/particle.dict found fuzz/corpus/particle
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/foundation/Console.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SKEmitterNode.h"
#include "platform/scene/SKTexture.h"

namespace {

// A resource folder of our own in front of the game's, holding the one file under test.
const std::string& particleFile() {
    static const std::string path = [] {
        const std::filesystem::path shm("/dev/shm");
        const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        const auto dir = base / ("qv-particle-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto roots = Resources::roots();
        roots.insert(roots.begin(), dir.string());
        Resources::setRoots(roots);
        return (dir / "FuzzParticle.json").string();
    }();
    // The folder goes when the run ends.
    static const struct Remover {
        ~Remover() {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::path(path).parent_path(), ec);
        }
    } remover;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Console::setEchoToStdout(false);
        return true;
    }();
    (void)quiet;
    if (std::FILE* f = std::fopen(particleFile().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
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
    Console::clear();
    return 0;
}
