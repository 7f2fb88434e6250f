// What the fuzz targets share: the input read as text, a console that stays quiet and keeps no
// lines from one input to the next, and a scratch folder of the run's own for a target whose input
// has to stand as a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Console.h"

namespace fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Held for one input: the console stops echoing (once, for the whole run) and, when the guard
// goes, drops the lines the input produced. Kept lines would outlive the run and set off the leak
// check on every input.
class QuietConsole {
public:
    QuietConsole() {
        static const bool quiet = [] {
            Console::setEchoToStdout(false);
            return true;
        }();
        (void)quiet;
    }
    ~QuietConsole() { Console::clear(); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;
};

// A folder "qv-<name>-fuzz-<pid>" of the run's own, on a memory file system where there is one
// (a target whose code syncs every save would otherwise wait on the disk). It goes with the object;
// a target keeps one as a function-local static, so the folder goes when the run ends.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view name) {
        const std::filesystem::path shm("/dev/shm");
        const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        dir_ = base / ("qv-" + std::string(name) + "-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// Stores the input whole as the file at `path`; a file that cannot be opened is left as it was.
inline void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace fuzz
