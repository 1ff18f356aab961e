// The File menu of the main window: the document lifecycle behind one
// pending action and its save question, opening, saving and importing.
#include "app/WorkspaceUI.h"

#include "app/dialogs/FileChooserDialogs.h"
#include "app/dialogs/MissingFileDialogs.h"
#include "app/dialogs/NewProjectDialog.h"

#include "canvas/ControlMatUI.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "document/Document.h"
#include "document/autosave/Autosave.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "foundation/files/AppFolders.h"
#include "foundation/files/RegularFile.h"
#include "foundation/prefs/PrefsManager.h"
#include "model/font/FontCache.h"
#include "model/object/Object.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"
#include "panels/fonts/FontDialogs.h"
#include "project/Vskf.h"
#include "project/VskfFront.h"
#include "ui/color/ColorStore.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"
#include "ui/core/Progress.h"
#include "ui/files/FileDialog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

CQN_WideString Text(const char* utf8)
{
    return CQN_WideString(utf8);
}

/// One background job of the main window. A job object of its own keeps
/// the window's other worker runs apart from these.
class FileJob : public CQN_Dialog
{
public:
    std::function<void()> work;
    std::function<void(const std::function<bool()>&)> cancellableWork;
    void DoWork(CQN_DialogWorkerThreadParams& params) override
    {
        if (cancellableWork && params.progress) {
            CQN_ProgressHUD& hud = *params.progress;
            // The window stays until the work has stopped: a work that asks
            // the check stops at once, one that cannot goes on to its end.
            hud.SetEndOnCancel(false);
            hud.EnableCancel(true);
            cancellableWork([&hud] { return hud.IsCancelled(); });
        } else if (work) {
            work();
        }
    }
};

/// Runs the job behind a progress window modal to the owner; returns once the
/// work is done and joined.
void RunFileJob(FileJob& job, int jobKind, CQN_Dialog* owner, const CQN_WideString& message)
{
    CQN_DialogWorkerThreadParams params;
    params.dialog = &job;
    params.jobKind = jobKind;
    ProgressHudParams hud;
    hud.owner = owner;
    hud.message = message;
    params.progress = std::make_unique<CQN_ProgressHUD>(hud);
    job.RunWorker(params);
}

} // namespace

void CQN_VeskWorkspaceUI::RunBackgroundJob(JobKind kind, const std::function<void()>& work,
                                           const CQN_WideString& message)
{
    FileJob job;
    job.work = work;
    RunFileJob(job, static_cast<int>(kind), this, message);
}

void CQN_VeskWorkspaceUI::RunCancellableJob(JobKind kind,
                                            const std::function<void(const std::function<bool()>&)>& work)
{
    FileJob job;
    job.cancellableWork = work;
    RunFileJob(job, static_cast<int>(kind), this, {});
}

std::unique_ptr<CQN_VeskDocument> CQN_VeskWorkspaceUI::MakeDocument() const
{
    auto document = std::make_unique<CQN_VeskDocument>();
    document->GetUndoManager().SetLimit(kUndoLimit);
    document->ResetTitle();
    if (document->PageCount() == 0)
        document->AddNewPage();
    return document;
}

void CQN_VeskWorkspaceUI::AddDocument(std::unique_ptr<CQN_VeskDocument> document)
{
    // A tool's open edit belongs to the document shown until now.
    if (canvas_ != nullptr)
        canvas_->FinishToolEdit();
    // The open-document list gives the document its undo and autosave
    // folder and its limit of undo steps.
    (void)documents_.AddDocument(std::move(document), 0);
    ShowCurrentDocument();
}

bool CQN_VeskWorkspaceUI::NewProject()
{
    CQN_VeskNewProjectDialog dialog(*this);
    if (RunDialog(dialog, CQN_VeskNewProjectDialog::kTemplate, 0) != kIdOk)
        return false;
    std::unique_ptr<CQN_VeskDocument> document = dialog.TakeDocument();
    if (document == nullptr)
        return false;
    document->GetUndoManager().SetLimit(kUndoLimit);
    AddDocument(std::move(document));
    return true;
}

