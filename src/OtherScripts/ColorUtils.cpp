#include "OtherScripts/ColorUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/foundation/Console.h"

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One hexadecimal number the way the platform's text scanner reads it: leading blanks skipped,
// an optional 0x, then as many hex digits as there are (too many saturate).
std::optional<std::uint64_t> scanHex(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    s.remove_prefix(i);
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && isHexDigit(s[2]))
        s.remove_prefix(2);
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec == std::errc::invalid_argument) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
    return v;
}

// The number of characters (code points, not bytes) in UTF-8 text.
size_t characterCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

float nibble(std::uint64_t v, int shift) { return static_cast<float>((v >> shift) & 0xF) / 15.0f; }
float byte(std::uint64_t v, int shift) { return static_cast<float>((v >> shift) & 0xFF) / 255.0f; }

long toByte(double component) { return std::lround(static_cast<float>(component * 255.0)); }

}  // namespace

UIColor colorFromRGBA(std::string_view text) {
    float red = 0, green = 0, blue = 0, alpha = 1;
    if (text.empty() || text.front() != '#') {
        Console::write("Invalid RGB string, missing '#' as prefix");
        return {red, green, blue, alpha};
    }
    const std::string_view digits = text.substr(1);
    const std::optional<std::uint64_t> scanned = scanHex(digits);
    if (!scanned) {
        Console::line("Scan hex error");
        return {red, green, blue, alpha};
    }
    const std::uint64_t v = *scanned;
    // The shape comes from the text's length, not from how many digits were scanned.
    switch (characterCount(digits)) {
    case 3: red = nibble(v, 8); green = nibble(v, 4); blue = nibble(v, 0); break;
    case 4: red = nibble(v, 12); green = nibble(v, 8); blue = nibble(v, 4); alpha = nibble(v, 0); break;
    case 6: red = byte(v, 16); green = byte(v, 8); blue = byte(v, 0); break;
    case 8: red = byte(v, 24); green = byte(v, 16); blue = byte(v, 8); alpha = byte(v, 0); break;
    default:
        Console::line("Invalid RGB string, number of characters after '#' should be either 3, 4, 6 or 8");
        break;
    }
    return {red, green, blue, alpha};
}

std::string hexString(const UIColor& color) {
    double r = 0, g = 0, b = 0;
    if (color.componentCount >= 3) {
        r = color.red; g = color.green; b = color.blue;
    } else if (color.componentCount > 0) {
        // A white-level colour's components are (level, alpha): the alpha lands in green and blue.
        r = color.red; g = color.alpha; b = color.alpha;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "#%02lX%02lX%02lX", toByte(r), toByte(g), toByte(b));
    std::string out = buf;
    if (color.alpha < 1) {
        std::snprintf(buf, sizeof buf, "%02lX", toByte(color.alpha));
        out += buf;
    }
    return out;
}
