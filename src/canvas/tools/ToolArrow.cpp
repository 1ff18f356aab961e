/*
 * Turns pointer and gesture events into selection changes and into moves, resizes, turns and skews
 * of the selected objects. A press tests the grips first, then the objects, then starts a rubber
 * band; the kind stored in the host's drag record decides how later moves and the release are
 * handled. StartGripDrag takes the starting frame, FollowGripDrag recomputes the transform from
 * that start on each move, and FinishDrag commits or drops the undo step. Magnify and rotate
 * gestures borrow two of the grip kinds, so they end through the same release path. The host's
 * grip state and moveFlag_ choose what a given grip does, and both must keep their values until
 * FinishDrag has read them.
 */
#include "canvas/tools/ToolArrow.h"

#include "canvas/ToolHost.h"
#include "canvas/tools/ToolSupport.h"

#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "model/clipboard/ObjectClipboard.h"
#include "model/guides/SnapGuides.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"
#include "pathops/ObjectHitSearch.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

namespace {

// A rectangle in canvas pixels, with y growing downwards. All four edges count as inside, so a
// point on a border shared by two grips matches both and the one tested first wins.
struct GripRect
{
    double left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] bool Contains(const CQN_CanvasPoint& p) const
    {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

constexpr int kGripCount = 8;

/// Grip kinds of the drag record, in grip order.
int GripKind(SelectionGrip grip)
{
    // This relies on the drag kinds being consecutive and in the order of SelectionGrip:
    // BottomRight is 4, so its kind is DragGripTopLeft + 4. The range tests on drag.kind and the
    // gesture checks depend on the same order. None (-1) would fall outside the range and must not
    // be passed.
    return DragGripTopLeft + static_cast<int>(grip);
}

// Inverse of GripKind, valid only for kinds from DragGripTopLeft to DragGripLeft; callers test
// that range first.
SelectionGrip GripOfKind(int kind)
{
    return static_cast<SelectionGrip>(kind - DragGripTopLeft);
}

/// The step name of a grip drag.
CQN_WideString GripStepName(SelectionGrip grip)
{
    switch (grip) {
    case SelectionGrip::TopRight:
    case SelectionGrip::BottomLeft:
        return ToolText(StrRotateObject, "Rotate object");
    case SelectionGrip::Right:
    case SelectionGrip::BottomRight:
    case SelectionGrip::Bottom:
        return ToolText(StrScaleObject, "Scale object");
    default:
        return ToolText(StrMoveObject, "Move object");
    }
}

// Opposite grips share a cursor because they resize along the same line. Left and Right fall to
// the default, and so would None, which the caller filters out.
CanvasCursor SizeCursor(SelectionGrip grip)
{
    switch (grip) {
    case SelectionGrip::TopLeft:
    case SelectionGrip::BottomRight:
        return CanvasCursor::SizeNWSE;
    case SelectionGrip::Top:
    case SelectionGrip::Bottom:
        return CanvasCursor::SizeNS;
    case SelectionGrip::TopRight:
    case SelectionGrip::BottomLeft:
        return CanvasCursor::SizeNESW;
    default:
        return CanvasCursor::SizeWE;
    }
}

/// The paste target of an Alt-drag copy: the page, recording into the step.
class PageTarget : public CQN_VeskPasteTarget
{
public:
    PageTarget(CQN_VeskPage& page, CQN_UndoAction_Vesk* action) : page_(page), action_(action) {}
    void ClearSelection() override { page_.GetSelection().Clear(); }
    CQN_VeskObject* AddObject(std::unique_ptr<CQN_VeskObject> object) override
    {
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. It
        // is returned only if the page accepted the object.
        CQN_VeskObject* added = object.get();
        return page_.AddObject(std::move(object), AddNextLayerColor, action_) ? added : nullptr;
    }
    void Select(CQN_VeskObject* object) override { page_.GetSelection().Add(object); }
    void RecordAdded(CQN_VeskObject*) override {} // AddObject recorded it

private:
    CQN_VeskPage& page_;
    // Not owned; the undo step that supplies it must outlive this target.
    CQN_UndoAction_Vesk* action_;
};

// Creates the page's guide record on first use and refills it at the start of each snapping drag,
// so the guides reflect the objects as they stand before the drag moves them.
void RebuildSnapGuides(CQN_VeskPage& page)
{
    if (!page.snap_guides)
        page.snap_guides = MakeRecord<SnapGuides>();
    page.snap_guides->Refill(page.GetRoot(), true, page.guidelines.get());
}

} // namespace

// Places eight grip centres around the selection's bounds in canvas pixels and returns the first
// whose area holds the point. Order matters when the selection is small: with advanced grips and a
// box 4 pixels wide from x = 0, a point at x = 3 on the top edge gives TopLeft, although the Top
// centre at x = 2 is nearer.
SelectionGrip CQN_VeskToolUI_Arrow::HitGrip(const CQN_CanvasPoint& p, bool& rotateBand)
{
    rotateBand = false;
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return SelectionGrip::None;
    CQN_VeskSelection& selection = page->GetSelection();
    CQN_VeskBounds box;
    if (selection.IsEmpty() || !selection.GetBounds(box))
        return SelectionGrip::None;
    // This changes the selected objects, so the method is more than a query, and it also runs on
    // hover with advanced grips. The bounds are read again so that the grips are placed from the
    // state after the push.
    selection.PushDownGroupTransforms();
    (void)selection.GetBounds(box);
    // The bounds are divided by UnitsPerInch because ToCanvas takes mat points in inches.
    const CQN_CanvasPoint a = ToCanvas(host, {box.x0 / UnitsPerInch, box.y0 / UnitsPerInch});
    const CQN_CanvasPoint b = ToCanvas(host, {box.x1 / UnitsPerInch, box.y1 / UnitsPerInch});
    const double l = a.x, t = a.y, r = b.x, btm = b.y, cx = (l + r) / 2, cy = (t + btm) / 2;
    const bool advanced = GetAppOptions().grip_mode == GripMode::Advanced;
    const double width = box.x1 - box.x0, height = box.y1 - box.y0;

    // Grip centres in grip order.
    const CQN_CanvasPoint centres[kGripCount] = {{l, t},   {cx, t},   {r, t},   {r, cy},
                                                 {r, btm}, {cx, btm}, {l, btm}, {l, cy}};
    for (int i = 0; i < kGripCount; ++i) {
        const auto grip = static_cast<SelectionGrip>(i);
        // A selection with no width, such as a vertical line, offers no Right grip, and one with
        // no height offers no Bottom grip. The other grips are still tested.
        if (grip == SelectionGrip::Right && width == 0)
            continue;
        if (grip == SelectionGrip::Bottom && height == 0)
            continue;
        const CQN_CanvasPoint c = centres[i];
        if (advanced) {
            const GripRect square{c.x - 3, c.y - 3, c.x + 3, c.y + 3};
            if (square.Contains(p))
                return grip;
            // The rotate band lies outside the grip, 8 pixels deep.
            GripRect band = square;
            // The band grows only on the sides facing away from the box. For a BottomRight centre
            // at (100, 100) the square spans 97 to 103 and the band 97 to 111 on both axes, so
            // (108, 101) rotates while (102, 101) has already returned as a plain grip hit.
            const bool leftSide = i == 0 || i == 6 || i == 7, rightSide = i == 2 || i == 3 || i == 4;
            const bool topSide = i == 0 || i == 1 || i == 2, bottomSide = i == 4 || i == 5 || i == 6;
            if (leftSide)
                band.left -= 8;
            if (rightSide)
                band.right += 8;
            if (topSide)
                band.top -= 8;
            if (bottomSide)
                band.bottom += 8;
            if (band.Contains(p)) {
                rotateBand = true;
                return grip;
            }
        } else {
            // Starts as a 32-pixel square centred on the grip, then slides outwards on each axis
            // where the grip sits on an edge. For a centre at (100, 100), TopLeft ends as 68 to
            // 100 on both axes, while Top keeps x from 84 to 116 and takes y from 68 to 100.
            GripRect square{c.x - 16, c.y - 16, c.x + 16, c.y + 16};
            // Basic grips lie wholly outside the bounds.
            if (i == 0 || i == 6 || i == 7)
                square = {c.x - 32, square.top, c.x, square.bottom};
            if (i == 2 || i == 3 || i == 4)
                square = {c.x, square.top, c.x + 32, square.bottom};
            if (i == 0 || i == 1 || i == 2)
                square.top = c.y - 32, square.bottom = c.y;
            if (i == 4 || i == 5 || i == 6)
                square.top = c.y, square.bottom = c.y + 32;
            if (square.Contains(p))
                return grip;
        }
    }
    return SelectionGrip::None;
}

// Records everything the later drag steps measure against. The page is dereferenced without a
// test, so call this only with a page present and something selected.
void CQN_VeskToolUI_Arrow::StartGripDrag(SelectionGrip grip, const CQN_MatPoint& point,
                                         const CQN_CanvasPoint& canvas, bool move)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage& page = *host.GetPage();
    CQN_VeskSelection& selection = page.GetSelection();
    CQN_VeskDragState& drag = host.Drag();
    moveFlag_ = move ? 1 : 0;

