/*
 * Distorts the selected objects by mapping their original bounding rectangle onto a four-cornered
 * frame whose corners the user drags. SetUpFrame takes source_ and corners_ from the selection;
 * the first corner or frame drag calls StartDistortRun, and from then on source_ stays fixed while
 * MoveCorner changes corners_ and ApplyDistortion maps the objects again. A run outlives single
 * drags: it stays open over several of them and ends in Finish, which makes one undo step of it.
 * Finish therefore has to run before the selection changes.
 */
#include "canvas/tools/ToolDistort.h"

#include "canvas/ToolHost.h"

#include "document/page/Page.h"
#include "options/AppOptions.h"
#include "pathops/ObjectHitSearch.h"
#include "pathops/ObjectUtilsPath.h"

#include "foundation/draw/DrawingContext.h"
#include "foundation/geometry/Polyline.h"

#include <algorithm>
#include <cmath>

namespace {

// In the order of corners_, clockwise from top-left, so a position in this table is also a corner
// index.
constexpr int kCornerKinds[4] = {DragGripTopLeft, DragGripTopRight, DragGripBottomRight, DragGripBottomLeft};

// Twice the signed area of the triangle o, a, b: zero when the three lie on one line, and of
// opposite sign for opposite turns.
double Cross(const CQN_MatPoint& o, const CQN_MatPoint& a, const CQN_MatPoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Where the segment p-q crosses the segment a-b, if it does.
bool SegmentCrossing(const CQN_MatPoint& p, const CQN_MatPoint& q, const CQN_MatPoint& a,
                     const CQN_MatPoint& b, CQN_MatPoint& at)
{
    const double rx = q.x - p.x, ry = q.y - p.y, sx = b.x - a.x, sy = b.y - a.y;
    // Solves p + t * r = a + u * s. For (0,0)-(2,2) and (0,2)-(2,0) the denominator is -8, t and u
    // are both 0.5, and the crossing is (1,1). Zero means the segments are parallel or one has no
    // length, and counts as no crossing; end points do count.
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0)
        return false;
    const double t = ((a.x - p.x) * sy - (a.y - p.y) * sx) / denominator;
    const double u = ((a.x - p.x) * ry - (a.y - p.y) * rx) / denominator;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    at = {p.x + t * rx, p.y + t * ry};
    return true;
}

/// How far short of the edge of the convex region a refused corner stops, inches.
constexpr double kStopShort = 0.001;

/// The point 9000 inches beyond `base` in the direction from `from` to `to`.
CQN_MatPoint FarPoint(const CQN_MatPoint& base, const CQN_MatPoint& from, const CQN_MatPoint& to)
{
    const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
    // With no direction to follow, the base comes back. A segment from base to this point then has
    // no length, and SegmentCrossing reports nothing for it.
    if (length == 0)
        return base;
    return {base.x + 9000 * dx / length, base.y + 9000 * dy / length};
}

} // namespace

CQN_VeskToolUI_Distort::~CQN_VeskToolUI_Distort() = default;

// Does nothing during a run: the corners then hold the distorted frame, and source_ must keep the
// rectangle the run began with. An empty selection gives zeros, which DistortionMatrix refuses
// because the width is not above zero.
void CQN_VeskToolUI_Distort::SetUpFrame()
{
    if (distortActive_)
        return;
    hoveredCorner_ = -1;
    CQN_VeskSelection* selection = Host().GetSelection();
    CQN_VeskBounds box;
    if (selection == nullptr || !selection->GetBounds(box)) {
        corners_ = {};
        std::fill(std::begin(source_), std::end(source_), 0.0);
        return;
    }
    const double l = box.x0 / UnitsPerInch, t = box.y0 / UnitsPerInch;
    const double r = box.x1 / UnitsPerInch, b = box.y1 / UnitsPerInch;
    // source_ holds left, top, width and height in inches, not two corners.
    source_[0] = l;
    source_[1] = t;
    source_[2] = r - l;
    source_[3] = b - t;
    corners_ = {CQN_MatPoint{l, t}, CQN_MatPoint{r, t}, CQN_MatPoint{r, b}, CQN_MatPoint{l, b}};
}

void CQN_VeskToolUI_Distort::Activate()
{
    CQN_VeskToolUI::Activate();
    SetUpFrame();
}

