// The "Recovered Projects" list of the welcome screen.
#include "app/dialogs/RecoveredDocsDialog.h"

#include "app/WorkspaceUI.h"

#include <filesystem>
#include <system_error>

CQN_VeskRecoveredDocsUI::CQN_VeskRecoveredDocsUI(CQN_VeskWorkspaceUI& window, std::vector<CQN_FilePath>& recovered)
    : window_(window), recovered_(recovered)
{
}

Layout CQN_VeskRecoveredDocsUI::Template()
{
    return Window("Recovered Projects", Column({
                                            Label(Info),
                                            ListView(Projects).MinSize(360, 220),
                                            Row({Button(RemoveAll, "Remove All"), Stretch(),
                                                 Buttons({Button(kIdOk, "Open").Default(), Button(kIdCancel, "Cancel")})}),
                                        })
                                            .Resizable());
}

bool CQN_VeskRecoveredDocsUI::OnInitDialog()
{
    Bind(list_, Projects);
    Bind(info_, Info);
    info_.SetWindowText(CQN_WideString());
    for (std::size_t i = 0; i < recovered_.size(); ++i) {
        CQN_ListViewItem row;
        row.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Param;
        row.item = static_cast<int>(i);
        row.text = CQN_WideString(recovered_[i].GetFileName());
        row.param = static_cast<std::intptr_t>(i);
        (void)list_.InsertItem(row);
    }
    if (!recovered_.empty())
        (void)list_.SelectItem(0, true);
    return true;
}

bool CQN_VeskRecoveredDocsUI::SaveControls()
{
    const int index = list_.GetFirstSelectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= recovered_.size())
        return false; // nothing chosen: the list stays open
    chosen_ = index;
    return true;
}

bool CQN_VeskRecoveredDocsUI::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == Projects && info.code == CommandCode::DoubleClicked) {
        DispatchCommand(kIdOk, {});
        return true;
    }
    if (id == RemoveAll) {
        RemoveAllProjects();
        EndModal(kIdCancel);
        return true;
    }
    return false;
}

void CQN_VeskRecoveredDocsUI::RemoveAllProjects()
{
    for (const CQN_FilePath& path : recovered_) {
        std::error_code ignored;
        const std::filesystem::path file(path.GetPathUtf8());
        std::filesystem::remove(file, ignored);
        const std::filesystem::path folder = file.parent_path();
        if (!folder.empty() && std::filesystem::is_empty(folder, ignored))
            std::filesystem::remove(folder, ignored);
    }
    recovered_.clear();
    (void)list_.DeleteAllItems();
}
