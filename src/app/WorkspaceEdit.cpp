// The Edit menu of the main window: undo steps, undo and redo, the
// clipboard commands, the selection commands and deleting.
#include "app/WorkspaceUI.h"
#include "app/WorkspaceBars.h"

#include "canvas/ControlMatUI.h"
#include "canvas/ToolIds.h"
#include "document/DataList.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "model/object/ObjectTypes.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGlyph.h"
#include "ui/core/Clipboard.h"

#include <algorithm>

namespace {

/// The characters of a text, one per glyph.
CQN_WideString TextCharacters(const CQN_VeskObjectGroupText& text)
{
    std::u16string characters;
    for (int i = 0; i < text.GlyphCount(); ++i)
        if (const CQN_VeskObjectGlyph* glyph = text.GlyphAt(i))
            characters.push_back(glyph->glyph_id);
    return CQN_WideString(characters);
}

/// Adds pasted objects to a page with undo items, selecting them.
class PageTarget : public CQN_VeskPasteTarget
{
public:
    PageTarget(CQN_VeskPage& page, CQN_UndoAction_Vesk* action) : page_(page), action_(action) {}
    void ClearSelection() override { page_.GetSelection().Clear(); }
    CQN_VeskObject* AddObject(std::unique_ptr<CQN_VeskObject> object) override
    {
        CQN_VeskObject* added = object.get();
        // The item is recorded once the paste has placed the copy (RecordAdded).
        return page_.AddObject(std::move(object), AddNextLayerColor, nullptr) ? added : nullptr;
    }
    void Select(CQN_VeskObject* object) override { page_.GetSelection().Add(object); }
    void RecordAdded(CQN_VeskObject* object) override
    {
        if (action_ != nullptr && object != nullptr)
            action_->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*object));
    }

private:
    CQN_VeskPage& page_;
    CQN_UndoAction_Vesk* action_;
};

} // namespace

// --- undo steps ------------------------------------------------------------------------

std::unique_ptr<CQN_UndoAction_Vesk> CQN_VeskWorkspaceUI::CreateUndoAction(const CQN_WideString& name, int tag)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return nullptr;
    return std::make_unique<CQN_UndoAction_Vesk>(document, name, tag);
}

void CQN_VeskWorkspaceUI::CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || action == nullptr)
        return;
    document->GetUndoManager().Push(std::move(action));
    UpdateUndoMenu();
}

void CQN_VeskWorkspaceUI::UpdateUndoMenu()
{
    // The menu reads captions and states when it opens (CommandText and
    // IsCommandEnabled); the status line shows the changed mark now.
    ShowCurrentDocument();
}

bool CQN_VeskWorkspaceUI::RunUndoStep(const char* name, StepKind kind,
                                      const std::function<bool(CQN_VeskPage& page, CQN_UndoAction_Vesk* action)>& change)
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    if (combinedStep_ != nullptr && kind == StepKind::Items) {
        // Part of a combined step: the change records into that step, which
        // is pushed once at its end.
        const auto before = ChangeCounter;
        const bool done = change(*page, combinedStep_);
        return done && ChangeCounter != before;
    }
    ChangeCounter = 0;
    std::unique_ptr<CQN_UndoAction_Vesk> action = CreateUndoAction(CQN_WideString(name));
    if (action == nullptr)
        return false;
    CQN_VeskSelection& selection = page->GetSelection();
    // A transform moves the members of a selected layer folder themselves,
    // which the transform items do not record: that step keeps the page.
    const std::vector<CQN_VeskObject*>& selected = selection.Objects();
    const bool keepsPage = kind == StepKind::Transform &&
                           std::any_of(selected.begin(), selected.end(),
                                       [](const CQN_VeskObject* o) { return o->kind == ObjectKind::Layer; });
    const int flag = kind == StepKind::Snapshot || keepsPage ? 1 : 0;
    if (kind == StepKind::Appearance)
        selection.AddAppearanceUndoItems(action.get());
    if (!action->SaveUndoState(flag))
        return false; // the page could not be recorded: no change without its way back
    if (kind == StepKind::Transform) {
        selection.BeginTransform();
        // Pushing a group's transform down into its members keeps what is
        // drawn: only what the change itself does counts as a change.
        ChangeCounter = 0;
    }
    const bool done = change(*page, action.get());
    if (kind == StepKind::Transform)
        selection.AddTransformUndoItems(keepsPage ? nullptr : action.get());
    if (ChangeCounter == 0)
        return false;
    if (!done) {
        // A failed change must not leave half of itself behind.
        if (kind == StepKind::Snapshot || kind == StepKind::Items || keepsPage)
            (void)action->Undo();
        RefreshCanvas();
        return false;
    }
    action->FinishItems();
    (void)action->SaveRedoState(flag);
    CommitUndoAction(std::move(action));
    RefreshCanvas();
    RefreshLayers();
    return true;
}

