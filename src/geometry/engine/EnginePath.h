#pragma once
/// The path engine's own path: a list of drawing commands (move, line, cubic
/// in Hermite form, close) and, once converted, a polyline approximating
/// them. The polyline is what the rest of the engine reads: `Path::Fill` turns
/// it into a `Shape`, `Path::Simplify` fits new commands to it.
///
/// A `Path` owns its commands. It has no notion of units; in this program the
/// coordinates and every tolerance are internal units (1/96 inch).

#include "foundation/geometry/Point.h"

#include <memory>
#include <string>
#include <vector>

class Shape;

/// Kind codes of the path commands (the low four bits of `PathDescr::kind`).
enum class PathDescrKind : int { MoveTo = 0, LineTo = 1, CubicTo = 2, Close = 5 };

/// A drawing command. Commands are owned by their `Path`.
class PathDescr
{
public:
    PathDescr(int kindCode, CQN_Point endPoint) : kind(kindCode), p(endPoint) {}
    virtual ~PathDescr() = default;
    [[nodiscard]] virtual std::unique_ptr<PathDescr> Clone() const = 0;
    /// Maps the end point by (a x + c y + e, b x + d y + f).
    virtual void Transform(double a, double b, double c, double d, double e, double f);
    /// Appends a text form of the command.
    virtual void Dump(std::string& out) const;

    [[nodiscard]] PathDescrKind Kind() const { return static_cast<PathDescrKind>(kind & 0xf); }

    int kind;
    CQN_Point p; ///< end point; not read for a close
};

class PathDescrMoveTo : public PathDescr
{
public:
    explicit PathDescrMoveTo(CQN_Point pt) : PathDescr(static_cast<int>(PathDescrKind::MoveTo), pt) {}
    [[nodiscard]] std::unique_ptr<PathDescr> Clone() const override { return std::make_unique<PathDescrMoveTo>(*this); }
    void Dump(std::string& out) const override;
};

class PathDescrLineTo : public PathDescr
{
public:
    explicit PathDescrLineTo(CQN_Point pt) : PathDescr(static_cast<int>(PathDescrKind::LineTo), pt) {}
    [[nodiscard]] std::unique_ptr<PathDescr> Clone() const override { return std::make_unique<PathDescrLineTo>(*this); }
    void Dump(std::string& out) const override;
};

/// A cubic from the current point P0 to `p` with derivative vectors `start`
/// at P0 and `end` at `p`: the Bezier control points are P0 + start / 3 and
/// p - end / 3.
class PathDescrCubicTo : public PathDescr
{
public:
    PathDescrCubicTo(CQN_Point pt, CQN_Point startTangent, CQN_Point endTangent)
        : PathDescr(static_cast<int>(PathDescrKind::CubicTo), pt), start(startTangent), end(endTangent)
    {
    }
    [[nodiscard]] std::unique_ptr<PathDescr> Clone() const override { return std::make_unique<PathDescrCubicTo>(*this); }
    /// The tangents map by the linear part only.
    void Transform(double a, double b, double c, double d, double e, double f) override;
    void Dump(std::string& out) const override;

    CQN_Point start;
    CQN_Point end;
};

class PathDescrClose : public PathDescr
{
public:
    PathDescrClose() : PathDescr(static_cast<int>(PathDescrKind::Close), CQN_Point()) {}
    [[nodiscard]] std::unique_ptr<PathDescr> Clone() const override { return std::make_unique<PathDescrClose>(*this); }
    void Transform(double, double, double, double, double, double) override {}
    void Dump(std::string&) const override {}
};

/// One point of the polyline.
struct PolylinePoint
{
    enum Kind : int { LineTo = 0, MoveTo = 1 };
    int kind = LineTo;
    double x = 0;
    double y = 0;
    int piece = -1; ///< with back data, the command that produced the point
    double t = 0;   ///< with back data, the parameter within that command
};

class Path
{
public:
    Path() = default;
    virtual ~Path();
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // --- Building: each answers the index of the command added, or -1 ---------
    void Reset();
    int MoveTo(const CQN_Point& point);
    int LineTo(const CQN_Point& point);
    int CubicTo(const CQN_Point& point, const CQN_Point& startTangent, const CQN_Point& endTangent);
    int Close();

    // --- Conversion to the polyline ----------------------------------------------
    void ConvertWithBackData(double threshold);
    void Convert(double threshold);
    /// Lines cut into steps of the threshold, curves into flat pieces at most
    /// four thresholds long. The threshold must be positive.
    void ConvertEvenLines(double threshold);

    /// Replaces the shape's content by the polyline's points and edges; every
    /// subpath becomes a closed loop.
    void Fill(Shape* shape) const;

    /// Replaces the commands by lines and cubics fitted to the polyline.
    void Simplify(double tolerance);

    int AppendPoint(const CQN_Point& point, bool moveTo);
    int AppendPoint(const CQN_Point& point, int piece, double t, bool moveTo);

    /// Applies the affine map to every command.
    void Transform(double a, double b, double c, double d, double e, double f);
    [[nodiscard]] std::string Dump() const;

    [[nodiscard]] const std::vector<std::unique_ptr<PathDescr>>& Commands() const { return commands; }
    [[nodiscard]] const std::vector<PolylinePoint>& Polyline() const { return polyline; }
    [[nodiscard]] bool HasBackData() const { return backData; }

    std::vector<std::unique_ptr<PathDescr>> commands;
    bool openSubpath = false;
    std::vector<PolylinePoint> polyline;
    bool backData = false;

private:
    struct StretchTable;
    enum class ConversionMode { Plain, BackData, EvenLines };
    void ConvertCommon(double threshold, ConversionMode mode);
    void SubdivideCubic(const CQN_Point& p0, const CQN_Point& t0, const CQN_Point& p3, const CQN_Point& t1,
                        double threshold, int levels, double maxLength, int piece, double tStart, double tEnd);
    void DoSimplify(int first, int count, double tolerance);
    bool ExtendStretchFit(int first, int count, StretchTable& table, double tolerance, PathDescrCubicTo& cubic);
    bool FitStretchFromTable(StretchTable& table, double tolerance, PathDescrCubicTo& cubic);
    bool FitStretch(int first, int count, double tolerance, PathDescrCubicTo& cubic);
    static double RefineParameter(const CQN_Point& q, const CQN_Point& p0, const CQN_Point& p1,
                                  const CQN_Point& p2, const CQN_Point& p3, double t);
};

/// Least-squares inner control points of a cubic from p0 to the cubic's end
/// point through the interior points of (x, y) at parameters t; writes the
/// tangents into the cubic. False, with zero tangents, when singular.
bool FitCubicLeastSquares(const CQN_Point& p0, PathDescrCubicTo& cubic, std::vector<double>& x,
                          std::vector<double>& y, std::vector<double>& adjusted, const std::vector<double>& t, int n);
