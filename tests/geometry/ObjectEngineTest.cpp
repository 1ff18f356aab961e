/*
 * Sends outlines through CQN_VeskObjectEngine and checks what comes back, both as an engine Shape
 * and as a path list. A source object goes in through InitFromObject or SimplifyFrom, an offset
 * shape is built from the result, and a cleaned shape can start another bridge through
 * SetFromShape. Results are judged mainly by area, node counts and distance from a known circle,
 * so the tests do not depend on point order or starting point. The last test reaches the same
 * steps through the registered growOutline builder.
 */
#include "geometry/engine/ObjectEngine.h"
#include "geometry/engine/EnginePath.h"
#include "geometry/engine/Shape.h"
#include "model/object/DerivedBuilders.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Shoelace sum over the edges, which needs no walk along a contour, so edges may be stored in any
// order. A hole subtracts when its edges run opposite to the outer contour.
double ShapeArea(const Shape& s)
{
    double sum = 0;
    for (const ShapeEdge& e : s.edges) {
        const ShapePoint& a = s.points[static_cast<std::size_t>(e.start)];
        const ShapePoint& b = s.points[static_cast<std::size_t>(e.end)];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum / 2);
}

// Even-odd area of a path list, from its flattened paths.
double ListArea(const CQN_VeskPathList& list)
{
    // Each path adds its absolute area, so a nested contour increases the total whatever its
    // direction.
    double total = 0;
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        std::vector<CQN_Point> pts;
        list.GetPath(i)->SamplePoints(pts, 0.5);
        double sum = 0;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const CQN_Point& a = pts[k];
            // The modulo joins the last sample back to the first, so an open list of samples is
            // measured as closed.
            const CQN_Point& b = pts[(k + 1) % pts.size()];
            sum += a.x * b.y - b.x * a.y;
        }
        total += std::fabs(sum / 2);
    }
    return total;
}

// Each call passes its corners in the same order, so for nested squares a hole has to come from
// the fill rule and not from opposite directions.
void AddSquare(CQN_VeskPathList& list, double x0, double y0, double side)
{
    list.AddRect(x0, y0, x0 + side, y0 + side);
}

TEST(ObjectEngine, SimplifiedCircleIsClosedCubicAndOnTheCircle)
{
    CQN_VeskObjectShape circle;
    CQN_VeskPathList& list = circle.GetPathList();
    // The step at 360 draws nothing: it would repeat the first point, and EndPath closes the
    // contour instead.
    for (int i = 0; i <= 360; ++i) {
        const double a = 2 * M_PI * i / 360;
        const double x = 200 + 96 * std::cos(a);
        const double y = 200 + 96 * std::sin(a);
        if (i == 0)
            list.MoveTo(x, y);
        else if (i < 360)
            list.LineTo(x, y);
    }
    list.EndPath(PathEndClose);
    ASSERT_EQ(list.GetCount(), 1u);
    const std::size_t before = list.GetPath(0)->GetNodeCount();

    CQN_VeskObjectEngine bridge;
    ASSERT_TRUE(bridge.SimplifyFrom(&circle, 0.1));
    ASSERT_EQ(bridge.GetPathList().GetCount(), 1u);
    const CQN_VeskPath& out = *bridge.GetPathList().GetPath(0);
    EXPECT_TRUE(out.closed);
    EXPECT_LT(out.GetNodeCount() * 4, before);
    int controls = 0;
    for (const CQN_VeskPathNode& n : out.Nodes())
        controls += n.IsControl();
    // Eight controls mean at least four cubics, at two controls each.
    EXPECT_GE(controls, 8);
    std::vector<CQN_Point> samples;
    out.SamplePoints(samples, 1.0);
    for (const CQN_Point& p : samples)
        EXPECT_NEAR(std::hypot(p.x - 200, p.y - 200), 96, 0.25);
    EXPECT_EQ(bridge.GetEnginePath(), nullptr); // no engine path stays behind
}

