// Effects > Symmetrical Mirror: the axis it opens with, the mode's axis, and
// OK as one step "FX" that Undo takes back whole.
#include "ObjectOpsTest.h"

#include "document/undo/UndoManager.h"
#include "fxdialogs/objectops/SymmetricalMirrorDialog.h"

namespace {

using D = CQN_VeskSymmetricalMirrorDialog;

class SymmetricalMirrorDialogTest : public ObjectOpsTest
{
};

TEST_F(SymmetricalMirrorDialogTest, TheAxisOpensAtTheCentreAndOkMirrorsTheKeptSideAsOneStep)
{
    AddSelectedRect(0, 0, 2, 1);
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        EXPECT_EQ(driver.Text(D::CenterXBox).ToUtf8String(), "1.000 in");
        EXPECT_EQ(driver.Text(D::CenterYBox).ToUtf8String(), "0.500 in");
        driver.Choose(D::ModeList, 2);
        EXPECT_EQ(dialog.Input().GetMirrorMode(), MirrorMode::HorizontalBandBelow)
            << "Top to Bottom: a horizontal axis";
        driver.Choose(D::ModeList, 0);
        // The left half up to x = 0.5 is kept and mirrored onto the right.
        driver.ClearText(D::CenterXBox);
        driver.Type(D::CenterXBox, "0.5");
        driver.Click(D::UpdateButton);
        ASSERT_EQ(dialog.InputCopies().size(), 1u);
        EXPECT_NEAR(InchBounds(*dialog.InputCopies()[0]).Width(), 1, 1e-3);
        EXPECT_NEAR(InchBounds(*Page().root->GetChild(0)).Width(), 2, 1e-9) << "the preview works on copies";
        driver.Click(D::Ok);
    });
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    const CQN_VeskBounds b = InchBounds(*Page().root->GetChild(0));
    EXPECT_NEAR(b.x0, 0, 1e-3);
    EXPECT_NEAR(b.x1, 1, 1e-3);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"FX"});
    ASSERT_TRUE(host.GetCurrentDocument()->GetUndoManager().Undo());
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    EXPECT_NEAR(InchBounds(*Page().root->GetChild(0)).Width(), 2, 1e-9);
}

TEST_F(SymmetricalMirrorDialogTest, CancelAfterPreviewsLeavesThePageAndNoStep)
{
    CQN_VeskObject* rect = AddSelectedRect(0, 0, 2, 1);
    D dialog(host, Page());
    RunModal(dialog, D::Template(), [](CQN_DialogDriver& driver) {
        driver.Click(D::UpdateButton);
        for (int i = 0; i < 30; ++i)
            driver.Click(D::InputZoomOut);
        driver.Click(D::Cancel);
    });
    EXPECT_NEAR(InchBounds(*rect).Width(), 2, 1e-9);
    EXPECT_GE(dialog.Input().GetZoom(), 0.1 - 1e-9);
    EXPECT_TRUE(host.UndoNames().empty());
}

} // namespace
