#pragma once
/// The records, list and builder of the Silhouette family. The builder turns
/// the sorted paths of one or more cut jobs into a flat list of moves, lines,
/// curves, path ends and tool data, keeps the box of everything it was given
/// and mirrors the finished list about the centre of that box. A curve record
/// also carries points along the curve, about one per 12 steps, for the
/// drivers that send curves as short straight moves.
///
/// Coordinates are device steps (508 per inch on these machines). The driver
/// makes one builder per cut and deletes it when the cut ends.

#include "cutjobs/commands/CommandBase.h"
#include "foundation/geometry/CubicBezier.h"
#include "foundation/geometry/Point.h"

#include <memory>
#include <vector>

/// The family base.
class CQN_VeskSilhouetteCommand : public CQN_VeskCommandBase
{
};

template <class Derived, CommandType Code>
class CQN_VeskSilhouetteCommandOf : public CQN_VeskSilhouetteCommand
{
public:
    static constexpr CommandType kType = Code;
    [[nodiscard]] std::unique_ptr<CQN_VeskCommandBase> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    [[nodiscard]] CommandType GetType() const override { return Code; }
};

/// Travel with the tool up (code 1).
class CQN_VeskSilhouetteCommandMove
    : public CQN_VeskSilhouetteCommandOf<CQN_VeskSilhouetteCommandMove, CommandType::Move>
{
public:
    CQN_VeskSilhouetteCommandMove() = default;
    CQN_VeskSilhouetteCommandMove(double px, double py) : x(px), y(py) {}
    double x = 0;
    double y = 0;
};

/// A straight cut (code 3); the drivers send only the end point.
class CQN_VeskSilhouetteCommandCutLine
    : public CQN_VeskSilhouetteCommandOf<CQN_VeskSilhouetteCommandCutLine, CommandType::CutLine>
{
public:
    CQN_VeskSilhouetteCommandCutLine() = default;
    CQN_VeskSilhouetteCommandCutLine(double x0, double y0, double x1, double y1)
        : startX(x0), startY(y0), endX(x1), endY(y1)
    {
    }
    double startX = 0;
    double startY = 0;
    double endX = 0;
    double endY = 0;
};

/// A cubic cut (code 4) from P0 through the controls P1, P2 to P3, with its
/// points along the curve in curve order.
class CQN_VeskSilhouetteCommandCutCurve
    : public CQN_VeskSilhouetteCommandOf<CQN_VeskSilhouetteCommandCutCurve, CommandType::CutCurve>
{
public:
    /// Stores the segment and subdivides it into points.
    void SetCurve(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2, const CQN_Point& p3);

    CQN_Point P0, P1, P2, P3;
    std::vector<CQN_Point> points;

private:
    /// Halves a segment longer than 200 steps; a shorter one gets a point
    /// about every 12 steps, its end point last.
    void Subdivide(CQN_CubicBezier segment, int depth);
    void AddCurvePoints(const CQN_CubicBezier& segment, int count);
};

/// The end of one path (code 10).
class CQN_VeskSilhouetteCommandEndCut
    : public CQN_VeskSilhouetteCommandOf<CQN_VeskSilhouetteCommandEndCut, CommandType::EndCut>
{
};

/// The tool data current from this record on (code 27), borrowed.
class CQN_VeskSilhouetteCommandCutToolData
    : public CQN_VeskSilhouetteCommandOf<CQN_VeskSilhouetteCommandCutToolData, CommandType::CutToolData>
{
public:
    CQN_VeskSilhouetteCommandCutToolData() = default;
    explicit CQN_VeskSilhouetteCommandCutToolData(CQN_VeskCutterSettingsToolData* t) : toolData(t) {}
    CQN_VeskCutterSettingsToolData* toolData = nullptr;
};

class CQN_VeskSilhouetteCommandList : public CQN_VeskCommandBaseList
{
public:
    /// Appends a record; a null record is ignored.
    void Add(std::unique_ptr<CQN_VeskSilhouetteCommand> record);
    /// Truncates every visited coordinate to whole steps and mirrors the axes
    /// asked for about the centre: move points, line end points, curve points
    /// and the curve's four points.
    void Mirror(bool mirrorX, bool mirrorY, double centreX, double centreY);
};

class CQN_VeskSilhouetteCommandBuilder : public CQN_VeskCommandBuilderBase
{
public:
    explicit CQN_VeskSilhouetteCommandBuilder(CQN_VeskCutterSettings* settings);
    ~CQN_VeskSilhouetteCommandBuilder() override;

    void Reset() override;
    [[nodiscard]] bool Begin() override;
    void SetToolData(CQN_VeskCutterSettingsToolData* toolData) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x0, double y0, double x1, double y1) override;
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    void EndPath(bool closed) override;
    /// The first flag mirrors x, the second y.
    void Mirror(bool mirrorX, bool mirrorY) override;
    [[nodiscard]] int GetCommandCount() const override;

    [[nodiscard]] CQN_VeskSilhouetteCommandList& List() { return list_; }
    [[nodiscard]] const CQN_VeskSilhouetteCommandList& List() const { return list_; }

private:
    CQN_VeskSilhouetteCommandList list_;
};