TEST(ObjectEngine, InitFromObjectCleansTheOutline)
{
    // Open path: the engine closes it.
    CQN_VeskObjectShape open;
    open.GetPathList().MoveTo(0, 0);
    open.GetPathList().LineTo(96, 0);
    open.GetPathList().LineTo(96, 96);
    open.GetPathList().EndPath(0);
    // Arbitrary values, there to show that the bridge takes over z together with the outline.
    open.z = {7, 9};
    CQN_VeskObjectEngine bridge;
    ASSERT_TRUE(bridge.InitFromObject(&open, 0));
    ASSERT_NE(bridge.GetEngineShape(), nullptr);
    // The closing edge from (96, 96) back to (0, 0) makes a right triangle of 96 * 96 / 2 = 4608.
    EXPECT_NEAR(ShapeArea(*bridge.GetEngineShape()), 96 * 96 / 2.0, 1.0);
    EXPECT_EQ(bridge.z, (std::vector<std::uint32_t>{7, 9}));
    ASSERT_EQ(bridge.GetPathList().GetCount(), 1u);
    EXPECT_TRUE(bridge.GetPathList().GetPath(0)->closed);

    // A hole stays under the even-odd rule and goes for a blackout object.
    for (const auto& [style, area] : std::initializer_list<std::pair<ObjectStyle, double>>{
             {ObjectStyle::Normal, 96.0 * 96 - 48 * 48}, {ObjectStyle::Blackout, 96.0 * 96}}) {
        CQN_VeskObjectShape ring;
        AddSquare(ring.GetPathList(), 100, 100, 96);
        AddSquare(ring.GetPathList(), 124, 124, 48);
        ring.style = style;
        CQN_VeskObjectEngine b;
        ASSERT_TRUE(b.InitFromObject(&ring, 0));
        EXPECT_NEAR(ShapeArea(*b.GetEngineShape()), area, 2.0) << static_cast<int>(style);
        // The hole counts as an extra contour here: 9216 + 2304 = 11520 for Normal, while Blackout
        // keeps just the outer 9216.
        EXPECT_NEAR(ListArea(b.GetPathList()), 96.0 * 96 + (style == ObjectStyle::Normal ? 48 * 48 : 0), 4.0);
    }
}

TEST(ObjectEngine, EmptyAndNullSources)
{
    CQN_VeskObjectEngine bridge;
    EXPECT_FALSE(bridge.InitFromObject(nullptr, 0));
    EXPECT_FALSE(bridge.SetFromShape(nullptr));
    CQN_VeskObjectShape empty;
    ASSERT_TRUE(bridge.InitFromObject(&empty, 0));
    EXPECT_EQ(bridge.GetEngineShape()->PointCount(), 0);
    EXPECT_EQ(bridge.GetPathList().GetCount(), 0u);
    // No engine path: the offset is empty at once.
    EXPECT_EQ(bridge.BuildOffsetShape(5, 1)->PointCount(), 0);
    // The temporary returned by NewInstance lives until the end of this statement, so the cast
    // pointer must not be kept.
    EXPECT_NE(dynamic_cast<CQN_VeskObjectEngine*>(bridge.NewInstance().get()), nullptr);
}

TEST(ObjectEngine, OffsetOutlineFeedsTheNextBridge)
{
    CQN_VeskObjectShape square;
    AddSquare(square.GetPathList(), 100, 100, 96);
    CQN_VeskObjectEngine first;
    ASSERT_TRUE(first.InitFromObject(&square, 0));
    // Growing by 5 makes the side 106. Join 2 keeps full corners (11236), join 0 cuts a 5 by 5
    // triangle of 12.5 off each corner (11186), and join 1 rounds them: the square, four 96 by 5
    // strips and a full circle of radius 5, about 11214.5.
    for (const auto& [join, area] : std::initializer_list<std::pair<int, double>>{
             {2, 106.0 * 106}, {0, 106.0 * 106 - 4 * 12.5}, {1, 96.0 * 96 + 4 * 96 * 5 + M_PI * 25}}) {
        std::unique_ptr<Shape> grown = first.BuildOffsetShape(5, join);
        ASSERT_GT(grown->PointCount(), 0);
        Shape clean;
        // The offset outline is turned into a clean shape before it is measured or handed on; 0 is
        // the success result.
        ASSERT_EQ(clean.ConvertToShape(grown.get(), 0), 0);
        EXPECT_NEAR(ShapeArea(clean), area, area * 0.003) << join;
        CQN_VeskObjectEngine next;
        ASSERT_TRUE(next.SetFromShape(&clean));
        EXPECT_EQ(next.GetPathList().GetCount(), 1u);
    }
}

