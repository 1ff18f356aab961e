/*
 * Draws into small surfaces and reads single pixels back to check colour order, geometry and
 * clipping. Callers pass packed colours with red in the low byte, while the surface holds blue,
 * green, red and alpha bytes with the colours already multiplied by alpha; PixelAt returns those
 * stored bytes unchanged. Every context needs a successful CreateSurface before anything can be
 * drawn or read.
 */
#include "foundation/draw/DrawingContext.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

namespace {

// The members follow the byte order in memory, since PixelAt and the expected tables fill them by
// position. Colours are premultiplied: half-opaque full red is stored as about 128, not 255.
struct Bgra
{
    int b, g, r, a;
};

Bgra PixelAt(CQN_DrawingContext& context, int x, int y)
{
    // Works only for surfaces with four bytes per pixel, so not for a Mask. Rows are found through
    // the stride because cairo may pad them, and x and y are not checked against the size.
    const std::uint8_t* p = context.GetData() + y * context.GetStride() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(DrawingContext, SurfacesAreClampedKeptAndRemade)
{
    CQN_DrawingContext context;
    // Sizes are clamped, not refused: 0 is raised to 1, and 40000 is lowered to 32767, the largest
    // side cairo accepts for an image.
    ASSERT_TRUE(context.CreateSurface(0, 40000, DrawingSurfaceKind::Image));
    EXPECT_EQ(context.GetWidth(), 1);
    EXPECT_EQ(context.GetHeight(), 32767);

    ASSERT_TRUE(context.CreateSurface(20, 10, DrawingSurfaceKind::Image));
    context.Clear(0x000000FF);
    // The pointer alone proves little, as a new surface could land at the freed address; the red
    // pixel checked below shows that the old one was kept.
    cairo_surface_t* first = context.GetSurface();
    ASSERT_TRUE(context.CreateSurface(20, 10, DrawingSurfaceKind::Image));
    EXPECT_EQ(context.GetSurface(), first); // same size and kind: kept with its pixels
    EXPECT_EQ(PixelAt(context, 5, 5).r, 255);

    ASSERT_TRUE(context.CreateSurface(20, 10, DrawingSurfaceKind::Mask));
    EXPECT_EQ(context.GetBitsPerPixel(), 8); // another kind at the same size is made anew
    EXPECT_EQ(context.GetStride(), cairo_format_stride_for_width(CAIRO_FORMAT_A8, 20));

    for (const auto& [kind, bits] :
         std::initializer_list<std::pair<DrawingSurfaceKind, int>>{{DrawingSurfaceKind::Image, 32},
                                                                   {DrawingSurfaceKind::Screen, 24},
                                                                   {DrawingSurfaceKind::ImageAlt, 32}}) {
        ASSERT_TRUE(context.CreateSurface(8, 8, kind));
        EXPECT_EQ(context.GetBitsPerPixel(), bits);
    }
    // An unknown kind does more than fail: the 8 by 8 surface from the loop is gone as well, so
    // the context ends up with none.
    EXPECT_FALSE(context.CreateSurface(8, 8, static_cast<DrawingSurfaceKind>(9)));
    EXPECT_EQ(context.GetSurface(), nullptr);
    EXPECT_FALSE(context.CreateSurface(8, 8, DrawingSurfaceKind::Printing));
    context.Clear(0); // no surface: nothing happens
}

TEST(DrawingContext, PackedColoursAreRedInTheLowByte)
{
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(4, 4, DrawingSurfaceKind::Image));
    context.Clear(0x000000FF);
    const Bgra red = PixelAt(context, 1, 1);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    context.Clear(0x00FF0000);
    EXPECT_EQ(PixelAt(context, 1, 1).b, 255);
    EXPECT_EQ(PixelAt(context, 1, 1).r, 0);

    context.SetColor(0x0000FF00);
    EXPECT_DOUBLE_EQ(context.GetCurrentColor().green, 1.0);
    context.ClearTransparent();
    EXPECT_EQ(PixelAt(context, 1, 1).a, 0);
    // Half-opaque white over clear pixels gives 0.5 * 255 = 127.5 for alpha, hence the tolerance
    // of one for rounding.
    context.FillRectAlpha({0, 0, 4, 4}, 0x00FFFFFF, 0.5);
    EXPECT_NEAR(PixelAt(context, 2, 2).a, 128, 1);
}

TEST(DrawingContext, FontSizeFollowsHeightAndResolutionWithNeitherBoldNorItalic)
{
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(4, 4, DrawingSurfaceKind::Image));
    struct Case
    {
        int height, ppi, weight;
        bool italic;
    };
    // The font size is the height without its sign, scaled to 96 pixels per inch: 16 * 96 / 96 and
    // 20 * 96 / 120 both give 16. The third case asks for bold italic and must still get the
    // normal face.
    for (const auto& [height, ppi, weight, italic] :
         std::initializer_list<Case>{{-16, 96, 400, false}, {-20, 120, 400, false}, {-16, 96, 700, true}}) {
        CQN_TextContext text;
        text.height = height;
        text.pixelsPerInch = ppi;
        text.weight = weight;
        text.italic = italic;
        context.SetFont(text);
        cairo_matrix_t matrix;
        cairo_get_font_matrix(context.GetCairo(), &matrix);
        EXPECT_DOUBLE_EQ(matrix.xx, 16.0) << height << " at " << ppi;
        cairo_font_face_t* face = cairo_get_font_face(context.GetCairo());
        EXPECT_EQ(cairo_toy_font_face_get_slant(face), CAIRO_FONT_SLANT_NORMAL) << weight;
        EXPECT_EQ(cairo_toy_font_face_get_weight(face), CAIRO_FONT_WEIGHT_NORMAL) << weight;
    }
}

