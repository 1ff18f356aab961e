#pragma once
/// The Manage Workspaces dialog: renames and deletes the saved workspace
/// layouts that the main window keeps and lists in its workspace menu.
/// Changes act on the list at once; there is nothing to undo or to cancel,
/// and the main window rebuilds its menu after the dialog.

#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"

class CQN_VeskPanelHost;

class CQN_VeskManageWorkspaceDialog : public CQN_Dialog
{
public:
    enum Item : int { Ok = 1, Cancel = 2, List = 1161, Rename = 1163, Delete = 1160 };
    static constexpr int kTemplate = 300;
    static constexpr int kDialogId = 2112;

    explicit CQN_VeskManageWorkspaceDialog(CQN_VeskPanelHost& host) : host_(host) {}
    [[nodiscard]] static Layout Template();

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// Rename and Delete follow the row chosen in the list.
    void UpdateButtons();
    /// Asks, then deletes the chosen layout.
    void DeleteSelected();
    void RenameSelected();
    /// The check of a new name for layout `index`: not empty, and unlike the
    /// name of every layout (this one included), whatever the letter case.
    bool ValidateName(const CQN_WideString& name, CQN_Dialog* owner) const;

    CQN_ControlListView list;
    CQN_ControlButton rename;
    CQN_ControlButton remove;

private:
    /// The chosen row when it names a layout, else -1.
    [[nodiscard]] int SelectedLayout() const;

    CQN_VeskPanelHost& host_;
};
