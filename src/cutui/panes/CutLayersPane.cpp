/*
 * Joins the material group list, the preset controls and the options record. UpdateControls copies
 * the options into the controls, OnCommand writes each choice back at once, and SaveControls
 * settles them again when the dialog saves. Selecting a group leads to ShowGroupPreset; giving it
 * another preset leads to RefileSelection, which files the group anew and moves the selection
 * along. The preset editor is one function shared by all panes and handed in through
 * SetMaterialPresetEditor.
 */
#include "cutui/panes/CutLayersPane.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/CutHost.h"
#include "cutui/panes/CutColorPane.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"

#include <cairo.h>

#include <algorithm>

namespace {

// A static inside the function is built on first use, so an editor can be registered during the
// start-up of another source file, whatever the order.
MaterialPresetEditor& Editor()
{
    static MaterialPresetEditor editor;
    return editor;
}

} // namespace

// A later call replaces the earlier editor, and an empty function leaves editing unavailable.
void SetMaterialPresetEditor(MaterialPresetEditor editor)
{
    Editor() = std::move(editor);
}

// --- the pane ----------------------------------------------------------------------

Layout CQN_VeskCutSettings2Pane_Layers::Template()
{
    return Column({
        CheckBox(UsePresets, "Use Layer Presets"),
        Form({{"Jobs:", DropDown(JobMode).Chars(18)}, {"Order:", DropDown(Order).Chars(18), OrderLabel}}),
        Row({Label(PresetLabel, "Preset:"), DropDown(Preset).Chars(22).Name("Preset").Grow(1),
             Button(Edit, "Edit...").Tip("Edit the preset of the selected group")}),
        Row({Canvas(List, "cutlayers").MinSize(240, 160).Name("Material groups").Grow(1),
             ::ScrollBar(Bar).Vertical().Name("Scroll material groups")})
            .Grow(1),
    });
}

CQN_VeskCutSettings2Pane_Layers::CQN_VeskCutSettings2Pane_Layers(CQN_VeskCutSettings2Dialog& owner)
    : CQN_VeskCutSettingsPane(owner)
{
}

// Positions in this list carry meaning: ShowGroupPreset selects by the manager's index, and
// OnCommand hands the chosen position to the brand. The names must therefore keep the order the
// model gives. Without a model the list is left empty.
void CQN_VeskCutSettings2Pane_Layers::FillPresets()
{
    preset_.ResetContent();
    CQN_VeskCutterSettings* model = GetCutSettings().GetModel();
    if (model == nullptr)
        return;
    for (const CQN_WideString& name : model->FillMaterialPresetNames())
        preset_.AddString(name);
}

bool CQN_VeskCutSettings2Pane_Layers::OnInitDialog()
{
    Bind(jobMode_, JobMode);
    Bind(order_, Order);
    Bind(orderLabel_, OrderLabel);
    Bind(presetLabel_, PresetLabel);
    Bind(preset_, Preset);
    Bind(edit_, Edit);
    Bind(usePresets_, UsePresets);
    Bind(checkAll_, CheckAll);
    Bind(bar_, Bar);
    list_.SetHost(&view_);
    view_.rowHeight = CQN_VeskControlCutLayers::kRowHeight;
    // The list scrolls only vertically, and a bar that was not bound is passed as null.
    view_.SetBars(nullptr, bar_.IsBound() ? &bar_ : nullptr);
    Bind(list_, List);
    list_.onSelectionChanged = [this](CQN_VeskCutMaterialGroup* group) { ShowGroupPreset(group); };
    list_.onGroupsChanged = [this] { GetCutSettings().OnPreviewDataChanged(1); };
    FillPresets();
    const CQN_VeskCutterSettings* model = GetCutSettings().GetModel();
    // Has to be known before the job modes are filled in and before UpdateControls, which both
    // depend on it. Without a model only separate jobs are offered.
    singleJobAllowed_ = model != nullptr && model->preset_single_job;
    preset_.Enable(false);
    edit_.Enable(false);
    jobMode_.AddString("Separate jobs");
    if (singleJobAllowed_)
        jobMode_.AddString("Single job");
    order_.AddString("Order by location");
    order_.AddString("Order by preset");
    // Must follow the filling of the lists, because it selects their entries by index.
    UpdateControls();
    return true;
}

