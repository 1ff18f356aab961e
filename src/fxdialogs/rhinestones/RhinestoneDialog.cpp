/*
 * Moves one settings record between the controls, the pattern panes and the selected objects.
 * Opening fills `working_` and shows it; most edits then stay in the controls until Preview or OK
 * gathers them through `ReadSettings`, which refuses at a value it cannot read. Both write to the
 * real objects, so the undo step has to be open from the constructor on, and `EndWithResult`
 * either commits it or takes the changes back. At most one pattern pane is current, and its fields
 * go into `working_` before another replaces it. Lengths in the record are millimetres, converted
 * at the spacing boxes through `unitFactor_`.
 */
#include "fxdialogs/rhinestones/RhinestoneDialog.h"

#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "fxdialogs/generators/HintPages.h"
#include "fxdialogs/objectops/ObjectOpDialogs.h"
#include "generators/stones/StoneLibrary.h"
#include "model/path/Bounds.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"
#include "document/undo/UndoAction.h"

#include <algorithm>
#include <cmath>

namespace {

// The position in this list is the stored adjust type, since the selected index goes into the
// record unchanged: 0 is "Decrease/Increase", 1 "Decrease", 2 "Increase". Reordering the names
// would change what stored settings mean.
constexpr const char* kAdjustTypes[] = {"Decrease/Increase", "Decrease", "Increase"};
/// The pattern list's entries, in `fillPattern` order.
constexpr const char* kPatterns[] = {"Contour", "Fade Linear", "Fade Radial", "Grid", "Linear", "Ray"};
constexpr double kMmPerInch = 25.4;

// Builds the same two rows for the outline and the fill; the ids alone tell them apart. The second
// row is the part that `ShowOutlineAdjust` and `ShowFillAdjust` hide along with the corners box
// while the adjustment is off.
Layout AdjustRows(int check, int type, int label, int threshold, int corners)
{
    return Column({Row({CheckBox(check, "Adjust spacing to fit path"), CheckBox(corners, "Detect Corners"), Stretch()}),
                   Row({DropDown(type).Name("Adjust direction"), Label(label, "Threshold:"),
                        Edit(threshold).Chars(5).Name("Threshold"), Stretch()})});
}

} // namespace

// The ids placed here are the ones that `AttachControls` binds, so a control added to one needs
// its line in the other. `PaneArea` only reserves room: `OnInitDialog` creates the pattern panes
// there, and they take turns in it.
Layout CQN_VeskRhinestoneDialog::Template()
{
    const auto sizeRow = [](int list, int box) {
        // The entries name each size in millimetres and inches: the list
        // takes the row, the box for a size of one's own goes below it.
        return Column({DropDown(list).Name("Stone size"),
                       Row({Measure(box).Chars(8).Name("Stone size in millimetres"), Stretch()})});
    };
    return Window(
        "Rhinestone",
        Column({
            // On a narrow screen the fill settings go below the outline's,
            // and on a narrower one the stone shapes and hints below both.
            Row({Row({Column({
                     Group("Outline",
                           Column({
                               CheckBox(OutlineCheck, "Outline"),
                               sizeRow(OutlineSizeList, OutlineSize),
                               Form({{"Stone Spacing:", Measure(OutlineSpacing).Chars(9)},
                                     {"Outline Size:", Edit(OutlineRows).Chars(5).Name("Outline rows")},
                                     {"Outline Spacing:", Measure(OutlineRowGap).Chars(9)}}),
                               AdjustRows(OutlineAdjust, OutlineAdjustType, OutlineThresholdLabel, OutlineThreshold,
                                          OutlineCorners),
                               Row({Label(OutlineCountLabel, "Stone Count:"), Label(OutlineCount, "").Chars(8),
                                    Stretch()}),
                           })),
                     Stretch(),
                 }),
                 Group("Fill",
                       Column({
                           CheckBox(FillCheck, "Fill"),
                           sizeRow(FillSizeList, FillSize),
                           Form({{"Stone Spacing:", Measure(FillSpacing).Chars(9)}}),
                           AdjustRows(FillAdjust, FillAdjustType, FillThresholdLabel, FillThreshold, FillCorners),
                           Form({{"Pattern:", DropDown(PatternList)}}),
                           Placeholder(PaneArea).MinSize(260, 165).Grow(1),
                           Row({Label(FillCountLabel, "Stone Count:"), Label(FillCount, "").Chars(8), Stretch()}),
                       }))})
                     .Wrap(),
                 Column({Canvas(Stones, "stones").MinSize(170, 130).Name("Stone shapes"),
                         WebView(Hint).MinSize(170, 220).Name("Hints").Grow(1)})})
                .Wrap(),
            Buttons({Button(PreviewButton, "Preview"), Button(Ok, "OK").Default(), Button(Cancel, "Cancel")}),
        }));
}

