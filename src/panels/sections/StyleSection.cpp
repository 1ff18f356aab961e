// The Style section.
#include "panels/sections/StyleSection.h"

#include <algorithm>

#include "cutjobs/jobs/ObjectMaterialPreset.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "document/Document.h"
#include "document/datasource/DataSourceList.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "model/style/StyleRecord.h"
#include "options/InstallConfig.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/sections/SectionSupport.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

namespace {

using I = CQN_VeskPropertiesSectionUI4Style::Item;

// Codes are not positions: there is no row for 8, so None has code 9 but is the ninth row. Lists
// therefore translate between index and code through cutStyles_.
constexpr CQN_VeskCutStyleName kCutStyleNames[] = {
    {0, 419, "Cut"},
    {1, 420, "Draw"},
    {2, 694, "Score"},
    {3, 691, "(Print+Cut) Cut Only"},
    {4, 690, "(Print+Cut) Print Only"},
    {5, 689, "Color layer alignment"},
    {6, 0, "FlexCut (Summa)"},
    {7, 0, "FlexCut (DORSK)"},
    {9, 743, "None"},
};

/// The shadow style list: style and corner type per entry (-1 keeps the corner).
struct ShadowEntry
{
    std::uint32_t stringId;
    const char* name;
    ObjectStyle style;
    // Cast to ShadowType when the entry is applied. -1 makes OnShadowStyleChosen skip
    // SetShadowType, so the objects' corner type is not written.
    int corner;
};
// The row number is the index in the shadow style list, and ShadowEntryOf returns these same
// numbers as literals. Reordering or inserting rows means changing that function, the limit in
// SetShadowStyleMixed and the clamp in OnShadowStyleChosen together.
constexpr ShadowEntry kShadowEntries[8] = {
    {203, "Normal", ObjectStyle::Normal, -1},
    {206, "Shadow", ObjectStyle::Shadow, 2},
    {700, "Shadow (Rounded)", ObjectStyle::Shadow, 1},
    {699, "Shadow (Straight)", ObjectStyle::Shadow, 0},
    {204, "Blackout", ObjectStyle::Blackout, -1},
    {223, "Shadow Blackout", ObjectStyle::ShadowBlackout, 2},
    {698, "Shadow Blackout (Rounded)", ObjectStyle::ShadowBlackout, 1},
    {697, "Shadow Blackout (Straight)", ObjectStyle::ShadowBlackout, 0},
};

/// The list entry of a style and corner type.
int ShadowEntryOf(ObjectStyle style, ShadowType corner)
{
    // The reverse of kShadowEntries. Shadow with corner 2 gives entry 1, corner 0 gives entry 3,
    // and any other corner gives the rounded entry 2; the blackout variants follow the same
    // pattern at 5, 7 and 6.
    const int c = static_cast<int>(corner);
    switch (style) {
    case ObjectStyle::Shadow:
        return c == 0 ? 3 : c == 2 ? 1 : 2;
    case ObjectStyle::Blackout:
        return 4;
    case ObjectStyle::ShadowBlackout:
        return c == 0 ? 7 : c == 2 ? 5 : 6;
    case ObjectStyle::Mixed:
        return CQN_VeskPropertiesSectionUI4Style::kShadowMixed;
    default:
        return 0;
    }
}

MeasureUnit BoxUnit(int unitCode)
{
    switch (unitCode) {
    case 1:
        return MeasureUnit::Mm;
    case 2:
        return MeasureUnit::Cm;
    default:
        return MeasureUnit::Inch;
    }
}

// UpdateControls writes a lone question mark into a box when the selected objects differ. The
// apply methods test for it so that this marker is not taken as a value.
bool IsQuestionMark(const CQN_WideString& text)
{
    const std::u16string_view view = text.View();
    return view.size() == 1 && view[0] == u'?';
}

} // namespace

// Returns a pointer into the static table, so it stays valid and must not be freed. A code without
// a row, such as 8, gives null, and RebuildCutStyleList leaves such codes out.
const CQN_VeskCutStyleName* FindCutStyleName(int code)
{
    for (const CQN_VeskCutStyleName& row : kCutStyleNames)
        if (row.code == code)
            return &row;
    return nullptr;
}

CQN_VeskPropertiesSectionUI4Style::CQN_VeskPropertiesSectionUI4Style(CQN_VeskPropertiesUI4& owner)
    : CQN_VeskPropertiesSectionUI4(owner, kStyleSectionInfo)
{
    GetDialogTemplates().Register(kStyleSectionInfo.templateNumber, &Template);
}

CQN_VeskPropertiesSectionUI4Style::~CQN_VeskPropertiesSectionUI4Style() = default;

Layout CQN_VeskPropertiesSectionUI4Style::Template()
{
    // The preset row starts hidden; ShowPresetRow reveals it when a document is open and the
    // current cutter uses presets. The item numbers given here are the ones BuildControls binds
    // and OnCommand switches on.
    return Column({
                      Form({
                          {"Style:", DropDown(I::ShadowStyle).Tip(Str(261))},
                      }),
                      Row({Label(I::SizeLabel, "Size:"),
                           Measure(I::ShadowSize).Chars(8).Tip(Str(262)).Name("Shadow size"),
                           Label(I::MiterLabel, "Miter:"),
                           Edit(I::ShadowValue).Chars(6).Tip(Str(947)).Name("Shadow miter"), Stretch()}),
                      CheckBox(I::Weld, "Weld").ThreeState().Tip(Str(263)),
                      Form({
                          {"Cut Line Type:", DropDown(I::CutStyle).Tip(Str(497))},
                      }),
                      Row({Label(I::ToolLabel, "Tool:"), DropDown(I::Tool).Grow(1).Name("Tool")}),
                      Row({Label(I::ClipLabel, "Clipping:"), DropDown(I::Clip).Grow(1).Name("Clipping")}),
                      Row({Label(I::PresetLabel, "Preset:").Hidden(), DropDown(I::Preset).Grow(1).Hidden(),
                           Button(I::EditPresets, "").Name("Edit presets").Hidden()}),
                      Row({CheckBox(I::DataSourceCheck, "Data Source"),
                           DropDown(I::DataSource).Grow(1).Name("Data source"),
                           Canvas(I::DataSourceMenu, "menu-button")
                               .MinSize(28, 22)
                               .Fixed()
                               .Name("Data source menu")}),
                      Stretch(),
                  })
        .Resizable(); // the section takes the width of its pane
}

