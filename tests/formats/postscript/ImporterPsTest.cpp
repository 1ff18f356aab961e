#include "formats/ps/ImporterPs.h"

#include "../CancelCheck.h"
#include "ShadingPrograms.h"

#include "imaging/Image.h"
#include "model/gradient/Gradient.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/path/Path.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::string_literals;

const std::string kHead = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n";

std::unique_ptr<CQN_VeskObject> Import(const std::string& program, CQN_VeskObjectImporterPs* with = nullptr)
{
    CQN_VeskObjectImporterPs own;
    return (with ? *with : own).ImportFromMemory(program, 0);
}

int CountPaths(CQN_VeskObject& o)
{
    return static_cast<int>(o.GetPathList().Paths().size());
}

TEST(ImporterPs, FillStrokeAndColours)
{
    auto group = Import(kHead + "0 0 0 1 k 1 0 0 0 K 0 0 m 72 0 L 72 72 L b\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1u);
    CQN_VeskObject& shape = *group->Children()[0];
    EXPECT_EQ(shape.fill_type, FillType::Color);
    EXPECT_EQ(shape.stroke_type, StrokeType::Color);
    EXPECT_DOUBLE_EQ(shape.fill_color.red + shape.fill_color.green + shape.fill_color.blue, 0);
    EXPECT_DOUBLE_EQ(shape.stroke_color.red, 0);
    EXPECT_DOUBLE_EQ(shape.stroke_color.green, 1);
    EXPECT_DOUBLE_EQ(shape.stroke_color.blue, 1);
    // 72 points are an inch: 96 internal units, the top-left corner at the origin.
    const CQN_VeskBounds b = shape.GetBounds();
    EXPECT_NEAR(b.x0, 0, 1e-6);
    EXPECT_NEAR(b.y0, 0, 1e-6);
    EXPECT_NEAR(b.x1, 96, 1e-6);
    EXPECT_NEAR(b.y1, 96, 1e-6);
    // y grows downwards now: the corner at (72, 72) points is the top right.
    const CQN_VeskPath& path = *shape.GetPathList().Paths()[0].get();
    bool topRight = false;
    for (const CQN_VeskPathNode& n : path.Nodes())
        topRight |= std::abs(n.x - 96) < 1e-6 && std::abs(n.y) < 1e-6;
    EXPECT_TRUE(topRight);
}

// A path filled in a saved state and then stroked is one shape; two paths of
// as many points, each stroked in a saved state of its own, are two.
TEST(ImporterPs, OnePaintingOneShape)
{
    auto both = Import(kHead + "0 0 moveto 10 0 lineto 10 10 lineto closepath gsave fill grestore stroke\n");
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(both->GetChildCount(), 1u);
    EXPECT_EQ(both->Children()[0]->fill_type, FillType::Color);
    EXPECT_EQ(both->Children()[0]->stroke_type, StrokeType::Color);
    auto two = Import(kHead + "gsave 10 10 moveto 20 10 lineto stroke grestore\n"
                              "gsave 10 30 moveto 20 30 lineto stroke grestore\n");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetChildCount(), 2u);
}

// A stroke takes the line width in user space when it is stroked, in
// internal units: gs draws these 5, 8 and 1 points wide. The thinnest line, 0,
// comes in half a point wide.
TEST(ImporterPs, StrokesTakeTheLineWidthUnderTheMatrixAtStrokeTime)
{
    for (const auto& [program, width] : std::initializer_list<std::pair<const char*, double>>{
             {"5 setlinewidth 10 20 moveto 90 20 lineto stroke", 5 * 4.0 / 3},
             {"4 setlinewidth 2 2 scale 10 20 moveto 40 20 lineto stroke", 8 * 4.0 / 3},
             {"gsave 9 setlinewidth grestore 10 20 moveto 90 20 lineto stroke", 4.0 / 3},
             {"0 setlinewidth 10 20 moveto 90 20 lineto stroke", 0.5 * 4.0 / 3},
             {"3 w 0 0 m 72 0 L S", 4.0},
         }) {
        auto group = Import(kHead + program + "\n");
        ASSERT_NE(group, nullptr) << program;
        ASSERT_EQ(group->GetChildCount(), 1u) << program;
        double got = 0;
        (void)group->Children()[0]->GetStrokeWidth(got);
        EXPECT_NEAR(got, width, 1e-9) << program;
    }
}

// rectstroke's matrix operand shapes the pen: gs strokes a 4-point width under
// [2 0 0 2 0 0] 8 points wide around the rectangle as given, 68 x 48 points
// over all for a 60 x 40 rectangle.
TEST(ImporterPs, RectstrokeMatrixScalesTheLineWidth)
{
    auto group = Import(kHead + "4 setlinewidth 20 20 60 40 [2 0 0 2 0 0] rectstroke\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1u);
    CQN_VeskObject& shape = *group->Children()[0];
    double width = 0;
    (void)shape.GetStrokeWidth(width);
    EXPECT_NEAR(width, 8 * 4.0 / 3, 1e-9);
    const CQN_VeskBounds b = shape.GetBounds();
    EXPECT_NEAR(b.x1 - b.x0, 60 * 4.0 / 3, 1e-6);
    EXPECT_NEAR(b.y1 - b.y0, 40 * 4.0 / 3, 1e-6);
}

// A stroke keeps the caps and joins it is drawn with: groff strokes its lines
// with round caps and joins, and gs's drawing of an 8-point line so reaches
// 4 points past each end.
TEST(ImporterPs, StrokesKeepTheirCapsAndJoins)
{
    for (const auto& [program, cap, join] :
         std::initializer_list<std::tuple<const char*, StrokeCap, StrokeJoin>>{
             {"1 setlinecap 1 setlinejoin", StrokeCap::Round, StrokeJoin::Round},
             {"2 setlinecap 2 setlinejoin", StrokeCap::Square, StrokeJoin::Bevel},
         }) {
        auto group =
            Import(kHead + program + " 8 setlinewidth 10 20 moveto 90 20 lineto 90 60 lineto stroke\n");
        ASSERT_NE(group, nullptr) << program;
        ASSERT_EQ(group->GetChildCount(), 1u) << program;
        StrokeCap gotCap = StrokeCap::Butt;
        StrokeJoin gotJoin = StrokeJoin::Miter;
        (void)group->Children()[0]->GetLineCap(gotCap);
        (void)group->Children()[0]->GetLineJoin(gotJoin);
        EXPECT_EQ(gotCap, cap) << program;
        EXPECT_EQ(gotJoin, join) << program;
    }
}

TEST(ImporterPs, CompoundPathsBecomeOneShape)
{
    const std::string paths = "0 0 m 10 0 L 10 10 L f 20 0 m 30 0 L 30 10 L f 40 0 m 50 0 L 50 10 L f\n";
    auto compound = Import(kHead + "*u\n" + paths + "*U\n");
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->GetChildCount(), 1u);
    EXPECT_EQ(CountPaths(*compound->Children()[0]), 3);
    auto apart = Import(kHead + paths);
    ASSERT_NE(apart, nullptr);
    EXPECT_EQ(apart->GetChildCount(), 3u);
}

TEST(ImporterPs, NonPrintingSectionDrawsNothing)
{
    auto group = Import(kHead + "%AI5_Begin_NonPrinting\n0 0 m 10 10 L S\n%AI5_End_NonPrinting--\n"
                                "0 0 m 5 5 L S\n");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetChildCount(), 1u);
}

