/*
 * Edits the object tree of one page: adding, deleting, copying, grouping, refilling, finding and
 * selecting its objects. The page owns the tree through `root`, while the selection and the
 * document's `penObject` and `PendingShape` only point into it and must let go before an object is
 * destroyed. Given an undo action, a deletion hands the removed object to an undo item, which then
 * owns it; without one the object is destroyed at once. Delete items are built while the object is
 * still in the tree, add items after it was inserted. Grouping, erasing and welding go through
 * functions registered in `PageOperations`.
 */
#include "document/page/Page.h"

#include "document/Document.h"
#include "document/TreeUtil.h"
#include "document/page/PageOperations.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"

#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectPath.h"
#include "model/pattern/PatternFill.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

using namespace vd::document;

namespace {

/// The layer colours a page hands out in turn: distinct hues that read on
/// the light mat and on the dark one.
constexpr double kLayerColors[][3] = {
    {0.85, 0.20, 0.20}, {0.20, 0.55, 0.85}, {0.20, 0.70, 0.30}, {0.90, 0.60, 0.10},
    {0.60, 0.30, 0.80}, {0.10, 0.70, 0.70}, {0.85, 0.35, 0.60}, {0.55, 0.45, 0.25},
    {0.40, 0.40, 0.90}, {0.65, 0.75, 0.15}, {0.95, 0.45, 0.35}, {0.35, 0.35, 0.35},
};

// Tells which parents may be removed once they are empty. The root is ruled out whatever else it
// counts as, so a cleanup that climbs the tree cannot take it away.
bool IsDeletableContainer(const CQN_VeskObject& o)
{
    return o.kind != ObjectKind::Root &&
           (o.IsGroupLike() || o.kind == ObjectKind::Text || o.kind == ObjectKind::GroupPath);
}

} // namespace

CQN_VeskPage::CQN_VeskPage(CQN_VeskDocument* owner)
    : document(owner), root(std::make_unique<CQN_VeskObjectRoot>()), selection(this),
      show_guidelines(NewPagesShowGuidelines)
{
    root->SetOwnerPage(this);
    // A page may stand without a document; it then gets a fixed name and colour and touches no
    // shared counter. With a document, each construction uses up a page id, a step of
    // `page_name_number` and a page colour, and that includes the copies made by `Clone`.
    if (document) {
        id = document->TakePageId();
        document->MakePageName(name);
        ++document->page_name_number;
        color = document->NextPageColor();
    } else {
        name = CQN_WideString("Page 1");
        color = CQN_Color::FromRgb(1, 1, 1);
    }
}

CQN_VeskPage::~CQN_VeskPage()
{
    // The selection is cleared while `root` still owns its objects, so it does not outlive what it
    // points to.
    selection.Clear();
    if (document) {
        // Both pointers belong to the document and may name an object of another page. Only one
        // that lies in this page is reset, because this tree is about to be destroyed.
        for (CQN_VeskObject** p : {&document->penObject, &document->PendingShape})
            if (*p && (*p)->GetOwnerPage() == this)
                *p = nullptr;
    }
}

void CQN_VeskPage::SetName(const CQN_WideString& text)
{
    if (text == name)
        return;
    name = text;
    BumpDocumentChangeCounter();
}

void CQN_VeskPage::SetColor(const CQN_Color& colour)
{
    // The mode is compared besides the colour itself, so a change of mode alone still counts as an
    // edit.
    if (colour == color && colour.mode == color.mode)
        return;
    color = colour;
    BumpDocumentChangeCounter();
}

bool CQN_VeskPage::IsEmpty() const
{
    // Only children of the root count: a page with one empty layer is not empty, while one with
    // just a template or pending objects is.
    return !root || !root->HasChildren();
}

CQN_Color CQN_VeskPage::NextLayerColor()
{
    // The index keeps counting up and its remainder picks the row: with twelve colours, index 12
    // gives the first colour again.
    const auto& c = kLayerColors[std::size_t(layer_color_index) % std::size(kLayerColors)];
    ++layer_color_index;
    return CQN_Color::FromRgb(c[0], c[1], c[2]);
}

// ---------------------------------------------------------------------------
// Adding

