/*
 * Stores a planar directed graph as index-linked arrays: points hold the head and tail of an edge
 * list, and edges carry the links for the list at their start and the list at their end. Optional
 * per-point and per-edge arrays run parallel to the main ones, so whatever moves a record must
 * move its companions and rewrite stored indices. Adding and removing edges marks the lists
 * unsorted, and SortEdges later orders them by direction. For a sweep, the arrays are enabled
 * first, then point data is prepared, then edge data, which is derived from the snapped point
 * coordinates.
 */
#include "geometry/engine/Shape.h"

#include "geometry/engine/SweepStructures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

double EngineRound(double v)
{
    double scaled = std::ldexp(v, 5) + 0.5;
    // Clamping would not catch NaN, because every ordered comparison with it is false, so it is
    // mapped to 0 here.
    if (!(scaled == scaled)) // NaN
        scaled = 0;
    // Keeps the grid index within 32-bit range, which also turns infinities into finite
    // coordinates.
    scaled = std::clamp(scaled, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                        static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return std::ldexp(std::floor(scaled), -5);
}

Shape::Shape() = default;
Shape::~Shape() = default;

// Sizes by capacity rather than by point count, so AddPoint can index a new slot without growing
// the array each time.
void Shape::ResizeOptionalPointArrays()
{
    const auto n = static_cast<std::size_t>(maxPoints);
    if (hasPointData_)
        pointData.resize(n);
}

void Shape::ResizeOptionalEdgeArrays()
{
    const auto n = static_cast<std::size_t>(maxEdges);
    if (hasEdgeData_)
        edgeData.resize(n);
    if (hasSweepData_)
        sweepData.resize(n);
    if (hasWindingData_)
        windingData.resize(n);
    if (hasBackData_)
        backData.resize(n);
}

// Does nothing when the state already matches, so enabling twice keeps the existing records.
// Clearing the prepared flag makes the next PreparePointData fill in the snapped coordinates of
// points that exist already.
void Shape::EnablePointData(bool on)
{
    if (on == hasPointData_)
        return;
    hasPointData_ = on;
    pointDataPrepared_ = false;
    // Swapping with an empty vector releases the memory, which clear() need not do.
    if (on)
        pointData.assign(static_cast<std::size_t>(std::max(maxPoints, PointCount())), ShapePointData{});
    else
        std::vector<ShapePointData>().swap(pointData);
}

// Edges that exist already get default records; the values AddEdge writes are not applied to them
// afterwards. PrepareEdgeData fills in the geometric fields.
void Shape::EnableEdgeData(bool on)
{
    if (on == hasEdgeData_)
        return;
    hasEdgeData_ = on;
    if (on)
        edgeData.assign(static_cast<std::size_t>(std::max(maxEdges, EdgeCount())), ShapeEdgeData{});
    else
        std::vector<ShapeEdgeData>().swap(edgeData);
}

void Shape::EnableSweepData(bool on)
{
    if (on == hasSweepData_)
        return;
    hasSweepData_ = on;
    if (on)
        sweepData.assign(static_cast<std::size_t>(std::max(maxEdges, EdgeCount())), ShapeSweepRecord{});
    else
        std::vector<ShapeSweepRecord>().swap(sweepData);
}

void Shape::EnableWindingData(bool on)
{
    if (on == hasWindingData_)
        return;
    hasWindingData_ = on;
    if (on)
        windingData.assign(static_cast<std::size_t>(std::max(maxEdges, EdgeCount())), ShapeWindingRecord{});
    else
        std::vector<ShapeWindingRecord>().swap(windingData);
}

void Shape::EnableBackData(bool on)
{
    if (on == hasBackData_)
        return;
    hasBackData_ = on;
    if (on)
        backData.assign(static_cast<std::size_t>(std::max(maxEdges, EdgeCount())), ShapeBackData{});
    else
        std::vector<ShapeBackData>().swap(backData);
}

// Empties the shape for reuse. Capacities only ever grow here, and the optional arrays may still
// hold records from the previous contents, which is harmless to new elements because AddPoint and
// AddEdge overwrite their slot.
void Shape::Reset(int pointCapacity, int edgeCapacity)
{
    points.clear();
    edges.clear();
    isPolygon = 1;
    needEdgeSort = false;
    pointDataPrepared_ = false;
    maxPoints = std::max(maxPoints, pointCapacity);
    maxEdges = std::max(maxEdges, edgeCapacity);
    ResizeOptionalPointArrays();
    ResizeOptionalEdgeArrays();
}

int Shape::AddPoint(double x, double y)
{
    // Grows geometrically and before the insertion, so that index n exists in pointData. Starting
    // from 0 the capacity goes 1, 3, 7, 15.
    if (PointCount() >= maxPoints) {
        maxPoints = 2 * PointCount() + 1;
        ResizeOptionalPointArrays();
    }
    const int n = PointCount();
    ShapePoint p;
    p.x = x;
    p.y = y;
    points.push_back(p);
    // Snaps at once, because PreparePointData skips its work once the flag is set and would miss a
    // point added later.
    if (hasPointData_) {
        ShapePointData& d = pointData[static_cast<std::size_t>(n)];
        d = ShapePointData{};
        d.snappedX = EngineRound(x);
        d.snappedY = EngineRound(y);
    }
    return n;
}

// Returns the new edge's index, or -1 for an invalid point or for equal ends. An edge with both
// ends at one point would sit twice in the same list, where the link to follow is chosen by
// comparing start and end with the point.
int Shape::AddEdge(int start, int end)
{
    if (start == end || start < 0 || end < 0 || start >= PointCount() || end >= PointCount())
        return -1;
    isPolygon = 0;
    if (EdgeCount() >= maxEdges) {
        maxEdges = 2 * EdgeCount() + 1;
        ResizeOptionalEdgeArrays();
    }
    const int n = EdgeCount();
    ShapeEdge e;
    e.dx = points[static_cast<std::size_t>(end)].x - points[static_cast<std::size_t>(start)].x;
    e.dy = points[static_cast<std::size_t>(end)].y - points[static_cast<std::size_t>(start)].y;
    // The record must be stored before connecting, since ConnectStart and ConnectEnd look it up by
    // index.
    edges.push_back(e);
    ConnectStart(start, n);
    ConnectEnd(end, n);
    const auto i = static_cast<std::size_t>(n);
    // These deltas are unsnapped; PrepareEdgeData replaces them with snapped ones.
    if (hasEdgeData_) {
        edgeData[i] = ShapeEdgeData{};
        edgeData[i].weight = 1;
        edgeData[i].sdx = e.dx;
        edgeData[i].sdy = e.dy;
    }
    if (hasSweepData_)
        sweepData[i] = ShapeSweepRecord{};
    if (hasWindingData_)
        windingData[i] = ShapeWindingRecord{};
    if (hasBackData_)
        backData[i] = ShapeBackData{};
    needEdgeSort = true;
    return n;
}

// Fills the gap with the last edge, so indices stay dense but one surviving edge is renumbered:
// removing edge 2 of five turns edge 4 into edge 2. Loops that remove while iterating, and holders
// of edge indices, must allow for this.
void Shape::RemoveEdge(int edge)
{
    if (edge < 0 || edge >= EdgeCount())
        return;
    // Disconnecting first takes the edge out of both lists, so the swap has only the last edge's
    // references to redirect.
    DisconnectStart(edge);
    DisconnectEnd(edge);
    if (edge < EdgeCount() - 1)
        SwapEdges(edge, EdgeCount() - 1);
    edges.pop_back();
    isPolygon = 0;
    needEdgeSort = true;
}

// Appends the edge to the tail of the point's list, detaching its start from any former point
// first. Outgoing and incoming edges share that one list. The deltas dx and dy are left alone, so
// a caller that moves an end must update them.
void Shape::ConnectStart(int point, int edge)
{
    ShapeEdge& e = edges[static_cast<std::size_t>(edge)];
    if (e.start >= 0)
        DisconnectStart(edge);
    e.start = point;
    ShapePoint& p = points[static_cast<std::size_t>(point)];
    p.outDegree++;
    e.nextAtStart = -1;
    e.prevAtStart = p.lastEdge;
    if (p.lastEdge >= 0) {
        ShapeEdge& tail = edges[static_cast<std::size_t>(p.lastEdge)];
        // The tail edge may touch this point with either end, and only the link on that side
        // belongs to this list. If the point is 3 and the tail runs from 1 to 3, its nextAtEnd is
        // set.
        if (tail.start == point)
            tail.nextAtStart = edge;
        if (tail.end == point)
            tail.nextAtEnd = edge;
    }
    p.lastEdge = edge;
    if (p.firstEdge < 0)
        p.firstEdge = edge;
}

void Shape::ConnectEnd(int point, int edge)
{
    ShapeEdge& e = edges[static_cast<std::size_t>(edge)];
    if (e.end >= 0)
        DisconnectEnd(edge);
    e.end = point;
    ShapePoint& p = points[static_cast<std::size_t>(point)];
    p.inDegree++;
    e.nextAtEnd = -1;
    e.prevAtEnd = p.lastEdge;
    if (p.lastEdge >= 0) {
        ShapeEdge& tail = edges[static_cast<std::size_t>(p.lastEdge)];
        if (tail.start == point)
            tail.nextAtStart = edge;
        if (tail.end == point)
            tail.nextAtEnd = edge;
    }
    p.lastEdge = edge;
    if (p.firstEdge < 0)
        p.firstEdge = edge;
}

namespace {

// Points a neighbour's link at point `point` that referred to `from` at `to`.
void SetLinkAt(ShapeEdge& e, int point, bool next, int to)
{
    if (e.start == point) {
        (next ? e.nextAtStart : e.prevAtStart) = to;
    }
    if (e.end == point) {
        (next ? e.nextAtEnd : e.prevAtEnd) = to;
    }
}

} // namespace

void Shape::DisconnectStart(int edge)
{
    ShapeEdge& e = edges[static_cast<std::size_t>(edge)];
    if (e.start < 0)
        return;
    const int point = e.start;
    ShapePoint& p = points[static_cast<std::size_t>(point)];
    p.outDegree--;
    // Joins the neighbours to each other while this edge's own links are still intact. With a list
    // 4, 7, 9, removing 7 makes 9 the successor of 4 and 4 the predecessor of 9.
    if (e.prevAtStart >= 0)
        SetLinkAt(edges[static_cast<std::size_t>(e.prevAtStart)], point, true, e.nextAtStart);
    if (e.nextAtStart >= 0)
        SetLinkAt(edges[static_cast<std::size_t>(e.nextAtStart)], point, false, e.prevAtStart);
    if (p.firstEdge == edge)
        p.firstEdge = e.nextAtStart;
    if (p.lastEdge == edge)
        p.lastEdge = e.prevAtStart;
    e.prevAtStart = e.nextAtStart = -1;
    e.start = -1;
}

void Shape::DisconnectEnd(int edge)
{
    ShapeEdge& e = edges[static_cast<std::size_t>(edge)];
    if (e.end < 0)
        return;
    const int point = e.end;
    ShapePoint& p = points[static_cast<std::size_t>(point)];
    p.inDegree--;
    if (e.prevAtEnd >= 0)
        SetLinkAt(edges[static_cast<std::size_t>(e.prevAtEnd)], point, true, e.nextAtEnd);
    if (e.nextAtEnd >= 0)
        SetLinkAt(edges[static_cast<std::size_t>(e.nextAtEnd)], point, false, e.prevAtEnd);
    if (p.firstEdge == edge)
        p.firstEdge = e.nextAtEnd;
    if (p.lastEdge == edge)
        p.lastEdge = e.prevAtEnd;
    e.prevAtEnd = e.nextAtEnd = -1;
    e.end = -1;
}

// Reverses the edge in place. Its position in both points' lists stays the same, because the links
// change sides together with the endpoints. Both ends must be connected, since they are used
// directly as point indices.
void Shape::InvertEdge(int edge)
{
    if (edge < 0 || edge >= EdgeCount())
        return;
    const auto i = static_cast<std::size_t>(edge);
    ShapeEdge& e = edges[i];
    std::swap(e.start, e.end);
    std::swap(e.nextAtStart, e.nextAtEnd);
    std::swap(e.prevAtStart, e.prevAtEnd);
    e.dx = -e.dx;
    e.dy = -e.dy;
    // The ends are already swapped here, so the new start is the former end: it loses an incoming
    // edge and gains an outgoing one, and the other point the reverse.
    points[static_cast<std::size_t>(e.start)].outDegree++;
    points[static_cast<std::size_t>(e.start)].inDegree--;
    points[static_cast<std::size_t>(e.end)].inDegree++;
    points[static_cast<std::size_t>(e.end)].outDegree--;
    // Negating the weight keeps the edge's signed contribution: once forward equals minus once
    // backward. Lengths and steepness do not depend on direction and stay as they are.
    if (hasEdgeData_) {
        edgeData[i].weight = -edgeData[i].weight;
        edgeData[i].sdx = -edgeData[i].sdx;
        edgeData[i].sdy = -edgeData[i].sdy;
        edgeData[i].slant = -edgeData[i].slant;
    }
    // Reversing the direction exchanges which side is left and which is right.
    if (hasWindingData_)
        std::swap(windingData[i].leftWinding, windingData[i].rightWinding);
    if (hasBackData_)
        std::swap(backData[i].tStart, backData[i].tEnd);
}

void Shape::SwapEdges(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= EdgeCount() || b >= EdgeCount())
        return;
    // Rewrites every reference to a as b and the other way round: the two
    // edges' own links, their neighbours' links and the list heads.
    auto remap = [a, b](int& v) {
        if (v == a)
            v = b;
        else if (v == b)
            v = a;
    };
    // Marks list heads and tails with placeholders, -2 for a and -3 for b, as -1 already means
    // none. Writing the final index at once could undo itself at a shared point: when swapping 2
    // and 5, a head changed from 2 to 5 would be turned back to 2 in the pass for edge 5.
    for (const int e : {a, b}) {
        const ShapeEdge& r = edges[static_cast<std::size_t>(e)];
        for (const int p : {r.start, r.end}) {
            if (p < 0)
                continue;
            ShapePoint& pt = points[static_cast<std::size_t>(p)];
            if (pt.firstEdge == e)
                pt.firstEdge = (e == a) ? -2 : -3;
            if (pt.lastEdge == e)
                pt.lastEdge = (e == a) ? -2 : -3;
        }
    }
    // Neighbour links: collect first, then rewrite, so that shared
    // neighbours are not rewritten twice.
    std::vector<int*> links;
    for (const int e : {a, b}) {
        const ShapeEdge& r = edges[static_cast<std::size_t>(e)];
        // Links between a and b themselves are left out, since they are rewritten below with the
        // two edges' own links.
        for (const int n : {r.nextAtStart, r.prevAtStart, r.nextAtEnd, r.prevAtEnd}) {
            if (n < 0 || n == a || n == b)
                continue;
            ShapeEdge& ne = edges[static_cast<std::size_t>(n)];
            for (int* l : {&ne.nextAtStart, &ne.prevAtStart, &ne.nextAtEnd, &ne.prevAtEnd})
                if ((*l == a || *l == b) && std::find(links.begin(), links.end(), l) == links.end())
                    links.push_back(l);
        }
    }
    for (int* l : links)
        remap(*l);
    ShapeEdge& ra = edges[static_cast<std::size_t>(a)];
    ShapeEdge& rb = edges[static_cast<std::size_t>(b)];
    // Covers the case where the two edges are neighbours. With a = 2 and b = 5, a link from 2 to 5
    // becomes 2; after the records are swapped it sits in slot 5 and correctly names the former
    // edge 5, now in slot 2.
    for (ShapeEdge* r : {&ra, &rb})
        for (int* l : {&r->nextAtStart, &r->prevAtStart, &r->nextAtEnd, &r->prevAtEnd})
            remap(*l);
    std::swap(ra, rb);
    // Resolves the placeholders: what was a now lives at b, and the other way round.
    for (const int e : {a, b}) {
        const ShapeEdge& r = edges[static_cast<std::size_t>(e)];
        for (const int p : {r.start, r.end}) {
            if (p < 0)
                continue;
            ShapePoint& pt = points[static_cast<std::size_t>(p)];
            if (pt.firstEdge == -2)
                pt.firstEdge = b;
            else if (pt.firstEdge == -3)
                pt.firstEdge = a;
            if (pt.lastEdge == -2)
                pt.lastEdge = b;
            else if (pt.lastEdge == -3)
                pt.lastEdge = a;
        }
    }
    const auto ia = static_cast<std::size_t>(a);
    const auto ib = static_cast<std::size_t>(b);
    if (hasEdgeData_)
        std::swap(edgeData[ia], edgeData[ib]);
    if (hasSweepData_) {
        std::swap(sweepData[ia], sweepData[ib]);
        // Sweep nodes hold the index of their edge, so each must be told its record's new slot.
        if (sweepData[ia].node)
            sweepData[ia].node->edge = a;
        if (sweepData[ib].node)
            sweepData[ib].node->edge = b;
    }
    if (hasWindingData_)
        std::swap(windingData[ia], windingData[ib]);
    if (hasBackData_)
        std::swap(backData[ia], backData[ib]);
}

