// Plot files as plotters and cutters read them: every stroke that the pen
// draws comes in, in the mat's axes, with its top-left at the origin.
#include "formats/plot/ImporterPlt.h"

#include "model/font/FontSet.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double k = 96.0 / 1016.0; // internal units per plotter unit

using Polyline = std::vector<std::pair<double, double>>;
using Shape = std::vector<Polyline>;

void CollectShapes(CQN_VeskObject& object, std::vector<Shape>& out)
{
    if (object.children.empty()) {
        Shape shape;
        for (const auto& entry : object.GetPathList().Paths()) {
            const CQN_VeskPath* path = entry.get();
            Polyline line;
            for (std::size_t i = 0; i < path->GetNodeCount(); ++i)
                if (path->GetNode(i)->IsAnchor())
                    line.emplace_back(path->GetNode(i)->x, path->GetNode(i)->y);
            shape.push_back(line);
        }
        out.push_back(shape);
        return;
    }
    for (const auto& child : object.children)
        CollectShapes(*child, out);
}

std::string Describe(const std::vector<Shape>& shapes)
{
    std::string text;
    for (const Shape& shape : shapes) {
        text += "[";
        for (const Polyline& line : shape) {
            text += "(";
            for (const auto& [x, y] : line)
                text += std::to_string(x / k) + "," + std::to_string(y / k) + " ";
            text += ")";
        }
        text += "] ";
    }
    return text;
}

struct Case
{
    const char* file;
    /// Shapes, subpaths and anchors on the mat in plotter units, worked out
    /// by hand: plotter X runs right, plotter Y up, the top-left moved to 0, 0.
    std::vector<Shape> expected;
};

void Expect(const Case& c, std::unique_ptr<CQN_VeskObject> result)
{
    ASSERT_NE(result, nullptr) << c.file;
    std::vector<Shape> shapes;
    CollectShapes(*result, shapes);
    ASSERT_EQ(shapes.size(), c.expected.size()) << c.file << ": " << Describe(shapes);
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        ASSERT_EQ(shapes[s].size(), c.expected[s].size()) << c.file << ": " << Describe(shapes);
        for (std::size_t p = 0; p < shapes[s].size(); ++p) {
            ASSERT_EQ(shapes[s][p].size(), c.expected[s][p].size()) << c.file << ": " << Describe(shapes);
            for (std::size_t n = 0; n < shapes[s][p].size(); ++n) {
                EXPECT_NEAR(shapes[s][p][n].first, c.expected[s][p][n].first * k, 1e-6)
                    << c.file << ": " << Describe(shapes);
                EXPECT_NEAR(shapes[s][p][n].second, c.expected[s][p][n].second * k, 1e-6)
                    << c.file << ": " << Describe(shapes);
            }
        }
    }
}

/// The program's single-line font as the process's fonts while a plot is
/// read, as the window reads labels; it outlives what it read.
struct LabelFont
{
    LabelFont()
    {
        const char* source = std::getenv("VARDENO_SOURCE_DIR");
        loaded =
            source != nullptr &&
            fonts.LoadFontFiles(CQN_FilePath(std::string(source) + "/resources/fonts/single-line"), nullptr);
    }
    std::unique_ptr<CQN_VeskObject> Import(std::string_view plot)
    {
        SetProcessFontSet(&fonts);
        CQN_VeskObjectImporterPlt importer;
        auto read = importer.ImportText(plot);
        SetProcessFontSet(nullptr);
        return read;
    }
    FontSet fonts;
    bool loaded = false;
};

} // namespace

