/*
 * Records one undo step of a document and replays it in either direction. SaveUndoState notes the
 * selections and, for a snapshot step, writes the current page through the registered codec; items
 * are appended while the change runs, and SaveRedoState closes the recording and notes the state
 * after it. Undo and Redo build one context for the whole step, replay the items whose page has no
 * snapshot, refresh the touched ancestors, put the snapshot page in place and restore the
 * selections last, since these are looked up by id in the finished tree.
 */
#include "document/undo/UndoAction.h"

#include "document/Document.h"
#include "document/TreeUtil.h"
#include "document/undo/PageCodec.h"
#include "document/undo/UndoManager.h"

#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

#include <algorithm>
#include <string>

using namespace vd::document;

CQN_UndoAction_Vesk::CQN_UndoAction_Vesk(CQN_VeskDocument* owner, const CQN_WideString& actionName, std::int32_t t)
    : document(owner), name(actionName), tag(t)
{
}

// Deletes whichever of the three snapshot files are there and gives back one reference for each
// entry of held_assets, matching the one HoldAssetsOf took. A delete that fails is ignored, as a
// destructor has nobody to report it to.
CQN_UndoAction_Vesk::~CQN_UndoAction_Vesk()
{
    for (const CQN_FilePath* f : {&undo_file, &redo_file, &checkpoint_file})
        if (!f->IsEmpty())
            (void)f->Delete();
    const auto& release = AssetReferences().release;
    if (release)
        for (const CQN_FilePath& f : held_assets)
            release(f);
}

// ---------------------------------------------------------------------------
// Recording

void CQN_UndoAction_Vesk::RecordSelections(CQN_VeskSelectionRecord& into,
                                           std::vector<CQN_VeskTextCursorRecord>& cursors) const
{
    // Both records are emptied first, so saving a state a second time replaces the first record
    // and does not add to it.
    into.clear();
    cursors.clear();
    if (!document)
        return;
    for (const auto& page : document->Pages()) {
        // The index operator makes an entry even for a page with nothing selected.
        // RestoreSelections visits the recorded pages alone, so this empty entry is what lets it
        // clear a selection the change made.
        std::vector<std::int32_t>& ids = into[page->id];
        for (const CQN_VeskObject* o : page->GetSelection().Objects()) {
            ids.push_back(o->GetId());
            if (const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(o))
                cursors.push_back({page->id, o->GetId(), text->GetCursor(), text->GetSelectionEnd()});
        }
    }
}

void CQN_UndoAction_Vesk::RestoreSelections(const CQN_VeskSelectionRecord& from,
                                            const std::vector<CQN_VeskTextCursorRecord>& cursors,
                                            CQN_UndoContext& context) const
{
    if (!document)
        return;
    for (const auto& [pageId, ids] : from) {
        CQN_VeskPage* page = document->FindPageById(pageId);
        if (!page)
            continue;
        CQN_VeskSelection& selection = page->GetSelection();
        const auto& now = selection.Objects();
        // The sizes are compared first, so now[i] stays in range. Order counts: ids 4, 9 against a
        // selection of 9, 4 stop at i = 0. The id must also resolve to the very object the
        // selection holds.
        bool same = now.size() == ids.size();
        for (std::size_t i = 0; same && i < ids.size(); ++i)
            same = now[i]->GetId() == ids[i] && context.Object(pageId, ids[i]) == now[i];
        if (same)
            continue; // the step kept the selection as it was
        selection.Clear();
        selection.Reserve(ids.size());
        // The recorded selection comes back as it was, locked members too;
        // an object hidden since (hiding makes no step) stays unselected, as
        // nothing can be seen to move or change.
        for (std::int32_t id : ids)
            if (CQN_VeskObject* object = context.Object(pageId, id);
                object != nullptr && object->IsVisible() && object->CanShow())
                (void)selection.Restore(object);
    }
    // The selected texts' cursors come back with their selection.
    for (const CQN_VeskTextCursorRecord& record : cursors)
        if (auto* text =
                dynamic_cast<CQN_VeskObjectGroupText*>(context.Object(record.page_id, record.text_id)))
            text->SetSelection(std::min(record.cursor, text->GlyphCount()), record.selection_end);
}

// Writes the current page to a new file and only then drops the earlier file of the same slot. The
// path and page id are changed after the write succeeded, so a failure on the way leaves the
// previous snapshot in force.
bool CQN_UndoAction_Vesk::WriteSnapshot(CQN_FilePath& file, std::int32_t& pageId, const char* prefix)
{
    const CQN_VeskPageCodec* codec = GetPageCodec();
    CQN_VeskPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!codec || !page)
        return false;
    std::string bytes;
    if (!codec->WritePage(*page, bytes))
        return false;
    CQN_UndoManager& manager = document->GetUndoManager();
    CQN_FilePath folder = manager.GetFolder();
    if (folder.IsEmpty())
        return false;
    if (!folder.Exists() && !folder.CreateFolder())
        return false;
    CQN_FilePath target = folder;
    target.AppendComponent(std::string(prefix) + std::to_string(manager.NextFileNumber()) + ".vpg");
    if (!target.WriteData(std::string_view(bytes), true))
        return false;
    if (!file.IsEmpty())
        (void)file.Delete();
    file = target;
    pageId = page->id;
    HoldAssetsOf(page->id);
    return true;
}