CQN_VeskRhinestoneDialog::CQN_VeskRhinestoneDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : host_(host), page_(page)
{
    // The step has to begin before the first preview touches an object, because Cancel goes back
    // to the state it captured, however many previews came between.
    step_ = BeginAppearanceStep(host_, page_, CQN_WideString(u"Rhinestones"));
}

CQN_VeskRhinestoneDialog::~CQN_VeskRhinestoneDialog()
{
    // Covers a dialog destroyed without OK or Cancel: its previews are taken back too. Inside a
    // destructor the virtual call reaches this class's `EndWithResult`, not an override in a
    // derived dialog.
    if (!ended_)
        EndWithResult(kIdCancel);
}

// Null for a number outside the array, such as the -1 that `pattern_` starts with, and also for a
// valid slot before `CreatePatternPanes` has run.
CQN_VeskRhinestoneSectionUI* CQN_VeskRhinestoneDialog::Pane(int pattern) const
{
    return pattern >= 0 && pattern < static_cast<int>(panes_.size()) ? panes_[static_cast<std::size_t>(pattern)].get()
                                                                     : nullptr;
}

// Each slot is the `Pattern` value of its pane, which is how `Pane` finds it. All seven must be
// filled, since `OnInitDialog` uses every slot without a null check. The panes are given this
// dialog by reference and are owned by it.
void CQN_VeskRhinestoneDialog::CreatePatternPanes()
{
    panes_[Contour] = std::make_unique<CQN_VeskRhinestoneSectionUI_Contour>(*this);
    panes_[FadeLinear] = std::make_unique<CQN_VeskRhinestoneSectionUI_FadeLinear>(*this);
    panes_[FadeRadial] = std::make_unique<CQN_VeskRhinestoneSectionUI_FadeRadial>(*this);
    panes_[Grid] = std::make_unique<CQN_VeskRhinestoneSectionUI_Grid>(*this);
    panes_[Linear] = std::make_unique<CQN_VeskRhinestoneSectionUI_Linear>(*this);
    panes_[Ray] = std::make_unique<CQN_VeskRhinestoneSectionUI_Ray>(*this);
    panes_[InnerScatter] = std::make_unique<CQN_VeskRhinestoneSectionUI_InnerScatter>(*this);
}

bool CQN_VeskRhinestoneDialog::OnInitDialog()
{
    // The pane objects come first because the loop below needs them, and `ShowSettings` at the end
    // needs their windows to select one.
    CreatePatternPanes();
    const bool ready = InitControls();
    // Runs parallel to `panes_`, so the order is that of `Pattern` and not of the numbers: index
    // 3, Grid, takes 1373. Each created pane starts hidden, and `SelectPattern` later shows the
    // one in use.
    constexpr int kTemplates[] = {1375, 1376, 1377, 1373, 1378, 1374, 1381};
    for (std::size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i]->CreatePane(kTemplates[i], *this, PaneArea, kTemplates[i]))
            (void)panes_[i]->Show(false);
    // The opening settings: the last ones, or those of the selection.
    previewCount_ = 0;
    opening_ = LastRhinestoneSettings();
    bool mixed = false;
    page_.GetSelection().GetCommonRhinestoneSettings(opening_, mixed);
    // From here on changes go to `working_`; `opening_` stays as the record of what the dialog
    // started from.
    working_ = opening_;
    ShowSettings(working_);
    return ready;
}

