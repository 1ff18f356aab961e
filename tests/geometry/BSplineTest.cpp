/*
 * Checks the spline functions on small curves whose results can be worked out by hand: conversion
 * to Bezier segments, evaluation at a parameter, resizing and error codes. MakeSpline builds a
 * plane curve, a test passes it to the function in question, and the result comes back through the
 * last argument. A return of 0 means success and a negative number names the error. Points are
 * flat lists of x, y pairs, so point i starts at index 2 * i.
 */
#include "geometry/bspline/BSpline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The lists replace those that BSplineCreate allocated, so their lengths must agree with it:
// points plus degree plus 1 knots, for example 5 + 3 + 1 = 9. A fatal check is not possible in a
// function that returns a value.
BSplineCurve MakeSpline(std::uint64_t degree, const std::vector<float>& points, const std::vector<float>& knots)
{
    BSplineCurve c;
    EXPECT_EQ(BSplineCreate(degree, 2, points.size() / 2, c), 0);
    c.controlPoints = points;
    c.knots = knots;
    return c;
}

TEST(BSpline, ConvertsToBezierSegments)
{
    // The inner knot 0.5 occurs once, and a cubic needs it three times to break there. The two
    // insertions give (2, 4) and (6, 4), then their midpoint (4, 4), which ends one segment and
    // starts the next.
    const BSplineCurve c = MakeSpline(3, {0, 0, 0, 4, 4, 4, 8, 4, 8, 0}, {0, 0, 0, 0, 0.5f, 1, 1, 1, 1});
    BSplineCurve bezier;
    ASSERT_EQ(BSplineToBezierSegments(c, bezier), 0);
    EXPECT_EQ(bezier.controlPoints, (std::vector<float>{0, 0, 0, 4, 2, 4, 4, 4, 4, 4, 6, 4, 8, 4, 8, 0}));
    EXPECT_EQ(bezier.controlCount, 8u);

    // In place gives the same.
    BSplineCurve same = c;
    ASSERT_EQ(BSplineToBezierSegments(same, same), 0);
    EXPECT_EQ(same.controlPoints, bezier.controlPoints);

    // One segment already: only copied.
    const BSplineCurve one = MakeSpline(3, {0, 0, 1, 2, 3, 2, 4, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
    ASSERT_EQ(BSplineToBezierSegments(one, bezier), 0);
    EXPECT_EQ(bezier.controlPoints, one.controlPoints);
    EXPECT_EQ(bezier.knots, one.knots);
}

TEST(BSpline, UnclampedEndsAreTrimmed)
{
    // A uniform cubic with 5 points: its curve runs over [3, 5].
    const BSplineCurve c = MakeSpline(3, {0, 0, 0, 6, 6, 6, 12, 6, 12, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // The end points are evaluated on the original curve first, to have values that do not come
    // from the conversion.
    DeBoorNet start;
    ASSERT_EQ(BSplineEvaluateAt(c, 3, start), 0);
    DeBoorNet end;
    ASSERT_EQ(BSplineEvaluateAt(c, 5, end), 0);
    BSplineCurve bezier;
    ASSERT_EQ(BSplineToBezierSegments(c, bezier), 0);
    ASSERT_EQ(bezier.controlCount, 8u);
    EXPECT_NEAR(bezier.controlPoints[0], start.Result()[0], 1e-5);
    EXPECT_NEAR(bezier.controlPoints[1], start.Result()[1], 1e-5);
    EXPECT_NEAR(bezier.controlPoints[14], end.Result()[0], 1e-5);
    EXPECT_NEAR(bezier.controlPoints[15], end.Result()[1], 1e-5);
    EXPECT_EQ(bezier.controlPoints[6], bezier.controlPoints[8]); // shared end point
}

TEST(BSpline, EvaluationAndSnapping)
{
    // The knot 0.5 has multiplicity s = 1, which leaves h = 3 - 1 = 2 rounds. Three control points
    // take part, so the net holds 3 + 2 + 1 = 6 points.
    const BSplineCurve c = MakeSpline(3, {0, 0, 0, 4, 4, 4, 8, 4, 8, 0}, {0, 0, 0, 0, 0.5f, 1, 1, 1, 1});
    DeBoorNet net;
    ASSERT_EQ(BSplineEvaluateAt(c, 0.5f, net), 0);
    EXPECT_EQ(net.s, 1u);
    EXPECT_EQ(net.h, 2u);
    EXPECT_EQ(net.pointCount, 6u);
    EXPECT_FLOAT_EQ(net.Result()[0], 4);
    EXPECT_FLOAT_EQ(net.Result()[1], 4);
    ASSERT_EQ(BSplineEvaluateAt(c, 0.500002f, net), 0); // within 1e-5 relative: exactly the knot
    EXPECT_EQ(net.u, 0.5f);
    ASSERT_EQ(BSplineEvaluateAt(c, 0, net), 0);
    // The knot 0 occurs four times, so nothing is left to interpolate and the net is the control
    // point itself.
    EXPECT_EQ(net.pointCount, 1u);
    EXPECT_EQ(net.Result()[1], 0);
    ASSERT_EQ(BSplineEvaluateAt(c, 1, net), 0);
    EXPECT_EQ(net.Result()[0], 8);
    // The parameter lies outside [0, 1]. The net still held the result before, and a failure has
    // to empty it.
    EXPECT_EQ(BSplineEvaluateAt(c, 1.5f, net), -5);
    EXPECT_TRUE(net.points.empty());
    EXPECT_EQ(net.pointCount, 0u);
}

TEST(BSpline, ErrorsAndTexts)
{
    BSplineCurve c;
    EXPECT_EQ(BSplineCreate(5, 0, 3, c), -3);
    // A cubic needs at least 4 points.
    EXPECT_EQ(BSplineCreate(3, 2, 3, c), -4);
    EXPECT_EQ(c.controlCount, 0u);
    ASSERT_EQ(BSplineCreate(2, 2, 4, c), 0);
    EXPECT_EQ(c.knotCount, 7u);
    EXPECT_EQ(BSplineClone(c, c), -7);
    BSplineCurve shorter;
    // Resizing by -2 leaves 2 points, too few for degree 2.
    EXPECT_EQ(BSplineResizeControlPoints(c, -2, true, shorter), -4);
    ASSERT_EQ(BSplineResizeControlPoints(c, 2, false, shorter), 0);
    EXPECT_EQ(shorter.controlCount, 6u);
    BSplineRelease(c);
    EXPECT_TRUE(c.knots.empty());
    for (const auto& [code, text] : std::initializer_list<std::pair<int, std::string_view>>{
             {-1, "malloc failed"}, {-2, "over/underflow detected"}, {-3, "dim == 0"},
             {-4, "deg >= number of control points"}, {-5, "spline is undefined at given u"}, {-6, "s > order"},
             {-7, "input == output"}, {-8, "unkown error"}})
        EXPECT_EQ(BSplineErrorText(code), text);
}

TEST(BSpline, ResizeKeepsTheRightEnd)
{
    BSplineCurve c = MakeSpline(1, {1, 1, 2, 2, 3, 3}, {0, 1, 2, 3, 4});
    BSplineCurve front;
    // With false the change is made at the front: the first point and the first knot go. With
    // true, below, it is the last of each.
    ASSERT_EQ(BSplineResizeControlPoints(c, -1, false, front), 0);
    EXPECT_EQ(front.controlPoints, (std::vector<float>{2, 2, 3, 3}));
    EXPECT_EQ(front.knots, (std::vector<float>{1, 2, 3, 4}));
    BSplineCurve back;
    ASSERT_EQ(BSplineResizeControlPoints(c, -1, true, back), 0);
    EXPECT_EQ(back.controlPoints, (std::vector<float>{1, 1, 2, 2}));
    EXPECT_EQ(back.knots, (std::vector<float>{0, 1, 2, 3}));
}

} // namespace
