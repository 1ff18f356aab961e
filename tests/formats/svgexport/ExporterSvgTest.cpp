// The SVG exporter's header, its Design Space mode, tile files and the
// export settings records.

#include "document/ShapeCodec.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/page/TileLayout.h"
#include "formats/ExportSettings.h"
#include "formats/OpenSubpaths.h"
#include "formats/StoneLayouts.h"
#include "formats/svg/ExporterSvg.h"
#include "formats/svgimport/OutsideRenderer.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/pattern/PatternFill.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/stroke/StrokeDash.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using documentfixtures::MakeRect;

namespace {

/// The box of every coordinate in the path data of the file; empty without paths.
struct Box
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    bool empty = true;
};

/// The number of path elements the file holds.
size_t PathCount(const std::string& text)
{
    size_t paths = 0;
    for (size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1))
        ++paths;
    return paths;
}

Box PathBox(const std::string& text)
{
    Box box;
    for (size_t at = text.find(" d=\""); at != std::string::npos; at = text.find(" d=\"", at + 1)) {
        const size_t end = text.find('"', at + 4);
        std::istringstream data(text.substr(at + 4, end - at - 4));
        std::string word;
        std::vector<double> values;
        while (data >> word)
            if (!std::isalpha(static_cast<unsigned char>(word[0])))
                values.push_back(std::stod(word));
        for (size_t i = 0; i + 1 < values.size(); i += 2) {
            box.x0 = std::min(box.x0, values[i]);
            box.x1 = std::max(box.x1, values[i]);
            box.y0 = std::min(box.y0, values[i + 1]);
            box.y1 = std::max(box.y1, values[i + 1]);
            box.empty = false;
        }
    }
    return box;
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SvgExport : ::testing::Test
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    CQN_VeskExportOptions options;
    CQN_VeskObjectExporterSvg exporter;
    fs::path folder = fs::temp_directory_path() / "svg-export";

    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    CQN_VeskObject* Add(double x, double y, double w, double h)
    {
        auto r = MakeRect(x, y, w, h);
        CQN_VeskObject* p = r.get();
        EXPECT_TRUE(page->AddObject(std::move(r)));
        return p;
    }

    /// A rectangle filled with a pattern of one 4 x 4 tile of that grey, at
    /// a 1-inch tile.
    CQN_VeskObject* AddPatternFilled(double x, double y, double w, double h, std::uint8_t grey)
    {
        CQN_Image tile;
        EXPECT_TRUE(tile.Create(4, 4, 24));
        std::fill(tile.Pixels(), tile.Pixels() + tile.RowBytes() * 4, grey);
        const fs::path picture = folder / ("tile" + std::to_string(grey) + ".png");
        EXPECT_TRUE(PngWriteToFile(4, 4, 24, tile.Pixels(), picture.string()));
        PatternFill pattern;
        pattern.stored_file = CQN_FilePath(picture.string());
        pattern.pixel_width = pattern.pixel_height = 4;
        CQN_VeskObject* shape = Add(x, y, w, h);
        EXPECT_TRUE(shape->SetPatternFill(&pattern));
        shape->SetFillType(FillType::Pattern);
        return shape;
    }

    std::string Export(const std::string& name = "a.svg")
    {
        EXPECT_TRUE(exporter.Export(&doc, page, CQN_FilePath((folder / name).string()), options));
        return ReadText(folder / name);
    }

    void AddTile(int x0, int y0, int x1, int y1)
    {
        auto tile = std::make_unique<CQN_VeskTile>();
        *tile = CQN_VeskTile{x0, y0, x1, y1, true, &page->tile_layout};
        page->tile_layout.tiles.push_back(std::move(tile));
    }
};

