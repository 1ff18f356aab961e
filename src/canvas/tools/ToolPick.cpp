/*
 * Handles the tools that pick objects with the pointer instead of drawing new ones. The lasso
 * gathers mat points in its own object during the drag, then turns them into a shape and selects
 * by it. The droppers share one drag: the press and the moves call Pick() as a preview, and the
 * release calls it once more with apply set. Each tool tests the host's drag kind before acting,
 * so stray moves and releases do not pick.
 */
#include "canvas/tools/ToolPick.h"

#include "canvas/ToolHost.h"
#include "canvas/tools/ToolSupport.h"

#include "document/page/Page.h"
#include "options/AppOptions.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

// === Lasso =======================================================================

CQN_VeskToolUI_SelectLasso::~CQN_VeskToolUI_SelectLasso() = default;

bool CQN_VeskToolUI_SelectLasso::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    // Returns before a drag or a loop exists, so the later events of this press find nothing to
    // work on.
    if (host.GetPage() == nullptr)
        return true;
    const CQN_MatPoint p = ToMat(host, point);
    host.BeginMatDragUndo(p.x, p.y, DragLasso, nullptr);
    // Replaces any earlier loop. The press point is added at once, so the first move already gives
    // a segment to draw.
    lasso_ = std::make_unique<CQN_VeskObjectShapeFreehandLasso>();
    lasso_->AddPoint(p.x, p.y);
    return true;
}

bool CQN_VeskToolUI_SelectLasso::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    // Both are needed: the kind shows that the drag is a lasso, and the pointer that there is a
    // loop to extend.
    if (host.Drag().kind != DragLasso || !lasso_)
        return true;
    const CQN_MatPoint p = ToMat(host, point);
    lasso_->AddPoint(p.x, p.y);
    host.Drag().currentX = p.x;
    host.Drag().currentY = p.y;
    host.RequestOverlayRepaint();
    return false;
}

// Ends the loop and makes what it catches the new selection. With touching set, the flag 0x100 is
// passed on to the search.
void CQN_VeskToolUI_SelectLasso::DragFinish(bool touching)
{
    CQN_VeskToolHost& host = Host();
    // Taken out of the member first, so that on every way out the tool holds no loop and
    // PaintOverlay() draws none.
    std::unique_ptr<CQN_VeskObjectShapeFreehandLasso> lasso = std::move(lasso_);
    CQN_VeskPage* page = host.GetPage();
    if (!lasso || page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    // The result replaces the old selection. A loop that gives no usable shape therefore deselects
    // everything, and the redraw and the notice below still follow.
    selection.Clear();
    // GetPath(0) needs at least one path, hence the test for an empty list as well as for null.
    if (std::unique_ptr<CQN_VeskObjectShape> shape = lasso->MakeShape();
        shape && !shape->GetPathList().IsEmpty())
        page->GetRoot()->SelectObjectsInside(*shape->GetPathList().GetPath(0), &selection,
                                             touching ? 0x100u : 0u);
    host.Redraw();
    host.OnSelectionChanged(false);
}

bool CQN_VeskToolUI_SelectLasso::OnMouseUp(const CQN_CanvasPoint&, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    // Shift is read at the release, so pressing or letting go of it during the drag still changes
    // the mode.
    if (host.Drag().kind == DragLasso)
        DragFinish((keys & ToolKeyShift) != 0 || host.IsShiftDown());
    host.EndDrag(false);
    return true;
}

// Escape selects with the loop drawn so far, as a release would. No key flags arrive here, so
// Shift comes from the host alone.
bool CQN_VeskToolUI_SelectLasso::Cancel()
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == DragLasso) {
        DragFinish(host.IsShiftDown());
        host.EndDrag(false);
    }
    return true;
}

