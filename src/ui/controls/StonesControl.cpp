/*
 * Shows the source's stones in a grid of square cells, filled row by row, and lets a click choose
 * the current one. Height, hit test and painting all take their column count from ColumnsFor, so a
 * click lands on the stone drawn there. Only the vertical scroll position shifts the grid.
 */
#include "ui/controls/StonesControl.h"

#include <cairo.h>

#include "foundation/draw/DrawingContext.h"

// Rounds up to whole rows: 10 stones in 4 columns need 3. The column count must not be zero.
int CQN_VeskControlRhinestoneStones::GridHeight(int count, int columns)
{
    if (count <= 0)
        return 0;
    const int rows = count / columns + (count % columns > 0 ? 1 : 0);
    return rows * kCell;
}

int CQN_VeskControlRhinestoneStones::IndexAt(int x, int y, int columns, int count)
{
    if (x < 0 || y < 0)
        return -1;
    const int column = x / kCell;
    if (column >= columns)
        return -1; // beside the last column: nothing, not a stone of the next row
    // Cells after the last stone give -1: with 4 columns and 10 stones, row 2, column 3 is index
    // 11.
    const long long index = static_cast<long long>(y / kCell) * columns + column;
    return index < count ? static_cast<int>(index) : -1;
}

void CQN_VeskControlRhinestoneStones::GetContentSize(int& width, int& height) const
{
    width = GetWidth();
    const int count = source_ != nullptr ? source_->StoneCount() : 0;
    height = std::max(GetHeight(), GridHeight(count, ColumnsFor(width)));
}

bool CQN_VeskControlRhinestoneStones::OnResize(int /*width*/, int /*height*/)
{
    Invalidate();
    return true;
}

void CQN_VeskControlRhinestoneStones::SetCurrentStone(const void* stone)
{
    // Null selects the first stone; without stones the selection stays null. No stoneEvent is
    // fired here.
    if (stone == nullptr && source_ != nullptr && source_->StoneCount() > 0)
        stone = source_->StoneAt(0);
    current_ = stone;
    Invalidate();
}

void CQN_VeskControlRhinestoneStones::OnCellHit(int x, int y)
{
    if (source_ == nullptr)
        return;
    int scrollX = 0;
    int scrollY = 0;
    GetHostScrollPosition(scrollX, scrollY);
    const int index = IndexAt(x, y + scrollY, ColumnsFor(GetWidth()), source_->StoneCount());
    if (index < 0 || source_->StoneAt(index) == nullptr)
        return;
    // Stored before the event, so handlers already see the new stone. Clicking the current stone
    // fires again.
    current_ = source_->StoneAt(index);
    stoneEvent.Fire(this);
    Invalidate();
}

bool CQN_VeskControlRhinestoneStones::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    OnCellHit(x, y);
    return false;
}

void CQN_VeskControlRhinestoneStones::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, 0x00FFFFFF);
    if (source_ == nullptr)
        return;
    int scrollX = 0;
    int scrollY = 0;
    GetHostScrollPosition(scrollX, scrollY);
    const int columns = ColumnsFor(width);
    const int count = source_->StoneCount();
    for (int i = 0; i < count; ++i) {
        const int left = (i % columns) * kCell;
        const int top = (i / columns) * kCell - scrollY;
        if (top + kCell < 0 || top > height)
            continue;
        const CQN_IntRect cell{left, top, left + kCell, top + kCell};
        source_->DrawStone(i, context, cell);
        // Stones are matched by address; the null test keeps an empty slot from being framed while
        // nothing is selected.
        if (source_->StoneAt(i) != nullptr && source_->StoneAt(i) == current_) {
            cairo_t* cr = context.GetCairo();
            cairo_save(cr);
            cairo_set_source_rgb(cr, 0, 0, 1);
            cairo_set_line_width(cr, 1.5);
            // The inset is half the line width, so the frame's outer edge meets the cell's border
            // without spilling into neighbours.
            cairo_rectangle(cr, cell.left + 0.75, cell.top + 0.75, kCell - 1.5, kCell - 1.5);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }
}
