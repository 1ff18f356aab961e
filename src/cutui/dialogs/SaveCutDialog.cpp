/*
 * Asks for a folder and a file name and hands the joined path to the driver. Opening the dialog
 * fills in a starting folder and, for some cutters, a suggested name; the commands then change
 * these until Save accepts them. The driver is written to only in Save, after folder and name have
 * passed their checks, so every earlier exit leaves it untouched. The starting folder lives in a
 * static shared by all instances, while the folder kept for later starts is recorded only on a
 * successful save.
 */
#include "cutui/dialogs/SaveCutDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "drivers/Device.h"
#include "options/RememberedFolders.h"
#include "regmarks/MarkSetBase.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"
#include "ui/files/Volumes.h"

#include <filesystem>

namespace {

// The error_code overload makes a missing or unreadable path answer false instead of throwing, as
// happens when a medium has been unplugged.
bool FolderExists(const CQN_FilePath& folder)
{
    std::error_code error;
    return !folder.IsEmpty() && std::filesystem::is_directory(folder.GetPathUtf8(), error);
}

/// The first mounted removable medium: what the desktop mounts under
/// /media or /run/media.
CQN_FilePath FirstRemovableDrive()
{
    // Comparing rfind from position 0 with 0 is a prefix test. The closing slash matters:
    // "/media/stick" matches, "/media" itself does not. The order of the drive list decides
    // between several media.
    for (const std::string& root : ListLogicalDrives())
        if ((root.rfind("/media/", 0) == 0 || root.rfind("/run/media/", 0) == 0) && FolderExists(CQN_FilePath(root)))
            return CQN_FilePath(root);
    return {};
}

} // namespace

Layout CQN_VeskCutterSaveCutDialog::Template()
{
    // The folder is a label, not an edit field, so it changes only through the Choose button.
    return Window("Save to USB Drive",
                  Column({
                      Form({
                          {"Folder:", Row({Label(Item::Folder).Chars(36).Grow(1),
                                           Button(Item::Choose, "Choose...").Tip("Choose the folder to save in")})},
                          {"Name:", Edit(Item::Name).Chars(28)},
                      }),
                      CheckBox(Item::AddMarks, "Add registration marks"),
                      Buttons({Button(kIdOk, "Save").Default(), Button(kIdCancel, "Cancel")}),
                  }));
}

CQN_VeskCutterSaveCutDialog::CQN_VeskCutterSaveCutDialog(CQN_VeskCutHost& host, CQN_VeskDevice& driver)
    : host_(host), driver_(driver)
{
    GetDialogTemplates().Register(kTemplate, &Template);
}

CQN_FilePath& CQN_VeskCutterSaveCutDialog::LastFolder()
{
    // The stored folder is read once, on the first call. Callers get a reference and assign
    // through it, which changes the start folder of later dialogs in this process.
    static CQN_FilePath folder = LastUsedFolder(RememberedFolder::CutFile); // where the last start saved
    return folder;
}

bool CQN_VeskCutterSaveCutDialog::AttachControls()
{
    Bind(choose_, Item::Choose);
    Bind(folderText_, Item::Folder);
    Bind(name_, Item::Name);
    Bind(addMarks_Box_, Item::AddMarks);
    return true;
}

bool CQN_VeskCutterSaveCutDialog::LoadControls()
{
    CQN_VeskCutter* brand = driver_.cutter;
    // The box appears only for a cutter whose model has a mark set; the driver may have no cutter
    // at all.
    addMarks_Box_.Show(brand != nullptr && brand->GetModelRegMarks() != nullptr);
    return true;
}

void CQN_VeskCutterSaveCutDialog::UpdateControls()
{
    name_.SetText(CQN_WideString(), true);
    CQN_VeskCutter* brand = driver_.cutter;
    // Type 0 stands for no cutter and matches none of the tests below.
    const int type = brand != nullptr ? static_cast<int>(brand->GetBrandId()) : 0;
    if (type == 47)
        addMarks_Box_.SetCheck(true);
    // For these two types the name comes from the barcode number of the marks, padded to six
    // digits: 1234 gives "001234.plt". With number 0 the suggestion stays empty, which also
    // switches off the name handling of the marks box in OnCommand.
    if ((type == 118 || type == 126) && brand != nullptr) {
        if (const CQN_VeskRegMarksBase* marks = brand->GetModelRegMarks(); marks != nullptr && marks->GetBarcodeNumber() != 0) {
            suggested_ =
                CQN_WideString::Formatted("%06d.plt", static_cast<long long>(marks->GetBarcodeNumber()));
            name_.SetText(suggested_, true);
        }
    }
    // The last folder wins while it still exists. Otherwise the first removable medium takes its
    // place, also for later dialogs. With neither, the folder stays empty and Save refuses until
    // one is chosen.
    if (FolderExists(LastFolder()))
        folder_ = LastFolder();
    else if (CQN_FilePath drive = FirstRemovableDrive(); !drive.IsEmpty())
        folder_ = LastFolder() = drive;
    folderText_.SetText(folder_.IsEmpty() ? CQN_WideString() : CQN_WideString(folder_.GetPathUtf8()));
}

bool CQN_VeskCutterSaveCutDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Item::Choose:
        ChooseFolder();
        return true;
    case Item::AddMarks:
        // With a suggestion, ticking the box puts the suggested name back and locks the field, so
        // the file name keeps the barcode number; unticking it lets the user edit again.
        if (!suggested_.IsEmpty()) {
            if (addMarks_Box_.IsChecked())
                name_.SetText(suggested_, true);
            name_.Enable(!addMarks_Box_.IsChecked());
        }
        return true;
    case kIdOk:
        // A refused save keeps the dialog open, so the user can correct the input.
        if (Save())
            EndModal(kIdOk);
        return true;
    case kIdCancel:
        EndModal(kIdCancel);
        return true;
    default:
        return false;
    }
}

void CQN_VeskCutterSaveCutDialog::ChooseFolder()
{
    // The leading :: is needed: without it the name would find this member function instead of the
    // free one.
    const CQN_FilePath picked = ::ChooseFolder(this, CQN_WideString("Choose"), folder_);
    if (picked.IsEmpty())
        return;
    // Remembered at once, so the choice holds for the next dialog even if this one is cancelled.
    folder_ = LastFolder() = picked;
    folderText_.SetText(CQN_WideString(folder_.GetPathUtf8()));
}

bool CQN_VeskCutterSaveCutDialog::Save()
{
    // Checked again here because the folder may have vanished since it was chosen.
    if (!FolderExists(folder_)) {
        ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("Please select a folder"));
        return false;
    }
    std::string name = name_.GetFullText().ToUtf8();
    // Strips spaces from both ends, one per pass, and keeps those inside: " my cut " becomes "my
    // cut". A name of spaces only ends up empty and is refused below.
    while (!name.empty() && (name.back() == ' ' || name.front() == ' '))
        name = name.back() == ' ' ? name.substr(0, name.size() - 1) : name.substr(1);
    // The name is a file of the chosen folder: no separators, no parent steps.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("Please enter a valid name"));
        return false;
    }
    // The name as typed: a name without an extension stays without one.
    chosen_ = (std::filesystem::path(folder_.GetPathUtf8()) / name).string();
    // The driver is given the address of the member, so chosen_ must be filled before this call.
    driver_.SetOutputPath(&chosen_);
    KeepUsedFolder(RememberedFolder::CutFile, folder_);
    addMarks_ = addMarks_Box_.IsChecked();
    // The file holds the registration marks with the design.
    driver_.SetPrintAndCutMode(addMarks_);
    return true;
}
