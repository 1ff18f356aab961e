#include "geometry/engine/EnginePath.h"
#include "geometry/engine/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Polygon = std::vector<CQN_Point>;

// A raw shape holding each polygon as one closed subpath.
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

// Area of the filled side: the filled region lies left of each edge, which
// makes the shoelace sum negative on a y-down plane.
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

const Polygon kSquareA{{0, 0}, {0, 10}, {10, 10}, {10, 0}};  // counterclockwise on screen
const Polygon kSquareB{{5, 5}, {5, 15}, {15, 15}, {15, 5}};

TEST(ConvertToShape, OverlappingSquaresUnderBothRules)
{
    Shape raw;
    FillPolygons(raw, {kSquareA, kSquareB});
    Shape positive;
    ASSERT_EQ(positive.ConvertToShape(&raw, 2), 0);
    EXPECT_NEAR(FilledArea(positive), 175, 1e-9);
    Path outline;
    positive.ConvertToPath(&outline);
    int moves = 0;
    int lines = 0;
    for (const auto& c : outline.Commands()) {
        moves += c->Kind() == PathDescrKind::MoveTo;
        lines += c->Kind() == PathDescrKind::LineTo;
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(lines + 1, 8); // the close draws the eighth side
    int corners = 0;
    for (const ShapePoint& p : positive.points)
        corners += p.inDegree + p.outDegree > 0;
    EXPECT_EQ(corners, 8);

    Shape raw2;
    FillPolygons(raw2, {kSquareA, kSquareB});
    Shape evenOdd;
    ASSERT_EQ(evenOdd.ConvertToShape(&raw2, 0), 0);
    EXPECT_NEAR(FilledArea(evenOdd), 150, 1e-9);
}

TEST(ConvertToShape, ClockwiseSquareVanishesUnderPositiveRule)
{
    Polygon clockwise(kSquareA.rbegin(), kSquareA.rend());
    Shape raw;
    FillPolygons(raw, {clockwise});
    Shape positive;
    ASSERT_EQ(positive.ConvertToShape(&raw, 2), 0);
    EXPECT_EQ(positive.EdgeCount(), 0);
    Shape raw2;
    FillPolygons(raw2, {clockwise});
    Shape evenOdd;
    ASSERT_EQ(evenOdd.ConvertToShape(&raw2, 0), 0);
    EXPECT_NEAR(FilledArea(evenOdd), 100, 1e-9);
}

TEST(ConvertToShape, BowTieGetsAVertexOfDegreeFour)
{
    Shape raw;
    FillPolygons(raw, {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}});
    Shape clean;
    ASSERT_EQ(clean.ConvertToShape(&raw, 0), 0);
    EXPECT_NEAR(FilledArea(clean), 50, 1e-9);
    bool found = false;
    for (const ShapePoint& p : clean.points)
        if (p.x == 5 && p.y == 5) {
            found = true;
            EXPECT_EQ(p.inDegree + p.outDegree, 4);
        }
    EXPECT_TRUE(found);
}

TEST(ConvertToShape, NestedAndDoubledContours)
{
    const Polygon inner{{3, 3}, {3, 7}, {7, 7}, {7, 3}};
    struct Case
    {
        std::vector<Polygon> polygons;
        int rule;
        double area;
    };
    for (const auto& [polygons, rule, area] : std::initializer_list<Case>{
             {{kSquareA, kSquareA}, 2, 100}, // doubled: weight 2 merges into one outline
             {{kSquareA, inner}, 2, 100},    // nested, same orientation: outer outline only
             {{kSquareA, inner}, 0, 84},     // nested under even-odd: a hole
             {{kSquareA, {{10, 0}, {10, 10}, {20, 10}, {20, 0}}}, 2, 200}, // shared side
         }) {
        Shape raw;
        FillPolygons(raw, polygons);
        Shape clean;
        ASSERT_EQ(clean.ConvertToShape(&raw, rule), 0);
        EXPECT_NEAR(FilledArea(clean), area, 1e-9) << "rule " << rule << " area " << area;
        EXPECT_TRUE(clean.HasBalancedDegrees());
    }
}

