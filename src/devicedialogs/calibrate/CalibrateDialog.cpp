/*
 * Runs the laser calibration wizard: an intro, a step where the blade is placed and a cross is
 * cut, and a step where the pointer is put over that cross. OnNext drives it; StepBy connects when
 * the intro is left, and GoToStep closes the old step before it shows the new one. The head
 * position read at the start of the laser step is the reference from which StoreLaserOffset works
 * out most variants' offsets. `deviceInitialised_` tells whether a job is open on the machine, and
 * sending an init or an end of job must keep it in step. Finish is the common way out.
 */
#include "devicedialogs/calibrate/CalibrateDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/CutHost.h"
#include "devicedialogs/calibrate/CalibrateEditDialog.h"
#include "devicedialogs/controller/DeviceSession.h"
#include "drivers/hpgl/DeviceHpgl.h"
#include "platform/time/Clock.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <cstdlib>

namespace {

/// The Janome machine needs this long after ending the cross's job.
constexpr Milliseconds kJanomeSettle{1000};

} // namespace

// Factories and dialogs hold references to these rows, so the table is built once, on the first
// call, and stays unchanged afterwards.
const std::vector<CQN_VeskCalibrateFamily>& CalibrateFamilies()
{
    using K = CalibrateKind;
    // Several class names may share a kind. A new machine that behaves like a known one needs a
    // row here and no new code.
    static const std::vector<CQN_VeskCalibrateFamily> families = {
        {"CQN_VeskAmCoZaCalibrateDialog", K::AmCoZa},
        {"CQN_VeskPlotterGenericCalibrateDialog", K::AmCoZa},
        {"CQN_VeskBlackCatCalibrateDialog", K::BlackCat},
        {"CQN_VeskYstromCalibrateDialog", K::BlackCat},
        {"CQN_VeskSilverBulletCalibrateDialog", K::BlackCat},
        {"CQN_VeskGazelleCalibrateDialog", K::Gazelle},
        {"CQN_VeskJanomeCalibrateDialog", K::Janome},
        {"CQN_VeskRheinsternCalibrateDialog", K::Rheinstern},
        {"CQN_VeskBrondelCalibrateDialog", K::Brondel},
    };
    return families;
}

Layout CQN_VeskHpglCalibrateDialog::Template()
{
    return Window("Calibrate Laser",
                  Column({
                      Group("Calibrate",
                            Row({
                                Canvas(JogPad, "jogpad").MinSize(kPadSize, kPadSize).Fixed().Name("Move the head"),
                                WebView(Hints).MinSize(300, 200).Grow(1).Name("Hint page"),
                            })),
                      Label(Readout).Hidden(),
                      Buttons({Button(EditValues, "Edit Values...").Tip("Type the laser pointer's offset"),
                               Button(Previous, "Previous"), Button(Next, "Next").Default(),
                               Button(kIdCancel, "Cancel")}),
                  }));
}

// The host must not be null, since it is dereferenced for the base. The request is copied, while
// the driver and the family row are borrowed and must outlive the dialog.
CQN_VeskHpglCalibrateDialog::CQN_VeskHpglCalibrateDialog(const CQN_VeskDeviceDialogRequest& request,
                                                         CQN_VeskDeviceHpgl& driver,
                                                         const CQN_VeskCalibrateFamily& family)
    : CQN_VeskHpglControllerDialogBase(*request.host, driver), request_(request), driver_(driver), family_(family)
{
}

// Selects the kinds that need the keep-alive timer. The Gazelle is not among them, although its
// laser step follows the same path.
bool CQN_VeskHpglCalibrateDialog::IsAmCoZaLike() const
{
    return family_.kind == CalibrateKind::AmCoZa || family_.kind == CalibrateKind::BlackCat;
}

bool CQN_VeskHpglCalibrateDialog::OnInitController()
{
    Bind(previous_, Previous);
    Bind(next_, Next);
    Bind(editValues_, EditValues);
    hints_.SetFolder("hpgl", "Calibrate");
    // Set before GoToStep so that old and new step are equal and no leaving work is done for a
    // step that was never shown.
    step_ = Intro;
    GoToStep(Intro);
    return true;
}

