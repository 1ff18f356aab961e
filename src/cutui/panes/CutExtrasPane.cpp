/*
 * Edits the copies grid held by the job list, which stays in inches whatever unit the boxes show.
 * Typing, leaving a box and saving all go through ApplyBox, which checks and stores one value.
 * OnControlNotify then refreshes the dependent texts, tests the whole grid against the material
 * and reports the change to the dialog, while the check boxes act on the same list through
 * OnCommand. Two flags carry state between notifications: one for grid checks put off during
 * typing, one that mutes notifications while a message is open.
 */
#include "cutui/panes/CutExtrasPane.h"

#include "cutjobs/jobs/CutJobList.h"
#include "document/Document.h"
#include "model/object/Object.h"
#include "ui/core/MessageBox.h"

#include <cmath>

namespace {

/// The design's extent along the material width and along its length.
void DesignExtent(const CQN_VeskCutJobList& list, double& a, double& b)
{
    std::vector<CQN_VeskObject*> objects;
    list.colorGroups.CollectEnabledObjects(objects);
    CQN_VeskBounds box;
    // Both stay zero when the enabled objects give no bounds, so the pane then shows 0.00 x 0.00.
    double w = 0, h = 0;
    if (GetObjectsBoundsInches(objects, box)) {
        w = box.Width();
        h = box.Height();
    }
    // A rotated job swaps the sides: a design 10 inches wide and 4 high comes out as a = 4 and b =
    // 10.
    a = list.rotated ? h : w;
    b = list.rotated ? w : h;
}

} // namespace

Layout CQN_VeskCutSettings2Pane_Weed::Template()
{
    auto measure = [](int id, const char* name) { return Measure(id).Chars(9).Name(name); };
    return Column({
        Form({{"Original Cut Size:", Label(OriginalSize, "0000.00 x 0000.00 inch")},
              {"Total Copies:", Label(TotalCopies, "000000")},
              {"Copy Cut Size:", Label(GridSize, "0000.00 x 0000.00 inch")}}),
        CheckBox(CutCopies, "Cut Copies"),
        CheckBox(MatchWorkspace, "Match workspace dimensions"),
        Form({{"Material Width:", measure(Width, "Material width")}, {"Length:", measure(Length, "Material length")}}),
        CheckBox(AutoFit, "Auto fit columns and rows"),
        Form({{"Columns:", Edit(Columns).Chars(6)},
              {"Rows:", Edit(Rows).Chars(6)},
              {"Column Spacing:", measure(ColumnSpacing, "Column spacing")},
              {"Row Spacing:", measure(RowSpacing, "Row spacing")}}),
        Stretch(),
    });
}

CQN_VeskCutSettings2Pane_Weed::CQN_VeskCutSettings2Pane_Weed(CQN_VeskCutSettings2Dialog& owner)
    : CQN_VeskCutSettingsPane(owner)
{
}

bool CQN_VeskCutSettings2Pane_Weed::OnInitDialog()
{
    Bind(originalSize_, OriginalSize);
    Bind(totalCopies_, TotalCopies);
    Bind(gridSize_, GridSize);
    Bind(cutCopies_, CutCopies);
    Bind(matchWorkspace_, MatchWorkspace);
    Bind(autoFit_, AutoFit);
    Bind(width_, Width);
    Bind(length_, Length);
    Bind(columnSpacing_, ColumnSpacing);
    Bind(rowSpacing_, RowSpacing);
    Bind(columns_, Columns);
    Bind(rows_, Rows);
    width_.AddSpinArrows(1, 1000, 1);
    length_.AddSpinArrows(1, 1000, 1);
    columns_.AddSpinArrows(1, 1000, 1);
    rows_.AddSpinArrows(1, 1000, 1);
    columnSpacing_.AddSpinArrows(0, 100, 0.1);
    rowSpacing_.AddSpinArrows(0, 100, 0.1);
    // A spin step is a finished value, taken as a box that is left.
    for (CQN_ControlEditBox* box : std::initializer_list<CQN_ControlEditBox*>{
             &width_, &length_, &columns_, &rows_, &columnSpacing_, &rowSpacing_})
        box->valueEvent.Connect(
            [this](CQN_ControlEditBox* stepped) { (void)OnControlNotify(kNotifyFocusLost, stepped); });
    // Comes last because it writes into the boxes bound above.
    UpdateControls();
    return true;
}

