// Paths and path lists: building, closing, boxes, sampling, holes, hits,
// node editing and the pen.

#include "model/PathFixtures.h"
#include "model/path/PathCommand.h"
#include "model/path/PathList.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Lists the nodes in path order, anchors and control points alike, so that a test can compare a
// whole path at once with exact equality. The kind of a node and the closed flag do not show here,
// so tests that care check them separately.
std::vector<std::pair<double, double>> Positions(const CQN_VeskPath& p)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& n : p.Nodes())
        out.emplace_back(n.x, n.y);
    return out;
}

} // namespace

TEST(Path, RectangleRunsClockwiseFromTopLeftAndEndsOnItsStart)
{
    CQN_VeskPathList list;
    list.AddRect(0, 0, 96, 48);
    ASSERT_EQ(list.GetCount(), 1u);
    const CQN_VeskPath& rect = *list.GetPath(0);
    EXPECT_TRUE(rect.closed);
    // The closing repeat of (0, 0) is stored as a fifth node, but the anchor count leaves it out
    // and gives the four corners.
    EXPECT_EQ(list.CountNodes(), 5);
    EXPECT_EQ(list.CountAnchorNodes(), 4);
    // The closing side counts in the length: 96 + 48 + 96 + 48 = 288.
    EXPECT_DOUBLE_EQ(rect.GetLength(), 288.0);
    using P = std::pair<double, double>;
    EXPECT_EQ(Positions(rect), (std::vector<P>{{0, 0}, {96, 0}, {96, 48}, {0, 48}, {0, 0}}));
}

TEST(Path, CurveBoxIsExactWhileNodeBoxHoldsTheControls)
{
    CQN_VeskPath p;
    p.MoveTo(0, 0);
    // With both ends at y = 0 and both controls at y = 96, the middle of the cubic lies at (0 + 3
    // * 96 + 3 * 96 + 0) / 8 = 72. The curve box must stop there, while the node box reaches the
    // controls at 96.
    p.CurveTo(0, 96, 96, 96, 96, 0);
    EXPECT_NEAR(p.GetBounds().y1, 72.0, 1e-9);
    EXPECT_DOUBLE_EQ(p.GetNodeBounds().y1, 96.0);
    // Recomputing from scratch agrees with the boxes widened while building.
    const CQN_VeskBounds before = p.GetBounds();
    p.RecomputeBounds();
    EXPECT_NEAR(p.GetBounds().y1, before.y1, 1e-9);
    EXPECT_DOUBLE_EQ(p.GetBounds().x1, 96.0);
}

TEST(Path, CurveInsideTheOutlineWidensTheBoxOnlyWhereItBulgesOut)
{
    // A square frame, then one cubic between inner anchors; the bulge of a
    // symmetric cubic is (a0 + 3 c1 + 3 c2 + a3) / 8 at its middle.
    struct Case
    {
        const char* name;
        double a0x, a0y, c1x, c1y, c2x, c2y, a3x, a3y;
        CQN_VeskBounds box;
    };
    // Worked with the formula above: controls at y = 100 give (50 + 300 + 300 + 50) / 8 = 87.5,
    // still inside the frame; controls at y = 150 give 1000 / 8 = 125, past the bottom edge. On
    // the left, (10 - 90 - 90 + 10) / 8 = -20. Taking the controls themselves would wrongly give
    // 150 and -30.
    for (const Case& c : std::initializer_list<Case>{
             {"controls inside", 40, 50, 40, 60, 60, 60, 60, 50, {0, 0, 100, 100}},
             {"controls on the edge", 40, 50, 40, 100, 60, 100, 60, 50, {0, 0, 100, 100}},
             {"bulging below", 40, 50, 40, 150, 60, 150, 60, 50, {0, 0, 100, 125}},
             {"bulging left", 10, 40, -30, 40, -30, 60, 10, 60, {-20, 0, 100, 100}},
         }) {
        CQN_VeskPath p;
        p.MoveTo(0, 0);
        p.LineTo(100, 0);
        p.LineTo(100, 100);
        p.LineTo(0, 100);
        // Leads from the last frame corner to the first inner anchor, which is the start the cubic
        // takes over.
        p.LineTo(c.a0x, c.a0y);
        p.CurveTo(c.c1x, c.c1y, c.c2x, c.c2y, c.a3x, c.a3y);
        // Throws away the box widened while building, so that each case measures the walk over the
        // finished nodes.
        p.RecomputeBounds();
        const CQN_VeskBounds b = p.GetBounds();
        // The case name is printed with a failure, since the four checks share their lines among
        // all cases.
        EXPECT_NEAR(b.x0, c.box.x0, 1e-9) << c.name;
        EXPECT_NEAR(b.y0, c.box.y0, 1e-9) << c.name;
        EXPECT_NEAR(b.x1, c.box.x1, 1e-9) << c.name;
        EXPECT_NEAR(b.y1, c.box.y1, 1e-9) << c.name;
    }
}

TEST(Path, CurveNeedsAStart)
{
    CQN_VeskPath p;
    // A cubic takes its first anchor from the node before it. On an empty path there is none, so
    // the call must add nothing, not even its control points.
    p.CurveTo(1, 1, 2, 2, 3, 3);
    EXPECT_TRUE(p.IsEmpty());
}

TEST(Path, QuadraticBecomesTheEqualCubic)
{
    CQN_VeskPath p;
    p.MoveTo(0, 0);
    // Each cubic control lies two thirds of the way from its anchor to the quadratic's control:
    // from (0, 0) towards (30, 60) gives (20, 40), and from (90, 0) towards (30, 60) gives (50,
    // 40).
    p.QuadTo(30, 60, 90, 0);
    ASSERT_EQ(p.GetNodeCount(), 4u);
    EXPECT_NEAR(p.GetNode(1)->x, 20, 1e-9);
    EXPECT_NEAR(p.GetNode(1)->y, 40, 1e-9);
    EXPECT_NEAR(p.GetNode(2)->x, 50, 1e-9);
    EXPECT_NEAR(p.GetNode(2)->y, 40, 1e-9);
    // The top of the parabola through (30, 60) lies at y = 30.
    EXPECT_NEAR(p.GetBounds().y1, 30, 1e-6);
}

