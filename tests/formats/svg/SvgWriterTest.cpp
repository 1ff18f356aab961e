/*
 * Drives the SVG writer end to end and searches the bytes it leaves on disk for exact fragments. A
 * document goes through a fixed order: WriteSvgDocument opens the file and writes the header,
 * groups, paths, gradients and styles then write into the same CQN_SvgDocument, and
 * CloseSvgDocument finishes it before the file is read back. One sample document serves both the
 * formatting checks and the comparison across locales. Path command lists are also tested alone in
 * memory, without a file.
 */
#include "formats/svgpdf/svgparser/SvgParser.h"
#include "formats/svgpdf/svgwriter/SvgWriter.h"

#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

using namespace svgwriter;

namespace {

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps CR LF pairs as they are on every platform, which the line end check
    // depends on. A file that cannot be opened gives an empty string, so it shows up as a failed
    // search in the caller.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempPath(const std::string& name)
{
    // Files stay in the shared temp folder after the run, so a new test needs a name of its own to
    // avoid overwriting another test's output.
    return (std::filesystem::temp_directory_path() / name).string();
}

CQN_FilePath PathOf(const std::string& path)
{
    CQN_FilePath file;
    file.SetPath(path);
    return file;
}

/// Writes a small document: a header, nested groups and a styled path.
std::string WriteSample(const std::string& name)
{
    const std::string path = TempPath(name);
    CQN_SvgDocument document;
    document.comment = CQN_WideString::FromUtf8("made for a test");
    CQN_SvgHeader header;
    header.flags = 0xffff;
    header.width = 100.4;
    header.height = 50.5;
    // EXPECT rather than ASSERT, as the ASSERT macros return without a value and do not compile in
    // a function that returns a string.
    EXPECT_TRUE(WriteSvgDocument(document, PathOf(path), header));
    CQN_SvgGroup outer;
    outer.SetId(CQN_WideString::FromUtf8("Layer"));
    auto inner = std::make_unique<CQN_SvgGroup>();
    // The same id as the outer group, on purpose: the outer one is written first and keeps
    // "Layer", this one has to become "Layer_1".
    inner->SetId(CQN_WideString::FromUtf8("Layer"));
    auto shape = std::make_unique<CQN_SvgPath>();
    // The last character lies outside the 16-bit range and takes two UTF-16 units, D83D and DE00.
    // It must come out as the single reference &#x1f600;, since a reference to half a pair is not
    // valid XML.
    shape->SetId(CQN_WideString::FromUtf8("a\"&\u00e9\U0001F600"));
    auto style = std::make_unique<CQN_SvgStyle>();
    style->SetFlags(kSvgFill | kSvgStroke | kSvgStrokeWidth);
    // Red sits in the lowest byte: 0x99 is red, 0x66 green and 0x33 blue, so the file says
    // #996633.
    style->SetFillColor(0x00336699);
    style->SetStrokeWidth(0.5);
    shape->SetStyle(std::move(style));
    shape->AddCommand(std::make_unique<CQN_SvgPathCommandMoveTo>(0, 0));
    shape->AddCommand(std::make_unique<CQN_SvgPathCommandLineTo>(10, 0));
    // The last two numbers probe the formatting: 0.1 must stay short, and 1000000 turns into
    // 1e+06, as with six significant digits.
    shape->AddCommand(std::make_unique<CQN_SvgPathCommandCubicCurve>(10, 5, 5, 10, 0.1, 1000000));
    shape->AddCommand(std::make_unique<CQN_SvgPathCommandClosePath>());
    inner->AddChild(std::move(shape));
    outer.AddChild(std::move(inner));
    outer.Write(document);
    EXPECT_TRUE(CloseSvgDocument(document));
    return ReadFile(path);
}

TEST(SvgWriter, HeaderNumbersGroupsAndEscapes)
{
    const std::string text = WriteSample("sample.svg");
    // The pixel size is rounded to whole numbers, 100.4 to 100 and 50.5 up to 51, while the
    // viewBox keeps the fractions.
    EXPECT_NE(text.find(" x=\"0px\" y=\"0px\" width=\"100px\" height=\"51px\" viewBox=\"0 0 100.4 50.5\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<g id=\"Layer\">"), std::string::npos);
    EXPECT_NE(text.find("<g id=\"Layer_1\">"), std::string::npos);
    EXPECT_NE(text.find("id=\"a&quot;&amp;&#xe9;&#x1f600;\""), std::string::npos) << "whole characters are escaped";
    EXPECT_NE(text.find("fill:#996633;"), std::string::npos);
    EXPECT_NE(text.find("stroke-width:0.5;"), std::string::npos);
    EXPECT_NE(text.find("C 10 5 5 10 0.1 1e+06 z"), std::string::npos);
    EXPECT_NE(text.find("<!-- made for a test -->"), std::string::npos);
    // Every line ends in CR LF, the last line is the closing tag.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_EQ(text[at - 1], '\r');
    EXPECT_EQ(text.substr(text.size() - 6), "</svg>");
}

TEST(SvgWriter, CharactersThatXmlForbidsNeverReachTheFile)
{
    // Names imported from other files may hold control characters, which XML
    // accepts neither as themselves nor as references.
    const std::string path = TempPath("forbidden.svg");
    CQN_SvgDocument document;
    CQN_SvgHeader header;
    header.flags = 0xffff;
    header.width = header.height = 10;
    ASSERT_TRUE(WriteSvgDocument(document, PathOf(path), header));
    CQN_SvgGroup group;
    std::u16string id = u"a";
    // Appended one unit at a time because a hex escape in a literal takes every hex digit after
    // it: "\x01b" would be one character, not 0x01 and a b.
    id += char16_t{0x01};
    id += u"b";
    id += char16_t{0x1f};
    // U+FFFE and U+FFFF are not control characters, yet XML 1.0 excludes them too. The tab further
    // on is allowed and has to survive, which leaves "abc", a tab and "d".
    id += char16_t{0xfffe};
    id += u"c\td";
    id += char16_t{0xffff};
    group.SetId(CQN_WideString(id));
    auto line = std::make_unique<CQN_SvgPath>();
    // Nothing remains of this id once the forbidden character is dropped, and the file must still
    // be well formed.
    line->SetId(CQN_WideString(std::u16string(1, char16_t{0x0b})));
    line->AddCommand(std::make_unique<CQN_SvgPathCommandMoveTo>(0, 0));
    line->AddCommand(std::make_unique<CQN_SvgPathCommandLineTo>(5, 5));
    group.AddChild(std::move(line));
    group.Write(document);
    ASSERT_TRUE(CloseSvgDocument(document));
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("<g id=\"abc\td\">"), std::string::npos) << text;
    // Without xmllint this check is skipped and the test can still pass on the text search alone.
    if (std::system("xmllint --version >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0) << text;
    }
}

TEST(SvgWriter, LocaleChangesNoByteAndTheParserReadsTheFileBack)
{
    const std::string before = WriteSample("plain-locale.svg");
    // Switching to the classic locale here serves to get hold of the previous one, which is
    // restored below.
    const std::locale previous = std::locale::global(std::locale::classic());
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        // The German locale may be missing; C.UTF-8 with a comma facet stands in.
        struct Comma : std::numpunct<char>
        {
            char do_decimal_point() const override { return ','; }
        };
        // The locale takes over the facet and deletes it with its last user, so the plain new
        // needs no delete.
        std::locale::global(std::locale(std::locale::classic(), new Comma));
    }
    // The C library keeps its own setting, and a locale without a name does not change it. If the
    // system lacks this locale, the call returns null and changes nothing.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::string after = WriteSample("comma-locale.svg");
    // Both locales are put back before the comparison, so a mismatch does not leave a decimal
    // comma behind for later tests.
    std::locale::global(previous);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(before, after);

