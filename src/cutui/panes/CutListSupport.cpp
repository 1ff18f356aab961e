/*
 * Paints the rows of the cut lists and follows one row drag from press to release. Press records
 * the row and the point, Move turns the press into a drag once DragStarted agrees and keeps the
 * boundary under the pointer, and Drop reports the move and goes back to idle. Painting and
 * dragging must be given the same first row and row height, or the drop line misses the rows.
 */
#include "cutui/panes/CutListSupport.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

int DropBoundary(int first, int y, int rowHeight, int count)
{
    // With rows of 80 pixels and first = 2, y = 130 gives 3 and a rest of 50, above 40, so the
    // boundary is 4; y = 120 stays at 3.
    int boundary = first + y / rowHeight;
    if (y % rowHeight > rowHeight / 2)
        ++boundary;
    return std::clamp(boundary, 0, count);
}

bool DragStarted(int dx, int dy)
{
    return std::abs(dx) > 5 || std::abs(dy) >= 6;
}

void DrawCutListCheck(cairo_t* cr, double x, double y)
{
    cairo_set_source_rgb(cr, 0.1, 0.45, 0.2);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, x + 2, y + 8);
    cairo_line_to(cr, x + 6, y + 13);
    cairo_line_to(cr, x + 14, y + 3);
    cairo_stroke(cr);
}

void DrawCutListRow(CQN_DrawingContext& context, int top, int width, int rowHeight, bool selected, double separatorX,
                    bool included)
{
    cairo_t* cr = context.GetCairo();
    context.FillRect({0, top, width, top + rowHeight - 1}, selected ? 0xFFD4B5 : 0xC8C8C8); // 0x00BBGGRR
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    // The half pixels centre the one pixel wide lines on pixels, which keeps them sharp.
    cairo_move_to(cr, 0.5, top + rowHeight - 0.5);
    cairo_line_to(cr, 0.5, top + 0.5);
    cairo_line_to(cr, width - 0.5, top + 0.5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, separatorX + 0.5, top);
    cairo_line_to(cr, separatorX + 0.5, top + rowHeight);
    cairo_stroke(cr);
    if (included)
        DrawCutListCheck(cr, 4, top + (rowHeight - 16) / 2.0);
}

void CQN_VeskCutRowDrag::Press(int pressedRow, int x, int y)
{
    state = 1;
    row = pressedRow;
    pressX = x;
    pressY = y;
    boundary = -1;
}

bool CQN_VeskCutRowDrag::Move(int first, int x, int y, int rowHeight, int count)
{
    if (state == 1 && DragStarted(x - pressX, y - pressY))
        state = 2;
    if (state != 2)
        return false;
    boundary = DropBoundary(first, y, rowHeight, count);
    return true;
}

bool CQN_VeskCutRowDrag::Drop(int& from, int& to)
{
    // Row 3 dropped at boundary 3 or 4 stays where it is, so neither counts as a move.
    const bool moves = state == 2 && boundary >= 0 && boundary != row && boundary != row + 1;
    from = row;
    to = boundary;
    state = 0;
    boundary = -1;
    return moves;
}

void CQN_VeskCutRowDrag::DrawDropLine(cairo_t* cr, int first, int rowHeight, int width) const
{
    if (state != 2 || boundary < 0)
        return;
    const double y = (boundary - first) * rowHeight + 0.5;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, width, y);
    cairo_stroke(cr);
    cairo_restore(cr);
}
