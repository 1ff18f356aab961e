// The PDF exporter: page size, shadings, the cut-contour spot colour and
// pictures, checked in the written file's objects and in what pdftoppm draws.

#include "document/ShapeCodec.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/OpenSubpaths.h"
#include "formats/StoneLayouts.h"
#include "formats/pdf/ExporterPdf.h"
#include "formats/pdf/ImporterPdf.h"
#include "formats/pdf/PdfFixture.h"
#include "formats/svg/ImporterSvg.h"
#include "imaging/Image.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/stroke/StrokeDash.h"

#include <gtest/gtest.h>
#include <podofo/podofo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;
using documentfixtures::MakeRect;

namespace {

struct Pixels
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

/// Reads a binary PPM (P6) file.
bool ReadPpm(const fs::path& file, Pixels& out)
{
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> out.width >> out.height >> max;
    in.get();
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    in.read(reinterpret_cast<char*>(out.rgb.data()), static_cast<std::streamsize>(out.rgb.size()));
    return magic == "P6" && in.good();
}

/// What pdftoppm draws of the file's first page at the resolution.
bool Render(const fs::path& pdf, int dpi, Pixels& out)
{
    const fs::path stem = pdf.parent_path() / "render";
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -singlefile '" + pdf.string() +
                                "' '" + stem.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0 && ReadPpm(stem.string() + ".ppm", out);
}

struct PdfExport : ::testing::Test
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    CQN_VeskExportOptions options;
    CQN_VeskObjectExporterPdf exporter;
    fs::path folder = fs::temp_directory_path() / "pdf-export";

    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(doc.SetMatSizeInches(12, 12));
    }

    /// A rectangle in inches.
    CQN_VeskObject* Add(double x, double y, double w, double h)
    {
        auto r = MakeRect(x, y, w, h);
        CQN_VeskObject* p = r.get();
        EXPECT_TRUE(page->AddObject(std::move(r)));
        return p;
    }

    /// An SVG drawing placed where it was drawn, 96 units to the inch; null
    /// when it does not import.
    CQN_VeskObject* PlaceSvg(const std::string& svg)
    {
        CQN_VeskObjectImporterSvg importer(96);
        auto design = importer.ImportFromMemory(svg.data(), svg.size(), ImportKeepCoordinates | ImportSvgAt96);
        CQN_VeskObject* placed = design.get();
        if (design == nullptr || !page->AddObject(std::move(design)))
            return nullptr;
        return placed;
    }

    CQN_VeskObject* AddGradient(double x, double y, double w, double h)
    {
        CQN_VeskObject* shape = Add(x, y, w, h);
        CQN_VeskGradient gradient;
        gradient.ClearStops();
        (void)gradient.SetStop(0, CQN_Color::FromRgb(1, 0, 0), 1);
        (void)gradient.SetStop(1, CQN_Color::FromRgb(0, 0, 1), 1);
        gradient.SetGeometry(x * 96, (y + h / 2) * 96, 0, (x + w) * 96, (y + h / 2) * 96, 0);
        shape->SetFillType(FillType::Gradient);
        EXPECT_TRUE(shape->SetGradient(&gradient));
        return shape;
    }

    fs::path Export(const std::string& name = "a.pdf")
    {
        const fs::path file = folder / name;
        EXPECT_TRUE(exporter.Export(&doc, page, CQN_FilePath(file.string()), options));
        return file;
    }
};

/// The numbers of an array-valued key of a dictionary.
std::vector<double> NumbersOf(const PoDoFo::PdfObject& object, const char* key)
{
    std::vector<double> out;
    const PoDoFo::PdfObject* value = object.GetDictionary().GetKey(PoDoFo::PdfName(key));
    if (value != nullptr && value->IsArray())
        for (const PoDoFo::PdfObject& v : value->GetArray())
            out.push_back(v.GetReal());
    return out;
}

TEST_F(PdfExport, MediaBoxIsTheMatInPoints)
{
    Add(1, 1, 1, 1);
    const fs::path file = Export();
    PoDoFo::PdfMemDocument read;
    read.Load(file.string().c_str());
    ASSERT_EQ(read.GetPageCount(), 1);
    const PoDoFo::PdfRect box = read.GetPage(0)->GetMediaBox();
    EXPECT_EQ(box.GetWidth(), 864);
    EXPECT_EQ(box.GetHeight(), 864);
    EXPECT_EQ(options.matWidth, 12);
}

