/*
 * Keeps the tree of design objects and answers questions about it. A parent owns its children
 * through unique pointers in drawing order, back to front, while a child holds a plain pointer to
 * its parent; the insert, remove and replace methods keep the two in step. They also hand page and
 * layer colour down, bring the stored bounds up to date and mark the object and its ancestors as
 * changed. The point and area searches walk the lists from the end, so the front-most object is
 * met first, and look through layers but treat a group as one object.
 */
#include "model/object/Object.h"

#include "model/object/ObjectPath.h"
#include "model/object/SelectionSink.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Process-wide values

void SetDefaultShadowSize(double inches)
{
    DefaultShadowSize = inches;
}

void NoteObjectIdInUse(std::int32_t id)
{
    // The counter holds the next id to give out. With the counter at 10, a stored id of 12 moves
    // it to 13 and a stored id of 7 leaves it alone. INT32_MAX is left out because adding 1 to it
    // would overflow.
    if (id >= ObjectIdCounter && id < INT32_MAX)
        ObjectIdCounter = id + 1;
}

CQN_VeskDerivedBuilders& DerivedBuilders()
{
    // Built on the first call and shared from then on; the caller gets a reference, so start-up
    // code fills the entries in place. Until then they are empty functions, and calling an empty
    // std::function throws.
    static CQN_VeskDerivedBuilders builders;
    return builders;
}

// ---------------------------------------------------------------------------
// Construction

CQN_VeskObjectSide::CQN_VeskObjectSide() = default;
CQN_VeskObjectSide::~CQN_VeskObjectSide() = default;

CQN_VeskObject::CQN_VeskObject() : id(ObjectIdCounter)
{
    // The counter stops at INT32_MAX, since overflow of a signed integer is undefined.
    if (ObjectIdCounter < INT32_MAX)
        ++ObjectIdCounter;
    path_list.SetOwner(this);
}

CQN_VeskObject::~CQN_VeskObject()
{
    path_list.SetOwner(nullptr);
    // The back pointers are cleared before a child is destroyed, so code running in a child's
    // destructor cannot walk up into this half-destroyed object.
    for (auto& child : children)
        child->parent = nullptr;
    children.clear();
}

void CQN_VeskObject::SetIdFromFile(std::int32_t storedId)
{
    // Replaces the id that the constructor took from the counter. The counter is then moved past
    // the stored id, so that objects created later do not get the same one.
    id = storedId;
    NoteObjectIdInUse(storedId);
}

bool CQN_VeskObject::IsContainer() const
{
    return false;
}

bool CQN_VeskObject::IsSelectableKind() const
{
    return kind != ObjectKind::Rhinestone && kind != ObjectKind::Image && kind != ObjectKind::Pierce;
}

void CQN_VeskObject::MarkModified()
{
    // The counter rises once for each level: a shape in a group in a layer under the root adds 4.
    // Compare it for change; the size of the step says nothing about the number of edits.
    for (CQN_VeskObject* o = this; o; o = o->parent) {
        ++ChangeCounter;
        o->thumbnail_stale = true;
    }
}

void CQN_VeskObject::MarkThumbnailsStale()
{
    // The same walk as in MarkModified, but the change counter stays as it is.
    for (CQN_VeskObject* o = this; o; o = o->parent)
        o->thumbnail_stale = true;
}

// ---------------------------------------------------------------------------
// Tree building

bool CQN_VeskObject::InsertChild(std::unique_ptr<CQN_VeskObject> child, int index)
{
    // Null is the one input that is refused. A child that is already in this list also answers
    // true, but stays where it is, whatever the index says.
    if (!child)
        return false;
    // A child of this list names this object as its parent, so only such a
    // child needs the search.
    if (child->parent == this && IndexOfChild(child.get()) >= 0) {
        (void)child.release(); // already owned by this list
        return true;
    }
    // The plain pointer is taken first because `child` is null once it has been moved into the
    // list.
    CQN_VeskObject* c = child.get();
    Adopt(*c);
    // Out-of-range positions are clamped: with 3 children, -2 becomes 0 and 9 becomes 3, which
    // appends.
    const std::size_t at = index < 0 ? 0 : std::min(std::size_t(index), children.size());
    children.insert(children.begin() + std::ptrdiff_t(at), std::move(child));

    // A group without children has no extent to add, so the bounds here and above stay untouched;
    // the change is still marked below.
    if (!(c->IsGroupLike() && !c->HasChildren())) {
        c->UpdateBoundsFromChildren();
        // A zero box stands for no extent yet, so the child's boxes are taken over instead of
        // united with it. For the same reason a child with a zero box is left out of the union
        // below.
        if (visual_bounds.IsZero()) {
            visual_bounds = c->visual_bounds;
            bounds = c->bounds;
        } else if (children.size() >= 2) {
            if (!c->visual_bounds.IsZero()) {
                visual_bounds.Unite(c->visual_bounds);
                bounds.Unite(c->bounds);
            }
        } else {
            // The new child is the only one, so a box left from before is replaced, not widened.
            visual_bounds = c->visual_bounds;
            bounds = c->bounds;
        }
        // The union was widened by the new child alone; the ancestors follow.
        // Recomputing it over every child would make filling a layer quadratic.
        NotifyAncestors();
    }
    MarkModified();
    return true;
}