    class Count : public qnsvgparser::SvgRenderCallbacks
    {
    public:
        int curves = 0, groups = 0;
        void CurveTo(double, double, double, double, double, double) override { ++curves; }
        void BeginGroup(double, const std::string*, const qnsvgparser::SvgStyle&) override { ++groups; }
    } count;
    qnsvgparser::CQN_SvgParser parser(&count);
    ASSERT_TRUE(parser.ParseFile(TempPath("plain-locale.svg")));
    EXPECT_EQ(parser.LastStatus(), qnsvgparser::SvgStatus::Ok);
    EXPECT_EQ(count.curves, 1);
    // One more than the two nested groups the sample builds.
    EXPECT_EQ(count.groups, 3);
    const std::string check = "xmllint --noout '" + TempPath("plain-locale.svg") + "' 2>/dev/null";
    if (std::system("xmllint --version >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
}

TEST(SvgWriter, PathCommandsDropWhatDrawsNothing)
{
    CQN_SvgPathCommandList list;
    // None of these four draws anything: the second move replaces the starting point, the line
    // ends where it starts, and the close has no segment to close.
    AppendSvgPathCommand(list, std::make_unique<CQN_SvgPathCommandMoveTo>(1, 1));
    AppendSvgPathCommand(list, std::make_unique<CQN_SvgPathCommandMoveTo>(2, 2));
    AppendSvgPathCommand(list, std::make_unique<CQN_SvgPathCommandLineTo>(2, 2));
    AppendSvgPathCommand(list, std::make_unique<CQN_SvgPathCommandClosePath>());
    // Moved to and closed at once: nothing is left, no close without a move.
    EXPECT_TRUE(list.empty());
    // Such a subpath after an open one leaves the open one open.
    CQN_SvgPathCommandList open;
    AppendSvgPathCommand(open, std::make_unique<CQN_SvgPathCommandMoveTo>(0, 0));
    AppendSvgPathCommand(open, std::make_unique<CQN_SvgPathCommandLineTo>(10, 0));
    AppendSvgPathCommand(open, std::make_unique<CQN_SvgPathCommandMoveTo>(5, 5));
    // If this close were kept without its move, it would attach to the line from (0, 0) to (10, 0)
    // and add an edge back to the start.
    AppendSvgPathCommand(open, std::make_unique<CQN_SvgPathCommandClosePath>());
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1]->GetType(), CQN_SvgPathCommand::Type::LineTo);
    CQN_SvgPathCommandList two;
    AppendSvgPathCommand(two, std::make_unique<CQN_SvgPathCommandLineTo>(3, 3));
    AppendSvgPathCommand(two, std::make_unique<CQN_SvgPathCommandClosePath>());
    // Closing a subpath that is already closed adds nothing, so the line and one close remain.
    AppendSvgPathCommand(two, std::make_unique<CQN_SvgPathCommandClosePath>());
    EXPECT_EQ(two.size(), 2u);
}