void Shape::SwapPoints(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= PointCount() || b >= PointCount())
        return;
    auto remap = [a, b](int& v) {
        if (v == a)
            v = b;
        else if (v == b)
            v = a;
    };
    // Collects the affected edges before changing any, because the walk relies on their current
    // endpoints. An edge joining a and b is in both lists and must be remapped only once, or the
    // second pass would undo the first.
    std::vector<int> touched;
    for (const int p : {a, b})
        for (int e = points[static_cast<std::size_t>(p)].firstEdge; e >= 0; e = NextAt(p, e))
            if (std::find(touched.begin(), touched.end(), e) == touched.end())
                touched.push_back(e);
    for (const int e : touched) {
        remap(edges[static_cast<std::size_t>(e)].start);
        remap(edges[static_cast<std::size_t>(e)].end);
    }
    // The list head, tail and degrees travel with the point record, and the links between edges
    // are edge indices, so neither needs rewriting.
    std::swap(points[static_cast<std::size_t>(a)], points[static_cast<std::size_t>(b)]);
    if (hasPointData_)
        std::swap(pointData[static_cast<std::size_t>(a)], pointData[static_cast<std::size_t>(b)]);
}

// Orders points by snapped y, then snapped x, and renumbers the edge ends to match. Without point
// data there are no snapped coordinates, and the order is left unchanged.
void Shape::SortPoints()
{
    // Sorting a permutation and applying it once gives the same order as
    // swapping records one by one, at the cost of one pass over the edges.
    const int n = PointCount();
    if (n < 2 || !hasPointData_)
        return;
    // Sorting compact keys keeps the sort within the cache on large shapes.
    struct Key
    {
        double y;
        double x;
        int index;
    };
    std::vector<Key> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const ShapePointData& d = pointData[static_cast<std::size_t>(i)];
        keys[static_cast<std::size_t>(i)] = {d.snappedY, d.snappedX, i};
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.y != b.y)
            return a.y < b.y;
        if (a.x != b.x)
            return a.x < b.x;
        // The index as last key makes the result deterministic for points that snap to the same
        // place.
        return a.index < b.index;
    });
    // Move the records along the permutation's cycles, in place.
    std::vector<int> newIndex(static_cast<std::size_t>(n));
    // Inverts the sorted order: if keys[0].index is 4, old point 4 moves to slot 0.
    for (int i = 0; i < n; ++i)
        newIndex[static_cast<std::size_t>(keys[static_cast<std::size_t>(i)].index)] = i;
    std::vector<Key>().swap(keys);
    std::vector<bool> placed(static_cast<std::size_t>(n), false);
    for (int start = 0; start < n; ++start) {
        if (placed[static_cast<std::size_t>(start)])
            continue;
        ShapePoint point = points[static_cast<std::size_t>(start)];
        ShapePointData data = pointData[static_cast<std::size_t>(start)];
        int from = start;
        // Carries one record along the cycle, dropping it at its destination and picking up the
        // one found there. With newIndex 2, 0, 1, record 0 goes to slot 2, record 2 to slot 1 and
        // record 1 to slot 0, which closes the cycle.
        for (;;) {
            placed[static_cast<std::size_t>(from)] = true;
            const int to = newIndex[static_cast<std::size_t>(from)];
            std::swap(point, points[static_cast<std::size_t>(to)]);
            std::swap(data, pointData[static_cast<std::size_t>(to)]);
            if (to == start)
                break;
            from = to;
        }
    }
    for (ShapeEdge& e : edges) {
        if (e.start >= 0)
            e.start = newIndex[static_cast<std::size_t>(e.start)];
        if (e.end >= 0)
            e.end = newIndex[static_cast<std::size_t>(e.end)];
    }
}

