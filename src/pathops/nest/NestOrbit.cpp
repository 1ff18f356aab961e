/*
 * Traces the no-fit polygon of two parts: the path that B's first point follows while B slides
 * round A, outside or inside, without turning. The orbit places B touching A, gathers the
 * contacts, turns them into candidate moves and takes the one that carries B furthest before it
 * hits A, until the path meets itself. The slide, projection and crossing tests below serve that
 * walk and the search for an inside start. B's position lives only in its offsets, which the walk
 * and the search keep changing while its points stay as given.
 */
#include "pathops/nest/NestOrbit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTol = NestPart::tolerance;

// The bound is strict: a difference of exactly the tolerance already counts as different.
bool Near(double a, double b)
{
    return std::abs(a - b) < kTol;
}

bool Near(const NestPoint& a, const NestPoint& b)
{
    return Near(a.x, b.x) && Near(a.y, b.y);
}

// Adds the part's offset, so tests on placed parts must read points through here; reading `points`
// directly is right only for an offset of zero or for differences within one part.
NestPoint At(const NestPart& part, std::size_t i)
{
    return {part.points[i].x + part.offsetX, part.points[i].y + part.offsetY};
}

/// A copy that repeats its first point at the end, so that every edge is a
/// pair of consecutive points.
NestPart Closed(const NestPart& part)
{
    NestPart copy = part;
    // The comparison is exact, so a last point that is merely close to the first still gets a
    // short closing edge. An empty part stays empty.
    if (!copy.points.empty() &&
        (copy.points.back().x != copy.points.front().x || copy.points.back().y != copy.points.front().y))
        copy.points.push_back(copy.points.front());
    return copy;
}

// Scales the vector to length 1 in place. A zero vector would divide by zero and turn into NaN, so
// it has to be filtered out before the call.
double NormalizeVector(NestPoint& v)
{
    const double length2 = v.x * v.x + v.y * v.y;
    if (Near(length2, 1))
        return length2;
    const double length = std::sqrt(length2);
    v.x /= length;
    v.y /= length;
    return length;
}

// Intersects the two infinite lines in the form ax + by + c = 0 and then checks that the point
// lies within both segments. Shared end points count as a hit, so callers that allow touching must
// sort that out first.
std::optional<NestPoint> SegmentIntersection(const NestPoint& a, const NestPoint& b, const NestPoint& e,
                                             const NestPoint& f)
{
    const double a1 = b.y - a.y, b1 = a.x - b.x, c1 = b.x * a.y - a.x * b.y;
    const double a2 = f.y - e.y, b2 = e.x - f.x, c2 = f.x * e.y - e.x * f.y;
    const double denom = a1 * b2 - a2 * b1;
    const double x = (b1 * c2 - b2 * c1) / denom, y = (a2 * c1 - a1 * c2) / denom;
    // Parallel lines make the denominator 0 and the result infinite or NaN, which this turns into
    // no intersection.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    // An axis on which the segment is flat within the tolerance is not checked, since rounding
    // alone could push the point out of so thin a range.
    auto outside = [](double v, double p, double q) {
        return std::abs(p - q) > kTol && (v < std::min(p, q) || v > std::max(p, q));
    };
    if (outside(x, a.x, b.x) || outside(y, a.y, b.y) || outside(x, e.x, f.x) || outside(y, e.y, f.y))
        return std::nullopt;
    return NestPoint{x, y};
}

// The signed distance from p to the segment when travelling along `normal`, negative when the
// segment lies behind. For p (0,0), a segment from (-1,5) to (1,5) and normal (0,1), the result is
// 5. With `infinite` the segment is extended to its whole line.
std::optional<double> SegmentPointDistance(const NestPoint& p, const NestPoint& s1, const NestPoint& s2,
                                           NestPoint normal, bool infinite)
{
    NormalizeVector(normal);
    const NestPoint dir{normal.y, -normal.x};
    // The `d` values place the points across the travel, the `n` values along it.
    const double pd = p.x * dir.x + p.y * dir.y, s1d = s1.x * dir.x + s1.y * dir.y, s2d = s2.x * dir.x + s2.y * dir.y;
    const double pn = p.x * normal.x + p.y * normal.y, s1n = s1.x * normal.x + s1.y * normal.y,
                 s2n = s2.x * normal.x + s2.y * normal.y;
    if (!infinite) {
        // A point level with an end of the segment counts as passing it. This also rejects a
        // segment parallel to the travel, for which the division below would be by zero.
        const bool before = (pd < s1d || Near(pd, s1d)) && (pd < s2d || Near(pd, s2d));
        const bool after = (pd > s1d || Near(pd, s1d)) && (pd > s2d || Near(pd, s2d));
        if (before || after)
            return std::nullopt;
    }
    return -((s1n - s2n) * (s1d - pd) / (s1d - s2d) + (pn - s1n));
}

