// Effects > Line Fill: what the boxes make of typed values, what OK keeps
// and what Cancel takes back.
#include "ObjectOpsTest.h"

#include "fxdialogs/objectops/LineFillDialog.h"
#include "model/object/DerivedSettings.h"
#include "options/AppOptions.h"
#include "ui/core/Keys.h"

namespace {

using D = CQN_VeskLineFillDialog;

// Scripts the dialog on a selected one-inch square and reads the line fill settings back from the
// object. A preview writes into that same object, so the Cancel tests have to show that the page
// returns to its state on opening. After a Cancel they look the object up through the page again,
// because the old pointer may no longer be part of it. The application options are copied before
// each test and put back after it.
class LineFillDialogTest : public ObjectOpsTest
{
protected:
    void SetUp() override
    {
        ObjectOpsTest::SetUp();
        // Copied after the base SetUp, so anything that sets up in the options is kept in the copy
        // too.
        saved_ = GetAppOptions();
    }
    void TearDown() override
    {
        GetAppOptions() = saved_;
        ObjectOpsTest::TearDown();
    }
    static void Retype(CQN_DialogDriver& driver, int item, const char* text)
    {
        driver.ClearText(item);
        driver.Type(item, text);
    }
    CQN_VeskAppOptions saved_;
};

// One run passes through two fill types. Type 4 hides the spacing box and does not accept an angle
// of 0; type 1 is the one OK stores, as FadeLinear.
TEST_F(LineFillDialogTest, RaysNeedAnAngleAnglesWrapAndFadesStopAt100)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        Retype(driver, D::AngleBox, "0");
        // Choosing the type is enough to turn the 0 into 5; the script does not leave the angle
        // box first.
        driver.Choose(D::FillTypeList, 4);
        EXPECT_EQ(driver.Text(D::AngleBox).ToUtf8String(), "5");
        EXPECT_TRUE(driver.IsShown(D::OriginList));
        EXPECT_FALSE(driver.IsShown(D::SpacingBox));
        driver.Choose(D::FillTypeList, 1);
        Retype(driver, D::FadeAmountBox, "150");
        driver.LeaveItem(D::FadeAmountBox);
        EXPECT_EQ(driver.Text(D::FadeAmountBox).ToUtf8String(), "100");
        // OK is clicked without a LeaveItem, so the wrap has to happen on that way too: 370 - 360
        // = 10.
        Retype(driver, D::AngleBox, "370");
        driver.Click(D::Ok);
    });
    ASSERT_NE(square->GetLineFillSettings(), nullptr);
    EXPECT_DOUBLE_EQ(square->GetLineFillSettings()->angle, 10);
    EXPECT_DOUBLE_EQ(square->GetLineFillSettings()->fadeAmount, 100);
    EXPECT_EQ(square->GetLineFillSettings()->style, LineFillStyle::FadeLinear);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Line fill"});
}

TEST_F(LineFillDialogTest, ARayFillKeptWithAngle0OpensOn5AndOkKeeps5)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    // Set straight on the object, since the dialog itself would turn a ray angle of 0 into 5.
    CQN_VeskLineFillSettings earlier;
    earlier.style = LineFillStyle::Ray;
    earlier.angle = 0;
    ASSERT_TRUE(square->SetLineFillSettings(&earlier, true));
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(D::AngleBox).ToUtf8String(), "5");
        // Nothing is typed, so the 5 kept below comes from the dialog's correction on opening.
        driver.Click(D::Ok);
    });
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    const CQN_VeskLineFillSettings* kept = Page().root->GetChild(0)->GetLineFillSettings();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->style, LineFillStyle::Ray);
    EXPECT_DOUBLE_EQ(kept->angle, 5);
}

// Cancel has to go back past two previews, with spacings 0.1 and 0.5, to an object that had no
// fill at all.
TEST_F(LineFillDialogTest, CancelAfterPreviewsLeavesTheObjectWithoutAFill)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Choose(D::FillTypeList, 3);
        Retype(driver, D::SpacingBox, "0");
        driver.Click(D::Ok); // a spacing of 0 keeps the dialog open
        Retype(driver, D::SpacingBox, "0.1");
        driver.Click(D::PreviewButton);
        EXPECT_NE(square->GetLineFillSettings(), nullptr) << "the preview writes into the object";
        Retype(driver, D::SpacingBox, "0.5");
        driver.Click(D::PreviewButton);
        driver.Click(D::Cancel);
    });
    // The page comes back as it opened; its objects may be new ones.
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    EXPECT_EQ(Page().root->GetChild(0)->GetLineFillSettings(), nullptr);
    EXPECT_TRUE(host.UndoNames().empty());
}

