/*
 * Links the dialog's material, blade and tool-holder controls to one tool record of the brand's
 * current model, held in current_. AttachControls binds the items, UpdateControlStates sets ranges
 * and fills lists, SelectToolData picks the record, and LoadToolData shows it and makes it
 * current. User input comes in through the routing methods, whose handlers write into current_,
 * bring the record's material or blade preset in line where needed, and mostly end in LoadToolData
 * so that the controls agree again. StoreToolData reads the boxes and lists back at the end. The
 * cached feature words decide which controls take part, and the handlers do nothing while there is
 * no current record.
 */
#include "cutui/controls/MaterialControls.h"

#include "cutjobs/jobs/CutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"

#include <algorithm>
#include <cmath>

namespace {

// The feature bits of the two words that these controls read.
constexpr FeatureA kHolderControls = FeatureA::BladePresetChooser;   // 0x10
constexpr FeatureA kMultiCut = FeatureA::PassCount;                  // 0x20
constexpr FeatureA kMaterialSection = FeatureA::ExtendedSection;     // 0x40
// Offset and overcut each come as a millimetre box or as a list of codes. ShowOffsets,
// StoreToolData and EnableControls test the box bit first, so a model with both bits is handled
// through its box.
constexpr FeatureA kBladeOffsetEdit = FeatureA::Group10;             // 0x400
constexpr FeatureA kOvercutEdit = FeatureA::Group11;                 // 0x800
constexpr FeatureA kQuality = FeatureA::Group22;                     // 0x400000
constexpr FeatureA kBladeOffsetList = FeatureA::Group23;             // 0x800000
constexpr FeatureA kOvercutList = FeatureA::Group24;                 // 0x1000000
constexpr FeatureA kSpeedGroup = FeatureA::MaterialOptionPair;       // 0x2000000
constexpr FeatureA kForceGroup = FeatureA::MaterialStepper;          // 0x4000000
// FillToolList sets or clears this bit in featuresA_ from the model's holder count.
// RereadFeatureWords does not keep it, so after a reread it has the brand's value until the tool
// list is filled again.
constexpr FeatureA kTwoHolders = FeatureA::Bit30;                    // 0x40000000
constexpr FeatureB kDepthLists = FeatureB::StartDepthList;           // 0x1
constexpr FeatureB kPlungeLists = FeatureB::PlungeSpeedList;         // 0x2
constexpr FeatureB kZUpSpeedList = FeatureB::UpSpeedList;            // 0x4
// The cut speed list and the speed slider share the record field spc. The slider stores what
// PositionToSpeed gives, the list stores its index plus 1, so the field's scale depends on the
// control the model has.
constexpr FeatureB kCutSpeedList = FeatureB::CutSpeedList;           // 0x8
constexpr FeatureB kUpSpeedGroup = FeatureB::UpSpeedSlider;          // 0x20
constexpr FeatureB kBladeDepth = FeatureB::Group8;                   // 0x100
constexpr FeatureB kScoreGroup = FeatureB::SecondPressure;           // 0x200

int Item(MaterialItem item)
{
    return static_cast<int>(item);
}

/// Whether `other` is of the blade preset's kind and holds each offset and
/// overcut value that the blade preset holds, with the same value.
bool HoldsTheSameBladeValues(const CQN_VeskBladePreset& blade, const CQN_VeskBladePreset& other)
{
    // The comparison runs one way: a value that `blade` lacks passes whatever `other` holds. A
    // blade with just an offset of 10 agrees with another that has offset 10 and overcut 5, but
    // with the two swapped the overcut is missing and the answer is false.
    const auto same = [&](BladeFlag flag, std::int32_t a, std::int32_t b) {
        return !blade.Has(flag) || (other.Has(flag) && a == b);
    };
    return blade.type == other.type && same(BladeFlag::Offset, blade.bo, other.bo) &&
           same(BladeFlag::OffsetCode, blade.boi, other.boi) &&
           same(BladeFlag::Overcut, blade.ov, other.ov) && same(BladeFlag::OvercutCode, blade.ovi, other.ovi);
}

// Replaces the whole content, so filling twice gives no double entries. The choice is left to the
// caller, which sets it afterwards with SetCurSel.
void Fill(CQN_ControlDropList& list, const ChoiceTexts& texts)
{
    list.ResetContent();
    for (const CQN_WideString& text : texts)
        list.AddString(text);
}

/// Steps of the model's x resolution from millimetres, and back.
double MmToSteps(const CQN_VeskCutterSettings& model, double mm)
{
    // uix counts steps per inch. With uix 1016, 0.25 mm gives 1016 * 0.25 / 25.4 = 10 steps. The
    // result keeps its fraction; callers that need whole steps round it themselves.
    return model.uix * mm / 25.4;
}
double StepsToMm(const CQN_VeskCutterSettings& model, double steps)
{
    // A model without a resolution shows 0 mm instead of dividing by zero. With uix 1016, 10 steps
    // give 10 / 1016 * 25.4 = 0.25 mm.
    return model.uix > 0 ? steps / model.uix * 25.4 : 0.0;
}

} // namespace

CQN_VeskCutSettingsMaterialControls4::CQN_VeskCutSettingsMaterialControls4(CQN_Dialog& host,
                                                                           CQN_VeskDocument* document,
                                                                           CQN_VeskCutter& brand)
    : host_(host), document_(document), brand_(brand)
{
    // The feature words must be there before AttachControls runs, since it decides by them which
    // of the z-axis lists it binds.
    RereadFeatureWords();
}

CQN_VeskCutSettingsMaterialControls4::~CQN_VeskCutSettingsMaterialControls4() = default;

CQN_VeskCutterSettings* CQN_VeskCutSettingsMaterialControls4::GetMaterialModel() const
{
    // A brand without models has no current settings to ask for, so the answer is null. Callers
    // must test the result before they use it.
    return brand_.Models().empty() ? nullptr : brand_.GetCurrentSettings();
}

// Takes the feature words of the model that is current now. The holder and multi-cut bits survive,
// because AttachHolderControls and AttachMultiCutList set them on their own, also for a model
// whose word lacks them. With 0x30 cached and 0x2000000 from the brand the result is 0x2000030.
void CQN_VeskCutSettingsMaterialControls4::RereadFeatureWords()
{
    const FeaturesA keptA(featuresA_.Bits() & (static_cast<std::uint32_t>(kHolderControls) |
                                                static_cast<std::uint32_t>(kMultiCut)));
    featuresA_ = keptA | brand_.GetModelFeatureFlagsA();
    featuresB_ = brand_.GetModelFeatureFlagsB();
}

// --- binding --------------------------------------------------------------------------

bool CQN_VeskCutSettingsMaterialControls4::AttachControls()
{
    const auto bind = [this](CQN_Control& control, MaterialItem item) { host_.Bind(control, Item(item)); };
    bind(toolLabel_, MaterialItem::ToolLabel);
    bind(toolList_, MaterialItem::ToolList);
    bind(lineTypeLabel_, MaterialItem::LineTypeLabel);
    bind(lineTypeList_, MaterialItem::LineTypeList);
    bind(presetList_, MaterialItem::PresetList);
    bind(speedLabel_, MaterialItem::SpeedLabel);
    bind(forceLabel_, MaterialItem::ForceLabel);
    bind(speedStepper_, MaterialItem::SpeedStepper);
    bind(forceStepper_, MaterialItem::ForceStepper);
    bind(scoreLabel_, MaterialItem::ScoreLabel);
    bind(scoreStepper_, MaterialItem::ScoreStepper);
    bind(scoreSlider_, MaterialItem::ScoreSlider);
    bind(scoreText_, MaterialItem::ScoreText);
    bind(speedSlider_, MaterialItem::SpeedSlider);
    bind(forceSlider_, MaterialItem::ForceSlider);
    bind(speedText_, MaterialItem::SpeedText);
    bind(forceText_, MaterialItem::ForceText);
    bind(upSpeedLabel_, MaterialItem::UpSpeedLabel);
    bind(upSpeedSlider_, MaterialItem::UpSpeedSlider);
    bind(upSpeedText_, MaterialItem::UpSpeedText);
    bind(upSpeedStepper_, MaterialItem::UpSpeedStepper);
    bind(addPreset_, MaterialItem::AddPreset);
    bind(deletePreset_, MaterialItem::DeletePreset);
    // The z-axis lists are bound just for models that have them. Code that fills or reads these
    // lists tests the same bits first, so that it does not touch an unbound control.
    if (featuresB_.Has(kDepthLists)) {
        bind(startDepthLabel_, MaterialItem::StartDepthLabel);
        bind(endDepthLabel_, MaterialItem::EndDepthLabel);
        bind(startDepthList_, MaterialItem::StartDepthList);
        bind(endDepthList_, MaterialItem::EndDepthList);
    }
    if (featuresB_.Has(kPlungeLists)) {
        bind(plungeSpeedList_, MaterialItem::PlungeSpeedList);
        bind(liftSpeedList_, MaterialItem::LiftSpeedList);
    }
    if (featuresB_.Has(kCutSpeedList))
        bind(cutSpeedList_, MaterialItem::CutSpeedList);
    if (featuresB_.Has(kZUpSpeedList))
        bind(zUpSpeedList_, MaterialItem::ZUpSpeedList);
    addPreset_.SetIconById(393);
    deletePreset_.SetIconById(394);
    SetTip(addPreset_, CQN_WideString("Add a material preset with these values"));
    SetTip(deletePreset_, CQN_WideString("Delete the chosen material preset"));
    // The delete button comes and goes with the preset chosen; its room is
    // kept, so that Add never moves under the pointer.
    deletePreset_.KeepRoomWhenHidden(addPreset_.HasVisibleStyle());
    // From here on SelectToolData, OnToolSelected and StoreToolData take effect; before, they
    // return without touching a control.
    attached_ = true;
    return true;
}

// The tip window is created with the first tip and shared by the later ones. Its results are
// dropped on purpose: a tip that cannot be made does not stop the controls from being attached.
void CQN_VeskCutSettingsMaterialControls4::SetTip(CQN_Control& control, const CQN_WideString& text)
{
    if (!tips_.IsCreated())
        (void)tips_.Create(host_);
    (void)tips_.AddTool(control, text);
}