bool CQN_VeskPage::AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned flags, CQN_UndoAction_Vesk* action)
{
    // The object is taken by value, so after a false answer it is not handed back to the caller.
    if (!object || !root)
        return false;
    if (object->kind == ObjectKind::Glyph) {
        // The cast is tested before ownership is released. If the kind and the real type disagree,
        // `object` still owns the glyph and destroys it on return.
        auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(object.get());
        if (!glyph)
            return false;
        std::unique_ptr<CQN_VeskObjectGlyph> owned(static_cast<CQN_VeskObjectGlyph*>(object.release()));
        if (CQN_VeskObjectGroupText* text = selection.GetSingleText()) {
            // The undo item needs the glyph after `owned` has been moved into the text, hence the
            // plain pointer taken beforehand.
            CQN_VeskObjectGlyph* typed = owned.get();
            if (!text->TypeGlyph(std::move(owned), action))
                return false;
            if (action)
                action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddGlyph>(*typed));
            return true;
        }
        // A new text of the document's text kind holds the glyph.
        std::unique_ptr<CQN_VeskObjectGroupText> text;
        const TextKind kind = document ? document->text_kind : TextKind::Plain;
        if (kind == TextKind::Arched) {
            // A text begun by typing takes the arch last chosen for the tool;
            // one that arrives whole (pasted, duplicated, placed) keeps its own.
            auto arch = CQN_VeskObjectGroupTextArch::CreateDefault();
            arch->SetArchRadius(LastArchRadius);
            arch->SetArchType(LastArchTextPosition == 1 ? ArchType::Inside : ArchType::Outside);
            text = std::move(arch);
        } else if (kind == TextKind::Vertical) {
            text = std::make_unique<CQN_VeskObjectGroupTextVertical>();
        } else {
            text = std::make_unique<CQN_VeskObjectGroupText>();
        }
        // The glyph is typed into the new text, so that it stands on the
        // first baseline as every glyph typed after it will; an arched text
        // places its glyphs on the arc itself.
        const bool placed = kind == TextKind::Arched ? text->InsertGlyph(std::move(owned))
                                                     : text->TypeGlyph(std::move(owned), nullptr);
        // The new text got its glyph without an undo action, since the item added at the end of
        // this method covers the whole text. If the glyph was refused, the new text is dropped
        // here before it reaches the page.
        if (!placed)
            return false;
        object = std::move(text);
    }

    CQN_VeskObject* added = object.get();
    if (flags & AddNextLayerColor)
        added->ApplyLayerColor(NextLayerColor());
    CQN_VeskObject* folder = nullptr;
    if ((flags & AddIntoSelectedLayer) && !selection.IsEmpty()) {
        // Climbs from the object selected last to the nearest layer above it, or takes that object
        // itself if it is a layer. When no layer is met below the root, the new object goes to the
        // top level.
        for (CQN_VeskObject* o = selection.objects.back(); o && o != root.get(); o = o->parent)
            if (o->kind == ObjectKind::Layer) {
                folder = o;
                break;
            }
    }
    if (folder) {
        folder->AddChild(std::move(object));
        folder->SetExpanded(true, false);
    } else {
        root->AddChild(std::move(object));
    }
    if (action)
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*added));
    return true;
}

// ---------------------------------------------------------------------------
// Deleting

void CQN_VeskPage::ForgetBorrowed(CQN_VeskObject& object)
{
    if (!document)
        return;
    // The whole subtree is visited, because deleting a group also removes a pen object or pending
    // shape deep inside it. Losing the pen object raises `penStateStale` as well; a pending shape
    // is just forgotten.
    Walk(object, [&](CQN_VeskObject& o) {
        if (&o == document->penObject) {
            document->penObject = nullptr;
            document->penStateStale = true;
        }
        if (&o == document->PendingShape)
            document->PendingShape = nullptr;
    });
}

bool CQN_VeskPage::DeleteObject(CQN_VeskObject* object, FontSet* fonts, CQN_UndoAction_Vesk* action)
{
    // The root cannot be deleted, nor can an object without a parent, since everything below works
    // on the parent's list.
    if (!object || !root || object == root.get() || !object->parent)
        return false;
    // A text on a path and its guide belong together, so deleting either one deletes the pair.
    if (object->parent->kind == ObjectKind::GroupPath)
        object = object->parent;
    // The fonts are released while the object is still whole, as the removal below may destroy it.
    if (fonts)
        fonts->ReleaseDocumentFonts(*object);
    if (selection.Contains(object)) {
        selection.Remove(object);
        selection.RemoveDescendants(object);
    }
    selection.nodes.Clear();
    ForgetBorrowed(*object);

    // Remembered now, because `object` may no longer exist once it is removed and the cleanup
    // climbs from here.
    CQN_VeskObject* parent = object->parent;
    if (action) {
        // The item is made first, while the object still has its place in the parent, and only
        // then is given the object itself. From there on the undo action keeps it alive.
        auto item = std::make_unique<CQN_UndoActionItem_Vesk_DeleteLayer>(*object);
        item->Take(TakeOutOfParent(*object, nullptr));
        action->AddItem(std::move(item));
    } else {
        (void)parent->RemoveChild(object, true);
    }
    // Containers left empty go too.
    while (parent && parent != root.get() && IsDeletableContainer(*parent) && !parent->HasChildren()) {
        // Read before the removal, which may destroy `parent`. Deleting the last glyph of a text
        // that stands alone in a group removes the text and then the group, each with an undo item
        // of its own.
        CQN_VeskObject* up = parent->parent;
        if (selection.Contains(parent))
            selection.Remove(parent);
        if (action) {
            auto item = std::make_unique<CQN_UndoActionItem_Vesk_DeleteLayer>(*parent);
            item->Take(TakeOutOfParent(*parent, nullptr));
            action->AddItem(std::move(item));
        } else {
            (void)up->RemoveChild(parent, true);
        }
        parent = up;
    }
    return true;
}