TEST(PlotImport, PenStrokesBecomeShapesInTheMatsAxes)
{
    const std::vector<Case> cases{
        // Right and then up on the mat.
        {"IN;PU0,0;PD1016,0;PD1016,1016;PU0,0;", {{{{0, 1016}, {1016, 1016}, {1016, 0}}}}},
        // The point after PG has no shape; the run after the next pen-up starts one.
        {"PU0,0;PD100,0;PG;PD200,0;PU300,0;PD400,0;", {{{{0, 0}, {100, 0}}}, {{{300, 0}, {400, 0}}}}},
        // Every pair of a command is read.
        {"PD10,20,30,40;", {{{{0, 40}, {10, 20}, {30, 0}}}}},
        // Relative moves add to the last position.
        {"PR;PU10,10;PD10,0;", {{{{0, 0}, {10, 0}}}}},
        // Parameters are separated by commas, spaces or both.
        {"PU100 200;PD200,200;", {{{{0, 0}, {100, 0}}}}},
        {"PU100, 200;PD200,200;", {{{{0, 0}, {100, 0}}}}},
        // A bare PU lifts the pen where it is: the next stroke is a new run.
        {"PU0,0;PD100,0;PU;PD100,100;", {{{{0, 100}, {100, 100}}, {{100, 100}, {100, 0}}}}},
        // PA and PR move with the pen as it is.
        {"PU0,0;PD;PA100,0,100,100;", {{{{0, 100}, {100, 100}, {100, 0}}}}},
        {"PU0,0;PD;PR100,0;PU;PR0,100;PD;PR-100,0;", {{{{0, 100}, {100, 100}}, {{100, 0}, {0, 0}}}}},
        // The short pen commands, in either case.
        {"U0,0 D100,0 D100,100 u0,0 d500,500", {{{{0, 500}, {100, 500}, {100, 400}}, {{0, 500}, {500, 0}}}}},
        // Numbers: a sign starts the next one, so "10-20" is 10 and -20, and a
        // last lone number is no pair; a run past 31 characters keeps its
        // first 31, too large for a coordinate.
        {"PU0,0;PD10-20,0;PD10,1234567890123456789012345678901234567890;",
         {{{{0, 2147483647}, {10, 2147483667}, {10, 0}}}}},
        // A second TB section is shifted along X by its third value and 100
        // internal units; the third section is not read.
        {"TB0,0,2032,0;PU0,0;PD1016,0;PG;TB0,0,2032,0;PU0,0;PD1016,0;PG;TB0,0,2032,0;PU0,0;PD1016,0;PG;",
         {{{{0, 0}, {1016, 0}}}, {{{2032 + 100 / k, 0}, {3048 + 100 / k, 0}}}}},
    };
    for (const Case& c : cases) {
        CQN_VeskObjectImporterPlt importer;
        Expect(c, importer.ImportText(c.file));
    }
}

TEST(PlotImport, CommandsAsPlottersTakeThem)
{
    const std::vector<Case> cases{
        // Commands without separators, the pen command's pairs after it.
        {"SP1PA1000,100PD2500,100", {{{{0, 0}, {1500, 0}}}}},
        {"IN;SP1;PU1000,100PD2500,100,2500,600;PU", {{{{0, 500}, {1500, 500}, {1500, 0}}}}},
        // Spaces between everything, and decimals.
        {"PU 0 0 PD 100.5 0 100.5 50.25", {{{{0, 50.25}, {100.5, 50.25}, {100.5, 0}}}}},
        {"PU0,0;PD100.5,+200.;PD.5,50;", {{{{0, 200}, {100.5, 0}, {0.5, 150}}}}},
        // Relative moves in a run of their own pairs.
        {"PU0,0;PD;PR100,0,0,100;", {{{{0, 100}, {100, 100}, {100, 0}}}}},
        // SC maps user units onto P1 and P2: an inch square of ten units.
        {"IP0,0,1016,1016;SC0,10,0,10;PU0,0;PD10,0,10,10;", {{{{0, 1016}, {1016, 1016}, {1016, 0}}}}},
        // Relative user units scale too; IP after SC moves the picture.
        {"SC0,10,0,10;IP0,0,1016,1016;PU0,0;PD;PR10,0;", {{{{0, 0}, {1016, 0}}}}},
        // Isotropic: the smaller factor (100), centred on the longer side.
        {"IP0,0,2000,1000;SC0,10,0,10,1;PU0,0;PD10,10,0,10;", {{{{0, 1000}, {1000, 0}, {0, 0}}}}},
        // Point factor: 2 plotter units per user unit from user (5, 5).
        {"IP100,100;SC5,2,5,2,2;PU5,5;PD55,5;", {{{{0, 0}, {100, 0}}}}},
        // Without IP a plot's user units are plotter units, as the program that wrote it counted them.
        {"SC0,100,0,100;PU0,0;PD100,0;", {{{{0, 0}, {100, 0}}}}},
        {"SC0,100,0,50,1;PU0,0;PD100,0,100,50;", {{{{0, 50}, {100, 50}, {100, 0}}}}},
        // SC without numbers, and IN, end the scaling.
        {"SC0,10,0,10;SC;PU0,0;PD10,0;", {{{{0, 0}, {10, 0}}}}},
        // Arcs: a quarter about the origin, counterclockwise in chords of 45
        // degrees, and a half turn about a centre given relative to the pen.
        {"PU100,0;PD;AA0,0,90,45;",
         {{{{100, 100},
            {100 * std::cos(std::numbers::pi / 4), 100 - 100 * std::sin(std::numbers::pi / 4)},
            {0, 0}}}}},
        {"PU100,0;PD;AR-100,0,180,90;", {{{{200, 100}, {100, 0}, {0, 100}}}}},
        // With the pen up an arc only moves it.
        {"PU100,0;AA0,0,90;PD0,200;", {{{{0, 100}, {0, 0}}}}},
    };
    for (const Case& c : cases) {
        CQN_VeskObjectImporterPlt importer;
        Expect(c, importer.ImportText(c.file));
    }
}

