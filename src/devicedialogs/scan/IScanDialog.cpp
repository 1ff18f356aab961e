/*
 * Carries a photo from file to page through a chain of owners: the reader fills photo_, the worker
 * turns that into analysed_, OnWorkDone moves it to result_, and Apply moves it into the page's
 * scanned_sheet. Each step is a move, so one owner holds the sheet at a time. The preview gets
 * only the raw pointers in shown_, so those must be dropped before the object they point to is
 * freed.
 */
#include "devicedialogs/scan/IScanDialog.h"

#include "devicedialogs/controller/DeviceSession.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "imaging/import/MediaImporter.h"
#include "model/object/Object.h"
#include "model/group/ObjectGroup.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "regmarks/IScanAnalysis.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

Layout CQN_VeskDorskIScanDialog::Template()
{
    return Window("DORSK i-Scan",
                  Column({
                      Row({
                          Column({Label("Photo:"), Image(Photo).MinSize(220, 220).Name("The chosen photo")}),
                          Column({Label("Result:"),
                                  Canvas(Preview, "objectpreview").MinSize(220, 220).Name("The straightened sheet")}),
                      }),
                      Row({Button(Choose, "Choose image....").Tip("Pick a photo of the printed sheet on the mat"),
                           Label(FileName).Chars(30).Grow(1),
                           Button(Remove, "Remove").Tip("Take the page's scanned sheet away")}),
                      OkCancel(),
                  }));
}

CQN_VeskDorskIScanDialog::CQN_VeskDorskIScanDialog(CQN_VeskPanelHost& host) : host_(host)
{
    worker_.dialog = this;
    // A photo's transparent parts (a PNG's background colour) are the paper:
    // shown white, as the photo looks, while the analysis reads the photo as it is.
    photoView_.matte = CQN_Color::FromRgb(1, 1, 1);
}

CQN_VeskDorskIScanDialog::~CQN_VeskDorskIScanDialog() = default;

// Looks the page up afresh at each call and gives null when no document is open, so callers test
// the result before using it.
CQN_VeskPage* CQN_VeskDorskIScanDialog::CurrentPage() const
{
    CQN_VeskDocument* document = host_.GetCurrentDocument();
    return document != nullptr ? document->GetCurrentPage() : nullptr;
}

bool CQN_VeskDorskIScanDialog::OnInitDialog()
{
    Bind(preview_, Preview);
    Bind(photoView_, Photo);
    Bind(fileName_, FileName);
    Bind(remove_, Remove);
    fileName_.SetText(CQN_WideString());
    UpdateControls();
    return true;
}

void CQN_VeskDorskIScanDialog::UpdateControls()
{
    CQN_VeskPage* page = CurrentPage();
    const bool scanned = page != nullptr && page->scanned_sheet != nullptr;
    // The page's sheet is shown only while no new result waits. AcceptResult calls this method
    // after showing its result, and without the second test the old sheet would replace it in the
    // preview.
    if (scanned && result_ == nullptr) {
        shown_ = {page->scanned_sheet.get()};
        preview_.SetObjects(&shown_, 0);
    }
    // Remove takes the page's sheet away; a result not yet placed goes with
    // Cancel or is replaced by the next analysis.
    remove_.Enable(scanned);
}

void CQN_VeskDorskIScanDialog::ChooseImage()
{
    const CQN_FilePath path =
        ChooseFileToOpen(*this, CQN_WideString("Choose an image"), CQN_WideString("All Images"),
                         {CQN_WideString("*.bmp"), CQN_WideString("*.gif"), CQN_WideString("*.jpg"),
                          CQN_WideString("*.png")},
                         false);
    if (!path.IsEmpty())
        (void)LoadImage(path);
}