// Accepts either winding, so a mirrored frame passes as long as it is convex and no three
// neighbouring corners are in line.
bool CQN_VeskToolUI_Distort::IsFrameConvex(const Corners& c)
{
    // A corner on its neighbours' line leaves the frame with no area there,
    // which the mapping cannot take, although the polygon still counts as convex.
    for (int i = 0; i < 4; ++i)
        if (Cross(c[i], c[(i + 1) % 4], c[(i + 2) % 4]) == 0)
            return false;
    const CQN_PointList points{{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}};
    const PolygonClass shape = ClassifyPolygon(points);
    return shape == PolygonClass::ConvexCCW || shape == PolygonClass::ConvexCW;
}

// Builds the projective matrix that takes the source rectangle to the four corners, in internal
// units. Returns false for a rectangle without area, for corners with no such mapping and for
// values that are not finite; out is written only on success, so the caller's matrix stays
// untouched otherwise.
bool CQN_VeskToolUI_Distort::DistortionMatrix(const double source[4], const Corners& c, CQN_Matrix& out)
{
    const double x0 = source[0] * UnitsPerInch, y0 = source[1] * UnitsPerInch;
    const double w = source[2] * UnitsPerInch, h = source[3] * UnitsPerInch;
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(w > 0) || !(h > 0))
        return false;
    const CQN_Point p0{c[0].x * UnitsPerInch, c[0].y * UnitsPerInch};
    const CQN_Point e1{c[1].x * UnitsPerInch - p0.x, c[1].y * UnitsPerInch - p0.y};
    const CQN_Point e3{c[3].x * UnitsPerInch - p0.x, c[3].y * UnitsPerInch - p0.y};
    const CQN_Point d{c[2].x * UnitsPerInch - p0.x, c[2].y * UnitsPerInch - p0.y};
    // Zero when the top and left edges of the frame are parallel, so that they cannot serve as
    // axes for the fourth corner.
    const double det = e1.x * e3.y - e3.x * e1.y;
    if (det == 0)
        return false;
    // a and b express the bottom-right corner as p0 + a * e1 + b * e3. A parallelogram gives a = b
    // = 1, so s = 1 and as = bs = 1; the last column of q becomes 0, 0, 1 and the mapping is
    // affine. s is zero when that corner lies on the line through its two neighbours.
    const double a = (d.x * e3.y - d.y * e3.x) / det;
    const double b = (e1.x * d.y - e1.y * d.x) / det;
    const double s = a + b - 1;
    if (s == 0)
        return false;
    // With a = b = 2, s is 3 and both weights are 2/3. At u = v = 1 the divisor is 2/3 + 2/3 - 1 =
    // 1/3, and 2/3 over 1/3 gives back the factor 2 for each edge.
    const double as = a / s, bs = b / s;
    // (u, v, 1) to the homogeneous result, u and v the position in the source.
    const double q[3][3] = {{p0.x * (as - 1) + as * e1.x, p0.y * (as - 1) + as * e1.y, as - 1},
                            {p0.x * (bs - 1) + bs * e3.x, p0.y * (bs - 1) + bs * e3.y, bs - 1},
                            {p0.x, p0.y, 1}};
    CQN_Matrix m;
    // Folds u = (x - x0) / w and v = (y - y0) / h into the matrix, so it takes page positions
    // directly. Points are row vectors: the first index is the input and the last row holds the
    // offset.
    for (int j = 0; j < 3; ++j) {
        m.m[0][j] = q[0][j] / w;
        m.m[1][j] = q[1][j] / h;
        m.m[2][j] = q[2][j] - x0 / w * q[0][j] - y0 / h * q[1][j];
    }
    for (const auto& row : m.m)
        for (const double value : row)
            if (!std::isfinite(value))
                return false;
    out = m;
    return true;
}

// Compares in canvas pixels, so the grab area does not depend on the zoom. Returns the index into
// corners_, or -1; without a selection the corners are all zero and must not be hit.
int CQN_VeskToolUI_Distort::HitCorner(const CQN_CanvasPoint& point) const
{
    const CQN_VeskToolHost& host = Host();
    const CQN_VeskSelection* selection = host.GetSelection();
    if (selection == nullptr || selection->IsEmpty())
        return -1;
    const double half = kHandleSize / 2.0;
    for (int i = 0; i < 4; ++i) {
        const CQN_CanvasPoint c = ToCanvas(host, corners_[static_cast<std::size_t>(i)]);
        if (std::abs(point.x - c.x) <= half && std::abs(point.y - c.y) <= half)
            return i;
    }
    return -1;
}

