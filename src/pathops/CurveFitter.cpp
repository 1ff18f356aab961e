/*
 * Fits a polyline greedily with as few cubics and lines as the search finds. FitPoints walks from
 * one piece's start to its end, asking AttemptFit for ever longer runs of points. AttemptFit loads
 * the run into the shared work buffers and gives each point a chord-length parameter; FitCubic
 * then solves for the tangents, measures the error and tries one refinement. SolveControlPoints
 * and FitError read those buffers, so they are valid only after AttemptFit has filled them for the
 * same count. RegisterFreehandCurveFitter hooks up a separate fitter and uses none of this state.
 */
#include "pathops/CurveFitter.h"

#include "foundation/geometry/Polyline.h"
#include "model/object/DerivedBuilders.h"
#include "pathops/ops/FreehandCurveFit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kInitialCapacity = 2000;
// A power of two, so that halving it in FitPoints passes through every smaller power down to 1.
constexpr std::size_t kFirstStep = 64;

double SquaredDistance(const CQN_Point& a, const CQN_Point& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

struct Cubic
{
    CQN_Point p0, p1, p2, p3;

    [[nodiscard]] CQN_Point At(double t) const
    {
        const double u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
        return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
    }
    [[nodiscard]] CQN_Point Derivative(double t) const
    {
        const double u = 1 - t;
        const double a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
        return {a * (p1.x - p0.x) + b * (p2.x - p1.x) + c * (p3.x - p2.x),
                a * (p1.y - p0.y) + b * (p2.y - p1.y) + c * (p3.y - p2.y)};
    }
    [[nodiscard]] CQN_Point SecondDerivative(double t) const
    {
        const double u = 1 - t;
        return {6 * u * (p2.x - 2 * p1.x + p0.x) + 6 * t * (p3.x - 2 * p2.x + p1.x),
                6 * u * (p2.y - 2 * p1.y + p0.y) + 6 * t * (p3.y - 2 * p2.y + p1.y)};
    }
};

// Tangents here are derivatives at the ends, three times the distance to the neighbouring control
// point, hence the division by 3. Zero tangents put the control points on the end points, which
// gives a straight line.
Cubic ToCubic(const CQN_Point& start, const CQN_VeskCurveFitter::FitResult& r)
{
    return {start,
            {start.x + r.startTangent.x / 3, start.y + r.startTangent.y / 3},
            {r.end.x - r.endTangent.x / 3, r.end.y - r.endTangent.y / 3},
            r.end};
}

} // namespace

CQN_VeskCurveFitter::CQN_VeskCurveFitter()
{
    piece_.reserve(kInitialCapacity);
    params_.reserve(kInitialCapacity);
    segmentLengths_.reserve(kInitialCapacity);
}

// Least squares with both end points fixed: only p1 and p2 are unknown, and x and y share one 2 x
// 2 matrix. The result's end is left alone; on failure both tangents are cleared, so a caller that
// needs the old ones must keep a copy.
bool CQN_VeskCurveFitter::SolveControlPoints(std::size_t count, FitResult& result) const
{
    const CQN_Point& p0 = piece_.front();
    const CQN_Point& p3 = piece_[count - 1];
    double a11 = 0, a12 = 0, a22 = 0;
    double rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0;
    for (std::size_t k = 1; k + 1 < count; ++k) {
        const double t = params_[k], u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
        a11 += b1 * b1;
        a12 += b1 * b2;
        a22 += b2 * b2;
        const double resX = piece_[k].x - (b0 * p0.x + b3 * p3.x);
        const double resY = piece_[k].y - (b0 * p0.y + b3 * p3.y);
        rx1 += b1 * resX;
        ry1 += b1 * resY;
        rx2 += b2 * resX;
        ry2 += b2 * resY;
    }
    const double det = a11 * a22 - a12 * a12;
    if (std::fabs(det) < 1e-6) {
        result.startTangent = {};
        result.endTangent = {};
        return false;
    }
    // The exact inverse of the 2 x 2 normal matrix: small but regular
    // systems (short pieces) are solved as well as large ones.
    const double i11 = a22 / det, i12 = -a12 / det, i22 = a11 / det;
    const CQN_Point p1{i11 * rx1 + i12 * rx2, i11 * ry1 + i12 * ry2};
    const CQN_Point p2{i12 * rx1 + i22 * rx2, i12 * ry1 + i22 * ry2};
    result.startTangent = {3 * (p1.x - p0.x), 3 * (p1.y - p0.y)};
    result.endTangent = {3 * (p3.x - p2.x), 3 * (p3.y - p2.y)};
    return true;
}

// The measure depends on the count. Above 20 points it is the plain sum of squared distances,
// which grows with the count and so is stricter on long runs. Up to 20 it is weighted by segment
// length, divided by the total length, and also samples the curve between points, where a sparse
// run could bulge unnoticed.
double CQN_VeskCurveFitter::FitError(std::size_t count, const FitResult& result) const
{
    const Cubic c = ToCubic(piece_.front(), result);
    if (count > 20) {
        double sum = 0;
        for (std::size_t k = 1; k + 1 < count; ++k)
            sum += SquaredDistance(piece_[k], c.At(params_[k]));
        return sum;
    }
    double sum = 0;
    double previous = 0; // e_0
    for (std::size_t k = 1; k + 1 < count; ++k) {
        const double ek = SquaredDistance(piece_[k], c.At(params_[k]));
        const CQN_Point mid{(piece_[k].x + piece_[k - 1].x) / 2, (piece_[k].y + piece_[k - 1].y) / 2};
        const double dm = SquaredDistance(c.At((params_[k] + params_[k - 1]) / 2), mid);
        sum += (dm + ek + previous) * 0.3333 * segmentLengths_[k];
        previous = ek;
    }
    return totalLength_ > 0 ? sum / totalLength_ : 0;
}