void CQN_VeskCutSettings2Pane_Weed::SetUnits(int unit)
{
    // The factor is the number of shown units in one inch, and any unit number but 1 and 2 means
    // inches. ShowLength multiplies by it and ApplyBox divides: 2 inches show as 50.8 mm, and 50.8
    // typed is stored as 2 again.
    unitFactor_ = unit == 1 ? 25.4 : unit == 2 ? 2.54 : 1.0;
    const MeasureUnit code = unit == 1 ? MeasureUnit::Mm : unit == 2 ? MeasureUnit::Cm : MeasureUnit::Inch;
    for (CQN_ControlEditBoxMeasure* box : {&width_, &length_, &columnSpacing_, &rowSpacing_})
        box->SetUnit(code, false);
}

void CQN_VeskCutSettings2Pane_Weed::ShowLength(CQN_ControlEditBoxMeasure& box, double inches)
{
    box.ShowValue(inches * unitFactor_, 0, 2);
}

// These texts stay in inches even when the boxes show mm or cm. They are computed from the list,
// not from the boxes, so a new value must be stored before this is called.
void CQN_VeskCutSettings2Pane_Weed::WriteTexts()
{
    const CQN_VeskCutJobList& list = GetCutSettings().GetJobList();
    double a = 0, b = 0, width = 0, height = 0;
    DesignExtent(list, a, b);
    list.GetCopiesGridSize(width, height);
    originalSize_.SetTextFormat(false, "%.2f x %.2f inch", a, b);
    totalCopies_.SetTextFormat(false, "%d", list.copyColumns * list.copyRows);
    gridSize_.SetTextFormat(false, "%.2f x %.2f inch", width, height);
}

// Cut Copies gates every other control. Below it, matching the workspace locks the material size
// and auto fit locks the counts, because those values then come from a calculation. The state is
// read from the check boxes, so call this after changing one of them.
void CQN_VeskCutSettings2Pane_Weed::EnableControls()
{
    const bool on = cutCopies_.IsChecked();
    matchWorkspace_.Enable(on);
    autoFit_.Enable(on);
    width_.Enable(on && !matchWorkspace_.IsChecked());
    length_.Enable(on && !matchWorkspace_.IsChecked());
    columns_.Enable(on && !autoFit_.IsChecked());
    rows_.Enable(on && !autoFit_.IsChecked());
    columnSpacing_.Enable(on);
    rowSpacing_.Enable(on);
}

void CQN_VeskCutSettings2Pane_Weed::UpdateControls()
{
    CQN_VeskCutJobList& list = GetCutSettings().GetJobList();
    CQN_VeskDocument* document = GetCutSettings().GetDocument();
    // The unit must be set before the lengths are shown, since ShowLength scales by the factor it
    // chooses. Without a document the pane uses inches.
    SetUnits(document != nullptr ? static_cast<int>(document->units) : 0);
    WriteTexts();
    // A refresh also writes to the list: copying and auto fit are switched off there, while the
    // material size, spacings and counts are kept and shown.
    list.copiesEnabled = false;
    list.autoFitCopies = false;
    ShowLength(width_, list.materialSizeX);
    ShowLength(length_, list.materialSizeY);
    ShowLength(columnSpacing_, list.copySpacingX);
    ShowLength(rowSpacing_, list.copySpacingY);
    columns_.SetInt(list.copyColumns, true);
    rows_.SetInt(list.copyRows, true);
    // Brings the box in line with copiesEnabled, and has to precede EnableControls, which reads
    // the box.
    cutCopies_.SetCheck(false);
    EnableControls();
}

// The answer is false in every case, so SaveControls can return it directly as a failed save. The
// flag must span the whole message: the box loses the focus to it, and that notification would
// otherwise be checked as a finished value and could raise a second message.
bool CQN_VeskCutSettings2Pane_Weed::Refuse(const char* text)
{
    refusing_ = true;
    ShowErrorBoxFormatted(this, "Invalid Input", text);
    refusing_ = false;
    return false;
}

// Compares addresses with the pane's own members. ApplyBox relies on the same identity when it
// casts the sender back to its box class.
bool CQN_VeskCutSettings2Pane_Weed::IsValueBox(const CQN_Control* control) const
{
    return control == &width_ || control == &length_ || control == &columns_ || control == &rows_ ||
           control == &columnSpacing_ || control == &rowSpacing_;
}

