/*
 * Turns mouse drags into geometry: a pencil path, a painted area, or an area cut from or welded
 * into the objects on the page. A press opens a drag of kind DragStroke and a pending stroke,
 * moves add points to that stroke, and the release takes it out, makes a shape of it and ends the
 * drag. Brush and eraser share this course through a common base and differ in the stroke they
 * create and in how they apply it. The eraser hands its shape to the page, and the registration
 * function at the end supplies the boolean operations for erasing and welding.
 */
#include "canvas/tools/ToolFreehand.h"

#include "canvas/ToolHost.h"

#include "document/page/Page.h"
#include "document/page/PageOperations.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"
#include "pathops/ClipperBridge.h"
#include "pathops/ObjectUtilsBoolOp.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <algorithm>

namespace {

void StatusAt(CQN_VeskToolHost& host, const CQN_CanvasPoint& point)
{
    const CQN_MatPoint p = ToMat(host, point);
    host.SetStatusPosition(p.x, p.y);
}

/// Whether any member of the object, at any depth, is hidden or locked.
bool HoldsProtectedMember(const CQN_VeskObject& object)
{
    // An object without children gives false. The object's own flags are not looked at, so callers
    // have to test those themselves.
    return std::any_of(object.Children().begin(), object.Children().end(), [](const auto& c) {
        return !c->IsVisible() || c->IsLocked() || HoldsProtectedMember(*c);
    });
}

/// What the eraser may cut of an object it takes: the object as a whole when
/// none of its members is hidden or locked; otherwise its shown, unlocked
/// members, each taken the same way, so that the protected ones keep their
/// place and paths.
void CollectErasable(CQN_VeskObject* object, std::vector<CQN_VeskObject*>& out)
{
    // A group of three with one locked member yields the other two one by one; with none locked or
    // hidden it yields the group itself, as does an object without children.
    if (!HoldsProtectedMember(*object)) {
        out.push_back(object);
        return;
    }
    for (const auto& c : object->Children())
        if (c->IsVisible() && !c->IsLocked())
            CollectErasable(c.get(), out);
}

} // namespace

// === Freehand ===================================================================

CQN_VeskToolUI_DrawFreehand::~CQN_VeskToolUI_DrawFreehand() = default;

// Without a page no drag starts and no stroke exists, so the moves and the release that follow
// find nothing to do.
bool CQN_VeskToolUI_DrawFreehand::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.GetPage() == nullptr)
        return true;
    const CQN_MatPoint p = ToMat(host, point);
    host.BeginMatDragUndo(p.x, p.y, DragStroke, nullptr);
    pending_ = std::make_unique<CQN_VeskObjectShapeFreehand>();
    pending_->AddPoint(p.x, p.y);
    return true;
}

void CQN_VeskToolUI_DrawFreehand::DragUpdate(const CQN_CanvasPoint& point)
{
    CQN_VeskToolHost& host = Host();
    const CQN_MatPoint p = ToMat(host, point);
    pending_->AddPoint(p.x, p.y);
    host.Drag().currentX = p.x;
    host.Drag().currentY = p.y;
    host.RequestOverlayRepaint();
}

bool CQN_VeskToolUI_DrawFreehand::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    // Both conditions count: the drag may be of another kind, and DragUpdate uses the pending
    // stroke without a check of its own.
    if (Host().Drag().kind != DragStroke || !pending_)
        return true;
    DragUpdate(point);
    return false;
}

void CQN_VeskToolUI_DrawFreehand::DragFinish()
{
    CQN_VeskToolHost& host = Host();
    // Taking the stroke out of the member first leaves the overlay nothing to paint during the
    // redraw and makes a second call add nothing.
    std::unique_ptr<CQN_VeskObjectShapeFreehand> pending = std::move(pending_);
    if (pending) {
        // Has to be set before MakeShape; a negative option counts as 0.
        pending->smoothing = std::max(0.0, GetAppOptions().freehand_smooth);
        if (std::unique_ptr<CQN_VeskObjectShape> shape = pending->MakeShape()) {
            DefaultStyle().ApplyStrokeTo(*shape);
            // The stroke style comes from the defaults, but the path is left unfilled.
            shape->SetFillType(FillType::None);
            host.AddObject(std::move(shape));
        }
    }
    host.Redraw();
}

// The release position goes to the status display but is not added as a point: the stroke ends at
// the last move. The object is added while the drag is still open, then EndDrag closes it.
bool CQN_VeskToolUI_DrawFreehand::OnMouseUp(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == DragStroke) {
        DragFinish();
        StatusAt(host, point);
    }
    host.EndDrag(false);
    return true;
}

// Cancelling keeps what was drawn so far: it finishes the stroke as a release does.
bool CQN_VeskToolUI_DrawFreehand::Cancel()
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == DragStroke) {
        DragFinish();
        host.EndDrag(false);
    }
    return true;
}

