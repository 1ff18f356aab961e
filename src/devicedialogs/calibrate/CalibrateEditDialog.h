#pragma once
/// "Calibrate Laser Values": shows an offset pair of the cutter model (the
/// laser pointer's, or the mark sensor's) in inches, millimetres or device
/// steps and lets the user type it. Save checks the range (laser pointer
/// -20000 to 20000 steps, mark sensor -4000 to 4000) and stores the pair;
/// a value outside keeps the dialog open with the axis that failed first.
///
/// The variants are rows of `CQN_VeskCalibrateEditFamily`: which pair, where
/// it goes (the model, the machine), the hint page and the units' names.
/// Made by the device dialog registry; borrows the host, brand and driver.

#include "cutui/dialogs/DeviceDialogs.h"
#include "devicedialogs/controller/ControllerDialogBase.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"

#include <vector>

class CQN_VeskCutterSettings;

enum class CalibrateEditKind {
    Laser,      ///< the model's laser offset (`lx`, `ly`)
    Glenvar,    ///< the laser offset, also written into the machine
    Ystrom,     ///< the laser offset, kept in the model only
    Kaspel,     ///< the offset kept in the machine: read, then sent as differences
    Silhouette, ///< the model's mark-sensor offset (`box`, `boy`)
};

struct CQN_VeskCalibrateEditFamily
{
    const char* className;
    CalibrateEditKind kind;
};

[[nodiscard]] const std::vector<CQN_VeskCalibrateEditFamily>& CalibrateEditFamilies();

/// The units of the editors, in list order.
enum class OffsetUnit : int { Inch = 0, Mm = 1, Steps = 2 };

/// Steps of a value in a unit at a resolution, rounded half away from zero.
[[nodiscard]] std::int32_t OffsetToSteps(double value, OffsetUnit unit, double stepsPerInch);
[[nodiscard]] double OffsetFromSteps(std::int32_t steps, OffsetUnit unit, double stepsPerInch);

class CQN_VeskHpglCalibrateEditDialog : public CQN_Dialog
{
public:
    enum Item : int { UnitsLabel = 2653, Units = 1473, X = 1474, Y = 1475, Defaults = 1477, Hints = 1478 };
    static constexpr int kTemplate = 461;
    /// The same dialog for the KNK Orbit, which the cut flow runs as its own number.
    static constexpr int kOrbitTemplate = 938;
    [[nodiscard]] static Layout Template();

    CQN_VeskHpglCalibrateEditDialog(const CQN_VeskDeviceDialogRequest& request,
                                    const CQN_VeskCalibrateEditFamily& family);

    bool OnInitDialog() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    [[nodiscard]] OffsetUnit GetUnit() const { return unit_; }
    [[nodiscard]] std::int32_t RangeLimit() const;
    [[nodiscard]] const CQN_VeskDeviceHints& HintPages() const { return hints_; }

private:
    /// What a box was last given: its text and the whole steps behind it.
    /// Three decimals of an inch do not always come back to the same step,
    /// so a box whose text is still the one shown reads as those steps.
    struct ShownValue
    {
        CQN_WideString text;
        std::int32_t steps = 0;
        bool shown = false;
    };

    [[nodiscard]] CQN_VeskCutterSettings* Model() const;
    void ShowValues(std::int32_t x, std::int32_t y);
    void ShowValue(CQN_ControlEditBox& box, ShownValue& shown, std::int32_t steps, double stepsPerInch);
    /// The box's value in steps of the current unit; false when it holds no number.
    [[nodiscard]] bool ReadSteps(const CQN_ControlEditBox& box, const ShownValue& shown, double stepsPerInch,
                                 std::int32_t& steps) const;
    /// The pair the dialog edits, as the model keeps it.
    void ModelPair(std::int32_t& x, std::int32_t& y) const;
    void OnUnitsChanged();
    void ShowDefaults();
    /// Kaspel: the offset the machine holds now.
    void ReadMachineValues();
    bool SaveKaspel();
    [[nodiscard]] double ResolutionX() const;
    [[nodiscard]] double ResolutionY() const;
    void CommunicationError();

    CQN_VeskDeviceDialogRequest request_;
    const CQN_VeskCalibrateEditFamily& family_;
    CQN_ControlStaticText unitsLabel_;
    CQN_ControlDropList units_;
    CQN_ControlEditBox x_, y_;
    CQN_ControlButton defaults_;
    CQN_WebBrowserControl hintView_;
    CQN_VeskDeviceHints hints_;
    OffsetUnit unit_ = OffsetUnit::Inch;
    ShownValue shownX_, shownY_;
    /// Kaspel: what the machine held when read, millimetres.
    double currentX_ = 0, currentY_ = 0;
};