// Binds the controls declared as protected members, apart from the outline's private ones, so a
// derived dialog that has only the fill half can call this by itself.
void CQN_VeskRhinestoneDialog::BindFillControls()
{
    Bind(fillSizes_, FillSizeList);
    Bind(fillSize_, FillSize);
    Bind(fillSpacing_, FillSpacing);
    Bind(fillAdjust_, FillAdjust);
    Bind(fillAdjustType_, FillAdjustType);
    Bind(fillThresholdLabel_, FillThresholdLabel);
    Bind(fillThreshold_, FillThreshold);
    Bind(fillCorners_, FillCorners);
    Bind(fillCountLabel_, FillCountLabel);
    Bind(fillCount_, FillCount);
    Bind(stones_, Stones);
    Bind(hint_, Hint);
}

bool CQN_VeskRhinestoneDialog::AttachControls()
{
    BindFillControls();
    Bind(outline_, OutlineCheck);
    Bind(outlineSizes_, OutlineSizeList);
    Bind(outlineSize_, OutlineSize);
    Bind(outlineSpacing_, OutlineSpacing);
    Bind(outlineRows_, OutlineRows);
    Bind(outlineRowGap_, OutlineRowGap);
    Bind(outlineAdjust_, OutlineAdjust);
    Bind(outlineAdjustType_, OutlineAdjustType);
    Bind(outlineThresholdLabel_, OutlineThresholdLabel);
    Bind(outlineThreshold_, OutlineThreshold);
    Bind(outlineCorners_, OutlineCorners);
    Bind(outlineCountLabel_, OutlineCountLabel);
    Bind(outlineCount_, OutlineCount);
    Bind(fill_, FillCheck);
    Bind(patterns_, PatternList);
    return true;
}

void CQN_VeskRhinestoneDialog::ShowHint(const char* topic)
{
    hintFolder_ = HintFolder(topic);
    (void)ShowHintPage(hint_, hintFolder_, "index");
}

void CQN_VeskRhinestoneDialog::FillStoneSizeCombo(CQN_ControlDropList& list)
{
    (void)list.ResetContent();
    // One entry per table row, in table order. `OnOutlineSizeChosen` and `OnFillSizeChosen` use
    // the selected index directly as a table row, so entries must not be sorted, skipped or added
    // here.
    for (const RhinestoneStoneSize& row : StoneSizeTable()) {
        CQN_WideString text;
        text.Format("%s (%s mm) (%s inch)", row.ss, row.mmRange, row.inchRange);
        (void)list.AddString(text);
    }
}

