// Template data sources: CSV cells, codes, texts, dates, the list file, and
// writing a value into a text object.

#include "document/ShapeCodec.h"
#include "model/FontFixtures.h"
#include "model/TextFixtures.h"

#include "document/Document.h"
#include "document/datasource/DataSources.h"

#include "imaging/codecs/Png.h"
#include "model/image/ObjectImage.h"
#include "model/text/ObjectGroupText.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

namespace {

// Checks the write with EXPECT because gtest's ASSERT macros need a function that returns void.
// The path comes back even after a failed write, so the caller's own check on reading the file
// fails next. A test that uses the same name again, as the stored-path test does on each turn of
// its loop, relies on the old contents being replaced.
CQN_FilePath WriteTemp(const std::string& name, std::string_view bytes)
{
    CQN_FilePath p;
    p.SetToTempFolder();
    p.AppendComponent(name);
    EXPECT_TRUE(p.WriteData(bytes, true));
    return p;
}

// Puts the counter at 0, 1, 2 and so on before each read, so the outcome does not depend on where
// the source stood before or on whether a read advances it. The source keeps the moved counter
// afterwards. Each read gets a fresh string, so a value cannot carry over from the record before.
std::vector<std::string> Values(CQN_VeskTemplateDataSourceCsv& csv, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        csv.SetCounter(i);
        CQN_WideString v;
        csv.GetCurrentValue(v);
        out.push_back(v.ToUtf8String());
    }
    return out;
}

TEST(CsvSource, EmptyCellsKeepTheirColumns)
{
    const CQN_FilePath file = WriteTemp("people.csv", "Name,City\r\nAnn,Rome\r\n,Bern\r\nBob,Oslo\r\n");
    CQN_VeskTemplateDataSourceCsv csv;
    ASSERT_TRUE(csv.AttachFile(file));
    csv.header_row = true;
    csv.SetAutoIncrement(true);
    csv.start_column = 1;
    // With the header row skipped, counter 0 is Ann, 1 is the blank cell before Bern, 2 is Bob,
    // and 3 lies past the last row and reads as empty. A reader that dropped blank cells would put
    // Bern in column 1.
    EXPECT_EQ(Values(csv, 4), (std::vector<std::string>{"Ann", "", "Bob", ""}));
    csv.start_column = 2;
    EXPECT_EQ(Values(csv, 3), (std::vector<std::string>{"Rome", "Bern", "Oslo"}));

    csv.start_column_type = 1; // by name: the column found is the column used
    csv.start_column_name = CQN_WideString("City");
    EXPECT_EQ(Values(csv, 1), (std::vector<std::string>{"Rome"}));

    // Without a header row the first line counts as data, so the same counter 0 that gave the
    // first person now gives the heading itself.
    csv.start_column_type = 0;
    csv.header_row = false;
    csv.start_column = 1;
    EXPECT_EQ(Values(csv, 2), (std::vector<std::string>{"Name", "Ann"}));
}

// A spreadsheet's CSV quotes a cell that holds the separator, a quote or a
// line break; the rows are those any CSV reader gives.
TEST(CsvSource, QuotedCellsKeepTheirSeparatorsQuotesAndLineBreaks)
{
    // Four traps in one file: a byte order mark that must not end up in the first heading, doubled
    // quotes that stand for one, a line break inside a quoted cell that must not start a fifth
    // row, and a last row without a line end.
    const CQN_FilePath file = WriteTemp(
        "quoted.csv",
        "\xEF\xBB\xBFName,City\r\n\"Smith, John\",\"He said \"\"hi\"\"\"\r\nAnn,\"Os\nlo\"\r\nBob,Bern");
    CQN_CsvTable table;
    ASSERT_TRUE(table.LoadSummary(file, CQN_CsvOptions{}));
    EXPECT_EQ(table.row_count, 4) << "the summary, which the dialog shows, counts the same rows";
    // LoadRows is given no path: it reads the file named to LoadSummary above, so the two calls
    // have to keep this order.
    ASSERT_TRUE(table.LoadRows(CQN_CsvOptions{}));
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : table.rows) {
        rows.emplace_back();
        for (const CQN_WideString& cell : row)
            rows.back().push_back(cell.ToUtf8String());
    }
    EXPECT_EQ(rows,
              (std::vector<std::vector<std::string>>{
                  {"Name", "City"}, {"Smith, John", "He said \"hi\""}, {"Ann", "Os\nlo"}, {"Bob", "Bern"}}));
}

// The sample runs from the start cell either down a column or along a row, and joins what it finds
// with commas whatever separator the file uses: the line a;b;c shows as a,b,c.
TEST(CsvSource, TheSampleShowsTheFirstCellsFromTheStart)
{
    const CQN_FilePath people = WriteTemp("sample.csv", "Name,City\nAnn,Rome\nBob,Oslo\n");
    const CQN_FilePath semicolons = WriteTemp("sample2.csv", "a;b;c\n");
    struct Case
    {
        // A reference to one of the two paths above, which outlive the table of cases.
        const CQN_FilePath& file;
        // Separator 1 is the comma and 2 the semicolon. Direction 0 goes down the column and 1
        // along the row. Column and row count from 1, so column 0 names no cell and its sample is
        // empty.
        int separator, direction, column, row;
        bool headerRow, headerColumn;
        const char* sample;
    };
    // A header takes its row or column out of the sample. From row 2 along the row the cells are
    // Ann and Rome; with a header column Ann drops out and Rome is left. In the first case the
    // header row takes City away, so column 2 gives Rome and Oslo.
    for (const Case& c : std::initializer_list<Case>{
             {people, 1, 0, 2, 1, true, false, "Rome,Oslo"},
             {people, 1, 0, 1, 1, false, false, "Name,Ann,Bob"},
             {people, 1, 1, 1, 2, false, false, "Ann,Rome"},
             {people, 1, 1, 1, 2, false, true, "Rome"},
             {people, 1, 0, 0, 1, false, false, ""},
             {semicolons, 2, 0, 1, 1, false, false, "a"},
             {semicolons, 2, 1, 1, 1, false, false, "a,b,c"},
         }) {
        CQN_VeskTemplateDataSourceCsv csv;
        csv.separator_choice = c.separator;
        csv.increment_direction = c.direction;
        csv.start_column = c.column;
        csv.start_row = c.row;
        csv.header_row = c.headerRow;
        csv.header_column = c.headerColumn;
        ASSERT_TRUE(csv.AttachFile(c.file));
        CQN_WideString sample;
        csv.GetPreviewText(sample);
        EXPECT_EQ(sample.ToUtf8String(), c.sample) << c.sample;
    }
}

