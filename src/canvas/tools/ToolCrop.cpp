/*
 * Lets the user draw, resize and move a rectangle over the page and then cuts objects to it.
 * OnMouseDown chooses the drag kind from what is under the pointer, OnMouseMove changes rect_
 * accordingly, and OnMouseUp just ends the drag, so the rectangle stays for further changes.
 * shown_ governs everything: while false, a press starts a new rectangle and neither handles nor
 * overlay exist. OnExecuteKey is the one place that touches the objects.
 */
#include "canvas/tools/ToolCrop.h"

#include "canvas/ToolHost.h"
#include "canvas/tools/ToolSupport.h"

#include "document/page/Page.h"
#include "options/AppOptions.h"
#include "pathops/ObjectUtilsChop.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

/// The handle on the other side of the rectangle: across a vertical line
/// (left and right change places) or across a horizontal one (top and
/// bottom). Handles are numbered 1 top-left clockwise to 8 left.
int MirrorHandleAcross(int handle, bool vertical)
{
    static constexpr int kLeftRight[9] = {0, 3, 2, 1, 8, 7, 6, 5, 4};
    static constexpr int kTopBottom[9] = {0, 7, 6, 5, 4, 3, 2, 1, 8};
    return (vertical ? kLeftRight : kTopBottom)[handle];
}

} // namespace

// The test is made in canvas pixels, so the handles are equally easy to hit at any zoom. With a
// size of 8, a point 4 pixels from the centre still hits. On a tiny rectangle where handles
// overlap, the lowest number wins.
int CQN_VeskToolUI_Crop::HitHandle(const CQN_CanvasPoint& p) const
{
    const CQN_VeskToolHost& host = Host();
    if (!shown_ || host.GetPage() == nullptr)
        return 0;
    const CQN_CanvasPoint a = ToCanvas(host, {rect_.left, rect_.top});
    const CQN_CanvasPoint b = ToCanvas(host, {rect_.right, rect_.bottom});
    const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
    const CQN_CanvasPoint handles[8] = {{a.x, a.y}, {cx, a.y}, {b.x, a.y}, {b.x, cy},
                                        {b.x, b.y}, {cx, b.y}, {a.x, b.y}, {a.x, cy}};
    const double half = kHandleSize / 2.0;
    for (int i = 0; i < 8; ++i)
        if (std::abs(p.x - handles[i].x) <= half && std::abs(p.y - handles[i].y) <= half)
            return i + 1;
    return 0;
}

bool CQN_VeskToolUI_Crop::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.GetPage() == nullptr)
        return false;
    const CQN_MatPoint p = ToMat(host, point);
    CQN_VeskDragState& drag = host.Drag();
    if (!shown_) {
        host.BeginMatDragUndo(p.x, p.y, DragCropNew, nullptr);
        return true;
    }
    // Handles are tried before the inside because half of each lies within the rectangle. The drag
    // kinds must follow each other in handle order for the sum to name the right grip.
    if (const int handle = HitHandle(point)) {
        host.BeginMatDragUndo(p.x, p.y, DragGripTopLeft + handle - 1, nullptr);
        // The grab offset keeps the handle's edges where they were grabbed.
        const bool left = handle == 1 || handle == 7 || handle == 8, right = handle >= 3 && handle <= 5;
        const bool top = handle <= 3, bottom = handle >= 5 && handle <= 7;
        // With the left edge at 2.00 and a press at 2.03 the offset is 0.03, so a pointer at 2.53
        // puts the edge at 2.50 and nothing jumps. Top and bottom handles leave x alone and get 0.
        drag.grabX = left ? p.x - rect_.left : (right ? p.x - rect_.right : 0);
        drag.grabY = top ? p.y - rect_.top : (bottom ? p.y - rect_.bottom : 0);
        return true;
    }
    if (p.x >= rect_.left && p.x <= rect_.right && p.y >= rect_.top && p.y <= rect_.bottom) {
        host.BeginMatDragUndo(p.x, p.y, DragMoveFrame, nullptr);
        drag.grabX = p.x - rect_.left;
        drag.grabY = p.y - rect_.top;
        return true;
    }
    return false;
}