// Ties a child to this parent without putting it in the list; InsertChild and ReplaceChildren do
// that themselves. Layers and the root do not pass their colour on here, so a child put straight
// into one keeps the layer colour it came with, while a child put into a group takes the group's.
void CQN_VeskObject::Adopt(CQN_VeskObject& c)
{
    if (c.kind == ObjectKind::ClipChild)
        linked_object = &c;
    if (kind != ObjectKind::Layer && kind != ObjectKind::Root)
        c.ApplyLayerColor(layer_color);
    c.SetParent(this);
    c.SetOwnerPage(page);
}

void CQN_VeskObject::RefreshBoundsAfterRemoval()
{
    // While a hold is open the request is just noted; the last hold to close carries it out.
    if (bounds_hold > 0) {
        bounds_held_stale = true;
        return;
    }
    // An emptied container must still be recomputed to lose the box of its former children. An
    // object that is no container and has no children keeps its own bounds.
    if (IsContainer() || HasChildren())
        UniteChildrenBounds();
    UpdateParentBounds();
}

// Puts off the bounds refresh of one object while the hold lives: 100 removals under a hold
// recompute the bounds once instead of 100 times. Holds may nest. The hold keeps a reference, so
// the object must outlive it.
CQN_VeskBoundsHold::CQN_VeskBoundsHold(CQN_VeskObject& object) : object_(object)
{
    ++object_.bounds_hold;
}

CQN_VeskBoundsHold::~CQN_VeskBoundsHold()
{
    // The decrement comes first so that it happens on every path. An inner hold leaves the work to
    // the outer one, and a hold under which nothing was removed does no work.
    if (--object_.bounds_hold > 0 || !object_.bounds_held_stale)
        return;
    object_.bounds_held_stale = false;
    // The count is 0 by now, so this call does the refresh instead of noting it again.
    object_.RefreshBoundsAfterRemoval();
}

bool CQN_VeskObject::AddChild(std::unique_ptr<CQN_VeskObject> child)
{
    return InsertChild(std::move(child), int(children.size()));
}

// Answers true for every child that is not null; `index` and `kept` are written only when the
// child was found in this list. A child taken out with `destroy` false is handed over through
// `kept`, and without that pointer it is deleted at the end of the block.
bool CQN_VeskObject::RemoveChild(CQN_VeskObject* child, bool destroy, int* index,
                                 std::unique_ptr<CQN_VeskObject>* kept)
{
    if (!child)
        return false;
    const int i = IndexOfChild(child);
    // Read now, because the child may be deleted before the kind is needed below.
    const ObjectKind removedKind = child->kind;
    if (i >= 0) {
        if (!destroy) {
            // The child keeps its place on the mat: what its ancestors did to
            // it becomes part of its own transform.
            const CQN_Matrix ancestors = child->GetParentMatrix();
            // This has to come before SetParent(nullptr): the matrix is that of the ancestors, and
            // afterwards the child has none.
            child->ApplyMatrix(ancestors, TransformStore | TransformNoParentBounds);
        }
        // Ownership leaves the slot before the erase, which then drops an empty pointer and not
        // the object.
        std::unique_ptr<CQN_VeskObject> taken = std::move(children[std::size_t(i)]);
        children.erase(children.begin() + i);
        taken->SetParent(nullptr);
        if (index)
            *index = i;
        if (!destroy && kept)
            *kept = std::move(taken);
    }
    MarkModified();
    RefreshBoundsAfterRemoval();
    if (i >= 0 && removedKind == ObjectKind::ClipChild)
        linked_object = nullptr;
    return true;
}

