// Offset outlines and contour output. Shape::MakeOffset moves every edge of a
// clean polygon sideways and joins the moved edges at each vertex; the raw
// result is cleaned afterwards with the positive rule. Shape::ConvertToPath
// walks a clean polygon's contours into move, line and close commands.

#include "geometry/engine/EnginePath.h"
#include "geometry/engine/Shape.h"

#include <cmath>

namespace {

struct Vec
{
    double x = 0;
    double y = 0;
};

// A vector shorter than 1e-7 becomes (0, 0) instead of a division by almost zero. An edge that
// short then has a zero normal, and both join builders see a cross and a dot product of 0 for it.
Vec Unit(double x, double y)
{
    const double l = std::sqrt(x * x + y * y);
    if (l < 1e-7)
        return {};
    return {x / l, y / l};
}

} // namespace

// AddEdge refuses a loop or a negative index with -1; nothing is written to backData then, so
// joins whose two ends coincide can be passed in freely.
void Shape::AddJoinEdge(int from, int to, const ShapeBackData* back)
{
    const int e = AddEdge(from, to);
    if (e >= 0 && back && hasBackData_)
        backData[static_cast<std::size_t>(e)] = *back;
}

// Replaces the straight join by an arc of radius width around center, turning the radius vector
// step by step from one end to the other.
void Shape::AddRoundJoin(int from, int to, int center, float width)
{
    // Copies, not references: AddPoint below can regrow the point vector while a and s are still
    // in use.
    const ShapePoint a = points[static_cast<std::size_t>(from)];
    const ShapePoint b = points[static_cast<std::size_t>(to)];
    const ShapePoint s = points[static_cast<std::size_t>(center)];
    const double w = width;
    const double abx = a.x - b.x;
    const double aby = a.y - b.y;
    // A small radius or a short chord gets one straight edge. With w = 10 a chord of 4 gives 16 /
    // 10 = 1.6 and stays straight, a chord of 5 gives 2.5 and is rounded.
    if (w < 0.5 || (abx * abx + aby * aby) / w < 2.0) {
        AddJoinEdge(from, to, joinBack_);
        return;
    }
    const double rax = (a.x - s.x) / w;
    const double ray = (a.y - s.y) / w;
    const double rbx = (b.x - s.x) / w;
    const double rby = (b.y - s.y) / w;
    // The cosine of the turn. Rounding can push it just past 1 or -1, where acos gives NaN, so
    // both ends are answered without it.
    const double dot = rax * rbx + ray * rby;
    double angle = 0;
    if (dot >= 1)
        angle = 0;
    else if (dot <= -1 || (rax == -rbx && ray == -rby))
        angle = M_PI;
    else
        angle = std::acos(dot);
    // The step in radians shrinks with the radius but stays above 0.02. Width 10 gives 10 / 20 +
    // 0.02 = 0.52, so a quarter turn of 1.571 gets floor(3.02) = 3 arc points.
    float step = 10.0f / (width + 10.0f);
    step += 0.02f;
    double signedStep = step;
    if (rax * rby - ray * rbx < 0)
        signedStep = -signedStep;
    // The count uses the step's magnitude so that both turning directions
    // get their arc points.
    const int count = static_cast<int>(std::floor(angle / std::fabs(signedStep)));
    const double c = std::cos(signedStep);
    const double sn = std::sin(signedStep);
    double x = a.x - s.x;
    double y = a.y - s.y;
    int previous = from;
    for (int i = 0; i < count; ++i) {
        const double nx = x * c - y * sn;
        const double ny = y * c + x * sn;
        x = nx;
        y = ny;
        const int p = AddPoint(x + s.x, y + s.y);
        AddJoinEdge(previous, p, joinBack_);
        previous = p;
    }
    // Ending on the existing point closes the arc exactly, whatever rounding the repeated rotation
    // gathered.
    AddJoinEdge(previous, to, joinBack_);
}

