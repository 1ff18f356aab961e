// Freehand, lasso, brush and eraser strokes turned into shapes.

#include "model/freehand/ObjectShapeFreehand.h"

#include "foundation/geometry/Polyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CQN_VeskObjectShapeFreehand::AddPoint(double x, double y)
{
    points.emplace_back(x * UnitsPerInch, y * UnitsPerInch);
}

// Simplifies first, so the fitter sees the reduced points. Straight segments stand in both when no
// fitter is registered and when the fitter returns no path.
std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectShapeFreehand::MakeShape() const
{
    if (points.size() < 2)
        return nullptr;
    const CQN_PointList simple = SimplifyPolyline(points, 1.0);
    // Checked again because simplifying can reduce the number of points.
    if (simple.size() < 2)
        return nullptr;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    std::unique_ptr<CQN_VeskPath> path;
    if (const auto& fit = DerivedBuilders().fitCurve)
        path = fit(simple, smoothing);
    if (!path) {
        path = std::make_unique<CQN_VeskPath>();
        path->MoveTo(simple[0].x, simple[0].y);
        for (std::size_t i = 1; i < simple.size(); ++i)
            path->LineTo(simple[i].x, simple[i].y);
    }
    // The path has to be in the list before the bounds are recomputed, or they would not cover it.
    shape->GetPathList().AddPath(std::move(path));
    shape->GetPathList().RecomputeBounds();
    shape->UpdateVisualBounds();
    return shape;
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectShapeFreehandLasso::MakeShape() const
{
    // Too few points give an empty list, so the single check below covers both a short stroke and
    // one that simplifying reduced too far.
    const CQN_PointList simple = points.size() >= 3 ? SimplifyPolyline(points, 1.0) : CQN_PointList();
    if (simple.size() < 3)
        return nullptr;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(simple[0].x, simple[0].y);
    for (std::size_t i = 1; i < simple.size(); ++i)
        path->LineTo(simple[i].x, simple[i].y);
    // A closed path ends on a repeat of its start.
    if (simple.back().x != simple[0].x || simple.back().y != simple[0].y)
        path->LineTo(simple[0].x, simple[0].y);
    // Points (0,0), (10,0), (10,10) become a move, two lines and a third line back to (0,0). A
    // stroke that already ends on its start gets no extra zero-length line.
    path->closed = true;
    shape->GetPathList().AddPath(std::move(path));
    shape->GetPathList().RecomputeBounds();
    shape->UpdateVisualBounds();
    return shape;
}

// --- Brush and eraser --------------------------------------------------------------

void CQN_VeskObjectShapeFreehandBrush::SetNib(NibShape shape, double size)
{
    nib_shape = shape == NibShape::Circle ? NibShape::Circle : NibShape::Square;
    nib_size = size;
}

// Steps are measured from the last dragged point, not the last stamp, so spacing starts afresh
// with each call. With a step of 0.5 and a distance of 1.2, stamps fall at 0.5 and 1.0, then on
// the new point itself.
void CQN_VeskObjectShapeFreehandBrush::AddPoint(double x, double y)
{
    const CQN_Point p{x * UnitsPerInch, y * UnitsPerInch};
    if (!points.empty()) {
        const CQN_Point last = points.back();
        // The floor of 0.5 keeps the step above zero even for a nib of size 0; otherwise the loop
        // below would never advance. A repeated point has length 0, so the loop is skipped and
        // nothing is divided by zero.
        const double step = std::max(0.5, 0.05 * nib_size * UnitsPerInch);
        const double dx = p.x - last.x, dy = p.y - last.y;
        const double length = std::hypot(dx, dy);
        // Stamps between the points keep a fast stroke continuous.
        for (double d = step; d < length; d += step)
            stamps.emplace_back(last.x + dx * d / length, last.y + dy * d / length);
    }
    stamps.push_back(p);
    points.push_back(p);
}

// The start point is not repeated at the end; the caller closes the path. For a circle, a half
// size of 50 units gives 62.8, rounded up to 63 points, while 5 units gives 7, raised to 12.
std::vector<CQN_Point> CQN_VeskObjectShapeFreehandBrush::NibOutline(const CQN_Point& c) const
{
    const double half = nib_size * UnitsPerInch / 2;
    if (nib_shape == NibShape::Square)
        return {{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half}, {c.x - half, c.y + half}};
    // A circle sampled about every 5 units along its rim, at least 12 points.
    const int count = std::max(12, static_cast<int>(std::ceil(2 * std::numbers::pi * half / 5)));
    std::vector<CQN_Point> outline;
    outline.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * i / count;
        outline.emplace_back(c.x + half * std::cos(a), c.y + half * std::sin(a));
    }
    return outline;
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectShapeFreehandBrush::MakeShape() const
{
    if (stamps.empty())
        return nullptr;
    // One shape per stamp: the union of them all is the painted area.
    std::vector<std::unique_ptr<CQN_VeskObjectShape>> shapes;
    // Borrowed pointers to the stamps that the list above owns; that list must outlive the union
    // call.
    std::vector<CQN_VeskObject*> objects;
    shapes.reserve(stamps.size());
    for (const CQN_Point& centre : stamps) {
        const std::vector<CQN_Point> outline = NibOutline(centre);
        auto stamp = std::make_unique<CQN_VeskObjectShape>();
        auto path = std::make_unique<CQN_VeskPath>();
        path->MoveTo(outline[0].x, outline[0].y);
        for (std::size_t i = 1; i < outline.size(); ++i)
            path->LineTo(outline[i].x, outline[i].y);
        path->Close();
        stamp->GetPathList().AddPath(std::move(path));
        stamp->GetPathList().RecomputeBounds();
        stamp->UpdateVisualBounds();
        // The raw pointer is taken before the move, which leaves the local one null.
        objects.push_back(stamp.get());
        shapes.push_back(std::move(stamp));
    }
    // A lone stamp, such as a click without a drag, needs no union and so works without a
    // registered one.
    if (shapes.size() == 1)
        return std::move(shapes.front());
    const auto& unite = DerivedBuilders().uniteOutlines;
    return unite ? unite(objects) : nullptr;
}
