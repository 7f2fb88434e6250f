// libFuzzer target for loading the user-defaults file: any bytes found in the file must give a
// store (possibly empty, the file set aside) without a crash, a leak or an unbounded loop. Every
// key must stand up to every cross-kind read, and a store that was loaded must survive being
// saved and loaded again unchanged.
//
//   defaults_fuzz -max_total_time=60 -dict=fuzz/defaults.dict found fuzz/corpus/defaults
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The file under test, in a scratch folder of the run's own.
const std::string& defaultsFile() {
    static const fuzz::ScratchFolder folder("defaults");
    static const std::string path = (folder.path() / "defaults.json").string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietConsole console;
    const std::string& path = defaultsFile();
    fuzz::writeInput(path, data, size);
    DictionaryPtr loaded;
    {
        UserDefaults defaults(path);
        loaded = defaults.dictionaryRepresentation();
        for (const auto& [key, value] : loaded->entries()) {
            volatile std::int64_t i = defaults.integer(key);
            volatile bool b = defaults.boolean(key) || defaults.holdsBoolean(key);
            volatile double d = defaults.doubleValue(key);
            volatile std::size_t t = defaults.string(key).value_or("").size();
            (void)i, (void)b, (void)d, (void)t;
            if (!defaults.object(key) || !(*defaults.object(key) == value)) __builtin_trap();
        }
        // Save what was read, as the game does at its next flush.
        if (!loaded->contains("fuzz.marker")) {
            defaults.set("fuzz.marker", Value(1));
            defaults.remove("fuzz.marker");
        }
        if (!defaults.synchronize()) __builtin_trap();
    }
    {
        UserDefaults again(path);
        if (!(*again.dictionaryRepresentation() == *loaded)) __builtin_trap();
        again.set("fuzz.marker", Value(1));  // unsaved on purpose: the destructor writes it
    }
    std::error_code ec;
    std::filesystem::remove(path + ".bad", ec);
    return 0;
}