std::vector<std::unique_ptr<CQN_VeskObject>> CQN_VeskObject::RemoveChildren(const std::vector<CQN_VeskObject*>& doomed,
                                                                            bool destroy)
{
    // Places match the request: kept[k] is the object listed as doomed[k], or null when that entry
    // was null or no child of this object. With `destroy` the result is empty.
    std::vector<std::unique_ptr<CQN_VeskObject>> kept(destroy ? 0 : doomed.size());
    // The doomed children sorted by address with their place in `doomed`: a
    // lookup for each child, without a node allocated for each entry.
    std::vector<std::pair<const CQN_VeskObject*, std::size_t>> slot;
    slot.reserve(doomed.size());
    for (std::size_t k = 0; k < doomed.size(); ++k)
        if (doomed[k] != nullptr && doomed[k]->parent == this)
            slot.emplace_back(doomed[k], k);
    if (slot.empty())
        return kept;
    std::sort(slot.begin(), slot.end());
    bool clipChildGone = false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const CQN_VeskObject* child = children[i].get();
        // Place 0 sorts before every other place with the same address, so the search lands on the
        // first listing of a child. For doomed {A, B, A} the answer holds A at 0, B at 1 and null
        // at 2.
        auto found = std::lower_bound(slot.begin(), slot.end(), std::pair<const CQN_VeskObject*, std::size_t>(child, 0));
        if (found == slot.end() || found->first != child) {
            // Survivors close up in one pass and keep their order. Taking B and C out of [A, B, C,
            // D] moves D from 3 to 1 and ends with `out` at 2, where erasing one by one would
            // shift the tail each time.
            if (out != i)
                children[out] = std::move(children[i]);
            ++out;
            continue;
        }
        std::unique_ptr<CQN_VeskObject> taken = std::move(children[i]);
        clipChildGone = clipChildGone || taken->kind == ObjectKind::ClipChild;
        taken->SetParent(nullptr);
        if (!destroy)
            kept[found->second] = std::move(taken);
    }
    // The slots from `out` on were all moved from, so the cut drops empty pointers.
    children.resize(out);
    MarkModified();
    // One refresh serves the whole batch.
    RefreshBoundsAfterRemoval();
    if (clipChildGone)
        linked_object = nullptr;
    return kept;
}

// The returned pointer is the owner of this very object: a caller that drops it deletes the
// object. Null means that there was no parent to leave.
std::unique_ptr<CQN_VeskObject> CQN_VeskObject::RemoveFromParent()
{
    if (!parent)
        return nullptr;
    std::unique_ptr<CQN_VeskObject> kept;
    (void)parent->RemoveChild(this, false, nullptr, &kept);
    return kept;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObject::ReplaceChild(CQN_VeskObject* old,
                                                             std::unique_ptr<CQN_VeskObject> replacement)
{
    if (!old || !replacement)
        return nullptr;
    const int i = IndexOfChild(old);
    // Tested before anything is inserted, so an unknown `old` leaves the tree as it was. The
    // replacement was passed by value and is deleted with the parameter.
    if (i < 0)
        return nullptr;
    // The replacement goes in at the old place and pushes the old child one further, which is then
    // found again by pointer. Replacing B by X turns [A, B, C] into [A, X, B, C] and then [A, X,
    // C].
    if (!InsertChild(std::move(replacement), i))
        return nullptr;
    std::unique_ptr<CQN_VeskObject> kept;
    (void)RemoveChild(old, false, nullptr, &kept);
    return kept;
}

// Many replacements in one pass over the list. Slots are overwritten in place, so order and length
// stay the same and the bounds are refreshed once. olds[k] belongs to swaps[k] and stays null when
// that swap was not carried out; its replacement is then deleted with `swaps`.
std::vector<std::unique_ptr<CQN_VeskObject>> CQN_VeskObject::ReplaceChildren(
    std::vector<std::pair<CQN_VeskObject*, std::unique_ptr<CQN_VeskObject>>> swaps)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> olds(swaps.size());
    // The old children sorted by address with their place in `swaps`; the
    // first listing of an old child counts.
    std::vector<std::pair<const CQN_VeskObject*, std::size_t>> slot;
    slot.reserve(swaps.size());
    for (std::size_t k = 0; k < swaps.size(); ++k)
        if (swaps[k].first != nullptr && swaps[k].second && swaps[k].first->parent == this)
            slot.emplace_back(swaps[k].first, k);
    if (slot.empty())
        return olds;
    std::sort(slot.begin(), slot.end());
    bool clipChildGone = false;
    for (auto& place : children) {
        CQN_VeskObject* old = place.get();
        auto found =
            std::lower_bound(slot.begin(), slot.end(), std::pair<const CQN_VeskObject*, std::size_t>(old, 0));
        if (found == slot.end() || found->first != old)
            continue;
        std::unique_ptr<CQN_VeskObject>& replacement = swaps[found->second].second;
        CQN_VeskObject* c = replacement.get();
        Adopt(*c);
        c->UpdateBoundsFromChildren();
        // The old child keeps its place on the mat, as `RemoveChild` leaves it.
        old->ApplyMatrix(old->GetParentMatrix(), TransformStore | TransformNoParentBounds);
        clipChildGone = clipChildGone || old->kind == ObjectKind::ClipChild;
        old->SetParent(nullptr);
        // The old child must leave the slot before the next line, because assigning to a unique
        // pointer deletes what it still holds.
        olds[found->second] = std::move(place);
        place = std::move(replacement);
    }
    MarkModified();
    RefreshBoundsAfterRemoval();
    if (clipChildGone)
        linked_object = nullptr;
    return olds;
}

