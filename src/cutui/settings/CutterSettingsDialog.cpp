/*
 * Builds and runs the settings dialog of one cutter model, showing a group of controls only when
 * the model's flags ask for it. AttachControls binds and hides, LoadControls fills lists and
 * ranges, UpdateControls writes the stored settings into the boxes, and SaveControls reads them
 * back when OK is pressed. Lengths are stored as machine steps, inches or millimetres depending on
 * the field, so each Show and Apply pair must use the same conversion. Some mark values are also
 * applied as soon as a box loses focus or a list entry is chosen. The Dorsk class at the end adds
 * barcode digit rules and ties the roller options to section cutting, calling the base method
 * first in most overrides.
 */
#include "cutui/settings/CutterSettingsDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/dialogs/DeviceDialogs.h"
#include "cutui/flow/CutUI.h"
#include "document/Document.h"
#include "regmarks/MarkSetBase.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

using I = CutterSettingsItem;

// Each entry holds the model bit that offers the layout, the text for the list and the type number
// handed to SetRegMarkLayout. The table order is the order of the list. An entry with type -1 can
// be listed, but choosing it changes nothing.
constexpr MarkLayoutEntry kMarkLayouts[] = {
    {0x1, "2 (TL,BR)", 0},          {0x400, "2 (TL,TR)", 9},
    {0x800, "2 (BL,BR)", 10},       {0x2, "3 (TL,TR,BR)", 1},
    {0x4, "3 (TL,BL,BR)", 2},       {0x200, "3 (TL,BL,TR)", -1},
    {0x4000, "3 (BR,TR,TL)", 13},   {0x8000, "3 (BR,BL,TL)", 14},
    {0x8, "4 (TL,TR,BL,BR)", 3},    {0x10000, "4 (TL,TR,BL,BR) Circles", 15},
    {0x2000, "4 (OPOS XY)", 12},    {0x10, "1 (TL)", 4},
    {0x20, "1 (TR)", 5},            {0x40, "1 (BL)", 6},
    {0x80, "1 (BR)", 7},            {0x100, "Paper Edge", 8},
    {0x1000, "3 Auto PNC (TL,TR,BR)", 11},
};

// The position in this array is also the position in the baud list, so the two must keep the same
// order. Index 1, 9600, is what the list shows for a stored rate that is not here.
constexpr int kBauds[] = {4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
// The position of a text is the offset type number given to the mark set, so a new text belongs at
// the end and the loop in LoadControls must grow with it.
constexpr const char* kOffsetTypes[] = {"Mark offset around design", "Mark inset from print bounds",
                                        "Mark inset from page bounds"};
/// The groups "Set Defaults" resets: resolutions, speed and force, marks,
/// scoring, preview, connection, curve resolution, communication speed,
/// simplified values, jog and move speed.
constexpr std::uint32_t kDefaultGroups = 0xB48EF;

// A label with id 0 is built without an id and cannot be found later to be hidden; a label that
// has to vanish with its field needs a real id here and an entry in AttachControls.
Layout Line(ItemId label, const char* text, Layout field)
{
    return Row({label.value != 0 ? Label(label, text) : Label(text), Stretch(), std::move(field)});
}

Layout MeasureBox(ItemId id, const char* name)
{
    return Measure(id).Chars(9).Name(name);
}

// The unit numbers must agree with the factors in SetDisplayUnit: 1 pairs with 25.4, 2 with 2.54,
// and any other number means inches with factor 1.
MeasureUnit UnitOf(int unit)
{
    return unit == 1 ? MeasureUnit::Mm : unit == 2 ? MeasureUnit::Cm : MeasureUnit::Inch;
}

} // namespace

// Keeps the table order whatever the order of the bits: a mask of 0x401 gives "2 (TL,BR)" and then
// "2 (TL,TR)". Bits without an entry are ignored, and a mask with no known bit gives an empty
// list, which LoadControls replaces by "N/A".
std::vector<MarkLayoutEntry> MarkLayoutsFor(std::uint32_t mask)
{
    std::vector<MarkLayoutEntry> out;
    for (const MarkLayoutEntry& entry : kMarkLayouts)
        if ((mask & entry.bit) != 0)
            out.push_back(entry);
    return out;
}

// The base is in steps per inch. With a base of 1016, 0.5 inch and 12.7 mm both give 508 steps.
// The result is not rounded, so callers that store it must round it themselves.
double ResolutionToSteps(double value, PlotterUnit unit, double base)
{
    switch (unit) {
    case PlotterUnit::Inch: return value * base;
    case PlotterUnit::Mm: return value / 25.4 * base;
    case PlotterUnit::Steps: return value;
    }
    return value;
}

double ResolutionFromSteps(double steps, PlotterUnit unit, double base)
{
    switch (unit) {
    case PlotterUnit::Inch: return steps / base;
    case PlotterUnit::Mm: return steps * 25.4 / base;
    case PlotterUnit::Steps: return steps;
    }
    return steps;
}

namespace {

/// A group whose frame carries an id, so that it can hide with its controls.
Layout FramedGroup(CutterSettingsItem id, const char* title, Layout body)
{
    // The id is what AttachControls looks up to hide the frame once all the controls in it are
    // hidden.
    Layout group = Group(title, std::move(body));
    group.id = static_cast<int>(id);
    return group;
}

/// True when a box still holds the stored value as the dialog showed it, to
/// the decimals it showed. Such a box hands back the stored value, not its
/// rounded text: a Save with nothing edited neither moves a value nor meets a
/// limit that the rounding crosses (32 jog steps read 0.031 in, which is 31).
bool ShowsStored(double shown, double stored, int decimals = 3)
{
    // Both sides are scaled and rounded the same way, so they compare as whole numbers and not as
    // doubles. With three decimals, a shown 0.049 and a stored 0.0492 both become 49 and count as
    // equal; a shown 0.050 becomes 50 and counts as edited.
    const double scale = std::pow(10.0, decimals);
    return std::llround(shown * scale) == std::llround(stored * scale);
}

} // namespace

