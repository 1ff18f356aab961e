// The engine's curve fit against its rules written out step by step: every
// piece is grown 64 points at a time, then 32, down to 1, and every growth
// refits the whole piece. The engine may find the same pieces faster, but its
// commands must be these, to the last bit.

#include "geometry/engine/EnginePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The tangents stay zero for moves, lines and closes, so every field can be compared whatever the
// kind.
struct Cmd
{
    PathDescrKind kind;
    double x = 0, y = 0, t0x = 0, t0y = 0, t1x = 0, t1y = 0;
};

struct Xy
{
    double x, y;
};

// The cubic in Bernstein form. Results are compared to the last bit, so the order of the
// operations counts here and in the other formulas: a rearranged but equal expression may round
// differently.
Xy Bez(const Xy& p0, const Xy& p1, const Xy& p2, const Xy& p3, double t)
{
    const double n0 = (1 - t) * (1 - t) * (1 - t);
    const double n1 = 3 * t * (1 - t) * (1 - t);
    const double n2 = 3 * t * t * (1 - t);
    const double n3 = t * t * t;
    return {p0.x * n0 + p1.x * n1 + p2.x * n2 + p3.x * n3, p0.y * n0 + p1.y * n1 + p2.y * n2 + p3.y * n3};
}

// A squared distance; the tolerance is squared as well where the two meet.
double Sq(double dx, double dy)
{
    return dx * dx + dy * dy;
}

/// The fit of one piece as the rules give it: `table` selects the table fit
/// (segment-weighted error for short pieces, the 0.0001 length floor and the
/// three-point rule of the whole polyline), otherwise the direct fit.
class Reference
{
public:
    Reference(std::vector<PolylinePoint> polyline, double tolerance)
        : poly_(std::move(polyline)), h_(tolerance)
    {
    }

