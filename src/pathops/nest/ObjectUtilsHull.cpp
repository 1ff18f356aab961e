#include "pathops/nest/ObjectUtilsHull.h"

#include "foundation/geometry/Hulls.h"
#include "model/path/PathList.h"

#include <algorithm>
#include <cmath>

namespace {

/// A path whose ends lie closer than this is closed by its own last side.
constexpr double kClosingGap = 0.01;
/// Bounds the points of one closing side whatever its length.
constexpr int kMaxClosingSteps = 100000;

} // namespace

void CQN_VeskObjectUtilsHull::SampleHullPoints(CQN_VeskObject* object)
{
    for (std::size_t i = 0; i < object->GetChildCount(); ++i)
        SampleHullPoints(object->GetChild(int(i)));
    CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::All);
    if (!list)
        return;
    const CQN_VeskBounds box = list->GetBounds();
    const double step = (box.x1 - box.x0) * (box.y1 - box.y0) < 100 ? 2.0 : 5.0;
    for (std::size_t i = 0; i < list->GetCount(); ++i) {
        auto flat = list->GetPath(i)->CreateFlattened(step, 1.0, true);
        if (!flat)
            continue;
        const std::size_t first = sample.size();
        for (std::size_t n = 0; n < flat->GetNodeCount(); ++n)
            sample.emplace_back(flat->GetNode(n)->x, flat->GetNode(n)->y);
        // A closed path may end away from its start, its last side drawn by
        // the closed flag alone. That side is sampled at the step as well:
        // without points along it the concave outline cuts across the part.
        if (!flat->closed || sample.size() - first < 2)
            continue;
        const CQN_Point from = sample.back(), to = sample[first];
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        if (!(length > kClosingGap))
            continue;
        const int steps = static_cast<int>(std::min(length / step, double(kMaxClosingSteps)));
        for (int k = 1; k < steps; ++k) {
            const double t = double(k) / steps;
            sample.emplace_back(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }
    }
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectUtilsHull::Build(bool concave)
{
    for (CQN_VeskObject* item : items)
        SampleHullPoints(item);
    if (sample.empty())
        return nullptr;
    CQN_PointList hull;
    if (concave) {
        CQN_PointList points = sample;
        ComputeConcaveHull(ConcaveHullOptions{}, points, concaveLength, hull);
    } else {
        ComputeIntegerConvexHull(sample, hull);
    }
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    if (hull.size() >= 3) {
        CQN_VeskPathList& list = shape->GetPathList();
        list.MoveTo(hull[0].x, hull[0].y);
        for (std::size_t i = 1; i < hull.size(); ++i)
            list.LineTo(hull[i].x, hull[i].y);
        list.EndPath(PathEndClose);
        shape->UpdateVisualBounds();
    }
    return shape;
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectUtilsHull::BuildConvexHull()
{
    return Build(false);
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectUtilsHull::BuildConcaveHull()
{
    return Build(true);
}
