/*
 * Stores a path as a flat list of elements and answers questions about its shape by turning it
 * into polylines first. The builders append elements unchecked, so malformed sequences, such as a
 * line with no move before it, are sorted out in flatten. The bounding box, the length, the point
 * lookup by distance and the dashing all go through flatten at its default tolerance, so they
 * agree with one another but are approximate on curves. Nothing is cached: each such call flattens
 * again unless the caller passes in polylines it kept.
 */
#include "platform/scene/CGPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Control-point distance for a quarter ellipse drawn with one cubic.
constexpr CGFloat kKappa = 0.5522847498307936;

CGFloat distance(CGPoint a, CGPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

CGPoint lerp(CGPoint a, CGPoint b, CGFloat t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Segments needed so that a curve with the given second-difference magnitude stays within the
// tolerance (the deviation of a chord over a parameter step h is |B''| h^2 / 8).
int segmentsFor(CGFloat secondDifference, CGFloat scale, CGFloat tolerance) {
    // The floor keeps a zero or negative tolerance from dividing by zero. Worked case: a quad from
    // (0,0) to (100,0) with control (50,100) has a second difference of 200, so at scale 2 and
    // tolerance 0.25 this is sqrt(400 / 2) = 14.1, giving 15 segments.
    const CGFloat tol = std::max(tolerance, CGFloat(1e-3));
    const CGFloat n = std::ceil(std::sqrt(scale * secondDifference / (8 * tol)));
    // Written as a negation so that NaN, like the 0 of a straight evenly spaced curve, gives one
    // segment instead of reaching the integer cast. The cap below bounds the points one curve can
    // add.
    if (!(n >= 1)) return 1;
    return static_cast<int>(std::min<CGFloat>(n, 1000));
}

CGFloat polylineLength(const CGPath::Polyline& pl) {
    CGFloat len = 0;
    for (size_t i = 1; i < pl.points.size(); ++i) len += distance(pl.points[i - 1], pl.points[i]);
    // A closed polyline does not repeat its first point, so the closing segment has to be added
    // here.
    if (pl.closed && pl.points.size() > 1) len += distance(pl.points.back(), pl.points.front());
    return len;
}

}  // namespace

CGPath CGPath::rect(const CGRect& r) {
    CGPath p;
    p.moveTo({r.minX(), r.minY()});
    p.lineTo({r.maxX(), r.minY()});
    p.lineTo({r.maxX(), r.maxY()});
    p.lineTo({r.minX(), r.maxY()});
    p.close();
    return p;
}

// Starts at the maximum-x end of the horizontal axis and goes round through maximum y in four
// quarter curves, the last ending back at the start before the close.
CGPath CGPath::ellipse(const CGRect& in) {
    CGPath p;
    const CGFloat cx = in.midX(), cy = in.midY();
    const CGFloat rx = in.width() / 2, ry = in.height() / 2;
    const CGFloat kx = rx * kKappa, ky = ry * kKappa;
    p.moveTo({cx + rx, cy});
    p.cubicTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    p.cubicTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    p.cubicTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    p.cubicTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    p.close();
    return p;
}

CGPath CGPath::roundedRect(const CGRect& r, CGFloat cornerWidth, CGFloat cornerHeight) {
    // Radii are limited to half of each side separately, so opposite corners can meet but not
    // overlap: corners of 30 by 30 on a 100 by 40 rectangle become 30 by 20. If either radius ends
    // up at zero the result is the plain four-point rectangle.
    const CGFloat rx = std::clamp(cornerWidth, CGFloat(0), r.width() / 2);
    const CGFloat ry = std::clamp(cornerHeight, CGFloat(0), r.height() / 2);
    if (rx <= 0 || ry <= 0) return rect(r);
    const CGFloat x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
    const CGFloat kx = rx * kKappa, ky = ry * kKappa;
    CGPath p;
    p.moveTo({x0 + rx, y0});
    p.lineTo({x1 - rx, y0});
    p.cubicTo({x1 - rx + kx, y0}, {x1, y0 + ry - ky}, {x1, y0 + ry});
    p.lineTo({x1, y1 - ry});
    p.cubicTo({x1, y1 - ry + ky}, {x1 - rx + kx, y1}, {x1 - rx, y1});
    p.lineTo({x0 + rx, y1});
    p.cubicTo({x0 + rx - kx, y1}, {x0, y1 - ry + ky}, {x0, y1 - ry});
    p.lineTo({x0, y0 + ry});
    p.cubicTo({x0, y0 + ry - ky}, {x0 + rx - kx, y0}, {x0 + rx, y0});
    p.close();
    return p;
}

void CGPath::moveTo(CGPoint p) { elements_.push_back({Op::Move, {p, {}, {}}}); }
void CGPath::lineTo(CGPoint p) { elements_.push_back({Op::Line, {p, {}, {}}}); }
void CGPath::quadTo(CGPoint control, CGPoint end) { elements_.push_back({Op::Quad, {control, end, {}}}); }
void CGPath::cubicTo(CGPoint c1, CGPoint c2, CGPoint end) { elements_.push_back({Op::Cubic, {c1, c2, end}}); }
void CGPath::close() {
    // Closing an empty path or closing twice in a row adds nothing, so the first element is never
    // a Close.
    if (!elements_.empty() && elements_.back().op != Op::Close) elements_.push_back({Op::Close, {}});
}

void CGPath::addLines(const std::vector<CGPoint>& points) {
    if (points.empty()) return;
    moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i) lineTo(points[i]);
}

