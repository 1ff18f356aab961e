#include "pathops/ObjectUtilsKnife.h"

#include "pathops/ObjectUtilsCrop.h"
#include "pathops/ObjectUtilsPath.h"

#include "model/group/ObjectGroupFolder.h"

#include "foundation/geometry/CubicBezier.h"
#include "foundation/geometry/Polyline.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

CQN_VeskPathNode Node(double x, double y, PathNodeKind kind = PathNodeKind::Anchor)
{
    return CQN_VeskPathNode(x, y, kind);
}

/// Builds one piece of a split path.
class Piece
{
public:
    void Start(const CQN_VeskPathNode& at)
    {
        path_ = std::make_unique<CQN_VeskPath>();
        path_->MoveToNode(Node(at.x, at.y));
    }
    void LineTo(const CQN_VeskPathNode& n) { path_->LineTo(n.x, n.y); }
    void CurveTo(const CQN_VeskPathNode& c1, const CQN_VeskPathNode& c2, const CQN_VeskPathNode& end)
    {
        path_->CurveTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
    }
    /// Hands the piece to a side, closed when its ends meet.
    void Finish(CQN_VeskObjectShape& side, bool closeIfEndsMeet)
    {
        if (!path_)
            return;
        if (closeIfEndsMeet)
            path_->CloseIfEndsMeet();
        if (path_->GetNodeCount() >= 2)
            side.GetPathList().AddPath(std::move(path_));
        path_.reset();
    }

private:
    std::unique_ptr<CQN_VeskPath> path_;
};

/// Which side of the line through a and b a point lies on: -1, 1, or 0 on it.
int SideOfLine(const CQN_Point& a, const CQN_Point& b, double x, double y)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double cross = dx * (y - a.y) - dy * (x - a.x);
    const double tolerance = 1e-9 * std::hypot(dx, dy);
    return cross > tolerance ? 1 : cross < -tolerance ? -1 : 0;
}

bool LiesOnSegment(const CQN_Point& a, const CQN_Point& b, double x, double y)
{
    if (SideOfLine(a, b, x, y) != 0)
        return false;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double along = dx * (x - a.x) + dy * (y - a.y);
    const double slack = 1e-9 * (dx * dx + dy * dy);
    return along >= -slack && along <= dx * dx + dy * dy + slack;
}

/// A marker where the path only touches the line, coming from one side and
/// going back to it, is no crossing: it becomes a plain node again. The
/// sides are those of the nearest nodes off the line before and after it
/// (control nodes included, which give the side a curve leaves and reaches
/// a point from); a path end has no side beyond it and keeps its marker.
///
/// A marker on one of the segment's own ends is a crossing of the line
/// through them, not of the segment, which stops there: it stays only where
/// the segment runs on inside the closed outline (the segment reaching it from
/// within, as one drawn from side to side does). A segment that comes up to an
/// outline from outside, or to an open path, never enters it.
void DropTouchingMarkers(CQN_VeskPath& path, const CQN_VeskPath& source, const CQN_Point& a,
                         const CQN_Point& b)
{
    const auto nodes = path.Nodes();
    const std::size_t n = nodes.size();
    auto sideAt = [&](std::size_t i) {
        const CQN_VeskPathNode& node = nodes[i];
        return node.kind == PathNodeKind::SplitMarker ? 0 : SideOfLine(a, b, node.x, node.y);
    };
    auto nearestSide = [&](std::size_t from, bool forward) {
        for (std::size_t step = 1; step < n; ++step) {
            if (!path.closed && (forward ? from + step >= n : step > from))
                break;
            const std::size_t i = forward ? (from + step) % n : (from + n - step) % n;
            if (const int side = sideAt(i))
                return side;
        }
        return 0;
    };
    std::vector<std::size_t> touches;
    for (std::size_t i = 0; i < n; ++i) {
        if (nodes[i].kind != PathNodeKind::SplitMarker)
            continue;
        const int before = nearestSide(i, false);
        if (before != 0 && before == nearestSide(i, true))
            touches.push_back(i);
    }
    for (std::size_t i : touches)
        nodes[i].kind = PathNodeKind::Anchor;

    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double near = 1e-9 * std::max(1.0, length);
    auto at = [&](const CQN_VeskPathNode& node, const CQN_Point& p) {
        return std::hypot(node.x - p.x, node.y - p.y) <= near;
    };
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < n; ++i) {
        if (nodes[i].kind != PathNodeKind::SplitMarker)
            continue;
        const bool onA = at(nodes[i], a);
        if (!onA && !at(nodes[i], b))
            continue;
        if (!path.closed) {
            outside.push_back(i);
            continue;
        }
        // Halfway to the segment's next crossing (or its other end) the
        // segment is clear of the outline: there it is inside or outside.
        const CQN_Point end = onA ? a : b;
        CQN_Point next = onA ? b : a;
        double nearest = length;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || nodes[j].kind != PathNodeKind::SplitMarker)
                continue;
            const double d = std::hypot(nodes[j].x - end.x, nodes[j].y - end.y);
            if (d > near && d < nearest) {
                nearest = d;
                next = {nodes[j].x, nodes[j].y};
            }
        }
        if (!source.ContainsPoint((end.x + next.x) / 2, (end.y + next.y) / 2))
            outside.push_back(i);
    }
    for (std::size_t i : outside)
        nodes[i].kind = PathNodeKind::Anchor;
}

