// The cut layer list: its labels, ticks that reach every entry, and the
// order of the material groups.
#include <gtest/gtest.h>

#include "cutjobs/CutjobsFixtures.h"
#include "cutui/ListPainting.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutui/panes/CutLayersPane.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/ObjectShape.h"
#include "model/pen/Pen.h"

TEST(CutLayers, LabelsNameThePresetAndTheSecondTool)
{
    EXPECT_EQ(MaterialGroupLabel(CQN_WideString(), 1).ToUtf8(), "< Default > (Tool 2)");
    EXPECT_EQ(MaterialGroupLabel("Vinyl", 0).ToUtf8(), "Vinyl");
}

TEST(CutLayers, RowsTickTheirEntriesAndDragReordersTheGroups)
{
    TestCutBrand brand;
    CQN_VeskCutJobList jobs;
    std::vector<std::unique_ptr<CQN_VeskObjectShape>> shapes;
    for (const char* name : {"a", "b", "c"}) {
        auto shape = Square(0, 0, 10);
        shape->cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString(name), 1, 1, PresetType::Cut);
        ASSERT_TRUE(jobs.materialGroups.AddObject(shape.get(), &brand));
        shapes.push_back(std::move(shape));
    }
    ASSERT_EQ(jobs.materialGroups.groups.size(), 3u);
    CQN_VeskControlCutLayers list;
    std::vector<CQN_VeskCutMaterialGroup*> selections;
    int changes = 0;
    list.onSelectionChanged = [&](CQN_VeskCutMaterialGroup* group) { selections.push_back(group); };
    list.onGroupsChanged = [&] { ++changes; };
    list.SetGroups(&jobs);

    list.OnMouseDown(10, 10, 0);
    CQN_VeskCutMaterialGroup& first = *jobs.materialGroups.groups[0];
    EXPECT_FALSE(first.enabled);
    for (const auto& entry : first.children)
        EXPECT_FALSE(entry->enabled);
    EXPECT_EQ(changes, 1);

    list.OnMouseDown(100, 10, 0);
    list.OnMouseMove(100, 40, 0);
    list.OnMouseMove(100, 3 * 32 - 2, 0);
    list.OnMouseUp(100, 3 * 32 - 2, 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(jobs.materialGroups.groups[2]->GetName().ToUtf8(), "a");
    EXPECT_EQ(jobs.materialGroups.groups[0]->GetName().ToUtf8(), "b");

    list.OnMouseDown(100, 400, 0);
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back(), nullptr);
}

// A group row's thumbnail fits all the group's objects together, 2 pixels
// inside its frame (32 to 58 across, 3 pixels inside the row): two one-inch
// squares ten inches apart show as two slivers at the ends with white
// between them, not each blown up over the middle.
TEST(CutLayers, AGroupRowThumbnailFitsItsObjectsTogether)
{
    TestCutBrand brand;
    CQN_VeskCutJobList jobs;
    auto left = Square(0, 0, 96), right = Square(960, 0, 96);
    for (CQN_VeskObjectShape* shape : {left.get(), right.get()}) {
        shape->cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString("Vinyl"), 1, 1, PresetType::Cut);
        ASSERT_TRUE(jobs.materialGroups.AddObject(shape, &brand));
    }
    ASSERT_EQ(jobs.materialGroups.groups.size(), 1u);
    CQN_VeskControlCutLayers list;
    list.SetGroups(&jobs);
    const CQN_DrawingPixels pixels = cutuisupport::PaintList(list);
    const auto green = [&](int x, int y) { return cutuisupport::GreenAt(pixels, x, y); };
    EXPECT_LT(green(35, 16), 255) << "the left square at the thumbnail's left end";
    EXPECT_LT(green(55, 16), 255) << "the right square at its right end";
    EXPECT_EQ(green(45, 16), 255) << "the gap between the two squares stays white";
}
