#pragma once
/// "Calibrate Laser": a three-step wizard that measures where the laser
/// pointer sits beside the blade. The user places the blade on a free spot
/// (step 1) and the cutter cuts a small cross there; the user then puts the
/// pointer exactly over the cross (step 2); the difference becomes the
/// model's laser offset (`lx`, `ly`). "Edit Values..." ends with 1462 so
/// that the cut flow opens the value editor.
///
/// The family variants are rows of `CQN_VeskCalibrateFamily`: where the
/// laser step starts, how the offset is computed and how the job ends.
/// Made by the device dialog registry; borrows the host and the driver.

#include "cutui/dialogs/DeviceDialogs.h"
#include "devicedialogs/controller/ControllerDialogBase.h"
#include "ui/controls/Buttons.h"

#include <vector>

class CQN_VeskDeviceHpgl;

enum class CalibrateKind {
    AmCoZa,     ///< keeps the link alive; the laser step starts at the blade position
    BlackCat,   ///< as AmCoZa, storing the offset's size on each axis
    Gazelle,    ///< the laser step of AmCoZa, the offset of BlackCat
    Janome,     ///< ends the job after the cross and keeps count of where the head went
    Rheinstern, ///< the head position itself is the offset
    Brondel,    ///< the offset by model
};

struct CQN_VeskCalibrateFamily
{
    const char* className;
    CalibrateKind kind;
};

[[nodiscard]] const std::vector<CQN_VeskCalibrateFamily>& CalibrateFamilies();

/// The end code that asks the cut flow for the value editor.
inline constexpr int kEditCalibrationValues = 1462;

class CQN_VeskHpglCalibrateDialog : public CQN_VeskHpglControllerDialogBase
{
public:
    enum Item : int { Next = 1458, Previous = 1459, EditValues = 1462 };
    enum Step : int { Intro = 0, Blade = 1, Laser = 2 };
    static constexpr int kTemplate = 455;
    [[nodiscard]] static Layout Template();

    CQN_VeskHpglCalibrateDialog(const CQN_VeskDeviceDialogRequest& request, CQN_VeskDeviceHpgl& driver,
                                const CQN_VeskCalibrateFamily& family);

    bool OnInitController() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnOk() override;
    void OnCancel() override;
    void OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags) override;
    void OnTimerTick() override;

    void OnNext();
    void StepBy(int delta);
    void GoToStep(int step);
    void Finish(int code);
    [[nodiscard]] int GetStep() const { return step_; }

private:
    void EnsureDeviceInitialized();
    void ShowIntroStep();
    void ShowBladeStep();
    void ShowLaserStep();
    void OnLeaveStep(int step);
    /// Runs each time a step has been shown. The Gazelle opens the value
    /// editor there, so that the offset can be typed at any step.
    void OnStepShown();
    /// Cuts the cross where the blade stands; false (reported) when the
    /// machine refused it.
    bool MarkBladePosition();
    void StoreLaserOffset();
    void SetCentre(JogCentreMode mode);
    [[nodiscard]] bool IsAmCoZaLike() const;

    CQN_VeskDeviceDialogRequest request_;
    CQN_VeskDeviceHpgl& driver_;
    const CQN_VeskCalibrateFamily& family_;
    CQN_ControlButton next_, previous_, editValues_;
    int step_ = Intro;
    /// The dialog is ending: the step it goes back to is not shown to the user.
    bool ending_ = false;
    std::int32_t bladeX_ = 0, bladeY_ = 0;
    std::int32_t crossX_ = 0, crossY_ = 0;
    /// Where the Janome head went since the dialog opened.
    std::int32_t totalX_ = 0, totalY_ = 0;
};
