// Rendering a page to a picture: surface sizes of the mat and of a cropped
// design, drop shadows, the blur, and the picture writers.

#include "document/ShapeCodec.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/image/ImageRender.h"
#include "formats/svg/ImporterSvg.h"
#include "imaging/Image.h"
#include "model/gradient/Gradient.h"
#include "model/image/ObjectImage.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;
using documentfixtures::MakeRect;

namespace {

struct ImageRender : ::testing::Test
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    CQN_VeskImageRenderState state;

    ImageRender()
    {
        doc.orientation = MatOrientation::Vertical;
        state.document = &doc;
        state.page = page;
    }
    ~ImageRender() override { ReleaseImageRenderState(state); }

    /// A fully opaque shadow of the colour at 96 dpi, moved by the offset in
    /// inches; its blur boxes are one pixel, so it has no blur.
    void OpaqueShadow(const CQN_Color& colour, double offset)
    {
        state.options.dpiX = state.options.dpiY = 96;
        state.options.dropShadow = true;
        state.options.shadowColour = colour;
        state.options.shadowOpacity = 1.0;
        state.options.shadowBlur = 0.5;
        state.options.shadowOffsetX = state.options.shadowOffsetY = offset;
    }

    /// A red rectangle without outline; inches.
    CQN_VeskObject* AddRed(double x, double y, double w, double h)
    {
        auto r = MakeRect(x, y, w, h);
        r->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
        r->SetFillType(FillType::Color);
        r->SetStrokeType(StrokeType::None);
        CQN_VeskObject* p = r.get();
        EXPECT_TRUE(page->AddObject(std::move(r)));
        return p;
    }

    /// Red, green, blue and alpha of a pixel, the premultiplication undone.
    std::array<int, 4> Pixel(int x, int y)
    {
        const CQN_DrawingPixels pixels = state.context.CreateImage();
        const size_t at = (static_cast<size_t>(y) * pixels.width + x) * 4;
        return {pixels.pixels[at], pixels.pixels[at + 1], pixels.pixels[at + 2], pixels.pixels[at + 3]};
    }
};

TEST_F(ImageRender, TheWholeMatAtItsResolution)
{
    AddRed(1, 1, 2, 2);
    state.options.dpiX = state.options.dpiY = 300;
    ASSERT_TRUE(RenderExportImage(state));
    EXPECT_EQ(state.context.GetWidth(), 3600);
    EXPECT_EQ(state.context.GetHeight(), 3600);
    EXPECT_EQ(Pixel(600, 600), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(100, 100), (std::array<int, 4>{255, 255, 255, 255}));
}

// What the objects draw reads the export's resolution as the output one
// from the rendering until the state is released.
TEST_F(ImageRender, TheOutputResolutionIsTheExportsUntilReleased)
{
    AddRed(1, 1, 1, 1);
    state.options.dpiX = 300;
    state.options.dpiY = 150;
    ASSERT_TRUE(RenderExportImage(state));
    EXPECT_EQ(DrawSettings().printResolutionX, 300);
    EXPECT_EQ(DrawSettings().printResolutionY, 150);
    ReleaseImageRenderState(state);
    EXPECT_EQ(DrawSettings().printResolutionX, 96);
    EXPECT_EQ(DrawSettings().printResolutionY, 96);

    CQN_VeskImageRenderState empty; // no page: nothing is rendered or set
    empty.options.dpiX = empty.options.dpiY = 300;
    EXPECT_FALSE(RenderExportImage(empty));
    EXPECT_EQ(DrawSettings().printResolutionX, 96);
}

TEST_F(ImageRender, ACroppedDesignKeepsItsBorders)
{
    AddRed(3, 4, 2, 1);
    state.options.dpiX = state.options.dpiY = 72;
    state.options.crop = true;
    state.options.cropBorderX = 0.5;
    state.options.cropBorderY = 0.25;
    ASSERT_TRUE(RenderExportImage(state));
    EXPECT_EQ(state.context.GetWidth(), 216);
    EXPECT_EQ(state.context.GetHeight(), 108);
    EXPECT_EQ(Pixel(37, 19), (std::array<int, 4>{255, 0, 0, 255})) << "the design starts at the borders";
    EXPECT_EQ(Pixel(34, 19)[1], 255);
    EXPECT_EQ(Pixel(178, 88), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(182, 88)[1], 255);
}

