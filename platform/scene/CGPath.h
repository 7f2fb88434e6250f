// CGPath: a 2-D path of moves, lines, quadratic and cubic curves, for shape nodes and
// follow-path actions.
#pragma once

#include <vector>

#include "platform/scene/Geometry.h"

class CGPath {
public:
    enum class Op { Move, Line, Quad, Cubic, Close };
    struct Element {
        Op op;
        CGPoint p[3];  // Line/Move: p[0]; Quad: control p[0], end p[1]; Cubic: c1, c2, end
    };

    static CGPath rect(const CGRect& r);
    static CGPath ellipse(const CGRect& inRect);
    static CGPath roundedRect(const CGRect& r, CGFloat cornerWidth, CGFloat cornerHeight);

    void moveTo(CGPoint p);
    void lineTo(CGPoint p);
    void quadTo(CGPoint control, CGPoint end);
    void cubicTo(CGPoint c1, CGPoint c2, CGPoint end);
    void close();
    void addLines(const std::vector<CGPoint>& points);  // move to the first, lines to the rest

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    CGRect boundingBox() const;  // of the flattened path
    CGPath transformed(const CGAffineTransform& t) const;

    // Sub-paths as polylines, curves flattened to within the tolerance (points).
    struct Polyline {
        std::vector<CGPoint> points;
        bool closed = false;
    };
    std::vector<Polyline> flatten(CGFloat tolerance = 0.25) const;
    CGFloat length() const;
    // Point at a distance along the flattened path (clamped to its ends); the second form walks
    // this path's flattened sub-paths as given (flatten once, ask many times).
    CGPoint pointAtLength(CGFloat distance) const;
    CGPoint pointAtLength(const std::vector<Polyline>& flattened, CGFloat distance) const;
    // A copy made of the dashes: lengths alternate on, off; the phase shifts the pattern
    // (a negative phase shifts it forwards).
    CGPath dashed(CGFloat phase, const std::vector<CGFloat>& lengths) const;

private:
    std::vector<Element> elements_;
};
