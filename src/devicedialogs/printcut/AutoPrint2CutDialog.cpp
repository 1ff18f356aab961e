/*
 * Walks the user from connecting to a finished mark reading, page by page, and turns the result
 * into the code the modal loop ends with. ShowPage sets hint, captions and pad for a page, OnNext
 * decides whether a press turns the page, accepts or asks the pad to confirm, and a confirmation
 * comes back through OnJogPosition, which starts the reading. The family's kind, the mark set's
 * scan kind and the model's scan options together choose the path. deviceInitialised_ and
 * marksRead_ carry the state of the job and of the reading to Finish, which uses them to decide
 * what happens to the job and the connection. SaveControls stores the values and builds the cut
 * jobs, and a false result keeps the dialog open.
 */
#include "devicedialogs/printcut/AutoPrint2CutDialog.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/CutHost.h"
#include "devicedialogs/controller/DeviceSession.h"
#include "devicedialogs/printcut/Print2CutDialog.h"
#include "devicedialogs/printcut/ScanMarksDialog.h"
#include "drivers/hpgl/DeviceHpgl.h"
#include "model/object/Object.h"
#include "ui/core/MessageBox.h"
#include "ui/core/Progress.h"

namespace {

/// The brand whose machines answer the scan page's own hint.
constexpr std::uint32_t kVimmerBrand = 65;
/// The mark sensor kind of the machines that start at the bottom-left mark.
constexpr int kSensorFromBottomLeft = 2;

// Shared by the three reading paths. It only tells the user; each caller restores its own page and
// controls afterwards.
void ShowScanFailure(CQN_Dialog* owner)
{
    ShowErrorBoxFormatted(owner, CQN_WideString("Error"),
                          CQN_WideString("Scan Failure. Registration Marks could not be detected."));
}

} // namespace

// A function-local static, so the rows live as long as the program; each dialog keeps a reference
// to its row and would dangle on a temporary one. A row states just what differs from the defaults
// in the struct.
const std::vector<CQN_VeskAutoPrint2CutFamily>& AutoPrint2CutFamilies()
{
    using K = AutoPrint2CutKind;
    // With okCode 1451, Finish(kIdOk) on a Dorsk or Pazzles row ends the dialog with 1451, while
    // an Hpgl or Graphtec row ends with 1.
    static const std::vector<CQN_VeskAutoPrint2CutFamily> families = {
        {.className = "CQN_VeskHpglAutoPrint2CutDialog"},
        {.className = "CQN_VeskDorskAutoPrint2CutDialog", .kind = K::Dorsk, .okCode = 1451},
        {.className = "CQN_VeskGraphtecAutoPrint2CutDialog", .kind = K::Graphtec},
        {.className = "CQN_VeskPazzlesAutoPrint2CutDialog",
         .kind = K::Pazzles,
         .hintFamily = "pazzles",
         .hintDialog = "PrintCut",
         .okCode = 1451},
    };
    return families;
}

// This layout has no jog pad and no speed, force or preset controls, so code shared with the other
// kinds must cope with those items being absent.
Layout CQN_VeskHpglAutoPrint2CutDialog::PazzlesTemplate()
{
    return Window(
        "Print and Cut (Pazzles Auto Scan)",
        Column({
            // The machine finds the marks by itself: nothing is moved by hand here.
            WebView(Hints).MinSize(360, 220).Grow(1).Name("Hint page"),
            Buttons({Button(Calibrate, "Calibrate...").Tip("Measure where the sensor sits beside the blade"),
                     Button(PrintButton, "Print...").Tip("Print the design with its registration marks"),
                     Button(Prev, "Prev"), Button(Next, "Next").Default(), Button(kIdCancel, "Cancel")}),
        }));
}

// The request's host and brand are dereferenced here and must not be null; the document goes on as
// a pointer. hpgl_ becomes null when the driver is of another family, and SendInit and
// SendEndOfJob then do nothing.
CQN_VeskHpglAutoPrint2CutDialog::CQN_VeskHpglAutoPrint2CutDialog(const CQN_VeskDeviceDialogRequest& request,
                                                                 CQN_VeskDevice& driver,
                                                                 CQN_VeskRegMarksBase& marks,
                                                                 const CQN_VeskAutoPrint2CutFamily& family)
    : CQN_VeskHpglControllerDialogBase(*request.host, driver),
      CQN_VeskCutSettingsMaterialControls4(*this, request.document, *request.brand), request_(request),
      driver_(driver), hpgl_(dynamic_cast<CQN_VeskDeviceHpgl*>(&driver)), marks_(marks), family_(family)
{
    SetSpeedRange(request.brand->GetSpeedRange());
    SetForceRange(request.brand->GetForceRange());
    if (CQN_VeskCutMaterialPresetManager* presets = request.brand->GetMaterialPresets())
        presets->SetTypeFilter(0); // every preset
    // Set before a reading can start, because DoWork and OnWorkDone of this dialog are reached
    // through it.
    worker_.dialog = this;
}