TEST_F(SvgExport, MillimetreHeaderOfATwelveInchMat)
{
    Add(1, 1, 2, 2);
    options.units = 3;
    const std::string text = Export();
    EXPECT_NE(text.find("width=\"304.8mm\""), std::string::npos) << text;
    EXPECT_NE(text.find("height=\"304.8mm\""), std::string::npos);
    EXPECT_NE(text.find("viewBox=\"0 0 304.8 304.8\""), std::string::npos);
    EXPECT_NE(text.find("vesk:dpi=\"72\""), std::string::npos);
    EXPECT_NE(text.find("<path"), std::string::npos) << text;
}

TEST_F(SvgExport, AVerticalMatWritesItsExtentsBackExchanged)
{
    doc.mat_wu = 12000;
    doc.mat_hu = 24000;
    doc.orientation = MatOrientation::Vertical;
    Add(0, 0, 1, 1);
    (void)Export();
    EXPECT_DOUBLE_EQ(options.matWidth, 24);
    EXPECT_DOUBLE_EQ(options.matHeight, 12);
}

TEST_F(SvgExport, DesignSpaceModeForcesItsResolutionAndFillsEmptyShapes)
{
    CQN_VeskObject* shape = Add(1, 1, 2, 2);
    shape->SetFillType(FillType::None);
    shape->stroke_type = StrokeType::Color;
    options.designSpaceCompatible = true;
    options.dpi = 300;
    const std::string text = Export();
    EXPECT_DOUBLE_EQ(options.dpi, 72);
    EXPECT_NE(text.find("vesk:dpi=\"72\""), std::string::npos);
    EXPECT_EQ(text.find("stroke-width"), std::string::npos);
    EXPECT_NE(text.find("fill:#FFFFFF"), std::string::npos) << text;
    EXPECT_EQ(text.find(" width="), std::string::npos) << "only the viewBox in the header";
}

// A dashed outline is a line, not the edge of an area: its colour fill is
// left out, with a dash array and with the dashes as pieces alike.
TEST_F(SvgExport, ADashedShapeLosesItsColourFillAndWritesItsDashArray)
{
    StrokeDash dash({13, 7});
    CQN_VeskObject* shape = Add(1, 1, 2, 2);
    shape->SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    shape->SetFillType(FillType::Color);
    shape->SetStrokeDash(&dash, false);
    options.dpi = 96;
    std::string text = Export();
    EXPECT_NE(text.find("stroke-dasharray:13,7"), std::string::npos) << text;
    EXPECT_EQ(text.find("fill:#FF0000"), std::string::npos) << "a dashed shape loses its colour fill";

    options.designSpaceCompatible = true; // dashes become pieces of the outline
    text = Export("ds.svg");
    EXPECT_EQ(text.find("stroke-dasharray"), std::string::npos);
    EXPECT_EQ(text.find("fill:#FF0000"), std::string::npos) << "open pieces have no area to fill";
    EXPECT_GT(std::count(text.begin(), text.end(), 'M'), 10) << text;
    shape->SetStrokeDash(nullptr, false);
}

