#pragma once
/// The two small dialogs that name things in a library folder and make the
/// change on disk before they close: "Add Folder" / "Rename Folder"
/// (template 355) and "Rename File" (template 359). A dialog that answers OK
/// has already created or renamed; its caller only shows the change. Both
/// borrow the entry they work on and are built on the caller's stack.

#include "library/FileEntry.h"
#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"

/// A name on disk holds at most 254 bytes of UTF-8, within the 255 that a
/// file system allows; a longer text is cut.
inline constexpr std::size_t kLibraryNameLimit = 254;

/// The typed name as the dialogs use it: its longest start of whole
/// characters that fits `limit` bytes of UTF-8.
[[nodiscard]] CQN_WideString TrimLibraryName(const CQN_WideString& typed,
                                             std::size_t limit = kLibraryNameLimit);
/// A name that stays inside its folder: no separator, not "." or "..".
[[nodiscard]] bool IsPlainLibraryName(const CQN_WideString& name);

class CQN_VeskSvgAddFolderDialog : public CQN_Dialog
{
public:
    enum Item : int { Name = 1222 };
    enum class Mode : int { Add = 0, Rename = 1 };
    static constexpr int kTemplate = 355;
    static constexpr int kDialogId = 2124;

    /// The folder to add into (Add) or to rename (Rename).
    CQN_VeskSvgAddFolderDialog(CQN_VeskFileEntry& folder, Mode mode) : folder_(folder), mode_(mode) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    void UpdateControls() override;
    /// Creates or renames; false keeps the dialog open with the typed name.
    bool SaveControls() override;

    /// Add mode, after OK: the folder made.
    [[nodiscard]] const CQN_FilePath& GetResultPath() const { return result_; }

private:
    CQN_VeskFileEntry& folder_;
    Mode mode_;
    CQN_FilePath result_;
    CQN_ControlEditBox name_;
};

class CQN_VeskSvgRenameFileDialog : public CQN_Dialog
{
public:
    enum Item : int { Name = 1223 };
    static constexpr int kTemplate = 359;
    static constexpr int kDialogId = 2125;

    explicit CQN_VeskSvgRenameFileDialog(CQN_VeskFileEntry& file) : file_(file) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    void UpdateControls() override;
    /// Renames the file; after OK the entry's path is the new one (its name
    /// and title stay until the folder is shown again).
    bool SaveControls() override;

private:
    CQN_VeskFileEntry& file_;
    CQN_ControlEditBox name_;
};