    const GripState state = host.GetGripState();
    // These are the cases in which FollowGripDrag uses the centre offsets. If a grip starts or
    // stops rotating there, this condition must change with it, or the turn would use a centre
    // left from an earlier drag.
    const bool rotates = !move && (state == GripState::Rotate ||
                                   (state == GripState::Basic &&
                                    (grip == SelectionGrip::TopRight || grip == SelectionGrip::BottomLeft)));
    if (rotates) {
        RotateType common = RotateType::Angle;
        (void)selection.GetCommonRotateType(common);
        drag.rotateType = static_cast<int>(common);
        double cx = 0, cy = 0;
        selection.GetCenter(cx, cy);
        // The centre is made the reference point before BeginTransform is called; OnRotateBegin
        // keeps the same order.
        selection.SetReferencePoint(cx, cy);
        const CQN_CanvasPoint centre = ToCanvas(host, {cx, cy});
        drag.centreX = centre.x;
        drag.centreY = centre.y;
        // The pointer's starting direction from the centre, in degrees. As canvas y grows
        // downwards, a pointer to the right of the centre gives 0 and one straight below gives 90.
        drag.startAngle = std::atan2(canvas.y - centre.y, canvas.x - centre.x) * 180.0 / std::numbers::pi;
    }
    double left = 0, top = 0, width = 0, height = 0;
    selection.GetPosition(left, top);
    selection.GetSize(width, height);
    selection.BeginTransform();
    if (GetAppOptions().snap_obj)
        RebuildSnapGuides(page);
    // The undo action stays pending in the drag record until FinishDrag commits it, or drops it
    // because nothing moved.
    host.BeginMatDragUndo(point.x, point.y, GripKind(grip), host.CreateUndoAction(GripStepName(grip)));
    // The offset from the pointer to the selection's top-left corner, which keeps the selection
    // from jumping to the pointer. With left at 2.0 and a press at 2.5, grabX is -0.5, so a
    // pointer at 3.0 later puts left at 2.5.
    drag.grabX = left - point.x;
    drag.grabY = top - point.y;
    drag.startWidth = width;
    drag.startHeight = height;
    host.ShowSelectionOverlay(true);
    host.RequestOverlayRepaint();
}

