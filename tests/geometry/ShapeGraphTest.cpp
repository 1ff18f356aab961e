/*
 * Checks the engine's point and edge graph, its grid rounding, and the event queue and edge tree
 * used by the sweep. Shape keeps edges in a dense array and also links them in a list around each
 * point, so removing, inverting or sorting must update indices, links, degrees and the optional
 * per-edge arrays together. The queue and the tree are fixed-size pools that also stay dense,
 * which means records can move and links to them must follow. The sweep tests prepare the shape's
 * sweep, point and edge data before they add nodes.
 */
#include "geometry/engine/Shape.h"
#include "geometry/engine/SweepStructures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One rule on both sides of zero: the nearest grid point, ties upward.
TEST(EngineRound, SnapsToTheNearestGridPointTiesUpward)
{
    // The results match floor(value * 32 + 0.5) / 32: for -0.5 / 32 the floor is of 0, for -0.7 /
    // 32 it is of -0.2 and gives -1. Huge values stop at the 32-bit integer limits before the
    // division. Multiples of 1/32 are exact in a double, so plain equality works.
    for (const auto& [value, snapped] :
         std::initializer_list<std::pair<double, double>>{{0.3 / 32, 0},
                                                          {0.5 / 32, 1.0 / 32},
                                                          {-0.3 / 32, 0},
                                                          {-0.5 / 32, 0},
                                                          {-0.7 / 32, -1.0 / 32},
                                                          {2.3 / 32, 2.0 / 32},
                                                          {-2.3 / 32, -2.0 / 32},
                                                          {5.0, 5.0},
                                                          {-1.0, -1.0},
                                                          {1e300, 2147483647.0 / 32},
                                                          {-1e300, -2147483648.0 / 32}})
        EXPECT_EQ(EngineRound(value), snapped) << value;
}

TEST(ShapeGraph, RefusedEdgesAndRemovalMovesTheLastEdge)
{
    Shape s;
    for (int i = 0; i < 4; ++i)
        s.AddPoint(i, i * i);
    // A loop on one point and a negative index are both refused with -1, and a refused edge leaves
    // isPolygon set.
    EXPECT_EQ(s.AddEdge(3, 3), -1);
    EXPECT_EQ(s.AddEdge(-1, 2), -1);
    EXPECT_EQ(s.isPolygon, 1);
    // The optional arrays run parallel to the edges, index by index.
    s.EnableEdgeData(true);
    s.EnableBackData(true);
    ASSERT_EQ(s.AddEdge(0, 1), 0);
    ASSERT_EQ(s.AddEdge(1, 2), 1);
    ASSERT_EQ(s.AddEdge(2, 3), 2);
    EXPECT_EQ(s.isPolygon, 0);
    // Marks the last edge, so that its data can be recognised after the move.
    s.edgeData[2].weight = 7;
    s.backData[2].pieceId = 42;
    // The last edge, 2 to 3, fills slot 0 so the array has no gap. Index 2 is then invalid, and
    // whoever held it must use 0.
    s.RemoveEdge(0);
    ASSERT_EQ(s.EdgeCount(), 2);
    EXPECT_EQ(s.edges[0].start, 2);
    EXPECT_EQ(s.edges[0].end, 3);
    EXPECT_EQ(s.edgeData[0].weight, 7);
    EXPECT_EQ(s.backData[0].pieceId, 42);
    EXPECT_EQ(s.points[3].firstEdge, 0);
    EXPECT_EQ(s.points[2].lastEdge, 0);
    EXPECT_EQ(s.edges[1].nextAtEnd, 0); // edge 1 ends at point 2, followed by the moved edge
    EXPECT_EQ(s.points[0].outDegree, 0);
    s.RemoveEdge(9); // ignored
    EXPECT_EQ(s.EdgeCount(), 2);
}

// Inverting swaps the end points and the parameter range, negates the vector and the weight, and
// moves the degrees to the other ends. Doing it twice must give back the same edge.
TEST(ShapeGraph, InvertTwiceRestoresEverything)
{
    Shape s;
    s.AddPoint(0, 0);
    s.AddPoint(3, 4);
    s.EnableEdgeData(true);
    s.EnableWindingData(true);
    s.EnableBackData(true);
    s.AddEdge(0, 1);
    s.edgeData[0].weight = 3;
    s.windingData[0].leftWinding = 2;
    s.windingData[0].rightWinding = -1;
    s.backData[0].tStart = 0.25;
    s.backData[0].tEnd = 0.75;
    s.InvertEdge(0);
    EXPECT_EQ(s.edges[0].start, 1);
    EXPECT_EQ(s.edges[0].dx, -3);
    EXPECT_EQ(s.edgeData[0].weight, -3);
    // The two windings change sides but keep their signs: left takes the old right value of -1.
    EXPECT_EQ(s.windingData[0].leftWinding, -1);
    EXPECT_EQ(s.backData[0].tStart, 0.75);
    EXPECT_EQ(s.points[1].outDegree, 1);
    s.InvertEdge(0);
    EXPECT_EQ(s.edges[0].start, 0);
    EXPECT_EQ(s.edges[0].dy, 4);
    EXPECT_EQ(s.edgeData[0].weight, 3);
    EXPECT_EQ(s.windingData[0].leftWinding, 2);
    EXPECT_EQ(s.backData[0].tEnd, 0.75);
    EXPECT_EQ(s.points[0].outDegree, 1);
    EXPECT_EQ(s.points[0].inDegree, 0);
}

