// The lattice dialog.
#include "fxdialogs/effects/LatticeDialog.h"

#include "fxdialogs/effects/FxDialog.h"

#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"
#include "panels/PanelHost.h"
#include "pathops/ops/LatticeBuilder.h"

#include <cmath>

namespace {

// With the sliders' range of 1 to 20 this step covers 0.1 to 2 inches. Box and slider conversions
// both use it, so a change here shifts what a slider position means as well.
constexpr double kSliderStep = 0.1; ///< inches per width or gap slider step

/// The list's rows and the lines value of each.
constexpr int kLinesOfRow[] = {3, 1, 2};

// Rows 1 and 2 read their value from the table. Row 0 and any value outside the list, such as a
// negative one for no selection, give 3, so the table is not indexed out of bounds and both bar
// directions are drawn.
int LinesOfRow(int row) { return row == 1 || row == 2 ? kLinesOfRow[row] : 3; }

} // namespace

Layout CQN_VeskLatticeDialog::Template()
{
    // One form row from a slider, its box and a trailing label. The label is empty for the
    // lengths, whose measure boxes get their unit in SetUnits, and a degree sign for the two
    // angles.
    auto slid = [](int slider, Layout box, const char* name, const char* after) {
        return Row({Slider(slider).Grow(1).Name(name), std::move(box), Label(after).Chars(1)});
    };
    return Window("Lattice",
                  Column({Row({Canvas(PreviewControl, "latticepreview").MinSize(240, 240).Name("Lattice preview"),
                               Group("Settings",
                                     Column({Form({{"Lines:", DropDown(Lines)},
                                                   {"Width:", slid(WidthSlider, Measure(Width).Chars(8).Name("Width"), "Width", "")},
                                                   {"Gap:", slid(GapSlider, Measure(Gap).Chars(8).Name("Gap"), "Gap", "")},
                                                   {"Angle:", slid(AngleSlider, Edit(Angle).Chars(8).Name("Angle"), "Angle", "\u00b0")},
                                                   {"Rotate:", slid(RotateSlider, Edit(Rotate).Chars(8).Name("Rotate"), "Rotate", "\u00b0")}}),
                                             CheckBox(Inverse, "Inverse")}))}),
                          Buttons({Button(Preview, "Preview"), Button(kIdOk, "OK").Default(), Button(kIdCancel, "Cancel")})}));
}

