/*
 * Keeps the page settings of the document in step with the dialog's boxes and draws one generated
 * page as a preview. A text change enters OnCommand, which hands it to OnControlNotify; that
 * checks the one value, writes it straight into the document's template_pages and refreshes the
 * boxes that depend on it. ShowPreview and MakePages first run ReadValues over all the boxes they
 * depend on, then either build a temporary page from the template page or pass the work to a
 * command of the host. LoadControls has to come before these, because it picks the template page,
 * the unit factor and the highest page that they use.
 */
#include "fxdialogs/datasource/TemplatePreviewDialog.h"

#include "document/Document.h"
#include "document/datasource/DataSourceList.h"
#include "document/page/Page.h"
#include "fxdialogs/datasource/TemplateDialog.h"
#include "generators/templates/TemplateDataSourceUtils.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"
#include "ui/controls/NestPreview.h"

#include <algorithm>
#include <cmath>

namespace {

/// A whole number typed into a box; false for anything else.
bool ReadInt(const CQN_ControlEditBox& box, int& value)
{
    // The number is read into a local first, so value keeps its old content when the text is not a
    // number. Callers take false as "leave the setting alone", not as an error.
    std::int32_t read = 0;
    if (!ReadDecimal(box.GetFullText(), read))
        return false;
    value = read;
    return true;
}

constexpr double kZoomStep = 0.1;
/// Logical pixels of the source list's Name, Type and Data columns.
constexpr int kSourceColumnWidths[] = {100, 80, 200};

} // namespace

// The ids given here are the ones AttachControls binds, so a control added to the layout needs a
// Bind there before a member can drive it. The text of OfLabel is replaced by ShowHighest as soon
// as the controls are loaded.
Layout CQN_VeskTemplatePreviewSettingsDialog::Template()
{
    auto number = [](int id, const char* name) { return Edit(id).Chars(6).Name(name); };
    return Window(
        "Data Source Copies Preview",
        Column({
            // On a narrow screen the preview goes below the settings.
            Row({Column({
                     ListView(SourceList).MinSize(380, 110).Name("Data sources"),
                     Form({{"Start:", number(StartBox, "Start")},
                           {"Total Copies:", number(CopiesBox, "Total copies")},
                           {"Columns:", number(ColumnsBox, "Columns")},
                           {"Rows:", number(RowsBox, "Rows")},
                           {"Column Spacing:", Measure(ColumnSpacing).Chars(10)},
                           {"Row Spacing:", Measure(RowSpacing).Chars(10)},
                           {"Total Pages:", number(PagesBox, "Total pages")}}),
                     Edit(EndBox).Chars(6).Name("End record").Hidden(),
                     Row({DropDown(PageMode).Name("Pages to make"), number(FirstPageBox, "First page"),
                          Label(ToLabel, "to"), number(LastPageBox, "Last page"), Stretch()}),
                     Row({Button(MakePagesButton, "Make Pages"), Stretch()}),
                     Stretch(),
                 }),
                 Column({
                     Row({Button(FirstButton, "").Name("First page").Tip("First page"),
                          Button(PreviousButton, "").Name("Previous page").Tip("Previous page"),
                          Edit(PageNumber).Chars(5).Name("Preview page").ReadOnly(), Label(OfLabel, "of 100000"),
                          Button(NextButton, "").Name("Next page").Tip("Next page"),
                          Button(LastButton, "").Name("Last page").Tip("Last page"), Stretch(),
                          Button(PreviewButton, "Preview")}),
                     Row({Canvas(Preview, "preview").MinSize(360, 360).Name("Page preview").Grow(1),
                          ScrollBar(VerticalBar).Vertical().Name("Scroll the page up and down")})
                         .Grow(1),
                     ScrollBar(HorizontalBar).Name("Scroll the page sideways"),
                     Row({Button(ZoomInButton, "").Name("Zoom in").Tip("Zoom in"),
                          Button(ZoomOutButton, "").Name("Zoom out").Tip("Zoom out"),
                          Button(FitDesignButton, "").Name("Fit the design").Tip("Fit the design"),
                          Button(FitMatButton, "").Name("Fit the mat").Tip("Fit the mat"), Stretch()}),
                 })
                     .Grow(1)})
                .Wrap(),
            Buttons({Button(Ok, "OK").Default()}),
        }));
}