TEST(CsvSource, AMissingFileIsRelinkedToItsReplacement)
{
    CQN_VeskTemplateDataSourceList list;
    // Data file lists are made and deleted by number. Each test uses numbers of its own and
    // deletes its lists at the end, so that one test's files do not turn up in another's.
    list.files = CreateTemplateDataFileList(9100);
    auto csv = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
    // The list takes ownership of the source below; this plain pointer stays usable for as long as
    // the source is in the list.
    CQN_VeskTemplateDataSourceCsv* source = csv.get();
    // Attaching a file that is not there fails, yet the source remembers the path. Relinking
    // depends on that, since it finds the source by its old path.
    EXPECT_FALSE(csv->AttachFile(CQN_FilePath("/nowhere/people.csv")));
    ASSERT_TRUE(AddTemplateDataSource(list, std::move(csv), 0));
    const CQN_FilePath found = WriteTemp("found.csv", "Zoe\n");
    // Each pair gives the old path and its replacement, and the result counts the files relinked.
    // The checks that follow show that the source has both the new path and the new rows.
    EXPECT_EQ(RelinkMissingDataFiles(list, {{CQN_FilePath("/nowhere/people.csv"), found}}), 1);
    EXPECT_EQ(source->CsvFile()->path.GetPathUtf8(), found.GetPathUtf8());
    EXPECT_EQ(Values(*source, 1), (std::vector<std::string>{"Zoe"}));
    DeleteTemplateDataFileList(9100);
}

TEST(CsvSource, AnEmptyTextCellStillUsesUpItsRecord)
{
    const CQN_FilePath file = WriteTemp("gaps.csv", "Ann,1\n,2\nBob,3\n");
    CQN_VeskTemplateDataSourceCsv csv;
    ASSERT_TRUE(csv.AttachFile(file));
    csv.SetAutoIncrement(true);
    // Counter 1 is the second row, whose first cell is blank. If the failed write left the counter
    // there, every later object would meet the same blank cell and Bob would not be reached.
    csv.SetCounter(1);
    CQN_VeskObjectGroupText text;
    EXPECT_FALSE(csv.ApplyToObject(text)) << "nothing to write";
    EXPECT_EQ(csv.GetCounter(), 2) << "the next object gets the next record";
}

TEST(CsvSource, SeparatorsQuotesColoursAndCase)
{
    // Comma, semicolon and tab part cells one by one, so four commas make five cells and two tabs
    // leave a blank between them. A custom separator is a set of characters, and a run of them
    // counts as one: with semicolon and blank in the set, "a; b;;c" gives a, b and c. Text after a
    // closing quote joins its cell, so "ab"cd reads abcd.
    for (auto [line, separator, choice, cells] :
         std::initializer_list<std::tuple<const char*, const char*, int, std::vector<std::string>>>{
             {",a,,b,", "", 1, {"", "a", "", "b", ""}},
             {"a;b;c", "", 2, {"a", "b", "c"}},
             {"a\t\tb", "", 3, {"a", "", "b"}},
             {"a; b;;c", "; ", 0, {"a", "b", "c"}},
             {"\"x,y\",z", "", 1, {"x,y", "z"}},
             {"\"ab\"cd,\"\",\"a\"\"\"", "", 1, {"abcd", "", "a\""}},
             {"abc", "", 0, {"abc"}},
         }) {
        // No file is attached here. The source serves to turn the choice and the custom text into
        // the separator that the static SplitRecords takes.
        CQN_VeskTemplateDataSourceCsv csv;
        csv.separator_choice = choice;
        csv.custom_separator = CQN_WideString(separator);
        std::vector<std::string> got;
        const auto records = CQN_CsvTable::SplitRecords(CQN_WideString(line).View(), csv.GetCsvOptions().separator);
        // Has to stop the test on failure, because front() on an empty result is undefined.
        ASSERT_EQ(records.size(), 1u) << line;
        for (const CQN_WideString& c : records.front())
            got.push_back(c.ToUtf8String());
        EXPECT_EQ(got, cells) << line;
    }
    // The number sign is optional, the case of the digits does not matter, and a three-digit code
    // doubles each digit: 0a0 becomes 00AA00, whose green is hexadecimal AA, or 170 of 255.
    EXPECT_EQ(CQN_VeskTemplateDataSourceCsv::ParseColour(CQN_WideString("#0a0")),
              CQN_VeskTemplateDataSourceCsv::ParseColour(CQN_WideString("00AA00")));
    EXPECT_DOUBLE_EQ(CQN_VeskTemplateDataSourceCsv::ParseColour(CQN_WideString("#0a0")).green, 170.0 / 255);
    // Colour names are not looked up; a word that is neither a three-digit nor a six-digit code
    // gives black.
    EXPECT_EQ(CQN_VeskTemplateDataSourceCsv::ParseColour(CQN_WideString("green")),
              CQN_Color::FromRgb(0, 0, 0));
    // Each pair is read as far as its leading hexadecimal digits go.
    EXPECT_EQ(CQN_VeskTemplateDataSourceCsv::ParseColour(CQN_WideString("#1g2h3i")),
              CQN_Color::FromRgb(1.0 / 255, 2.0 / 255, 3.0 / 255));

    // The blanks around bob are dropped. Upper case is applied to the ASCII letters while the two
    // bytes of the a with diaeresis pass through unchanged, as the expected value shows.
    const CQN_FilePath file = WriteTemp("case.csv", "  bob  \nn\xC3\xA4me\n");
    CQN_VeskTemplateDataSourceCsv csv;
    ASSERT_TRUE(csv.AttachFile(file));
    csv.case_type = 1;
    csv.SetAutoIncrement(true);
    EXPECT_EQ(Values(csv, 2), (std::vector<std::string>{"BOB", "N\xC3\xA4ME"})) << "UTF-8 read as such";

    // The byte E9 would open a longer sequence in UTF-8, but a line break follows it, so the file
    // cannot be UTF-8. In Windows-1252 that byte is an e with an acute accent, which is C3 A9 once
    // converted.
    const CQN_FilePath ansi = WriteTemp("ansi.csv", "Caf\xE9\n");
    CQN_VeskTemplateDataSourceCsv old;
    ASSERT_TRUE(old.AttachFile(ansi));
    EXPECT_EQ(Values(old, 1), (std::vector<std::string>{"Caf\xC3\xA9"})) << "not UTF-8: Windows-1252";
}

