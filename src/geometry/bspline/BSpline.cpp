/*
 * Builds and reshapes B-spline curves so that they can be read off as Bezier segments. A span
 * search feeds de Boor's algorithm, whose triangle of intermediate points has the curve point at
 * its tip and, along its edges, the new control points of a knot insertion. A split is one
 * evaluation followed by insertion up to full multiplicity, and the Bezier conversion repeats
 * splits after trimming both ends. Resizing and insertion build a local curve and move it out
 * last, which lets input and output be the same record.
 */
#include "geometry/bspline/BSpline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

constexpr int Code(BSplineError e) { return static_cast<int>(e); }

// Both tests avoid forming the sum or product itself, which would wrap silently in unsigned
// arithmetic.
bool AddOverflows(std::uint64_t a, std::uint64_t b) { return a > std::numeric_limits<std::uint64_t>::max() - b; }
bool MulOverflows(std::uint64_t a, std::uint64_t b) { return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b; }

// Sizes both arrays; false when they cannot be allocated.
bool Allocate(BSplineCurve& c)
{
    // Running out of memory throws bad_alloc, a count beyond a vector's limit length_error. Both
    // fall through to the reset, which also drops a first array that was already filled.
    try {
        c.controlPoints.assign(static_cast<std::size_t>(c.controlCount * c.dimension), 0.0f);
        c.knots.assign(static_cast<std::size_t>(c.knotCount), 0.0f);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    c = BSplineCurve{};
    return false;
}

} // namespace

// The absolute test covers values around zero and returns for two zeros, so m is never zero in the
// division. 1000 and 1000.005 fail it, but 0.005 / 1000 = 0.000005 passes the relative test.
bool NearlyEqualFloat(float a, float b)
{
    if (std::fabs(a - b) <= 0.0000001f)
        return true;
    const float m = std::fabs(a) > std::fabs(b) ? a : b;
    return std::fabs((a - b) / m) <= 0.00001f;
}

// The arrays start as zeros, and the caller fills in points and knots. Degree 3 in two dimensions
// with 4 control points gives 8 floats and 4 + 4 = 8 knots.
int BSplineCreate(std::uint64_t degree, std::uint64_t dimension, std::uint64_t controlCount, BSplineCurve& out)
{
    out = BSplineCurve{};
    if (dimension == 0)
        return Code(BSplineError::DimensionZero);
    if (degree >= controlCount)
        return Code(BSplineError::DegreeTooHigh);
    // The order matters: degree + 1 in the second test is formed only after the first has shown
    // that it fits.
    if (AddOverflows(degree, 1) || AddOverflows(controlCount, degree + 1) || MulOverflows(controlCount, dimension))
        return Code(BSplineError::Overflow);
    out.degree = degree;
    out.order = degree + 1;
    out.dimension = dimension;
    out.controlCount = controlCount;
    out.knotCount = controlCount + out.order;
    return Allocate(out) ? 0 : Code(BSplineError::Malloc);
}

int BSplineClone(const BSplineCurve& in, BSplineCurve& out)
{
    // Copying a curve onto itself is an error, so routines that may work in place compare the
    // addresses before calling this.
    if (&in == &out)
        return Code(BSplineError::InputIsOutput);
    try {
        out = in;
    } catch (const std::bad_alloc&) {
        out = BSplineCurve{};
        return Code(BSplineError::Malloc);
    }
    return 0;
}

void BSplineRelease(BSplineCurve& spline) { spline = BSplineCurve{}; }

void BSplineRelease(DeBoorNet& net) { net = DeBoorNet{}; }

// Counts the knots nearly equal to u and stops at the first one clearly above it, so the knots
// must be ascending. With degree 3 and knots 0 0 0 0 1 1 1 1, u = 0.5 gives s = 0 and k = 3, and u
// = 1 gives s = 4 and k = 7.
int BSplineLocateKnotSpan(const BSplineCurve& spline, float u, std::uint64_t& k, std::uint64_t& s)
{
    s = 0;
    std::uint64_t i = 0;
    for (; i < spline.knotCount; ++i) {
        const float knot = spline.knots[static_cast<std::size_t>(i)];
        if (NearlyEqualFloat(u, knot))
            ++s;
        else if (knot > u)
            break;
    }
    k = i;
    if (s > spline.order)
        return Code(BSplineError::MultiplicityAboveOrder);
    // k is still one past the span here. The tests refuse u outside knots[degree] to
    // knots[knotCount - degree - 1]. Adding s admits the end knot itself, whose copies the scan
    // has passed: u = 1 above compares 8 > 4 + 8 - 3 - 1, which is false.
    if (k <= spline.degree || (k == spline.knotCount && s == 0) || k > s + spline.knotCount - spline.degree - 1)
        return Code(BSplineError::Undefined);
    k = k - 1;
    return 0;
}