// Holds the controls of every model at once; which of them a model sees is decided later in
// AttachControls. The "10000" texts beside the sliders are replaced by ShowSliderText when
// UpdateControls runs.
Layout CQN_VeskCutterSettingsDialog::Template()
{
    return Window(
        "Cutter Settings",
        Column({
            Row({
                Column({
                    FramedGroup(I::PlotterGroup, "Plotter",
                          Column({
                              Line(0, "Units:", DropDown(I::Units).Name("Units")),
                              Line(0, "X Resolution:", Edit(I::ResolutionX).Chars(8).Name("X Resolution")),
                              Line(0, "Y Resolution:", Edit(I::ResolutionY).Chars(8).Name("Y Resolution")),
                              Line(I::StepSizeLabel, "Step Size:", DropDown(I::StepSize).Name("Step Size")),
                              Line(I::BaudLabel, "Baud:", DropDown(I::Baud).Name("Baud")),
                              Line(I::LanguageLabel, "Language:", DropDown(I::Language).Name("Language")),
                              Line(I::CurveLabel, "Curve resolution:", DropDown(I::Curve).Name("Curve resolution")),
                              Line(I::CommLabel, "Communication Speed:", DropDown(I::Comm).Name("Communication Speed")),
                          })),
                    FramedGroup(I::BladeGroup, "Blade",
                          Column({
                              Line(I::BladeOffsetLabel, "Blade Offset:", MeasureBox(I::BladeOffset, "Blade Offset")),
                              Line(I::OvercutLabel, "Overcut:", MeasureBox(I::Overcut, "Overcut")),
                              Label(I::OriginGroup, "Blade Origin Offset (mm)"),
                              Row({Label(I::OriginXLabel, "X:"), MeasureBox(I::OriginX, "Blade origin X"),
                                   Label(I::OriginYLabel, "Y:"),
                                   MeasureBox(I::OriginY, "Blade origin Y")}),
                              Line(I::ToolOffsetXLabel, "Tool offset X:", MeasureBox(I::ToolOffsetX, "Tool offset X")),
                              Line(I::ToolOffsetYLabel, "Tool offset Y:", MeasureBox(I::ToolOffsetY, "Tool offset Y")),
                              Line(I::SurfaceLabel, "Surface Height:", Edit(I::Surface).Chars(6).Name("Surface Height")),
                          })),
                    FramedGroup(I::JogGroup, "Jog Distance",
                          Column({
                              Line(I::JogNormalLabel, "Normal:", MeasureBox(I::JogNormal, "Normal jog distance")),
                              Line(I::JogFastLabel, "Fast:", MeasureBox(I::JogFast, "Fast jog distance")),
                          })),
                    Stretch(), // groups keep their rows together when others hide
                }),
                Column({
                    FramedGroup(I::MarkGroup, "Registration Marks",
                          Column({
                              Line(I::MarkTypeLabel, "Mark type:", DropDown(I::MarkType).Name("Mark type")),
                              Line(I::MarkSizeLabel, "Mark size:", MeasureBox(I::MarkSize, "Mark size")),
                              Line(I::MarkThicknessLabel, "Mark thickness:", MeasureBox(I::MarkThickness, "Mark thickness")),
                              Row({Label(I::MarkOffsetLabel, "Mark offset:"), DropDown(I::OffsetType).Chars(26).Name("Offset type"),
                                   Stretch(), MeasureBox(I::MarkOffset, "Mark offset")}),
                              Row({Label(I::MarginLeftLabel, "L:"), MeasureBox(I::MarginLeft, "Left margin"),
                                   Label(I::MarginTopLabel, "T:"), MeasureBox(I::MarginTop, "Top margin"),
                                   Label(I::MarginBottomLabel, "B:"), MeasureBox(I::MarginBottom, "Bottom margin")}),
                              Row({CheckBox(I::SegmentsX, "Use Segment Marks"), Stretch(),
                                   Label(I::StepXLabel, "Max X Step:"), MeasureBox(I::StepX, "Max X Step")}),
                              Row({CheckBox(I::SegmentsY, "Use Segment Marks Y"), Stretch(),
                                   Label(I::StepYLabel, "Max Y Step:"), MeasureBox(I::StepY, "Max Y Step")}),
                              Row({CheckBox(I::Barcode, "Barcode"), Stretch(),
                                   Edit(I::BarcodeDigits).Chars(12).Name("Barcode digits")}),
                              CheckBox(I::SectionCutting, "Section Cutting"),
                              Line(I::SensitivityLabel, "Sensitivity:", Edit(I::Sensitivity).Chars(5).Name("Sensitivity")),
                              CheckBox(I::MinimizeRoller, "Minimize roller movement"),
                              Line(I::RollerLabel, "Roller threshold:", MeasureBox(I::Roller, "Roller threshold")),
                          })),
                    FramedGroup(I::MachineGroup, "Machine",
                          Column({
                              Line(I::ScoringLabel, "Scoring Pressure:",
                                   Row({Slider(I::Scoring).Name("Scoring Pressure"), Label(I::ScoringText, "10000")})),
                              Line(I::LaserLabel, "Laser Cut Preview Speed:",
                                   Row({Slider(I::Laser).Name("Laser Cut Preview Speed"), Label(I::LaserText, "10000")})),
                              Row({CheckBox(I::ConstantMove, "Use constant move speed:"), Stretch(),
                                   Slider(I::MoveSpeed).Name("Move speed"), Label(I::MoveSpeedText, "10000")}),
                              CheckBox(I::Simplified, "Use simplified speed and pressure values"),
                              Button(I::Firmware, "Update Firmware")
                                  .Tip("Send a new firmware file to the connected cutter"),
                          })),
                    Stretch(),
                }),
            }),
            Buttons({Button(I::Defaults, "Set Defaults"), Button(kIdOk, "Save").Default(), Button(kIdCancel, "Cancel")}),
        }));
}

// All four numbers share one layout, and the variants differ only in the window title. Each
// registered function builds its own layout by calling Template, so changing the title of one
// leaves the others as they are.
void CQN_VeskCutterSettingsDialog::RegisterTemplates()
{
    GetDialogTemplates().Register(kTemplate, &Template);
    GetDialogTemplates().Register(kDorskTemplate, [] {
        Layout layout = Template();
        layout.text = UiText("DORSK Cutter Settings");
        return layout;
    });
    GetDialogTemplates().Register(630, [] {
        Layout layout = Template();
        layout.text = UiText("Tarrow ostrel Settings");
        return layout;
    });
    GetDialogTemplates().Register(642, [] {
        Layout layout = Template();
        layout.text = UiText("Tarrow ostrel 2 Settings");
        return layout;
    });
}

CQN_VeskCutterSettingsDialog::CQN_VeskCutterSettingsDialog(CQN_VeskCutter& brand, CQN_VeskDocument* document,
                                                           std::string prefsFolder)
    : brand_(brand),
      settings_(brand.GetCurrentSettings()),
      document_(document),
      prefsFolder_(std::move(prefsFolder)),
      flagsA_(settings_->model_flags.Bits()),
      flagsB_(static_cast<std::uint32_t>(settings_->model_flags2)),
      layoutMask_(settings_->model_bits)
{
    // Without a document the resolutions start in inches; with one, any unit other than inches
    // starts them in millimetres. This only picks how the resolution boxes read and is separate
    // from the display unit of the other lengths.
    const bool metric = document != nullptr && document->units != DocumentUnit::Inch;
    plotterUnit_ = metric ? PlotterUnit::Mm : PlotterUnit::Inch;
}

CQN_VeskCutterSettingsDialog::~CQN_VeskCutterSettingsDialog() = default;

// May be null, so callers check the result before they use it. It is asked of the settings on
// every call and not kept in the dialog.
CQN_VeskRegMarksBase* CQN_VeskCutterSettingsDialog::Marks() const
{
    return settings_->GetRegMarks();
}

// Steps per inch that the resolution, tool offset and jog boxes are converted with. A stored value
// of zero or less falls back to 1016, so the result can be used as a divisor.
double CQN_VeskCutterSettingsDialog::Base() const
{
    return settings_->uid > 0 ? static_cast<double>(settings_->uid) : 1016.0;
}

// Text that is not a number, and numbers that are infinite or NaN, give whenEmpty instead, so the
// conversions that follow work on a finite value.
double CQN_VeskCutterSettingsDialog::ReadNumber(const CQN_ControlEditBox& box, double whenEmpty)
{
    double value = 0;
    return box.TryGetDouble(value) && std::isfinite(value) ? value : whenEmpty;
}

// Returns false in every case, so that a check can show its message and fail in one return
// statement.
bool CQN_VeskCutterSettingsDialog::Refuse(const CQN_WideString& caption, const CQN_WideString& text)
{
    MessageBoxRequest request;
    InitMessageBoxRequest(request, this, MessageBoxStyle::IconWarning, {}, nullptr);
    ShowMessageBox(request, caption, text);
    return false;
}

