#include "formats/pdf/PdfFixture.h"

#include "../CutRuns.h"

#include "formats/pdf/ImporterPdf.h"
#include "foundation/files/FilePath.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"
#include "imaging/Image.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGlyph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

using namespace pdffixture;

namespace {

std::unique_ptr<CQN_VeskObject> Import(const std::string& pdf, const std::string& name = "page.pdf",
                                       uint32_t flags = 0)
{
    CQN_VeskObjectImporterPdf importer;
    return importer.ImportPage(Write(name, pdf), 0, flags);
}

void Shapes(CQN_VeskObject& object, std::vector<CQN_VeskObject*>& out)
{
    if (object.kind == ObjectKind::Shape)
        out.push_back(&object);
    for (const auto& child : object.Children())
        Shapes(*child, out);
}

std::vector<CQN_VeskObject*> ShapesOf(CQN_VeskObject& object)
{
    std::vector<CQN_VeskObject*> out;
    Shapes(object, out);
    return out;
}

double StrokeWidthOf(CQN_VeskObject& shape)
{
    double width = 0;
    (void)shape.GetStrokeWidth(width);
    return width;
}

/// The user's dash set, for the length of a test that reads dashed lines.
struct DashSet
{
    DashSet() { (void)CreateUserStrokeDashSet(); }
    ~DashSet() { DeleteStrokeDashSets(); }
    DashSet(const DashSet&) = delete;
    DashSet& operator=(const DashSet&) = delete;
};

/// The one outline that clips the page's first object, or none when that is
/// no clip group of one outline.
CQN_VeskObjectShape* SingleClipOutline(CQN_VeskObject& page)
{
    if (page.Children().empty())
        return nullptr;
    CQN_VeskObject* clip = page.Children()[0].get();
    if (clip->GetClip() != ClipMode::Parent || clip->Children().empty())
        return nullptr;
    CQN_VeskObject* folder = clip->Children().back().get();
    if (folder->GetChildCount() != 1u)
        return nullptr;
    return dynamic_cast<CQN_VeskObjectShape*>(folder->Children()[0].get());
}

TEST(ImporterPdf, FilledSquareBecomesOneInchAtTheOriginNamedAfterTheFile)
{
    auto group = Import(OnePage("100 100 72 72 re f"), "square.pdf");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name.ToUtf8(), "square.pdf");
    const auto shapes = ShapesOf(*group);
    ASSERT_EQ(shapes.size(), 1u);
    const CQN_VeskBounds b = shapes[0]->GetBounds();
    EXPECT_NEAR(b.x0, 0, 1e-6);
    EXPECT_NEAR(b.y0, 0, 1e-6);
    EXPECT_NEAR(b.Width(), 96, 1e-6);
    EXPECT_NEAR(b.Height(), 96, 1e-6);
    FillType fill = FillType::None;
    (void)shapes[0]->GetFillType(fill);
    EXPECT_EQ(fill, FillType::Color);
}

TEST(ImporterPdf, StrokeWidthsFollowTheMatrixScale)
{
    struct Case
    {
        const char* content;
        double width;
        const char* resources = "<< >>";
    };
    // The width is in user space when the path is stroked (the PDF reference,
    // line width): a matrix set after w scales it too, and so it does a
    // width from an extended graphics state.
    for (const Case& c : std::initializer_list<Case>{
             {"2 w 0 0 m 100 0 l S", 8.0 / 3},
             {"1 0 0 1 100 200 cm 2 w 0 0 m 100 0 l S", 8.0 / 3},
             {"0.7071068 0.7071068 -0.7071068 0.7071068 0 0 cm 2 w 0 0 m 100 0 l S", 8.0 / 3},
             {"3 0 0 3 0 0 cm 2 w 0 0 m 100 0 l S", 8.0},
             {"2 w 3 0 0 3 0 0 cm 0 0 m 100 0 l S", 8.0},
             {"/G1 gs 2 0 0 2 0 0 cm 0 0 m 100 0 l S", 16.0, "<< /ExtGState << /G1 << /LW 6 >> >> >>"},
             {"3 0 0 3 0 0 cm 0 0 m 100 0 l S", 4.0},
             {"0 w 0 0 m 100 0 l S", 0.5 * 4 / 3},
         }) {
        auto group = Import(OnePage(c.content, c.resources));
        ASSERT_NE(group, nullptr);
        const auto shapes = ShapesOf(*group);
        ASSERT_EQ(shapes.size(), 1u) << c.content;
        EXPECT_NEAR(StrokeWidthOf(*shapes[0]), c.width, 1e-4) << c.content;
    }
}

TEST(ImporterPdf, DashLengthsFollowTheMatrixWhenStroked)
{
    // Like the width, a dash array is in user space when the path is stroked:
    // pdftoppm at 96 dpi draws each of these with dashes of the pixels given,
    // fractions of a pixel included: a length is 4/3 of its points, unrounded.
    const DashSet dashes;
    struct Case
    {
        const char* content;
        double on, off; ///< internal units (pixels at 96 dpi)
    };
    for (const Case& c : std::initializer_list<Case>{
             {"[12 6] 0 d 4 w 100 100 m 190 100 l S", 16, 8},
             {"[12 6] 0 d 4 w 2 0 0 2 0 0 cm 50 50 m 95 50 l S", 32, 16},
             {"2 0 0 2 0 0 cm [12 6] 0 d 4 w 0.5 0 0 0.5 0 0 cm 100 100 m 190 100 l S", 16, 8},
             {"q 2 0 0 2 0 0 cm [3 3] 0 d Q [12 6] 0 d 100 100 m 190 100 l S", 16, 8},
             {"[2.5 1.5] 0 d 1 w 100 100 m 190 100 l S", 10.0 / 3, 2},
             {"[5 5] 0 d 4 w 10 50 m 590 50 l S", 20.0 / 3, 20.0 / 3},
             {"10 0 0 10 0 0 cm [0.6 0.3] 0 d 0.2 w 2 10 m 28 10 l S", 8, 4},
         }) {
        auto group = Import(OnePage(c.content));
        ASSERT_NE(group, nullptr) << c.content;
        const auto shapes = ShapesOf(*group);
        ASSERT_EQ(shapes.size(), 1u) << c.content;
        const StrokeDash* dash = shapes[0]->GetStrokeDash();
        ASSERT_NE(dash, nullptr) << c.content;
        ASSERT_EQ(dash->count, 2) << c.content;
        EXPECT_NEAR(dash->lengths[0], c.on, 1e-9) << c.content;
        EXPECT_NEAR(dash->lengths[1], c.off, 1e-9) << c.content;
    }
}

// An odd dash array repeats, each length once a dash and once a gap (the PDF
// reference, line dash pattern): [5] is [5 5], [1 2 3] is [1 2 3 1 2 3]. The
// pattern keeps the whole cycle, so that it has as many dashes as gaps and
// stays the same when it is stored and read. A cycle longer than ten keeps
// its first nine lengths, and the tenth, a gap, runs to the end of the
// cycle: [1 2 3 4 5 6 7] has a period of 56, and so has the pattern.
TEST(ImporterPdf, AnOddDashArrayKeepsItsWholeCycle)
{
    const DashSet dashes;
    for (const auto& [array, points] : std::initializer_list<std::pair<const char*, std::vector<double>>>{
             {"[5]", {5, 5}},
             {"[1 2 3]", {1, 2, 3, 1, 2, 3}},
             {"[1 2 3 4 5]", {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}},
             {"[1 2 3 4 5 6 7]", {1, 2, 3, 4, 5, 6, 7, 1, 2, 3 + 4 + 5 + 6 + 7}},
             {"[1 2 3 4 5 6 7 8 9]", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9}},
         }) {
        auto group = Import(OnePage(std::string(array) + " 0 d 4 w 10 50 m 590 50 l S"));
        ASSERT_NE(group, nullptr) << array;
        const auto shapes = ShapesOf(*group);
        ASSERT_EQ(shapes.size(), 1u) << array;
        const StrokeDash* dash = shapes[0]->GetStrokeDash();
        ASSERT_NE(dash, nullptr) << array;
        ASSERT_EQ(dash->count, static_cast<int>(points.size())) << array;
        for (size_t k = 0; k < points.size(); ++k)
            EXPECT_NEAR(dash->lengths[k], points[k] * 4 / 3, 1e-9) << array << " length " << k;
        StrokeDash stored = *dash;
        stored.Normalize();
        EXPECT_TRUE(stored.Equals(*dash)) << array;
    }
}

// Dash cycles longer than a pattern holds, on a line of ten periods: every
// dash the cut makes is one the file draws, at the same place and of the same
// length, and each period starts with the file's first dash. The file's
// dashes (start and length within the period) are worked by hand from the
// PDF rule that an odd array repeats; pdftoppm draws them so.
TEST(ImporterPdf, ALongDashCycleIsCutInTheFilesRhythm)
{
    const DashSet dashes;
    struct Case
    {
        const char* array;
        double period;
        std::vector<std::pair<double, double>> drawn; ///< start, length
    };
    for (const Case& c : std::initializer_list<Case>{
             {"[1 2 3 4 5 6 7]", 56, {{0, 1}, {3, 3}, {10, 5}, {21, 7}, {29, 2}, {34, 4}, {43, 6}}},
             {"[2 1 2 1 2 1 2 1 2 1 4 4]", 23, {{0, 2}, {3, 2}, {6, 2}, {9, 2}, {12, 2}, {15, 4}}},
         }) {
        const std::string content = std::string("1 w 0 J ") + c.array + " 0 d 10 50 m " +
                                    std::to_string(10 + 10 * c.period) + " 50 l S";
        const auto runs = fixture::CutRunsOf(Import(OnePage(content)));
        ASSERT_FALSE(runs.empty()) << c.array;
        const double perPoint = 1016.0 / 72;
        const int x0 = runs.front().from.first;
        std::vector<bool> periodStarts(10, false);
        for (const auto& run : runs) {
            ASSERT_FALSE(run.to.empty()) << c.array;
            const double start = (run.from.first - x0) / perPoint;
            const double length = (run.to.back().first - run.from.first) / perPoint;
            double within = std::fmod(start, c.period);
            if (within > c.period - 0.2)
                within -= c.period; // a period's start, a rounding early
            const bool theFiles = std::any_of(c.drawn.begin(), c.drawn.end(), [&](const auto& d) {
                return std::abs(d.first - within) < 0.2 && std::abs(d.second - length) < 0.2;
            });
            EXPECT_TRUE(theFiles) << c.array << ": a dash of " << length << " at " << start;
            const long k = std::lround(start / c.period);
            if (k >= 0 && k < 10 && std::abs(start - k * c.period) < 0.2)
                periodStarts[size_t(k)] = true;
        }
        for (size_t k = 0; k < periodStarts.size(); ++k)
            EXPECT_TRUE(periodStarts[k]) << c.array << ": no dash starts period " << k;
    }
}

// A dash array with a negative length, or with no length above zero, is no
// dash pattern: gs and pdftoppm draw [3 -1] as a solid line, and gs [0 0] too.
TEST(ImporterPdf, AnInvalidDashArrayLeavesTheLineSolid)
{
    const DashSet dashes;
    for (const char* array : {"[]", "[0 0]", "[0]", "[3 -1]", "[-2 4]", "[6 3] 0 d [0 0]"}) {
        const std::string content = std::string(array) + " 0 d 4 w 100 100 m 190 100 l S";
        auto group = Import(OnePage(content));
        ASSERT_NE(group, nullptr) << array;
        const auto shapes = ShapesOf(*group);
        ASSERT_EQ(shapes.size(), 1u) << array;
        EXPECT_EQ(shapes[0]->GetStrokeDash(), nullptr) << array;
    }
}

