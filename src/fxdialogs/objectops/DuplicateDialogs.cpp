/*
 * Runs the two duplicate dialogs on a shared base. ReadValues carries the boxes into settings_,
 * and Duplicate turns the selected objects into copies with them. UpdatePreview puts such copies
 * into one of the page's pending lists, while SaveControls adds them to the page, deletes the
 * originals and commits the undo step made in the constructor. Distances are kept in inches and
 * multiplied by unitFactor_ for the boxes, so ReadUnits must run before an offset box is prepared,
 * filled or read.
 */
#include "fxdialogs/objectops/DuplicateDialogs.h"

#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"
#include "ui/core/MessageBox.h"

#include <cmath>

namespace {

struct OffsetUnitRow
{
    MeasureUnit unit;
    // The factor turns inches into the unit, so 0.2 inches become 5.08 in the Mm row. Limit and
    // step are already in the row's own unit. ReadUnits picks a row by its position, so the order
    // of the table must match the document's unit codes.
    double factor, limit, step;
};
/// The spacing and offset boxes by document unit (0 in, 1 mm, 2 cm).
constexpr OffsetUnitRow kOffsetUnits[] = {
    {MeasureUnit::Inch, 1.0, 100, 0.2}, {MeasureUnit::Mm, 25.4, 400, 5}, {MeasureUnit::Cm, 2.54, 200, 1}};

} // namespace

// --- shared -----------------------------------------------------------------

CQN_VeskDuplicateDialogBase::CQN_VeskDuplicateDialogBase(CQN_VeskPanelHost& host, CQN_VeskPage& page,
                                                         int previewList)
    : host_(host), page_(page), previewList_(previewList)
{
    host_.FinishToolEdit();
    step_ = std::make_unique<CQN_VeskPanelUndoStep>(host_, CQN_WideString(u"Duplicate"), 0);
}

CQN_VeskDuplicateDialogBase::~CQN_VeskDuplicateDialogBase()
{
    // After OK or Cancel the page may be replaced by an undo; only a run that
    // never ended still has previews to take away.
    if (previewing_)
        ClearPreview();
}

void CQN_VeskDuplicateDialogBase::ClearPreview()
{
    (void)page_.ClearPendingObjects(true);
    // With the flag down, the destructor leaves the page alone, which it must do once OK or Cancel
    // has cleared the previews.
    previewing_ = false;
}

void CQN_VeskDuplicateDialogBase::ReadUnits()
{
    const int code = host_.GetDocumentUnits();
    // A code outside 0 to 2 falls back to inches.
    const OffsetUnitRow& row = kOffsetUnits[code >= 0 && code <= 2 ? code : 0];
    unitFactor_ = row.factor;
    unit_ = row.unit;
}

void CQN_VeskDuplicateDialogBase::PrepareOffsetBox(CQN_ControlEditBoxMeasure& box) const
{
    // The row is found again through unit_, as ReadUnits left it. The limits apply in both
    // directions: a Mm box spins from -400 to 400 in steps of 5.
    const OffsetUnitRow* row = &kOffsetUnits[0];
    for (const OffsetUnitRow& r : kOffsetUnits)
        if (r.unit == unit_)
            row = &r;
    box.SetInputMode(EditInputMode::SignedDecimal);
    box.SetUnit(unit_, false);
    box.AddSpinArrows(-row->limit, row->limit, row->step);
    box.precision = 3;
}

double CQN_VeskDuplicateDialogBase::ReadOffsetBox(const CQN_ControlEditBoxMeasure& box) const
{
    double value = 0;
    // Text that is no finite number counts as 1 before the division, so in millimetres it gives 1
    // / 25.4 inches, while 50.8 gives 2.
    if (!box.TryGetDouble(value) || !std::isfinite(value))
        value = 1;
    return value / unitFactor_;
}

// The result is false in every case, so that ReadValues can report and fail in a single return.
bool CQN_VeskDuplicateDialogBase::ShowError(const char16_t* text)
{
    (void)ShowErrorBoxFormatted(this, CQN_WideString(u"Error"), CQN_WideString(text));
    return false;
}

