#include "PostscriptStack.h"
#include "ShadingPrograms.h"
#include "formats/postscript/PostscriptContext.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace {

/// What the interpreter reported, one line per callback.
struct Recorder
{
    explicit Recorder(CQN_PostscriptVM_Context& c)
    {
        c.onSetColor = [this](double r, double g, double b) {
            log.push_back(fmt::format("color {:g} {:g} {:g}", r, g, b));
        };
        c.onFillPath = [this](PostscriptPath& p) { log.push_back("fill " + Points(p)); };
        c.onStrokePath = [this](PostscriptPath& p) { log.push_back("stroke " + Points(p)); };
        c.onClipPath = [this](PostscriptPath& p) { log.push_back("clip " + Points(p)); };
        c.onImage = [this](CQN_PostscriptParser_Image& image) {
            std::string pixels;
            if (image.image)
                for (int i = 0;
                     i < image.image->Width() * image.image->Height() * image.image->BytesPerPixel(); ++i)
                    pixels += fmt::format("{:02X}", image.image->Pixels()[i]);
            log.push_back(fmt::format("image {}x{} {}", image.width, image.height, pixels));
        };
        c.onFillGradient = [this](std::unique_ptr<CQN_PostscriptParser_Gradient> g) {
            log.push_back(fmt::format("gradient {}", g->kind));
        };
        c.onShadingFill = [this](std::unique_ptr<CQN_PostscriptParser_Gradient> g) {
            std::string s = g->kind == 2
                                ? fmt::format("shading 2 {:g},{:g}-{:g},{:g}", g->x0, g->y0, g->x1, g->y1)
                                : fmt::format("shading 3 {:g},{:g},{:g}-{:g},{:g},{:g}", g->cx0, g->cy0,
                                              g->r0, g->cx1, g->cy1, g->r1);
            for (const PostscriptGradientStop& stop : g->stops)
                s += fmt::format(" {:g}:{:g},{:g},{:g}", stop.offset, stop.color.red, stop.color.green,
                                 stop.color.blue);
            log.push_back(s);
        };
    }
    static std::string Points(const PostscriptPath& p)
    {
        std::string s;
        for (const PostscriptSubpath& sub : p.subpaths) {
            s += "[";
            for (const PostscriptPathPoint& pt : sub.points)
                s += fmt::format("{}{:g},{:g} ", pt.isControl ? "c" : "", pt.x, pt.y);
            s += sub.closed ? "closed]" : "]";
        }
        return s;
    }
    std::vector<std::string> log;
};

struct Painted
{
    bool ok = false;
    std::int32_t error = 0;
    std::int32_t sectionError = 0;
    std::vector<std::string> log;
    std::size_t stack = 0;
};

Painted Paint(const std::string& program, std::uint32_t flags = SkipHeaderScan)
{
    CQN_PostscriptVM_Context c;
    Recorder r(c);
    Painted out;
    out.ok = RunPostscriptFile(c, program, flags);
    out.error = c.error;
    out.sectionError = c.sectionError;
    out.log = r.log;
    out.stack = c.operandStack.Size();
    return out;
}

using Log = std::vector<std::string>;

TEST(PostscriptPainting, PathsAreInDeviceSpaceAndClosingReturnsToTheStart)
{
    const Painted p =
        Paint("100 100 translate 2 2 scale 1 0 0 setrgbcolor 0 0 moveto 10 0 rlineto 0 10 rlineto "
              "closepath gsave fill grestore stroke");
    EXPECT_TRUE(p.ok);
    const std::string square = "[100,100 120,100 120,120 100,100 closed]";
    EXPECT_EQ(p.log, (Log{"color 1 0 0", "fill " + square, "color 1 0 0", "stroke " + square}));

    // After closepath a relative line starts a new subpath at the start.
    EXPECT_EQ(Paint("0 0 moveto 10 0 lineto 10 10 lineto closepath 5 5 rlineto stroke").log,
              (Log{"color 0 0 0", "stroke [0,0 10,0 10,10 0,0 closed][0,0 5,5 ]"}));
    // A matrix change after moveto does not move the current point.
    EXPECT_EQ(Paint("0 0 moveto 10 10 translate 5 0 rlineto stroke").log,
              (Log{"color 0 0 0", "stroke [0,0 5,0 ]"}));
}

// rectfill, rectstroke and rectclip take x y width height, an array of
// numbers or an encoded number string; the first two leave the current path
// as it was. Errors as gs gives them.
TEST(PostscriptPainting, RectangleOperators)
{
    const std::string one = "[1,2 4,2 4,6 1,6 1,2 closed]";
    for (const auto& [program, log] : std::initializer_list<std::pair<std::string, Log>>{
             {"1 2 3 4 rectfill", {"color 0 0 0", "fill " + one}},
             {"[1 2 3 4 0 0 1 1] rectfill", {"color 0 0 0", "fill " + one + "[0,0 1,0 1,1 0,1 0,0 closed]"}},
             // 16-bit fixed point high byte first, 32-bit fixed point with one
             // bit after the point, and reals low byte first.
             {"<95200004 0001000200030004> rectfill", {"color 0 0 0", "fill " + one}},
             {"<95010004 00000002 00000004 00000006 00000008> rectfill", {"color 0 0 0", "fill " + one}},
             {"<95B00400 0000803f 00000040 00004040 00008040> rectfill", {"color 0 0 0", "fill " + one}},
             {"0 0 moveto 5 5 lineto 1 2 3 4 rectfill stroke",
              {"color 0 0 0", "fill " + one, "color 0 0 0", "stroke [0,0 5,5 ]"}},
             {"1 2 3 4 [2 0 0 2 0 0] rectstroke", {"color 0 0 0", "stroke " + one}},
             {"1 2 3 4 rectclip 0 0 moveto 1 1 lineto stroke",
              {"clip " + one, "color 0 0 0", "stroke [0,0 1,1 ]"}},
         }) {
        const Painted p = Paint(program);
        EXPECT_TRUE(p.ok) << program;
        EXPECT_EQ(p.log, log) << program;
    }
    for (const auto& [program, error] : std::initializer_list<std::pair<const char*, PostscriptError>>{
             {"[1 2 3] rectfill", PostscriptError::TypeCheck},
             {"[1 2 3 (a)] rectfill", PostscriptError::TypeCheck},
             {"(abc) rectfill", PostscriptError::TypeCheck},
             {"<95200004 0001> rectfill", PostscriptError::RangeCheck},
             {"1 2 3 rectclip", PostscriptError::StackUnderflow},
         }) {
        const Painted p = Paint(program);
        EXPECT_FALSE(p.ok) << program;
        EXPECT_EQ(p.error, static_cast<std::int32_t>(error)) << program;
        EXPECT_TRUE(p.log.empty()) << program;
    }
}