void CQN_VeskRhinestoneDialog::InitFillControls()
{
    for (const char* type : kAdjustTypes)
        (void)fillAdjustType_.AddString(CQN_WideString(type));
    fillThreshold_.SetInputMode(EditInputMode::UnsignedInteger);
    fillThreshold_.AddSpinArrows(0, 100, 1);
    for (CQN_ControlEditBoxMeasure* box : {&fillSize_, &fillSpacing_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->AddSpinArrows(0.001, 99, 0.1);
    }
    // Stone sizes stay in millimetres whatever the document uses, which is why `SetUnits` leaves
    // the two size boxes alone.
    fillSize_.SetUnit(MeasureUnit::Mm, false);
    FillStoneSizeCombo(fillSizes_);
    stones_.SetSource(&cells_);
    stones_.Invalidate();
    fillCountLabel_.Show(true);
    fillCount_.Show(true);
}

bool CQN_VeskRhinestoneDialog::LoadControls()
{
    ShowHint("Rhinestones");
    outlineCountLabel_.Show(true);
    outlineCount_.Show(true);
    for (const char* type : kAdjustTypes)
        (void)outlineAdjustType_.AddString(CQN_WideString(type));
    outlineThreshold_.SetInputMode(EditInputMode::UnsignedInteger);
    outlineThreshold_.AddSpinArrows(0, 100, 1);
    for (CQN_ControlEditBoxMeasure* box : {&outlineSize_, &outlineSpacing_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->AddSpinArrows(0.001, 99, 0.1);
    }
    outlineSize_.SetUnit(MeasureUnit::Mm, false);
    for (const char* pattern : kPatterns)
        (void)patterns_.AddString(CQN_WideString(pattern));
    outlineRows_.SetInputMode(EditInputMode::UnsignedInteger);
    outlineRows_.AddSpinArrows(1, 100, 1);
    // The gap between rows may be negative, unlike the sizes and spacings, so it needs signed
    // input and a range of its own from -99 to 99.
    outlineRowGap_.SetInputMode(EditInputMode::SignedDecimal);
    outlineRowGap_.AddSpinArrows(-99, 99, 0.1);
    // A spin step writes the value as the box shows it: the spacings in 3 decimals.
    for (CQN_ControlEditBoxMeasure* box : {&outlineSpacing_, &fillSpacing_, &outlineRowGap_})
        box->precision = 3;
    FillStoneSizeCombo(outlineSizes_);
    InitFillControls();
    return true;
}

int CQN_VeskRhinestoneDialog::DocumentUnits() const { return host_.GetDocumentUnits(); }

// Unit codes are 0 for inches, 1 for millimetres and 2 for centimetres, and index the table
// directly. The factor is units per inch. Any other code leaves the factor and the boxes as they
// were.
void CQN_VeskRhinestoneDialog::SetUnits(int unitCode)
{
    static constexpr std::pair<MeasureUnit, double> kUnits[] = {
        {MeasureUnit::Inch, 1.0}, {MeasureUnit::Mm, 25.4}, {MeasureUnit::Cm, 2.54}};
    if (unitCode < 0 || unitCode > 2)
        return;
    unitFactor_ = kUnits[unitCode].second;
    const bool inches = unitCode == 0;
    for (CQN_ControlEditBoxMeasure* box : {&outlineSpacing_, &fillSpacing_, &outlineRowGap_}) {
        box->SetUnit(kUnits[unitCode].first, false);
        // The row gap keeps the signed spin range from `LoadControls`; the range set here starts
        // at 0.001 and would shut out negative gaps.
        if (box != &outlineRowGap_)
            box->AddSpinArrows(0.001, inches ? 99 : 300, inches ? 0.1 : 1);
    }
    for (const auto& pane : panes_)
        if (pane != nullptr)
            pane->SetUnits(unitCode);
}

// Goes through inches: 12.7 mm is 0.5 inch, shown as 0.5, 12.7 or 1.27 depending on the document's
// unit. It relies on `unitFactor_`, so `SetUnits` has to run first.
void CQN_VeskRhinestoneDialog::ShowSpacing(CQN_ControlEditBoxMeasure& box, double mm)
{
    const bool shown = box.SetDouble(mm / kMmPerInch * unitFactor_, 0, 3, true);
    // Finds the box's own slot, or the first free one on its first use. Slots fill from the front
    // and are never released, so a free slot cannot come before the box's own. The array has three
    // places for the three spacing boxes; a fourth box would get no slot and lose its exact value.
    auto slot = std::find_if(shownSpacings_.begin(), shownSpacings_.end(), [&](const ShownSpacing& entry) {
        return entry.box == &box || entry.box == nullptr;
    });
    if (slot != shownSpacings_.end())
        *slot = {&box, shown ? box.GetFullText() : CQN_WideString(), mm};
}

bool CQN_VeskRhinestoneDialog::ReadSpacing(const CQN_ControlEditBoxMeasure& box, double& mm) const
{
    // In an inch document 1 mm is shown as 0.039, which would read back as 0.9906 mm. While the
    // text is unchanged the stored 1 mm is returned instead.
    for (const ShownSpacing& shown : shownSpacings_)
        if (shown.box == &box && !shown.text.IsEmpty() && box.GetFullText() == shown.text) {
            mm = shown.mm;
            return true;
        }
    double value = 0;
    if (!box.TryGetDouble(value) || !std::isfinite(value))
        return false;
    // The reverse of `ShowSpacing`: 0.5 typed in a centimetre document is 0.5 / 2.54 * 25.4 = 5
    // mm.
    mm = value / unitFactor_ * kMmPerInch;
    return true;
}

void CQN_VeskRhinestoneDialog::ShowFillAdjust(bool shown)
{
    for (CQN_Control* control :
         std::initializer_list<CQN_Control*>{&fillAdjustType_, &fillThresholdLabel_, &fillThreshold_, &fillCorners_})
        control->Show(shown);
}

void CQN_VeskRhinestoneDialog::ShowOutlineAdjust(bool shown)
{
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{&outlineAdjustType_, &outlineThresholdLabel_,
                                                                     &outlineThreshold_, &outlineCorners_})
        control->Show(shown);
}

void CQN_VeskRhinestoneDialog::ShowFillStones(const RhinestoneSettings& s)
{
    (void)fillSizes_.SetCurSel(FindStoneSizeIndex(s.fillSizeMm));
    (void)fillSize_.SetDouble(s.fillSizeMm, 0, 2, true);
    ShowSpacing(fillSpacing_, s.fillSpacingMm);
    fillCorners_.SetCheck(s.fillCorners);
    fillAdjust_.SetCheck(s.fillAutoAdjust);
    (void)fillAdjustType_.SetCurSel(s.fillAdjustType);
    (void)fillThreshold_.SetInt(s.fillAdjustTolerance, true);
    ShowFillAdjust(s.fillAutoAdjust);
}

void CQN_VeskRhinestoneDialog::ShowSettings(const RhinestoneSettings& settings)
{
    // A copy is needed because the argument can be `working_` itself, as at opening, and closing a
    // pane further down writes into `working_`. It also lets the missing stone and fade length be
    // filled in without changing the caller's record.
    RhinestoneSettings s = settings;
    // Comes before any spacing is shown, since `ShowSpacing` converts with the factor set here.
    SetUnits(DocumentUnits());
    (void)outlineCount_.SetText(CQN_WideString());
    (void)fillCount_.SetText(CQN_WideString());
    if (s.stone == nullptr)
        if (const RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain())
            s.stone = library->GetDefault();
    // Zero stands for a length not set yet. Bounds of 288 by 384 divided by 96 give 3 and 4, so
    // the fade length becomes 5. Without bounds it stays 0.
    if (s.fadeLength == 0) {
        // A fade over the whole selection: its diagonal.
        CQN_VeskBounds box;
        if (page_.GetSelection().GetBounds(box))
            s.fadeLength = std::hypot((box.x1 - box.x0) / 96, (box.y1 - box.y0) / 96);
    }
    // The two defaults must reach `working_` before `SelectPattern`, because a newly shown pane
    // loads its fields from `working_` and not from the local copy.
    working_.stone = s.stone;
    working_.fadeLength = s.fadeLength;
    outline_.SetCheck(s.outline);
    EnableOutlineControls(s.outline);
    (void)outlineSizes_.SetCurSel(FindStoneSizeIndex(s.outlineSizeMm));
    (void)outlineSize_.SetDouble(s.outlineSizeMm, 0, 2, true);
    ShowSpacing(outlineSpacing_, s.outlineSpacingMm);
    (void)outlineRows_.SetInt(s.outlineRows, true);
    ShowSpacing(outlineRowGap_, s.outlineRowGapMm);
    outlineCorners_.SetCheck(s.outlineCorners);
    (void)patterns_.SetCurSel(s.fillPattern >= 0 && s.fillPattern < static_cast<int>(std::size(kPatterns)) ? s.fillPattern
                                                                                                          : -1);
    SelectPattern(s.fillPattern);
    // `SelectPattern` does nothing when the pattern is unchanged, so the pane already on view gets
    // the new values here.
    if (pane_ != nullptr)
        pane_->ShowSettings(s);
    fill_.SetCheck(s.fill);
    ShowFillStones(s);
    // Has to follow both the fill check box and the pattern selection: the pane was enabled by the
    // box's former state when it was shown, and this call brings it in line.
    EnableFillControls(s.fill);
    outlineAdjust_.SetCheck(s.outlineAutoAdjust);
    (void)outlineAdjustType_.SetCurSel(s.outlineAdjustType);
    (void)outlineThreshold_.SetInt(s.outlineAdjustTolerance, true);
    ShowOutlineAdjust(s.outlineAutoAdjust);
    stones_.SetCurrentStone(s.stone);
}

// Rounds to a whole number, then limits it to 0 to 100: 12.6 becomes 13 and 250 becomes 100. The
// box is rewritten only when that changed the value, so a valid entry is left as typed. Text that
// is not a number returns false and leaves `value` alone.
bool CQN_VeskRhinestoneDialog::ReadPercent(CQN_ControlEditBox& box, std::int32_t& value)
{
    double typed = 0;
    if (!box.TryGetDouble(typed) || !std::isfinite(typed))
        return false;
    const int clamped = static_cast<int>(std::clamp(std::round(typed), 0.0, 100.0));
    if (clamped != typed)
        (void)box.SetInt(clamped, true);
    value = clamped;
    return true;
}

bool CQN_VeskRhinestoneDialog::ReadStone(RhinestoneSettings& settings) const
{
    const auto* chosen = static_cast<const CQN_VeskStone*>(stones_.GetCurrentStone());
    // With no stone chosen the library's first entry is used. An absent or empty library leaves
    // null in the record and returns false, and then neither Preview nor OK goes through.
    if (chosen == nullptr)
        if (const RhinestoneShapeLibrary* library = RhinestoneShapeLibrary::GetMain(); library != nullptr &&
                                                                                        !library->Entries().empty())
            chosen = library->Entries().front().get();
    settings.stone = chosen;
    return chosen != nullptr;
}

bool CQN_VeskRhinestoneDialog::ReadFillStones(RhinestoneSettings& s)
{
    double size = 0, spacing = 0;
    if (!fillSize_.TryGetDouble(size) || !std::isfinite(size) || !ReadSpacing(fillSpacing_, spacing))
        return false;
    s.fillSizeMm = size;
    s.fillSpacingMm = spacing;
    s.fillCorners = fillCorners_.IsChecked();
    return true;
}

bool CQN_VeskRhinestoneDialog::ReadFillAdjust(RhinestoneSettings& s)
{
    // The direction and threshold are read only while the adjustment is on.
    s.fillAutoAdjust = fillAdjust_.IsChecked();
    // Returning early leaves the direction and threshold at their former values, and unreadable
    // text in the hidden threshold box cannot hold up OK.
    if (!s.fillAutoAdjust)
        return true;
    s.fillAdjustType = std::max(0, fillAdjustType_.GetCurSel(nullptr));
    return ReadPercent(fillThreshold_, s.fillAdjustTolerance);
}

// Fills the record field by field, so after a false return it holds the fields read so far and the
// former values of the rest. Callers must not apply it then.
bool CQN_VeskRhinestoneDialog::ReadSettings(RhinestoneSettings& s)
{
    s.outline = outline_.IsChecked();
    double size = 0, spacing = 0, gap = 0;
    if (!outlineSize_.TryGetDouble(size) || !std::isfinite(size))
        return false;
    s.outlineSizeMm = size;
    if (!ReadSpacing(outlineSpacing_, spacing))
        return false;
    s.outlineSpacingMm = spacing;
    double rows = 0;
    if (!outlineRows_.TryGetDouble(rows) || !std::isfinite(rows))
        return false;
    // The row count is rounded and limited whatever the box shows: 0 gives 1, 2.6 gives 3 and 250
    // gives 100.
    s.outlineRows = static_cast<std::int32_t>(std::clamp(std::round(rows), 1.0, 100.0));
    if (!ReadSpacing(outlineRowGap_, gap))
        return false;
    s.outlineRowGapMm = gap;
    s.outlineCorners = outlineCorners_.IsChecked();
    s.fill = fill_.IsChecked();
    if (!ReadFillStones(s))
        return false;
    // No selected entry gives a negative index, and the record then keeps the pattern it had.
    if (const int pattern = patterns_.GetCurSel(nullptr); pattern >= 0)
        s.fillPattern = pattern;
    // Only the current pane is read. Fields of the other patterns keep what their panes left in
    // the record when they were closed.
    if (pane_ != nullptr && !pane_->ReadSettings(s))
        return false;
    s.outlineAutoAdjust = outlineAdjust_.IsChecked();
    if (s.outlineAutoAdjust) {
        s.outlineAdjustType = std::max(0, outlineAdjustType_.GetCurSel(nullptr));
        if (!ReadPercent(outlineThreshold_, s.outlineAdjustTolerance))
            return false;
    }
    // The stone comes last and is read only if the fill adjustment could be read.
    return ReadFillAdjust(s) && ReadStone(s);
}

void CQN_VeskRhinestoneDialog::EnableOutlineControls(bool on)
{
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{
             &outlineSizes_, &outlineSize_, &outlineSpacing_, &outlineAdjust_, &outlineAdjustType_,
             &outlineThreshold_, &outlineCorners_, &outlineRows_, &outlineRowGap_})
        control->Enable(on);
}

