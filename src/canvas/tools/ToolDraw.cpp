/*
 * Draws and extends Bezier paths press by press on the document's pen object. While a path is
 * being drawn, its last three nodes form a floating segment that hovering moves along with the
 * pointer. A press either edits the path at once through EditPenPath, or goes to PlacingPress,
 * which opens an undo action and a drag; moves then shape the handles, and OnMouseUp places the
 * node and commits. FinishPath and ClearPenState end a path and reset the state that the handlers
 * share. Suspend and Resume carry the path across a stay in another tool by means of a record,
 * which must exist for the path to count as paused.
 */
#include "canvas/tools/ToolDraw.h"

#include "canvas/ToolHost.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "model/guides/SnapGuides.h"
#include "model/object/ObjectShape.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// True for the path's start, where a lone leading control node is skipped: in the sequence
// control, anchor, control, both the control and the anchor count as first.
bool IsFirstNode(const CQN_VeskPathNode* node)
{
    const CQN_VeskPathNode* prev = node->Prev();
    return prev == nullptr || (prev->IsControl() && prev->Prev() == nullptr);
}

// Looks at the literal ends of the node chain and, unlike IsFirstNode, does not skip a leading
// control node. A path of a single node is an end both ways.
bool IsEndNode(const CQN_VeskPathNode* node)
{
    return node->Prev() == nullptr || node->Next() == nullptr;
}

/// The snap lines of the page at a point (inches); true when one matched.
bool SnapPoint(CQN_VeskPage& page, double& x, double& y)
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    // Needs at least one snap option and the page's guide set, which FinishPath creates when it is
    // missing. On every false return x and y stay untouched.
    if (!(options.snap_obj || options.snap_grid || options.snap_guide) || !page.snap_guides)
        return false;
    CQN_VeskSnapMatches matches;
    page.snap_guides->SetGuidelines(page.guidelines.get());
    if (page.snap_guides->FindMatches(x * UnitsPerInch, y * UnitsPerInch, matches) == 0)
        return false;
    // Edge matches win over centre matches. The two axes are independent, so a point near only a
    // vertical line gets a new x and keeps its y. Matching works in internal units, hence the
    // conversion in both directions.
    const CQN_VeskSnapLine* vertical = matches.left ? matches.left : matches.verticalCentre;
    const CQN_VeskSnapLine* horizontal = matches.top ? matches.top : matches.horizontalCentre;
    if (vertical != nullptr)
        x = vertical->value / UnitsPerInch;
    if (horizontal != nullptr)
        y = horizontal->value / UnitsPerInch;
    return vertical != nullptr || horizontal != nullptr;
}

} // namespace

CQN_VeskToolUI_Draw::~CQN_VeskToolUI_Draw() = default;

// The pen object is kept in the document, not in the tool. Null means that no path is being drawn,
// and Hover and OnMouseDown choose between their idle and drawing branches by it.
CQN_VeskObject* CQN_VeskToolUI_Draw::GetPenObject() const
{
    CQN_VeskDocument* document = Host().GetDocument();
    return document != nullptr ? document->penObject : nullptr;
}

// Looks the object up by id instead of keeping a pointer, so an object deleted during the pause
// gives null and not a dangling pointer. Id 0 stands for a pause without a path.
CQN_VeskObject* CQN_VeskToolUI_Draw::GetSuspendedObject() const
{
    CQN_VeskPage* page = Host().GetPage();
    if (!suspendRecord_ || suspendRecord_->objectId == 0 || page == nullptr)
        return nullptr;
    return page->FindObjectById(suspendRecord_->objectId);
}

// Falls back to the first path when the list has no pen path set, so the result is null only
// without a pen object or with an empty list. Callers must check for null.
CQN_VeskPath* CQN_VeskToolUI_Draw::PenPath() const
{
    CQN_VeskObject* pen = GetPenObject();
    if (pen == nullptr)
        return nullptr;
    CQN_VeskPathList& list = pen->GetPathList();
    if (CQN_VeskPath* path = list.GetPenPath())
        return path;
    return list.IsEmpty() ? nullptr : list.GetPath(0);
}

double CQN_VeskToolUI_Draw::Step() const
{
    return Host().IsShiftDown() ? 10.0 : 1.0;
}