bool CQN_VeskWorkspaceUI::NewDefaultProject()
{
    auto document = MakeDocument();
    if (++untitledCount_ > 1) {
        CQN_WideString title;
        title.Format(u"Untitled %d", untitledCount_);
        document->title = title;
    }
    AddDocument(std::move(document));
    return true;
}

// --- the pending action ---------------------------------------------------------

void CQN_VeskWorkspaceUI::RequestAction(PendingAction action)
{
    pending_ = action;
    RunPendingAction();
}

void CQN_VeskWorkspaceUI::ClearPendingAction()
{
    pending_ = PendingAction::None;
    pendingPath_ = CQN_FilePath();
}

void CQN_VeskWorkspaceUI::OpenPendingPath()
{
    const CQN_FilePath path = pendingPath_;
    ClearPendingAction();
    (void)OpenProjectFile(path);
}

/// Runs the pending action as far as it goes without a question. Closing
/// a modified document asks first; the answer continues the action (Yes
/// saves, and only a successful save goes on), Cancel drops it.
void CQN_VeskWorkspaceUI::RunPendingAction()
{
    while (pending_ != PendingAction::None) {
        const PendingAction action = pending_;
        // A tool's open edit belongs to the current document: it ends before
        // the question, so that it counts as a change to save, and before the
        // document goes.
        if (canvas_ != nullptr)
            canvas_->FinishToolEdit();
        CQN_VeskDocument* document = GetCurrentDocument();
        if (action == PendingAction::OpenPath ||
            (action == PendingAction::OpenPathAfterQuestion && (document == nullptr || !document->IsModified()))) {
            OpenPendingPath();
            return;
        }
        if (document == nullptr) {
            ClearPendingAction();
            if (action == PendingAction::Quit) {
                Shutdown();
                return;
            }
            ShowCurrentDocument();
            return;
        }
        if (document->IsModified()) {
            MessageBoxRequest request;
            // Yes is the default: Enter after Quit must not throw the edits away.
            InitMessageBoxRequest(request, this,
                                  MessageBoxStyle::YesNoCancel | MessageBoxStyle::IconWarning |
                                      MessageBoxStyle::SetForeground | MessageBoxStyle::DefaultButton1,
                                  {}, nullptr);
            request.completion = [this](int answer) {
                if (answer == kIdYes) {
                    if (!SaveProject()) {
                        ClearPendingAction();
                        return;
                    }
                } else if (answer == kIdNo) {
                    if (pending_ == PendingAction::OpenPathAfterQuestion) {
                        OpenPendingPath(); // the current document stays as it is
                        return;
                    }
                    CloseCurrentDocument();
                    if (pending_ == PendingAction::Close) {
                        ClearPendingAction(); // closed: the action is done
                        return;
                    }
                } else {
                    ClearPendingAction();
                    return;
                }
                // A saved document is closed by the action's next step.
                RunPendingAction();
            };
            ShowMessageBox(request, Text("Save Changes"), Text("Save changes before closing?"));
            return;
        }
        CloseCurrentDocument();
        if (action == PendingAction::Close)
            ClearPendingAction();
    }
}

void RememberMatSettings(const CQN_VeskDocument& document, CQN_VeskAppOptions& options)
{
    options.last_mat_xu = document.mat_wu / 10; // hundredths of an inch
    options.last_mat_yu = document.mat_hu / 10;
    options.last_material_wu = document.material_wu;
    options.last_material_hu = document.material_hu;
    options.last_mat_orientation = document.orientation != MatOrientation::Vertical;
    options.last_mat_zoom = document.zoom;
    switch (document.units) {
    case DocumentUnit::Inch:
        options.last_mat_units = MatUnits::Inch;
        break;
    case DocumentUnit::Millimetre:
        options.last_mat_units = MatUnits::Millimetre;
        break;
    case DocumentUnit::Centimetre:
        options.last_mat_units = MatUnits::Centimetre;
        break;
    default:
        break; // a unit of no name leaves the option as it was
    }
}

