/*
 * Keeps the list of picked path nodes and edits paths through it. The list and the `selected` mark
 * on each node must change together, because `AddNode` trusts a cleared mark to mean that a node
 * is not listed. Entries hold plain pointers into the paths, so operations that can rebuild a path
 * work by index and then collect the nodes again or empty the list. After an edit the owners'
 * bounds are refreshed. `SegmentBend` stands apart: it is set once at the grab and then follows
 * the pointer.
 */
#include "document/selection/NodeSelection.h"

#include "model/object/Object.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_set>

namespace {

/// The objects and paths the entries touch, each once, in entry order.
void Owners(const std::vector<CQN_VeskNodeSelectionEntry>& entries, std::vector<CQN_VeskObject*>& objects,
            std::vector<CQN_VeskPath*>& paths)
{
    std::unordered_set<const void*> seen;
    for (const auto& e : entries) {
        if (e.object && seen.insert(e.object).second)
            objects.push_back(e.object);
        if (e.path && seen.insert(e.path).second)
            paths.push_back(e.path);
    }
}

void RefreshObject(CQN_VeskObject& object)
{
    object.path_list.RecomputeBounds();
    object.UpdateVisualBounds();
    object.MarkModified();
}

} // namespace

// ---------------------------------------------------------------------------
// Segment bend

void SegmentBend::Weights(double t, double& first, double& second)
{
    // `w` is the share of the movement that falls to the second control point. It is 0 in the
    // first sixth of the curve, 1 in the last, and 0.5 at the middle, with cubic pieces that join
    // without a jump at 1/6 and 5/6.
    double w = 1;
    if (t <= 1.0 / 6)
        w = 0;
    else if (t <= 0.5)
        w = std::pow((6 * t - 1) / 2, 3) / 2;
    else if (t <= 5.0 / 6)
        w = 1 - std::pow((6 * (1 - t) - 1) / 2, 3) / 2;
    // Dividing by each control point's cubic Bezier weight at t makes the grabbed point follow the
    // pointer exactly. At t = 0.5 both results are 0.5 / 0.375, about 1.33. At the ends, where the
    // divisor is zero, both are 0 and nothing bends.
    first = t > 0 && t < 1 ? (1 - w) / (3 * t * (1 - t) * (1 - t)) : 0;
    second = t > 0 && t < 1 ? w / (3 * t * t * (1 - t)) : 0;
}

bool SegmentBend::Set(CQN_VeskObject* object, const CQN_VeskSegmentHit& hit, double grabX, double grabY)
{
    // Cleared first, so that a failed call leaves nothing set and `BendTo` refuses to work on an
    // earlier segment.
    control1_ = control2_ = nullptr;
    if (!object || !hit.path || !hit.start || !hit.end)
        return false;
    const int s = hit.path->IndexOf(hit.start);
    const int e = hit.path->IndexOf(hit.end);
    // A cubic is stored as anchor, control, control, anchor, so its end lies exactly three places
    // after its start.
    if (s < 0 || e != s + 3)
        return false;
    CQN_VeskPathNode* c1 = hit.path->GetNode(std::size_t(s + 1));
    CQN_VeskPathNode* c2 = hit.path->GetNode(std::size_t(s + 2));
    if (!c1->IsControl() || !c2->IsControl())
        return false;
    object_ = object;
    control1_ = c1;
    control2_ = c2;
    t_ = hit.t;
    grabX_ = grabX * UnitsPerInch;
    grabY_ = grabY * UnitsPerInch;
    // The positions at the grab are kept so that each `BendTo` starts from them; repeated pointer
    // moves do not add up.
    c1x_ = c1->x;
    c1y_ = c1->y;
    c2x_ = c2->x;
    c2y_ = c2->y;
    return true;
}

bool SegmentBend::BendTo(double x, double y)
{
    if (!control1_)
        return false;
    const double dx = x * UnitsPerInch - grabX_, dy = y * UnitsPerInch - grabY_;
    double a = 0, b = 0;
    Weights(t_, a, b);
    // For a grab at the middle, a pointer offset of 10 units moves both control points by about
    // 13.3, and the curve itself by 10 at that place.
    control1_->SetBoth(c1x_ + dx * a, c1y_ + dy * a);
    control2_->SetBoth(c2x_ + dx * b, c2y_ + dy * b);
    RefreshObject(*object_);
    return true;
}

