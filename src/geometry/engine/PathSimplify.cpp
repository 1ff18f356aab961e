// Curve fitting: Path::Simplify grows each piece of a subpath while one cubic
// still approximates its points, with a step that starts at 64 points and
// halves down to 1, and emits a line for a piece of two points and a cubic
// otherwise.

#include "geometry/engine/EnginePath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

struct Path::StretchTable
{
    int count = 0;    ///< points of the piece being fitted
    int capacity = 0; ///< size of the arrays
    int loaded = 0;   ///< points already copied in
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> adjusted;
    std::vector<double> t;
    std::vector<double> lengths; ///< entry k: distance from point k - 1 to point k
    double totalLength = 0;

    void Grow(int n)
    {
        capacity = 2 * n + 1;
        for (auto* v : {&x, &y, &adjusted, &t, &lengths})
            v->resize(static_cast<std::size_t>(capacity));
    }
};

namespace {

struct Bernstein
{
    double n0, n1, n2, n3;
    explicit Bernstein(double t)
    {
        const double u = 1 - t;
        n0 = u * u * u;
        n1 = 3 * t * u * u;
        n2 = 3 * t * t * u;
        n3 = t * t * t;
    }
};

/// The control point a tangent gives: the tangent divided by 3 from `from`.
CQN_Point ThirdOf(const CQN_Point& from, const CQN_Point& tangent, double sign)
{
    return CQN_Point(from.x + sign * (tangent.x / 3), from.y + sign * (tangent.y / 3));
}

CQN_Point Bezier(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2, const CQN_Point& p3, double t)
{
    const Bernstein b(t);
    return p0 * b.n0 + p1 * b.n1 + p2 * b.n2 + p3 * b.n3;
}

double Squared(const CQN_Point& p)
{
    return p.x * p.x + p.y * p.y;
}

// Error of a fit over the interior points. With `weighted`, each term counts
// by the length of the segment that ends at its point.
double FitError(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2, const CQN_Point& p3,
                const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& t,
                const std::vector<double>& lengths, int n, double total, bool weighted)
{
    double e = 0;
    if (n <= 20) {
        double previous = 0;
        for (int i = 1; i <= n - 2; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const CQN_Point q(x[k], y[k]);
            const CQN_Point qp = i == 1 ? p0 : CQN_Point(x[k - 1], y[k - 1]);
            const double tp = i == 1 ? 0.0 : t[k - 1];
            const double d = Squared(Bezier(p0, p1, p2, p3, t[k]) - q);
            const double m = Squared(Bezier(p0, p1, p2, p3, (t[k] + tp) / 2) - (q + qp) * 0.5);
            e += 0.3333 * (previous + d + m) * (weighted ? lengths[k] : 1.0);
            previous = d;
        }
        return total > 0 ? e / total : e;
    }
    for (int i = 1; i <= n - 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        e += Squared(Bezier(p0, p1, p2, p3, t[k]) - CQN_Point(x[k], y[k]));
    }
    return e;
}

} // namespace

