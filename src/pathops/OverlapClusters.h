#pragma once
/// Groups objects whose bounding boxes touch or overlap, directly or through
/// a chain of others, so that the cut-job preparation can weld each group
/// into one outline before cutting. Only the boxes are compared; touching
/// boxes count as overlapping.
///
/// A cluster borrows its objects. The list owns its clusters.

#include "model/object/Object.h"

#include <memory>
#include <vector>

struct OverlapCluster
{
    std::vector<CQN_VeskObject*> objects;
    /// The box of all objects, internal units; taken from the first object added.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    [[nodiscard]] bool Overlaps(double bx0, double by0, double bx1, double by1) const
    {
        return !(bx1 < x0 || bx0 > x1 || by1 < y0 || by0 > y1);
    }
    [[nodiscard]] bool Overlaps(const OverlapCluster& other) const
    {
        return Overlaps(other.x0, other.y0, other.x1, other.y1);
    }
};

using OverlapClusterList = std::vector<std::unique_ptr<OverlapCluster>>;

/// Fills the list with clusters that hold every object exactly once.
void GroupOverlappingObjects(OverlapClusterList& clusters, const std::vector<CQN_VeskObject*>& objects);
/// Widens the cluster's box by the object's bounds and appends the object.
void AddToCluster(OverlapCluster& cluster, CQN_VeskObject* object);
/// Moves every object of `source` into `target`; `source` ends empty.
void MergeClusterInto(OverlapCluster& target, OverlapCluster& source);
/// Merges the new cluster into the first cluster of the list whose box it
/// overlaps, or appends it.
void AddOrMergeCluster(OverlapClusterList& clusters, std::unique_ptr<OverlapCluster> cluster);
/// One pass from the end of the list that merges clusters whose boxes overlap.
void MergeOverlappingClusters(OverlapClusterList& clusters);
void FreeOverlapClusters(OverlapClusterList& clusters);