TEST(ImporterPs, ClipsNestAndPrintOnly)
{
    auto group = Import(kHead + "gsave 0 0 m 100 0 L 100 100 L 0 100 L h W n\n"
                                "0 0 moveto 100 0 lineto 100 100 lineto closepath clip newpath\n"
                                "10 10 moveto 90 10 lineto 90 90 lineto closepath clip newpath\n"
                                "20 20 moveto 30 30 lineto stroke\n"
                                "grestore 0 0 moveto 5 5 lineto stroke\n");
    ASSERT_NE(group, nullptr);
    // The outer clip group, then the shape drawn after grestore.
    ASSERT_EQ(group->GetChildCount(), 2u);
    CQN_VeskObject& outer = *group->Children()[0];
    EXPECT_EQ(outer.name, CQN_WideString(u"<clipped>"));
    EXPECT_EQ(outer.GetClip(), ClipMode::Parent);
    // Inner clip group before the outer one's mask, which comes last.
    ASSERT_EQ(outer.GetChildCount(), 2u);
    CQN_VeskObject& inner = *outer.Children()[0];
    CQN_VeskObject& mask = *outer.Children()[1];
    EXPECT_EQ(inner.name, CQN_WideString(u"<clipped>"));
    EXPECT_EQ(mask.name, CQN_WideString(u"<ClipMask>"));
    ASSERT_EQ(mask.GetChildCount(), 1u);
    EXPECT_EQ(mask.Children()[0]->cutdraw_type, CutStyle::PrintCutPrint);
    ASSERT_EQ(inner.GetChildCount(), 2u);
    EXPECT_EQ(inner.Children()[0]->kind, ObjectKind::Shape);
    EXPECT_EQ(inner.Children()[0]->cutdraw_type, CutStyle::Cut);
    EXPECT_EQ(inner.Children()[1]->name, CQN_WideString(u"<ClipMask>"));
}

TEST(ImporterPs, ShadingInAClipIsAGradientRectangle)
{
    const std::string shading =
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 3 "
        "/Domain [0 1] /Bounds [0.3] /Encode [0 1 0 1] /Functions [ "
        "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
        "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> ] >> >> shfill\n";
    auto group = Import(kHead + "0 0 moveto 100 0 lineto 100 50 lineto 0 50 lineto closepath clip newpath\n" +
                        shading + "0 0 moveto 1 1 lineto stroke\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1u);
    CQN_VeskObject& clip = *group->Children()[0];
    ASSERT_EQ(clip.GetChildCount(), 3u);
    CQN_VeskObject& rectangle = *clip.Children()[0];
    EXPECT_EQ(rectangle.fill_type, FillType::Gradient);
    CQN_VeskGradient* gradient = nullptr;
    ASSERT_EQ(rectangle.GetGradient(gradient), 0);
    ASSERT_NE(gradient, nullptr);
    const auto& stops = gradient->GetStops();
    ASSERT_EQ(stops.size(), 4u);
    const double offsets[4] = {0, 0.3, 0.3, 1};
    const double colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(stops[i]->offset, offsets[i], 1e-6) << i;
        EXPECT_NEAR(stops[i]->color.red, colours[i][0], 1e-6) << i;
        EXPECT_NEAR(stops[i]->color.green, colours[i][1], 1e-6) << i;
        EXPECT_NEAR(stops[i]->color.blue, colours[i][2], 1e-6) << i;
    }
    EXPECT_EQ(clip.Children()[2]->name, CQN_WideString(u"<ClipMask>"));

    // Without a clip a shading paints the page, as gs draws it: here the bounding box, 100 points
    // square, and with no bounding box the Letter page, 792 points high; across, this shading stops at
    // its ends, 100 points apart.
    for (const auto& [head, width, height] : std::initializer_list<std::tuple<std::string, double, double>>{
             {kHead, 100, 100}, {"%!PS-Adobe-3.0\n", 100, 792}}) {
        auto bare = Import(head + shading + "0 0 moveto 1 1 lineto stroke\n");
        ASSERT_NE(bare, nullptr);
        ASSERT_EQ(bare->GetChildCount(), 2u) << head;
        CQN_VeskObject& page = *bare->Children()[0];
        EXPECT_EQ(page.fill_type, FillType::Gradient);
        EXPECT_NEAR(page.GetBounds().Width(), width * 96 / 72, 1e-6) << head;
        EXPECT_NEAR(page.GetBounds().Height(), height * 96 / 72, 1e-6) << head;
    }
}

TEST(ImporterPs, AShadingThatDoesNotExtendPaintsOnlyBetweenItsEnds)
{
    // A 100 x 50 point clip; gs paints each shading only over the box given
    // (points, y up) and leaves the rest of the clip bare: an axial shading
    // between its end lines, a radial one within its outer circle.
    struct Case
    {
        const char* shading;
        double x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"<< /ShadingType 2 /Coords [20 0 80 0]", 20, 0, 80, 50},
        {"50 25 translate 90 rotate << /ShadingType 2 /Coords [-10 0 10 0]", 0, 15, 100, 35},
        {"50 25 translate 90 rotate << /ShadingType 3 /Coords [0 0 0 0 0 20]", 30, 5, 70, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shading);
        auto group = Import(
            kHead + "0 0 moveto 100 0 lineto 100 50 lineto 0 50 lineto closepath clip newpath\n" + c.shading +
            " /ColorSpace /DeviceRGB /Extend [false false] "
            "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> shfill\n");
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetChildCount(), 1u);
        CQN_VeskObject& clip = *group->Children()[0];
        ASSERT_GE(clip.GetChildCount(), 2u);
        CQN_VeskObject& painted = *clip.Children()[0];
        EXPECT_EQ(painted.fill_type, FillType::Gradient);
        // The drawing is mirrored into internal units: y runs down from the clip's top.
        const CQN_VeskBounds b = painted.GetBounds();
        constexpr double k = 96.0 / 72;
        EXPECT_NEAR(b.x0, c.x0 * k, 1e-3);
        EXPECT_NEAR(b.x1, c.x1 * k, 1e-3);
        EXPECT_NEAR(b.y0, (50 - c.y1) * k, 1e-3);
        EXPECT_NEAR(b.y1, (50 - c.y0) * k, 1e-3);
    }
}

