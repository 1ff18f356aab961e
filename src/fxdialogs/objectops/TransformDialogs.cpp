/*
 * Moves, rotates and scales the selection through three dialogs built on one base. The base
 * constructor begins a transform and opens an undo step, the dialog's Apply changes the selection
 * directly, and EndWithResult either commits the step or restores the opening state. Apply can run
 * many times before that, so each dialog works from values taken at opening and repeated use does
 * not add up. Lengths are held in inches and multiplied by unitFactor_ for the boxes, which makes
 * ReadUnits a condition for filling them. Since boxes show rounded numbers, Move and Scale compare
 * a box with the exact value behind it and keep that value if the text still matches.
 */
#include "fxdialogs/objectops/TransformDialogs.h"

#include "document/Document.h"
#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"

#include <algorithm>
#include <cmath>

namespace {

// Divides object bounds into inches: a bound of 192 becomes 2.
constexpr double kUnitsPerInch = 96.0;

/// What the three dialogs remember while the program runs.
struct LastTransformValues
{
    int moveMode = 0;
    int rotateMode = 0;
    // Degrees as typed, before Apply turns their sign around.
    double firstAngle = 0, secondAngle = 0;
    int scaleMode = 0;
    bool keepProportions = false;
};
// One instance, created on first use and shared by the dialogs. Apply writes it directly, so
// values applied before a Cancel are remembered too.
LastTransformValues& Last()
{
    static LastTransformValues values;
    return values;
}

struct UnitRow
{
    MeasureUnit unit;
    // factor is how many of the unit make one inch; step is the spin step in that unit.
    double factor, step;
};
// Indexed by the document's unit code, so the order of the rows is fixed.
constexpr UnitRow kUnits[] = {
    {MeasureUnit::Inch, 1.0, 0.25}, {MeasureUnit::Mm, 25.4, 1}, {MeasureUnit::Cm, 2.54, 0.5}};
const UnitRow& UnitOf(int code)
{
    // A code outside 0 to 2 falls back to inches.
    return kUnits[code >= 0 && code <= 2 ? code : 0];
}

/// The box's number; false for an empty box or no number.
bool ReadNumber(const CQN_ControlEditBox& box, double& value)
{
    return box.TryGetDouble(value) && std::isfinite(value);
}

/// Whether a box still holds an exact value as it was written to it, with 3
/// decimals (percentages also with 2): the box then stands for the exact
/// value, not the rounded one.
bool ShowsUnchanged(double typed, double exact, int decimals = 3)
{
    // With 3 decimals an exact 1.23456 is shown as 1.235, so a typed 1.235 matches and 1.234 does
    // not.
    const double scale = std::pow(10.0, decimals);
    const double shown = std::round(exact * scale) / scale;
    // The tolerance is absolute up to 1 and grows with the number above it, since large doubles
    // carry larger rounding errors.
    return std::fabs(typed - shown) <= 1e-9 * std::max(1.0, std::fabs(shown));
}
// Both forms occur: switching to percentages writes 3 decimals, while leaving a box or applying
// writes 2.
bool ShowsUnchangedPercent(double typed, double exact)
{
    return ShowsUnchanged(typed, exact, 3) || ShowsUnchanged(typed, exact, 2);
}

} // namespace

// --- shared -----------------------------------------------------------------

CQN_VeskTransformDialogBase::CQN_VeskTransformDialogBase(CQN_VeskPanelHost& host, CQN_VeskPage& page,
                                                         const char16_t* stepName)
    : host_(host), page_(page), selection_(page.GetSelection())
{
    // The tool's edit is finished before the transform begins and the undo step opens, so that
    // neither starts in the middle of it.
    host_.FinishToolEdit();
    selection_.BeginTransform();
    step_ = std::make_unique<CQN_VeskPanelUndoStep>(host_, CQN_WideString(stepName), 0);
}

// Closing without OK or Cancel counts as Cancel; ended_ keeps a finished run from being ended
// twice.
CQN_VeskTransformDialogBase::~CQN_VeskTransformDialogBase()
{
    if (!ended_)
        EndWithResult(kIdCancel);
}

void CQN_VeskTransformDialogBase::ReadUnits()
{
    const UnitRow& row = UnitOf(host_.GetDocumentUnits());
    unitFactor_ = row.factor;
    unit_ = row.unit;
}

