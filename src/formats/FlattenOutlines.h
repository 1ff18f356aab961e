#pragma once
/// What the SVG and PDF importers share when they resolve a nonzero fill or
/// clip: a path list as closed polygons in a raw engine shape.

class CQN_VeskPathList;
class Shape;

/// The subpaths as closed polygons in `raw`, each cubic cut into as few lines
/// as keep within `tolerance` units of it (fills close open subpaths; a
/// closing point that repeats the first is dropped). With `append`, after what
/// the shape holds; otherwise the shape is emptied first.
void FlattenPathListInto(Shape& raw, const CQN_VeskPathList& list, double tolerance, bool append = false);