// Fits ranges, visibility and list contents to the current model. It asks the brand for the
// feature words directly, while LoadToolData and StoreToolData go by the cached ones, so a change
// of model also needs RereadFeatureWords. No record is shown here; the refilled lists get their
// choices when LoadToolData runs.
bool CQN_VeskCutSettingsMaterialControls4::UpdateControlStates()
{
    const FeaturesA a = brand_.GetModelFeatureFlagsA();
    const FeaturesB b = brand_.GetModelFeatureFlagsB();
    speedSlider_.SetRange(speedRange_.low, speedRange_.high);
    // The up speed has no range of its own and uses the speed range; in the same way the score
    // force uses the force range.
    if (b.Has(kUpSpeedGroup))
        upSpeedSlider_.SetRange(speedRange_.low, speedRange_.high);
    forceSlider_.SetRange(forceRange_.low, forceRange_.high);
    if (b.Has(kScoreGroup))
        scoreSlider_.SetRange(forceRange_.low, forceRange_.high);
    // Shows or hides the four parts of a slider group together. In read-only mode the slider stays
    // visible but disabled and its stepper is hidden, so the value can be read and not changed.
    const auto group = [this](bool shown, CQN_ControlStaticText& label, CQN_ControlSlider& slider,
                              CQN_ControlStepper& stepper, CQN_ControlStaticText& text) {
        label.Show(shown);
        slider.Show(shown);
        text.Show(shown);
        stepper.Show(shown && !readOnly_);
        if (shown && readOnly_)
            slider.Enable(false);
    };
    group(a.Has(kSpeedGroup), speedLabel_, speedSlider_, speedStepper_, speedText_);
    group(b.Has(kUpSpeedGroup), upSpeedLabel_, upSpeedSlider_, upSpeedStepper_, upSpeedText_);
    group(a.Has(kForceGroup), forceLabel_, forceSlider_, forceStepper_, forceText_);
    group(b.Has(kScoreGroup), scoreLabel_, scoreSlider_, scoreStepper_, scoreText_);
    if (CQN_VeskCutterSettings* model = GetMaterialModel()) {
        if (b.Has(kDepthLists)) {
            Fill(startDepthList_, model->FillStartDepthValues());
            Fill(endDepthList_, model->FillEndDepthValues());
        }
        if (b.Has(kPlungeLists)) {
            Fill(plungeSpeedList_, model->FillPlungeSpeedValues());
            Fill(liftSpeedList_, model->FillLiftSpeedValues());
        }
        if (b.Has(kCutSpeedList))
            Fill(cutSpeedList_, model->FillCutSpeedValues());
        if (b.Has(kZUpSpeedList))
            Fill(zUpSpeedList_, model->FillUpSpeedValues());
    }
    FillToolList();
    FillCutLineTypeList();
    return true;
}

void CQN_VeskCutSettingsMaterialControls4::AttachHolderControls()
{
    // Setting the bit here lets LoadToolData, StoreToolData and EnableControls handle the holder
    // list also when the brand's word does not name it. RereadFeatureWords keeps the bit for the
    // same reason.
    featuresA_ |= kHolderControls;
    host_.Bind(holderList_, Item(MaterialItem::HolderList));
    host_.Bind(lineActionList_, Item(MaterialItem::LineActionList));
    host_.Bind(promptPenColor_, Item(MaterialItem::PromptPenColor));
    host_.Bind(addBladePreset_, Item(MaterialItem::AddBladePreset));
    host_.Bind(deleteBladePreset_, Item(MaterialItem::DeleteBladePreset));
    addBladePreset_.SetIconById(393);
    deleteBladePreset_.SetIconById(394);
    // Both blade preset buttons start hidden. ShowLineActionList brings back Add for a blade
    // record when the model lists user presets, and LoadToolData brings back Delete when a user's
    // preset is chosen.
    ShowAddBladePreset(false);
    deleteBladePreset_.Show(false);
    Fill(holderList_, brand_.FillBladePresetNames());
}

// Shared set-up of the offset and overcut boxes. They show millimetres while the record holds
// steps; ShowOffsets converts one way, StoreToolData and OnEditValueChanged the other. The box is
// bound even when it is not shown, so later Show calls have a control to act on.
void CQN_VeskCutSettingsMaterialControls4::AttachMillimetreEdit(CQN_ControlStaticText& label,
                                                               CQN_ControlEditBoxMeasure& edit, MaterialItem labelItem,
                                                               MaterialItem editItem, bool shown)
{
    host_.Bind(label, Item(labelItem));
    host_.Bind(edit, Item(editItem));
    edit.SetInputMode(EditInputMode::UnsignedDecimal);
    edit.SetUnit(MeasureUnit::Mm, false);
    edit.AddSpinArrows(0, 5, 0.05);
    label.Show(shown);
    edit.Show(shown);
}

void CQN_VeskCutSettingsMaterialControls4::AttachBladeOffsetEdit()
{
    AttachMillimetreEdit(bladeOffsetLabel_, bladeOffsetEdit_, MaterialItem::BladeOffsetLabel,
                         MaterialItem::BladeOffsetEdit, featuresA_.Has(kBladeOffsetEdit));
}

void CQN_VeskCutSettingsMaterialControls4::AttachBladeOffsetList()
{
    host_.Bind(bladeOffsetLabel_, Item(MaterialItem::BladeOffsetLabel));
    host_.Bind(bladeOffsetList_, Item(MaterialItem::BladeOffsetList));
    // Label and list are bound in either case, but shown and filled just for a model with the list
    // feature. The label is the same control that the millimetre box uses.
    if (featuresA_.Has(kBladeOffsetList)) {
        bladeOffsetLabel_.Show(true);
        bladeOffsetList_.Show(true);
        if (CQN_VeskCutterSettings* model = GetMaterialModel())
            Fill(bladeOffsetList_, model->FillBladeOffsetChoices());
    }
}

void CQN_VeskCutSettingsMaterialControls4::AttachOvercutEdit()
{
    AttachMillimetreEdit(overcutLabel_, overcutEdit_, MaterialItem::OvercutLabel, MaterialItem::OvercutEdit,
                         featuresA_.Has(kOvercutEdit));
}

void CQN_VeskCutSettingsMaterialControls4::AttachOvercutList()
{
    host_.Bind(overcutLabel_, Item(MaterialItem::OvercutLabel));
    host_.Bind(overcutList_, Item(MaterialItem::OvercutList));
    if (featuresA_.Has(kOvercutList)) {
        overcutLabel_.Show(true);
        overcutList_.Show(true);
        if (CQN_VeskCutterSettings* model = GetMaterialModel())
            Fill(overcutList_, model->FillOvercutChoices());
    }
}

void CQN_VeskCutSettingsMaterialControls4::AttachQualityList()
{
    host_.Bind(qualityLabel_, Item(MaterialItem::QualityLabel));
    host_.Bind(qualityList_, Item(MaterialItem::QualityList));
    qualityLabel_.Show(true);
    qualityList_.Show(true);
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        Fill(qualityList_, model->FillQualityChoices());
    qualityList_.Enable(!readOnly_);
}

void CQN_VeskCutSettingsMaterialControls4::AttachBladeDepthList()
{
    host_.Bind(bladeDepthLabel_, Item(MaterialItem::BladeDepthLabel));
    host_.Bind(bladeDepthList_, Item(MaterialItem::BladeDepthList));
    bladeDepthLabel_.Show(true);
    bladeDepthList_.Show(true);
    bladeDepthList_.ResetContent();
    const CQN_VeskCutterSettings* model = GetMaterialModel();
    // The list has at least one entry, also without a model or with a count of 0. A count of 3
    // gives "1", "2" and "3". StoreToolData keeps the list index, so the entry "1" is stored as 0.
    const int count = model != nullptr ? std::max(1, model->tool_number_count) : 1;
    for (int i = 1; i <= count; ++i)
        bladeDepthList_.AddString(CQN_WideString::Formatted("%d", i));
    bladeDepthList_.Enable(!readOnly_);
}

void CQN_VeskCutSettingsMaterialControls4::AttachMultiCutList()
{
    // The bit is set here so that the list is shown, stored and enabled also for a model whose
    // word lacks it; RereadFeatureWords keeps it.
    featuresA_ |= kMultiCut;
    host_.Bind(multiCutLabel_, Item(MaterialItem::MultiCutLabel));
    host_.Bind(multiCutList_, Item(MaterialItem::MultiCutList));
    multiCutLabel_.Show(true);
    multiCutList_.Show(true);
    multiCutList_.ResetContent();
    // The order of the entries carries the meaning: index plus 1 is the number of passes. "Off" at
    // index 0 is one pass and "5 times" at index 4 is five.
    for (const char* text : {"Off", "2 times", "3 times", "4 times", "5 times"})
        multiCutList_.AddString(CQN_WideString(text));
    // Continues the count without a gap, 6 at index 5 up to 20 at index 19. ShowListChoices clamps
    // to 1..20 to match, so a longer list needs a change there too.
    for (int passes = 6; passes <= 20; ++passes)
        multiCutList_.AddString(CQN_WideString::Formatted("%d", passes));
    multiCutList_.Enable(!readOnly_);
}

void CQN_VeskCutSettingsMaterialControls4::AttachPrintCutGroups()
{
    // The word is copied first because AttachMultiCutList and AttachHolderControls write to
    // featuresA_ while the groups are being chosen.
    const FeaturesA a = featuresA_;
    if (a.Has(kQuality))
        AttachQualityList();
    if (a.Has(kMultiCut))
        AttachMultiCutList();
    if (a.Has(kHolderControls)) {
        AttachHolderControls();
        host_.Bind(holderLabel_, Item(MaterialItem::HolderLabel));
        holderLabel_.Show(true);
        holderList_.Show(true);
        lineActionList_.Show(true);
        // In this set-up the blade preset, the line action and the prompt box are shown for
        // information and cannot be changed. EnableControls(true) would enable the holder list
        // again, but not the other two.
        for (CQN_Control* fixed :
             std::initializer_list<CQN_Control*>{&holderList_, &lineActionList_, &promptPenColor_})
            fixed->Enable(false);
    }
    if (a.Has(kBladeOffsetEdit))
        AttachBladeOffsetEdit();
    if (a.Has(kBladeOffsetList))
        AttachBladeOffsetList();
    if (a.Has(kOvercutEdit))
        AttachOvercutEdit();
    if (a.Has(kOvercutList))
        AttachOvercutList();
}

void CQN_VeskCutSettingsMaterialControls4::FillToolList()
{
    // A host that allows no tool list gets it hidden, and the two-holder bit stays as it is.
    if (!toolListAllowed_) {
        toolLabel_.Show(false);
        toolList_.Show(false);
        return;
    }
    CQN_VeskCutterSettings* model = GetMaterialModel();
    const int holders = model != nullptr ? model->ToolData().HolderCount() : 0;
    // The bit follows the model's real holder count, and is cleared as well as set, so that it
    // does not linger after a change from a model with two holders to one with a single holder.
    featuresA_ = holders >= 2 ? (featuresA_ | kTwoHolders)
                              : FeaturesA(featuresA_.Bits() & ~static_cast<std::uint32_t>(kTwoHolders));
    Fill(toolList_, brand_.FillToolHolderNames());
    // When the brand names no holders, numbered names stand in: two holders give "Tool 1" and
    // "Tool 2". The index equals the holder number in either case, which OnToolSelected relies on.
    if (toolList_.GetCount() == 0)
        for (int i = 1; i <= holders; ++i)
            toolList_.AddString(CQN_WideString::Formatted("Tool %d", i));
    // With a single holder there is nothing to choose, so the list is hidden. It is still filled,
    // because LoadToolData selects an entry in it and other handlers read the holder from it.
    const bool shown = holders > 1;
    toolLabel_.Show(shown);
    toolList_.Show(shown);
    toolList_.Enable(!readOnly_);
}

void CQN_VeskCutSettingsMaterialControls4::FillCutLineTypeList()
{
    if (!lineTypeAllowed_) {
        lineTypeLabel_.Show(false);
        lineTypeList_.Show(false);
        return;
    }
    // Index 0 must stay Cut and index 1 Draw: LoadToolData sets the choice by these numbers, and
    // OnCutLineTypeSelected and ShowToolData compare with 1.
    lineTypeList_.ResetContent();
    lineTypeList_.AddString(CQN_WideString("Cut"));
    lineTypeList_.AddString(CQN_WideString("Draw (Pen)"));
    lineTypeList_.SetCurSel(0);
}