// Returns inches. The steps run in the order grid, guides, angle, so the angle constraint has the
// last word and may move the point off a grid position or guide it had just snapped to.
CQN_MatPoint CQN_VeskToolUI_Draw::PenPoint(const CQN_CanvasPoint& point, bool constrain) const
{
    const CQN_VeskToolHost& host = Host();
    CQN_MatPoint p = ToMat(host, point);
    const CQN_VeskAppOptions& options = GetAppOptions();
    if (options.snap_step > 0) {
        // Truncation goes towards zero, not to the nearest step: with a step of 0.25, 1.45 becomes
        // 1.25 and -0.3 becomes -0.25.
        p.x = std::trunc(p.x / options.snap_step) * options.snap_step;
        p.y = std::trunc(p.y / options.snap_step) * options.snap_step;
    }
    if (CQN_VeskPage* page = host.GetPage())
        SnapPoint(*page, p.x, p.y);
    CQN_VeskPath* path = PenPath();
    if (constrain && path != nullptr && (host.IsShiftDown() || options.draw_bez_constrain)) {
        // Without a current anchor the angle is measured from the point 0, 0.
        double x0 = 0, y0 = 0;
        if (CQN_VeskPathNode* anchor = path->GetCurrentAnchor()) {
            x0 = anchor->x / UnitsPerInch;
            y0 = anchor->y / UnitsPerInch;
        }
        double a = std::atan2(p.y - y0, p.x - x0) * 180.0 / std::numbers::pi;
        // Rounds to the nearest multiple of 45 degrees. The half step takes the sign of the angle
        // because trunc cuts towards zero: 30 gives 52.5 / 45, so 45; -30 gives -45; 20 gives 42.5
        // / 45, so 0.
        a = 45.0 * (a > 0 ? std::trunc((a + 22.5) / 45.0) : std::trunc((a - 22.5) / 45.0));
        // The distance to the anchor is kept, so the point swings around the anchor onto the new
        // angle instead of being projected onto it.
        const double d = std::hypot(p.x - x0, p.y - y0);
        p.x = x0 + d * std::cos(a * std::numbers::pi / 180.0);
        p.y = y0 + d * std::sin(a * std::numbers::pi / 180.0);
    }
    return p;
}

template <class Change> void CQN_VeskToolUI_Draw::EditPenPath(Change&& change)
{
    // Wraps an edit that is complete on the press, with no drag, in one undo step. Undo state and
    // item are set up before change() runs and the redo state is saved after it. When change()
    // reports failure, the action is destroyed without being committed; when no action can be
    // created, change() does not run at all.
    CQN_VeskToolHost& host = Host();
    CQN_VeskObject* pen = GetPenObject();
    if (pen == nullptr)
        return;
    std::unique_ptr<CQN_UndoAction_Vesk> action = host.CreateUndoAction(ToolText(StrDrawPath, "Draw path"));
    if (!action)
        return;
    (void)action->SaveUndoState(0);
    action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_DrawBezierPath>(*pen));
    if (!change())
        return;
    // The bounds are brought up to date before the redo state is saved, so the saved state follows
    // the finished edit.
    pen->UpdateVisualBounds();
    (void)action->SaveRedoState(0);
    CommitPenStep(std::move(action));
    host.Redraw();
}

// Takes ownership of the action and hands it to the host. For a path this tool started, it also
// notes the undo position after the commit, which lets FinishPath discard those steps if the path
// comes to nothing.
void CQN_VeskToolUI_Draw::CommitPenStep(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    CQN_VeskToolHost& host = Host();
    const CQN_VeskObject* pen = GetPenObject();
    // Decided from the pen object as it is now. On a closing release ClearPenState has already
    // emptied the pen, so the closing step is not noted.
    const bool own = pen != nullptr && pen->GetId() == newPathId_;
    host.CommitUndoAction(std::move(action));
    if (CQN_VeskDocument* document = host.GetDocument(); own && document != nullptr)
        newPathSteps_.push_back(document->GetUndoManager().GetPosition());
}

// === Hover ===================================================================