    std::vector<Cmd> Run()
    {
        out_.clear();
        if (poly_.size() < 2)
            return out_;
        // The loop runs one past the last point so that the final subpath is handed over too. The
        // first point opens a subpath whatever its kind. With moves at 0 and 1 the first call is
        // Subpath(0, 1), which draws nothing.
        std::size_t start = 0;
        for (std::size_t i = 1; i <= poly_.size(); ++i)
            if (i == poly_.size() || poly_[i].kind == PolylinePoint::MoveTo) {
                Subpath(int(start), int(i - start));
                start = i;
            }
        return out_;
    }

private:
    // Fits points off .. off + n - 1; answers acceptance, leaves the tangents.
    bool Fit(int off, int n, bool table, Xy& t0, Xy& t1)
    {
        // The tangents are the curve's derivatives at its ends, three times the distance to the
        // neighbouring control point. Returns that come before a fit leave them zero.
        t0 = t1 = {0, 0};
        const Xy p0{poly_[std::size_t(off)].x, poly_[std::size_t(off)].y};
        const Xy p3{poly_[std::size_t(off + n - 1)].x, poly_[std::size_t(off + n - 1)].y};
        // Two points are always accepted, and Subpath writes such a piece as a line.
        if (n <= 2)
            return true;
        // With one inner point the direct fit takes the two chords as tangents and tests no error.
        if (!table && n == 3) {
            const Xy m{poly_[std::size_t(off + 1)].x, poly_[std::size_t(off + 1)].y};
            t0 = {m.x - p0.x, m.y - p0.y};
            t1 = {p3.x - m.x, p3.y - m.y};
            return true;
        }
        std::vector<Xy> q(static_cast<std::size_t>(n));
        // seg[k] is the length of the chord that ends at point k, and t[k] is the curve parameter
        // given to that point.
        std::vector<double> seg(static_cast<std::size_t>(n), 0.0), t(static_cast<std::size_t>(n), 0.0);
        double total = 0;
        for (int k = 0; k < n; ++k) {
            q[std::size_t(k)] = {poly_[std::size_t(off + k)].x, poly_[std::size_t(off + k)].y};
            if (k > 0)
                seg[std::size_t(k)] = std::hypot(q[std::size_t(k)].x - q[std::size_t(k - 1)].x,
                                                 q[std::size_t(k)].y - q[std::size_t(k - 1)].y);
        }
        for (int k = 1; k < n; ++k)
            total += seg[std::size_t(k)];
        // Keeps coinciding points from causing a division by zero below. Such a piece is accepted
        // with zero tangents.
        if (total < (table ? 0.0001 : 0.00001))
            return true;
        // The lengths are added in the same order as for the total, so the last parameter comes
        // out as exactly 1.
        double run = 0;
        for (int k = 1; k < n; ++k) {
            run += seg[std::size_t(k)];
            t[std::size_t(k)] = run / total;
        }
        // Asks for the size of the whole polyline, not of the piece. A three-point piece of a
        // longer polyline goes on to the least squares, where its single inner point gives a
        // determinant of about 0 and so a rejection.
        if (table && poly_.size() == 3) {
            t0 = {q[1].x - p0.x, q[1].y - p0.y};
            t1 = {p3.x - q[1].x, p3.y - q[1].y};
            return true;
        }
        Xy p1, p2;
        if (!LeastSquares(q, t, p0, p3, p1, p2))
            return false;
        t0 = {3 * (p1.x - p0.x), 3 * (p1.y - p0.y)};
        t1 = {3 * (p3.x - p2.x), 3 * (p3.y - p2.y)};
        // The control points as the tangents give them back.
        p1 = {p0.x + t0.x / 3, p0.y + t0.y / 3};
        p2 = {p3.x - t1.x / 3, p3.y - t1.y / 3};
        const double e = Error(q, t, seg, total, p0, p1, p2, p3, table);
        // Written as a negation so that an error that is not a number is rejected as well. An
        // error equal to the squared tolerance is rejected too.
        if (!(e < h_ * h_))
            return false;
        // One Newton step for each inner point moves its parameter towards the nearest place on
        // the curve. The ends keep 0 and 1, and a parameter that falls behind its predecessor is
        // raised to it, so the order of the points is kept.
        for (int i = 1; i <= n - 2; ++i) {
            t[std::size_t(i)] = Newton(q[std::size_t(i)], p0, p1, p2, p3, t[std::size_t(i)]);
            if (t[std::size_t(i - 1)] > t[std::size_t(i)])
                t[std::size_t(i)] = t[std::size_t(i - 1)];
        }
        Xy r1, r2;
        // When the second system cannot be solved, the first fit stands. Its tangents are computed
        // anew from the control points that went through the tangents once, which can change the
        // last bit.
        if (!LeastSquares(q, t, p0, p3, r1, r2)) {
            t0 = {3 * (p1.x - p0.x), 3 * (p1.y - p0.y)};
            t1 = {3 * (p3.x - p2.x), 3 * (p3.y - p2.y)};
            return true;
        }
        const Xy s0{3 * (r1.x - p0.x), 3 * (r1.y - p0.y)};
        const Xy s1{3 * (p3.x - r2.x), 3 * (p3.y - r2.y)};
        const Xy c1{p0.x + s0.x / 3, p0.y + s0.y / 3};
        const Xy c2{p3.x - s1.x / 3, p3.y - s1.y / 3};
        // The second fit is taken unless it is worse by 0.00001 or more. Acceptance was settled by
        // the first error, so this choice changes only the tangents.
        if (Error(q, t, seg, total, p0, c1, c2, p3, table) < e + 0.00001) {
            t0 = s0;
            t1 = s1;
        }
        return true;
    }

    // Finds the two inner control points with the ends held fixed, from the 2 x 2 normal
    // equations. Only inner points enter the sums, as the curve meets the end points anyway.
    // Answers false and leaves p1 and p2 alone when the system is close to singular.
    static bool LeastSquares(const std::vector<Xy>& q, const std::vector<double>& t, const Xy& p0,
                             const Xy& p3, Xy& p1, Xy& p2)
    {
        const std::size_t n = q.size();
        double c11 = 0, c12 = 0, c22 = 0, s1x = 0, s1y = 0, s2x = 0, s2y = 0;
        for (std::size_t k = 1; k + 1 < n; ++k) {
            const double tk = t[k];
            const double n1 = 3 * tk * (1 - tk) * (1 - tk);
            const double n2 = 3 * tk * tk * (1 - tk);
            c11 += n1 * n1;
            c12 += n1 * n2;
            c22 += n2 * n2;
        }
        const double det = c11 * c22 - c12 * c12;
        if (std::fabs(det) < 0.000001)
            return false;
        for (std::size_t k = 1; k + 1 < n; ++k) {
            const double tk = t[k];
            const double n0 = (1 - tk) * (1 - tk) * (1 - tk);
            const double n1 = 3 * tk * (1 - tk) * (1 - tk);
            const double n2 = 3 * tk * tk * (1 - tk);
            const double n3 = tk * tk * tk;
            // What is left of the point after the fixed ends have had their share; the two unknown
            // control points have to account for it.
            const double rx = q[k].x - n0 * p0.x - n3 * p3.x;
            const double ry = q[k].y - n0 * p0.y - n3 * p3.y;
            s1x += n1 * rx;
            s2x += n2 * rx;
            s1y += n1 * ry;
            s2y += n2 * ry;
        }
        // Cramer's rule, with the same determinant for x and y.
        p1 = {(c22 * s1x - c12 * s2x) / det, (c22 * s1y - c12 * s2y) / det};
        p2 = {(c11 * s2x - c12 * s1x) / det, (c11 * s2y - c12 * s1y) / det};
        return true;
    }

