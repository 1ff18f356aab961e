#include "formats/FlattenOutlines.h"

#include "foundation/geometry/Point.h"
#include "geometry/engine/Shape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <algorithm>
#include <cmath>
#include <vector>

void FlattenPathListInto(Shape& raw, const CQN_VeskPathList& list, double tolerance, bool append)
{
    if (!append)
        raw.Reset(0, 0);
    for (const auto& entry : list.Paths()) {
        const auto nodes = entry->Nodes();
        if (nodes.size() < 2)
            continue;
        std::vector<CQN_Point> points;
        CQN_Point anchor(nodes[0].x, nodes[0].y);
        points.push_back(anchor);
        for (size_t i = 1; i < nodes.size(); ++i) {
            const CQN_VeskPathNode& n = nodes[i];
            if (n.IsControl() && i + 2 < nodes.size()) {
                const CQN_Point c1(n.x, n.y), c2(nodes[i + 1].x, nodes[i + 1].y),
                    end(nodes[i + 2].x, nodes[i + 2].y);
                // Wang's bound on the pieces of a cubic within the tolerance.
                const double bend =
                    std::max(std::hypot(anchor.x - 2 * c1.x + c2.x, anchor.y - 2 * c1.y + c2.y),
                             std::hypot(c1.x - 2 * c2.x + end.x, c1.y - 2 * c2.y + end.y));
                // Clamped as a double: a bend past the range of int (or no
                // number at all) takes the most or the fewest pieces.
                const double wanted = std::ceil(std::sqrt(0.75 * bend / tolerance));
                const int pieces = wanted >= 256 ? 256 : wanted >= 1 ? static_cast<int>(wanted) : 1;
                for (int k = 1; k <= pieces; ++k) {
                    const double t = static_cast<double>(k) / pieces, u = 1 - t;
                    points.emplace_back(u * u * u * anchor.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x +
                                            t * t * t * end.x,
                                        u * u * u * anchor.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y +
                                            t * t * t * end.y);
                }
                anchor = end;
                i += 2;
            } else if (n.IsControl()) {
                break;
            } else {
                anchor = CQN_Point(n.x, n.y);
                points.push_back(anchor);
            }
        }
        while (points.size() > 1 &&
               std::hypot(points.back().x - points.front().x, points.back().y - points.front().y) < 1e-9)
            points.pop_back();
        if (points.size() < 3)
            continue;
        const int first = raw.AddPoint(points[0].x, points[0].y);
        int previous = first;
        for (size_t k = 1; k < points.size(); ++k) {
            const int next = raw.AddPoint(points[k].x, points[k].y);
            (void)raw.AddEdge(previous, next);
            previous = next;
        }
        (void)raw.AddEdge(previous, first);
    }
}
