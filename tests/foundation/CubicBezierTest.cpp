/*
 * Checks measuring, splitting, bounding, intersecting and nearest-point search on cubic curves,
 * along with the polynomial solvers. Expected values come from curves simple enough to work out by
 * hand. The curve stores its length in a field that some methods fill in, so the order of calls on
 * one object matters.
 */
#include "foundation/geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
// Control points at even thirds make x equal to 100t, so parameter and travelled length are
// proportional and expected values can be read off directly.
CQN_CubicBezier Straight()
{
    return {{0, 0}, {100.0 / 3, 0}, {200.0 / 3, 0}, {100, 0}};
}
} // namespace

TEST(CubicBezier, LengthAndParameterAtLength)
{
    CQN_CubicBezier c = Straight();
    EXPECT_NEAR(c.ComputeLength(), 100, 1e-3);
    double t = 0;
    EXPECT_TRUE(c.GetParamAtLength(50, t, false));
    EXPECT_NEAR(t, 0.5, 1e-4);
    // Setting the length to 0 makes the next call measure again. The request for 150 fails because
    // it exceeds 100, but the measured length is stored all the same.
    c.length = 0;
    EXPECT_FALSE(c.GetParamAtLength(150, t, false));
    EXPECT_NEAR(c.length, 100, 1e-3);

    // A quarter circle of radius 100 is about 157.08 long.
    CQN_CubicBezier arc{{100, 0}, {100, 55.23}, {55.23, 100}, {0, 100}};
    EXPECT_NEAR(arc.ComputeLength(), 50 * std::numbers::pi, 0.05);

    // From the end, the parameter belongs to the reversed curve.
    CQN_CubicBezier skew{{0, 0}, {0, 0}, {0, 0}, {100, 0}}; // fast at the end
    double forward = 0, backward = 0;
    // On this curve x is 100t^3. Length 10 from the start lies at t = 0.46; length 10 from the end
    // is x = 90 at t = 0.965, which is about 0.035 on the reversed curve.
    EXPECT_TRUE(skew.GetParamAtLength(10, forward, false));
    EXPECT_TRUE(skew.GetParamAtLength(10, backward, true));
    CQN_Point p, tangent;
    skew.GetPointAndTangent(backward, p, tangent, true);
    EXPECT_NEAR(p.x, 90, 0.5);
    EXPECT_GT(forward, 0.4);
    EXPECT_LT(backward, 0.1);
}

