/*
 * Draws new shapes by dragging and rebuilds the last one when its options change. A press makes a
 * shape that the tool owns, moves rebuild it from start_, end_ and the keys, and FinishShape()
 * styles it and hands it to the host. If the tool keeps the shape, its id stays in keptId_, and
 * OnOptionsChanged() finds it again on the page and builds it anew. The derived tools supply
 * BuildShape(), which appends paths in internal units from mat points in inches. The document's
 * PendingShape follows whichever shape is current.
 */
#include "canvas/tools/ToolShapes.h"

#include "canvas/ToolHost.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/ObjectShape.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"
#include "pathops/CurveFitter.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

/// The dragged rectangle, normalised, with the smaller side made equal to
/// the larger when squared.
void DragRect(const CQN_MatPoint& s, const CQN_MatPoint& e, bool square, double& x0, double& y0, double& x1,
              double& y1)
{
    // Sorted first, so a drag in any direction gives x0 <= x1 and y0 <= y1.
    x0 = std::min(s.x, e.x);
    x1 = std::max(s.x, e.x);
    y0 = std::min(s.y, e.y);
    y1 = std::max(s.y, e.y);
    // The corner (x0, y0) stays and the shorter side grows. From (1, 1) to (4, 3) the sides are 3
    // and 2, so y1 becomes 4 and the square is 3 by 3.
    if (square) {
        if (x1 - x0 > y1 - y0)
            y1 = y0 + (x1 - x0);
        else
            x1 = x0 + (y1 - y0);
    }
}

// Either Shift or the option is enough; Shift does not turn the option off. The triangle and the
// arrow look at Shift alone.
bool SquaredByOption(unsigned keys)
{
    return (keys & ToolKeyShift) != 0 || GetAppOptions().draw_shape_constain;
}

/// A closed polygon through the points (internal units).
void AddClosedPolygon(CQN_VeskObjectShape& shape, const std::vector<CQN_Point>& points)
{
    // Adds no path at all, so the path list stays empty. BuildsOutline() and FinishShape() rely on
    // that to recognise a shape that cannot be drawn.
    if (points.size() < 2)
        return;
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        path->LineTo(points[i].x, points[i].y);
    path->Close();
    shape.GetPathList().AddPath(std::move(path));
}

/// Corners around the drag start: the first points at the pointer, the
/// radius is the drag's length; odd corners of a star lie at `inner` of it.
std::vector<CQN_Point> RegularCorners(const CQN_MatPoint& s, const CQN_MatPoint& e, int corners, double inner)
{
    std::vector<CQN_Point> points;
    // Also keeps a negative count away from reserve(), where the cast would turn it into a huge
    // size.
    if (corners <= 0)
        return points;
    const double radius = std::hypot(e.x - s.x, e.y - s.y) * UnitsPerInch;
    // The direction to the pointer sets the angle of corner 0, so the shape turns with the drag.
    const double turn = std::atan2(e.y - s.y, e.x - s.x);
    points.reserve(static_cast<std::size_t>(corners));
    for (int k = 0; k < corners; ++k) {
        // With 4 corners, an inner factor of 1 and a drag from (1, 1) to (2, 1), the corners in
        // inches are (2, 1), (1, 2), (0, 1) and (1, 0). With an inner factor of 0.5, corners 1 and
        // 3 would lie half an inch from the centre.
        const double r = (k % 2 == 1) ? radius * inner : radius;
        const double a = turn + 2 * kPi * k / corners;
        points.emplace_back(s.x * UnitsPerInch + r * std::cos(a), s.y * UnitsPerInch + r * std::sin(a));
    }
    return points;
}

} // namespace

// Copies the inch and the percent values alike; the two mode flags tell BuildArrowPath() which one
// to use. Mode 1 means percent, and other modes mean inches.
ArrowShapeOptions ArrowOptions()
{
    const CQN_VeskAppOptions& app = GetAppOptions();
    ArrowShapeOptions options;
    options.fixedWidth = app.ArrowFixedHeadWidth;
    options.width = app.ArrowHeadWidth;
    options.headInPercent = app.ArrowHeadLengthMode == 1;
    options.headInches = app.ArrowHeadLength;
    options.headPercent = app.ArrowHeadLengthPercent;
    options.shaftInPercent = app.ArrowTailWidthMode == 1;
    options.shaftInches = app.ArrowTailWidth;
    options.shaftPercent = app.ArrowTailWidthPercent;
    return options;
}