void CQN_VeskWorkspaceUI::Shutdown()
{
    if (quit_)
        return;
    quit_ = true;
    // A quit asked by another program leaves documents open: the next start
    // begins on the current one's mat.
    if (const CQN_VeskDocument* document = GetCurrentDocument(); document != nullptr)
        RememberMatSettings(*document, GetAppOptions());
    StoreWindowPlacement();
    StoreLibraryBrowserPlacement();
    (void)SaveCustomColors(CustomColorsFile()); // a failure keeps the old file
    StoreFavoriteFonts();
    FontCache::Instance().Clear(); // the font files this run opened
    GetAppOptions().trace_m = static_cast<TraceMode>(GetTraceSettings().mode);
    GetAppOptions().last_fillcolor = DefaultStyle().fill_color; // the colours new shapes take
    GetAppOptions().last_strokecolor = DefaultStyle().stroke_color;
    // The presets edited in the run: each manager writes only when changed,
    // and a file that cannot be written keeps the one of the last run.
    if (CQN_VeskCutterList* mine = FindCutterList(kUserCutterList)) {
        const std::string folder = GetAppFolders().Get(AppFolder::Presets).GetPathUtf8();
        if (!folder.empty())
            for (CQN_VeskCutter* brand : mine->Brands())
                (void)brand->SavePresets(folder, true);
    }
    Show(false);
    // Posted, so that the loop of a question still open ends first; a window
    // gone by then ends no loop of whatever runs after it.
    PostToInterfaceThread([alive = std::weak_ptr<int>(printAlive_)] {
        if (!alive.expired())
            QuitInterfaceLoop(0);
    });
}

void CQN_VeskWorkspaceUI::KeepUnsavedWorkForRecovery()
{
    for (const auto& document : documents_.Documents()) {
        if (!document->IsModified() || !document->autosave)
            continue;
        // The copy lives in the undo folder, which then stays as well, as
        // after a crash; the next start's recovery removes both. Without a
        // copy written the document goes as at any close.
        if (document->autosave->WriteSnapshot(true)) {
            document->autosave.reset();
            document->undo_manager->folder = CQN_FilePath();
        }
    }
}

void CQN_VeskWorkspaceUI::CloseCurrentDocument()
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return;
    // The next project starts on the mat of the last one closed.
    RememberMatSettings(*document, GetAppOptions());
    (void)documents_.CloseDocument(document->serial);
    ShowCurrentDocument();
}

bool CQN_VeskWorkspaceUI::CloseProject()
{
    RequestAction(PendingAction::Close);
    return true;
}

bool CQN_VeskWorkspaceUI::CloseAllProjects()
{
    RequestAction(PendingAction::CloseAll);
    return true;
}

bool CQN_VeskWorkspaceUI::ExitApplication()
{
    RequestAction(PendingAction::Quit);
    return true;
}

// --- file dialogs ---------------------------------------------------------------------------

CQN_FilePath CQN_VeskWorkspaceUI::CustomColorsFile() const
{
    CQN_FilePath file = GetAppFolders().Get(AppFolder::Preferences);
    if (!file.IsEmpty())
        file.AppendComponent("ColorPicker.dat");
    return file;
}

void CQN_VeskWorkspaceUI::StartInLastFolder(CQN_FileDialogRequest& request, WorkspaceFileFolder kind) const
{
    CQN_FilePath folder = LastUsedFolder(kind);
    if (folder.IsEmpty())
        folder = GetAppFolders().Get(AppFolder::Projects);
    if (folder.IsEmpty())
        return;
    request.flags |= FileRequestFlag::InitialFolder;
    request.initialFolder = folder;
}

