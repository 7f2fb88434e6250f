/*
 * Converts between the design canvas and the screen. The shape of the screen selects the canvas,
 * the two together give one scale, and the conversions apply that scale to both axes, so nothing
 * is distorted and what overhangs the screen is cut.
 */
#include "zpsdk/Display.h"

#include <algorithm>

#include "platform/app/DeviceProfile.h"

namespace {

constexpr CGFloat kElongatedRatio = 17.0 / 9.0;

bool isPhone(const DeviceProfile& p) { return p.idiom == UIUserInterfaceIdiom::Phone; }

bool isElongated(const DeviceProfile& p) {
    const CGSize b = p.bounds();
    const CGFloat shorter = std::min(b.width, b.height), longer = std::max(b.width, b.height);
    // The zero test comes before the division, so empty bounds count as not elongated.
    return isPhone(p) && shorter > 0 && longer / shorter > kElongatedRatio;
}

CGSize designSizeFor(const DeviceProfile& p) {
    const CGSize b = p.bounds();
    const CGFloat longSide = isElongated(p) ? 1248.0 : 1024.0;
    if (b.width < b.height) return {768, longSide};
    return {longSide, 768};
}

// A 375 x 812 phone has the 768 x 1248 canvas: r is 0.615 / 0.462 = 1.33, so the scale is 812 /
// 1248 = 0.65. The canvas is then about 500 points wide, of which 375 show.
CGFloat scaleFor(const DeviceProfile& p) {
    const CGSize screen = p.bounds();
    const CGSize design = designSizeFor(p);
    // A design relatively wider than the screen is fitted by its height (the sides are cut).
    const CGFloat r = (design.width / design.height) / (screen.width / screen.height);
    return r > 1 ? screen.height / design.height : screen.width / design.width;
}

}  // namespace

DisplayType Display::currentType() {
    const DeviceProfile& p = DeviceProfile::current();
    if (!isPhone(p)) return DisplayType::unknown;
    const CGSize b = p.bounds();
    const CGFloat longer = std::max(b.width, b.height);
    if (longer < 568) return DisplayType::iphone4;
    if (longer == 568) return DisplayType::iphone5;
    if (longer == 667) return DisplayType::iphone6;
    if (longer == 736) return DisplayType::iphone6plus;
    if (longer == 812) return DisplayType::iphoneX;
    if (longer == 896) return DisplayType::iphoneXSMax;
    return DisplayType::unknown;
}

// The leading :: reaches the function above; unqualified, the name would find this member.
bool Display::isElongated() { return ::isElongated(DeviceProfile::current()); }

CGSize Display::designSize() { return designSizeFor(DeviceProfile::current()); }

CGFloat Display::designToScreenScale() { return scaleFor(DeviceProfile::current()); }

CGSize Display::screenToDesignSize(CGSize s) {
    const CGFloat k = designToScreenScale();
    return {s.width / k, s.height / k};
}

// Subtracting y turns the upward design axis into the downward screen axis. On 375 x 812, (0, 0)
// lands at (187.5, 406) and a positive y lands above it.
CGPoint Display::designToScreenPoint(CGPoint p) {
    const CGSize b = DeviceProfile::current().bounds();
    const CGFloat k = designToScreenScale();
    return {b.width / 2 + p.x * k, b.height / 2 - p.y * k};
}

CGSize Display::designToScreenSize(CGSize s) {
    const CGFloat k = designToScreenScale();
    return {s.width * k, s.height * k};
}
