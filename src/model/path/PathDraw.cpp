/*
 * Sends a path's nodes to cairo as moves, lines and cubics, dropping detail too small to show.
 * DrawToContext walks the nodes and feeds a tracer, which thins them twice: steps below the
 * tolerance are held back, and lines that stay within one narrow vertical slice of the device are
 * reduced to a few points. The tracer holds points between calls, so it must be finished before
 * the outline is closed or a new one begun. The result is left as cairo's current path; nothing is
 * stroked or filled here.
 */
#include "model/path/Path.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <cmath>

namespace {
/// Slices of a device pixel's width that each keep their own four points: lines
/// a thirty-second of a pixel apart cover what the path's own lines cover.
constexpr double kSlicesPerPixel = 32;
} // namespace

CQN_VeskPathTracer::CQN_VeskPathTracer(CQN_DrawingContext& context)
    : cairo_(context.GetCairo()), tolerance_(context.pathTolerance)
{
    // The matrix is read once, so the context's transform must stay the same while the tracer is
    // in use.
    if (cairo_ != nullptr && tolerance_ > 0) {
        cairo_matrix_t matrix;
        cairo_get_matrix(cairo_, &matrix);
        matrix_[0] = matrix.xx, matrix_[1] = matrix.yx, matrix_[2] = matrix.xy;
        matrix_[3] = matrix.yy, matrix_[4] = matrix.x0, matrix_[5] = matrix.y0;
    }
}

// Measured from the last point accepted, not the last one offered, so a run of tiny steps adds up
// until one of them is drawn.
bool CQN_VeskPathTracer::Near(double x, double y) const
{
    return tolerance_ > 0 && std::fabs(x - lastX_) < tolerance_ && std::fabs(y - lastY_) < tolerance_;
}

void CQN_VeskPathTracer::Device(double x, double y, double& deviceX, double& deviceY) const
{
    deviceX = matrix_[0] * x + matrix_[2] * y + matrix_[4];
    deviceY = matrix_[1] * x + matrix_[3] * y + matrix_[5];
}

void CQN_VeskPathTracer::StartSlice(double x, double y)
{
    double deviceX = 0, deviceY = 0;
    Device(x, y, deviceX, deviceY);
    EnterSlice(deviceX);
    low_.set = high_.set = last_.set = false;
}

void CQN_VeskPathTracer::EnterSlice(double deviceX)
{
    // With 32 slices, device x 10.05 gives floor(321.6) = 321, a slice from 10.03125 up to but not
    // including 10.0625.
    const double slice = std::floor(deviceX * kSlicesPerPixel);
    sliceLeft_ = slice / kSlicesPerPixel;
    sliceRight_ = (slice + 1) / kSlicesPerPixel;
}

void CQN_VeskPathTracer::FlushSlice()
{
    if (!last_.set)
        return;
    // The extreme that was set last goes second, so the two are drawn in the order the path
    // reached them.
    const SlicePoint* first = lowFirst_ ? &low_ : &high_;
    const SlicePoint* second = lowFirst_ ? &high_ : &low_;
    cairo_line_to(cairo_, first->x, first->y);
    if (second->x != first->x || second->y != first->y)
        cairo_line_to(cairo_, second->x, second->y);
    if ((last_.x != first->x || last_.y != first->y) && (last_.x != second->x || last_.y != second->y))
        cairo_line_to(cairo_, last_.x, last_.y);
    low_.set = high_.set = last_.set = false;
}

void CQN_VeskPathTracer::Line(double x, double y)
{
    lastX_ = x, lastY_ = y, pending_ = false;
    if (tolerance_ <= 0) {
        cairo_line_to(cairo_, x, y);
        return;
    }
    double deviceX = 0, deviceY = 0;
    Device(x, y, deviceX, deviceY);
    // Written as a negated range so that a NaN x also counts as leaving the slice.
    if (!(deviceX >= sliceLeft_ && deviceX < sliceRight_)) {
        FlushSlice();
        cairo_line_to(cairo_, x, y);
        EnterSlice(deviceX);
        return;
    }
    const SlicePoint point{x, y, deviceY, true};
    if (!low_.set || deviceY < low_.height) {
        low_ = point;
        lowFirst_ = false;
    }
    if (!high_.set || deviceY > high_.height) {
        high_ = point;
        lowFirst_ = true;
    }
    last_ = point;
}

void CQN_VeskPathTracer::MoveTo(double x, double y)
{
    // Held points belong to the previous outline and must reach cairo before the move.
    Finish();
    cairo_move_to(cairo_, x, y);
    lastX_ = x, lastY_ = y;
    StartSlice(x, y);
}

void CQN_VeskPathTracer::LineTo(double x, double y)
{
    if (Near(x, y)) {
        // Only the newest skipped point is kept; Finish draws it if nothing farther away replaces
        // it.
        pending_ = true, pendingX_ = x, pendingY_ = y;
        return;
    }
    Line(x, y);
}

void CQN_VeskPathTracer::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    // A curve whose control points all lie within the tolerance is drawn as its chord.
    if (Near(x1, y1) && Near(x2, y2) && Near(x3, y3)) {
        LineTo(x3, y3);
        return;
    }
    // Cairo starts a curve at its current point, so gathered lines have to go out first.
    FlushSlice();
    cairo_curve_to(cairo_, x1, y1, x2, y2, x3, y3);
    lastX_ = x3, lastY_ = y3, pending_ = false;
    StartSlice(x3, y3);
}

void CQN_VeskPathTracer::Finish()
{
    if (pending_)
        Line(pendingX_, pendingY_);
    pending_ = false;
    FlushSlice();
}

void CQN_VeskPath::DrawToContext(CQN_DrawingContext& context) const
{
    CQN_VeskPathTracer tracer(context);
    if (!tracer.IsReady())
        return;
    std::size_t i = 0;
    while (i < nodes_.size() && nodes_[i].IsControl())
        ++i;
    if (i >= nodes_.size())
        return;
    tracer.MoveTo(nodes_[i].x, nodes_[i].y);
    ++i;
    while (i < nodes_.size()) {
        if (!nodes_[i].IsControl()) {
            tracer.LineTo(nodes_[i].x, nodes_[i].y);
            ++i;
        } else if (i + 2 < nodes_.size() && nodes_[i + 1].IsControl() && !nodes_[i + 2].IsControl()) {
            tracer.CurveTo(nodes_[i].x, nodes_[i].y, nodes_[i + 1].x, nodes_[i + 1].y, nodes_[i + 2].x,
                           nodes_[i + 2].y);
            i += 3;
        } else {
            // Controls that do not form a control, control, anchor group end the walk; what was
            // traced before them is kept.
            break;
        }
    }
    tracer.Finish();
    if (closed)
        cairo_close_path(context.GetCairo());
}