// A spike runs out from a contour's top point and straight back, so its two
// copies merge into one edge of weight 0 that ends nowhere. When it is the
// first edge at that point the winding walk still has to come back and go
// round the contour from there.
TEST(ConvertToShape, SpikeAtTheTopPointLeavesTheContourFilledOnItsLeft)
{
    // A concave quadrilateral (counterclockwise on screen, area 69120) with a
    // spike from its top corner: three out of it, before its side to
    // (576, 768) when turning clockwise from up, and one into it.
    const Polygon quad{{96, 96}, {96, 768}, {288, 384}, {576, 768}};
    // A clockwise contour (inside winding -1) whose spike runs right along
    // its top row; its corners on the 1/32 grid enclose 691.5.
    const Polygon clockwise{{17.2, 26.8}, {-21.2, -11.6}, {-30.8, 17.2}, {-21.2, -40.4}};
    // A clockwise triangle of area 2016 with one spike out of it and one into it.
    const Polygon triangle{{0, 0}, {72, 48}, {24, 72}, {0, 0}, {0, 0}, {72, 0}, {0, 0}, {24, 24}};
    struct Case
    {
        std::string name;
        Polygon contour;
        int rule;
        double area;
        int edges;
    };
    std::vector<Case> cases;
    for (const CQN_Point tip :
         {CQN_Point{300, 200}, CQN_Point{800, 600}, CQN_Point{576, 576}, CQN_Point{196, 396}})
        for (int rule : {0, 2, 4}) {
            Polygon spiked = quad;
            spiked.push_back(quad.front());
            spiked.push_back(tip);
            cases.push_back({"quad spiked to " + std::to_string(tip.x) + ", " + std::to_string(tip.y), spiked,
                             rule, 69120, 4});
        }
    Polygon spikedClockwise = clockwise;
    spikedClockwise.push_back({26.8, -40.4});
    spikedClockwise.push_back(clockwise.back());
    for (const auto& [rule, area, edges] :
         std::initializer_list<std::tuple<int, double, int>>{{0, 691.5, 4}, {2, 0, 0}, {4, 691.5, 4}})
        cases.push_back({"clockwise", spikedClockwise, rule, area, edges});
    for (const auto& [rule, area, edges] :
         std::initializer_list<std::tuple<int, double, int>>{{0, 2016, 3}, {2, 0, 0}, {4, 2016, 3}})
        cases.push_back({"triangle", triangle, rule, area, edges});
    for (const Case& c : cases) {
        const std::string what = c.name + " rule " + std::to_string(c.rule);
        Shape raw;
        FillPolygons(raw, {c.contour});
        Shape clean;
        ASSERT_EQ(clean.ConvertToShape(&raw, c.rule), 0) << what;
        EXPECT_TRUE(clean.HasBalancedDegrees()) << what;
        EXPECT_EQ(clean.EdgeCount(), c.edges) << what;
        EXPECT_NEAR(FilledArea(clean), c.area, 1e-9) << what;
    }
}

// Three edges cross each other nearly at one point, and their crossings snap
// to three different grid points. Whatever the sweep makes of that, it never
// hands on an outline with a point that has more edges in than out as a
// success. The areas are those of a winding-number sampling of the figure.
TEST(ConvertToShape, UnbalancedResultIsNeverASuccess)
{
    const std::vector<Polygon> figure{
        {{36.4, 38.4}, {36.4, 57.6}, {26.8, 48}, {-50, 9.6}, {-21.2, 48}},
        {{-21.2, 9.6}, {17.2, 67.2}, {-11.6, 38.4}, {-50, 0}, {-50, 38.4}},
        {{17.2, 86.4}, {-40.4, 38.4}, {-30.8, 0}, {-30.8, 86.4}, {-11.6, 9.6}, {-21.2, 28.8}}};
    for (const auto& [rule, area] : std::initializer_list<std::pair<int, double>>{{0, 1765.2}, {4, 1846.6}}) {
        Shape raw;
        FillPolygons(raw, figure);
        Shape clean;
        const int rc = clean.ConvertToShape(&raw, rule);
        if (rc == 0) {
            EXPECT_TRUE(clean.HasBalancedDegrees()) << "rule " << rule;
            EXPECT_NEAR(FilledArea(clean), area, area * 0.01) << "rule " << rule;
        } else {
            EXPECT_EQ(rc, 4) << "rule " << rule;
            EXPECT_EQ(clean.EdgeCount(), 0) << "rule " << rule;
        }
    }
}

