/*
 * Has the machine find the printed registration marks and then releases it for the cut. The Detect
 * button and the pad's centre both end in OnJogPosition, where marksFound_ decides: not yet found
 * starts DetectMarks, found closes the dialog with kIdOk. OnInitController must have connected the
 * driver before that. Every way out goes through Finish, which stops the head and releases the
 * driver before the dialog ends.
 */
#include "devicedialogs/silhouette/SilhouettePrint2CutDialog.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/CutHost.h"
#include "devicedialogs/controller/DeviceSession.h"
#include "devicedialogs/printcut/Print2CutDialog.h"
#include "drivers/gpgl/DeviceSilhouette.h"
#include "model/object/Object.h"
#include "platform/time/Clock.h"
#include "ui/core/MessageBox.h"

namespace {

// The layout and the binding take plain int ids, and a scoped enum does not convert by itself.
int Id(MaterialItem item)
{
    return static_cast<int>(item);
}

/// The machine's sensor settles this long before a search.
constexpr Milliseconds kBeforeSearch{500};
/// The cutter-not-found message of the Silhouette machines.
constexpr int kSilhouetteNotFound = 102;

} // namespace

// "Detect Marks" appears twice: the default button, which turns into "Cut" after a successful
// search, and a hidden one that then appears for searching again.
Layout CQN_VeskSilhouettePrint2CutSpDialog::Template()
{
    return Window(
        "Silhouette Print and Cut",
        Column({
            Row({
                Column({
                    Canvas(JogPad, "jogpad").MinSize(kPadSize, kPadSize).Fixed().Name("Move the blade"),
                    Label(Readout).Hidden(),
                    Stretch(),
                }),
                WebView(Hints).MinSize(360, 170).Grow(1).Name("Hint page"),
            }),
            Group("Cut Settings",
                  Column({
                      Row({
                          Form({
                              // The preset buttons go under the list: beside it
                              // they would widen the dialog past a small screen.
                              {"Preset:",
                               Column({DropDown(Id(MaterialItem::PresetList)).Chars(20).Name("Preset"),
                                       Row({Button(Id(MaterialItem::AddPreset), "Add")
                                                .Tip("Add a material preset"),
                                            Button(Id(MaterialItem::DeletePreset), "Delete")
                                                .Tip("Delete the material preset"),
                                            Stretch()})})},
                              {"Cut Line Type:", DropDown(Id(MaterialItem::LineTypeList)).Chars(20)},
                          }),
                          SpeedForceRows(),
                      }),
                      OptionalMaterialRows(true),
                  })),
            Group(
                "Registration Marks",
                Column({
                    Label("If the Silhouette is unable to automatically find the registration marks, use the "
                          "directional controls to the left to move the blade over the top, left mark")
                        .Wrap()
                        .Chars(60)
                        .Lines(3),
                    Row({Label(Status, "Scanning Registration Marks").Chars(30).Grow(1),
                         Button(DetectAgain, "Detect Marks").Hidden().Tip("Search the marks again")}),
                })),
            Buttons({Button(PrintButton, "Print...").Tip("Print the design with its registration marks"),
                     Button(Detect, "Detect Marks").Default(), Button(kIdCancel, "Cancel")}),
        }));
}

// The request is copied, but the host and brand it points to, the driver and the marks are only
// borrowed and must outlive the dialog. Host and brand are dereferenced here, so neither may be
// null; a brand without material presets is fine.
CQN_VeskSilhouettePrint2CutSpDialog::CQN_VeskSilhouettePrint2CutSpDialog(
    const CQN_VeskDeviceDialogRequest& request, CQN_VeskDeviceSilhouette& driver, CQN_VeskRegMarksBase& marks)
    : CQN_VeskHpglControllerDialogBase(*request.host, driver, CQN_VeskControlBladeMover::Kind::Silhouette),
      CQN_VeskCutSettingsMaterialControls4(*this, request.document, *request.brand), request_(request),
      driver_(driver), marks_(marks)
{
    repeatPlainArrows = false; // one continuous move per press
    SetSpeedRange(request.brand->GetSpeedRange());
    SetForceRange(request.brand->GetForceRange());
    if (CQN_VeskCutMaterialPresetManager* presets = request.brand->GetMaterialPresets())
        presets->SetTypeFilter(1);
}

bool CQN_VeskSilhouettePrint2CutSpDialog::OnInitController()
{
    CQN_VeskCutSettingsMaterialControls4::AttachControls();
    UpdateControlStates();
    AttachPrintCutGroups(); // never the software speed and force box here
    // The blade depth list is attached only for cutters that have this feature.
    if (GetFeaturesB().Has(FeatureB::Group8))
        AttachBladeDepthList();
    marksFound_ = false;
    Bind(status_, Status);
    status_.SetText(CQN_WideString());
    Bind(detect_, Detect);
    Bind(print_, PrintButton);
    Bind(cancel_, kIdCancel);
    Bind(detectAgain_, DetectAgain);
    detectAgain_.Show(false);
    // Only OnCancel hides the marks again; ending with OK leaves them shown for the cut.
    marks_.SetShown(true);
    hints_.SetFolder("silhouette", "PrintCut", false); // "intro.html" in every language
    ShowHintPage("intro");
    detect_.Enable(true);
    // ConfirmMarks does nothing while the mode is None, so this also makes the Detect button work.
    pad_->centreMode = JogCentreMode::Cut;
    pad_->SetActive(true);
    UpdateControls();
    // Comes last, when the controls are ready. A failure is reported here and then passed on as
    // false.
    if (!driver_.Connect(DocumentCutContext(request_.document), driver_.progress)) {
        cutHost_.ShowCutterNotFound(kSilhouetteNotFound, this);
        return false;
    }
    // The driver's counter need not start at zero, so DetectMarks compares with this value to see
    // whether the user has jogged.
    jogsAtOpen_ = driver_.JogCount();
    return true;
}