// Read afresh for each build, so a rebuild after an option change sees the new values.
SpiralShapeOptions SpiralOptions()
{
    const CQN_VeskAppOptions& app = GetAppOptions();
    SpiralShapeOptions options;
    options.turns = app.SpiralTurns;
    options.growth = app.SpiralDivergence;
    options.innerRadius = app.SpiralInnerRadius;
    options.reversed = app.SpiralClockwise;
    return options;
}

// === The shared body =========================================================

CQN_VeskShapeToolBase::~CQN_VeskShapeToolBase() = default;

// The shape being drawn comes first, then the kept one. The kept shape is looked up by its id each
// time instead of through a stored pointer, so one that has left the page gives null. An id of 0
// means that none is kept.
CQN_VeskObject* CQN_VeskShapeToolBase::GetPendingShape() const
{
    if (drawing_)
        return drawing_.get();
    CQN_VeskPage* page = Host().GetPage();
    return keptId_ != 0 && page != nullptr ? page->FindObjectById(keptId_) : nullptr;
}

// Goes through BuildShape() with no keys. The path is appended, so a shape that is built again
// must be cleared first, as Rebuild() does.
void CQN_VeskShapeToolBase::BuildAtPress(CQN_VeskObjectShape& shape, const CQN_MatPoint& point)
{
    // A click leaves a 0.01 inch shape where it was pressed.
    BuildShape(shape, point, {point.x + 0.01, point.y + 0.01}, 0);
}

// FinishShape() calls this just before the shape is added. The spiral overrides it to stay without
// a fill.
void CQN_VeskShapeToolBase::ApplyStyle(CQN_VeskObjectShape& shape)
{
    DefaultStyle().ApplyStrokeTo(shape);
    DefaultStyle().ApplyFillTo(shape);
}

void CQN_VeskShapeToolBase::Rebuild(CQN_VeskObjectShape& shape, unsigned keys)
{
    // The builders only append paths; without this the old outline would remain beside the new
    // one.
    shape.GetPathList().Clear();
    // A shape placed by a click keeps the size the click gave it: its start
    // and end are one point, which would build it empty.
    if (dragged_)
        BuildShape(shape, start_, end_, keys);
    else
        BuildAtPress(shape, start_);
    // The path bounds follow the new outline, and the visual bounds are updated last, from the
    // finished state.
    shape.GetPathList().RecomputeBounds();
    // A shape moved since it was added keeps its place.
    shape.ApplyIdentity(0);
    shape.UpdateVisualBounds();
}

// Builds into a throwaway shape, so the answer is known before Rebuild() clears the real one. It
// must choose between the two builders just as Rebuild() does, or it would test another outline.
bool CQN_VeskShapeToolBase::BuildsOutline()
{
    CQN_VeskObjectShape probe;
    if (dragged_)
        BuildShape(probe, start_, end_, keys_);
    else
        BuildAtPress(probe, start_);
    return !probe.GetPathList().IsEmpty();
}

bool CQN_VeskShapeToolBase::OnMouseDown(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    if (document == nullptr || host.GetPage() == nullptr)
        return true;
    // A new press lets go of the previous shape; option changes from now on no longer reach it.
    keptId_ = 0;
    start_ = end_ = ToMat(host, point);
    keys_ = keys;
    // Must be false until the first move: it decides between the click size and the dragged size
    // in Rebuild(), and whether FinishShape() treats the drag as a click.
    dragged_ = false;
    drawing_ = std::make_unique<CQN_VeskObjectShape>();
    drawing_->SetKeepAspectRatio(false);
    BuildAtPress(*drawing_, start_);
    drawing_->GetPathList().RecomputeBounds();
    drawing_->UpdateVisualBounds();
    // A plain pointer to an object that this tool still owns. FinishShape() clears it before the
    // shape can be destroyed.
    document->PendingShape = drawing_.get();
    host.BeginMatDragUndo(start_.x, start_.y, DragShape, nullptr);
    host.RequestOverlayRepaint();
    return true;
}

