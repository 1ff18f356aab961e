#include "geometry/engine/EnginePath.h"
#include "geometry/engine/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double FilledArea(const Shape& s)
{
    double sum = 0;
    for (const ShapeEdge& e : s.edges) {
        const ShapePoint& a = s.points[static_cast<std::size_t>(e.start)];
        const ShapePoint& b = s.points[static_cast<std::size_t>(e.end)];
        sum += a.x * b.y - b.x * a.y;
    }
    return -sum / 2;
}

int UsedPoints(const Shape& s)
{
    int n = 0;
    for (const ShapePoint& p : s.points)
        n += p.inDegree + p.outDegree > 0;
    return n;
}

// A clean square of side 10, filled on the left of its edges. It lies at
// positive coordinates, where the engine's snapping is plain rounding.
void CleanSquare(Shape& out, std::vector<CQN_Point> corners = {{10, 10}, {10, 20}, {20, 20}, {20, 10}})
{
    Path path;
    path.MoveTo(corners[0]);
    for (std::size_t i = 1; i < corners.size(); ++i)
        path.LineTo(corners[i]);
    path.Close();
    path.Convert(1.0);
    Shape raw;
    path.Fill(&raw);
    ASSERT_EQ(out.ConvertToShape(&raw, 0), 0);
}

TEST(MakeOffset, SquareGrownAndShrunk)
{
    // An L of arms 20 wide in a 40 square: its one inner corner is the only
    // one where an inset joins the moved sides.
    const std::vector<CQN_Point> ell{{10, 10}, {10, 50}, {30, 50}, {30, 30}, {50, 30}, {50, 10}};
    // Where a miter limit cuts a tip off, the cut lies across the diagonal:
    // with tips 5√2 from the corner and a limit of 6, the cut triangle is
    // (5√2 - 6)².
    const double tipCut = std::pow(5 * std::sqrt(2.0) - 6, 2);
    struct Case
    {
        double distance;
        JoinType join;
        double area;
        int corners;
        double miter = 160;
        std::vector<CQN_Point> outline = {{10, 10}, {10, 20}, {20, 20}, {20, 10}};
        double tolerance = 0.05; // the cut's ends snap to the engine's grid
    };
    for (const auto& [distance, join, area, corners, miter, outline, tolerance] : std::initializer_list<Case>{
             {1, JoinType::Pointed, 144, 12}, // tip plus the moved sides' two ends, collinear
             {1, JoinType::Straight, 142, 8},
             {-1, JoinType::Pointed, 64, 4},
             {-1, JoinType::Round, 64, 4},
             {0.25, JoinType::Round, 100 + 4 * 10 * 0.25 + 4 * 0.25 * 0.25 / 2, 8}, // w < 0.5: straight cuts
             {5, JoinType::Pointed, 400 - 4 * tipCut, 16, 6, {{10, 10}, {10, 20}, {20, 20}, {20, 10}}, 0.2},
             {-5, JoinType::Pointed, 500, 8, 160, ell},
             // The inset's inner corner points into the notch: its cut adds the triangle.
             {-5, JoinType::Pointed, 500 + tipCut, 9, 6, ell, 0.2},
         }) {
        Shape square;
        CleanSquare(square, outline);
        Shape raw;
        ASSERT_EQ(raw.MakeOffset(&square, distance, static_cast<int>(join), miter), 0);
        Shape clean;
        ASSERT_EQ(clean.ConvertToShape(&raw, 2), 0);
        EXPECT_NEAR(FilledArea(clean), area, tolerance) << distance << " join " << static_cast<int>(join);
        EXPECT_EQ(UsedPoints(clean), corners) << distance << " join " << static_cast<int>(join);
    }
}

TEST(MakeOffset, RoundJoinsCountArcPointsByTheStepsMagnitude)
{
    // floor((pi/2) / (10/(w+10) + 0.02)) arc points per corner: 2 for w = 5,
    // 1 for w = 1. Four corners, two ends each.
    for (const auto& [w, arcPoints] : std::initializer_list<std::pair<double, int>>{{5, 2}, {1, 1}}) {
        Shape square;
        CleanSquare(square);
        Shape raw;
        ASSERT_EQ(raw.MakeOffset(&square, w, static_cast<int>(JoinType::Round), 160.0), 0);
        Shape clean;
        ASSERT_EQ(clean.ConvertToShape(&raw, 2), 0);
        EXPECT_EQ(UsedPoints(clean), 4 * (2 + arcPoints)) << w;
        // Every arc point lies on the circle of radius w around its corner.
        for (const ShapePoint& p : clean.points) {
            if (p.inDegree + p.outDegree == 0 || (p.x >= 10 && p.x <= 20) || (p.y >= 10 && p.y <= 20))
                continue;
            const double cx = p.x < 10 ? 10 : 20;
            const double cy = p.y < 10 ? 10 : 20;
            EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), w, 0.05);
        }
    }
}

TEST(MakeOffset, SpikeGetsAFlatCapAndZeroCopies)
{
    // A spike: the outline runs out to (30, 5) and straight back.
    Shape spike;
    for (const auto& [x, y] : std::initializer_list<std::pair<double, double>>{
             {0, 0}, {0, 10}, {10, 10}, {10, 5}, {30, 5}, {10, 0}})
        spike.AddPoint(x, y);
    for (const auto& [a, b] :
         std::initializer_list<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 3}, {3, 5}, {5, 0}})
        spike.AddEdge(a, b);
    spike.isPolygon = 1;
    Shape raw;
    ASSERT_EQ(raw.MakeOffset(&spike, 1, static_cast<int>(JoinType::Pointed), 160.0), 0);
    Shape clean;
    ASSERT_EQ(clean.ConvertToShape(&raw, 2), 0);
    double maxX = -1e9;
    bool capTop = false;
    bool capBottom = false;
    for (const ShapePoint& p : clean.points)
        if (p.inDegree + p.outDegree > 0) {
            maxX = std::max(maxX, p.x);
            capTop |= p.x == 30 && p.y == 4;
            capBottom |= p.x == 30 && p.y == 6;
        }
    EXPECT_EQ(maxX, 30);
    EXPECT_TRUE(capTop && capBottom);

    // Distance 0 copies even a graph that is not a clean polygon.
    Shape open;
    open.AddPoint(0, 0);
    open.AddPoint(1, 0);
    open.AddEdge(0, 1);
    Shape copy;
    EXPECT_EQ(copy.MakeOffset(&open, 0, 0, 160.0), 0);
    EXPECT_EQ(copy.EdgeCount(), 1);
    EXPECT_EQ(copy.MakeOffset(&open, 1, 0, 160.0), 5);
}

TEST(ConvertToPath, CleanSquareIsOneClosedContour)
{
    Shape square;
    CleanSquare(square);
    Path path;
    square.ConvertToPath(&path);
    std::vector<PathDescrKind> kinds;
    for (const auto& c : path.Commands())
        kinds.push_back(c->Kind());
    EXPECT_EQ(kinds,
              (std::vector<PathDescrKind>{PathDescrKind::MoveTo, PathDescrKind::LineTo, PathDescrKind::LineTo,
                                          PathDescrKind::LineTo, PathDescrKind::Close}));
    // Too small a shape leaves the path as it was.
    Shape tiny;
    tiny.AddPoint(0, 0);
    Path kept;
    kept.MoveTo({3, 3});
    tiny.ConvertToPath(&kept);
    EXPECT_EQ(kept.Commands().size(), 1u);
}

} // namespace
