// Joining open paths whose ends touch, and removing doubled traced outlines.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ObjectUtilsPathSegmentJoin.h"
#include "pathops/ObjectUtilsRemoveDoubleLines.h"

#include <gtest/gtest.h>

namespace {

// Builds small shapes in code and checks two operations on them: joining open paths whose ends
// nearly touch, and dropping one of two outlines that almost coincide. The join tests put shapes
// on a page, run the operation over the layer or an explicit list, then look at which objects,
// nodes and closed flags are left. The doubled-line tests need no page, since the operation edits
// the paths inside the shape it is given.
std::unique_ptr<CQN_VeskObjectShape> Polyline(std::initializer_list<CQN_Point> points)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    bool first = true;
    for (const CQN_Point& p : points) {
        if (first)
            s->GetPathList().MoveTo(p.x, p.y);
        else
            s->GetPathList().LineTo(p.x, p.y);
        first = false;
    }
    s->GetPathList().EndPath();
    return s;
}

/// Half a circle of radius 48 about (48, 0) from (0, 0) to (96, 0), over the
/// top or under the bottom.
std::unique_ptr<CQN_VeskObjectShape> HalfCircle(bool top, bool reversed)
{
    // The factor 0.5522847498 gives the handle length with which one cubic curve follows a quarter
    // circle, here about 26.5 for radius 48. y runs down, so the top half takes the negative sign.
    const double k = 0.5522847498 * 48, s = top ? -1 : 1;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(0, 0);
    path->CurveTo(0, s * k, 48 - k, s * 48, 48, s * 48);
    path->CurveTo(48 + k, s * 48, 96, s * k, 96, 0);
    // Reversing keeps the outline but swaps its ends: the path then runs from (96, 0) to (0, 0).
    if (reversed)
        path->Reverse();
    shape->GetPathList().AddPath(std::move(path));
    return shape;
}

// Hands over the layer itself, so the operation has to find the objects in it.
int JoinAllOnPage(PageFixture& page)
{
    CQN_VeskObjectUtilsPathSegmentJoin op;
    op.AddObject(page.layer);
    return op.JoinAll();
}

TEST(JoinPaths, TouchingEndsJoinIntoTheFirstObject)
{
    PageFixture page;
    CQN_VeskObject* first = page.Add(Polyline({{0, 0}, {50, 0}}));
    // The gap to (50, 0) is sqrt(0.5² + 0.3²), about 0.58, which is near enough to join.
    page.Add(Polyline({{50.5, 0.3}, {50, 80}}));
    page.Add(Polyline({{200, 0}, {250, 0}}));
    page.Add(Polyline({{250.8, 0}, {300, 0}})); // 0.8 apart: no join
    // The result is 0 although one pair joins, so it is no count of joins as JoinPass returns; the
    // child count shows what happened.
    EXPECT_EQ(JoinAllOnPage(page), 0);
    ASSERT_EQ(page.layer->GetChildCount(), 3u);
    EXPECT_EQ(page.layer->GetChild(0), first);
    ASSERT_EQ(first->GetPathList().GetCount(), 1u);
    const CQN_VeskPath& p = *first->GetPathList().GetPath(0);
    // Two nodes and two nodes give three, because the joint keeps a single node.
    ASSERT_EQ(p.GetNodeCount(), 3u);
    EXPECT_EQ(p.GetNode(1)->x, 50); // the first path's end node stays at the joint
    EXPECT_EQ(p.GetNode(2)->y, 80);
    EXPECT_FALSE(p.closed);

    PageFixture near;
    near.Add(Polyline({{0, 0}, {50, 0}}));
    // A gap of 0.79 still joins, which with the 0.8 above pins the limit from both sides.
    near.Add(Polyline({{50.79, 0}, {100, 0}}));
    JoinAllOnPage(near);
    EXPECT_EQ(near.layer->GetChildCount(), 1u);
}

TEST(JoinPaths, HalvesOfACircleCloseOnlyWhenBothEndsMeetLastToLast)
{
    PageFixture same;
    same.Add(HalfCircle(true, false));
    // Both halves run from (0, 0) to (96, 0), so last meets last and first meets first, and the
    // result is closed.
    same.Add(HalfCircle(false, false));
    JoinAllOnPage(same);
    ASSERT_EQ(same.layer->GetChildCount(), 1u);
    const CQN_VeskPath& closed = *same.layer->GetChild(0)->GetPathList().GetPath(0);
    EXPECT_TRUE(closed.closed);
    EXPECT_NEAR(closed.GetLength(), 2 * 3.14159265 * 48, 0.5);

    PageFixture round;
    round.Add(HalfCircle(true, false));
    // Here the second half starts where the first ends. They join into one path that returns to x
    // = 0 but keeps its closed flag off.
    round.Add(HalfCircle(false, true));
    JoinAllOnPage(round);
    ASSERT_EQ(round.layer->GetChildCount(), 1u);
    const CQN_VeskPath& open = *round.layer->GetChild(0)->GetPathList().GetPath(0);
    EXPECT_FALSE(open.closed);
    EXPECT_EQ(open.Nodes().front().x, open.Nodes().back().x);
}

