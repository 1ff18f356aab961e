// The Cutter menu's mat settings and the canvas scroll bars as the main
// window shows them.
#include "WorkspaceFixture.h"

#include "panels/sections/DocumentSection.h"
#include "panels/sidebar/PropertiesSection.h"

TEST_F(WorkspaceFixture, TheDocumentSectionShowsTheOrientationTheCutterMenuSets)
{
    using Item = CQN_VeskPropertiesSectionUI4Document::Item;
    CQN_DialogDriver section(window->GetPropertiesPanel()->Document());
    ASSERT_EQ(Document().orientation, MatOrientation::Vertical);
    // An empty page turns without a question; with objects on it the answer
    // completes the change, whether the objects turn along or not.
    const struct
    {
        bool withObject;
        int answer;
        Command command;
        MatOrientation orientation;
        const char* shown;
    } cases[] = {
        {false, kIdCancel, Command::MatOrientationLandscape, MatOrientation::Horizontal, "Horizontal (Landscape)"},
        {true, kIdYes, Command::MatOrientationPortrait, MatOrientation::Vertical, "Vertical (Portrait)"},
        {true, kIdNo, Command::MatOrientationLandscape, MatOrientation::Horizontal, "Horizontal (Landscape)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.withObject && Page().IsEmpty())
            AddSquare(1, 1);
        boxAnswer = c.answer;
        Run(c.command);
        ASSERT_EQ(Document().orientation, c.orientation);
        EXPECT_EQ(section.Text(static_cast<int>(Item::Orientation)).ToUtf8(), c.shown);
    }
}

TEST_F(WorkspaceFixture, AScrollPositionBeyondABarsRangeLeavesThatBar)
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
    // The wheel still runs a bar to its end: a notch down from 60 ends at 100.
    ASSERT_TRUE(window->ScrollCanvasByWheel(-120, 0));
    window->GetCanvasScrollPos(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 100);
}