TEST(PostscriptPainting, ArcsAreCurvesOfAtMostAQuarter)
{
    CQN_PostscriptVM_Context c;
    PostscriptPath arc;
    c.onStrokePath = [&](PostscriptPath& p) { arc = p; };
    ASSERT_TRUE(RunPostscriptFile(c, "0 0 moveto 0 0 10 0 90 arc currentpoint stroke", SkipHeaderScan));
    ASSERT_EQ(c.operandStack.Size(), 2u);
    EXPECT_NEAR(c.operandStack.At(0)->GetReal(), 0, 1e-9);
    EXPECT_NEAR(c.operandStack.At(1)->GetReal(), 10, 1e-9);
    // A line from (0, 0) to the arc's start (10, 0), then one curve to (0, 10)
    // whose handles are 10 x 4/3 tan(22.5 degrees) long.
    const double k = 10 * 0.5522847498307936;
    ASSERT_EQ(arc.subpaths.size(), 1u);
    const std::vector<std::array<double, 3>> expected = {
        {0, 0, 0}, {10, 0, 0}, {10, k, 1}, {k, 10, 1}, {0, 10, 0}};
    ASSERT_EQ(arc.subpaths[0].points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PostscriptPathPoint& p = arc.subpaths[0].points[i];
        EXPECT_NEAR(p.x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(p.y, expected[i][1], 1e-9) << i;
        EXPECT_EQ(p.isControl, expected[i][2] != 0) << i;
    }

    // A full circle is four curves; arcn runs clockwise.
    for (const auto& [program, curves, endX, endY] :
         std::initializer_list<std::tuple<const char*, int, double, double>>{
             {"50 50 20 0 360 arc", 4, 70, 50},
             {"0 0 10 90 0 arcn", 1, 10, 0},
             {"0 0 10 0 100 arc", 2, -1.7364817766693, 9.8480775301221},
         }) {
        CQN_PostscriptVM_Context d;
        PostscriptPath seen;
        d.onStrokePath = [&](PostscriptPath& p) { seen = p; };
        ASSERT_TRUE(RunPostscriptFile(d, std::string(program) + " stroke", SkipHeaderScan)) << program;
        ASSERT_EQ(seen.subpaths.size(), 1u) << program;
        const auto& points = seen.subpaths[0].points;
        EXPECT_EQ(points.size(), 1u + 3u * curves) << program;
        EXPECT_NEAR(points.back().x, endX, 1e-9) << program;
        EXPECT_NEAR(points.back().y, endY, 1e-9) << program;
    }

    // arcto rounds a corner and leaves its two tangent points.
    CQN_PostscriptVM_Context e;
    ASSERT_TRUE(RunPostscriptFile(e, "0 0 moveto 10 0 10 10 4 arcto", SkipHeaderScan));
    ASSERT_EQ(e.operandStack.Size(), 4u);
    const double tangents[4] = {6, 0, 10, 4};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(e.operandStack.At(i)->GetReal(), tangents[i], 1e-9);
}

// An arc written past a full turn keeps its whole turns, and an arc of any
// angle ends at once with its start and end where the angles put them. The
// curve counts of the turns are gs's; the huge angles' points are 1e30 modulo
// 360 (16 degrees) worked out by hand.
TEST(PostscriptPainting, ArcsKeepTheirTurnsAndAnyAngleEndsAtOnce)
{
    const double sx = 9.612616959383189, sy = 2.7563735581699915; // 10 (cos 16, sin 16)
    for (const auto& [program, curves, x0, y0, x1, y1] :
         std::initializer_list<std::tuple<const char*, int, double, double, double, double>>{
             {"0 0 10 0 720 arc", 8, 10, 0, 10, 0},
             {"0 0 10 0 1080 arc", 12, 10, 0, 10, 0},
             {"0 0 10 0 450 arc", 5, 10, 0, 0, 10},
             {"0 0 10 -720 0 arc", 8, 10, 0, 10, 0},
             {"0 0 10 0 450 arcn", 3, 10, 0, 0, 10},
             {"0 0 10 0 -720 arcn", 8, 10, 0, 10, 0},
             {"0 0 10 720 0 arcn", 8, 10, 0, 10, 0},
             {"0 0 10 90 -360 arcn", 5, 0, 10, 10, 0},
             // 344 degrees anticlockwise from 16, then clockwise to 16.
             {"0 0 10 1e30 0 arc", 4, sx, sy, 10, 0},
             {"0 0 10 0 1e30 arcn", 4, 10, 0, sx, sy},
             // Turns past what is drawn would only retrace the circle.
             {"0 0 10 0 1e30 arc", -1, 10, 0, sx, sy},
             {"0 0 10 1e30 0 arcn", -1, sx, sy, 10, 0},
         }) {
        CQN_PostscriptVM_Context c;
        PostscriptPath seen;
        c.onStrokePath = [&](PostscriptPath& p) { seen = p; };
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(RunPostscriptFile(c, std::string(program) + " stroke", SkipHeaderScan)) << program;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << program;
        ASSERT_EQ(seen.subpaths.size(), 1u) << program;
        const auto& points = seen.subpaths[0].points;
        if (curves >= 0) {
            EXPECT_EQ(points.size(), 1u + 3u * curves) << program;
        }
        for (const PostscriptPathPoint& p : points)
            ASSERT_LE(std::hypot(p.x, p.y), 12) << program;
        EXPECT_NEAR(points.front().x, x0, 1e-9) << program;
        EXPECT_NEAR(points.front().y, y0, 1e-9) << program;
        EXPECT_NEAR(points.back().x, x1, 1e-9) << program;
        EXPECT_NEAR(points.back().y, y1, 1e-9) << program;
    }
}

// clippath makes the clip's box the current path, so a prologue that measures
// the page with it sees the page; the boxes are gs's on a US Letter page.
TEST(PostscriptPainting, ClippathGivesThePageOrTheClipsBox)
{
    for (const auto& [program, box] : std::initializer_list<std::pair<const char*, std::array<double, 4>>>{
             {"clippath pathbbox", {0, 0, 612, 792}},
             {"<< /PageSize [595 842] >> setpagedevice clippath pathbbox", {0, 0, 595, 842}},
             {"2 2 scale clippath pathbbox", {0, 0, 306, 396}},
             {"10 20 30 40 rectclip clippath pathbbox", {10, 20, 40, 60}},
             {"100 100 translate 0 0 50 50 rectclip clippath pathbbox", {0, 0, 50, 50}},
             {"0 0 100 100 rectclip 50 50 100 100 rectclip clippath pathbbox", {50, 50, 100, 100}},
             {"newpath 50 50 20 0 360 arc clip clippath pathbbox", {30, 30, 70, 70}},
             {"10 20 30 40 rectclip initclip clippath pathbbox", {0, 0, 612, 792}},
             {"gsave 10 20 30 40 rectclip grestore clippath pathbbox", {0, 0, 612, 792}},
         }) {
        CQN_PostscriptVM_Context c;
        ASSERT_TRUE(RunPostscriptFile(c, program, SkipHeaderScan)) << program;
        ASSERT_EQ(c.operandStack.Size(), 4u) << program;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(c.operandStack.At(i)->GetReal(), box[i], 1e-9) << program << " " << i;
    }
    // The box is a closed path that paints like any other.
    EXPECT_EQ(Paint("10 20 30 40 rectclip clippath fill").log,
              (Log{"clip [10,20 40,20 40,60 10,60 10,20 closed]", "color 0 0 0",
                   "fill [10,20 40,20 40,60 10,60 10,20 closed]"}));
}

// pathbbox is the user-space box around the path's device-space box, and an
// arc's curves meet at the quadrants, so their handles stay inside the
// circle's box. The boxes are gs's.
TEST(PostscriptPainting, PathbboxEnclosesTheDeviceBoxInUserSpace)
{
    for (const auto& [program, box] : std::initializer_list<std::pair<const char*, std::array<double, 4>>>{
             {"newpath 0 0 moveto 100 0 lineto 50 100 lineto closepath 45 rotate pathbbox",
              {0, -70.7106857, 141.421387, 70.7106934}},
             {"newpath 0 0 10 -10 10 arcn pathbbox", {-10, -10, 9.84765625, 10}},
             {"newpath 0 0 10 350 10 arc pathbbox", {9.84765625, -1.73828125, 10, 1.73828125}},
             {"newpath 0 0 10 0 360.0000001 arc pathbbox", {-10, -10, 10, 10}},
             {"newpath 0 0 10 45 135 arc pathbbox", {-7.0703125, 7.0703125, 7.0703125, 10}},
         }) {
        CQN_PostscriptVM_Context c;
        ASSERT_TRUE(RunPostscriptFile(c, program, SkipHeaderScan)) << program;
        ASSERT_EQ(c.operandStack.Size(), 4u) << program;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(c.operandStack.At(i)->GetReal(), box[i], 0.01) << program << " " << i;
    }
}

// infill asks whether fill would paint a user-space point by the nonzero
// rule, ineofill by the even-odd rule. The answers are gs's.
TEST(PostscriptPainting, InfillAndIneofillApplyTheFillRules)
{
    const std::string square = "newpath 0 0 moveto 10 0 lineto 10 10 lineto 0 10 lineto closepath ";
    for (const auto& [program, stack] : std::initializer_list<std::pair<std::string, const char*>>{
             {square + "5 5 infill 50 50 infill", "true false"},
             {"newpath 0 0 moveto 10 0 lineto 10 10 lineto 0 10 lineto 5 5 infill", "true"},
             // a square inside, drawn the same way round
             {square + "2 2 moveto 8 2 lineto 8 8 lineto 2 8 lineto closepath 1 1 ineofill 5 5 ineofill 5 5 "
                       "infill",
              "true false true"},
             // and drawn the other way round: a hole by either rule
             {square +
                  "8 2 moveto 2 2 lineto 2 8 lineto 8 8 lineto closepath 5 5 infill 5 5 ineofill 1 1 infill",
              "false false true"},
             {"newpath 50 50 20 0 360 arc 50 69 infill 50 71 infill 64 64 infill 66 66 infill",
              "true false true false"},
             {"100 100 translate 2 2 scale 0 0 moveto 10 0 lineto 10 10 lineto closepath "
              "8 2 infill 2 8 infill 15 5 infill",
              "true false false"},
             {"newpath 1 2 ineofill", "false"},
         }) {
        CQN_PostscriptVM_Context c;
        ASSERT_TRUE(RunPostscriptFile(c, program, SkipHeaderScan)) << program;
        EXPECT_EQ(pstest::StackOf(c), stack) << program;
    }
}

TEST(PostscriptPainting, MatrixOperators)
{
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(RunPostscriptFile(c,
                                  "100 100 translate 2 2 scale 1 1 transform 90 rotate 1 0 transform "
                                  "0.05 0.05 scale 1 1 itransform matrix currentmatrix",
                                  SkipHeaderScan));
    ASSERT_EQ(c.operandStack.Size(), 7u);
    // (1, 1) maps to (102, 102); after rotating, (1, 0) maps to (100, 102).
    const double expected[6] = {102, 102, 100, 102};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(c.operandStack.At(i)->GetReal(), expected[i], 1e-9) << i;
    // A 0.05 scale is still inverted: device (1, 1) is user (-990, 990).
    EXPECT_NEAR(c.operandStack.At(4)->GetReal(), -990, 1e-6);
    EXPECT_NEAR(c.operandStack.At(5)->GetReal(), 990, 1e-6);
}

TEST(PostscriptPainting, IllustratorOperators)
{
    EXPECT_EQ(Paint("0 0 0 1 k 1 0 0 0 K 0 0 m 10 0 L 10 10 L b").log,
              (Log{"color 0 0 0", "fill [0,0 10,0 10,10 0,0 closed]", "color 0 1 1",
                   "stroke [0,0 10,0 10,10 0,0 closed]"}));
    // y: the first control point and the end, which is also the second control point.
    EXPECT_EQ(Paint("0 0 m 1 2 3 4 y S").log, (Log{"color 0 0 0", "stroke [0,0 c1,2 c3,4 3,4 ]"}));
    // v: the first control point is the current point.
    EXPECT_EQ(Paint("0 0 m 1 2 3 4 v S").log, (Log{"color 0 0 0", "stroke [0,0 c0,0 c1,2 3,4 ]"}));
    EXPECT_EQ(Paint("0.5 g 0.25 G 0 0 m 1 1 l F 0 0 m 1 1 l s").log,
              (Log{"color 0.5 0.5 0.5", "fill [0,0 1,1 closed]", "color 0.25 0.25 0.25",
                   "stroke [0,0 1,1 0,0 closed]"}));
    // B fills the path closed, as F does, and strokes it open.
    EXPECT_EQ(Paint("1 0 0 Xa 0 0 1 XA 0 0 m 5 5 l B").log,
              (Log{"color 1 0 0", "fill [0,0 5,5 closed]", "color 0 0 1", "stroke [0,0 5,5 ]"}));
    // gs paints this file's triangle magenta inside and along its diagonal, and
    // black only along its two drawn sides.
    EXPECT_EQ(Paint("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
                    "0 1 0 0 k 0 0 0 1 K\n10 10 m 90 10 l 90 90 l B\n",
                    0)
                  .log,
              (Log{"color 1 0 1", "fill [10,10 90,10 90,90 closed]", "color 0 0 0",
                   "stroke [10,10 90,10 90,90 ]"}));

    const Painted underflow = Paint("1 2 Lb");
    EXPECT_EQ(underflow.error, 3);
    EXPECT_EQ(underflow.stack, 0u);
    // A path operator without operands records the missing operands.
    const Painted missing = Paint("0 0 moveto 5 lineto");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, 3);
}