// For the Apply button only. OK skips it because EndWithResult redraws the canvas itself.
void CQN_VeskTransformDialogBase::Refresh()
{
    host_.OnSelectionChanged(0);
    host_.RefreshCanvas(CanvasRepaint);
}

void CQN_VeskTransformDialogBase::EndWithResult(int result)
{
    ended_ = true;
    // An OK that changed nothing takes the same way as Cancel and commits no step. Other pages are
    // changed only in this branch, before the commit, so that their undo items belong to the same
    // step.
    if (result == kIdOk && step_->Changed()) {
        selection_.AddTransformUndoItems(step_->Action());
        AddOtherPages(step_->Action());
        (void)step_->Commit();
    } else {
        step_->Drop();
        selection_.RestoreTransform();
        selection_.AddTransformUndoItems(nullptr); // ends the running transform
    }
    // A move lets the lattice follow; a turn or a resize builds it anew.
    selection_.SetObjectState(RebuildValue() == 1 ? 1 : 2);
    selection_.RegenerateDecorations(RebuildValue());
    // The state set above holds just for the regeneration.
    selection_.SetObjectState(0);
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
}

// Applies once more, so that values typed after the last Apply count. This relies on Apply giving
// the same result when it is repeated.
bool CQN_VeskTransformDialogBase::SaveControls()
{
    Apply(false);
    EndWithResult(kIdOk);
    return true;
}

// Restores the selection on Cancel before the command goes on as unhandled.
bool CQN_VeskTransformDialogBase::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == kIdCancel && !ended_)
        EndWithResult(kIdCancel);
    return false; // OK and Cancel keep their standard meaning
}

// --- Move -------------------------------------------------------------------

Layout CQN_VeskObjectMoveDialog::Template()
{
    return Window("Move", Column({
                              Form({{"Move:", DropDown(ModeList)},
                                    {"X:", Measure(XBox).Chars(10)},
                                    {"Y:", Measure(YBox).Chars(10)}}),
                              Buttons({Button(ApplyButton, "Apply"), Button(kIdOk, "OK").Default(),
                                       Button(kIdCancel, "Cancel")}),
                          }));
}

CQN_VeskObjectMoveDialog::CQN_VeskObjectMoveDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : CQN_VeskTransformDialogBase(host, page, u"Move object")
{
}

bool CQN_VeskObjectMoveDialog::AttachControls()
{
    Bind(mode_, ModeList);
    Bind(x_, XBox);
    Bind(y_, YBox);
    return true;
}

bool CQN_VeskObjectMoveDialog::LoadControls()
{
    // The order has to match the Absolute and Relative indexes that the list is read with.
    for (const char16_t* entry : {u"Absolute Position", u"Relative Position"})
        mode_.AddString(CQN_WideString(entry));
    ReadUnits();
    const UnitRow& row = UnitOf(host_.GetDocumentUnits());
    for (CQN_ControlEditBoxMeasure* box : {&x_, &y_}) {
        box->SetInputMode(EditInputMode::SignedDecimal);
        box->SetUnit(unit_, true);
        box->AddSpinArrows(-1000, 1000, row.step);
        box->precision = 3;
    }
    selection_.BeginTransform();
    CQN_VeskBounds bounds;
    (void)selection_.GetBounds(bounds);
    // The opening corner in inches. Relative moves are measured from it, and an empty box falls
    // back to it.
    x0_ = bounds.x0 / kUnitsPerInch;
    y0_ = bounds.y0 / kUnitsPerInch;
    const int mode = Last().moveMode == Relative ? Relative : Absolute;
    mode_.SetCurSel(mode);
    ShowMode(mode);
    return true;
}

void CQN_VeskObjectMoveDialog::ShowMode(int mode)
{
    // Absolute shows where the selection stands; Relative starts from no offset.
    double x = 0, y = 0;
    if (mode == Absolute)
        selection_.GetPosition(x, y);
    x_.SetDouble(x * unitFactor_, 0, 3, true);
    y_.SetDouble(y * unitFactor_, 0, 3, true);
    // Lets OnCommand ignore a repeated choice of the same mode, which would otherwise overwrite
    // the typed numbers.
    shownMode_ = mode;
}