// Sorts the inclusive range first to last by exact coordinates, unlike SortPoints, which uses
// snapped ones. Points outside the range keep their indices.
void Shape::SortRowPoints(int first, int last)
{
    if (last <= first)
        return;
    std::vector<int> order;
    for (int i = first; i <= last; ++i)
        order.push_back(i);
    std::sort(order.begin(), order.end(), [this](int l, int r) {
        const ShapePoint& a = points[static_cast<std::size_t>(l)];
        const ShapePoint& b = points[static_cast<std::size_t>(r)];
        if (a.y != b.y)
            return a.y < b.y;
        if (a.x != b.x)
            return a.x < b.x;
        // Coincident points are ordered by rowKey when point data exists, otherwise by their
        // current index.
        const int ka = hasPointData_ ? pointData[static_cast<std::size_t>(l)].rowKey : l;
        const int kb = hasPointData_ ? pointData[static_cast<std::size_t>(r)].rowKey : r;
        return ka < kb;
    });
    // Apply the permutation by swaps so that edges follow their points.
    std::vector<int> where(order.size()); // current slot of each original point
    std::vector<int> at(order.size());    // original point in each slot
    for (std::size_t i = 0; i < order.size(); ++i) {
        where[i] = first + static_cast<int>(i);
        at[i] = first + static_cast<int>(i);
    }
    // Slots before i are final. The two maps are needed because earlier swaps may have moved the
    // wanted point. With first = 10 and order 12, 10, 11, step 0 swaps slots 12 and 10, so point
    // 10 is then found in slot 12 and step 1 swaps slots 12 and 11, which also leaves 11 in place.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int wanted = order[i];
        const int slot = where[static_cast<std::size_t>(wanted - first)];
        const int target = first + static_cast<int>(i);
        if (slot != target) {
            SwapPoints(slot, target);
            const int displaced = at[i];
            at[static_cast<std::size_t>(slot - first)] = displaced;
            where[static_cast<std::size_t>(displaced - first)] = slot;
            at[i] = wanted;
            where[static_cast<std::size_t>(wanted - first)] = target;
        }
    }
}

