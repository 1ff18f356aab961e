#include "model/path/Path.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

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
    cairo_move_to(cr, nodes_[i].x, nodes_[i].y);
    ++i;
    while (i < nodes_.size()) {
        if (!nodes_[i].IsControl()) {
            cairo_line_to(cr, nodes_[i].x, nodes_[i].y);
            ++i;
        } else if (i + 2 < nodes_.size() && nodes_[i + 1].IsControl() && !nodes_[i + 2].IsControl()) {
            cairo_curve_to(cr, nodes_[i].x, nodes_[i].y, nodes_[i + 1].x, nodes_[i + 1].y, nodes_[i + 2].x,
                           nodes_[i + 2].y);
            i += 3;
        } else {
            break;
        }
    }
    if (closed)
        cairo_close_path(cr);
}
