/*
 * Runs a modal editor for the material preset of either one cut group or the selected objects.
 * Each constructor sets one of group_ and selection_, and PrepareTarget and SaveControls branch on
 * which is non-null. OnInitDialog attaches the controls that the cutter's features call for, then
 * UpdateControls finds the target's preset and hands the material controls a clone of the matching
 * tool data. OK stores the controls and applies the resulting preset to the target, while Cancel
 * closes without saving. RegisterMaterialPresetEditor has to run before the dialog opens, because
 * it registers the templates under the numbers passed to DoModal.
 */
#include "cutui/settings/EditPresetDialog.h"

#include "cutjobs/jobs/CutGroups.h"
#include "cutjobs/jobs/ObjectMaterialPreset.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutui/panes/CutLayersPane.h"
#include "document/selection/Selection.h"
#include "drivers/Device.h"
#include "model/object/Object.h"
#include "ui/core/DialogTemplates.h"

namespace {

// A brand with this id gets the template with the six depth and speed lists; see TemplateFor.
constexpr std::uint32_t kKnkForceBrand = 61;

int Id(MaterialItem item)
{
    return static_cast<int>(item);
}

// Builds one label, slider, stepper and value row. The stepper's name is derived from the
// slider's, so "Speed" gives "Speed steps" and the two controls stay distinguishable by name.
Layout SliderRow(MaterialItem label, const char* text, MaterialItem slider, MaterialItem stepper, MaterialItem value,
                 const char* name)
{
    return Row({Label(Id(label), text), Slider(Id(slider)).Grow(1).Name(name),
                Stepper(Id(stepper)).Name(std::string(name) + " steps"), Label(Id(value), "00000").Chars(6)});
}

Layout Body(bool zAxis)
{
    // Without the z-axis lists a stretch takes their place, so the column below can name `lists`
    // in both cases. The six drop-down ids then do not exist in the plain template.
    Layout lists = Stretch();
    if (zAxis)
        lists = Form({{"Start Depth:", DropDown(Id(MaterialItem::StartDepthList)).Chars(10)},
                                 {"End Depth:", DropDown(Id(MaterialItem::EndDepthList)).Chars(10)},
                                 {"Cut Speed:", DropDown(Id(MaterialItem::CutSpeedList)).Chars(10)},
                                 {"Up Speed:", DropDown(Id(MaterialItem::ZUpSpeedList)).Chars(10)},
                                 {"Lift Speed:", DropDown(Id(MaterialItem::LiftSpeedList)).Chars(10)},
                                 {"Plunge Speed:", DropDown(Id(MaterialItem::PlungeSpeedList)).Chars(10)}});
    return Window("Edit Presets",
                  Column({
                      Row({Label("Material:"), DropDown(Id(MaterialItem::PresetList)).Chars(22).Name("Material preset").Grow(1),
                           Button(Id(MaterialItem::AddPreset), "Add").Tip("Add a material preset"),
                           Button(Id(MaterialItem::DeletePreset), "Delete").Tip("Delete the material preset")}),
                      Row({Label("Blade:"), DropDown(Id(MaterialItem::HolderList)).Chars(22).Name("Blade preset").Grow(1),
                           Button(Id(MaterialItem::AddBladePreset), "Add").Tip("Add a blade preset"),
                           Button(Id(MaterialItem::DeleteBladePreset), "Delete").Tip("Delete the blade preset")}),
                      Row({DropDown(Id(MaterialItem::LineActionList)).Chars(18).Name("Other lines"),
                           CheckBox(Id(MaterialItem::PromptPenColor), "Prompt for pen color change")}),
                      SliderRow(MaterialItem::SpeedLabel, "Speed:", MaterialItem::SpeedSlider, MaterialItem::SpeedStepper,
                                MaterialItem::SpeedText, "Speed"),
                      SliderRow(MaterialItem::ForceLabel, "Force:", MaterialItem::ForceSlider, MaterialItem::ForceStepper,
                                MaterialItem::ForceText, "Force"),
                      // The rows below show when the model's features attach them.
                      Row({Label(Id(MaterialItem::BladeOffsetLabel), "Blade Offset:").Hidden(), Stretch(),
                           Measure(Id(MaterialItem::BladeOffsetEdit)).Chars(8).Name("Blade offset").Hidden(),
                           DropDown(Id(MaterialItem::BladeOffsetList)).Chars(8).Name("Blade offset code").Hidden()}),
                      Row({Label(Id(MaterialItem::OvercutLabel), "Overcut:").Hidden(), Stretch(),
                           Measure(Id(MaterialItem::OvercutEdit)).Chars(8).Name("Overcut").Hidden(),
                           DropDown(Id(MaterialItem::OvercutList)).Chars(8).Name("Overcut code").Hidden()}),
                      Row({Label(Id(MaterialItem::QualityLabel), "Quality:").Hidden(), Stretch(),
                           DropDown(Id(MaterialItem::QualityList)).Chars(12).Name("Quality").Hidden()}),
                      Row({Label(Id(MaterialItem::MultiCutLabel), "Multi-Cut:").Hidden(), Stretch(),
                           DropDown(Id(MaterialItem::MultiCutList)).Chars(12).Name("Multi-Cut").Hidden()}),
                      lists,
                      OkCancel(),
                  }));
}

} // namespace