CQN_VeskHpglAutoPrint2CutDialog::~CQN_VeskHpglAutoPrint2CutDialog() = default;

// For Pazzles the base step is skipped altogether, so the hint view must be bound here and
// OnInitController called by hand.
bool CQN_VeskHpglAutoPrint2CutDialog::OnInitDialog()
{
    if (family_.kind != AutoPrint2CutKind::Pazzles)
        return CQN_VeskHpglControllerDialogBase::OnInitDialog();
    // The Pazzles dialog moves nothing by hand: its pad stays unbound.
    Bind(hintView_, Hints);
    return OnInitController();
}

// Decides most of the Hpgl flow. When true, the dialog opens on the intro, sends the init on the
// scan page and lets the user jog; when false, it opens on the scan page and connects as Next is
// pressed there.
bool CQN_VeskHpglAutoPrint2CutDialog::ProgramDrivenScan() const
{
    return marks_.GetScanFlag(0);
}

// Without a current model this gives 0, so no bit is set: the reading is confirmed by the user,
// the done page is shown and the alignment is computed here.
int CQN_VeskHpglAutoPrint2CutDialog::ScanOptions() const
{
    const CQN_VeskCutterSettings* model = request_.brand->GetCurrentSettings();
    return model != nullptr ? model->mark_read_flags : 0;
}

bool CQN_VeskHpglAutoPrint2CutDialog::OnInitController()
{
    CQN_VeskCutSettingsMaterialControls4::AttachControls();
    UpdateControlStates();
    const CQN_VeskCutterSettings* model = request_.brand->GetCurrentSettings();
    // Values 0 and 1 both leave the start to the user; 2 and above start the scan from
    // ShowPage(Intro).
    autoStart_ = model != nullptr && model->auto_start > 1;
    if ((request_.choice.optionBits & Print2CutBit::SoftwareSpeedForce) != 0 &&
        Bind(softwareSpeed_, SoftwareSpeedForce))
        softwareSpeed_.Show(true);
    AttachPrintCutGroups();
    marks_.SetShown(true);
    hints_.SetFolder(family_.hintFamily, family_.hintDialog);
    // The scratch record is optional. The corners are noted before any reading, so they describe
    // the marks as designed and not as measured.
    if (request_.scratch != nullptr)
        request_.scratch->expectedMarks = marks_.ExpectedCorners();
    Bind(prev_, Prev);
    Bind(next_, Next);
    Bind(calibrate_, Calibrate);
    Bind(print_, PrintButton);
    if (family_.kind != AutoPrint2CutKind::Pazzles)
        Bind(cancel_, kIdCancel);
    // The Pazzles dialog keeps the button of its own page.
    if (family_.kind != AutoPrint2CutKind::Pazzles)
        calibrate_.Show(family_.kind != AutoPrint2CutKind::Dorsk &&
                        GetFeaturesB().Has(FeatureB::LaserCalibration));
    // Comes after the software speed box is bound, since it sets that box's check and the speed
    // and force state from the model.
    UpdateControls();
    // An Hpgl mark set with flag 0 clear is the one case that opens on Scan; every other
    // combination opens on the intro.
    const bool intro = ProgramDrivenScan() || family_.kind != AutoPrint2CutKind::Hpgl;
    ShowPage(intro ? Intro : Scan);
    return true;
}

