// Object > Duplicate and Duplicate Rotated: where the copies go, the errors
// that keep the dialogs open, the preview, and the one step on OK.
#include "ObjectOpsTest.h"

#include "document/undo/UndoManager.h"
#include "fxdialogs/objectops/DuplicateDialogs.h"

#include <algorithm>

namespace {

using Grid = CQN_VeskDuplicateDialog;
using Ring = CQN_VeskRotatedDuplicateDialog;

// Runs the two dialogs with scripted typing and clicks, then checks the page, the preview and the
// undo list. Each test starts from a selected one-inch square and passes RunModal a script that
// ends by clicking OK or Cancel. Values that exist only while a dialog is open are checked or
// copied out inside the script; positions are compared afterwards as centres in inches.
class DuplicateDialogsTest : public ObjectOpsTest
{
protected:
    // Empties the box first, so the typed text does not mix with a default such as "0.200 in". A
    // test that needs the effects of leaving the box calls LeaveItem itself.
    static void Retype(CQN_DialogDriver& driver, int item, const char* text)
    {
        driver.ClearText(item);
        driver.Type(item, text);
    }
    /// The centres of the page's objects, inches, in page order.
    std::vector<std::pair<double, double>> Centres()
    {
        std::vector<std::pair<double, double>> out;
        for (std::size_t i = 0; i < Page().root->GetChildCount(); ++i) {
            const CQN_VeskBounds b = InchBounds(*Page().root->GetChild(int(i)));
            out.emplace_back(b.CenterX(), b.CenterY());
        }
        return out;
    }
};

TEST_F(DuplicateDialogsTest, AGridOfCopiesReplacesTheSelectionInOneStep)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    square->name = CQN_WideString(u"Square");
    Grid dialog(host, Page());
    std::size_t previewed = 0;
    ASSERT_EQ(RunModal(dialog, Grid::Template(),
                       [&](CQN_DialogDriver& driver) {
                           EXPECT_EQ(driver.Text(Grid::HorizontalBox).ToUtf8String(), "0.200 in");
                           Retype(driver, Grid::ColumnsBox, "3");
                           Retype(driver, Grid::RowsBox, "2");
                           driver.LeaveItem(Grid::RowsBox);
                           // Counted before OK, because the preview is empty again once the dialog
                           // has closed.
                           previewed = PreviewCount();
                           driver.Click(Grid::Ok);
                       }),
              kIdOk);
    EXPECT_EQ(previewed, 6u) << "leaving a box shows the copies";
    EXPECT_EQ(PreviewCount(), 0u);
    // The square's centre is at 1 + 0.5 = 1.5. A copy is 1 inch wide and the gap is 0.2, so the
    // next one lies 1.2 further on: 1.5, 2.7, 3.9 across, then the same again one row down at 2.7.
    const std::vector<std::pair<double, double>> expected = {{1.5, 1.5}, {2.7, 1.5}, {3.9, 1.5},
                                                             {1.5, 2.7}, {2.7, 2.7}, {3.9, 2.7}};
    const auto centres = Centres();
    ASSERT_EQ(centres.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(centres[i].first, expected[i].first, 1e-6) << i;
        EXPECT_NEAR(centres[i].second, expected[i].second, 1e-6) << i;
        // The first entry carries the suffix too, so it is a copy and not the original left in
        // place.
        EXPECT_EQ(Page().root->GetChild(int(i))->name.ToUtf8String(), "Square <dup>");
    }
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Duplicate"});
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    EXPECT_EQ(Page().root->GetChild(0)->name.ToUtf8String(), "Square");
}

// A count of 0 makes OK show one message and leave the dialog running, so the Cancel click that
// follows is what ends it and RunModal returns kIdCancel.
TEST_F(DuplicateDialogsTest, CountsBelowOneKeepTheDialogOpenAndCancelLeavesNothing)
{
    AddSelectedRect(1, 1, 1, 1);
    struct Case
    {
        int box;
        const char* message;
    };
    for (const auto& [box, message] :
         std::initializer_list<Case>{{Grid::ColumnsBox, "The number of columns must be greater than 0"},
                                     {Grid::RowsBox, "The number of rows must be greater than 0"}}) {
        boxes.clear();
        Grid dialog(host, Page());
        // The capture box = box makes a plain copy, because C++17 does not let a lambda capture a
        // structured binding by name.
        EXPECT_EQ(RunModal(dialog, Grid::Template(),
                           [&, box = box](CQN_DialogDriver& driver) {
                               Retype(driver, Grid::HorizontalBox, "0.5");
                               driver.LeaveItem(Grid::HorizontalBox);
                               Retype(driver, box, "0");
                               driver.Click(Grid::Ok);
                               driver.Click(Grid::Cancel);
                           }),
                  kIdCancel)
            << message;
        ASSERT_EQ(boxes.size(), 1u) << message;
        EXPECT_EQ(boxes[0].text.ToUtf8String(), message);
    }
    EXPECT_EQ(Page().root->GetChildCount(), 1u);
    EXPECT_EQ(PreviewCount(), 0u);
    EXPECT_TRUE(host.UndoNames().empty());

    Page().GetSelection().Clear();
    Grid empty(host, Page());
    RunModal(empty, Grid::Template(), [](CQN_DialogDriver& driver) { driver.Click(Grid::Ok); });
    EXPECT_TRUE(host.UndoNames().empty()) << "nothing to copy keeps no step";
}