bool CQN_VeskShapeToolBase::OnMouseMove(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind != DragShape || !drawing_)
        return true;
    end_ = ToMat(host, point);
    keys_ = keys;
    // Set before Rebuild(), which would otherwise build the click size again.
    dragged_ = true;
    host.Drag().currentX = end_.x;
    host.Drag().currentY = end_.y;
    Rebuild(*drawing_, keys);
    host.RequestOverlayRepaint();
    return false;
}

// Ends the drawing for a release and for Escape alike: decides whether the shape is worth adding,
// styles it and gives it to the host.
void CQN_VeskShapeToolBase::FinishShape(unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDocument* document = host.GetDocument();
    // From here drawing_ is empty, so the overlay stops drawing it. The shape lives only in this
    // local until it is added.
    std::unique_ptr<CQN_VeskObjectShape> shape = std::move(drawing_);
    // Clears the pointer only if it names this shape, so another pending shape is left alone.
    if (document != nullptr && document->PendingShape == shape.get())
        document->PendingShape = nullptr;
    if (shape) {
        const double dx = std::abs(end_.x - start_.x) * UnitsPerInch;
        const double dy = std::abs(end_.y - start_.y) * UnitsPerInch;
        // The limit is in internal units and both sides must be under it: 3 by 2 counts as a
        // click, 3 by 5 does not. A small drag is rebuilt at its real size unless the tool drops
        // clicks.
        const bool click = !dragged_ || (dx < 4 && dy < 4);
        if (click && ClickAddsNothing())
            shape.reset();
        else if (dragged_)
            Rebuild(*shape, keys);
        // A shape without an outline is never added.
        if (shape && shape->GetPathList().IsEmpty())
            shape.reset();
    }
    if (shape) {
        ApplyStyle(*shape);
        // The press switched this off for the time of the drag; the user's default takes over now.
        shape->SetKeepAspectRatio(GetAppOptions().keep_proportions_by_default);
        shape->SetReferencePoint(0, 0);
        // Taken before the move empties the unique_ptr. It is used only after AddObject() has
        // returned true.
        CQN_VeskObject* added = shape.get();
        if (host.AddObject(std::move(shape)) && KeepsShape() && document != nullptr) {
            keptId_ = added->GetId();
            document->PendingShape = added;
        }
    }
    // Runs even when nothing was added, so the drawn outline leaves the screen.
    host.Redraw();
    host.SetStatusPosition(end_.x, end_.y);
}

bool CQN_VeskShapeToolBase::OnMouseUp(const CQN_CanvasPoint& point, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == DragShape) {
        // After a press without a move the end stays at the press point, so the shape keeps its
        // click size.
        if (dragged_)
            end_ = ToMat(host, point);
        FinishShape(keys);
    }
    host.EndDrag(false);
    return true;
}

// Escape adds the shape instead of dropping it, with the keys and the end of the last press or
// move.
bool CQN_VeskShapeToolBase::Cancel()
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == DragShape) {
        FinishShape(keys_);
        host.EndDrag(false);
    }
    return true;
}

// Lets go of the kept shape, which stays on the page. During a drawing PendingShape is left alone,
// because it names the shape in progress.
void CQN_VeskShapeToolBase::Finish()
{
    keptId_ = 0;
    if (CQN_VeskDocument* document = Host().GetDocument(); document != nullptr && !drawing_)
        document->PendingShape = nullptr;
}