// Decides from the model's flags which controls appear. The later steps rely on the binding made
// here, so this has to run before LoadControls and UpdateControls touch a control.
bool CQN_VeskCutterSettingsDialog::AttachControls()
{
    Bind(units_, I::Units);
    Bind(resolutionX_, I::ResolutionX);
    Bind(resolutionY_, I::ResolutionY);
    Bind(markType_, I::MarkType);
    Bind(defaults_, I::Defaults);
    // Every group of controls exists in the template; those whose bit the
    // model lacks are hidden, labels with them.
    auto group = [this](bool shown, std::initializer_list<std::pair<CQN_Control*, I>> controls,
                        std::initializer_list<I> labels) {
        // Controls are bound even when they are hidden, so LoadControls and UpdateControls can
        // fill them without asking for the flag again. SaveControls does ask for the flags before
        // it stores most groups.
        for (const auto& [control, id] : controls) {
            Bind(*control, id);
            control->Show(shown);
        }
        // Labels have no member in the dialog, so a temporary control is attached just long enough
        // to show or hide each one. A label whose item cannot be attached is skipped.
        for (const I label : labels) {
            CQN_ControlStaticText text;
            if (text.AttachToDialogItem(static_cast<int>(label), *this))
                text.Show(shown);
        }
    };
    // Either flag brings up the size, thickness and offset boxes. The same condition is used in
    // LoadControls and SaveControls, and the three must stay alike or a visible list would be left
    // empty or unsaved.
    const bool marks = Has(SetupA::MarkSize) || Has(SetupA::MarkType);
    group(Has(SetupA::Resolution), {{&units_, I::Units}, {&resolutionX_, I::ResolutionX}, {&resolutionY_, I::ResolutionY}}, {});
    group(Has(SetupA::Baud), {{&baud_, I::Baud}}, {I::BaudLabel});
    group(marks, {{&markSize_, I::MarkSize}, {&markThickness_, I::MarkThickness}, {&markOffset_, I::MarkOffset},
                  {&offsetType_, I::OffsetType}},
          {I::MarkSizeLabel, I::MarkThicknessLabel});
    // This label is hidden for every model; the offset type list in the same row already says what
    // the offset is measured from.
    group(false, {}, {I::MarkOffsetLabel});
    group(Has(SetupA::Language), {{&language_, I::Language}}, {I::LanguageLabel});
    group(Has(SetupA::BladeOffset), {{&bladeOffset_, I::BladeOffset}}, {I::BladeOffsetLabel});
    group(Has(SetupA::Overcut), {{&overcut_, I::Overcut}}, {I::OvercutLabel});
    group(Has(SetupA::BladeOrigin), {{&originX_, I::OriginX}, {&originY_, I::OriginY}},
          {I::OriginGroup, I::OriginXLabel, I::OriginYLabel});
    group(Has(SetupA::CurveResolution), {{&curve_, I::Curve}}, {I::CurveLabel});
    group(Has(SetupA::CommSpeed), {{&comm_, I::Comm}}, {I::CommLabel});
    group(Has(SetupA::ScoringPressure), {{&scoring_, I::Scoring}, {&scoringText_, I::ScoringText}}, {I::ScoringLabel});
    group(Has(SetupA::LaserSpeed), {{&laser_, I::Laser}, {&laserText_, I::LaserText}}, {I::LaserLabel});
    group(Has(SetupA::Simplified), {{&simplified_, I::Simplified}}, {});
    group(Has(SetupA::Jog), {{&jogNormal_, I::JogNormal}, {&jogFast_, I::JogFast}}, {I::JogNormalLabel, I::JogFastLabel});
    group(Has(SetupA::ConstantMove),
          {{&constantMove_, I::ConstantMove}, {&moveSpeed_, I::MoveSpeed}, {&moveSpeedText_, I::MoveSpeedText}}, {});
    // A model with SegmentsBoth has one check box for both axes: both step boxes appear, while the
    // Y check box stays hidden and the X one speaks for it. With separate flags, each axis has its
    // own check box and step box.
    const bool segments = Has(SetupA::SegmentsBoth);
    group(segments || Has(SetupA::SegmentsX), {{&segmentsX_, I::SegmentsX}, {&stepX_, I::StepX}}, {I::StepXLabel});
    group(segments || Has(SetupA::SegmentsY), {{&stepY_, I::StepY}}, {I::StepYLabel});
    group(!segments && Has(SetupA::SegmentsY), {{&segmentsY_, I::SegmentsY}}, {});
    group(Has(SetupA::StepSize), {{&stepSize_, I::StepSize}}, {I::StepSizeLabel});
    group(Has(SetupA::ToolOffset), {{&toolOffsetX_, I::ToolOffsetX}, {&toolOffsetY_, I::ToolOffsetY}},
          {I::ToolOffsetXLabel, I::ToolOffsetYLabel});
    group(Has(SetupA::Firmware), {{&firmware_, I::Firmware}}, {});
    // The flag alone shows the button; it can be pressed only when there is a driver and a
    // firmware dialog for it. The answer is taken once here, so cutUi_ must be set before the
    // controls are attached.
    firmware_.Enable(CanUpdateFirmware());
    group(Has(SetupA::Sensitivity), {{&sensitivity_, I::Sensitivity}}, {I::SensitivityLabel});
    group(Has(SetupA::SurfaceHeight), {{&surface_, I::Surface}}, {I::SurfaceLabel});
    group(Has(SetupA::Barcode), {{&barcode_, I::Barcode}}, {});
    group(Has(SetupA::Margins), {{&marginLeft_, I::MarginLeft}, {&marginTop_, I::MarginTop}, {&marginBottom_, I::MarginBottom}},
          {I::MarginLeftLabel, I::MarginTopLabel, I::MarginBottomLabel});
    group(HasB(SetupB::BarcodeDigits), {{&barcodeDigits_, I::BarcodeDigits}}, {});
    group(HasB(SetupB::SectionCutting), {{&sectionCutting_, I::SectionCutting}}, {});
    group(HasB(SetupB::RollerMovement), {{&minimizeRoller_, I::MinimizeRoller}, {&roller_, I::Roller}}, {I::RollerLabel});
    // A group whose every control stays out of sight leaves no empty frame.
    const auto frame = [this](bool shown, I id) {
        CQN_Control control;
        if (control.AttachToDialogItem(static_cast<int>(id), *this))
            control.Show(shown);
    };
    // These conditions repeat the flags of the groups placed inside each frame in the template. A
    // control added to a frame needs its flag here too, or a model that has only that control
    // would lose the frame around it.
    frame(Has(SetupA::Resolution) || Has(SetupA::Baud) || Has(SetupA::StepSize) || Has(SetupA::Language) ||
              Has(SetupA::CurveResolution) || Has(SetupA::CommSpeed),
          I::PlotterGroup);
    frame(Has(SetupA::BladeOffset) || Has(SetupA::Overcut) || Has(SetupA::BladeOrigin) || Has(SetupA::ToolOffset) ||
              Has(SetupA::SurfaceHeight),
          I::BladeGroup);
    frame(Has(SetupA::Jog), I::JogGroup);
    // The mark frame is also needed by models that have segments, barcode, margins, sensitivity or
    // roller options but no mark size or type, so each of those flags keeps it visible.
    frame(marks || segments || Has(SetupA::SegmentsX) || Has(SetupA::SegmentsY) || Has(SetupA::Barcode) ||
              Has(SetupA::Margins) || Has(SetupA::Sensitivity) || HasB(SetupB::BarcodeDigits) ||
              HasB(SetupB::SectionCutting) || HasB(SetupB::RollerMovement),
          I::MarkGroup);
    frame(Has(SetupA::ScoringPressure) || Has(SetupA::LaserSpeed) || Has(SetupA::ConstantMove) ||
              Has(SetupA::Simplified) || Has(SetupA::Firmware),
          I::MachineGroup);
    // The blade origin and the mark thickness keep millimetres; every other
    // length follows the display unit (SetDisplayUnit).
    for (CQN_ControlEditBoxMeasure* box : {&originX_, &originY_, &markThickness_})
        box->SetUnit(MeasureUnit::Mm, false);
    return true;
}

// Fills what does not depend on the stored values: list entries, input modes and slider ranges.
// The display unit is set last, and it must be in place before UpdateControls multiplies any
// length by unitFactor_.
bool CQN_VeskCutterSettingsDialog::LoadControls()
{
    // The position in the list is cast straight to PlotterUnit and back, so these texts must stay
    // in the order of that enumeration.
    for (const char* unit : {"inch", "mm", "HP-GL"})
        units_.AddString(CQN_WideString(unit));
    for (const int rate : kBauds)
        baud_.AddString(CQN_WideString::Formatted("%d", rate));
    // The settings supply the texts and later get back only the chosen position, through
    // ReadCommandLanguage, so the entries must be added in the order given. The step sizes below
    // work the same way with ReadStepSize.
    for (const CQN_WideString& text : settings_->FillCommandLanguages())
        language_.AddString(text);
    for (const CQN_WideString& text : settings_->FillStepSizes())
        stepSize_.AddString(text);
    // The position itself is stored as the curve resolution: Low is 0, Normal is 1 and High is 2.
    // The communication speeds below follow the same scheme, so reordering the texts would change
    // the meaning of saved settings.
    for (const char* text : {"Low", "Normal", "High"})
        curve_.AddString(CQN_WideString(text));
    for (const char* text : {"Slow", "Normal", "Fast"})
        comm_.AddString(CQN_WideString(text));
    for (CQN_ControlEditBox* box : std::initializer_list<CQN_ControlEditBox*>{
             &resolutionX_, &resolutionY_, &markSize_, &markThickness_, &markOffset_, &stepX_, &stepY_, &overcut_,
             &bladeOffset_, &jogNormal_, &jogFast_})
        box->SetInputMode(EditInputMode::UnsignedDecimal);
    // The blade origin and tool offsets can point either way from zero, so these boxes accept a
    // minus sign, unlike the lengths above.
    for (CQN_ControlEditBox* box : std::initializer_list<CQN_ControlEditBox*>{&originX_, &originY_, &toolOffsetX_, &toolOffsetY_})
        box->SetInputMode(EditInputMode::SignedDecimal);
    surface_.SetInputMode(EditInputMode::UnsignedInteger);
    sensitivity_.SetInputMode(EditInputMode::SignedInteger);
    barcodeDigits_.SetInputMode(EditInputMode::UnsignedInteger);
    sensitivity_.AddSpinArrows(-24, 24, 1);

    // layoutTypes_ runs parallel to the entries of the mark type list: the entry at position i
    // stands for layoutTypes_[i]. Each AddString needs its push_back.
    layoutTypes_.clear();
    const bool marks = Has(SetupA::MarkSize) || Has(SetupA::MarkType);
    if (marks && Marks() != nullptr) {
        for (const MarkLayoutEntry& entry : MarkLayoutsFor(layoutMask_)) {
            markType_.AddString(CQN_WideString(entry.text));
            layoutTypes_.push_back(entry.type);
        }
        for (int i = 0; i < 3; ++i) {
            offsetType_.AddString(CQN_WideString(kOffsetTypes[i]));
            offsetTypes_.push_back(i);
        }
    }
    // Gives the list one entry when the model offers no layouts or has no mark set. Its type of -1
    // makes OnMarkTypeChanged and SaveControls pass over it.
    if (layoutTypes_.empty()) {
        markType_.AddString(CQN_WideString("N/A"));
        layoutTypes_.push_back(-1);
    }
    // The sliders span the brand's own ranges, read with the simplified
    // values switched off.
    const bool simplified = settings_->use_simple_sp;
    settings_->use_simple_sp = false;
    const StepRange force = brand_.GetForceRange();
    const StepRange speed = brand_.GetSpeedRange();
    // Put back before UpdateControls reads it for the check box; otherwise opening the dialog
    // would by itself switch the simplified values off.
    settings_->use_simple_sp = simplified;
    scoring_.SetRange(force.low, force.high);
    laser_.SetRange(speed.low, speed.high);
    moveSpeed_.SetRange(speed.low, speed.high);

    // Without a document the unit stays 0, which reads as inches.
    int unit = 0;
    if (document_ != nullptr)
        unit = static_cast<int>(document_->units);
    SetDisplayUnit(unit);
    return true;
}

