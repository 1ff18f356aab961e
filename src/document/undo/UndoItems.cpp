/*
 * Implements the items an undo step is made of, from layers, glyphs and pages to paths, looks and
 * texts. Some items own what is currently out of the document and take it out or put it back;
 * others keep the opposite state of an object and swap it with the live one, so that the same call
 * serves undo and redo. Pages and objects are named by id and found through the context, which
 * keeps a sorted id index for each page. Code that changes the tree reports it with TreeChanged,
 * since the index holds plain pointers, and changes of shape are noted with Touch for the action's
 * later refresh of ancestors.
 */
#include "document/undo/UndoItems.h"

#include "document/Document.h"
#include "document/TreeUtil.h"

#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include <algorithm>
#include <utility>

using namespace vd::document;

// An object that lies on no page gives 0.
std::int32_t PageIdOf(const CQN_VeskObject& object)
{
    const CQN_VeskPage* page = object.GetOwnerPage();
    return page ? page->id : 0;
}

// ---------------------------------------------------------------------------
// Context

CQN_VeskPage* CQN_UndoContext::Page(std::int32_t pageId) const
{
    return document.FindPageById(pageId);
}

// Finds an object by id. The first lookup on a page walks its tree into a list of ids and
// pointers; later ones are binary searches in that list. With entries 3, 7 and 12, a search for 7
// finds it, while a search for 8 lands on 12, whose id differs, and gives null. The pointers hold
// only as long as the tree stays as it was walked.
CQN_VeskObject* CQN_UndoContext::Object(std::int32_t pageId, std::int32_t objectId)
{
    auto found = index_.find(pageId);
    if (found == index_.end()) {
        CQN_VeskPage* page = Page(pageId);
        if (!page)
            return nullptr;
        auto& list = index_[pageId];
        Walk(*page->GetRoot(), [&](CQN_VeskObject& o) { list.emplace_back(o.GetId(), &o); });
        // Ids grow in creation order, so the walk is mostly sorted already.
        auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
        // The sort is stable, so should two objects carry the same id, the one met first in the
        // walk is the one found.
        if (!std::is_sorted(list.begin(), list.end(), byId))
            std::stable_sort(list.begin(), list.end(), byId);
        // found is still the end iterator from before the entry was made, so it has to be looked
        // up anew.
        found = index_.find(pageId);
    }
    const auto& list = found->second;
    auto it = std::lower_bound(list.begin(), list.end(), objectId,
                               [](const auto& entry, std::int32_t id) { return entry.first < id; });
    return it != list.end() && it->first == objectId ? it->second : nullptr;
}

namespace {

/// What an object leaving the tree must not leave behind: selection entries
/// and the document's borrowed pointers.
void Forget(CQN_UndoContext& context, CQN_VeskPage& page, CQN_VeskObject& object)
{
    CQN_VeskSelection& selection = page.GetSelection();
    if (selection.Contains(&object)) {
        selection.Remove(&object);
        selection.RemoveDescendants(&object);
    }
    selection.nodes.Clear();
    CQN_VeskDocument& doc = context.document;
    // The pen object or the pending shape may lie anywhere below the object that leaves, so the
    // whole subtree is compared with them by address. Afterwards the document holds neither
    // pointer into a part of the tree that now belongs to an undo item.
    Walk(object, [&](CQN_VeskObject& o) {
        if (&o == doc.penObject) {
            doc.penObject = nullptr;
            doc.penStateStale = true;
        }
        if (&o == doc.PendingShape)
            doc.PendingShape = nullptr;
    });
}

/// The parent named by an item: 0 is the page's root.
CQN_VeskObject* ParentOf(CQN_UndoContext& context, CQN_VeskPage& page, std::int32_t parentId)
{
    // Matches the layer constructors, which store 0 for a parent that is the root. Other ids go
    // through the index, and the result is null when that parent is not on the page.
    return parentId == 0 ? page.GetRoot() : context.Object(page.id, parentId);
}

} // namespace

// ---------------------------------------------------------------------------
// Layers

CQN_UndoActionItem_Vesk_AddLayer::CQN_UndoActionItem_Vesk_AddLayer(CQN_VeskObject& object)
{
    page_id = PageIdOf(object);
    object_id = object.GetId();
    // Page, parent and place are read from the live tree. A third child of the root is stored as
    // parent_id 0 and index 2; a child of group 15 is stored with parent_id 15.
    CQN_VeskObject* parent = object.GetParent();
    parent_id = !parent || parent->kind == ObjectKind::Root ? 0 : parent->GetId();
    index = parent ? parent->IndexOfChild(&object) : 0;
}

// Takes the place as the caller gives it and does not ask the parent. PutBack inserts at this
// number unless a TakeOut has refreshed it since.
CQN_UndoActionItem_Vesk_AddLayer::CQN_UndoActionItem_Vesk_AddLayer(CQN_VeskObject& object, int knownIndex)
{
    page_id = PageIdOf(object);
    object_id = object.GetId();
    CQN_VeskObject* parent = object.GetParent();
    parent_id = !parent || parent->kind == ObjectKind::Root ? 0 : parent->GetId();
    index = knownIndex;
}

// Detaches the object and keeps it in the item. The index is refreshed with the place the object
// leaves, so a later PutBack returns it to where it last stood and not to where it was first
// recorded. An object without a parent, such as a root, is refused.
bool CQN_UndoActionItem_Vesk_AddLayer::TakeOut(CQN_UndoContext& context)
{
    CQN_VeskPage* page = context.Page(page_id);
    CQN_VeskObject* object = page ? context.Object(page_id, object_id) : nullptr;
    if (!object || !object->parent)
        return false;
    // Runs while the object is still on the page, so that neither the selection nor the document
    // points to it once it belongs to the item.
    Forget(context, *page, *object);
    kept = TakeOutOfParent(*object, &index);
    context.TreeChanged(page_id);
    return kept != nullptr;
}

