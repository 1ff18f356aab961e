/*
 * Gives new workspace layouts their starting name and popped-out window boxes, and finds layouts
 * by name.
 */
#include "options/WorkspaceLayout.h"

namespace {
constexpr std::uint32_t kNewLayoutNameString = 722;
}

CQN_VeskWorkspaceLayout::CQN_VeskWorkspaceLayout()
{
    name.LoadResourceString(kNewLayoutNameString);
    // Without this the boxes would keep their default width and height of 0.
    poppedOutWindow.fill(CQN_WindowBox{0, 0, 100, 100});
}

CQN_VeskWorkspaceLayout* FindWorkspace(std::vector<CQN_VeskWorkspaceLayout>& layouts,
                                       const CQN_WideString& name)
{
    for (auto& layout : layouts)
        if (layout.name.Equals(name, false))
            return &layout;
    return nullptr;
}