TEST_F(PdfExport, GradientsBecomeStitchedShadingsPaintedInsideTheirShape)
{
    // One shading for each gradient, none more for a group around it (a
    // group answers its first child's gradient).
    CQN_VeskObject* first = AddGradient(1, 1, 3, 1);
    {
        std::unique_ptr<CQN_VeskObject> shape = first->RemoveFromParent();
        ASSERT_NE(shape, nullptr);
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        (void)group->AddChild(std::move(shape));
        ASSERT_TRUE(page->AddObject(std::move(group)));
        PoDoFo::PdfMemDocument one;
        one.Load(Export("one.pdf").string().c_str());
        const PoDoFo::PdfObject* shadings = one.GetPage(0)->GetResources()->GetIndirectKey("Shading");
        ASSERT_NE(shadings, nullptr);
        EXPECT_EQ(shadings->GetDictionary().GetKeys().size(), 1u);
    }
    AddGradient(1, 4, 3, 1);
    const fs::path file = Export();
    PoDoFo::PdfMemDocument read;
    read.Load(file.string().c_str());
    const PoDoFo::PdfObject* resources = read.GetPage(0)->GetResources();
    const PoDoFo::PdfObject* shadings = resources->GetIndirectKey("Shading");
    ASSERT_NE(shadings, nullptr);
    ASSERT_TRUE(shadings->GetDictionary().HasKey("SH1"));
    ASSERT_TRUE(shadings->GetDictionary().HasKey("SH2"));
    const PoDoFo::PdfObject* sh = shadings->GetIndirectKey("SH1");
    EXPECT_EQ(NumbersOf(*sh, "Coords"), (std::vector<double>{0, 0, 1, 0}));
    const PoDoFo::PdfObject* stitching = sh->GetIndirectKey("Function");
    ASSERT_NE(stitching, nullptr);
    EXPECT_EQ(NumbersOf(*stitching, "Bounds"), (std::vector<double>{0, 1}));
    EXPECT_EQ(NumbersOf(*stitching, "Encode"), (std::vector<double>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(stitching->GetIndirectKey("Functions")->GetArray().size(), 3u);

    // Left end red, right end blue, nothing outside the shape.
    Pixels px;
    ASSERT_TRUE(Render(file, 24, px));
    const uint8_t* left = px.At(24 + 2, 36);
    const uint8_t* right = px.At(96 - 3, 36);
    const uint8_t* outside = px.At(12, 36);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_GT(right[2], 200);
    EXPECT_LT(right[0], 60);
    EXPECT_EQ(outside[0], 255);
    EXPECT_EQ(outside[2], 255);
}

TEST_F(PdfExport, AGradientFilledShapeKeepsItsOutline)
{
    CQN_VeskObject* shape = AddGradient(1, 1, 3, 1);
    shape->SetStrokeType(StrokeType::Color);
    shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    (void)shape->SetStrokeWidth(9.6); // a tenth of an inch
    Pixels px;
    ASSERT_TRUE(Render(Export(), 24, px));
    // The top side at y = 1 inch is stroked black over the shading; inside,
    // the shading still shows.
    const uint8_t* edge = px.At(60, 24);
    EXPECT_LT(edge[0], 40);
    EXPECT_LT(edge[2], 40);
    const uint8_t* inside = px.At(24 + 6, 36);
    EXPECT_GT(inside[0], 200);
}

TEST_F(PdfExport, CutContourStrokesPrintAndCutLinesWithoutFill)
{
    CQN_VeskObject* line = Add(1, 1, 2, 2);
    line->SetCutStyle(CutStyle::PrintCutCut);
    line->SetFillType(FillType::Color);
    line->SetFillColor(CQN_Color::FromRgb(0, 1, 0));
    StrokeDash dash({48, 48}); // a cut contour is cut whole, dashed or not
    line->SetStrokeDash(&dash, false);
    options.versaWorksCompatible = true;
    const fs::path file = Export();
    PoDoFo::PdfMemDocument read;
    read.Load(file.string().c_str());
    const PoDoFo::PdfObject* spaces = read.GetPage(0)->GetResources()->GetIndirectKey("ColorSpace");
    ASSERT_NE(spaces, nullptr);
    const PoDoFo::PdfObject* cs1 = spaces->GetIndirectKey("CS1");
    ASSERT_NE(cs1, nullptr);
    ASSERT_TRUE(cs1->IsArray());
    EXPECT_EQ(cs1->GetArray()[1].GetName().GetName(), "CutContour");
    EXPECT_EQ(cs1->GetArray()[2].GetName().GetName(), "DeviceCMYK");
    EXPECT_EQ(NumbersOf(cs1->GetArray()[3], "C1"), (std::vector<double>{0, 1, 0, 0}));

    // The outline is drawn in the spot's magenta, the inside stays paper.
    Pixels px;
    ASSERT_TRUE(Render(file, 24, px));
    const uint8_t* inside = px.At(48, 48);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 255);
    for (int y = 28; y <= 68; y += 4) {
        bool magenta = false;
        for (int x = 20; x < 28; ++x)
            magenta = magenta || (px.At(x, y)[1] < 128 && px.At(x, y)[0] > 128);
        EXPECT_TRUE(magenta) << "the left edge is solid at " << y;
    }
    line->SetStrokeDash(nullptr, false);
}

TEST_F(PdfExport, HalfTransparentPictureBlendsOverThePaper)
{
    // Half transparent in its pixels, or opaque pixels placed at half the fill opacity.
    for (const auto& [alpha, opacity] : {std::pair{128, 1.0}, std::pair{255, 0.5}}) {
        SCOPED_TRACE(alpha);
        CQN_Image red;
        ASSERT_TRUE(red.Create(4, 4, 32));
        for (int i = 0; i < 16; ++i) {
            red.Pixels()[4 * i] = 255;
            red.Pixels()[4 * i + 3] = static_cast<uint8_t>(alpha);
        }
        auto picture = std::make_unique<CQN_VeskObjectImage>();
        ASSERT_TRUE(picture->SetImage(red, ImageStoreNew));
        ASSERT_TRUE(picture->SetFillOpacity(opacity));
        picture->ApplyMatrix(CQN_Matrix(24, 0, 0, 24, 96, 96), TransformStore); // one inch at one inch
        CQN_VeskObject* placed = picture.get();
        ASSERT_TRUE(page->AddObject(std::move(picture)));
        Pixels px;
        ASSERT_TRUE(Render(Export("picture-" + std::to_string(alpha) + ".pdf"), 24, px));
        const uint8_t* middle = px.At(36, 36);
        EXPECT_GT(middle[0], 240);
        EXPECT_NEAR(middle[1], 127, 12);
        EXPECT_NEAR(middle[2], 127, 12);
        EXPECT_EQ(px.At(12, 12)[1], 255);
        ASSERT_TRUE(page->DeleteObject(placed));
    }
}

TEST_F(PdfExport, ImportingTheExportGivesTheSameOutlines)
{
    Add(1, 1, 2, 1);
    Add(4, 2, 1, 3);
    CQN_VeskObjectImporterPdf importer;
    auto group = importer.ImportPage(CQN_FilePath(Export().string()), 0, ImportKeepCoordinates);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2u);
    // The page comes back with its top-left at the origin: sizes and the offset between them stay.
    const CQN_VeskBounds a = group->Children()[0]->GetBounds();
    const CQN_VeskBounds b = group->Children()[1]->GetBounds();
    EXPECT_NEAR(a.Width(), 192, 0.05);
    EXPECT_NEAR(a.Height(), 96, 0.05);
    EXPECT_NEAR(b.Width(), 96, 0.05);
    EXPECT_NEAR(b.Height(), 288, 0.05);
    EXPECT_NEAR(b.x0 - a.x0, 288, 0.05);
    EXPECT_NEAR(b.y0 - a.y0, 96, 0.05);
}

