// The mat canvas: live feedback while the selection is moved, sized,
// rotated or its nodes dragged, with snapping and the status texts.
//
// Every step starts from the state the selection had when the drag began:
// the tools pass totals since the press, and each step puts the objects
// back (their saved state), measures, and applies the whole change again.
#include "canvas/ControlMatUI.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <fmt/format.h>

#include "canvas/CanvasHost.h"
#include "canvas/ToolCalls.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "foundation/draw/DrawingContext.h"
#include "model/guides/Guideline.h"
#include "model/guides/SnapGuides.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"

namespace {

int Trunc(double v) { return static_cast<int>(v); }

CQN_IntRect Union(const CQN_IntRect& a, const CQN_IntRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

CQN_IntRect Grown(const CQN_IntRect& r, int d) { return {r.left - d, r.top - d, r.right + d, r.bottom + d}; }

/// A match set that owns copies of its records: the snap set reuses its grid
/// and guide records on the next query, and the feedback draws the lines
/// after several queries.
struct KeptMatches
{
    CQN_VeskSnapLine lines[6];
    CQN_VeskSnapMatches set;

    void Keep(const CQN_VeskSnapMatches& m)
    {
        const CQN_VeskSnapLine* from[6] = {m.left, m.verticalCentre, m.right, m.top, m.horizontalCentre, m.bottom};
        const CQN_VeskSnapLine** into[6] = {&set.left,           &set.verticalCentre, &set.right,
                                            &set.top,            &set.horizontalCentre, &set.bottom};
        for (int i = 0; i < 6; ++i)
            if (from[i] != nullptr) {
                lines[i] = *from[i];
                *into[i] = &lines[i];
            }
    }
    void DropVertical() { set.left = set.right = set.verticalCentre = nullptr; }
    void DropHorizontal() { set.top = set.bottom = set.horizontalCentre = nullptr; }
};

/// The page's snap set with its guide lines as they are now, or null when
/// snapping is off.
SnapGuides* PageSnapSet(CQN_VeskPage& page)
{
    const CQN_VeskSnapSettings& s = SnapSettings();
    if (!(s.toGrid || s.toGuides || s.toObjects))
        return nullptr;
    // The grid and the guides snap before a tool has taken any object lines.
    if (!page.snap_guides)
        page.snap_guides = MakeRecord<SnapGuides>();
    page.snap_guides->SetGuidelines(page.guidelines.get());
    return page.snap_guides.get();
}

/// Where one axis of a rectangle goes when its low edge, high edge or centre
/// matched (in that order of preference), in inches; false when none did.
bool PlaceAxis(const CQN_VeskSnapLine* low, const CQN_VeskSnapLine* high, const CQN_VeskSnapLine* centre,
               double size, double& pos)
{
    if (low != nullptr)
        pos = low->value / UnitsPerInch;
    else if (high != nullptr)
        pos = high->value / UnitsPerInch - size;
    else if (centre != nullptr)
        pos = centre->value / UnitsPerInch - size / 2;
    else
        return false;
    return true;
}

} // namespace

void CQN_VeskControlMatUI::SaveSelectedStates()
{
    if (CQN_VeskPage* page = GetPage())
        page->GetSelection().RestoreTransform();
}


void CQN_VeskControlMatUI::ShowPositionStatus()
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    double x = 0, y = 0, w = 0, h = 0;
    page->GetSelection().GetPosition(x, y);
    page->GetSelection().GetSize(w, h);
    const double f = GetUnitFactor();
    host_.SetStatusToolName(CQN_WideString(fmt::format("{:.2f},{:.2f} ({:.2f} x {:.2f})", x * f, y * f, w * f, h * f)));
}

