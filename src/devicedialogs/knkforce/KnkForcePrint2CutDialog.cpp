/*
 * Leads the user through aligning a cut with printed registration marks, by hand for every mark or
 * by hand for one mark followed by a machine scan. ShowPage drives the machine: a mark page sends
 * the head to the predicted point, a picture page takes a picture in a worker. A confirmed head
 * position comes back through OnJogPosition, which hands it with the camera's correction to the
 * step machine and shows the page that this returns. The connection opens when the intro is left,
 * or at once for a repeated cut, and Finish decides whether it stays open. The cut jobs must build
 * before the marks can lead to a cut.
 */
#include "devicedialogs/knkforce/KnkForcePrint2CutDialog.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutui/CutHost.h"
#include "devicedialogs/controller/DeviceSession.h"
#include "devicedialogs/knkforce/KnkForceAutoScanProgressDialog.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "drivers/brands/DeviceKnkForce.h"
#include "model/object/Object.h"
#include "platform/time/Clock.h"
#include "ui/core/MessageBox.h"

namespace {

using P = CQN_VeskKnkForceMarkSteps;

/// The camera's capture: a pause before it starts, then polls of its
/// progress at this pace, this often at most.
constexpr Milliseconds kCapturePause{500};
// With a pause of 500 ms after each unfinished poll, a capture that never completes is given up
// after about 15.5 seconds of waiting.
constexpr int kCapturePolls = 31;
/// The machine writes the picture out this long after the capture ended.
constexpr Milliseconds kPictureSettle{1000};
// The poll loop stops at this progress or above; a lower last reading counts as no picture.
constexpr double kCaptureDone = 100;

// Without a document the default geometry is returned, so the step machine can be built in the
// constructor in any case.
CQN_VeskMarkGeometry GeometryOf(const CQN_VeskDocument* document)
{
    CQN_VeskMarkGeometry geometry;
    if (document == nullptr)
        return geometry;
    geometry.orientation = static_cast<int>(document->orientation);
    // Material and page get the same size, the mat's. A stored width of 12000 becomes 12.0.
    geometry.materialWidth = geometry.pageWidth = document->mat_wu / 1000.0;
    geometry.materialHeight = geometry.pageHeight = document->mat_hu / 1000.0;
    const CQN_VeskPage* page = document->GetCurrentPage();
    // A document without a current page counts as not absolute.
    geometry.absolutePage = page != nullptr && page->regmark == MarkPlacement::Absolute;
    return geometry;
}

} // namespace

Layout CQN_VeskKnkForcePrint2CutDialog::Template()
{
    return Window("Print and Cut",
                  Column({
                      // On a narrow screen the camera picture goes below the
                      // pad, and on a narrower one the hints below both.
                      Row({
                          Row({Column({Canvas(JogPad, "jogpad")
                                           .MinSize(kPadSize, kPadSize)
                                           .Fixed()
                                           .Name("Move the head"),
                                       Label(Readout).Hidden(), Stretch()}),
                               Canvas(Camera, "camera").MinSize(300, 300).Name("Camera picture")})
                              .Grow(1)
                              .Wrap(),
                          WebView(Hints).MinSize(240, 300).Grow(1).Name("Hint page"),
                      })
                          .Wrap(),
                      Buttons({Button(CalibrateCamera, "Calibrate Camera...").Tip("Measure where the camera sits"),
                               Button(PrintButton, "Print...").Tip("Print the design with its registration marks"),
                               Button(Prev, "Prev"), Button(Next, "Next").Default(), Button(kIdCancel, "Cancel")}),
                  }));
}

