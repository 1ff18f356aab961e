// The Data Sources dialog and its panes, and the copies preview: names,
// removal, list files, the CSV pane's separator and numbers, the calendar of
// the Date pane, and the page settings and previews of the preview dialog.
#include "../objectops/ObjectOpsTest.h"

#include "document/datasource/DataSources.h"
#include "foundation/system/SystemInfo.h"
#include "fxdialogs/FxDialogs.h"
#include "fxdialogs/datasource/TemplateDialog.h"
#include "fxdialogs/datasource/TemplatePreviewDialog.h"
#include "model/FontFixtures.h"
#include "model/TextFixtures.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/Keys.h"
#include "ui/files/FileDialog.h"

#include <cstdlib>
#include <filesystem>

namespace {

using T = CQN_VeskTemplateDialog;
using Csv = CQN_VeskTemplateSectionUI_Csv;
using Date = CQN_VeskTemplateSectionUI_Date;
using Code = CQN_VeskTemplateSectionUI_Code;
using P = CQN_VeskTemplatePreviewSettingsDialog;

// Shared base for the dialog tests below. The host supplies the document under test. A test fills
// that document's list of sources, builds a dialog on the host and runs it with RunModal, whose
// callback plays the user. Results are then read from the document after the run, or copied into
// locals during it when they exist just while the dialog is up. Message boxes raised on the way
// are checked through the boxes list.
class DataSourceDialogsTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first. The dialog templates are registered here so that each
        // test body can pass T::Template() or P::Template() to RunModal without further
        // preparation.
        UiTest::SetUp();
        RegisterFxDialogTemplates();
    }
    void TearDown() override
    {
        // The responder is set through a free function and so is not tied to the fixture's
        // lifetime. Replacing it with an empty one keeps a path answered in one test from
        // answering a file dialog in the next.
        SetFileDialogResponder({});
        UiTest::TearDown();
    }
    /// The tab-separated guest list of three rows and three columns.
    static std::string GuestsCsv()
    {
        // getenv gives null when the variable is not set. EXPECT_NE records that and carries on,
        // since a function that returns a value cannot use ASSERT, so the conditional below is
        // needed to keep a null pointer out of the std::string constructor.
        const char* source = std::getenv("VARDENO_SOURCE_DIR");
        EXPECT_NE(source, nullptr);
        return std::string(source ? source : "") + "/tests/fxdialogs/data/guests-tab.csv";
    }

    // Both accessors dereference without a check, so they need the host to have a current document
    // and that document to have a list of sources. They fetch it anew on each call, so nothing is
    // cached between a dialog run and the checks after it.
    CQN_VeskDocument& Document() { return *host.GetCurrentDocument(); }
    CQN_VeskTemplateDataSourceList& List() { return *Document().GetDataSources(); }

    // Puts an auto-incrementing code source straight into the document's list, without a dialog.
    // The list takes ownership and the caller gets a plain pointer, which is good only as long as
    // the list keeps the source. A test that removes sources must not dereference it afterwards.
    CQN_VeskTemplateDataSource* AddCode(const char* name, const char* code)
    {
        auto source = std::make_unique<CQN_VeskTemplateDataSourceCode>();
        source->name = CQN_WideString(name);
        source->code = CQN_WideString(code);
        source->SetAutoIncrement(true);
        // The pointer has to be taken before the move, because the unique_ptr is null after it.
        CQN_VeskTemplateDataSource* kept = source.get();
        EXPECT_TRUE(AddTemplateDataSource(List(), std::move(source), 0));
        return kept;
    }

    /// The user clicks the source's row.
    static void ClickSource(T& dialog, const char* name)
    {
        // Row numbers and indexes into the dialog's list are taken to be the same. The name is
        // compared with its case, so "abc" has to be passed as it is stored. A name that is not in
        // the list clicks nothing and reports nothing, which would show up only in the checks that
        // follow.
        const auto& sources = dialog.List()->sources;
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i]->name.ToUtf8String() == name) {
                (void)dialog.Sources().SelectItem(static_cast<int>(i), true);
                // The handler is called directly, to stand for the notification that a real click
                // on the row would bring.
                dialog.OnSourceClicked();
            }
    }

    /// The user chooses the Date pane, starts it on 28 February 1900 and
    /// picks "(Custom)" for its format.
    static void ChooseDatePaneOn19000228WithCustomFormat(CQN_DialogDriver& driver, CQN_DialogDriver& pane)
    {
        // The lists are chosen by zero-based index, so month 1 is February and day 27 is the 28th.
        // Year and month go in before the day because the length of the day list depends on them.
        driver.Choose(T::TypeList, T::DatePane);
        pane.Choose(Date::StartType, 0);
        ASSERT_TRUE(pane.Retype(Date::YearBox, "1900"));
        pane.Choose(Date::MonthList, 1);
        pane.Choose(Date::DayList, 27);
        pane.Choose(Date::FormatList, 0); // (Custom)
    }

    // Returns the names in list order as copies, so a result taken while the dialog is open can
    // still be compared after the list has changed.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& source : List().sources)
            names.push_back(source->name.ToUtf8String());
        return names;
    }

    /// The file dialogs answer with this path.
    static void AnswerFiles(const std::string& path)
    {
        // The path is captured by value because the responder is called long after this function
        // has returned. Request and mode are ignored, so one answer serves Save as well as Load
        // until another answer replaces it.
        SetFileDialogResponder([path](const CQN_FileDialogRequest&, FileDialogMode) {
            CQN_FileChoice choice;
            choice.accepted = true;
            choice.paths.push_back(CQN_FilePath(path));
            return choice;
        });
    }

    // Members are built in this order and destroyed in reverse, so the codec guard is in place
    // before the host is made and outlasts it. Dialogs are locals of the test bodies and are gone
    // before either.
    documentfixtures::CodecGuard codec;
    panelfixtures::FakePanelHost host;
};

