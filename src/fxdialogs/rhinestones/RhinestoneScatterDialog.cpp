/*
 * Runs the dialog that welds the selected objects into one shape, fills it with scattered stones
 * and adds the result to the page as a group. OnInitDialog makes the weld and shows the opening
 * settings; ReadSettings then turns the controls back into working_ for both Preview and Apply.
 * The weld has one owner at a time: shape_ holds it while it is off the page, and shown_ points to
 * it while the page's preview list owns it. TakeShapeBack must therefore run before the shape is
 * refilled, broken apart or destroyed. Lengths stay in inches in the settings and are scaled by
 * unitFactor_ only at the edit boxes.
 */
#include "fxdialogs/rhinestones/RhinestoneScatterDialog.h"

#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/page/PageOperations.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "generators/stones/StoneLibrary.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsBreakApart.h"

#include <algorithm>
#include <cmath>

namespace {

// The list position is stored as seedKind: 0 contour, 1 ellipse, 2 rectangle. Reordering the names
// would change the meaning of kept settings.
constexpr const char* kShapes[] = {"Contour", "Ellipse", "Rectangle"};
// The list position is stored as scatterMode: 0 takes the amount as decayPercent, 1 as
// countDecrease.
constexpr const char* kDecays[] = {"Decay by percent", "Decrease stone count"};
constexpr const char* kAdjustTypes[] = {"Decrease/Increase", "Decrease", "Increase"};
constexpr double kMmPerInch = 25.4;
/// The break-apart mode that parts a layout into single stones.
constexpr unsigned kBreakIntoStones = 4;

} // namespace

// Ids behind R:: belong to the base dialog; the plain ones come from this class's own enum and,
// apart from OffsetLabel, are bound in AttachControls.
Layout CQN_VeskRhinestoneScatterDialog::Template()
{
    using R = CQN_VeskRhinestoneDialog;
    const auto length = [](int id, const char* name) { return Measure(id).Chars(9).Name(name); };
    return Window(
        "Rhinestone Scatter",
        Column({
            Row({Column({
                     Form({{"Stone Size:", DropDown(R::FillSizeList).Name("Stone size")},
                           {"Stone Size (mm):", length(R::FillSize, "Stone size in millimetres")},
                           {"Stone Spacing:", length(R::FillSpacing, "Stone spacing")},
                           {"Color:", ColorButton(ColorChoice).Name("Stone color")}}),
                     CheckBox(R::FillAdjust, "Adjust spacing to fit path"),
                     Row({DropDown(R::FillAdjustType).Name("Adjust direction"), Label(R::FillThresholdLabel, "Threshold:"),
                          Edit(R::FillThreshold).Chars(5).Name("Threshold"), Stretch()}),
                     CheckBox(R::FillCorners, "Detect Corners"),
                     Form({{"Shape:", DropDown(ShapeList).Name("Scatter shape")}}),
                     Row({Label(WidthLabel, "W:"), length(WidthBox, "Width"), Label(HeightLabel, "H:"),
                          length(HeightBox, "Height"), Stretch()}),
                     Form({{"Scatter Size:", length(ScatterSize, "Scatter size")},
                           {"Initial Offset:", length(InitialOffset, "Initial offset")}}),
                     Row({Label(OffsetLabel, "Scatter Offset:"), length(ScatterOffset, "Scatter offset"),
                          Label("+ Fade"), length(Fade, "Fade"), Stretch()}),
                     Row({DropDown(DecayType).Name("Decay"), Edit(DecayAmount).Chars(5).Name("Decay amount"),
                          Stretch()}),
                     Row({Label(R::FillCountLabel, "Stone Count:"), Label(R::FillCount, "").Chars(8), Stretch()}),
                     Stretch(),
                 }),
                 Column({Canvas(R::Stones, "stones").MinSize(170, 130).Name("Stone shapes"),
                         WebView(R::Hint).MinSize(170, 220).Name("Hints").Grow(1)})}),
            Buttons({Button(R::PreviewButton, "Preview"), Button(R::Ok, "OK").Default(), Button(R::Cancel, "Cancel")}),
        }));
}

CQN_VeskRhinestoneScatterDialog::CQN_VeskRhinestoneScatterDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : CQN_VeskRhinestoneDialog(host, page)
{
}