bool CQN_VeskPage::DeleteEmptyTextOnPath(CQN_VeskObject* group, CQN_UndoAction_Vesk* action)
{
    // Works on a copy of the guide rather than the guide itself, so the group can go whole into
    // its undo item and come back unchanged.
    auto* pair = dynamic_cast<CQN_VeskObjectGroupPath*>(group);
    CQN_VeskObject* guide = pair != nullptr ? pair->GetGuide() : nullptr;
    CQN_VeskObject* parent = group != nullptr ? group->parent : nullptr;
    std::unique_ptr<CQN_VeskObject> released =
        guide != nullptr && parent != nullptr ? guide->Clone(CloneGeometry | CloneKeepId, AttrAll) : nullptr;
    // With no guide, no parent or no copy there is nothing to leave behind, and the group is
    // deleted in the ordinary way.
    if (!released)
        return DeleteObject(group, nullptr, action);
    // Without its attached path the copy is no text's guide any more.
    released->side.Set(&CQN_VeskObjectSide::path_object, nullptr);
    // It takes the group's transform, as members released by ungrouping do.
    released->ApplyMatrix(group->transform, TransformNoParentBounds);
    // The group and everything in it leave the selection, nodes included, before the group can be
    // destroyed.
    if (selection.Contains(group)) {
        selection.Remove(group);
        selection.RemoveDescendants(group);
    }
    selection.nodes.Clear();
    ForgetBorrowed(*group);
    // The group leaves before the copy comes in, and on undo the copy leaves
    // before the group returns: the shared id never names two objects.
    int index = parent->IndexOfChild(group);
    if (action) {
        auto item = std::make_unique<CQN_UndoActionItem_Vesk_DeleteLayer>(*group);
        item->Take(TakeOutOfParent(*group, &index));
        action->AddItem(std::move(item));
    } else {
        (void)parent->RemoveChild(group, true);
    }
    // The copy goes in at the index the group had, so it keeps the group's place in the stacking.
    // The plain pointer is taken first because the insertion moves ownership away.
    CQN_VeskObject* placed = released.get();
    parent->InsertChild(std::move(released), index);
    if (action)
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*placed));
    BumpDocumentChangeCounter();
    return true;
}

