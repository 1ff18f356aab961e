// Drawing the marks: what the canvas and print output show, the guide
// lines, and the QR code mark read back by an independent decoder.
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/FilePath.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/FontFixtures.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "regmarks/RegMarksAutoScan.h"
#include "regmarks/RegMarksDorsk.h"
#include "regmarks/RegMarksHarnel.h"
#include "regmarks/RegMarksRolandSilhouette.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    ASSERT_TRUE(PngSaveSurface(picture.context, png));
    const std::string out = png + ".txt";
    (void)std::system(("zbarimg --quiet --raw '" + png + "' > '" + out + "' 2>/dev/null").c_str());
    std::ifstream in(out);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "000042");

    std::unique_ptr<CQN_VeskObjectShape> longer = set.BuildQrCodeShape(1234567, 0, 0);
    ASSERT_NE(longer, nullptr);
}

/// The dark pixels of a mark set's canvas drawing (or its output drawing)
/// inside a box given in millimetres, drawn at 3 pixels a unit.
int DarkPixelsIn(const CQN_VeskRegMarksBase& set, bool output, const MarkRect& mm)
{
    constexpr double scale = 3;
    const double x0 = mm.left / 25.4 * 96, y0 = mm.top / 25.4 * 96;
    const int width = static_cast<int>((mm.right - mm.left) / 25.4 * 96 * scale);
    const int height = static_cast<int>((mm.bottom - mm.top) / 25.4 * 96 * scale);
    CQN_DrawingContext context;
    EXPECT_TRUE(context.CreateSurface(width, height, DrawingSurfaceKind::Image));
    cairo_t* cr = context.GetCairo();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -x0, -y0);
    if (output)
        set.RenderMarks(context);
    else
        set.DrawMarks(context);
    cairo_surface_flush(context.GetSurface());
    int dark = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dark += context.GetData()[y * context.GetStride() + x * 4 + 1] < 128;
    return dark;
}

