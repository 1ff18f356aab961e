// Collecting and fitting the objects of small previews.
#include <gtest/gtest.h>

#include "document/ShapeCodec.h"
#include "document/page/TileLayout.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "ui/preview/PreviewObjects.h"

namespace {

using documentfixtures::MakeRect;

TEST(PreviewObjects, PlainGroupsAreOpenedClipGroupsAndHiddenObjectsAsAsked)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(MakeRect(0, 0, 1, 1));
    group->AddChild(MakeRect(2, 0, 1, 1));
    auto clipped = std::make_unique<CQN_VeskObjectGroup>();
    clipped->AddChild(MakeRect(0, 0, 1, 1));
    clipped->SetClip(ClipMode::Parent);
    auto hidden = MakeRect(5, 5, 1, 1);
    hidden->SetVisible(false);
    const std::vector<CQN_VeskObject*> source{group.get(), clipped.get(), hidden.get()};

    std::vector<CQN_VeskObject*> shown;
    CollectPreviewObjects(source, shown, false);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], group->GetChild(0));
    EXPECT_EQ(shown[1], group->GetChild(1));
    EXPECT_EQ(shown[2], clipped.get());

    shown.clear();
    CollectPreviewObjects(source, shown, true);
    EXPECT_EQ(shown.size(), 4u);
}

TEST(PreviewObjects, FitKeepsTheAspectAndCentres)
{
    struct Case
    {
        double width, height;        // the object, inches
        CQN_DrawRect rect;           // the target, pixels
        double scale;                // pixels per unit
        std::int32_t marginX, marginY;
    };
    // Hand calculations: a 1 x 2 inch object in 200 x 100 pixels is fitted by
    // its height (100 px for 2 in: 50/96 px per unit) and centred across
    // (200 - 50) / 2 = 75 px; a zero-width line counts as 1 inch wide.
    for (const auto& [w, h, rect, scale, mx, my] : std::initializer_list<Case>{
             {1, 2, {0, 0, 200, 100}, 50.0 / 96, 75, 0},
             {2, 1, {0, 0, 100, 100}, 100.0 / 192, 0, 25},
             {0, 1, {10, 10, 106, 106}, 1.0, 0, 0},
         }) {
        PreviewObjectList list;
        auto object = MakeRect(3, 4, w, h);
        list.objects = {object.get()};
        const PreviewFit& fit = list.Fit(rect);
        EXPECT_NEAR(fit.scale, scale, 1e-9) << w << " x " << h;
        EXPECT_EQ(fit.marginX, mx) << w << " x " << h;
        EXPECT_EQ(fit.marginY, my) << w << " x " << h;
        // The object's top-left corner lands on the rectangle's corner plus the margins.
        EXPECT_NEAR((3 * 96 + fit.translateX) * fit.scale, rect.left + mx, 1) << w << " x " << h;
        EXPECT_NEAR((4 * 96 + fit.translateY) * fit.scale, rect.top + my, 1) << w << " x " << h;
    }
}

TEST(PreviewObjects, DrawingPaintsTheObjectInsideTheRectangle)
{
    documentfixtures::CodecGuard codec;
    auto object = MakeRect(1, 1, 1, 1);
    object->SetFillType(FillType::Color);
    object->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
    PreviewObjectList list;
    list.objects = {object.get()};
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(40, 40, DrawingSurfaceKind::Image));
    context.Clear(0x00FFFFFF);
    list.Draw(context, {10, 10, 30, 30}, 0x10027);
    const CQN_DrawingPixels pixels = context.CreateImage();
    auto dark = [&](int x, int y) { return pixels.pixels[(static_cast<std::size_t>(y) * 40 + x) * 4] < 128; };
    EXPECT_TRUE(dark(20, 20));
    EXPECT_FALSE(dark(5, 5));
    EXPECT_FALSE(dark(35, 35));
}

/// Two tiles side by side, 2 x 2 inches each, the right one disabled.
CQN_VeskTileLayout TwoTiles()
{
    CQN_VeskTileLayout layout;
    for (int i = 0; i < 2; ++i) {
        auto tile = std::make_unique<CQN_VeskTile>();
        tile->x0 = i * 192;
        tile->x1 = (i + 1) * 192;
        tile->y1 = 192;
        tile->enabled = i == 0;
        tile->layout = &layout;
        layout.tiles.push_back(std::move(tile));
    }
    return layout;
}

TEST(PreviewObjects, TilesDecideTheFitAndTheOverlayDarkensDisabledTiles)
{
    documentfixtures::CodecGuard codec;
    auto object = MakeRect(1, 1, 1, 1); // a small object inside the first tile
    const CQN_VeskTileLayout layout = TwoTiles();
    PreviewObjectList list;
    list.objects = {object.get()};
    list.tiles = &layout;
    // 4 x 2 inches into 80 x 40 pixels: a scale of 20 / 96, no margins.
    const PreviewFit& fit = list.Fit({0, 0, 80, 40});
    EXPECT_NEAR(fit.scale, 80.0 / 384, 1e-9);
    EXPECT_EQ(fit.marginX, 0);
    EXPECT_EQ(fit.marginY, 0);

    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(80, 40, DrawingSurfaceKind::Image));
    context.Clear(0x00FFFFFF);
    list.DrawTileOverlay(context);
    const CQN_DrawingPixels pixels = context.CreateImage();
    auto at = [&](int x, int y, int channel) {
        return static_cast<int>(pixels.pixels[(static_cast<std::size_t>(y) * 80 + x) * 4 + channel]);
    };
    EXPECT_GT(at(20, 20, 0), 200) << "the enabled tile stays light";
    EXPECT_LT(at(60, 20, 0), 80) << "the disabled tile is darkened";
    EXPECT_LT(at(60, 20, 1), 80);
}

} // namespace