// A gap of zero joins the dashes on either side of it, and with no gap left
// the line is solid, as pdftoppm draws them at 96 dpi: [3 0] solid, [6 0 3 3]
// dashes of 12 pixels 4 apart. A dash of zero with round caps is a dot and
// keeps its place: the shortest length, 1, taken from its gap so that the
// dots keep their spacing of 4 points, 16/3 units. With butt caps a dash of
// zero draws nothing and the gaps beside it join: [4 2 0] (that is
// [4 2 0 4 2 0]) is drawn as 6 points on and 6 off, [0 2 4 2] as 4 on and 4
// off, and [0 6] not at all.
TEST(ImporterPdf, AZeroGapJoinsTheDashesBesideIt)
{
    const DashSet dashes;
    struct Case
    {
        const char* dash;
        std::vector<double> lengths; ///< internal units; none for a solid line
        bool drawn = true;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"[3 0] 0 d", {}},
             {"[6 0 3 3] 0 d", {12, 4}},
             {"1 J [0 4] 0 d", {1, 13.0 / 3}},
             {"1 J [0 8] 0 d", {1, 29.0 / 3}},
             {"0 J [4 2 0] 0 d", {8, 8}},
             {"0 J [3 0 2] 0 d", {20.0 / 3, 20.0 / 3}},
             {"0 J [0 2 4 2] 0 d", {16.0 / 3, 16.0 / 3}},
             {"0 J [0 6] 0 d", {}, false},
             {"2 J [0 6] 0 d", {1, 7}},
         }) {
        auto group = Import(OnePage(std::string(c.dash) + " 2 w 10 10 m 190 10 l S"));
        ASSERT_NE(group, nullptr) << c.dash;
        const auto shapes = ShapesOf(*group);
        if (!c.drawn) {
            EXPECT_TRUE(shapes.empty()) << c.dash;
            continue;
        }
        ASSERT_EQ(shapes.size(), 1u) << c.dash;
        const StrokeDash* dash = shapes[0]->GetStrokeDash();
        if (c.lengths.empty()) {
            EXPECT_EQ(dash, nullptr) << c.dash;
            continue;
        }
        ASSERT_NE(dash, nullptr) << c.dash;
        ASSERT_EQ(dash->count, static_cast<int>(c.lengths.size())) << c.dash;
        for (size_t k = 0; k < c.lengths.size(); ++k)
            EXPECT_NEAR(dash->lengths[k], c.lengths[k], 1e-9) << c.dash << " length " << k;
    }
}

// Along a 580-point line pdftoppm at 96 dpi draws 58 dashes of [5 5], 73
// dots of [0 8] with round caps, 49 dashes of [4 2 0] and none of [0 6] with
// butt caps; a cut of the imported line makes as many cuts, the last one
// ending at the line's far end.
TEST(ImporterPdf, ADashedLineIsCutInStepWithTheFile)
{
    const DashSet dashes;
    for (const auto& [dash, cuts] : std::initializer_list<std::pair<const char*, size_t>>{
             {"[5 5] 0 d", 58}, {"1 J [0 8] 0 d", 73}, {"0 J [4 2 0] 0 d", 49}, {"0 J [0 6] 0 d", 0}}) {
        auto group = Import(OnePage(std::string(dash) + " 4 w 10 50 m 590 50 l S"));
        ASSERT_NE(group, nullptr) << dash;
        const std::vector<fixture::CutRun> runs = fixture::CutRunsOf(std::move(group));
        EXPECT_EQ(runs.size(), cuts) << dash;
    }
}

TEST(ImporterPdf, RotatedRectangleKeepsItsTurn)
{
    auto group = Import(OnePage("0.7071068 0.7071068 -0.7071068 0.7071068 200 200 cm 0 0 100 100 re f"));
    ASSERT_NE(group, nullptr);
    const auto shapes = ShapesOf(*group);
    ASSERT_EQ(shapes.size(), 1u);
    // A square standing on a corner: its box is sqrt(2) times wider.
    const CQN_VeskBounds b = shapes[0]->GetBounds();
    EXPECT_NEAR(b.Width(), 100 * std::sqrt(2.0) * 96 / 72, 1e-3);
    EXPECT_NEAR(b.Height(), 100 * std::sqrt(2.0) * 96 / 72, 1e-3);
}

TEST(ImporterPdf, ClipsAndShadingMasks)
{
    auto group = Import(OnePage("q 10 10 50 50 re W n 0 0 m 100 100 l S Q 200 200 m 300 300 l S"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2u);
    CQN_VeskObject* clip = group->Children()[0].get();
    EXPECT_EQ(clip->name.ToUtf8(), "<clipped 1>");
    EXPECT_EQ(clip->GetClip(), ClipMode::Parent);
    ASSERT_EQ(clip->GetChildCount(), 2u);
    EXPECT_EQ(clip->Children().back()->name.ToUtf8(), "<ClipPath>");
    ASSERT_EQ(clip->Children().back()->GetChildCount(), 1u);
    EXPECT_EQ(clip->Children().back()->Children()[0]->name.ToUtf8(), "clippath");
    // After Q drawing goes back to the page.
    EXPECT_EQ(group->Children()[1]->kind, ObjectKind::Shape);

    const std::string shading =
        "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 50 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> >>";
    auto masked = Import(OnePage("q 10 10 50 50 re W n /Sh1 sh Q 0 0 m 300 300 l S", shading));
    ASSERT_NE(masked, nullptr);
    CQN_VeskObject* mask = masked->Children()[0].get();
    EXPECT_EQ(mask->GetClip(), ClipMode::Mask);
    ASSERT_EQ(mask->GetChildCount(), 2u);
    FillType fill = FillType::None;
    (void)mask->Children()[0]->GetFillType(fill);
    EXPECT_EQ(fill, FillType::Gradient);

    // A shading without a clip paints the page, between its ends: 50 of the 612 points across, all 792 down.
    auto bare = Import(OnePage("/Sh1 sh 0 0 m 300 300 l S", shading));
    ASSERT_NE(bare, nullptr);
    const auto shapes = ShapesOf(*bare);
    ASSERT_EQ(shapes.size(), 2u);
    (void)shapes[0]->GetFillType(fill);
    EXPECT_EQ(fill, FillType::Gradient);
    EXPECT_NEAR(shapes[0]->GetBounds().Width(), 50 * 96 / 72.0, 1e-6);
    EXPECT_NEAR(shapes[0]->GetBounds().Height(), 792 * 96 / 72.0, 1e-6);
}

TEST(ImporterPdf, ShadingsStopAtTheirEndsUnlessExtended)
{
    // Inside a 200-point clip: an axial shading from x 50 to 150 and a radial one of radius 50 about the
    // middle (pdftoppm paints 100 points, 150 with one end extended, and the whole clip with both). Circles
    // that do not nest, radius 10 at (50, 100) and 30 at (150, 100), sweep the cone between the lines that
    // touch both, which meet at (0, 100) and stand 200 tan(asin 0.2) = 40.82 points off the axis at x = 200:
    // their hull without Extend, out to that point with the start extended, on past the clip with the end.
    struct Case
    {
        std::string shading;
        double x0, x1, y0, y1; ///< points
    };
    const std::string axial = "/ShadingType 2 /Coords [50 0 150 0] ";
    const std::string radial = "/ShadingType 3 /Coords [100 100 0 100 100 50] ";
    const std::string cone = "/ShadingType 3 /Coords [50 100 10 150 100 30] ";
    const double spread = 200 * 0.2 / std::sqrt(1 - 0.2 * 0.2);
    for (const auto& [shading, x0, x1, y0, y1] : std::vector<Case>{
             {axial, 50, 150, 0, 200},
             {axial + "/Extend [true false]", 0, 150, 0, 200},
             {axial + "/Extend [false true]", 50, 200, 0, 200},
             {axial + "/Extend [true true]", 0, 200, 0, 200},
             {radial, 50, 150, 50, 150},
             {radial + "/Extend [true false]", 50, 150, 50, 150},
             {radial + "/Extend [false true]", 0, 200, 0, 200},
             {cone, 40, 180, 70, 130},
             {cone + "/Extend [true false]", 0, 180, 70, 130},
             {cone + "/Extend [false true]", 40, 200, 100 - spread, 100 + spread},
             {cone + "/Extend [true true]", 0, 200, 100 - spread, 100 + spread},
         }) {
        const std::string pdf =
            OnePage("q 0 0 200 200 re W n /Sh1 sh Q", "<< /Shading << /Sh1 5 0 R >> >>",
                    {"<< /ColorSpace /DeviceRGB " + shading +
                     " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"});
        auto group = Import(pdf);
        ASSERT_NE(group, nullptr) << shading;
        CQN_VeskObject* painted = nullptr;
        for (CQN_VeskObject* shape : ShapesOf(*group)) {
            FillType fill = FillType::None;
            (void)shape->GetFillType(fill);
            if (fill == FillType::Gradient)
                painted = shape;
        }
        ASSERT_NE(painted, nullptr) << shading;
        // The clip's top left is the page's (0, 200).
        const double left = group->GetBounds().x0, top = group->GetBounds().y0;
        const CQN_VeskBounds b = painted->GetBounds();
        EXPECT_NEAR((b.x0 - left) * 72 / 96, x0, 0.01) << shading;
        EXPECT_NEAR((b.x1 - left) * 72 / 96, x1, 0.01) << shading;
        EXPECT_NEAR(200 - (b.y1 - top) * 72 / 96, y0, 0.01) << shading;
        EXPECT_NEAR(200 - (b.y0 - top) * 72 / 96, y1, 0.01) << shading;
    }
}

TEST(ImporterPdf, AShadingPaintedWholeFillsTheBoxOfTheClipsInForce)
{
    // An axial shading extended both ways paints the whole clip, and only it
    // (as pdftoppm draws it): not what the clip already holds past its path,
    // and within every clip in force, nothing where they do not meet.
    struct Case
    {
        const char* content;
        double x0, x1, y0, y1; ///< points; all zero for nothing painted
    };
    for (const Case& c : std::initializer_list<Case>{
             {"q 0 0 200 200 re W n 0 1 0 rg 20 20 250 250 re f /Sh1 sh Q", 0, 200, 0, 200},
             {"q 0 0 300 300 re W n 100 100 300 300 re W n /Sh1 sh Q", 100, 300, 100, 300},
             {"q 50 50 100 100 re W n 2 0 0 2 0 0 cm /Sh1 sh Q", 50, 150, 50, 150},
             {"q 0 0 100 100 re W n 200 200 100 100 re W n /Sh1 sh Q", 0, 0, 0, 0},
         }) {
        const std::string pdf =
            OnePage(std::string("1 g 0 0 612 792 re f ") + c.content, "<< /Shading << /Sh1 5 0 R >> >>",
                    {"<< /ColorSpace /DeviceRGB /ShadingType 2 /Coords [0 0 100 0] /Extend [true true] "
                     "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"});
        auto group = Import(pdf);
        ASSERT_NE(group, nullptr) << c.content;
        std::vector<CQN_VeskObject*> painted;
        for (CQN_VeskObject* shape : ShapesOf(*group)) {
            FillType fill = FillType::None;
            (void)shape->GetFillType(fill);
            if (fill == FillType::Gradient)
                painted.push_back(shape);
        }
        if (c.x1 == 0) {
            EXPECT_TRUE(painted.empty()) << c.content;
            continue;
        }
        ASSERT_EQ(painted.size(), 1u) << c.content;
        // The white page sets the group's corner at the page's top left.
        const double left = group->GetBounds().x0, top = group->GetBounds().y0;
        const CQN_VeskBounds b = painted[0]->GetBounds();
        EXPECT_NEAR((b.x0 - left) * 72 / 96, c.x0, 0.01) << c.content;
        EXPECT_NEAR((b.x1 - left) * 72 / 96, c.x1, 0.01) << c.content;
        EXPECT_NEAR(792 - (b.y1 - top) * 72 / 96, c.y0, 0.01) << c.content;
        EXPECT_NEAR(792 - (b.y0 - top) * 72 / 96, c.y1, 0.01) << c.content;
    }
}

TEST(ImporterPdf, NonzeroClipsClipToTheUnionOfTheirSubpaths)
{
    // Two overlapping squares: W clips to their union, W* leaves out the overlap (pdftoppm draws both so).
    for (const auto& [rule, paths] :
         std::initializer_list<std::pair<const char*, size_t>>{{"W", 1}, {"W*", 2}}) {
        auto group =
            Import(OnePage(std::string("q 0 0 50 50 re 25 25 50 50 re ") + rule + " n 0 0 100 100 re f Q"));
        ASSERT_NE(group, nullptr) << rule;
        CQN_VeskObjectShape* outline = SingleClipOutline(*group);
        ASSERT_NE(outline, nullptr) << rule;
        CQN_VeskObjectShape& clipPath = *outline;
        EXPECT_EQ(clipPath.GetPathList().GetCount(), paths) << rule;
        EXPECT_NEAR(clipPath.GetBounds().Width(), 75 * 96 / 72.0, 0.1) << rule;
    }
}

// A star drawn as one self-crossing subpath clips to the whole star by W
// (nonzero), as pdftoppm draws it, and without its middle by W*.
TEST(ImporterPdf, ANonzeroClipOfOneSelfCrossingSubpathKeepsItsMiddle)
{
    // The star's points in page space; its middle is near (150, 150), an arm's tip near (150, 250).
    const std::string star = "150 280 m 226 46 l 27 190 l 273 190 l 74 46 l h ";
    for (const auto& [rule, middleInside] :
         std::initializer_list<std::pair<const char*, bool>>{{"W", true}, {"W*", false}}) {
        auto group = Import(OnePage("q " + star + rule + " n 0 0 300 300 re f Q"));
        ASSERT_NE(group, nullptr) << rule;
        CQN_VeskObjectShape* outline = SingleClipOutline(*group);
        ASSERT_NE(outline, nullptr) << rule;
        CQN_VeskObjectShape& clipPath = *outline;
        // Clips act by the even-odd rule. Page point to design units: the star's box
        // (27..273 by 46..280) starts the design's box.
        const CQN_VeskBounds box = clipPath.GetBounds();
        const auto inside = [&](double px, double py) {
            const double x = box.x0 + (px - 27) * 96 / 72.0, y = box.y0 + (280 - py) * 96 / 72.0;
            bool in = false;
            const CQN_VeskPathList& list = clipPath.GetPathList();
            for (size_t k = 0; k < list.GetCount(); ++k)
                in = in != list.GetPath(k)->ContainsPoint(x, y);
            return in;
        };
        EXPECT_TRUE(inside(150, 250)) << rule << ": the top arm is clipped away";
        EXPECT_EQ(inside(150, 150), middleInside) << rule << ": the middle of the star";
    }
}

TEST(ImporterPdf, LineCapIsButtUntilThePageSetsOne)
{
    for (const auto& [content, cap] : std::initializer_list<std::pair<const char*, StrokeCap>>{
             {"20 w 0 0 m 100 0 l S", StrokeCap::Butt}, {"2 J 20 w 0 0 m 100 0 l S", StrokeCap::Square}}) {
        auto group = Import(OnePage(content));
        ASSERT_NE(group, nullptr) << content;
        const auto shapes = ShapesOf(*group);
        ASSERT_EQ(shapes.size(), 1u) << content;
        StrokeCap found = StrokeCap::Round;
        (void)shapes[0]->GetLineCap(found);
        EXPECT_EQ(found, cap) << content;
    }
}

TEST(ImporterPdf, EveryStrokingPaintTakesTheWholeLineStyle)
{
    // Width 4 points, round caps, bevel joins, miter limit 3 and a 12 6 dash, set by operators or through
    // an extended graphics state, as S, B, B*, b and b* draw them (pdftoppm strokes all five alike).
    const DashSet dashes;
    const std::string style = "<< /ExtGState << /G1 << /LW 4 /LC 1 /LJ 2 /ML 3 /D [[12 6] 0] >> >> >>";
    for (const std::string& content : std::initializer_list<std::string>{
             "[12 6] 0 d 4 w 1 J 2 j 3 M 0 0 m 90 0 l 90 90 l S",
             "[12 6] 0 d 4 w 1 J 2 j 3 M 1 1 0 rg 0 0 90 90 re B",
             "[12 6] 0 d 4 w 1 J 2 j 3 M 0 0 90 90 re B*",
             "[12 6] 0 d 4 w 1 J 2 j 3 M 0 0 m 90 0 l 90 90 l b",
             "[12 6] 0 d 4 w 1 J 2 j 3 M 0 0 m 90 0 l 90 90 l b*",
             "/G1 gs 0 0 m 90 0 l 90 90 l S",
             "/G1 gs 0 0 90 90 re B",
         }) {
        auto group = Import(OnePage(content, style));
        ASSERT_NE(group, nullptr) << content;
        // A filled path's dashed stroke is an outline of its own over the fill.
        std::vector<CQN_VeskObject*> stroked;
        for (CQN_VeskObject* shape : ShapesOf(*group))
            if (StrokeType type = StrokeType::None; shape->GetStrokeType(type), type != StrokeType::None)
                stroked.push_back(shape);
        ASSERT_EQ(stroked.size(), 1u) << content;
        CQN_VeskObject& shape = *stroked[0];
        EXPECT_NEAR(StrokeWidthOf(shape), 16.0 / 3, 1e-9) << content;
        StrokeCap cap = StrokeCap::Butt;
        StrokeJoin join = StrokeJoin::Miter;
        double miter = 0;
        (void)shape.GetLineCap(cap);
        (void)shape.GetLineJoin(join);
        (void)shape.GetMiterLimit(miter);
        EXPECT_EQ(cap, StrokeCap::Round) << content;
        EXPECT_EQ(join, StrokeJoin::Bevel) << content;
        EXPECT_NEAR(miter, 3, 1e-9) << content;
        const StrokeDash* dash = shape.GetStrokeDash();
        ASSERT_NE(dash, nullptr) << content;
        // Points to internal units, as the width: pdftoppm draws 12 points as 16 pixels at 96 dpi.
        ASSERT_EQ(dash->count, 2) << content;
        EXPECT_EQ(dash->lengths[0], 16) << content;
        EXPECT_EQ(dash->lengths[1], 8) << content;
    }
}

TEST(ImporterPdf, RotatedPageComesBackTurned)
{
    auto group = Import(OnePage("0 0 m 200 0 l 200 50 l h f", "<< >>", {}, "/Rotate 90"));
    ASSERT_NE(group, nullptr);
    const CQN_VeskBounds b = group->GetBounds();
    EXPECT_NEAR(b.Width(), 50 * 96 / 72.0, 1e-3);
    EXPECT_NEAR(b.Height(), 200 * 96 / 72.0, 1e-3);
    // At the origin, as an upright page comes in.
    EXPECT_NEAR(b.x0, 0, 1e-6);
    EXPECT_NEAR(b.y0, 0, 1e-6);
}

TEST(ImporterPdf, OpacityIsSetAndPatternsSurviveSave)
{
    const std::string states = "<< /ExtGState << /Half << /ca 0.5 >> /Quarter << /ca 0.25 >> >> >>";
    auto group = Import(OnePage("/Half gs /Quarter gs 0 0 10 10 re f", states));
    ASSERT_NE(group, nullptr);
    const auto shapes = ShapesOf(*group);
    ASSERT_EQ(shapes.size(), 1u);
    double opacity = 0;
    (void)shapes[0]->GetFillOpacity(opacity);
    EXPECT_NEAR(opacity, 0.25, 1e-9);

    // A coloured pattern: the filled shape gives way to the cells, also after q.
    const std::string pdf =
        OnePage("/Pattern cs /P1 scn q 0 0 25 15 re f Q", "<< /Pattern << /P1 5 0 R >> >>",
                {Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                        "/YStep 10 /Resources << >>",
                        "0 0 4 4 re f")});
    auto cells = Import(pdf);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(ShapesOf(*cells).size(), 6u);
}