CQN_VeskRhinestoneScatterDialog::~CQN_VeskRhinestoneScatterDialog()
{
    // A dialog destroyed without having ended counts as cancelled, so its undo step is dropped.
    // Inside a destructor the virtual call reaches this class's own EndWithResult.
    if (!ended_)
        EndWithResult(kIdCancel);
    // Covers a shape still lent to the page, which would otherwise outlive the dialog in the
    // preview list. It returns at once when nothing is lent.
    TakeShapeBack();
}

bool CQN_VeskRhinestoneScatterDialog::OnInitDialog()
{
    // The controls must exist before ShowSettings fills them at the end. The result is only passed
    // on, so the shape and the settings are prepared even when it is false.
    const bool ready = InitControls();
    // The weld of the selection; the selected objects stay as they are.
    const std::vector<CQN_VeskObject*>& selected = page_.GetSelection().Objects();
    // With an empty selection shape_ stays null: Preview then does nothing and Apply reports
    // success without adding stones.
    if (!selected.empty()) {
        CQN_VeskObjectUtilsBoolOp weld;
        for (CQN_VeskObject* object : selected)
            weld.AddObject(object, 0);
        CQN_VeskOpResult result = weld.Union(BoolOpSingle | BoolOpWithoutDerived);
        shape_ = result.Release();
    }
    previewCount_ = 0;
    // The last used scatter settings are the starting point, and the selection's common rhinestone
    // settings are then read into the same object.
    opening_ = LastScatterSettings();
    bool mixed = false;
    page_.GetSelection().GetCommonRhinestoneSettings(opening_, mixed);
    // The weld's own size goes into working_ only, so W and H open at the size of the shape while
    // opening_ keeps the size it was given.
    working_ = opening_;
    if (shape_ != nullptr)
        shape_->GetSize(working_.seedWidth, working_.seedHeight);
    // Comes after the weld because the colour button takes its colour from the shape.
    ShowSettings(working_);
    return ready;
}

bool CQN_VeskRhinestoneScatterDialog::AttachControls()
{
    BindFillControls();
    Bind(color_, ColorChoice);
    Bind(shapes_, ShapeList);
    Bind(widthLabel_, WidthLabel);
    Bind(width_, WidthBox);
    Bind(heightLabel_, HeightLabel);
    Bind(height_, HeightBox);
    Bind(scatterSize_, ScatterSize);
    Bind(initialOffset_, InitialOffset);
    Bind(scatterOffset_, ScatterOffset);
    Bind(fade_, Fade);
    Bind(decayType_, DecayType);
    Bind(decayAmount_, DecayAmount);
    return true;
}

std::vector<CQN_ControlEditBoxMeasure*> CQN_VeskRhinestoneScatterDialog::LengthBoxes()
{
    // ShowSettings and ReadSettings pair these boxes by position with their own arrays of six
    // values. A box added or moved here needs the same change in both.
    return {&width_, &height_, &scatterSize_, &initialOffset_, &scatterOffset_, &fade_};
}

bool CQN_VeskRhinestoneScatterDialog::LoadControls()
{
    ShowHint("RhinestonesScatter");
    InitFillControls();
    for (const char* shape : kShapes)
        (void)shapes_.AddString(CQN_WideString(shape));
    for (const char* decay : kDecays)
        (void)decayType_.AddString(CQN_WideString(decay));
    fillSpacing_.precision = 3; // a spin step writes the value as the box shows it
    for (CQN_ControlEditBoxMeasure* box : LengthBoxes()) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->AddSpinArrows(0.001, 99, 0.1);
        box->precision = 3;
    }
    decayAmount_.SetInputMode(EditInputMode::UnsignedInteger);
    decayAmount_.AddSpinArrows(1, 100, 1);
    (void)fillCount_.SetText(CQN_WideString("0"));
    return true;
}

void CQN_VeskRhinestoneScatterDialog::SetUnits(int unitCode)
{
    // Indexed by the unit code: 0 inches, 1 millimetres, 2 centimetres. The second value is the
    // number of units in one inch.
    static constexpr std::pair<MeasureUnit, double> kUnits[] = {
        {MeasureUnit::Inch, 1.0}, {MeasureUnit::Mm, 25.4}, {MeasureUnit::Cm, 2.54}};
    // An unknown code leaves the boxes and the factor as they were, and keeps the index inside the
    // table.
    if (unitCode < 0 || unitCode > 2)
        return;
    unitFactor_ = kUnits[unitCode].second;
    const bool inches = unitCode == 0;
    std::vector<CQN_ControlEditBoxMeasure*> boxes = LengthBoxes();
    // The stone spacing is a length too, but it is read and shown by the fill helpers, so it is
    // not part of LengthBoxes.
    boxes.push_back(&fillSpacing_);
    for (CQN_ControlEditBoxMeasure* box : boxes) {
        box->SetUnit(kUnits[unitCode].first, false);
        // The metric units get a wider range and a coarser step: up to 300 in steps of 1, against
        // 99 in steps of 0.1 for inches.
        box->AddSpinArrows(0.001, inches ? 99 : 300, inches ? 0.1 : 1);
    }
}

