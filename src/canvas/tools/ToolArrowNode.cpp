/*
 * Turns mouse and key events into edits of path nodes and segments. OnMouseDown asks FindNearest
 * what lies under the point and opens a drag of nodes, of one segment or of a band over empty mat;
 * OnMouseMove acts on the kind stored in the host's drag state, and OnMouseUp commits and closes
 * it. document->penObject, set at the press when the pen has a suspended shape, decides which way
 * the undo step is made. segmentMoved_ records whether a node or segment drag has changed anything
 * yet. With no drag open, moves update the cursor and the hover mark that PaintOverlay draws.
 */
#include "canvas/tools/ToolArrowNode.h"

#include "canvas/ToolHost.h"
#include "canvas/tools/ToolDraw.h"
#include "canvas/tools/ToolSupport.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "model/guides/SnapGuides.h"
#include "options/AppOptions.h"
#include "pathops/ObjectHitSearch.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <cmath>

namespace {

/// Pick tolerances, internal units: nodes and segments at zoom 1 and below,
/// and both above it.
double NodeTolerance(double zoom)
{
    // A distance of 3 picks a node at zoom 1 (3 <= 4.0) but not at zoom 2 (3 > 1.9).
    return zoom <= 1 ? 4.0 : 1.9;
}

double SegmentTolerance(double zoom)
{
    return zoom <= 1 ? 2.0 : 1.9;
}

// Takes and returns inches, rounding to the step first and then looking for guides. A guide match
// replaces the rounded value on its own axis, so x can come from a guide while y stays on the
// step. matched is false when there was step rounding alone, and matches then holds nothing to
// pass on.
CQN_MatPoint SnapNodePoint(CQN_VeskPage& page, CQN_MatPoint p, CQN_VeskSnapMatches& matches, bool& matched)
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    matched = false;
    if (options.snap_step > 0) {
        // trunc goes down to the step, not to the nearest one: with a step of 0.25, 1.37 gives
        // trunc(5.48) = 5 and so 1.25. Zero and negative coordinates are left as they are.
        if (p.x > 0)
            p.x = std::trunc(p.x / options.snap_step) * options.snap_step;
        if (p.y > 0)
            p.y = std::trunc(p.y / options.snap_step) * options.snap_step;
    }
    if (page.snap_guides)
        page.snap_guides->SetGuidelines(page.guidelines.get());
    // The guides work in internal units, so the point is multiplied by UnitsPerInch on the way in
    // and the match values are divided by it on the way out. Either of left and top may be null
    // when one axis alone has a match.
    if ((options.snap_obj || options.snap_grid || options.snap_guide) && page.snap_guides &&
        page.snap_guides->FindMatches(p.x * UnitsPerInch, p.y * UnitsPerInch, matches) > 0) {
        if (matches.left != nullptr)
            p.x = matches.left->value / UnitsPerInch;
        if (matches.top != nullptr)
            p.y = matches.top->value / UnitsPerInch;
        matched = true;
    }
    return p;
}

} // namespace

// Needs at least two tools on the stack with the pen at the bottom. The node tool chosen on its
// own therefore gets null, and FindNearest then searches the page.
CQN_VeskObject* CQN_VeskToolUI_ArrowNode::PenShape() const
{
    const CQN_VeskToolHost& host = Host();
    if (host.ToolStackSize() < 2 || host.ToolStackBottom() != ToolId::DrawBezier)
        return nullptr;
    const auto* pen = dynamic_cast<const CQN_VeskToolUI_Draw*>(host.GetTool(ToolId::DrawBezier));
    return pen != nullptr ? pen->GetSuspendedObject() : nullptr;
}

// The result can name an object with neither node nor segment: at zoom 1 a distance of 5 exceeds
// both tolerances, yet pick.object is set. Callers that need a node or segment must test for it.
// Pick owns nothing, and node points into the object's path, so it has to be used before that path
// is edited.
CQN_VeskToolUI_ArrowNode::Pick CQN_VeskToolUI_ArrowNode::FindNearest(double x, double y) const
{
    Pick pick;
    const CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return pick;
    // A path being drawn with the pen is the only one searched; otherwise
    // the selected objects, then the object under the point.
    NearestPointResult nearest;
    CQN_VeskObject* pen = PenShape();
    const bool found = pen != nullptr ? FindNearestPointOnObject(x, y, pen, nearest)
                                      : FindNearestPathPoint(x, y, *page, nearest);
    if (!found || nearest.object == nullptr)
        return pick;
    pick.object = nearest.object;
    const double zoom = host.GetZoom();
    if (nearest.node != nullptr && nearest.distance <= NodeTolerance(zoom)) {
        pick.node = nearest.node;
    } else if (nearest.segment != nullptr && nearest.distance <= SegmentTolerance(zoom)) {
        pick.segment = true;
        // The hit is copied because nearest.segment must not be read once FreeNearestPointResult
        // has run.
        pick.hit = *nearest.segment;
    }
    FreeNearestPointResult(nearest);
    return pick;
}