TEST(ConvertToShape, VertexBesideAnEdgeSplitsItOnlyWithinItsGridSquare)
{
    // A triangle's tip at x beside the square's right side x = 10. The tip
    // splits the side when the side passes through the tip's 1/32 grid
    // square; 1/32 away it is within 3/32 of the side's line but stays apart.
    struct Case
    {
        double tipX;
        double snappedX;
        int tipDegree;
        int edges;
    };
    for (const auto& [tipX, snappedX, tipDegree, edges] : std::initializer_list<Case>{
             {10, 10, 4, 8}, {10 + 0.3 / 32, 10, 4, 8}, {10 + 1.0 / 32, 10 + 1.0 / 32, 2, 7}}) {
        Shape raw;
        FillPolygons(raw, {kSquareA, {{tipX, 5}, {20, 0}, {20, 10}}});
        Shape clean;
        ASSERT_EQ(clean.ConvertToShape(&raw, 0), 0);
        EXPECT_EQ(clean.EdgeCount(), edges) << tipX;
        int degree = -1;
        for (const ShapePoint& p : clean.points)
            if (p.x == snappedX && p.y == 5)
                degree = p.inDegree + p.outDegree;
        EXPECT_EQ(degree, tipDegree) << tipX;
        EXPECT_NEAR(FilledArea(clean), 100 + (20 - snappedX) * 5, 1e-9) << tipX;
    }
    // Two corners on one grid position become one point.
    Shape raw;
    FillPolygons(raw, {{{0, 0}, {0, 10}, {0.01, 10}, {10, 10}, {10, 0}}});
    Shape clean;
    ASSERT_EQ(clean.ConvertToShape(&raw, 0), 0);
    EXPECT_EQ(clean.PointCount(), 4);
    EXPECT_EQ(clean.EdgeCount(), 4);
}

TEST(ConvertToShape, DegenerateSourcesGiveEmptyResultsOrCodeFive)
{
    Shape single;
    single.AddPoint(0, 0);
    single.AddPoint(1, 1);
    single.AddEdge(0, 1);
    Shape result;
    EXPECT_EQ(result.ConvertToShape(&single, 0), 0); // one edge: empty
    EXPECT_EQ(result.EdgeCount(), 0);
    Shape open;
    open.AddPoint(0, 0);
    open.AddPoint(1, 1);
    open.AddPoint(2, 0);
    open.AddEdge(0, 1);
    open.AddEdge(1, 2);
    EXPECT_EQ(result.ConvertToShape(&open, 0), 5); // unbalanced
    EXPECT_EQ(result.PointCount(), 0);
}

