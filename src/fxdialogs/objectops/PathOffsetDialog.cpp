/*
 * Runs the offset operation on the selected objects, first as a live preview and then for good on
 * OK. The controls write into distance_, miter_, inset_ and typeIndex_, Settings turns those into
 * the operation's settings, and offset_ holds the resulting outlines. While the dialog is open,
 * copies of the outlines go to the page's pending list and the objects themselves stay as they
 * are. OK rebuilds the outlines with final settings, applies them and commits the step, while
 * Cancel only has to remove the copies.
 */
#include "fxdialogs/objectops/PathOffsetDialog.h"

#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kUnitsPerInch = 96.0;
constexpr double kInsetDistance = 0.05; ///< inches, what checking "Inset Offset" starts from
constexpr double kOutsetDistance = 0.1; ///< inches, what unchecking it starts from
constexpr int kPreviewList = 0;

/// List entry (Regular, Rounded, Bevel) to the stored join type and back.
OffsetCorner CornerOfEntry(int entry)
{
    // Within 0 to 2 the mapping is its own inverse: Regular is stored as 2, Rounded as 1 and Bevel
    // as 0.
    return static_cast<OffsetCorner>(2 - std::clamp(entry, 0, 2));
}
int EntryOfStoredType(std::int32_t type)
{
    // A stored type outside 0 to 2 selects Regular.
    return type >= 0 && type <= 2 ? 2 - type : 0;
}
} // namespace

Layout CQN_VeskPathOffsetDialog::Template()
{
    return Window(
        "Path Offset",
        Column({
            Form({{"Type:", DropDown(TypeList).Tip("Shape of the outline's corners")},
                  {"Offset:", Row({Slider(DistanceSlider).Grow(1).Name("Offset"),
                                   Measure(DistanceBox).Chars(9).Tip("Distance of the new outline")})}}),
            Row({Label(MiterLabel, "Miter:"), Edit(MiterBox).Chars(6).Name("Miter limit"), Stretch()}),
            CheckBox(InsetCheck, "Inset Offset"),
            OkCancel(),
        }));
}

// The step is opened before any outline is built, and after the tool's edit has ended. It stays
// uncommitted until SaveControls succeeds.
CQN_VeskPathOffsetDialog::CQN_VeskPathOffsetDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : host_(host), page_(page)
{
    host_.FinishToolEdit();
    step_ = std::make_unique<CQN_VeskPanelUndoStep>(host_, CQN_WideString(u"Path offset"), 1);
    page_.NumberObjects();
}

CQN_VeskPathOffsetDialog::~CQN_VeskPathOffsetDialog()
{
    // After OK or Cancel the page may be replaced by an undo; only a run that
    // never ended still has previews to take away.
    if (previewing_)
        ClearPreview();
}

bool CQN_VeskPathOffsetDialog::AttachControls()
{
    Bind(type_, TypeList);
    Bind(slider_, DistanceSlider);
    Bind(distanceBox_, DistanceBox);
    Bind(miterLabel_, MiterLabel);
    Bind(miterBox_, MiterBox);
    Bind(insetBox_, InsetCheck);
    return true;
}

bool CQN_VeskPathOffsetDialog::LoadControls()
{
    distanceControls_.Init();
    for (const char16_t* entry : {u"Regular", u"Rounded", u"Bevel"})
        type_.AddString(CQN_WideString(entry));
    miterBox_.SetInputMode(EditInputMode::UnsignedDecimal);
    miterBox_.AddSpinArrows(0, 10, 1);
    // Without a document there is no unit and nothing to offset, so the dialog opens with no
    // values loaded and no preview.
    if (host_.GetCurrentDocument() == nullptr)
        return true;
    // The unit comes before Show, which multiplies by its factor and needs the full range of the
    // track bar.
    distanceControls_.SetUnits(host_.GetDocumentUnits());

    offset_.AddObjects(page_.GetSelection().Objects(), 0);
    const CQN_VeskAppOptions& options = GetAppOptions();
    // The direction is held by inset_ alone, so a negative stored distance loses its sign here;
    // otherwise an inset would be negated twice.
    distance_ = std::fabs(options.path_offset_inch);
    miter_ = options.path_offset_miter;
    inset_ = options.path_offset_inset;
    typeIndex_ = EntryOfStoredType(options.path_offset_type);

    insetBox_.SetCheck(inset_);
    distanceControls_.Show(distance_);
    type_.SetCurSel(typeIndex_);
    ShowMiter();
    miterBox_.SetDouble(miter_, 0, 2, true);
    ComputePreview();
    return true;
}

OffsetSettings CQN_VeskPathOffsetDialog::Settings(bool final) const
{
    return DialogOffsetSettings(typeIndex_, distance_, inset_, miter_, final, false);
}

void CQN_VeskPathOffsetDialog::ClearPreview()
{
    (void)page_.ClearPendingObjects(true);
    previewing_ = false;
}

void CQN_VeskPathOffsetDialog::ComputePreview()
{
    (void)offset_.BuildPerObjectOffsets(Settings(false));
    // The previous outlines go before new ones are added, or they would pile up with each change.
    // This also resets previewing_, which is why the flag is set after the loop.
    ClearPreview();
    for (const auto& [object, outline] : offset_.GetPerObjectOffsets())
        if (outline != nullptr)
            page_.AddPendingObject(outline->Clone(), kPreviewList);
    previewing_ = true;
    host_.RefreshCanvas(CanvasRepaint);
}