// The page to use as template is not taken here but in LoadControls, so template_ stays null until
// the controls are filled.
CQN_VeskTemplatePreviewSettingsDialog::CQN_VeskTemplatePreviewSettingsDialog(CQN_VeskPanelHost& host,
                                                                             CQN_VeskDocument& document)
    : host_(host), document_(document)
{
    preview_.SetHost(&view_);
}

// Defined here and not in the header because the header only forward declares CQN_VeskPage, and
// the unique_ptr to the preview page needs the complete type to delete it.
CQN_VeskTemplatePreviewSettingsDialog::~CQN_VeskTemplatePreviewSettingsDialog() = default;

// Ties the members to the controls of the layout. Both scroll bars are bound before view_ receives
// them, and the preview, which has view_ as its host since the constructor, is bound last.
bool CQN_VeskTemplatePreviewSettingsDialog::AttachControls()
{
    Bind(sources_, SourceList);
    Bind(pageNumber_, PageNumber);
    Bind(start_, StartBox);
    Bind(end_, EndBox);
    Bind(copies_, CopiesBox);
    Bind(columns_, ColumnsBox);
    Bind(rows_, RowsBox);
    Bind(pages_, PagesBox);
    Bind(columnSpacing_, ColumnSpacing);
    Bind(rowSpacing_, RowSpacing);
    Bind(mode_, PageMode);
    Bind(first_, FirstPageBox);
    Bind(to_, ToLabel);
    Bind(last_, LastPageBox);
    Bind(of_, OfLabel);
    Bind(firstButton_, FirstButton);
    Bind(previousButton_, PreviousButton);
    Bind(nextButton_, NextButton);
    Bind(lastButton_, LastButton);
    Bind(zoomIn_, ZoomInButton);
    Bind(zoomOut_, ZoomOutButton);
    Bind(fitDesign_, FitDesignButton);
    Bind(fitMat_, FitMatButton);
    Bind(horizontal_, HorizontalBar);
    Bind(vertical_, VerticalBar);
    for (CQN_ControlScrollBar* bar : {&horizontal_, &vertical_})
        bar->lineStep = CQN_VeskControlObjectPreviewScrollable::kBarLineStep;
    view_.SetBars(&horizontal_, &vertical_);
    Bind(preview_, Preview);
    return true;
}

// Sets up input modes and arrows first, then copies the document's settings into the boxes. The
// page that is current at this moment becomes the template for as long as the dialog lives, even
// if another page becomes current later.
bool CQN_VeskTemplatePreviewSettingsDialog::LoadControls()
{
    // The result is dropped on purpose: a button whose icon cannot be set keeps its name and tip,
    // and the dialog still opens.
    for (auto [button, icon] : {std::pair{&firstButton_, 892}, std::pair{&previousButton_, 895},
                                std::pair{&nextButton_, 894}, std::pair{&lastButton_, 893},
                                std::pair{&zoomIn_, 487}, std::pair{&zoomOut_, 488}, std::pair{&fitDesign_, 489},
                                std::pair{&fitMat_, 486}})
        (void)button->SetIconById(icon);
    // The arrows reach down to 0, but the start number, copies, total pages and page numbers are
    // stored only from 1 up. That lower limit is kept by ReadValues and OnControlNotify, not by
    // the arrows.
    for (CQN_ControlEditBox* box : {&start_, &end_, &copies_, &pages_, &first_, &last_}) {
        box->SetInputMode(EditInputMode::UnsignedInteger);
        box->AddSpinArrows(0, 1000, 1);
    }
    for (CQN_ControlEditBox* box : {&columns_, &rows_}) {
        box->SetInputMode(EditInputMode::UnsignedInteger);
        box->AddSpinArrows(1, 100, 1);
    }
    for (CQN_ControlEditBoxMeasure* box : {&columnSpacing_, &rowSpacing_}) {
        box->SetInputMode(EditInputMode::UnsignedDecimal);
        box->AddSpinArrows(0, 1000, 1);
        box->precision = 3;
    }
    for (const char* mode : {"All", "Page", "From"})
        (void)mode_.AddString(CQN_WideString(mode));
    (void)sources_.SetColumns({CQN_WideString("Name"), CQN_WideString("Type"), CQN_WideString("Data")});
    for (int column = 0; column < 3; ++column)
        (void)sources_.SetColumnWidth(column, kSourceColumnWidths[column]);
    (void)sources_.FitWidthToColumns();
    end_.Show(false);

    // The values.
    template_ = document_.GetCurrentPage();
    const CQN_VeskTemplatePageSettings& s = document_.template_pages;
    (void)start_.SetInt(s.start_record, true);
    (void)end_.SetInt(s.end_record, true);
    (void)copies_.SetInt(s.total_copies, true);
    (void)columns_.SetInt(s.columns, true);
    (void)rows_.SetInt(s.rows, true);
    (void)pages_.SetInt(s.total_pages, true);
    // Fills the two spacing boxes as well, and sets the factor by which every later reading of
    // them is divided.
    SetUnits(static_cast<int>(document_.units));
    (void)pageNumber_.SetInt(currentPage_, true);
    highestPage_ = s.total_pages;
    ShowHighest();
    (void)mode_.SetCurSel(s.page_mode);
    ShowPageModeControls();
    ShowPageIndexes();
    RefreshSourceList();
    return true;
}

