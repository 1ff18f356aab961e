#include "foundation/geometry/Polyline.h"

#include <cmath>
#include <utility>

SegmentIntersection IntersectSegments(double ax, double ay, double bx, double by, double cx, double cy,
                                      double dx, double dy, double& x, double& y)
{
    const double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    const double den = rx * sy - ry * sx;
    const double tn = sx * (ay - cy) - sy * (ax - cx);
    const double un = rx * (ay - cy) - ry * (ax - cx);
    if (den != 0.0) {
        const double t = tn / den, u = un / den;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0) {
            x = ax + t * rx;
            y = ay + t * ry;
            return SegmentIntersection::Crossing;
        }
        return SegmentIntersection::None;
    }
    return (tn != 0.0 && un != 0.0) ? SegmentIntersection::Parallel : SegmentIntersection::Collinear;
}

double DistanceToSegment(const CQN_Point& p, const CQN_Point& a, const CQN_Point& b, CQN_Point* nearest)
{
    const CQN_Point ab = b - a;
    const double l2 = CQN_Point::SquaredLength(ab);
    CQN_Point n = a;
    if (l2 != 0.0) {
        const double t = CQN_Point::Dot(ab, p - a) / l2;
        n = t < 0.0 ? a : (t > 1.0 ? b : a + ab * t);
    }
    if (nearest != nullptr)
        *nearest = n;
    return std::sqrt(CQN_Point::SquaredLength(p - n));
}

double DistanceToLine(const CQN_Point& p, const CQN_Point& a, const CQN_Point& b)
{
    if (a.x == b.x)
        return std::fabs(p.x - a.x);
    const double m = (b.y - a.y) / (b.x - a.x);
    return std::fabs(m * p.x - p.y + (a.y - a.x * m)) / std::sqrt(m * m + 1.0);
}

CQN_PointList SimplifyPolyline(const CQN_PointList& points, double tolerance)
{
    const std::size_t n = points.size();
    if (n < 3)
        return points;
    // The recursive split, done with an explicit stack so that long recorded
    // strokes cannot exhaust the call stack; the kept set is the same.
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        if (last - first < 2)
            continue;
        double largest = 0;
        std::size_t at = 0;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = DistanceToLine(points[i], points[first], points[last]);
            if (d > largest) {
                largest = d;
                at = i;
            }
        }
        if (largest > tolerance) {
            keep[at] = true;
            spans.emplace_back(first, at);
            spans.emplace_back(at, last);
        }
    }
    CQN_PointList out;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(points[i]);
    return out;
}

void FitLeastSquaresLine(const std::vector<double>& x, const std::vector<double>& y, std::vector<double>& out)
{
    const std::size_t n = std::min(x.size(), y.size());
    double sxx = 0, sxy = 0, sy = 0, sx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
        sy += y[i];
        sx += x[i];
    }
    const double count = static_cast<double>(n);
    const double den = count * sxx - sx * sx;
    if (den == 0.0) {
        out = y;
        return;
    }
    const double slope = (count * sxy - sy * sx) / den;
    const double intercept = (sy * sxx - sxy * sx) / den;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(slope * x[i] + intercept);
}

namespace {

int Direction(const CQN_Point& d)
{
    if (d.x > 0)
        return -1;
    if (d.x < 0)
        return 1;
    if (d.y > 0)
        return -1;
    if (d.y < 0)
        return 1;
    return 0;
}

double Cross(const CQN_Point& p, const CQN_Point& q)
{
    return p.x * q.y - p.y * q.x;
}

struct Classifier
{
    CQN_Point previousPoint, previousStep;
    int direction = 0, changes = 0, angleSign = 0;

    /// False when the polygon is found not to be convex.
    bool Check(const CQN_Point& d, const CQN_Point& end)
    {
        const int dir = Direction(d);
        if (dir == -direction)
            ++changes;
        direction = dir;
        const double cross = Cross(previousStep, d);
        if (cross > 0) {
            if (angleSign == -1)
                return false;
            angleSign = 1;
        } else if (cross < 0) {
            if (angleSign == 1)
                return false;
            angleSign = -1;
        }
        previousPoint = end;
        previousStep = d;
        return true;
    }
};

} // namespace

PolygonClass ClassifyPolygon(const CQN_PointList& points)
{
    if (points.empty())
        return PolygonClass::Empty;
    if (points.size() < 3)
        return PolygonClass::ConvexDegenerate;
    std::size_t i = 1;
    while (i < points.size() && points[i] == points[0])
        ++i;
    if (i == points.size())
        return PolygonClass::ConvexDegenerate;
    const CQN_Point first = points[0];
    const CQN_Point second = points[i];
    Classifier c;
    c.previousPoint = second;
    c.previousStep = second - first;
    c.direction = Direction(c.previousStep);
    for (++i; i < points.size(); ++i) {
        const CQN_Point d = points[i] - c.previousPoint;
        if (d.x == 0 && d.y == 0)
            continue;
        if (!c.Check(d, points[i]))
            return PolygonClass::NotConvex;
    }
    const CQN_Point closing = first - c.previousPoint;
    if (!(closing.x == 0 && closing.y == 0) && !c.Check(closing, first))
        return PolygonClass::NotConvex;
    if (!c.Check(second - c.previousPoint, second))
        return PolygonClass::NotConvex;
    if (c.changes > 2)
        return c.angleSign != 0 ? PolygonClass::NotConvex : PolygonClass::NotConvexDegenerate;
    if (c.angleSign == 1)
        return PolygonClass::ConvexCCW;
    if (c.angleSign == -1)
        return PolygonClass::ConvexCW;
    return PolygonClass::ConvexDegenerate;
}