void CQN_VeskCutSettingsMaterialControls4::FillMaterialPresetList()
{
    // Without a model the list keeps its old content. After a refill the caller has to set the
    // choice again, as LoadToolData and ShowToolData do.
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        Fill(presetList_, model->FillMaterialPresetNames());
    presetList_.Enable(!readOnly_);
}

// --- routing ---------------------------------------------------------------------------

bool CQN_VeskCutSettingsMaterialControls4::OnControlCommand(int id, CommandCode code)
{
    // Buttons and sliders act on whatever code comes with their id. A list acts on a changed
    // selection alone and reports its other notifications as not handled.
    const bool selection = code == CommandCode::SelectionChanged;
    switch (static_cast<MaterialItem>(id)) {
    case MaterialItem::DeletePreset: DeleteMaterialPreset(); return true;
    case MaterialItem::DeleteBladePreset: DeleteBladePreset(); return true;
    case MaterialItem::HolderList:
        if (selection)
            OnBladePresetSelected();
        return selection;
    case MaterialItem::PresetList:
        if (selection)
            OnMaterialPresetSelected();
        return selection;
    // A line action is accepted but not written into the record yet; StoreToolData reads the list
    // when the values are stored.
    case MaterialItem::LineActionList: return selection;
    case MaterialItem::MultiCutList:
        if (selection)
            OnMultiCutSelected();
        return selection;
    case MaterialItem::SpeedSlider: OnSpeedChanged(); return true;
    case MaterialItem::ForceSlider: OnForceChanged(); return true;
    case MaterialItem::BladeOffsetList:
        if (selection)
            OnBladeOffsetIndexSelected();
        return selection;
    case MaterialItem::OvercutList:
        if (selection)
            OnOvercutIndexSelected();
        return selection;
    case MaterialItem::QualityList:
        if (selection)
            OnQualitySelected();
        return selection;
    case MaterialItem::AddPreset: AddMaterialPreset(); return true;
    case MaterialItem::AddBladePreset: AddBladePreset(); return true;
    case MaterialItem::UpSpeedSlider: OnUpSpeedChanged(); return true;
    case MaterialItem::ToolList:
        if (selection)
            OnToolSelected();
        return selection;
    // The six z-axis lists share one handler, which gets the id to find the list and the record
    // field that belongs to it.
    case MaterialItem::StartDepthList:
    case MaterialItem::EndDepthList:
    case MaterialItem::CutSpeedList:
    case MaterialItem::ZUpSpeedList:
    case MaterialItem::PlungeSpeedList:
    case MaterialItem::LiftSpeedList:
        if (selection)
            OnZListSelected(static_cast<MaterialItem>(id));
        return selection;
    case MaterialItem::ReplaceTool: OnReplaceTool(); return true;
    case MaterialItem::PromptPenColor: OnPromptPenColorClicked(); return true;
    case MaterialItem::BladeDepthList:
        if (selection)
            OnBladeDepthSelected();
        return selection;
    case MaterialItem::LineTypeList:
        if (selection)
            OnCutLineTypeSelected();
        return selection;
    case MaterialItem::ScoreSlider: OnScoreForceChanged(); return true;
    default: return false;
    }
}

// Scrolling ends in the same handlers as the slider commands above, so a value takes the same path
// whichever message brings it.
bool CQN_VeskCutSettingsMaterialControls4::OnSliderScroll(int itemId)
{
    switch (static_cast<MaterialItem>(itemId)) {
    case MaterialItem::SpeedSlider: OnSpeedChanged(); return true;
    case MaterialItem::ForceSlider: OnForceChanged(); return true;
    case MaterialItem::ScoreSlider: OnScoreForceChanged(); return true;
    case MaterialItem::UpSpeedSlider: OnUpSpeedChanged(); return true;
    default: return false;
    }
}

bool CQN_VeskCutSettingsMaterialControls4::OnStepperStep(int itemId, int direction)
{
    // The size of the direction does not count, just its sign, and 0 steps down: 3 moves one
    // position up, 0 and -2 move one down.
    const int delta = direction < 1 ? -1 : 1;
    CQN_ControlSlider* slider = nullptr;
    void (CQN_VeskCutSettingsMaterialControls4::*changed)() = nullptr;
    switch (static_cast<MaterialItem>(itemId)) {
    case MaterialItem::ForceStepper: slider = &forceSlider_; changed = &CQN_VeskCutSettingsMaterialControls4::OnForceChanged; break;
    case MaterialItem::SpeedStepper: slider = &speedSlider_; changed = &CQN_VeskCutSettingsMaterialControls4::OnSpeedChanged; break;
    case MaterialItem::UpSpeedStepper: slider = &upSpeedSlider_; changed = &CQN_VeskCutSettingsMaterialControls4::OnUpSpeedChanged; break;
    case MaterialItem::ScoreStepper: slider = &scoreSlider_; changed = &CQN_VeskCutSettingsMaterialControls4::OnScoreForceChanged; break;
    default: return false;
    }
    // The slider is moved first because the handler takes the new value from its position. If that
    // gives the value the record already has, record and presets stay as they are.
    slider->SetPos(slider->GetPos() + delta);
    (this->*changed)();
    return true;
}

bool CQN_VeskCutSettingsMaterialControls4::OnEditValueChanged(CQN_Control* edit)
{
    // Typing into the offset or overcut box changes three things in turn: the record's length, the
    // blade preset that fits it, and the material preset if it carries that length. False means
    // that the edit is not one of the two boxes or that there is no record; true means handled,
    // also when nothing had to change.
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (current_ == nullptr || model == nullptr)
        return false;
    const bool offset = edit == &bladeOffsetEdit_;
    if (!offset && edit != &overcutEdit_)
        return false;
    double mm = 0;
    auto& box = offset ? bladeOffsetEdit_ : overcutEdit_;
    // Text that is no number, or is negative, is taken as input still under way: the record keeps
    // its last length and nothing is reported.
    if (!box.TryGetValue(mm) || mm < 0)
        return true;
    // Whole steps as the presets keep them.
    using Record = CQN_VeskCutterSettingsToolData;
    double& field = offset ? current_->bl_off : current_->bl_ov;
    const auto oldSteps = Record::WholeSteps(field);
    // The record keeps the exact length, while the presets compare whole steps. At uix 1016, going
    // from 0.25 to 0.26 mm changes the field from 10 to 10.4; if both come to the same whole
    // steps, the finer value stays in the record and the presets are left alone.
    field = MmToSteps(*model, mm);
    const auto newSteps = Record::WholeSteps(field);
    if (newSteps == oldSteps)
        return true;
    CQN_VeskBladePresetManager* blades = model->GetBladePresetManager();
    CQN_VeskBladePreset* found = nullptr;
    if (blades != nullptr && current_->GetBladePreset() != nullptr) {
        // The search starts from a copy of the record's blade preset with just this one length
        // replaced, so a match has to suit the blade in use and not merely the typed value. The
        // preset itself is not altered.
        CQN_VeskBladePreset probe;
        probe.CopyFrom(*current_->GetBladePreset());
        (offset ? probe.bo : probe.ov) = newSteps;
        probe.flags |= static_cast<std::uint32_t>(offset ? BladeFlag::Offset : BladeFlag::Overcut);
        found = blades->FindMatch(&probe, nullptr);
        if (found != nullptr) {
            current_->AttachPresets(current_->GetMaterialPreset(), found);
            holderList_.SetCurSel(blades->IndexOf(found));
        }
    }
    CQN_VeskCutMaterialPreset* preset = current_->GetMaterialPreset();
    const MaterialFlag flag = offset ? MaterialFlag::Offset : MaterialFlag::Overcut;
    // A material preset that does not carry this length, or already has the new value, still fits
    // the record. The typed length then stays in the record alone.
    if (preset == nullptr || !preset->Has(flag) || (offset ? preset->bo : preset->ov) == newSteps)
        return true;
    modified_ = true;
    // GetCurrentMaterialPreset also writes the record's values into the preset it returns, so this
    // call is more than a lookup.
    CQN_VeskCutMaterialPreset* currentPreset = GetCurrentMaterialPreset();
    if (currentPreset == nullptr)
        return true;
    (offset ? currentPreset->bo : currentPreset->ov) = newSteps;
    // A preset of the user's own keeps the value in its file at the next save.
    if (!currentPreset->builtIn && !currentPreset->custom)
        if (CQN_VeskCutMaterialPresetManager* presets = model->GetMaterialPresetManager())
            presets->GetSource().SetChanged(true);
    // No blade preset holds the typed value: the custom one of the preset's
    // kind stands for it, a custom cut blade with the record's offsets.
    CQN_VeskBladePreset* blade = found;
    if (blade == nullptr && blades != nullptr) {
        if (currentPreset->type == PresetType::Draw) {
            blade = &blades->CustomDraw();
        } else {
            blade = &blades->CustomCut();
            blade->bo = Record::WholeSteps(current_->bl_off);
            blade->ov = Record::WholeSteps(current_->bl_ov);
            blade->flags |= kBladeSteps;
        }
    }
    // `field` and `other` are references into the record, which is about to take the presets
    // again. Both lengths are therefore copied beforehand, so they can be put back below.
    const double typed = field;
    double& other = offset ? current_->bl_ov : current_->bl_off;
    const double otherBefore = other;
    GiveBackNamingBlade(*currentPreset, blade);
    // The record cuts with what was typed, not with its whole steps, and
    // keeps the other length as it was when its whole steps did not change.
    field = typed;
    if (Record::WholeSteps(other) == Record::WholeSteps(otherBefore))
        other = otherBefore;
    LoadToolData(current_);
    return true;
}

// --- showing -------------------------------------------------------------------------

void CQN_VeskCutSettingsMaterialControls4::SetPrivateToolData(std::unique_ptr<CQN_VeskCutterSettingsToolData> holder0,
                                                              std::unique_ptr<CQN_VeskCutterSettingsToolData> holder1)
{
    // Takes ownership of records that are used in place of the model's. The former private records
    // are destroyed here and current_ is a plain pointer, so SelectToolData has to run before the
    // group's record is used again.
    private0_ = std::move(holder0);
    private1_ = std::move(holder1);
}

CQN_VeskCutterSettingsToolData* CQN_VeskCutSettingsMaterialControls4::GetPrivateToolData(int holder) const
{
    return holder == 1 ? private1_.get() : holder == 0 ? private0_.get() : nullptr;
}

void CQN_VeskCutSettingsMaterialControls4::SelectToolData()
{
    if (!attached_)
        return;
    // A private record for holder 0 goes before the model's records, and the model's current
    // holder is then left unchanged.
    if (private0_) {
        LoadToolData(private0_.get());
        return;
    }
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (model == nullptr)
        return;
    // The model is told the holder before its record is fetched, so the model and the controls
    // refer to the same holder.
    model->SetCurrentToolHolder(holderIndex_);
    if (CQN_VeskCutterSettingsToolData* record = model->ToolData().GetToolData(holderIndex_))
        LoadToolData(record);
}