void CQN_VeskControlMatUI::ShowIncrementalFeedback(const CQN_IntRect& oldArea, const CQN_VeskSnapMatches* first,
                                                   const CQN_VeskSnapMatches* second)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    CQN_IntRect previous = feedbackRect_;
    if (previous.IsEmpty() && !oldArea.IsEmpty()) {
        // The first step erases the overlay drawn before the drag: the frame
        // and the selection tool's grips, whose basic round buttons lie
        // wholly outside the frame, 32 pixels beyond the bounds.
        constexpr int kBeyondOldArea = 32 - 8 + 2;
        previous = toolId_ == ToInt(ToolId::Arrow) ? Grown(oldArea, kBeyondOldArea) : oldArea;
    }
    host_.RefreshTransformFields();
    if (!previous.IsEmpty())
        CopySurfaceRect(*documentSurface_, *windowSurface_, previous);
    cairo_t* cr = windowSurface_->GetCairo();
    cairo_save(cr);
    ApplyViewTransform(*windowSurface_);
    const CQN_VeskSelection& selection = page->GetSelection();
    selection.Draw(*windowSurface_, 0x605);
    CQN_VeskBounds box;
    (void)selection.GetBounds(box);
    CQN_IntRect now;
    PixelRectToDevice(box, now);
    CQN_IntRect area = Union(oldArea, Grown(now, 8));
    for (const CQN_VeskSnapMatches* set : {first, second}) {
        if (set == nullptr || set->Count() == 0)
            continue;
        CQN_VeskBounds drawn;
        (void)DrawSnapGuideLines(box, *set, *windowSurface_, drawn);
        CQN_IntRect lines;
        PixelRectToDevice(drawn, lines);
        area = Union(area, Grown(lines, 8));
    }
    cairo_restore(cr);
    feedbackRect_ = area;
    ComposeRulers(false);
    const CQN_IntRect shown = Union(previous, area);
    BlitToCaptureDC(&shown);
    PresentRulers();
    ShowPositionStatus();
}

void CQN_VeskControlMatUI::DragMoveSelection(double x, double y, unsigned flags)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    const CQN_VeskAppOptions& o = GetAppOptions();
    CQN_VeskBounds before;
    (void)selection.GetBounds(before);
    CQN_IntRect oldArea;
    PixelRectToDevice(before, oldArea);
    oldArea = Grown(oldArea, 8);

    SaveSelectedStates(); // back to the start of the drag
    selection.SetObjectState(1);
    const double s = o.snap_step;
    if (s > 0) {
        if (flags & MoveX)
            x = Trunc(x / s) * s;
        if (flags & MoveY)
            y = Trunc(y / s) * s;
    }
    double w = 0, h = 0;
    selection.GetSize(w, h);
    // The candidates that place the selection, then the second set: every
    // line the placed selection touches, which replaces an axis's candidates.
    KeptMatches matches, touching;
    if (SnapGuides* snap = PageSnapSet(*page)) {
        const unsigned edges = SnapLeft | SnapTop | SnapRight | SnapBottom;
        CQN_VeskSnapMatches found;
        (void)snap->FindMatchesForRect({96 * x, 96 * y, 96 * (x + w), 96 * (y + h)}, edges, found);
        matches.Keep(found);
        const bool movedX = PlaceAxis(found.left, found.right, found.verticalCentre, w, x);
        const bool movedY = PlaceAxis(found.top, found.bottom, found.horizontalCentre, h, y);
        if (movedX || movedY) {
            // Lines lie on whole units, so an edge touches a line when it rounds to it.
            const CQN_VeskBounds placed{std::round(96 * x), std::round(96 * y), std::round(96 * (x + w)),
                                        std::round(96 * (y + h))};
            // A stage matches one edge of an axis, so each side is asked apart.
            (void)snap->FindMatchesForRect(placed, SnapLeft | SnapTop | SnapExact, found);
            touching.Keep(found);
            (void)snap->FindMatchesForRect(placed, SnapRight | SnapBottom | SnapExact, found);
            touching.Keep(found);
            if (movedX)
                matches.DropVertical();
            if (movedY)
                matches.DropHorizontal();
        }
    }
    if (flags & MoveConstrain45) {
        CQN_VeskBounds start;
        (void)selection.GetBounds(start);
        const double cx = start.CenterX() / 96, cy = start.CenterY() / 96;
        const double nx = x + w / 2, ny = y + h / 2;
        const double d = std::hypot(nx - cx, ny - cy);
        // A hair beyond the computed angle, so that 23 degrees stays 23 and not 22.99999.
        double theta = std::atan2(ny - cy, nx - cx) * 180 / M_PI;
        theta += theta < 0 ? -1e-9 : 1e-9;
        const int k = Trunc(theta / 45);
        const int r = Trunc(theta) % 45;
        const double angle = (r >= 23 ? 45 * (k + 1) : r < -22 ? 45 * (k - 1) : 45 * k) * M_PI / 180;
        x = cx + d * std::cos(angle) - w / 2;
        y = cy + d * std::sin(angle) - h / 2;
    }
    // Kept on the mat after the constraint, so that a constrained move too
    // leaves the selection touching the mat.
    if (o.keep_drag_objects_on_mat) {
        x = std::clamp(x, -w, matW_);
        y = std::clamp(y, -h, matH_);
    }
    if ((flags & MoveX) && (flags & MoveY))
        (void)selection.MoveTo(x, y);
    else if (flags & MoveX)
        selection.SetLeft(x);
    else if (flags & MoveY)
        selection.SetTop(y);
    ShowIncrementalFeedback(oldArea, &matches.set, &touching.set);
}

