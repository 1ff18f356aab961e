#pragma once
/// "Object On Path": copies of objects repeated along a guide path at equal
/// steps of arc length, optionally turned to follow the path. The first
/// source is the guide, the others are the objects to repeat; the answer is
/// a new group of the copies, one inner group per guide path, which the
/// caller owns and adds to the page. Lengths of the settings are inches.

#include "pathops/ObjectUtilsBase.h"

#include "foundation/geometry/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskObjectGroup;
class CQN_VeskPath;

struct ObjectOnPathSettings
{
    std::int32_t repeatMode = 0; ///< 0 a count of repeats, 1 as many as fill the path
    std::int32_t count = 1;      ///< repeats in count mode: count + 1 copies
    std::int32_t alignment = 1;  ///< 0 top, 1 middle, 2 bottom edge of the copies on the path
    std::int32_t crop = 0;       ///< 0 none, 1 keep what lies inside the guide, 2 what lies outside
    double startOffset = 0;      ///< arc length before the first copy
    double spacing = 0;          ///< gap between copies along the path
    double offset = 0;           ///< extra distance from the path along its normal
    std::uint8_t followOrientation = 0; ///< copies are turned with the path
    std::uint8_t stretch = 0;           ///< count mode: copies are resized to fill the path
    std::uint8_t warp = 0;              ///< copies bend along the path
    std::uint8_t weld = 0;              ///< the result is welded
    std::uint8_t reversePath = 0;       ///< each guide path is walked from its end
    std::uint8_t removePath = 0;        ///< for the dialog: the guide goes afterwards
    std::uint8_t removeOriginals = 0;   ///< for the dialog: the repeated objects go afterwards
};

/// The point at arc length `distance` along the polyline and a point 10
/// units off it along the normal, (dy, -dx) of the segment. A closed
/// polyline is walked round and round (a negative length from its end); an
/// open one is extended before its start for negative lengths and answers
/// false beyond its end, as a closed one of no length does.
bool PointAtDistance(const std::vector<CQN_Point>& polyline, bool closed, double distance, CQN_Point& point,
                     CQN_Point& normalPoint);

class CQN_VeskObjectUtilsObjectOnPath : public CQN_VeskObjectUtilsBase
{
public:
    /// The copies along every path of the guide, cropped by the guide's area
    /// and welded when asked (then the container of the boolean's result);
    /// null with fewer than two sources, a guide of more than one subpath,
    /// or nothing placed.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> PlaceOnPath(const ObjectOnPathSettings& settings);
    /// The rigid copies along one guide path; null when its sample is empty.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectGroup> PlaceAlongPath(const CQN_VeskPath& guide,
                                                                      const ObjectOnPathSettings& settings);
    /// The copies bent along one guide path; null when its sample is empty.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectGroup> WarpAlongPath(const CQN_VeskPath& guide,
                                                                     const ObjectOnPathSettings& settings);

private:
    /// Copies and the arc length of the first one for a guide of length L.
    struct Layout
    {
        int copies = 0;
        double start = 0;
        double step = 0; ///< from one copy's start to the next
    };
    [[nodiscard]] Layout LayOut(double length, const ObjectOnPathSettings& settings);

    std::unique_ptr<CQN_VeskObject> copyGroup_; ///< the objects to repeat, as shapes
    CQN_VeskBounds groupBounds_;
    double warpScale_ = 1.0; ///< the copies' coordinates are this many times the page's
};
