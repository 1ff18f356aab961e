#pragma once
/// The "Layers" tab of the cut settings: cutting by the material presets of
/// the layers. The job list files the cuttable objects into material groups
/// (one per preset name and tool holder); the pane turns cutting by preset
/// on or off, chooses one job per group or one job for all (and then the
/// order), and shows the groups in CQN_VeskControlCutLayers, where the user
/// includes or leaves out groups, reorders them and gives a group another
/// preset.
///
/// The cut settings dialog owns the pane; the pane owns its list; both
/// borrow the job list, the brand and the options record.

#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/panes/CutListSupport.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"

#include <functional>
#include <vector>

class CQN_VeskCutMaterialGroup;
class CQN_VeskCutMaterialPreset;

/// The label of a material group row: the preset name ("< Default >" when
/// empty) and " (Tool 2)" for the second holder.
[[nodiscard]] CQN_WideString MaterialGroupLabel(const CQN_WideString& name, int holder);

class CQN_VeskControlCutLayers : public CQN_ControlScrollViewContent
{
public:
    static constexpr int kRowHeight = 32;

    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;

    /// The job list's material groups (borrowed); scrolls to the top.
    void SetGroups(CQN_VeskCutJobList* list);
    void Repaint() { Invalidate(); }
    [[nodiscard]] CQN_VeskCutMaterialGroup* GetSelection() const { return selection_; }
    void Select(CQN_VeskCutMaterialGroup* group) { selection_ = group; }

    /// The selection changed (null: none).
    std::function<void(CQN_VeskCutMaterialGroup*)> onSelectionChanged;
    /// A tick or the order changed what is cut.
    std::function<void()> onGroupsChanged;

private:
    /// The rows: each group, then its entries when expanded.
    [[nodiscard]] std::vector<CQN_VeskCutMaterialGroup*> Rows() const;

    CQN_VeskCutJobList* list_ = nullptr;
    CQN_VeskCutMaterialGroup* selection_ = nullptr;
    int firstRow_ = 0;
    CQN_VeskCutRowDrag drag_;
};

/// Edits the material preset of a group; answers whether the model's
/// preset list changed and whether the user confirmed. Registered by the
/// preset editor; without one the pane's edit button stays disabled.
struct MaterialPresetEditResult
{
    bool confirmed = false;
    bool listChanged = false;
};
using MaterialPresetEditor =
    std::function<MaterialPresetEditResult(CQN_VeskCutSettings2Dialog&, CQN_VeskCutMaterialGroup&)>;
void SetMaterialPresetEditor(MaterialPresetEditor editor);

class CQN_VeskCutSettings2Pane_Layers : public CQN_VeskCutSettingsPane
{
public:
    static constexpr int kTemplate = 977;
    enum Item : int { JobMode = 1807, Order = 2420, PresetLabel = 2425, Preset = 2419, Edit = 2418,
                      UsePresets = 2426, List = 2421, Bar = 1027, CheckAll = 1169, OrderLabel = 30120 };

    explicit CQN_VeskCutSettings2Pane_Layers(CQN_VeskCutSettings2Dialog& owner);

    [[nodiscard]] static Layout Template();
    [[nodiscard]] CutSettingsPaneKind GetPaneKind() const override { return CutSettingsPaneKind::Layers; }
    [[nodiscard]] int GetPaneTemplate() const override { return kTemplate; }
    [[nodiscard]] int GetPaneDialogNumber() const override { return kTemplate; }
    void UpdatePane() override { UpdateControls(); }
    [[nodiscard]] bool SavePane() override { return SaveControls(); }

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnMouseWheel(int delta, int x, int y) override;

    /// Shows the group's preset in the preset list, or none.
    void ShowGroupPreset(CQN_VeskCutMaterialGroup* group);
    [[nodiscard]] CQN_VeskControlCutLayers& GetList() { return list_; }

private:
    void FillPresets();
    void EnableAll(bool on);
    /// Shows or hides the order list with its label.
    void ShowOrder(bool shown);
    /// Files the selected group again after its preset changed.
    void RefileSelection();

    bool singleJobAllowed_ = true;
    CQN_ControlDropList jobMode_, order_, preset_;
    CQN_ControlStaticText presetLabel_, orderLabel_;
    CQN_ControlButton edit_;
    CQN_ControlCheckBox usePresets_, checkAll_;
    CQN_ControlScrollBar bar_;
    CQN_ControlScrollView view_;
    CQN_VeskControlCutLayers list_;
};
