#pragma once
/// "Save to USB Drive": the folder and the file name of a cut that is saved
/// to a file instead of being sent to the machine. Save gives the driver the
/// path; Cancel leaves the driver as it was. The folder chosen last is kept
/// for the next run of the process.

#include "foundation/files/FilePath.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskCutHost;
class CQN_VeskDevice;

class CQN_VeskCutterSaveCutDialog : public CQN_Dialog
{
public:
    enum Item : int { Choose = 1924, Folder = 1925, Name = 1599, AddMarks = 1169 };
    static constexpr int kTemplate = 780;
    static constexpr int kDialogNumber = 2973;
    [[nodiscard]] static Layout Template();

    /// Both borrowed.
    CQN_VeskCutterSaveCutDialog(CQN_VeskCutHost& host, CQN_VeskDevice& driver);

    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnInitDialog() override { return InitControls(); }
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// The folder the dialog starts in: the one saved into last, also at an
    /// earlier start, or one chosen since in this process.
    [[nodiscard]] static CQN_FilePath& LastFolder();
    /// The output path given to the driver by Save.
    [[nodiscard]] const std::string& GetChosenPath() const { return chosen_; }
    /// Whether the cut is saved with its registration marks.
    [[nodiscard]] bool AddsMarks() const { return addMarks_; }

private:
    bool Save();
    void ChooseFolder();

    CQN_VeskCutHost& host_;
    CQN_VeskDevice& driver_;
    CQN_ControlButton choose_;
    CQN_ControlStaticText folderText_;
    CQN_ControlEditBox name_;
    CQN_ControlCheckBox addMarks_Box_;
    CQN_FilePath folder_;
    CQN_WideString suggested_;
    std::string chosen_;
    bool addMarks_ = false;
};