bool CQN_VeskPage::DeleteSelection(FontSet* fonts, CQN_UndoAction_Vesk* action)
{
    // The same as deleting the objects one by one, in selection order, but
    // each parent's list closes up once: the cost follows the count.
    std::vector<CQN_VeskObject*> doomed;
    std::unordered_set<CQN_VeskObject*> groupPaths; // members of one may both be selected
    doomed.reserve(selection.objects.size());
    // Collects what will go before anything is changed. The root and detached objects are left
    // out, and a member of a path group stands for the whole group, entered once even if both
    // members are selected.
    for (CQN_VeskObject* o : selection.objects) {
        if (!o || !root || o == root.get() || !o->parent)
            continue;
        if (o->parent->kind == ObjectKind::GroupPath) {
            o = o->parent;
            if (!groupPaths.insert(o).second)
                continue;
        }
        doomed.push_back(o);
    }
    // `doomed` now holds the pointers, so the selection can be emptied before the objects behind
    // it disappear.
    selection.Clear();
    selection.nodes.Clear();
    if (doomed.empty()) {
        BumpDocumentChangeCounter();
        return false;
    }
    // Fonts and borrowed pointers are dealt with in a pass of their own, while no object has yet
    // been removed.
    for (CQN_VeskObject* o : doomed) {
        if (fonts)
            fonts->ReleaseDocumentFonts(*o);
        ForgetBorrowed(*o);
    }
    // The parents in the order their first object comes.
    std::vector<CQN_VeskObject*> parents;
    std::unordered_map<CQN_VeskObject*, std::vector<CQN_VeskObject*>> byParent;
    std::vector<CQN_VeskObject*>* last = nullptr;
    CQN_VeskObject* lastParent = nullptr;
    for (CQN_VeskObject* o : doomed) {
        // Neighbours in the selection often share a parent, so the last list found is kept and the
        // map is asked only when the parent changes. `last` stays valid as the map grows, because
        // references into an `unordered_map` survive rehashing.
        if (o->parent != lastParent || last == nullptr) {
            lastParent = o->parent;
            last = &byParent[lastParent];
            if (last->empty())
                parents.push_back(lastParent);
        }
        last->push_back(o);
    }
    for (CQN_VeskObject* parent : parents) {
        const std::vector<CQN_VeskObject*>& list = byParent[parent];
        std::vector<std::unique_ptr<CQN_UndoActionItem_Vesk_DeleteLayer>> items;
        if (action) {
            // Each item notes the index its object has when its turn comes:
            // its first index less the objects before it in the list that
            // stood before it (counted in a Fenwick tree).
            std::vector<std::pair<const CQN_VeskObject*, std::size_t>> sorted;
            sorted.reserve(list.size());
            // Pairs each object with its place in the deletion list. Sorted by address, they let
            // the pass over the children find a doomed child by binary search instead of comparing
            // it with the whole list.
            for (std::size_t k = 0; k < list.size(); ++k)
                sorted.emplace_back(list[k], k);
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> position(list.size(), 0);
            for (std::size_t i = 0; i < parent->children.size(); ++i) {
                const CQN_VeskObject* child = parent->children[i].get();
                auto found = std::lower_bound(sorted.begin(), sorted.end(),
                                              std::pair<const CQN_VeskObject*, std::size_t>(child, 0));
                if (found != sorted.end() && found->first == child)
                    position[found->second] = static_cast<int>(i);
            }
            // The tree counts from 1, so child index i is stored at slot i + 1, which explains the
            // extra element.
            std::vector<int> tree(parent->children.size() + 1, 0);
            items.reserve(list.size());
            for (std::size_t n = 0; n < list.size(); ++n) {
                CQN_VeskObject* o = list[n];
                const int at = position[n];
                // Sums how many earlier deletions stood before this child. For children a, b, c
                // deleted in the order c, a, b the first indexes are 2, 0, 1 and the noted ones 2,
                // 0, 0: b has moved up because a is gone.
                int before = 0;
                for (int k = at; k > 0; k -= k & -k)
                    before += tree[std::size_t(k)];
                for (int k = at + 1; k < int(tree.size()); k += k & -k)
                    ++tree[std::size_t(k)];
                items.push_back(std::make_unique<CQN_UndoActionItem_Vesk_DeleteLayer>(*o, at - before));
            }
        }
        // The items already exist at this point, as they describe objects still in place. Item k
        // takes object k, so the returned objects have to be in the order of `list`. Without an
        // action `items` is empty and the loop does nothing.
        std::vector<std::unique_ptr<CQN_VeskObject>> kept = parent->RemoveChildren(list, !action);
        for (std::size_t k = 0; k < items.size(); ++k) {
            items[k]->Take(std::move(kept[k]));
            action->AddItem(std::move(items[k]));
        }
    }
    // Containers left empty go too, as after a single deletion.
    std::unordered_set<const CQN_VeskObject*> destroyed;
    for (CQN_VeskObject* start : parents) {
        // An earlier round may have climbed through this parent and destroyed it. The set is
        // searched by address only, so the pointer is not followed before that is known.
        if (destroyed.count(start))
            continue;
        CQN_VeskObject* parent = start;
        while (parent && parent != root.get() && parent->parent && IsDeletableContainer(*parent) &&
               !parent->HasChildren()) {
            // With an action, a container taken out earlier still exists in its undo item but has
            // no parent, and the loop condition stops there. Without one, its address is noted in
            // `destroyed` before it goes.
            CQN_VeskObject* up = parent->parent;
            if (action) {
                auto item = std::make_unique<CQN_UndoActionItem_Vesk_DeleteLayer>(*parent);
                item->Take(TakeOutOfParent(*parent, nullptr));
                action->AddItem(std::move(item));
            } else {
                Walk(*parent, [&](CQN_VeskObject& w) { destroyed.insert(&w); });
                (void)up->RemoveChild(parent, true);
            }
            parent = up;
        }
    }
    BumpDocumentChangeCounter();
    return true;
}

int CQN_VeskPage::DeleteEmptyContainers(CQN_VeskObject* object, unsigned flags, CQN_UndoAction_Vesk* action)
{
    if (!object)
        return 0;
    // A text on a path that holds no letters goes alone: its path takes the
    // group's place as the plain shape it was.
    if (object->kind == ObjectKind::GroupPath && (flags & EmptyTexts) && object->parent)
        if (const auto* pair = dynamic_cast<const CQN_VeskObjectGroupPath*>(object);
            pair && pair->GetPathText() && !pair->GetPathText()->HasChildren())
            return DeleteEmptyTextOnPath(object, action) ? 1 : 0;
    // The children are dealt with before their parent, so a group that held only empty groups is
    // itself empty when its turn comes. They are copied to a separate list because each deletion
    // changes `children`.
    int count = 0;
    std::vector<CQN_VeskObject*> children;
    for (auto& c : object->children)
        children.push_back(c.get());
    for (CQN_VeskObject* c : children)
        count += DeleteEmptyContainers(c, flags, action);
    // The root, anything that still has content and a detached object stay; only the count from
    // below is passed up.
    if (object == root.get() || object->HasChildren() || !object->parent)
        return count;
    // A layer is tested by its own flag and kept out of the group test, so asking for empty groups
    // alone leaves empty layers in place.
    const bool chosen = (object->kind == ObjectKind::Layer && (flags & EmptyLayers)) ||
                        (object->kind == ObjectKind::Text && (flags & EmptyTexts)) ||
                        (object->IsGroupLike() && object->kind != ObjectKind::Layer && (flags & EmptyGroups));
    if (!chosen)
        return count;
    if (selection.Contains(object))
        selection.Remove(object);
    if (action) {
        auto item = std::make_unique<CQN_UndoActionItem_Vesk_DeleteLayer>(*object);
        item->Take(TakeOutOfParent(*object, nullptr));
        action->AddItem(std::move(item));
    } else {
        (void)object->parent->RemoveChild(object, true);
    }
    // The count covers the whole subtree: two empty groups inside a third that held nothing else
    // answer 3.
    return count + 1;
}