void CQN_VeskRhinestoneScatterDialog::ShowSizeBoxes(bool shown)
{
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{&widthLabel_, &width_, &heightLabel_, &height_})
        control->Show(shown);
}

void CQN_VeskRhinestoneScatterDialog::ShowDecayAmount()
{
    (void)decayAmount_.SetInt(working_.scatterMode == 1 ? working_.countDecrease : working_.decayPercent, true);
}

void CQN_VeskRhinestoneScatterDialog::ShowSettings(const RhinestoneSettings& settings)
{
    // A copy, because the argument can be working_ itself, as in OnInitDialog, and the default
    // stone is filled in below.
    RhinestoneSettings s = settings;
    // Sets unitFactor_, which scales the lengths at the end of this method, so it has to come
    // first.
    SetUnits(DocumentUnits());
    if (s.stone == nullptr)
        if (const RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain())
            s.stone = library->GetDefault();
    // Keeps the stone that is really shown, including the library's default when the settings
    // named none.
    working_.stone = s.stone;
    stones_.SetCurrentStone(s.stone);
    ShowFillStones(s);
    // Black is the button's colour when there is no scatter shape to ask.
    CQN_Color colour = CQN_Color::FromRgb(0, 0, 0);
    if (const CQN_VeskObject* shape = ScatterShape())
        (void)const_cast<CQN_VeskObject*>(shape)->GetFillColor(colour);
    color_.SetColor(colour, true);
    // Any kind other than 1 or 2 is shown as the contour, which has no width or height of its own;
    // a stored 5, for instance, selects entry 0 and hides W and H.
    const int kind = s.seedKind == 1 || s.seedKind == 2 ? s.seedKind : 0;
    (void)shapes_.SetCurSel(kind);
    ShowSizeBoxes(kind != 0);
    (void)decayType_.SetCurSel(s.scatterMode == 1 ? 1 : 0);
    (void)decayAmount_.SetInt(s.scatterMode == 1 ? s.countDecrease : s.decayPercent, true);
    // Same order as LengthBoxes. Each value is in inches and is multiplied by the factor: a width
    // of 2 shows as 50.8 in a millimetre document.
    const double lengths[] = {s.seedWidth, s.seedHeight, s.scatterSize, s.initialOffset, s.scatterGap, s.ringFade};
    const std::vector<CQN_ControlEditBoxMeasure*> boxes = LengthBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        (void)boxes[i]->SetDouble(lengths[i] * unitFactor_, 0, 3, true);
}

bool CQN_VeskRhinestoneScatterDialog::ReadSettings(RhinestoneSettings& s)
{
    // Fields are written as they are read, so a false return can leave s partly updated. Both
    // callers in this class pass working_ and stop when they get false.
    if (!ReadFillStones(s))
        return false;
    s.fillPattern = kScatterPattern;
    if (!ReadFillAdjust(s) || !ReadStone(s))
        return false;
    // A negative position, meaning no selection, becomes entry 0.
    s.seedKind = std::max(0, shapes_.GetCurSel(nullptr));
    // Must be set before the decay amount is stored, since it decides which of the two fields
    // receives it.
    s.scatterMode = std::max(0, decayType_.GetCurSel(nullptr));
    double values[6] = {};
    const std::vector<CQN_ControlEditBoxMeasure*> boxes = LengthBoxes();
    // One box without a finite number fails the whole read. The boxes are checked together first,
    // so no length is stored unless all six can be read.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (!boxes[i]->TryGetDouble(values[i]) || !std::isfinite(values[i]))
            return false;
    double amount = 0;
    if (!decayAmount_.TryGetDouble(amount) || !std::isfinite(amount))
        return false;
    // Rounded to a whole number and held to 0 to 100: 12.6 becomes 13 and 140 becomes 100. The
    // field of the other decay type keeps its value.
    const int clamped = static_cast<int>(std::clamp(std::round(amount), 0.0, 100.0));
    (s.scatterMode == 1 ? s.countDecrease : s.decayPercent) = clamped;
    // Back to inches: 50.8 typed in millimetres is stored as 2.
    s.seedWidth = values[0] / unitFactor_;
    s.seedHeight = values[1] / unitFactor_;
    s.scatterSize = values[2] / unitFactor_;
    s.initialOffset = values[3] / unitFactor_;
    s.scatterGap = values[4] / unitFactor_;
    s.ringFade = values[5] / unitFactor_;
    // The stones fill the shape and do not trace its outline, which is why Preview shows only the
    // fill count.
    s.outline = false;
    s.fill = true;
    // The colour goes to the shape wherever it is now. Apply reads the settings while the shape
    // may still be lent to the page, so shape_ can be null here.
    if (shape_ != nullptr)
        shape_->SetFillColor(color_.GetColor());
    else if (shown_ != nullptr)
        shown_->SetFillColor(color_.GetColor());
    return true;
}