// Adding "Serial" beside "serial" is refused with a message, since the two differ only in case.
// Renaming "abc" to "ABC" goes through, because the one name it matches is its own. The list
// therefore ends with the two sources it began with, one of them respelled.
TEST_F(DataSourceDialogsTest, NamesAreUniqueWithoutCaseButASourceMayChangeItsOwnCase)
{
    AddCode("serial", "N1");
    AddCode("abc", "A1");
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        EXPECT_EQ(dialog.CurrentPaneType(), T::CsvPane) << "the dialog opens on the CSV pane";
        EXPECT_EQ(driver.Text(T::TypeList).ToUtf8String(), "CSV");
        driver.Choose(T::TypeList, T::CodePane);
        driver.Type(T::NameBox, "Serial");
        // The pane has its own driver because its controls belong to the pane and not to the
        // dialog around it. With a code typed in, the name is the one thing left for Add to
        // refuse.
        CQN_DialogDriver(dialog.Code()).Type(Code::CodeBox, "S100");
        driver.Click(T::AddButton);
        // Selecting the Code source enables Update. The button then follows the pane type: it goes
        // off for the Date pane and comes back with the Code pane, while the same source stays
        // selected.
        ClickSource(dialog, "abc");
        EXPECT_TRUE(driver.IsEnabled(T::UpdateButton));
        driver.Choose(T::TypeList, T::DatePane);
        EXPECT_FALSE(driver.IsEnabled(T::UpdateButton)) << "a Date pane does not update a Code source";
        driver.Choose(T::TypeList, T::CodePane);
        EXPECT_TRUE(driver.IsEnabled(T::UpdateButton));
        driver.ClearText(T::NameBox);
        driver.Type(T::NameBox, "ABC");
        driver.Click(T::UpdateButton);
        driver.Click(T::Ok);
    });
    // Exactly one box means that the refused Add spoke and the accepted Update did not.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.ToUtf8String(), "Name is already used by another data source");
    EXPECT_EQ(Names(), (std::vector<std::string>{"ABC", "serial"}));
}

// Return in the name box adds the source under the typed name and keeps
// the dialog open; elsewhere it still presses OK.
TEST_F(DataSourceDialogsTest, ReturnInTheNameBoxAddsTheSource)
{
    T dialog(host, Document());
    // pressed marks how far the script has come, and the closing callback copies it into
    // closedAfter. If Return in the name box closed the dialog, closedAfter would be 1. It is 2
    // when the second Return, in the source list, is the one that closes.
    int pressed = 0, closedAfter = 0;
    std::vector<std::string> added;
    const int result = RunModal(
        dialog, T::Template(),
        [&](CQN_DialogDriver& driver) {
            driver.Choose(T::TypeList, T::CodePane);
            CQN_DialogDriver(dialog.Code()).Type(Code::CodeBox, "S100");
            driver.Type(T::NameBox, "Serial");
            pressed = 1;
            driver.PressKey(T::NameBox, kKeyReturn);
            // Events still queued by the key are handled before the marker moves on. Without this
            // a close that arrives late would be counted against the second Return.
            ProcessPendingEvents();
            added = Names();
            pressed = 2;
            driver.PressKey(T::SourceList, kKeyReturn);
        },
        [&](CQN_Dialog*) { closedAfter = pressed; });
    EXPECT_EQ(added, std::vector<std::string>{"Serial"});
    EXPECT_EQ(closedAfter, 2) << "Return in the name box leaves the dialog open, in the list it presses OK";
    EXPECT_EQ(result, T::Ok);
}

// Return in a box of a settings pane keeps the dialog open, so what was
// typed there is not lost before it is added; OK still closes.
TEST_F(DataSourceDialogsTest, ReturnInAPaneKeepsTheDialogOpen)
{
    T dialog(host, Document());
    // The same marker scheme as in the test above, with one stage for each box tried: 1 for the
    // custom format, 2 for the year, 3 for the code and 4 for OK. A wrong closedAfter thus names
    // the box whose Return closed the dialog.
    int pressed = 0, closedAfter = 0;
    std::string kept;
    const int result = RunModal(
        dialog, T::Template(),
        [&](CQN_DialogDriver& driver) {
            driver.Choose(T::TypeList, T::DatePane);
            CQN_DialogDriver date(dialog.Date());
            date.Choose(Date::FormatList, 0); // (Custom)
            // ASSERT returns from the enclosing function, which here is the callback and not the
            // test. The checks after RunModal still run.
            ASSERT_TRUE(date.Retype(Date::CustomFormat, "{DD}.{MM}"));
            pressed = 1;
            date.PressKey(Date::CustomFormat, kKeyReturn);
            ProcessPendingEvents();
            pressed = 2;
            date.Choose(Date::StartType, 0);
            date.PressKey(Date::YearBox, kKeyReturn);
            ProcessPendingEvents();
            // Read after both Returns in the Date pane, so it shows that neither of them cleared
            // or replaced the typed pattern.
            kept = date.Text(Date::CustomFormat).ToUtf8String();
            driver.Choose(T::TypeList, T::CodePane);
            pressed = 3;
            CQN_DialogDriver(dialog.Code()).PressKey(Code::CodeBox, kKeyReturn);
            ProcessPendingEvents();
            pressed = 4;
            driver.Click(T::Ok);
        },
        [&](CQN_Dialog*) { closedAfter = pressed; });
    EXPECT_EQ(closedAfter, 4) << "closed only by OK";
    EXPECT_EQ(kept, "{DD}.{MM}");
    EXPECT_EQ(result, T::Ok);
}

