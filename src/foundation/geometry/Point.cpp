#include "foundation/geometry/Point.h"

#include <cmath>

namespace {
constexpr double kDegreesPerRadian = 57.29577951308232;
}

void PushNewPoint(CQN_PointList& list, double x, double y)
{
    list.emplace_back(x, y);
}

void AppendPointCopies(CQN_PointList& destination, const CQN_PointList& source)
{
    if (&destination == &source) {
        const CQN_PointList copy(source);
        destination.insert(destination.end(), copy.begin(), copy.end());
        return;
    }
    destination.insert(destination.end(), source.begin(), source.end());
}

void CopyPointVector(const CQN_PointList& source, CQN_PointList& destination)
{
    if (&destination != &source)
        destination.assign(source.begin(), source.end());
}

void InsertNewPointAt(CQN_PointList& list, double x, double y, int index)
{
    if (index <= 0)
        list.insert(list.begin(), CQN_Point(x, y));
    else if (static_cast<std::size_t>(index) < list.size())
        list.insert(list.begin() + index, CQN_Point(x, y));
    else
        list.emplace_back(x, y);
}

void DeleteAllPointers(CQN_PointList& list)
{
    list.clear();
}

void DeleteAllPointersAndFree(CQN_PointList& list)
{
    CQN_PointList().swap(list);
}

void PointAlongDirection(const CQN_Point& a, const CQN_Point& b, const CQN_Point& origin, double distance,
                         CQN_Point& out)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) {
        out = origin;
        return;
    }
    out = CQN_Point(origin.x + dx / length * distance, origin.y + dy / length * distance);
}

void PerpendicularOffsetPoint(const CQN_Point& a, const CQN_Point& b, double distance, CQN_Point& out,
                              bool side)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) {
        out = a;
        return;
    }
    const double f = side ? distance : -distance;
    out = CQN_Point(a.x + dy / length * f, a.y - dx / length * f);
}

double SegmentAngleDifference(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4)
{
    return std::atan2(y4 - y3, x4 - x3) * kDegreesPerRadian -
           std::atan2(y2 - y1, x2 - x1) * kDegreesPerRadian;
}

double WrapModulo(double value, double divisor)
{
    // The quotient is formed from integers: the truncated value divided by the
    // divisor, truncated again.
    const double q = std::trunc(std::trunc(value) / divisor);
    double result = 0;
    const bool valuePositive = value >= 0.0;
    const bool divisorPositive = divisor >= 0.0;
    if (valuePositive == divisorPositive)
        result = value - q * divisor;
    else
        result = std::fabs(divisor) - std::fabs(std::fabs(value) - std::fabs(q * divisor));
    if (divisor < 0.0 && result > 0.0)
        result = -result;
    return result;
}
