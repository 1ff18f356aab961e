// The zoomable object preview and the mirror preview: the fits, the zoom
// steps, the empty and oversized cases, the band and the axis drag.
#include <cmath>

#include "UiTest.h"
#include "document/ShapeCodec.h"
#include "model/object/Object.h"
#include "foundation/draw/DrawingContext.h"
#include "ui/controls/ScrollablePreviews.h"
#include "ui/core/DialogTemplates.h"

namespace {

using documentfixtures::MakeRect;
using Mode = PreviewZoomMode;

// Both previews and their four bars live in one window, so their ids must differ.
enum Item : int { kView = 10, kMirror = 11, kAcross = 12, kDown = 13, kMirrorAcross = 14, kMirrorDown = 15 };

// One window with the object preview and the mirror preview side by side, each with its own scroll
// view and pair of bars, so scrolling one leaves the other alone.
class Host : public CQN_Dialog
{
public:
    static Layout Template()
    {
        return Window("Scrollable previews",
                      Row({Column({Row({Canvas(kView, "preview").MinSize(400, 500).Fixed().Name("Preview"),
                                        ScrollBar(kDown).Vertical()}),
                                   ScrollBar(kAcross)}),
                           Column({Row({Canvas(kMirror, "preview").MinSize(300, 200).Fixed().Name("Mirror"),
                                        ScrollBar(kMirrorDown).Vertical()}),
                                   ScrollBar(kMirrorAcross)})}));
    }
    bool OnInitDialog() override
    {
        Bind(across, kAcross);
        Bind(down, kDown);
        Bind(mirrorAcross, kMirrorAcross);
        Bind(mirrorDown, kMirrorDown);
        // The chain is built from the outside in: bars to views, views to previews, and the
        // previews are bound last, when their scrolling is already in place.
        view.SetBars(&across, &down);
        mirrorView.SetBars(&mirrorAcross, &mirrorDown);
        preview.SetHost(&view);
        mirror.SetHost(&mirrorView);
        return Bind(preview, kView) && Bind(mirror, kMirror);
    }
    // Members are destroyed in reverse order, so the bars and views declared here outlive the
    // previews that were given their addresses.
    CQN_ControlScrollBar across, down, mirrorAcross, mirrorDown;
    CQN_ControlScrollView view, mirrorView;
    CQN_VeskControlObjectPreviewScrollable preview;
    CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable mirror;
};

class ScrollablePreviews : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        GetDialogTemplates().Register(990911, &Host::Template);
        ASSERT_TRUE(dialog.CreateModelessWindow(990911, nullptr, 0));
        dialog.Show(true);
        ProcessPendingEvents();
        // The expected zooms below are worked out from a 400 x 500 view, so another size stops the
        // test here instead of failing each figure.
        ASSERT_EQ(dialog.preview.GetViewWidth(), 400);
        ASSERT_EQ(dialog.preview.GetViewHeight(), 500);
    }
    void TearDown() override
    {
        dialog.DestroyModeless();
        UiTest::TearDown();
    }
    static CQN_DrawingPixels Picture(CQN_ControlDrawn& control, int width, int height)
    {
        return RenderControlPicture(control, width, height);
    }
    static std::uint32_t Rgb(const CQN_DrawingPixels& p, int x, int y) { return PictureRgb(p, x, y); }
    documentfixtures::CodecGuard codec;
    Host dialog;
};

TEST_F(ScrollablePreviews, ALetterSheetFitsWithHalfInchMargins)
{
    dialog.preview.SetSheetSize(8.5, 11);
    ASSERT_TRUE(dialog.preview.SetObjects(nullptr, CQN_VeskControlObjectPreviewScrollable::kSheetMode));
    EXPECT_DOUBLE_EQ(dialog.preview.GetMarginInches(), 0.5);
    EXPECT_EQ(dialog.preview.GetContentBox().right, 816);
    EXPECT_EQ(dialog.preview.GetContentBox().bottom, 1056);
    // At 96 units an inch the sheet is 816 x 1056, and 912 x 1152 with its margins. 500 / 1152 =
    // 0.434 is less than 400 / 912 = 0.439, so the height decides, and 0.02 is taken off to give
    // about 0.414.
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 500.0 / 1152 - 0.02);

    // The sheet's shadow lies below and right of its frame.
    const double zoom = dialog.preview.GetZoom();
    const CQN_DrawingPixels p = Picture(dialog.preview, 400, 500);
    // The frame starts at 48 units, the half-inch margin, and ends at 864. Ten units beyond that,
    // at a zoom of 0.414, is pixel column 361; the row is 226.
    const int shadowX = static_cast<int>((48 + 816 + 10) * zoom), shadowY = static_cast<int>((48 + 500) * zoom);
    EXPECT_EQ(Rgb(p, shadowX, shadowY), 0x777777u);
    EXPECT_EQ(Rgb(p, static_cast<int>(48 * zoom) / 2, shadowY), 0xFFFFFFu) << "the margin stays white";
}