// The fill set here differs from the previews in style, angle and spacing, so each of the three
// checks at the end would notice a value left behind by a preview.
TEST_F(LineFillDialogTest, CancelAfterPreviewsRestoresTheEarlierLineFill)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    CQN_VeskLineFillSettings earlier;
    earlier.style = LineFillStyle::Ray;
    earlier.angle = 20;
    earlier.spacing = 0.3;
    ASSERT_TRUE(square->SetLineFillSettings(&earlier, true));
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(D::AngleBox).ToUtf8String(), "20") << "the dialog opens on the object's fill";
        driver.Choose(D::FillTypeList, 3);
        Retype(driver, D::SpacingBox, "0.1");
        driver.Click(D::PreviewButton);
        Retype(driver, D::AngleBox, "45");
        driver.Click(D::PreviewButton);
        driver.Click(D::Cancel);
    });
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    const CQN_VeskLineFillSettings* back = Page().root->GetChild(0)->GetLineFillSettings();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->style, LineFillStyle::Ray);
    EXPECT_DOUBLE_EQ(back->angle, 20);
    EXPECT_DOUBLE_EQ(back->spacing, 0.3);
    EXPECT_TRUE(host.UndoNames().empty());
}

// With "Auto Preview" ticked every box previews as its text changes, from a
// spin step or as typed, while it keeps the focus.
TEST_F(LineFillDialogTest, AutoPreviewFollowsSpinStepsAndTypingInEveryBox)
{
    using Field = double (*)(const CQN_VeskLineFillSettings&);
    // Lambdas without captures convert to plain function pointers, so each table row can name the
    // setting it checks.
    const Field angle = [](const CQN_VeskLineFillSettings& s) { return s.angle; };
    const Field cross = [](const CQN_VeskLineFillSettings& s) { return double(s.crossHatch); };
    const Field spacing = [](const CQN_VeskLineFillSettings& s) { return s.spacing; };
    const Field fade = [](const CQN_VeskLineFillSettings& s) { return s.fadeAmount; };
    const Field gap = [](const CQN_VeskLineFillSettings& s) { return s.startGap; };
    const Field length = [](const CQN_VeskLineFillSettings& s) { return s.fadeLength; };
    const Field x = [](const CQN_VeskLineFillSettings& s) { return s.originX; };
    const Field y = [](const CQN_VeskLineFillSettings& s) { return s.originY; };
    struct Case
    {
        int fillType, box;
        // Typed and left before Auto Preview is ticked, so the later change is the one that has to
        // preview on its own.
        const char* start;
        int key;           // a spin step, or 0 to type the text below
        const char* typed; // typed after the start text, without leaving the box
        Field field;
        double expected;
    };
    // Steps: angle 5, cross hatch 1, spacing and start gap 0.1 in, the
    // others 1.
    for (const Case& c : std::initializer_list<Case>{
             {3, D::AngleBox, "0", kKeyUp, nullptr, angle, 5},
             {3, D::CrossHatchBox, "0", kKeyUp, nullptr, cross, 1},
             {0, D::SpacingBox, "0.05", kKeyUp, nullptr, spacing, 0.15},
             {1, D::FadeAmountBox, "30", kKeyDown, nullptr, fade, 29},
             {1, D::StartGapBox, "0.05", kKeyUp, nullptr, gap, 0.15},
             {1, D::FadeLengthBox, "2", kKeyUp, nullptr, length, 3},
             {4, D::OriginXBox, "0", kKeyUp, nullptr, x, 1},
             {4, D::OriginYBox, "2", kKeyDown, nullptr, y, 1},
             {3, D::AngleBox, "0", 0, "30", angle, 30},
             {3, D::SpacingBox, "0.05", 0, "0.25", spacing, 0.25},
             {1, D::FadeAmountBox, "30", 0, "75", fade, 75},
         }) {
        // The square of the previous pass stays on the page; clearing the selection keeps this
        // pass's dialog to the new square.
        Page().GetSelection().Clear();
        CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
        D dialog(host, Page());
        RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
            driver.Choose(D::FillTypeList, c.fillType);
            Retype(driver, c.box, c.start);
            driver.LeaveItem(c.box);
            driver.Click(D::AutoPreviewCheck); // previews the start value
            if (c.key != 0)
                driver.PressKey(c.box, c.key);
            else
                Retype(driver, c.box, c.typed);
            // Handles queued events before the read, in case the preview is posted rather than
            // made at once. The script has not left the box at this point.
            ProcessPendingEvents();
            const CQN_VeskLineFillSettings* shown = square->GetLineFillSettings();
            ASSERT_NE(shown, nullptr) << c.box;
            // Spacing 0.05 plus a step of 0.1 gives 0.15, and fade 30 minus 1 gives 29. The
            // tolerance is there because 0.05 + 0.1 is not exact in binary.
            EXPECT_NEAR(c.field(*shown), c.expected, 1e-9) << "box " << c.box;
            driver.Click(D::Cancel);
        });
    }
}

} // namespace