void CQN_VeskToolUI_Draw::Hover(const CQN_CanvasPoint& point)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    overLastNode_ = false;
    CQN_VeskObject* pen = GetPenObject();
    // With no path in progress the hover changes only the cursor and the hovered object and node,
    // as a preview of what PressIdle would do.
    if (pen == nullptr) {
        const CQN_MatPoint p = ToMat(host, point);
        CQN_VeskObject* object = page->GetRoot()->FindObjectAtPoint(p.x, p.y, nullptr, 4, 4, 0);
        // For a text-on-path group the pen works on the child that is not text. The loop binds its
        // range once, so reassigning object inside it does not disturb the iteration.
        if (object != nullptr && object->children.size() == 2 && IsTextOnPathGroup(object))
            for (const auto& child : object->children)
                if (child->kind != ObjectKind::Text)
                    object = child.get();
        CanvasCursor cursor = CanvasCursor::PenDraw;
        bool target = false;
        if (object != nullptr) {
            // Nodes are tested before segments, so a node wins over the segments that meet in it.
            // The node search gets inches here, the segment search internal units.
            if (CQN_VeskPathNode* node = object->FindNodeAt(p.x, p.y, 0)) {
                cursor = IsEndNode(node)
                             ? CanvasCursor::PenContinue
                             : (host.IsAltDown() ? CanvasCursor::PenRemoveNode : CanvasCursor::PenClose);
                host.SetHoveredNode(node);
                target = true;
            } else if (object->GetPathList().HitSegment(p.x * UnitsPerInch, p.y * UnitsPerInch, nullptr,
                                                        kNodeHitDistance, 0)) {
                cursor = host.IsAltDown() ? CanvasCursor::PenAddNode : CanvasCursor::PenClose;
                target = true;
            } else {
                cursor = CanvasCursor::PenNothing;
            }
        }
        host.SetCursorType(cursor);
        // An object with neither a node nor a segment under the pointer counts as not hovered. The
        // overlay is repainted only when the hovered object changes, not on each move along the
        // same one.
        CQN_VeskObject* hovered = target ? object : nullptr;
        if (hovered != host.GetHoveredObject()) {
            host.SetHoveredObject(hovered);
            if (!target)
                host.SetHoveredNode(nullptr);
            host.RequestOverlayRepaint();
        }
        return;
    }

    CQN_VeskPath* path = PenPath();
    if (path == nullptr)
        return;
    // Constrained in the same way as in PressDrawing, so the preview ends where a press would put
    // the node.
    const CQN_MatPoint p = PenPoint(point, true);
    const double ux = p.x * UnitsPerInch, uy = p.y * UnitsPerInch;
    CQN_VeskPathNode* anchor = path->GetCurrentAnchor();
    bool collapse = false;
    CanvasCursor cursor = CanvasCursor::PenDraw;
    double distance = 1e300;
    // A locked object skips both the node and the segment search, so over it the pointer previews
    // plain drawing.
    CQN_VeskPathNode* node =
        pen->IsLocked() ? nullptr : pen->GetPathList().FindNodeNear(ux, uy, 0x24, &distance);
    if (node != nullptr && distance < kNodeHitDistance) {
        cursor = node == anchor ? CanvasCursor::PenClose
                                : (IsFirstNode(node) ? CanvasCursor::PenClose : CanvasCursor::PenRemoveNode);
        overLastNode_ = node == anchor;
        // Over a node that a press would convert or remove, the floating segment folds back onto
        // the current anchor, since no node would be placed. Over the first node it stays
        // stretched and shows the closing segment.
        collapse = !IsFirstNode(node);
    } else if (!pen->IsLocked() && pen->GetPathList().HitSegment(ux, uy, nullptr, kNodeHitDistance, 4)) {
        cursor = CanvasCursor::PenAddNode;
        collapse = true;
    }
    // The floating segment: the last three nodes after the current anchor.
    const std::size_t count = path->GetNodeCount();
    const int current = path->GetCurrentAnchorIndex();
    // A floating segment is there exactly when three nodes follow the current anchor. With the
    // anchor at index 3 the count is 7: first handle 4, second handle 5, end 6.
    if (current >= 0 && static_cast<std::size_t>(current) + 4 == count) {
        CQN_VeskPathNode* handle2 = path->GetNode(count - 2);
        CQN_VeskPathNode* end = path->GetNode(count - 1);
        // Only the second handle and the end move. The first handle keeps the direction in which
        // the curve leaves the anchor.
        const double tx = collapse && anchor != nullptr ? anchor->x : ux;
        const double ty = collapse && anchor != nullptr ? anchor->y : uy;
        handle2->SetBoth(tx, ty);
        end->SetBoth(tx, ty);
        path->RecomputeBounds();
    }
    host.SetCursorType(cursor);
    host.SetHoveredNode(pen->FindNodeAt(p.x, p.y, 6));
    // The floating segment is part of the page's picture.
    host.Redraw();
}

// The drag kind set by PlacingPress decides: during a pen drag moves shape the handles, otherwise
// they hover.
bool CQN_VeskToolUI_Draw::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    if (Host().GetPage() == nullptr)
        return false;
    if (Host().Drag().kind == DragPen)
        TrackHandleDrag(point);
    else
        Hover(point);
    return false;
}

// === Presses ===================================================================

bool CQN_VeskToolUI_Draw::OnMouseDown(const CQN_CanvasPoint& point, unsigned keys)
{
    if (Host().GetPage() == nullptr)
        return false;
    // Cleared on each press, so a closing press cannot leak into the next one; PressDrawing sets
    // it again when the first node is hit.
    closingPress_ = overLastNode_ = false;
    if (GetPenObject() == nullptr) {
        continuingPath_ = false;
        PressIdle(point, keys);
    } else {
        PressDrawing(point);
    }
    return true;
}