    // Two different measures, chosen by the number of points. They are on different scales, yet
    // Fit holds both against the same squared tolerance.
    static double Error(const std::vector<Xy>& q, const std::vector<double>& t,
                        const std::vector<double>& seg, double total, const Xy& p0, const Xy& p1,
                        const Xy& p2, const Xy& p3, bool weighted)
    {
        const std::size_t n = q.size();
        double e = 0;
        // From 21 points on the error is the plain sum of the squared distances, neither divided
        // by the length nor weighted. It grows with the number of points, so long pieces are
        // judged more strictly.
        if (n > 20) {
            for (std::size_t i = 1; i + 1 < n; ++i) {
                const Xy b = Bez(p0, p1, p2, p3, t[i]);
                e += Sq(b.x - q[i].x, b.y - q[i].y);
            }
            return e;
        }
        double before = 0; // d0 = 0, with Q0 = P0
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const Xy b = Bez(p0, p1, p2, p3, t[i]);
            const double d = Sq(b.x - q[i].x, b.y - q[i].y);
            const Xy prev = i == 1 ? p0 : q[i - 1];
            const double tp = i == 1 ? 0.0 : t[i - 1];
            // Between two points the middle of the parameters is compared with the middle of the
            // chord, so a curve that bulges between the points is noticed as well.
            const Xy bm = Bez(p0, p1, p2, p3, (t[i] + tp) / 2);
            const double m = Sq(bm.x - (q[i].x + prev.x) / 2, bm.y - (q[i].y + prev.y) / 2);
            // The factor is 0.3333 and not 1.0 / 3, which would change the last bits. The sum
            // stops at the last inner point, so the final chord adds nothing of its own.
            e += 0.3333 * (before + d + m) * (weighted ? seg[i] : 1.0);
            before = d;
        }
        return e / total;
    }

    static double Newton(const Xy& q, const Xy& p0, const Xy& p1, const Xy& p2, const Xy& p3, double t)
    {
        const double u = 1 - t;
        const Xy b = Bez(p0, p1, p2, p3, t);
        const Xy d1{(p1.x - p0.x) * (3 * u * u) + (p2.x - p1.x) * (6 * u * t) + (p3.x - p2.x) * (3 * t * t),
                    (p1.y - p0.y) * (3 * u * u) + (p2.y - p1.y) * (6 * u * t) + (p3.y - p2.y) * (3 * t * t)};
        const Xy d2{(p2.x - p1.x * 2 + p0.x) * (6 * u) + (p3.x - p2.x * 2 + p1.x) * (6 * t),
                    (p2.y - p1.y * 2 + p0.y) * (6 * u) + (p3.y - p2.y * 2 + p1.y) * (6 * t)};
        // f is half the derivative of the squared distance from q to the curve, and fp is the
        // derivative of f. The step t - f / fp looks for the place where f is zero.
        const double f = (b.x - q.x) * d1.x + (b.y - q.y) * d1.y;
        const double fp = d1.x * d1.x + d1.y * d1.y + ((b.x - q.x) * d2.x + (b.y - q.y) * d2.y);
        // With a slope this close to zero the division would throw the parameter far off, so it
        // stays as it is.
        return std::fabs(2 * fp) > 0.0000001 ? t - f / fp : t;
    }

    // Divides one subpath into pieces, each as long as the growth steps allow, and writes a move,
    // then one line or cubic for each piece, then perhaps a close.
    void Subpath(int off, int count)
    {
        // A lone move draws nothing and leaves no command at all.
        if (count < 2)
            return;
        const auto at = [&](int i) { return poly_[std::size_t(off + i)]; };
        out_.push_back({PathDescrKind::MoveTo, at(0).x, at(0).y});
        int c = 0;
        Xy lastEnd{at(0).x, at(0).y};
        while (c < count - 1) {
            // c and e are the first and last point of the piece, and m = e - c + 1 is their
            // number. Starting with two points means that each piece covers at least one chord, so
            // the outer loop always gets on.
            int e = c + 1, m = 2;
            Xy t0{0, 0}, t1{0, 0};
            // Each step size is repeated until it fails. If 100 points all fit, e goes from 1 to
            // 65 and 97, the steps 16, 8 and 4 overshoot, 2 gives 99 and 1 overshoots, so the
            // piece takes all 100.
            for (int s = 64; s > 0; s /= 2) {
                for (;;) {
                    e += s;
                    m += s;
                    // Running past the end only takes the step back. The tangents are still those
                    // of the last fit, which belong to this shorter piece.
                    if (e >= count) {
                        e -= s;
                        m -= s;
                        break;
                    }
                    if (!Fit(off + c, m, true, t0, t1)) {
                        // The rejected fit has overwritten the tangents, so the shortened piece is
                        // fitted again, this time directly. Its answer is dropped: the piece was
                        // accepted before, and only the tangents are wanted.
                        e -= s;
                        m -= s;
                        (void)Fit(off + c, m, false, t0, t1);
                        break;
                    }
                }
            }
            lastEnd = {at(e).x, at(e).y};
            if (m <= 2)
                out_.push_back({PathDescrKind::LineTo, lastEnd.x, lastEnd.y});
            else
                out_.push_back({PathDescrKind::CubicTo, lastEnd.x, lastEnd.y, t0.x, t0.y, t1.x, t1.y});
            // The next piece starts at the point where this one ended, so neighbours share it and
            // the outline has no gap.
            c = e;
        }
        // Both coordinates have to return to within 0.00001 of the start. The close command
        // carries no coordinates.
        if (std::fabs(lastEnd.x - at(0).x) < 0.00001 && std::fabs(lastEnd.y - at(0).y) < 0.00001)
            out_.push_back({PathDescrKind::Close});
    }

    std::vector<PolylinePoint> poly_;
    // The tolerance as a distance, not squared.
    double h_;
    std::vector<Cmd> out_;
};