// ---------------------------------------------------------------------------
// Node selection

void CQN_VeskNodeSelection::Clear()
{
    for (auto& e : entries)
        if (e.node)
            e.node->selected = 0;
    entries.clear();
    segment.reset();
}

bool CQN_VeskNodeSelection::Contains(const CQN_VeskPathNode* node) const
{
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.node == node; });
}

bool CQN_VeskNodeSelection::AddNode(CQN_VeskObject* object, CQN_VeskPathNode* node, CQN_VeskPath* path,
                                    unsigned flags)
{
    if (!node || !path)
        return false;
    if ((flags & NodeSelectSkipControls) && node->IsControl())
        return false;
    // The repeated end anchor of a closed path is its first anchor: it moves
    // and goes with the first, and is never an entry of its own.
    if (path->closed && path->GetNodeCount() > 1 && node == path->LastNode() && node->IsAnchor()) {
        CQN_VeskPathNode* first = path->GetNode(0);
        if (first != node && first->IsAnchor() && first->x == node->x && first->y == node->y)
            node = first;
    }
    // A node that is not marked selected is not listed: the search runs only
    // for marked ones, so selecting every node of a path stays linear.
    auto it = node->selected == 0 ? entries.end()
                                  : std::find_if(entries.begin(), entries.end(),
                                                 [&](const auto& e) { return e.node == node; });
    if (it != entries.end()) {
        // Already listed: without the toggle flag the call succeeds and adds no second entry.
        if (!(flags & NodeSelectToggle))
            return true;
        node->selected = 0;
        entries.erase(it);
        return false;
    }
    node->selected = 1;
    entries.push_back({object, node, path});
    return true;
}

void CQN_VeskNodeSelection::MoveBy(double dx, double dy)
{
    const double ux = dx * UnitsPerInch, uy = dy * UnitsPerInch;
    // A set, because a handle can be reached twice, by its own entry and through its anchor. It
    // must still move by the offset once.
    std::unordered_set<CQN_VeskPathNode*> moving;
    for (const auto& e : entries) {
        moving.insert(e.node);
        if (!e.node->IsAnchor())
            continue;
        // An anchor carries its handles along.
        for (CQN_VeskPathNode* n : {e.node->Prev(), e.node->Next()})
            if (n && n->IsControl())
                moving.insert(n);
        // The repeated end anchor of a closed path moves with the first.
        if (e.path->closed && e.path->IndexOf(e.node) == 0 && e.path->GetNodeCount() > 1) {
            // The handle before the repeated end anchor shapes the curve arriving at the first
            // anchor, so it comes along too.
            CQN_VeskPathNode* last = e.path->LastNode();
            moving.insert(last);
            if (CQN_VeskPathNode* h = last->Prev(); h && h->IsControl())
                moving.insert(h);
        }
    }
    for (CQN_VeskPathNode* n : moving) {
        n->x += ux;
        n->y += uy;
        n->bx += ux;
        n->by += uy;
    }
    RefreshOwners();
}

int CQN_VeskNodeSelection::ApplyNodeOperation(PathNodeType type)
{
    // Converting may add handles, which moves the nodes of that path; work
    // by index, last first, and collect the selected nodes again afterwards.
    std::map<CQN_VeskPath*, std::set<int, std::greater<>>> byPath;
    std::map<CQN_VeskPath*, CQN_VeskObject*> owners;
    for (const auto& e : entries)
        if (e.node->IsAnchor()) {
            // The descending order matters: handles added around node 7 shift the nodes after
            // them, but leave the index of a selected node 3 valid.
            byPath[e.path].insert(e.path->IndexOf(e.node));
            owners[e.path] = e.object;
        }
    int changed = 0;
    for (auto& [path, indexes] : byPath)
        for (int i : indexes)
            if (i >= 0)
                changed += path->ConvertNode(path->GetNode(std::size_t(i)), type);
    std::vector<CQN_VeskNodeSelectionEntry> kept;
    std::unordered_set<CQN_VeskPath*> rebuilt;
    for (const auto& e : entries) {
        // Paths without a converted anchor kept their nodes, so their entries are still good.
        if (byPath.count(e.path) == 0) {
            kept.push_back(e);
            continue;
        }
        // The old node pointers of a converted path may be stale and are not read. The path is
        // scanned once for marked nodes, which also picks up selected control points.
        if (!rebuilt.insert(e.path).second)
            continue;
        for (CQN_VeskPathNode& n : e.path->Nodes())
            if (n.selected)
                kept.push_back({owners[e.path], &n, e.path});
    }
    entries = std::move(kept);
    if (changed)
        RefreshOwners();
    return changed;
}

