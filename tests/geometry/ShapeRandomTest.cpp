// The sweep against an independent polygon library on random and degenerate
// input: it must finish, stay finite, give a balanced clean polygon and
// cover the same area.

#include "geometry/engine/EnginePath.h"
#include "geometry/engine/Shape.h"

#include <polyclipping/clipper.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using Polygon = std::vector<CQN_Point>;

void FillPolygons(Shape& shape, const std::vector<Polygon>& polygons)
{
    Path path;
    for (const Polygon& poly : polygons) {
        path.MoveTo(poly.front());
        for (std::size_t i = 1; i < poly.size(); ++i)
            path.LineTo(poly[i]);
        path.Close();
    }
    path.Convert(1.0);
    path.Fill(&shape);
}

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

// Area under the reference library. Our filled side is the left of each edge
// on a y-down plane, which the reference calls negative winding.
ClipperLib::Paths ReferenceClean(const std::vector<Polygon>& polygons, int rule)
{
    ClipperLib::Paths paths;
    for (const Polygon& poly : polygons) {
        ClipperLib::Path p;
        for (const CQN_Point& pt : poly)
            p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(pt.x * 32)),
                           static_cast<ClipperLib::cInt>(std::llround(pt.y * 32)));
        paths.push_back(p);
    }
    ClipperLib::Clipper c;
    c.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctUnion, out, rule == 0 ? ClipperLib::pftEvenOdd : ClipperLib::pftNegative,
              rule == 0 ? ClipperLib::pftEvenOdd : ClipperLib::pftNegative);
    return out;
}

double AreaOf(const ClipperLib::Paths& paths)
{
    double area = 0;
    for (const auto& p : paths)
        area += ClipperLib::Area(p);
    return std::fabs(area) / (32.0 * 32.0);
}

double ReferenceArea(const std::vector<Polygon>& polygons, int rule)
{
    return AreaOf(ReferenceClean(polygons, rule));
}

// The union of two polygons, each cleaned under the positive rule first.
double ReferenceUnionArea(const Polygon& a, const Polygon& b)
{
    ClipperLib::Clipper c;
    c.AddPaths(ReferenceClean({a}, 2), ClipperLib::ptSubject, true);
    c.AddPaths(ReferenceClean({b}, 2), ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return AreaOf(out);
}

double Perimeter(const std::vector<Polygon>& polygons)
{
    double sum = 0;
    for (const Polygon& poly : polygons)
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const CQN_Point d = poly[(i + 1) % poly.size()] - poly[i];
            sum += std::sqrt(d.x * d.x + d.y * d.y);
        }
    return sum;
}