void CQN_VeskWorkspaceUI::RememberFolder(WorkspaceFileFolder kind, const CQN_FilePath& chosen)
{
    CQN_FilePath folder;
    if (!chosen.IsEmpty() && chosen.GetParentFolder(folder))
        KeepUsedFolder(kind, folder);
}

CQN_FilePath CQN_VeskWorkspaceUI::ChooseFile(std::unique_ptr<CQN_FileDialogRequest> request, bool save,
                                             std::vector<std::int32_t> formatCodes, int* formatCode)
{
    CQN_FilePath chosen;
    const auto done = [&](CQN_FileDialog* d) {
        if (d->GetResult() != nullptr && d->GetResult()->ok) {
            chosen = d->GetResult()->path;
            if (formatCode != nullptr)
                *formatCode = d->GetResult()->formatCode;
        }
    };
    if (save) {
        CQN_FileSaveDialog dialog;
        dialog.formatCodes = std::move(formatCodes);
        dialog.Run(std::move(request), this, done);
    } else {
        CQN_FileOpenDialog dialog;
        dialog.Run(std::move(request), this, done);
    }
    return chosen; // empty for Cancel
}

// --- opening ----------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::OpenProject()
{
    if (!projectFiles_.read)
        return false;
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Filters | FileRequestFlag::Title;
    request->title = Text("Open Project");
    AddFileFilterGroup(request->filters, Text("All Vardeno Projects (*.vdn6,*.vdn5,*.vdn4)"),
                       {Text("*.vdn6"), Text("*.vdn5"), Text("*.vdn4")});
    for (const char* pattern : {"*.vdn6", "*.vdn5", "*.vdn4"})
        AddFileFilterByPattern(request->filters, Text(pattern));
    StartInLastFolder(*request, WorkspaceFileFolder::Projects);
    CQN_VeskOpenVskfDialog dialog(*this);
    CQN_FilePath chosen;
    (void)dialog.Run(std::move(request), this, [&chosen](CQN_FileDialog* d) {
        if (d->GetResult() != nullptr && d->GetResult()->ok)
            chosen = d->GetResult()->path;
    });
    dialog.Finish();
    if (chosen.IsEmpty())
        return false; // Cancel: the handler ran with the flag clear
    RememberFolder(WorkspaceFileFolder::Projects, chosen);
    return OpenPath(chosen);
}

bool CQN_VeskWorkspaceUI::OpenPath(const CQN_FilePath& path)
{
    return OpenPath(path, 0);
}

bool CQN_VeskWorkspaceUI::OpenPath(const CQN_FilePath& path, unsigned flags)
{
    pendingPath_ = path;
    RequestAction((flags & kOpenAfterSaveQuestion) != 0 ? PendingAction::OpenPathAfterQuestion
                                                        : PendingAction::OpenPath);
    return true;
}

namespace {

constexpr const char* kRevertCaption = "Project already open";
constexpr const char* kRevertQuestion =
    "This project is already open. Would you like to revert this project to the last saved version?";

CQN_WideString ProjectReadErrorText(int error, const CQN_FilePath& path)
{
    CQN_WideString text;
    text.Format(u"Unable to read the project file. The project file may be invalid or corrupt. (%d)\n%s",
                error, path.GetPathText());
    return text;
}

} // namespace

std::unique_ptr<CQN_VeskDocument>
CQN_VeskWorkspaceUI::ReadProjectForOpening(const CQN_FilePath& path, CQN_VeskProjectMissingFiles& missing)
{
    if (path.IsEmpty() || !path.Exists()) {
        ShowError(Text("Invalid project file"));
        return nullptr;
    }
    auto document = MakeDocument();
    document->DeleteAllPages();
    int error = 0;
    if (!projectFiles_.read(path, *document, ProjectReadOwnDocument, error, &missing) ||
        document->PageCount() == 0) {
        ShowError(ProjectReadErrorText(error, path));
        return nullptr;
    }
    return document;
}

