#pragma once
/// The pencil's curve fitting: a chain of cubic Bezier segments through the
/// thinned points of a freehand stroke. One cubic is fitted over a run of
/// points by least squares on chord-length parameters, refined a few times
/// by Newton steps, and the run is split at its worst point until every
/// cubic stays within the tolerance. Segments meeting at a split share their
/// tangent, so the chain is smooth there.
///
/// The tolerance is compared with squared distances in internal units: 20
/// accepts a cubic whose worst point lies less than about 4.5 units away.
/// Tangents are 2D vectors; a zero tangent is left unscaled.

#include "foundation/geometry/Point.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class CQN_VeskPath;

/// Start, two control points and end.
using CQN_Cubic = std::array<CQN_Point, 4>;

/// A new open path through the points, stored in `out` and answered; a single
/// point gives a path of one node. Null (and `out` emptied) for no points.
CQN_VeskPath* FitBeziersToPoints(std::unique_ptr<CQN_VeskPath>& out, const std::vector<CQN_Point>& points,
                                 double tolerance);

/// Appends cubics from point `first` to point `last` that leave `first`
/// along `startTangent` and reach `last` from along `endTangent`.
void FitBezierRange(CQN_VeskPath& path, const std::vector<CQN_Point>& points, std::size_t first,
                    std::size_t last, CQN_Point startTangent, CQN_Point endTangent, double tolerance);

/// The chord-length parameters of the points `first` to `last`, from 0 to 1
/// (evenly spread when the points all coincide).
[[nodiscard]] std::vector<double> ChordParameters(const std::vector<CQN_Point>& points, std::size_t first,
                                                  std::size_t last);

/// The cubic from point `first` to point `last` along the tangents whose
/// handle lengths fit the points best at the parameters.
[[nodiscard]] CQN_Cubic SolveBezierHandles(const std::vector<CQN_Point>& points, std::size_t first,
                                           std::size_t last, const std::vector<double>& parameters,
                                           CQN_Point startTangent, CQN_Point endTangent);

/// The parameters moved one Newton step towards the points' nearest places
/// on the cubic.
[[nodiscard]] std::vector<double> RefineParameters(const std::vector<CQN_Point>& points, std::size_t first,
                                                   std::size_t last, const std::vector<double>& parameters,
                                                   const CQN_Cubic& cubic);
