#include "canvas/FakeCanvasHost.h"

#include <algorithm>

#include "canvas/ControlMatUI.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"

void FakeCanvasHost::GetCanvasScrollPos(int& x, int& y) const
{
    x = scrollX;
    y = scrollY;
}

void FakeCanvasHost::ScrollCanvasTo(int x, int y)
{
    scrollX = std::clamp(x, 0, maxScrollX);
    scrollY = std::clamp(y, 0, maxScrollY);
    if (canvas != nullptr)
        canvas->ScrollChanged();
}

void FakeCanvasHost::SetCanvasScrollRange(int maxX, int maxY)
{
    maxScrollX = std::max(0, maxX);
    maxScrollY = std::max(0, maxY);
}

std::unique_ptr<CQN_UndoAction_Vesk> FakeCanvasHost::CreateUndoAction(const CQN_WideString& name, int tag)
{
    if (document == nullptr)
        return nullptr;
    return std::make_unique<CQN_UndoAction_Vesk>(document, name, tag);
}

void FakeCanvasHost::CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    ++commits;
    if (document != nullptr && action != nullptr)
        document->GetUndoManager().Push(std::move(action));
}

void FakeCanvasHost::SetTool(int toolId, int /*flag*/)
{
    toolsSet.push_back(toolId);
    if (document != nullptr)
        document->tool_id = toolId;
    if (canvas != nullptr)
        canvas->SelectTool(toolId, true);
}
