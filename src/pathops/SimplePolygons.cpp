#include "pathops/ClipperPolygons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

/// True when `p` lies on the segment from `a` to `b` but is neither end.
bool InsideSegment(const IntPoint& a, const IntPoint& b, const IntPoint& p)
{
    if (p == a || p == b)
        return false;
    const __int128 cross =
        static_cast<__int128>(b.X - a.X) * (p.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (p.X - a.X);
    return cross == 0 && std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) &&
           std::min(a.Y, b.Y) <= p.Y && p.Y <= std::max(a.Y, b.Y);
}

/// Gives every edge a point wherever a point of any outline lies inside
/// it, so that outlines touching an edge meet it at a shared point. The
/// points are found through a grid of cells about one edge long.
void AddTouchingPoints(Paths& outlines)
{
    std::size_t count = 0;
    cInt minX = 0, minY = 0, maxX = 0, maxY = 0;
    double length = 0;
    for (const Path& p : outlines)
        for (std::size_t i = 0; i < p.size(); ++i) {
            const IntPoint& a = p[i];
            const IntPoint& b = p[(i + 1) % p.size()];
            if (count++ == 0) {
                minX = maxX = a.X;
                minY = maxY = a.Y;
            }
            minX = std::min(minX, a.X);
            maxX = std::max(maxX, a.X);
            minY = std::min(minY, a.Y);
            maxY = std::max(maxY, a.Y);
            length += std::abs(double(b.X - a.X)) + std::abs(double(b.Y - a.Y));
        }
    if (count < 3)
        return;
    const double cell = std::max(1.0, std::ceil(length / double(count)));
    auto column = [&](cInt x) { return static_cast<std::int64_t>(std::floor(double(x - minX) / cell)); };
    auto row = [&](cInt y) { return static_cast<std::int64_t>(std::floor(double(y - minY) / cell)); };
    const std::int64_t rows = row(maxY) + 1;
    // Cells far apart may share a key (it wraps round); that only costs
    // a few more exact tests.
    auto cellKey = [rows](std::int64_t c, std::int64_t r) {
        return static_cast<std::uint64_t>(c) * static_cast<std::uint64_t>(rows) +
               static_cast<std::uint64_t>(r);
    };
    std::unordered_map<std::uint64_t, std::vector<IntPoint>> grid;
    grid.reserve(count);
    for (const Path& p : outlines)
        for (const IntPoint& q : p)
            grid[cellKey(column(q.X), row(q.Y))].push_back(q);

    std::vector<IntPoint> inside;
    for (Path& p : outlines) {
        Path out;
        out.reserve(p.size());
        const std::size_t n = p.size();
        for (std::size_t i = 0; i < n; ++i) {
            const IntPoint a = p[i];
            const IntPoint b = p[(i + 1) % n];
            out.push_back(a);
            inside.clear();
            // Column by column, the rows the edge crosses within the column.
            const std::int64_t c0 = column(std::min(a.X, b.X)), c1 = column(std::max(a.X, b.X));
            for (std::int64_t c = c0; c <= c1; ++c) {
                double y0 = double(a.Y), y1 = double(b.Y);
                if (a.X != b.X) {
                    const double left = std::max(double(std::min(a.X, b.X)), double(minX) + c * cell);
                    const double right = std::min(double(std::max(a.X, b.X)), double(minX) + (c + 1) * cell);
                    const double slope = double(b.Y - a.Y) / double(b.X - a.X);
                    y0 = double(a.Y) + (left - double(a.X)) * slope;
                    y1 = double(a.Y) + (right - double(a.X)) * slope;
                }
                const std::int64_t r0 =
                    std::max<std::int64_t>(0, row(static_cast<cInt>(std::floor(std::min(y0, y1)))) - 1);
                const std::int64_t r1 =
                    std::min(rows - 1, row(static_cast<cInt>(std::ceil(std::max(y0, y1)))) + 1);
                for (std::int64_t r = r0; r <= r1; ++r) {
                    const auto found = grid.find(cellKey(c, r));
                    if (found == grid.end())
                        continue;
                    for (const IntPoint& q : found->second)
                        if (InsideSegment(a, b, q))
                            inside.push_back(q);
                }
            }
            if (inside.empty())
                continue;
            auto along = [&a](const IntPoint& q) { return std::abs(q.X - a.X) + std::abs(q.Y - a.Y); };
            std::sort(inside.begin(), inside.end(),
                      [&along](const IntPoint& u, const IntPoint& w) { return along(u) < along(w); });
            inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
            out.insert(out.end(), inside.begin(), inside.end());
        }
        p = std::move(out);
    }
}

/// One point of a result outline, linked to its neighbours in the
/// outline's forward direction (the reverse of the written order).
struct RingNode
{
    IntPoint pt;
    int next = 0;
    int prev = 0;
    /// The next point of the same outline at the same place (a cycle).
    int same = 0;
    /// Which ring the point belongs to now: a ring's `Ring::label`.
    int label = 0;
    /// Position in the outline it came from and that outline's length:
    /// every ring split from an outline keeps the outline's cyclic order.
    int index = 0;
    int length = 0;
};

struct Ring
{
    int first = 0;
    int label = 0;
};

