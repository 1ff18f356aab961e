/*
 * Builds the general tab of the cut settings and moves its values between the controls and the
 * settings of the cutter model. One template carries the controls of many models; OnInitDialog
 * binds what the model has, hides the rest, then fills the lists and shows the stored values.
 * UpdateControls reads the model settings and SaveControls writes them, and a few controls also
 * write at once when the user changes them. Commands go to the shared control group first and
 * reach the variant's own handling when the group leaves them. Whatever concerns the preview, the
 * job list or the end of the dialog is passed on to the owning dialog.
 */
#include "cutui/panes/GeneralPane.h"
#include "cutui/dialogs/SilhouetteTestCutDialog.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutui/CutHost.h"
#include "cutui/flow/CutUI.h"
#include "drivers/Device.h"
#include "drivers/gpgl/DeviceSilhouette.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include "model/object/Object.h"
#include "model/pen/Pen.h"

namespace {

// The enum values are the dialog item ids themselves, so a cast is all it takes. It is constexpr
// so that the table of labels below can be built at compile time.
constexpr int Id(GeneralItem item)
{
    return static_cast<int>(item);
}

constexpr int Id(MaterialItem item)
{
    return static_cast<int>(item);
}

using P = CQN_VeskCutSettings2Pane_General4;

/// Labels of the pane's own beside lists of the controls.
constexpr int kMaterialLabel = 30101, kBladeLabel = 30102, kCutSpeedLabel = 30103, kZUpSpeedLabel = 30104,
              kLiftSpeedLabel = 30105, kPlungeSpeedLabel = 30106, kCutModeLabel = 30107, kModelLabel = 30108,
              kConnectionLabel = 30109;
/// Each such label and the list it names: the label shows only with its list.
constexpr std::pair<int, int> kListLabels[] = {
    {kMaterialLabel, Id(MaterialItem::PresetList)},
    {kBladeLabel, Id(MaterialItem::HolderList)},
    {kCutSpeedLabel, Id(MaterialItem::CutSpeedList)},
    {kZUpSpeedLabel, Id(MaterialItem::ZUpSpeedList)},
    {kLiftSpeedLabel, Id(MaterialItem::LiftSpeedList)},
    {kPlungeSpeedLabel, Id(MaterialItem::PlungeSpeedList)},
    {kCutModeLabel, Id(GeneralItem::CutModeList)},
    {kModelLabel, Id(GeneralItem::ModelList)},
    {kConnectionLabel, Id(GeneralItem::ConnectionList)},
};
/// The frames around the pane's sections.
constexpr int kCutterGroup = 30111, kMaterialGroup = 30112, kOptionsGroup = 30113;
// Feature bit that decides whether the Ecraft variant shows and stores an overcut. UpdateControls
// and SaveControls must test the same bit, or one would touch a box the other leaves alone.
constexpr std::uint32_t kOvercutBit = 0x800;

// Gives the frame an id, which the plain ::Group call does not take. OnInitDialog needs it to hide
// an empty frame, and it skips groups whose id is 0.
Layout Group(int id, const char* title, Layout body)
{
    Layout group = ::Group(title, std::move(body));
    group.id = id;
    return group;
}

/// The ids of the items inside a part of the template.
void CollectItemIds(const Layout& node, std::vector<int>& ids)
{
    // A frame has the type Group, so its own id never enters the list. If it did, OnInitDialog
    // would count the frame as a visible item of its own section and never hide it. Controls with
    // id 0 cannot be looked up and are left out too.
    if (node.type == Layout::Type::Control && node.id != 0)
        ids.push_back(node.id);
    // Rows and columns nest, so the search goes down through every level below the given node.
    for (const Layout& child : node.children)
        CollectItemIds(child, ids);
}
// Feature bit without which OnHScroll leaves slider movements unhandled.
constexpr std::uint32_t kMaterialBit = 0x40;

// The spoken name of the stepper is made from that of the slider: "Speed" gives "Speed steps", so
// that the two can be told apart. The zeros are a sample text for the value label.
Layout SliderRow(MaterialItem label, const char* text, MaterialItem slider, MaterialItem stepper, MaterialItem value,
                 const char* name)
{
    return Row({Label(Id(label), text), Slider(Id(slider)).Grow(1).Name(name),
                Stepper(Id(stepper)).Name(std::string(name) + " steps"), Label(Id(value), "00000").Chars(6)});
}

Layout LabelledList(MaterialItem label, const char* text, MaterialItem list, const char* name)
{
    return Row({Label(Id(label), text), Stretch(), DropDown(Id(list)).Chars(14).Name(name)});
}

} // namespace

