#include "formats/ShadedArea.h"

#include "model/object/ObjectShape.h"
#include "model/path/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// The part of a convex polygon where the linear function a·x + b·y + c is not negative.
std::vector<CQN_Point> KeepNonNegative(const std::vector<CQN_Point>& polygon, double a, double b, double c)
{
    std::vector<CQN_Point> kept;
    for (size_t k = 0; k < polygon.size(); ++k) {
        const CQN_Point& p = polygon[k];
        const CQN_Point& q = polygon[(k + 1) % polygon.size()];
        const double fp = a * p.x + b * p.y + c, fq = a * q.x + b * q.y + c;
        if (fp >= 0)
            kept.push_back(p);
        if ((fp >= 0) != (fq >= 0)) {
            const double f = fp / (fp - fq);
            kept.push_back({p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f});
        }
    }
    return kept;
}

/// The convex hull of the points, counter-clockwise.
std::vector<CQN_Point> ConvexHull(std::vector<CQN_Point> points)
{
    std::sort(points.begin(), points.end(),
              [](const CQN_Point& a, const CQN_Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3)
        return points;
    auto cross = [](const CQN_Point& o, const CQN_Point& a, const CQN_Point& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<CQN_Point> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

/// The part of a convex polygon inside the convex polygon `window`.
std::vector<CQN_Point> ClipConvex(std::vector<CQN_Point> polygon, const std::vector<CQN_Point>& window)
{
    double area = 0;
    for (size_t k = 0; k < window.size(); ++k) {
        const CQN_Point& p = window[k];
        const CQN_Point& q = window[(k + 1) % window.size()];
        area += p.x * q.y - q.x * p.y;
    }
    const double side = area < 0 ? -1 : 1;
    for (size_t k = 0; k < window.size() && polygon.size() >= 3; ++k) {
        const CQN_Point& p = window[k];
        const CQN_Point& q = window[(k + 1) % window.size()];
        // Inside lies to the left of each edge of a counter-clockwise window.
        const double a = -(q.y - p.y) * side, b = (q.x - p.x) * side;
        polygon = KeepNonNegative(polygon, a, b, -(a * p.x + b * p.y));
    }
    return polygon;
}

/// What a radial shading whose circles do not nest paints within `window`
/// (shading space): the circles c(t) = c0 + t (c1 - c0) of radius
/// r(t) = r0 + t (r1 - r0) for t from 0 to 1, and beyond either end while
/// the radius stays positive where that end is extended. They all touch the
/// same two lines, so the area is the hull of the first and last circle; an
/// end that runs on for ever is taken where its circle lies past the window.
std::vector<CQN_Point> RadialConeArea(const double* radial, const bool* extend,
                                      const std::vector<CQN_Point>& window)
{
    const double cx = radial[0], cy = radial[1], r0 = radial[2];
    const double dx = radial[3] - cx, dy = radial[4] - cy, dr = radial[5] - r0;
    const double length = std::hypot(dx, dy);
    if (!(length > std::fabs(dr)))
        return {};
    const double ux = dx / length, uy = dy / length;
    double low = 0, high = 0; // of the window along the centres' line, from c0
    for (size_t k = 0; k < window.size(); ++k) {
        const double s = (window[k].x - cx) * ux + (window[k].y - cy) * uy;
        low = k == 0 ? s : std::min(low, s);
        high = k == 0 ? s : std::max(high, s);
    }
    double t0 = 0, t1 = 1;
    if (extend[0])
        t0 = dr > 0 ? -r0 / dr : std::min(0.0, (low - r0) / (length + dr)) - 1;
    if (extend[1])
        t1 = dr < 0 ? -r0 / dr : std::max(1.0, (high + r0) / (length - dr)) + 1;
    // The common tangents' normals n, n·u = dr / length; each circle touches
    // them at c - r n.
    const double along = dr / length, across = std::sqrt(std::max(0.0, 1 - along * along));
    const double normals[2][2] = {{along * ux - across * uy, along * uy + across * ux},
                                  {along * ux + across * uy, along * uy - across * ux}};
    std::vector<CQN_Point> points;
    constexpr int kSteps = 128;
    for (const double t : {t0, t1}) {
        const double x = cx + t * dx, y = cy + t * dy, r = std::max(0.0, r0 + t * dr);
        points.push_back({x, y});
        if (r <= 0)
            continue;
        for (const auto& n : normals)
            points.push_back({x - r * n[0], y - r * n[1]});
        for (int k = 0; k < kSteps; ++k) {
            const double angle = 2 * std::numbers::pi * k / kSteps;
            points.push_back({x + r * std::cos(angle), y + r * std::sin(angle)});
        }
    }
    return ClipConvex(ConvexHull(std::move(points)), window);
}

} // namespace

ShadedArea OutlineShadedArea(int shadingType, const double* coords, const bool* extend,
                             const std::vector<CQN_Point>& window,
                             const std::function<CQN_Point(const CQN_Point&)>& map,
                             CQN_VeskObjectShape& shape)
{
    CQN_VeskPathList& list = shape.GetPathList();
    const auto outline = [&](const std::vector<CQN_Point>& area) {
        for (size_t k = 0; k < area.size(); ++k) {
            const CQN_Point p = map(area[k]);
            if (k == 0)
                (void)list.MoveTo(p.x, p.y);
            else
                list.LineTo(p.x, p.y);
        }
        (void)list.EndPath(PathEndClose);
        return ShadedArea::Outlined;
    };
    if (shadingType == 2) {
        // Between the lines through the ends across the axis, unless extended.
        if (extend[0] && extend[1])
            return ShadedArea::Everywhere;
        const double x0 = coords[0], y0 = coords[1];
        const double dx = coords[2] - x0, dy = coords[3] - y0;
        const double length = dx * dx + dy * dy;
        if (length <= 0)
            return ShadedArea::Everywhere;
        std::vector<CQN_Point> area = window;
        // t = ((p - p0) · d) / |d|²: the start keeps t >= 0, the end t <= 1.
        const double a = dx / length, b = dy / length, c = -(x0 * dx + y0 * dy) / length;
        if (!extend[0])
            area = KeepNonNegative(area, a, b, c);
        if (!extend[1])
            area = KeepNonNegative(area, -a, -b, 1 - c);
        if (area.size() < 3)
            return ShadedArea::Nowhere;
        return outline(area);
    }
    if (shadingType != 3)
        return ShadedArea::Everywhere;
    // Radial between nested circles: the ring between them, the inner disc
    // with the start (or end) extended; beyond the outer circle only when it
    // is extended. Circles that do not nest sweep a cone.
    const double cx0 = coords[0], cy0 = coords[1], r0 = coords[2];
    const double cx1 = coords[3], cy1 = coords[4], r1 = coords[5];
    const bool endOuter = r1 >= r0;
    const double inner = endOuter ? r0 : r1, outer = endOuter ? r1 : r0;
    const bool innerExtended = extend[endOuter ? 0 : 1], outerExtended = extend[endOuter ? 1 : 0];
    if (inner < 0 || outer <= 0)
        return ShadedArea::Everywhere;
    if (std::hypot(cx1 - cx0, cy1 - cy0) + inner > outer) {
        const std::vector<CQN_Point> area = RadialConeArea(coords, extend, window);
        if (area.size() < 3)
            return ShadedArea::Nowhere;
        return outline(area);
    }
    const bool innerBare = !innerExtended && inner > 0;
    if (outerExtended && !innerBare)
        return ShadedArea::Everywhere;
    auto circle = [&](double cx, double cy, double r) {
        // Four quarter arcs; the map takes them as it takes any curve.
        constexpr double k = 0.5522847498;
        const CQN_Point start = map({cx + r, cy});
        (void)list.MoveTo(start.x, start.y);
        CQN_VeskPath* path = list.GetCurrentPath();
        const double arcs[4][6] = {{cx + r, cy + k * r, cx + k * r, cy + r, cx, cy + r},
                                   {cx - k * r, cy + r, cx - r, cy + k * r, cx - r, cy},
                                   {cx - r, cy - k * r, cx - k * r, cy - r, cx, cy - r},
                                   {cx + k * r, cy - r, cx + r, cy - k * r, cx + r, cy}};
        for (const auto& arc : arcs) {
            const CQN_Point a = map({arc[0], arc[1]}), b = map({arc[2], arc[3]}), c = map({arc[4], arc[5]});
            path->CurveTo(a.x, a.y, b.x, b.y, c.x, c.y);
        }
        (void)list.EndPath(PathEndClose);
    };
    // Extended past the outer circle, the whole window is painted but for a
    // bare inner disc.
    if (outerExtended)
        (void)outline(window);
    else
        circle(endOuter ? cx1 : cx0, endOuter ? cy1 : cy0, outer);
    if (innerBare) {
        circle(endOuter ? cx0 : cx1, endOuter ? cy0 : cy1, inner);
        shape.SetFillRule(FillRule::EvenOdd);
    }
    return ShadedArea::Outlined;
}

bool ShadingCoversWindow(int shadingType, const double* coords, const bool* extend,
                         const std::vector<CQN_Point>& window)
{
    constexpr double kSlack = 1e-9;
    if (shadingType == 2) {
        const double dx = coords[2] - coords[0], dy = coords[3] - coords[1];
        const double length = dx * dx + dy * dy;
        if (length <= 0)
            return true;
        // Each corner lies between the end lines, or beyond an extended end.
        return std::all_of(window.begin(), window.end(), [&](const CQN_Point& p) {
            const double t = ((p.x - coords[0]) * dx + (p.y - coords[1]) * dy) / length;
            return (extend[0] || t >= -kSlack) && (extend[1] || t <= 1 + kSlack);
        });
    }
    if (shadingType != 3)
        return true;
    const double cx0 = coords[0], cy0 = coords[1], r0 = coords[2];
    const double cx1 = coords[3], cy1 = coords[4], r1 = coords[5];
    const bool endOuter = r1 >= r0;
    const double inner = endOuter ? r0 : r1, outer = endOuter ? r1 : r0;
    if (inner < 0 || outer <= 0)
        return true;
    // Only nested circles are told here; a cone is outlined.
    if (std::hypot(cx1 - cx0, cy1 - cy0) + inner > outer)
        return false;
    const bool innerFilled = extend[endOuter ? 0 : 1] || inner == 0;
    if (extend[endOuter ? 1 : 0])
        return innerFilled;
    const double ox = endOuter ? cx1 : cx0, oy = endOuter ? cy1 : cy0;
    // A convex window lies in the outer disc when its corners do. An inner
    // disc left bare is outlined, wherever it lies.
    for (const CQN_Point& p : window)
        if (std::hypot(p.x - ox, p.y - oy) > outer * (1 + kSlack))
            return false;
    return innerFilled;
}