// Hands the kept object back to its parent. Afterwards kept is empty, so a second PutBack with no
// TakeOut between returns false and changes nothing. When the parent cannot be found, the object
// stays with the item.
bool CQN_UndoActionItem_Vesk_AddLayer::PutBack(CQN_UndoContext& context)
{
    CQN_VeskPage* page = context.Page(page_id);
    if (!page || !kept)
        return false;
    CQN_VeskObject* parent = ParentOf(context, *page, parent_id);
    if (!parent)
        return false;
    parent->InsertChild(std::move(kept), index);
    context.TreeChanged(page_id);
    return true;
}

bool CQN_UndoActionItem_Vesk_AddLayer::Undo(CQN_UndoContext& context)
{
    return TakeOut(context);
}

bool CQN_UndoActionItem_Vesk_AddLayer::Redo(CQN_UndoContext& context)
{
    return PutBack(context);
}

// The base reads page, parent and place from the object, so the item must be made before the
// object leaves its parent; made later, it would record parent 0 and index 0.
CQN_UndoActionItem_Vesk_DeleteLayer::CQN_UndoActionItem_Vesk_DeleteLayer(CQN_VeskObject& object)
    : CQN_UndoActionItem_Vesk_AddLayer(object)
{
}

CQN_UndoActionItem_Vesk_DeleteLayer::CQN_UndoActionItem_Vesk_DeleteLayer(CQN_VeskObject& object,
                                                                         int knownIndex)
    : CQN_UndoActionItem_Vesk_AddLayer(object, knownIndex)
{
}

// ---------------------------------------------------------------------------
// Glyphs

namespace {

/// Receives the one glyph a deletion hands over.
class GlyphCatcher : public TextUndoSink
{
public:
    void AddDeletedGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, std::int32_t, int) override
    {
        // A second glyph would replace the first, so TakeOut selects exactly one before it
        // deletes.
        caught = std::move(glyph);
    }
    std::unique_ptr<CQN_VeskObjectGlyph> caught;
};

} // namespace

CQN_UndoActionItem_Vesk_AddGlyph::CQN_UndoActionItem_Vesk_AddGlyph(CQN_VeskObjectGlyph& glyph)
{
    // The index among the text's children is kept as the glyph's place; TakeOut and PutBack use
    // the same number as a cursor place in the text.
    CQN_VeskObject* text = glyph.GetParent();
    page_id = text ? PageIdOf(*text) : 0;
    text_id = text ? text->GetId() : 0;
    position = text ? text->IndexOfChild(&glyph) : 0;
}

// Removes the glyph through the text's own editing: position 4 selects from 4 to 5 and deletes
// that. The catcher stands in as the undo sink, so the glyph comes to this item, which owns it
// until it is put back. This moves the text's cursor; for a text that was selected, the action
// restores the cursor at the end of the step.
bool CQN_UndoActionItem_Vesk_AddGlyph::TakeOut(CQN_UndoContext& context)
{
    auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(context.Object(page_id, text_id));
    if (!text || position < 0 || position >= text->GlyphCount())
        return false;
    GlyphCatcher catcher;
    text->SetSelection(position, position + 1);
    text->DeleteText(0, &catcher);
    kept = std::move(catcher.caught);
    context.TreeChanged(page_id);
    return kept != nullptr;
}

bool CQN_UndoActionItem_Vesk_AddGlyph::PutBack(CQN_UndoContext& context)
{
    auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(context.Object(page_id, text_id));
    if (!text || !kept)
        return false;
    // Start and end are the same, so the glyph is inserted and replaces nothing. That is also why
    // no sink is passed: there is no deleted glyph to receive.
    text->SetSelection(position, position);
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> one;
    one.push_back(std::move(kept));
    const bool ok = text->TypeText(std::move(one), TextTypeFlags::PutBack, nullptr);
    context.TreeChanged(page_id);
    return ok;
}