// One saved source is loaded twice into the list that still holds it. "Serial" is taken, so the
// first load becomes "Serial_1" and the second "Serial_2". Remove All then has three sources to
// drop and one text object to unlink.
TEST_F(DataSourceDialogsTest, RemoveAllUnlinksEveryObjectAndListFilesLoadUnderNumberedNames)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    CQN_VeskTemplateDataSource* serial = AddCode("Serial", "N001");
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeText(*text, font, "X");
    text->side.Set(&CQN_VeskObjectSide::template_dsrc, serial);
    text->side.Set(&CQN_VeskObjectSide::template_use, true);
    // The page takes ownership of the text in the next statement, so a plain pointer is kept to
    // look at its link after the dialog has closed.
    CQN_VeskObject* linked = text.get();
    ASSERT_TRUE(host.GetCurrentPage()->AddObject(std::move(text)));

    const std::string file = (std::filesystem::path(::testing::TempDir()) / "sources.datasource").string();
    // A file left by an earlier run could hide a Save that writes nothing, as the loads would then
    // read the old one. Removing a file that does not exist is no error here; the call just
    // returns false.
    std::filesystem::remove(file);
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        AnswerFiles(file);
        driver.Click(T::SaveButton);
        driver.Click(T::LoadButton);
        driver.Click(T::LoadButton);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Serial", "Serial_1", "Serial_2"}));
        driver.Click(T::RemoveAllButton);
        // With the list empty there is nothing left to remove, and the button has to show that
        // while the dialog is still open.
        EXPECT_FALSE(driver.IsEnabled(T::RemoveAllButton));
        driver.Click(T::Ok);
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(List().sources.empty());
    // The object outlives the source it pointed to, so its link has to be null and not a pointer
    // to a removed source. The local serial is not used again for the same reason.
    EXPECT_EQ(linked->side.Get().template_dsrc, nullptr);
    EXPECT_TRUE(dialog.IsModified());
}

// The four columns of the source list are 120 pixels each, and the list at
// the dialog's own size shows all of them side by side, Sample included.
TEST_F(DataSourceDialogsTest, TheSourceListShowsEveryColumnWhole)
{
    AddCode("Serial", "N001");
    T dialog(host, Document());
    // The control is measured while the dialog is up and compared after it has closed. The row
    // area has to be at least 4 x 120 = 480 wide.
    std::vector<int> widths;
    int shown = 0;
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        for (int column = 0; column < 4; ++column)
            widths.push_back(dialog.Sources().GetColumnWidth(column));
        shown = dialog.Sources().GetRowAreaWidth();
        driver.Click(T::Ok);
    });
    EXPECT_EQ(widths, (std::vector<int>{120, 120, 120, 120}));
    EXPECT_GE(shown, 4 * 120) << "the rows show without scrolling sideways";
}

// The Sample column shows each source's value without moving anything on:
// the text source's sample takes Serial's value, yet Serial's own sample and
// its counter stay at their first value through every refresh of the list.
TEST_F(DataSourceDialogsTest, ListingTheSourcesLeavesTheirSamplesWhereTheyAre)
{
    // "N001" is listed as "N1". The label's text is nothing but a reference to Serial, so both
    // rows must read "N1". A listing that moved the counter on would give "N2" in one of the rows
    // or at the next refresh.
    CQN_VeskTemplateDataSource* serial = AddCode("Serial", "N001");
    auto text = std::make_unique<CQN_VeskTemplateDataSourceText>();
    text->name = CQN_WideString("Label");
    text->text = CQN_WideString("{Serial}");
    ASSERT_TRUE(AddTemplateDataSource(List(), std::move(text), 0));
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        // Update with nothing changed is used just to make the dialog list its sources again.
        // Repeating it three times catches a counter that moves only on a later refresh.
        for (int refresh = 0; refresh < 3; ++refresh) {
            ClickSource(dialog, "Label");
            driver.Click(T::UpdateButton);
            for (int row = 0; row < dialog.Sources().GetItemCount(); ++row) {
                CQN_ListViewItem sample;
                sample.mask = CQN_ListViewItem::Text;
                sample.item = row;
                // Columns count from 0, so 3 is the last of the four, Sample.
                sample.subItem = 3;
                ASSERT_TRUE(dialog.Sources().GetItem(sample));
                EXPECT_EQ(sample.text.ToUtf8String(), "N1") << "row " << row << ", refresh " << refresh;
            }
        }
        driver.Click(T::Ok);
    });
    // Read from the document's own source after the dialog has closed, so the counter is checked
    // where later numbering would take it from and not just in what the list displayed.
    EXPECT_EQ(serial->GetCounter(), 0);
}

namespace {
/// The properties panel, counting how often it is told that the document's
/// data sources changed.
class CountingProperties : public CQN_VeskPropertiesUI4
{
public:
    using CQN_VeskPropertiesUI4::CQN_VeskPropertiesUI4;
    // Replaces the panel's own reaction and does not call it, so the test counts notifications
    // without any list being rebuilt.
    void NotifyDataSourcesChanged() override { ++notified; }
    int notified = 0;
};
} // namespace

// A removed source and the dialog's end after a change each tell the
// properties panel, which rebuilds its list of sources whatever is selected;
// a dialog that changed nothing tells it nothing.
TEST_F(DataSourceDialogsTest, ChangedSourcesReachThePropertiesPanel)
{
    AddCode("Serial", "N1");
    AddCode("Lot", "L1");
    CountingProperties properties(host, false);
    host.properties = &properties;
    {
        // The inner block destroys the dialog before the count is read, so a notification sent on
        // destruction would be counted too.
        T dialog(host, Document());
        RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) { driver.Click(T::Ok); });
    }
    EXPECT_EQ(properties.notified, 0);
    {
        T dialog(host, Document());
        RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
            ClickSource(dialog, "Lot");
            driver.Click(T::RemoveButton);
            // Checked straight after the click: the removal itself notifies once, before the
            // dialog ends. Closing after a change adds the second, which makes the total of 2
            // below.
            EXPECT_EQ(properties.notified, 1);
            driver.Click(T::Ok);
        });
    }
    // The panel is a local of this test while the host belongs to the fixture and lives longer.
    // The pointer is cleared so that the host is not left with the address of a destroyed panel.
    host.properties = nullptr;
    EXPECT_EQ(properties.notified, 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"Serial"});
}