CQN_VeskObject* CQN_VeskToolUI_Distort::FindObject(double x, double y) const
{
    CQN_VeskPage* page = Host().GetPage();
    return page != nullptr ? FindObjectUnder(*page, x, y, HitSearchToolsByInside) : nullptr;
}

// Prepares the selection for repeated mapping. Later drags of the same run return at the first
// test, so the undo state and the saved matrices stay those of the beginning.
void CQN_VeskToolUI_Distort::StartDistortRun()
{
    if (distortActive_)
        return;
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    CQN_VeskSelection& selection = page->GetSelection();
    // The undo state is saved before transforms are committed and objects converted, so undoing
    // the step takes back the conversion too.
    distortAction_ = host.CreateUndoAction(ToolText(StrDistort, "Distort"));
    if (distortAction_)
        (void)distortAction_->SaveUndoState(1);
    selection.CommitTopLevelTransforms(CommitBake);
    // Texts, groups and stones become plain path objects.
    CQN_VeskObjectUtilsPath convert;
    // Conversion can replace objects, so pointers taken before it are not used after it. The ids
    // find those that are still on the page, and Created() supplies the new ones.
    std::vector<std::int32_t> ids;
    for (CQN_VeskObject* object : selection.Objects()) {
        convert.AddObject(object);
        ids.push_back(object->GetId());
    }
    selection.Clear();
    (void)convert.ConvertToPaths();
    for (CQN_VeskObject* made : convert.Created())
        selection.Add(made);
    for (const std::int32_t id : ids)
        if (CQN_VeskObject* kept = page->FindObjectById(id))
            selection.Add(kept);
    // Done last, when the selection holds the final set of objects and their transforms have been
    // committed.
    for (CQN_VeskObject* object : selection.Objects())
        object->SaveMatrix();
    selection.dragging = true;
    distortActive_ = true;
}

void CQN_VeskToolUI_Distort::ApplyDistortion()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskSelection* selection = host.GetSelection();
    CQN_Matrix matrix;
    if (selection == nullptr)
        return;
    // A mapping that does not exist leaves the last good geometry.
    if (DistortionMatrix(source_, corners_, matrix)) {
        // The matrix always starts from source_, not from the previous frame, so many small moves
        // do not add up errors in it.
        for (CQN_VeskObject* object : selection->Objects())
            object->TransformPaths(matrix, 0);
    }
    // The design itself changed: the canvas renders the page again.
    host.Redraw();
}

// Moves one corner but keeps the frame convex. A target that would break this is pulled back to
// just inside the limit, and when no usable place is found the corner stays where it was.
void CQN_VeskToolUI_Distort::MoveCorner(int corner, const CQN_MatPoint& to)
{
    Corners moved = corners_;
    moved[static_cast<std::size_t>(corner)] = to;
    if (IsFrameConvex(moved)) {
        corners_ = moved;
        return;
    }
    // The corner stops where its way first meets the edge of the convex region.
    const CQN_MatPoint& tl = corners_[TopLeft];
    const CQN_MatPoint& tr = corners_[TopRight];
    const CQN_MatPoint& br = corners_[BottomRight];
    const CQN_MatPoint& bl = corners_[BottomLeft];
    // The region open to a corner is bounded by the diagonal between its neighbours and by the two
    // edges that do not touch it, extended past those neighbours. For top-left these are bl-tr,
    // the line br-tr beyond tr, and the line br-bl beyond bl. The diagonal stands first because
    // the loop takes the first crossing in the list.
    std::array<std::pair<CQN_MatPoint, CQN_MatPoint>, 3> segments;
    switch (corner) {
    case TopLeft:
        segments = {{{bl, tr}, {tr, FarPoint(tr, br, tr)}, {br, FarPoint(bl, br, bl)}}};
        break;
    case TopRight:
        segments = {{{tl, br}, {tl, FarPoint(tl, bl, tl)}, {br, FarPoint(br, bl, br)}}};
        break;
    case BottomRight:
        segments = {{{bl, tr}, {tl, FarPoint(bl, tl, bl)}, {tr, FarPoint(tr, tl, tr)}}};
        break;
    default:
        segments = {{{tl, br}, {tr, FarPoint(br, tr, br)}, {tl, FarPoint(tl, tr, tl)}}};
        break;
    }
    const CQN_MatPoint from = corners_[static_cast<std::size_t>(corner)];
    for (const auto& [a, b] : segments) {
        CQN_MatPoint at;
        if (!SegmentCrossing(from, to, a, b, at))
            continue;
        // On the boundary itself three corners stand on one line, which the
        // mapping cannot take (it sends a corner to infinity): the corner
        // stops a little short of the crossing, or keeps its place when it
        // is closer than that.
        const double dx = at.x - from.x, dy = at.y - from.y, length = std::hypot(dx, dy);
        if (length <= kStopShort)
            return;
        // With a crossing 0.5 to the right of the old place, the corner moves 0.499. The result is
        // tested again before it is kept.
        moved[static_cast<std::size_t>(corner)] = {at.x - kStopShort * dx / length,
                                                   at.y - kStopShort * dy / length};
        if (IsFrameConvex(moved))
            corners_ = moved;
        return;
    }
}