void CQN_VeskDuplicateDialogBase::UpdatePreview()
{
    // The values are read before the old preview is cleared, so a rejected value leaves the last
    // good copies on the mat.
    if (!ReadValues(true))
        return;
    ClearPreview();
    std::vector<std::unique_ptr<CQN_VeskObject>> copies;
    if (Duplicate(page_.GetSelection().Objects(), copies)) {
        page_.pending[static_cast<std::size_t>(previewList_)].reserve(copies.size());
        for (auto& copy : copies)
            page_.AddPendingObject(std::move(copy), previewList_);
    }
    // Moving the copies out empties the pointers but not the vector, so its size still tells
    // whether anything was added.
    previewing_ = !copies.empty();
    host_.RefreshCanvas(CanvasRepaint);
}

bool CQN_VeskDuplicateDialogBase::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == kIdCancel) {
        ClearPreview();
        host_.RefreshCanvas(CanvasRepaint);
        host_.RefreshLayers(false);
    }
    return false; // OK and Cancel keep their standard meaning
}

bool CQN_VeskDuplicateDialogBase::OnControlNotify(int code, CQN_Control* sender)
{
    // The group check box is not a value box; a change of it shows with the next rebuild, or takes
    // effect on OK.
    if (code != kNotifyFocusLost || !IsValueBox(sender))
        return false;
    UpdatePreview();
    return true;
}

bool CQN_VeskDuplicateDialogBase::SaveControls()
{
    // The previews go first, so they never lie on the page together with the real copies. If a
    // value is then rejected, the dialog stays open without a preview until the next rebuild.
    ClearPreview();
    if (!ReadValues(false))
        return false;
    // This list is a copy of its own because the selection is cleared below, while the originals
    // are still needed for deletion.
    const std::vector<CQN_VeskObject*> sources = page_.GetSelection().Objects();
    std::vector<std::unique_ptr<CQN_VeskObject>> copies;
    if (Duplicate(sources, copies)) {
        CQN_UndoAction_Vesk* action = step_->Action();
        page_.GetSelection().Clear();
        for (auto& copy : copies) {
            // The plain pointer is taken before the move, which leaves copy null. The undo item
            // refers to the object now on the page and is made only if the page took it.
            CQN_VeskObject* added = copy.get();
            if (page_.AddObject(std::move(copy), 0, nullptr) && action != nullptr)
                action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*added));
        }
        // The originals are deleted into the same action that holds the added copies, so one undo
        // covers both. When Duplicate returns false, neither the page's objects nor the selection
        // is touched.
        for (CQN_VeskObject* source : sources)
            (void)page_.DeleteObject(source, nullptr, action);
        BumpDocumentChangeCounter();
    }
    (void)step_->Commit();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    return true;
}

// --- Duplicate ----------------------------------------------------------------

Layout CQN_VeskDuplicateDialog::Template()
{
    return Window("Duplicate", Column({
                                   Form({{"Total Columns:", Edit(ColumnsBox).Chars(8)},
                                         {"Total Rows:", Edit(RowsBox).Chars(8)},
                                         {"Horizontal Spacing:", Measure(HorizontalBox).Chars(10)},
                                         {"Vertical Spacing:", Measure(VerticalBox).Chars(10)}}),
                                   CheckBox(GroupCheck, "Group duplicate"),
                                   OkCancel(),
                               }));
}

CQN_VeskDuplicateDialog::CQN_VeskDuplicateDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : CQN_VeskDuplicateDialogBase(host, page, 0)
{
}

bool CQN_VeskDuplicateDialog::AttachControls()
{
    Bind(columns_, ColumnsBox);
    Bind(rows_, RowsBox);
    Bind(horizontal_, HorizontalBox);
    Bind(vertical_, VerticalBox);
    Bind(group_, GroupCheck);
    return true;
}

bool CQN_VeskDuplicateDialog::LoadControls()
{
    // The copies are made in drawing order, bottom-most first.
    page_.GetSelection().SortByDrawingOrder();
    // Must come before the offset boxes: PrepareOffsetBox needs unit_, and the values shown below
    // need unitFactor_.
    ReadUnits();
    for (CQN_ControlEditBox* box : {&columns_, &rows_}) {
        box->SetInputMode(EditInputMode::UnsignedInteger);
        box->AddSpinArrows(1, 1000, 1);
    }
    PrepareOffsetBox(horizontal_);
    PrepareOffsetBox(vertical_);
    columns_.SetInt(settings_.columns, true);
    rows_.SetInt(settings_.rows, true);
    // The default of 0.2 inches appears as 0.508 in a document in centimetres.
    horizontal_.SetDouble(settings_.horizontalSpacing * unitFactor_, 0, 3, true);
    vertical_.SetDouble(settings_.verticalSpacing * unitFactor_, 0, 3, true);
    group_.SetCheck(settings_.groupCopies != 0);
    return true;
}