// A crop frames what shows: a clipped or masked square shows only where its
// clip or mask lies, the inch square from (2, 2) in each file below, so the
// picture at 72 dpi with no borders is 72 x 72 pixels and red to its edges
// (rsvg-convert shows each file the same).
TEST_F(ImageRender, ACropFramesTheVisiblePartOfAClippedGroup)
{
    const std::string defs = "<defs><clipPath id=\"small\"><rect x=\"192\" y=\"192\" width=\"96\" "
                             "height=\"96\"/></clipPath><clipPath id=\"big\"><rect x=\"96\" y=\"96\" "
                             "width=\"384\" height=\"384\"/></clipPath><mask id=\"m\"><rect x=\"192\" "
                             "y=\"192\" width=\"96\" height=\"96\" fill=\"#fff\"/></mask></defs>";
    const std::string big = "<rect x=\"96\" y=\"96\" width=\"384\" height=\"384\" fill=\"#f00\" ";
    const std::string small = "<rect x=\"192\" y=\"192\" width=\"96\" height=\"96\" fill=\"#f00\" ";
    struct Case
    {
        const char* label;
        std::string shape;
    };
    for (const Case& c : {Case{"a big square in a small clip", big + "clip-path=\"url(#small)\"/>"},
                          Case{"a small square in a big clip", small + "clip-path=\"url(#big)\"/>"},
                          Case{"a big square under a small mask", big + "mask=\"url(#m)\"/>"}}) {
        state.page = page = doc.AddNewPage(); // each file on a page of its own
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6in\" height=\"6in\" "
                                "viewBox=\"0 0 576 576\">" +
                                defs + c.shape + "</svg>";
        CQN_VeskObjectImporterSvg importer(96);
        auto design =
            importer.ImportFromMemory(svg.data(), svg.size(), ImportKeepCoordinates | ImportSvgAt96);
        ASSERT_NE(design, nullptr) << c.label;
        ASSERT_TRUE(page->AddObject(std::move(design))) << c.label;
        ReleaseImageRenderState(state);
        state.options.dpiX = state.options.dpiY = 72;
        state.options.crop = true;
        ASSERT_TRUE(RenderExportImage(state)) << c.label;
        EXPECT_EQ(state.context.GetWidth(), 72) << c.label;
        EXPECT_EQ(state.context.GetHeight(), 72) << c.label;
        for (const auto& [x, y] : {std::pair{1, 1}, {70, 70}})
            EXPECT_EQ(Pixel(x, y), (std::array<int, 4>{255, 0, 0, 255})) << c.label << " " << x << "," << y;
    }
}

// A clip inside a clip shows only where both windows overlap. The red
// square (96..480) is clipped to (192..288) and its group to (240..480,
// 96..240): 48 units show, 36 x 36 pixels at 72 dpi. With the outer window
// far off nothing shows, and the picture is the smallest there is. Sizes as
// rsvg-convert with a trim finds them (none at all in the second file).
TEST_F(ImageRender, ACropFramesWhatNestedClipsLetShow)
{
    const std::string defs = "<defs><clipPath id=\"small\"><rect x=\"192\" y=\"192\" width=\"96\" "
                             "height=\"96\"/></clipPath><clipPath id=\"right\"><rect x=\"240\" y=\"96\" "
                             "width=\"240\" height=\"144\"/></clipPath><clipPath id=\"far\"><rect "
                             "x=\"400\" y=\"400\" width=\"50\" height=\"50\"/></clipPath></defs>";
    const std::string square = "<rect x=\"96\" y=\"96\" width=\"384\" height=\"384\" fill=\"#f00\" "
                               "clip-path=\"url(#small)\"/>";
    struct Case
    {
        const char* outer;
        int size;
    };
    for (const auto& [outer, size] : {Case{"right", 36}, Case{"far", 1}}) {
        state.page = page = doc.AddNewPage();
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6in\" height=\"6in\" "
                                "viewBox=\"0 0 576 576\">" +
                                defs + "<g clip-path=\"url(#" + outer + ")\">" + square + "</g></svg>";
        CQN_VeskObjectImporterSvg importer(96);
        auto design =
            importer.ImportFromMemory(svg.data(), svg.size(), ImportKeepCoordinates | ImportSvgAt96);
        ASSERT_NE(design, nullptr) << outer;
        ASSERT_TRUE(page->AddObject(std::move(design))) << outer;
        ReleaseImageRenderState(state);
        state.options.dpiX = state.options.dpiY = 72;
        state.options.crop = true;
        ASSERT_TRUE(RenderExportImage(state)) << outer;
        EXPECT_EQ(state.context.GetWidth(), size) << outer;
        EXPECT_EQ(state.context.GetHeight(), size) << outer;
        if (size > 1) {
            for (const auto& [x, y] : {std::pair{1, 1}, {size - 2, size - 2}})
                EXPECT_EQ(Pixel(x, y), (std::array<int, 4>{255, 0, 0, 255})) << outer << " " << x << "," << y;
        }
    }
}

