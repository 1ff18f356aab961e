#pragma once
/// The coordinate pair of every piece of geometry (path nodes, flattened
/// outlines, hull vertices, mark positions, command coordinates), lists of
/// points, and the helpers that place points along or across a segment and
/// measure the turn between two segments.
///
/// Stateless; coordinates are doubles in whatever unit the caller uses.

#include <cstddef>
#include <vector>

struct CQN_Point
{
    double x = 0;
    double y = 0;

    constexpr CQN_Point() = default;
    constexpr CQN_Point(double px, double py) : x(px), y(py) {}

    /// Copies both coordinates; answers the destination.
    static CQN_Point& Assign(CQN_Point& destination, const CQN_Point& source)
    {
        destination = source;
        return destination;
    }
    /// True when a coordinate differs (a NaN counts as different).
    static bool NotEquals(const CQN_Point& a, const CQN_Point& b) { return !(a.x == b.x) || !(a.y == b.y); }
    static double SquaredLength(const CQN_Point& v) { return v.x * v.x + v.y * v.y; }
    static void ScaleBy(CQN_Point& v, double factor)
    {
        v.x *= factor;
        v.y *= factor;
    }
    static CQN_Point& Difference(const CQN_Point& a, const CQN_Point& b, CQN_Point& out)
    {
        out = CQN_Point(a.x - b.x, a.y - b.y);
        return out;
    }
    static double Dot(const CQN_Point& a, const CQN_Point& b) { return a.x * b.x + a.y * b.y; }
    static void Lerp(CQN_Point& out, const CQN_Point& a, const CQN_Point& b, double t)
    {
        out = CQN_Point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    static void SetZero(CQN_Point& v) { v = CQN_Point(); }

    constexpr CQN_Point operator+(const CQN_Point& o) const { return {x + o.x, y + o.y}; }
    constexpr CQN_Point operator-(const CQN_Point& o) const { return {x - o.x, y - o.y}; }
    constexpr CQN_Point operator*(double f) const { return {x * f, y * f}; }
    CQN_Point& operator+=(const CQN_Point& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    CQN_Point& operator-=(const CQN_Point& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    friend constexpr bool operator==(const CQN_Point& a, const CQN_Point& b)
    {
        return a.x == b.x && a.y == b.y;
    }
};

/// A list of points, held by value in one block.
using CQN_PointList = std::vector<CQN_Point>;

void PushNewPoint(CQN_PointList& list, double x, double y);
/// Appends a copy of every source point, in order.
void AppendPointCopies(CQN_PointList& destination, const CQN_PointList& source);
/// The destination becomes a copy of the source.
void CopyPointVector(const CQN_PointList& source, CQN_PointList& destination);
/// Index 0 or less inserts at the front, an index past the end appends.
void InsertNewPointAt(CQN_PointList& list, double x, double y, int index);
/// Empties the list and keeps its storage.
void DeleteAllPointers(CQN_PointList& list);
/// Empties the list and releases its storage.
void DeleteAllPointersAndFree(CQN_PointList& list);

/// Appends the pointer unless it is null; always false.
template <class T>
bool PushBackIfNotNull(std::vector<T*>& list, T* pointer)
{
    if (pointer != nullptr)
        list.push_back(pointer);
    return false;
}
/// Removes the null entries, keeping the order of the others.
template <class T>
void RemoveNullPointers(std::vector<T*>& list)
{
    std::erase(list, nullptr);
}

/// origin + (b - a)/|b - a| * distance; the origin when a and b coincide.
void PointAlongDirection(const CQN_Point& a, const CQN_Point& b, const CQN_Point& origin, double distance,
                         CQN_Point& out);
/// a moved across the segment a-b by distance, to the left of the direction
/// when side is set (a.x + d.y·f, a.y - d.x·f with f = ±distance); a when a
/// and b coincide.
void PerpendicularOffsetPoint(const CQN_Point& a, const CQN_Point& b, double distance, CQN_Point& out,
                              bool side);
/// Direction of the second segment minus that of the first, in degrees, not
/// wrapped (between -360 and 360).
double SegmentAngleDifference(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4);
/// A remainder with the sign of the divisor whose quotient is formed from the
/// value truncated to an integer: WrapModulo(6.5, 2π) stays 6.5 and
/// WrapModulo(-360, 360) is 360. The arc fitting depends on this exact rule.
double WrapModulo(double value, double divisor);
