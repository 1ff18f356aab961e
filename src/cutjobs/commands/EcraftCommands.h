#pragma once
/// The records and builder of the eCraft family. The builder turns the
/// sorted paths of a cut job into a flat list of raised moves, lowered
/// lines, short sampled curves, circular arcs and the draw and cut switches,
/// which the eCraft driver turns into frames one record at a time. Curves
/// longer than 24 steps are replaced by arcs and lines where the arc fit
/// succeeds, since the machine has a native arc frame.
///
/// These records have a numbering of their own, compared only by the eCraft
/// driver; it never mixes with CommandType. Coordinates are device steps of
/// the model (96 per inch, so one step is one internal unit). The driver
/// makes one builder per cut and frees it when the cut ends.
#include "cutjobs/commands/CommandBase.h"
#include "foundation/geometry/ArcApproximation.h"
#include "foundation/geometry/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

enum class EcraftCommandType : std::int32_t {
    Move = 1,
    CutLine = 2,
    CutCurve = 3,
    CutArc = 4,
    CutActionDraw = 6,
    CutActionCut = 7,
};

class CQN_VeskEcraftCommand
{
public:
    CQN_VeskEcraftCommand() = default;
    virtual ~CQN_VeskEcraftCommand() = default;
    CQN_VeskEcraftCommand(const CQN_VeskEcraftCommand&) = default;
    CQN_VeskEcraftCommand& operator=(const CQN_VeskEcraftCommand&) = default;

    [[nodiscard]] virtual std::unique_ptr<CQN_VeskEcraftCommand> Clone() const = 0;
    [[nodiscard]] virtual EcraftCommandType GetType() const = 0;
};

template <class Derived, EcraftCommandType Code> class CQN_VeskEcraftCommandOf : public CQN_VeskEcraftCommand
{
public:
    static constexpr EcraftCommandType kType = Code;
    [[nodiscard]] std::unique_ptr<CQN_VeskEcraftCommand> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    [[nodiscard]] EcraftCommandType GetType() const override { return Code; }
};

/// A raised move to (x, y).
class CQN_VeskEcraftCommandMove
    : public CQN_VeskEcraftCommandOf<CQN_VeskEcraftCommandMove, EcraftCommandType::Move>
{
public:
    CQN_VeskEcraftCommandMove(double px, double py) : x(px), y(py) {}
    double x = 0;
    double y = 0;
};

/// A lowered line ending at (x, y).
class CQN_VeskEcraftCommandCutLine
    : public CQN_VeskEcraftCommandOf<CQN_VeskEcraftCommandCutLine, EcraftCommandType::CutLine>
{
public:
    CQN_VeskEcraftCommandCutLine(double px, double py) : x(px), y(py) {}
    double x = 0;
    double y = 0;
};

/// A short cubic (start, two controls, end) with its samples, one about
/// every 2 steps; the start is not sampled and the end is the last sample.
/// A copy carries the controls and no samples.
class CQN_VeskEcraftCommandCutCurve
    : public CQN_VeskEcraftCommandOf<CQN_VeskEcraftCommandCutCurve, EcraftCommandType::CutCurve>
{
public:
    CQN_VeskEcraftCommandCutCurve(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2,
                                  const CQN_Point& p3)
        : P0(p0), P1(p1), P2(p2), P3(p3)
    {
    }
    CQN_VeskEcraftCommandCutCurve(const CQN_VeskEcraftCommandCutCurve& other)
        : CQN_VeskEcraftCommandOf(other), P0(other.P0), P1(other.P1), P2(other.P2), P3(other.P3)
    {
    }
    CQN_VeskEcraftCommandCutCurve& operator=(const CQN_VeskEcraftCommandCutCurve&) = delete;
    /// Fills the samples for a curve of the given length.
    void Sample(double length);

    CQN_Point P0, P1, P2, P3;
    std::vector<CQN_Point> points;
};

/// A circular arc from the start about the centre to the end. `direction`
/// is 1 when the arc's signed sweep is negative, else 0.
class CQN_VeskEcraftCommandCutArc
    : public CQN_VeskEcraftCommandOf<CQN_VeskEcraftCommandCutArc, EcraftCommandType::CutArc>
{
public:
    CQN_Point start;
    CQN_Point centre;
    CQN_Point end;
    std::int32_t direction = 0;
};

/// The paths that follow are drawn.
class CQN_VeskEcraftCommandCutActionDraw
    : public CQN_VeskEcraftCommandOf<CQN_VeskEcraftCommandCutActionDraw, EcraftCommandType::CutActionDraw>
{
};

/// The paths that follow are cut.
class CQN_VeskEcraftCommandCutActionCut
    : public CQN_VeskEcraftCommandOf<CQN_VeskEcraftCommandCutActionCut, EcraftCommandType::CutActionCut>
{
};

class CQN_VeskEcraftCommandBuilder final : public CQN_VeskCommandBuilderBase
{
public:
    /// The model's settings are borrowed for the cut.
    explicit CQN_VeskEcraftCommandBuilder(CQN_VeskCutterSettings* settings);

    void Reset() override { records_.clear(); }
    [[nodiscard]] bool Begin() override
    {
        Reset();
        return true;
    }
    void ActionDraw() override;
    void ActionCut() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x0, double y0, double x1, double y1) override;
    /// Up to 24 steps long: one sampled curve record; longer: the arcs and
    /// lines of the arc fit, or a sampled curve when the fit fails.
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3) override;
    [[nodiscard]] int GetCommandCount() const override { return static_cast<int>(records_.size()); }

    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskEcraftCommand>>& Records() const
    {
        return records_;
    }
    [[nodiscard]] const BiarcSettings& ArcSettings() const { return arcs_; }

    /// Curves up to this length (steps) are sampled instead of fitted.
    static constexpr double kLongestSampledCurve = 24.0;

private:
    std::vector<std::unique_ptr<CQN_VeskEcraftCommand>> records_;
    BiarcSettings arcs_;
};
