// Text shown in PostScript comes in as it looks: widths, positions and the
// box of the filled glyph outlines are ghostscript's (gs -dNODISPLAY for the
// numbers, gs -sDEVICE=bbox for the boxes, of the same programs).

#include "PostscriptStack.h"
#include "formats/postscript/PostscriptContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<double> Numbers(const CQN_PostscriptVM_Context& c)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < c.operandStack.Size(); ++i)
        out.push_back(c.operandStack.At(i)->GetReal());
    return out;
}

/// The box of the on-curve points of every filled path, with the colours
/// each fill was given: glyph outlines have points at their extremes, so
/// this is the box of their ink.
struct Fills
{
    int count = 0;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    std::vector<std::string> colours;
};

Fills RunAndCollect(const std::string& program, std::uint32_t flags, bool* ok = nullptr)
{
    CQN_PostscriptVM_Context c;
    Fills f;
    c.onSetColor = [&](double r, double g, double b) {
        f.colours.push_back(std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    };
    c.onFillPath = [&](PostscriptPath& path) {
        ++f.count;
        for (const PostscriptSubpath& sub : path.subpaths)
            for (const PostscriptPathPoint& p : sub.points)
                if (sub.points.size() > 1 && !p.isControl) { // a lone moveto draws nothing
                    f.x0 = std::min(f.x0, p.x), f.y0 = std::min(f.y0, p.y);
                    f.x1 = std::max(f.x1, p.x), f.y1 = std::max(f.y1, p.y);
                }
    };
    const bool ran = RunPostscriptFile(c, program, flags);
    if (ok != nullptr)
        *ok = ran;
    return f;
}

void ExpectBox(const Fills& f, double x0, double y0, double x1, double y1, double tolerance,
               const std::string& what)
{
    EXPECT_NEAR(f.x0, x0, tolerance) << what;
    EXPECT_NEAR(f.y0, y0, tolerance) << what;
    EXPECT_NEAR(f.x1, x1, tolerance) << what;
    EXPECT_NEAR(f.y1, y1, tolerance) << what;
}

std::string Fixture(const std::string& name)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    std::ifstream in(std::string(source != nullptr ? source : ".") + "/tests/formats/postscript/outside/" +
                         name,
                     std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* const kBoxes = "8 dict begin /FontType 3 def /FontMatrix [0.01 0 0 0.01 0 0] def "
                           "/FontBBox [0 0 100 100] def /Encoding 256 array def "
                           "0 1 255 {Encoding exch /.notdef put} for Encoding 65 /box put "
                           "/BuildGlyph {exch begin 120 0 0 0 100 100 setcachedevice 0 0 moveto 100 0 lineto "
                           "100 100 lineto 0 100 lineto closepath fill end} def "
                           "/BuildChar {1 index /Encoding get exch get 1 index /BuildGlyph get exec} def "
                           "currentdict end /Boxes exch definefont pop ";

/// A Type 3 font whose one glyph strokes a line 800 units long and 200 wide.
const char* const kStroked =
    "8 dict begin /FontType 3 def /FontMatrix [0.01 0 0 0.01 0 0] def "
    "/FontBBox [0 -100 1000 100] def /Encoding 256 array def "
    "0 1 255 {Encoding exch /.notdef put} for Encoding 65 /A put "
    "/BuildChar {pop 1000 0 0 -100 1000 100 setcachedevice 100 0 moveto 900 0 lineto "
    "200 setlinewidth 0 setlinecap stroke} def currentdict end /S exch definefont pop ";

} // namespace

TEST(PostscriptText, WidthsAndAdvancesAreThoseOfTheFontsTheTextIsSetIn)
{
    struct Case
    {
        std::string program;
        std::vector<double> expected;
    };
    const std::string times10 = "/Times-Roman findfont 10 scalefont setfont ";
    for (const Case& k : std::initializer_list<Case>{
             {"/Times-Roman findfont 24 scalefont setfont (Hello) stringwidth", {53.3203, 0}},
             {"/Helvetica-Bold findfont 10 scalefont setfont (Vardeno) stringwidth", {40, 0}},
             {"/Symbol findfont 20 scalefont setfont (abg) stringwidth", {31.8125, 0}},
             // The other fonts of a printer, by their family and style words.
             {"/Helvetica-Narrow-Bold findfont 10 scalefont setfont (Vardeno) stringwidth", {32.7969, 0}},
             {"/Palatino-Roman findfont 10 scalefont setfont (Vardeno) stringwidth", {38.3398, 0}},
             {"/Bookman-Demi findfont 10 scalefont setfont (Vardeno) stringwidth", {42.7852, 0}},
             {"/NewCenturySchlbk-Italic findfont 10 scalefont setfont (Vardeno) stringwidth", {38.8711, 0}},
             {"/AvantGarde-Book findfont 10 scalefont setfont (Vardeno) stringwidth", {42.8477, 0}},
             {"/ZapfChancery-MediumItalic findfont 10 scalefont setfont (Vardeno) stringwidth", {29.9922, 0}},
             // A name no font has is set in Courier.
             {"/NoSuchFont findfont 12 scalefont setfont (abc) stringwidth", {21.5977, 0}},
             {"/Times-Roman findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall "
              "/Encoding ISOLatin1Encoding def currentdict end /TL exch definefont 10 scalefont setfont "
              "(\\351) stringwidth",
              {4.4375, 0}},
             {times10 + "0 0 moveto 2 1 (ab) ashow currentpoint", {13.4375, 2}},
             {times10 + "0 0 moveto 5 0 32 (a b) widthshow currentpoint", {16.9375, 0}},
             {times10 + "0 0 moveto {pop pop 1 0 rmoveto} (abc) kshow currentpoint", {15.875, 0}},
             {times10 + "0 0 moveto (ab) [10 20] xshow currentpoint", {30, 0}},
             {times10 + "0 0 moveto (ab) [1 2 3 4] xyshow currentpoint", {4, 6}},
             {"/Times-Roman findfont [10 0 0 20 0 0] makefont setfont (ab) stringwidth", {9.4375, 0}},
             {std::string(kBoxes) + "/Boxes findfont 20 scalefont setfont (AA) stringwidth", {48, 0}},
             {std::string(kBoxes) +
                  "/Boxes findfont 20 scalefont setfont 50 60 moveto (AA) show currentpoint",
              {98, 60}},
         }) {
        CQN_PostscriptVM_Context c;
        ASSERT_TRUE(RunPostscriptFile(c, k.program, SkipHeaderScan)) << k.program << " error " << c.error;
        const std::vector<double> got = Numbers(c);
        ASSERT_EQ(got.size(), k.expected.size()) << k.program << ": " << pstest::StackOf(c);
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], k.expected[i], 0.02) << k.program;
    }
}

