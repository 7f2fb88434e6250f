// Value types of the scene layer: points, vectors, sizes, rectangles and affine transforms.
// Scene coordinates are in points with y growing upwards; angles are in radians, counter-clockwise.
#pragma once

#include <cmath>

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;
    constexpr CGPoint() = default;
    constexpr CGPoint(CGFloat x_, CGFloat y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(CGPoint, CGPoint) = default;
    static constexpr CGPoint zero() { return {}; }
};

struct CGVector {
    CGFloat dx = 0;
    CGFloat dy = 0;
    constexpr CGVector() = default;
    constexpr CGVector(CGFloat dx_, CGFloat dy_) : dx(dx_), dy(dy_) {}
    friend constexpr bool operator==(CGVector, CGVector) = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;
    constexpr CGSize() = default;
    constexpr CGSize(CGFloat w, CGFloat h) : width(w), height(h) {}
    friend constexpr bool operator==(CGSize, CGSize) = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    constexpr CGRect() = default;
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) : origin(x, y), size(w, h) {}
    constexpr CGRect(CGPoint o, CGSize s) : origin(o), size(s) {}
    friend constexpr bool operator==(const CGRect&, const CGRect&) = default;

    constexpr CGFloat minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
    constexpr CGFloat maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
    constexpr CGFloat minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
    constexpr CGFloat maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
    constexpr CGFloat midX() const { return (minX() + maxX()) / 2; }
    constexpr CGFloat midY() const { return (minY() + maxY()) / 2; }
    constexpr CGFloat width() const { return maxX() - minX(); }
    constexpr CGFloat height() const { return maxY() - minY(); }
    constexpr bool isEmpty() const { return size.width == 0 || size.height == 0; }
    // Half-open on the max edges, like the platform's rectangles.
    constexpr bool contains(CGPoint p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    CGRect unionWith(const CGRect& o) const;
    CGRect intersection(const CGRect& o) const;  // empty rect at origin when they do not meet
    bool intersects(const CGRect& o) const;
};

// Affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static CGAffineTransform identity() { return {}; }
    static CGAffineTransform translation(CGFloat x, CGFloat y) { return {1, 0, 0, 1, x, y}; }
    static CGAffineTransform scale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
    static CGAffineTransform rotation(CGFloat radians) {
        const CGFloat cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // this then other: the result applies this first.
    CGAffineTransform then(const CGAffineTransform& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    CGAffineTransform inverted() const {
        const CGFloat det = a * d - b * c;
        if (det == 0) return {};
        const CGFloat ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
    }
    CGPoint apply(CGPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    CGRect apply(const CGRect& r) const;  // bounding box of the transformed corners
};