TEST(ImporterPdf, UnreadableFileGivesNothing)
{
    EXPECT_EQ(Import("not a pdf at all"), nullptr);
    CQN_VeskObjectImporterPdf importer;
    EXPECT_EQ(importer.GetPageCount(Write("three.pdf", Pages({"", "", ""}))), 3);
    EXPECT_EQ(importer.GetPageCount(Write("text.pdf", "hello")), 0);
}

} // namespace

namespace {

TEST(ImporterPdf, FlattenedPageIsOnePictureOfItsSize)
{
    // Inches, and pixels at 300 dpi as pdftoppm -r 300 draws a page of the
    // drawing's size: a drawing of at least an inch a side, one narrower than
    // an inch, and ones whose size in inches has no end (600 by 100 points
    // are 2500 by 417 pixels, a part pixel counted whole).
    for (const auto& [content, width, height, across, down] :
         std::initializer_list<std::tuple<const char*, double, double, int, int>>{
             {"0 0 72 144 re f", 1, 2, 300, 600},
             {"1 0 0 rg 0 0 216 36 re f", 3, 0.5, 900, 150},
             {"0 0 180 72 re f", 2.5, 1, 750, 300},
             {"0 0 600 100 re f", 600.0 / 72, 100.0 / 72, 2500, 417},
             // A stroke is drawn whole, its width, caps and miters with it, as pdftoppm draws it: a
             // 180-point line 4 wide with square caps is 184 by 4 points, one with butt caps 4 by 80,
             // a square corner with square caps 184 by 84, and the miter of a corner of 76 degrees
             // reaches 2 / sin 38 degrees beyond it, 182.56 by 82.49 points.
             {"4 w 2 J 10 50 m 190 50 l S", 184.0 / 72, 4.0 / 72, 767, 17},
             {"4 w 0 J 10 10 m 10 90 l S", 4.0 / 72, 80.0 / 72, 17, 334},
             {"4 w 2 J 10 10 m 190 10 l 190 90 l S", 184.0 / 72, 84.0 / 72, 767, 350},
             {"4 w 0 J 10 10 m 190 10 l 170 90 l S", 182.56 / 72, 82.49 / 72, 761, 344}}) {
        auto picture = Import(OnePage(content), "flat.pdf", ImportFlattenPage);
        ASSERT_NE(picture, nullptr) << content;
        EXPECT_EQ(picture->kind, ObjectKind::Image);
        EXPECT_EQ(picture->name.ToUtf8(), "flat.pdf");
        double w = 0, h = 0;
        picture->GetSize(w, h);
        EXPECT_NEAR(w, width, 0.01) << content;
        EXPECT_NEAR(h, height, 0.01) << content;
        // The drawing fills the picture to its far corner.
        const CQN_Image* pixels = static_cast<CQN_VeskObjectImage&>(*picture).GetPicture();
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->Width(), across) << content;
        EXPECT_EQ(pixels->Height(), down) << content;
        uint32_t far = 0xFFFFFFFF;
        EXPECT_TRUE(pixels->GetPixel(pixels->Width() - 2, pixels->Height() - 2, far));
        EXPECT_NE(far & 0xFFFFFF, 0xFFFFFFu) << content << ": " << std::hex << far;
    }
    // A page that draws nothing gives no picture.
    EXPECT_EQ(Import(OnePage(""), "flat.pdf", ImportFlattenPage), nullptr);
}

} // namespace

namespace {

TEST(ImporterPdf, ASoftMaskEndsWithItsStateAndKeepsWhatItMasked)
{
    // The square drawn through the mask stays masked by the mask's shape; the line after Q is not masked.
    const std::string pdf =
        OnePage("q /GS1 gs 0 0 10 10 re f Q 100 100 m 200 200 l S",
                "<< /ExtGState << /GS1 << /SMask << /S /Luminosity /G 5 0 R >> >> >> >>",
                {Stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "1 g 0 0 50 50 re f")});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2u);
    CQN_VeskObject* masked = group->Children()[0].get();
    EXPECT_EQ(masked->name.ToUtf8(), "<masked 1>");
    EXPECT_EQ(masked->GetClip(), ClipMode::Mask);
    ASSERT_EQ(masked->GetChildCount(), 2u);
    EXPECT_NEAR(masked->Children()[0]->GetBounds().Width(), 10 * 96 / 72.0, 1e-6);
    EXPECT_NEAR(masked->Children()[1]->GetBounds().Width(), 50 * 96 / 72.0, 1e-6);
    EXPECT_EQ(group->Children()[1]->kind, ObjectKind::Shape);
}

} // namespace

