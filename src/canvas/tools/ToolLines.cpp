/*
 * Turns one mouse drag into a straight line and hands that line to the tool when the drag ends.
 * The base class stores no points itself: a press opens a drag in the host, moves write the line's
 * end into the host's drag state, and Start() and End() read it back. DragUpdate() runs after a
 * move and DragFinish() at the release or on Escape, ahead of EndDrag(), while the points can
 * still be read. The derived tools differ in these hooks and in how they draw the feedback.
 */
#include "canvas/tools/ToolLines.h"

#include "canvas/ToolHost.h"
#include "canvas/tools/ObjectUtilsStencilBridge.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/gradient/Gradient.h"
#include "options/AppOptions.h"
#include "pathops/ObjectUtilsKnife.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

// === The shared drag ========================================================

CQN_MatPoint CQN_VeskLineToolBase::Start() const
{
    return {Host().Drag().startX, Host().Drag().startY};
}

// In mat units, as the last accepted move left it, with any 45-degree snap already applied.
CQN_MatPoint CQN_VeskLineToolBase::End() const
{
    return {Host().Drag().currentX, Host().Drag().currentY};
}

bool CQN_VeskLineToolBase::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    // Without a page no drag is opened, so the later events find no drag of this kind and skip the
    // tool's work.
    if (host.GetPage() == nullptr)
        return true;
    const CQN_MatPoint p = ToMat(host, point);
    // The kind given here is the tag that the move, release, cancel and paint methods compare
    // before they touch the drag.
    host.BeginMatDragUndo(p.x, p.y, dragKind_, nullptr);
    // The selection's grips would stand in the way of the line.
    host.ShowSelectionOverlay(false);
    host.RequestOverlayRepaint();
    return true;
}

bool CQN_VeskLineToolBase::OnMouseMove(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDragState& drag = host.Drag();
    // Ignores moves that belong to no drag or to another kind. The ruler and the gradient tool
    // share DragLine, so this test cannot tell those two apart.
    if (drag.kind != dragKind_)
        return true;
    CQN_MatPoint p = ToMat(host, point);
    // The snap turns around the fixed start. Shift counts from the event's keys or from the host,
    // so either source is enough.
    if (SnapsWithShift() && ((keys & ToolKeyShift) != 0 || host.IsShiftDown()))
        p = SnapLineTo45(Start(), p);
    drag.currentX = p.x;
    drag.currentY = p.y;
    // PaintOverlay() draws nothing until this is set, so a plain press shows no line.
    drag.moved = true;
    // Must follow the writes above, because the hook reads the new end through End().
    DragUpdate();
    host.RequestOverlayRepaint();
    return false;
}

// The release point is not read: the line ends where the last move put it. DragFinish() comes
// before EndDrag() because it still needs the drag's points.
bool CQN_VeskLineToolBase::OnMouseUp(const CQN_CanvasPoint&, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == dragKind_) {
        DragFinish(false);
        host.ShowSelectionOverlay(true);
        host.RequestOverlayRepaint();
    }
    host.EndDrag(false);
    return true;
}

// Passes true to DragFinish() and leaves it to the tool whether that matters. A drag of another
// kind is left running, since EndDrag() is called only inside the test.
bool CQN_VeskLineToolBase::Cancel()
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == dragKind_) {
        DragFinish(true);
        host.ShowSelectionOverlay(true);
        host.EndDrag(false);
        host.RequestOverlayRepaint();
    }
    return true;
}

void CQN_VeskLineToolBase::PaintLine(CQN_DrawingContext& context, const CQN_CanvasPoint& a,
                                     const CQN_CanvasPoint& b)
{
    StrokeFeedbackLine(context, a, b, kFeedbackBlue);
}

void CQN_VeskLineToolBase::PaintOverlay(CQN_DrawingContext& context)
{
    const CQN_VeskToolHost& host = Host();
    if (host.Drag().kind != dragKind_ || !host.Drag().moved)
        return;
    // Drag points are mat coordinates, while PaintLine() works in canvas pixels, so both ends are
    // converted here.
    PaintLine(context, ToCanvas(host, Start()), ToCanvas(host, End()));
}

