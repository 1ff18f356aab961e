#pragma once
/// The pencil's pending object: the points of one stroke, collected while
/// the user drags, and the shape they become. A freehand stroke becomes a
/// smoothed open path (the curve fitter of the path operations, within the
/// smoothing value); a lasso becomes one closed polygon. The canvas owns the
/// pending object; `MakeShape` hands the caller a new shape.
///
/// Points are stored in internal units; `AddPoint` takes inches.

#include "model/object/ObjectShape.h"

#include "foundation/geometry/Point.h"

#include <memory>
#include <vector>

class CQN_VeskObjectShapeFreehand : public CQN_VeskObjectShape
{
public:
    void AddPoint(double x, double y);
    [[nodiscard]] const std::vector<CQN_Point>& Points() const { return points; }
    /// The points simplified within 1 unit and fitted with curves; without a
    /// registered curve fitter they stay straight segments. Null without two points.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObjectShape> MakeShape() const;

    std::vector<CQN_Point> points;
    double smoothing = 20.0; ///< units
};

class CQN_VeskObjectShapeFreehandLasso : public CQN_VeskObjectShapeFreehand
{
public:
    /// One closed path through the points simplified within 1 unit; null
    /// without three points.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> MakeShape() const override;
};
