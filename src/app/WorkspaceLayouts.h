#pragma once
/// Where the main window and the library window go on a first start, and the
/// small dialog that names a saved workspace layout. The main window's
/// layout operations (WorkspaceLayouts.cpp) use both.

#include "foundation/system/SystemInfo.h"
#include "options/AppOptions.h"
#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"

/// The placement of a first start (or of a reset layout) in screen pixels.
struct CQN_VeskInitialBounds
{
    CQN_WindowRect main;    ///< left, top, right, bottom
    CQN_WindowRect library; ///< left, top, right, bottom
};

/// The main window at most 1400 x 1400 and at least 680 x 480, centred on
/// the work area with room for its frame; the library window half its width
/// and 300 high at its bottom, left of the properties column, kept inside the
/// work area.
[[nodiscard]] CQN_VeskInitialBounds InitialWorkspaceBounds(const CQN_ScreenRect& workArea);

/// Save Workspace: one text box for the layout's name. The caller owns it
/// and replaces a saved layout of that name once the dialog ends with OK.
class CQN_VeskSaveWorkspaceDialog : public CQN_Dialog
{
public:
    enum Item : int { Name = 1162 };
    static constexpr int kTemplate = 299;
    static constexpr int kDialogId = 2111;
    /// Borrows the saved layouts that a new name is compared with.
    explicit CQN_VeskSaveWorkspaceDialog(const std::vector<CQN_VeskWorkspaceLayout>& saved) : saved_(saved) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    /// An empty name is told and keeps the dialog open; the name of a saved
    /// layout (in any letter case) asks whether to replace it, and No keeps
    /// the dialog open for another name.
    bool SaveControls() override;
    CQN_ControlEditBox nameBox;
    CQN_WideString name;

private:
    const std::vector<CQN_VeskWorkspaceLayout>& saved_;
};
