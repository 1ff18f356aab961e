// Tiles: the tile hit by a point, the size label and the order of the tile
// list. Copies: the grid refused when it is wider or longer than the material.
#include <gtest/gtest.h>

#include "cutjobs/CutjobsFixtures.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutui/panes/CutExtrasPane.h"
#include "cutui/panes/CutTilesPane.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/page/TileLayout.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/ObjectShape.h"
#include "model/pen/Pen.h"

#include <array>
#include <set>

namespace {

void AddTile(CQN_VeskTileLayout& layout, int x0, int y0, int x1, int y1)
{
    auto tile = std::make_unique<CQN_VeskTile>();
    tile->x0 = x0, tile->y0 = y0, tile->x1 = x1, tile->y1 = y1;
    tile->layout = &layout;
    layout.tiles.push_back(std::move(tile));
}

/// Three tiles of 100 units side by side.
void AddThreeTilesInARow(CQN_VeskTileLayout& layout)
{
    for (int i = 0; i < 3; ++i)
        AddTile(layout, 100 * i, 0, 100 * i + 100, 100);
}

/// The first of three rows dragged by the mouse to below the last.
void DragFirstRowBelowTheLast(CQN_VeskControlCutTiles& list)
{
    list.OnMouseDown(100, 10, 0);
    list.OnMouseMove(100, 30, 0);
    list.OnMouseMove(100, 3 * 80 - 2, 0);
    list.OnMouseUp(100, 3 * 80 - 2, 0);
}

} // namespace

TEST(CutTiles, EdgesHitTheirTileAndTheEarlierTileWinsASharedEdge)
{
    CQN_VeskTileLayout layout;
    AddTile(layout, 0, 0, 240, 120);
    AddTile(layout, 240, 0, 480, 120);
    EXPECT_EQ(TileAt(layout, 240, 120), 0);
    EXPECT_EQ(TileAt(layout, 241, 60), 1);
    EXPECT_EQ(TileAt(layout, 481, 60), -1);
    EXPECT_EQ(TileSizeText(*layout.tiles[0]).ToUtf8(), "2.50 x 1.25 inch");
}

TEST(CutTiles, DraggingTheFirstTileBelowTheLastMakesItLast)
{
    CQN_VeskDocument document;
    CQN_VeskPage page(&document);
    AddThreeTilesInARow(page.tile_layout);
    CQN_VeskTile* first = page.tile_layout.tiles[0].get();
    CQN_VeskControlCutTiles list;
    list.SetPage(&page);
    DragFirstRowBelowTheLast(list);
    EXPECT_EQ(page.tile_layout.tiles[2].get(), first);
    list.OnMouseDown(10, 10, 0); // check column of the first row
    EXPECT_FALSE(page.tile_layout.tiles[0]->enabled);
    list.Enable(false); // clicks ignored, the window stays enabled
    list.OnMouseDown(10, 10, 0);
    EXPECT_FALSE(page.tile_layout.tiles[0]->enabled);
}

TEST(CutTiles, ADraggedRowDrawsTheDropLineAtItsTargetBoundary)
{
    // Row 0 pressed and moved into the lower half of row 2 (y 2 x 80 + 50):
    // the target is boundary 3, and a blue line crosses the whole list at
    // y 3 x 80 until the row is dropped.
    CQN_VeskDocument document;
    CQN_VeskPage page(&document);
    for (int i = 0; i < 4; ++i)
        AddTile(page.tile_layout, 100 * i, 0, 100 * i + 100, 100);
    CQN_VeskControlCutTiles list;
    list.SetPage(&page);
    constexpr int width = 200, height = 4 * 80;
    const auto paintedRow = [&](int y) {
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(width, height, DrawingSurfaceKind::Image));
        list.OnPaint(context, width, height);
        const CQN_DrawingPixels pixels = context.CreateImage();
        std::set<std::array<int, 3>> colours; // red, green, blue
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &pixels.pixels[(std::size_t(y) * width + std::size_t(x)) * 4];
            colours.insert({p[0], p[1], p[2]});
        }
        return colours;
    };
    const std::set<std::array<int, 3>> blue{{0, 0, 255}};
    list.OnMouseDown(100, 10, 0);
    list.OnMouseMove(100, 30, 0);
    list.OnMouseMove(100, 2 * 80 + 50, 0);
    EXPECT_EQ(paintedRow(3 * 80), blue);
    EXPECT_NE(paintedRow(2 * 80), blue) << "only the target boundary";
    list.OnMouseUp(100, 2 * 80 + 50, 0);
    EXPECT_NE(paintedRow(3 * 80), blue) << "the line goes with the drop";
}

TEST(CutTiles, ThePreviewFitsTheTilesAndAClickFindsTheTileDrawnThere)
{
    // Two tiles 5 x 1.25 inches together, the second left out; a design
    // reaches far past them. The fit covers the tiles only: into 220 x 120
    // pixels less a 5 % border (11 and 6) that is a scale of 0.4125 pixels
    // per unit, the tiles 51.6 pixels high, centred 29 pixels down.
    CQN_VeskDocument document;
    CQN_VeskPage page(&document);
    ASSERT_TRUE(page.AddObject(Square(960, 0, 96)));
    AddTile(page.tile_layout, 0, 0, 240, 120);
    AddTile(page.tile_layout, 240, 0, 480, 120);
    page.tile_layout.tiles[1]->enabled = false;
    CQN_VeskControlCutTilePreview preview;
    preview.SetPage(&page);
    int ux = 0, uy = 0;
    preview.ToUnits(170, 60, 220, 120, ux, uy);
    EXPECT_NEAR(ux, 170 / 0.4125 - 11 / 0.4125, 1);
    EXPECT_NEAR(uy, 60 / 0.4125 - (6 + 29) / 0.4125, 1);

    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(220, 120, DrawingSurfaceKind::Image));
    preview.OnPaint(context, 220, 120);
    const CQN_DrawingPixels pixels = context.CreateImage();
    auto red = [&](int x, int y) { return int(pixels.pixels[(std::size_t(y) * 220 + std::size_t(x)) * 4]); };
    EXPECT_LT(red(170, 60), 80) << "the left-out tile is shaded where it is drawn";
    EXPECT_GT(red(60, 60), 200) << "the other tile stays light";
    preview.OnMouseDown(170, 60, 0);
    EXPECT_TRUE(page.tile_layout.tiles[1]->enabled);
    EXPECT_TRUE(page.tile_layout.tiles[0]->enabled);
}

