// The new project dialog: presets, typed sizes, units and what OK and Cancel leave.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/NewProjectDialog.h"
#include "document/mat/MatSizes.h"
#include "options/AppOptions.h"
#include "options/InstallConfig.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Keys.h"

namespace {

using D = CQN_VeskNewProjectDialog;

// Every test scripts the dialog through its template, opens it with NewProject and then reads the
// mat from the document that OK created. Saved mat sizes live outside the fixture, so they are
// cleared after each test and cannot appear in the next one's list.
class NewProjectTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        ScriptDialogs();
    }
    void TearDown() override
    {
        // There may be no active set, as not every test asks for one; then there is nothing to
        // clear.
        if (CQN_VeskMatSizeSet* set = GetActiveMatSizeSet())
            ClearMatSizeSet(*set);
        WorkspaceFixture::TearDown();
    }
    std::string Text(CQN_DialogDriver& driver, int item) { return driver.Text(item).ToUtf8String(); }
};

} // namespace

TEST_F(NewProjectTest, APresetMakesTheNextUntitledDocumentAndCancelMakesNone)
{
    // The dialog takes its starting unit from the current document, so 12 in first shows as 12 x
    // 25.4 = 304.800 mm.
    Document().units = DocumentUnit::Millimetre;
    scripts[D::kTemplate].push_back([this](CQN_Dialog&, CQN_DialogDriver& driver) {
        EXPECT_EQ(Text(driver, D::Name), "Untitled-2");
        EXPECT_EQ(Text(driver, D::Units), "Mm") << "the current document's units";
        EXPECT_EQ(Text(driver, D::Width), "304.800 mm");
        EXPECT_EQ(Text(driver, D::MatSize), "12\" x 12\"");
        driver.Choose(D::MatSize, 1); // 12" x 24"
        EXPECT_EQ(Text(driver, D::Width), "304.800 mm") << "12 wide";
        EXPECT_EQ(Text(driver, D::Height), "609.600 mm") << "24 high";
        // Entry 0 is inches. Changing the unit shows the same mat again in the new unit: 304.800
        // mm becomes 12.000 in.
        driver.Choose(D::Units, 0);
        EXPECT_EQ(Text(driver, D::Width), "12.000 in");
        EXPECT_EQ(Text(driver, D::Height), "24.000 in");
        driver.Choose(D::Orientation, 0);
        driver.Click(kIdOk);
    });
    // Queued for the second NewProject call below; the first call uses up the script above.
    scripts[D::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& driver) { driver.Click(kIdCancel); });

    ASSERT_TRUE(window->NewProject());
    ASSERT_EQ(window->DocumentCount(), 2u);
    EXPECT_EQ(Document().title.ToUtf8String(), "Untitled-2");
    // Mat extents are thousandths of an inch, and the height box gives mat_wu: 24 in high is
    // 24000, 12 in wide is mat_hu 12000.
    EXPECT_EQ(Document().mat_wu, 24000);
    EXPECT_EQ(Document().mat_hu, 12000);
    EXPECT_EQ(Document().orientation, MatOrientation::Horizontal);
    EXPECT_EQ(Document().units, DocumentUnit::Inch);
    // The unit picked in the dialog is also remembered in the options, not only in the new
    // document.
    EXPECT_EQ(GetAppOptions().last_mat_units, MatUnits::Inch);
    ASSERT_EQ(Document().PageCount(), 1u);

    EXPECT_FALSE(window->NewProject());
    // Still the first document and the one made by OK; Cancel added none.
    EXPECT_EQ(window->DocumentCount(), 2u);
}

TEST_F(NewProjectTest, EachPresetIsTheMatOfThatNameInTheMatSizeMenu)
{
    struct Case
    {
        Command menu;
        // Position of the preset in the dialog's list, counted from 0.
        int entry;
        const char* text;
    };
    for (const Case& c :
         {Case{Command::MatSize12x24, 1, "12\" x 24\""}, Case{Command::MatSizeLetter, 3, "8.5\" x 11\""},
          Case{Command::MatSizeA4, 5, "A4 (21 x 29.7 cm)"}}) {
        // The menu command sets the mat of the current document, which from the second round on is
        // the one made in the round before.
        Run(c.menu);
        // Noted before the dialog runs, because Document() is the new project afterwards.
        const std::int32_t first = Document().mat_wu, second = Document().mat_hu;
        // The current document's mat is found among the presets ...
        scripts[D::kTemplate].push_back([&, this](CQN_Dialog&, CQN_DialogDriver& driver) {
            EXPECT_EQ(Text(driver, D::MatSize), c.text);
            // Moves away to the first preset, so that choosing the wanted entry next is a real
            // change and has to set the size itself.
            driver.Choose(D::MatSize, 0);
            driver.Choose(D::MatSize, c.entry); // ... and choosing it gives that mat
            driver.Click(kIdOk);
        });
        ASSERT_TRUE(window->NewProject());
        EXPECT_EQ(Document().mat_wu, first) << c.text;
        EXPECT_EQ(Document().mat_hu, second) << c.text;
    }
}