namespace {

// Numbers the directions around a point from negative y through positive x: even values are the
// axes, odd ones the open quadrants between them. With y pointing down this runs clockwise from
// straight up. A zero vector gives -1 and so sorts first.
int DirectionSector(double x, double y)
{
    if (x == 0 && y < 0)
        return 0;
    if (x > 0 && y < 0)
        return 1;
    if (x > 0 && y == 0)
        return 2;
    if (x > 0 && y > 0)
        return 3;
    if (x == 0 && y > 0)
        return 4;
    if (x < 0 && y > 0)
        return 5;
    if (x < 0 && y == 0)
        return 6;
    if (x < 0 && y < 0)
        return 7;
    return -1;
}

struct EdgeDirection
{
    double x;
    double y;
    bool starts; ///< the edge leaves the point
    int edge;
};

// Negative when a comes first around the point.
int CompareEdgeDirections(const EdgeDirection& a, const EdgeDirection& b)
{
    const int sa = DirectionSector(a.x, a.y);
    const int sb = DirectionSector(b.x, b.y);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    // Within one sector directions differ by less than a quarter turn, so the sign of the cross
    // product settles the order. For (2, 1) and (1, 2) it is 4 - 1 = 3, so the first comes first.
    // The tolerance applies to the product itself and so depends on edge lengths too.
    const double c = a.x * b.y - b.x * a.y;
    if (c > 1e-6)
        return -1;
    if (c < -1e-6)
        return 1;
    // Among collinear edges, those arriving at the point come before those leaving it.
    if (a.starts != b.starts)
        return a.starts ? 1 : -1;
    return 0;
}

} // namespace

