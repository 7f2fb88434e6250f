// The device the game believes it runs on: interface idiom, screen bounds in points, scale,
// system version, machine identifier, generic model word, orientation. On the desktop these are
// a profile chosen on the command line ("--device 375x667@2", "--device pad", see
// DeviceProfile::parse); tests set any fact directly. Reading is cheap and never cached by
// callers that must follow orientation changes.
//
// Orientation. The profile's orientation is the device's: how it is held. The interface (the
// status bar, the main screen's bounds, what the game lays out against) takes it only when the
// root view controller supports it; an application whose root supports only portrait stays in
// portrait on a device held sideways (see interfaceOrientation). The desktop window keeps the
// device's shape (deviceBounds) and letterboxes the interface in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Geometry.h"

enum class UIUserInterfaceIdiom { Unspecified, Phone, Pad };
enum class UIInterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2,
                                    LandscapeLeft = 3, LandscapeRight = 4 };

// Sets of orientations, as a view controller's supportedInterfaceOrientations gives them: bit n
// stands for the orientation of raw value n (portrait and portrait upside down: 6).
inline constexpr unsigned UIInterfaceOrientationMaskPortrait = 1u << 1;
inline constexpr unsigned UIInterfaceOrientationMaskPortraitUpsideDown = 1u << 2;
inline constexpr unsigned UIInterfaceOrientationMaskLandscapeLeft = 1u << 3;
inline constexpr unsigned UIInterfaceOrientationMaskLandscapeRight = 1u << 4;
inline constexpr unsigned UIInterfaceOrientationMaskAll = 0x1E;

struct DeviceProfile {
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::Phone;
    CGSize portraitBounds{375, 667};  // points, portrait
    double scale = 2;                 // points to pixels
    double nativeScale = 2;
    int systemMajorVersion = 12;
    std::string machine = "x86_64";   // the uname machine field the game sees
    std::string model = "iPhone";     // the generic model word
    UIInterfaceOrientation orientation = UIInterfaceOrientation::Portrait;  // the device's
    std::optional<std::string> simulatorModelIdentifier;  // the environment's, when set
    double windowZoom = 1;            // desktop window pixels per point, on top of nothing else

    static bool isLandscape(UIInterfaceOrientation o) {
        return o == UIInterfaceOrientation::LandscapeLeft || o == UIInterfaceOrientation::LandscapeRight;
    }
    // The device is held sideways.
    bool isLandscape() const { return isLandscape(orientation); }

    // The orientation an interface that supports these orientations takes on a device held so:
    // the device's when it is among them (or when the set is empty, or the device's is unknown),
    // else the first of portrait, upside down, landscape left and right that is.
    static UIInterfaceOrientation interfaceOrientation(UIInterfaceOrientation device, unsigned supported);
    // The interface orientation under the running root view controller
    // (Application::supportedInterfaceOrientations; all of them without one).
    UIInterfaceOrientation interfaceOrientation() const;
    // The screen's bounds in points in an orientation.
    CGSize boundsIn(UIInterfaceOrientation o) const {
        return isLandscape(o) ? CGSize{portraitBounds.height, portraitBounds.width} : portraitBounds;
    }
    // The main screen's bounds in points: in the interface orientation.
    CGSize bounds() const { return boundsIn(interfaceOrientation()); }
    // The screen as the device is held, whatever the interface does: the desktop window's shape.
    CGSize deviceBounds() const { return boundsIn(orientation); }

    // "WxH@S" with an optional " phone"/" pad" word or the names "phone", "tall-phone", "pad";
    // "landscape" anywhere turns it sideways. None when the text is not understood.
    static std::optional<DeviceProfile> parse(std::string_view text);
    std::string describe() const;

    // The process-wide current profile (default: a 375x667@2 portrait phone).
    static DeviceProfile& current();
};