TEST(PostscriptText, GlyphsAreFilledInTheFillColourWhereTheyStand)
{
    struct Case
    {
        const char* what;
        std::string program;
        double box[4];
        double tolerance;
    };
    for (const Case& k : std::initializer_list<Case>{
             {"show",
              "/Times-Roman findfont 24 scalefont setfont 1 0 0 setrgbcolor 72 72 moveto (Hello) show",
              {72.45, 71.766, 124.596, 88.38},
              0.15},
             {"charpath",
              "/Helvetica findfont 30 scalefont setfont 100 100 moveto (Hi) false charpath 1 0 0 "
              "setrgbcolor fill",
              {102.474, 99.99, 126.167, 121.86},
              0.15},
             {"Type 3",
              std::string(kBoxes) + "/Boxes findfont 20 scalefont setfont 1 0 0 setrgbcolor 50 60 "
                                    "moveto (AA) show",
              {50, 60, 94, 80},
              0.02},
         }) {
        bool ok = false;
        const Fills f = RunAndCollect(k.program, SkipHeaderScan, &ok);
        EXPECT_TRUE(ok) << k.what;
        ASSERT_GT(f.count, 0) << k.what;
        ExpectBox(f, k.box[0], k.box[1], k.box[2], k.box[3], k.tolerance, k.what);
        for (const std::string& colour : f.colours)
            EXPECT_EQ(colour, "1.000000 0.000000 0.000000") << k.what;
    }
}