// Leaves selection_ null, which is how PrepareTarget and SaveControls know that the target is a
// group. The group is kept by address and must outlive the dialog.
CQN_VeskEditMaterialPresetDialog::CQN_VeskEditMaterialPresetDialog(CQN_VeskDocument* document, CQN_VeskCutter& brand,
                                                                   CQN_VeskCutMaterialGroup& group)
    : CQN_VeskCutSettingsMaterialControls4(*this, document, brand), group_(&group)
{
    Construct();
}

CQN_VeskEditMaterialPresetDialog::CQN_VeskEditMaterialPresetDialog(CQN_VeskDocument* document, CQN_VeskCutter& brand,
                                                                   CQN_VeskSelection& selection)
    : CQN_VeskCutSettingsMaterialControls4(*this, document, brand), selection_(&selection)
{
    Construct();
}

CQN_VeskEditMaterialPresetDialog::~CQN_VeskEditMaterialPresetDialog() = default;

// Shared by both constructors, so it runs before any control exists. It takes the slider ranges
// from the brand and notes the number of user presets as the baseline for PresetListChanged.
// Without a model or a preset manager the baseline stays 0.
void CQN_VeskEditMaterialPresetDialog::Construct()
{
    SetSpeedRange(brand_.GetSpeedRange());
    SetForceRange(brand_.GetForceRange());
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        if (CQN_VeskCutMaterialPresetManager* manager = model->GetMaterialPresetManager()) {
            manager->SetTypeFilter(0);
            presetCount_ = manager->UserCount();
        }
}

int CQN_VeskEditMaterialPresetDialog::TemplateFor(const CQN_VeskCutter& brand)
{
    return brand.GetBrandId() == kKnkForceBrand ? kZAxisTemplate : kTemplate;
}

Layout CQN_VeskEditMaterialPresetDialog::Template()
{
    return Body(false);
}

Layout CQN_VeskEditMaterialPresetDialog::ZAxisTemplate()
{
    return Body(true);
}

// Compares the present number of user presets with the one noted in Construct: 4 at the start and
// 5 now gives true. Without a manager it reports false.
bool CQN_VeskEditMaterialPresetDialog::PresetListChanged() const
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskCutMaterialPresetManager* manager = model != nullptr ? model->GetMaterialPresetManager() : nullptr;
    return manager != nullptr && manager->UserCount() != presetCount_;
}

