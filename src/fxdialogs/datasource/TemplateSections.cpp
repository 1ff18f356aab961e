#include "fxdialogs/datasource/TemplateSections.h"

#include "document/Document.h"
#include "document/datasource/DataSourceList.h"
#include "foundation/system/Calendar.h"
#include "fxdialogs/datasource/TemplateDialog.h"
#include "ui/files/FileDialog.h"
#include "ui/files/FileFilters.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr const char* kMonths[] = {"1 (jan)", "2 (feb)", "3 (mar)", "4 (apr)", "5 (may)",  "6 (jun)",
                                   "7 (jul)", "8 (aug)", "9 (sep)", "10 (oct)", "11 (nov)", "12 (dec)"};
constexpr const char* kDateFormats[] = {"(Custom)",       "{YYYY}-{MM}-{DD}", "{MM}-{DD}-{YYYY}", "{MM}/{DD}/{YYYY}",
                                        "{MM}-{DD}-{YY}", "{MM}-{YYYY}",      "{mm} {DD} {YYYY}"};
/// The separator list's entries and the source's separator choices.
constexpr std::pair<const char*, std::int32_t> kSeparators[] = {
    {"<tab>", 3}, {", (comma)", 1}, {"; (semi-colon)", 2}};

void Fill(CQN_ControlDropList& list, std::initializer_list<const char*> entries)
{
    (void)list.ResetContent();
    for (const char* entry : entries)
        (void)list.AddString(CQN_WideString(entry));
}

void SetStepArrows(CQN_ControlEditBox& box)
{
    box.SetInputMode(EditInputMode::UnsignedInteger);
    box.AddSpinArrows(1, 1000, 1);
}

} // namespace

bool ReadDecimal(const CQN_WideString& text, std::int32_t& value)
{
    const std::string digits = text.ToUtf8String();
    if (digits.empty())
        return false;
    const char* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, value, 10);
    return error == std::errc() && last == end;
}

// ---------------------------------------------------------------------------
// Code

Layout CQN_VeskTemplateSectionUI_Code::Template()
{
    return Column({
        Form({{"Code:", Edit(CodeBox).Chars(24)}}),
        Row({CheckBox(AutoIncrement, "Auto Increment"), Edit(StepBox).Chars(6).Name("Step")}),
        Stretch(),
    })
        .Resizable();
}

bool CQN_VeskTemplateSectionUI_Code::AttachControls()
{
    Bind(code_, CodeBox);
    Bind(autoIncrement_, AutoIncrement);
    Bind(step_, StepBox);
    return true;
}

bool CQN_VeskTemplateSectionUI_Code::LoadControls()
{
    working_.SetAutoIncrement(true);
    working_.SetIncrementStep(1);
    SetStepArrows(step_);
    return true;
}

void CQN_VeskTemplateSectionUI_Code::ShowValues()
{
    if (const auto* selected = dynamic_cast<const CQN_VeskTemplateDataSourceCode*>(owner_.SelectedSource())) {
        working_.code = selected->code;
        working_.SetAutoIncrement(selected->GetAutoIncrement());
        working_.SetIncrementStep(selected->GetIncrementStep());
    }
    (void)code_.SetText(working_.code, true);
    autoIncrement_.SetCheck(working_.GetAutoIncrement());
    (void)step_.SetInt(working_.GetIncrementStep(), true);
    step_.Show(working_.GetAutoIncrement());
}

bool CQN_VeskTemplateSectionUI_Code::ReadValues()
{
    const CQN_WideString code = code_.GetFullText();
    if (code.IsEmpty())
        return false;
    working_.code = code;
    if (std::int32_t step = 0; ReadDecimal(step_.GetFullText(), step))
        working_.SetIncrementStep(step);
    auto built = std::make_unique<CQN_VeskTemplateDataSourceCode>();
    built->code = working_.code;
    built->SetAutoIncrement(working_.GetAutoIncrement());
    built->SetIncrementStep(working_.GetIncrementStep());
    built_ = std::move(built);
    return true;
}

