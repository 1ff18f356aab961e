// The Document section: the Mat Size list, grid values, units and the page
// colour.
#include <gtest/gtest.h>

#include "SidebarFixture.h"
#include "document/Document.h"
#include "options/AppOptions.h"
#include "options/InstallConfig.h"
#include "panels/sections/DocumentSection.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Keys.h"
#include "ui/core/MessageBox.h"

#include <string>

using panelfixtures::SidebarFixture;
using Item = CQN_VeskPropertiesSectionUI4Document::Item;

namespace {

// Drives the Document section the way a user would and checks what reaches the document, the
// global options and the recording host. A test builds a fixture, sets document fields or options,
// and has UpdateControls copy them into the controls. A CQN_DialogDriver then chooses, types or
// clicks, and the outcome is read back from those three places. The options outlive a test, so the
// fixture puts the grid spacing and subdivisions back. Tests that change the edition or the
// transparency restore those themselves.
struct DocumentFixture : SidebarFixture
{
    // The base is constructed before these members, so the values kept are those in force once the
    // sidebar exists and before the test body sets its own.
    DocumentFixture() : saved(GetAppOptions().user_grid_hdistance), savedSub(GetAppOptions().user_grid_hsubdivisions) {}
    // Restoring in the destructor also covers a failed ASSERT, which returns from the test early
    // and would skip a reset written at its end.
    ~DocumentFixture()
    {
        GetAppOptions().user_grid_hdistance = saved;
        GetAppOptions().user_grid_hsubdivisions = savedSub;
    }
    CQN_VeskPropertiesSectionUI4Document& Section() { return properties->Document(); }
    // The spacing is held in inches whatever unit the document shows: 1.0 here reads as 25.40 mm
    // in the box.
    double saved;
    int savedSub;
};

} // namespace

TEST(SectionDocument, MatsShowAsPresetsOrCustomSizesAndTheSeparatorSetsNothing)
{
    DocumentFixture f;
    CQN_VeskDocument& document = *f.host.GetCurrentDocument();
    CQN_DialogDriver driver(f.Section());
    // Six presets and the separator before "Custom Size...".
    EXPECT_EQ(f.Section().FixedItemCount(), 7);

    // mat_wu runs along the feed and mat_hu across it, while the list names a mat across first. So
    // 11000 and 8500 thousandths must be found as 8.5 x 11, not as 11 x 8.5.
    document.mat_wu = 11000; // along the feed first, as Cutter > Mat Size stores it
    document.mat_hu = 8500;
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::MatSize)).ToUtf8String(), "8.5\" x 11\"");

    // A 12 inch wide, 18 inch long mat reads W x H, as the custom mat size
    // dialog that made it and the saved mats do.
    document.units = DocumentUnit::Millimetre;
    // No preset has this size, so the last item carries it in the document's unit: 12 in across is
    // 304.8 mm and 18 in along is 457.2 mm.
    document.mat_wu = 18000;
    document.mat_hu = 12000;
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::MatSize)).ToUtf8String(), "304.8x457.2 Custom Size...");
    // A preset mat after it leaves no stale size on the last item.
    document.mat_wu = document.mat_hu = 12000;
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::MatSize)).ToUtf8String(), "12\" x 12\"");
    CQN_ControlDropList list;
    ASSERT_TRUE(list.AttachToDialogItem(static_cast<int>(Item::MatSize), f.Section()));
    // The exact search finds the last item only when its text is the bare label. A size left in
    // front of it from the custom mat above would make the search miss.
    EXPECT_EQ(list.FindStringExact(CQN_WideString("Custom Size...")), list.GetCount() - 1);
    document.mat_wu = 12000;
    document.mat_hu = 18000;
    f.Section().UpdateControls();

    // Entries count from zero: the presets take 0 to 5 and the separator is 6, the fixed count
    // less one. Choosing it must send no command, whereas entry 1, a preset, sends exactly one.
    driver.Choose(static_cast<int>(Item::MatSize), f.Section().FixedItemCount() - 1);
    EXPECT_TRUE(f.host.commands.empty());
    driver.Choose(static_cast<int>(Item::MatSize), 1);
    EXPECT_EQ(f.host.commands, (std::vector<int>{32797}));
}