TEST(PostscriptText, FontProgramsOfTheFileDrawTheirOwnGlyphs)
{
    struct Case
    {
        const char* file;
        double box[4];
    };
    for (const Case& k : std::initializer_list<Case>{
             // dvips -E of a TeX page: "Hi there" in a subset of cmr10 at 80 pt,
             // a Type 1 program whose private part runs through eexec.
             {"dvips.eps", {94.554, 663.804, 375.3, 719.982}},
             // "Text 42" in a Type 42 font: a subset of DejaVu Sans whose
             // glyphs only CharStrings names (its character map is a symbol one).
             {"type42.ps", {19.89, 49.428, 167.976, 79.704}},
         }) {
        bool ok = false;
        const Fills f = RunAndCollect(Fixture(k.file), 0, &ok);
        EXPECT_TRUE(ok) << k.file;
        ASSERT_GT(f.count, 0) << k.file;
        ExpectBox(f, k.box[0], k.box[1], k.box[2], k.box[3], 0.3, k.file);
    }
}

TEST(PostscriptText, ProgramsThatOnlyMeasureKeepABalancedStack)
{
    // Measuring draws nothing, and a Type 3 glyph measured runs without painting.
    for (const std::string& program :
         {std::string("/Times-Roman findfont 12 scalefont setfont (abc) stringwidth pop pop"),
          std::string(kBoxes) + "/Boxes findfont 10 scalefont setfont (A) stringwidth pop pop",
          std::string("/Helvetica findfont 10 scalefont setfont gsave /Courier findfont 5 scalefont setfont "
                      "grestore currentfont /FontName get /Helvetica ne {stop} if")}) {
        CQN_PostscriptVM_Context c;
        int fills = 0;
        c.onFillPath = [&](PostscriptPath&) { ++fills; };
        EXPECT_TRUE(RunPostscriptFile(c, program, SkipHeaderScan)) << program;
        EXPECT_EQ(pstest::StackOf(c), "") << program;
        EXPECT_EQ(fills, 0) << program;
    }
}

TEST(PostscriptText, FontsCountTowardTheRunsMemory)
{
    // The face that draws the text, its program and its outlines are held
    // by the run (from findfont on, which reads the face's box and glyph
    // names): with room for the program but not for them, the run ends.
    const std::string setUp = "/Times-Roman findfont 12 scalefont setfont ";
    CQN_PostscriptVM_Context plain;
    ASSERT_TRUE(RunPostscriptFile(plain, "/f 12 def f f scale", SkipHeaderScan));
    CQN_PostscriptVM_Context measured;
    ASSERT_TRUE(RunPostscriptFile(measured, setUp + "(abc) stringwidth pop pop", SkipHeaderScan));
    EXPECT_GT(measured.memory->allocated - plain.memory->allocated, 20000); // the font file alone is larger

    CQN_PostscriptVM_Context bounded;
    bounded.memoryLimit = plain.memory->allocated + 20000;
    EXPECT_FALSE(RunPostscriptFile(bounded, setUp + "(abc) stringwidth pop pop", SkipHeaderScan));
    EXPECT_EQ(bounded.error, static_cast<std::int32_t>(PostscriptError::LimitCheck));
}

