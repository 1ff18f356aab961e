// From pixel-edge outlines to smooth closed curves: straight runs, the
// optimal polygon, vertex fitting, smoothing and curve merging.
#include "imaging/trace/TraceCore.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

using Point = TracePoint;

// Floored remainder, so a negative index wraps round the closed outline where a plain % would give
// a negative result: Mod(-1, 5) is 4 and Mod(7, 5) is 2. n must be positive.
int Mod(int a, int n)
{
    return a >= n ? a % n : a >= 0 ? a : n - 1 - (-1 - a) % n;
}

// True when b lies in the half-open range from a up to c, walking forward round the loop. With a >
// c the range wraps: Cyclic(7, 1, 3) is true. With a == c the range is empty and the answer is
// false.
bool Cyclic(int a, int b, int c)
{
    return a <= c ? (a <= b && b < c) : (a <= b || b < c);
}

int Sign(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Division rounding towards minus infinity, where C++ rounds towards zero: FloorDiv(-5, 4) is -2,
// not -1. ComputeStraightRuns needs this to count whole steps that stay inside a bound.
int FloorDiv(int a, int n)
{
    return a >= 0 ? a / n : -1 - (-1 - a) / n;
}

// Cross product of two lattice vectors. Both products are formed in double, so large coordinates
// cannot overflow an int here.
double Xprod(LatticePoint p, LatticePoint q)
{
    return static_cast<double>(p.x) * q.y - static_cast<double>(p.y) * q.x;
}

// Cross product of p1-p0 and p2-p0: twice the signed area of the triangle. Divided by the length
// of p0p1 it gives the signed distance of p2 from that line, which is how JoinPenalty uses it.
double Dpara(Point p0, Point p1, Point p2)
{
    return (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
}

// Cross product of the two edge vectors p1-p0 and p3-p2; zero means the edges are parallel.
double Cprod(Point p0, Point p1, Point p2, Point p3)
{
    return (p1.x - p0.x) * (p3.y - p2.y) - (p3.x - p2.x) * (p1.y - p0.y);
}

double Iprod(Point p0, Point p1, Point p2)
{
    return (p1.x - p0.x) * (p2.x - p0.x) + (p1.y - p0.y) * (p2.y - p0.y);
}

// Dot product of the edge vectors p1-p0 and p3-p2, which need not share a starting point as they
// do in Iprod.
double Iprod1(Point p0, Point p1, Point p2, Point p3)
{
    return (p1.x - p0.x) * (p3.x - p2.x) + (p1.y - p0.y) * (p3.y - p2.y);
}

double Dist(Point p, Point q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The point at fraction lambda from a to b. Lambda is not limited to 0..1; JoinPenalty relies on
// values above 1 to reach past b.
Point Interval(double lambda, Point a, Point b)
{
    return {a.x + lambda * (b.x - a.x), a.y + lambda * (b.y - a.y)};
}

Point Bezier(double t, Point p0, Point p1, Point p2, Point p3)
{
    const double s = 1 - t;
    return {s * s * s * p0.x + 3 * (s * s * t) * p1.x + 3 * (t * t * s) * p2.x + t * t * t * p3.x,
            s * s * s * p0.y + 3 * (s * s * t) * p1.y + 3 * (t * t * s) * p2.y + t * t * t * p3.y};
}

// Finds the parameter in 0..1 at which the cubic runs parallel to q0q1. The cross product of the
// cubic's derivative with that edge is a quadratic in t whose Bernstein coefficients are
// proportional to A, B and C. Returns -1 when no root lies in range, and also when the quadratic
// term vanishes, so callers test for a negative result.
double BezierTangent(Point p0, Point p1, Point p2, Point p3, Point q0, Point q1)
{
    const double A = Cprod(p0, p1, q0, q1), B = Cprod(p1, p2, q0, q1), C = Cprod(p2, p3, q0, q1);
    const double a = A - 2 * B + C, b = -2 * A + 2 * B, c = A;
    const double d = b * b - 4 * a * c;
    if (a == 0 || d < 0)
        return -1.0;
    const double s = std::sqrt(d);
    const double r1 = (-b + s) / (2 * a), r2 = (-b - s) / (2 * a);
    if (r1 >= 0 && r1 <= 1)
        return r1;
    if (r2 >= 0 && r2 <= 1)
        return r2;
    return -1.0;
}


// Builds running sums so that the moments of a stretch of points i..j come from one subtraction,
// sums[j + 1] - sums[i], whatever its length. Entry 0 is zero and entry n is the total for the
// loop, which serves stretches that wrap. Coordinates are taken relative to point 0 to keep the
// squares small; results built on them need the origin added back.
void PrepareSums(PRIVATE_PATH_TYPE& pp)
{
    const int n = pp.point_count;
    pp.origin_x = pp.points[0].x;
    pp.origin_y = pp.points[0].y;
    pp.prefix_sums.assign(static_cast<size_t>(n + 1), {0, 0, 0, 0, 0});
    for (int i = 0; i < n; ++i) {
        const double x = pp.points[static_cast<size_t>(i)].x - pp.origin_x;
        const double y = pp.points[static_cast<size_t>(i)].y - pp.origin_y;
        const auto& s = pp.prefix_sums[static_cast<size_t>(i)];
        pp.prefix_sums[static_cast<size_t>(i + 1)] = {s[0] + x, s[1] + y, s[2] + x * x, s[3] + x * y, s[4] + y * y};
    }
}

// For each point, finds how far along the outline one straight line can still follow the pixel
// edges. It jumps from corner to corner, narrowing a cone of allowed directions, then makes the
// answers consistent between neighbouring starts. Neighbouring points must be one pixel edge
// apart, since the code turns step counts into index offsets.
void ComputeStraightRuns(PRIVATE_PATH_TYPE& pp)
{
    const int n = pp.point_count;
    const auto& pt = pp.points;
    std::vector<int> nextCorner(static_cast<size_t>(n)), pivot(static_cast<size_t>(n));
    int k = 0;
    for (int i = n - 1; i >= 0; --i) {
        // k is the next corner: the last point sharing a row or column with the run that starts at
        // i. Once point i differs from it in both axes, the run must end at i + 1. Point n-1 is
        // one edge away from point 0, so this cannot fire on the first pass and k stays below n.
        if (pt[static_cast<size_t>(i)].x != pt[static_cast<size_t>(k)].x && pt[static_cast<size_t>(i)].y != pt[static_cast<size_t>(k)].y)
            k = i + 1;
        nextCorner[static_cast<size_t>(i)] = k;
    }
    for (int i = n - 1; i >= 0; --i) {
        int counts[4] = {0, 0, 0, 0};
        const LatticePoint& pi = pt[static_cast<size_t>(i)];
        const LatticePoint& pn = pt[static_cast<size_t>(Mod(i + 1, n))];
        // Maps a unit step to a slot: (-1,0) to 0, (0,-1) to 1, (0,1) to 2 and (1,0) to 3.
        ++counts[(3 + 3 * (pn.x - pi.x) + (pn.y - pi.y)) / 2];
        // The two edges of the cone of allowed directions. Zero vectors give zero cross products,
        // so nothing is ruled out until the first real bound is set.
        LatticePoint c0{0, 0}, c1{0, 0};
        k = nextCorner[static_cast<size_t>(i)];
        int k1 = i;
        bool found = false;
        for (;;) {
            const LatticePoint& pk = pt[static_cast<size_t>(k)];
            const LatticePoint& pk1 = pt[static_cast<size_t>(k1)];
            ++counts[(3 + 3 * Sign(pk.x - pk1.x) + Sign(pk.y - pk1.y)) / 2];
            // A path that has moved in all four directions cannot follow one straight line, so the
            // run ends at the previous corner and needs no further bounds.
            if (counts[0] && counts[1] && counts[2] && counts[3]) {
                pivot[static_cast<size_t>(i)] = k1;
                found = true;
                break;
            }
            const LatticePoint cur{pk.x - pi.x, pk.y - pi.y};
            if (Xprod(c0, cur) < 0 || Xprod(c1, cur) > 0)
                break;
            // Corners within one pixel of the start put no bound on the direction. Beyond that,
            // two offset points beside the corner tighten the cone. For cur = (3,0) they are
            // (2,-1) and (2,1), so a later corner at (4,3) fails: 2*3 - 1*4 = 2 is above 0.
            if (std::abs(cur.x) > 1 || std::abs(cur.y) > 1) {
                LatticePoint off{cur.x + ((cur.y >= 0 && (cur.y > 0 || cur.x < 0)) ? 1 : -1),
                                 cur.y + ((cur.x <= 0 && (cur.x < 0 || cur.y < 0)) ? 1 : -1)};
                if (Xprod(c0, off) >= 0)
                    c0 = off;
                off = {cur.x + ((cur.y <= 0 && (cur.y < 0 || cur.x < 0)) ? 1 : -1),
                       cur.y + ((cur.x >= 0 && (cur.x > 0 || cur.y < 0)) ? 1 : -1)};
                if (Xprod(c1, off) <= 0)
                    c1 = off;
            }
            k1 = k;
            k = nextCorner[static_cast<size_t>(k1)];
            // Stops once the next corner would pass the starting point, so the walk goes round the
            // loop at most once.
            if (!Cyclic(k, i, k1))
                break;
        }
        if (found)
            continue;
        const LatticePoint& pk = pt[static_cast<size_t>(k)];
        const LatticePoint& pk1 = pt[static_cast<size_t>(k1)];
        const LatticePoint dk{Sign(pk.x - pk1.x), Sign(pk.y - pk1.y)};
        const LatticePoint cur{pk1.x - pi.x, pk1.y - pi.y};
        // The corner at k fell outside the cone or past the start, but some steps from k1 towards
        // it may still fit. After j steps the cross products are a + b*j, which must stay at or
        // above 0, and c + d*j, which must stay at or below 0. With bounds (2,-1) and (2,1), cur =
        // (3,0) and dk = (0,1), c is -3 and d is 2, so j = FloorDiv(3, 2) = 1.
        const double a = Xprod(c0, cur), b = Xprod(c0, dk), c = Xprod(c1, cur), d = Xprod(c1, dk);
        int j = 10000000;
        if (b < 0)
            j = FloorDiv(static_cast<int>(a), static_cast<int>(-b));
        if (d > 0)
            j = std::min(j, FloorDiv(static_cast<int>(-c), static_cast<int>(d)));
        pivot[static_cast<size_t>(i)] = Mod(k1 + j, n);
    }
    pp.straight_until.assign(static_cast<size_t>(n), 0);
    // Going backwards, a start may not reach further than the start after it, because a sub-run of
    // a straight run must be straight too. If the pivots of points 4 and 5 are 9 and 7, point 4 is
    // cut back to 7.
    int j = pivot[static_cast<size_t>(n - 1)];
    pp.straight_until[static_cast<size_t>(n - 1)] = j;
    for (int i = n - 2; i >= 0; --i) {
        if (Cyclic(i + 1, pivot[static_cast<size_t>(i)], j))
            j = pivot[static_cast<size_t>(i)];
        pp.straight_until[static_cast<size_t>(i)] = j;
    }
    // The backward pass began at n - 1 without knowing the limits at the head of the list. This
    // carries the limit found for point 0 across the seam until it no longer shortens anything.
    for (int i = n - 1; Cyclic(Mod(i + 1, n), j, pp.straight_until[static_cast<size_t>(i)]); --i)
        pp.straight_until[static_cast<size_t>(i)] = j;
}

// Cost of replacing the points i..j by the straight segment between its ends: the root mean square
// distance of the points from that line, times the segment's length. It takes constant time thanks
// to PrepareSums. j may equal n, meaning point 0 reached again after a full turn.
double SegmentPenalty(const PRIVATE_PATH_TYPE& pp, int i, int j)
{
    const int n = pp.point_count;
    int r = 0;
    if (j >= n) {
        j -= n;
        r = 1;
    }
    const auto& s1 = pp.prefix_sums[static_cast<size_t>(j + 1)];
    const auto& s0 = pp.prefix_sums[static_cast<size_t>(i)];
    const auto& sn = pp.prefix_sums[static_cast<size_t>(n)];
    double S[5];
    for (int q = 0; q < 5; ++q)
        S[q] = s1[static_cast<size_t>(q)] - s0[static_cast<size_t>(q)] + (r ? sn[static_cast<size_t>(q)] : 0);
    // Number of points covered, both ends included. With n = 10, i = 7 and j = 10, j becomes 0 and
    // r is 1, giving 0 + 1 - 7 + 10 = 4: points 7, 8, 9 and 0.
    const double k = j + 1 - i + r * n;
    const auto& pt = pp.points;
    const double px = (pt[static_cast<size_t>(i)].x + pt[static_cast<size_t>(j)].x) / 2.0 - pt[0].x;
    const double py = (pt[static_cast<size_t>(i)].y + pt[static_cast<size_t>(j)].y) / 2.0 - pt[0].y;
    // (ex, ey) is the segment turned by a quarter turn, left unnormalised; that is where the
    // length factor in the cost comes from. a, b and c below are the mean second moments about the
    // segment's midpoint.
    const double ey = pt[static_cast<size_t>(j)].x - pt[static_cast<size_t>(i)].x;
    const double ex = -(pt[static_cast<size_t>(j)].y - pt[static_cast<size_t>(i)].y);
    const double a = (S[2] - 2 * S[0] * px) / k + px * px;
    const double b = (S[3] - S[0] * py - S[1] * px) / k + px * py;
    const double c = (S[4] - 2 * S[1] * py) / k + py * py;
    const double value = ex * ex * a + 2 * ex * ey * b + ey * ey * c;
    // Rounding can push a sum that should be zero slightly below it, which would make the root
    // NaN.
    return std::sqrt(std::max(0.0, value));
}

// Picks the polygon with the fewest segments and, among those, the least total SegmentPenalty.
// Nodes run from 0 to n, with n standing for point 0 again, so point 0 is always a vertex. Greedy
// passes from both ends bound where the j-th vertex may lie, and dynamic programming fills only
// those windows.
void FindOptimalPolygon(PRIVATE_PATH_TYPE& pp)
{
    const int n = pp.point_count;
    std::vector<int> clip0(static_cast<size_t>(n)), clip1(static_cast<size_t>(n + 1)), seg0(static_cast<size_t>(n + 1)),
        seg1(static_cast<size_t>(n + 1)), prev(static_cast<size_t>(n + 1));
    std::vector<double> pen(static_cast<size_t>(n + 1));
    for (int i = 0; i < n; ++i) {
        // The farthest node a segment from i may reach. The straight run must extend one point
        // beyond the segment at both ends, hence the i - 1 and the - 1. If straight_until[3] is 8,
        // node 4 may reach 7. Should nothing be left, the next point is still allowed, so progress
        // is guaranteed; a target that wraps past the seam is cut to n.
        int c = Mod(pp.straight_until[static_cast<size_t>(Mod(i - 1, n))] - 1, n);
        if (c == i)
            c = Mod(i + 1, n);
        clip0[static_cast<size_t>(i)] = c < i ? n : c;
    }
    int j = 1;
    // Inverts clip0: clip1[j] is the earliest node with a permitted segment to j. One forward
    // sweep is enough because clip0 does not decrease.
    for (int i = 0; i < n; ++i)
        while (j <= clip0[static_cast<size_t>(i)]) {
            clip1[static_cast<size_t>(j)] = i;
            ++j;
        }
    int i = 0;
    j = 0;
    // Taking the longest permitted segment each time gives the minimum count m, and seg0[j] is the
    // farthest node reachable in j segments.
    while (i < n) {
        seg0[static_cast<size_t>(j)] = i;
        i = clip0[static_cast<size_t>(i)];
        ++j;
    }
    seg0[static_cast<size_t>(j)] = n;
    const int m = j;
    i = n;
    // The same from the end: seg1[j] is the earliest node from which the remaining m - j segments
    // can still reach n.
    for (j = m; j > 0; --j) {
        seg1[static_cast<size_t>(j)] = i;
        i = clip1[static_cast<size_t>(i)];
    }
    seg1[0] = 0;
    pen[0] = 0;
    // The windows seg1[j]..seg0[j] do not overlap for different j; a shared node would allow a
    // polygon with fewer than m segments. One pen and one prev entry per node therefore suffice,
    // and the previous window is complete before this one reads it.
    for (j = 1; j <= m; ++j)
        for (i = seg1[static_cast<size_t>(j)]; i <= seg0[static_cast<size_t>(j)]; ++i) {
            double best = -1;
            for (int k = seg0[static_cast<size_t>(j - 1)]; k >= clip1[static_cast<size_t>(i)]; --k) {
                const double value = SegmentPenalty(pp, k, i) + pen[static_cast<size_t>(k)];
                if (best < 0 || value < best) {
                    prev[static_cast<size_t>(i)] = k;
                    best = value;
                }
            }
            pen[static_cast<size_t>(i)] = best;
        }
    pp.polygon_count = m;
    pp.polygon.assign(static_cast<size_t>(m), 0);
    // Follows the chosen predecessors back from n. After m steps it arrives at node 0, so
    // polygon[0] is 0 and the entries ascend.
    for (i = n, j = m - 1; j >= 0; --j) {
        i = prev[static_cast<size_t>(i)];
        pp.polygon[static_cast<size_t>(j)] = i;
    }
}

// Least-squares line through the points i..j, as a centroid and a unit direction, both relative to
// the outline's first point. The indices may lie outside 0..n-1; r counts the full turns to add
// back. The direction is the eigenvector for the larger eigenvalue of the covariance matrix.
void FitLine(const PRIVATE_PATH_TYPE& pp, int i, int j, Point& centre, Point& direction)
{
    const int n = pp.point_count;
    int r = 0;
    while (j >= n) {
        j -= n;
        ++r;
    }
    while (i >= n) {
        i -= n;
        --r;
    }
    while (j < 0) {
        j += n;
        --r;
    }
    while (i < 0) {
        i += n;
        ++r;
    }
    const auto& s1 = pp.prefix_sums[static_cast<size_t>(j + 1)];
    const auto& s0 = pp.prefix_sums[static_cast<size_t>(i)];
    const auto& sn = pp.prefix_sums[static_cast<size_t>(n)];
    double S[5];
    for (int q = 0; q < 5; ++q)
        S[q] = s1[static_cast<size_t>(q)] - s0[static_cast<size_t>(q)] + r * sn[static_cast<size_t>(q)];
    const double k = j + 1 - i + r * n;
    centre = {S[0] / k, S[1] / k};
    double a = (S[2] - S[0] * S[0] / k) / k;
    const double b = (S[3] - S[0] * S[1] / k) / k;
    double c = (S[4] - S[1] * S[1] / k) / k;
    const double lambda = (a + c + std::sqrt((a - c) * (a - c) + 4 * b * b)) / 2;
    a -= lambda;
    c -= lambda;
    double l;
    direction = {0, 0};
    // After subtracting lambda both matrix rows are perpendicular to the wanted eigenvector, so
    // the row with the larger diagonal is turned by a quarter turn for accuracy. If the points
    // spread equally in both axes, both rows vanish and the direction stays (0,0), which
    // FitVertices treats as no line.
    if (std::fabs(a) >= std::fabs(c)) {
        l = std::sqrt(a * a + b * b);
        if (l != 0)
            direction = {-b / l, a / l};
    } else {
        l = std::sqrt(c * c + b * b);
        if (l != 0)
            direction = {-c / l, b / l};
    }
}

using Quad = std::array<std::array<double, 3>, 3>;

// Evaluates the quadratic form at (x, y, 1). For the forms FitVertices builds, this is the sum of
// squared distances from w to the lines put into them.
double QuadForm(const Quad& Q, Point w)
{
    const double v[3] = {w.x, w.y, 1};
    double sum = 0;
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 3; ++k)
            sum += v[l] * Q[static_cast<size_t>(l)][static_cast<size_t>(k)] * v[k];
    return sum;
}

// Moves each polygon vertex off the lattice to where the best-fit lines of its two adjoining sides
// come closest to meeting, but no more than half a pixel from its lattice point in x or y. It
// works relative to the origin and adds it back when storing.
void FitVertices(PRIVATE_PATH_TYPE& pp)
{
    const int n = pp.point_count, m = pp.polygon_count;
    PRIVATE_CURVE_TYPE& curve = pp.smooth_curve;
    curve.Resize(m);
    std::vector<Point> centre(static_cast<size_t>(m)), direction(static_cast<size_t>(m));
    std::vector<Quad> Q(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        int j = pp.polygon[static_cast<size_t>(Mod(i + 1, m))];
        // Lifts the end index above the start so FitLine sees a forward stretch. For the last side
        // with n = 10, from point 7 to point 0, this gives Mod(-7, 10) + 7 = 10.
        j = Mod(j - pp.polygon[static_cast<size_t>(i)], n) + pp.polygon[static_cast<size_t>(i)];
        FitLine(pp, pp.polygon[static_cast<size_t>(i)], j, centre[static_cast<size_t>(i)], direction[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < m; ++i) {
        const Point& dir = direction[static_cast<size_t>(i)];
        const Point& ctr = centre[static_cast<size_t>(i)];
        const double d = dir.x * dir.x + dir.y * dir.y;
        Quad& q = Q[static_cast<size_t>(i)];
        if (d == 0) {
            q = {};
            continue;
        }
        // v applied to (x, y, 1) is the cross product with the line's direction, so v times its
        // transpose over d is the squared distance to the line as a matrix. Such matrices can be
        // added, which is how two sides are combined below.
        const double v[3] = {dir.y, -dir.x, dir.x * ctr.y - dir.y * ctr.x};
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < 3; ++k)
                q[static_cast<size_t>(l)][static_cast<size_t>(k)] = v[l] * v[k] / d;
    }
    for (int i = 0; i < m; ++i) {
        const LatticePoint& lp = pp.points[static_cast<size_t>(pp.polygon[static_cast<size_t>(i)])];
        const Point s{static_cast<double>(lp.x - pp.origin_x), static_cast<double>(lp.y - pp.origin_y)};
        Quad q;
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < 3; ++k)
                q[static_cast<size_t>(l)][static_cast<size_t>(k)] =
                    Q[static_cast<size_t>(Mod(i - 1, m))][static_cast<size_t>(l)][static_cast<size_t>(k)] +
                    Q[static_cast<size_t>(i)][static_cast<size_t>(l)][static_cast<size_t>(k)];
        Point w{};
        for (int guard = 0; guard < 8; ++guard) {
            // A non-zero determinant gives a unique minimum, found by setting both derivatives to
            // zero. It is zero when the two lines are parallel or missing; a line through s,
            // perpendicular to the existing ones, is then added and the solve repeated. An empty
            // form needs two rounds, first for x and then for y, and settles on s.
            const double det = q[0][0] * q[1][1] - q[0][1] * q[1][0];
            if (det != 0) {
                w = {(-q[0][2] * q[1][1] + q[1][2] * q[0][1]) / det, (q[0][2] * q[1][0] - q[1][2] * q[0][0]) / det};
                break;
            }
            double v[3];
            if (q[0][0] > q[1][1]) {
                v[0] = -q[0][1];
                v[1] = q[0][0];
            } else if (q[1][1] != 0) {
                v[0] = -q[1][1];
                v[1] = q[1][0];
            } else {
                v[0] = 1;
                v[1] = 0;
            }
            const double d = v[0] * v[0] + v[1] * v[1];
            v[2] = -v[1] * s.y - v[0] * s.x;
            for (int l = 0; l < 3; ++l)
                for (int k = 0; k < 3; ++k)
                    q[static_cast<size_t>(l)][static_cast<size_t>(k)] += v[l] * v[k] / d;
        }
        Point best = s;
        if (std::fabs(w.x - s.x) <= 0.5 && std::fabs(w.y - s.y) <= 0.5) {
            best = w;
        } else {
            // The free minimum lies outside the unit square round s. The form is convex, so its
            // minimum over the square lies on the border: the edges are tried first, each with its
            // own one-dimensional minimum, then the four corners. s itself is the starting
            // candidate.
            double bestValue = QuadForm(q, s);
            if (q[0][0] != 0)
                for (int z = 0; z < 2; ++z) {
                    Point c;
                    c.y = s.y - 0.5 + z;
                    c.x = -(q[0][1] * c.y + q[0][2]) / q[0][0];
                    const double value = QuadForm(q, c);
                    if (std::fabs(c.x - s.x) <= 0.5 && value < bestValue) {
                        bestValue = value;
                        best = c;
                    }
                }
            if (q[1][1] != 0)
                for (int z = 0; z < 2; ++z) {
                    Point c;
                    c.x = s.x - 0.5 + z;
                    c.y = -(q[1][0] * c.x + q[1][2]) / q[1][1];
                    const double value = QuadForm(q, c);
                    if (std::fabs(c.y - s.y) <= 0.5 && value < bestValue) {
                        bestValue = value;
                        best = c;
                    }
                }
            for (int l = 0; l < 2; ++l)
                for (int k = 0; k < 2; ++k) {
                    const Point c{s.x - 0.5 + l, s.y - 0.5 + k};
                    const double value = QuadForm(q, c);
                    if (value < bestValue) {
                        bestValue = value;
                        best = c;
                    }
                }
        }
        curve.vertices[static_cast<size_t>(i)] = {best.x + pp.origin_x, best.y + pp.origin_y};
    }
}

// Turns the vertices into segments, one for each vertex, running from the middle of the edge
// before it to the middle of the edge after it. Neighbouring curves thus meet on a shared edge and
// are tangent to it, which keeps the joints smooth. Needs FitVertices to have sized and filled the
// curve.
void SmoothVertices(PRIVATE_CURVE_TYPE& curve, int sign, double threshold)
{
    const int m = curve.count;
    // Holes are walked the other way round. From here on vertex i of a hole no longer corresponds
    // to polygon[i].
    if (sign == '-')
        std::reverse(curve.vertices.begin(), curve.vertices.end());
    for (int i = 0; i < m; ++i) {
        const int j = Mod(i + 1, m), k = Mod(i + 2, m);
        const Point& vi = curve.vertices[static_cast<size_t>(i)];
        const Point& vj = curve.vertices[static_cast<size_t>(j)];
        const Point& vk = curve.vertices[static_cast<size_t>(k)];
        const Point p4 = Interval(0.5, vk, vj);
        const double denom = std::fabs(vk.x - vi.x) + std::fabs(vk.y - vi.y);
        double alpha;
        if (denom != 0) {
            // dd grows with the distance of vj from the line vi-vk. Up to 1 it gives alpha 0; at 2
            // alpha is 0.5 / 0.75, about 0.67; at 4 it is exactly 1; at 10 it is 1.2, a corner
            // under the default threshold. Alpha stays below 4/3, the value used when vi and vk
            // coincide, so a threshold of 4/3 or more yields no corners.
            const double dd = std::fabs(Dpara(vi, vj, vk)) / denom;
            alpha = (dd > 1 ? 1 - 1.0 / dd : 0) / 0.75;
        } else {
            alpha = 4.0 / 3.0;
        }
        // Stored before the clamp below, so the unmodified value remains available.
        curve.raw_alphas[static_cast<size_t>(j)] = alpha;
        auto& c = curve.controls[static_cast<size_t>(j)];
        if (alpha > threshold) {
            curve.tags[static_cast<size_t>(j)] = SegmentTag::Corner;
            c[1] = vj;
            c[2] = p4;
        } else {
            // Alpha places the control points on the two edges: 0 would be the edge midpoint and 1
            // the vertex itself. The lower limit of 0.55 keeps flat vertices from degenerating,
            // and the upper limit stops the controls from passing the vertex when the threshold is
            // above 1.
            alpha = std::clamp(alpha, 0.55, 1.0);
            curve.tags[static_cast<size_t>(j)] = SegmentTag::Curve;
            c[0] = Interval(0.5 + 0.5 * alpha, vi, vj);
            c[1] = Interval(0.5 + 0.5 * alpha, vk, vj);
            c[2] = p4;
        }
        curve.alphas[static_cast<size_t>(j)] = alpha;
        curve.betas[static_cast<size_t>(j)] = 0.5;
    }
    curve.has_alpha = 1;
}

// Result of a successful merge. t and s tell how far the outer edges must be extended, as
// multiples of p0p1 and p3p2, to meet; alpha is the shared control position along those extended
// edges.
struct Join
{
    double penalty = 0;
    Point c0, c1;
    double t = 0, s = 0, alpha = 0;
};

// Tries to replace segments i+1..j by one cubic from the end of segment i to the end of segment j.
// The cubic keeps the end tangents and the enclosed area, then is tested against the polygon edges
// and the original segments. res is meaningful only when true is returned.
bool JoinPenalty(const PRIVATE_CURVE_TYPE& curve, int i, int j, double tolerance, const std::vector<int>& conv,
                 const std::vector<double>& areac, Join& res)
{
    const int m = curve.count;
    // OptimizeCurves passes j modulo m, so equal indices mean a merge of the entire loop, which
    // one segment cannot represent.
    if (i == j)
        return false;
    const int k0 = i;
    const int i1 = Mod(i + 1, m);
    int k = i1;
    // Corners carry a convexity of 0 and so can never be merged; the segments in the run must also
    // all bend the same way.
    const int cv = conv[static_cast<size_t>(i1)];
    if (cv == 0)
        return false;
    const auto& V = curve.vertices;
    const auto& C = curve.controls;
    const double d = Dist(V[static_cast<size_t>(i)], V[static_cast<size_t>(i1)]);
    for (k = i1; k != j; k = Mod(k + 1, m)) {
        const int k1 = Mod(k + 1, m), k2 = Mod(k + 2, m);
        if (conv[static_cast<size_t>(k1)] != cv)
            return false;
        // The bend measured from the first edge must keep its sign, so the run turns through less
        // than half a circle. The dot product test after it also turns away edges that run almost
        // opposite to the first, where the outer tangents would meet very far off.
        if (Sign(Cprod(V[static_cast<size_t>(i)], V[static_cast<size_t>(i1)], V[static_cast<size_t>(k1)], V[static_cast<size_t>(k2)])) != cv)
            return false;
        if (Iprod1(V[static_cast<size_t>(i)], V[static_cast<size_t>(i1)], V[static_cast<size_t>(k1)], V[static_cast<size_t>(k2)]) <
            d * Dist(V[static_cast<size_t>(k1)], V[static_cast<size_t>(k2)]) * -0.999847695156)
            return false;
    }
    const Point p0 = C[static_cast<size_t>(Mod(i, m))][2];
    Point p1 = V[static_cast<size_t>(Mod(i + 1, m))];
    Point p2 = V[static_cast<size_t>(Mod(j, m))];
    const Point p3 = C[static_cast<size_t>(Mod(j, m))][2];
    // The running areas are fans from vertex 0. Removing the triangle to the two end points leaves
    // the area between the chord and the curve. When the run crosses the seam, j has wrapped to 0
    // and the loop's total is added.
    double area = areac[static_cast<size_t>(j)] - areac[static_cast<size_t>(i)];
    area -= Dpara(V[0], C[static_cast<size_t>(i)][2], C[static_cast<size_t>(j)][2]) / 2;
    if (i >= j)
        area += areac[static_cast<size_t>(m)];
    // Doubled triangle areas; A4 belongs to p1, p2, p3. A2 equal to A1 means the outer edges are
    // parallel and never meet. Otherwise t and s locate their meeting point, and A is the area of
    // the triangle it forms with p0 and p3.
    const double A1 = Dpara(p0, p1, p2), A2 = Dpara(p0, p1, p3), A3 = Dpara(p0, p2, p3);
    const double A4 = A1 + A3 - A2;
    if (A2 == A1)
        return false;
    const double t = A3 / (A3 - A4), s = A2 / (A2 - A1);
    const double A = A2 * t / 2.0;
    if (A == 0)
        return false;
    const double R = area / A;
    // Solves 0.3 * alpha * (4 - alpha) = R for the smaller root, the inverse of the area formula
    // in OptimizeCurves. R = 0.9 gives 2 - sqrt(4 - 3) = 1.
    const double alpha = 2 - std::sqrt(4 - R / 0.3);
    res.c0 = Interval(t * alpha, p0, p1);
    res.c1 = Interval(s * alpha, p3, p2);
    res.alpha = alpha;
    res.t = t;
    res.s = s;
    p1 = res.c0;
    p2 = res.c1;
    res.penalty = 0;
    // First test: where the cubic runs parallel to an inner polygon edge, it must lie within the
    // tolerance of that edge, and the touching point must project onto the edge rather than beyond
    // its ends.
    for (k = Mod(i + 1, m); k != j; k = Mod(k + 1, m)) {
        const int k1 = Mod(k + 1, m);
        const double tau = BezierTangent(p0, p1, p2, p3, V[static_cast<size_t>(k)], V[static_cast<size_t>(k1)]);
        if (tau < -0.5)
            return false;
        const Point pt = Bezier(tau, p0, p1, p2, p3);
        const double e = Dist(V[static_cast<size_t>(k)], V[static_cast<size_t>(k1)]);
        if (e == 0)
            return false;
        const double d1 = Dpara(V[static_cast<size_t>(k)], V[static_cast<size_t>(k1)], pt) / e;
        if (std::fabs(d1) > tolerance)
            return false;
        if (Iprod(V[static_cast<size_t>(k)], V[static_cast<size_t>(k1)], pt) < 0 || Iprod(V[static_cast<size_t>(k1)], V[static_cast<size_t>(k)], pt) < 0)
            return false;
        res.penalty += d1 * d1;
    }
    // Second test: compares bulges over the chord of each original segment. The original peaks at
    // 0.75 * alpha times the vertex's height, as a cubic with both controls at equal height does.
    // Only a merged curve that is flatter than the original is charged or rejected; straying
    // outwards is held by the first test.
    for (k = k0; k != j; k = Mod(k + 1, m)) {
        const int k1 = Mod(k + 1, m);
        const double tau = BezierTangent(p0, p1, p2, p3, C[static_cast<size_t>(k)][2], C[static_cast<size_t>(k1)][2]);
        if (tau < -0.5)
            return false;
        const Point pt = Bezier(tau, p0, p1, p2, p3);
        const double e = Dist(C[static_cast<size_t>(k)][2], C[static_cast<size_t>(k1)][2]);
        if (e == 0)
            return false;
        double d1 = Dpara(C[static_cast<size_t>(k)][2], C[static_cast<size_t>(k1)][2], pt) / e;
        double d2 = Dpara(C[static_cast<size_t>(k)][2], C[static_cast<size_t>(k1)][2], V[static_cast<size_t>(k1)]) / e;
        d2 *= 0.75 * curve.alphas[static_cast<size_t>(k1)];
        // Makes the original bulge positive, so the comparison works for both directions of
        // bending.
        if (d2 < 0) {
            d1 = -d1;
            d2 = -d2;
        }
        if (d1 < d2 - tolerance)
            return false;
        if (d1 < d2)
            res.penalty += (d1 - d2) * (d1 - d2);
    }
    return true;
}

// Merges runs of smooth segments by dynamic programming: fewest segments first, then least
// penalty. Position j stands for the end of segment j modulo m, so positions 0 and m are both the
// end of segment 0, and that joint always survives. The smooth curve is only read.
void OptimizeCurves(PRIVATE_PATH_TYPE& pp, double tolerance)
{
    const PRIVATE_CURVE_TYPE& sc = pp.smooth_curve;
    const int m = sc.count;
    std::vector<int> conv(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i)
        conv[static_cast<size_t>(i)] =
            sc.tags[static_cast<size_t>(i)] == SegmentTag::Curve
                ? Sign(Dpara(sc.vertices[static_cast<size_t>(Mod(i - 1, m))], sc.vertices[static_cast<size_t>(i)],
                             sc.vertices[static_cast<size_t>(Mod(i + 1, m))]))
                : 0;
    std::vector<double> areac(static_cast<size_t>(m + 1));
    double area = 0;
    areac[0] = 0;
    const Point p0 = sc.vertices[0];
    for (int i = 0; i < m; ++i) {
        const int i1 = Mod(i + 1, m);
        if (sc.tags[static_cast<size_t>(i1)] == SegmentTag::Curve) {
            const double alpha = sc.alphas[static_cast<size_t>(i1)];
            // Running area used by JoinPenalty: the part between the curve and its chord, which is
            // 0.3 * alpha * (4 - alpha) of the triangle through the vertex, plus the triangle from
            // vertex 0 to the chord. Corners add nothing, which does no harm because a merged run
            // contains none.
            area += 0.3 * alpha * (4 - alpha) *
                    Dpara(sc.controls[static_cast<size_t>(i)][2], sc.vertices[static_cast<size_t>(i1)], sc.controls[static_cast<size_t>(i1)][2]) / 2;
            area += Dpara(p0, sc.controls[static_cast<size_t>(i)][2], sc.controls[static_cast<size_t>(i1)][2]) / 2;
        }
        areac[static_cast<size_t>(i + 1)] = area;
    }
    std::vector<int> back(static_cast<size_t>(m + 1)), len(static_cast<size_t>(m + 1));
    std::vector<double> pen(static_cast<size_t>(m + 1));
    std::vector<Join> joins(static_cast<size_t>(m + 1));
    back[0] = -1;
    pen[0] = 0;
    len[0] = 0;
    for (int j = 1; j <= m; ++j) {
        // The default is to keep segment j as it is, at no penalty, so a solution exists even when
        // no merge succeeds.
        back[static_cast<size_t>(j)] = j - 1;
        pen[static_cast<size_t>(j)] = pen[static_cast<size_t>(j - 1)];
        len[static_cast<size_t>(j)] = len[static_cast<size_t>(j - 1)] + 1;
        for (int i = j - 2; i >= 0; --i) {
            Join join;
            // Starts are tried from the nearest backwards, and the search ends at the first
            // failure; longer runs are not examined after that.
            if (!JoinPenalty(sc, i, Mod(j, m), tolerance, conv, areac, join))
                break;
            if (len[static_cast<size_t>(j)] > len[static_cast<size_t>(i)] + 1 ||
                (len[static_cast<size_t>(j)] == len[static_cast<size_t>(i)] + 1 &&
                 pen[static_cast<size_t>(j)] > pen[static_cast<size_t>(i)] + join.penalty)) {
                back[static_cast<size_t>(j)] = i;
                pen[static_cast<size_t>(j)] = pen[static_cast<size_t>(i)] + join.penalty;
                len[static_cast<size_t>(j)] = len[static_cast<size_t>(i)] + 1;
                joins[static_cast<size_t>(j)] = join;
            }
        }
    }
    const int om = len[static_cast<size_t>(m)];
    PRIVATE_CURVE_TYPE& oc = pp.optimal_curve;
    oc.Resize(om);
    std::vector<double> s(static_cast<size_t>(om)), t(static_cast<size_t>(om));
    // Walks back from position m, so the last output segment ends where smooth segment 0 ends. A
    // predecessor of j - 1 marks a copied segment, since merges span at least two.
    int j = m;
    for (int i = om - 1; i >= 0; --i) {
        const int jm = Mod(j, m);
        if (back[static_cast<size_t>(j)] == j - 1) {
            oc.tags[static_cast<size_t>(i)] = sc.tags[static_cast<size_t>(jm)];
            oc.controls[static_cast<size_t>(i)] = sc.controls[static_cast<size_t>(jm)];
            oc.vertices[static_cast<size_t>(i)] = sc.vertices[static_cast<size_t>(jm)];
            oc.alphas[static_cast<size_t>(i)] = sc.alphas[static_cast<size_t>(jm)];
            oc.raw_alphas[static_cast<size_t>(i)] = sc.raw_alphas[static_cast<size_t>(jm)];
            oc.betas[static_cast<size_t>(i)] = sc.betas[static_cast<size_t>(jm)];
            s[static_cast<size_t>(i)] = t[static_cast<size_t>(i)] = 1.0;
        } else {
            const Join& join = joins[static_cast<size_t>(j)];
            oc.tags[static_cast<size_t>(i)] = SegmentTag::Curve;
            oc.controls[static_cast<size_t>(i)] = {join.c0, join.c1, sc.controls[static_cast<size_t>(jm)][2]};
            // The new vertex is where the two outer edges meet, reached by extending the edge from
            // the end point through the old vertex by the factor s.
            oc.vertices[static_cast<size_t>(i)] = Interval(join.s, sc.controls[static_cast<size_t>(jm)][2], sc.vertices[static_cast<size_t>(jm)]);
            oc.alphas[static_cast<size_t>(i)] = join.alpha;
            oc.raw_alphas[static_cast<size_t>(i)] = join.alpha;
            s[static_cast<size_t>(i)] = join.s;
            t[static_cast<size_t>(i)] = join.t;
        }
        j = back[static_cast<size_t>(j)];
    }
    for (int i = 0; i < om; ++i) {
        const int i1 = Mod(i + 1, om);
        // Share of the way from this vertex to the next at which their joint lies. Two copied
        // segments give 1 / (1 + 1) = 0.5, the midpoint; s = 2 followed by t = 1 gives about 0.67.
        oc.betas[static_cast<size_t>(i)] = s[static_cast<size_t>(i)] / (s[static_cast<size_t>(i)] + t[static_cast<size_t>(i1)]);
    }
    oc.has_alpha = 1;
}

} // namespace

// Gives the per-segment arrays the same length and discards earlier content. Control points start
// at zero, and for corners from SmoothVertices controls[i][0] stays so, as a corner has no use for
// it.
void PRIVATE_CURVE_TYPE::Resize(int n)
{
    count = n;
    tags.assign(static_cast<size_t>(n), SegmentTag::Curve);
    controls.assign(static_cast<size_t>(n), {});
    vertices.assign(static_cast<size_t>(n), {});
    alphas.assign(static_cast<size_t>(n), 0);
    raw_alphas.assign(static_cast<size_t>(n), 0);
    betas.assign(static_cast<size_t>(n), 0);
}

// Runs the stages in a fixed order, each reading what the one before left in the path's detail.
// Outlines finished before a stop or a lack of memory keep their curves. Exceptions other than
// std::bad_alloc, such as one thrown by the stop check, pass through to the caller.
int32_t ProcessPaths(PATH_TYPE* first, const TraceCoreParams& params, const TraceStopCheck& stop)
{
    try {
        for (PATH_TYPE* p = first; p; p = p->next) {
            if (stop && stop())
                return 2;
            PRIVATE_PATH_TYPE& pp = p->detail;
            // Fewer than two points make no outline; such a path keeps an empty curve and a null
            // final_curve, and the trace goes on.
            if (pp.point_count < 2)
                continue;
            PrepareSums(pp);
            ComputeStraightRuns(pp);
            FindOptimalPolygon(pp);
            FitVertices(pp);
            SmoothVertices(pp.smooth_curve, p->sign, params.corner_threshold);
            if (params.optimize_curves) {
                OptimizeCurves(pp, params.curve_tolerance);
                // Points into the same detail object, so copying or moving that object would leave
                // the pointer aimed at the old one.
                pp.final_curve = &pp.optimal_curve;
            } else {
                pp.final_curve = &pp.smooth_curve;
            }
            // Only the public part is copied; vertices, alphas and betas remain reachable through
            // final_curve.
            p->curve.count = pp.final_curve->count;
            p->curve.tags = pp.final_curve->tags;
            p->curve.controls = pp.final_curve->controls;
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}