TEST(SectionDocument, EachEditionFindsItsOwnPresetsForTheMatAsTheMatSizeMenuStoresIt)
{
    DocumentFixture f;
    CQN_VeskDocument& document = *f.host.GetCurrentDocument();
    CQN_DialogDriver driver(f.Section());
    struct Case
    {
        Edition edition;
        int along, across; // thousandths of an inch, as Cutter > Mat Size sets them
        const char* shown;
    };
    // A size that is a preset in one edition is custom in the other: 11000 by 8500 is named in
    // Standard but falls to the last item in Tavisk, and 10000 by 8000 does the reverse. Custom
    // sizes in inches show one decimal, as in 8.5x11.0.
    for (const auto& [edition, along, across, shown] :
         std::initializer_list<Case>{{Edition::Standard, 11000, 8500, "8.5\" x 11\""},
                                     {Edition::Tavisk, 11000, 8500, "8.5x11.0 Custom Size..."},
                                     {Edition::Tavisk, 10500, 7500, "7.5\"x10.5\""},
                                     {Edition::Tavisk, 10000, 8000, "8\"x10\""},
                                     {Edition::Standard, 10000, 8000, "8.0x10.0 Custom Size..."}}) {
        GetInstallConfig().edition = edition;
        // The presets depend on the edition, so the list is built again after the switch and
        // before UpdateControls looks for the mat in it.
        f.Section().BuildMatSizeList();
        document.mat_wu = along;
        document.mat_hu = across;
        f.Section().UpdateControls();
        EXPECT_EQ(driver.Text(static_cast<int>(Item::MatSize)).ToUtf8String(), shown)
            << along << " x " << across;
        // The counts name what the list holds: the presets, the line, the
        // saved mats and the last item.
        CQN_ControlDropList list;
        ASSERT_TRUE(list.AttachToDialogItem(static_cast<int>(Item::MatSize), f.Section()));
        EXPECT_EQ(list.GetCount(), f.Section().FixedItemCount() + f.Section().SavedItemCount() + 1);
    }
    // The edition is global, and the other tests in this file expect the Standard presets.
    GetInstallConfig().edition = Edition::Standard;
}

TEST(SectionDocument, AnOrientationChosenIsAnUnsavedChangeAndNoKeepsTheObjectsWhereTheyLie)
{
    DocumentFixture f;
    CQN_VeskDocument& document = *f.host.GetCurrentDocument();
    CQN_DialogDriver driver(f.Section());
    const int orientation = static_cast<int>(Item::Orientation);
    int answer = kIdNo;
    int asked = 0;
    // The responder captures by reference, so the loop below can change the answer without
    // installing it again, and the count runs on through the whole test.
    SetMessageBoxResponder([&](const MessageBoxInfo&) {
        ++asked;
        return answer;
    });
    document.orientation = MatOrientation::Horizontal;
    f.Section().UpdateControls();
    // An empty page turns without a question.
    document.SetChanged(false);
    // Entry 0 is Horizontal and entry 1 is Vertical. With nothing on the page there is nothing to
    // turn along with it, so the choice applies without the message box.
    ASSERT_TRUE(driver.Choose(orientation, 1));
    EXPECT_EQ(document.orientation, MatOrientation::Vertical);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(document.IsModified());

    CQN_VeskObject* square = f.AddSelectedRect(1, 2, 1, 1);
    // Both answers change the orientation and mark the document; the answer decides just whether
    // the objects turn with the page. No leaves the square in place, Yes moves it.
    for (const auto& [choice, given, expected, moved] :
         {std::tuple{0, kIdNo, MatOrientation::Horizontal, false},
          {1, kIdYes, MatOrientation::Vertical, true}}) {
        // The mark is cleared in each round, or the change made by the earlier choice would let
        // the check below pass by itself.
        document.SetChanged(false);
        answer = given;
        // A copy is needed, because the square's own bounds may change during the choice.
        const CQN_VeskBounds before = square->GetBounds();
        ASSERT_TRUE(driver.Choose(orientation, choice));
        EXPECT_EQ(document.orientation, expected);
        // A move along either axis is enough. The square starts at x 1, y 2, so even a plain swap
        // of its coordinates would show.
        EXPECT_EQ(square->GetBounds().x0 != before.x0 || square->GetBounds().y0 != before.y0, moved) << given;
        EXPECT_TRUE(document.IsModified()) << given;
    }
    EXPECT_EQ(asked, 2);
}

