#include "pathops/ObjectUtilsRemoveDoubleLines.h"

#include "pathops/EndpointGrid.h"

#include <cmath>

namespace {

constexpr std::size_t kAhead = 8;

void RemoveDoubles(CQN_VeskPathList& list, double threshold)
{
    const std::size_t n = list.GetCount();
    if (n < 2)
        return;
    std::vector<CQN_VeskBounds> boxes(n);
    std::vector<double> lengths(n, -1.0); // measured when first needed
    std::vector<bool> deleted(n, false);
    // Boxes within the threshold have their top-left corners within it too,
    // so the grid over those corners finds every candidate.
    CQN_VeskPointGrid grid(std::max(threshold, 0.5), n);
    for (std::size_t i = 0; i < n; ++i) {
        // The paths lie apart in memory: asking for one a few places ahead
        // lets its box arrive while this one is read.
        if (i + kAhead < n)
            __builtin_prefetch(&list.GetPath(i + kAhead)->GetBounds());
        boxes[i] = list.GetPath(i)->GetBounds();
        grid.Insert(boxes[i].x0, boxes[i].y0, std::int32_t(i));
    }
    auto lengthOf = [&](std::size_t i) {
        if (lengths[i] < 0)
            lengths[i] = list.GetPath(i)->GetLength();
        return lengths[i];
    };
    std::vector<std::int32_t> near;
    for (std::size_t p = 0; p < n; ++p) {
        if (deleted[p])
            continue;
        const CQN_VeskBounds& pb = boxes[p];
        near.clear();
        grid.Near(pb.x0, pb.y0, near);
        std::sort(near.begin(), near.end()); // list order decides ties
        std::size_t best = n;
        for (std::int32_t qv : near) {
            const auto q = std::size_t(qv);
            if (q == p || deleted[q])
                continue;
            const CQN_VeskBounds& qb = boxes[q];
            if (std::fabs(qb.x0 - pb.x0) > threshold || std::fabs(qb.x1 - pb.x1) > threshold ||
                std::fabs(qb.y0 - pb.y0) > threshold || std::fabs(qb.y1 - pb.y1) > threshold)
                continue;
            if (best == n || lengthOf(q) < lengthOf(best))
                best = q;
        }
        if (best == n)
            continue;
        if (boxes[best].Width() < pb.Width())
            deleted[best] = true;
        else
            deleted[p] = true;
    }
    std::vector<CQN_VeskPath*> gone;
    for (std::size_t i = 0; i < n; ++i)
        if (deleted[i])
            gone.push_back(list.GetPath(i));
    RemovePaths(list, gone);
}

} // namespace

bool CQN_VeskObjectUtilsRemoveDoubleLines::Run(double threshold)
{
    threshold_ = threshold;
    for (CQN_VeskObject* s : sources) {
        if (!s)
            continue;
        RemoveDoubles(s->GetPathList(), threshold);
        s->UpdateVisualBounds();
    }
    return true;
}
