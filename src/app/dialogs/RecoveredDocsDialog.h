#pragma once
/// "Recovered Projects": the projects restored from a run that did not end
/// properly, by picture and name. Choosing one (a click, or Open with the
/// selected one) opens it as a new, unsaved project;
/// "Remove All" deletes the restored files (and the folders they leave
/// empty) and closes the list. The list is the main window's; the dialog
/// borrows it.

#include "foundation/files/FilePath.h"
#include "ui/controls/ProjectThumbs.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <vector>

class CQN_VeskWorkspaceUI;

class CQN_VeskRecoveredDocsUI : public CQN_Dialog
{
public:
    enum Item : int { RemoveAll = 2395, Projects = 2396, Scroll = 2397, Info = 2398 };
    static constexpr int kTemplate = 970;
    static constexpr int kDialogId = 970;

    CQN_VeskRecoveredDocsUI(CQN_VeskWorkspaceUI& window, std::vector<CQN_FilePath>& recovered);
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    /// Open: the chosen project opens once the dialog has ended.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    [[nodiscard]] CQN_VeskControlRecoveredDocsThumbs& Thumbs() { return thumbs_; }
    /// The index chosen with Open, or -1.
    [[nodiscard]] int Chosen() const { return chosen_; }

private:
    void RemoveAllProjects();

    CQN_VeskWorkspaceUI& window_;
    std::vector<CQN_FilePath>& recovered_;
    CQN_ControlScrollBar bar_;
    CQN_ControlScrollView view_;
    CQN_VeskControlRecoveredDocsThumbs thumbs_;
    CQN_ControlStaticText info_;
    int chosen_ = -1;
};