TEST(JoinPaths, ASingleScanJoinsSegmentsInOrderAndLeavesClosedPaths)
{
    std::vector<std::unique_ptr<CQN_VeskObjectShape>> owned;
    std::vector<CQN_VeskObject*> objects;
    PageFixture page;
    for (int i = 0; i < 3; ++i)
        objects.push_back(page.Add(Polyline({{i * 10.0, 0}, {i * 10.0 + 10, 0}})));
    CQN_VeskObject* square = page.Add(RectShape(30, -5, 40, 5)); // closed, touching the end
    objects.push_back(square);
    CQN_VeskObjectUtilsPathSegmentJoin op;
    // One pass chains all three segments: two joins, and 2 + 1 + 1 = 4 nodes from x = 0 to 30.
    EXPECT_EQ(op.JoinPass(objects), 2);
    EXPECT_EQ(objects.size(), 2u); // the emptied objects are gone from the list too
    EXPECT_EQ(page.layer->GetChildCount(), 2u);
    EXPECT_EQ(page.layer->GetChild(0)->GetPathList().GetPath(0)->GetNodeCount(), 4u);
    EXPECT_EQ(square->GetPathList().GetCount(), 1u);
    // The same list can go in again because the pass took the emptied objects out of it.
    EXPECT_EQ(op.JoinPass(objects), 0);
}

TEST(JoinPaths, AnObjectListedTwiceNeverMeetsItself)
{
    PageFixture page;
    CQN_VeskObject* a = page.Add(Polyline({{0, 0}, {50, 0}}));
    CQN_VeskObject* b = page.Add(Polyline({{50, 0}, {50, 50}}));
    // The ends of a lie at distance 0 from themselves, so the second entry must be recognised as
    // the same object and not taken as a touching path.
    std::vector<CQN_VeskObject*> objects{a, b, a};
    CQN_VeskObjectUtilsPathSegmentJoin op;
    EXPECT_EQ(op.JoinPass(objects), 1);
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    EXPECT_EQ(a->GetPathList().GetPath(0)->GetNodeCount(), 3u);
}

TEST(JoinPaths, AnEndOnAPathThatGrewPastItIsNoJoint)
{
    // A takes B in; C's end then lies on A's middle node, where A once ended.
    PageFixture page;
    CQN_VeskObject* a = page.Add(Polyline({{0, 0}, {10, 0}}));
    page.Add(Polyline({{10, 0}, {20, 0}}));
    CQN_VeskObject* c = page.Add(Polyline({{10, 0}, {10, 10}}));
    // B comes before C in the layer, so A already ends at (20, 0) when C is tried. Ends have to be
    // read afresh after a join; A's old end would wrongly attach C.
    JoinAllOnPage(page);
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    EXPECT_EQ(page.layer->GetChild(0), a);
    EXPECT_EQ(page.layer->GetChild(1), c);
    EXPECT_DOUBLE_EQ(TotalLength(*a), 20);
    EXPECT_DOUBLE_EQ(TotalLength(*c), 10);
}

TEST(RemoveDoubleLines, TheNarrowerOfAPairGoesWithinTheThreshold)
{
    for (const auto& [threshold, left] :
         std::initializer_list<std::pair<double, std::size_t>>{{0.5, 1}, {0.2, 2}}) {
        // Radii 50.3 and 50 about one centre lie 0.3 apart: within 0.5, so one goes, but beyond
        // 0.2, so both stay.
        auto shape = CircleShape(100, 100, 50.3);
        shape->GetPathList().AddCircle({50, 50, 150, 150});
        CQN_VeskObjectUtilsRemoveDoubleLines op;
        op.AddObject(shape.get());
        // True comes back even when nothing is removed, so only the path count tells the two cases
        // apart.
        EXPECT_TRUE(op.Run(threshold));
        ASSERT_EQ(shape->GetPathList().GetCount(), left) << threshold;
        EXPECT_NEAR(shape->GetPathList().GetPath(0)->GetBounds().Width(), 100.6, 1e-9) << threshold;
    }

    // The first three squares differ by at most 0.1 at a side and shrink to one; the fourth lies
    // far off and stays, which leaves two.
    auto squares = RectShape(0, 0, 10, 10);
    squares->GetPathList().AddRect(0.1, 0.1, 10, 10);
    squares->GetPathList().AddRect(0, 0, 10.05, 10);
    squares->GetPathList().AddRect(50, 50, 60, 60);
    CQN_VeskObjectUtilsRemoveDoubleLines three;
    three.AddObject(squares.get());
    three.Run(0.2);
    EXPECT_EQ(squares->GetPathList().GetCount(), 2u);

    auto exact = RectShape(0, 0, 10, 10);
    exact->GetPathList().AddRect(0, 0, 10, 10);
    exact->GetPathList().AddRect(0, 0, 10, 10.01);
    auto apart = RectShape(0, 0, 10, 10); // another object: never compared
    CQN_VeskObjectUtilsRemoveDoubleLines zero;
    zero.AddObject(exact.get());
    zero.AddObject(apart.get());
    // A threshold of 0 still removes an exact copy, while a side 0.01 longer is enough to keep a
    // path.
    zero.Run(0);
    EXPECT_EQ(exact->GetPathList().GetCount(), 2u);
    EXPECT_EQ(apart->GetPathList().GetCount(), 1u);
}

} // namespace
