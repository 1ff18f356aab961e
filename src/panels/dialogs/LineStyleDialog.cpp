// The line style preview and the Line Style dialog.
#include "panels/dialogs/LineStyleDialog.h"

#include <cmath>
#include <string>

#include <cairo.h>

#include "foundation/draw/DrawingContext.h"
#include "foundation/files/AppFolders.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarsText.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/MessageBox.h"

// Walks the pattern from the left edge, even entries giving dashes and odd ones gaps, and starts
// over at its end. Lengths 4 and 2 between 4 and 20 give (4, 8), (10, 14) and (16, 20). The last
// dash is not cut off: with the right edge at 19 it still ends at 20.
std::vector<std::pair<int, int>> DashSegments(const StrokeDash& pattern, int left, int right)
{
    std::vector<std::pair<int, int>> dashes;
    // An empty pattern, or one whose first dash is zero, negative or not a number, is drawn as one
    // solid piece.
    if (pattern.count <= 0 || !(pattern.lengths[0] > 0)) {
        dashes.emplace_back(left, right);
        return dashes;
    }
    int x = left;
    for (int i = 0; x < right; i = (i + 1) % pattern.count) {
        // Always a pixel on: a length below 1 would otherwise stand still.
        const int next = std::max(x + 1, static_cast<int>(std::trunc(x + pattern.lengths[std::size_t(i)])));
        // A gap stores nothing; it only moves x forward to where the next dash begins.
        if (i % 2 == 0)
            dashes.emplace_back(x, next);
        x = next;
    }
    return dashes;
}

void CQN_VeskControlLineStylePreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // The preview's own light green without a pattern, grey behind one.
    context.Clear(pattern_ != nullptr ? 0x00C0C0C0 : 0x0097D5B3);
    cairo_t* cr = context.GetCairo();
    // The half pixel puts the centre of a line one pixel wide in the middle of a pixel row, which
    // keeps it sharp. At height 24, y is 12.5 and the stroke covers 12 to 13.
    const double y = height / 2 + 0.5;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    if (pattern_ == nullptr) {
        cairo_move_to(cr, 4, y);
        cairo_line_to(cr, width - 4, y);
    } else {
        // The same margin of 4 pixels applies as for the solid line. The dashes are gathered as
        // separate pieces of one path and drawn by the single stroke at the end.
        for (const auto& [from, to] : DashSegments(*pattern_, 4, width - 4)) {
            cairo_move_to(cr, from, y);
            cairo_line_to(cr, to, y);
        }
    }
    cairo_stroke(cr);
}

CQN_VeskEditLineStyleDialog::CQN_VeskEditLineStyleDialog(CQN_VeskPanelHost& workspace, StrokeDash* pattern)
    : workspace_(workspace), edited_(pattern)
{
    RegisterLineStyleDialogTemplates();
    // Without a pattern to edit, UpdateControls leaves working_ as it is here, so this default is
    // what the boxes and the preview start from.
    working_.Normalize();
}

void RegisterLineStyleDialogTemplates()
{
    GetDialogTemplates().Register(CQN_VeskEditLineStyleDialog::kTemplate,
                                  &CQN_VeskEditLineStyleDialog::Template);
}

Layout CQN_VeskEditLineStyleDialog::Template()
{
    Layout boxes = Row({});
    // The boxes take the ids from FirstLength on, 1191 to 1198 for eight boxes. The next id, 1199,
    // is Replace, so showing more lengths needs a new id range.
    for (int k = 0; k < kShownLengths; ++k) {
        const char* kind = k % 2 == 0 ? "dash" : "gap";
        // Dashes and gaps are counted separately from 1: k = 0 is "Dash 1", k = 1 is "Gap 1" and k
        // = 3 is "Gap 2".
        const std::string name = std::string(k % 2 == 0 ? "Dash " : "Gap ") + std::to_string(k / 2 + 1);
        boxes.children.push_back(Column({Edit(FirstLength + k).Chars(6).Fixed().Name(name), Label(kind)}));
    }
    return Window(
        "Line Style",
        Column({
            Canvas(Preview, "line-style").MinSize(300, 24).Name("Line style preview"),
            boxes,
            Buttons({Button(Replace, "Replace"), Button(Add, "Add").Default(), Button(Cancel, "Cancel")}),
        }));
}

bool CQN_VeskEditLineStyleDialog::OnInitDialog()
{
    for (int k = 0; k < kShownLengths; ++k)
        if (Bind(lengths[k], FirstLength + k)) {
            lengths[k].SetInputMode(EditInputMode::UnsignedDecimal);
            lengths[k].enterHandler = true;
        }
    Bind(preview, Preview);
    Bind(replace, Replace);
    UpdateControls();
    return true;
}

void CQN_VeskEditLineStyleDialog::UpdateControls()
{
    // The dialog works on a copy, so the listed pattern stays untouched until Replace is pressed.
    if (edited_ != nullptr)
        working_ = *edited_;
    for (int k = 0; k < kShownLengths; ++k) {
        // The rounded text and the exact length are kept side by side so that BoxLength can tell
        // an untouched box from an edited one.
        shown_[std::size_t(k)] = LengthText(working_.lengths[std::size_t(k)]);
        exact_[std::size_t(k)] = working_.lengths[std::size_t(k)];
        lengths[k].SetText(shown_[std::size_t(k)], true);
    }
    // Only a custom pattern can be overwritten; a built-in one can still serve as the start for
    // Add.
    replace.Enable(edited_ != nullptr && edited_->custom);
    // The preview keeps a pointer to working_, not a copy, so later edits need SetPattern again
    // only to have it repainted.
    preview.SetPattern(&working_);
}