// Each row blends neighbours of the row before until one point is left. The whole triangle is kept
// because BSplineInsertKnotAt reads its edges, and net is filled only on success.
int BSplineEvaluateAt(const BSplineCurve& spline, float u, DeBoorNet& net)
{
    net = DeBoorNet{};
    std::uint64_t k = 0;
    std::uint64_t s = 0;
    if (const int rc = BSplineLocateKnotSpan(spline, u, k, s); rc != 0)
        return rc;
    const std::uint64_t deg = spline.degree;
    const std::uint64_t dim = spline.dimension;
    // Snapping keeps knots inserted later identical to the one already there.
    if (NearlyEqualFloat(u, spline.knots[static_cast<std::size_t>(k)]))
        u = spline.knots[static_cast<std::size_t>(k)];
    const std::uint64_t h = s > deg ? 0 : deg - s;
    DeBoorNet result;
    result.u = u;
    result.k = k;
    result.s = s;
    result.h = h;
    result.dimension = dim;
    try {
        // At full multiplicity the curve meets control points directly. Inside the knot vector, k
        // - s ends the left part and k - s + 1 starts the right one; they may differ, so both are
        // stored and the result is the second.
        if (s == spline.order) {
            std::vector<std::uint64_t> sources;
            if (k == deg)
                sources.push_back(0);
            else if (k == spline.knotCount - 1)
                sources.push_back(k - s);
            else
                sources = {k - s, k - s + 1};
            for (const std::uint64_t c : sources)
                result.points.insert(result.points.end(), spline.Point(c), spline.Point(c) + dim);
            result.pointCount = sources.size();
            result.result = static_cast<std::size_t>((sources.size() - 1) * dim);
            net = std::move(result);
            return 0;
        }
        // A cubic has h = 3 away from knots and 4 + 3 + 2 + 1 = 10 points; at a simple knot h = 2
        // leaves 6.
        result.pointCount = (h + 1) * (h + 2) / 2;
        result.points.resize(static_cast<std::size_t>(result.pointCount * dim));
    } catch (const std::bad_alloc&) {
        return Code(BSplineError::Malloc);
    }
    float* out = result.points.data();
    // Row 0: control points k - degree .. k - s.
    for (std::uint64_t i = k - deg; i <= k - s; ++i, out += dim)
        std::copy(spline.Point(i), spline.Point(i) + dim, out);
    const float* previousRow = result.points.data();
    for (std::uint64_t r = 1; r <= h; ++r) {
        const float* rowStart = out;
        for (std::uint64_t i = k - deg + r, j = 0; i <= k - s; ++i, ++j, out += dim) {
            const float left = spline.knots[static_cast<std::size_t>(i)];
            const float right = spline.knots[static_cast<std::size_t>(i + deg - r + 1)];
            // Equal knots would divide by zero; with a = 0 the left neighbour is taken unchanged.
            const float a = right != left ? (u - left) / (right - left) : 0.0f;
            const float* p0 = previousRow + j * dim;
            const float* p1 = p0 + dim;
            for (std::uint64_t d = 0; d < dim; ++d)
                out[d] = (1 - a) * p0[d] + a * p1[d];
        }
        previousRow = rowStart;
    }
    result.result = static_cast<std::size_t>((result.pointCount - 1) * dim);
    net = std::move(result);
    return 0;
}

