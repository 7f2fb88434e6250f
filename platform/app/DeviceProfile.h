// The device the game believes it runs on: interface idiom, screen bounds in points, scale,
// system version, machine identifier, generic model word, orientation. On the desktop these are
// a profile chosen on the command line ("--device 375x667@2", "--device pad", see
// DeviceProfile::parse); tests set any fact directly. Reading is cheap and never cached by
// callers that must follow orientation changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Geometry.h"

enum class UIUserInterfaceIdiom { Unspecified, Phone, Pad };
enum class UIInterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2,
                                    LandscapeLeft = 3, LandscapeRight = 4 };

struct DeviceProfile {
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::Phone;
    CGSize portraitBounds{375, 667};  // points, portrait
    double scale = 2;                 // points to pixels
    double nativeScale = 2;
    int systemMajorVersion = 12;
    std::string machine = "x86_64";   // the uname machine field the game sees
    std::string model = "iPhone";     // the generic model word
    UIInterfaceOrientation orientation = UIInterfaceOrientation::Portrait;
    std::optional<std::string> simulatorModelIdentifier;  // the environment's, when set
    double windowZoom = 1;            // desktop window pixels per point, on top of nothing else

    bool isLandscape() const {
        return orientation == UIInterfaceOrientation::LandscapeLeft ||
               orientation == UIInterfaceOrientation::LandscapeRight;
    }
    // Main screen bounds in points for the current orientation.
    CGSize bounds() const {
        return isLandscape() ? CGSize{portraitBounds.height, portraitBounds.width} : portraitBounds;
    }

    // "WxH@S" with an optional " phone"/" pad" word or the names "phone", "tall-phone", "pad";
    // "landscape" anywhere turns it sideways. None when the text is not understood.
    static std::optional<DeviceProfile> parse(std::string_view text);
    std::string describe() const;

    // The process-wide current profile (default: a 375x667@2 portrait phone).
    static DeviceProfile& current();
};