bool CQN_VeskPropertiesSectionUI4Style::BuildControls()
{
    // Ties the members to the template's items and nothing more. The lists stay without entries
    // until RefreshControls fills them.
    Bind(shadowStyle_, I::ShadowStyle);
    Bind(sizeLabel_, I::SizeLabel);
    Bind(shadowSize_, I::ShadowSize);
    Bind(miterLabel_, I::MiterLabel);
    Bind(shadowValue_, I::ShadowValue);
    Bind(weld_, I::Weld);
    Bind(cutStyle_, I::CutStyle);
    Bind(toolLabel_, I::ToolLabel);
    Bind(tool_, I::Tool);
    Bind(clipLabel_, I::ClipLabel);
    Bind(clip_, I::Clip);
    Bind(presetLabel_, I::PresetLabel);
    Bind(preset_, I::Preset);
    Bind(editPresets_, I::EditPresets);
    Bind(dataSourceCheck_, I::DataSourceCheck);
    Bind(dataSource_, I::DataSource);
    Bind(dataSourceMenu_, I::DataSourceMenu);
    // Icon 661 of the presets button shares its number with the tool
    // palette's Freehand picture in the one icon index, so it goes by name.
    editPresets_.SetIconByName("edit-presets");
    return true;
}

bool CQN_VeskPropertiesSectionUI4Style::RefreshControls()
{
    // Each list is emptied before it is filled, so the method can run again without doubling
    // entries. The order of the shadow entries must stay that of kShadowEntries, because the index
    // is used to look up the row.
    shadowStyle_.ResetContent();
    for (const ShadowEntry& entry : kShadowEntries)
        shadowStyle_.AddString(PanelText(entry.stringId, entry.name));
    shadowStyle_.SetCurSel(0);
    tool_.ResetContent();
    clip_.ResetContent();
    // The position in this list is the clip mode's number: OnClippingChosen hands the index to the
    // host, and UpdateControls casts a ClipMode back to an index. Keep the three entries in this
    // order.
    clip_.AddString(PanelText(743, "None"));
    clip_.AddString(CQN_WideString("Path"));
    clip_.AddString(CQN_WideString("Mask"));
    clip_.SetCurSel(0);
    preset_.ResetContent();
    ShowPresetRow();
    shadowSize_.SetInputMode(EditInputMode::SignedDecimal);
    shadowValue_.SetInputMode(EditInputMode::SignedDecimal);
    SetShadowSizeUnits(Host().GetDocumentUnits());
    shadowValue_.AddSpinArrows(0, 10, 1);
    // A range-for over a braced list needs one element type, hence the cast of the measure box to
    // its base.
    for (CQN_ControlEditBox* box : {static_cast<CQN_ControlEditBox*>(&shadowSize_), &shadowValue_}) {
        box->enterHandler = true;
        box->precision = 3;
        // Sends value changes through the same routing as other notifications, so TakeBoxEdit also
        // filters these. The code 0 carries no meaning, since OnControlNotify ignores that
        // parameter.
        box->valueEvent.ConnectOnly([this](CQN_ControlEditBox* changed) { OnControlNotify(0, changed); });
    }
    cutStyle_.ResetContent();
    // The old items go first, as the menu is rebuilt on each refresh.
    menu_.RemoveAllItems();
    menu_.CreateSampleMenu();
    if (CQN_Menu* popup = menu_.AppendSubmenu(CQN_WideString("Data Source"))) {
        popup->AppendTextItem(static_cast<int>(MenuCommand::EditDataSource),
                              CQN_WideString("Edit Data Source..."));
        popup->AppendSeparator();
        popup->AppendTextItem(static_cast<int>(MenuCommand::Preview), CQN_WideString("Preview"));
        popup->AppendTextItem(static_cast<int>(MenuCommand::MakePages), CQN_WideString("Make Pages"));
    }
    // The button holds a pointer to the member menu_, so the menu is owned by the section and must
    // not be replaced by a temporary.
    dataSourceMenu_.menu = &menu_;
    dataSourceMenu_.useFirstSubmenu = true;
    dataSourceMenu_.commandEvent.ConnectOnly([this](unsigned long command) { ForwardMenuCommand(command); });
    RebuildDataSourceList(false);
    dataSourceCheck_.Show(true);
    // Comes last because it fills the tool, cut style and preset lists from the current cutter,
    // after they have been emptied above.
    OnCutterChanged();
    return true;
}

// displayFactor_ is the number of display units in one inch. Shadow sizes are kept in inches:
// UpdateControls multiplies by the factor to show them and ApplyShadowSize divides by it to read
// them. In millimetres, 0.5 inch is shown as 0.5 * 25.4 = 12.7. The factor, the spin range and the
// box's unit belong together and are set here in one place.
void CQN_VeskPropertiesSectionUI4Style::SetShadowSizeUnits(int unitCode)
{
    switch (unitCode) {
    case 0:
        shadowSize_.AddSpinArrows(0, 10, 0.05);
        displayFactor_ = 1.0;
        break;
    case 1:
        shadowSize_.AddSpinArrows(0, 200, 5);
        displayFactor_ = 25.4;
        break;
    case 2:
        shadowSize_.AddSpinArrows(0, 20, 0.2);
        displayFactor_ = 2.54;
        break;
    default:
        break;
    }
    shadowSize_.SetUnit(BoxUnit(unitCode), true);
}

void CQN_VeskPropertiesSectionUI4Style::OnUnitsChanged()
{
    SetShadowSizeUnits(Host().GetDocumentUnits());
}