// Can be called again for the current page, which is how a failed or declined reading brings the
// page back. It does more than draw: the scan page may send the init, and the intro may start the
// whole scan when autoStart_ is set.
void CQN_VeskHpglAutoPrint2CutDialog::ShowPage(int page)
{
    // Stored first because the automatic start below calls OnNext, which chooses its step by
    // page_.
    page_ = page;
    // Redraws the pad only when the mode really changes.
    const auto centre = [this](JogCentreMode mode) {
        if (pad_->centreMode != mode) {
            pad_->centreMode = mode;
            pad_->Refresh();
        }
    };
    const auto caption = [this](const char* text) { next_.SetWindowText(CQN_WideString(text)); };
    const AutoPrint2CutKind kind = family_.kind;
    prev_.Enable(page != Intro);
    next_.Enable(true);
    switch (page) {
    case Intro:
        ShowHintPage("intro");
        centre(JogCentreMode::None);
        pad_->SetActive(false);
        caption(kind == AutoPrint2CutKind::Pazzles ? "Start Scan" : "Next");
        if (kind == AutoPrint2CutKind::Graphtec)
            pad_->Show(false); // the machine finds the marks; the pad is never needed
        // Dorsk and Pazzles ignore the model's automatic start, since for them the next step
        // begins the cut.
        if (autoStart_ && (kind == AutoPrint2CutKind::Hpgl || kind == AutoPrint2CutKind::Graphtec)) {
            // Connect, then start the scan; a failed connection stays on
            // the intro with its one message.
            autoStart_ = false;
            // The first call connects and shows Scan through a nested ShowPage, leaving page_ at
            // 1; the second then starts the reading. If the first call accepts or fails, page_ is
            // still 0 and the second is skipped. The flag is cleared beforehand so that Prev back
            // to the intro does not start it again.
            OnNext();
            if (page_ == Scan)
                OnNext();
        }
        return;
    case Scan: {
        if (kind == AutoPrint2CutKind::Dorsk) {
            ShowHintPage("scan_orbel");
            centre(JogCentreMode::Target);
            pad_->SetActive(false);
            caption("Scan+Cut");
            return;
        }
        if ((kind == AutoPrint2CutKind::Hpgl && ProgramDrivenScan()) || kind == AutoPrint2CutKind::Pazzles) {
            // The init goes out once per job, so returning here from Done or after a failed
            // reading does not repeat it. ReadMarks clears the flag when the user declines the
            // marks, and showing this page then starts a new job.
            if (!deviceInitialised_)
                SendInit();
            deviceInitialised_ = true;
        }
        // The suffixes are added in a fixed order that has to match the page names. An Hpgl
        // machine with sensor kind 2, flag 0 clear and brand 65 gets "scan_bl_mach_vimmer"; the
        // other kinds reaching this point keep plain "scan".
        std::string hint = "scan";
        if (kind == AutoPrint2CutKind::Hpgl) {
            if (request_.brand->GetMarkSensorKind() == kSensorFromBottomLeft)
                hint += "_bl";
            if (!ProgramDrivenScan())
                hint += "_mach";
            if (request_.brand->GetBrandId() == kVimmerBrand)
                hint += "_vimmer";
        }
        ShowHintPage(hint.c_str());
        caption("Start Scan");
        // False just for Hpgl machines that drive the scan themselves. Their pad stays off and
        // keeps its centre mode here; OnNext sets the mode right before it confirms.
        const bool jog = kind != AutoPrint2CutKind::Hpgl || ProgramDrivenScan();
        pad_->SetActive(jog && kind != AutoPrint2CutKind::Graphtec);
        if (jog)
            centre(JogCentreMode::Target);
        return;
    }
    default:
        ShowHintPage("done");
        centre(JogCentreMode::Cut);
        caption("Cut");
        return;
    }
}

bool CQN_VeskHpglAutoPrint2CutDialog::Connect()
{
    return ConnectForDialog(driver_, request_.document, cutHost_, DriverTypeOf(request_.brand), this);
}

// Leaving the intro needs a connection, and a failed one returns before the page changes. The
// target is held between 0 and 2, so a step forward from Done stays on Done.
void CQN_VeskHpglAutoPrint2CutDialog::StepBy(int delta)
{
    if (page_ == Intro && !Connect())
        return;
    ShowPage(std::clamp(page_ + delta, static_cast<int>(Intro), static_cast<int>(Done)));
}