bool CQN_VeskDuplicateDialog::ReadValues(bool reshow)
{
    int columns = 0, rows = 0;
    if (!columns_.TryGetInt(columns) || columns <= 0)
        return ShowError(u"The number of columns must be greater than 0");
    if (!rows_.TryGetInt(rows) || rows <= 0)
        return ShowError(u"The number of rows must be greater than 0");
    // Both counts have passed by now, so a rejected count leaves the settings as they were.
    settings_.columns = columns;
    settings_.rows = rows;
    settings_.horizontalSpacing = ReadOffsetBox(horizontal_);
    settings_.verticalSpacing = ReadOffsetBox(vertical_);
    settings_.groupCopies = group_.IsChecked() ? 1 : 0;
    // UpdatePreview asks for this and SaveControls does not. An empty spacing box, read as 1, then
    // shows the 1 that was used.
    if (reshow) {
        horizontal_.SetDouble(settings_.horizontalSpacing * unitFactor_, 0, 3, true);
        vertical_.SetDouble(settings_.verticalSpacing * unitFactor_, 0, 3, true);
    }
    return true;
}

bool CQN_VeskDuplicateDialog::Duplicate(const std::vector<CQN_VeskObject*>& objects,
                                        std::vector<std::unique_ptr<CQN_VeskObject>>& out) const
{
    return DuplicateObjectsInGrid(objects, out, settings_);
}

bool CQN_VeskDuplicateDialog::IsValueBox(const CQN_Control* control) const
{
    return control == &columns_ || control == &rows_ || control == &horizontal_ || control == &vertical_;
}

// --- Rotated Duplicate ------------------------------------------------------------

Layout CQN_VeskRotatedDuplicateDialog::Template()
{
    return Window("Rotated Duplicate",
                  Column({
                      Form({{"Total Copies:", Edit(CopiesBox).Chars(8)},
                            {"Direction:", DropDown(DirectionList)},
                            {"Rotate:", DropDown(RotateList)},
                            {"Angle:", Edit(AngleBox).Chars(8).Tip("Angle between two copies, in degrees")},
                            {"Rotate H Offset:", Measure(HorizontalBox).Chars(10)},
                            {"Rotate V Offset:", Measure(VerticalBox).Chars(10)}}),
                      CheckBox(GroupCheck, "Group duplicate"),
                      OkCancel(),
                  }));
}

CQN_VeskRotatedDuplicateDialog::CQN_VeskRotatedDuplicateDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : CQN_VeskDuplicateDialogBase(host, page, 2)
{
}

bool CQN_VeskRotatedDuplicateDialog::AttachControls()
{
    Bind(copies_, CopiesBox);
    Bind(direction_, DirectionList);
    Bind(rotate_, RotateList);
    Bind(angle_, AngleBox);
    Bind(horizontal_, HorizontalBox);
    Bind(vertical_, VerticalBox);
    Bind(group_, GroupCheck);
    return true;
}

bool CQN_VeskRotatedDuplicateDialog::LoadControls()
{
    ReadUnits();
    copies_.SetInputMode(EditInputMode::UnsignedInteger);
    copies_.AddSpinArrows(1, 1000, 1);
    angle_.SetInputMode(EditInputMode::UnsignedDecimal);
    angle_.AddSpinArrows(1, 360, 1);
    // The position in each list is the stored value: ReadValues writes it straight to direction
    // and stepMode, where step mode 0 means evenly and 1 custom. Entries can't be reordered
    // without changing those meanings.
    for (const char16_t* entry : {u"Clockwise", u"Counter-Clockwise"})
        direction_.AddString(CQN_WideString(entry));
    for (const char16_t* entry : {u"Evenly", u"Custom"})
        rotate_.AddString(CQN_WideString(entry));
    PrepareOffsetBox(horizontal_);
    PrepareOffsetBox(vertical_);

    // By default the pivot lies a quarter of the selection's height below it.
    CQN_VeskBounds bounds;
    (void)page_.GetSelection().GetBounds(bounds);
    // The offset counts from the selection's centre: half the height reaches the lower edge and a
    // quarter more lies below it. Division by 96 brings it to inches, so a height of 192 gives
    // 1.5. This replaces whatever settings_ held before.
    settings_.centreOffsetY = 0.75 * bounds.Height() / 96.0;

    copies_.SetInt(settings_.copies, true);
    direction_.SetCurSel(settings_.direction);
    rotate_.SetCurSel(settings_.stepMode);
    // Shows the starting angle of 10 in a disabled box; the first ReadValues in even mode replaces
    // it with 360 / copies.
    ShowAngle();
    horizontal_.SetDouble(settings_.centreOffsetX * unitFactor_, 0, 3, true);
    vertical_.SetDouble(settings_.centreOffsetY * unitFactor_, 0, 3, true);
    group_.SetCheck(settings_.groupCopies != 0);
    return true;
}

