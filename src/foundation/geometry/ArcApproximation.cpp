/*
 * Fits a cubic curve with pairs of tangent arcs and appends the pieces in curve order. FitBiarc
 * solves for the point where the two arcs meet; when they stray too far it hands the curve to
 * SubdivideForArcs, which halves it and calls FitBiarc on each half one depth further. The two
 * call each other until a piece fits or the depth limit ends the splitting. The record list is the
 * only thing they build up together, so the first half must be finished before the second.
 */
#include "foundation/geometry/ArcApproximation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kShortChord = 10.0;
constexpr double kVanishing = 1e-10;
constexpr double kLargestCentre = 1000000.0;
constexpr int kInitialSamples = 10;
constexpr int kMaxSamplingPasses = 4;

double Length(const CQN_Point& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A zero vector stays zero instead of being divided by its length.
CQN_Point Unit(const CQN_Point& v)
{
    const double l = Length(v);
    return l > 0 ? CQN_Point(v.x / l, v.y / l) : CQN_Point();
}

void AddLine(std::vector<ArcSegmentRecord>& records, const CQN_Point& from, const CQN_Point& to)
{
    ArcSegmentRecord r;
    r.type = ArcSegmentType::Line;
    r.start = from;
    r.end = to;
    records.push_back(r);
}

void AddArc(std::vector<ArcSegmentRecord>& records, const CQN_Point& from, const CQN_Point& to,
            const CQN_Point& centre, double sweep)
{
    ArcSegmentRecord r;
    r.type = ArcSegmentType::Arc;
    r.start = from;
    r.end = to;
    r.centre = centre;
    r.sweep = sweep;
    // Needs the sweep set first, since the flag is derived from its sign.
    SetArcDirectionFlag(r);
    records.push_back(r);
}

CQN_Point CurvePoint(const CurveNode& a, const CurveNode& b, double t)
{
    const CQN_Point& p0 = a.anchor;
    const CQN_Point& p1 = a.out;
    const CQN_Point& p2 = b.in;
    const CQN_Point& p3 = b.anchor;
    const CQN_Point q0 = p0 + (p1 - p0) * t, q1 = p1 + (p2 - p1) * t, q2 = p2 + (p3 - p2) * t;
    const CQN_Point r0 = q0 + (q1 - q0) * t, r1 = q1 + (q2 - q1) * t;
    return r0 + (r1 - r0) * t;
}

/// The largest distance of the curve from its chord, at the finest sampling
/// the biarc deviation uses.
double ChordDeviation(const CurveNode& first, const CurveNode& second)
{
    // Equals the last sample count of BiarcDeviation: 10 doubled three times. The end points lie
    // on the chord, so the loop leaves them out.
    constexpr int kSamples = 80;
    const CQN_Point a = first.anchor, d = second.anchor - a;
    const double dd = CQN_Point::Dot(d, d);
    double maximum = 0;
    for (int j = 1; j < kSamples; ++j) {
        const CQN_Point w = CurvePoint(first, second, static_cast<double>(j) / kSamples) - a;
        // The clamp measures to the chord as a segment, not as an endless line. With both anchors
        // in one place, t is 0 and the distance runs to that anchor.
        const double t = dd > 0 ? std::clamp(CQN_Point::Dot(w, d) / dd, 0.0, 1.0) : 0.0;
        maximum = std::max(maximum, Length(w - d * t));
    }
    return maximum;
}

} // namespace

void SetArcDirectionFlag(ArcSegmentRecord& record)
{
    record.clockwise = record.sweep < 0;
}

bool ApproximateCurveWithArcs(std::vector<ArcSegmentRecord>& records, double p0x, double p0y, double p1x,
                              double p1y, double p2x, double p2y, double p3x, double p3y,
                              const BiarcSettings& settings)
{
    records.clear();
    // The outer handles are set to their anchors because the fit reads only the two handles
    // between the anchors.
    const CurveNode first{{p0x, p0y}, {p0x, p0y}, {p1x, p1y}};
    const CurveNode second{{p2x, p2y}, {p3x, p3y}, {p3x, p3y}};
    return FitBiarc(records, first, second, 0, settings);
}