TEST(Path, ClosingTable)
{
    struct Case
    {
        const char* what;
        double endX, endY;
        std::size_t nodesAfterClose;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"far end gets a closing line", 50, 50, 4},
             {"end within 0.01 lands on the start", 0.005, 0.0, 3},
         }) {
        auto p = PolylinePath({{0, 0}, {100, 0}, {c.endX, c.endY}});
        // Three nodes go in. A far end gains a fourth node on the start; an end at 0.005 is moved
        // onto the start and the count stays at three.
        p->Close();
        EXPECT_TRUE(p->closed) << c.what;
        EXPECT_EQ(p->GetNodeCount(), c.nodesAfterClose) << c.what;
        // Compared exactly: a closed path ends on the very coordinates of its start, so 0.005 left
        // over would fail here.
        EXPECT_EQ(p->LastNode()->x, 0) << c.what;
        EXPECT_EQ(p->LastNode()->y, 0) << c.what;
    }
}

TEST(Path, CloseIfEndsMeetKeepsOneExactRepeat)
{
    // Ends 0.4 apart on x and 0.3 on y meet; a surplus repeat goes.
    auto meets = PolylinePath({{0, 0}, {100, 0}, {100, 100}, {0.05, 0.05}, {0.4, 0.3}});
    // Five nodes become four. Both trailing points, (0.05, 0.05) and (0.4, 0.3), are near the
    // start, and what stays is the three corners and one repeat at exactly (0, 0).
    EXPECT_TRUE(meets->CloseIfEndsMeet());
    EXPECT_TRUE(meets->closed);
    ASSERT_EQ(meets->GetNodeCount(), 4u);
    EXPECT_EQ(meets->LastNode()->x, 0);
    EXPECT_EQ(meets->LastNode()->y, 0);

    // 0.6 on one axis does not meet: nothing changes, an open path stays open.
    auto apart = PolylinePath({{0, 0}, {100, 0}, {100, 100}, {0.6, 0}});
    // The last point keeps its 0.6, so a refused close neither snaps the end nor adds a closing
    // node.
    EXPECT_FALSE(apart->CloseIfEndsMeet());
    EXPECT_FALSE(apart->closed);
    EXPECT_EQ(apart->GetNodeCount(), 4u);
    EXPECT_EQ(apart->LastNode()->x, 0.6);
}

TEST(Path, SamplingDropsNearPointsButKeepsTheFinalAnchor)
{
    // The last two anchors are only 0.2 apart, closer than the spacing that sampling keeps between
    // points.
    auto line = PolylinePath({{0, 0}, {10, 0}, {10.2, 0}});
    std::vector<CQN_Point> pts;
    const double length = line->SamplePoints(pts, 0.03, 1.0, true);
    ASSERT_GE(pts.size(), 2u);
    // The loop stops short of the last gap, because the final anchor is kept even when it falls
    // close to the point before it.
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        EXPECT_GT(std::fabs(pts[i].x - pts[i - 1].x), 0.5);
    EXPECT_EQ(pts.back().x, 10.2);
    // Dropping points must not shorten the measured length, which is still the full 10.2.
    EXPECT_NEAR(length, 10.2, 1e-9);

    // The scale multiplies the coordinates and the length.
    pts.clear();
    // With a scale of 2 the length 10.2 becomes 20.4, and so does the x of the final point.
    EXPECT_NEAR(line->SamplePoints(pts, 5, 2.0), 20.4, 1e-9);
    EXPECT_EQ(pts.back().x, 20.4);
}

TEST(Path, SamplingFollowsCurvesAndReadsBasePositionsOnRequest)
{
    CQN_VeskPathList list;
    list.AddCircle({0, 0, 192, 192});
    const CQN_VeskPath& circle = *list.GetPath(0);
    std::vector<CQN_Point> pts;
    const double length = circle.SamplePoints(pts, 5);
    // The circle has radius 96, so its circumference is about 603.2. Samples joined by straight
    // chords cut the curve a little short, hence the allowance of 2.
    EXPECT_NEAR(length, std::numbers::pi * 192, 2.0);
    // The closed circle must yield the same point at both ends, compared exactly so that no gap
    // appears at the joint.
    EXPECT_EQ(pts.front().x, pts.back().x);
    EXPECT_EQ(pts.front().y, pts.back().y);

    list.Translate(10, 0); // moves current positions only
    std::vector<CQN_Point> base, moved;
    // Each node carries a second, stored position besides its current one. Since the translation
    // left the stored ones alone, the two samplings of the same path now differ by the shift of
    // 10.
    circle.SampleSecondPairPoints(base, 5);
    circle.SamplePoints(moved, 5);
    EXPECT_NEAR(moved.front().x - base.front().x, 10, 1e-9);

    // The flattened copy is also built from the stored positions, so its first node agrees with
    // the base sample and not with the moved one. It takes over the closed flag as well.
    auto flat = circle.CreateFlattenedStored(5);
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->closed);
    EXPECT_NEAR(flat->GetNode(0)->x, base.front().x, 1e-9);
    // A path without nodes gives a null pointer, so callers must test the result before using it.
    EXPECT_FALSE(CQN_VeskPath().CreateFlattenedStored(5));
}

TEST(Path, HoleMarksAndHitFlags)
{
    CQN_VeskPathList ring;
    ring.AddCircle({0, 0, 192, 192});
    ring.AddCircle({48, 48, 144, 144});
    // Marks each path by how it lies relative to the others; the skip-inner hit test below depends
    // on these marks.
    ring.MarkInnerPaths();
    EXPECT_EQ(ring.GetPath(0)->containment, PathContainment::Outer);
    EXPECT_EQ(ring.GetPath(1)->containment, PathContainment::Inner);

    // Both circles are centred on (96, 96), with radii 96 and 48. The point (20, 96) is 76 from
    // the centre and so in the band between them, while the centre itself falls in the hole.
    EXPECT_TRUE(ring.HitTest(20, 96));
    EXPECT_FALSE(ring.HitTest(96, 96));
    // Leaving out the inner circle removes the hole, so the centre now counts as filled.
    EXPECT_TRUE(ring.HitTest(96, 96, PathHitSkipInner));
    EXPECT_FALSE(ring.HitTest(300, 96));
    // An unfilled ring hits on its outline only.
    EXPECT_FALSE(ring.HitTest(20, 96, PathHitOutlineOnly));
    // The outer circle passes through (0, 96), so x = 1 is one unit off the outline, while x = 20
    // above is out of reach.
    EXPECT_TRUE(ring.HitTest(1, 96, PathHitOutlineOnly));

    CQN_VeskPathList line;
    line.AddPath(PolylinePath({{0, 0}, {96, 0}}));
    // The same point 4.5 off the line misses with the ordinary reach and hits with the wide one;
    // 3.9 is within the ordinary reach.
    EXPECT_FALSE(line.HitTest(48, 4.5));
    EXPECT_TRUE(line.HitTest(48, 4.5, PathHitWideTolerance));
    EXPECT_TRUE(line.HitTest(48, 3.9));

    CQN_VeskPathList single;
    single.AddRect(0, 0, 10, 10);
    // A path with no others beside it gets a mark of its own, neither outer nor inner.
    single.MarkInnerPaths();
    EXPECT_EQ(single.GetPath(0)->containment, PathContainment::Only);
}

