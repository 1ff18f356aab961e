// The Edit menu of the main window: undo, redo and the selection commands.
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoManager.h"

bool CQN_VeskWorkspaceUI::Undo()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || !document->GetUndoManager().Undo())
        return false;
    ShowCurrentDocument();
    return true;
}

bool CQN_VeskWorkspaceUI::Redo()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || !document->GetUndoManager().Redo())
        return false;
    ShowCurrentDocument();
    return true;
}

bool CQN_VeskWorkspaceUI::SelectAll(bool select)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    if (page == nullptr)
        return false;
    page->SelectAll(select);
    ShowCurrentDocument();
    return true;
}
