// The state queries every panel shares, answered from the current document.
#include "panels/PanelHost.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/Object.h"

// Passes a missing document on as null; `GetSelection` builds on this and needs no document check
// of its own.
CQN_VeskPage* CQN_VeskPanelHost::GetCurrentPage() const
{
    CQN_VeskDocument* document = GetCurrentDocument();
    return document != nullptr ? document->GetCurrentPage() : nullptr;
}

CQN_VeskSelection* CQN_VeskPanelHost::GetSelection() const
{
    CQN_VeskPage* page = GetCurrentPage();
    return page != nullptr ? &page->GetSelection() : nullptr;
}

bool CQN_VeskPanelHost::AddGeneratedObject(std::unique_ptr<CQN_VeskObject> object)
{
    // Ownership passes to `AddObject` even when it fails. No position is given because the flag
    // centres the object in the view.
    return AddObject(std::move(object), AddAtViewCentre);
}

int CQN_VeskPanelHost::GetDocumentUnits() const
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    // Without a document the answer is 0, the same code as inches.
    return document != nullptr ? static_cast<int>(document->units) : 0;
}
