/*
 * Keeps an outline as one flat list of nodes, in which two neighbouring anchors make a line, and
 * an anchor, two controls and an anchor make a cubic. ForEachSegment is the shared walk over that
 * list; length, sampling, nearest point, the command list and the full box pass are built on it.
 * Sampling turns the outline into points, and the containment and crossing tests work on those
 * points after a cheap box test. Editing methods change the list by index, mend the nodes' back
 * pointers with Relink and finish with Edited, which refreshes this path's boxes and then the
 * owning list. Inserting or erasing nodes can invalidate node pointers held by a caller, so these
 * must be fetched again after an edit.
 */
#include "model/path/Path.h"

#include "model/path/CubicMath.h"
#include "model/path/PathCommand.h"
#include "model/path/PathList.h"
#include "platform/system/Memory.h"

#include <algorithm>
#include <cmath>

using vd::pathmath::Cubic;
using vd::pathmath::Pt;

namespace {

constexpr double kEndsMeet = 0.5;     // ends this close on both axes count as meeting
constexpr double kSurplusEnd = 0.1;   // end anchors this close to the start are repeats
constexpr double kCloseGap = 0.01;    // a gap this small is closed by moving the last anchor
// Measured in path units on each axis, before Sample applies its output scale, so the scale does
// not change which samples are kept.
constexpr double kSampleGap = 0.5;    // samples closer than this to the last one are dropped
constexpr double kContainStep = 5.0;  // sampling step of the containment and crossing tests
constexpr double kContainMargin = 20; // boxes of contained paths may stick out this far
constexpr double kCurveBoxLimit = 9999999.0; // cubic boxes are cut off beyond this
// About a million pieces; the cap keeps a tiny step on a long segment from filling memory with
// samples.
constexpr int kMaxStepsPerSegment = 1 << 20;

// Each node carries two positions: the current pair x, y and a second pair bx, by. These two
// helpers choose between them, so the same walking and sampling code can serve either.
Pt Cur(const CQN_VeskPathNode& n) { return {n.x, n.y}; }
Pt Base(const CQN_VeskPathNode& n) { return {n.bx, n.by}; }

/// Calls f(startIndex, endIndex, isCubic) for each whole segment, from the
/// first anchor on. A control point without its partner and anchor ends the walk.
template <class F>
void ForEachSegment(std::span<const CQN_VeskPathNode> n, F&& f)
{
    // For anchor, control, control, anchor, anchor the calls are f(0, 3, true) and then f(3, 4,
    // false): the end of one segment is the start of the next. Controls ahead of the first anchor
    // belong to no segment and are stepped over.
    std::size_t i = 0;
    while (i < n.size() && n[i].IsControl())
        ++i;
    while (i + 1 < n.size()) {
        if (!n[i + 1].IsControl()) {
            f(i, i + 1, false);
            i += 1;
        } else if (i + 3 < n.size() && n[i + 2].IsControl() && !n[i + 3].IsControl()) {
            f(i, i + 3, true);
            i += 3;
        } else {
            break;
        }
    }
}

// Gives -1 when the list is empty or holds only controls; callers test for that before using the
// result as an index.
int FirstAnchorIndex(std::span<const CQN_VeskPathNode> n)
{
    for (std::size_t i = 0; i < n.size(); ++i)
        if (!n[i].IsControl())
            return int(i);
    return -1;
}

// Index a must be the first anchor of a whole cubic, with a + 3 inside the list; nothing is
// checked here. ForEachSegment reports a cubic only where this holds.
Cubic CubicAt(std::span<const CQN_VeskPathNode> n, std::size_t a, bool base)
{
    auto p = [&](std::size_t i) { return base ? Base(n[i]) : Cur(n[i]); };
    return Cubic(p(a), p(a + 1), p(a + 2), p(a + 3));
}

// With each handle lying on its own end anchor the curve runs along the chord, so Sample may treat
// the segment as a line.
bool IsStraightCubic(const Cubic& c)
{
    return c.P1 == c.P0 && c.P2 == c.P3;
}

// Compares each axis by itself, so the limit is a square and not a circle: with a gap of 0.5,
// points 0.5 apart on both axes are not far although their distance is about 0.71.
bool Far(Pt a, Pt b, double gap)
{
    return std::fabs(a.x - b.x) > gap || std::fabs(a.y - b.y) > gap;
}

/// Even-odd crossing test of a point against a closed polygon.
bool PolygonContains(const std::vector<CQN_Point>& poly, double x, double y)
{
    // An edge counts when exactly one of its ends lies above y. That counts a vertex shared by two
    // edges consistently, skips horizontal edges, and so keeps yj - yi from being zero in the
    // division. The edge from the last point back to the first is included, so an open outline is
    // treated as closed.
    bool inside = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

} // namespace

// ---------------------------------------------------------------------------
// Node links

CQN_VeskPathNode* CQN_VeskPathNode::Prev() const
{
    // The neighbour is found through the node's address in its path, not through a stored link.
    // The first node, a node without a path, and a copy held outside the list all give null.
    if (!path)
        return nullptr;
    const int i = path->IndexOf(this);
    return i > 0 ? path->GetNode(std::size_t(i - 1)) : nullptr;
}

CQN_VeskPathNode* CQN_VeskPathNode::Next() const
{
    if (!path)
        return nullptr;
    const int i = path->IndexOf(this);
    return i >= 0 && std::size_t(i + 1) < path->GetNodeCount() ? path->GetNode(std::size_t(i + 1))
                                                              : nullptr;
}

// Works by address, not by value: a copy of a node gives -1 even if its coordinates match. The
// pointer must come from the current storage, since a growing list may move its nodes.
int CQN_VeskPath::IndexOf(const CQN_VeskPathNode* node) const
{
    if (!node || nodes_.empty() || node < nodes_.data() || node >= nodes_.data() + nodes_.size())
        return -1;
    return int(node - nodes_.data());
}

void CQN_VeskPath::Reserve(std::size_t nodes)
{
    nodes_.reserve(nodes);
    // The room of a long path is about to be filled: its pages are made ready
    // in one step rather than one by one as the nodes reach them.
    constexpr std::size_t kPrepareFrom = 64 * 1024;
    const std::size_t room = (nodes_.capacity() - nodes_.size()) * sizeof(CQN_VeskPathNode);
    if (room >= kPrepareFrom)
        vd::platform::PrepareForWriting(nodes_.data() + nodes_.size(), room);
}

// Makes every node point back to this path. It is needed whenever nodes arrive from another list
// or are moved to new storage, because Prev and Next start from that pointer.
void CQN_VeskPath::Relink()
{
    for (auto& n : nodes_)
        n.path = this;
}

// ---------------------------------------------------------------------------
// Building

void CQN_VeskPath::MoveTo(double x, double y)
{
    MoveToNode(CQN_VeskPathNode(x, y));
}

// Meant for the start of a path: both boxes are set to this one point, where AppendNode would
// widen them.
void CQN_VeskPath::MoveToNode(const CQN_VeskPathNode& node)
{
    nodes_.push_back(node);
    nodes_.back().path = this;
    nodeBox_ = curveBox_ = CQN_VeskBounds::At(node.x, node.y);
}

// Adds a node and keeps both boxes up to date without a full pass. The returned pointer holds
// until the list next changes its storage. The owning list is not told, unlike after Edited.
CQN_VeskPathNode* CQN_VeskPath::AppendNode(const CQN_VeskPathNode& node)
{
    const bool first = nodes_.empty();
    const std::size_t before = nodes_.capacity();
    nodes_.push_back(node);
    // A changed capacity means that all nodes were moved to new storage, so each back pointer is
    // set again; otherwise only the new node needs one.
    if (nodes_.capacity() != before)
        Relink();
    else
        nodes_.back().path = this;
    if (first) {
        nodeBox_ = CQN_VeskBounds::At(node.x, node.y);
        curveBox_ = nodeBox_;
    } else {
        nodeBox_.Include(node.x, node.y);
        // A control widens the node box alone. The curve box waits for the anchor that completes
        // the segment, because the curve need not reach its handles.
        if (!node.IsControl())
            WidenCurveBoxBySegmentEndingAt(nodes_.size() - 1);
    }
    return &nodes_.back();
}

void CQN_VeskPath::LineTo(double x, double y)
{
    AppendNode(CQN_VeskPathNode(x, y));
}

void CQN_VeskPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    CurveToNodes(CQN_VeskPathNode(x1, y1, PathNodeKind::Control),
                 CQN_VeskPathNode(x2, y2, PathNodeKind::Control), CQN_VeskPathNode(x3, y3));
}