std::vector<std::unique_ptr<CQN_VeskObject>> CQN_VeskObject::RemoveAllChildren(bool destroy)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> kept;
    if (!children.empty()) {
        // The children share one parent and so one ancestor matrix. It is read once, while the
        // first child is still attached.
        const CQN_Matrix ancestors = children.front()->GetParentMatrix();
        for (auto& child : children) {
            if (!destroy)
                child->ApplyMatrix(ancestors, TransformStore | TransformNoParentBounds);
            child->SetParent(nullptr);
            if (!destroy)
                kept.push_back(std::move(child));
        }
        children.clear();
        linked_object = nullptr;
    }
    MarkModified();
    // The boxes are cleared before the parent is updated, so that the ancestors do not count the
    // old extent. This also happens when the list was empty to begin with.
    visual_bounds = bounds = {};
    UpdateParentBounds();
    return kept;
}

void CQN_VeskObject::RemoveEmptyGroups(bool destroy)
{
    // RemoveChild changes the list, which would invalidate an iterator over it, so the walk uses a
    // copy of the pointers. They stay valid because a child is removed only in its own turn.
    std::vector<CQN_VeskObject*> snapshot;
    for (auto& c : children)
        snapshot.push_back(c.get());
    for (CQN_VeskObject* c : snapshot) {
        if (!c->IsGroupLike())
            continue;
        if (c->HasChildren()) {
            c->RemoveEmptyGroups(destroy);
        } else {
            // A removed group has no owner left outside the tree, so it is
            // deleted whether or not the caller asked for it.
            (void)destroy;
            (void)RemoveChild(c, true);
        }
    }
}

// ---------------------------------------------------------------------------
// Lookup

int CQN_VeskObject::IndexOfChild(const CQN_VeskObject* child) const
{
    if (!child)
        return -1;
    // From both ends at once: a child is mostly looked for just after it came
    // in at the end (an importer closing the group it drew into) or near the
    // front, and a long list is then not walked once per lookup.
    for (std::size_t front = 0, back = children.size(); front < back; ++front) {
        if (children[front].get() == child)
            return int(front);
        // With five children the order is 0, 4, 1, 3, 2; the middle one is tested twice, and then
        // `front` has passed `back`.
        if (children[--back].get() == child)
            return int(back);
    }
    return -1;
}

CQN_VeskObject* CQN_VeskObject::GetChild(int index) const
{
    if (index < 0 || std::size_t(index) >= children.size())
        return nullptr;
    return children[std::size_t(index)].get();
}

CQN_VeskObject* CQN_VeskObject::FindChildById(std::int32_t childId, int* index) const
{
    // Direct children only, and the first match wins. `index` is left untouched when there is
    // none.
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->id == childId) {
            if (index)
                *index = int(i);
            return children[i].get();
        }
    return nullptr;
}

bool CQN_VeskObject::HasDescendant(const CQN_VeskObject* object) const
{
    if (!object)
        return false;
    // Climbing from the object costs its depth, not the size of this subtree. The walk starts at
    // the parent, so an object is not its own descendant.
    for (const CQN_VeskObject* o = object->parent; o; o = o->parent)
        if (o == this)
            return true;
    return false;
}

