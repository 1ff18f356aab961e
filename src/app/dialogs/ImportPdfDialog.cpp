// The page choice of multi-page PDF and MTC imports.
#include "app/dialogs/ImportPdfDialog.h"

#include "app/WorkspaceUI.h"
#include "formats/ObjectImporter.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Progress.h"

#include <algorithm>

// Lets the user pick one page of a multi-page file, preview it and import it into the workspace.
// Navigation buttons and the page box both go through GoToPage, which keeps currentPage_ within 1
// to pageCount_ and refreshes the preview when that is on. OK runs SaveControls, which hands a
// zero-based page to DoWork on a worker. DoWork leaves its result in imported_ and importStatus_,
// OnWorkDone adds the object or reports the error, and added_ tells SaveControls whether to close.
// The page count is raised to at least 1 because std::clamp needs an upper bound no lower than its
// lower one.
CQN_VeskImportPdfDialog::CQN_VeskImportPdfDialog(CQN_VeskWorkspaceUI& workspace, const CQN_FilePath& path,
                                                 int pageCount)
    : workspace_(workspace), path_(path), pageCount_(std::max(pageCount, 1))
{
}

// Defined here because the header only forward-declares CQN_VeskObject, and destroying the
// unique_ptr members needs the complete type.
CQN_VeskImportPdfDialog::~CQN_VeskImportPdfDialog() = default;

Layout CQN_VeskImportPdfDialog::Template()
{
    // The title and the "of 100" text are placeholders that OnInitDialog replaces with Caption()
    // and the real page count.
    return Window("Import PDF",
                  Column({
                      Label("Select a page to import."),
                      Row({Button(FirstPage, "").Name("First page").Tip("First page"),
                           Button(PreviousPage, "").Name("Previous page").Tip("Previous page"),
                           Edit(PageNumber).Chars(5).Name("Page"), Label(PageCount, "of 100"),
                           Button(NextPage, "").Name("Next page").Tip("Next page"),
                           Button(LastPage, "").Name("Last page").Tip("Last page"), Stretch()}),
                      CheckBox(Preview, "Preview"),
                      Canvas(PreviewPane, "objectpreview").MinSize(240, 240).Grow(1).Name("Page preview"),
                      CheckBox(Flatten, "Flatten to image").Hidden(),
                      OkCancel(),
                  }));
}

bool CQN_VeskImportPdfDialog::OnInitDialog()
{
    Bind(first_, FirstPage);
    Bind(previous_, PreviousPage);
    Bind(next_, NextPage);
    Bind(last_, LastPage);
    Bind(page_, PageNumber);
    Bind(count_, PageCount);
    Bind(preview_, Preview);
    Bind(previewPane_, PreviewPane);
    (void)SetTitle(CQN_WideString(Caption()));
    page_.SetInputMode(EditInputMode::UnsignedInteger);
    (void)first_.SetIconById(892);
    (void)last_.SetIconById(893);
    (void)next_.SetIconById(894);
    (void)previous_.SetIconById(895);
    CQN_WideString of;
    of.Format(u"of %d", pageCount_);
    count_.SetWindowText(of);
    // Set before the box is filled, so a change notice for page 1 finds that page already current
    // and GoToPage returns early.
    currentPage_ = 1;
    (void)page_.SetInt(1, true);
    preview_.SetCheck(previewOn_);
    if (previewOn_)
        RefreshPreview();
    return true;
}

std::unique_ptr<CQN_VeskObjectImporter> CQN_VeskImportPdfDialog::MakeImporter() const
{
    // ImporterKey is virtual, so the same code creates the "pdf" or the "mtc" importer. Callers
    // must handle a null result.
    return workspace_.GetImporters().Create(ImporterKey());
}

bool CQN_VeskImportPdfDialog::ReadPage(int& page) const
{
    int value = 0;
    if (!page_.TryGetInt(value))
        return false;
    // With 12 pages, a typed 40 gives 12 and a typed 0 gives 1. The caller's value is left alone
    // when the box holds no number.
    page = std::clamp(value, 1, pageCount_);
    return true;
}

void CQN_VeskImportPdfDialog::GoToPage(int page)
{
    page = std::clamp(page, 1, pageCount_);
    // The box is corrected before the early return below: on page 12 of 12, typing 40 changes no
    // page but must still put 12 back in the box.
    if (page_.GetInt() != page)
        (void)page_.SetInt(page, true);
    if (page == currentPage_)
        return;
    currentPage_ = page;
    if (previewOn_)
        RefreshPreview();
}