TEST_F(PdfExport, UnwritableFileFailsAndKeepsTheOldOne)
{
    Add(1, 1, 1, 1);
    const fs::path missing = folder / "no-such-folder" / "a.pdf";
    EXPECT_FALSE(exporter.Export(&doc, page, CQN_FilePath(missing.string()), options));
    // A folder standing where the file should go.
    fs::create_directories(folder / "taken.pdf");
    EXPECT_FALSE(exporter.Export(&doc, page, CQN_FilePath((folder / "taken.pdf").string()), options));
    EXPECT_TRUE(fs::is_directory(folder / "taken.pdf"));
    EXPECT_FALSE(exporter.Export(&doc, nullptr, CQN_FilePath((folder / "b.pdf").string()), options));
}

} // namespace

namespace {

/// The bounds of the first picture of the tree.
bool PictureBounds(CQN_VeskObject& object, CQN_VeskBounds& out)
{
    if (object.kind == ObjectKind::Image) {
        out = object.GetBounds();
        return true;
    }
    for (const auto& child : object.Children())
        if (PictureBounds(*child, out))
            return true;
    return false;
}

TEST_F(PdfExport, PictureInsideATransformedGroupKeepsItsPlaceAndSize)
{
    // A 2 x 1 picture drawn by a form that doubles it, beside a square that fixes the page's corner.
    const std::string pdf = pdffixture::OnePage(
        "0 0 10 10 re f 1 0 0 1 50 50 cm /Fm1 Do", "<< /XObject << /Fm1 5 0 R >> >>",
        {pdffixture::Stream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Matrix [20 0 0 10 0 0] "
                            "/Resources << /XObject << /Im1 6 0 R >> >>",
                            "/Im1 Do"),
         pdffixture::Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                            "/BitsPerComponent 8",
                            std::string("\xFF\0\0\0\0\xFF", 6))});
    CQN_VeskObjectImporterPdf importer;
    auto group = importer.ImportPage(pdffixture::Write("picture.pdf", pdf), 0, 0);
    ASSERT_NE(group, nullptr);
    CQN_VeskBounds before;
    ASSERT_TRUE(PictureBounds(*group, before));
    ASSERT_TRUE(page->AddObject(std::move(group)));
    auto back = importer.ImportPage(CQN_FilePath(Export().string()), 0, 0);
    ASSERT_NE(back, nullptr);
    CQN_VeskBounds after;
    ASSERT_TRUE(PictureBounds(*back, after));
    EXPECT_NEAR(after.Width(), before.Width(), 0.05);
    EXPECT_NEAR(after.Height(), before.Height(), 0.05);
    EXPECT_NEAR(after.x0, before.x0, 0.05);
    EXPECT_NEAR(after.y0, before.y0, 0.05);
}

} // namespace

TEST_F(PdfExport, AClipGroupClipsByItsLastChildWhetherBareOrInAFolder)
{
    // The importers build a clip group as the clipped shapes first, then a
    // folder that holds the clip outline; a drawn clip group may have the
    // outline itself as its last child.
    for (const bool inFolder : {false, true}) {
        SCOPED_TRACE(inFolder ? "outline in a folder" : "bare outline");
        page = doc.AddNewPage();
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        group->SetClip(ClipMode::Parent);
        auto red = MakeRect(1, 1, 3, 3);
        red->SetFillType(FillType::Color);
        red->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
        ASSERT_TRUE(group->AddChild(std::move(red)));
        auto outline = MakeRect(1, 1, 1, 1);
        outline->SetFillType(FillType::Color);
        outline->SetFillColor(CQN_Color::FromRgb(0, 0, 1));
        if (inFolder) {
            auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
            ASSERT_TRUE(folder->AddChild(std::move(outline)));
            ASSERT_TRUE(group->AddChild(std::move(folder)));
        } else {
            ASSERT_TRUE(group->AddChild(std::move(outline)));
        }
        ASSERT_TRUE(page->AddObject(std::move(group)));
        Pixels px;
        ASSERT_TRUE(Render(Export("clip.pdf"), 10, px));
        // Inside the clip the red fill shows, and the outline is not painted;
        // the rest of the red square is clipped away.
        EXPECT_EQ(px.At(15, 15)[0], 255);
        EXPECT_EQ(px.At(15, 15)[2], 0) << "the clip outline was painted";
        EXPECT_EQ(px.At(30, 30)[1], 255) << "painted outside its clip";
    }
}

TEST_F(PdfExport, SelectionOnlyWritesTheShapesOfASelectedGroup)
{
    // A selected group of two red squares at 1 and 3 inches across, and an
    // unselected red square at (6, 6) that stays out of the file.
    const auto red = [](double x, double y) {
        auto shape = MakeRect(x, y, 1, 1);
        shape->SetFillType(FillType::Color);
        shape->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
        return shape;
    };
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    ASSERT_TRUE(group->AddChild(red(1, 1)));
    ASSERT_TRUE(group->AddChild(red(3, 1)));
    CQN_VeskObject* selected = group.get();
    ASSERT_TRUE(page->AddObject(std::move(group)));
    ASSERT_TRUE(page->AddObject(red(6, 6)));
    selected->SetSelected(true, false);
    options.selectionOnly = true;
    Pixels px;
    ASSERT_TRUE(Render(Export(), 10, px));
    // At 10 pixels to the inch: the middles of the three squares.
    const struct
    {
        int x, y;
        int green;
    } probes[] = {{15, 15, 0}, {35, 15, 0}, {65, 65, 255}};
    for (const auto& p : probes) {
        EXPECT_EQ(int(px.At(p.x, p.y)[0]), 255) << p.x << "," << p.y;
        EXPECT_EQ(int(px.At(p.x, p.y)[1]), p.green) << p.x << "," << p.y;
    }
}

