/*
 * Lets the user jog the pointer onto printed marks one after another and ends once they give an
 * alignment. The sequence itself lives in steps_: the dialog passes it confirmed positions, and
 * ShowStep draws whatever view it reports. Next either connects and begins or asks the pad to
 * confirm, and the confirmed position returns through OnJogPosition. The machine is started after
 * the values are stored and the jobs built, and deviceInitialised_ remembers this so that Finish
 * ends only a job that was started. The templates and family table at the top supply the layout
 * and the differences between machines.
 */
#include "devicedialogs/printcut/Print2CutDialog.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/CutHost.h"
#include "devicedialogs/controller/DeviceSession.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "drivers/hpgl/DeviceHpgl.h"
#include "foundation/files/AppFolders.h"
#include "model/object/Object.h"
#include "ui/core/MessageBox.h"
#include "ui/core/Progress.h"

#include <filesystem>

namespace {

int Id(MaterialItem item)
{
    return static_cast<int>(item);
}

// Given to a family row and combined with the request's bits by OR, so a row can switch options on
// but cannot switch off one the request asks for.
constexpr std::uint32_t kSpSet =
    Print2CutBit::MaterialControls | Print2CutBit::SoftwareSpeedForce | Print2CutBit::KeepAlive;

// The document's sizes are divided by 1000.0 as floating point, so 8500 becomes 8.5 and not 8.
// Page and material get the same size. A null document gives the default geometry, and a missing
// page counts as not absolute.
CQN_VeskMarkGeometry GeometryOf(const CQN_VeskDocument* document)
{
    CQN_VeskMarkGeometry geometry;
    if (document == nullptr)
        return geometry;
    geometry.orientation = static_cast<int>(document->orientation);
    geometry.materialWidth = geometry.pageWidth = document->mat_wu / 1000.0;
    geometry.materialHeight = geometry.pageHeight = document->mat_hu / 1000.0;
    const CQN_VeskPage* page = document->GetCurrentPage();
    geometry.absolutePage = page != nullptr && page->regmark == MarkPlacement::Absolute;
    return geometry;
}

} // namespace

// Built once and kept for the life of the program, because dialogs hold a reference to their row
// and FindPrint2CutFamily hands out pointers into it.
const std::vector<CQN_VeskPrint2CutFamily>& Print2CutFamilies()
{
    using R = ToolOffsetRule;
    static const std::vector<CQN_VeskPrint2CutFamily> families = {
        {.className = "CQN_VeskPlotterGenericPrint2CutDialog"},
        {.className = "CQN_VeskRheinsternPrint2CutDialog"},
        {.className = "CQN_VeskAmCoZaPrint2CutDialog",
         .hintFamily = "amcoza",
         .hintDialog = "PrintCut_VSmart",
         .rule = MarkStepRule::AmCoZa},
        {.className = "CQN_VeskBlackCatPrint2CutSpDialog", .toolOffset = R::SubtractXAddY},
        {.className = "CQN_VeskYstromPrint2CutSpDialog",
         .toolOffset = R::SubtractXAddY,
         .optionBits = kSpSet},
        {.className = "CQN_VeskKnkPrint2CutSpDialog", .toolOffset = R::SubtractXAddY},
        {.className = "CQN_VeskGazellePrint2CutDialog",
         .toolOffset = R::AddXSubtractY,
         .ending = Print2CutEnding::Release},
        {.className = "CQN_VeskJanomePrint2CutDialog", .rule = MarkStepRule::Janome},
        {.className = "CQN_VeskBrondelPrint2CutDialog", .ending = Print2CutEnding::Brondel},
        {.className = "CQN_VeskSilverBulletPrint2CutSpDialog", .toolOffset = R::SilverBullet},
    };
    return families;
}

// Compares the full text, case included. An unknown name gives null, which the caller must check
// before making a dialog.
const CQN_VeskPrint2CutFamily* FindPrint2CutFamily(const std::string& className)
{
    for (const CQN_VeskPrint2CutFamily& family : Print2CutFamilies())
        if (className == family.className)
            return &family;
    return nullptr;
}