// Attaches controls feature by feature and loads the values last, so that UpdateControls finds the
// optional controls already in place. Rows whose feature is missing stay hidden as the template
// made them.
bool CQN_VeskEditMaterialPresetDialog::OnInitDialog()
{
    SetToolListAllowed(false);
    SetCutLineTypeAllowed(false);
    // The qualified name selects the material controls' version, since CQN_Dialog has an
    // AttachControls of its own.
    CQN_VeskCutSettingsMaterialControls4::AttachControls();
    UpdateControlStates();
    const FeaturesA a = GetFeaturesA();
    if (a.Has(FeatureA::Group22))
        AttachQualityList();
    if (a.Has(FeatureA::PassCount))
        AttachMultiCutList();
    // With a blade chooser, the row for other lines is not used for editing: its list is greyed
    // and the pen color box is hidden.
    if (a.Has(FeatureA::BladePresetChooser)) {
        AttachHolderControls();
        lineActionList_.Enable(false);
        promptPenColor_.Show(false);
    }
    if (a.Has(FeatureA::Group10))
        AttachBladeOffsetEdit();
    if (a.Has(FeatureA::Group23))
        AttachBladeOffsetList();
    if (a.Has(FeatureA::Group11))
        AttachOvercutEdit();
    if (a.Has(FeatureA::Group24))
        AttachOvercutList();
    if (a.Has(FeatureA::MaterialOptionPair)) {
        speedLabel_.Show(true);
        speedSlider_.Show(true);
        speedText_.Show(true);
    }
    if (a.Has(FeatureA::MaterialStepper)) {
        forceLabel_.Show(true);
        forceSlider_.Show(true);
        forceText_.Show(true);
    }
    UpdateControls();
    return true;
}

// Works out three things for the target: the preset, whether it cuts or draws, and the holder.
// Together they pick the tool data record to clone. Each early return leaves the private tool data
// as it was.
void CQN_VeskEditMaterialPresetDialog::PrepareTarget()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (model == nullptr)
        return;
    CQN_VeskCutMaterialPresetManager* manager = model->GetMaterialPresetManager();
    CQN_VeskCutMaterialPreset* preset = nullptr;
    bool draw = false;
    int holder = 0;
    if (group_ != nullptr) {
        draw = group_->type == PresetType::Draw;
        holder = group_->holderKey;
        if (manager != nullptr) {
            // A group whose preset name is not found falls back to the custom preset of the
            // group's own type.
            preset = manager->FindByName(group_->name, 0x13);
            if (preset == nullptr)
                preset = draw ? manager->GetCustomPresetForDraw() : manager->GetCustomPresetForCut();
        }
        if (preset == nullptr)
            return;
        // The type of the preset that was found wins over the group's. A group marked as cut whose
        // name leads to a draw preset is therefore edited with draw tool data.
        draw = preset->type == PresetType::Draw;
    } else if (selection_ != nullptr) {
        // The results of both queries are ignored, so Cut and tool 0 stand whenever a query leaves
        // its argument untouched.
        CutStyle style = CutStyle::Cut;
        (void)selection_->GetCommonCutStyle(style);
        std::int32_t tool = 0;
        (void)selection_->GetCommonTool(tool);
        holder = tool;
        draw = style == CutStyle::Draw;
        // The preset the selected objects share, when they share one.
        const CQN_VeskCutMaterialPreset* common = nullptr;
        // The shared preset is looked up again by name, because the query yields a const pointer
        // and the clone needs the manager's own preset.
        if (GetCommonMaterialPreset(*selection_, common) == 0 && common != nullptr && manager != nullptr)
            preset = manager->FindByName(common->name, 0x13);
        // A shared preset of the wrong type is dropped in favor of the objects' cut style. Cut
        // objects sharing a draw preset get the custom cut preset; draw objects sharing a cut
        // preset get the first draw preset or, failing that, the custom draw preset.
        if (manager != nullptr && (preset == nullptr || (preset->type == PresetType::Draw) != draw)) {
            preset = draw ? manager->GetFirstDrawPreset(nullptr) : nullptr;
            if (preset == nullptr)
                preset = draw ? manager->GetCustomPresetForDraw() : manager->GetCustomPresetForCut();
        }
    }
    // Valid holders run from 0 to HolderCount() - 1. With two holders, a key of 5 or -1 falls back
    // to holder 0 before it is used to fetch tool data.
    if (holder < 0 || holder >= model->ToolData().HolderCount())
        holder = 0;
    CQN_VeskCutterSettingsToolData* source = draw ? model->GetDrawToolData(holder) : model->GetCutToolData(holder);
    if (source == nullptr)
        return;
    std::unique_ptr<CQN_VeskCutterSettingsToolData> copy = CQN_VeskCutterSettingsToolData::Clone(*source);
    copy->SetMaterialPreset(preset);
    SetHolderIndex(holder);
    // Holder 0 goes in the first slot and any other holder in the second, with null for the slot
    // not used. The copy is moved away here and must not be touched afterwards.
    if (holder == 0)
        SetPrivateToolData(std::move(copy), nullptr);
    else
        SetPrivateToolData(nullptr, std::move(copy));
}