// ---------------------------------------------------------------------------
// Duplicating, inserting, moving, grouping

CQN_VeskObject* CQN_VeskPage::DuplicateObject(CQN_VeskObject* object, CQN_UndoAction_Vesk* action)
{
    if (!object) {
        // Null stands for the whole selection. Each selected object is copied, and the answer is
        // the last copy made, or null if none could be.
        CQN_VeskObject* last = nullptr;
        const std::vector<CQN_VeskObject*> sources = selection.objects;
        for (CQN_VeskObject* o : sources)
            if (CQN_VeskObject* copy = DuplicateObject(o, action))
                last = copy;
        return last;
    }
    CQN_VeskObject* parent = object->parent;
    if (!parent)
        return nullptr;
    std::unique_ptr<CQN_VeskObject> copy = object->Clone(CloneGeometry, AttrAll);
    if (!copy)
        return nullptr;
    CQN_VeskObject* added = copy.get();
    // The copy goes to the end of the same parent's list, which is the top of its stacking, and
    // not directly above the original.
    parent->AddChild(std::move(copy));
    if (parent != root.get())
        if (CQN_VeskObject* top = parent->GetTopLevelContainer())
            top->ApplyIdentity(0);
    // A clone carries the settings of its lattice and fills, not their shapes.
    added->RebuildDerived(0);
    if (action)
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*added));
    return added;
}

bool CQN_VeskPage::InsertBeforeObject(std::unique_ptr<CQN_VeskObject> object, CQN_VeskObject* reference)
{
    if (!object || !reference || !reference->parent)
        return false;
    CQN_VeskObject* parent = reference->parent;
    // The index is that of the reference, so the new object takes its place in the list and the
    // reference moves one further up.
    return parent->InsertChild(std::move(object), parent->IndexOfChild(reference));
}

bool CQN_VeskPage::MoveSelectionInto(CQN_VeskObject* parent, CQN_VeskObject* reference)
{
    if (!parent)
        return false;
    // A separate copy of the list is needed, since the selection is emptied before the objects
    // move.
    const std::vector<CQN_VeskObject*> moving = selection.objects;
    selection.Clear();
    for (CQN_VeskObject* o : moving) {
        // Moving an object into itself or into something it contains would cut the branch off in a
        // ring, so such objects stay where they are. The reference stays too, because the places
        // are counted from it.
        if (o == parent || o->HasDescendant(parent) || o == reference)
            continue;
        std::unique_ptr<CQN_VeskObject> taken = TakeOutOfParent(*o, nullptr);
        if (!taken)
            continue;
        // Worked out after the object was taken out, since that may shift the reference. Each
        // object goes directly after the reference, so moving A and then B behind R gives R, B, A;
        // without a reference in this parent they go to the front.
        const int at = reference && reference->parent == parent ? parent->IndexOfChild(reference) + 1 : 0;
        parent->InsertChild(std::move(taken), at);
    }
    return true;
}

bool CQN_VeskPage::GroupSelection(CQN_UndoAction_Vesk* action)
{
    // While no grouping function is registered the call fails and leaves the selection as it is.
    const auto& group = PageOperations().groupObjects;
    if (!group || selection.IsEmpty())
        return false;
    // The group takes the last listed member first: listed from the top down,
    // the members keep their stacking inside it.
    selection.SortByDrawingOrder();
    // The members are copied in reverse before the selection is cleared, and the grouping function
    // works on this copy.
    const std::vector<CQN_VeskObject*> members(selection.objects.rbegin(), selection.objects.rend());
    selection.Clear();
    std::unique_ptr<CQN_VeskObject> made = group(members);
    if (!made)
        return false;
    CQN_VeskObject* added = made.get();
    // No flags are passed, so the group goes to the page's top level and uses up no layer colour.
    if (!AddObject(std::move(made), 0, action))
        return false;
    selection.Add(added);
    return true;
}

namespace {

/// Two pattern fills are one fill when they show the same picture tiled the same way.
bool SamePattern(const PatternFill* a, const PatternFill* b)
{
    // Two missing patterns count as the same, one missing pattern does not.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->SamePatternPicture(*b) && a->origin_x == b->origin_x && a->origin_y == b->origin_y &&
           a->pan_x == b->pan_x && a->pan_y == b->pan_y && a->width == b->width && a->height == b->height &&
           a->rotation == b->rotation && a->skew == b->skew && a->offset_type == b->offset_type &&
           a->offset == b->offset && a->transform_sync == b->transform_sync && a->mirror_h == b->mirror_h &&
           a->mirror_v == b->mirror_v;
}

} // namespace

