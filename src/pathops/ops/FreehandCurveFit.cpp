/*
 * Turns a list of stroke points into a path of joined cubic curves. FitBeziersToPoints starts the
 * path and estimates the end tangents, then FitBezierRange works recursively: it assigns
 * parameters to the points, solves for the handles, measures the miss, and either appends the
 * cubic, refines the parameters or splits the run. Curves are only ever appended, so the path must
 * already stand at the run's first point, and the left half of a split must be finished before the
 * right.
 */
#include "pathops/ops/FreehandCurveFit.h"

#include "foundation/geometry/Polyline.h"
#include "model/path/Path.h"

#include <cmath>
#include <utility>

namespace {

/// How many times a cubic's parameters are refined before the run is split.
constexpr int kRefinements = 4;

CQN_Point Minus(const CQN_Point& a, const CQN_Point& b)
{
    return {a.x - b.x, a.y - b.y};
}

CQN_Point Times(const CQN_Point& v, double f)
{
    return {v.x * f, v.y * f};
}

double Dot(const CQN_Point& a, const CQN_Point& b)
{
    return a.x * b.x + a.y * b.y;
}

double Distance(const CQN_Point& a, const CQN_Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// The vector at the given length; a zero vector stays zero.
CQN_Point ScaledTo(const CQN_Point& v, double length)
{
    const double norm = std::hypot(v.x, v.y);
    return norm > 0 ? Times(v, length / norm) : v;
}

CQN_Point Normalised(const CQN_Point& v)
{
    return ScaledTo(v, 1.0);
}

/// The Bezier curve of the given degree (control points 0 .. degree) at u, by de Casteljau.
CQN_Point Evaluate(std::array<CQN_Point, 4> p, int degree, double u)
{
    // The control points were passed by value, so each level can overwrite them in place. Entry i
    // is replaced before entry i + 1 changes, which is why i runs upwards.
    for (int level = 1; level <= degree; ++level)
        for (int i = 0; i <= degree - level; ++i)
            p[i] = {(1 - u) * p[i].x + u * p[i + 1].x, (1 - u) * p[i].y + u * p[i + 1].y};
    return p[0];
}

CQN_Point Evaluate(const CQN_Cubic& cubic, double u)
{
    return Evaluate(cubic, 3, u);
}

struct WorstPoint
{
    double squaredDistance = 0;
    std::size_t index = 0;
};

/// The cubic's worst squared distance from the run's interior points. A
/// cubic that passes close enough to every point is also measured halfway
/// between neighbouring points, from the chord that joins them: with few
/// points the handles can swing the curve far from the stroke while it still
/// runs through each point. Such a miss counts at the interior point of its
/// chord, where the run is then split; a cubic already too far from a point
/// keeps that point as its worst.
WorstPoint MaxError(const std::vector<CQN_Point>& points, std::size_t first, std::size_t last,
                    const std::vector<double>& u, const CQN_Cubic& cubic, double tolerance)
{
    // Starting at the middle gives an interior index even before any point is measured: a run from
    // 0 to 2 starts at 1. The caller relies on this, as it splits at the index and reads the
    // points on both sides of it.
    WorstPoint worst{0, (first + last) / 2};
    for (std::size_t i = first + 1; i < last; ++i) {
        const CQN_Point d = Minus(Evaluate(cubic, u[i - first]), points[i]);
        const double squared = Dot(d, d);
        if (squared >= worst.squaredDistance)
            worst = {squared, i};
    }
    if (!(tolerance > worst.squaredDistance))
        return worst;
    WorstPoint between{0, worst.index};
    for (std::size_t i = first; i < last; ++i) {
        const CQN_Point halfway = Evaluate(cubic, (u[i - first] + u[i + 1 - first]) / 2);
        const double miss = DistanceToSegment(halfway, points[i], points[i + 1]);
        // Chord i joins points i and i + 1. For the first chord the end point is taken, because
        // point `first` isn't interior; for the others point i already is.
        if (miss * miss > between.squaredDistance)
            between = {miss * miss, i == first ? i + 1 : i};
    }
    return tolerance > between.squaredDistance ? worst : between;
}

void CurveTo(CQN_VeskPath& path, const CQN_Cubic& cubic)
{
    path.CurveTo(cubic[1].x, cubic[1].y, cubic[2].x, cubic[2].y, cubic[3].x, cubic[3].y);
}

} // namespace

CQN_VeskPath* FitBeziersToPoints(std::unique_ptr<CQN_VeskPath>& out, const std::vector<CQN_Point>& points,
                                 double tolerance)
{
    // The old path is dropped before the input is checked, so a failed call never leaves a stale
    // one behind. The returned pointer is merely a view; `out` keeps ownership.
    out.reset();
    if (points.empty())
        return nullptr;
    out = std::make_unique<CQN_VeskPath>();
    out->MoveTo(points[0].x, points[0].y);
    if (points.size() == 1)
        return out.get();
    const std::size_t last = points.size() - 1;
    const CQN_Point startTangent = Normalised(Minus(points[1], points[0]));
    // This tangent points backwards into the stroke, from the last point to the one before it,
    // because the handle at the end of a cubic is laid off in that direction.
    const CQN_Point endTangent = Normalised(Minus(points[last - 1], points[last]));
    FitBezierRange(*out, points, 0, last, startTangent, endTangent, tolerance);
    return out.get();
}

void FitBezierRange(CQN_VeskPath& path, const std::vector<CQN_Point>& points, std::size_t first,
                    std::size_t last, CQN_Point t1, CQN_Point t2, double tolerance)
{
    const CQN_Point& from = points[first];
    const CQN_Point& to = points[last];
    // Two points have nothing between them to fit, so the handles are a third of the distance:
    // points 30 units apart get handles of 10. This case also ends the recursion.
    if (last == first + 1) {
        const double d = Distance(from, to) / 3;
        CurveTo(path, {from, from + ScaledTo(t1, d), to + ScaledTo(t2, d), to});
        return;
    }
    std::vector<double> u = ChordParameters(points, first, last);
    CQN_Cubic cubic = SolveBezierHandles(points, first, last, u, t1, t2);
    WorstPoint worst = MaxError(points, first, last, u, cubic, tolerance);
    if (tolerance > worst.squaredDistance) {
        CurveTo(path, cubic);
        return;
    }
    // With a tolerance of 20, a worst squared distance from 20 up to just below 400 is worth
    // refining, while 400 or more goes straight to the split.
    if (worst.squaredDistance < tolerance * tolerance) {
        // Close enough that better parameters may do without a split.
        for (int i = 0; i < kRefinements; ++i) {
            // The order matters: the parameters are moved against the current cubic, the handles
            // are solved again for them, and only then is the miss measured anew.
            u = RefineParameters(points, first, last, u, cubic);
            cubic = SolveBezierHandles(points, first, last, u, t1, t2);
            worst = MaxError(points, first, last, u, cubic, tolerance);
            if (tolerance > worst.squaredDistance) {
                CurveTo(path, cubic);
                return;
            }
        }
    }
    const std::size_t s = worst.index;
    // The two differences add up to the previous point minus the next one, so the tangent points
    // backwards along the stroke. For (0,0), (1,1), (2,0) split at the middle it is (-1,0); the
    // left half arrives with it and the right half leaves with its opposite, (1,0), which makes
    // the joint smooth.
    const CQN_Point before = Minus(points[s - 1], points[s]);
    const CQN_Point after = Minus(points[s], points[s + 1]);
    const CQN_Point centre = Normalised(Times(before + after, 0.5));
    FitBezierRange(path, points, first, s, t1, centre, tolerance);
    FitBezierRange(path, points, s, last, Times(centre, -1), t2, tolerance);
}

std::vector<double> ChordParameters(const std::vector<CQN_Point>& points, std::size_t first, std::size_t last)
{
    std::vector<double> u(last - first + 1, 0.0);
    for (std::size_t i = first + 1; i <= last; ++i)
        u[i - first] = u[i - first - 1] + Distance(points[i], points[i - 1]);
    // The total is read before the loop overwrites the sums with their shares. Points at distances
    // 1 and 3 from one another have sums 0, 1, 4 and parameters 0, 0.25, 1.
    const double total = u.back();
    for (std::size_t k = 1; k < u.size(); ++k)
        // Coinciding points have no length to share; spread them evenly.
        u[k] = total > 0 ? u[k] / total : static_cast<double>(k) / static_cast<double>(u.size() - 1);
    return u;
}

// The end points and tangent directions are fixed, so just the two handle lengths are unknown. The
// loop gathers the 2 by 2 normal equations of the least-squares problem, which Cramer's rule then
// solves.
CQN_Cubic SolveBezierHandles(const std::vector<CQN_Point>& points, std::size_t first, std::size_t last,
                             const std::vector<double>& u, CQN_Point t1, CQN_Point t2)
{
    const CQN_Point& from = points[first];
    const CQN_Point& to = points[last];
    double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
    for (std::size_t i = first; i <= last; ++i) {
        const double t = u[i - first], s = 1 - t;
        const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
        const CQN_Point a1 = ScaledTo(t1, b1);
        const CQN_Point a2 = ScaledTo(t2, b2);
        c00 += Dot(a1, a1);
        c01 += Dot(a1, a2);
        c11 += Dot(a2, a2);
        // What remains of the point once the part due to the fixed ends is taken away; the two
        // handles have to account for it.
        const CQN_Point r = Minus(points[i], Times(from, b0 + b1) + Times(to, b2 + b3));
        x0 += Dot(a1, r);
        x1 += Dot(a2, r);
    }
    const double det = c00 * c11 - c01 * c01;
    double aL = det != 0 ? (x0 * c11 - x1 * c01) / det : 0;
    double aR = det != 0 ? (c00 * x1 - c01 * x0) / det : 0;
    const double chord = Distance(from, to);
    // A negative length would send a handle backwards and a tiny one gives no usable direction, so
    // if either fails, both become a third of the chord. A zero determinant sets both lengths to 0
    // and, for distinct ends, lands here too.
    if (aL < 1e-6 * chord || aR < 1e-6 * chord)
        aL = aR = chord / 3;
    return {from, from + ScaledTo(t1, aL), to + ScaledTo(t2, aR), to};
}

std::vector<double> RefineParameters(const std::vector<CQN_Point>& points, std::size_t first, std::size_t last,
                                     const std::vector<double>& u, const CQN_Cubic& cubic)
{
    // First and second derivatives as curves of degree 2 and 1, hence the factors 3 and 2. The
    // empty points merely fill the array and aren't read at those degrees.
    const std::array<CQN_Point, 4> d1{Times(Minus(cubic[1], cubic[0]), 3), Times(Minus(cubic[2], cubic[1]), 3),
                                      Times(Minus(cubic[3], cubic[2]), 3), CQN_Point{}};
    const std::array<CQN_Point, 4> d2{Times(Minus(d1[1], d1[0]), 2), Times(Minus(d1[2], d1[1]), 2), CQN_Point{},
                                      CQN_Point{}};
    std::vector<double> refined(u);
    for (std::size_t i = first; i <= last; ++i) {
        const double t = u[i - first];
        const CQN_Point q = Minus(Evaluate(cubic, t), points[i]);
        const CQN_Point q1 = Evaluate(d1, 2, t);
        const CQN_Point q2 = Evaluate(d2, 1, t);
        // Newton's step on the dot product of miss and slope, which is zero where the curve passes
        // nearest the point. On a straight cubic with x = 3t, the point 1.2 at t = 0.5 has miss
        // 0.3 and slope 3, so t becomes 0.5 - 0.9 / 9 = 0.4. A zero denominator leaves the
        // parameter as it was.
        const double denominator = Dot(q1, q1) + Dot(q, q2);
        if (denominator != 0)
            refined[i - first] = t - Dot(q, q1) / denominator;
    }
    return refined;
}