// A clip outline that crosses itself keeps its even-odd hole, as on the
// canvas and in the SVG export; so does a gradient fill, which the shape's
// outline clips. A star clipped or filled by the even-odd rule prints as five
// points around a pentagon hole, not as a solid star.
TEST_F(PdfExport, EvenOddOutlinesKeepTheirHoleWhenTheyClip)
{
    const std::string star = "d=\"M200,20 L247,165 L123,75 L277,75 L153,165 Z\"";
    for (const std::string& body :
         {"<clipPath id=\"star\"><path clip-rule=\"evenodd\" " + star +
              "/></clipPath><rect width=\"400\" height=\"300\" fill=\"#0000ff\" clip-path=\"url(#star)\"/>",
          "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#0000ff\"/><stop offset=\"1\" "
          "stop-color=\"#0000ff\"/></linearGradient><path fill-rule=\"evenodd\" fill=\"url(#g)\" " +
              star + "/>"}) {
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" "
                                "viewBox=\"0 0 400 300\">" +
                                body + "</svg>";
        CQN_VeskObject* added = PlaceSvg(svg);
        ASSERT_NE(added, nullptr);
        Pixels px;
        ASSERT_TRUE(Render(Export("star.pdf"), 96, px));
        (void)added->RemoveFromParent();
        // At 96 pixels to the inch a pixel is a unit of the file: (200, 40)
        // lies in the top point of the star, (200, 105) in the middle of the
        // pentagon.
        EXPECT_EQ(int(px.At(200, 40)[0]), 0) << "the star's point is blue: " << body;
        EXPECT_EQ(int(px.At(200, 105)[0]), 255) << "the pentagon hole is painted: " << body;
    }
}

// A shape that keeps the nonzero rule (as a PDF file's "f" brings it in) is
// printed by that rule, in a colour or a gradient: a square inside a square
// drawn the same way round is no hole.
TEST_F(PdfExport, ANonzeroShapeIsFilledByItsOwnRule)
{
    for (const bool gradient : {false, true}) {
        CQN_VeskObject* shape = gradient ? AddGradient(1, 1, 3, 3) : Add(1, 1, 3, 3);
        if (!gradient) {
            shape->SetFillType(FillType::Color);
            shape->SetFillColor(CQN_Color::FromRgb(0, 0, 1));
        }
        (void)shape->GetPathList().AddRect(2 * 96, 2 * 96, 3 * 96, 3 * 96);
        shape->SetFillRule(FillRule::NonZero);
        Pixels px;
        ASSERT_TRUE(Render(Export("nonzero.pdf"), 10, px));
        // At 10 pixels to the inch the middle of the inner square is (25, 25).
        EXPECT_LT(int(px.At(25, 25)[1]), 128) << "the inner square is left empty; gradient " << gradient;
        (void)shape->RemoveFromParent();
    }
}

// Each stop keeps its own opacity in print, under the shape's fill opacity:
// black to blue, the blue stop at 0.5 and the shape at 0.5. The colours are
// the ones rsvg-convert draws of the same file on white.
TEST_F(PdfExport, GradientStopsKeepTheirOpacity)
{
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">"
        "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#000\"/><stop offset=\"1\" "
        "stop-color=\"#00f\" stop-opacity=\"0.5\"/></linearGradient><rect x=\"20\" y=\"20\" width=\"300\" "
        "height=\"100\" fill=\"url(#g)\" fill-opacity=\"0.5\"/></svg>";
    ASSERT_NE(PlaceSvg(svg), nullptr);
    Pixels px;
    ASSERT_TRUE(Render(Export("stops.pdf"), 96, px));
    struct Case
    {
        int x, red, blue;
    };
    for (const Case& c : std::initializer_list<Case>{{22, 128, 129}, {170, 159, 207}, {318, 191, 255}}) {
        const uint8_t* p = px.At(c.x, 70);
        EXPECT_NEAR(int(p[0]), c.red, 4) << c.x;
        EXPECT_NEAR(int(p[1]), c.red, 4) << c.x;
        EXPECT_NEAR(int(p[2]), c.blue, 4) << c.x;
    }
}

// A filled shape with a dashed outline prints as the canvas draws it: with
// A gradient brought in from a PDF prints where the canvas shows it: a red to
// blue shading across a 50 point square, moved half an inch to the right, is
// still red at the square's left edge and blue at its right.
TEST_F(PdfExport, AnImportedGradientPrintsUnderItsShapeAfterAMove)
{
    const CQN_FilePath source = pdffixture::Write(
        "imported-shading.pdf",
        pdffixture::OnePage("q 100 600 50 50 re W n /Sh1 sh Q", "<< /Shading << /Sh1 5 0 R >> >>",
                            {"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 150 0] /Function "
                             "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"}));
    CQN_VeskObjectImporterPdf importer;
    std::unique_ptr<CQN_VeskObject> design = importer.ImportPage(source, 0, 0);
    ASSERT_NE(design, nullptr);
    CQN_VeskObject* placed = design.get();
    ASSERT_TRUE(page->AddObject(std::move(design)));
    page->GetSelection().ReplaceWith(placed);
    ASSERT_TRUE(page->GetSelection().MoveBy(0.5, 0));
    const CQN_VeskBounds box = placed->GetBounds(); // units, 96 to the inch
    ASSERT_NEAR(box.Width(), 50 * 96 / 72.0, 0.5);
    Pixels px;
    ASSERT_TRUE(Render(Export("moved-shading.pdf"), 72, px));
    const int y = static_cast<int>((box.y0 + box.y1) / 2 * 72 / 96);
    const uint8_t* left = px.At(static_cast<int>(box.x0 * 72 / 96) + 2, y);
    const uint8_t* right = px.At(static_cast<int>(box.x1 * 72 / 96) - 3, y);
    EXPECT_GT(int(left[0]), 230);
    EXPECT_LT(int(left[2]), 25);
    EXPECT_LT(int(right[0]), 25);
    EXPECT_GT(int(right[2]), 230);
}