// Works out a target corner and moves there, instead of adding to the present place. Opened at 2
// inches with a relative 25.4 in a millimetre box, the target is 2 + 1 = 3 inches, and a second
// Apply gives 3 again.
void CQN_VeskObjectMoveDialog::Apply(bool refresh)
{
    const int mode = mode_.GetCurSel(nullptr) == Relative ? Relative : Absolute;
    double x = 0, y = 0;
    const bool hasX = ReadNumber(x_, x), hasY = ReadNumber(y_, y);
    double nowX = 0, nowY = 0;
    selection_.GetPosition(nowX, nowY);
    // An absolute box left as it shows the selection's corner keeps that
    // corner exactly, not rounded to the shown decimals.
    const bool keepX = mode == Absolute && hasX && ShowsUnchanged(x, nowX * unitFactor_);
    const bool keepY = mode == Absolute && hasY && ShowsUnchanged(y, nowY * unitFactor_);
    // Converted to inches only now, because the tests above compare in the box's own unit.
    x /= unitFactor_;
    y /= unitFactor_;
    // An empty box leaves its axis where it opened.
    const double left = mode == Relative ? x0_ + (hasX ? x : 0) : keepX ? nowX : (hasX ? x : x0_);
    const double top = mode == Relative ? y0_ + (hasY ? y : 0) : keepY ? nowY : (hasY ? y : y0_);
    // An exact comparison works for a kept corner, as it is the very number read from the
    // selection. Without a move the change counter stays still.
    if (!selection_.IsEmpty() && (left != nowX || top != nowY)) {
        (void)selection_.MoveTo(left, top);
        BumpDocumentChangeCounter();
    }
    if (refresh)
        Refresh();
    Last().moveMode = mode;
}

bool CQN_VeskObjectMoveDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == ApplyButton) {
        Apply(true);
        return true;
    }
    if (id == ModeList && info.code == CommandCode::SelectionChanged) {
        const int mode = mode_.GetCurSel(nullptr);
        if (mode >= 0 && mode != shownMode_)
            ShowMode(mode);
        return true;
    }
    return CQN_VeskTransformDialogBase::OnCommand(id, info);
}

// Only tidies the typed number to three decimals; the selection moves on Apply or OK. A box
// without a number is left as it is.
bool CQN_VeskObjectMoveDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost || (sender != &x_ && sender != &y_))
        return false;
    auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
    if (double value = 0; ReadNumber(*box, value))
        box->SetDouble(value, 0, 3, true);
    return true;
}

// --- Rotate -------------------------------------------------------------------

Layout CQN_VeskObjectRotateDialog::Template()
{
    return Window("Rotate", Column({
                                Form({{"Rotate:", DropDown(ModeList)},
                                      {"Angle:", Row({Edit(FirstAngle).Chars(8).Name("First angle"),
                                                      Edit(SecondAngle).Chars(8).Name("Second angle")})}}),
                                Buttons({Button(ApplyButton, "Apply"), Button(kIdOk, "OK").Default(),
                                         Button(kIdCancel, "Cancel")}),
                            }));
}

CQN_VeskObjectRotateDialog::CQN_VeskObjectRotateDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : CQN_VeskTransformDialogBase(host, page, u"Rotate object")
{
}

bool CQN_VeskObjectRotateDialog::AttachControls()
{
    Bind(mode_, ModeList);
    Bind(first_, FirstAngle);
    Bind(second_, SecondAngle);
    return true;
}

bool CQN_VeskObjectRotateDialog::LoadControls()
{
    for (const char16_t* entry : {u"Angle", u"Skew"})
        mode_.AddString(CQN_WideString(entry));
    for (CQN_ControlEditBox* box : {&first_, &second_}) {
        box->SetInputMode(EditInputMode::SignedDecimal);
        box->AddSpinArrows(-360, 360, 5);
    }
    selection_.BeginTransform();
    // The centre at opening stays the pivot for the whole run, so later turns do not drift with a
    // changed outline.
    selection_.GetCenter(pivotX_, pivotY_);
    selection_.SetReferencePoint(pivotX_, pivotY_);
    mode_.SetCurSel(Last().rotateMode == Skew ? Skew : Angle);
    OnModeChanged();
    // The boxes open with the angles applied last, so OK without typing repeats that turn.
    first_.SetDouble(Last().firstAngle, 0, 2, true);
    second_.SetDouble(Last().secondAngle, 0, 2, true);
    return true;
}

