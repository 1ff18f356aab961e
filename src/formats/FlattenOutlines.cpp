#include "formats/FlattenOutlines.h"

#include "foundation/geometry/Point.h"
#include "geometry/engine/ObjectEngine.h"
#include "geometry/engine/Shape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

/// One subpath closed into a polygon in `points` (x and y in turn), each
/// cubic cut into as few lines as keep within the tolerance; a closing point
/// that repeats the first is dropped.
void FlattenSubpath(const CQN_VeskPath& path, double tolerance, std::vector<double>& points)
{
    points.clear();
    const auto nodes = path.Nodes();
    if (nodes.size() < 2)
        return;
    CQN_Point anchor(nodes[0].x, nodes[0].y);
    points.push_back(anchor.x);
    points.push_back(anchor.y);
    for (size_t i = 1; i < nodes.size(); ++i) {
        const CQN_VeskPathNode& n = nodes[i];
        if (n.IsControl() && i + 2 < nodes.size()) {
            const CQN_Point c1(n.x, n.y), c2(nodes[i + 1].x, nodes[i + 1].y),
                end(nodes[i + 2].x, nodes[i + 2].y);
            // Wang's bound on the pieces of a cubic within the tolerance.
            const double bend = std::max(std::hypot(anchor.x - 2 * c1.x + c2.x, anchor.y - 2 * c1.y + c2.y),
                                         std::hypot(c1.x - 2 * c2.x + end.x, c1.y - 2 * c2.y + end.y));
            // Clamped as a double: a bend past the range of int (or no
            // number at all) takes the most or the fewest pieces.
            const double wanted = std::ceil(std::sqrt(0.75 * bend / tolerance));
            const int pieces = wanted >= 256 ? 256 : wanted >= 1 ? static_cast<int>(wanted) : 1;
            for (int k = 1; k <= pieces; ++k) {
                const double t = static_cast<double>(k) / pieces, u = 1 - t;
                points.push_back(u * u * u * anchor.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x +
                                 t * t * t * end.x);
                points.push_back(u * u * u * anchor.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y +
                                 t * t * t * end.y);
            }
            anchor = end;
            i += 2;
        } else if (n.IsControl()) {
            break;
        } else {
            anchor = CQN_Point(n.x, n.y);
            points.push_back(anchor.x);
            points.push_back(anchor.y);
        }
    }
    while (points.size() > 2 &&
           std::hypot(points[points.size() - 2] - points[0], points.back() - points[1]) < 1e-9)
        points.resize(points.size() - 2);
}

} // namespace

void FlattenPathListInto(Shape& raw, const CQN_VeskPathList& list, double tolerance, bool append)
{
    if (!append)
        raw.Reset(0, 0);
    std::vector<double> points;
    for (const auto& entry : list.Paths()) {
        FlattenSubpath(*entry, tolerance, points);
        if (points.size() < 6)
            continue;
        const int first = raw.AddPoint(points[0], points[1]);
        int previous = first;
        for (size_t k = 2; k < points.size(); k += 2) {
            const int next = raw.AddPoint(points[k], points[k + 1]);
            (void)raw.AddEdge(previous, next);
            previous = next;
        }
        (void)raw.AddEdge(previous, first);
    }
}

std::pair<double, int> ShapeExtent(const Shape& shape)
{
    double area = 0;
    for (const ShapeEdge& edge : shape.edges) {
        if (edge.start < 0 || edge.end < 0)
            continue;
        const ShapePoint& a = shape.points[static_cast<size_t>(edge.start)];
        const ShapePoint& b = shape.points[static_cast<size_t>(edge.end)];
        area += a.x * b.y - b.x * a.y;
    }
    return {area, shape.EdgeCount()};
}

double FineTolerance(double diagonal)
{
    return std::clamp(diagonal / 2000, 1e-6, 0.05);
}

namespace {

/// Whether the node boxes of two subpaths overlap, so that one may lie in
/// another.
bool SubpathsOverlap(const CQN_VeskPathList& list)
{
    if (list.GetCount() == 1) {
        list.GetPath(0)->RecomputeBounds(); // fresh, as each of several is below
        return false;
    }
    std::vector<CQN_VeskBounds> boxes;
    boxes.reserve(list.GetCount());
    for (const auto& path : list.Paths()) {
        path->RecomputeBounds();
        boxes.push_back(path->GetNodeBounds());
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const CQN_VeskBounds& a, const CQN_VeskBounds& b) { return a.x0 < b.x0; });
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].x0 <= boxes[i].x1; ++j)
            if (boxes[j].y0 <= boxes[i].y1 && boxes[i].y0 <= boxes[j].y1)
                return true;
    return false;
}

