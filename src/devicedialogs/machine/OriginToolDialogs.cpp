/*
 * Implements two jog-pad dialogs, one that makes the head position the machine's origin and one
 * that guides a tool change. Both connect and initialise the machine while opening, and both
 * switch off the pad and OK when no machine is found. A confirmation on the pad is treated like
 * OK. Each Finish stops the movement, sends an end of job if the machine was initialised, releases
 * the driver and closes the dialog. What that end of job carries is the main difference: the
 * origin dialog uses it to set the origin, the tool dialog just sends the head home.
 */
#include "devicedialogs/machine/OriginToolDialogs.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/CutHost.h"
#include "devicedialogs/controller/DeviceSession.h"
#include "document/Document.h"
#include "drivers/hpgl/DeviceHpgl.h"
#include "platform/time/Clock.h"

namespace {

/// The machine needs this long after the end of the job before the link closes.
constexpr Milliseconds kEndPause{1000};
/// End-of-job flag that makes the head position the new origin.
constexpr std::int32_t kEndJobSetOrigin = 512;
/// Where the head lifts the tool for the user to take out, steps.
constexpr std::int32_t kToolChangeX = 2000;

/// Opens the machine; false after telling the user that it was not found.
bool ConnectOrReport(CQN_VeskDeviceHpgl& driver, const CQN_VeskDeviceDialogRequest& request, CQN_Dialog* owner)
{
    if (driver.Connect(DocumentCutContext(request.document), driver.progress))
        return true;
    // The owner is passed along so that the message belongs to the dialog that is opening.
    request.host->ShowCutterNotFound(DriverTypeOf(request.brand), owner);
    return false;
}

// Builds the layout that both dialogs share: pad and hint page side by side, the hidden readout,
// then the extra rows, with OK and Cancel below the group.
Layout MachineTaskTemplate(const char* title, std::initializer_list<Layout> extra)
{
    std::vector<Layout> column{Row({Canvas(CQN_VeskHpglControllerDialogBase::JogPad, "jogpad")
                                        .MinSize(CQN_VeskHpglControllerDialogBase::kPadSize,
                                                 CQN_VeskHpglControllerDialogBase::kPadSize)
                                        .Fixed()
                                        .Name("Move the head"),
                                    WebView(CQN_VeskHpglControllerDialogBase::Hints)
                                        .MinSize(280, 180)
                                        .Grow(1)
                                        .Name("Hint page")}),
                               Label(CQN_VeskHpglControllerDialogBase::Readout).Hidden()};
    for (const Layout& item : extra)
        column.push_back(item);
    // The number of rows is known only at run time, so the column is created empty and its
    // children are moved in.
    Layout body = Column({});
    body.children = std::move(column);
    return Window(title, Column({Group("Setup", std::move(body)), OkCancel()}));
}

} // namespace

// --- set origin -------------------------------------------------------------------------

Layout CQN_VeskHpglSetOriginDialog::Template()
{
    return MachineTaskTemplate("Set Origin", {Row({Label(ReadoutX).Chars(14).Hidden(), Label(ReadoutY).Chars(14).Hidden(),
                                                   Button(Reset, "Reset").Hidden()})});
}

CQN_VeskHpglSetOriginDialog::CQN_VeskHpglSetOriginDialog(const CQN_VeskDeviceDialogRequest& request,
                                                         CQN_VeskDeviceHpgl& driver)
    : CQN_VeskHpglControllerDialogBase(*request.host, driver), request_(request), driver_(driver)
{
}