bool CQN_VeskTemplateSectionUI_Code::OnCommand(int id, const CQN_CommandInfo&)
{
    if (id != AutoIncrement)
        return false;
    working_.SetAutoIncrement(autoIncrement_.IsChecked());
    step_.Show(working_.GetAutoIncrement());
    return true;
}

bool CQN_VeskTemplateSectionUI_Code::OnControlNotify(int code, CQN_Control* sender)
{
    if (sender == &code_ && code == kNotifyFocusLost && !code_.GetFullText().IsEmpty()) {
        working_.code = code_.GetFullText();
        return true;
    }
    if (sender == &step_) {
        if (std::int32_t step = 0; ReadDecimal(step_.GetFullText(), step))
            working_.SetIncrementStep(step);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// CSV

CQN_VeskTemplateSectionUI_Csv::CQN_VeskTemplateSectionUI_Csv(CQN_VeskTemplateDialog& owner)
    : CQN_VeskTemplateSectionUI(owner)
{
}

CQN_VeskTemplateSectionUI_Csv::~CQN_VeskTemplateSectionUI_Csv()
{
    // The working source only borrows the chosen file.
    working_.data_file = nullptr;
}

Layout CQN_VeskTemplateSectionUI_Csv::Template()
{
    return Column({
        Row({Label("File:"), DropDown(FileList).Grow(1).Name("File"), Button(Choose, "Choose...")}),
        Row({Label(FileInfo, "").Chars(24).Grow(1), Button(ViewDataButton, "View Data")}),
        ListView(DataTable).MinSize(300, 50).Name("Data"),
        Form({{"Separator:", Row({DropDown(Separator).Name("Separator"),
                                  Edit(CustomSeparator).Chars(4).Name("Custom separator").Hidden(),
                                  CheckBox(Trim, "Trim spaces"), Stretch()})},
              {"Start Column:", Row({DropDown(StartColumnMode).FixedWidth().Name("Start column by"),
                                     Edit(StartColumn).Chars(6).Name("Start column"), Stretch()})},
              {"Start Row:", Row({DropDown(StartRowMode).FixedWidth().Name("Start row by"),
                                  Edit(StartRow).Chars(6).Name("Start row"), Stretch()})},
              {"Data Type:", Row({DropDown(DataType).Name("Data type"), Stretch()})}}),
        Row({CheckBox(ConvertCase, "Convert Case"), DropDown(CaseList).Name("Case"), Stretch()}),
        Row({CheckBox(ColumnHeader, "Has Column Header"), CheckBox(RowHeader, "Has Row Header"), Stretch()}),
        Row({CheckBox(AutoIncrement, "Auto Increment"), DropDown(Direction).Name("Increment direction"),
             Edit(StepBox).Chars(6).Name("Step"), Stretch()}),
        CheckBox(ShowAll, "Show all data").Hidden(),
        Stretch(),
    })
        .Resizable();
}

bool CQN_VeskTemplateSectionUI_Csv::AttachControls()
{
    Bind(files_, FileList);
    Bind(choose_, Choose);
    Bind(info_, FileInfo);
    Bind(view_, ViewDataButton);
    Bind(table_, DataTable);
    Bind(separator_, Separator);
    Bind(customSeparator_, CustomSeparator);
    Bind(trim_, Trim);
    Bind(columnMode_, StartColumnMode);
    Bind(startColumn_, StartColumn);
    Bind(columnHeader_, ColumnHeader);
    Bind(rowMode_, StartRowMode);
    Bind(startRow_, StartRow);
    Bind(rowHeader_, RowHeader);
    Bind(autoIncrement_, AutoIncrement);
    Bind(direction_, Direction);
    Bind(step_, StepBox);
    Bind(dataType_, DataType);
    Bind(convertCase_, ConvertCase);
    Bind(caseList_, CaseList);
    Bind(showAll_, ShowAll);
    return true;
}

bool CQN_VeskTemplateSectionUI_Csv::LoadControls()
{
    RefreshFileList();
    (void)separator_.ResetContent();
    for (const auto& [text, choice] : kSeparators)
        (void)separator_.AddString(CQN_WideString(text));
    Fill(columnMode_, {"#", "Name"});
    Fill(rowMode_, {"#", "Name"});
    Fill(direction_, {"Row", "Column"});
    Fill(dataType_, {"Color", "Image", "Text"});
    Fill(caseList_, {"UPPERCASE", "lowercase"});
    SetStepArrows(step_);
    customSeparator_.Show(false);
    showAll_.Show(false);
    return true;
}

void CQN_VeskTemplateSectionUI_Csv::RefreshFileList()
{
    (void)files_.ResetContent();
    (void)files_.AddString(CQN_WideString("Choose new file"));
    const CQN_VeskTemplateDataSourceList* list = owner_.List();
    if (list != nullptr && list->files != nullptr)
        for (const auto& file : list->files->files)
            (void)files_.AddString(file->GetFileName());
    (void)files_.SetCurSel(ChosenEntry());
}

int CQN_VeskTemplateSectionUI_Csv::ChosenEntry() const
{
    const CQN_VeskTemplateDataSourceList* list = owner_.List();
    if (chosen_ == nullptr || list == nullptr || list->files == nullptr)
        return 0;
    for (std::size_t i = 0; i < list->files->files.size(); ++i)
        if (list->files->files[i]->id == chosen_->id && list->files->files[i].get() == chosen_)
            return static_cast<int>(i) + 1;
    return 0;
}

void CQN_VeskTemplateSectionUI_Csv::ShowFileInfo()
{
    if (chosen_ == nullptr) {
        (void)info_.SetText(CQN_WideString());
        choose_.Enable(true);
        view_.Enable(false);
        return;
    }
    const int rows = chosen_->table != nullptr ? chosen_->table->row_count : 0;
    const int columns = chosen_->table != nullptr ? chosen_->table->first_row_cells : 0;
    (void)info_.SetTextFormat(true, "%s (%d rows, %d col)", chosen_->GetFileName(), rows, columns);
    const int entry = ChosenEntry();
    (void)files_.SetCurSel(entry);
    choose_.Enable(entry == 0);
    view_.Enable(true);
}

void CQN_VeskTemplateSectionUI_Csv::ShowValues()
{
    if (const auto* selected = dynamic_cast<const CQN_VeskTemplateDataSourceCsv*>(owner_.SelectedSource())) {
        working_.CopySettings(*selected);
        auto* file = dynamic_cast<CQN_VeskTemplateDataSourceFileCsv*>(selected->data_file);
        if (file != nullptr) {
            chosen_ = file;
            unlisted_.reset();
        }
    }
    working_.data_file = nullptr; // the pane's chosen file stands for it
    RefreshFileList();
    ShowFileInfo();
    trim_.SetCheck(working_.trim);
    columnHeader_.SetCheck(working_.header_row);
    rowHeader_.SetCheck(working_.header_column);
    int separator = -1;
    for (std::size_t i = 0; i < std::size(kSeparators); ++i)
        if (kSeparators[i].second == working_.separator_choice)
            separator = static_cast<int>(i);
    (void)separator_.SetCurSel(separator);
    (void)columnMode_.SetCurSel(working_.start_column_type);
    if (working_.start_column_type == 0)
        (void)startColumn_.SetInt(working_.start_column, true);
    else
        (void)startColumn_.SetText(working_.start_column_name, true);
    (void)rowMode_.SetCurSel(working_.start_row_type);
    if (working_.start_row_type == 0)
        (void)startRow_.SetInt(working_.start_row, true);
    else
        (void)startRow_.SetText(working_.start_row_name, true);
    autoIncrement_.SetCheck(working_.GetAutoIncrement());
    (void)direction_.SetCurSel(working_.increment_direction);
    (void)step_.SetInt(working_.GetIncrementStep(), true);
    direction_.Show(working_.GetAutoIncrement());
    step_.Show(working_.GetAutoIncrement());
    (void)dataType_.SetCurSel(static_cast<int>(working_.data_type));
    convertCase_.SetCheck(working_.case_type != 0);
    caseList_.Show(working_.case_type != 0);
    if (working_.case_type != 0)
        (void)caseList_.SetCurSel(working_.case_type - 1);
    EmptyTable();
}

void CQN_VeskTemplateSectionUI_Csv::EmptyTable()
{
    (void)table_.DeleteAllItems();
    (void)table_.SetColumns({CQN_WideString()}); // the row numbers' column alone
}

bool CQN_VeskTemplateSectionUI_Csv::LoadCsvFile(const CQN_FilePath& path)
{
    auto table = std::make_unique<CQN_CsvTable>();
    CQN_CsvOptions options;
    options = working_.GetCsvOptions();
    if (!table->LoadSummary(path, options))
        return false; // the pane keeps what it had
    CQN_VeskTemplateDataSourceFileCsv* entry = chosen_;
    if (entry == nullptr) {
        unlisted_ = std::make_unique<CQN_VeskTemplateDataSourceFileCsv>();
        entry = unlisted_.get();
    }
    entry->table = std::move(table);
    entry->path = path;
    entry->name = entry->GetFileName();
    chosen_ = entry;
    RefreshFileList();
    ShowFileInfo();
    EmptyTable();
    return true;
}

void CQN_VeskTemplateSectionUI_Csv::OnFileChosen()
{
    const int index = files_.GetCurSel(nullptr);
    const CQN_VeskTemplateDataSourceList* list = owner_.List();
    CQN_VeskTemplateDataSourceFileCsv* file = nullptr;
    if (index > 0 && list != nullptr && list->files != nullptr &&
        static_cast<std::size_t>(index - 1) < list->files->files.size())
        file = dynamic_cast<CQN_VeskTemplateDataSourceFileCsv*>(list->files->files[index - 1].get());
    if (file == nullptr || file->file_kind != 0) {
        chosen_ = nullptr;
        (void)info_.SetText(CQN_WideString());
        choose_.Enable(true);
        view_.Enable(false);
        return;
    }
    chosen_ = file;
    unlisted_.reset();
    ShowFileInfo();
}

void CQN_VeskTemplateSectionUI_Csv::ViewData()
{
    EmptyTable();
    if (chosen_ == nullptr)
        return;
    auto table = std::make_unique<CQN_CsvTable>();
    const CQN_CsvOptions options = working_.GetCsvOptions();
    if (!table->LoadSummary(chosen_->path, options) || !table->LoadRows(options))
        return;
    std::size_t columns = 0;
    for (const auto& row : table->rows)
        columns = std::max(columns, row.size());
    std::vector<CQN_WideString> headers{CQN_WideString()};
    for (std::size_t c = 0; c < columns; ++c) {
        CQN_WideString header;
        header.Format("%d", static_cast<int>(c + 1));
        headers.push_back(header);
    }
    (void)table_.SetColumns(headers);
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text;
        item.item = static_cast<int>(r);
        item.text.Format("%d", static_cast<int>(r + 1));
        const int row = table_.InsertItem(item);
        for (std::size_t c = 0; c < columns; ++c) {
            CQN_ListViewItem cell;
            cell.mask = CQN_ListViewItem::Text;
            cell.item = row;
            cell.subItem = static_cast<int>(c + 1);
            if (c < table->rows[r].size())
                cell.text = table->rows[r][c];
            (void)table_.SetItem(cell);
        }
    }
    chosen_->table = std::move(table);
}

bool CQN_VeskTemplateSectionUI_Csv::ReadValues()
{
    CQN_VeskTemplateDataSourceList* list = owner_.List();
    if (chosen_ == nullptr || list == nullptr || list->files == nullptr)
        return false;
    // The document's list takes a file it does not hold yet; an equal file
    // that it holds stands for it.
    CQN_VeskTemplateDataSourceFile* listed = chosen_;
    if (unlisted_ != nullptr && chosen_ == unlisted_.get()) {
        std::unique_ptr<CQN_VeskTemplateDataSourceFile> file = std::move(unlisted_);
        listed = AddTemplateDataFile(*list->files, file);
        if (file != nullptr) // an equal file was listed already
            unlisted_.reset(static_cast<CQN_VeskTemplateDataSourceFileCsv*>(file.release()));
        chosen_ = dynamic_cast<CQN_VeskTemplateDataSourceFileCsv*>(listed);
    }
    working_.trim = trim_.IsChecked();
    working_.header_row = columnHeader_.IsChecked();
    working_.header_column = rowHeader_.IsChecked();
    working_.data_type = static_cast<CQN_VeskTemplateDataSourceCsv::DataType>(std::max(0, dataType_.GetCurSel(nullptr)));
    // A custom separator, which this pane does not offer, stays as it is.
    if (const int separator = separator_.GetCurSel(nullptr);
        separator >= 0 && static_cast<std::size_t>(separator) < std::size(kSeparators))
        working_.separator_choice = kSeparators[separator].second;
    working_.start_column_type = std::max(0, columnMode_.GetCurSel(nullptr));
    if (working_.start_column_type == 0)
        (void)ReadDecimal(startColumn_.GetFullText(), working_.start_column);
    else
        working_.start_column_name = startColumn_.GetFullText();
    working_.start_row_type = std::max(0, rowMode_.GetCurSel(nullptr));
    if (working_.start_row_type == 0)
        (void)ReadDecimal(startRow_.GetFullText(), working_.start_row);
    else
        working_.start_row_name = startRow_.GetFullText();
    working_.SetAutoIncrement(autoIncrement_.IsChecked());
    if (working_.GetAutoIncrement()) {
        working_.increment_direction = std::max(0, direction_.GetCurSel(nullptr));
        if (std::int32_t step = 0; ReadDecimal(step_.GetFullText(), step))
            working_.SetIncrementStep(step);
    }
    working_.case_type = convertCase_.IsChecked() ? std::max(0, caseList_.GetCurSel(nullptr)) + 1 : 0;
    auto built = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
    built->CopySettings(working_);
    built->data_file = listed;
    built_ = std::move(built);
    return true;
}

void CQN_VeskTemplateSectionUI_Csv::OnSourceAdded()
{
    RefreshFileList();
    ShowValues();
}

bool CQN_VeskTemplateSectionUI_Csv::OnCommand(int id, const CQN_CommandInfo& info)
{
    switch (id) {
    case Trim: working_.trim = trim_.IsChecked(); return true;
    case ColumnHeader: working_.header_row = columnHeader_.IsChecked(); return true;
    case RowHeader: working_.header_column = rowHeader_.IsChecked(); return true;
    case AutoIncrement:
        working_.SetAutoIncrement(autoIncrement_.IsChecked());
        direction_.Show(working_.GetAutoIncrement());
        step_.Show(working_.GetAutoIncrement());
        return true;
    case ConvertCase:
        caseList_.Show(convertCase_.IsChecked());
        if (convertCase_.IsChecked() && caseList_.GetCurSel(nullptr) < 0)
            (void)caseList_.SetCurSel(0);
        working_.case_type = convertCase_.IsChecked() ? std::max(0, caseList_.GetCurSel(nullptr)) + 1 : 0;
        return true;
    default: break;
    }
    if (info.code != CommandCode::SelectionChanged && id != Choose && id != ViewDataButton)
        return false;
    switch (id) {
    case DataType:
        working_.data_type = static_cast<CQN_VeskTemplateDataSourceCsv::DataType>(std::max(0, dataType_.GetCurSel(nullptr)));
        return true;
    case StartColumnMode: working_.start_column_type = std::max(0, columnMode_.GetCurSel(nullptr)); return true;
    case StartRowMode: working_.start_row_type = std::max(0, rowMode_.GetCurSel(nullptr)); return true;
    case CaseList: working_.case_type = caseList_.GetCurSel(nullptr) + 1; return true;
    case Separator:
        if (const int separator = separator_.GetCurSel(nullptr);
            separator >= 0 && static_cast<std::size_t>(separator) < std::size(kSeparators))
            working_.separator_choice = kSeparators[separator].second;
        if (chosen_ != nullptr) {
            const CQN_FilePath path = chosen_->path;
            (void)LoadCsvFile(path);
        }
        return true;
    case FileList: OnFileChosen(); return true;
    case ViewDataButton: ViewData(); return true;
    case Choose: {
        auto request = std::make_unique<CQN_FileDialogRequest>();
        request->flags = FileRequestFlag::Filters;
        (void)AddFileFilterGroup(request->filters, CQN_WideString("CSV Files (*.csv)"),
                                 CQN_WideStringList{CQN_WideString("*.csv")});
        (void)AddAllFilesFilter(request->filters);
        CQN_FileOpenDialog chooser;
        CQN_FilePath picked;
        (void)chooser.Run(std::move(request), this, [&picked](CQN_FileDialog* dialog) {
            if (dialog->GetResult() != nullptr && dialog->GetResult()->ok)
                picked = dialog->GetResult()->path;
        });
        chooser.Finish();
        if (!picked.IsEmpty())
            (void)LoadCsvFile(picked);
        return true;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// Date

CQN_VeskTemplateSectionUI_Date::CQN_VeskTemplateSectionUI_Date(CQN_VeskTemplateDialog& owner)
    : CQN_VeskTemplateSectionUI(owner)
{
}

Layout CQN_VeskTemplateSectionUI_Date::Template()
{
    return Column({
        Form({{"Format:", DropDown(FormatList)}}),
        Edit(CustomFormat).Chars(24).Name("Custom format"),
        Form({{"Date:", DropDown(StartType).Name("Date")},
              {"", Row({Edit(YearBox).Chars(6).Name("Year"), DropDown(MonthList).Name("Month"),
                        DropDown(DayList).Name("Day"), Stretch()})}}),
        Row({CheckBox(AutoIncrement, "Auto Increment"), DropDown(UnitList).Name("Increment unit"),
             Edit(StepBox).Chars(6).Name("Step"), Stretch()}),
        Label(Sample, "").Chars(30).Wrap(),
        Stretch(),
    })
        .Resizable();
}

bool CQN_VeskTemplateSectionUI_Date::AttachControls()
{
    Bind(format_, FormatList);
    Bind(custom_, CustomFormat);
    Bind(startType_, StartType);
    Bind(year_, YearBox);
    Bind(month_, MonthList);
    Bind(day_, DayList);
    Bind(autoIncrement_, AutoIncrement);
    Bind(unit_, UnitList);
    Bind(step_, StepBox);
    Bind(sample_, Sample);
    return true;
}

bool CQN_VeskTemplateSectionUI_Date::LoadControls()
{
    (void)format_.ResetContent();
    for (const char* format : kDateFormats)
        (void)format_.AddString(CQN_WideString(format));
    Fill(startType_, {"Custom", "Now"});
    (void)month_.ResetContent();
    for (const char* month : kMonths)
        (void)month_.AddString(CQN_WideString(month));
    Fill(unit_, {"Years", "Months", "Days"});
    year_.SetInputMode(EditInputMode::UnsignedInteger);
    year_.AddSpinArrows(1, 3000, 1);
    SetStepArrows(step_);
    // The number boxes report every change, from the keyboard or the arrows,
    // so the sample and the day list follow the year as it is typed.
    for (CQN_ControlEditBox* box : {&year_, &step_})
        box->valueEvent.ConnectOnly(
            [this](CQN_ControlEditBox* changed) { (void)OnControlNotify(0, changed); });
    return true;
}

void CQN_VeskTemplateSectionUI_Date::FillDays(int year, int month)
{
    (void)day_.ResetContent();
    for (int d = 1; d <= DaysInMonth({year, 1, 1}, month); ++d) {
        CQN_WideString text;
        text.Format("%d", d);
        (void)day_.AddString(text);
    }
}

void CQN_VeskTemplateSectionUI_Date::ShowDate(const CQN_VeskDate& date)
{
    (void)year_.SetInt(date.year, true);
    (void)month_.SetCurSel(date.month - 1);
    FillDays(date.year, date.month);
    (void)day_.SetCurSel(std::min(date.day, DaysInMonth({date.year, 1, 1}, date.month)) - 1);
}

void CQN_VeskTemplateSectionUI_Date::EnableDateControls()
{
    const bool custom = working_.start_type == 0;
    year_.Enable(custom);
    month_.Enable(custom);
    day_.Enable(custom);
}

void CQN_VeskTemplateSectionUI_Date::ShowIncrementControls()
{
    unit_.Show(working_.GetAutoIncrement());
    step_.Show(working_.GetAutoIncrement());
}

void CQN_VeskTemplateSectionUI_Date::UpdateSample()
{
    CQN_VeskTemplateDataSourceDate copy;
    copy.CopySettings(working_);
    copy.now = working_.now;
    CQN_WideString text;
    copy.GetPreviewText(text);
    (void)sample_.SetText(text);
}

void CQN_VeskTemplateSectionUI_Date::ShowValues()
{
    if (const auto* selected = dynamic_cast<const CQN_VeskTemplateDataSourceDate*>(owner_.SelectedSource()))
        working_.CopySettings(*selected);
    (void)format_.SetCurSel(working_.format_code);
    CQN_WideString pattern;
    working_.GetFormatPattern(pattern, working_.format_code);
    (void)custom_.SetText(pattern, true);
    custom_.Show(working_.format_code == 0);
    (void)startType_.SetCurSel(working_.start_type);
    CQN_VeskDate start;
    working_.GetStartDate(start);
    ShowDate(start);
    EnableDateControls();
    autoIncrement_.SetCheck(working_.GetAutoIncrement());
    (void)unit_.SetCurSel(static_cast<int>(working_.unit));
    (void)step_.SetInt(working_.GetIncrementStep(), true);
    ShowIncrementControls();
    UpdateSample();
}

void CQN_VeskTemplateSectionUI_Date::ReadDate()
{
    std::int32_t year = 0;
    if (!ReadDecimal(year_.GetFullText(), year) || year < 1 || year > 9999)
        return;
    const int month = std::clamp(month_.GetCurSel(nullptr) + 1, 1, 12);
    const int day = std::clamp(day_.GetCurSel(nullptr) + 1, 1, DaysInMonth({year, 1, 1}, month));
    FillDays(year, month);
    (void)day_.SetCurSel(day - 1);
    working_.year = static_cast<std::uint16_t>(year);
    working_.month = static_cast<std::uint8_t>(month);
    working_.day = static_cast<std::uint8_t>(day);
    working_.hour = working_.minute = working_.second = 0;
}

bool CQN_VeskTemplateSectionUI_Date::ReadValues()
{
    working_.format_code = std::max(0, format_.GetCurSel(nullptr));
    if (working_.format_code == 0 && !custom_.GetFullText().IsEmpty())
        working_.custom_pattern = custom_.GetFullText();
    working_.start_type = std::max(0, startType_.GetCurSel(nullptr));
    if (working_.start_type == 0)
        ReadDate();
    working_.SetAutoIncrement(autoIncrement_.IsChecked());
    if (working_.GetAutoIncrement()) {
        working_.unit = static_cast<CQN_VeskTemplateDataSourceDate::Unit>(std::max(0, unit_.GetCurSel(nullptr)));
        if (std::int32_t step = 0; ReadDecimal(step_.GetFullText(), step))
            working_.SetIncrementStep(step);
    }
    auto built = std::make_unique<CQN_VeskTemplateDataSourceDate>();
    built->CopySettings(working_);
    built_ = std::move(built);
    return true;
}

bool CQN_VeskTemplateSectionUI_Date::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == AutoIncrement) {
        working_.SetAutoIncrement(autoIncrement_.IsChecked());
        ShowIncrementControls();
        return true;
    }
    if (info.code == CommandCode::TextChanged && (id == YearBox || id == StepBox || id == CustomFormat))
        return OnControlNotify(0, id == YearBox   ? static_cast<CQN_Control*>(&year_)
                                  : id == StepBox ? static_cast<CQN_Control*>(&step_)
                                                  : static_cast<CQN_Control*>(&custom_));
    if (info.code != CommandCode::SelectionChanged)
        return false;
    switch (id) {
    case MonthList:
    case DayList:
        ReadDate();
        UpdateSample();
        return true;
    case UnitList:
        working_.unit = static_cast<CQN_VeskTemplateDataSourceDate::Unit>(std::max(0, unit_.GetCurSel(nullptr)));
        return true;
    case FormatList:
        working_.format_code = std::max(0, format_.GetCurSel(nullptr));
        custom_.Show(working_.format_code == 0);
        // The pattern the box shows is the one Add takes (see ReadValues).
        if (working_.format_code == 0 && !custom_.GetFullText().IsEmpty())
            working_.custom_pattern = custom_.GetFullText();
        UpdateSample();
        return true;
    case StartType:
        working_.start_type = std::max(0, startType_.GetCurSel(nullptr));
        if (working_.start_type == 1) {
            CQN_VeskDate today;
            working_.GetStartDate(today);
            ShowDate(today);
        }
        EnableDateControls();
        UpdateSample();
        return true;
    default: return false;
    }
}

bool CQN_VeskTemplateSectionUI_Date::OnControlNotify(int, CQN_Control* sender)
{
    if (sender == &year_) {
        ReadDate();
        UpdateSample();
        return true;
    }
    if (sender == &custom_) {
        working_.custom_pattern = custom_.GetFullText();
        UpdateSample();
        return true;
    }
    if (sender == &step_) {
        if (std::int32_t step = 0; ReadDecimal(step_.GetFullText(), step))
            working_.SetIncrementStep(step);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Text

Layout CQN_VeskTemplateSectionUI_Text::Template()
{
    return Column({Label("Format:"), TextEdit(FormatBox).Lines(5).Chars(32).Name("Format")});
}

bool CQN_VeskTemplateSectionUI_Text::AttachControls()
{
    Bind(text_, FormatBox);
    return true;
}

void CQN_VeskTemplateSectionUI_Text::ShowValues()
{
    if (const auto* selected = dynamic_cast<const CQN_VeskTemplateDataSourceText*>(owner_.SelectedSource()))
        (void)text_.SetTextView(selected->text);
}

bool CQN_VeskTemplateSectionUI_Text::ReadValues()
{
    CQN_WideString text;
    (void)text_.GetTextView(text);
    auto built = std::make_unique<CQN_VeskTemplateDataSourceText>();
    built->text = text;
    if (text.Length() > kMaxTextLength)
        (void)built->text.Assign(text.View().substr(0, kMaxTextLength));
    built_ = std::move(built);
    return true;
}