void CQN_VeskControlMatUI::DragResizeSelection(double a, double b, double c, double d, bool keepAspect,
                                               unsigned handle)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    const CQN_VeskAppOptions& o = GetAppOptions();
    CQN_VeskBounds before;
    (void)selection.GetBounds(before);
    CQN_IntRect oldArea;
    PixelRectToDevice(before, oldArea);
    oldArea = Grown(oldArea, 8);

    SaveSelectedStates();
    selection.SetObjectState(2);
    double x0 = 0, y0 = 0, w = 0, h = 0;
    selection.GetPosition(x0, y0);
    selection.GetSize(w, h);
    if (w == 0)
        c = 0;
    if (h == 0)
        d = 0;
    const bool centred = (handle & HandleSymmetric) != 0;
    if (centred) {
        a = c;
        b = d;
    }
    double nw = w + a + c, nh = h + b + d;
    if (!keepAspect && o.keep_proportions_free_transform && selection.GetCommonKeepAspectRatio())
        keepAspect = true;
    const unsigned widthHandles = HandleTopLeft | HandleTopRight | HandleLeft | HandleRight | HandleBottomLeft | HandleBottomRight;
    const unsigned heightHandles = HandleTopLeft | HandleTop | HandleTopRight | HandleBottomLeft | HandleBottom | HandleBottomRight;
    const bool drivesW = (handle & widthHandles) != 0, drivesH = (handle & heightHandles) != 0;
    const double ws = Drag().startWidth > 0 ? Drag().startWidth : w;
    const double hs = Drag().startHeight > 0 ? Drag().startHeight : h;
    if (keepAspect) {
        if (drivesW && drivesH) {
            if (nw != ws && ws != 0)
                nh = nw * hs / ws;
            else if (hs != 0)
                nw = nh * ws / hs;
        } else if (drivesW) {
            if (nw != ws && ws != 0)
                nh = nw * hs / ws;
        } else if (drivesH) {
            if (nh != hs && hs != 0)
                nw = nh * ws / hs;
        }
    }
    nw = std::max(nw, 0.005);
    nh = std::max(nh, 0.005);
    double left = x0, top = y0;
    if (centred) {
        left = x0 - (nw - w) / 2;
        top = y0 - (nh - h) / 2;
    } else {
        if (handle & (HandleTopLeft | HandleLeft | HandleBottomLeft))
            left = x0 - (nw - w);
        if (handle & (HandleTopLeft | HandleTop | HandleTopRight))
            top = y0 - (nh - h);
    }
    // The matched lines live as long as the feedback that draws them.
    KeptMatches matches;
    // A resize snaps only while Objects (Bounds) is on; the grid and the
    // guides then take part as they do in a move.
    SnapGuides* snap = SnapSettings().toObjects ? PageSnapSet(*page) : nullptr;
    if (snap != nullptr) {
        // The handle's edges move onto a line within the tolerance.
        const bool movesLeft = handle & (HandleTopLeft | HandleLeft | HandleBottomLeft);
        const bool movesRight = handle & (HandleTopRight | HandleRight | HandleBottomRight);
        const bool movesTop = handle & (HandleTopLeft | HandleTop | HandleTopRight);
        const bool movesBottom = handle & (HandleBottomLeft | HandleBottom | HandleBottomRight);
        // Moves the dragged edge of one axis onto a line; with the aspect
        // kept, the other axis follows the drag-start ratio.
        const auto snapAxis = [&](bool vertical, double& pos, double& size, double& otherPos, double& otherSize,
                                  bool movesLow, bool movesOtherLow, double ratio) {
            const CQN_VeskBounds rect = vertical
                                            ? CQN_VeskBounds{96 * pos, 96 * otherPos, 96 * (pos + size), 96 * (otherPos + otherSize)}
                                            : CQN_VeskBounds{96 * otherPos, 96 * pos, 96 * (otherPos + otherSize), 96 * (pos + size)};
            const unsigned edge = vertical ? (movesLow ? SnapLeft : SnapRight) : (movesLow ? SnapTop : SnapBottom);
            CQN_VeskSnapMatches found;
            (void)snap->FindMatchesForRect(rect, edge, found);
            const CQN_VeskSnapLine* hit = vertical ? (movesLow ? found.left : found.right)
                                                   : (movesLow ? found.top : found.bottom);
            if (hit == nullptr)
                return false;
            CQN_VeskSnapMatches only;
            (vertical ? (movesLow ? only.left : only.right) : (movesLow ? only.top : only.bottom)) = hit;
            matches.Keep(only);
            const double line = hit->value / UnitsPerInch;
            const double change = movesLow ? pos - line : line - (pos + size);
            size = std::max(0.005, size + (centred ? 2 * change : change));
            if (movesLow || centred)
                pos -= change;
            if (keepAspect && ratio != 0) {
                const double other = size * ratio;
                if (movesOtherLow)
                    otherPos -= other - otherSize;
                else if (centred)
                    otherPos -= (other - otherSize) / 2;
                otherSize = other;
            }
            return true;
        };
        bool widthDecided = false;
        if (movesLeft || movesRight)
            widthDecided = snapAxis(true, left, nw, top, nh, movesLeft, movesTop, ws != 0 ? hs / ws : 0);
        if ((movesTop || movesBottom) && !(widthDecided && keepAspect))
            (void)snapAxis(false, top, nh, left, nw, movesTop, movesLeft, hs != 0 ? ws / hs : 0);
    }
    (void)selection.SetSize(nw, nh, false, o.scale_stroke);
    (void)selection.MoveTo(left, top);
    ShowIncrementalFeedback(oldArea, &matches.set, nullptr);
}

