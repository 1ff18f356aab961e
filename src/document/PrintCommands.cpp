/*
 * Turns drawing calls into typed integer points, gathered in lists that the caller's vector owns.
 * BeginList appends a list and the output's later points go to the last one, so it must come
 * before the first move, line or curve.
 */
#include "document/PrintCommands.h"

#include <cmath>

namespace {

CQN_VeskPrintPoint Point(double x, double y, PrintPointType type)
{
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return {std::int32_t(std::lround(x)), std::int32_t(std::lround(y)), type};
}

} // namespace

void CQN_VeskPrintCommands::Prepare(std::size_t count, const CQN_Color& colour)
{
    points.reserve(count + 20);
    color = colour;
}

void CQN_VeskPrintCommands::MoveTo(double x, double y)
{
    points.push_back(Point(x, y, PrintPointType::Move));
}

void CQN_VeskPrintCommands::LineTo(double x, double y)
{
    points.push_back(Point(x, y, PrintPointType::Line));
}

void CQN_VeskPrintCommands::CurveTo(double, double, double x1, double y1, double x2, double y2, double x3, double y3)
{
    points.push_back(Point(x1, y1, PrintPointType::Curve));
    points.push_back(Point(x2, y2, PrintPointType::Curve));
    points.push_back(Point(x3, y3, PrintPointType::Curve));
}

void CQN_VeskPrintCommandsOutput::BeginList(std::size_t nodes, const CQN_Color& color, bool filled)
{
    CQN_VeskPrintCommands& list = lists_.emplace_back();
    list.Prepare(nodes, color);
    list.filled = filled;
}