TEST(PostscriptPainting, ImagesAndFilters)
{
    // A 2 x 1 RGB image over ASCII85: FF 00 00, 00 00 FF.
    EXPECT_EQ(Paint("/DeviceRGB setcolorspace << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 "
                    "/ImageMatrix [2 0 0 -1 0 1] /DataSource currentfile /ASCII85Decode filter >> image\n"
                    "rr<$!!<3~>\n")
                  .log,
              (Log{"image 2x1 FF00000000FF"}));
    // Filters in the order they were attached: ASCII85, then run-length
    // (02 41 42 43 FE 5A 80 gives 41 42 43 5A 5A 5A).
    EXPECT_EQ(Paint("/DeviceGray setcolorspace << /Width 6 /Height 1 /BitsPerComponent 8 "
                    "/DataSource currentfile /ASCII85Decode filter /RunLengthDecode filter >> image\n"
                    "!^T.?r`Xg~>\n")
                  .log,
              (Log{"image 6x1 414141424242434343"
                   "5A5A5A5A5A5A5A5A5A"}));
    // Sizes no image has are skipped.
    EXPECT_EQ(Paint("/DeviceGray setcolorspace << /Width -2 /Height 1 /DataSource currentfile "
                    "/ASCII85Decode filter >> image\nz~>\n")
                  .log,
              Log{});
}

TEST(PostscriptPainting, FaxDataIsDecodedIntoItsRows)
{
    // ImageMagick's Group 4 coding of a 16 x 4 bitmap whose black pixels are
    // the ones below; the stencil paints them, as gs draws it.
    const std::vector<std::string> black = {"1111000010101010", "0000111101010101", "1100110011001100",
                                            "0000000011111111"};
    CQN_PostscriptVM_Context c;
    std::string painted;
    c.onImage = [&](CQN_PostscriptParser_Image& image) {
        ASSERT_TRUE(image.image);
        for (int y = 0; y < image.image->Height(); ++y) {
            for (int x = 0; x < image.image->Width(); ++x)
                painted += image.image->Pixels()[y * image.image->RowBytes() + x * 4 + 3] != 0 ? '1' : '0';
            painted += ' ';
        }
    };
    ASSERT_TRUE(RunPostscriptFile(c,
                                  "16 4 false [16 0 0 -4 0 4] <26acda23a23a094db4924949af095d88c430010010> "
                                  "<< /K -1 /Columns 16 /Rows 4 >> /CCITTFaxDecode filter imagemask",
                                  SkipHeaderScan));
    EXPECT_EQ(painted, black[0] + " " + black[1] + " " + black[2] + " " + black[3] + " ");
}

// The operand forms call their data procedures until the samples are read, so inline data
// read through currentfile is not run as program text.
TEST(PostscriptPainting, ImageOperandsReadTheirSamplesThroughProcedures)
{
    const struct
    {
        const char* program;
        Log log;
    } cases[] = {
        {"/picstr 3 string def 3 2 8 [3 0 0 -2 0 2] {currentfile picstr readhexstring pop} image\n"
         "41 42 43\n44 45 46\n7",
         {"image 3x2 414141424242434343444444454545464646"}},
        {"2 1 4 [2 0 0 -1 0 1] {<F0>} image 7", {"image 2x1 FFFFFF000000"}},
        {"2 1 8 [2 0 0 -1 0 1] {<80>} image 7", {"image 2x1 808080808080"}},
        // An empty string ends the data; the rest of the image stays black.
        {"2 1 8 [2 0 0 -1 0 1] {()} image 7", {"image 2x1 000000000000"}},
        {"2 1 8 [2 0 0 -1 0 1] {currentfile 6 string readhexstring pop} false 3 colorimage\n"
         "FF000000FF00\n7",
         {"image 2x1 FF000000FF00"}},
        // One procedure for each colour, called in turn.
        {"2 1 8 [2 0 0 -1 0 1] {<FF00>} {<00FF>} {<0000>} true 3 colorimage 7", {"image 2x1 FF000000FF00"}},
        // A mask paints the fill colour where its samples are 1 (polarity
        // true) or 0 (false), and leaves the rest see-through.
        {"4 1 true [4 0 0 -1 0 1] {currentfile 1 string readhexstring pop} imagemask\nA0\n7",
         {"image 4x1 000000FF00000000000000FF00000000"}},
        {"1 0 0 setrgbcolor 4 1 false [4 0 0 -1 0 1] {<A0>} imagemask 7",
         {"image 4x1 FF000000FF0000FFFF000000FF0000FF"}},
    };
    for (const auto& k : cases) {
        const Painted p = Paint(k.program);
        EXPECT_TRUE(p.ok) << k.program;
        EXPECT_EQ(p.log, k.log) << k.program;
        EXPECT_EQ(p.stack, 1u) << k.program; // the 7 after the data
    }
    const Painted wrong = Paint("1 2 3 4 5 6 image");
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.error, 2); // TypeCheck
    EXPECT_TRUE(wrong.log.empty());
}

/// The rasters a program's pictures give, as they reach the receiver.
std::vector<std::unique_ptr<CQN_Image>> Pictures(const std::string& program)
{
    CQN_PostscriptVM_Context c;
    std::vector<std::unique_ptr<CQN_Image>> pictures;
    c.onImage = [&pictures](CQN_PostscriptParser_Image& image) {
        if (image.image)
            pictures.push_back(std::move(image.image));
    };
    EXPECT_TRUE(RunPostscriptFile(c, program, SkipHeaderScan)) << program;
    return pictures;
}