// A cubic needs a start anchor already in the list, so on an empty path nothing is added and the
// result is false. CurveTo drops that result.
bool CQN_VeskPath::CurveToNodes(const CQN_VeskPathNode& c1, const CQN_VeskPathNode& c2,
                                const CQN_VeskPathNode& end)
{
    if (nodes_.empty())
        return false;
    AppendNode(c1);
    AppendNode(c2);
    AppendNode(end);
    return true;
}

void CQN_VeskPath::QuadTo(double qx, double qy, double x, double y)
{
    // Raises the quadratic to a cubic whose handles lie two thirds of the way from each end to the
    // control point. From (0, 0) by (3, 3) to (6, 0) the handles are (2, 2) and (4, 2). An empty
    // path is first given a start at the origin.
    const double x0 = nodes_.empty() ? 0.0 : nodes_.back().x;
    const double y0 = nodes_.empty() ? 0.0 : nodes_.back().y;
    if (nodes_.empty())
        MoveTo(0, 0);
    CurveTo(x0 + 2.0 / 3.0 * (qx - x0), y0 + 2.0 / 3.0 * (qy - y0), x + 2.0 / 3.0 * (qx - x),
            y + 2.0 / 3.0 * (qy - y), x, y);
}

// Takes in the anchor at b and, if three nodes before it complete a cubic, that cubic's own box.
// For a line the two anchors suffice, as the earlier one was included when it was appended.
void CQN_VeskPath::WidenCurveBoxBySegmentEndingAt(std::size_t b)
{
    const auto& n = nodes_;
    curveBox_.Include(n[b].x, n[b].y);
    if (b >= 3 && n[b - 1].IsControl() && n[b - 2].IsControl() && !n[b - 3].IsControl())
        curveBox_.Unite(vd::pathmath::Box(CubicAt(n, b - 3, false)));
}

// ---------------------------------------------------------------------------
// Bounds and measures

void CQN_VeskPath::RecomputeBounds()
{
    if (nodes_.empty()) {
        nodeBox_ = curveBox_ = {};
        return;
    }
    // One pass takes the node box over every node and the anchors' box from
    // the first anchor on, each over its nodes in their order.
    nodeBox_ = CQN_VeskBounds::At(nodes_[0].x, nodes_[0].y);
    bool anchored = false;
    bool curved = false;
    for (const auto& n : nodes_) {
        nodeBox_.Include(n.x, n.y);
        if (n.IsControl()) {
            curved = true;
            continue;
        }
        if (!anchored) {
            curveBox_ = CQN_VeskBounds::At(n.x, n.y);
            anchored = true;
        }
        curveBox_.Include(n.x, n.y);
    }
    // Without an anchor there is no outline to measure, so the box of the controls stands in for
    // it.
    if (!anchored) {
        curveBox_ = nodeBox_;
        return;
    }
    if (!curved)
        return; // straight lines only: the anchors' box is the outline's
    // A cubic lies within the hull of its four points. When all four lie well
    // inside the anchors' box (by far more than the rounding of the extremes'
    // evaluation) its own box cannot widen this one, and is not computed.
    const double reach = std::max(
        {std::fabs(curveBox_.x0), std::fabs(curveBox_.y0), std::fabs(curveBox_.x1), std::fabs(curveBox_.y1)});
    // The margin grows with the coordinates: a reach of 1000 gives 0.000001. The shortcut is off
    // from kCurveBoxLimit on, because cubic boxes are cut off there and skipping one could give
    // another result than computing it.
    const double margin = reach * 1e-9;
    const bool shortcut = reach < kCurveBoxLimit;
    const double lowX = curveBox_.x0 + margin, highX = curveBox_.x1 - margin;
    const double lowY = curveBox_.y0 + margin, highY = curveBox_.y1 - margin;
    const auto inside = [&](const CQN_VeskPathNode& n) {
        return n.x > lowX && n.x < highX && n.y > lowY && n.y < highY;
    };
    ForEachSegment(nodes_, [&](std::size_t a, std::size_t, bool cubic) {
        if (!cubic)
            return;
        if (shortcut && inside(nodes_[a]) && inside(nodes_[a + 1]) && inside(nodes_[a + 2]) &&
            inside(nodes_[a + 3]))
            return;
        const auto box = vd::pathmath::Box(CubicAt(nodes_, a, false));
        curveBox_.Include(box.x0, box.y0);
        curveBox_.Include(box.x1, box.y1);
    });
}

double CQN_VeskPath::GetLength() const
{
    double total = 0;
    // Follows the current positions only. A leftover control at the end adds nothing, as the walk
    // stops before it.
    ForEachSegment(nodes_, [&](std::size_t a, std::size_t b, bool cubic) {
        total += cubic ? vd::pathmath::Length(CubicAt(nodes_, a, false))
                       : std::hypot(nodes_[b].x - nodes_[a].x, nodes_[b].y - nodes_[a].y);
    });
    return total;
}

int CQN_VeskPath::CountAnchors() const
{
    int count = 0;
    for (const auto& n : nodes_)
        if (!n.IsControl())
            ++count;
    // A closed path usually ends with an anchor that repeats the first, and the two count as one.
    // A square stored as A, B, C, D, A has five anchor nodes and gives 4. The comparison is exact,
    // which fits Close, since it copies the coordinates.
    if (closed && count > 1) {
        const int fa = FirstAnchorIndex(nodes_);
        const auto& first = nodes_[std::size_t(fa)];
        const auto& last = nodes_.back();
        if (!last.IsControl() && last.x == first.x && last.y == first.y)
            --count;
    }
    return count;
}

void CQN_VeskPath::DropLeadingControls()
{
    std::size_t k = 0;
    while (k < nodes_.size() && nodes_[k].IsControl())
        ++k;
    if (k > 0)
        Erase(0, k);
}

// Makes the second pair equal to the current one, so that from here on SampleSecondPairPoints
// gives what SamplePoints gives until one of the pairs changes.
void CQN_VeskPath::CopyNodePositions()
{
    for (auto& n : nodes_) {
        n.bx = n.x;
        n.by = n.y;
    }
}

// ---------------------------------------------------------------------------
// Closing

void CQN_VeskPath::Close()
{
    // An already closed path is left alone, so a second call adds no further closing anchor. A
    // path without any anchor stays open.
    if (closed || nodes_.empty())
        return;
    const int fa = FirstAnchorIndex(nodes_);
    if (fa < 0)
        return;
    // Taken by value because AppendNode may move the storage; for the same reason the reference to
    // the last node is not used after the append.
    const CQN_VeskPathNode first = nodes_[std::size_t(fa)];
    CQN_VeskPathNode& last = nodes_.back();
    // A path that ends in a control gets an anchor whatever the distance, since a segment must end
    // on one. For ends (0, 0) and (0.006, 0.006) the gap is about 0.0085, so the last anchor is
    // moved; at (0.01, 0.01) it is about 0.014 and a closing line is added.
    if (last.IsControl() || std::hypot(last.x - first.x, last.y - first.y) > kCloseGap) {
        CQN_VeskPathNode line = first;
        line.kind = PathNodeKind::Anchor;
        line.selected = 0;
        line.flags = 0;
        AppendNode(line);
    } else {
        // Both position pairs are made exactly equal to the start, so the joint is shut for the
        // current and for the second outline, and CountAnchors recognises the repeat.
        last.x = first.x;
        last.y = first.y;
        last.bx = first.bx;
        last.by = first.by;
    }
    closed = true;
}