TEST(DrawingContext, LuminanceGradientMakesWhiteOpaqueAndBlackClear)
{
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(100, 4, DrawingSurfaceKind::Image));
    context.ClearTransparent();
    CQN_DrawingGradient gradient;
    gradient.start = {0, 0};
    gradient.end = {100, 0};
    // The opacities run against the brightness on purpose. With Luminance they are ignored and
    // alpha comes from brightness times the call's opacity: white gives 1 * 0.5 * 255, about 127,
    // and black gives 0. With the stop's own opacity, white gives 0.2 * 255 = 51.
    gradient.stops = {{0.0, CQN_Color::FromRgb(1, 1, 1), 0.2}, {1.0, CQN_Color::FromRgb(0, 0, 0), 1.0}};
    cairo_rectangle(context.GetCairo(), 0, 0, 100, 4);
    context.FillGradient(gradient, 0.5, GradientFill::Luminance);
    EXPECT_NEAR(PixelAt(context, 0, 2).a, 127, 2);
    EXPECT_NEAR(PixelAt(context, 99, 2).a, 0, 2);
    // Each cairo save made during the fill must have been matched by a restore.
    EXPECT_EQ(context.saveDepth, 0);

    // Without the flag each stop keeps its own opacity; the path stays with KeepPath.
    cairo_rectangle(context.GetCairo(), 0, 0, 100, 4);
    // The rectangle is already the current path here, so the clear must leave it alone or the fill
    // below would have nothing to paint.
    context.ClearTransparent();
    context.FillGradient(gradient, 1.0, GradientFill::KeepPath);
    EXPECT_NEAR(PixelAt(context, 0, 2).a, 51, 2);
    EXPECT_TRUE(cairo_has_current_point(context.GetCairo()));
}

TEST(DrawingContext, RoundedRectangleLeavesTheCorners)
{
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(40, 40, DrawingSurfaceKind::Image));
    context.ClearTransparent();
    context.FillRoundedRect({0, 0, 40, 40}, 10, 0x000000FF);
    // A corner pixel's centre is about 13.4 from the centre of its corner circle, well beyond the
    // radius of 10, so not even antialiasing reaches it. The pixel at (20, 0) lies on the straight
    // part of the top edge and is filled.
    for (const auto& [x, y] : std::initializer_list<std::pair<int, int>>{{0, 0}, {39, 0}, {0, 39}, {39, 39}})
        EXPECT_EQ(PixelAt(context, x, y).a, 0) << x << "," << y;
    EXPECT_EQ(PixelAt(context, 20, 20).a, 255);
    EXPECT_EQ(PixelAt(context, 20, 0).a, 255);
}

