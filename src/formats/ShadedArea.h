#pragma once
/// What an axial or radial shading paints inside an area: only between its
/// ends, and within the circles it sweeps, unless an end is extended. The PDF
/// and PostScript importers give a shading's rectangle this outline.

#include "foundation/geometry/Point.h"

#include <functional>
#include <vector>

class CQN_VeskObjectShape;

enum class ShadedArea { Everywhere, Outlined, Nowhere };

/// `coords` are in the shading's own space: x0 y0 x1 y1 for an axial shading
/// (type 2), x0 y0 r0 x1 y1 r1 for a radial one (type 3); `extend` tells
/// whether it runs on beyond its start and beyond its end. `window` is the
/// area to paint, a convex polygon in that space, and `map` takes a point of
/// that space to the shape's. Outlined: the shape's path list now holds the
/// outline of what is painted (even-odd where it is a ring). Everywhere: the
/// whole window is painted and nothing was added.
[[nodiscard]] ShadedArea OutlineShadedArea(int shadingType, const double* coords, const bool* extend,
                                           const std::vector<CQN_Point>& window,
                                           const std::function<CQN_Point(const CQN_Point&)>& map,
                                           CQN_VeskObjectShape& shape);

/// True when the shading paints every point of `window` (a convex polygon in
/// its own space), so that an area filled with it needs no outline of its own.
[[nodiscard]] bool ShadingCoversWindow(int shadingType, const double* coords, const bool* extend,
                                       const std::vector<CQN_Point>& window);
