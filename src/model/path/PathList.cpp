/*
 * Keeps the outlines of an object: it builds them, copies and transforms them, finds which lie
 * inside others, answers hit tests and serves the pen tool. A path under construction stays apart
 * in current_ until EndPath lists it; entries in the list either own their path or borrow one from
 * elsewhere. Two boxes for the whole list are grown as paths arrive and rebuilt from the paths'
 * own boxes after removals and edits. Containment marks are worked out lazily: changes to the set
 * of paths set marksStale_, and the queries that skip inner paths refresh the marks first. Several
 * edits end in NotifyOwner, while others leave that to the caller.
 */
#include "model/path/PathList.h"

#include "model/object/Object.h"

#include <algorithm>
#include <cmath>

namespace {

// Handle length of a quarter arc as a share of its radius: a radius of 10 puts each handle about
// 5.52 from its anchor.
constexpr double kKappa = 0.5522847498;
constexpr double kOpenHit = 4.0;
constexpr double kOpenHitWide = 5.0;
// This and kNodeNear are limits per axis, so they describe a square around the point, not a
// circle.
constexpr double kNodeAt = 3.0;
constexpr double kNodeNear = 7.0;
constexpr double kContainStep = 5.0;
constexpr double kContainMargin = 20.0;
constexpr double kPenStraight = 1.0; // handles this close to their anchors make a line
constexpr double kPenClose = 10.0;   // the pen closes on a first node this close

// Even-odd test with a ray towards larger x. In the square (0,0) (10,0) (10,10) (0,10), the point
// (5,5) has only the edge at x = 10 to its right, so it is inside. Fewer than three points enclose
// nothing.
bool PolygonContains(const std::vector<CQN_Point>& poly, double x, double y)
{
    bool inside = false;
    const std::size_t n = poly.size();
    if (n < 3)
        return false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // The first test counts an end on the ray for one side only, so a shared vertex is not
        // counted twice. It also rejects horizontal edges, which keeps yj - yi from being zero in
        // the division.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

} // namespace

CQN_VeskPathList::CQN_VeskPathList(CQN_VeskObject* owner) : owner_(owner) {}

CQN_VeskPathList::~CQN_VeskPathList() = default;

int CQN_VeskPathList::IndexOf(const CQN_VeskPath* path) const
{
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i].get() == path)
            return int(i);
    return -1;
}

// Expects the path to be in the list already, so a size of one means it is the first.
void CQN_VeskPathList::Widen(const CQN_VeskPath& path)
{
    if (path.GetBounds().IsZero() && path.GetNodeBounds().IsZero())
        return;
    // An unset box is replaced rather than extended, since joining would pull in the origin: a
    // first path spanning 50 to 60 must not give a box from 0 to 60.
    if (paths_.size() == 1 || (curveBox_.IsZero() && nodeBox_.IsZero())) {
        curveBox_ = path.GetBounds();
        nodeBox_ = path.GetNodeBounds();
        return;
    }
    curveBox_.Include(path.GetBounds().x0, path.GetBounds().y0);
    curveBox_.Include(path.GetBounds().x1, path.GetBounds().y1);
    nodeBox_.Include(path.GetNodeBounds().x0, path.GetNodeBounds().y0);
    nodeBox_.Include(path.GetNodeBounds().x1, path.GetNodeBounds().y1);
}

// Takes ownership and returns a plain pointer for further use, or null for null. The path's stored
// boxes must be current, because the list's boxes grow from them. The owner is not told, so
// callers can add many paths and notify once.
CQN_VeskPath* CQN_VeskPathList::AddPath(std::unique_ptr<CQN_VeskPath> path)
{
    if (!path)
        return nullptr;
    path->DropLeadingControls();
    path->owner_ = this;
    CQN_VeskPath* raw = path.get();
    paths_.emplace_back(std::move(path));
    Widen(*raw);
    marksStale_ = true;
    return raw;
}

// Accepts nothing but the path in current_, since that is the only one whose ownership the list
// can hand to itself. Afterwards current_ is empty and the same pointer stays valid as a listed
// path.
CQN_VeskPath* CQN_VeskPathList::AddPath(CQN_VeskPath* underConstruction)
{
    if (!underConstruction || underConstruction != current_.get())
        return nullptr;
    CQN_VeskPath* raw = AddPath(std::move(current_));
    NotifyOwner();
    return raw;
}

