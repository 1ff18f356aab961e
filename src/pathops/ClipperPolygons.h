#pragma once
/// The integer polygon conversions behind `ClipperBridge.h`, for the sources
/// of this library only: it speaks the polygon library's own types, which
/// stay out of every header that other libraries include.

#include "pathops/ClipperBridge.h"

#include <clipper.hpp>

struct CQN_IntPolygonSet
{
    ClipperLib::Paths paths;
};

/// Appends the object's paths: closed ones to `closed` as polygons (when the
/// params ask for that), the others to `open` as polylines. Paths of fewer
/// than two nodes are skipped; blackout styles and `outerPathsOnly` leave out
/// holes.
bool ObjectToPolygons(CQN_VeskObject& object, ClipperLib::Paths& closed, ClipperLib::Paths& open,
                      const ClipperShapeParams& params);
/// One path flattened at step 0.4 and rounded half away from zero.
bool PathToPolygon(const CQN_VeskPath& path, ClipperLib::Path& out, const ClipperShapeParams& params);
/// Appends one polygon as a path of anchors (closed when asked). The caller
/// smooths and refreshes the shape's bounds once it is complete.
void AddPolygonToShape(const ClipperLib::Path& polygon, CQN_VeskObject& shape, bool closed);
/// Null for an empty set.
std::unique_ptr<CQN_VeskObjectShape> PolygonsToShape(const ClipperLib::Paths& closed,
                                                     const ClipperShapeParams& params);
/// Always a shape, possibly without paths.
std::unique_ptr<CQN_VeskObjectShape> PathSetsToShape(const ClipperLib::Paths& closed,
                                                     const ClipperLib::Paths& open,
                                                     const ClipperShapeParams& params);
/// Smooths when the params ask for it and refreshes the bounds: the last
/// step of every shape built from polygons.
void FinishPolygonShape(CQN_VeskObject& shape, const ClipperShapeParams& params);
/// The union of the polygons with themselves under the fill rule, split
/// into strictly simple rings wherever an outline passes through one point
/// twice; the result keeps the collinear points the union makes. The rings,
/// their order and their first points are those of the polygon library's
/// strictly simple mode, whose own splitting pass grows with the square of
/// each outline's length.
ClipperLib::Paths StrictlySimpleUnion(const ClipperLib::Paths& polygons, ClipperLib::PolyFillType fill);
/// Even-odd union of the polygons with themselves into strictly simple ones.
ClipperLib::Paths SelfUnion(const ClipperLib::Paths& polygons);
/// The union of several objects' polygons: each object's closed polygons
/// are united even-odd by themselves, then all objects together; open
/// polylines keep their parts outside every closed area. False when the
/// library refused the input.
bool UnionAllPolygons(const std::vector<ClipperLib::Paths>& closedPerObject, const ClipperLib::Paths& open,
                      ClipperLib::Paths& outClosed, ClipperLib::Paths& outOpen);
/// The closed and open contours of one tree-mode run; false when the
/// library refused the input.
bool ExecuteTree(ClipperLib::Clipper& clipper, ClipperLib::ClipType type, ClipperLib::Paths& closed,
                 ClipperLib::Paths& open);
