#pragma once
/// "Update Firmware": the user picks a firmware file, the driver checks it,
/// and Update sends it to the connected cutter. The transfer runs on a
/// worker behind the "Please Wait" window; the model's line settings are
/// set for the transfer and restored after it in every case. A failed
/// update keeps the dialog and the chosen file, so that Update can be tried
/// again. Made by the device dialog registry for the cutter settings;
/// borrows the brand, driver and document.

#include "cutui/dialogs/DeviceDialogs.h"
#include "foundation/files/FilePath.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Progress.h"

#include <atomic>

class CQN_VeskHpglFirmwareUpdateDialog : public CQN_Dialog
{
public:
    enum Item : int { FileName = 2379, Choose = 2380, Update = 2381 };
    static constexpr int kTemplate = 949;
    [[nodiscard]] static Layout Template();

    explicit CQN_VeskHpglFirmwareUpdateDialog(const CQN_VeskDeviceDialogRequest& request);
    ~CQN_VeskHpglFirmwareUpdateDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    void DoWork(CQN_DialogWorkerThreadParams& params) override;
    void OnWorkDone(CQN_DialogWorkerThreadParams& params) override;

    /// Checks the file with the driver; the update is offered only for a
    /// file it takes.
    bool TakeFile(const CQN_FilePath& path);
    void StartUpdate();

private:
    void ChooseFile();

    CQN_VeskDeviceDialogRequest request_;
    CQN_DialogWorkerThreadParams worker_;
    std::atomic<bool> updated_{false};
    CQN_ControlStaticText fileName_;
    CQN_ControlButton update_;
    CQN_FilePath chosen_;
};