// Tries in turn to continue an open path from an end node, to delete a node with Alt and to insert
// one on a segment with Alt. Whatever is left over starts a new object. An end node of an open
// path continues even with Alt down. The caller has checked that there is a page.
bool CQN_VeskToolUI_Draw::PressIdle(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage& page = *host.GetPage();
    CQN_VeskDocument& document = *host.GetDocument();
    const CQN_MatPoint p = ToMat(host, point);
    const bool alt = (keys & ToolKeyAlt) != 0 || host.IsAltDown();
    CQN_VeskObject* object = page.GetRoot()->FindObjectAtPoint(p.x, p.y, nullptr, 4, 4, 0);
    if (object != nullptr && IsTextOnPathGroup(object))
        for (const auto& child : object->children)
            if (child->kind != ObjectKind::Text)
                object = child.get();
    if (object != nullptr && !object->IsLocked()) {
        double distance = 0;
        CQN_VeskPathNode* node = object->FindNodeNear(p.x, p.y, PathFindAnchorsOnly, &distance);
        CQN_VeskPath* path = node != nullptr ? node->GetPath() : nullptr;
        if (node != nullptr && path != nullptr && !path->closed && IsEndNode(node)) {
            // Continue an open path from its end; from its start it is reversed first.
            if (node->Prev() == nullptr && node->Next() != nullptr)
                path->Reverse();
            object->GetPathList().SetPenPath(path);
            path->beingContinued = true;
            document.penObject = object;
            // Starts at 1 because OnMouseUp drops the first segment while the count is 0, and the
            // first segment of a continued path is part of the drawing.
            document.penNodeCount = 1;
            continuingPath_ = true;
        } else if (node != nullptr && alt) {
            // DeleteSelectedNodes works on the page's node selection, so that is emptied first and
            // then holds just the pressed node.
            CQN_VeskNodeSelection& nodes = page.GetSelection().GetNodeSelection();
            nodes.Clear();
            nodes.AddNode(object, node, path);
            host.DeleteSelectedNodes();
            return true;
        } else if (node == nullptr && alt) {
            // An Alt press that hits no segment falls through and starts a path like a plain
            // press.
            CQN_VeskSegmentHit hit;
            const unsigned skip =
                object->style == ObjectStyle::Blackout || object->style == ObjectStyle::ShadowBlackout
                    ? PathSegmentSkipInner
                    : 0u;
            if (object->GetPathList().HitSegment(p.x * UnitsPerInch, p.y * UnitsPerInch, &hit,
                                                 kNodeHitDistance, skip)) {
                // The undo step opens before BakeTransform, so the baked transform and the new
                // node belong to the same step.
                CQN_ToolUndoStep step(host, ToolText(StrAddNode, "Add node"), 1);
                object->BakeTransform();
                object->InsertNodeOnSegment(p.x, p.y, hit.start, hit.end);
                step.CommitAlways();
                host.Redraw();
                return true;
            }
        }
    }
    // Emptied here and filled again below, which leaves the pen object as the sole selected
    // object.
    page.GetSelection().Clear();
    bool made = false;
    // Still null unless an open path was picked up above.
    if (document.penObject == nullptr) {
        const CQN_MatPoint q = PenPoint(point, false);
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->SetFillType(FillType::None);
        shape->name = CQN_WideString("<path>");
        auto path = std::make_unique<CQN_VeskPath>();
        path->StartPenPath(q.x * UnitsPerInch, q.y * UnitsPerInch);
        CQN_VeskPath* pen = shape->GetPathList().AddPath(std::move(path));
        shape->GetPathList().SetPenPath(pen);
        shape->UpdateVisualBounds();
        // The raw pointer is taken before the shape moves into the page. If AddObject fails, the
        // document has not been given a pen object yet and the press ends without a drag.
        CQN_VeskObject* added = shape.get();
        if (!page.AddObject(std::move(shape)))
            return false;
        host.RefreshLayers();
        document.penObject = added;
        // Zero marks a path whose starting segment is still to be dropped by the first release.
        document.penNodeCount = 0;
        made = true;
    }
    page.GetSelection().Add(document.penObject);
    // The flag puts the creation of the object into the same undo step as its first node, so one
    // undo takes back both.
    PlacingPress(PenPoint(point, false), made);
    return true;
}

// Tests the first node, then the current anchor, then other nodes, then segments, and last treats
// the press as placing a node. Closing and placing start a drag that OnMouseUp completes; the
// other cases commit at once through EditPenPath and start none.
bool CQN_VeskToolUI_Draw::PressDrawing(const CQN_CanvasPoint& point)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskObject* pen = GetPenObject();
    CQN_VeskPath* path = PenPath();
    if (path == nullptr)
        return false;
    const CQN_MatPoint p = PenPoint(point, true);
    const double ux = p.x * UnitsPerInch, uy = p.y * UnitsPerInch;
    double distance = 1e300;
    CQN_VeskPathNode* node =
        pen->IsLocked() ? nullptr : pen->GetPathList().FindNodeNear(ux, uy, 0x24, &distance);
    if (node != nullptr && distance < kNodeHitDistance) {
        // Comes before the test for the current anchor, so a node that is both first and current
        // closes the path and is not converted.
        if (IsFirstNode(node)) {
            closingPress_ = true;
            PlacingPress(p, false);
            return true;
        }
        if (node == path->GetCurrentAnchor()) {
            host.SetCursorType(CanvasCursor::PenClose);
            // A negative result from ConvertNode makes the edit count as failed, and no undo step
            // is left behind.
            EditPenPath([&] { return path->ConvertNode(node, PathNodeType::Cusp) >= 0; });
            return true;
        }
        host.SetCursorType(CanvasCursor::PenRemoveNode);
        // The search covers the object's whole path list, so the node may belong to a path other
        // than the one being drawn; it is removed from its own.
        if (node->GetPath() != nullptr)
            EditPenPath([&] { return node->GetPath()->RemoveNode(node); });
        return true;
    }
    CQN_VeskSegmentHit hit;
    if (!pen->IsLocked() &&
        pen->GetPathList().HitSegment(ux, uy, &hit, kNodeHitDistance, PathSegmentSkipLast)) {
        host.SetCursorType(CanvasCursor::PenAddNode);
        EditPenPath(
            [&] { return hit.path != nullptr && hit.path->InsertNodeOnSegment(ux, uy, hit.start, hit.end); });
        return true;
    }
    host.SetCursorType(CanvasCursor::PenDraw);
    PlacingPress(p, false);
    return true;
}

