#include "model/path/Path.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <cmath>

CQN_VeskPathTracer::CQN_VeskPathTracer(CQN_DrawingContext& context)
    : cairo_(context.GetCairo()), tolerance_(context.pathTolerance)
{
}

bool CQN_VeskPathTracer::Near(double x, double y) const
{
    return tolerance_ > 0 && std::fabs(x - lastX_) < tolerance_ && std::fabs(y - lastY_) < tolerance_;
}

void CQN_VeskPathTracer::MoveTo(double x, double y)
{
    Finish();
    cairo_move_to(cairo_, x, y);
    lastX_ = x, lastY_ = y;
}

void CQN_VeskPathTracer::LineTo(double x, double y)
{
    if (Near(x, y)) {
        pending_ = true, pendingX_ = x, pendingY_ = y;
        return;
    }
    cairo_line_to(cairo_, x, y);
    lastX_ = x, lastY_ = y, pending_ = false;
}

void CQN_VeskPathTracer::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    // A curve whose control points all lie within the tolerance is drawn as its chord.
    if (Near(x1, y1) && Near(x2, y2) && Near(x3, y3)) {
        LineTo(x3, y3);
        return;
    }
    cairo_curve_to(cairo_, x1, y1, x2, y2, x3, y3);
    lastX_ = x3, lastY_ = y3, pending_ = false;
}

void CQN_VeskPathTracer::Finish()
{
    if (pending_)
        cairo_line_to(cairo_, pendingX_, pendingY_);
    pending_ = false;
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
            break;
        }
    }
    tracer.Finish();
    if (closed)
        cairo_close_path(context.GetCairo());
}
