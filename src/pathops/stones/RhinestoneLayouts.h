#pragma once
/// The layouts of a rhinestone object: rows of stones along the outline and
/// a fill of the inside laid out by a pattern (contour, fade linear, fade
/// radial, grid, linear, ray) or scattered in rings around a centre. Every
/// layout reduces to lines along which the placer lays stones.
///
/// The layout object calls `PlaceOutlineStones` and `PlaceFillStones` when
/// it rebuilds (through `RhinestonePlacement()`, which
/// `RegisterRhinestonePlacement` fills); they work on its flattened source
/// copy and add stones through its `AddStone`. Settings are millimetres
/// unless they say inches; geometry is internal units.

#include "pathops/ObjectUtilsBase.h"
#include "pathops/stones/StonePlacement.h"

/// The operation object of a rhinestone rebuild; the layouts are free functions.
class CQN_VeskObjectUtilsRhinestones6 : public CQN_VeskObjectUtilsBase
{
};

/// The placer params of the fill stones: fill list, size, spacing and search.
StonePlacementParams FillPlacementParams(const RhinestoneSettings& settings);
/// The outline rows. Always true.
bool PlaceOutlineStones(CQN_VeskObjectRhinestone& layout);
/// The fill inside the outline rows (or the whole source without them).
bool PlaceFillStones(CQN_VeskObjectRhinestone& layout);
/// Patterns 0 to 6 over the fill area; false without an area or a pattern shape.
bool PlacePatternFill(int pattern, CQN_VeskObjectRhinestone& layout, CQN_VeskObject* fillArea);
/// Moves the row starts onto a grid of columns one pitch apart.
void AlignGridRows(CQN_VeskObject& patternShape, const StonePlacementParams& params);
/// Pattern 7: rings around a seed.
bool PlaceScatterFill(int pattern, CQN_VeskObjectRhinestone& layout, CQN_VeskObject* fillArea);
/// Scatter mode 1: each ring carries fewer stones than the first, path by path.
bool PlaceScatterByCount(CQN_VeskObjectRhinestone& layout, CQN_VeskObject& seed);
/// Lays the prescribed number of stones on every path of a ring; false when
/// the ring has another number of paths than the counts recorded.
bool PlaceStonesWithCounts(CQN_VeskObjectRhinestone& layout, CQN_VeskObject& ring,
                           StonePlacementParams& params, const std::vector<std::int32_t>& counts);
/// Exactly `count` stones along a path into `best`; answers the leftover.
double PlaceExactCount(CQN_VeskObjectRhinestone& layout, const StonePolyline& path,
                       const StonePlacementParams& params, int count, RhinestoneStoneList& best);
/// Re-lays the stones that fell on a piece so that they close it, and
/// commits them. `running` grows by the number committed.
void RefitPieceStones(CQN_VeskObjectRhinestone& layout, const StonePolyline& piece,
                      const RhinestoneStoneList& stones, const StonePlacementParams& params,
                      double exactLeftover, int& running);
/// Scatter mode 0: stones along one ring at pitch `q`, odd rings shifted.
void PlaceRingStones(CQN_VeskObjectRhinestone& layout, CQN_VeskObject& ring,
                     const StonePlacementParams& params, double q);
/// A new plain object of the object's effective paths flattened at step 5;
/// null when it has no path.
std::unique_ptr<CQN_VeskObject> CopyFlattened(CQN_VeskObject& object);

/// Fills the model's stone placement and rhinestone builder, the stone
/// splitter of break apart and the pages' stone count.
void RegisterRhinestonePlacement();
