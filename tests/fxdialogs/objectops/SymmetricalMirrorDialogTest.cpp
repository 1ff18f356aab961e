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

// Both previews sit in scroll views: zoomed in, the bars reach the whole
// objects' box with its quarter-inch margins, and the wheel and the arrows
// scroll; Fit brings the box back whole.
TEST_F(SymmetricalMirrorDialogTest, BothPreviewsScrollInTheirViewsOnceZoomedIn)
{
    AddSelectedRect(1, 1, 2, 1);
    D dialog(host, Page());
    const auto scrolls = [&](CQN_DialogDriver& driver, CQN_VeskControlObjectPreviewScrollable& preview,
                             int zoomIn, int fitButton) {
        CQN_ControlScrollView* view = preview.GetHost();
        ASSERT_NE(view, nullptr);
        // The box is 2 x 1 in: 192 x 96 units, 24 more on every side.
        const int w = preview.GetViewWidth(), h = preview.GetViewHeight();
        const double zoom = preview.GetZoom() + 1.5;
        for (int i = 0; i < 15; ++i)
            driver.Click(zoomIn);
        ASSERT_NEAR(preview.GetZoom(), zoom, 1e-9);
        // The content: the box times the zoom plus the margins times the zoom.
        const double z = preview.GetZoom();
        int maxX = 0, maxY = 0;
        view->GetScrollRange(maxX, maxY);
        EXPECT_EQ(maxX, std::max(0, static_cast<int>(192 * z + 2 * 24 * z) - w));
        EXPECT_EQ(maxY, std::max(0, static_cast<int>(96 * z + 2 * 24 * z) - h));
        ASSERT_GE(maxX, 20) << w << " x " << h;
        ASSERT_GE(maxY, 60) << w << " x " << h;
        int x = -1, y = -1;
        view->HorizontalBar()->OnScroll(ScrollCode::LineDown);
        EXPECT_TRUE(preview.OnWheelAt(-120, 0, 10, 10));
        view->GetScrollPosition(x, y);
        EXPECT_EQ(x, 20) << "one arrow click";
        EXPECT_EQ(y, 60) << "one notch: three arrow clicks";
        EXPECT_TRUE(preview.OnWheelAt(120, 0, 10, 10));
        view->GetScrollPosition(x, y);
        EXPECT_EQ(y, 0) << "and back up";
        // Fit: the box and its margins fill the view, scrolled to the box's
        // left and top less the margin (1 - 0.25 in), within the range.
        driver.Click(fitButton);
        const double fit = std::min(h / 144.0, w / 240.0);
        EXPECT_NEAR(preview.GetZoom(), fit, 1e-9);
        view->GetScrollRange(maxX, maxY);
        view->GetScrollPosition(x, y);
        EXPECT_EQ(x, std::min(maxX, static_cast<int>(fit * 72)));
        EXPECT_EQ(y, std::min(maxY, static_cast<int>(fit * 72)));
    };
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Click(D::UpdateButton);
        {
            SCOPED_TRACE("input");
            scrolls(driver, dialog.Input(), D::InputZoomIn, D::InputFit);
        }
        {
            SCOPED_TRACE("output");
            scrolls(driver, dialog.Output(), D::OutputZoomIn, D::OutputFit);
        }
        driver.Click(D::Cancel);
    });
}

// A typed centre is taken when the box loses the focus, and shows again as
// the box writes a centre.
TEST_F(SymmetricalMirrorDialogTest, ATypedCentreShowsAgainInTheBoxesUnit)
{
    AddSelectedRect(0, 0, 4, 2);
    D dialog(host, Page());
    std::string x, y;
    RunModal(dialog, D::Template(), [&](CQN_DialogDriver& driver) {
        driver.Retype(D::CenterXBox, "3");
        driver.LeaveItem(D::CenterXBox);
        x = driver.Text(D::CenterXBox).ToUtf8String();
        driver.Retype(D::CenterYBox, "0.25");
        driver.LeaveItem(D::CenterYBox);
        y = driver.Text(D::CenterYBox).ToUtf8String();
        driver.Click(D::Cancel);
    });
    EXPECT_EQ(x, "3.000 in");
    EXPECT_EQ(y, "0.250 in");
    EXPECT_DOUBLE_EQ(dialog.Input().GetAxisX(), 3);
    EXPECT_DOUBLE_EQ(dialog.Input().GetAxisY(), 0.25);
}

} // namespace