void CQN_VeskHpglCalibrateDialog::SetCentre(JogCentreMode mode)
{
    if (pad_->centreMode != mode) {
        pad_->centreMode = mode;
        pad_->Refresh();
    }
}

// Opens a job unless one is open already, so the steps may call it freely. After an end of job has
// cleared the flag, the next call sends the init again.
void CQN_VeskHpglCalibrateDialog::EnsureDeviceInitialized()
{
    if (!deviceInitialised_) {
        driver_.SendInit();
        deviceInitialised_ = true;
    }
    if (IsAmCoZaLike())
        StartTimer();
}

void CQN_VeskHpglCalibrateDialog::OnTimerTick()
{
    // The result is dropped on purpose: a missed keep-alive does not interrupt the wizard.
    if (IsAmCoZaLike())
        (void)driver_.KeepAlive();
}

void CQN_VeskHpglCalibrateDialog::GoToStep(int step)
{
    // Leaving comes first because it may end the job, and the step shown next then opens a new
    // one.
    if (step_ != step)
        OnLeaveStep(step_);
    step_ = step;
    switch (step) {
    case Intro:
        ShowIntroStep();
        break;
    case Blade:
        ShowBladeStep();
        break;
    default:
        ShowLaserStep();
        break;
    }
    if (!ending_)
        OnStepShown();
}

void CQN_VeskHpglCalibrateDialog::OnStepShown()
{
    if (family_.kind != CalibrateKind::Gazelle)
        return;
    // The editor stores what it saves as the model's laser offset, which the
    // wizard reads whenever it needs it.
    const auto& editors = CalibrateEditFamilies();
    const auto laser =
        std::find_if(editors.begin(), editors.end(), [](const CQN_VeskCalibrateEditFamily& row) {
            return row.kind == CalibrateEditKind::Laser;
        });
    if (laser == editors.end())
        return;
    // Works on a copy, so the wizard's own request keeps its class name when the editor's is put
    // in.
    CQN_VeskDeviceDialogRequest request = request_;
    request.choice.className = laser->className;
    request.driver = &driver_;
    CQN_VeskHpglCalibrateEditDialog editor(request, *laser);
    (void)editor.DoModal(CQN_VeskHpglCalibrateEditDialog::kTemplate, this,
                         CQN_VeskHpglCalibrateEditDialog::kTemplate);
}

// Ends the job for kinds that want a fresh one in the next step. Rheinstern does so after the
// blade and the laser step. Brondel does so after the laser step, and after the blade step except
// for models 8 and 10 to 13: leaving Blade, model 9 ends the job while model 11 keeps it open.
void CQN_VeskHpglCalibrateDialog::OnLeaveStep(int step)
{
    if (step == Intro || !deviceInitialised_)
        return;
    const int model = request_.brand != nullptr ? request_.brand->GetModelIndex() : 0;
    const bool ends = family_.kind == CalibrateKind::Rheinstern ||
                      (family_.kind == CalibrateKind::Brondel &&
                       (step == Laser || !(model == 8 || (model >= 10 && model <= 13))));
    if (ends) {
        driver_.SendEndOfJob(0);
        deviceInitialised_ = false;
    }
}

void CQN_VeskHpglCalibrateDialog::ShowIntroStep()
{
    const bool brondelTc = family_.kind == CalibrateKind::Brondel && request_.brand != nullptr &&
                           request_.brand->GetModelIndex() == 9;
    ShowHintPage(brondelTc ? "intro_brondeltc" : "intro");
    previous_.Enable(false);
    next_.Enable(true);
    next_.SetWindowText(CQN_WideString("Next"));
    // No connection has been made when the wizard opens, so the pad must not send moves yet.
    pad_->SetActive(false);
    SetCentre(JogCentreMode::None);
}