namespace {

/// The face names of the glyphs of each text object, in page order.
void TextFonts(CQN_VeskObject& object, std::vector<std::string>& out)
{
    if (object.kind == ObjectKind::Text) {
        out.push_back(
            object.HasChildren()
                ? static_cast<CQN_VeskObjectGlyph&>(*object.Children()[0]).Font().GetFaceName().ToUtf8()
                : std::string());
        return;
    }
    for (const auto& child : object.Children())
        TextFonts(*child, out);
}

TEST(ImporterPdf, TextFallsBackToThePreviousRunsFontThenTheDefault)
{
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    const std::string pdf = OnePage(
        "BT /F1 12 Tf (A) Tj /F2 12 Tf (B) Tj /F1 12 Tf (C) Tj ET", "<< /Font << /F1 5 0 R /F2 6 0 R >> >>",
        {"<< /Type /Font /Subtype /Type1 /BaseFont /NoSuchFontAnywhere >>",
         "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSerif >>"});
    CQN_VeskObjectImporterPdf importer;
    importer.SetFontSet(&fonts);
    auto group = importer.ImportPage(Write("text.pdf", pdf), 0, 0);
    ASSERT_NE(group, nullptr);
    std::vector<std::string> faces;
    TextFonts(*group, faces);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0], fonts.GetDefaultFont()->GetFaceName().ToUtf8()); // nothing before it
    EXPECT_EQ(faces[1], "Liberation Serif");                             // installed, found by its name
    EXPECT_EQ(faces[2], "Liberation Serif");                             // the previous run's
}

/// The top-left corners of the page's text objects, in page order.
void TextCorners(CQN_VeskObject& object, std::vector<CQN_Point>& out)
{
    if (object.kind == ObjectKind::Text) {
        const CQN_VeskBounds b = object.GetBounds();
        out.push_back({b.x0, b.y0});
        return;
    }
    for (const auto& child : object.Children())
        TextCorners(*child, out);
}

/// A font that is neither installed nor embedded, with its widths: the
/// space is 250 and H 722 thousandths of the size.
std::string FontOfWidthsOnly()
{
    std::string widths = "250";
    for (int code = 33; code < 72; ++code)
        widths += " 0";
    widths += " 722";
    return "<< /Type /Font /Subtype /Type1 /BaseFont /NotInstalled /FirstChar 32 /LastChar 72 /Widths [" +
           widths + "] >>";
}

/// The top-left corners of the text objects that a page of the content
/// imports as, its /F1 being the font of widths only; none if it does not
/// import.
std::vector<CQN_Point> TextCornersOf(FontSet& fonts, const std::string& content)
{
    CQN_VeskObjectImporterPdf importer;
    importer.SetFontSet(&fonts);
    auto group = importer.ImportPage(
        Write("runs.pdf", OnePage(content, "<< /Font << /F1 5 0 R >> >>", {FontOfWidthsOnly()})), 0, 0);
    EXPECT_NE(group, nullptr) << content;
    std::vector<CQN_Point> corners;
    if (group != nullptr)
        TextCorners(*group, corners);
    return corners;
}

TEST(ImporterPdf, TextRunsStartWhereTheTextStateSays)
{
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    struct Case
    {
        const char* content;
        double dx, dy; // of the second run against the first, points (y downwards)
    };
    for (const Case& c : std::initializer_list<Case>{
             {"10 60 Td (HHH) Tj 0 -30 Td (HHH) Tj", 0, 30}, // each line starts at the line matrix
             {"(H) Tj (H) Tj", 7.22, 0},
             {"2 Tc (H) Tj (H) Tj", 9.22, 0},
             {"5 Tw (H ) Tj (H) Tj", 7.22 + 2.5 + 5, 0},
             {"[(H) -1000] TJ (H) Tj", 17.22, 0},
             {"50 Tz (H) Tj (H) Tj", 3.61, 0},
             {"2 0 0 2 0 0 Tm (H) Tj (H) Tj", 14.44, 0},
             {"(H) Tj 5 Ts (H) Tj", 7.22, -5},
             {"12 TL (H) Tj (H) '", 0, 12},
         }) {
        const std::vector<CQN_Point> corners =
            TextCornersOf(fonts, std::string("BT /F1 10 Tf 20 50 Td ") + c.content + " ET");
        ASSERT_EQ(corners.size(), 2u) << c.content;
        EXPECT_NEAR(corners[1].x - corners[0].x, c.dx * 96 / 72, 1e-6) << c.content;
        EXPECT_NEAR(corners[1].y - corners[0].y, c.dy * 96 / 72, 1e-6) << c.content;
    }
}

TEST(ImporterPdf, TheTextStateBelongsToTheGraphicsState)
{
    // Tf, Tc, Tz and TL hold outside text objects, and Q restores what they
    // set after its q. The advances are worked by hand from the widths (H is
    // 722 thousandths of the size); pdftoppm draws "HHH" of Helvetica alike:
    // 160 points wide after 20 Tc 200 Tz at size 20 given before BT, 40
    // points when the same is set inside q..Q, and 30 points high when Q
    // undoes a 10 Tf that a 30 Tf preceded.
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    struct Case
    {
        const char* before; // what comes before the text object that shows
        double advance;     // from the first run to the second, points
        double leading;     // from the first line to the next, points
    };
    for (const Case& c : std::initializer_list<Case>{
             {"/F1 10 Tf 2 Tc", 9.22, 0},
             {"/F1 10 Tf 50 Tz", 3.61, 0},
             {"/F1 20 Tf 20 Tc 200 Tz", (14.44 + 20) * 2, 0},
             {"/F1 10 Tf 12 TL", 7.22, 12},
             {"/F1 10 Tf BT 2 Tc 12 TL ET", 9.22, 12}, // what a text object sets outlasts it
             {"/F1 10 Tf q 2 Tc 50 Tz 12 TL Q", 7.22, 0},
             {"/F1 10 Tf q BT 20 Tc 300 Tz ET Q", 7.22, 0},
             {"/F1 10 Tf q BT /F1 30 Tf ET Q", 7.22, 0},
             {"q /F1 30 Tf Q /F1 10 Tf", 7.22, 0},
         }) {
        const std::vector<CQN_Point> corners =
            TextCornersOf(fonts, std::string(c.before) + " BT 20 50 Td (H) Tj (H) Tj T* (H) Tj ET");
        ASSERT_EQ(corners.size(), 3u) << c.before;
        EXPECT_NEAR(corners[1].x - corners[0].x, c.advance * 96 / 72, 1e-6) << c.before;
        EXPECT_NEAR(corners[2].x - corners[0].x, 0, 1e-6) << c.before;
        EXPECT_NEAR(corners[2].y - corners[0].y, c.leading * 96 / 72, 1e-6) << c.before;
    }
}

} // namespace