TEST(CsvSource, ImagePathsKeepShortFoldersAndTheRoot)
{
    CQN_VeskTemplateDataSourceCsv csv;
    // Backslashes turn into slashes, and the steps "." and ".." are worked out: /art/./x/../ comes
    // down to /art/. The {drive} mark drops out and leaves a path from the root. A folder with a
    // one-letter name stays, and so do blanks and commas in a file name.
    for (auto [cell, path] : std::initializer_list<std::pair<const char*, const char*>>{
             {"/art/a/logo.png", "/art/a/logo.png"},
             {"D:\\art\\a7.png", "D:/art/a7.png"},
             {"/art/./x/../logo 1,2.png", "/art/logo 1,2.png"},
             {"{drive}\\data\\a.png", "/data/a.png"},
         })
        EXPECT_EQ(csv.ResolvePath(CQN_WideString(cell)).GetPathUtf8(), path) << cell;
}

// An image cell names the picture the linked image takes.
TEST(CsvSource, AnImageCellGivesTheImageItsPicture)
{
    // Sized for the larger picture, 4 by 4 pixels of three bytes; the 2 by 2 picture is written
    // from the front of the same buffer.
    const std::vector<std::uint8_t> grey(4 * 4 * 3, 128);
    CQN_FilePath small, large;
    small.SetToTempFolder();
    small.AppendComponent("cell-old.png");
    large.SetToTempFolder();
    large.AppendComponent("cell-new.png");
    ASSERT_TRUE(PngWriteToFile(2, 2, 24, grey.data(), small.GetPathUtf8()));
    ASSERT_TRUE(PngWriteToFile(4, 4, 24, grey.data(), large.GetPathUtf8()));
    const CQN_FilePath file = WriteTemp("pictures.csv", large.GetPathUtf8() + "\n");
    CQN_VeskTemplateDataSourceCsv csv;
    // Makes the source take its cell as the path of a picture instead of as text to write.
    csv.data_type = CQN_VeskTemplateDataSourceCsv::DataType::Image;
    ASSERT_TRUE(csv.AttachFile(file));
    CQN_VeskObjectImage image;
    // The image starts with the picture that is 2 pixels wide, so a width of 4 afterwards can come
    // only from the file named in the cell.
    ASSERT_TRUE(image.LoadFromFile(small));
    ASSERT_TRUE(csv.ApplyToObject(image));
    EXPECT_EQ(image.pixel_width, 4);
}

TEST(CodeSource, TrailingNumbersCountExactly)
{
    CQN_VeskTemplateDataSourceCode code;
    // The counter is added to the digits at the end of the code, and the sum is written without
    // leading zeros: A-0041 at 9 gives 41 + 9 = 50. A code that does not end in a digit stays as
    // typed. The long run of nines goes beyond a signed 64-bit integer and must still carry into a
    // new digit, and a negative counter counts down.
    for (auto [typed, counter, value] : std::initializer_list<std::tuple<const char*, int, const char*>>{
             {"A-0041", 0, "A-41"},
             {"A-0041", 9, "A-50"},
             {"LOT7", 5, "LOT12"},
             {"12AB", 3, "12AB"},
             {"0009", 1, "10"},
             {"SN99999999999999999999", 1, "SN100000000000000000000"},
             {"N10", -3, "N7"},
         }) {
        code.code = CQN_WideString(typed);
        code.SetCounter(counter);
        CQN_WideString v;
        code.GetPreviewText(v);
        EXPECT_EQ(v.ToUtf8String(), value) << typed << " at " << counter;
    }
    // Without auto increment the code is given as typed, leading zeros included. The counter still
    // stands at -3 from the last case above and plays no part.
    code.SetAutoIncrement(false);
    code.code = CQN_WideString("A-0041");
    CQN_WideString v;
    code.GetPreviewText(v);
    EXPECT_EQ(v.ToUtf8String(), "A-0041");
}

