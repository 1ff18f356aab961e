#pragma once
/// Convex and concave outlines of point sets: the integer convex hull of an
/// object's points (nesting), and the concave outline of flattened object
/// outlines and of the set pixels of a raster mask. Stateless; any thread.

#include "foundation/geometry/Point.h"

#include <cstdint>
#include <map>
#include <vector>

/// A point on the integer grid of the convex hull.
struct CQN_IntPoint
{
    std::int32_t x = 0, y = 0;
    friend bool operator==(const CQN_IntPoint&, const CQN_IntPoint&) = default;
};
using CQN_IntPointList = std::vector<CQN_IntPoint>;

/// Work lists of the integer convex hull (monotone chains).
struct ConvexHullWorkRecord
{
    CQN_IntPointList hull;        ///< the closed outline, left extreme first and last
    CQN_IntPointList raw;         ///< input points, truncated to integers
    CQN_IntPoint left, right;     ///< extremes in (x, y) order
    CQN_IntPointList firstSet;    ///< points on the negative side of left-right
    CQN_IntPointList secondSet;   ///< the others
    CQN_IntPointList chainSecond; ///< chain built from the second set (factor +1)
    CQN_IntPointList chainFirst;  ///< chain built from the first set (factor -1)
};

/// Sorts the raw points by x then y, takes the extremes out of them and
/// splits the rest by the side of the left-right line. Needs a raw point.
void PartitionHullPoints(ConvexHullWorkRecord& record);
/// Turns a copy of a set into a chain from the left to the right extreme,
/// keeping only turns of the factor's sign (+1 or -1). Products are 64-bit.
void BuildHullChain(ConvexHullWorkRecord& record, CQN_IntPointList set, CQN_IntPointList& chain, int factor);
/// The hull: the second chain in order, then the first chain backwards
/// without its last point, so the outline closes on the left extreme.
void JoinConvexHullChains(ConvexHullWorkRecord& record);
void FreeHullVectors(ConvexHullWorkRecord& record);

/// False for fewer than 3 points; otherwise appends the closed convex
/// outline of the points truncated to integers.
bool ComputeIntegerConvexHull(const CQN_PointList& points, CQN_PointList& out);

struct ConcaveHullOptions
{
    /// Cosine of the largest concave angle a dug-in vertex may make; callers
    /// use cos(π/2).
    double maxConcaveAngleCosine = 6.123233995736766e-17;
    /// Largest search box as a fraction of the set's extent.
    double searchBoxFraction = 0.6;
};

/// The inner points of a concave hull by square cell.
class ConcaveHullGrid
{
public:
    /// Cell size in coordinate units, at least 1.
    explicit ConcaveHullGrid(std::int32_t cellSize);
    void AddPoint(const CQN_Point& p);
    /// Points of every cell covering the box, column by column.
    [[nodiscard]] CQN_PointList RangePoints(double minX, double minY, double maxX, double maxY) const;
    /// Removes the first point of p's cell with exactly p's coordinates.
    void RemovePoint(const CQN_Point& p);
    [[nodiscard]] std::int32_t CellSize() const { return cellSize_; }

private:
    [[nodiscard]] std::int32_t Cell(double coordinate) const;

    std::int32_t cellSize_;
    std::map<std::int32_t, std::map<std::int32_t, CQN_PointList>> cells_;
};

/// Sorts the points by (x, y) and drops each point equal to its predecessor.
void RemoveConsecutiveDuplicatePoints(CQN_PointList& points);

/// The closed concave outline of the points: their convex outline, dug in at
/// every edge of at least concavity length towards inner points. The caller's
/// list comes back de-duplicated and in descending (x, y) order. An empty
/// list gives an empty outline; one point gives that point alone.
bool ComputeConcaveHull(const ConcaveHullOptions& options, CQN_PointList& points, int concavity,
                        CQN_PointList& out);