// A picture in a spot colour (Separation) or in named colourants (DeviceN) is
// painted through its tint transform, as ghostscript draws it; ghostscript's
// own ps2write and eps2write keep such a picture's space as it is.
TEST(PostscriptPainting, SpotColourPicturesTakeTheirTintTransform)
{
    // Two pixels: no ink, then full cyan.
    for (const char* program :
         {"[/Separation /Spot /DeviceCMYK {0 0 0}] setcolorspace << /ImageType 1 /Width 2 /Height 1 "
          "/BitsPerComponent 8 /Decode [0 1] /ImageMatrix [2 0 0 -1 0 1] /DataSource <00ff> >> image",
          "[/DeviceN [/Cyan /Magenta] /DeviceCMYK {0 0}] setcolorspace << /ImageType 1 /Width 2 /Height 1 "
          "/BitsPerComponent 8 /Decode [0 1 0 1] /ImageMatrix [2 0 0 -1 0 1] /DataSource <0000ff00> >> "
          "image"}) {
        const auto pictures = Pictures(program);
        ASSERT_EQ(pictures.size(), 1u) << program;
        const std::uint8_t* px = pictures[0]->Pixels();
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(px[i], 250) << program;
        // Cyan, not black.
        EXPECT_LT(px[3], 64) << program;
        EXPECT_GT(px[4], 100) << program;
        EXPECT_GT(px[5], 150) << program;
    }
}

// setcolor in a spot-colour space takes one tint for a Separation and one for
// each colourant a DeviceN space names, and paints as the tint transform
// gives it (gs fills the Separation square 7F4033); the rest of the program
// runs on. A transform that gives no colour leaves the colour as it was.
TEST(PostscriptPainting, SetcolorInSpotColourSpacesTakesItsTints)
{
    const std::string separation = "[/Separation /Spot /DeviceRGB {dup 1 exch sub exch 0.5 mul 0.2}] ";
    const std::string fill = " 0 0 moveto 1 0 lineto 0 1 lineto fill";
    const std::string filled = "fill [0,0 1,0 0,1 closed]";
    for (const auto& [program, left, log] : std::initializer_list<std::tuple<std::string, std::size_t, Log>>{
             {"7 " + separation + "setcolorspace 0.5 setcolor" + fill + fill,
              1,
              {"color 0.5 0.25 0.2", filled, "color 0.5 0.25 0.2", filled}},
             {"7 [/DeviceN [/A /B] /DeviceGray {add 2 div}] setcolorspace 0.2 0.6 setcolor" + fill,
              1,
              {"color 0.4 0.4 0.4", filled}},
             {"1 0 0 setrgbcolor [/Separation /Spot /DeviceRGB {pop}] setcolorspace 0.5 setcolor" + fill,
              0,
              {"color 1 0 0", filled}},
         }) {
        const Painted p = Paint(program);
        EXPECT_TRUE(p.ok) << program;
        EXPECT_EQ(p.stack, left) << program;
        EXPECT_EQ(p.log, log) << program;
    }
}

// setcolorspace starts a spot-colour space at its initial colour, a tint of
// 1.0 for each colourant through the tint transform, whatever colour came
// before (gs fills these 007F33 and 7F7F7F).
TEST(PostscriptPainting, SetcolorspaceStartsASpotColourSpaceAtFullTint)
{
    const std::string fill = " 0 0 moveto 1 0 lineto 0 1 lineto fill";
    const std::string filled = "fill [0,0 1,0 0,1 closed]";
    for (const auto& [program, log] : std::initializer_list<std::tuple<std::string, Log>>{
             {"1 0 0 setrgbcolor [/Separation /Spot /DeviceRGB {dup 1 exch sub exch 0.5 mul 0.2}] "
              "setcolorspace" +
                  fill,
              {"color 0 0.5 0.2", filled}},
             {"1 0 0 setrgbcolor [/DeviceN [/A /B] /DeviceGray {add 2 div 0.5 mul}] setcolorspace" + fill,
              {"color 0.5 0.5 0.5", filled}},
         }) {
        const Painted p = Paint(program);
        EXPECT_TRUE(p.ok) << program;
        EXPECT_EQ(p.stack, 0u) << program;
        EXPECT_EQ(p.log, log) << program;
    }
}

// setcolorspace starts a device space at its initial colour, black (gray 0,
// RGB 0 0 0, CMYK 0 0 0 1), whatever colour or pattern came before: gs fills
// each of these black and currentcolor gives the space's count of zeros and
// the black of CMYK.
TEST(PostscriptPainting, SetcolorspaceStartsADeviceSpaceAtBlack)
{
    const std::string pattern = pstest::RedToBlueAxialPattern(10) + "setpattern ";
    const std::string fill = " 0 0 moveto 1 0 lineto 0 1 lineto fill";
    const Log black{"color 0 0 0", "fill [0,0 1,0 0,1 closed]"};
    for (const auto& [before, space, components] :
         std::initializer_list<std::tuple<std::string, std::string, std::vector<double>>>{
             {"1 0 0 setrgbcolor ", "/DeviceGray", {0}},
             {"0.2 0.4 0.6 setrgbcolor ", "/DeviceRGB", {0, 0, 0}},
             {"0.5 setgray ", "/DeviceCMYK", {0, 0, 0, 1}},
             {"1 0 0 setrgbcolor ", "[/DeviceRGB]", {0, 0, 0}},
             {pattern, "/DeviceRGB", {0, 0, 0}},
         }) {
        const std::string program = before + space + " setcolorspace";
        EXPECT_EQ(Paint(program + fill).log, black) << program;
        CQN_PostscriptVM_Context c;
        ASSERT_TRUE(RunPostscriptFile(c, program + " currentcolor", SkipHeaderScan)) << program;
        ASSERT_EQ(c.operandStack.Size(), components.size()) << program;
        for (std::size_t i = 0; i < components.size(); ++i)
            EXPECT_DOUBLE_EQ(c.operandStack.PeekFromTop(components.size() - 1 - i)->GetReal(), components[i])
                << program << " component " << i;
    }
}

// setgray, setrgbcolor, setcmykcolor and sethsbcolor set their device space
// along with the colour, whatever space was current, so that currentcolor
// gives the colour in that space and setcolor takes it back: gs lists these
// spaces and components and fills each with the colour set.
TEST(PostscriptPainting, DeviceColourOperatorsSetTheirColourSpace)
{
    const std::string fill = " 0 0 moveto 1 0 lineto 0 1 lineto fill";
    for (const auto& [program, space, components, colour] :
         std::initializer_list<std::tuple<std::string, std::string, std::vector<double>, std::string>>{
             {"/DeviceRGB setcolorspace 0.5 setgray", "DeviceGray", {0.5}, "color 0.5 0.5 0.5"},
             {"1 0 0 setrgbcolor", "DeviceRGB", {1, 0, 0}, "color 1 0 0"},
             {"/DeviceGray setcolorspace 0 1 1 0 setcmykcolor", "DeviceCMYK", {0, 1, 1, 0}, "color 1 0 0"},
             {"/DeviceCMYK setcolorspace 0 1 1 sethsbcolor", "DeviceRGB", {1, 0, 0}, "color 1 0 0"},
         }) {
        EXPECT_EQ(Paint(program + " currentcolor setcolor" + fill).log,
                  (Log{colour, "fill [0,0 1,0 0,1 closed]"}))
            << program;
        CQN_PostscriptVM_Context c;
        ASSERT_TRUE(RunPostscriptFile(c, program + " currentcolorspace 0 get currentcolor", SkipHeaderScan))
            << program;
        ASSERT_EQ(c.operandStack.Size(), components.size() + 1) << program;
        EXPECT_EQ(c.operandStack.PeekFromTop(components.size())->GetText(), space) << program;
        for (std::size_t i = 0; i < components.size(); ++i)
            EXPECT_DOUBLE_EQ(c.operandStack.PeekFromTop(components.size() - 1 - i)->GetReal(), components[i])
                << program << " component " << i;
    }
}