bool CQN_VeskPathOffsetDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    // The objects have not been changed at this point, so removing the copies is enough and no
    // undo is run.
    case Cancel:
        ClearPreview();
        host_.RefreshCanvas(CanvasRepaint);
        return false; // ends the run as every Cancel does; the step is dropped with the dialog
    case InsetCheck:
        OnInsetToggled();
        return true;
    case TypeList:
        if (info.code == CommandCode::SelectionChanged)
            OnTypeChanged();
        return true;
    case DistanceBox:
        if (info.code == CommandCode::TextChanged)
            OnDistanceEdited();
        else if (info.code == CommandCode::KillFocus)
            ShowTypedDistance();
        return true;
    case MiterBox:
        if (info.code == CommandCode::TextChanged)
            OnMiterEdited();
        return true;
    default:
        return false;
    }
}

bool CQN_VeskPathOffsetDialog::OnHScroll(int itemId, int /*position*/)
{
    if (itemId != DistanceSlider)
        return false;
    // The comparison skips a costly rebuild when the bar has not really moved. Position 48 gives
    // 0.5 inch, and a box in millimetres then shows 12.7.
    const double inches = distanceControls_.SliderInches();
    if (inches != distance_) {
        distance_ = inches;
        distanceBox_.SetDouble(distance_ * distanceControls_.UnitFactor(), 0, 3, true);
        ComputePreview();
    }
    return true;
}

// An unreadable or unchanged number leaves the distance and the preview alone. Only the track bar
// is capped: typing 5 inches puts it at its end, 288, while distance_ stays 5.
void CQN_VeskPathOffsetDialog::OnDistanceEdited()
{
    double inches = 0;
    if (!distanceControls_.ReadBox(inches) || inches == distance_)
        return;
    distance_ = inches;
    // The track bar follows; the box keeps what is being typed until the
    // focus leaves it, so typing is not interrupted.
    slider_.SetPos(static_cast<int>(std::trunc(std::min(distance_, 3.0) * kUnitsPerInch)));
    ComputePreview();
}

void CQN_VeskPathOffsetDialog::ShowTypedDistance()
{
    // The box is read only to see whether it holds a number. An empty box is left empty, and OK
    // then refuses it.
    double inches = 0;
    if (distanceControls_.ReadBox(inches))
        distanceBox_.SetDouble(distance_ * distanceControls_.UnitFactor(), 0, 3, true);
}

void CQN_VeskPathOffsetDialog::OnMiterEdited()
{
    double miter = 0;
    if (!miterBox_.TryGetDouble(miter) || !std::isfinite(miter) || miter == miter_)
        return;
    miter_ = miter;
    ComputePreview();
}

void CQN_VeskPathOffsetDialog::OnInsetToggled()
{
    inset_ = insetBox_.IsChecked();
    // Switching direction discards the current distance. Checking the box gives 0.05 inch, which
    // puts the track bar at 4, but distance_ keeps the exact 0.05.
    distance_ = inset_ ? kInsetDistance : kOutsetDistance;
    distanceControls_.Show(distance_);
    ComputePreview();
}

void CQN_VeskPathOffsetDialog::OnTypeChanged()
{
    const int entry = type_.GetCurSel(nullptr);
    // A negative index means that no entry is selected, and the last type stays in use.
    if (entry < 0 || entry == typeIndex_)
        return;
    typeIndex_ = entry;
    ShowMiter();
    ComputePreview();
}

void CQN_VeskPathOffsetDialog::ShowMiter()
{
    // Hiding the box does not reset miter_, so the limit returns unchanged when Regular is chosen
    // again.
    const bool regular = typeIndex_ == 0;
    miterLabel_.Show(regular);
    miterBox_.Show(regular);
}

bool CQN_VeskPathOffsetDialog::SaveControls()
{
    // Both boxes are checked before anything is changed, so a refused OK leaves the preview and
    // the objects as they were.
    double inches = 0, miter = 0;
    if (!distanceControls_.ReadBox(inches) || !miterBox_.TryGetDouble(miter) || !std::isfinite(miter))
        return false;
    distance_ = inches;
    miter_ = miter;
    (void)offset_.BuildPerObjectOffsets(Settings(true));
    ClearPreview();

    CQN_VeskSelection& selection = page_.GetSelection();
    // Noted before the outlines are applied; with none, the document is not marked as changed.
    const bool anything = !offset_.GetPerObjectOffsets().empty();
    selection.CommitTopLevelTransforms(CommitBake);
    // The selection can be emptied here because the outlines to apply are already held by offset_.
    selection.Clear();
    offset_.ApplyPerObjectOffsets();
    if (anything)
        BumpDocumentChangeCounter();

    // The options are written only on this path, so a cancelled run leaves the remembered values
    // alone. The distance is stored positive, with the direction in its own flag.
    CQN_VeskAppOptions& options = GetAppOptions();
    options.path_offset_inch = distance_;
    options.path_offset_miter = miter_;
    options.path_offset_inset = inset_;
    options.path_offset_type = static_cast<std::int32_t>(CornerOfEntry(typeIndex_));

    (void)step_->Commit();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    return true;
}