bool CQN_VeskToolUI_Arrow::OnMouseDown(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return true;
    const CQN_MatPoint mat = ToMat(host, point);

    bool rotateBand = false;
    // Grips are tested before objects, so a grip lying over another object still acts on the
    // current selection.
    const SelectionGrip grip = HitGrip(point, rotateBand);
    if (grip != SelectionGrip::None) {
        // The Rotate state holds for this drag only; FinishDrag sets the advanced grips back.
        if (rotateBand)
            host.SetGripState(GripState::Rotate);
        StartGripDrag(grip, mat, point, false);
        return false;
    }

    CQN_VeskSelection& selection = page->GetSelection();
    if (CQN_VeskObject* object = FindObjectUnder(*page, mat.x, mat.y, HitSearchToolsByOutline)) {
        // Pressing an object that is already selected leaves the selection alone, so several
        // selected objects can be dragged together.
        if (!object->IsSelected()) {
            if ((keys & ToolKeyShift) == 0)
                selection.Clear();
            selection.Add(object, true);
            host.OnSelectionChanged(true);
        }
        if (!selection.IsEmpty())
            StartGripDrag(SelectionGrip::TopLeft, mat, point, true);
        return false;
    }

    if (!selection.IsEmpty()) {
        selection.Clear();
        host.OnSelectionChanged(true);
    }
    host.Redraw();
    // A rubber band only changes the selection, so it is started without an undo action.
    host.BeginMatDragUndo(mat.x, mat.y, DragRubberBand, nullptr);
    return true;
}