CQN_VeskObject* CQN_VeskObject::GetPreviousSibling() const
{
    if (!parent)
        return nullptr;
    const int i = parent->IndexOfChild(this);
    // The test covers the first child, at 0, as well as an index of -1 for not found.
    return i > 0 ? parent->GetChild(i - 1) : nullptr;
}

CQN_VeskObject* CQN_VeskObject::GetParentLayer() const
{
    // Starts at the parent, so a layer answers the layer around it and not itself.
    for (CQN_VeskObject* o = parent; o && o->kind != ObjectKind::Root; o = o->parent)
        if (o->kind == ObjectKind::Layer)
            return o;
    return nullptr;
}

int CQN_VeskObject::GetObjectDepth() const
{
    // The root is not counted: an object right under it has depth 0, one in a group in a layer has
    // depth 2. A detached object also has depth 0.
    int depth = 0;
    for (const CQN_VeskObject* o = parent; o && o->kind != ObjectKind::Root; o = o->parent)
        ++depth;
    return depth;
}

CQN_VeskObject* CQN_VeskObject::GetTopLevelObject()
{
    CQN_VeskObject* o = this;
    // Stops just below the root. In a tree that is not attached to a root the highest ancestor is
    // the answer, so the result is not null.
    while (o->parent && o->parent->kind != ObjectKind::Root)
        o = o->parent;
    return o;
}

CQN_VeskObject* CQN_VeskObject::GetTopLevelAncestor()
{
    // Null when this object is itself at the top, where GetTopLevelObject would answer the object
    // itself.
    if (!parent || parent->kind == ObjectKind::Root)
        return nullptr;
    return parent->GetTopLevelObject();
}

CQN_VeskObject* CQN_VeskObject::GetTopLevelContainer()
{
    // Only the direct parent has to be a container; the object answered is the top of the chain.
    if (!parent || parent->kind == ObjectKind::Root || !parent->IsContainer())
        return nullptr;
    return parent->GetTopLevelObject();
}

int CQN_VeskObject::CountLeafChildren(CQN_VeskObject** last) const
{
    int count = 0;
    for (const auto& c : children) {
        // Layers are counted through, while a group counts as one: a layer of 3 shapes beside a
        // group gives 4. `last` is not passed down, so it receives the last direct child that is
        // no layer and is left untouched when there is none.
        if (c->kind == ObjectKind::Layer) {
            count += c->CountLeafChildren(nullptr);
        } else {
            ++count;
            if (last)
                *last = c.get();
        }
    }
    return count;
}

// ---------------------------------------------------------------------------
// Drawing order

void CQN_VeskObject::BringToFront()
{
    if (!parent || parent->children.size() < 2)
        return;
    const int i = parent->IndexOfChild(this);
    auto& list = parent->children;
    if (i < 0 || std::size_t(i) + 1 == list.size())
        return;
    // Moves this object to the end, which is the front of the drawing, and keeps the others in
    // order: B in [A, B, C, D] gives [A, C, D, B].
    std::rotate(list.begin() + i, list.begin() + i + 1, list.end());
    ++ChangeCounter;
}

void CQN_VeskObject::BringForward()
{
    if (!parent || parent->children.size() < 2)
        return;
    const int i = parent->IndexOfChild(this);
    auto& list = parent->children;
    if (i < 0 || std::size_t(i) + 1 == list.size())
        return;
    std::swap(list[std::size_t(i)], list[std::size_t(i) + 1]);
    ++ChangeCounter;
}

void CQN_VeskObject::SendBackward()
{
    if (!parent || parent->children.size() < 2)
        return;
    const int i = parent->IndexOfChild(this);
    auto& list = parent->children;
    // Covers both the backmost object, at 0, and an index of -1.
    if (i <= 0)
        return;
    std::swap(list[std::size_t(i)], list[std::size_t(i) - 1]);
    ++ChangeCounter;
}

void CQN_VeskObject::SendToBack()
{
    if (!parent || parent->children.size() < 2)
        return;
    const int i = parent->IndexOfChild(this);
    auto& list = parent->children;
    if (i <= 0)
        return;
    // The range ends just after this object, so what lies in front of it stays put: C in [A, B, C,
    // D] gives [C, A, B, D].
    std::rotate(list.begin(), list.begin() + i, list.begin() + i + 1);
    ++ChangeCounter;
}

// ---------------------------------------------------------------------------
// Hand-down