// "010" and "012" would be 8 and 10 if a leading zero meant octal; they have to be stored as 10
// and 12. Both lie beyond the file's three rows and three columns and are still kept as typed.
TEST_F(DataSourceDialogsTest, TheCsvPaneKeepsATabSeparatorAndReadsNumbersAsDecimal)
{
    const std::string file = GuestsCsv();
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(dialog.Csv());
        // The separator comes first because the column count in the file information depends on
        // it: split at tabs the file has 3 columns, and at commas just 1.
        pane.Choose(Csv::Separator, 0); // "<tab>"
        AnswerFiles(file);
        pane.Click(Csv::Choose);
        EXPECT_EQ(pane.Text(Csv::FileInfo).ToUtf8String(), "guests-tab.csv (3 rows, 3 col)");
        pane.ClearText(Csv::StartRow);
        pane.Type(Csv::StartRow, "010");
        pane.ClearText(Csv::StartColumn);
        pane.Type(Csv::StartColumn, "012");
        driver.Type(T::NameBox, "Guests");
        driver.Click(T::AddButton);
        // Another source, then the CSV source again: the pane shows it.
        driver.Choose(T::TypeList, T::CodePane);
        driver.ClearText(T::NameBox);
        driver.Type(T::NameBox, "Other");
        CQN_DialogDriver(dialog.Code()).Type(Code::CodeBox, "X1");
        driver.Click(T::AddButton);
        // The pane is moved to another separator on purpose. Without this step "<tab>" would still
        // be showing from before, and the check after the click would pass even if the pane had
        // not been filled from the source.
        pane.Choose(Csv::Separator, 1);
        ClickSource(dialog, "Guests");
        EXPECT_EQ(pane.Text(Csv::Separator).ToUtf8String(), "<tab>");
        // The box reads "10" and not "010": it is filled from the stored number, not from the text
        // that was typed.
        EXPECT_EQ(pane.Text(Csv::StartRow).ToUtf8String(), "10");
        driver.Click(T::Ok);
    });
    ASSERT_EQ(List().sources.size(), 2u);
    const auto* csv = dynamic_cast<const CQN_VeskTemplateDataSourceCsv*>(List().sources[0].get());
    ASSERT_NE(csv, nullptr);
    // The stored choice is not the position in the list: "<tab>" is entry 0 of the list and is
    // stored as 3. Code that passes one for the other would pick a different separator.
    EXPECT_EQ(csv->separator_choice, 3);
    EXPECT_EQ(csv->start_row, 10);
    EXPECT_EQ(csv->start_column, 12);
    ASSERT_NE(csv->data_file, nullptr);
    EXPECT_EQ(List().files->files.size(), 1u) << "the document's list holds the file";
}

// A data file chosen in the pane is written with its file name, and a list
// file read back gives the file that name again.
TEST_F(DataSourceDialogsTest, AChosenDataFileIsSavedUnderItsName)
{
    const std::string csv = GuestsCsv();
    const std::string saved = (std::filesystem::path(::testing::TempDir()) / "chosen.datasource").string();
    std::filesystem::remove(saved);
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(dialog.Csv());
        pane.Choose(Csv::Separator, 0); // "<tab>"
        AnswerFiles(csv);
        pane.Click(Csv::Choose);
        driver.Type(T::NameBox, "Guests");
        driver.Click(T::AddButton);
        // The answer is switched between the two file dialogs. Up to here the CSV path answers
        // Choose; from here the list file's path answers Save.
        AnswerFiles(saved);
        driver.Click(T::SaveButton);
        driver.Click(T::Ok);
    });
    EXPECT_TRUE(boxes.empty());
    const auto bytes = CQN_FilePath(saved).ReadData();
    ASSERT_TRUE(bytes);
    const std::string xml(bytes->begin(), bytes->end());
    // The entry has to carry both parts: n is the bare file name and p the full path that was
    // chosen. On a mismatch the whole text is printed.
    EXPECT_NE(xml.find("n=\"guests-tab.csv\" p=\"" + csv + "\""), std::string::npos) << xml;

    // The file is read into a list separate from the document's, with a list of data files of its
    // own, so the name found below can come only from the saved file and not from what the dialog
    // left in memory.
    CQN_VeskTemplateDataSourceList back;
    back.files = CreateTemplateDataFileList(9301);
    ASSERT_TRUE(ReadTemplateDataSources(back, CQN_FilePath(saved)));
    ASSERT_EQ(back.sources.size(), 1u);
    ASSERT_NE(back.sources[0]->data_file, nullptr);
    EXPECT_EQ(back.sources[0]->data_file->name.ToUtf8String(), "guests-tab.csv");
    // The list of files was created under this number and is taken away by the same number, after
    // the last look at data_file.
    DeleteTemplateDataFileList(9301);
}

