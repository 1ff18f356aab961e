#pragma once
/// The round corners effect replaces the corners of the selected paths by a
/// rounded arc, an inset (concave) arc or a straight bevel of one radius.
/// With nodes selected in the node selection only the corners at selected
/// nodes change, otherwise every corner does. It reads the objects' own
/// path lists, rebuilds each path segment by segment, and commits with the
/// base form. The arcs are exact cubics, so nothing is smoothed afterwards.

#include "effects/Fx.h"
#include "foundation/geometry/CubicBezier.h"
#include "foundation/geometry/Point.h"
#include "model/path/PathNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_VeskNodeSelection;
class CQN_VeskPath;

/// Corner forms of `CQN_VeskFxRoundCornersSettings::cornerType`.
enum class RoundCornerType : std::int32_t { Bevel = 0, Rounded = 1, RoundedInset = 2 };

class CQN_VeskFxRoundCornersSettings : public CQN_VeskFxSettings
{
public:
    double radius = 0.5; ///< inches
    RoundCornerType cornerType = RoundCornerType::Rounded;
};

class CQN_VeskFxRoundCorners : public CQN_VeskFx
{
public:
    bool Apply() override;
    bool SmoothResults() override { return true; }

    /// The rounded copy of a list; null for a null list.
    [[nodiscard]] std::unique_ptr<CQN_VeskPathList> RoundPathList(const CQN_VeskPathList* list);
    /// The two points where a fillet between the segments A1-A2 and B1-B2
    /// meets them: T1 on the first, the radius from the second's line, and T2
    /// on the second, the radius from the first's line. False when either
    /// is missing.
    bool ComputeFillet(const CQN_Point& a1, const CQN_Point& a2, const CQN_Point& b1, const CQN_Point& b2,
                       CQN_Point& t1, CQN_Point& t2) const;

    virtual void RoundPath(const CQN_VeskPath& path);
    virtual void MoveTo(double x, double y);
    virtual void LineTo(double x, double y, bool round);
    virtual void CornerLineLine(const CQN_Point& next, bool closing);
    virtual void CornerCurveLine(const CQN_Point& next, bool closing);
    virtual void CurveTo(const CQN_Point& c1, const CQN_Point& c2, const CQN_Point& end, bool round);
    virtual void CornerLineCurve(CQN_CubicBezier curve, bool closing);
    virtual void CornerCurveCurve(CQN_CubicBezier curve, bool closing);
    virtual void CloseLineLine();
    virtual void CloseLineCurve();
    virtual void CloseCurveCurve();
    virtual void CloseCurveLine();

    CQN_VeskFxRoundCornersSettings settings;

private:
    enum class Segment { None = 0, Line = 1, Curve = 2 };

    /// The path under construction: its nodes, kept here so that a corner
    /// can take back the end of the segment before it.
    void Finish(bool closed);
    void EmitLine(const CQN_Point& p);
    void EmitCurve(const CQN_Point& c1, const CQN_Point& c2, const CQN_Point& e);
    void EmitCurve(const CQN_CubicBezier& b) { EmitCurve(b.P1, b.P2, b.P3); }
    CQN_Point LastPoint() const;
    void SetLast(const CQN_Point& p);
    void SetFirst(const CQN_Point& p);
    /// The last three nodes (a cubic) become the curve's controls and end.
    void ReplaceLastCurve(const CQN_CubicBezier& b);
    /// The first cubic of the path (its first node and three after) becomes `b`.
    void ReplaceFirstCurve(const CQN_CubicBezier& b);
    void SetLastType(PathNodeType type);
    /// The fillet arc from t1 to t2: `k` signed (inward arcs bend the other way).
    void EmitArc(const CQN_Point& t1, const CQN_Point& towards1, const CQN_Point& t2, const CQN_Point& towards2,
                 double k);
    [[nodiscard]] std::vector<CQN_Point> Sample(const CQN_CubicBezier& b, double step) const;
    [[nodiscard]] double FarFromNodes() const;
    [[nodiscard]] bool IsSelected(const CQN_VeskPathNode& node) const;

    Segment previous_ = Segment::None;
    CQN_VeskPathList* output_ = nullptr;
    std::vector<CQN_VeskPathNode> nodes_;
    bool nodesSelected_ = false;
    bool roundThis_ = true;
    const CQN_VeskNodeSelection* nodeSelection_ = nullptr;
    double r_ = 0;
    CQN_Point p_;
    CQN_Point c_;
    CQN_CubicBezier previousCurve_;
    double far_ = 500;
};
