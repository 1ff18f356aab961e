#pragma once
/// The questions the main window asks after a project was read whose
/// pictures or CSV data files are not where it says:
/// - "Image Missing" (986): relocate the picture, ignore it, or ignore all
///   further missing pictures;
/// - "Data Source Missing" (1389): relocate the data file or ignore it.
/// Both show the missing path; "Relocate..." (the default button) lets the
/// user choose the replacement, which ends the dialog with OK. A cancelled
/// choice leaves the dialog open. The dialog does not test the chosen file:
/// the caller relinks with it, and a file that cannot be read leaves its
/// users as if ignored.

#include "foundation/files/FilePath.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskDocument;
class CQN_VeskWorkspaceUI;
struct CQN_VeskProjectMissingFiles;

/// What tells one missing-file question from the other.
struct CQN_VeskMissingFileKind
{
    int templateNumber;
    const char* title;
    const char* explanation;
    bool offersIgnoreAll;
    /// Fills the chooser's filters and title.
    void (*describeChoice)(struct CQN_FileDialogRequest& request);
};

class CQN_VeskMissingFileDialog : public CQN_Dialog
{
public:
    enum Item : int { Path = 2435, Relocate = 2436, Ignore = 2, IgnoreAll = 3 };
    /// Results of the run besides OK (a replacement was chosen).
    static constexpr int kIgnored = kIdCancel;
    static constexpr int kIgnoreAll = kIdNo;

    CQN_VeskMissingFileDialog(const CQN_VeskMissingFileKind& kind, const CQN_WideString& missingPath)
        : kind_(kind), missingPath_(missingPath)
    {
    }
    [[nodiscard]] static Layout TemplateOf(const CQN_VeskMissingFileKind& kind);

    bool AttachControls() override;
    void UpdateControls() override;
    bool OnInitDialog() override { return InitControls(); }
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// The file the user chose; empty until then.
    [[nodiscard]] const CQN_FilePath& GetReplacement() const { return replacement_; }

private:
    void ChooseReplacement();

    const CQN_VeskMissingFileKind& kind_;
    CQN_WideString missingPath_;
    CQN_FilePath replacement_;
    CQN_ControlStaticText pathText_;
    CQN_ControlButton relocate_;
};

class CQN_VeskImageMissingDialog : public CQN_VeskMissingFileDialog
{
public:
    static const CQN_VeskMissingFileKind kKind;
    static constexpr int kTemplate = 986;
    explicit CQN_VeskImageMissingDialog(const CQN_WideString& missingPath)
        : CQN_VeskMissingFileDialog(kKind, missingPath)
    {
    }
};

class CQN_VeskDataSourceCsvMissingDialog : public CQN_VeskMissingFileDialog
{
public:
    static const CQN_VeskMissingFileKind kKind;
    static constexpr int kTemplate = 1389;
    explicit CQN_VeskDataSourceCsvMissingDialog(const CQN_WideString& missingPath)
        : CQN_VeskMissingFileDialog(kKind, missingPath)
    {
    }
};

/// Asks about every missing picture (until "Ignore All") and every missing
/// data file of the project just read into the document, in name order, and
/// relinks what the user relocated. Answers how many users took a new file.
int AskForMissingProjectFiles(CQN_VeskWorkspaceUI& window, CQN_VeskDocument& document,
                              const CQN_VeskProjectMissingFiles& missing);

void RegisterMissingFileDialogs();