/// The coarse outline of the list as its edges, in the order and with the
/// point numbers that `FlattenPathListInto` gives them.
void CoarseSegments(const CQN_VeskPathList& list, double tolerance, NonzeroScratch& scratch)
{
    using Segment = NonzeroScratch::Segment;
    std::vector<double>& points = scratch.points;
    std::vector<Segment>& segments = scratch.segments;
    segments.clear();
    int base = 0;
    for (const auto& entry : list.Paths()) {
        FlattenSubpath(*entry, tolerance, points);
        if (points.size() < 6)
            continue;
        const int count = static_cast<int>(points.size() / 2);
        for (int k = 1; k < count; ++k)
            segments.push_back(Segment{points[2 * k - 2], points[2 * k - 1], points[2 * k], points[2 * k + 1],
                                       base + k - 1, base + k});
        segments.push_back(Segment{points[2 * count - 2], points[2 * count - 1], points[0], points[1],
                                   base + count - 1, base});
        base += count;
    }
}

/// Whether two edges of the coarse outline that share no end meet; touching
/// counts, so that only outlines sure to be simple answer false. Sorts the
/// segments.
bool EdgesMeet(std::vector<NonzeroScratch::Segment>& segments)
{
    using Segment = NonzeroScratch::Segment;
    auto left = [](const Segment& s) { return std::min(s.x0, s.x1); };
    std::sort(segments.begin(), segments.end(),
              [&left](const Segment& a, const Segment& b) { return left(a) < left(b); });
    auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
        const double d = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        return d > 0 ? 1 : (d < 0 ? -1 : 0);
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const double right = std::max(s.x0, s.x1);
        for (size_t j = i + 1; j < segments.size() && left(segments[j]) <= right; ++j) {
            const Segment& t = segments[j];
            if (s.a == t.a || s.a == t.b || s.b == t.a || s.b == t.b)
                continue; // neighbours along the outline
            if (std::max(t.y0, t.y1) < std::min(s.y0, s.y1) || std::max(s.y0, s.y1) < std::min(t.y0, t.y1))
                continue;
            const int d1 = side(s.x0, s.y0, s.x1, s.y1, t.x0, t.y0),
                      d2 = side(s.x0, s.y0, s.x1, s.y1, t.x1, t.y1);
            const int d3 = side(t.x0, t.y0, t.x1, t.y1, s.x0, s.y0),
                      d4 = side(t.x0, t.y0, t.x1, t.y1, s.x1, s.y1);
            if (d1 * d2 <= 0 && d3 * d4 <= 0)
                return true;
        }
    }
    return false;
}

} // namespace

bool ResolveNonzeroFill(CQN_VeskPathList& list, NonzeroScratch& scratch)
{
    if (list.GetCount() == 0)
        return false;
    // The question is answered on a coarse outline first; only a shape whose
    // rules differ is worked out finely.
    const CQN_VeskBounds box = list.GetBounds();
    const double diagonal = std::hypot(box.Width(), box.Height());
    const double coarse = std::max(diagonal / 200, 1e-6);
    // A region is filled twice only where one subpath lies in another or
    // outlines cross.
    if (!SubpathsOverlap(list)) {
        CoarseSegments(list, coarse, scratch);
        if (!EdgesMeet(scratch.segments))
            return false;
    }
    // The rules are compared on an outline of its own, which the engine may
    // mark up as it reads it.
    Shape raw;
    FlattenPathListInto(raw, list, coarse);
    Shape evenOdd, nonZero;
    (void)evenOdd.ConvertToShape(&raw, static_cast<int>(ShapeFillRule::EvenOdd));
    (void)nonZero.ConvertToShape(&raw, static_cast<int>(ShapeFillRule::NonZero));
    const auto [areaE, edgesE] = ShapeExtent(evenOdd);
    const auto [areaN, edgesN] = ShapeExtent(nonZero);
    if (edgesE == edgesN && std::fabs(areaE - areaN) <= 1e-6 * std::max(1.0, std::fabs(areaN)))
        return false;
    FlattenPathListInto(raw, list, FineTolerance(diagonal));
    // An outline the engine cannot resolve stays as drawn.
    if (nonZero.ConvertToShape(&raw, static_cast<int>(ShapeFillRule::NonZero)) != 0 ||
        nonZero.EdgeCount() == 0)
        return false;
    CQN_VeskObjectEngine outline;
    if (!outline.SetFromShape(&nonZero))
        return false;
    list.Clear();
    (void)list.AppendCopiesOf(&outline.GetPathList());
    return true;
}
