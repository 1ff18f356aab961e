// Effects > Line Fill: what the boxes make of typed values, what OK keeps
// and what Cancel takes back.
#include "ObjectOpsTest.h"

#include "fxdialogs/objectops/LineFillDialog.h"
#include "model/object/DerivedSettings.h"
#include "options/AppOptions.h"

namespace {

using D = CQN_VeskLineFillDialog;

class LineFillDialogTest : public ObjectOpsTest
{
protected:
    void SetUp() override
    {
        ObjectOpsTest::SetUp();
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

TEST_F(LineFillDialogTest, RaysNeedAnAngleAnglesWrapAndFadesStopAt100)
{
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        Retype(driver, D::AngleBox, "0");
        driver.Choose(D::FillTypeList, 4);
        EXPECT_EQ(driver.Text(D::AngleBox).ToUtf8String(), "5");
        EXPECT_TRUE(driver.IsShown(D::OriginList));
        EXPECT_FALSE(driver.IsShown(D::SpacingBox));
        driver.Choose(D::FillTypeList, 1);
        Retype(driver, D::FadeAmountBox, "150");
        driver.LeaveItem(D::FadeAmountBox);
        EXPECT_EQ(driver.Text(D::FadeAmountBox).ToUtf8String(), "100");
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
    CQN_VeskLineFillSettings earlier;
    earlier.style = LineFillStyle::Ray;
    earlier.angle = 0;
    ASSERT_TRUE(square->SetLineFillSettings(&earlier, true));
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(D::AngleBox).ToUtf8String(), "5");
        driver.Click(D::Ok);
    });
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    const CQN_VeskLineFillSettings* kept = Page().root->GetChild(0)->GetLineFillSettings();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->style, LineFillStyle::Ray);
    EXPECT_DOUBLE_EQ(kept->angle, 5);
}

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

} // namespace
