// The mat canvas's view: layout of mat and pasteboard, coordinates, zoom and scroll.
#include <gtest/gtest.h>

#include "canvas/ControlMatUI.h"
#include "foundation/draw/DrawingContext.h"
#include "canvas/FakeCanvasHost.h"
#include "document/Document.h"

namespace {

// Each test starts from a new document, a fake host and an 800 x 600 canvas at display scale 1.
// The host records the scroll position, so a test can set it with ScrollCanvasTo or read what the
// canvas asked for.
struct ViewFixture : ::testing::Test
{
    ViewFixture()
    {
        document.SetMatSize(12000, 12000);
        document.orientation = MatOrientation::Horizontal;
        document.AddNewPage();
        host.document = &document;
        host.canvas = &canvas;
        canvas.SetClientSize(800, 600, 1.0);
    }
    CQN_VeskDocument document;
    FakeCanvasHost host;
    // Declared last because it is built from the host; members are destroyed in reverse order, so
    // the canvas goes before the host it was given.
    CQN_VeskControlMat canvas{host};
};

// At zoom 1, 12 inches are 1152 pixels, so an extent of 1256 leaves 2(F + R) = 104. The origin
// 1988 then gives M = 1988 - 52 = 1936, and the content is 1256 + 2 * 1936 = 5128. At zoom 2, F +
// R doubles to 104 but M becomes 3856, not quite twice 1936.
TEST_F(ViewFixture, MatLaysOutInItsPasteboardAtEveryZoom)
{
    struct Case
    {
        double zoom;
        int origin, extent, content;
    };
    // 12 x 12 inches: origin M + F + R, extent 12 u + 2F + 2R, content extent + 2M.
    for (const auto& [zoom, origin, extent, content] :
         std::initializer_list<Case>{{1.0, 1988, 1256, 5128}, {2.0, 3960, 2512, 10224}}) {
        canvas.SetZoom(zoom, false);
        canvas.SetMatSize(12, 12, MatLandscape);
        EXPECT_EQ(canvas.GetOriginX(), origin) << zoom;
        EXPECT_EQ(canvas.GetOriginY(), origin) << zoom;
        EXPECT_EQ(canvas.GetScrollExtentRect().Width(), extent) << zoom;
        int w = 0, h = 0;
        canvas.GetContentSize(w, h);
        EXPECT_EQ(w, content) << zoom;
        EXPECT_EQ(h, content) << zoom;
    }
}

// Landscape keeps the sides as given, even 8.5 x 11, while portrait swaps 24 x 12 into 12 x 24.
// Whole inches take 8.5 up to 9; the exact width stays available beside them.
TEST_F(ViewFixture, MatSizeTakesTheLayoutAndWholeInches)
{
    canvas.SetMatSize(8.5, 11, MatLandscape);
    EXPECT_EQ(canvas.GetWholeWidth(), 9);
    EXPECT_EQ(canvas.GetWholeHeight(), 11);
    EXPECT_DOUBLE_EQ(canvas.GetMatWidth(), 8.5);
    canvas.SetMatSize(24, 12, MatPortrait);
    EXPECT_DOUBLE_EQ(canvas.GetMatWidth(), 12);
    EXPECT_DOUBLE_EQ(canvas.GetMatHeight(), 24);
}

// The mat with its surround is 1256 pixels at zoom 1 and 628 at zoom 0.5, which leaves 30 of the
// 658 client pixels. The zoom of 3 set beforehand shows that the call itself puts the zoom at 1.
TEST_F(ViewFixture, FitZoomFitsTheMatAndLeavesZoomOne)
{
    canvas.SetClientSize(658, 658, 1.0);
    canvas.SetZoom(3.0, false);
    EXPECT_DOUBLE_EQ(canvas.GetFitZoom(1), 0.5);
    EXPECT_DOUBLE_EQ(canvas.GetZoom(), 1.0);
}

TEST_F(ViewFixture, DeviceAndMatAreInversesAtAnyScrollAndDisplayScale)
{
    for (const double scale : {1.0, 2.0}) {
        canvas.SetClientSize(640, 480, scale);
        for (const auto& [sx, sy] : {std::pair{0, 0}, std::pair{1900, 1750}, std::pair{4000, 123}}) {
            host.ScrollCanvasTo(sx, sy);
            for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{3.25, -1.5}, std::pair{11.9, 7.0}}) {
                double dx = 0, dy = 0, bx = 0, by = 0;
                canvas.MatToDevice(x, y, dx, dy);
                canvas.DeviceToMat(dx, dy, bx, by);
                EXPECT_NEAR(bx, x, 1e-12) << scale << " " << sx;
                EXPECT_NEAR(by, y, 1e-12) << scale << " " << sy;
            }
        }
    }
    // The loop leaves the display scale at 2, yet one inch still spans 96 units here: these
    // coordinates do not grow with the display scale.
    host.ScrollCanvasTo(0, 0);
    double x = 0, y = 0;
    canvas.DeviceToMat(canvas.GetOriginX(), canvas.GetOriginY(), x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    canvas.MatToDevice(1, 0, x, y);
    EXPECT_EQ(x, canvas.GetOriginX() + 96);
}