// Silhouette has no case here and shares 845 with the default, because its layout is the same;
// OnInitDialog changes one text for it and the test cut differs.
int GeneralPaneTemplateNumber(GeneralPaneVariant variant)
{
    switch (variant) {
    case GeneralPaneVariant::Ecraft: return 628;
    case GeneralPaneVariant::KnkForce: return 908;
    case GeneralPaneVariant::KnkOrbit: return 939;
    default: return 845;
    }
}

// OnInitDialog builds this layout a second time to learn which items lie in which section. The
// result must therefore depend on the variant alone and give the same ids on each call.
Layout GeneralPaneTemplate(GeneralPaneVariant variant)
{
    // The Ecraft variant goes without the row for other lines and the pen color prompt; an empty
    // column takes its place.
    const bool ecraft = variant == GeneralPaneVariant::Ecraft;
    // The labels "Model:", "Connection:" and "Cut Mode:" get ids of the pane's own, so that each
    // can be hidden with its list. Replace Tool sits in this section although its id comes from
    // the material items.
    Layout cutter = Column({
        Row({Label(Id(GeneralItem::CutterBox), "Cutter brand name here"), Stretch(),
             Button(Id(GeneralItem::Settings), "Settings...").Tip("Settings of the cutter model")}),
        Form({
            {"Model:", DropDown(Id(GeneralItem::ModelList)).Chars(22), kModelLabel},
            {"Connection:", DropDown(Id(GeneralItem::ConnectionList)).Chars(22), kConnectionLabel},
        }),
        Row({Label(Id(GeneralItem::PortLabel), "Port:"),
             ComboEdit(Id(GeneralItem::PortList)).Chars(18).Name("Port").Grow(1),
             Edit(Id(GeneralItem::IpEdit)).Chars(14).Name("Network address"),
             Button(Id(GeneralItem::Rescan), "Rescan").Tip("Look for the ports again")}),
        // The machine's own operations and the cut mode share a row.
        Row({Button(Id(GeneralItem::TestConnection), "Test Connection"),
             Button(Id(GeneralItem::TestCut), "Test Cut"),
             variant == GeneralPaneVariant::KnkForce
                 ? Button(Id(MaterialItem::ReplaceTool), "Replace Tool").Tip("Change the tool in the holder")
                 : Column({}),
             Stretch(), Label(kCutModeLabel, "Cut Mode:"),
             DropDown(Id(GeneralItem::CutModeList)).Chars(12).Name("Cut mode")}),
    });
    // This section lists the controls of all models at once, including pairs of which a model may
    // have one, such as the blade offset as a measure or as a list of codes. OnInitDialog hides
    // what stays unbound.
    Layout material = Column({
        Row({Label(Id(MaterialItem::ToolLabel), "Tool:"),
             DropDown(Id(MaterialItem::ToolList)).Chars(10).Name("Tool"),
             Label(Id(MaterialItem::LineTypeLabel), "Line:"),
             DropDown(Id(MaterialItem::LineTypeList)).Chars(10).Name("Line type")}),
        Row({Label(kMaterialLabel, "Material:"),
             DropDown(Id(MaterialItem::PresetList)).Chars(20).Name("Material preset").Grow(1),
             Button(Id(MaterialItem::AddPreset), "Add").Tip("Add a material preset"),
             Button(Id(MaterialItem::DeletePreset), "Delete").Tip("Delete the material preset")}),
        Row({Label(kBladeLabel, "Blade:"),
             DropDown(Id(MaterialItem::HolderList)).Chars(20).Name("Blade preset").Grow(1),
             Button(Id(MaterialItem::AddBladePreset), "Add").Tip("Add a blade preset"),
             Button(Id(MaterialItem::DeleteBladePreset), "Delete").Tip("Delete the blade preset")}),
        ecraft ? Column({})
               : Row({DropDown(Id(MaterialItem::LineActionList)).Chars(18).Name("Other lines"),
                      CheckBox(Id(MaterialItem::PromptPenColor), "Prompt for pen color change")}),
        SliderRow(MaterialItem::SpeedLabel, "Speed:", MaterialItem::SpeedSlider, MaterialItem::SpeedStepper,
                  MaterialItem::SpeedText, "Speed"),
        SliderRow(MaterialItem::UpSpeedLabel, "Up Speed:", MaterialItem::UpSpeedSlider,
                  MaterialItem::UpSpeedStepper, MaterialItem::UpSpeedText, "Up speed"),
        SliderRow(MaterialItem::ForceLabel, "Force:", MaterialItem::ForceSlider, MaterialItem::ForceStepper,
                  MaterialItem::ForceText, "Force"),
        SliderRow(MaterialItem::ScoreLabel, "Score Force:", MaterialItem::ScoreSlider,
                  MaterialItem::ScoreStepper, MaterialItem::ScoreText, "Score force"),
        // Values that come in pairs share a row, so that the pane of a model
        // with every control still fits a small laptop screen.
        Row({Label(Id(MaterialItem::BladeOffsetLabel), "Blade Offset:"),
             Measure(Id(MaterialItem::BladeOffsetEdit)).Chars(7).Name("Blade offset"),
             DropDown(Id(MaterialItem::BladeOffsetList)).Chars(7).Name("Blade offset code"), Stretch(),
             Label(Id(MaterialItem::OvercutLabel), "Overcut:"),
             Measure(Id(MaterialItem::OvercutEdit)).Chars(7).Name("Overcut"),
             DropDown(Id(MaterialItem::OvercutList)).Chars(7).Name("Overcut code")}),
        LabelledList(MaterialItem::QualityLabel, "Quality:", MaterialItem::QualityList, "Quality"),
        LabelledList(MaterialItem::BladeDepthLabel, "Blade Depth:", MaterialItem::BladeDepthList,
                     "Blade depth"),
        // The passes and their depths share a row: with one pass the first
        // depth is the cutting depth, and the last shows only with more.
        Row({Label(Id(MaterialItem::MultiCutLabel), "Multi-Cut:"),
             DropDown(Id(MaterialItem::MultiCutList)).Chars(6).Name("Multi-Cut"), Stretch(),
             Label(Id(MaterialItem::StartDepthLabel), "Start Depth:"),
             DropDown(Id(MaterialItem::StartDepthList)).Chars(3).Name("Start depth"),
             Label(Id(MaterialItem::EndDepthLabel), "End Depth:"),
             DropDown(Id(MaterialItem::EndDepthList)).Chars(3).Name("End depth")}),
        Row({Label(kCutSpeedLabel, "Cut Speed:"), Stretch(),
             DropDown(Id(MaterialItem::CutSpeedList)).Chars(8).Name("Cut speed"),
             Label(kZUpSpeedLabel, "Up Speed:"),
             DropDown(Id(MaterialItem::ZUpSpeedList)).Chars(8).Name("Z up speed")}),
        Row({Label(kLiftSpeedLabel, "Lift Speed:"), Stretch(),
             DropDown(Id(MaterialItem::LiftSpeedList)).Chars(8).Name("Lift speed"),
             Label(kPlungeSpeedLabel, "Plunge Speed:"),
             DropDown(Id(MaterialItem::PlungeSpeedList)).Chars(8).Name("Plunge speed")}),
    });
    Layout options = Column({
        CheckBox(Id(GeneralItem::SoftwareSpeed), "Use Software Speed and Force"),
        Row({CheckBox(Id(GeneralItem::CutSelectionOnly), "Cut selection only"),
             CheckBox(Id(GeneralItem::MirrorH), "Mirror H"), CheckBox(Id(GeneralItem::MirrorV), "Mirror V"),
             Stretch()}),
        Row({Label(Id(GeneralItem::EndActionLabel), "End Action:"),
             DropDown(Id(GeneralItem::EndActionList)).Chars(18).Name("End action"),
             Measure(Id(GeneralItem::EndActionDistance)).Chars(7).Name("Advance distance")}),
        Row({Label(Id(GeneralItem::PagesLabel), "Pages:"), Edit(Id(GeneralItem::PagesEdit)).Chars(5).Name("Pages"),
             Stretch()}),
        CheckBox(Id(GeneralItem::CarrierSheet), "Use carrier sheet"),
    });
    // Variants without controls of their own keep this stretch between the material and the
    // options.
    Layout extra = Stretch();
    switch (variant) {
    case GeneralPaneVariant::Ecraft:
        // These labels need no ids: OnInitDialog binds all three lists for this variant, so none
        // of the labels is ever hidden on its own.
        extra = Form({{"Firmware:", DropDown(P::Firmware).Chars(10)},
                      {"Cut/Draw:", DropDown(P::CutDrawMode).Chars(14)},
                      {"Paper Mode:", DropDown(P::PaperMode).Chars(30)}});
        break;
    case GeneralPaneVariant::KnkOrbit:
        // The diameter label has an id, unlike the one for the rotary list, because
        // ShowRotaryControls hides it together with its box.
        extra = Column({Form({{"Rotary:", DropDown(P::RotaryMode).Chars(12)}}),
                        Row({Label(P::DiameterLabel, "Diameter:"), Measure(P::Diameter).Chars(8).Name("Diameter"),
                             CheckBox(P::Motor, "Enable Motor"), Stretch()})});
        break;
    default:
        break;
    }
    // The three frames must stay direct children of this column, since OnInitDialog looks for
    // sections at this level and no deeper. The variant's extra part has no frame and is passed
    // over there.
    return Column({Group(kCutterGroup, "Cutter", cutter), Group(kMaterialGroup, "Material", material), extra,
                   Group(kOptionsGroup, "Options", options)});
}

