#pragma once
/// The Style section: shadow style with its size, the weld flag, the cut
/// style (how the cutter treats an object), the tool holder, the clip state
/// of a group, the material preset and the variable-data source of the
/// objects selected on the current page. The offered cut styles, tool
/// holders and material presets follow the current cutter; the preset row
/// shows only for the cutter models of the DORSK edition that cut by preset.
/// Style, size, weld, cut style, tool and preset changes are one undo step
/// each.

#include <vector>

#include "panels/bars/MenuButton.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Menu.h"

class CQN_VeskCutMaterialPreset;
class CQN_VeskSelection;

/// One cut style of the list: its stored code and name.
struct CQN_VeskCutStyleName
{
    int code;
    std::uint32_t stringId;
    const char* name;
};

/// The named cut styles by code; code 8 has no name and is never listed.
[[nodiscard]] const CQN_VeskCutStyleName* FindCutStyleName(int code);

class CQN_VeskPropertiesSectionUI4Style : public CQN_VeskPropertiesSectionUI4
{
public:
    enum class Item : int {
        ShadowStyle = 1071,
        SizeLabel = 1983,
        ShadowSize = 1139,
        MiterLabel = 1984,
        ShadowValue = 1599,
        Weld = 1142,
        CutStyle = 1190,
        ToolLabel = 2142,
        Tool = 1807,
        ClipLabel = 2284,
        Clip = 2269,
        PresetLabel = 2415,
        Preset = 2412,
        EditPresets = 2413,
        DataSourceCheck = 2501,
        DataSource = 2499,
        DataSourceMenu = 2500,
    };
    /// The mixed entry of the shadow style list; the cut style list's mixed
    /// entry follows its offered codes.
    static constexpr int kShadowMixed = 8;
    /// The mixed cut style code of the selection getters.
    static constexpr int kMixedCutStyle = 10;
    /// The Cutter menu's i-Scan command and the cutter that has it: the
    /// DORSK brand's model of index 25.
    static constexpr int kIScanCommand = 33634;
    static constexpr std::uint32_t kIScanBrand = 36;
    static constexpr int kIScanModel = 25;
    /// Data-source menu commands that go to the main window.
    enum class MenuCommand : int { EditDataSource = 33655, Preview = 33656, MakePages = 33657 };

    explicit CQN_VeskPropertiesSectionUI4Style(CQN_VeskPropertiesUI4& owner);
    ~CQN_VeskPropertiesSectionUI4Style() override;

    [[nodiscard]] static Layout Template();

    bool BuildControls() override;
    bool RefreshControls() override;
    void UpdateControls() override;
    void OnUnitsChanged() override;
    void OnCutterChanged() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    void RefreshDataSourceRow();
    void SetShadowSizeUnits(int unitCode);
    /// The code at a list index; 0 outside the list.
    [[nodiscard]] int CutStyleAt(int index) const;
    /// The list index of a code; the mixed entry for 10; -1 when not offered.
    [[nodiscard]] int IndexOfCutStyle(int code) const;
    void ApplyShadowSize();
    void OnShadowValueEdited();
    void ApplyWeld();
    void OnCutStyleChosen();
    void OnShadowStyleChosen();
    void OnDataSourceChosen();
    void RebuildDataSourceList(bool mixed);
    void SetCutStyleMixed(bool mixed);
    void SetShadowStyleMixed(bool mixed);
    void SetToolMixed(bool mixed);
    void SetPresetMixed(bool mixed);
    void OnToolChosen();
    void OnClippingChosen();
    void OnPresetChosen();
    void EditPresets();
    void EnableControls(bool enable);
    void RebuildPresetList();
    /// The preset list again, and its entry for the selection's preset.
    void RefreshPresetChoice();
    void OnDataSourceToggled();
    void EditDataSources();
    void ForwardMenuCommand(unsigned long command);

    [[nodiscard]] const std::vector<int>& OfferedCutStyles() const { return cutStyles_; }
    [[nodiscard]] int ToolCount() const { return toolCount_; }
    [[nodiscard]] int PresetCount() const { return presetCount_; }
    /// Whether the current cutter takes material presets from this section:
    /// a DORSK model of index 25, 26 or 27 in the DORSK edition.
    [[nodiscard]] static bool CutterUsesPresetsHere();
    [[nodiscard]] double DisplayFactor() const { return displayFactor_; }

private:
    void RebuildCutStyleList();
    void ShowShadowRows(int style, int corner);
    /// The preset row hidden, then shown when a document is open and the
    /// cutter takes presets here.
    void ShowPresetRow();
    /// The list entry of the selection's common preset, or the mixed entry.
    void ShowCommonPreset(const CQN_VeskSelection& selection);
    void OnPresetEditorClosed(bool confirmed, bool presetsChanged);

    CQN_ControlDropList shadowStyle_, cutStyle_, tool_, clip_, preset_, dataSource_;
    CQN_ControlStaticText sizeLabel_, miterLabel_, toolLabel_, clipLabel_, presetLabel_;
    CQN_ControlEditBoxMeasure shadowSize_;
    CQN_ControlEditBox shadowValue_;
    CQN_ControlCheckBox weld_, dataSourceCheck_;
    CQN_ControlButton editPresets_;
    CQN_VeskMenuButton dataSourceMenu_;
    CQN_Menu menu_;

    std::vector<int> cutStyles_;
    int toolCount_ = 1;
    int presetCount_ = 1;
    int dataSourceMixedIndex_ = 1;
    double displayFactor_ = 1.0;
};