TEST(ImporterPs, ImageCoversTheUnitSquareOfItsMatrix)
{
    auto group =
        Import(kHead + "0 0 moveto 50 50 lineto stroke\n/DeviceRGB setcolorspace 100 50 scale\n"
                       "<< /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /ImageMatrix [2 0 0 -1 0 1] "
                       "/DataSource currentfile /ASCII85Decode filter >> image\nrr<$!!<3~>\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2u);
    CQN_VeskObject& image = *group->Children()[1];
    EXPECT_EQ(image.kind, ObjectKind::Image);
    // The unit square scaled to 100 x 50 points: 133.33 x 66.67 internal units.
    const CQN_VeskBounds b = image.GetBounds();
    EXPECT_NEAR(b.x1 - b.x0, 100 * 96.0 / 72, 1e-3);
    EXPECT_NEAR(b.y1 - b.y0, 50 * 96.0 / 72, 1e-3);
}

// An image lands the way its matrix puts its rows: the usual matrix puts the
// first row of samples on top, one with a positive height at the bottom.
TEST(ImporterPs, ImageRowsLandWhereTheImageMatrixPutsThem)
{
    struct Case
    {
        const char* matrix;
        bool redOnTop;
    };
    for (const auto& [matrix, redOnTop] :
         std::initializer_list<Case>{{"[1 0 0 -2 0 2]", true}, {"[1 0 0 2 0 0]", false}}) {
        // One column, two rows of samples: red, then blue.
        auto group =
            Import(kHead +
                   "/DeviceRGB setcolorspace 10 20 scale\n"
                   "<< /ImageType 1 /Width 1 /Height 2 /BitsPerComponent 8 /ImageMatrix " +
                   matrix + " /DataSource currentfile /ASCIIHexDecode filter >> image\nff0000 0000ff>\n");
        ASSERT_NE(group, nullptr) << matrix;
        ASSERT_EQ(group->GetChildCount(), 1u) << matrix;
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(group->Children()[0].get());
        ASSERT_NE(image, nullptr) << matrix;
        const CQN_Image* picture = image->GetPicture();
        ASSERT_NE(picture, nullptr) << matrix;
        std::uint32_t row0 = 0;
        ASSERT_TRUE(picture->GetPixel(0, 0, row0)) << matrix;
        // The frame holds one unit per pixel; the transform places it, y downwards.
        const CQN_Matrix& m = image->GetTransform();
        const double y0 = m.Apply({0.5, 0.5}).y, y1 = m.Apply({0.5, 1.5}).y;
        const bool row0Red = (row0 & 0xFF) == 0xFF && ((row0 >> 16) & 0xFF) == 0;
        const double redY = row0Red ? y0 : y1, blueY = row0Red ? y1 : y0;
        EXPECT_EQ(redY < blueY, redOnTop) << matrix;
    }
}

// A picture lands where gs paints it: on the outline drawn around its unit
// square, whichever image operator draws it. What draws and exports the
// picture is its own transform over its pixel frame, not its bounds.
TEST(ImporterPs, PicturesLandOnTheirOutline)
{
    const std::string outline =
        "10 20 translate 0 0 moveto 100 0 lineto 100 50 lineto 0 50 lineto closepath stroke\n";
    for (const std::string& painting : {
             std::string(
                 "/DeviceRGB setcolorspace << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 "
                 "/ImageMatrix [2 0 0 -1 0 1] /DataSource currentfile /ASCIIHexDecode filter >> image\n"
                 "ff000000ff00>\n"),
             std::string("2 1 8 [2 0 0 -1 0 1] <00ff> image\n"),
             std::string("2 1 8 [2 0 0 -1 0 1] <ff000000ff00> false 3 colorimage\n"),
             std::string("2 1 true [2 0 0 -1 0 1] <80> imagemask\n"),
             std::string("<< /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 1 /ImageMatrix [2 0 0 -1 0 1] "
                         "/Decode [1 0] "
                         "/DataSource currentfile /ASCIIHexDecode filter >> imagemask\n80>\n"),
         }) {
        auto group = Import(kHead + outline + "gsave 100 50 scale " + painting + "grestore\n");
        ASSERT_NE(group, nullptr) << painting;
        ASSERT_EQ(group->GetChildCount(), 2u) << painting;
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(group->Children()[1].get());
        ASSERT_NE(image, nullptr) << painting;
        const CQN_Image* picture = image->GetPicture();
        ASSERT_NE(picture, nullptr) << painting;
        const double w = picture->Width(), h = picture->Height();
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const CQN_Point corner : {CQN_Point{0, 0}, CQN_Point{w, 0}, CQN_Point{0, h}, CQN_Point{w, h}}) {
            const CQN_Point p = image->GetTransform().Apply(corner);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        const CQN_VeskBounds frame = group->Children()[0]->GetBounds();
        EXPECT_NEAR(x1 - x0, 100 * 96.0 / 72, 1e-6) << painting;
        EXPECT_NEAR(y1 - y0, 50 * 96.0 / 72, 1e-6) << painting;
        EXPECT_NEAR(x0, frame.x0, 1e-6) << painting;
        EXPECT_NEAR(y0, frame.y0, 1e-6) << painting;
        EXPECT_NEAR(x1, frame.x1, 1e-6) << painting;
        EXPECT_NEAR(y1, frame.y1, 1e-6) << painting;
    }
}

// ImageMagick's EPS of a 4 x 2 picture reads its samples from the file
// through a filter over the program: binary run-length or Flate data, or
// ASCII85 text; a picture of few colours is an Indexed one whose table is read
// with readhexstring or readstring. Each comes in with the pixels gs draws.
TEST(ImporterPs, PicturesReadThroughFiltersOnTheProgram)
{
    // gs -dEPSCrop -sDEVICE=png16m -r72, row by row from the top.
    const std::uint32_t gs[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                 0x000000, 0xFFFF00, 0x00FFFF, 0xFF00FF};
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (const char* name : {"magick-eps2.eps", "magick-eps2-truecolor.eps", "magick-eps3.eps",
                             "magick-eps3-truecolor.eps", "magick-eps3-ascii85.eps"}) {
        CQN_FilePath file;
        file.SetPath(std::string(source) + "/tests/formats/postscript/outside/" + name);
        CQN_VeskObjectImporterPs importer;
        auto group = importer.Import(file, 0);
        ASSERT_NE(group, nullptr) << name;
        ASSERT_EQ(group->GetChildCount(), 1u) << name;
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(group->Children()[0].get());
        ASSERT_NE(image, nullptr) << name;
        const CQN_Image* picture = image->GetPicture();
        ASSERT_NE(picture, nullptr) << name;
        ASSERT_EQ(picture->Width(), 4) << name;
        ASSERT_EQ(picture->Height(), 2) << name;
        // The frame's row 0 is the top once the transform has placed it.
        const bool rowZeroOnTop =
            image->GetTransform().Apply({0, 0}).y < image->GetTransform().Apply({0, 2}).y;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                std::uint32_t pixel = 0;
                ASSERT_TRUE(picture->GetPixel(x, rowZeroOnTop ? y : 1 - y, pixel)) << name;
                const std::uint32_t rgb = ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
                EXPECT_EQ(rgb, gs[y * 4 + x]) << name << " at " << x << "," << y;
            }
        const CQN_VeskBounds b = group->GetBounds();
        EXPECT_NEAR(b.x1 - b.x0, 4 * 96.0 / 72, 1e-6) << name;
        EXPECT_NEAR(b.y1 - b.y0, 2 * 96.0 / 72, 1e-6) << name;
    }
}

/// The kinds of the painted objects in painting order, clip paths left out
/// and a run of one kind counted once.
void PaintedKinds(const CQN_VeskObject& o, std::vector<ObjectKind>& out)
{
    for (const auto& child : o.Children()) {
        if (child->name == CQN_WideString(u"<ClipMask>"))
            continue;
        if (child->kind == ObjectKind::Group)
            PaintedKinds(*child, out);
        else if (out.empty() || out.back() != child->kind)
            out.push_back(child->kind);
    }
}

// cairo's PostScript and EPS (rsvg-convert of cairo-picture.svg: a
// rectangle, a picture, a circle stroked over it; gnuplot's epscairo: a
// picture and a line over it, drawn in pieces) test files with status, fill with rectfill and
// clip with rectclip: everything comes in, in the order it is painted.
TEST(ImporterPs, CairoFilesComeInWhole)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    using K = ObjectKind;
    for (const auto& [name, kinds] : std::initializer_list<std::pair<const char*, std::vector<ObjectKind>>>{
             {"cairo-picture.eps", {K::Shape, K::Image, K::Shape}},
             {"cairo-picture.ps", {K::Shape, K::Image, K::Shape}},
             {"gnuplot-cairo.eps", {K::Image, K::Shape}},
         }) {
        CQN_FilePath file;
        file.SetPath(std::string(source) + "/tests/formats/postscript/outside/" + name);
        CQN_VeskObjectImporterPs importer;
        auto group = importer.Import(file, 0);
        ASSERT_NE(group, nullptr) << name;
        EXPECT_EQ(importer.importStatus, 0) << name;
        std::vector<ObjectKind> painted;
        PaintedKinds(*group, painted);
        EXPECT_EQ(painted, kinds) << name;
    }
}