TEST(ShapeGraph, EdgesSortClockwiseFromUp)
{
    Shape s;
    const int c = s.AddPoint(0, 0);
    const int right = s.AddPoint(1, 0);
    const int down = s.AddPoint(0, 1);
    const int left = s.AddPoint(-1, 0);
    const int up = s.AddPoint(0, -1);
    const int far = s.AddPoint(2, 0);
    const int eRight = s.AddEdge(c, right);
    const int eDown = s.AddEdge(c, down);
    const int eLeft = s.AddEdge(c, left);
    const int eUp = s.AddEdge(c, up);
    const int eIn = s.AddEdge(far, c); // arrives along +x
    s.SortEdges();
    std::vector<int> order;
    // An edge has one link for each of its end points, so NextAt needs the point to know which
    // list to follow.
    for (int e = s.points[c].firstEdge; e >= 0; e = s.NextAt(c, e))
        order.push_back(e);
    // y grows downward, so up is (0, -1). eIn and eRight lie on the same ray towards +x; the
    // incoming edge comes first although it was added last.
    EXPECT_EQ(order, (std::vector<int>{eUp, eIn, eRight, eDown, eLeft}));
    EXPECT_EQ(s.points[c].lastEdge, eLeft);
}

TEST(ShapeGraph, ResetKeepsLargerCapacities)
{
    Shape s;
    s.Reset(50, 80);
    // A smaller request empties the shape but does not shrink its capacities.
    s.Reset(3, 4);
    EXPECT_EQ(s.maxPoints, 50);
    EXPECT_EQ(s.maxEdges, 80);
    EXPECT_EQ(s.PointCount(), 0);
}

TEST(ShapeGraph, SortPointsKeepsTheGraph)
{
    Shape s;
    s.EnablePointData(true);
    s.AddPoint(5, 5);
    s.AddPoint(0, 9);
    s.AddPoint(3, 0);
    s.AddEdge(0, 1);
    s.AddEdge(1, 2);
    s.AddEdge(2, 0);
    s.PreparePointData();
    s.SortPoints();
    EXPECT_EQ(s.points[0].y, 0);
    EXPECT_EQ(s.points[2].y, 9);
    // Sorting by y renumbers the points, so edges need new indices while their vectors stay. The
    // edge from (5, 5) to (0, 9) changes from 0-1 to 1-2 and keeps (-5, 4).
    for (const ShapeEdge& e : s.edges) {
        const ShapePoint& a = s.points[static_cast<std::size_t>(e.start)];
        const ShapePoint& b = s.points[static_cast<std::size_t>(e.end)];
        EXPECT_EQ(b.x - a.x, e.dx);
        EXPECT_EQ(b.y - a.y, e.dy);
    }
}

// Two source edges whose nodes sit in a sweep tree, for the queue tests.
struct SweepFixture
{
    Shape shape;
    // Three records, one per edge below; the heap test counts on a fourth node being refused.
    SweepTreeList tree{3};
    SweepEventQueue queue{3};
    SweepFixture()
    {
        for (const auto& [x, y] :
             std::initializer_list<std::pair<double, double>>{{0, 0}, {10, 10}, {10, 0}, {0, 10}})
            shape.AddPoint(x, y);
        shape.AddEdge(0, 1);
        shape.AddEdge(2, 3);
        shape.AddEdge(1, 2);
        // The nodes and events added by the tests work on these arrays, so they are set up here,
        // once all edges exist.
        shape.EnsureSweepArrays();
        shape.PreparePointData();
        shape.PrepareEdgeData();
    }
};

TEST(SweepQueue, OnlyEventRemovalClearsLinksAndCounters)
{
    SweepFixture f;
    SweepNode* a = f.tree.Add(&f.shape, 0, 0);
    SweepNode* b = f.tree.Add(&f.shape, 1, 0);
    // The edges (0, 0)-(10, 10) and (10, 0)-(0, 10) cross at (5, 5), halfway along both, hence the
    // parameters 0.5.
    SweepEvent* e = f.queue.Add(a, b, 5, 5, 0.5, 0.5);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(a->rightEvent, e);
    // Points 1 and 3 are the ends of the two edges; each counts the events still pending on its
    // edge.
    EXPECT_EQ(f.shape.pointData[1].pending, 1);
    EXPECT_EQ(f.shape.pointData[3].pending, 1);
    f.queue.Remove(e);
    EXPECT_EQ(f.queue.count, 0);
    EXPECT_EQ(a->rightEvent, nullptr);
    EXPECT_EQ(b->leftEvent, nullptr);
    EXPECT_EQ(f.shape.pointData[1].pending, 0);
    EXPECT_EQ(f.shape.pointData[3].pending, 0);
}