// Replays neighbouring glyph items as one edit. It relies on ReplayItems for its input: the items
// belong to one text, go in the same direction, and their places rise by one when put back or fall
// by one when taken out. Only the first item is asked for page and text.
bool CQN_UndoActionItem_Vesk_AddGlyph::ReplayRun(CQN_UndoContext& context,
                                                 const std::vector<CQN_UndoActionItem_Vesk_AddGlyph*>& run,
                                                 bool putBack)
{
    if (run.empty())
        return false;
    const CQN_UndoActionItem_Vesk_AddGlyph& first = *run.front();
    auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(context.Object(first.page_id, first.text_id));
    if (!text)
        return false;
    if (putBack) {
        // Looks at all the items before moving a glyph out of one, so that a missing glyph leaves
        // the whole run as it was.
        for (const CQN_UndoActionItem_Vesk_AddGlyph* item : run)
            if (!item->kept)
                return false;
        std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs;
        glyphs.reserve(run.size());
        for (CQN_UndoActionItem_Vesk_AddGlyph* item : run)
            glyphs.push_back(std::move(item->kept));
        // The first item has the lowest place here, and the glyphs go in as one block: items at 5,
        // 6 and 7 insert three glyphs at 5, which then stand at 5, 6 and 7.
        text->SetSelection(first.position, first.position);
        const bool ok = text->TypeText(std::move(glyphs), TextTypeFlags::PutBack, nullptr);
        context.TreeChanged(first.page_id);
        return ok;
    }
    // Taken out at falling places: the glyphs of [lowest, highest] in one go.
    const int low = run.back()->position;
    // The run falls, so the first item has the highest place. For items at 7, 6 and 5, low is 5
    // and high is 7; the selection below runs from 5 to 8, and the catcher gets three slots.
    const int high = first.position;
    if (low < 0 || high >= text->GlyphCount())
        return false;
    // Sorts the deleted glyphs into slots by the place reported for them, so the order in which
    // the text hands them over does not matter. With from_ at 5, a glyph reported at 7 goes to
    // slot 2. A place outside the slots is ignored, which keeps the index in bounds.
    class Catcher : public TextUndoSink
    {
    public:
        explicit Catcher(int from, std::size_t count) : from_(from), caught(count) {}
        void AddDeletedGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, std::int32_t, int at) override
        {
            const int slot = at - from_;
            if (slot >= 0 && std::size_t(slot) < caught.size())
                caught[std::size_t(slot)] = std::move(glyph);
        }
        int from_;
        std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> caught;
    } catcher(low, run.size());
    text->SetSelection(low, high + 1);
    text->DeleteText(0, &catcher);
    bool ok = true;
    // Each item takes back the glyph of its own place. A slot left null makes the result false,
    // but the loop goes on, so the other glyphs still reach their items.
    for (CQN_UndoActionItem_Vesk_AddGlyph* item : run) {
        item->kept = std::move(catcher.caught[std::size_t(item->position - low)]);
        ok = ok && item->kept != nullptr;
    }
    context.TreeChanged(first.page_id);
    return ok;
}

bool CQN_UndoActionItem_Vesk_AddGlyph::Undo(CQN_UndoContext& context)
{
    return TakeOut(context);
}

bool CQN_UndoActionItem_Vesk_AddGlyph::Redo(CQN_UndoContext& context)
{
    return PutBack(context);
}

// The glyph has already left its text, so its parent can tell nothing; page, text and place come
// from the caller, and the item owns the glyph from the start.
CQN_UndoActionItem_Vesk_DeleteGlyph::CQN_UndoActionItem_Vesk_DeleteGlyph(
    std::unique_ptr<CQN_VeskObjectGlyph> glyph, std::int32_t pageId, std::int32_t textId, int at)
{
    page_id = pageId;
    text_id = textId;
    position = at;
    kept = std::move(glyph);
}

// ---------------------------------------------------------------------------
// Pages

CQN_UndoActionItem_Vesk_AddPage::CQN_UndoActionItem_Vesk_AddPage(const CQN_VeskPage& page)
{
    added_page = page.id;
    // For a page of no document, index and was_current keep their defaults.
    if (page.document) {
        index = page.document->IndexOfPage(&page);
        was_current = page.document->GetCurrentPage() == &page;
    }
}

bool CQN_UndoActionItem_Vesk_AddPage::TakeOut(CQN_UndoContext& context)
{
    CQN_VeskPage* page = context.Page(added_page);
    if (!page)
        return false;
    // Read again before the page goes, because pages can be moved without an undo step and the
    // recorded place may no longer be right.
    index = context.document.IndexOfPage(page);
    kept = context.document.TakePage(page);
    context.TreeChanged(added_page);
    return kept != nullptr;
}

bool CQN_UndoActionItem_Vesk_AddPage::PutBack(CQN_UndoContext& context)
{
    if (!kept)
        return false;
    // Noted before the insertion, which could change the current page. Unless the page put back
    // was itself the current one, this page is made current again.
    CQN_VeskPage* previous = context.document.GetCurrentPage();
    // The index is limited to 0 before the cast, as a negative value would turn into a huge
    // unsigned one: -1 becomes place 0.
    context.document.InsertPage(std::move(kept), std::size_t(std::max(0, index)));
    if (!was_current && previous)
        context.document.SetCurrentPage(previous);
    context.TreeChanged(added_page);
    return true;
}

bool CQN_UndoActionItem_Vesk_AddPage::Undo(CQN_UndoContext& context)
{
    return TakeOut(context);
}

bool CQN_UndoActionItem_Vesk_AddPage::Redo(CQN_UndoContext& context)
{
    return PutBack(context);
}

// The base constructor reads the id while page still owns the object, so page must not be null.
// Place and current state are then overwritten with the caller's values, since a page that has
// been handed over can no longer be asked for them. The move into kept comes last.
CQN_UndoActionItem_Vesk_DeletePage::CQN_UndoActionItem_Vesk_DeletePage(std::unique_ptr<CQN_VeskPage> page,
                                                                       int at, bool wasCurrent)
    : CQN_UndoActionItem_Vesk_AddPage(*page)
{
    index = at;
    was_current = wasCurrent;
    kept = std::move(page);
}

// ---------------------------------------------------------------------------
// Pen paths