// A crop of a whole number of pixels is that number: the extent and the
// borders times the resolution, truncated, must not lose a pixel to rounding
// on the way. (2 x 0.7 + 1) in at 100 dpi is 240 pixels.
TEST_F(ImageRender, ACropOfWholePixelsKeepsThemAll)
{
    struct Case
    {
        int left, width; // units of 1/96 inch
        double dpi, border;
        int pixels;
    };
    for (const auto& [left, width, dpi, border, pixels] :
         {Case{2, 96, 72, 0, 72}, Case{10, 20, 72, 0, 15}, Case{5, 96, 300, 0, 300}, Case{7, 200, 72, 0, 150},
          Case{3, 96, 100, 0.7, 240}}) {
        state.page = page = doc.AddNewPage();
        const std::string svg = fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6in\" "
                                            "height=\"6in\" viewBox=\"0 0 576 576\"><rect x=\"{0}\" "
                                            "y=\"{0}\" width=\"{1}\" height=\"{1}\" fill=\"#f00\"/></svg>",
                                            left, width);
        CQN_VeskObjectImporterSvg importer(96);
        auto design =
            importer.ImportFromMemory(svg.data(), svg.size(), ImportKeepCoordinates | ImportSvgAt96);
        ASSERT_NE(design, nullptr);
        ASSERT_TRUE(page->AddObject(std::move(design)));
        ReleaseImageRenderState(state);
        state.options.dpiX = state.options.dpiY = dpi;
        state.options.crop = true;
        state.options.cropBorderX = state.options.cropBorderY = border;
        ASSERT_TRUE(RenderExportImage(state));
        EXPECT_EQ(state.context.GetWidth(), pixels) << left << " " << width << " at " << dpi;
        EXPECT_EQ(state.context.GetHeight(), pixels) << left << " " << width << " at " << dpi;
    }
}

TEST_F(ImageRender, ADropShadowWidensTheCropAndMovesTheDesign)
{
    AddRed(3, 4, 2, 1);
    state.options.dpiX = state.options.dpiY = 72;
    state.options.crop = true;
    state.options.cropBorderX = 0.5;
    state.options.cropBorderY = 0.25;
    state.options.dropShadow = true;
    state.options.shadowOffsetX = -0.1;
    state.options.shadowOffsetY = 0.1;
    state.options.shadowBlur = 5;
    ASSERT_TRUE(RenderExportImage(state));
    EXPECT_EQ(state.context.GetWidth(), 230);
    EXPECT_EQ(state.context.GetHeight(), 122);
    // The design moved 7.2 pixels right; its shadow lies left of it and below.
    EXPECT_EQ(Pixel(44, 19), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(42, 6)[1], 255) << "above the blurred shadow, left of the design";
    const auto shadow = Pixel(40, 60);
    EXPECT_LT(shadow[0], 200) << "grey shadow below the design's left edge";
    EXPECT_EQ(shadow[0], shadow[1]);
}