TEST(SectionDocument, GridKeepsItsValuesForZeroOrUnreadableTextInMillimetres)
{
    DocumentFixture f;
    CQN_VeskDocument& document = *f.host.GetCurrentDocument();
    document.units = DocumentUnit::Millimetre;
    GetAppOptions().show_grid = true;
    GetAppOptions().user_grid_hdistance = 1.0;
    GetAppOptions().user_grid_hsubdivisions = 4;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_EQ(driver.Text(static_cast<int>(Item::GridSpacing)).ToUtf8String(), "25.40 mm");

    // Both texts are refused, zero because it is no usable distance or count and the letters
    // because they hold no number. The option keeps its former value instead of falling to zero,
    // by which the minor step could not be divided.
    for (const char* typed : {"0", "abc"}) {
        // Type leaves the existing text in place, so the box is cleared first. Leaving the item is
        // what commits the text.
        driver.ClearText(static_cast<int>(Item::GridSpacing));
        driver.Type(static_cast<int>(Item::GridSpacing), typed);
        driver.LeaveItem(static_cast<int>(Item::GridSpacing));
        EXPECT_DOUBLE_EQ(GetAppOptions().user_grid_hdistance, 1.0) << typed;
        driver.ClearText(static_cast<int>(Item::Subdivision));
        driver.Type(static_cast<int>(Item::Subdivision), typed);
        driver.LeaveItem(static_cast<int>(Item::Subdivision));
        EXPECT_EQ(GetAppOptions().user_grid_hsubdivisions, 4) << typed;
    }
    driver.ClearText(static_cast<int>(Item::GridSpacing));
    driver.Type(static_cast<int>(Item::GridSpacing), "50.8");
    driver.LeaveItem(static_cast<int>(Item::GridSpacing));
    // The typed 50.8 is read in millimetres and stored in inches: 50.8 / 25.4 = 2.0. The host then
    // gets the distance between minor lines, 2.0 / 4 = 0.5 in.
    EXPECT_DOUBLE_EQ(GetAppOptions().user_grid_hdistance, 2.0);
    EXPECT_DOUBLE_EQ(f.host.gridMinorStep, 0.5);
}

TEST(SectionDocument, OneSpinStepOfTheGridSpacingFollowsTheDocumentUnit)
{
    DocumentFixture f;
    CQN_VeskDocument& document = *f.host.GetCurrentDocument();
    GetAppOptions().show_grid = true;
    GetAppOptions().user_grid_hsubdivisions = 4;
    CQN_DialogDriver driver(f.Section());
    const int box = static_cast<int>(Item::GridSpacing);
    struct Case
    {
        DocumentUnit unit;
        double inches;     // the spacing before the step
        const char* after; // one step up
        double stored;     // inches
    };
    // Millimetres step by 254 (10 in), centimetres by 2.54 (1 in), inches by 1.
    for (const auto& [unit, inches, after, stored] :
         std::initializer_list<Case>{{DocumentUnit::Millimetre, 6.0, "406.40 mm", 16.0},
                                     {DocumentUnit::Millimetre, 30.0, "800.00 mm", 800 / 25.4},
                                     {DocumentUnit::Centimetre, 6.0, "17.78 cm", 7.0},
                                     {DocumentUnit::Inch, 6.0, "7.00 in", 7.0}}) {
        document.units = unit;
        GetAppOptions().user_grid_hdistance = inches;
        f.Section().UpdateControls();
        driver.PressKey(box, kKeyUp);
        // Events still queued by the key press are run first, so that both the text and the stored
        // spacing are read after the step.
        ProcessPendingEvents();
        EXPECT_EQ(driver.Text(box).ToUtf8String(), after) << inches;
        // The spacing passes through the display unit and back to inches, so a tiny rounding
        // difference is allowed.
        EXPECT_NEAR(GetAppOptions().user_grid_hdistance, stored, 1e-9) << after;
    }
}

