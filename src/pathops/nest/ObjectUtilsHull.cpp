#include "pathops/nest/ObjectUtilsHull.h"

#include "foundation/geometry/Hulls.h"
#include "model/path/PathList.h"

#include <cmath>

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
        for (std::size_t n = 0; flat && n < flat->GetNodeCount(); ++n)
            sample.emplace_back(flat->GetNode(n)->x, flat->GetNode(n)->y);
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
