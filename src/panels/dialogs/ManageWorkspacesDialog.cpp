/*
 * Shows the names of the host's workspace layouts in a list and lets the user rename or delete the
 * chosen one. The layouts stay in the host's own vector and are changed there at once; closing the
 * dialog takes nothing back. A row number is also an index into that vector, so the list is
 * rebuilt after a change to keep the two in step. Commands go through SelectedLayout to learn
 * which layout is meant.
 */
#include "panels/dialogs/ManageWorkspacesDialog.h"

#include "options/WorkspaceLayout.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarsText.h"
#include "panels/dialogs/RenameDialog.h"
#include "ui/core/MessageBox.h"

Layout CQN_VeskManageWorkspaceDialog::Template()
{
    return Window("Manage Workspaces",
                  Column({Row({ListView(List).Columns({"Name"}).Lines(10).Chars(40).Grow(1),
                               Column({Button(Rename, "Rename...").Disabled(), Button(Delete, "Delete").Disabled(),
                                       Stretch()})})
                              .Grow(1),
                          Buttons({Button(Ok, "OK").Default()})}));
}

bool CQN_VeskManageWorkspaceDialog::OnInitDialog()
{
    Bind(list, List);
    Bind(rename, Rename);
    Bind(remove, Delete);
    rename.Enable(false);
    remove.Enable(false);
    list.SetColumns({BarsText(659, "Name")});
    UpdateControls();
    return true;
}

void CQN_VeskManageWorkspaceDialog::UpdateControls()
{
    list.DeleteAllItems();
    const auto& layouts = host_.GetWorkspaceLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Param;
        item.item = static_cast<int>(i);
        item.text = layouts[i].name;
        // The parameter carries the layout's index as well, the same number as the row at the time
        // of filling.
        item.param = static_cast<std::intptr_t>(i);
        list.InsertItem(item);
    }
}

// Gives -1 both when no row is chosen and when the row lies past the end of the host's layouts, so
// callers need only test for a negative number before indexing.
int CQN_VeskManageWorkspaceDialog::SelectedLayout() const
{
    const int row = list.GetFirstSelectedIndex();
    return row >= 0 && static_cast<std::size_t>(row) < host_.GetWorkspaceLayouts().size() ? row : -1;
}

void CQN_VeskManageWorkspaceDialog::UpdateButtons()
{
    const bool chosen = SelectedLayout() >= 0;
    rename.Enable(chosen);
    remove.Enable(chosen);
}

bool CQN_VeskManageWorkspaceDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Ok:
        SaveControls();
        EndModal(kIdOk);
        return true;
    case Cancel: EndModal(kIdCancel); return true;
    case Delete: DeleteSelected(); return true;
    // Whatever the list reports, the buttons are worked out again from the selection, so the
    // notification code needs no test.
    case List: UpdateButtons(); return true;
    case Rename: RenameSelected(); return true;
    default: return false;
    }
}

void CQN_VeskManageWorkspaceDialog::DeleteSelected()
{
    const int index = SelectedLayout();
    if (index < 0)
        return;
    auto& layouts = host_.GetWorkspaceLayouts();
    MessageBoxRequest request;
    int answer = 0;
    InitMessageBoxRequest(request, this,
                          MessageBoxStyle::YesNoCancel | MessageBoxStyle::IconWarning | MessageBoxStyle::SetForeground,
                          {}, &answer);
    ShowMessageBoxFormatted(request, BarsText(721, "Delete Workspace"),
                            BarsText(799, "Are you sure you want to delete the workspace \"%s\""),
                            layouts[static_cast<std::size_t>(index)].name);
    // Only an explicit Yes deletes. No, Cancel and the initial 0 all leave the layouts alone.
    if (answer != kIdYes)
        return;
    // The row chosen now: the list may have changed while the box was open.
    const int now = SelectedLayout();
    if (now < 0)
        return;
    layouts.erase(layouts.begin() + now);
    UpdateControls();
    // The rebuilt list has no chosen row, so both buttons go off until the user picks one again.
    rename.Enable(false);
    remove.Enable(false);
}

bool CQN_VeskManageWorkspaceDialog::ValidateName(const CQN_WideString& name, CQN_Dialog* owner) const
{
    if (name.IsEmpty()) {
        // The message is passed as an argument to "%s" rather than as the format, so a percent
        // sign in its text would be shown as it is.
        ShowErrorBoxFormatted(owner, BarsText(133, "Error"), CQN_WideString("%s"),
                              BarsText(295, "Please enter a name for your workspace"));
        return false;
    }
    for (const CQN_VeskWorkspaceLayout& layout : host_.GetWorkspaceLayouts())
        if (layout.name.Equals(name.View(), false)) {
            ShowErrorBoxFormatted(owner, BarsText(133, "Error"), CQN_WideString("%s"),
                                  BarsText(296, "A workspace with that name already exists. Would you like to "
                                                "replace it?"));
            return false;
        }
    return true;
}

void CQN_VeskManageWorkspaceDialog::RenameSelected()
{
    const int index = SelectedLayout();
    if (index < 0)
        return;
    auto& layouts = host_.GetWorkspaceLayouts();
    RenameRequest request;
    request.title = "Rename Workspace";
    request.label = "Name:";
    request.name = layouts[static_cast<std::size_t>(index)].name;
    // The rename dialog calls this with itself as owner, so an error box opens over it. The
    // captured pointer stays valid because the request lives only within this method.
    request.validator = [this](const CQN_WideString& name, int, CQN_Dialog* owner) {
        return ValidateName(name, owner);
    };
    // The name is written to the layout only after the rename dialog has been confirmed; otherwise
    // the layout, the list and the selection stay as they were.
    if (!RunRenameDialog(request, this))
        return;
    layouts[static_cast<std::size_t>(index)].name = request.name;
    UpdateControls();
    // The rebuild lost the selection; choosing the same row again keeps the renamed layout ready
    // for another command.
    list.SelectItem(index, true);
}