// Code 0 is inches, 1 millimetres and 2 centimetres; any other code falls back to inches. The
// settings stay in inches and only the boxes are converted: a stored 0.5 shows as 12.7 in
// millimetres, and a typed 12.7 is divided by 25.4 to give 0.5 again.
void CQN_VeskTemplatePreviewSettingsDialog::SetUnits(int unitCode)
{
    static constexpr std::pair<MeasureUnit, double> kUnits[] = {
        {MeasureUnit::Inch, 1.0}, {MeasureUnit::Mm, 25.4}, {MeasureUnit::Cm, 2.54}};
    const auto& [unit, factor] = kUnits[unitCode >= 0 && unitCode <= 2 ? unitCode : 0];
    unitFactor_ = factor;
    const CQN_VeskTemplatePageSettings& s = document_.template_pages;
    for (auto [box, inches] : {std::pair{&columnSpacing_, s.column_spacing}, std::pair{&rowSpacing_, s.row_spacing}}) {
        box->SetUnit(unit, false);
        (void)box->SetDouble(inches * unitFactor_, 0, 2, true);
    }
}

void CQN_VeskTemplatePreviewSettingsDialog::RefreshSourceList()
{
    (void)sources_.DeleteAllItems();
    // A document without a source list is a normal case and leaves the view empty.
    const CQN_VeskTemplateDataSourceList* list = document_.GetDataSources();
    if (list == nullptr)
        return;
    int row = 0;
    for (const auto& source : list->sources) {
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text;
        item.item = row++;
        item.text = source->name;
        // The cells below use the index that InsertItem returns, not the running row number, so
        // they land in the row the list really gave to this source.
        const int index = sources_.InsertItem(item);
        CQN_WideString definition;
        source->GetDefinitionText(definition);
        const CQN_WideString columns[] = {CQN_WideString(DataSourceKindText(source->kind)), definition};
        for (int column = 0; column < 2; ++column) {
            CQN_ListViewItem cell;
            cell.mask = CQN_ListViewItem::Text;
            cell.item = index;
            // Column 0 already holds the name from the inserted item, so the kind goes to subitem
            // 1 and the definition to subitem 2.
            cell.subItem = column + 1;
            cell.text = columns[column];
            (void)sources_.SetItem(cell);
        }
    }
}

// Mode 0 is "All" and needs no page number, 1 is "Page" and shows the first box alone, 2 is "From"
// and shows both boxes with the "to" between them. The mode is taken from the document, so it must
// be stored before this is called.
void CQN_VeskTemplatePreviewSettingsDialog::ShowPageModeControls()
{
    const int mode = document_.template_pages.page_mode;
    first_.Show(mode == 1 || mode == 2);
    to_.Show(mode == 2);
    last_.Show(mode == 2);
}