// Gives the record to work on when a preset of the other kind is chosen, and marks the data as
// modified. With a private record the kind is switched in that record; otherwise the model's
// holder gets the new kind and becomes current. A negative holder or a missing model gives null.
CQN_VeskCutterSettingsToolData* CQN_VeskCutSettingsMaterialControls4::ToolDataForHolder(int holder, bool draw)
{
    modified_ = true;
    if (private0_) {
        private0_->SetToolKind(draw ? ToolKind::Pen : ToolKind::Blade);
        return private0_.get();
    }
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (holder < 0 || model == nullptr)
        return nullptr;
    model->ToolData().SetHolderKind(holder, draw ? ToolKind::Pen : ToolKind::Blade);
    model->SetCurrentToolHolder(holder);
    CQN_VeskCutterSettingsToolData* record = draw ? model->GetDrawToolData(holder) : model->GetCutToolData(holder);
    // A holder without a record of the wanted kind falls back to the one of holder 0. That can be
    // null too, so callers keep their old record in that case.
    return record != nullptr ? record : (draw ? model->GetDrawToolData(0) : model->GetCutToolData(0));
}

// Gives the text for a slider, preferring the stored value when the slider could not show it
// exactly. With a range of 1 to 30 and a stored position of 35 the slider stands at 30 and the
// text is made for 35; once the user moves it to 29, the text is for 29.
CQN_WideString CQN_VeskCutSettingsMaterialControls4::SliderText(const CQN_ControlSlider& slider,
                                                                const std::int32_t* stored, StepRange range,
                                                                bool speed)
{
    int position = slider.GetPos();
    if (stored != nullptr) {
        const int own = speed ? brand_.SpeedToPosition(*stored) : brand_.ForceToPosition(*stored);
        // std::clamp needs a lower bound that is not above the upper one. The inner max keeps that
        // true for an empty or reversed range, which then shrinks to its low value.
        if (std::clamp(own, range.low, std::max(range.low, range.high)) == position)
            position = own;
    }
    return speed ? brand_.FormatSpeed(position) : brand_.FormatForce(position);
}

void CQN_VeskCutSettingsMaterialControls4::ShowSlider(CQN_ControlSlider& slider, CQN_ControlStaticText& text,
                                                      int value, bool speed)
{
    const int position = speed ? brand_.SpeedToPosition(value) : brand_.ForceToPosition(value);
    // Moving the slider from code may come back as a change message. The flag makes the slider
    // handlers return, so that showing a record does not write a slider position back over its
    // value.
    suppressSliders_ = true;
    slider.SetPos(position);
    suppressSliders_ = false;
    // The text is made from the converted value, not from the slider's position read back, so a
    // value beyond the slider's range can still be read in full.
    text.SetText(speed ? brand_.FormatSpeed(position) : brand_.FormatForce(position));
}

// Makes the record current and shows it in the controls. Showing is not free of side effects: a
// record whose blade preset is not listed or is of the wrong kind gets another one attached, and
// its material preset is settled here too. Presets are dealt with in lists filled just before, so
// that the indexes fit.
void CQN_VeskCutSettingsMaterialControls4::LoadToolData(CQN_VeskCutterSettingsToolData* record)
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (record == nullptr || model == nullptr)
        return;
    current_ = record;
    FillMaterialPresetList();
    CQN_VeskCutMaterialPresetManager* presets = model->GetMaterialPresetManager();
    int presetIndex = -1;
    const bool draw = record->GetToolKind() == ToolKind::Pen;
    if (presets != nullptr)
        presetIndex = record->TakeMaterialPresetOfItsKind(*presets);
    toolList_.SetCurSel(std::max(0, record->holderIndex));
    lineTypeList_.SetCurSel(draw ? 1 : 0);
    // The list has the built-in presets first, and only a preset of the user's own can be deleted.
    // With the first user index at 12, entry 11 hides the button and entry 12 shows it.
    if (featuresA_.Has(kMaterialSection) && presets != nullptr)
        deletePreset_.Show(presetIndex >= presets->GetFirstUserIndex());
    presetList_.SetCurSel(presetIndex);

    const FeaturesB b = featuresB_;
    if (featuresA_.Has(kSpeedGroup))
        ShowSlider(speedSlider_, speedText_, record->spc, true);
    if (b.Has(kUpSpeedGroup))
        ShowSlider(upSpeedSlider_, upSpeedText_, record->spu, true);
    if (featuresA_.Has(kForceGroup))
        ShowSlider(forceSlider_, forceText_, record->prs, false);
    // A pen does not score, so for a draw record the score controls are hidden although their
    // slider is still set. The stepper must also stay hidden in read-only mode.
    if (b.Has(kScoreGroup)) {
        ShowSlider(scoreSlider_, scoreText_, record->prsc, false);
        for (CQN_Control* control : std::initializer_list<CQN_Control*>{&scoreLabel_, &scoreSlider_, &scoreText_})
            control->Show(!draw);
        scoreStepper_.Show(!draw && !readOnly_);
    }
    ShowOffsets(*model, *record);

    if (featuresA_.Has(kHolderControls)) {
        if (CQN_VeskBladePresetManager* blades = model->GetBladePresetManager()) {
            int index = record->GetBladePreset() != nullptr ? blades->IndexOf(record->GetBladePreset()) : -1;
            const CQN_VeskBladePreset* blade = index >= 0 ? record->GetBladePreset() : nullptr;
            if (featuresA_.Has(kBladeOffsetEdit))
                deleteBladePreset_.Show(blade != nullptr && blades->IsUserPreset(blade));
            // The blade has to be in the list and of the record's kind, pen or cut. If not, the
            // custom preset of the right kind takes its place and is attached to the record, so
            // that list and record name the same one.
            if (blade == nullptr || (blade->type == PresetType::Draw) != draw) {
                CQN_VeskBladePreset* fallback = draw ? &blades->CustomDraw() : &blades->CustomCut();
                index = blades->IndexOf(fallback);
                // A model that lists only its own presets offers no custom
                // one: its first preset of the record's kind stands in, so
                // the list names the preset the record holds.
                const bool listed = index >= 0 && (index < blades->GetMachinePresetCount() ||
                                                   model->list_user_blade_presets);
                if (!listed)
                    for (int i = 0; i < blades->GetMachinePresetCount(); ++i)
                        if (CQN_VeskBladePreset* own = blades->GetMachinePresetAt(i);
                            own != nullptr && (own->type == PresetType::Draw) == draw) {
                            fallback = own;
                            index = i;
                            break;
                        }
                record->AttachPresets(record->GetMaterialPreset(), fallback);
            }
            holderList_.SetCurSel(index);
        }
        ShowLineActionList(*record);
    }
    ShowListChoices(*record);
    // The host's hook comes last, when the record's values, presets and visibility are in place.
    OnToolDataShown();
}

void CQN_VeskCutSettingsMaterialControls4::ShowOffsets(CQN_VeskCutterSettings& model,
                                                       const CQN_VeskCutterSettingsToolData& record)
{
    if (featuresA_.Has(kBladeOffsetEdit))
        bladeOffsetEdit_.SetDouble(StepsToMm(model, record.bl_off), 0, 2, true);
    else if (featuresA_.Has(kBladeOffsetList))
        bladeOffsetList_.SetCurSel(record.bl_offi);
    if (featuresA_.Has(kOvercutEdit))
        overcutEdit_.SetDouble(StepsToMm(model, record.bl_ov), 0, 2, true);
    else if (featuresA_.Has(kOvercutList))
        overcutList_.SetCurSel(record.bl_ovi);
}

void CQN_VeskCutSettingsMaterialControls4::ShowListChoices(const CQN_VeskCutterSettingsToolData& record)
{
    const FeaturesB b = featuresB_;
    if (featuresA_.Has(kQuality))
        qualityList_.SetCurSel(record.qi);
    if (b.Has(kBladeDepth))
        bladeDepthList_.SetCurSel(record.bd);
    // A pass count outside the list is pulled to its ends: 0 selects "Off" at index 0, and 25
    // selects the entry "20" at index 19.
    if (featuresA_.Has(kMultiCut))
        multiCutList_.SetCurSel(std::clamp(record.multic, 1, 20) - 1);
    if (b.Has(kDepthLists)) {
        // The z-axis fields count from 1, so a stored 3 selects index 2. A stored 0 gives -1, no
        // selection, and StoreToolData turns that back into 0.
        startDepthList_.SetCurSel(record.zdepth0 - 1);
        endDepthList_.SetCurSel(record.zdepth1 - 1);
        // With one pass there is just one depth, so the start depth list serves as the cutting
        // depth and the end depth is hidden. The labels depend on the pass count, which is why
        // OnMultiCutSelected loads the record again.
        const bool onePass = record.multic <= 1;
        startDepthLabel_.SetText(CQN_WideString(onePass ? "Cutting Depth:" : "Start depth:"));
        endDepthLabel_.Show(!onePass);
        endDepthList_.Show(!onePass);
    }
    if (b.Has(kPlungeLists)) {
        plungeSpeedList_.SetCurSel(record.sp_plunge - 1);
        liftSpeedList_.SetCurSel(record.sp_lift - 1);
    }
    if (b.Has(kCutSpeedList))
        cutSpeedList_.SetCurSel(record.spc - 1);
    if (b.Has(kZUpSpeedList))
        zUpSpeedList_.SetCurSel(record.spu - 1);
}

void CQN_VeskCutSettingsMaterialControls4::ShowToolData(CQN_VeskCutterSettingsToolData* record)
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (record == nullptr || model == nullptr)
        return;
    const bool draw = record->GetToolKind() == ToolKind::Pen;
    FillMaterialPresetList();
    if (CQN_VeskCutMaterialPresetManager* presets = model->GetMaterialPresetManager()) {
        // A preset that the manager does not list gives way to the custom one of the record's
        // kind. The call that fetches it also sets the index, so list and record stay in step.
        int index = record->GetMaterialPreset() != nullptr ? presets->IndexOf(record->GetMaterialPreset()) : -1;
        if (index < 0) {
            CQN_VeskCutMaterialPreset* custom =
                draw ? presets->GetCustomPresetForDraw(&index) : presets->GetCustomPresetForCut(&index);
            if (custom != nullptr)
                record->SetMaterialPreset(custom);
        }
        presetList_.SetCurSel(index);
        presetShown_ = true;
    }
    if (featuresA_.Has(kSpeedGroup))
        ShowSlider(speedSlider_, speedText_, record->spc, true);
    if (featuresB_.Has(kUpSpeedGroup))
        ShowSlider(upSpeedSlider_, upSpeedText_, record->spu, true);
    if (featuresA_.Has(kForceGroup))
        ShowSlider(forceSlider_, forceText_, record->prs, false);
    if (featuresB_.Has(kScoreGroup))
        ShowSlider(scoreSlider_, scoreText_, record->prsc, false);
    ShowOffsets(*model, *record);
    if (featuresA_.Has(kHolderControls)) {
        if (CQN_VeskBladePresetManager* blades = model->GetBladePresetManager()) {
            CQN_VeskBladePreset* blade = record->GetBladePreset();
            int index = blade != nullptr ? blades->IndexOf(blade) : -1;
            const bool customCut = blade == &blades->CustomCut();
            if (index < 0 || (customCut && !model->list_user_blade_presets)) {
                // The stand-in: the custom cut preset where the user keeps
                // presets of his own, else the custom pen for a pen line,
                // else the machine's first preset.
                if (model->list_user_blade_presets)
                    blade = &blades->CustomCut();
                else if (lineTypeList_.GetCurSel() == 1)
                    blade = &blades->CustomDraw();
                else
                    blade = blades->GetMachinePresetAt(0);
                index = blades->IndexOf(blade);
                if (index >= 0)
                    blade = blades->SelectPresetByIndex(index);
                record->AttachPresets(record->GetMaterialPreset(), blade);
            }
            // The record shown takes the preset of the list; the current
            // record of the controls stays as it is.
            holderList_.SetCurSel(index);
            ShowLineActionList(*record);
        }
    }
    ShowListChoices(*record);
    OnToolDataShown();
}

