/*
 * Lets the user edit the tool settings of a model in place and try them with the driver's test
 * cut. The constructor takes a snapshot of the model before any control is attached, and
 * OnInitDialog then shows just the rows that the model's features call for. Edits, slider moves
 * and stepper clicks are passed to the inherited material controls, and StoreToolData runs before
 * a test cut or OK goes ahead. Cancel restores the snapshot, while the destructor discards it
 * however the dialog ended.
 */
#include "cutui/dialogs/TestCutDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutui/CutHost.h"
#include "drivers/Device.h"

namespace {
int Id(MaterialItem item)
{
    return static_cast<int>(item);
}
} // namespace

// Static, so it knows no model: it lays out every optional row, and OnInitDialog hides those that
// do not apply.
Layout CQN_VeskCutterTestCutDialog::Template()
{
    using M = MaterialItem;
    // The lengths and the quality come as an edit or as a list, whichever
    // form the model keeps; the form it lacks stays out of sight.
    return Window(
        "DORSK Test Cut",
        Column({
            Label("Cut the test pattern to try these settings on your material before cutting the design."),
            Group("Settings",
                  Column({
                      Form({
                          {"Preset:", DropDown(Id(M::PresetList)).Chars(24)},
                          {"Holder:", DropDown(Id(M::HolderList)).Chars(24)},
                          {"Speed:", Row({Slider(Id(M::SpeedSlider)).Grow(1).Name("Speed"),
                                          Stepper(Id(M::SpeedStepper)).Name("Speed steps"),
                                          Label(Id(M::SpeedText)).Chars(4)})},
                          {"Force:", Row({Slider(Id(M::ForceSlider)).Grow(1).Name("Force"),
                                          Stepper(Id(M::ForceStepper)).Name("Force steps"),
                                          Label(Id(M::ForceText)).Chars(4)})},
                      }),
                      Row({Label(Id(M::QualityLabel), "Quality:"), Stretch(),
                           DropDown(Id(M::QualityList)).Chars(14).Name("Quality")}),
                      Row({Label(Id(M::MultiCutLabel), "Multi-Cut:"), Stretch(),
                           DropDown(Id(M::MultiCutList)).Chars(14).Name("Multi-Cut")}),
                      Row({Label(Id(M::BladeOffsetLabel), "Blade Offset:"), Stretch(),
                           Measure(Id(M::BladeOffsetEdit)).Chars(8).Name("Blade offset"),
                           DropDown(Id(M::BladeOffsetList)).Chars(8).Name("Blade offset code")}),
                      Row({Label(Id(M::OvercutLabel), "Overcut:"), Stretch(),
                           Measure(Id(M::OvercutEdit)).Chars(8).Name("Overcut"),
                           DropDown(Id(M::OvercutList)).Chars(8).Name("Overcut code")}),
                  })),
            Buttons({Button(Item::SetDefaultsButton, "Set Defaults").Tip("Give the holder the model's default values"),
                     Button(Item::TestCutButton, "Test Cut").Tip("Cut the test pattern with these settings"),
                     Button(kIdOk, "OK").Default(), Button(kIdCancel, "Cancel")}),
        }));
}

// The driver may be null; the dialog still opens and edits settings, but Test Cut then cuts
// nothing.
CQN_VeskCutterTestCutDialog::CQN_VeskCutterTestCutDialog(CQN_VeskCutHost& host, CQN_VeskCutter& brand,
                                                         CQN_VeskDevice* driver)
    : CQN_VeskCutSettingsMaterialControls4(*this, host.GetCutDocument(), brand), host_(host), driver_(driver)
{
    SetSpeedRange(brand.GetSpeedRange());
    SetForceRange(brand.GetForceRange());
    // Kept in a member so that the restore on Cancel and the discard in the destructor go to the
    // very model whose state is saved here.
    model_ = GetMaterialModel();
    if (model_ != nullptr)
        (void)model_->SaveState();
}

// The snapshot is dropped without being restored: OK keeps the edits.
CQN_VeskCutterTestCutDialog::~CQN_VeskCutterTestCutDialog()
{
    if (model_ != nullptr)
        model_->DiscardSaveState();
}

bool CQN_VeskCutterTestCutDialog::OnInitDialog()
{
    Bind(setDefaults_, Item::SetDefaultsButton);
    Bind(testCut_, Item::TestCutButton);
    CQN_VeskCutSettingsMaterialControls4::AttachControls();
    UpdateControlStates();
    // Each attach below shows what the model uses; the rest stays hidden.
    for (const MaterialItem item :
         {MaterialItem::QualityLabel, MaterialItem::QualityList, MaterialItem::MultiCutLabel,
          MaterialItem::MultiCutList, MaterialItem::BladeOffsetLabel, MaterialItem::BladeOffsetEdit,
          MaterialItem::BladeOffsetList, MaterialItem::OvercutLabel, MaterialItem::OvercutEdit,
          MaterialItem::OvercutList}) {
        // A temporary wrapper, used just to hide the item; an item that cannot be attached is
        // skipped.
        CQN_Control optional;
        if (optional.AttachToDialogItem(Id(item), *this))
            optional.Show(false);
    }
    // Each feature is tested by itself, so the edit and list forms of one setting are decided
    // separately.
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
    // Comes last, when the controls this model uses have been attached.
    SelectToolData();
    return true;
}

bool CQN_VeskCutterTestCutDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // The material controls see each command first; one they handle never reaches the switch
    // below.
    if (OnControlCommand(id, info.code))
        return true;
    switch (id) {
    case kIdOk:
        // If storing fails the dialog stays open, yet the command still counts as handled.
        if (StoreToolData())
            EndModal(kIdOk);
        return true;
    case kIdCancel:
        if (model_ != nullptr)
            model_->RestoreState();
        EndModal(kIdCancel);
        return true;
    case Item::TestCutButton:
        // The order matters: the settings are stored even when there is no driver, and a failed
        // store stops the cut.
        if (!StoreToolData() || driver_ == nullptr)
            return true;
        // Counts successful cuts only: two that succeed and one that is refused leave testCuts_ at
        // 2.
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

// Overwrites just the current tool data record, and does nothing without a model or a record. The
// snapshot dates from the opening of the dialog, so Cancel undoes this too.
void CQN_VeskCutterTestCutDialog::ApplyDefaults()
{
    CQN_VeskCutterSettings* model = GetMaterialModel();
    CQN_VeskCutterSettingsToolData* record = GetCurrentToolData();
    if (model == nullptr || record == nullptr)
        return;
    // A pen gets the drawing defaults; every other tool kind gets the cutting defaults.
    if (record->GetToolKind() == ToolKind::Pen)
        model->InitDrawToolData(*record);
    else
        model->InitCutToolData(*record);
    // Reloads the controls from the changed record; otherwise they would go on showing the values
    // from before the reset.
    LoadToolData(record);
}

bool CQN_VeskCutterTestCutDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    return OnEditValueChanged(sender);
}

// The position is dropped; the handler gets just the id of the slider that moved.
bool CQN_VeskCutterTestCutDialog::OnHScroll(int itemId, int /*position*/)
{
    return OnSliderScroll(itemId);
}

bool CQN_VeskCutterTestCutDialog::OnStepper(int itemId, int direction)
{
    return OnStepperStep(itemId, direction);
}