// Asks the codec for the files the page refers to and takes one reference on each that is not held
// yet. Paths are compared as UTF-8 text, so a picture named by both the undo and the redo snapshot
// is acquired once and released once. The references stay until the destructor, even when a
// snapshot file is dropped earlier.
void CQN_UndoAction_Vesk::HoldAssetsOf(std::int32_t pageId)
{
    const CQN_VeskPageCodec* codec = GetPageCodec();
    CQN_VeskPage* page = document ? document->FindPageById(pageId) : nullptr;
    if (!codec || !page)
        return;
    std::vector<CQN_FilePath> files;
    codec->CollectAssetFiles(*page, files);
    const auto& acquire = AssetReferences().acquire;
    for (CQN_FilePath& f : files) {
        const bool held = std::any_of(held_assets.begin(), held_assets.end(),
                                      [&](const CQN_FilePath& h) { return h.GetPathUtf8() == f.GetPathUtf8(); });
        if (held)
            continue;
        // The hook has to see the path before it is moved into held_assets.
        if (acquire)
            acquire(f);
        held_assets.push_back(std::move(f));
    }
}

bool CQN_UndoAction_Vesk::SaveUndoState(int flag)
{
    RecordSelections(selection_before, cursors_before);
    if (flag == 1)
        return WriteSnapshot(undo_file, undo_page, kUndoFilePrefix);
    return true;
}

bool CQN_UndoAction_Vesk::SaveRedoState(int flag)
{
    // FinishItems also drops the temporary checkpoint, which Undo would otherwise prefer to
    // undo_file and the items.
    if (!items_finished)
        FinishItems();
    RecordSelections(selection_after, cursors_after);
    if (flag == 1)
        return WriteSnapshot(redo_file, redo_page, kRedoFilePrefix);
    // An undo that restored the snapshot would leave the items nothing to
    // put back on redo.
    if (!undo_file.IsEmpty()) {
        (void)undo_file.Delete();
        // The empty path is what tells Undo and HasSnapshot that no snapshot is left.
        undo_file = CQN_FilePath();
    }
    return true;
}

void CQN_UndoAction_Vesk::FinishItems()
{
    items_finished = true;
    if (!checkpoint_file.IsEmpty()) {
        (void)checkpoint_file.Delete();
        checkpoint_file = CQN_FilePath();
    }
}

bool CQN_UndoAction_Vesk::SaveTempCheckpoint()
{
    return WriteSnapshot(checkpoint_file, checkpoint_page, kCheckpointFilePrefix);
}

void CQN_UndoAction_Vesk::AddItem(std::unique_ptr<CQN_UndoActionItem_Vesk> item)
{
    if (item)
        items.push_back(std::move(item));
}

void CQN_UndoAction_Vesk::AddDeletedGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, std::int32_t textId,
                                          int position)
{
    // A run of deletions from one text pays for the page search once: the first glyph of text 12
    // on page 3 stores 12 and 3, and the next call with 12 takes page 3 from there. Text id 0
    // never uses the stored pair, as 0 is also its starting value. A text found on no page gives
    // page id 0.
    std::int32_t pageId = 0;
    if (textId != 0 && textId == deleted_glyphs_text)
        pageId = deleted_glyphs_page;
    else if (document)
        for (const auto& page : document->Pages())
            if (page->FindObjectById(textId)) {
                pageId = page->id;
                break;
            }
    deleted_glyphs_text = textId;
    deleted_glyphs_page = pageId;
    AddItem(std::make_unique<CQN_UndoActionItem_Vesk_DeleteGlyph>(std::move(glyph), pageId, textId, position));
}

bool CQN_UndoAction_Vesk::AddsGlyphs() const
{
    return std::any_of(items.begin(), items.end(),
                       [](const auto& i) { return i->Kind() == UndoItemKind::AddGlyph; });
}

// ---------------------------------------------------------------------------
// Replay

bool CQN_UndoAction_Vesk::RestoreSnapshot(const CQN_FilePath& file, std::int32_t pageId)
{
    const CQN_VeskPageCodec* codec = GetPageCodec();
    if (!codec || !document || file.IsEmpty())
        return false;
    const std::optional<std::vector<std::uint8_t>> data = file.ReadData();
    if (!data)
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    // The page read takes the place of one the document holds: no new page.
    const CQN_VeskDocument::PageCounters counters = document->GetPageCounters();
    std::unique_ptr<CQN_VeskPage> page = codec->ReadPage(*document, bytes, {});
    // Put back before the null test, so that a failed read leaves the counters as they were too.
    document->SetPageCounters(counters);
    if (!page)
        return false;
    // The page takes the id of the one it replaces, so items and selection records that name it
    // keep finding it.
    page->id = pageId;
    return document->ReplacePage(std::move(page), pageId);
}