TEST(PlotImport, AGnuplotPlotComesInAtTheSizeItWasDrawnFor)
{
    // gnuplot scales its plots to SC0,10000,0,7500 and gives no IP; its frame and curve run from
    // 75 to 9909 across and 60 to 7439 up in the file, 9.68 by 7.26 inches.
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream file(std::string(source) + "/tests/formats/plot/data/gnuplot-frame.plt", std::ios::binary);
    const std::string plot((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(plot.empty());
    CQN_VeskObjectImporterPlt importer;
    const auto result = importer.ImportText(plot);
    ASSERT_NE(result, nullptr);
    const CQN_VeskBounds bounds = result->GetBounds();
    EXPECT_NEAR(bounds.Width(), (9909 - 75) * k, 0.5);
    EXPECT_NEAR(bounds.Height(), (7439 - 60) * k, 0.5);
}

TEST(PlotImport, CirclesAreClosedAndThePenStaysAtTheCentre)
{
    // A circle of 100 about (500, 500) whatever the pen, then a stroke from the centre.
    CQN_VeskObjectImporterPlt importer;
    auto shape = importer.ImportText("PU500,500;CI100;PD500,800;");
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetPathList().GetCount(), 2u);
    EXPECT_TRUE(shape->GetPathList().GetPath(0)->IsClosedOrEndsMeet());
    const CQN_VeskBounds box = shape->GetBounds();
    EXPECT_NEAR(box.Width(), 200 * k, 1e-6);
    EXPECT_NEAR(box.Height(), 400 * k, 1e-6); // from 400 up to 800
    std::vector<Shape> shapes;
    CollectShapes(*shape, shapes);
    EXPECT_EQ(shapes[0][0].size(), 73u); // chords of 5 degrees, back to the start
    EXPECT_EQ(shapes[0][1].size(), 2u);

    // A chord angle is held at half a degree, however small the file asks for.
    CQN_VeskObjectImporterPlt fine;
    auto circle = fine.ImportText("PU0,0;CI100,0.0001;");
    ASSERT_NE(circle, nullptr);
    CollectShapes(*circle, shapes = {});
    EXPECT_GE(shapes[0][0].size(), 700u);
    EXPECT_LE(shapes[0][0].size(), 721u);
}

TEST(PlotImport, LabelsComeInAsSingleLineText)
{
    LabelFont fonts;
    ASSERT_TRUE(fonts.loaded);
    // A stroke, and a label of characters 1 cm high at its end.
    auto group = fonts.Import("IN;SI0.5,1;PU0,0;PD1016,0;LBTOIL\x03PU;PD1016,1016;");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 2u);
    CQN_VeskObject& text = *group->Children()[1];
    EXPECT_EQ(text.kind, ObjectKind::Text);
    EXPECT_EQ(text.Children().size(), 4u);
    const CQN_VeskBounds box = text.GetBounds(), all = group->GetBounds();
    // Capitals of about a centimetre, standing on the stroke's end.
    EXPECT_NEAR(box.Height(), 96 / 2.54, 96 / 2.54 * 0.25);
    EXPECT_NEAR(box.y1, all.y1, 96 / 2.54 * 0.1);
    EXPECT_NEAR(box.x0, all.x0 + 96, 96 / 2.54 * 0.2);
    // The pen went on after the label: the last stroke starts past it.
    EXPECT_GT(all.Width(), 96 + 96 / 2.54);

    // DI 0,1 runs the label upwards: taller than wide, standing on its start.
    auto up = fonts.Import("IN;SI0.5,1;DI0,1;PU0,0;PD1016,0;LBTOIL\x03");
    ASSERT_NE(up, nullptr);
    ASSERT_EQ(up->Children().size(), 2u);
    const CQN_VeskBounds upright = up->Children()[1]->GetBounds();
    EXPECT_GT(upright.Height(), 2 * upright.Width());
    EXPECT_NEAR(upright.y1, up->GetBounds().y1, 96 / 2.54 * 0.1);

    // Without a font a label is left out; the strokes still come in.
    CQN_VeskObjectImporterPlt bare;
    auto strokes = bare.ImportText("PU0,0;PD100,0;LBNO FONT\x03");
    ASSERT_NE(strokes, nullptr);
    EXPECT_EQ(strokes->kind, ObjectKind::Shape);
}