// Common end of the presses that start, continue, extend or close a path. It puts the floating end
// in place and prepares the undo action, which stays in pendingAction_ until the release. Without
// an action the drag still runs, but no step is committed.
void CQN_VeskToolUI_Draw::PlacingPress(const CQN_MatPoint& point, bool newObject)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskObject* pen = GetPenObject();
    CQN_VeskPath* path = PenPath();
    if (pen == nullptr || path == nullptr)
        return;
    closeOffsetX_ = closeOffsetY_ = 0;
    const std::size_t count = path->GetNodeCount();
    const int current = path->GetCurrentAnchorIndex();
    const bool floating = current >= 0 && static_cast<std::size_t>(current) + 4 == count;
    if (closingPress_) {
        const CQN_VeskPathNode* first = path->FirstNode();
        const double zoom = host.GetZoom();
        // A closing press rarely hits the first node exactly. The gap is stored in canvas units
        // and added to later pointer positions, so the handles are pulled as if from the node
        // itself. With zoom 2, a node at 1000 and a press at 997.4, the gap 2.6 is cut to 2 and
        // gives an offset of 4.
        closeOffsetX_ = std::trunc(std::trunc(first->x - point.x * UnitsPerInch) * zoom);
        closeOffsetY_ = std::trunc(std::trunc(first->y - point.y * UnitsPerInch) * zoom);
        if (floating) {
            path->GetNode(count - 2)->SetBoth(first->x, first->y);
            path->GetNode(count - 1)->SetBoth(first->x, first->y);
        }
    } else if (floating) {
        // The floating segment ends where the press is, as a hover there would leave it.
        path->GetNode(count - 2)->SetBoth(point.x * UnitsPerInch, point.y * UnitsPerInch);
        path->GetNode(count - 1)->SetBoth(point.x * UnitsPerInch, point.y * UnitsPerInch);
    }
    pendingAction_ = host.CreateUndoAction(ToolText(StrDrawPath, "Draw path"));
    if (pendingAction_) {
        (void)pendingAction_->SaveUndoState(0);
        if (newObject) {
            pendingAction_->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*pen));
            // Remembers which path this tool started, as opposed to one it continues; only such a
            // path takes its undo steps along when FinishPath deletes it.
            newPathId_ = pen->GetId();
            newPathSteps_.clear();
        }
        pendingAction_->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_DrawBezierPath>(*pen));
    }
    // From here OnMouseMove goes to TrackHandleDrag. The press still counts as a click until the
    // pointer has moved far enough to set dragBegun_.
    host.BeginMatDragUndo(point.x, point.y, DragPen, nullptr);
    dragBegun_ = false;
}

void CQN_VeskToolUI_Draw::TrackHandleDrag(const CQN_CanvasPoint& point)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPath* path = PenPath();
    if (path == nullptr)
        return;
    const CQN_MatPoint p = ToMat(host, {point.x + closeOffsetX_, point.y + closeOffsetY_});
    CQN_VeskDragState& drag = host.Drag();
    if (!dragBegun_) {
        // Up to 0.02 inch on both axes is still a click. The stored position is not updated on
        // this return, so slow moves add up: two of 0.015 inch to the right make 0.03 and begin
        // the drag.
        if (std::abs(p.x - drag.currentX) <= 0.02 && std::abs(p.y - drag.currentY) <= 0.02)
            return;
        dragBegun_ = true;
        // The floating anchor becomes the current anchor; a new floating
        // segment starts at the pointer.
        const CQN_VeskPathNode* last = path->LastNode();
        path->AppendPenSegment(last->x, last->y, false);
    }
    const std::size_t count = path->GetNodeCount();
    if (count >= 3) {
        // After the append the last three nodes are the new floating segment and the placed anchor
        // lies in front of them, unmoved. The end and second handle go to the pointer, and the
        // first handle is set there through SetHandleMirrored, so that the curve arriving at the
        // anchor is shaped as well.
        path->GetNode(count - 1)->SetBoth(p.x * UnitsPerInch, p.y * UnitsPerInch);
        path->GetNode(count - 2)->SetBoth(p.x * UnitsPerInch, p.y * UnitsPerInch);
        path->SetHandleMirrored(path->GetNode(count - 3), p.x * UnitsPerInch, p.y * UnitsPerInch);
        path->RecomputeBounds();
    }
    drag.currentX = p.x;
    drag.currentY = p.y;
    host.Redraw();
}

