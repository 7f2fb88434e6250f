// What most fixtures share: a scratch folder of their own under the system's temporary folder,
// files read and written whole, and console lines counted.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/foundation/Console.h"

// A new empty folder "<prefix>-XXXXXX" (random letters); empty when none could be made.
inline std::filesystem::path makeScratchFolder(std::string_view prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

inline void removeScratchFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int consoleLinesContaining(std::string_view fragment) {
    int n = 0;
    for (const auto& l : Console::lines()) n += l.find(fragment) != std::string::npos;
    return n;
}