TEST(TextSource, ReferencesExpandAndNeverLoop)
{
    CQN_VeskTemplateDataSourceList list;
    auto serial = std::make_unique<CQN_VeskTemplateDataSourceCode>();
    serial->name = CQN_WideString("Serial");
    serial->code = CQN_WideString("1");
    CQN_VeskTemplateDataSource* s = serial.get();
    // A text finds the sources it refers to by name in the list it belongs to, so all three go
    // into the same list before any preview is asked for.
    ASSERT_TRUE(AddTemplateDataSource(list, std::move(serial), 0));
    auto loop = std::make_unique<CQN_VeskTemplateDataSourceText>();
    loop->name = CQN_WideString("Loop");
    loop->text = CQN_WideString("<{Loop}>");
    CQN_VeskTemplateDataSourceText* l = loop.get();
    ASSERT_TRUE(AddTemplateDataSource(list, std::move(loop), 0));
    auto text = std::make_unique<CQN_VeskTemplateDataSourceText>();
    text->name = CQN_WideString("Label");
    CQN_VeskTemplateDataSourceText* t = text.get();
    ASSERT_TRUE(AddTemplateDataSource(list, std::move(text), 0));

    // The order of the cases matters, because Serial moves on with each expansion: the first case
    // reads 1 and the second reads 2. Unknown names, names in another case and unmatched braces
    // stay as typed. Loop is expanded once inside Label, and the reference to itself within it is
    // left as text.
    for (auto [typed, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"No. {Serial} of {Total}", "No. 1 of {Total}"},
             {"{{Serial}", "{2"},
             {"{serial}", "{serial}"},
             {"a}b{c", "a}b{c"},
             {"[{Loop}]", "[<{Loop}>]"},
         }) {
        t->text = CQN_WideString(typed);
        CQN_WideString v;
        t->GetPreviewText(v);
        EXPECT_EQ(v.ToUtf8String(), value) << typed;
    }
    // Two of the cases expanded Serial, so its counter went from 0 to 2. Asking for a preview
    // therefore changes the sources that a text refers to.
    EXPECT_EQ(s->GetCounter(), 2) << "each reference advances its source";
    std::vector<CQN_VeskTemplateDataSource*> refs;
    EXPECT_EQ(l->GetReferencedSources(refs), 0) << "a text does not count itself";
}

TEST(DateSource, MonthsKeepTheDayInTheMonthAndDaysAreCalendarDays)
{
    using D = CQN_VeskTemplateDataSourceDate;
    // Move returns a new date and leaves its argument alone, so the cases below can all start from
    // the same day.
    auto move = [](CQN_VeskDate d, D::Unit u, int n) {
        const CQN_VeskDate r = D::Move(d, u, n);
        return fmt::format("{:04}-{:02}-{:02}", r.year, r.month, r.day);
    };
    const CQN_VeskDate jan31{2024, 1, 31, 22, 30, 0};
    // Months are counted from the starting day in one go and the day is cut to the length of the
    // month reached. Two months from 31 January give 31 March; going by way of 29 February would
    // give the 29th.
    EXPECT_EQ(move(jan31, D::Unit::Months, 1), "2024-02-29");
    EXPECT_EQ(move(jan31, D::Unit::Months, 2), "2024-03-31");
    EXPECT_EQ(move(jan31, D::Unit::Months, 13), "2025-02-28");
    EXPECT_EQ(move({2024, 3, 15}, D::Unit::Months, -3), "2023-12-15");
    EXPECT_EQ(move({2024, 3, 15}, D::Unit::Months, -15), "2022-12-15");
    EXPECT_EQ(move({2024, 2, 29}, D::Unit::Years, 1), "2025-02-28");
    EXPECT_EQ(move({2024, 12, 30}, D::Unit::Days, 3), "2025-01-02");
    // Much of Europe put its clocks forward on 31 March 2024. Adding 24 hours to 23:30 there would
    // land on 1 April at 00:30, so days have to be counted on the calendar and not in seconds.
    EXPECT_EQ(move({2024, 3, 30, 23, 30, 0}, D::Unit::Days, 1), "2024-03-31")
        << "a late evening stays on its day";

    const CQN_VeskDate july4{2025, 7, 4};
    // Small letters give names and capitals give numbers: {mm} is July and {MM} 07, {dd} is Friday
    // and {d} Fri. Doubled capitals pad the month and day to two digits, but {YY} does not pad, so
    // 2005 gives 5. A mark that is not known, such as {yyyy}, stays in the text.
    EXPECT_EQ(D::Format(CQN_WideString("{dd}, {mm} {D}, {YYYY}"), july4).ToUtf8String(),
              "Friday, July 4, 2025");
    EXPECT_EQ(D::Format(CQN_WideString("{MM}-{DD}-{YY} {m} {d} {yyyy}"), {2005, 5, 9}).ToUtf8String(),
              "05-09-5 May Mon {yyyy}");
    EXPECT_EQ(D::Format(CQN_WideString("{mm}"), {2025, 13, 1}).ToUtf8String(), "13")
        << "no month name past 12";

    D date;
    // Start type 0 counts from the date stored in the three fields below. Counter 1 with months as
    // the unit then moves 31 January on by one month, to the last day of February, and format code
    // 1 writes it with the year first.
    date.start_type = 0;
    date.year = 2024, date.month = 1, date.day = 31;
    date.unit = D::Unit::Months;
    date.SetAutoIncrement(true);
    date.format_code = 1;
    date.SetCounter(1);
    CQN_WideString v;
    date.GetPreviewText(v);
    EXPECT_EQ(v.ToUtf8String(), "2024-02-29");
}

