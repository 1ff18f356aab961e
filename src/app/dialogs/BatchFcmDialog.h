#pragma once
/// File > "FCM Batch Convert...": SVG files, folders of them and archives
/// of the outside design shop dropped on the dialog are converted at once
/// into FCM cutting files in a chosen output folder, optionally keeping the
/// folders below the dropped folder. Each drop is one run on the interface
/// thread; the bar and the status line follow it.

#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <cstddef>
#include <string>
#include <vector>

class CQN_VeskWorkspaceUI;
class FcmBatchConverter;

class CQN_VeskBatchFcmDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Done = 2,
        IncludeSubfolders = 1169,
        PreserveStructure = 2041,
        ProgressBar = 2042,
        ChooseOutput = 2043,
        OutputFolderText = 2044,
        StatusText = 2045,
        SpareText = 2046,
        Instruction = 2047,
    };
    static constexpr int kTemplate = 865;
    static constexpr int kDialogId = 865;

    explicit CQN_VeskBatchFcmDialog(CQN_VeskWorkspaceUI& window);
    ~CQN_VeskBatchFcmDialog() override;
    [[nodiscard]] static Layout Template();

    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    /// True when the output folder exists, after asking for one when not.
    bool SaveControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    void OnFileDropped(const CQN_FilePath& path, int x, int y) override;
    bool EnsureOutputFolder() { return SaveControls(); }

    void ChooseOutputFolder();
    void OnFolderChosen(const CQN_FilePath& folder);
    /// Lists the folder's SVG files and taken archives; subfolders only with
    /// recurse. A link back to a folder on the way down is not followed.
    void AddFolder(const CQN_FilePath& folder, bool recurse);
    void AddFile(const CQN_FilePath& file);
    /// Converts the listed files; false when nothing was listed or there is
    /// no output folder.
    bool Convert();

    [[nodiscard]] const std::vector<CQN_FilePath>& Files() const { return files_; }
    [[nodiscard]] const CQN_FilePath& OutputFolder() const { return outputFolder_; }
    [[nodiscard]] int ProgressPosition() const { return progress_.GetPos(); }

    /// The check boxes' states, kept for the rest of the program's run.
    static bool includeSubfolders;
    static bool preserveStructure;

private:
    static void OnBatchBegin(std::size_t count, void* userData);
    static void OnBatchEnd(void* userData);
    static void OnBatchFile(std::size_t index, const CQN_FilePath& file, void* userData);
    /// `AddFolder` with the folders on the way down (`walking`, by their
    /// resolved paths), which it does not enter again.
    void AddFolderBelow(const CQN_FilePath& folder, bool recurse, std::vector<std::string>& walking);
    /// Unpacks a taken archive into a folder of its own and lists it.
    void AddArchive(const CQN_FilePath& archive);

    CQN_VeskWorkspaceUI& window_;
    CQN_FilePath outputFolder_;
    CQN_FilePath rootFolder_;
    std::vector<CQN_FilePath> archiveFolders_; ///< unpacked by the latest drop
    std::vector<CQN_FilePath> files_;
    const FcmBatchConverter* running_ = nullptr;
    CQN_ControlButton chooseOutput_;
    CQN_ControlStaticText outputText_;
    CQN_ControlCheckBox includeSubfolders_;
    CQN_ControlCheckBox preserveStructure_;
    CQN_ControlProgressBar progress_;
    CQN_ControlStaticText status_;
    CQN_ControlStaticText spare_;
};