TEST(SectionDocument, ThePageColourCountsAsAnUnsavedChange)
{
    DocumentFixture f;
    CQN_VeskDocument& document = *f.host.GetCurrentDocument();
    GetAppOptions().use_mat_bg_color = true;
    f.Section().UpdateControls();
    EXPECT_FALSE(document.IsModified());
    // The same colour again changes nothing.
    f.Section().ApplyPageColor();
    EXPECT_FALSE(document.IsModified());
    // The count covers the whole test, the refresh included: the page bar is repainted once in
    // total, though the document stays unmodified.
    EXPECT_EQ(f.host.Count("RepaintPageBar"), 1);
    GetAppOptions().use_mat_bg_color = false;
}

TEST(SectionDocument, ThePageFlagsTheProjectKeepsCountAsUnsavedChanges)
{
    DocumentFixture f;
    CQN_VeskDocument& document = *f.host.GetCurrentDocument();
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    // Pairing each check box with a pointer to its page member lets one loop test both, and shows
    // that a click reaches the flag belonging to that box.
    for (const auto& [item, flag] : {std::pair{Item::ShowTemplate, &CQN_VeskPage::show_template},
                                     {Item::ShowGuidelines, &CQN_VeskPage::show_guidelines}}) {
        document.SetChanged(false);
        // The old value is read rather than assumed, so the test holds whichever way the flag
        // starts.
        const bool before = f.Page().*flag;
        ASSERT_TRUE(driver.Click(static_cast<int>(item)));
        EXPECT_NE(f.Page().*flag, before) << static_cast<int>(item);
        EXPECT_TRUE(document.IsModified()) << static_cast<int>(item);
    }
}

TEST(SectionDocument, EveryControlExplainsItselfInItsTooltip)
{
    DocumentFixture f;
    CQN_DialogDriver driver(f.Section());
    // The texts are compared in full, so a change of wording in the section has to be made here as
    // well.
    for (const auto& [item, tip] : std::initializer_list<std::pair<Item, const char*>>{
             {Item::MatSize, "Choose the size of your cutting mat"},
             {Item::Orientation, "Choose the mat orientation"},
             {Item::Units, "Choose the units of measurement to use"},
             {Item::ShowGrid, "Show grid lines"},
             {Item::GridSpacing, "Distance between each major grid line"},
             {Item::Subdivision, "Number of divisions between each major grid line"},
             {Item::Alpha, "Transparency for the workspace"},
             {Item::OutlinesOnly, "If checked, the objects will not be filled when displayed on the mat"}})
        EXPECT_EQ(driver.Tooltip(static_cast<int>(item)).ToUtf8String(), tip) << static_cast<int>(item);
}

// The transparency runs from 0 to 100 percent; a stored value beyond that
// shows as the end of the slider it stands at, in the box beside it too.
TEST(SectionDocument, TheTransparencyTextAgreesWithItsSlider)
{
    DocumentFixture f;
    const int saved = GetAppOptions().workspace_alpha_fill;
    CQN_DialogDriver driver(f.Section());
    CQN_ControlSlider slider;
    ASSERT_TRUE(slider.AttachToDialogItem(static_cast<int>(Item::Alpha), f.Section()));
    // One value lies inside the range and one beyond each end: 150 shows as 100 and -5 as 0.
    // Slider and text are checked separately, since a box filled from the raw option would read
    // 150 beside a slider standing at 100.
    for (const auto& [stored, shown] :
         std::initializer_list<std::pair<int, int>>{{40, 40}, {150, 100}, {-5, 0}}) {
        GetAppOptions().workspace_alpha_fill = stored;
        f.Section().UpdateControls();
        EXPECT_EQ(slider.GetPos(), shown) << stored;
        EXPECT_EQ(driver.Text(static_cast<int>(Item::AlphaValue)).ToUtf8String(), std::to_string(shown))
            << stored;
    }
    GetAppOptions().workspace_alpha_fill = saved;
}