TEST_F(ImageRender, AColouredShadowFadesWithItsColourKept)
{
    AddRed(1, 1, 1, 1);
    state.options.dpiX = state.options.dpiY = 96;
    state.options.shadowColour = CQN_Color::FromRgb(0, 0, 1);
    state.options.shadowOpacity = 0.5;
    state.options.shadowBlur = 0.5; // boxes of one pixel: no blur
    state.options.shadowOffsetX = state.options.shadowOffsetY = 0;
    ASSERT_TRUE(RenderExportImage(state));
    CQN_DrawingContext layer;
    ASSERT_TRUE(layer.CreateSurface(300, 300, DrawingSurfaceKind::Image));
    RenderShadowLayer(state, layer, {page->GetRoot()->Children().front().get()});
    const uint8_t* data = layer.GetData();
    const uint8_t* pixel = data + 150 * layer.GetStride() + 150 * 4; // blue, green, red, alpha in memory
    EXPECT_EQ(pixel[3], 127);
    EXPECT_EQ(pixel[0], 127) << "premultiplied blue fades with the alpha";
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(data[10 * layer.GetStride() + 10 * 4 + 3], 0) << "outside the shape nothing is drawn";
}

// A landscape mat 24 inches across and 12 down: the exported picture shows
// it as the canvas and the SVG export do; printing turns it a quarter turn
// onto the sheet, (x, y) landing at (12 - y, x) inches.
TEST_F(ImageRender, ALandscapeMatIsPicturedAsShownAndTurnedOnlyForPrinting)
{
    doc.orientation = MatOrientation::Horizontal;
    doc.mat_wu = 24000;
    doc.mat_hu = 12000;
    AddRed(1, 1, 4, 2); // 72..360 across, 72..216 down at 72 dpi
    struct Case
    {
        const char* label;
        bool turn, crop;
        int width, height;
        std::array<int, 2> red, white;
    };
    for (const Case& c : {Case{"export", false, false, 1728, 864, {300, 82}, {82, 250}},
                          Case{"export, cropped", false, true, 360, 216, {300, 170}, {20, 20}},
                          Case{"print", true, false, 864, 1728, {700, 300}, {700, 400}}}) {
        ReleaseImageRenderState(state);
        InitImageRenderOptions(state.options);
        state.options.dpiX = state.options.dpiY = 72;
        state.options.turnLandscape = c.turn;
        state.options.crop = c.crop;
        state.options.cropBorderX = state.options.cropBorderY = 0.5;
        ASSERT_TRUE(RenderExportImage(state)) << c.label;
        EXPECT_EQ(state.context.GetWidth(), c.width) << c.label;
        EXPECT_EQ(state.context.GetHeight(), c.height) << c.label;
        EXPECT_EQ(Pixel(c.red[0], c.red[1]), (std::array<int, 4>{255, 0, 0, 255})) << c.label;
        EXPECT_EQ(Pixel(c.white[0], c.white[1]), (std::array<int, 4>{255, 255, 255, 255})) << c.label;
    }
}

TEST_F(ImageRender, PicturesAreDrawnAndPrintAndCutCutLinesAreNot)
{
    CQN_Image green;
    ASSERT_TRUE(green.Create(2, 2, 32));
    for (int i = 0; i < 4; ++i) {
        uint8_t* p = green.Pixels() + i * 4;
        p[0] = 0, p[1] = 200, p[2] = 0, p[3] = 255;
    }
    auto picture = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(picture->SetImage(green, ImageStoreNew));
    picture->ApplyMatrix(CQN_Matrix(48, 0, 0, 48, 96, 96), TransformStore); // one inch at (1, 1)
    ASSERT_TRUE(page->AddObject(std::move(picture)));
    CQN_VeskObject* cutLine = AddRed(3, 1, 1, 1);
    cutLine->SetCutStyle(CutStyle::PrintCutCut);
    state.options.dpiX = state.options.dpiY = 48;
    ASSERT_TRUE(RenderExportImage(state));
    const auto inside = Pixel(72, 72);
    EXPECT_EQ(inside[1], 200) << "the picture is drawn";
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(Pixel(168, 72), (std::array<int, 4>{255, 255, 255, 255})) << "a print-and-cut cut line is not";
}

