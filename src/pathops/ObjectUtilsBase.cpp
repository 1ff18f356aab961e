/*
 * Gathers the objects an operation works on and puts its results into the object tree in their
 * place. An added object is recorded in `sources` as given and in `items` with layers opened into
 * their members; the collectors read one list or the other. ReplaceObject and DeleteObjects strike
 * what they remove from both lists and from `createdObjects` while it still exists, since the
 * check reads parent links. Work on many parents can instead be queued in CQN_VeskPendingSwaps,
 * which applies it parent by parent while CQN_VeskBoundsHolds puts off the refresh of the
 * containers' boxes.
 */
#include "pathops/ObjectUtilsBase.h"

#include <algorithm>

namespace {

bool IsLayer(const CQN_VeskObject* o)
{
    return o->GetKind() == ObjectKind::Layer;
}

/// A copy of the child pointers, so that children may leave the list while
/// the copy is walked.
std::vector<CQN_VeskObject*> ChildPointers(const CQN_VeskObject& o)
{
    std::vector<CQN_VeskObject*> out;
    out.reserve(o.GetChildCount());
    for (const auto& c : o.Children())
        out.push_back(c.get());
    return out;
}

// A list can be present and still hold no path; both cases count as bearing none.
bool BearsPaths(CQN_VeskObject* o, unsigned pathMask)
{
    const CQN_VeskPathList* list = o->GetEffectivePathList(pathMask);
    return list && !list->IsEmpty();
}

/// Takes the object out of its parent and deletes it; false without a parent.
bool DeleteFromParent(CQN_VeskObject* o)
{
    CQN_VeskObject* parent = o->GetParent();
    if (!parent || parent->IndexOfChild(o) < 0)
        return false;
    return parent->RemoveChild(o, true);
}

} // namespace

// `into` ends in ascending order without duplicates, even if it had neither property before: {5,
// 2} with {2, 9} gives {2, 5, 9}.
void MergeIdLists(std::vector<std::uint32_t>& into, const std::vector<std::uint32_t>& from)
{
    into.insert(into.end(), from.begin(), from.end());
    std::sort(into.begin(), into.end());
    into.erase(std::unique(into.begin(), into.end()), into.end());
}

// Up to eight paths leave one at a time; a longer list goes to the list's bulk removal in address
// order. `gone` is constant, so an unsorted one is copied first.
void RemovePaths(CQN_VeskPathList& list, const std::vector<CQN_VeskPath*>& gone)
{
    if (gone.empty())
        return;
    if (gone.size() <= 8) {
        for (CQN_VeskPath* p : gone)
            list.RemovePath(p);
        return;
    }
    // Paths made one after another usually lie in address order already.
    if (std::is_sorted(gone.begin(), gone.end())) {
        list.RemovePaths(gone);
        return;
    }
    std::vector<CQN_VeskPath*> sorted(gone);
    std::sort(sorted.begin(), sorted.end());
    list.RemovePaths(sorted);
}

