/*
 * Tells whether the device can play haptic feedback, from its system version, its idiom and a list
 * of phone models that cannot. has3DTouchVibrate runs the check once and keeps the answer in a
 * function static until the reset function clears it.
 */
#include "zpsdk/VibrateCapability.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/app/DeviceProfile.h"

namespace {

enum class Known { notYet, no, yes };

Known& kept() {
    static Known state = Known::notYet;
    return state;
}

// Phones from before the haptic engine: iPhone 4, 4s, 5, 5c, 5s, 6 Plus, 6 and SE.
constexpr std::array<std::string_view, 13> kWithoutHapticEngine = {
    "iPhone3,1", "iPhone3,2", "iPhone3,3", "iPhone4,1", "iPhone5,1", "iPhone5,2", "iPhone5,3",
    "iPhone5,4", "iPhone6,1", "iPhone6,2", "iPhone7,1", "iPhone7,2", "iPhone8,4"};

// Strict decoding: C3 A9 gives (3 << 6) | 0x29 = U+00E9 and passes.
bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra;
        char32_t cp;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
        else return false;  // continuation byte, overlong lead or beyond U+10FFFF
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses what the lead byte alone cannot reveal: E0 80 80 decodes to 0 (overlong), ED A0
        // 80 to the surrogate D800, F4 90 80 80 to 110000.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// The machine field as C text: up to its terminating zero.
std::string machineText(const DeviceProfile& p) {
    if (!p.machine.empty()) return p.machine.substr(0, p.machine.find('\0'));
    struct utsname info {};
    if (uname(&info) != 0) return {};
    // The length is bounded by the field's size, so a field without a terminating zero is not read
    // past its end.
    return std::string(info.machine, strnlen(info.machine, sizeof(info.machine)));
}

bool work(const DeviceProfile& p) {
    if (p.systemMajorVersion < 10) return false;
    if (p.idiom != UIUserInterfaceIdiom::Phone) return false;
    const std::string id = machineText(p);
    if (!isValidUtf8(id)) return false;
    // The list names exceptions, so a phone model missing from it counts as capable and new models
    // need no entry.
    return std::find(kWithoutHapticEngine.begin(), kWithoutHapticEngine.end(), id) ==
           kWithoutHapticEngine.end();
}

}  // namespace

namespace UIDevice {

bool has3DTouchVibrate() {
    Known& state = kept();
    if (state == Known::notYet) state = work(DeviceProfile::current()) ? Known::yes : Known::no;
    return state == Known::yes;
}

void resetHapticsCapabilityForTesting() { kept() = Known::notYet; }

}  // namespace UIDevice
