// The "Recovered Projects" list of the welcome screen.
#include "app/dialogs/RecoveredDocsDialog.h"

#include "app/WorkspaceUI.h"
#include "imaging/codecs/Png.h"

#include <filesystem>
#include <system_error>

// The list calls back for a project's picture and for the text to show, so both callbacks are set
// here, ahead of the first Refresh in OnInitDialog. They capture `this`, so the dialog must stay
// where it was built, and both borrowed references must outlive it.
CQN_VeskRecoveredDocsUI::CQN_VeskRecoveredDocsUI(CQN_VeskWorkspaceUI& window, std::vector<CQN_FilePath>& recovered)
    : window_(window), recovered_(recovered)
{
    view_.pixelScroll = true;
    thumbs_.SetHost(&view_);
    thumbs_.SetPreviewLoader([this](const CQN_FilePath& path, CQN_Image& picture) {
        // Loads into a local image first, so `picture` stays as it was when there is no preview or
        // it has no pixels.
        CQN_ImagePng png;
        if (!window_.LoadProjectPreview(path, png) || !png.HasPixels())
            return false;
        picture = png;
        return true;
    });
    thumbs_.infoText = [this](const CQN_WideString& text) { (void)info_.SetText(text); };
}

Layout CQN_VeskRecoveredDocsUI::Template()
{
    return Window("Recovered Projects", Column({
                                            Label(Info),
                                            Row({Canvas(Projects, "recoveredthumbs")
                                                     .MinSize(440, 330)
                                                     .Grow(1)
                                                     .Name("Recovered projects"),
                                                 ScrollBar(Scroll).Vertical().Name("Scroll the projects")})
                                                .Grow(1),
                                            Row({Button(RemoveAll, "Remove All"), Stretch(),
                                                 Buttons({Button(kIdOk, "Open").Default(), Button(kIdCancel, "Cancel")})}),
                                        })
                                            .Resizable());
}

bool CQN_VeskRecoveredDocsUI::OnInitDialog()
{
    Bind(bar_, Scroll);
    view_.SetBars(nullptr, &bar_);
    Bind(thumbs_, Projects);
    // Bound before Refresh, so that text passed to infoText has a label to go to.
    Bind(info_, Info);
    info_.SetWindowText(CQN_WideString());
    thumbs_.Refresh(recovered_);
    // With -1 nothing is selected, and SaveControls then refuses to close the list.
    thumbs_.SetSelectedIndex(recovered_.empty() ? -1 : 0);
    return true;
}

bool CQN_VeskRecoveredDocsUI::SaveControls()
{
    const int index = thumbs_.GetSelectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= recovered_.size())
        return false; // nothing chosen: the list stays open
    // An index into recovered_, so it holds only while that list keeps its order.
    chosen_ = index;
    return true;
}

bool CQN_VeskRecoveredDocsUI::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == RemoveAll) {
        RemoveAllProjects();
        // Ends as Cancel because the emptied list has nothing to open.
        EndModal(kIdCancel);
        return true;
    }
    return false;
}

bool CQN_VeskRecoveredDocsUI::OnControlNotify(int code, CQN_Control* sender)
{
    if (sender != &thumbs_ || code != CQN_VeskControlRecoveredDocsThumbs::kNotifyChosen)
        return false;
    // Takes the same command as the Open button, so both ways share one path.
    DispatchCommand(kIdOk, {});
    return true;
}

void CQN_VeskRecoveredDocsUI::RemoveAllProjects()
{
    for (const CQN_FilePath& path : recovered_) {
        // Errors are dropped so that one file that cannot be deleted does not stop the rest.
        std::error_code ignored;
        const std::filesystem::path file(path.GetPathUtf8());
        std::filesystem::remove(file, ignored);
        const std::filesystem::path folder = file.parent_path();
        // Two projects in one folder: after the first the folder still holds a file and stays,
        // after the second it goes. A bare file name has no parent folder to test.
        if (!folder.empty() && std::filesystem::is_empty(folder, ignored))
            std::filesystem::remove(folder, ignored);
    }
    recovered_.clear();
    thumbs_.Refresh(recovered_);
}