void CQN_VeskObject::ApplyLayerColor(const CQN_Color& color)
{
    // The counter rises only on a real change, but the children are visited either way, since they
    // may still hold another colour.
    if (color.mode != layer_color.mode || layer_color.Differs(color)) {
        layer_color = color;
        ++ChangeCounter;
    }
    // A layer takes the colour for itself and stops the hand-down there.
    if (kind == ObjectKind::Layer)
        return;
    for (auto& c : children)
        c->ApplyLayerColor(color);
}

void CQN_VeskObject::SetOwnerPage(CQN_VeskPage* owner)
{
    page = owner;
    for (auto& c : children)
        c->SetOwnerPage(owner);
}

void CQN_VeskObject::SetExpanded(bool value, bool recursive)
{
    // A text stays closed whatever is asked; its children, when visited, still get the value asked
    // for.
    expanded = kind == ObjectKind::Text ? false : value;
    if (recursive)
        for (auto& c : children)
            c->SetExpanded(value, recursive);
}

void CQN_VeskObject::NotifyGroupPath()
{
    // Works only in a group path of exactly two members, one text and one other object. Either
    // member may make the call, since both are looked up through the parent.
    if (!parent || parent->kind != ObjectKind::GroupPath || parent->children.size() != 2)
        return;
    CQN_VeskObject* a = parent->children[0].get();
    CQN_VeskObject* b = parent->children[1].get();
    CQN_VeskObject* text = a->kind == ObjectKind::Text ? a : (b->kind == ObjectKind::Text ? b : nullptr);
    if (!text || (a->kind == ObjectKind::Text && b->kind == ObjectKind::Text))
        return;
    CQN_VeskObject* carrier = text == a ? b : a;
    // The text's guide path is what gets refitted to the other member. The kind is tested first
    // because the static_cast makes no check of its own.
    CQN_VeskObject* guide = text->side.Get().guide_path;
    if (guide && guide->kind == ObjectKind::Path)
        (void)static_cast<CQN_VeskObjectPath*>(guide)->FollowObject(carrier);
}

// ---------------------------------------------------------------------------
// Collectors

bool CQN_VeskObject::IsCuttable() const
{
    if (side.Get().path_object || !visible)
        return false;
    if (cutdraw_type == CutStyle::PrintCutPrint || cutdraw_type == CutStyle::None)
        return false;
    // The stones answer in place of the object's own paths. The tests above come first, so a
    // hidden object is not cuttable through its stones.
    if (side.Get().rhinestone_shape)
        return side.Get().rhinestone_shape->IsCuttable();
    // GetEffectivePathList is called on a non-const object, so the const is cast away here and in
    // HasStroke and HasFill.
    auto* self = const_cast<CQN_VeskObject*>(this);
    const CQN_VeskPathList* list = self->GetEffectivePathList(EffectivePaths::All);
    return list && !list->IsEmpty();
}

bool CQN_VeskObject::IsPlainCut() const
{
    return !side.Get().path_object && visible && cutdraw_type != CutStyle::PrintCutCut &&
           cutdraw_type != CutStyle::ColorLayerKeyCut;
}

bool CQN_VeskObject::HasStroke() const
{
    auto* self = const_cast<CQN_VeskObject*>(this);
    // A path list that exists is enough here, even an empty one; IsCuttable also asks for content.
    return !side.Get().path_object && visible && self->GetEffectivePathList(EffectivePaths::All) &&
           stroke_type != StrokeType::None;
}

bool CQN_VeskObject::HasFill() const
{
    auto* self = const_cast<CQN_VeskObject*>(this);
    return !side.Get().path_object && visible && self->GetEffectivePathList(EffectivePaths::All) &&
           fill_type != FillType::None;
}

void CQN_VeskObject::CollectCuttable(std::vector<CQN_VeskObject*>& out)
{
    if (IsCuttable())
        out.push_back(this);
}

void CQN_VeskObject::CollectPlainCut(std::vector<CQN_VeskObject*>& out)
{
    if (IsPlainCut())
        out.push_back(this);
}

void CQN_VeskObject::CollectStroked(std::vector<CQN_VeskObject*>& out)
{
    if (HasStroke())
        out.push_back(this);
}

void CQN_VeskObject::CollectFilled(std::vector<CQN_VeskObject*>& out)
{
    if (HasFill())
        out.push_back(this);
}

void CQN_VeskObject::CollectVisibleImages(std::vector<CQN_VeskObject*>& out)
{
    if (visible && kind == ObjectKind::Image)
        out.push_back(this);
}

void CQN_VeskObject::CollectVisible(std::vector<CQN_VeskObject*>& out, unsigned flags)
{
    if ((flags & 1) && kind == ObjectKind::Image)
        return;
    if (IsVisible())
        out.push_back(this);
}