/// Splits outlines that pass through one point more than once into rings
/// that pass through it once, the way the polygon library's strictly
/// simple mode does: rings are taken in order, each from its first point;
/// a point followed later in its ring by a point at the same place (not
/// its neighbour) cuts the ring there. The part from the later point on
/// goes to a new ring at the end of the list, the ring itself keeps the
/// part from the point on and starts there. Rings are found through the
/// points at each place instead of a scan of the rest of the ring, and a
/// cut relabels only the shorter part.
class RingSplitter
{
public:
    explicit RingSplitter(const Paths& outlines)
    {
        std::size_t total = 0;
        for (const Path& p : outlines)
            total += p.size();
        nodes_.reserve(total);
        for (const Path& p : outlines) {
            if (p.empty())
                continue;
            const int n = static_cast<int>(p.size());
            const int base = static_cast<int>(nodes_.size());
            const int label = labels_++;
            for (int k = 0; k < n; ++k) {
                RingNode node;
                // The written order runs backwards from the point before
                // the first, which therefore comes last.
                node.pt = p[static_cast<std::size_t>(n - 1 - k)];
                node.next = base + (k + 1) % n;
                node.prev = base + (k + n - 1) % n;
                node.label = label;
                node.index = k;
                node.length = n;
                nodes_.push_back(node);
            }
            rings_.push_back({base, label});
            LinkSamePlaces(base, n);
        }
    }

    Paths Run()
    {
        for (std::size_t r = 0; r < rings_.size(); ++r)
            Split(static_cast<int>(r));
        Paths out;
        out.reserve(rings_.size());
        for (const Ring& ring : rings_) {
            const int last = nodes_[static_cast<std::size_t>(ring.first)].prev;
            std::size_t count = 1;
            for (int p = Node(last).prev; p != last; p = Node(p).prev)
                ++count;
            if (count < 2)
                continue;
            Path path;
            path.reserve(count);
            int p = last;
            for (std::size_t i = 0; i < count; ++i, p = Node(p).prev)
                path.push_back(Node(p).pt);
            out.push_back(std::move(path));
        }
        return out;
    }

private:
    RingNode& Node(int i) { return nodes_[static_cast<std::size_t>(i)]; }

    /// Links the points of one outline that share a place into cycles.
    void LinkSamePlaces(int base, int n)
    {
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), base);
        std::sort(order.begin(), order.end(), [this](int a, int b) {
            const IntPoint &pa = Node(a).pt, &pb = Node(b).pt;
            return pa.X != pb.X ? pa.X < pb.X : (pa.Y != pb.Y ? pa.Y < pb.Y : a < b);
        });
        std::size_t start = 0;
        for (std::size_t i = 1; i <= order.size(); ++i) {
            if (i < order.size() && Node(order[i]).pt == Node(order[start]).pt)
                continue;
            for (std::size_t k = start; k < i; ++k)
                Node(order[k]).same = order[k + 1 < i ? k + 1 : start];
            start = i;
        }
    }

    /// The point's place in its ring counted from the ring's first point.
    int Key(int node, int first)
    {
        const RingNode& n = Node(node);
        return (n.index - Node(first).index + n.length) % n.length;
    }

    /// The first point after `op` in its ring at the same place that is
    /// not its neighbour, or -1.
    int LaterTwin(int op, const Ring& ring)
    {
        const int opKey = Key(op, ring.first);
        int best = -1, bestKey = 0;
        for (int m = Node(op).same; m != op; m = Node(m).same) {
            const RingNode& n = Node(m);
            if (n.label != ring.label || n.next == op || n.prev == op)
                continue;
            const int key = Key(m, ring.first);
            if (key > opKey && (best < 0 || key < bestKey)) {
                best = m;
                bestKey = key;
            }
        }
        return best;
    }

    void Split(int r)
    {
        int op = rings_[static_cast<std::size_t>(r)].first;
        do {
            for (int twin; (twin = LaterTwin(op, rings_[static_cast<std::size_t>(r)])) >= 0;)
                Cut(r, op, twin);
            op = Node(op).next;
        } while (op != rings_[static_cast<std::size_t>(r)].first);
    }

    /// Cuts ring `r` at the two points `op` and `twin` of one place.
    void Cut(int r, int op, int twin)
    {
        const int op3 = Node(op).prev;
        const int op4 = Node(twin).prev;
        Node(op).prev = op4;
        Node(op4).next = op;
        Node(twin).prev = op3;
        Node(op3).next = twin;

        const int oldLabel = rings_[static_cast<std::size_t>(r)].label;
        const int r2 = static_cast<int>(rings_.size());
        rings_[static_cast<std::size_t>(r)].first = op;
        rings_.push_back({twin, oldLabel});

        // Walk both parts together: the one that closes first gets a new label.
        int a = Node(op).next, b = Node(twin).next;
        while (a != op && b != twin) {
            a = Node(a).next;
            b = Node(b).next;
        }
        const bool firstShorter = a == op;
        const int relabelled = firstShorter ? r : r2;
        const int start = firstShorter ? op : twin;
        const int label = labels_++;
        rings_[static_cast<std::size_t>(relabelled)].label = label;
        int p = start;
        do {
            Node(p).label = label;
            p = Node(p).next;
        } while (p != start);
    }

    std::vector<RingNode> nodes_;
    std::vector<Ring> rings_;
    int labels_ = 0;
};

} // namespace

Paths StrictlySimpleUnion(const Paths& polygons, ClipperLib::PolyFillType fill)
{
    Paths out;
    if (polygons.empty())
        return out;
    try {
        ClipperLib::Clipper c;
        for (const Path& p : polygons)
            if (p.size() >= 2)
                c.AddPath(p, ClipperLib::ptSubject, true);
        // Set after the polygons are added: the input loses its collinear
        // points as usual, the result keeps those the union makes.
        c.PreserveCollinear(true);
        c.Execute(ClipperLib::ctUnion, out, fill, fill);
    } catch (const std::exception&) {
        return {};
    }
    AddTouchingPoints(out);
    return RingSplitter(out).Run();
}