TEST(DateSource, WeekdaysCarryDaysAndMonthsOverAsTheCalendarDoes)
{
    using D = CQN_VeskTemplateDataSourceDate;
    // Stored dates read from a file may lie outside their month or year.
    struct Case
    {
        CQN_VeskDate date;
        const char* weekday;
    };
    // The weekday is worked out from the date the stored one carries over to. The number fields do
    // not follow it: the next test expects 2025-04-31 to print as it stands, beside the weekday of
    // 1 May.
    for (const auto& [date, weekday] : std::initializer_list<Case>{
             {{2024, 3, 0}, "Thursday Thu"},   // 29 February 2024
             {{2024, 13, 1}, "Wednesday Wed"}, // 1 January 2025
             {{2025, 4, 31}, "Thursday Thu"},  // 1 May 2025
         })
        EXPECT_EQ(D::Format(CQN_WideString("{dd} {d}"), date).ToUtf8String(), weekday)
            << date.year << "-" << date.month << "-" << date.day;
}

TEST(DateSource, AStoredDateOutsideItsMonthIsCarriedOverByDaysAndKeptByYears)
{
    using D = CQN_VeskTemplateDataSourceDate;
    // Only a file holds such dates. Days go through the calendar, which
    // carries the day over; years clamp February alone.
    struct Case
    {
        CQN_VeskDate date;
        D::Unit unit;
        int n;
        const char* moved;
    };
    // Moving by 0 days is enough to bring a date back into the calendar, while moving by 0 years
    // leaves it as stored. 29 February 2025 counts as 1 March, and 30 days on is 31 March; 32
    // December 2024 is 1 January, and one day back is 31 December.
    for (const auto& c : std::initializer_list<Case>{
             {{2025, 4, 31, 12, 0, 0}, D::Unit::Days, 0, "2025-05-01 Thursday"},
             {{2025, 4, 31, 12, 0, 0}, D::Unit::Days, 1, "2025-05-02 Friday"},
             {{2024, 2, 30, 12, 0, 0}, D::Unit::Days, 0, "2024-03-01 Friday"},
             {{2024, 3, 0, 12, 0, 0}, D::Unit::Days, 0, "2024-02-29 Thursday"},
             {{2024, 13, 1, 12, 0, 0}, D::Unit::Days, 0, "2025-01-01 Wednesday"},
             {{2024, 12, 32, 12, 0, 0}, D::Unit::Days, -1, "2024-12-31 Tuesday"},
             {{2025, 2, 29, 12, 0, 0}, D::Unit::Days, 30, "2025-03-31 Monday"},
             {{2025, 4, 31, 12, 0, 0}, D::Unit::Years, 0, "2025-04-31 Thursday"},
             {{2025, 4, 31, 12, 0, 0}, D::Unit::Years, 1, "2026-04-31 Friday"},
             {{2024, 2, 30, 12, 0, 0}, D::Unit::Years, 1, "2025-02-28 Friday"},
         }) {
        const CQN_VeskDate moved = D::Move(c.date, c.unit, c.n);
        // The weekday is printed as well, so that a moved date whose numbers stay outside the
        // month is checked for the day it stands for.
        EXPECT_EQ(D::Format(CQN_WideString("{YYYY}-{MM}-{DD} {dd}"), moved).ToUtf8String(), c.moved)
            << c.date.year << "-" << c.date.month << "-" << c.date.day << " unit " << int(c.unit) << " by "
            << c.n;
    }
}

