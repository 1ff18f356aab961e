// The Cutter menu's mat settings and the canvas scroll bars as the main
// window shows them.
#include "WorkspaceFixture.h"

#include "panels/sections/DocumentSection.h"
#include "panels/sidebar/PropertiesSection.h"

TEST_F(WorkspaceFixture, DISABLED_TheDocumentSectionShowsTheOrientationTheCutterMenuSets)
{
    using Item = CQN_VeskPropertiesSectionUI4Document::Item;
    CQN_DialogDriver section(window->GetPropertiesPanel()->Document());
    ASSERT_EQ(Document().orientation, MatOrientation::Vertical);
    Run(Command::MatOrientationLandscape); // an empty page turns without a question
    ASSERT_EQ(Document().orientation, MatOrientation::Horizontal);
    EXPECT_EQ(section.Text(static_cast<int>(Item::Orientation)).ToUtf8(), "Horizontal (Landscape)");
}

TEST_F(WorkspaceFixture, DISABLED_AScrollPositionBeyondABarsRangeLeavesThatBar)
{
    window->SetCanvasScrollRange(100, 100);
    window->ScrollCanvasTo(40, 50);
    int x = 0, y = 0;
    window->GetCanvasScrollPos(x, y);
    ASSERT_EQ(x, 40);
    ASSERT_EQ(y, 50);
    window->ScrollCanvasTo(500, 60);
    window->GetCanvasScrollPos(x, y);
    EXPECT_EQ(x, 40) << "beyond the range: the bar keeps its place";
    EXPECT_EQ(y, 60);
}
