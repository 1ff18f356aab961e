#pragma once
/// The cells of a tiling pattern that a fill paints: the PDF and PostScript
/// importers lay a pattern's cell once for each step of its grid that meets
/// the filled area.

#include "foundation/geometry/Point.h"

#include <cstdint>

/// Most cells one fill paints; a fill that needs more is painted otherwise.
constexpr std::int64_t kMaxTilingCellsPerFill = 4096;

/// The columns and rows of the grid, counted in steps from the origin of
/// pattern space, from first to last inclusive.
struct TilingCells
{
    double firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    [[nodiscard]] std::int64_t Count() const;
};

/// The cells whose box (x0 y0 x1 y1 of `box`, shifted by whole steps) meets
/// the rectangle from (x0, y0) to (x1, y1), all in pattern space; false when
/// a step is too small to end or a number is not usable.
[[nodiscard]] bool FindTilingCells(const double* box, double xStep, double yStep, double x0, double y0,
                                   double x1, double y1, TilingCells& cells);

/// Whether a parallelogram (a cell's box mapped to the page) and an upright
/// rectangle overlap or touch: no side of either separates them.
[[nodiscard]] bool QuadMeetsRectangle(const CQN_Point (&quad)[4], double x0, double y0, double x1, double y1);