CGRect CGPath::boundingBox() const {
    // Starting from inverted infinities lets the first point set all four edges. Control points do
    // not widen the box, and a path of moves alone has no polylines, so it returns the default
    // rectangle.
    CGFloat x0 = std::numeric_limits<CGFloat>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    for (const auto& pl : flatten()) {
        for (const auto& p : pl.points) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            any = true;
        }
    }
    if (!any) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

CGPath CGPath::transformed(const CGAffineTransform& t) const {
    CGPath out;
    out.elements_ = elements_;
    for (auto& e : out.elements_) {
        // The count of points the op uses; unused slots stay as they are, and a Close has none to
        // transform.
        const int n = e.op == Op::Cubic ? 3 : e.op == Op::Quad ? 2 : e.op == Op::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) e.p[i] = t.apply(e.p[i]);
    }
    return out;
}

// Walks the elements with a pen (the current point) and the start of the open sub-path. Each
// returned polyline has at least two points, which pointAtLength and dashed rely on when they take
// the front point or count n - 1 segments.
std::vector<CGPath::Polyline> CGPath::flatten(CGFloat tolerance) const {
    std::vector<Polyline> out;
    Polyline cur;
    CGPoint start, pen;
    bool havePen = false;
    auto finish = [&] {
        // Drops a sub-path that never drew anything, such as a move followed directly by another
        // move. The reset after it is needed because a moved-from polyline has no dependable
        // contents.
        if (cur.points.size() >= 2) out.push_back(std::move(cur));
        cur = Polyline{};
    };
    // A drawing op without a current point starts a sub-path where it begins.
    auto ensureStarted = [&](CGPoint at) {
        if (cur.points.empty()) {
            // After a close the pen is back at the start, so further drawing continues from there.
            // With no earlier point at all, a line begins at its own end and a curve at its first
            // control point.
            start = havePen ? pen : at;
            cur.points.push_back(start);
            pen = start;
            havePen = true;
        }
    };
    for (const auto& e : elements_) {
        switch (e.op) {
        case Op::Move:
            finish();
            start = pen = e.p[0];
            havePen = true;
            cur.points.push_back(pen);
            break;
        case Op::Line:
            ensureStarted(e.p[0]);
            cur.points.push_back(e.p[0]);
            pen = e.p[0];
            break;
        case Op::Quad: {
            ensureStarted(e.p[0]);
            const CGPoint p0 = pen, c = e.p[0], p2 = e.p[1];
            const CGFloat dd = std::hypot(p0.x - 2 * c.x + p2.x, p0.y - 2 * c.y + p2.y);
            const int n = segmentsFor(dd, 2, tolerance);
            // Starts at 1 because the point for t = 0, the pen, is already in the polyline.
            for (int i = 1; i <= n; ++i) {
                const CGFloat t = CGFloat(i) / n;
                cur.points.push_back(lerp(lerp(p0, c, t), lerp(c, p2, t), t));
            }
            // Takes the exact end point, so rounding in the interpolation is not carried into the
            // next curve.
            pen = p2;
            break;
        }
        case Op::Cubic: {
            ensureStarted(e.p[0]);
            const CGPoint p0 = pen, c1 = e.p[0], c2 = e.p[1], p3 = e.p[2];
            const CGFloat d1 = std::hypot(p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y);
            const CGFloat d2 = std::hypot(c1.x - 2 * c2.x + p3.x, c1.y - 2 * c2.y + p3.y);
            // The second derivative of a cubic runs linearly between 6 times these two
            // differences, so the larger one bounds the whole curve.
            const int n = segmentsFor(std::max(d1, d2), 6, tolerance);
            for (int i = 1; i <= n; ++i) {
                const CGFloat t = CGFloat(i) / n;
                const CGPoint a = lerp(p0, c1, t), b = lerp(c1, c2, t), c = lerp(c2, p3, t);
                cur.points.push_back(lerp(lerp(a, b, t), lerp(b, c, t), t));
            }
            pen = p3;
            break;
        }
        case Op::Close:
            if (!cur.points.empty()) {
                // An explicit final line back to the start is the closing segment itself.
                if (cur.points.size() > 2 && cur.points.back() == cur.points.front()) cur.points.pop_back();
                cur.closed = true;
                finish();
            }
            pen = start;
            break;
        }
    }
    finish();
    return out;
}