// The host and the brand of the request must not be null, as both are dereferenced here. The
// scratch record may be null: the steps then work on ownRecord_, which is declared before steps_
// and so exists when the reference is bound.
CQN_VeskKnkForcePrint2CutDialog::CQN_VeskKnkForcePrint2CutDialog(const CQN_VeskDeviceDialogRequest& request,
                                                                 CQN_VeskDeviceKnkForce& driver,
                                                                 CQN_VeskRegMarksBase& marks, bool automatic)
    : CQN_VeskHpglControllerDialogBase(*request.host, driver), request_(request), driver_(driver), marks_(marks),
      automatic_(automatic),
      steps_(driver, *request.brand, marks, request.scratch != nullptr ? *request.scratch : ownRecord_,
             GeometryOf(request.document))
{
    worker_.dialog = this;
}

CQN_VeskKnkForcePrint2CutDialog::~CQN_VeskKnkForcePrint2CutDialog() = default;

bool CQN_VeskKnkForcePrint2CutDialog::OnInitController()
{
    marks_.SetShown(true);
    hints_.SetFolder("knkforce", "PrintCut");
    Bind(prev_, Prev);
    Bind(next_, Next);
    Bind(print_, PrintButton);
    Bind(camera_, Camera);
    // Open comes before Resume: it fills in the expected marks, and Resume then replaces the
    // bottom-right one with the measured position.
    steps_.Open();
    pad_->arrowEvent = [this](int direction, int count) { camera_.MoveCrosshair(direction, count); };
    // The connection is the last condition, so it is tried here only for a manual dialog that
    // repeats a cut. If it fails, the dialog starts on the intro, and leaving that tries to
    // connect again.
    const bool resume = !automatic_ && request_.scratch != nullptr && request_.scratch->printAndCutRepeat &&
                        ConnectForDialog(driver_, request_.document, cutHost_, DriverTypeOf(request_.brand), this);
    if (resume) {
        driver_.SendInit();
        deviceInitialised_ = true;
        steps_.Resume();
        ShowPage(P::BottomRight);
        // Set after ShowPage, which labels the button "Next" on a page with a target and would
        // overwrite this.
        next_.SetWindowText(CQN_WideString("Cut"));
        return true;
    }
    ShowPage(P::Intro);
    return true;
}

void CQN_VeskKnkForcePrint2CutDialog::ShowPage(int page)
{
    // Stored before anything else because TakePicture reads page_ to find the corner.
    page_ = page;
    prev_.Enable(page != P::Intro);
    next_.Enable(true);
    const auto centre = [this](JogCentreMode mode) {
        pad_->centreMode = mode;
        pad_->Refresh();
    };
    const auto moveTo = [this](MarkPoint p) { driver_.MoveHeadTo(TruncateToStep(p.x), TruncateToStep(p.y)); };
    // The intro sends nothing to the machine, which may not be connected yet, and keeps the pad
    // inactive.
    if (page == P::Intro) {
        ShowHintPage("intro");
        centre(JogCentreMode::None);
        pad_->SetActive(false);
        return;
    }
    pad_->SetActive(true);
    // The automatic dialog has its own numbering: page 1 is the bottom-right mark and page 2 its
    // picture, not the top-left pages that these numbers mean in the step machine.
    if (automatic_) {
        if (page == 1) {
            ShowHintPage("regmarkBR");
            camera_.Reset();
            moveTo(steps_.AutomaticTarget());
            next_.SetWindowText(CQN_WideString("Next"));
            centre(JogCentreMode::Target);
        } else {
            ShowHintPage("regmarkBR2");
            centre(JogCentreMode::ArrowsToOwner);
            next_.SetWindowText(CQN_WideString("Start Scan"));
            TakePicture();
        }
        return;
    }
    switch (page) {
    case P::TopLeft: ShowHintPage("regmarkTL"); break;
    case P::TopLeftPicture: ShowHintPage("regmarkTL2"); break;
    case P::TopRight: ShowHintPage("regmarkTR"); break;
    case P::TopRightPicture: ShowHintPage("regmarkTR2"); break;
    case P::BottomLeft: ShowHintPage("regmarkBL"); break;
    case P::BottomRight: ShowHintPage("regmarkBR"); break;
    default: ShowHintPage("regmarkBR2"); break;
    }
    // A page with a target is a mark page and ends here. The picture pages have none and go on to
    // take the picture.
    if (const std::optional<MarkPoint> target = steps_.Target(page)) {
        camera_.Reset();
        moveTo(*target);
        centre(page == P::BottomRight ? JogCentreMode::Cut : JogCentreMode::Target);
        next_.SetWindowText(CQN_WideString("Next"));
        return;
    }
    // On a picture page the arrows place the crosshair through arrowEvent instead of moving the
    // head.
    centre(JogCentreMode::ArrowsToOwner);
    if (page == P::BottomRightPicture)
        next_.SetWindowText(CQN_WideString("Cut"));
    TakePicture();
}