TEST(CubicBezier, SplitsEvaluatesAndBounds)
{
    const CQN_CubicBezier c{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    CQN_CubicBezier a, b;
    c.SplitAt(a, b, 0.5);
    // At t = 0.5 the point is (P0 + 3P1 + 3P2 + P3) / 8, which gives x = 400 / 8 and y = 600 / 8.
    EXPECT_EQ(a.P3, CQN_Point(50, 75));
    EXPECT_EQ(b.P0, CQN_Point(50, 75));
    EXPECT_EQ(a.P0, c.P0);
    EXPECT_EQ(b.P3, c.P3);
    CQN_Point mid;
    c.GetPointAt(0.5, mid);
    EXPECT_EQ(mid, CQN_Point(50, 75));
    CQN_Point deg[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    EXPECT_EQ(EvaluateBezierOfDegree(3, deg, 0.5), CQN_Point(50, 75));
    // Degree 1 uses just the first two points of the array, a quarter of the way from (0, 0) to
    // (0, 100).
    EXPECT_EQ(EvaluateBezierOfDegree(1, deg, 0.25), CQN_Point(0, 25));

    CQN_BezierBounds box;
    c.GetBounds(box);
    EXPECT_DOUBLE_EQ(box.minY, 0);
    EXPECT_DOUBLE_EQ(box.maxY, 75); // the curve's top, not the controls' 100
    EXPECT_DOUBLE_EQ(box.maxX, 100);
    const CQN_CubicBezier point{{3, 4}, {3, 4}, {3, 4}, {3, 4}};
    // A curve shrunk to one point gives a box of zero size at that point.
    point.GetBounds(box);
    EXPECT_EQ(box.minX, 3);
    EXPECT_EQ(box.maxX, 3);
    EXPECT_EQ(box.minY, 4);
    EXPECT_EQ(box.maxY, 4);
}

TEST(CubicBezier, IntersectsSegments)
{
    const CQN_CubicBezier c{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    std::vector<CQN_Point> points;
    std::vector<double> params;
    // Vertical segment through the middle, judged by its y range only.
    EXPECT_EQ(c.IntersectLine({50, 0}, {50, 80}, points, params), 1);
    // The curve passes x = 50 at y = 75, so the segment up to 80 is hit and the one up to 74 is
    // not.
    EXPECT_NEAR(points[0].y, 75, 1e-9);
    EXPECT_NEAR(params[0], 0.5, 1e-9);
    EXPECT_EQ(c.IntersectLine({50, 0}, {50, 74}, points, params), 0);
    // A hit exactly at a segment end counts.
    EXPECT_EQ(c.IntersectLine({50, 75}, {50, 90}, points, params), 1);
    // Horizontal line at y = 50 crosses twice.
    EXPECT_EQ(c.IntersectLine({-10, 50}, {110, 50}, points, params), 2);
    // A segment of zero length has no direction and reports no hit.
    EXPECT_EQ(c.IntersectLine({5, 5}, {5, 5}, points, params), 0);

    CQN_CubicBezier tiny{{0, 0}, {0.5, 0}, {1, 0}, {1.5, 0}};
    // The flattened search uses about one chord for two units of length. A curve 1.5 long gets
    // none, so the crossing at 0.7 is not reported.
    EXPECT_EQ(tiny.IntersectSegmentFlattened({0.7, -1}, {0.7, 1}, points, params), 0);
    CQN_CubicBezier flat = Straight();
    EXPECT_EQ(flat.IntersectSegmentFlattened({51, -1}, {51, 1}, points, params), 1);
    EXPECT_NEAR(points[0].x, 51, 1e-4);
    // The parameter is the end of the chord that holds the hit.
    const int steps = static_cast<int>(flat.length * 0.5);
    const double step = 1.0 / steps;
    // Checks that the parameter is a multiple of the step. The half-step shift keeps rounding just
    // below a multiple from giving a remainder near a full step instead of 0.
    EXPECT_NEAR(std::fmod(params[0] + step / 2, step), step / 2, 1e-5);
    CQN_Point before, after;
    flat.GetPointAt(params[0] - step, before);
    flat.GetPointAt(params[0], after);
    EXPECT_LE(before.x, 51);
    EXPECT_GE(after.x, 51);
}

TEST(CubicBezier, NearestPoint)
{
    const CQN_CubicBezier c = Straight();
    CQN_Point out;
    double t = -1;
    // The query lies before the start of the line, so the result is the end point itself with t
    // exactly 0.
    c.GetNearestPoint({-10, 5}, out, &t);
    EXPECT_EQ(out, CQN_Point(0, 0));
    EXPECT_EQ(t, 0);
    c.GetNearestPoint({50, 5}, out, &t);
    EXPECT_NEAR(out.x, 50, 1e-9);
    EXPECT_NEAR(t, 0.5, 1e-9);
    const CQN_CubicBezier arc{{100, 0}, {100, 55.23}, {55.23, 100}, {0, 100}};
    arc.GetNearestPoint({200, 200}, out, &t);
    // Arc and query are symmetric about the diagonal, so the nearest point has to lie at 45
    // degrees.
    EXPECT_NEAR(std::atan2(out.y, out.x), std::numbers::pi / 4, 1e-3);
}

TEST(CubicBezier, Solvers)
{
    std::vector<double> roots;
    // (t - 0.5)^3 = t^3 - 1.5t^2 + 0.75t - 0.125
    EXPECT_EQ(SolveCubic({-0.125, 0.75, -1.5, 1}, roots), 2);
    // Coefficients run from the constant term up. The triple root 0.5 is reported as two entries,
    // so the count is not the number of distinct roots.
    EXPECT_NEAR(roots[0], 0.5, 1e-6);
    EXPECT_NEAR(roots[1], 0.5, 1e-6);
    EXPECT_EQ(SolveCubic({0, -1, 0, 1}, roots), 3); // t^3 - t
    // Sorted first because the check does not rely on the order in which the roots come back.
    std::sort(roots.begin(), roots.end());
    EXPECT_NEAR(roots[0], -1, 1e-9);
    EXPECT_NEAR(roots[1], 0, 1e-9);
    EXPECT_NEAR(roots[2], 1, 1e-9);
    // A leading coefficient of 0 gives no roots; the rest is not solved as a quadratic.
    EXPECT_EQ(SolveCubic({1, 2, 3, 0}, roots), 0);
    EXPECT_EQ(SolveCubic({1, 0, 0, 1}, roots), 1); // t^3 + 1
    EXPECT_NEAR(roots[0], -1, 1e-9);

    roots.clear();
    // Here the highest power comes first, the reverse of SolveCubic.
    EXPECT_EQ(SolveQuadraticInUnitRange(1, -1, 0.25 - 0.01, roots), 2); // roots 0.4 and 0.6
    // With no square term the equation is linear: 2t - 1 = 0 gives the one root 0.5.
    EXPECT_EQ(SolveQuadraticInUnitRange(0, 2, -1, roots), 1);
    EXPECT_EQ(SolveQuadraticInUnitRange(1, 0, 1, roots), 0);
    std::vector<double> poly{1, 2, 1e-9, 0};
    // Drops the highest terms while they are negligible, so 0 and then 1e-9 go and 1 + 2t remains.
    TrimPolynomial(poly);
    EXPECT_EQ(poly.size(), 2u);
}