bool CQN_VeskPath::IsClosedOrEndsMeet() const
{
    if (closed)
        return true;
    if (nodes_.size() < 2)
        return false;
    // Reads the first and last nodes whatever their kind, whereas CloseIfEndsMeet insists on
    // anchors. It changes nothing, so the ends may still lie up to half a unit apart on each axis.
    const auto& a = nodes_.front();
    const auto& b = nodes_.back();
    return std::fabs(a.x - b.x) <= kEndsMeet && std::fabs(a.y - b.y) <= kEndsMeet;
}

// Closes without adding a segment, and only if the ends already meet. Anchors (0, 0), (10, 0),
// (10, 10), (0.05, 0), (0, 0) lose the last one, because the one before it lies within 0.1 of the
// start; then (0.05, 0) is moved onto (0, 0) and the path is marked closed.
bool CQN_VeskPath::CloseIfEndsMeet()
{
    if (nodes_.size() < 2)
        return false;
    const int fa = FirstAnchorIndex(nodes_);
    if (fa < 0 || nodes_.back().IsControl() || std::size_t(fa) == nodes_.size() - 1)
        return false;
    const CQN_VeskPathNode first = nodes_[std::size_t(fa)];
    if (Far(Cur(first), Cur(nodes_.back()), kEndsMeet))
        return false;
    // Repeated end anchors left by a closing segment: keep only the last one.
    while (nodes_.size() >= std::size_t(fa) + 3) {
        const auto& before = nodes_[nodes_.size() - 2];
        if (before.IsControl() || Far(Cur(before), Cur(first), kSurplusEnd))
            break;
        Erase(nodes_.size() - 1, nodes_.size());
    }
    auto& last = nodes_.back();
    last.x = first.x;
    last.y = first.y;
    last.bx = first.bx;
    last.by = first.by;
    closed = true;
    Edited();
    return true;
}

// ---------------------------------------------------------------------------
// Node editing

void CQN_VeskPath::Edited()
{
    // The path's own boxes must be fresh before the list recomputes its own. A path that names an
    // owner but is not in that owner's list does not touch it.
    RecomputeBounds();
    // The list's boxes and hole marks follow a path edited in place.
    if (owner_ && owner_->IndexOf(this) >= 0) {
        owner_->RecomputeListBounds();
        owner_->MarkStale();
    }
}

// Removes the nodes from index from up to, but not including, to, and keeps the current anchor on
// its node: erasing 0 to 3 turns index 6 into 3, while an erased current anchor becomes -1. Boxes
// are left as they were, so callers that need them follow with Edited.
void CQN_VeskPath::Erase(std::size_t from, std::size_t to)
{
    if (from >= to)
        return;
    nodes_.erase(nodes_.begin() + std::ptrdiff_t(from), nodes_.begin() + std::ptrdiff_t(to));
    if (currentAnchor_ >= int(to))
        currentAnchor_ -= int(to - from);
    else if (currentAnchor_ >= int(from))
        currentAnchor_ = -1;
}

void CQN_VeskPath::RotateClosedToStartAt(std::size_t k)
{
    // nodes_ = A ... A' with A' repeating A; the result starts and ends at node k.
    if (k == 0 || k + 1 >= nodes_.size())
        return;
    // The node count stays the same: the old start A is dropped because A' repeats it, and node k
    // appears at both ends. A, B, C, D, A' turned to k = 1 gives B, C, D, A', B.
    NodeList rotated;
    rotated.reserve(nodes_.size());
    rotated.insert(rotated.end(), nodes_.begin() + std::ptrdiff_t(k), nodes_.end());
    rotated.insert(rotated.end(), nodes_.begin() + 1, nodes_.begin() + std::ptrdiff_t(k) + 1);
    nodes_ = std::move(rotated);
    currentAnchor_ = -1;
    Relink();
}

// Removes an anchor and joins its two neighbours, so that the outline stays in one piece. Controls
// are refused. The pointer passed in must not be used afterwards.
bool CQN_VeskPath::RemoveNode(const CQN_VeskPathNode* node)
{
    int idx = IndexOf(node);
    if (idx < 0 || nodes_[std::size_t(idx)].IsControl())
        return false;
    const int fa = FirstAnchorIndex(nodes_);
    const int lastIdx = int(nodes_.size()) - 1;
    // The joint of a closed path: turn the path to start at the next anchor, so
    // that the joint lies inside it and its two segments merge like any other.
    if (closed && (idx == fa || idx == lastIdx) && fa == 0) {
        // For A, B, C, D, A' the next anchor is at 1 and the last index is 4: after turning, the
        // list is B, C, D, A', B and the joint sits at 4 - 1 = 3. If the next anchor is already
        // the closing one, there is nothing to turn to and the path stays as it is.
        int next = 1;
        while (next <= lastIdx && nodes_[std::size_t(next)].IsControl())
            ++next;
        if (next < lastIdx) {
            RotateClosedToStartAt(std::size_t(next));
            idx = lastIdx - next;
        }
    }
    int p = idx - 1;
    while (p >= 0 && nodes_[std::size_t(p)].IsControl())
        --p;
    int q = idx + 1;
    while (q < int(nodes_.size()) && nodes_[std::size_t(q)].IsControl())
        ++q;
    if (q >= int(nodes_.size()))
        q = -1;

    // With no anchor on either side nothing can remain. With a neighbour on one side only, the end
    // segment goes together with its handles, so no stray controls are left at that end.
    if (p < 0 && q < 0) {
        nodes_.clear();
        currentAnchor_ = -1;
    } else if (p < 0) {
        Erase(0, std::size_t(q));
    } else if (q < 0) {
        Erase(std::size_t(p) + 1, nodes_.size());
    } else {
        // The merged segment keeps the handle at the far end of each old cubic: the one leaving p
        // and the one reaching q. Two lines leave no handle and merge into a line; a line and a
        // cubic leave one, which is doubled because a cubic needs two.
        std::vector<CQN_VeskPathNode> kept;
        if (idx - p == 3)
            kept.push_back(nodes_[std::size_t(p) + 1]);
        if (q - idx == 3)
            kept.push_back(nodes_[std::size_t(idx) + 2]);
        if (kept.size() == 1)
            kept.push_back(kept.front()); // one handle left: it serves both ends of the cubic
        // Indices past the gap shift by the nodes taken out less those put back. With p = 0, q = 6
        // and two handles kept, five go and two return, so a current anchor at 6 becomes 3.
        const int removed = q - p - 1;
        const int before = currentAnchor_;
        nodes_.erase(nodes_.begin() + p + 1, nodes_.begin() + q);
        nodes_.insert(nodes_.begin() + p + 1, kept.begin(), kept.end());
        if (before >= q)
            currentAnchor_ = before - removed + int(kept.size());
        else if (before > p)
            currentAnchor_ = -1;
    }
    Relink();
    Edited();
    return true;
}