// A plot with labels comes in with the left-top of all it draws, labels
// included, at the origin of the mat, whichever way its labels run.
TEST(PlotImport, APlotWithLabelsStartsAtTheOrigin)
{
    LabelFont fonts;
    ASSERT_TRUE(fonts.loaded);
    for (const char* plot :
         {"IN;SI0.5,1;PU0,0;PD1016,0;PU0,0;LBTOIL\x03", "IN;SI0.5,1;PU0,0;PD1016,0;DI0,1;LBTOIL\x03",
          "IN;SI0.5,1;PU0,0;DI0,1;LBTOIL\x03"}) {
        auto group = fonts.Import(plot);
        ASSERT_NE(group, nullptr) << plot;
        group->UpdateVisualBounds();
        const CQN_VeskBounds all = group->GetBounds();
        EXPECT_NEAR(all.x0, 0, 1e-6) << plot;
        EXPECT_NEAR(all.y0, 0, 1e-6) << plot;
    }
}

// A label takes the character width of SI: its characters fill cells 1.5
// widths apart instead of keeping the font's own proportions.
TEST(PlotImport, LabelsTakeTheCharacterWidth)
{
    LabelFont fonts;
    ASSERT_TRUE(fonts.loaded);
    // Eight characters 0.5 cm wide: seven cells of 0.75 cm and the last
    // character, 5.75 cm in all, as hp2xx draws them.
    auto group = fonts.Import("IN;SI0.5,0.5;PU0,0;LBLINTLINT\x03PU0,0;PD1016,0;");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 2u);
    const CQN_VeskBounds box = group->Children()[1]->GetBounds();
    EXPECT_NEAR(box.Width(), 5.75 * 96 / 2.54, 5.75 * 96 / 2.54 * 0.05);
}

// A plot's digits and letters keep their shapes: the single-line font that
// labels use holds every printable ASCII character, not a missing-glyph box.
TEST(PlotImport, LabelCharactersKeepTheirShapes)
{
    LabelFont fonts;
    ASSERT_TRUE(fonts.loaded);
    auto group = fonts.Import("IN;SI0.5,1;PU0,0;PD1016,0;LBE15\x03");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 2u);
    const CQN_VeskObject& text = *group->Children()[1];
    ASSERT_EQ(text.Children().size(), 3u);
    // Each character is drawn with open strokes, as a single-line font draws
    // them; none is the closed rectangle that stands for a missing glyph.
    for (const auto& glyph : text.Children()) {
        const CQN_VeskPathList& paths = glyph->GetPathList();
        ASSERT_GT(paths.GetCount(), 0u) << glyph->name.ToUtf8();
        bool open = false;
        for (std::size_t i = 0; i < paths.GetCount(); ++i)
            open = open || !paths.GetPath(i)->IsClosedOrEndsMeet();
        EXPECT_TRUE(open) << glyph->name.ToUtf8();
    }
}

TEST(PlotImport, ALabelsBaselineStandsOnThePenWhateverHangsBelowIt)
{
    LabelFont fonts;
    ASSERT_TRUE(fonts.loaded);
    auto group = fonts.Import("IN;SI0.5,1;PU0,0;PD1016,0;LBTg\x03");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 2u);
    const CQN_VeskBounds stroke = group->Children()[0]->GetBounds();
    const CQN_VeskObject& text = *group->Children()[1];
    ASSERT_EQ(text.Children().size(), 2u);
    // The capital stands on the stroke's line and starts at its end; the
    // descender hangs below the line.
    const CQN_VeskBounds t = text.Children()[0]->GetBounds(), g = text.Children()[1]->GetBounds();
    EXPECT_NEAR(t.y1, stroke.y1, 0.5);
    EXPECT_NEAR(t.x0, stroke.x1, 96 / 2.54 * 0.2);
    EXPECT_GT(g.y1, stroke.y1 + 96 / 2.54 * 0.2);
}

