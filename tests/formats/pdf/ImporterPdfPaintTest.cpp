// How PDF painting comes in, against pdftoppm: pictures at an opacity,
// strokes painted with patterns, and transparency groups drawn at an opacity.
// The page is painted white first, so that the import starts at the page's
// corner; exported as SVG and drawn by rsvg-convert at 96 per inch, it must
// show pdftoppm's colours at the points that tell the cases apart.

#include "formats/pdf/PdfFixture.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/image/ImageRender.h"
#include "formats/pdf/ImporterPdf.h"
#include "formats/svg/ExporterSvg.h"
#include "formats/svgimport/OutsideRenderer.h"
#include "model/object/Object.h"
#include "model/stroke/StrokeDash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace pdffixture;

namespace {

struct PaintCase
{
    const char* name;
    std::string content; ///< after the white page
    std::string resources;
    std::vector<std::string> objects;              ///< from 5
    std::vector<std::pair<double, double>> points; ///< page space, points
};

/// A 2 x 2 picture, all blue.
std::string BluePicture()
{
    std::string pixels;
    for (int k = 0; k < 4; ++k)
        pixels += std::string("\0\0\xff", 3);
    return Stream(
        "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
        pixels);
}

std::string Group(const std::string& content)
{
    return Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency >> "
                  "/Resources << >>",
                  content);
}

/// Imports the page, exports it as SVG and has rsvg-convert draw it: at each
/// point (page space, points, on a page `pageHeight` high) it must show the
/// colour pdftoppm gives the PDF itself. With `asPicture`, the design's own
/// drawing, exported as a picture at 96 per inch over white, must show it too.
void ExpectPdftoppmColours(const std::string& pdf, const std::string& name, double pageHeight,
                           const std::vector<std::pair<double, double>>& points, bool asPicture = false)
{
    const std::string stem = outside::TempPath("paint-" + name);
    ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + stem + "'").c_str()), 0);
    const std::optional<outside::InkMask> reference = outside::ReadInk(stem + ".png");
    ASSERT_TRUE(reference);

    CQN_VeskObjectImporterPdf importer;
    std::unique_ptr<CQN_VeskObject> design = importer.ImportPage(CQN_FilePath(pdf), 0, 0);
    ASSERT_TRUE(design);
    const std::string svg = stem + ".svg";
    CQN_VeskExportOptions options;
    options.dpi = 96;
    ASSERT_TRUE(CQN_VeskObjectExporterSvg().ExportSelection(nullptr, nullptr, design.get(), CQN_FilePath(svg),
                                                            options));
    const std::optional<outside::InkMask> drawn = outside::Draw(svg, "paint-drawn-" + name + ".png");
    ASSERT_TRUE(drawn);

    CQN_VeskDocument document;
    CQN_VeskImageRenderState render;
    CQN_DrawingPixels picture;
    if (asPicture) {
        CQN_VeskPage* page = document.AddNewPage();
        ASSERT_TRUE(page->AddObject(std::move(design)));
        render.document = &document;
        render.page = page;
        render.options.dpiX = render.options.dpiY = 96;
        ASSERT_TRUE(RenderExportImage(render));
        picture = render.context.CreateImage();
        ReleaseImageRenderState(render);
    }
    for (const auto& [x, y] : points) {
        const int px = static_cast<int>(x * 96 / 72), py = static_cast<int>((pageHeight - y) * 96 / 72);
        ASSERT_LT(px, std::min(reference->width, drawn->width));
        ASSERT_LT(py, std::min(reference->height, drawn->height));
        const uint32_t want = reference->rgb[static_cast<size_t>(py * reference->width + px)];
        const uint32_t got = drawn->rgb[static_cast<size_t>(py * drawn->width + px)];
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 16)
                << "at " << x << ", " << y << ": pdftoppm " << std::hex << want << ", ours " << got;
        if (!asPicture)
            continue;
        ASSERT_LT(px, picture.width);
        ASSERT_LT(py, picture.height);
        // Red, green, blue and alpha, unpremultiplied, laid over white.
        const uint8_t* rgba = picture.pixels.data() + (static_cast<size_t>(py) * picture.width + px) * 4;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rgba[k] * rgba[3] / 255.0 + 255 - rgba[3],
                        static_cast<int>((want >> (16 - 8 * k)) & 0xFF), 16)
                << "picture at " << x << ", " << y << ": pdftoppm " << std::hex << want;
    }
}