// Fetches the target again before showing it. A repeated call makes a new clone from the model, so
// values held just in the previous clone are not carried over.
void CQN_VeskEditMaterialPresetDialog::UpdateControls()
{
    PrepareTarget();
    SelectToolData();
}

// StoreToolData must come first, because the preset is then read from the tool data it filled. A
// false result applies nothing, and OnCommand keeps the dialog open.
bool CQN_VeskEditMaterialPresetDialog::SaveControls()
{
    if (!StoreToolData())
        return false;
    CQN_VeskCutterSettingsToolData* edited = GetCurrentToolData();
    const CQN_VeskCutMaterialPreset* preset = edited != nullptr ? edited->GetMaterialPreset() : nullptr;
    if (group_ != nullptr) {
        group_->ApplyPreset(preset);
    } else if (selection_ != nullptr) {
        SetMaterialPreset(*selection_, preset);
    }
    return true;
}

// The material controls see each command first, and OK and Cancel are handled here when they
// decline. OK returns true even if saving failed: the command is dealt with, but the dialog stays
// open for correction.
bool CQN_VeskEditMaterialPresetDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (OnControlCommand(id, info.code))
        return true;
    if (id == kIdOk) {
        if (SaveControls())
            EndModal(kIdOk);
        return true;
    }
    if (id == kIdCancel) {
        EndModal(kIdCancel);
        return true;
    }
    return false;
}

bool CQN_VeskEditMaterialPresetDialog::OnControlNotify(int, CQN_Control* sender)
{
    return OnEditValueChanged(sender);
}

// The feature test comes first, so on a cutter without it the scroll is reported as unhandled and
// OnSliderScroll is not called.
bool CQN_VeskEditMaterialPresetDialog::OnHScroll(int itemId, int)
{
    return GetFeaturesA().Has(FeatureA::ExtendedSection) && OnSliderScroll(itemId);
}

bool CQN_VeskEditMaterialPresetDialog::OnStepper(int itemId, int direction)
{
    return OnStepperStep(itemId, direction);
}

void RegisterMaterialPresetEditor()
{
    GetDialogTemplates().Register(CQN_VeskEditMaterialPresetDialog::kTemplate, &CQN_VeskEditMaterialPresetDialog::Template);
    GetDialogTemplates().Register(CQN_VeskEditMaterialPresetDialog::kZAxisTemplate,
                                  &CQN_VeskEditMaterialPresetDialog::ZAxisTemplate);
    SetMaterialPresetEditor([](CQN_VeskCutSettings2Dialog& owner, CQN_VeskCutMaterialGroup& group) {
        MaterialPresetEditResult result;
        // A driver without a cutter yields a default result and no dialog, since the editor needs
        // a brand to refer to.
        CQN_VeskCutter* brand = owner.GetDriver().cutter;
        if (brand == nullptr)
            return result;
        CQN_VeskEditMaterialPresetDialog editor(owner.GetDocument(), *brand, group);
        result.confirmed = editor.DoModal(CQN_VeskEditMaterialPresetDialog::TemplateFor(*brand), &owner,
                                          CQN_VeskEditMaterialPresetDialog::TemplateFor(*brand)) == kIdOk;
        // Read however the dialog was closed: presets can be added or deleted before a Cancel, and
        // the caller still has to learn of it.
        result.listChanged = editor.PresetListChanged();
        return result;
    });
}