// Works from the offsets since the drag began, not since the last event, so repeated calls add up
// no rounding errors and returning the pointer undoes the change.
void CQN_VeskToolUI_Arrow::FollowGripDrag(const CQN_MatPoint& point, const CQN_CanvasPoint& canvas,
                                          unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDragState& drag = host.Drag();
    // Until the pointer leaves its starting point nothing is transformed, and FinishDrag then
    // records no step. Once moved is set, coming back to the start is handled like any other
    // position, which puts the selection back.
    if (!drag.moved) {
        if (point.x == drag.startX && point.y == drag.startY)
            return;
        drag.moved = true;
    }
    drag.currentX = point.x;
    drag.currentY = point.y;
    const SelectionGrip grip = GripOfKind(drag.kind);
    const GripState state = host.GetGripState();
    const double dx = point.x - drag.startX, dy = point.y - drag.startY;
    // Meaningful only for drags that StartGripDrag treated as rotating; the other branches do not
    // use them.
    const double rx = canvas.x - drag.centreX, ry = canvas.y - drag.centreY;
    const bool shift = (keys & ToolKeyShift) != 0;
    const unsigned symmetric = (keys & ToolKeyAlt) != 0 ? HandleSymmetric : 0u;
    // Both amounts count outward movement as positive, hence the minus signs for left and top
    // grips. Dragging TopLeft 1 inch left and 2 up gives dx = -1 and dy = -2, passed as 1 and 2.
    // Alt adds the symmetric flag to the handle.
    const auto resize = [&](unsigned handle, double c, double d) {
        host.ScaleSelectionByHandle(c, d, shift, handle | symmetric);
    };
    const double x = point.x + drag.grabX, y = point.y + drag.grabY;
    // A move along one axis keeps the other edge where the drag started.
    const double startLeft = drag.startX + drag.grabX, startTop = drag.startY + drag.grabY;

    // Must come before the grip state is looked at: a move carries the TopLeft grip, which would
    // otherwise rotate or resize in the other states.
    if (moveFlag_ != 0) {
        host.MoveSelectionTo(x, y, shift);
        return;
    }
    // In this state the side grips skew along their own edge, and the four corners turn the
    // selection.
    if (state == GripState::Rotate) {
        switch (grip) {
        case SelectionGrip::Top:
        case SelectionGrip::Bottom:
            host.RotateSelectionByHandle(rx, ry, RotateSkewHorizontal);
            break;
        case SelectionGrip::Left:
        case SelectionGrip::Right:
            host.RotateSelectionByHandle(rx, ry, RotateSkewVertical);
            break;
        default:
            host.RotateSelectionByHandle(rx, ry, RotateTurn);
            break;
        }
        return;
    }
    // The basic state changes only five grips: TopLeft, Top and Left move, TopRight and BottomLeft
    // turn. Right, BottomRight and Bottom resize in either case.
    const bool basic = state == GripState::Basic;
    switch (grip) {
    case SelectionGrip::TopLeft:
        if (basic)
            host.MoveSelectionTo(x, y, shift);
        else
            resize(HandleTopLeft, -dx, -dy);
        break;
    case SelectionGrip::Top:
        if (basic)
            host.MoveSelectionTo(startLeft, y, false);
        else
            resize(HandleTop, 0, -dy);
        break;
    case SelectionGrip::TopRight:
        if (basic)
            host.RotateSelectionByHandle(rx, ry, RotateTurn);
        else
            resize(HandleTopRight, dx, -dy);
        break;
    case SelectionGrip::Right:
        resize(HandleRight, dx, 0);
        break;
    case SelectionGrip::BottomRight:
        resize(HandleBottomRight, dx, dy);
        break;
    case SelectionGrip::Bottom:
        resize(HandleBottom, 0, dy);
        break;
    case SelectionGrip::BottomLeft:
        if (basic)
            host.RotateSelectionByHandle(rx, ry, RotateTurn);
        else
            resize(HandleBottomLeft, -dx, dy);
        break;
    case SelectionGrip::Left:
        if (basic)
            host.MoveSelectionTo(x, startTop, false);
        else
            resize(HandleLeft, -dx, 0);
        break;
    default:
        break;
    }
}