void CQN_VeskControlMatUI::ScaleSelectionBy(double sx, double sy, bool keepAspect, unsigned handle)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    const CQN_VeskAppOptions& o = GetAppOptions();
    SaveSelectedStates();
    // Marked as resized, so that the drag's end builds the lattice anew.
    selection.SetObjectState(2);
    double x0 = 0, y0 = 0, w = 0, h = 0;
    selection.GetPosition(x0, y0);
    selection.GetSize(w, h);
    double nw = w * sx, nh = h * sy;
    const double s = o.snap_step;
    if (o.snap_grid && s > 0) {
        nw = Trunc(nw / s + 0.5) * s;
        nh = Trunc(nh / s + 0.5) * s;
    }
    if (!keepAspect && selection.GetCommonKeepAspectRatio() && o.keep_proportions_free_transform)
        keepAspect = true;
    const double ws = Drag().startWidth > 0 ? Drag().startWidth : w;
    const double hs = Drag().startHeight > 0 ? Drag().startHeight : h;
    if (keepAspect && ws != 0 && nw != ws)
        nh = nw * hs / ws;
    else if (keepAspect && hs != 0)
        nw = nh * ws / hs;
    nw = std::max(nw, 0.005);
    nh = std::max(nh, 0.005);
    (void)selection.SetSize(nw, nh, keepAspect, o.scale_stroke);
    if (handle & HandleSymmetric) {
        x0 -= (nw - w) / 2;
        y0 -= (nh - h) / 2;
    }
    (void)selection.MoveTo(x0, y0);
    host_.RefreshTransformFields();
    CopySurfaceRect(*documentSurface_, *windowSurface_, {0, 0, clientWidth_, clientHeight_});
    cairo_t* cr = windowSurface_->GetCairo();
    cairo_save(cr);
    ApplyViewTransform(*windowSurface_);
    selection.Draw(*windowSurface_, 0x605);
    cairo_restore(cr);
    feedbackRect_ = {};
    ComposeRulers(false);
    BlitToCaptureDC(nullptr);
    ShowPositionStatus();
}

