/*
 * Computes closed outlines of point sets in two ways. The integer hull truncates the points,
 * splits them by the line between their extremes, and passes one work record through partition,
 * chain building and joining, in that order, because each stage reads lists that earlier stages
 * filled. The concave hull sorts and de-duplicates the points, takes their convex outline, puts
 * the remaining points in a grid of square cells and then bends long edges inwards. A point leaves
 * the grid as it enters the outline, so it cannot be inserted twice.
 */
#include "foundation/geometry/Hulls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <unordered_set>

// --- integer convex hull ---------------------------------------------------------

void PartitionHullPoints(ConvexHullWorkRecord& r)
{
    std::sort(r.raw.begin(), r.raw.end(), [](const CQN_IntPoint& a, const CQN_IntPoint& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    // Taking the extremes needs a non-empty list. With a single point both extremes are that
    // point, and the empty test below keeps pop_back off an empty list.
    r.left = r.raw.front();
    r.right = r.raw.back();
    r.raw.erase(r.raw.begin());
    if (!r.raw.empty())
        r.raw.pop_back();
    for (const CQN_IntPoint& p : r.raw) {
        // With left (0, 0) and right (10, 0), the point (5, 3) gives -10 * 3 - (-5) * 0 = -30 and
        // goes to firstSet; (5, -3) gives 30 and goes to secondSet. Points on the line give 0 and
        // also join secondSet.
        const std::int64_t cross =
            std::int64_t{r.left.x - std::int64_t{r.right.x}} * (std::int64_t{p.y} - r.right.y) -
            (std::int64_t{p.x} - r.right.x) * (std::int64_t{r.left.y} - r.right.y);
        (cross < 0 ? r.firstSet : r.secondSet).push_back(p);
    }
}

// The set must keep the sorted order PartitionHullPoints gave it. It is taken by value, so
// appending right does not change the record.
void BuildHullChain(ConvexHullWorkRecord& r, CQN_IntPointList set, CQN_IntPointList& chain, int factor)
{
    set.push_back(r.right);
    chain.push_back(r.left);
    for (const CQN_IntPoint& next : set) {
        chain.push_back(next);
        while (chain.size() >= 3) {
            const CQN_IntPoint& c1 = chain[chain.size() - 1];
            const CQN_IntPoint& c2 = chain[chain.size() - 2];
            const CQN_IntPoint& c3 = chain[chain.size() - 3];
            const std::int64_t turn = (std::int64_t{c3.x} - c1.x) * (std::int64_t{c2.y} - c1.y) -
                                      (std::int64_t{c2.x} - c1.x) * (std::int64_t{c3.y} - c1.y);
            // From (0, 0) through (5, -3) to (10, 0) the turn is 30, so factor +1 keeps the middle
            // point. A turn of 0 does not pass, which drops collinear and repeated points. After
            // an erase the new last three points are tested again, as they may fail too.
            if (factor * turn > 0)
                break;
            chain.erase(chain.end() - 2);
        }
    }
}

void JoinConvexHullChains(ConvexHullWorkRecord& r)
{
    r.hull.insert(r.hull.end(), r.chainSecond.begin(), r.chainSecond.end());
    // chainFirst ends with right, which chainSecond has already added, so the backward walk skips
    // it. The corners of a 4 by 4 square come out as (0, 0), (4, 0), (4, 4), (0, 4), (0, 0).
    if (!r.chainFirst.empty())
        r.hull.insert(r.hull.end(), r.chainFirst.rbegin() + 1, r.chainFirst.rend());
}

void FreeHullVectors(ConvexHullWorkRecord& r)
{
    // Swapping with an empty temporary gives up the storage as well, which clear() need not do.
    for (CQN_IntPointList* list : {&r.hull, &r.raw, &r.firstSet, &r.secondSet, &r.chainSecond, &r.chainFirst})
        CQN_IntPointList().swap(*list);
}

bool ComputeIntegerConvexHull(const CQN_PointList& points, CQN_PointList& out)
{
    // The test counts input points, not distinct ones: three equal points pass and give that point
    // three times, and collinear points give left, right, left.
    if (points.size() < 3)
        return false;
    ConvexHullWorkRecord r;
    r.raw.reserve(points.size());
    for (const CQN_Point& p : points) {
        // Truncation toward zero, saturated to the 32-bit range.
        auto toInt = [](double v) {
            // NaN would pass through clamp unchanged and make the integer cast undefined, so it
            // becomes 0.
            if (!(v == v))
                return std::int32_t{0};
            return static_cast<std::int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
        };
        r.raw.push_back({toInt(p.x), toInt(p.y)});
    }
    PartitionHullPoints(r);
    BuildHullChain(r, r.secondSet, r.chainSecond, +1);
    BuildHullChain(r, r.firstSet, r.chainFirst, -1);
    JoinConvexHullChains(r);
    for (const CQN_IntPoint& p : r.hull)
        out.emplace_back(static_cast<double>(p.x), static_cast<double>(p.y));
    FreeHullVectors(r);
    return true;
}

// --- concave hull ----------------------------------------------------------------------

ConcaveHullGrid::ConcaveHullGrid(std::int32_t cellSize) : cellSize_(std::max<std::int32_t>(cellSize, 1))
{
}

std::int32_t ConcaveHullGrid::Cell(double coordinate) const
{
    // Truncation makes cell 0 span both sides of the origin: with cell size 10, both -9.9 and 9.9
    // fall in it. Cell numbers still never decrease as the coordinate grows, which the range walk
    // in RangePoints relies on.
    const double cell = std::trunc(coordinate / static_cast<double>(cellSize_));
    return static_cast<std::int32_t>(std::clamp(cell, -2147483648.0, 2147483647.0));
}

void ConcaveHullGrid::AddPoint(const CQN_Point& p)
{
    cells_[Cell(p.x)][Cell(p.y)].push_back(p);
}

CQN_PointList ConcaveHullGrid::RangePoints(double minX, double minY, double maxX, double maxY) const
{
    CQN_PointList found;
    // Whole cells are returned, so the result can hold points outside the box itself.
    const std::int32_t c0 = Cell(minX), c1 = Cell(maxX), r0 = Cell(minY), r1 = Cell(maxY);
    // Only occupied cells are visited, so a wide box costs what it holds.
    for (auto col = cells_.lower_bound(c0); col != cells_.end() && col->first <= c1; ++col)
        for (auto row = col->second.lower_bound(r0); row != col->second.end() && row->first <= r1; ++row)
            found.insert(found.end(), row->second.begin(), row->second.end());
    return found;
}

void ConcaveHullGrid::RemovePoint(const CQN_Point& p)
{
    const auto col = cells_.find(Cell(p.x));
    if (col == cells_.end())
        return;
    const auto row = col->second.find(Cell(p.y));
    if (row == col->second.end())
        return;
    CQN_PointList& list = row->second;
    const auto it = std::find(list.begin(), list.end(), p);
    if (it != list.end())
        list.erase(it);
}

void RemoveConsecutiveDuplicatePoints(CQN_PointList& points)
{
    std::sort(points.begin(), points.end(),
              [](const CQN_Point& a, const CQN_Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // unique only compares neighbours; the sort above puts equal points side by side, so each
    // repeat goes.
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

namespace {

double Cross(const CQN_Point& o, const CQN_Point& a, const CQN_Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

template <class It> CQN_PointList MonotoneChain(It begin, It end)
{
    CQN_PointList chain;
    for (It it = begin; it != end; ++it) {
        while (chain.size() >= 2 && Cross(chain[chain.size() - 2], chain.back(), *it) <= 0)
            chain.pop_back();
        chain.push_back(*it);
    }
    // The last point starts the chain built in the other direction, so it is dropped here to avoid
    // a repeat.
    if (!chain.empty())
        chain.pop_back();
    return chain;
}

/// The convex outline; reverses the (sorted) list in place.
CQN_PointList ComputeConvexOutline(CQN_PointList& points)
{
    const CQN_PointList forward = MonotoneChain(points.begin(), points.end());
    CQN_PointList outline = MonotoneChain(points.rbegin(), points.rend());
    std::reverse(points.begin(), points.end());
    outline.insert(outline.end(), forward.begin(), forward.end());
    // After the reversal the front is the greatest point, where the outline began, so this closes
    // it. With a single point both chains are empty and this is the whole outline. The list must
    // not be empty.
    outline.push_back(points.front());
    return outline;
}

std::int64_t Truncate(double v)
{
    if (!(v == v))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(v), -9.0e15, 9.0e15));
}

bool Ccw(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t cx, std::int64_t cy)
{
    // A collinear triple counts as counter-clockwise, so touching segments may or may not count as
    // crossing, depending on the side of the other end.
    return (cy - ay) * (bx - ax) - (by - ay) * (cx - ax) >= 0;
}

/// Whether two segments cross, on coordinates truncated to integers.
bool SegmentsCross(const CQN_Point& p1, const CQN_Point& p2, const CQN_Point& q1, const CQN_Point& q2)
{
    const std::int64_t ax = Truncate(p1.x), ay = Truncate(p1.y), bx = Truncate(p2.x), by = Truncate(p2.y);
    const std::int64_t cx = Truncate(q1.x), cy = Truncate(q1.y), dx = Truncate(q2.x), dy = Truncate(q2.y);
    return Ccw(ax, ay, cx, cy, dx, dy) != Ccw(bx, by, cx, cy, dx, dy) &&
           Ccw(ax, ay, bx, by, cx, cy) != Ccw(ax, ay, bx, by, dx, dy);
}

bool SegmentCrossesOutline(const CQN_Point& s0, const CQN_Point& s1, const CQN_PointList& outline)
{
    for (std::size_t j = 0; j + 1 < outline.size(); ++j) {
        // Edges that meet at s0 touch the tested segment there and would otherwise be able to
        // reject it.
        if (outline[j] == s0 || outline[j + 1] == s0)
            continue;
        if (SegmentsCross(s0, s1, outline[j], outline[j + 1]))
            return true;
    }
    return false;
}

double CosineAtVertex(const CQN_Point& o, const CQN_Point& a, const CQN_Point& b)
{
    // A side of zero length gives 0 / 0, a NaN that fails both comparisons in FindHullMidPoint, so
    // that candidate is passed over.
    const CQN_Point u = a - o, v = b - o;
    return CQN_Point::Dot(u, v) / std::sqrt(CQN_Point::SquaredLength(u) * CQN_Point::SquaredLength(v));
}

bool FindHullMidPoint(const ConcaveHullOptions& options, const CQN_Point& e0, const CQN_Point& e1,
                      const CQN_PointList& candidates, const CQN_PointList& outline, CQN_Point& chosen)
{
    double best1 = options.maxConcaveAngleCosine, best2 = options.maxConcaveAngleCosine;
    bool found = false;
    for (const CQN_Point& p : candidates) {
        const double c1 = CosineAtVertex(e0, e1, p);
        const double c2 = CosineAtVertex(e1, e0, p);
        // A candidate must beat the best so far at both ends. For the edge (0, 0)-(10, 0), (5, 2)
        // scores 0.93 twice; (2, 1) scores 0.89 and 0.99 and does not replace it, while (5, 1)
        // scores 0.98 twice and does. The costlier crossing tests run last.
        if (c1 > best1 && c2 > best2 && !SegmentCrossesOutline(e0, p, outline) &&
            !SegmentCrossesOutline(e1, p, outline)) {
            chosen = p;
            best1 = c1;
            best2 = c2;
            found = true;
        }
    }
    return found;
}

std::string EdgeKey(const CQN_Point& a, const CQN_Point& b)
{
    // The key depends on direction and rounds to six decimals, so edges that agree to that
    // precision share one entry.
    return fmt::format("{:.6f},{:.6f},{:.6f},{:.6f}", a.x, a.y, b.x, b.y);
}

/// Digs the outline in towards inner points at every edge of at least
/// concavity length, pass after pass until a pass inserts nothing.
void DigConcaveHull(const ConcaveHullOptions& options, CQN_PointList& outline, ConcaveHullGrid& grid,
                    int concavity, double maxSearchW, double maxSearchH)
{
    const std::int32_t cellSize = grid.CellSize();
    const double maxEdge2 = static_cast<double>(concavity) * static_cast<double>(concavity);
    std::unordered_set<std::string> skip;
    for (bool inserted = true; inserted;) {
        inserted = false;
        for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
            const CQN_Point e0 = outline[i], e1 = outline[i + 1];
            if (CQN_Point::SquaredLength(e1 - e0) < maxEdge2)
                continue;
            const std::string key = EdgeKey(e0, e1);
            if (skip.count(key) != 0)
                continue;
            double bx0 = std::min(e0.x, e1.x), bx1 = std::max(e0.x, e1.x);
            double by0 = std::min(e0.y, e1.y), by1 = std::max(e0.y, e1.y);
            CQN_Point mid;
            bool found = false;
            for (int k = 0;; ++k) {
                // The growth adds up: with cell size 10 the margin around the edge's box is 0, 10,
                // 30, then 60. The search ends on a hit or once both sides reach their limits.
                const double grow = static_cast<double>(cellSize) * k;
                bx0 -= grow, by0 -= grow, bx1 += grow, by1 += grow;
                found = FindHullMidPoint(options, e0, e1, grid.RangePoints(bx0, by0, bx1, by1), outline, mid);
                if (found || !(maxSearchW > bx1 - bx0 || maxSearchH > by1 - by0))
                    break;
            }
            // A search without a hit always ends with this true, so later passes do not repeat it
            // for the same edge.
            if (bx1 - bx0 >= maxSearchW && by1 - by0 >= maxSearchH)
                skip.insert(key);
            if (found) {
                // The loop goes on with the edge from mid to e1; the edge from e0 to mid waits for
                // the next pass. Each insertion uses up a grid point, so the passes end.
                outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(i) + 1, mid);
                grid.RemovePoint(mid);
                inserted = true;
            }
        }
    }
}

} // namespace

bool ComputeConcaveHull(const ConcaveHullOptions& options, CQN_PointList& points, int concavity,
                        CQN_PointList& out)
{
    // points and out must be different lists, because out is cleared before points is read.
    RemoveConsecutiveDuplicatePoints(points);
    out.clear();
    if (points.empty())
        return true;

    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const CQN_Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double width = maxX - minX, height = maxY - minY;
    const double maxSearchW = width * options.searchBoxFraction,
                 maxSearchH = height * options.searchBoxFraction;

    CQN_PointList outline = ComputeConvexOutline(points);

    const auto vertexLess = [](const CQN_Point& a, const CQN_Point& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    };
    const std::set<CQN_Point, decltype(vertexLess)> vertices(outline.begin(), outline.end(), vertexLess);

    // A dense or collinear set would give cells of size 0, whose search box
    // never grows; a cell is at least one unit wide.
    const double rawCell = std::floor(width * height / static_cast<double>(points.size()) + 0.5);
    // The area per point serves as the cell's side: 200 points over 100 by 50 give 25.
    const auto cellSize = static_cast<std::int32_t>(std::clamp(rawCell, 1.0, 2147483647.0));
    ConcaveHullGrid grid(cellSize);
    for (const CQN_Point& p : points)
        if (vertices.find(p) == vertices.end())
            grid.AddPoint(p);

    DigConcaveHull(options, outline, grid, concavity, maxSearchW, maxSearchH);
    out = std::move(outline);
    return true;
}