bool CQN_VeskToolUI_Crop::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.GetPage() == nullptr)
        return true;
    CQN_VeskDragState& drag = host.Drag();
    const CQN_MatPoint p = ToMat(host, point);
    if (drag.kind == DragCropNew) {
        // The rectangle appears once the pointer is more than 5 pixels away on either axis, so a
        // plain click creates none. Once shown, it follows the pointer even back within that
        // distance.
        if (!shown_) {
            const CQN_CanvasPoint start = ToCanvas(host, {drag.startX, drag.startY});
            if (std::abs(point.x - start.x) <= 5 && std::abs(point.y - start.y) <= 5)
                return false;
            shown_ = true;
        }
        rect_ = {std::min(drag.startX, p.x), std::min(drag.startY, p.y), std::max(drag.startX, p.x),
                 std::max(drag.startY, p.y)};
        drag.currentX = p.x;
        drag.currentY = p.y;
        host.RequestOverlayRepaint();
        return false;
    }
    if (drag.kind >= DragGripTopLeft && drag.kind <= DragGripLeft) {
        const int handle = drag.kind - DragGripTopLeft + 1;
        const double x = p.x - drag.grabX, y = p.y - drag.grabY;
        if (handle == 1 || handle == 7 || handle == 8)
            rect_.left = x;
        if (handle >= 3 && handle <= 5)
            rect_.right = x;
        if (handle <= 3)
            rect_.top = y;
        if (handle >= 5 && handle <= 7)
            rect_.bottom = y;
        // An edge dragged past the opposite one changes places with it, and
        // the drag goes on with the mirrored handle, so the edge that was not
        // grabbed stays where it is.
        int mirrored = handle;
        // With left 2 and right 5, dragging handle 1 to x = 6 gives left 5 and right 6, and the
        // drag goes on as handle 3. A corner pulled past both edges is mirrored twice, from 1 to 3
        // to 5.
        if (rect_.left > rect_.right) {
            std::swap(rect_.left, rect_.right);
            mirrored = MirrorHandleAcross(mirrored, true);
        }
        if (rect_.top > rect_.bottom) {
            std::swap(rect_.top, rect_.bottom);
            mirrored = MirrorHandleAcross(mirrored, false);
        }
        drag.kind = DragGripTopLeft + mirrored - 1;
        host.RequestOverlayRepaint();
        return true;
    }
    if (drag.kind == DragMoveFrame) {
        // The size is taken first, since left and top are overwritten before right and bottom are
        // worked out from them.
        const double width = rect_.right - rect_.left, height = rect_.bottom - rect_.top;
        rect_.left = p.x - drag.grabX;
        rect_.top = p.y - drag.grabY;
        rect_.right = rect_.left + width;
        rect_.bottom = rect_.top + height;
        host.RequestOverlayRepaint();
        return true;
    }
    if (shown_) {
        const int handle = HitHandle(point);
        if (handle != hoveredHandle_) {
            hoveredHandle_ = handle;
            host.RequestOverlayRepaint();
        }
    }
    return true;
}

bool CQN_VeskToolUI_Crop::OnMouseUp(const CQN_CanvasPoint&, unsigned)
{
    Host().EndDrag(false);
    hoveredHandle_ = 0;
    return true;
}

bool CQN_VeskToolUI_Crop::OnExecuteKey()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (!shown_ || page == nullptr)
        return true;
    // The rectangle is dropped first, so it is gone whether or not anything gets cut.
    shown_ = false;
    CQN_VeskObjectUtilsChop chop;
    CQN_VeskSelection& selection = page->GetSelection();
    if (GetAppOptions().crop_selection) {
        for (CQN_VeskObject* object : selection.Objects())
            chop.AddObject(object);
    } else {
        std::vector<CQN_VeskObject*> all;
        for (const auto& child : page->GetRoot()->children)
            all.push_back(child.get());
        chop.AddObjects(all);
    }
    // A frame that keeps nothing of any object would only delete: the page
    // stays as it was and no step is made.
    const CQN_VeskBounds frame{rect_.left, rect_.top, rect_.right, rect_.bottom};
    if (chop.AnyReaches(frame)) {
        // The objects were handed to chop above, so clearing the selection here loses none of
        // them. The step is committed only when ChopToRect reports a count above zero.
        CQN_ToolUndoStep step(host, ToolText(StrCrop, "Crop"), 1);
        selection.Clear();
        if (chop.ChopToRect(frame) > 0)
            step.CommitAlways();
    }
    host.RefreshLayers();
    host.Redraw();
    return true;
}

bool CQN_VeskToolUI_Crop::Cancel()
{
    CQN_VeskToolHost& host = Host();
    shown_ = false;
    if (host.Drag().kind == DragCropNew)
        host.EndDrag(false);
    host.Redraw();
    return true;
}

void CQN_VeskToolUI_Crop::PaintOverlay(CQN_DrawingContext& context)
{
    cairo_t* cr = context.GetCairo();
    if (!shown_ || cr == nullptr)
        return;
    const CQN_VeskToolHost& host = Host();
    const CQN_CanvasPoint a = ToCanvas(host, {rect_.left, rect_.top});
    const CQN_CanvasPoint b = ToCanvas(host, {rect_.right, rect_.bottom});
    // Everything outside the rectangle is darkened.
    cairo_save(cr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The clip extents are the outer rectangle. Under the even-odd rule the area inside both
    // rectangles counts twice and stays clear, so one fill darkens the surroundings alone.
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_rectangle(cr, a.x, a.y, b.x - a.x, b.y - a.y);
    cairo_set_source_rgba(cr, 0x50 / 255.0, 0x50 / 255.0, 0x50 / 255.0, 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
    StrokeFeedbackRect(context, a, b, kFeedbackGrey);
    const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
    const CQN_CanvasPoint handles[8] = {{a.x, a.y}, {cx, a.y}, {b.x, a.y}, {b.x, cy},
                                        {b.x, b.y}, {cx, b.y}, {a.x, b.y}, {a.x, cy}};
    // Filled squares: blue for the handle under the pointer, grey otherwise.
    const double half = kHandleSize / 2.0;
    // The order of the handles must match HitHandle, because i + 1 is compared with the number it
    // returned.
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t color = i + 1 == hoveredHandle_ ? kFeedbackBlue : kFeedbackGrey;
        cairo_rectangle(cr, std::floor(handles[i].x - half), std::floor(handles[i].y - half), kHandleSize,
                        kHandleSize);
        // The colour holds red in its low byte and blue in its third, as the shifts show.
        cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                             ((color >> 16) & 0xFF) / 255.0);
        cairo_fill(cr);
    }
}