namespace {

/// A copy of a path as the pen leaves it when drawing ends. Undo and redo end
/// the drawing first, so a segment that followed the pointer, kept in the
/// copy, would come back as a node nobody placed.
std::unique_ptr<CQN_VeskPath> EndedCopy(const CQN_VeskPath& path)
{
    std::unique_ptr<CQN_VeskPath> copy = path.Clone();
    // Set on the copy before DropFloatingSegment runs, so that the drop works on the same state as
    // the live path has.
    copy->hideFloatingSegment = path.hideFloatingSegment;
    copy->DropFloatingSegment();
    return copy;
}

/// Exchanges the content of a path with a kept copy. Both sides keep the
/// path as drawing leaves it: the segment a suspended pen hides stays out of
/// the copy, and the path put back has none to hide.
void SwapPath(CQN_VeskPath& live, std::unique_ptr<CQN_VeskPath>& keptCopy)
{
    // The live state is copied first, because the next step overwrites it. The kept nodes then
    // move into the live path, which stays the same object, so pointers to it remain good. At the
    // end keptCopy holds the former live state, and a second call brings it back.
    std::unique_ptr<CQN_VeskPath> now = EndedCopy(live);
    keptCopy->MoveNodesTo(live);
    live.hideFloatingSegment = false;
    live.closed = keptCopy->closed;
    live.containment = keptCopy->containment;
    live.pierce = keptCopy->pierce;
    live.fillStone = keptCopy->fillStone;
    live.trailingDuplicate = keptCopy->trailingDuplicate;
    live.beingContinued = keptCopy->beingContinued;
    live.RecomputeBounds();
    // The old copy is replaced only here, after its flags have been read above.
    keptCopy = std::move(now);
}

// Shared end of both path swaps. Touch notes the object in the context, so the ancestors are
// refreshed once after all the items have run and not after each swap.
void PathsChanged(CQN_UndoContext& context, CQN_VeskObject& object)
{
    object.path_list.RecomputeBounds();
    object.UpdateVisualBounds();
    object.MarkModified();
    context.Touch(&object);
}

} // namespace

CQN_UndoActionItem_Vesk_DrawBezierPath::CQN_UndoActionItem_Vesk_DrawBezierPath(CQN_VeskObject& object)
{
    page_id = PageIdOf(object);
    object_id = object.GetId();
    // Only the first path is kept. With an empty list path stays null, which Swap reads as there
    // having been no path.
    if (!object.path_list.IsEmpty())
        path = EndedCopy(*object.path_list.GetPath(0));
}

bool CQN_UndoActionItem_Vesk_DrawBezierPath::Swap(CQN_UndoContext& context)
{
    CQN_VeskObject* object = context.Object(page_id, object_id);
    if (!object)
        return false;
    CQN_VeskPathList& list = object->path_list;
    // Four cases. If both sides have a path, their contents are exchanged; if only the object has
    // one, it moves into the item; if only the item has one, it moves into the object; if neither
    // has, nothing moves. So a first path drawn on an empty object is taken out by undo and added
    // again by redo.
    if (!list.IsEmpty() && path) {
        SwapPath(*list.GetPath(0), path);
    } else if (!list.IsEmpty()) {
        path = list.RemovePath(list.GetPath(0));
    } else if (path) {
        list.AddPath(std::move(path));
    }
    PathsChanged(context, *object);
    return true;
}

CQN_UndoActionItem_Vesk_DrawBezierPathEdit::CQN_UndoActionItem_Vesk_DrawBezierPathEdit(CQN_VeskObject& object)
{
    page_id = PageIdOf(object);
    object_id = object.GetId();
    // Every path is copied here, not just the first, so a step that added or removed paths can be
    // reversed as well.
    for (std::size_t i = 0; i < object.path_list.GetCount(); ++i)
        paths.push_back(EndedCopy(*object.path_list.GetPath(i)));
}

bool CQN_UndoActionItem_Vesk_DrawBezierPathEdit::Swap(CQN_UndoContext& context)
{
    CQN_VeskObject* object = context.Object(page_id, object_id);
    if (!object)
        return false;
    CQN_VeskPathList& list = object->path_list;
    std::vector<std::unique_ptr<CQN_VeskPath>> now;
    // Taking the front path each time keeps the order: A, B, C leave as A, B, C and are added in
    // that order by the next swap. The path objects themselves move into the item, so a pointer to
    // one of them no longer leads into the object afterwards.
    while (!list.IsEmpty()) {
        std::unique_ptr<CQN_VeskPath> p = list.RemovePath(list.GetPath(0));
        if (p)
            now.push_back(std::move(p));
    }
    for (auto& p : paths)
        list.AddPath(std::move(p));
    paths = std::move(now);
    PathsChanged(context, *object);
    return true;
}

// ---------------------------------------------------------------------------
// Transform

CQN_UndoActionItem_Vesk_EditObjectTransform::CQN_UndoActionItem_Vesk_EditObjectTransform(
    CQN_VeskObject& object)
{
    page_id = PageIdOf(object);
    object_id = object.GetId();
    // The saved fields must still hold the state from before the command. The change is the
    // inverse of the saved transform times the present one: an object moved from x = 10 to x = 25
    // gives a move by 15. If the saved transform has no inverse, identity stands in for it and the
    // change equals the whole present transform.
    CQN_Matrix saved = object.saved_transform;
    if (!saved.Invert())
        saved = CQN_Matrix();
    change = saved * object.GetTransform();
    width_before = object.saved_stroke_width;
    width_after = object.stroke_width;
    ref_before[0] = object.saved_reference_x;
    ref_before[1] = object.saved_reference_y;
    object.GetReferencePoint(ref_after[0], ref_after[1]);
}

