// Plot files and G-code programs of a page: the bytes a plotter or a router
// reads, worked out by hand from the shapes' coordinates.
#include "document/ShapeCodec.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/gcode/ExporterGCode.h"
#include "formats/plot/ExporterPlt.h"
#include "formats/plot/ImporterPlt.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using documentfixtures::MakeRect;

namespace {

// Binary mode keeps \r\n as written, so line ends can be compared. A file that can't be opened
// reads as empty text.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// An open shape of one cubic from (x, y) whose chord runs `length` units to the right.
std::unique_ptr<CQN_VeskObject> MakeCurve(double x, double y, double length)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPath* path = shape->GetPathList().MoveTo(x, y);
    // With the control points at thirds of the chord, the cubic is a straight, evenly paced line.
    // Its length is exactly `length`, so the segment counts below can be worked out by division.
    path->CurveTo(x + length / 3, y, x + 2 * length / 3, y, x + length, y);
    (void)shape->GetPathList().EndPath();
    shape->UpdateVisualBounds();
    return shape;
}

int Count(const std::string& text, const std::string& word)
{
    int n = 0;
    // The plot text has one PD per drawn segment, so counting "PD" counts the segments.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Holds the document, its current page and the options that the tests alter between exports. `doc`
// must be declared before `page`, whose initializer calls it. A test that assigns a new page to
// `page` sends later Add and Plot calls there, so earlier shapes don't enter its counts.
struct PlotExport : ::testing::Test
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    CQN_VeskExportOptions options;
    fs::path folder = fs::temp_directory_path() / "plot-export";

    void SetUp() override
    {
        // Clears what an interrupted run may have left; the failure test relies on the subfolder
        // "missing" not existing.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // ASSERT_TRUE needs a function returning void. On failure it leaves Add, not the calling test.
    void Add(std::unique_ptr<CQN_VeskObject> object) { ASSERT_TRUE(page->AddObject(std::move(object))); }
    std::string Plot()
    {
        CQN_VeskObjectExporterPlt exporter;
        return exporter.Write(doc, *page, options);
    }
};

} // namespace

TEST_F(PlotExport, ASquareWithTheDefaultOptions)
{
    Add(MakeRect(1, 1, 1, 1)); // (96, 96) to (192, 192)
    EXPECT_EQ(
        Plot(),
        "IN;VS32,1;PW0.350,1;P0;PU1016,1016;PD2032,1016;PD2032,2032;PD1016,2032;PD1016,1016;PU0,0;!PG;");
    // The mat is 12 inches each way, 12 x 1016 = 12192 plotter units; the mirrored corners in the
    // next test are measured from that.
    EXPECT_DOUBLE_EQ(options.matWidth, 12);
    EXPECT_DOUBLE_EQ(options.matHeight, 12);

    // Written to a file, it reads back as one closed inch.
    CQN_VeskObjectExporterPlt exporter;
    const fs::path file = folder / "square.plt";
    ASSERT_TRUE(exporter.Export(&doc, page, CQN_FilePath(file.string()), options));
    CQN_VeskObjectImporterPlt importer;
    auto square = importer.Import(CQN_FilePath(file.string()), 0);
    ASSERT_NE(square, nullptr);
    ASSERT_EQ(square->GetPathList().GetCount(), 1u);
    EXPECT_TRUE(square->GetPathList().GetPath(0)->IsClosedOrEndsMeet());
    EXPECT_NEAR(square->GetWidth(), 1.0, 1e-9);
    EXPECT_NEAR(square->GetHeight(), 1.0, 1e-9);
}

TEST_F(PlotExport, OriginCornersUnitsAndThePen)
{
    Add(MakeRect(1, 1, 1, 1));
    // Corner 1 mirrors X, 2 mirrors Y and 3 both, across the 12192-unit mat: 1016 becomes 12192 -
    // 1016 = 11176, and 2032 becomes 10160. The order of the points stays the same. At 40 units to
    // the inch, 96 and 192 become 40 and 80.
    struct Case
    {
        int corner;
        int units;
        const char* moves;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1, 1016, "PU11176,1016;PD10160,1016;PD10160,2032;PD11176,2032;PD11176,1016;"},
             {2, 1016, "PU1016,11176;PD2032,11176;PD2032,10160;PD1016,10160;PD1016,11176;"},
             {3, 1016, "PU11176,11176;PD10160,11176;PD10160,10160;PD11176,10160;PD11176,11176;"},
             {0, 40, "PU40,40;PD80,40;PD80,80;PD40,80;PD40,40;"},
         }) {
        options.originCorner = c.corner;
        options.plotterUnits = c.units;
        const std::string text = Plot();
        EXPECT_NE(text.find(c.moves), std::string::npos) << c.corner << ": " << text;
    }
    // Drops the corner and units left by the last case, so the pen settings are tested on
    // defaults.
    options = {};
    options.penVelocity = 10;
    options.penWidth = 0.25;
    // The 24 characters end with the P of the first PU, just past the header.
    EXPECT_EQ(Plot().substr(0, 24), "IN;VS10,1;PW0.250,1;P0;P");
}