// No undo action is handed over, since choosing nodes changes no geometry. The selection is used
// without a null test, so callers check for a page first.
void CQN_VeskToolUI_ArrowNode::StartNodeBand(const CQN_MatPoint& point)
{
    CQN_VeskToolHost& host = Host();
    host.GetSelection()->Clear();
    host.OnSelectionChanged(true);
    host.BeginMatDragUndo(point.x, point.y, DragNodeBand, nullptr);
    host.RequestOverlayRepaint();
}

void CQN_VeskToolUI_ArrowNode::Finish()
{
    Host().ShowNodeMarks(false);
    hovered_ = {};
}

bool CQN_VeskToolUI_ArrowNode::OnMouseDown(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    CQN_VeskPage* page = host.GetPage();
    // Keeps the keys held at the press while this tool sits above another; OnMouseUp compares them
    // with the keys at release. With a single tool on the stack the word is 0, which turns that
    // comparison off.
    stateWord_ = host.ToolStackSize() >= 2 ? static_cast<std::int32_t>(keys) : 0;
    if (document == nullptr || page == nullptr)
        return false;
    document->penObject = nullptr;
    const CQN_MatPoint p = ToMat(host, point);
    const bool extend = (keys & ToolKeyShift) != 0;
    // The flag on the pen's first path lasts for the gesture: OnMouseUp clears it through
    // document->penObject.
    if (CQN_VeskObject* pen = PenShape()) {
        document->penObject = pen;
        if (!pen->GetPathList().IsEmpty())
            pen->GetPathList().GetPath(0)->beingContinued = true;
    }
    const Pick pick = FindNearest(p.x, p.y);
    if (pick.object != nullptr && (pick.node != nullptr || pick.segment)) {
        CQN_VeskSelection& selection = page->GetSelection();
        // A shape picked inside a selected group is already selected with it.
        if (!selection.Contains(pick.object)) {
            selection.Clear();
            selection.Add(pick.object);
            host.OnSelectionChanged(true);
        }
        if (document->penObject != nullptr && document->penObject != pick.object)
            document->penObject = nullptr;
        CQN_VeskNodeSelection& nodes = selection.GetNodeSelection();
        const bool pen = document->penObject != nullptr;
        auto action = host.CreateUndoAction(pick.node != nullptr ? ToolText(StrMoveNodes, "Move nodes")
                                                                 : ToolText(StrMoveSegment, "Move segment"));
        // The item is made from the object before the drag changes its path, so this has to come
        // ahead of any move. OnMouseUp finishes the item and commits the action.
        if (pen && action)
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_DrawBezierPathEdit>(*pick.object));
        segmentMoved_ = false;
        if (pick.node != nullptr) {
            // The guides are created on first use and refilled at each node press, so the moves
            // that follow are compared with the page as it stands now.
            if (!page->snap_guides)
                page->snap_guides = MakeRecord<SnapGuides>();
            page->snap_guides->Refill(page->GetRoot(), true, page->guidelines.get());
            // A plain press on an unselected node starts a new node selection; on a selected one
            // it keeps the others, so they all move together. With Shift nothing is cleared and
            // the node is passed with NodeSelectToggle.
            if (!extend && !nodes.Contains(pick.node))
                nodes.Clear();
            nodes.AddNode(pick.object, pick.node, pick.node->GetPath(), extend ? NodeSelectToggle : 0u);
            selection.BeginTransform();
            host.BeginMatDragUndo(p.x, p.y, DragNode, std::move(action), pen ? 0 : 1);
            // Alt counts when either the event or the host reports it. It is just stored here: the
            // nodes become cusps at the first real move, so Alt with a press that moves nothing
            // leaves them as they were.
            altFlag_ = (keys & ToolKeyAlt) != 0 || host.IsAltDown() ? ToolModifierAlt : 0u;
        } else {
            host.BeginMatDragUndo(p.x, p.y, DragSegment, std::move(action), pen ? 0 : 1);
            // Both ends become the selected nodes, which lets OnMouseMove shift a straight segment
            // through MoveSelectedNodesBy. The segment is set once more after Clear and AddNode,
            // so it stands recorded whatever those calls did to it.
            nodes.SetSegment(&pick.hit);
            nodes.Clear();
            nodes.AddNode(pick.object, pick.hit.start, pick.hit.path);
            nodes.AddNode(pick.object, pick.hit.end, pick.hit.path);
            nodes.SetSegment(&pick.hit);
            nodes.bend.Set(pick.object, pick.hit, p.x, p.y);
        }
        pick.object->ApplyIdentity(0);
        host.ShowNodeMarks(true);
        return false;
    }
    StartNodeBand(p);
    return true;
}