TEST(Path, HolesAreMarkedStaleAndRefreshedOnDemand)
{
    CQN_VeskPathList ring;
    ring.AddRect(0, 0, 100, 100);
    ring.AddRect(10, 10, 20, 20);
    // Adding paths leaves the marks out of date instead of working them out at once.
    EXPECT_TRUE(ring.AreMarksStale());
    // No MarkInnerPaths call comes before this one: the removal has to refresh the stale marks
    // itself, or it could not tell that the second rectangle is a hole. The survivor then ends up
    // marked as the only path.
    ring.RemoveInnerPaths();
    ASSERT_EQ(ring.GetCount(), 1u);
    EXPECT_EQ(ring.GetPath(0)->containment, PathContainment::Only);
    EXPECT_DOUBLE_EQ(ring.GetBounds().x1, 100);
}

TEST(Path, ContainmentAndCrossing)
{
    auto outer = PolylinePath({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    // The points already end on a repeat of the start, so setting the flag is enough; Close is not
    // called.
    outer->closed = true;
    auto inner = PolylinePath({{10, 10}, {20, 10}, {20, 20}, {10, 10}});
    auto crossing = PolylinePath({{50, 50}, {150, 50}});
    auto away = PolylinePath({{200, 200}, {300, 300}});
    // Containment is one-way, and the whole path must lie inside. The crossing line starts inside
    // at (50, 50) but leaves through x = 100, so it is not contained.
    EXPECT_TRUE(outer->ContainsPath(*inner));
    EXPECT_FALSE(inner->ContainsPath(*outer));
    EXPECT_FALSE(outer->ContainsPath(*crossing));
    EXPECT_TRUE(outer->IntersectsPath(*crossing));
    // Intersecting means that the outlines cross. A path wholly inside does not count, nor does
    // one wholly outside.
    EXPECT_FALSE(outer->IntersectsPath(*inner));
    EXPECT_FALSE(outer->IntersectsPath(*away));
    EXPECT_TRUE(outer->ContainsPoint(50, 50));
    EXPECT_FALSE(outer->ContainsPoint(150, 50));
}

TEST(Path, OutlineBandsAnswerAsATestOfEveryEdge)
{
    // A U open at the top: arms x 0..10 and 30..40, base y 30..40, top y 0.
    // Many points on each side so that the edges fall into many bands.
    std::vector<CQN_Point> u;
    // Adds 20 evenly spaced points from a towards b, leaving b out because the next run starts
    // there. This avoids doubled corners. The eight runs give 160 points, the last of them (0.5,
    // 0), so the start is not repeated at the end.
    const auto run = [&](CQN_Point a, CQN_Point b) {
        for (int k = 0; k < 20; ++k)
            u.push_back({a.x + (b.x - a.x) * k / 20, a.y + (b.y - a.y) * k / 20});
    };
    run({0, 0}, {0, 40});
    run({0, 40}, {40, 40});
    run({40, 40}, {40, 0});
    run({40, 0}, {30, 0});
    run({30, 0}, {30, 30});
    run({30, 30}, {10, 30});
    run({10, 30}, {10, 0});
    run({10, 0}, {0, 0});
    const CQN_VeskPathOutline outline(u);
    struct Case
    {
        double x, y;
        bool inside;
    };
    // At (20, 29.9) the point is only 0.1 above the top of the base, which would show an edge
    // filed in the wrong band. The NaN height belongs to no band and must simply answer false.
    const Case cases[] = {
        {5, 5, true},
        {35, 20, true},
        {20, 35, true}, // both arms and the base
        {20, 10, false},
        {20, 29.9, false}, // the notch
        {-1, 20, false},
        {41, 20, false}, // beside it
        {20, -1, false},
        {20, 41, false}, // above and below its height
        {5, std::nan(""), false},
    };
    // The coordinates are printed with a failure, as the cases have no names.
    for (const Case& c : cases)
        EXPECT_EQ(outline.Holds(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Path, ListTransformsMapBasePositions)
{
    CQN_VeskPathList list;
    list.AddRect(0, 0, 10, 20);
    CQN_Matrix m;
    // The scale applies first and the shift after it: x 0..10 becomes 0..20 and then 5..25, and y
    // 0..20 becomes 0..60. In the other order x would end at 30.
    m.Scale(2, 3);
    m.Translate(5, 0);
    list.Transform(m);
    list.Transform(m); // maps from the base positions again: no drift
    // Had the second call started from the already mapped positions, x would run from 15 to 55.
    EXPECT_EQ(list.GetBounds(), (CQN_VeskBounds{5, 0, 25, 60}));

    list.CopyNodePositions();
    // Takes 5 off x, so 5..25 becomes 0..20, and turns y into 100 - y, so 0..60 becomes 40..100.
    list.ShiftAndFlip(5, 0, 100, true);
    EXPECT_EQ(list.GetBounds(), (CQN_VeskBounds{0, 40, 20, 100}));
    // The flip reaches the stored position too: the first node's base y goes from 0 to 100, so a
    // later transform would start from the flipped shape.
    EXPECT_EQ(list.GetPath(0)->GetNode(0)->by, 100);

    // Projective: w = 1 + x / 100 halves the far side.
    CQN_VeskPathList quad;
    quad.AddRect(0, 0, 100, 100);
    CQN_Matrix p;
    // This entry feeds x into w. At x = 100, w is 2 and the corner lands at 100 / 2 = 50; at x =
    // 0, w is 1 and the near side stays put.
    p.m[0][2] = 0.01;
    quad.TransformProjective(p);
    EXPECT_NEAR(quad.GetBounds().x1, 50, 1e-9);
}

TEST(Path, ConstructionFlagsOfEndPath)
{
    CQN_VeskPathList list;
    list.MoveTo(0, 0);
    list.LineTo(10, 0);
    list.LineTo(10, 10);
    list.LineTo(0.2, 0.2);
    // Starting a new path first ends the one being built, using the given flags. Its end at (0.2,
    // 0.2) is near enough to the start, so it closes and joins the list.
    CQN_VeskPath* p = list.MoveTo(50, 50, PathEndCloseIfEndsMeet);
    // The path just started is not counted: a path under construction enters the list only when it
    // is ended or added.
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(list.GetPath(0)->closed);
    EXPECT_EQ(p, list.GetCurrentPath());

    list.LineTo(60, 50);
    std::unique_ptr<CQN_VeskPath> detached;
    // Detaching hands the finished path to the caller's pointer instead of the list, so the count
    // stays at one. The plain pointer returned is the same path and is valid only as long as the
    // caller keeps it.
    CQN_VeskPath* d = list.EndPath(PathEndDetach, &detached);
    EXPECT_EQ(d, detached.get());
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetCurrentPath(), nullptr);

    // A reader adds the path it built node by node.
    CQN_VeskPath* built = list.MoveToNode(CQN_VeskPathNode(70, 70));
    list.LineToNode(CQN_VeskPathNode(80, 70));
    // Given the path under construction, AddPath takes it into the list and ends the construction,
    // so no EndPath call follows.
    EXPECT_EQ(list.AddPath(built), built);
    EXPECT_EQ(list.GetCurrentPath(), nullptr);
    EXPECT_EQ(list.GetCount(), 2u);
    CQN_VeskPath* stranger = list.GetPath(0);
    // A path that the list already holds is refused with null; taking it again would list and own
    // it twice.
    EXPECT_EQ(list.AddPath(stranger), nullptr);

    list.LineTo(0, 0); // starts a path when there is none
    list.LineTo(5, 5);
    list.EndPath(PathEndClose);
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(list.GetPath(2)->closed);
    // Ending when nothing is being built does nothing and returns null.
    EXPECT_EQ(list.EndPath(), nullptr);
}

TEST(Path, AddPathDropsLeadingControlsAndSkipsZeroBoxes)
{
    CQN_VeskPathList list;
    auto p = std::make_unique<CQN_VeskPath>();
    // A path has to begin with an anchor. Adding it to the list drops this control point, which
    // leaves two nodes out of three.
    p->AppendNode(CQN_VeskPathNode(5, 5, PathNodeKind::Control));
    p->AppendNode(CQN_VeskPathNode(10, 10));
    p->AppendNode(CQN_VeskPathNode(20, 10));
    list.AddPath(std::move(p));
    EXPECT_EQ(list.GetPath(0)->GetNodeCount(), 2u);
    list.AddPath(PolylinePath({{0, 0}}));
    // The single-point path has a box without size, so its (0, 0) does not widen the list's box.
    // The box still starts at (5, 5), where the dropped control was. The anchor box below does
    // take the lone point in.
    EXPECT_EQ(list.GetBounds(), (CQN_VeskBounds{5, 5, 20, 10}));
    EXPECT_EQ(list.GetAnchorBounds(), (CQN_VeskBounds{0, 0, 20, 10}));
}

TEST(Path, CopiesAndReferences)
{
    CQN_VeskPathList source;
    source.AddCircle({0, 0, 100, 100});
    source.AddCircle({25, 25, 75, 75});
    source.MarkInnerPaths();

    CQN_VeskPathList outerOnly;
    // The result is 2 although only the outer circle is added, so it must not be read as the
    // number of paths appended.
    EXPECT_EQ(outerOnly.AppendCopiesOf(&source, PathCloneSkipInner), 2);
    EXPECT_EQ(outerOnly.GetCount(), 1u);
    // A null source and an index past the end both copy nothing and give 0.
    EXPECT_EQ(outerOnly.AppendCopiesOf(nullptr), 0);
    EXPECT_EQ(outerOnly.AppendCopyOfPath(&source, 7), 0);

    {
        // A reference list borrows: it holds the very same path pointers and does not become their
        // owner. Neither clearing it nor its destruction at the end of this block may free or
        // disown them.
        CQN_VeskPathListReference lent;
        source.CollectPathsInto(lent);
        ASSERT_EQ(lent.GetCount(), 2u);
        EXPECT_EQ(lent.GetPath(0), source.GetPath(0));
        lent.Clear();
    }
    EXPECT_EQ(source.GetCount(), 2u); // the lending list still holds them
    EXPECT_EQ(source.GetPath(0)->GetOwner(), &source);

    CQN_VeskPathList copies;
    // An ordinary list owns what it holds, so it gets clones, and its pointer differs from the
    // source's.
    source.CollectPathsInto(copies, 1);
    ASSERT_EQ(copies.GetCount(), 1u);
    EXPECT_NE(copies.GetPath(0), source.GetPath(0));
}

TEST(Path, ACopyGrowsShrinksAndHandsOnItsNodesAsAnyPath)
{
    using P = std::pair<double, double>;
    CQN_VeskPath original;
    original.MoveTo(0, 0);
    original.LineTo(10, 0);
    original.LineTo(10, 10);
    const std::vector<P> three{{0, 0}, {10, 0}, {10, 10}};
    // Each node points back to the path that holds it. Cloning, growing and handing over nodes can
    // all leave that pointer on the wrong path, which a comparison of positions would not show.
    const auto ownedBy = [](const CQN_VeskPath& p) {
        return std::all_of(p.Nodes().begin(), p.Nodes().end(),
                           [&](const CQN_VeskPathNode& n) { return n.GetPath() == &p; });
    };

    // Grown past its original's size, then closed.
    std::unique_ptr<CQN_VeskPath> grown = original.Clone();
    grown->LineTo(0, 10);
    grown->Close();
    EXPECT_EQ(Positions(*grown), (std::vector<P>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    EXPECT_TRUE(ownedBy(*grown));
    // Giving back unused storage may move the nodes, but must not lose one.
    grown->ReleaseSpareRoom();
    EXPECT_EQ(Positions(*grown).size(), 5u);

    // Nodes handed from a copy outlive it, and a copy takes nodes in.
    CQN_VeskPath taker;
    {
        std::unique_ptr<CQN_VeskPath> copy = original.Clone();
        // The copy is destroyed at the end of this block, so the taker must not go on using
        // storage that belongs to it. Handing over leaves the copy empty but usable, as the new
        // start at (5, 5) shows.
        copy->MoveNodesTo(taker);
        EXPECT_TRUE(copy->IsEmpty());
        copy->MoveTo(5, 5);
        EXPECT_EQ(Positions(*copy), (std::vector<P>{{5, 5}}));
    }
    // If the taker still read from the destroyed copy's memory, this new clone might write over it
    // and make the checks below fail.
    const std::unique_ptr<CQN_VeskPath> reuse = original.Clone(); // likely in the freed block
    EXPECT_EQ(Positions(taker), three);
    EXPECT_TRUE(ownedBy(taker));
    taker.LineTo(0, 10);
    // The receiving path held five nodes and now has exactly the four handed over: they replace
    // its own and are not appended.
    taker.MoveNodesTo(*grown);
    EXPECT_EQ(Positions(*grown), (std::vector<P>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_TRUE(ownedBy(*grown));

    // Emptied and built again; the original never changed.
    std::unique_ptr<CQN_VeskPath> rebuilt = original.Clone();
    // After its nodes are freed the clone must build in storage of its own; the last check catches
    // it writing into the original's.
    rebuilt->FreeNodes();
    rebuilt->MoveTo(2, 2);
    rebuilt->LineTo(3, 3);
    EXPECT_EQ(Positions(*rebuilt), (std::vector<P>{{2, 2}, {3, 3}}));
    EXPECT_EQ(Positions(original), three);
}

TEST(Path, RemovingManyPathsKeepsTheRestInOrderAndRefreshesTheBoxOnce)
{
    CQN_VeskPathList list;
    std::vector<CQN_VeskPath*> all;
    // Rectangle i covers x from 10 * i to 10 * i + 5, so the box shows which paths are left.
    for (int i = 0; i < 12; ++i)
        all.push_back(list.AddRect(i * 10.0, 0, i * 10.0 + 5, 5));
    // Borrows the same twelve paths, so that removal can be checked on an owning and on a
    // borrowing list side by side.
    CQN_VeskPathListReference lent;
    list.CollectPathsInto(lent);

    // Every path but the second, fifth and eighth goes; a stranger is passed over.
    CQN_VeskPath stranger;
    std::vector<CQN_VeskPath*> gone;
    for (int i = 0; i < 12; ++i)
        if (i != 1 && i != 4 && i != 7)
            gone.push_back(all[std::size_t(i)]);
    gone.push_back(&stranger);
    // The paths are handed over in address order, which need not be list order; the order of the
    // kept ones has to come from the list itself.
    std::sort(gone.begin(), gone.end());
    // The borrowing list goes first, while the paths still exist. Once the owning list has dropped
    // them, its pointers to them would dangle. After the next call the pointers in gone must not
    // be followed either, except the one to the stranger, which neither list owns.
    lent.RemovePaths(gone);
    list.RemovePaths(gone);
    for (CQN_VeskPathList* l :
         {static_cast<CQN_VeskPathList*>(&list), static_cast<CQN_VeskPathList*>(&lent)}) {
        ASSERT_EQ(l->GetCount(), 3u);
        EXPECT_EQ(l->GetPath(0), all[1]);
        EXPECT_EQ(l->GetPath(1), all[4]);
        EXPECT_EQ(l->GetPath(2), all[7]);
        // The kept rectangles cover 10..15, 40..45 and 70..75, so the box shrinks on both sides to
        // 10..75.
        EXPECT_EQ(l->GetBounds().x0, 10);
        EXPECT_EQ(l->GetBounds().x1, 75);
    }
    EXPECT_EQ(list.GetPath(0)->GetOwner(), &list)
        << "the borrowing list left the kept paths with their owner";
}

TEST(Path, AListKeepsItsPathsInOrderAsItGrowsPastOneAndGivesThemBack)
{
    CQN_VeskPathList list;
    // One path is checked before more are added, because the step from one path to several is
    // where order or pointers could get lost.
    CQN_VeskPath* first = list.AddRect(0, 0, 5, 5);
    ASSERT_EQ(list.GetCount(), 1u);
    std::vector<CQN_VeskPath*> all{first};
    for (int i = 1; i < 5; ++i)
        all.push_back(list.AddRect(i * 10.0, 0, i * 10.0 + 5, 5));
    ASSERT_EQ(list.GetCount(), 5u);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(list.GetPath(i), all[i]) << i;

    // A path taken out comes back to the caller; the rest close up in order.
    std::unique_ptr<CQN_VeskPath> taken = list.RemovePath(all[2]);
    ASSERT_EQ(taken.get(), all[2]);
    EXPECT_EQ(taken->GetOwner(), nullptr);
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetPath(2), all[3]);
    EXPECT_EQ(list.GetPath(3), all[4]);
    EXPECT_EQ(list.GetBounds().x1, 45);

    // Hands over ownership of the remaining paths in list order: all[0], all[1], all[3] and
    // all[4].
    std::vector<std::unique_ptr<CQN_VeskPath>> rest = list.TakeAllPaths();
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_EQ(rest[0].get(), all[0]);
    EXPECT_EQ(rest[3].get(), all[4]);
    EXPECT_TRUE(list.IsEmpty());

    // Emptied, the list takes paths again in the order they are given.
    list.AddPath(std::move(taken));
    // Here rest[1] is all[1], covering x 10..15, and the path added before it covers 20..25. The
    // box 10..25 therefore holds nothing left over from before the list was emptied.
    list.AddPath(std::move(rest[1]));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetPath(0), all[2]);
    EXPECT_EQ(list.GetPath(1), all[1]);
    EXPECT_EQ(list.GetPath(0)->GetOwner(), &list);
    EXPECT_EQ(list.GetBounds().x0, 10);
    EXPECT_EQ(list.GetBounds().x1, 25);
}

TEST(Path, RemoveNodeLeavesWholeSegments)
{
    // Two cubics meeting at (50, 0): removing the joint keeps the outer handles.
    CQN_VeskPath curves;
    curves.MoveTo(0, 0);
    curves.CurveTo(0, 20, 30, 20, 50, 0);
    curves.CurveTo(70, -20, 100, -20, 100, 0);
    // The joint at index 3 goes together with its handles at (30, 20) and (70, -20). The seven
    // nodes become four, one whole cubic.
    ASSERT_TRUE(curves.RemoveNode(curves.GetNode(3)));
    using P = std::pair<double, double>;
    EXPECT_EQ(Positions(curves), (std::vector<P>{{0, 0}, {0, 20}, {100, -20}, {100, 0}}));

    // A line then a cubic: the one handle left serves both ends of the cubic.
    CQN_VeskPath mixed;
    mixed.MoveTo(0, 0);
    mixed.LineTo(50, 0);
    mixed.CurveTo(60, 10, 90, 10, 100, 0);
    // The removed anchor takes the handle (60, 10) with it. A cubic needs two controls, so (90,
    // 10) is used twice instead of leaving a segment with one.
    ASSERT_TRUE(mixed.RemoveNode(mixed.GetNode(1)));
    EXPECT_EQ(Positions(mixed), (std::vector<P>{{0, 0}, {90, 10}, {90, 10}, {100, 0}}));

    // The start of a closed rectangle: the path turns and stays closed.
    CQN_VeskPathList list;
    CQN_VeskPath& rect = *list.AddRect(0, 0, 10, 10);
    // The start of a closed path is stored twice, so both copies have to go. The next corner, (10,
    // 0), becomes the start and is repeated at the end.
    ASSERT_TRUE(rect.RemoveNode(rect.GetNode(0)));
    EXPECT_EQ(Positions(rect), (std::vector<P>{{10, 0}, {10, 10}, {0, 10}, {10, 0}}));

    CQN_VeskPathNode stray(1, 1);
    // A node of no path and a null pointer are both refused, and the result tells the caller that
    // nothing was removed.
    EXPECT_FALSE(rect.RemoveNode(&stray));
    EXPECT_FALSE(rect.RemoveNode(nullptr));
}

TEST(Path, ConvertNodeTypes)
{
    auto corner = PolylinePath({{0, 0}, {30, 0}, {30, 30}});
    CQN_VeskPath& p = *corner;
    // Handles need cubics on both sides, so each of the two lines gains two controls: three nodes
    // become seven and the anchor moves from index 1 to 3. Node pointers and indexes from before
    // the call should not be relied on.
    EXPECT_EQ(p.ConvertNode(p.GetNode(1), PathNodeType::Symmetric), 1);
    ASSERT_EQ(p.GetNodeCount(), 7u);
    const auto& in = *p.GetNode(2);
    const auto& anchor = *p.GetNode(3);
    const auto& out = *p.GetNode(4);
    EXPECT_TRUE(in.IsControl());
    EXPECT_TRUE(anchor.IsAnchor());
    EXPECT_EQ(anchor.nodeType, PathNodeType::Symmetric);
    EXPECT_NEAR(std::hypot(in.x - anchor.x, in.y - anchor.y), std::hypot(out.x - anchor.x, out.y - anchor.y),
                1e-9);
    // Opposite directions through the anchor.
    EXPECT_NEAR((in.x + out.x) / 2, anchor.x, 1e-9);
    EXPECT_NEAR((in.y + out.y) / 2, anchor.y, 1e-9);

    // Corner collapses the handles; converting again changes nothing.
    EXPECT_EQ(p.ConvertNode(p.GetNode(3), PathNodeType::Corner), 1);
    EXPECT_EQ(p.GetNode(2)->x, 30);
    EXPECT_EQ(p.GetNode(4)->y, 0);
    EXPECT_EQ(p.ConvertNode(p.GetNode(3), PathNodeType::Corner), 0);
}

TEST(Path, InsertNodeSplitsTheSegmentWithoutMovingIt)
{
    CQN_VeskPath p;
    p.MoveTo(0, 0);
    p.CurveTo(0, 96, 96, 96, 96, 0);
    // The point (48, 80) lies off the curve; the nearest place on it is the middle, (48, 72).
    // Splitting there makes two cubics from one, so four nodes become seven with the new anchor at
    // index 3, and the box stays as it was.
    ASSERT_TRUE(p.InsertNodeOnSegment(48, 80, p.GetNode(0), p.GetNode(3)));
    ASSERT_EQ(p.GetNodeCount(), 7u);
    EXPECT_NEAR(p.GetNode(3)->x, 48, 1e-3);
    EXPECT_NEAR(p.GetNode(3)->y, 72, 1e-3);
    EXPECT_NEAR(p.GetBounds().y1, 72, 1e-6);

    auto line = PolylinePath({{0, 0}, {100, 0}});
    // The point lies past the end of the line, so the new node lands on (100, 0) and not on the
    // line's extension.
    ASSERT_TRUE(line->InsertNodeOnSegment(140, 7, line->GetNode(0), line->GetNode(1)));
    EXPECT_EQ(line->GetNode(1)->x, 100); // clamped to the segment
    // Without both ends there is no segment, and the call fails.
    EXPECT_FALSE(line->InsertNodeOnSegment(5, 5, line->GetNode(0), nullptr));
}

TEST(Path, BreakAtNode)
{
    CQN_VeskPathList list;
    CQN_VeskPath& rect = *list.AddRect(0, 0, 10, 10);
    // Breaking a closed path only opens it: it now starts and ends at the chosen corner (10, 10).
    // No second path arises, so no place for one is needed.
    ASSERT_TRUE(rect.BreakAtNode(rect.GetNode(2), nullptr));
    EXPECT_FALSE(rect.closed);
    EXPECT_EQ(rect.GetNode(0)->x, 10);
    EXPECT_EQ(rect.GetNode(0)->y, 10);
    EXPECT_EQ(rect.LastNode()->x, 10);
    EXPECT_EQ(rect.LastNode()->y, 10);

    auto open = PolylinePath({{0, 0}, {10, 0}, {20, 0}});
    std::unique_ptr<CQN_VeskPath> rest;
    // An open path falls into two, and the node at x = 10 ends the first and begins the second, so
    // each has two nodes.
    ASSERT_TRUE(open->BreakAtNode(open->GetNode(1), &rest));
    EXPECT_EQ(open->GetNodeCount(), 2u);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->GetNode(0)->x, 10);
    EXPECT_EQ(rest->GetNodeCount(), 2u);
    // At the end of an open path there is nothing to split off, so the call is refused.
    EXPECT_FALSE(open->BreakAtNode(open->GetNode(0), &rest));
}

TEST(Path, NodeSearches)
{
    CQN_VeskPathList list;
    CQN_VeskPath& p = *list.MoveTo(0, 0);
    // The segment is added through the path itself; the pointer from MoveTo stays good after
    // EndPath moves the path into the list.
    list.GetCurrentPath()->CurveTo(10, 20, 40, 20, 50, 0);
    list.EndPath();
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(&p, list.GetPath(0));

    // The point is about 2.2 from the control at (10, 20). The flags then rule that node out: once
    // because it is no anchor, once because its handle is not marked as drawn.
    EXPECT_EQ(list.FindNodeAt(11, 18), p.GetNode(1));
    EXPECT_EQ(list.FindNodeAt(11, 18, PathFindAnchorsOnly), nullptr);
    EXPECT_EQ(list.FindNodeAt(11, 18, PathFindDrawnHandlesOnly), nullptr);
    p.GetNode(1)->handlesDrawn = 1;
    EXPECT_EQ(list.FindNodeAt(11, 18, PathFindDrawnHandlesOnly), p.GetNode(1));
    // The point is about 1.4 from the end node (50, 0), which the flag leaves out, and no other
    // node is near.
    EXPECT_EQ(list.FindNodeAt(49, 1, PathFindSkipLastNode), nullptr);

    double d = 0;
    // The distance to (50, 0) comes back through the last argument. A point 8 units beyond the end
    // finds nothing.
    EXPECT_EQ(list.FindNodeNear(45, 2, 0, &d), p.GetNode(3));
    EXPECT_NEAR(d, std::hypot(5, 2), 1e-9);
    EXPECT_EQ(list.FindNodeNear(58, 0), nullptr);

    CQN_VeskSegmentHit hit;
    // The middle of the cubic is ((0 + 30 + 120 + 50) / 8, (0 + 60 + 60 + 0) / 8) = (25, 15), one
    // unit from the point and within the reach of 2. The hit names the two anchors, not the
    // controls between them.
    ASSERT_TRUE(list.FindSegmentNear(25, 14, 2, &hit));
    EXPECT_EQ(hit.start, p.GetNode(0));
    EXPECT_EQ(hit.end, p.GetNode(3));
    EXPECT_NEAR(hit.t, 0.5, 1e-3);
    // The path has a single segment, which is also its last, so skipping the last leaves nothing
    // to find.
    EXPECT_FALSE(list.FindSegmentNear(25, 14, 2, &hit, PathSegmentSkipLast));
}

TEST(Path, CommandsSkipLeadingControls)
{
    CQN_VeskPath p;
    p.AppendNode(CQN_VeskPathNode(1, 1, PathNodeKind::Control));
    p.AppendNode(CQN_VeskPathNode(0, 0));
    p.LineTo(10, 0);
    p.CurveTo(20, 0, 20, 10, 10, 10);
    std::vector<std::unique_ptr<CQN_VeskPathCommand>> cmds;
    // The control before the first anchor yields no command, so the move goes to (0, 0) and not
    // (1, 1). Three nodes of the curve fold into one cubic command.
    p.ToCommands(cmds);
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0]->GetType(), CQN_VeskPathCommand::Type::Move);
    EXPECT_EQ(cmds[0]->EndX(), 0);
    EXPECT_EQ(cmds[1]->GetType(), CQN_VeskPathCommand::Type::Line);
    EXPECT_EQ(cmds[2]->GetType(), CQN_VeskPathCommand::Type::Cubic);
    EXPECT_EQ(cmds[2]->X(0), 20);
    EXPECT_EQ(cmds[2]->EndY(), 10);
}

TEST(Path, PenDrawsAndClosesOnTheFirstNode)
{
    CQN_VeskPathList list;
    auto path = std::make_unique<CQN_VeskPath>();
    // Lays down a whole first segment: the start, two handles and, at index 3, the end that
    // follows the pointer.
    path->StartPenPath(0, 0);
    CQN_VeskPath* p = list.AddPath(std::move(path));
    // Makes the path the one the pen continues; the list has to hold it first.
    list.SetPenPath(p);
    EXPECT_TRUE(p->beingContinued);
    EXPECT_EQ(p->GetCurrentAnchorIndex(), 3);

    // Move the floating end to (100, 0) and place it without a drag: the
    // segment's handles sit on their anchors, so it becomes a line.
    p->GetNode(3)->SetBoth(100, 0);
    p->GetNode(2)->SetBoth(100, 0);
    // The first segment shrinks to two nodes as a line, and the new floating segment adds three,
    // which gives the five checked below.
    p->AppendPenSegment(100, 0, false);
    EXPECT_FALSE(list.PlacePenNode(false, false));
    EXPECT_EQ(p->GetNodeCount(), 5u);

    // Each click makes the floating end the current anchor and floats on.
    p->AppendPenSegment(100, 100, false);
    EXPECT_FALSE(list.PlacePenNode(true, true)); // (100, 0) is far from the start
    p->AppendPenSegment(5, 5, false);
    // The current anchor lags one step behind the floating end. After the first call (100, 100) is
    // current and (5, 5) floats; only this second call makes (5, 5) current, so that it can be
    // compared with the start.
    p->AppendPenSegment(5, 5, false);
    // The point (5, 5) is about 7 units from the start, near enough to close. The end then snaps
    // to exactly (0, 0) and the list lets go of its pen path.
    EXPECT_TRUE(list.PlacePenNode(true, true));
    EXPECT_TRUE(p->closed);
    EXPECT_EQ(list.GetPenPath(), nullptr);
    EXPECT_FALSE(p->beingContinued);
    EXPECT_EQ(p->LastNode()->x, 0);
    EXPECT_EQ(p->LastNode()->y, 0);
}

TEST(Path, RemoveLastSegmentAndDropFirst)
{
    CQN_VeskPath p;
    p.MoveTo(0, 0);
    p.CurveTo(1, 1, 2, 2, 3, 3);
    p.LineTo(9, 9);
    // A line takes one node with it, five to four, and a cubic three, four to one. The lone start
    // is no segment, so the third call fails.
    EXPECT_TRUE(p.RemoveLastSegment());
    EXPECT_EQ(p.GetNodeCount(), 4u);
    EXPECT_TRUE(p.RemoveLastSegment());
    EXPECT_EQ(p.GetNodeCount(), 1u);
    EXPECT_FALSE(p.RemoveLastSegment());

    CQN_VeskPath q;
    q.MoveTo(0, 0);
    q.CurveTo(1, 1, 2, 2, 3, 3);
    q.LineTo(9, 9);
    // The first cubic goes with its start and both handles. The anchor (3, 3) becomes the new
    // start and must no longer link back to a node before it.
    q.DropFirstSegment();
    EXPECT_EQ(q.GetNode(0)->x, 3);
    EXPECT_EQ(q.GetNode(0)->Prev(), nullptr);
}

TEST(Path, EditsAtTheJointOfAClosedCurve)
{
    CQN_VeskPathList list;
    CQN_VeskPath& circle = *list.AddCircle({0, 0, 96, 96});
    // Four cubics of three nodes each, plus the start: 13. Index 0 and index 12 are the same
    // joint, at (48, 0).
    ASSERT_EQ(circle.GetNodeCount(), 13u);

    // Collapsing the joint's handles reaches both ends of the path.
    EXPECT_EQ(circle.ConvertNode(circle.GetNode(0), PathNodeType::Corner), 1);
    EXPECT_EQ(circle.GetNode(1)->x, 48);
    EXPECT_EQ(circle.GetNode(11)->x, 48);
    EXPECT_EQ(circle.GetNode(0)->nodeType, PathNodeType::Corner);
    EXPECT_EQ(circle.LastNode()->nodeType, PathNodeType::Corner);

    // Removing the joint merges its two cubics; the path stays closed and
    // ends on a repeat of its new start.
    ASSERT_TRUE(circle.RemoveNode(circle.GetNode(0)));
    EXPECT_TRUE(circle.closed);
    EXPECT_EQ(circle.GetNodeCount(), 10u);
    EXPECT_EQ(list.CountAnchorNodes(), 3);
    EXPECT_EQ(circle.GetNode(0)->x, circle.LastNode()->x);
    EXPECT_EQ(circle.GetNode(0)->y, circle.LastNode()->y);
    EXPECT_NEAR(circle.GetNode(0)->x, 96, 1e-9);
    // The list's box follows the edit: the top of the circle is gone.
    EXPECT_GT(list.GetBounds().y0, 1.0);
    EXPECT_TRUE(list.AreMarksStale());
}

TEST(PathDrawing, AToleranceDrawsAFlatteningOfThePathAtThatResolution)
{
    // A million short segments waving along 10,000 units (so that no two
    // drawn lines are collinear and merged), ending with a curve too small
    // to see and one that is not.
    CQN_VeskPath path;
    path.MoveTo(0, 0);
    for (int i = 1; i <= 1000000; ++i)
        path.LineTo(i * 0.01, i < 1000000 ? 2 * std::sin(i * 0.001) : 0);
    path.CurveTo(10000.1, 0.1, 10000.2, 0.1, 10000.3, 0);
    path.CurveTo(10010, 40, 10020, 40, 10030, 0);

    const auto drawnPoints = [&](double tolerance, double& endX) {
        // A new context for each call, so no path or tolerance carries over. The surface can be
        // tiny, because only the path is read back and nothing is painted.
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(10, 10, DrawingSurfaceKind::Image));
        context.pathTolerance = tolerance;
        cairo_t* cr = context.GetCairo();
        cairo_new_path(cr);
        path.DrawToContext(context);
        cairo_path_t* drawn = cairo_copy_path(cr);
        std::size_t points = 0;
        // In cairo's path data a header's length counts the header itself, so an element has
        // length - 1 points: one for a move or line, three for a curve and none for a close.
        for (int i = 0; i < drawn->num_data; i += drawn->data[i].header.length) {
            points += static_cast<std::size_t>(drawn->data[i].header.length - 1);
            // A close element has no point, so the last real end is kept.
            if (drawn->data[i].header.length > 1)
                endX = drawn->data[i + drawn->data[i].header.length - 1].point.x;
        }
        // The copy belongs to the caller and has to be freed here.
        cairo_path_destroy(drawn);
        return points;
    };
    double endX = 0;
    // Without one every node is drawn (cairo itself merges the few lines that
    // its fixed point makes collinear).
    EXPECT_GT(drawnPoints(0, endX), 500000u);
    EXPECT_DOUBLE_EQ(endX, 10030);
    // Half a unit: at most one point per half unit of length, and the end is kept.
    const std::size_t decimated = drawnPoints(0.5, endX);
    // The path is about 10030 units long, so half-unit steps allow about 20060 points; the 8
    // leaves room for the curves and ends. The lower limit below catches a reduction that drops
    // far too much.
    EXPECT_LE(decimated, 2u * 10030 + 8);
    EXPECT_GE(decimated, 10000u);
    EXPECT_DOUBLE_EQ(endX, 10030);
}

TEST(PathDrawing, APreviewToleranceDrawsWhatEveryNodeDraws)
{
    // Paths drawn into a 240 pixel preview as the preview draws them, a pixel
    // wide line under a scale, against the same path with every node drawn:
    // beyond the joins that the tolerance moves by a fraction of a pixel, no
    // pixel changes by more than a quarter of its grey. A path that zigzags
    // many times across each pixel stays a solid band, not a comb of gaps.
    struct Case
    {
        const char* name;
        double scale;
        std::function<void(CQN_VeskPath&)> build;
    };
    // Captures by value, because the returned function outlives this call and its parameters. At
    // scale 0.22 the width of 1000 becomes 220 pixels: 300000 steps of 0.01 radians make about 477
    // waves, over two to a pixel, while 3000 steps of 0.05 make about 24, some nine pixels apart.
    const auto wave = [](int segments, double turn) {
        return [=](CQN_VeskPath& path) {
            path.MoveTo(0, 500);
            for (int i = 1; i <= segments; ++i)
                path.LineTo(1000.0 * i / segments, 500 + 400 * std::sin(i * turn));
        };
    };
    for (const Case& c : std::initializer_list<Case>{
             {"dense wave", 0.22, wave(300000, 0.01)},
             {"wave a few pixels apart", 0.22, wave(3000, 0.05)},
             {"many-sided ring", 0.22,
              [](CQN_VeskPath& path) {
                  path.MoveTo(900, 500);
                  // The last step comes back round to the start. Each side is about 0.5 units, or
                  // 0.11 pixels, so the reduced drawing has to leave out many corners and still
                  // look round.
                  for (int i = 1; i <= 5000; ++i)
                      path.LineTo(500 + 400 * std::cos(i * 2 * M_PI / 5000),
                                  500 + 400 * std::sin(i * 2 * M_PI / 5000));
                  path.closed = true;
              }},
         }) {
        CQN_VeskPath path;
        c.build(path);
        const auto render = [&](double tolerance) {
            CQN_DrawingContext context;
            EXPECT_TRUE(context.CreateSurface(240, 240, DrawingSurfaceKind::Image));
            cairo_t* cr = context.GetCairo();
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            cairo_scale(cr, c.scale, c.scale);
            // The pen is scaled along with the path, so a width of 1 / 0.22, about 4.5 units,
            // comes out one pixel wide.
            cairo_set_line_width(cr, 1 / c.scale);
            context.pathTolerance = tolerance;
            cairo_new_path(cr);
            path.DrawToContext(context);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
            // Cairo may hold back drawing, so the surface is flushed before its bytes are read
            // directly.
            cairo_surface_flush(context.GetSurface());
            const std::uint8_t* data = context.GetData();
            // Copies the pixels, since the context that holds them is destroyed on return.
            return std::vector<std::uint8_t>(data, data + context.GetStride() * 240);
        };
        // The tolerance is in path units: half a pixel is 0.5 / 0.22, about 2.3 units. Zero draws
        // every node and serves as the reference.
        const auto every = render(0), reduced = render(0.5 / c.scale);
        int differing = 0;
        // Steps over four-byte pixels and compares one byte of each, which is enough because black
        // on white gives equal colour channels.
        for (std::size_t i = 0; i < every.size(); i += 4)
            differing += std::abs(int(every[i]) - int(reduced[i])) > 64;
        // One pixel in a hundred may differ, 576 of the 57600, to allow for the shifted joins.
        EXPECT_LE(differing, 240 * 240 / 100) << c.name;
    }
}