namespace {

/// The fill colours of the page's text objects and shapes, in page order, as "T:rrggbb" or "S:rrggbb".
void FillColours(CQN_VeskObject& object, std::vector<std::string>& out)
{
    if (object.kind == ObjectKind::Text || object.kind == ObjectKind::Shape) {
        CQN_Color colour;
        (void)object.GetFillColor(colour);
        char text[16];
        std::snprintf(text, sizeof text, "%c:%02x%02x%02x", object.kind == ObjectKind::Text ? 'T' : 'S',
                      static_cast<int>(std::lround(colour.red * 255)),
                      static_cast<int>(std::lround(colour.green * 255)),
                      static_cast<int>(std::lround(colour.blue * 255)));
        out.push_back(text);
        return;
    }
    for (const auto& child : object.Children())
        FillColours(*child, out);
}

TEST(ImporterPdf, TextAndPathsShareTheFillColourAcrossTextObjects)
{
    // A colour set before BT paints the text, and one set inside BT..ET lasts past ET.
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    const std::string pdf =
        OnePage("1 0 0 rg BT /F1 24 Tf 10 10 Td (A) Tj ET "
                "BT 0 0 1 rg /F1 24 Tf 10 50 Td (B) Tj ET 0 100 20 20 re f",
                "<< /Font << /F1 5 0 R >> >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    CQN_VeskObjectImporterPdf importer;
    importer.SetFontSet(&fonts);
    auto group = importer.ImportPage(Write("colours.pdf", pdf), 0, 0);
    ASSERT_NE(group, nullptr);
    std::vector<std::string> colours;
    FillColours(*group, colours);
    // The PDF graphics state holds one fill colour for text and paths alike (pdftoppm draws these so).
    EXPECT_EQ(colours, (std::vector<std::string>{"T:ff0000", "T:0000ff", "S:0000ff"}));
}

// A Q without its q starts again from the page's initial graphics state, as
// gs draws these: black paint at full opacity, the page's own matrix, no clip
// and a line width of 1 point.
TEST(ImporterPdf, AnUnbalancedRestoreStartsAgainFromTheInitialState)
{
    for (const char* content :
         {"1 0 0 rg 0 0 1 RG 20 w 2 0 0 2 0 0 cm 0 0 30 30 re W n /G gs Q 10 10 80 80 re B",
          "2 0 0 2 0 0 cm Q 10 10 80 80 re B"}) {
        auto group = Import(OnePage(content, "<< /ExtGState << /G << /ca 0.3 /CA 0.3 >> >> >>"));
        ASSERT_NE(group, nullptr) << content;
        // The painted square, not the clip's outline.
        const auto shapes = ShapesOf(*group);
        const auto painted = std::find_if(shapes.begin(), shapes.end(), [](CQN_VeskObject* shape) {
            return shape->parent == nullptr || shape->parent->name.ToUtf8() != "<ClipPath>";
        });
        ASSERT_NE(painted, shapes.end()) << content;
        CQN_VeskObject& square = **painted;
        std::vector<std::string> colours;
        FillColours(square, colours);
        EXPECT_EQ(colours, std::vector<std::string>{"S:000000"}) << content;
        CQN_Color stroke;
        (void)square.GetStrokeColor(stroke);
        EXPECT_EQ(stroke.red + stroke.green + stroke.blue, 0) << content;
        double fillOpacity = 0, strokeOpacity = 0;
        (void)square.GetFillOpacity(fillOpacity);
        (void)square.GetStrokeOpacity(strokeOpacity);
        EXPECT_EQ(fillOpacity, 1.0) << content;
        EXPECT_EQ(strokeOpacity, 1.0) << content;
        EXPECT_NEAR(StrokeWidthOf(square), 4.0 / 3, 1e-6) << content;
        EXPECT_NEAR(square.GetPathList().GetBounds().Width(), 80 * 4.0 / 3, 1e-6) << content;
        for (const CQN_VeskObject* above = square.parent; above != nullptr; above = above->parent)
            EXPECT_EQ(above->GetClip(), ClipMode::None) << content << ": " << above->name.ToUtf8();
    }
}

TEST(ImporterPdf, TextTakesTheFillAndStrokeOpacity)
{
    // Half fill opacity and quarter stroke opacity from an extended graphics state: filled, stroked and
    // filled-and-stroked text are as see-through as paths (pdftoppm draws red text at ca 0.5 as 255,127,127).
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    struct Case
    {
        int mode;
        double fill, stroke;
    };
    for (const Case& c : std::initializer_list<Case>{{0, 0.5, 1}, {1, 1, 0.25}, {2, 0.5, 0.25}}) {
        const std::string pdf =
            OnePage("/G1 gs BT /F1 24 Tf " + std::to_string(c.mode) + " Tr 10 10 Td (A) Tj ET",
                    "<< /Font << /F1 5 0 R >> /ExtGState << /G1 << /ca 0.5 /CA 0.25 >> >> >>",
                    {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
        CQN_VeskObjectImporterPdf importer;
        importer.SetFontSet(&fonts);
        auto group = importer.ImportPage(Write("opacity.pdf", pdf), 0, 0);
        ASSERT_NE(group, nullptr) << c.mode;
        std::vector<CQN_VeskObject*> texts;
        for (const auto& child : group->Children())
            for (const auto& object : child->Children())
                if (object->kind == ObjectKind::Text)
                    texts.push_back(object.get());
        ASSERT_EQ(texts.size(), 1u) << c.mode;
        double fill = 0, stroke = 0;
        (void)texts[0]->GetFillOpacity(fill);
        (void)texts[0]->GetStrokeOpacity(stroke);
        EXPECT_NEAR(fill, c.fill, 1e-9) << c.mode;
        EXPECT_NEAR(stroke, c.stroke, 1e-9) << c.mode;
    }
}

TEST(ImporterPdf, ClippingTextModesClipWhatFollowsToTheGlyphs)
{
    // A page-size red fill after a W in mode 7 (clip only) or 4 (fill and clip) shows only inside the W
    // (pdftoppm draws 2803 red pixels of 71288); mode 0 clips nothing.
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    struct Case
    {
        int mode;
        bool clipped;
        size_t paintedTexts;
    };
    for (const Case& c : std::initializer_list<Case>{{7, true, 0}, {4, true, 1}, {0, false, 1}}) {
        const std::string pdf = OnePage(
            "BT /F1 80 Tf " + std::to_string(c.mode) + " Tr 10 60 Td (W) Tj ET 1 0 0 rg 0 0 200 200 re f",
            "<< /Font << /F1 5 0 R >> >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
        CQN_VeskObjectImporterPdf importer;
        importer.SetFontSet(&fonts);
        auto group = importer.ImportPage(Write("textclip.pdf", pdf), 0, 0);
        ASSERT_NE(group, nullptr) << c.mode;
        const CQN_VeskObject* clip = nullptr;
        size_t texts = 0;
        for (const auto& child : group->Children()) {
            if (child->GetClip() == ClipMode::Parent)
                clip = child.get();
            for (const auto& object : child->Children())
                texts += object->kind == ObjectKind::Text ? 1 : 0;
        }
        EXPECT_EQ(texts, c.paintedTexts) << c.mode;
        ASSERT_EQ(clip != nullptr, c.clipped) << c.mode;
        if (clip == nullptr)
            continue;
        // The red fill inside, the glyph outline last.
        ASSERT_EQ(clip->GetChildCount(), 2u) << c.mode;
        EXPECT_EQ(clip->Children()[0]->kind, ObjectKind::Shape) << c.mode;
        const CQN_VeskObject& folder = *clip->Children()[1];
        ASSERT_EQ(folder.GetChildCount(), 1u) << c.mode;
        EXPECT_EQ(folder.Children()[0]->kind, ObjectKind::Text) << c.mode;
        EXPECT_GT(folder.Children()[0]->GetChildCount(), 0u) << c.mode;
    }
}

TEST(ImporterPdf, FileEncryptedWithOnlyAnOwnerPasswordOpens)
{
    // Ghostscript's RC4 encryption with an owner password and no user password, as pdftoppm opens it: the
    // red 72-point square comes in one inch wide.
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    CQN_VeskObjectImporterPdf importer;
    const CQN_FilePath path(std::string(source != nullptr ? source : ".") +
                            "/tests/formats/pdf/data/gs-owner-password.pdf");
    EXPECT_EQ(importer.GetPageCount(path), 1);
    auto group = importer.ImportPage(path, 0, 0);
    ASSERT_NE(group, nullptr);
    const auto shapes = ShapesOf(*group);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(shapes[0]->GetBounds().Width(), 96, 0.01);
    std::vector<std::string> colours;
    FillColours(*group, colours);
    EXPECT_EQ(colours, std::vector<std::string>{"S:ff0000"});
}

TEST(ImporterPdf, FillingAnOpenSubpathClosesIt)
{
    // A filled path without h is closed, so that it draws filled and cuts with all its sides; B strokes, and
    // cuts, the open path as a shape of its own, over the fill.
    for (const std::string paint : {"f", "f*", "B", "F"}) {
        auto group = Import(OnePage("0 0 m 72 0 l 36 72 l " + paint));
        ASSERT_NE(group, nullptr) << paint;
        const auto shapes = ShapesOf(*group);
        ASSERT_EQ(shapes.size(), paint == "B" ? 2u : 1u) << paint;
        auto& list = static_cast<CQN_VeskObjectShape&>(*shapes[0]).GetPathList();
        ASSERT_EQ(list.GetCount(), 1u) << paint;
        EXPECT_TRUE(list.GetPath(0)->closed) << paint;
    }
}

// A move at the end of a path, as cairo writes after every closed one, and a
// path of one move alone leave no point behind: each paint gives the one
// closed triangle.
TEST(ImporterPdf, AMoveThatNothingFollowsLeavesNoPoint)
{
    for (const std::string paint : {"f", "S", "B"}) {
        auto group = Import(OnePage("0 0 m 72 0 l 36 72 l h 0 0 m " + paint + " 100 100 m S"));
        ASSERT_NE(group, nullptr) << paint;
        const auto shapes = ShapesOf(*group);
        ASSERT_EQ(shapes.size(), 1u) << paint;
        auto& list = static_cast<CQN_VeskObjectShape&>(*shapes[0]).GetPathList();
        ASSERT_EQ(list.GetCount(), 1u) << paint;
        EXPECT_EQ(list.GetPath(0)->GetNodeCount(), 4u) << paint << ": three corners and the closing point";
        EXPECT_TRUE(list.GetPath(0)->closed) << paint;
    }
}

TEST(ImporterPdf, PatternCellsDrawnThroughAFormStepAcrossTheFill)
{
    // Cells whose content draws a form (as cairo writes every pattern) each land on their own cell.
    const std::string pdf =
        OnePage("/Pattern cs /P1 scn 0 0 30 10 re f", "<< /Pattern << /P1 5 0 R >> >>",
                {Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
                        "/Resources << /XObject << /X1 6 0 R >> >>",
                        "/X1 Do"),
                 Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 10 10 re f")});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    std::vector<double> lefts;
    for (CQN_VeskObject* shape : ShapesOf(*group))
        lefts.push_back(shape->GetBounds().x0);
    std::sort(lefts.begin(), lefts.end());
    ASSERT_EQ(lefts.size(), 2u);
    // One cell at x 0 and one 20 points (80/3 units) to its right.
    EXPECT_NEAR(lefts[1] - lefts[0], 20 * 96 / 72.0, 1e-6);
}

TEST(ImporterPdf, TilingPatternsFollowTheirMatrixAndAreClippedToTheFill)
{
    // Cells sit on the pattern's grid, moved 5 points by its matrix, within a clip of the filled path:
    // across 100..125 the cells at 95, 105 and 115 show (pdftoppm draws them so).
    const std::string pdf =
        OnePage("/Pattern cs /P1 scn 100 100 25 8 re f", "<< /Pattern << /P1 5 0 R >> >>",
                {Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                        "/YStep 10 /Matrix [1 0 0 1 5 0] /Resources << >>",
                        "0 0 8 8 re f")});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1u);
    CQN_VeskObject* clip = group->Children()[0].get();
    ASSERT_EQ(clip->GetClip(), ClipMode::Parent);
    CQN_VeskObject* clipPath = clip->Children().back()->Children()[0].get();
    std::vector<double> lefts;
    for (size_t k = 0; k + 1 < clip->GetChildCount(); ++k)
        lefts.push_back((clip->Children()[k]->GetBounds().x0 - clipPath->GetBounds().x0) * 72 / 96);
    std::sort(lefts.begin(), lefts.end());
    ASSERT_EQ(lefts.size(), 3u);
    EXPECT_NEAR(lefts[0], -5, 1e-6);
    EXPECT_NEAR(lefts[1], 5, 1e-6);
    EXPECT_NEAR(lefts[2], 15, 1e-6);

    // A fill that would take more cells than one fill may paint keeps its outline.
    const std::string many =
        OnePage("/Pattern cs /P1 scn 0 0 500 500 re f", "<< /Pattern << /P1 5 0 R >> >>",
                {Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 "
                        "/YStep 1 /Resources << >>",
                        "0 0 0.5 0.5 re f")});
    auto outlined = Import(many);
    ASSERT_NE(outlined, nullptr);
    const auto shapes = ShapesOf(*outlined);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(shapes[0]->GetBounds().Width(), 500 * 96 / 72.0, 1);
    StrokeType stroke = StrokeType::None;
    (void)shapes[0]->GetStrokeType(stroke);
    EXPECT_EQ(stroke, StrokeType::Color);
}

TEST(ImporterPdf, PatternCellsKeepTheirOwnMatrixInThePagesSpace)
{
    // A 10-point cell every 20 points across 0..45 of the page: cells at 0, 20 and 40, each 10 wide.
    // Each cell starts from the pattern's space, so a matrix its content sets (as ghostscript writes
    // every cell) acts once per cell and after the cell's offset; the pattern space is the page's
    // default space, which a page-level cm does not change. pdftoppm draws all three so.
    struct Case
    {
        const char* name;
        const char* page;
        const char* cell;
    };
    const Case cases[] = {
        {"a cm in the cell", "/Pattern cs /P1 scn 0 0 45 10 re f", "0.5 0 0 0.5 0 0 cm 0 0 20 20 re f"},
        {"a cm in a q of the cell", "/Pattern cs /P1 scn 0 0 45 10 re f",
         "q 0.5 0 0 0.5 0 0 cm 0 0 20 20 re f Q"},
        {"a cm on the page outside q", "2 0 0 2 0 0 cm /Pattern cs /P1 scn 0 0 22.5 5 re f",
         "0 0 10 10 re f"},
    };
    for (const Case& c : cases) [&] {
        const std::string pdf =
            OnePage(c.page, "<< /Pattern << /P1 5 0 R >> >>",
                    {Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 20 /YStep 20 "
                            "/Resources << >>",
                            c.cell)});
        auto group = Import(pdf);
        ASSERT_NE(group, nullptr) << c.name;
        // The shapes are the cells and, when it is kept, the 45-point path that clips them.
        const auto shapes = ShapesOf(*group);
        ASSERT_FALSE(shapes.empty()) << c.name;
        double left = shapes[0]->GetBounds().x0;
        for (CQN_VeskObject* shape : shapes)
            left = std::min(left, shape->GetBounds().x0);
        std::vector<std::pair<double, double>> cells; // left and width in points
        for (CQN_VeskObject* shape : shapes) {
            const CQN_VeskBounds b = shape->GetBounds();
            if (b.Width() * 72 / 96 < 40)
                cells.emplace_back((b.x0 - left) * 72 / 96, b.Width() * 72 / 96);
        }
        std::sort(cells.begin(), cells.end());
        ASSERT_EQ(cells.size(), 3u) << c.name;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(cells[k].first, 20.0 * k, 1e-6) << c.name << ", cell " << k;
            EXPECT_NEAR(cells[k].second, 10, 1e-6) << c.name << ", cell " << k;
        }
    }();
}

TEST(ImporterPdf, PatternCellsAreClippedToTheirBox)
{
    // The box [5 5 15 15] of a 20 x 20 cell content on a 20-point grid, in a fill of 0..40 x 0..10:
    // pdftoppm draws two 10-point squares 10 points apart, 5 points high inside the fill.
    const std::string pdf =
        OnePage("/Pattern cs /P1 scn 0 0 40 10 re f", "<< /Pattern << /P1 5 0 R >> >>",
                {Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [5 5 15 15] /XStep 20 /YStep 20 "
                        "/Resources << >>",
                        "0 0 20 20 re f")});
    auto flat = Import(pdf, "page.pdf", 0x100); // the page as one picture
    auto* image = dynamic_cast<CQN_VeskObjectImage*>(flat.get());
    ASSERT_NE(image, nullptr);
    const CQN_Image* picture = image->GetPicture();
    ASSERT_NE(picture, nullptr);
    auto ink = [&](int x, int y) {
        uint32_t colour = 0;
        return picture->GetPixel(x, y, colour) &&
               (int(colour & 0xFF) + int((colour >> 8) & 0xFF) + int((colour >> 16) & 0xFF)) < 3 * 128;
    };
    int top = -1, bottom = -1;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x)
            if (ink(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    ASSERT_GE(top, 0);
    // The runs of ink and of gaps along the middle row, in pixels.
    std::vector<int> runs;
    bool inRun = false;
    for (int x = 0, y = (top + bottom) / 2; x < picture->Width(); ++x) {
        const bool on = ink(x, y);
        if (runs.empty() && !on)
            continue;
        if (runs.empty() || on != inRun)
            runs.push_back(0);
        inRun = on;
        ++runs.back();
    }
    if (!inRun && !runs.empty())
        runs.pop_back();
    ASSERT_EQ(runs.size(), 3u); // square, gap, square
    const double square = runs[0];
    EXPECT_NEAR(runs[1], square, 2);
    EXPECT_NEAR(runs[2], square, 2);
    EXPECT_NEAR(bottom - top + 1, square / 2, 2);
}

TEST(ImporterPdf, UncolouredPatternsPaintTheirCellsInTheColourGivenWithThem)
{
    // The cell sets blue itself, which an uncoloured pattern ignores; the colour given with scn paints the
    // six cells over 25 x 15 points, in the pattern space's underlying space (pdftoppm: red, gray 128, and
    // 236,0,140 for full magenta ink).
    struct Case
    {
        const char* space;
        const char* components;
        const char* colour;
    };
    for (const Case& c : std::initializer_list<Case>{{"/DeviceRGB", "1 0 0", "S:ff0000"},
                                                     {"/DeviceGray", "0.5", "S:808080"},
                                                     {"/DeviceCMYK", "0 1 0 0", "S:ec008c"}}) {
        const std::string pdf = OnePage(
            std::string("/P cs ") + c.components + " /P1 scn 0 0 25 15 re f",
            std::string("<< /ColorSpace << /P [/Pattern ") + c.space + "] >> /Pattern << /P1 5 0 R >> >>",
            {Stream("/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                    "/Resources << >>",
                    "0 0 1 rg 0 0 4 4 re f")});
        auto group = Import(pdf);
        ASSERT_NE(group, nullptr) << c.space;
        std::vector<std::string> colours;
        FillColours(*group, colours);
        EXPECT_EQ(colours, std::vector<std::string>(6, c.colour)) << c.space;
    }
}

TEST(ImporterPdf, SeparationColoursTakeTheirTintTransformOverEveryAlternate)
{
    // Full tint and half tint of a spot colour over RGB, gray and ICC-based RGB alternates; the expected
    // colours are pdftoppm's: red (255,0,0) and (255,128,128), and gray 0.5 (128).
    const std::string pdf = OnePage(
        "/R cs 1 scn 0 0 10 10 re f 0.5 scn 20 0 10 10 re f /Y cs 1 scn 40 0 10 10 re f "
        "/I cs 1 scn 60 0 10 10 re f",
        "<< /ColorSpace << /R [/Separation /Spot /DeviceRGB 5 0 R] /Y [/Separation /Spot /DeviceGray 6 0 R] "
        "/I [/Separation /Spot [/ICCBased 7 0 R] 5 0 R] >> >>",
        {"<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>",
         "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0.5] /N 1 >>", Stream("/N 3", "")});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    std::vector<std::string> colours;
    FillColours(*group, colours);
    EXPECT_EQ(colours, (std::vector<std::string>{"S:ff0000", "S:ff8080", "S:808080", "S:ff0000"}));
}

TEST(ImporterPdf, DeviceNAndLabFillColoursAreUsed)
{
    // A DeviceN colour goes through its tint transform into the alternate space; Lab to sRGB. The expected
    // colours are pdftoppm's for the same spaces.
    const std::string pdf = OnePage(
        "0 1 0 rg /N cs 0 1 scn 0 0 10 10 re f /L cs 100 0 0 sc 20 0 10 10 re f 50 80 0 sc 40 0 10 10 re f "
        "/S cs 0.25 scn 60 0 10 10 re f",
        "<< /ColorSpace << /N [/DeviceN [/Cyan /Magenta] /DeviceCMYK 5 0 R] "
        "/L [/Lab << /WhitePoint [0.9505 1 1.089] >>] /S [/DeviceN [/Spot] /DeviceRGB 6 0 R] >> >>",
        {Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{0 0}"),
         // Black to white in two samples: a quarter of the way is a quarter gray (0.25 * 255 = 63.75).
         Stream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [2] /BitsPerSample 8",
                std::string("\0\0\0\xFF\xFF\xFF", 6))});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    std::vector<std::string> colours;
    FillColours(*group, colours);
    EXPECT_EQ(colours, (std::vector<std::string>{"S:ec008c", "S:ffffff", "S:e8007a", "S:404040"}));
}

} // namespace