namespace {

/// Tells the user which objects of the file just read were left out.
void TellDroppedObjects(CQN_Dialog* owner, const CQN_VeskProjectMissingFiles& read, const CQN_FilePath& path)
{
    const CQN_WideString message = DroppedObjectsMessage(read.droppedObjects);
    if (message.IsEmpty())
        return;
    MessageBoxRequest request;
    InitMessageBoxRequest(request, owner, MessageBoxStyle::IconWarning, {}, nullptr);
    CQN_WideString text;
    (void)text.Format(u"%s\n%s", message, path.GetPathText());
    ShowMessageBox(request, CQN_WideString("Open Project"), text);
}

/// Asked when a project names pictures this computer lacks, before they are
/// asked about one by one. The window keeps no list of required files to
/// show, so either answer opens the project with what is on disk.
void AskAboutRequiredFiles(const CQN_VeskProjectMissingFiles& missing)
{
    if (missing.images.empty())
        return;
    MessageBoxRequest request;
    InitMessageBoxRequest(request, nullptr, MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning, {},
                          nullptr);
    (void)ShowMessageBox(
        request, CQN_WideString("Error"),
        CQN_WideString("You do not have all files required for this project. Would you like to view the "
                       "required files?"));
}

/// A project saved with a material larger than its mat opens with the
/// material cut down to the mat, unless less than an inch would be left;
/// a material that fits is kept as saved.
void FitMaterialToMat(CQN_VeskDocument& document)
{
    if (document.material_wu <= document.mat_wu && document.material_hu <= document.mat_hu)
        return;
    const std::int32_t width = std::min(document.mat_wu, document.material_wu);
    const std::int32_t height = std::min(document.mat_hu, document.material_hu);
    if (width < 1000 || height < 1000)
        return;
    document.material_wu = width;
    document.material_hu = height;
    document.UpdateCuttableArea();
}

/// The first autosave copy of a document just opened or filled from a file:
/// until its first undo step, a crash would otherwise leave nothing of it.
bool WriteFirstAutosave(CQN_VeskDocument& document)
{
    CQN_VeskAutosave* autosave = document.GetAutosave();
    return autosave != nullptr && autosave->WriteSnapshot(true);
}

} // namespace

void CQN_VeskWorkspaceUI::AskAboutMissingFonts(CQN_VeskDocument& document,
                                               const CQN_VeskProjectMissingFiles& read)
{
    // The question works through the panels' host, which comes with the
    // working area: a project opened from the welcome screen or the command
    // line is the first document, for which that area is not built yet.
    if (read.fonts.empty() || !CreateWorkingArea() || panelHost_ == nullptr)
        return;
    (void)ReplaceMissingFonts(*panelHost_, document, read.fonts, [this](CQN_VeskFontMissingDialog& dialog) {
        return RunDialog(dialog, CQN_VeskFontMissingDialog::kTemplate, 0);
    });
}

bool CQN_VeskWorkspaceUI::OpenProjectFile(const CQN_FilePath& path, bool reuseOpen, bool addRecent)
{
    if (!projectFiles_.read)
        return false;
    if (CQN_VeskDocument* open = reuseOpen ? documents_.FindByPath(path) : nullptr)
        return ReopenProject(*open);
    CQN_VeskProjectMissingFiles missing;
    std::unique_ptr<CQN_VeskDocument> document = ReadProjectForOpening(path, missing);
    if (document == nullptr) {
        ForgetRecentProject(path);
        return false;
    }
    if (document->GetCurrentPage() == nullptr)
        document->SetCurrentPage(document->GetPage(0));
    FitMaterialToMat(*document);
    AskAboutRequiredFiles(missing);
    AskAboutMissingFonts(*document, missing);
    document->SetFilePath(path);
    document->GetUndoManager().Clear();
    document->MarkSaved();
    CQN_VeskDocument* opened = document.get();
    AddDocument(std::move(document));
    if (addRecent)
        (void)AddRecentProject(path);
    TellDroppedObjects(this, missing, path);
    // Relocated pictures and data files change the project: it asks to be saved.
    if (!missing.IsEmpty() && AskForMissingProjectFiles(*this, *opened, missing) > 0)
        ShowCurrentDocument();
    (void)WriteFirstAutosave(*opened);
    return true;
}