// --- the cut style list ----------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Style::RebuildCutStyleList()
{
    // The previous choice is kept by its position, not by its code. If that position no longer
    // exists, for example because the mixed entry was selected and is now gone, the entry of code
    // 0 is taken.
    const int before = cutStyle_.GetCurSel();
    cutStyle_.ResetContent();
    // Only codes with a name are offered, so that entries and codes stay in step.
    std::vector<int> listed;
    // With cutter codes 0, 1, 8 and 9, code 8 has no name, so the list gets three entries and
    // listed becomes 0, 1, 9. Index 2 then means code 9.
    for (const int code : cutStyles_)
        if (const CQN_VeskCutStyleName* row = FindCutStyleName(code)) {
            cutStyle_.AddString(PanelText(row->stringId, row->name));
            listed.push_back(code);
        }
    // Replaced after the loop, which still reads the old vector, and before IndexOfCutStyle below,
    // which must search the codes actually listed.
    cutStyles_ = std::move(listed);
    if (before >= 0 && before < cutStyle_.GetCount())
        cutStyle_.SetCurSel(before);
    else
        cutStyle_.SetCurSel(IndexOfCutStyle(0));
}

// Brings the cutter-dependent parts in line with the current cutter: the menu command, the tool
// row, the offered cut styles and the presets. cutStyles_ has to be assigned before
// RebuildCutStyleList, which filters it and fills the list from it. A cutter without current
// settings is treated like no cutter, apart from the menu command.
void CQN_VeskPropertiesSectionUI4Style::OnCutterChanged()
{
    CQN_VeskCutter* cutter = GetCurrentCutter();
    CQN_VeskCutterSettings* settings = cutter != nullptr ? cutter->GetCurrentSettings() : nullptr;
    // The one DORSK model that scans printed sheets offers that in the Cutter
    // menu, in every edition; other cutters, and no cutter, do not list it.
    Host().OfferCutterMenuCommand(kIScanCommand, CQN_WideString("DORSK i-Scan"),
                                  cutter != nullptr && cutter->GetBrandId() == kIScanBrand &&
                                      cutter->GetCurrentModelIndex() == kIScanModel);
    if (settings != nullptr) {
        const ChoiceTexts holders = settings->FillToolNumbers();
        // Kept at 1 or more even when the settings name no holders. It doubles as the index of the
        // mixed entry: with three holders at 0 to 2, mixed is at 3.
        toolCount_ = std::max<int>(1, static_cast<int>(holders.size()));
        // A single holder leaves nothing to choose, so the row is hidden and the list stays empty.
        const bool several = holders.size() >= 2;
        tool_.ResetContent();
        if (several) {
            for (const CQN_WideString& name : holders)
                tool_.AddString(name);
            tool_.SetCurSel(0);
        }
        toolLabel_.Show(several);
        tool_.Show(several);
        cutStyles_ = settings->GetCutStyles();
    } else {
        toolCount_ = 1;
        toolLabel_.Show(false);
        tool_.Show(false);
        // Without cutter settings the codes come from a temporary settings object that has no
        // cutter. They are copied into cutStyles_ within this statement, before the temporary is
        // destroyed.
        cutStyles_ = CQN_VeskCutterSettings(nullptr, CQN_WideString()).GetCutStyles();
    }
    RebuildCutStyleList();
    ShowPresetRow();
    RebuildPresetList();
}

// --- the material preset row ----------------------------------------------------------------------

bool CQN_VeskPropertiesSectionUI4Style::CutterUsesPresetsHere()
{
    // The answer depends on the installed edition as well as on the current cutter, so it is asked
    // anew at each call and not stored.
    const int edition = static_cast<int>(GetInstallConfig().edition);
    return IsCurrentCutterDorskModel25(edition) || IsCurrentCutterDorskModel26Or27(edition);
}

void CQN_VeskPropertiesSectionUI4Style::ShowPresetRow()
{
    // Both conditions can change independently, which is why this runs from RefreshControls,
    // OnCutterChanged and UpdateControls alike.
    const bool shown = Host().GetCurrentDocument() != nullptr && CutterUsesPresetsHere();
    for (CQN_Control* control :
         {static_cast<CQN_Control*>(&presetLabel_), static_cast<CQN_Control*>(&preset_),
          static_cast<CQN_Control*>(&editPresets_)})
        control->Show(shown);
}

void CQN_VeskPropertiesSectionUI4Style::RebuildPresetList()
{
    // presetCount_ counts the real presets without the mixed entry. It is thus the index at which
    // the mixed entry goes, and OnPresetChosen rejects indexes from there on. Without cutter
    // settings the list stays empty and the count stays 1.
    presetCount_ = 1;
    preset_.ResetContent();
    CQN_VeskCutter* cutter = GetCurrentCutter();
    CQN_VeskCutterSettings* settings = cutter != nullptr ? cutter->GetCurrentSettings() : nullptr;
    if (settings == nullptr)
        return;
    for (const CQN_WideString& name : settings->FillMaterialPresetNames())
        preset_.AddString(name);
    // Taken right after filling, while the list holds presets and nothing else. Rebuilding drops
    // both the mixed entry and the selection, so RefreshPresetChoice calls ShowCommonPreset
    // straight afterwards.
    presetCount_ = preset_.GetCount();
}

void CQN_VeskPropertiesSectionUI4Style::SetPresetMixed(bool mixed)
{
    SetListMixed(preset_, mixed, presetCount_);
}

