// The cut colour list: its ticks and its drag order are the job list's.
#include <gtest/gtest.h>

#include "cutjobs/CutjobsFixtures.h"
#include "model/object/Object.h"
#include "model/pen/Pen.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutui/panes/CutColorPane.h"

namespace {

std::unique_ptr<CQN_VeskCutByColor::CUT_COLOR_GROUP> Group(double red)
{
    auto group = std::make_unique<CQN_VeskCutByColor::CUT_COLOR_GROUP>();
    group->kind = CQN_VeskCutByColor::GroupKind::Solid;
    group->color.red = red;
    return group;
}

} // namespace

TEST(CutLists, DropBoundaryAndDragThresholds)
{
    EXPECT_EQ(DropBoundary(0, 10, 32, 3), 0);
    EXPECT_EQ(DropBoundary(0, 17, 32, 3), 1); // past half a row
    EXPECT_EQ(DropBoundary(0, 500, 32, 3), 3);
    EXPECT_EQ(DropBoundary(2, 40, 32, 9), 3);
    EXPECT_FALSE(DragStarted(5, 5));
    EXPECT_TRUE(DragStarted(6, 0));
    EXPECT_TRUE(DragStarted(0, 6));
}

TEST(CutLists, ColourRowsToggleAndReorderTheGroups)
{
    CQN_VeskCutJobList jobs;
    for (const double red : {0.1, 0.2, 0.3})
        jobs.colorGroups.groups.push_back(Group(red));
    CQN_VeskControlCutColors list;
    int changes = 0;
    list.onGroupsChanged = [&] { ++changes; };
    list.SetGroups(&jobs);
    int width = 0, rows = 0;
    list.GetContentSize(width, rows);
    EXPECT_EQ(rows, 3);

    list.OnMouseDown(10, 32 + 10, 0); // check column of the second row
    EXPECT_FALSE(jobs.colorGroups.groups[1]->enabled);
    EXPECT_EQ(changes, 1);

    // The first row dragged below the last becomes the last.
    list.OnMouseDown(100, 10, 0);
    list.OnMouseMove(100, 40, 0);
    list.OnMouseMove(100, 3 * 32 - 2, 0);
    list.OnMouseUp(100, 3 * 32 - 2, 0);
    ASSERT_EQ(changes, 2);
    EXPECT_DOUBLE_EQ(jobs.colorGroups.groups[0]->color.red, 0.2);
    EXPECT_DOUBLE_EQ(jobs.colorGroups.groups[1]->color.red, 0.3);
    EXPECT_DOUBLE_EQ(jobs.colorGroups.groups[2]->color.red, 0.1);

    // Onto its own boundary: nothing moves.
    list.OnMouseDown(100, 10, 0);
    list.OnMouseMove(100, 20, 0);
    list.OnMouseUp(100, 20, 0);
    EXPECT_EQ(changes, 2);

    list.OnMouseDown(100, 400, 0); // below the last row: no selection
    EXPECT_EQ(list.GetSelectedRow(), -1);
}