bool CQN_UndoActionItem_Vesk_EditObjectTransform::Apply(CQN_UndoContext& context, bool forward)
{
    CQN_VeskObject* object = context.Object(page_id, object_id);
    if (!object)
        return false;
    // Undo applies the inverse, so a recorded move by 15 becomes one by -15. A change that cannot
    // be inverted returns false before anything on the object is altered.
    CQN_Matrix m = change;
    if (!forward && !m.Invert())
        return false;
    // For a step that changed only the stroke width or the reference point the transform is
    // identity; applying it and rebuilding the derived shapes are then skipped, while width and
    // reference point are still set.
    const bool placed = !m.IsIdentity();
    if (placed)
        ApplyQuietly(*object, m);
    object->stroke_width = forward ? width_after : width_before;
    if (placed) {
        // The lattice, rhinestones, line fill and pierce are what is cut:
        // they follow the object as the command that moved it made them do,
        // carried along after a move, made anew after any other change.
        const bool moveOnly = m.m[0][0] == 1 && m.m[0][1] == 0 && m.m[1][0] == 0 && m.m[1][1] == 1;
        // The mark is set only for the time of the rebuild and goes back to 0 after it. The test
        // for a pure move is exact: undoing a scale by 2 leaves 0.5 in m[0][0], so it takes the
        // second way, with mark 2 and rebuild argument 0.
        object->SetMarkRecursive(moveOnly ? 1 : 2);
        object->RebuildDerived(moveOnly ? 1 : 0);
        object->SetMarkRecursive(0);
    }
    const double* ref = forward ? ref_after : ref_before;
    // Set after the transform and the rebuild, so that the recorded point stands whatever those
    // did to it.
    object->SetReferencePoint(ref[0], ref[1]);
    context.Touch(object);
    return true;
}

bool CQN_UndoActionItem_Vesk_EditObjectTransform::Undo(CQN_UndoContext& context)
{
    return Apply(context, false);
}

bool CQN_UndoActionItem_Vesk_EditObjectTransform::Redo(CQN_UndoContext& context)
{
    return Apply(context, true);
}

// ---------------------------------------------------------------------------
// Appearance

/// The appearance fields an item keeps, by part.
struct CQN_UndoActionItem_Vesk_EditObjectAppearance::Values
{
    FillType fill_type = FillType::Color;
    CQN_Color fill_color;
    double fill_alpha = 1;
    CQN_OwnedRecord<PatternFill> pattern_fill;
    CQN_OwnedRecord<CQN_VeskGradient> gradient_fill;
    StrokeType stroke_type = StrokeType::Color;
    CQN_Color stroke_color;
    double stroke_alpha = 1, stroke_width = 1, stroke_miter = 10;
    StrokeCap stroke_cap = StrokeCap::Butt;
    StrokeJoin stroke_join = StrokeJoin::Miter;
    CQN_OwnedRecord<Pen> stroke_pen;
    // The only plain pointer among these values: the dash style is not owned or copied here.
    // Changes to the content of a style are the business of the line style item.
    StrokeDash* stroke_dash = nullptr;
    bool weld = false;
    CutStyle cutdraw_type = CutStyle::Cut;
    std::int32_t tool = 0;
    CQN_OwnedRecord<CQN_VeskCutterSettingsToolData> tool_data;
    CQN_OwnedRecord<CQN_VeskCutMaterialPreset> cmpreset;
    ObjectStyle style = ObjectStyle::Normal;
    ShadowType shadow_type = ShadowType::Rounded;
    double shadow_size = 0, shadow_miter = 1;
    std::int32_t blend_mode = 0;
    FillRule fill_rule = FillRule::EvenOdd;
    CQN_OwnedRecord<RhinestoneSettings> rhinestone_settings;
    CQN_OwnedRecord<CQN_VeskLatticeSettings> lattice_settings;
    CQN_OwnedRecord<CQN_VeskLineFillSettings> linefill_settings;
    CQN_OwnedRecord<CQN_VeskPierceSettings> pierce_settings;
};

