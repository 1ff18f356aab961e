#include "cutui/dialogs/SilhouetteTestCutDialog.h"

#include "cutters/Cutter.h"
#include "cutui/CutHost.h"
#include "cutui/jogpad/BladeMover.h"
#include "drivers/Device.h"
#include "drivers/gpgl/DeviceSilhouette.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"

namespace {

bool IsArrow(int key)
{
    return key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown;
}

} // namespace

Layout CQN_VeskSilhouetteTestCutDialog::Template()
{
    return Window("Silhouette Test Cut",
                  Column({
                      Group("Position",
                            Column({
                                Label("Move the blade over a spare corner of the material with the arrows, "
                                      "then cut the test pattern there.")
                                    .Wrap(),
                                Canvas(JogPad, "jogpad").MinSize(kPadSize, kPadSize).Fixed().Name("Move the blade"),
                            })),
                      Buttons({Button(kIdOk, "Test Cut").Default().Tip("Cut the test pattern where the blade is"),
                               Button(kIdCancel, "Cancel")}),
                  }));
}

CQN_VeskSilhouetteTestCutDialog::CQN_VeskSilhouetteTestCutDialog(CQN_VeskCutHost& host, CQN_VeskDevice& driver)
    : host_(host), driver_(driver),
      pad_(std::make_unique<CQN_VeskControlBladeMover>(CQN_VeskControlBladeMover::Kind::Silhouette, *this, driver,
                                                       kPadSize))
{
    GetDialogTemplates().Register(kTemplate, &Template);
}

CQN_VeskSilhouetteTestCutDialog::~CQN_VeskSilhouetteTestCutDialog() = default;

bool CQN_VeskSilhouetteTestCutDialog::OnInitDialog()
{
    if (!Bind(*pad_, JogPad))
        return false;
    // The pad's centre cuts here, as the Test Cut button does.
    pad_->centreMode = JogCentreMode::Cut;
    pad_->movedEvent = [this](std::int32_t&, std::int32_t&, unsigned) { (void)OnOk(); };
    pad_->SetActive(true);
    pad_->SetFocus();
    return true;
}

bool CQN_VeskSilhouetteTestCutDialog::OnOk()
{
    pad_->StopMove();
    // A Silhouette driver cuts over the open connection at the speed and
    // force the pane handed it; another driver runs its own test cut.
    bool cut = false;
    if (auto* silhouette = dynamic_cast<CQN_VeskDeviceSilhouette*>(&driver_)) {
        cut = silhouette->CutTestShape();
        if (!cut && driver_.error == DriverError::None)
            driver_.error = DriverError::NoMachine;
    } else {
        cut = driver_.TestCut();
    }
    if (!cut) {
        const int brand = driver_.cutter != nullptr ? static_cast<int>(driver_.cutter->GetBrandId()) : 0;
        host_.ShowCutError(brand, static_cast<int>(driver_.error), this);
        return false;
    }
    ++testCuts_;
    EndModal(kIdOk);
    return true;
}

bool CQN_VeskSilhouetteTestCutDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case kIdOk: (void)OnOk(); return true;
    case kIdCancel:
        pad_->StopMove();
        EndModal(kIdCancel);
        return true;
    default: return false;
    }
}

bool CQN_VeskSilhouetteTestCutDialog::OnKeyDown(const CQN_KeyEvent& key)
{
    // The arrows reach this dialog only while it has the keyboard; a held
    // key starts one continuous move and its repeats are ignored.
    if (!IsArrow(key.key))
        return false;
    if (!keyHeld_ && !key.autoRepeat) {
        keyHeld_ = true;
        pad_->OnKey(key.key, key.modifiers);
    }
    return true;
}

bool CQN_VeskSilhouetteTestCutDialog::OnKeyUp(const CQN_KeyEvent& key)
{
    if (!IsArrow(key.key) || key.autoRepeat)
        return false;
    keyHeld_ = false;
    pad_->OnKeyReleased();
    return true;
}

bool CQN_VeskSilhouetteTestCutDialog::OnActivate(bool active)
{
    if (!active) {
        // A move never runs on once the dialog has lost the keyboard.
        keyHeld_ = false;
        pad_->StopMove();
    }
    return false;
}
