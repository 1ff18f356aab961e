/*
 * Finds which cells of a repeating grid touch a rectangle, and tests whether one mapped cell
 * touches it. FindTilingCells puts the box corners in order, drops the signs of the steps and lets
 * CellRange fill the columns and then the rows; Count turns those ranges into a number.
 * QuadMeetsRectangle works on its own, without the grid.
 */
#include "formats/TilingCells.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

/// The first and last cell along one axis whose box [low, high] shifted by
/// whole steps meets [from, to].
bool CellRange(double from, double to, double low, double high, double step, double& first, double& last)
{
    if (!(step > 1e-3) || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(low) ||
        !std::isfinite(high))
        return false; // a step of 0 would never end
    if (high <= low)
        high = low + step;
    // Cells that merely touch an end are left out: box [0, 10], step 10 and area [5, 25] give
    // floor(-0.5) + 1 = 0 and ceil(2.5) - 1 = 2.
    first = std::floor((from - high) / step) + 1;
    last = std::ceil((to - low) / step) - 1;
    if (last < first)
        last = first;
    return std::fabs(first) < 1e12 && std::fabs(last) < 1e12;
}

} // namespace

std::int64_t TilingCells::Count() const
{
    // Multiplied as doubles because two wide ranges would overflow 64-bit integers.
    const double count = (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
    return count > 1e15 ? INT64_MAX : static_cast<std::int64_t>(count);
}

bool FindTilingCells(const double* box, double xStep, double yStep, double x0, double y0, double x1,
                     double y1, TilingCells& cells)
{
    return CellRange(x0, x1, std::min(box[0], box[2]), std::max(box[0], box[2]), std::fabs(xStep),
                     cells.firstColumn, cells.lastColumn) &&
           CellRange(y0, y1, std::min(box[1], box[3]), std::max(box[1], box[3]), std::fabs(yStep),
                     cells.firstRow, cells.lastRow);
}

bool QuadMeetsRectangle(const CQN_Point (&quad)[4], double x0, double y0, double x1, double y1)
{
    const CQN_Point box[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const auto separated = [&](double nx, double ny) {
        double qLow = 0, qHigh = 0, bLow = 0, bHigh = 0;
        for (int k = 0; k < 4; ++k) {
            const double q = quad[k].x * nx + quad[k].y * ny, r = box[k].x * nx + box[k].y * ny;
            qLow = k == 0 ? q : std::min(qLow, q);
            qHigh = k == 0 ? q : std::max(qHigh, q);
            bLow = k == 0 ? r : std::min(bLow, r);
            bHigh = k == 0 ? r : std::max(bHigh, r);
        }
        return qHigh < bLow || bHigh < qLow;
    };
    if (separated(1, 0) || separated(0, 1))
        return false;
    // Two neighbouring sides are enough, since the opposite sides of a parallelogram share their
    // normals.
    for (int k = 0; k < 2; ++k) {
        const CQN_Point& p = quad[k];
        const CQN_Point& q = quad[k + 1];
        if (separated(-(q.y - p.y), q.x - p.x))
            return false;
    }
    return true;
}
