/*
 * Checks paths by flattening them into polylines and measuring those, so that dashes, points along
 * a path and curves can be compared as plain numbers. Dashing returns another path in which each
 * dash is a polyline of its own, which is why one helper can turn a dashed path into a list of
 * lengths.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/CGPath.h"

namespace {

std::vector<double> dashLengths(const CGPath& p) {
    std::vector<double> out;
    for (const auto& pl : p.flatten()) {
        double len = 0;
        for (size_t i = 1; i < pl.points.size(); ++i)
            len += std::hypot(pl.points[i].x - pl.points[i - 1].x, pl.points[i].y - pl.points[i - 1].y);
        // Rounded to thousandths so that the sums can be compared exactly with the tables.
        out.push_back(std::round(len * 1000) / 1000);
    }
    return out;
}

CGPath line100() {
    CGPath p;
    p.addLines({{0, 0}, {100, 0}});
    return p;
}

}  // namespace

TEST(CGPathTest, DashesFollowPatternAndPhase) {
    struct Case {
        // The phase is how far into the pattern the path starts. With a period of 16, -10 is the
        // same as 6, which leaves 2 of the first dash of 8; -26 comes to 6 as well.
        double phase;
        std::vector<CGFloat> pattern;
        std::vector<double> dashes;
    } cases[] = {
        {0, {8, 8}, {8, 8, 8, 8, 8, 8, 4}},
        {-10, {8, 8}, {2, 8, 8, 8, 8, 8, 8}},       // a negative phase moves the dashes forwards
        {-26, {8, 8}, {2, 8, 8, 8, 8, 8, 8}},       // one whole period more is the same
        {0, {6}, {6, 6, 6, 6, 6, 6, 6, 6, 4}},      // one length: on and off alike
        {3, {6}, {3, 6, 6, 6, 6, 6, 6, 6, 6}},
        {0, {}, {100}},                             // no pattern: the path as it is
        {0, {0, 0}, {100}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dashLengths(line100().dashed(c.phase, c.pattern)), c.dashes)
            << "phase " << c.phase << ", pattern of " << c.pattern.size();
    }
}

TEST(CGPathTest, APatternTooFineForThePathLeavesItSolid) {
    // 1e-6 on, 1e-6 off over 100 points would be fifty million dashes.
    const auto lines = line100().dashed(0, {1e-6, 1e-6}).flatten();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points.size(), 2u);
}

TEST(CGPathTest, DashesTurnCornersAndCoverTheClosingEdge) {
    CGPath bend;
    bend.addLines({{0, 0}, {5, 0}, {5, 50}});
    const auto lines = bend.dashed(0, {8, 8}).flatten();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().points.size(), 3u) << "the first dash bends round the corner";
    EXPECT_EQ(dashLengths(bend.dashed(0, {8, 8})).front(), 8);

    // Perimeter 40 in dashes of 5: the last dash runs along the closing edge.
    const auto square = CGPath::rect({0, 0, 10, 10}).dashed(0, {5, 5});
    EXPECT_EQ(dashLengths(square), (std::vector<double>{5, 5, 5, 5}));
    // The last dash starts at 30, the corner (0, 10), and runs 5 down the closing edge.
    EXPECT_EQ(square.flatten().back().points.back(), CGPoint(0, 5));
}

TEST(CGPathTest, LengthAndPointsAlongThePath) {
    const CGPath r = CGPath::rect({0, 0, 10, 20});
    EXPECT_DOUBLE_EQ(r.length(), 60);
    struct Case {
        double d;
        CGPoint p;
    } cases[] = {{-1, {0, 0}}, {0, {0, 0}}, {15, {10, 5}}, {35, {5, 20}}, {55, {0, 5}}, {100, {0, 0}}};
    // At 55 the walk has used 10 + 20 + 10 on three edges and goes 15 down from (0, 20) to (0, 5).
    // Distances outside 0 to 60 clamp to the ends.
    for (const auto& c : cases) {
        const CGPoint p = r.pointAtLength(c.d);
        EXPECT_NEAR(p.x, c.p.x, 1e-9) << c.d;
        EXPECT_NEAR(p.y, c.p.y, 1e-9) << c.d;
    }
    CGPath curve;
    curve.moveTo({0, 0});
    curve.quadTo({50, 100}, {100, 0});
    EXPECT_EQ(curve.pointAtLength(1e6), CGPoint(100, 0)) << "clamped to the end";
}

TEST(CGPathTest, CurvesFlattenWithinTheTolerance) {
    const CGRect box{-40, -20, 80, 40};
    const CGPath e = CGPath::ellipse(box);
    const auto lines = e.flatten(0.25);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].closed);
    EXPECT_GT(lines[0].points.size(), 16u);
    for (const auto& p : lines[0].points) {
        // Points lie on the ellipse (the cubic approximation is within 0.03 % of the radius).
        EXPECT_NEAR(std::hypot(p.x / 40, p.y / 20), 1, 0.002);
    }
    const CGRect bb = e.boundingBox();
    EXPECT_NEAR(bb.minX(), -40, 1e-9);
    EXPECT_NEAR(bb.maxY(), 20, 1e-9);
    // Two radii of 8 don't fit into a height of 10, yet the box must stay 30 by 10.
    const CGRect rr = CGPath::roundedRect({0, 0, 30, 10}, 8, 8).boundingBox();
    EXPECT_NEAR(rr.width(), 30, 1e-9);
    EXPECT_NEAR(rr.height(), 10, 1e-9);
}