// January 31 is chosen first and then February 2023, which has 28 days, so the day has to come
// down from 31 to 28 both in the list and in the pane's working date. The second half turns
// auto-increment off and checks that the step box goes away and that the added source keeps the
// setting.
TEST_F(DataSourceDialogsTest, TheDatePaneFollowsTheCalendarAndTheCodePaneItsAutoIncrement)
{
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        driver.Choose(T::TypeList, T::DatePane);
        CQN_DialogDriver pane(dialog.Date());
        pane.Choose(Date::StartType, 0);
        pane.ClearText(Date::YearBox);
        pane.Type(Date::YearBox, "2023");
        pane.Choose(Date::MonthList, 0);
        pane.Choose(Date::DayList, 30);
        EXPECT_EQ(dialog.Date().Working().day, 31);
        pane.Choose(Date::MonthList, 1);
        EXPECT_EQ(pane.Text(Date::DayList).ToUtf8String(), "28") << "day 31 clamps to the end of February";
        EXPECT_EQ(dialog.Date().Working().day, 28);

        driver.Choose(T::TypeList, T::CodePane);
        CQN_DialogDriver code(dialog.Code());
        code.Type(Code::CodeBox, "LOT7");
        // A click toggles the box. Auto-increment is on in a fresh pane, so one click turns it
        // off.
        code.Click(Code::AutoIncrement);
        EXPECT_FALSE(code.IsShown(Code::StepBox));
        driver.Type(T::NameBox, "Lot");
        driver.Click(T::AddButton);
        driver.Click(T::Ok);
    });
    ASSERT_EQ(List().sources.size(), 1u);
    EXPECT_FALSE(List().sources[0]->GetAutoIncrement());
}

TEST_F(DataSourceDialogsTest, TheDatePaneFollowsTheYearAsItIsTyped)
{
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        driver.Choose(T::TypeList, T::DatePane);
        CQN_DialogDriver pane(dialog.Date());
        pane.Choose(Date::FormatList, 1); // {YYYY}-{MM}-{DD}
        pane.Choose(Date::StartType, 0);
        ASSERT_TRUE(pane.Retype(Date::YearBox, "2023"));
        // The first year is settled by leaving the box, which gives a known starting point. The
        // later change to 2024 is made without leaving it, so that the typing alone has to update
        // the sample.
        pane.LeaveItem(Date::YearBox);
        pane.Choose(Date::MonthList, 1);
        pane.Choose(Date::DayList, 27);
        ASSERT_EQ(pane.Text(Date::Sample).ToUtf8String(), "2023-02-28");

        // no focus change: every keystroke reaches the sample and the day list
        ASSERT_TRUE(pane.Retype(Date::YearBox, "2024"));
        EXPECT_TRUE(pane.HasFocus(Date::YearBox));
        EXPECT_EQ(pane.Text(Date::Sample).ToUtf8String(), "2024-02-28");
        EXPECT_EQ(dialog.Date().Working().year, 2024);
        // Index 28 is the 29th, which exists because 2024 is a leap year. Index 29 would be the
        // 30th: choosing it has to fail and leave the date at the 29th, as the sample shows.
        EXPECT_TRUE(pane.Choose(Date::DayList, 28)) << "a leap-year February has a 29th";
        EXPECT_FALSE(pane.Choose(Date::DayList, 29));
        EXPECT_EQ(pane.Text(Date::Sample).ToUtf8String(), "2024-02-29");
        driver.Click(T::Ok);
    });
}

// The sample shows what Add makes: from the custom box as soon as "(Custom)"
// is chosen, and from each keystroke in it.
TEST_F(DataSourceDialogsTest, TheDateSampleFollowsTheCustomPatternAsItIsTyped)
{
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(dialog.Date());
        // The helper uses ASSERT, which returns from the helper alone. This wrapper passes a
        // failure on, so the script does not go on with a half-filled pane.
        ASSERT_NO_FATAL_FAILURE(ChooseDatePaneOn19000228WithCustomFormat(driver, pane));
        // The custom box already holds a pattern when "(Custom)" is chosen, so the sample is a
        // full date before anything is typed.
        ASSERT_EQ(pane.Text(Date::CustomFormat).ToUtf8String(), "{YYYY}-{MM}-{DD}");
        EXPECT_EQ(pane.Text(Date::Sample).ToUtf8String(), "1900-02-28");

        ASSERT_TRUE(pane.Retype(Date::CustomFormat, "{YYYY}-{MM}-{DD} {DD}"));
        EXPECT_TRUE(pane.HasFocus(Date::CustomFormat));
        EXPECT_EQ(pane.Text(Date::Sample).ToUtf8String(), "1900-02-28 28");
        driver.Type(T::NameBox, "When");
        driver.Click(T::AddButton);
        driver.Click(T::Ok);
    });
    ASSERT_EQ(List().sources.size(), 1u);
    CQN_WideString preview;
    // Asks the stored source for its text, independently of the pane, and expects what the sample
    // showed before Add.
    List().sources[0]->GetPreviewText(preview);
    EXPECT_EQ(preview.ToUtf8String(), "1900-02-28 28");
}

// A long sample is shown whole, on as many lines as it needs.
TEST_F(DataSourceDialogsTest, ALongDateSampleIsShownWhole)
{
    // a desktop's screen, on which the pane stands beside the list of sources
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
        out = {0, 0, 1600, 1000};
        return true;
    });
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(dialog.Date());
        ASSERT_NO_FATAL_FAILURE(ChooseDatePaneOn19000228WithCustomFormat(driver, pane));
        ASSERT_TRUE(
            pane.Retype(Date::CustomFormat, "{dd}, {mm} {D}, {YYYY} | {d} {m} {M}/{MM} {YY} {yyyy} {DD}"));
        // 28 February 1900 was a Wednesday (python: date(1900, 2, 28).strftime);
        // {YY} is the year modulo 100 without a leading zero; {yyyy} is no field
        EXPECT_EQ(pane.Text(Date::Sample).ToUtf8String(),
                  "Wednesday, February 28, 1900 | Wed Feb 2/02 0 {yyyy} 28");
        // The findings are gathered into one string so that a failure lists them all at once. The
        // layout is checked with the long sample in place, since that is what makes the text need
        // more than one line.
        std::string problems;
        for (const std::string& problem : driver.CheckLayoutAsItStands())
            problems += "\n  " + problem;
        for (const std::string& problem : driver.CheckCutSideways())
            problems += "\n  " + problem;
        EXPECT_EQ(problems, "");
        driver.Click(T::Ok);
    });
    (void)SetMonitorWorkAreaSource(screen);
}