TEST(ObjectEngine, CubicOnItsChordBecomesALine)
{
    Path p;
    p.MoveTo({0, 0});
    p.CubicTo({30, 0}, {30, 0}, {30, 0}); // controls at 10 and 20 on the chord
    p.CubicTo({30, 30}, {0, 60}, {60, 0});
    std::unique_ptr<CQN_VeskPath> out = CQN_VeskObjectEngine::PathToVeskPath(p);
    // One move, one line end, then two controls and an end for the curved cubic. Had the first
    // cubic stayed a curve, there would be seven nodes.
    ASSERT_EQ(out->GetNodeCount(), 5u);
    EXPECT_TRUE(out->GetNode(1)->IsAnchor());
    EXPECT_TRUE(out->GetNode(2)->IsControl());
    // The control is the start point plus a third of the start tangent: (30, 0) + (0, 60) / 3 =
    // (30, 20).
    EXPECT_NEAR(out->GetNode(2)->y, 20, 1e-12); // 0 + 60 / 3
}

TEST(ObjectEngine, BasePositionsAndCollapsedCubics)
{
    CQN_VeskPath path;
    path.MoveTo(0, 0);
    path.CurveTo(0.05, 0.05, 0.02, 0.01, 0.03, 0.02); // collapses within 0.1
    path.LineTo(10, 0);
    for (CQN_VeskPathNode& n : path.Nodes()) {
        // bx must be taken before x is overwritten. The useless x of -5 then shows up in the
        // result if the conversion reads x instead of the base position.
        n.bx = n.x + 100; // base positions elsewhere
        n.by = n.y;
        n.x = -5;
    }
    CQN_VeskObjectEngine bridge;
    bridge.EngineConvertSubpathAlt(path);
    const Path& e = *bridge.GetEnginePath();
    // Both controls and the end of the curve lie within 0.1 of the start, so the curve leaves no
    // command; the move and the line remain.
    ASSERT_EQ(e.Commands().size(), 2u);
    EXPECT_EQ(e.Commands()[0]->p, CQN_Point(100, 0));
    EXPECT_EQ(e.Commands()[1]->Kind(), PathDescrKind::LineTo);
    EXPECT_EQ(e.Commands()[1]->p, CQN_Point(110, 0));
}

} // namespace

namespace {

TEST(ObjectEngine, GrownShadowOutlineStepsThroughTheBridge)
{
    // The builder table is shared by the whole process, so the old entry is kept and put back at
    // the end for other tests.
    const auto saved = DerivedBuilders().growOutline;
    RegisterEngineBuilders();
    // The limit is size / 100 x 1024 units; each 5 below it is one step.
    for (const auto& [size, grown] : {std::pair{0.4, 0.0}, {1.0, 10.0}, {1.5, 15.0}}) {
        CQN_VeskObjectShape square;
        AddSquare(square.GetPathList(), 100, 100, 96);
        square.shadow_size = size;
        square.shadow_type = ShadowType::Pointed;
        square.BuildGrownShape();
        // Without a single full step no shadow shape is stored, so there is no box to measure.
        if (grown == 0) {
            EXPECT_EQ(square.side.Get().shadow_shape, nullptr);
            continue;
        }
        ASSERT_NE(square.side.Get().shadow_shape, nullptr) << size;
        const CQN_VeskBounds& box = square.side.Get().shadow_shape->GetPathList().GetBounds();
        EXPECT_NEAR(box.x0, 100 - grown, 0.3) << size;
        EXPECT_NEAR(box.y1, 196 + grown, 0.3) << size;
        // Pointed corners keep the outline square: for a growth of 10 the side is 116 and the area
        // 13456.
        const double side = 96 + 2 * grown;
        EXPECT_NEAR(ListArea(square.side.Get().shadow_shape->GetPathList()), side * side, side * side * 0.01)
            << size;
    }
    CQN_VeskObjectShape empty;
    EXPECT_EQ(GrowOutline(empty, 5, 2), nullptr);
    DerivedBuilders().growOutline = saved;
}

} // namespace