bool CQN_VeskCurveFitter::FitCubic(std::size_t count, double tolerance, FitResult& result)
{
    // A single inner point makes the normal matrix singular, so the tangents come straight from
    // the two chords. For (0,0), (3,3), (6,0) they are (3,3) and (3,-3), giving control points
    // (1,1) and (5,1).
    if (count == 3) {
        result.startTangent = piece_[1] - piece_[0];
        result.endTangent = piece_[2] - piece_[1];
        return true;
    }
    if (!SolveControlPoints(count, result))
        return false;
    const double error = FitError(count, result);
    // Written as a negated less-than so that a NaN error is rejected too. The error is in squared
    // units, hence the squared tolerance; with tolerance 0 even an exact fit fails here.
    if (!(error < tolerance * tolerance))
        return false;

    // One Newton step of every inner parameter towards the nearest point of
    // the cubic, then a second solve; kept only when it fits better.
    const FitResult before = result;
    const std::vector<double> oldParams = params_;
    const Cubic c = ToCubic(piece_.front(), result);
    for (std::size_t k = 1; k + 1 < count; ++k) {
        const double t = params_[k];
        const CQN_Point d = c.At(t) - piece_[k];
        const CQN_Point d1 = c.Derivative(t);
        const CQN_Point d2 = c.SecondDerivative(t);
        const double numerator = d.x * d1.x + d.y * d1.y;
        // The numerator is zero where the curve's offset from the point is at right angles to its
        // direction; this is the derivative of that numerator, as Newton's method needs.
        const double denominator = d1.x * d1.x + d1.y * d1.y + d.x * d2.x + d.y * d2.y;
        double next = t;
        if (std::fabs(denominator) > 1e-7)
            next = t - numerator / denominator;
        // The parameter before has already moved in this pass; clamping to it keeps the points in
        // their order along the curve.
        if (next < params_[k - 1])
            next = params_[k - 1];
        params_[k] = next;
    }
    // The margin lets a refit that is worse by less than 1e-5 stand. A failed solve has cleared
    // the tangents, so result and parameters go back together.
    if (!SolveControlPoints(count, result) || !(FitError(count, result) < error + 1e-5)) {
        result = before;
        params_ = oldParams;
    }
    return true;
}

// The range must lie inside `points` and hold at least one point. Parameters are the running
// length over the total: (0,0), (3,4), (3,9) has segments of 5 and 5, so they become 0, 0.5 and 1.
bool CQN_VeskCurveFitter::AttemptFit(const std::vector<CQN_Point>& points, std::size_t first,
                                     std::size_t count, double tolerance, FitResult& result)
{
    piece_.assign(points.begin() + std::ptrdiff_t(first), points.begin() + std::ptrdiff_t(first + count));
    params_.assign(count, 0.0);
    segmentLengths_.assign(count, 0.0);
    totalLength_ = 0;
    for (std::size_t k = 1; k < count; ++k) {
        segmentLengths_[k] = std::hypot(piece_[k].x - piece_[k - 1].x, piece_[k].y - piece_[k - 1].y);
        totalLength_ += segmentLengths_[k];
        params_[k] = totalLength_;
    }
    if (totalLength_ > 0)
        for (double& t : params_)
            t /= totalLength_;

    result.end = piece_.back();
    result.startTangent = {};
    result.endTangent = {};
    // Two points, or a run with almost no length, pass as a line with zero tangents.
    if (count <= 2 || totalLength_ < 1e-4)
        return true;
    return FitCubic(count, tolerance, result);
}

std::unique_ptr<CQN_VeskPath> CQN_VeskCurveFitter::FitPoints(const std::vector<CQN_Point>& points,
                                                             double tolerance)
{
    const std::size_t n = points.size();
    if (n < 2)
        return nullptr;
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(points[0].x, points[0].y);

    std::size_t start = 0;
    while (start + 1 < n) {
        std::size_t last = start + 1;
        // The single segment to the next point needs no test, so each round moves on by at least
        // one point and the loop ends.
        FitResult best{{}, {}, points[last]};
        // Each step size repeats until it fails or would pass the end, then halves. If runs fit up
        // to 100 points past the start, `last` goes 1, 65, 97, 99, 100 from there. A failed trial
        // overwrites the work buffers but not `best`.
        for (std::size_t step = kFirstStep; step > 0; step /= 2) {
            for (;;) {
                if (last + step >= n)
                    break;
                FitResult trial;
                if (!AttemptFit(points, start, last + step - start + 1, tolerance, trial))
                    break;
                last += step;
                best = trial;
            }
        }

        const CQN_Point& from = points[start];
        const CQN_Point& to = points[last];
        if (last - start + 1 > 2) {
            const Cubic c = ToCubic(from, best);
            // A curve whose control points both lie within 0.01 units of the chord is as good as
            // straight and is stored as a line.
            if (DistanceToSegment(c.p1, from, to) > 0.01 || DistanceToSegment(c.p2, from, to) > 0.01)
                path->CurveTo(c.p1.x, c.p1.y, c.p2.x, c.p2.y, to.x, to.y);
            else
                path->LineTo(to.x, to.y);
        } else {
            path->LineTo(to.x, to.y);
        }
        // The next piece starts on the point where this one ended, which keeps the path connected.
        start = last;
    }
    return path;
}

void RegisterFreehandCurveFitter()
{
    // The lambda captures nothing, so it can outlive this call. Negative tolerances are raised to
    // 0.
    DerivedBuilders().fitCurve = [](const std::vector<CQN_Point>& points, double tolerance) {
        std::unique_ptr<CQN_VeskPath> path;
        FitBeziersToPoints(path, points, std::max(tolerance, 0.0));
        return path;
    };
}
