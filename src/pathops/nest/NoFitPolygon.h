#pragma once
/// The geometric core of nesting: no-fit polygons of part pairs (where the
/// second part's reference point may not go without overlapping the first),
/// inner-fit polygons of a part in the bin (where it may go inside), their
/// cache under text keys, and the placement of parts one after the other at
/// the free position that keeps the layout narrowest.
///
/// A part's reference point is the first point of its polygon; a point n of
/// a no-fit polygon of A and B stands for the translation n - B[0] of B.

#include "pathops/nest/NestPart.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct NfpKey
{
    std::int32_t a = 0; ///< id of the first part; the bin is -1
    std::int32_t b = 0;
    bool inside = false; ///< an inner-fit polygon of b in the bin a
    double aRotation = 0;
    double bRotation = 0;
};

/// "A:%d,B:%d,inside:%d,Arotation:%d,Brotation:%d", rotations truncated.
std::string FormatNfpKey(const NfpKey& key);

struct NfpPair
{
    const NestPart* a = nullptr;
    const NestPart* b = nullptr;
    NfpKey key;
};

using NfpCache = std::map<std::string, std::vector<std::unique_ptr<NestPart>>>;

/// The outer no-fit polygon by the Minkowski sum of A and -B; empty when the
/// sum is.
std::vector<std::unique_ptr<NestPart>> MinkowskiNoFitPolygon(const NestPart& a, const NestPart& b);
/// The inner-fit polygon of B in the rectangle A; empty when B is wider or
/// taller than A. A part exactly the bin's size still fits.
std::vector<std::unique_ptr<NestPart>> RectangleInnerFitPolygon(const NestPart& a, const NestPart& b);

/// Computes and caches the polygon of every pair, in order. Stops before the
/// next pair once `stop` is set. Answers how many polygons were computed.
int ComputeNoFitPolygons(NfpCache& cache, const std::vector<NfpPair>& pairs, const std::atomic<bool>* stop);

struct PartPlacement
{
    double x = 0, y = 0; ///< translation after the turn, internal units
    std::int32_t rotation = 0;
    std::int32_t id = 0;
    const NestPart* part = nullptr;
};

struct PlacementResult
{
    double binArea = 0;
    double fitness = 0;
    std::vector<PartPlacement> placements; ///< the parts that found a place, in order
};

/// Places the parts, each turned by its own rotation field, reading the
/// no-fit polygons of the cache. A part without a place is left out.
class PlacementWorker
{
public:
    PlacementWorker(const NestPart* bin, const NfpCache& cache, const std::atomic<bool>* stop)
        : bin_(bin), cache_(cache), stop_(stop)
    {
    }
    /// Turns the parts in place. Stops before the next part once the stop
    /// flag is set; the placements found so far stand.
    PlacementResult PlaceParts(std::vector<NestPart*>& parts) const;

private:
    const NestPart* bin_;
    const NfpCache& cache_;
    const std::atomic<bool>* stop_;
};
