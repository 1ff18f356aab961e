#pragma once
/// The manual print-and-cut dialog of the HPGL families: after the design
/// was printed with its registration marks, the user loads the print into a
/// cutter without a mark sensor and puts its laser pointer over each mark;
/// the dialog predicts where each mark lies, sends the pointer there, and
/// takes the head position when the user presses Next. After the last mark
/// the marks become the cut's alignment and the dialog ends with IDOK,
/// leaving the connection open for the cut. The material, speed and force
/// controls of the cut sit beside the jog pad.
///
/// The family variants are rows of `CQN_VeskPrint2CutFamily`: hint folder,
/// prediction rule, laser offset rule and how the dialog ends. The step
/// logic lives in CQN_VeskPrint2CutSteps. Where the head needs time to reach
/// the first mark, the dialog waits behind the progress window through the
/// driver's clock, so that the interface thread never sleeps.
///
/// Made by the device dialog registry for the cut flow, which owns it and
/// the alignment record; borrows the host, driver, brand, document and job list.

#include "cutui/controls/MaterialControls.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "devicedialogs/controller/ControllerDialogBase.h"
#include "devicedialogs/controls/HpglCamera.h"
#include "devicedialogs/steps/Print2CutSteps.h"
#include "ui/core/Progress.h"

#include <memory>

class CQN_VeskCutJobList;
class CQN_VeskDeviceHpgl;
class CQN_VeskDocument;

/// How the dialog ends the connection.
enum class Print2CutEnding {
    KeepForCut, ///< IDOK leaves the connection open for the cut
    Release,    ///< every ending ends the job and releases the driver
    Brondel,    ///< as Release; IDOK on model 9 keeps the head where it is
};

/// One family's variant of the dialog.
struct CQN_VeskPrint2CutFamily
{
    const char* className;
    const char* hintFamily = "hpgl";
    const char* hintDialog = "PrintCut";
    MarkStepRule rule = MarkStepRule::Standard;
    ToolOffsetRule toolOffset = ToolOffsetRule::Subtract;
    Print2CutEnding ending = Print2CutEnding::KeepForCut;
    /// Option bits the dialog adds itself.
    std::uint32_t optionBits = 0;
};

/// The manual print-and-cut families, by class name; null for another.
[[nodiscard]] const CQN_VeskPrint2CutFamily* FindPrint2CutFamily(const std::string& className);
[[nodiscard]] const std::vector<CQN_VeskPrint2CutFamily>& Print2CutFamilies();

/// Option bits of the print-and-cut dialogs.
namespace Print2CutBit {
inline constexpr std::uint32_t MaterialControls = 0x40;
inline constexpr std::uint32_t SoftwareSpeedForce = 0x1000;
inline constexpr std::uint32_t KeepAlive = 0x8000000;
} // namespace Print2CutBit

/// The rows of a print-and-cut dialog's material panel that the model's
/// features show (AttachPrintCutGroups): holder, passes, quality, blade
/// offset and overcut, and with `bladeDepth` the blade depth. Hidden until
/// attached.
[[nodiscard]] Layout OptionalMaterialRows(bool bladeDepth);
/// The speed and force sliders of a print-and-cut dialog's material panel,
/// each with its steps and its value.
[[nodiscard]] Layout SpeedForceRows();

class CQN_VeskHpglPrint2CutDialog : public CQN_VeskHpglControllerDialogBase,
                                    public CQN_VeskCutSettingsMaterialControls4
{
public:
    enum Item : int {
        Calibrate = 1449,
        Prev = 1450,
        Next = 1451,
        PrintButton = 1452,
        ReadoutLast = 1454,
        ReadoutSecond = 1455,
        ReadoutFirst = 1456,
        SoftwareSpeedForce = 1169,
        Camera = 2439,
    };
    /// A file of this name in the data folder switches the camera view off.
    static constexpr const char* kCameraDisableFile = "camera_disable.txt";
    static constexpr int kTemplate = 864;
    [[nodiscard]] static Layout Template();

    /// The request names the driver (an HPGL-family one), the brand with its
    /// mark set, the document and the cut flow's alignment record.
    CQN_VeskHpglPrint2CutDialog(const CQN_VeskDeviceDialogRequest& request, CQN_VeskDeviceHpgl& driver,
                                CQN_VeskRegMarksBase& marks, const CQN_VeskPrint2CutFamily& family);
    ~CQN_VeskHpglPrint2CutDialog() override;

    bool OnInitController() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnOk() override;
    void OnCancel() override;
    void OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags) override;
    void OnTimerTick() override;
    bool SaveControls() override;
    void UpdateControls() override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnStepper(int itemId, int direction) override;
    /// The pause while the head travels to the first mark.
    void DoWork(CQN_DialogWorkerThreadParams& params) override;
    void OnWorkDone(CQN_DialogWorkerThreadParams& params) override;

    void OnNext();
    void OnPrevious();
    /// The software speed and force box turns the material controls' speed
    /// and force on or off; the model takes its state when the values are saved.
    void OnUseSoftwareSpeedForce();
    /// Ends with the code: IDOK keeps the connection for the cut (unless the
    /// family releases it), every other code sends the head home and
    /// releases the driver.
    void Finish(int code);

    [[nodiscard]] CQN_VeskPrint2CutSteps& Steps() { return steps_; }
    [[nodiscard]] std::uint32_t GetOptionBits() const { return optionBits_; }
    /// Where the camera view finds its camera; the system's by default. Set
    /// before the dialog opens.
    void SetCameraDevices(CQN_DeviceEnumerator& devices, CQN_VideoAccess& video)
    {
        cameraDevices_ = &devices;
        cameraVideo_ = &video;
    }
    /// The camera view while it is shown; null on models without a camera.
    [[nodiscard]] CQN_VeskControlHpglPrint2CutCamera* CameraView() { return camera_.get(); }

private:
    /// Connects and prepares the machine; false (reported) when it cannot.
    bool ConnectAndPrepare();
    bool PrepareDevice();
    /// Shows the step; while the head travels to the first mark it waits
    /// behind the progress window and then shows the step again.
    void ShowStep();
    /// Shows the live camera on models that carry one.
    void StartCameraView();
    [[nodiscard]] bool HasBit(std::uint32_t bit) const { return (optionBits_ & bit) != 0; }

    CQN_VeskDeviceDialogRequest request_;
    CQN_VeskDeviceHpgl& driver_;
    CQN_VeskRegMarksBase& marks_;
    const CQN_VeskPrint2CutFamily& family_;
    CQN_VeskCutFamilyScratch ownRecord_; ///< when the flow keeps none
    CQN_VeskPrint2CutSteps steps_;
    std::uint32_t optionBits_;
    CQN_ControlStaticText readouts_[3];
    CQN_ControlButton prev_, next_, print_;
    CQN_ControlCheckBox softwareSpeed_;
    CQN_DialogWorkerThreadParams travel_;
    bool cameraAllowed_ = true; ///< no disable file in the data folder
    CQN_DeviceEnumerator* cameraDevices_ = nullptr;
    CQN_VideoAccess* cameraVideo_ = nullptr;
    std::unique_ptr<CQN_VeskControlHpglPrint2CutCamera> camera_;
};
