// A 64-bit FNV-1a hash of bytes: the same in every build and run (unlike std::hash), for names and
// keys kept on disk. Not for anything that must resist a chosen input.
#pragma once

#include <cstdint>
#include <string_view>

inline std::uint64_t stableHash(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}