Layout SpeedForceRows()
{
    return Form({
        {"Speed:",
         Row({Slider(Id(MaterialItem::SpeedSlider)).Grow(1).Name("Speed"),
              Stepper(Id(MaterialItem::SpeedStepper)).Name("Speed steps"),
              Label(Id(MaterialItem::SpeedText)).Chars(4)}),
         Id(MaterialItem::SpeedLabel)},
        {"Force:",
         Row({Slider(Id(MaterialItem::ForceSlider)).Grow(1).Name("Force"),
              Stepper(Id(MaterialItem::ForceStepper)).Name("Force steps"),
              Label(Id(MaterialItem::ForceText)).Chars(4)}),
         Id(MaterialItem::ForceLabel)},
    });
}

// Each control starts hidden and keeps its id, so the same rows serve models with different
// features and only the groups a model has are shown. The blade depth row exists just when asked
// for; without it, its ids are absent from the dialog.
Layout OptionalMaterialRows(bool bladeDepth)
{
    const auto list = [](MaterialItem label, const char* text, MaterialItem item, const char* name,
                         int chars = 14) {
        return Row({Label(Id(label), text).Hidden(), Stretch(),
                    DropDown(Id(item)).Chars(chars).Name(name).Hidden()});
    };
    // Holds a measure field and a code list for the same quantity side by side, so that either
    // form can be shown.
    const auto length = [](MaterialItem label, const char* text, MaterialItem edit, const char* editName,
                           MaterialItem codes, const char* codesName) {
        return Row({Label(Id(label), text).Hidden(), Stretch(),
                    Measure(Id(edit)).Chars(8).Name(editName).Hidden(),
                    DropDown(Id(codes)).Chars(14).Name(codesName).Hidden()});
    };
    // The holder's blade, its preset buttons and the choice for the lines of
    // the other kind show when the model has the holder group.
    const Layout holder = Column({
        Row({Label(Id(MaterialItem::HolderLabel), "Holder:").Hidden(), Stretch(),
             DropDown(Id(MaterialItem::HolderList)).Chars(20).Name("Holder").Hidden(),
             Button(Id(MaterialItem::AddBladePreset), "Add").Tip("Add a blade preset").Hidden(),
             Button(Id(MaterialItem::DeleteBladePreset), "Delete").Tip("Delete the blade preset").Hidden()}),
        Row({Stretch(), DropDown(Id(MaterialItem::LineActionList)).Chars(18).Name("Other lines").Hidden(),
             CheckBox(Id(MaterialItem::PromptPenColor), "Prompt for pen color change").Hidden()}),
    });
    Layout rows = Column({
        holder,
        list(MaterialItem::MultiCutLabel, "Multi-Cut:", MaterialItem::MultiCutList, "Multi-Cut"),
        list(MaterialItem::QualityLabel, "Quality:", MaterialItem::QualityList, "Quality"),
        length(MaterialItem::BladeOffsetLabel, "Blade Offset:", MaterialItem::BladeOffsetEdit, "Blade offset",
               MaterialItem::BladeOffsetList, "Blade offset code"),
        length(MaterialItem::OvercutLabel, "Overcut:", MaterialItem::OvercutEdit, "Overcut",
               MaterialItem::OvercutList, "Overcut code"),
    });
    if (bladeDepth)
        rows.children.push_back(
            list(MaterialItem::BladeDepthLabel, "Blade Depth:", MaterialItem::BladeDepthList, "Blade depth"));
    return rows;
}