// The second angle counts only for Skew, so its box is hidden otherwise.
void CQN_VeskObjectRotateDialog::OnModeChanged()
{
    second_.Show(mode_.GetCurSel(nullptr) == Skew);
}

void CQN_VeskObjectRotateDialog::Apply(bool refresh)
{
    // Goes back to the opening state first, which makes the angles totals: applying 30 and then 45
    // leaves the selection at 45, not 75. The pivot is set again after the restore.
    selection_.RestoreTransform();
    selection_.SetReferencePoint(pivotX_, pivotY_);
    double a1 = 0, a2 = 0;
    (void)ReadNumber(first_, a1); // an empty box turns by nothing
    (void)ReadNumber(second_, a2);
    const int mode = mode_.GetCurSel(nullptr) == Skew ? Skew : Angle;
    // Whole turns such as 360 or -720 leave a remainder of 0 and are not counted as a change. In
    // Skew mode one angle with a remainder is enough.
    const bool turns =
        mode == Angle ? std::fmod(a1, 360.0) != 0 : std::fmod(a1, 360.0) != 0 || std::fmod(a2, 360.0) != 0;
    for (CQN_VeskObject* object : selection_.Objects())
        object->SetRotateType(mode == Angle ? RotateType::Angle : RotateType::Skew);
    // The typed angles are passed on with the opposite sign, 30 as -30. Angle mode also copies the
    // first angle into the hidden second box, so a switch to Skew starts with two equal angles.
    if (mode == Angle) {
        (void)selection_.RotateAboutReference(-a1);
        second_.SetDouble(a1, 0, 2, true);
    } else {
        (void)selection_.RotateSkewAboutReference(-a1, -a2);
    }
    if (turns && !selection_.IsEmpty())
        BumpDocumentChangeCounter();
    if (refresh)
        Refresh();
    Last().rotateMode = mode;
    Last().firstAngle = a1;
    // Matches what Angle mode wrote into the second box.
    Last().secondAngle = mode == Angle ? a1 : a2;
}

bool CQN_VeskObjectRotateDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == ApplyButton) {
        Apply(true);
        return true;
    }
    if (id == ModeList && info.code == CommandCode::SelectionChanged) {
        OnModeChanged();
        return true;
    }
    return CQN_VeskTransformDialogBase::OnCommand(id, info);
}

// --- Scale --------------------------------------------------------------------

Layout CQN_VeskObjectScaleDialog::Template()
{
    return Window("Scale", Column({
                               Form({{"Scale:", DropDown(ModeList)},
                                     {"W:", Measure(WidthBox).Chars(10)},
                                     {"H:", Measure(HeightBox).Chars(10)}}),
                               CheckBox(KeepCheck, "Keep Proportions"),
                               CheckBox(AllPagesCheck, "Apply to all pages"),
                               CheckBox(IndividuallyCheck, "Apply individually"),
                               Buttons({Button(ApplyButton, "Apply"), Button(kIdOk, "OK").Default(),
                                        Button(kIdCancel, "Cancel")}),
                           }));
}

CQN_VeskObjectScaleDialog::CQN_VeskObjectScaleDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : CQN_VeskTransformDialogBase(host, page, u"Scale object")
{
}

// An opening extent of 0, such as the height of a flat line, gives factor 1 instead of a division
// by zero.
double CQN_VeskObjectScaleDialog::Factor(double now, double opening)
{
    return opening > 0 ? now / opening : 1.0;
}

bool CQN_VeskObjectScaleDialog::AttachControls()
{
    Bind(mode_, ModeList);
    Bind(widthBox_, WidthBox);
    Bind(heightBox_, HeightBox);
    Bind(keep_, KeepCheck);
    Bind(allPages_, AllPagesCheck);
    Bind(individually_, IndividuallyCheck);
    return true;
}

// Also brings the boxes back from percent to the document's unit, with the matching spin range.
void CQN_VeskObjectScaleDialog::SetUnits()
{
    ReadUnits();
    const UnitRow& row = UnitOf(host_.GetDocumentUnits());
    for (CQN_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_}) {
        box->SetUnit(unit_, false);
        box->AddSpinArrows(0.1, 1000, row.step);
    }
}