CQN_VeskCutSettings2Pane_General4::CQN_VeskCutSettings2Pane_General4(CQN_VeskCutSettings2Dialog& owner,
                                                                     GeneralPaneVariant variant)
    : CQN_VeskCutSettingsPane(owner),
      CQN_VeskCutSettingsGeneralControls4(*this, owner.GetDocument(), owner.GetDriver()),
      variant_(variant)
{
    // Handed over at construction, so it is in place before the pane has a button that could start
    // a connection test.
    SetLocalNetworkPassword(owner.GetHost().GetLocalNetworkPassword());
}

CQN_VeskCutSettings2Pane_General4::~CQN_VeskCutSettings2Pane_General4()
{
    // The destructor's body runs before any member or base is destroyed, so a test still under way
    // finishes while the controls it belongs to exist.
    WaitForConnectionTest();
}

double CQN_VeskCutSettings2Pane_General4::ModelResolution() const
{
    const CQN_VeskCutterSettings* model = GetMaterialModel();
    return model != nullptr && model->uix > 0 ? model->uix : 1016.0;
}

// The order matters: bind the shared and variant controls, hide what is unbound, settle the
// labels, then the frames, and at last fill and show the values. Each step relies on the result of
// the one before.
bool CQN_VeskCutSettings2Pane_General4::OnInitDialog()
{
    // Comes first because the loops below judge an item by whether it is registered as bound, and
    // because the Silhouette case changes the text of a control attached here.
    AttachGeneralControls();
    (void)materialGroup_.AttachToDialogItem(kMaterialGroup, *this);
    switch (variant_) {
    case GeneralPaneVariant::Ecraft:
        Bind(firmware_, Firmware);
        Bind(cutDrawMode_, CutDrawMode);
        Bind(paperMode_, PaperMode);
        break;
    case GeneralPaneVariant::KnkForce:
        Bind(replaceTool_, Id(MaterialItem::ReplaceTool));
        // The button stays visible but disabled for a family without such a dialog. OnReplaceTool
        // asks the same question again before it ends the dialog.
        replaceTool_.Enable(GetCutSettings().FamilyHasDialog(CutCommand::ReplaceTool));
        break;
    case GeneralPaneVariant::Silhouette:
        // These machines carry the material on a cutting mat, whose size
        // they are told.
        carrierSheet_.SetWindowText(CQN_WideString("Use cutting mat"));
        break;
    case GeneralPaneVariant::KnkOrbit:
        Bind(rotaryMode_, RotaryMode);
        Bind(diameterLabel_, DiameterLabel);
        Bind(diameter_, Diameter);
        Bind(motor_, Motor);
        break;
    default:
        break;
    }
    // The template holds the controls of every model; what the model has
    // not bound stays out of sight, labels with their lists.
    for (const int item : GetItemIds()) {
        // The pane's own labels and frames are never registered as bound, so the test below would
        // hide them all. They are left out here and settled by the two loops that follow.
        const bool ownLabel = std::any_of(std::begin(kListLabels), std::end(kListLabels),
                                          [item](const auto& pair) { return pair.first == item; });
        const bool section = item == kCutterGroup || item == kMaterialGroup || item == kOptionsGroup;
        if (ownLabel || section || FindRegisteredControl(item) != nullptr)
            continue;
        // A temporary handle is enough to hide the item, as the pane has no further use for it. An
        // id that cannot be attached is passed over.
        CQN_Control unbound;
        if (unbound.AttachToDialogItem(item, *this))
            unbound.Show(false);
    }
    // The label follows whether its list is bound, not what the list shows. For example, label
    // 30107 is shown exactly when the cut mode list has been bound.
    for (const auto& [label, list] : kListLabels) {
        CQN_Control text;
        if (text.AttachToDialogItem(label, *this))
            text.Show(FindRegisteredControl(list) != nullptr);
    }
    // A section whose every control stays out of sight leaves no empty frame.
    for (const Layout& section : GeneralPaneTemplate(variant_).children) {
        // Skips the variant's extra part and any group that has no id to look its frame up by.
        if (section.type != Layout::Type::Group || section.id == 0)
            continue;
        std::vector<int> items;
        CollectItemIds(section, items);
        // Must run after the loops above, since before them the unbound items would still count as
        // visible. One visible item, even a label, is enough to keep the frame. Bound controls are
        // asked directly, the others through a temporary handle.
        const bool shown = std::any_of(items.begin(), items.end(), [this](int item) {
            if (const CQN_Control* bound = FindRegisteredControl(item))
                return bound->HasVisibleStyle();
            CQN_Control control;
            return control.AttachToDialogItem(item, *this) && control.HasVisibleStyle();
        });
        CQN_Control frame;
        if (!shown && frame.AttachToDialogItem(section.id, *this))
            frame.Show(false);
    }
    // The lists need their entries before UpdateControls can select one of them by index.
    LoadControls();
    UpdateControls();
    return true;
}

