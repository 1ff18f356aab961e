// Drawing a gradient into a rectangle for swatches and preset lists.

#include "model/gradient/Gradient.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

// Borrows the gradient's own geometry fields for the fit, so the code between saving and restoring
// must not return early, or the object would keep the swatch's geometry.
void CQN_VeskGradient::FillRect(CQN_DrawingContext& context, int left, int top, int right, int bottom)
{
    // Fit a scratch geometry; everything comes back afterwards.
    const GradientPoints applied = applied_;
    const GradientPoints displayed = displayed_;
    const GradientPoints base = base_;
    const CQN_Matrix transform = transform_;
    const CQN_Matrix second = secondMatrix_;
    const CQN_Matrix displayedSecond = displayedSecond_;
    secondMatrix_.SetIdentity();
    FitToRect(left, top, right, bottom);
    // Without a cairo context nothing is painted, but the restore below still runs. The rectangle
    // call only adds to the path.
    if (cairo_t* cr = context.GetCairo()) {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        CQN_DrawingGradient fill;
        fill.type = type_ == GradientType::Radial ? CQN_DrawingGradient::Type::Radial
                                                  : CQN_DrawingGradient::Type::Linear;
        fill.start = displayed_.start;
        fill.end = displayed_.end;
        fill.startRadiusPoint = displayed_.startRadius;
        fill.endRadiusPoint = displayed_.endRadius;
        for (const auto& stop : stops_)
            fill.stops.push_back({double(stop->offset), stop->color, double(stop->opacity)});
        context.FillGradient(fill, 1.0, 0);
    }
    applied_ = applied;
    displayed_ = displayed;
    base_ = base;
    transform_ = transform;
    // Restored separately, as SetSecondMatrix would make both equal and lose the difference a
    // pending drag makes.
    secondMatrix_ = second;
    displayedSecond_ = displayedSecond;
}