// Lists a path without owning it: owner_ in the path is left alone, and the lender must keep the
// path alive as long as it is listed here.
CQN_VeskPath* CQN_VeskPathList::LendPath(CQN_VeskPath* path)
{
    if (!path)
        return nullptr;
    paths_.emplace_back(path);
    Widen(*path);
    marksStale_ = true;
    return path;
}

// Hands ownership back to the caller. Null means the path was not listed, or that its entry had no
// ownership to give; in the second case the entry is still removed.
std::unique_ptr<CQN_VeskPath> CQN_VeskPathList::RemovePath(CQN_VeskPath* path)
{
    const int i = IndexOf(path);
    if (i < 0)
        return nullptr;
    auto owned = paths_[std::size_t(i)].Release();
    paths_.erase(paths_.begin() + i);
    if (owned)
        owned->owner_ = nullptr;
    marksStale_ = true;
    RecomputeListBounds();
    return owned;
}

// The pointers must be sorted in ascending order, because each entry is looked up by binary
// search. Removing a batch this way rebuilds the list's boxes once instead of once per path.
void CQN_VeskPathList::RemovePaths(const std::vector<CQN_VeskPath*>& sortedGone)
{
    if (sortedGone.empty())
        return;
    const std::size_t before = paths_.size();
    paths_.RemoveIf([&sortedGone](const CQN_VeskPathEntry& e) {
        return std::binary_search(sortedGone.begin(), sortedGone.end(), e.get());
    });
    if (paths_.size() == before)
        return;
    marksStale_ = true;
    RecomputeListBounds();
}

// Returns only the paths the list owned; borrowed ones are just dropped from it. The closing Clear
// also discards a path still under construction.
std::vector<std::unique_ptr<CQN_VeskPath>> CQN_VeskPathList::TakeAllPaths()
{
    std::vector<std::unique_ptr<CQN_VeskPath>> taken;
    taken.reserve(paths_.size());
    for (CQN_VeskPathEntry& entry : paths_)
        if (auto owned = entry.Release()) {
            owned->owner_ = nullptr;
            taken.push_back(std::move(owned));
        }
    Clear();
    return taken;
}

void CQN_VeskPathList::Clear()
{
    paths_.clear();
    current_.reset();
    handlePath_.reset();
    // Assigned directly because SetPenPath would write to the old path, which the lines above may
    // already have destroyed.
    penPath_ = nullptr;
    nodeBox_ = curveBox_ = {};
    marksStale_ = true;
}

// ---------------------------------------------------------------------------
// Building

CQN_VeskPath* CQN_VeskPathList::EndPath(unsigned flags, std::unique_ptr<CQN_VeskPath>* detached)
{
    if (!current_)
        return nullptr;
    // Moved out first, so current_ is empty on each way out of here, and a following MoveToNode
    // starts fresh.
    std::unique_ptr<CQN_VeskPath> path = std::move(current_);
    if (flags & PathEndClose)
        path->Close();
    else if (flags & PathEndCloseIfEndsMeet)
        path->CloseIfEndsMeet();
    CQN_VeskPath* raw = path.get();
    // A detached path goes to the caller and is never listed, even when it has no nodes. Without a
    // receiver it is destroyed here, which is why null is returned instead of raw.
    if (flags & PathEndDetach) {
        path->owner_ = nullptr;
        if (!detached)
            return nullptr;
        *detached = std::move(path);
        return raw;
    }
    // A path without nodes has no outline; it is dropped rather than listed.
    if (path->IsEmpty())
        return nullptr;
    AddPath(std::move(path));
    NotifyOwner();
    return raw;
}

// The flags apply to the path being ended, not to the one being started. The new path has its
// owner set but is not in the list, so it has no part in boxes, hits or counts until it is ended.
CQN_VeskPath* CQN_VeskPathList::MoveToNode(const CQN_VeskPathNode& node, unsigned flags, std::size_t expectedNodes)
{
    EndPath(flags);
    current_ = std::make_unique<CQN_VeskPath>();
    current_->owner_ = this;
    if (expectedNodes > 1)
        current_->Reserve(expectedNodes);
    current_->MoveToNode(node);
    return current_.get();
}

CQN_VeskPath* CQN_VeskPathList::MoveTo(double x, double y, unsigned flags)
{
    return MoveToNode(CQN_VeskPathNode(x, y), flags);
}

