#pragma once
/// A weed box: a rectangle around a list of design objects, with weed lines
/// across it that stop where they meet the objects, so that cutting them
/// frees the waste around the design without cutting into it. The box
/// borrows its objects for as long as lines are added; the line shape it
/// makes is the caller's.
///
/// The symmetrical mirror uses one, without its border, to draw its centre
/// line, keeping the pieces of the line that lie inside the design instead.
///
/// Coordinates given are inches; the lines are internal units.

#include "model/object/ObjectShape.h"

#include "foundation/geometry/Point.h"

#include <memory>
#include <vector>

/// Flags of `AddVerticalLine` and `AddHorizontalLine`.
enum WeedLineFlag : unsigned {
    WeedLineInside = 0x1, ///< keep the pieces inside the objects, not those between them
};

class CQN_VeskObjectWeedBox : public CQN_VeskObjectShape
{
public:
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectWeedBox>();
    }

    /// The box becomes the union of the objects' bounds, widened on every side
    /// by the border (inches) when `border` is set; its outline then is the
    /// first path of the lines. The lines added before are dropped. False
    /// when no object has bounds.
    bool BuildAround(const std::vector<CQN_VeskObject*>& objects, bool border, double borderInches = 0.2);
    /// A vertical line at x (or a horizontal one at y) across the box, cut at
    /// the objects' outlines; false when the coordinate lies outside the box
    /// or no piece remains.
    bool AddVerticalLine(double x, unsigned flags = 0);
    bool AddHorizontalLine(double y, unsigned flags = 0);
    /// The weed lines as a new shape: no fill, the box's stroke colour,
    /// stroke width 2; null when there is no line.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> MakeLineShape() const;

    [[nodiscard]] const CQN_VeskBounds& Box() const { return box_; }

private:
    bool AddLine(bool vertical, double at, unsigned flags);

    /// Each object's outlines flattened to closed polygons, in units.
    std::vector<std::vector<std::vector<CQN_Point>>> outlines_;
    CQN_VeskBounds box_;
    bool built_ = false;
};