// A picture drawn again is stored once: its copies share the first one's
// stored file, each where its own matrix puts it; another picture has its own.
TEST(ImporterPs, RepeatedPicturesShareOneStoredFile)
{
    const std::string picture =
        "/DeviceRGB setcolorspace << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 "
        "/ImageMatrix [2 0 0 -1 0 1] /DataSource currentfile /ASCIIHexDecode filter >> image\n";
    auto group = Import(kHead + "gsave 10 10 scale " + picture + "ff000000ff00>\ngrestore\n" +
                        "gsave 50 0 translate 20 10 scale " + picture + "ff000000ff00>\ngrestore\n" +
                        "gsave 0 50 translate 10 10 scale " + picture + "0000ffffffff>\ngrestore\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 3u);
    // Pictures come in in the order they are painted.
    std::vector<CQN_VeskObjectImage*> images;
    for (const auto& child : group->Children()) {
        images.push_back(dynamic_cast<CQN_VeskObjectImage*>(child.get()));
        ASSERT_NE(images.back(), nullptr);
        EXPECT_FALSE(images.back()->GetStoredFile().IsEmpty());
    }
    EXPECT_EQ(images[0]->GetStoredFile(), images[1]->GetStoredFile());
    EXPECT_NE(images[1]->GetStoredFile(), images[2]->GetStoredFile());
    EXPECT_NEAR(images[0]->GetBounds().x1 - images[0]->GetBounds().x0, 10 * 96.0 / 72, 1e-6);
    EXPECT_NEAR(images[1]->GetBounds().x1 - images[1]->GetBounds().x0, 20 * 96.0 / 72, 1e-6);
}

// A shading pattern paints a red to blue gradient, however it is set and
// whichever fill paints it.
TEST(ImporterPs, ShadingPatternsFillWithTheirGradient)
{
    const std::string pattern = pstest::RedToBlueAxialPattern(100);
    const std::string path = "0 0 moveto 100 0 lineto 100 50 lineto closepath ";
    for (const std::string& program : {"/Pattern setcolorspace " + pattern + "setcolor " + path + "eofill",
                                       pattern + "/Pattern setcolorspace setcolor " + path + "fill",
                                       pattern + "setpattern " + path + "fill"}) {
        auto group = Import(kHead + program + "\n");
        ASSERT_NE(group, nullptr) << program;
        ASSERT_EQ(group->GetChildCount(), 1u) << program;
        CQN_VeskObject& shape = *group->Children()[0];
        EXPECT_EQ(shape.fill_type, FillType::Gradient) << program;
        CQN_VeskGradient* gradient = nullptr;
        ASSERT_EQ(shape.GetGradient(gradient), 0) << program;
        ASSERT_NE(gradient, nullptr) << program;
        const auto& stops = gradient->GetStops();
        ASSERT_GE(stops.size(), 2u) << program;
        const CQN_Color first = stops.front()->color, last = stops.back()->color;
        EXPECT_NEAR(first.red, 1, 1e-6) << program;
        EXPECT_NEAR(first.blue, 0, 1e-6) << program;
        EXPECT_NEAR(last.red, 0, 1e-6) << program;
        EXPECT_NEAR(last.blue, 1, 1e-6) << program;
    }
}

// A shading pattern that stops at its ends paints only that part of the path
// it fills, as shfill does in a clip: gs paints this triangle (0,0 100,0
// 100,50) from x = 20 to 80 points, or from its left corner to 80 with the
// start extended, and nothing of it when the shading lies beyond it.
TEST(ImporterPs, AShadingPatternThatDoesNotExtendFillsOnlyBetweenItsEnds)
{
    const auto program = [](const char* coords, const char* extend, const char* painting) {
        return kHead + "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords " +
               coords + " /Extend " + extend +
               " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> "
               "matrix makepattern setpattern 0 0 moveto 100 0 lineto 100 50 lineto closepath " +
               painting + "\n";
    };
    constexpr double k = 96.0 / 72;
    for (const auto& [extend, x0] :
         std::initializer_list<std::pair<const char*, double>>{{"[false false]", 20}, {"[true false]", 0}}) {
        SCOPED_TRACE(extend);
        auto group = Import(program("[20 0 80 0]", extend, "fill"));
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetChildCount(), 1u);
        CQN_VeskObject& clip = *group->Children()[0];
        EXPECT_EQ(clip.GetClip(), ClipMode::Parent);
        ASSERT_EQ(clip.GetChildCount(), 2u);
        CQN_VeskObject& painted = *clip.Children()[0];
        EXPECT_EQ(painted.fill_type, FillType::Gradient);
        const CQN_VeskBounds b = painted.GetBounds();
        EXPECT_NEAR(b.x0, x0 * k, 1e-3);
        EXPECT_NEAR(b.x1, 80 * k, 1e-3);
        EXPECT_NEAR(b.y0, 0, 1e-3);
        EXPECT_NEAR(b.y1, 50 * k, 1e-3);
        // The triangle clips it and is not cut.
        CQN_VeskObject& mask = *clip.Children()[1];
        EXPECT_EQ(mask.name, CQN_WideString(u"<ClipMask>"));
        ASSERT_EQ(mask.GetChildCount(), 1u);
        EXPECT_EQ(mask.Children()[0]->cutdraw_type, CutStyle::PrintCutPrint);
        const CQN_VeskBounds m = mask.Children()[0]->GetBounds();
        EXPECT_NEAR(m.x0, 0, 1e-3);
        EXPECT_NEAR(m.x1, 100 * k, 1e-3);
        EXPECT_NEAR(m.y1 - m.y0, 50 * k, 1e-3);
        EXPECT_EQ(CountPaths(*mask.Children()[0]), 1);
    }
    // Beyond the path the fill paints nothing; the stroke of the same painting stays.
    auto beyond = Import(program("[200 0 280 0]", "[false false]", "gsave fill grestore stroke"));
    ASSERT_NE(beyond, nullptr);
    ASSERT_EQ(beyond->GetChildCount(), 1u);
    EXPECT_EQ(beyond->Children()[0]->fill_type, FillType::None);
    EXPECT_EQ(beyond->Children()[0]->stroke_type, StrokeType::Color);
}

// A radial shading whose outer end is extended but whose inner end is not
// paints nothing inside its inner circle: the disc of radius 10 around
// (50, 50) stays bare, both for a shading-pattern fill and for shfill in a
// clip, and the rest of the square is painted.
TEST(ImporterPs, ARadialShadingExtendedOnlyOutwardsLeavesItsInnerDiscBare)
{
    const std::string shading =
        "/ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 10 50 50 40] /Extend [false true] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
    constexpr double k = 96.0 / 72;
    for (const std::string& painting : {"<< /PatternType 2 /Shading << " + shading +
                                            " >> >> matrix makepattern setpattern 0 0 100 100 rectfill",
                                        "gsave 0 0 100 100 rectclip << " + shading + " >> shfill grestore"}) {
        SCOPED_TRACE(painting);
        auto group = Import(kHead + painting + "\n");
        ASSERT_NE(group, nullptr);
        // Some painted path of the import outlines the bare disc, 40 to 60
        // points across, so that the shading stops at it.
        bool discLeftOut = false;
        std::vector<CQN_VeskObject*> todo{group.get()};
        while (!todo.empty()) {
            CQN_VeskObject* o = todo.back();
            todo.pop_back();
            for (const auto& child : o->Children())
                todo.push_back(child.get());
            if (o->fill_type != FillType::Gradient)
                continue;
            const auto& paths = o->GetPathList().Paths();
            if (paths.size() < 2)
                continue;
            for (const auto& path : paths) {
                const CQN_VeskBounds& b = path->GetBounds();
                if (std::fabs(b.x0 - 40 * k) < 0.5 && std::fabs(b.x1 - 60 * k) < 0.5 &&
                    std::fabs((b.y1 - b.y0) - 20 * k) < 0.5)
                    discLeftOut = true;
            }
        }
        EXPECT_TRUE(discLeftOut) << "the inner disc is painted";
    }
}

TEST(ImporterPs, FilesThatAreNoPostscript)
{
    CQN_VeskObjectImporterPs pdf;
    EXPECT_EQ(Import("%PDF-1.4\n1 0 obj << >> endobj\n", &pdf), nullptr);
    EXPECT_EQ(pdf.importStatus, 12);
    CQN_VeskObjectImporterPs text;
    EXPECT_EQ(Import("plain words\n", &text), nullptr);
    EXPECT_EQ(text.importStatus, 11);
    // A run that fails after drawing keeps the drawing.
    CQN_VeskObjectImporterPs failing;
    auto kept = Import(kHead + "0 0 moveto 5 5 lineto stroke\n(a) 3 add\n", &failing);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetChildCount(), 1u);
    EXPECT_EQ(failing.importStatus, 2);
    // So does a run that went on after an error abandoned its prolog: the
    // file came in short. With nothing drawn it is refused with that code.
    const std::string prolog = "%%BeginProlog\n(a) 3 add\n%%EndProlog\n";
    CQN_VeskObjectImporterPs shortened;
    kept = Import(kHead + prolog + "0 0 moveto 5 5 lineto stroke\n", &shortened);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetChildCount(), 1u);
    EXPECT_EQ(shortened.importStatus, 2);
    CQN_VeskObjectImporterPs empty;
    EXPECT_EQ(Import(kHead + prolog + "showpage\n", &empty), nullptr);
    EXPECT_EQ(empty.importStatus, 2);
    // quit is the program's own end: what it drew came in whole.
    CQN_VeskObjectImporterPs quitting;
    kept = Import(kHead + "0 0 moveto 5 5 lineto stroke\nquit\n", &quitting);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(quitting.importStatus, 0);
}

