#include "canvas/FakeToolHost.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "project/ProjectPageCodec.h"

namespace canvasfixtures {

FakeToolHost::FakeToolHost() : list_(true)
{
    RegisterProjectPageCodec();
    document_ = list_.AddDocument(std::make_unique<CQN_VeskDocument>());
    document_->AddNewPage();
    document_->zoom = 1.0;
    tools = CreateCanvasTools(*this);
    SetCurrentTool(ToolId::Arrow);
}

FakeToolHost::~FakeToolHost()
{
    EndDrag(false);
}

void FakeToolHost::DeviceToMat(double x, double y, double& matX, double& matY) const
{
    const double scale = GetZoom() * 96.0;
    matX = (x - scrollX) / scale;
    matY = (y - scrollY) / scale;
}

void FakeToolHost::MatToDevice(double matX, double matY, double& x, double& y) const
{
    const double scale = GetZoom() * 96.0;
    x = matX * scale + scrollX;
    y = matY * scale + scrollY;
}

void FakeToolHost::ShowErrorBox(const CQN_WideString& caption, const CQN_WideString& text)
{
    errorCaption = caption;
    errorText = text;
}

CQN_VeskToolUI* FakeToolHost::GetTool(ToolId id) const
{
    const auto index = static_cast<std::size_t>(ToInt(id));
    return index < tools.size() ? tools[index].get() : nullptr;
}

ToolId FakeToolHost::ToolStackBottom() const
{
    return stack.empty() ? ToolId::Arrow : stack.front();
}

ToolId FakeToolHost::ToolStackBelowTop() const
{
    return stack.size() < 2 ? ToolStackBottom() : stack[stack.size() - 2];
}

bool FakeToolHost::PushTool(ToolId id)
{
    if (!stack.empty() && stack.back() == id)
        return false;
    if (!stack.empty())
        if (CQN_VeskToolUI* below = GetTool(stack.back()))
            below->Suspend();
    if (CQN_VeskToolUI* tool = GetTool(id))
        tool->Activate();
    stack.push_back(id);
    if (current != id)
        if (CQN_VeskToolUI* previous = GetTool(current))
            previous->Finish();
    current = id;
    document_->tool_id = ToInt(id);
    return true;
}

void FakeToolHost::SetCurrentTool(ToolId id)
{
    while (!stack.empty()) {
        if (CQN_VeskToolUI* tool = GetTool(stack.back()))
            tool->Deactivate();
        stack.pop_back();
    }
    PushTool(id);
}

void FakeToolHost::PopTemporaryTools()
{
    if (stack.size() < 2)
        return;
    if (CQN_VeskToolUI* tool = GetTool(current))
        tool->LeaveTemporary();
    const ToolId base = stack.front();
    while (!stack.empty()) {
        if (CQN_VeskToolUI* tool = GetTool(stack.back()))
            tool->Deactivate();
        stack.pop_back();
    }
    current = base;
    document_->tool_id = ToInt(base);
    if (CQN_VeskToolUI* tool = GetTool(base))
        tool->Activate();
    stack.push_back(base);
    if (CQN_VeskToolUI* tool = GetTool(base))
        tool->Resume();
}

CQN_CanvasPoint FakeToolHost::ToCanvas(double x, double y) const
{
    CQN_CanvasPoint point;
    MatToDevice(x, y, point.x, point.y);
    return point;
}

bool FakeToolHost::Press(double x, double y, unsigned keyFlags)
{
    keys = keyFlags;
    pointer = ToCanvas(x, y);
    CQN_VeskToolUI* tool = Current();
    return tool != nullptr && tool->OnMouseDown(pointer, keyFlags);
}

bool FakeToolHost::Move(double x, double y, unsigned keyFlags)
{
    keys = keyFlags;
    pointer = ToCanvas(x, y);
    CQN_VeskToolUI* tool = Current();
    return tool != nullptr && tool->OnMouseMove(pointer, keyFlags);
}

bool FakeToolHost::Release(double x, double y, unsigned keyFlags)
{
    keys = keyFlags;
    pointer = ToCanvas(x, y);
    CQN_VeskToolUI* tool = Current();
    const bool handled = tool != nullptr && tool->OnMouseUp(pointer, keyFlags);
    PopTemporaryTools();
    return handled;
}

void FakeToolHost::DragMat(double x0, double y0, double x1, double y1, unsigned keyFlags)
{
    Press(x0, y0, keyFlags);
    Move((x0 + x1) / 2, (y0 + y1) / 2, keyFlags);
    Move(x1, y1, keyFlags);
    Release(x1, y1, keyFlags);
}

bool FakeToolHost::Undo()
{
    document_->GetUndoManager().mode = UndoMode::UndoCommand;
    if (CQN_VeskToolUI* tool = Current())
        tool->Finish();
    PopTemporaryTools();
    const bool undone = document_->GetUndoManager().Undo();
    document_->GetUndoManager().mode = UndoMode::Idle;
    if (document_->penNodeCount > 0)
        if (CQN_VeskToolUI* tool = Current())
            tool->AfterUndo();
    return undone;
}

bool FakeToolHost::Redo()
{
    document_->GetUndoManager().mode = UndoMode::RedoCommand;
    if (CQN_VeskToolUI* tool = Current())
        tool->Finish();
    PopTemporaryTools();
    const bool redone = document_->GetUndoManager().Redo();
    document_->GetUndoManager().mode = UndoMode::Idle;
    return redone;
}

std::vector<std::string> FakeToolHost::UndoNames() const
{
    std::vector<std::string> names;
    const CQN_UndoManager_Vesk& manager = document_->GetUndoManager();
    for (std::size_t i = manager.GetIndex(); i > 0; --i)
        names.push_back(manager.GetAction(i - 1)->name.ToUtf8());
    return names;
}

} // namespace canvasfixtures