void CQN_VeskPropertiesSectionUI4Style::ShowCommonPreset(const CQN_VeskSelection& selection)
{
    const CQN_VeskCutMaterialPreset* common = nullptr;
    // A result of 2 from the GetCommon calls means that the selected objects differ; this section
    // tests it the same way for style, cut style, tool and data source.
    const bool mixed = GetCommonMaterialPreset(selection, common) == 2;
    SetPresetMixed(mixed);
    if (mixed) {
        // SetPresetMixed has just appended the entry, so this index exists. With five presets at 0
        // to 4, the mixed entry is 5.
        preset_.SetCurSel(presetCount_);
        return;
    }
    CQN_VeskCutter* cutter = GetCurrentCutter();
    if (cutter == nullptr) {
        preset_.SetCurSel(0);
        return;
    }
    // -1 stands for no common preset as well as for one the cutter does not know; both fall
    // through to the built-in choice below.
    int index = common != nullptr ? cutter->FindMaterialPresetIndex(common) : -1;
    if (index < 0) {
        // Not one of the cutter's: the built-in preset of the cut style.
        CutStyle cut = CutStyle::Cut;
        // Objects with differing cut styles count as not drawing, so they get the custom cut
        // preset. The draw one needs a cut style that is common and is Draw.
        const bool draw = selection.GetCommonCutStyle(cut) != 2 && cut == CutStyle::Draw;
        const CQN_VeskCutMaterialPresetManager* manager = cutter->GetMaterialPresets();
        index = manager == nullptr ? 0
                : draw             ? manager->GetIndexOfCustomForDraw()
                                   : manager->GetIndexOfCustomForCut();
    }
    preset_.SetCurSel(index);
}

void CQN_VeskPropertiesSectionUI4Style::RefreshPresetChoice()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (Host().GetCurrentDocument() == nullptr || selection == nullptr)
        return;
    // The list is rebuilt first because ShowCommonPreset relies on presetCount_ and on the entries
    // being up to date.
    RebuildPresetList();
    ShowCommonPreset(*selection);
}

void CQN_VeskPropertiesSectionUI4Style::OnPresetChosen()
{
    const int chosen = preset_.GetCurSel();
    CQN_VeskSelection* selection = Host().GetSelection();
    // The mixed entry sits after the presets; choosing it changes nothing.
    if (chosen < 0 || chosen >= presetCount_ || selection == nullptr)
        return;
    CQN_VeskCutter* cutter = GetCurrentCutter();
    const CQN_VeskCutMaterialPreset* preset =
        cutter != nullptr ? cutter->GetMaterialPresetAt(chosen) : nullptr;
    // The undo steps of this section share one order: create the step deferred, add the undo items
    // while the objects still hold their old values, call Begin, change the objects, then Commit.
    // Adding the items after a change would record the new values instead.
    CQN_VeskPanelUndoStep step(Host(), PanelText(1166, "Layer Preset"), 0, PanelStepStart::Deferred);
    selection->AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::MaterialPreset);
    step.Begin();
    SetMaterialPreset(*selection, preset);
    // The cut style follows the kind of preset: a draw preset draws, a cut
    // preset does not.
    const int shown = cutStyle_.GetCurSel();
    // With the mixed entry or nothing shown, this is false. A draw preset then sets Draw on the
    // whole selection, while a cut preset leaves the differing cut styles alone.
    const bool showsDraw = shown >= 0 && static_cast<std::size_t>(shown) < cutStyles_.size() &&
                           CutStyleAt(shown) == static_cast<int>(CutStyle::Draw);
    // -1 means that the cut style stays. If the list shows Cut and a preset of type Draw is
    // chosen, follow becomes Draw; if it already shows Draw, nothing more is set.
    int follow = -1;
    if (preset != nullptr && preset->type == PresetType::Draw && !showsDraw)
        follow = static_cast<int>(CutStyle::Draw);
    else if (preset != nullptr && preset->type == PresetType::Cut && showsDraw)
        follow = static_cast<int>(CutStyle::Cut);
    if (follow >= 0) {
        selection->SetCutStyle(static_cast<CutStyle>(follow));
        // The objects now share one cut style, so the mixed entry is removed before the matching
        // entry is selected.
        SetCutStyleMixed(false);
        cutStyle_.SetCurSel(IndexOfCutStyle(follow));
    }
    if (step.Commit())
        Host().RefreshCanvas(CanvasRepaint);
}

void CQN_VeskPropertiesSectionUI4Style::EditPresets()
{
    const auto& editor = Host().Dialogs().editMaterialPresets;
    CQN_Dialog* owner = Host().GetHostWindow();
    CQN_VeskSelection* selection = Host().GetSelection();
    // The editor is a callable that the host supplies, and it may be empty. It also needs a
    // window, a document, a selection and a cutter; if one is missing the click does nothing.
    if (!editor || owner == nullptr || Host().GetCurrentDocument() == nullptr || selection == nullptr ||
        GetCurrentCutter() == nullptr)
        return;
    // Filled in by the editor and separate from its return value: the dialog can be confirmed
    // without the preset list having changed.
    bool presetsChanged = false;
    const bool confirmed = editor(*owner, *selection, presetsChanged);
    OnPresetEditorClosed(confirmed, presetsChanged);
}

void CQN_VeskPropertiesSectionUI4Style::OnPresetEditorClosed(bool confirmed, bool presetsChanged)
{
    if (!confirmed)
        return;
    // The selected objects took the edited preset.
    Host().MarkDocumentChanged();
    // With the list unchanged, marking the document is enough. Otherwise names and positions in
    // the list may be outdated, so the preset choice and the cut style are read again from the
    // selection.
    if (!presetsChanged)
        return;
    RefreshPresetChoice();
    if (CQN_VeskSelection* selection = Host().GetSelection()) {
        CutStyle cut = CutStyle::Cut;
        const bool mixed = selection->GetCommonCutStyle(cut) == 2;
        SetCutStyleMixed(mixed);
        cutStyle_.SetCurSel(IndexOfCutStyle(mixed ? kMixedCutStyle : static_cast<int>(cut)));
    }
}

// Returns 0 for an index outside the list, which is also the code of Cut. Callers that must tell
// the mixed entry from a real one check the range themselves, as OnPresetChosen and
// OnCutStyleChosen do.
int CQN_VeskPropertiesSectionUI4Style::CutStyleAt(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < cutStyles_.size()
               ? cutStyles_[static_cast<std::size_t>(index)]
               : 0;
}

