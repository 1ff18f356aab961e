// Path > Offset Path: what its controls do, what OK writes into the objects
// and the options, and what Cancel and an empty selection leave behind.
#include "ObjectOpsTest.h"

#include "document/undo/UndoManager.h"
#include "fxdialogs/objectops/PathOffsetDialog.h"
#include "model/FontFixtures.h"
#include "model/TextFixtures.h"
#include "model/font/FontRecord.h"
#include "options/AppOptions.h"
#include "project/ProjectPageCodec.h"

namespace {

using D = CQN_VeskPathOffsetDialog;

// Drives the path offset dialog over a page of selected objects and checks its box texts, the
// resulting bounds, the stored options, the undo names and the preview lists. A test selects an
// object, builds the dialog from the host and the page, and hands RunModal a script that has to
// end by closing the dialog. The application options are shared beyond a single test and OK writes
// into them, so SetUp saves them and sets fixed start values, and TearDown puts them back.
// Expected results build on those start values: 0.1 in, miter 1, no inset, type 2.
class PathOffsetDialogTest : public ObjectOpsTest
{
protected:
    void SetUp() override
    {
        ObjectOpsTest::SetUp();
        // The copy has to be taken before the assignments below; taken later, TearDown would
        // restore the test's values instead of the earlier ones.
        saved_ = GetAppOptions();
        CQN_VeskAppOptions& options = GetAppOptions();
        options.path_offset_inch = 0.1;
        options.path_offset_miter = 1.0;
        options.path_offset_inset = false;
        options.path_offset_type = 2;
    }
    void TearDown() override
    {
        GetAppOptions() = saved_;
        ObjectOpsTest::TearDown();
    }
    CQN_VeskAppOptions saved_;
};

TEST_F(PathOffsetDialogTest, InsetResetsTheDistanceAndOnlyRegularCornersShowTheMiter)
{
    AddSelectedRect(1, 1, 1, 1);
    D dialog(host, Page());
    std::vector<std::string> seen;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(D::DistanceBox).ToUtf8String(), "0.100 in");
        // One selected shape gives one preview object, before any control is touched.
        EXPECT_EQ(PreviewCount(), 1u) << "the opening shows the outline";
        driver.ClearText(D::DistanceBox);
        // 0.7 and 0.3 differ from both expected texts, so what is collected after each click can
        // only come from the reset: 0.050 in with inset on, 0.100 in with it off again.
        driver.Type(D::DistanceBox, "0.7");
        driver.Click(D::InsetCheck);
        seen.push_back(driver.Text(D::DistanceBox).ToUtf8String());
        driver.ClearText(D::DistanceBox);
        driver.Type(D::DistanceBox, "0.3");
        driver.Click(D::InsetCheck);
        seen.push_back(driver.Text(D::DistanceBox).ToUtf8String());
        EXPECT_TRUE(driver.IsShown(D::MiterBox));
        // Row 1 hides the miter box together with its label, and going back to row 0 shows them
        // again.
        driver.Choose(D::TypeList, 1);
        EXPECT_FALSE(driver.IsShown(D::MiterBox));
        EXPECT_FALSE(driver.IsShown(D::MiterLabel));
        driver.Choose(D::TypeList, 0);
        EXPECT_TRUE(driver.IsShown(D::MiterLabel));
        driver.Click(D::Cancel);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0.050 in", "0.100 in"}));
}