bool CQN_VeskToolUI_Draw::OnMouseUp(const CQN_CanvasPoint&, unsigned)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    if (host.Drag().kind == DragPen && document != nullptr) {
        CQN_VeskObject* pen = document->penObject;
        CQN_VeskPath* path = PenPath();
        if (pen != nullptr && path != nullptr) {
            // A click never reached the append in TrackHandleDrag, so it is made up for here.
            // Either way one new floating segment follows the placed anchor before PlacePenNode
            // runs.
            if (!dragBegun_) {
                const CQN_VeskPathNode* last = path->LastNode();
                path->AppendPenSegment(last->x, last->y, false);
            }
            if (document->penNodeCount == 0)
                path->DropFirstSegment();
            const bool closed = pen->GetPathList().PlacePenNode(dragBegun_, closingPress_);
            pen->UpdateVisualBounds();
            // Closing clears the pen state, which also applies the default stroke and fill. That
            // happens before the redo state is saved below, so the state saved is that of the
            // styled object.
            if (closed) {
                host.SetCursorType(CanvasCursor::PenNothing);
                ClearPenState();
            } else {
                ++document->penNodeCount;
            }
            if (pendingAction_) {
                (void)pendingAction_->SaveRedoState(0);
                CommitPenStep(std::move(pendingAction_));
            }
        }
    }
    // Drops an action that was prepared but not committed, for example when the pen object
    // vanished between press and release.
    pendingAction_.reset();
    host.EndDrag(false);
    dragBegun_ = false;
    return false;
}

// Replays a click as move, press and release. The move comes first so that the cursor and the
// floating segment are at the clicked point before the press looks at them.
bool CQN_VeskToolUI_Draw::OnClick(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseMove(point, keys);
    OnMouseDown(point, keys);
    OnMouseUp(point, keys);
    return true;
}

bool CQN_VeskToolUI_Draw::OnClickMove(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolUI::OnClickMove(point, keys);
    return true;
}

// Does the same as OnMouseMove but reports true, where that one returns false; OnPressUp differs
// from OnMouseUp in the same way.
bool CQN_VeskToolUI_Draw::OnPressMove(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseMove(point, keys);
    return true;
}

bool CQN_VeskToolUI_Draw::OnPressUp(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseUp(point, keys);
    return true;
}

// === Keys =====================================================================

bool CQN_VeskToolUI_Draw::OnModifierKeys(unsigned modifiers)
{
    CQN_VeskToolHost& host = Host();
    // The limit on the stack keeps a held or repeated Control key from selecting the node tool
    // again on top of itself.
    if ((modifiers & ToolKeyControl) != 0 && host.ToolStackSize() < 2) {
        host.SelectArrowNodeTool();
        return true;
    }
    return false;
}

bool CQN_VeskToolUI_Draw::OnExecuteKey()
{
    FinishPath(Host().IsShiftDown());
    return true;
}

// Cancelling ends the path open and keeps the nodes placed so far. It does not roll back the
// drawing; FinishPath removes just a path with fewer than two anchors.
bool CQN_VeskToolUI_Draw::Cancel()
{
    FinishPath(false);
    return true;
}

bool CQN_VeskToolUI_Draw::MoveLastNode(double dx, double dy)
{
    CQN_VeskPath* path = PenPath();
    if (path == nullptr || GetPenObject() == nullptr)
        return true;
    path->MoveCurrentAnchor(dx, dy);
    GetPenObject()->UpdateVisualBounds();
    Host().Redraw();
    return true;
}

// === Ending a path ==============================================================