void ExpectCleanPolygon(const Shape& s)
{
    EXPECT_TRUE(s.HasBalancedDegrees());
    for (const ShapePoint& p : s.points) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(SweepRandom, AreasAgreeWithTheReference)
{
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> coordinate(0, 60);
    std::uniform_real_distribution<double> real(0, 60);
    std::uniform_int_distribution<int> count(3, 12);
    for (int round = 0; round < 400; ++round) {
        // Whole coordinates meet in many shared points and collinear runs;
        // real ones cross anywhere, snapped to the grid on both sides.
        const bool whole = round % 2 == 0;
        std::vector<Polygon> polygons(1 + round % 3);
        for (Polygon& poly : polygons) {
            const int n = count(random);
            for (int i = 0; i < n; ++i) {
                if (whole)
                    poly.emplace_back(coordinate(random), coordinate(random));
                else
                    poly.emplace_back(EngineRound(real(random)), EngineRound(real(random)));
            }
        }
        for (const int rule : {0, 2}) {
            Shape raw;
            FillPolygons(raw, polygons);
            Shape clean;
            ASSERT_EQ(clean.ConvertToShape(&raw, rule), 0);
            ExpectCleanPolygon(clean);
            // Crossings snap to the 1/32 grid, which moves each boundary by
            // at most half a grid step.
            const double slack = Perimeter(polygons) / 32.0 + 1e-6;
            EXPECT_NEAR(FilledArea(clean), ReferenceArea(polygons, rule), slack)
                << "round " << round << " rule " << rule;
        }
    }
}

TEST(SweepRandom, CrossingsInTheNegativeHalfPlaneStayOnTheirEdges)
{
    // Raw coordinates on both sides of the origin. Crossings there are
    // computed from snapped endpoints; they must land on the grid point
    // nearest to them, or the result loses edges and its balance.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    std::uniform_int_distribution<int> count(3, 40);
    for (int round = 0; round < 200; ++round) {
        std::vector<Polygon> polygons(1 + round % 4);
        for (Polygon& poly : polygons) {
            const int n = count(random);
            for (int i = 0; i < n; ++i)
                poly.emplace_back(coordinate(random), coordinate(random));
        }
        Shape raw;
        FillPolygons(raw, polygons);
        Shape clean;
        ASSERT_EQ(clean.ConvertToShape(&raw, 0), 0);
        ASSERT_TRUE(clean.HasBalancedDegrees()) << "round " << round;
        // Raw input snaps with the engine's own rule, which moves negative
        // values by up to a grid step more than plain rounding would.
        const double slack = 2 * Perimeter(polygons) / 32.0;
        EXPECT_NEAR(FilledArea(clean), ReferenceArea(polygons, 0), slack) << "round " << round;
    }
    // The smallest case that lost its crossing: a triangle whose base is one
    // grid row, crossed by a segment.
    Shape raw;
    FillPolygons(raw, {{{-205.30795453964333, -230.34530126536589}, {-6.1669525246725865, -230.34552592306068},
                        {161.88836659404026, -66.160177131955706}},
                       {{-269.01144111850772, -442.02418843731886}, {160.96132414853582, 0.22090900110849354}}});
    Shape clean;
    ASSERT_EQ(clean.ConvertToShape(&raw, 0), 0);
    EXPECT_TRUE(clean.HasBalancedDegrees());
}

TEST(SweepRandom, UnionAgreesWithTheReference)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 40);
    for (int round = 0; round < 200; ++round) {
        std::vector<Polygon> polygons(2);
        for (Polygon& poly : polygons)
            for (int i = 0; i < 6; ++i)
                poly.emplace_back(coordinate(random), coordinate(random));
        Shape ra;
        Shape rb;
        FillPolygons(ra, {polygons[0]});
        FillPolygons(rb, {polygons[1]});
        Shape ca;
        Shape cb;
        ASSERT_EQ(ca.ConvertToShape(&ra, 2), 0);
        ASSERT_EQ(cb.ConvertToShape(&rb, 2), 0);
        Shape u;
        ASSERT_EQ(u.Boolean(&ca, &cb), 0) << round;
        ExpectCleanPolygon(u);
        const double slack = 2 * Perimeter(polygons) / 32.0 + 1e-6;
        EXPECT_NEAR(FilledArea(u), ReferenceUnionArea(polygons[0], polygons[1]), slack) << "round " << round;
    }
}

TEST(SweepRandom, DegenerateInputFinishesAndStaysFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<Polygon>> cases{
        {{{0, 0}, {0, 0}, {0, 0}}},                               // one repeated point
        {{{0, 0}, {10, 0}, {20, 0}}},                             // flat
        {{{0, 0}, {10, 10}, {0, 0}, {10, 10}}},                   // back and forth
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, // doubled
        {{{0, 0}, {0, 1e-9}, {1e-9, 1e-9}}},                      // below the grid
        {{{0, 0}, {0, 5}, {0, 10}, {5, 10}, {5, 5}, {5, 0}}},     // collinear vertices
        {{{0, 0}, {5, 10}, {10, 0}, {0, 6}, {10, 6}}},            // star
        {{{0, 0}, {1e12, 0}, {1e12, 1e12}}},                      // beyond the grid range
        {{{0, 0}, {inf, 0}, {5, 5}}, {{nan, 1}, {2, nan}, {3, 3}}}, // not finite
        {{{0.01, 0.02}, {0.03, 0.011}, {0.02, 0.04}, {0.015, 0.0}}},// all within a few grid steps
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (const int rule : {0, 1, 2, 3}) {
            Shape raw;
            FillPolygons(raw, cases[i]);
            Shape clean;
            const int code = clean.ConvertToShape(&raw, rule);
            // 4: the snapped figure left no balanced outline, and nothing is handed on.
            EXPECT_TRUE(code == 0 || code == 5 || (code == 4 && clean.EdgeCount() == 0)) << i;
            for (const ShapePoint& p : clean.points)
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "case " << i;
        }
}

} // namespace
