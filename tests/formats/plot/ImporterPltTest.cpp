// Plot files as plotters and cutters read them: every stroke that the pen
// draws comes in, in the mat's axes, with its top-left at the origin.
#include "formats/plot/ImporterPlt.h"

#include "model/object/Object.h"
#include "model/path/Path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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
        // Y from the next token; a comma and a space read no pair.
        {"PU100 200;PD200,200;", {{{{0, 0}, {100, 0}}}}},
        {"PU100, 200;PD200,200;", {{{{0, 200}, {200, 0}}}}},
        // A bare PU lifts the pen where it is: the next stroke is a new run.
        {"PU0,0;PD100,0;PU;PD100,100;", {{{{0, 100}, {100, 100}}, {{100, 100}, {100, 0}}}}},
        // PA and PR move with the pen as it is.
        {"PU0,0;PD;PA100,0,100,100;", {{{{0, 100}, {100, 100}, {100, 0}}}}},
        {"PU0,0;PD;PR100,0;PU;PR0,100;PD;PR-100,0;", {{{{0, 100}, {100, 100}}, {{100, 0}, {0, 0}}}}},
        // The short pen commands, and lower-case commands are not read.
        {"U0,0 D100,0 D100,100 pu0,0 pd500,500", {{{{0, 100}, {100, 100}, {100, 0}}}}},
        // Numbers: "10-20" is 10; a run past 31 characters keeps its first 31, too large for a coordinate.
        {"PU0,0;PD10-20,0;PD10,1234567890123456789012345678901234567890;",
         {{{{0, 2147483647}, {10, 2147483647}, {10, 0}}}}},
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
