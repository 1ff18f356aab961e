// Splitting a path at its selected nodes or into segments, and joining two
// paths at two selected end nodes.

#include "pathops/PathOpsFixtures.h"

#include "document/selection/NodeSelection.h"
#include "pathops/ObjectUtilsPathSegmentJoin.h"
#include "pathops/SplitPaths.h"
#include "pathops/ops/LatticeBuilder.h"

#include "model/object/DerivedSettings.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CQN_VeskObjectShape> Polyline(std::vector<CQN_Point> points, bool closed = false)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        path->LineTo(points[i].x, points[i].y);
    path->closed = closed;
    s->GetPathList().AddPath(std::move(path));
    s->name = CQN_WideString("line");
    return s;
}

/// The anchors of a path, as points.
std::vector<CQN_Point> Anchors(const CQN_VeskPath& p)
{
    std::vector<CQN_Point> out;
    for (const CQN_VeskPathNode& n : p.Nodes())
        if (n.IsAnchor())
            out.emplace_back(n.x, n.y);
    return out;
}

void Select(CQN_VeskObject& o, std::initializer_list<std::size_t> indices)
{
    for (std::size_t i : indices)
        o.GetPathList().GetPath(0)->GetNode(i)->selected = 1;
}

TEST(SplitPath, OpenPathAtTwoAnchors)
{
    auto line = Polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    Select(*line, {1, 3});
    SplitResult r;
    ASSERT_EQ(SplitAtSelectedNodes(r, *line), SplitStatus::Done);
    ASSERT_TRUE(r.headAndTail && r.middle);
    EXPECT_FALSE(r.rest);
    ASSERT_EQ(r.headAndTail->GetPathList().GetCount(), 2u);
    EXPECT_EQ(Anchors(*r.headAndTail->GetPathList().GetPath(0)), (std::vector<CQN_Point>{{0, 0}, {10, 0}}));
    EXPECT_EQ(Anchors(*r.headAndTail->GetPathList().GetPath(1)), (std::vector<CQN_Point>{{30, 0}, {40, 0}}));
    ASSERT_EQ(r.middle->GetPathList().GetCount(), 1u);
    EXPECT_EQ(Anchors(*r.middle->GetPathList().GetPath(0)), (std::vector<CQN_Point>{{10, 0}, {20, 0}, {30, 0}}));
    EXPECT_EQ(r.headAndTail->name.ToUtf8String(), "line (Split 1)");
    EXPECT_EQ(r.middle->name.ToUtf8String(), "line (Split 2)");
}

TEST(SplitPath, ClosedSquareAtOppositeCorners)
{
    auto square = RectShape(0, 0, 10, 10); // top left, clockwise, ending on its start
    Select(*square, {1, 3});
    SplitResult r;
    ASSERT_EQ(SplitAtSelectedNodes(r, *square), SplitStatus::Done);
    ASSERT_EQ(r.headAndTail->GetPathList().GetCount(), 2u);
    EXPECT_EQ(Anchors(*r.headAndTail->GetPathList().GetPath(0)), (std::vector<CQN_Point>{{0, 0}, {10, 0}}));
    EXPECT_EQ(Anchors(*r.headAndTail->GetPathList().GetPath(1)), (std::vector<CQN_Point>{{0, 10}, {0, 0}}));
    EXPECT_EQ(Anchors(*r.middle->GetPathList().GetPath(0)), (std::vector<CQN_Point>{{10, 0}, {10, 10}, {0, 10}}));
    for (const auto* s : {r.headAndTail.get(), r.middle.get()})
        for (const auto& p : s->GetPathList().Paths())
            EXPECT_FALSE(p->closed);
    // An unselected second path of the object stays whole, as the rest.
    square->GetPathList().AddRect(50, 50, 60, 60);
    square->name = CQN_WideString("sq");
    SplitResult withRest;
    ASSERT_EQ(SplitAtSelectedNodes(withRest, *square), SplitStatus::Done);
    ASSERT_TRUE(withRest.rest);
    EXPECT_EQ(withRest.rest->name.ToUtf8String(), "sq (Split 0)");
    EXPECT_TRUE(withRest.rest->GetPathList().GetPath(0)->closed);
    EXPECT_EQ(withRest.TakePieces().size(), 3u);
}

