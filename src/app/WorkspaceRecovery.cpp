// Recovering the work of a run that did not end properly: the autosave
// copies an ended process left are offered at start-up, restored as
// projects of the Recovery folder and listed on the welcome screen, from
// which each opens as a modified project under the file it was saved as,
// unless that file was saved again after the copy.
#include "app/WorkspaceUI.h"

#include "app/dialogs/RecoveredDocsDialog.h"

#include "document/Document.h"
#include "document/autosave/Autosave.h"
#include "foundation/files/AppFolders.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

/// Empties and removes the folder of an autosave record and the undo folder
/// that held it.
void DiscardRecord(const CQN_FilePath& record)
{
    std::error_code ignored;
    const std::filesystem::path folder(record.GetPathUtf8());
    std::filesystem::remove_all(folder, ignored);
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && std::filesystem::is_empty(parent, ignored))
        std::filesystem::remove(parent, ignored);
}

/// The file a declined record carries: declined once more, it is set aside.
constexpr const char* kDeclinedMark = "declined";

/// Moves a record out of the undo folders, into the folder `asideName` of the
/// recovery folder ("Unreadable" for one that could not be restored,
/// "Declined" for one refused twice), so that it is not offered again and its
/// files stay for whoever wants to look at them. Answers the folder it went
/// to, or an empty path when it could not go there: then it stays where it
/// is, to be offered again at the next start.
std::filesystem::path SetAsideRecord(const CQN_FilePath& record, const CQN_FilePath& recoveryFolder,
                                     const char* asideName)
{
    if (recoveryFolder.IsEmpty())
        return {};
    std::error_code error;
    const std::filesystem::path from(record.GetPathUtf8());
    const std::filesystem::path aside = std::filesystem::path(recoveryFolder.GetPathUtf8()) / asideName;
    std::filesystem::create_directories(aside, error);
    if (error)
        return {};
    const std::string name = from.parent_path().filename().string() + "_" + from.filename().string();
    std::filesystem::path target = aside / name;
    for (int n = 2; std::filesystem::exists(target, error); ++n)
        target = aside / (name + "_" + std::to_string(n));
    if (error)
        return {};
    // The undo folders may lie on another file system than the recovery folder.
    std::filesystem::rename(from, target, error);
    if (error) {
        error.clear();
        std::filesystem::copy(from, target, std::filesystem::copy_options::recursive, error);
        if (error) {
            std::error_code ignored; // a copy cut short holds nothing the record does not
            std::filesystem::remove_all(target, ignored);
            return {};
        }
    }
    DiscardRecord(record);
    return target;
}

} // namespace

bool CQN_VeskWorkspaceUI::FindRecoveryRecords()
{
    recoveryRecords_.clear();
    const bool found = CQN_VeskAutosave::RemoveStaleFolders(recoveryRecords_) && !recoveryRecords_.empty();
    if (!found)
        recoveryRecords_.clear();
    recoveryRecordsFound_ = true;
    LogStartupText(found ? "Check Has Rec 1" : "Check Has Rec 0");
    return found;
}

bool CQN_VeskWorkspaceUI::CheckRecoveryRecords()
{
    // The records that the window's making found are asked about once; a
    // later check looks at the folders afresh.
    if (!recoveryRecordsFound_)
        (void)FindRecoveryRecords();
    recoveryRecordsFound_ = false;
    std::vector<CQN_FilePath> records = std::move(recoveryRecords_);
    recoveryRecords_.clear();
    if (records.empty()) {
        CloseStartupLog();
        return false;
    }
    MessageBoxRequest request;
    // No is the default: it loses nothing either, the records stay to be
    // offered again at the next start.
    InitMessageBoxRequest(
        request, this,
        MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning | MessageBoxStyle::DefaultButton2, {}, nullptr);
    request.completion = [this, records](int answer) { ProcessRecoveryRecords(answer, records); };
    ShowMessageBox(
        request, CQN_WideString("Recover Last Project"),
        CQN_WideString("This software did not previously close down properly. Would you like to continue "
                       "from your previous session?"));
    return true;
}