// The undo state is taken before any control exists, so it holds the objects as they were before
// the first Preview. EndWithResult later commits this one step or undoes it, however often Preview
// was pressed in between.
CQN_VeskLatticeDialog::CQN_VeskLatticeDialog(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
    : host_(host), selection_(selection)
{
    host_.FinishToolEdit();
    DocumentChangeCounter = 0;
    undo_ = host_.CreateUndoAction(CQN_WideString("Lattice"));
    // Without an undo action the dialog still works: the settings are applied, but OK records
    // nothing and Cancel has nothing to take back.
    if (undo_ != nullptr) {
        if (selection_ != nullptr)
            selection_->AddAppearanceUndoItems(undo_.get());
        (void)undo_->SaveUndoState(0);
        (void)undo_->SaveTempCheckpoint();
    }
}

CQN_VeskLatticeDialog::~CQN_VeskLatticeDialog() = default;

int CQN_VeskLatticeDialog::KeepAngle(long long degrees)
{
    // The % operator keeps the sign of its left operand, so negatives are counted down from 359
    // instead: -360 gives 359 - (359 % 360) = 0, and -361 gives 359 - (360 % 360) = 359.
    if (degrees < 0)
        return static_cast<int>(359 - ((-degrees - 1) % 360));
    return static_cast<int>(degrees % 360);
}

bool CQN_VeskLatticeDialog::OnInitDialog()
{
    // The controls must be bound before LoadControls fills them, and settings_ must be loaded
    // before UpdateControls shows it. A failure in either step leaves the dialog uninitialised and
    // returns false.
    if (!AttachControls() || !LoadControls())
        return false;
    UpdateControls();
    return true;
}

bool CQN_VeskLatticeDialog::AttachControls()
{
    (void)Bind(lines_, Lines);
    (void)Bind(preview_, PreviewControl);
    (void)Bind(width_, Width);
    (void)Bind(widthSlider_, WidthSlider);
    (void)Bind(gap_, Gap);
    (void)Bind(gapSlider_, GapSlider);
    (void)Bind(angle_, Angle);
    (void)Bind(angleSlider_, AngleSlider);
    (void)Bind(rotate_, Rotate);
    (void)Bind(rotateSlider_, RotateSlider);
    (void)Bind(inverse_, Inverse);
    return true;
}

bool CQN_VeskLatticeDialog::LoadControls()
{
    // The order of these rows must match kLinesOfRow, which turns the selected row into the
    // direction bits.
    for (const char* text : {"Normal", "Horizontal only", "Vertical only"})
        (void)lines_.AddString(CQN_WideString(text));
    // The two lengths and the two angles share this setup. The length spin limits set here are set
    // again by SetUnits once the document's unit is known.
    for (CQN_ControlEditBox* box : {static_cast<CQN_ControlEditBox*>(&width_), static_cast<CQN_ControlEditBox*>(&gap_),
                                    &angle_, &rotate_}) {
        const bool length = box == &width_ || box == &gap_;
        box->SetInputMode(length ? EditInputMode::UnsignedDecimal : EditInputMode::SignedInteger);
        if (length) {
            box->AddSpinArrows(0.01, 100, 0.05);
            box->precision = 3; // a spin step writes the length as the box shows it
        } else
            box->AddSpinArrows(-360, 360, 5);
        TakeReturnAsOk(*box);
        box->valueEvent.Connect([this](CQN_ControlEditBox* changed) { (void)OnControlNotify(0, changed); });
    }
    (void)widthSlider_.SetRange(1, 20);
    (void)gapSlider_.SetRange(1, 20);
    (void)angleSlider_.SetRange(0, 359);
    (void)rotateSlider_.SetRange(0, 359);
    // An object that has a lattice opens with its settings.
    if (selection_ != nullptr) {
        // When no common settings are found, settings_ keeps its default values and the dialog
        // opens with those.
        CQN_VeskLatticeSettings common;
        bool found = false;
        selection_->GetCommonLatticeSettings(common, found);
        if (found)
            settings_ = common;
    }
    return true;
}

// Sets how the two length boxes show inches: settings_ stays in inches, and unitFactor_ is the
// number of shown units in one inch. A width of 0.5 thus shows as 12.7 in millimetres and 1.27 in
// centimetres.
void CQN_VeskLatticeDialog::SetUnits(int unit)
{
    MeasureUnit code = MeasureUnit::Inch;
    switch (unit) {
    case 0:
        unitFactor_ = 1.0;
        width_.AddSpinArrows(0, 100, 0.2);
        gap_.AddSpinArrows(0, 100, 0.2);
        break;
    case 1:
        unitFactor_ = 25.4;
        code = MeasureUnit::Mm;
        width_.AddSpinArrows(0, 1000, 1);
        gap_.AddSpinArrows(0, 1000, 1);
        break;
    case 2:
        unitFactor_ = 2.54;
        code = MeasureUnit::Cm;
        width_.AddSpinArrows(0, 1000, 0.5);
        gap_.AddSpinArrows(0, 1000, 0.5);
        break;
    // An unlisted unit keeps the factor and spin limits set so far, and the boxes are labelled in
    // inches.
    default: break;
    }
    width_.SetUnit(code, true);
    gap_.SetUnit(code, true);
}

// Copies settings_ into the controls, the reverse of SaveControls. The units come first because
// the length boxes are filled through unitFactor_.
void CQN_VeskLatticeDialog::UpdateControls()
{
    SetUnits(host_.GetDocumentUnits());
    // The preview is built from settings_ and not from the controls, so it can be drawn before the
    // boxes are filled.
    BuildPreview(false);
    (void)width_.SetDouble(settings_.width * unitFactor_, 0, 3, true);
    (void)widthSlider_.SetPos(static_cast<int>(settings_.width / kSliderStep)); // positions are inches x 10
    (void)gap_.SetDouble(settings_.spacing * unitFactor_, 0, 3, true);
    (void)gapSlider_.SetPos(static_cast<int>(settings_.spacing / kSliderStep));
    (void)angle_.SetInt(static_cast<int>(settings_.angle), true);
    (void)angleSlider_.SetPos(static_cast<int>(settings_.angle));
    (void)rotate_.SetInt(static_cast<int>(settings_.offset), true);
    (void)rotateSlider_.SetPos(static_cast<int>(settings_.offset));
    inverse_.SetCheck(settings_.flags != 0);
    // Looks up the row whose value equals the direction, so 3 selects row 0 and 2 selects row 2. A
    // direction that is not in the table leaves the list's selection as it is.
    for (int row = 0; row < 3; ++row)
        if (kLinesOfRow[row] == settings_.direction)
            (void)lines_.SetCurSel(row);
}

// Reads the controls into settings_ just before they are applied. An empty or unreadable box
// leaves its field at the last good value, so clearing a box does not set a length or angle to
// zero.
bool CQN_VeskLatticeDialog::SaveControls()
{
    double value = 0;
    if (!width_.GetFullText().IsEmpty() && width_.TryGetDouble(value))
        settings_.width = value / unitFactor_;
    if (!gap_.GetFullText().IsEmpty() && gap_.TryGetDouble(value))
        settings_.spacing = value / unitFactor_;
    // The angles are whole degrees, cut towards zero: 12.7 becomes 12.
    if (!angle_.GetFullText().IsEmpty() && angle_.TryGetDouble(value))
        settings_.angle = std::trunc(value);
    if (!rotate_.GetFullText().IsEmpty() && rotate_.TryGetDouble(value))
        settings_.offset = std::trunc(value);
    settings_.flags = inverse_.IsChecked() ? 1 : 0;
    settings_.direction = LinesOfRow(lines_.GetCurSel());
    return true;
}

// Carries a typed length to the slider, the settings and the preview. An empty or unreadable text
// returns early, which leaves the user free to clear the box and type anew.
void CQN_VeskLatticeDialog::OnLengthEdited(CQN_ControlEditBoxMeasure& box, CQN_ControlSlider& slider, double& field)
{
    double typed = 0;
    if (box.GetFullText().IsEmpty() || !box.TryGetDouble(typed))
        return;
    // The slider takes the nearest step while the field keeps the typed length: 0.26 inches gives
    // 2.6 + 0.5, cut to position 3, yet 0.26 is stored.
    const double inches = typed / unitFactor_;
    (void)slider.SetPos(static_cast<int>(inches / kSliderStep + 0.5));
    (void)box.SetDouble(inches * unitFactor_, 0, 3, true);
    field = inches;
    BuildPreview(false);
}

void CQN_VeskLatticeDialog::OnAngleEdited(CQN_ControlEditBox& box, CQN_ControlSlider& slider, double& field)
{
    double typed = 0;
    // The bound keeps the cast to long long defined, as well as the negation in KeepAngle. A NaN
    // or an infinity is dropped for the same reason.
    if (box.GetFullText().IsEmpty() || !box.TryGetDouble(typed) || !std::isfinite(typed) || std::abs(typed) > 1e15)
        return;
    // The box is rewritten with the wrapped angle, so a typed -90 shows as 270, which also lies
    // within the slider's range.
    const int angle = KeepAngle(static_cast<long long>(typed));
    (void)slider.SetPos(angle);
    (void)box.SetInt(angle, true);
    field = angle;
    BuildPreview(false);
}

bool CQN_VeskLatticeDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // The sender's address picks the box, and each box is handed on with its own slider and
    // settings field. A new box needs a branch here, or its edits wait until SaveControls reads
    // it.
    if (sender == &width_)
        OnLengthEdited(width_, widthSlider_, settings_.width);
    else if (sender == &gap_)
        OnLengthEdited(gap_, gapSlider_, settings_.spacing);
    else if (sender == &angle_)
        OnAngleEdited(angle_, angleSlider_, settings_.angle);
    else if (sender == &rotate_)
        OnAngleEdited(rotate_, rotateSlider_, settings_.offset);
    return false;
}