// The index of each entry is the value kept in the model settings: choosing "2.x" stores 1 as the
// firmware. Reordering, sorting or inserting entries would change the meaning of settings already
// saved.
bool CQN_VeskCutSettings2Pane_General4::LoadControls()
{
    if (variant_ == GeneralPaneVariant::Ecraft) {
        for (const char* text : {"1.x", "2.x"})
            firmware_.AddString(text);
        for (const char* text : {"Normal", "Cut All", "Draw All"})
            cutDrawMode_.AddString(text);
        for (const char* text : {"Tray - pull paper from Tray", "Front/Roll - feed paper in manually"})
            paperMode_.AddString(text);
        // UpdateControls leaves early without a model, so the first entries are chosen here to
        // give the lists a selection in that case too.
        for (CQN_ControlDropList* list : {&firmware_, &cutDrawMode_, &paperMode_})
            list->SetCurSel(0);
        overcutEdit_.AddSpinArrows(0, 100, 0.05);
    } else if (variant_ == GeneralPaneVariant::KnkOrbit) {
        // "Normal" must stay first, because ShowRotaryControls takes mode 0 as the one without
        // diameter and motor.
        for (const char* text : {"Normal", "Orbit", "Cylinder"})
            rotaryMode_.AddString(text);
        rotaryMode_.SetCurSel(0);
    }
    return true;
}

