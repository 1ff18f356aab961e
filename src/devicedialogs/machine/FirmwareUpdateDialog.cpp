/*
 * Lets the user pick a firmware file, has the driver accept or refuse it, and runs the update on a
 * worker thread. TakeFile guards the Update button, so StartUpdate normally finds an accepted
 * file. DoWork changes the model's line settings for the transfer and puts them back, then leaves
 * its result in an atomic flag. OnWorkDone reads that flag and either closes the dialog or reports
 * the failure.
 */
#include "devicedialogs/machine/FirmwareUpdateDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devicedialogs/controller/DeviceSession.h"
#include "drivers/Device.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

namespace {

/// The line settings of a firmware transfer: a short read time-out, one
/// millisecond between bytes, and no hardware flow control.
constexpr std::uint32_t kTransferReadTimeout = 10;
constexpr std::uint32_t kTransferInterval = 1;
constexpr std::uint32_t kHardwareFlowControl = 0x4;

} // namespace

Layout CQN_VeskHpglFirmwareUpdateDialog::Template()
{
    return Window("Update Firmware",
                  Column({
                      Label("Choose the firmware file for your cutter, then update it. Keep the cutter connected "
                            "and switched on until the update is complete.")
                          .Wrap()
                          .Chars(48),
                      Row({Button(Choose, "Choose File...").Tip("Pick a firmware file (.bin)"),
                           Label(FileName).Chars(32).Grow(1).WrapAnywhere()}),
                      Buttons({Button(Update, "Update").Default().Disabled(), Button(kIdCancel, "Cancel")}),
                  }));
}

CQN_VeskHpglFirmwareUpdateDialog::CQN_VeskHpglFirmwareUpdateDialog(const CQN_VeskDeviceDialogRequest& request)
    : request_(request)
{
    worker_.dialog = this;
}

CQN_VeskHpglFirmwareUpdateDialog::~CQN_VeskHpglFirmwareUpdateDialog() = default;

bool CQN_VeskHpglFirmwareUpdateDialog::OnInitDialog()
{
    Bind(fileName_, FileName);
    Bind(update_, Update);
    fileName_.SetText(CQN_WideString());
    // Stays off until TakeFile has a file that the driver accepts.
    update_.Enable(false);
    return true;
}

bool CQN_VeskHpglFirmwareUpdateDialog::TakeFile(const CQN_FilePath& path)
{
    chosen_ = path;
    // A missing driver counts as a refusal, the same as a file that the driver rejects.
    if (request_.driver != nullptr && request_.driver->SendFileToMachine(path.GetPathUtf8())) {
        fileName_.SetText(CQN_WideString(path.GetFileName().c_str()));
        update_.Enable(true);
        return true;
    }
    // A refused file also drops one accepted earlier, so Update cannot run with a choice that the
    // dialog no longer shows.
    chosen_ = {};
    fileName_.SetText(CQN_WideString());
    update_.Enable(false);
    ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("Invalid firmware update file"));
    return false;
}

void CQN_VeskHpglFirmwareUpdateDialog::ChooseFile()
{
    const CQN_FilePath path = ChooseFileToOpen(*this, CQN_WideString("Choose the firmware file"),
                                               CQN_WideString("Firmware files"), {CQN_WideString("*.bin")}, false);
    // An empty path means that nothing was picked; the earlier choice and the button stay as they
    // are.
    if (!path.IsEmpty())
        (void)TakeFile(path);
}

void CQN_VeskHpglFirmwareUpdateDialog::StartUpdate()
{
    // DoWork dereferences the driver without a check and relies on this test.
    if (request_.driver == nullptr || chosen_.IsEmpty())
        return;
    updated_ = false;
    ProgressHudParams hud;
    hud.owner = this;
    hud.message = CQN_WideString("Updating the firmware...");
    worker_.progress = std::make_unique<CQN_ProgressHUD>(hud);
    RunWorker(worker_); // the worker has ended when OnWorkDone runs
}

void CQN_VeskHpglFirmwareUpdateDialog::DoWork(CQN_DialogWorkerThreadParams& /*params*/)
{
    CQN_VeskDevice& driver = *request_.driver;
    CQN_VeskCutterSettings* model = request_.brand != nullptr ? request_.brand->GetCurrentSettings() : nullptr;
    CQN_CommSettings saved;
    if (model != nullptr) {
        // These are the brand's own settings and not a copy, so they are saved first; otherwise
        // later connections would use the transfer values.
        saved = model->comm;
        model->comm.readTotalTimeout = kTransferReadTimeout;
        model->comm.readIntervalTimeout = kTransferInterval;
        model->comm.readTotalMultiplier = 0;
        // Clears just this bit and keeps the others: 0x5 becomes 0x1.
        model->comm.handshake &= ~kHardwareFlowControl;
    }
    // The machine is asked whether it is ready only after a successful connection. The link is
    // closed whatever the result.
    bool ok = driver.Connect(DocumentCutContext(request_.document), driver.progress) && driver.CheckMachineReady();
    (void)driver.CloseConnection();
    // Restored only after the link is closed, so the transfer settings hold for as long as it is
    // open. Nothing above returns early, so this step is reached after a failure too.
    if (model != nullptr)
        model->comm = saved;
    updated_ = ok;
}

void CQN_VeskHpglFirmwareUpdateDialog::OnWorkDone(CQN_DialogWorkerThreadParams& /*params*/)
{
    // Only success ends the dialog.
    if (updated_.load()) {
        MessageBoxRequest box;
        InitMessageBoxRequest(box, this, MessageBoxStyle::IconInformation, {}, nullptr);
        ShowMessageBox(box, CQN_WideString("OK"), CQN_WideString("Update is complete"));
        EndModal(kIdOk);
        return;
    }
    ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("Update has failed"));
}

bool CQN_VeskHpglFirmwareUpdateDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Choose: ChooseFile(); return true;
    case Update: StartUpdate(); return true;
    case kIdCancel: EndModal(kIdCancel); return true;
    default: return false;
    }
}