// Sets the boxes of all leaves first and only then refreshes the parents, so that no parent is
// computed from a sibling's old box. A leaf without a path list of its own keeps its boxes but
// still has its parent refreshed.
void RefreshLeafBounds(const std::vector<CQN_VeskObject*>& leaves)
{
    std::vector<std::pair<CQN_VeskObject*, CQN_VeskObject*>> parents; // parent, one of its children
    for (CQN_VeskObject* o : leaves) {
        if (const CQN_VeskPathList* list = o->GetEffectivePathList(EffectivePaths::Own)) {
            o->visual_bounds = list->GetNodeBounds();
            o->bounds = list->GetBounds();
        }
        if (o->GetParent())
            parents.emplace_back(o->GetParent(), o);
    }
    // Sorting by parent brings equal parents together, which the removal of neighbouring
    // duplicates needs. One child per parent is left, and that is enough because the refresh is
    // asked for through a child.
    std::sort(parents.begin(), parents.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    parents.erase(std::unique(parents.begin(), parents.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  parents.end());
    for (const auto& entry : parents)
        entry.second->UpdateParentBounds();
}

void CQN_VeskObjectUtilsBase::Reset()
{
    sources.clear();
    items.clear();
    changed = true;
}

void CQN_VeskObjectUtilsBase::AddObjects(const std::vector<CQN_VeskObject*>& objects, unsigned filter)
{
    for (CQN_VeskObject* o : objects)
        AddObject(o, filter);
}

// Each child of the root becomes a source of its own; the root itself is not recorded.
void CQN_VeskObjectUtilsBase::AddPageObjects(CQN_VeskObject* pageRoot, unsigned filter)
{
    if (!pageRoot)
        return;
    AddObjects(ChildPointers(*pageRoot), filter);
}

// An object becomes a source only if at least one item came from it. A layer of three members, one
// of them locked, adds two items under CollectUnlockedOnly but a single source, the layer; with
// all three locked it adds nothing.
void CQN_VeskObjectUtilsBase::AddObject(CQN_VeskObject* object, unsigned filter)
{
    if (CollectItems(object, filter) > 0) {
        changed = true;
        sources.push_back(object);
    }
}

// Answers how many items were added. The filter is tried before a layer is opened, so a locked or
// hidden layer keeps out all its members whatever their own state. Anything but a layer, a group
// too, is one item and is not searched further.
int CQN_VeskObjectUtilsBase::CollectItems(CQN_VeskObject* object, unsigned filter)
{
    if (!object)
        return 0;
    if ((filter & CollectUnlockedOnly) && object->IsLocked())
        return 0;
    if ((filter & CollectVisibleOnly) && !object->IsVisible())
        return 0;
    if (!IsLayer(object)) {
        items.push_back(object);
        return 1;
    }
    int count = 0;
    for (CQN_VeskObject* c : ChildPointers(*object))
        count += CollectItems(c, filter);
    return count;
}

void CQN_VeskObjectUtilsBase::CollectLeafObjects(std::vector<CQN_VeskObject*>& out, unsigned filter) const
{
    for (CQN_VeskObject* item : items)
        item->CollectLeafObjects(out, filter);
    // Only neighbouring duplicates fall, since the order is kept: A A B A becomes A B A. Entries
    // that were in `out` before the call take part as well.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Children are listed before the object that holds them, at every depth.
void CQN_VeskObjectUtilsBase::CollectPathObjects(CQN_VeskObject* object, std::vector<CQN_VeskObject*>& out,
                                                 unsigned pathMask)
{
    if (!object)
        return;
    for (const auto& c : object->Children())
        CollectPathObjects(c.get(), out, pathMask);
    if (BearsPaths(object, pathMask))
        out.push_back(object);
}

// Walks the sources and not the items, so members of a source layer that the filter kept out of
// the items are visited too. A null source is a slot whose object was forgotten.
void CQN_VeskObjectUtilsBase::CollectObjectsWithPaths(std::vector<CQN_VeskObject*>& out,
                                                      unsigned pathMask) const
{
    for (CQN_VeskObject* s : sources) {
        if (!s)
            continue;
        for (const auto& c : s->Children())
            CollectPathObjects(c.get(), out, pathMask);
        if (BearsPaths(s, pathMask))
            out.push_back(s);
    }
}

void CQN_VeskObjectUtilsBase::CollectTopLevelObjects(const std::vector<CQN_VeskObject*>& objects,
                                                     std::vector<CQN_VeskObject*>& out)
{
    out.clear();
    for (CQN_VeskObject* o : objects) {
        if (!o)
            continue;
        CQN_VeskObject* top = o;
        CQN_VeskObject* parent = o->GetParent();
        // An object without a parent or directly under the root stands for itself. One level
        // further down its parent is the answer, with no search; from there on GetTopLevelObject
        // finds it.
        if (parent && parent->GetKind() != ObjectKind::Root) {
            CQN_VeskObject* grand = parent->GetParent();
            top = (!grand || grand->GetKind() == ObjectKind::Root) ? parent : o->GetTopLevelObject();
        }
        out.push_back(top);
    }
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void CQN_VeskObjectUtilsBase::BakeTopLevelTransforms(const std::vector<CQN_VeskObject*>& objects)
{
    std::vector<CQN_VeskObject*> tops;
    CollectTopLevelObjects(objects, tops);
    for (CQN_VeskObject* top : tops)
        top->ResetTransform(TransformBake);
}

namespace {

/// Lists the empty objects at and under `object` for removal: an empty
/// object goes whole, with its children; in one that is not, its empty
/// children go. True when the object itself goes.
bool ListEmptyObjects(CQN_VeskObject& object, CQN_VeskPendingSwaps& removals)
{
    // NaN compares unequal to 0, so a NaN box counts as not empty.
    if (IsEmptyRect(object.GetVisualBounds())) {
        // Work is queued under the parent, so an empty object without one cannot be listed. It
        // stays, and its children are not looked at.
        if (!object.GetParent())
            return false;
        // This only queues the object. The tree keeps its shape during the whole walk and changes
        // when the caller applies the queue.
        removals.Remove(&object);
        return true;
    }
    for (CQN_VeskObject* c : ChildPointers(object))
        (void)ListEmptyObjects(*c, removals);
    return false;
}

} // namespace

bool CQN_VeskObjectUtilsBase::RemoveEmptyObjects(CQN_VeskObject* object)
{
    return object && RemoveEmptyObjects(std::vector<CQN_VeskObject*>{object}).front();
}

// The answers match the given list by position, with false for a null entry. Where the answer is
// true the object has left the tree, and its pointer must not be used again.
std::vector<bool> CQN_VeskObjectUtilsBase::RemoveEmptyObjects(const std::vector<CQN_VeskObject*>& objects)
{
    std::vector<bool> gone(objects.size(), false);
    CQN_VeskPendingSwaps removals;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i])
            gone[i] = ListEmptyObjects(*objects[i], removals);
    removals.ApplyAll();
    return gone;
}

// True says that the object was a text, whether or not it was removed; for any other object the
// answer is false even when texts below it went. After true the pointer may be dead. A text
// without a parent stays.
bool CQN_VeskObjectUtilsBase::RemoveEmptyTexts(CQN_VeskObject* object)
{
    if (!object)
        return false;
    if (object->GetKind() != ObjectKind::Text) {
        for (CQN_VeskObject* c : ChildPointers(*object))
            RemoveEmptyTexts(c);
        return false;
    }
    if (object->CountSubpaths(true) == 0 || IsEmptyRect(object->GetVisualBounds()))
        DeleteFromParent(object);
    return true;
}

// `box` is written only on success; an empty list, or one of nulls alone, leaves it as it was.
bool CQN_VeskObjectUtilsBase::GetObjectsBounds(const std::vector<CQN_VeskObject*>& objects,
                                               CQN_VeskBounds& box)
{
    if (objects.empty())
        return false;
    bool first = true;
    CQN_VeskBounds out;
    for (CQN_VeskObject* o : objects) {
        if (!o)
            continue;
        const CQN_VeskBounds b = o->GetBounds();
        // The first box is copied, not united with the blank `out`, so that nothing but the
        // objects' own boxes counts. Spans of 10 to 20 and 15 to 30 then give 10 to 30.
        if (first) {
            out = b;
            first = false;
            continue;
        }
        out.x0 = std::min(out.x0, b.x0);
        out.y0 = std::min(out.y0, b.y0);
        out.x1 = std::max(out.x1, b.x1);
        out.y1 = std::max(out.y1, b.y1);
    }
    if (first)
        return false;
    box = out;
    return true;
}

CQN_VeskObject* CQN_VeskObjectUtilsBase::GetAnchor() const
{
    return sources.empty() ? nullptr : sources.front();
}

// The search begins with the object itself, so a source answers with itself, and otherwise its
// nearest listed ancestor does. A null object gives null.
CQN_VeskObject* CQN_VeskObjectUtilsBase::FindSourceAncestor(CQN_VeskObject* object) const
{
    for (CQN_VeskObject* o = object; o; o = o->GetParent())
        if (std::find(sources.begin(), sources.end(), o) != sources.end())
            return o;
    return nullptr;
}

// The source's slot is set to null, not erased, so the other sources keep their positions and
// GetAnchor does not slide on to the next one. The object must still exist here, because its
// descendants are asked for.
void CQN_VeskObjectUtilsBase::ForgetObject(const CQN_VeskObject* object)
{
    std::replace(sources.begin(), sources.end(), const_cast<CQN_VeskObject*>(object),
                 static_cast<CQN_VeskObject*>(nullptr));
    std::erase_if(items,
                  [object](CQN_VeskObject* item) { return item == object || object->HasDescendant(item); });
    std::erase_if(createdObjects,
                  [object](CQN_VeskObject* c) { return c == object || object->HasDescendant(c); });
}

// Does the work of ForgetObject for a whole set in one pass: each item climbs its parents until it
// meets a member of the set. It has to run before the deletion, while those parent links can still
// be followed.
void CQN_VeskObjectUtilsBase::ForgetObjects(const CQN_VeskPointerSet<CQN_VeskObject>& gone)
{
    auto within = [&gone](const CQN_VeskObject* o) {
        for (; o; o = o->GetParent())
            if (gone.Contains(o))
                return true;
        return false;
    };
    for (CQN_VeskObject*& s : sources)
        if (gone.Contains(s))
            s = nullptr;
    std::erase_if(items, within);
    std::erase_if(createdObjects, within);
}

void CQN_VeskObjectUtilsBase::DeleteObjects(std::vector<CQN_VeskObject*> objects)
{
    // Each object once; one outside a tree is not ours. Each is read once
    // here, since with many objects the reading is what costs.
    struct Going
    {
        CQN_VeskObject* parent;
        CQN_VeskObject* object;
        bool clipChild;
    };
    CQN_VeskPointerSet<CQN_VeskObject> gone(objects.size());
    std::vector<Going> byParent;
    byParent.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The objects lie apart in memory: asking for one a few places
        // ahead lets it arrive while this one is read.
        if (i + 8 < objects.size() && objects[i + 8])
            __builtin_prefetch(objects[i + 8]);
        CQN_VeskObject* o = objects[i];
        if (o && o->GetParent() && gone.Insert(o))
            byParent.push_back({o->GetParent(), o, o->GetKind() == ObjectKind::ClipChild});
    }
    // This comes before the first deletion, since it follows the parent links of objects that are
    // about to go.
    ForgetObjects(gone);
    // Siblings side by side. Objects usually come grouped already, as when
    // many children of one layer go, and then need no sorting.
    auto parentOrder = [](const Going& a, const Going& b) { return a.parent < b.parent; };
    if (!std::is_sorted(byParent.begin(), byParent.end(), parentOrder))
        std::stable_sort(byParent.begin(), byParent.end(), parentOrder);
    for (std::size_t i = 0; i < byParent.size();) {
        CQN_VeskObject* parent = byParent[i].parent;
        std::size_t j = i;
        bool plain = true;
        // `j` stops one past the last entry with this parent: for parents A, A, B the first run is
        // 0 to 2 and the next begins at 2.
        for (; j < byParent.size() && byParent[j].parent == parent; ++j)
            plain = plain && !byParent[j].clipChild;
        // Short runs, and any run with a ClipChild object in it, go through RemoveChild one by
        // one. Nine or more plain siblings leave in a single pass over the child list.
        if (j - i <= 8 || !plain) {
            for (std::size_t k = i; k < j; ++k)
                parent->RemoveChild(byParent[k].object, true);
        } else {
            // Every child in the set has this parent: the set answers for the group.
            std::erase_if(parent->children, [&gone](const std::unique_ptr<CQN_VeskObject>& c) {
                return gone.Contains(c.get());
            });
            // Erasing from the child list directly goes past RemoveChild, so the modified mark and
            // the boxes have to be brought up to date here. A parent left childless gets blank
            // boxes.
            parent->MarkModified();
            parent->RecomputeBoundsRecursive(false);
            if (!parent->HasChildren())
                parent->visual_bounds = parent->bounds = {};
            parent->UpdateParentBounds();
        }
        i = j;
    }
}

// Places the result where the first source stands and deletes the sources. If that source is null
// or outside a tree, the result goes back to the caller unplaced and the sources stay.
CQN_VeskOpResult CQN_VeskObjectUtilsBase::ReplaceSourcesWithResult(std::unique_ptr<CQN_VeskObject> result)
{
    if (!result)
        return {};
    CQN_VeskObject* anchor = FindSourceAncestor(GetAnchor());
    CQN_VeskObject* parent = anchor ? anchor->GetParent() : nullptr;
    const int index = parent ? parent->IndexOfChild(anchor) : -1;
    if (index < 0)
        return CQN_VeskOpResult(std::move(result));

    CQN_VeskObject* placed = result.get();
    // Inserting before deleting keeps `index` valid. With children a, s1, b, s2 and sources s1 and
    // s2, the index is 1: the list becomes a, R, s1, b, s2 and then a, R, b.
    parent->InsertChild(std::move(result), index);
    // The sources go together, each parent closing its list once, and every
    // entry of them is forgotten so that none is touched again. A source
    // inside another source goes with that one.
    CQN_VeskPointerSet<CQN_VeskObject> listed(sources.size());
    for (CQN_VeskObject* s : sources)
        listed.Insert(s);
    std::vector<CQN_VeskObject*> going;
    going.reserve(sources.size());
    for (CQN_VeskObject* s : sources) {
        if (!s || s == placed || !s->GetParent())
            continue;
        // DeleteObjects reads an entry's stored parent after earlier runs are already deleted, so
        // an object and its ancestor must not both be handed to it.
        bool inner = false;
        for (const CQN_VeskObject* o = s->GetParent(); o && !inner; o = o->GetParent())
            inner = listed.Contains(o);
        if (!inner)
            going.push_back(s);
    }
    DeleteObjects(std::move(going));
    return CQN_VeskOpResult::Placed(placed);
}

CQN_VeskOpResult CQN_VeskObjectUtilsBase::ReplaceObject(CQN_VeskObject* old,
                                                        std::unique_ptr<CQN_VeskObject> replacement)
{
    if (!replacement)
        return {};
    CQN_VeskObject* parent = old ? old->GetParent() : nullptr;
    const int index = parent ? parent->IndexOfChild(old) : -1;
    if (index < 0)
        return CQN_VeskOpResult(std::move(replacement));
    CQN_VeskObject* placed = replacement.get();
    parent->InsertChild(std::move(replacement), index);
    // Forgetting comes first because it asks the old object for its descendants, which the next
    // line deletes.
    ForgetObject(old);
    DeleteFromParent(old);
    return CQN_VeskOpResult::Placed(placed);
}

void CQN_VeskObjectUtilsBase::DeleteCreatedObjects()
{
    std::vector<CQN_VeskObject*> created;
    // The member list is emptied before the first deletion, so it never holds a pointer to a
    // deleted object.
    created.swap(createdObjects);
    for (CQN_VeskObject* c : created)
        DeleteFromParent(c);
}

CQN_VeskBoundsHolds& CQN_VeskBoundsHolds::operator=(CQN_VeskBoundsHolds&& other) noexcept
{
    if (this != &other) {
        // The holds already kept end in their own order before the new ones move in. Without the
        // check for self-assignment, this would drop the very holds to be kept.
        Release();
        holds_ = std::move(other.holds_);
    }
    return *this;
}

// Holds every start and all its ancestors once each, deepest first. For groups G1 and G2 in layer
// L under root R, the first walk finds G1, L and R, the second stops at L, and the order is G1,
// G2, L, R. A start at or below an object in `leaving` gets no hold, as it goes too.
CQN_VeskBoundsHolds CQN_VeskBoundsHolds::Above(const std::vector<CQN_VeskObject*>& starts,
                                               const CQN_VeskPointerSet<CQN_VeskObject>* leaving)
{
    std::vector<std::pair<int, CQN_VeskObject*>> found;
    CQN_VeskPointerSet<CQN_VeskObject> listed(starts.size());
    std::vector<CQN_VeskObject*> chain;
    for (CQN_VeskObject* start : starts) {
        chain.clear();
        bool inside = false;
        // Up to the first container already held: all above it is too.
        for (CQN_VeskObject* o = start; o && !listed.Contains(o); o = o->GetParent()) {
            if (leaving && leaving->Contains(o)) {
                inside = true;
                break;
            }
            chain.push_back(o);
        }
        if (inside)
            continue;
        // Containers are listed only after the whole walk met nothing that leaves. So whatever is
        // in `listed` has no leaving object above it, and a later walk may stop there.
        for (CQN_VeskObject* o : chain) {
            (void)listed.Insert(o);
            int depth = 0;
            for (const CQN_VeskObject* p = o->GetParent(); p; p = p->GetParent())
                ++depth;
            found.emplace_back(depth, o);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    CQN_VeskBoundsHolds holds;
    holds.holds_.reserve(found.size());
    for (const auto& f : found)
        holds.holds_.push_back(std::make_unique<CQN_VeskBoundsHold>(*f.second));
    return holds;
}

void CQN_VeskBoundsHolds::Release()
{
    // The holds end one by one from the front, deepest container first, so that inner boxes are
    // settled before the ones around them. Clearing the vector alone would promise no such order.
    for (auto& hold : holds_)
        hold.reset();
    holds_.clear();
}

// The sources count as leaving, so a parent that is itself a source, or lies inside one, is not
// held: its hold would outlast it.
CQN_VeskBoundsHolds HoldSourceParents(const std::vector<CQN_VeskObject*>& sources)
{
    CQN_VeskPointerSet<CQN_VeskObject> listed(sources.size());
    for (CQN_VeskObject* s : sources)
        (void)listed.Insert(s);
    std::vector<CQN_VeskObject*> parents;
    parents.reserve(sources.size());
    for (CQN_VeskObject* s : sources)
        if (s && s->GetParent())
            parents.push_back(s->GetParent());
    return CQN_VeskBoundsHolds::Above(parents, &listed);
}

CQN_VeskPendingSwaps::Waiting& CQN_VeskPendingSwaps::Of(CQN_VeskObject* parent)
{
    // The index maps a parent to its position in `parents_`, not to an address, because the vector
    // may move its entries when it grows. For the same reason the returned reference is good only
    // until the next new parent is added.
    auto [at, fresh] = index_.try_emplace(parent, parents_.size());
    if (fresh)
        parents_.push_back({parent, {}, {}});
    return parents_[at->second];
}

// Carries out one parent's queue, replacements before removals. With `kept` the old objects pass
// to the caller; without it they are destroyed.
void CQN_VeskPendingSwaps::Put(Waiting& w, std::vector<std::unique_ptr<CQN_VeskObject>>* kept)
{
    const auto keep = [kept](std::vector<std::unique_ptr<CQN_VeskObject>> gone) {
        if (kept)
            for (auto& o : gone)
                if (o)
                    kept->push_back(std::move(o));
    };
    if (!w.swaps.empty())
        keep(w.parent->ReplaceChildren(std::move(w.swaps)));
    if (!w.removals.empty())
        keep(w.parent->RemoveChildren(w.removals, kept == nullptr));
    // The entry stays in `parents_` with empty lists, so the positions in the index remain right
    // and a second call finds nothing to do.
    w.swaps.clear();
    w.removals.clear();
}

// The tree does not change until the queue is applied. If `old` is null or has no parent, the
// replacement is destroyed on return.
void CQN_VeskPendingSwaps::Add(CQN_VeskObject* old, std::unique_ptr<CQN_VeskObject> replacement)
{
    CQN_VeskObject* parent = old ? old->GetParent() : nullptr;
    if (parent && replacement)
        Of(parent).swaps.emplace_back(old, std::move(replacement));
}

void CQN_VeskPendingSwaps::Remove(CQN_VeskObject* old)
{
    if (CQN_VeskObject* parent = old ? old->GetParent() : nullptr)
        Of(parent).removals.push_back(old);
}

void CQN_VeskPendingSwaps::Apply(const CQN_VeskObject* parent)
{
    auto at = index_.find(parent);
    if (at != index_.end())
        Put(parents_[at->second]);
}

CQN_VeskBoundsHolds CQN_VeskPendingSwaps::HoldWaitingParents() const
{
    std::size_t leavingCount = 0;
    for (const Waiting& w : parents_)
        leavingCount += w.swaps.size() + w.removals.size();
    CQN_VeskPointerSet<CQN_VeskObject> leaving(leavingCount);
    std::vector<CQN_VeskObject*> starts;
    for (const Waiting& w : parents_) {
        // A parent whose queue was already carried out by Apply still has an entry here, but needs
        // no hold.
        if (w.swaps.empty() && w.removals.empty())
            continue;
        starts.push_back(w.parent);
        for (const auto& swap : w.swaps)
            (void)leaving.Insert(swap.first);
        for (const CQN_VeskObject* o : w.removals)
            (void)leaving.Insert(o);
    }
    return CQN_VeskBoundsHolds::Above(starts, &leaving);
}

void CQN_VeskPendingSwaps::ApplyAll(std::vector<std::unique_ptr<CQN_VeskObject>>* kept)
{
    // Each parent's refresh would otherwise unite the boxes of all of its
    // own parent's children again: with many groups under one layer, the
    // layer once per group.
    CQN_VeskBoundsHolds holds = HoldWaitingParents();
    for (Waiting& w : parents_)
        Put(w, kept);
    // The index holds positions in `parents_`, so the two must be emptied together.
    parents_.clear();
    index_.clear();
    // Every parent has its final children by now, so each held container is brought up to date
    // once, whatever number of its groups changed.
    holds.Release();
}