TEST_F(DuplicateDialogsTest, FourEvenCopiesTurnClockwiseAboutAPointBelowTheSelection)
{
    // The square's centre (1.5, 1.5) turns about (1.5, 2.25), a quarter of its
    // height below its bottom edge; clockwise on the mat (y grows downward).
    AddSelectedRect(1, 1, 1, 1);
    Ring dialog(host, Page());
    RunModal(dialog, Ring::Template(), [](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(Ring::VerticalBox).ToUtf8String(), "0.750 in");
        // Disabled because the count sets the angle in this mode: 360 / 4 = 90 degrees per copy.
        EXPECT_FALSE(driver.IsEnabled(Ring::AngleBox));
        Retype(driver, Ring::CopiesBox, "4");
        driver.Click(Ring::Ok);
    });
    // The turning point is 0.5 + 0.25 = 0.75 below the centre, which is also the radius, so
    // quarter turns go from the top to the right, the bottom and the left.
    const std::vector<std::pair<double, double>> expected = {
        {1.5, 1.5}, {2.25, 2.25}, {1.5, 3.0}, {0.75, 2.25}};
    const auto centres = Centres();
    ASSERT_EQ(centres.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(centres[i].first, expected[i].first, 1e-6) << i;
        EXPECT_NEAR(centres[i].second, expected[i].second, 1e-6) << i;
    }
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Duplicate"});
}

TEST_F(DuplicateDialogsTest, EvenStepsAreExactAndTypedAnglesWrapIntoOneTurn)
{
    AddSelectedRect(1, 1, 1, 1);
    Ring dialog(host, Page());
    RunModal(dialog, Ring::Template(), [](CQN_DialogDriver& driver) {
        Retype(driver, Ring::CopiesBox, "7");
        driver.LeaveItem(Ring::CopiesBox);
        EXPECT_EQ(driver.Text(Ring::AngleBox).ToUtf8String(), "51.43");
        driver.Click(Ring::Cancel);
    });
    // Compared without tolerance: the setting keeps the full quotient, not the 51.43 shown, which
    // seven times over would give 360.01. It can still be read after Cancel.
    EXPECT_EQ(dialog.Settings().angleStep, 360.0 / 7);
    EXPECT_EQ(PreviewCount(), 0u);

    struct Case
    {
        double typed, angle;
    };
    // The range runs from above 0 up to and including 360, so whole turns give 360 and not 0: 725
    // - 720 = 5, but 720 gives 360.
    for (const auto& [typed, angle] :
         std::initializer_list<Case>{{30, 30}, {360, 360}, {725, 5}, {720, 360}, {1080.5, 0.5}})
        EXPECT_DOUBLE_EQ(Ring::WrapAngle(typed), angle) << typed;
    // In Custom mode a left angle box shows the angle in use with 2 decimals.
    struct Shown
    {
        const char *typed, *shown;
        double angle;
    };
    for (const auto& [typed, shown, angle] :
         std::initializer_list<Shown>{{"90", "90.00", 90}, {"725", "5.00", 5}, {"12.5", "12.50", 12.5}}) {
        Ring custom(host, Page());
        std::string text;
        RunModal(custom, Ring::Template(), [&, typed = typed](CQN_DialogDriver& driver) {
            driver.Choose(Ring::RotateList, 1);
            Retype(driver, Ring::AngleBox, typed);
            driver.LeaveItem(Ring::AngleBox);
            text = driver.Text(Ring::AngleBox).ToUtf8String();
            driver.Click(Ring::Cancel);
        });
        EXPECT_EQ(text, shown) << typed;
        EXPECT_DOUBLE_EQ(custom.Settings().angleStep, angle) << typed;
    }

    // A huge number comes back at once and within one turn.
    const double huge = Ring::WrapAngle(1e300);
    // 360 is far smaller than the gap between neighbouring doubles near 1e300, so taking it off
    // turn by turn would change nothing. The result need only lie in the range.
    EXPECT_GT(huge, 0);
    EXPECT_LE(huge, 360);
}

} // namespace