// With no path begun, the node becomes the start of a new one instead of being lost. QuadTo has no
// such fallback and does nothing then.
void CQN_VeskPathList::LineToNode(const CQN_VeskPathNode& node)
{
    if (current_ && !current_->IsEmpty()) {
        current_->AppendNode(node);
        return;
    }
    MoveToNode(node, PathEndCloseIfEndsMeet);
}

void CQN_VeskPathList::LineTo(double x, double y)
{
    LineToNode(CQN_VeskPathNode(x, y));
}

void CQN_VeskPathList::QuadTo(double qx, double qy, double x, double y)
{
    if (current_)
        current_->QuadTo(qx, qy, x, y);
}

// ---------------------------------------------------------------------------
// Primitives

CQN_VeskPath* CQN_VeskPathList::AddRect(double x0, double y0, double x1, double y1)
{
    // Lists any path in progress first, so that it comes before the new shape and later LineTo
    // calls do not extend it.
    EndPath(PathEndCloseIfEndsMeet);
    auto path = std::make_unique<CQN_VeskPath>();
    path->Reserve(5);
    path->MoveTo(x0, y0);
    path->LineTo(x1, y0);
    path->LineTo(x1, y1);
    path->LineTo(x0, y1);
    // The start is repeated as a fifth node although the path is also flagged closed.
    // PathFindSkipLastNode exists for such doubled nodes, which would otherwise be found twice.
    path->LineTo(x0, y0);
    path->closed = true;
    CQN_VeskPath* raw = AddPath(std::move(path));
    NotifyOwner();
    return raw;
}

CQN_VeskPath* CQN_VeskPathList::AddRoundedRect(const CQN_VeskBounds& r, double rx, double ry)
{
    // The corners may come in any order. They are sorted because std::clamp needs its upper limit
    // to be no less than its lower one.
    const double x0 = std::min(r.x0, r.x1), x1 = std::max(r.x0, r.x1);
    const double y0 = std::min(r.y0, r.y1), y1 = std::max(r.y0, r.y1);
    // Radii stop at half a side: a 40 by 20 box with both radii 15 keeps rx at 15 and gets ry 10.
    // If either ends up zero there is no arc to draw and a plain rectangle is added.
    rx = std::clamp(rx, 0.0, (x1 - x0) / 2);
    ry = std::clamp(ry, 0.0, (y1 - y0) / 2);
    if (rx <= 0 || ry <= 0)
        return AddRect(x0, y0, x1, y1);
    EndPath(PathEndCloseIfEndsMeet);
    const double kx = rx * kKappa, ky = ry * kKappa;
    auto path = std::make_unique<CQN_VeskPath>();
    // One start, four edges and four curves of three nodes each make 17 at most.
    path->Reserve(17);
    // Leaves out edges of no length. With y from 0 to 20 and ry 10, the arcs on the right meet at
    // y = 10 and no line is needed between them. It reads the last node, so it may only be called
    // after the MoveTo below.
    auto lineTo = [&](double x, double y) {
        const auto* last = path->LastNode();
        if (last->x != x || last->y != y)
            path->LineTo(x, y);
    };
    path->MoveTo(x0 + rx, y0);
    lineTo(x1 - rx, y0);
    path->CurveTo(x1 - rx + kx, y0, x1, y0 + ry - ky, x1, y0 + ry);
    lineTo(x1, y1 - ry);
    path->CurveTo(x1, y1 - ry + ky, x1 - rx + kx, y1, x1 - rx, y1);
    lineTo(x0 + rx, y1);
    path->CurveTo(x0 + rx - kx, y1, x0, y1 - ry + ky, x0, y1 - ry);
    lineTo(x0, y0 + ry);
    path->CurveTo(x0, y0 + ry - ky, x0 + rx - kx, y0, x0 + rx, y0);
    path->closed = true;
    CQN_VeskPath* raw = AddPath(std::move(path));
    NotifyOwner();
    return raw;
}

// Four quarter curves starting and ending at the smallest y, 13 nodes with the start repeated.
// Reversed bounds work too, since the radii are taken from absolute sizes.
CQN_VeskPath* CQN_VeskPathList::AddEllipse(const CQN_VeskBounds& r)
{
    EndPath(PathEndCloseIfEndsMeet);
    const double cx = r.CenterX(), cy = r.CenterY();
    const double rx = std::fabs(r.Width()) / 2, ry = std::fabs(r.Height()) / 2;
    const double kx = rx * kKappa, ky = ry * kKappa;
    auto path = std::make_unique<CQN_VeskPath>();
    path->Reserve(13);
    path->MoveTo(cx, cy - ry);
    path->CurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    path->CurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    path->CurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    path->CurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    path->closed = true;
    CQN_VeskPath* raw = AddPath(std::move(path));
    NotifyOwner();
    return raw;
}