TEST_F(NewProjectTest, ATypedSizeOutsideTheMatIsRefusedWithTheLimitsInTheUnit)
{
    scripts[D::kTemplate].push_back([this](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        driver.ClearText(D::Width);
        driver.Type(D::Width, "12");
        // Leaving the box is what formats the typed text; until then it stands as typed.
        driver.LeaveItem(D::Width);
        EXPECT_EQ(Text(driver, D::MatSize), "12\" x 12\"") << "the document's own width keeps the entry";
        driver.ClearText(D::Width);
        // Below the smallest allowed size of 1.0 in. The box accepts and formats it all the same;
        // the refusal comes only with OK.
        driver.Type(D::Width, "0.5");
        driver.LeaveItem(D::Width);
        EXPECT_EQ(Text(driver, D::Width), "0.500 in");
        EXPECT_EQ(Text(driver, D::MatSize), "Custom Size...");
        driver.Click(kIdOk);
        // A refused OK keeps the dialog open, so the script goes on to correct the size in the
        // same dialog.
        EXPECT_FALSE(dialog.HasEnded());
        ASSERT_EQ(boxes.size(), 1u);
        // The blank at the end is part of the message and has to be matched.
        EXPECT_EQ(boxes[0], "The mat size must be between 1.0 and 72.0 ");
        driver.ClearText(D::Width);
        // 254 / 25.4 = 10, so the box shows 10.000 in and the mat gets 10000.
        driver.Type(D::Width, "254 mm"); // another unit is converted
        driver.LeaveItem(D::Width);
        EXPECT_EQ(Text(driver, D::Width), "10.000 in");
        driver.Click(kIdOk);
    });
    ASSERT_TRUE(window->NewProject());
    EXPECT_EQ(Document().mat_wu, 12000) << "H is the extent along the feed";
    EXPECT_EQ(Document().mat_hu, 10000) << "W is the extent across it";
}

// Return in a size box is OK with the size as typed: the box reports each
// keystroke, so no focus change is needed for the typed size to count.
TEST_F(NewProjectTest, ReturnInASizeBoxTakesTheTypedSizeOrRefusesIt)
{
    // Unlike the test above, LeaveItem is not called: Return has to work on text that has not been
    // formatted yet.
    scripts[D::kTemplate].push_back([this](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
        ASSERT_EQ(Text(driver, D::MatSize), "12\" x 12\"");
        driver.ClearText(D::Width);
        driver.Type(D::Width, "0.5");
        // The entry has already changed to the custom one while the focus is still in the box.
        EXPECT_EQ(Text(driver, D::MatSize), "Custom Size...");
        driver.PressKey(D::Width, kKeyReturn);
        EXPECT_FALSE(dialog.HasEnded());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "The mat size must be between 1.0 and 72.0 ");
        driver.ClearText(D::Width);
        // 20 in lies within the limits, so this time Return closes the dialog and the mat becomes
        // 20000 across the feed.
        driver.Type(D::Width, "20");
        EXPECT_EQ(Text(driver, D::Width), "20") << "the typing stands as typed";
        driver.PressKey(D::Width, kKeyReturn);
        EXPECT_TRUE(dialog.HasEnded());
    });
    ASSERT_TRUE(window->NewProject());
    EXPECT_EQ(Document().mat_hu, 20000) << "W is the extent across the feed";
    EXPECT_EQ(Document().mat_wu, 12000);
}