// The readouts, camera picture and software speed box start hidden. The camera and the speed box
// are shown by the code that binds them, once the model or the options call for them.
Layout CQN_VeskHpglPrint2CutDialog::Template()
{
    const auto readout = [](int label, const char* caption) {
        return Row({Label(caption).Hidden(), Label(label).Chars(16).Hidden()});
    };
    return Window(
        "Print and Cut",
        Column({
            Row({
                Column({
                    Canvas(JogPad, "jogpad")
                        .MinSize(kPadSize, kPadSize)
                        .Fixed()
                        .Name("Move the laser pointer"),
                    Label(Readout).Hidden(),
                    readout(ReadoutFirst, "Reg Mark 1:"),
                    readout(ReadoutSecond, "Reg Mark 2:"),
                    readout(ReadoutLast, "Reg Mark 3:"),
                    Stretch(),
                }),
                WebView(Hints).MinSize(360, 170).Grow(1).Name("Hint page"),
                Canvas(Camera, "camera").MinSize(240, 180).Hidden().Name("Camera picture"),
            }),
            Group("Cut Settings",
                  Column({
                      Row({
                          Form({{"Preset:", DropDown(Id(MaterialItem::PresetList)).Chars(20)}}),
                          SpeedForceRows(),
                      }),
                      OptionalMaterialRows(false),
                      CheckBox(SoftwareSpeedForce, "Use software speed && force").Hidden(),
                  })),
            Buttons({Button(Calibrate, "Calibrate Laser...")
                         .Tip("Measure where the laser pointer sits beside the blade"),
                     Button(PrintButton, "Print...").Tip("Print the design with its registration marks"),
                     Button(Prev, "Prev"), Button(Next, "Next").Default(), Button(kIdCancel, "Cancel")}),
        }));
}

// Host and brand must not be null. The steps work on the request's scratch record when there is
// one, so what they note there outlives this dialog; otherwise they use the dialog's own record,
// which goes with it.
CQN_VeskHpglPrint2CutDialog::CQN_VeskHpglPrint2CutDialog(const CQN_VeskDeviceDialogRequest& request,
                                                         CQN_VeskDeviceHpgl& driver,
                                                         CQN_VeskRegMarksBase& marks,
                                                         const CQN_VeskPrint2CutFamily& family)
    : CQN_VeskHpglControllerDialogBase(*request.host, driver),
      CQN_VeskCutSettingsMaterialControls4(*this, request.document, *request.brand), request_(request),
      driver_(driver), marks_(marks), family_(family),
      steps_(driver, *request.brand, marks, request.scratch != nullptr ? *request.scratch : ownRecord_,
             GeometryOf(request.document), family.rule),
      optionBits_(request.choice.optionBits | family.optionBits)
{
    steps_.toolOffset = family.toolOffset;
    // These models override their row's offset rule: model 9 gets None, while model 3 keeps what
    // the row says.
    if (family.ending == Print2CutEnding::Brondel) {
        const int model = request.brand->GetModelIndex();
        if (model == 1 || model == 2 || model == 6 || model == 9 || model == 10 || model == 11)
            steps_.toolOffset = ToolOffsetRule::None;
    }
    // One flag governs both ranges, so a request that sets them must fill in speed and force
    // alike.
    SetSpeedRange(request.choice.setRanges ? request.choice.speedRange : request.brand->GetSpeedRange());
    SetForceRange(request.choice.setRanges ? request.choice.forceRange : request.brand->GetForceRange());
    if (CQN_VeskCutMaterialPresetManager* presets = request.brand->GetMaterialPresets())
        presets->SetTypeFilter(1); // cut presets only
    const std::string folder = GetAppFolders().Get(AppFolder::Data).GetPathUtf8();
    std::error_code error;
    // The camera is allowed unless the marker file is found. With no data folder there is nothing
    // to look for, and the error argument makes a failed check return false and not throw, so both
    // cases allow it.
    cameraAllowed_ = folder.empty() || !std::filesystem::exists(folder + "/" + kCameraDisableFile, error);
    travel_.dialog = this;
    // Called by the steps with a position to show: 3.14159 and 2 appear as "3.14, 2.00". The slot
    // indexes readouts_ directly and must be 0, 1 or 2, the three bound in OnInitController.
    steps_.onReadout = [this](int slot, double x, double y) {
        CQN_WideString text;
        text.Format("%.2f, %.2f", x, y);
        readouts_[slot].SetText(text);
    };
}