TEST_F(SvgExport, ALatticedSquareIsWrittenAsTheLatticeTheCanvasShows)
{
    if (!outside::HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    CQN_VeskObject* square = Add(1, 1, 2, 2);
    square->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
    square->SetFillType(FillType::Color);
    // The lattice as its builder leaves it: two bars across the square.
    auto lattice = std::make_unique<CQN_VeskObjectShape>();
    lattice->path_list.AddRect(96, 120, 288, 150);
    lattice->path_list.AddRect(96, 220, 288, 250);
    lattice->UpdateVisualBounds();
    square->side.Edit().lattice_shape = std::move(lattice);
    options.dpi = 96;
    (void)Export("lattice.svg");
    const auto ink = outside::Draw((folder / "lattice.svg").string(), "lattice.png");
    ASSERT_TRUE(ink);
    EXPECT_TRUE(ink->At(192, 135)) << "a bar is filled";
    EXPECT_TRUE(ink->At(192, 235));
    EXPECT_FALSE(ink->At(192, 185)) << "between the bars the square is open";
    EXPECT_FALSE(ink->At(192, 100));
}

// The stones stand for the shape that carries them: with the shape selected
// they are the selection, and an unselected shape stays out.
TEST_F(SvgExport, SelectionOnlyWritesTheStonesOfASelectedShape)
{
    CQN_VeskObject* square = Add(1, 1, 2, 2);
    square->SetFillType(FillType::Color);
    Add(5, 5, 1, 1);
    // Selected first, as the stones are laid on the selected shape.
    square->SetSelected(true, false);
    ASSERT_TRUE(LayTwoStones(*square));
    options.selectionOnly = true;
    options.units = 0;
    options.dpi = 96;
    const std::string text = Export("stones.svg");
    // One closed circle per stone placed, around their centres.
    size_t subpaths = 0;
    for (size_t at = text.find(" d=\""); at != std::string::npos; at = text.find(" d=\"", at + 1)) {
        const std::string data = text.substr(at, text.find('"', at + 4) - at);
        subpaths += static_cast<size_t>(std::count(data.begin(), data.end(), 'M'));
    }
    EXPECT_EQ(subpaths, 2u) << text;
    const Box box = PathBox(text);
    ASSERT_FALSE(box.empty) << text;
    EXPECT_LT(box.x0, 120);
    EXPECT_GT(box.x0, 100);
    EXPECT_GT(box.x1, 240);
    EXPECT_LT(box.x1, 260);
}

TEST_F(SvgExport, AnOutlineWithoutFinitePointsGivesNothingAndTheRestIsWritten)
{
    Add(1, 1, 2, 2);
    Add(4, 4, 1, 1)->GetPathList().GetPath(0)->GetNode(1)->x = std::nan("");
    Add(6, 6, 1, 1)->GetPathList().GetPath(0)->GetNode(2)->y = std::numeric_limits<double>::infinity();
    // Finite in the design, but 300 dpi takes it past the largest double.
    Add(8, 8, 1, 1)->GetPathList().GetPath(0)->GetNode(0)->x = 1e308;
    options.units = 0;
    options.dpi = 300;
    const std::string text = Export();
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_EQ(PathCount(text), 1u) << text;
    // The rectangle at 1 inch, 2 inches wide, at 300 user units to the inch.
    const Box box = PathBox(text);
    EXPECT_NEAR(box.x0, 300, 1e-6);
    EXPECT_NEAR(box.x1, 900, 1e-6);
}

TEST_F(SvgExport, OneTileIsAPlainExport)
{
    Add(0, 0, 1, 1);
    AddTile(0, 0, 96 * 6, 96 * 6);
    options.tiles = true;
    options.tileList = &page->tile_layout;
    (void)Export();
    EXPECT_TRUE(fs::exists(folder / "a.svg"));
    EXPECT_DOUBLE_EQ(options.matWidth, 12) << "the mat, not the tile";
}

TEST_F(SvgExport, EveryTileGetsItsOwnFileWithTheDesignMovedToItsCorner)
{
    Add(0.5, 0.5, 1, 1); // wholly inside the first tile
    Add(2.5, 0.5, 1, 1); // across the second and third
    AddTile(0, 0, 96 * 2, 96 * 2);
    AddTile(96 * 2, 0, 96 * 3, 96 * 2);
    AddTile(96 * 3, 0, 96 * 5, 96 * 2);
    options.tiles = true;
    options.tileList = &page->tile_layout;
    (void)Export();
    for (const char* name : {"a.svg", "a.svg_T02.svg", "a.svg_T03.svg"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_DOUBLE_EQ(options.matWidth, 2) << "the last tile's own size";
    EXPECT_DOUBLE_EQ(options.matHeight, 2);

    // Pixels at 72 to the inch, each tile's corner at the origin.
    const Box first = PathBox(ReadText(folder / "a.svg"));
    EXPECT_NEAR(first.x0, 36, 1e-6);
    EXPECT_NEAR(first.x1, 108, 1e-6);
    EXPECT_NEAR(first.y0, 36, 1e-6);
    const std::string second = ReadText(folder / "a.svg_T02.svg");
    EXPECT_NE(second.find("width=\"72px\""), std::string::npos) << second;
    const Box piece = PathBox(second);
    EXPECT_NEAR(piece.x0, 36, 1e-6) << second;
    EXPECT_NEAR(piece.x1, 72, 1e-6) << "cut at the tile's edge";
    EXPECT_NEAR(piece.y1, 108, 1e-6);
    const std::string third = ReadText(folder / "a.svg_T03.svg");
    const Box rest = PathBox(third);
    EXPECT_NEAR(rest.x0, 0, 1e-6) << third;
    EXPECT_NEAR(rest.x1, 36, 1e-6);
    EXPECT_EQ(third.find("<path", third.find("<path") + 1), std::string::npos)
        << "the first shape is in no other tile";
}

TEST_F(SvgExport, ATileThatCannotBeWrittenFailsTheExport)
{
    Add(0, 0, 1, 1);
    AddTile(0, 0, 96, 96);
    AddTile(96, 0, 192, 96);
    options.tiles = true;
    options.tileList = &page->tile_layout;
    fs::create_directories(folder / "a.svg_T02.svg" / "in-the-way");
    EXPECT_FALSE(exporter.Export(&doc, page, CQN_FilePath((folder / "a.svg").string()), options));
    EXPECT_TRUE(fs::exists(folder / "a.svg"));
    EXPECT_FALSE(exporter.ExportTile(2, &doc, page, CQN_FilePath((folder / "b.svg").string()), options));
    EXPECT_FALSE(exporter.ExportTile(-1, &doc, page, CQN_FilePath((folder / "b.svg").string()), options));
    options.tiles = false;
    EXPECT_FALSE(exporter.ExportTiles(&doc, page, CQN_FilePath((folder / "b.svg").string()), options));
}

TEST(ExportSettings, InitValuesAndTheCopyToRenderOptions)
{
    CQN_VeskExportFileSettings settings;
    settings.dpi = 300;
    settings.path = CQN_FilePath("/x/y.png");
    InitExportFileSettings(settings);
    EXPECT_EQ(settings.dpi, 72);
    EXPECT_TRUE(settings.path.GetPathUtf8().empty());
    EXPECT_DOUBLE_EQ(settings.shadowOffsetX, 0.1);
    EXPECT_DOUBLE_EQ(settings.background.red, 1);

    CQN_VeskImageRenderOptions render;
    InitImageRenderOptions(render);
    EXPECT_DOUBLE_EQ(render.dpiX, 96);
    render.units = 2;
    settings.units = 7;
    settings.dpi = 150;
    settings.crop = true;
    settings.cropBorderY = 0.25;
    settings.designSpaceCompatible = true;
    settings.shadowColour = CQN_Color::FromRgb(1, 0, 0);
    ExportFileSettingsToRenderOptions(settings, render);
    EXPECT_EQ(render.units, 2) << "units outside 0..3 leave the field";
    EXPECT_DOUBLE_EQ(render.dpiX, 150);
    EXPECT_DOUBLE_EQ(render.dpiY, 150);
    EXPECT_TRUE(render.crop);
    EXPECT_DOUBLE_EQ(render.cropBorderY, 0.25);
    EXPECT_FALSE(render.designSpaceCompatible) << "the vector path copies it itself";
    EXPECT_DOUBLE_EQ(render.shadowColour.red, 1);
    settings.units = 1;
    ExportFileSettingsToRenderOptions(settings, render);
    EXPECT_EQ(render.units, 1);
}

} // namespace

#include "regmarks/RegMarksAutoScan.h"

namespace {

/// The text of the group with the id, from its opening tag to its end.
std::string GroupText(const std::string& svg, const std::string& id)
{
    const size_t start = svg.find("id=\"" + id + "\"");
    if (start == std::string::npos)
        return {};
    const size_t end = svg.find("</g>", start);
    return svg.substr(start, end - start);
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(SvgExport, RegistrationMarksFollowTheDesignInTheirGroup)
{
    Add(1, 1, 2, 2);
    CQN_VeskRegMarks generic; // three corner marks of three paths each
    options.registrationMarks = true;
    options.markSet = &generic;
    const fs::path file = folder / "marks.svg";
    ASSERT_TRUE(exporter.Export(&doc, page, CQN_FilePath(file.string()), options));
    const std::string text = ReadText(file);
    const std::string group = GroupText(text, "Reg Marks");
    ASSERT_FALSE(group.empty());
    EXPECT_EQ(Count(group, "<path"), 3u);
    EXPECT_LT(text.find("id=\"Reg Marks\""), text.rfind("</svg>"));

    // A landscape layout keeps its y segment marks in the first lists; the
    // export writes them all.
    CQN_VeskRegMarks_AutoScan sensor;
    sensor.SetSegmentsY(true);
    ASSERT_TRUE(sensor.SetSegmentSpacingY(10));
    doc.orientation = MatOrientation::Horizontal;
    options.markSet = &sensor;
    ASSERT_TRUE(exporter.Export(&doc, page, CQN_FilePath(file.string()), options));
    const std::string withSegments = GroupText(ReadText(file), "Reg Marks");
    const size_t segments = sensor.GetSegmentMarks(0).size() + sensor.GetSegmentMarks(1).size();
    ASSERT_GT(segments, 0u);
    EXPECT_EQ(Count(withSegments, "<path"), 4 + segments);

    options.registrationMarks = false;
    ASSERT_TRUE(exporter.Export(&doc, page, CQN_FilePath(file.string()), options));
    EXPECT_EQ(ReadText(file).find("Reg Marks"), std::string::npos);
}

} // namespace

namespace {

/// The text of the first element named `tag`, up to its closing ">".
std::string Element(const std::string& text, const std::string& tag, size_t from = 0)
{
    const size_t at = text.find("<" + tag, from);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('>', at) - at + 1);
}

double Attribute(const std::string& element, const std::string& name)
{
    const size_t at = element.find(" " + name + "=\"");
    return at == std::string::npos ? -1 : std::stod(element.substr(at + name.size() + 3));
}

} // namespace

TEST_F(SvgExport, APatternFillIsItsPictureClippedByTheOutline)
{
    // A 2 x 1 inch shape with a 1-inch tile of 4 x 4 pixels: 2 tiles across.
    AddPatternFilled(1, 1, 2, 1, 0);
    options.dpi = 96; // one user unit per internal unit

    const std::string text = Export();
    const std::string image = Element(text, "image");
    ASSERT_FALSE(image.empty()) << text;
    // 72 dpi at the least: 144 x 72 pixels over 192 x 96 units at (96, 96).
    EXPECT_EQ(Attribute(image, "width"), 144) << image;
    EXPECT_EQ(Attribute(image, "height"), 72);
    EXPECT_NE(image.find("matrix(1.33333"), std::string::npos) << image;
    EXPECT_NE(image.find(",96,96)"), std::string::npos) << image;
    // The outline, inside the clip path of the group that holds the
    // picture, is not filled black.
    const size_t clip = text.find("<clipPath");
    ASSERT_NE(clip, std::string::npos);
    const std::string id = Element(text, "clipPath").substr(Element(text, "clipPath").find("id=\"") + 4);
    const size_t holder = text.find("<g clip-path=\"url(#" + id.substr(0, id.find('"')) + ")\">");
    ASSERT_NE(holder, std::string::npos) << text;
    EXPECT_EQ(text.find("<image", holder), text.find("<image")) << text;
    EXPECT_LT(clip, text.find("<path"));
    EXPECT_EQ(text.find("fill:#000000"), std::string::npos) << text;

    // In Design Space mode the pattern is a plain black fill.
    options.designSpaceCompatible = true;
    const std::string plain = Export("ds.svg");
    EXPECT_EQ(plain.find("<image"), std::string::npos) << plain;
    EXPECT_NE(plain.find("#000000"), std::string::npos) << plain;
}

// Each shape is written with its own fill rule, as the canvas fills it: a
// square inside a square drawn the same way round is a hole by the even-odd
// rule and filled by the nonzero one, in a colour and in a pattern's picture
// alike (rsvg-convert draws the files).
TEST_F(SvgExport, EachShapeFillsByItsOwnRule)
{
    if (!outside::HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    CQN_Image tile; // black
    ASSERT_TRUE(tile.Create(4, 4, 24));
    const fs::path picture = folder / "tile.png";
    ASSERT_TRUE(PngWriteToFile(4, 4, 24, tile.Pixels(), picture.string()));
    PatternFill pattern;
    pattern.stored_file = CQN_FilePath(picture.string());
    pattern.pixel_width = pattern.pixel_height = 4;
    options.dpi = 96; // one pixel per internal unit
    struct Case
    {
        FillType fill;
        FillRule rule;
        bool holeFilled;
    };
    for (const Case& c :
         {Case{FillType::Color, FillRule::EvenOdd, false}, Case{FillType::Color, FillRule::NonZero, true},
          Case{FillType::Pattern, FillRule::EvenOdd, false},
          Case{FillType::Pattern, FillRule::NonZero, true}}) {
        const std::string name =
            fmt::format("rule-{}-{}", static_cast<int>(c.fill), static_cast<int>(c.rule));
        CQN_VeskObject* shape = Add(1, 1, 3, 3);
        (void)shape->GetPathList().AddRect(2 * 96, 2 * 96, 3 * 96, 3 * 96);
        shape->SetFillRule(c.rule);
        if (c.fill == FillType::Pattern) {
            ASSERT_TRUE(shape->SetPatternFill(&pattern));
        } else {
            shape->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
        }
        shape->SetFillType(c.fill);
        (void)Export(name + ".svg");
        const auto ink = outside::Draw((folder / (name + ".svg")).string(), name + ".png");
        ASSERT_TRUE(ink) << name;
        EXPECT_TRUE(ink->At(144, 144)) << name << ": the ring between the squares";
        EXPECT_EQ(ink->At(240, 240), c.holeFilled) << name << ": the inner square";
        (void)shape->RemoveFromParent();
    }
}

TEST_F(SvgExport, APictureInATileIsMovedWithItAndClippedByIt)
{
    CQN_Image green;
    ASSERT_TRUE(green.Create(2, 2, 24));
    auto picture = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(picture->SetImage(green, ImageStoreNew));
    picture->ApplyMatrix(CQN_Matrix(48, 0, 0, 48, 48, 0), TransformStore); // one inch at x 0.5
    ASSERT_TRUE(page->AddObject(std::move(picture)));
    AddTile(0, 0, 96, 96);
    AddTile(96, 0, 192, 96);
    AddTile(192, 0, 288, 96);
    options.tiles = true;
    options.tileList = &page->tile_layout;
    options.dpi = 96;
    (void)Export();

    // Across the first two tiles: in each, shifted to the tile's corner and
    // clipped by a 96-unit square; the third tile holds no picture.
    for (const auto& [name, x] : {std::pair{"a.svg", 48}, std::pair{"a.svg_T02.svg", -48}}) {
        const std::string text = ReadText(folder / name);
        const std::string image = Element(text, "image");
        ASSERT_FALSE(image.empty()) << name;
        EXPECT_NE(image.find(fmt::format(",{},0)", x)), std::string::npos) << name << image;
        const Box frame = PathBox(text);
        EXPECT_NEAR(frame.x0, 0, 1e-6) << name;
        EXPECT_NEAR(frame.x1, 96, 1e-6) << name;
        EXPECT_NE(text.find("clip-path=\"url(#"), std::string::npos) << name;
    }
    EXPECT_EQ(ReadText(folder / "a.svg_T03.svg").find("<image"), std::string::npos);
}

namespace {

// "Selection only" writes what the user selected: a selected group (a bar
// code, a grouped design) with all its shapes, and nothing unselected.
TEST_F(SvgExport, SelectionOnlyWritesTheShapesOfASelectedGroup)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    ASSERT_TRUE(group->AddChild(MakeRect(1, 1, 1, 1)));
    ASSERT_TRUE(group->AddChild(MakeRect(3, 1, 1, 1)));
    CQN_VeskObject* selected = group.get();
    ASSERT_TRUE(page->AddObject(std::move(group)));
    Add(6, 6, 1, 1);
    selected->SetSelected(true, false);
    options.units = 0;
    options.dpi = 96;
    options.selectionOnly = true;
    const std::string text = Export();
    EXPECT_EQ(PathCount(text), 2u) << text;
    // From 1 to 4 inches across, at 96 user units to the inch.
    const Box box = PathBox(text);
    EXPECT_NEAR(box.x0, 96, 1e-6);
    EXPECT_NEAR(box.x1, 384, 1e-6);
    EXPECT_NEAR(box.y1, 192, 1e-6);
}

} // namespace

// Shows a fault: a shape filled with a pattern loses its outline stroke in
// the file. The outline only clips the pattern's picture, so the stroke the
// canvas draws around the picture is not written at all. A white tile shows
// no ink of its own; the 8-pixel black stroke straddles the square's edge at
// x = 96 and must ink the pixels just outside it (rsvg-convert draws the file).
TEST_F(SvgExport, APatternFilledShapeKeepsItsStroke)
{
    if (!outside::HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    CQN_VeskObject* shape = AddPatternFilled(1, 1, 2, 2, 255);
    shape->SetStrokeType(StrokeType::Color);
    shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    ASSERT_TRUE(shape->SetStrokeWidth(8));
    options.dpi = 96; // one pixel per internal unit
    const std::string text = Export("stroked-pattern.svg");
    ASSERT_NE(text.find("<image"), std::string::npos) << text;
    const auto ink = outside::Draw((folder / "stroked-pattern.svg").string(), "stroked-pattern.png");
    ASSERT_TRUE(ink);
    EXPECT_TRUE(ink->At(93, 192)) << "the stroke just left of the left edge\n" << text;
    EXPECT_TRUE(ink->At(192, 93)) << "the stroke just above the top edge";
}

// A filled object's open subpaths are stroked, never filled, as the canvas
// draws them while "Never fill open paths" is on: the open triangle (1, 1),
// (3, 1), (3, 3) inches leaves its centroid bare beside the closed square of
// the same object, which keeps its fill; with the setting off the canvas
// fills open paths and so does the file (rsvg-convert draws it).
TEST_F(SvgExport, OpenSubpathsAreFilledOnlyWhereTheCanvasFillsThem)
{
    if (!outside::HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    KeepNeverFillOpenPaths keep;
    options.dpi = 96; // one pixel per internal unit
    for (const OpenSubpathCase& c : kOpenSubpathCases) {
        CQN_VeskObject* added = AddOpenSubpathCase(*page, c);
        ASSERT_NE(added, nullptr) << c.name;
        const std::string text = Export(std::string(c.name) + ".svg");
        const auto ink =
            outside::Draw((folder / (std::string(c.name) + ".svg")).string(), std::string(c.name) + ".png");
        ASSERT_TRUE(ink) << c.name;
        EXPECT_EQ(ink->At(224, 160), c.centroidFilled) << c.name << ": the triangle's centroid\n" << text;
        EXPECT_EQ(ink->rgb[96 * ink->width + 192], 0u) << c.name << ": the stroke along the first segment";
        if (c.withSquare) {
            EXPECT_EQ(ink->rgb[144 * ink->width + 432], 0xFF0000u) << c.name << ": inside the closed square";
        }
        (void)added->RemoveFromParent();
    }
}
