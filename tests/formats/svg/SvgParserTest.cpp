/*
 * Runs the SVG parser over small documents held in strings and checks the stream of drawing
 * callbacks it produces. Parse hands a document to a parser whose callbacks go to a Recorder; the
 * Recorder turns each call into one line of text, and the tests search, count or join those lines.
 * Tests that need the element tree, the final status or a gradient's data build the parser
 * themselves and keep it alive while they look. Others call the transform, length and colour
 * readers directly, or write drawings and pictures to a temporary folder to exercise file reading.
 * Since expectations are compared as text, the wording and number format of the recorded lines are
 * part of what the tests rely on.
 */
#include "formats/svgpdf/svgparser/SvgParser.h"
#include "formats/svgpdf/svgparser/SvgInternal.h"

#include "foundation/codecs/TextCodecs.h"
#include "imaging/codecs/Png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <tuple>

using namespace qnsvgparser;

namespace {

/// Records every callback as one line of text.
class Recorder : public SvgRenderCallbacks
{
public:
    // In the order the parser made them. For a document that is drawn, the first entry opens the
    // root group and the last closes it, which Inner relies on.
    std::vector<std::string> calls;

    // Serves mostly to print the whole recording when an expectation fails. The separator is added
    // once there is text before it, so the result neither starts nor ends with one.
    std::string Joined(const std::string& separator = " ") const
    {
        std::string out;
        for (const auto& c : calls)
            out += (out.empty() ? "" : separator) + c;
        return out;
    }
    // Compares the whole line, so "RenderRect 0 0 1 1" is not satisfied by a rectangle 10 high.
    // Count below differs in this.
    bool Has(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Matches by prefix: "RenderRect" counts rectangles of any size, and "SetFillPaint 2" counts
    // fills of that kind whatever their colour. A prefix that ends in a number also matches longer
    // numbers, so "RenderRect 0 0 1 1" would count a height of 10 too.
    size_t Count(const std::string& prefix) const
    {
        return static_cast<size_t>(std::count_if(
            calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    // Twelve significant digits keep a packed colour whole: red, 0xFF0000, prints as 16711680,
    // where the stream's default of six digits would give 1.67117e+07. They also hide the last
    // digits of rounding noise, and whole numbers print without a decimal point.
    static std::string N(double v)
    {
        std::ostringstream s;
        s.precision(12);
        s << v;
        return s.str();
    }
    // An element without an id shows as "-", so a missing id and an empty one stay distinct.
    static std::string Id(const std::string* id) { return id ? *id : "-"; }

    // The style argument is left out here and in the other Begin calls; what the tests check of a
    // style arrives through the separate setter calls that follow.
    void BeginGroup(double, const std::string* name, const SvgStyle&) override
    {
        calls.push_back("BeginGroup " + Id(name));
    }
    void EndGroup(double) override { calls.push_back("EndGroup"); }
    void BeginElement(const std::string* id, const SvgStyle&) override
    {
        calls.push_back("BeginElement " + Id(id));
    }
    void EndElement() override { calls.push_back("EndElement"); }
    void BeginPattern(double, const std::string* id, const SvgStyle&) override
    {
        calls.push_back("BeginPattern " + Id(id));
    }
    void EndPattern(double) override { calls.push_back("EndPattern"); }
    void MoveTo(double x, double y) override { calls.push_back("MoveTo " + N(x) + " " + N(y)); }
    void LineTo(double x, double y) override { calls.push_back("LineTo " + N(x) + " " + N(y)); }
    void CurveTo(double a, double b, double c, double d, double e, double f) override
    {
        calls.push_back("CurveTo " + N(a) + " " + N(b) + " " + N(c) + " " + N(d) + " " + N(e) + " " + N(f));
    }
    void QuadraticCurveTo(double a, double b, double c, double d) override
    {
        calls.push_back("Quad " + N(a) + " " + N(b) + " " + N(c) + " " + N(d));
    }
    void ArcTo(double rx, double ry, double rot, int large, int sweep, double x, double y) override
    {
        calls.push_back("ArcTo " + N(rx) + " " + N(ry) + " " + N(rot) + " " + N(large) + " " + N(sweep) +
                        " " + N(x) + " " + N(y));
    }
    void ClosePath() override { calls.push_back("ClosePath"); }
    // Colours are recorded as the decimal value of the packed red, green and blue: blue is 255,
    // green 65280, red 16711680.
    void SetColor(const SvgColor& c) override { calls.push_back("SetColor " + N(c.rgb)); }
    // The first number is the paint's kind: 0 is the root's default stroke, 1 goes with a plain
    // colour and 2 with a gradient. The line of text cannot carry a gradient's stops, so the whole
    // paint is kept in lastFill as well.
    void SetFillPaint(const SvgPaint& p) override
    {
        calls.push_back("SetFillPaint " + N(static_cast<int>(p.kind)) + " " + N(p.color.rgb));
        lastFill = p;
    }
    void SetStrokePaint(const SvgPaint& p) override
    {
        calls.push_back("SetStrokePaint " + N(static_cast<int>(p.kind)) + " " + N(p.color.rgb));
    }
    void SetOpacity(double v) override { calls.push_back("SetOpacity " + N(v)); }
    void SetVisibility(bool v) override { calls.push_back(std::string("SetVisibility ") + (v ? "1" : "0")); }
    void Transform(double a, double b, double c, double d, double e, double f) override
    {
        calls.push_back("Transform " + N(a) + " " + N(b) + " " + N(c) + " " + N(d) + " " + N(e) + " " + N(f));
    }
    void RenderPath() override { calls.push_back("RenderPath"); }
    // Only the values are recorded, not their units, and the corner radii are dropped. Tests
    // therefore tell rectangles apart by giving them different widths and heights.
    void RenderRect(const SvgLength& x, const SvgLength& y, const SvgLength& w, const SvgLength& h,
                    const SvgLength&, const SvgLength&) override
    {
        calls.push_back("RenderRect " + N(x.value) + " " + N(y.value) + " " + N(w.value) + " " + N(h.value));
    }
    void RenderEllipse(const SvgLength& cx, const SvgLength& cy, const SvgLength& rx,
                       const SvgLength& ry) override
    {
        calls.push_back("RenderEllipse " + N(cx.value) + " " + N(cy.value) + " " + N(rx.value) + " " +
                        N(ry.value));
    }
    /// A run's absolute x and y of its first character, "-" where it continues.
    void RenderText(const SvgTextRun& run, std::string_view text) override
    {
        const auto& at = run.positions;
        calls.push_back("RenderText " + (at.x.empty() ? std::string("-") : N(at.x[0].value)) + " " +
                        (at.y.empty() ? std::string("-") : N(at.y[0].value)) + " " + std::string(text));
    }
    // Records the size and the four bytes of the first pixel, in the order red, green, blue,
    // alpha. Placement is not recorded, so these lines say that a picture was decoded properly,
    // not where it was put.
    void RenderImage(const uint8_t* rgba, uint32_t w, uint32_t h, const SvgLength&, const SvgLength&,
                     const SvgLength&, const SvgLength&, const SvgViewBox&) override
    {
        calls.push_back("RenderImage " + N(w) + "x" + N(h) + " " + N(rgba[0]) + "," + N(rgba[1]) + "," +
                        N(rgba[2]) + "," + N(rgba[3]));
    }
    void BeginClippedElement(const std::string* id) override { calls.push_back("BeginClipped " + Id(id)); }
    void EndClippedElement() override { calls.push_back("EndClipped"); }
    void BeginClipPath(const std::string* id) override { calls.push_back("BeginClipPath " + Id(id)); }
    void EndClipPath() override { calls.push_back("EndClipPath"); }
    void BeginMaskedElement(const std::string* id) override { calls.push_back("BeginMasked " + Id(id)); }
    void EndMaskedElement() override { calls.push_back("EndMasked"); }
    void BeginMask(const std::string* id) override { calls.push_back("BeginMask " + Id(id)); }
    void EndMask() override { calls.push_back("EndMask"); }

    // The latest fill wins, so this is the paint of the last element that set one. Its gradient
    // belongs to the parser's document: a test may follow the pointer only while that parser
    // exists, and after Parse has returned just the kind may be read.
    SvgPaint lastFill;
};

// Declares the default SVG namespace and the xlink prefix, which the bodies need for xlink:href.
// The body goes in unescaped, so callers write markup and entities as they would in a file.
std::string Svg(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">" + body +
           "</svg>";
}

// Expects the parse to succeed, so a document that must be refused needs a parser of its own.
// Broken XML does pass here, since the parser reports what it read before the break and still
// returns true. The parser is gone on return and only the recording survives.
Recorder Parse(const std::string& text)
{
    Recorder recorder;
    CQN_SvgParser parser(&recorder);
    EXPECT_TRUE(parser.ParseMemory(text.data(), text.size()));
    return recorder;
}

/// The calls between the root's style and its EndGroup.
std::string Inner(const Recorder& r)
{
    // SetVisibility is the last style call the root makes, so the element calls start right after
    // its first occurrence; the final EndGroup is cut off at the other end. The recording must
    // come from a document with a drawn root, or there is no such range.
    auto begin = std::find(r.calls.begin(), r.calls.end(), "SetVisibility 1");
    std::vector<std::string> inner(begin + 1, r.calls.end() - 1);
    std::string out;
    for (const auto& c : inner)
        out += (out.empty() ? "" : " | ") + c;
    return out;
}

// Catches an entry lost from or added to either table. When a property or keyword is added on
// purpose, the count here has to change with it.
TEST(SvgParser, TablesHaveTheirSizes)
{
    EXPECT_EQ(SvgPropertyNames().size(), 25u); // with clip-rule
    EXPECT_EQ(SvgColorKeywordCount(), 147u);
}

// The same document must give identical calls from memory and from a gzipped file. The expected
// text also fixes the order: transform, fill, opacity and visibility come before the geometry, and
// RenderPath comes after it. Transform, opacity and visibility are reported although the path does
// not set them, while the unset stroke is not.
TEST(SvgParser, FilledPathGivesItsCallbacksPlainAndGzipped)
{
    const std::string text = Svg("<path fill=\"red\" d=\"M0 0 L1 1\"/>");
    const std::string expected =
        "BeginElement - | Transform 1 0 0 1 0 0 | SetFillPaint 1 16711680 | SetOpacity 1 | "
        "SetVisibility 1 | MoveTo 0 0 | LineTo 1 1 | RenderPath | EndElement";
    EXPECT_EQ(Inner(Parse(text)), expected);

    const std::string path = (std::filesystem::temp_directory_path() / "drawing.svgz").string();
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
    // Closing writes out what zlib still buffers, so it has to happen before the parser opens the
    // file.
    gzclose(file);
    Recorder recorder;
    CQN_SvgParser parser(&recorder);
    ASSERT_TRUE(parser.ParseFile(path));
    EXPECT_EQ(Inner(recorder), expected);
    // A parser without callbacks is allowed, and a file that does not exist gives false.
    EXPECT_FALSE(CQN_SvgParser().ParseFile(path + ".missing"));
}

// An empty drawing still reports the root's style: a plain black fill and no stroke. Other tests
// allow for this, since each recording of a drawn document starts with these paints.
TEST(SvgParser, RootReportsTheDefaults)
{
    const Recorder r = Parse(Svg(""));
    EXPECT_EQ(r.calls.front(), "BeginGroup -");
    EXPECT_TRUE(r.Has("SetColor 0")) << "color's black; stop-color's default is a stop's, not the root's";
    EXPECT_TRUE(r.Has("SetFillPaint 1 0"));
    EXPECT_TRUE(r.Has("SetStrokePaint 0 0"));
    EXPECT_EQ(r.calls.back(), "EndGroup");
}

TEST(SvgParser, TransformsAndPathData)
{
    SvgTransform t;
    // The last transform in the list acts first on a point: (1, 1) is scaled to (2, 2), then moved
    // by 10 in x to (12, 2). The missing second argument of translate counts as 0.
    ASSERT_EQ(ParseTransformList(t, "translate(10) scale(2)"), SvgStatus::Ok);
    EXPECT_DOUBLE_EQ(t[0] * 1 + t[2] * 1 + t[4], 12);
    EXPECT_DOUBLE_EQ(t[1] * 1 + t[3] * 1 + t[5], 2);
    // Turning by 90 degrees about (10, 10) takes (10, 0) to (20, 10). The same t is used again, so
    // this also shows that a parse replaces the earlier matrix and does not multiply onto it.
    ASSERT_EQ(ParseTransformList(t, "rotate(90 10 10)"), SvgStatus::Ok);
    EXPECT_NEAR(t[0] * 10 + t[4], 20, 1e-9);
    EXPECT_NEAR(t[1] * 10 + t[5], 10, 1e-9);
    // A matrix takes six numbers; four are an error, not a matrix filled up with defaults.
    EXPECT_EQ(ParseTransformList(t, "matrix(1 0 0 1)"), SvgStatus::ParseError);

    // Each pair gives path data and the segments it must produce, all in absolute coordinates.
    // Numbers after a move continue as lines, and relative ones add up: "m10 20 30 40" ends at
    // (40, 60). A command short of a coordinate, as "L10", yields no segment, and what came before
    // it stays.
    struct Case
    {
        std::string d, expected;
    };
    // Smooth segments mirror the previous control point about the current point: after a curve
    // with control (2, 2) ending at (3, 3), S starts with (4, 4), and T after control (1, 1)
    // ending at (2, 0) uses (3, -1). Numbers may touch: in "10-5" the minus starts the second
    // number, and in the arc "0 0110 0" each flag is a single digit, which leaves 0, 0, 1, then
    // the end point (10, 0).
    for (const Case& c : std::initializer_list<Case>{
             {"M10 20 30 40 50 60", "MoveTo 10 20 | LineTo 30 40 | LineTo 50 60"},
             {"m10 20 30 40", "MoveTo 10 20 | LineTo 40 60"},
             {"M0 0L10 10 Z L5 5", "MoveTo 0 0 | LineTo 10 10 | ClosePath | LineTo 5 5"},
             {"M0,0 C 1,1 2,2 3,3 S 5,5 6,6", "MoveTo 0 0 | CurveTo 1 1 2 2 3 3 | CurveTo 4 4 5 5 6 6"},
             {"M0 0 Q1 1 2 0 T4 0", "MoveTo 0 0 | Quad 1 1 2 0 | Quad 3 -1 4 0"},
             {"M0 0 L10", "MoveTo 0 0"},
             {"M0 0 , L10 10", "MoveTo 0 0 | LineTo 10 10"},
             {"M0 0 Z , M5 5", "MoveTo 0 0 | ClosePath"},
             {"M0 0 10-5", "MoveTo 0 0 | LineTo 10 -5"},
             {"M0 0a5 5 0 0110 0", "MoveTo 0 0 | ArcTo 5 5 0 0 1 10 0"},
             {"M1 2h3v4H0V0", "MoveTo 1 2 | LineTo 4 2 | LineTo 4 6 | LineTo 0 6 | LineTo 0 0"},
         }) {
        const Recorder r = Parse(Svg("<path d=\"" + c.d + "\"/>"));
        std::string segments;
        // Keeps the geometry and drops the style calls of the root and the path, so the cases need
        // not repeat them.
        for (const auto& call : r.calls)
            if (call.rfind("MoveTo", 0) == 0 || call.rfind("LineTo", 0) == 0 ||
                call.rfind("CurveTo", 0) == 0 || call.rfind("Quad", 0) == 0 || call.rfind("ArcTo", 0) == 0 ||
                call == "ClosePath")
                segments += (segments.empty() ? "" : " | ") + call;
        EXPECT_EQ(segments, c.expected) << c.d;
    }
}

TEST(SvgParser, LengthsColoursAndPaints)
{
    struct LengthCase
    {
        std::string text;
        double value;
        LengthUnit unit;
    };
    // Trailing spaces are accepted, but a space before the unit or a unit in capitals is not
    // recognised and the number counts as pixels; the status is still Ok. In "1.5e1in" the e
    // starts an exponent, giving 15 inches, and is not taken for an em unit.
    for (const auto& c : std::initializer_list<LengthCase>{{"10mm  ", 10, LengthUnit::Mm},
                                                           {"10 mm", 10, LengthUnit::Px},
                                                           {"10MM", 10, LengthUnit::Px},
                                                           {"50%", 50, LengthUnit::Percent},
                                                           {"1.5e1in", 15, LengthUnit::In}}) {
        SvgLength length;
        ASSERT_EQ(ParseLength(length, c.text), SvgStatus::Ok) << c.text;
        EXPECT_DOUBLE_EQ(length.value, c.value) << c.text;
        EXPECT_EQ(length.unit, c.unit) << c.text;
    }
    struct ColorCase
    {
        std::string text;
        uint32_t rgb;
    };
    // Three digits are doubled, so #abc is 0xAABBCC. Percentages are cut down, not rounded: 50% of
    // 255 is 127.5 and becomes 0x7F. Components outside the range are clamped, 300 to 255 and -5
    // to 0. Names ignore case. A malformed or unknown colour gives black with status Ok, so a
    // caller cannot tell it from real black by the status.
    for (const auto& c : std::initializer_list<ColorCase>{{"#abc", 0xAABBCC},
                                                          {"#ab", 0},
                                                          {"rgb(100%, 50%, 0)", 0xFF7F00},
                                                          {"rgb(300,-5,10)", 0xFF000A},
                                                          {"RED", 0xFF0000},
                                                          {"cornflowerblue", 0x6495ED},
                                                          {"nosuchcolour", 0}}) {
        SvgColor color;
        ASSERT_EQ(ParseColor(color, c.text), SvgStatus::Ok) << c.text;
        EXPECT_EQ(color.rgb, c.rgb) << c.text;
    }
    // The style attribute loses leading spaces and overrides a presentation attribute.
    EXPECT_TRUE(
        Parse(Svg("<rect style=\"fill: #fff\" width=\"1\" height=\"1\"/>")).Has("SetFillPaint 1 16777215"));
    // The style attribute wins although it is written first. The losing blue must not be reported
    // at all: one fill call per element carries the final value.
    const Recorder both = Parse(Svg("<rect style=\"fill:red\" fill=\"blue\" width=\"1\"/>"));
    EXPECT_TRUE(both.Has("SetFillPaint 1 16711680"));
    EXPECT_FALSE(both.Has("SetFillPaint 1 255"));
}

TEST(SvgParser, InheritLeavesTheValueUnsetAndBadAttributesAreSkippedAlone)
{
    // With "inherit" the rectangle makes no fill call of its own, and the drawing side keeps
    // whatever paint is current from the parent.
    const Recorder inherit = Parse(Svg("<rect id=\"r\" fill=\"inherit\" width=\"1\"/>"));
    EXPECT_EQ(inherit.Count("SetFillPaint"), 1u) << "only the root's default";
    // A rejected display value does not cost the later properties or the id.
    const std::string text = Svg("<rect id=\"r\" display=\"bogus\" stroke=\"blue\" width=\"1\"/>");
    // Built here instead of through Parse because the element is looked up afterwards, which needs
    // the parser's tree.
    Recorder r;
    CQN_SvgParser parser(&r);
    ASSERT_TRUE(parser.ParseMemory(text.data(), text.size()));
    EXPECT_TRUE(r.Has("SetStrokePaint 1 255"));
    EXPECT_NE(parser.FindElementById("r"), nullptr);
}

// Rules may arrive as CDATA or as plain text, with spaces around the colon and the braces. Two
// rules for the same class add up, the first giving the fill and the second the stroke, instead of
// the later replacing the earlier.
TEST(SvgParser, StyleSheetsWithWhiteSpaceAndRepeatedRules)
{
    const Recorder cdata = Parse(Svg("<style><![CDATA[ .a { fill: red; stroke: blue } ]]></style>"
                                     "<rect class=\"a\" width=\"1\"/>"));
    EXPECT_TRUE(cdata.Has("SetFillPaint 1 16711680"));
    EXPECT_TRUE(cdata.Has("SetStrokePaint 1 255"));
    const Recorder text =
        Parse(Svg("<style>.a { fill : red } .a{stroke:blue}</style><rect class=\"a\" width=\"1\"/>"));
    EXPECT_TRUE(text.Has("SetFillPaint 1 16711680"));
    EXPECT_TRUE(text.Has("SetStrokePaint 1 255"));
    // The rectangle uses the second selector of the list, so a reader that stopped at the comma
    // would leave it black.
    const Recorder list =
        Parse(Svg("<style><![CDATA[.st0,.st1{fill:#00ff00}]]></style><rect class=\"st1\" width=\"1\"/>"));
    EXPECT_TRUE(list.Has("SetFillPaint 1 65280"));
    // An important mark is no part of the value.
    const Recorder important = Parse(Svg("<style>.e{fill:#00f !important}</style>"
                                         "<rect class=\"e\" style=\"stroke:red!IMPORTANT\" width=\"1\"/>"));
    EXPECT_TRUE(important.Has("SetFillPaint 1 255"));
    EXPECT_TRUE(important.Has("SetStrokePaint 1 16711680"));
    // A sheet hides the elements before it as well as after it, in either
    // form of style text (once a fault: only those after it were hidden).
    for (const char* sheet :
         {"<style>.hide{display:none}</style>", "<style><![CDATA[.hide{display:none}]]></style>"}) {
        // The widths tell the three apart: 1 stands before the sheet, 2 after it, and 3 has no
        // class and must still be drawn.
        const Recorder hidden =
            Parse(Svg(std::string("<rect class=\"hide\" width=\"1\" height=\"1\"/>") + sheet +
                      "<rect class=\"hide\" width=\"2\" height=\"2\"/>"
                      "<rect width=\"3\" height=\"3\"/>"));
        EXPECT_FALSE(hidden.Has("RenderRect 0 0 1 1")) << sheet;
        EXPECT_FALSE(hidden.Has("RenderRect 0 0 2 2")) << sheet;
        EXPECT_TRUE(hidden.Has("RenderRect 0 0 3 3")) << sheet;
    }
}

// Each case puts one sheet and one rectangle into a drawing and looks at the colour the rectangle
// ends up with. An expected fill of 0 means that no rule applied and black remains.
TEST(SvgParser, StyleSheetSelectorsRankByTheirSpecificity)
{
    struct Case
    {
        const char* sheet;
        const char* rect; ///< attributes of the rectangle
        uint32_t fill;
    };
    // A compound selector needs all its parts, in any order of the class attribute, and its parts
    // add up: rect.a outranks .a even though .a comes later. In the case of three selectors none
    // applies: there is no g around the rectangle, it is not hovered and it has no x attribute.
    // They must not be read as plain "rect" or as matching everything.
    const Case cases[] = {
        {"rect{fill:#0000ff}", "", 0x0000ff},
        {"circle{fill:#0000ff}", "", 0},
        {"#r{fill:#0000ff}", "id=\"r\"", 0x0000ff},
        // An id outranks a class, a class an element name, whatever their order.
        {"#r{fill:#0000ff} .a{fill:#00ff00} rect{fill:#ff0000}", "id=\"r\" class=\"a\"", 0x0000ff},
        {"rect{fill:#ff0000} .a{fill:#00ff00}", "class=\"a\"", 0x00ff00},
        {"rect.a{fill:#ff0000} .a{fill:#00ff00}", "class=\"a\"", 0xff0000},
        // Of two rules as specific, the later wins.
        {".a{fill:#ff0000} .b{fill:#00ff00}", "class=\"b a\"", 0x00ff00},
        {".a.b{fill:#ff0000}", "class=\"a\"", 0},
        {".a.b{fill:#ff0000}", "class=\"b x a\"", 0xff0000},
        {"g rect{fill:#ff0000} rect:hover{fill:#00ff00} [x]{fill:#0000ff}", "", 0},
        // A presentation attribute ranks below every rule.
        {"rect{fill:#00ff00}", "fill=\"#ff0000\"", 0x00ff00},
    };
    for (const Case& c : cases) {
        const Recorder r = Parse(Svg(std::string("<style>") + c.sheet + "</style><rect " + c.rect +
                                     " width=\"1\" height=\"1\"/>"));
        const std::string expected = "SetFillPaint 1 " + std::to_string(c.fill);
        // The root reports black first; the rectangle's own fill comes last.
        std::string last;
        // Taking the last fill call works for both outcomes: a matching rule adds its colour after
        // the root's, and without a match black is what remains.
        for (const std::string& call : r.calls)
            if (call.rfind("SetFillPaint", 0) == 0)
                last = call;
        EXPECT_EQ(last, expected) << c.sheet << " / " << c.rect;
    }
}

TEST(SvgParser, UseBeforeItsTargetAndSymbols)
{
    // The target lies in defs, so it is drawn solely because of the use; the x of the use arrives
    // as a translation by 5, not as a changed x of the rectangle.
    const Recorder r = Parse(Svg(
        "<use xlink:href=\"#later\" x=\"5\"/><defs><rect id=\"later\" width=\"2\" height=\"3\"/></defs>"));
    EXPECT_TRUE(r.Has("RenderRect 0 0 2 3"));
    EXPECT_TRUE(r.Has("Transform 1 0 0 1 5 0"));
    const Recorder hidden = Parse(Svg("<symbol id=\"s\"><rect width=\"1\" height=\"1\"/></symbol>"));
    EXPECT_FALSE(hidden.Has("RenderRect 0 0 1 1")) << "a symbol renders only through use";
}

// Guards both sides of freeing elements while drawing: whatever a reference may still ask for has
// to be kept, and the rest has to go. Freeing too much shows as a missing second drawing, freeing
// too little as extra children under the root.
TEST(SvgParser, DrawnElementsAreFreedWhileWhatReferencesReachIsDrawnAgain)
{
    // Each document draws the rectangle of the given size twice: through a
    // use of an earlier or a later group, or as the clip path of two groups.
    for (const auto& [body, drawn] : std::initializer_list<std::pair<const char*, const char*>>{
             {"<g id=\"a\"><rect width=\"1\" height=\"1\"/></g><use xlink:href=\"#a\"/>",
              "RenderRect 0 0 1 1"},
             {"<use xlink:href=\"#b\"/><g><g id=\"b\"><rect width=\"2\" height=\"2\"/></g></g>",
              "RenderRect 0 0 2 2"},
             {"<clipPath id=\"c\"><g><rect width=\"5\" height=\"5\"/></g></clipPath>"
              "<g clip-path=\"url(#c)\"><rect width=\"9\" height=\"9\"/></g>"
              "<g clip-path=\"url(#c)\"><rect width=\"8\" height=\"8\"/></g>",
              "RenderRect 0 0 5 5"}}) {
        // A used group is drawn once in its place and once through the use. The clip path is not
        // drawn in its place, but once for each of the two groups it clips.
        EXPECT_EQ(Parse(Svg(body)).Count(drawn), 2u) << body;
    }
    // Once drawn, what no reference can reach is gone; a group with an id stays.
    const std::string text = Svg("<rect width=\"1\" height=\"1\"/><g><path d=\"M0 0L1 1\"/></g>"
                                 "<g id=\"k\"><rect width=\"3\" height=\"3\"/></g>");
    Recorder r;
    CQN_SvgParser parser(&r);
    ASSERT_TRUE(parser.ParseMemory(text.data(), text.size()));
    // Counted first so that the single child below means freed after drawing, not skipped.
    EXPECT_EQ(r.Count("RenderRect"), 2u);
    EXPECT_EQ(r.Count("RenderPath"), 1u);
    ASSERT_NE(parser.Root(), nullptr);
    // Neither the first rectangle nor the group around the path has an id, so both are gone. The
    // group "k" stays because a later reference could have named it.
    ASSERT_EQ(parser.Root()->children.size(), 1u);
    EXPECT_EQ(parser.Root()->children[0]->id, std::optional<std::string>("k"));
}

// The holder has no id, but something inside it has, so freeing must look at the descendants and
// not just at the element itself.
TEST(SvgParser, IdsInsideATextOrAPatternOutliveTheDrawing)
{
    // A tspan of an id-less text and a rectangle inside an id-less pattern
    // stay reachable after their holders are drawn; a pattern may name them.
    for (const auto& [body, id, kind] :
         std::initializer_list<std::tuple<const char*, const char*, SvgElementKind>>{
             {"<text x=\"5\" y=\"20\">Hi<tspan id=\"t\">A</tspan></text>", "t", SvgElementKind::Chunk},
             {"<pattern width=\"10\" height=\"10\"><rect id=\"t\" width=\"5\" height=\"5\"/></pattern>", "t",
              SvgElementKind::Rect}}) {
        const std::string text =
            Svg(std::string(body) + "<pattern id=\"p\" xlink:href=\"#t\" width=\"10\" height=\"10\"/>"
                                    "<rect fill=\"url(#p)\" width=\"50\" height=\"50\"/>");
        Recorder r;
        CQN_SvgParser parser(&r);
        ASSERT_TRUE(parser.ParseMemory(text.data(), text.size())) << body;
        // Points into the parser's tree, so it is read while the parser is still in scope. The
        // kind is checked too, which tells the right element from another one found under the id.
        const SvgElement* found = parser.FindElementById(id);
        ASSERT_NE(found, nullptr) << body;
        EXPECT_EQ(found->kind, kind) << body;
        EXPECT_TRUE(r.Has("RenderRect 0 0 50 50")) << body;
    }
}

// Each run reports its own first position, or "-" on an axis where it goes on from the previous
// run. White space is collapsed across the runs of the whole text, not within each one alone.
TEST(SvgParser, TextChunksJoinAndSurviveUse)
{
    const Recorder r = Parse(Svg("<text x=\"1\" y=\"2\">A &amp; B<tspan x=\"10\">World</tspan></text>"));
    EXPECT_TRUE(r.Has("RenderText 1 2 A & B"));
    EXPECT_TRUE(r.Has("RenderText 10 - World")) << "the tspan keeps the line's y";
    // Spaces at the text's end are dropped, those before a later run kept.
    const Recorder trail = Parse(Svg("<text x=\"1\" y=\"2\">  Hi <tspan>there </tspan>\n  </text>"));
    EXPECT_TRUE(trail.Has("RenderText 1 2 Hi "));
    EXPECT_TRUE(trail.Has("RenderText - - there"));
    // The line break and spaces after the tspan are the end of the text, so they must not become a
    // third, blank run.
    EXPECT_EQ(trail.Count("RenderText"), 2u);
    // A title, description or metadata inside a text describes it; it is not drawn.
    const Recorder titled = Parse(
        Svg("<text x=\"1\" y=\"2\"><title>TIP</title>Hello<desc>D</desc><metadata>M</metadata></text>"));
    EXPECT_TRUE(titled.Has("RenderText 1 2 Hello"));
    EXPECT_EQ(titled.Count("RenderText"), 1u);
    // After a nested tspan the outer one's characters come next, its x list going on where they left it.
    const Recorder nested = Parse(Svg("<text><tspan x=\"10 20 30\">a<tspan>b</tspan>c</tspan></text>"));
    // Collects the last word of each text call. This works because each run here is a single
    // letter.
    std::vector<std::string> runs;
    for (const std::string& call : nested.calls)
        if (call.starts_with("RenderText"))
            runs.push_back(call.substr(call.rfind(' ') + 1));
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(nested.Has("RenderText 10 0 a"));
    // The x list belongs to the characters in document order: a takes 10, the nested b uses up 20,
    // and c gets 30. Its y is "-" because only x was given.
    EXPECT_TRUE(nested.Has("RenderText 30 - c"));
    const Recorder used = Parse(Svg("<defs><text id=\"t\">Hi</text></defs><use xlink:href=\"#t\"/>"));
    EXPECT_TRUE(used.Has("RenderText 0 0 Hi"));
}

// The radial gradient has no stops and borrows those of the linear one, but nothing of its
// coordinates. Offsets and opacities may be percentages or plain numbers: 50% is 0.5.
TEST(SvgParser, GradientStopsAndReferences)
{
    const std::string text =
        Svg("<linearGradient id=\"a\" x1=\"1\"><stop offset=\"50%\" stop-opacity=\"50%\"/>"
            "<stop offset=\"1\" stop-color=\"#0000ff\"/></linearGradient>"
            "<radialGradient id=\"b\" xlink:href=\"#a\"/>"
            "<rect fill=\"url(#b)\" width=\"1\"/>");
    Recorder r;
    CQN_SvgParser parser(&r);
    ASSERT_TRUE(parser.ParseMemory(text.data(), text.size()));
    // Must hold before the gradient pointer below is followed, hence an assertion that ends the
    // test.
    ASSERT_EQ(r.lastFill.kind, PaintKind::Gradient);
    const SvgGradientData& g = *r.lastFill.gradient;
    EXPECT_EQ(g.type, GradientType::Radial);
    ASSERT_EQ(g.stops.size(), 2u) << "a gradient without stops of its own takes those it refers to";
    EXPECT_DOUBLE_EQ(g.stops[0].offset, 0.5);
    EXPECT_DOUBLE_EQ(g.stops[0].opacity, 0.5);
    EXPECT_EQ(g.stops[0].color.rgb, 0u) << "a stop without a colour is black";
    EXPECT_EQ(g.stops[1].color.rgb, 0x0000FFu);
    // The first coordinate is the radial default of 50, not the x1 of 1 that the referenced linear
    // gradient carries.
    EXPECT_DOUBLE_EQ(g.geometry[0].value, 50) << "the radial gradient keeps its own geometry";
}

// A gradient found by reading ahead takes the stops of the gradient it refers
// to, even when that one also comes later in the document.
TEST(SvgParser, ForwardGradientReferencesResolveAlongTheirChain)
{
    const std::string stops = "<linearGradient id=\"c\"><stop offset=\"0\" stop-color=\"#f00\"/>"
                              "<stop offset=\"1\" stop-color=\"#00f\"/></linearGradient>";
    // In the first document both gradients of the chain come after the rectangle. In the second
    // the chain starts before it, and its two further links come after.
    for (const std::string& body :
         {"<rect fill=\"url(#b)\" width=\"1\"/><linearGradient id=\"b\" xlink:href=\"#c\" x2=\"0\" "
          "y2=\"1\"/>" +
              stops,
          "<linearGradient id=\"a\" xlink:href=\"#b\"/><rect fill=\"url(#a)\" width=\"1\"/>"
          "<linearGradient id=\"b\" xlink:href=\"#c\" x2=\"0\" y2=\"1\"/>" +
              stops}) {
        const std::string text = Svg(body);
        Recorder r;
        CQN_SvgParser parser(&r); // the gradient lives in the parser's document
        ASSERT_TRUE(parser.ParseMemory(text.data(), text.size()));
        ASSERT_EQ(r.lastFill.kind, PaintKind::Gradient) << body;
        const SvgGradientData& g = *r.lastFill.gradient;
        EXPECT_EQ(g.stops.size(), 2u) << body;
        // Leaves this document without indexing stops that are not there, and still lets the other
        // one run.
        if (g.stops.size() != 2)
            continue;
        EXPECT_EQ(g.stops[0].color.rgb, 0xFF0000u) << body;
        EXPECT_EQ(g.stops[1].color.rgb, 0x0000FFu) << body;
        // The direction x2 = 0, y2 = 1 is written on "b" alone. In the second document "a" must
        // take it from there while the stops come from "c", one link further.
        EXPECT_DOUBLE_EQ(g.geometry[2].value, 0) << body;
        EXPECT_DOUBLE_EQ(g.geometry[3].value, 1) << body;
    }
}

// A use before its target, whose fill names a gradient further on.
TEST(SvgParser, AUseBeforeItsTargetTakesTheGradientItsFillNamesFurtherOn)
{
    const std::string stops = "<linearGradient id=\"c\"><stop offset=\"0\" stop-color=\"#f00\"/>"
                              "<stop offset=\"1\" stop-color=\"#00f\"/></linearGradient>";
    // Two steps of reading ahead: the use finds the rectangle, whose fill then names a gradient
    // that comes later still. Just the kind is checked, because the parser that holds the gradient
    // is gone by now.
    const Recorder use = Parse(
        Svg("<use xlink:href=\"#r\"/><defs><rect id=\"r\" width=\"1\" fill=\"url(#c)\"/></defs>" + stops));
    EXPECT_EQ(use.lastFill.kind, PaintKind::Gradient);
}

// A presentation attribute is no CSS declaration: "!important" makes its
// value invalid, and an invalid value leaves the property to the parent.
// "inherit" in the style attribute outranks what a lower rank set.
TEST(SvgParser, ImportantAttributesAreInvalidAndInheritOutranksLowerRanks)
{
    // In each case the rectangle must stay silent about its fill. Falling back to the red
    // attribute in the third would show as a third call, as would accepting either of the first
    // two values.
    for (const char* rect :
         {"<rect fill=\"#c00 !important\" width=\"1\"/>", "<rect fill=\"red !important\" width=\"1\"/>",
          "<rect fill=\"red\" style=\"fill:inherit\" width=\"1\"/>"}) {
        const Recorder r = Parse(Svg(std::string("<g fill=\"blue\">") + rect + "</g>"));
        EXPECT_EQ(r.Count("SetFillPaint"), 2u) << rect << ": only the root's default and the group's blue\n"
                                               << r.Joined("\n");
    }
}

// A sheet reaches a gradient's stops as it reaches elements, even from a
// style element further on; a stop's style attribute still outranks it, and
// a gradient that took the stops by reference sees them restyled too.
TEST(SvgParser, ALaterSheetReachesGradientStops)
{
    // The sheet is the last thing in the drawing, after both gradients and both rectangles. The
    // second gradient has no stops of its own, so it shows whether borrowed stops are restyled
    // along with the originals.
    const std::string text =
        Svg("<linearGradient id=\"g\"><stop class=\"s\" offset=\"0\"/>"
            "<stop class=\"s\" offset=\"1\" style=\"stop-color:#0f0\"/></linearGradient>"
            "<rect fill=\"url(#g)\" width=\"1\"/><linearGradient id=\"h\" xlink:href=\"#g\"/>"
            "<rect fill=\"url(#h)\" width=\"1\"/><style>.s{stop-color:#00f;stop-opacity:0.5}</style>");
    Recorder r;
    CQN_SvgParser parser(&r);
    ASSERT_TRUE(parser.ParseMemory(text.data(), text.size()));
    for (const char* id : {"g", "h"}) {
        const SvgElement* gradient = parser.FindElementById(id);
        ASSERT_NE(gradient, nullptr) << id;
        // Read from the element tree after the parse rather than from a recorded paint, since the
        // question is what the gradients hold once the whole document has been read.
        const SvgGradientData& g = *gradient->As<SvgGradientData>();
        ASSERT_EQ(g.stops.size(), 2u) << id;
        EXPECT_EQ(g.stops[0].color.rgb, 0x0000FFu) << id;
        EXPECT_DOUBLE_EQ(g.stops[0].opacity, 0.5) << id;
        // The two properties are settled separately: the style attribute fixes the colour as
        // green, while the opacity, which it does not mention, still comes from the sheet.
        EXPECT_EQ(g.stops[1].color.rgb, 0x00FF00u) << id;
        EXPECT_DOUBLE_EQ(g.stops[1].opacity, 0.5) << id;
    }
}

// One element with both a clip and a mask. The sizes 5, 6 and 9 show that the contents of both are
// drawn for it, and the counts that what was opened is closed again.
TEST(SvgParser, ClipAndMaskStayBalanced)
{
    const Recorder r = Parse(Svg("<clipPath id=\"c\"><rect width=\"5\" height=\"5\"/></clipPath>"
                                 "<mask id=\"m\"><rect width=\"6\" height=\"6\"/></mask>"
                                 "<rect clip-path=\"url(#c)\" mask=\"url(#m)\" width=\"9\" height=\"9\"/>"));
    EXPECT_EQ(r.Count("BeginClipped"), r.Count("EndClipped"));
    EXPECT_EQ(r.Count("BeginMasked"), r.Count("EndMasked"));
    EXPECT_EQ(r.Count("BeginMasked"), 1u);
    EXPECT_TRUE(r.Has("RenderRect 0 0 5 5"));
    EXPECT_TRUE(r.Has("RenderRect 0 0 6 6"));
}

// References that lead back to themselves, growth by repetition and unusual entities have to come
// to an end. Most of these cases only ask that the parse returns and draws a bounded amount.
TEST(SvgParser, HostileDocumentsEndCleanly)
{
    // A clip path that clips its own content, and a pattern chain that loops.
    const Recorder cycle = Parse(Svg("<clipPath id=\"c\"><rect clip-path=\"url(#c)\" width=\"1\"/></clipPath>"
                                     "<rect clip-path=\"url(#c)\" width=\"2\"/>"));
    // The inner rectangle asks for the clip path that is being drawn. That second request is not
    // followed, so the path opens once.
    EXPECT_EQ(cycle.Count("BeginClipPath"), 1u);
    const Recorder loop =
        Parse(Svg("<pattern id=\"p\" xlink:href=\"#q\"/><pattern id=\"q\" xlink:href=\"#p\">"
                  "<rect width=\"1\"/></pattern><rect fill=\"url(#q)\" width=\"1\"/>"));
    EXPECT_FALSE(loop.calls.empty());
    // Uses that double at every level are bounded.
    std::string doubling = "<defs><rect id=\"u0\" width=\"1\"/>";
    // Each level uses the one below twice, so drawing the top one in full would mean 2 to the
    // power 39 rectangles, some 550 billion. The test passes by finishing.
    for (int i = 1; i < 40; ++i)
        doubling += "<g id=\"u" + std::to_string(i) + "\"><use xlink:href=\"#u" + std::to_string(i - 1) +
                    "\"/><use xlink:href=\"#u" + std::to_string(i - 1) + "\"/></g>";
    doubling += "</defs>";
    (void)Parse(Svg(doubling));
    // Entities: expansion is limited and an external entity is never read.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
        "<svg><text>&g;&g;&g;&g;&g;&g;&g;&g;</text></svg>";
    {
        // Each entity is ten times the one before, from 10 characters for a to ten million for g,
        // so the text would hold 80 million. This document is refused outright, which is why it
        // does not go through Parse.
        Recorder recorder;
        CQN_SvgParser parser(&recorder);
        EXPECT_FALSE(parser.ParseMemory(laughs.data(), laughs.size()));
        EXPECT_EQ(recorder.Count("RenderText"), 0u);
    }
    const Recorder external =
        Parse("<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
              "<svg><text>&x;</text></svg>");
    // The parse itself succeeds; the reference just contributes no text, so no run is drawn.
    EXPECT_EQ(external.Count("RenderText"), 0u);
    // Malformed XML after a shape keeps the shape.
    EXPECT_TRUE(Parse("<svg><rect width=\"4\" height=\"4\"/><g><oops></svg>").Has("RenderRect 0 0 4 4"));
}

TEST(SvgParser, NestingPastTheLimitIsRefusedAndDeepTreesFreeWithoutRecursion)
{
    // 300,000 nested groups once ended in a stack overflow while the tree was freed.
    const auto nested = [](size_t depth) {
        std::string text = "<svg>";
        for (size_t i = 0; i < depth; ++i)
            text += "<g>";
        text += "<rect width=\"1\" height=\"1\"/>";
        for (size_t i = 0; i < depth; ++i)
            text += "</g>";
        return text + "</svg>";
    };
    // The last depth is the tight one: that many groups plus the root and the rectangle are two
    // levels over the limit. A refused document must not draw its rectangle, so a caller never
    // gets half an import.
    for (const size_t depth : {size_t{300000}, size_t{300}, kMaxElementDepth}) {
        const std::string text = nested(depth);
        Recorder recorder;
        CQN_SvgParser parser(&recorder);
        EXPECT_FALSE(parser.ParseMemory(text.data(), text.size())) << depth;
        EXPECT_EQ(parser.LastStatus(), SvgStatus::TooLarge) << depth;
        EXPECT_EQ(recorder.Count("RenderRect"), 0u) << depth;
    }
    // Within the limit the document parses and draws whole; the root and the
    // rect count as levels.
    const std::string within = nested(kMaxElementDepth - 2);
    Recorder drawn;
    CQN_SvgParser parser(&drawn);
    EXPECT_TRUE(parser.ParseMemory(within.data(), within.size()));
    EXPECT_EQ(parser.LastStatus(), SvgStatus::Ok);
    EXPECT_EQ(drawn.Count("RenderRect"), 1u);
    // What a use draws deeper than that is no partial import either.
    std::string used = "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><defs><g id=\"d\">";
    // As written this just fits: root, defs, the group "d", the limit less four groups and the
    // rectangle make the limit. Through the use the same content hangs under the root, two groups
    // and the use itself, which is two levels more, so it is refused during the drawing although
    // the file's own nesting is allowed.
    for (size_t i = 0; i < kMaxElementDepth - 4; ++i)
        used += "<g>";
    used += "<rect width=\"1\" height=\"1\"/>";
    for (size_t i = 0; i < kMaxElementDepth - 4; ++i)
        used += "</g>";
    used += "</g></defs><g><g><use xlink:href=\"#d\"/></g></g></svg>";
    Recorder usedDrawn;
    CQN_SvgParser usedParser(&usedDrawn);
    EXPECT_FALSE(usedParser.ParseMemory(used.data(), used.size()));
    EXPECT_EQ(usedParser.LastStatus(), SvgStatus::TooLarge);

    // A tree built deeper than any parse allows still frees without recursion.
    auto root = NewSvgElement(SvgElementKind::Group, nullptr);
    // A plain pointer that walks down while each parent owns its child through its children list.
    // The root therefore owns the whole chain.
    SvgElement* tip = root.get();
    for (int i = 0; i < 1000000; ++i) {
        tip->children.push_back(NewSvgElement(SvgElementKind::Group, nullptr));
        tip = tip->children.back().get();
    }
    // Frees a chain a million levels deep at a known point. One nested destructor call per level
    // would exhaust the stack here.
    root.reset();
}

// Reading ahead for a use before its target holds no second or third copy of
// the document: with one forward use the parse holds about what it holds
// without it, measured when drawing begins, when the trees are whole.
TEST(SvgParser, ReadingAheadHoldsNoFurtherCopyOfTheDocument)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps its own allocator statistics";
#else
    // Samples the heap at the moment drawing starts, before drawn elements are freed.
    struct HeapAtFirstGroup : SvgRenderCallbacks
    {
        size_t inUse = 0;
        void BeginGroup(double, const std::string*, const SvgStyle&) override
        {
            // Later groups do not overwrite the first reading; zero means that none was taken yet.
            if (inUse == 0)
                inUse = mallinfo2().uordblks;
        }
    };
    // Both documents hold the same 20,000 small rectangles and the late one, so the use is the
    // sole difference. The target stands at the very end, which makes the parser read ahead
    // through everything.
    const auto held = [](bool forwardUse) {
        std::string text = "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
        if (forwardUse)
            text += "<use xlink:href=\"#late\"/>";
        for (int i = 0; i < 20000; ++i)
            text += "<rect x=\"" + std::to_string(i % 100) + "\" width=\"1\" height=\"1\"/>";
        text += "<rect id=\"late\" width=\"3\" height=\"3\"/></svg>";
        HeapAtFirstGroup heap;
        // Taken after the text has been built, so the source string is not counted as memory of
        // the parse.
        const size_t before = mallinfo2().uordblks;
        CQN_SvgParser parser(&heap);
        EXPECT_TRUE(parser.ParseMemory(text.data(), text.size()));
        return heap.inUse - before;
    };
    const size_t plain = held(false);
    const size_t ahead = held(true);
    // A quarter leaves room for the use and for allocator slack, while a second full copy of the
    // tree would come near to double and fail.
    EXPECT_LT(ahead, plain + plain / 4) << "without a forward use " << plain << " bytes, with one " << ahead;
#endif
}

TEST(SvgParser, DataUriAndFilePicturesDecodeUnpremultiplied)
{
    CQN_Image image;
    ASSERT_TRUE(image.Create(2, 1, 32));
    // The first pixel is half transparent on purpose: colours multiplied by the alpha would come
    // out as about 100, 50, 25 instead of 200, 100, 50.
    const uint8_t pixels[] = {200, 100, 50, 128, 0, 0, 255, 255};
    std::copy(std::begin(pixels), std::end(pixels), image.Pixels());
    const std::vector<uint8_t> png = PngEncodeToMemory(image);
    std::vector<uint8_t> base64;
    ASSERT_TRUE(Base64Encode(base64, png.data(), static_cast<uint32_t>(png.size())));
    const std::string uri(base64.begin(), base64.end());
    // Scheme, media type and the base64 mark are in capitals here and must be recognised all the
    // same.
    const Recorder r = Parse(Svg("<image xlink:href=\"DATA:IMAGE/PNG;BASE64," + uri + "\"/>"));
    EXPECT_TRUE(r.Has("RenderImage 2x1 200,100,50,128")) << r.Joined("\n");
    // A data URI of type SVG is not decoded as a raster picture, and the document around it still
    // parses.
    EXPECT_EQ(Parse(Svg("<image xlink:href=\"data:image/svg+xml;base64,PHN2Zz4=\"/>")).Count("RenderImage"),
              0u);

    const std::string path = (std::filesystem::temp_directory_path() / "pixel.png").string();
    ASSERT_TRUE(PngWriteToFile(2, 1, 32, pixels, path));
    EXPECT_TRUE(
        Parse(Svg("<image xlink:href=\"file://" + path + "\"/>")).Has("RenderImage 2x1 200,100,50,128"));
}

// A picture beside the drawing whose file name holds a space comes in: other
// programs write the reference as a URL, the space as %20, and the file is
// found under its decoded name.
TEST(SvgParser, PictureReferencesDecodeTheirPercentEscapes)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "svg-escaped-names";
    std::filesystem::create_directories(folder);
    const uint8_t pixels[] = {200, 100, 50, 128, 0, 0, 255, 255};
    ASSERT_TRUE(PngWriteToFile(2, 1, 32, pixels, (folder / "two words.png").string()));
    const std::filesystem::path drawing = folder / "drawing.svg";
    // The stream is a temporary that closes at the end of the statement, so the drawing is
    // complete on disk before it is parsed. It names the same picture twice, relative to its
    // folder and as a file URL.
    std::ofstream(drawing) << Svg("<image xlink:href=\"two%20words.png\"/>"
                                  "<image xlink:href=\"file://" +
                                  folder.string() + "/two%20words.png\"/>");
    Recorder r;
    CQN_SvgParser parser(&r);
    // Has to be read from the file: the relative name is resolved against the drawing's folder,
    // which a document in memory does not have.
    ASSERT_TRUE(parser.ParseFile(drawing.string()));
    EXPECT_EQ(r.Count("RenderImage 2x1 200,100,50,128"), 2u) << r.Joined("\n");
}

// A picture linked by its full path, as other programs write it for a file
// from another folder, is read from that path, not from below the drawing's
// folder: as a plain path, or as a file URL with no host or with the host
// "localhost", which names this machine. A reference renderer draws the first
// pixel of each in (30, 140, 220).
TEST(SvgParser, APictureLinkedByItsFullPathComesIn)
{
    // A 2 x 1 PNG written by ImageMagick: (30, 140, 220), then (250, 200, 10).
    const std::string png =
        "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABAQMAAADO7O3JAAAABlBMVEUejNz6yArfisPIAAAACklEQVQI12"
        "NwAAAAQgBBg7nsrQAAAABJRU5ErkJggg==";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Base64Decode(bytes, png.data(), static_cast<uint32_t>(png.size())));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "svg-full-path";
    std::filesystem::create_directories(folder / "pictures");
    const std::string picture = (folder / "pictures" / "two.png").string();
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (const std::string& reference : {picture, "file://" + picture, "file://localhost" + picture}) {
        const std::filesystem::path drawing = folder / "drawing.svg";
        std::ofstream(drawing) << Svg("<image width=\"2\" height=\"1\" xlink:href=\"" + reference + "\"/>");
        Recorder r;
        CQN_SvgParser parser(&r);
        ASSERT_TRUE(parser.ParseFile(drawing.string())) << reference;
        EXPECT_TRUE(r.Has("RenderImage 2x1 30,140,220,255")) << reference << "\n" << r.Joined("\n");
    }
}

// Whatever the declared encoding, the text must reach the callbacks as UTF-8; the recorded runs
// are compared with UTF-8 bytes.
TEST(SvgParser, DeclaredEncodingsPrefixesAndLinksInText)
{
    // "Привет" in windows-1251, "Grüße" in ISO-8859-1, each as one byte a letter.
    const std::string cyrillic =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + Svg("<text>\xCF\xF0\xE8\xE2\xE5\xF2</text>");
    EXPECT_TRUE(Parse(cyrillic).Has("RenderText 0 0 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"));
    // The literal is split after \xDF because a hex escape takes in all hex digits that follow,
    // and the e of the word is one.
    const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Svg("<text>Gr\xFC\xDF"
                                                                                      "e</text>");
    EXPECT_TRUE(Parse(latin).Has("RenderText 0 0 Gr\xC3\xBC\xC3\x9F"
                                 "e"));
    // Encodings of several bytes a character; the bytes are those iconv writes.
    struct Case
    {
        const char *encoding, *bytes, *utf8;
    };
    for (const Case& c :
         std::initializer_list<Case>{{"Shift_JIS", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"}, // 日本
                                     {"EUC-JP", "\xC6\xFC\xCB\xDC", "\xE6\x97\xA5\xE6\x9C\xAC"},
                                     {"GB2312", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"}, // 中文
                                     {"Big5", "\xA4\xE9\xA5\xBB", "\xE6\x97\xA5\xE6\x9C\xAC"},
                                     {"EUC-KR", "\xC7\xD1\xB1\xB9", "\xED\x95\x9C\xEA\xB5\xAD"}}) { // 한국
        // The rectangle before the text shows that the encoding does not cost the rest of the
        // document either.
        const Recorder r =
            Parse(std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>" +
                  Svg(std::string("<rect width=\"10\" height=\"10\"/><text>") + c.bytes + "</text>"));
        EXPECT_TRUE(r.Has("RenderRect 0 0 10 10")) << c.encoding;
        EXPECT_TRUE(r.Has(std::string("RenderText 0 0 ") + c.utf8)) << c.encoding << "\n" << r.Joined("\n");
    }

    // Elements are recognised by the namespace their prefix stands for, not by the prefix. A rect
    // bound to another namespace is therefore passed over although its local name matches.
    const Recorder prefixed =
        Parse("<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"><svg:rect width=\"2\" height=\"3\"/>"
              "<x:rect xmlns:x=\"urn:other\" width=\"4\" height=\"4\"/></svg:svg>");
    EXPECT_TRUE(prefixed.Has("RenderRect 0 0 2 3"));
    EXPECT_FALSE(prefixed.Has("RenderRect 0 0 4 4")) << "a prefix of another namespace";

    const Recorder linked = Parse(Svg("<text x=\"1\" y=\"2\">Go <a xlink:href=\"#x\">here</a></text>"));
    EXPECT_TRUE(linked.Has("RenderText 1 2 Go "));
    EXPECT_TRUE(linked.Has("RenderText - - here")) << "text inside a link continues the line";
}

// GIF data has to come in both ways a picture can be linked, embedded in the drawing and as a file
// beside it.
TEST(SvgParser, GifPicturesComeIn)
{
    // A 3 x 2 red GIF written by ImageMagick.
    const std::string gif = "R0lGODlhAwACAPAAAP8AAAAAACH5BAAAAAAALAAAAAADAAIAAAIChF8AOw==";
    EXPECT_TRUE(
        Parse(Svg("<image width=\"3\" height=\"2\" xlink:href=\"data:image/gif;base64," + gif + "\"/>"))
            .Has("RenderImage 3x2 255,0,0,255"));
    const std::string folder = (std::filesystem::temp_directory_path() / "gif").string();
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Base64Decode(bytes, gif.data(), static_cast<uint32_t>(gif.size())));
    std::ofstream(folder + "/red.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Named without a folder, so the picture is found only if names are resolved against the place
    // of the drawing.
    std::ofstream(folder + "/a.svg") << Svg("<image width=\"3\" height=\"2\" xlink:href=\"red.gif\"/>");
    Recorder fromFile;
    CQN_SvgParser parser(&fromFile);
    ASSERT_TRUE(parser.ParseFile(folder + "/a.svg"));
    EXPECT_TRUE(fromFile.Has("RenderImage 3x2 255,0,0,255"));
}

} // namespace

TEST(SvgParser, AFileThatInflatesPastTheBudgetIsRefusedAsTooLarge)
{
    // About a megabyte of gzip that inflates to 260 MB: reading stops at the budget.
    const std::string path = std::string(std::getenv("TMPDIR")) + "/spaces.svgz";
    // Level 1 asks zlib for its fastest compression, which keeps writing the 260 blocks quick.
    gzFile out = gzopen(path.c_str(), "wb1");
    ASSERT_NE(out, nullptr);
    ASSERT_GT(gzputs(out, "<svg>"), 0);
    // One block of 1 MiB, written 260 times. White space between elements adds nothing to the
    // drawing, so the inflated size is all that can be objected to.
    const std::string spaces(1 << 20, ' ');
    for (int i = 0; i < 260; ++i)
        ASSERT_EQ(gzwrite(out, spaces.data(), static_cast<unsigned>(spaces.size())),
                  static_cast<int>(spaces.size()));
    // Completes a well-formed document, so the refusal below cannot come from broken XML.
    ASSERT_GT(gzputs(out, "<rect width=\"1\" height=\"1\"/></svg>"), 0);
    ASSERT_EQ(gzclose(out), Z_OK);
    CQN_SvgParser parser;
    EXPECT_FALSE(parser.ParseFile(path));
    EXPECT_EQ(parser.LastStatus(), SvgStatus::TooLarge);
    std::filesystem::remove(path);
}

// The limit applies to the characters that would be drawn, however they come about: written out,
// expanded from entities or repeated by uses.
TEST(SvgParser, TextPastTheBudgetIsRefusedAsTooLarge)
{
    // Nested entities that a few hundred bytes expand to 100,000 characters.
    const std::string entities =
        "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>" +
        Svg("<text>&e;</text>");
    // Text that is drawn more often than it is written: each use draws it again.
    auto used = [](int uses) {
        // The text holds 1000 characters and stands in defs, so it counts once per use: 30 uses
        // draw 30,000 characters and fit, 40 draw 40,000 and do not.
        std::string body = "<defs><text id=\"t\">" + std::string(1000, 'x') + "</text></defs>";
        for (int i = 0; i < uses; ++i)
            body += "<use xlink:href=\"#t\"/>";
        return Svg(body);
    };
    struct Case
    {
        const char* what;
        std::string text;
        bool refused;
    };
    // One character over the limit is refused, while exactly the limit of two-byte characters
    // passes although it has twice as many bytes: characters are counted, not bytes.
    const Case cases[] = {
        {"entities", entities, true},
        {"one long text", Svg("<text>" + std::string(kMaxTextCharacters + 1, 'x') + "</text>"), true},
        {"characters of several bytes",
         Svg("<text>" +
             [] {
                 std::string s;
                 for (size_t i = 0; i < kMaxTextCharacters; ++i)
                     s += "\xc3\xa9";
                 return s;
             }() +
             "</text>"),
         false},
        {"many uses", used(40), true},
        {"uses within the budget", used(30), false},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        CQN_SvgParser parser(&recorder);
        EXPECT_EQ(parser.ParseMemory(c.text.data(), c.text.size()), !c.refused) << c.what;
        EXPECT_EQ(parser.LastStatus(), c.refused ? SvgStatus::TooLarge : SvgStatus::Ok) << c.what;
        if (!c.refused) {
            // An accepted document must really have drawn its text, not dropped it quietly.
            EXPECT_GT(recorder.Count("RenderText"), 0u) << c.what;
        }
    }
}

TEST(SvgParser, ElementsOutsideTheTableLinksMarkersAndBrokenDocuments)
{
    // A link is a group of its children.
    // A marker's content is not drawn where the marker stands (once a fault),
    // and what follows the marker still is.
    const Recorder a =
        Parse(Svg("<a><rect width=\"1\" height=\"1\"/></a>"
                  "<g><marker><path d=\"M5 5 L6 6\"/></marker><rect width=\"2\" height=\"2\"/></g>"
                  "<defs><marker><circle r=\"3\"/></marker></defs>"));
    EXPECT_TRUE(a.Has("RenderRect 0 0 1 1"));
    EXPECT_FALSE(a.Has("MoveTo 5 5"));
    EXPECT_TRUE(a.Has("RenderRect 0 0 2 2"));
    EXPECT_EQ(a.Count("RenderEllipse"), 0u);
    // An unknown element is skipped with everything inside it.
    EXPECT_FALSE(Parse(Svg("<foo><rect width=\"7\" height=\"7\"/>text</foo>")).Has("RenderRect 0 0 7 7"));
    // What comes before malformed XML is still reported.
    EXPECT_TRUE(Parse(Svg("<rect width=\"8\" height=\"8\"/><rect width=\"9\" <<")).Has("RenderRect 0 0 8 8"));
    // The entity references that some editors write into namespace declarations.
    EXPECT_TRUE(
        Parse("<svg xmlns:i=\"&ns_ai;\"><rect width=\"4\" height=\"4\"/></svg>").Has("RenderRect 0 0 4 4"));
    // An svg element without an enclosing parent becomes the root.
    EXPECT_TRUE(Parse("<g><svg><rect width=\"5\" height=\"5\"/></svg></g>").Has("RenderRect 0 0 5 5"));
    // The first element of an id is the one found.
    const Recorder ids =
        Parse(Svg("<defs><rect id=\"r\" width=\"1\" height=\"2\"/>"
                  "<rect id=\"r\" width=\"3\" height=\"4\"/></defs><use xlink:href=\"#r\"/>"));
    // The use must draw the 1 by 2 rectangle. As both stand in defs, neither is drawn in its
    // place, so the second may not appear at all.
    EXPECT_TRUE(ids.Has("RenderRect 0 0 1 2"));
    EXPECT_FALSE(ids.Has("RenderRect 0 0 3 4"));
}

TEST(SvgParser, ALinkGroupsItsChildrenWithItsOwnTransformPaintAndDisplay)
{
    const Recorder r =
        Parse(Svg("<a xlink:href=\"http://example.com\" transform=\"translate(100,0)\" fill=\"red\">"
                  "<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\"/></a>"));
    const std::string calls = Inner(r);
    // Searched as one unbroken stretch, which shows that the translation and the red fill belong
    // to the group the link opens. The rectangle is then looked for further along, inside that
    // group.
    const size_t group = calls.find("BeginGroup - | Transform 1 0 0 1 100 0 | SetFillPaint 1 16711680");
    ASSERT_NE(group, std::string::npos) << calls;
    EXPECT_GT(calls.find("RenderRect 10 10 20 20"), group) << calls;
    EXPECT_FALSE(Parse(Svg("<a style=\"display:none\"><rect width=\"2\" height=\"2\"/></a>"))
                     .Has("RenderRect 0 0 2 2"));
}

TEST(SvgParser, BrokenDataKeepsWhatWasReadDrawnStyledAndReachable)
{
    // A points list that breaks off: the pairs before the break, in the
    // element's transform and stroke.
    const Recorder poly =
        Parse(Svg("<polyline points=\"10,10 100,10 100 100 15\" transform=\"translate(100,100)\" "
                  "style=\"fill:none;stroke:red;stroke-width:4\"/>"));
    // Inner leaves out the root's calls, so an identity transform found here would belong to the
    // polyline and mean that the broken list had cost it its own.
    EXPECT_EQ(Inner(poly).find("Transform 1 0 0 1 0 0"), std::string::npos) << Inner(poly);
    EXPECT_TRUE(poly.Has("Transform 1 0 0 1 100 100")) << Inner(poly);
    EXPECT_TRUE(poly.Has("SetStrokePaint 1 16711680"));
    // The third and last full pair. The lone 15 after it has no partner and is dropped.
    EXPECT_TRUE(poly.Has("LineTo 100 100"));
    // Path data that breaks off: a use of the path draws what was read.
    const Recorder used = Parse(Svg("<defs><path id=\"p\" d=\"M10 10 L60 10 L60 60 Z X\"/></defs>"
                                    "<use xlink:href=\"#p\"/><use xlink:href=\"#p\" x=\"100\"/>"));
    // The stray X ends the path data, but the path must stay in the tree under its id, so both
    // uses draw it.
    EXPECT_EQ(used.Count("MoveTo 10 10"), 2u);
    EXPECT_TRUE(used.Has("Transform 1 0 0 1 100 0"));
}

// Reading ahead meets the broken markup before the drawing does. It still has to keep the targets
// it found up to there, for a use and for a gradient fill alike.
TEST(SvgParser, ReferencesAheadAreFoundInAFileWithABrokenTail)
{
    const Recorder use =
        Parse("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
              "<use xlink:href=\"#r\" x=\"5\"/><rect id=\"r\" width=\"3\" height=\"3\"/><g><rect </svg>");
    // Once through the use and once where the rectangle stands, since it is not in defs.
    EXPECT_EQ(use.Count("RenderRect 0 0 3 3"), 2u) << use.Joined(" | ");
    EXPECT_TRUE(use.Has("Transform 1 0 0 1 5 0"));
    const Recorder gradient = Parse(
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect fill=\"url(#g)\" width=\"3\" height=\"3\"/>"
        "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient><g><rect </svg>");
    EXPECT_EQ(gradient.Count("SetFillPaint 2"), 1u) << gradient.Joined(" | ");
}

TEST(SvgParser, PreservedSpaceKeepsEverySpaceOfItsText)
{
    // Preserving turns a line break and a tab into one space each and keeps the rest, so the
    // second text is drawn with its outer spaces. Without it, runs of spaces shrink to one and the
    // ends are trimmed. The setting is inherited from a group, and a text can switch it back with
    // "default".
    for (const auto& [body, drawn] : std::initializer_list<std::pair<const char*, const char*>>{
             {"<text xml:space=\"preserve\" x=\"1\" y=\"2\">A      B</text>", "RenderText 1 2 A      B"},
             {"<text xml:space=\"preserve\" x=\"1\" y=\"2\"> A\n\tB </text>", "RenderText 1 2  A  B "},
             {"<g xml:space=\"preserve\"><text x=\"1\" y=\"2\">A  <tspan>B</tspan></text></g>",
              "RenderText 1 2 A  "},
             {"<text x=\"1\" y=\"2\"> A      B </text>", "RenderText 1 2 A B"},
             {"<g xml:space=\"preserve\"><text xml:space=\"default\" x=\"1\" y=\"2\">A  B</text></g>",
              "RenderText 1 2 A B"}}) {
        const Recorder r = Parse(Svg(body));
        EXPECT_TRUE(r.Has(drawn)) << body << "\n" << r.Joined(" | ");
    }
}

TEST(SvgParser, AnSvgInsideAnotherRootElementBecomesTheRoot)
{
    // The elements of the page around the drawing make no calls, so the recording begins and ends
    // with the svg element's own group.
    const Recorder page =
        Parse("<html><head><title>A page</title></head><body>"
              "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"6\" height=\"6\"/></svg>"
              "</body></html>");
    ASSERT_FALSE(page.calls.empty());
    EXPECT_EQ(page.calls.front(), "BeginGroup -");
    EXPECT_TRUE(page.Has("RenderRect 0 0 6 6"));
    EXPECT_EQ(page.calls.back(), "EndGroup");
    // A well-formed document without any svg element still counts as parsed; it just draws
    // nothing.
    EXPECT_TRUE(Parse("<html><body><p>No drawing</p></body></html>").calls.empty());
}

// An ellipse takes a missing radius from the other one, in either direction. A circle has no
// second radius to borrow from, so without r there is nothing to draw.
TEST(SvgParser, AnEllipseWithOneRadiusIsACircleAndACircleWithoutOneIsNotDrawn)
{
    EXPECT_TRUE(Parse(Svg("<ellipse cx=\"100\" cy=\"100\" rx=\"50\"/>")).Has("RenderEllipse 100 100 50 50"));
    EXPECT_TRUE(Parse(Svg("<ellipse ry=\"7\"/>")).Has("RenderEllipse 0 0 7 7"));
    EXPECT_EQ(Parse(Svg("<circle cx=\"20\" cy=\"20\"/>")).Count("RenderEllipse"), 0u);
}
