/*
 * Cuts a page's area into tile rectangles. The tiles themselves hold the area: `FitTilesToDesign`
 * makes them span the design or the mat, and `ComputeTiles` takes the box around the present tiles
 * and splits it again by the column and row modes. Fitting therefore has to come before computing,
 * because a layout without tiles has an empty box. Coordinates are whole units, worked on in 64
 * bits and clamped when they are stored. Each tile points back to its layout, so copying rebuilds
 * the tiles for the new owner.
 */
#include "document/page/TileLayout.h"

#include "document/Document.h"
#include "document/page/Page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

/// A tile size in inches as whole internal units. Under one unit a fixed
/// size cannot divide the design; the caller then uses one column or row.
std::int32_t Units(double inches)
{
    // The fraction is cut off, not rounded: a margin of 0.1 inch is 9.6 and becomes 9 units.
    return ClampToTileUnits(96.0 * inches);
}

std::int32_t RoundHalfAway(double v)
{
    // Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, so mirrored designs
    // get mirrored boxes.
    return ClampToTileUnits(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

/// Sums and differences of tile coordinates are taken in 64 bits and brought
/// back within 32, so that a box at the edge of the range cannot wrap.
std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

/// Columns (or rows) of one axis: count, size of each, and the remainder.
struct Split
{
    std::int64_t count = 0;
    std::int64_t size = 0;
    std::int64_t rest = 0;
};

Split SplitAxis(TileMode mode, std::int64_t extent, std::int32_t fixed, std::int32_t evenCount, bool rows)
{
    Split s;
    switch (mode) {
    // A count of zero or less passes through unchanged; the loops in `ComputeTiles` then make no
    // tile along this axis.
    case TileMode::Even:
        s.count = evenCount;
        break;
    case TileMode::Fixed:
        if (fixed < 1 || extent < fixed) {
            s.count = 1;
        } else {
            s.count = extent / fixed;
            // With an extent of 1000 and a fixed size of 300 there are three full tiles and a rest
            // of 100, which becomes a fourth, narrower tile. With an extent of 906 the rest of 6
            // is under 11 and is dropped, so the three tiles grow to 302 each instead of leaving a
            // sliver.
            const std::int64_t rem = extent - s.count * fixed;
            s.rest = rem >= 11 ? rem : 0;
        }
        break;
    case TileMode::Custom:
        s.count = 1;
        break;
    // For a value outside the enum, rows fall back to a single one of full height, while columns
    // stay at zero and yield no tiles.
    default:
        if (rows) {
            s.count = 1;
            s.size = extent;
            return s;
        }
        return s;
    }
    // The test also keeps the division from running with a count of zero.
    if (s.count >= 1)
        s.size = (extent - s.rest) / s.count;
    else if (rows)
        s.size = 1;
    return s;
}

} // namespace

std::int32_t ClampToTileUnits(double units)
{
    // This has to precede the clamp, which would let a NaN through to a conversion that is
    // undefined for it. Infinity also gives 0, not the limit.
    if (!std::isfinite(units))
        return 0;
    return static_cast<std::int32_t>(std::trunc(std::clamp(units, -2147483648.0, 2147483647.0)));
}

CQN_VeskTileLayout::CQN_VeskTileLayout(const CQN_VeskTileLayout& other)
{
    *this = other;
}

// The class declares no move operations, so a move also ends up here and the back pointers stay
// right.
CQN_VeskTileLayout& CQN_VeskTileLayout::operator=(const CQN_VeskTileLayout& other)
{
    // Without this test, clearing the tiles would destroy the source of a self-assignment.
    if (this == &other)
        return *this;
    tiles.clear();
    for (const auto& t : other.tiles) {
        auto copy = std::make_unique<CQN_VeskTile>(*t);
        copy->layout = this;
        tiles.push_back(std::move(copy));
    }
    auxiliary = other.auxiliary ? std::make_unique<CQN_VeskTileAuxiliary>(*other.auxiliary) : nullptr;
    margin = other.margin;
    columnMode = other.columnMode;
    rowMode = other.rowMode;
    columnCount = other.columnCount;
    rowCount = other.rowCount;
    tileWidth = other.tileWidth;
    tileHeight = other.tileHeight;
    overlapX = other.overlapX;
    overlapY = other.overlapY;
    overlapXOn = other.overlapXOn;
    overlapYOn = other.overlapYOn;
    return *this;
}

void CQN_VeskTileLayout::Reset()
{
    *this = CQN_VeskTileLayout();
}

void CQN_VeskTileLayout::GetTilesBounds(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const
{
    x0 = y0 = x1 = y1 = 0;
    bool first = true;
    for (const auto& t : tiles) {
        // The first tile seeds the box. Starting from the zeros would stretch it to the origin for
        // tiles that lie elsewhere.
        if (first) {
            x0 = t->x0, y0 = t->y0, x1 = t->x1, y1 = t->y1;
            first = false;
            continue;
        }
        x0 = std::min(x0, t->x0);
        y0 = std::min(y0, t->y0);
        x1 = std::max(x1, t->x1);
        y1 = std::max(y1, t->y1);
    }
}

void CQN_VeskTileLayout::ComputeTiles()
{
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Read before the tiles are cleared below, since they are the sole record of the area. The new
    // tiles all start enabled, whatever the old ones were.
    GetTilesBounds(x0, y0, x1, y1);
    const std::int64_t W = std::int64_t(x1) - x0, H = std::int64_t(y1) - y0;
    const Split cols = SplitAxis(columnMode, W, Units(tileWidth), columnCount, false);
    const Split rows = SplitAxis(rowMode, H, Units(tileHeight), rowCount, true);
    tiles.clear();
    auto add = [&](std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
        auto t = std::make_unique<CQN_VeskTile>();
        t->x0 = Clamp32(left);
        t->y0 = Clamp32(top);
        t->x1 = Clamp32(left + width);
        t->y1 = Clamp32(top + height);
        t->layout = this;
        tiles.push_back(std::move(t));
    };
    auto row = [&](std::int64_t top, std::int64_t height) {
        std::int64_t left = x0;
        for (std::int64_t c = 0; c < cols.count; ++c, left += cols.size)
            add(left, top, cols.size, height);
        if (cols.rest > 0)
            add(left, top, cols.rest, height);
    };
    std::int64_t top = y0;
    for (std::int64_t r = 0; r < rows.count; ++r, top += rows.size)
        row(top, rows.size);
    if (rows.rest > 0)
        row(top, rows.rest);
}

bool CQN_VeskTileLayout::FitTilesToDesign(CQN_VeskPage* page)
{
    if (!page)
        return false;
    const std::int32_t m = Units(margin);
    const CQN_VeskBounds b = page->GetRoot()->GetBounds();
    std::int32_t dx0 = RoundHalfAway(b.x0), dy0 = RoundHalfAway(b.y0);
    std::int32_t dx1 = RoundHalfAway(b.x1), dy1 = RoundHalfAway(b.y1);
    // Both extents must be zero for the page to count as empty; a single straight line still has
    // one extent and is fitted as a design.
    if (std::int64_t(dx1) - dx0 == 0 && std::int64_t(dy1) - dy0 == 0) {
        double w = 12, h = 12;
        if (const CQN_VeskDocument* doc = page->GetDocument()) {
            // The mat size is stored in thousandths of an inch: 12500 gives 0.5 + 12 = 12.5.
            auto inches = [](std::int32_t v) { return double(v % 1000) / 1000 + double(v / 1000); };
            w = inches(doc->mat_wu);
            h = inches(doc->mat_hu);
            if (doc->orientation == MatOrientation::Vertical)
                std::swap(w, h);
        }
        dx0 = dy0 = 0;
        dx1 = RoundHalfAway(96 * w);
        dy1 = RoundHalfAway(96 * h);
        margin = 0;
    }
    const std::int64_t wx0 = Clamp32(std::int64_t(dx0) - m), wy0 = Clamp32(std::int64_t(dy0) - m);
    const std::int64_t wx1 = Clamp32(std::int64_t(dx1) + m), wy1 = Clamp32(std::int64_t(dy1) + m);
    std::int32_t tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
    GetTilesBounds(tx0, ty0, tx1, ty1);
    const std::int64_t cx0 = tx0, cy0 = ty0, cx1 = tx1, cy1 = ty1;
    const bool cZero = cx1 - cx0 == 0 && cy1 - cy0 == 0;
    // Within 5 units on every side counts as the same box.
    const bool same = std::abs(wx0 - cx0) <= 5 && std::abs(wy0 - cy0) <= 5 && std::abs(wx1 - cx1) <= 5 &&
                      std::abs(wy1 - cy1) <= 5;
    // The tiles stay untouched here, so an existing split and the enabled flags survive small
    // changes of the design.
    if (same && !cZero)
        return true;
    // The size is unchanged within 5 units but the place is not, so the whole grid shifts by the
    // offset of its top left corner. A box from 0 to 960 that is now wanted from 96 to 1056 moves
    // every tile by 96.
    if (!same && std::abs((wx1 - wx0) - (cx1 - cx0)) < 5 && std::abs((wy1 - wy0) - (cy1 - cy0)) < 5 && !cZero) {
        const std::int64_t ox = wx0 - cx0, oy = wy0 - cy0;
        for (auto& t : tiles) {
            t->x0 = Clamp32(t->x0 + ox), t->x1 = Clamp32(t->x1 + ox);
            t->y0 = Clamp32(t->y0 + oy), t->y1 = Clamp32(t->y1 + oy);
        }
        return true;
    }
    // A new size, or no usable box before, starts over with one tile over the whole area;
    // `ComputeTiles` can then divide it.
    tiles.clear();
    auto t = std::make_unique<CQN_VeskTile>();
    t->x0 = Clamp32(wx0), t->y0 = Clamp32(wy0), t->x1 = Clamp32(wx1), t->y1 = Clamp32(wy1);
    t->layout = this;
    tiles.push_back(std::move(t));
    return true;
}