// The width alone sets the radius; the height only places the centre. Bounds of 100 by 60 from the
// origin give radius 50 around (50,30), reaching from y = -20 to 80.
CQN_VeskPath* CQN_VeskPathList::AddCircle(const CQN_VeskBounds& r)
{
    const double radius = std::fabs(r.Width()) / 2;
    const double cx = r.CenterX(), cy = r.CenterY();
    return AddEllipse({cx - radius, cy - radius, cx + radius, cy + radius});
}

// ---------------------------------------------------------------------------
// Copies

int CQN_VeskPathList::AppendCopiesOf(const CQN_VeskPathList* other, unsigned flags)
{
    if (!other)
        return 0;
    // Taken before the loop, so appending a list to itself copies the paths it had at the start
    // and then stops.
    const int count = int(other->paths_.size());
    // Room for all the copies at once, still growing by doubling for a list
    // that gathers many others.
    if (const std::size_t wanted = paths_.size() + std::size_t(count); wanted > paths_.capacity())
        paths_.reserve(std::max(wanted, 2 * paths_.capacity()));
    for (int i = 0; i < count; ++i)
        if (auto copy = other->paths_[std::size_t(i)]->Clone(flags))
            AddPath(std::move(copy));
    marksStale_ = true;
    if (!reference_)
        NotifyOwner();
    return count;
}

// Unlike AppendCopiesOf this never notifies the owner, whatever the list; that is left to the
// caller.
int CQN_VeskPathList::AppendCopyOfPath(const CQN_VeskPathList* other, std::size_t index, unsigned flags)
{
    if (!other || index >= other->paths_.size())
        return 0;
    auto copy = other->paths_[index]->Clone(flags);
    if (!copy)
        return 0;
    AddPath(std::move(copy));
    return 1;
}

void CQN_VeskPathList::CollectPathsInto(CQN_VeskPathList& destination, unsigned flags)
{
    // Adding to the list being walked would disturb the loop below.
    if (&destination == this)
        return;
    if (flags & 1)
        EnsureMarks();
    const CQN_Color stamp = owner_ ? owner_->stroke_color : CQN_Color();
    for (const auto& entry : paths_) {
        if ((flags & 1) && entry->containment == PathContainment::Inner)
            continue;
        if (destination.IsReference()) {
            // A reference list receives the original, so the colour is written into this list's
            // own path and the path must outlive its use there. Other lists get a stamped copy and
            // the original keeps its colour.
            entry->strokeColor = stamp;
            destination.LendPath(entry.get());
        } else {
            auto copy = entry->Clone();
            copy->strokeColor = stamp;
            destination.AddPath(std::move(copy));
        }
    }
}

// ---------------------------------------------------------------------------
// Transforms

void CQN_VeskPathList::Transform(const CQN_Matrix& m)
{
    auto map = [&](CQN_VeskPathNode& n) {
        const CQN_Point p = m.Apply(CQN_Point(n.bx, n.by));
        n.x = p.x;
        n.y = p.y;
    };
    // Each path's boxes are taken while its nodes are still in the cache.
    for (auto& entry : paths_) {
        for (auto& n : entry->Nodes())
            map(n);
        entry->RecomputeBounds();
    }
    if (current_)
        for (auto& n : current_->Nodes())
            map(n);
    RecomputeListBounds();
}

void CQN_VeskPathList::TransformProjective(const CQN_Matrix& p)
{
    auto map = [&](CQN_VeskPathNode& n) {
        // Points are row vectors, so the third column gives the divisor. With 0.01 in m[0][2] and
        // an otherwise identity matrix, a node at bx = 100 has w = 2 and lands at x = 50.
        const double w = n.bx * p.m[0][2] + n.by * p.m[1][2] + p.m[2][2];
        // A divisor this close to zero would send the node towards infinity; it keeps its earlier
        // x and y instead.
        if (std::fabs(w) < 1e-12)
            return;
        n.x = (n.bx * p.m[0][0] + n.by * p.m[1][0] + p.m[2][0]) / w;
        n.y = (n.bx * p.m[0][1] + n.by * p.m[1][1] + p.m[2][1]) / w;
    };
    for (auto& entry : paths_)
        for (auto& n : entry->Nodes())
            map(n);
    RecomputeBounds();
}