int CQN_VeskPage::ReplaceFill(const CQN_VeskFillReplacement& r, bool selectedOnly, CQN_UndoAction_Vesk* action)
{
    // Matches are gathered first and changed afterwards, so no object is tested against a fill
    // that this call has just set.
    std::vector<CQN_VeskObject*> candidates;
    auto matches = [&](CQN_VeskObject& o) {
        // Containers are passed over and their members tested one by one, so a selected group is
        // refilled through what it holds.
        if (o.IsContainer() || o.fill_type != r.oldType)
            return false;
        switch (r.oldType) {
        case FillType::Color:
            return o.fill_color == r.oldColor;
        case FillType::Pattern:
            return SamePattern(o.side.Get().pattern_fill.get(), r.oldPattern);
        case FillType::Gradient: {
            const CQN_VeskGradient* g = o.side.Get().gradient_fill.get();
            // Each object's gradient is fitted to its own box.
            return g == nullptr || r.oldGradient == nullptr
                       ? g == r.oldGradient
                       : g->EqualsFitted(*r.oldGradient, o.GetBounds(), r.oldGradientBox);
        }
        case FillType::None:
            return true;
        }
        return false;
    };
    if (selectedOnly) {
        for (CQN_VeskObject* o : selection.objects)
            Walk(*o, [&](CQN_VeskObject& d) {
                if (matches(d))
                    candidates.push_back(&d);
            });
    } else {
        Walk(*root, [&](CQN_VeskObject& d) {
            if (matches(d))
                candidates.push_back(&d);
        });
    }
    for (CQN_VeskObject* o : candidates) {
        // The undo item is made before the first change to the object, while it still has its old
        // look.
        if (action)
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectAppearance>(*o, 1));
        // The type is set in each case, but a colour, gradient or pattern follows only for its own
        // type, and the latter two only if one was given. `None` needs nothing more.
        o->SetFillType(r.newType);
        if (r.newType == FillType::Color)
            o->SetFillColor(r.newColor);
        else if (r.newType == FillType::Gradient && r.newGradient != nullptr) {
            // Fitted to the object's box, as every other gradient an object takes.
            const CQN_VeskBounds box = o->GetBounds();
            o->SetGradient(r.newGradient, &box);
        } else if (r.newType == FillType::Pattern && r.newPattern != nullptr)
            o->SetPatternFill(r.newPattern);
    }
    return int(candidates.size());
}

namespace {

bool Overlap(const CQN_VeskBounds& a, const CQN_VeskBounds& b)
{
    // Edges that just touch count as overlapping: a box from 0 to 2 and one from 2 to 5 meet at 2.
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

/// Puts the replacement where the old object is, with undo items.
void ReplaceWithItems(CQN_VeskObject& old, std::unique_ptr<CQN_VeskObject> replacement, CQN_UndoAction_Vesk* action)
{
    CQN_VeskObject* parent = old.parent;
    // The index must be read while the old object is still in the list. Once it is out, inserting
    // at the same index puts the replacement exactly where it stood.
    const int at = parent->IndexOfChild(&old);
    if (action) {
        auto item = std::make_unique<CQN_UndoActionItem_Vesk_DeleteLayer>(old);
        item->Take(TakeOutOfParent(old, nullptr));
        action->AddItem(std::move(item));
    } else {
        (void)parent->RemoveChild(&old, true);
    }
    // Without a replacement this is a plain deletion.
    if (!replacement)
        return;
    CQN_VeskObject* added = replacement.get();
    parent->InsertChild(std::move(replacement), at);
    if (action)
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*added));
}

} // namespace

int CQN_VeskPage::EraseWithShape(CQN_VeskObject& eraser, bool keepClosed)
{
    const auto& erase = PageOperations().erase;
    if (!erase || !root)
        return 0;
    const CQN_VeskBounds area = eraser.bounds;
    std::vector<CQN_VeskObject*> targets;
    for (auto& top : root->children) {
        // Hiding or locking a layer protects all its members, as they are not even looked at.
        if (!top->IsVisible() || top->IsLocked())
            continue;
        if (top->kind == ObjectKind::Layer) {
            // Only the direct members of a layer are gathered. A group among them, or at the top
            // level, is handed over whole when its box meets the eraser's.
            for (auto& c : top->children)
                if (c->IsVisible() && !c->IsLocked() && Overlap(c->GetBounds(), area))
                    targets.push_back(c.get());
        } else if (Overlap(top->GetBounds(), area)) {
            targets.push_back(top.get());
        }
    }
    // The selection goes before the erasing function gets the targets, and it is emptied even if
    // nothing lies under the eraser.
    selection.Clear();
    if (targets.empty())
        return 0;
    return erase(targets, eraser, keepClosed);
}

