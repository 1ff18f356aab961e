// The Guidelines dialog.
#include "panels/dialogs/GuidelinesDialog.h"

#include "document/page/Page.h"
#include "model/guides/Guideline.h"
#include "model/object/OwnedRecord.h"
#include "panels/PanelHost.h"
#include "panels/sections/SectionSupport.h"
#include "ui/core/DialogTemplates.h"

namespace {

using I = CQN_VeskGuidelinesDialog::Item;

// The codes are the ones SetUnits turns into a factor: 1 is millimetres, 2 centimetres, and
// whatever else comes in shows as inches.
MeasureUnit BoxUnit(int unitCode)
{
    switch (unitCode) {
    case 1: return MeasureUnit::Mm;
    case 2: return MeasureUnit::Cm;
    default: return MeasureUnit::Inch;
    }
}

} // namespace

CQN_VeskGuidelinesDialog::CQN_VeskGuidelinesDialog(CQN_VeskPanelHost& host, CQN_VeskPage* page)
    : host_(host), page_(page)
{
    // Run finds the layout by its kTemplate number, so it has to be registered before the dialog
    // is started.
    GetDialogTemplates().Register(kTemplate, &Template);
}

CQN_VeskGuidelinesDialog::~CQN_VeskGuidelinesDialog() = default;

Layout CQN_VeskGuidelinesDialog::Template()
{
    return Window("Guidelines", Column({
                                    Row({ListView(I::Horizontal).Columns({Str(1146)}).Lines(8).Chars(18).Grow(1),
                                         ListView(I::Vertical).Columns({Str(1147)}).Lines(8).Chars(18).Grow(1)}),
                                    Row({Button(I::RemoveAllHorizontal, "Remove All Horizontal"), Stretch(),
                                         Button(I::RemoveAllVertical, "Remove All Vertical")}),
                                    Group("Guideline", Column({
                                                           Form({{"Type:", DropDown(I::Type)},
                                                                 {"X:", Measure(I::X).Chars(10)},
                                                                 {"Y:", Measure(I::Y).Chars(10)},
                                                                 {"Color:", ColorButton(I::Color).Name("Color")}}),
                                                           Row({CheckBox(I::Lock, "Lock"), CheckBox(I::Visible, "Visible"),
                                                                Stretch()}),
                                                           Row({Button(I::Add, "Add"), Button(I::Modify, "Modify"),
                                                                Button(I::Remove, "Remove"), Stretch()}),
                                                       })),
                                    OkCancel(),
                                }));
}

// The result is the number OnCommand hands to EndModal: 1 for OK, 2 for Cancel.
int CQN_VeskGuidelinesDialog::Run() { return DoModal(kTemplate, host_.GetHostWindow(), 0); }

bool CQN_VeskGuidelinesDialog::OnInitDialog() { return InitControls(); }

bool CQN_VeskGuidelinesDialog::AttachControls()
{
    Bind(horizontal_, I::Horizontal);
    Bind(vertical_, I::Vertical);
    // A click on the row already highlighted changes no selection but makes
    // its line the current one again (another list may have taken over).
    horizontal_.clickEvent.ConnectOnly([this](int) { OnListClick(true); });
    vertical_.clickEvent.ConnectOnly([this](int) { OnListClick(false); });
    Bind(type_, I::Type);
    Bind(x_, I::X);
    Bind(y_, I::Y);
    Bind(color_, I::Color);
    Bind(lock_, I::Lock);
    Bind(visible_, I::Visible);
    Bind(remove_, I::Remove);
    Bind(modify_, I::Modify);
    Bind(add_, I::Add);
    Bind(removeAllHorizontal_, I::RemoveAllHorizontal);
    Bind(removeAllVertical_, I::RemoveAllVertical);
    return true;
}

