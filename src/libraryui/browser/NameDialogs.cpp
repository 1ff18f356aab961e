// The name dialogs of the library folders and files.
#include "libraryui/browser/NameDialogs.h"

#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Puts up the two name dialogs and carries out the change on disk while the dialog is still open.
// OnInitDialog binds the edit box and has UpdateControls fill it. SaveControls then reads the text
// through ReadName, which cuts it to length, tests it with IsPlainLibraryName, and looks for
// something already at the target before creating or renaming. Each refusal shows a message and
// returns false; true means that the disk already matches the typed name.
enum Strings : std::uint32_t {
    kError = 133,
    kCannotCreateFolder = 321,
    kCannotRenameFolder = 322,
    kFolderExists = 325,
    kEnterFolderName = 326,
    kFileExists = 327,
    kCannotRenameFile = 328,
};

CQN_WideString ReadName(const CQN_ControlEditBox& box)
{
    CQN_WideString typed;
    (void)box.GetText(typed);
    return TrimLibraryName(typed);
}

/// Whether the target names the very file or folder being renamed, as a
/// change of letter case does on a file system that ignores case.
bool IsSameItem(const CQN_FilePath& a, const CQN_FilePath& b)
{
    // The error_code overload reports a failure instead of throwing. A target that can't be
    // compared therefore counts as a different item, and the rename is refused.
    std::error_code ec;
    return std::filesystem::equivalent(a.GetPathUtf8(), b.GetPathUtf8(), ec) && !ec;
}

} // namespace

// Walks the UTF-16 text one character at a time, adding up UTF-8 sizes, and stops at the first
// that would pass the limit. With limit 5, "aé€" costs 1 + 2 + 3: after "é" the sum is 3, "€"
// would make it 6, so "aé" is returned.
CQN_WideString TrimLibraryName(const CQN_WideString& typed, std::size_t limit)
{
    const std::u16string_view text = typed.View();
    std::size_t bytes = 0, kept = 0;
    while (kept < text.size()) {
        const char16_t unit = text[kept];
        // A valid surrogate pair counts as one character of four bytes and advances two units, so
        // the cut never splits it. The size test comes first so that a high surrogate at the end
        // reads nothing past the text.
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && kept + 1 < text.size() &&
                          text[kept + 1] >= 0xDC00 && text[kept + 1] <= 0xDFFF;
        // A lone surrogate is written as the three bytes of U+FFFD.
        const std::size_t length = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (bytes + length > limit)
            break;
        bytes += length;
        kept += pair ? 2 : 1;
    }
    return CQN_WideString(std::u16string(text.substr(0, kept)));
}

// Only the whole name is compared with "." and "..", so "a..b" passes. A NUL is refused because
// C-string file calls would end the path there.
bool IsPlainLibraryName(const CQN_WideString& name)
{
    const std::u16string_view text = name.View();
    return !text.empty() && text != u"." && text != u".." && text.find(u'/') == std::u16string_view::npos &&
           text.find(u'\\') == std::u16string_view::npos && text.find(u'\0') == std::u16string_view::npos;
}

// --- folder ------------------------------------------------------------------------------------

Layout CQN_VeskSvgAddFolderDialog::Template()
{
    return Window("Add Folder", Column({
                                    Label("Enter the name of the new folder"),
                                    Form({{"Folder Name:", Edit(Name).Chars(40)}}),
                                    OkCancel(),
                                }));
}

bool CQN_VeskSvgAddFolderDialog::OnInitDialog()
{
    Bind(name_, Name);
    (void)SetTitle(CQN_WideString(mode_ == Mode::Rename ? "Rename Folder" : "Add Folder"));
    // Needs name_ bound already, since it writes the starting text into that box.
    UpdateControls();
    return true;
}

void CQN_VeskSvgAddFolderDialog::UpdateControls()
{
    (void)name_.SetText(mode_ == Mode::Rename ? folder_.name : CQN_WideString(), false);
}

