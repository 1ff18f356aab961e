// The image control, the export preview, the stone picker and the icons.
#include <QApplication>
#include <QPalette>

#include "UiTest.h"
#include "foundation/draw/DrawingContext.h"
#include "ui/controls/ImageControls.h"
#include "ui/controls/StonesControl.h"
#include "ui/core/Icons.h"
#include "ui/core/Progress.h"

namespace {

// Renders picture controls into drawing contexts and compares single device pixels, next to direct
// checks of the static arithmetic for fitting, grid lines, stone cells and icon ink. Control tests
// create an empty host dialog first, create the control as its child, give it content and then
// call RenderTo with a logical size and a pixel density. Solid supplies uniform source pictures
// and PixelAt reads results back as 0x00RRGGBB. The icon test also changes the application's
// palette, which is shared state and has to be put back.
CQN_Image Solid(int width, int height, std::uint8_t value)
{
    CQN_Image image;
    EXPECT_TRUE(image.Create(width, height, 24));
    // Whole rows are filled by RowBytes, so any padding at a row's end is covered too. Equal bytes
    // in all three channels give a grey, with 255 for white.
    std::fill_n(image.Pixels(), image.RowBytes() * static_cast<std::size_t>(height), value);
    return image;
}

/// The colour of a device pixel of a drawn context (0x00RRGGBB).
std::uint32_t PixelAt(CQN_DrawingContext& context, int x, int y)
{
    // Rows are found through the stride, and the offset is computed in a wide signed type so that
    // the product does not overflow an int. A context's pixels are stored blue, green, red, unlike
    // the red-first bytes of the pictures made in these tests.
    const std::uint8_t* row = context.GetData() + static_cast<std::ptrdiff_t>(y) * context.GetStride();
    const std::uint8_t* p = row + x * 4;
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// Adds nothing to the dialog class; it only gives the controls under test a parent window.
class Host : public CQN_Dialog
{
};

} // namespace

TEST(PictureFitting, PicturesAreReducedNeverEnlarged)
{
    struct Case
    {
        int w, h, cw, ch;
        CQN_IntRect expected;
    };
    // The first case shrinks by 200 / 1000 to 200 x 100 and is centred at y 50. For 300 x 900 the
    // width is 300 * 200 / 900 = 66.7, rounded to 67; the left edge is 100 - 33 = 67, where
    // halving the difference, (200 - 67) / 2, would give 66. A picture without width yields the
    // empty rectangle.
    for (const auto& [w, h, cw, ch, expected] : std::initializer_list<Case>{
             {1000, 500, 200, 200, {0, 50, 200, 150}},
             {100, 50, 200, 200, {50, 75, 150, 125}},
             {300, 900, 200, 200, {67, 0, 134, 200}},  // 66.7 rounds to 67; halves truncate separately
             {0, 10, 200, 200, {}},
         })
        EXPECT_EQ(FitPictureRect(w, h, cw, ch), expected) << w << "x" << h;
    EXPECT_EQ(CQN_VeskControlPreview::FitPicture(400, 200, 200, 200), (CQN_IntRect{0, 50, 200, 150}));
    EXPECT_EQ(CQN_VeskControlPreview::FitPicture(50, 50, 200, 200), (CQN_IntRect{75, 75, 125, 125}));
    // Lines start at 16, not at the edge, and end at the last multiple of 16 below the size.
    EXPECT_EQ(CQN_VeskControlPreview::GridLines(100), (std::vector<int>{16, 32, 48, 64, 80, 96}));
}

using ImageControlTest = UiTest;

TEST_F(ImageControlTest, ShowsThePictureFittedAtTheDisplayScale)
{
    Host host;
    ASSERT_TRUE(host.CreateModelessWindow(kPleaseWaitTemplate, nullptr, 0));
    CQN_ControlImage image;
    ASSERT_TRUE(image.Create(host, 900, {0, 0, 200, 200}, {}));
    ASSERT_TRUE(image.SetImage(Solid(1000, 500, 255), 0));
    EXPECT_EQ(image.GetTargetRect(), (CQN_IntRect{0, 50, 200, 150}));
    // Unlike the plain fitting, this mode enlarges: 100 x 50 becomes 200 x 100.
    EXPECT_EQ(image.FitRect(100, 50, CQN_ControlImage::kFitWidthFirst), (CQN_IntRect{0, 50, 200, 150}));

    CQN_DrawingContext context;
    ASSERT_TRUE(image.RenderTo(context, 200, 200, 2.0));
    EXPECT_EQ(context.GetWidth(), 400) << "drawn at the device pixel density";
    // Probes are in device pixels, twice the logical ones: (200, 200) is the logical centre, and y
    // 40 is logical 20, above the picture's top at 50.
    EXPECT_EQ(PixelAt(context, 200, 200), 0xFFFFFFu) << "the picture";
    EXPECT_EQ(PixelAt(context, 200, 40), 0x000000u) << "the black background above it";

    ASSERT_TRUE(image.SetDimmedBitmap(Solid(4, 4, 255)));
    // Dimming keeps a tenth of each value, cut to a whole number: 25.5 becomes 25.
    EXPECT_EQ(image.GetSource().Pixels()[0], 25);
    EXPECT_FALSE(image.SetDimmedBitmap(CQN_Image())) << "only 24-bit pictures dim";
}

// A 32-bit picture shown after another of the same size shows its own
// pixels, as one of another size does.
TEST_F(ImageControlTest, ALaterPictureOfTheSameSizeShowsItsOwnPixels)
{
    Host host;
    ASSERT_TRUE(host.CreateModelessWindow(kPleaseWaitTemplate, nullptr, 0));
    CQN_ControlImage image;
    ASSERT_TRUE(image.Create(host, 900, {0, 0, 200, 200}, {}));
    // Builds a 32-bit picture with bytes in the order red, green, blue, alpha. Alpha is 255
    // throughout, so the control's background cannot mix into the probed colour.
    const auto opaque = [](int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        CQN_Image picture;
        EXPECT_TRUE(picture.Create(width, height, 32));
        for (int i = 0; i < width * height; ++i) {
            std::uint8_t* p = picture.Pixels() + static_cast<std::size_t>(i) * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
        return picture;
    };
    CQN_DrawingContext context;
    // The first two pictures differ only in their pixels, so anything kept from the first and
    // matched by size alone would show red again in the second round. The third changes the size.
    // All of them cover the probed centre (100, 100).
    for (const auto& [picture, expected] :
         {std::pair{opaque(100, 50, 255, 0, 0), 0xFF0000u}, std::pair{opaque(100, 50, 0, 0, 255), 0x0000FFu},
          std::pair{opaque(40, 40, 0, 255, 0), 0x00FF00u}}) {
        ASSERT_TRUE(image.SetImage(picture, 0));
        ASSERT_TRUE(image.RenderTo(context, 200, 200, 1.0));
        EXPECT_EQ(PixelAt(context, 100, 100), expected) << picture.Width() << "x" << picture.Height();
    }
}

// The picture reaches the screen through the resampler: a 2 x 1 row (0, 255)
// shown at twice the pixel density is the resampler's doubling, 0 128 255 255.
TEST_F(ImageControlTest, PicturesAreScaledByTheResampler)
{
    Host host;
    ASSERT_TRUE(host.CreateModelessWindow(kPleaseWaitTemplate, nullptr, 0));
    CQN_ControlImage image;
    ASSERT_TRUE(image.Create(host, 900, {0, 0, 200, 200}, {}));
    CQN_Image row;
    ASSERT_TRUE(row.Create(2, 1, 24));
    std::fill_n(row.Pixels(), 3, 0);
    std::fill_n(row.Pixels() + 3, 3, 255);
    ASSERT_TRUE(image.SetImage(row, 0));
    // Halves truncate: left is 100 - 2 / 2 = 99 and top is 100 - 1 / 2 = 100. At density 2 this
    // one-pixel-high row covers device x 198 to 201 and y 200 to 201, exactly the pixels read
    // below.
    ASSERT_EQ(image.GetTargetRect(), (CQN_IntRect{99, 100, 101, 101}));
    CQN_DrawingContext context;
    ASSERT_TRUE(image.RenderTo(context, 200, 200, 2.0));
    for (int y : {200, 201}) {
        std::vector<std::uint32_t> shown;
        for (int x = 198; x < 202; ++x)
            shown.push_back(PixelAt(context, x, y));
        EXPECT_EQ(shown, (std::vector<std::uint32_t>{0x000000u, 0x808080u, 0xFFFFFFu, 0xFFFFFFu}))
            << "row " << y;
    }
}

TEST_F(ImageControlTest, ThePreviewDrawsItsGridAndLetsTheOwnerDraw)
{
    Host host;
    ASSERT_TRUE(host.CreateModelessWindow(kPleaseWaitTemplate, nullptr, 0));
    CQN_VeskControlPreview preview;
    ASSERT_TRUE(preview.Create(host, 901, {0, 0, 100, 100}, {}));
    // White while new and after a clear; the grid comes with something to show.
    const auto shown = [&preview] {
        CQN_DrawingContext context;
        EXPECT_TRUE(preview.RenderTo(context, 100, 100, 1.0));
        return std::pair{PixelAt(context, 5, 5), PixelAt(context, 16, 5)};
    };
    const std::pair white{0xFFFFFFu, 0xFFFFFFu}, grid{0xEEEEEEu, 0xAAAAAAu};
    EXPECT_EQ(shown(), white) << "a new preview";
    CQN_DrawingContext source;
    // Centred in 100 x 100, this picture covers 45 to 55 and so stays clear of both probes.
    ASSERT_TRUE(source.CreateSurface(10, 10, DrawingSurfaceKind::Image));
    ASSERT_TRUE(preview.ShowContext(source));
    EXPECT_EQ(shown(), grid) << "a small picture at the centre, grid around it";
    ASSERT_TRUE(preview.ClearPreview());
    EXPECT_EQ(shown(), white) << "a cleared preview";

    int draws = 0;
    preview.drawEvent.Connect([&](CQN_VeskControlPreview* p) {
        ++draws;
        // The canvas is there for the owner while the event runs.
        ASSERT_NE(p->GetCanvas(), nullptr);
        // Colours passed to FillRect are packed 0x00BBGGRR, so 0xFF is full red, which PixelAt
        // reports as 0xFF0000.
        p->GetCanvas()->FillRect({40, 40, 60, 60}, 0x000000FF);
    });
    // Puts the preview into the state where rendering raises the draw event, with background and
    // grid laid down around what the owner paints.
    preview.PrepareForDrawing();
    CQN_DrawingContext context;
    ASSERT_TRUE(preview.RenderTo(context, 100, 100, 1.0));
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(PixelAt(context, 50, 50), 0xFF0000u) << "the owner's drawing";
    EXPECT_EQ(PixelAt(context, 5, 5), 0xEEEEEEu) << "the background";
    EXPECT_EQ(PixelAt(context, 16, 5), 0xAAAAAAu) << "a grid line";
    CQN_DrawingContext tiny;
    // An empty size is no failure: the surface becomes one pixel wide.
    EXPECT_TRUE(preview.RenderTo(tiny, 0, 0, 1.0));
    EXPECT_EQ(tiny.GetWidth(), 1);
}

namespace {

// Stands in for a set of stones. The address of an entry is the stone's identity, so the vector
// must not be resized once a picker holds such a pointer. StoneAt does no range check and relies
// on an index from 0 to the count less one.
class Stones : public CQN_StoneCellSource
{
public:
    explicit Stones(int count) : entries(static_cast<std::size_t>(count)) {}
    int StoneCount() const override { return static_cast<int>(entries.size()); }
    const void* StoneAt(int i) const override { return &entries[static_cast<std::size_t>(i)]; }
    void DrawStone(int, CQN_DrawingContext& context, const CQN_IntRect& cell) const override
    {
        // Leaves 10 pixels free on each side, so the outline of the current stone at the cell's
        // edge can be told from the stone itself.
        context.FillRect({cell.left + 10, cell.top + 10, cell.right - 10, cell.bottom - 10}, 0x00808080);
    }
    std::vector<int> entries;
};

} // namespace

TEST(StonePicker, CellsAndHits)
{
    EXPECT_EQ(CQN_VeskControlRhinestoneStones::ColumnsFor(170), 4);
    EXPECT_EQ(CQN_VeskControlRhinestoneStones::ColumnsFor(30), 1) << "a narrow control keeps one column";
    // Cells are 40 pixels square: ten stones in four columns need three rows, 3 * 40 = 120.
    EXPECT_EQ(CQN_VeskControlRhinestoneStones::GridHeight(10, 4), 120);
    struct Case
    {
        int x, y, expected;
    };
    // The index is row * 4 + column: (45, 41) is row 1, column 1, so 5. (165, 10) falls in a fifth
    // column that does not exist, (10, 125) below the last row, and (85, 81) on index 10 in the
    // unfilled part of the last row.
    for (const auto& [x, y, expected] : std::initializer_list<Case>{
             {45, 41, 5}, {0, 0, 0}, {165, 10, -1}, {10, 125, -1}, {45, 81, 9}, {85, 81, -1}})
        EXPECT_EQ(CQN_VeskControlRhinestoneStones::IndexAt(x, y, 4, 10), expected) << x << "," << y;
}

TEST_F(ImageControlTest, ClickingAStoneMakesItCurrent)
{
    Host host;
    ASSERT_TRUE(host.CreateModelessWindow(kPleaseWaitTemplate, nullptr, 0));
    CQN_VeskControlRhinestoneStones picker;
    ASSERT_TRUE(picker.Create(host, 902, {0, 0, 170, 200}, {}));
    picker.SetCurrentStone(nullptr);
    EXPECT_EQ(picker.GetCurrentStone(), nullptr) << "no set, no stone";
    Stones stones(10);
    picker.SetSource(&stones);
    // With a source set, null selects the first stone; without one, as above, it leaves no stone.
    picker.SetCurrentStone(nullptr);
    EXPECT_EQ(picker.GetCurrentStone(), stones.StoneAt(0));
    picker.OnCellHit(45, 41);
    EXPECT_EQ(picker.GetCurrentStone(), stones.StoneAt(5));
    picker.OnCellHit(165, 41);
    EXPECT_EQ(picker.GetCurrentStone(), stones.StoneAt(5)) << "beside the last column nothing is picked";
    CQN_DrawingContext context;
    ASSERT_TRUE(picker.RenderTo(context, 170, 200, 1.0));
    // Stone 5 has the cell from (40, 40) to (80, 80) and its grey box from 50 to 70, so (60, 60)
    // is inside the box and (40, 60) on the cell's left edge.
    EXPECT_EQ(PixelAt(context, 60, 60), 0x808080u);
    EXPECT_EQ(PixelAt(context, 40, 60) & 0xFF, 0xFFu) << "the current stone's blue outline";
}

TEST(IconInk, SitsBetweenTextAndBackgroundAsTheSlateGreySitsBetweenBlackAndWhite)
{
    struct Case
    {
        unsigned text, base, expected; // packed 0x00BBGGRR
    };
    // The values fit a grey about 0.378 of the way from text to base, plus a fixed tint of about
    // -11 red, 0 green and +12 blue. For light text on dark, 240 - 204 * 0.378 = 162.9, and 11.7
    // more gives blue 175, or 0xAF. Since the tint is added rather than inverted, the ink stays
    // bluish on dark views as well.
    for (const auto& [text, base, expected] : std::initializer_list<Case>{
             {0x000000, 0xFFFFFF, 0x6C6055}, // the drawings' own colour
             {0xF0F0F0, 0x242424, 0xAFA398}, // light text on a dark view
             {0xFFFFFF, 0x000000, 0xAA9E93}, // white on black
             {0x000000, 0x000000, 0x0C0000}, // clamped, never below black
         })
        EXPECT_EQ(IconInkColor(text, base), expected) << std::hex << text << " on " << base;
}

using IconTest = UiTest;

TEST_F(IconTest, LineWorkTakesTheInkOfTheThemeAndAccentsKeepTheirColour)
{
    // The brush: a slate handle (2 units wide from (14, 2) to (8, 9)) and a
    // blue bristle tip under (5, 12).
    const QPalette original = QApplication::palette();
    // Results come back through references because ASSERT_TRUE needs a function that returns void.
    const auto draw = [](unsigned background, std::uint32_t& handle, std::uint32_t& tip) {
        CQN_DrawingContext context;
        ASSERT_TRUE(context.CreateSurface(64, 64, DrawingSurfaceKind::Image));
        context.Clear(background);
        ASSERT_TRUE(CQN_ControlDrawn::DrawIcon(context, 658, 0, 0, 64));
        // At 64 pixels one unit of the drawing is 4 pixels. The handle's midpoint (11, 5.5) is
        // therefore (44, 22), and (6, 12) in the tip is (24, 48).
        handle = PixelAt(context, 44, 22);
        tip = PixelAt(context, 24, 48);
    };
    // Each channel may differ by up to 6. They are compared one by one, since a difference of the
    // packed numbers would weigh red far more than blue.
    const auto near = [](std::uint32_t rgb, std::uint32_t expected) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((rgb >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 6)
                return false;
        return true;
    };
    std::uint32_t handle = 0, tip = 0;
    draw(0xFFFFFF, handle, tip);
    EXPECT_PRED2(near, handle, 0x55606Cu) << std::hex << handle;
    EXPECT_PRED2(near, tip, 0x2F8FE8u) << std::hex << tip;

    QPalette dark = original;
    dark.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    // The ink comes from the application's palette, not from the context's background, so both are
    // changed together here.
    QApplication::setPalette(dark);
    draw(0x242424, handle, tip);
    // Put back right after the drawing, so that the dark palette does not reach later tests.
    QApplication::setPalette(original);
    EXPECT_PRED2(near, handle, 0x98A3AFu) << std::hex << handle << ": light on the dark view";
    EXPECT_PRED2(near, tip, 0x2F8FE8u) << std::hex << tip;
}

// A plain colour shown with FillWithColor is that moment's picture only: a
// picture shown after it, or a clearing, shows the control's own background
// (black unless the dialog set another).
TEST_F(ImageControlTest, AFillLeavesTheBackgroundOfLaterPictures)
{
    Host host;
    ASSERT_TRUE(host.CreateModelessWindow(kPleaseWaitTemplate, nullptr, 0));
    CQN_ControlImage image;
    ASSERT_TRUE(image.Create(host, 900, {0, 0, 200, 200}, {}));
    CQN_DrawingContext context;
    // A component of 1 is full intensity here. The two probes lie outside and inside the area that
    // the 100 x 50 picture will take up later.
    ASSERT_TRUE(image.FillWithColor(CQN_Color::FromRgb(1, 0, 0)));
    ASSERT_TRUE(image.RenderTo(context, 200, 200, 1.0));
    EXPECT_EQ(PixelAt(context, 5, 5), 0xFF0000u) << "the fill covers the whole control";
    EXPECT_EQ(PixelAt(context, 100, 100), 0xFF0000u);
    ASSERT_TRUE(image.SetImage(Solid(100, 50, 255), 0));
    ASSERT_TRUE(image.RenderTo(context, 200, 200, 1.0));
    EXPECT_EQ(PixelAt(context, 100, 100), 0xFFFFFFu) << "the picture, at (50, 75) to (150, 125)";
    EXPECT_EQ(PixelAt(context, 5, 5), 0x000000u) << "the background, not the earlier fill";
    // Filling with another colour first means that the black found below can only come from the
    // clearing.
    ASSERT_TRUE(image.FillWithColor(CQN_Color::FromRgb(0, 0, 1)));
    ASSERT_TRUE(image.ClearToBackground(true));
    ASSERT_TRUE(image.RenderTo(context, 200, 200, 1.0));
    EXPECT_EQ(PixelAt(context, 100, 100), 0x000000u) << "cleared to the background after a fill";
}