void CQN_VeskRhinestoneDialog::EnableFillControls(bool on)
{
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{
             &fillSizes_, &fillSize_, &fillSpacing_, &fillAdjust_, &fillAdjustType_, &fillCorners_, &fillThreshold_,
             &patterns_})
        control->Enable(on);
    // The pane's fields belong to the fill, so they follow its check box along with the dialog's
    // own controls.
    if (pane_ != nullptr)
        pane_->EnableControls(on);
}

// The result of the read is ignored on purpose of the switch: a value that cannot be read does not
// stop the user from going to another pattern.
void CQN_VeskRhinestoneDialog::ClosePatternPane()
{
    if (pane_ == nullptr)
        return;
    (void)pane_->ReadSettings(working_);
    HidePatternPane();
}

bool CQN_VeskRhinestoneDialog::ShowPatternPane(CQN_VeskRhinestoneSectionUI* pane)
{
    if (pane == nullptr || !pane->HasWindow())
        return false;
    // A pane that is already current is not loaded again, which keeps values typed into it but not
    // yet read.
    if (pane != pane_) {
        (void)pane->Show(true);
        pane->ShowSettings(working_);
        pane->EnableControls(fill_.IsChecked());
        pane_ = pane;
    }
    return true;
}

void CQN_VeskRhinestoneDialog::HidePatternPane()
{
    if (pane_ != nullptr)
        (void)pane_->Show(false);
    pane_ = nullptr;
}