void CQN_VeskToolUI_Draw::FinishPath(bool close)
{
    // The order matters: the list ends its pen path first, which settles how many anchors remain,
    // then a path that is too short is deleted, and ClearPenState comes last because it resets
    // newPathId_ and newPathSteps_, which the deletion needs.
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    CQN_VeskPage* page = host.GetPage();
    if (document == nullptr || page == nullptr)
        return;
    CQN_VeskObject* pen = document->penObject;
    if (pen != nullptr) {
        CQN_VeskPathList& list = pen->GetPathList();
        if (CQN_VeskPath* path = list.GetPenPath())
            path->beingContinued = false;
        // Only the path the pen was drawing when a tool was pushed over it
        // keeps its rubber band; a record left by a pause that never ended
        // (the keys went to another window) names an earlier path.
        const bool paused = suspendRecord_ && suspendRecord_->objectId == pen->GetId();
        // A pause takes precedence over closing: with a matching record the floating segment is
        // kept for Resume, whatever the close argument says.
        list.EndCurrentPath(paused ? PenEndKeepFloating : (close ? PenEndClose : 0u));
        pen->UpdateVisualBounds();
        if (list.CountAnchorNodes() < 2) {
            // Emptied before the object is deleted, so the selection does not hold on to it.
            page->GetSelection().Clear();
            CQN_UndoManager_Vesk& manager = document->GetUndoManager();
            // While a redo command runs, even a path that is too short stays in the page; just its
            // selection and hover state are cleared.
            if (manager.mode != UndoMode::RedoCommand) {
                // Without an undo step. A path this pen started takes its
                // steps along, which would otherwise undo nothing; under
                // Edit > Undo they stay, for the undo that follows takes
                // its last one back.
                if (manager.mode == UndoMode::Idle && pen->GetId() == newPathId_) {
                    // Walks back from the newest step while the steps belong to this path and
                    // stops at the first that does not. With 5 steps, of which those at index 3
                    // and 4 were noted, from goes from 5 to 3 and Discard gets 3.
                    std::size_t from = manager.Count();
                    while (from > 0 && std::ranges::find(newPathSteps_, manager.GetPositionAfter(from - 1)) !=
                                           newPathSteps_.end())
                        --from;
                    manager.Discard(from);
                }
                page->DeleteObject(pen);
                // Must be null before ClearPenState runs, which would otherwise style the deleted
                // object.
                document->penObject = nullptr;
                pen = nullptr;
            }
            host.SetHoveredObject(nullptr);
            host.SetHoveredNode(nullptr);
        }
    }
    ClearPenState();
    if (!page->snap_guides)
        page->snap_guides = MakeRecord<SnapGuides>();
    // The guides are rebuilt from the page's objects once the path has ended, so later snapping
    // works with the page as it now is.
    page->snap_guides->Refill(page->GetRoot(), false, page->guidelines.get());
}

// Shared by the closing release and FinishPath, and works without a pen object too. A new shape
// has no fill while it is being drawn; the default stroke and fill are applied here.
void CQN_VeskToolUI_Draw::ClearPenState()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    if (document == nullptr)
        return;
    if (CQN_VeskObject* pen = document->penObject) {
        if (CQN_VeskPath* path = pen->GetPathList().GetPenPath())
            path->beingContinued = false;
        DefaultStyle().ApplyStrokeTo(*pen);
        DefaultStyle().ApplyFillTo(*pen);
        // The pen path of a paused object stays set, so the list still knows which path was being
        // drawn.
        if (pen->GetPathList().GetPenPath() != nullptr &&
            !(suspendRecord_ && suspendRecord_->objectId == pen->GetId()))
            pen->GetPathList().SetPenPath(nullptr);
    }
    host.SetHoveredObject(nullptr);
    host.SetHoveredNode(nullptr);
    document->penObject = nullptr;
    document->penNodeCount = 0;
    newPathId_ = 0;
    newPathSteps_.clear();
    closingPress_ = false;
    host.Redraw();
    host.RefreshLayers();
    host.EndDrag(false);
}

// === Suspend and resume ===========================================================

void CQN_VeskToolUI_Draw::Suspend()
{
    Activate();
    // Made even when no path is being drawn. The object id is then 0, and Resume finds nothing to
    // continue.
    suspendRecord_ = std::make_unique<SuspendRecord>();
    CQN_VeskObject* pen = GetPenObject();
    suspendRecord_->objectId = pen != nullptr ? pen->GetId() : 0;
    // The pushed tool's Finish ends the list's pen path, so the record keeps
    // which path it was: a pen continuing a later path of a shape resumes there.
    if (CQN_VeskPath* path = PenPath())
        suspendRecord_->pathIndex = std::max(0, pen->GetPathList().IndexOf(path));
    if (CQN_VeskPath* path = PenPath(); path != nullptr && path->GetNodeCount() >= 4) {
        // The last four nodes are the anchor the segment leaves and the segment itself: with 7
        // nodes these are index 3 for the start, 4 and 5 for the handles and 6 for the end.
        const std::size_t n = path->GetNodeCount();
        const CQN_VeskPathNode* h1 = path->GetNode(n - 3);
        const CQN_VeskPathNode* h2 = path->GetNode(n - 2);
        const CQN_VeskPathNode* a = path->GetNode(n - 1);
        const CQN_VeskPathNode* start = path->GetNode(n - 4);
        suspendRecord_->handle1 = {h1->x, h1->y};
        suspendRecord_->handle2 = {h2->x, h2->y};
        suspendRecord_->anchor = {a->x, a->y};
        // Resume compares this point with the path's last anchor to notice that an undo or redo
        // changed the path. If the node in front is no anchor, the first handle stands in for it.
        suspendRecord_->start = start->IsAnchor() ? CQN_Point{start->x, start->y} : suspendRecord_->handle1;
        suspendRecord_->hasSegment = true;
    }
    // The rubber band stops following the pointer, so it is not shown either.
    if (CQN_VeskPath* path = PenPath()) {
        path->hideFloatingSegment = true;
        Host().Redraw();
    }
}