bool CQN_VeskWorkspaceUI::OpenProjectIntoCurrentDocument(const CQN_FilePath& path)
{
    if (!projectFiles_.read)
        return false;
    if (path.IsEmpty() || !path.Exists()) {
        ShowError(Text("Invalid project file"));
        return false;
    }
    // Without a project the file's pages make a new, untitled one: the file
    // stays as it is until the user saves somewhere.
    CQN_VeskDocument* target = GetCurrentDocument();
    std::unique_ptr<CQN_VeskDocument> made;
    if (target == nullptr) {
        made = MakeDocument();
        target = made.get();
    }
    CQN_VeskProjectMissingFiles missing;
    int error = 0;
    if (!projectFiles_.read(path, *target, made ? ProjectReadImportIntoEmpty : ProjectReadImport, error,
                            &missing)) {
        ShowError(ProjectReadErrorText(error, path));
        return false;
    }
    AskAboutRequiredFiles(missing);
    if (made != nullptr) {
        made->GetUndoManager().Clear();
        if (made->GetCurrentPage() == nullptr)
            made->SetCurrentPage(made->GetPage(0));
        AddDocument(std::move(made));
    }
    TellDroppedObjects(this, missing, path);
    AskAboutMissingFonts(*target, missing);
    if (!missing.IsEmpty())
        (void)AskForMissingProjectFiles(*this, *target, missing);
    target->SetChanged(true);
    (void)WriteFirstAutosave(*target);
    ShowCurrentDocument();
    return true;
}

bool CQN_VeskWorkspaceUI::ReplaceContentWithProject(const CQN_FilePath& path)
{
    if (!projectFiles_.read)
        return false;
    // A tool's open edit is part of what the question asks about.
    if (canvas_ != nullptr)
        canvas_->FinishToolEdit();
    CQN_VeskDocument* target = GetCurrentDocument();
    if (target == nullptr)
        return OpenProjectIntoCurrentDocument(path);
    if (target->IsModified()) {
        int answer = kIdCancel;
        MessageBoxRequest request;
        // Yes is the default: Enter must not throw the edits away.
        InitMessageBoxRequest(request, this,
                              MessageBoxStyle::YesNoCancel | MessageBoxStyle::IconWarning |
                                  MessageBoxStyle::SetForeground | MessageBoxStyle::DefaultButton1,
                              {}, &answer);
        if (!ShowMessageBox(
                request, Text("Save Changes"),
                Text("The project you import replaces this project's design. Save changes first?")))
            return false;
        if (answer != kIdYes && answer != kIdNo)
            return false;
        if (answer == kIdYes && !SaveProject())
            return false;
        target = GetCurrentDocument();
        if (target == nullptr)
            return false;
    }
    if (path.IsEmpty() || !path.Exists()) {
        ShowError(Text("Invalid project file"));
        return false;
    }
    // The pages wait aside until the file has been read; the file's first
    // page takes the place of one empty page.
    std::vector<std::unique_ptr<CQN_VeskPage>> kept;
    const int keptCurrent = target->GetCurrentPageIndex();
    while (target->PageCount() > 0)
        kept.push_back(target->TakePage(target->GetPage(0)));
    const CQN_VeskDocument::PageCounters counters = target->GetPageCounters();
    target->SetPageCounters({});
    target->SetCurrentPage(target->AddNewPage());
    CQN_VeskProjectMissingFiles missing;
    int error = 0;
    if (!projectFiles_.read(path, *target, ProjectReadImportIntoEmpty, error, &missing) ||
        target->PageCount() == 0) {
        target->DeleteAllPages();
        target->SetPageCounters(counters);
        for (auto& page : kept)
            (void)target->AppendPage(std::move(page));
        target->SetCurrentPage(target->GetPage(static_cast<std::size_t>(std::max(0, keptCurrent))));
        ShowError(ProjectReadErrorText(error, path));
        ShowCurrentDocument();
        return false;
    }
    if (target->GetCurrentPage() == nullptr)
        target->SetCurrentPage(target->GetPage(0));
    // Its steps belong to the pages that went.
    target->GetUndoManager().Clear();
    AskAboutRequiredFiles(missing);
    TellDroppedObjects(this, missing, path);
    AskAboutMissingFonts(*target, missing);
    if (!missing.IsEmpty())
        (void)AskForMissingProjectFiles(*this, *target, missing);
    target->SetChanged(true);
    (void)WriteFirstAutosave(*target);
    ShowCurrentDocument();
    return true;
}