// Joins the moved copies of p and i at vertex s when growing; both move against their left
// normals, away from the filled side. Point a ends the copy of p and b starts that of i. A
// negative c is a turn toward the filled side, which opens a gap. For s = (10, 10), w = 2, da =
// (1, 0) and db = (0, -1), a is (10, 12) and b is (12, 10).
void Shape::AddOutsetJoin(Shape& source, int i, int p, int s, double w, int join, double miter)
{
    // Unit vectors of the neighbouring edge p and of edge i, and their left normals.
    const ShapeEdge& ep = source.edges[static_cast<std::size_t>(p)];
    const ShapeEdge& ei = source.edges[static_cast<std::size_t>(i)];
    const Vec da = Unit(ep.dx, ep.dy);
    const Vec db = Unit(ei.dx, ei.dy);
    const Vec na{da.y, -da.x};
    const Vec nb{db.y, -db.x};
    const ShapePoint sp = source.points[static_cast<std::size_t>(s)];
    const double c = da.x * db.y - da.y * db.x;
    int a = -1;
    int b = -1;
    auto add = [this](double x, double y) { return AddPoint(x, y); };
    if (c <= -0.0001) {
        a = add(sp.x - w * na.x, sp.y - w * na.y);
        b = add(sp.x - w * nb.x, sp.y - w * nb.y);
        if (join == static_cast<int>(JoinType::Pointed)) {
            // u halves the angle between the normals and the moved edges meet at distance t from s
            // along it. In the example above unb = 0.707, t = 2.83 and the tip is (12, 12).
            const Vec u = Unit(na.x + nb.x, na.y + nb.y);
            const double unb = u.x * nb.x + u.y * nb.y;
            const double t = unb != 0 ? w / unb : 0;
            // The miter is a distance from s along u. It is raised to at least w * unb, where the
            // chord from a to b lies, so a small miter gives the straight join and not a notch.
            const double l = std::max(w * unb, miter);
            if (l < t) {
                const double udb = u.x * db.x + u.y * db.y;
                const double h = udb != 0 ? (t - l) * unb / udb : 0;
                // q2 lies on the moved copy of p, q1 on that of i: the cut
                // runs from A's side to B's, so that it does not cross itself.
                const int q1 = add(sp.x - l * u.x - h * u.y, sp.y - l * u.y + h * u.x);
                const int q2 = add(sp.x - l * u.x + h * u.y, sp.y - l * u.y - h * u.x);
                AddJoinEdge(a, q2, joinBack_);
                AddJoinEdge(q2, q1, joinBack_);
                AddJoinEdge(q1, b, joinBack_);
            } else {
                const int tip = add(sp.x - t * u.x, sp.y - t * u.y);
                AddJoinEdge(a, tip, joinBack_);
                AddJoinEdge(tip, b, joinBack_);
            }
        } else if (join == static_cast<int>(JoinType::Round)) {
            // The arc's centre is added as a point without edges; the sweep passes over such
            // points.
            AddRoundJoin(a, b, AddPoint(sp.x, sp.y), static_cast<float>(w));
        } else {
            AddJoinEdge(a, b, joinBack_);
        }
    } else if (c >= 0.0001) {
        a = add(sp.x - w * na.x, sp.y - w * na.y);
        b = add(sp.x - w * nb.x, sp.y - w * nb.y);
        // The moved edges overlap here. Going through s itself keeps the outline connected, and
        // the small loop this makes lies inside the grown area, where the positive rule absorbs
        // it.
        const int mid = add(sp.x, sp.y);
        AddJoinEdge(a, mid, joinBack_);
        AddJoinEdge(mid, b, joinBack_);
    } else if (da.x * db.x + da.y * db.y <= 0.9999) {
        // The outline turns back on itself, so the spike gets a flat end of width 2w under every
        // join type.
        a = add(sp.x - w * na.x, sp.y - w * na.y);
        b = add(sp.x + w * na.x, sp.y + w * na.y);
        AddJoinEdge(a, b, joinBack_);
    } else {
        // Nearly straight on: both moved edges share one point and need no join edge.
        a = b = add(sp.x - w * na.x, sp.y - w * na.y);
    }
    // Each call fills one end of two different records. An end that stays at -1 makes AddEdge
    // refuse the moved edge later.
    source.sweepData[static_cast<std::size_t>(i)].resultStart = b;
    source.sweepData[static_cast<std::size_t>(p)].resultEnd = a;
}