TEST_F(ScrollablePreviews, EmptyAndOversizedContentKeepsAPositiveZoom)
{
    // No objects were ever given: the 1 x 1 inch content fits, in both fits.
    ASSERT_TRUE(dialog.preview.SetObjects(nullptr, 0));
    // One inch with quarter-inch margins is 96 + 48 = 144 units. The view is narrower than it is
    // high, so the width decides.
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 400.0 / 144 - 0.02);
    const std::vector<CQN_VeskObject*> none;
    // An empty list must give the same fit as no list at all; a fit to empty bounds could
    // otherwise divide by zero.
    dialog.preview.SetObjects(&none, 0);
    dialog.preview.Zoom(Mode::FitObjects, 0);
    EXPECT_TRUE(std::isfinite(dialog.preview.GetZoom()));
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 400.0 / 144 - 0.02);

    // A sheet so large that the fit is below 0.02 still shows, at half the fit.
    dialog.preview.SetSheetSize(400, 300);
    dialog.preview.SetObjects(nullptr, CQN_VeskControlObjectPreviewScrollable::kSheetMode);
    // The width decides: 400 / 38496 is about 0.0104. Taking the usual 0.02 off would make the
    // zoom negative, so half the fit, about 0.0052, is expected.
    const double fit = 400.0 / (400 * 96 + 96);
    EXPECT_GT(dialog.preview.GetZoom(), 0);
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), fit / 2);
}

TEST_F(ScrollablePreviews, ObjectsFillTheViewAndZoomingOutStopsAtOneTenth)
{
    auto box = MakeRect(1, 1, 2, 1);
    box->SetFillType(FillType::Color);
    box->SetFillColor(CQN_Color::FromRgb(0, 0, 255));
    const std::vector<CQN_VeskObject*> list{box.get()};
    dialog.preview.SetObjects(&list, 0);
    // The box with quarter-inch margins is 2.5 x 1.5 inches: the width decides.
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 400.0 / 240);
    const CQN_DrawingPixels p = Picture(dialog.preview, 400, 500);
    // At 400 / 240 the quarter-inch margin is 40 pixels, so the box covers x from 40 to 360 and y
    // from 40 to 200, with its middle at (200, 120). Column 10 falls in the margin.
    EXPECT_EQ(Rgb(p, 200, 120), 0x0000FFu) << "the box's middle";
    EXPECT_EQ(Rgb(p, 10, 120), 0xFFFFFFu) << "the margin";

    dialog.preview.Zoom(Mode::Actual, 0);
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 1.0);
    // Zooming out stops at 0.1.
    dialog.preview.Zoom(Mode::ZoomOut, 0.85);
    ASSERT_DOUBLE_EQ(dialog.preview.GetZoom(), 1.0 - 0.85);
    // The zoom stands at 0.15, so a full step would end at 0.05; it is held at 0.1 instead.
    dialog.preview.Zoom(Mode::ZoomOut, 0.1);
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 0.1);
    // A further step at the limit must change nothing.
    dialog.preview.Zoom(Mode::ZoomOut, 0.1);
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 0.1);
}

TEST_F(ScrollablePreviews, ZoomingInFromOneScalesTheScrollPosition)
{
    auto big = MakeRect(0, 0, 10, 10);
    const std::vector<CQN_VeskObject*> list{big.get()};
    dialog.preview.SetObjects(&list, 0);
    dialog.preview.Zoom(Mode::Actual, 0);
    // The content is 1008 pixels wide and high at zoom 1, so this position is well inside the
    // scroll range and is not cut off.
    dialog.view.SetScrollPosition(100, 50);
    // The step is added to the zoom, 1.0 + 0.1, and the scroll position is multiplied by the same
    // ratio: 100 becomes 110 and 50 becomes 55.
    dialog.preview.Zoom(Mode::ZoomIn, 0.1);
    int x = 0, y = 0;
    dialog.view.GetScrollPosition(x, y);
    EXPECT_DOUBLE_EQ(dialog.preview.GetZoom(), 1.1);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 55);
}

// A wheel notch moves three line steps; it stops at the ends of the range,
// and finer wheels move in proportion.
TEST_F(ScrollablePreviews, TheWheelScrollsByLineStepsWithinTheRange)
{
    auto big = MakeRect(0, 0, 10, 10);
    const std::vector<CQN_VeskObject*> list{big.get()};
    dialog.preview.SetObjects(&list, 0);
    dialog.preview.Zoom(Mode::Actual, 0); // 1008 x 1008 pixels in a 400 x 500 view
    // With a line step of 7, a notch of 120 moves 3 * 7 = 21 pixels, a size that shows the bar's
    // own step is used.
    dialog.down.lineStep = 7;
    int maxX = 0, maxY = 0;
    dialog.view.GetScrollRange(maxX, maxY);
    ASSERT_EQ(maxY, 1008 - 500);
    struct Case
    {
        int delta, expectedY;
    };
    int x = 0, y = 0;
    // Each case starts where the one before ended: 0 to 21, a third of a notch to 28, one notch
    // back to 7, then two notches back, which would be -35, stop at 0. Thirty notches would be 630
    // and stop at 508.
    for (const auto& [delta, expectedY] :
         {Case{-120, 21}, Case{-40, 28}, Case{120, 7}, Case{240, 0}, Case{-120 * 30, 508}, Case{-120, 508}}) {
        EXPECT_TRUE(dialog.preview.OnWheelAt(delta, 0, 5, 5)) << delta;
        dialog.view.GetScrollPosition(x, y);
        EXPECT_EQ(y, expectedY) << delta;
        EXPECT_EQ(x, 0) << delta;
    }
    // The scroll view reports whether anything moved, while OnWheelAt returned true at the end of
    // the range as well.
    EXPECT_FALSE(dialog.view.ScrollByWheel(-120, false)) << "at the end nothing moves";
}