// True means the photo was read and the analysis handed to the worker, not that marks were found;
// that outcome is reported in OnWorkDone.
bool CQN_VeskDorskIScanDialog::LoadImage(const CQN_FilePath& path)
{
    const MediaImportManager* readers = host_.GetPictureLoader();
    std::unique_ptr<CQN_MediaImporter> reader =
        readers != nullptr ? readers->CreateImporterForFile(path.GetPathUtf8()) : nullptr;
    if (reader == nullptr || !reader->LoadFile(path.GetPathUtf8()))
        return false;
    // Rendering goes into a local image first, so a failed render leaves photo_, its view and the
    // file name as they were.
    CQN_Image photo;
    if (!reader->RenderToImage(photo, nullptr, 32))
        return false;
    fileName_.SetText(CQN_WideString(path.GetFileName().c_str()));
    photo_ = std::move(photo);
    (void)photoView_.SetImage(photo_, 0);
    // Must be reset before the worker starts, because DoWork sets the flag for this run.
    analysisFailed_ = false;
    ProgressHudParams hud;
    hud.owner = this;
    hud.message = CQN_WideString("Finding the marks in the photo...");
    worker_.progress = std::make_unique<CQN_ProgressHUD>(hud);
    RunWorker(worker_);
    return true;
}

// Leaves its outcome in analysed_ and analysisFailed_ and touches no control; OnWorkDone does the
// showing.
void CQN_VeskDorskIScanDialog::DoWork(CQN_DialogWorkerThreadParams& /*params*/)
{
    CQN_VeskIScanAnalysis analysis;
    if (analysis.Run(photo_) && analysis.resultGroup != nullptr) {
        // The group is moved out because the analysis object is destroyed when this method
        // returns.
        analysed_ = std::move(analysis.resultGroup);
        analysisFailed_ = false;
    } else {
        analysisFailed_ = true;
    }
}

void CQN_VeskDorskIScanDialog::OnWorkDone(CQN_DialogWorkerThreadParams& /*params*/)
{
    if (analysisFailed_.load() || analysed_ == nullptr) {
        ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString(kIScanFailureText));
        return; // the previous result stays
    }
    AcceptResult(std::move(analysed_));
}

void CQN_VeskDorskIScanDialog::AcceptResult(std::unique_ptr<CQN_VeskObject> result)
{
    // The preview lets go first: the next line frees the previous result, which shown_ may still
    // point to.
    preview_.ClearPreview();
    result_ = std::move(result);
    shown_ = {result_.get()};
    preview_.SetObjects(&shown_, 0);
    UpdateControls();
}

// Returns true on both paths, so OK closes the dialog even when there was nothing to place.
bool CQN_VeskDorskIScanDialog::Apply()
{
    CQN_VeskPage* page = CurrentPage();
    if (result_ == nullptr || page == nullptr)
        return true; // nothing was analysed: the page keeps what it has
    preview_.ClearPreview();
    shown_.clear();
    // Frees the page's former sheet, if any, and leaves result_ null, so a second call would
    // change nothing.
    page->scanned_sheet = std::move(result_);
    GetAppOptions().doc_show_reg_marks = true;
    host_.MarkDocumentChanged();
    host_.RefreshCanvas(0);
    return true;
}

void CQN_VeskDorskIScanDialog::RemoveScan()
{
    CQN_VeskPage* page = CurrentPage();
    if (page == nullptr || page->scanned_sheet == nullptr)
        return;
    // With sheet A on the page and a new result B in the preview, the front of shown_ is B, so the
    // preview stays and only A is freed. With no result the front is A, and the preview must
    // release it before the reset.
    if (!shown_.empty() && shown_.front() == page->scanned_sheet.get()) {
        preview_.ClearPreview();
        shown_.clear();
    }
    page->scanned_sheet.reset();
    host_.MarkDocumentChanged();
    host_.RefreshCanvas(0);
    UpdateControls();
}

bool CQN_VeskDorskIScanDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case kIdOk:
        if (Apply())
            EndModal(kIdOk);
        return true;
    case kIdCancel: EndModal(kIdCancel); return true;
    case Choose: ChooseImage(); return true;
    case Remove: RemoveScan(); return true;
    default: return false;
    }
}