// unitFactor_ turns inches into the shown unit: 0.5 inch reads 12.7 in millimetres and 1.27 in
// centimetres. The factor and the unit given to the boxes have to change together, since reading a
// box divides by the same factor.
void CQN_VeskCutterSettingsDialog::SetDisplayUnit(int unit)
{
    unitFactor_ = unit == 1 ? 25.4 : unit == 2 ? 2.54 : 1.0;
    for (CQN_ControlEditBoxMeasure* box :
         {&markOffset_, &markSize_, &marginLeft_, &marginTop_, &marginBottom_, &stepX_, &stepY_, &roller_,
          &bladeOffset_, &overcut_})
        box->SetUnit(UnitOf(unit), true);
    // The tool offset and the jog distances are machine settings: they read
    // in inches whatever unit the document uses.
    for (CQN_ControlEditBoxMeasure* box : {&toolOffsetX_, &toolOffsetY_, &jogNormal_, &jogFast_})
        box->SetUnit(MeasureUnit::Inch, true);
}

// Shows the stored resolutions in the chosen plotter unit. With a base of 1016, a stored 508 reads
// 0.5 in inches, 12.7 in millimetres and 508 in steps.
void CQN_VeskCutterSettingsDialog::ShowResolution()
{
    const double base = Base();
    for (auto [box, steps] : {std::pair{&resolutionX_, settings_->uix}, std::pair{&resolutionY_, settings_->uiy}}) {
        const double shown = ResolutionFromSteps(steps, plotterUnit_, base);
        // Steps are whole, so they are shown without decimals; SaveControls compares with zero
        // decimals in this unit for the same reason.
        if (plotterUnit_ == PlotterUnit::Steps)
            box->SetInt(static_cast<int>(std::lround(shown)), true);
        else
            box->SetDouble(shown, 0, 3, true);
    }
}

// The mark set keeps its values in different units: the offset and the edge margins in inches, the
// size and thickness in millimetres. A size of 6.35 is therefore divided by 25.4 first and reads
// 0.25 in inches or 0.635 in centimetres, while the thickness is shown as stored.
void CQN_VeskCutterSettingsDialog::ShowMarkValues()
{
    CQN_VeskRegMarksBase* marks = Marks();
    if (marks == nullptr)
        return;
    markOffset_.ShowValue(marks->GetMargin() * unitFactor_, 0, 3);
    markSize_.ShowValue(marks->GetSize() / 25.4 * unitFactor_, 0, 3);
    markThickness_.ShowValue(marks->GetThickness(), 0, 3);
    marginLeft_.ShowValue(marks->GetEdgeMarginLeft() * unitFactor_, 0, 3);
    marginTop_.ShowValue(marks->GetEdgeMarginTop() * unitFactor_, 0, 3);
    marginBottom_.ShowValue(marks->GetEdgeMarginBottom() * unitFactor_, 0, 3);
}

// Takes the item id of a slider and lets the brand word its position. Any other id does nothing,
// so OnHScroll can pass on whatever id it receives.
void CQN_VeskCutterSettingsDialog::ShowSliderText(int slider)
{
    if (slider == static_cast<int>(I::Scoring))
        scoringText_.SetText(brand_.FormatForce(scoring_.GetPos()));
    else if (slider == static_cast<int>(I::Laser))
        laserText_.SetText(brand_.FormatSpeed(laser_.GetPos()));
    else if (slider == static_cast<int>(I::MoveSpeed))
        moveSpeedText_.SetText(brand_.FormatSpeed(moveSpeed_.GetPos()));
}

// Writes the stored settings into all the controls. SetDefaults calls it again after a reset, so
// it has to set both outcomes of each choice and not rely on the state the template left.
void CQN_VeskCutterSettingsDialog::UpdateControls()
{
    CQN_VeskCutterSettings& m = *settings_;
    stepSize_.SetCurSel(m.SelectStepSize());
    units_.SetCurSel(static_cast<int>(plotterUnit_));
    ShowResolution();
    const double base = Base();
    // Tool offsets are stored in steps and shown in inches. Four decimals tell neighbouring steps
    // apart: at 1016 steps per inch one step is about 0.00098 inch, so 1 step reads 0.0010 and 2
    // read 0.0020. SaveControls compares with the same four decimals.
    toolOffsetX_.ShowValue(m.rtox / base, 0, 4);
    toolOffsetY_.ShowValue(m.rtoy / base, 0, 4);
    surface_.SetInt(m.tlsh, true);

    CQN_VeskRegMarksBase* marks = Marks();
    const auto type = std::find(layoutTypes_.begin(), layoutTypes_.end(), m.p2c_regmark);
    markType_.SetCurSel(type != layoutTypes_.end() ? static_cast<int>(type - layoutTypes_.begin()) : 0);
    // Nothing has been picked by the user yet, even if the list had to fall back to its first
    // entry. Clearing this keeps SaveControls from storing that fallback as a choice.
    layoutChosen_ = false;
    if (marks != nullptr) {
        const auto offset = std::find(offsetTypes_.begin(), offsetTypes_.end(), marks->GetOffsetType());
        offsetType_.SetCurSel(offset != offsetTypes_.end() ? static_cast<int>(offset - offsetTypes_.begin()) : 0);
        ShowMarkValues();
        // With a single check box for both axes, segments on either axis tick it; otherwise it
        // stands for the X axis alone.
        segmentsX_.SetCheck(Has(SetupA::SegmentsBoth) ? marks->GetSegmentsX() || marks->GetSegmentsY() : marks->GetSegmentsX());
        segmentsY_.SetCheck(marks->GetSegmentsY());
        stepX_.ShowValue(marks->GetSegmentSpacingX() / 25.4 * unitFactor_, 0, 3);
        stepY_.ShowValue(marks->GetSegmentSpacingY() / 25.4 * unitFactor_, 0, 3);
        stepX_.Enable(segmentsX_.IsChecked());
        // The Y step follows whichever check box governs its axis: the X one when both axes are
        // switched together, its own one otherwise.
        stepY_.Enable(Has(SetupA::SegmentsBoth) ? segmentsX_.IsChecked() : segmentsY_.IsChecked());
        sensitivity_.SetInt(marks->GetSensitivity(), true);
        barcode_.SetCheck(marks->IsBarcodeEnabled());
        barcodeDigits_.SetText(marks->GetBarcodeText(), true);
        barcodeDigits_.Enable(marks->IsBarcodeEnabled());
        sectionCutting_.SetCheck(marks->GetSegSec());
    } else {
        // Without a mark set there is nothing to show or store, so the mark boxes disappear even
        // if the model's flags showed them, and the segment controls are emptied or disabled.
        for (CQN_Control* control : std::initializer_list<CQN_Control*>{&markOffset_, &markSize_, &markThickness_, &offsetType_})
            control->Show(false);
        for (CQN_ControlEditBoxMeasure* box : {&stepX_, &stepY_}) {
            box->ClearText();
            box->Enable(false);
        }
        segmentsX_.Enable(false);
        segmentsY_.Enable(false);
    }
    // Turns the stored rate into its position in kBauds, for example 57600 into 6. A rate that is
    // not found gives the size of the array, which would be no valid entry.
    int baud = std::find(std::begin(kBauds), std::end(kBauds), static_cast<int>(m.comm.baud)) - std::begin(kBauds);
    if (baud >= static_cast<int>(std::size(kBauds)))
        baud = 1; // "9600"
    baud_.SetCurSel(baud);
    language_.SetCurSel(m.SelectCommandLanguage());
    jogNormal_.ShowValue(m.jog_n / base, 0, 3);
    jogFast_.ShowValue(m.jog_f / base, 0, 3);
    // The origin offset is asked for in millimetres and shown to two decimals whatever the display
    // unit; SaveControls compares and refuses in the same unit.
    double ox = 0, oy = 0;
    m.GetOriginOffset(ox, oy, LengthUnit::Mm);
    originX_.ShowValue(ox, 0, 2);
    originY_.ShowValue(oy, 0, 2);
    curve_.SetCurSel(m.crv_res);
    comm_.SetCurSel(m.comm_sp);
    scoring_.SetPos(m.score_pr);
    laser_.SetPos(m.preview_speed);
    moveSpeed_.SetPos(m.move_spv);
    for (const I slider : {I::Scoring, I::Laser, I::MoveSpeed})
        ShowSliderText(static_cast<int>(slider));
    // The model's default blade offset and overcut, which new tool data
    // starts from, in millimetres.
    const double resolutionX = m.uix > 0 ? m.uix : 1016.0;
    // Steps are divided by the X resolution here, not by Base(), and then brought to the display
    // unit: 10 steps at a resolution of 1016 read 0.010 in inches and 0.25 in millimetres.
    bladeOffset_.ShowValue(m.default_blade_offset / resolutionX * unitFactor_, 0, 3);
    overcut_.ShowValue(m.default_overcut / resolutionX * unitFactor_, 0, 3);
    constantMove_.SetCheck(m.use_move_sp);
    moveSpeed_.Enable(m.use_move_sp);
    simplified_.SetCheck(m.use_simple_sp);
    // The roller options live in the document and not in the cutter's settings, so without a
    // document the box is clear and the threshold is left alone.
    minimizeRoller_.SetCheck(document_ != nullptr && document_->cut_order.minimize_roller);
    if (document_ != nullptr)
        roller_.ShowValue(document_->cut_order.roller_threshold * unitFactor_, 0, 3);
}