TEST_F(ScrollablePreviews, TheMirrorAxisDragsWithinTheObjectsAndTheBandCoversOneSide)
{
    auto box = MakeRect(0, 0, 2, 1);
    const std::vector<CQN_VeskObject*> list{box.get()};
    CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable& mirror = dialog.mirror;
    std::vector<double> reported;
    // Collects the positions the preview announces, so the test can tell a real drag from a press
    // that only trembles.
    mirror.axisMoved.Connect([&](auto move) { reported.push_back(move.position); });
    mirror.SetObjects(&list, 0);
    // With no axis set yet, it starts in the middle of the 2 x 1 inch object.
    EXPECT_DOUBLE_EQ(mirror.GetAxisX(), 1.0);
    EXPECT_DOUBLE_EQ(mirror.GetAxisY(), 0.5);

    // Band to the right of the axis in mode 0.
    const double zoom = mirror.GetZoom();
    // Axis positions are inches from the objects' edge; the picture adds the margin in units and
    // then applies the zoom.
    const int axisPixel = static_cast<int>((96 * 1.0 + mirror.GetMarginUnits()) * zoom);
    const int middle = static_cast<int>((96 * 0.5 + mirror.GetMarginUnits()) * zoom);
    const CQN_DrawingPixels p = Picture(mirror, 300, 200);
    // The low byte is enough to tell the dark band from the lighter object, so the exact colours
    // are left open.
    EXPECT_LT(Rgb(p, axisPixel + 20, middle) & 0xFF, 0x40u) << "dark right of the axis";
    EXPECT_GE(Rgb(p, axisPixel - 20, middle) & 0xFF, 0x80u) << "the object shows left of it";

    // A press that moves two pixels does not drag.
    mirror.OnMouseDown(axisPixel, middle, 0);
    mirror.OnMouseMove(axisPixel + 2, middle - 2, 0);
    EXPECT_FALSE(mirror.IsDragging());
    EXPECT_DOUBLE_EQ(mirror.GetAxisX(), 1.0);
    EXPECT_TRUE(reported.empty());
    // Dragged far to the right, it stops a millimetre inside the right edge.
    mirror.OnMouseMove(axisPixel + 1000, middle, 0);
    EXPECT_TRUE(mirror.IsDragging());
    // The object ends at 2 inches and a millimetre is 1 / 25.4 inch, so the limit is about 1.961.
    EXPECT_DOUBLE_EQ(mirror.GetAxisX(), 2 - 1 / 25.4);
    // One report for two moves: the two-pixel move before the drag began announced nothing.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_DOUBLE_EQ(reported.back(), 2 - 1 / 25.4);
    mirror.OnMouseUp(axisPixel + 1000, middle, 0);
    EXPECT_FALSE(mirror.IsDragging());

    // An axis on the objects' edge lies ten inches outside them.
    mirror.SetAxisX(0);
    CQN_Point start, end;
    mirror.GetAxisLine(start, end);
    EXPECT_DOUBLE_EQ(start.x, -10);
    EXPECT_DOUBLE_EQ(end.x, -10);
    EXPECT_DOUBLE_EQ(start.y, -10);
    // The line reaches ten inches past the objects at both ends, here from -10 to 1 + 10 = 11.
    EXPECT_DOUBLE_EQ(end.y, 11);

    // A horizontal axis with the band above it.
    mirror.SetMirrorMode(MirrorMode::HorizontalBandAbove);
    mirror.GetAxisLine(start, end);
    EXPECT_DOUBLE_EQ(start.y, 0.5);
    EXPECT_DOUBLE_EQ(start.x, -10);
    EXPECT_DOUBLE_EQ(end.x, 12);
    // The cast is there because GetBand gives a const object and GetBounds is called on a
    // non-const one. The bounds are in units of 1/96 inch, hence the division below.
    const CQN_VeskBounds band = const_cast<CQN_VeskObject*>(mirror.GetBand())->GetBounds();
    EXPECT_NEAR(band.y1 / 96, 0.5, 1e-9) << "the band ends at the axis";
}

} // namespace
