#pragma once
/// The inner-fit polygon of a part in a bin of any outline: the part B
/// slides around the inside of the bin A, always touching it, and the path
/// of its reference point is the polygon. The tests below see each polygon
/// moved by its part's offset. Only the region found first is traced.

#include "pathops/nest/NestPart.h"

#include <memory>
#include <optional>
#include <vector>

/// True only for a point strictly between the segment's ends.
bool IsPointOnSegment(const NestPoint& a, const NestPoint& b, const NestPoint& p);
/// 1 inside, 0 outside, -1 on the outline (or fewer than three points).
int PointInPolygon(double x, double y, const NestPart& part);
/// True when an edge of A properly crosses an edge of B.
bool PolygonsIntersect(const NestPart& a, const NestPart& b);
/// How far B can move along the direction before an edge of it meets A.
std::optional<double> SlideDistance(const NestPart& a, const NestPart& b, NestPoint direction);
/// How far B can move along the direction before a vertex of it meets an edge of A.
std::optional<double> ProjectionDistance(const NestPart& a, const NestPart& b, NestPoint direction);
/// A position of B (as its offset) touching A, inside or outside it as
/// wanted, without crossing it.
std::optional<NestPoint> SearchStartPoint(const NestPart& a, const NestPart& b, bool inside);
/// The traced polygon, or nothing when no start is found or the orbit fails.
std::vector<std::unique_ptr<NestPart>> OrbitalNoFitPolygon(const NestPart& a, const NestPart& b, bool inside);
