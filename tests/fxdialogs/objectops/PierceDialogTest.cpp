// Effects > Pierce: the spacing it opens with, what OK keeps and what Cancel
// takes back.
#include "ObjectOpsTest.h"

#include "document/Document.h"
#include "fxdialogs/objectops/PierceDialog.h"
#include "model/object/DerivedSettings.h"

namespace {

using D = CQN_VeskPierceDialog;

// Opens the pierce dialog over selected squares and checks the spacing text, the settings written
// into the objects and the undo names. The preview writes into the objects themselves, so Cancel
// has to restore the page, while OK keeps the spacing as one undo step.
class PierceDialogTest : public ObjectOpsTest
{
};

TEST_F(PierceDialogTest, MillimetresShowTheDefaultAndCancelRemovesWhatThePreviewMade)
{
    host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    CQN_VeskObject* square = AddSelectedRect(1, 1, 1, 1);
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        // The box follows the document's unit: 1.270 mm is 0.05 in, as 0.05 * 25.4 = 1.27.
        EXPECT_EQ(driver.Text(D::SpacingBox).ToUtf8String(), "1.270 mm");
        driver.ClearText(D::SpacingBox);
        driver.Type(D::SpacingBox, "2.5");
        driver.LeaveItem(D::SpacingBox);
        EXPECT_EQ(driver.Text(D::SpacingBox).ToUtf8String(), "2.500 mm");
        driver.Click(D::PreviewButton);
        EXPECT_NE(square->GetPierceSettings(), nullptr) << "the preview writes into the object";
        driver.Click(D::Cancel);
    });
    // The page is brought back as it opened; its objects may be new ones.
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    EXPECT_EQ(Page().root->GetChild(0)->GetPierceSettings(), nullptr);
    EXPECT_TRUE(host.UndoNames().empty());
}

TEST_F(PierceDialogTest, OkGivesEverySelectedObjectTheFirstOnesSpacing)
{
    CQN_VeskObject* a = AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = AddSelectedRect(3, 1, 1, 1);
    CQN_VeskPierceSettings first, second;
    first.value = 0.2;
    second.value = 0.3;
    (void)a->SetPierceSettings(&first, true);
    (void)b->SetPierceSettings(&second, true);
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        // The two squares carry different spacings, 0.2 and 0.3; the box shows that of a, which
        // was selected first.
        EXPECT_EQ(driver.Text(D::SpacingBox).ToUtf8String(), "0.200 in");
        driver.ClearText(D::SpacingBox);
        driver.Type(D::SpacingBox, "0");
        driver.Click(D::Ok); // a spacing of 0 keeps the dialog open
        driver.ClearText(D::SpacingBox);
        driver.Type(D::SpacingBox, "0.2");
        driver.Click(D::Ok);
    });
    // For b this is a change from 0.3 to 0.2, while a keeps its value.
    for (CQN_VeskObject* object : {a, b}) {
        ASSERT_NE(object->GetPierceSettings(), nullptr);
        EXPECT_DOUBLE_EQ(object->GetPierceSettings()->value, 0.2);
    }
    // Two objects changed, yet there is one step, and the refused OK left none.
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Pierce"});
}

} // namespace