// With codes 0, 1 and 9 listed, code 9 gives 2, the mixed code gives 3 and an unlisted code gives
// -1. The index for mixed exists in the list only after SetCutStyleMixed(true), so that call has
// to come before SetCurSel.
int CQN_VeskPropertiesSectionUI4Style::IndexOfCutStyle(int code) const
{
    if (code == kMixedCutStyle)
        return static_cast<int>(cutStyles_.size());
    for (std::size_t i = 0; i < cutStyles_.size(); ++i)
        if (cutStyles_[i] == code)
            return static_cast<int>(i);
    return -1;
}

void CQN_VeskPropertiesSectionUI4Style::SetCutStyleMixed(bool mixed)
{
    // The mixed entry follows the offered codes, whatever their number.
    SetListMixed(cutStyle_, mixed, static_cast<int>(cutStyles_.size()));
}

void CQN_VeskPropertiesSectionUI4Style::SetShadowStyleMixed(bool mixed)
{
    // 8 is the number of rows in kShadowEntries and so the index of the mixed entry.
    SetListMixed(shadowStyle_, mixed, 8);
}

void CQN_VeskPropertiesSectionUI4Style::SetToolMixed(bool mixed)
{
    // With fewer than two holders the list is hidden and has no entries, so no mixed entry is
    // added to it.
    if (toolCount_ >= 2)
        SetListMixed(tool_, mixed, toolCount_);
}

// --- refresh ------------------------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Style::ShowShadowRows(int style, int corner)
{
    // The size rows belong to the two shadow styles, and the miter row additionally needs corner
    // type 2. Shadow (Rounded), corner 1, shows the size without the miter; Normal, Blackout and a
    // mixed style show neither.
    const bool shadow = style == static_cast<int>(ObjectStyle::Shadow) ||
                        style == static_cast<int>(ObjectStyle::ShadowBlackout);
    sizeLabel_.Show(shadow);
    shadowSize_.Show(shadow);
    miterLabel_.Show(shadow && corner == 2);
    shadowValue_.Show(shadow && corner == 2);
}

void CQN_VeskPropertiesSectionUI4Style::UpdateControls()
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    if (document == nullptr)
        return;
    ShowPresetRow();
    // Has to precede the size display below, which multiplies by the displayFactor_ set here.
    SetShadowSizeUnits(static_cast<int>(document->units));
    CQN_VeskSelection* selection = Host().GetSelection();
    // Counts objects and not selected items: a selection made up of an empty layer counts 0 and is
    // handled like no selection.
    if (selection != nullptr && CountSelectedObjects(*selection) > 0) {
        ObjectStyle style = ObjectStyle::Normal;
        ShadowType corner = ShadowType::Straight;
        double size = 0, value = 0;
        const bool styleMixed = selection->GetCommonStyle(style) == 2;
        const bool cornerMixed = selection->GetCommonShadowType(corner) == 2;
        const bool sizeMixed = selection->GetCommonShadowSize(size) == 2;
        const bool valueMixed = selection->GetCommonShadowValue(value) == 2;
        // Makes ShowShadowRows hide the size and miter rows, whatever style the call left in the
        // variable. If the corner types alone differ, the list shows mixed but the style stays a
        // shadow style, so the size remains editable.
        if (styleMixed)
            style = ObjectStyle::Mixed;
        SetShadowStyleMixed(styleMixed || cornerMixed);
        shadowStyle_.SetCurSel(styleMixed || cornerMixed ? kShadowMixed : ShadowEntryOf(style, corner));
        if (sizeMixed)
            shadowSize_.SetText(CQN_WideString("?"), true);
        else
            shadowSize_.SetDouble(size * displayFactor_, 0, 3, true);
        if (valueMixed)
            shadowValue_.SetText(CQN_WideString("?"), true);
        else
            shadowValue_.SetDouble(value, 0, 3, true);
        ShowShadowRows(static_cast<int>(style), static_cast<int>(corner));
        bool weld = false;
        const int weldStatus = selection->GetCommonWeld(weld);
        using WeldState = CQN_ControlCheckBox::State;
        // Status 2 shows the third state. The check mark needs both status 0 and a weld value of
        // true; other results show the box cleared.
        weld_.SetState(weldStatus == 2 ? WeldState::Indeterminate : weldStatus == 0 && weld ? WeldState::Checked
                                                                                          : WeldState::Cleared);
        CutStyle cut = CutStyle::Cut;
        const bool cutMixed = selection->GetCommonCutStyle(cut) == 2;
        SetCutStyleMixed(cutMixed);
        cutStyle_.SetCurSel(IndexOfCutStyle(cutMixed ? kMixedCutStyle : static_cast<int>(cut)));
        std::int32_t toolNumber = 0;
        const bool toolMixed = selection->GetCommonTool(toolNumber) == 2;
        SetToolMixed(toolMixed);
        // The object's tool number is used directly as a list index, matching OnToolChosen, which
        // stores the chosen index in the objects.
        tool_.SetCurSel(toolMixed ? toolCount_ : toolNumber);
        RefreshDataSourceRow();
        ClipMode clipMode = ClipMode::None;
        const int clipStatus = selection->GetCommonClip(clipMode);
        if (clipStatus == 1)
            clip_.SetCurSel(0);
        else if (clipStatus == 0)
            clip_.SetCurSel(static_cast<int>(clipMode));
        ShowCommonPreset(*selection);
        // Runs after RefreshDataSourceRow, because it reads the data source check box to decide
        // whether the source list is enabled.
        EnableControls(true);
        return;
    }
    if (Host().GetCurrentPage() != nullptr) {
        // Nothing is selected, so the controls fall back to neutral values before they are
        // disabled: code 0, no shadow rows and no data source.
        cutStyle_.SetCurSel(IndexOfCutStyle(0));
        ShowShadowRows(0, 0);
        dataSource_.SetCurSel(0);
        dataSourceCheck_.SetCheck(false);
    }
    EnableControls(false);
}

