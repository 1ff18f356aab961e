/*
 * Keeps the guide line for text on a path and converts between points and arc lengths along it.
 * FollowObject fills the guide from another object's outline, and the query methods then read that
 * one flattened path. GetNearestDistance turns a point into a distance, and GetPointAndTangent
 * turns a distance back into a point and a direction. Because the path is flattened, both can
 * treat each pair of neighbouring nodes as a straight piece.
 */
#include "model/object/ObjectPath.h"

#include <cmath>

namespace {
constexpr double kGuideStep = 5.0;
}

bool CQN_VeskObjectPath::FollowObject(CQN_VeskObject* source)
{
    if (!source)
        return false;
    ClearContent();
    // The link is set before the path count is checked, so it names the source even when the call
    // then returns false.
    followed = source;
    const CQN_VeskPathList* list = source->GetEffectivePathList(EffectivePaths::All);
    if (!list || list->GetCount() != 1) {
        UpdateVisualBounds();
        return false;
    }
    path_list.AddPath(list->GetPath(0)->CreateFlattened(kGuideStep));
    path_list.RecomputeBounds();
    UpdateVisualBounds();
    if (following_text)
        following_text->LayoutOnPath();
    return true;
}

double CQN_VeskObjectPath::GetLength() const
{
    return path_list.IsEmpty() ? 0.0 : path_list.GetPath(0)->GetLength();
}

bool CQN_VeskObjectPath::GetNearestDistance(double x, double y, double& distance) const
{
    if (path_list.IsEmpty())
        return false;
    const CQN_VeskPath& guide = *path_list.GetPath(0);
    const auto nearest = guide.NearestPoint(x, y);
    if (nearest.startIndex < 0)
        return false;
    const auto nodes = guide.Nodes();
    double along = 0;
    for (int i = 0; i < nearest.startIndex; ++i)
        along += std::hypot(nodes[std::size_t(i + 1)].x - nodes[std::size_t(i)].x,
                            nodes[std::size_t(i + 1)].y - nodes[std::size_t(i)].y);
    // Whole pieces before the hit come first, then the part inside the hit piece. With nodes
    // (0,0), (3,4), (3,10) and a nearest point (3,6) on piece 1, the result is 5 + 2 = 7.
    along += std::hypot(nearest.x - nodes[std::size_t(nearest.startIndex)].x,
                        nearest.y - nodes[std::size_t(nearest.startIndex)].y);
    distance = along;
    return true;
}

bool CQN_VeskObjectPath::GetPointAndTangent(double distance, CQN_Point& point, CQN_Point& tangent) const
{
    if (path_list.IsEmpty())
        return false;
    const auto nodes = path_list.GetPath(0)->Nodes();
    if (nodes.empty())
        return false;
    if (nodes.size() == 1) {
        point = CQN_Point(nodes[0].x, nodes[0].y);
        tangent = CQN_Point(1, 0);
        return true;
    }
    double walked = 0;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const double dx = nodes[i + 1].x - nodes[i].x, dy = nodes[i + 1].y - nodes[i].y;
        const double len = std::hypot(dx, dy);
        const bool last = i + 2 == nodes.size();
        // Pieces of zero length are skipped because t and the tangent divide by len. The last
        // piece accepts any distance, so an overshoot clamps to t = 1, while a negative distance
        // clamps to t = 0 on the first piece with a length. The fallback below the loop is reached
        // only when the last piece has no length or no piece qualifies.
        if (len > 0 && (distance <= walked + len || last)) {
            const double t = std::clamp((distance - walked) / len, 0.0, 1.0);
            point = CQN_Point(nodes[i].x + dx * t, nodes[i].y + dy * t);
            tangent = CQN_Point(dx / len, dy / len);
            return true;
        }
        walked += len;
    }
    const auto& end = nodes.back();
    point = CQN_Point(end.x, end.y);
    tangent = CQN_Point(1, 0);
    return true;
}
