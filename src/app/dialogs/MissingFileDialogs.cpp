// The missing picture and missing data file questions after a project was read.
#include "app/dialogs/MissingFileDialogs.h"
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "document/datasource/DataSources.h"
#include "model/image/ObjectImage.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

namespace {

// Used through the describeChoice pointer of kKind, so ChooseReplacement needs no knowledge of
// which kind of file it asks for. The filters are added from broad to narrow: one group holding
// the four picture patterns, then each pattern as a filter of its own, and last the filter for all
// files.
void DescribeImageChoice(CQN_FileDialogRequest& request)
{
    // The flags are added with |=, which keeps whatever flags the request already carries.
    request.flags |= FileRequestFlag::Filters | FileRequestFlag::Title;
    request.title = LoadUiString(600);
    const CQN_WideStringList patterns{CQN_WideString("*.bmp"), CQN_WideString("*.gif"), CQN_WideString("*.jpg"),
                                      CQN_WideString("*.png")};
    (void)AddFileFilterGroup(request.filters, CQN_WideString("All Images"), patterns);
    for (const CQN_WideString& pattern : patterns)
        (void)AddFileFilterByPattern(request.filters, pattern);
    (void)AddAllFilesFilter(request.filters);
}

// The counterpart for CSV files. It sets no Title flag and leaves the request's title alone,
// unlike the picture version.
void DescribeDataFileChoice(CQN_FileDialogRequest& request)
{
    request.flags |= FileRequestFlag::Filters;
    (void)AddFileFilterByPattern(request.filters, CQN_WideString("*.csv"));
    (void)AddAllFilesFilter(request.filters);
}

} // namespace

// The first number repeats kTemplate and must stay equal to it. The dialog keeps only a reference
// to this record, so it has to outlive the dialog, as a static member does.
const CQN_VeskMissingFileKind CQN_VeskImageMissingDialog::kKind{
    986, "Image Missing", "The following image used in this project could not be found. Relocate the image:", true,
    &DescribeImageChoice};

const CQN_VeskMissingFileKind CQN_VeskDataSourceCsvMissingDialog::kKind{
    1389, "Data Source Missing",
    "The following data source used in this project could not be found. Relocate the data source:", false,
    &DescribeDataFileChoice};

// Builds one layout for both questions. Only the title, the explanation and the third button
// depend on the kind, so a change here shows in both dialogs.
Layout CQN_VeskMissingFileDialog::TemplateOf(const CQN_VeskMissingFileKind& kind)
{
    Layout buttons = kind.offersIgnoreAll
                         ? Buttons({Button(Relocate, "Relocate...").Default(), Button(Ignore, "Ignore"),
                                    Button(IgnoreAll, "Ignore All")})
                         : Buttons({Button(Relocate, "Relocate...").Default(), Button(Ignore, "Ignore")});
    return Window(kind.title, Column({
                                  Label(kind.explanation).Wrap().Chars(56),
                                  Row({Label("Missing:"), Label(Path, "Static").Grow(1).Name("Missing file")}),
                                  std::move(buttons),
                              }));
}

// UpdateControls writes the missing path through pathText_, so the binding has to be made before
// it runs.
bool CQN_VeskMissingFileDialog::AttachControls()
{
    Bind(pathText_, Path);
    Bind(relocate_, Relocate);
    return true;
}

void CQN_VeskMissingFileDialog::UpdateControls()
{
    (void)pathText_.SetText(missingPath_);
    (void)pathText_.Update();
}

bool CQN_VeskMissingFileDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Ignore: EndModal(kIgnored); return true;
    case IgnoreAll:
        // For a kind without "Ignore All" the command still counts as handled, but the dialog
        // stays open. No caller can therefore receive kIgnoreAll from the data file question.
        if (kind_.offersIgnoreAll)
            EndModal(kIgnoreAll);
        return true;
    case Relocate: ChooseReplacement(); return true;
    default: return false;
    }
}