std::optional<double> PointDistance(const NestPoint& p, const NestPoint& s1, const NestPoint& s2, NestPoint normal)
{
    return SegmentPointDistance(p, s1, s2, normal, false);
}

/// How far EF can move along the direction before it meets AB.
std::optional<double> SegmentDistance(const NestPoint& a, const NestPoint& b, const NestPoint& e,
                                      const NestPoint& f, const NestPoint& direction)
{
    const NestPoint normal{direction.y, -direction.x}, reverse{-direction.x, -direction.y};
    auto dot = [](const NestPoint& p, const NestPoint& v) { return p.x * v.x + p.y * v.y; };
    // The dots place the points across the travel and the crosses along it: the dots decide
    // whether the segments can meet at all, the crosses how far apart they are.
    const double dotA = dot(a, normal), dotB = dot(b, normal), dotE = dot(e, normal), dotF = dot(f, normal);
    const double crossA = dot(a, direction), crossB = dot(b, direction), crossE = dot(e, direction),
                 crossF = dot(f, direction);
    const double abMin = std::min(dotA, dotB), abMax = std::max(dotA, dotB);
    const double efMin = std::min(dotE, dotF), efMax = std::max(dotE, dotF);
    // Segments whose spans across the travel only share an end glide past each other and do not
    // block the move.
    if (Near(abMax, efMin) || Near(abMin, efMax) || abMax < efMin || abMin > efMax)
        return std::nullopt;
    // The share of the combined span that both segments cover, left at 1 when one span strictly
    // contains the other. Spans 0 to 4 and 3 to 7 give 1/7. It shrinks the distance tested in
    // `touching`, so that a sliver of overlap counts as none.
    double overlap = 1;
    if (!((abMax > efMax && abMin < efMin) || (efMax > abMax && efMin < abMin)))
        overlap = (std::min(abMax, efMax) - std::max(abMin, efMin)) / (std::max(abMax, efMax) - std::min(abMin, efMin));

    const double crossABE = (e.y - a.y) * (b.x - a.x) - (e.x - a.x) * (b.y - a.y);
    const double crossABF = (f.y - a.y) * (b.x - a.x) - (f.x - a.x) * (b.y - a.y);
    // Both segments lie on one line. They block only when they run opposite ways and the move goes
    // against AB's normal: AB from (0,0) to (4,0) has the normal (0,-1), so with EF from (3,0) to
    // (1,0) the direction (0,1) gives 0 and (0,-1) gives no contact.
    if (Near(crossABE, 0) && Near(crossABF, 0)) {
        NestPoint abNorm{b.y - a.y, a.x - b.x}, efNorm{f.y - e.y, e.x - f.x};
        NormalizeVector(abNorm);
        NormalizeVector(efNorm);
        if (std::abs(abNorm.y * efNorm.x - abNorm.x * efNorm.y) < kTol && abNorm.y * efNorm.y + abNorm.x * efNorm.x < 0) {
            const double normdot = abNorm.y * direction.y + abNorm.x * direction.x;
            if (!Near(normdot, 0) && normdot < 0)
                return 0.0;
        }
        return std::nullopt;
    }

    std::vector<double> distances;
    // A vertex touching the other segment counts only when the rest of its
    // segment does not move away from it.
    auto touching = [&](const NestPoint& p, const NestPoint& other, const NestPoint& s1, const NestPoint& s2,
                        const NestPoint& along) {
        std::optional<double> d = PointDistance(p, s1, s2, along);
        if (d && Near(*d, 0)) {
            // The unbounded call cannot divide by zero here, because the bounded call above has
            // already rejected a segment parallel to the travel.
            const std::optional<double> o = SegmentPointDistance(other, s1, s2, along, true);
            if (o && (*o < 0 || Near(*o * overlap, 0)))
                d.reset();
        }
        if (d)
            distances.push_back(*d);
    };
    // Vertices level with each other across the travel meet head on, so their distance is the
    // plain difference along it. `PointDistance` would reject them as lying at the segment's end.
    if (Near(dotA, dotE))
        distances.push_back(crossA - crossE);
    else if (Near(dotA, dotF))
        distances.push_back(crossA - crossF);
    else if (dotA > efMin && dotA < efMax)
        touching(a, b, e, f, reverse);
    if (Near(dotB, dotE))
        distances.push_back(crossB - crossE);
    else if (Near(dotB, dotF))
        distances.push_back(crossB - crossF);
    else if (dotB > efMin && dotB < efMax)
        touching(b, a, e, f, reverse);
    if (dotE > abMin && dotE < abMax)
        touching(e, f, a, b, direction);
    if (dotF > abMin && dotF < abMax)
        touching(f, e, a, b, direction);
    if (distances.empty())
        return std::nullopt;
    // The nearest contact may be negative, meaning it lies behind; `SlideDistance` drops those.
    return *std::ranges::min_element(distances);
}