void CQN_VeskRotatedDuplicateDialog::ShowAngle()
{
    // The angle can be typed in custom mode only. The box rounds to 2 decimals while settings_
    // keeps the full value: 7 copies show 51.43 but turn by 360 / 7.
    angle_.Enable(settings_.stepMode == 1);
    angle_.SetDouble(settings_.angleStep, 0, 2, true);
}

double CQN_VeskRotatedDuplicateDialog::WrapAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // Values up to and including 360 pass unchanged, negative ones too.
    if (degrees <= 360)
        return degrees;
    const double rest = std::fmod(degrees, 360.0);
    // Whole turns leave a rest of 0 and are returned as 360, so they stay a full turn instead of
    // becoming no rotation.
    return rest == 0 ? 360.0 : rest;
}

bool CQN_VeskRotatedDuplicateDialog::ReadValues(bool reshow)
{
    int copies = 0;
    if (!copies_.TryGetInt(copies) || copies < 1)
        return ShowError(u"The number of copies must be greater than 0");
    settings_.copies = copies;
    // A list without a selection reports a negative index, which counts as the first entry.
    settings_.stepMode = std::max(rotate_.GetCurSel(nullptr), 0);
    settings_.direction = std::max(direction_.GetCurSel(nullptr), 0);
    // In even mode the angle box is written but not read, so its rounded text can't get back into
    // the settings. The division needs the check above that copies is at least 1.
    if (settings_.stepMode == 0) {
        // The copies use 360 / copies exactly; the box shows it rounded.
        settings_.angleStep = 360.0 / copies;
        ShowAngle();
    } else {
        angle_.Enable(true);
        double angle = 0;
        // An unreadable angle counts as 0 and raises no error, unlike an unreadable number of
        // copies.
        if (!angle_.TryGetDouble(angle))
            angle = 0;
        settings_.angleStep = WrapAngle(angle);
    }
    settings_.centreOffsetX = ReadOffsetBox(horizontal_);
    settings_.centreOffsetY = ReadOffsetBox(vertical_);
    settings_.groupCopies = group_.IsChecked() ? 1 : 0;
    if (reshow) {
        if (settings_.stepMode != 0)
            ShowAngle(); // the angle in use, with 2 decimals
        horizontal_.SetDouble(settings_.centreOffsetX * unitFactor_, 0, 3, true);
        vertical_.SetDouble(settings_.centreOffsetY * unitFactor_, 0, 3, true);
    }
    return true;
}

bool CQN_VeskRotatedDuplicateDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // A list choice rebuilds the preview at once, without waiting for the focus to leave. Through
    // ReadValues this also switches the angle box on or off. Other commands go on to the base,
    // which clears the previews on Cancel.
    if ((id == DirectionList || id == RotateList) && info.code == CommandCode::SelectionChanged) {
        UpdatePreview();
        return true;
    }
    return CQN_VeskDuplicateDialogBase::OnCommand(id, info);
}

bool CQN_VeskRotatedDuplicateDialog::Duplicate(const std::vector<CQN_VeskObject*>& objects,
                                               std::vector<std::unique_ptr<CQN_VeskObject>>& out) const
{
    return DuplicateObjectsRotated(objects, out, settings_);
}

bool CQN_VeskRotatedDuplicateDialog::IsValueBox(const CQN_Control* control) const
{
    // The two lists are absent because OnCommand already handles their changes. A new box must be
    // added here, or leaving it will not refresh the preview.
    return control == &copies_ || control == &angle_ || control == &horizontal_ || control == &vertical_;
}