void CQN_VeskPropertiesSectionUI4Style::EnableControls(bool enable)
{
    // Sets the common state first; the lines after the loop then narrow it for the controls with
    // conditions of their own, among them the presets button, which also needs an editor from the
    // host.
    for (CQN_Control* control :
         {static_cast<CQN_Control*>(&shadowStyle_), static_cast<CQN_Control*>(&shadowSize_),
          static_cast<CQN_Control*>(&weld_), static_cast<CQN_Control*>(&cutStyle_),
          static_cast<CQN_Control*>(&tool_), static_cast<CQN_Control*>(&preset_),
          static_cast<CQN_Control*>(&editPresets_), static_cast<CQN_Control*>(&dataSourceCheck_)})
        control->Enable(enable);
    bool clipping = false;
    if (const CQN_VeskSelection* selection = Host().GetSelection(); enable && selection != nullptr) {
        // Clipping needs at least two things to combine. A layer with three members counts 3 and
        // qualifies. A group counts as 1, so a lone group is checked separately and qualifies with
        // two or more children.
        const int count = CountSelectedObjects(*selection);
        const CQN_VeskObject* only = selection->Count() == 1 ? selection->GetObject(0) : nullptr;
        clipping = count > 1 ||
                   (only != nullptr && only->GetKind() == ObjectKind::Group && only->children.size() > 1);
    }
    clip_.Enable(clipping);
    dataSource_.Enable(enable && dataSourceCheck_.IsChecked());
    editPresets_.Enable(enable && static_cast<bool>(Host().Dialogs().editMaterialPresets));
    // Does not depend on the enable argument: data sources belong to the document and can be
    // edited with nothing selected, provided the host supplies the dialog.
    dataSourceMenu_.Enable(static_cast<bool>(Host().Dialogs().editDataSources));
}

// --- data sources
// --------------------------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Style::RebuildDataSourceList(bool mixed)
{
    // Index 0 is no source, source i is at i + 1 and the mixed entry follows the last source. With
    // three sources these are 0, 1 to 3 and 4. The selection is lost here, so the caller has to
    // set it again.
    dataSource_.ResetContent();
    dataSource_.AddString(CQN_WideString("<None>"));
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    if (document == nullptr)
        return;
    if (const CQN_VeskTemplateDataSourceList* list = document->GetDataSources()) {
        for (const auto& source : list->sources)
            dataSource_.AddString(source->name);
        // Recorded even when the mixed entry is not added, so the index by itself does not prove
        // that the entry is there.
        dataSourceMixedIndex_ = static_cast<int>(list->sources.size()) + 1;
        if (mixed)
            dataSource_.AddString(CQN_WideString(kMixedDashes));
    }
}

void CQN_VeskPropertiesSectionUI4Style::RefreshDataSourceRow()
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    CQN_VeskSelection* selection = Host().GetSelection();
    if (document == nullptr || selection == nullptr)
        return;
    bool flag = false;
    (void)selection->GetCommonDataSourceFlag(flag);
    // The flag and the source are read separately: the check box shows the flag and enables the
    // list, while the list shows the common source even when the flag is off.
    dataSourceCheck_.SetCheck(flag);
    dataSource_.Enable(flag);
    CQN_VeskTemplateDataSource* common = nullptr;
    // Found out before the rebuild, since the rebuild decides whether the mixed entry is added.
    const bool mixed = selection->GetCommonDataSource(common) == 2;
    RebuildDataSourceList(mixed);
    if (mixed) {
        dataSource_.SetCurSel(dataSourceMixedIndex_);
        return;
    }
    // Sources are compared by address, not by name, so two with equal names stay distinct. If
    // there is no common source, or it is not in the document's list, the index stays 0 and <None>
    // is shown.
    int index = 0;
    if (const CQN_VeskTemplateDataSourceList* list = document->GetDataSources();
        list != nullptr && common != nullptr)
        for (std::size_t i = 0; i < list->sources.size(); ++i)
            if (list->sources[i].get() == common)
                index = static_cast<int>(i) + 1;
    dataSource_.SetCurSel(index);
}

void CQN_VeskPropertiesSectionUI4Style::OnDataSourceToggled()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr)
        return;
    const bool on = dataSourceCheck_.IsChecked();
    // Writes the flag of the selected objects without calling SetDataSource, so switching the box
    // does not itself assign or remove a source.
    for (CQN_VeskObject* object : selection->Objects())
        object->SetAttachedFlagA(on ? 1 : 0);
    dataSourceCheck_.SetCheck(on);
    dataSource_.Enable(on);
    // No undo step, but the project has changed.
    Host().MarkDocumentChanged();
}

void CQN_VeskPropertiesSectionUI4Style::OnDataSourceChosen()
{
    CQN_VeskDocument* document = Host().GetCurrentDocument();
    CQN_VeskSelection* selection = Host().GetSelection();
    const CQN_VeskTemplateDataSourceList* list = document != nullptr ? document->GetDataSources() : nullptr;
    const int chosen = dataSource_.GetCurSel();
    if (selection == nullptr || list == nullptr || chosen < 0)
        return;
    // The mixed entry only reports a mixed selection; choosing it changes nothing.
    const bool mixedEntry = chosen == dataSourceMixedIndex_ && dataSource_.GetCount() > dataSourceMixedIndex_;
    if (mixedEntry)
        return;
    if (chosen >= 1 && static_cast<std::size_t>(chosen) <= list->sources.size()) {
        CQN_VeskTemplateDataSource* source = list->sources[static_cast<std::size_t>(chosen - 1)].get();
        // The selection can refuse a source. The message is then shown, the row is read again so
        // that it displays what the objects really have, and the document is not marked as
        // changed.
        if (!selection->SetDataSource(source)) {
            ShowErrorBoxFormatted(Host().GetHostWindow(), PanelText(133, "Error"), CQN_WideString("%s"),
                                  PanelText(1284, "Data cannot be applied to the selection"));
            RefreshDataSourceRow();
            return;
        }
    } else {
        // Reached with index 0, the <None> entry: a null source detaches the objects.
        selection->SetDataSource(nullptr);
    }
    Host().MarkDocumentChanged();
}

