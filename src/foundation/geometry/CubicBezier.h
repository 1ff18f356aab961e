#pragma once
/// One cubic Bézier segment with a cached arc length, and the routines that
/// measure, evaluate, split, bound and intersect such segments: path lengths
/// and dashing, the cutter command builders, knife and path operations, hit
/// tests and node insertion, the arch and round-corner effects, and the arc
/// fitting of curves.
///
/// B(t) = (1-t)³P0 + 3t(1-t)²P1 + 3t²(1-t)P2 + t³P3 for t in [0, 1]. Callers
/// fill the points directly; only ComputeLength and GetParamAtLength (when it
/// walks past the end) write the cached length, and nothing invalidates it
/// when the points change. Stateless otherwise; any thread.

#include "foundation/geometry/Point.h"

#include <vector>

/// A box by its extremes.
struct CQN_BezierBounds
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class CQN_CubicBezier
{
public:
    CQN_CubicBezier() = default;
    CQN_CubicBezier(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2, const CQN_Point& p3)
        : P0(p0), P1(p1), P2(p2), P3(p3)
    {
    }

    /// Arc length by 50 chords; also stored as the cached length.
    double ComputeLength();
    /// The parameter where the arc length reaches length, walking from P3
    /// back when fromEnd is set (the parameter is then one of the reversed
    /// curve, not 1 - t). False, and the total cached, when the curve is shorter.
    bool GetParamAtLength(double length, double& t, bool fromEnd);
    /// The point at t, t rounded to single precision first.
    void GetPointAt(double t, CQN_Point& out) const;
    /// de Casteljau point at t (single precision t).
    static void PointAtParameter(CQN_Point& out, const CQN_Point& p0, const CQN_Point& p1,
                                 const CQN_Point& p2, const CQN_Point& p3, float t);
    /// Point and derivative at t, on the reversed curve when reversed is set.
    void GetPointAndTangent(double t, CQN_Point& point, CQN_Point& tangent, bool reversed) const;
    /// The two halves at t; their cached lengths are left as they were.
    void SplitAt(CQN_CubicBezier& first, CQN_CubicBezier& second, double t) const;
    /// Tight bounds of the curve (not of its control polygon). The box is
    /// limited to ±9,999,999.
    void GetBounds(CQN_BezierBounds& bounds) const;
    /// Intersections with the segment a-b, in the order the cubic solver finds
    /// them (unsorted, not de-duplicated). Answers the count.
    int IntersectLine(const CQN_Point& a, const CQN_Point& b, std::vector<CQN_Point>& points,
                      std::vector<double>& params) const;
    /// Intersections with a-b of the curve flattened to chords two units long;
    /// each hit reports the parameter at the end of its chord.
    int IntersectSegmentFlattened(const CQN_Point& a, const CQN_Point& b, std::vector<CQN_Point>& points,
                                  std::vector<double>& params);
    /// The nearest point of the curve to query; ties keep the smaller t.
    void GetNearestPoint(const CQN_Point& query, CQN_Point& out, double* t = nullptr) const;

    CQN_Point P0, P1, P2, P3;
    double length = 0; ///< cached arc length
};

/// de Casteljau point of a curve of degree n (0 to 3) with n + 1 control points.
CQN_Point EvaluateBezierOfDegree(int degree, const CQN_Point* points, double t);
/// Appends the roots of a t² + b t + c that lie in [0, 1]; answers how many.
int SolveQuadraticInUnitRange(double a, double b, double c, std::vector<double>& roots);
/// Drops top coefficients of magnitude 1e-8 or less (ascending powers).
void TrimPolynomial(std::vector<double>& coefficients);
/// Real roots of c0 + c1 t + c2 t² + c3 t³ into the cleared list; none unless
/// there are exactly four coefficients and c3 is not 0.
int SolveCubic(const std::vector<double>& coefficients, std::vector<double>& roots);