namespace {

using Values = CQN_UndoActionItem_Vesk_EditObjectAppearance::Values;

// These are the values the item's constructor takes as `which`. They are plain choices and not
// bits to combine; All is 0, so each test has to name it beside the single part.
enum Part { All = 0, Fill = 1, Stroke = 2, Weld = 4, Cut = 5, Tool = 6, Preset = 7, Style = 8 };

/// Exchanges a record kept in the object's side record with the kept one;
/// two empty holders make no side record.
template <class R> void ExchangeSide(CQN_VeskObject& o, R CQN_VeskObjectSide::*member, R& kept)
{
    if (!o.side.IsSet() && !kept)
        return;
    using std::swap;
    swap(o.side.Edit().*member, kept);
}

bool SameColor(const CQN_Color& a, const CQN_Color& b)
{
    // Colours of different modes count as different, even if Differs finds nothing between them.
    return a.mode == b.mode && !a.Differs(b);
}

/// Exchanges the chosen part between the object and the kept values.
void Exchange(CQN_VeskObject& o, Values& v, int part)
{
    using std::swap;
    // After a swap v holds what the object had, so comparing o with v tells whether the value
    // really changed. A second call with the same part reverses the first.
    if (part == All || part == Fill) {
        swap(o.fill_type, v.fill_type);
        swap(o.fill_color, v.fill_color);
        // Stones and lattice are drawn in their own copies of the colour, as
        // the colour setter leaves them: they take the colour put back.
        if (!SameColor(o.fill_color, v.fill_color))
            for (CQN_VeskObject* s : {o.side.Get().lattice_shape.get(), o.side.Get().rhinestone_shape.get()})
                if (s != nullptr)
                    s->SetFillColor(o.fill_color);
        swap(o.fill_alpha, v.fill_alpha);
        ExchangeSide(o, &CQN_VeskObjectSide::pattern_fill, v.pattern_fill);
        ExchangeSide(o, &CQN_VeskObjectSide::gradient_fill, v.gradient_fill);
    }
    if (part == All || part == Stroke) {
        swap(o.stroke_type, v.stroke_type);
        swap(o.stroke_color, v.stroke_color);
        // The line fill shape takes part here and not in the fill branch, as it follows the stroke
        // colour.
        if (!SameColor(o.stroke_color, v.stroke_color))
            for (CQN_VeskObject* s : {o.side.Get().lattice_shape.get(), o.side.Get().rhinestone_shape.get(),
                                      o.side.Get().linefill_shape.get()})
                if (s != nullptr)
                    s->SetStrokeColor(o.stroke_color);
        swap(o.stroke_alpha, v.stroke_alpha);
        swap(o.stroke_width, v.stroke_width);
        swap(o.stroke_miter, v.stroke_miter);
        swap(o.stroke_cap, v.stroke_cap);
        swap(o.stroke_join, v.stroke_join);
        swap(o.stroke_pen, v.stroke_pen);
        swap(o.stroke_dash, v.stroke_dash);
    }
    if (part == All || part == Weld)
        swap(o.weld, v.weld);
    if (part == All || part == Cut)
        swap(o.cutdraw_type, v.cutdraw_type);
    if (part == All || part == Tool) {
        swap(o.tool, v.tool);
        swap(o.tool_data, v.tool_data);
    }
    if (part == All || part == Preset)
        swap(o.cmpreset, v.cmpreset);
    if (part == All || part == Style) {
        // All four are swapped before the comparison, so the outline is rebuilt at most once, and
        // not at all when the values are equal.
        swap(o.style, v.style);
        swap(o.shadow_type, v.shadow_type);
        swap(o.shadow_size, v.shadow_size);
        swap(o.shadow_miter, v.shadow_miter);
        // The shadow outline is built from these four: the one kept belongs
        // to the values just swapped out.
        if (o.style != v.style || o.shadow_type != v.shadow_type || o.shadow_size != v.shadow_size ||
            o.shadow_miter != v.shadow_miter)
            o.RebuildShadowShape();
    }
    if (part == All) {
        swap(o.blend_mode, v.blend_mode);
        swap(o.fill_rule, v.fill_rule);
        // The address shows whether the settings changed hands. Each side owns its own record, so
        // after the exchange the address is the same only when both were empty; settings with
        // equal content still lead to a new layout. The old pointer is compared and never read.
        const RhinestoneSettings* stonesBefore = o.side.Get().rhinestone_settings.get();
        ExchangeSide(o, &CQN_VeskObjectSide::rhinestone_settings, v.rhinestone_settings);
        if (o.side.Get().rhinestone_settings.get() != stonesBefore) {
            // The layout follows the settings put back: settings that went
            // take their stones with them, and settings that came back lay
            // theirs out again, so what is drawn and cut is what is set.
            // A text keeps the settings but lays the stones out on its
            // letters, so they are handed down to the letters again.
            o.side.Set(&CQN_VeskObjectSide::rhinestone_shape, nullptr);
            if (o.Children().empty()) {
                o.BuildRhinestones(0);
            } else {
                // Null when the settings went away; the children are then handed null in the same
                // way as they would be handed settings.
                const RhinestoneSettings* now = o.side.Get().rhinestone_settings.get();
                for (const auto& child : o.Children())
                    if (child != nullptr)
                        (void)child->SetRhinestoneSettings(now, true);
            }
            o.MarkModified();
        }
        // A lattice, line fill or pierce follows the settings put back in
        // the same way: what went is taken off, what came back is built
        // again. A text hands its lattice and line fill down to its letters.
        const void* latticeBefore = o.side.Get().lattice_settings.get();
        // Addresses for comparison only, so untyped pointers are enough. They must be taken before
        // the exchanges below, or there would be nothing to compare with.
        const void* lineFillBefore = o.side.Get().linefill_settings.get();
        const void* pierceBefore = o.side.Get().pierce_settings.get();
        ExchangeSide(o, &CQN_VeskObjectSide::lattice_settings, v.lattice_settings);
        ExchangeSide(o, &CQN_VeskObjectSide::linefill_settings, v.linefill_settings);
        ExchangeSide(o, &CQN_VeskObjectSide::pierce_settings, v.pierce_settings);
        if (o.side.Get().lattice_settings.get() != latticeBefore) {
            // The old lattice is taken off before the rebuild, so that nothing built from the
            // former settings stays behind.
            o.side.Set(&CQN_VeskObjectSide::lattice_shape, nullptr);
            if (o.Children().empty()) {
                o.BuildLattice();
            } else {
                const CQN_VeskLatticeSettings* now = o.side.Get().lattice_settings.get();
                for (const auto& child : o.Children())
                    if (child != nullptr)
                        (void)child->SetLatticeSettings(now, true);
            }
            o.MarkModified();
        }
        if (o.side.Get().linefill_settings.get() != lineFillBefore) {
            o.side.Set(&CQN_VeskObjectSide::linefill_shape, nullptr);
            // An object without children builds the line fill itself; one with children passes the
            // settings down and builds none of its own here.
            if (o.Children().empty()) {
                o.BuildLineFill();
            } else {
                const CQN_VeskLineFillSettings* now = o.side.Get().linefill_settings.get();
                for (const auto& child : o.Children())
                    if (child != nullptr)
                        (void)child->SetLineFillSettings(now, true);
            }
            o.MarkModified();
        }
        // Unlike the lattice and the line fill, the pierce is built on the object itself, whether
        // or not it has children.
        if (o.side.Get().pierce_settings.get() != pierceBefore) {
            o.side.Set(&CQN_VeskObjectSide::pierce_shape, nullptr);
            o.BuildPierce();
            o.MarkModified();
        }
    }
}

/// A copy of the chosen part of the object's appearance.
std::unique_ptr<Values> Capture(const CQN_VeskObject& o, int part)
{
    // Plain fields are copied whatever the part is, while the owned records are cloned only for
    // the part that Exchange will swap. With part Stroke the pen is cloned and tool_data stays
    // empty, which does no harm because Exchange leaves the tool alone for that part. Clones are
    // needed as the object goes on owning its own records.
    auto v = std::make_unique<Values>();
    v->fill_type = o.fill_type;
    v->fill_color = o.fill_color;
    v->fill_alpha = o.fill_alpha;
    v->stroke_type = o.stroke_type;
    v->stroke_color = o.stroke_color;
    v->stroke_alpha = o.stroke_alpha;
    v->stroke_width = o.stroke_width;
    v->stroke_miter = o.stroke_miter;
    v->stroke_cap = o.stroke_cap;
    v->stroke_join = o.stroke_join;
    v->stroke_dash = o.stroke_dash;
    v->weld = o.weld;
    v->cutdraw_type = o.cutdraw_type;
    v->tool = o.tool;
    v->style = o.style;
    v->shadow_type = o.shadow_type;
    v->shadow_size = o.shadow_size;
    v->shadow_miter = o.shadow_miter;
    v->blend_mode = o.blend_mode;
    v->fill_rule = o.fill_rule;
    if (part == All || part == Fill) {
        v->pattern_fill = o.side.Get().pattern_fill.Clone();
        v->gradient_fill = o.side.Get().gradient_fill.Clone();
    }
    if (part == All || part == Stroke)
        v->stroke_pen = o.stroke_pen.Clone();
    if (part == All || part == Tool)
        v->tool_data = o.tool_data.Clone();
    if (part == All || part == Preset)
        v->cmpreset = o.cmpreset.Clone();
    if (part == All) {
        v->rhinestone_settings = o.side.Get().rhinestone_settings.Clone();
        v->lattice_settings = o.side.Get().lattice_settings.Clone();
        v->linefill_settings = o.side.Get().linefill_settings.Clone();
        v->pierce_settings = o.side.Get().pierce_settings.Clone();
    }
    return v;
}

} // namespace