void CQN_VeskCutSettings2Pane_General4::SetPaneUnits(int unit) { SetUnits(unit); }

// The shared controls change first and return the unit code in force. The diameter box gets that
// code, not the argument, so that it agrees with the other boxes.
int CQN_VeskCutSettings2Pane_General4::SetUnits(int unit)
{
    const int code = CQN_VeskCutSettingsGeneralControls4::SetUnits(unit);
    if (variant_ == GeneralPaneVariant::KnkOrbit)
        diameter_.SetUnit(static_cast<MeasureUnit>(code), true);
    return code;
}

// Called both when the stored mode is shown and when the user picks another, so the visible
// controls match the list either way.
void CQN_VeskCutSettings2Pane_General4::ShowRotaryControls(int mode)
{
    const bool shown = mode != 0;
    diameterLabel_.Show(shown);
    diameter_.Show(shown);
    motor_.Show(shown);
}

// Shows the shared tool data first and then the variant's own values. With no model it stops after
// the shared part, and the variant's controls keep what they showed.
void CQN_VeskCutSettings2Pane_General4::UpdateControls()
{
    SelectToolData();
    // Passes false where the two mirror handlers pass true, since nothing was switched by the user
    // here.
    GetCutSettings().OnMirrorChanged(false);
    OnToolDataShown();
    CQN_VeskCutterSettings* model = GetMaterialModel();
    if (model == nullptr)
        return;
    if (variant_ == GeneralPaneVariant::Ecraft) {
        firmware_.SetCurSel(model->ecraft_firmware);
        cutDrawMode_.SetCurSel(model->ecraft_cut_mode);
        paperMode_.SetCurSel(model->ecraft_paper_mode);
        // The overcut is taken from the first cut entry and shown in millimetres whatever the
        // document's unit. SaveControls reads it back in the same way, without the unit factor.
        if ((GetFeaturesA().Bits() & kOvercutBit) != 0)
            if (CQN_VeskCutterSettingsToolData* tool = model->ToolData().GetCutEntry(0))
                overcutEdit_.ShowValue(tool->GetOvercutMm(), 0, 2);
    } else if (variant_ == GeneralPaneVariant::KnkOrbit) {
        rotaryMode_.SetCurSel(model->rotary_mode);
        ShowRotaryControls(model->rotary_mode);
        // The model keeps the diameter in inches and the factor turns it into the shown unit. With
        // a factor of 25.4, a stored 2 appears as 50.8, and SaveControls divides it back to 2.
        diameter_.ShowValue(model->rotary_diameter * GetUnitFactor(), 0, 3);
        motor_.SetCheck(model->rotary_motor);
    }
}