void CQN_VeskImportPdfDialog::RefreshPreview()
{
    // Previews are cached by 1-based page number, so going back to a page needs no second import.
    // A failed import is not cached and is tried again on the next refresh.
    auto found = previews_.find(currentPage_);
    if (found == previews_.end()) {
        std::unique_ptr<CQN_VeskObject> group;
        // The importer counts pages from 0, so page 1 is passed as 0.
        if (std::unique_ptr<CQN_VeskObjectImporter> importer = MakeImporter())
            group = importer->ImportPage(path_, currentPage_ - 1, ImportPreview);
        ++previewImports_;
        if (group)
            found = previews_.emplace(currentPage_, std::move(group)).first;
    }
    (void)previewPane_.ClearPreview();
    if (found == previews_.end()) {
        (void)previewPane_.SetObjects(nullptr, 2);
        return;
    }
    // The list only borrows the object; previews_ keeps ownership for the life of the dialog.
    const std::vector<CQN_VeskObject*> list{found->second.get()};
    (void)previewPane_.SetObjects(&list, 2);
}

bool CQN_VeskImportPdfDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    int page = 0;
    switch (id) {
    case FirstPage:
        GoToPage(1);
        return true;
    case LastPage:
        GoToPage(pageCount_);
        return true;
    case PreviousPage:
        // The step starts from the number in the box, and an unreadable box does nothing. On page
        // 1 this asks for page 0, which GoToPage clamps back to 1.
        if (page_.TryGetInt(page))
            GoToPage(page - 1);
        return true;
    case NextPage:
        if (page_.TryGetInt(page))
            GoToPage(page + 1);
        return true;
    case PageNumber:
        if (info.code == CommandCode::TextChanged) {
            int typed = 0;
            if (page_.TryGetInt(typed))
                GoToPage(typed); // 0 or less becomes 1, past the end the last page
        }
        return true;
    case Preview:
        previewOn_ = preview_.IsChecked();
        if (previewOn_)
            RefreshPreview();
        return true;
    case Flatten:
        return true;
    case kIdCancel:
        // While the worker runs it uses this dialog's members, so Cancel must not close the dialog
        // under it.
        if (!importing_)
            EndDialog(kIdCancel);
        return true;
    default:
        return false;
    }
}

bool CQN_VeskImportPdfDialog::SaveControls()
{
    // When the box holds no number, the last valid page is imported.
    int page = currentPage_;
    if (ReadPage(page))
        GoToPage(page);
    importing_ = true;
    CQN_DialogWorkerThreadParams params;
    params.dialog = this;
    ProgressHudParams hud;
    hud.owner = this;
    hud.message = CQN_WideString("Please wait...");
    params.progress = std::make_unique<CQN_ProgressHUD>(hud);
    params.value1 = currentPage_ - 1;
    // The hidden Flatten box is not read; the flag comes from the application options.
    params.value2 = GetAppOptions().import_flat ? static_cast<int64_t>(ImportFlattenPage) : 0;
    added_ = false;
    RunWorker(params); // returns after OnWorkDone
    importing_ = false;
    if (!added_)
        return false; // the error was shown; another try or Cancel
    EndDialog(kIdOk);
    return false; // EndDialog has ended the run
}

void CQN_VeskImportPdfDialog::DoWork(CQN_DialogWorkerThreadParams& params)
{
    // Only the importer and the file: no control is touched here.
    std::unique_ptr<CQN_VeskObjectImporter> importer = MakeImporter();
    // Without an importer the status stays 0 and imported_ stays empty, which OnWorkDone reports
    // as a load failure.
    importStatus_ = 0;
    if (importer) {
        if (CQN_ProgressHUD* hud = params.progress.get()) {
            // The window stays until the import has stopped at the user's Cancel.
            hud->SetEndOnCancel(false);
            hud->EnableCancel(true);
            // The callback holds a raw pointer to the progress window, which params owns; the
            // importer is local to this method.
            importer->cancelled = [hud] { return hud->IsCancelled(); };
        }
        imported_ = importer->ImportPage(path_, static_cast<int>(params.value1),
                                         static_cast<uint32_t>(params.value2));
        importStatus_ = importer->importStatus;
    }
}

void CQN_VeskImportPdfDialog::OnWorkDone(CQN_DialogWorkerThreadParams&)
{
    // Moving the object out empties imported_ for the next try, and an object left from a
    // cancelled import is destroyed on return.
    std::unique_ptr<CQN_VeskObject> object = std::move(imported_);
    if (importStatus_ == kImportCancelled) {
        added_ = false; // the user's Cancel: nothing is added and nothing to tell
        return;
    }
    added_ =
        object && workspace_.AddObject(std::move(object), 0x10u | CQN_VeskWorkspaceUI::AddAtPlacementPoint);
    if (!added_)
        workspace_.ShowErrorBox(
            CQN_WideString("Error"),
            CQN_WideString(importStatus_ == kImportTooLarge ? kImportTooLargeText : kImageLoadFailed));
}

void CQN_VeskImportPdfDialog::EndDialog(int result)
{
    // Any result other than OK also redraws the canvas; the layers are refreshed either way before
    // the modal run ends.
    if (result != kIdOk)
        workspace_.RefreshCanvas();
    workspace_.RefreshLayers();
    EndModal(result);
}

void RegisterImportPdfDialog()
{
    // The MTC dialog inherits kTemplate, so this one registration serves both variants.
    GetDialogTemplates().Register(CQN_VeskImportPdfDialog::kTemplate, &CQN_VeskImportPdfDialog::Template);
}