// A square left of and above the origin keeps its corners where they are
// through a clean-up, a second clean-up and a weld: a value already on the
// grid snaps to itself on the negative side too, so repeated welds never drift.
TEST(ConvertToShape, NegativeCornersStayOnTheGridAcrossPasses)
{
    Shape raw;
    FillPolygons(raw, {{{-10, -10}, {-10, 0}, {0, 0}, {0, -10}}});
    Shape once;
    ASSERT_EQ(once.ConvertToShape(&raw, 2), 0);
    Shape twice;
    ASSERT_EQ(twice.ConvertToShape(&once, 2), 0);
    for (const Shape* s : {&once, &twice}) {
        EXPECT_NEAR(FilledArea(*s), 100, 1e-9);
        for (const ShapePoint& p : s->points) {
            if (p.inDegree + p.outDegree == 0)
                continue;
            EXPECT_TRUE(p.x == -10 || p.x == 0) << p.x;
            EXPECT_TRUE(p.y == -10 || p.y == 0) << p.y;
        }
    }
    // The union of two overlapping squares there covers 175, as it does at
    // positive coordinates.
    Shape other;
    FillPolygons(other, {{{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}});
    Shape cleanOther;
    ASSERT_EQ(cleanOther.ConvertToShape(&other, 2), 0);
    Shape weld;
    ASSERT_EQ(weld.Boolean(&once, &cleanOther), 0);
    EXPECT_NEAR(FilledArea(weld), 175, 1e-9);
}

TEST(ShapeBoolean, UnionOfSquares)
{
    struct Case
    {
        Polygon a, b;
        double area;
        int points;
    };
    for (const auto& [a, b, area, pointCount] : std::initializer_list<Case>{
             {kSquareA, kSquareB, 175, 8},
             {kSquareA, {{20, 0}, {20, 10}, {30, 10}, {30, 0}}, 200, 8},   // disjoint
             {kSquareA, {{2, 2}, {2, 4}, {4, 4}, {4, 2}}, 100, 4},         // inside
             {kSquareA, {{10, 0}, {10, 10}, {20, 10}, {20, 0}}, 200, 6},   // shared side
         }) {
        Shape ra;
        Shape rb;
        FillPolygons(ra, {a});
        FillPolygons(rb, {b});
        Shape ca;
        Shape cb;
        ASSERT_EQ(ca.ConvertToShape(&ra, 0), 0);
        ASSERT_EQ(cb.ConvertToShape(&rb, 0), 0);
        Shape u;
        ASSERT_EQ(u.Boolean(&ca, &cb), 0);
        EXPECT_NEAR(FilledArea(u), area, 1e-9);
        int used = 0;
        for (const ShapePoint& p : u.points)
            used += p.inDegree + p.outDegree > 0;
        EXPECT_EQ(used, pointCount) << area;
    }
}

TEST(ShapeBoolean, EmptyInputGivesTheOtherAndSameInputIsRefused)
{
    Shape raw;
    FillPolygons(raw, {kSquareA});
    Shape square;
    ASSERT_EQ(square.ConvertToShape(&raw, 0), 0);
    Shape empty;
    Shape u;
    ASSERT_EQ(u.Boolean(&square, &empty), 0);
    EXPECT_NEAR(FilledArea(u), 100, 1e-9);
    ASSERT_EQ(u.Boolean(&empty, &square), 0);
    EXPECT_NEAR(FilledArea(u), 100, 1e-9);
    EXPECT_EQ(u.Boolean(&square, &square), 5);
}

// Two small self-crossing figures, each cleaned under even-odd, whose union
// has two edges passing exactly through the corner where four grid squares
// meet. The exact union of the two even-odd regions is 28.6031 (by vertical
// slabs); snapping corners and crossings to 1/32 moves it by thousandths.
TEST(ShapeBoolean, SmallCrossingFiguresKeepABalancedUnion)
{
    const std::vector<Polygon> a{{{5.8272, 1.824},
                                  {7.872, 4.0992},
                                  {9.4944, 5.088},
                                  {5.7504, 1.8624},
                                  {1.104, 8.5632},
                                  {8.2944, 3.8016},
                                  {5.856, 4.6848}}};
    const std::vector<Polygon> b{{{5.9424, 0.4512},
                                  {6.8736, 7.008},
                                  {6.0768, 9.3408},
                                  {4.7904, 6.6624},
                                  {8.4, 3.9456},
                                  {1.6608, 0.8352},
                                  {6.3456, 9.1488}},
                                 {{6.9792, 9.5232},
                                  {9.504, 4.944},
                                  {0.6816, 6.9216},
                                  {7.5168, 0.8064},
                                  {3.8592, 7.44},
                                  {2.8128, 0.8352},
                                  {3.312, 4.7808},
                                  {4.6656, 3.3696}}};
    Shape ra;
    Shape rb;
    FillPolygons(ra, a);
    FillPolygons(rb, b);
    Shape ca;
    Shape cb;
    ASSERT_EQ(ca.ConvertToShape(&ra, 0), 0);
    ASSERT_EQ(cb.ConvertToShape(&rb, 0), 0);
    Shape u;
    ASSERT_EQ(u.Boolean(&ca, &cb), 0);
    EXPECT_TRUE(u.HasBalancedDegrees());
    EXPECT_NEAR(FilledArea(u), 28.603, 0.05);
}

} // namespace