// Tries a corner, then the object under the point, then empty mat. The first drag on a corner or a
// selected object opens the run, while a press on anything else closes it. The drags get no undo
// action of their own, because the run holds one in distortAction_.
bool CQN_VeskToolUI_Distort::OnMouseDown(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return true;
    SetUpFrame();
    const CQN_MatPoint p = ToMat(host, point);
    CQN_VeskSelection& selection = page->GetSelection();
    CQN_VeskDragState& drag = host.Drag();
    if (const int corner = HitCorner(point); corner >= 0) {
        host.BeginMatDragUndo(p.x, p.y, kCornerKinds[corner], nullptr);
        drag.grabX = p.x - corners_[static_cast<std::size_t>(corner)].x;
        drag.grabY = p.y - corners_[static_cast<std::size_t>(corner)].y;
        StartDistortRun();
        return false;
    }
    CQN_VeskObject* object = FindObject(p.x, p.y);
    if (object != nullptr && object->IsSelected()) {
        host.BeginMatDragUndo(p.x, p.y, DragMoveFrame, nullptr);
        drag.grabX = p.x - corners_[TopLeft].x;
        drag.grabY = p.y - corners_[TopLeft].y;
        StartDistortRun();
        return false;
    }
    if (object != nullptr) {
        // Finish commits the transforms of the objects still selected, so it comes before Clear
        // and Add. It also ends the run, without which SetUpFrame would keep the old frame.
        Finish();
        if ((keys & ToolKeyShift) == 0)
            selection.Clear();
        selection.Add(object, true);
        SetUpFrame();
        host.OnSelectionChanged(true);
        host.RequestOverlayRepaint();
        return false;
    }
    if (!selection.IsEmpty()) {
        Finish();
        selection.Clear();
        host.OnSelectionChanged(true);
    }
    SetUpFrame();
    host.BeginMatDragUndo(p.x, p.y, DragRubberBand, nullptr);
    host.RequestOverlayRepaint();
    return true;
}

bool CQN_VeskToolUI_Distort::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    if (host.GetPage() == nullptr)
        return false;
    CQN_VeskDragState& drag = host.Drag();
    const CQN_MatPoint p = ToMat(host, point);
    switch (drag.kind) {
    case DragRubberBand: {
        drag.currentX = p.x;
        drag.currentY = p.y;
        drag.moved = true;
        host.SetStatusPosition(p.x, p.y);
        host.RequestOverlayRepaint();
        return false;
    }
    case DragGripTopLeft:
    case DragGripTopRight:
    case DragGripBottomRight:
    case DragGripBottomLeft: {
        const int corner =
            static_cast<int>(std::find(std::begin(kCornerKinds), std::end(kCornerKinds), drag.kind) -
                             std::begin(kCornerKinds));
        drag.moved = true;
        // The grab offset is taken off, so the corner itself and not the pointer is placed: a
        // corner gripped 0.02 off its centre keeps that distance.
        MoveCorner(corner, {p.x - drag.grabX, p.y - drag.grabY});
        ApplyDistortion();
        return true;
    }
    case DragMoveFrame: {
        const double dx = p.x - drag.currentX, dy = p.y - drag.currentY;
        // All four corners shift by the same amount while source_ stays, so the move becomes part
        // of the mapping and the frame keeps its shape.
        for (CQN_MatPoint& c : corners_)
            c = {c.x + dx, c.y + dy};
        drag.currentX = p.x;
        drag.currentY = p.y;
        drag.moved = true;
        ApplyDistortion();
        return true;
    }
    default:
        break;
    }
    // Outside a run this follows any change of the selection's bounds. A corner takes precedence
    // over the object beneath it, so no object is looked for when one is hit.
    SetUpFrame();
    const int corner = HitCorner(point);
    CQN_VeskObject* object = corner < 0 ? FindObject(p.x, p.y) : nullptr;
    host.SetCursorType(object != nullptr ? CanvasCursor::Move : CanvasCursor::Tool);
    if (corner != hoveredCorner_ || object != host.GetHoveredObject()) {
        hoveredCorner_ = corner;
        host.SetHoveredObject(object);
        host.RequestOverlayRepaint();
    }
    return false;
}

