#include "pathops/ObjectUtilsPathSegmentJoin.h"

#include "pathops/EndpointGrid.h"

#include "document/selection/NodeSelection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <span>
#include <utility>

namespace {

constexpr double kWindow = 0.8;
constexpr std::size_t kAhead = 8; ///< how far ahead walks over many objects prefetch

template <class A, class B> bool Meet(const A& a, const B& b)
{
    return std::fabs(a.x - b.x) < kWindow && std::fabs(a.y - b.y) < kWindow;
}

CQN_VeskPathNode CopyOf(const CQN_VeskPathNode& n)
{
    return CQN_VeskPathNode(n.x, n.y, n.kind, n.nodeType);
}

/// One open path of the pass. What the pass reads of the path's ends and
/// of its owner is copied here when the pass starts, so that the search for
/// partners and the clean-up afterwards read this list and not every object
/// again; the entry is kept small, since with many objects the list itself
/// is what the search walks.
struct Entry
{
    CQN_VeskPath* path;
    CQN_Point first;
    CQN_Point last;
    std::uint32_t objectIndex; ///< the owner's place in the pass's object list
    std::uint32_t ownerPaths;  ///< how many paths the owner holds
    /// The ends' kinds and types; a segment, the usual input, is then read
    /// from the entry alone.
    PathNodeKind firstKind, lastKind;
    PathNodeType firstType, lastType;
    bool segment;              ///< the path is its two end nodes, and has not grown
    bool ownerInTree;          ///< the owner has a parent
    bool absorbed = false;     ///< taken into another path; it leaves its list
    bool done = false;         ///< closed by a join; it takes no further part
    bool grew = false;

    /// The path's nodes; a segment's are rebuilt in `scratch`.
    [[nodiscard]] std::span<const CQN_VeskPathNode> Nodes(std::array<CQN_VeskPathNode, 2>& scratch) const
    {
        if (!segment)
            return std::as_const(*path).Nodes();
        scratch = {CQN_VeskPathNode(first.x, first.y, firstKind, firstType),
                   CQN_VeskPathNode(last.x, last.y, lastKind, lastType)};
        return scratch;
    }
};

/// The nodes of the path P while it grows during its turn. Nodes put in
/// front are kept reversed in a vector of their own; one object serves
/// every path of a pass, so its storage is reused.
class Growing
{
public:
    void Start(std::span<const CQN_VeskPathNode> nodes)
    {
        front_.clear();
        back_.clear();
        for (const CQN_VeskPathNode& n : nodes)
            back_.push_back(CopyOf(n));
        changed_ = false;
    }
    [[nodiscard]] const CQN_VeskPathNode& First() const
    {
        return front_.empty() ? back_.front() : front_.back();
    }
    [[nodiscard]] const CQN_VeskPathNode& Last() const { return back_.back(); }

    /// Case by case, in the order that decides: true when Q was taken in.
    bool Absorb(std::span<const CQN_VeskPathNode> qn, bool& closed)
    {
        const CQN_VeskPathNode& qFirst = qn.front();
        const CQN_VeskPathNode& qLast = qn.back();
        if (Meet(Last(), qFirst)) {
            for (std::size_t i = 1; i < qn.size(); ++i)
                back_.push_back(CopyOf(qn[i]));
        } else if (Meet(First(), qLast)) {
            for (std::size_t i = qn.size() - 1; i-- > 0;)
                front_.push_back(CopyOf(qn[i]));
        } else if (Meet(Last(), qLast)) {
            const bool firstsMeet = Meet(First(), qFirst);
            for (std::size_t i = qn.size() - 1; i-- > 0;)
                back_.push_back(CopyOf(qn[i]));
            if (firstsMeet)
                Close(closed);
        } else if (Meet(First(), qFirst)) {
            for (std::size_t i = 1; i < qn.size(); ++i)
                front_.push_back(CopyOf(qn[i]));
        } else {
            return false;
        }
        changed_ = true;
        return true;
    }

    /// As `CQN_VeskPath::Close`: a line back to the start, or the last anchor
    /// moved onto the first when they almost coincide.
    void Close(bool& closed)
    {
        const CQN_VeskPathNode f = First();
        CQN_VeskPathNode& l = back_.back();
        if (std::hypot(l.x - f.x, l.y - f.y) > 0.01)
            back_.push_back(CQN_VeskPathNode(f.x, f.y, PathNodeKind::Anchor, f.nodeType));
        else
            l.SetBoth(f.x, f.y);
        closed = true;
    }

    /// True when the path changed.
    bool WriteTo(CQN_VeskPath& p, bool closed) const
    {
        if (!changed_)
            return false;
        CQN_VeskPath built;
        built.MoveToNode(First());
        std::size_t from = 1; // the first node is placed
        if (!front_.empty()) {
            for (std::size_t i = front_.size() - 1; i-- > 0;)
                built.AppendNode(front_[i]);
            from = 0;
        }
        for (std::size_t i = from; i < back_.size(); ++i)
            built.AppendNode(back_[i]);
        built.MoveNodesTo(p);
        p.closed = closed;
        p.RecomputeBounds();
        return true;
    }

private:
    std::vector<CQN_VeskPathNode> front_; ///< nodes before the path's own, nearest first
    std::vector<CQN_VeskPathNode> back_;
    bool changed_ = false;
};

bool InParent(CQN_VeskObject* o)
{
    CQN_VeskObject* parent = o->GetParent();
    return parent && parent->IndexOfChild(o) >= 0;
}

} // namespace

