// Display classes and the mapping between the design canvas and the screen. Every screen is laid
// out in design units on a portrait canvas 768 wide and 1024 tall (1248 on elongated phones),
// origin at the centre, y up, and shown with aspect fill. Nothing is cached: each call reads the
// current screen bounds, so the answers follow the interface orientation.
#pragma once

#include "platform/scene/Geometry.h"

// Device classes by the longer screen side of a phone, in points; the order is the ordinal
// (std::hash of the enum hashes by it).
enum class DisplayType {
    unknown,      // tablets and other non-phone idioms, and unlisted phone sizes
    iphone4,      // shorter than 568
    iphone5,      // 568
    iphone6,      // 667
    iphone6plus,  // 736
    iphoneX,      // 812
    iphoneXSMax,  // 896
};

class Display {
public:
    Display() = delete;

    static DisplayType currentType();
    // A phone whose longer screen side exceeds 17/9 of its shorter one: its design canvas is 1248
    // long instead of 1024. The scene's size, the design-to-screen conversions and the scroll
    // view all follow this one rule, so what they place over the scene lines up with it.
    static bool isElongated();
    // 768 x 1024 or 768 x 1248 (isElongated) in portrait, the transposed sizes otherwise (a square
    // counts as landscape). Elongation is a ratio test, not the device class.
    static CGSize designSize();

    // Screen values: points, origin top left, y down. Design values: origin at the scene
    // centre, y up.
    static CGSize screenToDesignSize(CGSize screenSize);
    static CGPoint designToScreenPoint(CGPoint designPoint);
    static CGSize designToScreenSize(CGSize designSize);

    // Aspect-fill scale: screen points per design unit.
    static CGFloat designToScreenScale();
};