void SplitCurveNodes(const CurveNode& first, const CurveNode& second, double t, CurveNode out[3])
{
    const CQN_Point p0 = first.anchor, p1 = first.out, p2 = second.in, p3 = second.anchor;
    const CQN_Point a = p0 + (p1 - p0) * t, b = p1 + (p2 - p1) * t, c = p2 + (p3 - p2) * t;
    const CQN_Point d = a + (b - a) * t, e = b + (c - b) * t;
    const CQN_Point m = d + (e - d) * t;
    out[0] = {first.in, p0, a};
    // d, m and e lie on one line, so both halves have the same tangent at the joint and the arcs
    // fitted to them meet smoothly.
    out[1] = {d, m, e};
    out[2] = {c, p3, second.out};
}

bool SubdivideForArcs(std::vector<ArcSegmentRecord>& records, const CurveNode& first, const CurveNode& second,
                      int depth, const BiarcSettings& settings)
{
    // With the default limit of 4, a curve is halved at most four times in a row, which gives at
    // most 16 pieces.
    if (depth >= settings.depthLimit) {
        AddLine(records, first.anchor, second.anchor);
        return true;
    }
    CurveNode nodes[3];
    SplitCurveNodes(first, second, 0.5, nodes);
    if (!FitBiarc(records, nodes[0], nodes[1], depth + 1, settings))
        return false;
    return FitBiarc(records, nodes[1], nodes[2], depth + 1, settings);
}

bool ArcThroughTangentPoint(const CQN_Point& s, const CQN_Point& q, const CQN_Point& e, CQN_Point& centre,
                            double& sweep, const BiarcSettings& settings)
{
    const CQN_Point m = (s + e) * 0.5;
    const double l = Length(m - q);
    if (l == 0)
        return false;
    const double h = Length(m - s);
    const CQN_Point u = (q - m) * (1.0 / l);
    // The centre lies on the line from q through the chord's middle m, beyond m by h * h / l,
    // which holds when q is equally far from s and e. For s (2, 0), q (1, 1), e (0, 0): m is (1,
    // 0), h and l are 1, and the centre is (1, -1).
    const CQN_Point c = m - u * (h * h / l);
    const double twoPi = 2 * kPi;
    const double as = WrapModulo(std::atan2(s.y - c.y, s.x - c.x), twoPi);
    const double aq = WrapModulo(std::atan2(q.y - c.y, q.x - c.x), twoPi);
    const double ae = WrapModulo(std::atan2(e.y - c.y, e.x - c.x), twoPi);
    // The arc must pass on the side of the apex q. In the example above the directions are 45, 90
    // and 135 degrees, q lies between the ends, and the sweep stays +90. When q is not passed on
    // the way, a full turn is taken off so that the arc runs the other way round.
    double w = WrapModulo(ae - as, twoPi);
    if (ae > as) {
        if (aq < as || aq > ae)
            w -= twoPi;
    } else if (ae < aq && aq < as) {
        w -= twoPi;
    }
    // A nearly straight arc has its centre very far off; FitBiarc then splits the piece or draws a
    // line.
    if (std::fabs(c.x) > kLargestCentre || std::fabs(c.y) > kLargestCentre)
        return false;
    if (Length(c - s) < settings.radiusTolerance * settings.radiusTolerance)
        return false;
    centre = c;
    sweep = w;
    return true;
}