namespace {

TEST(ImporterPdf, StandardFontNamesFindTheirInstalledLookAlikes)
{
    // Times-Roman and Times-Bold, not embedded (groff and ghostscript write them so), come in the serif
    // face drawn to their metrics.
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    bool serif = false;
    for (const char* family : {"Nimbus Roman", "Liberation Serif"})
        serif = serif || fonts.FindFontByName(CQN_WideString(family)) != nullptr;
    if (!serif)
        GTEST_SKIP() << "no Times look-alike installed";
    const std::string pdf =
        OnePage("BT /F1 12 Tf (A) Tj /F2 12 Tf (B) Tj ET", "<< /Font << /F1 5 0 R /F2 6 0 R >> >>",
                {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>",
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >>"});
    CQN_VeskObjectImporterPdf importer;
    importer.SetFontSet(&fonts);
    auto group = importer.ImportPage(Write("times.pdf", pdf), 0, 0);
    ASSERT_NE(group, nullptr);
    std::vector<std::string> faces;
    TextFonts(*group, faces);
    ASSERT_EQ(faces.size(), 2u);
    for (const std::string& face : faces)
        EXPECT_TRUE(face == "Nimbus Roman" || face == "Liberation Serif") << face;
}

/// The fill colour of an object as "#rrggbb", or "none".
std::string FillOf(CQN_VeskObject& object)
{
    FillType fill = FillType::None;
    (void)object.GetFillType(fill);
    if (fill != FillType::Color)
        return "none";
    CQN_Color colour;
    (void)object.GetFillColor(colour);
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(colour.red * 255)),
                  static_cast<int>(std::lround(colour.green * 255)),
                  static_cast<int>(std::lround(colour.blue * 255)));
    return text;
}

/// Every clip or mask group under the object, outermost first.
void ClipGroups(CQN_VeskObject& object, std::vector<CQN_VeskObject*>& out)
{
    if (object.GetClip() != ClipMode::None)
        out.push_back(&object);
    for (const auto& child : object.Children())
        ClipGroups(*child, out);
}

TEST(ImporterPdf, AShadingInAClipKeepsTheClipsDrawingAndItsOuterClipsShowing)
{
    // A shading whitens the first thing its clip already holds, and the outer clips it turns into masks keep
    // clip paths that n left unfilled, so they hide everything (cairo's gradient under an SVG clip-path comes
    // in blank). pdftoppm draws the red square and the gradient in both pages.
    const std::string shading =
        "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 180 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> >> >> >>";
    for (const char* content :
         {"q 20 20 160 160 re W n 1 0 0 rg 30 30 60 60 re f /Sh1 sh Q",
          "q 10 10 180 180 re W n 1 0 0 rg 20 20 50 50 re f q 100 20 80 160 re W n /Sh1 sh Q Q"}) {
        auto group = Import(OnePage(content, shading));
        ASSERT_NE(group, nullptr) << content;
        std::vector<std::string> colours;
        FillColours(*group, colours);
        EXPECT_EQ(std::count(colours.begin(), colours.end(), "S:ff0000"), 1) << content;
        // A mask shows what lies under the white of its last child.
        std::vector<CQN_VeskObject*> clips;
        ClipGroups(*group, clips);
        ASSERT_FALSE(clips.empty()) << content;
        for (CQN_VeskObject* clip : clips) {
            if (clip->GetClip() != ClipMode::Mask)
                continue;
            CQN_VeskObject* mask = clip->Children().back().get();
            ASSERT_EQ(mask->GetChildCount(), 1u) << content;
            EXPECT_EQ(FillOf(*mask->Children()[0]), "#ffffff") << content << " in " << clip->name.ToUtf8();
        }
    }
}

TEST(ImporterPdf, ShadingPatternFillsPaintTheirGradient)
{
    // A fill in a shading pattern (PatternType 2, as Skia and office programs write gradients) keeps the
    // colour set before it: the red-to-blue rectangle comes in green. pdftoppm draws the gradient.
    const std::string pdf =
        OnePage("0 1 0 rg /Pattern cs /P1 scn 20 20 160 60 re f", "<< /Pattern << /P1 5 0 R >> >>",
                {"<< /Type /Pattern /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords "
                 "[20 0 180 0] "
                 "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>"});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    const auto shapes = ShapesOf(*group);
    bool gradient = false;
    for (CQN_VeskObject* shape : shapes) {
        FillType fill = FillType::None;
        (void)shape->GetFillType(fill);
        gradient = gradient || fill == FillType::Gradient;
        EXPECT_NE(FillOf(*shape), "#00ff00");
    }
    EXPECT_TRUE(gradient);
}

TEST(ImporterPdf, CalculatorTintTransformsFollowTheTint)
{
    // A Separation over DeviceRGB whose tint transform is a calculator program paints every tint as full
    // tint. { 1 exch dup 1 exch sub exch 1 exch sub } maps t to (1, 1 - t, 1 - t): pdftoppm gives (255, 128,
    // 128) at 0.5 and (255, 0, 0) at 1.
    const std::string pdf = OnePage("/S1 cs 0.5 scn 0 0 10 10 re f 1 scn 20 0 10 10 re f",
                                    "<< /ColorSpace << /S1 [/Separation /Spot /DeviceRGB 5 0 R] >> >>",
                                    {Stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]",
                                            "{ 1 exch dup 1 exch sub exch 1 exch sub }")});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    std::vector<std::string> colours;
    FillColours(*group, colours);
    EXPECT_EQ(colours, (std::vector<std::string>{"S:ff8080", "S:ff0000"}));
}

TEST(ImporterPdf, FillAndStrokeOfAnOpenSubpathStrokeAndCutOnlyItsDrawnSides)
{
    // B closes the open subpath for its stroke as well as its fill: the outline gains the side from the last
    // point back to the first, which pdftoppm does not stroke (and a cut would follow).
    auto group = Import(OnePage("0 0 1 rg 1 0 0 RG 6 w 20 20 m 180 20 l 180 180 l B"));
    ASSERT_NE(group, nullptr);
    const auto shapes = ShapesOf(*group);
    ASSERT_FALSE(shapes.empty());
    bool stroked = false;
    for (CQN_VeskObject* shape : shapes) {
        StrokeType stroke = StrokeType::None;
        (void)shape->GetStrokeType(stroke);
        if (stroke != StrokeType::Color)
            continue;
        stroked = true;
        const CQN_VeskPathList& list = static_cast<CQN_VeskObjectShape&>(*shape).GetPathList();
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_FALSE(list.Paths()[0]->closed);
    }
    EXPECT_TRUE(stroked);

    // The knife follows the two drawn sides once each: it goes down at one end and ends at the other.
    const std::vector<fixture::CutRun> runs = fixture::CutRunsOf(std::move(group));
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].to.size(), 2u);
    EXPECT_NE(runs[0].to.back(), runs[0].from);
}

TEST(ImporterPdf, AFilledShapeWithADashedStrokeKeepsItsFill)
{
    // A dashed shape shows its dashes alone, so the dashed stroke of a filled closed path goes to an
    // outline of its own over the fill, which keeps its colour and is not cut: the dashes are what
    // is cut. The same for b, which closes the path itself.
    const DashSet dashes;
    for (const char* paint : {"20 20 200 60 re B", "20 20 m 220 20 l 220 80 l 20 80 l b"}) {
        auto group = Import(OnePage(std::string("4 w 1 J 1 0 0 rg 0 0 1 RG [6 3] 0 d ") + paint));
        ASSERT_NE(group, nullptr) << paint;
        const auto shapes = ShapesOf(*group);
        ASSERT_EQ(shapes.size(), 2u) << paint;
        CQN_VeskObject& fill = *shapes[0];
        CQN_VeskObject& outline = *shapes[1];
        FillType fillType = FillType::None;
        StrokeType strokeType = StrokeType::Color;
        CQN_Color colour;
        (void)fill.GetFillType(fillType);
        (void)fill.GetStrokeType(strokeType);
        (void)fill.GetFillColor(colour);
        EXPECT_EQ(fillType, FillType::Color) << paint;
        EXPECT_EQ(strokeType, StrokeType::None) << paint;
        EXPECT_NEAR(colour.red, 1, 1e-9) << paint;
        EXPECT_NEAR(colour.green, 0, 1e-9) << paint;
        EXPECT_EQ(fill.GetStrokeDash(), nullptr) << paint;
        CutStyle cut = CutStyle::Cut;
        (void)fill.GetCutStyle(cut);
        EXPECT_NE(cut, CutStyle::Cut) << paint;

        (void)outline.GetFillType(fillType);
        (void)outline.GetStrokeType(strokeType);
        EXPECT_EQ(fillType, FillType::None) << paint;
        EXPECT_EQ(strokeType, StrokeType::Color) << paint;
        const StrokeDash* dash = outline.GetStrokeDash();
        ASSERT_NE(dash, nullptr) << paint;
        ASSERT_EQ(dash->count, 2) << paint;
        EXPECT_NEAR(dash->lengths[0], 8, 1e-9) << paint;
        EXPECT_NEAR(dash->lengths[1], 4, 1e-9) << paint;
        const CQN_VeskPathList& list = static_cast<CQN_VeskObjectShape&>(outline).GetPathList();
        ASSERT_EQ(list.GetCount(), 1u) << paint;
        EXPECT_TRUE(list.Paths()[0]->closed) << paint;
    }
}