// strokepath turns the path into the outline of what its stroke paints, so
// that fill paints the stroke's area, not its centre line. The boxes are
// gs's pathbbox after strokepath (at 7200 dpi, stroke adjustment off); the
// areas are worked by hand: a 100 by 10 band, 5 more at each square end, a
// half disc at each round end, a 110 by 110 ring round a 90 by 90 hole, two
// bands of an L with a mitred, bevelled or round corner, and a sharp corner
// past the miter limit bevelled.
TEST(PostscriptPainting, StrokepathOutlinesTheAreaTheStrokePaints)
{
    struct Case
    {
        std::string path;
        double x0, y0, x1, y1, area;
    };
    const std::string line = " 0 0 moveto 100 0 lineto";
    const std::string ell = " 0 0 moveto 100 0 lineto 100 100 lineto";
    for (const Case& c : std::initializer_list<Case>{
             {line, 0, -5, 100, 5, 1000},
             {"2 setlinecap" + line, -5, -5, 105, 5, 1100},
             {"1 setlinecap" + line, -5, -5, 105, 5, 1000 + 25 * std::numbers::pi},
             {"0 0 moveto 100 0 lineto 100 100 lineto 0 100 lineto closepath", -5, -5, 105, 105, 4000},
             {ell, 0, -5, 105, 100, 2000},
             {"2 setlinejoin" + ell, 0, -5, 105, 100, 1987.5},
             {"1 setlinejoin" + ell, 0, -5, 105, 100, 1975 + 25 * std::numbers::pi / 4},
             {"0 0 moveto 100 0 lineto 0 10 lineto", -0.4975, -5, 100.4975, 14.9752, -1},
             {"0 0 moveto 50 50 50 0 100 0 curveto", -3.5357, -5, 100, 27.2214, -1},
             {"2 2 scale 5 setlinewidth" + line.substr(0, 11) + " 50 0 lineto", 0, -5, 100, 5, 1000},
         }) {
        CQN_PostscriptVM_Context context;
        std::vector<PostscriptSubpath> filled;
        context.onFillPath = [&filled](PostscriptPath& p) { filled = p.subpaths; };
        ASSERT_TRUE(
            RunPostscriptFile(context, "10 setlinewidth " + c.path + " strokepath fill", SkipHeaderScan))
            << c.path;
        ASSERT_FALSE(filled.empty()) << c.path;
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9, area = 0;
        for (const PostscriptSubpath& sub : filled) {
            EXPECT_TRUE(sub.closed) << c.path;
            for (std::size_t i = 0; i < sub.points.size(); ++i) {
                const PostscriptPathPoint& p = sub.points[i];
                const PostscriptPathPoint& q = sub.points[(i + 1) % sub.points.size()];
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
                area += (p.x * q.y - q.x * p.y) / 2;
            }
        }
        EXPECT_NEAR(x0, c.x0, 0.01) << c.path;
        EXPECT_NEAR(y0, c.y0, 0.01) << c.path;
        EXPECT_NEAR(x1, c.x1, 0.01) << c.path;
        EXPECT_NEAR(y1, c.y1, 0.01) << c.path;
        // Holes run the other way round: the sum is the area painted.
        if (c.area >= 0) {
            EXPECT_NEAR(std::fabs(area), c.area, 0.5) << c.path;
        }
    }
}

// A mask finer than its picture cuts through the picture's pixels: three of
// four mask samples show, so a quarter of the picture is see-through (as gs
// draws it), not half.
TEST(PostscriptPainting, AMaskFinerThanItsPictureKeepsItsDetail)
{
    const auto pictures = Pictures(
        "/DeviceGray setcolorspace << /ImageType 3 /InterleaveType 3 /DataDict << /ImageType 1 /Width 2 "
        "/Height 1 /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [2 0 0 -1 0 1] /DataSource <4080> >> "
        "/MaskDict << /ImageType 1 /Width 4 /Height 1 /BitsPerComponent 1 /Decode [1 0] /ImageMatrix [4 0 "
        "0 -1 0 1] /DataSource <e0> >> >> image");
    ASSERT_EQ(pictures.size(), 1u);
    const CQN_Image& raster = *pictures[0];
    ASSERT_EQ(raster.BytesPerPixel(), 4);
    int hidden = 0;
    for (int i = 0; i < raster.Width() * raster.Height(); ++i)
        hidden += raster.Pixels()[i * 4 + 3] == 0;
    EXPECT_DOUBLE_EQ(static_cast<double>(hidden) / (raster.Width() * raster.Height()), 0.25);
}

// The strings a binary block's data procedure returns are the picture's
// samples: the picture takes them off the operand stack, as image does.
TEST(PostscriptFiles, BinaryBlockDataProceduresLeaveNoStringsOnTheStack)
{
    std::string file = "%!PS-Adobe-3.0\n%%EndComments\n/DeviceGray setcolorspace 5\n"
                       "<< /W 4 /H 1 /DataSource {currentfile 2 string readstring pop} >>\n"
                       "%%BeginBinary: 10\nimg\nABCD\n%%EndBinary\n";
    const Painted p = Paint(file, 0);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.log, (Log{"image 4x1 414141424242434343444444"}));
    EXPECT_EQ(p.stack, 1u); // the 5 pushed before the block
}

// A shading whose function is sampled keeps the colours between its first and
// last samples: black, white, black is white in its middle, as gs draws it.
TEST(PostscriptPainting, SampledShadingFunctionsKeepTheirMiddleSamples)
{
    CQN_PostscriptVM_Context c;
    std::vector<PostscriptGradientStop> stops;
    c.onShadingFill = [&stops](std::unique_ptr<CQN_PostscriptParser_Gradient> g) { stops = g->stops; };
    ASSERT_TRUE(
        RunPostscriptFile(c,
                          "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Function << "
                          "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 "
                          "/DataSource <00ff00> >> >> shfill",
                          SkipHeaderScan));
    // The gradient's grey at the middle, between the stops around it.
    double middle = -1;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i)
        if (stops[i].offset <= 0.5 && stops[i + 1].offset >= 0.5) {
            const double span = stops[i + 1].offset - stops[i].offset;
            const double t = span > 0 ? (0.5 - stops[i].offset) / span : 0;
            middle = stops[i].color.red + t * (stops[i + 1].color.red - stops[i].color.red);
            break;
        }
    EXPECT_GT(middle, 0.95);
}

/// The colour a shading's stops give at t (0..1 along the gradient), as a
/// renderer blends between the stops around it.
std::array<double, 3> ShadingColourAt(const std::string& shading, double t)
{
    CQN_PostscriptVM_Context c;
    std::vector<PostscriptGradientStop> stops;
    c.onShadingFill = [&stops](std::unique_ptr<CQN_PostscriptParser_Gradient> g) { stops = g->stops; };
    EXPECT_TRUE(RunPostscriptFile(c, shading + " shfill", SkipHeaderScan)) << shading;
    if (stops.empty())
        return {-1, -1, -1};
    const auto rgb = [](const PostscriptGradientStop& s) {
        return std::array<double, 3>{s.color.red, s.color.green, s.color.blue};
    };
    if (t <= stops.front().offset)
        return rgb(stops.front());
    for (std::size_t i = 0; i + 1 < stops.size(); ++i)
        if (t <= stops[i + 1].offset) {
            const double span = stops[i + 1].offset - stops[i].offset;
            const double f = span > 0 ? (t - stops[i].offset) / span : 1;
            std::array<double, 3> out{};
            for (int k = 0; k < 3; ++k)
                out[k] = rgb(stops[i])[k] + f * (rgb(stops[i + 1])[k] - rgb(stops[i])[k]);
            return out;
        }
    return rgb(stops.back());
}

struct ShadingCase
{
    const char* what;
    std::string shading;
    std::vector<std::pair<double, std::array<double, 3>>> expected; // t and gs's colour there
};

void ExpectShadings(const std::vector<ShadingCase>& cases)
{
    for (const ShadingCase& c : cases)
        for (const auto& [t, colour] : c.expected) {
            const std::array<double, 3> got = ShadingColourAt(c.shading, t);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], colour[k], 0.03) << c.what << " at t " << t << " channel " << k;
        }
}

const std::string kGreyRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";

// Stitching functions split their own Domain at their Bounds and map each
// piece's interval through its Encode pair, and a piece may itself be a
// stitching function: cairo writes a reflected or repeated gradient so.
// Values are gs's renders of the same shadings.
TEST(PostscriptPainting, StitchingFunctionsFollowTheirDomainEncodeAndNesting)
{
    const std::string axial = "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 400 0] /Function ";
    ExpectShadings({
        {"a reflected ramp inside a stitching function",
         axial +
             "<< /FunctionType 3 /Domain [0 1] /Bounds [] /Encode [0 2] /Functions [ << /FunctionType 3 "
             "/Domain [0 2] /Bounds [1] /Encode [0 1 1 0] /Functions [" +
             kGreyRamp + kGreyRamp + "] >> ] >> >>",
         {{0.125, {0.25, 0.25, 0.25}},
          {0.5, {1, 1, 1}},
          {0.75, {0.5, 0.5, 0.5}},
          {0.875, {0.25, 0.25, 0.25}}}},
        {"a piece run backwards by Encode [1 0]",
         axial + "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [1 0 0 1] /Functions [" + kGreyRamp +
             kGreyRamp + "] >> >>",
         {{0.125, {0.75, 0.75, 0.75}}, {0.375, {0.25, 0.25, 0.25}}, {0.75, {0.5, 0.5, 0.5}}}},
        {"a shading and function over the Domain 0 to 2",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 400 0] /Domain [0 2] /Function << "
         "/FunctionType 3 /Domain [0 2] /Bounds [1] /Encode [0 1 0 1] /Functions [" +
             kGreyRamp + "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> ] >> >>",
         {{0.25, {0.5, 0.5, 0.5}}, {0.5, {1, 1, 1}}, {0.75, {0.5, 0.5, 0.5}}}},
    });
}