// The drag kind picks the handler, and a kind that is neither rubber band nor grip counts as
// hovering. True is returned only while a grip drag is followed.
bool CQN_VeskToolUI_Arrow::OnMouseMove(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    if (host.GetPage() == nullptr)
        return false;
    CQN_VeskDragState& drag = host.Drag();
    const CQN_MatPoint mat = ToMat(host, point);
    if (drag.kind == DragRubberBand) {
        // Space slides the whole band: the start shifts by the pointer's step since the last
        // event. With start 1, current 3 and the pointer now at 4, the start becomes 2 and the
        // band stays 2 wide. This must run before current is overwritten, or the step would be
        // zero.
        if (host.IsSpaceDown()) {
            drag.startX += mat.x - drag.currentX;
            drag.startY += mat.y - drag.currentY;
        }
        drag.currentX = mat.x;
        drag.currentY = mat.y;
        drag.moved = true;
        host.RequestOverlayRepaint();
        return false;
    }
    if (drag.kind >= DragGripTopLeft && drag.kind <= DragGripLeft) {
        FollowGripDrag(mat, point, keys);
        return true;
    }
    UpdateHover(point);
    return false;
}

void CQN_VeskToolUI_Arrow::UpdateHover(const CQN_CanvasPoint& point)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    if (GetAppOptions().grip_mode == GripMode::Advanced) {
        bool band = false;
        const SelectionGrip grip = HitGrip(point, band);
        if (grip != SelectionGrip::None) {
            // The addition needs the eight rotate cursors to be consecutive and in grip order,
            // beginning with RotateTopLeft.
            host.SetCursorType(band
                                   ? static_cast<CanvasCursor>(static_cast<int>(CanvasCursor::RotateTopLeft) +
                                                               static_cast<int>(grip))
                                   : SizeCursor(grip));
            return;
        }
    }
    const CQN_MatPoint mat = ToMat(host, point);
    CQN_VeskObject* object = FindObjectUnder(*page, mat.x, mat.y, HitSearchToolsByOutline);
    host.SetCursorType(object != nullptr ? CanvasCursor::Move : CanvasCursor::Tool);
    // A repaint is requested only when the hovered object changes, not on every pointer move. The
    // id is stored alongside because PaintOverlay looks the object up by it.
    if (object != host.GetHoveredObject()) {
        host.SetHoveredObject(object);
        hoveredId_ = object != nullptr ? object->GetId() : 0;
        host.RequestOverlayRepaint();
    }
}

// Replaces the selection with the objects in the band; touching passes an extra flag to the
// search. The earlier selection is cleared even when Shift is held.
void CQN_VeskToolUI_Arrow::FinishRubberBand(bool touching)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    const CQN_VeskDragState& drag = host.Drag();
    // The band may be drawn in any direction, so the corners are sorted first: a drag from 5 to 2
    // gives x0 = 2 and x1 = 5.
    const double x0 = std::min(drag.startX, drag.currentX), x1 = std::max(drag.startX, drag.currentX);
    const double y0 = std::min(drag.startY, drag.currentY), y1 = std::max(drag.startY, drag.currentY);
    CQN_VeskSelection& selection = page->GetSelection();
    selection.Clear();
    // A band with extent on just one axis still selects. One with no extent at all, as after a
    // press without movement, leaves the selection empty.
    if (x1 > x0 || y1 > y0)
        page->GetRoot()->SelectInRect(x0, y0, x1 - x0, y1 - y0, &selection, touching ? 0x100u : 0u);
    host.RequestOverlayRepaint();
    host.OnSelectionChanged(false);
}