// Exporting the selection writes the shadings of the selected shapes alone.
TEST_F(PdfExport, SelectionOnlyWritesTheSelectedShapesShadings)
{
    AddGradient(1, 1, 2, 1);
    CQN_VeskObject* chosen = AddGradient(1, 3, 2, 1);
    AddGradient(1, 5, 2, 1);
    chosen->SetSelected(true, false);
    options.selectionOnly = true;
    PoDoFo::PdfMemDocument read;
    read.Load(Export("selected-shading.pdf").string().c_str());
    const PoDoFo::PdfObject* shadings = read.GetPage(0)->GetResources()->GetIndirectKey("Shading");
    ASSERT_NE(shadings, nullptr);
    EXPECT_EQ(shadings->GetDictionary().GetKeys().size(), 1u);
    // It is still painted in its place: red at its left end.
    Pixels px;
    ASSERT_TRUE(Render(folder / "selected-shading.pdf", 24, px));
    EXPECT_GT(int(px.At(24 + 2, 84)[0]), 200);
    EXPECT_LT(int(px.At(24 + 2, 84)[2]), 60);
}

// A filled shape with a dashed outline prints as the mat draws it: the dashes
// with their gaps, and no fill inside.
TEST_F(PdfExport, ADashedOutlinePrintsItsGapsAndNoFill)
{
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">"
        "<rect id=\"edge.PERF.9.9\" x=\"40\" y=\"100\" width=\"300\" height=\"150\" fill=\"#0000ff\" "
        "stroke=\"#000000\" stroke-width=\"4\"/></svg>";
    // A perforation of 9 and 9 points, 12 and 12 units, makes the filled
    // shape itself the dashed line.
    ASSERT_NE(CreateUserStrokeDashSet(), nullptr); // the patterns the import joins
    const CQN_VeskObject* shape = PlaceSvg(svg);
    ASSERT_NE(shape, nullptr);
    while (shape->HasChildren())
        shape = shape->Children().front().get();
    ASSERT_NE(shape->GetStrokeDash(), nullptr) << "the import keeps the dashes";
    Pixels px;
    ASSERT_TRUE(Render(Export("dashed.pdf"), 96, px));
    // At 96 pixels to the inch a pixel is a unit of the file. The top edge
    // is dashed from x = 40: a dash over 40 to 52, a gap over 52 to 64.
    const uint8_t* inside = px.At(190, 175);
    EXPECT_EQ(std::vector<int>(inside, inside + 3), (std::vector<int>{255, 255, 255})) << "paper inside";
    EXPECT_LT(int(px.At(46, 99)[0]), 64) << "the dash is not drawn";
    EXPECT_GT(int(px.At(58, 99)[1]), 191) << "the gap is stroked";
}

// A filled object's open subpaths print stroked, never filled, as the canvas
// draws them while "Never fill open paths" is on: the open triangle (1, 1),
// (3, 1), (3, 3) inches leaves its centroid paper beside the closed square of
// the same object, which keeps its fill; with the setting off the canvas
// fills open paths and so does the print (pdftoppm draws the file).
TEST_F(PdfExport, OpenSubpathsAreFilledOnlyWhereTheCanvasFillsThem)
{
    KeepNeverFillOpenPaths keep;
    for (const OpenSubpathCase& c : kOpenSubpathCases) {
        CQN_VeskObject* added = AddOpenSubpathCase(*page, c);
        ASSERT_NE(added, nullptr) << c.name;
        Pixels px;
        ASSERT_TRUE(Render(Export(std::string(c.name) + ".pdf"), 96, px)) << c.name;
        // At 96 pixels to the inch a pixel is a unit of the file.
        const uint8_t* centroid = px.At(224, 160);
        EXPECT_EQ(centroid[1] < 128, c.centroidFilled) << c.name << ": the triangle's centroid";
        EXPECT_LT(int(px.At(192, 96)[0]), 64) << c.name << ": the stroke along the first segment";
        if (c.withSquare) {
            const uint8_t* inside = px.At(432, 144);
            EXPECT_EQ(std::vector<int>(inside, inside + 3), (std::vector<int>{255, 0, 0}))
                << c.name << ": inside the closed square";
        }
        (void)added->RemoveFromParent();
    }
}