void CQN_VeskShapeToolBase::OnOptionsChanged()
{
    CQN_VeskToolHost& host = Host();
    // While a shape is being drawn this is null on purpose, so the branch below rebuilds the
    // drawing and not a shape on the page.
    CQN_VeskObject* kept = drawing_ ? nullptr : GetPendingShape();
    CQN_VeskDocument* document = host.GetDocument();
    if (kept == nullptr) {
        // The kept shape left the page (deleted, or undone): forget it.
        keptId_ = 0;
        if (document != nullptr && !drawing_)
            document->PendingShape = nullptr;
        if (drawing_) {
            Rebuild(*drawing_, keys_);
            host.RequestOverlayRepaint();
        }
        return;
    }
    // Guards the static_cast below, since the lookup by id returns a general object.
    if (kept->kind != ObjectKind::Shape)
        return;
    // Options that give no outline (a polygon of one corner) leave the shape
    // as it is: a shape on the page always has an outline.
    if (!BuildsOutline())
        return;
    // Uses the start, end and keys of the original drag, so only the options differ.
    Rebuild(static_cast<CQN_VeskObjectShape&>(*kept), keys_);
    kept->MarkModified();
    // The rebuilt shape is an unsaved change.
    if (document != nullptr)
        document->SetChanged(true);
    host.Redraw();
}

void CQN_VeskShapeToolBase::PaintOverlay(CQN_DrawingContext& context)
{
    // Once the shape has been handed over there is nothing to draw here; the page shows it.
    if (!drawing_ || context.GetCairo() == nullptr)
        return;
    cairo_t* cr = context.GetCairo();
    // Save and restore keep the view transform from reaching whatever is painted next.
    cairo_save(cr);
    Host().ApplyViewTransform(context);
    const CQN_Color black = CQN_Color::FromRgb(0, 0, 0);
    // Only the stroke is drawn, in black, because the style is applied first in FinishShape().
    drawing_->Draw(context, DrawStroke | DrawStrokeArgument, nullptr, &black);
    cairo_restore(cr);
}

// === The shapes ============================================================

void CQN_VeskToolUI_ShapeRect::BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s,
                                          const CQN_MatPoint& e, unsigned keys)
{
    double x0, y0, x1, y1;
    DragRect(s, e, SquaredByOption(keys), x0, y0, x1, y1);
    // DragRect() works in inches; the conversion to internal units comes last.
    shape.GetPathList().AddRect(x0 * UnitsPerInch, y0 * UnitsPerInch, x1 * UnitsPerInch, y1 * UnitsPerInch);
}

void CQN_VeskToolUI_ShapeCircle::BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s,
                                            const CQN_MatPoint& e, unsigned keys)
{
    double x0, y0, x1, y1;
    DragRect(s, e, SquaredByOption(keys), x0, y0, x1, y1);
    const CQN_VeskBounds box{x0 * UnitsPerInch, y0 * UnitsPerInch, x1 * UnitsPerInch, y1 * UnitsPerInch};
    // The ellipse fills the dragged box, so a squared box gives a circle.
    shape.GetPathList().AddEllipse(box);
}

void CQN_VeskToolUI_ShapeTriangle::BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s,
                                              const CQN_MatPoint& e, unsigned keys)
{
    double x0, y0, x1, y1;
    DragRect(s, e, (keys & ToolKeyShift) != 0, x0, y0, x1, y1);
    // The apex sits midway along the side with the smaller y and the base on the other. The box is
    // sorted, so an upward drag gives the same orientation.
    AddClosedPolygon(shape, {{(x0 + x1) / 2 * UnitsPerInch, y0 * UnitsPerInch},
                             {x1 * UnitsPerInch, y1 * UnitsPerInch},
                             {x0 * UnitsPerInch, y1 * UnitsPerInch}});
}

// A box of 4 by 1 inches with a radius option of 0.75 gets a radius of 0.5, and a negative option
// gives 0.
void CQN_VeskToolUI_ShapeRectRounded::BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s,
                                                 const CQN_MatPoint& e, unsigned keys)
{
    double x0, y0, x1, y1;
    DragRect(s, e, SquaredByOption(keys), x0, y0, x1, y1);
    // The corners stay circles: the radius is at most half the smaller side.
    const double radius =
        std::min({std::max(0.0, GetAppOptions().shape_rrect_radius), (x1 - x0) / 2, (y1 - y0) / 2}) *
        UnitsPerInch;
    const CQN_VeskBounds box{x0 * UnitsPerInch, y0 * UnitsPerInch, x1 * UnitsPerInch, y1 * UnitsPerInch};
    shape.GetPathList().AddRoundedRect(box, radius, radius);
}