void CQN_VeskPropertiesSectionUI4Style::EditDataSources()
{
    const auto& dialog = Host().Dialogs().editDataSources;
    CQN_Dialog* owner = Host().GetHostWindow();
    if (!dialog || owner == nullptr || Host().GetCurrentPage() == nullptr)
        return;
    // True means that the dialog changed something. The sources themselves may differ then, so the
    // row is rebuilt along with its choice.
    if (dialog(*owner)) {
        Host().MarkDocumentChanged();
        RefreshDataSourceRow();
    }
}

void CQN_VeskPropertiesSectionUI4Style::ForwardMenuCommand(unsigned long command)
{
    // Command 0 is dropped; other numbers are run by the host as its own commands, so the menu
    // items need no cases in OnCommand.
    if (command != 0)
        Host().RunCommand(static_cast<int>(command));
}

// --- steps
// -------------------------------------------------------------------------------------------------------

void CQN_VeskPropertiesSectionUI4Style::OnShadowStyleChosen()
{
    const int entry = shadowStyle_.GetCurSel();
    CQN_VeskSelection* selection = Host().GetSelection();
    if (entry < 0 || selection == nullptr)
        return;
    // The mixed entry only reports a mixed selection; choosing it changes nothing.
    if (entry == kShadowMixed)
        return;
    CQN_VeskPanelUndoStep step(Host(), PanelText(574, "Style"), 0, PanelStepStart::Deferred);
    // Takes the undo items for the full appearance, since style and corner type may both change
    // and the decorations are made anew from them.
    selection->AddAppearanceUndoItems(step.Action());
    step.Begin();
    const ShadowEntry& row = kShadowEntries[std::clamp(entry, 0, 7)];
    if (row.corner >= 0) {
        selection->CommitTopLevelTransforms(0);
        // The corners that follow make the shadow outline.
        selection->SetStyle(row.style, false);
        selection->SetShadowType(static_cast<ShadowType>(row.corner));
    } else {
        selection->SetStyle(row.style, true);
    }
    // The chosen entry lies before the mixed one, so removing the last entry does not move it.
    SetShadowStyleMixed(false);
    // Rebuilds the derived outlines inside the step, after the style and corner have their final
    // values and before the canvas is repainted.
    selection->RegenerateDecorations();
    if (step.Commit()) {
        Host().RefreshCanvas(CanvasRepaint);
        Host().RefreshLayers(false);
    }
    // Entries that keep the corner have -1 here; 0 is passed instead, which does not matter for
    // them because neither Normal nor Blackout shows the rows.
    ShowShadowRows(static_cast<int>(row.style), row.corner < 0 ? 0 : row.corner);
}

void CQN_VeskPropertiesSectionUI4Style::ApplyShadowSize()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    double value = 0;
    // Stops before an undo step is created, so a mixed marker or text that is not a number leaves
    // no empty step behind.
    if (selection == nullptr || IsQuestionMark(shadowSize_.GetFullText()) || !shadowSize_.TryGetDouble(value))
        return;
    // Converts from the shown unit to inches: 5 in a millimetre document becomes 5 / 25.4, about
    // 0.197. Both uses of displayFactor_ must stay inverse to each other.
    const double inches = value / displayFactor_;
    CQN_VeskPanelUndoStep step(Host(), PanelText(575, "Shadow size"), 0, PanelStepStart::Deferred);
    selection->AddAppearanceUndoItems(step.Action());
    step.Begin();
    selection->SetShadowSize(inches);
    selection->RegenerateDecorations();
    if (step.Commit()) {
        Host().RefreshCanvas(CanvasRepaint);
        Host().RefreshLayers(false);
    }
    ShadowType corner = ShadowType::Straight;
    SetShadowStyleMixed(selection->GetCommonShadowType(corner) == 2);
}

void CQN_VeskPropertiesSectionUI4Style::OnShadowValueEdited()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    double value = 0;
    if (selection == nullptr || IsQuestionMark(shadowValue_.GetFullText()) ||
        !shadowValue_.TryGetDouble(value))
        return;
    // The corner value the box shows is the shadows' miter: it applies like the size.
    CQN_VeskPanelUndoStep step(Host(), PanelText(575, "Shadow size"), 0, PanelStepStart::Deferred);
    // Unlike the size, the value is written as typed, without displayFactor_. It is not a length,
    // and UpdateControls shows it unscaled too.
    selection->AddAppearanceUndoItems(step.Action());
    step.Begin();
    for (CQN_VeskObject* object : selection->Objects())
        object->SetShadowValue(value);
    selection->RegenerateDecorations();
    if (step.Commit()) {
        Host().RefreshCanvas(CanvasRepaint);
        Host().RefreshLayers(false);
    }
}

void CQN_VeskPropertiesSectionUI4Style::ApplyWeld()
{
    CQN_VeskSelection* selection = Host().GetSelection();
    if (selection == nullptr)
        return;
    const bool on = weld_.IsChecked();
    CQN_VeskPanelUndoStep step(Host(), PanelText(576, "Weld"), 0, PanelStepStart::Deferred);
    // Records just the weld part, because the loop below changes nothing else. The step commits
    // without asking for a repaint.
    selection->AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::Weld);
    step.Begin();
    for (CQN_VeskObject* object : selection->Objects())
        object->SetWeld(on);
    step.Commit();
}