TEST(ImporterPdf, OutlinedTextTakesTheLineWidth)
{
    // Text in rendering modes 1 and 2 is stroked at the default width whatever w says; pdftoppm strokes
    // the glyphs 3 points wide, which is 4 internal units.
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    for (const int mode : {1, 2}) {
        const std::string pdf = OnePage(
            "3 w BT /F1 60 Tf " + std::to_string(mode) + " Tr 10 20 Td (HI) Tj ET",
            "<< /Font << /F1 5 0 R >> >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
        CQN_VeskObjectImporterPdf importer;
        importer.SetFontSet(&fonts);
        auto group = importer.ImportPage(Write("outlined.pdf", pdf), 0, 0);
        ASSERT_NE(group, nullptr) << mode;
        std::vector<CQN_VeskObject*> texts;
        for (const auto& child : group->Children())
            for (const auto& object : child->Children())
                if (object->kind == ObjectKind::Text)
                    texts.push_back(object.get());
        ASSERT_EQ(texts.size(), 1u) << mode;
        EXPECT_NEAR(StrokeWidthOf(*texts[0]), 4.0, 1e-6) << mode;
    }
}

TEST(ImporterPdf, AFormDrawnWithAnOpacityKeepsItForWhatItDraws)
{
    // The opacity in force at Do is a transparency group's: cairo writes an SVG group's opacity="0.5" as
    // /a0 gs (ca 0.5) before the form, whose own /a0 sets ca 1, and pdftoppm draws the square at half
    // opacity. A form that is no group is part of the page, and its ca replaces the one in force.
    for (const auto& [group, expected] :
         {std::pair{"/Group << /S /Transparency >>", 0.5}, std::pair{"", 1.0}}) {
        const std::string pdf = OnePage(
            "/G1 gs /Fm1 Do", "<< /ExtGState << /G1 << /ca 0.5 /CA 0.5 >> >> /XObject << /Fm1 5 0 R >> >>",
            {Stream(std::string("/Type /XObject /Subtype /Form /BBox [0 0 200 200] ") + group +
                        " /Resources << /ExtGState << /G1 << /ca 1 /CA 1 >> >> >>",
                    "/G1 gs 1 0 0 rg 10 10 50 50 re f")});
        auto imported = Import(pdf);
        ASSERT_NE(imported, nullptr);
        const auto shapes = ShapesOf(*imported);
        ASSERT_EQ(shapes.size(), 1u);
        double opacity = 0;
        (void)shapes[0]->GetFillOpacity(opacity);
        EXPECT_NEAR(opacity, expected, 1e-9) << group;
    }
}

TEST(ImporterPdf, Type3GlyphsAreDrawnFromTheirProcedures)
{
    // A Type 3 font's glyphs are content streams; they are drawn in a fallback font instead ("A" in the
    // default font, 26.7 by 28.6 points at 40 points). The glyph here is a filled square 0.8 em wide: 32
    // points, 42.67 units, as pdftoppm draws it.
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    const std::string pdf = OnePage(
        "1 0 0 rg BT /T3 40 Tf 20 30 Td (A) Tj ET", "<< /Font << /T3 5 0 R >> >>",
        {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
         "/CharProcs << /sq 6 0 R >> /Encoding << /Type /Encoding /Differences [65 /sq] >> /FirstChar 65 "
         "/LastChar 65 /Widths [1000] /Resources << >> >>",
         Stream("", "1000 0 0 0 800 800 d1 0 0 800 800 re f")});
    CQN_VeskObjectImporterPdf importer;
    importer.SetFontSet(&fonts);
    auto group = importer.ImportPage(Write("type3.pdf", pdf), 0, 0);
    ASSERT_NE(group, nullptr);
    const CQN_VeskBounds b = group->GetBounds();
    EXPECT_NEAR(b.Width(), 32 * 96 / 72.0, 0.5);
    EXPECT_NEAR(b.Height(), 32 * 96 / 72.0, 0.5);
}

TEST(ImporterPdf, SoftMaskedDrawingStaysMasked)
{
    // The soft mask is taken away at Q, so the drawing shows unmasked, and of a mask drawn in two shapes the
    // first stays behind as drawing (cairo's SVG mask comes in unmasked). pdftoppm shows the square only
    // where the mask is light. The mask group keeps its mask, which alone holds the mask's shapes.
    const std::string pdf =
        OnePage("q /GS1 gs 1 0 0 rg 0 0 100 100 re f Q",
                "<< /ExtGState << /GS1 << /SMask << /S /Luminosity /G 5 0 R >> >> >> >>",
                {Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >>",
                        "1 g 0 0 50 100 re f 0.5 g 50 0 50 100 re f")});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    std::vector<CQN_VeskObject*> clips;
    ClipGroups(*group, clips);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]->GetClip(), ClipMode::Mask);
    ASSERT_EQ(clips[0]->GetChildCount(), 2u);
    EXPECT_NEAR(clips[0]->Children()[0]->GetBounds().Width(), 100 * 96 / 72.0, 1e-6); // the red square
    EXPECT_EQ(ShapesOf(*clips[0]->Children().back()).size(), 2u);
}

TEST(ImporterPdf, InstalledFontNamesKeepEveryStyleTheirNameGives)
{
    // Of the style after an installed family's name only "-Bold" and "-Italic" are read: "-BoldOblique",
    // "-Oblique" and the ",Bold" that word processors write for TrueType fonts come in regular (pdftoppm
    // draws them bold and slanted).
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.FindFontByName(CQN_WideString("DejaVu Sans")) == nullptr)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    struct Case
    {
        const char* name;
        bool bold, italic;
    };
    for (const Case& c : std::initializer_list<Case>{{"DejaVuSans-BoldOblique", true, true},
                                                     {"DejaVuSans-Oblique", false, true},
                                                     {"DejaVuSans,Bold", true, false},
                                                     {"DejaVuSans,BoldItalic", true, true}}) {
        const std::string pdf =
            OnePage("BT /F1 12 Tf 100 100 Td (A) Tj ET", "<< /Font << /F1 5 0 R >> >>",
                    {std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + c.name + " >>"});
        CQN_VeskObjectImporterPdf importer;
        importer.SetFontSet(&fonts);
        auto group = importer.ImportPage(Write("styled.pdf", pdf), 0, 0);
        ASSERT_NE(group, nullptr) << c.name;
        const CQN_VeskObject* glyph = nullptr;
        for (const auto& child : group->Children())
            for (const auto& object : child->Children())
                if (object->kind == ObjectKind::Text && object->HasChildren())
                    glyph = object->Children()[0].get();
        ASSERT_NE(glyph, nullptr) << c.name;
        const FontRecord& font = static_cast<const CQN_VeskObjectGlyph&>(*glyph).Font();
        EXPECT_EQ(font.GetFaceName().ToUtf8(), "DejaVu Sans") << c.name;
        EXPECT_EQ(font.IsBold(), c.bold) << c.name;
        EXPECT_EQ(font.IsItalic(), c.italic) << c.name;
    }
}

TEST(ImporterPdf, AxialShadingsKeepTheirColourLinesUnderAnUnevenScale)
{
    // An axial shading's end points are mapped through the matrix, and the colour lines stand at right angles
    // to the mapped axis; under an uneven scale they are the images of the lines at right angles in shading
    // space. cairo writes an SVG diagonal gradient over a 200 by 50 box so: t = (x / 200 + y / 50) / 2, so
    // the colours change along (1, 4) on the page, (1, -4) with y downwards (by hand; pdftoppm paints the
    // box's corners off the diagonal in the same purple).
    const std::string pdf =
        OnePage("q 0 0 200 50 re W n 200 0 0 50 0 0 cm /Sh1 sh Q",
                "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 1] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> >>");
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    CQN_VeskGradient* gradient = nullptr;
    for (CQN_VeskObject* shape : ShapesOf(*group))
        if (gradient == nullptr)
            (void)shape->GetGradient(gradient);
    ASSERT_NE(gradient, nullptr);
    const GradientPoints& points = gradient->Applied();
    const double dx = points.end.x - points.start.x, dy = points.end.y - points.start.y;
    const double length = std::hypot(dx, dy);
    ASSERT_GT(length, 0);
    // The sine of the angle between the gradient's axis and (1, -4).
    EXPECT_NEAR((dx * -4 - dy * 1) / (length * std::sqrt(17.0)), 0, 0.01) << dx << ", " << dy;
}

} // namespace

namespace {

TEST(ImporterPdf, OptionalContentSwitchedOffIsNotDrawn)
{
    // The default configuration switches the first group off: its marked content and a form that names it
    // are not drawn, and the colours set inside it still hold after it, so the squares that show are red
    // and blue.
    const std::string pdf = pdffixture::Document({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /OFF [5 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Properties << "
        "/Off 5 0 R /On 6 0 R >> /XObject << /X1 7 0 R >> >> >>",
        Stream("", "/OC /Off BDC 1 0 0 rg 0 0 10 10 re f EMC /OC /On BDC 20 0 10 10 re f EMC /X1 Do "
                   "/OC /Off BDC /Span << /MCID 0 >> BDC 0 0 1 rg EMC EMC 40 0 10 10 re f"),
        "<< /Type /OCG /Name (hidden) >>",
        "<< /Type /OCG /Name (shown) >>",
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /OC 5 0 R", "0 1 0 rg 60 0 10 10 re f"),
    });
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    std::vector<std::string> colours;
    FillColours(*group, colours);
    EXPECT_EQ(colours, (std::vector<std::string>{"S:ff0000", "S:0000ff"}));
}

} // namespace

namespace {

TEST(ImporterPdf, AMeshShadingLeavesNoOutline)
{
    // A triangle mesh (type 4) is not read: it added a page-sized rectangle with a gradient of no colours,
    // which drew nothing but joined the design and its cut.
    const std::string resources = "<< /Shading << /Sh1 5 0 R >> >>";
    const std::string mesh = Stream(
        "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
        "/Decode [0 200 0 200 0 1 0 1 0 1]",
        std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\xFF\x00\x00\x80\xFF\x00\x00\xFF", 18));
    for (const char* content : {"/Sh1 sh", "1 0 0 rg 0 0 20 20 re f /Sh1 sh"}) {
        auto group = Import(OnePage(content, resources, {mesh}));
        ASSERT_NE(group, nullptr) << content;
        const auto shapes = ShapesOf(*group);
        EXPECT_EQ(shapes.size(), std::string(content) == "/Sh1 sh" ? 0u : 1u) << content;
        for (CQN_VeskObject* shape : shapes) {
            FillType fill = FillType::None;
            (void)shape->GetFillType(fill);
            EXPECT_NE(fill, FillType::Gradient) << content;
        }
    }
}

} // namespace

namespace {

TEST(ImporterPdf, TheSeparationColourantNonePaintsNothing)
{
    // /None marks nothing on any separation (pdftoppm draws only the second square); its tint transform
    // would give black.
    const std::string pdf = OnePage("/S1 cs 1 scn /S1 CS 1 SCN 0 0 10 10 re B /S2 cs 1 scn 20 0 10 10 re f",
                                    "<< /ColorSpace << /S1 [/Separation /None /DeviceGray 5 0 R] /S2 "
                                    "[/Separation /Spot /DeviceRGB 6 0 R] >> >>",
                                    {"<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>",
                                     "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>"});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    const auto shapes = ShapesOf(*group);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(FillOf(*shapes[0]), "none");
    StrokeType stroke = StrokeType::Color;
    (void)shapes[0]->GetStrokeType(stroke);
    EXPECT_EQ(stroke, StrokeType::None);
    EXPECT_EQ(FillOf(*shapes[1]), "#ff0000");
}

} // namespace

namespace {

TEST(ImporterPdf, APatternInAFormLiesInTheFormsSpace)
{
    // Pattern space is the form's (its Matrix and the matrix at Do), not the page's: the cells start at the
    // fill's left edge, where pdftoppm draws them, not 12 points before it.
    const std::string pdf =
        OnePage("q 1 0 0 1 7 7 cm /Fm1 Do Q 150 150 10 10 re f", "<< /XObject << /Fm1 5 0 R >> >>",
                {Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Matrix [1 0 0 1 5 5] "
                        "/Resources << /Pattern << /P1 6 0 R >> >>",
                        "/Pattern cs /P1 scn 0 0 40 10 re f"),
                 Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
                        "/Resources << >>",
                        "1 0 0 rg 0 0 10 10 re f")});
    auto group = Import(pdf);
    ASSERT_NE(group, nullptr);
    // The fill is the clip path, drawn last in its clip group; the cells come before it.
    std::vector<CQN_VeskObject*> clips;
    ClipGroups(*group, clips);
    ASSERT_EQ(clips.size(), 1u);
    const auto& children = clips[0]->Children();
    ASSERT_GE(children.size(), 2u);
    double cellLeft = 1e9;
    for (size_t k = 0; k + 1 < children.size(); ++k)
        cellLeft = std::min(cellLeft, children[k]->GetBounds().x0);
    EXPECT_NEAR(cellLeft, children.back()->GetBounds().x0, 0.01);
}

} // namespace