// Shifts x, y but not bx, by, so a later Transform starts from the unshifted base. ShiftAndFlip
// moves both pairs.
void CQN_VeskPathList::Translate(double dx, double dy)
{
    for (auto& entry : paths_)
        for (auto& n : entry->Nodes()) {
            n.x += dx;
            n.y += dy;
        }
    RecomputeBounds();
    NotifyOwner();
}

void CQN_VeskPathList::ShiftAndFlip(double dx, double dy, double height, bool flip)
{
    auto map = [&](double& x, double& y) {
        x -= dx;
        // The offset comes off before the flip: y = 30 with dy = 10 and height = 100 becomes 80
        // when flipped and 20 otherwise.
        y = flip ? height - (y - dy) : y - dy;
    };
    for (auto& entry : paths_)
        for (auto& n : entry->Nodes()) {
            map(n.x, n.y);
            map(n.bx, n.by);
        }
    RecomputeBounds();
}

void CQN_VeskPathList::CopyNodePositions()
{
    for (auto& entry : paths_)
        entry->CopyNodePositions();
}

// Only the nodes are replaced. The path objects stay in their entries, so pointers to paths held
// elsewhere, such as penPath_, still hold.
void CQN_VeskPathList::ResamplePaths(double step, double scale, bool cutLines)
{
    for (auto& entry : paths_) {
        auto flat = entry->CreateFlattened(step, scale, cutLines);
        flat->MoveNodesTo(*entry);
    }
    RecomputeListBounds();
}

// ---------------------------------------------------------------------------
// Boxes

void CQN_VeskPathList::RecomputeBounds()
{
    for (auto& entry : paths_)
        entry->RecomputeBounds();
    RecomputeListBounds();
}

// Joins the boxes the paths already store and does not look at nodes. After nodes have moved, each
// path's own box must be refreshed first, as RecomputeBounds does.
void CQN_VeskPathList::RecomputeListBounds()
{
    nodeBox_ = curveBox_ = {};
    bool first = true;
    for (const auto& entry : paths_) {
        // An empty path has no place, and its box would draw the origin into the result.
        if (entry->IsEmpty())
            continue;
        if (first) {
            nodeBox_ = entry->GetNodeBounds();
            curveBox_ = entry->GetBounds();
            first = false;
            continue;
        }
        const auto& nb = entry->GetNodeBounds();
        const auto& cb = entry->GetBounds();
        nodeBox_.Include(nb.x0, nb.y0);
        nodeBox_.Include(nb.x1, nb.y1);
        curveBox_.Include(cb.x0, cb.y0);
        curveBox_.Include(cb.x1, cb.y1);
    }
}

CQN_VeskBounds CQN_VeskPathList::GetAnchorBounds() const
{
    CQN_VeskBounds box;
    bool first = true;
    for (const auto& entry : paths_)
        for (const auto& n : entry->Nodes()) {
            if (n.IsControl())
                continue;
            if (first) {
                box = CQN_VeskBounds::At(n.x, n.y);
                first = false;
            } else {
                box.Include(n.x, n.y);
            }
        }
    return box;
}

// ---------------------------------------------------------------------------
// Holes