TEST(DataSourceList, AListFileRoundTripsAndRenamesSecondCopies)
{
    const CQN_FilePath people = WriteTemp("people2.csv", "Name,City\nAnn,Rome\n");
    CQN_VeskTemplateDataSourceList list;
    list.files = CreateTemplateDataFileList(9001);
    auto code = std::make_unique<CQN_VeskTemplateDataSourceCode>();
    code->name = CQN_WideString("Serial");
    // The ampersand and angle brackets here, and the quotes in the date pattern below, would break
    // the XML if they were written unescaped.
    code->code = CQN_WideString("A-0041 & <b>");
    code->SetIncrementStep(5);
    auto text = std::make_unique<CQN_VeskTemplateDataSourceText>();
    text->name = CQN_WideString("Label");
    text->text = CQN_WideString("No. {Serial}");
    auto date = std::make_unique<CQN_VeskTemplateDataSourceDate>();
    date->name = CQN_WideString("Day");
    date->start_type = 0;
    date->year = 2025, date->month = 7, date->day = 4;
    // Format code 0 makes the date use its custom pattern.
    date->format_code = 0;
    date->custom_pattern = CQN_WideString("{dd} \"{D}\"");
    auto csv = std::make_unique<CQN_VeskTemplateDataSourceCsv>();
    csv->name = CQN_WideString("People");
    csv->separator_choice = 2;
    csv->header_row = true;
    csv->start_column_type = 1;
    csv->start_column_name = CQN_WideString("City");
    ASSERT_TRUE(csv->AttachFile(people));
    std::vector<std::unique_ptr<CQN_VeskTemplateDataSource>> all;
    all.push_back(std::move(code));
    all.push_back(std::move(text));
    all.push_back(std::move(date));
    all.push_back(std::move(csv));
    for (auto& s : all)
        ASSERT_TRUE(AddTemplateDataSource(list, std::move(s), 0));
    auto taken = std::make_unique<CQN_VeskTemplateDataSourceCode>();
    // Names clash whatever their case, so "serial" meets the "Serial" already in the list,
    // although a text's reference to a source does mind the case.
    taken->name = CQN_WideString("serial");
    EXPECT_FALSE(AddTemplateDataSource(list, std::move(taken), 0))
        << "a taken name is refused without renaming";

    const CQN_FilePath file = WriteTemp("set.datasource", "");
    ASSERT_TRUE(WriteTemplateDataSources(list, file));
    const auto written = file.ReadData();
    const std::string xml(written->begin(), written->end());
    // Compared character for character, down to the blank before the closing bracket.
    EXPECT_NE(xml.find("<vesk_template_data_sources version_major=\"6\" version_minor=\"23\" >"),
              std::string::npos);

    CQN_VeskTemplateDataSourceList back;
    // The second list gets a file list under another number, so its CSV source has to find its
    // file from what was written and not from the first list's entry.
    back.files = CreateTemplateDataFileList(9002);
    ASSERT_TRUE(ReadTemplateDataSources(back, file));
    ASSERT_EQ(back.sources.size(), list.sources.size());
    for (std::size_t i = 0; i < list.sources.size(); ++i) {
        const auto& a = *list.sources[i];
        const auto& b = *back.sources[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.GetIncrementStep(), b.GetIncrementStep());
        CQN_WideString da, db, pa, pb;
        a.GetDefinitionText(da);
        b.GetDefinitionText(db);
        EXPECT_EQ(da, db) << a.name.ToUtf8String();
        // The preview is not a const method because it can move counters: Label's preview advances
        // Serial. Both lists are gone through in the same order with the same calls, so their
        // counters stay in step and the previews can be compared.
        const_cast<CQN_VeskTemplateDataSource&>(a).GetPreviewText(pa);
        const_cast<CQN_VeskTemplateDataSource&>(b).GetPreviewText(pb);
        EXPECT_EQ(pa, pb) << a.name.ToUtf8String();
    }

    // Reading the same file again adds to the list instead of replacing it. Every name and id in
    // the file is now taken, so each of the four sources comes in with a suffix and a new id.
    ASSERT_TRUE(ReadTemplateDataSources(back, file));
    ASSERT_EQ(back.sources.size(), 8u);
    EXPECT_NE(back.FindByName(CQN_WideString("Serial_1")), nullptr);
    EXPECT_NE(back.FindByName(CQN_WideString("People_1")), nullptr);
    std::set<std::uint32_t> ids;
    for (const auto& s : back.sources)
        ids.insert(s->id);
    EXPECT_EQ(ids.size(), 8u) << "ids stay unique within a list";
    CQN_VeskTemplateDataSource* copy = back.FindByName(CQN_WideString("Serial_1"));
    ASSERT_NE(back.Remove(copy), nullptr);
    EXPECT_NE(back.FindByName(CQN_WideString("Serial")), nullptr) << "only that one goes";
    EXPECT_EQ(back.sources.size(), 7u);
    DeleteTemplateDataFileList(9001);
    DeleteTemplateDataFileList(9002);
}

TEST(DataSourceList, ListFilesSkipStrangeElementsAndNeedTheirRootInsideTheFile)
{
    // Sources come back in name order whatever order the file gives, past an
    // element the reader does not know; a clash is renamed after every name taken.
    const CQN_FilePath file = WriteTemp(
        "strange.datasource",
        "<xml version=\"1.0\" encoding=\"UTF-8\">\n<vesk_template_data_sources version_major=\"6\" "
        "version_minor=\"23\" >\n"
        "<template_dsrc_text i=\"7\" n=\"zeta\" s=\"z\" />\n<unknown_source i=\"8\" n=\"beta\" />\n"
        "<template_dsrc_code i=\"9\" n=\"Name\" c=\"A1\" auto_inc=\"true\" auto_inc_num=\"1\" />\n"
        "<template_dsrc_text i=\"10\" n=\"alpha\" s=\"a\" />\n</vesk_template_data_sources>\n</xml>\n");
    CQN_VeskTemplateDataSourceList list;
    list.files = CreateTemplateDataFileList(9003);
    // The file's "Name" clashes with "name" in spite of the case, and the first suffix is taken by
    // "Name_1", so it comes in as "Name_2".
    for (const char* taken : {"name", "Name_1"}) {
        auto source = std::make_unique<CQN_VeskTemplateDataSourceText>();
        source->name = CQN_WideString(taken);
        ASSERT_TRUE(AddTemplateDataSource(list, std::move(source), 0));
    }
    ASSERT_TRUE(ReadTemplateDataSources(list, file));
    std::vector<std::string> names;
    for (const auto& source : list.sources)
        names.push_back(source->name.ToUtf8String());
    // The order ignores case: by plain character codes the names with a capital N would come
    // before "alpha". The unknown element leaves no entry behind.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "name", "Name_1", "Name_2", "zeta"}));

    // Without the pseudo root the sources element is the root itself: nothing is read.
    const CQN_FilePath bare =
        WriteTemp("bare.datasource", "<vesk_template_data_sources><template_dsrc_text i=\"1\" n=\"t\" s=\"\" "
                                     "/></vesk_template_data_sources>");
    EXPECT_FALSE(ReadTemplateDataSources(list, bare));
    // A refused file leaves the list as it was, with the five sources from before.
    EXPECT_EQ(list.sources.size(), 5u);
    DeleteTemplateDataFileList(9003);

    // A page of 4 uses and step 5 starts page 3 at 60, or at 12 without auto increment.
    for (const auto& [autoIncrement, expected] : {std::pair{true, 60}, std::pair{false, 12}}) {
        CQN_VeskTemplateDataSourceCode code;
        code.SetAutoIncrement(autoIncrement);
        code.SetIncrementStep(5);
        code.SetUsesPerPage(4);
        // The page number counts from zero, so 3 pages of 4 uses come before it: 12 uses, and 12 *
        // 5 = 60 with the step. Without auto increment the step is left out.
        code.SeekRecord(3);
        EXPECT_EQ(code.GetCounter(), expected) << autoIncrement;
    }

    // One list per document serial number.
    CQN_VeskTemplateDataSourceList* first = CreateTemplateDataSourceList(9004);
    ASSERT_NE(first, nullptr);
    // A second list under a number in use is refused with a null pointer and the first stays in
    // place, which the deletion below confirms by succeeding once and then finding nothing.
    EXPECT_EQ(CreateTemplateDataSourceList(9004), nullptr);
    EXPECT_TRUE(DeleteTemplateDataSourceList(9004));
    EXPECT_FALSE(DeleteTemplateDataSourceList(9004));
}