namespace {

TEST(ImporterPdf, ACmykTextColourKeepsItsInks)
{
    // The text keeps the CMYK values it was given, beside the ink table's RGB (#EC008C for full magenta, as
    // pdftoppm draws it).
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    const std::string pdf =
        OnePage("BT 0 1 0 0 k /F1 24 Tf 10 10 Td (A) Tj ET", "<< /Font << /F1 5 0 R >> >>",
                {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    CQN_VeskObjectImporterPdf importer;
    importer.SetFontSet(&fonts);
    auto group = importer.ImportPage(Write("cmyk.pdf", pdf), 0, 0);
    ASSERT_NE(group, nullptr);
    CQN_VeskObject* text = nullptr;
    for (const auto& child : group->Children())
        for (const auto& object : child->Children())
            if (object->kind == ObjectKind::Text)
                text = object.get();
    ASSERT_NE(text, nullptr);
    CQN_Color colour;
    (void)text->GetFillColor(colour);
    EXPECT_EQ(colour.mode, ColorMode::Cmyk);
    EXPECT_NEAR(colour.magenta, 1, 1e-9);
    EXPECT_NEAR(colour.cyan + colour.yellow + colour.black, 0, 1e-9);
    EXPECT_EQ(FillOf(*text), "#ec008c");
}

} // namespace

namespace {

TEST(ImporterPdf, AFormsBoxClipsWhatItDraws)
{
    // What a form draws past its BBox is not shown (pdftoppm draws 50 of the square's 100 points); a form
    // that stays inside its box gets no clip.
    struct Case
    {
        const char* box;
        size_t clips;
    };
    for (const Case& c : {Case{"[0 0 50 50]", 1}, Case{"[0 0 200 200]", 0}}) {
        const std::string pdf = OnePage(
            "/Fm1 Do 150 150 10 10 re f", "<< /XObject << /Fm1 5 0 R >> >>",
            {Stream(std::string("/Type /XObject /Subtype /Form /BBox ") + c.box, "0 0 100 100 re f")});
        auto group = Import(pdf);
        ASSERT_NE(group, nullptr) << c.box;
        std::vector<CQN_VeskObject*> clips;
        ClipGroups(*group, clips);
        ASSERT_EQ(clips.size(), c.clips) << c.box;
        EXPECT_EQ(ShapesOf(*group).size(), 2 + c.clips) << c.box;
        if (c.clips == 1) {
            EXPECT_EQ(clips[0]->name.ToUtf8(), "<clipped 1>");
            EXPECT_NEAR(clips[0]->Children().back()->GetBounds().Width(), 50 * 96 / 72.0, 1e-6);
        }
    }
}

} // namespace

TEST(ImporterPdf, TilingCellsOutsideTheFilledPathAreLeftOut)
{
    // A square 20 to 180 points filled with a lattice turned by 45 degrees,
    // over a white page square 0 to 200: pdftoppm draws no cell beyond the
    // filled square, so the page square stays the drawing's top-left corner.
    const std::string cell = "0 0 10 10 re f";
    auto group = Import(OnePage("1 1 1 rg 0 0 200 200 re f /Pattern cs /P1 scn 20 20 160 160 re f",
                                "<< /Pattern << /P1 5 0 R >> >>",
                                {Stream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] "
                                        "/XStep 20 /YStep 20 /Resources << >> "
                                        "/Matrix [0.7071 0.7071 -0.7071 0.7071 100 0]",
                                        cell)}));
    ASSERT_NE(group, nullptr);
    const auto shapes = ShapesOf(*group);
    ASSERT_GT(shapes.size(), 1u);
    const CQN_VeskBounds page = shapes[0]->GetBounds();
    EXPECT_NEAR(page.x0, 0, 1e-3);
    EXPECT_NEAR(page.y0, 0, 1e-3);
    const CQN_VeskBounds all = group->GetBounds();
    EXPECT_NEAR(all.Width(), 200 * 96.0 / 72, 1e-3);
    EXPECT_NEAR(all.Height(), 200 * 96.0 / 72, 1e-3);
}

TEST(ImporterPdf, AnEmbeddedFontFileIsReplacedWholeNeverRewrittenUnderItsReader)
{
    // Two running copies that import documents embedding the same font write
    // the same file of the shared run folder. The first copy's file, open for
    // reading, is marked here so that a rewrite under it would show.
    ASSERT_TRUE(!GetRunTempFolder().empty() || CreateRunTempFolder());
    const std::filesystem::path run = GetRunTempFolder();
    const auto fontFiles = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(run))
            if (entry.path().extension() == ".ttf")
                found.push_back(entry.path());
        return found;
    };
    const auto readAll = [](std::istream& in) {
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    const CQN_FilePath pdf(std::string(source != nullptr ? source : ".") + "/tests/formats/pdf/data/cairo.pdf");
    FontSet fonts;
    const auto importOnce = [&] {
        CQN_VeskObjectImporterPdf importer;
        importer.SetFontSet(&fonts);
        return importer.ImportPage(pdf, 0, 0) != nullptr;
    };
    ASSERT_TRUE(importOnce());
    const std::vector<std::filesystem::path> files = fontFiles();
    ASSERT_FALSE(files.empty());

    std::vector<std::string> programs;
    std::vector<std::unique_ptr<std::ifstream>> readers;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        programs.push_back(readAll(in));
        ASSERT_FALSE(programs.back().empty()) << file;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "first copy's " << programs.back();
        readers.push_back(std::make_unique<std::ifstream>(file, std::ios::binary));
    }
    ASSERT_TRUE(importOnce()); // the second copy

    EXPECT_EQ(fontFiles(), files) << "no partial file is left beside them";
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(readAll(*readers[i]), "first copy's " + programs[i]) << files[i] << " changed under its reader";
        std::ifstream now(files[i], std::ios::binary);
        EXPECT_EQ(readAll(now), programs[i]) << files[i] << " holds the whole program";
    }
}

TEST(ImporterPdf, AnEmbeddedFontFileIsWrittenOncePerRunAndAgainWhenRemoved)
{
    // A document imported again finds its font program where the first
    // import left it; a program removed since is written again.
    ASSERT_TRUE(!GetRunTempFolder().empty() || CreateRunTempFolder());
    const std::filesystem::path run = GetRunTempFolder();
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    const CQN_FilePath pdf(std::string(source != nullptr ? source : ".") +
                           "/tests/formats/pdf/data/cairo.pdf");
    FontSet fonts;
    const auto import = [&] {
        CQN_VeskObjectImporterPdf importer;
        importer.SetFontSet(&fonts);
        std::unique_ptr<CQN_VeskObject> group = importer.ImportPage(pdf, 0, 0);
        return group ? group->GetBounds() : CQN_VeskBounds{};
    };
    // Each font file by its identity on the disk: a rewrite replaces it.
    const auto fontFiles = [&] {
        std::vector<std::pair<std::string, ino_t>> found;
        for (const auto& entry : std::filesystem::directory_iterator(run)) {
            struct stat info
            {
            };
            if (entry.path().extension() == ".ttf" && ::stat(entry.path().c_str(), &info) == 0)
                found.emplace_back(entry.path().string(), info.st_ino);
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const CQN_VeskBounds first = import();
    const auto written = fontFiles();
    ASSERT_FALSE(written.empty());
    const CQN_VeskBounds again = import();
    EXPECT_EQ(fontFiles(), written) << "an import of the same program rewrote its file";
    EXPECT_EQ(again.x0, first.x0);
    EXPECT_EQ(again.x1, first.x1);

    for (const auto& [file, inode] : written)
        std::filesystem::remove(file);
    const CQN_VeskBounds afterRemoval = import();
    for (const auto& [file, inode] : written)
        EXPECT_TRUE(std::filesystem::exists(file)) << file << " was not written again";
    EXPECT_EQ(afterRemoval.x0, first.x0);
    EXPECT_EQ(afterRemoval.y1, first.y1);
}

TEST(ImporterPdf, AnEmbeddedFontFilesGlyphsStandOnTheTextsBaseline)
{
    // rsvg-liberation-sans.pdf: `rsvg-convert -f pdf` of "HxH" in Liberation
    // Sans at 36 pt on the baseline y = 50 pt, over a bar whose top is that
    // baseline; the font is embedded as a TrueType subset of a face whose
    // line gap is not 0. Its "H" spans y 0 to 1409 of a 2048-unit em (the
    // font's glyf table); pdftoppm draws its stems down onto the bar.
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    const CQN_FilePath pdf(std::string(source != nullptr ? source : ".") +
                           "/tests/formats/pdf/data/rsvg-liberation-sans.pdf");
    FontSet fonts;
    CQN_VeskObjectImporterPdf importer;
    importer.SetFontSet(&fonts);
    auto page = importer.ImportPage(pdf, 0, 0);
    ASSERT_NE(page, nullptr);
    std::vector<CQN_VeskObjectGlyph*> hs;
    std::vector<CQN_VeskObject*> bars;
    const std::function<void(CQN_VeskObject&)> collect = [&](CQN_VeskObject& o) {
        if (auto* g = dynamic_cast<CQN_VeskObjectGlyph*>(&o); g != nullptr && g->glyph_id == u'H')
            hs.push_back(g);
        else if (o.kind == ObjectKind::Shape && !o.GetPathList().IsEmpty())
            bars.push_back(&o);
        for (const auto& child : o.Children())
            collect(*child);
    };
    collect(*page);
    ASSERT_EQ(hs.size(), 2u);
    ASSERT_EQ(bars.size(), 1u);
    const CQN_VeskBounds bar = bars[0]->GetBounds();
    EXPECT_NEAR(bar.y1 - bar.y0, 4 * 96.0 / 72, 0.01);
    const double capHeight = 36 * 1409.0 / 2048 * 96 / 72;
    for (CQN_VeskObjectGlyph* h : hs) {
        ASSERT_TRUE(h->Font().IsFileFont());
        const CQN_VeskBounds b = h->GetBounds();
        EXPECT_NEAR(b.y1, bar.y0, 0.02);
        EXPECT_NEAR(b.y0, bar.y0 - capHeight, 0.02);
    }
}