// Returning false refuses the save. The Settings and Test Cut buttons ignore that answer and go
// on.
bool CQN_VeskCutSettings2Pane_General4::SaveControls()
{
    // If the shared values are refused, nothing of the variant is written.
    if (!StoreToolData())
        return false;
    CQN_VeskCutterSettings* model = GetMaterialModel();
    // Without a model there is nowhere to store the variant's values, which does not count as a
    // failure.
    if (model == nullptr)
        return true;
    if (variant_ == GeneralPaneVariant::Ecraft) {
        // A list without a selection gives a negative index; it is stored as 0, the first entry.
        model->ecraft_firmware = std::max(0, firmware_.GetCurSel());
        model->ecraft_cut_mode = std::max(0, cutDrawMode_.GetCurSel());
        model->ecraft_paper_mode = std::max(0, paperMode_.GetCurSel());
        double mm = 0;
        // The box is read just when the model has the feature. Text that is not a number leaves
        // the stored overcut as it was.
        if ((GetFeaturesA().Bits() & kOvercutBit) != 0 && overcutEdit_.TryGetDouble(mm))
            if (CQN_VeskCutterSettingsToolData* tool = model->ToolData().GetCutEntry(0))
                tool->SetOvercutMm(mm);
    } else if (variant_ == GeneralPaneVariant::KnkOrbit) {
        const int mode = std::max(0, rotaryMode_.GetCurSel());
        model->rotary_mode = mode;
        // In mode 0 the diameter and motor controls are hidden, so their stored values are kept
        // and an empty diameter box does not block the save.
        if (mode != 0) {
            double value = 0;
            // Unreadable text becomes 0 and is refused like a zero or negative diameter. With a
            // factor of 25.4, an entry of 50.8 is stored as 2 inches.
            const double inches = diameter_.TryGetDouble(value) ? value / GetUnitFactor() : 0.0;
            if (inches <= 0)
                return false;
            model->rotary_diameter = inches;
            model->rotary_motor = motor_.IsChecked();
        }
    }
    return true;
}