void CQN_VeskToolUI_ShapePolygon::BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s,
                                             const CQN_MatPoint& e, unsigned)
{
    // A factor of 1 keeps the odd corners at the full radius. An option of 1 corner gives one
    // point and so no outline.
    AddClosedPolygon(shape, RegularCorners(s, e, GetAppOptions().shape_poly_corners, 1.0));
}

void CQN_VeskToolUI_ShapeStar::BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s,
                                          const CQN_MatPoint& e, unsigned)
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    // Two corners per point: 5 points make 10 corners, alternating between the full and the inner
    // radius.
    AddClosedPolygon(shape, RegularCorners(s, e, 2 * options.shape_star_pts, options.shape_star_radius));
}

// The tip is at (x0, y0) and the arrow runs along y, centred on x0. For a box from (0, 0) to (2,
// 4) with a head of 25 percent and a shaft of 50 percent, w is 2, head 1 and shaft 1. The points
// are (0, 0), (1, 1), (0.5, 1), (0.5, 4), (-0.5, 4), (-0.5, 1) and (-1, 1).
void BuildArrowPath(CQN_VeskObjectShape& shape, double x0, double y0, double x1, double y1,
                    const ArrowShapeOptions& options)
{
    const double w = options.fixedWidth ? options.width : x1 - x0;
    const double length = y1 - y0;
    const double head = options.headInPercent ? length * options.headPercent / 100.0 : options.headInches;
    const double shaft = options.shaftInPercent ? w * options.shaftPercent / 100.0 : options.shaftInches;
    std::vector<CQN_Point> points{{x0, y0}, {x0 + w / 2, y0 + head}};
    // A head as long as the whole arrow leaves no shaft, and the outline is a triangle of three
    // points.
    if (length - head != 0) {
        points.insert(points.end(), {{x0 + shaft / 2, y0 + head},
                                     {x0 + shaft / 2, y1},
                                     {x0 - shaft / 2, y1},
                                     {x0 - shaft / 2, y0 + head}});
    }
    points.emplace_back(x0 - w / 2, y0 + head);
    // Everything above is in inches; the points are scaled once, here.
    for (CQN_Point& p : points)
        p = {p.x * UnitsPerInch, p.y * UnitsPerInch};
    AddClosedPolygon(shape, points);
}

// A click gives an arrow in a box of one inch instead of the 0.01 inch of the other shapes.
void CQN_VeskToolUI_ShapeArrow::BuildAtPress(CQN_VeskObjectShape& shape, const CQN_MatPoint& point)
{
    BuildArrowPath(shape, point.x, point.y, point.x + 1, point.y + 1, ArrowOptions());
}

void CQN_VeskToolUI_ShapeArrow::BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s,
                                           const CQN_MatPoint& e, unsigned keys)
{
    double x1 = e.x, y1 = e.y;
    // Shift makes the box square by the larger difference: a drag of 3 across and 1 down ends 3
    // down as well.
    if (keys & ToolKeyShift) {
        const double dx = e.x - s.x, dy = e.y - s.y;
        if (dx > dy)
            y1 = s.y + dx;
        else
            x1 = s.x + dy;
    }
    BuildArrowPath(shape, s.x, s.y, x1, y1, ArrowOptions());
}