int CQN_VeskPage::MergeIntoTopObject(const CQN_VeskObject& shape, CQN_UndoAction_Vesk* action)
{
    const auto& weld = PageOperations().weldInto;
    if (!weld || !root)
        return 0;
    const CQN_VeskBounds area = shape.bounds;
    // The top-most visible, unlocked object the shape overlaps among
    // siblings, leaving out layers when the siblings are the page's own. A
    // group holds no outline of its own: the shape goes into its top-most
    // such member, at any depth, and its other members stay as they are; a
    // group without one is passed over like a locked object.
    const std::function<CQN_VeskObject*(const std::vector<std::unique_ptr<CQN_VeskObject>>&, bool)> topMost =
        [&area, &topMost](const std::vector<std::unique_ptr<CQN_VeskObject>>& list,
                          bool skipLayers) -> CQN_VeskObject* {
        // Children are drawn from first to last, so going backwards meets the top-most one first.
        // The lambda calls itself through the named `std::function`, which `auto` would not allow
        // here.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            CQN_VeskObject* o = it->get();
            if ((skipLayers && o->kind == ObjectKind::Layer) || !o->IsVisible() || o->IsLocked() ||
                !Overlap(o->GetBounds(), area))
                continue;
            if (!IsGroupLikeKind(o->kind))
                return o;
            if (CQN_VeskObject* member = topMost(o->children, false))
                return member;
        }
        return nullptr;
    };
    // Layers are taken in page order; the objects outside any layer count as
    // one more layer, met at the first of them that the shape overlaps. A
    // locked layer keeps its members out of reach, as in `EraseWithShape`.
    bool looseSearched = false;
    for (auto& top : root->children) {
        if (!top->IsVisible() || top->IsLocked() || !Overlap(top->GetBounds(), area))
            continue;
        CQN_VeskObject* target = nullptr;
        if (top->kind == ObjectKind::Layer) {
            target = topMost(top->children, false);
        } else if (!looseSearched) {
            looseSearched = true;
            // With a loose A, a layer and a loose B in page order, all under the shape, A starts
            // this search but B is found, being the top-most loose object. `looseSearched` keeps
            // the same search from running again at B.
            target = topMost(root->children, true);
        }
        if (!target)
            continue;
        // Only the first target is tried. If welding gives nothing, the call ends with the page
        // and its selection unchanged.
        std::unique_ptr<CQN_VeskObject> merged = weld(*target, shape);
        if (!merged)
            return 0;
        selection.Clear();
        ReplaceWithItems(*target, std::move(merged), action);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Finding and selecting

CQN_VeskObject* CQN_VeskPage::FindObjectAt(double x, double y, double toleranceX, double toleranceY)
{
    return root ? root->FindObjectAtPoint(x, y, nullptr, toleranceX, toleranceY) : nullptr;
}

void CQN_VeskPage::SelectAll(bool select)
{
    selection.Clear();
    if (!select || !root)
        return;
    selection.Reserve(root->children.size());
    // Only top-level objects are added, so a layer or group is selected as a whole. Hidden and
    // locked ones are left out.
    for (auto& c : root->children)
        if (c->IsVisible() && !c->IsLocked())
            selection.Add(c.get());
}

CQN_VeskObject* CQN_VeskPage::SelectNextObject(int direction)
{
    if (!root)
        return nullptr;
    CQN_VeskObject* picked = nullptr;
    if (selection.IsEmpty()) {
        if (!root->HasChildren())
            return nullptr;
        // With nothing selected, a direction of 1 or more starts at the top-most object and any
        // other at the lowest.
        picked = direction >= 1 ? root->children.back().get() : root->children.front().get();
    } else {
        CQN_VeskObject* from = selection.objects.front();
        // A single child has no neighbour of its own; its parent stands in.
        while (from->parent && from->parent != root.get() && from->parent->GetChildCount() == 1)
            from = from->parent;
        CQN_VeskObject* parent = from->parent;
        if (!parent)
            return nullptr;
        // Adding n before the remainder keeps the index from going below zero: with 3 children,
        // going down from index 0 gives 2. An only child of the root comes back to itself.
        const int n = int(parent->GetChildCount());
        const int i = parent->IndexOfChild(from);
        const int j = direction >= 1 ? (i - 1 + n) % n : (i + 1) % n;
        picked = parent->GetChild(j);
    }
    selection.Clear();
    selection.Add(picked, false, true);
    return picked;
}

int CQN_VeskPage::SelectObjectsOnLine(double x0, double y0, double x1, double y1)
{
    if (!root)
        return 0;
    if (selection.IsEmpty()) {
        root->SelectCrossedBySegment(x0, y0, x1, y1, &selection);
    } else {
        // An existing selection limits the search to its own objects and what they hold. The list
        // is copied because clearing the selection empties the original.
        const std::vector<CQN_VeskObject*> previous = selection.objects;
        selection.Clear();
        for (CQN_VeskObject* o : previous)
            o->SelectCrossedBySegment(x0, y0, x1, y1, &selection);
    }
    return int(selection.Count());
}

int CQN_VeskPage::SelectObjectsInRect(double x, double y, double width, double height)
{
    if (!root)
        return 0;
    root->SelectInRect(x, y, width, height, &selection, 0x100);
    // Nothing is cleared here, so the answer is the size of the whole selection and not of what
    // the rectangle added.
    return int(selection.Count());
}

// ---------------------------------------------------------------------------
// Numbering and ids

void CQN_VeskPage::NumberObjects()
{
    if (!root)
        return;
    // The numbers start at 1 and follow the order of the walk, so they hold only until the tree
    // next changes.
    std::int32_t n = 1;
    Walk(*root, [&](CQN_VeskObject& o) { o.draw_order = n++; });
}

namespace {

void SortUnique(std::vector<std::uint32_t>& v)
{
    std::sort(v.begin(), v.end());
    // `std::unique` drops only equal neighbours, so the sort must come first: 5, 2, 5 becomes 2,
    // 5.
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

} // namespace

void CQN_VeskPage::CollectZIds(std::vector<std::uint32_t>& out) const
{
    if (root)
        Walk(*root, [&](CQN_VeskObject& o) { out.insert(out.end(), o.z.begin(), o.z.end()); });
    // What the caller already had in `out` is sorted and thinned out together with the ids of this
    // page, so one list can gather several pages.
    SortUnique(out);
}

void CQN_VeskPage::CollectZ2Ids(std::vector<std::uint32_t>& out) const
{
    if (root)
        Walk(*root, [&](CQN_VeskObject& o) { out.insert(out.end(), o.z2.begin(), o.z2.end()); });
    SortUnique(out);
}

CQN_VeskObject* CQN_VeskPage::FindObjectById(std::int32_t objectId) const
{
    CQN_VeskObject* found = nullptr;
    if (root)
        Walk(*root, [&](CQN_VeskObject& o) {
            // The walk goes on after a match, and the test of `found` keeps the first object met.
            if (!found && o.GetId() == objectId)
                found = &o;
        });
    return found;
}

// ---------------------------------------------------------------------------
// Template, pending lists, cloning

void CQN_VeskPage::SetCanvas(std::unique_ptr<CQN_VeskObject> templateObject)
{
    // The page owns its template: setting a new one destroys the old, and null removes it.
    template_object = std::move(templateObject);
}

void CQN_VeskPage::AddPendingObject(std::unique_ptr<CQN_VeskObject> object, int list)
{
    // An object for a list outside 0 to 2 is not stored and is destroyed on return.
    if (!object || list < 0 || list > 2)
        return;
    pending[std::size_t(list)].push_back(std::move(object));
}

std::vector<std::unique_ptr<CQN_VeskObject>> CQN_VeskPage::ClearPendingObjects(bool destroy)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> kept;
    for (auto& list : pending) {
        // With `destroy` clear the objects pass to the caller, list 0 first, then 1 and 2, and the
        // emptied pointers are removed after them. With it set they are destroyed here and the
        // answer is empty.
        if (!destroy)
            for (auto& o : list)
                kept.push_back(std::move(o));
        list.clear();
    }
    return kept;
}

std::unique_ptr<CQN_VeskPage> CQN_VeskPage::Clone() const
{
    // The constructor treats the copy as a new page, so it has an id and colour of its own, an
    // empty selection and no pending objects; the name it was given is then overwritten by this
    // page's.
    auto copy = std::make_unique<CQN_VeskPage>(document);
    copy->name = name;
    copy->tile_layout = tile_layout;
    copy->regmark = regmark;
    copy->rreg_l = rreg_l, copy->rreg_r = rreg_r, copy->rreg_t = rreg_t, copy->rreg_b = rreg_b;
    copy->reg_usesegx = reg_usesegx, copy->reg_usesegy = reg_usesegy;
    copy->reg_segx = reg_segx, copy->reg_segy = reg_segy;
    copy->areg_tlx = areg_tlx, copy->areg_tly = areg_tly, copy->areg_trx = areg_trx, copy->areg_try = areg_try;
    copy->areg_blx = areg_blx, copy->areg_bly = areg_bly, copy->areg_brx = areg_brx, copy->areg_bry = areg_bry;
    copy->show_guidelines = show_guidelines;
    copy->show_template = show_template;
    copy->guidelines = guidelines.Clone();
    if (template_object)
        copy->template_object = template_object->Clone(CloneGeometry, AttrAll);
    // Each top-level object is copied with everything in it; one that cannot be copied is left out
    // and the rest still follow.
    for (auto& c : root->children)
        if (auto child = c->Clone(CloneGeometry, AttrAll))
            copy->root->AddChild(std::move(child));
    // A tile points back to the layout it belongs to. In the copy that must be the copy's own
    // layout, or the tiles would depend on the life of the source page.
    for (auto& tile : copy->tile_layout.tiles)
        tile->layout = &copy->tile_layout;
    return copy;
}
