#include "model/path/Path.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <cmath>

void CQN_VeskPath::DrawToContext(CQN_DrawingContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    std::size_t i = 0;
    while (i < nodes_.size() && nodes_[i].IsControl())
        ++i;
    if (i >= nodes_.size())
        return;
    const double tolerance = context.pathTolerance;
    double lastX = nodes_[i].x, lastY = nodes_[i].y;
    bool pending = false; // a point left out that the path's end must still reach
    const auto near = [&](double x, double y) {
        return tolerance > 0 && std::fabs(x - lastX) < tolerance && std::fabs(y - lastY) < tolerance;
    };
    cairo_move_to(cr, lastX, lastY);
    ++i;
    while (i < nodes_.size()) {
        if (!nodes_[i].IsControl()) {
            const double x = nodes_[i].x, y = nodes_[i].y;
            if (near(x, y)) {
                pending = true;
            } else {
                cairo_line_to(cr, x, y);
                lastX = x, lastY = y, pending = false;
            }
            ++i;
        } else if (i + 2 < nodes_.size() && nodes_[i + 1].IsControl() && !nodes_[i + 2].IsControl()) {
            const CQN_VeskPathNode& a = nodes_[i];
            const CQN_VeskPathNode& b = nodes_[i + 1];
            const CQN_VeskPathNode& end = nodes_[i + 2];
            // A curve whose control points all lie within the tolerance is drawn as its chord.
            if (near(a.x, a.y) && near(b.x, b.y) && near(end.x, end.y)) {
                pending = true;
            } else {
                cairo_curve_to(cr, a.x, a.y, b.x, b.y, end.x, end.y);
                lastX = end.x, lastY = end.y, pending = false;
            }
            i += 3;
        } else {
            break;
        }
    }
    if (pending) {
        const CQN_VeskPathNode* last = &nodes_[i - 1];
        cairo_line_to(cr, last->x, last->y);
    }
    if (closed)
        cairo_close_path(cr);
}
