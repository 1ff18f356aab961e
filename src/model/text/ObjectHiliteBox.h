#pragma once
/// The box drawn behind a selected glyph (kind 6), and the glyph's measure on
/// its line: its four corners give the caret, the hit halves and the baseline
/// segment that wrapping and line lengths sum. A member of its glyph, which
/// gives it the same matrices and transforms as itself.

#include "foundation/geometry/Point.h"
#include "model/object/Object.h"

class CQN_VeskObjectHiliteBox : public CQN_VeskObject
{
public:
    CQN_VeskObjectHiliteBox();

    /// One closed rectangle (0, 0), (width, height) in the glyph's frame,
    /// internal units.
    void SetRect(double width, double height);
    /// Takes the rectangle from the first nodes of the box's paths (after a
    /// reader restored them).
    void TakeRectFromPath();

    /// Corners as currently placed, internal units.
    [[nodiscard]] CQN_Point TopLeft() const { return Corner(0); }
    [[nodiscard]] CQN_Point TopRight() const { return Corner(1); }
    [[nodiscard]] CQN_Point BottomRight() const { return Corner(2); }
    [[nodiscard]] CQN_Point BottomLeft() const { return Corner(3); }
    /// Distance between the bottom corners: the glyph's length on its baseline.
    [[nodiscard]] double BaselineLength() const;
    /// True when the point (internal units) lies inside the placed box.
    [[nodiscard]] bool Contains(double x, double y) const;

    [[nodiscard]] double RectWidth() const { return width_; }
    [[nodiscard]] double RectHeight() const { return height_; }

    /// Becomes a copy of another box, as Clone makes one: rectangle,
    /// reference point, outline, matrices and boxes (and the id with
    /// CloneKeepId). For a glyph's own box, which lives inside the glyph.
    void CopyBoxTo(CQN_VeskObjectHiliteBox& copy, unsigned flags) const;

    std::unique_ptr<CQN_VeskObject> Clone(unsigned flags, unsigned flags2) const override;
    std::unique_ptr<CQN_VeskObject> NewInstance() const override;

private:
    [[nodiscard]] CQN_Point Corner(int index) const;

    double width_ = 0;
    double height_ = 0;
};
