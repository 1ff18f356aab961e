// The mat pictures of the device types, painted through the canvas.
#include <QApplication>
#include <QPalette>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/files/FilePath.h"

#include "canvas/mats/MatPainters.h"
#include "CanvasFixture.h"
#include "ui/core/Interface.h"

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

TEST_F(MatTest, ADarkThemeGivesThePasteboardAndTheRulersItsColours)
{
    ASSERT_TRUE(EnsureInterface());
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    QApplication::setPalette(dark);
    for (const int type : {0, 9})
        EXPECT_EQ(MatPixel(type, 5, 5), (Rgb{45, 45, 48})) << type;
    EXPECT_EQ(MatPixel(0, 30, 300), (Rgb{195, 218, 234})) << "the mat keeps its own colours";
    canvas.SetRulersVisible(true, false);
    canvas.ScrollChanged();
    int base = 0, marks = 0;
    for (int x = 100; x < 700; ++x) {
        const Rgb p = Shown(x, 4);
        base += p == Rgb{30, 30, 30};
        marks += p[0] > 150;
    }
    QApplication::setPalette(light);
    EXPECT_GT(base, 450) << "the ruler's ground is the theme's base colour";
    EXPECT_GT(marks, 0) << "its numbers stand out in the theme's text colour";
    EXPECT_EQ(MatPixel(0, 5, 5), (Rgb{255, 248, 219})) << "a light theme keeps the mat's pasteboard";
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

TEST_F(MatTest, MachineMarginsDarkenFourBandsOfTheRectangle)
{
    CQN_DrawingContext surface;
    ASSERT_TRUE(surface.CreateSurface(1100, 620, DrawingSurfaceKind::Image));
    surface.FillRect({0, 0, 1100, 620}, 0xFFFFFF);
    // The rectangle in scroll space: window pixels (62, 62) to (1022, 542);
    // 68 mm are 257 pixels at zoom 1, 80 mm 302, 12.3 mm 46 and 12.7 mm 48.
    canvas.ShadeMachineMargins({1988, 1988, 1988 + 960, 1988 + 480}, surface);
    struct Case
    {
        int x, y;
        bool shaded;
    };
    for (const auto& [x, y, shaded] : std::initializer_list<Case>{
             {72, 300, true}, {62 + 260, 300, false}, {1012, 300, true}, {1022 - 306, 300, false},
             {500, 100, true}, {500, 112, false}, {500, 500, true}, {500, 488, false}, {40, 300, false},
             {72, 70, true}, {1012, 535, true}}) {
        const Rgb p = Pixel(surface, x, y);
        EXPECT_NEAR(p[1], shaded ? 128 : 255, 1) << x << ", " << y;
    }
}

TEST_F(MatTest, ThePreviewSavesAsAThumbnailOfAtMost240Pixels)
{
    canvas.ShowCutPreview({AddRect(1, 1, 2, 2)}, {}, 0);
    const std::string file = std::string(std::getenv("TMPDIR")) + "/preview.png";
    ASSERT_TRUE(canvas.SavePreviewThumbnail(CQN_FilePath(file)));
    std::ifstream in(file, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto big = [&](std::size_t at) {
        return (std::uint8_t(png[at]) << 24) | (std::uint8_t(png[at + 1]) << 16) | (std::uint8_t(png[at + 2]) << 8) |
               std::uint8_t(png[at + 3]);
    };
    EXPECT_EQ(big(16), 240u); // the 800 x 600 view, fitted
    EXPECT_EQ(big(20), 180u);
    EXPECT_FALSE(canvas.SavePreviewThumbnail(CQN_FilePath(file + ".missing/x.png")));
}

TEST_F(MatTest, RulerLabelsNeverRunIntoEachOtherAtAnyZoom)
{
    // Labels are 8 pixel Liberation Sans, 4.45 pixels a digit and about 6
    // high; no label here has more than four digits. Ink along a band that
    // runs on past a single label's extent holds two labels that touch. The
    // label rows of the top band (y 0 to 9) and the label columns of the left
    // band (x 0 to 9) hold nothing but labels. Labels too wide for the left
    // band run up it, as long as they are wide.
    constexpr int kWidest = 19;
    canvas.SetRulersVisible(true, false);
    const auto ink = [this](int x, int y) {
        const Rgb p = Shown(x, y);
        return p[0] < 128 && p[1] < 128 && p[2] < 128;
    };
    // Runs of ink along the band, two blank pixels or more apart.
    const auto runs = [](int from, int to, const auto& inkAt) {
        std::vector<int> found;
        int blank = 99;
        for (int i = from; i < to; ++i) {
            if (inkAt(i)) {
                if (blank >= 2)
                    found.push_back(0);
                found.back() += blank < 2 ? blank + 1 : 1;
                blank = 0;
            } else {
                ++blank;
            }
        }
        return found;
    };
    for (const DocumentUnit unit : {DocumentUnit::Inch, DocumentUnit::Millimetre, DocumentUnit::Centimetre})
        for (const double zoom : {0.05, 0.1, 0.2, 0.32, 0.5, 1.0, 2.0, 4.0}) {
            document.units = unit;
            canvas.SetZoom(zoom, false);
            canvas.SetMatSize(12, 12, MatLandscape);
            // The mat's corner a little inside the window.
            host.ScrollCanvasTo(canvas.GetOriginX() - 100, canvas.GetOriginY() - 100);
            canvas.ScrollChanged();
            const std::string label = std::to_string(static_cast<int>(unit)) + " at " + std::to_string(zoom);
            const auto top = runs(20, canvas.GetClientWidth(), [&](int x) {
                for (int y = 0; y < 10; ++y)
                    if (ink(x, y))
                        return true;
                return false;
            });
            const auto left = runs(20, canvas.GetClientHeight(), [&](int y) {
                for (int x = 0; x < 10; ++x)
                    if (ink(x, y))
                        return true;
                return false;
            });
            EXPECT_GE(top.size(), 2u) << label << ": the top band is labelled";
            EXPECT_GE(left.size(), 2u) << label << ": the left band is labelled";
            for (const int width : top)
                EXPECT_LE(width, kWidest) << label << ": top labels run together";
            for (const int height : left)
                EXPECT_LE(height, kWidest) << label << ": left labels run together";
        }
}

TEST_F(MatTest, RulerLabelsShowWholeClearOfTheTicksAndOfTheOtherBand)
{
    // The left band is 20 pixels wide: long ticks run from x 10, short ones
    // from x 15, so a label has x 0 to 9 and a label cut at the window's edge
    // leaves ink in column 0. In the corner square each ruler's labels must
    // stay out of the other band (a one pixel gap), whatever the scroll.
    for (const DocumentUnit unit : {DocumentUnit::Inch, DocumentUnit::Millimetre, DocumentUnit::Centimetre})
        for (const double zoom : {0.5, 1.0, 2.0})
            for (int shift = 0; shift < 40; shift += 3) {
                document.units = unit;
                canvas.SetRulersVisible(true, false);
                canvas.SetZoom(zoom, false);
                canvas.SetMatSize(24, 24, MatLandscape);
                host.ScrollCanvasTo(canvas.GetOriginX() - 60 + shift, canvas.GetOriginY() - 60 + shift);
                canvas.ScrollChanged();
                const std::string at = std::to_string(static_cast<int>(unit)) + " at " +
                                       std::to_string(zoom) + " shifted " + std::to_string(shift);
                const auto ink = [&](int x, int y) {
                    const Rgb p = Shown(x, y);
                    return p[0] < 160 && p[1] < 160 && p[2] < 160;
                };
                int cut = -1, intoTicks = -1, underBand = -1, topCut = -1;
                // Row 20 holds the pointer's marker.
                for (int y = 21; y < canvas.GetClientHeight(); ++y) {
                    if (ink(0, y))
                        cut = y;
                    // Between x 10 and 14 only a whole long tick may be inked.
                    int inked = 0;
                    for (int x = 10; x < 15; ++x)
                        inked += ink(x, y) ? 1 : 0;
                    if (inked != 0 && inked != 5)
                        intoTicks = y;
                }
                for (int y = 0; y <= 20; ++y)
                    for (int x = 0; x < 10; ++x)
                        if (ink(x, y))
                            underBand = y;
                for (int y = 0; y < 10; ++y)
                    if (ink(20, y))
                        topCut = y;
                EXPECT_EQ(cut, -1) << at << ": a left label cut at the window's edge";
                EXPECT_EQ(intoTicks, -1) << at << ": a left label runs into the ticks";
                EXPECT_EQ(underBand, -1) << at << ": a left label under the top band";
                EXPECT_EQ(topCut, -1) << at << ": a top label cut by the left band";
                if (HasFailure())
                    return;
            }
}

} // namespace