// Sets the type of an anchor and moves its handles to suit, making them first where a line has
// none. Returns 1 if the type or the geometry changed, and 0 if not or if the node is a control or
// not of this path. Inserting handles may move the storage, so the work goes on by index and not
// through the pointer.
int CQN_VeskPath::ConvertNode(CQN_VeskPathNode* node, PathNodeType type)
{
    int idx = IndexOf(node);
    if (idx < 0 || node->IsControl())
        return 0;
    bool changed = node->nodeType != type;
    const int n = int(nodes_.size());
    const int fa = FirstAnchorIndex(nodes_);
    const bool joint = closed && (idx == fa || idx == n - 1) && n > 1;
    // Indices of the anchor on each side of the joint: incoming end and outgoing start.
    int inAnchor = idx, outAnchor = idx;
    // At the joint of a closed path one point is stored twice: its incoming handle lies before the
    // last node and its outgoing one after the first. Elsewhere both indices name the same node.
    if (joint) {
        inAnchor = n - 1;
        outAnchor = fa;
    }
    auto inHandle = [&] {
        return inAnchor >= 1 && nodes_[std::size_t(inAnchor - 1)].IsControl() ? inAnchor - 1 : -1;
    };
    auto outHandle = [&] {
        return std::size_t(outAnchor + 1) < nodes_.size() && nodes_[std::size_t(outAnchor + 1)].IsControl()
                   ? outAnchor + 1
                   : -1;
    };
    auto prevAnchor = [&] {
        int p = inAnchor - 1;
        while (p >= 0 && nodes_[std::size_t(p)].IsControl())
            --p;
        return p;
    };
    auto nextAnchor = [&] {
        int q = outAnchor + 1;
        while (q < int(nodes_.size()) && nodes_[std::size_t(q)].IsControl())
            ++q;
        return q < int(nodes_.size()) ? q : -1;
    };
    const Pt a = Cur(nodes_[std::size_t(idx)]);
    // Reports a change only if the handle really moves, so that converting an anchor that already
    // fits does not trigger a recomputation.
    auto moveTo = [&](int i, Pt p) {
        auto& h = nodes_[std::size_t(i)];
        if (std::fabs(h.x - p.x) > 1e-9 || std::fabs(h.y - p.y) > 1e-9)
            changed = true;
        h.SetBoth(p.x, p.y);
    };

    // A corner pulls its handles onto the anchor instead of deleting them, so the segments remain
    // cubics in the node list.
    if (type == PathNodeType::Corner) {
        if (inHandle() >= 0)
            moveTo(inHandle(), a);
        if (outHandle() >= 0)
            moveTo(outHandle(), a);
    } else if (type == PathNodeType::Smooth || type == PathNodeType::Symmetric) {
        const int p = prevAnchor();
        if (p >= 0 && inHandle() < 0) {
            // Make the incoming line a cubic with handles at its thirds.
            const Pt s = Cur(nodes_[std::size_t(p)]);
            CQN_VeskPathNode c1(s.x + (a.x - s.x) / 3, s.y + (a.y - s.y) / 3, PathNodeKind::Control);
            CQN_VeskPathNode c2(a.x + (s.x - a.x) / 3, a.y + (s.y - a.y) / 3, PathNodeKind::Control);
            nodes_.insert(nodes_.begin() + inAnchor, {c1, c2});
            if (currentAnchor_ >= inAnchor)
                currentAnchor_ += 2;
            // The anchor has moved up by the two inserted nodes. Away from the joint the outgoing
            // index names the same node and must follow; at the joint it is the first anchor,
            // ahead of the insertion, and stays.
            inAnchor += 2;
            if (!joint)
                outAnchor = inAnchor;
            changed = true;
        }
        const int q = nextAnchor();
        if (q >= 0 && outHandle() < 0) {
            const Pt e = Cur(nodes_[std::size_t(q)]);
            CQN_VeskPathNode c1(a.x + (e.x - a.x) / 3, a.y + (e.y - a.y) / 3, PathNodeKind::Control);
            CQN_VeskPathNode c2(e.x + (a.x - e.x) / 3, e.y + (a.y - e.y) / 3, PathNodeKind::Control);
            nodes_.insert(nodes_.begin() + outAnchor + 1, {c1, c2});
            if (currentAnchor_ > outAnchor)
                currentAnchor_ += 2;
            // At the joint the incoming anchor is the last node, behind the handles just inserted.
            // Elsewhere they follow the anchor and its index holds.
            if (joint)
                inAnchor += 2;
            changed = true;
        }
        const int hi = inHandle(), ho = outHandle();
        if (hi >= 0 && ho >= 0) {
            // Both handles are laid on one line through the anchor, parallel to the line from the
            // incoming to the outgoing handle. With the anchor at (0, 0) and handles (-3, 0) and
            // (0, 4) the direction is (0.6, 0.8): smooth keeps the lengths 3 and 4, giving (-1.8,
            // -2.4) and (2.4, 3.2); symmetric uses 3.5 for both, giving (-2.1, -2.8) and (2.1,
            // 2.8).
            const Pt in = Cur(nodes_[std::size_t(hi)]), out = Cur(nodes_[std::size_t(ho)]);
            double lin = std::hypot(in.x - a.x, in.y - a.y);
            double lout = std::hypot(out.x - a.x, out.y - a.y);
            double dx = out.x - in.x, dy = out.y - in.y;
            double len = std::hypot(dx, dy);
            // Handles at the same place give no direction, so the line between the neighbouring
            // anchors supplies it. If that too has no length, the handles stay where they are,
            // which also avoids a division by zero.
            if (len < 1e-12) {
                const int pa = prevAnchor(), na = nextAnchor();
                if (pa >= 0 && na >= 0) {
                    dx = nodes_[std::size_t(na)].x - nodes_[std::size_t(pa)].x;
                    dy = nodes_[std::size_t(na)].y - nodes_[std::size_t(pa)].y;
                    len = std::hypot(dx, dy);
                }
            }
            if (len > 1e-12) {
                dx /= len;
                dy /= len;
                if (type == PathNodeType::Symmetric)
                    lin = lout = (lin + lout) / 2;
                moveTo(hi, {a.x - dx * lin, a.y - dy * lin});
                moveTo(ho, {a.x + dx * lout, a.y + dy * lout});
            }
        }
    }
    Relink();
    // Both copies of the joint must carry the same type, or the answer would depend on which of
    // the two a caller asks.
    if (joint) {
        nodes_[std::size_t(fa)].nodeType = type;
        nodes_.back().nodeType = type;
    } else {
        nodes_[std::size_t(outAnchor)].nodeType = type;
    }
    if (changed)
        Edited();
    return changed ? 1 : 0;
}

// A closed path is opened at the node and stays one path, so rest is left untouched. An open path
// is cut in two and the second part is handed over in rest; without rest, or at either end of the
// path, nothing is done and the result is false.
bool CQN_VeskPath::BreakAtNode(const CQN_VeskPathNode* node, std::unique_ptr<CQN_VeskPath>* rest)
{
    const int idx = IndexOf(node);
    if (idx < 0 || nodes_[std::size_t(idx)].IsControl())
        return false;
    if (closed) {
        // The last node of a closed path repeats the first, so a break there needs no turning and
        // is passed on as index 0.
        RotateClosedToStartAt(std::size_t(idx) == nodes_.size() - 1 ? 0 : std::size_t(idx));
        closed = false;
        Edited();
        return true;
    }
    const int fa = FirstAnchorIndex(nodes_);
    if (idx == fa || std::size_t(idx) == nodes_.size() - 1 || !rest)
        return false;
    auto tail = std::make_unique<CQN_VeskPath>();
    // The copy starts at the node itself, and the erase below begins just after it, so the anchor
    // ends this path and starts the other. The tail must be copied before that erase.
    tail->nodes_.assign(nodes_.begin() + idx, nodes_.end());
    tail->Relink();
    tail->containment = containment;
    tail->pierce = pierce;
    tail->strokeColor = strokeColor;
    tail->RecomputeBounds();
    Erase(std::size_t(idx) + 1, nodes_.size());
    Edited();
    *rest = std::move(tail);
    return true;
}