bool CQN_VeskHpglSetOriginDialog::OnInitController()
{
    Bind(readoutY_, ReadoutY);
    Bind(readoutX_, ReadoutX);
    Bind(reset_, Reset);
    Bind(ok_, kIdOk);
    hints_.SetFolder("hpgl", "SetOrigin");
    const CQN_VeskCutterSettings* model = request_.brand->GetCurrentSettings();
    const bool confirmOrigin = model != nullptr && model->model_flags.Has(ModelFlag::ConfirmOrigin);
    if (model != nullptr) {
        double x = 0, y = 0;
        // Until the head reports a position, the readouts show the stored offset in inches;
        // OnJogPosition then replaces it with the head position in the document's unit.
        model->GetOriginOffset(x, y, LengthUnit::Inch);
        readoutX_.SetDecimal3(x);
        readoutY_.SetDecimal3(y);
        // Reset stays hidden for models without the flag.
        reset_.Show(confirmOrigin);
    }
    ShowHintPage("intro");
    // With OK disabled, OnOk returns early, so neither Return nor a confirmation can set an origin
    // without a machine.
    if (!ConnectOrReport(driver_, request_, this)) {
        pad_->SetActive(false);
        ok_.Enable(false);
        return false;
    }
    // The flag also tells Finish that an end of job is due.
    if (!deviceInitialised_) {
        driver_.SendInit();
        // Models with the flag are reset as part of the opening, after the initialisation.
        if (confirmOrigin)
            driver_.ResetDevice();
        deviceInitialised_ = true;
    }
    pad_->SetActive(true);
    pad_->centreMode = JogCentreMode::Target;
    pad_->Refresh();
    return true;
}

void CQN_VeskHpglSetOriginDialog::OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags)
{
    CQN_VeskHpglControllerDialogBase::OnJogPosition(x, y, flags);
    const DocumentUnit unit = request_.document != nullptr ? request_.document->units : DocumentUnit::Inch;
    // Steps divided by the resolution give inches, which this factor turns into the document's
    // unit. At a resolution of 1000, 2000 steps are 2 inches, shown as "50.80 mm" in a millimetre
    // document. Without a document, inches are shown.
    const double factor = unit == DocumentUnit::Millimetre ? 25.4 : unit == DocumentUnit::Centimetre ? 2.54 : 1.0;
    const char* name = unit == DocumentUnit::Millimetre ? "mm" : unit == DocumentUnit::Centimetre ? "cm" : "inch";
    const double spi = driver_.GetResolution();
    CQN_WideString text;
    text.Format("%.2f %s", y / spi * factor, name);
    readoutY_.SetText(text);
    text.Format("%.2f %s", x / spi * factor, name);
    readoutX_.SetText(text);
    // The readouts are updated first, then a confirmation takes the same way as OK, including its
    // test for a disabled button.
    if ((flags & kJogConfirm) != 0)
        OnOk();
}

bool CQN_VeskHpglSetOriginDialog::OnOk()
{
    // Return reaches here too: it does nothing while OK is disabled.
    if (!ok_.IsBound() || !ok_.IsEnabled())
        return true;
    const CQN_VeskCutterSettings* model = request_.brand->GetCurrentSettings();
    // The head stands where the laser points, so it is shifted by the model's offset, subtracted
    // in x and added in y. With lx 50 and ly 20, a head at 1000, 1000 moves to 950, 1020.
    if (model != nullptr && model->origin_by_laser) {
        // The blade goes where the pointer showed the origin.
        std::int32_t x = 0, y = 0;
        driver_.GetHeadSteps(x, y);
        driver_.MoveHeadTo(x - model->lx, y + model->ly);
    }
    // Must follow the shift, because the end of job sent by Finish takes the head position as the
    // origin.
    Finish(kIdOk);
    return true;
}

void CQN_VeskHpglSetOriginDialog::OnCancel()
{
    Finish(kIdCancel);
}

void CQN_VeskHpglSetOriginDialog::Finish(int code)
{
    // A jog still under way is stopped first, so that the head rests before its position is used.
    pad_->StopMove();
    if (deviceInitialised_) {
        const int type = DriverTypeOf(request_.brand);
        // Driver types 60 and 62 get an end of job with 0 instead of the origin flag.
        if (code == kIdOk)
            driver_.SendEndOfJob(type == 60 || type == 62 ? 0 : kEndJobSetOrigin);
        else
            driver_.SendEndOfJob(kEndJobHome);
        // The pause belongs to the end of job, so a dialog that never reached the machine closes
        // without waiting.
        deviceInitialised_ = false;
        (void)driver_.clock.SleepFor(kEndPause);
    }
    (void)driver_.Release();
    EndModal(code);
}

bool CQN_VeskHpglSetOriginDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Resets the machine and leaves the dialog open, so the user can go on jogging.
    if (id == Reset) {
        driver_.ResetDevice();
        return true;
    }
    return CQN_VeskHpglControllerDialogBase::OnCommand(id, info);
}