double DistanceToArc(const CQN_Point& p, const ArcSegmentRecord& arc, CQN_Point& nearest,
                     const BiarcSettings& settings)
{
    const CQN_Point o = arc.centre;
    const double r = Length(arc.start - o);
    if (!(r > 0)) {
        nearest = CQN_Point();
        return 0;
    }
    // The foot of p on the full circle. It counts only if it falls within the sweep; otherwise the
    // nearer end point of the arc does.
    const CQN_Point a = o + Unit(p - o) * r;
    double e = std::atan2(a.y - o.y, a.x - o.x) - std::atan2(arc.start.y - o.y, arc.start.x - o.x);
    const double w = arc.sweep;
    if (e * w < 0)
        e += e > 0 ? -kPi : kPi;
    const double g = settings.angleTolerance;
    // The first range serves positive sweeps, the second negative ones, and the last term accepts
    // a foot within the tolerance of either end.
    const bool facing =
        (-g <= e && e <= w + g) || (w - g <= e && e <= g) || std::min(std::fabs(e), std::fabs(e - w)) < g;
    if (facing) {
        nearest = a;
        return Length(p - a);
    }
    const double toStart = Length(p - arc.start), toEnd = Length(p - arc.end);
    if (toEnd > toStart) {
        nearest = arc.start;
        return toStart;
    }
    nearest = arc.end;
    return toEnd;
}

double BiarcDeviation(const CurveNode& first, const CurveNode& second, const ArcSegmentRecord& arc1,
                      const ArcSegmentRecord& arc2, double convergence, const BiarcSettings& settings)
{
    int n = kInitialSamples;
    double maximum = 0;
    for (int pass = 0; pass < kMaxSamplingPasses; ++pass) {
        const double before = maximum;
        for (int j = 0; j <= n; ++j) {
            const CQN_Point p = CurvePoint(first, second, static_cast<double>(j) / n);
            CQN_Point ignored;
            const double d = std::min(DistanceToArc(p, arc1, ignored, settings),
                                      DistanceToArc(p, arc2, ignored, settings));
            if (d > maximum)
                maximum = d;
        }
        n *= 2;
        // Stops once a finer pass raises the maximum by no more than convergence. With 0.01,
        // maxima of 0.5 and then 0.505 end the loop after the second pass.
        if (!(maximum - before > convergence))
            break;
    }
    return maximum;
}