// The two nodes must be neighbouring anchors in list order, joined by a line or a whole cubic; any
// other pair gives false and leaves the path unchanged. The new anchor goes to the nearest point
// of the segment, not to (x, y) itself.
bool CQN_VeskPath::InsertNodeOnSegment(double x, double y, const CQN_VeskPathNode* start,
                                       const CQN_VeskPathNode* end)
{
    const int a = IndexOf(start), b = IndexOf(end);
    if (a < 0 || b < 0 || start->IsControl() || end->IsControl())
        return false;
    if (b == a + 1) {
        double t = 0;
        vd::pathmath::SegmentDistance(Cur(nodes_[std::size_t(a)]), Cur(nodes_[std::size_t(b)]), x, y, &t);
        const auto& s = nodes_[std::size_t(a)];
        const auto& e = nodes_[std::size_t(b)];
        CQN_VeskPathNode n(s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t);
        // The second pair is placed at the same parameter along its own segment, so the two
        // outlines keep matching nodes. For t = 0.25 and bx running from 0 to 8 the new bx is 2.
        n.bx = s.bx + (e.bx - s.bx) * t;
        n.by = s.by + (e.by - s.by) * t;
        nodes_.insert(nodes_.begin() + b, n);
    } else if (b == a + 3 && nodes_[std::size_t(a) + 1].IsControl() && nodes_[std::size_t(a) + 2].IsControl()) {
        // The parameter is sought on the current curve and then used to split both curves.
        // Splitting leaves the shape as it was; only the number of nodes grows.
        const Cubic c = CubicAt(nodes_, std::size_t(a), false);
        const Cubic cb = CubicAt(nodes_, std::size_t(a), true);
        const double t = vd::pathmath::NearestT(c, x, y);
        Cubic f, s, fb, sb;
        vd::pathmath::Split(c, t, f, s);
        vd::pathmath::Split(cb, t, fb, sb);
        auto node = [](Pt p, Pt base, PathNodeKind k) {
            CQN_VeskPathNode n(p.x, p.y, k);
            n.bx = base.x;
            n.by = base.y;
            return n;
        };
        // The two old handles give way to five nodes: two handles, the new anchor and two handles.
        // With a = 0 the new anchor is at index 3 and the old end moves from 3 to 6.
        const CQN_VeskPathNode repl[5] = {
            node(f.P1, fb.P1, PathNodeKind::Control), node(f.P2, fb.P2, PathNodeKind::Control),
            node(f.P3, fb.P3, PathNodeKind::Anchor),  node(s.P1, sb.P1, PathNodeKind::Control),
            node(s.P2, sb.P2, PathNodeKind::Control)};
        nodes_.erase(nodes_.begin() + a + 1, nodes_.begin() + a + 3);
        nodes_.insert(nodes_.begin() + a + 1, std::begin(repl), std::end(repl));
    } else {
        return false;
    }
    if (currentAnchor_ > a)
        currentAnchor_ = -1;
    Relink();
    Edited();
    return true;
}

// Reversed order still reads as valid segments, because a cubic's two handles simply change
// places. The boxes hold as they are, and in a list of 7 a current anchor at 6 becomes 0.
void CQN_VeskPath::Reverse()
{
    std::reverse(nodes_.begin(), nodes_.end());
    if (currentAnchor_ >= 0)
        currentAnchor_ = int(nodes_.size()) - 1 - currentAnchor_;
}

// Points the list's allocator at the memory right behind the object. It may be used only for a
// path placed in a block with room for that many nodes after it, which WithRoom provides.
CQN_VeskPath::CQN_VeskPath(RoomTag, std::size_t nodes) noexcept
    : room_{reinterpret_cast<CQN_VeskPathNode*>(this + 1), nodes}, nodes_(CQN_VeskPathNodeAllocator(&room_))
{
}

std::unique_ptr<CQN_VeskPath> CQN_VeskPath::WithRoom(std::size_t nodes)
{
    // The nodes follow the path in its block, aligned as the path is.
    static_assert(alignof(CQN_VeskPath) >= alignof(CQN_VeskPathNode) &&
                  sizeof(CQN_VeskPath) % alignof(CQN_VeskPathNode) == 0);
    if (nodes == 0)
        return std::make_unique<CQN_VeskPath>();
    // One block holds both the path and its nodes. The constructor is noexcept, so no exception
    // can come between the allocation and the pointer that takes ownership.
    void* block = ::operator new(sizeof(CQN_VeskPath) + nodes * sizeof(CQN_VeskPathNode));
    return std::unique_ptr<CQN_VeskPath>(::new (block) CQN_VeskPath(RoomTag{}, nodes));
}

// With the skip flag an inner path gives null, so callers that pass it must test the result. The
// current anchor's index is not carried over, which is why DropFloatingSegment can also look for
// the mark on the nodes.
std::unique_ptr<CQN_VeskPath> CQN_VeskPath::Clone(unsigned flags) const
{
    if ((flags & PathCloneSkipInner) && containment == PathContainment::Inner)
        return nullptr;
    auto copy = WithRoom(nodes_.size());
    copy->nodes_ = nodes_;
    copy->Relink();
    if (flags & PathCloneBaseFromCurrent)
        copy->CopyNodePositions();
    // The current positions are the same in the copy, so its boxes are copied rather than computed
    // again.
    copy->nodeBox_ = nodeBox_;
    copy->curveBox_ = curveBox_;
    copy->closed = closed;
    copy->containment = containment;
    copy->pierce = pierce;
    copy->fillStone = fillStone;
    copy->trailingDuplicate = trailingDuplicate;
    copy->strokeColor = strokeColor;
    return copy;
}

// Hands over the nodes and the current anchor's index; closed and the other attributes of both
// paths remain as they were. Moving a path to itself is stopped early, since the clearing below
// would empty it.
void CQN_VeskPath::MoveNodesTo(CQN_VeskPath& other)
{
    if (&other == this)
        return;
    other.nodes_ = std::move(nodes_);
    other.Relink();
    other.currentAnchor_ = currentAnchor_;
    other.Edited();
    // A move between lists whose allocators differ may shift the nodes one by one and leave the
    // old ones behind, so the source is emptied explicitly.
    nodes_.clear();
    currentAnchor_ = -1;
    nodeBox_ = curveBox_ = {};
}

void CQN_VeskPath::FreeNodes()
{
    // Swapping with an empty list gives the storage up, where clear would keep the capacity. The
    // empty list takes the same allocator, because swapping lists with unequal ones is not allowed
    // in general. The boxes keep their last values.
    NodeList(nodes_.get_allocator()).swap(nodes_);
    currentAnchor_ = -1;
}

// ---------------------------------------------------------------------------
// The pen tool

void CQN_VeskPath::SetCurrentAnchor(int index)
{
    // The flag is cleared on every node first, so at most one carries it. The index must be -1 for
    // none or lie inside the list; it is not checked.
    for (auto& n : nodes_)
        n.flags &= std::uint8_t(~NodeFlagCurrent);
    currentAnchor_ = index;
    if (index >= 0)
        nodes_[std::size_t(index)].flags |= NodeFlagCurrent;
}

// Cuts off whatever follows the current anchor, then ends the pen edit by clearing the mark and
// the hide setting. The index is tried first, then the flag on the nodes, and last the fixed
// length of a floating segment.
void CQN_VeskPath::DropFloatingSegment()
{
    // A copy keeps the mark on its node but not the index.
    int current = currentAnchor_;
    for (std::size_t i = 0; current < 0 && i < nodes_.size(); ++i)
        if (nodes_[i].flags & NodeFlagCurrent)
            current = int(i);
    if (current >= 0)
        Erase(std::size_t(current) + 1, nodes_.size());
    else if (hideFloatingSegment && nodes_.size() >= 4)
        Erase(nodes_.size() - 3, nodes_.size()); // a suspended pen's, whose mark went
    hideFloatingSegment = false;
    SetCurrentAnchor(-1);
}

