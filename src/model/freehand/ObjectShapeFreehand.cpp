// Freehand and lasso strokes turned into shapes.

#include "model/freehand/ObjectShapeFreehand.h"

#include "foundation/geometry/Polyline.h"

void CQN_VeskObjectShapeFreehand::AddPoint(double x, double y)
{
    points.emplace_back(x * UnitsPerInch, y * UnitsPerInch);
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectShapeFreehand::MakeShape() const
{
    if (points.size() < 2)
        return nullptr;
    const CQN_PointList simple = SimplifyPolyline(points, 1.0);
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
    shape->GetPathList().AddPath(std::move(path));
    shape->GetPathList().RecomputeBounds();
    shape->UpdateVisualBounds();
    return shape;
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectShapeFreehandLasso::MakeShape() const
{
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
    path->closed = true;
    shape->GetPathList().AddPath(std::move(path));
    shape->GetPathList().RecomputeBounds();
    shape->UpdateVisualBounds();
    return shape;
}