// A project made on another system stores its data file's path with that
// system's separators; the list shows the file name alone whatever they are.
TEST(DataSourceList, AStoredPathShowsItsFileNameWhateverItsSeparators)
{
    for (const auto& [stored, shown] : std::initializer_list<std::pair<const char*, const char*>>{
             {"C:\\data\\people.csv", "people.csv"},
             {"\\\\server\\labels\\guests.csv", "guests.csv"},
             {"D:/exports/names.csv", "names.csv"},
             {"/nowhere/here/rows.csv", "rows.csv"},
         }) {
        // Backslashes have no special meaning in XML, so the stored path goes into the attribute
        // as it is.
        const CQN_FilePath file = WriteTemp(
            "stored.datasource",
            fmt::format(
                "<xml version=\"1.0\" encoding=\"UTF-8\">\n<vesk_template_data_sources version_major=\"6\" "
                "version_minor=\"23\" >\n<template_dsrc_csv i=\"5\" n=\"People\" >\n"
                "<template_dsrc_file i=\"6\" n=\"\" p=\"{}\" />\n</template_dsrc_csv>\n"
                "</vesk_template_data_sources>\n</xml>\n",
                stored));
        CQN_VeskTemplateDataSourceList list;
        list.files = CreateTemplateDataFileList(9005);
        // Reading succeeds although the CSV files named are not there: a source whose data file is
        // missing is still loaded, with its path, and can be relinked later.
        ASSERT_TRUE(ReadTemplateDataSources(list, file)) << stored;
        ASSERT_EQ(list.sources.size(), 1u);
        CQN_WideString definition;
        list.sources[0]->GetDefinitionText(definition);
        EXPECT_EQ(definition.ToUtf8String(), shown) << stored;
        DeleteTemplateDataFileList(9005);
    }
}

TEST(DataSourceLinks, ValidationDropsLinksThatNoLongerHold)
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    auto t = std::make_unique<CQN_VeskObjectGroupText>();
    // Taken before the move, since the page owns the object from the next line on.
    CQN_VeskObject* text = t.get();
    page->AddObject(std::move(t));
    auto r = documentfixtures::MakeRect(0, 0, 1, 1);
    CQN_VeskObject* rect = r.get();
    page->AddObject(std::move(r));
    auto code = std::make_unique<CQN_VeskTemplateDataSourceCode>();
    code->name = CQN_WideString("Serial");
    CQN_VeskTemplateDataSource* source = code.get();
    ASSERT_TRUE(AddTemplateDataSource(*doc.GetDataSources(), std::move(code), 0));
    // Setting a link checks nothing, so both objects hold the source until ValidateDataSourceLinks
    // goes over them. It keeps a link if the source is still in the document's list and its kind
    // suits the object.
    text->side.Set(&CQN_VeskObjectSide::template_dsrc, source);
    rect->side.Set(&CQN_VeskObjectSide::template_dsrc, source); // a code source does not serve shapes
    doc.ValidateDataSourceLinks(false);
    EXPECT_EQ(text->side.Get().template_dsrc, source);
    EXPECT_EQ(rect->side.Get().template_dsrc, nullptr);
    // What Remove returns is held in a local until the end of the test, so that the validation
    // that follows meets a link to a source that has left the list but has not been dropped by the
    // test.
    auto removed = doc.GetDataSources()->Remove(source);
    doc.ValidateDataSourceLinks(false);
    EXPECT_EQ(text->side.Get().template_dsrc, nullptr);
}

/// A text "AB" in Liberation Sans for the value to replace.
class SetObjectText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // glyphs at 0 and 1 without checking again.
        ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
        textfixtures::TypeText(text, font, "AB");
        ASSERT_EQ(text.GlyphCount(), 2);
    }
    // Declared before the text so that it is destroyed after it, as the text's glyphs are typed
    // with this font.
    FontRecord font;
    CQN_VeskObjectGroupText text;
};

TEST_F(SetObjectText, EveryCharacterKeepsTheFormattingItReplaces)
{
    // Only B turns red. In "ABCD" the first character follows A, the second follows B, and the
    // third and fourth have no old character of their own and take the colour of B.
    text.GlyphAt(1)->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    CQN_VeskTemplateDataSourceCode code;
    ASSERT_TRUE(code.SetObjectText(text, CQN_WideString("ABCD")));
    ASSERT_EQ(text.GlyphCount(), 4);
    CQN_Color c;
    text.GlyphAt(3)->GetFillColor(c);
    EXPECT_EQ(c, CQN_Color::FromRgb(1, 0, 0)) << "later characters continue the last one";
    EXPECT_EQ(text.GlyphAt(3)->glyph_id, u'D');

    // A character the font cannot build leaves no old character behind.
    ASSERT_TRUE(code.SetObjectText(text, CQN_WideString(u"X\U0001FFFEZ")));
    std::u16string now;
    for (int i = 0; i < text.GlyphCount(); ++i)
        now += char16_t(text.GlyphAt(i)->glyph_id);
    EXPECT_EQ(now.find(u'B'), std::u16string::npos) << "the old B must not read as part of the value";
}