// A mat is kept in thousandths of an inch, so 500 mm is kept as 19685
// (19.685 in, 499.999 mm). It reads back as the 500 that was typed, and
// passing through the box leaves the entry that names the mat selected.
TEST_F(NewProjectTest, AMetricMatReadsBackAsTheSizeThatWasTyped)
{
    CQN_VeskMatSizeSet* set = EnsureActiveMatSizeSet();
    ASSERT_NE(set, nullptr);
    auto entry = std::make_unique<CQN_VeskMatSizeEntry>();
    InitMatSizeEntry(*entry);
    entry->name = CQN_WideString("Half metre");
    entry->unit = MatSizeUnit::Millimetre;
    // An entry's width is the extent along the feed and its height the one across, so the dialog's
    // W box shows the 19685 and its H box the 24000.
    entry->width = 24000;
    entry->height = 19685;
    AddMatSize(*set, std::move(entry));
    // Name and size both have to point at the saved entry: the option names it here, and the
    // document is given the same extents below.
    GetAppOptions().last_mat_custom = CQN_WideString("Half metre");
    Document().units = DocumentUnit::Millimetre;
    (void)Document().SetMatSize(24000, 19685);

    scripts[D::kTemplate].push_back([this](CQN_Dialog&, CQN_DialogDriver& driver) {
        // Converted back plainly, 19.685 x 25.4 = 499.999, which would show as 499.999 mm; the box
        // must show 500.000.
        EXPECT_EQ(Text(driver, D::Width), "500.000 mm");
        EXPECT_EQ(Text(driver, D::Height), "609.600 mm");
        ASSERT_EQ(Text(driver, D::MatSize), "Half metre (500.00 x 609.60 mm)");
        // Nothing was typed, so leaving the box must not count as a new size and must not drop the
        // named entry.
        driver.LeaveItem(D::Width);
        EXPECT_EQ(Text(driver, D::MatSize), "Half metre (500.00 x 609.60 mm)");
        // Going to 250 and back to 500 restores the number but not the selection: once a different
        // size has been typed, the entry stays custom.
        driver.Retype(D::Width, "250");
        driver.LeaveItem(D::Width);
        driver.Retype(D::Width, "500");
        driver.LeaveItem(D::Width);
        EXPECT_EQ(Text(driver, D::Width), "500.000 mm");
        EXPECT_EQ(Text(driver, D::MatSize), "Custom Size...");
        driver.Click(kIdOk);
    });
    ASSERT_TRUE(window->NewProject());
    EXPECT_EQ(Document().mat_hu, 19685) << "500 / 25.4 in, to the thousandth";
    EXPECT_EQ(Document().mat_wu, 24000);
}

// A typed size shows three decimals, and a spin step of one inch keeps them.
TEST_F(NewProjectTest, ASpinStepKeepsTheThirdDecimalOfATypedSize)
{
    scripts[D::kTemplate].push_back([this](CQN_Dialog&, CQN_DialogDriver& driver) {
        driver.ClearText(D::Width);
        driver.Type(D::Width, "8.125");
        driver.LeaveItem(D::Width);
        // One step up adds a whole inch: 8.125 becomes 9.125. Rounding to two decimals on the way
        // would lose the 5 at the end.
        driver.PressKey(D::Width, kKeyUp);
        EXPECT_EQ(Text(driver, D::Width), "9.125 in");
        driver.Click(kIdOk);
    });
    ASSERT_TRUE(window->NewProject());
    EXPECT_EQ(Document().mat_hu, 9125) << "W is the extent across the feed";
}

TEST_F(NewProjectTest, ATypedWidthAndHeightMakeTheMatOfThePresetOfThatSize)
{
    // W x H is width x height, as the preset '12" x 24"' is 12 wide and 24
    // high: the mat's x extent is the height, its y extent the width. A
    // typed size is the nearest thousandth: 39.37 cm is 15.5 in exactly.
    struct Case
    {
        // Positions in the unit list: 0 is inches, 1 millimetres and 2 centimetres.
        int units;
        const char* w;
        const char* h;
        int orientation;
        // Expected extents in thousandths of an inch, x along the feed and y across it.
        std::int32_t x, y;
    };
    // 100 mm / 25.4 = 3.93701 in, kept as 3937, and 200 mm gives 7874. The first and fourth cases
    // differ only in orientation and expect the same extents, so orientation does not swap them.
    // Neighbouring cases have different sizes because each dialog starts from the mat the previous
    // round made.
    for (const Case& c : {Case{0, "12", "24", 0, 24000, 12000}, Case{1, "100", "200", 1, 7874, 3937},
                          Case{1, "200", "100", 0, 3937, 7874}, Case{0, "12", "24", 1, 24000, 12000},
                          Case{2, "39.37", "50", 1, 19685, 15500}}) {
        scripts[D::kTemplate].push_back([&, this](CQN_Dialog&, CQN_DialogDriver& driver) {
            driver.Choose(D::Units, c.units);
            driver.ClearText(D::Width);
            driver.Type(D::Width, c.w);
            driver.LeaveItem(D::Width);
            driver.ClearText(D::Height);
            driver.Type(D::Height, c.h);
            driver.LeaveItem(D::Height);
            EXPECT_EQ(Text(driver, D::MatSize), "Custom Size...") << "each size differs from the last";
            driver.Choose(D::Orientation, c.orientation);
            driver.Click(kIdOk);
        });
        ASSERT_TRUE(window->NewProject());
        EXPECT_EQ(Document().mat_wu, c.x) << c.w << " x " << c.h;
        EXPECT_EQ(Document().mat_hu, c.y) << c.w << " x " << c.h;
    }
}