// Knots are cut or shifted together with the points, so dropping m points at the front drops the
// first m knots too. A failure in place leaves the curve as it was; only a separate output is
// emptied.
int BSplineResizeControlPoints(const BSplineCurve& spline, std::int64_t n, bool atBack, BSplineCurve& out)
{
    if (n == 0) {
        if (&spline == &out)
            return 0;
        return BSplineClone(spline, out);
    }
    const bool shrink = n < 0;
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing. For n = -3 this is
    // -(-2) + 1 = 3.
    const auto magnitude = static_cast<std::uint64_t>(shrink ? -(n + 1) : n) + (shrink ? 1 : 0);
    if (shrink && magnitude >= spline.controlCount) {
        if (&spline != &out)
            out = BSplineCurve{};
        return Code(BSplineError::DegreeTooHigh);
    }
    if (!shrink && (AddOverflows(spline.controlCount, magnitude) || AddOverflows(spline.knotCount, magnitude))) {
        if (&spline != &out)
            out = BSplineCurve{};
        return Code(BSplineError::Overflow);
    }
    const std::uint64_t count = shrink ? spline.controlCount - magnitude : spline.controlCount + magnitude;
    if (spline.degree >= count) {
        if (&spline != &out)
            out = BSplineCurve{};
        return Code(BSplineError::DegreeTooHigh);
    }
    if (MulOverflows(count, spline.dimension)) {
        if (&spline != &out)
            out = BSplineCurve{};
        return Code(BSplineError::Overflow);
    }
    BSplineCurve r;
    r.degree = spline.degree;
    r.order = spline.order;
    r.dimension = spline.dimension;
    r.controlCount = count;
    r.knotCount = count + spline.order;
    if (!Allocate(r)) {
        if (&spline != &out)
            out = BSplineCurve{};
        return Code(BSplineError::Malloc);
    }
    const std::size_t dim = static_cast<std::size_t>(spline.dimension);
    const std::size_t keepPoints = static_cast<std::size_t>(std::min(count, spline.controlCount));
    const std::size_t keepKnots = static_cast<std::size_t>(std::min(r.knotCount, spline.knotCount));
    std::size_t fromPoint = 0;
    std::size_t toPoint = 0;
    if (!atBack) {
        if (shrink)
            fromPoint = static_cast<std::size_t>(magnitude);
        else
            toPoint = static_cast<std::size_t>(magnitude);
    }
    std::copy_n(spline.controlPoints.begin() + static_cast<std::ptrdiff_t>(fromPoint * dim), keepPoints * dim,
                r.controlPoints.begin() + static_cast<std::ptrdiff_t>(toPoint * dim));
    std::copy_n(spline.knots.begin() + static_cast<std::ptrdiff_t>(fromPoint), keepKnots,
                r.knots.begin() + static_cast<std::ptrdiff_t>(toPoint));
    out = std::move(r);
    return 0;
}

// Replaces the h + 1 control points that u affects by h + 1 + n points from the net, which must
// come from evaluating this same curve. Inserting four copies into a cubic away from its knots
// turns 4 points into 8.
int BSplineInsertKnotAt(const BSplineCurve& spline, const DeBoorNet& net, std::uint64_t n, BSplineCurve& out)
{
    if (net.s + n > spline.order) {
        if (&spline != &out)
            out = BSplineCurve{};
        return Code(BSplineError::MultiplicityAboveOrder);
    }
    if (n == 0)
        return &spline == &out ? 0 : BSplineClone(spline, out);
    // More than h + 1 copies would need rows the triangle does not have; the other tests keep k -
    // degree from wrapping and k - s inside the control points.
    if (n > net.h + 1 || net.k < spline.degree || net.k - net.s + 1 > spline.controlCount) {
        if (&spline != &out)
            out = BSplineCurve{};
        return Code(BSplineError::Undefined);
    }
    BSplineCurve r;
    r.degree = spline.degree;
    r.order = spline.order;
    r.dimension = spline.dimension;
    r.controlCount = spline.controlCount + n;
    r.knotCount = spline.knotCount + n;
    if (!Allocate(r)) {
        if (&spline != &out)
            out = BSplineCurve{};
        return Code(BSplineError::Malloc);
    }
    const std::uint64_t dim = spline.dimension;
    const std::uint64_t k = net.k;
    const std::uint64_t deg = spline.degree;
    const std::uint64_t s = net.s;
    const std::uint64_t h = net.h;
    auto put = [&](std::uint64_t index, const float* p) {
        std::copy(p, p + dim, r.controlPoints.begin() + static_cast<std::ptrdiff_t>(index * dim));
    };
    for (std::uint64_t i = 0; i < k - deg; ++i)
        put(i, spline.Point(i));
    for (std::uint64_t i = k - s + 1; i < spline.controlCount; ++i)
        put(i + n, spline.Point(i));
    // Offsets of the rows of the net: row r holds h + 1 - r points.
    std::vector<std::uint64_t> rowOffset(static_cast<std::size_t>(h + 2), 0);
    for (std::uint64_t row = 1; row <= h + 1; ++row)
        rowOffset[static_cast<std::size_t>(row)] = rowOffset[static_cast<std::size_t>(row - 1)] + (h + 2 - row);
    auto netPoint = [&](std::uint64_t row, std::uint64_t j) {
        return net.points.data() + (rowOffset[static_cast<std::size_t>(row)] + j) * dim;
    };
    // Down the left edge for n rows, across row n, then back up the right edge. With n = h + 1
    // there is no row n and the tip is written twice in a row, as the end of one half and the
    // start of the other.
    std::uint64_t at = k - deg;
    for (std::uint64_t row = 0; row < n; ++row)
        put(at++, netPoint(row, 0));
    for (std::uint64_t j = 0; n <= h && j < h + 1 - n; ++j)
        put(at++, netPoint(n, j));
    for (std::uint64_t row = n; row-- > 0;)
        put(at++, netPoint(row, h - row));
    for (std::uint64_t i = 0; i <= k; ++i)
        r.knots[static_cast<std::size_t>(i)] = spline.knots[static_cast<std::size_t>(i)];
    // The copies go behind existing ones of u and before the first larger knot, which keeps the
    // knots ascending.
    for (std::uint64_t i = k + 1; i <= k + n; ++i)
        r.knots[static_cast<std::size_t>(i)] = net.u;
    for (std::uint64_t i = k + 1; i < spline.knotCount; ++i)
        r.knots[static_cast<std::size_t>(i + n)] = spline.knots[static_cast<std::size_t>(i)];
    out = std::move(r);
    return 0;
}