/// The first node of [from, to) that lies off the segment, markers passed over.
const CQN_VeskPathNode* FirstNodeOffSegment(std::span<const CQN_VeskPathNode> nodes, std::size_t from,
                                            std::size_t to, const CQN_Point& a, const CQN_Point& b)
{
    for (std::size_t i = from; i < to && i < nodes.size(); ++i)
        if (nodes[i].kind != PathNodeKind::SplitMarker && !LiesOnSegment(a, b, nodes[i].x, nodes[i].y))
            return &nodes[i];
    return nullptr;
}

/// An open path that ends on the knife line, or comes to it and runs along it
/// to its end, stops there and crosses nothing, as one that starts on it does
/// not: no marker of that last stretch is a split. (The mirror keeps such a
/// marker, where the kept half meets its mirror image.)
void DropEndMarker(CQN_VeskPath& marked, const CQN_Point& a, const CQN_Point& b)
{
    if (marked.closed)
        return;
    const auto nodes = marked.Nodes();
    // A marker lies on the line by its making.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        CQN_VeskPathNode& node = nodes[i];
        if (node.kind == PathNodeKind::SplitMarker)
            node.kind = PathNodeKind::Anchor;
        else if (SideOfLine(a, b, node.x, node.y) != 0)
            break;
    }
}

} // namespace

std::unique_ptr<CQN_VeskPath> CQN_VeskPathSplitter::InsertSplitMarkers(const CQN_VeskPath& path,
                                                                       const CQN_Point& a, const CQN_Point& b)
{
    auto out = std::make_unique<CQN_VeskPath>();
    const auto nodes = path.Nodes();
    std::size_t i = 0;
    while (i < nodes.size() && !nodes[i].IsAnchor())
        ++i;
    if (i >= nodes.size())
        return out;
    out->closed = path.closed;
    out->MoveToNode(Node(nodes[i].x, nodes[i].y));
    CQN_Point pen{nodes[i].x, nodes[i].y};
    const CQN_Point first = pen;

    // A crossing at a segment's start was marked by the segment before it.
    auto line = [&](const CQN_Point& to) {
        double x = 0, y = 0;
        if (IntersectSegments(pen.x, pen.y, to.x, to.y, a.x, a.y, b.x, b.y, x, y) ==
                SegmentIntersection::Crossing &&
            !(x == pen.x && y == pen.y)) {
            if (x == to.x && y == to.y) {
                out->AppendNode(Node(to.x, to.y, PathNodeKind::SplitMarker));
                pen = to;
                return;
            }
            out->AppendNode(Node(x, y, PathNodeKind::SplitMarker));
        }
        out->AppendNode(Node(to.x, to.y));
        pen = to;
    };

    for (++i; i < nodes.size();) {
        if (nodes[i].IsAnchor() || nodes[i].kind == PathNodeKind::SplitMarker) {
            line({nodes[i].x, nodes[i].y});
            ++i;
            continue;
        }
        if (i + 2 >= nodes.size())
            break;
        const CQN_CubicBezier curve(pen, {nodes[i].x, nodes[i].y}, {nodes[i + 1].x, nodes[i + 1].y},
                                    {nodes[i + 2].x, nodes[i + 2].y});
        std::vector<CQN_Point> points;
        std::vector<double> params;
        curve.IntersectLine(a, b, points, params);
        const bool endsOnLine =
            std::any_of(params.begin(), params.end(), [](double t) { return t >= 1 - 1e-9; });
        std::vector<CQN_CubicBezier> pieces;
        SplitCurveAtLineCrossings(curve, a, b, pieces);
        if (pieces.empty())
            pieces.push_back(curve);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const CQN_CubicBezier& c = pieces[k];
            out->AppendNode(Node(c.P1.x, c.P1.y, PathNodeKind::Control));
            out->AppendNode(Node(c.P2.x, c.P2.y, PathNodeKind::Control));
            const bool last = k + 1 == pieces.size();
            const bool marker = !last || endsOnLine;
            out->AppendNode(Node(c.P3.x, c.P3.y, marker ? PathNodeKind::SplitMarker : PathNodeKind::Anchor));
        }
        pen = curve.P3;
        i += 3;
    }
    // The closing side of a closed path is a segment like any other, also
    // when it is not stored as a node.
    if (path.closed && (pen.x != first.x || pen.y != first.y))
        line(first);
    DropTouchingMarkers(*out, path, a, b);
    out->RecomputeBounds();
    return out;
}

