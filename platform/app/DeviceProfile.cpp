/*
 * Builds the device profile from the machine and environment or from a short text, and works out
 * which orientation the interface takes. current() makes the process-wide profile once, on first
 * use, and hands out a reference through which it can be changed. parse() works on a copy of that
 * profile and returns the result, so nothing changes until the caller stores it. describe() writes
 * a profile in the form parse() reads.
 */
#include "platform/app/DeviceProfile.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/app/Application.h"

namespace {

// The kernel's machine field, every non-zero byte of it. Its size is whatever this system's
// utsname declares (65 bytes on Linux), never a size taken from another platform.
std::string unameMachine() {
    struct utsname info;
    // Zeroed so that bytes uname() leaves unwritten are dropped by the loop, which runs over the
    // whole field and doesn't stop at the first zero.
    std::memset(&info, 0, sizeof info);
    if (uname(&info) != 0) return "x86_64";
    std::string out;
    for (size_t i = 0; i < sizeof info.machine; ++i)
        if (info.machine[i] != 0) out.push_back(info.machine[i]);
    return out;
}

DeviceProfile makeDefault() {
    DeviceProfile p;
    p.machine = unameMachine();
    // A variable that is set but empty still gives the optional a value.
    if (const char* sim = std::getenv("SIMULATOR_MODEL_IDENTIFIER")) p.simulatorModelIdentifier = sim;
    return p;
}

// The views point into the caller's text, which must outlive them. Runs of separators yield no
// empty words: "pad, landscape" gives two, and a text of separators alone gives none.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != ',') ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

bool parseNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    // strtod needs a terminated string, which a view doesn't promise.
    std::string tmp(s);
    char* end = nullptr;
    out = std::strtod(tmp.c_str(), &end);
    // The whole word must be consumed and the value be above zero, so "2x", "0" and "-3" fail. out
    // is written even then, so it means something only after true.
    return end == tmp.c_str() + tmp.size() && out > 0;
}

// "WxH@S" (the scale may be left out: 2). The sides may come in either order; the longer one
// is the portrait height, and a wider-than-tall size says landscape.
bool parseSize(std::string_view w, CGSize& size, double& scale, bool& wide) {
    // Traced for "812x375@3": x is 3 and at is 7, so the height is the 3 characters from index 4.
    // As 812 > 375, wide is set and the size is stored as 375 by 812 with scale 3. Equal sides are
    // not wide.
    const size_t x = w.find('x');
    if (x == std::string_view::npos) return false;
    const size_t at = w.find('@', x);
    double width = 0, height = 0;
    scale = 2;
    if (!parseNumber(w.substr(0, x), width)) return false;
    if (!parseNumber(w.substr(x + 1, at == std::string_view::npos ? w.npos : at - x - 1), height))
        return false;
    if (at != std::string_view::npos && !parseNumber(w.substr(at + 1), scale)) return false;
    wide = width > height;
    size = wide ? CGSize{height, width} : CGSize{width, height};
    return true;
}

std::string number(double v) {
    // %g drops trailing zeros and keeps six significant digits: 375.0 becomes "375" and 2.5 stays
    // "2.5".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

UIInterfaceOrientation DeviceProfile::interfaceOrientation(UIInterfaceOrientation device, unsigned supported) {
    // Bits outside the four orientations are dropped first, so a set holding nothing else counts
    // as empty. With only portrait supported (2), a device in LandscapeLeft tests 8 & 2, finds
    // nothing and falls to Portrait; with both landscapes (24), an upright device gets
    // LandscapeLeft.
    supported &= UIInterfaceOrientationMaskAll;
    auto has = [&](UIInterfaceOrientation o) { return (supported & (1u << static_cast<unsigned>(o))) != 0; };
    if (supported == 0 || device == UIInterfaceOrientation::Unknown || has(device)) return device;
    for (auto o : {UIInterfaceOrientation::Portrait, UIInterfaceOrientation::PortraitUpsideDown,
                   UIInterfaceOrientation::LandscapeLeft, UIInterfaceOrientation::LandscapeRight})
        if (has(o)) return o;
    return device;
}

UIInterfaceOrientation DeviceProfile::interfaceOrientation() const {
    return interfaceOrientation(orientation, Application::supportedInterfaceOrientations());
}

std::optional<DeviceProfile> DeviceProfile::parse(std::string_view text) {
    // Facts the text can't express, such as the machine, system version and window zoom, carry
    // over from the current profile.
    DeviceProfile p = current();
    bool haveSize = false, haveIdiom = false, wide = false, turn = false, upright = false;
    const auto list = words(text);
    if (list.empty()) return std::nullopt;
    for (auto w : list) {
        if (w == "phone") {
            // A size given earlier wins over the word's default: "414x896@3 phone" keeps 414 by
            // 896.
            if (!haveSize) {
                p.portraitBounds = {375, 667};
                p.scale = 2;
                haveSize = true;
            }
            p.idiom = UIUserInterfaceIdiom::Phone;
            haveIdiom = true;
        } else if (w == "tall-phone") {
            // Unlike "phone" and "pad", this name sets its own size and scale even after an
            // explicit size.
            p.portraitBounds = {375, 812};
            p.scale = 3;
            p.idiom = UIUserInterfaceIdiom::Phone;
            haveSize = haveIdiom = true;
        } else if (w == "pad") {
            if (!haveSize) {
                p.portraitBounds = {768, 1024};
                p.scale = 2;
                haveSize = true;
            }
            p.idiom = UIUserInterfaceIdiom::Pad;
            haveIdiom = true;
        } else if (w == "landscape") {
            turn = true;
        } else if (w == "portrait") {
            upright = true;
        } else {
            CGSize size;
            double scale = 2;
            // Any other word has to be a size, and only while none is set. So "phone 414x896" is
            // refused, as the size must come before the word, and an unknown word fails for want
            // of an 'x'.
            if (haveSize || !parseSize(w, size, scale, wide)) return std::nullopt;
            p.portraitBounds = size;
            p.scale = scale;
            haveSize = true;
        }
    }
    // With orientation words alone, the size, scale and idiom stay the current profile's. A bare
    // size decides the idiom by its short side: 768x1024 gives a pad, 375x667 a phone.
    if (!haveSize) p.portraitBounds = current().portraitBounds;
    // A size without a word: tablets are the ones whose short side reaches a tablet's.
    if (!haveIdiom && haveSize)
        p.idiom = p.portraitBounds.width >= 600 ? UIUserInterfaceIdiom::Pad : UIUserInterfaceIdiom::Phone;
    if (turn && upright) return std::nullopt;
    p.nativeScale = p.scale;
    p.model = p.idiom == UIUserInterfaceIdiom::Pad ? "iPad" : "iPhone";
    // The orientation is not inherited: "pad" gives portrait even when the current profile is
    // sideways.
    if (turn || wide) p.orientation = UIInterfaceOrientation::LandscapeLeft;
    else p.orientation = UIInterfaceOrientation::Portrait;
    return p;
}

// The size is written portrait way up and before the idiom word, the order parse() needs; turning
// is left to the last word. Landscape right reads back as landscape left, and upside down as
// portrait.
std::string DeviceProfile::describe() const {
    std::ostringstream out;
    out << number(portraitBounds.width) << 'x' << number(portraitBounds.height) << '@' << number(scale);
    out << (idiom == UIUserInterfaceIdiom::Pad ? " pad" : " phone");
    if (isLandscape()) out << " landscape";
    return out.str();
}

DeviceProfile& DeviceProfile::current() {
    // The environment is read at the first call only; later changes to it have no effect.
    static DeviceProfile profile = makeDefault();
    return profile;
}