void CQN_VeskObject::CollectVisibleAlt(std::vector<CQN_VeskObject*>& out)
{
    if (IsVisible())
        out.push_back(this);
}

void CQN_VeskObject::CollectLeafObjects(std::vector<CQN_VeskObject*>& out, unsigned flags)
{
    // The flags are tested on objects without children only, so a locked or hidden group does not
    // hold back its members. A group without children counts as a leaf itself.
    if (HasChildren()) {
        for (auto& c : children)
            c->CollectLeafObjects(out, flags);
        return;
    }
    if ((flags & CollectUnlockedOnly) && locked)
        return;
    if ((flags & CollectVisibleOnly) && !IsVisible())
        return;
    out.push_back(this);
}

// ---------------------------------------------------------------------------
// Finding and selecting

namespace {
constexpr unsigned kFindPrecise = 4;
constexpr unsigned kFindToggle = 8;
constexpr unsigned kFindWide = 0x20;
// Used inverted: the hit tests receive true as their last argument when this bit is clear.
constexpr unsigned kSelectTouching = 0x100;

/// The segment crosses an edge of the box or lies inside it.
bool SegmentMeetsBox(double x0, double y0, double x1, double y1, const CQN_VeskBounds& b)
{
    // Only a segment with both ends inside needs this test; with one end inside it must cross an
    // edge, which the edge tests find.
    if (b.Contains(x0, y0) && b.Contains(x1, y1))
        return true;
    // The sign tells on which side of the line from a to b the point c lies; 0 means on the line.
    auto cross = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    auto meets = [&](double px, double py, double qx, double qy) {
        const double d1 = cross(px, py, qx, qy, x0, y0), d2 = cross(px, py, qx, qy, x1, y1);
        const double d3 = cross(x0, y0, x1, y1, px, py), d4 = cross(x0, y0, x1, y1, qx, qy);
        // Two segments meet when the ends of each lie on different sides of the other, or on it.
        // The range tests are for segments on one line, where all four values are 0: an edge from
        // x 0 to 4 and a segment from 6 to 8 fail because 6 <= 4 is false.
        return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
               std::max(std::min(x0, x1), std::min(px, qx)) <= std::min(std::max(x0, x1), std::max(px, qx)) &&
               std::max(std::min(y0, y1), std::min(py, qy)) <= std::min(std::max(y0, y1), std::max(py, qy));
    };
    return meets(b.x0, b.y0, b.x1, b.y0) || meets(b.x1, b.y0, b.x1, b.y1) || meets(b.x1, b.y1, b.x0, b.y1) ||
           meets(b.x0, b.y1, b.x0, b.y0);
}

void AddFound(CQN_VeskSelectionSink* selection, CQN_VeskObject* o)
{
    if (!selection || o->IsLocked() || !o->IsVisible())
        return;
    // With a page the `selected` mark stands for membership, which saves the search of the
    // selection.
    if (selection->HasPage() && o->selected)
        return;
    if (!selection->Contains(o))
        selection->Append(o);
    if (selection->HasPage())
        o->selected = true;
    // Without this an object could be selected twice, by itself and through the group that holds
    // it.
    selection->RemoveDescendants(o);
    if (selection->Count() >= 2)
        selection->SetReferenceChoice(5);
}
} // namespace

CQN_VeskObject* CQN_VeskObject::FindObjectAtPoint(double x, double y, CQN_VeskSelectionSink* selection,
                                                  double toleranceX, double toleranceY, unsigned flags)
{
    if (!visible || locked)
        return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CQN_VeskObject* c = it->get();
        if (!c->visible || c->locked)
            continue;
        // A layer is not a hit itself: it is searched, and when nothing in it is hit the walk goes
        // on to the sibling behind. A hit on a member of a group answers the group.
        if (c->kind == ObjectKind::Layer) {
            if (CQN_VeskObject* found = c->FindObjectAtPoint(x, y, selection, toleranceX, toleranceY, flags))
                return found;
            continue;
        }
        if (!c->HitTest(x, y, toleranceX, toleranceY))
            continue;
        // The precise test narrows a hit that HitTest already granted; it does not run on its own.
        if ((flags & kFindPrecise) && !c->HitTestPrecise(x, y, (flags & kFindWide) ? 2u : 0u))
            continue;
        if (selection)
            selection->Add(c, (flags & kFindToggle) != 0, false);
        return c;
    }
    return nullptr;
}