int CQN_VeskNodeSelection::DeleteNodes(std::vector<CQN_VeskObject*>* emptied, std::vector<CQN_VeskPath*>* touched)
{
    std::vector<CQN_VeskObject*> objects;
    std::vector<CQN_VeskPath*> paths;
    // Collected before the list is emptied, because the owners have to be refreshed at the end.
    Owners(entries, objects, paths);
    std::map<CQN_VeskPath*, std::vector<CQN_VeskPathNode*>> byPath;
    std::map<CQN_VeskPath*, CQN_VeskObject*> owners;
    for (const auto& e : entries)
        if (e.node->IsAnchor()) {
            byPath[e.path].push_back(e.node);
            owners[e.path] = e.object;
        }
    for (auto& e : entries)
        e.node->selected = 0;
    entries.clear();
    int deleted = 0;
    for (CQN_VeskPath* path : paths) {
        auto found = byPath.find(path);
        if (found == byPath.end())
            continue;
        // Mark where the selection goes afterwards: the anchor that follows
        // each deleted one (the one before it at the end of the path).
        std::vector<int> indexes;
        for (CQN_VeskPathNode* n : found->second)
            indexes.push_back(path->IndexOf(n));
        // Highest index first, so that removing a node with its handles does not shift the anchors
        // still to be removed.
        std::sort(indexes.begin(), indexes.end(), std::greater<>());
        auto span = path->Nodes();
        auto markFirstAnchor = [&](int from, int step) {
            for (int j = from; j >= 0 && j < int(span.size()); j += step)
                if (span[std::size_t(j)].IsAnchor()) {
                    if (span[std::size_t(j)].selected)
                        return false;
                    span[std::size_t(j)].flags |= NodeFlagMarked;
                    return true;
                }
            return false;
        };
        for (int i : indexes)
            if (i >= 0 && !markFirstAnchor(i + 1, 1))
                markFirstAnchor(i - 1, -1);
        for (int i : indexes)
            if (i >= 0 && path->RemoveNode(path->GetNode(std::size_t(i))))
                ++deleted;
        if (touched)
            touched->push_back(path);
        CQN_VeskObject* owner = owners[path];
        // One anchor alone draws no segment, so the path leaves its object. It is also taken back
        // off the touched list, which must not name a path that is gone.
        if (path->CountAnchors() < 2 && owner) {
            if (touched)
                touched->pop_back();
            (void)owner->path_list.RemovePath(path);
        }
    }
    for (CQN_VeskObject* o : objects) {
        RefreshObject(*o);
        // Empty objects are reported, not removed; they are borrowed, and the caller decides what
        // happens to them.
        if (emptied && o->path_list.IsEmpty())
            emptied->push_back(o);
    }
    return deleted;
}

std::vector<CQN_VeskObject*> CQN_VeskNodeSelection::OwnerObjects() const
{
    std::vector<CQN_VeskObject*> objects;
    std::vector<CQN_VeskPath*> paths;
    Owners(entries, objects, paths);
    return objects;
}

void CQN_VeskNodeSelection::RefreshOwners()
{
    std::vector<CQN_VeskObject*> objects;
    std::vector<CQN_VeskPath*> paths;
    Owners(entries, objects, paths);
    // Paths come before objects, so that the refresh of an object starts from current path bounds.
    for (CQN_VeskPath* p : paths)
        p->RecomputeBounds();
    for (CQN_VeskObject* o : objects)
        RefreshObject(*o);
}

void CQN_VeskNodeSelection::SetSegment(const CQN_VeskSegmentHit* hit)
{
    if (hit)
        segment = *hit;
    else
        segment.reset();
}
