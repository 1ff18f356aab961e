#include "geometry/engine/EnginePath.h"
#include "geometry/engine/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<CQN_Point> Points(const Path& p)
{
    std::vector<CQN_Point> out;
    for (const PolylinePoint& q : p.Polyline())
        out.emplace_back(q.x, q.y);
    return out;
}

TEST(EnginePath, BuildingRules)
{
    Path p;
    EXPECT_EQ(p.LineTo({1, 2}), 0); // no open subpath: a move
    EXPECT_EQ(p.Commands()[0]->Kind(), PathDescrKind::MoveTo);
    EXPECT_EQ(p.LineTo({3, 4}), 1);
    EXPECT_EQ(p.Close(), 2);
    EXPECT_EQ(p.Close(), -1);
    EXPECT_EQ(p.CubicTo({5, 5}, {1, 1}, {1, 1}), 3); // again a move, tangents dropped
    EXPECT_EQ(p.Commands()[3]->Kind(), PathDescrKind::MoveTo);

    Path q;
    q.MoveTo({0, 0});
    q.CubicTo({3, 0}, {3, 3}, {0, 6});
    q.Transform(2, 0, 0, 1, 10, 20);
    const auto& cubic = static_cast<const PathDescrCubicTo&>(*q.Commands()[1]);
    EXPECT_EQ(cubic.p, CQN_Point(16, 20));
    EXPECT_EQ(cubic.start, CQN_Point(6, 3)); // linear part only
    EXPECT_EQ(q.Dump(), "  m 10 20 \n  c 16 20 6 3 0 6 \n");
}

TEST(EnginePath, ConversionFrame)
{
    // A path that starts with a line starts its polyline at (0, 0).
    Path p;
    p.commands.push_back(std::make_unique<PathDescrLineTo>(CQN_Point(4, 0)));
    p.Convert(1);
    EXPECT_EQ(Points(p), (std::vector<CQN_Point>{{0, 0}, {4, 0}}));
    EXPECT_EQ(p.Polyline()[0].kind, PolylinePoint::MoveTo);

    // A close on the start adds no point; straight cubics give only their end.
    Path q;
    q.MoveTo({0, 0});
    q.CubicTo({9, 0}, {9, 0}, {9, 0});
    q.LineTo({9, 9});
    q.LineTo({0, 0});
    q.Close();
    q.ConvertWithBackData(0.1);
    EXPECT_EQ(Points(q), (std::vector<CQN_Point>{{0, 0}, {9, 0}, {9, 9}, {0, 0}}));
    EXPECT_EQ(q.Polyline()[1].piece, 1);
    EXPECT_EQ(q.Polyline()[1].t, 1);
    EXPECT_TRUE(q.HasBackData());
    q.Convert(0.1);
    EXPECT_FALSE(q.HasBackData());
    EXPECT_EQ(q.Polyline()[1].piece, -1);
}

TEST(EnginePath, CurvedCubicSubdividesWithParameters)
{
    Path p;
    p.MoveTo({0, 0});
    p.CubicTo({100, 0}, {0, 300}, {0, -300}); // a hump
    p.ConvertWithBackData(0.5);
    const auto& line = p.Polyline();
    ASSERT_GT(line.size(), 4u);
    ASSERT_LE(line.size(), 2u + 255u);
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        EXPECT_EQ(line[i].piece, 1);
        EXPECT_GT(line[i].t, line[i - 1].t);
        // The point lies on the curve at its parameter (Bezier form).
        const double t = line[i].t;
        const double u = 1 - t;
        const CQN_Point p1(0, 100), p2(100, 100);
        const double x = 3 * u * t * t * p2.x + t * t * t * 100;
        const double y = 3 * u * u * t * p1.y + 3 * u * t * t * p2.y;
        EXPECT_NEAR(line[i].x, x, 1e-9);
        EXPECT_NEAR(line[i].y, y, 1e-9);
    }
    // The same points without back data.
    std::vector<CQN_Point> withBack = Points(p);
    p.Convert(0.5);
    EXPECT_EQ(Points(p), withBack);
}

TEST(EnginePath, EvenLines)
{
    for (const auto& [length, expected] : std::initializer_list<std::pair<double, std::vector<double>>>{
             {3.5, {0, 1, 2, 3, 3.5}}, {3, {0, 1, 2, 3}}, {1, {0, 1}}}) {
        Path p;
        p.MoveTo({0, 0});
        p.LineTo({length, 0});
        p.ConvertEvenLines(1);
        std::vector<double> xs;
        for (const PolylinePoint& q : p.Polyline())
            xs.push_back(q.x);
        ASSERT_EQ(xs.size(), expected.size()) << length;
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], expected[i], 1e-12) << length;
    }
    // Tiny zig-zag steps keep measuring from the last point that moved.
    Path z;
    z.MoveTo({0, 0});
    z.LineTo({0.000001, 0});
    z.LineTo({0, 0.000001});
    z.LineTo({2.5, 0});
    z.ConvertEvenLines(1);
    EXPECT_NEAR(z.Polyline()[3].x, 1, 1e-6); // steps from (0, 0), not from the zig-zag
    // A curve is cut into pieces of at most four thresholds.
    Path c;
    c.MoveTo({0, 0});
    c.CubicTo({100, 0}, {100, 0}, {100, 0});
    c.ConvertEvenLines(2);
    const auto& line = c.Polyline();
    for (std::size_t i = 1; i < line.size(); ++i)
        EXPECT_LE(line[i].x - line[i - 1].x, 8 + 1e-9);
}