// Converts the text now in the boxes and not the stored resolutions, so numbers typed but not yet
// saved survive a change of unit.
void CQN_VeskCutterSettingsDialog::OnUnitsChanged()
{
    const double base = Base();
    // Both boxes must be read with the old unit, before plotterUnit_ changes below. With a base of
    // 1016, a box reading 25.4 in millimetres becomes 1016 steps and then 1.000 when inches are
    // chosen.
    const double x = ResolutionToSteps(ReadNumber(resolutionX_), plotterUnit_, base);
    const double y = ResolutionToSteps(ReadNumber(resolutionY_), plotterUnit_, base);
    const int chosen = units_.GetCurSel();
    if (chosen < 0)
        return;
    plotterUnit_ = static_cast<PlotterUnit>(chosen);
    for (auto [box, steps] : {std::pair{&resolutionX_, x}, std::pair{&resolutionY_, y}}) {
        const double shown = ResolutionFromSteps(steps, plotterUnit_, base);
        if (plotterUnit_ == PlotterUnit::Steps)
            box->SetInt(static_cast<int>(std::lround(shown)), true);
        else
            box->SetDouble(shown, 0, 3, true);
    }
}

// Applies the layout at once, so that the boxes can show the values the mark set holds for it.
void CQN_VeskCutterSettingsDialog::OnMarkTypeChanged()
{
    const int chosen = markType_.GetCurSel();
    // Rejects an empty selection and the entries without a usable type, such as "N/A", before the
    // type is handed to the settings.
    if (chosen < 0 || chosen >= static_cast<int>(layoutTypes_.size()) || layoutTypes_[chosen] < 0)
        return;
    settings_->SetRegMarkLayout(layoutTypes_[chosen]);
    // Tells SaveControls that the entry in the list is the user's choice and may be stored.
    layoutChosen_ = true;
    ShowMarkValues();
}

void CQN_VeskCutterSettingsDialog::OnOffsetTypeChanged()
{
    const int chosen = offsetType_.GetCurSel();
    if (Marks() == nullptr || chosen < 0 || chosen >= static_cast<int>(offsetTypes_.size()))
        return;
    Marks()->SetOffsetType(offsetTypes_[chosen]);
    // The margin is read back after the type has been set, so the box shows what the mark set
    // holds under the new type.
    markOffset_.ShowValue(Marks()->GetMargin() * unitFactor_, 0, 3);
}

// Resets the settings first and the mark set after them, then refreshes all controls. The
// resolutions go back to inches before the refresh, because UpdateControls shows the unit list and
// both boxes from plotterUnit_. The refresh also clears layoutChosen_.
void CQN_VeskCutterSettingsDialog::SetDefaults()
{
    settings_->ResetDefaults(kDefaultGroups);
    if (CQN_VeskRegMarksBase* marks = Marks())
        marks->SetDefaults();
    plotterUnit_ = PlotterUnit::Inch;
    UpdateControls();
}

// The Apply methods for marks share one contract: true means the value was stored or there was
// nothing to store, false means the user has seen a message and Save must stop. With saving set, a
// box that reads zero or less is passed over and the stored value stays.
bool CQN_VeskCutterSettingsDialog::ApplyMarkOffset(bool saving)
{
    CQN_VeskRegMarksBase* marks = Marks();
    const double value = ReadNumber(markOffset_);
    // The null check has to come first, since the last test reads the mark set. An unedited box
    // ends here too, so its rounded text is not written over the exact value.
    if (marks == nullptr || (saving && value <= 0) || ShowsStored(value, marks->GetMargin() * unitFactor_))
        return true;
    // The mark set takes the offset in inches: 12.7 in a millimetre display is stored as 0.5.
    if (marks->SetMargin(value / unitFactor_)) {
        // A mark set may tie its offset to other values and keep its own.
        markOffset_.ShowValue(marks->GetMargin() * unitFactor_, 0, 3);
        return true;
    }
    const auto range = marks->GetMarginRange();
    Refuse("Invalid Input", CQN_WideString::Formatted("The mark offset must be between %0.2f and %0.2f",
                                                      range.min * unitFactor_, range.max * unitFactor_));
    // Puts the stored offset back into the box, so a refused number does not meet the same message
    // again at the next Save.
    markOffset_.ShowValue(marks->GetMargin() * unitFactor_, 0, 3);
    return false;
}

bool CQN_VeskCutterSettingsDialog::ApplyMarkSize(bool saving)
{
    CQN_VeskRegMarksBase* marks = Marks();
    const double value = ReadNumber(markSize_);
    if (marks == nullptr || (saving && value <= 0) ||
        ShowsStored(value, marks->GetSize() / 25.4 * unitFactor_))
        return true;
    // The size goes back to millimetres through inches: 0.25 in an inch display and 0.635 in a
    // centimetre display both give 6.35.
    if (marks->SetSize(value * 25.4 / unitFactor_))
        return true;
    const auto range = marks->GetSizeRange();
    Refuse("Invalid Input", CQN_WideString::Formatted("The mark size must be between %0.2f and %0.2f",
                                                      range.min / 25.4 * unitFactor_, range.max / 25.4 * unitFactor_));
    markSize_.ShowValue(marks->GetSize() / 25.4 * unitFactor_, 0, 3);
    return false;
}

bool CQN_VeskCutterSettingsDialog::ApplyMarkThickness(bool saving)
{
    CQN_VeskRegMarksBase* marks = Marks();
    const double value = ReadNumber(markThickness_);
    // The thickness is in millimetres both in the box and in the mark set, so no factor is applied
    // in this method, not even to the range in the message.
    if (marks == nullptr || (saving && value <= 0) || ShowsStored(value, marks->GetThickness()))
        return true;
    if (marks->SetThickness(value)) {
        markThickness_.ShowValue(marks->GetThickness(), 0, 3);
        return true;
    }
    const auto range = marks->GetThicknessRange();
    Refuse("Invalid Input", CQN_WideString::Formatted("The mark thickness must be between %0.2f and %0.2f",
                                                      range.min, range.max));
    // When the box merely loses focus, the refused text stays for the user to correct; during a
    // Save the stored value returns.
    if (saving)
        markThickness_.ShowValue(marks->GetThickness(), 0, 3);
    return false;
}