TEST_F(PathOffsetDialogTest, ATypedDistanceIsShownWithThreeDecimalsOnceTypingEnds)
{
    AddSelectedRect(1, 1, 1, 1);
    D dialog(host, Page());
    std::string typing, typed, refused;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.ClearText(D::DistanceBox);
        driver.Type(D::DistanceBox, "0.25");
        // Read before the box is left: the text is still the bare 0.25, and only LeaveItem turns
        // it into 0.250 in.
        typing = driver.Text(D::DistanceBox).ToUtf8String();
        driver.LeaveItem(D::DistanceBox);
        typed = driver.Text(D::DistanceBox).ToUtf8String();
        driver.ClearText(D::DistanceBox);
        // An empty box holds no number to format, so leaving it must not bring back the earlier
        // 0.250 in.
        driver.LeaveItem(D::DistanceBox);
        refused = driver.Text(D::DistanceBox).ToUtf8String();
        driver.Click(D::Cancel);
    });
    EXPECT_EQ(typing, "0.25") << "typing is not interrupted";
    EXPECT_EQ(typed, "0.250 in");
    EXPECT_EQ(refused, "") << "an empty box is left for the user to fill";
}

TEST_F(PathOffsetDialogTest, OkGrowsTheShapeAsOneStepAndRemembersTheValues)
{
    // A one-inch square with square corners grown by 0.25 in: 1.5 in wide.
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    D dialog(host, Page());
    EXPECT_EQ(RunModal(dialog, D::Template(),
                       [](CQN_DialogDriver& driver) {
                           driver.ClearText(D::DistanceBox);
                           driver.Type(D::DistanceBox, "0.25");
                           driver.Click(D::Ok);
                       }),
              kIdOk);
    // The pointer from before OK is read again, so this relies on the offset changing the shape in
    // place. The left edge moves from 1 to 1 - 0.25 = 0.75, and the width becomes 1 + 2 * 0.25 =
    // 1.5.
    const CQN_VeskBounds b = InchBounds(*square);
    EXPECT_NEAR(b.x0, 0.75, 0.01);
    EXPECT_NEAR(b.y0, 0.75, 0.01);
    EXPECT_NEAR(b.Width(), 1.5, 0.01);
    EXPECT_NEAR(b.Height(), 1.5, 0.01);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Path offset"});
    // The preview outline shown while the dialog was open must be gone once OK has closed it.
    EXPECT_EQ(PreviewCount(), 0u);
    EXPECT_DOUBLE_EQ(GetAppOptions().path_offset_inch, 0.25);
    EXPECT_EQ(GetAppOptions().path_offset_type, 2);

    // Undo gives the square back.
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    // The shape is fetched from the page again, because undo may put a new object in place of the
    // one square points to.
    const CQN_VeskBounds back = InchBounds(*Page().root->GetChild(0));
    EXPECT_NEAR(back.x0, 1, 1e-6);
    EXPECT_NEAR(back.Width(), 1, 1e-6);
}

TEST_F(PathOffsetDialogTest, InsetWiderThanTheShapeDeletesItAndBeveledCornersAreStored)
{
    AddSelectedRect(1, 1, 0.2, 0.2);
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        driver.Choose(D::TypeList, 2);
        // Inset is clicked before the distance is typed, since the click resets the box to 0.050
        // in. With that value 0.2 - 2 * 0.05 = 0.1 in would remain; with 0.15 on either side
        // nothing does, and the shape is deleted.
        driver.Click(D::InsetCheck);
        driver.ClearText(D::DistanceBox);
        driver.Type(D::DistanceBox, "0.15");
        driver.Click(D::Ok);
    });
    EXPECT_EQ(Page().root->GetChildCount(), 0u);
    EXPECT_TRUE(GetAppOptions().path_offset_inset);
    // The stored type is not the row number: row 2 is stored as 0.
    EXPECT_EQ(GetAppOptions().path_offset_type, 0);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Path offset"});
}