void CQN_VeskControlMatUI::MoveSelectionBy(double dx, double dy)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    selection.SetObjectState(1);
    SaveSelectedStates();
    CQN_VeskBounds box;
    (void)selection.GetBounds(box);
    // The offset is added to where the selection lies, snapping or not.
    (void)selection.MoveTo((box.x0 + dx) / 96, (box.y0 + dy) / 96);
    host_.RefreshTransformFields();
    CopySurfaceRect(*previewSurface_, *nodeSurface_, {0, 0, clientWidth_, clientHeight_});
    cairo_t* cr = nodeSurface_->GetCairo();
    cairo_save(cr);
    ApplyViewTransform(*nodeSurface_);
    selection.Draw(*nodeSurface_, 5);
    cairo_restore(cr);
}

namespace {

/// 360 - angle, brought into [0, 360).
double DisplayedAngle(double angle)
{
    double shown = 360 - angle;
    while (shown >= 360)
        shown -= 360;
    while (shown < 0)
        shown += 360;
    return shown;
}

} // namespace

void CQN_VeskControlMatUI::DragRotateSelection(double dx, double dy, int mode)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    double angle = Drag().startAngle - std::atan2(dy, dx) * 180 / M_PI;
    if (IsShiftDown()) {
        // The step is used as it is; a step of 0 does not constrain.
        const double step = GetAppOptions().angle_constrain;
        if (step > 0)
            angle = std::trunc(angle / step) * step;
    }
    selection.SetObjectState(3);
    SaveSelectedStates();
    if (mode & RotateSkewHorizontal)
        (void)selection.SkewBy(angle, 0);
    else if (mode & RotateSkewVertical)
        (void)selection.SkewBy(0, angle);
    else
        (void)selection.RotateBy(angle);
    rotationAngle_ = angle;
    host_.RefreshTransformFields();
    CopySurfaceRect(*documentSurface_, *windowSurface_, {0, 0, clientWidth_, clientHeight_});
    cairo_t* cr = windowSurface_->GetCairo();
    cairo_save(cr);
    ApplyViewTransform(*windowSurface_);
    selection.Draw(*windowSurface_, 0x1605);
    cairo_restore(cr);
    // A rotate grip drag shows the rotate grips around the turning selection.
    if (GetGripState() == GripState::Rotate)
        DrawSelectionOverlay(*windowSurface_);
    feedbackRect_ = {};
    ComposeRulers(false);
    BlitToCaptureDC(nullptr);
    host_.SetStatusText(CQN_WideString(fmt::format("Rotate ({:.2f})", DisplayedAngle(angle))));
    ShowPositionStatus();
}

double CQN_VeskControlMatUI::SetSelectionRotation(double angle)
{
    CQN_VeskPage* page = GetPage();
    const double turned = Drag().startAngle - angle;
    if (page == nullptr)
        return DisplayedAngle(turned);
    CQN_VeskSelection& selection = page->GetSelection();
    selection.SetObjectState(3);
    SaveSelectedStates();
    (void)selection.RotateBy(turned);
    rotationAngle_ = turned;
    host_.RefreshTransformFields();
    CopySurfaceRect(*documentSurface_, *windowSurface_, {0, 0, clientWidth_, clientHeight_});
    cairo_t* cr = windowSurface_->GetCairo();
    cairo_save(cr);
    ApplyViewTransform(*windowSurface_);
    selection.Draw(*windowSurface_, 0x1605);
    cairo_restore(cr);
    ComposeRulers(false);
    BlitToCaptureDC(nullptr);
    return DisplayedAngle(turned);
}