void CQN_VeskToolUI_SelectLasso::PaintOverlay(CQN_DrawingContext& context)
{
    const CQN_VeskToolHost& host = Host();
    // One point makes no segment.
    if (!lasso_ || lasso_->points.size() < 2)
        return;
    for (std::size_t i = 1; i < lasso_->points.size(); ++i) {
        const CQN_Point& a = lasso_->points[i - 1];
        // The loop's points are in internal units, while ToCanvas() takes inches, hence the
        // division. The segments join neighbours only: 5 points give 4 lines, and no closing line
        // is drawn.
        const CQN_Point& b = lasso_->points[i];
        StrokeFeedbackLine(context, ToCanvas(host, {a.x / UnitsPerInch, a.y / UnitsPerInch}),
                           ToCanvas(host, {b.x / UnitsPerInch, b.y / UnitsPerInch}), kFeedbackBlue);
    }
}

// === Droppers ======================================================================

CQN_VeskObject* CQN_VeskDropperToolBase::FindTarget(double x, double y) const
{
    CQN_VeskPage* page = Host().GetPage();
    if (page == nullptr)
        return nullptr;
    // Flags 1 and 4: the outline tested exactly, at no margin.
    return page->GetRoot()->FindObjectAtPoint(x, y, nullptr, 0, 0, 5);
}

// Previews at once, so a press without a move already shows the object under the pointer.
bool CQN_VeskDropperToolBase::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.GetPage() == nullptr)
        return true;
    const CQN_MatPoint p = ToMat(host, point);
    host.BeginMatDragUndo(p.x, p.y, DragDropper, nullptr);
    Pick(p.x, p.y, false);
    return true;
}

bool CQN_VeskDropperToolBase::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    // A pointer moving with no dropper drag open picks nothing.
    if (host.Drag().kind == DragDropper) {
        const CQN_MatPoint p = ToMat(host, point);
        Pick(p.x, p.y, false);
    }
    return false;
}

bool CQN_VeskDropperToolBase::OnMouseUp(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.GetPage() == nullptr)
        return true;
    if (host.Drag().kind == DragDropper) {
        const CQN_MatPoint p = ToMat(host, point);
        // The release point decides, not the last preview. This is the one pick with apply set;
        // the replace-colour dropper ignores the flag and does the same for each pick.
        Pick(p.x, p.y, true);
    }
    host.EndDrag(false);
    return true;
}

void CQN_VeskToolUI_EyeDropper::PickAppearance(double x, double y, bool apply)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskObject* object = FindTarget(x, y);
    const DropperSample sample = GetAppOptions().dropper_sample;
    // FillAndStroke sets both flags, while Fill or Stroke sets just its own.
    const bool fill = sample == DropperSample::FillAndStroke || sample == DropperSample::Fill;
    const bool stroke = sample == DropperSample::FillAndStroke || sample == DropperSample::Stroke;
    // A miss ends here, at the release too, so it opens no undo step and applies nothing.
    if (object == nullptr) {
        // The panel shows the selection's own fill and stroke again.
        if (stroke)
            host.PickStrokeFrom(nullptr, false, nullptr);
        host.PickFillFrom(nullptr, x, y, false, nullptr);
        return;
    }
    // The preview passes false and no undo step, in contrast to the calls below.
    if (!apply) {
        if (fill)
            host.PickFillFrom(object, x, y, false, nullptr);
        if (stroke)
            host.PickStrokeFrom(object, false, nullptr);
        return;
    }
    // One step is handed to both picks, so fill and stroke are undone together.
    CQN_ToolUndoStep step(host, ToolText(StrFillStroke, "Fill/Stroke"), 0);
    if (fill)
        host.PickFillFrom(object, x, y, true, step.get());
    if (stroke)
        host.PickStrokeFrom(object, true, step.get());
    // The refresh depends on what Commit() reports, unlike the line tools, which use
    // CommitAlways().
    if (step.Commit()) {
        host.RefreshCanvas();
        host.RefreshLayers();
    }
}

// A miss leaves the earlier replace source as it is.
void CQN_VeskToolUI_ReplaceColor::PickReplaceColor(double x, double y)
{
    if (CQN_VeskObject* object = FindTarget(x, y))
        Host().SetReplaceSource(object);
}