TEST_F(SetObjectText, AValueStandsWhereTypingItWouldPutIt)
{
    CQN_VeskTemplateDataSourceCode code;
    // The pairs AV and Wa are commonly kerned and the line break starts a second line, so a value
    // laid out by bare advances, or on one line, would differ from the typed text.
    ASSERT_TRUE(code.SetObjectText(text, CQN_WideString("AVAB\nWave")));
    CQN_VeskObjectGroupText typed;
    for (const char c : std::string("AVAB\nWave")) {
        auto glyph = textfixtures::MakeGlyph(font, char16_t(c));
        ASSERT_NE(glyph, nullptr);
        // The line break goes in as a glyph like the letters, so it counts in the totals compared
        // below.
        ASSERT_TRUE(typed.TypeGlyph(std::move(glyph), nullptr));
    }
    ASSERT_EQ(text.GlyphCount(), typed.GlyphCount());
    for (int i = 0; i < text.GlyphCount(); ++i) {
        EXPECT_EQ(text.GlyphAt(i)->line, typed.GlyphAt(i)->line) << i;
        EXPECT_NEAR(text.GlyphAt(i)->PlacementX(), typed.GlyphAt(i)->PlacementX(), 1e-9) << i;
        EXPECT_NEAR(text.GlyphAt(i)->PlacementY(), typed.GlyphAt(i)->PlacementY(), 1e-9) << i;
    }
    // Typing leaves the cursor behind the last character, and a written value must do the same.
    EXPECT_EQ(text.GetCursor(), text.GlyphCount());
}

TEST_F(SetObjectText, AContourCutTextKeepsItsShadowOnEveryNewCharacter)
{
    text.SetStyle(ObjectStyle::Shadow, false);
    text.SetShadowType(ShadowType::Rounded, false);
    for (int i = 0; i < text.GlyphCount(); ++i)
        text.GlyphAt(i)->shadow_size = 0.25;
    CQN_VeskTemplateDataSourceCode code;
    // One character more than before, so Z has no old character to take its shadow from and must
    // get it from the last one.
    ASSERT_TRUE(code.SetObjectText(text, CQN_WideString("XYZ")));
    ASSERT_EQ(text.GlyphCount(), 3);
    for (int i = 0; i < text.GlyphCount(); ++i) {
        EXPECT_EQ(text.GlyphAt(i)->style, ObjectStyle::Shadow) << i;
        EXPECT_EQ(text.GlyphAt(i)->shadow_type, ShadowType::Rounded) << i;
        EXPECT_DOUBLE_EQ(text.GlyphAt(i)->shadow_size, 0.25) << i;
    }
}

// Max Width narrows the characters of a wider value until the line fits the
// stored width, Keep Width until it fits the old line; Stretch Width spaces a
// narrower one out. Expected values come from the font's own metrics
// (LiberationSans-Regular, 2048 units to the em, one inch to the em here):
// advances A 1366, B 1366, C 1479, D 1479; marks from x 4 (A) to x 1258 (B),
// 1401 (C) and 1381 (D) of their glyphs. "AB" shows 2620 wide, "ABC" 4129 and
// "ABCD" 5588 with advances summing to 5690. The factor of a narrowed line is
// (D + B) / B with D its shortfall and B its advances; a spaced line takes
// the shortfall on the advances before its last glyph.
TEST_F(SetObjectText, SizingBringsTheLineToTheStoredWidth)
{
    struct Case
    {
        const char* value;
        // 1 is Keep Width, 2 Max Width and 3 Stretch Width.
        int mode;
        double stored, width, charWidth, spacing;
    };
    // In font units, a stored 2.0 is 4096, so ABCD falls short by 4096 - 5588 = -1492 and is
    // scaled by 4198 / 5690, about 0.738. For ABC, 6144 - 4129 = 2015 is spread over the 2732 of A
    // and B, about 1.738, with the characters at full width. Keep Width passes over the stored 3.0
    // and aims at the 2620 of the old AB, a factor of about 0.478.
    for (const Case& c : {
             Case{"ABCD", 2, 2.0, 2.0, (4096.0 - 5588 + 5690) / 5690, (4096.0 - 5588 + 5690) / 5690},
             Case{"ABC", 3, 3.0, 3.0, 1.0, (2732.0 + 6144 - 4129) / 2732},
             Case{"ABCD", 1, 3.0, 2620.0 / 2048, (2620.0 - 5588 + 5690) / 5690, (2620.0 - 5588 + 5690) / 5690},
         }) {
        SCOPED_TRACE(c.value + std::string(" mode ") + std::to_string(c.mode));
        CQN_VeskObjectGroupText fitted;
        textfixtures::TypeText(fitted, font, "AB");
        fitted.side.Set(&CQN_VeskObjectSide::template_use_size, true);
        fitted.side.Set(&CQN_VeskObjectSide::template_width_mode, c.mode);
        fitted.side.Set(&CQN_VeskObjectSide::template_width, c.stored);
        CQN_VeskTemplateDataSourceCode code;
        // The value comes from the source's own code here, so that the whole path through
        // ApplyToObject is run. None of the codes ends in a digit, so the counter leaves them as
        // typed.
        code.code = CQN_WideString(c.value);
        ASSERT_TRUE(code.ApplyToObject(fitted));
        double w = 0, h = 0;
        fitted.GetSize(w, h);
        EXPECT_NEAR(w, c.width, 0.005);
        for (int i = 0; i < fitted.GlyphCount(); ++i) {
            // Narrowing scales the characters and their tracking by the same factor; stretching
            // changes the tracking and leaves the characters at 1.
            EXPECT_NEAR(fitted.GlyphAt(i)->font_width, c.charWidth, 1e-4) << i;
            EXPECT_NEAR(fitted.GlyphAt(i)->font_tracking, c.spacing, 1e-4) << i;
        }
    }
}

} // namespace
