// The outline of a stroke: each segment of the flattened path is a band of
// the line width, each corner a join and each open end a cap, and the union
// of all these pieces is the area the stroke paints.

#include "formats/postscript/PostscriptStrokeOutline.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// How far the flattened curves and arcs may stray from the true ones, in
/// device units.
constexpr double kTolerance = 0.01;
/// Integer steps of the polygon union per device unit.
constexpr double kIntegerScale = 1000.0;
/// Coordinates past this lie beyond any page and are held to it, so that the
/// integer union cannot overflow.
constexpr double kFarthest = 1e12;
constexpr int kMostCurveSteps = 256;

struct Vec
{
    double x = 0, y = 0;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double s)
{
    return {a.x * s, a.y * s};
}
double Cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}
double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
double Length(Vec a)
{
    return std::hypot(a.x, a.y);
}

/// One straight piece of a flattened subpath, with the directions of the
/// path itself at its two ends (a curve's tangents, a line's own), so that
/// the bands of a curve's pieces meet edge to edge and its ends are square
/// to the curve.
struct Segment
{
    Vec a, b;
    Vec alongA, alongB; ///< unit vectors
};

Vec Unit(Vec v, Vec fallback)
{
    const double length = Length(v);
    return length > 1e-12 ? v * (1 / length) : fallback;
}

void AppendLine(std::vector<Segment>& out, Vec a, Vec b)
{
    if (Length(b - a) <= 1e-9)
        return; // repeated points make no segment
    const Vec d = Unit(b - a, {1, 0});
    out.push_back({a, b, d, d});
}

void AppendCurve(std::vector<Segment>& out, Vec p0, Vec p1, Vec p2, Vec p3)
{
    // Enough steps to keep within the tolerance (the bound on a cubic's
    // second differences).
    const double bend = std::max(Length(p0 - p1 * 2 + p2), Length(p1 - p2 * 2 + p3));
    const double wanted = std::ceil(std::sqrt(0.75 * bend / kTolerance));
    const int steps = std::isfinite(wanted) ? std::clamp(static_cast<int>(wanted), 1, kMostCurveSteps) : 1;
    auto point = [&](double t) {
        const double u = 1 - t;
        return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
    };
    auto tangent = [&](double t, Vec chord) {
        const double u = 1 - t;
        return Unit((p1 - p0) * (u * u) + (p2 - p1) * (2 * u * t) + (p3 - p2) * (t * t), chord);
    };
    Vec from = p0;
    double t0 = 0;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const Vec to = point(t);
        if (Length(to - from) > 1e-9) {
            const Vec chord = Unit(to - from, {1, 0});
            out.push_back({from, to, tangent(t0, chord), tangent(t, chord)});
            from = to;
            t0 = t;
        }
    }
}

std::vector<Segment> Flatten(const PostscriptSubpath& sub)
{
    std::vector<Segment> out;
    const auto& points = sub.points;
    if (points.empty())
        return out;
    Vec last{points[0].x, points[0].y};
    for (std::size_t i = 1; i < points.size();) {
        const Vec p{points[i].x, points[i].y};
        if (points[i].isControl && i + 2 < points.size()) {
            const Vec end{points[i + 2].x, points[i + 2].y};
            AppendCurve(out, last, p, {points[i + 1].x, points[i + 1].y}, end);
            last = end;
            i += 3;
            continue;
        }
        AppendLine(out, last, p);
        last = p;
        ++i;
    }
    return out;
}

class Pieces
{
public:
    explicit Pieces(double halfWidth) : half_(halfWidth) {}

    void Polygon(std::initializer_list<Vec> corners)
    {
        ClipperLib::Path path;
        for (const Vec& v : corners)
            path.push_back(Integer(v));
        Add(std::move(path));
    }

    void Disc(Vec centre)
    {
        const double ratio = std::clamp(1 - kTolerance / half_, -1.0, 1.0);
        const double wanted = std::ceil(std::numbers::pi / std::acos(ratio));
        const int steps = std::isfinite(wanted) ? std::clamp(static_cast<int>(wanted), 8, 256) : 8;
        ClipperLib::Path path;
        for (int i = 0; i < steps; ++i) {
            const double angle = 2 * std::numbers::pi * i / steps;
            path.push_back(Integer(centre + Vec{std::cos(angle), std::sin(angle)} * half_));
        }
        Add(std::move(path));
    }

    ClipperLib::Paths Union()
    {
        ClipperLib::Paths result;
        ClipperLib::Clipper clipper;
        try {
            clipper.AddPaths(paths_, ClipperLib::ptSubject, true);
            clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        } catch (const ClipperLib::clipperException&) {
            result.clear(); // coordinates the library refuses paint nothing
        }
        return result;
    }

private:
    static ClipperLib::IntPoint Integer(Vec v)
    {
        auto scaled = [](double d) {
            return static_cast<ClipperLib::cInt>(
                std::llround(std::clamp(d, -kFarthest, kFarthest) * kIntegerScale));
        };
        return {scaled(v.x), scaled(v.y)};
    }