int CQN_VeskObjectUtilsPathSegmentJoin::JoinPass(std::vector<CQN_VeskObject*>& objects)
{
    // An object listed twice takes part once: its paths must never meet themselves.
    std::vector<Entry> entries;
    entries.reserve(objects.size());
    // Each object is taken at its first place in the list. Objects usually
    // come in the order they were made, which is address order, and then
    // have no repeats to look for.
    std::vector<char> repeat(objects.size(), 0);
    bool repeats = false;
    if (!std::is_sorted(objects.begin(), objects.end(), std::less_equal<>())) {
        CQN_VeskPointerSet<CQN_VeskObject> seen(objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (!seen.Insert(objects[i]))
                repeat[i] = 1, repeats = true;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The objects lie apart in memory: asking for one a few places
        // ahead lets it arrive while this one is read.
        if (i + kAhead < objects.size())
            __builtin_prefetch(&objects[i + kAhead]->GetPathList());
        CQN_VeskObject* o = objects[i];
        if (repeat[i])
            continue;
        const CQN_VeskPathList& list = o->GetPathList();
        const bool inTree = o->GetParent() != nullptr;
        for (const auto& p : list.Paths()) {
            const auto nodes = std::as_const(*p).Nodes();
            if (p->closed || nodes.size() < 2)
                continue;
            const CQN_VeskPathNode& a = nodes.front();
            const CQN_VeskPathNode& b = nodes.back();
            entries.push_back({p.get(), {a.x, a.y}, {b.x, b.y}, std::uint32_t(i), std::uint32_t(list.GetCount()),
                               a.kind, b.kind, a.nodeType, b.nodeType, nodes.size() == 2, inTree});
        }
    }

    CQN_VeskPointGrid ends(kWindow, entries.size() * 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ends.Insert(entries[i].first.x, entries[i].first.y, std::int32_t(i));
        ends.Insert(entries[i].last.x, entries[i].last.y, std::int32_t(i));
    }

    int joins = 0;
    std::vector<std::int32_t> near;
    Growing growing;
    std::array<CQN_VeskPathNode, 2> scratch;

    for (std::size_t pi = 0; pi < entries.size(); ++pi) {
        if (entries[pi].absorbed || entries[pi].done)
            continue;
        // The path is copied for growing only once it meets another.
        Growing* p = nullptr;
        auto first = [&]() { return p ? CQN_Point(p->First().x, p->First().y) : entries[pi].first; };
        auto last = [&]() { return p ? CQN_Point(p->Last().x, p->Last().y) : entries[pi].last; };
        bool closed = false;
        std::size_t from = 0; // Q candidates are looked at in list order, each once
        while (!closed) {
            near.clear();
            ends.Near(first().x, first().y, near);
            ends.Near(last().x, last().y, near);
            std::size_t best = entries.size();
            for (std::int32_t q : near) {
                const auto qi = std::size_t(q);
                if (qi < from || qi >= best || qi == pi || entries[qi].absorbed || entries[qi].done)
                    continue;
                const CQN_Point& qf = entries[qi].first;
                const CQN_Point& ql = entries[qi].last;
                if (Meet(last(), qf) || Meet(first(), ql) || Meet(last(), ql) || Meet(first(), qf))
                    best = qi;
            }
            if (best == entries.size())
                break;
            Entry& q = entries[best];
            if (!p) {
                growing.Start(entries[pi].Nodes(scratch));
                p = &growing;
            }
            from = best + 1;
            if (!p->Absorb(q.Nodes(scratch), closed))
                continue;
            q.absorbed = true;
            ++joins;
        }
        if (p)
            entries[pi].grew = p->WriteTo(*entries[pi].path, closed);
        if (entries[pi].grew) {
            Entry& grown = entries[pi];
            // Later paths meet this one by the ends it has now; the ends it
            // had may lie inside it. The ends it passed on the way are of
            // no use to them, so only the last ones join the grid.
            const auto nodes = std::as_const(*grown.path).Nodes();
            const CQN_VeskPathNode& a = nodes.front();
            const CQN_VeskPathNode& b = nodes.back();
            grown.first = {a.x, a.y};
            grown.last = {b.x, b.y};
            grown.segment = false;
            ends.Insert(a.x, a.y, std::int32_t(pi));
            ends.Insert(b.x, b.y, std::int32_t(pi));
        }
        if (closed)
            entries[pi].done = true;
    }

    // The absorbed paths leave their lists, owner by owner, in one go; the
    // entries of one owner stand together.
    std::vector<CQN_VeskObject*> grown, emptied;
    std::vector<char> leaves(objects.size(), 0); // emptied, by place in `objects`
    std::vector<CQN_VeskPath*> gone;
    for (std::size_t i = 0; i < entries.size();) {
        const std::size_t index = entries[i].objectIndex;
        CQN_VeskObject* owner = objects[index];
        gone.clear();
        bool grew = false;
        for (; i < entries.size() && entries[i].objectIndex == index; ++i) {
            if (entries[i].absorbed)
                gone.push_back(entries[i].path);
            grew = grew || entries[i].grew;
        }
        if (!gone.empty()) {
            // An object in a tree that gave away every path is deleted with
            // them; taking them out first would only cost a second visit.
            const bool all = gone.size() == entries[i - 1].ownerPaths && entries[i - 1].ownerInTree;
            if (!all)
                RemovePaths(owner->GetPathList(), gone);
            if (all || owner->GetPathList().IsEmpty()) {
                emptied.push_back(owner);
                leaves[index] = 1;
            }
        }
        if (grew) {
            owner->GetPathList().RecomputeListBounds();
            owner->MarkModified();
            grown.push_back(owner);
        }
    }
    if (!emptied.empty()) {
        if (repeats) {
            // Every place of a repeated object goes.
            CQN_VeskPointerSet<CQN_VeskObject> going(emptied.size());
            for (CQN_VeskObject* o : emptied)
                going.Insert(o);
            std::erase_if(objects, [&going](CQN_VeskObject* o) { return going.Contains(o); });
        } else {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (!leaves[i])
                    objects[kept++] = objects[i];
            objects.resize(kept);
        }
        DeleteObjects(emptied);
    }
    // The parents unite their children's boxes once the emptied ones are gone.
    RefreshLeafBounds(grown);
    return joins;
}

int CQN_VeskObjectUtilsPathSegmentJoin::JoinAll()
{
    std::vector<CQN_VeskObject*> leaves;
    CollectLeafObjects(leaves);
    while (JoinPass(leaves) > 0) {
    }
    std::vector<CQN_VeskObject*> points;
    for (CQN_VeskObject* o : leaves) {
        const CQN_VeskPathList& list = o->GetPathList();
        if (list.GetCount() == 1 && list.GetPath(0)->GetNodeCount() < 2 && InParent(o))
            points.push_back(o);
    }
    DeleteObjects(points);
    return 0;
}

CQN_VeskObject* CQN_VeskObjectUtilsPathSegmentJoin::JoinSelectedNodes(CQN_VeskNodeSelection& selection)
{
    const std::vector<CQN_VeskNodeSelectionEntry>& picked = selection.Entries();
    if (picked.size() != 2)
        return nullptr;
    const CQN_VeskNodeSelectionEntry first = picked[0];
    const CQN_VeskNodeSelectionEntry second = picked[1];
    CQN_VeskPath* a = first.path;
    CQN_VeskPath* b = second.path;
    if (!a || !b || a == b || !first.object || !second.object || a->IsEmpty() || b->IsEmpty())
        return nullptr;
    const bool aFirst = first.node == &a->Nodes().front();
    const bool aLast = first.node == &a->Nodes().back();
    const bool bFirst = second.node == &b->Nodes().front();
    const bool bLast = second.node == &b->Nodes().back();
    if (!(aFirst || aLast) || !(bFirst || bLast))
        return nullptr;
    std::deque<CQN_VeskPathNode> joined;
    for (const CQN_VeskPathNode& n : a->Nodes())
        joined.push_back(CopyOf(n));
    const auto bn = b->Nodes();
    // The two selected nodes become neighbours, joined by a line.
    if (aFirst && bFirst) {
        for (const CQN_VeskPathNode& n : bn)
            joined.push_front(CopyOf(n));
    } else if (aFirst) {
        for (std::size_t i = bn.size(); i-- > 0;)
            joined.push_front(CopyOf(bn[i]));
    } else if (bFirst) {
        for (const CQN_VeskPathNode& n : bn)
            joined.push_back(CopyOf(n));
    } else {
        for (std::size_t i = bn.size(); i-- > 0;)
            joined.push_back(CopyOf(bn[i]));
    }
    // The joint is a line: a control node may not stand next to it.
    while (!joined.empty() && joined.front().IsControl())
        joined.pop_front();
    selection.Clear();
    CQN_VeskPath built;
    built.MoveToNode(joined.front());
    for (std::size_t i = 1; i < joined.size(); ++i)
        built.AppendNode(joined[i]);
    const bool closed = a->closed;
    built.MoveNodesTo(*a);
    a->closed = closed;
    a->RecomputeBounds();
    CQN_VeskObject* x = first.object;
    CQN_VeskObject* y = second.object;
    RemovePaths(y->GetPathList(), {b});
    x->GetPathList().RecomputeListBounds();
    x->MarkModified();
    y->MarkModified();
    if (y != x && y->GetPathList().IsEmpty() && InParent(y))
        DeleteObjects({y});
    RefreshLeafBounds({x});
    return x;
}
