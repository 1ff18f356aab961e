#pragma once
/// Algorithms on segments, polylines and point sets shared by the cutter
/// drivers, path operations, tools and effects: segment intersection,
/// distances, Douglas-Peucker simplification of recorded freehand points, a
/// least-squares line for camera mark location, and the convexity class of
/// a polygon. Stateless; any thread.

#include "foundation/geometry/Point.h"

#include <cstdint>
#include <vector>

/// Result of IntersectSegments.
enum class SegmentIntersection : int { Parallel = -1, None = 0, Crossing = 1, Collinear = 2 };

/// Segment A-B against C-D, ends included. Crossing writes the point; parallel
/// segments are Collinear when on one line (overlapping or not), else Parallel.
SegmentIntersection IntersectSegments(double ax, double ay, double bx, double by, double cx, double cy,
                                      double dx, double dy, double& x, double& y);
/// Distance from p to the segment a-b; nearest (when given) receives the
/// nearest point of the segment.
double DistanceToSegment(const CQN_Point& p, const CQN_Point& a, const CQN_Point& b,
                         CQN_Point* nearest = nullptr);
/// Distance from p to the infinite line through a and b (horizontal distance
/// when a and b share their x).
double DistanceToLine(const CQN_Point& p, const CQN_Point& a, const CQN_Point& b);
/// Douglas-Peucker: the subset of the points, in order, that keeps every
/// dropped point within tolerance (strictly) of the line of its span.
CQN_PointList SimplifyPolyline(const CQN_PointList& points, double tolerance);
/// Appends slope·x + intercept for every x of the least-squares line; when
/// all x are equal (or there are none) out becomes a copy of y.
void FitLeastSquaresLine(const std::vector<double>& x, const std::vector<double>& y,
                         std::vector<double>& out);

/// Convexity class of a polygon (the values are stored by callers).
enum class PolygonClass : int {
    Empty = 0,
    NotConvex = 1,
    NotConvexDegenerate = 2,
    ConvexDegenerate = 3,
    ConvexCCW = 4,
    ConvexCW = 5,
};
PolygonClass ClassifyPolygon(const CQN_PointList& points);