void CQN_VeskCutSettingsMaterialControls4::SyncLineTypeToPreset()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskCutMaterialPresetManager* presets = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
    const CQN_VeskCutMaterialPreset* preset = presets != nullptr ? presets->GetPresetAt(presetList_.GetCurSel()) : nullptr;
    // Without a preset at the chosen index the line type stays as shown. Otherwise just the list
    // is changed; the record's and the holder's kind are left to the caller.
    if (preset == nullptr)
        return;
    lineTypeList_.SetCurSel(preset->type == PresetType::Draw ? 1 : 0);
}

void CQN_VeskCutSettingsMaterialControls4::ShowLineActionList(CQN_VeskCutterSettingsToolData& record)
{
    lineActionList_.ResetContent();
    CQN_VeskCutterSettings* model = GetMaterialModel();
    // The same index means different things for the two kinds: 1 is "Draw draw+cut lines" for a
    // pen but "Cut cut lines" for a blade. StoreToolData decodes the index by the record's kind,
    // so entries and order here have to match it.
    if (record.GetToolKind() == ToolKind::Pen) {
        lineActionList_.AddString(CQN_WideString("Draw draw lines"));
        lineActionList_.AddString(CQN_WideString("Draw draw+cut lines"));
        promptPenColor_.Show(true);
        lineActionList_.SetCurSel(record.force_cd ? 1 : 0);
        // Offset and overcut belong to a blade, so they and the Add button for blade presets go
        // away for a pen. The blade branch below brings them back as far as the model has them.
        ShowBladeOffset(false);
        ShowOvercutEdit(false);
        overcutLabel_.Show(false);
        overcutList_.Show(false);
        ShowAddBladePreset(false);
        return;
    }
    lineActionList_.AddString(CQN_WideString("Blade/Pen Prompt"));
    lineActionList_.AddString(CQN_WideString("Cut cut lines"));
    lineActionList_.AddString(CQN_WideString("Cut cut+draw lines"));
    promptPenColor_.Show(false);
    // Prompting and cutting the draw lines exclude each other, and the prompt wins. A record with
    // both set shows index 0 and loses force_cd here, so this method can change the record it
    // shows.
    if (record.bp_prompt)
        record.force_cd = false;
    lineActionList_.SetCurSel(record.bp_prompt ? 0 : record.force_cd ? 2 : 1);
    ShowAddBladePreset(model != nullptr && model->list_user_blade_presets);
    ShowBladeOffset(featuresA_.Has(kBladeOffsetEdit) || featuresA_.Has(kBladeOffsetList));
    const bool overcut = featuresA_.Has(kOvercutEdit) || featuresA_.Has(kOvercutList);
    overcutLabel_.Show(overcut);
    // The box wins over the list here too, so the two are not shown together for a model with both
    // features.
    overcutEdit_.Show(featuresA_.Has(kOvercutEdit));
    overcutList_.Show(!featuresA_.Has(kOvercutEdit) && featuresA_.Has(kOvercutList));
}

void CQN_VeskCutSettingsMaterialControls4::ShowAddBladePreset(bool show)
{
    addBladePreset_.Show(show);
    // The hidden Delete button keeps its room just while Add is visible, so Add does not move when
    // Delete appears; with both hidden no gap is left.
    deleteBladePreset_.KeepRoomWhenHidden(show);
}

void CQN_VeskCutSettingsMaterialControls4::ShowBladeOffset(bool show)
{
    bladeOffsetLabel_.Show(show);
    // Only the variant the model uses is touched, with the box tested first. The other control
    // stays as the Attach methods left it.
    if (featuresA_.Has(kBladeOffsetEdit))
        bladeOffsetEdit_.Show(show);
    else if (featuresA_.Has(kBladeOffsetList))
        bladeOffsetList_.Show(show);
}

void CQN_VeskCutSettingsMaterialControls4::ShowOvercutEdit(bool show)
{
    overcutEdit_.Show(show);
}

// --- storing ---------------------------------------------------------------------------

bool CQN_VeskCutSettingsMaterialControls4::StoreToolData()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    // Having nothing to store counts as success, so a group that was not attached or has no record
    // does not hold up the host.
    if (!attached_ || current_ == nullptr || model == nullptr)
        return true;
    double mm = 0;
    if (featuresA_.Has(kBladeOffsetEdit)) {
        // A box that cannot be read or holds a negative number leaves the record's last good
        // length in place; it does not become 0.
        if (bladeOffsetEdit_.TryGetValue(mm) && mm >= 0)
            current_->bl_off = MmToSteps(*model, mm);
    } else if (featuresA_.Has(kBladeOffsetList)) {
        // Without a selection the list gives -1, which is stored as code 0.
        current_->bl_offi = std::max(0, bladeOffsetList_.GetCurSel());
    }
    if (featuresA_.Has(kOvercutEdit)) {
        if (overcutEdit_.TryGetValue(mm) && mm >= 0)
            current_->bl_ov = MmToSteps(*model, mm);
    } else if (featuresA_.Has(kOvercutList)) {
        current_->bl_ovi = std::max(0, overcutList_.GetCurSel());
    }
    if (featuresA_.Has(kHolderControls)) {
        // The index is read by the record's kind, the counterpart of ShowLineActionList. For a
        // blade, 0 sets the prompt, 1 clears both flags and 2 sets force_cd. Without a selection
        // the flags keep their values.
        const int action = lineActionList_.GetCurSel();
        if (current_->GetToolKind() == ToolKind::Pen) {
            if (action >= 0)
                current_->force_cd = action == 1;
        } else if (action >= 0) {
            current_->bp_prompt = action == 0;
            current_->force_cd = action == 2;
        }
        const CQN_VeskBladePreset* blade = current_->GetBladePreset();
        // Derived anew from the attached blade preset at each store, so a kind left from an
        // earlier blade cannot remain. The first flag found decides: flags of 0x180 give 1, 0x200
        // alone gives 3, and none of them gives 0.
        current_->blade_kind = 0;
        if (blade != nullptr) {
            if ((blade->flags & 0x80) != 0)
                current_->blade_kind = 1;
            else if ((blade->flags & 0x100) != 0)
                current_->blade_kind = 2;
            else if ((blade->flags & 0x200) != 0)
                current_->blade_kind = 3;
        }
    }
    if (featuresA_.Has(kMultiCut)) {
        const int selection = multiCutList_.GetCurSel();
        current_->multic = selection >= 0 ? selection + 1 : 1;
    }
    if (featuresA_.Has(kQuality))
        current_->qi = std::max(0, qualityList_.GetCurSel());
    if (featuresB_.Has(kBladeDepth))
        current_->bd = std::max(0, bladeDepthList_.GetCurSel());
    if (featuresB_.Has(kDepthLists)) {
        current_->zdepth0 = startDepthList_.GetCurSel() + 1;
        current_->zdepth1 = endDepthList_.GetCurSel() + 1;
    }
    if (featuresB_.Has(kPlungeLists)) {
        current_->sp_plunge = plungeSpeedList_.GetCurSel() + 1;
        current_->sp_lift = liftSpeedList_.GetCurSel() + 1;
    }
    // Sliders write their values the moment they move, so StoreToolData does not read them. The
    // speed lists are read here, and for a model that has them their index plus 1 is what the
    // shared speed fields end up with.
    if (featuresB_.Has(kCutSpeedList))
        current_->spc = cutSpeedList_.GetCurSel() + 1;
    if (featuresB_.Has(kZUpSpeedList))
        current_->spu = zUpSpeedList_.GetCurSel() + 1;
    return true;
}

// Returns the material preset that stands for the record, or the custom one of its kind if it has
// none, and first writes the record's current values into it. Call it to update the preset, not
// just to look at it: the preset is changed on return. It gives null without a record or a preset
// manager.
CQN_VeskCutMaterialPreset* CQN_VeskCutSettingsMaterialControls4::GetCurrentMaterialPreset()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskCutMaterialPresetManager* presets = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
    if (presets == nullptr || current_ == nullptr)
        return nullptr;
    CQN_VeskCutMaterialPreset* preset = current_->GetMaterialPreset();
    if (preset == nullptr)
        preset = current_->GetToolKind() == ToolKind::Pen ? &presets->CustomDraw() : &presets->CustomCut();
    current_->WriteToMaterialPreset(preset, false);
    return preset;
}

// --- the changes of one value ------------------------------------------------------------

void CQN_VeskCutSettingsMaterialControls4::AfterValueChanged(bool fromList, bool presetCarries, bool presetSame)
{
    if (current_ == nullptr)
        return;
    // A choice from a list needs no preset work when the preset has the same value or does not
    // carry that value at all. If 3 passes are chosen, a preset without passes or with 3 passes
    // stays untouched, while one with 2 passes goes on. Sliders pass fromList as false and go on
    // in any case.
    if (fromList && current_->GetMaterialPreset() != nullptr && (presetSame || !presetCarries))
        return;
    modified_ = true;
    // The blade preset is handed back together with the changed material preset, so a new speed or
    // force does not change the blade in use.
    if (CQN_VeskCutMaterialPreset* preset = GetCurrentMaterialPreset())
        current_->AttachPresets(preset, current_->GetBladePreset());
    LoadToolData(current_);
}

bool CQN_VeskCutSettingsMaterialControls4::TakeSliderStep(CQN_ControlSlider& slider, CQN_ControlStaticText& text,
                                                         bool force, std::int32_t& field)
{
    // The text follows the slider in either case, but the return value is true only if the
    // record's field changed. A message for an unchanged position therefore causes no preset
    // update and no reload. `field` refers straight into the current record.
    const int position = slider.GetPos();
    text.SetText(force ? brand_.FormatForce(position) : brand_.FormatSpeed(position));
    const int value = force ? brand_.PositionToForce(position) : brand_.PositionToSpeed(position);
    if (value == field)
        return false;
    field = value;
    return true;
}

void CQN_VeskCutSettingsMaterialControls4::OnSpeedChanged()
{
    // suppressSliders_ is set while ShowSlider moves the slider. Without this test, loading a
    // record would come back here as if the user had changed the speed.
    if (suppressSliders_ || current_ == nullptr)
        return;
    if (!TakeSliderStep(speedSlider_, speedText_, false, current_->spc))
        return;
    // Without an up-speed slider of its own the up speed follows.
    if (!featuresB_.Has(kUpSpeedGroup))
        current_->spu = current_->spc;
    AfterValueChanged(false, true, false);
}

