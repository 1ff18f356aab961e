/*
 * Borrowed tool objects are looked up by id, while the stack itself holds bare ids. An id without
 * an object hands null to the ToolCall functions.
 */
#include "canvas/ToolStack.h"

#include "canvas/ToolCalls.h"

CQN_VeskToolUI* CQN_VeskToolStack::GetCanvasTool(int id) const
{
    // Replace colour never goes on the stack; the text-circle and reserved ids name no tool.
    if (id < 0 || id >= ToInt(ToolId::ReplaceColor) || id == ToInt(ToolId::TextCircle) ||
        id == ToInt(ToolId::Reserved12))
        return nullptr;
    return tools_[static_cast<std::size_t>(id)];
}

bool CQN_VeskToolStack::PushCanvasTool(int id)
{
    // The comparison stops at the top, so pushing 0, 17, 0 leaves three entries and
    // ClearCanvasToolStack deactivates tool 0 twice.
    if (!ids_.empty() && ids_.back() == id)
        return false;
    if (!ids_.empty())
        ToolCall::Suspend(GetCanvasTool(ids_.back()));
    ToolCall::Activate(GetCanvasTool(id));
    ids_.push_back(id);
    return true;
}

void CQN_VeskToolStack::ClearCanvasToolStack()
{
    for (auto it = ids_.rbegin(); it != ids_.rend(); ++it)
        ToolCall::Deactivate(GetCanvasTool(*it));
    ids_.clear();
}