void CQN_VeskCutSettings2Pane_General4::HoldWidth()
{
    const int width = materialGroup_.IsVisible() ? materialGroup_.GetWidth() : 0;
    // The held width grows and never shrinks: after 300, a width of 320 is taken over and one of
    // 310 is ignored. An invisible section counts as 0 and so changes nothing.
    if (width > heldWidth_) {
        heldWidth_ = width;
        materialGroup_.SetMinimumWidth(width);
    }
}

bool CQN_VeskCutSettings2Pane_General4::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Must come before any handler, because a handler may hide controls and the width has to be
    // measured while they still show.
    HoldWidth();
    // The variant cases below see just those commands that the shared controls did not take.
    if (OnControlCommand(id, info.code))
        return true;
    CQN_VeskCutterSettings* model = GetMaterialModel();
    const bool chosen = info.code == CommandCode::SelectionChanged;
    switch (variant_) {
    case GeneralPaneVariant::Ecraft:
        // The choice goes into the model at once, without waiting for SaveControls. Without a
        // model the command is reported as unhandled.
        if (id == Firmware && chosen && model != nullptr) {
            model->ecraft_firmware = std::max(0, firmware_.GetCurSel());
            return true;
        }
        if (id == Id(GeneralItem::CutModeList) && chosen) {
            OnCutModeChanged();
            return true;
        }
        break;
    case GeneralPaneVariant::KnkForce:
        if (id == Id(MaterialItem::ReplaceTool)) {
            OnReplaceTool();
            return true;
        }
        break;
    case GeneralPaneVariant::KnkOrbit:
        // Stores the mode and shows or hides the diameter and motor in the same step, so that the
        // pane follows the list at once.
        if (id == RotaryMode && chosen && model != nullptr) {
            model->rotary_mode = std::max(0, rotaryMode_.GetCurSel());
            ShowRotaryControls(model->rotary_mode);
            return true;
        }
        // The notification code is not examined; the check state is read afresh, so a repeated
        // command stores the same value again.
        if (id == Motor && model != nullptr) {
            model->rotary_motor = motor_.IsChecked();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool CQN_VeskCutSettings2Pane_General4::OnControlNotify(int code, CQN_Control* sender)
{
    // The diameter box belongs to this pane and not to the shared group, so it is handled here;
    // other senders go on to the shared controls.
    if (variant_ == GeneralPaneVariant::KnkOrbit && sender == &diameter_) {
        CQN_VeskCutterSettings* model = GetMaterialModel();
        double value = 0;
        // While the text is not a number, both the stored diameter and the text stay as they are.
        if (model != nullptr && diameter_.TryGetDouble(value)) {
            double inches = value / GetUnitFactor();
            // Zero or less is raised to 0.01 inch, which keeps such a value out of the model. With
            // a factor of 25.4, an entry of 0 comes back as 0.254.
            if (inches <= 0)
                inches = 0.01;
            model->rotary_diameter = inches;
            // Writes the stored value back, so that the box shows what the model holds after a
            // correction.
            diameter_.ShowValue(inches * GetUnitFactor(), 0, 3);
        }
        return true;
    }
    (void)code;
    return OnEditValueChanged(sender);
}

bool CQN_VeskCutSettings2Pane_General4::OnHScroll(int itemId, int)
{
    // The material controls follow the sliders only where the model has them.
    if ((GetFeaturesA().Bits() & kMaterialBit) == 0)
        return false;
    return OnSliderScroll(itemId);
}

bool CQN_VeskCutSettings2Pane_General4::OnStepper(int itemId, int direction)
{
    return OnStepperStep(itemId, direction);
}

// --- host operations ----------------------------------------------------------------

void CQN_VeskCutSettings2Pane_General4::OnToolDataShown()
{
    // UpdateControls calls this directly as well, so a refresh of the pane also refreshes the
    // preview.
    GetCutSettings().OnPreviewDataChanged(1);
}

void CQN_VeskCutSettings2Pane_General4::OnModelChanged()
{
    GetCutSettings().OnModelChanged();
}

CQN_VeskCutSettingsPreview* CQN_VeskCutSettings2Pane_General4::GetPreviewData()
{
    return GetCutSettings().GetPreview();
}

CQN_VeskCutJobList* CQN_VeskCutSettings2Pane_General4::GetJobList()
{
    // The list belongs to the dialog; callers get a borrowed pointer that is never null.
    return &GetCutSettings().GetJobList();
}

// Stores what it can and ends the dialog with a result that asks for the settings, instead of
// opening another window from here. A refused save does not keep the user from getting there.
void CQN_VeskCutSettings2Pane_General4::OnSettingsButton()
{
    (void)SaveControls();
    GetCutSettings().EndWithCommand(static_cast<int>(CutSettingsResult::Settings));
}

// There are three ways to a test cut: one brand ends the dialog with its own result, the
// Silhouette variant opens a dialog of its own, and other cutters are told to cut straight away.
void CQN_VeskCutSettings2Pane_General4::OnTestCutButton()
{
    // Jogging stops before anything else uses the driver for the test.
    GetCutSettings().StopJog();
    (void)SaveControls();
    CQN_VeskDevice& driver = GetGeneralDriver();
    if (driver.cutter != nullptr && static_cast<int>(driver.cutter->GetBrandId()) == kDorskDriverType) {
        GetCutSettings().EndWithCommand(static_cast<int>(CutSettingsResult::TestCut));
        return;
    }
    if (variant_ == GeneralPaneVariant::Silhouette) {
        // The test cut runs at the speed and force the sliders show, which
        // may be another holder's than the first.
        const std::int32_t speed = speedSlider_.GetPos(), force = forceSlider_.GetPos();
        // The user places the blade first; the connection is open for the jog pad.
        if (!driver.Open()) {
            GetCutSettings().GetHost().ShowCutterNotFound(static_cast<int>(driver.cutter->GetBrandId()), this);
            return;
        }
        // A driver of another type fails the cast and keeps its own speed and force; the test cut
        // dialog opens all the same.
        if (auto* silhouette = dynamic_cast<CQN_VeskDeviceSilhouette*>(&driver)) {
            silhouette->SetSpeed(speed);
            silhouette->SetForce(force);
        }
        // The dialog is modal, so the connection stays open while the user works in it and is
        // closed once it has ended.
        CQN_VeskSilhouetteTestCutDialog dialog(GetCutSettings().GetHost(), driver);
        (void)dialog.DoModal(CQN_VeskSilhouetteTestCutDialog::kTemplate, this, 0);
        (void)driver.CloseConnection();
        return;
    }
    // A test cut that places its own square needs the mat it lies on.
    GiveDriverTheDocumentsMat();
    // On failure the driver's own error code, together with the brand, decides what the host
    // reports.
    if (!driver.TestCut())
        GetCutSettings().GetHost().ShowCutError(static_cast<int>(driver.cutter->GetBrandId()),
                                                static_cast<int>(driver.error), this);
}

// The setting is stored before the dialog is told, so that it finds the new state if it looks in
// the model. Without a model the dialog is still told.
void CQN_VeskCutSettings2Pane_General4::OnCutSelectionOnlyChanged()
{
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        model->cut_sel = cutSelectionOnly_.IsChecked();
    GetCutSettings().OnCutSelectionOnlyChanged();
}

void CQN_VeskCutSettings2Pane_General4::OnMirrorHChanged()
{
    // Written before the notice below, which would otherwise go out while the model still held the
    // old mirror state.
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        model->cut_mh = mirrorH_.IsChecked();
    GetCutSettings().OnMirrorChanged(true);
}

void CQN_VeskCutSettings2Pane_General4::OnMirrorVChanged()
{
    if (CQN_VeskCutterSettings* model = GetMaterialModel())
        model->cut_mv = mirrorV_.IsChecked();
    GetCutSettings().OnMirrorChanged(true);
}

// This is also a host operation of the control group, so it can be called without passing through
// the button. The check here therefore does not rely on the button being disabled.
void CQN_VeskCutSettings2Pane_General4::OnReplaceTool()
{
    if (!GetCutSettings().FamilyHasDialog(CutCommand::ReplaceTool))
        return;
    GetCutSettings().EndWithCommand(static_cast<int>(CutSettingsResult::ReplaceTool));
}
