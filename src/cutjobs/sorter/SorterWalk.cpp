// The nearest-neighbour walk of the position strategies: a first pick by row,
// column or from the bottom, then always the nearest entry inside the window,
// growing the roller band when the window is exhausted.
//
// The nearest entry is found through a grid of the candidates, searched ring
// by ring; the result, ties included (the first in bucket order wins), is
// that of comparing the current point with every candidate.

#include "cutjobs/sorter/CutObjectSorter.h"

#include "document/Document.h"
#include "model/path/Path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Point
{
    double x = 0;
    double y = 0;
};

struct Window
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    [[nodiscard]] bool Holds(const Point& p) const
    {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
};

double Squared(const Point& a, const Point& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

/// The candidates of one refill, in bucket order, in a uniform grid.
class CandidateGrid
{
public:
    void Build(const std::vector<std::size_t>& members, const std::vector<Point>& points)
    {
        alive_ = 0;
        cells_.clear();
        if (members.empty())
            return;
        minX_ = maxX_ = points[members[0]].x;
        minY_ = maxY_ = points[members[0]].y;
        for (const std::size_t m : members) {
            minX_ = std::min(minX_, points[m].x);
            maxX_ = std::max(maxX_, points[m].x);
            minY_ = std::min(minY_, points[m].y);
            maxY_ = std::max(maxY_, points[m].y);
        }
        const double w = std::max(maxX_ - minX_, 1e-9), h = std::max(maxY_ - minY_, 1e-9);
        // About one member per cell, and never more cells along a side than
        // members, so that points on a line do not make a long empty grid.
        const double n = static_cast<double>(members.size());
        cell_ = std::max({std::sqrt(w * h / n), std::max(w, h) / n, std::max(w, h) / 4096.0});
        nx_ = static_cast<int>(std::min(w / cell_, 4096.0)) + 1;
        ny_ = static_cast<int>(std::min(h / cell_, 4096.0)) + 1;
        cells_.assign(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_), {});
        for (const std::size_t m : members)
            cells_[CellOf(points[m])].push_back(m);
        alive_ = built_ = members.size();
    }

    [[nodiscard]] bool Empty() const { return alive_ == 0; }

    /// The nearest member to q, the smallest index among equals; removes it.
    std::size_t TakeNearest(const Point& q, const std::vector<Point>& points)
    {
        // A walk empties the grid region by region; a grid fitted to what is
        // left keeps the ring search short.
        if (alive_ >= 64 && alive_ * 4 < built_) {
            std::vector<std::size_t> left;
            left.reserve(alive_);
            for (const auto& cell : cells_)
                left.insert(left.end(), cell.begin(), cell.end());
            Build(left, points);
        }
        const int cx = std::clamp(static_cast<int>(std::floor((q.x - minX_) / cell_)), 0, nx_ - 1);
        const int cy = std::clamp(static_cast<int>(std::floor((q.y - minY_) / cell_)), 0, ny_ - 1);
        double best = std::numeric_limits<double>::infinity();
        std::size_t bestIndex = std::numeric_limits<std::size_t>::max();
        std::vector<std::size_t>* bestCell = nullptr;
        const int rings = std::max(nx_, ny_);
        for (int k = 0; k <= rings; ++k) {
            // Every point of ring k lies at least (k - 1) cells from q.
            if (bestCell != nullptr && k >= 1) {
                const double bound = (k - 1) * cell_;
                if (best < bound * bound)
                    break;
            }
            const auto visit = [&](int x, int y) {
                auto& members = cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(nx_) +
                                       static_cast<std::size_t>(x)];
                for (const std::size_t m : members) {
                    const double d = Squared(points[m], q);
                    if (d < best || (d == best && m < bestIndex)) {
                        best = d;
                        bestIndex = m;
                        bestCell = &members;
                    }
                }
            };
            if (k == 0) {
                visit(cx, cy);
                continue;
            }
            // The ring's sides, clipped to the grid.
            const int x0 = std::max(cx - k, 0), x1 = std::min(cx + k, nx_ - 1);
            const int y0 = std::max(cy - k + 1, 0), y1 = std::min(cy + k - 1, ny_ - 1);
            for (const int y : {cy - k, cy + k})
                if (y >= 0 && y < ny_)
                    for (int x = x0; x <= x1; ++x)
                        visit(x, y);
            for (const int x : {cx - k, cx + k})
                if (x >= 0 && x < nx_)
                    for (int y = y0; y <= y1; ++y)
                        visit(x, y);
        }
        std::erase(*bestCell, bestIndex);
        --alive_;
        return bestIndex;
    }

private:
    [[nodiscard]] std::size_t CellOf(const Point& p) const
    {
        const int x = std::clamp(static_cast<int>((p.x - minX_) / cell_), 0, nx_ - 1);
        const int y = std::clamp(static_cast<int>((p.y - minY_) / cell_), 0, ny_ - 1);
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(x);
    }

    std::vector<std::vector<std::size_t>> cells_;
    std::size_t alive_ = 0;
    std::size_t built_ = 0;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0, cell_ = 1;
    int nx_ = 1, ny_ = 1;
};

} // namespace