CQN_VeskHpglPrint2CutDialog::~CQN_VeskHpglPrint2CutDialog() = default;

// Binds and fills the controls, then opens the steps, and last of all tries to resume an earlier
// run. Resuming is last because it saves the controls, which must hold the model's values by then.
bool CQN_VeskHpglPrint2CutDialog::OnInitController()
{
    CQN_VeskCutSettingsMaterialControls4::AttachControls();
    UpdateControlStates();
    StartCameraView();
    if (HasBit(Print2CutBit::SoftwareSpeedForce) && Bind(softwareSpeed_, SoftwareSpeedForce))
        softwareSpeed_.Show(true);
    AttachPrintCutGroups();
    marks_.SetShown(true);
    hints_.SetFolder(family_.hintFamily, family_.hintDialog);
    Bind(readouts_[0], ReadoutFirst);
    Bind(readouts_[1], ReadoutSecond);
    Bind(readouts_[2], ReadoutLast);
    Bind(prev_, Prev);
    Bind(next_, Next);
    Bind(print_, PrintButton);
    UpdateControls();
    steps_.Open();
    // Written before Resume, so that a position reported while resuming is not overwritten by
    // "N/A".
    for (CQN_ControlStaticText& readout : readouts_)
        readout.SetText(CQN_WideString("N/A"));
    // With nothing to resume, no connection is attempted. If connecting or saving fails, the
    // dialog falls back to the step that Open left.
    if (steps_.CanResume() && ConnectAndPrepare()) {
        steps_.Resume();
        ShowStep();
        return true;
    }
    ShowStep();
    return true;
}

// Shows the picture only when the camera is allowed and the current model is a special one. The
// absence of a camera never stops the dialog: each failure leaves camera_ null or its view empty.
void CQN_VeskHpglPrint2CutDialog::StartCameraView()
{
    const CQN_VeskCutterSettings* model = request_.brand->GetCurrentSettings();
    if (!cameraAllowed_ || model == nullptr || !model->IsSpecialModel())
        return;
    // The supplied devices are used just when both are set; one alone is ignored in favour of the
    // default camera.
    camera_ = cameraDevices_ != nullptr && cameraVideo_ != nullptr
                  ? std::make_unique<CQN_VeskControlHpglPrint2CutCamera>(*cameraDevices_, *cameraVideo_)
                  : std::make_unique<CQN_VeskControlHpglPrint2CutCamera>();
    if (!Bind(*camera_, Camera)) {
        // Dropped when the template has no camera item, so Finish does not stop a camera without a
        // view.
        camera_.reset();
        return;
    }
    camera_->Show(true);
    // No matching camera, or one that does not start: the view stays empty.
    if (camera_->StartCamera(model->GetDisplayName().ToUtf8()))
        (void)camera_->StartPreview();
}

// Redraws everything from the view the steps report, so it must follow each change in steps_. The
// dialog keeps no step number of its own that could drift apart from it.
void CQN_VeskHpglPrint2CutDialog::ShowStep()
{
    const CQN_VeskPrint2CutSteps::View view = steps_.GetView();
    ShowHintPage(view.hintPage);
    prev_.Enable(view.prevEnabled);
    next_.Enable(view.nextEnabled);
    next_.SetWindowText(CQN_WideString(view.nextIsCut ? "Cut" : "Next"));
    if (pad_->centreMode != view.centre) {
        pad_->centreMode = view.centre;
        pad_->Refresh();
    }
    pad_->SetActive(view.padActive);
    // After the normal display, a step that waits for the head to travel starts a worker behind a
    // progress window, so the wait does not freeze the interface.
    if (!steps_.AwaitsTravel())
        return;
    ProgressHudParams hud;
    hud.owner = this;
    hud.message = CQN_WideString("Moving to the first mark...");
    travel_.progress = std::make_unique<CQN_ProgressHUD>(hud);
    RunWorker(travel_); // OnWorkDone shows the step again
}