TEST(EnginePath, FillClosesEverySubpath)
{
    // An open two-point path: there and back.
    Path open;
    open.MoveTo({0, 0});
    open.LineTo({5, 0});
    open.Convert(1);
    Shape s;
    open.Fill(&s);
    EXPECT_EQ(s.EdgeCount(), 2);
    EXPECT_TRUE(s.HasBalancedDegrees());

    // A last point on the start moves the last edge there: no zero-length edge.
    Path closed;
    closed.MoveTo({0, 0});
    closed.LineTo({5, 0});
    closed.LineTo({5, 5});
    closed.LineTo({0.000001, 0});
    closed.ConvertWithBackData(1);
    closed.Fill(&s);
    EXPECT_EQ(s.PointCount(), 4);
    EXPECT_EQ(s.EdgeCount(), 3);
    EXPECT_EQ(s.edges[2].end, 0);
    EXPECT_EQ(s.points[3].inDegree + s.points[3].outDegree, 0);
    ASSERT_TRUE(s.HasBackData());
    EXPECT_EQ(s.backData[1].pieceId, 2);
    EXPECT_EQ(s.backData[1].pathId, 0);

    // Fewer than two points: an empty shape; a null shape is ignored.
    Path one;
    one.MoveTo({1, 1});
    one.Convert(1);
    one.Fill(&s);
    EXPECT_EQ(s.PointCount(), 0);
    one.Fill(nullptr);
}

int CountKind(const Path& p, PathDescrKind kind)
{
    int n = 0;
    for (const auto& c : p.Commands())
        n += c->Kind() == kind;
    return n;
}

TEST(EngineSimplify, SmallAndStraightSubpaths)
{
    Path one;
    one.MoveTo({1, 1});
    one.LineTo({1, 1});
    one.Convert(1);
    one.Simplify(0.1); // one polyline point: commands stay
    EXPECT_EQ(one.Commands().size(), 2u);

    Path two;
    two.AppendPoint({0, 0}, true);
    two.AppendPoint({4, 0}, false);
    two.AppendPoint({9, 9}, true); // a lone move disappears
    two.AppendPoint({9, 9}, true);
    two.AppendPoint({9, 19}, false);
    two.Simplify(0.1);
    EXPECT_EQ(CountKind(two, PathDescrKind::MoveTo), 2);
    EXPECT_EQ(CountKind(two, PathDescrKind::LineTo), 2);

    // Points on a line fit one cubic with tangents along it.
    Path line;
    for (int i = 0; i <= 40; ++i)
        line.AppendPoint({i * 1.0, i * 0.5}, i == 0);
    line.Simplify(0.1);
    ASSERT_EQ(line.Commands().size(), 2u);
    const auto& cubic = static_cast<const PathDescrCubicTo&>(*line.Commands()[1]);
    EXPECT_EQ(cubic.Kind(), PathDescrKind::CubicTo);
    EXPECT_NEAR(cubic.start.x * 0.5 - cubic.start.y, 0, 1e-9);
    EXPECT_EQ(cubic.p, CQN_Point(40, 20));
}

TEST(EngineSimplify, ThreePointPieces)
{
    // A whole polyline of three points is one cubic through its middle point.
    Path three;
    for (const CQN_Point& q : {CQN_Point(0, 0), CQN_Point(10, 10), CQN_Point(20, 0)})
        three.AppendPoint(q, three.Polyline().empty());
    three.Simplify(0.1);
    ASSERT_EQ(three.Commands().size(), 2u);
    ASSERT_EQ(three.Commands()[1]->Kind(), PathDescrKind::CubicTo);
    const auto& cubic = static_cast<const PathDescrCubicTo&>(*three.Commands()[1]);
    EXPECT_EQ(cubic.start, CQN_Point(10, 10));
    EXPECT_EQ(cubic.end, CQN_Point(10, -10));

    // In a longer polyline no piece has three points: the staircase, where no
    // piece of four fits, is all lines.
    Path stairs;
    for (const CQN_Point& q : {CQN_Point(0, 0), CQN_Point(10, 0), CQN_Point(10, 10), CQN_Point(20, 10),
                               CQN_Point(20, 20), CQN_Point(30, 20)})
        stairs.AppendPoint(q, stairs.Polyline().empty());
    stairs.Simplify(0.1);
    EXPECT_EQ(CountKind(stairs, PathDescrKind::LineTo), 5);
    EXPECT_EQ(CountKind(stairs, PathDescrKind::CubicTo), 0);
}

TEST(EngineSimplify, CircleComesBackClosedAndOnTheCircle)
{
    Path p;
    constexpr int kSides = 360;
    for (int i = 0; i <= kSides; ++i) {
        const double a = 2 * M_PI * i / kSides;
        p.AppendPoint({96 * std::cos(a), 96 * std::sin(a)}, i == 0);
    }
    p.polyline.back().x = p.polyline.front().x;
    p.polyline.back().y = p.polyline.front().y;
    p.Simplify(0.1);
    EXPECT_EQ(p.Commands().back()->Kind(), PathDescrKind::Close);
    EXPECT_LT(p.Commands().size(), 40u);
    EXPECT_GT(CountKind(p, PathDescrKind::CubicTo), 3);
    p.Convert(0.01);
    for (const PolylinePoint& q : p.Polyline())
        EXPECT_NEAR(std::hypot(q.x, q.y), 96, 0.2);
}

} // namespace
