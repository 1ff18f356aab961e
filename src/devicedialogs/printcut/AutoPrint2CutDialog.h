#pragma once
/// The automatic print-and-cut dialog of the cutters whose sensor finds the
/// printed marks. It shows the cut's material controls, optionally lets the
/// user jog the sensor onto the first mark, starts the driver's mark
/// reading, and ends with IDOK once the marks are read (or shows a last page
/// from which the cut starts). Pages: 0 intro (only when the program drives
/// the scan), 1 scan, 2 done.
///
/// The family variants (DORSK, Graphtec, Pazzles, AmCoZa) are rows of
/// `CQN_VeskAutoPrint2CutFamily`; their behaviour differs by `kind`.
/// Readings that take long run off the interface thread: scan kind 4 through
/// RunWorker behind the "Please Wait" window, the Graphtec scan behind the
/// cut's progress window, whose Cancel and Pause act while it runs.
///
/// Made by the device dialog registry for the cut flow; borrows what the
/// request names.

#include "cutui/controls/MaterialControls.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "devicedialogs/controller/ControllerDialogBase.h"

#include "ui/core/Progress.h"

#include <atomic>

class CQN_VeskDevice;
class CQN_VeskDeviceHpgl;
class CQN_VeskRegMarksBase;

enum class AutoPrint2CutKind { Hpgl, Dorsk, Graphtec, Pazzles };

struct CQN_VeskAutoPrint2CutFamily
{
    const char* className;
    AutoPrint2CutKind kind = AutoPrint2CutKind::Hpgl;
    const char* hintFamily = "hpgl";
    const char* hintDialog = "PrintCutAuto";
    /// IDOK ends with this code instead (the cut flow's accept of the
    /// families whose machine reads the marks during the cut).
    int okCode = 1;
};

[[nodiscard]] const std::vector<CQN_VeskAutoPrint2CutFamily>& AutoPrint2CutFamilies();

/// Scan kinds of the mark sets that change the flow.
namespace ScanKind {
inline constexpr int NoReadingOnIntro = 1; ///< Next on the intro accepts
inline constexpr int NoReadingOnScan = 2;  ///< Next on the scan page accepts
inline constexpr int OnWorker = 4;         ///< the reading runs on a worker
} // namespace ScanKind

/// Bits of the model's scan options (`mark_read_flags`).
namespace ScanOption {
inline constexpr std::int32_t NoConfirmation = 0x1;  ///< a good reading needs no confirmation window
inline constexpr std::int32_t EndAfterReading = 0x2; ///< no done page; the connection stays for the cut
inline constexpr std::int32_t DriverAligns = 0x4;    ///< the dialog does not compute the alignment
} // namespace ScanOption

class CQN_VeskHpglAutoPrint2CutDialog : public CQN_VeskHpglControllerDialogBase,
                                        public CQN_VeskCutSettingsMaterialControls4
{
public:
    enum Item : int {
        Calibrate = 1449,
        Prev = 1450,
        Next = 1451,
        PrintButton = 1452,
        SoftwareSpeedForce = 1169
    };
    enum Page : int { Intro = 0, Scan = 1, Done = 2 };
    /// The Pazzles dialog's template; the others use the manual dialog's 864.
    static constexpr int kPazzlesTemplate = 860;
    [[nodiscard]] static Layout PazzlesTemplate();

    CQN_VeskHpglAutoPrint2CutDialog(const CQN_VeskDeviceDialogRequest& request, CQN_VeskDevice& driver,
                                    CQN_VeskRegMarksBase& marks, const CQN_VeskAutoPrint2CutFamily& family);
    ~CQN_VeskHpglAutoPrint2CutDialog() override;

    bool OnInitDialog() override;
    bool OnInitController() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnOk() override;
    void OnCancel() override;
    void OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags) override;
    bool SaveControls() override;
    void UpdateControls() override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnStepper(int itemId, int direction) override;
    void DoWork(CQN_DialogWorkerThreadParams& params) override;
    void OnWorkDone(CQN_DialogWorkerThreadParams& params) override;

    void OnNext();
    /// The software speed and force box turns the material controls' speed
    /// and force on or off; the model takes its state when the values are saved.
    void OnUseSoftwareSpeedForce();
    void StepBy(int delta);
    void ShowPage(int page);
    void Finish(int code);
    /// The jobs of the print-and-cut; false (with the message) when there
    /// is nothing to cut. True without a job list.
    bool BuildCutJobs();

    [[nodiscard]] int GetPage() const { return page_; }
    [[nodiscard]] bool MarksRead() const { return marksRead_; }

private:
    void ReadMarks();
    /// The reading behind the cut's progress window (Graphtec).
    void ScanWithProgress();
    void AfterReading();
    void EnableControls(bool enable);
    [[nodiscard]] bool ProgramDrivenScan() const;
    [[nodiscard]] int ScanOptions() const;
    [[nodiscard]] bool Connect();
    void ComputeAlignment();
    void SendInit();
    void SendEndOfJob(std::int32_t flags);

    CQN_VeskDeviceDialogRequest request_;
    CQN_VeskDevice& driver_;
    /// The same driver when it is of the HPGL family, which starts and ends jobs.
    CQN_VeskDeviceHpgl* hpgl_;
    CQN_VeskRegMarksBase& marks_;
    const CQN_VeskAutoPrint2CutFamily& family_;
    CQN_DialogWorkerThreadParams worker_;
    std::atomic<bool> workerResult_{false};
    int page_ = Intro;
    /// The model starts the scan as the dialog opens; cleared once it has.
    bool autoStart_ = false;
    bool marksRead_ = false;
    CQN_ControlButton prev_, next_, calibrate_, print_, cancel_;
    CQN_ControlCheckBox softwareSpeed_;
};