// === Knife ===================================================================

// Escape does not abandon the line: it cuts as the release would.
void CQN_VeskToolUI_Cut::DragFinish(bool /*cancelled*/)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    const CQN_MatPoint s = Start(), e = End();
    CQN_VeskSelection& selection = page->GetSelection();
    // The selection serves as the list of objects to cut. It is emptied first so that objects
    // selected earlier but away from the line are not cut; a line that hits nothing therefore
    // leaves nothing selected.
    selection.Clear();
    if (page->SelectObjectsOnLine(s.x, s.y, e.x, e.y) == 0)
        return;
    CQN_ToolUndoStep step(host, ToolText(StrKnife, "Knife"), 1);
    // Done inside the undo step and before the knife collects the objects, so that the knife works
    // on them with their transforms committed.
    selection.CommitTopLevelTransforms(0);
    CQN_VeskObjectUtilsKnife knife;
    // The knife takes its objects before the selection is cleared below, since this loop walks the
    // selection's own list.
    for (CQN_VeskObject* object : selection.Objects())
        knife.AddObject(object);
    selection.Clear();
    // Only a positive result commits the step and refreshes the layers and canvas.
    if (knife.KnifeCut({s.x, s.y}, {e.x, e.y}) > 0) {
        step.CommitAlways();
        host.RefreshLayers();
        host.RefreshCanvas();
    }
}

void CQN_VeskToolUI_Cut::PaintLine(CQN_DrawingContext& context, const CQN_CanvasPoint& a,
                                   const CQN_CanvasPoint& b)
{
    StrokeFeedbackLine(context, a, b, kFeedbackRed);
}

// === Stencil bridge ============================================================

void CQN_VeskToolUI_StencilBridge::DragFinish(bool cancelled)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    // Here Escape does abandon the line. The return comes before the selection is cleared, so a
    // cancelled drag keeps it.
    if (cancelled) {
        host.Redraw();
        return;
    }
    const CQN_MatPoint s = Start(), e = End();
    CQN_VeskSelection& selection = page->GetSelection();
    // The same order as in the knife: clear, select along the line, open the step, commit
    // transforms, collect, clear, then change the page.
    selection.Clear();
    if (page->SelectObjectsCrossing(s.x, s.y, e.x, e.y) == 0)
        return;
    CQN_ToolUndoStep step(host, ToolText(StrStencilBridge, "Stencil bridge"), 1);
    selection.CommitTopLevelTransforms(0);
    CQN_VeskObjectUtilsStencilBridge bridge;
    for (CQN_VeskObject* object : selection.Objects())
        bridge.AddObject(object);
    selection.Clear();
    const CQN_VeskAppOptions& options = GetAppOptions();
    // The width is in inches, as PaintLine() shows by multiplying it by UnitsPerInch for its band.
    if (bridge.ApplyBridge(*page, {s.x, s.y}, {e.x, e.y}, options.stencil_width, options.stencil_neg) > 0) {
        step.CommitAlways();
        host.RefreshLayers();
        host.RefreshCanvas();
    }
}

void CQN_VeskToolUI_StencilBridge::PaintLine(CQN_DrawingContext& context, const CQN_CanvasPoint& a,
                                             const CQN_CanvasPoint& b)
{
    StrokeFeedbackLine(context, a, b, kFeedbackBlue);
    cairo_t* cr = context.GetCairo();
    // The centre line above is drawn through the context; only the band needs cairo itself.
    if (cr == nullptr)
        return;
    // The band of the bridge width, solid in dark blue.
    const double half = GetAppOptions().stencil_width * UnitsPerInch * Host().GetZoom() / 2;
    // (nx, ny) is the unit normal of the line. From (0, 0) to (30, 40) the length is 50 and the
    // normal (0.8, -0.6); with a half width of 10 the corners are (8, -6), (38, 34), (22, 46) and
    // (-8, 6). A line of no length gets a zero normal instead of a division by zero.
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    const double nx = length > 0 ? dy / length : 0, ny = length > 0 ? -dx / length : 0;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 8.0 / 15.0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, a.x + half * nx, a.y + half * ny);
    cairo_line_to(cr, b.x + half * nx, b.y + half * ny);
    cairo_line_to(cr, b.x - half * nx, b.y - half * ny);
    cairo_line_to(cr, a.x - half * nx, a.y - half * ny);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// === Ruler =====================================================================