void CQN_VeskPathList::MarkInnerPaths()
{
    const std::size_t n = paths_.size();
    for (auto& entry : paths_)
        entry->containment = PathContainment::Outer;
    // Cleared before the early returns, since those results are final as well.
    marksStale_ = false;
    if (n == 1) {
        paths_[0]->containment = PathContainment::Only;
        return;
    }
    if (n == 0)
        return;

    // Each path is sampled once. A container's box, widened by the margin,
    // holds the whole box of a path inside it, so a grid over the widened
    // boxes finds every candidate container from one corner of the inner box.
    std::vector<std::vector<CQN_Point>> samples(n);
    std::vector<CQN_VeskBounds> boxes(n);
    std::vector<bool> canContain(n);
    CQN_VeskBounds all;
    for (std::size_t i = 0; i < n; ++i) {
        const CQN_VeskPath& p = *paths_[i];
        p.SamplePoints(samples[i], kContainStep);
        boxes[i] = p.GetBounds();
        // Samples serve as a polygon, and fewer than three of them cannot enclose anything.
        canContain[i] = p.GetNodeCount() >= 2 && samples[i].size() >= 3;
        if (i == 0)
            all = boxes[i].Inflated(kContainMargin);
        else {
            const auto w = boxes[i].Inflated(kContainMargin);
            all.Include(w.x0, w.y0);
            all.Include(w.x1, w.y1);
        }
    }
    // The cell count roughly follows the path count: 100 paths give a grid of 10 by 10. The small
    // floor on the cell size avoids dividing by zero when the joined box has no width or height.
    const int side = std::max(1, int(std::sqrt(double(n))));
    const double cellW = std::max(all.Width() / side, 1e-9);
    const double cellH = std::max(all.Height() / side, 1e-9);
    auto cellOf = [&](double v, double origin, double size) {
        // A value on the far edge of the joined box computes to index side, one past the end, and
        // is clamped into the last cell.
        return std::clamp(int((v - origin) / size), 0, side - 1);
    };
    std::vector<std::vector<std::uint32_t>> grid(std::size_t(side) * std::size_t(side));
    for (std::size_t i = 0; i < n; ++i) {
        if (!canContain[i])
            continue;
        const auto w = boxes[i].Inflated(kContainMargin);
        const int cx0 = cellOf(w.x0, all.x0, cellW), cx1 = cellOf(w.x1, all.x0, cellW);
        const int cy0 = cellOf(w.y0, all.y0, cellH), cy1 = cellOf(w.y1, all.y0, cellH);
        // A container is entered in every cell its widened box touches, so looking up a single
        // cell for the inner path is enough.
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                grid[std::size_t(cy) * std::size_t(side) + std::size_t(cx)].push_back(std::uint32_t(i));
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (paths_[j]->IsEmpty())
            continue;
        const auto& cell = grid[std::size_t(cellOf(boxes[j].y0, all.y0, cellH)) * std::size_t(side) +
                                std::size_t(cellOf(boxes[j].x0, all.x0, cellW))];
        for (const std::uint32_t i : cell) {
            // The cheap box test comes before the point tests, which cost samples times polygon
            // edges.
            if (i == j || !boxes[i].Inflated(kContainMargin).Contains(boxes[j]))
                continue;
            const auto& poly = samples[i];
            bool inside = true;
            for (const auto& s : samples[j])
                if (!PolygonContains(poly, s.x, s.y)) {
                    inside = false;
                    break;
                }
            if (inside) {
                paths_[j]->containment = PathContainment::Inner;
                // One container settles the mark, so the remaining candidates need no test.
                break;
            }
        }
    }
}

void CQN_VeskPathList::EnsureMarks()
{
    if (marksStale_)
        MarkInnerPaths();
}

// The marks stay fresh without another pass, because only inner paths leave. A single survivor
// changes from Outer to Only, as MarkInnerPaths would mark it.
void CQN_VeskPathList::RemoveInnerPaths()
{
    EnsureMarks();
    paths_.RemoveIf([](const CQN_VeskPathEntry& e) { return e->containment == PathContainment::Inner; });
    if (paths_.size() == 1)
        paths_[0]->containment = PathContainment::Only;
    RecomputeListBounds();
}

void CQN_VeskPathList::CloseMeetingPaths()
{
    for (auto& entry : paths_)
        if (!entry->closed)
            entry->CloseIfEndsMeet();
}

// ---------------------------------------------------------------------------
// Counts

int CQN_VeskPathList::CountNodes() const
{
    int count = 0;
    for (const auto& entry : paths_)
        count += int(entry->GetNodeCount());
    return count;
}

int CQN_VeskPathList::CountAnchorNodes() const
{
    int count = 0;
    for (const auto& entry : paths_)
        count += entry->CountAnchors();
    return count;
}

bool CQN_VeskPathList::HasMultiNodePath() const
{
    return std::any_of(paths_.begin(), paths_.end(),
                       [](const CQN_VeskPathEntry& e) { return e->GetNodeCount() > 1; });
}

// ---------------------------------------------------------------------------
// Hits