// Captures the look as it is at this moment, so the item has to be made before the change. The
// part is stored because Swap must exchange the same fields in both directions.
CQN_UndoActionItem_Vesk_EditObjectAppearance::CQN_UndoActionItem_Vesk_EditObjectAppearance(
    CQN_VeskObject& object, int which)
    : part(which), values(Capture(object, which))
{
    page_id = PageIdOf(object);
    object_id = object.GetId();
}

// Defined here because destroying the pointer to Values needs the complete type, which only this
// file has.
CQN_UndoActionItem_Vesk_EditObjectAppearance::~CQN_UndoActionItem_Vesk_EditObjectAppearance() = default;

bool CQN_UndoActionItem_Vesk_EditObjectAppearance::Swap(CQN_UndoContext& context)
{
    CQN_VeskObject* object = context.Object(page_id, object_id);
    if (!object)
        return false;
    Exchange(*object, *values, part);
    // Comes after the exchange, so that the pierce takes on the look just put back.
    object->PassLookToPierce();
    object->MarkModified();
    return true;
}

// ---------------------------------------------------------------------------
// Layer attributes

CQN_UndoActionItem_Vesk_EditObjectLayerAttributes::CQN_UndoActionItem_Vesk_EditObjectLayerAttributes(
    CQN_VeskObject& object, unsigned which)
    : mask(which), name(object.name), visible(object.visible), locked(object.locked),
      expanded(object.expanded), layer_color(object.layer_color)
{
    page_id = PageIdOf(object);
    object_id = object.GetId();
    // The descendants are kept in walk order and without ids, so Swap matches them by place. This
    // holds only if the tree below the object has the same shape then as now.
    for (auto& c : object.children)
        Walk(*c, [&](CQN_VeskObject& o) { descendants.push_back({o.visible, o.locked, o.layer_color}); });
}

bool CQN_UndoActionItem_Vesk_EditObjectLayerAttributes::Swap(CQN_UndoContext& context)
{
    CQN_VeskObject* object = context.Object(page_id, object_id);
    if (!object)
        return false;
    using std::swap;
    // Bit 0 decides on the name alone: mask 3 swaps it, mask 2 leaves it. The other attributes are
    // swapped whatever the mask is. The expanded state is exchanged for this object only and not
    // for those below it.
    if (mask & 1)
        swap(object->name, name);
    swap(object->visible, visible);
    swap(object->locked, locked);
    swap(object->expanded, expanded);
    swap(object->layer_color, layer_color);
    std::size_t next = 0;
    for (auto& c : object->children)
        Walk(*c, [&](CQN_VeskObject& o) {
            // If the tree has more descendants than were recorded, the surplus ones keep their
            // values: with 3 kept and 5 met, the last 2 are left alone. This also keeps the index
            // in bounds.
            if (next == descendants.size())
                return;
            Kept& kept = descendants[next++];
            swap(o.visible, kept.visible);
            swap(o.locked, kept.locked);
            swap(o.layer_color, kept.layer_color);
        });
    object->MarkModified();
    return true;
}

// ---------------------------------------------------------------------------
// Texts