void CQN_VeskKnkForcePrint2CutDialog::TakePicture()
{
    // Over the mark as it was taken, not where the head went since (the
    // camera's spot of an earlier picture): the driver adds the camera's
    // offset once.
    const MarkPoint head = steps_.TakenHead(automatic_ ? MarkCorner::BottomRight : P::PictureCorner(page_));
    driver_.MoveSensorTo(TruncateToStep(head.x), TruncateToStep(head.y));
    // Cleared before the worker starts, so that the success of an earlier picture cannot stand for
    // this one.
    pictureTaken_ = false;
    ProgressHudParams hud;
    hud.owner = this;
    hud.message = CQN_WideString("Taking a picture...");
    worker_.progress = std::make_unique<CQN_ProgressHUD>(hud);
    RunWorker(worker_);
}

// Runs on the worker thread, so it touches the driver, its clock and the atomic flag but no
// controls. The picture is fetched and shown in OnWorkDone.
void CQN_VeskKnkForcePrint2CutDialog::DoWork(CQN_DialogWorkerThreadParams& /*params*/)
{
    CQN_Clock& clock = driver_.clock;
    (void)clock.SleepFor(kCapturePause);
    driver_.StartEyeCapture();
    double progress = 0;
    // Leaves the loop as soon as the capture is done: if the third poll reports 100, only two
    // pauses, one second, have passed since the start.
    for (int poll = 0; poll < kCapturePolls; ++poll) {
        progress = driver_.GetEyeProgress();
        if (progress >= kCaptureDone)
            break;
        (void)clock.SleepFor(kCapturePause);
    }
    // Judged by the last reading, so a capture that ends on the final poll still counts.
    pictureTaken_ = progress >= kCaptureDone;
}

void CQN_VeskKnkForcePrint2CutDialog::OnWorkDone(CQN_DialogWorkerThreadParams& /*params*/)
{
    (void)driver_.clock.SleepFor(kPictureSettle);
    // The machine is asked for the picture only after a completed capture.
    std::unique_ptr<CQN_Image> picture = pictureTaken_.load() ? driver_.FetchEyeImage() : nullptr;
    camera_.SetImage(picture.get()); // none: the view empties and nothing is corrected
}

void CQN_VeskKnkForcePrint2CutDialog::OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags)
{
    CQN_VeskHpglControllerDialogBase::OnJogPosition(x, y, flags);
    // Positions without the confirm flag are plain head movements and are left to the base class.
    if ((flags & kJogConfirm) == 0)
        return;
    if (automatic_) {
        if (page_ == 1) {
            // The mark is taken before page 2 is shown, because that page at once takes the
            // picture over the recorded head position.
            steps_.TakeAutomaticMark(x, y);
            // If the jobs cannot be built on page 2, nothing is corrected or scanned and the page
            // stays for another try.
            ShowPage(2);
        } else if (page_ == 2 && SaveControls()) {
            steps_.CorrectAutomaticMark(camera_.Correction());
            Scan();
        }
        return;
    }
    // SaveControls goes in as a callback because only the step machine knows which confirmation is
    // the last; a refusal there keeps the cut from starting.
    const P::Outcome outcome = steps_.Confirm(page_, x, y, camera_.Correction(), [this] { return SaveControls(); });
    if (outcome.finish) {
        Finish(1);
        return;
    }
    if (outcome.failed) {
        ShowErrorBoxFormatted(this, CQN_WideString("Error"),
                              CQN_WideString("The registration marks do not give a usable alignment. "
                                             "Please check the marks and take them again."));
        return;
    }
    // An unchanged page is not shown again, as that would move the head or take the picture once
    // more.
    if (outcome.page != page_)
        ShowPage(outcome.page);
}

