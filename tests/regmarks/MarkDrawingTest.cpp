// Drawing the marks: what the canvas and print output show, the guide
// lines, and the QR code mark read back by an independent decoder.
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/FilePath.h"
#include "model/object/ObjectShape.h"
#include "regmarks/RegMarksAutoScan.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

/// A white picture of the mat's top-left 6 x 6 inches at `scale` pixels per unit.
struct Picture
{
    explicit Picture(double scale, int inches = 6) : scale(scale)
    {
        const int side = static_cast<int>(inches * 96 * scale);
        EXPECT_TRUE(context.CreateSurface(side, side, DrawingSurfaceKind::Image));
        cairo_t* cr = context.GetCairo();
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, scale, scale);
    }
    /// The grey level (0 black, 255 white) at a point in internal units.
    int Grey(double x, double y)
    {
        cairo_surface_flush(context.GetSurface());
        const unsigned char* data = context.GetData();
        const int stride = context.GetStride();
        const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
        return data[py * stride + px * 4 + 1];
    }
    double scale;
    CQN_DrawingContext context;
};

MarkLayoutInput Objects(double left, double top, double right, double bottom, int orientation)
{
    MarkLayoutInput in;
    in.designBounds = MarkRect{left, top, right, bottom};
    in.orientation = orientation;
    return in;
}

TEST(MarkDrawing, CanvasAndPrintDrawTheCornerMarks)
{
    CQN_VeskRegMarks_AutoScan set;
    ASSERT_TRUE(set.ComputeLayout(Objects(2, 2, 4, 4, 1)));
    const MarkRect a = set.GetMarkArea();
    for (const bool print : {false, true}) {
        Picture picture(2);
        if (print)
            set.RenderMarks(picture.context);
        else
            set.DrawMarks(picture.context);
        // Each bracket runs along its edges from the corner; the inside stays white.
        EXPECT_LT(picture.Grey(a.left * 96 + 10, a.top * 96), 128) << print;
        EXPECT_LT(picture.Grey(a.right * 96, a.bottom * 96 - 10), 128) << print;
        EXPECT_EQ(picture.Grey(a.left * 96 + 20, a.top * 96 + 20), 255) << print;
    }
}

TEST(MarkDrawing, GuideLinesLieTwoInchesOutsideTheArea)
{
    CQN_VeskRegMarks set;
    ASSERT_TRUE(set.ComputeLayout(Objects(2.5, 2.5, 3.5, 3.5, 1)));
    const MarkRect a = set.GetMarkArea(); // (2.25, 2.25)-(3.75, 3.75)
    {
        Picture picture(2);
        set.DrawGuideLines(picture.context, 1); // horizontal
        EXPECT_LT(picture.Grey((a.left + 0.5) * 96, (a.top - 2) * 96), 200);
        EXPECT_EQ(picture.Grey(a.left * 96 - 96 * 2, (a.top + 0.5) * 96), 255);
    }
    {
        Picture picture(2);
        set.DrawGuideLines(picture.context, 0); // vertical
        EXPECT_LT(picture.Grey((a.left - 2) * 96, (a.bottom - 0.5) * 96), 200);
        EXPECT_EQ(picture.Grey((a.left + 0.5) * 96, (a.top - 2) * 96), 255);
    }
}

TEST(MarkDrawing, QrCodeMarkIsTenMillimetresAndDecodes)
{
    CQN_VeskRegMarks set;
    std::unique_ptr<CQN_VeskObjectShape> qr = set.BuildQrCodeShape(42, 96, 96);
    ASSERT_NE(qr, nullptr);
    double x = 0, y = 0, w = 0, h = 0;
    qr->GetPosition(x, y);
    qr->GetSize(w, h);
    EXPECT_NEAR(x, 1.0, 1e-6);
    EXPECT_NEAR(y, 1.0, 1e-6);
    EXPECT_NEAR(w, 1 / 2.54, 1e-6);
    EXPECT_NEAR(h, 1 / 2.54, 1e-6);

    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "zbarimg is not installed";
    Picture picture(8, 2);
    qr->Draw(picture.context, DrawFill);
    const std::string png = (std::filesystem::temp_directory_path() / "qr-mark.png").string();
    ASSERT_TRUE(picture.context.SavePng(CQN_FilePath(png)));
    const std::string out = png + ".txt";
    (void)std::system(("zbarimg --quiet --raw '" + png + "' > '" + out + "' 2>/dev/null").c_str());
    std::ifstream in(out);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "000042");

    std::unique_ptr<CQN_VeskObjectShape> longer = set.BuildQrCodeShape(1234567, 0, 0);
    ASSERT_NE(longer, nullptr);
}

} // namespace