// A .ps file whose program starts without a "%!" line, as every PostScript
// reader draws it (box from gs -sDEVICE=bbox: 19.998 29.988 120.006 157.5);
// bytes that are no program are still refused as before.
TEST(ImporterPs, AProgramWithoutAHeadingComesIn)
{
    const std::string path = ::testing::TempDir() + "/no-heading.ps";
    {
        std::ofstream out(path, std::ios::binary);
        out << "% a program without a heading\n"
               "newpath 20 30 moveto 120 30 lineto 70 110 lineto closepath fill\n"
               "/Helvetica findfont 24 scalefont setfont\n"
               "20 140 moveto (Headless) show\n"
               "showpage\n";
    }
    CQN_VeskObjectImporterPs importer;
    CQN_FilePath file;
    file.SetPath(path);
    auto group = importer.Import(file, 0);
    std::remove(path.c_str());
    ASSERT_NE(group, nullptr) << importer.importStatus;
    EXPECT_EQ(importer.importStatus, 0);
    EXPECT_GE(group->GetChildCount(), 2u); // the triangle and the text
    const CQN_VeskBounds b = group->GetBounds();
    constexpr double pt = 96.0 / 72.0;
    EXPECT_NEAR((b.x1 - b.x0) / pt, 120.006 - 19.998, 1.5);
    EXPECT_NEAR((b.y1 - b.y0) / pt, 157.5 - 29.988, 1.5);

    for (const std::string& junk : {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "{{{ ] (unended"s, "plain words\n"s}) {
        CQN_VeskObjectImporterPs refused;
        EXPECT_EQ(Import(junk, &refused), nullptr) << junk;
        EXPECT_EQ(refused.importStatus, 11) << junk;
    }
}

TEST(ImporterPs, FloodsAndCancelledRunsAreRefusedWhole)
{
    // What a flood drew before its bound is no drawing: the file is refused.
    CQN_VeskObjectImporterPs flood;
    EXPECT_EQ(Import(kHead + "{0 0 moveto 1 0 lineto 0 1 lineto fill} loop\n", &flood), nullptr);
    EXPECT_EQ(flood.importStatus, kImportTooLarge);
    // A program that nests past the run's depth is refused as unreadable, not
    // as too large: it holds little.
    for (const std::string& program : {"/f {f} def f\n"s, std::string(300, '{') + "\n"}) {
        CQN_VeskObjectImporterPs deep;
        EXPECT_EQ(Import(kHead + "0 0 moveto 1 0 lineto 0 1 lineto fill " + program, &deep), nullptr);
        EXPECT_EQ(deep.importStatus, kImportRefused) << program;
    }
    // The caller's check ends a long run; nothing comes in, and nothing is to be told.
    CQN_VeskObjectImporterPs cancelled;
    int asked = 0;
    cancelled.cancelled = [&asked] { return ++asked > 2; };
    EXPECT_EQ(Import(kHead + "0 0 moveto 1 1 lineto stroke 0 1 100000000 {pop} for\n", &cancelled), nullptr);
    EXPECT_EQ(cancelled.importStatus, kImportCancelled);
    EXPECT_EQ(asked, 3);
}

// An arc of a huge angle is drawn at once: the file comes in as its circle,
// and a loop of arcs of many turns still ends at the caller's cancel.
TEST(ImporterPs, AnArcOfAHugeAngleComesInAtOnce)
{
    CQN_VeskObjectImporterPs importer;
    const auto started = std::chrono::steady_clock::now();
    auto group = Import(
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\nnewpath 50 50 20 1e30 0 arc fill\n", &importer);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_NE(group, nullptr) << importer.importStatus;
    ASSERT_EQ(group->GetChildCount(), 1u);
    // A circle 40 points across: 53.3 units.
    const CQN_VeskBounds b = group->Children()[0]->GetBounds();
    EXPECT_NEAR(b.Width(), 40 * 96.0 / 72, 0.05);
    EXPECT_NEAR(b.Height(), 40 * 96.0 / 72, 0.05);

    CQN_VeskObjectImporterPs cancelled;
    fixture::CancelAfter cancel(3);
    cancel.Attach(cancelled);
    EXPECT_EQ(Import(kHead + "{newpath 0 0 10 0 1e30 arc} loop\n", &cancelled), nullptr);
    cancel.ExpectEndedAtOnce(cancelled);
}

TEST(ImporterPs, ADrawingOfManyShapesComesInWhole)
{
    // 150,001 small squares from a short loop: a design of that size comes in
    // from SVG and PDF, so it comes in from PostScript too.
    CQN_VeskObjectImporterPs importer;
    auto group = Import(kHead + "0 1 150000 { dup 600 mod 5 mul exch 600 idiv 5 mul moveto\n"
                                "4 0 rlineto 0 4 rlineto closepath fill } for\n",
                        &importer);
    ASSERT_NE(group, nullptr) << importer.importStatus;
    EXPECT_EQ(group->GetChildCount(), 150001u);
}

TEST(ImporterPs, FilledPathsComeInClosed)
{
    // A fill closes its open subpaths, so the shape is cut and drawn as filled.
    auto group = Import(kHead + "0 0 moveto 100 0 lineto 50 80 lineto fill\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1u);
    const auto& paths = group->Children()[0]->GetPathList().Paths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0]->closed);
}

TEST(ImporterPs, IllustratorFillAndStrokeOfAnOpenPathKeepsTheFill)
{
    // gs paints the triangle magenta with a black outline. One shape takes
    // both, closed as the fill closes it, so that the fill is drawn and cut.
    auto group = Import("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
                        "0 1 0 0 k 0 0 0 1 K\n10 10 m 90 10 l 90 90 l B\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1u);
    const CQN_VeskObject& shape = *group->Children()[0];
    EXPECT_EQ(shape.fill_type, FillType::Color);
    EXPECT_EQ(std::tuple(shape.fill_color.red, shape.fill_color.green, shape.fill_color.blue),
              std::tuple(1, 0, 1));
    EXPECT_EQ(shape.stroke_type, StrokeType::Color);
    EXPECT_EQ(std::tuple(shape.stroke_color.red, shape.stroke_color.green, shape.stroke_color.blue),
              std::tuple(0, 0, 0));
    ASSERT_EQ(CountPaths(*group->Children()[0]), 1);
    EXPECT_TRUE(shape.GetPathList().Paths()[0]->closed);
}

TEST(ImporterPs, ImportsAFileAndNamesTheGroup)
{
    const std::string path = ::testing::TempDir() + "/drawing.eps";
    {
        std::ofstream out(path, std::ios::binary);
        out << kHead << "0 0 moveto 10 10 lineto stroke\n%%EOF\n";
    }
    CQN_VeskObjectImporterPs importer;
    CQN_FilePath file;
    file.SetPath(path);
    auto group = importer.Import(file, 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, CQN_WideString(u"drawing.eps"));
    std::remove(path.c_str());
    CQN_FilePath missing;
    missing.SetPath(path);
    EXPECT_EQ(importer.Import(missing, 0), nullptr);
}

// --- defects found by audit, kept disabled until mended -------------------------------

/// The pixels of the picture in the group, red in the lowest byte; empty when
/// the group holds no picture.
std::vector<std::uint32_t> PicturePixels(CQN_VeskObject& group)
{
    std::vector<std::uint32_t> pixels;
    for (const auto& child : group.Children())
        if (auto* image = dynamic_cast<CQN_VeskObjectImage*>(child.get()); image && image->GetPicture()) {
            const CQN_Image& picture = *image->GetPicture();
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x) {
                    std::uint32_t pixel = 0;
                    (void)picture.GetPixel(x, y, pixel);
                    pixels.push_back(pixel & 0xFFFFFF);
                }
            break;
        }
    return pixels;
}