int BSplineSplitAt(const BSplineCurve& spline, float u, BSplineCurve& out, std::uint64_t& k)
{
    k = 0;
    DeBoorNet net;
    if (const int rc = BSplineEvaluateAt(spline, u, net); rc != 0) {
        if (&spline != &out)
            out = BSplineCurve{};
        return rc;
    }
    if (net.s == spline.order) {
        if (&spline != &out)
            if (const int rc = BSplineClone(spline, out); rc != 0)
                return rc;
        k = net.k;
        return 0;
    }
    // As h = degree - s, h + 1 more copies make exactly order of them. For a cubic at a simple
    // knot with index 4, the last copy lands at 4 + 2 + 1 = 7.
    if (const int rc = BSplineInsertKnotAt(spline, net, net.h + 1, out); rc != 0)
        return rc;
    k = net.k + net.h + 1;
    return 0;
}

// Trims the curve to its defined range, then raises each inner knot to full multiplicity. A cubic
// with knots 0 0 0 0 1 2 2 2 2 and 5 points ends with 8 points, two segments of 4.
int BSplineToBezierSegments(const BSplineCurve& spline, BSplineCurve& out)
{
    if (&spline != &out)
        if (const int rc = BSplineClone(spline, out); rc != 0)
            return rc;
    // Clears out even when it is also the input, so a failed conversion in place loses the
    // original curve.
    auto fail = [&out](int rc) {
        out = BSplineCurve{};
        return rc;
    };
    std::uint64_t k = 0;
    const std::uint64_t deg = out.degree;
    if (!NearlyEqualFloat(out.knots[0], out.knots[static_cast<std::size_t>(deg)])) {
        if (const int rc = BSplineSplitAt(out, out.knots[static_cast<std::size_t>(deg)], out, k); rc != 0)
            return fail(rc);
        // The first of the equal knots sits at k - degree; removing that many entries makes it the
        // new start.
        if (const int rc = BSplineResizeControlPoints(out, static_cast<std::int64_t>(deg) - static_cast<std::int64_t>(k),
                                                      false, out);
            rc != 0)
            return fail(rc);
    }
    const std::size_t last = static_cast<std::size_t>(out.knotCount - 1);
    const std::size_t tail = static_cast<std::size_t>(out.knotCount - out.order);
    if (!NearlyEqualFloat(out.knots[last], out.knots[tail])) {
        if (const int rc = BSplineSplitAt(out, out.knots[tail], out, k); rc != 0)
            return fail(rc);
        if (const int rc = BSplineResizeControlPoints(
                out, static_cast<std::int64_t>(k) + 1 - static_cast<std::int64_t>(out.knotCount), true, out);
            rc != 0)
            return fail(rc);
    }
    // Each split may add knots, so the limit is read afresh. In the example, splitting at index 4
    // gives k = 7, and i = 8 then meets the limit 12 - 4 = 8.
    for (std::uint64_t i = out.order; i < out.knotCount - out.order;) {
        if (const int rc = BSplineSplitAt(out, out.knots[static_cast<std::size_t>(i)], out, k); rc != 0)
            return fail(rc);
        i = k + 1;
    }
    return 0;
}

// Zero has no text of its own and gets the default. The views refer to string literals, so they
// stay valid.
std::string_view BSplineErrorText(int code)
{
    switch (static_cast<BSplineError>(code)) {
    case BSplineError::Malloc:
        return "malloc failed";
    case BSplineError::Overflow:
        return "over/underflow detected";
    case BSplineError::DimensionZero:
        return "dim == 0";
    case BSplineError::DegreeTooHigh:
        return "deg >= number of control points";
    case BSplineError::Undefined:
        return "spline is undefined at given u";
    case BSplineError::MultiplicityAboveOrder:
        return "s > order";
    case BSplineError::InputIsOutput:
        return "input == output";
    default:
        return "unkown error";
    }
}