// A failed scan leaves the dialog on the picture page. Confirming again repeats the correction and
// the scan, and the correction is not added twice.
void CQN_VeskKnkForcePrint2CutDialog::Scan()
{
    CQN_VeskKnkForceAutoScanProgressDialog progress;
    if (ReadMarksWithProgress(driver_, marks_, this, progress)) {
        Finish(1);
        return;
    }
    ShowErrorBoxFormatted(this, CQN_WideString("Error"),
                          CQN_WideString("Scan Failure. Registration Marks could not be detected."));
}

// Leaving the intro needs a connection and built cut jobs, in this order; if either fails, the
// intro stays.
void CQN_VeskKnkForcePrint2CutDialog::StepBy(int delta)
{
    if (page_ == P::Intro) {
        if (!ConnectForDialog(driver_, request_.document, cutHost_, DriverTypeOf(request_.brand), this))
            return;
        if (!SaveControls())
            return;
        // The user can go back to the intro and leave it again, so the flag keeps the
        // initialisation from being sent twice.
        if (!deviceInitialised_) {
            driver_.SendInit();
            deviceInitialised_ = true;
        }
    }
    const int last = automatic_ ? 2 : P::BottomRight;
    // OnNext calls this only from the intro, so 0 + 1 = 1 shows the first mark page in both modes.
    ShowPage(std::clamp(page_ + delta, 0, last));
}

// Past the intro the page does not change here: the pad is asked to confirm its position, so that
// Next and the pad's own confirmation take the same path through OnJogPosition.
void CQN_VeskKnkForcePrint2CutDialog::OnNext()
{
    if (page_ == P::Intro)
        StepBy(1);
    else
        pad_->ConfirmPosition();
}

// Acts as Next and does not close the dialog, which ends only through Finish.
bool CQN_VeskKnkForcePrint2CutDialog::OnOk()
{
    OnNext();
    return true;
}

// Hides the marks that OnInitController showed. The other ways out leave them shown.
void CQN_VeskKnkForcePrint2CutDialog::OnCancel()
{
    marks_.SetShown(false);
    Finish(kIdCancel);
}

void CQN_VeskKnkForcePrint2CutDialog::Finish(int code)
{
    pad_->StopMove();
    // Code 1 leaves the machine initialised and connected for the cut. Any other code, 1449 for
    // the calibration included, gives the connection up.
    if (code != 1) {
        // The end of job is sent only after an initialisation, so cancelling on the untouched
        // intro sends no command.
        if (deviceInitialised_)
            driver_.SendEndOfJob(kEndJobHome);
        deviceInitialised_ = false;
        (void)driver_.Release();
    }
    EndModal(code);
}

// False means that the jobs were not built; the intro, the last confirmation and the scan all stop
// on it.
bool CQN_VeskKnkForcePrint2CutDialog::SaveControls()
{
    return BuildPrintCutJobs(request_.jobList, request_.brand, this);
}

bool CQN_VeskKnkForcePrint2CutDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case CalibrateCamera:
        (void)SaveControls(); // the calibration needs no shapes
        Finish(1449);
        return true;
    case Prev:
        // The automatic pages follow each other, so one is subtracted: 2 leads back to 1, and the
        // head returns to the mark. The manual order depends on the step machine, which has a gap
        // at 6.
        if (page_ > P::Intro)
            ShowPage(automatic_ ? page_ - 1 : P::PreviousPage(page_));
        return true;
    case Next: OnNext(); return true;
    case PrintButton: (void)cutHost_.Print(); return true;
    default: return CQN_VeskHpglControllerDialogBase::OnCommand(id, info);
    }
}