bool CQN_VeskWorkspaceUI::RunCombinedUndoStep(const char* name, const std::function<void()>& changes)
{
    if (combinedStep_ != nullptr) {
        changes(); // already inside one: the changes join it
        return false;
    }
    if (GetCurrentPage() == nullptr)
        return false;
    ChangeCounter = 0;
    std::unique_ptr<CQN_UndoAction_Vesk> action = CreateUndoAction(CQN_WideString(name));
    if (action == nullptr || !action->SaveUndoState(0))
        return false;
    combinedStep_ = action.get();
    struct Close
    {
        CQN_UndoAction_Vesk*& step;
        ~Close() { step = nullptr; }
    } close{combinedStep_};
    changes();
    combinedStep_ = nullptr;
    if (ChangeCounter == 0)
        return false;
    action->FinishItems();
    (void)action->SaveRedoState(0);
    CommitUndoAction(std::move(action));
    RefreshCanvas();
    RefreshLayers();
    return true;
}

// --- undo and redo ----------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::Undo()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    CQN_UndoManager_Vesk& manager = document->GetUndoManager();
    manager.mode = UndoMode::UndoCommand;
    canvas_->FinishToolEdit(); // an edit in progress ends before the step is taken back
    if (CQN_VeskPage* page = document->GetCurrentPage())
        (void)page->ClearPendingObjects(true);
    const bool done = manager.Undo();
    manager.mode = UndoMode::Idle;
    // The step may have put texts back or taken them away.
    CollectShownDocumentFonts();
    RefreshDocumentFontLists();
    // The Text section shows the sizes and spacing that the step put back.
    TakeTextAttributesFromSelection();
    ShowCurrentDocument();
    if (bars_ != nullptr)
        bars_->RefreshFooterFromSelection();
    return done;
}

bool CQN_VeskWorkspaceUI::Redo()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    CQN_UndoManager_Vesk& manager = document->GetUndoManager();
    manager.mode = UndoMode::RedoCommand;
    canvas_->FinishToolEdit(); // an edit in progress ends before the step is taken back
    if (CQN_VeskPage* page = document->GetCurrentPage())
        (void)page->ClearPendingObjects(true);
    const bool done = manager.Redo();
    manager.mode = UndoMode::Idle;
    // The step may have put texts back or taken them away.
    CollectShownDocumentFonts();
    RefreshDocumentFontLists();
    // The Text section shows the sizes and spacing that the step put back.
    TakeTextAttributesFromSelection();
    ShowCurrentDocument();
    if (bars_ != nullptr)
        bars_->RefreshFooterFromSelection();
    return done;
}

// --- selection ----------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::SelectAll(bool select)
{
    if (GetCurrentPage() == nullptr || canvas_ == nullptr)
        return false;
    // The current tool decides what all is: the node tool takes every node.
    if (select)
        canvas_->SelectAll();
    else
        canvas_->DeselectAll();
    return true;
}

bool CQN_VeskWorkspaceUI::SelectSameFill()
{
    if (GetCurrentPage() == nullptr || canvas_ == nullptr)
        return false;
    canvas_->SelectSameFill();
    return true;
}

bool CQN_VeskWorkspaceUI::SelectSameStroke()
{
    if (GetCurrentPage() == nullptr || canvas_ == nullptr)
        return false;
    canvas_->SelectSameStroke();
    return true;
}

// --- clipboard ------------------------------------------------------------------------------

namespace {

void CopySelectionInto(ObjectClipboard& buffer, CQN_VeskSelection& selection)
{
    CQN_VeskBounds box;
    (void)selection.GetBounds(box);
    constexpr double kUnitsPerInch = 96.0;
    (void)buffer.CopySelection(&selection.Objects(), box.x0 / kUnitsPerInch, box.y0 / kUnitsPerInch,
                               box.Width() / kUnitsPerInch, box.Height() / kUnitsPerInch);
}

} // namespace

CQN_Clipboard& CQN_VeskWorkspaceUI::SystemClipboard() { return *clipboard_; }

void CQN_VeskWorkspaceUI::SetClipboard(std::unique_ptr<CQN_Clipboard> clipboard)
{
    if (clipboard == nullptr)
        return;
    const bool listening = clipboard_ != nullptr && listeningToClipboard_;
    clipboard_ = std::move(clipboard);
    (void)clipboard_->RegisterFormat(kObjectClipboardFormat);
    if (listening)
        ListenToClipboard();
}

void CQN_VeskWorkspaceUI::ListenToClipboard()
{
    listeningToClipboard_ = clipboard_->StartListening([this] {
        if (bars_ != nullptr)
            bars_->Refresh(); // the quick bar's Paste
    });
}

