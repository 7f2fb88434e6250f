/*
 * Checks the arithmetic on points and vectors, the angle helpers, the clamps and the random draws.
 * Many helpers come in two forms, one returning a new value and one also changing its argument,
 * and the checks tell them apart by looking at the variable afterwards. Random draws are tested
 * twice: with scripted source values for the exact mapping, and with a seeded generator to see
 * that both ends of a range come out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "OtherScripts/GeometryUtils.h"
#include "ToolkitTestSupport.h"

namespace {
constexpr CGFloat kPi = CGFloatExt::kPi;
}

TEST(GeometryUtils, VectorAndPointArithmetic) {
    CGPoint p{1, 2};
    EXPECT_EQ(p + CGVector(3, 4), CGPoint(4, 6));
    EXPECT_EQ(p - CGPoint(3, 5), CGPoint(-2, -3));
    EXPECT_EQ(p * CGVector(2, 3), CGPoint(2, 6));
    EXPECT_EQ(CGVector(6, 8) / CGVector(2, 4), CGVector(3, 2));
    EXPECT_EQ(CGVector(6, 8) / 2, CGVector(3, 4));
    // From here on p itself changes and each line builds on the one before: (2, 3), doubled to (4,
    // 6), then moved by (-4, 1) to (0, 7).
    EXPECT_EQ((p += CGVector(1, 1)), CGPoint(2, 3));
    EXPECT_EQ((p *= 2), CGPoint(4, 6));
    EXPECT_EQ(offset(p, -4, 1), CGPoint(0, 7));
    EXPECT_EQ(p, CGPoint(0, 7));
    // The factor is not limited to 0 to 1: a factor of 2 goes as far again beyond the end point, 0
    // + 2 * 10 = 20.
    EXPECT_EQ(lerp(CGPoint(0, 10), CGPoint(10, 20), 2), CGPoint(20, 30));
    EXPECT_EQ(lerp(CGVector(1, 1), CGVector(3, -1), 0.5), CGVector(2, 0));

    // A zero length has no direction; the result stays zero instead of becoming a division by
    // zero.
    EXPECT_EQ(normalized(CGVector(0, 0)), CGVector(0, 0));
    EXPECT_EQ(normalized(CGPoint(0, 0)), CGPoint(0, 0));
    CGVector v{3, 4};
    EXPECT_EQ(length(v), 5);
    EXPECT_EQ(lengthSquared(CGPoint(3, 4)), 25);
    // This form changes v as well as returning it, so the length of 5 has to be checked before;
    // one component is read from each.
    const CGVector n = normalize(v);
    EXPECT_DOUBLE_EQ(n.dx, 0.6);
    EXPECT_DOUBLE_EQ(v.dy, 0.8);
    EXPECT_EQ(distanceTo(CGPoint(1, 1), CGPoint(4, 5)), 5);
    EXPECT_DOUBLE_EQ(angle(CGVector(-1, 0)), kPi);
    EXPECT_DOUBLE_EQ(angle(pointFromAngle(kPi / 3)), kPi / 3);
    EXPECT_EQ(pointFromVector(vectorFromPoint(CGPoint(5, -6))), CGPoint(5, -6));
}

TEST(GeometryUtils, ShortestAngle) {
    // The expected turn is signed and at most half a circle: 3 pi / 2 forward is pi / 2 backward,
    // and 5 pi / 2 loses its full circle. An exact half turn comes out as +pi from either side.
    const struct { CGFloat from, to, turn; } cases[] = {
        {0, 3 * kPi / 2, -kPi / 2},
        {0, kPi, kPi},  // reduced to -pi, then raised back
        {0, -kPi, kPi},
        {0, -3 * kPi / 2, kPi / 2},
        {0, 5 * kPi / 2, kPi / 2},
        {kPi / 2, -kPi / 4, -3 * kPi / 4},
        {0.1, 0.3, 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(shortestAngleBetween(c.from, c.to), c.turn, 1e-12);
    }
}

TEST(GeometryUtils, FloatingPointHelpers) {
    // The two bounds may come in either order; the smaller one is the lower limit.
    const struct { CGFloat v, b1, b2, out; } clamps[] = {
        {5, 0, 10, 5}, {5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 10, 0, 10}, {-1, 0, 10, 0},
    };
    for (const auto& c : clamps) EXPECT_EQ(CGFloatExt::clamped(c.v, c.b1, c.b2), c.out) << c.v;
    CGFloat x = 12;
    EXPECT_EQ(CGFloatExt::clamp(x, 10, 0), 10);
    EXPECT_EQ(x, 10);

    EXPECT_EQ(CGFloatExt::sign(0), 1);
    // Negative zero compares equal to zero, so it counts as positive too.
    EXPECT_EQ(CGFloatExt::sign(-0.0), 1);
    EXPECT_EQ(CGFloatExt::sign(-1e-9), -1);
    EXPECT_DOUBLE_EQ(CGFloatExt::degreesToRadians(180), kPi);
    EXPECT_DOUBLE_EQ(CGFloatExt::radiansToDegrees(kPi / 2), 90);
}

TEST(GeometryUtils, IntegerClamps) {
    // The half-open range ends at 4, its last whole number, so 5 and 7 both become 4 there, while
    // the other two forms allow 5.
    const struct { std::int64_t v, halfOpen, closed, twoBounds; } cases[] = {
        // half-open 0 ..< 5, closed 0 ... 5, bounds given as (5, 0)
        {7, 4, 5, 5}, {-1, 0, 0, 0}, {3, 3, 3, 3}, {5, 4, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(IntExt::clamped(c.v, IntRange{0, 5}), c.halfOpen);
        EXPECT_EQ(IntExt::clamped(c.v, IntClosedRange{0, 5}), c.closed);
        EXPECT_EQ(IntExt::clamped(c.v, 5, 0), c.twoBounds);
    }
    std::int64_t n = 9;
    EXPECT_EQ(IntExt::clamp(n, IntRange{0, 5}), 4);
    EXPECT_EQ(n, 4);
}

// Each draw from the given raw 32-bit values, as the random source would hand them out.
TEST(GeometryUtils, RandomDrawsMapTheSourceValues) {
    constexpr std::uint32_t k2p24 = 1u << 24;
    // An accepted value is reduced by remainder and moved to the range: 13 % 10 = 3, and 3 + 2 % 3
    // = 5 for the bounds 3 and 5. For floats the divisor is 2^24 + 1, so the second script leaves
    // 2^23, which is 0.5 of the way from 2 to 4. Even values give the sign +1, odd ones -1.
    const struct {
        const char* what;
        std::deque<std::uint32_t> script;
        std::function<double()> draw;
        double expected;
    } cases[] = {
        // unitClosed rejects the biased low values (below 16776961) and keeps 2^24 itself: 1.0.
        {"float 1 can come out", {5, k2p24}, [] { return CGFloatExt::random(); }, 1.0},
        {"float in range", {k2p24 + 1 + k2p24 / 2}, [] { return CGFloatExt::random(2, 4); }, 3.0},
        {"sign +", {2}, [] { return CGFloatExt::randomSign(); }, 1},
        {"sign -", {7}, [] { return CGFloatExt::randomSign(); }, -1},
        {"count", {13}, [] { return double(IntExt::random(10)); }, 3},
        {"count 0 draws nothing", {}, [] { return double(IntExt::random(0)); }, 0},
        {"min max", {2}, [] { return double(IntExt::random(3, 5)); }, 5},
        {"min == max draws nothing", {}, [] { return double(IntExt::random(7, 7)); }, 7},
        {"half-open", {1}, [] { return double(IntExt::random(IntRange{3, 5})); }, 4},
        {"closed", {2}, [] { return double(IntExt::random(IntClosedRange{3, 5})); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRandomScope scope(c.script);
        EXPECT_EQ(c.draw(), c.expected);
        // Nothing may be left over, and running dry fails too, so the script's length is the exact
        // number of draws, rejected ones included.
        EXPECT_EQ(scope.source->left(), 0u);
    }
}

TEST(GeometryUtils, IntegerRandomRangesReachBothEnds) {
    // The fixed seed makes the run repeatable; with at most three possible values, 200 draws are
    // ample for each to turn up.
    Random::reseed(7);
    std::set<std::int64_t> halfOpen, closed, minMax;
    for (int i = 0; i < 200; ++i) {
        halfOpen.insert(IntExt::random(IntRange{3, 5}));
        closed.insert(IntExt::random(IntClosedRange{3, 5}));
        minMax.insert(IntExt::random(3, 5));
    }
    // Goes back to the default generator for the tests that follow.
    Random::setSource(nullptr);
    // Comparing whole sets also catches a value outside the range, such as a 5 from the half-open
    // one.
    EXPECT_EQ(halfOpen, (std::set<std::int64_t>{3, 4}));
    EXPECT_EQ(closed, (std::set<std::int64_t>{3, 4, 5}));
    EXPECT_EQ(minMax, (std::set<std::int64_t>{3, 4, 5}));
}
