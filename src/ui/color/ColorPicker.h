#pragma once
/// The program's one colour chooser. The caller hands it a colour record
/// (CQN_ColorPickerColor); the user changes the colour through one of three
/// models (CMYK, HSL, RGB) with sliders, fields and a hex text, a hue bar
/// and a saturation/value map, 26 basic colours, 16 custom colours or the
/// colours of a palette; OK writes the result back into the record, any
/// other end leaves it alone.
///
///     CQN_ColorPickerDialog picker;
///     picker.ownColor.color = current;
///     if (picker.DoModal(kColorPickerTemplate, owner, 0) == kIdOk)
///         current = picker.ownColor.color;
///
/// The dialog always opens on the "General" tab; custom colours changed with
/// "Add to custom colors" take effect at once in the process-wide table.

#include <array>
#include <memory>

#include "ui/color/ColorModels.h"
#include "ui/core/Dialog.h"

inline constexpr int kColorPickerTemplate = 932;
inline constexpr int kColorModelsPaneTemplate = 933;
inline constexpr int kColorSwatchPaneTemplate = 958;

class CQN_ColorPickerModelsPane;
class CQN_ColorPickerSwatchPane;
class CQN_ControlColorPickerColorBox;
class CQN_ControlColorPickerColorBoxCustom;
class CQN_ControlColorPickerModelBar;
class CQN_ControlColorPickerModelMap;

class CQN_ColorPickerDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1, Cancel = 2, Tab = 2236, OldBox = 2260, NewBox = 1760, ModelList = 1807,
        Label1 = 2253, Label2 = 2254, Label3 = 2255, Label4 = 2256,
        Slider1 = 1805, Slider2 = 1806, Slider3 = 1808, Slider4 = 1809,
        Field1 = 1599, Field2 = 1600, Field3 = 1601, Field4 = 1602,
        HexLabel = 2431, HexField = 2017, FirstCustom = 2237, AddToCustom = 2283,
    };
    static Layout Template();

    CQN_ColorPickerDialog();
    ~CQN_ColorPickerDialog() override;

    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// Every colour box, palette row and palette cell click ends here.
    void SetWorkingColor(const CQN_Color& color);
    /// The markers moved: the working colour follows them.
    void OnMapChanged();
    void ApplyModel(PickerModel model);
    void ShowColorInFields();
    /// A value field was left or stepped: the colour follows the fields when
    /// a value differs from what they showed.
    void OnValueFieldChanged();
    void OnHexFieldChanged();
    void OnSliderMoved(int row);
    void UpdateMapPositions();
    /// Tab 0 enables the value fields and sliders, tab 1 disables them.
    void EnableValueControls(int tab);
    void AddToCustomColors();

    /// The record the dialog edits; by default ownColor.
    CQN_ColorPickerColor* editedColor = &ownColor;
    CQN_ColorPickerColor ownColor;
    CQN_Color workingColor = CQN_Color::FromRgb(1.0, 1.0, 1.0);
    PickerModel model = PickerModel::Rgb;
    MapPositions positions;
    CQN_ControlColorPickerColorBoxCustom* selectedCustomBox = nullptr;
    int initialTab = 0;

    [[nodiscard]] CQN_ColorPickerModelsPane* ModelsPane() const { return modelsPane_.get(); }
    [[nodiscard]] CQN_ColorPickerSwatchPane* SwatchPane() const { return swatchPane_.get(); }

private:
    struct Controls;
    std::unique_ptr<Controls> controls_;
    std::unique_ptr<CQN_ColorPickerModelsPane> modelsPane_;
    std::unique_ptr<CQN_ColorPickerSwatchPane> swatchPane_;
    std::array<int, 4> shownValues_{};
};

class CQN_DialogTemplates;
/// Registers the picker's three templates (the framework's own do this).
void RegisterColorPickerTemplates(CQN_DialogTemplates& templates);