// The preset list and its button are left out, since they also need a selected group.
void CQN_VeskCutSettings2Pane_Layers::EnableAll(bool on)
{
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{&jobMode_, &order_, &list_, &bar_})
        control->Enable(on);
}

void CQN_VeskCutSettings2Pane_Layers::ShowOrder(bool shown)
{
    order_.Show(shown);
    orderLabel_.Show(shown);
}

void CQN_VeskCutSettings2Pane_Layers::UpdateControls()
{
    CQN_VeskAppOptions& options = GetCutSettings().GetHost().GetCutOptions();
    list_.SetGroups(&GetCutSettings().GetJobList());
    usePresets_.SetCheck(options.cutmpreset);
    // Corrects the stored option too, not just the display: entry 1 of the job list does not exist
    // in this case and must not be selected below.
    if (!singleJobAllowed_)
        options.cutmpreset_j = CutJobMode::Multiple;
    if (options.cutmpreset_j == CutJobMode::Single) {
        jobMode_.SetCurSel(1);
        // The order matters only to a single job cut by presets, so it stays hidden while presets
        // are off.
        ShowOrder(options.cutmpreset);
    } else {
        jobMode_.SetCurSel(0);
        ShowOrder(false);
    }
    order_.SetCurSel(options.cutmpreset_jo == PresetJobOrder::Preset ? 1 : 0);
    EnableAll(options.cutmpreset);
    preset_.SetCurSel(0);
    preset_.Enable(false);
    edit_.Enable(false);
}

bool CQN_VeskCutSettings2Pane_Layers::SaveControls()
{
    CQN_VeskAppOptions& options = GetCutSettings().GetHost().GetCutOptions();
    const int mode = jobMode_.GetCurSel();
    // With nothing selected in the order list, the stored order is kept.
    const auto orderFromList = [&] {
        if (order_.GetCurSel() >= 0)
            options.cutmpreset_jo = order_.GetCurSel() == 1 ? PresetJobOrder::Preset : PresetJobOrder::None;
    };
    // Separate jobs drop any stored order, and a single job takes it from the list. If neither
    // mode is selected, the stored mode is kept and decides which of the two applies.
    if (mode == 0) {
        options.cutmpreset_j = CutJobMode::Multiple;
        options.cutmpreset_jo = PresetJobOrder::None;
    } else if (mode == 1) {
        options.cutmpreset_j = CutJobMode::Single;
        orderFromList();
    } else if (options.cutmpreset_j == CutJobMode::Multiple) {
        options.cutmpreset_jo = PresetJobOrder::None;
    } else {
        orderFromList();
    }
    options.cutmpreset = usePresets_.IsChecked();
    return true;
}

void CQN_VeskCutSettings2Pane_Layers::ShowGroupPreset(CQN_VeskCutMaterialGroup* group)
{
    if (group == nullptr) {
        preset_.SetCurSel(0);
        preset_.Enable(false);
        edit_.Enable(false);
        return;
    }
    // A group is itself a preset, so its name is what gets looked up in the manager.
    const CQN_VeskCutMaterialPreset* preset = group;
    CQN_VeskCutterSettings* model = GetCutSettings().GetModel();
    CQN_VeskCutMaterialPresetManager* manager = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
    CQN_VeskCutMaterialPreset* known = manager != nullptr ? manager->FindByName(preset->name, 0x13) : nullptr;
    // The preset's own place in the list, the custom presets included (a
    // match by values would know only the machine's and the user's).
    preset_.SetCurSel(manager != nullptr ? manager->IndexOf(known) : -1);
    preset_.Enable(true);
    // The function tests false until an editor has been registered.
    edit_.Enable(static_cast<bool>(Editor()));
}