// Tells whether an outline that touches `other` between p and q really passes through it: one
// neighbour must be inside and the other outside. A neighbour on the outline itself (-1) is no
// crossing.
bool CrossesAt(const NestPoint& p, const NestPoint& q, const NestPart& other)
{
    const int a = PointInPolygon(p.x, p.y, other), b = PointInPolygon(q.x, q.y, other);
    return (a == 1 && b == 0) || (a == 0 && b == 1);
}

/// The cyclic neighbour index, stepping over a neighbour that repeats the point.
std::size_t Neighbour(const NestPart& part, std::size_t from, std::size_t of, int step)
{
    const std::size_t n = part.points.size();
    auto next = [&](std::size_t i) { return step < 0 ? (i == 0 ? n - 1 : i - 1) : (i + 1 == n ? 0 : i + 1); };
    std::size_t k = next(from);
    // In a closed copy of a square the point before index 0 is index 4, which repeats it, so the
    // result is index 3. Only one repeat is stepped over.
    if (Near(part.points[k], part.points[of]))
        k = next(k);
    return k;
}

} // namespace

// True only strictly between the ends: on the segment (0,0) to (4,0) the point (2,0) counts and
// (4,0) does not. The callers test the end points separately.
bool IsPointOnSegment(const NestPoint& a, const NestPoint& b, const NestPoint& p)
{
    // Upright and level segments come first because the plain range check below would reject a
    // point that is off their line by less than the tolerance.
    if (Near(a.x, b.x) && Near(p.x, a.x))
        return !Near(p.y, b.y) && !Near(p.y, a.y) && p.y < std::max(b.y, a.y) && p.y > std::min(b.y, a.y);
    if (Near(a.y, b.y) && Near(p.y, a.y))
        return !Near(p.x, b.x) && !Near(p.x, a.x) && p.x < std::max(b.x, a.x) && p.x > std::min(b.x, a.x);
    if ((p.x < a.x && p.x < b.x) || (p.x > a.x && p.x > b.x) || (p.y < a.y && p.y < b.y) || (p.y > a.y && p.y > b.y))
        return false;
    if (Near(p, a) || Near(p, b))
        return false;
    // The cross product is the distance from the line times the segment's length, so a longer
    // segment accepts a smaller deviation.
    if (std::abs((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y)) > kTol)
        return false;
    const double dot = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
    const double length2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    return !(dot < 0 || Near(dot, 0) || dot > length2 || Near(dot, length2));
}

// Returns 1 inside, 0 outside and -1 on the outline or for fewer than three points. It counts the
// edges to the right of the point and works on open and closed point lists alike.
int PointInPolygon(double x, double y, const NestPart& part)
{
    const std::size_t n = part.points.size();
    if (n < 3)
        return -1;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const NestPoint pi = At(part, i), pj = At(part, j);
        if (Near(pi, {x, y}) || IsPointOnSegment(pi, pj, {x, y}))
            return -1;
        if (Near(pi, pj))
            continue;
        // Testing each end with the same strict comparison counts a vertex shared by two edges
        // once, and skips level edges, which would divide by zero.
        if ((y < pi.y) != (y < pj.y) && x < (pj.x - pi.x) * (y - pi.y) / (pj.y - pi.y) + pi.x)
            inside = !inside;
    }
    return inside ? 1 : 0;
}