TEST(SplitPath, SegmentsWithoutTwoSelectedAnchors)
{
    auto square = RectShape(0, 0, 10, 10);
    SplitResult r;
    ASSERT_EQ(SplitAtSelectedNodes(r, *square), SplitStatus::Done);
    ASSERT_EQ(r.segments.size(), 4u);
    EXPECT_EQ(r.segments[0]->name.ToUtf8String(), " (Split 1)");
    EXPECT_EQ(r.segments[3]->name.ToUtf8String(), " (Split 4)");
    EXPECT_EQ(Anchors(*r.segments[3]->GetPathList().GetPath(0)), (std::vector<CQN_Point>{{0, 10}, {0, 0}}));

    // A closed triangle without a final node on its start keeps its closing side.
    auto triangle = Polyline({{0, 0}, {10, 0}, {0, 10}}, true);
    SplitResult t;
    ASSERT_EQ(SplitAtSelectedNodes(t, *triangle), SplitStatus::Done);
    ASSERT_EQ(t.segments.size(), 3u);
    EXPECT_EQ(Anchors(*t.segments[2]->GetPathList().GetPath(0)), (std::vector<CQN_Point>{{0, 10}, {0, 0}}));

    // The menu refuses one selected node; without any, segments come back.
    std::vector<std::unique_ptr<CQN_VeskObject>> pieces;
    Select(*triangle, {1});
    EXPECT_EQ(SplitObjectAtNodes(*triangle, pieces), SplitStatus::UnsuitableSelection);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(SplitObjectAtNodes(*square, pieces), SplitStatus::Done);
    EXPECT_EQ(pieces.size(), 4u);
}

TEST(SplitPath, RefusedSelections)
{
    auto line = Polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    Select(*line, {1, 2, 3});
    SplitResult r;
    EXPECT_EQ(SplitAtSelectedNodes(r, *line), SplitStatus::TooManySelected);
    EXPECT_FALSE(r.headAndTail);
    // Both ends of an open path: the outer pieces have no segment.
    auto two = Polyline({{0, 0}, {10, 0}});
    Select(*two, {0, 1});
    SplitResult ends;
    EXPECT_EQ(SplitAtSelectedNodes(ends, *two), SplitStatus::TooFewAnchors);
}

// A latticed shape is split on its own outline, whose nodes the node tool
// shows and selects, never on the lattice built from it: a 2-inch square
// with its right-hand corners selected gives the right side and the other
// three, each carrying the lattice settings on and building its lattice
// anew, and one corner alone is refused as on a plain square.
TEST(SplitPath, ALatticedShapeIsSplitOnItsOutline)
{
    RegisterLatticeBuilder();
    const CQN_VeskLatticeSettings lattice;
    auto square = RectShape(0, 0, 192, 192);
    ASSERT_TRUE(square->SetLatticeSettings(&lattice, true));
    ASSERT_NE(square->GetEffectivePathList(EffectivePaths::Lattice), &square->GetPathList());

    std::vector<std::unique_ptr<CQN_VeskObject>> pieces;
    Select(*square, {1});
    EXPECT_EQ(SplitObjectAtNodes(*square, pieces), SplitStatus::UnsuitableSelection);
    EXPECT_TRUE(pieces.empty());

    Select(*square, {2});
    ASSERT_EQ(SplitObjectAtNodes(*square, pieces), SplitStatus::Done);
    ASSERT_EQ(pieces.size(), 2u);
    const CQN_VeskPathList& a = pieces[0]->GetPathList();
    ASSERT_EQ(a.GetCount(), 2u);
    EXPECT_EQ(Anchors(*a.GetPath(0)), (std::vector<CQN_Point>{{0, 0}, {192, 0}}));
    EXPECT_EQ(Anchors(*a.GetPath(1)), (std::vector<CQN_Point>{{192, 192}, {0, 192}, {0, 0}}));
    ASSERT_EQ(pieces[1]->GetPathList().GetCount(), 1u);
    EXPECT_EQ(Anchors(*pieces[1]->GetPathList().GetPath(0)), (std::vector<CQN_Point>{{192, 0}, {192, 192}}));
    EXPECT_EQ(pieces[1]->GetEffectivePathList(EffectivePaths::Lattice), &pieces[1]->GetPathList());
    for (const auto& piece : pieces) {
        ASSERT_TRUE(piece->GetLatticeSettings());
        EXPECT_EQ(*piece->GetLatticeSettings(), lattice);
        // Built for the piece: the right side alone encloses nothing and
        // takes no lattice, and no bar reaches past a piece's own outline.
        const CQN_VeskPathList* built = piece->GetEffectivePathList(EffectivePaths::Lattice);
        const CQN_VeskBounds own = piece->GetPathList().GetBounds();
        if (built != &piece->GetPathList()) {
            const CQN_VeskBounds b = built->GetBounds();
            EXPECT_TRUE(b.x0 >= own.x0 - 1e-6 && b.x1 <= own.x1 + 1e-6 && b.y0 >= own.y0 - 1e-6 &&
                        b.y1 <= own.y1 + 1e-6);
        }
    }
}