TEST_F(PlotExport, CurvesAreFlattenedByQuality)
{
    // From 1016 to trunc(101 x 1016 / 96) = 1068: 52 plotter units long.
    Add(MakeCurve(96, 96, 5));
    // High quality gives 52 / 10, cut to 5 segments. The lower settings still give three on so
    // short a curve, so quality 7 can't be told from 0 or 1 here.
    for (const auto& [quality, moves] :
         std::initializer_list<std::pair<int, int>>{{2, 5}, {1, 3}, {0, 3}, {7, 3}}) {
        options.curveQuality = quality;
        EXPECT_EQ(Count(Plot(), "PD"), moves) << quality;
    }
    // A straight cubic of exactly 50 plotter units (96 to the inch here) is
    // five segments of 10 at high quality.
    page = doc.AddNewPage();
    Add(MakeCurve(96, 96, 50));
    options.plotterUnits = 96;
    options.curveQuality = 2;
    EXPECT_EQ(Count(Plot(), "PD"), 5);
    options.plotterUnits = 1016;
    page = doc.AddNewPage();
    Add(MakeCurve(96, 96, 20)); // to trunc(116 x 1016 / 96) = 1227: 211 units
    // 211 units are long enough to separate the settings: 211 / 10 is cut to 21 at quality 2, and
    // -1 gives the same five segments as 0.
    for (const auto& [quality, moves] :
         std::initializer_list<std::pair<int, int>>{{2, 21}, {1, 7}, {0, 5}, {-1, 5}}) {
        options.curveQuality = quality;
        EXPECT_EQ(Count(Plot(), "PD"), moves) << quality;
    }
}

TEST_F(PlotExport, AnEmptyPageAndAFailedWrite)
{
    EXPECT_EQ(Plot(), "IN;VS32,1;PW0.350,1;P0;PU0,0;!PG;");
    const fs::path kept = folder / "kept.plt";
    // The temporary stream closes at the end of this statement, so "old" is on disk before the
    // exports run.
    std::ofstream(kept) << "old";
    CQN_VeskObjectExporterPlt exporter;
    EXPECT_FALSE(exporter.Export(&doc, nullptr, CQN_FilePath(kept.string()), options));
    EXPECT_FALSE(exporter.Export(&doc, page, CQN_FilePath((folder / "missing" / "a.plt").string()), options));
    EXPECT_FALSE(exporter.Export(&doc, page, CQN_FilePath(folder.string()), options)); // a folder
    // The refused export with a null page must not have truncated the existing file.
    EXPECT_EQ(ReadBytes(kept), "old");
    CQN_VeskObjectExporterGCode gcode;
    EXPECT_FALSE(gcode.Export(&doc, page, CQN_FilePath((folder / "missing" / "a.nc").string()), options));
}

TEST_F(PlotExport, GCodeOfASquare)
{
    Add(MakeRect(1, 1, 1, 1));
    const fs::path file = folder / "square.nc";
    CQN_VeskObjectExporterGCode exporter;
    ASSERT_TRUE(exporter.Export(&doc, page, CQN_FilePath(file.string()), options));
    // Coordinates are millimetres from the square's own lower-left corner, with Y upwards, so its
    // place on the page drops out. The path starts at the top left, X0 Y25.4, one inch up. Export
    // ends lines with \r\n, while the text from Write in the next test has plain \n.
    EXPECT_EQ(ReadBytes(file), "( Vesklund )\r\nG54\r\nG21\r\nG90\r\n"
                               "G00 Z2.000\r\nG00 X0.000 Y25.400\r\nG01 Z2.000 F1000\r\n"
                               "G01 X25.400 Y25.400\r\nG01 X25.400 Y0.000\r\nG01 X0.000 Y0.000\r\n"
                               "G01 X0.000 Y25.400\r\nM05\r\nM30\r\n");

    // A decimal-comma locale changes no byte.
    const std::string before = ReadBytes(file);
    // setlocale returns null and changes nothing if the locale isn't installed. The comparison
    // then passes without testing a decimal comma, which the message below reports.
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    ASSERT_TRUE(exporter.Export(&doc, page, CQN_FilePath(file.string()), options));
    // The locale is process-wide, so it goes back to "C" before later tests format or parse
    // numbers.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ReadBytes(file), before) << (german != nullptr ? "de_DE" : "no German locale here");
}

TEST_F(PlotExport, GCodeKeepsFractionsAndFlattensCurves)
{
    // Anchors keep their fractions: a square from 96.5 gives no rounding error.
    Add(MakeRect(96.5 / 96, 1, 1, 1));
    options.feed = 500;
    options.cutHeight = -1.5;
    options.travelHeight = 5;
    CQN_VeskObjectExporterGCode exporter;
    std::string text = exporter.Write(doc, *page, options);
    EXPECT_NE(text.find("G00 Z5.000\nG00 X0.000 Y25.400\nG01 Z-1.500 F500\nG01 X25.400 Y25.400\n"),
              std::string::npos)
        << text;
    page = doc.AddNewPage();
    Add(MakeCurve(96, 96, 2.5));
    text = exporter.Write(doc, *page, options);
    // "G01 X" leaves out the G01 Z plunge and the G00 travel, so it counts the cutting segments
    // alone.
    EXPECT_EQ(Count(text, "G01 X"), 3) << text;
    page = doc.AddNewPage();
    Add(MakeCurve(96, 96, 10.7));
    text = exporter.Write(doc, *page, options);
    // 10.7 units give ten segments, the whole units of the length, whereas the 2.5-unit curve
    // above still gets three.
    EXPECT_EQ(Count(text, "G01 X"), 10) << text;
    EXPECT_NE(text.find("G01 X2.831 Y0.000\nM05"), std::string::npos) << text; // 10.7 / 96 * 25.4
}