void CQN_VeskWorkspaceUI::PutObjectMarker()
{
    if (objectClipboard_.objects.empty())
        return;
    CQN_Clipboard& board = SystemClipboard();
    (void)board.Clear();
    (void)board.SetObjectMarker(kObjectClipboardMarker);
}

bool CQN_VeskWorkspaceUI::Copy()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    CQN_VeskSelection& selection = page->GetSelection();
    // A text tool copies the selected characters of the text it edits.
    if (canvas_->CopyInTool())
        return true;
    if (selection.IsEmpty())
        return false;
    CopySelectionInto(objectClipboard_, selection);
    PutObjectMarker();
    return true;
}

bool CQN_VeskWorkspaceUI::Cut()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    const bool done = RunUndoStep("Cut", StepKind::Items, [this](CQN_VeskPage& p, CQN_UndoAction_Vesk* action) {
        CopySelectionInto(objectClipboard_, p.GetSelection());
        return p.DeleteSelection(WorkspaceFontSet(), action);
    });
    PutObjectMarker(); // the objects stay in the buffer even when nothing was deleted
    if (done)
        OnSelectionChanged();
    return done;
}

bool CQN_VeskWorkspaceUI::PasteObjects(bool offset)
{
    if (GetCurrentPage() == nullptr)
        return false;
    const bool done = RunUndoStep(offset ? "Paste" : "Paste in Place", StepKind::Items,
                                  [this, offset](CQN_VeskPage& page, CQN_UndoAction_Vesk* action) {
                                      PageTarget target(page, action);
                                      return objectClipboard_.PasteInto(&target, offset,
                                                                        WorkspaceFontSet());
                                  });
    OnSelectionChanged();
    RefreshCanvas();
    RefreshLayers();
    return done;
}

bool CQN_VeskWorkspaceUI::Paste()
{
    if (GetCurrentPage() == nullptr)
        return false;
    CQN_Clipboard& board = SystemClipboard();
    switch (board.FindAvailableFormat(ClipboardKind::Text | ClipboardKind::Bitmap | ClipboardKind::Private, nullptr)) {
    case ClipboardContent::Text: {
        CQN_WideString text;
        if (!board.GetText(text) || text.IsEmpty())
            return false;
        return PasteText(text);
    }
    case ClipboardContent::Bitmap: {
        CQN_FilePath file;
        if (!board.GetBitmapAsFile(file))
            return false;
        // The file is a BMP: it goes the way of Place Image, not of a vector import.
        return PlaceImageWithProgress(file);
    }
    case ClipboardContent::Private:
        // The marker stands for the copy buffer of the instance that set it;
        // another instance's objects cannot be reached from here.
        return board.OwnsContent() && PasteObjects(true);
    case ClipboardContent::None:
    default:
        // Empty, unreadable, or another program's content of no kind the
        // program takes: nothing is pasted, not even the copied objects.
        return false;
    }
}

bool CQN_VeskWorkspaceUI::PasteInPlace() { return PasteObjects(false); }

bool CQN_VeskWorkspaceUI::PasteText(const CQN_WideString& text)
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    CQN_VeskObjectGroupText* single = page->GetSelection().GetSingleText();
    if (single == nullptr)
        return UpdateGlyphs(text, "Paste");
    // The clipboard text takes the place of the text's selected characters.
    std::u16string characters = TextCharacters(*single).Str();
    const int count = static_cast<int>(characters.size());
    const int start = std::clamp(std::min(single->GetCursor(), single->GetSelectionEnd()), 0, count);
    const int end = std::clamp(std::max(single->GetCursor(), single->GetSelectionEnd()), 0, count);
    if (end > start)
        characters.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    characters.insert(static_cast<std::size_t>(start), text.Str());
    return UpdateGlyphs(CQN_WideString(characters), "Paste");
}

bool CQN_VeskWorkspaceUI::CanPaste() const
{
    if (GetCurrentPage() == nullptr)
        return false;
    // Paste's own question: the command is on exactly when it would paste.
    switch (clipboard_->FindAvailableFormat(
        ClipboardKind::Text | ClipboardKind::Bitmap | ClipboardKind::Private, nullptr)) {
    case ClipboardContent::Text:
    case ClipboardContent::Bitmap:
        return true;
    case ClipboardContent::Private:
        return clipboard_->OwnsContent() && !objectClipboard_.objects.empty();
    case ClipboardContent::None:
    default:
        return false;
    }
}

bool CQN_VeskWorkspaceUI::DeleteSelectedObjects()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    (void)RunUndoStep("Delete shape", StepKind::Items, [this](CQN_VeskPage& p, CQN_UndoAction_Vesk* action) {
        return p.DeleteSelection(WorkspaceFontSet(), action);
    });
    OnSelectionChanged();
    RefreshCanvas();
    RefreshLayers();
    return true;
}