void CQN_VeskPropertiesSectionUI4Style::OnCutStyleChosen()
{
    const int chosen = cutStyle_.GetCurSel();
    CQN_VeskSelection* selection = Host().GetSelection();
    if (chosen < 0 || selection == nullptr)
        return;
    // The mixed entry sits after the offered codes; choosing it changes nothing.
    if (static_cast<std::size_t>(chosen) >= cutStyles_.size())
        return;
    const int code = CutStyleAt(chosen);
    CQN_VeskPanelUndoStep step(Host(), PanelText(896, "Cut/Draw"), 0, PanelStepStart::Deferred);
    selection->AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::CutStyle);
    step.Begin();
    selection->SetCutStyle(static_cast<CutStyle>(code));
    // The material preset follows: drawing takes a draw preset, cutting,
    // scoring and print-and-cut cutting let go of one.
    CQN_VeskCutter* cutter = GetCurrentCutter();
    // Read before the preset list is touched below. Index 0 and the mixed entry both count as no
    // draw preset, so choosing Draw in those cases assigns the first draw preset to the whole
    // selection.
    const int presetIndex = preset_.GetCurSel();
    const CQN_VeskCutMaterialPreset* shownPreset =
        cutter != nullptr && presetIndex >= 1 && presetIndex < presetCount_
            ? cutter->GetMaterialPresetAt(presetIndex)
            : nullptr;
    const bool chosenDraws = shownPreset != nullptr && shownPreset->type == PresetType::Draw;
    CQN_VeskCutMaterialPresetManager* presets = cutter != nullptr ? cutter->GetMaterialPresets() : nullptr;
    if (code == static_cast<int>(CutStyle::Draw)) {
        if (!chosenDraws && presets != nullptr) {
            // Receives the list index of the preset that the call returns, so the list can show
            // the one just assigned.
            int first = 0;
            SetMaterialPreset(*selection, presets->GetFirstDrawPreset(&first));
            SetPresetMixed(false);
            preset_.SetCurSel(first);
        }
        // Applies whether or not the preset had to change: a drawn object gets the pen stroke
        // type.
        for (CQN_VeskObject* object : selection->Objects())
            object->SetStrokeType(StrokeType::Pen);
    } else if ((code == static_cast<int>(CutStyle::Cut) || code == static_cast<int>(CutStyle::Score) ||
                code == static_cast<int>(CutStyle::PrintCutCut)) &&
               chosenDraws) {
        // Runs only when a draw preset was shown. The objects get a null preset, which
        // ShowCommonPreset also displays as the custom cut preset, so the list agrees with a later
        // refresh. Other codes, such as None, leave the preset as it is.
        SetPresetMixed(false);
        preset_.SetCurSel(presets != nullptr ? presets->GetIndexOfCustomForCut() : 0);
        SetMaterialPreset(*selection, nullptr);
    }
    SetCutStyleMixed(false);
    if (step.Commit())
        Host().RefreshCanvas(CanvasRepaint);
}

void CQN_VeskPropertiesSectionUI4Style::OnToolChosen()
{
    const int chosen = tool_.GetCurSel();
    CQN_VeskSelection* selection = Host().GetSelection();
    if (chosen < 0 || chosen >= toolCount_ || selection == nullptr)
        return;
    // The holder also becomes the cutter's current one. This is written straight to the settings,
    // whereas the undo items below cover the objects' tool.
    if (CQN_VeskCutter* cutter = GetCurrentCutter())
        if (CQN_VeskCutterSettings* settings = cutter->GetCurrentSettings())
            settings->SetCurrentToolHolder(chosen);
    CQN_VeskPanelUndoStep step(Host(), PanelText(0, "Tool"), 0, PanelStepStart::Deferred);
    selection->AddSimpleAppearanceUndoItems(step.Action(), AppearancePart::Tool);
    step.Begin();
    for (CQN_VeskObject* object : selection->Objects())
        object->SetTool(chosen);
    SetToolMixed(false);
    step.Commit();
    // Follows the holder change above, so that the preset list is filled from settings that
    // already know the new holder.
    RefreshPresetChoice();
}

void CQN_VeskPropertiesSectionUI4Style::OnClippingChosen()
{
    const int chosen = clip_.GetCurSel();
    // The range is that of the entries None, Path and Mask. The host carries out the change, so no
    // undo step is opened here, and the selection notification that follows lets the host bring
    // its views up to date.
    if (chosen >= 0 && chosen <= 2)
        Host().SetClipMode(chosen);
    if (Host().GetCurrentPage() != nullptr)
        Host().OnSelectionChanged(1);
}

// --- routing
// ------------------------------------------------------------------------------------------------------

bool CQN_VeskPropertiesSectionUI4Style::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Lists send other codes too, and acting on those would repeat an edit. These are still
    // reported as handled; false is returned solely for ids that are not in the switch.
    const bool changed = info.code == CommandCode::SelectionChanged;
    switch (static_cast<Item>(id)) {
    case Item::ShadowStyle:
        if (changed)
            OnShadowStyleChosen();
        return true;
    case Item::Weld:
        ApplyWeld();
        return true;
    case Item::CutStyle:
        if (changed)
            OnCutStyleChosen();
        return true;
    case Item::Tool:
        if (changed)
            OnToolChosen();
        return true;
    case Item::Clip:
        if (changed)
            OnClippingChosen();
        return true;
    case Item::Preset:
        if (changed)
            OnPresetChosen();
        return true;
    case Item::EditPresets:
        EditPresets();
        return true;
    case Item::DataSource:
        if (changed)
            OnDataSourceChosen();
        return true;
    case Item::DataSourceMenu:
        EditDataSources();
        return true;
    case Item::DataSourceCheck:
        OnDataSourceToggled();
        return true;
    default:
        return false;
    }
}

bool CQN_VeskPropertiesSectionUI4Style::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // True here means handled with nothing to apply: the box still holds the text it was last
    // shown. A stored 1/3 inch appears as 0.333, and leaving the box untouched must not turn it
    // into exactly 0.333.
    if (!TakeBoxEdit(sender))
        return true;
    if (sender == &shadowSize_) {
        ApplyShadowSize();
        return true;
    }
    if (sender == &shadowValue_) {
        OnShadowValueEdited();
        return true;
    }
    return false;
}
