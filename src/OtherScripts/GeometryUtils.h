// Small value operations used across the scenes: vector and point arithmetic, angles, clamping
// and random numbers for effects. All are pure except the random ones, which draw from the
// process random source (platform/foundation/Random.h).
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/scene/Geometry.h"

// ---- Vectors and points. Every operation exists for both; a point's x, y stand for dx, dy.

constexpr CGVector vectorFromPoint(CGPoint p) { return {p.x, p.y}; }
constexpr CGPoint pointFromVector(CGVector v) { return {v.dx, v.dy}; }
inline CGVector vectorFromAngle(CGFloat radians) { return {std::cos(radians), std::sin(radians)}; }
inline CGPoint pointFromAngle(CGFloat radians) { return {std::cos(radians), std::sin(radians)}; }

// Componentwise, same type on both sides.
constexpr CGVector operator+(CGVector a, CGVector b) { return {a.dx + b.dx, a.dy + b.dy}; }
constexpr CGVector operator-(CGVector a, CGVector b) { return {a.dx - b.dx, a.dy - b.dy}; }
constexpr CGVector operator*(CGVector a, CGVector b) { return {a.dx * b.dx, a.dy * b.dy}; }
constexpr CGVector operator/(CGVector a, CGVector b) { return {a.dx / b.dx, a.dy / b.dy}; }
constexpr CGPoint operator+(CGPoint a, CGPoint b) { return {a.x + b.x, a.y + b.y}; }
constexpr CGPoint operator-(CGPoint a, CGPoint b) { return {a.x - b.x, a.y - b.y}; }
constexpr CGPoint operator*(CGPoint a, CGPoint b) { return {a.x * b.x, a.y * b.y}; }
constexpr CGPoint operator/(CGPoint a, CGPoint b) { return {a.x / b.x, a.y / b.y}; }
// A scalar only on the right.
constexpr CGVector operator*(CGVector a, CGFloat s) { return {a.dx * s, a.dy * s}; }
constexpr CGVector operator/(CGVector a, CGFloat s) { return {a.dx / s, a.dy / s}; }
constexpr CGPoint operator*(CGPoint a, CGFloat s) { return {a.x * s, a.y * s}; }
constexpr CGPoint operator/(CGPoint a, CGFloat s) { return {a.x / s, a.y / s}; }
// A point moved or scaled by a vector.
constexpr CGPoint operator+(CGPoint a, CGVector b) { return {a.x + b.dx, a.y + b.dy}; }
constexpr CGPoint operator-(CGPoint a, CGVector b) { return {a.x - b.dx, a.y - b.dy}; }
constexpr CGPoint operator*(CGPoint a, CGVector b) { return {a.x * b.dx, a.y * b.dy}; }
constexpr CGPoint operator/(CGPoint a, CGVector b) { return {a.x / b.dx, a.y / b.dy}; }

constexpr CGVector& operator+=(CGVector& a, CGVector b) { return a = a + b; }
constexpr CGVector& operator-=(CGVector& a, CGVector b) { return a = a - b; }
constexpr CGVector& operator*=(CGVector& a, CGVector b) { return a = a * b; }
constexpr CGVector& operator/=(CGVector& a, CGVector b) { return a = a / b; }
constexpr CGVector& operator*=(CGVector& a, CGFloat s) { return a = a * s; }
constexpr CGVector& operator/=(CGVector& a, CGFloat s) { return a = a / s; }
constexpr CGPoint& operator+=(CGPoint& a, CGPoint b) { return a = a + b; }
constexpr CGPoint& operator-=(CGPoint& a, CGPoint b) { return a = a - b; }
constexpr CGPoint& operator*=(CGPoint& a, CGPoint b) { return a = a * b; }
constexpr CGPoint& operator/=(CGPoint& a, CGPoint b) { return a = a / b; }
constexpr CGPoint& operator*=(CGPoint& a, CGFloat s) { return a = a * s; }
constexpr CGPoint& operator/=(CGPoint& a, CGFloat s) { return a = a / s; }
constexpr CGPoint& operator+=(CGPoint& a, CGVector b) { return a = a + b; }
constexpr CGPoint& operator-=(CGPoint& a, CGVector b) { return a = a - b; }
constexpr CGPoint& operator*=(CGPoint& a, CGVector b) { return a = a * b; }
constexpr CGPoint& operator/=(CGPoint& a, CGVector b) { return a = a / b; }

// Adds (dx, dy) in place and returns the new value.
constexpr CGVector offset(CGVector& v, CGFloat dx, CGFloat dy) { return v += CGVector{dx, dy}; }
constexpr CGPoint offset(CGPoint& p, CGFloat dx, CGFloat dy) { return p += CGPoint{dx, dy}; }