bool CQN_VeskObjectScaleDialog::LoadControls()
{
    for (const char16_t* entry : {u"Dimensions", u"Percentage"})
        mode_.AddString(CQN_WideString(entry));
    for (CQN_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->precision = 3;
    }
    // Has to come before the first resize: ResizeIndividually takes these bounds as the opening
    // ones.
    RecordOriginalBounds(selection_);
    selection_.BeginTransform();
    selection_.GetSize(w0_, h0_);
    selection_.GetPosition(left0_, top0_);
    // w0_ and h0_ stay at the opening size, while width_ and height_ follow what Apply reaches.
    width_ = w0_;
    height_ = h0_;
    SetUnits();
    widthBox_.SetDouble(w0_ * unitFactor_, 0, 3, true);
    heightBox_.SetDouble(h0_ * unitFactor_, 0, 3, true);
    // The boxes hold dimensions at this point. If percentages were used last, OnModeChanged sees a
    // real switch and turns them into 100 and 100.
    shownMode_ = Dimensions;
    mode_.SetCurSel(Last().scaleMode == Percentage ? Percentage : Dimensions);
    OnModeChanged();
    keep_.SetCheck(Last().keepProportions);
    return true;
}

double CQN_VeskObjectScaleDialog::ReadBox(const CQN_ControlEditBoxMeasure& box) const
{
    double value = 0;
    return ReadNumber(box, value) ? value : 0.0; // an empty box counts as 0
}

// At a factor of 25.4 a width of 2.12345 inches shows as 53.936. Dividing that back gives about
// 2.12346, so an untouched box returns the stored width instead. The current size is tried before
// the opening one.
double CQN_VeskObjectScaleDialog::ExactSize(double typed, double now, double opened) const
{
    // A box left as it shows a size stands for that size exactly.
    if (ShowsUnchanged(typed, now * unitFactor_))
        return now;
    if (ShowsUnchanged(typed, opened * unitFactor_))
        return opened;
    return typed / unitFactor_;
}

// Converts the numbers in the boxes when the mode really changes; shownMode_ tells which kind they
// hold now. The selection itself is not touched.
void CQN_VeskObjectScaleDialog::OnModeChanged()
{
    const int mode = mode_.GetCurSel(nullptr);
    if (mode == Percentage && shownMode_ == Dimensions) {
        // Read before the unit changes below, while the boxes still hold lengths.
        const double w = ExactSize(ReadBox(widthBox_), width_, w0_);
        const double h = ExactSize(ReadBox(heightBox_), height_, h0_);
        for (CQN_ControlEditBoxMeasure* box : {&widthBox_, &heightBox_}) {
            box->SetUnit(MeasureUnit::Percent, false);
            box->AddSpinArrows(1, 1000, 5);
        }
        lastPercentW_ = Factor(w, w0_) * 100;
        // With proportions kept, the height takes the width's percentage. An opening width of 4
        // inches and a typed 6 give 150 for both.
        lastPercentH_ = (keep_.IsChecked() ? Factor(w, w0_) : Factor(h, h0_)) * 100;
        widthBox_.SetDouble(lastPercentW_, 0, 3, true);
        heightBox_.SetDouble(lastPercentH_, 0, 3, true);
    } else if (mode == Dimensions && shownMode_ == Percentage) {
        // Both percentages are read before SetUnits changes the boxes. For an opening width of 4
        // inches, 150 becomes 1.5 * 4 * 25.4 = 152.4 millimetres.
        const double p = ReadBox(widthBox_), q = ReadBox(heightBox_);
        SetUnits();
        lastW_ = p / 100 * w0_ * unitFactor_;
        lastH_ = q / 100 * h0_ * unitFactor_;
        widthBox_.SetDouble(lastW_, 0, 3, true);
        heightBox_.SetDouble(lastH_, 0, 3, true);
    }
    if (mode >= 0)
        shownMode_ = mode;
}

bool CQN_VeskObjectScaleDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == ApplyButton) {
        Apply(true);
        return true;
    }
    if (id == ModeList && info.code == CommandCode::SelectionChanged) {
        OnModeChanged();
        return true;
    }
    return CQN_VeskTransformDialogBase::OnCommand(id, info);
}

