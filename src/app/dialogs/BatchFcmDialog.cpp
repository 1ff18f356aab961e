// The "FCM Batch Convert" dialog.
#include "app/dialogs/BatchFcmDialog.h"

#include "app/WorkspaceUI.h"
#include "app/dialogs/FileChooserDialogs.h"
#include "formats/archive/ZipArchive.h"
#include "formats/fcm/FcmBatchConverter.h"
#include "ui/files/FileDialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

// The two choices are static, so they outlive a dialog: Done stores them and UpdateControls puts
// them into the check boxes of the next one.
bool CQN_VeskBatchFcmDialog::includeSubfolders = false;
bool CQN_VeskBatchFcmDialog::preserveStructure = false;

namespace {

// The character is taken as unsigned because tolower is undefined for negative values, which bytes
// above 127 would have where char is signed.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool FolderExists(const CQN_FilePath& folder) { return !folder.IsEmpty() && folder.IsFolder(); }

} // namespace

CQN_VeskBatchFcmDialog::CQN_VeskBatchFcmDialog(CQN_VeskWorkspaceUI& window) : window_(window) {}

CQN_VeskBatchFcmDialog::~CQN_VeskBatchFcmDialog() = default;

Layout CQN_VeskBatchFcmDialog::Template()
{
    return Window("FCM Batch Convert",
                  Column({
                      Label(Instruction, "Drag and drop the SVG files or folders you would like to convert to "
                                         "Brother ScanNCut fcm files.")
                          .Wrap()
                          .MinSize(420, 0),
                      Group("Settings", Column({
                                            Row({Button(ChooseOutput, "Choose output folder..."),
                                                 Label(OutputFolderText, "Static").Grow(1)}),
                                            CheckBox(IncludeSubfolders, "Include subfolders"),
                                            CheckBox(PreserveStructure, "Preserve folder structure"),
                                        })),
                      Progress(ProgressBar).Hidden(),
                      Label(StatusText, "status").Hidden(),
                      Label(SpareText, "Static").Hidden(),
                      Buttons({Button(Done, "Done").Default()}),
                  }));
}

// Has to run before LoadControls and UpdateControls, which work through the members bound here;
// OnInitDialog keeps that order.
bool CQN_VeskBatchFcmDialog::AttachControls()
{
    Bind(chooseOutput_, ChooseOutput);
    Bind(outputText_, OutputFolderText);
    Bind(includeSubfolders_, IncludeSubfolders);
    Bind(preserveStructure_, PreserveStructure);
    Bind(progress_, ProgressBar);
    Bind(status_, StatusText);
    Bind(spare_, SpareText);
    return true;
}

// Replaces the template's placeholder texts, such as "Static", with empty ones. The progress bar
// and status line stay hidden until OnBatchBegin shows them.
bool CQN_VeskBatchFcmDialog::LoadControls()
{
    outputText_.SetText(CQN_WideString());
    status_.SetText(CQN_WideString());
    spare_.SetText(CQN_WideString());
    status_.Show(false);
    spare_.Show(false);
    progress_.Show(false);
    return true;
}

void CQN_VeskBatchFcmDialog::UpdateControls()
{
    includeSubfolders_.SetCheck(includeSubfolders);
    preserveStructure_.SetCheck(preserveStructure);
}

// Asks for a folder once when there is none yet, then tests again, because the user may have
// cancelled the chooser.
bool CQN_VeskBatchFcmDialog::SaveControls()
{
    if (FolderExists(outputFolder_))
        return true;
    ChooseOutputFolder();
    return FolderExists(outputFolder_);
}

bool CQN_VeskBatchFcmDialog::OnInitDialog()
{
    (void)AttachControls();
    (void)LoadControls();
    (void)EnableFileDrop();
    UpdateControls();
    return true;
}

bool CQN_VeskBatchFcmDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    // Files are converted as they are dropped, so nothing is left to convert here; Done just keeps
    // the two check box states.
    case Done:
        includeSubfolders = includeSubfolders_.IsChecked();
        preserveStructure = preserveStructure_.IsChecked();
        EndModal(kIdCancel);
        return true;
    case ChooseOutput:
        ChooseOutputFolder();
        return true;
    case IncludeSubfolders:
        return true; // read when a folder is dropped
    default:
        return false;
    }
}

