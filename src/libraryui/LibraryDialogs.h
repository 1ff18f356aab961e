#pragma once
/// The small dialogs of the libraries: "Mat Template" (948), which lays a
/// template of the mat templates library on the current page, "Add Folder"
/// (591), which names a new library folder and may make it a shortcut to a
/// folder elsewhere, and the warning that precedes a shortcut (973).

#include "library/MyLibraryManager.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskAppOptions;
class CQN_VeskPage;
struct CQN_VeskContentContext;

class CQN_VeskMyCanvasDialog : public CQN_Dialog
{
public:
    enum Item : int { List = 9481, Background = 9482 };
    static constexpr int kTemplate = 948;

    CQN_VeskMyCanvasDialog(CQN_VeskMyLibraryManager& templates, const CQN_VeskContentContext& content,
                           CQN_VeskPage& page);
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    /// OK: the chosen template lies on the page, shown; without a choice the
    /// dialog stays open.
    bool SaveControls() override;
    /// Makes the template of that row the chosen one.
    bool SelectTemplate(int index);
    /// The templates listed, in order.
    [[nodiscard]] const std::vector<EntryPtr>& GetTemplates() const { return templates_; }

private:
    CQN_VeskMyLibraryManager& library_;
    const CQN_VeskContentContext& content_;
    CQN_VeskPage& page_;
    std::vector<EntryPtr> templates_;
    CQN_ControlListView list_;
    CQN_ControlCheckBox background_;
};

/// The warning shown before a shortcut folder is added while the option
/// `shortcut_warn` is set; OK stores "Do not show again" in that option.
class CQN_VeskShortcutWarningDialog : public CQN_Dialog
{
public:
    enum Item : int { Message = 1168, DoNotShowAgain = 1169 };
    static constexpr int kTemplate = 973;
    static constexpr int kDialogId = 973;

    explicit CQN_VeskShortcutWarningDialog(CQN_VeskAppOptions& options) : options_(options) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool SaveControls() override;

private:
    CQN_VeskAppOptions& options_;
    CQN_ControlCheckBox doNotShowAgain_;
};

/// "Add Folder" for a parent folder: the new folder's name, and whether it
/// is a shortcut to an existing folder elsewhere, which "Choose Folder..."
/// picks and the text beside it shows.
class CQN_VeskMyLibraryAddFolderDialog : public CQN_Dialog
{
public:
    enum Item : int { Name = 1774, Shortcut = 1169, ChooseFolder = 1772, Target = 1773 };
    static constexpr int kTemplate = 591;
    static constexpr int kDialogId = 2950;

    /// Runs the shortcut warning (modal, owned by this dialog); the
    /// application's dialog runner in the program.
    using WarningRunner = std::function<void(CQN_VeskShortcutWarningDialog&)>;

    CQN_VeskMyLibraryAddFolderDialog(const CQN_FilePath& parent, CQN_VeskAppOptions& options, WarningRunner warn)
        : parent_(parent), options_(options), warn_(std::move(warn))
    {
    }
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    /// OK needs a plain name (no separator, not "." or ".."), not taken in
    /// the parent, and for a shortcut a chosen folder; each refusal says why.
    bool SaveControls() override;

    /// After OK: the new folder's path, whether it is a shortcut, and its target.
    [[nodiscard]] const CQN_FilePath& GetFolderPath() const { return folder_; }
    [[nodiscard]] bool IsShortcut() const { return shortcut_; }
    [[nodiscard]] const CQN_FilePath& GetTarget() const { return target_; }

private:
    void ChooseTarget();
    void ShowShortcutControls();

    CQN_FilePath parent_;
    CQN_VeskAppOptions& options_;
    WarningRunner warn_;
    CQN_ControlEditBox name_;
    CQN_ControlStaticText targetText_;
    CQN_ControlButton choose_;
    CQN_ControlCheckBox shortcutBox_;
    CQN_FilePath folder_, target_, chosen_;
    bool shortcut_ = false;
};

/// Makes the folder of an Add Folder dialog: a new folder, or a symbolic
/// link to the target. False when it cannot be made or the name is taken.
[[nodiscard]] bool CreateLibraryFolder(const CQN_VeskMyLibraryAddFolderDialog& dialog);

void RegisterLibraryDialogTemplates();
