#pragma once
/// The polygon by which nesting places one outline or the bin: a single
/// simple contour in internal units (1/96 inch), the angle it has been turned
/// about the origin, its bounding box and the id the nest gave it. No-fit
/// polygons are parts as well. Every exchange with Clipper uses integer
/// paths at ten integer units per internal unit.
///
/// A part is a plain value, not a design object: it never joins a page, so
/// no part is ever the shape another part is built from, and it holds the
/// single polygon that every nesting step reads. Copies are value copies.

#include "model/object/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ClipperLib {
struct IntPoint;
}

/// An integer path of the polygon library, ten integer units per internal unit.
using NestIntPath = std::vector<ClipperLib::IntPoint>;

struct NestPoint
{
    double x = 0;
    double y = 0;
};

/// Integer units per internal unit of the nest's Clipper paths.
inline constexpr double NestIntScale = 10.0;

class CQN_VeskObjectUtilsNest_ObjectClipper
{
public:
    /// Threshold of the part's "almost equal" tests.
    static constexpr double tolerance = 1e-9;

    /// The polygon of the shape's largest closed contour, widened by the
    /// offset (inches). False, with an empty polygon, when none results (a
    /// shape of open paths only, for example).
    bool BuildFromShape(CQN_VeskObject* shape, double offsetInches);

    /// The points as (x * 10 + 0.5, y * 10 + 0.5), truncated toward zero.
    void ToIntPath(NestIntPath& out) const;
    void SetFromIntPath(const NestIntPath& path);

    /// A new part whose polygon is this one turned about the origin; it keeps
    /// the offset, id and source and records the angle.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectUtilsNest_ObjectClipper> RotatedCopy(double degrees) const;
    /// Turns the polygon about the origin in place; the rotation field stays.
    void Rotate(double degrees);
    /// Min x, min y, max x, max y; all zeros for fewer than three points.
    void GetBounds(double box[4]) const;
    /// Every point lies on the bounding box's sides (true without points).
    [[nodiscard]] bool IsRectangle() const;
    void Reverse();
    void UpdateBounds();

    std::vector<NestPoint> points;
    double rotation = 0;
    double minX = 0, minY = 0, width = 0, height = 0;
    /// Translation that the sliding tests of the inner-fit orbit add to
    /// every point.
    double offsetX = 0, offsetY = 0;
    std::int32_t id = -100;
    CQN_VeskObject* source = nullptr; ///< the outline shape the part stands for
};

using NestPart = CQN_VeskObjectUtilsNest_ObjectClipper;

/// Half the sum of (x_j + x_i)(y_j - y_i) over consecutive points, j before
/// i: the square (0,0), (1,0), (1,1), (0,1) gives -1.
double NestPolygonArea(const NestPart& part);

/// The integer points of one flattened path, repeats of the previous point
/// dropped and, for a closed path, trailing repeats of the first removed.
void PathToIntPolygon(const CQN_VeskPath& path, NestIntPath& out);