bool CQN_VeskWorkspaceUI::ReopenProject(CQN_VeskDocument& open)
{
    // A project opens once: opening it again shows it, and after changes
    // offers to go back to what is on disk.
    if (canvas_ != nullptr && &open != GetCurrentDocument())
        canvas_->FinishToolEdit();
    documents_.SetCurrent(&open);
    if (!open.IsModified()) {
        ShowCurrentDocument(ShowDocumentRestoreView);
        return true;
    }
    MessageBoxRequest request;
    InitMessageBoxRequest(request, this, MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning, {}, nullptr);
    const std::int32_t serial = open.serial;
    request.completion = [this, serial](int answer) {
        CQN_VeskDocument* document = documents_.FindBySerial(serial);
        if (answer != kIdYes || document == nullptr) {
            ShowCurrentDocument(ShowDocumentRestoreView);
            return;
        }
        const CQN_FilePath path = document->GetFilePath();
        (void)documents_.CloseDocument(serial);
        if (!OpenProjectFile(path))
            ShowCurrentDocument();
    };
    ShowMessageBox(request, Text(kRevertCaption), Text(kRevertQuestion));
    return true;
}

bool CQN_VeskWorkspaceUI::RevertProject()
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr) {
        // The same question, with nothing to go back to: either answer
        // leaves everything as it is.
        MessageBoxRequest request;
        InitMessageBoxRequest(request, this, MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning, {},
                              nullptr);
        ShowMessageBox(request, Text(kRevertCaption), Text(kRevertQuestion));
        return true;
    }
    if (document->GetFilePath().IsEmpty() || !document->GetFilePath().Exists())
        return false;
    return OpenProjectFile(document->GetFilePath());
}

// --- saving ------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::SaveProject()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || !projectFiles_.write)
        return false;
    // A project under one of the names that the writer keeps in their own
    // version is saved where it is; an older or foreign one asks for a new
    // name first.
    static constexpr std::array<std::string_view, 7> kSavedInPlace = {"vskf6", "tq6",  "vdp6", "vdn6",
                                                                      "oqt",   "rplo", "pyxa6"};
    const CQN_FilePath& path = document->GetFilePath();
    if (!path.IsEmpty() && path.Exists() &&
        std::ranges::find(kSavedInPlace, LowerExtension(path)) != kSavedInPlace.end())
        return SaveDocumentToPath(path);
    CQN_WideString name = document->title;
    name += CQN_WideString(".");
    name += CQN_WideString(kProjectExtension);
    return ShowSaveDialog(name);
}

