// The text-measuring context with its Arial stand-in, and the off-screen
// bitmap's sizes, colours and fonts.
#include <gtest/gtest.h>

#include <cairo.h>

#include "ui/core/GdiText.h"

namespace {

TEST(GdiText, ArialMeasuresWithArialsOwnWidths)
{
    // Which face is found depends on the fonts installed. All three share Arial's advance widths,
    // so the width expected below holds for any of them.
    const std::string face = MetricCompatibleFace("Arial");
    EXPECT_TRUE(face == "Arial" || face == "Liberation Sans" || face == "Arimo") << face;

    GdiTextContext context;
    InitGdiTextContext(context);
    EXPECT_EQ(context.font.faceName, face);
    EXPECT_EQ(GetGdiTextContextPointSize(context), 12);
    ASSERT_TRUE(SetGdiTextContextFontSize(context, 16));
    double width = 0, height = 0;
    // The advances add up to 4667 units, which at size 16 is about 36.46. Advances rounded to
    // whole pixels would give 12 + 9 + 4 + 4 + 9 = 38, far outside the tolerance.
    MeasureGdiText(context, u"Hello", width, height);
    // Arial's advances in its 2048-unit em: H 1479, e 1139, l 455, l 455, o 1139.
    EXPECT_NEAR(width, 16.0 * (1479 + 1139 + 455 + 455 + 1139) / 2048, 0.02);
    EXPECT_GT(height, 16);

    // A face that the system lacks and that has no twin keeps its name.
    EXPECT_EQ(MetricCompatibleFace("No Such Face 8d1f"), "No Such Face 8d1f");
}

TEST(GdiText, RefusedChangesKeepTheFont)
{
    GdiTextContext context;
    InitGdiTextContext(context);
    // The size is moved off the initial 12 first, so a refused change that fell back to the
    // default would be noticed.
    ASSERT_TRUE(SetGdiTextContextFontSize(context, 10));
    EXPECT_FALSE(SetGdiTextContextFontSize(context, 0));
    EXPECT_FALSE(SetGdiTextContextFace(context, ""));
    EXPECT_EQ(GetGdiTextContextPointSize(context), 10);
    EXPECT_EQ(context.font.faceName, MetricCompatibleFace("Arial"));
    EXPECT_EQ(context.font.height, -10) << "points are character heights in logical pixels";
}

TEST(GdiText, OffscreenBitmapsKeepTheirColourAndAtLeastOnePixel)
{
    OffscreenBitmap bitmap;
    // Zero and negative sizes are raised to one pixel instead of being refused.
    ASSERT_TRUE(CreateOffscreenBitmap(bitmap, 0, -5, 32));
    EXPECT_EQ(bitmap.target->GetWidth(), 1);
    EXPECT_EQ(bitmap.target->GetHeight(), 1);

    // The same bitmap is created again, so its target has to be fetched anew afterwards.
    ASSERT_TRUE(CreateOffscreenBitmap(bitmap, 4, 4, 32));
    // Colours passed in have red in the lowest byte, so 0x00FF0000 in the next call is blue.
    SetOffscreenBitmapColor(bitmap, 0x000000FF); // red
    FillOffscreenBitmapRect(bitmap, {0, 0, 4, 4}, 0x00FF0000);
    FrameOffscreenBitmapRect(bitmap, {0, 0, 4, 4}, 0x0000FF00);
    // What draws next draws in the colour that was current before.
    cairo_t* cr = bitmap.target->GetCairo();
    // No source colour is set here on purpose of the check: the fill has to come out red although
    // blue and green were used in between.
    cairo_rectangle(cr, 1, 1, 2, 2);
    cairo_fill(cr);
    const CQN_DrawingPixels p = bitmap.target->CreateImage();
    auto at = [&](int x, int y) {
        // Rows are 4 pixels of 4 bytes, so (1, 1) starts at byte 20. The result is packed with red
        // on top, the reverse of the colours passed in above.
        const std::uint8_t* px = &p.pixels[(static_cast<std::size_t>(y) * 4 + x) * 4];
        return std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
    };
    EXPECT_EQ(at(1, 1), 0xFF0000u) << "red inside";
    EXPECT_EQ(at(0, 0), 0x00FF00u) << "the green frame";

    GdiTextContext text;
    InitGdiTextContext(text);
    (void)SetGdiTextContextFontSize(text, 9);
    // Only two weights are ever applied: 600 still gives 400 and 700 gives 700.
    for (const auto& [weight, applied] : {std::pair{300, 400}, {600, 400}, {700, 700}, {900, 700}}) {
        text.font.weight = weight;
        text.font.italic = weight == 900;
        ApplyTextContextFontToDrawTarget(bitmap, text);
        EXPECT_EQ(bitmap.font.weight, applied) << weight;
        EXPECT_EQ(bitmap.font.italic, weight == 900);
        EXPECT_EQ(bitmap.fontSize, 9);
    }
}

} // namespace