bool HaveTools()
{
    return outside::HaveRsvgConvert() && std::system("pdftoppm -v >/dev/null 2>&1") == 0;
}

} // namespace

TEST(ImporterPdfPaint, ColoursMatchPdftoppm)
{
    if (!HaveTools())
        GTEST_SKIP() << "pdftoppm or rsvg-convert is missing";
    // Dashed lines take their patterns from the user's dash set, as in the program.
    (void)CreateUserStrokeDashSet();
    struct DashSets
    {
        ~DashSets() { DeleteStrokeDashSets(); }
    } const dashSets;
    const std::vector<PaintCase> cases = {
        // A picture at ca 0.5 over a red square: where they overlap, and where it lies alone.
        {"picture-opacity",
         "1 0 0 rg 20 20 100 100 re f q /G1 gs 120 0 0 120 60 60 cm /Im1 Do Q",
         "<< /ExtGState << /G1 << /ca 0.5 >> >> /XObject << /Im1 5 0 R >> >>",
         {BluePicture()},
         {{90, 90}, {150, 150}, {30, 30}}},
        // Strokes painted with an axial shading (red to blue, its middle), an uncoloured tiling
        // pattern in green, and a coloured one whose cell is blue.
        {"pattern-strokes",
         "12 w /Pattern CS /P1 SCN 20 150 m 180 150 l S /Cs1 CS 0 0.6 0 /P2 SCN 20 60 m 180 60 l S "
         "/Pattern CS /P3 SCN 20 105 m 180 105 l S",
         "<< /Pattern << /P1 5 0 R /P2 6 0 R /P3 7 0 R >> /ColorSpace << /Cs1 [/Pattern /DeviceRGB] >> >>",
         {"<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 180 0] "
          "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >> "
          ">>",
          Stream(
              "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 /Resources << >>",
              "0 0 4 4 re f"),
          Stream(
              "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 /Resources << >>",
              "0 0 1 rg 0 0 4 4 re f")},
         {{100, 150}, {100, 60}, {100, 105}}},
        // Two overlapping squares in a group drawn at ca 0.5: the overlap shows the top one only.
        {"group-opacity",
         "q /G1 gs /Fm1 Do Q",
         "<< /ExtGState << /G1 << /ca 0.5 /CA 0.5 >> >> /XObject << /Fm1 5 0 R >> >>",
         {Group("1 0 0 rg 20 20 100 100 re f 0 0 1 rg 80 80 100 100 re f")},
         {{50, 50}, {100, 100}, {150, 150}}},
        // A group is drawn at the fill opacity, and its content starts opaque: CA does not reach its stroke.
        {"group-stroke-opacity",
         "q /G1 gs /Fm1 Do Q",
         "<< /ExtGState << /G1 << /ca 1 /CA 0.5 >> >> /XObject << /Fm1 5 0 R >> >>",
         {Group("0 0 1 RG 20 w 20 100 m 180 100 l S")},
         {{100, 100}}},
        // A shading painted whole lies in the space of the matrix in force at its sh (scaled,
        // turned), within the clip; in a transparency group drawn at an opacity it still paints.
        {"sh-scaled",
         "q 2 0 0 2 0 0 cm /Sh1 sh Q",
         "<< /Shading << /Sh1 5 0 R >> >>",
         {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 80 0] "
          "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
         {{30, 300}, {45, 300}, {100, 300}, {150, 300}, {170, 300}}},
        {"sh-rotated",
         "q 0 1 -1 0 300 0 cm /Sh1 sh Q",
         "<< /Shading << /Sh1 5 0 R >> >>",
         {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 200 0] "
          "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
         {{100, 50}, {100, 110}, {100, 150}, {100, 190}, {100, 250}}},
        {"sh-group",
         "q /G1 gs /Fm1 Do Q",
         "<< /ExtGState << /G1 << /ca 0.5 >> >> /XObject << /Fm1 5 0 R >> >>",
         {Stream("/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency >> "
                 "/Resources << /Shading << /Sh1 6 0 R >> >>",
                 "/Sh1 sh"),
          "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 300 0] /Extend [true true] "
          "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
         {{10, 100}, {150, 100}, {290, 100}}},
        // A clip opened inside a clip after drawing there paints over that drawing: the blue square in
        // the inner clip lies over the red, and the green square after the inner Q lies over both.
        {"clip-in-clip",
         "q 10 10 100 100 re W n 1 0 0 rg 0 0 200 200 re f q 20 20 50 50 re W n 0 0 1 rg 0 0 300 300 re f Q "
         "0 1 0 rg 30 30 20 20 re f Q",
         "<< >>",
         {},
         {{60, 60}, {90, 90}, {40, 40}, {150, 150}}},
        // So does a soft mask set inside a clip: a white mask lets the blue square show over the red.
        {"mask-in-clip",
         "q 10 10 200 200 re W n 1 0 0 rg 0 0 300 300 re f q /GS1 gs 0 0 1 rg 50 50 60 60 re f Q Q",
         "<< /ExtGState << /GS1 << /SMask << /S /Luminosity /G 5 0 R >> >> >> >>",
         {Stream("/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency >>",
                 "1 1 1 rg 0 0 300 300 re f")},
         {{80, 80}, {150, 150}, {250, 250}}},
        // A luminosity mask whose group paints a shading, white to black across the bar, with its
        // shading among the group's own resources: the blue bar fades into the white page.
        {"mask-shading",
         "q /GS1 gs 0 0 1 rg 20 20 260 100 re f Q",
         "<< /ExtGState << /GS1 << /SMask << /S /Luminosity /G 5 0 R >> >> >> >>",
         {Stream("/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency >> "
                 "/Resources << /Shading << /Sh0 6 0 R >> >>",
                 "/Sh0 sh"),
          "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 280 0] /Extend [true true] "
          "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 0] /N 1 >> >>"},
         {{25, 70}, {275, 70}, {150, 200}}},
        // A filled rectangle with a dashed stroke keeps its fill.
        {"dashed-fill-stroke",
         "1 0 0 rg 0 0 1 RG 4 w [6 3] 0 d 20 20 200 60 re B",
         "<< >>",
         {},
         {{120, 50}, {40, 40}, {200, 70}, {250, 50}}},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = Write(std::string(c.name) + ".pdf",
                                      OnePage("1 g 0 0 612 792 re f " + c.content, c.resources, c.objects))
                                    .GetPathUtf8();
        ExpectPdftoppmColours(pdf, c.name, 792, c.points);
    }
}

// cairo writes a mask by a gradient or a picture as an alpha soft mask: the
// group paints in black, and only its coverage (a nested luminosity mask's
// greys, or the picture's own alpha) masks. The blue rectangle under it fades
// as pdftoppm draws it, instead of vanishing under a black luminance.
TEST(ImporterPdfPaint, AlphaMasksMaskByCoverage)
{
    if (!HaveTools())
        GTEST_SKIP() << "pdftoppm or rsvg-convert is missing";
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    const std::string data = std::string(source != nullptr ? source : ".") + "/tests/formats/pdf/data/";
    // Both pages are 200 x 150 points. The gradient runs from opaque at x 20
    // to clear at x 180; the picture's 4 x 2 pixels, 40 x 55 points each from
    // (20, 20) down, have alphas 255 128 0 255 over 0 255 64 0.
    ExpectPdftoppmColours(data + "cairo-gradient-mask.pdf", "cairo-gradient-mask", 150,
                          {{30, 75}, {75, 75}, {150, 75}, {172, 40}, {100, 140}}, true);
    ExpectPdftoppmColours(data + "cairo-image-mask.pdf", "cairo-image-mask", 150,
                          {{40, 102.5}, {80, 102.5}, {120, 102.5}, {160, 102.5}, {40, 47.5}, {80, 47.5},
                           {120, 47.5}, {160, 47.5}, {190, 75}},
                          true);
    // A mask that paints plain colours at an opacity, black at ca 0.5 and red at
    // ca 0.25: what shows is their opacity, not their colour.
    const std::string solid =
        Write("alpha-mask-solid.pdf",
              OnePage("1 g 0 0 612 792 re f q /GS1 gs 0 0 1 rg 20 20 260 100 re f Q",
                      "<< /ExtGState << /GS1 << /SMask << /S /Alpha /G 5 0 R >> >> >> >>",
                      {Stream("/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency >> "
                              "/Resources << /ExtGState << /H << /ca 0.5 >> /Q << /ca 0.25 >> >> >>",
                              "q /H gs 0 0 0 rg 20 20 120 100 re f Q q /Q gs 1 0 0 rg 160 20 120 100 re f Q")}))
            .GetPathUtf8();
    ExpectPdftoppmColours(solid, "alpha-mask-solid", 792, {{80, 70}, {220, 70}, {150, 70}, {150, 200}}, true);
}