// An 8x8 picture, green with its top-left quarter clear, one inch at (1, 1):
// its shadow, an inch and a half off, is the shadow colour where the picture
// covers and nothing where it is clear.
TEST_F(ImageRender, APicturesShadowIsTheShadowColourInThePicturesShape)
{
    CQN_Image green;
    ASSERT_TRUE(green.Create(8, 8, 32));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = green.Pixels() + (y * 8 + x) * 4;
            p[0] = 0, p[1] = 200, p[2] = 0, p[3] = x < 4 && y < 4 ? 0 : 255;
        }
    auto picture = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(picture->SetImage(green, ImageStoreNew));
    picture->ApplyMatrix(CQN_Matrix(12, 0, 0, 12, 96, 96), TransformStore);
    ASSERT_TRUE(page->AddObject(std::move(picture)));
    OpaqueShadow(CQN_Color::FromRgb(0, 0, 0), 1.5);
    ASSERT_TRUE(RenderExportImage(state));
    EXPECT_EQ(Pixel(168, 168), (std::array<int, 4>{0, 200, 0, 255})) << "the picture itself";
    EXPECT_EQ(Pixel(312, 312), (std::array<int, 4>{0, 0, 0, 255})) << "its shadow";
    EXPECT_EQ(Pixel(264, 312), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(264, 264), (std::array<int, 4>{255, 255, 255, 255})) << "no shadow under the clear pixel";
}

// A shadow is the shadow colour whatever paints the shape: a gradient-filled
// square one inch at (1, 1) throws a black square an inch and a half off.
TEST_F(ImageRender, AGradientFilledShapesShadowIsTheShadowColour)
{
    CQN_VeskObject* square = AddRed(1, 1, 1, 1);
    CQN_VeskGradient gradient;
    gradient.ClearStops();
    (void)gradient.SetStop(0, CQN_Color::FromRgb(1, 0, 0), 1);
    (void)gradient.SetStop(1, CQN_Color::FromRgb(0, 0, 1), 1);
    gradient.SetGeometry(96, 144, 0, 192, 144, 0);
    square->SetFillType(FillType::Gradient);
    ASSERT_TRUE(square->SetGradient(&gradient));
    OpaqueShadow(CQN_Color::FromRgb(0, 0, 0), 1.5);
    ASSERT_TRUE(RenderExportImage(state));
    EXPECT_GT(Pixel(100, 144)[0], 200) << "the square's own red end";
    for (const int x : {250, 300}) // under the gradient's red and blue ends, clear of the square
        EXPECT_EQ(Pixel(x, 300), (std::array<int, 4>{0, 0, 0, 255})) << x;
}

// A radial gradient in the box of a wide ellipse is an ellipse, as
// rsvg-convert draws the file; the red values are its own at 96 dpi.
TEST_F(ImageRender, ARadialGradientInAWideBoxIsAnEllipse)
{
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4in\" height=\"2in\" viewBox=\"0 0 400 200\">"
        "<defs><radialGradient id=\"rg\"><stop offset=\"0\" stop-color=\"#ffff00\"/><stop offset=\"1\" "
        "stop-color=\"#008000\"/></radialGradient></defs><ellipse cx=\"100\" cy=\"110\" rx=\"90\" ry=\"30\" "
        "fill=\"url(#rg)\"/></svg>";
    CQN_VeskObjectImporterSvg importer(96);
    auto design = importer.ImportFromMemory(svg.data(), svg.size(), ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(design, nullptr);
    ASSERT_TRUE(page->AddObject(std::move(design)));
    state.options.dpiX = state.options.dpiY = 96;
    ASSERT_TRUE(RenderExportImage(state));
    for (const auto& [x, y, red] : {std::tuple{116, 106, 194}, {136, 106, 135}, {96, 86, 86}, {96, 126, 70}})
        EXPECT_NEAR(Pixel(x, y)[0], red, 10) << x << "," << y;
}

TEST(ImageRenderBlur, BoxSizesApproximateTheGaussian)
{
    struct Case
    {
        double sigma;
        std::array<int32_t, 3> sizes;
    };
    for (const Case& c : {Case{5.0, {9, 9, 11}}, Case{1.0, {1, 1, 3}}, Case{0.5, {1, 1, 1}}})
        EXPECT_EQ(ComputeGaussBoxSizes(c.sigma), c.sizes) << c.sigma;
}

TEST(ImageRenderBlur, ABoxAveragesTheWindowInsideTheRow)
{
    // One row of five pixels, a bright one in the middle, all four bytes alike.
    const uint8_t row[5] = {0, 0, 255, 0, 90};
    std::vector<uint8_t> in, out(20, 7);
    for (uint8_t v : row)
        in.resize(in.size() + 4, v);
    CQN_VeskImageRenderState state;
    state.blurSource = in.data();
    state.blurTarget = out.data();
    state.sourceStride = state.targetStride = 20;
    state.width = 5;
    state.height = 1;
    BoxBlurHorizontal(state, 1);
    const uint8_t expected[5] = {0, 85, 85, 115, 45}; // windows clipped at both ends
    for (int x = 0; x < 5; ++x)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out[x * 4 + c], expected[x]) << x;
}