bool CQN_VeskWorkspaceUI::SaveProjectAs()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || !projectFiles_.write)
        return false;
    CQN_WideString name;
    const CQN_FilePath& path = document->GetFilePath();
    if (path.IsEmpty() || !path.Exists() || !path.GetFileNameText(name) || name.Length() >= 62)
        name = Text("Untitled.vdn6");
    return ShowSaveDialog(name);
}

bool CQN_VeskWorkspaceUI::ShowSaveDialog(const CQN_WideString& proposedName)
{
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::InitialFileName | FileRequestFlag::DefaultExtension |
                     FileRequestFlag::Filters | FileRequestFlag::Title;
    const CQN_VeskDocument* document = GetCurrentDocument();
    CQN_FilePath folder;
    if (document != nullptr && !document->GetFilePath().IsEmpty())
        (void)document->GetFilePath().GetParentFolder(folder);
    if (!folder.IsEmpty()) {
        request->flags |= FileRequestFlag::InitialFolder;
        request->initialFolder = folder;
    } else {
        StartInLastFolder(*request, WorkspaceFileFolder::Projects);
    }
    request->title = Text("Save Project");
    request->initialFileName = proposedName;
    request->defaultExtension = Text(kProjectExtension);
    AddFileFilterByPattern(request->filters, Text("*.vdn6"));
    const CQN_FilePath chosen = ChooseFile(std::move(request), true);
    if (chosen.IsEmpty())
        return false; // Cancel: nothing written, nothing pending goes on
    RememberFolder(WorkspaceFileFolder::Projects, chosen);
    return SaveDocumentToPath(chosen);
}

bool CQN_VeskWorkspaceUI::SaveDocumentToPath(const CQN_FilePath& path)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || !projectFiles_.write)
        return false;
    // A project the user made read-only is not replaced behind their back.
    if (IsReadOnlyFile(path.GetPathUtf8())) {
        ShowError(CQN_WideString(
            "The project file is read-only, so it was not replaced. Save it under another name "
            "or make it writable first."));
        return false;
    }
    int error = 0, systemError = 0;
    if (!SaveDocumentWithProgress(path, 0, error, systemError)) {
        CQN_WideString text;
        text.Format(u"Unable to write the project file. (%d)", error);
        if (systemError != 0) {
            text += CQN_WideString(" ");
            text += CQN_WideString(std::strerror(systemError));
        }
        ShowError(text);
        return false;
    }
    document->SetFilePath(path);
    document->MarkSaved();
    (void)AddRecentProject(path);
    ShowCurrentDocument();
    return true;
}

unsigned ProjectWriterMode(unsigned saveFlags, bool embedImages)
{
    unsigned mode = VskfWritePagePreview;
    if (saveFlags & ProjectSaveWithoutNotes)
        mode = VskfWritePagePreview | VskfWriteNoNotesFlag | VskfWriteNoPreview;
    else if (saveFlags & ProjectSaveWithoutPreview)
        mode = VskfWritePagePreview | VskfWriteNoPreview;
    if (!embedImages)
        mode |= VskfWriteLinkImages;
    return mode;
}

bool CQN_VeskWorkspaceUI::SaveDocumentWithProgress(const CQN_FilePath& path, unsigned flags, int& error,
                                                   int& systemError)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    error = systemError = 0;
    if (document == nullptr || !projectFiles_.write)
        return false;
    if (flags & ProjectSaveNothing)
        return true;
    // A tool's open edit (a distortion run) ends first: the file holds the
    // shapes the mat shows, and the edit is one undo step as on any finish.
    if (canvas_ != nullptr)
        canvas_->FinishToolEdit();
    const unsigned mode = ProjectWriterMode(flags, GetAppOptions().embed_image_vskf);
    // A large project with pictures takes a while: the window stays alive
    // behind the progress window while a worker writes it.
    bool written = false;
    RunBackgroundJob(JobKind::ProjectWrite,
                     [&] { written = projectFiles_.write(path, *document, mode, error, systemError); });
    return written;
}