CQN_VeskPathNode* CQN_VeskPath::GetCurrentAnchor()
{
    return currentAnchor_ >= 0 && std::size_t(currentAnchor_) < nodes_.size()
               ? &nodes_[std::size_t(currentAnchor_)]
               : nullptr;
}

int CQN_VeskPath::GetCurrentAnchorIndex() const
{
    return currentAnchor_;
}

std::size_t CQN_VeskPath::DrawnNodeCount() const
{
    // The floating segment is the last three nodes; a suspended pen path may
    // have lost its current mark, when the tool above it finished the edit.
    if (hideFloatingSegment && nodes_.size() >= 4)
        return nodes_.size() - 3;
    return nodes_.size();
}

// The path starts as a cubic of no length, with all four nodes at the same point. The current
// anchor is its end at index 3, so dragging can already shape handles before a second point
// exists.
void CQN_VeskPath::StartPenPath(double x, double y)
{
    nodes_.clear();
    nodes_.push_back(CQN_VeskPathNode(x, y, PathNodeKind::Anchor, PathNodeType::Symmetric));
    nodes_.push_back(CQN_VeskPathNode(x, y, PathNodeKind::Control));
    nodes_.push_back(CQN_VeskPathNode(x, y, PathNodeKind::Control));
    nodes_.push_back(CQN_VeskPathNode(x, y, PathNodeKind::Anchor, PathNodeType::Symmetric));
    Relink();
    SetCurrentAnchor(3);
    nodeBox_ = curveBox_ = CQN_VeskBounds::At(x, y);
}

// Fixes the last anchor as the current one and adds a new floating cubic from it to (x, y). With
// trim the previous floating segment is removed first, so repeated calls replace it instead of
// piling up.
void CQN_VeskPath::AppendPenSegment(double x, double y, bool trim)
{
    if (nodes_.empty()) {
        StartPenPath(x, y);
        return;
    }
    if (trim && currentAnchor_ >= 0)
        Erase(std::size_t(currentAnchor_) + 1, nodes_.size());
    const int cur = int(nodes_.size()) - 1;
    SetCurrentAnchor(cur);
    // Copied by value, as the appends below may move the storage.
    const CQN_VeskPathNode anchor = nodes_[std::size_t(cur)];
    Pt first{x, y};
    // A symmetric anchor hands its incoming handle on, mirrored, as the first handle of the new
    // segment: with the anchor at (10, 10) and the handle at (7, 8) it starts at (13, 12). If that
    // handle lies on the anchor, or there is none, the first handle goes to (x, y).
    if (anchor.nodeType == PathNodeType::Symmetric && cur >= 1 && nodes_[std::size_t(cur - 1)].IsControl()) {
        const auto& h = nodes_[std::size_t(cur - 1)];
        const double len = std::hypot(h.x - anchor.x, h.y - anchor.y);
        if (len > 0)
            first = {2 * anchor.x - h.x, 2 * anchor.y - h.y};
    }
    AppendNode(CQN_VeskPathNode(first.x, first.y, PathNodeKind::Control));
    AppendNode(CQN_VeskPathNode(x, y, PathNodeKind::Control));
    AppendNode(CQN_VeskPathNode(x, y, PathNodeKind::Anchor, PathNodeType::Symmetric));
}

// Adds a finished cubic with given handles and clears the current mark, so it does not count as a
// floating segment that DropFloatingSegment would cut off.
void CQN_VeskPath::AppendSegmentPoints(double h1x, double h1y, double h2x, double h2y, double x, double y)
{
    SetCurrentAnchor(-1);
    AppendNode(CQN_VeskPathNode(h1x, h1y, PathNodeKind::Control));
    AppendNode(CQN_VeskPathNode(h2x, h2y, PathNodeKind::Control));
    AppendNode(CQN_VeskPathNode(x, y, PathNodeKind::Anchor, PathNodeType::Symmetric));
}

// Takes the first segment to be a cubic, as the pen methods make them: three nodes go and the
// fourth becomes the start. Shorter lists are left alone.
void CQN_VeskPath::DropFirstSegment()
{
    if (nodes_.size() < 4)
        return;
    Erase(0, 3);
    Edited();
}

void CQN_VeskPath::MoveCurrentAnchor(double dx, double dy)
{
    if (currentAnchor_ < 0 || std::size_t(currentAnchor_) >= nodes_.size())
        return;
    const std::size_t c = std::size_t(currentAnchor_);
    // The anchor and the handles beside it move by the same amount, so the tangents and handle
    // lengths at the anchor are kept.
    auto shift = [&](std::size_t i) { nodes_[i].SetBoth(nodes_[i].x + dx, nodes_[i].y + dy); };
    shift(c);
    if (c >= 1 && nodes_[c - 1].IsControl())
        shift(c - 1);
    if (c + 1 < nodes_.size() && nodes_[c + 1].IsControl())
        shift(c + 1);
    Edited();
}

bool CQN_VeskPath::RemoveLastSegment()
{
    if (nodes_.size() < 2)
        return false;
    const std::size_t n = nodes_.size();
    // The node before the last tells the kind of segment: an anchor means a line, with one node to
    // remove, and a control means a cubic with three, so a list of 7 becomes 4. The start anchor
    // of that segment stays as the new end.
    if (!nodes_[n - 2].IsControl())
        Erase(n - 1, n);
    else
        Erase(n >= 3 ? n - 3 : 1, n);
    Edited();
    return true;
}

// Moves one handle and lets the opposite one follow as the anchor's type demands; any type other
// than symmetric or smooth leaves it alone. A handle's anchor is the next node if that is one,
// otherwise the node before it.
void CQN_VeskPath::SetHandleMirrored(CQN_VeskPathNode* handle, double x, double y)
{
    const int h = IndexOf(handle);
    if (h < 0 || !handle->IsControl())
        return;
    handle->SetBoth(x, y);
    const int n = int(nodes_.size());
    int anchor = -1, opposite = -1;
    if (h + 1 < n && !nodes_[std::size_t(h + 1)].IsControl()) {
        anchor = h + 1;
        if (anchor + 1 < n && nodes_[std::size_t(anchor + 1)].IsControl())
            opposite = anchor + 1;
    } else if (h >= 1 && !nodes_[std::size_t(h - 1)].IsControl()) {
        anchor = h - 1;
        if (anchor >= 1 && nodes_[std::size_t(anchor - 1)].IsControl())
            opposite = anchor - 1;
    }
    if (anchor >= 0 && opposite >= 0) {
        const auto& a = nodes_[std::size_t(anchor)];
        auto& o = nodes_[std::size_t(opposite)];
        const double dx = a.x - x, dy = a.y - y;
        // With the anchor at (10, 10) and the handle moved to (6, 7), symmetric puts the opposite
        // handle at (14, 13). Smooth keeps that handle's own length: at length 10 it goes to (18,
        // 16). A handle lying on its anchor gives no direction, so smooth then leaves the other
        // one in place.
        if (a.nodeType == PathNodeType::Symmetric) {
            o.SetBoth(a.x + dx, a.y + dy);
        } else if (a.nodeType == PathNodeType::Smooth) {
            const double len = std::hypot(dx, dy);
            const double keep = std::hypot(o.x - a.x, o.y - a.y);
            if (len > 0)
                o.SetBoth(a.x + dx / len * keep, a.y + dy / len * keep);
        }
    }
    Edited();
}

// ---------------------------------------------------------------------------
// Sampling

