#include "pathops/OverlapClusters.h"

#include "foundation/log/DebugLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

OverlapCluster* FirstOverlapping(const OverlapClusterList& clusters, const OverlapCluster& probe)
{
    for (const auto& c : clusters)
        if (c.get() != &probe && c->Overlaps(probe))
            return c.get();
    return nullptr;
}

/// The last step of the grouping: clusters taken off the end of the list
/// merge into the first cluster left whose box they overlap (`first`
/// answers its index, or the list's size for none; `merged` hears of the
/// one that grew); those that overlap none go back at the end in turn.
template <class First, class Merged>
void MergeFromTheEnd(OverlapClusterList& clusters, First first, Merged merged)
{
    if (clusters.size() < 2)
        return;
    OverlapClusterList aside;
    while (clusters.size() >= 2) {
        std::unique_ptr<OverlapCluster> last = std::move(clusters.back());
        clusters.pop_back();
        if (const std::size_t into = first(*last); into < clusters.size()) {
            MergeClusterInto(*clusters[into], *last);
            merged(into);
        } else {
            aside.push_back(std::move(last));
        }
    }
    for (auto& c : aside)
        clusters.push_back(std::move(c));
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
    MergeFromTheEnd(
        clusters,
        [&clusters](const OverlapCluster& last) {
            std::size_t i = 0;
            while (i < clusters.size() && !clusters[i]->Overlaps(last))
                ++i;
            return i;
        },
        [](std::size_t) {});
}

namespace {

/// The steps of `GroupOverlappingObjects` one comparison at a time, for
/// boxes that a grid cannot hold (coordinates that are not finite).
void GroupOverlappingObjectsPlainly(OverlapClusterList& clusters, const std::vector<CQN_VeskObject*>& objects)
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

/// A grid of square cells over the objects' area that lists, per cell, the
/// boxes reaching into it, so that a box meets only the boxes near it.
/// Boxes that touch share a cell: an edge on a cell border falls into the
/// same cell from both sides.
class BoxGrid
{
public:
    struct Cells
    {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        [[nodiscard]] bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };

    BoxGrid(const CQN_VeskBounds& area, std::size_t boxes, double meanSide) : x_(area.x0), y_(area.y0)
    {
        const double w = area.x1 - area.x0, h = area.y1 - area.y0;
        // About one cell per box, none smaller than a typical box, and at
        // most 2,048 cells on a side.
        side_ = std::max(
            {meanSide, std::sqrt(w * h / double(std::max<std::size_t>(boxes, 1))), w / 2047, h / 2047, 1e-9});
        columns_ = int(w / side_) + 1;
        rows_ = int(h / side_) + 1;
        lists_.resize(std::size_t(columns_) * std::size_t(rows_));
    }

    [[nodiscard]] Cells Of(double x0, double y0, double x1, double y1) const
    {
        return {Column(x0), Row(y0), Column(x1), Row(y1)};
    }
    /// Lists the box under `id` in the cells of `now` that `before` lacks.
    void Add(std::uint32_t id, const Cells& now) { Add(id, now, Cells{0, 0, -1, -1}); }
    void Add(std::uint32_t id, const Cells& now, const Cells& before)
    {
        for (int y = now.y0; y <= now.y1; ++y)
            for (int x = now.x0; x <= now.x1; ++x)
                if (!before.Holds(x, y))
                    lists_[std::size_t(y) * std::size_t(columns_) + std::size_t(x)].push_back(id);
    }
    /// Calls `visit` once for every box listed in the cells.
    template <class Visit> void Near(const Cells& cells, std::vector<std::uint32_t>& seen, Visit visit)
    {
        ++stamp_;
        for (int y = cells.y0; y <= cells.y1; ++y)
            for (int x = cells.x0; x <= cells.x1; ++x)
                for (const std::uint32_t id :
                     lists_[std::size_t(y) * std::size_t(columns_) + std::size_t(x)]) {
                    if (id >= seen.size())
                        seen.resize(std::size_t(id) + 1, 0);
                    if (seen[id] != stamp_) {
                        seen[id] = stamp_;
                        visit(id);
                    }
                }
    }

private:
    [[nodiscard]] int Column(double x) const { return std::clamp(int((x - x_) / side_), 0, columns_ - 1); }
    [[nodiscard]] int Row(double y) const { return std::clamp(int((y - y_) / side_), 0, rows_ - 1); }