CQN_VeskRulerReadout MeasureLine(const CQN_MatPoint& s, const CQN_MatPoint& e, int unit)
{
    // The factor turns inches into the document's unit. From (1, 1) to (4, 5) in unit 1 the start
    // reads 25.40, 25.40 mm, the extent 76.20 x 101.60 mm, the length 127.00 mm and the angle
    // 53.13.
    const char* text = "";
    double factor = 1;
    switch (unit) {
    case 0:
        text = "in.";
        break;
    case 1:
        text = "mm";
        factor = 25.4;
        break;
    case 2:
        text = "cm";
        factor = 2.54;
        break;
    default:
        break;
    }
    const double dx = e.x - s.x, dy = e.y - s.y;
    CQN_VeskRulerReadout readout;
    // The raw coordinates stay in inches; only the texts are scaled.
    readout.x1 = s.x;
    readout.y1 = s.y;
    readout.x2 = e.x;
    readout.y2 = e.y;
    readout.start.Format(u"%.2f, %.2f %s", s.x * factor, s.y * factor, text);
    readout.extent.Format(u"%.2f x %.2f %s", std::abs(dx) * factor, std::abs(dy) * factor, text);
    readout.length.Format(u"%.2f %s", std::hypot(dx, dy) * factor, text);
    // The angle needs no factor. It lies between -180 and 180 degrees, is positive when the end
    // has the larger y, and is 0 for a line of no length.
    readout.angle.Format(u"%.2f", std::atan2(dy, dx) * 180.0 / std::numbers::pi);
    return readout;
}

void CQN_VeskToolUI_Ruler::DragUpdate()
{
    CQN_VeskToolHost& host = Host();
    const CQN_VeskDocument* document = host.GetDocument();
    // Without a document the readout falls back to unit 0, inches.
    const int unit = document != nullptr ? static_cast<int>(document->units) : 0;
    host.ShowRulerReadout(MeasureLine(Start(), End(), unit));
}

// === Gradient ====================================================================

namespace {

// Looks at the object's own fill first and then down through its children, so a group counts as
// soon as one object at any depth has a gradient.
bool HasGradient(const CQN_VeskObject& object)
{
    if (object.side.Get().gradient_fill)
        return true;
    for (const auto& child : object.children)
        if (HasGradient(*child))
            return true;
    return false;
}

} // namespace

// Works on the selection as it stands and, unlike the knife and the bridge, does not replace it.
// The flag is ignored, so Escape places the gradient as a release does.
void CQN_VeskToolUI_Gradient::DragFinish(bool)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page != nullptr) {
        CQN_VeskSelection& selection = page->GetSelection();
        bool any = false;
        for (const CQN_VeskObject* object : selection.Objects())
            any = any || HasGradient(*object);
        // Without this test a drag over a selection that has no gradient would still add an undo
        // step, because CommitAlways() is called without looking for a change.
        if (any) {
            // The new placement is an undo step, and so an unsaved change.
            CQN_ToolUndoStep step(host, ToolText(StrGradient, "Gradient"), 1);
            const CQN_MatPoint s = Start(), e = End();
            selection.AdjustGradients(s.x, s.y, e.x, e.y);
            step.CommitAlways();
        }
    }
    // Runs even when nothing was adjusted.
    host.Redraw();
}
