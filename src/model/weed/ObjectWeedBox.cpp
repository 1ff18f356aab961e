// The weed box: its rectangle, its lines cut at the design and their shape.

#include "model/weed/ObjectWeedBox.h"

#include "model/path/Path.h"

#include <algorithm>
#include <cmath>

namespace {

/// Where the line x = at (vertical) or y = at crosses a polygon's edges, as
/// the other coordinate; an edge counts from its lower end inclusive to its
/// upper end exclusive, so a vertex is met once.
void Crossings(const std::vector<CQN_Point>& polygon, bool vertical, double at, std::vector<double>& out)
{
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CQN_Point& p = polygon[i];
        // The last point joins back to the first, so the polygon need not repeat its starting
        // point.
        const CQN_Point& q = polygon[(i + 1) % n];
        const double pa = vertical ? p.x : p.y, qa = vertical ? q.x : q.y;
        const double pb = vertical ? p.y : p.x, qb = vertical ? q.y : q.x;
        // An edge parallel to the line has pa equal to qa and fails both tests, so the division
        // never meets zero. For the edge (0, 0) to (10, 20) and x = 5 the crossing is 0 + 5 / 10 *
        // 20 = 10.
        if ((pa <= at && at < qa) || (qa <= at && at < pa))
            out.push_back(pb + (at - pa) / (qa - pa) * (qb - pb));
    }
}

} // namespace

bool CQN_VeskObjectWeedBox::BuildAround(const std::vector<CQN_VeskObject*>& objects, bool border, double borderInches)
{
    path_list.Clear();
    outlines_.clear();
    built_ = false;
    for (CQN_VeskObject* object : objects) {
        if (object == nullptr)
            continue;
        const CQN_VeskBounds b = object->GetBounds();
        // Skipped only when both extents are empty; a straight horizontal line has no height but
        // still widens the box.
        if (b.x1 <= b.x0 && b.y1 <= b.y0)
            continue;
        // The first bounds replace the box, so nothing of an earlier build is united into the new
        // one.
        if (!built_)
            box_ = b;
        else
            box_.Unite(b);
        built_ = true;
        // Each accepted object gets its own entry, even without polygons, because AddLine tests
        // the objects one by one.
        auto& polygons = outlines_.emplace_back();
        if (CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::All))
            for (const auto& path : list->Paths()) {
                std::vector<CQN_Point> points;
                (void)path->SamplePoints(points, 2.0);
                if (points.size() >= 3)
                    polygons.push_back(std::move(points));
            }
    }
    if (!built_)
        return false;
    if (border) {
        const double w = borderInches * UnitsPerInch;
        box_ = {box_.x0 - w, box_.y0 - w, box_.x1 + w, box_.y1 + w};
        path_list.AddRect(box_.x0, box_.y0, box_.x1, box_.y1);
    }
    fill_type = FillType::None;
    return true;
}

bool CQN_VeskObjectWeedBox::AddVerticalLine(double x, unsigned flags)
{
    return AddLine(true, x * UnitsPerInch, flags);
}

bool CQN_VeskObjectWeedBox::AddHorizontalLine(double y, unsigned flags)
{
    return AddLine(false, y * UnitsPerInch, flags);
}

bool CQN_VeskObjectWeedBox::AddLine(bool vertical, double at, unsigned flags)
{
    if (!built_)
        return false;
    const double lo = vertical ? box_.x0 : box_.y0, hi = vertical ? box_.x1 : box_.y1;
    // Written as a negation so that a NaN coordinate is refused too.
    if (!(at >= lo && at <= hi))
        return false;
    const double from = vertical ? box_.y0 : box_.x0, to = vertical ? box_.y1 : box_.x1;
    // Each object's crossings, and all of them as the breaks of the line.
    std::vector<std::vector<double>> perObject(outlines_.size());
    // Both ends of the box are breaks, so a line that meets no object still has one piece to test.
    std::vector<double> breaks{from, to};
    for (std::size_t k = 0; k < outlines_.size(); ++k) {
        for (const auto& polygon : outlines_[k])
            Crossings(polygon, vertical, at, perObject[k]);
        for (double c : perObject[k])
            if (c > from && c < to)
                breaks.push_back(c);
    }
    std::sort(breaks.begin(), breaks.end());
    const bool keepInside = (flags & WeedLineInside) != 0;
    bool added = false;
    double start = 0;
    bool open = false;
    auto finish = [&](double end) {
        // Pieces shorter than half a unit are dropped, among them the empty ones between equal
        // breaks.
        if (open && end - start >= 0.5) {
            const CQN_Point a = vertical ? CQN_Point{at, start} : CQN_Point{start, at};
            const CQN_Point b = vertical ? CQN_Point{at, end} : CQN_Point{end, at};
            path_list.MoveTo(a.x, a.y);
            path_list.LineTo(b.x, b.y);
            path_list.EndPath(0);
            added = true;
        }
        open = false;
    };
    // With a box from 0 to 100 and one object crossed at 30 and 60, the midpoints are 15, 45 and
    // 80, with 0, 1 and 2 crossings below them. Only 45 is inside, so the default keeps 0 to 30
    // and 60 to 100, and WeedLineInside keeps 30 to 60.
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double mid = (breaks[i] + breaks[i + 1]) / 2;
        bool inside = false;
        for (const auto& crossings : perObject) {
            const auto below = std::count_if(crossings.begin(), crossings.end(), [&](double c) { return c < mid; });
            // An odd count is inside, so a hole in an object counts as outside. Counting per
            // object matters where two overlap: their crossings together would give 2, an even
            // number, and the overlap would pass for outside.
            if (below % 2 == 1) {
                inside = true;
                break;
            }
        }
        if (inside == keepInside) {
            // Neighbouring pieces of the same kind continue the open one, so a break inside an
            // overlap does not split the line.
            if (!open) {
                start = breaks[i];
                open = true;
            }
        } else {
            finish(breaks[i]);
        }
    }
    // Closes a piece that runs to the far edge of the box.
    finish(breaks.back());
    return added;
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectWeedBox::MakeLineShape() const
{
    if (path_list.IsEmpty())
        return nullptr;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->path_list.AppendCopiesOf(&path_list, 0);
    shape->SetFillType(FillType::None);
    shape->SetStrokeColor(stroke_color);
    (void)shape->SetStrokeWidth(2);
    shape->RecomputeBoundsRecursive(false);
    return shape;
}