// Reports outlines that cross, not ones that merely touch; a part lying wholly inside the other
// gives false too. Only consecutive points form edges, so both parts must repeat their first point
// for the closing edge to be tested.
bool PolygonsIntersect(const NestPart& a, const NestPart& b)
{
    if (a.points.size() == 1)
        return false;
    for (std::size_t i = 0; i + 1 < a.points.size(); ++i) {
        for (std::size_t j = 0; j + 1 < b.points.size(); ++j) {
            const NestPoint a1 = At(a, i), a2 = At(a, i + 1), b1 = At(b, j), b2 = At(b, j + 1);
            const NestPoint a0 = At(a, Neighbour(a, i, i, -1)), a3 = At(a, Neighbour(a, i + 1, i + 1, +1));
            const NestPoint b0 = At(b, Neighbour(b, j, j, -1)), b3 = At(b, Neighbour(b, j + 1, j + 1, +1));
            // The four touching cases are settled by the neighbours of the touching vertex. Each
            // then skips the general test, which would report the shared point as an intersection.
            if (IsPointOnSegment(a1, a2, b1) || Near(a1, b1)) {
                if (CrossesAt(b0, b2, a))
                    return true;
                continue;
            }
            if (IsPointOnSegment(a1, a2, b2) || Near(a2, b2)) {
                if (CrossesAt(b1, b3, a))
                    return true;
                continue;
            }
            if (IsPointOnSegment(b1, b2, a1) || Near(a1, b2)) {
                if (CrossesAt(a0, a2, b))
                    return true;
                continue;
            }
            if (IsPointOnSegment(b1, b2, a2) || Near(a2, b1)) {
                if (CrossesAt(a1, a3, b))
                    return true;
                continue;
            }
            if (SegmentIntersection(b1, b2, a1, a2))
                return true;
        }
    }
    return false;
}

// How far B can move along the direction before one of its edges meets A, the smallest over all
// edge pairs; null when nothing lies ahead. The direction is normalised first so that the result
// is a length.
std::optional<double> SlideDistance(const NestPart& aIn, const NestPart& bIn, NestPoint direction)
{
    const NestPart a = Closed(aIn), b = Closed(bIn);
    NormalizeVector(direction);
    std::optional<double> best;
    for (std::size_t i = 0; i + 1 < b.points.size(); ++i) {
        const NestPoint b1 = At(b, i), b2 = At(b, i + 1);
        if (Near(b1, b2))
            continue;
        for (std::size_t j = 0; j + 1 < a.points.size(); ++j) {
            const NestPoint a1 = At(a, j), a2 = At(a, j + 1);
            if (Near(a1, a2))
                continue;
            const std::optional<double> d = SegmentDistance(a1, a2, b1, b2, direction);
            // Contacts behind B are ignored, but one that rounding has made slightly negative
            // still counts as touching.
            if (d && (!best || *d < *best) && (*d > 0 || Near(*d, 0)))
                best = d;
        }
    }
    return best;
}

// Finds the nearest edge of A ahead of each vertex of B, then returns the greatest of those
// distances: vertices with 2 and 5 to go give 5. Null when no vertex faces an edge.
std::optional<double> ProjectionDistance(const NestPart& aIn, const NestPart& bIn, NestPoint direction)
{
    const NestPart a = Closed(aIn), b = Closed(bIn);
    std::optional<double> best;
    for (std::size_t i = 0; i < b.points.size(); ++i) {
        const NestPoint p = At(b, i);
        std::optional<double> nearest;
        for (std::size_t j = 0; j + 1 < a.points.size(); ++j) {
            const NestPoint s1 = At(a, j), s2 = At(a, j + 1);
            // An edge parallel to the direction can't be hit from the side.
            if (std::abs((s2.y - s1.y) * direction.x - (s2.x - s1.x) * direction.y) < kTol)
                continue;
            const std::optional<double> d = PointDistance(p, s1, s2, direction);
            if (d && (!nearest || *d < *nearest))
                nearest = d;
        }
        if (nearest && (!best || *nearest > *best))
            best = nearest;
    }
    return best;
}

