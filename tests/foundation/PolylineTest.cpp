#include "foundation/geometry/Polyline.h"
#include "foundation/geometry/Hulls.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Polyline, IntersectsSegments)
{
    struct Case
    {
        double ax, ay, bx, by, cx, cy, dx, dy;
        SegmentIntersection expected;
        double x, y;
    };
    for (const Case& c : {Case{0, 0, 10, 0, 5, -5, 5, 5, SegmentIntersection::Crossing, 5, 0},
                          Case{0, 0, 10, 0, 10, 0, 10, 5, SegmentIntersection::Crossing, 10, 0},
                          Case{0, 0, 10, 0, 0, 1, 10, 1, SegmentIntersection::Parallel, -7, -7},
                          Case{0, 0, 10, 0, 20, 0, 30, 0, SegmentIntersection::Collinear, -7, -7},
                          Case{1, 1, 1, 1, 2, 2, 2, 2, SegmentIntersection::Collinear, -7, -7},
                          Case{0, 0, 10, 0, 11, -5, 11, 5, SegmentIntersection::None, -7, -7}}) {
        double x = -7, y = -7;
        EXPECT_EQ(IntersectSegments(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy, x, y), c.expected);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(Polyline, Distances)
{
    CQN_Point n;
    EXPECT_DOUBLE_EQ(DistanceToSegment({-3, 4}, {0, 0}, {10, 0}, &n), 5);
    EXPECT_EQ(n, CQN_Point(0, 0));
    EXPECT_DOUBLE_EQ(DistanceToSegment({13, 4}, {0, 0}, {10, 0}, &n), 5);
    EXPECT_EQ(n, CQN_Point(10, 0));
    EXPECT_DOUBLE_EQ(DistanceToSegment({5, 2}, {0, 0}, {10, 0}, &n), 2);
    EXPECT_EQ(n, CQN_Point(5, 0));
    EXPECT_DOUBLE_EQ(DistanceToSegment({3, 4}, {0, 0}, {0, 0}, &n), 5);
    EXPECT_DOUBLE_EQ(DistanceToLine({3, 4}, {1, 0}, {1, 10}), 2);
    EXPECT_NEAR(DistanceToLine({0, 1}, {0, 0}, {1, 1}), std::sqrt(0.5), 1e-12);
}

TEST(Polyline, SimplifiesWithAStrictTolerance)
{
    CQN_PointList straight;
    for (int i = 0; i < 100; ++i)
        straight.emplace_back(i, 0);
    EXPECT_EQ(SimplifyPolyline(straight, 1), (CQN_PointList{{0, 0}, {99, 0}}));

    const CQN_PointList zigzag{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
    EXPECT_EQ(SimplifyPolyline(zigzag, 1), (CQN_PointList{{0, 0}, {4, 0}}));
    const CQN_PointList peak{{0, 0}, {1, 1}, {2, 5}, {3, 1}, {4, 0}};
    EXPECT_EQ(SimplifyPolyline(peak, 1), (CQN_PointList{{0, 0}, {2, 5}, {4, 0}}));
    EXPECT_EQ(SimplifyPolyline({{1, 1}, {2, 2}}, 1).size(), 2u);
}

TEST(Polyline, FitsALeastSquaresLine)
{
    std::vector<double> out;
    FitLeastSquaresLine({1, 1, 1}, {4, 5, 6}, out);
    EXPECT_EQ(out, (std::vector<double>{4, 5, 6}));
    out.clear();
    FitLeastSquaresLine({0, 1, 2}, {1, 3, 5}, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[0], 1, 1e-12);
    EXPECT_NEAR(out[2], 5, 1e-12);
    out.clear();
    FitLeastSquaresLine({0, 1, 2, 3}, {0, 2, 0, 2}, out); // slope 0.4, intercept 0.4
    EXPECT_NEAR(out[3], 1.6, 1e-12);
}

TEST(Polyline, ClassifiesPolygons)
{
    struct Case
    {
        CQN_PointList points;
        PolygonClass expected;
    };
    for (const Case& c :
         {Case{{}, PolygonClass::Empty}, Case{{{0, 0}, {1, 0}}, PolygonClass::ConvexDegenerate},
          Case{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, PolygonClass::ConvexCCW},
          Case{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, PolygonClass::ConvexCW},
          Case{{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, PolygonClass::NotConvex},
          Case{{{0, 0}, {1, 0}, {2, 0}}, PolygonClass::ConvexDegenerate},
          Case{{{0, 0}, {2, 0}, {1, 0}, {3, 0}}, PolygonClass::NotConvexDegenerate},
          Case{{{0, 0}, {4, 0}, {2, 1}, {4, 4}, {0, 4}}, PolygonClass::NotConvex},
          Case{{{5, 5}, {5, 5}, {5, 5}}, PolygonClass::ConvexDegenerate}})
        EXPECT_EQ(ClassifyPolygon(c.points), c.expected) << c.points.size();
}

TEST(Hulls, IntegerConvexHull)
{
    CQN_PointList out;
    EXPECT_FALSE(ComputeIntegerConvexHull({{0, 0}, {1, 1}}, out));
    EXPECT_TRUE(out.empty());
    // A square with inner points and fractions that truncate toward zero.
    EXPECT_TRUE(
        ComputeIntegerConvexHull({{0, 0}, {10.9, 0}, {10, 10}, {0, 10.5}, {5, 5}, {3, 7}, {-0.5, 2}}, out));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), out.back()); // closed on the left extreme
    EXPECT_EQ(out.front(), CQN_Point(0, 0));
    EXPECT_EQ(out.size(), 5u);
    for (const CQN_Point& inner : {CQN_Point(5, 5), CQN_Point(3, 7), CQN_Point(0, 2)})
        EXPECT_EQ(std::find(out.begin(), out.end(), inner), out.end());

    // Coordinates whose cross products overflow 32 bits.
    out.clear();
    EXPECT_TRUE(ComputeIntegerConvexHull({{-1000000000, -1000000000},
                                          {1000000000, -1000000000},
                                          {1000000000, 1000000000},
                                          {-1000000000, 1000000000},
                                          {0, 0}},
                                         out));
    EXPECT_EQ(out.size(), 5u);
    EXPECT_EQ(std::find(out.begin(), out.end(), CQN_Point(0, 0)), out.end());
}

TEST(Hulls, ConcaveHull)
{
    const ConcaveHullOptions options;
    CQN_PointList points{{5, 10}, {0, 0}, {10, 0}, {0, 0}};
    CQN_PointList out;
    EXPECT_TRUE(ComputeConcaveHull(options, points, 5, out));
    EXPECT_EQ(out, (CQN_PointList{{10, 0}, {5, 10}, {0, 0}, {10, 0}}));
    EXPECT_EQ(points, (CQN_PointList{{10, 0}, {5, 10}, {0, 0}})); // de-duplicated, descending

    CQN_PointList one{{3, 4}};
    EXPECT_TRUE(ComputeConcaveHull(options, one, 5, out));
    EXPECT_EQ(out, (CQN_PointList{{3, 4}}));
    CQN_PointList none;
    EXPECT_TRUE(ComputeConcaveHull(options, none, 5, out));
    EXPECT_TRUE(out.empty());

    // A thousand collinear points give cells of size 0 before the guard.
    CQN_PointList line;
    for (int i = 0; i < 1000; ++i)
        line.emplace_back(i, 0);
    EXPECT_TRUE(ComputeConcaveHull(options, line, 5, out));
    EXPECT_FALSE(out.empty());

    // A U shape: the hull digs into the notch between the arms.
    CQN_PointList u;
    for (int x = 0; x <= 100; x += 5)
        for (int y = 0; y <= 100; y += 5)
            if (!(x > 30 && x < 70 && y > 30))
                u.emplace_back(x, y);
    EXPECT_TRUE(ComputeConcaveHull(options, u, 20, out));
    EXPECT_EQ(out.front(), out.back());
    bool dug = false;
    for (const CQN_Point& p : out)
        dug = dug || (p.x > 30 && p.x < 70 && p.y < 100 && p.y > 25);
    EXPECT_TRUE(dug);
}