CGFloat CGPath::length() const {
    CGFloat len = 0;
    for (const auto& pl : flatten()) len += polylineLength(pl);
    return len;
}

CGPoint CGPath::pointAtLength(CGFloat d) const { return pointAtLength(flatten(), d); }

// Distance runs on from one sub-path to the next and the jumps between them cost nothing: with
// lines (0,0)-(10,0) and (20,0)-(30,0), a distance of 15 uses up the first and gives (25,0).
CGPoint CGPath::pointAtLength(const std::vector<Polyline>& lines, CGFloat d) const {
    if (lines.empty()) {
        for (const auto& e : elements_)
            if (e.op == Op::Move) return e.p[0];
        return {};
    }
    if (d <= 0) return lines.front().points.front();
    CGPoint last = lines.front().points.front();
    for (const auto& pl : lines) {
        const size_t n = pl.points.size();
        const size_t segs = pl.closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            const CGPoint a = pl.points[i], b = pl.points[(i + 1) % n];
            const CGFloat len = distance(a, b);
            if (d <= len && len > 0) return lerp(a, b, d / len);
            d -= len;
            last = b;
        }
    }
    return last;
}

CGPath CGPath::dashed(CGFloat phase, const std::vector<CGFloat>& lengths) const {
    std::vector<CGFloat> pattern = lengths;
    CGFloat period = 0;
    for (CGFloat l : pattern) {
        // A negative or NaN length makes the pattern unusable, and the path comes back undashed,
        // as it does for an empty or all-zero pattern.
        if (!(l >= 0)) return *this;
        period += l;
    }
    if (pattern.empty() || !(period > 0)) return *this;
    // A pattern far finer than the path would make millions of dashes nobody could tell from a
    // solid line: such a path stays solid.
    constexpr CGFloat kMaxDashes = 20000;
    if (!(length() / period * static_cast<CGFloat>(pattern.size()) <= kMaxDashes)) return *this;
    // An odd count repeats: (6) is 6 on, 6 off.
    if (pattern.size() % 2 == 1) {
        // Copied from the argument, because a vector may not insert a range of its own elements.
        pattern.insert(pattern.end(), lengths.begin(), lengths.end());
        period *= 2;
    }

    CGPath out;
    for (const auto& pl : flatten()) {
        // Each sub-path starts the pattern afresh, at the phase.
        CGFloat offset = std::fmod(phase, period);
        if (offset < 0) offset += period;
        size_t index = 0;
        // Finds the entry the phase falls in. For (6, 4) and phase 8, 6 is taken off, leaving 2
        // inside the gap, so the path starts with 2 more units of gap. Phase -3 wraps to 7,
        // leaving 3 units of gap.
        for (size_t guard = 0; offset >= pattern[index] && guard < pattern.size(); ++guard) {
            offset -= pattern[index];
            index = (index + 1) % pattern.size();
        }
        offset = std::min(offset, pattern[index]);
        CGFloat remaining = pattern[index] - offset;  // of the current pattern entry
        bool on = index % 2 == 0;
        bool drawing = false;

        const size_t n = pl.points.size();
        const size_t segs = pl.closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            CGPoint a = pl.points[i];
            const CGPoint b = pl.points[(i + 1) % n];
            CGFloat segLeft = distance(a, b);
            if (segLeft <= 0) continue;
            while (segLeft > 0) {
                const CGFloat step = std::min(remaining, segLeft);
                // The fraction is of what is left of the segment, since both the start point and
                // the remaining length move on with each step.
                const CGPoint next = lerp(a, b, step / segLeft);
                if (on && step > 0) {
                    // The flag outlives the segment, so a dash that turns a corner stays one
                    // connected sub-path.
                    if (!drawing) {
                        out.moveTo(a);
                        drawing = true;
                    }
                    out.lineTo(next);
                }
                a = next;
                segLeft -= step;
                remaining -= step;
                // The small margin ends an entry despite rounding residue. Zero-length entries
                // also pass through here without drawing, and the positive period ensures the loop
                // still advances.
                if (remaining <= 1e-9) {
                    index = (index + 1) % pattern.size();
                    remaining = pattern[index];
                    on = index % 2 == 0;
                    drawing = false;
                }
            }
        }
    }
    return out;
}