void CQN_VeskCutSettingsMaterialControls4::OnUpSpeedChanged()
{
    if (suppressSliders_ || current_ == nullptr)
        return;
    if (TakeSliderStep(upSpeedSlider_, upSpeedText_, false, current_->spu))
        AfterValueChanged(false, true, false);
}

void CQN_VeskCutSettingsMaterialControls4::OnForceChanged()
{
    if (suppressSliders_ || current_ == nullptr)
        return;
    if (TakeSliderStep(forceSlider_, forceText_, true, current_->prs))
        AfterValueChanged(false, true, false);
}

void CQN_VeskCutSettingsMaterialControls4::OnScoreForceChanged()
{
    if (suppressSliders_ || current_ == nullptr)
        return;
    if (TakeSliderStep(scoreSlider_, scoreText_, true, current_->prsc))
        AfterValueChanged(false, true, false);
}

void CQN_VeskCutSettingsMaterialControls4::OnMultiCutSelected()
{
    if (current_ == nullptr)
        return;
    const int selection = multiCutList_.GetCurSel();
    const int passes = selection >= 0 ? selection + 1 : 1;
    if (passes == current_->multic)
        return;
    current_->multic = passes;
    const CQN_VeskCutMaterialPreset* preset = current_->GetMaterialPreset();
    // Tells AfterValueChanged whether the material preset carries a pass count and whether it
    // equals the new one. It may return before its own reload when the preset still fits, which is
    // why the record is loaded below for models with depth lists.
    AfterValueChanged(true, preset != nullptr && preset->Has(MaterialFlag::Passes),
                      preset != nullptr && preset->passes == passes);
    if (current_->GetMaterialPreset() != nullptr && featuresB_.Has(kDepthLists))
        LoadToolData(current_); // the depth labels follow the passes
}

void CQN_VeskCutSettingsMaterialControls4::StoreListChoice(CQN_ControlDropList& list, int first, std::int32_t& field,
                                                          MaterialFlag flag,
                                                          std::int32_t CQN_VeskCutMaterialPreset::*presetField)
{
    // The value is index plus `first`: index 2 gives 2 in a list counted from 0 and 3 in one
    // counted from 1. No selection is index -1 and falls below `first`, so it is ignored, as is
    // the value already stored. The caller has to make sure that there is a current record.
    const int value = list.GetCurSel() + first;
    if (value < first || value == field)
        return;
    field = value;
    const CQN_VeskCutMaterialPreset* preset = current_->GetMaterialPreset();
    AfterValueChanged(true, preset != nullptr && preset->Has(flag), preset != nullptr && preset->*presetField == value);
}

void CQN_VeskCutSettingsMaterialControls4::OnQualitySelected()
{
    if (current_ != nullptr)
        StoreListChoice(qualityList_, 0, current_->qi, MaterialFlag::Quality, &CQN_VeskCutMaterialPreset::qi);
}

void CQN_VeskCutSettingsMaterialControls4::OnBladeDepthSelected()
{
    if (current_ != nullptr)
        StoreListChoice(bladeDepthList_, 0, current_->bd, MaterialFlag::BladeDepth, &CQN_VeskCutMaterialPreset::bd);
}

void CQN_VeskCutSettingsMaterialControls4::OnZListSelected(MaterialItem list)
{
    if (current_ == nullptr)
        return;
    // The z-axis lists count from 1.
    using P = CQN_VeskCutMaterialPreset;
    switch (list) {
    case MaterialItem::StartDepthList:
        StoreListChoice(startDepthList_, 1, current_->zdepth0, MaterialFlag::StartDepth, &P::startDepth);
        break;
    case MaterialItem::EndDepthList:
        StoreListChoice(endDepthList_, 1, current_->zdepth1, MaterialFlag::EndDepth, &P::endDepth);
        break;
    case MaterialItem::CutSpeedList:
        StoreListChoice(cutSpeedList_, 1, current_->spc, MaterialFlag::Speed, &P::speed);
        break;
    case MaterialItem::ZUpSpeedList:
        StoreListChoice(zUpSpeedList_, 1, current_->spu, MaterialFlag::UpSpeed, &P::upSpeed);
        break;
    case MaterialItem::PlungeSpeedList:
        StoreListChoice(plungeSpeedList_, 1, current_->sp_plunge, MaterialFlag::PlungeSpeed, &P::plungeSpeed);
        break;
    case MaterialItem::LiftSpeedList:
        StoreListChoice(liftSpeedList_, 1, current_->sp_lift, MaterialFlag::LiftSpeed, &P::liftSpeed);
        break;
    default: break;
    }
}

CQN_VeskBladePreset* CQN_VeskCutSettingsMaterialControls4::FindBladePresetWithCode(bool offset, int code)
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskBladePresetManager* blades = model != nullptr ? model->GetBladePresetManager() : nullptr;
    if (blades == nullptr || current_ == nullptr)
        return nullptr;
    // A record without a blade preset is compared as an empty cut blade.
    CQN_VeskBladePreset probe;
    if (const CQN_VeskBladePreset* blade = current_->GetBladePreset())
        probe.CopyFrom(*blade);
    const auto bit = [](BladeFlag f) { return static_cast<std::uint32_t>(f); };
    // The probe names the setting by its code alone; the flag for the same setting in steps is
    // taken out. Otherwise the probe would carry both the new code and the old length.
    if (offset) {
        probe.boi = code;
        probe.flags = (probe.flags & ~bit(BladeFlag::Offset)) | bit(BladeFlag::OffsetCode);
    } else {
        probe.ovi = code;
        probe.flags = (probe.flags & ~bit(BladeFlag::Overcut)) | bit(BladeFlag::OvercutCode);
    }
    return blades->FindMatch(&probe, nullptr);
}

void CQN_VeskCutSettingsMaterialControls4::GiveBackNamingBlade(CQN_VeskCutMaterialPreset& preset,
                                                              CQN_VeskBladePreset* blade)
{
    if (current_ == nullptr)
        return;
    // The order matters: the preset names the blade before the record takes the preset, so the
    // record does not meet the old blade name. The attach that follows fixes exactly this blade in
    // the record. With no blade, the record keeps what the preset brings.
    preset.AssignBladePreset(blade);
    current_->SetMaterialPreset(&preset);
    if (blade != nullptr)
        current_->AttachPresets(&preset, blade);
}

void CQN_VeskCutSettingsMaterialControls4::OnBladeOffsetIndexSelected()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskBladePresetManager* blades = model != nullptr ? model->GetBladePresetManager() : nullptr;
    const int index = bladeOffsetList_.GetCurSel();
    // Choosing the entry the record already has does nothing, so the reload at the end cannot lead
    // to another round of changes.
    if (current_ == nullptr || index < 0 || index == current_->bl_offi)
        return;
    CQN_VeskBladePreset* blade = FindBladePresetWithCode(true, index);
    if (blade == nullptr && blades != nullptr) {
        // With no fitting preset the custom one of the record's kind takes the code. That object
        // belongs to the manager, so the change is seen wherever the custom preset is used.
        blade = current_->GetToolKind() == ToolKind::Pen ? &blades->CustomDraw() : &blades->CustomCut();
        blade->boi = index;
    }
    if (blade != nullptr)
        current_->AttachPresets(current_->GetMaterialPreset(), blade);
    const CQN_VeskCutMaterialPreset* preset = current_->GetMaterialPreset();
    if (preset != nullptr && preset->Has(MaterialFlag::OffsetCode) && preset->boi != index) {
        modified_ = true;
        if (CQN_VeskCutMaterialPreset* currentPreset = GetCurrentMaterialPreset()) {
            currentPreset->boi = index;
            GiveBackNamingBlade(*currentPreset, blade);
        }
    }
    // Written after the presets are attached, so the chosen index stands whatever values they
    // brought to the record.
    current_->bl_offi = index;
    LoadToolData(current_);
}

void CQN_VeskCutSettingsMaterialControls4::OnOvercutIndexSelected()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskBladePresetManager* blades = model != nullptr ? model->GetBladePresetManager() : nullptr;
    const int index = overcutList_.GetCurSel();
    if (current_ == nullptr || index < 0 || index == current_->bl_ovi)
        return;
    // Unlike the offset, an overcut that no blade preset holds does not fall back to a custom one:
    // the record takes the code and keeps its blade. If the material preset does not carry an
    // overcut code either, the work ends there.
    current_->bl_ovi = index;
    CQN_VeskBladePreset* blade = FindBladePresetWithCode(false, index);
    if (blade != nullptr) {
        current_->AttachPresets(current_->GetMaterialPreset(), blade);
        if (blades != nullptr)
            holderList_.SetCurSel(blades->IndexOf(blade));
    }
    const CQN_VeskCutMaterialPreset* preset = current_->GetMaterialPreset();
    if (preset == nullptr || !preset->Has(MaterialFlag::OvercutCode) || preset->ovi == index)
        return;
    modified_ = true;
    if (CQN_VeskCutMaterialPreset* currentPreset = GetCurrentMaterialPreset()) {
        currentPreset->ovi = index;
        current_->SetMaterialPreset(currentPreset);
        current_->bl_ovi = index;
        // The blade preset found for the overcut stays, whatever blade the
        // material preset names.
        if (blade != nullptr)
            current_->AttachPresets(currentPreset, blade);
    }
    LoadToolData(current_);
}

void CQN_VeskCutSettingsMaterialControls4::OnPromptPenColorClicked()
{
    // For a pen the box sets the prompt flag at once. For a blade the same flag comes from the
    // line action list, and StoreToolData writes it.
    if (current_ != nullptr)
        current_->bp_prompt = promptPenColor_.IsChecked();
}

void CQN_VeskCutSettingsMaterialControls4::OnMaterialPresetSelected()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskCutMaterialPresetManager* presets = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
    if (presets == nullptr || current_ == nullptr)
        return;
    CQN_VeskCutMaterialPreset* preset = presets->GetPresetAt(presetList_.GetCurSel());
    if (preset == nullptr)
        return;
    const bool draw = preset->type == PresetType::Draw;
    // A preset of the other kind first moves the work to the holder's record of that kind, so a
    // pen preset is not put into a cut record. If no such record can be had, the current one
    // stays.
    if ((current_->GetToolKind() == ToolKind::Pen) != draw)
        if (CQN_VeskCutterSettingsToolData* record = ToolDataForHolder(model->GetCurrentToolHolder(), draw))
            current_ = record;
    // Choosing the record's own preset again changes nothing and marks nothing as modified; the
    // reload just brings the controls back to the record.
    if (preset != current_->GetMaterialPreset()) {
        modified_ = true;
        presets->SetCurrentPreset(preset);
        current_->SetMaterialPreset(preset);
    }
    LoadToolData(current_);
}

