/*
 * Turns the points of a drag into a row of nib stamps and, on request, into one outline. AddPoint
 * stores centres in internal units and fills the gap from the previous point; MakeShape draws a
 * closed polygon around each centre with NibOutline and unites them. The nib is read when outlines
 * are made, so a SetNib in mid-stroke reshapes earlier stamps too, but not their spacing.
 */
#include "canvas/tools/BrushStroke.h"

#include "pathops/ClipperBridge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CQN_VeskBrushStroke::SetNib(NibShape shape, double size)
{
    shape_ = shape == NibShape::Circle ? NibShape::Circle : NibShape::Square;
    size_ = size;
}

void CQN_VeskBrushStroke::AddPoint(double x, double y)
{
    const CQN_Point p{x * UnitsPerInch, y * UnitsPerInch};
    if (!stamps_.empty()) {
        // The floor of 0.5 keeps the fill loop advancing when the nib size is zero.
        const double step = std::max(0.5, 0.05 * size_ * UnitsPerInch);
        const double dx = p.x - last_.x, dy = p.y - last_.y;
        // A repeated point gives length 0: the loop body, which divides by it, is skipped, yet the
        // point is stamped again.
        const double length = std::hypot(dx, dy);
        // Stamps between the points keep a fast stroke continuous.
        for (double d = step; d < length; d += step)
            stamps_.emplace_back(last_.x + dx * d / length, last_.y + dy * d / length);
    }
    stamps_.push_back(p);
    last_ = p;
}

std::vector<CQN_Point> CQN_VeskBrushStroke::NibOutline(const CQN_Point& c) const
{
    const double half = size_ * UnitsPerInch / 2;
    if (shape_ == NibShape::Square)
        return {{c.x - half, c.y - half},
                {c.x + half, c.y - half},
                {c.x + half, c.y + half},
                {c.x - half, c.y + half}};
    // A circle sampled about every 5 units along its rim, at least 12 points.
    const int count = std::max(12, static_cast<int>(std::ceil(2 * std::numbers::pi * half / 5)));
    // With half at 50 units the rim is about 314 units long, which gives 63 points.
    std::vector<CQN_Point> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * i / count;
        points.emplace_back(c.x + half * std::cos(a), c.y + half * std::sin(a));
    }
    return points;
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskBrushStroke::MakeShape() const
{
    if (stamps_.empty())
        return nullptr;
    // One shape per stamp: the union of them all is the painted area.
    std::vector<std::unique_ptr<CQN_VeskObjectShape>> stamps;
    // Raw pointers into the stamps vector, which must live until the union is done.
    std::vector<CQN_VeskObject*> objects;
    stamps.reserve(stamps_.size());
    for (const CQN_Point& centre : stamps_) {
        const std::vector<CQN_Point> outline = NibOutline(centre);
        auto stamp = std::make_unique<CQN_VeskObjectShape>();
        auto path = std::make_unique<CQN_VeskPath>();
        path->MoveTo(outline[0].x, outline[0].y);
        for (std::size_t i = 1; i < outline.size(); ++i)
            path->LineTo(outline[i].x, outline[i].y);
        path->Close();
        stamp->GetPathList().AddPath(std::move(path));
        stamp->GetPathList().RecomputeBounds();
        stamp->UpdateVisualBounds();
        objects.push_back(stamp.get());
        stamps.push_back(std::move(stamp));
    }
    if (stamps.size() == 1)
        return std::move(stamps.front());
    return UnionShapes(objects, false);
}
