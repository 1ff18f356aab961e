#pragma once
/// "Silhouette Print and Cut": the machine searches the printed marks with
/// its own sensor. The user may first move the blade near the top-left mark
/// (the pad's arrows start continuous moves that the release stops); "Detect
/// Marks" searches, and after a successful search the same button cuts. A
/// failed search is reported and may be tried again; the search mode follows
/// the user: 1 after a jog, 2 on the first try, 6 on later ones.
///
/// Made by the device dialog registry for the cut flow; borrows what the
/// request names. The search blocks while the driver waits for the machine,
/// through the driver's clock.

#include "cutui/controls/MaterialControls.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "devicedialogs/controller/ControllerDialogBase.h"

class CQN_VeskDeviceSilhouette;
class CQN_VeskRegMarksBase;

class CQN_VeskSilhouettePrint2CutSpDialog : public CQN_VeskHpglControllerDialogBase,
                                            public CQN_VeskCutSettingsMaterialControls4
{
public:
    enum Item : int { Calibrate = 1449, Detect = 1451, PrintButton = 1452, Status = 1744, DetectAgain = 1748 };
    static constexpr int kTemplate = 556;
    [[nodiscard]] static Layout Template();
    /// Search modes of the driver's mark scan.
    static constexpr int kModeAfterJog = 1, kModeFirst = 2, kModeAgain = 6;

    CQN_VeskSilhouettePrint2CutSpDialog(const CQN_VeskDeviceDialogRequest& request, CQN_VeskDeviceSilhouette& driver,
                                        CQN_VeskRegMarksBase& marks);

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

    void ConfirmMarks();
    void DetectMarks();
    void Finish(int code);
    [[nodiscard]] bool MarksFound() const { return marksFound_; }
    /// The mode the last search used.
    [[nodiscard]] int LastMode() const { return lastMode_; }

private:
    void EnableControls(bool enable);

    CQN_VeskDeviceDialogRequest request_;
    CQN_VeskDeviceSilhouette& driver_;
    CQN_VeskRegMarksBase& marks_;
    CQN_ControlStaticText status_;
    CQN_ControlButton detect_, print_, cancel_, detectAgain_;
    int attempts_ = 0;
    int lastMode_ = 0;
    std::int32_t jogsAtOpen_ = 0;
    bool marksFound_ = false;
};