void CQN_VeskToolUI_DrawFreehand::PaintOverlay(CQN_DrawingContext& context)
{
    cairo_t* cr = context.GetCairo();
    // A line needs two points, so a mere press shows nothing yet.
    if (!pending_ || pending_->points.size() < 2 || cr == nullptr)
        return;
    cairo_save(cr);
    Host().ApplyViewTransform(context);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, pending_->points[0].x, pending_->points[0].y);
    for (std::size_t i = 1; i < pending_->points.size(); ++i)
        cairo_line_to(cr, pending_->points[i].x, pending_->points[i].y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// === Brush and eraser ============================================================

CQN_VeskNibToolBase::~CQN_VeskNibToolBase() = default;

bool CQN_VeskNibToolBase::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.GetPage() == nullptr)
        return true;
    const CQN_MatPoint p = ToMat(host, point);
    host.BeginMatDragUndo(p.x, p.y, DragStroke, nullptr);
    // The nib is read from the options here, so changing them during the drag leaves this stroke's
    // nib as it is.
    pending_ = NewStroke();
    pending_->AddPoint(p.x, p.y);
    pointer_ = p;
    pointerKnown_ = true;
    host.RequestOverlayRepaint();
    return true;
}

bool CQN_VeskNibToolBase::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    // The pointer is followed without a drag too, since the nib outline is shown while hovering.
    pointer_ = ToMat(host, point);
    pointerKnown_ = true;
    if (host.Drag().kind != DragStroke || !pending_) {
        host.RequestOverlayRepaint();
        return true;
    }
    // The new point first, so that the feedback shows the stroke up to the pointer.
    pending_->AddPoint(pointer_.x, pointer_.y);
    host.Drag().currentX = pointer_.x;
    host.Drag().currentY = pointer_.y;
    host.RequestOverlayRepaint();
    return false;
}

void CQN_VeskNibToolBase::DragFinish()
{
    CQN_VeskToolHost& host = Host();
    std::unique_ptr<CQN_VeskObjectShapeFreehandBrush> pending = std::move(pending_);
    // The derived tool decides what the stroke becomes; without a pending stroke there is just the
    // redraw.
    if (pending)
        ApplyStroke(*pending);
    host.Redraw();
}

bool CQN_VeskNibToolBase::OnMouseUp(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == DragStroke) {
        DragFinish();
        StatusAt(host, point);
    }
    host.EndDrag(false);
    return true;
}

bool CQN_VeskNibToolBase::Cancel()
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == DragStroke) {
        DragFinish();
        host.EndDrag(false);
    }
    return true;
}

void CQN_VeskNibToolBase::PaintOverlay(CQN_DrawingContext& context)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    const CQN_VeskToolHost& host = Host();
    cairo_save(cr);
    host.ApplyViewTransform(context);
    // Neighbouring stamps overlap and are filled as one path. With the winding rule the overlaps
    // stay filled; the even-odd rule would punch holes where two stamps cross.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Made anew at each paint, so the outline under the pointer follows the current options even
    // when the stroke in progress has an older nib.
    const std::unique_ptr<CQN_VeskObjectShapeFreehandBrush> nib = NewStroke();
    if (pending_) {
        for (const CQN_Point& stamp : pending_->Stamps()) {
            const std::vector<CQN_Point> outline = pending_->NibOutline(stamp);
            cairo_move_to(cr, outline[0].x, outline[0].y);
            for (std::size_t i = 1; i < outline.size(); ++i)
                cairo_line_to(cr, outline[i].x, outline[i].y);
            cairo_close_path(cr);
        }
        // The brush paints black; the eraser shows the bare mat where it swept.
        if (PaintsStamps()) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_fill(cr);
        } else {
            // The clip needs its own save and restore, or the nib outline drawn below would be cut
            // to the swept area. Filling and clipping both consume the path, so that outline
            // starts with an empty one.
            cairo_save(cr);
            cairo_clip(cr);
            host.PaintBareMat(context);
            cairo_restore(cr);
        }
    }
    if (pointerKnown_) {
        // The pointer is kept in inches while outlines are in internal units, hence the
        // conversion. The first point is used unchecked, so an outline must never be empty.
        const std::vector<CQN_Point> outline =
            nib->NibOutline({pointer_.x * UnitsPerInch, pointer_.y * UnitsPerInch});
        cairo_move_to(cr, outline[0].x, outline[0].y);
        for (std::size_t i = 1; i < outline.size(); ++i)
            cairo_line_to(cr, outline[i].x, outline[i].y);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Dividing by the zoom offsets the scale of the view: at zoom 4 the width is 0.25 units.
        // The lower limit prevents a division by zero.
        cairo_set_line_width(cr, 1.0 / std::max(host.GetZoom(), 0.0001));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

std::unique_ptr<CQN_VeskObjectShapeFreehandBrush> CQN_VeskToolUI_DrawBrush::NewStroke() const
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    auto stroke = std::make_unique<CQN_VeskObjectShapeFreehandBrush>();
    // A shape option of 1 means square; every other value gives a circle.
    stroke->SetNib(options.brush_shape == 1 ? NibShape::Square : NibShape::Circle, options.brush_thick);
    return stroke;
}

