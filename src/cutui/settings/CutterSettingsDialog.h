#pragma once
/// The modal "Cutter Settings" dialog: the machine-level settings of the
/// current cutter model. Plotter resolution and units, baud rate, command
/// language, step size, the model's registration-mark set (layout, size,
/// thickness, offset and its type, margins, segment marks, barcode,
/// sensitivity) and machine extras (blade origin offset, tool offset,
/// surface height, jog distances, curve resolution, communication speed,
/// scoring pressure, laser preview speed, constant move speed, simplified
/// values, the model's default blade offset and overcut, and the firmware
/// update of the connected cutter). The model's two
/// cutter-setup flag words decide which of these
/// show, so one class serves every brand.
///
/// The cut flow builds it for the brand, the host runs it modally and
/// deletes it. Mark values change in the mark set as they are edited; the
/// other values are stored by Save, which also writes the brand's
/// preference file. Borrows the brand, its current model, the document and
/// the cut flow that made it, whose driver the firmware update talks to.

#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"
#include "document/CutOrderSettings.h"
#include "ui/core/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CQN_VeskCutUI;
class CQN_VeskCutter;
class CQN_VeskCutterSettings;
class CQN_VeskDocument;
class CQN_VeskRegMarksBase;

/// Bits of the first cutter-setup flag word (`model_flags`) that the dialog reads.
namespace SetupA {
inline constexpr std::uint32_t Resolution = 0x1, Baud = 0x2, MarkSize = 0x4, MarkType = 0x8, Language = 0x10,
                               BladeOffset = 0x40, Overcut = 0x80, BladeOrigin = 0x100, CurveResolution = 0x200,
                               CommSpeed = 0x400, ScoringPressure = 0x1000, LaserSpeed = 0x2000,
                               Simplified = 0x4000, Jog = 0x8000, ConstantMove = 0x10000, SegmentsX = 0x80000,
                               StepSize = 0x200000, ToolOffset = 0x400000, Firmware = 0x1000000,
                               Sensitivity = 0x2000000, SegmentsY = 0x4000000, SegmentsBoth = 0x8000000,
                               SurfaceHeight = 0x10000000, Barcode = 0x20000000, Margins = 0x40000000;
}
/// Bits of the second word (`model_flags2`).
namespace SetupB {
inline constexpr std::uint32_t BarcodeDigits = 0x1, SectionCutting = 0x2, RollerMovement = 0x4;
}

/// One entry of the mark layout list: its mask bit, text and layout type
/// (-1: the entry has none and choosing it changes nothing).
struct MarkLayoutEntry
{
    std::uint32_t bit;
    const char* text;
    int type;
};
/// The entries a layout mask offers, in the list's fixed order.
[[nodiscard]] std::vector<MarkLayoutEntry> MarkLayoutsFor(std::uint32_t mask);

/// Plotter units of the resolution boxes.
enum class PlotterUnit : int { Inch = 0, Mm = 1, Steps = 2 };
/// A resolution shown in a unit as device steps per inch, and back.
[[nodiscard]] double ResolutionToSteps(double value, PlotterUnit unit, double base);
[[nodiscard]] double ResolutionFromSteps(double steps, PlotterUnit unit, double base);

/// The item ids of the dialog.
enum class CutterSettingsItem : int {
    Units = 1765, ResolutionX = 1766, ResolutionY = 1767, BaudLabel = 1783, Baud = 1784,
    MarkGroup = 2656, MarkTypeLabel = 2655, MarkType = 1825, MarkSizeLabel = 2026, MarkSize = 1769,
    MarkThicknessLabel = 2027, MarkThickness = 1770, OffsetType = 2438, MarkOffset = 1771, MarkOffsetLabel = 2025,
    LanguageLabel = 1787, Language = 1786, BladeOffsetLabel = 1819, BladeOffset = 1844, OvercutLabel = 2032,
    Overcut = 1818, OriginGroup = 1599, OriginX = 1826, OriginY = 1827, CurveLabel = 2287, Curve = 1823,
    CommLabel = 2290, Comm = 1824, ScoringLabel = 2291, Scoring = 1805, ScoringText = 1848, LaserLabel = 2292,
    Laser = 1847, LaserText = 1849, Simplified = 1850, JogGroup = 2031, JogNormalLabel = 2029, JogNormal = 1880,
    JogFastLabel = 2030, JogFast = 1881, ConstantMove = 1888, MoveSpeed = 1887, MoveSpeedText = 1889,
    SegmentsX = 2441, StepXLabel = 2443, StepX = 2446, SegmentsY = 2442, StepYLabel = 2444, StepY = 2445,
    StepSizeLabel = 2028, StepSize = 1807, ToolOffsetXLabel = 2203, ToolOffsetX = 2205, ToolOffsetYLabel = 2204,
    ToolOffsetY = 2017, Firmware = 2282, SensitivityLabel = 2432, Sensitivity = 2105, SurfaceLabel = 2213,
    Surface = 2104, Barcode = 2313, MarginLeftLabel = 2658, MarginLeft = 1772, MarginRightLabel = 2659,
    MarginTopLabel = 2660, MarginTop = 1773, MarginBottomLabel = 2661, MarginBottom = 1774,
    BarcodeDigits = 2664, SectionCutting = 2667, MinimizeRoller = 1194, RollerLabel = 2673, Roller = 2672,
    Defaults = 1768,
    // The captions of the blade origin fields and the frames of the groups,
    // which hide with what they hold.
    OriginXLabel = 30201, OriginYLabel = 30202, PlotterGroup = 30203, BladeGroup = 30204, MachineGroup = 30205,
};