CQN_VeskObject* CQN_VeskObject::FindObjectAtPointAny(double x, double y, CQN_VeskSelectionSink* selection,
                                                     double toleranceX, double toleranceY, unsigned flags)
{
    if (!visible || locked)
        return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CQN_VeskObject* c = it->get();
        // Unlike in FindObjectAtPoint, this loop does not skip hidden or locked children, and the
        // precise bit has no effect. Hidden and locked layers still drop out through the test at
        // the top of their own call.
        if (c->kind == ObjectKind::Layer) {
            if (CQN_VeskObject* found = c->FindObjectAtPointAny(x, y, selection, toleranceX, toleranceY, flags))
                return found;
            continue;
        }
        if (!c->HitTest(x, y, toleranceX, toleranceY))
            continue;
        if (selection)
            selection->Add(c, (flags & kFindToggle) != 0, false);
        return c;
    }
    return nullptr;
}

int CQN_VeskObject::SelectCrossedBySegment(double x0, double y0, double x1, double y1,
                                           CQN_VeskSelectionSink* selection)
{
    if (!visible || locked)
        return 0;
    int count = 0;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CQN_VeskObject* c = it->get();
        if (c->kind == ObjectKind::Layer) {
            count += c->SelectCrossedBySegment(x0, y0, x1, y1, selection);
            continue;
        }
        // The end points come in inches and the bounds are in units. Layers are handed the
        // unscaled values, so the scaling happens once. The box decides, not the outline within
        // it.
        if (SegmentMeetsBox(x0 * UnitsPerInch, y0 * UnitsPerInch, x1 * UnitsPerInch, y1 * UnitsPerInch,
                            c->bounds)) {
            ++count;
            if (selection)
                selection->Add(c, false, false);
        }
    }
    return count;
}

namespace {

/// The rectangle search shared by the two selecting forms: layers are
/// searched through, every other child that passes `eligible` and meets the
/// rectangle is counted and handed to `add`, front-most first.
template <class Eligible, class Add>
int SelectChildrenInRect(CQN_VeskObject& object, double x, double y, double width, double height, unsigned flags,
                         Eligible eligible, Add add)
{
    // Runs again for each layer searched, so a hidden or locked layer hides all its contents from
    // the search.
    if (!object.IsVisible() || object.IsLocked())
        return 0;
    int count = 0;
    for (auto it = object.Children().rbegin(); it != object.Children().rend(); ++it) {
        CQN_VeskObject* c = it->get();
        if (c->kind == ObjectKind::Layer) {
            count += SelectChildrenInRect(*c, x, y, width, height, flags, eligible, add);
            continue;
        }
        // The result counts hits, not additions: a child that AddFound turns down, such as one
        // already selected, is still counted.
        if (eligible(*c) && c->HitTestRect(x, y, width, height, !(flags & kSelectTouching))) {
            ++count;
            add(c);
        }
    }
    return count;
}

} // namespace

int CQN_VeskObject::SelectInRect(double x, double y, double width, double height,
                                 CQN_VeskSelectionSink* selection, unsigned flags)
{
    return SelectChildrenInRect(
        *this, x, y, width, height, flags, [](const CQN_VeskObject&) { return true; },
        [selection](CQN_VeskObject* c) { AddFound(selection, c); });
}

int CQN_VeskObject::SelectVectorObjectsInRect(double x, double y, double width, double height,
                                              CQN_VeskSelectionSink* selection, unsigned flags)
{
    // Hits go straight to the selection's Add, without the tests and the removal of descendants
    // that AddFound brings to SelectInRect.
    return SelectChildrenInRect(
        *this, x, y, width, height, flags, [](const CQN_VeskObject& c) { return c.IsVectorKind(); },
        [selection](CQN_VeskObject* c) {
            if (selection)
                selection->Add(c, false, false);
        });
}

int CQN_VeskObject::SelectInArea(const CQN_VeskPath& area, CQN_VeskSelectionSink* selection, unsigned flags)
{
    // The walk and the counting follow SelectChildrenInRect, with a path in place of the
    // rectangle.
    if (!visible || locked)
        return 0;
    int count = 0;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CQN_VeskObject* c = it->get();
        if (c->kind == ObjectKind::Layer) {
            count += c->SelectInArea(area, selection, flags);
            continue;
        }
        if (c->HitTestArea(area, !(flags & kSelectTouching))) {
            ++count;
            AddFound(selection, c);
        }
    }
    return count;
}