// Returns points from the centre c outwards, one per degree, in internal units. Points closer than
// the inner radius are left out, and no turns or no drag length gives an empty list.
std::vector<CQN_Point> SpiralPoints(const CQN_MatPoint& c, const CQN_MatPoint& p,
                                    const SpiralShapeOptions& options)
{
    std::vector<CQN_Point> points;
    const double radius = std::hypot(p.x - c.x, p.y - c.y) * UnitsPerInch;
    const double turns = std::max(options.turns, 0.0);
    const double inner = std::max(options.innerRadius, 0.0) * UnitsPerInch;
    // 2.5 turns make 900 steps. A part of a degree rounds up.
    const auto steps = static_cast<long>(std::ceil(360.0 * turns));
    if (steps <= 0 || radius <= 0)
        return points;
    const double degree = (options.reversed ? -1.0 : 1.0) * kPi / 180.0;
    // The points use sine for x and cosine for y, so the pointer's angle is taken from 90 degrees.
    // With the pointer straight along x, theta is 90 degrees and the spiral sets out towards it.
    double theta = kPi / 2 - std::atan2(p.y - c.y, p.x - c.x);
    const double cx = c.x * UnitsPerInch, cy = c.y * UnitsPerInch;
    const double d = radius / static_cast<double>(steps);
    double r = 0;
    // Even spacing: the radius grows by d for each degree. A radius of 720 units over 2 turns has
    // d = 1, so the turns lie 360 units apart.
    if (options.growth == 1.0) {
        points.reserve(static_cast<std::size_t>(steps));
        for (long i = 0; i < steps; ++i) {
            const CQN_Point point{cx + r * std::sin(theta), cy + r * std::cos(theta)};
            r += d;
            if (r >= inner)
                points.push_back(point);
            theta += degree;
        }
        return points;
    }
    // Uneven spacing: the step grows (or shrinks) as the spiral winds out,
    // and the spiral ends where it first passes the dragged radius.
    const double k = (options.growth - 1.0) / ((turns + 1.0) * 1000000.0);
    // Starts at the even step; each pass then adds j * k. With a growth of 3 and 1 turn, k is
    // 0.000001, so pass 100 adds 0.0001.
    double step = d;
    const long limit = 360L * 100000L; // a growth near 0 must still end
    long count = 0;
    for (long j = 0; j < limit; ++j) {
        const CQN_Point point{cx + r * std::sin(theta), cy + r * std::cos(theta)};
        // Tested here but acted on only after the point is stored, so the first point past the
        // radius is kept as the end.
        const bool outside = std::hypot(point.x - cx, point.y - cy) > radius;
        r += step;
        if (r >= inner)
            points.push_back(point);
        ++count;
        if (outside)
            break;
        // The floor keeps the radius growing when a growth below 1 makes k negative; otherwise the
        // step could reach zero or turn back.
        step = std::max(0.0002, step + static_cast<double>(j) * k);
        theta += degree;
    }
    // Turned so that the end lies where the uneven steps would have left it.
    const double turn = static_cast<double>(count % 360) * kPi / 180.0;
    // Whole turns drop out of the angle: 800 points give 80 degrees.
    const double cs = std::cos(turn), sn = std::sin(turn);
    for (CQN_Point& q : points) {
        const double dx = q.x - cx, dy = q.y - cy;
        // Has the effect of adding the turn to theta: for a turn of 90 degrees, a point one unit
        // along x from the centre moves to one unit along negative y.
        q = {cx + dx * cs + dy * sn, cy - dx * sn + dy * cs};
    }
    return points;
}

void CQN_VeskToolUI_ShapeSpiral::BuildShape(CQN_VeskObjectShape& shape, const CQN_MatPoint& s,
                                            const CQN_MatPoint& e, unsigned)
{
    const std::vector<CQN_Point> points = SpiralPoints(s, e, SpiralOptions());
    // Leaves the path list empty, so such a spiral is never added.
    if (points.size() < 2)
        return;
    std::unique_ptr<CQN_VeskPath> path;
    CQN_VeskCurveFitter fitter;
    // The dense points become a fitted path, which this method does not close.
    path = fitter.FitPoints(points, 0.2);
    if (!path)
        return;
    shape.GetPathList().AddPath(std::move(path));
}

void CQN_VeskToolUI_ShapeSpiral::ApplyStyle(CQN_VeskObjectShape& shape)
{
    DefaultStyle().ApplyStrokeTo(shape);
    // The spiral takes the default stroke only.
    shape.SetFillType(FillType::None);
}