void CQN_VeskCutSettingsMaterialControls4::OnBladePresetSelected()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskBladePresetManager* blades = model != nullptr ? model->GetBladePresetManager() : nullptr;
    if (blades == nullptr || current_ == nullptr)
        return;
    modified_ = true;
    CQN_VeskBladePreset* blade = blades->GetPresetAt(holderList_.GetCurSel());
    if (blade == nullptr)
        return;
    const bool draw = blade->type == PresetType::Draw;
    // As with material presets, a pen chosen while a blade record is shown switches to the draw
    // record before the preset is set, and the other way round. The holder comes from the tool
    // list, with 0 for no selection.
    if ((current_->GetToolKind() == ToolKind::Pen) != draw)
        if (CQN_VeskCutterSettingsToolData* record = ToolDataForHolder(std::max(0, toolList_.GetCurSel()), draw))
            current_ = record;
    if (blade != current_->GetBladePreset()) {
        current_->SetBladePreset(blade);
        CQN_VeskCutMaterialPreset* preset = current_->GetMaterialPreset();
        // The material preset no longer fits if it names another holder, or if both presets carry
        // an offset and the two differ, such as 10 steps against 12. Then it is made to name the
        // chosen blade; otherwise it is not touched.
        const bool mismatch = preset != nullptr && ((preset->Has(MaterialFlag::Holder) && preset->holderName != blade->name) ||
                                                    (blade->Has(BladeFlag::Offset) && preset->Has(MaterialFlag::Offset) &&
                                                     preset->bo != blade->bo));
        if (mismatch) {
            if (CQN_VeskCutMaterialPreset* currentPreset = GetCurrentMaterialPreset()) {
                currentPreset->bo = blade->bo;
                currentPreset->AssignBladePreset(blade);
                currentPreset->Set(MaterialFlag::Holder);
                current_->SetMaterialPreset(currentPreset);
                // Given back, the preset finds a user's blade preset by its
                // values, and the first preset holding them may be another
                // one; the record keeps the blade chosen when it holds the
                // same values, so what is cut stays the same.
                const CQN_VeskBladePreset* found = current_->GetBladePreset();
                if (found != nullptr && found != blade && HoldsTheSameBladeValues(*blade, *found))
                    current_->AttachPresets(currentPreset, blade);
            }
        }
    }
    LoadToolData(current_);
}

void CQN_VeskCutSettingsMaterialControls4::OnToolSelected()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (!attached_ || model == nullptr)
        return;
    // No selection, as with an empty tool list, counts as holder 0.
    const int holder = std::max(0, toolList_.GetCurSel());
    model->SetCurrentToolHolder(holder);
    CQN_VeskCutterSettingsToolData* record = nullptr;
    // Once private records are in use, they are asked first. A holder without one falls back to
    // the model's record, and if that is missing as well LoadToolData ignores the null and the old
    // record stays shown.
    if (private0_ || private1_)
        record = holder == 1 ? private1_.get() : private0_.get();
    if (record == nullptr)
        record = model->ToolData().GetToolData(holder);
    LoadToolData(record);
}

void CQN_VeskCutSettingsMaterialControls4::OnCutLineTypeSelected()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (!lineTypeAllowed_ || model == nullptr)
        return;
    const int holder = std::max(0, toolList_.GetCurSel());
    // The holder must exist in the model before its kind is set; otherwise the choice has no
    // effect on the model.
    if (holder >= model->ToolData().HolderCount())
        return;
    const bool draw = lineTypeList_.GetCurSel() == 1;
    // The holder's kind is what the cut reads: the record shown is the one sent.
    model->ToolData().SetHolderKind(holder, draw ? ToolKind::Pen : ToolKind::Blade);
    model->SetCurrentToolHolder(holder);
    CQN_VeskCutterSettingsToolData* record = draw ? model->GetDrawToolData(holder) : model->GetCutToolData(holder);
    LoadToolData(record);
}

// --- presets ----------------------------------------------------------------------------

CQN_VeskPresetDialogHooks& PresetDialogHooks()
{
    // One set of hooks serves the whole process and is made at the first call. An empty hook
    // switches its feature off: the Add methods return at once, and SavePresetFiles has no folder
    // and returns false.
    static CQN_VeskPresetDialogHooks hooks;
    return hooks;
}

void CQN_VeskCutSettingsMaterialControls4::AddMaterialPreset()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskCutMaterialPresetManager* presets = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
    if (!PresetDialogHooks().addMaterialPreset || presets == nullptr || current_ == nullptr)
        return;
    using MF = MaterialFlag;
    CQN_VeskCutMaterialPreset* chosen = presets->GetPresetAt(presetList_.GetCurSel());
    CQN_VeskCutMaterialPreset preset;
    // The record's values come first as a base, then the controls' values replace them one by one.
    // This way the preset also gets what the boxes show and the record does not hold yet.
    current_->WriteToMaterialPreset(&preset, true);
    preset.name = chosen != nullptr ? chosen->name : CQN_WideString();
    preset.type = chosen != nullptr ? chosen->type : PresetType::Cut;
    // The new preset holds what the controls of this model show, and only that.
    std::uint32_t holds = 0;
    const auto hold = [&holds](MF flag) { holds |= Bit(flag); };
    const FeaturesB b = featuresB_;
    if (featuresA_.Has(kSpeedGroup)) {
        preset.speed = brand_.PositionToSpeed(speedSlider_.GetPos());
        hold(MF::Speed);
    }
    if (b.Has(kUpSpeedGroup)) {
        preset.upSpeed = brand_.PositionToSpeed(upSpeedSlider_.GetPos());
        hold(MF::UpSpeed);
    }
    if (featuresA_.Has(kForceGroup)) {
        preset.pressure = brand_.PositionToForce(forceSlider_.GetPos());
        hold(MF::Pressure);
    }
    if (b.Has(kScoreGroup)) {
        preset.secondPressure = brand_.PositionToForce(scoreSlider_.GetPos());
        hold(MF::SecondPressure);
    }
    if (featuresA_.Has(kHolderControls)) {
        // The custom blade, right after the built-in ones, has no name to keep.
        CQN_VeskBladePresetManager* blades = model->GetBladePresetManager();
        const int entry = holderList_.GetCurSel();
        // The index right after the machine presets is the custom blade. With 5 machine presets
        // these are 0 to 4, the custom one is 5 and the user's own begin at 6; choosing 5 leaves
        // the preset without a holder name.
        if (blades != nullptr && entry != blades->GetMachinePresetCount())
            if (const CQN_VeskBladePreset* blade = blades->GetPresetAt(entry)) {
                preset.AssignBladePreset(blade);
                hold(MF::Holder);
            }
    }
    double mm = 0;
    if (featuresA_.Has(kBladeOffsetEdit)) {
        // Adding 0.5 before the cast rounds to the nearest step: 10.4 becomes 10 and 10.6 becomes
        // 11. If the box cannot be read, the value written from the record above remains, and the
        // preset still counts as holding an offset.
        if (bladeOffsetEdit_.TryGetValue(mm))
            preset.bo = static_cast<std::int32_t>(MmToSteps(*model, mm) + 0.5);
        hold(MF::Offset);
    } else if (featuresA_.Has(kBladeOffsetList)) {
        preset.boi = std::max(0, bladeOffsetList_.GetCurSel());
        hold(MF::OffsetCode);
    }
    if (featuresA_.Has(kOvercutEdit)) {
        if (overcutEdit_.TryGetValue(mm))
            preset.ov = static_cast<std::int32_t>(MmToSteps(*model, mm) + 0.5);
        hold(MF::Overcut);
    } else if (featuresA_.Has(kOvercutList)) {
        preset.ovi = std::max(0, overcutList_.GetCurSel());
        hold(MF::OvercutCode);
    }
    if (featuresA_.Has(kQuality)) {
        preset.qi = std::max(0, qualityList_.GetCurSel());
        hold(MF::Quality);
    }
    if (b.Has(kBladeDepth)) {
        preset.bd = std::max(0, bladeDepthList_.GetCurSel());
        hold(MF::BladeDepth);
    }
    if (featuresA_.Has(kMultiCut)) {
        preset.passes = std::max(0, multiCutList_.GetCurSel()) + 1;
        hold(MF::Passes);
    }
    // The z-axis lists count from 1.
    if (b.Has(kDepthLists)) {
        preset.startDepth = startDepthList_.GetCurSel() + 1;
        preset.endDepth = endDepthList_.GetCurSel() + 1;
        hold(MF::StartDepth);
        hold(MF::EndDepth);
    }
    if (b.Has(kPlungeLists)) {
        preset.plungeSpeed = plungeSpeedList_.GetCurSel() + 1;
        preset.liftSpeed = liftSpeedList_.GetCurSel() + 1;
        hold(MF::PlungeSpeed);
        hold(MF::LiftSpeed);
    }
    if (b.Has(kCutSpeedList)) {
        preset.speed = cutSpeedList_.GetCurSel() + 1;
        hold(MF::Speed);
    }
    if (b.Has(kZUpSpeedList)) {
        preset.upSpeed = zUpSpeedList_.GetCurSel() + 1;
        hold(MF::UpSpeed);
    }
    // The flags are replaced and not merged, so whatever WriteToMaterialPreset marked is dropped
    // and the preset claims just the values gathered above.
    preset.flags = holds;
    preset.flags2 = holds;
    // The hook gets the prepared preset as its starting point. False ends the action with lists
    // and record unchanged; after true, the manager's current preset is taken to be the new one.
    if (!PresetDialogHooks().addMaterialPreset(host_, preset, document_, brand_))
        return;
    FillMaterialPresetList();
    int index = -1;
    presets->GetCurrentPreset(&index);
    presetList_.SetCurSel(index);
    deletePreset_.Show(index >= presets->GetFirstUserIndex());
    modified_ = true;
    // The new preset then goes the same way as one picked by the user, so the record takes it and
    // switches its kind if needed.
    OnMaterialPresetSelected();
}

int CQN_VeskCutSettingsMaterialControls4::AddMaterialPresetNamed(const CQN_WideString& name, int speed, int force,
                                                                 bool replace)
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskCutMaterialPresetManager* presets = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
    if (presets == nullptr)
        return -1;
    // A name that is already taken is refused unless `replace` is set. The result is 1 for success
    // and -1 for a missing manager, a refused name or a failed add.
    CQN_VeskCutMaterialPreset* existing = presets->FindUserByName(name, nullptr);
    if (existing != nullptr && !replace)
        return -1;
    auto made = std::make_unique<CQN_VeskCutMaterialPreset>(name, speed, force, PresetType::Cut);
    made->builtIn = false;
    CQN_VeskCutMaterialPreset* preset = existing;
    if (existing != nullptr) {
        // The values are copied into the existing object, which stays where it is, so records that
        // point to this preset remain valid and see the new values.
        existing->CopyFrom(*made);
    } else {
        // The plain pointer is taken before the move, because `made` is empty afterwards. It is
        // used only once the manager has accepted the preset.
        preset = made.get();
        if (!presets->AddUserPreset(std::move(made), 0))
            return -1;
    }
    presets->SetCurrentPreset(preset);
    if (current_ != nullptr)
        current_->SetMaterialPreset(preset);
    FillMaterialPresetList();
    // Marks the presets as changed before the save is tried. A save that fails does not alter the
    // result: the preset is in the list either way.
    presets->SetChanged(true);
    (void)SavePresetFiles();
    return 1;
}

void CQN_VeskCutSettingsMaterialControls4::ApplyPresetSpeed(const CQN_VeskCutMaterialPreset* preset)
{
    if (preset == nullptr || current_ == nullptr)
        return;
    // Writes the record and moves the slider, but ShowSlider keeps the change handler quiet. So
    // neither the attached preset nor the modified mark changes; a caller that needs these has to
    // see to them. The three methods that follow work alike.
    current_->spc = preset->speed;
    ShowSlider(speedSlider_, speedText_, current_->spc, true);
}