void CQN_VeskWorkspaceUI::ProcessRecoveryRecords(int answer, const std::vector<CQN_FilePath>& records)
{
    if (answer == kIdYes) {
        LogStartupText("Build Rec");
        const CQN_FilePath folder = GetAppFolders().Get(AppFolder::Recovery);
        if (!folder.IsEmpty() && !folder.Exists())
            (void)folder.CreateFolder();
        std::size_t unreadable = 0, unwritten = 0;
        std::filesystem::path aside;
        for (const CQN_FilePath& record : records) {
            CQN_FilePath written;
            RecoveredOrigin origin;
            bool damaged = false;
            if (CQN_VeskAutosave::RestoreRecordAsProject(record, folder, &written, &origin.file,
                                                         &origin.stamp, &damaged) &&
                !written.IsEmpty()) {
                recovered_.push_back(written);
                recoveredOrigins_[written.GetPathUtf8()] = std::move(origin);
            } else if (!record.Exists()) {
                continue; // another start restored it meanwhile: that start holds the work
            } else if (!damaged) {
                ++unwritten; // the record stays, for a start that can write the project
            } else if (const std::filesystem::path moved = SetAsideRecord(record, folder, "Unreadable");
                       !moved.empty()) {
                ++unreadable;
                aside = moved.parent_path();
            } else {
                ++unreadable;
                ++unwritten; // kept as well: nowhere to set it aside
            }
        }
        if (unreadable != 0 || unwritten != 0) {
            CQN_WideString text;
            if (unreadable != 0) {
                text.Format(u"%d of the %d projects of the previous session could not be restored: their "
                            u"autosave copies are damaged.",
                            static_cast<int>(unreadable), static_cast<int>(records.size()));
                if (!aside.empty()) {
                    text += CQN_WideString(" They were moved to ");
                    text += CQN_WideString::FromUtf8(aside.string());
                    text += CQN_WideString(".");
                }
            }
            if (unwritten != 0) {
                CQN_WideString kept;
                if (unreadable == 0)
                    kept.Format(
                        u"%d of the %d projects of the previous session could not be restored: the "
                        u"folder %s cannot be written. Their autosave copies are kept and offered again "
                        u"at the next start.",
                        static_cast<int>(unwritten), static_cast<int>(records.size()),
                        folder.GetPathUtf8().c_str());
                else
                    kept.Format(
                        u" The folder %s cannot be written, so %d of the autosave copies are kept and "
                        u"offered again at the next start.",
                        folder.GetPathUtf8().c_str(), static_cast<int>(unwritten));
                text += kept;
            }
            ShowError(text);
        }
        recoveredToOffer_ = recovered_.size();
        recoveredEachShown_ = recoveredToOffer_ != 0;
    } else {
        // No keeps the work until the next start, which offers it once more;
        // declined again, it is set aside, never deleted.
        const CQN_FilePath folder = GetAppFolders().Get(AppFolder::Recovery);
        for (const CQN_FilePath& record : records) {
            const std::filesystem::path mark = std::filesystem::path(record.GetPathUtf8()) / kDeclinedMark;
            std::error_code error;
            if (std::filesystem::exists(mark, error))
                (void)SetAsideRecord(record, folder, "Declined");
            else
                std::ofstream(mark) << "declined once\n";
        }
    }
    ShowRecoveredProjects();
    ShowCurrentDocument();
    CloseStartupLog(); // start-up ends with the answer
}

bool CQN_VeskWorkspaceUI::OpenRecoveredProject(std::size_t index)
{
    if (index >= recovered_.size() || !projectFiles_.read)
        return false;
    const CQN_FilePath path = recovered_[index];
    if (!OpenProjectFile(path, true, false)) // the copy goes on no recent list
        return false;
    // The recovered work is the project it was: saving writes to the file it
    // was saved as. Work never saved asks where it goes, and so does work
    // whose file was saved again after the copy was made: that file holds
    // newer work than the copy, which saving must not overwrite.
    CQN_VeskDocument* document = GetCurrentDocument();
    const auto origin = recoveredOrigins_.find(path.GetPathUtf8());
    if (origin != recoveredOrigins_.end() && !origin->second.file.IsEmpty() &&
        (!origin->second.file.Exists() ||
         CQN_VeskAutosave::SavedFileStamp(origin->second.file) == origin->second.stamp))
        document->SetFilePath(origin->second.file);
    else
        document->ResetTitle();
    document->SetChanged(true);
    ShowCurrentDocument();
    // The document's own copy now keeps the work through another crash,
    // under the file it is saved as: the restored file has served and goes,
    // and with it its place on the welcome screen. Without that copy the
    // file stays, for the list to reach.
    if (CQN_VeskAutosave* autosave = document->GetAutosave();
        autosave != nullptr && autosave->WriteSnapshot(true)) {
        (void)path.Delete();
        recoveredOrigins_.erase(path.GetPathUtf8());
        if (const auto listed = std::find(recovered_.begin(), recovered_.end(), path);
            listed != recovered_.end())
            recovered_.erase(listed);
        // Rebuilt later: a button of the welcome screen may be what opened it.
        PostToInterfaceThread([this, alive = std::weak_ptr<int>(printAlive_)] {
            if (!alive.expired())
                ShowRecoveredProjects();
        });
    }
    return true;
}

bool CQN_VeskWorkspaceUI::ShowRecoveredProjectsList()
{
    CQN_VeskRecoveredDocsUI list(*this, recovered_);
    const bool open =
        RunDialog(list, CQN_VeskRecoveredDocsUI::kTemplate, CQN_VeskRecoveredDocsUI::kDialogId) == kIdOk &&
        list.Chosen() >= 0;
    ShowRecoveredProjects(); // "Remove All" may have emptied the list
    return open && OpenRecoveredProject(static_cast<std::size_t>(list.Chosen()));
}

void CQN_VeskWorkspaceUI::RequestRecoveredProjectsList()
{
    PostToInterfaceThread([this, alive = std::weak_ptr<int>(printAlive_)] {
        if (!alive.expired())
            (void)ShowRecoveredProjectsList();
    });
}