void CQN_VeskPathSplitter::BuildRegionB(const CQN_Point& a, const CQN_Point& b, const CQN_VeskBounds& area)
{
    const double L = area.x0 - 100, T = area.y0 - 100, R = area.x1 + 100, B = area.y1 + 100;
    lineStart_ = a;
    lineEnd_ = b;
    CQN_VeskPath& region = regionB;
    region.FreeNodes();
    region.closed = false;
    std::vector<CQN_Point> corners{a};
    if (a.y == b.y) {
        corners.insert(corners.end(), {{a.x, B}, {b.x, B}, b});
    } else {
        CQN_Point top = a, low = b;
        if (top.y > low.y)
            std::swap(top, low);
        const double bottom = std::max(low.y, B);
        CQN_Point cur = top;
        corners = {top};
        auto to = [&](double x, double y) {
            cur = {x, y};
            corners.push_back(cur);
        };
        if (top.x >= low.x) {
            if (top.y > T)
                to(top.x, T);
            if (R > top.x)
                to(R, cur.y);
            to(cur.x, bottom);
            to(low.x, bottom);
            if (B > low.y)
                to(low.x, low.y);
        } else {
            if (top.x > L)
                to(L, top.y);
            if (top.y > T)
                to(cur.x, T);
            to(std::max(low.x, R), cur.y);
            to(std::max(low.x, R), bottom);
            to(low.x, bottom);
            if (B > low.y)
                to(low.x, low.y);
        }
    }
    region.MoveTo(corners.front().x, corners.front().y);
    for (std::size_t i = 1; i < corners.size(); ++i)
        region.LineTo(corners[i].x, corners[i].y);
    region.Close();
}

bool CQN_VeskPathSplitter::SplitMarkedPath(const CQN_VeskPath& marked)
{
    if (!sideA)
        sideA = std::make_unique<CQN_VeskObjectShape>();
    if (!sideB)
        sideB = std::make_unique<CQN_VeskObjectShape>();
    const auto nodes = marked.Nodes();
    if (nodes.empty())
        return false;
    std::size_t m = 0;
    while (m < nodes.size() && nodes[m].kind != PathNodeKind::SplitMarker)
        ++m;
    const bool hasMarker = m < nodes.size();

    auto sideOf = [&](const CQN_VeskPathNode& n) {
        return regionB.ContainsPoint(n.x, n.y) ? sideB.get() : sideA.get();
    };
    // A node on the knife segment lies on the edge of region B, which may
    // count it on either side: a stretch is sided by its first node off the
    // segment, and by the node it starts with only when it has none.
    auto sideOfStretch = [&](std::size_t from, std::size_t to) {
        const CQN_VeskPathNode* off = FirstNodeOffSegment(nodes, from, to, lineStart_, lineEnd_);
        return sideOf(off ? *off : nodes[from]);
    };
    std::size_t next = m + 1;
    while (next < nodes.size() && nodes[next].kind != PathNodeKind::SplitMarker)
        ++next;
    CQN_VeskObjectShape* side = sideA.get();
    if (!hasMarker)
        side = sideOfStretch(0, nodes.size());
    else if (m + 1 < nodes.size())
        side = sideOfStretch(m + 1, next);

    if (!hasMarker) {
        std::unique_ptr<CQN_VeskPath> copy = marked.Clone(PathCloneBaseFromCurrent);
        side->GetPathList().AddPath(std::move(copy));
        return false;
    }

    Piece piece;
    piece.Start(nodes[m]);
    auto other = [&] { return side == sideA.get() ? sideB.get() : sideA.get(); };
    // Walks nodes [from, to) onto the current piece, switching sides at
    // markers. A marker at `keep` only ends the walk: the piece runs up to it
    // and is left for the caller to hand over.
    const std::size_t none = nodes.size();
    auto walk = [&](std::size_t from, std::size_t to, std::size_t keep) {
        auto splitsAt = [&](std::size_t at) {
            return nodes[at].kind == PathNodeKind::SplitMarker && at != keep;
        };
        for (std::size_t i = from; i < to; ++i) {
            const CQN_VeskPathNode& n = nodes[i];
            if (n.IsControl()) {
                if (i + 2 >= nodes.size())
                    break;
                piece.CurveTo(n, nodes[i + 1], nodes[i + 2]);
                const std::size_t end = i + 2;
                i += 2;
                if (splitsAt(end)) {
                    piece.Finish(*side, true);
                    side = other();
                    piece.Start(nodes[end]);
                }
                continue;
            }
            piece.LineTo(n);
            if (splitsAt(i)) {
                piece.Finish(*side, true);
                side = other();
                piece.Start(n);
            }
        }
    };
    walk(m + 1, nodes.size(), none);

    if (!marked.closed) {
        piece.Finish(*side, false);
        Piece head;
        head.Start(nodes.front());
        std::size_t i = 1;
        for (; i <= m; ++i) {
            if (nodes[i].IsControl() && i + 2 <= m) {
                head.CurveTo(nodes[i], nodes[i + 1], nodes[i + 2]);
                i += 2;
            } else {
                head.LineTo(nodes[i]);
            }
        }
        head.Finish(*sideOfStretch(0, m), false);
    } else {
        // The wrap-around piece goes on through the first node up to M and
        // stays open there, even when M is the only crossing.
        walk(1, m + 1, m);
        piece.Finish(*side, false);
    }
    return true;
}

