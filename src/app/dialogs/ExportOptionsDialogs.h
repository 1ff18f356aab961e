#pragma once
/// The two "Export Options" dialogs shown before an export, each editing a
/// copy of the export settings and, on OK, storing the choices in the copy
/// and in the remembered export options:
/// - `CQN_VeskExportImageOptionsDialog` (500) for SVG and PDF: resolution,
///   registration marks and, by the settings' option-page bits, selection
///   only, transparency, Design Space or VersaWorks compatibility; the unit
///   list ("cm", "inch", "mm", "pixels") only when the configuration file's
///   export_svg units switch is on, else the settings' units pass through;
/// - `CQN_VeskExportImageOptionsDialog4` (898) for pictures: resolution,
///   marks, selection only, background colour or transparency, crop with
///   borders, a drop shadow, and a live preview of the picture.
/// The main window writes the file afterwards and tells every failure.

#include "formats/ExportSettings.h"
#include "formats/ObjectExporter.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/ImageControls.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

class CQN_VeskWorkspaceUI;

/// Option-page bits of the export settings: which optional rows are offered.
enum ExportOptionPage : std::uint32_t {
    ExportPageSelection = 0x4,
    ExportPageTransparency = 0x8,
    ExportPageDesignSpace = 0x10,
    ExportPageVersaWorks = 0x20,
};

/// The resolutions offered, list index to dots per inch; a stored value not
/// listed selects the first.
[[nodiscard]] int ExportDpiOfIndex(int index);
[[nodiscard]] int ExportIndexOfDpi(int dpi);

class CQN_VeskExportImageOptionsDialog : public CQN_Dialog
{
public:
    enum Item : int {
        ResolutionLabel = 2674,
        Resolution = 1517,
        Marks = 1169,
        Selection = 2035,
        Transparent = 2036,
        DesignSpace = 2051,
        VersaWorks = 2313,
        UnitsLabel = 2144,
        Units = 1807
    };
    static constexpr int kTemplate = 500;

    /// Edits a copy of the settings; `Settings` gives it back after OK.
    explicit CQN_VeskExportImageOptionsDialog(const CQN_VeskExportFileSettings& settings)
        : settings_(settings)
    {
    }
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool SaveControls() override;
    [[nodiscard]] const CQN_VeskExportFileSettings& Settings() const { return settings_; }

private:
    CQN_VeskExportFileSettings settings_;
    CQN_ControlDropList resolution_, units_;
    CQN_ControlStaticText unitsLabel_;
    CQN_ControlCheckBox marks_, selection_, transparent_, designSpace_, versaWorks_;
    bool unitsOffered_ = false;
};

class CQN_VeskExportImageOptionsDialog4 : public CQN_Dialog
{
public:
    enum Item : int {
        Resolution = 1517,
        Marks = 1169,
        Selection = 2035,
        Background = 1807,
        BackgroundColor = 2132,
        Crop = 2133,
        BorderX = 1599,
        BorderY = 2017,
        DropShadow = 2134,
        ShadowLayers = 2141,
        ShadowColor = 2136,
        OffsetX = 2104,
        OffsetY = 2105,
        Opacity = 2106,
        Blur = 1017,
        PreviewButton = 1897,
        AutoPreview = 2135,
        Preview = 2137
    };
    static constexpr int kTemplate = 898;

    /// The window gives the document shown in the preview and its unit.
    CQN_VeskExportImageOptionsDialog4(CQN_VeskWorkspaceUI& window, const CQN_VeskExportFileSettings& settings)
        : window_(window), settings_(settings)
    {
    }
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool SaveControls() override;
    [[nodiscard]] const CQN_VeskExportFileSettings& Settings() const { return settings_; }
    /// Renders the picture of the current page with the values now shown.
    void UpdatePreview();
    /// The shadow rows follow "Drop Shadow".
    void UpdateShadowControls();

private:
    /// Reads every box and list into the settings copy, which a preview
    /// renders; the remembered options change only on OK.
    void StoreValues();
    /// The settings copy into the remembered application options.
    void RememberValues() const;
    /// Parses one length box (document unit) into the inches it stands for;
    /// a value outside the range keeps the old one. The box shows the result.
    void ReadLength(CQN_ControlEditBoxMeasure& box, double& inches, double low);
    void ShowLength(CQN_ControlEditBoxMeasure& box, double inches);

    CQN_VeskWorkspaceUI& window_;
    CQN_VeskExportFileSettings settings_;
    double unitFactor_ = 1.0;
    MeasureUnit unit_ = MeasureUnit::Inch;
    bool autoPreview_ = true;
    CQN_ControlDropList resolution_, background_;
    CQN_ControlCheckBox marks_, selection_, crop_, dropShadow_, shadowLayers_, autoPreviewBox_;
    CQN_ControlColorButton backgroundColor_, shadowColor_;
    CQN_ControlEditBoxMeasure borderX_, borderY_, offsetX_, offsetY_, opacity_;
    CQN_ControlEditBox blur_;
    CQN_VeskControlPreview preview_;
};

/// The options of a plot-file export (583): origin corner, plotter units and
/// curve resolution, pen width and velocity, edited in the record given.
class CQN_VeskExportPltOptionsDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Origin = 1763,
        Units = 1599,
        CurveResolution = 1519,
        PenWidth = 1600,
        PenVelocity = 1601
    };
    static constexpr int kTemplate = 583;

    explicit CQN_VeskExportPltOptionsDialog(CQN_VeskExportOptions& options) : options_(options) {}
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

private:
    CQN_VeskExportOptions& options_;
    CQN_ControlDropList origin_, curveResolution_;
    CQN_ControlEditBox units_, penWidth_, penVelocity_;
};

void RegisterExportOptionsDialogs();
/// The options dialog of an export, by its settings' option pages; false for Cancel.
bool RunExportOptionsDialog(CQN_VeskWorkspaceUI& window, CQN_VeskExportFileSettings& settings);