    double x_, y_, side_ = 1;
    int columns_ = 1, rows_ = 1;
    std::uint32_t stamp_ = 0;
    std::vector<std::vector<std::uint32_t>> lists_;
};

bool Finite(const CQN_VeskBounds& b)
{
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

CQN_VeskBounds BoxOf(const OverlapCluster& c)
{
    return {c.x0, c.y0, c.x1, c.y1};
}

} // namespace

void GroupOverlappingObjects(OverlapClusterList& clusters, const std::vector<CQN_VeskObject*>& objects)
{
    // The steps and their order are those of one comparison at a time (see
    // `GroupOverlappingObjectsPlainly`): the first cluster in list order, the
    // last object of the work list. The grids only spare the comparisons of
    // boxes far apart, which would make many objects cost their square.
    std::vector<CQN_VeskObject*> work;
    for (CQN_VeskObject* o : objects)
        if (o)
            work.push_back(o);
    std::vector<CQN_VeskBounds> boxes;
    boxes.reserve(work.size());
    CQN_VeskBounds area{0, 0, 0, 0};
    double sides = 0;
    bool first = true;
    auto widen = [&](const CQN_VeskBounds& b) {
        if (first)
            area = b;
        first = false;
        area.x0 = std::min(area.x0, b.x0);
        area.y0 = std::min(area.y0, b.y0);
        area.x1 = std::max(area.x1, b.x1);
        area.y1 = std::max(area.y1, b.y1);
    };
    for (CQN_VeskObject* o : work) {
        boxes.push_back(o->GetBounds());
        if (!Finite(boxes.back()))
            return GroupOverlappingObjectsPlainly(clusters, objects);
        widen(boxes.back());
        sides += std::max(boxes.back().x1 - boxes.back().x0, boxes.back().y1 - boxes.back().y0);
    }
    for (const auto& c : clusters) {
        if (!Finite(BoxOf(*c)))
            return GroupOverlappingObjectsPlainly(clusters, objects);
        widen(BoxOf(*c));
    }
    if (work.empty())
        return MergeOverlappingClusters(clusters);

    const double meanSide = sides / double(work.size());
    BoxGrid objectGrid(area, work.size(), meanSide);
    BoxGrid clusterGrid(area, work.size(), meanSide);
    std::vector<std::uint32_t> seenObjects, seenClusters;
    for (std::size_t i = 0; i < work.size(); ++i) {
        const CQN_VeskBounds& b = boxes[i];
        objectGrid.Add(std::uint32_t(i), objectGrid.Of(b.x0, b.y0, b.x1, b.y1));
    }
    std::vector<BoxGrid::Cells> clusterCells;
    auto listCluster = [&](std::size_t index) {
        const OverlapCluster& c = *clusters[index];
        const BoxGrid::Cells now = clusterGrid.Of(c.x0, c.y0, c.x1, c.y1);
        if (index == clusterCells.size()) {
            clusterGrid.Add(std::uint32_t(index), now);
            clusterCells.push_back(now);
        } else {
            clusterGrid.Add(std::uint32_t(index), now, clusterCells[index]);
            clusterCells[index] = now;
        }
    };
    for (std::size_t i = 0; i < clusters.size(); ++i)
        listCluster(i);
    // The first cluster, among the first `limit` of the list, whose box the box overlaps.
    auto firstCluster = [&](double x0, double y0, double x1, double y1, std::size_t limit) {
        std::size_t best = limit;
        clusterGrid.Near(clusterGrid.Of(x0, y0, x1, y1), seenClusters, [&](std::uint32_t id) {
            if (id < best && clusters[id]->Overlaps(x0, y0, x1, y1))
                best = id;
        });
        return best;
    };

    std::vector<bool> taken(work.size(), false);
    std::size_t end = work.size(); // the work list is the untaken objects before `end`
    auto trimEnd = [&] {
        while (end > 0 && taken[end - 1])
            --end;
    };
    for (trimEnd(); end > 0; trimEnd()) {
        const std::size_t pi = --end;
        taken[pi] = true;
        CQN_VeskObject* p = work[pi];
        const CQN_VeskBounds& pb = boxes[pi];
        DebugTrace("CHECKING %x %s", p, p->name);

        if (const std::size_t existing = firstCluster(pb.x0, pb.y0, pb.x1, pb.y1, clusters.size());
            existing < clusters.size()) {
            AddToCluster(*clusters[existing], p);
            listCluster(existing);
            continue;
        }
        auto cluster = std::make_unique<OverlapCluster>();
        AddToCluster(*cluster, p);
        trimEnd();
        if (end == 0) {
            clusters.push_back(std::move(cluster));
            listCluster(clusters.size() - 1);
            continue;
        }
        // The last object of the work list whose box overlaps P's.
        std::size_t partner = work.size();
        objectGrid.Near(objectGrid.Of(pb.x0, pb.y0, pb.x1, pb.y1), seenObjects, [&](std::uint32_t id) {
            if (id >= end || taken[id] || (partner != work.size() && id < partner))
                return;
            DebugTrace("AGAINST: %x %s", work[id], work[id]->name);
            if (pb.Intersects(boxes[id]))
                partner = id;
        });
        if (partner < work.size()) {
            DebugTrace("new intersectin: %x , %x", p, work[partner]);
            AddToCluster(*cluster, work[partner]);
            taken[partner] = true;
        }
        if (const std::size_t into =
                firstCluster(cluster->x0, cluster->y0, cluster->x1, cluster->y1, clusters.size());
            into < clusters.size()) {
            MergeClusterInto(*clusters[into], *cluster);
            listCluster(into);
        } else {
            clusters.push_back(std::move(cluster));
            listCluster(clusters.size() - 1);
        }
    }

    MergeFromTheEnd(
        clusters,
        [&](const OverlapCluster& last) {
            return firstCluster(last.x0, last.y0, last.x1, last.y1, clusters.size());
        },
        listCluster);
}

void FreeOverlapClusters(OverlapClusterList& clusters)
{
    clusters.clear();
}
