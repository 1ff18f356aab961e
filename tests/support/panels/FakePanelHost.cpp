/*
 * Stands in for the main window with plain data that a test reads back. The panels' calls end as
 * named counts in `notes`, as ids in `commands` or as stored values, and some also change the
 * current document. `current` is an index into `documents`, so methods that need a document go
 * through GetCurrentDocument and must cope with null after CloseAll. An undo step runs from
 * CreateUndoAction through the caller's changes to CommitUndoAction, which hands it to the
 * document's undo manager.
 */
#include "panels/FakePanelHost.h"

#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"

#include <algorithm>

namespace panelfixtures {

FakePanelHost::FakePanelHost()
{
    AddDocument();
}

FakePanelHost::~FakePanelHost() = default;

// The returned reference stays valid when more documents are added, because the list holds
// pointers and the documents themselves do not move. CloseAll ends it.
CQN_VeskDocument& FakePanelHost::AddDocument()
{
    auto document = std::make_unique<CQN_VeskDocument>();
    document->ResetTitle();
    // A page is added only when the new document has none, so the promised single page does not
    // become two.
    if (document->PageCount() == 0)
        document->AddNewPage();
    documents.push_back(std::move(document));
    current = documents.size() - 1;
    return *documents.back();
}

// With the list empty, index 0 is out of range too, so GetCurrentDocument answers null until
// AddDocument runs again.
void FakePanelHost::CloseAll()
{
    documents.clear();
    current = 0;
}

CQN_VeskDocument* FakePanelHost::GetCurrentDocument() const
{
    return current < documents.size() ? documents[current].get() : nullptr;
}

CQN_VeskDocument* FakePanelHost::GetDocument(std::size_t index) const
{
    return index < documents.size() ? documents[index].get() : nullptr;
}

// The action is tied to the document that is current now, while the commit looks the current
// document up again. Do not switch documents between the two.
std::unique_ptr<CQN_UndoAction_Vesk> FakePanelHost::CreateUndoAction(const CQN_WideString& name)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return nullptr;
    return std::make_unique<CQN_UndoAction_Vesk>(document, name);
}

// The call is counted before the checks, so Count reports it even when there is no document or no
// action and nothing is pushed.
void FakePanelHost::CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    Note("CommitUndoAction");
    if (CQN_VeskDocument* document = GetCurrentDocument(); document != nullptr && action != nullptr)
        document->GetUndoManager().Push(std::move(action));
}

void FakePanelHost::MarkDocumentChanged()
{
    Note("MarkDocumentChanged");
    if (CQN_VeskDocument* document = GetCurrentDocument())
        document->SetChanged(true);
}

// A disabled id is refused before it is recorded, so `commands` shows what was carried out, not
// what was tried. SetMatSize and SelectSavedMat record their ids without that check.
bool FakePanelHost::RunCommand(int commandId)
{
    if (!IsCommandEnabled(commandId))
        return false;
    commands.push_back(commandId);
    return true;
}

bool FakePanelHost::IsCommandEnabled(int commandId) const
{
    return std::find(disabledCommands.begin(), disabledCommands.end(), commandId) == disabledCommands.end();
}

void FakePanelHost::RefreshCanvas(unsigned flags)
{
    // The flag picks the name, so a refresh that includes the mat does not add to the plain
    // "RefreshCanvas" count.
    Note((flags & CanvasRenderMat) != 0 ? "RefreshCanvas(mat)" : "RefreshCanvas");
}

void FakePanelHost::RefreshLayers(bool toFirstRow)
{
    Note(toFirstRow ? "RefreshLayers(top)" : "RefreshLayers");
}

void FakePanelHost::RefreshPropertySections()
{
    Note("RefreshPropertySections");
}

void FakePanelHost::OnSelectionChanged(unsigned /*flags*/)
{
    Note("OnSelectionChanged");
}

void FakePanelHost::ToggleGrid() { Note("ToggleGrid"); }
void FakePanelHost::ToggleOutlinesOnly() { Note("ToggleOutlinesOnly"); }
void FakePanelHost::ToggleRegMarks() { Note("ToggleRegMarks"); }
void FakePanelHost::TogglePrintMargins() { Note("TogglePrintMargins"); }