inline CGFloat length(CGVector v) { return std::sqrt(v.dx * v.dx + v.dy * v.dy); }
inline CGFloat length(CGPoint p) { return std::sqrt(p.x * p.x + p.y * p.y); }
constexpr CGFloat lengthSquared(CGVector v) { return v.dx * v.dx + v.dy * v.dy; }
constexpr CGFloat lengthSquared(CGPoint p) { return p.x * p.x + p.y * p.y; }
// (0, 0) when the length is not greater than 0.
inline CGVector normalized(CGVector v) {
    const CGFloat l = length(v);
    return l > 0 ? v / l : CGVector{};
}
inline CGPoint normalized(CGPoint p) {
    const CGFloat l = length(p);
    return l > 0 ? p / l : CGPoint{};
}
inline CGVector normalize(CGVector& v) { return v = normalized(v); }
inline CGPoint normalize(CGPoint& p) { return p = normalized(p); }
inline CGFloat distanceTo(CGVector from, CGVector to) { return length(to - from); }
inline CGFloat distanceTo(CGPoint from, CGPoint to) { return length(to - from); }
// Radians from the positive x axis, counter-clockwise.
inline CGFloat angle(CGVector v) { return std::atan2(v.dy, v.dx); }
inline CGFloat angle(CGPoint p) { return std::atan2(p.y, p.x); }

// start + (end - start) * t; t is not limited to 0...1.
constexpr CGVector lerp(CGVector start, CGVector end, CGFloat t) { return start + (end - start) * t; }
constexpr CGPoint lerp(CGPoint start, CGPoint end, CGFloat t) { return start + (end - start) * t; }

// The signed turn from angle1 to angle2, normally within -pi...pi (pi itself stays pi).
CGFloat shortestAngleBetween(CGFloat angle1, CGFloat angle2);

// ---- Floating-point numbers.
namespace CGFloatExt {

constexpr CGFloat kPi = 3.141592653589793;

// k / 2^24 with k uniform in 0...2^24, so 1 itself can come out.
CGFloat random();
CGFloat random(CGFloat min, CGFloat max);  // min + (max - min) * random()
CGFloat randomSign();                      // +1 or -1 with equal chance

constexpr CGFloat degreesToRadians(CGFloat degrees) { return degrees * kPi / 180; }
constexpr CGFloat radiansToDegrees(CGFloat radians) { return radians * 180 / kPi; }
// Limited to the interval between the bounds, given in either order.
constexpr CGFloat clamped(CGFloat v, CGFloat bound1, CGFloat bound2) {
    const CGFloat lo = bound1 < bound2 ? bound1 : bound2;
    const CGFloat hi = bound1 < bound2 ? bound2 : bound1;
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr CGFloat clamp(CGFloat& v, CGFloat bound1, CGFloat bound2) {
    return v = clamped(v, bound1, bound2);
}
constexpr CGFloat sign(CGFloat v) { return v >= 0 ? 1.0 : -1.0; }

}  // namespace CGFloatExt

// ---- Integers.
// lower ..< upper
struct IntRange {
    std::int64_t lower = 0, upper = 0;
};
// lower ... upper
struct IntClosedRange {
    std::int64_t lower = 0, upper = 0;
};

namespace IntExt {

// Random spans must fit below 2^32 and must not be negative.
std::int64_t random(std::int64_t count);                 // 0...count-1; a count of 0 gives 0
std::int64_t random(std::int64_t min, std::int64_t max);  // min...max, both ends included
std::int64_t random(IntRange range);
std::int64_t random(IntClosedRange range);

constexpr std::int64_t clamped(std::int64_t v, IntRange r) {
    return v < r.lower ? r.lower : (v < r.upper ? v : r.upper - 1);
}
constexpr std::int64_t clamped(std::int64_t v, IntClosedRange r) {
    return v < r.lower ? r.lower : (v > r.upper ? r.upper : v);
}
constexpr std::int64_t clamped(std::int64_t v, std::int64_t bound1, std::int64_t bound2) {
    const std::int64_t lo = bound1 < bound2 ? bound1 : bound2;
    const std::int64_t hi = bound1 < bound2 ? bound2 : bound1;
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr std::int64_t clamp(std::int64_t& v, IntRange r) { return v = clamped(v, r); }
constexpr std::int64_t clamp(std::int64_t& v, IntClosedRange r) { return v = clamped(v, r); }
constexpr std::int64_t clamp(std::int64_t& v, std::int64_t bound1, std::int64_t bound2) {
    return v = clamped(v, bound1, bound2);
}

}  // namespace IntExt
