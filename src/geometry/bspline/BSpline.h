#pragma once
/// Plain routines on B-spline curves with single-precision control points and
/// knots: create, copy, release, evaluate with de Boor's algorithm, resize,
/// insert a knot, split, and convert into a chain of Bezier segments. The
/// one caller, the reader of GSD design files, builds a spline of degree 3
/// in two dimensions from a file's spline outline and emits its Bezier
/// segments as cubics.
///
/// Every routine answers 0 or a negative `BSplineError` code; a failing
/// routine leaves its output record empty. Where a routine takes an input and
/// an output record, the output may be the input itself unless said otherwise.
/// Knot vectors always come from the caller.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum class BSplineError : int {
    Ok = 0,
    Malloc = -1,        ///< "malloc failed"
    Overflow = -2,      ///< "over/underflow detected"
    DimensionZero = -3, ///< "dim == 0"
    DegreeTooHigh = -4, ///< "deg >= number of control points"
    Undefined = -5,     ///< "spline is undefined at given u"
    MultiplicityAboveOrder = -6, ///< "s > order"
    InputIsOutput = -7, ///< "input == output"
};

struct BSplineCurve
{
    std::uint64_t degree = 0;
    std::uint64_t order = 0;        ///< degree + 1
    std::uint64_t dimension = 0;    ///< floats per control point
    std::uint64_t controlCount = 0;
    std::uint64_t knotCount = 0;    ///< controlCount + order
    std::vector<float> controlPoints; ///< controlCount x dimension, point after point
    std::vector<float> knots;

    [[nodiscard]] const float* Point(std::uint64_t i) const { return controlPoints.data() + i * dimension; }
};

/// The result of one evaluation: the triangle of de Boor points.
struct DeBoorNet
{
    float u = 0;            ///< the parameter used (snapped to a knot it nearly equals)
    std::uint64_t k = 0;    ///< knot span: last knot index whose knot is not above u
    std::uint64_t s = 0;    ///< multiplicity of u among the knots
    std::uint64_t h = 0;    ///< insertions of u still possible: degree - s, 0 when s > degree
    std::uint64_t dimension = 0;
    std::uint64_t pointCount = 0;
    std::vector<float> points; ///< row by row: row r has h + 1 - r points
    std::size_t result = 0;    ///< offset of the curve point in `points`

    [[nodiscard]] const float* Result() const { return points.empty() ? nullptr : points.data() + result; }
};

/// Equal when |a - b| <= 1e-7, or within 1e-5 relative to the larger magnitude.
[[nodiscard]] bool NearlyEqualFloat(float a, float b);

[[nodiscard]] int BSplineCreate(std::uint64_t degree, std::uint64_t dimension, std::uint64_t controlCount,
                                BSplineCurve& out);
[[nodiscard]] int BSplineClone(const BSplineCurve& in, BSplineCurve& out);
void BSplineRelease(BSplineCurve& spline);
void BSplineRelease(DeBoorNet& net);
[[nodiscard]] int BSplineLocateKnotSpan(const BSplineCurve& spline, float u, std::uint64_t& k, std::uint64_t& s);
[[nodiscard]] int BSplineEvaluateAt(const BSplineCurve& spline, float u, DeBoorNet& net);
/// Changes the control point count by n (negative n removes), at the back or
/// at the front. New entries are zero.
[[nodiscard]] int BSplineResizeControlPoints(const BSplineCurve& spline, std::int64_t n, bool atBack,
                                             BSplineCurve& out);
/// Inserts the net's u n times.
[[nodiscard]] int BSplineInsertKnotAt(const BSplineCurve& spline, const DeBoorNet& net, std::uint64_t n,
                                      BSplineCurve& out);
/// Makes u a knot of full multiplicity; k is then the index of its last copy.
[[nodiscard]] int BSplineSplitAt(const BSplineCurve& spline, float u, BSplineCurve& out, std::uint64_t& k);
/// Afterwards the control points fall into groups of `order` points, one
/// Bezier segment each, neighbouring groups sharing their end point.
[[nodiscard]] int BSplineToBezierSegments(const BSplineCurve& spline, BSplineCurve& out);
[[nodiscard]] std::string_view BSplineErrorText(int code);
