/*
 * Turns a design shape into the single polygon that nesting works with, and gives that polygon its
 * conversions, turns, box and signed area. BuildFromShape flattens the paths to integer points,
 * unites the closed ones, widens them by a nonzero offset, keeps the largest contour and stores it
 * through SetFromIntPath. The box fields are a stored copy of what the points imply, so code that
 * changes the points directly has to call UpdateBounds afterwards.
 */
#include "pathops/nest/NestPart.h"

#include "pathops/ClipperPolygons.h"

#include "model/path/PathList.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Step of the flattening of outline curves, internal units.
constexpr double kFlattenStep = 0.4;

// Adding a half and truncating rounds positive values to the nearest integer, while negative ones
// lean toward zero: 2.7 gives 3, -2.7 gives -2.
ClipperLib::cInt ToInt(double scaled)
{
    return ClipperLib::cInt(std::int32_t(scaled + 0.5));
}

NestPoint Turned(const NestPoint& p, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

} // namespace

void PathToIntPolygon(const CQN_VeskPath& path, ClipperLib::Path& out)
{
    out.clear();
    std::vector<CQN_Point> sampled;
    path.SamplePoints(sampled, kFlattenStep, NestIntScale);
    for (const CQN_Point& p : sampled) {
        const ClipperLib::IntPoint ip(ToInt(p.x), ToInt(p.y));
        // Compared after rounding, so neighbouring samples that land on the same integer point
        // collapse into one.
        if (out.empty() || !(out.back() == ip))
            out.push_back(ip);
    }
    if (path.closed)
        while (out.size() > 1 && out.back() == out.front())
            out.pop_back();
}

bool NestPart::BuildFromShape(CQN_VeskObject* shape, double offsetInches)
{
    // Cleared ahead of the first check, so every early return leaves no points of an earlier shape
    // behind.
    points.clear();
    source = shape;
    if (!shape)
        return false;
    CQN_VeskPathList* list = shape->GetEffectivePathList(EffectivePaths::All);
    if (!list)
        return false;
    ObjectStyle style = ObjectStyle::Normal;
    shape->GetStyle(style);
    const bool blackout = int(style) == 2 || int(style) == 3;
    if (blackout)
        list->MarkInnerPaths();

    ClipperLib::Paths closed, open;
    for (std::size_t i = 0; i < list->GetCount(); ++i) {
        const CQN_VeskPath* path = list->GetPath(i);
        if (blackout && path->containment == PathContainment::Inner)
            continue;
        ClipperLib::Path ip;
        PathToIntPolygon(*path, ip);
        if (ip.empty())
            continue;
        (path->closed ? closed : open).push_back(std::move(ip));
    }

    // Only closed contours enter the union. Open paths can add to the result through the offset
    // below, but cannot produce one alone.
    ClipperLib::Paths simple = StrictlySimpleUnion(closed, ClipperLib::pftNonZero);
    if (simple.empty())
        return false;
    if (offsetInches != 0) {
        ClipperLib::ClipperOffset offsetter(10.0, 0.25);
        offsetter.AddPaths(simple, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        offsetter.AddPaths(open, ClipperLib::jtMiter, ClipperLib::etOpenButt);
        ClipperLib::PolyTree tree;
        // The distance is in integer units: 0.125 inch is 12 internal units, hence 120 here.
        offsetter.Execute(tree, offsetInches * UnitsPerInch * NestIntScale);
        simple.clear();
        ClipperLib::ClosedPathsFromPolyTree(tree, simple);
    }
    const ClipperLib::Path* largest = nullptr;
    // Holes may be in the list too, but by absolute area none beats the contour around it.
    // Starting at -1 lets even a zero-area contour be chosen; on a tie the first stays.
    double largestArea = -1;
    for (const ClipperLib::Path& p : simple) {
        const double a = std::abs(ClipperLib::Area(p));
        if (a > largestArea) {
            largestArea = a;
            largest = &p;
        }
    }
    if (!largest)
        return false;
    ClipperLib::Path cleaned;
    // Merges vertices closer than about 0.14 internal units; a contour that collapses in the
    // process comes back empty.
    ClipperLib::CleanPolygon(*largest, cleaned, 1.415);
    if (cleaned.empty())
        return false;
    SetFromIntPath(cleaned);
    return true;
}

void NestPart::ToIntPath(ClipperLib::Path& out) const
{
    out.clear();
    out.reserve(points.size());
    for (const NestPoint& p : points)
        out.emplace_back(ClipperLib::cInt(p.x * NestIntScale + 0.5),
                         ClipperLib::cInt(p.y * NestIntScale + 0.5));
}

// A trip through ToIntPath and back keeps tenths of a unit: 12.34 becomes 123 and returns as 12.3.
void NestPart::SetFromIntPath(const ClipperLib::Path& path)
{
    points.clear();
    points.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path)
        points.push_back({double(p.X) / NestIntScale, double(p.Y) / NestIntScale});
    UpdateBounds();
}

std::unique_ptr<NestPart> NestPart::RotatedCopy(double degrees) const
{
    auto copy = std::make_unique<NestPart>();
    copy->points.reserve(points.size());
    for (const NestPoint& p : points)
        copy->points.push_back(Turned(p, degrees));
    copy->UpdateBounds();
    copy->offsetX = offsetX;
    copy->offsetY = offsetY;
    copy->source = source;
    copy->id = id;
    // The angle of this call, not a running sum: it tells the full turn only if the points copied
    // from were still unturned.
    copy->rotation = degrees;
    return copy;
}

void NestPart::Rotate(double degrees)
{
    for (NestPoint& p : points)
        p = Turned(p, degrees);
    UpdateBounds();
}

void NestPart::GetBounds(double box[4]) const
{
    box[0] = box[1] = box[2] = box[3] = 0;
    if (points.size() < 3)
        return;
    box[0] = box[2] = points[0].x;
    box[1] = box[3] = points[0].y;
    for (const NestPoint& p : points) {
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.y);
    }
}

void NestPart::UpdateBounds()
{
    double b[4];
    GetBounds(b);
    minX = b[0];
    minY = b[1];
    width = b[2] - b[0];
    height = b[3] - b[1];
}

// Each point has to match a vertical and a horizontal side at once, so only corners pass: in a 10
// by 10 box at the origin, an extra vertex at (5, 0) makes the answer false. The tolerance absorbs
// the rounding left by a turn.
bool NestPart::IsRectangle() const
{
    const double x1 = minX + width, y1 = minY + height;
    return std::ranges::all_of(points, [&](const NestPoint& p) {
        const bool onX = std::abs(p.x - minX) < tolerance || std::abs(p.x - x1) < tolerance;
        const bool onY = std::abs(p.y - minY) < tolerance || std::abs(p.y - y1) < tolerance;
        return onX && onY;
    });
}

void NestPart::Reverse()
{
    std::ranges::reverse(points);
}

// Reversing the points flips the sign, which is opposite to that of ClipperLib::Area. Without
// points the loop does not run and the result is 0.
double NestPolygonArea(const NestPart& part)
{
    const auto& pts = part.points;
    double sum = 0;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        sum += (pts[j].x + pts[i].x) * (pts[j].y - pts[i].y);
    return sum / 2;
}