TEST(PostscriptText, EncodingsAreOneReadOnlyArrayEach)
{
    // As gs has them; a program that looks a code up in StandardEncoding for
    // every character it shows stays well within the run's budget.
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(RunPostscriptFile(c,
                                  "StandardEncoding StandardEncoding eq ISOLatin1Encoding wcheck "
                                  "0 1 300000 {StandardEncoding exch 255 and get pop} for",
                                  SkipHeaderScan))
        << c.error;
    EXPECT_EQ(pstest::StackOf(c), "true false");
}

// The PostScript names of the common Windows fonts, which files from those
// systems name without embedding them, are set in their metric look-alikes,
// not in Courier (420, Courier's width); gs sets them in Helvetica and
// Times, whose widths these are (gs -dNODISPLAY).
TEST(PostscriptText, WindowsFontNamesAreSetInTheirLookAlikes)
{
    for (const auto& [font, width] : std::initializer_list<std::pair<const char*, double>>{
             {"ArialMT", 361.1875},
             {"TimesNewRomanPSMT", 369.289},
             {"TimesNewRomanPS-BoldMT", 380.492},
             {"TimesNewRomanPS-ItalicMT", 336.086},
         }) {
        CQN_PostscriptVM_Context c;
        const std::string program =
            std::string("/") + font + " findfont 100 scalefont setfont (AVWa fi) stringwidth pop";
        ASSERT_TRUE(RunPostscriptFile(c, program, SkipHeaderScan)) << font;
        const std::vector<double> got = Numbers(c);
        ASSERT_EQ(got.size(), 1u) << font;
        // The look-alikes keep the widths of the Windows faces, which differ
        // from those of Times by a few hundredths of a point at this size.
        EXPECT_NEAR(got[0], width, 0.1) << font;
    }
}

// A glyph a program adds to a font's CharStrings after the font has drawn
// text (as drivers that send glyphs as pages need them do) is drawn. The second glyph, an i at x 100, ends gs's box at 112.36.
TEST(PostscriptText, GlyphsAddedToAFontAfterItsFirstUseAreDrawn)
{
    std::string file = Fixture("dvips.eps");
    const std::string page = "TeXDict begin 1 0 bop 166 461 a Fa(Hi)222 b(there)p eop\nend\n";
    const std::size_t at = file.find(page);
    ASSERT_NE(at, std::string::npos);
    file.replace(at, page.size(),
                 "/src /CMR10 findfont def /cs 4 dict def "
                 "cs /.notdef src /CharStrings get /.notdef get put cs /H src /CharStrings get /H get put "
                 "/nf src length dict def src {1 index /FID ne {nf 3 1 roll put} {pop pop} ifelse} forall "
                 "nf /CharStrings cs put /Incr nf definefont 50 scalefont setfont 10 10 moveto (H) show "
                 "cs /i src /CharStrings get /i get put 100 10 moveto (i) show\n");
    bool ok = false;
    const Fills f = RunAndCollect(file, 0, &ok);
    EXPECT_TRUE(ok);
    ExpectBox(f, 11.664, 10.008, 112.356, 44.136, 0.3, "H, then the added i");

    // A Type 42 font: a name given a glyph index after the font measured it (an x at x 100).
    std::string type42 = Fixture("type42.ps");
    const std::string show = "20 50 moveto (Text 42) show";
    const std::size_t shown = type42.find(show);
    ASSERT_NE(shown, std::string::npos);
    type42.replace(shown, show.size(),
                   "20 50 moveto (T) show (y) stringwidth pop pop "
                   "/DejaVuSubset findfont /CharStrings get /y 3 put 100 50 moveto (y) show");
    const Fills g = RunAndCollect(type42, 0, &ok);
    EXPECT_TRUE(ok);
    ExpectBox(g, 19.89, 50.013, 122.352, 79.155, 0.3, "T, then the x named y");
}