CQN_UndoActionItem_Vesk_EditText::CQN_UndoActionItem_Vesk_EditText(CQN_VeskObject& text)
    : copy(text.Clone(CloneGeometry | CloneKeepId, AttrAll))
{
    // The clone keeps its ids, so once it stands in the tree, other items and the recorded
    // selections find it under the same id as the text it replaces.
    page_id = PageIdOf(text);
    object_id = text.GetId();
    if (auto* onPath = dynamic_cast<CQN_VeskObjectGroupTextPath*>(&text))
        start_offset = onPath->GetStartOffset();
}

CQN_UndoActionItem_Vesk_EditText::~CQN_UndoActionItem_Vesk_EditText() = default;

// Exchanges the text in the tree with the kept copy, under the same parent and at the same place.
// The text that was live becomes the new copy, so the next call reverses this one.
bool CQN_UndoActionItem_Vesk_EditText::Swap(CQN_UndoContext& context)
{
    CQN_VeskPage* page = context.Page(page_id);
    CQN_VeskObject* text = page ? context.Object(page_id, object_id) : nullptr;
    if (!text || !text->parent || !copy)
        return false;
    // Parent and selection state are read before the text is taken out: Forget removes it from the
    // selection, and once detached it no longer tells where it belonged.
    CQN_VeskObject* parent = text->parent;
    const bool wasSelected = page->GetSelection().Contains(text);
    Forget(context, *page, *text);
    int at = 0;
    std::unique_ptr<CQN_VeskObject> now = TakeOutOfParent(*text, &at);
    // The plain pointer is kept because copy is empty after the move, while the object is still
    // needed for the selection below.
    CQN_VeskObject* back = copy.get();
    parent->InsertChild(std::move(copy), at);
    // A text on a path keeps its start offset on the guide, and the copy
    // knows no guide: bind the copy and give the guide its offset back.
    if (auto* onPath = dynamic_cast<CQN_VeskObjectGroupTextPath*>(now.get())) {
        // Read before RebindText gives the guide the other offset. The former value goes into
        // start_offset afterwards, so the offset is swapped along with the text.
        const double offset = onPath->GetStartOffset();
        // The text taken out may outlast the guide, so it must not go on pointing to it.
        if (onPath->side.IsSet())
            onPath->side.Edit().guide_path = nullptr;
        if (auto* group = dynamic_cast<CQN_VeskObjectGroupPath*>(parent))
            (void)group->RebindText(start_offset);
        start_offset = offset;
    }
    copy = std::move(now);
    // The selection gets the object that now stands in the tree, and only if the one it replaced
    // was selected.
    if (wasSelected)
        page->GetSelection().Add(back, false, true);
    context.TreeChanged(page_id);
    return true;
}

CQN_UndoActionItem_Vesk_EditTextArchProperties::CQN_UndoActionItem_Vesk_EditTextArchProperties(
    CQN_VeskObject& text)
{
    page_id = PageIdOf(text);
    object_id = text.GetId();
    // For a text that is not an arch the defaults stay, and Swap returns false for it because its
    // own cast fails.
    if (auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(&text)) {
        radius = arch->GetArchRadius();
        angle = arch->GetArchAngle();
        type = std::int32_t(arch->GetArchType());
    }
}

bool CQN_UndoActionItem_Vesk_EditTextArchProperties::Swap(CQN_UndoContext& context)
{
    auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(context.Object(page_id, object_id));
    if (!arch)
        return false;
    // The live values are read before the setters run and stored in the item after them: with
    // radius 50 on the text and 80 kept, the text gets 80 and the item keeps 50. LayoutArch comes
    // after all three setters, so the glyphs are placed by the complete set.
    const double r = arch->GetArchRadius(), a = arch->GetArchAngle();
    const std::int32_t t = std::int32_t(arch->GetArchType());
    arch->SetArchRadius(radius);
    arch->SetArchType(ArchType(type));
    (void)arch->SetArchAngle(angle, false);
    arch->LayoutArch();
    radius = r;
    angle = a;
    type = t;
    context.Touch(arch);
    return true;
}

// ---------------------------------------------------------------------------
// Line styles

void CQN_UndoActionItem_Vesk_EditLineStyle::KeepStyle(StrokeDash& style, const StrokeDash& before)
{
    // The item keeps the address of the style and a copy of its content from before the change.
    // Swap writes through that address, so the style has to stay where it is for as long as the
    // item can be replayed.
    styles.emplace_back(&style, before);
}

void CQN_UndoActionItem_Vesk_EditLineStyle::KeepObject(const CQN_VeskObject& object)
{
    // Objects are noted by id and not by pointer, since other steps may replace them before this
    // one is replayed.
    objects.emplace_back(PageIdOf(object), object.GetId());
}

bool CQN_UndoActionItem_Vesk_EditLineStyle::Swap(CQN_UndoContext& context)
{
    // The contents are exchanged in place, so the addresses that objects hold stay the same. All
    // the styles are done before the first object is refreshed, as an object must not be refreshed
    // with old content.
    for (auto& [style, kept] : styles)
        std::swap(*style, kept);
    for (const auto& [pageId, objectId] : objects)
        if (CQN_VeskObject* object = context.Object(pageId, objectId)) {
            // The object is given the pointer it already has; the call is needed because the
            // content behind it is new. Objects that are no longer found are passed over, and the
            // step still succeeds.
            object->SetStrokeDash(object->stroke_dash, true);
            object->MarkModified();
        }
    // The callback is optional and runs last, when styles and objects agree again.
    if (changed)
        changed();
    return true;
}