void CQN_VeskRhinestoneDialog::SelectPattern(int pattern)
{
    // `pattern_` starts at -1, so the first real pattern always gets past this test.
    if (pattern == pattern_)
        return;
    ClosePatternPane();
    // The pattern is taken over even when it has no usable pane. `pane_` is then null, and
    // reading, enabling and closing skip the pane.
    pattern_ = pattern;
    (void)ShowPatternPane(Pane(pattern));
}

void CQN_VeskRhinestoneDialog::Preview()
{
    // A value that cannot be read ends the preview before any object is touched, with the counts
    // and `previewed_` unchanged.
    if (!ReadSettings(working_))
        return;
    int outline = 0, fill = 0;
    (void)page_.GetSelection().ApplyRhinestoneSettings(working_, &outline, &fill);
    if (!page_.GetSelection().IsEmpty())
        BumpDocumentChangeCounter();
    ++previewCount_;
    // Remembers exactly what was applied, so that `Apply` can tell whether the objects already
    // carry the current settings.
    previewed_ = working_;
    (void)outlineCount_.SetTextFormat(true, "%d", outline);
    (void)fillCount_.SetTextFormat(true, "%d", fill);
    host_.RefreshCanvas(CanvasRepaint);
}

bool CQN_VeskRhinestoneDialog::Apply()
{
    if (!ReadSettings(working_))
        return false; // the value that cannot be read keeps the dialog open
    // The count is tested as well because `previewed_` means nothing before the first preview.
    // After one, the layouts are built again only if some setting differs from it.
    if (previewCount_ == 0 || !(working_ == previewed_)) {
        (void)page_.GetSelection().ApplyRhinestoneSettings(working_, nullptr, nullptr);
        if (!page_.GetSelection().IsEmpty())
            BumpDocumentChangeCounter();
    }
    // The settings are remembered for the next opening on OK, even when nothing had to be applied
    // again. Preview and Cancel do not store them.
    KeepRhinestoneSettings(working_);
    host_.RefreshCanvas(CanvasRepaint);
    return true;
}