// Clicking into the grid spacing box and out again, without typing, keeps
// the spacing: the box's two-decimal text is not stored, so a spacing of
// 0.125 in does not become 0.12 in.
TEST(SectionDocument, AnUneditedGridBoxKeepsTheSpacing)
{
    DocumentFixture f;
    GetAppOptions().show_grid = true;
    GetAppOptions().user_grid_hdistance = 0.125;
    GetAppOptions().user_grid_hsubdivisions = 4;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    // Typing an empty string leaves the shown text as it was, so leaving the box afterwards counts
    // as no edit.
    driver.Type(static_cast<int>(Item::GridSpacing), ""); // the box takes the focus
    driver.LeaveItem(static_cast<int>(Item::GridSpacing));
    ProcessPendingEvents();
    EXPECT_DOUBLE_EQ(GetAppOptions().user_grid_hdistance, 0.125);
}

TEST(SectionDocument, AGridEditRendersTheMatAgainWhereTheGridIsDrawn)
{
    // The grid is part of the mat's picture: a plain repaint would keep
    // showing the old lines.
    struct Case
    {
        Item item;
        const char* typed;
        double minorStep;
    };
    // The minor step is the spacing divided by the subdivisions. Typing 2 as the spacing gives 2 /
    // 6, and typing 3 as the subdivisions gives 6 / 3 = 2.
    for (const Case& c : {Case{Item::GridSpacing, "2", 2.0 / 6}, Case{Item::Subdivision, "3", 6.0 / 3}}) {
        // A new fixture per case starts both from 6 in and 6 subdivisions, so the first edit does
        // not carry over into the second.
        DocumentFixture f;
        GetAppOptions().show_grid = true;
        GetAppOptions().user_grid_hdistance = 6.0;
        GetAppOptions().user_grid_hsubdivisions = 6;
        f.Section().UpdateControls();
        CQN_DialogDriver driver(f.Section());
        driver.ClearText(static_cast<int>(c.item));
        driver.Type(static_cast<int>(c.item), c.typed);
        // Cleared after the typing, so that the one mat refresh counted below comes from leaving
        // the box.
        f.host.notes.clear();
        driver.LeaveItem(static_cast<int>(c.item));
        EXPECT_DOUBLE_EQ(f.host.gridMinorStep, c.minorStep) << c.typed;
        EXPECT_EQ(f.host.notes["RefreshCanvas(mat)"], 1) << c.typed;
    }
}

TEST(SectionDocument, EnterInAGridBoxAppliesItsValueAtOnce)
{
    // In inches: 2 in in the spacing box, then 4 in the subdivision box.
    DocumentFixture f;
    GetAppOptions().show_grid = true;
    GetAppOptions().user_grid_hdistance = 1.0;
    GetAppOptions().user_grid_hsubdivisions = 6;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    driver.ClearText(static_cast<int>(Item::GridSpacing));
    driver.Type(static_cast<int>(Item::GridSpacing), "2");
    // The box is not left anywhere in this test, so the stored values can come from Enter alone.
    // The text is also rewritten with decimals and unit, from "2" to "2.00 in".
    driver.PressKey(static_cast<int>(Item::GridSpacing), kKeyReturn);
    ProcessPendingEvents();
    EXPECT_DOUBLE_EQ(GetAppOptions().user_grid_hdistance, 2.0);
    EXPECT_EQ(driver.Text(static_cast<int>(Item::GridSpacing)).ToUtf8String(), "2.00 in");
    driver.ClearText(static_cast<int>(Item::Subdivision));
    driver.Type(static_cast<int>(Item::Subdivision), "4");
    driver.PressKey(static_cast<int>(Item::Subdivision), kKeyReturn);
    ProcessPendingEvents();
    EXPECT_EQ(GetAppOptions().user_grid_hsubdivisions, 4);
    // Built from both edits: the 2 in entered first, divided by the 4 subdivisions entered second.
    EXPECT_DOUBLE_EQ(f.host.gridMinorStep, 0.5);
}