// A picture painted after a shape lies above it, as gs paints the picture
// over the red square.
TEST(ImporterPs, PicturePaintedAfterAShapeLiesAboveIt)
{
    auto group = Import(kHead + "1 0 0 setrgbcolor 0 0 moveto 100 0 lineto 100 100 lineto 0 100 lineto "
                                "closepath fill\n100 100 scale 2 1 8 [2 0 0 -1 0 1] <00ff> image\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2u);
    EXPECT_EQ(group->Children()[0]->kind, ObjectKind::Shape);
    EXPECT_EQ(group->Children()[1]->kind, ObjectKind::Image);
}

// An image dictionary reads a procedure DataSource (gnuplot's postscript
// terminal: {currentfile imagebuf readhexstring pop}) or a string as the
// operand form does. gs: black, then white.
TEST(ImporterPs, ImageDictionariesReadProcedureAndStringSources)
{
    const std::string dict =
        "<< /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /ImageMatrix [2 0 0 -1 0 1] ";
    for (const std::string& painting : {
             "/buf 2 string def " + dict + "/DataSource {currentfile buf readhexstring pop} >> image\n00ff\n",
             dict + "/DataSource <00ff> >> image\n",
             dict + "/DataSource {<00ff>} >> image\n",
         }) {
        auto group = Import(kHead + "/DeviceGray setcolorspace 100 50 scale " + painting);
        ASSERT_NE(group, nullptr) << painting;
        EXPECT_EQ(PicturePixels(*group), (std::vector<std::uint32_t>{0x000000, 0xFFFFFF})) << painting;
    }
    // A stencil mask from a procedure paints the fill colour where its samples of 1 are.
    auto mask =
        Import(kHead + "1 0 0 setrgbcolor 100 50 scale "
                       "<< /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 1 /ImageMatrix [2 0 0 -1 0 1] "
                       "/Decode [1 0] /DataSource {<80>} >> imagemask\n");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(PicturePixels(*mask).size(), 2u);
}

// An image dictionary after setgray decodes its samples as grey even where
// an RGB space was set before: gs paints the four cells 0, 255, 128 and 192.
TEST(ImporterPs, AnImageAfterSetgrayReadsGraySamples)
{
    auto group = Import(kHead + "/DeviceRGB setcolorspace 0 setgray 100 100 scale "
                                "<< /ImageType 1 /Width 2 /Height 2 /BitsPerComponent 8 /Decode [0 1] "
                                "/ImageMatrix [2 0 0 -2 0 2] /DataSource <00ff80c0> >> image\n");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(PicturePixels(*group), (std::vector<std::uint32_t>{0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0}));
}

// Short procedures a program keeps in userdict under the names of
// Illustrator operators are the program's own: gs paints a red square from
// 10 to 90 points and a blue one from 40 to 60 points over it.
TEST(ImporterPs, ProceduresInUserdictWinOverIllustratorOperators)
{
    auto group = Import(kHead + "userdict begin\n"
                                "/S { 1 0 0 setrgbcolor 10 10 80 80 rectfill } def\n"
                                "/F { 0 0 1 setrgbcolor 40 40 20 20 rectfill } def\n"
                                "end\nS F\nshowpage\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2u);
    struct Square
    {
        double red, blue, from, to; ///< points from the drawing's top-left corner, on both axes
    };
    const Square squares[] = {{1, 0, 0, 80}, {0, 1, 30, 50}};
    for (std::size_t i = 0; i < 2; ++i) {
        CQN_VeskObject& shape = *group->Children()[i];
        EXPECT_EQ(shape.fill_type, FillType::Color) << i;
        EXPECT_DOUBLE_EQ(shape.fill_color.red, squares[i].red) << i;
        EXPECT_DOUBLE_EQ(shape.fill_color.green, 0) << i;
        EXPECT_DOUBLE_EQ(shape.fill_color.blue, squares[i].blue) << i;
        const CQN_VeskBounds b = shape.GetBounds();
        const double from = squares[i].from * 96 / 72, to = squares[i].to * 96 / 72;
        EXPECT_NEAR(b.x0, from, 1e-6) << i;
        EXPECT_NEAR(b.x1, to, 1e-6) << i;
        EXPECT_NEAR(b.y0, from, 1e-6) << i;
        EXPECT_NEAR(b.y1, to, 1e-6) << i;
    }
}

// Samples that do not decode (JPEG data without a frame, straight over the
// program) give no picture; the data is passed over to its end marker and the
// program goes on after it.
TEST(ImporterPs, UndecodableSamplesOverTheProgramGiveNoPicture)
{
    auto group =
        Import(kHead + "0 0 moveto 10 10 lineto stroke\n/DeviceRGB setcolorspace gsave 100 100 scale\n"
                       "<< /ImageType 1 /Width 4 /Height 4 /BitsPerComponent 8 /ImageMatrix [4 0 0 -4 0 4] "
                       "/DataSource currentfile /DCTDecode filter >> image\n"
                       "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD9"
                       "\ngrestore 0 0 moveto 20 5 lineto stroke\n"s);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(PicturePixels(*group).empty());
    EXPECT_EQ(group->GetChildCount(), 2u);
}

// ImageMagick's JPEG-compressed EPS (an 8 x 8 picture, red above blue) reads
// its samples through DCTDecode over the program: the pixels gs draws,
// within the rounding of two JPEG decoders.
TEST(ImporterPs, JpegSamplesDecode)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    CQN_FilePath file;
    file.SetPath(std::string(source) + "/tests/formats/postscript/outside/magick-eps2-jpeg.eps");
    CQN_VeskObjectImporterPs importer;
    auto group = importer.Import(file, 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1u);
    auto* image = dynamic_cast<CQN_VeskObjectImage*>(group->Children()[0].get());
    ASSERT_NE(image, nullptr);
    const CQN_Image* picture = image->GetPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), 8);
    ASSERT_EQ(picture->Height(), 8);
    const bool rowZeroOnTop = image->GetTransform().Apply({0, 0}).y < image->GetTransform().Apply({0, 8}).y;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint32_t pixel = 0;
            ASSERT_TRUE(picture->GetPixel(x, rowZeroOnTop ? y : 7 - y, pixel));
            // gs: 254 0 0 above, 0 0 254 below.
            const int r = static_cast<int>(pixel & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF),
                      b = static_cast<int>((pixel >> 16) & 0xFF);
            EXPECT_NEAR(r, y < 4 ? 254 : 0, 3) << x << "," << y;
            EXPECT_NEAR(g, 0, 3) << x << "," << y;
            EXPECT_NEAR(b, y < 4 ? 0 : 254, 3) << x << "," << y;
        }
}

// Picture samples as gs reads them: Decode maps grey, RGB, CMYK and Indexed
// samples, and samples of 12 and 16 bits take their high byte. The pixels are
// gs's (-sDEVICE=png16m), left then right.
TEST(ImporterPs, PicturesHonourDecodeAndSixteenBitSamples)
{
    struct Case
    {
        const char* space;
        const char* entries;
        const char* samples;
        std::vector<std::uint32_t> pixels; // 0xBBGGRR
    };
    for (const auto& [space, entries, samples, pixels] : std::initializer_list<Case>{
             {"/DeviceGray", "/BitsPerComponent 8 /Decode [1 0]", "ff00>", {0x000000, 0xFFFFFF}},
             {"/DeviceGray", "/BitsPerComponent 16 /Decode [0 1]", "0000ffff>", {0x000000, 0xFFFFFF}},
             {"/DeviceGray", "/BitsPerComponent 12", "000fff>", {0x000000, 0xFFFFFF}},
             {"/DeviceRGB",
              "/BitsPerComponent 8 /Decode [1 0 0 1 0 1]",
              "000000ffffff>",
              {0x0000FF, 0xFFFF00}},
             // ImageMagick's CMYK: Decode [1 0 ...] over plain samples, which gs draws inverted.
             {"/DeviceCMYK",
              "/BitsPerComponent 8 /Decode [1 0 1 0 1 0 1 0]",
              "ffffffff00000000>",
              {0xFFFFFF, 0x000000}},
             {"[/Indexed /DeviceRGB 2 <ff000000ff000000ff>]",
              "/BitsPerComponent 8 /Decode [2 0]",
              "0002>",
              {0xFF0000, 0x00FF00}},
         }) {
        auto group = Import(
            kHead + space + " setcolorspace 100 50 scale << /ImageType 1 /Width 2 /Height 1 " + entries +
            " /ImageMatrix [2 0 0 -1 0 1] /DataSource currentfile /ASCIIHexDecode filter >> image\n" +
            samples + "\n");
        ASSERT_NE(group, nullptr) << entries;
        EXPECT_EQ(PicturePixels(*group), pixels) << space << " " << entries;
    }
}