// An exponential function follows its exponent, a sampled one its Decode, and
// a shading may give one function for each colour component; gs draws all three.
TEST(PostscriptPainting, FunctionsFollowTheirExponentDecodeAndComponents)
{
    ExpectShadings({
        {"N 2",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 400 0] /Function << /FunctionType 2 "
         "/Domain [0 1] /C0 [0] /C1 [1] /N 2 >> >>",
         {{0.25, {0.0625, 0.0625, 0.0625}}, {0.5, {0.25, 0.25, 0.25}}, {0.75, {0.5625, 0.5625, 0.5625}}}},
        {"a function for each component",
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 400 0] /Function [ << /FunctionType 2 "
         "/Domain "
         "[0 1] /C0 [1] /C1 [0] /N 1 >> " +
             kGreyRamp + " << /FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [0.5] /N 1 >> ] >>",
         {{0.25, {0.75, 0.25, 0.5}}, {0.5, {0.5, 0.5, 0.5}}, {0.75, {0.25, 0.75, 0.5}}}},
        {"samples decoded by Decode [1 0]",
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 400 0] /Function << /FunctionType 0 "
         "/Domain [0 1] /Range [0 1] /Decode [1 0] /Size [2] /BitsPerSample 8 /DataSource <00ff> >> >>",
         {{0.25, {0.75, 0.75, 0.75}}, {0.75, {0.25, 0.25, 0.25}}}},
    });
}

// A shading in a spot colour paints through the space's tint transform, as its
// pictures do, not black.
TEST(PostscriptPainting, SpotColourShadingsTakeTheirTintTransform)
{
    ExpectShadings({
        {"Separation over DeviceRGB",
         "<< /ShadingType 2 /ColorSpace [/Separation /Spot /DeviceRGB {dup 1 exch sub exch 0.5 mul 0.2}] "
         "/Coords [0 0 400 0] /Function " +
             kGreyRamp + " >>",
         {{0.25, {0.75, 0.125, 0.2}}, {0.5, {0.5, 0.25, 0.2}}, {0.75, {0.25, 0.375, 0.2}}}},
    });
}

TEST(PostscriptPainting, PatternsAreSetWithTheirOwnOperandsAndPaintedByEitherFill)
{
    const std::string shading =
        "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 "
        "10 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> "
        ">> >> matrix makepattern ";
    const std::string tiling =
        "<< /PatternType 1 /PaintType {} /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
        "/PaintProc {{}} >> matrix makepattern ";
    const std::string uncoloured = fmt::format(fmt::runtime(tiling), 2),
                      coloured = fmt::format(fmt::runtime(tiling), 1);
    const std::string path = "0 0 moveto 10 0 lineto 0 10 lineto ";
    const std::string filled = "fill [0,0 10,0 0,10 closed]";
    struct Case
    {
        std::string program;
        std::size_t left;
        Log log;
    };
    for (const auto& [program, left, log] : std::initializer_list<Case>{
             // A shading pattern is its own colour: setcolor takes nothing more.
             {"/Pattern setcolorspace 5 " + shading + "setcolor " + path + "fill", 1, {"gradient 2", filled}},
             {shading + "/Pattern setcolorspace setcolor " + path + "eofill", 0, {"gradient 2", filled}},
             {shading + "setpattern " + path + "fill", 0, {"gradient 2", filled}},
             {"/Pattern setcolorspace 5 " + coloured + "setcolor", 1, {}},
             // An uncoloured pattern takes the components of its underlying space when they are there.
             {"[/Pattern /DeviceRGB] setcolorspace 0.1 0.2 0.3 " + uncoloured + "setcolor", 0, {}},
             {"[/Pattern /DeviceRGB] setcolorspace 0.1 " + uncoloured + "setcolor", 1, {}},
             // A colour set afterwards replaces the pattern.
             {shading + "setpattern 0 setgray " + path + "fill", 0, {"color 0 0 0", filled}},
             // A line takes the colour the pattern starts with (gs strokes red into blue),
             // never the colour set before the pattern.
             {"0 1 0 setrgbcolor " + shading + "setpattern 0 0 moveto 10 0 lineto stroke",
              0,
              {"color 1 0 0", "stroke [0,0 10,0 ]"}},
             {"0 1 0 setrgbcolor [/Pattern /DeviceRGB] setcolorspace 0 0 1 " + uncoloured +
                  "setcolor 0 0 moveto 10 0 lineto stroke",
              0,
              {"color 0 0 1", "stroke [0,0 10,0 ]"}},
         }) {
        const Painted p = Paint(program);
        EXPECT_TRUE(p.ok) << program;
        EXPECT_EQ(p.stack, left) << program;
        EXPECT_EQ(p.log, log) << program;
    }
}

TEST(PostscriptPainting, ShadingWithStitchingFunction)
{
    const Painted p =
        Paint("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100.5 0] /Function << /FunctionType 3 "
              "/Domain [0 1] /Bounds [0.3] /Encode [0 1 0 1] /Functions [ "
              "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
              "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> ] >> >> shfill "
              "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 0 0 0 5] "
              "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> shfill");
    // Coordinates keep their fractions; a single function gives its two end colours.
    EXPECT_EQ(p.log, (Log{"shading 2 0,0-100.5,0 0:1,0,0 0.3:0,1,0 0.3:0,1,0 1:0,0,1",
                          "shading 3 0,0,0-0,0,5 0:0,0,0 1:1,1,1"}));
}

TEST(PostscriptPainting, RadialShadingRadiiKeepTheirLengthUnderARotation)
{
    // A rotation moves the circles' centres and keeps their radii; a scale
    // with it scales them. gs paints the first as a disc of radius 5 about
    // (10, 20) and the second as one of radius 40 about (100, 100).
    const std::string shading =
        "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 0 0 0 5] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> shfill";
    EXPECT_EQ(Paint("10 20 translate 90 rotate " + shading).log,
              (Log{"shading 3 10,20,0-10,20,5 0:0,0,0 1:1,1,1"}));
    EXPECT_EQ(Paint("100 100 translate 90 rotate 8 8 scale " + shading).log,
              (Log{"shading 3 100,100,0-100,100,40 0:0,0,0 1:1,1,1"}));
}

TEST(PostscriptFiles, HeaderScanAndSniffing)
{
    const Painted text = Paint("Just some words.\n", 0);
    EXPECT_FALSE(text.ok);
    EXPECT_EQ(text.error, 11);
    const Painted pdf = Paint("%PDF-1.4\n1 0 obj\n", 0);
    EXPECT_FALSE(pdf.ok);
    EXPECT_EQ(pdf.error, 12);

    // An EPS with a binary preview before its program, in every line end.
    for (const char* end : {"\n", "\r", "\r\n"}) {
        std::string file("\xC5\xD0\xD3\xC6\x1E\x00\x00\x00", 8);
        for (const char* line : {"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 10 10", "%%EndComments",
                                 "0 0 moveto 10 0 lineto", "stroke", "%%EOF"})
            file += std::string(line) + end;
        file += "garbage (";
        const Painted eps = Paint(file, 0);
        EXPECT_TRUE(eps.ok) << int(end[0]);
        EXPECT_EQ(eps.log, (Log{"color 0 0 0", "stroke [0,0 10,0 ]"})) << int(end[0]);
    }

    // A preview header names the PostScript part: the picture after it is not read.
    const std::string program = "%!PS-Adobe-3.0 EPSF-3.0\n0 0 moveto 1 1 lineto stroke\n";
    std::string withPreview("\xC5\xD0\xD3\xC6", 4);
    for (const std::uint32_t v : {30u, static_cast<std::uint32_t>(program.size())})
        for (int i = 0; i < 4; ++i)
            withPreview.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    withPreview.resize(30, '\0');
    withPreview += program + "garbage ( { not program text";
    const Painted previewed = Paint(withPreview, 0);
    EXPECT_TRUE(previewed.ok);
    EXPECT_EQ(previewed.log.size(), 2u);

    // Without %%EndComments the first token ends the header and is run;
    // a comment's arguments end with their line.
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(
        RunPostscriptFile(c, "%!PS-Adobe-3.0\n%%Title: a (b\n%%BoundingBox: 1 2 3 4\n5 6 (x) {7} add2\n", 0));
    EXPECT_EQ(c.operandStack.Size(), 5u);
    // That token is read with the program's dictionaries in place: a name in
    // it that is evaluated at once gives its value.
    CQN_PostscriptVM_Context d;
    ASSERT_TRUE(RunPostscriptFile(d, "%!PS-Adobe-3.0\n{ //add } 0 get type\n", 0));
    ASSERT_EQ(d.operandStack.Size(), 1u);
    EXPECT_EQ(d.operandStack.At(0)->GetText(), "operatortype");
}