// The settings count pages from 0 and the boxes from 1: a stored range of 0 to 4 shows as 1 to 5.
void CQN_VeskTemplatePreviewSettingsDialog::ShowPageIndexes()
{
    (void)first_.SetInt(document_.template_pages.first_page + 1, true);
    (void)last_.SetInt(document_.template_pages.last_page + 1, true);
}

// Callers pass at least 1; a 0 would push both indexes to -1. With indexes 2 and 9, lowering the
// total to 4 keeps 2, brings 9 down to 3 and returns true, which tells the caller to refresh the
// boxes. Raising the total changes neither index.
bool CQN_VeskTemplatePreviewSettingsDialog::LowerPageIndexes(int totalPages)
{
    CQN_VeskTemplatePageSettings& s = document_.template_pages;
    s.total_pages = totalPages;
    const int first = s.first_page, last = s.last_page;
    s.first_page = std::min(s.first_page, totalPages - 1);
    s.last_page = std::min(s.last_page, totalPages - 1);
    return s.first_page != first || s.last_page != last;
}

void CQN_VeskTemplatePreviewSettingsDialog::ShowHighest() { (void)of_.SetTextFormat(true, "of %d", highestPage_); }

// A box that holds no number is skipped and its setting kept; a number out of limits ends the
// reading. The order matters, since later checks use values stored by earlier steps: copies are
// limited by the grid, and page numbers by the total pages.
bool CQN_VeskTemplatePreviewSettingsDialog::ReadValues()
{
    CQN_VeskTemplatePageSettings& s = document_.template_pages;
    int value = 0;
    if (ReadInt(start_, value)) {
        if (value < 1)
            return false;
        s.start_record = value;
    }
    if (ReadInt(columns_, value)) {
        if (value < 1)
            return false;
        s.columns = value;
        // Each grid change resets the copies to a full grid, so the copies box must be read after
        // both. With 3 columns and 4 rows the total becomes 12; a 5 in the copies box then makes
        // it 5, and a 20 is cut to 12.
        s.total_copies = s.columns * s.rows;
    }
    if (ReadInt(rows_, value)) {
        if (value < 1)
            return false;
        s.rows = value;
        s.total_copies = s.columns * s.rows;
    }
    if (ReadInt(copies_, value)) {
        if (value < 1)
            return false;
        s.total_copies = std::min(value, s.columns * s.rows);
    }
    // Text that gives no finite number leaves the old spacing in place, so no infinity or NaN gets
    // into the page layout.
    for (auto [box, spacing] : {std::pair{&columnSpacing_, &s.column_spacing}, std::pair{&rowSpacing_, &s.row_spacing}})
        if (double typed = 0; box->TryGetDouble(typed) && std::isfinite(typed))
            *spacing = typed / unitFactor_;
    if (ReadInt(pages_, value)) {
        if (value < 1)
            return false;
        if (LowerPageIndexes(value))
            ShowPageIndexes(); // the boxes read below, shown or not, follow
    }
    // A list without a selection reports a negative index, which is stored as mode 0, "All".
    s.page_mode = std::max(0, mode_.GetCurSel(nullptr));
    if (ReadInt(first_, value)) {
        if (value - 1 < 0 || value - 1 >= s.total_pages)
            return false;
        s.first_page = value - 1;
        // Moving the first page past the last one pulls the last one along, so the range never
        // runs backwards. The last box is checked against this new first page right after.
        s.last_page = std::max(s.last_page, s.first_page);
    }
    if (ReadInt(last_, value)) {
        if (value - 1 < 0 || value - 1 < s.first_page || value - 1 >= s.total_pages)
            return false;
        s.last_page = value - 1;
    }
    return true;
}