void FakePanelHost::ShowHideGuidelines(bool show)
{
    Note(show ? "ShowGuidelines" : "HideGuidelines");
    if (CQN_VeskPage* page = GetCurrentPage())
        page->show_guidelines = show;
}

bool FakePanelHost::SetMatSize(int commandId)
{
    commands.push_back(commandId);
    return true;
}

bool FakePanelHost::SelectSavedMat(int commandId)
{
    commands.push_back(commandId);
    return true;
}

void FakePanelHost::ApplyDocumentUnits()
{
    Note("ApplyDocumentUnits");
}

// Both limits are exclusive: a factor of 100 or 0.01 leaves the former zoom in place, with no note
// of the call.
void FakePanelHost::ZoomAt(double factor, double /*x*/, double /*y*/)
{
    if (factor > 0.01 && factor < 100)
        zoom = factor;
}

bool FakePanelHost::SelectPage(int index)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    // The negative test must come before the cast, which would turn -1 into a huge unsigned value.
    if (document == nullptr || index < 0 || static_cast<std::size_t>(index) >= document->PageCount())
        return false;
    document->SetCurrentPage(document->GetPage(static_cast<std::size_t>(index)));
    return true;
}

bool FakePanelHost::MovePage(int from, int insertAt)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    return document != nullptr && document->MovePage(from, insertAt);
}

// Choosing the document that is already current answers false, just as an index past the end does.
bool FakePanelHost::SelectDocument(std::size_t index)
{
    if (index >= documents.size() || index == current)
        return false;
    current = index;
    return true;
}

void FakePanelHost::SelectFont(const FontRecord* font, int /*index*/, unsigned /*flags*/)
{
    selectedFonts.push_back(font);
}

void FakePanelHost::SetTextSize(double size)
{
    textSizes.push_back(size);
}

int FakePanelHost::Count(const std::string& name) const
{
    const auto it = notes.find(name);
    return it == notes.end() ? 0 : it->second;
}

// The flags are recorded first, so `addFlags` also holds calls that fail for want of a page or an
// object.
bool FakePanelHost::AddObject(std::unique_ptr<CQN_VeskObject> object, unsigned flags, double /*x*/, double /*y*/)
{
    addFlags.push_back(flags);
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr || object == nullptr)
        return false;
    // The plain pointer is taken before the move, which leaves `object` empty; the selection needs
    // it afterwards.
    CQN_VeskObject* added = object.get();
    if ((flags & AddWithoutUndo) != 0) { // the caller's own step records it
        if (!page->AddObject(std::move(object), 0, nullptr))
            return false;
        page->GetSelection().Clear();
        page->GetSelection().Add(added);
        return true;
    }
    std::unique_ptr<CQN_UndoAction_Vesk> action = CreateUndoAction(CQN_WideString("Add shape"));
    // The order matters: the undo state is saved before the page changes, and the redo state below
    // after the object is in. A failure at any of these points returns before anything is
    // committed or selected.
    if (action == nullptr || !action->SaveUndoState(0) || !page->AddObject(std::move(object), 0, action.get()))
        return false;
    action->FinishItems();
    (void)action->SaveRedoState(0);
    CommitUndoAction(std::move(action));
    page->GetSelection().Clear();
    page->GetSelection().Add(added);
    return true;
}

std::vector<std::string> FakePanelHost::UndoNames() const
{
    std::vector<std::string> names;
    if (const CQN_VeskDocument* document = GetCurrentDocument()) {
        const CQN_UndoManager_Vesk& manager = document->GetUndoManager();
        // The manager's index is the bound, so actions stored at or after it are not listed.
        for (std::size_t i = 0; i < manager.GetIndex(); ++i)
            if (const CQN_UndoAction_Vesk* action = manager.GetAction(i))
                names.push_back(action->name.ToUtf8String());
    }
    return names;
}

} // namespace panelfixtures