void CQN_VeskToolUI_DrawBrush::ApplyStroke(const CQN_VeskObjectShapeFreehandBrush& stroke)
{
    if (std::unique_ptr<CQN_VeskObjectShape> shape = stroke.MakeShape()) {
        DefaultStyle().ApplyStrokeTo(*shape);
        DefaultStyle().ApplyFillTo(*shape);
        Host().AddObject(std::move(shape));
    }
}

bool CQN_VeskToolUI_Erase::PaintsStamps() const
{
    return GetAppOptions().EraseInverse;
}

std::unique_ptr<CQN_VeskObjectShapeFreehandBrush> CQN_VeskToolUI_Erase::NewStroke() const
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    // Held by its derived type because SetNib takes the inverse flag as a third argument here.
    auto stroke = std::make_unique<CQN_VeskObjectShapeFreehandErase>();
    stroke->SetNib(options.erase_shape == 1 ? NibShape::Square : NibShape::Circle, options.erase_thick,
                   options.EraseInverse);
    return stroke;
}

void CQN_VeskToolUI_Erase::ApplyStroke(const CQN_VeskObjectShapeFreehandBrush& stroke)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    std::unique_ptr<CQN_VeskObjectShape> shape = stroke.MakeShape();
    if (page == nullptr || !shape)
        return;
    page->GetSelection().Clear();
    CQN_ToolUndoStep step(host, ToolText(StrErase, "Erase"), 1);
    const int changed = GetAppOptions().EraseInverse
                            ? page->MergeIntoTopObject(*shape, step.get())
                            : page->EraseWithShape(*shape, GetAppOptions().erase_keep_closed);
    // A stroke that changed no object leaves the step uncommitted; the layers are refreshed either
    // way.
    if (changed != 0)
        step.CommitAlways();
    host.RefreshLayers();
}

void RegisterEraserPageOperations()
{
    RegisterOutlineUnion();
    CQN_VeskPageOperations& operations = PageOperations();
    // An entry that is already set stays, so calling this again does not replace it.
    if (!operations.erase) {
        operations.erase = [](const std::vector<CQN_VeskObject*>& targets, CQN_VeskObject& stroke,
                              bool keepClosed) -> int {
            // The stroke is operand A and the part is B, so both choices mean the part less the
            // stroke.
            const ShapeOp op = keepClosed ? ShapeOp::BMinusA : ShapeOp::BMinusAOpen;
            // An object is cut only when the stroke changes one of its parts;
            // one the stroke's box merely reaches keeps its own paths.
            const auto changes = [&stroke, op](CQN_VeskObject* part) {
                // Tries the cut on one part without touching the page. Nothing left means the part
                // was erased whole; otherwise a different anchor count or box shows a change. A
                // square the stroke misses keeps its 4 anchors and its box, and so counts as
                // untouched.
                const std::unique_ptr<CQN_VeskObjectShape> rest = CombineTwoShapes(&stroke, part, op, false);
                if (!rest || rest->GetPathList().IsEmpty())
                    return true;
                const CQN_VeskBounds a = rest->GetBounds(), b = part->GetBounds();
                return rest->GetPathList().CountAnchorNodes() != part->GetPathList().CountAnchorNodes() ||
                       a.x0 != b.x0 || a.x1 != b.x1 || a.y0 != b.y0 || a.y1 != b.y1;
            };
            // Targets are split into their erasable members before the test, so hidden and locked
            // ones never reach the cut.
            std::vector<CQN_VeskObject*> erasable;
            for (CQN_VeskObject* target : targets)
                CollectErasable(target, erasable);
            std::vector<CQN_VeskObject*> touched;
            for (CQN_VeskObject* target : erasable) {
                const std::vector<CQN_VeskObject*> parts = CollectObjectParts(target);
                if (std::any_of(parts.begin(), parts.end(), changes))
                    touched.push_back(target);
            }
            if (touched.empty())
                return 0;
            // The stroke is the upper operand, cut out of every part of every
            // object it touches; the results take the objects' places.
            stroke.draw_order = 9999999;
            CQN_VeskObjectUtilsBoolOp cut;
            cut.AddObject(&stroke, 0);
            for (CQN_VeskObject* target : touched)
                cut.AddObject(target, 0);
            const unsigned flags = BoolOpReplace | BoolOpSmooth | 0x4 | (keepClosed ? 0u : unsigned(BoolOpLines));
            (void)cut.SubtractFrontFromEach(flags);
            // Counts touched objects, not parts: a group with three cut parts adds 1. The eraser
            // compares this with 0.
            return int(touched.size());
        };
    }
    if (!operations.weldInto) {
        operations.weldInto = [](CQN_VeskObject& target,
                                 const CQN_VeskObject& shape) -> std::unique_ptr<CQN_VeskObject> {
            std::unique_ptr<CQN_VeskObjectShape> welded =
                CombineTwoShapes(&target, &const_cast<CQN_VeskObject&>(shape), ShapeOp::Union, true);
            // The united shape takes over the target's stroke, fill, names and layer, not those of
            // the shape welded in. A failed union returns null.
            if (welded)
                target.CopyAttributesTo(*welded, AttrStroke | AttrFill | AttrNames | AttrLayer);
            return welded;
        };
    }
}
