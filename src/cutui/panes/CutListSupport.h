#pragma once
/// What the lists of the cut settings share (material groups, colour groups,
/// tiles): the check mark of their check column, a row's background and the
/// dragging of a row to another place, which reorders the cut. A row's
/// thumbnail is the objects' own fitted drawing (DrawObjectListFitted).

typedef struct _cairo cairo_t;
class CQN_DrawingContext;

/// Where a drag between rows drops: the boundary before row 0 .. count, from
/// a pointer at `y` pixels of a list whose first visible row is `first`.
[[nodiscard]] int DropBoundary(int first, int y, int rowHeight, int count);
/// Whether a press moved far enough to start a drag: more than 5 pixels
/// across or at least 6 down.
[[nodiscard]] bool DragStarted(int dx, int dy);
/// The 16 x 16 check mark of an included row, its corner at (x, y).
void DrawCutListCheck(cairo_t* cr, double x, double y);
/// One row's background (light blue when selected, light grey otherwise)
/// with its bevel, the line before the pictures at `separatorX`, and the
/// check mark of an included row.
void DrawCutListRow(CQN_DrawingContext& context, int top, int width, int rowHeight, bool selected, double separatorX,
                    bool included);

/// The state of a row being dragged: pressed (1), dragging (2) or idle (0).
struct CQN_VeskCutRowDrag
{
    void Press(int pressedRow, int x, int y);
    /// The pointer moved; true when the drop line is to be drawn again.
    bool Move(int first, int x, int y, int rowHeight, int count);
    /// The release: true with the row and the boundary to move it before
    /// when that changes the order (not onto its own place or just below).
    /// The drag ends either way.
    bool Drop(int& from, int& to);
    /// The drop line across the list while dragging.
    void DrawDropLine(cairo_t* cr, int first, int rowHeight, int width) const;

    int state = 0;
    int row = -1;
    int pressX = 0, pressY = 0;
    int boundary = -1;
};