// Shared ending for releases, cancelled drags and clicks. It settles the undo step, then refreshes
// the grips, hover, layers and option bar. Callers end the drag and reset moveFlag_ afterwards,
// because both are still read here.
void CQN_VeskToolUI_Arrow::FinishDrag(unsigned keys, const CQN_CanvasPoint& point)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    CQN_VeskDragState& drag = host.Drag();
    // Has to be worked out before the grip state is set back below. In the basic state the TopLeft
    // grip moves the selection, so it counts as a move even without the flag.
    const bool isMove =
        drag.kind == DragGripTopLeft && (moveFlag_ != 0 || host.GetGripState() == GripState::Basic);

    // Alt counts if it is held at the release, whatever it was at the press. Cancel passes no keys
    // and clears moved, so it never leaves copies.
    if (isMove && drag.moved && (keys & ToolKeyAlt) != 0 && !selection.IsEmpty()) {
        // Alt-drag: moved copies stay, the sources go back.
        ObjectClipboard buffer;
        double left = 0, top = 0, width = 0, height = 0;
        selection.GetPosition(left, top);
        selection.GetSize(width, height);
        // The copies are taken while the objects still stand at their dragged position. Restoring
        // the transform first would put the copies on top of the sources.
        std::vector<CQN_VeskObject*> sources = selection.Objects();
        (void)buffer.CopySelection(&sources, left, top, width, height);
        selection.RestoreTransform();
        // The sources end where they began, so they get no undo items and the pending move action
        // is dropped. The paste step alone covers the whole gesture, and one undo removes the
        // copies.
        selection.AddTransformUndoItems(nullptr);
        drag.pendingAction.reset();
        CQN_ToolUndoStep paste(host, ToolText(StrPaste, "Paste"), 0);
        PageTarget target(*page, paste.get());
        (void)buffer.PasteInto(&target, false);
        host.OnSelectionChanged(false);
        paste.CommitAlways();
        host.EndDrag(false);
    } else {
        selection.RegenerateDecorations(moveFlag_);
        selection.SetObjectState(0);
        // Both conditions are needed: a rubber band or a plain click has no pending action, and a
        // press without movement must not leave an empty step in the history.
        if (drag.pendingAction && drag.moved) {
            selection.AddTransformUndoItems(drag.pendingAction.get());
            drag.pendingAction->FinishItems();
            host.CommitMatDragUndo();
        } else {
            selection.AddTransformUndoItems(nullptr);
            drag.pendingAction.reset();
        }
    }
    // The advanced grips come back with the picture drawn now.
    if (GetAppOptions().grip_mode == GripMode::Advanced)
        host.SetGripState(GripState::Advanced);
    host.Redraw();
    const CQN_MatPoint mat = ToMat(host, point);
    // The drag may have moved objects or added copies under a resting pointer, so the hover is
    // worked out again without waiting for the next move.
    CQN_VeskObject* hovered = FindObjectUnder(*page, mat.x, mat.y, HitSearchToolsByInside);
    host.SetHoveredObject(hovered);
    hoveredId_ = hovered != nullptr ? hovered->GetId() : 0;
    host.RefreshLayers();
    host.UpdateToolOptionBar();
}

// Gestures end here too. The last three resets run for every drag kind, and moveFlag_ is cleared
// only after FinishDrag has used it.
bool CQN_VeskToolUI_Arrow::OnMouseUp(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDragState& drag = host.Drag();
    if (drag.kind == DragRubberBand)
        FinishRubberBand((keys & ToolKeyShift) != 0 || host.IsShiftDown());
    else if (drag.kind >= DragGripTopLeft && drag.kind <= DragGripLeft)
        FinishDrag(keys, point);
    if (CQN_VeskSelection* selection = host.GetSelection())
        selection->transforming = false;
    host.EndDrag(false);
    moveFlag_ = 0;
    return true;
}