CQN_VeskReplaceBatch::CQN_VeskReplaceBatch(const std::vector<CQN_VeskObject*>& sources)
    : holds_(HoldSourceParents(sources))
{
}

CQN_VeskReplaceBatch::~CQN_VeskReplaceBatch()
{
    Finish();
}

void CQN_VeskReplaceBatch::Replace(CQN_VeskObject* old, std::unique_ptr<CQN_VeskObject> replacement)
{
    pending_.Add(old, std::move(replacement));
}

void CQN_VeskReplaceBatch::NoteRefresh(CQN_VeskObject* parent)
{
    if (parent && noted_.insert(parent).second)
        refresh_.push_back(parent);
}

void CQN_VeskReplaceBatch::Settle(CQN_VeskObject* container)
{
    pending_.Apply(container);
    if (noted_.erase(container) > 0) {
        std::erase(refresh_, container);
        container->ApplyIdentity(0);
    }
}

void CQN_VeskReplaceBatch::PutInPlace()
{
    pending_.ApplyAll();
    for (CQN_VeskObject* parent : refresh_)
        parent->ApplyIdentity(0);
    refresh_.clear();
    noted_.clear();
}

void CQN_VeskReplaceBatch::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    PutInPlace();
    holds_.Release();
}

CQN_VeskObject* ReplaceGroupWithLayer(CQN_VeskObject& group, CQN_VeskReplaceBatch* batch)
{
    CQN_VeskObject* parent = group.GetParent();
    if (!parent || (!batch && parent->IndexOfChild(&group) < 0))
        return nullptr;
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    group.CopyAttributesTo(*folder, AttrNames | AttrLayer);
    for (auto& child : group.RemoveAllChildren(false))
        folder->AddChild(std::move(child));
    CQN_VeskObject* placed = folder.get();
    if (batch) {
        batch->Replace(&group, std::move(folder));
        batch->NoteRefresh(parent);
        return placed;
    }
    std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(&group, std::move(folder));
    parent->ApplyIdentity(0);
    return placed;
}

void CQN_VeskObjectUtilsKnife::Forget(CQN_VeskObject* object)
{
    if (batch_)
        (void)forgotten_.Insert(object);
    else
        ForgetObject(object);
}

int CQN_VeskObjectUtilsKnife::KnifeCut(const CQN_Point& pInches, const CQN_Point& qInches)
{
    totalCuts_ = 0;
    CQN_VeskBounds box;
    std::vector<CQN_VeskObject*> live;
    for (CQN_VeskObject* s : sources)
        if (s)
            live.push_back(s);
    GetObjectsBounds(live, box);
    CQN_Point p{pInches.x * UnitsPerInch, pInches.y * UnitsPerInch};
    CQN_Point q{qInches.x * UnitsPerInch, qInches.y * UnitsPerInch};
    splitter_.BuildRegionB(p, q, box);

    // A source cut away with an earlier one (a member of a cut group) is
    // passed over.
    forgotten_ = CQN_VeskPointerSet<CQN_VeskObject>(sources.size());
    {
        CQN_VeskReplaceBatch batch(sources);
        batch_ = &batch;
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i] && !forgotten_.Contains(sources[i]))
                KnifeCutObject(sources[i], p, q, false);
        batch_ = nullptr;
        ForgetObjects(forgotten_);
    }
    forgotten_ = CQN_VeskPointerSet<CQN_VeskObject>();
    return totalCuts_;
}