void CQN_VeskToolUI_Distort::FinishDistortDrag()
{
    CQN_VeskToolHost& host = Host();
    ApplyDistortion();
    host.Redraw();
    host.RefreshLayers();
}

bool CQN_VeskToolUI_Distort::OnMouseUp(const CQN_CanvasPoint&, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    CQN_VeskDragState& drag = host.Drag();
    if (page != nullptr && drag.kind == DragRubberBand) {
        const double x0 = std::min(drag.startX, drag.currentX), x1 = std::max(drag.startX, drag.currentX);
        const double y0 = std::min(drag.startY, drag.currentY), y1 = std::max(drag.startY, drag.currentY);
        CQN_VeskSelection& selection = page->GetSelection();
        // The old selection goes even if the band has no size. A band with extent on one axis is
        // enough to select.
        selection.Clear();
        if (x1 > x0 || y1 > y0)
            page->GetRoot()->SelectInRect(x0, y0, x1 - x0, y1 - y0, &selection,
                                          (keys & ToolKeyShift) != 0 || host.IsShiftDown() ? 0x100u : 0u);
        SetUpFrame();
        host.RequestOverlayRepaint();
        host.OnSelectionChanged(false);
    } else if (drag.kind == DragMoveFrame || std::find(std::begin(kCornerKinds), std::end(kCornerKinds),
                                                       drag.kind) != std::end(kCornerKinds)) {
        // The run stays open here, so the next drag carries on from this frame within the same
        // undo step.
        FinishDistortDrag();
    }
    host.EndDrag(false);
    return true;
}

bool CQN_VeskToolUI_Distort::Cancel()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDragState& drag = host.Drag();
    if (drag.kind == DragRubberBand) {
        // A cancelled band ends like a released one: what it covers so far is selected.
        OnMouseUp(host.GetPointerPosition(), 0);
        return false;
    }
    if (std::find(std::begin(kCornerKinds), std::end(kCornerKinds), drag.kind) != std::end(kCornerKinds)) {
        if (CQN_VeskSelection* selection = host.GetSelection())
            selection->RestoreTransform();
        host.RefreshProperties();
        FinishDistortDrag();
    }
    host.EndDrag(false);
    return false;
}

// Closes the run, if one is open, and resets the state so that SetUpFrame can measure the
// selection again. The transforms are committed before the redo state is saved, so redoing brings
// back the finished shape. Without a run nothing is committed, so calling it again does no harm.
void CQN_VeskToolUI_Distort::Finish()
{
    CQN_VeskToolHost& host = Host();
    if (distortActive_) {
        if (CQN_VeskSelection* selection = host.GetSelection()) {
            selection->CommitTopLevelTransforms(CommitKeepProjective);
            selection->dragging = false;
        }
        if (distortAction_) {
            (void)distortAction_->SaveRedoState(1);
            host.CommitUndoAction(std::move(distortAction_));
        }
    }
    distortAction_.reset();
    distortActive_ = false;
    hoveredCorner_ = -1;
}

bool CQN_VeskToolUI_Distort::Nudge(int dx, int dy)
{
    // An open run ends first: its step keeps the distorted shape, and the
    // nudge moves that shape as a step of its own, undone before it.
    if (distortActive_)
        Finish();
    return NudgeSelection(Host(), dx, dy, ToolText(StrDistort, "Distort"));
}

// The frame itself is drawn by the canvas from the corners; the tool adds
// the selection rectangle of a drag over empty mat.
void CQN_VeskToolUI_Distort::PaintOverlay(CQN_DrawingContext& context)
{
    const CQN_VeskToolHost& host = Host();
    const CQN_VeskDragState& drag = host.Drag();
    // Nothing is drawn until the first move has stored a current corner for the band.
    if (drag.kind == DragRubberBand && drag.moved)
        StrokeFeedbackRect(context, ToCanvas(host, {drag.startX, drag.startY}),
                           ToCanvas(host, {drag.currentX, drag.currentY}), kFeedbackBlue);
}
