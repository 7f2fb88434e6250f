// libFuzzer target for the scene-file loader: any bytes, read as a scene file, must load (or be
// refused) without a crash, a leak or an unbounded loop, and the loaded tree must stand up to
// the frame work every scene meets: its bounds, a draw list and a few frames of its actions.
//
//   scene_fuzz -max_total_time=60 -dict=fuzz/scene.dict found fuzz/corpus/scene
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "app/GameClasses.h"
#include "app/GameIdentity.h"
#include "platform/foundation/JsonReader.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietConsole console;
    static const bool registered = [] {
        AppIdentity::set(gameIdentity());
        registerGameClasses();
        return true;
    }();
    (void)registered;
    // Parsed as the loader parses a scene file, depth bound included.
    const auto json = JsonReader::parse(fuzz::asText(data, size));
    if (json) {
        if (SKNodePtr node = SceneLoader::nodeFromJson(*json)) {
            volatile CGFloat sink = node->calculateAccumulatedFrame().size.width;
            (void)sink;
            for (int frame = 0; frame < 3; ++frame) node->evaluateActions(1.0 / 60.0);
            volatile std::size_t entries = buildDrawList(*node).size();
            (void)entries;
        }
    }
    return 0;
}