CQN_WideString CQN_VeskEditLineStyleDialog::LengthText(double length)
{
    // Three decimals at most, and none for a whole length.
    CQN_WideString text;
    // The format writes exactly three decimals, so the stripping below stops at the point at the
    // latest: 2.5 goes from "2.500" to "2.5", and 10 from "10.000" to "10", keeping its own zero.
    text.Format("%.3f", length);
    std::u16string digits(text.View());
    while (!digits.empty() && digits.back() == u'0')
        digits.pop_back();
    if (!digits.empty() && digits.back() == u'.')
        digits.pop_back();
    return CQN_WideString(digits);
}

// A length of 1/3 shows as "0.333"; saving it untouched returns 1/3, while typing "0.334" returns
// 0.334.
double CQN_VeskEditLineStyleDialog::BoxLength(int k) const
{
    // A box as it was shown gives back the exact length, not its rounded text.
    if (lengths[k].GetFullText() == shown_[std::size_t(k)])
        return exact_[std::size_t(k)];
    return lengths[k].GetDouble();
}

// Only the first eight lengths are written. Any further ones in working_ stay as they came from
// the edited pattern.
bool CQN_VeskEditLineStyleDialog::SaveControls()
{
    for (int k = 0; k < kShownLengths; ++k)
        working_.lengths[std::size_t(k)] = BoxLength(k);
    return true;
}

bool CQN_VeskEditLineStyleDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    for (int k = 0; k < kShownLengths; ++k)
        if (sender == &lengths[k]) {
            // shown_ and exact_ are not updated here, so typing the original text again brings
            // back the original exact length.
            working_.lengths[std::size_t(k)] = BoxLength(k);
            working_.Normalize();
            preview.SetPattern(&working_);
            return true;
        }
    return false;
}

// The set is built once and later calls return it as it is. Built-in patterns go in first, so they
// are there even if nothing can be read from the file.
StrokeDashSet& UserStrokeDashSet()
{
    if (StrokeDashSet* set = GetUserStrokeDashSet())
        return *set;
    StrokeDashSet& set = *CreateUserStrokeDashSet();
    AddBuiltInDashPatterns(set);
    const CQN_FilePath& folder = GetAppFolders().Get(AppFolder::LineStyles);
    if (!folder.IsEmpty()) {
        // The order counts: the folder is set first, then an older file is moved into it, and only
        // then are the strokes loaded, so a file just moved is read in the same run.
        set.SetFolder(folder);
        (void)MoveOlderUserFiles(GetAppFolders().Get(AppFolder::ProductData), folder,
                                 set.GetCustomStrokesFile().GetFileName());
        (void)LoadCustomStrokes(set);
    }
    return set;
}

void CQN_VeskEditLineStyleDialog::SaveUserStrokes()
{
    // A set without a folder (no start-up ran) has no file: its patterns
    // last for the run, and nothing lands in the working folder.
    StrokeDashSet* set = GetUserStrokeDashSet();
    // The tests run from left to right, so saving is tried only with a set that has a folder, and
    // a successful save returns without a message.
    if (set == nullptr || set->GetFolder().IsEmpty() || SaveCustomStrokes(*set))
        return;
    ShowErrorBoxFormatted(this, BarsText(133, "Error"), CQN_WideString("Unable to save the line styles to %s"),
                          CQN_WideString(set->GetCustomStrokesFile().GetPathUtf8().c_str()));
}

bool CQN_VeskEditLineStyleDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Cancel: EndModal(kIdCancel); return true;
    case Replace: {
        if (edited_ == nullptr || !edited_->custom)
            return true;
        // The boxes are read once more, so the result doesn't depend on a notification having
        // arrived for the last edit.
        SaveControls();
        working_.Normalize();
        // The user's set keeps the pattern that the file stores: the same
        // entry, or the one equal to it before the change.
        StrokeDashSet* set = GetUserStrokeDashSet();
        // The stored entry has to be found before the pattern is overwritten, because the search
        // by value needs the old lengths. It stays null when the set has no such entry, and then
        // only the listed pattern changes.
        StrokeDash* stored = nullptr;
        if (set != nullptr)
            stored = set->IndexOf(edited_) >= 0 ? edited_ : set->FindDash(*edited_);
        const bool wasCustom = edited_->custom;
        *edited_ = working_;
        // The assignment replaces the whole pattern, its custom flag included, so the flag is put
        // back afterwards.
        edited_->custom = wasCustom;
        if (stored != nullptr && stored != edited_)
            *stored = *edited_;
        SaveUserStrokes();
        EndModal(kIdOk);
        return true;
    }
    case Add: {
        SaveControls();
        working_.Normalize();
        auto added = std::make_unique<StrokeDash>(working_);
        added->custom = true;
        // The plain pointer is kept because ownership moves to the host's list below; the pattern
        // itself stays at the same address.
        StrokeDash* made = added.get();
        // The set receives its own copy. The set and the host's list each own an equal but
        // separate pattern, which is why Replace may have to find and update a second one.
        if (StrokeDashSet* set = GetUserStrokeDashSet())
            set->AddDash(std::make_unique<StrokeDash>(*made));
        workspace_.GetLineStyles().push_back(std::move(added));
        // GetEditedPattern now answers the new pattern, so the caller can apply it once the dialog
        // has closed.
        edited_ = made;
        SaveUserStrokes();
        EndModal(kIdOk);
        return true;
    }
    default: return false;
    }
}