double CQN_VeskPath::Sample(std::vector<CQN_Point>& out, double step, double scale, bool cutLines,
                            bool base) const
{
    // Appends to out without clearing it and returns the length of the kept polyline in scaled
    // units. Both step and the gap test are in path units; only the output points and the length
    // are scaled. A path without an anchor adds nothing.
    const int fa = FirstAnchorIndex(nodes_);
    if (fa < 0)
        return 0;
    auto pos = [&](const CQN_VeskPathNode& n) { return base ? Base(n) : Cur(n); };
    double total = 0;
    const double lengthScale = std::fabs(scale);
    Pt last = pos(nodes_[std::size_t(fa)]);
    Pt beforeLast = last;
    bool hasBefore = false;
    out.push_back(CQN_Point{last.x * scale, last.y * scale});

    // Keeps a point only if it is more than kSampleGap from the last kept one on some axis. With
    // always set, a nearer point still gets in, so that the end of the outline is exact.
    auto take = [&](Pt p, bool always) {
        if (Far(p, last, kSampleGap)) {
            total += std::hypot(p.x - last.x, p.y - last.y) * lengthScale;
            beforeLast = last;
            hasBefore = true;
            last = p;
            out.push_back(CQN_Point{p.x * scale, p.y * scale});
        } else if (always && (p.x != last.x || p.y != last.y)) {
            // The final anchor stays exact: it replaces a sample just before it,
            // or follows the start when nothing else was kept.
            if (hasBefore) {
                // Takes the replaced stretch out of the total and puts the new one in. With
                // samples (0, 0) and (9.8, 0) and a final anchor at (10, 0), the total goes from
                // 9.8 to 10 and no extra point is added.
                total += (std::hypot(p.x - beforeLast.x, p.y - beforeLast.y) -
                          std::hypot(last.x - beforeLast.x, last.y - beforeLast.y)) *
                         lengthScale;
                out.back() = CQN_Point{p.x * scale, p.y * scale};
            } else {
                total += std::hypot(p.x - last.x, p.y - last.y) * lengthScale;
                beforeLast = last;
                hasBefore = true;
                out.push_back(CQN_Point{p.x * scale, p.y * scale});
            }
            last = p;
        }
    };
    // Gives the number of pieces, rounded down and at least 1: a length of 12 with step 5 gives 2,
    // so one sample falls between the ends. A step that is zero, negative or not a number leaves
    // just the ends.
    auto steps = [&](double length) {
        if (!(step > 0) || !(length > 0))
            return 1;
        return std::clamp(int(length / step), 1, kMaxStepsPerSegment);
    };

    // A first walk finds the end of the last whole segment, which need not be the last node if
    // controls are left over behind it. The second walk needs it to know which anchor must stay
    // exact.
    std::size_t lastEnd = 0;
    ForEachSegment(nodes_, [&](std::size_t, std::size_t b, bool) { lastEnd = b; });
    ForEachSegment(nodes_, [&](std::size_t a, std::size_t b, bool cubic) {
        const bool final = b == lastEnd;
        const Pt s = pos(nodes_[a]), e = pos(nodes_[b]);
        Cubic c;
        if (cubic) {
            c = CubicAt(nodes_, a, base);
            // A cubic that runs straight is handled as a line, so without cutLines it gives its
            // end points alone.
            cubic = !IsStraightCubic(c);
        }
        if (cubic) {
            const int n = steps(vd::pathmath::Length(c));
            for (int k = 1; k < n; ++k) {
                const Pt p = vd::pathmath::PointAt(c, double(k) / n);
                take(p, false);
            }
        } else if (cutLines) {
            const int n = steps(std::hypot(e.x - s.x, e.y - s.y));
            for (int k = 1; k < n; ++k) {
                const double t = double(k) / n;
                take({s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t}, false);
            }
        }
        take(e, final);
    });
    return total;
}

double CQN_VeskPath::SamplePoints(std::vector<CQN_Point>& out, double step, double scale,
                                  bool cutLines) const
{
    return Sample(out, step, scale, cutLines, false);
}

double CQN_VeskPath::SampleSecondPairPoints(std::vector<CQN_Point>& out, double step, double scale,
                                            bool cutLines) const
{
    return Sample(out, step, scale, cutLines, true);
}

namespace {
// Builds a path of anchors and lines from the samples and gives it the source's attributes. If a
// closed source ends where it starts, its last sample repeats the first, as a closed path's nodes
// do.
std::unique_ptr<CQN_VeskPath> PathFromPoints(const CQN_VeskPath& source,
                                             const std::vector<CQN_Point>& points)
{
    auto path = std::make_unique<CQN_VeskPath>();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            path->MoveTo(points[i].x, points[i].y);
        else
            path->LineTo(points[i].x, points[i].y);
    }
    path->closed = source.closed;
    path->containment = source.containment;
    path->pierce = source.pierce;
    path->fillStone = source.fillStone;
    path->strokeColor = source.strokeColor;
    return path;
}
} // namespace

std::unique_ptr<CQN_VeskPath> CQN_VeskPath::CreateFlattened(double step, double scale, bool cutLines) const
{
    std::vector<CQN_Point> points;
    SamplePoints(points, step, scale, cutLines);
    return PathFromPoints(*this, points);
}

std::unique_ptr<CQN_VeskPath> CQN_VeskPath::CreateFlattenedStored(double step, double scale,
                                                                 bool cutLines) const
{
    // An empty path gives null here, whereas CreateFlattened returns a path without nodes.
    if (nodes_.empty())
        return nullptr;
    std::vector<CQN_Point> points;
    SampleSecondPairPoints(points, step, scale, cutLines);
    return PathFromPoints(*this, points);
}

// ---------------------------------------------------------------------------
// Containment and crossing

bool CQN_VeskPath::ContainsPoint(double x, double y) const
{
    // The box test spares the sampling for points that are clearly outside. Samples one unit apart
    // then stand for the curve, so the answer near the edge is as exact as those chords. Fewer
    // than three samples enclose nothing.
    if (nodes_.size() < 2 || !curveBox_.Contains(x, y))
        return false;
    std::vector<CQN_Point> poly;
    SamplePoints(poly, 1.0);
    return poly.size() >= 3 && PolygonContains(poly, x, y);
}

// The steps are separate methods so that a caller with many paths can keep the sampled outlines
// instead of making them again for each pair.
bool CQN_VeskPath::ContainsPath(const CQN_VeskPath& other) const
{
    if (!MayContainPath(other))
        return false;
    std::vector<CQN_Point> poly, samples;
    SampleOutline(poly);
    other.SampleOutline(samples);
    return OutlineHolds(CQN_VeskPathOutline(std::move(poly)), samples);
}

bool CQN_VeskPath::MayContainPath(const CQN_VeskPath& other) const
{
    if (&other == this || nodes_.size() < 2 || other.nodes_.empty() ||
        !curveBox_.Inflated(kContainMargin).Contains(other.curveBox_))
        return false;
    // The outline lies within the curve box, and the other's samples begin
    // at its first anchor: an anchor clearly outside the box is outside the
    // outline.
    CQN_Point start;
    // The first anchor is the first sample that OutlineHolds would test, so one sample outside is
    // enough to refuse. This needs a box that really encloses the outline, hence the check that it
    // was not cut off.
    if (HasExactCurveBox() && other.GetContainmentAnchor(start) &&
        !curveBox_.Inflated(kAnchorBoxMargin).Contains(start.x, start.y))
        return false;
    return true;
}

bool CQN_VeskPath::GetContainmentAnchor(CQN_Point& at) const
{
    const int fa = FirstAnchorIndex(nodes_);
    if (fa < 0)
        return false;
    const Pt start = Cur(nodes_[std::size_t(fa)]);
    at = {start.x, start.y};
    return true;
}