// Only waits, on the driver's own clock, and touches no control because it runs on the worker
// thread. The result is dropped: an early end of the sleep counts as the end of the travel.
void CQN_VeskHpglPrint2CutDialog::DoWork(CQN_DialogWorkerThreadParams& /*params*/)
{
    (void)driver_.clock.SleepFor(CQN_VeskPrint2CutSteps::TravelTime());
}

void CQN_VeskHpglPrint2CutDialog::OnWorkDone(CQN_DialogWorkerThreadParams& /*params*/)
{
    // Must come before ShowStep, which would otherwise find the steps still waiting and start the
    // same wait again.
    steps_.EndTravel();
    ShowStep();
}

// Needs an open connection. Saving comes first, so with invalid values or nothing to cut the
// machine receives no init and no timer is started.
bool CQN_VeskHpglPrint2CutDialog::PrepareDevice()
{
    if (!SaveControls())
        return false;
    // Sent once per dialog; going back to the intro and pressing Next again does not send it a
    // second time.
    if (!deviceInitialised_) {
        driver_.SendInit();
        deviceInitialised_ = true;
    }
    if (HasBit(Print2CutBit::KeepAlive))
        StartTimer();
    return true;
}

// deviceInitialised_ also stands for an open connection, since the init is sent after connecting.
// Later calls therefore skip the connection but still save the controls again.
bool CQN_VeskHpglPrint2CutDialog::ConnectAndPrepare()
{
    if (!deviceInitialised_ &&
        !ConnectForDialog(driver_, request_.document, cutHost_, DriverTypeOf(request_.brand), this))
        return false;
    return PrepareDevice();
}

// On the intro it connects and begins; a failure keeps the intro in place. On every later step it
// only asks the pad to confirm, and the result is handled in OnJogPosition.
void CQN_VeskHpglPrint2CutDialog::OnNext()
{
    if (steps_.OnIntro()) {
        if (!ConnectAndPrepare())
            return;
        steps_.Begin();
        ShowStep();
        return;
    }
    pad_->ConfirmPosition();
}

// The base takes every position, while the steps are told only of confirmed ones. The confirm bit
// is tested on its own, so other flags may be set with it.
void CQN_VeskHpglPrint2CutDialog::OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags)
{
    CQN_VeskHpglControllerDialogBase::OnJogPosition(x, y, flags);
    // A mark is taken by Next only, never by a click on the pad's centre.
    if ((flags & kJogConfirm) == 0)
        return;
    // Saving is passed as a callback, which leaves the steps to decide whether and when a
    // confirmation needs the values stored and the jobs built.
    switch (steps_.Confirm(x, y, [this] { return SaveControls(); })) {
    case CQN_VeskPrint2CutSteps::Outcome::Stay:
        return;
    case CQN_VeskPrint2CutSteps::Outcome::Next:
        ShowStep();
        return;
    case CQN_VeskPrint2CutSteps::Outcome::NoAlignment:
        // The dialog stays open without redrawing the step, so the user can jog again and confirm
        // the last mark anew.
        ShowErrorBoxFormatted(this, CQN_WideString("Error"),
                              CQN_WideString("The registration marks do not give a usable alignment. "
                                             "Please check the marks and take the last one again."));
        return;
    case CQN_VeskPrint2CutSteps::Outcome::Aligned:
        Finish(kIdOk);
        return;
    }
}

// Moves the steps back and redraws; the connection and the started job are left as they are.
void CQN_VeskHpglPrint2CutDialog::OnPrevious()
{
    steps_.Previous();
    ShowStep();
}

bool CQN_VeskHpglPrint2CutDialog::OnOk()
{
    OnNext();
    return true;
}

// Hides the marks before ending. Calibration goes to Finish directly and leaves them shown.
void CQN_VeskHpglPrint2CutDialog::OnCancel()
{
    marks_.SetShown(false);
    Finish(kIdCancel);
}

