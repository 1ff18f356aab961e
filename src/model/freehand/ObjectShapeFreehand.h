#pragma once
/// The pending objects of the drawing tools: the points of one stroke,
/// collected while the user drags, and the shape they become. A freehand
/// stroke becomes a smoothed open path (the curve fitter of the path
/// operations, within the smoothing value); a lasso becomes one closed
/// polygon; a brush or eraser stroke becomes the outline of the nib stamped
/// along the way. The canvas owns the pending object; `MakeShape` hands the
/// caller a new shape.
///
/// Points are stored in internal units; `AddPoint` takes inches.

#include "model/object/ObjectShape.h"

#include "foundation/geometry/Point.h"

#include <memory>
#include <vector>

class CQN_VeskObjectShapeFreehand : public CQN_VeskObjectShape
{
public:
    virtual void AddPoint(double x, double y);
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

/// The nib of a brush or eraser.
enum class NibShape : int { Circle = 0, Square = 1 };

/// The brush's pending object: the nib stamped at every point of the drag
/// and along the line between successive points, so that a fast drag still
/// paints a continuous band, and the outline of all stamps that the stroke
/// becomes. Stamp centres are internal units; `AddPoint` and the nib size
/// take inches.
class CQN_VeskObjectShapeFreehandBrush : public CQN_VeskObjectShapeFreehand
{
public:
    /// A circular nib (any other shape value is square) of a size in inches.
    void SetNib(NibShape shape, double size);
    [[nodiscard]] NibShape GetNibShape() const { return nib_shape; }
    [[nodiscard]] double GetNibSize() const { return nib_size; }
    /// Stamps the nib at the point and, from the previous point, at steps of
    /// max(0.5, 0.05 x the nib size in internal units) along the way.
    void AddPoint(double x, double y) override;
    [[nodiscard]] const std::vector<CQN_Point>& Stamps() const { return stamps; }
    [[nodiscard]] bool HasPoints() const { return !stamps.empty(); }
    /// The nib's outline at a stamp centre, internal units: a square, or a
    /// circle sampled about every 5 units along its rim.
    [[nodiscard]] std::vector<CQN_Point> NibOutline(const CQN_Point& centre) const;
    /// The union of all stamps (one stamp: the nib at that point); null
    /// without stamps, or with several while no union is registered.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> MakeShape() const override;

    std::vector<CQN_Point> stamps;
    NibShape nib_shape = NibShape::Circle;
    double nib_size = 0.25; ///< inches
};

/// The eraser's pending object: a brush stroke whose area is taken out of
/// the objects it touches, or, inverted, added to the top-most one.
class CQN_VeskObjectShapeFreehandErase : public CQN_VeskObjectShapeFreehandBrush
{
public:
    /// The nib, and whether the swept area shows filled (the inverted
    /// eraser adds it) rather than as the bare mat.
    void SetNib(NibShape shape, double size, bool fill)
    {
        CQN_VeskObjectShapeFreehandBrush::SetNib(shape, size);
        fills = fill;
    }
    [[nodiscard]] bool FillsStamps() const { return fills; }

    bool fills = false;
};