// The counterpart of the edit handlers: the slider's own position is read and written to the box
// and the field. Position 5 of the width slider is 0.5 inches and shows as 12.7 in millimetres.
bool CQN_VeskLatticeDialog::OnHScroll(int itemId, int /*position*/)
{
    if (itemId == WidthSlider || itemId == GapSlider) {
        const bool width = itemId == WidthSlider;
        const double value = (width ? widthSlider_ : gapSlider_).GetPos() * kSliderStep; // inches
        CQN_ControlEditBoxMeasure& box = width ? width_ : gap_;
        // The box shows the value in its own unit, so that box, preview and OK agree.
        (void)box.SetDouble(value * unitFactor_, 0, 2, true);
        (width ? settings_.width : settings_.spacing) = value;
    } else if (itemId == AngleSlider || itemId == RotateSlider) {
        const bool angle = itemId == AngleSlider;
        const int value = (angle ? angleSlider_ : rotateSlider_).GetPos();
        (void)(angle ? angle_ : rotate_).SetInt(value, true);
        (angle ? settings_.angle : settings_.offset) = value;
    } else {
        return false;
    }
    BuildPreview(false);
    return true;
}

bool CQN_VeskLatticeDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case kIdOk:
        // A notification with another code is left unhandled, so it can't end the dialog.
        if (info.code != CommandCode::Clicked && info.code != CommandCode::Accelerator)
            return false;
        (void)ApplyLattice();
        // The settings must be on the objects by now, since this call saves the redo state.
        EndWithResult(kIdOk);
        return true;
    case kIdCancel:
        if (info.code != CommandCode::Clicked && info.code != CommandCode::Accelerator)
            return false;
        EndWithResult(kIdCancel);
        return true;
    case Inverse:
        settings_.flags = inverse_.IsChecked() ? 1 : 0;
        BuildPreview(false);
        return true;
    case Preview: PreviewLattice(); return true;
    case Lines:
        // Other notifications from the list leave the direction and preview untouched.
        if (info.code != CommandCode::SelectionChanged)
            return false;
        settings_.direction = LinesOfRow(lines_.GetCurSel());
        BuildPreview(false);
        return true;
    default: return false;
    }
}