TEST_F(ViewFixture, MatRectTruncatesTowardZero)
{
    host.ScrollCanvasTo(1988, 1988); // inch 0 at window pixel 0
    CQN_IntRect r;
    // Dividing by 96 turns the wanted pixel fractions into inches at zoom 1. Rounding down would
    // give -1 and -2 for the left and top edges instead of 0 and -1.
    canvas.MatRectToDevice(-0.5 / 96, -1.5 / 96, 1.5 / 96, 2.5 / 96, r);
    EXPECT_EQ(r.left, 0);  // -0.5 moves right
    EXPECT_EQ(r.top, -1);  // -1.5 moves right to -1
    EXPECT_EQ(r.right, 1);
    EXPECT_EQ(r.bottom, 2);
}

// The centred point lands at (400, 300), half the client size: 3960 + 1152 - 400 = 4712 across.
// For (0, 0) the view instead starts 30 pixels before the end of the margin M = 1936.
TEST_F(ViewFixture, ZoomAtCentresAPointAndZeroAlignsWithTheMargin)
{
    canvas.ZoomAt(2.0, 6, 6);
    EXPECT_EQ(host.scrollX, 3960 + 96 * 6 * 2 - 400);
    EXPECT_EQ(host.scrollY, 3960 + 96 * 6 * 2 - 300);
    canvas.ZoomAt(1.0, 0, 0);
    EXPECT_EQ(host.scrollX, 1936 - 30);
    EXPECT_EQ(host.scrollY, 1936 - 30);
    EXPECT_EQ(canvas.GetScrollX(), 1936 - 30);
}

// The rectangles are in pixels at zoom 1, 96 to the inch. The smaller of the two ratios wins: 800
// / 192 = 4.17 against 600 / 96 = 6.25.
TEST_F(ViewFixture, ZoomToRectStaysInRangeIsStoredAndFitsBandsByTheirOtherSide)
{
    // 2 x 1 inches into 800 x 600: the width decides.
    EXPECT_DOUBLE_EQ(canvas.ZoomToRect({0, 0, 192, 96}), 800.0 / 192);
    EXPECT_DOUBLE_EQ(document.zoom, 800.0 / 192);
    // A band without height is fitted by its width, one without width by its height.
    EXPECT_DOUBLE_EQ(canvas.ZoomToRect({96, 96, 96 + 400, 96}), 2.0);
    // This also leaves the zoom at 1.0, the value that the refused rectangles below must keep.
    EXPECT_DOUBLE_EQ(canvas.ZoomToRect({96, 96, 96, 96 + 600}), 1.0);
    // Rectangles that would take the zoom to 100 or 0.01 and beyond keep it.
    EXPECT_DOUBLE_EQ(canvas.ZoomToRect({0, 0, 6, 6}), 1.0);
    EXPECT_DOUBLE_EQ(canvas.ZoomToRect({0, 0, 1, 1}), 1.0);
    EXPECT_DOUBLE_EQ(canvas.ZoomToRect({0, 0, 1e7, 1e7}), 1.0);
    // Height decides: 600 / 60000 is exactly 0.01, as 600 / 6 above is exactly 100, so both limits
    // are themselves refused.
    EXPECT_DOUBLE_EQ(canvas.ZoomToRect({0, 0, 6e4, 6e4}), 1.0);
    EXPECT_DOUBLE_EQ(canvas.GetZoom(), 1.0);
    EXPECT_DOUBLE_EQ(document.zoom, 1.0);
}

TEST_F(ViewFixture, SurfacesFollowTheClientSizeAtTheDisplayScale)
{
    canvas.SetClientSize(300, 200, 2.0);
    EXPECT_EQ(canvas.GetWindowSurface().GetWidth(), 600);
    EXPECT_EQ(canvas.GetWindowSurface().GetHeight(), 400);
    // An empty or negative client size still gives a surface of one pixel each way.
    canvas.SetClientSize(0, -5, 1.0);
    EXPECT_EQ(canvas.GetWindowSurface().GetWidth(), 1);
    EXPECT_EQ(canvas.GetWindowSurface().GetHeight(), 1);
}

} // namespace
