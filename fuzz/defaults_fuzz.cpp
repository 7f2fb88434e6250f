// libFuzzer target for loading the user-defaults file: any bytes found in the file must give a
// store (possibly empty, the file set aside) without a crash, a leak or an unbounded loop. Every
// key must stand up to every cross-kind read, and a store that was loaded must survive being
// saved and loaded again unchanged.
//
//   defaults_fuzz -max_total_time=60 -dict=fuzz/defaults.dict found fuzz/corpus/defaults
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The file under test, on a memory file system where there is one: every save syncs to disk.
const std::string& defaultsFile() {
    static const std::string path = [] {
        const std::filesystem::path shm("/dev/shm");
        const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        const auto dir = base / ("qv-defaults-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return (dir / "defaults.json").string();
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
    const std::string& path = defaultsFile();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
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
    Console::clear();
    return 0;
}
