#pragma once
/// Circular arcs and lines that follow one cubic Bézier segment within a set
/// deviation, for cutters that accept arcs but no curves. Each piece is a
/// biarc (two arcs with a common tangent at their joint); a piece that
/// deviates too much is split in two and fitted again.
///
/// Runs on the caller's thread; the settings are passed in (the command
/// builder that uses them owns one copy).

#include "foundation/geometry/Point.h"

#include <vector>

/// An anchor with its two control points.
struct CurveNode
{
    CQN_Point in; ///< incoming control point
    CQN_Point anchor;
    CQN_Point out; ///< outgoing control point
};

enum class ArcSegmentType : int { Line = 0, Arc = 1 };

struct ArcSegmentRecord
{
    ArcSegmentType type = ArcSegmentType::Line;
    CQN_Point start;
    CQN_Point end;
    CQN_Point centre; ///< (0, 0) for a line
    /// Radians from start to end about the centre; positive in the direction
    /// of increasing atan2 angle (counterclockwise with y up); 0 for a line.
    double sweep = 0;
    bool clockwise = true; ///< sweep < 0 for arcs
};

struct BiarcSettings
{
    double minimumCurveLength = 24; ///< shorter curves go to the machine as curves
    double maximumDeviation = 1.0;  ///< a biarc deviating more is subdivided
    int depthLimit = 4;             ///< at this depth a line replaces the curve
    double handleTolerance = 0.1;   ///< shorter control handles count as missing
    double radiusTolerance = 0.1;   ///< arcs with a radius below its square are refused
    double angleTolerance = 0.001;
    bool shortArcsAsLines = true; ///< arcs with a chord below 10 become lines
};

/// Replaces the records with lines and arcs for the curve P0..P3. False when
/// a fit has no usable solution; the records made so far stay.
bool ApproximateCurveWithArcs(std::vector<ArcSegmentRecord>& records, double p0x, double p0y, double p1x,
                              double p1y, double p2x, double p2y, double p3x, double p3y,
                              const BiarcSettings& settings = {});
bool FitBiarc(std::vector<ArcSegmentRecord>& records, const CurveNode& first, const CurveNode& second,
              int depth, const BiarcSettings& settings = {});
bool SubdivideForArcs(std::vector<ArcSegmentRecord>& records, const CurveNode& first, const CurveNode& second,
                      int depth, const BiarcSettings& settings = {});
/// Splits the curve between two nodes at t into three nodes.
void SplitCurveNodes(const CurveNode& first, const CurveNode& second, double t, CurveNode out[3]);
/// The arc from s to e touching the lines q-s at s and q-e at e. False when
/// the apex lies on the chord, the centre is beyond ±1,000,000, or the radius
/// is below the square of the radius tolerance.
bool ArcThroughTangentPoint(const CQN_Point& s, const CQN_Point& q, const CQN_Point& e, CQN_Point& centre,
                            double& sweep, const BiarcSettings& settings = {});
/// The largest distance of the curve from the nearer of the two arcs, sampled
/// at 10, 20, 40 and 80 points until it settles within convergence.
double BiarcDeviation(const CurveNode& first, const CurveNode& second, const ArcSegmentRecord& arc1,
                      const ArcSegmentRecord& arc2, double convergence, const BiarcSettings& settings = {});
/// Distance from p to the arc, with the nearest point.
double DistanceToArc(const CQN_Point& p, const ArcSegmentRecord& arc, CQN_Point& nearest,
                     const BiarcSettings& settings = {});
void SetArcDirectionFlag(ArcSegmentRecord& record);