// An emptied data table keeps no headers of the file read before.
TEST_F(DataSourceDialogsTest, TheCsvDataTableHasTheColumnsOfTheFileAsReadNow)
{
    // A column that does not exist reports width 0, which is how the test counts columns. Column 0
    // holds the row number, so the tab-split file fills columns 1 to 3 and the comma-split one
    // just column 1.
    const std::string file = GuestsCsv();
    T dialog(host, Document());
    RunModal(dialog, T::Template(), [&](CQN_DialogDriver& driver) {
        CQN_DialogDriver pane(dialog.Csv());
        const CQN_ControlListView& table = dialog.Csv().Table();
        pane.Choose(Csv::Separator, 0); // "<tab>"
        AnswerFiles(file);
        pane.Click(Csv::Choose);
        pane.Click(Csv::ViewDataButton);
        ASSERT_EQ(table.GetItemCount(), 3);
        EXPECT_GT(table.GetColumnWidth(3), 0) << "the row number and three columns";

        // Changing the separator updates the file information at once and empties the table. The
        // rows and headers come back only with the next View Data.
        pane.Choose(Csv::Separator, 1); // ", (comma)": one column of whole lines
        EXPECT_EQ(pane.Text(Csv::FileInfo).ToUtf8String(), "guests-tab.csv (3 rows, 1 col)");
        EXPECT_EQ(table.GetItemCount(), 0);
        EXPECT_EQ(table.GetColumnWidth(1), 0) << "no column is left of the last View Data";
        pane.Click(Csv::ViewDataButton);
        EXPECT_GT(table.GetColumnWidth(1), 0);
        EXPECT_EQ(table.GetColumnWidth(2), 0);
        driver.Click(T::Ok);
    });
}

// --- the copies preview ----------------------------------------------------------

class CopiesPreviewTest : public DataSourceDialogsTest
{
protected:
    // Gives each preview test one page with a single text "X" linked to the source "Serial", whose
    // values run N1, N2, N3 and so on. The base SetUp has to run first, because AddCode needs the
    // host's document. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        DataSourceDialogsTest::SetUp();
        ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
        serial = AddCode("Serial", "N001");
        auto text = std::make_unique<CQN_VeskObjectGroupText>();
        textfixtures::TypeText(*text, font, "X");
        text->side.Set(&CQN_VeskObjectSide::template_dsrc, serial);
        // The link and the flag are two separate settings, and both are set so that the copies
        // take their text from the source.
        text->side.Set(&CQN_VeskObjectSide::template_use, true);
        ASSERT_TRUE(host.GetCurrentPage()->AddObject(std::move(text)));
    }

    /// The texts of the previewed page.
    static std::vector<std::string> Shown(const P& dialog)
    {
        // Reads the texts back from the glyphs on the page, taking each glyph_id as a character
        // code. It looks at the direct children of the page's root in their order and skips those
        // that are not texts. With no preview page the result is empty, so a missing preview fails
        // a comparison instead of crashing.
        std::vector<std::string> texts;
        if (dialog.PreviewPage() == nullptr)
            return texts;
        for (const auto& object : dialog.PreviewPage()->GetRoot()->Children())
            if (const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(object.get())) {
                std::u16string chars;
                for (int i = 0; i < text->GlyphCount(); ++i)
                    chars += char16_t(text->GlyphAt(i)->glyph_id);
                texts.push_back(CQN_WideString(chars).ToUtf8String());
            }
        return texts;
    }

    // Replaces the whole content of a box. Focus is not moved away afterwards, so a test that
    // depends on a value being corrected on leaving has to call LeaveItem itself.
    static void Set(CQN_DialogDriver& driver, int box, const char* value)
    {
        driver.ClearText(box);
        driver.Type(box, value);
    }

    FontRecord font;
    CQN_VeskTemplateDataSource* serial = nullptr;
};

TEST_F(CopiesPreviewTest, TheSourceListHasItsColumnWidthsAndShowsThemWhole)
{
    P dialog(host, Document());
    std::vector<int> widths;
    int shown = 0;
    RunModal(dialog, P::Template(), [&](CQN_DialogDriver& driver) {
        for (int column = 0; column < 3; ++column)
            widths.push_back(dialog.Sources().GetColumnWidth(column));
        shown = dialog.Sources().GetRowAreaWidth();
        driver.Click(P::Ok);
    });
    EXPECT_EQ(widths, (std::vector<int>{100, 80, 200})) << "Name, Type, Data";
    // The three widths add up to 380, which the row area must reach.
    EXPECT_GE(shown, 100 + 80 + 200) << "the rows show without scrolling sideways";
}

// Three columns by two rows hold 6 copies, so 10 is cut back to 6 in the box and in the document
// once the box is left. A page count of 0 appears in the label, but the document keeps its 1, and
// both Preview and Make Pages do nothing.
TEST_F(CopiesPreviewTest, TheGridLimitsTheCopiesAndNoPagesPreviewsNothing)
{
    P dialog(host, Document());
    std::string of;
    RunModal(dialog, P::Template(), [&](CQN_DialogDriver& driver) {
        Set(driver, P::ColumnsBox, "3");
        Set(driver, P::RowsBox, "2");
        EXPECT_EQ(driver.Text(P::CopiesBox).ToUtf8String(), "6");
        Set(driver, P::CopiesBox, "10");
        driver.LeaveItem(P::CopiesBox);
        EXPECT_EQ(Document().template_pages.total_copies, 6);
        EXPECT_EQ(driver.Text(P::CopiesBox).ToUtf8String(), "6");
        Set(driver, P::PagesBox, "0");
        of = driver.Text(P::OfLabel).ToUtf8String();
        driver.Click(P::PreviewButton);
        driver.Click(P::MakePagesButton);
        driver.Click(P::Ok);
    });
    EXPECT_EQ(of, "of 0");
    EXPECT_EQ(Document().template_pages.total_pages, 1) << "0 pages is not stored";
    EXPECT_EQ(dialog.PreviewPage(), nullptr);
    EXPECT_TRUE(host.commands.empty()) << "Make Pages does nothing either";
}