// Groups are filed by preset name and tool holder, so a group with a new preset may belong
// elsewhere. The group returned by AddEntry becomes the selection, and later commands act on that
// one. Select raises no callback, so the preset list keeps showing the user's choice.
void CQN_VeskCutSettings2Pane_Layers::RefileSelection()
{
    CQN_VeskCutMaterialGroup* group = list_.GetSelection();
    if (group == nullptr)
        return;
    list_.Select(GetCutSettings().GetJobList().materialGroups.AddEntry(*group));
    list_.Repaint();
}

bool CQN_VeskCutSettings2Pane_Layers::OnCommand(int id, const CQN_CommandInfo& info)
{
    CQN_VeskAppOptions& options = GetCutSettings().GetHost().GetCutOptions();
    // Other notifications of the drop lists are accepted but change nothing.
    const bool chosen = info.code == CommandCode::SelectionChanged;
    switch (id) {
    case UsePresets:
        options.cutmpreset = usePresets_.IsChecked();
        EnableAll(options.cutmpreset);
        // The order of a single job belongs to the presets, as when the pane is shown.
        ShowOrder(options.cutmpreset && jobMode_.GetCurSel() == 1);
        presetLabel_.Enable(options.cutmpreset);
        // Both controls need presets switched on and a selected group; the button needs a
        // registered editor as well.
        preset_.Enable(options.cutmpreset && list_.GetSelection() != nullptr);
        edit_.Enable(options.cutmpreset && list_.GetSelection() != nullptr && static_cast<bool>(Editor()));
        return true;
    case JobMode:
        if (chosen) {
            const bool single = jobMode_.GetCurSel() == 1;
            options.cutmpreset_j = single ? CutJobMode::Single : CutJobMode::Multiple;
            ShowOrder(single);
        }
        return true;
    case Order:
        if (chosen && order_.GetCurSel() >= 0)
            options.cutmpreset_jo = order_.GetCurSel() == 1 ? PresetJobOrder::Preset : PresetJobOrder::None;
        return true;
    case Preset:
        if (chosen && list_.GetSelection() != nullptr) {
            // The preset has to be applied before the group is filed again, because its new name
            // decides where it goes. The dialog is told last, once the groups are in their final
            // state.
            list_.GetSelection()->ApplyPreset(GetCutSettings().GetBrand().GetMaterialPresetAt(preset_.GetCurSel()));
            RefileSelection();
            GetCutSettings().OnPreviewDataChanged(1);
        }
        return true;
    case Edit:
        if (Editor() && list_.GetSelection() != nullptr) {
            const MaterialPresetEditResult result = Editor()(GetCutSettings(), *list_.GetSelection());
            // The names are reloaded first, as positions may have shifted, and then the group's
            // preset is selected again. This happens even without a confirmation, since the two
            // results are independent.
            if (result.listChanged) {
                FillPresets();
                ShowGroupPreset(list_.GetSelection());
            }
            // Only a confirmed edit can have given the group a preset to file it by.
            if (result.confirmed)
                RefileSelection();
            // The general pane is refreshed whatever the editor answered.
            for (CQN_VeskCutSettingsPane* pane : GetCutSettings().GetPanes())
                if (pane->GetPaneKind() == CutSettingsPaneKind::General)
                    pane->UpdatePane();
        }
        return true;
    case CheckAll:
        for (auto& group : GetCutSettings().GetJobList().materialGroups.groups)
            group->SetEnabled(checkAll_.IsChecked());
        // One report after the loop covers all groups, instead of one for each.
        GetCutSettings().OnPreviewDataChanged(1);
        list_.Repaint();
        return true;
    default:
        return false;
    }
}

bool CQN_VeskCutSettings2Pane_Layers::OnMouseWheel(int delta, int, int)
{
    if (!bar_.IsBound())
        return false;
    // One call moves one step, however large the delta: 120 and 240 both go up by one. The list
    // then takes its position from the bar, so the two agree.
    bar_.MoveBy(delta > 0 ? -1 : 1);
    list_.ScrollTo(0, bar_.GetPosition());
    return false;
}