struct CQN_VeskCutObjectSorterBucket::Walk
{
    std::vector<CQN_VeskCutObjectSorterEntry*> entries;
    std::vector<Point> points;
    std::vector<bool> hasPoint;
    std::vector<std::size_t> order;
    CandidateGrid candidates;
    Window window;
    Point current;
    TiePreference tie = TiePreference::LargerX;
    double weight = 1.0;
    bool banded = false;

    [[nodiscard]] bool Open(std::size_t i) const { return !entries[i]->done && hasPoint[i]; }

    void Place(std::size_t i)
    {
        entries[i]->done = true;
        current = points[i];
        order.push_back(i);
    }

    /// Marks the entries without a first point done; answers whether any open one remains.
    bool SkipPointless()
    {
        bool any = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->done)
                continue;
            if (!hasPoint[i])
                entries[i]->done = true;
            else
                any = true;
        }
        return any;
    }

    /// The first entry of the top row (rows) or of the left column: within
    /// the tolerance across the walk the tie preference decides, beyond it
    /// the smaller coordinate along the walk wins; equals never replace.
    std::ptrdiff_t PickFirstAlong(bool rows)
    {
        if (!SkipPointless())
            return -1;
        const double tolerance = rows ? 96 * weight : 2;
        const TiePreference smaller = rows ? TiePreference::SmallerX : TiePreference::SmallerY;
        const TiePreference larger = rows ? TiePreference::LargerX : TiePreference::LargerY;
        std::ptrdiff_t best = -1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!Open(i))
                continue;
            if (best < 0) {
                best = static_cast<std::ptrdiff_t>(i);
                continue;
            }
            const Point& b = points[static_cast<std::size_t>(best)];
            const Point& p = points[i];
            const double along = rows ? p.y : p.x, bestAlong = rows ? b.y : b.x;
            const double across = rows ? p.x : p.y, bestAcross = rows ? b.x : b.y;
            bool replace;
            if (std::fabs(along - bestAlong) < tolerance)
                replace = (tie == smaller && across < bestAcross) || (tie == larger && across > bestAcross);
            else
                replace = along < bestAlong;
            if (replace)
                best = static_cast<std::ptrdiff_t>(i);
        }
        return best;
    }
    std::ptrdiff_t PickFirstInRow() { return PickFirstAlong(true); }
    std::ptrdiff_t PickFirstInColumn() { return PickFirstAlong(false); }

    std::ptrdiff_t PickFirstFromBottom()
    {
        if (!SkipPointless())
            return -1;
        const double step = banded ? 96 * weight : 1.0;
        // The line drops by a step per attempt until an entry lies on or
        // above it; the attempt that first finds one is worked out at once.
        double highest = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (Open(i))
                highest = std::max(highest, points[i].y);
        double attempts = std::max(1.0, std::ceil((window.minY - highest) / step));
        double line = window.minY - attempts * step;
        if (line > highest)
            line = highest;
        const Point target{tie == TiePreference::SmallerX ? window.minX : window.maxX, window.maxY};
        std::ptrdiff_t best = -1;
        double bestDistance = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!Open(i) || points[i].y < line)
                continue;
            const double d = Squared(points[i], target);
            if (best < 0 || d < bestDistance) {
                best = static_cast<std::ptrdiff_t>(i);
                bestDistance = d;
            }
        }
        return best;
    }

    void FillCandidates()
    {
        std::vector<std::size_t> inside;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (Open(i) && window.Holds(points[i]))
                inside.push_back(i);
        candidates.Build(inside, points);
    }

    std::ptrdiff_t PickNearest()
    {
        if (candidates.Empty())
            FillCandidates();
        if (candidates.Empty())
            return -1;
        return static_cast<std::ptrdiff_t>(candidates.TakeNearest(current, points));
    }
};