// Rebuilds each point's list in angular order, but only if edges were added or removed since the
// last sort. Edge indices do not change; only links, heads and tails do.
void Shape::SortEdges()
{
    if (!needEdgeSort)
        return;
    needEdgeSort = false;
    std::vector<EdgeDirection> list;
    for (int p = 0; p < PointCount(); ++p) {
        ShapePoint& pt = points[static_cast<std::size_t>(p)];
        if (pt.inDegree + pt.outDegree <= 1)
            continue;
        list.clear();
        for (int e = pt.firstEdge; e >= 0; e = NextAt(p, e)) {
            const ShapeEdge& r = edges[static_cast<std::size_t>(e)];
            // Directions are taken as seen from this point outwards, so an arriving edge has its
            // delta negated.
            if (r.start == p)
                list.push_back({r.dx, r.dy, true, e});
            else
                list.push_back({-r.dx, -r.dy, false, e});
        }
        std::stable_sort(list.begin(), list.end(), [](const EdgeDirection& a, const EdgeDirection& b) {
            return CompareEdgeDirections(a, b) < 0;
        });
        // Rewrites only the links on this point's side; those at the other end belong to another
        // point's list. The walk above has finished, so overwriting them is possible.
        for (std::size_t i = 0; i < list.size(); ++i) {
            ShapeEdge& r = edges[static_cast<std::size_t>(list[i].edge)];
            const int prev = i > 0 ? list[i - 1].edge : -1;
            const int next = i + 1 < list.size() ? list[i + 1].edge : -1;
            if (list[i].starts) {
                r.prevAtStart = prev;
                r.nextAtStart = next;
            } else {
                r.prevAtEnd = prev;
                r.nextAtEnd = next;
            }
        }
        pt.firstEdge = list.front().edge;
        pt.lastEdge = list.back().edge;
    }
}