bool CQN_VeskPathList::HitTest(double x, double y, unsigned flags)
{
    const bool skipInner = flags & PathHitSkipInner;
    if (skipInner)
        EnsureMarks();
    const double tolerance = (flags & PathHitWideTolerance) ? kOpenHitWide : kOpenHit;
    int inside = 0;
    for (const auto& entry : paths_) {
        const CQN_VeskPath& p = *entry;
        if (skipInner && p.containment == PathContainment::Inner)
            continue;
        if (!p.closed || (flags & PathHitOutlineOnly)) {
            if (!p.GetBounds().Inflated(tolerance).Contains(x, y))
                continue;
            if (p.NearestPoint(x, y).distance <= tolerance)
                return true;
        } else if (p.ContainsPoint(x, y)) {
            ++inside;
        }
    }
    // A point in a hole lies in two paths, so it misses. With PathHitSkipInner the hole is not
    // counted, the sum is 1 and the point hits.
    return inside % 2 == 1;
}

namespace {
// Anchors pass whatever the flags; the flags only filter handles.
bool NodeCounts(const CQN_VeskPathNode& n, unsigned flags)
{
    if (n.IsControl()) {
        if (flags & PathFindAnchorsOnly)
            return false;
        if ((flags & PathFindDrawnHandlesOnly) && !n.handlesDrawn)
            return false;
    }
    return true;
}
} // namespace

// Returns the first match in list order, not the closest, so where nodes overlap the earlier path
// wins. The pointer leads into the path's own nodes and should not be kept across edits to them.
CQN_VeskPathNode* CQN_VeskPathList::FindNodeAt(double x, double y, unsigned flags)
{
    if (flags & PathFindSkipInner)
        EnsureMarks();
    for (const auto& entry : paths_) {
        CQN_VeskPath& p = *entry;
        if ((flags & PathFindSkipInner) && p.containment == PathContainment::Inner)
            continue;
        auto nodes = p.Nodes();
        const std::size_t count = (flags & PathFindSkipLastNode) && !nodes.empty() ? nodes.size() - 1 : nodes.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto& n = nodes[i];
            if (NodeCounts(n, flags) && std::fabs(n.x - x) <= kNodeAt && std::fabs(n.y - y) <= kNodeAt)
                return &n;
        }
    }
    return nullptr;
}

CQN_VeskPathNode* CQN_VeskPathList::FindNodeNear(double x, double y, unsigned flags, double* distance)
{
    if (flags & PathFindSkipInner)
        EnsureMarks();
    CQN_VeskPathNode* best = nullptr;
    double bestD = 0;
    for (const auto& entry : paths_) {
        CQN_VeskPath& p = *entry;
        if ((flags & PathFindSkipInner) && p.containment == PathContainment::Inner)
            continue;
        auto nodes = p.Nodes();
        // The empty check matters because size() is unsigned and 0 - 1 would wrap to a huge count.
        const std::size_t count = (flags & PathFindSkipLastNode) && !nodes.empty() ? nodes.size() - 1 : nodes.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto& n = nodes[i];
            if (!NodeCounts(n, flags) || std::fabs(n.x - x) > kNodeNear || std::fabs(n.y - y) > kNodeNear)
                continue;
            const double d = std::hypot(n.x - x, n.y - y);
            // Strictly less, so of two nodes equally far away the earlier one is kept.
            if (!best || d < bestD) {
                best = &n;
                bestD = d;
            }
        }
    }
    // Zero is also written when nothing was found, so callers must check the returned pointer, not
    // the distance.
    if (distance)
        *distance = best ? bestD : 0;
    return best;
}

// Finds the closest segment over all paths. On a miss, hit is left untouched and distance becomes
// 0, so only the return value tells a miss from an exact hit.
bool CQN_VeskPathList::FindSegmentNear(double x, double y, double tolerance, CQN_VeskSegmentHit* hit,
                                       unsigned flags, double* distance)
{
    if (flags & PathSegmentSkipInner)
        EnsureMarks();
    CQN_VeskSegmentHit best;
    bool found = false;
    for (const auto& entry : paths_) {
        CQN_VeskPath& p = *entry;
        if ((flags & PathSegmentSkipInner) && p.containment == PathContainment::Inner)
            continue;
        if (!p.GetBounds().Inflated(tolerance).Contains(x, y))
            continue;
        const auto near = p.NearestPoint(x, y, flags & PathSegmentSkipLast);
        // A result without two distinct end nodes is no segment, for example when the path offers
        // only a single node.
        if (near.startIndex < 0 || near.startIndex == near.endIndex || near.distance > tolerance)
            continue;
        if (!found || near.distance < best.distance) {
            best = {&p,     p.GetNode(std::size_t(near.startIndex)), p.GetNode(std::size_t(near.endIndex)),
                    near.t, near.x, near.y, near.distance};
            found = true;
        }
    }
    if (found && hit)
        *hit = best;
    if (distance)
        *distance = found ? best.distance : 0;
    return found;
}