// The job is opened before the pad is switched on, so that the first jog finds a machine ready for
// it.
void CQN_VeskHpglCalibrateDialog::ShowBladeStep()
{
    EnsureDeviceInitialized();
    ShowHintPage("moveblade");
    previous_.Enable(true);
    next_.Enable(true);
    next_.SetWindowText(CQN_WideString("Next"));
    pad_->SetActive(true);
    SetCentre(JogCentreMode::Cut);
}

void CQN_VeskHpglCalibrateDialog::ShowLaserStep()
{
    switch (family_.kind) {
    case CalibrateKind::AmCoZa:
    case CalibrateKind::BlackCat:
    case CalibrateKind::Gazelle:
        EnsureDeviceInitialized();
        driver_.MoveHeadTo(bladeX_, bladeY_); // back over the blade's spot: the cross lies there
        break;
    // The Janome's job was ended after the cross, so this call sends a new init.
    case CalibrateKind::Janome: EnsureDeviceInitialized(); break;
    case CalibrateKind::Rheinstern:
    case CalibrateKind::Brondel:
        if (!deviceInitialised_) {
            driver_.SendInit();
            deviceInitialised_ = true;
        }
        break;
    }
    // Read after any move or init above, because StoreLaserOffset subtracts this position from the
    // one the user ends on.
    driver_.GetHeadSteps(crossX_, crossY_);
    ShowHintPage("movelaser");
    previous_.Enable(true);
    next_.Enable(true);
    next_.SetWindowText(CQN_WideString("Finished"));
    pad_->SetActive(true);
    SetCentre(JogCentreMode::Target);
}

bool CQN_VeskHpglCalibrateDialog::MarkBladePosition()
{
    // Taken before the cross is cut: ShowLaserStep sends the head back to this spot for three of
    // the kinds.
    driver_.GetHeadSteps(bladeX_, bladeY_);
    if (!driver_.CutCalibrationCross()) {
        if (driver_.error == static_cast<DriverError>(3))
            ShowErrorBoxFormatted(this, CQN_WideString("Mat Not Found"),
                                  CQN_WideString("Please load the mat into the Cutting Machine"));
        else
            ShowErrorBoxFormatted(this, CQN_WideString("Communication Error"),
                                  CQN_WideString("Unable to communicate with the Cutting Machine. Please check the "
                                                 "cable connection."));
        return false; // no cross was cut: an offset measured now would be wrong
    }
    crossX_ = driver_.crossCentreX;
    crossY_ = driver_.crossCentreY;
    if (family_.kind == CalibrateKind::Janome) {
        // Sums the blade positions over repeated crosses. After crosses at (100, 50) and (30, -10)
        // the total is (130, 40), and Finish moves the Janome by (-130, -40).
        totalX_ += bladeX_;
        totalY_ += bladeY_;
        driver_.SendEndOfJob(0);
        deviceInitialised_ = false;
        (void)driver_.clock.SleepFor(kJanomeSettle);
    }
    return true;
}

// Turns the head's final position into the model's offset. It has to run before Finish, which
// moves the head away and releases the driver. Without a brand or settings nothing is stored.
void CQN_VeskHpglCalibrateDialog::StoreLaserOffset()
{
    CQN_VeskCutterSettings* model = request_.brand != nullptr ? request_.brand->GetCurrentSettings() : nullptr;
    if (model == nullptr)
        return;
    std::int32_t hx = 0, hy = 0;
    driver_.GetHeadSteps(hx, hy);
    const std::int32_t cox = driver_.crossOffsetX, coy = driver_.crossOffsetY;
    std::int32_t x = model->lx + (hx - crossX_), y = model->ly + (crossY_ - hy);
    switch (family_.kind) {
    // With the head at 500, a cross offset of 40 and a reference of 300, x becomes 500 - 40 - 300
    // = 160.
    case CalibrateKind::AmCoZa: x = hx - cox - crossX_, y = hy - coy - crossY_; break;
    // The sign is dropped: a head at 100 with the same offset and reference gives -240, stored as
    // 240.
    case CalibrateKind::BlackCat:
    case CalibrateKind::Gazelle: x = std::abs(hx - cox - crossX_), y = std::abs(hy - coy - crossY_); break;
    case CalibrateKind::Janome: x = hx - crossX_, y = hy - crossY_; break;
    case CalibrateKind::Rheinstern: x = hx, y = hy; break;
    case CalibrateKind::Brondel: {
        const std::int32_t ox = driver_.originX, oy = driver_.originY;
        // The brand needs no null test here, because the settings found above came from it.
        switch (request_.brand->GetModelIndex()) {
        case 2: case 6: x = hx - ox - crossX_, y = hy - oy - crossY_; break;
        case 10: case 11: x = hx - crossX_, y = hy - crossY_; break;
        case 9: x = hx - ox, y = hy - oy; break;
        case 1: x = hx, y = hy; break;
        // Other models correct the stored offset instead of replacing it. With lx 50, head 420,
        // origin 20 and reference 380, the new value is 50 + 20 = 70.
        default: x = model->lx + (hx - ox - crossX_), y = model->ly + (hy - oy - crossY_); break;
        }
        break;
    }
    }
    model->lx = x;
    model->ly = y;
}

