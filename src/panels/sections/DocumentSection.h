#pragma once
/// The Document section of the properties side bar: the current document's
/// mat (a preset size, a saved mat or a custom size), its orientation and
/// units, the canvas display options (grid with spacing and subdivisions,
/// workspace transparency, outlines only, print margins, registration
/// marks, page colour) and the current page's template and guide lines.
/// Most changes go to the main window's view commands; the section itself
/// writes the document's orientation and units, the page colour and
/// template flag, and the grid and transparency options.

#include <vector>

#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"

/// One preset of the Mat Size list: its label, code, main-window command
/// and mat (first and second dimension, thousandths of an inch).
struct CQN_VeskMatPreset
{
    const char* label;
    int code;
    int command;
    int first;
    int second;
};

/// The eight mat presets, by code.
extern const CQN_VeskMatPreset kMatPresets[8];
/// "Custom Size..." as a Mat Size command; saved mat n is 6900 + n.
inline constexpr int kCustomMatSizeCommand = 33200;
inline constexpr int kFirstSavedMatCommand = 6900;

class CQN_VeskPropertiesSectionUI4Document : public CQN_VeskPropertiesSectionUI4
{
public:
    enum class Item : int {
        MatSize = 1089, Orientation = 1090, Units = 1114, ShowGrid = 1169, GridSpacing = 1599, Subdivision = 1911,
        Alpha = 1805, AlphaValue = 1913, OutlinesOnly = 1912, RegMarks = 2313, PrintMargins = 2273,
        ShowPageColor = 2271, PageColor = 2274, ShowTemplate = 2275, SetTemplate = 1897, TemplateName = 2281,
        ShowGuidelines = 2270, EditGuidelines = 2276,
    };

    explicit CQN_VeskPropertiesSectionUI4Document(CQN_VeskPropertiesUI4& owner);
    ~CQN_VeskPropertiesSectionUI4Document() override;

    [[nodiscard]] static Layout Template();

    bool BuildControls() override;
    bool RefreshControls() override;
    void UpdateControls() override;
    void OnUnitsChanged() override;
    void OnCutterChanged() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;

    void UpdateShowGridCheck();
    void UpdateGuidelinesCheck();
    void UpdatePageColorButton();
    void RefreshTemplateName();
    /// The saved mats at the end of the Mat Size list, before "Custom Size...".
    void RefreshSavedMats();
    void SelectCurrentMat();
    void SetUnits(int unitCode);
    /// The preset code at a list index; 0 beyond the presets.
    [[nodiscard]] int GetPresetCode(int index) const;
    /// The list index of a preset code, or -1.
    [[nodiscard]] int FindPresetIndex(int code) const;
    void BuildMatSizeList();
    void OnMatSizeSelected();
    void OnOrientationSelected();
    void OnRotateObjectsAnswered(bool rotate);
    void OnUnitsSelected();
    void OnShowGridClicked();
    void OnWorkspaceAlphaChanged();
    void ApplyPageColor();
    void ShowMatTemplateDialog();

    [[nodiscard]] int FixedItemCount() const { return fixedItems_; }
    [[nodiscard]] int SavedItemCount() const { return savedItems_; }
    [[nodiscard]] double UnitFactor() const { return unitFactor_; }

private:
    void ApplyOrientation(bool rotate);
    void ShowGridSpacing();
    /// Gives the list's last item the text; answers its index.
    int SetCustomItemText(const CQN_WideString& text);

    CQN_ControlDropList matSize_, orientation_, units_;
    CQN_ControlCheckBox showGrid_, outlinesOnly_, regMarks_, printMargins_, showPageColor_, showTemplate_,
        showGuidelines_;
    CQN_ControlEditBoxMeasure gridSpacing_;
    CQN_ControlEditBox subdivision_;
    CQN_ControlSlider alpha_;
    CQN_ControlStaticText alphaValue_, templateName_;
    CQN_ControlColorButton pageColor_;
    CQN_ControlButton setTemplate_, editGuidelines_;

    std::vector<int> presetCodes_;
    int fixedItems_ = 0;
    int savedItems_ = 0;
    double unitFactor_ = 1.0;
};
