/*
 * Cuts UTF-8 text into the pieces a reader sees as single characters, so that typing never shows
 * half an emoji or a letter without its accent. splitUserCharacters decodes one code point at a
 * time and either appends its bytes to the last piece or starts a new one. The bytes are copied
 * unchanged, so the pieces put together give back the input, malformed bytes included.
 */
#include "ScenesAndNodes/GameSupporter/UserCharacters.h"

#include <cstdint>

namespace {

// One code point starting at i; `length` is the bytes it takes (1 for a malformed byte, whose
// value is then the byte itself, which no joining rule matches).
char32_t decodeAt(std::string_view s, size_t i, size_t& length) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (b0 < 0x80) {
        length = 1;
        return b0;
    }
    // For example, the bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
    if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && cont(1)) {
        length = 2;
        return (char32_t(b0 & 0x1F) << 6) | at(1);
    }
    if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        const char32_t cp = (char32_t(b0 & 0x0F) << 12) | (at(1) << 6) | at(2);
        // Refuses values that fit in fewer bytes, and surrogates; the lead byte then falls through
        // to the malformed case and stands alone.
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            length = 3;
            return cp;
        }
    }
    if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        const char32_t cp = (char32_t(b0 & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            length = 4;
            return cp;
        }
    }
    length = 1;
    return 0xFFFD0000u | b0;  // outside Unicode: joins nothing
}

// Marks that belong to the character before them.
bool extendsPrevious(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE20 && cp <= 0xFE2F) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F) ||
           cp == 0x200D;
}

bool isRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

}  // namespace

std::vector<std::string> splitUserCharacters(std::string_view utf8) {
    std::vector<std::string> out;
    size_t i = 0;
    char32_t previous = 0;
    bool afterJoiner = false;
    int regionalRun = 0;  // regional indicators in a row so far
    while (i < utf8.size()) {
        size_t length = 1;
        const char32_t cp = decodeAt(utf8, i, length);
        const std::string_view piece = utf8.substr(i, length);
        bool join = false;
        // The first code point has nothing to join, so even a leading mark starts a piece.
        if (!out.empty()) {
            if (previous == U'\r' && cp == U'\n') join = true;
            else if (extendsPrevious(cp)) join = previous != U'\n' && previous != U'\r';
            else if (afterJoiner) join = true;
            else if (isRegionalIndicator(cp) && isRegionalIndicator(previous) && regionalRun % 2 == 1)
                join = true;
        }
        if (join) out.back().append(piece);
        else out.emplace_back(piece);
        // Pairs the indicators: of four in a row, the second and fourth see a run of 1 and 3 and
        // join, which gives two pieces.
        regionalRun = isRegionalIndicator(cp) ? regionalRun + 1 : 0;
        // A joiner pulls in the next code point only if it was itself attached to a piece.
        afterJoiner = cp == 0x200D && join;
        previous = cp;
        i += length;
    }
    return out;
}