// Rebuilds the bars from settings_ over the preview's area. The area is measured once and kept;
// newFrame discards it, so that a changed control size is picked up.
void CQN_VeskLatticeDialog::BuildPreview(bool newFrame)
{
    if (newFrame)
        frameWidth_ = frameHeight_ = 0;
    if (frameWidth_ <= 0 || frameHeight_ <= 0) {
        int width = 0, height = 0;
        // A control without a usable size falls back to 240 by 240, the canvas's minimum size in
        // the template.
        if (!preview_.GetSize(width, height) || width <= 0 || height <= 0)
            width = height = 240;
        frameWidth_ = width / UnitsPerInch;
        frameHeight_ = height / UnitsPerInch;
    }
    bars_.clear();
    // The direction is a pair of bits: 2 builds the bars of "Vertical only", 1 those of
    // "Horizontal only", and 3 builds both. A null result from the builder adds no bar.
    if ((settings_.direction & 2) != 0)
        if (auto bars = BuildLatticeBars(settings_, 0, 0, frameWidth_, frameHeight_, true))
            bars_.push_back(std::move(bars));
    if ((settings_.direction & 1) != 0)
        if (auto bars = BuildLatticeBars(settings_, 0, 0, frameWidth_, frameHeight_, false))
            bars_.push_back(std::move(bars));
    // shown_ holds plain pointers into bars_, which owns the shapes. Both lists have to be rebuilt
    // together, or the preview would be left with pointers to destroyed bars.
    shown_.clear();
    for (const auto& bar : bars_)
        shown_.push_back(bar.get());
    (void)preview_.SetObjects(&shown_, settings_.flags != 0);
}

void CQN_VeskLatticeDialog::GiveSelectionTheSettings()
{
    if (selection_ != nullptr)
        for (CQN_VeskObject* object : selection_->objects) {
            (void)object->SetLatticeSettings(&settings_, true);
            // A changed object, so OK records the step.
            object->MarkModified();
        }
    // The canvas is repainted even when there is no selection.
    host_.RefreshCanvas(CanvasRepaint);
}

bool CQN_VeskLatticeDialog::ApplyLattice()
{
    (void)SaveControls();
    GiveSelectionTheSettings();
    return true;
}

// Leaves the dialog and its undo step open. A second Preview replaces the settings on the objects,
// and Cancel still goes back to the state saved by the constructor.
void CQN_VeskLatticeDialog::PreviewLattice()
{
    (void)SaveControls();
    BuildPreview(false);
    GiveSelectionTheSettings();
}

// Settles the undo step before the modal loop ends. undo_ is empty afterwards, so a second call
// neither commits nor undoes again.
void CQN_VeskLatticeDialog::EndWithResult(int result)
{
    if (undo_ != nullptr) {
        if (result == kIdOk) {
            // OK is one step even when it changes nothing (an empty selection).
            undo_->FlushItems();
            (void)undo_->SaveRedoState(0);
            host_.CommitUndoAction(std::move(undo_));
        } else {
            // Every selected object gets its former lattice back, or none.
            (void)undo_->Undo();
            selection_ = nullptr; // the page came back from its checkpoint as a new page
            host_.RefreshCanvas(CanvasRepaint);
        }
        undo_.reset();
    }
    host_.RefreshLayers(false);
    // EndModal is called just once, and not at all when the dialog isn't running modally.
    if (IsRunningModally() && !HasEnded())
        EndModal(result);
}