TEST(SweepQueue, HeapOrderAndDenseRecords)
{
    SweepFixture f;
    SweepNode* n[3] = {f.tree.Add(&f.shape, 0, 0), f.tree.Add(&f.shape, 1, 0), f.tree.Add(&f.shape, 2, 0)};
    EXPECT_EQ(f.tree.Add(&f.shape, 0, 0), nullptr); // the pool is full
    // Removing an event can move another record, so this pointer may go stale. The later checks go
    // through Top() and the node links instead.
    SweepEvent* late = f.queue.Add(n[0], n[1], 3, 7, 0, 0);
    f.queue.Add(n[1], n[2], 9, 2, 0, 0);
    EXPECT_EQ(f.queue.Top()->y, 2);
    f.queue.Remove(f.queue.Top());
    // The surviving event was moved into record 0 or stayed there; links follow it.
    EXPECT_EQ(f.queue.count, 1);
    EXPECT_EQ(f.queue.Top()->x, 3);
    EXPECT_EQ(n[0]->rightEvent, f.queue.Top());
    (void)late;
    SweepEvent* sameRowRight = f.queue.Add(n[1], n[2], 8, 7, 0, 0);
    ASSERT_NE(sameRowRight, nullptr);
    EXPECT_EQ(f.queue.Top()->x, 3); // equal y: smaller x first
}

TEST(SweepTree, RemovingAMiddleNodeJoinsItsNeighbours)
{
    Shape shape;
    constexpr int kEdges = 40;
    for (int i = 0; i < kEdges; ++i) {
        shape.AddPoint(i, 0);
        shape.AddPoint(i, 100);
    }
    for (int i = 0; i < kEdges; ++i)
        shape.AddEdge(2 * i, 2 * i + 1);
    shape.EnsureSweepArrays();
    shape.PreparePointData();
    shape.PrepareEdgeData();
    Shape result;
    result.EnablePointData(true);
    SweepTreeList tree(kEdges);
    SweepEventQueue queue(kEdges);
    // Insert in a scrambled order; the neighbour list must come out sorted by x.
    for (int k = 0; k < kEdges; ++k) {
        // 17 and 40 share no factor, so the products 0, 17, 34, 11 and so on reach each edge
        // exactly once.
        const int i = (k * 17) % kEdges;
        // Edge i is vertical at x = i, so this point lies on it, at half its height.
        const int rp = result.AddPoint(i, 50);
        SweepNode* node = tree.Add(&shape, i, rp);
        shape.sweepData[static_cast<std::size_t>(i)].node = node;
        node->Insert(tree, queue, result, rp);
    }
    auto inOrder = [&] {
        std::vector<int> edges;
        // Starts at the leftmost node and then follows the neighbour links, so it checks those
        // links and not the tree's child order. An empty tree gives an empty list.
        const SweepNode* n = tree.root ? const_cast<SweepNode*>(tree.root)->Extreme(0) : nullptr;
        for (; n; n = n->rightNeighbour)
            edges.push_back(n->edge);
        return edges;
    };
    std::vector<int> expected;
    for (int i = 0; i < kEdges; ++i)
        expected.push_back(i);
    EXPECT_EQ(inOrder(), expected);
    // One edge from the middle, both outer ones, then another inner one, so removal is tried with
    // and without a neighbour on each side.
    for (const int i : {20, 0, 39, 7}) {
        SweepNode* node = shape.sweepData[static_cast<std::size_t>(i)].node;
        SweepNode* left = node->leftNeighbour;
        SweepNode* right = node->rightNeighbour;
        // Edge numbers are noted because Remove may move nodes, after which the saved node
        // pointers cannot be relied on.
        const int leftEdge = left ? left->edge : -1;
        const int rightEdge = right ? right->edge : -1;
        // The edge gives up its node first, since the record may hold another edge's node after
        // Remove.
        shape.sweepData[static_cast<std::size_t>(i)].node = nullptr;
        node->Remove(tree, queue);
        expected.erase(std::find(expected.begin(), expected.end(), i));
        EXPECT_EQ(inOrder(), expected);
        // Edges 0 and 39 lack a neighbour on one side, so the join is checked for 20 (19 with 21)
        // and 7 (6 with 8).
        if (leftEdge >= 0 && rightEdge >= 0) {
            EXPECT_EQ(shape.sweepData[static_cast<std::size_t>(leftEdge)].node->rightNeighbour,
                      shape.sweepData[static_cast<std::size_t>(rightEdge)].node);
        }
        // Every remaining edge still reaches its (possibly moved) node.
        for (const int e : expected)
            EXPECT_EQ(shape.sweepData[static_cast<std::size_t>(e)].node->edge, e);
    }
    EXPECT_EQ(tree.count, kEdges - 4);
}

} // namespace