    void Add(ClipperLib::Path path)
    {
        // Every piece turns the same way, so that the nonzero union joins
        // them all instead of cancelling where two overlap.
        if (!ClipperLib::Orientation(path))
            std::reverse(path.begin(), path.end());
        paths_.push_back(std::move(path));
    }

    double half_;
    ClipperLib::Paths paths_;
};

/// The join at vertex `v` from a segment running along `in` to one along
/// `out` (unit vectors): filled on the outer side of the turn. Within a
/// curve the two are one direction, and there is nothing to join.
void Join(Pieces& pieces, const PostscriptPen& pen, double half, Vec v, Vec in, Vec out)
{
    const double cross = Cross(in, out), dot = Dot(in, out);
    if (std::fabs(cross) < 1e-12 && dot > 0)
        return; // straight on
    if (pen.join == 1) {
        pieces.Disc(v);
        return;
    }
    // The outer side lies right of a left turn and left of a right turn.
    const double side = cross > 0 ? -1 : 1;
    const Vec n1 = Vec{-in.y, in.x} * side, n2 = Vec{-out.y, out.x} * side;
    const Vec a = v + n1 * half, b = v + n2 * half;
    if (pen.join == 0) {
        // The miter's length over the width is 1 / sin of half the angle
        // between the segments, which is the cosine of half the turn.
        const double halfTurnCos = std::sqrt(std::max(0.0, (1 + dot) / 2));
        const Vec bisector = n1 + n2;
        const double bisectorLength = Length(bisector);
        if (halfTurnCos > 0 && 1 / halfTurnCos <= pen.miterLimit && bisectorLength > 0) {
            const Vec tip = v + bisector * (half / (halfTurnCos * bisectorLength));
            pieces.Polygon({v, a, tip, b});
            return;
        }
    }
    pieces.Polygon({v, a, b});
}

void Cap(Pieces& pieces, const PostscriptPen& pen, double half, Vec end, Vec outward)
{
    if (pen.cap == 1) {
        pieces.Disc(end);
    } else if (pen.cap == 2) {
        const Vec n{-outward.y * half, outward.x * half};
        const Vec beyond = end + outward * half;
        pieces.Polygon({end + n, beyond + n, beyond - n, end - n});
    }
}

} // namespace

std::vector<PostscriptSubpath> PostscriptStrokeOutline(const PostscriptPath& path, const PostscriptPen& pen)
{
    const double half = pen.width / 2;
    std::vector<PostscriptSubpath> result;
    if (!(half > 0) || !std::isfinite(half))
        return result;
    Pieces pieces(half);
    for (const PostscriptSubpath& sub : path.subpaths) {
        if (sub.points.empty())
            continue;
        const std::vector<Segment> segments = Flatten(sub);
        if (segments.empty()) {
            // A subpath of no length shows only as a round or square dot.
            const Vec v{sub.points.front().x, sub.points.front().y};
            if (pen.cap == 1)
                pieces.Disc(v);
            else if (pen.cap == 2)
                pieces.Polygon(
                    {v + Vec{-half, -half}, v + Vec{half, -half}, v + Vec{half, half}, v + Vec{-half, half}});
            continue;
        }
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const Segment& s = segments[i];
            const Vec na{-s.alongA.y * half, s.alongA.x * half}, nb{-s.alongB.y * half, s.alongB.x * half};
            // A band square to the path at both ends; where a tight curve
            // would fold it, the piece's own rectangle.
            const Vec chord = s.b - s.a;
            const bool folds =
                Dot((s.b + nb) - (s.a + na), chord) <= 0 || Dot((s.b - nb) - (s.a - na), chord) <= 0;
            if (folds) {
                const Vec d = Unit(chord, s.alongA);
                const Vec n{-d.y * half, d.x * half};
                pieces.Polygon({s.a + n, s.b + n, s.b - n, s.a - n});
                PostscriptPen bevel = pen;
                bevel.join = 2;
                Join(pieces, bevel, half, s.a, s.alongA, d);
                Join(pieces, bevel, half, s.b, d, s.alongB);
            } else {
                pieces.Polygon({s.a + na, s.b + nb, s.b - nb, s.a - na});
            }
            if (i + 1 < segments.size())
                Join(pieces, pen, half, s.b, s.alongB, segments[i + 1].alongA);
        }
        const Segment& first = segments.front();
        const Segment& last = segments.back();
        if (sub.closed && Length(last.b - first.a) <= 1e-9) {
            Join(pieces, pen, half, first.a, last.alongB, first.alongA);
        } else {
            Cap(pieces, pen, half, first.a, first.alongA * -1);
            Cap(pieces, pen, half, last.b, last.alongB);
        }
    }
    for (const ClipperLib::Path& polygon : pieces.Union()) {
        if (polygon.size() < 3)
            continue;
        PostscriptSubpath sub;
        for (const ClipperLib::IntPoint& p : polygon)
            sub.AddPoint(static_cast<double>(p.X) / kIntegerScale, static_cast<double>(p.Y) / kIntegerScale);
        // Closed as closepath closes: back at the first point.
        sub.AddPoint(sub.points.front().x, sub.points.front().y);
        sub.closed = true;
        result.push_back(std::move(sub));
    }
    return result;
}