// A lattice and a rhinestone layout are printed as the canvas shows them, in
// place of the shape's own outline; the stones of a selected shape are its
// selection.
TEST_F(PdfExport, DerivedOutlinesArePrintedInPlaceOfTheShapesOwn)
{
    struct Case
    {
        const char* name;
        bool stones, selectionOnly;
        std::vector<std::pair<int, int>> inked, open; // in 1/96 inch
    };
    for (const Case& c : {
             // Two bars across the square, as the lattice builder leaves them.
             Case{"lattice", false, false, {{192, 135}, {192, 235}}, {{192, 185}, {192, 110}}},
             // Stones centred at (120, 120) and (240, 240); the rest of the square is open.
             Case{"stones", true, false, {{120, 120}, {240, 240}}, {{150, 230}, {250, 130}}},
             Case{"selected stones", true, true, {{120, 120}, {240, 240}}, {{150, 230}, {250, 130}}},
         }) {
        SCOPED_TRACE(c.name);
        page = doc.AddNewPage();
        CQN_VeskObject* square = Add(1, 1, 2, 2);
        square->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
        square->SetFillType(FillType::Color);
        // Selected first, as the stones are laid on the selected shape.
        square->SetSelected(c.selectionOnly, false);
        if (c.stones) {
            ASSERT_TRUE(LayTwoStones(*square));
        } else {
            auto lattice = std::make_unique<CQN_VeskObjectShape>();
            lattice->path_list.AddRect(96, 120, 288, 150);
            lattice->path_list.AddRect(96, 220, 288, 250);
            lattice->UpdateVisualBounds();
            square->side.Edit().lattice_shape = std::move(lattice);
        }
        options.selectionOnly = c.selectionOnly;
        Pixels px;
        ASSERT_TRUE(Render(Export(std::string(c.name) + ".pdf"), 96, px));
        // Outline stones take the layout's own colour: anything but paper.
        for (const auto& [x, y] : c.inked)
            EXPECT_LT(int(px.At(x, y)[0]), 192) << x << "," << y << " is not printed";
        for (const auto& [x, y] : c.open)
            EXPECT_EQ(int(px.At(x, y)[0]), 255) << x << "," << y << " is printed";
    }
}

