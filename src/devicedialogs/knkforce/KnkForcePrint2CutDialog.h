#pragma once
/// The KNK Force print-and-cut dialogs (template 928). The manual dialog
/// leads the user over each mark, takes a camera picture after each and lets
/// the crosshair correct it; the automatic one measures only the
/// bottom-right mark that way and lets the machine detect the others during
/// a scan. Pictures and scans run off the interface thread: the picture
/// through RunWorker behind the "Please Wait" window, the scan behind the
/// "Scanning" window; every pause goes through the driver's clock.
///
/// Ends with 1 (cut: the connection stays open), 1449 (calibrate the
/// camera) or 2. Made by the device dialog registry; borrows what the
/// request names.

#include "cutui/dialogs/DeviceDialogs.h"
#include "devicedialogs/controller/ControllerDialogBase.h"
#include "devicedialogs/controls/KnkForceCamera.h"
#include "devicedialogs/knkforce/KnkForceMarkSteps.h"
#include "ui/controls/Buttons.h"
#include "ui/core/Progress.h"

#include <atomic>

class CQN_VeskDeviceKnkForce;

class CQN_VeskKnkForcePrint2CutDialog : public CQN_VeskHpglControllerDialogBase
{
public:
    enum Item : int { CalibrateCamera = 1449, Prev = 1450, Next = 1451, PrintButton = 1452, Camera = 2218 };
    static constexpr int kTemplate = 928;
    [[nodiscard]] static Layout Template();

    CQN_VeskKnkForcePrint2CutDialog(const CQN_VeskDeviceDialogRequest& request, CQN_VeskDeviceKnkForce& driver,
                                    CQN_VeskRegMarksBase& marks, bool automatic);
    ~CQN_VeskKnkForcePrint2CutDialog() override;

    bool OnInitController() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnOk() override;
    void OnCancel() override;
    void OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags) override;
    bool SaveControls() override;
    void DoWork(CQN_DialogWorkerThreadParams& params) override;
    void OnWorkDone(CQN_DialogWorkerThreadParams& params) override;

    void ShowPage(int page);
    void Finish(int code);
    [[nodiscard]] int GetPage() const { return page_; }
    [[nodiscard]] CQN_VeskControlKnkForcePrint2CutCamera& CameraView() { return camera_; }
    [[nodiscard]] CQN_VeskKnkForceMarkSteps& Steps() { return steps_; }

private:
    void OnNext();
    void StepBy(int delta);
    /// Moves the camera over the head and takes its picture.
    void TakePicture();
    void Scan();

    CQN_VeskDeviceDialogRequest request_;
    CQN_VeskDeviceKnkForce& driver_;
    CQN_VeskRegMarksBase& marks_;
    bool automatic_;
    CQN_VeskCutFamilyScratch ownRecord_;
    CQN_VeskKnkForceMarkSteps steps_;
    CQN_VeskControlKnkForcePrint2CutCamera camera_;
    CQN_ControlButton prev_, next_, print_;
    CQN_DialogWorkerThreadParams worker_;
    std::atomic<bool> pictureTaken_{false};
    int page_ = CQN_VeskKnkForceMarkSteps::Intro;
};