// The edge is 0 for left and 2 for top; any other number means bottom, for which the callers pass
// 3. The mark set keeps these margins in inches.
bool CQN_VeskCutterSettingsDialog::ApplyMargin(CQN_ControlEditBoxMeasure& box, int edge, bool saving)
{
    CQN_VeskRegMarksBase* marks = Marks();
    const double value = ReadNumber(box);
    if (marks == nullptr || (saving && value <= 0))
        return true;
    // Reads the margin anew at each call, so it serves both the comparison before storing and the
    // return to the stored value after a refusal.
    const auto current = [&] {
        return edge == 0   ? marks->GetEdgeMarginLeft()
               : edge == 2 ? marks->GetEdgeMarginTop()
                           : marks->GetEdgeMarginBottom();
    };
    if (ShowsStored(value, current() * unitFactor_))
        return true;
    const double inches = value / unitFactor_;
    const bool stored = edge == 0   ? marks->SetEdgeMarginLeft(inches)
                        : edge == 2 ? marks->SetEdgeMarginTop(inches)
                                    : marks->SetEdgeMarginBottom(inches);
    if (stored)
        return true;
    // The margins have their own range, which the message quotes.
    const auto range = CQN_VeskRegMarksBase::GetEdgeMarginRange();
    Refuse("Invalid Input", CQN_WideString::Formatted("The mark margin must be between %0.2f and %0.2f",
                                                      range.min * unitFactor_, range.max * unitFactor_));
    box.ShowValue(current() * unitFactor_, 0, 3);
    return false;
}

// Uses the mark set without a null check, so it may be called only when there is one; both callers
// test for that first.
void CQN_VeskCutterSettingsDialog::ApplySegmentStep(const CQN_ControlEditBox& box, bool alongX)
{
    // An empty or unreadable box counts as one unit of the shown length.
    CQN_VeskRegMarksBase* marks = Marks();
    // unitFactor_ is one inch in the shown unit, so the fallback stores the same spacing in every
    // display: 1 * 25.4 / 1 for inches and 25.4 * 25.4 / 25.4 for millimetres both give 25.4 mm.
    const double value = ReadNumber(box, unitFactor_);
    const double stored = alongX ? marks->GetSegmentSpacingX() : marks->GetSegmentSpacingY();
    if (ShowsStored(value, stored / 25.4 * unitFactor_))
        return;
    if (alongX)
        marks->SetSegmentSpacingX(value * 25.4 / unitFactor_);
    else
        marks->SetSegmentSpacingY(value * 25.4 / unitFactor_);
}

// Reads a length that is stored as steps. perInch is the resolution, unitFactor the shown units in
// an inch, and decimals must be the number the box was filled with, or an untouched box would look
// edited.
std::int32_t CQN_VeskCutterSettingsDialog::ReadSteps(const CQN_ControlEditBox& box, std::int32_t stored,
                                                     double perInch, double unitFactor, int decimals)
{
    const double shown = ReadNumber(box);
    if (ShowsStored(shown, stored / perInch * unitFactor, decimals))
        return stored;
    // Goes from the shown unit to inches to steps and rounds to the nearest: 12.7 in millimetres
    // at 1016 steps per inch gives 12.7 / 25.4 * 1016 = 508.
    return static_cast<std::int32_t>(std::lround(shown / unitFactor * perInch));
}

// Checks and stores a mark value when the user leaves its box. The results of the Apply methods
// are not needed here, because a refusal has already shown its message. False is returned for
// senders not handled, which lets a derived class or the caller tell them apart.
bool CQN_VeskCutterSettingsDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost || sender == nullptr)
        return false;
    if (sender == &markOffset_)
        ApplyMarkOffset(false);
    else if (sender == &markSize_)
        ApplyMarkSize(false);
    else if (sender == &markThickness_)
        ApplyMarkThickness(false);
    else if (sender == &marginLeft_)
        ApplyMargin(marginLeft_, 0, false);
    else if (sender == &marginTop_)
        ApplyMargin(marginTop_, 2, false);
    else if (sender == &marginBottom_)
        ApplyMargin(marginBottom_, 3, false);
    else if (sender == &sensitivity_ && Marks() != nullptr) {
        // Text that is not a whole number leaves the stored sensitivity as it was.
        int value = 0;
        if (sensitivity_.TryGetInt(value))
            Marks()->SetSensitivity(value);
    } else if ((sender == &stepX_ || sender == &stepY_) && Marks() != nullptr) {
        if (sender == &stepX_) {
            ApplySegmentStep(stepX_, true);
            // Shown again from the mark set, so a box that was empty now displays the spacing that
            // was stored for it.
            stepX_.ShowValue(Marks()->GetSegmentSpacingX() / 25.4 * unitFactor_, 0, 3);
        } else {
            ApplySegmentStep(stepY_, false);
            stepY_.ShowValue(Marks()->GetSegmentSpacingY() / 25.4 * unitFactor_, 0, 3);
        }
    } else
        return false;
    return true;
}

// The position passed in is not used; ShowSliderText asks the slider itself. The answer is true
// for every id.
bool CQN_VeskCutterSettingsDialog::OnHScroll(int itemId, int)
{
    ShowSliderText(itemId);
    return true;
}

bool CQN_VeskCutterSettingsDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Drop-down lists also send commands with other codes. Those are accepted below without
    // acting, so that only a real change of selection converts units or sets a layout.
    const bool chosen = info.code == CommandCode::SelectionChanged;
    switch (static_cast<I>(id)) {
    case I::Units:
        if (chosen)
            OnUnitsChanged();
        return true;
    case I::MarkType:
        if (chosen)
            OnMarkTypeChanged();
        return true;
    case I::OffsetType:
        if (chosen)
            OnOffsetTypeChanged();
        return true;
    case I::Defaults:
        SetDefaults();
        return true;
    case I::ConstantMove:
        moveSpeed_.Enable(constantMove_.IsChecked());
        return true;
    case I::Barcode:
        // The mark set learns of the barcode at once, but the digits box follows the check box
        // even when there is no mark set.
        if (Marks() != nullptr)
            Marks()->SetBarcodeEnabled(barcode_.IsChecked());
        barcodeDigits_.Enable(barcode_.IsChecked());
        return true;
    case I::SegmentsX:
        stepX_.Enable(segmentsX_.IsChecked());
        // With one check box for both axes the Y step has to follow it as well; otherwise the Y
        // check box controls it.
        if (Has(SetupA::SegmentsBoth))
            stepY_.Enable(segmentsX_.IsChecked());
        sectionCutting_.Enable(segmentsX_.IsChecked());
        return true;
    case I::SegmentsY:
        stepY_.Enable(segmentsY_.IsChecked());
        return true;
    case I::SectionCutting:
        if (Marks() != nullptr)
            Marks()->SetSegSec(sectionCutting_.IsChecked());
        return true;
    case I::MinimizeRoller:
        roller_.Enable(minimizeRoller_.IsChecked());
        return true;
    case I::Scoring:
    case I::Laser:
    case I::MoveSpeed:
        ShowSliderText(id);
        return true;
    case I::Firmware:
        (void)UpdateFirmware();
        return true;
    default:
        break;
    }
    // The dialog closes only when every value was accepted. After a refusal it stays open, so the
    // user can correct the box named in the message.
    if (id == kIdOk) {
        if (SaveControls())
            CloseWithResult(kIdOk);
        return true;
    }
    if (id == kIdCancel) {
        CloseWithResult(kIdCancel);
        return true;
    }
    return false;
}

// The tests run from the flag to the driver, because the last line needs a driver type to look up
// the dialog. A driver whose firmware dialog is not registered counts as no update.
bool CQN_VeskCutterSettingsDialog::CanUpdateFirmware() const
{
    if (!Has(SetupA::Firmware) || cutUi_ == nullptr || cutUi_->GetDriver() == nullptr)
        return false;
    return GetDeviceDialogs().Has(ChooseFirmwareDialog(cutUi_->GetDriverType()).className);
}

bool CQN_VeskCutterSettingsDialog::UpdateFirmware()
{
    // Asked again at the moment of the click, since the answer that enabled the button dates from
    // when the controls were attached.
    if (!CanUpdateFirmware())
        return false;
    const CQN_VeskDeviceDialogChoice choice = ChooseFirmwareDialog(cutUi_->GetDriverType());
    // The request is made for the same choice that supplies the template and dialog numbers below,
    // so the dialog object and its layout belong together. True means that the dialog was run,
    // whatever its own result.
    std::unique_ptr<CQN_Dialog> dialog = GetDeviceDialogs().Create(cutUi_->MakeDeviceDialogRequest(choice));
    if (!dialog)
        return false;
    (void)dialog->DoModal(choice.templateNumber, this, choice.dialogNumber);
    return true;
}

// Preferences are written only on OK and only when a folder was given; savedPrefs_ keeps the
// result. The dialog ends in either case.
void CQN_VeskCutterSettingsDialog::CloseWithResult(int result)
{
    if (result == kIdOk && !prefsFolder_.empty())
        savedPrefs_ = brand_.SavePrefs(prefsFolder_);
    EndModal(result);
}