// Tidies the box that was left, notes its value as the last one for its mode and, with proportions
// kept, updates the other box. Nothing is resized here.
bool CQN_VeskObjectScaleDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost || (sender != &widthBox_ && sender != &heightBox_))
        return false;
    const bool isWidth = sender == &widthBox_;
    CQN_ControlEditBoxMeasure& box = isWidth ? widthBox_ : heightBox_;
    CQN_ControlEditBoxMeasure& other = isWidth ? heightBox_ : widthBox_;
    double value = 0;
    if (!ReadNumber(box, value))
        return true;
    const bool percent = shownMode_ == Percentage;
    box.SetDouble(value, 0, percent ? 2 : 3, true);
    (percent ? (isWidth ? lastPercentW_ : lastPercentH_) : (isWidth ? lastW_ : lastH_)) = value;
    if (!keep_.IsChecked())
        return true;
    if (percent) {
        // Equal percentages on both axes are what keeps the proportions.
        other.SetDouble(value, 0, 2, true);
        (isWidth ? lastPercentH_ : lastPercentW_) = value;
        return true;
    }
    // The other extent follows the proportions; an axis without extent stays.
    const double from = isWidth ? w0_ : h0_, to = isWidth ? h0_ : w0_;
    // A selection opened at 4 by 2 with a typed width of 6 gets the height 6 * 2 / 4 = 3. Objects
    // resized individually have their own proportions, so the other box is left alone for them.
    if (!individually_.IsChecked() && from > 0 && to > 0)
        other.SetDouble(value / unitFactor_ * to / from * unitFactor_, 0, 3, true);
    return true;
}

// Keeps the bounds in inches under the object's pointer. AddOtherPages adds the objects of further
// pages to the same map, and a second call for an object replaces its entry, so the call belongs
// before a resize.
void CQN_VeskObjectScaleDialog::RecordOriginalBounds(CQN_VeskSelection& selection)
{
    for (CQN_VeskObject* object : selection.Objects()) {
        const CQN_VeskBounds b = object->GetBounds();
        original_[object] = {b.x0 / kUnitsPerInch, b.y0 / kUnitsPerInch, b.x1 / kUnitsPerInch,
                             b.y1 / kUnitsPerInch};
    }
}

// Takes the size from the boxes and the starting bounds from original_, so a repeated Apply does
// not scale twice. It serves the dialog's own selection and those of other pages, which need their
// bounds recorded first.
void CQN_VeskObjectScaleDialog::ResizeIndividually(CQN_VeskSelection& selection)
{
    const bool keep = keep_.IsChecked();
    const bool percent = mode_.GetCurSel(nullptr) == Percentage;
    double w = ReadBox(widthBox_), h = ReadBox(heightBox_);
    if (keep && !percent) {
        widthBox_.SetDouble(w, 0, 3, true);
        heightBox_.SetDouble(h, 0, 3, true);
        lastW_ = w;
        lastH_ = h;
    } else if (keep) {
        // The percentage that moved further from its last value wins.
        if (std::fabs(w - lastPercentW_) > std::fabs(h - lastPercentH_))
            h = w;
        else
            w = h;
        // With last values of 100 and 100, boxes of 150 and 100 have moved by 50 and 0, so both
        // become 150. On a tie the height's percentage is taken.
        widthBox_.SetDouble(w, 0, 2, true);
        heightBox_.SetDouble(w, 0, 2, true);
        lastPercentW_ = lastPercentH_ = w;
    }
    for (CQN_VeskObject* object : selection.Objects()) {
        const Box box = original_.count(object) != 0 ? original_[object] : Box{0, 0, 0, 0};
        const double ow = box.x1 - box.x0, oh = box.y1 - box.y0;
        // A percentage refers to the object's own extent: 50 turns widths of 4 and 2 into 2 and 1.
        // A dimension gives the objects the same width, whatever they had.
        double width = percent ? w / 100 * ow : w / unitFactor_;
        double height = percent ? h / 100 * oh : h / unitFactor_;
        // An empty box reads as 0 and so leaves the object's original extent on that axis.
        if (width <= 0)
            width = ow;
        if (height <= 0)
            height = oh;
        // Set before the resize, and only where it differs. The move afterwards puts the corner
        // back where it was recorded.
        if (object->GetKeepAspectRatio() != keep)
            object->SetKeepAspectRatio(keep);
        (void)object->Resize(width, height);
        (void)object->MoveTo(box.x0, box.y0);
    }
}