bool CQN_VeskToolUI_Arrow::Cancel()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDragState& drag = host.Drag();
    CQN_VeskSelection* selection = host.GetSelection();
    if (drag.kind == DragRubberBand) {
        // A cancelled band ends like a released one and selects what it covers so far.
        FinishRubberBand(host.IsShiftDown());
    } else if (drag.kind >= DragGripTopLeft && drag.kind <= DragGripLeft && selection != nullptr) {
        // The action is dropped and the objects are put back before FinishDrag runs. With moved
        // cleared as well, FinishDrag takes its branch that records nothing and only does the
        // cleanup and refresh.
        drag.pendingAction.reset();
        selection->RestoreTransform();
        host.RefreshProperties();
        drag.moved = false;
        FinishDrag(0, host.GetPointerPosition());
    }
    host.EndDrag(false);
    if (selection != nullptr)
        selection->transforming = false;
    moveFlag_ = 0;
    return true;
}

bool CQN_VeskToolUI_Arrow::OnDoubleClick(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return false;
    const CQN_MatPoint mat = ToMat(host, point);
    CQN_VeskObjectGroupText* text = TextOf(FindObjectUnder(*page, mat.x, mat.y, HitSearchToolsByOutline));
    if (text == nullptr)
        return false;
    const ToolId tool = TextToolOf(*text);
    host.SetCurrentTool(tool);
    // The tool is switched first, then the same double-click is passed on so that the text tool
    // can act on it at once. The test against this tool prevents endless recursion.
    if (CQN_VeskToolUI* next = host.GetTool(tool); next != nullptr && next != this)
        next->OnDoubleClick(point, keys);
    return false;
}

bool CQN_VeskToolUI_Arrow::OnClick(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return true;
    const CQN_MatPoint mat = ToMat(host, point);
    CQN_VeskSelection& selection = page->GetSelection();
    if (CQN_VeskObject* object = FindObjectUnder(*page, mat.x, mat.y, HitSearchToolsByInside)) {
        // Without Shift a click narrows the selection to the clicked object, even if that object
        // was already one of several selected.
        if ((keys & ToolKeyShift) == 0)
            selection.Clear();
        selection.Add(object, true);
        host.OnSelectionChanged(true);
        // Used here for its closing refresh; without a pending action it records no undo step.
        FinishDrag(0, point);
        host.EndDrag(true);
    } else {
        selection.Clear();
        host.OnSelectionChanged(true);
        host.Redraw();
    }
    return true;
}

bool CQN_VeskToolUI_Arrow::OnClickMove(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolUI::OnClickMove(point, keys);
    return true;
}

bool CQN_VeskToolUI_Arrow::OnPressMove(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseMove(point, keys);
    return true;
}

bool CQN_VeskToolUI_Arrow::OnPressUp(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseUp(point, keys);
    return true;
}

// With nothing selected the gesture is handed to the zoom tool. Otherwise it runs as a BottomRight
// grip drag, the kind OnMagnify checks for.
bool CQN_VeskToolUI_Arrow::OnMagnifyBegin(const CQN_CanvasPoint& point, double value)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskSelection* selection = host.GetSelection();
    if (selection == nullptr || selection->IsEmpty()) {
        host.HandOverToZoomTool(point, value);
        return true;
    }
    host.Drag().magnification = 1.0;
    // The gesture scales by a factor and does not follow a mat position, so the start point is
    // simply the origin.
    StartGripDrag(SelectionGrip::BottomRight, {0, 0}, point, false);
    host.Drag().magnification = value;
    return true;
}

bool CQN_VeskToolUI_Arrow::OnMagnify(double magnification)
{
    CQN_VeskToolHost& host = Host();
    // Ignores updates when OnMagnifyBegin started no scaling drag, for instance after handing over
    // to the zoom tool.
    if (host.Drag().kind != DragGripBottomRight)
        return true;
    host.Drag().magnification = magnification;
    // Without this FinishDrag would take the gesture for a press without movement and drop its
    // undo step.
    host.Drag().moved = true;
    host.ZoomSelectionBy(magnification, magnification, HandleBottomRight | HandleSymmetric);
    return true;
}

