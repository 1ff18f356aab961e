/*
 * Turns small hand-made pictures into two-level bitmaps, traces them and checks the outlines, by
 * their net area where exact paths would say too much. Raw buffers go through
 * BuildBitmapFromPixels and then TraceBitmapCurves, with one TRACE_PARAMS carrying the crop
 * rectangle through both steps. BMP files take ReadBmpBitmap with a threshold instead, and colour
 * pictures need a colour table before TraceColorLayers accepts them.
 */
#include "imaging/codecs/Bmp.h"
#include "imaging/trace/TraceInput.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A '+' path adds its area and any other sign subtracts it, so an outline of 100 around a hole of
// 36 counts 64. An empty list gives 0.
int Area(const TracePathList& list)
{
    int total = 0;
    for (const PATH_TYPE* p = list.first; p; p = p->next)
        total += p->sign == '+' ? p->area : -p->area;
    return total;
}

TRACE_PARAMS WholeBuffer(int width, int height)
{
    // The defaults come first so that the crop edges set afterwards are not overwritten by them.
    TRACE_PARAMS params;
    SetDefaultTraceParams(params);
    params.crop_right = width;
    params.crop_bottom = height;
    return params;
}

TEST(TraceInput, BytesBecomeForegroundByTheirRule)
{
    // The values straddle the half threshold: 127/255 is about 0.498 and 128/255 about 0.502.
    const std::vector<uint8_t> pixels{127, 128, 127, 128};
    TRACE_PARAMS params = WholeBuffer(4, 1);
    BITMAP_TYPE bitmap;
    ASSERT_TRUE(BuildBitmapFromPixels(pixels.data(), 4, 1, 8, 4, params, bitmap));
    EXPECT_TRUE(bitmap.Get(0, 0));
    EXPECT_FALSE(bitmap.Get(1, 0));
    params.mask_input = 1;
    ASSERT_TRUE(BuildBitmapFromPixels(pixels.data(), 4, 1, 8, 4, params, bitmap));
    EXPECT_TRUE(bitmap.Get(1, 0)) << "a mask byte other than 0 is foreground";
}

TEST(TraceInput, CropRectangleTracesOnlyItsPixels)
{
    std::vector<uint8_t> pixels(30 * 30, 255);
    // Black covers 5 to 14 both ways. The crop's right and bottom edges are exclusive, hence 15
    // and a width of 10.
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            pixels[static_cast<size_t>(y) * 30 + static_cast<size_t>(x)] = 0;
    TRACE_PARAMS params = WholeBuffer(30, 30);
    params.crop_left = 5;
    params.crop_top = 5;
    params.crop_right = 15;
    params.crop_bottom = 15;
    BITMAP_TYPE bitmap;
    ASSERT_TRUE(BuildBitmapFromPixels(pixels.data(), 30, 30, 8, 30, params, bitmap));
    EXPECT_EQ(bitmap.width, 10);
    TracePathList paths;
    ASSERT_EQ(TraceBitmapCurves(bitmap, params, paths), 0);
    ASSERT_NE(paths.first, nullptr);
    EXPECT_EQ(Area(paths), 100);
    // The area is 100 with or without the crop, so only the width and these points show that the
    // rectangle was applied: uncropped points would reach 15.
    for (const LatticePoint& p : paths.first->detail.points)
        EXPECT_TRUE(p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 10) << "coordinates start at the rectangle's corner";
}

TEST(TraceInput, BmpFilesReadWithTheirThreshold)
{
    // Gray 100 and 200: the default half threshold keeps 100, a threshold of 220/255 both.
    std::vector<uint8_t> pixels(8 * 4 * 3, 200);
    // All four rows are alike, so the order in which a BMP stores its rows cannot affect the
    // checks.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int c = 0; c < 3; ++c)
                pixels[(static_cast<size_t>(y) * 8 + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)] = 100;
    const std::string path = (std::filesystem::temp_directory_path() / "tmp_bmp.bmp").string();
    ASSERT_TRUE(WriteBmp24(8, 4, 24, pixels.data(), path));
    BITMAP_TYPE half, blurred;
    ASSERT_EQ(ReadBmpBitmap(path, 0.5, half), 0);
    ASSERT_EQ(ReadBmpBitmap(path, 220.0 / 255.0, blurred), 0);
    EXPECT_TRUE(half.Get(0, 0));
    EXPECT_FALSE(half.Get(7, 0));
    EXPECT_TRUE(blurred.Get(7, 0));
    BITMAP_TYPE none;
    EXPECT_EQ(ReadBmpBitmap(path + ".missing", 0.5, none), -1);
}

TEST(TraceInput, HullModeAndColourLayers)
{
    const std::vector<uint8_t> white(16, 255);
    EXPECT_TRUE(TraceHullOutline(white.data(), 4, 4, 4).empty());

    // Three colours in bands: 0 at the left, 1 in the middle, 2 at the right.
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(30, 10, 24));
    const uint8_t colours[3][3] = {{10, 10, 10}, {100, 100, 100}, {200, 50, 50}};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            std::copy(colours[x / 10], colours[x / 10] + 3, picture.Pixels() + (static_cast<size_t>(y) * 30 + static_cast<size_t>(x)) * 3);
    auto table = std::make_unique<CQN_ColorTable>();
    for (const auto& c : colours)
        AppendColorTableEntry(*table, c[0], c[1], c[2]);
    picture.SetColorTable(std::move(table));
    TRACE_PARAMS params = WholeBuffer(30, 10);
    std::vector<TraceColorLayer> layers;
    ASSERT_TRUE(TraceColorLayers(picture, params, layers));
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(Area(layers[0].paths), 100);
    EXPECT_EQ(Area(layers[1].paths), 200) << "earlier colours stay in later layers";
    EXPECT_EQ(Area(layers[2].paths), 300);
    // Dropping colour 1 leaves layers for colours 0 and 2, so layers[1] is now the right band
    // alone, 10 by 10. The size of 2 also shows that the call replaces the three earlier layers.
    params.keep_earlier_colors = 0;
    params.color_enabled[1] = 0;
    ASSERT_TRUE(TraceColorLayers(picture, params, layers));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(Area(layers[1].paths), 100);
    CQN_Image plain;
    ASSERT_TRUE(plain.Create(2, 2, 24));
    EXPECT_FALSE(TraceColorLayers(plain, params, layers)) << "no palette";
}

} // namespace