// A masked picture (ImageType 3), as cairo writes every picture with an alpha
// channel: the mask's rows come before the picture's in one data source after
// the operator. gs paints the left pixel red and leaves the right one
// see-through, and the program goes on after the data: the green square.
TEST(ImporterPs, MaskedPicturesComeInAndTheProgramGoesOnAfterThem)
{
    auto group = Import(
        kHead +
        "gsave 0 50 translate 100 50 scale /DeviceRGB setcolorspace\n"
        "<< /ImageType 3 /InterleaveType 2\n"
        "   /DataDict << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]\n"
        "      /ImageMatrix [2 0 0 -1 0 1] /DataSource currentfile /ASCIIHexDecode filter >>\n"
        "   /MaskDict << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 1 /Decode [1 0]\n"
        "      /ImageMatrix [2 0 0 -1 0 1] >> >> image\n"
        "80ff00000000ff>\n"
        "grestore 0 1 0 setrgbcolor 0 0 moveto 100 0 lineto 100 50 lineto 0 50 lineto closepath fill\n");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 2u);
    auto* image = dynamic_cast<CQN_VeskObjectImage*>(group->Children()[0].get());
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetPicture(), nullptr);
    const CQN_Image& picture = *image->GetPicture();
    ASSERT_EQ(picture.Width(), 2);
    ASSERT_EQ(picture.Height(), 1);
    std::uint32_t left = 0;
    ASSERT_TRUE(picture.GetPixel(0, 0, left));
    EXPECT_EQ(left & 0xFFFFFF, 0x0000FFu);
    // Red, green, blue and alpha, as the picture is drawn.
    ASSERT_EQ(picture.BitsPerPixel(), 32);
    EXPECT_EQ(picture.Pixels()[3], 255);
    EXPECT_EQ(picture.Pixels()[7], 0);
    EXPECT_EQ(group->Children()[1]->kind, ObjectKind::Shape);
}

// The other two ways a masked picture gives its mask, as gs draws them: a
// mask sample before each pixel's colours (a sample of 0 shows the pixel
// with Decode [0 1], any other with [1 0]), and a mask of its own data source
// and size, laid over the picture's unit square.
TEST(ImporterPs, MaskedPicturesTakeTheirMaskSamplesInEachInterleave)
{
    struct Case
    {
        const char* interleave;
        const char* mask;
        const char* samples;
        std::uint8_t leftAlpha, rightAlpha;
    };
    for (const auto& [interleave, mask, samples, leftAlpha, rightAlpha] : std::initializer_list<Case>{
             {"1", "/Width 2 /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [2 0 0 -1 0 1]",
              "00ff0000ff0000ff>", 255, 0},
             {"1", "/Width 2 /BitsPerComponent 8 /Decode [1 0] /ImageMatrix [2 0 0 -1 0 1]",
              "80ff0000fe0000ff>", 255, 255},
             {"3", "/Width 4 /BitsPerComponent 1 /Decode [0 1] /ImageMatrix [4 0 0 -1 0 1] /DataSource <30>",
              "ff00000000ff>", 255, 0},
         }) {
        auto group = Import(
            kHead +
            "gsave 0 50 translate 100 50 scale /DeviceRGB setcolorspace\n<< /ImageType 3 /InterleaveType " +
            interleave +
            "\n/DataDict << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]"
            " /ImageMatrix [2 0 0 -1 0 1] /DataSource currentfile /ASCIIHexDecode filter >>\n"
            "/MaskDict << /ImageType 1 /Height 1 " +
            mask + " >> >> image\n" + samples +
            "\ngrestore 0 1 0 setrgbcolor 0 0 moveto 100 0 lineto 100 50 lineto 0 50 lineto closepath "
            "fill\n");
        ASSERT_NE(group, nullptr) << mask;
        EXPECT_EQ(PicturePixels(*group), (std::vector<std::uint32_t>{0x0000FF, 0xFF0000})) << mask;
        ASSERT_EQ(group->GetChildCount(), 2u) << mask;
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(group->Children()[0].get());
        ASSERT_TRUE(image != nullptr && image->GetPicture() != nullptr) << mask;
        ASSERT_EQ(image->GetPicture()->BitsPerPixel(), 32) << mask;
        EXPECT_EQ(image->GetPicture()->Pixels()[3], leftAlpha) << mask;
        EXPECT_EQ(image->GetPicture()->Pixels()[7], rightAlpha) << mask;
    }
}

// A mask finer than its picture (4 x 1 over 2 x 1) cuts the right pixel in
// half, as gs draws it: the picture comes in at the mask's size, red, red,
// blue, blue, the last quarter see-through, on the same 100 x 50 points.
TEST(ImporterPs, AMaskFinerThanItsPictureComesInAtTheMasksSizeOnTheSameOutline)
{
    auto group = Import(
        kHead + "100 50 scale /DeviceRGB setcolorspace\n<< /ImageType 3 /InterleaveType 3\n"
                "/DataDict << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]"
                " /ImageMatrix [2 0 0 -1 0 1] /DataSource <ff00000000ff> >>\n"
                "/MaskDict << /ImageType 1 /Width 4 /Height 1 /BitsPerComponent 1 /Decode [1 0]"
                " /ImageMatrix [4 0 0 -1 0 1] /DataSource <e0> >> >> image\n");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(PicturePixels(*group), (std::vector<std::uint32_t>{0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000}));
    ASSERT_EQ(group->GetChildCount(), 1u);
    auto* image = dynamic_cast<CQN_VeskObjectImage*>(group->Children()[0].get());
    ASSERT_TRUE(image != nullptr && image->GetPicture() != nullptr);
    const std::uint8_t* px = image->GetPicture()->Pixels();
    EXPECT_EQ((std::vector<int>{px[3], px[7], px[11], px[15]}), (std::vector<int>{255, 255, 255, 0}));
    const CQN_VeskBounds b = image->GetBounds();
    EXPECT_NEAR(b.x1 - b.x0, 100 * 96.0 / 72, 1e-3);
    EXPECT_NEAR(b.y1 - b.y0, 50 * 96.0 / 72, 1e-3);
}

// ImageMagick's CMYK JPEG EPS (`-colorspace cmyk -compress jpeg eps2:` of an
// 8 x 8 picture, red above blue): four-component JPEG samples through
// DCTDecode. gs draws 237 28 36 above and 46 48 146 below.
TEST(ImporterPs, CmykJpegSamplesDecode)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    CQN_FilePath file;
    file.SetPath(std::string(source) + "/tests/formats/postscript/outside/magick-eps2-cmyk-jpeg.eps");
    CQN_VeskObjectImporterPs importer;
    auto group = importer.Import(file, 0);
    ASSERT_NE(group, nullptr);
    const std::vector<std::uint32_t> pixels = PicturePixels(*group);
    ASSERT_EQ(pixels.size(), 64u);
    auto* image = dynamic_cast<CQN_VeskObjectImage*>(group->Children()[0].get());
    ASSERT_NE(image, nullptr);
    const bool rowZeroOnTop = image->GetTransform().Apply({0, 0}).y < image->GetTransform().Apply({0, 8}).y;
    for (int y = 0; y < 8; ++y) {
        const std::uint32_t pixel = pixels[static_cast<std::size_t>((rowZeroOnTop ? y : 7 - y) * 8 + 3)];
        const bool red = y < 4;
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), red ? 237 : 46, 24) << y;
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), red ? 28 : 48, 24) << y;
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), red ? 36 : 146, 24) << y;
    }
}

// The operand forms of image take 12-bit samples as the dictionary form
// does (samples 000 and fff: gs draws black, white), and read them from the
// program, which goes on after them.
TEST(ImporterPs, ImageOperandsReadTwelveBitSamples)
{
    auto group = Import(kHead + "/s 3 string def gsave 100 50 scale\n"
                                "2 1 12 [2 0 0 -1 0 1] {currentfile s readhexstring pop} image\n000fff\n"
                                "grestore 0 0 moveto 10 10 lineto stroke\n");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(PicturePixels(*group), (std::vector<std::uint32_t>{0x000000, 0xFFFFFF}));
    EXPECT_EQ(group->GetChildCount(), 2u);
}