// The timer is started by PrepareDevice when the KeepAlive bit is set. The result is ignored, so a
// failed call does not interrupt the jogging.
void CQN_VeskHpglPrint2CutDialog::OnTimerTick()
{
    (void)driver_.KeepAlive();
}

// Every ending passes here. OK with KeepForCut skips the end of job and the release, so the cut
// goes on over the same connection; with the Release ending, OK ends the job and lets the driver
// go. Cancel and calibration do that for every family.
void CQN_VeskHpglPrint2CutDialog::Finish(int code)
{
    // The camera, timer and head movement are stopped first, so that none of them is still running
    // when the driver is released or the dialog ends.
    if (camera_)
        (void)camera_->StopCamera();
    StopTimer();
    pad_->StopMove();
    const bool release = code != kIdOk || family_.ending != Print2CutEnding::KeepForCut;
    if (release) {
        // A machine that was never started is sent no end of job; the
        // connection is let go all the same.
        if (deviceInitialised_) {
            // Just one case differs: a Brondel family, ended by OK, with model index 9. The same
            // model ended by cancel gets kEndJobHome.
            const bool keepHead = family_.ending == Print2CutEnding::Brondel && code == kIdOk &&
                                  request_.brand->GetModelIndex() == 9;
            driver_.SendEndOfJob(keepHead ? kEndJobRemember : kEndJobHome);
            deviceInitialised_ = false;
        }
        (void)driver_.Release();
    }
    EndModal(code);
}

// Stops at the first failure: bad tool data leaves the software speed flag and the jobs untouched.
// True means that the values are stored and the job list is ready, which PrepareDevice requires
// before it starts the machine.
bool CQN_VeskHpglPrint2CutDialog::SaveControls()
{
    if (!StoreToolData())
        return false;
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (HasBit(Print2CutBit::SoftwareSpeedForce) && model != nullptr && softwareSpeed_.IsBound())
        model->use_softsp = softwareSpeed_.IsChecked();
    return BuildPrintCutJobs(request_.jobList, request_.brand, this);
}

// Without the MaterialControls bit nothing is loaded, not even the software speed box. With it,
// the model's flag sets both the box and whether speed and force can be changed.
void CQN_VeskHpglPrint2CutDialog::UpdateControls()
{
    if (!HasBit(Print2CutBit::MaterialControls))
        return;
    SelectToolData();
    if (HasBit(Print2CutBit::SoftwareSpeedForce))
        if (const CQN_VeskCutterSettings* model = GetMaterialModel()) {
            softwareSpeed_.SetCheck(model->use_softsp);
            EnableSpeedAndForce(model->use_softsp);
        }
}

// Changes the display at once; the model keeps its old flag until SaveControls, so a cancel before
// any save leaves it as it was.
void CQN_VeskHpglPrint2CutDialog::OnUseSoftwareSpeedForce()
{
    EnableSpeedAndForce(softwareSpeed_.IsChecked());
}

// The material controls get the first chance at each command. Ids that neither they nor the switch
// know return false.
bool CQN_VeskHpglPrint2CutDialog::OnCommand(int id, const CQN_CommandInfo& info)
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
        (void)SaveControls(); // the calibration needs no shapes
        // Not OK, so Finish ends a started job and releases the driver whatever the family's
        // ending. The code 1449 tells the caller that calibration was chosen.
        Finish(1449);
        return true;
    case Prev:
        OnPrevious();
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

bool CQN_VeskHpglPrint2CutDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    return OnEditValueChanged(sender);
}

// The slider is identified by its id alone; the position reported with the scroll is not used.
bool CQN_VeskHpglPrint2CutDialog::OnHScroll(int itemId, int /*position*/)
{
    return OnSliderScroll(itemId);
}

bool CQN_VeskHpglPrint2CutDialog::OnStepper(int itemId, int direction)
{
    return OnStepperStep(itemId, direction);
}