void CQN_VeskCutObjectSorterBucket::OrderByWalk(const CQN_VeskCutObjectSorter& sorter)
{
    Walk walk;
    walk.entries = Entries();
    if (walk.entries.empty())
        return;
    for (CQN_VeskCutObjectSorterEntry* e : walk.entries) {
        const CQN_VeskPath* first = e->FindFirstPath();
        // A first point that is no finite number has no distance to compare:
        // such an entry follows the others as one without a point does.
        const bool has = first != nullptr && first->GetNodeCount() > 0 &&
                         std::isfinite(first->GetNode(0)->x) && std::isfinite(first->GetNode(0)->y);
        walk.hasPoint.push_back(has);
        walk.points.push_back(has ? Point{first->GetNode(0)->x, first->GetNode(0)->y} : Point{});
    }

    const std::uint32_t options = sorter.Options();
    walk.banded = (options & SortMinimizeRoller) != 0;
    walk.weight = walk.banded ? sorter.RollerThreshold() : 1.0;

    const CQN_VeskDocument* document = sorter.Document();
    const double a = document != nullptr ? document->mat_wu / 1000.0 : 12.0;
    const double b = document != nullptr ? document->mat_hu / 1000.0 : 12.0;
    const bool vertical = document != nullptr && document->orientation == MatOrientation::Vertical;
    const double xExtent = vertical ? b : a;
    const double yExtent = vertical ? a : b;
    walk.window = {-50, -50, xExtent * 96 + 50, yExtent * 96 + 50};

    const SortStrategy strategy = sorter.Strategy();
    const int k = sorter.OriginCorner();
    const bool closest = (options & SortFarthestFirst) == 0;
    if (k >= 0 && k <= 3) {
        const bool evenCorner = k == 0 || k == 2;
        // Which choice the corner's side of the mat prefers.
        const bool first = evenCorner ? closest : !closest;
        switch (strategy) {
        case SortStrategy::RowsDown:
        case SortStrategy::RowsUp: walk.tie = first ? TiePreference::SmallerX : TiePreference::LargerX; break;
        case SortStrategy::ColumnsRight: walk.tie = first ? TiePreference::LargerY : TiePreference::SmallerY; break;
        case SortStrategy::ColumnsLeft:
            if (vertical)
                walk.tie = first ? TiePreference::LargerY : TiePreference::SmallerY;
            else
                walk.tie = first ? TiePreference::LargerX : TiePreference::SmallerX;
            break;
        default: break;
        }
    }

    const double band = walk.banded ? 96 * sorter.RollerThreshold() : 0.0;
    Window& w = walk.window;
    if (walk.banded) {
        switch (strategy) {
        case SortStrategy::RowsDown: w.maxY = band; break;
        case SortStrategy::RowsUp: w.minY = w.maxY - band; break;
        case SortStrategy::ColumnsRight: w.maxX = band; break;
        case SortStrategy::ColumnsLeft: w.minX = w.maxX - band; break;
        default: break;
        }
    }

    std::ptrdiff_t first = -1;
    switch (strategy) {
    case SortStrategy::RowsDown: first = walk.PickFirstInRow(); break;
    case SortStrategy::RowsUp: first = walk.PickFirstFromBottom(); break;
    case SortStrategy::ColumnsRight: first = walk.PickFirstInColumn(); break;
    default: first = vertical ? walk.PickFirstInColumn() : walk.PickFirstFromBottom(); break;
    }
    if (first < 0)
        return;
    walk.Place(static_cast<std::size_t>(first));

    for (;;) {
        const std::ptrdiff_t next = walk.PickNearest();
        if (next >= 0) {
            walk.Place(static_cast<std::size_t>(next));
            continue;
        }
        // The window is exhausted: grow the band towards the nearest entry
        // it can still reach. Entries it can never reach (outside the mat
        // margin across the band, or with no band at all) follow at the end.
        if (band <= 0)
            break;
        double gap = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < walk.entries.size(); ++i) {
            if (!walk.Open(i))
                continue;
            const Point& p = walk.points[i];
            switch (strategy) {
            case SortStrategy::RowsDown:
                if (p.x >= w.minX && p.x <= w.maxX && p.y >= w.minY)
                    gap = std::min(gap, p.y - w.maxY);
                break;
            case SortStrategy::RowsUp:
                if (p.x >= w.minX && p.x <= w.maxX && p.y <= w.maxY)
                    gap = std::min(gap, w.minY - p.y);
                break;
            case SortStrategy::ColumnsRight:
                if (p.y >= w.minY && p.y <= w.maxY && p.x >= w.minX)
                    gap = std::min(gap, p.x - w.maxX);
                break;
            default:
                if (p.y >= w.minY && p.y <= w.maxY && p.x <= w.maxX)
                    gap = std::min(gap, w.minX - p.x);
                break;
            }
        }
        if (!std::isfinite(gap))
            break;
        const double grow = std::max(1.0, std::ceil(gap / band)) * band;
        switch (strategy) {
        case SortStrategy::RowsDown: w.maxY += grow; break;
        case SortStrategy::RowsUp: w.minY -= grow; break;
        case SortStrategy::ColumnsRight: w.maxX += grow; break;
        default: w.minX -= grow; break;
        }
    }

    std::vector<bool> placed(walk.entries.size(), false);
    for (const std::size_t i : walk.order)
        placed[i] = true;
    std::vector<CQN_VeskCutObjectSorterEntry*> order;
    order.reserve(walk.entries.size());
    for (const std::size_t i : walk.order)
        order.push_back(walk.entries[i]);
    for (std::size_t i = 0; i < walk.entries.size(); ++i)
        if (!placed[i])
            order.push_back(walk.entries[i]);
    Reorder(order);
}