// Runs once until Reset or a switch in EnablePointData clears the flag, so repeated calls keep
// pending and waitNext as they have become in the meantime.
void Shape::PreparePointData()
{
    if (!hasPointData_ || pointDataPrepared_)
        return;
    pointDataPrepared_ = true;
    for (int i = 0; i < PointCount(); ++i) {
        ShapePointData& d = pointData[static_cast<std::size_t>(i)];
        d.pending = 0;
        d.waitNext = -1;
        d.snappedX = EngineRound(points[static_cast<std::size_t>(i)].x);
        d.snappedY = EngineRound(points[static_cast<std::size_t>(i)].y);
    }
}

// Recomputes on every call, without a flag. Edge data needs point data enabled with current
// snapped coordinates, and both ends of every edge connected.
void Shape::PrepareEdgeData()
{
    for (int i = 0; i < EdgeCount(); ++i) {
        const ShapeEdge& e = edges[static_cast<std::size_t>(i)];
        if (hasEdgeData_) {
            ShapeEdgeData& d = edgeData[static_cast<std::size_t>(i)];
            const ShapePointData& s = pointData[static_cast<std::size_t>(e.start)];
            const ShapePointData& t = pointData[static_cast<std::size_t>(e.end)];
            d.sdx = t.snappedX - s.snappedX;
            d.sdy = t.snappedY - s.snappedY;
            d.length2 = d.sdx * d.sdx + d.sdy * d.sdy;
            d.length = std::sqrt(d.length2);
            // Distinct points can snap to the same place, giving length zero; the reciprocals and
            // ratios are then 0 instead of a division by zero.
            d.invLength2 = d.length2 > 0 ? 1.0 / d.length2 : 0;
            d.invLength = d.length > 0 ? 1.0 / d.length : 0;
            d.steepness = d.length > 0 ? std::fabs(d.sdy) * d.invLength : 0;
            d.slant = d.length > 0 ? d.sdx * d.invLength : 0;
            // Measures the slant towards growing y. With sdx 3 and sdy -4 the length is 5, the
            // steepness 0.8 and the slant -0.6.
            if (d.sdy < 0)
                d.slant = -d.slant;
        }
        // Drops any state left from an earlier sweep, including the node reference.
        if (hasSweepData_)
            sweepData[static_cast<std::size_t>(i)] = ShapeSweepRecord{};
    }
}

// Equal in and out degrees at every point mean that the edges can be split into closed loops. An
// empty shape counts as balanced.
bool Shape::HasBalancedDegrees() const
{
    return std::all_of(points.begin(), points.end(),
                       [](const ShapePoint& p) { return p.inDegree == p.outDegree; });
}

// Only allocates: arrays already enabled keep their contents, and the Prepare methods must still
// be called to fill in the values.
void Shape::EnsureSweepArrays()
{
    EnablePointData(true);
    EnableEdgeData(true);
    EnableSweepData(true);
}