// The counterpart for shrinking: points move along the left normals, so the gap opens where c is
// positive. The join edges run from b to a, and MakeOffset turns them round afterwards.
void Shape::AddInsetJoin(Shape& source, int i, int p, int s, double w, int join, double miter)
{
    const ShapeEdge& ep = source.edges[static_cast<std::size_t>(p)];
    const ShapeEdge& ei = source.edges[static_cast<std::size_t>(i)];
    const Vec da = Unit(ep.dx, ep.dy);
    const Vec db = Unit(ei.dx, ei.dy);
    const Vec na{da.y, -da.x};
    const Vec nb{db.y, -db.x};
    const ShapePoint sp = source.points[static_cast<std::size_t>(s)];
    const double c = da.x * db.y - da.y * db.x;
    int a = -1;
    int b = -1;
    auto add = [this](double x, double y) { return AddPoint(x, y); };
    if (c >= 0.0001) {
        a = add(sp.x + w * na.x, sp.y + w * na.y);
        b = add(sp.x + w * nb.x, sp.y + w * nb.y);
        if (join == static_cast<int>(JoinType::Pointed)) {
            const Vec u = Unit(na.x + nb.x, na.y + nb.y);
            const double unb = u.x * nb.x + u.y * nb.y;
            const double t = unb != 0 ? w / unb : 0;
            const double l = std::max(w * unb, miter);
            if (l < t) {
                const double udb = u.x * db.x + u.y * db.y;
                const double h = udb != 0 ? (t - l) * unb / udb : 0;
                // q1 lies on the moved copy of i, q2 on that of p.
                const int q1 = add(sp.x + l * u.x + h * u.y, sp.y + l * u.y - h * u.x);
                const int q2 = add(sp.x + l * u.x - h * u.y, sp.y + l * u.y + h * u.x);
                AddJoinEdge(b, q1, joinBack_);
                AddJoinEdge(q1, q2, joinBack_);
                AddJoinEdge(q2, a, joinBack_);
            } else {
                const int tip = add(sp.x + t * u.x, sp.y + t * u.y);
                AddJoinEdge(b, tip, joinBack_);
                AddJoinEdge(tip, a, joinBack_);
            }
        } else if (join == static_cast<int>(JoinType::Round)) {
            AddRoundJoin(b, a, AddPoint(sp.x, sp.y), static_cast<float>(w));
        } else {
            AddJoinEdge(b, a, joinBack_);
        }
    } else if (c <= -0.0001) {
        a = add(sp.x + w * na.x, sp.y + w * na.y);
        b = add(sp.x + w * nb.x, sp.y + w * nb.y);
        // The detour through s makes a loop that winds against the fill, so the positive rule
        // removes it.
        const int mid = add(sp.x, sp.y);
        AddJoinEdge(b, mid, joinBack_);
        AddJoinEdge(mid, a, joinBack_);
    } else if (da.x * db.x + da.y * db.y <= 0.9999) {
        a = add(sp.x + w * na.x, sp.y + w * na.y);
        b = add(sp.x - w * na.x, sp.y - w * na.y);
        AddJoinEdge(b, a, joinBack_);
    } else {
        a = b = add(sp.x + w * na.x, sp.y + w * na.y);
    }
    source.sweepData[static_cast<std::size_t>(i)].resultStart = b;
    source.sweepData[static_cast<std::size_t>(p)].resultEnd = a;
}

// Builds a raw outline that can still cross itself. The source must be a clean polygon; its
// incidence lists are re-sorted and its sweep records serve as scratch space and are dropped at
// the end.
int Shape::MakeOffset(Shape* source, double distance, int join, double miter)
{
    Reset(0, 0);
    if (!source || source == this)
        return static_cast<int>(ShapeResult::Unusable);
    EnableBackData(source->HasBackData());
    if (distance == 0) {
        Reset(source->PointCount(), source->EdgeCount());
        for (const ShapePoint& p : source->points)
            AddPoint(p.x, p.y);
        for (const ShapeEdge& e : source->edges)
            AddEdge(e.start, e.end);
        return static_cast<int>(ShapeResult::Ok);
    }
    if (source->PointCount() < 2 || source->EdgeCount() < 2 || source->isPolygon != 1)
        return static_cast<int>(ShapeResult::Unusable);
    const double w = std::fabs(distance);
    source->SortEdges();
    source->EnableSweepData(true);
    for (ShapeSweepRecord& r : source->sweepData)
        r = ShapeSweepRecord{};
    // Joins and moved edges go into this shape; the indices of the moved
    // edges' ends wait in the source's sweep records.
    for (int i = 0; i < source->EdgeCount(); ++i) {
        const ShapeEdge& ei = source->edges[static_cast<std::size_t>(i)];
        const int s = ei.start;
        int p = -1;
        if (distance > 0) {
            // With the lists in clockwise order, the next edge lies across the empty wedge on i's
            // right and the previous one across the filled wedge on its left. Where several
            // contours touch at s, this pairs the two edges that bound the same wedge. Both
            // searches wrap round the list.
            p = ei.nextAtStart;
            if (p < 0)
                p = source->points[static_cast<std::size_t>(s)].firstEdge;
        } else {
            p = ei.prevAtStart;
            if (p < 0)
                p = source->points[static_cast<std::size_t>(s)].lastEdge;
        }
        ShapeBackData back;
        joinBack_ = nullptr;
        if (source->HasBackData()) {
            const ShapeBackData& bi = source->backData[static_cast<std::size_t>(i)];
            const ShapeBackData& bp = source->backData[static_cast<std::size_t>(p)];
            back.pathId = bi.pathId;
            // A join between two consecutive pieces of one command takes their common parameter at
            // both ends, such as 0.5 to 0.5. Otherwise it falls back to piece 0 at parameter 0.
            if (bp.pathId == bi.pathId && bp.pieceId == bi.pieceId && bp.tEnd == bi.tStart) {
                back.pieceId = bi.pieceId;
                back.tStart = back.tEnd = bi.tStart;
            } else {
                back.pieceId = 0;
                back.tStart = back.tEnd = 0;
            }
            joinBack_ = &back;
        }
        if (distance > 0)
            AddOutsetJoin(*source, i, p, s, w, join, miter);
        else
            AddInsetJoin(*source, i, p, s, w, join, miter);
        // back dies with this iteration, so the pointer to it must not outlive it.
        joinBack_ = nullptr;
    }
    // Must run before the moved edges are added: at this moment the shape holds join edges alone,
    // and the moved edges already have the source's direction.
    if (distance < 0)
        for (int e = 0; e < EdgeCount(); ++e)
            InvertEdge(e);
    for (int i = 0; i < source->EdgeCount(); ++i) {
        const ShapeSweepRecord& r = source->sweepData[static_cast<std::size_t>(i)];
        const int e = AddEdge(r.resultStart, r.resultEnd);
        if (e >= 0 && HasBackData())
            backData[static_cast<std::size_t>(e)] = source->backData[static_cast<std::size_t>(i)];
    }
    source->EnableSweepData(false);
    return static_cast<int>(ShapeResult::Ok);
}