// A string data source shorter than the picture is read again until the
// picture is full, as gs draws it: both rows black, then white.
TEST(ImporterPs, StringDataSourcesAreReadAgainUntilThePictureIsFull)
{
    for (const std::string& painting : {
             "2 2 8 [2 0 0 -2 0 2] <00ff> image\n"s,
             "/DeviceGray setcolorspace << /ImageType 1 /Width 2 /Height 2 /BitsPerComponent 8 "
             "/ImageMatrix [2 0 0 -2 0 2] /DataSource <00ff> >> image\n"s,
         }) {
        auto group = Import(kHead + "100 100 scale " + painting);
        ASSERT_NE(group, nullptr) << painting;
        EXPECT_EQ(PicturePixels(*group), (std::vector<std::uint32_t>{0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}))
            << painting;
    }
}

// fill paints by the nonzero rule and eofill by the even-odd rule, which the
// design fills by. A square with a smaller square inside it, both drawn the
// same way round, prints solid with fill and with a hole with eofill.
TEST(ImporterPs, FillAndEofillKeepTheirOwnRule)
{
    for (const auto& [painting, holeFilled] :
         std::initializer_list<std::pair<const char*, bool>>{{"fill", true}, {"eofill", false}}) {
        auto group = Import(kHead +
                            "0 0 moveto 90 0 lineto 90 90 lineto 0 90 lineto closepath "
                            "30 30 moveto 60 30 lineto 60 60 lineto 30 60 lineto closepath " +
                            painting + "\n");
        ASSERT_NE(group, nullptr) << painting;
        ASSERT_EQ(group->GetChildCount(), 1u) << painting;
        const CQN_VeskObject& shape = *group->Children()[0];
        // The middle of the inner square, 45 points from each side: 60 units.
        const double x = 60, y = 60;
        int crossings = 0; // even-odd, as the design fills its outlines
        for (const auto& path : shape.GetPathList().Paths()) {
            const auto nodes = path->Nodes();
            for (size_t i = 0; i < nodes.size(); ++i) {
                const CQN_VeskPathNode& a = nodes[i];
                const CQN_VeskPathNode& b = nodes[(i + 1) % nodes.size()];
                if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
                    ++crossings;
            }
        }
        EXPECT_EQ(crossings % 2 == 1, holeFilled) << painting;
    }
}

// A point that is only moved to, or moved to and closed at once (a subpath
// of no length), paints nothing: gs draws the triangle alone in each of
// these (its 72 and 720 dpi pages are white at the point, its bbox device at
// 720 dpi gives 10 10 51 50). So the point adds no node and no extent: the
// triangle of 40 points comes in 53.333 units wide and high (40 x 96 / 72),
// whether the point comes first or last.
TEST(ImporterPs, APointThatPaintsNothingAddsNothingToTheShape)
{
    const std::string triangle = "10 10 moveto 50 10 lineto 50 50 lineto closepath ";
    for (const std::string& program : {
             "90 90 moveto " + triangle + "fill",
             triangle + "90 90 moveto fill",
             "90 90 moveto closepath " + triangle + "fill",
             triangle + "90 90 moveto closepath fill",
         }) {
        auto group = Import(kHead + program + "\n");
        ASSERT_NE(group, nullptr) << program;
        ASSERT_EQ(group->GetChildCount(), 1u) << program;
        CQN_VeskObject& shape = *group->Children()[0];
        EXPECT_EQ(CountPaths(shape), 1) << program;
        const CQN_VeskBounds b = shape.GetBounds();
        EXPECT_NEAR(b.x1 - b.x0, 160.0 / 3, 1e-6) << program;
        EXPECT_NEAR(b.y1 - b.y0, 160.0 / 3, 1e-6) << program;
    }
}

// A tiling pattern paints its cell once for each step of its grid over what
// it fills, clipped to it. gs paints a red square of 5 points at every 10
// points from the origin over the square of 60 points: 36 squares of 6.667
// units in a clip of the square (80 units). An uncoloured pattern paints in
// the colour given with it, whatever colour its cell sets (gs: blue).
TEST(ImporterPs, ATilingPatternFillPaintsItsCellsInAClipOfThePath)
{
    const auto pattern = [](int paintType) {
        return fmt::format(
            "<< /PatternType 1 /PaintType {} /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
            "/PaintProc {{ pop 1 0 0 setrgbcolor 0 0 5 5 rectfill }} >> matrix makepattern ",
            paintType);
    };
    const std::string square = "0 0 moveto 60 0 lineto 60 60 lineto 0 60 lineto closepath ";
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), blue = CQN_Color::FromRgb(0, 0, 1);
    for (const auto& [program, colour] : std::initializer_list<std::pair<std::string, CQN_Color>>{
             {pattern(1) + "setpattern " + square + "fill", red},
             {"/Pattern setcolorspace " + pattern(1) + "setcolor " + square + "eofill", red},
             {"[/Pattern /DeviceRGB] setcolorspace 0 0 1 " + pattern(2) + "setcolor " + square + "fill",
              blue},
         }) {
        auto group = Import(kHead + program + "\n");
        ASSERT_NE(group, nullptr) << program;
        ASSERT_EQ(group->GetChildCount(), 1u) << program;
        CQN_VeskObject& clipped = *group->Children()[0];
        ASSERT_EQ(clipped.GetClip(), ClipMode::Parent) << program;
        ASSERT_EQ(clipped.GetChildCount(), 37u) << program;
        const CQN_VeskBounds clip = clipped.Children().back()->GetBounds();
        EXPECT_NEAR(clip.x1 - clip.x0, 80, 1e-6) << program;
        EXPECT_NEAR(clip.y1 - clip.y0, 80, 1e-6) << program;
        for (std::size_t i = 0; i + 1 < clipped.GetChildCount(); ++i) {
            CQN_VeskObject& cell = *clipped.Children()[i];
            ASSERT_EQ(cell.fill_type, FillType::Color) << program;
            EXPECT_NEAR(cell.fill_color.red, colour.red, 1e-6) << program;
            EXPECT_NEAR(cell.fill_color.blue, colour.blue, 1e-6) << program;
            const CQN_VeskBounds b = cell.GetBounds();
            EXPECT_NEAR(b.x1 - b.x0, 20.0 / 3, 1e-6) << program;
            // Each cell lies on the grid of 13.333 units from the square's corner.
            const double column = (b.x0 - clip.x0) / (40.0 / 3);
            EXPECT_NEAR(column, std::round(column), 1e-6) << program;
        }
    }
}

} // namespace

// A prolog that defines its code maps through the CIDInit procedure set (as
// pdftops writes into every level 3 file) runs to its end, so the setup and
// the page find the prolog's procedures. gs draws this triangle, 80 points
// wide and high.
TEST(ImporterPs, APrologThatDefinesCodeMapsComesIn)
{
    const std::string program = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 100 100\n%%LanguageLevel: 3\n"
                                "%%EndComments\n%%BeginProlog\n"
                                "/xdict 10 dict def xdict begin\n"
                                "/tri { moveto 90 10 lineto 90 90 lineto closepath fill } def\nend\n"
                                "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                                "/CMapName /Identity-H def\n/CMapType 1 def\n"
                                "1 begincodespacerange <0000> <ffff> endcodespacerange\n0 usefont\n"
                                "1 begincidrange <0000> <ffff> 0 endcidrange\nendcmap\n"
                                "currentdict CMapName exch /CMap defineresource pop\nend\nend\n"
                                "%%EndProlog\n%%BeginSetup\nxdict begin\n%%EndSetup\n"
                                "%%Page: 1 1\n10 10 tri\nshowpage\n%%EOF\n";
    auto group = Import(program);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1u);
    const CQN_VeskBounds b = group->Children()[0]->GetBounds();
    EXPECT_NEAR(b.x1 - b.x0, 80 * 96.0 / 72, 1e-6);
    EXPECT_NEAR(b.y1 - b.y0, 80 * 96.0 / 72, 1e-6);
}