// Stored sends OnControlNotify on to the texts and the grid checks, while Unchanged and Refused
// end the notification there. SaveControls looks only for Refused.
CQN_VeskCutSettings2Pane_Weed::Taken CQN_VeskCutSettings2Pane_Weed::ApplyBox(CQN_Control* sender, Entry entry)
{
    CQN_VeskCutJobList& list = GetCutSettings().GetJobList();
    const bool typing = entry == Entry::Typing;
    double value = 0;
    if (sender == &width_ || sender == &length_ || sender == &columnSpacing_ || sender == &rowSpacing_) {
        auto& box = *static_cast<CQN_ControlEditBoxMeasure*>(sender);
        const bool material = sender == &width_ || sender == &length_;
        // A reference into the job list: a refused entry shows this old value again, and an
        // accepted one overwrites it.
        double& stored = sender == &width_           ? list.materialSizeX
                         : sender == &length_        ? list.materialSizeY
                         : sender == &columnSpacing_ ? list.copySpacingX
                                                     : list.copySpacingY;
        // Text that gives no number never touches the list. Once the entry is finished it still
        // counts as Stored, so the grid checks run on the value that was kept.
        if (!box.TryGetDouble(value)) // an emptied box is being retyped
            return typing ? Taken::Unchanged : Taken::Stored;
        const double inches = value / unitFactor_;
        // The limits hold in inches, not in the shown unit: a material side needs at least 1 and a
        // spacing at least 0. A width of 20 mm is about 0.79 inch and is refused, while 25.4 mm is
        // just accepted.
        const bool below = material ? inches < 1 : inches < 0;
        // "-0" is only the start of a negative value.
        if (typing && (below || std::signbit(inches)))
            return Taken::Unchanged;
        if (below) {
            // The kept value goes back into the box before the message opens, so the box already
            // agrees with the list.
            ShowLength(box, stored);
            Refuse(sender == &width_           ? "Invalid Material Width for cutting copies."
                   : sender == &length_        ? "Invalid Material Length for cutting copies."
                   : sender == &columnSpacing_ ? "Invalid Column spacing for cutting copies."
                                               : "Invalid Row spacing for cutting copies.");
            return Taken::Refused;
        }
        // Leaving a box whose value was taken as it was typed changes nothing more.
        const bool unchanged = entry == Entry::Left && inches == stored && !(material && checksOwed_);
        stored = inches;
        // With auto fit on, a new size or spacing changes the counts as well. OnControlNotify
        // copies them into their boxes afterwards.
        if (list.autoFitCopies)
            list.FitCopiesToArea();
        if (!typing) // the text is put right only once the typing ends
            ShowLength(box, stored);
        return unchanged ? Taken::Unchanged : Taken::Stored;
    }
    if (sender == &columns_ || sender == &rows_) {
        auto& box = *static_cast<CQN_ControlEditBox*>(sender);
        std::int32_t& stored = sender == &columns_ ? list.copyColumns : list.copyRows;
        int count = 0;
        if (!box.TryGetInt(count))
            return typing ? Taken::Unchanged : Taken::Stored;
        // Keeps both counts at one or more. A typed 0 is passed over without a message, and a
        // finished one is replaced by the stored count and refused.
        if (count < 1) {
            if (typing)
                return Taken::Unchanged;
            box.SetInt(stored, true);
            Refuse(sender == &columns_ ? "Invalid Column count for cutting copies."
                                       : "Invalid Row count for cutting copies.");
            return Taken::Refused;
        }
        // No owed checks matter here, because a count gets its grid refusal while it is being
        // typed.
        const bool unchanged = entry == Entry::Left && count == stored;
        stored = count;
        return unchanged ? Taken::Unchanged : Taken::Stored;
    }
    return Taken::Unchanged;
}