// One press either ends the dialog, turns the page or asks the pad to confirm. It reads no marks
// itself except for Graphtec; for the others the reading follows in OnJogPosition. Wherever it
// accepts, SaveControls comes first, so a refusal leaves the dialog open on the same page.
void CQN_VeskHpglAutoPrint2CutDialog::OnNext()
{
    const int scanKind = marks_.GetScanKind();
    switch (family_.kind) {
    case AutoPrint2CutKind::Pazzles:
        if (page_ == Intro) {
            if (SaveControls())
                Finish(kIdOk);
        } else {
            pad_->ConfirmPosition();
        }
        return;
    case AutoPrint2CutKind::Dorsk:
        if (page_ == Intro)
            StepBy(1);
        else if (SaveControls())
            pad_->ConfirmPosition();
        return;
    case AutoPrint2CutKind::Graphtec:
        if (page_ == Intro) {
            // Any scan kind other than 0 accepts from the intro without connecting or reading
            // here; kind 0 connects and goes on to the scan page.
            if (scanKind != 0) {
                if (SaveControls())
                    Finish(kIdOk);
            } else {
                StepBy(1);
            }
        } else if (page_ == Scan) {
            // Goes straight to the reading and not through the pad, which is hidden for this kind.
            ScanWithProgress();
        } else if (SaveControls()) {
            pad_->ConfirmPosition();
        }
        return;
    case AutoPrint2CutKind::Hpgl:
        break;
    }
    if (page_ == Intro) {
        if (scanKind == ScanKind::NoReadingOnIntro) {
            if (SaveControls())
                Finish(kIdOk);
            return;
        }
        StepBy(1);
        return;
    }
    if (page_ == Scan) {
        if (scanKind == ScanKind::NoReadingOnScan) {
            if (SaveControls())
                Finish(kIdOk);
            return;
        }
        // This kind of dialog opened on the scan page and so never passed the connection made when
        // leaving the intro. It connects now, and on failure nothing is confirmed.
        if (!ProgramDrivenScan()) {
            if (!Connect())
                return;
            pad_->centreMode = JogCentreMode::Target;
        }
        pad_->ConfirmPosition();
        return;
    }
    // Saving comes before the confirmation, so with nothing to cut the pad is not asked and the
    // dialog stays on Done.
    if (SaveControls())
        pad_->ConfirmPosition();
}

// The base handles the position first; what follows depends on the family. Pazzles stops there,
// Dorsk accepts, and Graphtec and Hpgl read on Scan and accept on Done.
void CQN_VeskHpglAutoPrint2CutDialog::OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags)
{
    CQN_VeskHpglControllerDialogBase::OnJogPosition(x, y, flags);
    switch (family_.kind) {
    case AutoPrint2CutKind::Pazzles:
        return;
    case AutoPrint2CutKind::Dorsk:
        // If saving fails on Scan, the second test fails too because page_ is not Done, so the
        // dialog simply stays.
        if (page_ == Scan && SaveControls())
            Finish(kIdOk);
        else if (page_ == Done)
            Finish(kIdOk);
        return;
    case AutoPrint2CutKind::Graphtec:
        if (page_ == Scan) {
            ScanWithProgress();
        } else if (page_ == Done && SaveControls()) {
            ComputeAlignment();
            Finish(kIdOk);
        }
        return;
    case AutoPrint2CutKind::Hpgl:
        break;
    }
    // The whole value is compared, so a confirmation combined with other flags is ignored as well.
    // Just the Hpgl kind gets this far.
    if (flags != kJogConfirm)
        return; // a click on the pad's centre reads nothing
    if (page_ == Scan) {
        ReadMarks();
    } else if (page_ == Done && SaveControls()) {
        ComputeAlignment();
        Finish(kIdOk);
    }
}

// Turns the positions the driver measured into the stored mark reading. With options 0x6, for
// example, the 0x4 bit is set and nothing is computed, whereas 0x2 alone computes it.
void CQN_VeskHpglAutoPrint2CutDialog::ComputeAlignment()
{
    if ((ScanOptions() & ScanOption::DriverAligns) != 0)
        return;
    (void)StoreMarkReading(marks_, driver_.measured); // no usable alignment leaves the last one
}

