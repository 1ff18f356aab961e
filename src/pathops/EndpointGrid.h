#pragma once
/// A hash grid of points for the near-point searches of the path
/// operations (joining ends, finding doubled outlines), so that each search
/// looks at a few cells instead of every path. Entries are never removed:
/// callers keep stale entries and check every candidate they get back.
///
/// The cells live in one open-addressed table of twelve-byte slots and their
/// values in two flat arrays chained from the cell, newest first: no
/// allocation per cell, and few cache lines per query even for hundreds of
/// thousands of points.

#include <cmath>
#include <cstdint>
#include <vector>

class CQN_VeskPointGrid
{
public:
    /// Queries reach `radius` around their point; the cells are twice that
    /// wide, so a query looks at four cells at most.
    explicit CQN_VeskPointGrid(double radius, std::size_t expected = 0)
        : radius_(radius > 0 ? radius : 0.5), cell_(2 * radius_)
    {
        // Points that meet share a cell, so the cells are fewer than the
        // points; the table grows should they not be.
        std::size_t size = 16;
        while (size < expected)
            size *= 2;
        slots_.assign(size, Slot{});
        values_.reserve(expected);
        next_.reserve(expected);
    }

    void Insert(double x, double y, std::int32_t value)
    {
        if ((used_ + 1) * 2 > slots_.size())
            Grow();
        const std::int32_t cx = Cell(x), cy = Cell(y);
        Slot& s = Find(cx, cy);
        if (s.head < 0)
            ++used_;
        values_.push_back(value);
        next_.push_back(s.head);
        s.head = static_cast<std::int32_t>(values_.size() - 1);
    }
    /// Appends the values of the cells within the radius of the point
    /// (unsorted, repeats possible, and more than the radius holds).
    void Near(double x, double y, std::vector<std::int32_t>& out) const
    {
        const std::int64_t x1 = Cell(x + radius_), y1 = Cell(y + radius_);
        for (std::int64_t i = Cell(x - radius_); i <= x1; ++i)
            for (std::int64_t j = Cell(y - radius_); j <= y1; ++j)
                for (std::int32_t at = FindConst(std::int32_t(i), std::int32_t(j)); at >= 0;
                     at = next_[std::size_t(at)])
                    out.push_back(values_[std::size_t(at)]);
    }

private:
    struct Slot
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t head = -1; ///< newest value of the cell; -1 for a free slot
    };

    [[nodiscard]] std::int32_t Cell(double v) const
    {
        const double c = std::floor(v / cell_);
        // Far-off or broken coordinates share the outermost cells.
        constexpr double kOuter = 2147483647.0;
        if (!(c > -kOuter))
            return -2147483647;
        if (!(c < kOuter))
            return 2147483647;
        return std::int32_t(c);
    }
    /// Where a cell's search starts: neighbouring cells of one column start
    /// side by side, so that a run of nearby queries stays in a few cache
    /// lines of the table instead of one line per cell.
    static std::uint64_t Home(std::int32_t x, std::int32_t y)
    {
        const std::uint64_t column = (std::uint64_t(std::int64_t(x)) * 0x9E3779B97F4A7C15ULL) >> 24;
        return column + std::uint64_t(std::int64_t(y));
    }
    Slot& Find(std::int32_t x, std::int32_t y)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::size_t(Home(x, y)) & mask;; i = (i + 1) & mask)
            if (slots_[i].head < 0 || (slots_[i].x == x && slots_[i].y == y)) {
                slots_[i].x = x;
                slots_[i].y = y;
                return slots_[i];
            }
    }
    [[nodiscard]] std::int32_t FindConst(std::int32_t x, std::int32_t y) const
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = std::size_t(Home(x, y)) & mask;; i = (i + 1) & mask) {
            if (slots_[i].head < 0)
                return -1;
            if (slots_[i].x == x && slots_[i].y == y)
                return slots_[i].head;
        }
    }
    void Grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.head >= 0)
                Find(s.x, s.y).head = s.head;
    }

    double radius_;
    double cell_;
    std::vector<Slot> slots_;
    std::vector<std::int32_t> values_;
    std::vector<std::int32_t> next_; ///< the older value of the same cell, or -1
    std::size_t used_ = 0;
};