void CQN_VeskBatchFcmDialog::ChooseOutputFolder()
{
    // The chooser is owned by this function, and the callbacks below use it and the dialog by
    // plain pointer, so both have to live until Run is over.
    const std::unique_ptr<CQN_VeskChooseFolderUI> chooser = window_.CreateChooseFolderDialog();
    CQN_FileDialogRequest& request = chooser->GetRequest();
    // No initial folder: in the folder chooser it is a root the user cannot
    // leave, and a later choice may lie anywhere.
    request.flags = FileRequestFlag::Title;
    request.title = CQN_WideString("Choose output folder");
    chooser->resultEvent.Connect([this](CQN_FileDialogResult* result) {
        // A cancelled choice or a folder that does not exist is ignored, and the earlier output
        // folder stays in use.
        if (result != nullptr && result->ok && FolderExists(result->path))
            OnFolderChosen(result->path);
    });
    CQN_FolderChooseDialog dialog;
    CQN_VeskChooseFolderUI* ui = chooser.get();
    (void)dialog.Run(std::make_unique<CQN_FileDialogRequest>(request), this,
                     [ui](CQN_FileDialog* done) { ui->resultEvent.Fire(done->GetResult()); });
}

void CQN_VeskBatchFcmDialog::OnFolderChosen(const CQN_FilePath& folder)
{
    outputFolder_ = folder;
    outputText_.SetText(CQN_WideString(folder.GetPathUtf8()));
}

void CQN_VeskBatchFcmDialog::OnFileDropped(const CQN_FilePath& path, int /*x*/, int /*y*/)
{
    // Each drop is a batch of its own; without the clearing, files of earlier drops would be
    // converted again.
    files_.clear();
    archiveFolders_.clear();
    if (path.IsFolder()) {
        // The root is the dropped folder itself, or for a single file the folder that holds it:
        // /a/b.svg gives /a.
        rootFolder_ = path;
        AddFolder(path, includeSubfolders_.IsChecked());
    } else {
        (void)path.GetParentFolder(rootFolder_);
        AddFile(path);
    }
    (void)Convert();
}

void CQN_VeskBatchFcmDialog::AddFolder(const CQN_FilePath& folder, bool recurse)
{
    std::vector<std::string> walking;
    AddFolderBelow(folder, recurse, walking);
}

// walking holds the folders from the starting one down to the current one, not all folders seen.
// If /a/b links to /a, walking is {/a} when b is reached, b resolves to /a as well, and the walk
// turns back. Two links side by side to the same other folder are both walked.
void CQN_VeskBatchFcmDialog::AddFolderBelow(const CQN_FilePath& folder, bool recurse,
                                            std::vector<std::string>& walking)
{
    // Links are followed, so a folder that links back to itself or to a
    // folder above it would be walked without end: such a folder is walked
    // only where it is first met.
    std::error_code error;
    // Resolving links gives one folder the same identity whatever path led to it. If that fails,
    // the path as given is used; the error code keeps the call from throwing for a file system
    // error.
    std::string identity = std::filesystem::canonical(folder.GetPathUtf8(), error).string();
    if (error)
        identity = folder.GetPathUtf8();
    if (std::find(walking.begin(), walking.end(), identity) != walking.end())
        return;
    CQN_FilePathList entries;
    if (!folder.ListFolder(entries))
        return;
    // Pushed after the early returns, so that each push is matched by the pop at the end.
    walking.push_back(std::move(identity));
    for (const CQN_FilePath& entry : entries) {
        if (entry.IsFolder()) {
            if (recurse)
                AddFolderBelow(entry, recurse, walking);
        } else {
            AddFile(entry);
        }
    }
    walking.pop_back();
}

// Files that are neither SVG nor zip are skipped silently. AddArchive walks its unpacked files
// through here again, so a zip inside an accepted zip is examined in the same way.
void CQN_VeskBatchFcmDialog::AddFile(const CQN_FilePath& file)
{
    if (IsSvgFileName(file))
        files_.push_back(file);
    else if (Lower(file.GetExtension()) == "zip")
        AddArchive(file);
}