std::vector<Cmd> Engine(const std::vector<PolylinePoint>& polyline, double tolerance)
{
    Path p;
    // The points are put in directly, so Simplify works on exactly the polyline that Reference
    // gets.
    p.polyline = polyline;
    p.Simplify(tolerance);
    std::vector<Cmd> out;
    for (const auto& c : p.Commands()) {
        Cmd cmd{c->Kind(), c->p.x, c->p.y};
        // The engine's close command may carry a point, while the reference writes zeros, so the
        // point is cleared before the comparison.
        if (c->Kind() == PathDescrKind::Close)
            cmd.x = cmd.y = 0;
        if (c->Kind() == PathDescrKind::CubicTo) {
            // The kind was tested just above, which makes the static cast valid. Its start and end
            // are compared with the reference's tangents t0 and t1.
            const auto& cubic = static_cast<const PathDescrCubicTo&>(*c);
            cmd.t0x = cubic.start.x;
            cmd.t0y = cubic.start.y;
            cmd.t1x = cubic.end.x;
            cmd.t1y = cubic.end.y;
        }
        out.push_back(cmd);
    }
    return out;
}

/// A small deterministic noise in [-1, 1].
struct Noise
{
    // The fixed start value gives the same series in every run and on every platform.
    std::uint32_t state = 12345;
    double operator()()
    {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^23 lie between 0 and just under 2. A value of 8388608
        // gives exactly 0 after the subtraction.
        return double(state >> 8) / double(1u << 23) - 1;
    }
};

// The first point becomes a move whatever the caller asks for, so each polyline starts with a
// subpath.
void Add(std::vector<PolylinePoint>& poly, double x, double y, bool move = false)
{
    PolylinePoint p;
    p.kind = move || poly.empty() ? PolylinePoint::MoveTo : PolylinePoint::LineTo;
    p.x = x;
    p.y = y;
    poly.push_back(p);
}

/// The polyline that the engine's even division gives a path.
std::vector<PolylinePoint> EvenLines(Path& path, double step)
{
    // Rewrites the polyline inside the path and answers a copy, which no longer depends on the
    // path.
    path.ConvertEvenLines(step);
    return path.Polyline();
}

