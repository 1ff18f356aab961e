#pragma once
/// Small adapters over one cubic segment for the path classes: a point at a
/// parameter, the tight box, the arc length, a split and the nearest point,
/// plus the distance to a straight segment. Internal to the model's path code.

#include "model/path/Bounds.h"

#include "foundation/geometry/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace vd::pathmath {

using Pt = CQN_Point;
using Cubic = CQN_CubicBezier;

inline Pt PointAt(const Cubic& c, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
    return {a * c.P0.x + b * c.P1.x + d * c.P2.x + e * c.P3.x, a * c.P0.y + b * c.P1.y + d * c.P2.y + e * c.P3.y};
}

/// Arc length by 50 chords, the measure used throughout the program.
inline double Length(const Cubic& c)
{
    Cubic copy = c;
    return copy.ComputeLength();
}

inline CQN_VeskBounds Box(const Cubic& c)
{
    CQN_BezierBounds b;
    c.GetBounds(b);
    return {b.minX, b.minY, b.maxX, b.maxY};
}

inline void Split(const Cubic& c, double t, Cubic& first, Cubic& second)
{
    c.SplitAt(first, second, t);
}

inline double NearestT(const Cubic& c, double x, double y)
{
    CQN_Point nearest;
    double t = 0;
    c.GetNearestPoint(CQN_Point(x, y), nearest, &t);
    return t;
}

/// Distance from (x, y) to the segment a-b, with the clamped parameter.
inline double SegmentDistance(Pt a, Pt b, double x, double y, double* tOut = nullptr)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0);
    if (tOut)
        *tOut = t;
    return std::hypot(a.x + dx * t - x, a.y + dy * t - y);
}

/// True when the closed segments a-b and c-d cross or touch.
inline bool SegmentsMeet(Pt a, Pt b, Pt c, Pt d)
{
    auto cross = [](Pt o, Pt p, Pt q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
    auto onSeg = [](Pt p, Pt q, Pt r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && onSeg(c, d, a)) || (d2 == 0 && onSeg(c, d, b)) || (d3 == 0 && onSeg(a, b, c)) ||
           (d4 == 0 && onSeg(a, b, d));
}

} // namespace vd::pathmath