struct JoinScene
{
    PageFixture page;
    CQN_VeskObject* x = nullptr;
    CQN_VeskObject* y = nullptr;
    CQN_VeskNodeSelection nodes;
    JoinScene()
    {
        x = page.Add(Polyline({{0, 0}, {10, 0}}));
        y = page.Add(Polyline({{20, 5}, {30, 5}}));
    }
    void Pick(CQN_VeskObject* o, std::size_t node)
    {
        CQN_VeskPath* p = o->GetPathList().GetPath(0);
        nodes.AddNode(o, p->GetNode(node), p);
    }
};

TEST(JoinAtNodes, EveryPairOfEnds)
{
    struct Case
    {
        std::size_t a, b;
        std::vector<CQN_Point> joined;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1, 0, {{0, 0}, {10, 0}, {20, 5}, {30, 5}}},
             {1, 1, {{0, 0}, {10, 0}, {30, 5}, {20, 5}}},
             {0, 0, {{30, 5}, {20, 5}, {0, 0}, {10, 0}}},
             {0, 1, {{20, 5}, {30, 5}, {0, 0}, {10, 0}}}}) {
        JoinScene s;
        s.Pick(s.x, c.a);
        s.Pick(s.y, c.b);
        CQN_VeskObjectUtilsPathSegmentJoin join;
        EXPECT_EQ(join.JoinSelectedNodes(s.nodes), s.x);
        EXPECT_TRUE(s.nodes.IsEmpty());
        ASSERT_EQ(s.page.layer->GetChildCount(), 1u) << c.a << c.b;
        ASSERT_EQ(s.x->GetPathList().GetCount(), 1u);
        EXPECT_EQ(Anchors(*s.x->GetPathList().GetPath(0)), c.joined) << c.a << c.b;
    }
}

TEST(JoinAtNodes, MiddleNodesAndOneObject)
{
    JoinScene s;
    s.x->GetPathList().GetPath(0)->LineTo(20, 0);
    s.Pick(s.x, 1); // not an end
    s.Pick(s.y, 0);
    CQN_VeskObjectUtilsPathSegmentJoin join;
    EXPECT_EQ(join.JoinSelectedNodes(s.nodes), nullptr);
    EXPECT_EQ(s.page.layer->GetChildCount(), 2u);

    // Two paths of one object join inside it; the object stays.
    PageFixture page;
    auto both = Polyline({{0, 0}, {10, 0}});
    both->GetPathList().MoveTo(10, 10);
    both->GetPathList().LineTo(0, 10);
    (void)both->GetPathList().EndPath(0);
    CQN_VeskObject* o = page.Add(std::move(both));
    CQN_VeskNodeSelection nodes;
    nodes.AddNode(o, o->GetPathList().GetPath(0)->GetNode(1), o->GetPathList().GetPath(0));
    nodes.AddNode(o, o->GetPathList().GetPath(1)->GetNode(0), o->GetPathList().GetPath(1));
    EXPECT_EQ(join.JoinSelectedNodes(nodes), o);
    EXPECT_EQ(page.layer->GetChildCount(), 1u);
    ASSERT_EQ(o->GetPathList().GetCount(), 1u);
    EXPECT_EQ(Anchors(*o->GetPathList().GetPath(0)).size(), 4u);
}

} // namespace
