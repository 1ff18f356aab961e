// The mat pictures of the device types, painted through the canvas.
#include <set>

#include "canvas/mats/MatPainters.h"
#include "CanvasFixture.h"

namespace {

using Rgb = std::array<int, 3>;

struct MatTest : CanvasFixture
{
    Rgb MatPixel(int type, int x, int y)
    {
        document.device_type = type;
        canvas.Redraw(RedrawMat);
        return Pixel(canvas.GetMatSurface(), x, y);
    }
};

TEST_F(MatTest, EveryDeviceTypePaintsInBothOrientationsThroughTwentyPainters)
{
    std::set<MatPainter> painters;
    for (const MatOrientation orientation : {MatOrientation::Horizontal, MatOrientation::Vertical}) {
        document.orientation = orientation;
        for (int type = 0; type <= 109; ++type) {
            painters.insert(ChooseMatPainter(type, {}).painter);
            // Inside the face between grid lines: the face colour of the mat.
            const Rgb face = MatPixel(type, 62 + 57, 62 + 57);
            const Rgb expected = type == 93 || type == 94 ? Rgb{242, 245, 241} : Rgb{255, 255, 255};
            EXPECT_EQ(face, expected) << type;
        }
    }
    EXPECT_EQ(painters.size(), static_cast<std::size_t>(kMatPainterCount));
}

TEST_F(MatTest, BrandColoursLabelsAndTheSurfaceWithoutADocument)
{
    EXPECT_EQ(MatPixel(0, 5, 5), (Rgb{255, 248, 219}));          // the pasteboard
    EXPECT_EQ(MatPixel(0, 30, 300), (Rgb{195, 218, 234}));         // the mat body
    EXPECT_EQ(MatPixel(9, 30, 300), (Rgb{232, 71, 16}));
    EXPECT_EQ(ChooseMatPainter(82, {}).label, CQN_WideString("Roland"));
    EXPECT_TRUE(ChooseMatPainter(74, {}).label.IsEmpty());
    EXPECT_EQ(ChooseMatPainter(33, CQN_WideString("Acme")).label, CQN_WideString("Acme"));
    host.document = nullptr;
    canvas.Redraw(RedrawMat);
    EXPECT_EQ(Pixel(canvas.GetMatSurface(), 400, 300), (Rgb{30, 30, 30}));
}

TEST_F(MatTest, LabelledMatsTakeTheDefaultGridGreysWithoutAConfigurationFile)
{
    GetAppOptions().show_grid = true;
    GetAppOptions().user_grid_hdistance = 1.0;
    GetAppOptions().user_grid_hsubdivisions = 4;
    // The minor line a quarter inch into the face, the major line on its edge.
    EXPECT_EQ(MatPixel(82, 62 + 24, 150), (Rgb{229, 229, 229}));
    EXPECT_EQ(MatPixel(82, 62, 150), (Rgb{209, 209, 209}));
}

TEST_F(MatTest, CornerTriangleGrowsWithTheZoomNotItsSquare)
{
    document.orientation = MatOrientation::Vertical;
    canvas.SetZoom(2.0, false);
    canvas.SetMatSize(12, 12, MatPortrait);
    // Zoom 2: face at M + F + R = 3856 + 80 + 24 = 3960; show its bottom-left corner.
    const int faceBottom = 3960 + 12 * 192;
    host.ScrollCanvasTo(3960 - 100, faceBottom - 300);
    const int left = 100, bottom = 300;
    EXPECT_EQ(MatPixel(0, left + 80, bottom - 5), (Rgb{114, 162, 197})); // legs of 96 pixels
    EXPECT_NE(MatPixel(0, left + 150, bottom - 5), (Rgb{114, 162, 197}));
}

TEST_F(MatTest, MaterialSmallerOnOneAxisShadesTheFaceOutsideIt)
{
    canvas.SetMaterialSize(6, 12, MatLandscape); // the left half of the face
    const Rgb shaded = MatPixel(0, 62 + 6 * 96 + 57, 62 + 57);
    const Rgb clear = MatPixel(0, 62 + 57, 62 + 57);
    EXPECT_EQ(clear, (Rgb{255, 255, 255}));
    EXPECT_NEAR(shaded[0], 178, 2);
}

} // namespace
