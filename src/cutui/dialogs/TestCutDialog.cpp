#include "cutui/dialogs/TestCutDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutui/CutHost.h"
#include "cutui/flow/ModelSnapshot.h"
#include "drivers/Device.h"

namespace {
int Id(MaterialItem item)
{
    return static_cast<int>(item);
}
} // namespace

Layout CQN_VeskCutterTestCutDialog::Template()
{
    return Window(
        "DORSK Test Cut",
        Column({
            Label("Cut the test pattern to try these settings on your material before cutting the design."),
            Group("Settings", Form({
                                  {"Preset:", DropDown(Id(MaterialItem::PresetList)).Chars(24)},
                                  {"Holder:", DropDown(Id(MaterialItem::HolderList)).Chars(24)},
                                  {"Speed:", Row({Slider(Id(MaterialItem::SpeedSlider)).Grow(1).Name("Speed"),
                                                  Stepper(Id(MaterialItem::SpeedStepper)).Name("Speed steps"),
                                                  Label(Id(MaterialItem::SpeedText)).Chars(4)})},
                                  {"Force:", Row({Slider(Id(MaterialItem::ForceSlider)).Grow(1).Name("Force"),
                                                  Stepper(Id(MaterialItem::ForceStepper)).Name("Force steps"),
                                                  Label(Id(MaterialItem::ForceText)).Chars(4)})},
                                  {"Multi-Cut:", DropDown(Id(MaterialItem::MultiCutList))},
                                  {"Blade Offset:", Measure(Id(MaterialItem::BladeOffsetEdit)).Chars(8)},
                                  {"Overcut:", Measure(Id(MaterialItem::OvercutEdit)).Chars(8)},
                              })),
            Buttons({Button(Item::SetDefaultsButton, "Set Defaults").Tip("Give the holder the model's default values"),
                     Button(Item::TestCutButton, "Test Cut").Tip("Cut the test pattern with these settings"),
                     Button(kIdOk, "OK").Default(), Button(kIdCancel, "Cancel")}),
        }));
}

CQN_VeskCutterTestCutDialog::CQN_VeskCutterTestCutDialog(CQN_VeskCutHost& host, CQN_VeskCutter& brand,
                                                         CQN_VeskDevice* driver)
    : CQN_VeskCutSettingsMaterialControls4(*this, host.GetCutDocument(), brand), host_(host), driver_(driver)
{
    SetSpeedRange(brand.GetSpeedRange());
    SetForceRange(brand.GetForceRange());
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        snapshot_ = std::make_unique<CQN_VeskModelSnapshot>(*model);
}

// The snapshot is dropped without being restored: OK keeps the edits.
CQN_VeskCutterTestCutDialog::~CQN_VeskCutterTestCutDialog() = default;

bool CQN_VeskCutterTestCutDialog::OnInitDialog()
{
    Bind(setDefaults_, Item::SetDefaultsButton);
    Bind(testCut_, Item::TestCutButton);
    CQN_VeskCutSettingsMaterialControls4::AttachControls();
    UpdateControlStates();
    const FeaturesA a = GetFeaturesA();
    if (a.Has(FeatureA::BladePresetChooser))
        AttachHolderControls();
    if (a.Has(FeatureA::Group22))
        AttachQualityList();
    if (a.Has(FeatureA::PassCount))
        AttachMultiCutList();
    if (a.Has(FeatureA::Group10))
        AttachBladeOffsetEdit();
    if (a.Has(FeatureA::Group23))
        AttachBladeOffsetList();
    if (a.Has(FeatureA::Group11))
        AttachOvercutEdit();
    if (a.Has(FeatureA::Group24))
        AttachOvercutList();
    SelectToolData();
    return true;
}

bool CQN_VeskCutterTestCutDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (OnControlCommand(id, info.code))
        return true;
    switch (id) {
    case kIdOk:
        if (StoreToolData())
            EndModal(kIdOk);
        return true;
    case kIdCancel:
        if (snapshot_)
            snapshot_->Restore();
        EndModal(kIdCancel);
        return true;
    case Item::TestCutButton:
        if (!StoreToolData() || driver_ == nullptr)
            return true;
        if (driver_->TestCut())
            ++testCuts_;
        else // the dialog stays open over the message
            host_.ShowCutError(static_cast<int>(GetMaterialBrand().GetBrandId()),
                               static_cast<int>(driver_->error), this);
        return true;
    case Item::SetDefaultsButton:
        ApplyDefaults();
        return true;
    default:
        return false;
    }
}

void CQN_VeskCutterTestCutDialog::ApplyDefaults()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskCutterSettingsToolData* record = GetCurrentToolData();
    if (model == nullptr || record == nullptr)
        return;
    if (record->GetToolKind() == ToolKind::Pen)
        model->InitDrawToolData(*record);
    else
        model->InitCutToolData(*record);
    LoadToolData(record);
}

bool CQN_VeskCutterTestCutDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    return OnEditValueChanged(sender);
}

bool CQN_VeskCutterTestCutDialog::OnHScroll(int itemId, int /*position*/)
{
    return OnSliderScroll(itemId);
}

bool CQN_VeskCutterTestCutDialog::OnStepper(int itemId, int direction)
{
    return OnStepperStep(itemId, direction);
}