bool FitCubicLeastSquares(const CQN_Point& p0, PathDescrCubicTo& cubic, std::vector<double>& x,
                          std::vector<double>& y, std::vector<double>& adjusted, const std::vector<double>& t,
                          int n)
{
    const CQN_Point p3 = cubic.p;
    double c11 = 0;
    double c12 = 0;
    double c22 = 0;
    for (int k = 1; k <= n - 2; ++k) {
        const Bernstein b(t[static_cast<std::size_t>(k)]);
        c11 += b.n1 * b.n1;
        c12 += b.n1 * b.n2;
        c22 += b.n2 * b.n2;
    }
    const double det = c11 * c22 - c12 * c12;
    if (std::fabs(det) < 0.000001) {
        cubic.start = cubic.end = CQN_Point();
        return false;
    }
    x[0] = p0.x;
    y[0] = p0.y;
    x[static_cast<std::size_t>(n - 1)] = p3.x;
    y[static_cast<std::size_t>(n - 1)] = p3.y;
    double control[2][2] = {};
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<double>& q = axis == 0 ? x : y;
        const double a0 = axis == 0 ? p0.x : p0.y;
        const double a3 = axis == 0 ? p3.x : p3.y;
        double s1 = 0;
        double s2 = 0;
        for (int k = 1; k <= n - 2; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const Bernstein b(t[i]);
            adjusted[i] = q[i] - b.n0 * a0 - b.n3 * a3;
            s1 += b.n1 * adjusted[i];
            s2 += b.n2 * adjusted[i];
        }
        control[0][axis] = (c22 * s1 - c12 * s2) / det;
        control[1][axis] = (c11 * s2 - c12 * s1) / det;
    }
    const CQN_Point p1(control[0][0], control[0][1]);
    const CQN_Point p2(control[1][0], control[1][1]);
    cubic.start = (p1 - p0) * 3;
    cubic.end = (p3 - p2) * 3;
    return true;
}