TEST_F(CopiesPreviewTest, LoweringTotalPagesKeepsPreviewAndMakePagesWorkingInEveryMode)
{
    // Pages 4 to 5 of 5 chosen, then Total Pages lowered to 2: both indexes
    // come down to the last page, whether their boxes are shown or not.
    for (int mode : {0, 1, 2}) {
        // The host is shared by the three rounds, so the commands of the previous mode are
        // cleared. Otherwise the check for exactly one Make Pages command would fail from the
        // second round on.
        host.commands.clear();
        P dialog(host, Document());
        std::string first, last;
        bool previewed = false;
        RunModal(dialog, P::Template(), [&](CQN_DialogDriver& driver) {
            Set(driver, P::PagesBox, "5");
            // Mode 2 is chosen just to enter the range, and the mode under test is set afterwards.
            // Last goes to 5 before First goes to 4, so the first page is not typed in above a
            // smaller last page.
            driver.Choose(P::PageMode, 2);
            Set(driver, P::LastPageBox, "5");
            Set(driver, P::FirstPageBox, "4");
            driver.Choose(P::PageMode, mode);
            Set(driver, P::PagesBox, "2");
            first = driver.Text(P::FirstPageBox).ToUtf8String();
            last = driver.Text(P::LastPageBox).ToUtf8String();
            driver.Click(P::PreviewButton);
            previewed = dialog.PreviewPage() != nullptr;
            driver.Click(P::MakePagesButton);
            driver.Click(P::Ok);
        });
        EXPECT_EQ(first, "2") << mode;
        EXPECT_EQ(last, "2") << mode;
        EXPECT_TRUE(previewed) << "mode " << mode << ": Preview shows a page";
        EXPECT_EQ(host.commands, std::vector<int>{P::kMakePagesCommand})
            << "mode " << mode << ": Make Pages runs";
        // The document counts pages from 0 while the boxes count from 1, so page 2 in the box is
        // stored as 1.
        EXPECT_EQ(Document().template_pages.first_page, 1) << mode;
        EXPECT_EQ(Document().template_pages.last_page, 1) << mode;
    }
}

TEST_F(CopiesPreviewTest, LoweringTotalPagesBringsThePreviewPageBackIntoTheRun)
{
    // On page 3 of 3, Total Pages 2: the preview is on page 2 of 2, the last
    // page the run makes, and Next stays there.
    P dialog(host, Document());
    std::string number, of;
    std::vector<std::string> shown, next;
    RunModal(dialog, P::Template(), [&](CQN_DialogDriver& driver) {
        Set(driver, P::ColumnsBox, "2");
        Set(driver, P::RowsBox, "1");
        Set(driver, P::PagesBox, "3");
        // Last moves the preview to page 3, which stops existing when the total drops to 2. With 2
        // copies to a page, page 2 starts after the 2 values of page 1 and shows N3 and N4.
        driver.Click(P::LastButton);
        Set(driver, P::PagesBox, "2");
        number = driver.Text(P::PageNumber).ToUtf8String();
        of = driver.Text(P::OfLabel).ToUtf8String();
        driver.Click(P::PreviewButton);
        shown = Shown(dialog);
        driver.Click(P::NextButton);
        next = Shown(dialog);
        driver.Click(P::Ok);
    });
    EXPECT_EQ(number, "2");
    EXPECT_EQ(of, "of 2");
    EXPECT_EQ(dialog.CurrentPreviewPage(), 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"N3", "N4"})) << "2 uses x 1 earlier page: 2 values sought";
    EXPECT_EQ(next, shown);
}

// A page starts (start - 1) + copies per page x (page - 1) values into the source. Page 3 from
// start 1 skips 0 + 2 x 2 = 4, and page 2 from start 3 skips 2 + 2 x 1 = 4, so both show N5 and
// N6.
TEST_F(CopiesPreviewTest, APreviewPageStartsWhereMakePagesWouldStartIt)
{
    P dialog(host, Document());
    std::vector<std::string> third, second;
    RunModal(dialog, P::Template(), [&](CQN_DialogDriver& driver) {
        Set(driver, P::ColumnsBox, "2");
        Set(driver, P::RowsBox, "1");
        Set(driver, P::PagesBox, "3");
        driver.Click(P::LastButton);
        third = Shown(dialog); // 2 uses x 2 earlier pages: 4 values sought
        // Typing the new start is followed by Previous, which moves from page 3 to page 2 and
        // draws it with the new start.
        Set(driver, P::StartBox, "3");
        driver.Click(P::PreviousButton);
        second = Shown(dialog);
        driver.Click(P::MakePagesButton);
        driver.Click(P::Ok);
    });
    EXPECT_EQ(third, (std::vector<std::string>{"N5", "N6"}));
    EXPECT_EQ(second, (std::vector<std::string>{"N5", "N6"})) << "page 2 from start 3: 2 + 2 values on";
    EXPECT_EQ(host.commands, std::vector<int>{P::kMakePagesCommand});
    EXPECT_EQ(Document().GetCurrentPage(), Document().GetPage(0)) << "the template page is current for the run";
    EXPECT_EQ(Document().template_pages.start_record, 3);
}