// ---------------------------------------------------------------------------
// The pen tool

void CQN_VeskPathList::SetPenPath(CQN_VeskPath* path)
{
    if (penPath_)
        penPath_->beingContinued = false;
    penPath_ = path;
    if (penPath_)
        penPath_->beingContinued = true;
}

void CQN_VeskPathList::EndCurrentPath(unsigned flags)
{
    CQN_VeskPath* p = penPath_;
    if (!p)
        return;
    if (flags & PenEndKeepFloating) {
        p->SetCurrentAnchor(-1);
    } else {
        p->DropFloatingSegment();
        // With a single node, first and last are the same and there is nothing to join. Otherwise
        // the last node is put exactly on the first, so the closed outline has no gap.
        if (p->closed && p->GetNodeCount() > 1) {
            const auto first = *p->FirstNode();
            p->LastNode()->SetBoth(first.x, first.y);
        }
        if (flags & PenEndClose)
            p->Close();
    }
    p->RecomputeBounds();
    // Uses the local p until here, since this resets penPath_; the owner is notified once the pen
    // has let go.
    SetPenPath(nullptr);
    marksStale_ = true;
    RecomputeListBounds();
    NotifyOwner();
}

// Settles the node just placed and returns true only when this closed the path, which also ends
// the pen's hold on it. A segment placed without dragging whose handles lie on its anchors is
// turned into a line.
bool CQN_VeskPathList::PlacePenNode(bool dragged, bool closing)
{
    CQN_VeskPath* p = penPath_;
    if (!p)
        return false;
    const int cur = p->GetCurrentAnchorIndex();
    if (cur < 0)
        return false;
    p->RecomputeBounds();
    auto& nodes = p->nodes_;
    if (!dragged && nodes.size() > 4 && cur >= 3 && nodes[std::size_t(cur - 1)].IsControl() &&
        nodes[std::size_t(cur - 2)].IsControl()) {
        const auto& a = nodes[std::size_t(cur - 3)];
        const auto& h1 = nodes[std::size_t(cur - 2)];
        const auto& h2 = nodes[std::size_t(cur - 1)];
        const auto& b = nodes[std::size_t(cur)];
        if (std::fabs(h1.x - a.x) <= kPenStraight && std::fabs(h1.y - a.y) <= kPenStraight &&
            std::fabs(h2.x - b.x) <= kPenStraight && std::fabs(h2.y - b.y) <= kPenStraight) {
            // The end is exclusive: with cur = 6 the handles at 4 and 5 go, and the anchors at 3
            // and 6 become neighbours.
            p->Erase(std::size_t(cur - 2), std::size_t(cur));
            p->Relink();
        }
    }
    bool closed = false;
    // Read again because erasing the handles above can shift the anchor's index.
    const int c = p->GetCurrentAnchorIndex();
    if (closing && nodes.size() > 6 && c >= 0) {
        const auto& first = nodes.front();
        const auto& anchor = nodes[std::size_t(c)];
        // Checked per axis: an anchor 9 away in both x and y closes the path, one 11 away in x
        // alone does not.
        if (std::fabs(first.x - anchor.x) <= kPenClose && std::fabs(first.y - anchor.y) <= kPenClose) {
            p->closed = true;
            // Removes what follows the anchor, so that the last node is the anchor itself when it
            // is snapped onto the first.
            p->Erase(std::size_t(c) + 1, nodes.size());
            p->SetCurrentAnchor(-1);
            p->LastNode()->SetBoth(first.x, first.y);
            SetPenPath(nullptr);
            closed = true;
        }
    }
    p->RecomputeBounds();
    marksStale_ = true;
    RecomputeListBounds();
    NotifyOwner();
    return closed;
}

// While hold_ is set the owner's bounds are not updated, and nothing here catches up on a skipped
// call later.
void CQN_VeskPathList::NotifyOwner()
{
    if (owner_ && !hold_)
        owner_->UpdateVisualBounds();
}