// The number texts among the marks show on the canvas and in print: the
// Harnel job number below the bottom-left mark, and the digits written above
// a Dorsk2 Code 39 bar code, nothing else lying there.
TEST(MarkDrawing, TextMarksShowOnTheCanvasAndInOutput)
{
    FontSet fonts;
    auto font = std::make_unique<FontRecord>();
    ASSERT_TRUE(font->LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    fonts.AddInstalledFont(std::move(font));

    const std::filesystem::path counter =
        std::filesystem::temp_directory_path() / "marks-text" / "ArmsHarnel.dat";
    std::filesystem::create_directories(counter.parent_path());
    std::filesystem::remove(counter);
    CQN_VeskRegMarks_AutoScanBrondelHarnel::SetArmsPrefsFile(CQN_FilePath(counter.string()));
    CQN_VeskRegMarks_AutoScanBrondelHarnel::ResetCounterForNewRun();
    CQN_VeskRegMarks_AutoScanBrondelHarnel harnel;
    harnel.SetFonts(&fonts);
    ASSERT_TRUE(harnel.ComputeLayout(Objects(3, 3, 4, 4, 1))); // portrait, 12 x 12 inch mat

    CQN_VeskRegMarks_AutoScanDorsk2 dorsk2;
    dorsk2.SetFonts(&fonts);
    dorsk2.SetBarcodeEnabled(true);
    dorsk2.SetBarcodeKind(1);
    ASSERT_TRUE(dorsk2.SetBarcodeText("1234"));
    ASSERT_TRUE(dorsk2.ComputeLayout(Objects(2, 2, 8, 8, 1)));
    ASSERT_NE(dorsk2.GetBarcodeMark(), nullptr);
    double bx = 0, by = 0, bw = 0, bh = 0;
    dorsk2.GetBarcodeMark()->GetPosition(bx, by);
    dorsk2.GetBarcodeMark()->GetSize(bw, bh);
    const double barRight = (bx + bw) * 25.4, barTop = by * 25.4;

    struct Case
    {
        const char* what;
        const CQN_VeskRegMarksBase& set;
        MarkRect box; // mm
    };
    for (const Case& c : {
             // "%06d" of the number, 5 mm right of and 6 mm below the bottom-left mark.
             Case{"Harnel number", harnel, {40, 290.8, 46.6, 292.3}},
             // Six digits' worth of caption, right-aligned, 3.8 mm clear of the bars.
             Case{"Dorsk2 caption", dorsk2, {barRight - 15, barTop - 9, barRight, barTop - 1}},
         })
        for (const bool output : {false, true})
            EXPECT_GT(DarkPixelsIn(c.set, output, c.box), 0)
                << c.what << (output ? " in output" : " on the canvas");
}

/// One object's print drawing as the mark set asked for it: the object's
/// tag, the flags and the context's line width at that moment.
struct PrintCall
{
    std::string tag;
    std::uint32_t flags;
    double lineWidth;
};

class PrintSpy : public CQN_VeskObjectShape
{
public:
    PrintSpy(std::string tag, std::vector<PrintCall>& calls) : tag_(std::move(tag)), calls_(calls) {}
    void RenderForPrint(CQN_DrawingContext& context, std::uint32_t flags) override
    {
        calls_.push_back({tag_, flags, cairo_get_line_width(context.GetCairo())});
    }

private:
    std::string tag_;
    std::vector<PrintCall>& calls_;
};

/// A mark set of a family with every mark slot filled by a spy: the four
/// corners, one object in each segment list and all eight extras.
template <class Family> class StockedMarks : public Family
{
public:
    StockedMarks(bool barcode, std::vector<PrintCall>& calls)
    {
        this->thickness_ = 0.5;
        this->barcodeEnabled_ = barcode;
        constexpr const char* corners[] = {"c0", "c1", "c2", "c3"};
        constexpr const char* segments[] = {"s0", "s1", "s2", "s3", "s4"};
        constexpr const char* extras[] = {"e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7"};
        for (std::size_t i = 0; i < 4; ++i)
            this->corners_[i] = std::make_unique<PrintSpy>(corners[i], calls);
        for (std::size_t i = 0; i < 5; ++i)
            this->segmentMarks_[i].push_back(std::make_unique<PrintSpy>(segments[i], calls));
        for (std::size_t i = 0; i < 8; ++i)
            this->extras_[i] = std::make_unique<PrintSpy>(extras[i], calls);
    }
};

std::vector<std::string> Tags(const std::vector<PrintCall>& calls)
{
    std::vector<std::string> tags;
    for (const PrintCall& c : calls)
        tags.push_back(c.tag);
    return tags;
}

/// The process-wide print settings of one test, put back afterwards.
class PrintSettingsScope
{
public:
    PrintSettingsScope() : saved_(DrawSettings()) {}
    ~PrintSettingsScope() { DrawSettings() = saved_; }
    PrintSettingsScope(const PrintSettingsScope&) = delete;
    PrintSettingsScope& operator=(const PrintSettingsScope&) = delete;

private:
    CQN_VeskDrawSettings saved_;
};

// The base asks every mark object, the bar code objects only while the bar
// code is on; the sheet families ask their four corners alone, with flags 3.
// The line width is the thickness at the print scale: 0.5 mm at 96 and at
// 300 device units per inch.
TEST(MarkDrawing, PrintDrawingAsksTheMarkObjectsAtThePrintLineWidth)
{
    using Tags_ = std::vector<std::string>;
    const Tags_ corners{"c0", "c1", "c2", "c3"};
    const Tags_ segments{"s0", "s1", "s2", "s3", "s4"};
    const auto join = [](std::initializer_list<Tags_> parts) {
        Tags_ all;
        for (const Tags_& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Tags_ baseWithBarcode = join({corners, segments, {"e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7"}});
    const Tags_ baseWithout = join({corners, segments, {"e6", "e7"}});
    PrintSettingsScope settings;
    for (const double scale : {96.0, 300.0}) {
        DrawSettings().printResolutionX = DrawSettings().printResolutionY = scale;
        for (const bool barcode : {true, false}) {
            struct Case
            {
                const char* family;
                std::unique_ptr<CQN_VeskRegMarksBase> set;
                Tags_ expected;
            };
            std::vector<PrintCall> calls;
            Case cases[] = {
                {"base", std::make_unique<StockedMarks<CQN_VeskRegMarks>>(barcode, calls),
                 barcode ? baseWithBarcode : baseWithout},
                {"Roland", std::make_unique<StockedMarks<CQN_VeskRegMarksRoland>>(barcode, calls), corners},
                {"Silhouette", std::make_unique<StockedMarks<CQN_VeskRegMarksSilhouette>>(barcode, calls),
                 corners},
            };
            for (const Case& c : cases) {
                calls.clear();
                Picture picture(1, 1);
                c.set->DrawMarksForPrint(picture.context);
                const std::string what = std::string(c.family) + (barcode ? " with" : " without") +
                                         " bar code at " + std::to_string(scale);
                EXPECT_EQ(Tags(calls), c.expected) << what;
                for (const PrintCall& call : calls) {
                    EXPECT_EQ(call.flags, 3u) << what << " " << call.tag;
                    EXPECT_NEAR(call.lineWidth, 0.5 / 25.4 * scale, 1e-9) << what << " " << call.tag;
                }
                EXPECT_NEAR(cairo_get_line_width(picture.context.GetCairo()), 2.0, 1e-9)
                    << what << ": the set leaves the context as it found it";
            }
        }
    }
}

/// A set whose layout is one black square corner mark and a red picture
/// of 10 x 10 pixels (one unit each) as its seventh extra object.
class PictureMarks : public CQN_VeskRegMarks
{
public:
    PictureMarks()
    {
        auto square = std::make_unique<CQN_VeskObjectShape>();
        square->GetPathList().AddRect(200, 200, 240, 240);
        square->SetFillColor(CQN_Color::FromRgb(0, 0, 0, 1));
        square->SetFillType(FillType::Color);
        square->UpdateVisualBounds();
        corners_[0] = std::move(square);
        CQN_Image red;
        EXPECT_TRUE(red.Create(10, 10, 24));
        for (int i = 0; i < 100; ++i)
            red.Pixels()[i * 3] = 255; // red, green, blue
        auto picture = std::make_unique<CQN_VeskObjectImage>();
        EXPECT_TRUE(picture->SetImage(red, 0));
        (void)picture->MoveTo(100 / 96.0, 20 / 96.0);
        extras_[6] = std::move(picture);
    }
};

// Of the mark objects only a picture has a print drawing of its own: it is
// drawn, turned as the print turns the mat, and the square corner mark is
// not. A quarter turn maps (x, y) units to (y, 576 - x) on a 6 inch mat.
TEST(MarkDrawing, PrintDrawingDrawsPicturesTurnedWithTheMatAndNoShapes)
{
    PrintSettingsScope settings;
    DrawSettings().matWidth = DrawSettings().matHeight = 6;
    const PictureMarks set;
    struct Case
    {
        int rotation;
        double redX, redY, whiteX, whiteY;
    };
    for (const Case& c : {Case{0, 105, 25, 25, 471}, Case{90, 25, 471, 105, 25}}) {
        DrawSettings().matRotation = c.rotation;
        Picture picture(1);
        set.DrawMarksForPrint(picture.context);
        cairo_surface_flush(picture.context.GetSurface());
        const auto pixel = [&](double x, double y) {
            return picture.context.GetData() + static_cast<int>(y) * picture.context.GetStride() +
                   static_cast<int>(x) * 4;
        };
        EXPECT_EQ(pixel(c.redX, c.redY)[2], 255) << c.rotation;
        EXPECT_EQ(pixel(c.redX, c.redY)[1], 0) << c.rotation;
        EXPECT_EQ(picture.Grey(c.whiteX, c.whiteY), 255) << c.rotation;
        EXPECT_EQ(picture.Grey(220, 220), 255) << c.rotation << ": the square mark is not drawn";
    }
    // The output drawing still draws the square.
    Picture output(1);
    set.RenderMarks(output.context);
    EXPECT_EQ(output.Grey(220, 220), 0);
}

} // namespace
