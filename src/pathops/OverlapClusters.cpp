#include "pathops/OverlapClusters.h"

#include "foundation/log/DebugLog.h"

#include <algorithm>

namespace {

OverlapCluster* FirstOverlapping(const OverlapClusterList& clusters, const OverlapCluster& probe)
{
    for (const auto& c : clusters)
        if (c.get() != &probe && c->Overlaps(probe))
            return c.get();
    return nullptr;
}

} // namespace

void AddToCluster(OverlapCluster& cluster, CQN_VeskObject* object)
{
    const CQN_VeskBounds b = object->GetBounds();
    if (cluster.objects.empty()) {
        cluster.x0 = b.x0;
        cluster.x1 = b.x1;
        cluster.y0 = b.y0;
        cluster.y1 = b.y1;
    } else {
        cluster.x0 = std::min(cluster.x0, b.x0);
        cluster.x1 = std::max(cluster.x1, b.x1);
        cluster.y0 = std::min(cluster.y0, b.y0);
        cluster.y1 = std::max(cluster.y1, b.y1);
    }
    cluster.objects.push_back(object);
}

void MergeClusterInto(OverlapCluster& target, OverlapCluster& source)
{
    for (CQN_VeskObject* o : source.objects)
        AddToCluster(target, o);
    source.objects.clear();
}

void AddOrMergeCluster(OverlapClusterList& clusters, std::unique_ptr<OverlapCluster> cluster)
{
    if (OverlapCluster* into = FirstOverlapping(clusters, *cluster)) {
        MergeClusterInto(*into, *cluster);
        return;
    }
    clusters.push_back(std::move(cluster));
}

void MergeOverlappingClusters(OverlapClusterList& clusters)
{
    if (clusters.size() < 2)
        return;
    OverlapClusterList aside;
    while (clusters.size() >= 2) {
        std::unique_ptr<OverlapCluster> last = std::move(clusters.back());
        clusters.pop_back();
        if (OverlapCluster* into = FirstOverlapping(clusters, *last))
            MergeClusterInto(*into, *last);
        else
            aside.push_back(std::move(last));
    }
    for (auto& c : aside)
        clusters.push_back(std::move(c));
}

void GroupOverlappingObjects(OverlapClusterList& clusters, const std::vector<CQN_VeskObject*>& objects)
{
    std::vector<CQN_VeskObject*> work;
    for (CQN_VeskObject* o : objects)
        if (o)
            work.push_back(o);

    while (!work.empty()) {
        CQN_VeskObject* p = work.back();
        work.pop_back();
        const CQN_VeskBounds pb = p->GetBounds();
        DebugTrace("CHECKING %x %s", p, p->name);

        OverlapCluster* existing = nullptr;
        for (const auto& c : clusters)
            if (c->Overlaps(pb.x0, pb.y0, pb.x1, pb.y1)) {
                existing = c.get();
                break;
            }
        if (existing) {
            AddToCluster(*existing, p);
            continue;
        }

        auto cluster = std::make_unique<OverlapCluster>();
        AddToCluster(*cluster, p);
        if (work.empty()) {
            clusters.push_back(std::move(cluster));
            continue;
        }
        for (std::size_t i = work.size(); i-- > 0;) {
            DebugTrace("AGAINST: %x %s", work[i], work[i]->name);
            if (p->IntersectsBounds(work[i])) {
                DebugTrace("new intersectin: %x , %x", p, work[i]);
                AddToCluster(*cluster, work[i]);
                work.erase(work.begin() + std::ptrdiff_t(i));
                break;
            }
        }
        AddOrMergeCluster(clusters, std::move(cluster));
    }
    MergeOverlappingClusters(clusters);
}

void FreeOverlapClusters(OverlapClusterList& clusters)
{
    clusters.clear();
}