TEST_F(ImageRender, SelectionOnlyWithNothingSelectedDrawsTheBackground)
{
    AddRed(1, 1, 2, 2);
    state.options.dpiX = state.options.dpiY = 10;
    state.options.selectionOnly = true;
    ASSERT_TRUE(RenderExportImage(state));
    const CQN_DrawingPixels pixels = state.context.CreateImage();
    for (size_t i = 0; i < pixels.pixels.size(); ++i)
        ASSERT_EQ(pixels.pixels[i], 255) << i;
}

TEST_F(ImageRender, TheWritersMakePicturesThatOtherToolsRead)
{
    AddRed(1, 1, 2, 2);
    state.options.dpiX = state.options.dpiY = 20;
    const fs::path folder = fs::temp_directory_path();
    struct Writer
    {
        const char* name;
        bool (*write)(CQN_VeskImageRenderState&, const CQN_FilePath&);
    };
    for (const Writer& w : {Writer{"mat.png", WriteExportPng}, Writer{"mat.bmp", WriteExportBmp},
                            Writer{"mat.jpg", WriteExportJpeg}, Writer{"mat.tif", WriteExportTiff}}) {
        const std::string path = (folder / w.name).string();
        ASSERT_TRUE(w.write(state, CQN_FilePath(path))) << w.name;
        if (std::system("identify -version >/dev/null 2>&1") != 0)
            continue;
        const std::string out = (folder / "identify.txt").string();
        ASSERT_EQ(std::system(("identify -format '%w %h' '" + path + "' > '" + out + "'").c_str()), 0)
            << w.name;
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "240 240") << w.name;
    }
    CQN_VeskImageRenderState empty;
    EXPECT_FALSE(WriteExportPng(empty, CQN_FilePath((folder / "none.png").string())));
    EXPECT_FALSE(fs::exists(folder / "none.png"));
}

// A PNG export is written as the drawing surface's own PNG save writes it:
// the zlib stream holds stored (uncompressed) deflate blocks.
TEST_F(ImageRender, APngExportIsWrittenUncompressed)
{
    AddRed(1, 1, 2, 2);
    state.options.dpiX = state.options.dpiY = 20;
    const std::string path = (fs::temp_directory_path() / "stored.png").string();
    ASSERT_TRUE(WriteExportPng(state, CQN_FilePath(path)));
    std::ifstream in(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), {});
    const size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(png[idat + 4 + at]); };
    EXPECT_EQ(byte(0) & 0x0F, 8) << "deflate";
    EXPECT_EQ((byte(2) >> 1) & 3, 0) << "the first block is stored";
}

} // namespace

#include "regmarks/RegMarksAutoScan.h"

namespace {

TEST_F(ImageRender, RegistrationMarksAreDrawnAfterTheDesign)
{
    AddRed(2, 2, 2, 2);
    CQN_VeskRegMarks_AutoScan marks; // brackets 20 mm around the objects
    state.options.dpiX = state.options.dpiY = 96;
    state.options.registrationMarks = true;
    state.options.markSet = &marks;
    ASSERT_TRUE(RenderExportImage(state));
    const MarkRect a = marks.GetMarkArea();
    // The top-left bracket runs along the top edge from its corner.
    const auto at = Pixel(static_cast<int>(a.left * 96) + 10, static_cast<int>(a.top * 96));
    EXPECT_LT(at[0], 100);
    EXPECT_LT(at[1], 100);
    EXPECT_EQ(Pixel(100, 100), (std::array<int, 4>{255, 255, 255, 255}));

    state.options.registrationMarks = false;
    ASSERT_TRUE(RenderExportImage(state));
    EXPECT_EQ(Pixel(static_cast<int>(a.left * 96) + 10, static_cast<int>(a.top * 96)),
              (std::array<int, 4>{255, 255, 255, 255}));
}

} // namespace