double Path::RefineParameter(const CQN_Point& q, const CQN_Point& p0, const CQN_Point& p1,
                             const CQN_Point& p2, const CQN_Point& p3, double t)
{
    const double u = 1 - t;
    const CQN_Point b = Bezier(p0, p1, p2, p3, t);
    const CQN_Point d1 = (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
    const CQN_Point d2 = (p2 - p1 * 2 + p0) * (6 * u) + (p3 - p2 * 2 + p1) * (6 * t);
    const CQN_Point diff = b - q;
    const double f = CQN_Point::Dot(diff, d1);
    const double fp = CQN_Point::Dot(d1, d1) + CQN_Point::Dot(diff, d2);
    if (std::fabs(2 * fp) > 0.0000001)
        return t - f / fp;
    return t;
}

namespace {

// The fit proper, shared by the table fit and the direct fit: least squares,
// error test, one Newton refinement of the parameters and a refit that is
// kept only when it is not worse.
template <class Refine>
bool FitCore(const CQN_Point& p0, PathDescrCubicTo& cubic, std::vector<double>& x, std::vector<double>& y,
             std::vector<double>& adjusted, std::vector<double>& t, const std::vector<double>& lengths, int n,
             double total, bool weighted, double tolerance, Refine refine)
{
    const CQN_Point p3 = cubic.p;
    if (!FitCubicLeastSquares(p0, cubic, x, y, adjusted, t, n))
        return false;
    const CQN_Point firstStart = cubic.start;
    const CQN_Point firstEnd = cubic.end;
    const CQN_Point p1 = ThirdOf(p0, cubic.start, 1);
    const CQN_Point p2 = ThirdOf(p3, cubic.end, -1);
    const double error = FitError(p0, p1, p2, p3, x, y, t, lengths, n, total, weighted);
    if (!(error < tolerance * tolerance))
        return false;
    for (int i = 1; i <= n - 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        t[k] = refine(CQN_Point(x[k], y[k]), p0, p1, p2, p3, t[k]);
        if (t[k - 1] > t[k])
            t[k] = t[k - 1];
    }
    if (!FitCubicLeastSquares(p0, cubic, x, y, adjusted, t, n)) {
        cubic.start = (p1 - p0) * 3;
        cubic.end = (p3 - p2) * 3;
        return true;
    }
    const CQN_Point q1 = ThirdOf(p0, cubic.start, 1);
    const CQN_Point q2 = ThirdOf(p3, cubic.end, -1);
    const double refit = FitError(p0, q1, q2, p3, x, y, t, lengths, n, total, weighted);
    if (!(refit < error + 0.00001)) {
        cubic.start = firstStart;
        cubic.end = firstEnd;
    }
    return true;
}

} // namespace

namespace {

/// Vouches that the table fit of the first n points of a piece accepts them,
/// without running it, for pieces whose points lie close to a straight line.
/// The fit accepts when its first least-squares cubic passes the error test;
/// the bound below covers the distance of the points from the straight cubic
/// through the piece's ends and every rounding of the fit's own arithmetic,
/// so that whenever it vouches, the fit would accept. It vouches only for
/// pieces of more than 20 points, whose error is the plain sum of squares, and
/// only when the bound stays below half the tolerance's square; otherwise the
/// fit runs. A long straight run is then grown without refitting the whole
/// piece at every step.
class StraightRunBound
{
public:
    explicit StraightRunBound(const std::vector<PolylinePoint>& polyline) : polyline_(polyline) {}

    /// A new piece starting at polyline index `first`, with `available`
    /// points up to the end of its subpath.
    void Start(int first, int available)
    {
        first_ = first;
        available_ = available;
        runs_.assign(1, 0.0);
        scanned_ = 0;
        haveDirection_ = false;
        maxDeviation_ = 0;
        maxAbs_ = 0;
    }

    bool Accepts(int n, double tolerance)
    {
        if (n <= 20 || n > available_)
            return false;
        Measure(n);
        const double length = runs_[static_cast<std::size_t>(n - 1)];
        if (!std::isfinite(length))
            return false;
        if (length < 0.0001)
            return true; // the fit takes such a piece as it is
        const PolylinePoint& a = At(0);
        const PolylinePoint& b = At(n - 1);
        if (!haveDirection_) {
            ex_ = (b.x - a.x) / length;
            ey_ = (b.y - a.y) / length;
            haveDirection_ = true;
        }
        Scan(n);
        if (!std::isfinite(maxDeviation_) || !std::isfinite(maxAbs_))
            return false;
        const double limit = 0.5 * (tolerance * tolerance);
        return Bound(n, length, a, b, limit) < limit;
    }

private:
    static constexpr double kU = std::numeric_limits<double>::epsilon() / 2;

    const PolylinePoint& At(int k) const { return polyline_[static_cast<std::size_t>(first_ + k)]; }

    /// Running lengths as the fit sums them: entry k is the length from the
    /// piece's start to its point k.
    void Measure(int n)
    {
        for (int k = static_cast<int>(runs_.size()); k < n; ++k) {
            const PolylinePoint& p = At(k);
            const PolylinePoint& q = At(k - 1);
            runs_.push_back(runs_.back() + std::hypot(p.x - q.x, p.y - q.y));
        }
    }

    /// Distance of each point from where it would lie on a straight line
    /// along the first direction taken, at its running length.
    void Scan(int n)
    {
        const PolylinePoint& a = At(0);
        maxAbs_ = std::max({maxAbs_, std::fabs(a.x), std::fabs(a.y)});
        for (int k = scanned_; k < n; ++k) {
            const PolylinePoint& p = At(k);
            const double run = runs_[static_cast<std::size_t>(k)];
            const double dx = (p.x - a.x) - run * ex_;
            const double dy = (p.y - a.y) - run * ey_;
            maxDeviation_ = std::max(maxDeviation_, std::hypot(dx, dy));
            maxAbs_ = std::max({maxAbs_, std::fabs(p.x), std::fabs(p.y)});
        }
        scanned_ = std::max(scanned_, n);
    }

    /// Bounds of the sums of the Bernstein weights N1 and N2 over the
    /// interior points, from their parameters counted in bins.
    struct WeightSums
    {
        double det = 0;            ///< lower bound of the determinant of C = sum of v vᵀ, v = (N1, N2)
        double trace = 0;          ///< upper bound of its trace, the sum of N1² + N2²
        double n1 = 0, n2 = 0;     ///< upper bounds of the sums of N1 and N2
        double n1sq = 0, n2sq = 0; ///< of N1² and N2²
        double v = 0;              ///< of |v|
    };

    /// The determinant of C is the sum over pairs of points of their squared
    /// cross product 9 s t (1-s) (1-t) (t-s); each pair of bins apart takes
    /// the smallest cross product between them.
    WeightSums SumWeights(int n, double length) const
    {
        constexpr int kBins = 32;
        constexpr double kWiden = 1e-12; // parameters round to within this of their bin
        const auto begin = runs_.begin() + 1;
        const auto end = runs_.begin() + (n - 1);
        std::array<double, kBins> count{};
        auto at = begin;
        for (int i = 0; i < kBins; ++i) {
            const auto next =
                i + 1 == kBins ? end : std::lower_bound(at, end, (double(i + 1) / kBins) * length);
            count[static_cast<std::size_t>(i)] = static_cast<double>(next - at);
            at = next;
        }
        const auto lo = [](int i) { return std::max(0.0, double(i) / kBins - kWiden); };
        const auto hi = [](int i) { return std::min(1.0, double(i + 1) / kBins + kWiden); };
        const auto lowest = [&](int i) { // smallest s (1 - s) in bin i
            return std::max(0.0, std::min(lo(i) * (1 - lo(i)), hi(i) * (1 - hi(i))));
        };
        // N1 = 3 t (1-t)² rises to 4/9 at 1/3 and falls after; N2 mirrors it.
        const auto n1 = [](double t) { return 3 * t * (1 - t) * (1 - t); };
        const auto largest = [&](int i, auto f, double peak) {
            return lo(i) <= peak && peak <= hi(i) ? f(peak) : std::max(f(lo(i)), f(hi(i)));
        };
        WeightSums w;
        for (int i = 0; i < kBins; ++i) {
            const double c = count[static_cast<std::size_t>(i)];
            const double a1 = largest(i, n1, 1.0 / 3) * (1 + 1e-9);
            const double a2 = largest(
                                  i, [&](double t) { return n1(1 - t); }, 2.0 / 3) *
                              (1 + 1e-9);
            w.n1 += c * a1;
            w.n2 += c * a2;
            w.n1sq += c * a1 * a1;
            w.n2sq += c * a2 * a2;
            w.v += c * std::sqrt(a1 * a1 + a2 * a2);
            for (int j = i + 2; j < kBins; ++j) {
                const double cross = 9 * lowest(i) * lowest(j) * (lo(j) - hi(i));
                w.det += c * count[static_cast<std::size_t>(j)] * cross * cross;
            }
        }
        w.det *= 1 - 1e-9;
        w.trace = (w.n1sq + w.n2sq) * (1 + 1e-9);
        return w;
    }

    /// An upper bound of the error the fit computes for its first cubic;
    /// infinity as soon as it is clear that the bound will not be below `limit`.
    double Bound(int n, double length, const PolylinePoint& a, const PolylinePoint& b, double limit) const
    {
        constexpr double u = kU;
        const double m = n - 2; // interior points
        const double x = maxAbs_;
        const double spread = runs_[static_cast<std::size_t>(scanned_ - 1)];
        const double none = std::numeric_limits<double>::infinity();

        // Distance of every interior point from the straight cubic at its
        // parameter: the scanned deviation, the turn of the end direction
        // from the first one, and the roundings of both.
        const double ebx = (b.x - a.x) / length;
        const double eby = (b.y - a.y) / length;
        const double turn = (std::fabs(ex_ - ebx) + std::fabs(ey_ - eby)) * (1 + 4 * u) + 24 * u * x / length;
        const double scanSlack =
            8 * u * (2 * x + spread * (std::fabs(ex_) + std::fabs(ey_))) + 4 * u * maxDeviation_;
        const double deviation = maxDeviation_ + 2 * scanSlack + length * turn + 6 * u * x;
        // The bound is at least this: the points alone are too far apart from
        // a straight line for it to vouch.
        if (!(m * deviation * deviation < limit))
            return none;

        const WeightSums w = SumWeights(n, length);
        const double detLower = w.det;
        const double trace = w.trace;
        const double lambdaLower = detLower / trace; // the smaller eigenvalue of C
        if (!(lambdaLower > 0))
            return none;

        // The exact least-squares control points lie this far from those of
        // the straight cubic (per axis, the pair of inner points).
        const double fromStraight = w.v * deviation / lambdaLower;

        // The fit's sums and its solution, with their roundings: the weights
        // are within 6u of their value, each term of a sum within a few u
        // more, and a sum of m terms within (m + 1) u of their absolute sum.
        const double errC = (m + 16) * u * 1.01 * std::max(w.n1sq, w.n2sq);
        if (!(4 * errC <= lambdaLower))
            return none;
        const double sumN = std::max(w.n1, w.n2);
        const double errS = sumN * x * u * (2.1 * m + 45);
        const double exactP = std::sqrt(2.0) * x + fromStraight;
        const double errSolved = (2 / lambdaLower) * (1.5 * errS + 2 * errC * exactP);
        const double traceC = trace + errC;
        const double sumS = 2.1 * x * sumN + errS;
        const double detHat = detLower - 4 * errC * (traceC);
        const double detRound = 3 * u * traceC * traceC;
        if (!(detHat - detRound >= 2e-6))
            return none;
        const double solved = exactP + errSolved;
        const double numRound = 4 * u * traceC * sumS;
        const double divided = 2 * (numRound + solved * detRound) / (detHat - detRound) + 2 * u * solved;
        const double g = fromStraight + errSolved + std::sqrt(2.0) * divided;

        // The curve at each parameter, against the point, evaluated as the
        // fit evaluates it.
        const double evaluation = 32 * u * (2 * x + g);
        const double perPoint = (0.71 * g + deviation + evaluation) * (1 + u);
        return m * perPoint * perPoint * (1 + 4 * u) * (1 + 1.01 * m * u);
    }

    const std::vector<PolylinePoint>& polyline_;
    int first_ = 0;
    int available_ = 0;
    std::vector<double> runs_;
    int scanned_ = 0;
    bool haveDirection_ = false;
    double ex_ = 0, ey_ = 0;
    double maxDeviation_ = 0;
    double maxAbs_ = 0;
};

} // namespace

bool Path::FitStretchFromTable(StretchTable& table, double tolerance, PathDescrCubicTo& cubic)
{
    const int n = table.count;
    const CQN_Point p0(table.x[0], table.y[0]);
    const CQN_Point p3(table.x[static_cast<std::size_t>(n - 1)], table.y[static_cast<std::size_t>(n - 1)]);
    if (polyline.size() == 3) {
        const CQN_Point p1(table.x[1], table.y[1]);
        cubic.start = p1 - p0;
        cubic.end = p3 - p1;
        return true;
    }
    return FitCore(p0, cubic, table.x, table.y, table.adjusted, table.t, table.lengths, n, table.totalLength,
                   true, tolerance, &Path::RefineParameter);
}

bool Path::ExtendStretchFit(int first, int count, StretchTable& table, double tolerance,
                            PathDescrCubicTo& cubic)
{
    if (count >= table.capacity)
        table.Grow(count);
    for (int k = table.loaded; k < count; ++k) {
        const PolylinePoint& p = polyline[static_cast<std::size_t>(first + k)];
        const auto i = static_cast<std::size_t>(k);
        table.x[i] = p.x;
        table.y[i] = p.y;
        table.lengths[i] = k == 0 ? 0.0 : std::hypot(p.x - table.x[i - 1], p.y - table.y[i - 1]);
    }
    if (count > table.loaded)
        table.loaded = count;
    table.count = count;
    double total = 0;
    for (int k = 1; k < count; ++k)
        total += table.lengths[static_cast<std::size_t>(k)];
    table.totalLength = total;
    double run = 0;
    table.t[0] = 0;
    for (int k = 1; k < count; ++k) {
        run += table.lengths[static_cast<std::size_t>(k)];
        table.t[static_cast<std::size_t>(k)] = total > 0 ? run / total : 0;
    }
    // The table's end points may have been overwritten by an earlier fit.
    const PolylinePoint& last = polyline[static_cast<std::size_t>(first + count - 1)];
    cubic.p = CQN_Point(last.x, last.y);
    cubic.start = cubic.end = CQN_Point();
    if (count <= 2)
        return true;
    if (total < 0.0001)
        return true;
    return FitStretchFromTable(table, tolerance, cubic);
}

bool Path::FitStretch(int first, int count, double tolerance, PathDescrCubicTo& cubic)
{
    const PolylinePoint& a = polyline[static_cast<std::size_t>(first)];
    const PolylinePoint& b = polyline[static_cast<std::size_t>(first + count - 1)];
    const CQN_Point p0(a.x, a.y);
    const CQN_Point p3(b.x, b.y);
    cubic.p = p3;
    cubic.start = cubic.end = CQN_Point();
    if (count <= 2)
        return true;
    if (count == 3) {
        const PolylinePoint& m = polyline[static_cast<std::size_t>(first + 1)];
        cubic.start = CQN_Point(m.x, m.y) - p0;
        cubic.end = p3 - CQN_Point(m.x, m.y);
        return true;
    }
    const auto n = static_cast<std::size_t>(count);
    std::vector<double> x(n), y(n), adjusted(n), t(n), lengths(n);
    double total = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const PolylinePoint& p = polyline[static_cast<std::size_t>(first) + k];
        x[k] = p.x;
        y[k] = p.y;
        lengths[k] = k == 0 ? 0.0 : std::hypot(x[k] - x[k - 1], y[k] - y[k - 1]);
        total += lengths[k];
    }
    if (total < 0.00001)
        return true;
    double run = 0;
    for (std::size_t k = 1; k < n; ++k) {
        run += lengths[k];
        t[k] = run / total;
    }
    return FitCore(p0, cubic, x, y, adjusted, t, lengths, count, total, false, tolerance,
                   &Path::RefineParameter);
}

