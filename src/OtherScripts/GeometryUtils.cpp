/*
 * Computes the signed turn between two angles and draws random numbers, the integer ones through
 * one shared 32-bit draw.
 */
#include "OtherScripts/GeometryUtils.h"

#include "platform/foundation/Random.h"

CGFloat shortestAngleBetween(CGFloat angle1, CGFloat angle2) {
    constexpr CGFloat twoPi = CGFloatExt::kPi * 2;
    CGFloat d = std::fmod(angle2 - angle1, twoPi);
    // fmod keeps the sign of the difference, so d lies between -2 pi and 2 pi and one correction
    // is enough: from 0 to 3 pi / 2 it becomes -pi / 2.
    if (d >= CGFloatExt::kPi) d -= twoPi;
    if (d <= -CGFloatExt::kPi) d += twoPi;
    return d;
}

namespace CGFloatExt {

CGFloat random() { return Random::unitClosed(); }

CGFloat random(CGFloat min, CGFloat max) { return min + (max - min) * random(); }

CGFloat randomSign() { return Random::uniformBelow(2) == 0 ? 1.0 : -1.0; }

}  // namespace CGFloatExt

namespace IntExt {

namespace {
std::int64_t below(std::int64_t span) {
    return static_cast<std::int64_t>(Random::uniformBelow(static_cast<std::uint32_t>(span)));
}
}  // namespace

std::int64_t random(std::int64_t count) { return below(count); }

std::int64_t random(std::int64_t min, std::int64_t max) {
    // Returns without a draw, so the random sequence does not advance.
    if (min == max) return min;
    return min + below(max - min + 1);
}

std::int64_t random(IntRange r) { return r.lower + below(r.upper - r.lower); }

std::int64_t random(IntClosedRange r) { return r.lower + below(r.upper - r.lower + 1); }

}  // namespace IntExt