void CQN_VeskToolUI_Draw::Resume()
{
    if (!suspendRecord_)
        return;
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    // Moved out at once, so suspendRecord_ is empty from here on and later calls to FinishPath and
    // ClearPenState no longer see the path as paused.
    std::unique_ptr<SuspendRecord> record = std::move(suspendRecord_);
    if (document != nullptr) {
        CQN_VeskPage* page = host.GetPage();
        // The nodes the node tool left selected go with it: the pen is about
        // to change the path, and a selection must not point into nodes that
        // the path's storage no longer holds.
        if (page != nullptr)
            page->GetSelection().GetNodeSelection().Clear();
        CQN_VeskObject* object =
            record->objectId != 0 && page != nullptr ? page->FindObjectById(record->objectId) : nullptr;
        // The flag is used up here: the pen comes back without a path, and the next pause starts
        // with the flag cleared.
        if (document->penStateStale) {
            object = nullptr;
            document->penStateStale = false;
        }
        document->penObject = object;
        CQN_VeskPath* path = nullptr;
        if (object != nullptr && !object->GetPathList().IsEmpty()) {
            const CQN_VeskPathList& list = object->GetPathList();
            const auto index = static_cast<std::size_t>(record->pathIndex);
            // The list may have shrunk during the pause, so an index past its end falls back to
            // the first path: index 2 in a list of two gives path 0.
            path = list.GetPath(index < list.GetCount() ? index : 0);
        }
        if (path != nullptr)
            path->hideFloatingSegment = false;
        if (path != nullptr && path->GetNodeCount() >= 1 && record->hasSegment) {
            // The floating segment is made again after the last anchor. Its
            // points are read as they now lie: the node tool may have moved
            // the last anchor, and the handle leaving it went along.
            CQN_Point handle1 = record->handle1, handle2 = record->handle2, anchor = record->anchor;
            const std::size_t n = path->GetNodeCount();
            // If the path still ends in a whole segment, its points replace the recorded ones and
            // it is taken off, because the append below would otherwise add a second one.
            if (n >= 4 && path->GetNode(n - 4)->IsAnchor() && path->GetNode(n - 1)->IsAnchor() &&
                path->GetNode(n - 2)->IsControl()) {
                const CQN_VeskPathNode* h1 = path->GetNode(n - 3);
                const CQN_VeskPathNode* h2 = path->GetNode(n - 2);
                const CQN_VeskPathNode* a = path->GetNode(n - 1);
                handle1 = {h1->x, h1->y};
                handle2 = {h2->x, h2->y};
                anchor = {a->x, a->y};
                path->RemoveLastSegment();
            } else if (const CQN_VeskPathNode* last = path->GetNode(n - 1);
                       last->IsAnchor() && (last->x != record->start.x || last->y != record->start.y)) {
                // An undo or redo gave the path another last anchor: the
                // recorded first handle belongs to a node that is no longer
                // last, so the segment leaves the new last anchor straight.
                handle1 = {last->x, last->y};
            }
            path->AppendPenSegment(anchor.x, anchor.y, false);
            const std::size_t m = path->GetNodeCount();
            // Appending fixes only the end point, so both handles are put back afterwards, counted
            // from the new end of the path.
            path->GetNode(m - 3)->SetBoth(handle1.x, handle1.y);
            path->GetNode(m - 2)->SetBoth(handle2.x, handle2.y);
            path->RecomputeBounds();
            object->GetPathList().SetPenPath(path);
            // The count must not be 0 once drawing goes on, or the next release would drop the
            // path's first segment.
            ++document->penNodeCount;
            host.Redraw();
        }
    }
    Deactivate();
}

void CQN_VeskToolUI_Draw::OnLastDeactivate()
{
    // Without the record, FinishPath and ClearPenState treat a path as ended and not as paused.
    suspendRecord_.reset();
}

void CQN_VeskToolUI_Draw::PaintOverlay(CQN_DrawingContext& context)
{
    CQN_VeskObject* pen = GetPenObject();
    cairo_t* cr = context.GetCairo();
    if (pen == nullptr || cr == nullptr)
        return;
    cairo_save(cr);
    Host().ApplyViewTransform(context);
    const CQN_Color blue = CQN_Color::FromRgb(0, 0, 1);
    // The colour is passed as an argument for this drawing alone, so the object's own stroke style
    // is not changed. The save and restore around it keep the view transform from reaching later
    // overlay drawing.
    pen->Draw(context, DrawStroke | DrawStrokeArgument | DrawSmallNodes | DrawNodes, nullptr, &blue);
    cairo_restore(cr);
}