// Settings are stored and the jobs built before each press goes on, so a refused setting stops the
// search as well as the cut. The choice between the two is left to OnJogPosition.
void CQN_VeskSilhouettePrint2CutSpDialog::ConfirmMarks()
{
    if (!SaveControls())
        return;
    if (pad_->centreMode != JogCentreMode::None)
        pad_->ConfirmPosition();
}

void CQN_VeskSilhouettePrint2CutSpDialog::OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags)
{
    CQN_VeskHpglControllerDialogBase::OnJogPosition(x, y, flags);
    // The centre of the pad does what Detect Marks (then Cut) does.
    if (marksFound_)
        Finish(kIdOk);
    else
        DetectMarks();
}

// Blocks until the scan returns. The buttons and pad are off meanwhile, so no second search, jog
// or cancel can start inside it.
void CQN_VeskSilhouettePrint2CutSpDialog::DetectMarks()
{
    // A repeated search gives up the earlier success first, so a failed one cannot lead on to the
    // cut.
    marksFound_ = false;
    EnableControls(false);
    status_.SetText(CQN_WideString("Scanning..."));
    (void)driver_.clock.SleepFor(kBeforeSearch);
    // A jog wins over the number of tries. Opened at count 3 with no jog, the first search uses
    // mode 2 and later ones 6; once the count is 4, every search uses 1, because jogsAtOpen_ is
    // not moved forward.
    lastMode_ = driver_.JogCount() != jogsAtOpen_ ? kModeAfterJog : attempts_ == 0 ? kModeFirst : kModeAgain;
    marksFound_ = driver_.ScanRegMarks(lastMode_);
    if (marksFound_) {
        detectAgain_.Show(true);
        status_.SetText(CQN_WideString("Marks detected OK"));
        detect_.SetWindowText(CQN_WideString("Cut"));
    } else {
        ShowErrorBoxFormatted(this, CQN_WideString("Error"),
                              CQN_WideString("Failed to detect Registration Marks"));
        status_.SetText(CQN_WideString("Marks not detected"));
    }
    // Reached after success and failure alike, so the user can always try again or cancel.
    EnableControls(true);
    // Successful searches count too: searching again after one, without a jog, uses mode 6.
    ++attempts_;
}

// Works on pointers so that the member buttons themselves are switched. Enabling does not show
// detectAgain_, which stays hidden until a search succeeds.
void CQN_VeskSilhouettePrint2CutSpDialog::EnableControls(bool enable)
{
    for (CQN_ControlButton* button : {&detect_, &print_, &cancel_, &detectAgain_})
        button->Enable(enable);
    pad_->SetActive(enable);
}

// The move is stopped while the driver is still open, since after Release there is no connection
// to stop it through. The code becomes the dialog's result: kIdOk, kIdCancel or the calibration
// id.
void CQN_VeskSilhouettePrint2CutSpDialog::Finish(int code)
{
    pad_->StopMove();
    (void)driver_.Release(); // the cut opens the machine again
    EndModal(code);
}

// If the tool data is refused, no jobs are built; either failure keeps ConfirmMarks from going on.
bool CQN_VeskSilhouettePrint2CutSpDialog::SaveControls()
{
    if (!StoreToolData())
        return false;
    return BuildPrintCutJobs(request_.jobList, request_.brand, this);
}

void CQN_VeskSilhouettePrint2CutSpDialog::UpdateControls()
{
    SelectToolData();
}

// Returns true even when ConfirmMarks refused; the dialog is closed by Finish, not by this result.
bool CQN_VeskSilhouettePrint2CutSpDialog::OnOk()
{
    ConfirmMarks();
    return true;
}

// LaserOff needs the open connection, so it must come before Finish releases the driver. It is
// skipped when the driver is not connected.
void CQN_VeskSilhouettePrint2CutSpDialog::OnCancel()
{
    marks_.SetShown(false);
    // The user may have jogged the head to a mark: the machines that park
    // take it home and end the job before the dialog lets go of them.
    if (driver_.connected)
        (void)driver_.LaserOff(0);
    Finish(kIdCancel);
}

bool CQN_VeskSilhouettePrint2CutSpDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // The material controls see each command first; only what they decline reaches the dialog's
    // own buttons.
    if (OnControlCommand(id, info.code))
        return true;
    switch (id) {
    case kIdCancel:
        OnCancel();
        return true;
    case Calibrate:
        // The id of Calibrate serves as the result, which lets the caller tell this exit from OK
        // and Cancel.
        Finish(1449);
        return true;
    case Detect:
        ConfirmMarks();
        return true;
    case PrintButton:
        (void)cutHost_.Print();
        return true;
    case DetectAgain:
        // Searches directly, without storing the settings first; they are stored when "Cut" is
        // pressed, through ConfirmMarks.
        DetectMarks();
        return true;
    case kIdOk:
        return true; // Return alone neither searches nor cuts: the default button does
    default:
        return false;
    }
}

// The notice's code is not looked at: each notice from a control is passed on as a possible change
// of value.
bool CQN_VeskSilhouettePrint2CutSpDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    return OnEditValueChanged(sender);
}

// Only the id is passed on; the position given here is not used.
bool CQN_VeskSilhouettePrint2CutSpDialog::OnHScroll(int itemId, int /*position*/)
{
    return OnSliderScroll(itemId);
}

bool CQN_VeskSilhouettePrint2CutSpDialog::OnStepper(int itemId, int direction)
{
    return OnStepperStep(itemId, direction);
}
