#pragma once
/// A hash grid of points for the near-point searches of the path
/// operations (joining ends, finding doubled outlines), so that each search
/// looks at a few cells instead of every path. Entries are never removed:
/// callers keep stale entries and check every candidate they get back.

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CQN_VeskPointGrid
{
public:
    /// Queries reach `radius` around their point; the cells are twice that
    /// wide, so a query looks at four cells at most.
    explicit CQN_VeskPointGrid(double radius, std::size_t expected = 0)
        : radius_(radius > 0 ? radius : 0.5), cell_(2 * radius_)
    {
        cells_.reserve(expected);
    }

    void Insert(double x, double y, std::int32_t value) { cells_[Key(Cell(x), Cell(y))].push_back(value); }
    /// Appends the values of the cells within the radius of the point
    /// (unsorted, repeats possible, and more than the radius holds).
    void Near(double x, double y, std::vector<std::int32_t>& out) const
    {
        const std::int64_t x1 = Cell(x + radius_), y1 = Cell(y + radius_);
        for (std::int64_t i = Cell(x - radius_); i <= x1; ++i)
            for (std::int64_t j = Cell(y - radius_); j <= y1; ++j)
                if (auto it = cells_.find(Key(i, j)); it != cells_.end())
                    out.insert(out.end(), it->second.begin(), it->second.end());
    }

private:
    [[nodiscard]] std::int64_t Cell(double v) const
    {
        const double c = std::floor(v / cell_);
        // Far-off or broken coordinates share the outermost cells.
        if (!(c > -1e15))
            return -1000000000000000LL;
        if (!(c < 1e15))
            return 1000000000000000LL;
        return std::int64_t(c);
    }
    static std::uint64_t Key(std::int64_t x, std::int64_t y)
    {
        return (std::uint64_t(x) * 0x9E3779B97F4A7C15ULL) ^ std::uint64_t(y);
    }

    double radius_;
    double cell_;
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cells_;
};