int CQN_VeskObjectUtilsKnife::KnifeCutObject(CQN_VeskObject* object, const CQN_Point& p, const CQN_Point& q,
                                             bool testOnly)
{
    if (!object || !object->IsVisible() || object->IsLocked())
        return 0;
    // In a batch an object already cut stays in its parent until the batch
    // puts its pieces in place: it is not cut twice.
    if (batch_ && forgotten_.Contains(object))
        return 0;
    objectCuts_ = 0;

    if (IsGroupLikeKind(object->GetKind())) {
        std::vector<CQN_VeskObject*> children;
        for (const auto& c : object->Children())
            children.push_back(c.get());
        int sum = 0;
        for (CQN_VeskObject* c : children)
            sum += KnifeCutObject(c, p, q, false);
        if (batch_)
            batch_->Settle(object);
        if (object->GetKind() == ObjectKind::Group && sum > 0) {
            Forget(object);
            (void)ReplaceGroupWithLayer(*object, batch_);
        }
        return sum;
    }

    if (object->GetKind() == ObjectKind::Text) {
        bool crossed = false;
        for (const auto& glyph : object->Children())
            if (KnifeCutObject(glyph.get(), p, q, true) > 0) {
                crossed = true;
                break;
            }
        CQN_VeskObject* parent = object->GetParent();
        if (crossed && parent && (batch_ || parent->IndexOfChild(object) >= 0)) {
            std::unique_ptr<CQN_VeskObject> layer =
                CQN_VeskObjectUtilsPath::ConvertText(*object, ConvertTextsToLayers);
            if (layer) {
                CQN_VeskObject* placed = layer.get();
                Forget(object);
                if (batch_)
                    batch_->Replace(object, std::move(layer));
                else
                    std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(object, std::move(layer));
                std::vector<CQN_VeskObject*> shapes;
                for (const auto& c : placed->Children())
                    shapes.push_back(c.get());
                int sum = 0;
                for (CQN_VeskObject* c : shapes)
                    sum += KnifeCutObject(c, p, q, false);
                if (batch_) {
                    batch_->Settle(placed);
                    batch_->NoteRefresh(parent);
                } else {
                    parent->ApplyIdentity(0);
                }
                return sum;
            }
        }
    }

    splitter_.sideA.reset();
    splitter_.sideB.reset();
    if (const CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::All)) {
        for (const auto& path : list->Paths()) {
            std::unique_ptr<CQN_VeskPath> marked = CQN_VeskPathSplitter::InsertSplitMarkers(*path, p, q);
            DropEndMarker(*marked, p, q);
            if (splitter_.SplitMarkedPath(*marked)) {
                if (testOnly) {
                    splitter_.sideA.reset();
                    splitter_.sideB.reset();
                    return 1;
                }
                ++objectCuts_;
            }
        }
    }
    if (testOnly || objectCuts_ == 0) {
        splitter_.sideA.reset();
        splitter_.sideB.reset();
        return 0;
    }
    totalCuts_ += objectCuts_;

    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    folder->name = object->name;
    for (auto* side : {&splitter_.sideA, &splitter_.sideB}) {
        std::unique_ptr<CQN_VeskObjectShape> shape = std::move(*side);
        if (!shape || shape->CountPathEntries(true) == 0)
            continue;
        shape->MergeZIds(object);
        shape->MergeZ2Ids(object);
        object->CopyAttributesTo(*shape, AttrFill | AttrStroke | AttrNames | AttrLayer);
        shape->UpdateVisualBounds();
        folder->AddChild(std::move(shape));
    }
    folder->RecomputeBoundsRecursive(false);
    const int cuts = objectCuts_;
    if (CQN_VeskObject* parent = object->GetParent(); parent && batch_) {
        Forget(object);
        batch_->Replace(object, std::move(folder));
    } else if (parent && parent->IndexOfChild(object) >= 0) {
        ForgetObject(object);
        std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(object, std::move(folder));
    }
    return cuts;
}