// The sunken frame (the trace palette's swatches) keeps both inner lines 1.5
// pixels inside the rectangle: the black one does not fall on the neighbouring
// swatch and the light-grey one does not run above the top edge.
TEST(DrawingContext, SunkenFrameKeepsItsInnerLinesInside)
{
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(60, 50, DrawingSurfaceKind::Image));
    context.Clear(0x00FF0000); // blue, so that every grey and black stands out
    // The inner lines lie at 10 + 1.5 = 11.5 and 50 - 1.5 = 48.5. A one-pixel line centred there
    // covers column 11 or 48 exactly, so the colours can be compared without tolerance.
    context.DrawSunkenFrame({10, 10, 50, 40});
    struct Case
    {
        int x, y, r, g, b;
    };
    // One-pixel lines centred on x = 11.5 (black) and x = 48.5 (grey 195);
    // nothing is drawn at x = 8.5 or above y = 9.5.
    for (const auto& [x, y, r, g, b] : std::initializer_list<Case>{
             {11, 25, 0, 0, 0}, {8, 25, 0, 0, 255}, {48, 25, 195, 195, 195}, {48, 8, 0, 0, 255}}) {
        const Bgra p = PixelAt(context, x, y);
        EXPECT_EQ((std::tuple{p.r, p.g, p.b}), (std::tuple{r, g, b})) << x << "," << y;
    }
}

TEST(DrawingContext, PixelsInAndOut)
{
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(30, 2, DrawingSurfaceKind::Image));
    context.ClearTransparent();
    std::uint8_t* data = context.GetData();
    const std::uint8_t stored[] = {64, 32, 16, 128}; // blue, green, red, alpha
    std::copy(std::begin(stored), std::end(stored), data);
    data[4 + 3] = 255;
    data[4 + 2] = 200;
    // cairo has to be told about bytes written behind its back, or it may go on using what it knew
    // of the surface before.
    cairo_surface_mark_dirty(context.GetSurface());

    CQN_DrawingPixels copied;
    // CopyToImage only reorders the bytes to red, green, blue, alpha; the colours stay
    // premultiplied.
    ASSERT_TRUE(context.CopyToImage(copied));
    EXPECT_EQ(copied.width, 30);
    EXPECT_EQ(std::vector<int>(copied.pixels.begin(), copied.pixels.begin() + 8),
              (std::vector<int>{16, 32, 64, 128, 200, 0, 0, 255}));

    // CreateImage also divides the alpha out again and drops the fraction: 16 * 255 / 128 = 31.9
    // becomes 31, and 64 gives 127.
    const CQN_DrawingPixels image = context.CreateImage();
    EXPECT_EQ(std::vector<int>(image.pixels.begin(), image.pixels.begin() + 8),
              (std::vector<int>{31, 63, 127, 128, 200, 0, 0, 255}));

    // Twenty columns drawn at x = 20 of a surface 30 wide, so the right half is cut off. The
    // picture's colours are not premultiplied; drawing does that, and 200 * 128 / 255 is stored as
    // 100.
    CQN_DrawingPixels wide;
    wide.width = 20;
    wide.height = 1;
    wide.bitsPerPixel = 32;
    for (int i = 0; i < 20; ++i)
        wide.pixels.insert(wide.pixels.end(), {200, 100, 50, 128});
    context.ClearTransparent();
    context.DrawImage(wide, 20, 1, false);
    const Bgra drawn = PixelAt(context, 20, 1);
    EXPECT_EQ(drawn.b, 25);
    EXPECT_EQ(drawn.g, 50);
    EXPECT_EQ(drawn.r, 100);
    EXPECT_EQ(drawn.a, 128);
    EXPECT_EQ(PixelAt(context, 29, 1).a, 128); // the last of the ten columns that fit
    EXPECT_EQ(PixelAt(context, 19, 1).a, 0);

    // Width, height, bits per pixel, then one grey byte per pixel. Drawn bottom-up, the first row
    // (10, 20) lands on y = 1 and the second (30, 40) on y = 0.
    CQN_DrawingPixels grey{2, 2, 8, {10, 20, 30, 40}};
    context.DrawImage(grey, 0, 0, true);
    EXPECT_EQ(PixelAt(context, 0, 0).r, 30); // bottom row first
    EXPECT_EQ(PixelAt(context, 1, 1).g, 20);
    context.DrawImage(grey, -1, 0, false); // outside: nothing
    context.DrawImage(grey, 30, 0, false);

    CQN_DrawingContext screen;
    // A Screen surface can be drawn on but not copied out as an image.
    ASSERT_TRUE(screen.CreateSurface(4, 4, DrawingSurfaceKind::Screen));
    CQN_DrawingPixels none;
    EXPECT_FALSE(screen.CopyToImage(none));
}