// Reads the boxes back into the settings, the mark set and the document. Most groups are guarded
// by the same flag that shows them, so a hidden box cannot overwrite a setting the model does not
// offer. The first refusal ends the method with false.
bool CQN_VeskCutterSettingsDialog::SaveControls()
{
    CQN_VeskCutterSettings& m = *settings_;
    // The step size comes first because Base() is read right after it, and the resolutions, tool
    // offsets and jog distances below are all converted with that base.
    if (Has(SetupA::StepSize) && stepSize_.GetCurSel() >= 0)
        m.ReadStepSize(stepSize_.GetCurSel());
    const double base = Base();
    if (Has(SetupA::Resolution)) {
        // Whole steps show as whole numbers, inches and millimetres to three
        // decimals; the base now in force is the one a box is read against.
        const int decimals = plotterUnit_ == PlotterUnit::Steps ? 0 : 3;
        // An untouched box returns the stored steps. At a base of 1016, a stored 1048 reads 1.031
        // inch, which would convert back to 1047; the comparison keeps it at 1048.
        const auto read = [&](const CQN_ControlEditBox& box, std::int32_t stored) {
            const double shown = ReadNumber(box);
            return ShowsStored(shown, ResolutionFromSteps(stored, plotterUnit_, base), decimals)
                       ? static_cast<long>(stored)
                       : std::lround(ResolutionToSteps(shown, plotterUnit_, base));
        };
        const long x = read(resolutionX_, m.uix);
        const long y = read(resolutionY_, m.uiy);
        // The limits apply to steps, whatever unit is shown: at a base of 1016, 3 inches are 3048
        // steps and are refused. Both axes are checked before either is stored, so a refusal
        // leaves the pair unchanged.
        if (x < 10 || x > 3000)
            return Refuse("Invalid Input", "The X Value is not valid or out of range.");
        if (y < 10 || y > 3000)
            return Refuse("Invalid Input", "The Y Value is not valid or out of range.");
        m.uix = static_cast<std::int32_t>(x);
        m.uiy = static_cast<std::int32_t>(y);
    }
    if (Has(SetupA::ToolOffset)) {
        m.rtox = ReadSteps(toolOffsetX_, m.rtox, base, 1.0, 4);
        m.rtoy = ReadSteps(toolOffsetY_, m.rtoy, base, 1.0, 4);
    }
    if (Has(SetupA::SurfaceHeight)) {
        int height = 0;
        (void)surface_.TryGetInt(height);
        // Out of range heights are brought to the nearest limit without a message: 0 is stored as
        // 1 and 900 as 670.
        m.tlsh = std::clamp(height, 1, 670);
    }
    CQN_VeskRegMarksBase* marks = Marks();
    if ((Has(SetupA::MarkSize) || Has(SetupA::MarkType)) && marks != nullptr) {
        // The list shows a stored layout it does not offer, or one the mark
        // set does not hold, as some entry: a Save with nothing chosen keeps
        // what is stored.
        const int chosen = markType_.GetCurSel();
        if (layoutChosen_ && chosen >= 0 && chosen < static_cast<int>(layoutTypes_.size()) &&
            layoutTypes_[chosen] >= 0)
            m.SetRegMarkLayout(layoutTypes_[chosen]);
        // The offset type is set before the offset is applied, so that the comparison and the
        // range check below work on the margin of the chosen type.
        const int offsetType = offsetType_.GetCurSel();
        if (offsetType >= 0 && offsetType < static_cast<int>(offsetTypes_.size()))
            marks->SetOffsetType(offsetTypes_[offsetType]);
        if (!ApplyMarkOffset(true))
            return false;
        // The edges are tried in turn and the first refusal stops the rest, so the user sees one
        // message at a time.
        if (Has(SetupA::Margins) &&
            (!ApplyMargin(marginLeft_, 0, true) || !ApplyMargin(marginTop_, 2, true) || !ApplyMargin(marginBottom_, 3, true)))
            return false;
        if (!ApplyMarkSize(true) || !ApplyMarkThickness(true))
            return false;
    }
    if (marks != nullptr) {
        if (Has(SetupA::SegmentsBoth)) {
            // Both axes follow the X check box, because the Y one is hidden on these models. The
            // steps are stored only while segments are on, so switching them off keeps the earlier
            // spacing.
            marks->SetSegmentsX(segmentsX_.IsChecked());
            marks->SetSegmentsY(segmentsX_.IsChecked());
            if (segmentsX_.IsChecked()) {
                ApplySegmentStep(stepY_, false);
                ApplySegmentStep(stepX_, true);
            }
            if (document_ != nullptr)
                document_->cut_order.section_in_progress = false;
        }
        if (Has(SetupA::SegmentsX) && !Has(SetupA::SegmentsBoth)) {
            marks->SetSegmentsX(segmentsX_.IsChecked());
            if (segmentsX_.IsChecked())
                ApplySegmentStep(stepX_, true);
        }
        if (Has(SetupA::SegmentsY) && !Has(SetupA::SegmentsBoth)) {
            marks->SetSegmentsY(segmentsY_.IsChecked());
            if (segmentsY_.IsChecked())
                ApplySegmentStep(stepY_, false);
        }
        if (Has(SetupA::Barcode))
            marks->SetBarcodeEnabled(barcode_.IsChecked());
        int sensitivity = 0;
        if (Has(SetupA::Sensitivity) && sensitivity_.TryGetInt(sensitivity))
            marks->SetSensitivity(sensitivity);
    }
    // A list without a selection gives -1, which must not be used as an index into kBauds; the
    // stored rate then stays. The other lists in this method are guarded in the same way.
    if (Has(SetupA::Baud) && baud_.GetCurSel() >= 0)
        m.comm.baud = static_cast<std::uint32_t>(kBauds[baud_.GetCurSel()]);
    if (Has(SetupA::Language) && language_.GetCurSel() >= 0)
        m.ReadCommandLanguage(language_.GetCurSel());
    if (Has(SetupA::BladeOrigin)) {
        double ox = 0, oy = 0;
        m.GetOriginOffset(ox, oy, LengthUnit::Mm);
        const double shownX = ReadNumber(originX_), shownY = ReadNumber(originY_);
        // An unedited coordinate keeps its full precision and not the two decimals shown: a stored
        // 1.234 reads 1.23 and is handed back as 1.234.
        const double x = ShowsStored(shownX, ox, 2) ? ox : shownX;
        const double y = ShowsStored(shownY, oy, 2) ? oy : shownY;
        // The limits are in millimetres and inclusive, so 40 passes and 40.01 is refused. Both
        // coordinates have to pass before SetOriginOffset stores them together.
        if (x < -40 || x > 40) {
            Refuse("Error", CQN_WideString::Formatted("The Blade Origin X Offset must be between %d and %d", -40, 40));
            originX_.ShowValue(ox, 0, 2);
            return false;
        }
        if (y < -40 || y > 40) {
            Refuse("Error", CQN_WideString::Formatted("The Blade Origin Y Offset must be between %d and %d", -40, 40));
            originY_.ShowValue(oy, 0, 2);
            return false;
        }
        m.SetOriginOffset(x, y, LengthUnit::Mm);
    }
    if (Has(SetupA::Jog)) {
        // Distances shown in inches go back to whole steps, rounded: 0.049
        // inch at 1016 steps per inch is the 50 steps it showed.
        m.jog_n = ReadSteps(jogNormal_, m.jog_n, base, 1.0);
        m.jog_f = ReadSteps(jogFast_, m.jog_f, base, 1.0);
    }
    // Taken after the resolution was stored above, so a new resolution keeps the length and
    // changes the steps. Say 10 steps at 1016 read 0.010 inch; with the resolution now 508 those
    // steps would read 0.020, so the box counts as edited and 0.010 * 508 is stored as 5.
    const double resolutionX = m.uix > 0 ? m.uix : 1016.0;
    if (Has(SetupA::BladeOffset))
        m.default_blade_offset = ReadSteps(bladeOffset_, m.default_blade_offset, resolutionX, unitFactor_);
    if (Has(SetupA::Overcut))
        m.default_overcut = ReadSteps(overcut_, m.default_overcut, resolutionX, unitFactor_);
    if (Has(SetupA::CurveResolution) && curve_.GetCurSel() >= 0)
        m.crv_res = curve_.GetCurSel();
    if (Has(SetupA::CommSpeed) && comm_.GetCurSel() >= 0)
        m.comm_sp = comm_.GetCurSel();
    if (Has(SetupA::ScoringPressure))
        m.score_pr = scoring_.GetPos();
    if (Has(SetupA::LaserSpeed))
        m.preview_speed = laser_.GetPos();
    if (Has(SetupA::ConstantMove)) {
        // The speed is stored even while the check box is clear, so the slider shows it again when
        // the dialog is next opened.
        m.move_spv = moveSpeed_.GetPos();
        m.use_move_sp = constantMove_.IsChecked();
    }
    if (Has(SetupA::Simplified))
        m.use_simple_sp = simplified_.IsChecked();
    if (HasB(SetupB::RollerMovement) && document_ != nullptr) {
        document_->cut_order.minimize_roller = minimizeRoller_.IsChecked();
        const double threshold = ReadNumber(roller_);
        // The document keeps the threshold in inches, so 25.4 in a millimetre display is stored as
        // 1. An empty box, zero or a negative number leaves the stored threshold in place.
        if (threshold > 0 && !ShowsStored(threshold, document_->cut_order.roller_threshold * unitFactor_))
            document_->cut_order.roller_threshold = threshold / unitFactor_;
    }
    return true;
}