void CQN_VeskRhinestoneScatterDialog::TakeShapeBack()
{
    if (shown_ == nullptr)
        return;
    // This empties the whole preview list, since one object cannot be picked out. Entries that are
    // not the scatter shape are put back below.
    std::vector<std::unique_ptr<CQN_VeskObject>> pending = page_.ClearPendingObjects(false);
    for (std::unique_ptr<CQN_VeskObject>& object : pending) {
        if (object.get() == shown_)
            shape_ = std::move(object);
        else if (object != nullptr)
            page_.AddPendingObject(std::move(object), 0); // not ours: back where it was shown
    }
    shown_ = nullptr;
}

void CQN_VeskRhinestoneScatterDialog::Preview()
{
    // A shape from an earlier preview has to return to shape_ first; otherwise the null test below
    // would stop every second preview.
    TakeShapeBack();
    if (shape_ == nullptr || !ReadSettings(working_))
        return;
    (void)shape_->SetRhinestoneSettings(&working_, true);
    // Both counts stay 0 when no counting function is installed, and the label then shows 0.
    int outline = 0, fill = 0;
    if (const auto& count = PageOperations().countStones)
        count({shape_.get()}, outline, fill);
    (void)fillCount_.SetTextFormat(true, "%d", fill);
    // The raw pointer has to be taken before the move, because shape_ is null afterwards.
    shown_ = shape_.get();
    page_.AddPendingObject(std::move(shape_), 0);
    // The count and the copy of the settings tell Apply whether the stones now on the shape are
    // still up to date.
    ++previewCount_;
    previewed_ = working_;
    host_.RefreshCanvas(CanvasRepaint);
}

bool CQN_VeskRhinestoneScatterDialog::Apply()
{
    // Read before the shape is taken back, so an unreadable value leaves the preview on the
    // canvas.
    if (!ReadSettings(working_))
        return false; // the value that cannot be read keeps the dialog open
    TakeShapeBack();
    if (shape_ == nullptr) // nothing was selected: OK only closes
        return true;
    // Refills only if there was no preview or a setting has changed since; otherwise the previewed
    // stones are used as they are.
    if (previewCount_ == 0 || !(working_ == previewed_))
        (void)shape_->SetRhinestoneSettings(&working_, true);
    CQN_VeskObjectUtilsBreakApart breaker;
    breaker.AddObject(shape_.get(), 0);
    std::unique_ptr<CQN_VeskObject> stones = breaker.BreakApart(kBreakIntoStones);
    // The welded shape is no longer needed once it is broken apart; only the resulting stones go
    // on to the page.
    shape_.reset();
    bool placed = false;
    if (stones != nullptr) {
        // The break can yield something other than a group. Wrapping it gives the page one group
        // named "Scatter" in either case.
        if (stones->GetKind() != ObjectKind::Group) {
            auto group = std::make_unique<CQN_VeskObjectGroup>();
            group->AddChild(std::move(stones));
            stones = std::move(group);
        }
        stones->name = CQN_WideString(u"Scatter");
        // The group joins the page in the dialog's own step "Rhinestones",
        // which OK commits.
        CQN_UndoAction_Vesk* action = step_ != nullptr ? step_->Action() : nullptr;
        // Ownership moves to the host on the next line, so the undo item needs this pointer. It is
        // used only when the host reports that the object was placed.
        CQN_VeskObject* added = stones.get();
        // Added without an undo entry of its own, because the item is put into the dialog's step
        // by hand below. An entry from both sides would record the addition twice.
        placed = host_.AddObject(std::move(stones), CQN_VeskPanelHost::AddWithoutUndo);
        if (placed && action != nullptr) {
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*added));
            BumpDocumentChangeCounter();
        }
    }
    if (!placed && step_ != nullptr)
        step_->Drop(); // a step without stones would undo nothing
    // Kept for the next opening, even if no stones were placed. An OK with nothing selected
    // returns earlier and keeps nothing.
    KeepScatterSettings(working_);
    host_.RefreshCanvas(CanvasRepaint);
    return true;
}