// charpath puts the glyph outlines into the path, those a Type 3 font's
// procedure fills too, in place of the moveto before the text; pathbbox
// passes over the moveto a path ends with, so "charpath pathbbox", which
// programs use to find the ink of a text, gives the ink and not the advance.
// What a Type 3 glyph strokes goes in as the stroke's outline with true, as
// its line with false. Boxes from gs's pathbbox.
TEST(PostscriptText, CharpathPutsTheGlyphOutlinesAloneIntoThePath)
{
    for (const auto& [program, box] : std::initializer_list<std::pair<std::string, std::vector<double>>>{
             {std::string(kBoxes) + "/Boxes findfont 20 scalefont setfont 10 10 moveto (AA) false charpath "
                                    "pathbbox",
              {10, 10, 53.996, 30}},
             {"/Helvetica findfont 20 scalefont setfont 10 10 moveto (AB) false charpath pathbbox",
              {10.344, 10, 35.793, 24.563}},
             // A glyph that strokes: true charpath takes the stroke's outline, false its line.
             {std::string(kStroked) +
                  "/S findfont 10 scalefont setfont 10 20 moveto (A) true charpath pathbbox",
              {20, 10, 100, 30}},
             {std::string(kStroked) +
                  "/S findfont 10 scalefont setfont 10 20 moveto (A) false charpath pathbbox",
              {20, 20, 100, 20}},
             {"10 10 moveto 20 20 lineto 50 50 moveto pathbbox", {10, 10, 20, 20}},
             {"10 10 moveto pathbbox", {10, 10, 10, 10}},
         }) {
        CQN_PostscriptVM_Context c;
        ASSERT_TRUE(RunPostscriptFile(c, program, SkipHeaderScan)) << program;
        const std::vector<double> got = Numbers(c);
        ASSERT_EQ(got.size(), 4u) << program;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], box[i], 0.05) << program << " [" << i << "]";
    }
}

// A Type 42 font whose TrueType program cannot be read is set in the stand-in
// face at its own size (its matrix takes ems, not thousandths), glyph after glyph.
TEST(PostscriptText, AnUnreadableType42FontStaysAtItsSize)
{
    std::string file = Fixture("type42.ps");
    const std::size_t start = file.find("/sfnts [");
    const std::size_t end = file.find("] def", start);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    file.replace(start, end - start, "/sfnts [<0001000000>");
    bool ok = false;
    const Fills f = RunAndCollect(file, 0, &ok);
    EXPECT_TRUE(ok);
    // "Text 42" at 40 points from x 20: whatever draws it stays within
    // the line, 7 glyphs of at most an em each.
    ASSERT_GT(f.count, 0);
    EXPECT_GT(f.x1 - f.x0, 2 * 40.0); // more than the first glyph
    EXPECT_LT(f.y1 - f.y0, 40.0 * 1.5);
    EXPECT_LT(f.x1, 20.0 + 7 * 40.0);
}

// The dictionary of a font drawn by its installed look-alike tells that
// face's box and glyphs, so a program that sizes its lines from FontBBox, or
// asks whether the font has a glyph before it re-encodes, takes the branch
// it takes in gs. Boxes from gs; each font has the glyph named.
TEST(PostscriptText, ALookAlikeFontTellsItsBoxAndGlyphs)
{
    struct Case
    {
        const char* font;
        const char* glyph;
        double box[4];
    };
    for (const Case& k :
         {Case{"Helvetica", "A", {-210, -299, 1032, 1075}},
          Case{"Times-Roman", "Aacute", {-168, -281, 1000, 1053}},
          Case{"Courier", "a", {-161, -317, 761, 933}}, Case{"Symbol", "alpha", {-180, -293, 1090, 1010}}}) {
        CQN_PostscriptVM_Context c;
        ASSERT_TRUE(RunPostscriptFile(
            c,
            std::string("/") + k.font + " findfont dup /FontBBox get aload pop 5 -1 roll " +
                "dup /CharStrings known {/CharStrings get /" + k.glyph + " known} {pop false} ifelse",
            SkipHeaderScan));
        ASSERT_EQ(c.operandStack.Size(), 5u) << k.font;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(c.operandStack.At(i)->GetReal(), k.box[i], 1.0) << k.font << " " << i;
        EXPECT_TRUE(c.operandStack.At(4)->GetBool()) << k.font;
    }
}

