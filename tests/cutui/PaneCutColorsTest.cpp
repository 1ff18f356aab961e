// The cut colour list: its ticks and its drag order are the job list's.
#include <gtest/gtest.h>

#include "cutjobs/CutjobsFixtures.h"
#include "cutui/ListPainting.h"
#include "model/object/Object.h"
#include "model/pen/Pen.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutui/panes/CutColorPane.h"
#include "cutui/panes/CutLayersPane.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/codecs/Png.h"
#include "model/object/ObjectShape.h"
#include "model/pattern/PatternFill.h"

#include <filesystem>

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

// A colour row's thumbnail fits the group's objects together, 2 pixels inside
// its frame (60 to 86 across, 3 pixels inside the row): two one-inch squares
// ten inches apart show as two slivers at the ends with white between them.
TEST(CutLists, AColourRowThumbnailFitsTheGroupsObjectsTogether)
{
    auto left = Square(0, 0, 96), right = Square(960, 0, 96);
    CQN_VeskCutJobList jobs;
    auto group = Group(0.5);
    group->objects = {left.get(), right.get()};
    jobs.colorGroups.groups.push_back(std::move(group));
    CQN_VeskControlCutColors list;
    list.SetGroups(&jobs);
    const CQN_DrawingPixels pixels = cutuisupport::PaintList(list);
    const auto green = [&](int x, int y) { return cutuisupport::GreenAt(pixels, x, y); };
    EXPECT_LT(green(63, 16), 255) << "the left square at the thumbnail's left end";
    EXPECT_LT(green(83, 16), 255) << "the right square at its right end";
    EXPECT_EQ(green(73, 16), 255) << "the gap between the two squares stays white";
}

// Both lists' thumbnails show every object of the row, a hidden one too: a
// one-inch square ten inches right of a visible one still shows as the
// sliver at the thumbnail's right end (layer frame 32 to 58, colour frame
// 60 to 86, each drawn 2 pixels inside).
TEST(CutLists, ThumbnailsShowHiddenObjectsToo)
{
    TestCutBrand brand;
    auto shown = Square(0, 0, 96), hidden = Square(960, 0, 96);
    CQN_VeskCutJobList jobs;
    for (CQN_VeskObjectShape* shape : {shown.get(), hidden.get()}) {
        shape->cmpreset =
            MakeRecord<CQN_VeskCutMaterialPreset>(CQN_WideString("Vinyl"), 1, 1, PresetType::Cut);
        ASSERT_TRUE(jobs.materialGroups.AddObject(shape, &brand));
    }
    hidden->SetVisible(false);
    auto group = Group(0.5);
    group->objects = {shown.get(), hidden.get()};
    jobs.colorGroups.groups.push_back(std::move(group));

    CQN_VeskControlCutLayers layers;
    layers.SetGroups(&jobs);
    CQN_VeskControlCutColors colours;
    colours.SetGroups(&jobs);
    for (const auto& [list, pixels, left, right] :
         std::initializer_list<std::tuple<const char*, CQN_DrawingPixels, int, int>>{
             {"layers", cutuisupport::PaintList(layers), 35, 55},
             {"colours", cutuisupport::PaintList(colours), 63, 83}}) {
        EXPECT_LT(cutuisupport::GreenAt(pixels, left, 16), 255) << list << ": the shown square";
        EXPECT_LT(cutuisupport::GreenAt(pixels, right, 16), 255) << list << ": the hidden square";
    }
}

// The red diagonal marks a group without colour alone. A pattern group shows
// its first object's pattern picture stretched over the swatch, and nothing
// inside the frame when it has no objects.
TEST(CutLists, OnlyAGroupWithoutColourShowsTheRedDiagonal)
{
    // A 2 x 1 picture, blue then green, over the 20 pixel wide swatch.
    const unsigned char rgb[] = {0, 0, 255, 0, 255, 0};
    auto patterned = PatternSquare(0, 0, 96, rgb, "cutcolors-swatch.png");
    ASSERT_NE(patterned, nullptr);

    CQN_VeskCutJobList jobs;
    for (const auto kind : {CQN_VeskCutByColor::GroupKind::NoColor, CQN_VeskCutByColor::GroupKind::Pattern,
                            CQN_VeskCutByColor::GroupKind::Pattern}) {
        auto group = Group(0.5);
        group->kind = kind;
        jobs.colorGroups.groups.push_back(std::move(group));
    }
    jobs.colorGroups.groups[2]->objects = {patterned.get()};
    CQN_VeskControlCutColors list;
    list.SetGroups(&jobs);
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(200, 96, DrawingSurfaceKind::Image));
    list.OnPaint(context, 200, 96);
    std::filesystem::remove(std::filesystem::temp_directory_path() / "cutcolors-swatch.png");
    const CQN_DrawingPixels pixels = context.CreateImage();
    const auto at = [&](int x, int y) { return pixels.pixels.data() + (std::size_t(y) * 200 + std::size_t(x)) * 4; };
    // The swatch runs from (28, top + 4) to (48, top + 28); its diagonal
    // passes through (38, top + 16).
    const auto red = [&](int x, int y) { return at(x, y)[0] > 200 && at(x, y)[1] < 80 && at(x, y)[2] < 80; };
    EXPECT_TRUE(red(38, 16)) << "no colour: the diagonal";
    EXPECT_FALSE(red(38, 32 + 16)) << "a pattern group without objects: no diagonal";
    EXPECT_FALSE(red(38, 64 + 16)) << "a pattern group: no diagonal";
    // Blue at the left end, green at the right, no red anywhere.
    for (const int y : {64 + 8, 64 + 24}) {
        EXPECT_GT(at(31, y)[2], 150) << y;
        EXPECT_LT(at(31, y)[1], 100) << y;
        EXPECT_GT(at(42, y)[1], 200) << y;
        EXPECT_LT(at(42, y)[2], 50) << y;
        EXPECT_LT(at(38, y)[0], 50) << y;
    }
}
