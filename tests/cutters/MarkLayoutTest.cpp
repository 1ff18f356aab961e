// The mark layout input taken from a page: marks laid inside the printable
// area frame the paper of the application's print set-up.
#include "cutters/MarkLayout.h"
#include "document/DataList.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/ObjectShape.h"
#include "regmarks/RegMarks.h"
#include "regmarks/RegMarksDorsk.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkLayoutFromPage, PrintableAreaFramesThePrintSetUpPaper)
{
    CQN_VeskDataList list; // the application's list, with its print set-up
    list.print_setup.paper_width = 8.5;
    list.print_setup.paper_height = 11.0;
    list.print_setup.margin_left = 0.25;
    list.print_setup.margin_top = 0.5;
    list.print_setup.margin_right = 0.75;
    list.print_setup.margin_bottom = 1.0;

    CQN_VeskDocument document;
    document.mat_wu = 12000;
    document.mat_hu = 24000;
    CQN_VeskPage* page = document.AddNewPage();
    ASSERT_NE(page, nullptr);

    CQN_VeskRegMarks marks; // margin 0.25 inch, working inward here
    marks.SetOffsetType(static_cast<int>(MarkOffsetType::PrintableArea));

    struct Case
    {
        MatOrientation orientation;
        MarkRect area;
    };
    // Portrait: (left, top, width - right, height - bottom) shrunk by 0.25.
    // Landscape: the paper turned along the mat's bottom, (top, mat height -
    // width + left, height - bottom, mat height - right), shrunk by 0.25.
    const Case cases[] = {
        {MatOrientation::Vertical, {0.5, 0.75, 7.5, 9.75}},
        {MatOrientation::Horizontal, {0.75, 16.0, 9.75, 23.0}},
    };
    for (const Case& c : cases) {
        document.orientation = c.orientation;
        ASSERT_TRUE(marks.ComputeLayout(MarkLayoutFromPage(document, *page, nullptr)));
        const MarkRect& a = marks.GetMarkArea();
        EXPECT_NEAR(a.left, c.area.left, 1e-9);
        EXPECT_NEAR(a.top, c.area.top, 1e-9);
        EXPECT_NEAR(a.right, c.area.right, 1e-9);
        EXPECT_NEAR(a.bottom, c.area.bottom, 1e-9);
    }
}

TEST(MarkLayoutFromPage, APhotographedSheetOnThePageTakesTheOrbelSheetLayout)
{
    // A sheet of 305 mm with its marks 10 mm in: (10, 10) and (295, 295) mm
    // at 1016 steps to the inch are 400 and 11800 steps.
    CQN_VeskDocument document;
    document.orientation = MatOrientation::Vertical;
    CQN_VeskPage* page = document.AddNewPage();
    ASSERT_NE(page, nullptr);
    CQN_VeskRegMarks_AutoScanDorskOrbel marks;
    page->scanned_sheet = std::make_unique<CQN_VeskObjectShape>();
    ASSERT_TRUE(marks.ComputeLayout(MarkLayoutFromPage(document, *page, nullptr)));
    EXPECT_TRUE(marks.IsFixedSheetLayout());
    EXPECT_NEAR(marks.ExpectedCorners()[0].x, 400, 1e-6);
    EXPECT_NEAR(marks.ExpectedCorners()[0].y, 400, 1e-6);
    EXPECT_NEAR(marks.ExpectedCorners()[3].x, 11800, 1e-6);
    EXPECT_NEAR(marks.ExpectedCorners()[3].y, 11800, 1e-6);

    // Without the sheet the page has nothing to lay marks around.
    page->scanned_sheet.reset();
    EXPECT_FALSE(marks.ComputeLayout(MarkLayoutFromPage(document, *page, nullptr)));
    EXPECT_FALSE(marks.IsFixedSheetLayout());
}

} // namespace