TEST(CutTiles, ARowShowsTheDesignOfItsTileClippedToTheTileFittedInTheThumbnail)
{
    // A 240 x 120 tile in the 60 x 60 thumbnail of the first row (38, 4 to
    // 98, 64): fitted 60 x 30, 15 pixels down. The design overflows the tile
    // and shows only inside the fitted tile.
    CQN_VeskDocument document;
    CQN_VeskPage page(&document);
    ASSERT_TRUE(page.AddObject(Square(-40, -100, 320)));
    AddTile(page.tile_layout, 0, 0, 240, 120);
    CQN_VeskControlCutTiles list;
    list.SetPage(&page);
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(200, 80, DrawingSurfaceKind::Image));
    list.OnPaint(context, 200, 80);
    const CQN_DrawingPixels pixels = context.CreateImage();
    auto green = [&](int x, int y) {
        return int(pixels.pixels[(std::size_t(y) * 200 + std::size_t(x)) * 4 + 1]);
    };
    EXPECT_LT(green(68, 34), 200) << "the design inside the tile";
    EXPECT_EQ(green(68, 10), 255) << "above the fitted tile the thumbnail stays white";
    EXPECT_EQ(green(68, 58), 255) << "and below it";
}

TEST(CutCopies, AGridWiderOrLongerThanTheMaterialIsRefused)
{
    CQN_VeskCutJobList list;
    auto square = Square(0, 0, 4 * 96); // 4 x 4 inches
    ASSERT_TRUE(list.colorGroups.AddObject(square.get(), false));
    list.materialSizeX = 12.5;
    list.materialSizeY = 30;
    list.copySpacingX = 0.1;
    list.FitCopiesToArea();
    EXPECT_EQ(list.copyColumns, 3);
    EXPECT_EQ(CopiesGridRefusal(list), nullptr);
    list.copyColumns = 4;
    ASSERT_NE(CopiesGridRefusal(list), nullptr);
    EXPECT_NE(std::string(CopiesGridRefusal(list)).find("Material Width"), std::string::npos);
    list.copyColumns = 3;
    list.copyRows = 8;
    ASSERT_NE(CopiesGridRefusal(list), nullptr);
    EXPECT_NE(std::string(CopiesGridRefusal(list)).find("Material Length"), std::string::npos);
    list.copySpacingX = 0.2;
    list.FitCopiesToArea();
    EXPECT_EQ(list.copyColumns, 2);
}

// Copies that fill the material exactly fit, though the grid's width comes out
// a hair over it in floating point (9 x (80 / 96 + 0.5) is 12.000000000000002):
// the fit rule makes that many columns and the width check takes them.
TEST(CutCopies, AnExactlyFittingGridIsFittedAndTaken)
{
    struct Case
    {
        int side; // units
        double spacing, material;
        int columns; // by hand: material / (side / 96 + spacing)
    };
    for (const auto& [side, spacing, material, columns] :
         std::initializer_list<Case>{{80, 0.5, 12, 9}, {40, 0.25, 12, 18}, {384, 0.1, 12.5, 3}}) {
        CQN_VeskCutJobList list;
        auto square = Square(0, 0, side);
        ASSERT_TRUE(list.colorGroups.AddObject(square.get(), false));
        list.materialSizeX = material;
        list.materialSizeY = 30;
        list.copySpacingX = spacing;
        list.FitCopiesToArea();
        EXPECT_EQ(list.copyColumns, columns) << side;
        EXPECT_EQ(CopiesGridRefusal(list), nullptr) << side;
        list.copyColumns = columns + 1;
        EXPECT_NE(CopiesGridRefusal(list), nullptr) << side << ": one column more is wider";
    }
}

// The selected tile is a tile of the layout: after the selected first tile is
// dragged below the last, its row, now the last, is the light blue one.
TEST(CutTiles, TheSelectionFollowsADraggedTile)
{
    CQN_VeskDocument document;
    CQN_VeskPage page(&document);
    AddThreeTilesInARow(page.tile_layout);
    CQN_VeskControlCutTiles list;
    list.SetPage(&page);
    DragFirstRowBelowTheLast(list);
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(200, 240, DrawingSurfaceKind::Image));
    list.OnPaint(context, 200, 240);
    const CQN_DrawingPixels pixels = context.CreateImage();
    // Light blue is RGB 181, 212, 255; the other rows are light grey.
    const auto blue = [&](int row) {
        const std::size_t at = (std::size_t(row * 80 + 70) * 200 + 25) * 4;
        return pixels.pixels[at + 2] == 255 && pixels.pixels[at] == 181;
    };
    EXPECT_FALSE(blue(0)) << "the tile now first was never selected";
    EXPECT_TRUE(blue(2)) << "the dragged tile keeps the selection";
}