// Takes an archive when the first design shop keyword occurs in its file name or in the top-level
// name of one of its entries; others are ignored. An accepted archive is unpacked to a temporary
// folder and its files join the batch.
void CQN_VeskBatchFcmDialog::AddArchive(const CQN_FilePath& archive)
{
    ZipEntryList entries;
    if (!ListZipEntries(archive, entries) || entries.names.empty())
        return;
    // Compared with lower-cased names, so the keyword itself must be in lower case to match.
    const std::string& marker = window_.designShopKeywords[0];
    bool taken = Lower(archive.GetFileName()).find(marker) != std::string::npos;
    for (std::size_t i = 0; !taken && i < entries.names.size(); ++i) {
        const std::string name = entries.names[i].ToUtf8String();
        // Keeps the part before the first separator of either kind: "Shop/a/b.svg" gives "Shop". A
        // name without a separator is kept whole, since substr accepts npos as a length.
        const std::string top = name.substr(0, name.find_first_of("/\\"));
        taken = Lower(top).find(marker) != std::string::npos;
    }
    if (!taken)
        return;
    if (GetRunTempFolder().empty() && !CreateRunTempFolder())
        return;
    CQN_FilePath zipFolder;
    zipFolder.SetInTempFolder("zip", true);
    if (!zipFolder.CreateFolder())
        return;
    // Each archive goes into a folder of its own that did not exist before,
    // so files of earlier archives are never listed again.
    const std::string stem = archive.GetFileName(PathFlags::NoExtension);
    CQN_FilePath target = zipFolder;
    target.AppendComponent(stem);
    // Numbering starts at 2: if "flowers" exists, "flowers (2)" is tried, then "flowers (3)",
    // until a name is free.
    for (int n = 2; target.Exists(); ++n) {
        target = zipFolder;
        target.AppendComponent(stem + " (" + std::to_string(n) + ")");
    }
    // A failure here returns before the folder is recorded or listed, so a partly unpacked archive
    // adds no files.
    if (!target.CreateFolder() || !UnzipArchive(archive, target, 0))
        return;
    // The archive's files keep their folders below the target; the files of
    // the dropped folder keep theirs below the root.
    archiveFolders_.push_back(target);
    // Archives are walked in full, whatever the Include subfolders box says.
    AddFolder(target, true);
}

// Returns true once the batch has run, even if some files failed; false means there were no files
// or no output folder.
bool CQN_VeskBatchFcmDialog::Convert()
{
    if (files_.empty())
        return false;
    if (!FolderExists(outputFolder_))
        ChooseOutputFolder();
    // Tested a second time because the chooser may have been cancelled.
    if (!FolderExists(outputFolder_))
        return false;
    FcmBatchSettings settings;
    settings.onBegin = &OnBatchBegin;
    settings.onEnd = &OnBatchEnd;
    settings.onFile = &OnBatchFile;
    settings.userData = this;
    // Read from the check box, since the static flag is not updated until Done.
    settings.preserveStructure = preserveStructure_.IsChecked();
    settings.rootFolder = rootFolder_;
    settings.archiveFolders = archiveFolders_;
    FcmBatchConverter converter(settings, outputFolder_);
    // Lets OnBatchEnd ask for the failure count while ConvertAll runs. The converter is local, so
    // the pointer is cleared before it goes out of scope.
    running_ = &converter;
    (void)converter.ConvertAll(files_);
    running_ = nullptr;
    return true;
}

// The batch callbacks are static functions, so the dialog comes back through userData, which
// Convert sets to this.
void CQN_VeskBatchFcmDialog::OnBatchBegin(std::size_t count, void* userData)
{
    auto* dialog = static_cast<CQN_VeskBatchFcmDialog*>(userData);
    (void)dialog->progress_.SetRange(0, static_cast<int>(count));
    (void)dialog->progress_.SetPos(0);
    dialog->progress_.Show(true);
    dialog->status_.SetText(CQN_WideString());
    dialog->status_.Show(true);
}

// Moves the bar one step past the index OnBatchFile set last: with three files counted from 0,
// from 2 to the full 3.
void CQN_VeskBatchFcmDialog::OnBatchEnd(void* userData)
{
    auto* dialog = static_cast<CQN_VeskBatchFcmDialog*>(userData);
    (void)dialog->progress_.SetPos(dialog->progress_.GetPos() + 1);
    const std::size_t failed = dialog->running_ != nullptr ? dialog->running_->FailedCount() : 0;
    // No failures leave the plain "Finished"; one has its own singular text, and three give
    // "Finished (3 files could not be converted)".
    CQN_WideString text("Finished");
    if (failed == 1)
        text = CQN_WideString("Finished (1 file could not be converted)");
    else if (failed > 1)
        (void)text.Format(u"Finished (%d files could not be converted)", static_cast<int>(failed));
    dialog->status_.SetText(text);
}

// Sets the bar to the file's index and shows its name without the folder.
void CQN_VeskBatchFcmDialog::OnBatchFile(std::size_t index, const CQN_FilePath& file, void* userData)
{
    auto* dialog = static_cast<CQN_VeskBatchFcmDialog*>(userData);
    (void)dialog->progress_.SetPos(static_cast<int>(index));
    dialog->status_.SetText(CQN_WideString(file.GetFileName()));
}