bool FitBiarc(std::vector<ArcSegmentRecord>& records, const CurveNode& first, const CurveNode& second,
              int depth, const BiarcSettings& settings)
{
    const CQN_Point p0 = first.anchor, p1 = first.out, p2 = second.in, p3 = second.anchor;
    const auto line = [&] {
        AddLine(records, p0, p3);
        return true;
    };
    CQN_Point t0 = p1 - p0, t1 = p3 - p2;
    const CQN_Point c = p0 - p3;
    const double l0 = Length(t0), l1 = Length(t1), chord = Length(c);
    const double a0 = std::atan2(t0.y, t0.x), a1 = std::atan2(t1.y, t1.x);

    // A short, nearly straight piece is not worth an arc: with a chord of 8, both handles must be
    // shorter than 2.
    if (chord < kShortChord && l0 < chord / 4 && l1 < chord / 4)
        return line();

    const double ht = settings.handleTolerance;
    double k = 0;
    if (l1 < ht && l0 < ht)
        return line();
    // A missing handle is replaced: its tangent aims at the other handle's control point, and half
    // the chord stands in for its length in the ratio k.
    if (l1 < ht) {
        t1 = p3 - p1;
        k = 2 * l0 / chord;
    } else if (l0 < ht) {
        t0 = p2 - p0;
        k = chord / (2 * l1);
    } else {
        k = l0 / l1;
    }
    t0 = Unit(t0);
    t1 = Unit(t1);

    // The angle between the tangents brought into [0, pi): a wrap by a
    // truncated quotient leaves differences above pi as they are and takes
    // tangents far apart for parallel ones at some turns of the curve.
    double f = std::fmod(a0 - a1, kPi);
    if (f < 0)
        f += kPi;
    const double at = settings.angleTolerance;
    if (f < at || kPi - f < at) {
        if (chord < ht || Length(t0) < ht || Length(t1) < ht)
            return line();
        // Parallel tangents give a line only when the chord runs along them too, within about 2.6
        // degrees (cosine above 0.999). An S-shaped or U-shaped piece goes on to the biarc.
        if (1 - std::fabs(CQN_Point::Dot(t0, c)) / (Length(t0) * Length(c)) < at)
            return line();
    }

    // The apexes are q1 = p0 + t0 * k * d and q2 = p3 - t1 * d. Requiring their distance to be k *
    // d + d makes the arcs tangent at the joint and gives K * d * d + J * d + M = 0. For p0 (0,
    // 0), p3 (100, 0), t0 (0, 1), t1 (0, -1) and k = 1: M is 10000, J is 0, K is -4, so d is 50
    // and the joint is (50, 50).
    const double M = CQN_Point::Dot(c, c);
    const double J = 2 * CQN_Point::Dot(c, t0 * k + t1);
    const double K = 2 * k * (CQN_Point::Dot(t0, t1) - 1);
    double d = 0;
    // Comes before the other cases because k may be infinite when a handle is missing and the
    // chord is zero.
    if (chord == 0) {
        return SubdivideForArcs(records, first, second, depth, settings);
    } else if (std::fabs(K) < kVanishing && J != 0) {
        // Tangents in the same direction make K vanish, which leaves a linear equation.
        d = -M / J;
    } else if (std::fabs(M) < kVanishing && K != 0) {
        d = -J / K;
    } else if (std::fabs(K) < kVanishing) {
        return SubdivideForArcs(records, first, second, depth, settings);
    } else {
        const double disc = J * J - 4 * K * M;
        if (disc < 0)
            return false;
        // K is negative and M positive here, so the roots have opposite signs and the larger one
        // is the usable length.
        const double r1 = (std::sqrt(disc) - J) / (2 * K), r2 = (-J - std::sqrt(disc)) / (2 * K);
        if (r1 * r2 > 0)
            return false;
        d = std::max(r1, r2);
    }

    const CQN_Point q1 = p0 + t0 * (k * d);
    const CQN_Point q2 = p3 - t1 * d;
    // Divides the line from q1 to q2 in the ratio k * d to d, so each apex is as far from the
    // joint as from its own anchor, as ArcThroughTangentPoint needs.
    const CQN_Point pm = (q1 * d + q2 * (k * d)) * (1.0 / (k * d + d));

    ArcSegmentRecord arc1, arc2;
    arc1.type = arc2.type = ArcSegmentType::Arc;
    arc1.start = p0, arc1.end = pm;
    arc2.start = pm, arc2.end = p3;
    if (!ArcThroughTangentPoint(p0, q1, pm, arc1.centre, arc1.sweep, settings) ||
        !ArcThroughTangentPoint(pm, q2, p3, arc2.centre, arc2.sweep, settings) ||
        Length(arc1.centre - p0) < at || Length(arc2.centre - pm) < at) {
        // A refused arc makes the piece a line only where a line follows it;
        // a piece far from its chord is split, and its halves fit again.
        if (depth < settings.depthLimit && ChordDeviation(first, second) > settings.maximumDeviation)
            return SubdivideForArcs(records, first, second, depth, settings);
        return line();
    }

    // At the depth limit the biarc is kept however far it deviates.
    if (BiarcDeviation(first, second, arc1, arc2, 0.01, settings) > settings.maximumDeviation &&
        depth < settings.depthLimit)
        return SubdivideForArcs(records, first, second, depth, settings);

    // Each arc is judged by its own chord, so one may become a line while its partner stays an
    // arc.
    if (settings.shortArcsAsLines && Length(pm - p0) < kShortChord)
        AddLine(records, p0, pm);
    else
        AddArc(records, p0, pm, arc1.centre, arc1.sweep);
    if (settings.shortArcsAsLines && Length(p3 - pm) < kShortChord)
        AddLine(records, pm, p3);
    else
        AddArc(records, pm, p3, arc2.centre, arc2.sweep);
    return true;
}
