#pragma once
/// The common placer of rhinestone layouts: lays round stones of one size
/// along every path of a shape so that the last stone closes the path
/// evenly, searching for a spacing within a tolerance when asked, and never
/// letting two stones come closer than the layout's spacing rule allows.
///
/// The paths walked are polylines (the layout's flattened source copy, and
/// the results of offsets and booleans). Trial stones go to the layout's work
/// list; the best trial of each piece is committed to the outline or fill
/// list. Sizes in the params are millimetres; geometry is internal units.

#include "foundation/geometry/Point.h"
#include "model/rhinestone/ObjectRhinestone.h"

#include <cstdint>
#include <limits>
#include <vector>

/// One run of the placer, filled by the outline rows and fill patterns.
struct StonePlacementParams
{
    std::int32_t listFlags = StoneOutline; ///< StoneOutline or StoneFill
    bool splitAtCorners = false;           ///< only together with auto adjust
    double stoneSize = 3.2;                ///< diameter, mm
    double spacing = 2.0;                  ///< gap between neighbouring stones, mm
    bool autoAdjust = false;
    std::int32_t tolerance = 50;    ///< percent of the pitch the search may change it by
    std::int32_t adjustKind = 0;    ///< 0 smaller and larger, 1 smaller only, 2 larger only
    std::int32_t ringDecrement = 0; ///< ring layouts: stones fewer per ring
    std::int32_t ringIndex = 0;
    std::int32_t ringCount = 0;
    std::int32_t pieceIndex = 0;
    std::int32_t pieceCount = 0;
    bool sourceClosed = false;               ///< the path being placed (before splitting) is closed
    std::vector<std::int32_t> stonesPerPath; ///< stones placed on each path of the last run

    [[nodiscard]] double Radius() const { return stoneSize / 2 / 25.4 * 96; }
    [[nodiscard]] double Gap() const { return spacing / 25.4 * 96; }
    [[nodiscard]] double Pitch() const { return 2 * Radius() + Gap(); }
};

/// A polyline: the anchors of a path, current positions.
using StonePolyline = std::vector<CQN_Point>;

/// Places stones along every path of the shape's effective paths; fills the
/// stones-per-path vector. Always true.
bool PlaceStonesOnShape(CQN_VeskObjectRhinestone& layout, CQN_VeskObject& shape,
                        StonePlacementParams& params);
/// One placement of a piece at the nominal pitch; its stones go to `best`.
/// Answers the leftover: how far the stones miss closing the piece evenly.
double PlaceStonesNominal(const StonePolyline& piece, CQN_VeskObjectRhinestone& layout,
                          const StonePlacementParams& params, RhinestoneStoneList& best);
/// The pieces of a path split where it turns by 45 degrees or more.
std::vector<StonePolyline> SplitPathAtCorners(const StonePolyline& path, bool closed);
/// Appends the work stones to the list of the flags (fill or outline) and
/// empties the work list.
void CommitTrialStones(CQN_VeskObjectRhinestone& layout, std::int32_t listFlags);

/// The anchors of a path as a polyline.
StonePolyline PolylineOf(const CQN_VeskPath& path);
/// The length of a polyline.
double PolylineLength(const StonePolyline& line);
/// What one walk of a piece laid: the length walked, the length the stones
/// cover and the number of stones accepted.
struct StoneWalk
{
    double length = 0;
    double covered = 0;
    int stones = 0;
};
/// Walks a piece at pitch `q`, adding every accepted stone to the layout's
/// work list (emptied first) with the flags; a refused candidate moves on by
/// 0.1. Tries a first stone at the first point when `tryFirst`; `covered`
/// is the length counted before the walk. Stops after `limit` stones.
StoneWalk WalkStones(const StonePolyline& piece, CQN_VeskObjectRhinestone& layout, unsigned flags, double q,
                     bool tryFirst, double covered, int limit = std::numeric_limits<int>::max());
/// How far a walk at pitch `q` misses closing its piece evenly: the closing
/// term is r + g for a closed piece and `q` for the last piece of a closed
/// path.
double WalkLeftover(const StoneWalk& walk, const StonePlacementParams& params, double q);
/// The leftover of a walk at pitch `q` that always tries a first stone;
/// the stones go to the layout's work list.
double WalkTrial(const StonePolyline& piece, CQN_VeskObjectRhinestone& layout,
                 const StonePlacementParams& params, double q);
