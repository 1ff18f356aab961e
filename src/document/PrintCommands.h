#pragma once
/// One list of print commands: a path turned into integer points with a type
/// per point, the form in which designs go to a printer. The vector that
/// receives the lists owns them.

#include "foundation/color/Color.h"
#include "model/object/DrawFlags.h"

#include <cstdint>
#include <vector>

/// The type of one print point.
enum class PrintPointType : std::uint8_t { Line = 2, Curve = 4, Move = 6 };

struct CQN_VeskPrintPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    PrintPointType type = PrintPointType::Move;
    friend bool operator==(const CQN_VeskPrintPoint&, const CQN_VeskPrintPoint&) = default;
};

class CQN_VeskPrintCommands
{
public:
    /// Reserves room for count + 20 points and keeps the colour.
    void Prepare(std::size_t count, const CQN_Color& colour);
    /// Coordinates are rounded to the nearest integer.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    /// The start point (x0, y0) is the pen's position already; the two
    /// controls and the end are appended as curve points.
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);

    [[nodiscard]] const std::vector<CQN_VeskPrintPoint>& Points() const { return points; }
    [[nodiscard]] const CQN_Color& GetColor() const { return color; }

    std::vector<CQN_VeskPrintPoint> points;
    CQN_Color color;
    bool filled = false; ///< filled (true) or stroked (false)
};

/// Receives an object's print commands (CQN_VeskObject::BuildPrintCommands)
/// as print-command lists, one per list the object begins, appended to a
/// vector the caller owns.
class CQN_VeskPrintCommandsOutput : public CQN_VeskPrintOutput
{
public:
    explicit CQN_VeskPrintCommandsOutput(std::vector<CQN_VeskPrintCommands>& lists) : lists_(lists) {}
    void BeginList(std::size_t nodes, const CQN_Color& color, bool filled) override;
    void MoveTo(double x, double y) override { lists_.back().MoveTo(x, y); }
    void LineTo(double x, double y) override { lists_.back().LineTo(x, y); }
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3) override
    {
        lists_.back().CurveTo(x0, y0, x1, y1, x2, y2, x3, y3);
    }

private:
    std::vector<CQN_VeskPrintCommands>& lists_;
};