bool CQN_VeskGuidelinesDialog::LoadControls()
{
    // Both boxes take unsigned numbers with up to three decimals, and the arrows step by 1 between
    // 0 and 100 in whatever unit is shown, not in stored units.
    for (CQN_ControlEditBoxMeasure* box : {&x_, &y_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->AddSpinArrows(0, 100, 1);
        box->precision = 3;
        box->enterHandler = true;
    }
    // The order matters: index 0 has to be Horizontal and index 1 Vertical. AddGuideline and
    // ModifyGuideline read index 1 as vertical, and OnListClick uses the orientation's numeric
    // value directly as the index.
    type_.ResetContent();
    type_.AddString(PanelText(1146, "Horizontal"));
    type_.AddString(PanelText(1147, "Vertical"));
    color_.SetColor(CQN_Color::FromRgb(0, 0, 1, 1.0), false);
    return true;
}

void CQN_VeskGuidelinesDialog::UpdateControls()
{
    if (host_.GetCurrentDocument() == nullptr)
        return;
    type_.SetCurSel(0);
    // The units come before the lists are filled, because FillList multiplies each stored position
    // by unitFactor_.
    SetUnits(host_.GetDocumentUnits());
    x_.SetDouble(0, 0, 3, true);
    y_.SetDouble(0, 0, 3, true);
    FillHorizontalList();
    FillVerticalList();
    // A new line starts out visible unless the user clears the box. Modify and Remove wait for a
    // line to be picked in one of the lists.
    visible_.SetCheck(true);
    modify_.Enable(false);
    remove_.Enable(false);
}

// Positions are stored in inches; unitFactor_ is the number of shown units per inch. Showing
// multiplies by it and reading a box divides by it: a line at 2 inches shows as 50.8 in
// millimetres, and 50.8 / 25.4 stores 2 again. The factor and the unit of the two boxes must
// change together, or the numbers would be read in the wrong unit.
void CQN_VeskGuidelinesDialog::SetUnits(int unitCode)
{
    switch (unitCode) {
    case 0: unitFactor_ = 1.0; break;
    case 1: unitFactor_ = 25.4; break;
    case 2: unitFactor_ = 2.54; break;
    default: break;
    }
    x_.SetUnit(BoxUnit(unitCode), true);
    y_.SetUnit(BoxUnit(unitCode), true);
}

// Gives the page's guide lines, or null without a page or while the page has no set yet. Only
// AddGuideline passes true, so looking at or clearing a page without guide lines does not give it
// an empty set.
GuidelineSet* CQN_VeskGuidelinesDialog::Lines(bool create)
{
    if (page_ == nullptr)
        return nullptr;
    if (!page_->guidelines && create)
        page_->guidelines = MakeRecord<GuidelineSet>();
    return page_->guidelines.get();
}

// Rebuilds one list from the page's set. Rows follow the order of the entries one to one, and
// OnListClick relies on this when it uses a row number as an index into the same entries.
void CQN_VeskGuidelinesDialog::FillList(CQN_ControlListView& list, bool horizontal)
{
    list.DeleteAllItems();
    GuidelineSet* lines = Lines(false);
    if (lines == nullptr)
        return;
    const auto& entries = horizontal ? lines->Horizontal() : lines->Vertical();
    int row = 0;
    for (const auto& line : entries) {
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text;
        item.item = row;
        // With the millimetre factor 25.4, a line stored at x 1 and y 0.5 reads "25.400, 12.700".
        item.text.Format("%.3f, %.3f", line->x * unitFactor_, line->y * unitFactor_);
        list.InsertItem(item);
        // The rebuild throws the old rows away, so the highlight is set again by comparing
        // addresses. Callers therefore have to bring current_ up to date before they fill a list.
        list.SelectItem(row, line.get() == current_);
        ++row;
    }
}

void CQN_VeskGuidelinesDialog::FillHorizontalList() { FillList(horizontal_, true); }

void CQN_VeskGuidelinesDialog::FillVerticalList() { FillList(vertical_, false); }

// Has to follow each change of current_, since Modify and Remove act on that line and do nothing
// without one.
void CQN_VeskGuidelinesDialog::EnableLineButtons()
{
    modify_.Enable(current_ != nullptr);
    remove_.Enable(current_ != nullptr);
}

void CQN_VeskGuidelinesDialog::Changed()
{
    // Guide lines keep no undo step, but the project has changed.
    host_.MarkDocumentChanged();
    host_.RefreshCanvas(CanvasRepaint);
}

// Makes the chosen row's line the current one and copies it into the fields. With no row chosen,
// current_ ends up null and the buttons go off, while the fields keep what they held, ready for
// Add.
void CQN_VeskGuidelinesDialog::OnListClick(bool horizontal)
{
    CQN_ControlListView& list = horizontal ? horizontal_ : vertical_;
    CQN_ControlListView& other = horizontal ? vertical_ : horizontal_;
    // The two lists share one current line, so the highlight in the other list is taken away.
    for (int i = 0; i < other.GetItemCount(); ++i)
        other.SelectItem(i, false);
    current_ = nullptr;
    const int row = list.GetFirstSelectedIndex();
    GuidelineSet* lines = Lines(false);
    if (lines != nullptr && row >= 0) {
        const auto& entries = horizontal ? lines->Horizontal() : lines->Vertical();
        // The row comes from the control and the entries from the page; a row past the end leaves
        // no current line instead of reading outside the entries.
        if (static_cast<std::size_t>(row) < entries.size())
            current_ = entries[static_cast<std::size_t>(row)].get();
    }
    if (current_ != nullptr) {
        // The orientation's value doubles as the drop-down index, which ties the enumerators to
        // the order of the strings added in LoadControls.
        type_.SetCurSel(static_cast<int>(current_->orientation));
        x_.SetDouble(current_->x * unitFactor_, 0, 3, true);
        y_.SetDouble(current_->y * unitFactor_, 0, 3, true);
        color_.SetColor(current_->color, true);
        lock_.SetCheck(current_->locked);
        visible_.SetCheck(current_->visible);
    }
    EnableLineButtons();
}

// Builds a line from the fields alone; the current line plays no part in it. ModifyGuideline
// depends on that when it moves a line to the other list.
void CQN_VeskGuidelinesDialog::AddGuideline()
{
    // Here the set is created when the page has none, so null can only mean that there is no page.
    GuidelineSet* lines = Lines(true);
    if (lines == nullptr)
        return;
    auto line = std::make_unique<CQN_VeskGuideline>();
    line->orientation = type_.GetCurSel() == 1 ? GuideOrientation::Vertical : GuideOrientation::Horizontal;
    double value = 0;
    // A box that can't be read as a number counts as position 0. In centimetres, 5.08 / 2.54
    // stores 2 inches.
    line->x = x_.TryGetDouble(value) ? value / unitFactor_ : 0;
    line->y = y_.TryGetDouble(value) ? value / unitFactor_ : 0;
    line->color = color_.GetColor();
    line->locked = lock_.IsChecked();
    line->visible = visible_.IsChecked();
    // The address and the orientation are taken before the call, because the set receives the
    // pointer by reference and may leave it empty once it owns the line.
    const CQN_VeskGuideline* added = line.get();
    const bool horizontal = line->orientation == GuideOrientation::Horizontal;
    // A line at the same place as another of its list is refused.
    if (lines->AddGuideline(line)) {
        current_ = added;
        Changed();
    }
    // The list is filled again whether or not the line was accepted; after a success the new
    // current_ makes its row the highlighted one.
    if (horizontal)
        FillHorizontalList();
    else
        FillVerticalList();
    EnableLineButtons();
    host_.RefreshCanvas(CanvasRepaint);
}

// Writes the fields into the current line. The orientation decides which list a line belongs to,
// so a changed type can't be edited in place and goes through a removal and a new addition.
void CQN_VeskGuidelinesDialog::ModifyGuideline()
{
    if (current_ == nullptr)
        return;
    const GuideOrientation wanted = type_.GetCurSel() == 1 ? GuideOrientation::Vertical : GuideOrientation::Horizontal;
    if (wanted != current_->orientation) {
        // RemoveGuideline clears current_ but leaves the fields alone, so AddGuideline still finds
        // the values the user entered.
        RemoveGuideline();
        AddGuideline();
        return;
    }
    auto* line = const_cast<CQN_VeskGuideline*>(current_); // the page's set owns it; the dialog edits it in place
    double value = 0;
    // Unlike in AddGuideline, a box that can't be read keeps the line's old coordinate instead of
    // giving 0.
    if (x_.TryGetDouble(value))
        line->x = value / unitFactor_;
    if (y_.TryGetDouble(value))
        line->y = value / unitFactor_;
    line->color = color_.GetColor();
    line->locked = lock_.IsChecked();
    line->visible = visible_.IsChecked();
    // The orientation is unchanged at this point, so only the line's own list shows outdated text.
    if (line->orientation == GuideOrientation::Horizontal)
        FillHorizontalList();
    else
        FillVerticalList();
    Changed();
}

void CQN_VeskGuidelinesDialog::RemoveGuideline()
{
    GuidelineSet* lines = Lines(false);
    if (current_ == nullptr || lines == nullptr)
        return;
    // Read before the removal: the set owns the line, and current_ must not be followed once the
    // set has let go of it.
    const bool horizontal = current_->orientation == GuideOrientation::Horizontal;
    (void)lines->RemoveGuideline(current_);
    // Cleared before the list is filled, since FillList compares the remaining lines with this
    // pointer.
    current_ = nullptr;
    if (horizontal)
        FillHorizontalList();
    else
        FillVerticalList();
    EnableLineButtons();
    Changed();
}

// Empties one orientation and leaves the other. The current line is dropped even when it stands in
// the list that stays; clicking its row makes it current again.
void CQN_VeskGuidelinesDialog::RemoveAll(bool horizontal)
{
    current_ = nullptr;
    // A page without a set has nothing to delete, but the list, the buttons and the canvas are
    // brought up to date all the same.
    if (GuidelineSet* lines = Lines(false))
        lines->DeleteAll(horizontal ? GuideOrientation::Horizontal : GuideOrientation::Vertical);
    if (horizontal)
        FillHorizontalList();
    else
        FillVerticalList();
    EnableLineButtons();
    Changed();
}

bool CQN_VeskGuidelinesDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (static_cast<Item>(id)) {
    case Item::Horizontal:
    case Item::Vertical:
        // A new selection and a plain click lead to the same handler; other notifications from the
        // lists are accepted without effect.
        if (info.code == CommandCode::SelectionChanged || info.code == CommandCode::Clicked)
            OnListClick(static_cast<Item>(id) == Item::Horizontal);
        return true;
    case Item::Add: AddGuideline(); return true;
    case Item::Modify: ModifyGuideline(); return true;
    case Item::Remove: RemoveGuideline(); return true;
    case Item::RemoveAllHorizontal: RemoveAll(true); return true;
    case Item::RemoveAllVertical: RemoveAll(false); return true;
    case Item::Lock:
    case Item::Visible:
    case Item::Color: return true; // they take effect through Add and Modify
    default: break;
    }
    // The standard buttons are not part of Item, so they drop through the switch to this test.
    // Both close the dialog the same way apart from the number Run returns.
    if (id == kIdOk || id == kIdCancel) {
        host_.RefreshCanvas(CanvasRepaint);
        EndModal(id == kIdOk ? 1 : 2);
        return true;
    }
    return false;
}

// Reads a position box and writes its number back with three decimals, so 1.23456 becomes 1.235.
// The value stays in the shown unit throughout, so unitFactor_ has no part here. Text that isn't a
// number is left as typed.
bool CQN_VeskGuidelinesDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    // This test also makes the cast below valid: past it, the sender can only be one of the two
    // measure boxes.
    if (sender != &x_ && sender != &y_)
        return false;
    auto& box = *static_cast<CQN_ControlEditBoxMeasure*>(sender);
    double value = 0;
    if (box.TryGetDouble(value))
        box.SetDouble(value, 0, 3, true);
    return true;
}