TEST_F(PathOffsetDialogTest, CancelAndAnEmptySelectionLeaveNoStepAndNoPreview)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    {
        D dialog(host, Page());
        EXPECT_EQ(RunModal(dialog, D::Template(),
                           [](CQN_DialogDriver& driver) {
                               driver.ClearText(D::DistanceBox);
                               driver.Type(D::DistanceBox, "0.5");
                               driver.PressEscape();
                           }),
                  kIdCancel);
    }
    // The tight tolerance shows that the preview left the shape itself alone; the typed 0.5 would
    // have made it 2 in wide.
    EXPECT_NEAR(InchBounds(*square).Width(), 1, 1e-9);
    EXPECT_EQ(PreviewCount(), 0u);
    EXPECT_DOUBLE_EQ(GetAppOptions().path_offset_inch, 0.1) << "options change only on OK";

    Page().GetSelection().Clear();
    {
        D dialog(host, Page());
        RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) { driver.Click(D::Ok); });
    }
    // Covers both runs above, the cancelled one and the OK with nothing selected.
    EXPECT_TRUE(host.UndoNames().empty()) << "an OK that changed nothing keeps no step";

    // A box without a number keeps the dialog open.
    Page().GetSelection().Add(square);
    D dialog(host, Page());
    bool stayed = false;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.ClearText(D::DistanceBox);
        driver.Type(D::DistanceBox, "x");
        driver.Click(D::Ok);
        // Asked after the click on OK: the box is still shown only if the dialog refused the x.
        // The Cancel that follows then ends the modal run.
        stayed = driver.IsShown(D::DistanceBox);
        driver.Click(D::Cancel);
    });
    EXPECT_TRUE(stayed);
}

TEST_F(PathOffsetDialogTest, OkTurnsATextIntoAGroupOfShapes)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeText(*text, font, "Hi");
    // The raw pointer is taken before the move hands the text over to the page, and it serves for
    // selecting and measuring.
    CQN_VeskObject* typed = text.get();
    ASSERT_TRUE(Page().AddObject(std::move(text)));
    Page().GetSelection().Add(typed);
    // Measured before OK, because the text is replaced by a group and typed must not be used
    // afterwards.
    const CQN_VeskBounds letters = InchBounds(*typed);

    D dialog(host, Page());
    EXPECT_EQ(RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) { driver.Click(D::Ok); }), kIdOk);
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    CQN_VeskObject& result = *Page().root->GetChild(0);
    EXPECT_EQ(result.kind, ObjectKind::Group);
    ASSERT_GT(result.GetChildCount(), 0u);
    for (std::size_t i = 0; i < result.GetChildCount(); ++i)
        EXPECT_EQ(result.GetChild(i)->kind, ObjectKind::Shape) << i;
    // The distance is the 0.1 in set by the fixture, so the width grows by 2 * 0.1 = 0.2 in.
    const CQN_VeskBounds grown = InchBounds(result);
    EXPECT_NEAR(grown.Width(), letters.Width() + 0.2, 0.02) << "0.1 in on either side";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Path offset"});
}

// A text whose glyphs all vanish goes from the page like any other shape
// whose outline came out empty; Undo brings the text back.
TEST_F(PathOffsetDialogTest, AnInsetThatSwallowsEveryGlyphDeletesTheText)
{
    RegisterProjectPageCodec(); // the undo snapshot holds a text
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeText(*text, font, "AB");
    CQN_VeskObject* typed = text.get();
    ASSERT_TRUE(Page().AddObject(std::move(text)));
    Page().GetSelection().Add(typed);

    D dialog(host, Page());
    EXPECT_EQ(RunModal(dialog, D::Template(),
                       [](CQN_DialogDriver& driver) {
                           // Inset comes first here too, or its reset would overwrite the typed 1.
                           // An inset of 1 in is wider than the strokes of both letters, so no
                           // glyph keeps an outline.
                           driver.Click(D::InsetCheck);
                           driver.ClearText(D::DistanceBox);
                           driver.Type(D::DistanceBox, "1");
                           driver.Click(D::Ok);
                       }),
              kIdOk);
    EXPECT_EQ(Page().root->GetChildCount(), 0u) << "no empty group in the text's place";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Path offset"});

    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    // The kind shows that undo restores a text, not the shapes made from its glyphs.
    EXPECT_EQ(Page().root->GetChild(0)->kind, ObjectKind::Text);
}

} // namespace