// A picture read from a JPEG file goes in as the file's own bytes while it
// is unchanged; once a filter has changed it, the file no longer shows it.
TEST_F(PdfExport, AJpegPictureIsEmbeddedAsItsFileOnlyWhileUnchanged)
{
    CQN_Image photo;
    ASSERT_TRUE(photo.Create(60, 30, 24));
    for (int i = 0; i < 60 * 30; ++i) {
        uint8_t* p = photo.Pixels() + 3 * i;
        p[0] = 191, p[1] = 127, p[2] = 63;
    }
    const std::vector<uint8_t> bytes = photo.EncodeJpegToMemory();
    ASSERT_FALSE(bytes.empty());
    const fs::path file = folder / "photo.jpg";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto picture = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(picture->LoadFromFile(CQN_FilePath(file.string())));
    CQN_VeskObjectImage* image = picture.get();
    ASSERT_TRUE(page->AddObject(std::move(picture)));
    const auto contents = [](const fs::path& pdf) {
        std::ifstream in(pdf, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string jpeg(bytes.begin(), bytes.end());
    EXPECT_NE(contents(Export("unchanged.pdf")).find(jpeg), std::string::npos)
        << "the file is embedded as it is";

    // Grey by the mean of the channels, as a grey-scale filter leaves it.
    CQN_Image grey;
    ASSERT_TRUE(grey.CopyFrom(*image->GetPicture()));
    for (int i = 0; i < 60 * 30; ++i) {
        uint8_t* p = grey.Pixels() + grey.BytesPerPixel() * i;
        p[0] = p[1] = p[2] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
    ASSERT_TRUE(image->SetImage(grey, ImageStoreNew | ImageRender));
    const fs::path edited = Export("edited.pdf");
    EXPECT_EQ(contents(edited).find(jpeg), std::string::npos) << "the unedited file is embedded";
    // 60 pixels at 72 dpi are 80 units: the middle of the picture is (40, 20).
    Pixels px;
    ASSERT_TRUE(Render(edited, 96, px));
    const uint8_t* middle = px.At(40, 20);
    EXPECT_NEAR(int(middle[0]), 127, 6);
    EXPECT_EQ(int(middle[0]), int(middle[1]));
    EXPECT_EQ(int(middle[1]), int(middle[2]));
}

// A JPEG file goes in as it is, described by its own samples: a grey file as
// grey, a CMYK one as CMYK, inverted as the Adobe segment of the file says
// its inks are stored. The files are ImageMagick's; the colours it gives them
// are what pdftoppm must draw.
TEST_F(PdfExport, AJpegFileKeepsItsColourSpace)
{
    if (std::system("pdfimages -v >/dev/null 2>&1") != 0 || std::system("pdftoppm -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdfimages or pdftoppm is missing";
    struct Case
    {
        const char* file;
        const char* colour; ///< as pdfimages -list names it
        int rgb[3];
    };
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    const fs::path data = fs::path(source != nullptr ? source : ".") / "tests/formats/pdf/data";
    for (const Case& c : {Case{"im-grey.jpg", "gray", {100, 100, 100}},
                          Case{"im-cmyk-adobe.jpg", "cmyk", {191, 128, 64}}}) {
        SCOPED_TRACE(c.file);
        const fs::path file = folder / c.file;
        fs::copy_file(data / c.file, file, fs::copy_options::overwrite_existing);
        (void)page->GetRoot()->RemoveAllChildren(true);
        auto picture = std::make_unique<CQN_VeskObjectImage>();
        ASSERT_TRUE(picture->LoadFromFile(CQN_FilePath(file.string())));
        const CQN_VeskBounds box = picture->GetBounds();
        ASSERT_TRUE(page->AddObject(std::move(picture)));
        const fs::path pdf = Export(std::string(c.file) + ".pdf");

        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ifstream written(pdf, std::ios::binary);
        EXPECT_NE(std::string((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>())
                      .find(bytes),
                  std::string::npos)
            << "the file is embedded as it is";
        const fs::path list = folder / "list.txt";
        ASSERT_EQ(std::system(("pdfimages -list '" + pdf.string() + "' > '" + list.string() + "'").c_str()), 0);
        std::ifstream rows(list);
        std::string line, colour, encoding;
        while (std::getline(rows, line)) {
            std::istringstream fields(line);
            std::string pageNo, num, type, width, height, comp, bpc;
            if (fields >> pageNo >> num >> type >> width >> height >> colour >> comp >> bpc >> encoding &&
                type == "image")
                break;
            colour.clear();
        }
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(encoding, "jpeg");
        Pixels px;
        ASSERT_TRUE(Render(pdf, 96, px));
        const uint8_t* middle = px.At(static_cast<int>((box.x0 + box.x1) / 2), static_cast<int>((box.y0 + box.y1) / 2));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(int(middle[k]), c.rgb[k], 6) << "channel " << k;
    }
}

namespace {

/// The width and height in a JPEG stream's frame header; 0, 0 when none.
std::pair<int, int> JpegFrameSize(const std::string& bytes)
{
    for (size_t i = 2; i + 9 < bytes.size();) {
        if (static_cast<uint8_t>(bytes[i]) != 0xFF)
            return {0, 0};
        const auto marker = static_cast<uint8_t>(bytes[i + 1]);
        const auto byte = [&](size_t k) { return static_cast<int>(static_cast<uint8_t>(bytes[k])); };
        if (marker >= 0xC0 && marker <= 0xC3)
            return {byte(i + 7) << 8 | byte(i + 8), byte(i + 5) << 8 | byte(i + 6)};
        i += 2 + static_cast<size_t>(byte(i + 2) << 8 | byte(i + 3));
    }
    return {0, 0};
}

} // namespace

// A photo stores its EXIF orientation beside pixels kept as the camera read
// them; PDF readers ignore the tag. The print must stand the picture up as
// the canvas does (ImageMagick's -auto-orient is the reference), and the
// image object must describe the samples it holds.
TEST_F(PdfExport, ATurnedJpegPrintsUprightAndAsItsSamplesAreStored)
{
    if (std::system("pdftoppm -v >/dev/null 2>&1") != 0 ||
        std::system("convert -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm or ImageMagick is missing";
    // 48 x 32, black with a white 16 x 16 block at the top left: every
    // orientation but the upright one moves the block.
    CQN_Image photo;
    ASSERT_TRUE(photo.Create(48, 32, 24));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            uint8_t* p = photo.Pixels() + (static_cast<size_t>(y) * 48 + x) * 3;
            p[0] = p[1] = p[2] = (x < 16 && y < 16) ? 255 : 0;
        }
    const std::vector<uint8_t> encoded = photo.EncodeJpegToMemory();
    ASSERT_FALSE(encoded.empty());
    for (const int orientation : {1, 2, 3, 6, 8}) {
        SCOPED_TRACE(orientation);
        // An APP1 block after the start marker: "Exif", then a little-endian
        // TIFF header whose first directory holds the one Orientation entry.
        const std::string tiff = std::string("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18) +
                                 static_cast<char>(orientation) + std::string(7, '\0');
        const std::string app1 = std::string("Exif\0\0", 6) + tiff;
        const size_t length = app1.size() + 2;
        const std::string jpeg = std::string(encoded.begin(), encoded.begin() + 2) + "\xFF\xE1" +
                                 static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + app1 +
                                 std::string(encoded.begin() + 2, encoded.end());
        const fs::path file = folder / ("turned" + std::to_string(orientation) + ".jpg");
        std::ofstream(file, std::ios::binary).write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));

        (void)page->GetRoot()->RemoveAllChildren(true);
        auto picture = std::make_unique<CQN_VeskObjectImage>();
        ASSERT_TRUE(picture->LoadFromFile(CQN_FilePath(file.string())));
        const CQN_VeskBounds box = picture->GetBounds();
        ASSERT_TRUE(page->AddObject(std::move(picture)));
        const fs::path pdf = Export("turned" + std::to_string(orientation) + ".pdf");

        PoDoFo::PdfMemDocument read;
        read.Load(pdf.string().c_str());
        // The picture's image object, wherever the page's forms hold it: the
        // one that is not another's soft mask.
        const PoDoFo::PdfObject* xobject = nullptr;
        int images = 0;
        for (const PoDoFo::PdfObject* object : read.GetObjects()) {
            if (!object->IsDictionary() || !object->GetDictionary().HasKey("Subtype") ||
                object->GetDictionary().GetKey("Subtype")->GetName() != PoDoFo::PdfName("Image"))
                continue;
            ++images;
            if (xobject == nullptr || object->GetDictionary().HasKey("SMask"))
                xobject = object;
        }
        ASSERT_NE(xobject, nullptr);
        ASSERT_EQ(images, xobject->GetDictionary().HasKey("SMask") ? 2 : 1);
        const int width = static_cast<int>(xobject->GetDictionary().GetKey("Width")->GetNumber());
        const int height = static_cast<int>(xobject->GetDictionary().GetKey("Height")->GetNumber());
        const PoDoFo::PdfObject* filter = xobject->GetDictionary().GetKey("Filter");
        if (filter != nullptr && filter->IsName() && filter->GetName() == PoDoFo::PdfName("DCTDecode")) {
            char* raw = nullptr;
            PoDoFo::pdf_long size = 0;
            xobject->GetStream()->GetCopy(&raw, &size);
            const std::string stream(raw, static_cast<size_t>(size));
            PoDoFo::podofo_free(raw);
            EXPECT_EQ(JpegFrameSize(stream), std::make_pair(width, height))
                << "the dictionary's size is not the stream's";
        }

        const fs::path upright = folder / "upright.ppm";
        ASSERT_EQ(
            std::system(("convert '" + file.string() + "' -auto-orient '" + upright.string() + "'").c_str()),
            0);
        Pixels expected, px;
        ASSERT_TRUE(ReadPpm(upright, expected));
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(expected.width, expected.height));
        // At 72 dpi a picture pixel is a printed pixel; the middle of each
        // 8 x 8 cell is clear of the block's edges.
        ASSERT_TRUE(Render(pdf, 72, px));
        const int left = static_cast<int>(std::lround(box.x0 * 0.75)),
                  top = static_cast<int>(std::lround(box.y0 * 0.75));
        for (int y = 4; y < expected.height; y += 8)
            for (int x = 4; x < expected.width; x += 8)
                EXPECT_NEAR(int(px.At(left + x, top + y)[0]), int(expected.At(x, y)[0]), 48) << x << "," << y;
    }
}

// A radial gradient prints as rsvg-convert draws its source: a focus off the
// centre keeps its bright spot there, and a gradient in the box of a wide
// ellipse is an ellipse. The red values are rsvg-convert's at 96 dpi.
TEST_F(PdfExport, RadialGradientsPrintTheirFocusAndTheirEllipse)
{
    if (std::system("pdftoppm -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is missing";
    struct Sample
    {
        int x, y, red;
    };
    struct Case
    {
        const char* name;
        std::string svg;
        std::vector<Sample> samples;
    };
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    const Case cases[] = {
        {"focus",
         head + "width=\"200\" height=\"200\"><defs><radialGradient id=\"r\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\" "
                "fx=\"0.25\" fy=\"0.25\"><stop offset=\"0\" stop-color=\"white\"/><stop offset=\"1\" "
                "stop-color=\"black\"/></radialGradient></defs><rect width=\"200\" height=\"200\" "
                "fill=\"url(#r)\"/></svg>",
         {{50, 50, 254}, {150, 150, 43}, {100, 100, 148}, {30, 100, 123}, {100, 170, 49}}},
        {"ellipse",
         head + "width=\"4in\" height=\"2in\" viewBox=\"0 0 400 200\"><defs><radialGradient id=\"rg\"><stop "
                "offset=\"0\" stop-color=\"#ffff00\"/><stop offset=\"1\" "
                "stop-color=\"#008000\"/></radialGradient>"
                "</defs><ellipse cx=\"100\" cy=\"110\" rx=\"90\" ry=\"30\" fill=\"url(#rg)\"/></svg>",
         {{116, 106, 194}, {136, 106, 135}, {96, 86, 86}, {96, 126, 70}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)page->GetRoot()->RemoveAllChildren(true);
        ASSERT_NE(PlaceSvg(c.svg), nullptr);
        Pixels px;
        ASSERT_TRUE(Render(Export(std::string(c.name) + ".pdf"), 96, px));
        for (const Sample& at : c.samples)
            EXPECT_NEAR(int(px.At(at.x, at.y)[0]), at.red, 10) << at.x << "," << at.y;
    }
}

// An imported mask holds its shape inside a viewport clip group; the mask
// shows what the two have in common. rsvg-convert draws this file with the
// circle's top half red and the bottom half open.
TEST_F(PdfExport, AMaskWhoseOutlineIsAClipGroupShowsTheirIntersection)
{
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4in\" height=\"4in\" viewBox=\"0 0 384 384\">"
        "<defs><mask id=\"m\"><rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" "
        "fill=\"white\"/></mask></defs>"
        "<g mask=\"url(#m)\"><circle cx=\"100\" cy=\"100\" r=\"80\" fill=\"#ff0000\"/></g></svg>";
    ASSERT_NE(PlaceSvg(svg), nullptr);
    Pixels px;
    ASSERT_TRUE(Render(Export("mask.pdf"), 96, px));
    EXPECT_EQ(int(px.At(100, 60)[0]), 255);
    EXPECT_EQ(int(px.At(100, 60)[1]), 0) << "the circle's top half is not shown";
    EXPECT_EQ(int(px.At(100, 140)[1]), 255) << "the circle's bottom half is shown";
    EXPECT_EQ(int(px.At(250, 50)[1]), 255) << "the mask outside the circle is painted";
}

// A 4 x 2 picture masks a blue rectangle of its size: the mask shows the
// rectangle where the picture is light and opaque. The picture's left half
// is white; its right half is black, or transparent. rsvg-convert draws
// both files blue on the left and nothing on the right.
TEST_F(PdfExport, APictureMaskShowsWhatItsLightPixelsCover)
{
    struct Case
    {
        const char* what;
        const char* png; // base64
    };
    for (const auto& [what, png] : std::initializer_list<Case>{
             {"white and black", "iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAAEElEQVR4nGP4DwYMEIDMAQC/"
                                 "Wgv17GuelwAAAABJRU5ErkJggg=="},
             {"white and transparent",
              "iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAYAAAB/qH1jAAAAEElEQVR4nGP4DwUMMIAuAABO4Q/"
              "xPMt/gAAAAABJRU5ErkJggg=="}}) {
        SCOPED_TRACE(what);
        const std::string svg =
            std::string(
                "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                "width=\"4in\" height=\"4in\" viewBox=\"0 0 384 384\"><defs><mask id=\"m\">"
                "<image x=\"0\" y=\"0\" width=\"200\" height=\"100\" preserveAspectRatio=\"none\" "
                "xlink:href=\"data:image/png;base64,") +
            png +
            "\"/></mask></defs><rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"#0000ff\" "
            "mask=\"url(#m)\"/></svg>";
        CQN_VeskObject* added = PlaceSvg(svg);
        ASSERT_NE(added, nullptr);
        Pixels px;
        ASSERT_TRUE(Render(Export("picture-mask.pdf"), 96, px));
        ASSERT_TRUE(page->DeleteObject(added));
        for (const auto& [x, y, rgb] : std::initializer_list<std::tuple<int, int, std::array<int, 3>>>{
                 {20, 20, {0, 0, 255}},       // under the white half
                 {70, 80, {0, 0, 255}},       // under the white half
                 {130, 20, {255, 255, 255}},  // under the other half
                 {180, 80, {255, 255, 255}},  // under the other half
                 {300, 50, {255, 255, 255}}}) // outside
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(int(px.At(x, y)[k]), rgb[k], 2) << x << "," << y << " channel " << k;
    }
}
