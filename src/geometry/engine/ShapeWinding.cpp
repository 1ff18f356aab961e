// Finishing a swept graph: duplicate edges merge into one edge with a signed
// weight, a depth-first walk gives every edge the winding numbers of its two
// sides, and a fill rule keeps or drops each edge.

#include "geometry/engine/Shape.h"

#include <cstdlib>
#include <tuple>

namespace {

// Direction is ignored, so a->b matches b->a; callers that care compare the start points
// themselves.
bool SameEnds(const ShapeEdge& a, const ShapeEdge& b)
{
    return (a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start);
}

} // namespace

// Looks for pairs point by point and folds one edge into the other. Opposite weights cancel:
// merging a->b of weight 1 with b->a of weight 1 leaves one edge of weight 0, which stays in the
// graph.
void Shape::MergeDuplicateEdges(int rule)
{
    const bool byBackData = rule == static_cast<int>(ShapeFillRule::KeepFirst) && hasBackData_;
    auto weightOf = [this](int e) -> int& { return edgeData[static_cast<std::size_t>(e)].weight; };
    for (int p = 0; p < PointCount(); ++p) {
        bool merged = true;
        // Each round merges one pair and then searches again, since RemoveEdge changes the lists
        // being walked. Three coincident edges therefore take two rounds.
        while (merged) {
            merged = false;
            const ShapePoint& pt = points[static_cast<std::size_t>(p)];
            int keep = -1;
            int drop = -1;
            if (pt.inDegree + pt.outDegree == 2) {
                // With a degree of two, the first and last edge are the only possible pair. The
                // inequality rules out a single edge that has both ends here.
                if (pt.firstEdge >= 0 && pt.lastEdge >= 0 && pt.firstEdge != pt.lastEdge &&
                    SameEnds(edges[static_cast<std::size_t>(pt.firstEdge)],
                             edges[static_cast<std::size_t>(pt.lastEdge)])) {
                    keep = pt.firstEdge;
                    drop = pt.lastEdge;
                }
            } else {
                for (int e1 = pt.firstEdge; e1 >= 0 && keep < 0; e1 = NextAt(p, e1))
                    for (int e2 = NextAt(p, e1); e2 >= 0; e2 = NextAt(p, e2))
                        if (SameEnds(edges[static_cast<std::size_t>(e1)], edges[static_cast<std::size_t>(e2)])) {
                            keep = e1;
                            drop = e2;
                            break;
                        }
            }
            if (keep < 0)
                break;
            merged = true;
            if (byBackData) {
                const ShapeBackData& a = backData[static_cast<std::size_t>(keep)];
                const ShapeBackData& b = backData[static_cast<std::size_t>(drop)];
                // The edge with the smallest path, piece and start parameter survives. Zeroing the
                // other's weight makes the sum below leave the survivor's own weight unchanged.
                if (std::tie(b.pathId, b.pieceId, b.tStart) < std::tie(a.pathId, a.pieceId, a.tStart))
                    std::swap(keep, drop);
                weightOf(drop) = 0;
            }
            if (edges[static_cast<std::size_t>(keep)].start == edges[static_cast<std::size_t>(drop)].start)
                weightOf(keep) += weightOf(drop);
            else
                weightOf(keep) -= weightOf(drop);
            if (hasSweepData_ && hasPointData_) {
                // Points waiting for the dropped edge now wait for the kept one.
                int& head = sweepData[static_cast<std::size_t>(drop)].waitHead;
                if (head >= 0) {
                    int tail = head;
                    // Retargets the dropped edge's whole waiting list and remembers its tail, so
                    // that the kept edge's list can be hooked on behind it.
                    for (int q = head; q >= 0; q = pointData[static_cast<std::size_t>(q)].waitNext) {
                        pointData[static_cast<std::size_t>(q)].leftShape = this;
                        pointData[static_cast<std::size_t>(q)].leftEdge = keep;
                        tail = q;
                    }
                    pointData[static_cast<std::size_t>(tail)].waitNext =
                        sweepData[static_cast<std::size_t>(keep)].waitHead;
                    sweepData[static_cast<std::size_t>(keep)].waitHead = head;
                    head = -1;
                }
                // Points waiting for the last edge are renumbered to the slot that the removal
                // frees. This has to follow the splice above: if the kept edge is itself the last
                // one, the points it just took over need the new number too.
                const int last = EdgeCount() - 1;
                if (last != drop)
                    for (int q = sweepData[static_cast<std::size_t>(last)].waitHead; q >= 0;
                         q = pointData[static_cast<std::size_t>(q)].waitNext)
                        pointData[static_cast<std::size_t>(q)].leftEdge = drop;
            }
            RemoveEdge(drop);
        }
    }
    for (int e = 0; e < EdgeCount(); ++e)
        if (weightOf(e) < 0)
            InvertEdge(e);
}

