// The behaviour every tool has until it overrides an operation.
#include "canvas/tools/Tool.h"

#include "canvas/ToolHost.h"
#include "document/page/Page.h"

bool CQN_VeskToolUI::OnClick(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseDown(point, keys);
    OnMouseUp(point, keys);
    return false;
}

bool CQN_VeskToolUI::OnClickMove(const CQN_CanvasPoint& point, unsigned keys)
{
    // The answer to the move is dropped; the press alone decides.
    OnMouseMove(point, keys);
    return OnMouseDown(point, keys);
}

bool CQN_VeskToolUI::OnDelete()
{
    CQN_VeskToolHost& host = Host();
    host.DeleteSelection();
    // Reported after the deletion, so that the host looks at the new selection.
    host.OnSelectionChanged(false);
    host.RefreshCanvas();
    host.RefreshLayers();
    return true;
}

void CQN_VeskToolUI::SelectAll()
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskPage* page = host.GetPage();
    if (page == nullptr)
        return;
    page->SelectAll(true);
    host.Redraw();
    host.OnSelectionChanged(false);
}

void CQN_VeskToolUI::Deactivate()
{
    // Going from 1 to 0 calls the hook. A surplus call goes from 0 to -1 and is set back to 0
    // without calling it again.
    --activationCount_;
    if (activationCount_ == 0)
        OnLastDeactivate();
    else if (activationCount_ < 0)
        activationCount_ = 0;
}
