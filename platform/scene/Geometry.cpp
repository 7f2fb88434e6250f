/*
 * Computes rectangle unions, overlaps and transformed bounds from the min and max edges, so
 * negative widths and heights are accepted.
 */
#include "platform/scene/Geometry.h"

#include <algorithm>

CGRect CGRect::unionWith(const CGRect& o) const {
    // An empty rectangle at (0, 0) counts as nothing, so a union can start from CGRect{}; an empty
    // one elsewhere still stretches the result.
    if (isEmpty() && origin == CGPoint{}) return o;
    if (o.isEmpty() && o.origin == CGPoint{}) return *this;
    const CGFloat x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    const CGFloat x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

CGRect CGRect::intersection(const CGRect& o) const {
    const CGFloat x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    const CGFloat x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    // Touching is not overlap: x ranges 0 to 2 and 2 to 5 give x0 = x1 = 2, hence the zero
    // rectangle.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool CGRect::intersects(const CGRect& o) const { return !intersection(o).isEmpty(); }

CGRect CGAffineTransform::apply(const CGRect& r) const {
    const CGPoint p[4] = {apply(CGPoint{r.minX(), r.minY()}), apply(CGPoint{r.maxX(), r.minY()}),
                          apply(CGPoint{r.minX(), r.maxY()}), apply(CGPoint{r.maxX(), r.maxY()})};
    CGFloat x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