// The preview's sheet is the mat, not the material laid on it: a 12 x 24
// inch mat shown upright is 12 across and 24 down, margins of half an inch
// on each side.
TEST_F(CopiesPreviewTest, ThePreviewSheetIsTheMatAsShown)
{
    // Sizes are in thousandths of an inch, so this is 24 by 12 inches lying down, and the vertical
    // orientation swaps the two. If the sheet were taken from the material, the width would come
    // out as 8 and not 12.
    ASSERT_TRUE(Document().SetMatSize(24000, 12000));
    Document().orientation = MatOrientation::Vertical;
    Document().material_wu = 8000; // a smaller sheet on the mat
    Document().material_hu = 12000;
    P dialog(host, Document());
    double width = 0, height = 0;
    RunModal(dialog, P::Template(), [&](CQN_DialogDriver& driver) {
        driver.Click(P::PreviewButton);
        CQN_VeskControlObjectPreviewScrollable& preview = dialog.PagePreview();
        int w = 0, h = 0;
        preview.GetContentSize(w, h);
        // Dividing by the zoom and by 96 units to the inch gives inches, and the 1 taken off is
        // the two half-inch margins. At zoom 1 a width of 1248 gives 13 - 1 = 12. The content size
        // is in whole pixels, hence the tolerance in the checks.
        width = w / preview.GetZoom() / 96 - 1;
        height = h / preview.GetZoom() / 96 - 1;
        driver.Click(P::Ok);
    });
    EXPECT_NEAR(width, 12, 0.02);
    EXPECT_NEAR(height, 24, 0.02);
}

// The page preview sits in a scroll view: zoomed in past the fit, its bars
// reach the whole sheet, an arrow click and a wheel notch scroll it, and
// Fit the design brings the design back into view.
TEST_F(CopiesPreviewTest, TheZoomedPageScrollsInItsView)
{
    ASSERT_TRUE(Document().SetMatSize(8500, 11000));
    Document().orientation = MatOrientation::Horizontal;
    P dialog(host, Document());
    // The steps sit in a lambda of their own so that a failed ASSERT leaves just this lambda. The
    // caller then still clicks OK and the modal dialog ends.
    const auto scrolls = [&](CQN_DialogDriver& driver) {
        driver.Click(P::PreviewButton);
        CQN_VeskControlObjectPreviewScrollable& preview = dialog.PagePreview();
        CQN_ControlScrollView* view = preview.GetHost();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->HorizontalBar(), nullptr);
        ASSERT_NE(view->VerticalBar(), nullptr);
        // A letter sheet with half-inch margins: 912 x 1152 units at zoom 1.
        const int w = preview.GetViewWidth(), h = preview.GetViewHeight();
        // The smaller of the two ratios makes the whole sheet fit, and 0.02 is taken off it. Each
        // of the three Zoom In clicks below adds 0.1, hence fit + 0.3.
        const double fit = std::min(h / 1152.0, w / 912.0) - 0.02;
        ASSERT_NEAR(preview.GetZoom(), fit, 1e-9);
        for (int click = 0; click < 3; ++click)
            driver.Click(P::ZoomInButton);
        ASSERT_NEAR(preview.GetZoom(), fit + 0.3, 1e-9);
        // The content: the sheet times the zoom plus the margins times the zoom.
        const double z = preview.GetZoom();
        int maxX = 0, maxY = 0;
        view->GetScrollRange(maxX, maxY);
        // At 96 units to the inch the 8.5 x 11 inch sheet is 816 x 1056, with a margin of 48 on
        // each side. The range is the part of the content that does not fit in the view, and 0
        // when all of it fits.
        EXPECT_EQ(maxX, std::max(0, static_cast<int>(816 * z + 2 * 48 * z) - w));
        EXPECT_EQ(maxY, std::max(0, static_cast<int>(1056 * z + 2 * 48 * z) - h));
        // The steps below scroll to 80 across and 60 down. A shorter range would stop them early
        // and make the exact positions wrong, so the test ends here in that case.
        ASSERT_GE(maxX, 80) << w << " x " << h;
        ASSERT_GE(maxY, 60) << w << " x " << h;
        EXPECT_EQ(view->HorizontalBar()->GetRangeMax(), maxX);
        EXPECT_EQ(view->VerticalBar()->GetRangeMax(), maxY);

        int x = -1, y = -1;
        view->HorizontalBar()->OnScroll(ScrollCode::LineDown);
        view->GetScrollPosition(x, y);
        EXPECT_EQ(x, 20) << "one arrow click";
        EXPECT_TRUE(preview.OnWheelAt(-120, 0, 10, 10));
        view->GetScrollPosition(x, y);
        EXPECT_EQ(y, 60) << "one notch: three arrow clicks";
        // With Shift held the same notch goes to the horizontal position: 20 from the arrow click
        // plus 60 makes 80, and the vertical one stays at 60.
        EXPECT_TRUE(preview.OnWheelAt(-120, static_cast<unsigned>(KeyFlags::Shift), 10, 10));
        view->GetScrollPosition(x, y);
        EXPECT_EQ(x, 80) << "Shift scrolls sideways";
        EXPECT_EQ(y, 60);

        // The copies start a tenth of an inch in: less the half-inch margin
        // the fit's position lies before the origin and is held at it.
        driver.Click(P::FitDesignButton);
        // A tenth of an inch less half an inch is -0.4 inch, and a scroll position cannot go below
        // 0, so both end at 0.
        view->GetScrollPosition(x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    };
    RunModal(dialog, P::Template(), [&](CQN_DialogDriver& driver) {
        scrolls(driver);
        driver.Click(P::Ok);
    });
}

} // namespace