TEST(PostscriptFiles, WhatOtherWritersPutInTheirFiles)
{
    const Log one{"color 0 0 0", "stroke [0,0 1,1 ]"};
    for (const auto& [file, log] : std::initializer_list<std::pair<std::string, Log>>{
             // A plain "%!" or "%!PS" heading, before a spooler's end-of-job byte too.
             {"%!\n0 0 moveto 1 1 lineto stroke\n", one},
             {"%!PS\n0 0 moveto 1 1 lineto stroke\n", one},
             {"\x04%!PS\n0 0 moveto 1 1 lineto stroke\n", one},
             // Dictionaries a prolog builds from a mark.
             {"%!PS\n/.dicttomark {>>} bind def mark /w 1 .dicttomark begin 0 0 moveto w w lineto stroke "
              "end\n",
              one},
             // The end comments of an embedded document do not end the run.
             {"%!PS-Adobe-3.0\n%%BeginDocument: inner.eps\n%!PS-Adobe-3.0 EPSF-3.0\n%%Trailer\n%%EOF\n"
              "%%EndDocument\n0 0 moveto 1 1 lineto stroke\n%%EOF\nnever read (",
              one},
         }) {
        const Painted painted = Paint(file, 0);
        EXPECT_TRUE(painted.ok) << file;
        EXPECT_EQ(painted.log, log) << file;
    }
    // The first showpage ends a run that takes the first page only.
    CQN_PostscriptVM_Context c;
    c.firstPageOnly = true;
    int strokes = 0;
    c.onStrokePath = [&](PostscriptPath&) { ++strokes; };
    EXPECT_TRUE(RunPostscriptFile(c,
                                  "%!PS\n%%Page: 1 1\n0 0 moveto 1 1 lineto stroke showpage\n%%Page: 2 2\n"
                                  "0 0 moveto 2 2 lineto stroke showpage\n",
                                  0));
    EXPECT_EQ(strokes, 1);
    EXPECT_EQ(c.error, 0);
}

// A page without "%%PageTrailer" that runs to the trailer or to the end of
// the file is a complete run, whatever code an earlier exit left behind.
TEST(PostscriptFiles, APageThatRunsToTheEndIsASuccess)
{
    for (const char* file : {
             "%!PS-Adobe-3.0\n%%Page: 1 1\n{exit} loop 0 0 moveto 1 1 lineto "
             "stroke\nshowpage\n%%Trailer\n%%EOF\n",
             "%!PS-Adobe-3.0\n%%Page: 1 1\n{exit} loop 0 0 moveto 1 1 lineto stroke\nshowpage\n",
             "%!PS-Adobe-3.0\n%%Page: 1 1\n0 0 moveto 1 1 lineto stroke\n%%EOF\n",
         }) {
        const Painted painted = Paint(file, 0);
        EXPECT_TRUE(painted.ok) << file;
        EXPECT_EQ(painted.log, (Log{"color 0 0 0", "stroke [0,0 1,1 ]"})) << file;
    }
}

TEST(PostscriptFiles, SectionsRecoverOrSkip)
{
    const std::string head = "%!PS-Adobe-3.0\n%%EndComments\n";
    // An error in a setup section skips to its end; the page is still drawn.
    const Painted setup = Paint(head + "%%BeginSetup\n(a) 3 add\n1 2 moveto\n%%EndSetup\n%%Page: 1 1\n"
                                       "0 0 moveto 1 1 lineto stroke\n%%PageTrailer\n%%EOF\n",
                                0);
    EXPECT_TRUE(setup.ok);
    EXPECT_EQ(setup.log, (Log{"color 0 0 0", "stroke [0,0 1,1 ]"}));
    EXPECT_EQ(setup.sectionError, 2);
    // An error in a prolog skips to the prolog's own end, so the setup after
    // it runs; one in a resource inside the prolog to the resource's end (past
    // a resource nested in it), and the prolog goes on after it. The page
    // draws with what the setup and the prolog defined.
    for (const char* prolog : {
             "%%BeginProlog\n/line {0 0 moveto} def (a) 3 add\n/line {5 5 moveto} def\n%%EndProlog\n",
             "%%BeginProlog\n%%BeginResource: procset x\n(a) 3 add\n%%BeginResource: procset y\n"
             "/line {9 9 moveto} def\n%%EndResource\n%%EndResource\n/line {0 0 moveto} def\n%%EndProlog\n",
         }) {
        const Painted p = Paint(head + prolog +
                                    "%%BeginSetup\n/draw {1 1 lineto stroke} def\n%%EndSetup\n"
                                    "%%Page: 1 1\nline draw\n%%PageTrailer\n%%EOF\n",
                                0);
        EXPECT_TRUE(p.ok) << prolog;
        EXPECT_EQ(p.log, (Log{"color 0 0 0", "stroke [0,0 1,1 ]"})) << prolog;
        EXPECT_EQ(p.sectionError, 2) << prolog;
    }
    // The same error outside a setup section ends the run with its code.
    const Painted top = Paint(head + "(a) 3 add\n0 0 moveto 1 1 lineto stroke\n", 0);
    EXPECT_FALSE(top.ok);
    EXPECT_EQ(top.error, 2);
    EXPECT_EQ(top.sectionError, 0);
    // A recovery that reaches %%EOF recovers there, and the run ends: the
    // error's code stays, and so does what was drawn.
    const Painted lost = Paint(head + "0 0 moveto 2 2 lineto stroke\n%%BeginProlog\n(a) 3 add\n%%EOF\n", 0);
    EXPECT_TRUE(lost.ok);
    EXPECT_EQ(lost.error, 2);
    EXPECT_EQ(lost.log.size(), 2u);
    // Non-printing sections draw nothing.
    const Painted hidden = Paint(head + "%AI5_Begin_NonPrinting\n0 0 moveto 1 1 lineto stroke\n"
                                        "%AI5_End_NonPrinting--\n",
                                 0);
    EXPECT_TRUE(hidden.ok);
    EXPECT_TRUE(hidden.log.empty());
    // %%EOF ends the run; what follows is not read.
    EXPECT_TRUE(Paint(head + "%%EOF\n(unclosed\n", 0).ok);
    // A procset resource pushes its dictionary.
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(RunPostscriptFile(
        c, head + "%%IncludeResource: procset Adobe_AGM_Image 2.0 0\n/Adobe_AGM_Image /x get\n", 0));
    EXPECT_EQ(c.operandStack.Size(), 1u);
}

TEST(PostscriptFiles, BinaryBlocksKeepTheirBytes)
{
    // A 4 x 1 gray image whose samples hold a carriage return, a line feed
    // and an empty line's worth of bytes.
    std::string file = "%!PS-Adobe-3.0\n%%EndComments\n/DeviceGray setcolorspace\n"
                       "<< /W 4 /H 1 /DataSource {currentfile 4 string readstring pop} >>\n"
                       "%%BeginBinary: 5\nimg\n";
    file += std::string("\r\n\n\x41", 4);
    file += "\n%%EndBinary\n";
    const Painted p = Paint(file, 0);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.log, (Log{"image 4x1 0D0D0D0A0A0A0A0A0A414141"}));
}