// Runs the file chooser on top of this dialog and ends the dialog only when a file was really
// picked.
void CQN_VeskMissingFileDialog::ChooseReplacement()
{
    auto request = std::make_unique<CQN_FileDialogRequest>();
    kind_.describeChoice(*request);
    CQN_FileOpenDialog chooser;
    // The callback writes to this local by reference, so it must not run after this method has
    // returned. The value is read only after Finish.
    bool chosen = false;
    (void)chooser.Run(std::move(request), this, [this, &chosen](CQN_FileDialog* dialog) {
        // A missing or failed result leaves replacement_ as it was and chosen false, which keeps
        // the dialog open.
        if (dialog->GetResult() == nullptr || !dialog->GetResult()->ok)
            return;
        replacement_ = dialog->GetResult()->path;
        chosen = true;
    });
    chooser.Finish();
    if (chosen)
        EndModal(kIdOk); // a cancelled choice keeps the question open
}

// Works in two passes, pictures and then data files. Each pass first collects the answers and then
// relinks them in one call, so nothing in the document changes while its questions are still being
// asked.
int AskForMissingProjectFiles(CQN_VeskWorkspaceUI& window, CQN_VeskDocument& document,
                              const CQN_VeskProjectMissingFiles& missing)
{
    int relinked = 0;
    std::vector<CQN_VeskImageRelink> images;
    for (const CQN_VeskProjectMissingFiles::Image& image : missing.images) {
        // The question names the path the project refers to.
        const CQN_WideString missingPath = image.path.IsEmpty() ? image.name : image.path.GetPathText();
        CQN_VeskImageMissingDialog dialog(missingPath);
        const int answer = window.RunDialog(dialog, CQN_VeskImageMissingDialog::kTemplate, 0);
        // One answer serves all users of the picture, since image.users travels with the chosen
        // path. "Ignore All" only leaves this loop: pictures relocated before it are still
        // relinked, and the data files are still asked about.
        if (answer == kIdOk && !dialog.GetReplacement().IsEmpty())
            images.push_back({dialog.GetReplacement(), image.users});
        else if (answer == CQN_VeskMissingFileDialog::kIgnoreAll)
            break;
    }
    if (!images.empty())
        relinked += RelinkMissingImages(document, images);

    std::vector<std::pair<CQN_FilePath, CQN_FilePath>> dataFiles;
    for (const CQN_VeskProjectMissingFiles::DataFile& file : missing.dataFiles) {
        // The pairs below match data sources by their old path, so an entry without one has
        // nothing to show or to match.
        if (file.path.IsEmpty())
            continue;
        CQN_VeskDataSourceCsvMissingDialog dialog(file.path.GetPathText());
        if (window.RunDialog(dialog, CQN_VeskDataSourceCsvMissingDialog::kTemplate, 0) != kIdOk ||
            dialog.GetReplacement().IsEmpty())
            continue;
        dataFiles.emplace_back(file.path, dialog.GetReplacement());
    }
    // Without a data source collection the collected pairs are dropped and add nothing to the
    // count.
    if (!dataFiles.empty() && document.GetDataSources() != nullptr) {
        const int moved = RelinkMissingDataFiles(*document.GetDataSources(), dataFiles);
        if (moved > 0)
            document.SetChanged(true); // the project now names the new file
        relinked += moved;
    }
    return relinked;
}

namespace {
// The template registry is given a plain function without arguments, so each of these two wrappers
// supplies the kind that TemplateOf needs.
Layout ImageMissingTemplate() { return CQN_VeskMissingFileDialog::TemplateOf(CQN_VeskImageMissingDialog::kKind); }
Layout DataFileMissingTemplate()
{
    return CQN_VeskMissingFileDialog::TemplateOf(CQN_VeskDataSourceCsvMissingDialog::kKind);
}
} // namespace

// Registers under the same numbers that AskForMissingProjectFiles passes to RunDialog, so it
// belongs before the first question is asked.
void RegisterMissingFileDialogs()
{
    GetDialogTemplates().Register(CQN_VeskImageMissingDialog::kTemplate, &ImageMissingTemplate);
    GetDialogTemplates().Register(CQN_VeskDataSourceCsvMissingDialog::kTemplate, &DataFileMissingTemplate);
}