// Shows the size that Apply reached, which may differ from the typed one when proportions are
// kept. The decimals match those ShowsUnchanged tests, so the next Apply recognises untouched
// boxes.
void CQN_VeskObjectScaleDialog::ShowCurrent()
{
    if (mode_.GetCurSel(nullptr) == Percentage) {
        widthBox_.SetDouble(Factor(width_, w0_) * 100, 0, 2, true);
        heightBox_.SetDouble(Factor(height_, h0_) * 100, 0, 2, true);
    } else {
        widthBox_.SetDouble(width_ * unitFactor_, 0, 3, true);
        heightBox_.SetDouble(height_ * unitFactor_, 0, 3, true);
    }
}

void CQN_VeskObjectScaleDialog::Apply(bool refresh)
{
    if (individually_.IsChecked()) {
        // This path leaves width_, height_ and the remembered values as they are, and counts a
        // change whenever something is selected.
        ResizeIndividually(selection_);
        if (!selection_.IsEmpty())
            BumpDocumentChangeCounter();
    } else {
        const bool keep = keep_.IsChecked();
        const int mode = mode_.GetCurSel(nullptr) == Percentage ? Percentage : Dimensions;
        const double typedW = ReadBox(widthBox_), typedH = ReadBox(heightBox_);
        // Percentages refer to the opening size, so applying 150 twice to a width of 4 gives 6
        // both times.
        double w = mode == Percentage ? typedW / 100 * w0_ : typedW / unitFactor_;
        double h = mode == Percentage ? typedH / 100 * h0_ : typedH / unitFactor_;
        if (mode == Dimensions) {
            w = ExactSize(typedW, width_, w0_);
            h = ExactSize(typedH, height_, h0_);
        } else {
            // A percentage left as it shows the current size keeps that size.
            if (ShowsUnchangedPercent(typedW, Factor(width_, w0_) * 100))
                w = width_;
            if (ShowsUnchangedPercent(typedH, Factor(height_, h0_) * 100))
                h = height_;
        }
        // Zero, as from an empty box, means the opening extent and not the current one.
        if (w <= 0)
            w = w0_;
        if (h <= 0)
            h = h0_;
        Last().scaleMode = mode;
        Last().keepProportions = keep;
        selection_.SetKeepAspectRatio(keep);
        // Skipped only if the target equals both the current and the opening size. Opened at 4 and
        // applied at 6, a following OK with 6 resizes again, and typing 4 leads back to the
        // opening size.
        if (!selection_.IsEmpty() && (w != width_ || h != height_ || w != w0_ || h != h0_)) {
            (void)selection_.SetSize(w, h, keep, GetAppOptions().scale_stroke);
            (void)selection_.MoveTo(left0_, top0_);
            BumpDocumentChangeCounter();
        }
        // Read back because keeping proportions can change the result. AddOtherPages derives its
        // factors from these values.
        selection_.GetSize(width_, height_);
        ShowCurrent();
    }
    if (refresh)
        Refresh();
}

// Runs from EndWithResult after the last Apply, when width_ and height_ are final.
void CQN_VeskObjectScaleDialog::AddOtherPages(CQN_UndoAction_Vesk* action)
{
    CQN_VeskDocument* document = host_.GetCurrentDocument();
    if (!allPages_.IsChecked() || document == nullptr)
        return;
    // Other selections get the same ratio, not the same size. If this one went from 4 by 2 to 6 by
    // 2, the factors are 1.5 and 1, and a selection of 10 by 5 becomes 15 by 5 unless proportions
    // are kept.
    const double fx = Factor(width_, w0_), fy = Factor(height_, h0_);
    for (const auto& other : document->pages) {
        // The dialog's own page has been resized by Apply already.
        if (other.get() == &page_)
            continue;
        // Leaves the objects of that page selected, replacing what was selected there.
        other->SelectAll(true);
        CQN_VeskSelection& selection = other->GetSelection();
        // Begins before the resize, so that the undo items added below can tell the earlier state
        // from the new one.
        selection.BeginTransform();
        if (individually_.IsChecked()) {
            RecordOriginalBounds(selection);
            ResizeIndividually(selection);
        } else if (!selection.IsEmpty()) {
            double w = 0, h = 0, left = 0, top = 0;
            selection.GetSize(w, h);
            selection.GetPosition(left, top);
            (void)selection.SetSize(fx * w, fy * h, keep_.IsChecked(), GetAppOptions().scale_stroke);
            (void)selection.MoveTo(left, top);
        }
        // Goes into the action of the dialog's own page, so a single undo takes the pages back
        // together.
        selection.AddTransformUndoItems(action);
    }
}