void CQN_VeskRhinestoneDialog::EndWithResult(int result)
{
    // Set first, so that the Cancel command followed by the destructor ends the step once and not
    // twice.
    ended_ = true;
    if (step_ != nullptr) {
        if (result == kIdOk) {
            (void)step_->Commit();
        } else {
            // The appearance items give every object what it had at the opening.
            if (CQN_UndoAction_Vesk* action = step_->Action(); action != nullptr && step_->Changed())
                (void)action->Undo();
            step_->Drop();
            host_.RefreshCanvas(CanvasRepaint);
        }
    }
    host_.RefreshLayers(false);
}

bool CQN_VeskRhinestoneDialog::SaveControls()
{
    // The step stays open when the settings cannot be read, so the user can correct the value and
    // still choose OK or Cancel.
    if (!Apply())
        return false;
    EndWithResult(kIdOk);
    return true;
}

bool CQN_VeskRhinestoneDialog::ReformatEdit(CQN_Control* sender)
{
    if (sender == &outlineSize_ || sender == &fillSize_) {
        auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
        if (double value = 0; box->TryGetDouble(value) && std::isfinite(value))
            (void)box->SetDouble(value, 0, 2, true);
        return true;
    }
    if (sender == &outlineSpacing_ || sender == &fillSpacing_ || sender == &outlineRowGap_) {
        // The typed value itself is kept behind its rounded text.
        auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
        // Reading must come before showing, which replaces the stored text and value. In a
        // millimetre document 1.23456 is shown as 1.235 while 1.23456 stays stored, and leaving
        // the box again returns that stored value, so repeated visits do not add up rounding.
        if (double mm = 0; ReadSpacing(*box, mm))
            ShowSpacing(*box, mm);
        return true;
    }
    if (sender == &outlineRows_) {
        // Only the lower limit is corrected on view here; `ReadSettings` applies rounding and the
        // upper limit of 100.
        if (double rows = 0; outlineRows_.TryGetDouble(rows) && rows < 1)
            (void)outlineRows_.SetInt(1, true);
        return true;
    }
    if (sender == &outlineThreshold_ || sender == &fillThreshold_) {
        std::int32_t value = 0;
        (void)ReadPercent(*static_cast<CQN_ControlEditBox*>(sender), value);
        return true;
    }
    return false;
}