class CQN_VeskCutterSettingsDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 589;
    static constexpr int kDorskTemplate = 846;

    /// The brand's current model is taken at once; the flag words are the
    /// model's cutter-setup words. `prefsFolder` receives the brand's
    /// preference file on Save.
    CQN_VeskCutterSettingsDialog(CQN_VeskCutter& brand, CQN_VeskDocument* document, std::string prefsFolder);
    ~CQN_VeskCutterSettingsDialog() override;

    [[nodiscard]] static Layout Template();
    /// Registers the dialog's templates (the generic one and the families').
    static void RegisterTemplates();

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;

    /// Save writes the brand's preference file; then the run ends.
    void CloseWithResult(int result);
    void OnUnitsChanged();
    void OnMarkTypeChanged();
    void OnOffsetTypeChanged();
    void SetDefaults();
    /// The document's unit: 0 inch, 1 mm, 2 cm.
    void SetDisplayUnit(int unit);

    [[nodiscard]] PlotterUnit GetPlotterUnit() const { return plotterUnit_; }
    [[nodiscard]] double GetUnitFactor() const { return unitFactor_; }
    [[nodiscard]] CQN_VeskCutterSettings& Model() const { return *settings_; }
    [[nodiscard]] bool SavedPrefs() const { return savedPrefs_; }

    /// The cut flow that made the dialog; "Update Firmware" needs its driver.
    void SetCutFlow(CQN_VeskCutUI* flow) { cutUi_ = flow; }
    /// Whether "Update Firmware" can open its window now: the model offers
    /// it, and the flow has a driver and a firmware window for its family.
    [[nodiscard]] bool CanUpdateFirmware() const;
    /// Runs the firmware update window over this dialog; false when none
    /// can be made.
    bool UpdateFirmware();

protected:
    [[nodiscard]] bool Has(std::uint32_t bit) const { return (flagsA_ & bit) != 0; }
    [[nodiscard]] bool HasB(std::uint32_t bit) const { return (flagsB_ & bit) != 0; }
    [[nodiscard]] CQN_VeskRegMarksBase* Marks() const;
    [[nodiscard]] double Base() const;
    void ShowResolution();
    void ShowMarkValues();
    void ShowSliderText(int slider);
    bool Refuse(const CQN_WideString& caption, const CQN_WideString& text);
    /// The mark edits, shared by the immediate edits and Save; false when refused.
    bool ApplyMarkOffset(bool saving);
    bool ApplyMarkSize(bool saving);
    bool ApplyMarkThickness(bool saving);
    bool ApplyMargin(CQN_ControlEditBoxMeasure& box, int edge, bool saving);
    /// A segment step box to the mark set, in millimetres.
    void ApplySegmentStep(const CQN_ControlEditBox& box, bool alongX);
    /// A length box shown from whole steps back to steps (perInch steps per
    /// inch, unitFactor shown units per inch, rounded); the stored count
    /// while the box still shows it.
    [[nodiscard]] static std::int32_t ReadSteps(const CQN_ControlEditBox& box, std::int32_t stored,
                                                double perInch, double unitFactor, int decimals = 3);
    [[nodiscard]] static double ReadNumber(const CQN_ControlEditBox& box, double whenEmpty = 0.0);

    CQN_VeskCutter& brand_;
    CQN_VeskCutterSettings* settings_;
    CQN_VeskDocument* document_;
    CQN_VeskCutUI* cutUi_ = nullptr;
    std::string prefsFolder_;
    std::uint32_t flagsA_;
    std::uint32_t flagsB_;
    std::uint32_t layoutMask_;
    PlotterUnit plotterUnit_ = PlotterUnit::Inch;
    double unitFactor_ = 1.0;
    std::vector<int> layoutTypes_;
    /// Whether the user chose a mark layout since the controls were filled:
    /// only then does Save store one.
    bool layoutChosen_ = false;
    std::vector<int> offsetTypes_;
    bool savedPrefs_ = false;

    CQN_ControlDropList units_, baud_, markType_, offsetType_, language_, curve_, comm_, stepSize_;
    CQN_ControlEditBox resolutionX_, resolutionY_, sensitivity_, surface_, barcodeDigits_;
    CQN_ControlEditBoxMeasure markSize_, markThickness_, markOffset_, marginLeft_, marginTop_, marginBottom_,
        bladeOffset_, overcut_, originX_, originY_, jogNormal_, jogFast_, stepX_, stepY_, toolOffsetX_, toolOffsetY_,
        roller_;
    CQN_ControlSlider scoring_, laser_, moveSpeed_;
    CQN_ControlStaticText scoringText_, laserText_, moveSpeedText_;
    CQN_ControlCheckBox simplified_, constantMove_, segmentsX_, segmentsY_, barcode_, sectionCutting_, minimizeRoller_;
    CQN_ControlButton firmware_, defaults_;
};

/// The DORSK variant: a barcode digits rule, and the roller-movement and
/// section-cutting rules that tie the mark set to the document's cut order
/// options (a private copy, written back on Save).
class CQN_VeskCutterSettingsDialog_Dorsk : public CQN_VeskCutterSettingsDialog
{
public:
    CQN_VeskCutterSettingsDialog_Dorsk(CQN_VeskCutter& brand, CQN_VeskDocument* document, std::string prefsFolder);

    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    [[nodiscard]] const CQN_VeskCutOrderSettings& SortOptions() const { return sortOptions_; }
    /// The refusal text of the mark set's digit rule.
    [[nodiscard]] static CQN_WideString BarcodeRefusal(int digitRule);

private:
    /// The roller threshold hides while every one of its three switches is on.
    void ShowRollerThreshold();
    bool ApplyBarcodeText();

    CQN_VeskCutOrderSettings sortOptions_;
};