TEST(EngineCurveFit, PiecesAndTangentsAreThoseOfTheStepByStepRules)
{
    struct Case
    {
        std::string what;
        std::vector<PolylinePoint> poly;
        double tolerance;
    };
    std::vector<Case> cases;
    {
        std::vector<PolylinePoint> p;
        // Enough points for dozens of growths by 64 from a single start.
        for (int i = 0; i <= 6000; ++i)
            Add(p, 0.2 * i, 0.1 * i);
        cases.push_back({"a long slanted straight run", p, 0.2});
    }
    {
        Path rect;
        // The only case whose points come from the engine's own even division; the others are
        // placed by formula.
        rect.MoveTo({0, 0});
        rect.LineTo({2000, 0});
        rect.LineTo({2000, 700});
        rect.LineTo({0, 700});
        rect.LineTo({0, 0});
        rect.Close();
        cases.push_back({"a rectangle divided evenly", EvenLines(rect, 0.2), 0.2});
    }
    {
        std::vector<PolylinePoint> p;
        for (int i = 0; i < 400; ++i) {
            // Seven points share each level and the next is 0.5 higher, five times the tolerance.
            Add(p, i * 1.0, std::floor(i / 7.0) * 0.5);
        }
        cases.push_back({"a staircase of small steps", p, 0.1});
    }
    {
        std::vector<PolylinePoint> p;
        for (int i = 0; i <= 720; ++i) {
            const double a = 2 * M_PI * i / 720;
            Add(p, 96 * std::cos(a), 96 * std::sin(a));
        }
        // The sine of a full turn leaves a tiny remainder in doubles. Copying the first point
        // makes the outline end exactly where it began, so a close is expected.
        p.back().x = p.front().x;
        p.back().y = p.front().y;
        cases.push_back({"a closed circle", p, 0.1});
    }
    {
        std::vector<PolylinePoint> p;
        for (int i = 0; i <= 4000; ++i) {
            // Half a radian at radius 100000, in 4000 steps of about 12.5 units each.
            const double a = 0.5 * i / 4000;
            Add(p, 100000 * std::sin(a), 100000 * (1 - std::cos(a)));
        }
        cases.push_back({"a very flat arc", p, 0.2});
    }
    // The tolerance is 0.1, so two amplitudes lie below it and one above. The generator starts
    // afresh each time, so the three lines differ in scale only.
    for (double amplitude : {0.002, 0.02, 0.2}) {
        std::vector<PolylinePoint> p;
        Noise noise;
        for (int i = 0; i <= 3000; ++i)
            Add(p, 0.25 * i, amplitude * noise());
        cases.push_back({"a noisy line of amplitude " + std::to_string(amplitude), p, 0.1});
    }
    {
        std::vector<PolylinePoint> p;
        // Uneven spacing gives uneven parameters, though the points lie on a straight line.
        for (int i = 0; i <= 2000; ++i) // spacing from 0.01 up to about 2
            Add(p, 0.01 * i + 0.0005 * i * i, 0.3 * (0.01 * i + 0.0005 * i * i) + 5);
        cases.push_back({"a straight run of growing spacing", p, 0.2});
    }
    {
        std::vector<PolylinePoint> p;
        Add(p, 0, 0);
        Add(p, 5, 5, true); // the first subpath is a lone move
        // Twenty points lie at one height and the next twenty 3 higher, far beyond the tolerance
        // of 0.1.
        for (int i = 0; i < 300; ++i)
            Add(p, 5 + i * 0.5, 5 + (i % 40 < 20 ? 0.0 : 3.0));
        Add(p, 0, 0, true);
        // The 50 points add up to 0.000049, which is below the table fit's floor of 0.0001 but
        // above the direct fit's 0.00001. Every growth is accepted, and the piece becomes one
        // cubic with zero tangents.
        for (int i = 1; i < 50; ++i)
            Add(p, 0.000001 * i, 0); // shorter than the length floor
        Add(p, 1, 1, true);
        // Gives a line of no length, and then a close, as the end equals the start.
        Add(p, 1, 1); // two points that coincide
        cases.push_back({"several subpaths, degenerate ones too", p, 0.1});
    }
    {
        std::vector<PolylinePoint> p;
        for (int i = 0; i <= 3000; ++i) {
            // Over these 600 units the curve leaves its chord by only about 0.009, well within the
            // tolerance, while the large coordinates bring out differences in rounding.
            const double x = 15000 + 0.2 * i;
            Add(p, x, -7000 + 0.0001 * x * x / 1000); // far from the origin, a touch curved
        }
        cases.push_back({"a slightly curved run far from the origin", p, 0.05});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Cmd> want = Reference(c.poly, c.tolerance).Run();
        const std::vector<Cmd> got = Engine(c.poly, c.tolerance);
        // Fatal, because the loop reads both lists by the same index.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("command " + std::to_string(i));
            EXPECT_EQ(got[i].kind, want[i].kind);
            // Compared with == and no tolerance, for the coordinates as well as the tangents.
            EXPECT_EQ(got[i].x, want[i].x);
            EXPECT_EQ(got[i].y, want[i].y);
            EXPECT_EQ(got[i].t0x, want[i].t0x);
            EXPECT_EQ(got[i].t0y, want[i].t0y);
            EXPECT_EQ(got[i].t1x, want[i].t1x);
            EXPECT_EQ(got[i].t1y, want[i].t1y);
        }
    }
}

} // namespace