// Looks for an offset of B that touches A without crossing it, on the wanted side. Each vertex of
// B is put on each vertex of A and, if that fails, slid along the edge that follows. A's offset
// must be 0, since the placement uses its raw points.
std::optional<NestPoint> SearchStartPoint(const NestPart& aIn, const NestPart& bIn, bool inside)
{
    NestPart a = Closed(aIn), b = Closed(bIn);
    if (a.points.size() < 3 || b.points.empty())
        return std::nullopt;
    // The state of B: that of its first vertex off A's outline.
    auto state = [&](int previous) {
        for (std::size_t k = 0; k < b.points.size(); ++k) {
            const NestPoint p = At(b, k);
            const int in = PointInPolygon(p.x, p.y, a);
            if (in != -1)
                return in;
        }
        return previous;
    };
    auto accepted = [&](int in) { return in != -1 && (in == 1) == inside && !PolygonsIntersect(a, b); };
    for (std::size_t i = 0; i + 1 < a.points.size(); ++i) {
        for (std::size_t j = 0; j < b.points.size(); ++j) {
            b.offsetX = a.points[i].x - b.points[j].x;
            b.offsetY = a.points[i].y - b.points[j].y;
            int in = state(-1);
            // With every vertex of B on A's outline, its side can't be told, and the whole search
            // ends.
            if (in == -1)
                return std::nullopt;
            if (accepted(in))
                return NestPoint{b.offsetX, b.offsetY};
            NestPoint v{a.points[i + 1].x - a.points[i].x, a.points[i + 1].y - a.points[i].y};
            const std::optional<double> d1 = ProjectionDistance(a, b, v);
            const std::optional<double> d2 = ProjectionDistance(b, a, {-v.x, -v.y});
            std::optional<double> d = d1 && d2 ? std::min(*d1, *d2) : d1 ? d1 : d2;
            if (!d || Near(*d, 0) || *d < 0)
                continue;
            const double v2 = v.x * v.x + v.y * v.y;
            // The slide stops at the end of the edge: for an edge of length 10, a distance of 4
            // scales it by 0.4, while 15 leaves it whole.
            if (*d * *d < v2 && !Near(*d * *d, v2)) {
                const double scale = *d / std::sqrt(v2);
                v.x *= scale;
                v.y *= scale;
            }
            b.offsetX += v.x;
            b.offsetY += v.y;
            in = state(in);
            if (accepted(in))
                return NestPoint{b.offsetX, b.offsetY};
        }
    }
    return std::nullopt;
}