bool CQN_VeskRhinestoneDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost)
        return false;
    return ReformatEdit(sender);
}

void CQN_VeskRhinestoneDialog::OnOutlineAdjustToggled() { ShowOutlineAdjust(outlineAdjust_.IsChecked()); }

void CQN_VeskRhinestoneDialog::OnFillAdjustToggled() { ShowFillAdjust(fillAdjust_.IsChecked()); }

void CQN_VeskRhinestoneDialog::OnOutlineToggled()
{
    working_.outline = outline_.IsChecked();
    EnableOutlineControls(working_.outline);
}

void CQN_VeskRhinestoneDialog::OnFillToggled()
{
    working_.fill = fill_.IsChecked();
    EnableFillControls(working_.fill);
}

void CQN_VeskRhinestoneDialog::OnOutlineSizeChosen()
{
    if (const int row = outlineSizes_.GetCurSel(nullptr); row >= 0)
        (void)outlineSize_.SetDouble(StoneSizeTable()[static_cast<std::size_t>(row)].size, 0, 2, true);
}

void CQN_VeskRhinestoneDialog::OnFillSizeChosen()
{
    if (const int row = fillSizes_.GetCurSel(nullptr); row >= 0)
        (void)fillSize_.SetDouble(StoneSizeTable()[static_cast<std::size_t>(row)].size, 0, 2, true);
}

void CQN_VeskRhinestoneDialog::OnPatternChanged()
{
    // Must be set before `SelectPattern`: the old pane then adds its fields to `working_`, and the
    // new one loads from the result. With no entry selected the pattern becomes 0, Contour.
    working_.fillPattern = std::max(0, patterns_.GetCurSel(nullptr));
    SelectPattern(working_.fillPattern);
}

bool CQN_VeskRhinestoneDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Lists report other events under the same id. Those are taken as handled without acting, so a
    // size box is not overwritten until an entry is really chosen.
    const bool chosen = info.code == CommandCode::SelectionChanged;
    switch (id) {
    case kIdCancel:
        // An ended step must not be ended again, since `EndWithResult` would undo and drop it a
        // second time.
        if (!ended_)
            EndWithResult(kIdCancel);
        return false; // the dialog ends with Cancel
    case OutlineAdjust: OnOutlineAdjustToggled(); return true;
    case FillAdjust: OnFillAdjustToggled(); return true;
    case OutlineCheck: OnOutlineToggled(); return true;
    case FillCheck: OnFillToggled(); return true;
    case PreviewButton: Preview(); return true;
    case OutlineSizeList:
        if (chosen)
            OnOutlineSizeChosen();
        return true;
    case FillSizeList:
        if (chosen)
            OnFillSizeChosen();
        return true;
    case PatternList:
        if (chosen)
            OnPatternChanged();
        return true;
    default: return false;
    }
}