void CQN_VeskCutSettingsMaterialControls4::ApplyPresetUpSpeed(const CQN_VeskCutMaterialPreset* preset)
{
    if (preset == nullptr || current_ == nullptr)
        return;
    current_->spu = preset->upSpeed;
    ShowSlider(upSpeedSlider_, upSpeedText_, current_->spu, true);
}

void CQN_VeskCutSettingsMaterialControls4::ApplyPresetForce(const CQN_VeskCutMaterialPreset* preset)
{
    if (preset == nullptr || current_ == nullptr)
        return;
    current_->prs = preset->pressure;
    ShowSlider(forceSlider_, forceText_, current_->prs, false);
}

void CQN_VeskCutSettingsMaterialControls4::ApplyPresetScoreForce(const CQN_VeskCutMaterialPreset* preset)
{
    if (preset == nullptr || current_ == nullptr)
        return;
    current_->prsc = preset->secondPressure;
    ShowSlider(scoreSlider_, scoreText_, current_->prsc, false);
}

void CQN_VeskCutSettingsMaterialControls4::ApplyPresetSpeedAndForce(const CQN_VeskCutMaterialPreset* preset)
{
    if (preset == nullptr || current_ == nullptr)
        return;
    ApplyPresetSpeed(preset);
    // Up speed and score force are applied just for models that have these sliders; speed and
    // force are applied without a test.
    if (featuresB_.Has(kUpSpeedGroup))
        ApplyPresetUpSpeed(preset);
    ApplyPresetForce(preset);
    if (featuresB_.Has(kScoreGroup))
        ApplyPresetScoreForce(preset);
}

void CQN_VeskCutSettingsMaterialControls4::DeleteMaterialPreset()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskCutMaterialPresetManager* presets = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
    if (presets == nullptr || current_ == nullptr)
        return;
    // Turns the list index into a place among the user's presets: with the first user index at 12,
    // entry 14 is place 2. Built-in entries come out negative and are not removed.
    const int position = presetList_.GetCurSel() - presets->GetFirstUserIndex();
    // The list the file holds loses it, and so does every holder's copy of
    // that list, also when the second holder's copy is the one shown.
    if (position < 0 || !presets->GetSource().RemoveUserPreset(position, 0x1 | 0x2))
        return;
    (void)SavePresetFiles();
    FillMaterialPresetList();
    current_->AttachPresets(GetCurrentMaterialPreset(), current_->GetBladePreset());
    modified_ = true;
    LoadToolData(current_);
    deletePreset_.Show(false);
}

bool CQN_VeskCutSettingsMaterialControls4::SavePresetFiles()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    const auto& folderOf = PresetDialogHooks().presetFolder;
    const std::string folder = folderOf ? folderOf(host_) : std::string();
    // Without a folder nothing is written and the result is false. The callers here ignore it, and
    // the changes stay in memory.
    if (model == nullptr || folder.empty())
        return false;
    // Both results are taken before they are combined. Joining the two calls with && would skip
    // the material presets whenever saving the blade presets failed.
    const bool blades = model->SaveBladePresets(folder);
    const bool materials = model->SaveMaterialPresets(folder);
    return blades && materials;
}

void CQN_VeskCutSettingsMaterialControls4::StoreOffsetsToBladePreset(CQN_VeskBladePreset& preset) const
{
    if (current_ == nullptr)
        return;
    // Takes the lengths from the record, not from the boxes, and rounds them to the whole steps
    // that presets compare. Flags are added and not cleared, so a preset that carried other values
    // still does afterwards.
    if (featuresA_.Has(kBladeOffsetEdit)) {
        preset.bo = CQN_VeskCutterSettingsToolData::WholeSteps(current_->bl_off);
        preset.flags |= static_cast<std::uint32_t>(BladeFlag::Offset);
    } else if (featuresA_.Has(kBladeOffsetList)) {
        preset.boi = current_->bl_offi;
        preset.flags |= static_cast<std::uint32_t>(BladeFlag::OffsetCode);
    }
    if (featuresA_.Has(kOvercutEdit)) {
        preset.ov = CQN_VeskCutterSettingsToolData::WholeSteps(current_->bl_ov);
        preset.flags |= static_cast<std::uint32_t>(BladeFlag::Overcut);
    } else if (featuresA_.Has(kOvercutList)) {
        preset.ovi = current_->bl_ovi;
        preset.flags |= static_cast<std::uint32_t>(BladeFlag::OvercutCode);
    }
}

void CQN_VeskCutSettingsMaterialControls4::AddBladePreset()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskBladePresetManager* blades = model != nullptr ? model->GetBladePresetManager() : nullptr;
    if (!PresetDialogHooks().addBladePreset || blades == nullptr || current_ == nullptr)
        return;
    const CQN_VeskBladePreset* chosen = blades->GetPresetAt(holderList_.GetCurSel());
    CQN_VeskBladePreset preset;
    // Name and kind of the chosen preset are just the starting values for the dialog. Without a
    // choice the preset keeps the defaults of a new one.
    if (chosen != nullptr) {
        preset.name = chosen->name;
        preset.type = chosen->type;
    }
    double mm = 0;
    // Here the offset flag depends on a readable box, so unreadable text gives no offset from it.
    // At uix 1016, 0.26 mm is 10.4 steps, and 10.4 + 0.5 cut to a whole number is 10.
    if (featuresA_.Has(kBladeOffsetEdit) && bladeOffsetEdit_.TryGetValue(mm)) {
        preset.bo = static_cast<std::int32_t>(MmToSteps(*model, mm) + 0.5);
        preset.flags |= static_cast<std::uint32_t>(BladeFlag::Offset);
    } else if (featuresA_.Has(kBladeOffsetList)) {
        preset.boi = std::max(0, bladeOffsetList_.GetCurSel());
        preset.flags |= static_cast<std::uint32_t>(BladeFlag::OffsetCode);
    }
    if (featuresA_.Has(kOvercutEdit) && overcutEdit_.TryGetValue(mm)) {
        preset.ov = static_cast<std::int32_t>(MmToSteps(*model, mm) + 0.5);
        preset.flags |= static_cast<std::uint32_t>(BladeFlag::Overcut);
    }
    if (!PresetDialogHooks().addBladePreset(host_, preset, document_, brand_))
        return;
    Fill(holderList_, brand_.FillBladePresetNames());
    int index = -1;
    // The list was just refilled, so the choice is set from the manager's current preset, which
    // after the dialog is taken to be the one added.
    blades->GetCurrentPreset(&index);
    holderList_.SetCurSel(index);
    blades->SetChanged(true);
    modified_ = true;
    (void)SavePresetFiles();
    OnBladePresetSelected();
}

void CQN_VeskCutSettingsMaterialControls4::DeleteBladePreset()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskBladePresetManager* blades = model != nullptr ? model->GetBladePresetManager() : nullptr;
    if (blades == nullptr || current_ == nullptr)
        return;
    // The machine presets and the one custom entry come before the user's own, hence the extra 1.
    // With 5 machine presets, entry 6 is the user's place 0, while the custom entry 5 gives -1 and
    // cannot be deleted.
    const int position = holderList_.GetCurSel() - blades->GetMachinePresetCount() - 1;
    if (position < 0 || !blades->RemoveUserPresetAt(position))
        return;
    blades->SetChanged(true);
    (void)SavePresetFiles();
    Fill(holderList_, brand_.FillBladePresetNames());
    // The choice moves to the custom entry right after the machine presets, and the handler called
    // below gives the record that blade in place of the deleted one.
    holderList_.SetCurSel(blades->GetMachinePresetCount());
    deleteBladePreset_.Show(false);
    modified_ = true;
    OnBladePresetSelected();
}

// --- enabling and units -------------------------------------------------------------------

void CQN_VeskCutSettingsMaterialControls4::EnableSpeedAndForce(bool enable)
{
    // Speed and force are switched without a look at the feature bits, the score and up-speed
    // groups just where the model has them. The other controls are not affected, so the host can
    // lock these values on their own.
    speedSlider_.Enable(enable);
    speedStepper_.Enable(enable);
    forceSlider_.Enable(enable);
    forceStepper_.Enable(enable);
    if (featuresB_.Has(kScoreGroup)) {
        scoreSlider_.Enable(enable);
        scoreStepper_.Enable(enable);
    }
    if (featuresB_.Has(kUpSpeedGroup)) {
        upSpeedSlider_.Enable(enable);
        upSpeedStepper_.Enable(enable);
    }
}

// Enables or disables the controls of the model's features as a whole. It sets exactly the state
// asked for and does not look at readOnly_, so a read-only host must not pass true. The line type,
// the line action and the prompt box are not part of it.
void CQN_VeskCutSettingsMaterialControls4::EnableControls(bool enable)
{
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{&toolList_, &presetList_, &addPreset_,
                                                                    &deletePreset_, &addBladePreset_,
                                                                    &deleteBladePreset_})
        control->Enable(enable);
    if (featuresA_.Has(kBladeOffsetEdit))
        bladeOffsetEdit_.Enable(enable);
    else if (featuresA_.Has(kBladeOffsetList))
        bladeOffsetList_.Enable(enable);
    if (featuresA_.Has(kOvercutEdit))
        overcutEdit_.Enable(enable);
    else if (featuresA_.Has(kOvercutList))
        overcutList_.Enable(enable);
    if (featuresA_.Has(kHolderControls))
        holderList_.Enable(enable);
    if (featuresA_.Has(kMultiCut))
        multiCutList_.Enable(enable);
    if (featuresA_.Has(kQuality))
        qualityList_.Enable(enable);
    if (featuresB_.Has(kBladeDepth))
        bladeDepthList_.Enable(enable);
    if (featuresA_.Has(kSpeedGroup)) {
        speedSlider_.Enable(enable);
        speedStepper_.Enable(enable);
    }
    if (featuresA_.Has(kForceGroup)) {
        forceSlider_.Enable(enable);
        forceStepper_.Enable(enable);
    }
    if (featuresB_.Has(kScoreGroup)) {
        scoreSlider_.Enable(enable);
        scoreStepper_.Enable(enable);
    }
    if (featuresB_.Has(kUpSpeedGroup)) {
        upSpeedSlider_.Enable(enable);
        upSpeedStepper_.Enable(enable);
    }
    if (featuresB_.Has(kDepthLists)) {
        startDepthList_.Enable(enable);
        endDepthList_.Enable(enable);
    }
    if (featuresB_.Has(kPlungeLists)) {
        plungeSpeedList_.Enable(enable);
        liftSpeedList_.Enable(enable);
    }
    if (featuresB_.Has(kCutSpeedList))
        cutSpeedList_.Enable(enable);
    if (featuresB_.Has(kZUpSpeedList))
        zUpSpeedList_.Enable(enable);
}

// Sets the factor for the display unit and returns the unit's number counted from 1: unit 1 sets
// 25.4 and returns 2. An unknown unit returns 1, as unit 0 does, but leaves the factor that was
// set before.
int CQN_VeskCutSettingsMaterialControls4::SetUnits(int unit)
{
    switch (unit) {
    case 0: unitFactor_ = 1.0; return 1;
    case 1: unitFactor_ = 25.4; return 2;
    case 2: unitFactor_ = 2.54; return 3;
    default: return 1;
    }
}
