/*
 * Measures, splits and bounds a cubic Bézier curve, intersects it with lines and finds its nearest
 * point to a query. Length and the parameter at a length come from a walk over 50 chords, bounds
 * and line crossings from polynomial roots, and the nearest point from a recursive root search on
 * a fifth-degree polynomial. The stored length is a by-product: ComputeLength sets it,
 * IntersectSegmentFlattened does so through that call, and GetParamAtLength only when its walk
 * reaches the end.
 */
#include "foundation/geometry/CubicBezier.h"

#include "foundation/geometry/Polyline.h"

#include <algorithm>
#include <cmath>

namespace {

// Chords times step must stay 1, or the walks would stop short of the end point.
constexpr int kChords = 50;
constexpr double kChordStep = 0.02;
// Starting value for the bounds. Coordinates have to stay within it, since one beyond it would not
// replace the start.
constexpr double kBoundsLimit = 9999999.0;

/// The roots of a t^2 + b t + c = 0 within 0 to 1, in the order of the
/// formula; answers how many it wrote.
int QuadraticRootsInUnitRange(double a, double b, double c, double* out)
{
    const double d = b * b - 4 * a * c;
    if (d < 0)
        return 0;
    double found[2];
    int n = 0;
    if (a != 0) {
        const double s = std::sqrt(d);
        found[n++] = (s - b) / (2 * a);
        // A double root is written once.
        if (d != 0)
            found[n++] = (-s - b) / (2 * a);
    } else {
        // With b zero as well, the quotient is infinite or not a number, and the range test below
        // drops it.
        found[n++] = -c / b;
    }
    int added = 0;
    for (int i = 0; i < n; ++i)
        if (found[i] >= 0 && found[i] <= 1)
            out[added++] = found[i];
    return added;
}
constexpr double kNegligible = 1e-8;
constexpr double kCubeRootExponent = 0.3333333333333333;

/// A chord length as the length walk measures it: the single-precision
/// square root of the squared length rounded to single precision.
double ChordLength(const CQN_Point& a, const CQN_Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return static_cast<double>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

// Takes the parameter in double precision, while ComputeLength passes it through float, so the two
// walks can differ in the last digits.
CQN_Point Bernstein(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2, const CQN_Point& p3,
                    double t)
{
    const double u = 1.0 - t;
    const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

CQN_Point Casteljau(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2, const CQN_Point& p3,
                    double t)
{
    const CQN_Point a = p0 + (p1 - p0) * t, b = p1 + (p2 - p1) * t, c = p2 + (p3 - p2) * t;
    const CQN_Point d = a + (b - a) * t, e = b + (c - b) * t;
    return d + (e - d) * t;
}

double SignedCubeRoot(double v)
{
    // pow gives no real result for a negative base with a fractional exponent, so the sign is
    // taken out first: -8 gives about -2.
    return v < 0 ? -std::pow(-v, kCubeRootExponent) : std::pow(v, kCubeRootExponent);
}

// --- nearest point through the fifth-degree form ---------------------------------

constexpr int kMaxDepth = 64;
// Weights for multiplying a quadratic by a cubic in Bernstein form: C(2, j) * C(3, i) / C(5, i +
// j). For j = 1 and i = 1 that is 2 * 3 / 10 = 0.6.
constexpr double kZ[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};

// Counts the sign changes along the control polygon. The curve crosses zero no more often than its
// polygon, so 0 means no root and 1 means exactly one. A zero counts as positive.
int CrossingCount(const CQN_Point* w)
{
    int count = 0;
    bool negative = w[0].y < 0;
    for (int i = 1; i <= 5; ++i) {
        const bool n = w[i].y < 0;
        if (n != negative)
            ++count;
        negative = n;
    }
    return count;
}

// Lays two lines parallel to the line through the end points so that they enclose the polygon, and
// compares where they cross the axis; that gap bounds the error of the root. Call it only with one
// sign change: the end values then differ in sign and a is not zero.
bool ControlPolygonFlat(const CQN_Point* w)
{
    const double a = w[0].y - w[5].y;
    const double b = w[5].x - w[0].x;
    const double c = w[0].x * w[5].y - w[5].x * w[0].y;
    double above = 0, below = 0;
    for (int i = 1; i < 5; ++i) {
        const double v = a * w[i].x + b * w[i].y + c;
        if (v > above)
            above = v;
        else if (v < below)
            below = v;
    }
    const double i1 = (c - above) / -a;
    const double i2 = (c - below) / -a;
    const double error = std::fabs(std::max(i1, i2) - std::min(i1, i2));
    return error < std::ldexp(1.0, -(kMaxDepth + 1));
}

double XIntercept(const CQN_Point* w)
{
    const double dx = w[5].x - w[0].x, dy = w[5].y - w[0].y;
    // For end points (0, -1) and (1, 3) this gives 0 + 1 * 1 / 4 = 0.25. One sign change
    // guarantees that dy is not zero.
    return w[0].x - w[0].y * dx / dy;
}

void FindRoots(const CQN_Point* w, int depth, std::vector<double>& roots)
{
    switch (CrossingCount(w)) {
    case 0:
        return;
    case 1:
        if (depth >= kMaxDepth) {
            // After 64 halvings the interval is 2^-64 wide, so its middle serves as the root.
            roots.push_back((w[0].x + w[5].x) / 2);
            return;
        }
        if (ControlPolygonFlat(w)) {
            roots.push_back(XIntercept(w));
            return;
        }
        break;
    default:
        break;
    }
    // Split at one half by de Casteljau.
    CQN_Point v[6][6];
    for (int j = 0; j <= 5; ++j)
        v[0][j] = w[j];
    for (int i = 1; i <= 5; ++i)
        for (int j = 0; j <= 5 - i; ++j)
            v[i][j] = (v[i - 1][j] + v[i - 1][j + 1]) * 0.5;
    // The left half takes the first point of each level and the right half the last. The x values
    // are split along with y, so they remain parameters of the whole curve and a root needs no
    // scaling back.
    CQN_Point left[6], right[6];
    for (int j = 0; j <= 5; ++j) {
        left[j] = v[j][0];
        right[j] = v[5 - j][j];
    }
    // Left before right, so roots are appended in rising order.
    FindRoots(left, depth + 1, roots);
    FindRoots(right, depth + 1, roots);
}

} // namespace

double CQN_CubicBezier::ComputeLength()
{
    double sum = 0;
    CQN_Point previous = P0;
    double t = kChordStep;
    for (int i = 0; i < kChords; ++i) {
        CQN_Point p;
        PointAtParameter(p, P0, P1, P2, P3, static_cast<float>(t));
        sum += ChordLength(previous, p);
        previous = p;
        // Adding 0.02 repeatedly can overshoot 1 by rounding; the clamp ends the walk exactly at
        // P3.
        t = std::min(t + kChordStep, 1.0);
    }
    length = sum;
    return sum;
}

bool CQN_CubicBezier::GetParamAtLength(double target, double& result, bool fromEnd)
{
    // Swapping the points walks from P3. The result then counts from that end, so on the curve as
    // stored it is 1 - result.
    const CQN_Point q0 = fromEnd ? P3 : P0, q1 = fromEnd ? P2 : P1, q2 = fromEnd ? P1 : P2,
                    q3 = fromEnd ? P0 : P3;
    double t = kChordStep, previousT = 0, sum = 0;
    CQN_Point previous = q0;
    for (int i = 0; i < kChords; ++i) {
        const CQN_Point p = Bernstein(q0, q1, q2, q3, t);
        const double chord = ChordLength(previous, p);
        sum += chord;
        // The comparison is strict: a target equal to the whole length returns false and leaves
        // result untouched.
        if (sum > target) {
            // Interpolates within the chord that passes the target. With target 10, sum 11, chord
            // 2 and t going from 0.20 to 0.22, half the chord is needed and the result is 0.21.
            result = previousT + (chord - (sum - target)) / chord * (t - previousT);
            return true;
        }
        previousT = t;
        previous = p;
        t = std::min(t + kChordStep, 1.0);
    }
    length = sum;
    return false;
}

void CQN_CubicBezier::GetPointAt(double t, CQN_Point& out) const
{
    PointAtParameter(out, P0, P1, P2, P3, static_cast<float>(t));
}

void CQN_CubicBezier::PointAtParameter(CQN_Point& out, const CQN_Point& p0, const CQN_Point& p1,
                                       const CQN_Point& p2, const CQN_Point& p3, float t)
{
    out = Casteljau(p0, p1, p2, p3, static_cast<double>(t));
}

void CQN_CubicBezier::GetPointAndTangent(double t, CQN_Point& point, CQN_Point& tangent, bool reversed) const
{
    const CQN_Point q0 = reversed ? P3 : P0, q1 = reversed ? P2 : P1, q2 = reversed ? P1 : P2,
                    q3 = reversed ? P0 : P3;
    // Power-form coefficients, which serve both the point and its derivative. The tangent is not
    // scaled to unit length; with reversed set, t counts from P3 and the tangent follows that
    // direction.
    const CQN_Point a = q3 - q2 * 3 + q1 * 3 - q0;
    const CQN_Point b = q2 * 3 - q1 * 6 + q0 * 3;
    const CQN_Point c = q1 * 3 - q0 * 3;
    point = a * (t * t * t) + b * (t * t) + c * t + q0;
    tangent = a * (3 * t * t) + b * (2 * t) + c;
}

void CQN_CubicBezier::SplitAt(CQN_CubicBezier& first, CQN_CubicBezier& second, double t) const
{
    // Repeated interpolation yields the control points of both halves. For x values 0, 0, 8, 8 and
    // t = 0.5: a, b, c are 0, 4, 8, then d, e are 2, 6 and m is 4, so the halves are 0, 0, 2, 4
    // and 4, 6, 8, 8.
    const CQN_Point a = P0 + (P1 - P0) * t, b = P1 + (P2 - P1) * t, c = P2 + (P3 - P2) * t;
    const CQN_Point d = a + (b - a) * t, e = b + (c - b) * t;
    const CQN_Point m = d + (e - d) * t;
    const CQN_Point p0 = P0, p3 = P3; // first or second may be this curve
    first.P0 = p0, first.P1 = a, first.P2 = d, first.P3 = m;
    second.P0 = m, second.P1 = e, second.P2 = c, second.P3 = p3;
}

void CQN_CubicBezier::GetBounds(CQN_BezierBounds& bounds) const
{
    // At most two extremes per axis: the roots stay on the stack, as
    // SolveQuadraticInUnitRange would list them.
    double roots[4];
    int count = 0;
    const auto axis = [&](double p0, double p1, double p2, double p3) {
        // Coefficients of the derivative along one axis; an extreme inside the curve lies where it
        // is zero. Each call appends behind the roots of the axis before.
        count += QuadraticRootsInUnitRange(3 * p3 - 9 * p2 + 9 * p1 - 3 * p0, 6 * p2 - 12 * p1 + 6 * p0,
                                           3 * p1 - 3 * p0, roots + count);
    };
    axis(P0.x, P1.x, P2.x, P3.x);
    axis(P0.y, P1.y, P2.y, P3.y);
    // Removes only neighbouring equal roots. One that stays twice costs an evaluation but does not
    // alter the bounds.
    count = static_cast<int>(std::unique(roots, roots + count) - roots);

    double minX = kBoundsLimit, minY = kBoundsLimit, maxX = -kBoundsLimit, maxY = -kBoundsLimit;
    const auto take = [&](const CQN_Point& p) {
        if (p.x < minX)
            minX = p.x;
        if (p.y < minY)
            minY = p.y;
        if (p.x > maxX)
            maxX = p.x;
        if (p.y > maxY)
            maxY = p.y;
    };
    // The ends are taken too, since an axis without an inner extreme has its limits there.
    take(P0);
    take(P3);
    const CQN_Point c1 = P1 * 3 - P0 * 3, c2 = P0 * 3 - P1 * 6 + P2 * 3, c3 = P3 - P2 * 3 + P1 * 3 - P0;
    for (int i = 0; i < count; ++i) {
        const double t = roots[i];
        take(P0 + c1 * t + c2 * (t * t) + c3 * (t * t * t));
    }
    bounds = {minX, minY, maxX, maxY};
}

int CQN_CubicBezier::IntersectLine(const CQN_Point& a, const CQN_Point& b, std::vector<CQN_Point>& points,
                                   std::vector<double>& params) const
{
    points.clear();
    params.clear();
    points.reserve(3);
    params.reserve(3);
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    const double la = a.y - b.y, lb = b.x - a.x, lc = a.x * b.y - b.x * a.y;

    // The curve put into the line's equation la * x + lb * y + lc, as a polynomial in t with the
    // constant term first.
    std::vector<double> c = {
        la * P0.x + lb * P0.y + lc,
        lb * (3 * P1.y - 3 * P0.y) + la * (3 * P1.x - 3 * P0.x),
        lb * (3 * P0.y - 6 * P1.y + 3 * P2.y) + la * (3 * P0.x - 6 * P1.x + 3 * P2.x),
        lb * (P3.y - 3 * P2.y + 3 * P1.y - P0.y) + la * (P3.x - 3 * P2.x + 3 * P1.x - P0.x),
    };
    // Drops vanishing leading terms so that the size picks the right solver. A curve lying on the
    // line, or a and b in one place, leaves no terms and reports no crossing.
    TrimPolynomial(c);

    std::vector<double> roots;
    switch (c.size()) {
    case 2:
        roots.push_back(-c[0] / c[1]);
        break;
    case 3: {
        const double r = c[1] / c[2];
        const double s = r * r - 4 * c[0] / c[2];
        if (s > 0) {
            roots.push_back((std::sqrt(s) - r) / 2);
            roots.push_back((-std::sqrt(s) - r) / 2);
        } else if (s == 0) {
            roots.push_back(-r / 2);
        }
        break;
    }
    case 4:
        SolveCubic(c, roots);
        break;
    default:
        break;
    }

    for (const double t : roots) {
        if (!(t >= 0.0 && t <= 1.0))
            continue;
        const CQN_Point p = Casteljau(P0, P1, P2, P3, t);
        bool inside = false;
        // On a vertical or horizontal segment only the other coordinate is tested. The box has no
        // width there, and a rounding error in p would fail an exact comparison.
        if (a.x == b.x)
            inside = p.y >= minY && p.y <= maxY;
        else if (a.y == b.y)
            inside = p.x >= minX && p.x <= maxX;
        else
            inside = p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
        if (inside) {
            params.push_back(t);
            points.push_back(p);
        }
    }
    return static_cast<int>(points.size());
}

int CQN_CubicBezier::IntersectSegmentFlattened(const CQN_Point& a, const CQN_Point& b,
                                               std::vector<CQN_Point>& points, std::vector<double>& params)
{
    points.clear();
    params.clear();
    points.reserve(3);
    params.reserve(3);
    const double total = ComputeLength();
    // One chord for every two units of length: length 100 gives 50 chords, and a curve shorter
    // than 2 reports nothing.
    const double stepsReal = total * 0.5;
    // A length read from a file may be anything; the chord count stays bounded.
    if (!(stepsReal >= 1.0))
        return 0;
    // The cap is applied before the cast, because converting a double too large for int is
    // undefined.
    const int steps = static_cast<int>(std::min(stepsReal, 10000000.0));
    const double step = 1.0 / steps;
    CQN_Point previous = P0;
    double t = step;
    for (int i = 0; i < steps; ++i) {
        CQN_Point p;
        PointAtParameter(p, P0, P1, P2, P3, static_cast<float>(t));
        if (std::fabs(p.x - previous.x) > 0 || std::fabs(p.y - previous.y) > 0) {
            double x = 0, y = 0;
            if (IntersectSegments(a.x, a.y, b.x, b.y, previous.x, previous.y, p.x, p.y, x, y) ==
                SegmentIntersection::Crossing) {
                points.emplace_back(x, y);
                // The parameter is that of the chord's end, not of the crossing within the chord.
                params.push_back(t);
            }
            previous = p;
        }
        t = std::min(t + step, 1.0);
    }
    return static_cast<int>(points.size());
}

void CQN_CubicBezier::GetNearestPoint(const CQN_Point& query, CQN_Point& out, double* tOut) const
{
    // At a nearest point inside the curve, the offset from the query is at right angles to the
    // tangent. c holds the offset's control points and d the derivative's; their dot product is a
    // polynomial of degree five whose roots are the candidates.
    const CQN_Point v[4] = {P0, P1, P2, P3};
    CQN_Point c[4], d[3];
    for (int i = 0; i < 4; ++i)
        c[i] = v[i] - query;
    for (int j = 0; j < 3; ++j)
        d[j] = (v[j + 1] - v[j]) * 3.0;
    double cd[3][4];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            cd[j][i] = CQN_Point::Dot(d[j], c[i]);
    CQN_Point w[6];
    // Evenly spaced x values make x equal to the parameter t, which lets FindRoots return
    // parameters directly.
    for (int k = 0; k <= 5; ++k)
        w[k] = CQN_Point(k / 5.0, 0.0);
    for (int k = 0; k <= 5; ++k) {
        // Keeps j = k - i within 0 to 2: for k = 4, i runs from 2 to 3 and j from 2 to 1.
        for (int i = std::max(0, k - 2); i <= std::min(k, 3); ++i) {
            const int j = k - i;
            w[i + j].y += cd[j][i] * kZ[j][i];
        }
    }

    std::vector<double> roots;
    FindRoots(w, 0, roots);

    double bestT = 0;
    // The ends need their own check because the tangent condition need not hold there. Strict
    // comparisons keep the candidate found first on a tie, beginning with P0.
    double best = CQN_Point::SquaredLength(query - P0);
    for (const double t : roots) {
        const double dist = CQN_Point::SquaredLength(query - Casteljau(P0, P1, P2, P3, t));
        if (dist < best) {
            best = dist;
            bestT = t;
        }
    }
    if (CQN_Point::SquaredLength(query - P3) < best)
        bestT = 1.0;
    out = Casteljau(P0, P1, P2, P3, bestT);
    if (tOut != nullptr)
        *tOut = bestT;
}

CQN_Point EvaluateBezierOfDegree(int degree, const CQN_Point* points, double t)
{
    // Keeps the degree within the four-point buffer. The caller must supply degree + 1 points,
    // which stay unchanged because the rounds work on a copy.
    degree = std::clamp(degree, 0, 3);
    CQN_Point p[4];
    for (int i = 0; i <= degree; ++i)
        p[i] = points[i];
    for (int round = 1; round <= degree; ++round)
        for (int i = 0; i <= degree - round; ++i)
            p[i] = p[i] * (1.0 - t) + p[i + 1] * t;
    return p[0];
}

int SolveQuadraticInUnitRange(double a, double b, double c, std::vector<double>& roots)
{
    double found[2];
    const int added = QuadraticRootsInUnitRange(a, b, c, found);
    // Appends to what the caller already holds, whereas SolveCubic clears its list first.
    roots.insert(roots.end(), found, found + added);
    return added;
}

void TrimPolynomial(std::vector<double>& coefficients)
{
    // The highest power is last: {5, 3, 1e-9} becomes {5, 3}, and a list of negligible values
    // becomes empty.
    while (!coefficients.empty() && std::fabs(coefficients.back()) <= kNegligible)
        coefficients.pop_back();
}

int SolveCubic(const std::vector<double>& k, std::vector<double>& roots)
{
    roots.clear();
    if (k.size() != 4 || k[3] == 0)
        return 0;
    // Dividing by the leading coefficient and shifting by A / 3 leaves x^3 + p * x + q, and the
    // sign of D tells how many real roots that has. Each root is shifted back when stored. Roots
    // are not limited to 0 to 1; IntersectLine filters them.
    const double A = k[2] / k[3], B = k[1] / k[3], C = k[0] / k[3];
    const double p = (3 * B - A * A) / 3;
    const double q = (2 * A * A * A - 9 * A * B + 27 * C) / 27;
    const double D = p * p * p / 27 + q * q / 4;
    if (std::fabs(D) <= kNegligible) {
        // Two roots coincide. For t^3 - 3t + 2, p is -3, q is 2 and D is 0, so h is -1 and the
        // roots are -2 and the double root 1.
        const double h =
            q / 2 >= 0 ? -std::pow(q / 2, kCubeRootExponent) : std::pow(-q / 2, kCubeRootExponent);
        roots.push_back(2 * h - A / 3);
        roots.push_back(-h - A / 3);
    } else if (D > 0) {
        const double g = std::sqrt(D);
        const double u = SignedCubeRoot(g - q / 2), v = SignedCubeRoot(-q / 2 - g);
        roots.push_back(u + v - A / 3);
    } else {
        // A negative D requires a negative p, so the square root is real. For t^3 - t, theta is 30
        // degrees and the three roots come out as 1, -1 and 0, in that order and not sorted.
        const double r = std::sqrt(-p / 3);
        const double theta = std::atan2(std::sqrt(-D), -q / 2) / 3;
        const double s3 = std::sqrt(3.0);
        roots.push_back(2 * r * std::cos(theta) - A / 3);
        roots.push_back(-A / 3 - (s3 * std::sin(theta) + std::cos(theta)) * r);
        roots.push_back(-A / 3 - (std::cos(theta) - s3 * std::sin(theta)) * r);
    }
    return static_cast<int>(roots.size());
}