// False once some side reaches the limit at which cubic boxes are cut off; the box may then be
// smaller than the outline and cannot be used to rule a point out.
bool CQN_VeskPath::HasExactCurveBox() const
{
    return std::max({std::fabs(curveBox_.x0), std::fabs(curveBox_.y0), std::fabs(curveBox_.x1),
                     std::fabs(curveBox_.y1)}) < kCurveBoxLimit;
}

void CQN_VeskPath::SampleOutline(std::vector<CQN_Point>& out) const
{
    SamplePoints(out, kContainStep);
}

// Tests the samples as points and not the lines between them, and stops at the first one outside.
// An empty list of samples counts as held.
bool CQN_VeskPath::OutlineHolds(const CQN_VeskPathOutline& outline, const std::vector<CQN_Point>& samples)
{
    if (outline.Points().size() < 3)
        return false;
    for (const auto& s : samples)
        if (!outline.Holds(s.x, s.y))
            return false;
    return true;
}

// Sorts the outline's edges into horizontal bands, so that Holds reads only the edges near a
// point's height. With 40 points over a height of 100 there are 10 bands of height 10, and an edge
// from 15 to 32 above the bottom is listed in bands 1, 2 and 3.
CQN_VeskPathOutline::CQN_VeskPathOutline(std::vector<CQN_Point> points) : points_(std::move(points))
{
    const std::size_t n = points_.size();
    if (n < 3)
        return;
    double y1 = points_[0].y;
    y0_ = y1;
    for (const auto& p : points_) {
        y0_ = std::min(y0_, p.y);
        y1 = std::max(y1, p.y);
    }
    if (!std::isfinite(y0_) || !std::isfinite(y1) || !(y1 > y0_))
        return; // no bands: every test reads every edge
    const std::size_t count = std::clamp<std::size_t>(n / 4, 1, 4096);
    bandHeight_ = (y1 - y0_) / static_cast<double>(count);
    if (!(bandHeight_ > 0) || !std::isfinite(bandHeight_))
        return;
    bands_.resize(count);
    // Holds divides by the same band height in the same way, so rounding cannot put a point in a
    // band that lacks an edge crossing its height. The clamp keeps the topmost point in the last
    // band.
    const auto bandOf = [&](double y) {
        return static_cast<std::size_t>(std::clamp((y - y0_) / bandHeight_, 0.0, static_cast<double>(count - 1)));
    };
    // An edge is stored as the index of its end point i; it starts at i - 1, or at the last point
    // when i is 0. Holds rebuilds it by the same rule.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto [lo, hi] = std::minmax(points_[i].y, points_[j].y);
        for (std::size_t b = bandOf(lo), last = bandOf(hi); b <= last; ++b)
            bands_[b].push_back(static_cast<std::uint32_t>(i));
    }
}

bool CQN_VeskPathOutline::Holds(double x, double y) const
{
    if (bands_.empty())
        return PolygonContains(points_, x, y);
    // An edge can only cross the height of a point within the outline's
    // height; each band holds every edge that reaches into it.
    const double at = (y - y0_) / bandHeight_;
    // Written so that a height that is not a number also fails. The value may equal the band count
    // at the very top, and the min below maps that to the last band.
    if (!(at >= 0) || at > static_cast<double>(bands_.size()))
        return false;
    const std::size_t b = std::min(static_cast<std::size_t>(at), bands_.size() - 1);
    const std::size_t n = points_.size();
    bool inside = false;
    // An edge appears at most once in a band, so each crossing flips the result once and the
    // answer agrees with PolygonContains over the whole outline.
    for (const std::uint32_t i : bands_[b]) {
        const std::size_t j = i == 0 ? n - 1 : i - 1;
        const double xi = points_[i].x, yi = points_[i].y, xj = points_[j].x, yj = points_[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

bool CQN_VeskPath::IntersectsPath(const CQN_VeskPath& other) const
{
    // Compares outlines, not areas: a path lying wholly inside another does not intersect it. No
    // closing edge is added for an open path, unlike in the containment tests.
    if (nodes_.empty() || other.nodes_.empty() || !curveBox_.Intersects(other.curveBox_))
        return false;
    std::vector<CQN_Point> a, b;
    SamplePoints(a, kContainStep);
    other.SamplePoints(b, kContainStep);
    if (a.size() == 1 && b.size() == 1)
        return a[0].x == b[0].x && a[0].y == b[0].y;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const Pt p{a[i].x, a[i].y}, q{a[i + 1].x, a[i + 1].y};
        // The box of each piece is compared before the exact test, since every piece of one path
        // meets every piece of the other and most pairs are far apart.
        CQN_VeskBounds sa{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            const Pt r{b[j].x, b[j].y}, s{b[j + 1].x, b[j + 1].y};
            CQN_VeskBounds sb{std::min(r.x, s.x), std::min(r.y, s.y), std::max(r.x, s.x), std::max(r.y, s.y)};
            if (sa.Intersects(sb) && vd::pathmath::SegmentsMeet(p, q, r, s))
                return true;
        }
    }
    return false;
}

// Measures on the curves themselves, without sampling to a polyline first. With skipLastSegment
// the last whole segment is left out, and a path that has no other segment gives a result whose
// start index stays negative.
CQN_VeskPath::Nearest CQN_VeskPath::NearestPoint(double x, double y, bool skipLastSegment) const
{
    Nearest best;
    std::size_t lastEnd = 0;
    ForEachSegment(nodes_, [&](std::size_t, std::size_t b, bool) { lastEnd = b; });
    ForEachSegment(nodes_, [&](std::size_t a, std::size_t b, bool cubic) {
        if (skipLastSegment && b == lastEnd)
            return;
        double t = 0, d = 0;
        Pt p;
        if (cubic) {
            const Cubic c = CubicAt(nodes_, a, false);
            t = vd::pathmath::NearestT(c, x, y);
            p = vd::pathmath::PointAt(c, t);
            d = std::hypot(p.x - x, p.y - y);
        } else {
            const Pt s = Cur(nodes_[a]), e = Cur(nodes_[b]);
            d = vd::pathmath::SegmentDistance(s, e, x, y, &t);
            p = {s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t};
        }
        // Strictly nearer wins, so of two segments at equal distance, such as those sharing an
        // anchor, the earlier one in the list is reported.
        if (d < best.distance)
            best = {d, int(a), int(b), t, p.x, p.y};
    });
    // A lone anchor is a point the outline passes through.
    if (best.startIndex < 0 && !skipLastSegment) {
        const int fa = FirstAnchorIndex(nodes_);
        if (fa >= 0) {
            const auto& n = nodes_[std::size_t(fa)];
            best = {std::hypot(n.x - x, n.y - y), fa, fa, 0, n.x, n.y};
        }
    }
    return best;
}

void CQN_VeskPath::ToCommands(std::vector<std::unique_ptr<CQN_VeskPathCommand>>& out) const
{
    // Appends one move and then a line or cubic for each whole segment. No closing command is
    // written; the closing segment is an ordinary one in the node list. A path without an anchor
    // adds nothing.
    const int fa = FirstAnchorIndex(nodes_);
    if (fa < 0)
        return;
    const auto& f = nodes_[std::size_t(fa)];
    out.push_back(std::make_unique<CQN_VeskPathCommandMove>(f.x, f.y));
    ForEachSegment(nodes_, [&](std::size_t a, std::size_t b, bool cubic) {
        const auto& e = nodes_[b];
        if (cubic)
            out.push_back(std::make_unique<CQN_VeskPathCommandCubic>(nodes_[a + 1].x, nodes_[a + 1].y,
                                                                     nodes_[a + 2].x, nodes_[a + 2].y,
                                                                     e.x, e.y));
        else
            out.push_back(std::make_unique<CQN_VeskPathCommandLine>(e.x, e.y));
    });
}