// Does its own setup because StartGripDrag records a centre only in the basic and rotate states,
// while this gesture needs one in every state. The TopRight kind marks the drag for OnRotate.
bool CQN_VeskToolUI_Arrow::OnRotateBegin()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskSelection* selection = host.GetSelection();
    if (selection == nullptr || selection->IsEmpty())
        return true;
    CQN_VeskDragState& drag = host.Drag();
    RotateType common = RotateType::Angle;
    (void)selection->GetCommonRotateType(common);
    double cx = 0, cy = 0;
    selection->GetCenter(cx, cy);
    selection->SetReferencePoint(cx, cy);
    selection->BeginTransform();
    host.BeginMatDragUndo(0, 0, DragGripTopRight,
                          host.CreateUndoAction(ToolText(StrRotateObject, "Rotate object")));
    drag.rotateType = static_cast<int>(common);
    const CQN_CanvasPoint centre = ToCanvas(host, {cx, cy});
    drag.centreX = centre.x;
    drag.centreY = centre.y;
    // The gesture supplies its own angle, so there is no starting pointer direction to subtract.
    drag.startAngle = 0;
    return true;
}

bool CQN_VeskToolUI_Arrow::OnRotate(double angle)
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind != DragGripTopRight)
        return true;
    host.Drag().moved = true;
    // The angle arrives in radians and is passed on in degrees: pi / 6 becomes 30.
    host.RotateSelectionBy(angle * 180.0 / std::numbers::pi);
    return true;
}

// The gesture endings all go through OnMouseUp with no keys, so a held Alt cannot turn a gesture
// into a copy.
bool CQN_VeskToolUI_Arrow::OnGestureEnd(const CQN_CanvasPoint& point, double)
{
    return OnMouseUp(point, 0);
}

bool CQN_VeskToolUI_Arrow::OnMagnifyEnd(const CQN_CanvasPoint& point)
{
    return OnMouseUp(point, 0);
}

bool CQN_VeskToolUI_Arrow::OnRotateEnd(const CQN_CanvasPoint& point)
{
    return OnMouseUp(point, 0);
}

bool CQN_VeskToolUI_Arrow::OnGestureFinish(const CQN_CanvasPoint& point)
{
    return OnMouseUp(point, 0);
}

bool CQN_VeskToolUI_Arrow::OnTab(unsigned shiftFlag)
{
    CQN_VeskToolHost& host = Host();
    // Shift, seen in the flag or by the host, steps backwards through the objects.
    host.SelectNextObject((shiftFlag & ToolKeyShift) != 0 || host.IsShiftDown() ? -1 : 1);
    return true;
}

bool CQN_VeskToolUI_Arrow::Nudge(int dx, int dy)
{
    return NudgeSelection(Host(), dx, dy, ToolText(StrMoveObject, "Move object"));
}

void CQN_VeskToolUI_Arrow::PaintOverlay(CQN_DrawingContext& context)
{
    const CQN_VeskToolHost& host = Host();
    const CQN_VeskDragState& drag = host.Drag();
    if (drag.kind == DragRubberBand && drag.moved) {
        // The band is kept in mat coordinates and converted at each paint, so it stays on the same
        // spot of the mat if the view changes during the drag.
        StrokeFeedbackRect(context, ToCanvas(host, {drag.startX, drag.startY}),
                           ToCanvas(host, {drag.currentX, drag.currentY}), kFeedbackBlue);
        return;
    }
    // The object under the pointer stands out with a blue hairline; it is
    // looked up by id, since it may have left the page since the hover.
    CQN_VeskPage* page = host.GetPage();
    cairo_t* cr = context.GetCairo();
    // The highlight is left out during every drag, not just a rubber band.
    if (drag.kind != DragNone || hoveredId_ == 0 || page == nullptr || cr == nullptr)
        return;
    CQN_VeskObject* hovered = page->FindObjectById(hoveredId_);
    if (hovered == nullptr)
        return;
    // The save and restore pair keeps the view transform from affecting whatever is drawn in this
    // context afterwards.
    cairo_save(cr);
    host.ApplyViewTransform(context);
    const CQN_Color blue = CQN_Color::FromRgb(0.0, 0.45, 1.0);
    hovered->Draw(context, DrawStroke | DrawStrokeArgument | DrawHairline | DrawChildren, nullptr, &blue);
    cairo_restore(cr);
}