// A font that findfont finds, whether an installed look-alike or one the
// program made with definefont, is the Font resource of its name: a program
// that takes its fonts with findresource, as Level 2 programs may, sets its
// text, and resourcestatus tells the font there (installed and not yet
// used 2, defined 0). Widths and answers from gs.
TEST(PostscriptText, FontsAreFoundAsFontResources)
{
    const char* const triangle =
        "8 dict begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def /FontBBox [0 0 1000 1000] def "
        "/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for Encoding 97 /a put "
        "/BuildChar {pop pop 1000 0 0 0 1000 1000 setcachedevice 0 0 moveto 1000 0 lineto 500 1000 lineto "
        "closepath fill} def currentdict end /Tri exch definefont pop ";
    CQN_PostscriptVM_Context c;
    int fills = 0;
    c.onFillPath = [&](PostscriptPath&) { ++fills; };
    ASSERT_TRUE(RunPostscriptFile(
        c,
        std::string(triangle) + "/Times-Roman /Font resourcestatus exch pop "
                                "/Times-Roman /Font findresource 10 scalefont setfont 0 0 moveto "
                                "(AVAV) dup show stringwidth "
                                "/Tri /Font findresource 10 scalefont setfont (aa) dup show stringwidth "
                                "/Tri /Font resourcestatus exch pop",
        SkipHeaderScan));
    EXPECT_GE(fills, 2); // each show paints its glyphs
    ASSERT_EQ(c.operandStack.Size(), 8u) << pstest::StackOf(c);
    const std::vector<double> n = Numbers(c);
    EXPECT_EQ(n[0], 2);
    EXPECT_TRUE(c.operandStack.At(1)->GetBool());
    EXPECT_NEAR(n[2], 28.875, 0.05);
    EXPECT_NEAR(n[4], 20.0, 0.05);
    EXPECT_EQ(n[6], 0);
    EXPECT_TRUE(c.operandStack.At(7)->GetBool());
}

// A font installed under its own PostScript name, which findfont draws in
// its own face, is a Font resource, so a program that takes such a font with
// findresource comes in with its text; a made-up name is still no font.
// Answers from gs (-dNODISPLAY, the same fonts installed).
TEST(PostscriptText, InstalledFontsAreFontResourcesByTheirOwnName)
{
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(RunPostscriptFile(c,
                                  "/DejaVuSans-Bold /Font resourcestatus "
                                  "/DejaVuSans-Bold /Font findresource null eq "
                                  "/NoSuchFontXyz /Font resourcestatus",
                                  SkipHeaderScan));
    EXPECT_EQ(pstest::StackOf(c), "2 -1 true false false");
}

// A font the program made with definefont is no Font resource once
// undefineresource removes it, so a program that drops its font and defines
// another under the name draws the new one. gs answers false for the status
// once the font is undefined.
TEST(PostscriptText, UndefineresourceRemovesADefinedFont)
{
    CQN_PostscriptVM_Context c;
    ASSERT_TRUE(RunPostscriptFile(c,
                                  "/Tri 8 dict dup /FontType 3 put dup /FontMatrix [1 0 0 1 0 0] put "
                                  "dup /FontBBox [0 0 1 1] put dup /Encoding StandardEncoding put "
                                  "dup /BuildChar {pop pop} put definefont pop "
                                  "/Tri /Font resourcestatus {pop pop 1} {0} ifelse "
                                  "/Tri /Font undefineresource /Tri /Font resourcestatus",
                                  SkipHeaderScan));
    EXPECT_EQ(pstest::StackOf(c), "1 false");
}