// Reads the marks in one of two ways: on a worker, with OnWorkDone finishing the flow, or directly
// here, with the confirmation window as a further step when it is needed.
void CQN_VeskHpglAutoPrint2CutDialog::ReadMarks()
{
    // Cleared first, so that Finish cannot take an earlier good reading for this one and leave the
    // connection open.
    marksRead_ = false;
    const int scanKind = marks_.GetScanKind();
    if (scanKind == ScanKind::OnWorker) {
        // The interface stays alive while the worker uses driver_ and marks_, so the buttons are
        // locked to keep a second command from reaching the same driver.
        EnableControls(false);
        ProgressHudParams hud;
        hud.owner = this;
        hud.message = CQN_WideString("Scanning...");
        worker_.progress = std::make_unique<CQN_ProgressHUD>(hud);
        RunWorker(worker_); // OnWorkDone follows on this thread
        return;
    }
    marksRead_ = driver_.ReadRegMarks(marks_);
    // A false result is not reported at this point. It falls through to the confirmation window,
    // and ConfirmMarksRead gives the final verdict.
    if (marksRead_ && (scanKind == kScanKindByMachine || (ScanOptions() & ScanOption::NoConfirmation) != 0)) {
        if (SaveControls())
            Finish(kIdOk);
        return;
    }
    CQN_VeskProgressScanMarksDialog confirm(driver_, marks_);
    if (confirm.DoModal(CQN_VeskProgressScanMarksDialog::kTemplate, this,
                        CQN_VeskProgressScanMarksDialog::kTemplate) != kIdOk) {
        // The user declined: the machine is reset and its job ended. Clearing the flag matters,
        // because ShowPage(Scan) of a program-driven scan sends a new init only when it is clear.
        driver_.ResetDevice();
        SendEndOfJob(0);
        deviceInitialised_ = false;
        ShowPage(page_);
        return;
    }
    marksRead_ = driver_.ConfirmMarksRead();
    if (!marksRead_) {
        ShowScanFailure(this);
        ShowPage(page_);
        return;
    }
    // marksRead_ is true here, and together with this option it makes Finish end the dialog
    // without releasing the driver.
    if ((ScanOptions() & ScanOption::EndAfterReading) != 0) {
        if (!SaveControls())
            return;
        ComputeAlignment();
        Finish(kIdOk);
        return;
    }
    ShowPage(Done);
}

// Runs on the worker thread, so it touches no control and leaves its result in an atomic for
// OnWorkDone.
void CQN_VeskHpglAutoPrint2CutDialog::DoWork(CQN_DialogWorkerThreadParams& /*params*/)
{
    workerResult_ = driver_.ReadRegMarks(marks_);
}

// Back on the interface thread, where messages and controls may be used. Each way that keeps the
// dialog open must unlock the controls that ReadMarks locked.
void CQN_VeskHpglAutoPrint2CutDialog::OnWorkDone(CQN_DialogWorkerThreadParams& /*params*/)
{
    marksRead_ = workerResult_.load();
    if (!marksRead_) {
        ShowScanFailure(this);
        // Unlocks before ShowPage, which then sets Prev, Next and the caption to suit the page.
        EnableControls(true);
        ShowPage(page_);
        return;
    }
    if (!SaveControls()) {
        EnableControls(true);
        return;
    }
    Finish(kIdOk);
}

// Graphtec's reading has no done page on success: building the jobs accepts at once. A failure or
// an empty job list leaves the scan page as it is, ready for another press.
void CQN_VeskHpglAutoPrint2CutDialog::ScanWithProgress()
{
    marksRead_ = ReadMarksWithProgress(driver_, marks_, this);
    if (!marksRead_) {
        ShowScanFailure(this);
        return;
    }
    if (BuildCutJobs())
        Finish(kIdOk);
}

void CQN_VeskHpglAutoPrint2CutDialog::EnableControls(bool enable)
{
    // speed and force stay off while the software speed and force box is clear
    EnableSpeedAndForce(enable && (!softwareSpeed_.IsBound() || softwareSpeed_.IsChecked()));
    for (CQN_ControlButton* button : {&next_, &prev_, &calibrate_, &print_, &cancel_})
        button->Enable(enable);
    // The loop has just enabled Prev along with the rest, so the intro's rule is applied again
    // here.
    if (enable)
        prev_.Enable(page_ != Intro);
}

// The single way out. Example: an Hpgl reading with scan kind 0 and options 0, accepted on Done,
// passes every early return, ends the job, releases the driver and ends with 1. With option 0x2
// and marksRead_ set it ends sooner and keeps the connection.
void CQN_VeskHpglAutoPrint2CutDialog::Finish(int code)
{
    // The timer and any running head movement are stopped before the job is ended, so that neither
    // sends to a driver that is being released.
    StopTimer();
    pad_->StopMove();
    const int ended = code == kIdOk ? family_.okCode : code;
    if (family_.kind == AutoPrint2CutKind::Pazzles) {
        EndModal(ended);
        return;
    }
    if (family_.kind == AutoPrint2CutKind::Dorsk) {
        // Accepting leaves the connection open for the cut. Any other code, calibration included,
        // ends the job and lets the driver go.
        if (code != kIdOk) {
            SendEndOfJob(kEndJobHome);
            deviceInitialised_ = false;
            (void)driver_.Release();
        }
        EndModal(ended);
        return;
    }
    if (code == kIdCancel && deviceInitialised_) {
        SendEndOfJob(kEndJobHome);
        deviceInitialised_ = false;
        (void)driver_.Release();
        EndModal(code);
        return;
    }
    if (code == kIdOk && (ScanOptions() & ScanOption::EndAfterReading) != 0 && marksRead_) {
        EndModal(ended); // the connection stays open for the cut
        return;
    }
    const int scanKind = marks_.GetScanKind();
    // Reached by an acceptance not handled above, by calibration and by a cancel before any init.
    // Scan kind 2 sends no end of job, and when flag 0 is clear as well it leaves without a
    // release.
    if (scanKind != ScanKind::NoReadingOnScan) {
        SendEndOfJob(kEndJobHome);
    } else if (!ProgramDrivenScan()) {
        EndModal(ended);
        return;
    }
    deviceInitialised_ = false;
    (void)driver_.Release();
    EndModal(ended);
}