TEST(SvgWriter, StylesGradientsAndFailures)
{
    const std::string path = TempPath("styles.svg");
    CQN_SvgDocument document;
    CQN_SvgHeader header;
    header.flags = kSvgHeaderViewBox;
    header.width = 10;
    header.height = 20;
    ASSERT_TRUE(WriteSvgDocument(document, PathOf(path), header));
    // The header is an in-out argument: the call fills the viewBox size from the width.
    EXPECT_EQ(header.viewBoxWidth, 10);
    auto gradient = std::make_unique<CQN_SvgGradient>(0);
    gradient->AddStop(0.5, 0x0000FF, 1);
    // The document takes ownership and hands back a plain pointer, through which the gradient is
    // written and the style refers to it as grad1.
    CQN_SvgGradient* registered = RegisterSvgGradient(document, std::move(gradient));
    registered->Write(document);
    CQN_SvgStyle none, viaGradient;
    // A style without flags still spells out fill:none, because SVG fills a shape black when no
    // fill is given.
    none.Write(document);
    viaGradient.SetFlags(kSvgFillGradient);
    viaGradient.SetGradient(registered);
    viaGradient.Write(document);
    ASSERT_TRUE(CloseSvgDocument(document));
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 10 20\""), std::string::npos) << text;
    EXPECT_NE(text.find("<linearGradient id=\"grad1\""), std::string::npos);
    EXPECT_NE(text.find("stop-color:rgb(255,0,0);stop-opacity:1"), std::string::npos);
    EXPECT_NE(text.find("style=\"fill-rule:evenodd;fill:none;stroke:none;\" "), std::string::npos);
    EXPECT_NE(text.find("fill:url(#grad1);"), std::string::npos);

    CQN_SvgDocument failing;
    CQN_SvgHeader any;
    EXPECT_FALSE(WriteSvgDocument(failing, PathOf(TempPath("no-such-folder/out.svg")), any));
    // Here the target is an existing folder, which cannot be opened as a file.
    EXPECT_FALSE(WriteSvgDocument(failing, PathOf(std::filesystem::temp_directory_path().string()), any));
}