// --- replace tool -----------------------------------------------------------------------

Layout CQN_VeskHpglReplaceToolDialog::Template()
{
    return MachineTaskTemplate("Replace Tool", {});
}

CQN_VeskHpglReplaceToolDialog::CQN_VeskHpglReplaceToolDialog(const CQN_VeskDeviceDialogRequest& request,
                                                             CQN_VeskDeviceHpgl& driver)
    : CQN_VeskHpglControllerDialogBase(*request.host, driver), request_(request), driver_(driver)
{
}

void CQN_VeskHpglReplaceToolDialog::ShowIntro()
{
    ShowHintPage(side_ == 1 ? "intro_right" : "intro_left");
}

bool CQN_VeskHpglReplaceToolDialog::OnInitController()
{
    Bind(ok_, kIdOk);
    hints_.SetFolder("hpgl", "ReplaceTool");
    const CQN_VeskCutterSettings* model = request_.brand->GetCurrentSettings();
    // Only holder 1 selects the right side; any other value, or no current model, means the left.
    side_ = model != nullptr && model->current_tool_holder == 1 ? 1 : 0;
    // Shown before the connection is tried, so the hints are there even when no machine is found.
    ShowIntro();
    ok_.SetWindowText(CQN_WideString("Next"));
    if (!ConnectOrReport(driver_, request_, this)) {
        pad_->SetActive(false);
        ok_.Enable(false);
        return false;
    }
    if (!deviceInitialised_) {
        driver_.SendInit();
        deviceInitialised_ = true;
    }
    pad_->SetActive(true);
    pad_->centreMode = JogCentreMode::Target;
    pad_->Refresh();
    // Comes last because the step at once sends commands, which need the open and initialised
    // machine.
    GoToStep(Remove);
    return true;
}

void CQN_VeskHpglReplaceToolDialog::GoToStep(int step)
{
    // Keeps the step within the two that exist, whatever number is passed in.
    step_ = std::clamp(step, static_cast<int>(Remove), static_cast<int>(Insert));
    if (step_ == Remove) {
        ShowIntro();
        ok_.SetWindowText(CQN_WideString("Next"));
        // The holder is selected before the move, so that the tool being raised is the one in the
        // holder that the hint page names.
        driver_.SelectToolHolder(side_);
        driver_.MoveToolUp(kToolChangeX, 0);
    } else {
        ShowHintPage("add_tool");
        ok_.SetWindowText(CQN_WideString("OK"));
        // The head is not sent elsewhere between the steps, so the new tool goes in where the old
        // one came out, unless the user has jogged the head.
        driver_.LowerTool();
    }
}

// Takes two confirmations: the first goes from Remove to Insert, the second ends the dialog.
bool CQN_VeskHpglReplaceToolDialog::OnOk()
{
    if (!ok_.IsBound() || !ok_.IsEnabled())
        return true;
    if (step_ == Insert) {
        // The pad is switched off first, so no new jog can begin while the job is being ended.
        pad_->SetActive(false);
        Finish(kIdOk);
    } else {
        GoToStep(step_ + 1);
    }
    return true;
}

void CQN_VeskHpglReplaceToolDialog::OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags)
{
    CQN_VeskHpglControllerDialogBase::OnJogPosition(x, y, flags);
    // Confirming on the pad moves through the same two steps as the button.
    if ((flags & kJogConfirm) != 0)
        OnOk();
}

void CQN_VeskHpglReplaceToolDialog::OnCancel()
{
    Finish(kIdCancel);
}

// OK and Cancel end the job alike, with the head sent home; the code only becomes the dialog's
// result.
void CQN_VeskHpglReplaceToolDialog::Finish(int code)
{
    pad_->StopMove();
    // Without an initialised machine no end of job is sent, but the driver is still released.
    if (deviceInitialised_) {
        driver_.SendEndOfJob(kEndJobHome);
        deviceInitialised_ = false;
    }
    (void)driver_.Release();
    EndModal(code);
}

bool CQN_VeskHpglReplaceToolDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    return CQN_VeskHpglControllerDialogBase::OnCommand(id, info);
}