// Returns true for each box it knows, even when the value is refused, because the event is dealt
// with either way. A refused value is simply not stored, so half-typed text does no harm to the
// settings.
bool CQN_VeskTemplatePreviewSettingsDialog::OnControlNotify(int code, CQN_Control* sender)
{
    CQN_VeskTemplatePageSettings& s = document_.template_pages;
    int value = 0;
    if (sender == &start_) {
        if (ReadInt(start_, value) && value > 0)
            s.start_record = value;
        return true;
    }
    if (sender == &columns_ || sender == &rows_) {
        if (ReadInt(*static_cast<CQN_ControlEditBox*>(sender), value) && value > 0) {
            (sender == &columns_ ? s.columns : s.rows) = value;
            s.total_copies = s.columns * s.rows;
            (void)copies_.SetInt(s.total_copies, true);
        }
        return true;
    }
    if (sender == &copies_) {
        if (ReadInt(copies_, value) && value > 0) {
            // The box may show more than is stored while the user types: with a 3 by 4 grid, 20
            // stores 12 at once, but the text turns to 12 only when the box loses focus.
            s.total_copies = std::min(value, s.columns * s.rows);
            if (code == kNotifyFocusLost) // the limit shows once typing ends
                (void)copies_.SetInt(s.total_copies, true);
        }
        return true;
    }
    if (sender == &columnSpacing_ || sender == &rowSpacing_) {
        auto* box = static_cast<CQN_ControlEditBoxMeasure*>(sender);
        if (double typed = 0; box->TryGetDouble(typed) && std::isfinite(typed)) {
            (sender == &columnSpacing_ ? s.column_spacing : s.row_spacing) = typed / unitFactor_;
            if (code == kNotifyFocusLost) // not while the user types
                (void)box->SetDouble(typed, 0, 3, true);
        }
        return true;
    }
    if (sender == &pages_) {
        if (ReadInt(pages_, value)) {
            if (value > 0 && LowerPageIndexes(value))
                ShowPageIndexes();
            // A typed 0 is shown as the highest page but not stored as the total, and the page
            // indexes stay as they were. The page buttons allow for it by never going below page
            // 1.
            highestPage_ = value;
            ShowHighest();
            // The page previewed stays one that the run makes.
            if (value > 0 && currentPage_ > value) {
                currentPage_ = value;
                (void)pageNumber_.SetInt(currentPage_, true);
            }
        }
        return true;
    }
    if (sender == &first_) {
        if (ReadInt(first_, value) && value - 1 >= 0 && value - 1 < s.total_pages) {
            s.first_page = value - 1;
            s.last_page = std::max(s.last_page, s.first_page);
            // Both boxes are rewritten since the last page may have moved too: with 10 pages and a
            // range of 3 to 5, typing 8 as the first page makes it 8 to 8.
            ShowPageIndexes();
        }
        return true;
    }
    if (sender == &last_) {
        if (ReadInt(last_, value) && value - 1 >= 0 && value - 1 >= s.first_page && value - 1 < s.total_pages) {
            s.last_page = value - 1;
            ShowPageIndexes();
        }
        return true;
    }
    return false;
}