// Walks unvisited edges depth first. A graph with fewer than two points or edges returns before
// the path is touched.
void Shape::ConvertToPath(Path* path)
{
    if (!path || PointCount() < 2 || EdgeCount() < 2)
        return;
    path->Reset();
    EnablePointData(true);
    EnableEdgeData(true);
    EnableWindingData(true);
    for (int i = 0; i < PointCount(); ++i) {
        pointData[static_cast<std::size_t>(i)].snappedX = EngineRound(points[static_cast<std::size_t>(i)].x);
        pointData[static_cast<std::size_t>(i)].snappedY = EngineRound(points[static_cast<std::size_t>(i)].y);
    }
    SortEdges();
    for (int e = 0; e < EdgeCount(); ++e)
        windingData[static_cast<std::size_t>(e)] = ShapeWindingRecord{};
    auto W = [this](int e) -> ShapeWindingRecord& { return windingData[static_cast<std::size_t>(e)]; };
    auto at = [this](int p) {
        const ShapePoint& pt = points[static_cast<std::size_t>(p)];
        return CQN_Point(pt.x, pt.y);
    };
    int order = 0;
    for (int p = 0; p < PointCount(); ++p) {
        const int first = points[static_cast<std::size_t>(p)].firstEdge;
        if (first < 0 || W(first).visited)
            continue;
        int e = first;
        while (e >= 0 && (edges[static_cast<std::size_t>(e)].end == p || W(e).visited))
            e = NextAt(p, e);
        if (e < 0)
            continue;
        // The contour starts at the far end of its first edge, and Close draws that edge last. For
        // a triangle A, B, C this gives move B, line C, line A, close.
        path->MoveTo(at(edges[static_cast<std::size_t>(e)].end));
        W(e).visited = true;
        W(e).visitOrder = order++;
        bool pending = false;
        int cur = e;
        for (;;) {
            const int q = edges[static_cast<std::size_t>(cur)].end;
            int found = -1;
            // The search goes clockwise from the edge just walked and wraps round, so the first
            // candidate is the outgoing edge across the same filled wedge.
            for (int it = NextAt(q, cur);; it = NextAt(q, it)) {
                if (it < 0)
                    it = points[static_cast<std::size_t>(q)].firstEdge;
                if (it == cur || it < 0)
                    break;
                if (!W(it).visited && edges[static_cast<std::size_t>(it)].start == q) {
                    found = it;
                    break;
                }
            }
            if (found >= 0) {
                if (pending) {
                    path->MoveTo(at(q));
                    pending = false;
                }
                W(found).visited = true;
                W(found).visitOrder = order++;
                W(found).walkParent = cur;
                W(cur).walkNext = found;
                path->LineTo(at(edges[static_cast<std::size_t>(found)].end));
                cur = found;
                continue;
            }
            if (!pending) {
                path->Close();
                pending = true;
            }
            // Steps back along the walk to find branches left open at earlier points. A branch
            // starts with its own move, and the walk ends when the first edge, which has no
            // parent, is passed.
            cur = W(cur).walkParent;
            if (cur < 0)
                break;
        }
    }
    EnableEdgeData(false);
    EnableWindingData(false);
}