bool CQN_VeskCutSettings2Pane_Weed::OnControlNotify(int code, CQN_Control* sender)
{
    if (!IsValueBox(sender))
        return false;
    if (refusing_)
        return true;
    // Any code but the lost focus means typing; OnCommand passes 0 for a text change.
    const bool typing = code != kNotifyFocusLost;
    const Taken taken = ApplyBox(sender, typing ? Entry::Typing : Entry::Left);
    if (taken != Taken::Stored)
        return true;
    CQN_VeskCutJobList& list = GetCutSettings().GetJobList();
    if (list.autoFitCopies) {
        columns_.SetInt(list.copyColumns, true);
        rows_.SetInt(list.copyRows, true);
    }
    WriteTexts();
    const bool material = sender == &width_ || sender == &length_;
    // A material size being typed passes through smaller values on its way
    // ("1" on the way to "12.5"), so its grid checks speak when the box is
    // left. A count or a spacing only grows as it is typed: a grid too large
    // for the material is refused at once.
    const bool quiet = typing && material;
    // Set anew for each stored value. A typed material size leaves its checks owed, and any other
    // stored entry clears the flag because its refusal is spoken just below.
    checksOwed_ = quiet;
    if (const char* refusal = CopiesGridRefusal(list)) {
        if (!quiet)
            Refuse(refusal);
        // The oversized value stays in the list; only the report to the dialog is left out.
        // SaveControls tests the grid again, so such a grid cannot be saved as copies.
        return true;
    }
    GetCutSettings().OnPreviewDataChanged(material ? 2 : 0);
    return true;
}

bool CQN_VeskCutSettings2Pane_Weed::OnCommand(int id, const CQN_CommandInfo& info)
{
    CQN_VeskCutJobList& list = GetCutSettings().GetJobList();
    if (IsValueBox(info.sender) && info.code == CommandCode::TextChanged)
        return OnControlNotify(0, info.sender);
    switch (id) {
    case CutCopies:
        list.copiesEnabled = cutCopies_.IsChecked();
        EnableControls();
        GetCutSettings().OnPreviewDataChanged(0);
        return true;
    case MatchWorkspace: {
        EnableControls();
        CQN_VeskDocument* document = GetCutSettings().GetDocument();
        if (document == nullptr)
            return true;
        // The document's two sizes are in thousandths of an inch here, so 12000 becomes 12 inches.
        const double matWidth = document->mat_hu / 1000.0, matLength = document->mat_wu / 1000.0;
        // A side under one inch does not replace the stored one, the same limit that ApplyBox
        // keeps for typed sizes.
        if (matWidth >= 1)
            list.materialSizeX = matWidth;
        if (list.autoFitCopies)
            list.FitCopiesToArea();
        if (matLength >= 1)
            list.materialSizeY = matLength;
        if (list.autoFitCopies)
            list.FitCopiesToArea();
        ShowLength(width_, matWidth);
        ShowLength(length_, matLength);
        if (list.autoFitCopies) {
            columns_.SetInt(list.copyColumns, true);
            rows_.SetInt(list.copyRows, true);
            WriteTexts();
        }
        if (matchWorkspace_.IsChecked())
            GetCutSettings().OnPreviewDataChanged(2);
        return true;
    }
    case AutoFit:
        // Switching auto fit off keeps the last fitted counts as the start for editing by hand.
        // Only switching it on computes them anew and reports a change.
        list.autoFitCopies = autoFit_.IsChecked();
        EnableControls();
        if (list.autoFitCopies) {
            list.FitCopiesToArea();
            columns_.SetInt(list.copyColumns, true);
            rows_.SetInt(list.copyRows, true);
            WriteTexts();
            GetCutSettings().OnPreviewDataChanged(0);
        }
        return true;
    default:
        return false;
    }
}

bool CQN_VeskCutSettings2Pane_Weed::SaveControls()
{
    // Without copies no box is read, so a leftover entry in a disabled box cannot block the save.
    if (!cutCopies_.IsChecked())
        return true;
    // Each box is taken as finished, so a value that was passed over while typing, such as a count
    // of 0, is refused here. Boxes ahead of the refused one have already been stored by then.
    for (CQN_Control* box : std::initializer_list<CQN_Control*>{&width_, &length_, &columnSpacing_, &rowSpacing_,
                                                                 &columns_, &rows_})
        if (ApplyBox(box, Entry::Saving) == Taken::Refused)
            return false;
    CQN_VeskCutJobList& list = GetCutSettings().GetJobList();
    if (const char* refusal = CopiesGridRefusal(list))
        return Refuse(refusal);
    list.copiesEnabled = true;
    return true;
}