TEST(DrawingContext, PicturesTakeTheScaleOfAHighDensityContext)
{
    // A 2 x 2 picture at (1, 1) of a context drawing at twice the pixels:
    // it covers device pixels 2 to 5 both ways, each picture pixel doubled.
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(8, 8, DrawingSurfaceKind::Image));
    context.Clear(0xFFFFFF);
    // Gives the path a current point before the scale is set, so the check near the end can tell
    // whether DrawImage disturbed the caller's path.
    cairo_move_to(context.GetCairo(), 0, 0);
    cairo_scale(context.GetCairo(), 2, 2);
    // Three bytes per pixel in red, green, blue order: red and green on top, blue and black below.
    const CQN_DrawingPixels picture{2, 2, 24, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}};
    context.DrawImage(picture, 1, 1, false);
    // The expected values are in stored order, so {0, 0, 255, 255} is opaque red. The cases at (1,
    // 1) and (6, 6) lie just outside the picture and must stay white.
    const struct
    {
        int x, y;
        Bgra expected;
    } cases[] = {
        {1, 1, {255, 255, 255, 255}}, {2, 2, {0, 0, 255, 255}},     {3, 3, {0, 0, 255, 255}},
        {4, 2, {0, 255, 0, 255}},     {5, 3, {0, 255, 0, 255}},     {2, 4, {255, 0, 0, 255}},
        {5, 5, {0, 0, 0, 255}},       {6, 6, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        const Bgra got = PixelAt(context, c.x, c.y);
        EXPECT_EQ(std::tie(got.b, got.g, got.r, got.a),
                  std::tie(c.expected.b, c.expected.g, c.expected.r, c.expected.a))
            << c.x << "," << c.y;
    }
    EXPECT_TRUE(cairo_has_current_point(context.GetCairo())) << "the caller's path is kept";
    // The position is scaled too: 4 * 2 = 8 is the first column past the surface.
    context.DrawImage(picture, 4, 0, false); // device x 8: outside, nothing
    EXPECT_EQ(PixelAt(context, 7, 0).r, 255);
}

TEST(DrawingContext, PaintingBetweenContexts)
{
    CQN_DrawingContext source, target;
    ASSERT_TRUE(source.CreateSurface(10, 10, DrawingSurfaceKind::Image));
    ASSERT_TRUE(target.CreateSurface(10, 10, DrawingSurfaceKind::Image));
    source.Clear(0x000000FF);
    source.FillRect({5, 5, 10, 10}, 0x00FF0000);
    target.Clear(0);
    // Copies the 2 by 2 block at (5, 5) of source to (0, 0) of target, the context passed last.
    // Pixel (3, 3) is outside that block and keeps its black.
    source.PaintFromContext(0, 0, 5, 5, 2, 2, target);
    EXPECT_EQ(PixelAt(target, 1, 1).b, 255); // the blue corner, moved to the origin
    EXPECT_EQ(PixelAt(target, 3, 3).b, 0);
    const CQN_Point from{5, 0};
    const CQN_DrawRect to{0, 8, 2, 10};
    // Target pixel (0, 9) is one row below the top of the rectangle, so it comes from (5, 1) in
    // source, which lies above the blue square and is red.
    source.PaintToContext(&from, target, &to);
    EXPECT_EQ(PixelAt(target, 0, 9).r, 255);
}