// Works from the settings, so ReadValues comes first; when it refuses a value, the preview already
// on screen stays.
void CQN_VeskTemplatePreviewSettingsDialog::ShowPreview()
{
    if (!ReadValues())
        return;
    CQN_VeskTemplateDataSourceUtils utils;
    CQN_VeskTemplateDataSourceList* list = document_.GetDataSources();
    if (template_ != nullptr) {
        // The sources need a fresh count before each scaling, because the product is written back
        // into them. A source used twice in the template with 6 copies gets 12 uses per page;
        // scaling again without a new count would give 72.
        utils.CountUses(document_, *template_);
        if (list != nullptr)
            for (const auto& source : list->sources)
                source->SetUsesPerPage(source->GetUsesPerPage() * document_.template_pages.total_copies);
    }
    if (list != nullptr) {
        // Preview pages count from 1 and SeekRecord gets a number from 0, so page 1 passes 0 and
        // page 3 passes 2.
        for (const auto& source : list->sources)
            source->SeekRecord(currentPage_ - 1);
        list->project_path = document_.GetFilePath();
    }
    // shown_ holds plain pointers to objects owned by the preview page, so it is emptied before
    // that page is replaced and its objects are deleted.
    shown_.clear();
    // The preview is no page of the document: it takes no name or id from it.
    const CQN_VeskDocument::PageCounters counters = document_.GetPageCounters();
    std::unique_ptr<CQN_VeskPage> page = template_ != nullptr ? utils.MakePage(document_, *template_) : nullptr;
    document_.SetPageCounters(counters);
    previewPage_ = std::move(page);
    // Without a template, or when no page could be made, the picture is cleared and shown_ stays
    // empty, which also turns the fit-design button into a no-op.
    if (previewPage_ == nullptr) {
        (void)preview_.ClearPreview();
        return;
    }
    // The sheet is the mat as shown, not the material on it.
    double width = 0, height = 0;
    GetShownMatSize(document_, width, height);
    preview_.SetSheetSize(width, height);
    for (const auto& object : previewPage_->GetRoot()->Children())
        shown_.push_back(object.get());
    (void)preview_.SetObjects(&shown_, CQN_VeskControlObjectPreviewScrollable::kSheetMode);
}

void CQN_VeskTemplatePreviewSettingsDialog::MakePages()
{
    if (!ReadValues())
        return;
    // Making pages leaves the last new page current; the template stays the
    // source of the next run.
    if (template_ != nullptr)
        document_.SetCurrentPage(template_);
    (void)host_.RunCommand(kMakePagesCommand);
}

void CQN_VeskTemplatePreviewSettingsDialog::GoToPage(int number)
{
    // The number is stored before the preview is made, since ShowPreview picks the records by it.
    // Callers keep it at 1 or more.
    currentPage_ = number;
    (void)pageNumber_.SetInt(currentPage_, true);
    ShowPreview();
}

bool CQN_VeskTemplatePreviewSettingsDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Ok: EndModal(kIdOk); return true;
    case FirstButton: GoToPage(1); return true;
    case PreviousButton: GoToPage(std::max(1, currentPage_ - 1)); return true;
    // The inner limit stops at the highest page and the outer one lifts the result to 1: with a
    // highest page of 5, page 5 stays 5, and with 0 the result is 1, not 0.
    case NextButton: GoToPage(std::max(1, std::min(highestPage_, currentPage_ + 1))); return true;
    case LastButton: GoToPage(std::max(1, highestPage_)); return true;
    case ZoomInButton: preview_.Zoom(PreviewZoomMode::ZoomIn, kZoomStep); return true;
    case ZoomOutButton: preview_.Zoom(PreviewZoomMode::ZoomOut, kZoomStep); return true;
    case FitMatButton: preview_.Zoom(PreviewZoomMode::FitAll, 0); return true;
    case FitDesignButton:
        if (!shown_.empty()) // nothing shown: nothing to fit
            preview_.Zoom(PreviewZoomMode::FitObjects, 0);
        return true;
    case MakePagesButton: MakePages(); return true;
    case PreviewButton: ShowPreview(); return true;
    case PageMode:
        if (info.code == CommandCode::SelectionChanged) {
            document_.template_pages.page_mode = std::max(0, mode_.GetCurSel(nullptr));
            ShowPageModeControls();
        }
        return true;
    default: break;
    }
    // Typed values are stored at once.
    if (info.code == CommandCode::TextChanged) {
        // Translates command ids to the controls that OnControlNotify compares with its sender.
        // The code passed is 0 and not the focus-lost one, so copies and spacings are stored
        // without their text being rewritten under the user's cursor.
        const std::pair<int, CQN_Control*> boxes[] = {
            {StartBox, &start_},       {CopiesBox, &copies_},   {ColumnsBox, &columns_},
            {RowsBox, &rows_},         {PagesBox, &pages_},     {FirstPageBox, &first_},
            {LastPageBox, &last_},     {ColumnSpacing, &columnSpacing_}, {RowSpacing, &rowSpacing_}};
        for (const auto& [boxId, box] : boxes)
            if (boxId == id)
                return OnControlNotify(0, box);
    }
    return false;
}