void Path::DoSimplify(int off, int count, double tolerance)
{
    if (count < 2)
        return;
    auto point = [this](int i) {
        const PolylinePoint& p = polyline[static_cast<std::size_t>(i)];
        return CQN_Point(p.x, p.y);
    };
    MoveTo(point(off));
    StretchTable table;
    StraightRunBound straight(polyline);
    int c = 0;
    CQN_Point lastEnd = point(off);
    while (c < count - 1) {
        table.count = table.loaded = 0;
        straight.Start(off + c, count - c);
        int e = c + 1;
        int m = 2;
        PathDescrCubicTo cubic(point(off + e), CQN_Point(), CQN_Point());
        // True while the last accepted growth was vouched for without
        // running the fit: the cubic is then fitted once at the end.
        bool unfitted = false;
        for (int step = 64; step > 0; step /= 2) {
            for (;;) {
                e += step;
                m += step;
                if (e >= count) {
                    e -= step;
                    m -= step;
                    break;
                }
                if (straight.Accepts(m, tolerance)) {
                    unfitted = true;
                    continue;
                }
                unfitted = false;
                if (!ExtendStretchFit(off + c, m, table, tolerance, cubic)) {
                    e -= step;
                    m -= step;
                    (void)FitStretch(off + c, m, tolerance, cubic);
                    break;
                }
            }
        }
        if (unfitted)
            (void)ExtendStretchFit(off + c, m, table, tolerance, cubic);
        lastEnd = point(off + e);
        if (m <= 2)
            LineTo(lastEnd);
        else
            CubicTo(lastEnd, cubic.start, cubic.end);
        c = e;
    }
    const CQN_Point start = point(off);
    if (std::fabs(lastEnd.x - start.x) < 0.00001 && std::fabs(lastEnd.y - start.y) < 0.00001)
        Close();
}

void Path::Simplify(double tolerance)
{
    if (polyline.size() < 2)
        return;
    Reset();
    const int n = static_cast<int>(polyline.size());
    int start = 0;
    for (int i = 1; i <= n; ++i) {
        if (i == n || polyline[static_cast<std::size_t>(i)].kind == PolylinePoint::MoveTo) {
            DoSimplify(start, i - start, tolerance);
            start = i;
        }
    }
}