// Node and straight segment drags move by the difference from drag.currentX and currentY, then
// store the new position: from 1.25 to 1.50 the nodes shift by 0.25. Without the store, the next
// move would add the same distance again. A position equal to the stored one is dropped before it
// touches the document.
bool CQN_VeskToolUI_ArrowNode::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return false;
    CQN_VeskDragState& drag = host.Drag();
    CQN_VeskSelection& selection = page->GetSelection();
    CQN_MatPoint p = ToMat(host, point);
    switch (drag.kind) {
    case DragNode: {
        CQN_VeskSnapMatches matches;
        bool matched = false;
        p = SnapNodePoint(*page, p, matches, matched);
        if (p.x == drag.currentX && p.y == drag.currentY)
            return false;
        // Runs once in a drag, at the first change of position. Pending object transforms are
        // committed before the first offset is applied to the nodes. The flag also tells OnMouseUp
        // and Cancel that there is something to commit.
        if (!segmentMoved_) {
            selection.CommitTopLevelTransforms(TransformBake | TransformStore);
            segmentMoved_ = true;
            drag.moved = true;
            if (altFlag_ != 0)
                selection.GetNodeSelection().MakeCusp();
        }
        BumpDocumentChangeCounter();
        host.MoveSelectedNodesBy(p.x - drag.currentX, p.y - drag.currentY, matched ? &matches : nullptr);
        drag.currentX = p.x;
        drag.currentY = p.y;
        return false;
    }
    case DragSegment:
        if (p.x == drag.currentX && p.y == drag.currentY)
            return false;
        if (!segmentMoved_) {
            selection.CommitTopLevelTransforms(TransformBake | TransformStore);
            segmentMoved_ = true;
            drag.moved = true;
        }
        BumpDocumentChangeCounter();
        // A curve bends; a straight segment moves with both its ends.
        if (selection.GetNodeSelection().bend.IsSet()) {
            // BendTo takes the pointer position itself, not a difference; the segment and the
            // press point were given to bend in OnMouseDown.
            selection.GetNodeSelection().bend.BendTo(p.x, p.y);
            host.RefreshProperties();
            host.Redraw();
        } else {
            host.MoveSelectedNodesBy(p.x - drag.currentX, p.y - drag.currentY);
        }
        drag.currentX = p.x;
        drag.currentY = p.y;
        return false;
    case DragNodeBand:
        drag.currentX = p.x;
        drag.currentY = p.y;
        drag.moved = true;
        host.RequestOverlayRepaint();
        return false;
    default:
        break;
    }
    // Hover: the node or segment under the pointer.
    const Pick pick = FindNearest(p.x, p.y);
    if (pick.node != nullptr) {
        host.SetCursorType(CanvasCursor::NodeOver);
    } else if (pick.segment) {
        host.SetCursorType(CanvasCursor::NodeSegment);
    } else {
        host.SetCursorType(CanvasCursor::Node);
    }
    // The place is kept as object id and indexes, not as a pointer, so PaintOverlay can look the
    // node up again after an edit. Comparing with the host's hovered node first avoids a repaint
    // on every move.
    if (pick.node != host.GetHoveredNode()) {
        host.SetHoveredNode(pick.node);
        hovered_ = {};
        if (pick.node != nullptr && pick.node->GetPath() != nullptr) {
            const CQN_VeskPathList& list = pick.object->GetPathList();
            hovered_ = {pick.object->GetId(), list.IndexOf(pick.node->GetPath()),
                        pick.node->GetPath()->IndexOf(pick.node)};
        }
        host.RequestOverlayRepaint();
    }
    return false;
}

