#pragma once
/// One list of print commands: a path turned into integer points with a type
/// per point, the form in which designs go to a printer. The vector that
/// receives the lists owns them.

#include "foundation/color/Color.h"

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