void CQN_VeskHpglAutoPrint2CutDialog::SendInit()
{
    if (hpgl_ != nullptr)
        hpgl_->SendInit();
}

void CQN_VeskHpglAutoPrint2CutDialog::SendEndOfJob(std::int32_t flags)
{
    // Families outside HPGL end their jobs as their connection closes.
    if (hpgl_ != nullptr)
        hpgl_->SendEndOfJob(flags);
}

bool CQN_VeskHpglAutoPrint2CutDialog::BuildCutJobs()
{
    return BuildPrintCutJobs(request_.jobList, request_.brand, this);
}

// The order matters: invalid tool data stops before the model's flag or the job list changes. The
// flag is written only when the option is on, a model exists and the box was bound.
bool CQN_VeskHpglAutoPrint2CutDialog::SaveControls()
{
    if (!StoreToolData())
        return false;
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if ((request_.choice.optionBits & Print2CutBit::SoftwareSpeedForce) != 0 && model != nullptr &&
        softwareSpeed_.IsBound())
        model->use_softsp = softwareSpeed_.IsChecked();
    // Nothing to cut keeps the dialog open; the message has told the user why.
    return BuildCutJobs();
}

void CQN_VeskHpglAutoPrint2CutDialog::UpdateControls()
{
    SelectToolData();
    if ((request_.choice.optionBits & Print2CutBit::SoftwareSpeedForce) != 0)
        if (const CQN_VeskCutterSettings* model = GetMaterialModel()) {
            softwareSpeed_.SetCheck(model->use_softsp);
            EnableSpeedAndForce(model->use_softsp);
        }
}

void CQN_VeskHpglAutoPrint2CutDialog::OnUseSoftwareSpeedForce()
{
    EnableSpeedAndForce(softwareSpeed_.IsChecked());
}

// Enter does the same as Next, so it advances the flow and closes the dialog only where OnNext
// accepts.
bool CQN_VeskHpglAutoPrint2CutDialog::OnOk()
{
    OnNext();
    return true;
}

// The marks are hidden on cancel alone; acceptance and calibration leave them shown.
void CQN_VeskHpglAutoPrint2CutDialog::OnCancel()
{
    marks_.SetShown(false);
    Finish(kIdCancel);
}

// The material controls see each command first, and whatever they handle does not reach the
// dialog's own items.
bool CQN_VeskHpglAutoPrint2CutDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (OnControlCommand(id, info.code))
        return true;
    switch (id) {
    case kIdCancel:
        OnCancel();
        return true;
    case kIdOk:
        OnOk();
        return true;
    case SoftwareSpeedForce:
        OnUseSoftwareSpeedForce();
        return true;
    case Calibrate:
        // Ends with the button's own id, so the caller can tell calibration from cancel. Finish
        // treats 1449 as neither OK nor cancel, and nothing is saved.
        Finish(1449);
        return true;
    case Prev:
        StepBy(-1);
        return true;
    case Next:
        OnNext();
        return true;
    case PrintButton:
        (void)cutHost_.Print();
        return true;
    default:
        return false;
    }
}

bool CQN_VeskHpglAutoPrint2CutDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    return OnEditValueChanged(sender);
}

// The reported position is not used; the slider's id is all that is passed on.
bool CQN_VeskHpglAutoPrint2CutDialog::OnHScroll(int itemId, int /*position*/)
{
    return OnSliderScroll(itemId);
}

bool CQN_VeskHpglAutoPrint2CutDialog::OnStepper(int itemId, int direction)
{
    return OnStepperStep(itemId, direction);
}