TEST(SvgWriter, IdsAreUniqueOrAbsentAndARadialFocusIsKept)
{
    const std::string path = TempPath("ids.svg");
    CQN_SvgDocument document;
    CQN_SvgHeader header;
    header.width = header.height = 10;
    ASSERT_TRUE(WriteSvgDocument(document, PathOf(path), header));
    CQN_SvgGroup root;
    root.AddChild(std::make_unique<CQN_SvgGroup>()); // a wrapper without a name
    root.AddChild(std::make_unique<CQN_SvgGroup>());
    for (int i = 0; i < 3; ++i) {
        auto tile = std::make_unique<CQN_SvgPath>();
        tile->SetId(CQN_WideString::FromUtf8("p"));
        tile->AddCommand(std::make_unique<CQN_SvgPathCommandMoveTo>(0, 0));
        tile->AddCommand(std::make_unique<CQN_SvgPathCommandLineTo>(1, 0));
        root.AddChild(std::move(tile));
    }
    root.Write(document);
    for (const bool centred : {false, true}) {
        auto radial = std::make_unique<CQN_SvgGradient>(static_cast<int32_t>(SvgGradientKind::Radial));
        radial->SetCenter(5, 5);
        radial->SetRadius(4);
        // The first pass puts the focus at (3, 4), away from the centre (5, 5), so fx and fy must
        // be written. The second puts it on the centre, where they must be left out.
        radial->SetFocalPoint(centred ? 5 : 3, centred ? 5 : 4);
        radial->AddStop(0, 0xFFFFFF, 1);
        RegisterSvgGradient(document, std::move(radial))->Write(document);
    }
    ASSERT_TRUE(CloseSvgDocument(document));
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find("id=\"\""), std::string::npos) << text;
    // A counter appended to an empty name would give ids such as "_1".
    EXPECT_EQ(text.find("id=\"_"), std::string::npos) << text;
    for (const char* id : {"id=\"p\"", "id=\"p_1\"", "id=\"p_2\""}) {
        const size_t at = text.find(id);
        EXPECT_NE(at, std::string::npos) << id;
        // If the id was not found at all, at + 1 wraps to 0 and the search simply runs again from
        // the start.
        EXPECT_EQ(text.find(id, at + 1), std::string::npos) << id << " once";
    }
    EXPECT_NE(text.find("cx=\"5\" cy=\"5\" r=\"4\" fx=\"3\" fy=\"4\""), std::string::npos) << text;
    EXPECT_EQ(text.find("fx=\"5\""), std::string::npos) << "a focus at the centre is SVG's default";
}

} // namespace