// --- the DORSK variant ---------------------------------------------------------------

CQN_VeskCutterSettingsDialog_Dorsk::CQN_VeskCutterSettingsDialog_Dorsk(CQN_VeskCutter& brand,
                                                                       CQN_VeskDocument* document,
                                                                       std::string prefsFolder)
    : CQN_VeskCutterSettingsDialog(brand, document, std::move(prefsFolder)), sortOptions_(DefaultCutOrderSettings())
{
}

// Rule 1 gives the shorter range, and any other number gives the text for 3 to 12 digits.
CQN_WideString CQN_VeskCutterSettingsDialog_Dorsk::BarcodeRefusal(int digitRule)
{
    // The message quotes the rule the mark set applies.
    return digitRule == 1 ? CQN_WideString("Barcode must be 1 to 8 digits")
                          : CQN_WideString("Barcode must be 3 to 12 digits");
}

bool CQN_VeskCutterSettingsDialog_Dorsk::AttachControls()
{
    // The base method must run first: it shows or hides the controls by the flags, and the lines
    // below override its answer for two of them.
    CQN_VeskCutterSettingsDialog::AttachControls();
    Bind(sectionCutting_, I::SectionCutting);
    // Section cutting is offered on this variant even when the model lacks the flag that the base
    // class asks for.
    sectionCutting_.Show(true);
    // A model with X segments has its Y check box hidden, even where the base method showed it for
    // the Y flag.
    if (Has(SetupA::SegmentsX))
        segmentsY_.Show(false);
    return true;
}

bool CQN_VeskCutterSettingsDialog_Dorsk::LoadControls()
{
    CQN_VeskCutterSettingsDialog::LoadControls();
    if (HasB(SetupB::BarcodeDigits) && Marks() != nullptr) {
        barcodeDigits_.SetInputMode(EditInputMode::UnsignedInteger);
        // The allowed number of digits comes from the mark set and is written into the check box
        // text. For rules other than 1 and 2 the text from the template stays.
        const int rule = Marks()->GetBarcodeDigitRule();
        if (rule == 1)
            barcode_.SetWindowText("Barcode (1-8 digits)");
        else if (rule == 2)
            barcode_.SetWindowText("Barcode (3-12 digits)");
    }
    return true;
}

// The threshold disappears only when roller minimizing, segments and section cutting are all
// ticked. SaveControls of this class takes no threshold from the box in that case. Any handler
// that changes one of the three boxes has to call this afterwards.
void CQN_VeskCutterSettingsDialog_Dorsk::ShowRollerThreshold()
{
    const bool all = minimizeRoller_.IsChecked() && segmentsX_.IsChecked() && sectionCutting_.IsChecked();
    roller_.Show(!all);
    CQN_ControlStaticText label;
    if (label.AttachToDialogItem(static_cast<int>(I::RollerLabel), *this))
        label.Show(!all);
}

void CQN_VeskCutterSettingsDialog_Dorsk::UpdateControls()
{
    CQN_VeskCutterSettingsDialog::UpdateControls();
    if (!HasB(SetupB::RollerMovement))
        return;
    // The document's options replace the defaults that the constructor put in sortOptions_;
    // without a document those defaults are what the boxes show.
    if (document_ != nullptr)
        sortOptions_ = document_->cut_order;
    minimizeRoller_.SetCheck(sortOptions_.minimize_roller);
    roller_.ShowValue(sortOptions_.roller_threshold * unitFactor_, 0, 3);
    // Reads the check boxes and not the options, so it must come after minimizeRoller_ is set here
    // and after the base method has set the other two.
    ShowRollerThreshold();
    sectionCutting_.Enable(minimizeRoller_.IsChecked());
    roller_.Enable(minimizeRoller_.IsChecked());
}

// The mark set checks the digits itself and reports whether it took them; the refusal then quotes
// its rule. With no mark set there is nothing to check, which counts as success. Refused text
// stays in the box for correction.
bool CQN_VeskCutterSettingsDialog_Dorsk::ApplyBarcodeText()
{
    CQN_VeskRegMarksBase* marks = Marks();
    if (marks == nullptr)
        return true;
    if (marks->SetBarcodeText(barcodeDigits_.GetFullText()))
        return true;
    return Refuse("Invalid Input", BarcodeRefusal(marks->GetBarcodeDigitRule()));
}

bool CQN_VeskCutterSettingsDialog_Dorsk::OnControlNotify(int code, CQN_Control* sender)
{
    // The base class has no case for the digits box, so it is handled here; everything else,
    // including this box on a model without the flag, goes on to the base method.
    if (code == kNotifyFocusLost && sender == &barcodeDigits_ && HasB(SetupB::BarcodeDigits)) {
        ApplyBarcodeText();
        return true;
    }
    return CQN_VeskCutterSettingsDialog::OnControlNotify(code, sender);
}

bool CQN_VeskCutterSettingsDialog_Dorsk::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (static_cast<I>(id)) {
    // Handled entirely here and not passed on, because on this variant the check box also governs
    // the section cutting box and whether the threshold is visible.
    case I::MinimizeRoller:
        sortOptions_.minimize_roller = minimizeRoller_.IsChecked();
        roller_.Enable(minimizeRoller_.IsChecked());
        sectionCutting_.Enable(minimizeRoller_.IsChecked());
        ShowRollerThreshold();
        return true;
    case I::SegmentsX:
    case I::SectionCutting: {
        // The base method goes first, as it enables the dependent boxes and tells the mark set
        // about section cutting; the threshold's visibility is then worked out from the new check
        // marks.
        const bool handled = CQN_VeskCutterSettingsDialog::OnCommand(id, info);
        if (HasB(SetupB::RollerMovement))
            ShowRollerThreshold();
        return handled;
    }
    default:
        return CQN_VeskCutterSettingsDialog::OnCommand(id, info);
    }
}

bool CQN_VeskCutterSettingsDialog_Dorsk::SaveControls()
{
    // The common settings are stored first, and a refusal there ends the Save before the barcode
    // and the sorting options are touched.
    if (!CQN_VeskCutterSettingsDialog::SaveControls())
        return false;
    // The digits are checked only while the barcode is ticked, so leftover text in an unused box
    // cannot hold up a Save.
    if (HasB(SetupB::BarcodeDigits) && barcode_.IsChecked() && !ApplyBarcodeText())
        return false;
    if (!HasB(SetupB::RollerMovement))
        return true;
    CQN_VeskRegMarksBase* marks = Marks();
    // A reference and not a copy: what is assigned to it below changes the shared defaults that
    // the constructor of this class starts from.
    CQN_VeskCutOrderSettings& defaults = DefaultCutOrderSettings();
    if (minimizeRoller_.IsChecked()) {
        // Section cutting counts only together with segments. With both ticked, the mark set cuts
        // by section and step by step is switched off; with either one clear, the mark set's
        // section flag is cleared, the threshold applies and step by step is switched on.
        if (sectionCutting_.IsChecked() && segmentsX_.IsChecked()) {
            if (marks != nullptr)
                marks->SetSegSec(true);
            sortOptions_.section_step_by_step = false;
        } else {
            if (marks != nullptr)
                marks->SetSegSec(false);
            sortOptions_.minimize_roller = true;
            defaults.minimize_roller = true;
            const double threshold = ReadNumber(roller_);
            if (threshold > 0) {
                if (!ShowsStored(threshold, sortOptions_.roller_threshold * unitFactor_))
                    sortOptions_.roller_threshold = threshold / unitFactor_;
                // The defaults take the value from sortOptions_ and not from the box, so both hold
                // the same number, and an unedited threshold keeps its exact value in both.
                defaults.roller_threshold = sortOptions_.roller_threshold;
            }
            sortOptions_.section_step_by_step = true;
        }
        // Lies inside the branch for a ticked roller box, so a Save with the box clear leaves the
        // defaults as they were.
        defaults.section_step_by_step = sortOptions_.section_step_by_step;
    }
    // Covers the case that the branch above skips: with the box clear, the document's options must
    // record that minimizing is off.
    sortOptions_.minimize_roller = minimizeRoller_.IsChecked();
    // Comes last, so that the document receives every change made to the options above.
    if (document_ != nullptr)
        document_->cut_order = sortOptions_;
    return true;
}
