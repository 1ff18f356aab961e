#pragma once
/// One undo step of a document. A command opens an action, saves the undo
/// state (a snapshot of the current page, or only the selections for a step
/// made of items), makes its change while recording typed items, then saves
/// the redo state and commits the action to the manager when the document
/// change counter moved; otherwise it deletes the action, which changes
/// nothing.
///
/// Items stay in memory; only snapshots are files, in the undo folder. Items
/// and snapshots name pages and objects by id, because pages move without an
/// undo step and snapshots replace the objects. Every page's selection is
/// recorded before and after, with the cursor of each selected text.
///
/// Ownership: the action owns its items (and the objects, glyphs and pages
/// they keep) and its snapshot files, which it deletes; it holds a reference
/// on every picture and pattern file it names.

#include "document/undo/UndoItems.h"

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CQN_VeskDocument;

/// The selection of every page, by page id and object ids in selection order.
using CQN_VeskSelectionRecord = std::map<std::int32_t, std::vector<std::int32_t>>;

/// Where the cursor and the selection end of a selected text stood.
struct CQN_VeskTextCursorRecord
{
    std::int32_t page_id = 0;
    std::int32_t text_id = 0;
    int cursor = 0;
    int selection_end = 0;
};

class CQN_UndoAction_Vesk : public TextUndoSink
{
public:
    /// An action of the document; its files lie in the document's undo folder.
    CQN_UndoAction_Vesk(CQN_VeskDocument* owner, const CQN_WideString& name = {}, std::int32_t tag = 0);
    ~CQN_UndoAction_Vesk() override;
    CQN_UndoAction_Vesk(const CQN_UndoAction_Vesk&) = delete;
    CQN_UndoAction_Vesk& operator=(const CQN_UndoAction_Vesk&) = delete;

    /// Before the change: records every page's selection; with 1 also writes
    /// the current page to the undo file. False when the snapshot failed.
    bool SaveUndoState(int flag);
    /// After the change: finishes the items when that was not done, records
    /// the selections; with 1 writes the current page to the redo file. With 0
    /// the action replays its items both ways: an undo snapshot taken before
    /// is dropped, since the items could not be redone after it.
    bool SaveRedoState(int flag);
    /// Ends item recording and drops the temporary checkpoint. May be called
    /// twice or left out (`SaveRedoState` then runs it).
    void FinishItems();
    void FlushItems() { FinishItems(); }
    void WriteItems() { FinishItems(); }
    /// Writes the current page into a temporary checkpoint file, which
    /// `Undo` of an uncommitted action prefers.
    bool SaveTempCheckpoint();

    /// Room for that many more items.
    void ReserveItems(std::size_t more) { items.reserve(items.size() + more); }
    /// Appends an item; null is ignored.
    void AddItem(std::unique_ptr<CQN_UndoActionItem_Vesk> item);
    /// TextUndoSink: a glyph an edit deleted.
    void AddDeletedGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, std::int32_t textId, int position) override;
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_UndoActionItem_Vesk>>& Items() const { return items; }
    [[nodiscard]] bool AddsGlyphs() const;
    [[nodiscard]] bool HasSnapshot() const { return !undo_file.IsEmpty(); }

    /// Restores the state before the change: the checkpoint, else the undo
    /// snapshot, else the items backwards; then the selections recorded
    /// before. Works on an uncommitted action too.
    bool Undo();
    /// Re-applies the change: the redo snapshot, else the items forwards;
    /// then the selections recorded after.
    bool Redo();

    CQN_VeskDocument* document = nullptr;
    CQN_WideString name;
    std::int32_t tag = 0;
    bool rhinestones = false; ///< an item of a rhinestone object is in the step

private:
    bool WriteSnapshot(CQN_FilePath& file, std::int32_t& pageId, const char* prefix);
    bool RestoreSnapshot(const CQN_FilePath& file, std::int32_t pageId);
    /// Every page's selection, and the cursor of each selected text.
    void RecordSelections(CQN_VeskSelectionRecord& into,
                          std::vector<CQN_VeskTextCursorRecord>& cursors) const;
    void RestoreSelections(const CQN_VeskSelectionRecord& from,
                           const std::vector<CQN_VeskTextCursorRecord>& cursors,
                           CQN_UndoContext& context) const;
    void HoldAssetsOf(std::int32_t pageId);

    std::vector<std::unique_ptr<CQN_UndoActionItem_Vesk>> items;
    bool items_finished = false;
    CQN_FilePath undo_file, redo_file, checkpoint_file;
    std::int32_t undo_page = 0, redo_page = 0, checkpoint_page = 0;
    CQN_VeskSelectionRecord selection_before, selection_after;
    std::vector<CQN_VeskTextCursorRecord> cursors_before, cursors_after;
    std::vector<CQN_FilePath> held_assets;
    /// The page of the text whose glyphs were deleted last: a deleted run
    /// hands its glyphs one by one, and each lookup walks the pages.
    std::int32_t deleted_glyphs_text = 0, deleted_glyphs_page = 0;
};