// Every edge obeys left - right = weight, so one known side gives the other. The walk keeps its
// stack in walkParent instead of recursing.
void Shape::ComputeWindings()
{
    for (int e = 0; e < EdgeCount(); ++e)
        windingData[static_cast<std::size_t>(e)] = ShapeWindingRecord{};
    SortEdges();
    auto W = [this](int e) -> ShapeWindingRecord& { return windingData[static_cast<std::size_t>(e)]; };
    auto weight = [this](int e) { return edgeData[static_cast<std::size_t>(e)].weight; };
    int order = 0;
    for (int p = 0; p < PointCount(); ++p) {
        const int first = points[static_cast<std::size_t>(p)].firstEdge;
        // One walk labels everything connected to its starting point, so only a point of an
        // untouched component starts another.
        if (first < 0 || W(first).visited)
            continue;
        // The winding around the component: 0, unless an already labelled edge lies to the left of
        // the point, in which case the winding on that edge's facing side is taken. The index
        // order of its ends tells which side that is.
        int w = 0;
        if (p > 0 && hasPointData_) {
            const ShapePointData& d = pointData[static_cast<std::size_t>(p)];
            const int le = d.leftEdge;
            if (d.leftShape == this && le >= 0 && le < EdgeCount() && W(le).visited) {
                const ShapeEdge& r = edges[static_cast<std::size_t>(le)];
                w = r.start < r.end ? W(le).leftWinding : W(le).rightWinding;
            }
        }
        const ShapePoint& pt = points[static_cast<std::size_t>(p)];
        if (pt.inDegree + pt.outDegree == 1 && edges[static_cast<std::size_t>(first)].end == p) {
            if (weight(first) == 0)
                InvertEdge(first);
            else if (hasPointData_)
                pointData[static_cast<std::size_t>(edges[static_cast<std::size_t>(first)].start)].leftEdge =
                    pointData[static_cast<std::size_t>(p)].leftEdge;
        }
        int cur = points[static_cast<std::size_t>(p)].firstEdge;
        // For an edge arriving at p the surrounding winding is on its right. With w = 0 and weight
        // 1, an arriving edge gets left 1 and right 0, a leaving one left 0 and right -1.
        if (edges[static_cast<std::size_t>(cur)].end == p)
            w += weight(cur);
        W(cur).visited = true;
        W(cur).visitOrder = order++;
        W(cur).leftWinding = w;
        W(cur).rightWinding = w - weight(cur);
        int q = edges[static_cast<std::size_t>(cur)].end;
        const int firstScan = q;
        for (;;) {
            // Scan the edges around q counterclockwise from the current one.
            int found = -1;
            // Winding of the sector next to the current edge, seen from q. It is updated at each
            // labelled edge passed, so it is right for the first unlabelled one.
            int side = edges[static_cast<std::size_t>(cur)].end == q ? W(cur).rightWinding : W(cur).leftWinding;
            int it = cur;
            for (;;) {
                int prev = PrevAt(q, it);
                // The edge list of a point is treated as a ring: before its head comes its last
                // edge. The scan ends on returning to the current edge.
                if (prev < 0)
                    prev = points[static_cast<std::size_t>(q)].lastEdge;
                if (prev == it || prev == cur)
                    break;
                it = prev;
                if (!W(it).visited) {
                    found = it;
                    break;
                }
                side = edges[static_cast<std::size_t>(it)].end == q ? W(it).rightWinding : W(it).leftWinding;
            }
            if (found >= 0) {
                ShapeWindingRecord& n = W(found);
                // With side 1 and weight 1, an edge leaving q gets right 1 and left 2, while one
                // arriving gets left 1 and right 0.
                if (edges[static_cast<std::size_t>(found)].start == q) {
                    n.rightWinding = side;
                    n.leftWinding = side + weight(found);
                } else {
                    n.leftWinding = side;
                    n.rightWinding = side - weight(found);
                }
                n.visited = true;
                n.visitOrder = order++;
                n.walkParent = cur;
                W(cur).walkNext = found;
                cur = found;
                q = OtherEnd(q, found);
                continue;
            }
            // Only the first edge of a walk has no parent assigned, so it keeps the record's
            // default, which must be negative.
            const int parent = W(cur).walkParent;
            if (parent < 0) {
                // Back on the first edge. The walk may have left it along a
                // dead end (a spike whose two copies merged into an edge of
                // weight 0) and never come round to its other end, so the
                // edges there are scanned from the first edge as well.
                const int otherEnd = OtherEnd(firstScan, cur);
                if (q == otherEnd)
                    break;
                q = otherEnd;
                continue;
            }
            // The point that joins the edge to its parent.
            q = OtherEnd(q, cur);
            cur = parent;
        }
    }
}

// Reads the windings by edge index, so ComputeWindings must have run on the current edges. Other
// rules leave the graph untouched.
void Shape::ApplyFillRule(int rule)
{
    if (rule != static_cast<int>(ShapeFillRule::EvenOdd) && rule != static_cast<int>(ShapeFillRule::Positive) &&
        rule != static_cast<int>(ShapeFillRule::NonZero))
        return;
    int e = 0;
    while (e < EdgeCount()) {
        int l = windingData[static_cast<std::size_t>(e)].leftWinding;
        int r = windingData[static_cast<std::size_t>(e)].rightWinding;
        if (rule == static_cast<int>(ShapeFillRule::EvenOdd)) {
            // The remainder of a negative odd number is -1 in C++, so abs is needed to make -3
            // count as inside.
            l = std::abs(l % 2);
            r = std::abs(r % 2);
        } else if (rule == static_cast<int>(ShapeFillRule::NonZero)) {
            l = l != 0 ? 1 : 0;
            r = r != 0 ? 1 : 0;
        }
        // An edge is kept only where inside meets outside, and is turned so that inside lies on
        // its left. Windings 2 and 1 survive under EvenOdd, as 0 and 1 with a flip, but are
        // dropped under NonZero and Positive.
        if (l > 0 && r <= 0) {
            edgeData[static_cast<std::size_t>(e)].weight = 1;
            ++e;
        } else if (l <= 0 && r > 0) {
            InvertEdge(e);
            edgeData[static_cast<std::size_t>(e)].weight = 1;
            ++e;
        } else {
            edgeData[static_cast<std::size_t>(e)].weight = 0;
            // The index is not advanced, because another edge may now occupy this slot.
            RemoveEdge(e);
        }
    }
}