TEST_F(NewProjectTest, TheTwoMatEditionShowsItsPresetsAsWidthByHeight)
{
    // The edition is global to the process, so the old value is kept and put back before anything
    // can end the test early.
    const Edition saved = GetInstallConfig().edition;
    GetInstallConfig().edition = Edition::Tavisk;
    scripts[D::kTemplate].push_back([this](CQN_Dialog&, CQN_DialogDriver& driver) {
        // The current mat is not one of this edition's presets, so the dialog starts on the custom
        // entry.
        ASSERT_EQ(Text(driver, D::MatSize), "Custom Size...");
        driver.Choose(D::MatSize, 0);
        EXPECT_EQ(Text(driver, D::MatSize), "7.5\"x10.5\"");
        EXPECT_EQ(Text(driver, D::Width), "7.500 in");
        EXPECT_EQ(Text(driver, D::Height), "10.500 in");
        driver.Choose(D::MatSize, 1);
        EXPECT_EQ(Text(driver, D::Width), "8.000 in");
        EXPECT_EQ(Text(driver, D::Height), "10.000 in");
        driver.Click(kIdOk);
    });
    // The result is held back until the edition is restored. A failed ASSERT returns from the test
    // at once and would leave the changed edition to the tests that follow.
    const bool made = window->NewProject();
    GetInstallConfig().edition = saved;
    ASSERT_TRUE(made);
    // The second preset is 8 wide and 10 high, so the extent along the feed is 10000 and the one
    // across it 8000.
    EXPECT_EQ(Document().mat_wu, 10000);
    EXPECT_EQ(Document().mat_hu, 8000);
}

TEST_F(NewProjectTest, SavedMatSizesAreListedAndTheLastOneUsedIsSelected)
{
    CQN_VeskMatSizeSet* set = EnsureActiveMatSizeSet();
    ASSERT_NE(set, nullptr);
    auto entry = std::make_unique<CQN_VeskMatSizeEntry>();
    InitMatSizeEntry(*entry);
    entry->name = CQN_WideString("Roll");
    entry->unit = MatSizeUnit::Centimetre;
    // 15 in along the feed and 40 in across. The list names the entry width first in its own unit:
    // 40 x 2.54 = 101.60 and 15 x 2.54 = 38.10.
    entry->width = 15000;
    entry->height = 40000;
    AddMatSize(*set, std::move(entry));
    (void)Document().SetMatSize(15000, 40000);
    // Written in capitals on purpose: the entry called "Roll" must be found whatever the case of
    // the remembered name.
    GetAppOptions().last_mat_custom = CQN_WideString("ROLL");

    scripts[D::kTemplate].push_back([this](CQN_Dialog&, CQN_DialogDriver& driver) {
        EXPECT_EQ(Text(driver, D::MatSize), "Roll (101.60 x 38.10 cm)");
        driver.Choose(D::MatSize, 0);
        EXPECT_EQ(Text(driver, D::Width), "12.000 in");
        // The presets take positions 0 to 5 and the separator 6, which makes the first saved size
        // entry 7.
        driver.Choose(D::MatSize, 7); // after six presets and the separator
        // The boxes show the mat the entry makes: W across the feed, H along it.
        EXPECT_EQ(Text(driver, D::Width), "40.000 in");
        EXPECT_EQ(Text(driver, D::Height), "15.000 in");
        driver.Click(kIdOk);
    });
    ASSERT_TRUE(window->NewProject());
    EXPECT_EQ(Document().mat_wu, 15000);
    EXPECT_EQ(Document().mat_hu, 40000);
    // OK stores the name as the entry spells it, in place of the capitals set above.
    EXPECT_EQ(GetAppOptions().last_mat_custom.ToUtf8String(), "Roll");
}