void CQN_VeskRhinestoneScatterDialog::EndWithResult(int result)
{
    // Set first, so that the destructor and a later Cancel command do not end the dialog a second
    // time.
    ended_ = true;
    if (step_ != nullptr) {
        // The sources were never changed: the step holds the added stones or
        // nothing worth keeping.
        if (result == kIdOk)
            (void)step_->Commit();
        else
            step_->Drop();
    }
    // The shape leaves the preview list before the repaint, so the canvas is drawn without it.
    TakeShapeBack();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
}

bool CQN_VeskRhinestoneScatterDialog::OnControlNotify(int code, CQN_Control* sender)
{
    // The amount goes into working_ on every notification, in the field of the current decay type.
    // That is what lets ShowDecayAmount bring back the right number after the type is switched.
    if (sender == &decayAmount_) {
        double amount = 0;
        if (!decayAmount_.TryGetDouble(amount) || !std::isfinite(amount))
            return true;
        const int clamped = static_cast<int>(std::clamp(std::round(amount), 0.0, 100.0));
        (working_.scatterMode == 1 ? working_.countDecrease : working_.decayPercent) = clamped;
        // The box is rewritten only when the focus leaves it, so a half-typed number is not
        // replaced under the cursor.
        if (code == kNotifyFocusLost)
            (void)decayAmount_.SetInt(clamped, true);
        return true;
    }
    if (code != kNotifyFocusLost)
        return false;
    for (CQN_ControlEditBoxMeasure* box : LengthBoxes())
        if (sender == box) {
            // Text that is not a finite number stays as typed; ReadSettings refuses it later.
            if (double value = 0; box->TryGetDouble(value) && std::isfinite(value))
                (void)box->SetDouble(value, 0, 3, true);
            return true;
        }
    return ReformatEdit(sender);
}

void CQN_VeskRhinestoneScatterDialog::OnColorChanged()
{
    // Works before, during and after a preview, as the shape is held by either shape_ or shown_.
    // Without a shape the colour waits in the button.
    if (CQN_VeskObject* shape = shape_ != nullptr ? shape_.get() : shown_)
        shape->SetFillColor(color_.GetColor());
}

void CQN_VeskRhinestoneScatterDialog::OnScatterShapeChanged()
{
    working_.seedKind = std::max(0, shapes_.GetCurSel(nullptr));
    ShowSizeBoxes(working_.seedKind != 0);
}

void CQN_VeskRhinestoneScatterDialog::OnDecayTypeChanged()
{
    // The mode must change before the amount is shown. After 35 percent is typed, switching to the
    // count shows countDecrease, and switching back shows 35 again.
    working_.scatterMode = std::max(0, decayType_.GetCurSel(nullptr));
    ShowDecayAmount();
}

bool CQN_VeskRhinestoneScatterDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // The drop lists act only on a changed selection; their other commands are reported as handled
    // without effect.
    const bool chosen = info.code == CommandCode::SelectionChanged;
    switch (id) {
    case kIdCancel:
        // Guards against ending twice, which would drop the step again.
        if (!ended_)
            EndWithResult(kIdCancel);
        return false;
    case PreviewButton: Preview(); return true;
    case ColorChoice: OnColorChanged(); return true;
    case FillSizeList:
        if (chosen)
            OnFillSizeChosen();
        return true;
    case FillAdjust: OnFillAdjustToggled(); return true;
    case ShapeList:
        if (chosen)
            OnScatterShapeChanged();
        return true;
    case DecayType:
        if (chosen)
            OnDecayTypeChanged();
        return true;
    case DecayAmount:
        // Typing in the box takes the same path as its notifications, so working_ follows each
        // change of the text.
        if (info.code == CommandCode::TextChanged)
            return OnControlNotify(0, &decayAmount_);
        return false;
    default: return false;
    }
}