namespace {

// Add and delete items of glyphs share one base, so both come back through the same pointer type.
// The kind is tested first because the static cast checks nothing; null tells ReplayItems that the
// item cannot join a run.
CQN_UndoActionItem_Vesk_AddGlyph* GlyphItem(CQN_UndoActionItem_Vesk* item)
{
    const UndoItemKind kind = item->Kind();
    if (kind != UndoItemKind::AddGlyph && kind != UndoItemKind::DeleteGlyph)
        return nullptr;
    return static_cast<CQN_UndoActionItem_Vesk_AddGlyph*>(item);
}

// Replays the items in the order given. Glyph items of one text at
// neighbouring places, as a typed or deleted run leaves them, replay as one
// edit, so that a run of n glyphs lays the text out once and not n times.
bool ReplayItems(const std::vector<CQN_UndoActionItem_Vesk*>& order, bool undo, CQN_UndoContext& context)
{
    bool ok = true;
    std::vector<CQN_UndoActionItem_Vesk_AddGlyph*> run;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        run.clear();
        if (CQN_UndoActionItem_Vesk_AddGlyph* head = GlyphItem(order[i])) {
            // Places must rise by one when glyphs are put back and fall by one when they are taken
            // out. Glyphs typed at 5, 6, 7 are undone backwards as 7, 6, 5 and redone as 5, 6, 7,
            // so both ways form one run.
            const bool putBack = head->PutsBack(undo);
            run.push_back(head);
            for (; j < order.size(); ++j) {
                CQN_UndoActionItem_Vesk_AddGlyph* next = GlyphItem(order[j]);
                if (next == nullptr || next->PageId() != head->PageId() || next->TextId() != head->TextId() ||
                    next->PutsBack(undo) != putBack ||
                    next->Position() != run.back()->Position() + (putBack ? 1 : -1))
                    break;
                run.push_back(next);
            }
            // A single glyph, or a run that ReplayRun declines, falls through: the head replays
            // alone, and the item after it starts a new attempt.
            if (run.size() >= 2 && CQN_UndoActionItem_Vesk_AddGlyph::ReplayRun(context, run, putBack)) {
                i = j;
                continue;
            }
            j = i + 1;
        }
        // The replay stands left of the && so that an earlier failure does not skip it; ok only
        // remembers that something failed.
        ok = (undo ? order[i]->Undo(context) : order[i]->Redo(context)) && ok;
        i = j;
    }
    return ok;
}

} // namespace

bool CQN_UndoAction_Vesk::Undo()
{
    if (!document)
        return false;
    // A snapshot covers every item of its page; the other items replay.
    const bool fromCheckpoint = !checkpoint_file.IsEmpty();
    const bool fromSnapshot = fromCheckpoint || !undo_file.IsEmpty();
    const std::int32_t covered = fromCheckpoint ? checkpoint_page : undo_page;
    CQN_UndoContext context(*document);
    std::vector<CQN_UndoActionItem_Vesk*> order;
    order.reserve(items.size());
    // From last to first, so that each item meets the tree as its own change left it; the child
    // indices and glyph places it stores count from that state.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (!fromSnapshot || (*it)->PageId() != covered)
            order.push_back(it->get());
    bool ok = ReplayItems(order, true, context);
    RefreshAncestors(context.touched);
    if (fromSnapshot)
        ok = RestoreSnapshot(fromCheckpoint ? checkpoint_file : undo_file, covered) && ok;
    // The page now holds other objects, so the context must hear of it before RestoreSelections
    // looks ids up through it.
    if (fromSnapshot)
        context.TreeChanged(covered);
    RestoreSelections(selection_before, cursors_before, context);
    return ok;
}

bool CQN_UndoAction_Vesk::Redo()
{
    if (!document)
        return false;
    const bool fromSnapshot = !redo_file.IsEmpty();
    CQN_UndoContext context(*document);
    std::vector<CQN_UndoActionItem_Vesk*> order;
    order.reserve(items.size());
    // With a redo snapshot of page 2, items of pages 2, 3 and 2 leave only the one of page 3 to
    // replay.
    for (auto& item : items)
        if (!fromSnapshot || item->PageId() != redo_page)
            order.push_back(item.get());
    bool ok = ReplayItems(order, false, context);
    RefreshAncestors(context.touched);
    if (fromSnapshot)
        ok = RestoreSnapshot(redo_file, redo_page) && ok;
    if (fromSnapshot)
        context.TreeChanged(redo_page);
    RestoreSelections(selection_after, cursors_after, context);
    return ok;
}
