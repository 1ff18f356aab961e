#pragma once
/// An axis-parallel box (x0, y0) to (x1, y1) in internal units (1/96 inch).
/// Paths, path lists and design objects keep their extents in it. A box of
/// four zeros stands for "nothing yet": unions skip it, so an empty member
/// never stretches a box towards the origin.

#include <algorithm>

struct CQN_VeskBounds
{
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    static CQN_VeskBounds At(double x, double y) { return {x, y, x, y}; }

    [[nodiscard]] bool IsZero() const { return x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0; }
    [[nodiscard]] double Width() const { return x1 - x0; }
    [[nodiscard]] double Height() const { return y1 - y0; }
    [[nodiscard]] double CenterX() const { return (x0 + x1) / 2; }
    [[nodiscard]] double CenterY() const { return (y0 + y1) / 2; }

    /// Widens the box to hold the point.
    void Include(double x, double y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }

    /// Widens the box to hold another; an all-zero box on either side is
    /// skipped (the other one is taken whole).
    void Unite(const CQN_VeskBounds& other)
    {
        if (other.IsZero())
            return;
        if (IsZero()) {
            *this = other;
            return;
        }
        Include(other);
    }
    /// Widens the box to hold another's corners, whatever either holds.
    void Include(const CQN_VeskBounds& other)
    {
        Include(other.x0, other.y0);
        Include(other.x1, other.y1);
    }

    [[nodiscard]] CQN_VeskBounds Inflated(double margin) const
    {
        return {x0 - margin, y0 - margin, x1 + margin, y1 + margin};
    }

    [[nodiscard]] bool Contains(double x, double y) const
    {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1;
    }
    [[nodiscard]] bool Contains(const CQN_VeskBounds& b) const
    {
        return b.x0 >= x0 && b.x1 <= x1 && b.y0 >= y0 && b.y1 <= y1;
    }
    /// True when the boxes overlap or touch.
    [[nodiscard]] bool Intersects(const CQN_VeskBounds& b) const
    {
        return b.x0 <= x1 && b.x1 >= x0 && b.y0 <= y1 && b.y1 >= y0;
    }

    friend bool operator==(const CQN_VeskBounds&, const CQN_VeskBounds&) = default;
};

/// True when all four values are exactly 0: the box of an object without geometry.
inline bool IsEmptyRect(const CQN_VeskBounds& b)
{
    return b.IsZero();
}