bool CQN_VeskSvgAddFolderDialog::SaveControls()
{
    const CQN_WideString name = ReadName(name_);
    if (name.IsEmpty()) {
        ShowErrorBoxByIds(this, kError, kEnterFolderName);
        return false;
    }
    if (mode_ == Mode::Add) {
        if (!IsPlainLibraryName(name)) {
            ShowErrorBoxByIds(this, kError, kCannotCreateFolder);
            return false;
        }
        CQN_FilePath path;
        path.SetInFolder(name.ToUtf8String(), folder_.path);
        // Tested ahead of CreateFolder so that a taken name gets its own message; other failures
        // share the general one.
        if (path.Exists()) {
            ShowErrorBoxByIds(this, kError, kFolderExists);
            return false;
        }
        if (!path.CreateFolder()) {
            ShowErrorBoxByIds(this, kError, kCannotCreateFolder);
            return false;
        }
        // Set only once the folder exists, so after a refusal or in Rename mode the result path
        // stays as constructed.
        result_ = path;
        return true;
    }

    // The comparison heeds letter case: "Roses" to "Roses" ends here without touching the disk,
    // while "Roses" to "roses" goes on to a real rename.
    if (name.Equals(folder_.name, true))
        return true; // its own name: nothing to do
    if (!IsPlainLibraryName(name)) {
        ShowErrorBoxByIds(this, kError, kCannotRenameFolder);
        return false;
    }
    CQN_FilePath parent;
    (void)folder_.path.GetParentFolder(parent);
    CQN_FilePath target;
    target.SetInFolder(name.ToUtf8String(), parent);
    // Where the file system ignores case, "roses" already exists as "Roses" itself. IsSameItem
    // lets that through and still stops a clash with another folder.
    if (target.Exists() && !IsSameItem(target, folder_.path)) {
        ShowErrorBoxByIds(this, kError, kFolderExists);
        return false;
    }
    // Works on a copy, so folder_ keeps its old path if the rename fails and takes the new one
    // only afterwards.
    CQN_FilePath renamed = folder_.path;
    if (!renamed.Rename(name.ToUtf8String())) {
        ShowErrorBoxByIds(this, kError, kCannotRenameFolder);
        return false;
    }
    (void)folder_.SetPath(renamed, EntryPathFlags::All);
    return true;
}

// --- file --------------------------------------------------------------------------------------

Layout CQN_VeskSvgRenameFileDialog::Template()
{
    return Window("Rename File", Column({
                                     Label("Enter the new name of the file"),
                                     Form({{"File Name:", Edit(Name).Chars(40)}}),
                                     OkCancel(),
                                 }));
}

bool CQN_VeskSvgRenameFileDialog::OnInitDialog()
{
    Bind(name_, Name);
    UpdateControls();
    return true;
}

void CQN_VeskSvgRenameFileDialog::UpdateControls()
{
    (void)name_.SetText(file_.name, false);
}

bool CQN_VeskSvgRenameFileDialog::SaveControls()
{
    CQN_WideString name = ReadName(name_);
    // The file keeps its own extension unless the typed name already ends in
    // it, in any letter case: the library lists files by extension, and a dot
    // in a name such as "Star v1.2" is no extension of ours.
    if (const std::string extension = file_.path.GetExtension(); !name.IsEmpty() && !extension.empty()) {
        const CQN_WideString suffix = CQN_WideString::FromUtf8("." + extension);
        const std::u16string_view typed = name.View();
        // The length test guards the subtraction below it from wrapping. Being strict, it also
        // asks for something before the suffix: for an "svg" file, "Rose.SVG" stays as typed, but
        // ".svg" alone becomes ".svg.svg".
        const bool typedOwn =
            typed.size() > suffix.Length() &&
            CQN_WideString(std::u16string(typed.substr(typed.size() - suffix.Length()))).Equals(suffix, false);
        // The whole name, extension and all, stays within the limit.
        const std::size_t room =
            kLibraryNameLimit - std::min(kLibraryNameLimit, suffix.ToUtf8String().size());
        // For ".svg" the room is 254 - 4 = 250 bytes, so a long stem is shortened and the
        // extension survives whole. The std::min above keeps the unsigned difference at zero or
        // more for a very long suffix.
        if (!typedOwn)
            name = TrimLibraryName(name, room) + suffix;
    }
    if (name.Equals(file_.name, true))
        return true;
    CQN_FilePath parent;
    (void)file_.path.GetParentFolder(parent);
    if (name.IsEmpty()) { // it would name the folder itself
        ShowErrorBoxByIds(this, kError, kFileExists);
        return false;
    }
    if (!IsPlainLibraryName(name)) {
        ShowErrorBoxByIds(this, kError, kCannotRenameFile);
        return false;
    }
    CQN_FilePath target;
    target.SetInFolder(name.ToUtf8String(), parent);
    if (target.Exists() && !IsSameItem(target, file_.path)) {
        ShowErrorBoxByIds(this, kError, kFileExists);
        return false;
    }
    if (!file_.path.Rename(name.ToUtf8String())) {
        ShowErrorBoxByIds(this, kError, kCannotRenameFile);
        return false;
    }
    return true;
}