// The order matters: the shapes are rebuilt, the undo step is committed, the pen's mark is
// cleared, the drag ends, and last of all the tool may be popped, since the steps before still use
// the drag state and the pen's shape.
bool CQN_VeskToolUI_ArrowNode::OnMouseUp(const CQN_CanvasPoint&, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    CQN_VeskPage* page = host.GetPage();
    altFlag_ = 0;
    if (document == nullptr || page == nullptr) {
        host.EndDrag(false);
        return true;
    }
    CQN_VeskSelection& selection = page->GetSelection();
    CQN_VeskDragState& drag = host.Drag();
    if (drag.kind == DragNode || drag.kind == DragSegment) {
        selection.GetNodeSelection().RefreshOwners();
        selection.RebuildReshaped();
        // An edit of the pen's shape commits the action opened at the press, moved out first so
        // that EndDrag no longer finds it in the drag state. Other drags commit through the host,
        // and only after a move, so a press that moved nothing leaves no undo step.
        if (document->penObject != nullptr && drag.pendingAction) {
            std::unique_ptr<CQN_UndoAction_Vesk> action = std::move(drag.pendingAction);
            action->FinishItems();
            (void)action->SaveRedoState(0);
            host.CommitUndoAction(std::move(action));
        } else if (segmentMoved_) {
            host.CommitMatDragUndo();
        }
        host.Redraw();
        host.RefreshLayers();
    } else if (drag.kind == DragNodeBand) {
        const double x0 = std::min(drag.startX, drag.currentX), x1 = std::max(drag.startX, drag.currentX);
        const double y0 = std::min(drag.startY, drag.currentY), y1 = std::max(drag.startY, drag.currentY);
        // Less than 0.01 both ways counts as a click and selects the object at the press point. A
        // band 0.5 wide and 0 high is still a band. Nodes are looked for only when the rectangle
        // has caught an object.
        if (x1 - x0 < 0.01 && y1 - y0 < 0.01) {
            CQN_VeskObject* object = page->FindObjectAt(drag.startX, drag.startY, 3, 3);
            if (object != nullptr)
                selection.ReplaceWith(object);
        } else if (page->SelectObjectsInRect(x0, y0, x1 - x0, y1 - y0) > 0) {
            selection.SelectNodesInRect(x0, y0, x1 - x0, y1 - y0);
        }
        host.ShowNodeMarks(true);
        host.RequestOverlayRepaint();
        host.OnSelectionChanged(false);
    }
    if (document->penObject != nullptr && !document->penObject->GetPathList().IsEmpty())
        document->penObject->GetPathList().GetPath(0)->beingContinued = false;
    selection.transforming = false;
    host.EndDrag(false);
    segmentMoved_ = false;
    // Pops once none of the keys held at the press is down: 12 at the press and 4 at release
    // leaves 4 and the tool stays, while 0 at release pops it.
    if (stateWord_ != 0 && (keys & static_cast<unsigned>(stateWord_)) == 0)
        host.PopTemporaryTools();
    return true;
}

// A node under the point is left alone, a segment gets a new node there, and an object hit on
// neither changes nothing but the selection. Over empty mat the call just opens a band.
bool CQN_VeskToolUI_ArrowNode::OnDoubleClick(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    CQN_VeskPage* page = host.GetPage();
    stateWord_ = host.ToolStackSize() >= 2 ? static_cast<std::int32_t>(keys) : 0;
    if (document == nullptr || page == nullptr)
        return false;
    document->penObject = nullptr;
    if (host.ToolStackSize() >= 2 && host.ToolStackBottom() == ToolId::DrawBezier)
        return false;
    const CQN_MatPoint p = ToMat(host, point);
    const Pick pick = FindNearest(p.x, p.y);
    if (pick.object != nullptr) {
        if (!page->GetSelection().Contains(pick.object)) {
            page->GetSelection().Add(pick.object);
            host.OnSelectionChanged(true);
        }
        if (pick.node != nullptr)
            return false;
        if (pick.segment) {
            segmentMoved_ = false;
            // The undo step and its item are set up before InsertNodeOnSegment changes the path.
            // The node selection is emptied before that as well, so it holds no nodes of the path
            // while the path is being changed.
            CQN_ToolUndoStep step(host, ToolText(StrDrawPath, "Draw path"), 0);
            if (step)
                step.get()->AddItem(
                    std::make_unique<CQN_UndoActionItem_Vesk_DrawBezierPathEdit>(*pick.object));
            if (CQN_VeskObject* top = pick.object->GetTopLevelObject())
                top->MarkModified();
            page->GetSelection().GetNodeSelection().Clear();
            pick.object->InsertNodeOnSegment(p.x, p.y, pick.hit.start, pick.hit.end);
            step.Commit();
        } else {
            return false;
        }
    }
    host.OnSelectionChanged(true);
    host.Redraw();
    // Reached after an insertion and over empty mat alike. If the pointer is released in place,
    // OnMouseUp sees a band of no size and selects the object there.
    StartNodeBand(p);
    return true;
}

// Replays a whole gesture at one point. Over empty mat the second move stores a current corner
// equal to the start, so the release takes the click branch.
bool CQN_VeskToolUI_ArrowNode::OnClick(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseMove(point, keys);
    OnMouseDown(point, keys);
    OnMouseMove(point, keys);
    OnMouseUp(point, keys);
    return true;
}