TEST(PlotImport, GpglPairsAreNotExchanged)
{
    const Case c{"M0,0\x03"
                 "D1016,0,1016,1016\x03",
                 {{{{0, 1016}, {0, 0}, {1016, 0}}}}};
    CQN_VeskObjectImporterPlt importer;
    Expect(c, importer.ImportGpglText(c.file));
    CQN_VeskObjectImporterPlt mover;
    EXPECT_EQ(mover.ImportGpglText("M0,0\x03M100,100\x03"), nullptr);
}

TEST(PlotImport, NamedGroupsClosedPathsAndFilesThatDrawNothing)
{
    CQN_VeskObjectImporterPlt named;
    auto group = named.ImportText("TCLayer1;PU0,0;PD100,0;PG;");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name.ToUtf8(), "TCLayer1");
    ASSERT_EQ(group->children.size(), 1u);

    for (const char* nothing : {"PU0,0;PU100,100;", "", "IN;SP1;", "TCEmpty;PU0,0;"}) {
        CQN_VeskObjectImporterPlt importer;
        EXPECT_EQ(importer.ImportText(nothing), nullptr) << nothing;
    }

    // The square the plot export writes comes back as one closed inch.
    const std::string square =
        "IN;VS32,1;PW0.350,1;P0;PU1016,1016;PD2032,1016;PD2032,2032;PD1016,2032;PD1016,1016;PU0,0;!PG;";
    const std::string path = ::testing::TempDir() + "square.plt";
    std::ofstream(path) << square;
    CQN_VeskObjectImporterPlt importer;
    auto shape = importer.Import(CQN_FilePath(path), 0);
    std::remove(path.c_str());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->name.ToUtf8(), "square.plt");
    ASSERT_EQ(shape->GetPathList().GetCount(), 1u);
    EXPECT_TRUE(shape->GetPathList().GetPath(0)->IsClosedOrEndsMeet());
    const CQN_VeskBounds box = shape->GetBounds();
    EXPECT_NEAR(box.x0, 0, 1e-6);
    EXPECT_NEAR(box.y0, 0, 1e-6);
    EXPECT_NEAR(box.x1 - box.x0, 96, 1e-6);
    EXPECT_NEAR(box.y1 - box.y0, 96, 1e-6);
    EXPECT_EQ(importer.Import(CQN_FilePath(path), 0), nullptr); // gone
}

TEST(PlotImport, APlotPastTheImportBudgetIsRefusedAsTooLarge)
{
    // 20,000 circles of 721 points each, and a label of 40,000 characters:
    // each would take far more than one import may hold.
    std::string circles = "IN;SP1;PU0,0;";
    for (int i = 0; i < 20000; ++i)
        circles += "CI10,0.5;";
    const std::string label = "IN;SP1;PU0,0;LB" + std::string(40000, 'I') + "\x03";
    for (const std::string& file : {circles, label}) {
        CQN_VeskObjectImporterPlt importer;
        EXPECT_EQ(importer.ImportText(file), nullptr);
        EXPECT_EQ(importer.importStatus, kImportTooLarge);
        // The importer serves the next file afresh.
        EXPECT_NE(importer.ImportText("IN;SP1;PU0,0;CI10,0.5;"), nullptr);
        EXPECT_EQ(importer.importStatus, 0);
    }
}

// Command letters may be written in either case: hp2xx draws the lower-case
// file as the same right-then-up stroke as its upper-case twin. A label's
// text keeps its own case.
TEST(PlotImport, LowerCaseCommandsDrawAsUpperCaseOnes)
{
    CQN_VeskObjectImporterPlt upper, lower;
    auto expected = upper.ImportText("IN;PU0,0;PD1016,0;PD1016,1016;PU0,0;");
    auto read = lower.ImportText("in;pu0,0;pd1016,0;pd1016,1016;pu0,0;");
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(read, nullptr);
    std::vector<Shape> want, got;
    CollectShapes(*expected, want);
    CollectShapes(*read, got);
    EXPECT_EQ(got, want);

    LabelFont fonts;
    ASSERT_TRUE(fonts.loaded);
    auto upperLabel = fonts.Import("IN;SI0.5,1;PU0,0;PD1016,0;LBTg\x03");
    auto lowerLabel = fonts.Import("in;si0.5,1;pu0,0;pd1016,0;lbTg\x03");
    ASSERT_NE(upperLabel, nullptr);
    ASSERT_NE(lowerLabel, nullptr);
    CollectShapes(*upperLabel, want = {});
    CollectShapes(*lowerLabel, got = {});
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.size(), 3u); // the stroke, T and g
}