void CQN_VeskControlMatUI::DragMoveNodes(double dx, double dy, const CQN_VeskSnapMatches* matches)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    selection.GetNodeSelection().MoveBy(dx, dy);
    host_.RefreshTransformFields();
    const CQN_IntRect all{0, 0, clientWidth_, clientHeight_};
    CopySurfaceRect(*documentSurface_, *nodeSurface_, all);
    cairo_t* cr = nodeSurface_->GetCairo();
    cairo_save(cr);
    ApplyViewTransform(*nodeSurface_);
    selection.Draw(*nodeSurface_, 0x445);
    if (matches != nullptr) {
        CQN_VeskBounds box, drawn;
        (void)selection.GetBounds(box);
        (void)DrawSnapGuideLines(box, *matches, *nodeSurface_, drawn);
    }
    cairo_restore(cr);
    CopySurfaceRect(*nodeSurface_, *windowSurface_, all);
    ComposeRulers(false);
    BlitToCaptureDC(nullptr);
}

bool CQN_VeskControlMatUI::DeleteSelectedNodes()
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return false;
    CQN_VeskSelection& selection = page->GetSelection();
    CQN_VeskNodeSelection& nodes = selection.GetNodeSelection();
    // Nothing selected: nothing to delete, and no undo step.
    if (nodes.IsEmpty())
        return false;
    ChangeCounter = 0;
    std::unique_ptr<CQN_UndoAction_Vesk> action = host_.CreateUndoAction(CQN_WideString("Delete nodes"), 0);
    if (action != nullptr)
        (void)action->SaveUndoState(1);
    std::vector<CQN_VeskObject*> emptied;
    std::vector<CQN_VeskPath*> touched;
    std::vector<CQN_VeskObject*> reshaped = nodes.OwnerObjects();
    const int deleted = nodes.DeleteNodes(&emptied, &touched);
    // The shortened outlines get their lattices and fills anew; the emptied
    // objects go below.
    std::erase_if(reshaped,
                  [&](CQN_VeskObject* o) { return std::ranges::find(emptied, o) != emptied.end(); });
    CQN_VeskSelection::RebuildReshaped(reshaped);
    if (!emptied.empty()) {
        selection.Clear();
        for (CQN_VeskObject* object : emptied) {
            CQN_VeskObject* target = object;
            if (CQN_VeskObject* parent = object->GetParent(); parent != nullptr && parent->GetKind() == ObjectKind::GroupPath)
                target = parent;
            CQN_VeskObject* former = target->GetParent();
            std::unique_ptr<CQN_VeskObject> removed = target->RemoveFromParent();
            removed.reset();
            if (former != nullptr && former->GetChildCount() == 0 && IsGroupLikeKind(former->GetKind()))
                (void)page->DeleteObject(former);
        }
        host_.OnSelectionChanged(false);
    }
    selection.ReselectMarkedNodes(touched);
    const bool committed = action != nullptr && (deleted > 0 || ChangeCounter != 0);
    if (committed) {
        (void)action->SaveRedoState(1);
        host_.CommitUndoAction(std::move(action));
    }
    RenderDocument(*documentSurface_, 255);
    const CQN_IntRect all{0, 0, clientWidth_, clientHeight_};
    CopySurfaceRect(*documentSurface_, *nodeSurface_, all);
    cairo_t* cr = nodeSurface_->GetCairo();
    cairo_save(cr);
    ApplyViewTransform(*nodeSurface_);
    selection.Draw(*nodeSurface_, 68);
    cairo_restore(cr);
    CopySurfaceRect(*nodeSurface_, *windowSurface_, all);
    DrawSelectionOverlay(*windowSurface_);
    ComposeRulers(false);
    PresentToWindow();
    host_.RefreshLayers(0);
    return committed;
}