bool CQN_VeskToolUI_ArrowNode::OnClickMove(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolUI::OnClickMove(point, keys);
    return true;
}

bool CQN_VeskToolUI_ArrowNode::OnPressMove(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseMove(point, keys);
    return true;
}

bool CQN_VeskToolUI_ArrowNode::OnPressUp(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseUp(point, keys);
    return true;
}

bool CQN_VeskToolUI_ArrowNode::Cancel()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDragState& drag = host.Drag();
    if (drag.kind == DragNode || drag.kind == DragSegment) {
        // What was dragged so far stays, as one undo step.
        if (host.GetPage() != nullptr && segmentMoved_) {
            host.GetPage()->GetSelection().RebuildReshaped();
            host.CommitMatDragUndo();
        }
        host.RefreshProperties();
        host.Redraw();
        host.EndDrag(false);
        segmentMoved_ = false;
    }
    return true;
}

bool CQN_VeskToolUI_ArrowNode::OnDelete()
{
    Host().DeleteSelectedNodes();
    return true;
}

bool CQN_VeskToolUI_ArrowNode::NudgeNodes(int dx, int dy)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskSelection* selection = host.GetSelection();
    if (selection == nullptr || selection->GetNodeSelection().IsEmpty())
        return true;
    const double step = host.IsShiftDown() ? 0.1 : 1 / UnitsPerInch;
    CQN_ToolUndoStep undo(host, ToolText(StrMoveNodes, "Move nodes"), 1);
    selection->CommitTopLevelTransforms(TransformBake | TransformStore);
    host.MoveSelectedNodesBy(dx * step, dy * step);
    BumpDocumentChangeCounter();
    selection->GetNodeSelection().RefreshOwners();
    selection->RebuildReshaped();
    if (undo.Commit()) {
        host.Redraw();
        host.RefreshLayers();
    }
    return true;
}

void CQN_VeskToolUI_ArrowNode::SelectAll()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    page->SelectAll(true);
    page->GetSelection().SelectAllNodes();
    host.ShowNodeMarks(true);
    host.Redraw();
    host.OnSelectionChanged(false);
}

void CQN_VeskToolUI_ArrowNode::LeaveTemporary()
{
    // The pen's shape is forgotten as the tool is popped, so the document does not go on naming it
    // as the path under edit.
    CQN_VeskToolUI::LeaveTemporary();
    if (CQN_VeskDocument* document = Host().GetDocument())
        document->penObject = nullptr;
}

void CQN_VeskToolUI_ArrowNode::PaintOverlay(CQN_DrawingContext& context)
{
    const CQN_VeskToolHost& host = Host();
    const CQN_VeskDragState& drag = host.Drag();
    if (drag.kind == DragNodeBand && drag.moved)
        StrokeFeedbackRect(context, ToCanvas(host, {drag.startX, drag.startY}),
                           ToCanvas(host, {drag.currentX, drag.currentY}), kFeedbackBlue);
    // The node under the pointer, found again by its place: red when
    // selected, grey otherwise.
    CQN_VeskPage* page = host.GetPage();
    cairo_t* cr = context.GetCairo();
    if (drag.kind != DragNone || hovered_.object == 0 || page == nullptr || cr == nullptr)
        return;
    // The object may be gone or its paths shorter than when the pointer last moved, so the id and
    // both indexes are checked again. Negative indexes are ruled out before the cast to an
    // unsigned type, which would make them huge.
    CQN_VeskObject* object = page->FindObjectById(hovered_.object);
    if (object == nullptr || hovered_.path < 0 ||
        static_cast<std::size_t>(hovered_.path) >= object->GetPathList().GetCount())
        return;
    CQN_VeskPath* path = object->GetPathList().GetPath(static_cast<std::size_t>(hovered_.path));
    if (hovered_.node < 0 || static_cast<std::size_t>(hovered_.node) >= path->GetNodeCount())
        return;
    const CQN_VeskPathNode* node = path->GetNode(static_cast<std::size_t>(hovered_.node));
    // The object marks its own node, in units under the view transform.
    const double savedScale = context.scale;
    cairo_save(cr);
    host.ApplyViewTransform(context);
    // DrawNodeMarker reads the zoom from the context. The scale and the cairo state are both put
    // back, as the caller goes on using the same context.
    context.scale = host.GetZoom();
    object->DrawNodeMarker(*node, context, node->selected ? 0x0000FF : 0x888888, 0); // 0x00BBGGRR
    cairo_restore(cr);
    context.scale = savedScale;
}
