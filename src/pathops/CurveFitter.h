#pragma once
/// Turns a dense polyline back into a short path of cubic Bezier segments
/// and lines that stays within a tolerance of the points: objects warped
/// along a path, the spiral tool, the refit of flattened paths and the
/// smoothing of boolean and offset results use it.
///
/// The fitter keeps its work buffers between pieces and calls; one fitter
/// serves one thread. Positions are internal units.

#include "model/path/Path.h"

#include "foundation/geometry/Point.h"

#include <memory>
#include <vector>

class CQN_VeskCurveFitter
{
public:
    CQN_VeskCurveFitter();

    /// A new open path through the points: a move to the first point, then
    /// lines and cubics. Null for fewer than two points.
    [[nodiscard]] std::unique_ptr<CQN_VeskPath> FitPoints(const std::vector<CQN_Point>& points,
                                                          double tolerance);

    /// One fitted piece: the cubic's control points are start + startTangent / 3
    /// and end - endTangent / 3. Zero tangents stand for a line.
    struct FitResult
    {
        CQN_Point startTangent;
        CQN_Point endTangent;
        CQN_Point end;
    };

    /// True when one cubic through `count` points from `first` stays within
    /// the tolerance; the cubic goes to `result` either way.
    bool AttemptFit(const std::vector<CQN_Point>& points, std::size_t first, std::size_t count,
                    double tolerance, FitResult& result);

private:
    bool SolveControlPoints(std::size_t count, FitResult& result) const;
    [[nodiscard]] double FitError(std::size_t count, const FitResult& result) const;
    bool FitCubic(std::size_t count, double tolerance, FitResult& result);

    // The current piece: its points, chord-length parameters and the
    // length of each segment (index k: from point k - 1 to k).
    std::vector<CQN_Point> piece_;
    std::vector<double> params_;
    std::vector<double> segmentLengths_;
    double totalLength_ = 0;
};

/// Lets the pencil's strokes be fitted with curves within their smoothing value,
/// a tolerance on squared distances (`FitBeziersToPoints`).
void RegisterFreehandCurveFitter();
