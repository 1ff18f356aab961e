#pragma once
/// The pending object of a brush or eraser stroke: the nib stamped at every
/// point of the drag and along the line between successive points, so that
/// a fast drag still paints a continuous band, and the outline of all
/// stamps that the stroke becomes. The tool owns it from press to release.
///
/// Stamp centres are internal units; `AddPoint` and the nib size take inches.

#include "model/object/ObjectShape.h"

#include "foundation/geometry/Point.h"

#include <memory>
#include <vector>

/// The nib of a brush or eraser.
enum class NibShape : int { Circle = 0, Square = 1 };

class CQN_VeskBrushStroke
{
public:
    /// A circular nib (any other shape value is square) of a size in inches.
    void SetNib(NibShape shape, double size);
    [[nodiscard]] NibShape GetNibShape() const { return shape_; }
    [[nodiscard]] double GetNibSize() const { return size_; }
    /// Stamps the nib at the point and, from the previous point, at steps of
    /// max(0.5, 0.05 x the nib size in internal units) along the way.
    void AddPoint(double x, double y);
    [[nodiscard]] const std::vector<CQN_Point>& Stamps() const { return stamps_; }
    [[nodiscard]] bool HasPoints() const { return !stamps_.empty(); }
    [[nodiscard]] CQN_Point LastPoint() const { return last_; }
    /// The nib's outline at a stamp centre, internal units.
    [[nodiscard]] std::vector<CQN_Point> NibOutline(const CQN_Point& centre) const;
    /// The traced outline of all stamps; null without stamps.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> MakeShape() const;

private:
    NibShape shape_ = NibShape::Circle;
    double size_ = 0.25;
    std::vector<CQN_Point> stamps_;
    CQN_Point last_;
};