void CQN_VeskHpglCalibrateDialog::StepBy(int delta)
{
    if (step_ == Intro) {
        // A failed connection leaves the wizard on the intro, where Next can be tried again.
        if (!ConnectForDialog(driver_, request_.document, cutHost_, DriverTypeOf(request_.brand), this))
            return;
        EnsureDeviceInitialized();
    }
    // Clamped, so a step beyond either end stays on the last valid one: Laser + 1 gives 3 and
    // becomes 2.
    GoToStep(std::clamp(step_ + delta, static_cast<int>(Intro), static_cast<int>(Laser)));
}

void CQN_VeskHpglCalibrateDialog::OnNext()
{
    switch (step_) {
    case Intro: StepBy(1); return;
    case Blade:
        // Without a cross there is nothing to aim the pointer at, so a failure keeps the user on
        // the blade step.
        if (MarkBladePosition())
            StepBy(1);
        return;
    default:
        // The pad is switched off first, so that no further jog changes the position about to be
        // measured.
        pad_->SetActive(false);
        StoreLaserOffset();
        Finish(kIdOk);
        return;
    }
}

// The order matters: timer and jog stop before the job is ended, the driver is released after its
// last command, and EndModal comes last. Machine commands are skipped when no job is open.
void CQN_VeskHpglCalibrateDialog::Finish(int code)
{
    StopTimer();
    pad_->StopMove();
    if (deviceInitialised_) {
        if (family_.kind == CalibrateKind::Janome) {
            driver_.MoveHeadTo(-totalX_, -totalY_);
            driver_.SendEndOfJob(0);
        } else {
            driver_.SendEndOfJob(kEndJobHome);
        }
        deviceInitialised_ = false;
    }
    (void)driver_.Release();
    EndModal(code);
}

void CQN_VeskHpglCalibrateDialog::OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags)
{
    CQN_VeskHpglControllerDialogBase::OnJogPosition(x, y, flags);
    // The base handles the position first; a confirming jog then counts as Next. On the intro it
    // is ignored, so the pad cannot start the connection.
    if ((flags & kJogConfirm) != 0 && step_ > Intro)
        OnNext();
}

// OK counts as Next, so it closes the dialog from the laser step and otherwise moves on.
bool CQN_VeskHpglCalibrateDialog::OnOk()
{
    OnNext();
    return true;
}

void CQN_VeskHpglCalibrateDialog::OnCancel()
{
    Finish(kIdCancel);
}

bool CQN_VeskHpglCalibrateDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Next: OnNext(); return true;
    case Previous: StepBy(-1); return true;
    case EditValues:
        // Set before GoToStep so that the Gazelle does not open its editor on the way out. Going
        // back to the intro still runs OnLeaveStep, which ends the job for the kinds that need it.
        ending_ = true;
        GoToStep(Intro);
        Finish(kEditCalibrationValues);
        return true;
    default: return CQN_VeskHpglControllerDialogBase::OnCommand(id, info);
    }
}