// A line drawn after closepath starts a new subpath at the closed one's
// start, as gs's pathforall lists it (moveto 0 0 after the closepath); it
// does not become part of the closed shape, so the stroke and the cut gain
// no segment from the line's end back to the start.
TEST(PostscriptPainting, ALineAfterClosepathStartsAnOpenSubpath)
{
    const std::string triangle = "[0,0 10,0 10,10 0,0 closed]";
    for (const auto& [program, log] : std::initializer_list<std::pair<std::string, Log>>{
             {"0 0 moveto 10 0 lineto 10 10 lineto closepath 0 10 lineto -10 10 lineto stroke",
              {"color 0 0 0", "stroke " + triangle + "[0,0 0,10 -10,10 ]"}},
             {"0 0 moveto 10 0 lineto 10 10 lineto closepath 5 5 rlineto stroke",
              {"color 0 0 0", "stroke " + triangle + "[0,0 5,5 ]"}},
             {"0 0 moveto 10 0 lineto 10 10 lineto closepath 20 0 20 10 0 10 curveto stroke",
              {"color 0 0 0", "stroke " + triangle + "[0,0 c20,0 c20,10 0,10 ]"}},
         }) {
        const Painted p = Paint(program);
        EXPECT_TRUE(p.ok) << program;
        EXPECT_EQ(p.log, log) << program;
    }
}

// In an Indexed space the colour is the entry of the lookup table that the
// index picks, and currentcolor gives back the one index, so that
// "currentcolor setcolor" keeps the stack and the colour (gs: index 1 of a
// black-and-white table fills white; currentcolor pushes the single index).
TEST(PostscriptPainting, IndexedColoursPaintTheirTableEntry)
{
    const std::string space = "[/Indexed /DeviceRGB 1 <000000ffffff>] setcolorspace ";
    const std::string fill = " 0 0 moveto 1 0 lineto 0 1 lineto fill";
    const Painted white = Paint(space + "1 setcolor" + fill);
    EXPECT_TRUE(white.ok);
    EXPECT_EQ(white.log, (Log{"color 1 1 1", "fill [0,0 1,0 0,1 closed]"}));
    const Painted again = Paint(space + "1 setcolor currentcolor setcolor" + fill);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.stack, 0u);
    EXPECT_EQ(again.log, (Log{"color 1 1 1", "fill [0,0 1,0 0,1 closed]"}));

    // A space just set paints entry 0; a procedure table gives the entry
    // from the index (gs: red, and gray 1.0 for index 2 of {0.5 mul}).
    for (const auto& [program, colour] : std::initializer_list<std::pair<std::string, std::string>>{
             {"[/Indexed /DeviceRGB 1 <ff000000ff00>] setcolorspace", "color 1 0 0"},
             {"[/Indexed /DeviceGray 2 {0.5 mul}] setcolorspace 2 setcolor", "color 1 1 1"},
         }) {
        const Painted p = Paint(program + fill);
        EXPECT_TRUE(p.ok) << program;
        EXPECT_EQ(p.stack, 0u) << program;
        EXPECT_EQ(p.log, (Log{colour, "fill [0,0 1,0 0,1 closed]"})) << program;
    }
}

// currentcolor in a spot-colour space gives the tints that setcolor took, so
// that "currentcolor setcolor" leaves the colour as it was (gs: a full tint
// through {1 exch sub} stays gray 0), where nulls would read as tint 0 and
// turn a black spot colour white.
TEST(PostscriptPainting, CurrentcolorGivesBackTheSpotTints)
{
    const std::string fill = " 0 0 moveto 1 0 lineto 0 1 lineto fill";
    for (const std::string& program : {
             std::string("[/Separation /A /DeviceGray {1 exch sub}] setcolorspace 1 setcolor"),
             std::string("[/DeviceN [/A /B] /DeviceGray {add 2 div 1 exch sub}] setcolorspace 1 1 setcolor"),
         }) {
        const Painted p = Paint(program + " currentcolor setcolor" + fill);
        EXPECT_TRUE(p.ok) << program;
        EXPECT_EQ(p.stack, 0u) << program;
        EXPECT_EQ(p.log, (Log{"color 0 0 0", "fill [0,0 1,0 0,1 closed]"})) << program;
    }
}

// A moveto right after another moveto replaces the first point instead of
// leaving it behind as a subpath of one point (gs's pathforall lists one
// moveto for "0 0 moveto 10 10 moveto 20 0 lineto"). Kept, the lone point
// paints nothing but stays in the imported shape, whose bounds then reach
// out to it: a line from (250,250) to (250,50) after "50 50 moveto" comes
// in 200 points wide instead of as a vertical line.
TEST(PostscriptPainting, AMovetoAfterAMovetoReplacesTheLonePoint)
{
    for (const auto& [program, log] : std::initializer_list<std::pair<std::string, Log>>{
             {"0 0 moveto 10 10 moveto 20 0 lineto stroke", {"color 0 0 0", "stroke [10,10 20,0 ]"}},
             {"0 0 moveto 5 5 rmoveto 10 0 lineto 10 10 lineto fill",
              {"color 0 0 0", "fill [5,5 10,0 10,10 closed]"}},
             {"0 0 moveto 10 0 lineto 10 10 lineto closepath 30 30 moveto 40 40 moveto 50 30 lineto stroke",
              {"color 0 0 0", "stroke [0,0 10,0 10,10 0,0 closed][40,40 50,30 ]"}},
         }) {
        const Painted p = Paint(program);
        EXPECT_TRUE(p.ok) << program;
        EXPECT_EQ(p.log, log) << program;
    }
}

// A fill with a tiling pattern clips to the path and runs the PaintProc once
// for each cell of the grid that meets the path's bounds, the cell's matrix
// the pattern's moved by whole steps; the PaintProc gets the pattern and
// what it leaves on the stack goes. Where the cells cannot be laid (a step
// too small for the bounds, a cell of the same pattern inside a cell) the
// path is filled in the pattern's colour: an uncoloured pattern's own, or
// the first colour the PaintProc paints with.
TEST(PostscriptPainting, ATilingPatternFillPaintsItsCellsInAClipOfThePath)
{
    const auto pattern = [](int paintType, const char* step, const char* proc) {
        return fmt::format("<< /PatternType 1 /PaintType {} /TilingType 1 /BBox [0 0 10 10] /XStep {} "
                           "/YStep {} /PaintProc {{ {} }} >> ",
                           paintType, step, step, proc);
    };
    const std::string cell = "type /dicttype eq {1 0 0 setrgbcolor 0 0 5 5 rectfill} if 7";
    const std::string path = "0 0 moveto 20 0 lineto 20 10 lineto 0 10 lineto ";
    const std::string clip = "clip [0,0 20,0 20,10 0,10 closed]";
    struct Case
    {
        std::string program;
        Log log;
    };
    for (const auto& [program, log] : std::initializer_list<Case>{
             {pattern(1, "10", cell.c_str()) + "matrix makepattern setpattern " + path + "fill",
              {clip, "color 1 0 0", "fill [0,0 5,0 5,5 0,5 0,0 closed]", "color 1 0 0",
               "fill [10,0 15,0 15,5 10,5 10,0 closed]"}},
             // Made under a scale of 2 and moved by 5: cells of 20 from x = 10, the
             // one before it reaching into the path's bounds.
             {"gsave 2 2 scale " + pattern(1, "10", cell.c_str()) +
                  "[1 0 0 1 5 0] makepattern grestore setpattern " + path + "eofill",
              {clip, "color 1 0 0", "fill [-10,0 0,0 0,10 -10,10 -10,0 closed]", "color 1 0 0",
               "fill [10,0 20,0 20,10 10,10 10,0 closed]"}},
             {"[/Pattern /DeviceRGB] setcolorspace 0 0 1 " + pattern(2, "10", cell.c_str()) +
                  "matrix makepattern setcolor " + path + "fill",
              {clip, "color 0 0 1", "fill [0,0 5,0 5,5 0,5 0,0 closed]", "color 0 0 1",
               "fill [10,0 15,0 15,5 10,5 10,0 closed]"}},
             // 2000 x 1000 cells are too many to lay.
             {pattern(1, "0.01", cell.c_str()) + "matrix makepattern setpattern " + path + "fill",
              {"color 1 0 0", "fill [0,0 20,0 20,10 0,10 closed]"}},
             {"[/Pattern /DeviceRGB] setcolorspace 0 0 1 " + pattern(2, "0.01", cell.c_str()) +
                  "matrix makepattern setcolor " + path + "fill",
              {"color 0 0 1", "fill [0,0 20,0 20,10 0,10 closed]"}},
             // A cell that fills with its own pattern is painted once, in black.
             {"/P " + pattern(1, "10", "pop P setpattern 0 0 5 5 rectfill") +
                  "matrix makepattern def P setpattern 0 0 moveto 10 0 lineto 10 10 lineto fill",
              {"clip [0,0 10,0 10,10 closed]", "color 0 0 0", "fill [0,0 5,0 5,5 0,5 0,0 closed]"}},
         }) {
        const Painted p = Paint(program);
        EXPECT_TRUE(p.ok) << program;
        EXPECT_EQ(p.stack, 0u) << program;
        EXPECT_EQ(p.log, log) << program;
    }
}

} // namespace