// The result holds one polygon, or none when a part has fewer than three points, no inside start
// exists or B can't move. It is in A's own coordinates, as both given offsets are replaced.
std::vector<std::unique_ptr<NestPart>> OrbitalNoFitPolygon(const NestPart& aIn, const NestPart& bIn, bool inside)
{
    std::vector<std::unique_ptr<NestPart>> result;
    if (aIn.points.size() < 3 || bIn.points.size() < 3)
        return result;
    NestPart a = aIn, b = bIn;
    a.offsetX = a.offsetY = 0;
    std::size_t minA = 0, maxB = 0;
    for (std::size_t i = 1; i < a.points.size(); ++i)
        if (a.points[i].y < a.points[minA].y)
            minA = i;
    for (std::size_t i = 1; i < b.points.size(); ++i)
        if (b.points[i].y > b.points[maxB].y)
            maxB = i;
    // Joining A's lowest-y vertex to B's highest-y vertex puts B entirely on one side of A, so the
    // outer start touches without overlapping.
    NestPoint start{a.points[minA].x - b.points[maxB].x, a.points[minA].y - b.points[maxB].y};
    if (inside) {
        const std::optional<NestPoint> found = SearchStartPoint(a, b, true);
        if (!found)
            return result;
        start = *found;
    }
    b.offsetX = start.x;
    b.offsetY = start.y;
    auto nfp = std::make_unique<NestPart>();
    NestPoint reference{b.points[0].x + start.x, b.points[0].y + start.y};
    const NestPoint origin = reference;
    nfp->points.push_back(reference);

    const std::size_t na = a.points.size(), nb = b.points.size();
    std::optional<NestPoint> previous;
    // The limit ends the walk should the path never return to an earlier point.
    for (std::size_t step = 0; step < 10 * (na + nb); ++step) {
        struct Touch
        {
            // 0 is vertex on vertex, 1 is a vertex of B inside an edge of A, 2 is a vertex of A
            // inside an edge of B.
            int kind;
            // For an edge, the index of its end point is kept, so the point before it is the
            // edge's start.
            std::size_t ia, ib;
        };
        std::vector<Touch> touches;
        for (std::size_t i = 0; i < na; ++i) {
            const std::size_t ni = i + 1 == na ? 0 : i + 1;
            for (std::size_t j = 0; j < nb; ++j) {
                const std::size_t nj = j + 1 == nb ? 0 : j + 1;
                const NestPoint bj = At(b, j);
                if (Near(a.points[i], bj))
                    touches.push_back({0, i, j});
                else if (IsPointOnSegment(a.points[i], a.points[ni], bj))
                    touches.push_back({1, ni, j});
                else if (IsPointOnSegment(bj, At(b, nj), a.points[i]))
                    touches.push_back({2, i, nj});
            }
        }
        std::vector<NestPoint> vectors;
        for (const Touch& t : touches) {
            const NestPoint va = a.points[t.ia], pa = a.points[t.ia == 0 ? na - 1 : t.ia - 1],
                            xa = a.points[t.ia + 1 == na ? 0 : t.ia + 1];
            const NestPoint vb = b.points[t.ib], pb = b.points[t.ib == 0 ? nb - 1 : t.ib - 1],
                            xb = b.points[t.ib + 1 == nb ? 0 : t.ib + 1];
            const double ox = b.offsetX, oy = b.offsetY;
            if (t.kind == 0) {
                // B can follow either edge of A away from the vertex, or move so that either of
                // its own edges glides along it; the latter vectors point towards B's vertex
                // because it is B that moves.
                vectors.push_back({pa.x - va.x, pa.y - va.y});
                vectors.push_back({xa.x - va.x, xa.y - va.y});
                vectors.push_back({vb.x - pb.x, vb.y - pb.y});
                vectors.push_back({vb.x - xb.x, vb.y - xb.y});
            } else if (t.kind == 1) {
                // Moves B's vertex to one end or the other of the edge it lies on.
                vectors.push_back({va.x - (vb.x + ox), va.y - (vb.y + oy)});
                vectors.push_back({pa.x - (vb.x + ox), pa.y - (vb.y + oy)});
            } else {
                // Moves B until one end or the other of its edge reaches A's vertex.
                vectors.push_back({va.x - (vb.x + ox), va.y - (vb.y + oy)});
                vectors.push_back({va.x - (pb.x + ox), va.y - (pb.y + oy)});
            }
        }
        std::optional<NestPoint> translate;
        double maxD = 0;
        for (const NestPoint& v : vectors) {
            if (v.x == 0 && v.y == 0)
                continue;
            // Without this check the longest move could be the one just made, reversed, and B
            // would swing to and fro.
            if (previous && v.x * previous->x + v.y * previous->y < 0) {
                // Straight back the way it came.
                NestPoint u = v, pu = *previous;
                NormalizeVector(u);
                NormalizeVector(pu);
                if (std::abs(u.y * pu.x - u.x * pu.y) < 0.0001)
                    continue;
            }
            const double length2 = v.x * v.x + v.y * v.y;
            std::optional<double> d = SlideDistance(a, b, v);
            // A contact is only followed to the end of its vector, even if nothing blocks B
            // further on, because new contacts decide the next move there.
            if (!d || *d * *d > length2)
                d = std::sqrt(length2);
            // Starting from 0 with a strict comparison leaves out blocked moves; among equal
            // distances the first wins.
            if (*d > maxD) {
                maxD = *d;
                translate = v;
            }
        }
        if (!translate || Near(maxD, 0))
            return result; // the orbit failed
        previous = translate;
        // A blocked move is cut to the distance found: (6,8) with 5 free is scaled by 0.5 to
        // (3,4).
        const double length2 = translate->x * translate->x + translate->y * translate->y;
        if (maxD * maxD < length2 && !Near(maxD * maxD, length2)) {
            const double scale = std::sqrt(maxD * maxD / length2);
            translate->x *= scale;
            translate->y *= scale;
        }
        reference.x += translate->x;
        reference.y += translate->y;
        // The start point is not added again, so the polygon is left open, without a repeated last
        // point.
        if (Near(reference, origin))
            break;
        // Meeting any earlier point also closes the walk; the latest one is left out because it is
        // where this step began.
        bool looped = false;
        for (std::size_t i = 0; i + 1 < nfp->points.size() && !looped; ++i)
            looped = Near(reference, nfp->points[i]);
        if (looped)
            break;
        nfp->points.push_back(reference);
        // B must move by the same step as the reference point, or the next contacts would be
        // sought at the old position.
        b.offsetX += translate->x;
        b.offsetY += translate->y;
    }
    nfp->UpdateBounds();
    result.push_back(std::move(nfp));
    return result;
}
