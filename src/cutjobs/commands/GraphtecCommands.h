#pragma once
/// The records and builder of the Graphtec family. The builder keeps a flat
/// list of moves, lines, sampled curves and path ends with the box of
/// everything added, so that the driver can mirror the list and place it; the
/// driver sends the curve samples as line segments.
///
/// These records have a numbering of their own, compared only by the
/// Graphtec driver; it never mixes with CommandType. Coordinates are device
/// steps (254 per inch on these models).

#include "cutjobs/commands/CommandBase.h"
#include "foundation/geometry/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

enum class GraphtecCommandType : std::int32_t { Move = 1, CutLine = 2, CutCurve = 3, EndCut = 9 };

class CQN_VeskGraphtecCommand
{
public:
    CQN_VeskGraphtecCommand() = default;
    virtual ~CQN_VeskGraphtecCommand() = default;
    CQN_VeskGraphtecCommand(const CQN_VeskGraphtecCommand&) = default;
    CQN_VeskGraphtecCommand& operator=(const CQN_VeskGraphtecCommand&) = default;

    [[nodiscard]] virtual std::unique_ptr<CQN_VeskGraphtecCommand> Clone() const = 0;
    [[nodiscard]] virtual GraphtecCommandType GetType() const = 0;
};

/// A raised move (code 1).
class CQN_VeskGraphtecCommandMove : public CQN_VeskGraphtecCommand
{
public:
    CQN_VeskGraphtecCommandMove(double px, double py) : x(px), y(py) {}
    [[nodiscard]] std::unique_ptr<CQN_VeskGraphtecCommand> Clone() const override;
    [[nodiscard]] GraphtecCommandType GetType() const override { return GraphtecCommandType::Move; }
    double x = 0;
    double y = 0;
};

/// A straight cut (code 2); the driver sends only the end point.
class CQN_VeskGraphtecCommandCutLine : public CQN_VeskGraphtecCommand
{
public:
    CQN_VeskGraphtecCommandCutLine(double x0, double y0, double x1, double y1)
        : fromX(x0), fromY(y0), toX(x1), toY(y1)
    {
    }
    [[nodiscard]] std::unique_ptr<CQN_VeskGraphtecCommand> Clone() const override;
    [[nodiscard]] GraphtecCommandType GetType() const override { return GraphtecCommandType::CutLine; }
    double fromX = 0;
    double fromY = 0;
    double toX = 0;
    double toY = 0;
};

/// A cubic cut (code 3) with its samples: never fewer than 3, the start
/// point not sampled, the end point last.
class CQN_VeskGraphtecCommandCutCurve : public CQN_VeskGraphtecCommand
{
public:
    CQN_VeskGraphtecCommandCutCurve(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2,
                                    const CQN_Point& p3)
        : P0(p0), P1(p1), P2(p2), P3(p3)
    {
    }
    /// A copy carries the four points and no samples.
    [[nodiscard]] std::unique_ptr<CQN_VeskGraphtecCommand> Clone() const override;
    [[nodiscard]] GraphtecCommandType GetType() const override { return GraphtecCommandType::CutCurve; }
    /// Samples about every 20 steps of length, at least 3.
    void Sample();

    CQN_Point P0, P1, P2, P3;
    std::vector<CQN_Point> samples;
};

/// The end of a path (code 9).
class CQN_VeskGraphtecCommandEndCut : public CQN_VeskGraphtecCommand
{
public:
    [[nodiscard]] std::unique_ptr<CQN_VeskGraphtecCommand> Clone() const override;
    [[nodiscard]] GraphtecCommandType GetType() const override { return GraphtecCommandType::EndCut; }
};

class CQN_VeskGraphtecCommandBuilder : public CQN_VeskCommandBuilderBase
{
public:
    explicit CQN_VeskGraphtecCommandBuilder(CQN_VeskCutterSettings* settings)
        : CQN_VeskCommandBuilderBase(settings)
    {
    }
    ~CQN_VeskGraphtecCommandBuilder() override;

    void Reset() override;
    [[nodiscard]] bool Begin() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x0, double y0, double x1, double y1) override;
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    /// Ends the path unless nothing was added yet.
    void EndPath(bool closed) override;
    /// The first flag mirrors x, the second y, about the centre of the bounds.
    void Mirror(bool mirrorX, bool mirrorY) override;
    [[nodiscard]] int GetCommandCount() const override { return static_cast<int>(records_.size()); }

    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskGraphtecCommand>>& Records() const { return records_; }
    [[nodiscard]] CQN_VeskGraphtecCommand* Last() const { return last_; }

private:
    void Append(std::unique_ptr<CQN_VeskGraphtecCommand> record);

    std::vector<std::unique_ptr<CQN_VeskGraphtecCommand>> records_;
    CQN_VeskGraphtecCommand* last_ = nullptr;
};
