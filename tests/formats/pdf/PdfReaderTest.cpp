#include "formats/pdf/PdfFixture.h"
#include "foundation/GermanLocale.h"

#include "formats/svgpdf/pdfreader/PdfFunction.h"
#include "formats/svgpdf/pdfreader/PdfPageReader.h"
#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"
#include "formats/svgpdf/pdfreader/PdfShading.h"
#include "formats/svgpdf/pdfreader/PdfXObject.h"
#include "imaging/Image.h"
#include "imaging/codecs/Jpeg.h"

#include <gtest/gtest.h>
#include <podofo/podofo.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace pdffixture;

namespace {

/// A direct object parsed from its PDF text.
class PoDoFoDictionaryHolder
{
public:
    explicit PoDoFoDictionaryHolder(const std::string& text)
    {
        PoDoFo::PdfTokenizer tokenizer(text.data(), static_cast<long>(text.size()));
        PoDoFo::PdfVariant variant;
        tokenizer.GetNextVariant(variant, nullptr);
        object_ = std::make_unique<PoDoFo::PdfObject>(variant);
    }
    const PoDoFo::PdfObject* Object() const { return object_.get(); }

private:
    std::unique_ptr<PoDoFo::PdfObject> object_;
};

/// Every callback as one line of text.
struct Recorder
{
    std::vector<std::string> log;
    std::vector<std::u16string> pieces;
    std::vector<double> adjustments;
    /// Per show: where it starts (text matrix e, f), its codes' text, widths
    /// and adjustments.
    std::vector<std::string> shows;
    std::vector<std::vector<uint8_t>> images; ///< pixels of each DrawImage
    std::vector<int> imageDepths;
    std::vector<std::vector<PdfGradientStop>> shadings;
    std::unique_ptr<PdfTilingPattern> pattern;

    static Recorder& Of(void* user) { return *static_cast<Recorder*>(user); }
    static std::string Num(double v)
    {
        std::ostringstream out;
        out << (std::fabs(v) < 1e-9 ? 0 : v);
        return out.str();
    }
    void Add(const std::string& op, std::initializer_list<double> values = {})
    {
        std::string line = op;
        for (double v : values) {
            line += ' ';
            line += Num(v);
        }
        log.push_back(line);
    }
};

PdfReaderCallbacks RecordingCallbacks()
{
    PdfReaderCallbacks cb;
    cb.SetPageBox = [](const double* b, void* u) { Recorder::Of(u).Add("box", {b[0], b[1], b[2], b[3]}); };
    cb.MoveTo = [](double x, double y, void* u) { Recorder::Of(u).Add("m", {x, y}); };
    cb.LineTo = [](double x, double y, void* u) { Recorder::Of(u).Add("l", {x, y}); };
    cb.CurveTo = [](double a, double b, double c, double d, double e, double f, void* u) {
        Recorder::Of(u).Add("c", {a, b, c, d, e, f});
    };
    cb.Rectangle = [](double x, double y, double w, double h, void* u) {
        Recorder::Of(u).Add("re", {x, y, w, h});
    };
    cb.Fill = [](int eo, void* u) { Recorder::Of(u).Add("fill", {double(eo)}); };
    cb.SetDash = [](const double* l, int n, void* u) {
        std::string line = "dash";
        for (int k = 0; k < n; ++k) {
            line += ' ';
            line += Recorder::Num(l[k]);
        }
        Recorder::Of(u).log.push_back(line);
    };
    cb.SetFillRgb = [](double r, double g, double b, void* u) { Recorder::Of(u).Add("rgb", {r, g, b}); };
    cb.SetStrokeRgb = [](double r, double g, double b, void* u) { Recorder::Of(u).Add("RGB", {r, g, b}); };
    cb.ConcatMatrix = [](double a, double b, double c, double d, double e, double f, void* u) {
        Recorder::Of(u).Add("cm", {a, b, c, d, e, f});
    };
    cb.SaveState = [](void* u) { Recorder::Of(u).Add("q"); };
    cb.RestoreState = [](void* u) { Recorder::Of(u).Add("Q"); };
    cb.ShowText = [](PdfTextObject* t, void* u) {
        Recorder& r = Recorder::Of(u);
        r.pieces = t->pieces;
        r.adjustments = t->adjustments;
        std::ostringstream show;
        show << Recorder::Num(t->textMatrix.m[2][0]) << ' ' << Recorder::Num(t->textMatrix.m[2][1]) << ':';
        for (const PdfShownCode& code : t->codes) {
            show << ' ' << CQN_WideString(code.text).ToUtf8() << '/' << Recorder::Num(code.width);
            if (code.adjustmentBefore != 0)
                show << '@' << Recorder::Num(code.adjustmentBefore);
            if (code.wordSpace)
                show << 'w';
        }
        if (t->trailingAdjustment != 0)
            show << " @" << Recorder::Num(t->trailingAdjustment);
        r.shows.push_back(show.str());
        r.Add("show");
    };
    cb.DrawImage = [](PdfImage* image, void* u) {
        Recorder& r = Recorder::Of(u);
        r.images.push_back(image->image->PixelBuffer());
        r.imageDepths.push_back(image->image->BitsPerPixel());
    };
    cb.PaintShading = [](CQN_PDFParser_Gradient* g, void* u) {
        Recorder::Of(u).shadings.push_back(g->stops);
    };
    cb.SetFillPattern = [](std::unique_ptr<PdfTilingPattern> p, void* u) {
        Recorder::Of(u).pattern = std::move(p);
    };
    cb.Fill = [](int eo, void* u) {
        Recorder& r = Recorder::Of(u);
        r.Add("fill", {double(eo)});
        // A pattern fill paints its cells over a 25 x 15 area, as the importer asks.
        if (r.pattern)
            r.Add(DrawTilingPattern(*r.pattern, 0, 0, 25, 15) ? "painted" : "refused");
    };
    return cb;
}

/// The log of reading page 0 of the file.
Recorder Read(const std::string& pdf, bool* ok = nullptr)
{
    Recorder recorder;
    PdfPageReader reader;
    InitPdfPageReader(reader);
    reader.userData = &recorder;
    reader.callbacks = RecordingCallbacks();
    const bool result = ReadPdfPage(reader, Write("reader.pdf", pdf), 0);
    if (ok != nullptr)
        *ok = result;
    ReleasePdfPageReader(reader);
    recorder.log.erase(recorder.log.begin()); // the page box
    return recorder;
}

std::string Joined(const std::vector<std::string>& log)
{
    std::string out;
    for (const std::string& line : log)
        out += (out.empty() ? "" : "; ") + line;
    return out;
}

/// An operand as one line: its type and how PoDoFo writes it.
std::string DescribedOperand(const PoDoFo::PdfVariant& operand)
{
    std::string text;
    operand.ToString(text);
    return std::to_string(static_cast<int>(operand.GetDataType())) + " " + text;
}

/// A content stream's tokens as one line each: keywords as written,
/// operands with their type.
std::vector<std::string> Described(const PdfContentTokens& tokens)
{
    std::vector<std::string> out;
    for (const PdfContentToken& token : tokens)
        out.push_back(token.IsOperator() ? "kw " + token.Operator() : DescribedOperand(token.Value()));
    return out;
}

/// The tokens PoDoFo's content tokenizer gives on its own, up to where it
/// fails, described as `Described` does.
std::vector<std::string> PoDoFoTokens(const std::string& content)
{
    std::vector<std::string> out;
    try {
        PoDoFo::PdfContentsTokenizer tokenizer(content.data(), static_cast<long>(content.size()));
        PoDoFo::EPdfContentsType type;
        const char* keyword = nullptr;
        PoDoFo::PdfVariant variant;
        while (tokenizer.ReadNext(type, keyword, variant))
            out.push_back(type == PoDoFo::ePdfContentsType_Keyword ? std::string("kw ") + keyword
                                                                   : DescribedOperand(variant));
    } catch (const PoDoFo::PdfError&) {
    }
    return out;
}

TEST(PdfContentTokens, AreTheOnesPoDoFoReads)
{
    // The reader reads plain numbers and operators itself and hands the rest
    // to PoDoFo: the two together give PoDoFo's tokens, whatever the mix.
    for (const std::string& content : std::initializer_list<std::string>{
             "0 0 m 10.5 -20 l 1 2 3 4 5 6 c h S",
             "-.5 +.5 .5 5. +3 -0 007 0.000001 123456789012345678 1234567890123456789 x",
             "1.2.3 --5 1-2 1e5 +-1 . - + 5- Tj",
             "q[1 2.5 3]0 d 12(abc)Tj<414>Tj/F1 12 Tf",
             "1 0 0 RG 4 0 R 5 6 m",
             "1 2 %a comment\nR 7 8 l",
             "1 2 %just a comment\n3 4 l",
             "/Name#20x 1 2 m true false null 3 4 l",
             "<< /A 1 /B [2 3] >>BDC EMC 5 6 m",
             std::string("1\0 2\0m\0", 8) + "3 4 l",
             "q BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\x02 EI Q 1 2 m",
             "BI /W 1 /H 1 ID\n\x05EI 7 7 l",
             "1 2 3 4 re W n 1 2",
             "5 6 m (unterminated 7 8 l",
             "ID",
             "1 2",
             "1 2 R",
             "{ 1 2 } ] ) > 3 4 l",
             "[1 2 R] 0 d 1 1 m",
             std::string(100, 'x') + " 1 2 m",
             "1 " + std::string(100, '7') + " R 5 6 m",
             std::string(64, 'y') + " " + std::string(65, 'z') + " 1 2 m",
             "/F1 12 Tf/F2 9 Tf /a/b[/c]<</d/e>>BDC /1 2 m",
             "/ 1 2 m /\n3 4 l /(x)Tj /[1]0 d //x /<414>Tj /<</A 1>>BDC /",
             "/x%comment\n/y#41 /z# 7 8 m /" + std::string(64, 'n') + " /" + std::string(65, 'o') + " 1 1 l",
             "/R 4 0 R /S 5 /T",
         }) {
        EXPECT_EQ(Described(pdfread::Tokenize(content.data(), content.size())), PoDoFoTokens(content))
            << content;
    }
    // A stream of many tokens, read in blocks.
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += std::to_string(i) + " /N" + std::to_string(i % 7) + " (s) Tj ";
    EXPECT_EQ(Described(pdfread::Tokenize(many.data(), many.size())), PoDoFoTokens(many));
    // Each byte between the characters of words, names and numbers: white
    // space and delimiters end them where PoDoFo ends them.
    for (int c = 0; c < 256; ++c) {
        const char b = static_cast<char>(c);
        const std::string content = std::string("x") + b + "y /n" + b + "m 1" + b + "2";
        EXPECT_EQ(Described(pdfread::Tokenize(content.data(), content.size())), PoDoFoTokens(content))
            << "byte " << c;
    }
}

TEST(PdfPageReader, PathAndStateOperators)
{
    struct Case
    {
        const char* content;
        const char* expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"10 20 m 30 40 l", "m 10 20; l 30 40"},
             {"1 2 3 4 5 6 c 7 8 9 10 v", "c 1 2 3 4 5 6; c 5 6 7 8 9 10"},
             {"0 0 m 1 2 3 4 y", "m 0 0; c 1 2 3 4 3 4"},
             {"0 0 50 20 re f*", "re 0 0 50 20; fill 1"},
             {"[3 2] 0 d [2.7] 0 d", "dash 3 2; dash 2.7"},
             {"xyz 5 6 m", "m 5 6"},
             {"BT 12 Tc 0 0 m ET", "m 0 0"},
             {"m 4 l", ""}, // too few operands: nothing, nothing read below the stack
             {"1 0 0 rg BT 0 1 0 rg ET 0 0 0 0 k", "rgb 1 0 0; rgb 0 1 0; rgb 1 1 1"},
             {"2 0 0 2 5 6 cm q Q", "cm 2 0 0 2 5 6; q; Q"},
         }) {
        EXPECT_EQ(Joined(Read(OnePage(c.content)).log), c.expected) << c.content;
    }
    // A run of operands far longer than any operator takes: the newest are
    // taken, and those below them wait for the next operator.
    std::string run;
    for (int i = 1; i <= 10000; ++i)
        run += std::to_string(i) + " ";
    EXPECT_EQ(Joined(Read(OnePage(run + "m 1 l")).log), "m 9999 10000; l 9998 1");
}

TEST(PdfPageReader, NumbersWithExponentsInArraysAndDictionariesEndNoPage)
{
    // pdftoppm reads such a number as far as it is written plainly and what
    // follows as a word of no meaning: its dashes show [1 0], [2 1.5 0],
    // [20 2 0] and [5 0 1 0 3] here. A stream that truly breaks off is played
    // as far as it reads, and the read answers false.
    struct Case
    {
        const char* content;
        const char* expected;
        bool ok;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"10 10 m [1e-9] 0 d 10 30 m", "m 10 10; dash 1 0; m 10 30", true},
             {"[2 1.5e0] 0 d 10 30 m", "dash 2 1.5 0; m 10 30", true},
             {"4 w [20 2e1] 0 d 1 1 m", "dash 20 2 0; m 1 1", true},
             {"[5 (x]) 1e1 3] 0 d 1 1 m", "dash 5 0 1 0 3; m 1 1", true},
             {"10 10 m /GS1 << /K 1e3 /L [2E1] >> BDC 10 30 m EMC 10 50 m", "m 10 10; m 10 30; m 10 50",
              true},
             {"5 6 m [1 2 7 8 l", "m 5 6", false},
             {"5 6 m [1 (open 2] 0 d 7 8 l", "m 5 6", false},
             {"5 6 m << /K 1e3 7 8 l", "m 5 6", false},
         }) {
        bool ok = !c.ok;
        EXPECT_EQ(Joined(Read(OnePage(c.content), &ok).log), c.expected) << c.content;
        EXPECT_EQ(ok, c.ok) << c.content;
    }
    // A form whose stream breaks off makes a page that is not read to its end.
    bool ok = true;
    const Recorder r = Read(OnePage("/Fm Do 3 3 m", "<< /XObject << /Fm 5 0 R >> >>",
                                    {Stream("/Type /XObject /Subtype /Form /BBox [0 0 9 9]", "1 1 m [2e1")}),
                            &ok);
    EXPECT_EQ(Joined(r.log), "q; m 1 1; Q; m 3 3");
    EXPECT_FALSE(ok);
}

TEST(PdfPageReader, PageBoxRotationAndUnreadableFiles)
{
    PdfPageReader reader;
    InitPdfPageReader(reader);
    Recorder recorder;
    reader.userData = &recorder;
    reader.callbacks = RecordingCallbacks();
    EXPECT_TRUE(ReadPdfPage(reader, Write("rotated.pdf", OnePage("", "<< >>", {}, "/Rotate 90")), 0));
    EXPECT_EQ(recorder.log.front(), "box 0 792 612 0");
    EXPECT_EQ(reader.pageRotation, 90);
    ReleasePdfPageReader(reader);

    // A text file has no pages and fires nothing; a page past the end fails.
    InitPdfPageReader(reader);
    recorder.log.clear();
    reader.userData = &recorder;
    reader.callbacks = RecordingCallbacks();
    const CQN_FilePath text = Write("notes.pdf", "just some words\n");
    EXPECT_EQ(GetPdfPageCount(reader, text), 0);
    EXPECT_FALSE(ReadPdfPage(reader, text, 0));
    EXPECT_FALSE(ReadPdfPage(reader, Write("one.pdf", OnePage("0 0 m")), 3));
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(GetPdfPageCount(reader, Write("three.pdf", Pages({"", "", ""}))), 3);
    ReleasePdfPageReader(reader);
}

TEST(PdfPageReader, ResourceNamesOfAnyLengthResolve)
{
    // Short names, the longest held in a token, longer ones, the longest read
    // without PoDoFo, one past it, and a name with an escape.
    const std::vector<std::string> names = {
        "A", std::string(40, 'b'), std::string(41, 'c'), std::string(64, 'd'), std::string(70, 'e'), "F#20g"};
    std::string content, xobjects, expected;
    std::vector<std::string> objects;
    for (size_t k = 0; k < names.size(); ++k) {
        content += "/" + names[k] + " Do ";
        xobjects += "/" + names[k] + " " + std::to_string(5 + k) + " 0 R ";
        objects.push_back(
            Stream("/Type /XObject /Subtype /Form /BBox [0 0 9 9]", std::to_string(k + 1) + " 0 m"));
        expected += (k == 0 ? "" : "; ") + std::string("q; m ") + std::to_string(k + 1) + " 0; Q";
    }
    EXPECT_EQ(Joined(Read(OnePage(content, "<< /XObject << " + xobjects + ">> >>", objects)).log), expected);
}

TEST(PdfPageReader, FormsApplyTheirMatrixAndResourcesOnlyWhileTheyRun)
{
    // The form draws with the matrix inside q..Q; its own font resolves
    // inside it and the page's after it.
    const std::string pdf = OnePage(
        "/Fm1 Do 1 1 m BT /F1 10 Tf (a) Tj ET", "<< /XObject << /Fm1 5 0 R >> /Font << /F1 6 0 R >> >>",
        {Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 0 0] "
                "/Resources << /Font << /F1 7 0 R >> >>",
                "3 3 m 1 0 0 1 9 9 cm BT /F1 10 Tf (b) Tj ET"),
         "<< /Type /Font /Subtype /Type1 /BaseFont /PageFont /Encoding << /Differences [97 /P] >> >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /FormFont /Encoding << /Differences [98 /F] >> >>"});
    const Recorder r = Read(pdf);
    EXPECT_EQ(Joined(r.log), "q; cm 2 0 0 2 0 0; m 3 3; cm 1 0 0 1 9 9; show; Q; m 1 1; show");
    EXPECT_EQ(r.pieces, std::vector<std::u16string>{u"P"});

    // A form that draws itself is drawn once, and the page goes on.
    bool ok = false;
    const Recorder loop = Read(OnePage("/Fm1 Do 7 7 m", "<< /XObject << /Fm1 5 0 R >> >>",
                                       {Stream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] "
                                               "/Resources << /XObject << /Fm1 5 0 R >> >>",
                                               "1 1 m /Fm1 Do")}),
                               &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Joined(loop.log), "q; m 1 1; Q; m 7 7");

    // A form whose resources are the page's, drawn inside a form with a name
    // of its own, finds the page's object (pdftoppm: FA's X1 blue, FB's X1
    // and the page's red).
    const Recorder nested = Read(
        OnePage("/FA Do /X1 Do", "5 0 R",
                {"<< /XObject << /X1 6 0 R /FA 7 0 R >> >>",
                 Stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "1 1 m"),
                 Stream("/Type /XObject /Subtype /Form /BBox [0 0 300 300] "
                        "/Resources << /XObject << /X1 8 0 R /FB 9 0 R >> >>",
                        "/X1 Do /FB Do"),
                 Stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "2 2 m"),
                 Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources 5 0 R", "/X1 Do")}));
    EXPECT_EQ(Joined(nested.log), "q; q; m 2 2; Q; q; q; m 1 1; Q; Q; Q; q; m 1 1; Q");
}

/// The fill colours of a log, in order.
std::string FillColours(const Recorder& r)
{
    std::vector<std::string> colours;
    for (const std::string& line : r.log)
        if (line.rfind("rgb ", 0) == 0)
            colours.push_back(line);
    return Joined(colours);
}

// The page's /Cs1 paints red, the form's blue.
const char* const kRedCs1 = "[/Indexed /DeviceRGB 0 <FF0000>]";
const char* const kBlueCs1 = "[/Indexed /DeviceRGB 0 <0000FF>]";

TEST(PdfPageReader, Type3GlyphsFindNamesInTheFontsResourcesFirst)
{
    // A form with a /Cs1 of its own paints a square and shows a glyph that
    // paints with /Cs1; the page shows the glyph once more. The glyph takes
    // the font's resources, and the page's when the font has none (pdftoppm
    // and gs for the first two; gs for the third, where pdftoppm takes the
    // form's blue).
    struct Case
    {
        const char* fontResources;
        const char* expected; // form square, glyph in the form, glyph on the page
    };
    for (const Case& c : std::initializer_list<Case>{
             {"/Resources 5 0 R", "rgb 0 0 1; rgb 1 0 0; rgb 1 0 0"},
             {"/Resources << /ColorSpace << /Cs1 [/Indexed /DeviceRGB 0 <00FF00>] >> >>",
              "rgb 0 0 1; rgb 0 1 0; rgb 0 1 0"},
             {"", "rgb 0 0 1; rgb 1 0 0; rgb 1 0 0"},
         }) {
        const Recorder r = Read(OnePage(
            "/FA Do BT /T3 100 Tf 300 100 Td (A) Tj ET", "5 0 R",
            {std::string("<< /ColorSpace << /Cs1 ") + kRedCs1 +
                 " >> /Font << /T3 6 0 R >> /XObject << /FA 8 0 R >> >>",
             std::string(
                 "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                 "/CharProcs << /sq 7 0 R >> /Encoding << /Type /Encoding /Differences [65 /sq] >> "
                 "/FirstChar 65 /LastChar 65 /Widths [1000] ") +
                 c.fontResources + " >>",
             Stream("", "1000 0 d0 /Cs1 cs 0 sc 0 0 1000 1000 re f"),
             Stream(
                 std::string(
                     "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /ColorSpace << /Cs1 ") +
                     kBlueCs1 + " >> /Font << /T3 6 0 R >> >>",
                 "/Cs1 cs 0 sc 0 300 100 100 re f BT /T3 100 Tf 100 100 Td (A) Tj ET")}));
        EXPECT_EQ(FillColours(r), c.expected) << c.fontResources;
    }
}

TEST(PdfPageReader, TextDecoding)
{
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 1 begincodespacerange <0000> <FFFF> "
        "endcodespacerange 2 beginbfrange <0003> <0005> <0041> <0006> <0006> <0061> endbfrange "
        "1 beginbfchar <0041> <00660066> endbfchar end";
    struct Case
    {
        const char* show;
        std::vector<std::u16string> pieces;
        std::vector<double> adjustments;
    };
    const char* const fonts =
        "<< /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 9 0 R /F5 10 0 R /F6 11 0 R /F7 12 0 R >> >>";
    const std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type0 /BaseFont /Mapped /ToUnicode 8 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Plain >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Diff /Encoding << /Differences [65 /x /y 90 /uni0041 /z] "
        ">> >>",
        Stream("", cmap, true),
        "<< /Type /Font /Subtype /TrueType /BaseFont /Tt /Encoding << /Differences [97 /b] >> >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /MacRomanEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding /WinAnsiEncoding "
        "/Differences [65 /B] >> >>"};
    for (const Case& c : std::initializer_list<Case>{
             {"/F1 12 Tf <00030004> Tj", {u"AB"}, {0}},
             {"/F1 12 Tf <0006> Tj", {u"a"}, {0}},
             {"/F2 12 Tf (caf\\351) Tj", {u"caf\u00e9"}, {0}},
             {"/F2 12 Tf [(Hel) -120 (lo)] TJ [(x)] TJ", {u"x"}, {0}},
             {"/F2 12 Tf [(Hel) -120 (lo) 30] TJ", {u"Hel", u"lo"}, {-120, 30}},
             {"/F2 12 Tf [<4869> (!)] TJ", {u"Hi!"}, {0}},
             {"/F3 12 Tf (ABZ[C) Tj", {u"xyAzC"}, {0}},
             {"/F4 12 Tf (ab) Tj", {u"bb"}, {0}}, // a TrueType Encoding dictionary is read, not fatal
             // The named encodings, as pdftotext reads them, also as the base of Differences.
             {"/F5 12 Tf (it\\222s \\223q\\224 a\\226b \\200) Tj",
              {u"it\u2019s \u201cq\u201d a\u2013b \u20ac"},
              {0}},
             {"/F6 12 Tf (caf\\216 \\325) Tj", {u"caf\u00e9 \u2019"}, {0}},
             {"/F7 12 Tf (\\222A\\351) Tj", {u"\u2019B\u00e9"}, {0}},
         }) {
        const Recorder r = Read(OnePage(std::string("BT ") + c.show + " ET", fonts, objects));
        EXPECT_EQ(r.pieces, c.pieces) << c.show;
        EXPECT_EQ(r.adjustments, c.adjustments) << c.show;
    }
}

TEST(PdfPageReader, TextPositioningOperatorsMoveTheLineMatrix)
{
    // Shown text moves the text matrix only through the importer, so every
    // show here starts where the positioning operators put it.
    struct Case
    {
        const char* content;
        std::vector<std::string> shows;
    };
    const std::string font = "<< /Font << /F1 5 0 R >> >>";
    const std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /Plain /FirstChar 72 /LastChar 72 /Widths [722] >>"};
    for (const Case& c : std::initializer_list<Case>{
             {"10 60 Td (H) Tj 0 -30 Td (H) Tj", {"10 60: H/722", "10 30: H/722"}},
             {"1 0 0 1 5 5 Tm 2 3 Td (H) Tj", {"7 8: H/722"}},
             {"2 0 0 2 0 0 Tm 10 10 Td (H) Tj", {"20 20: H/722"}}, // Td is in text space
             {"0 50 Td 14 TL T* (H) Tj T* (H) Tj", {"0 36: H/722", "0 22: H/722"}},
             {"0 50 Td 0 -12 TD (H) Tj T* (H) Tj", {"0 38: H/722", "0 26: H/722"}}, // TD sets the leading
             {"0 50 Td 10 TL (H) ' 3 1 (H) \"", {"0 40: H/722", "0 30: H/722"}},
             {"(H) Tj ET BT 10 TL T* (H) Tj", {"0 0: H/722", "0 -10: H/722"}}, // BT starts the matrices again
         }) {
        const Recorder r = Read(OnePage(std::string("BT /F1 12 Tf ") + c.content + " ET", font, objects));
        EXPECT_EQ(r.shows, c.shows) << c.content;
    }
}

TEST(PdfPageReader, ShownCodesCarryTextWidthsAndAdjustments)
{
    const std::string toUnicode = "1 begincodespacerange <00> <FF> endcodespacerange "
                                  "2 beginbfchar <01> <0054> <02> <0068> endbfchar";
    const std::string japanMap = "1 begincodespacerange <0000> <FFFF> endcodespacerange "
                                 "1 beginbfchar <0022> <65E5> endbfchar";
    const char* const fonts =
        "<< /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 9 0 R /F5 10 0 R /F6 11 0 R /F7 12 0 R >> >>";
    std::string zeros; // codes 50 to 96
    for (int code = 50; code < 97; ++code)
        zeros += " 0";
    const std::vector<std::string> objects = {
        // groff: names from the standard glyph list, widths by code.
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /FirstChar 44 /LastChar 97 /Widths [250 333 "
        "250 278 "
        "500 500" +
            zeros +
            " 444] /Encoding << /Differences [44 "
            "/comma /hyphen /period 48 /zero /one 97 /a] >> >>",
        // Differences and ToUnicode: the map alone decides.
        "<< /Type /Font /Subtype /Type1 /BaseFont /Both /Encoding << /Differences [1 /T /h 84 /w 104 /x] >> "
        "/ToUnicode 8 0 R >>",
        // A Japan1 font whose collection file is not installed keeps its own map.
        "<< /Type /Font /Subtype /Type0 /BaseFont /Jp /Encoding /Identity-H /DescendantFonts [10 0 R] "
        "/ToUnicode 11 0 R >>",
        Stream("", toUnicode),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Names /Encoding << /Differences [65 /quoteright /space "
        "/uni20AC /u1F600 /a.sc /f_i /T_h /notaglyphname /.notdef] >> >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Jp /CIDSystemInfo << /Registry (Adobe) /Ordering "
        "(Japan1) /Supplement 6 >> /DW 1000 /W [34 [500] 40 41 250] >>",
        Stream("", japanMap)};
    struct Case
    {
        const char* show;
        std::string expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"/F1 10 Tf (,-.01a) Tj", "0 0: ,/250 -/333 ./250 0/500 1/500 a/444"},
             {"/F2 10 Tf (\001\002) Tj", "0 0: T/-1 h/-1"},
             {"/F3 10 Tf <00220028> Tj", "0 0: \xE6\x97\xA5/500 (/250"},
             {"/F4 10 Tf (ABCDEFGHI) Tj",
              "0 0: \xE2\x80\x99/-1  /-1 \xE2\x82\xAC/-1 \xF0\x9F\x98\x80/-1 a/-1 fi/-1 Th/-1 "
              "notaglyphname/-1 /-1"},
             {"/F1 10 Tf [-50 (a) 120 (,) 30 -5 () 8 (a) 7] TJ", "0 0: a/444@-50 ,/250@120 a/444@33 @7"},
         }) {
        const Recorder r = Read(OnePage(std::string("BT ") + c.show + " ET", fonts, objects));
        ASSERT_EQ(r.shows.size(), 1u) << c.show;
        EXPECT_EQ(r.shows[0], c.expected) << c.show;
    }
}

TEST(PdfPageReader, ColourSpaces)
{
    struct Case
    {
        const char* content;
        const char* expected;
    };
    const std::string resources = "<< /ColorSpace << /Ix 5 0 R /G 5 0 R /CMYK /DeviceGray /Sp [/Separation "
                                  "/Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                                  "/C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>] >> >>";
    for (const Case& c : std::initializer_list<Case>{
             {"/DeviceRGB cs 0.2 0.4 0.6 sc", "rgb 0.2 0.4 0.6"},
             {"/Ix cs 1 sc 0 scn 9 scn", "rgb 0 1 0; rgb 1 0 0; rgb 0 1 0"},
             {"/Ix cs 0.7 sc", "rgb 0 1 0"}, // the nearest entry, as gs and pdftoppm paint it
             {"/DeviceGray CS 0.5 SC", "RGB 0.5 0.5 0.5"},
             // Resources named as the inline images' abbreviations are the page's own spaces.
             {"/G cs 1 sc", "rgb 0 1 0"},
             {"/CMYK cs 0.5 sc", "rgb 0.5 0.5 0.5"},
         }) {
        EXPECT_EQ(Joined(Read(OnePage(c.content, resources, {"[/Indexed /DeviceRGB 1 <FF000000FF00>]"})).log),
                  c.expected)
            << c.content;
    }
    // A Separation whose tint transform is a referenced, compressed calculator program.
    {
        Recorder calc = Read(OnePage(
            "/Sp cs 1 scn", "<< /ColorSpace << /Sp [/Separation /Spot /DeviceCMYK 5 0 R] >> >>",
            {Stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]", "{pop 0 1 0 0}", true)}));
        ASSERT_EQ(calc.log.size(), 1u);
        double r = 0, g = 0, b = 0;
        (void)CmykToRgb(0, 1, 0, 0, r, g, b);
        EXPECT_EQ(calc.log[0], "rgb " + Recorder::Num(r) + " " + Recorder::Num(g) + " " + Recorder::Num(b));
    }
    // A direct Separation array over CMYK: full tint is magenta.
    Recorder r = Read(OnePage("/Sp cs 1 scn", resources, {"[/Indexed /DeviceRGB 1 <FF000000FF00>]"}));
    ASSERT_EQ(r.log.size(), 1u);
    double red = 0, green = 0, blue = 0;
    (void)CmykToRgb(0, 1, 0, 0, red, green, blue);
    EXPECT_EQ(r.log[0], "rgb " + Recorder::Num(red) + " " + Recorder::Num(green) + " " + Recorder::Num(blue));
}

TEST(PdfPageReader, ColourSpacesThatReachThemselvesAreRefused)
{
    // Each space is its own base, alternate or underlying space, directly or
    // through resource names. The space is not understood: the read goes on
    // and the rectangle is filled in the colour it had, black. The ICC-based
    // space itself is understood and reads its components through its
    // profile; only its alternate is refused.
    struct Case
    {
        const char* what;
        const char* content;
        std::string resources;
        std::vector<std::string> extra;
        bool colourRead = false;
    };
    const char* rect = " 0 0 10 10 re f";
    const std::vector<Case> cases = {
        {"two names naming each other", "/A cs 0.5 sc", "<< /ColorSpace << /A /B /B /A >> >>", {}},
        {"an Indexed base named by itself",
         "/A cs 0 sc",
         "<< /ColorSpace << /A [/Indexed /A 1 <FF000000FF00>] >> >>",
         {}},
        {"an Indexed base referring to itself",
         "/A cs 0.5 scn",
         "<< /ColorSpace << /A 5 0 R >> >>",
         {"[/Indexed 5 0 R 1 <FF000000FF00>]"}},
        {"an ICC profile whose alternate is itself",
         "/A cs 0.5 0.5 0.5 0.5 scn",
         "<< /ColorSpace << /A [/ICCBased 5 0 R] >> >>",
         {Stream("/N 4 /Alternate [/ICCBased 5 0 R]", "abc")},
         true},
        {"a pattern over itself", "/A cs /P scn", "<< /ColorSpace << /A [/Pattern /A] >> >>", {}},
        {"a DeviceN alternate named by itself",
         "/A cs 0.5 scn",
         "<< /ColorSpace << /A [/DeviceN [/X] /A << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>] "
         ">> "
         ">>",
         {}},
        {"a soft mask group in an Indexed space over itself",
         "/G gs",
         "<< /ExtGState << /G << /SMask << /S /Luminosity /G 5 0 R >> >> >> >>",
         {Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency /CS 6 0 R >>",
                 "0 0 5 5 re f"),
          "[/Indexed 6 0 R 0 <00>]"}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const Recorder r = Read(OnePage(std::string(c.content) + rect, c.resources, c.extra), &ok);
        EXPECT_TRUE(ok) << c.what;
        const std::string log = Joined(r.log);
        EXPECT_NE(log.find("re 0 0 10 10; fill 0"), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(log.find("rgb") != std::string::npos, c.colourRead) << c.what << ": " << log;
    }
}

TEST(PdfPageReader, SeparationTintsFollowTheirTintTransform)
{
    // The RGB that pdftoppm -r 72 paints for each tint, in bytes.
    struct Case
    {
        const char* content;
        int rgb[3];
        int tolerance;
    };
    const std::string resources =
        "<< /ColorSpace << /C [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 "
        "0.2] "
        "/C1 [0 0.3 1 0.2] /N 1 >>] /L [/Separation /Spot [/Lab << /WhitePoint [0.9505 1 1.089] >>] << "
        "/FunctionType 2 /Domain [0 1] /C0 [90 0 0] /C1 [50 60 -40] /N 1 >>] >> >>";
    for (const Case& c : std::initializer_list<Case>{
             {"/C cs 0 scn", {211, 210, 210}, 1},
             {"/C cs 0.5 scn", {208, 176, 100}, 1},
             {"/C cs 1 scn", {206, 146, 9}, 1},
             // Lab is converted by a formula of our own, a few steps from poppler's.
             {"/L cs 0 scn", {226, 226, 226}, 4},
             {"/L cs 0.5 scn", {209, 153, 208}, 4},
         }) {
        const Recorder r = Read(OnePage(c.content, resources));
        ASSERT_EQ(r.log.size(), 1u) << c.content;
        double got[3] = {0, 0, 0};
        ASSERT_EQ(std::sscanf(r.log[0].c_str(), "rgb %lf %lf %lf", &got[0], &got[1], &got[2]), 3) << r.log[0];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k] * 255, c.rgb[k], c.tolerance + 0.5) << c.content << " component " << k;
    }
}

TEST(PdfColorSpace, ColorantNamesGiveInksInPercentAndScreenColoursInBytes)
{
    struct Case
    {
        const char* name;
        double rgb[3];
    };
    double c = 0, m = 0, y = 0;
    (void)CmykToRgb(0.15, 1.0, 0.9, 0.1, c, m, y);
    for (const Case& k : std::initializer_list<Case>{
             {"R=237 G=28 B=36", {237 / 255.0, 28 / 255.0, 36 / 255.0}},
             {"R=128 G=0 B=0", {128 / 255.0, 0, 0}},
             {"R=255 G=0 B=0", {1, 0, 0}},
             {"C=15 M=100 Y=90 K=10", {c, m, y}},
         }) {
        PdfSpotColorant colourant;
        ParseColorantName(colourant, k.name);
        EXPECT_NEAR(colourant.color.red, k.rgb[0], 1e-9) << k.name;
        EXPECT_NEAR(colourant.color.green, k.rgb[1], 1e-9) << k.name;
        EXPECT_NEAR(colourant.color.blue, k.rgb[2], 1e-9) << k.name;
    }
}

TEST(PdfPageReader, FunctionsAndShadings)
{
    PdfPageReader reader;
    InitPdfPageReader(reader);
    auto evaluate = [&reader](const std::string& dictionary, double x) {
        PoDoFoDictionaryHolder holder(dictionary);
        std::vector<double> out;
        if (auto f = CreatePdfFunction(holder.Object(), &reader))
            f->Evaluate(&x, out);
        return out;
    };
    const std::string exponential = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0] /N 1 >>";
    EXPECT_EQ(evaluate(exponential, 0.25), (std::vector<double>{0.25, 0.125, 0}));
    EXPECT_EQ(evaluate(exponential, -3), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(evaluate(exponential, 7), (std::vector<double>{1, 0.5, 0}));
    const std::string stitching =
        "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
        "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> "
        "<< /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [20] /N 1 >>] >>";
    EXPECT_EQ(evaluate(stitching, 0.25), std::vector<double>{0.5});
    EXPECT_EQ(evaluate(stitching, 0.5), std::vector<double>{10}); // the bound starts the second
    EXPECT_TRUE(
        evaluate("<< /FunctionType 3 /Domain [0 1] /Bounds [0.2 0.3] /Encode [0 1 0 1] /Functions [] >>", 0)
            .empty()); // Bounds of the wrong length: no function
    // A calculator without a program, or one that never ends, is refused.
    EXPECT_TRUE(evaluate("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", 1).empty());
    std::vector<double> results;
    EXPECT_FALSE(RunPdfCalculatorProgram("1 { 1 pop } loop", results));
    // The input 1 stays below what a program pushes without taking it.
    ASSERT_TRUE(RunPdfCalculatorProgram("1 0.5 0.25 0 0", results));
    EXPECT_EQ(results, (std::vector<double>{1, 0.5, 0.25, 0, 0}));
    ReleasePdfPageReader(reader);

    // One exponential function gives stops at both ends; a stitching one at its bounds.
    const std::string shadings =
        "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function "
        "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> "
        "/Sh2 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " +
        stitching.substr(0, stitching.find("/Functions")) +
        "/Functions [<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
        "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >>] >> >> >> >>";
    const std::string perComponent =
        "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function ["
        "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [0] "
        "/C1 [0] /N 1 >> "
        "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>] >> >> >>";
    const Recorder components = Read(OnePage("/Sh1 sh", perComponent));
    ASSERT_EQ(components.shadings.size(), 1u);
    ASSERT_EQ(components.shadings[0].size(), 2u);
    EXPECT_EQ(components.shadings[0][0].color, 0x0000FFu);
    EXPECT_EQ(components.shadings[0][1].color, 0xFF0000u);

    const Recorder r = Read(OnePage("/Sh1 sh /Sh2 sh", shadings));
    ASSERT_EQ(r.shadings.size(), 2u);
    ASSERT_EQ(r.shadings[0].size(), 2u);
    EXPECT_EQ(r.shadings[0][0].color, 0x0000FFu);
    EXPECT_EQ(r.shadings[0][1].color, 0xFF0000u);
    ASSERT_EQ(r.shadings[1].size(), 3u);
    EXPECT_EQ(r.shadings[1][0].color, 0x0000FFu);
    EXPECT_EQ(r.shadings[1][1].position, 0.5);
    EXPECT_EQ(r.shadings[1][1].color, 0x00FF00u);
    EXPECT_EQ(r.shadings[1][2].color, 0xFF0000u);
}

TEST(PdfPageReader, ImagesDecodeWithinTheirData)
{
    struct Case
    {
        const char* name;
        std::string image;
        std::vector<uint8_t> pixels;
        int depth;
    };
    const std::string smask = " /SMask 6 0 R";
    const std::vector<Case> cases = {
        {"rgb", "/ColorSpace /DeviceRGB /BitsPerComponent 8", {0xFF, 0, 0, 0, 0, 0xFF}, 24},
        {"rgb with soft mask",
         "/ColorSpace /DeviceRGB /BitsPerComponent 8" + smask,
         {0xFF, 0, 0, 0x80, 0, 0, 0xFF, 0xFF},
         32},
        {"cmyk", "/ColorSpace /DeviceCMYK /BitsPerComponent 8", {}, 24},
        {"one bit gray", "/ColorSpace /DeviceGray /BitsPerComponent 1", {0xFF, 0xFF, 0xFF, 0, 0, 0}, 24},
        {"indexed past hival",
         "/ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>] /BitsPerComponent 8",
         {0, 0, 0xFF, 0, 0, 0xFF},
         24},
    };
    const std::vector<std::string> data = {
        std::string("\xFF\0\0\0\0\xFF", 6), std::string("\xFF\0\0\0\0\xFF", 6),
        std::string("\0\0\0\0\0\0\0\xFF", 8), std::string("\x80", 1), std::string("\x01\x07", 2)};
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Recorder r =
            Read(OnePage("/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                         {Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 " + c.image, data[i]),
                          Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray "
                                 "/BitsPerComponent 8",
                                 std::string("\x80\xFF", 2))}));
        ASSERT_EQ(r.images.size(), 1u) << c.name;
        EXPECT_EQ(r.imageDepths[0], c.depth) << c.name;
        if (std::string(c.name) == "cmyk") {
            uint8_t black[3];
            double red = 0, green = 0, blue = 0;
            (void)CmykToRgb(0, 0, 0, 1, red, green, blue);
            black[0] = static_cast<uint8_t>(red * 255 + 0.5);
            black[1] = static_cast<uint8_t>(green * 255 + 0.5);
            black[2] = static_cast<uint8_t>(blue * 255 + 0.5);
            EXPECT_EQ(r.images[0], (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, black[0], black[1], black[2]}));
        } else {
            EXPECT_EQ(r.images[0], c.pixels) << c.name;
        }
    }
    // A JPEG stream comes through the JPEG decoder.
    std::vector<uint8_t> red(8 * 8 * 3);
    for (size_t i = 0; i < red.size(); i += 3)
        red[i] = 255;
    const std::vector<uint8_t> jpeg = EncodeJpeg(8, 8, 24, red.data(), 95, 72, 72, false);
    const Recorder fromJpeg = Read(OnePage(
        "/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
        {Stream(
            "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
            "/Filter /DCTDecode",
            std::string(jpeg.begin(), jpeg.end()))}));
    ASSERT_EQ(fromJpeg.images.size(), 1u);
    ASSERT_EQ(fromJpeg.images[0].size(), 8u * 8 * 3);
    EXPECT_GT(fromJpeg.images[0][3 * 36], 240);
    EXPECT_LT(fromJpeg.images[0][3 * 36 + 1], 20);

    // Data shorter than one row; a soft mask of another size.
    const Recorder shortData = Read(OnePage(
        "/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
        {Stream(
            "/Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
            "ab")}));
    EXPECT_TRUE(shortData.images.empty());
    const Recorder otherMask = Read(OnePage(
        "/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
        {Stream(
             "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8" +
                 smask,
             std::string("\xFF\0\0\0\0\xFF", 6)),
         Stream(
             "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
             "\x80")}));
    // The mask is stretched over the picture (pdftoppm draws a 1 x 1 soft mask of 0 as nothing).
    ASSERT_EQ(otherMask.images.size(), 1u);
    EXPECT_EQ(otherMask.images[0], (std::vector<uint8_t>{0xFF, 0, 0, 0x80, 0, 0, 0xFF, 0x80}));
}

TEST(PdfPageReader, TilingPatternsAreBounded)
{
    auto pattern = [](const std::string& steps, const std::string& cell) {
        return OnePage("/Pattern cs /P1 scn 0 0 m f", "<< /Pattern << /P1 5 0 R >> >>",
                       {Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] " + steps +
                                   " /Resources << /Pattern << /P1 5 0 R >> >>",
                               cell)});
    };
    const Recorder six = Read(pattern("/XStep 10 /YStep 10", "1 2 m"));
    // Each cell is played in a state of its own, moved by its offset in pattern space.
    std::string cells;
    for (const char* offset : {"0 0", "10 0", "20 0", "0 10", "10 10", "20 10"})
        cells += std::string("q; cm 1 0 0 1 ") + offset + "; m 1 2; Q; ";
    EXPECT_EQ(Joined(six.log), "m 0 0; fill 0; " + cells + "painted");
    EXPECT_EQ(Joined(Read(pattern("/XStep 0 /YStep 10", "1 2 m")).log), "m 0 0; fill 0; refused");
    EXPECT_EQ(Joined(Read(pattern("/XStep 0.0001 /YStep 0.0001", "1 2 m")).log), "m 0 0; fill 0; refused");
}

TEST(PdfPageReader, PatternCellsFindNamesInTheirOwnResourcesFirst)
{
    // The pattern's resources are the page's, whose /Cs1 is red; it fills a
    // rectangle inside a form whose /Cs1 is blue, and then one on the page.
    // pdftoppm and gs paint both fills red.
    const Recorder r = Read(OnePage(
        "/FA Do /Pattern cs /P1 scn 300 100 100 100 re f", "5 0 R",
        {std::string("<< /ColorSpace << /Cs1 ") + kRedCs1 +
             " >> /Pattern << /P1 6 0 R >> /XObject << /FA 7 0 R >> >>",
         Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources "
                "5 0 R",
                "/Cs1 cs 0 sc 0 0 10 10 re f"),
         Stream(std::string(
                    "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /ColorSpace << /Cs1 ") +
                    kBlueCs1 + " >> /Pattern << /P1 6 0 R >> >>",
                "/Cs1 cs 0 sc 0 300 100 100 re f /Pattern cs /P1 scn 100 100 100 100 re f")}));
    // Six cells for each fill, as the recorder paints 25 x 15.
    std::string red;
    for (int cell = 0; cell < 12; ++cell)
        red += "; rgb 1 0 0";
    EXPECT_EQ(FillColours(r), "rgb 0 0 1" + red);
}

} // namespace

namespace {

TEST(PdfPageReader, InlineImagesAreDrawn)
{
    // Inline images, as ghostscript writes small pictures, are drawn as image XObjects are, with their
    // abbreviated keys, colour spaces and filter names.
    for (const std::string& content :
         {std::string("BI /W 2 /H 1 /CS /RGB /BPC 8 ID ") + std::string("\xFF\0\0\0\0\xFF", 6) + "\nEI",
          std::string("q BI /Width 2 /H 1 /CS /DeviceRGB /BPC 8 /F /AHx ID FF0000 0000FF> EI Q")}) {
        const Recorder inlineImage = Read(OnePage(content));
        ASSERT_EQ(inlineImage.images.size(), 1u) << content;
        EXPECT_EQ(inlineImage.images[0], (std::vector<uint8_t>{0xFF, 0, 0, 0, 0, 0xFF})) << content;
    }
    // An abbreviated Indexed space over an abbreviated base; a name that is a resource of the page names it.
    for (const auto& [content, resources] : std::initializer_list<std::pair<std::string, std::string>>{
             {"BI /W 2 /H 1 /CS [/I /RGB 2 <00FF00FF00000000FF>] /BPC 8 ID \x01\x02\nEI", "<< >>"},
             {"BI /W 2 /H 1 /CS /G /BPC 8 ID \x01\x02\nEI",
              "<< /ColorSpace << /G [/Indexed /DeviceRGB 2 <00FF00FF00000000FF>] >> >>"}}) {
        const Recorder indexed = Read(OnePage(content, resources));
        ASSERT_EQ(indexed.images.size(), 1u) << content;
        EXPECT_EQ(indexed.images[0], (std::vector<uint8_t>{0xFF, 0, 0, 0, 0, 0xFF})) << content;
    }
    // Operators after the picture see none of its entries.
    EXPECT_EQ(Joined(Read(OnePage("BI /W 1 /H 1 /CS /G /BPC 8 ID \x80\nEI 5 6 m")).log), "m 5 6");
}

TEST(PdfPageReader, StencilMasksPaintOnlyWhereTheirSamplesAreZero)
{
    // Samples 0 then 1: the first pixel is painted with the fill colour, the second shows what lies below;
    // Decode [1 0] paints the ones instead.
    for (const auto& [decode, painted] :
         std::initializer_list<std::pair<const char*, size_t>>{{"", 0}, {"/Decode [1 0]", 1}}) {
        const Recorder stencil = Read(
            OnePage("1 0 0 rg /Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                    {Stream(std::string("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true "
                                        "/BitsPerComponent 1 ") +
                                decode,
                            "\x40")}));
        ASSERT_EQ(stencil.images.size(), 1u) << decode;
        ASSERT_EQ(stencil.imageDepths[0], 32) << decode;
        ASSERT_EQ(stencil.images[0].size(), 8u) << decode;
        const uint8_t* px = stencil.images[0].data() + 4 * painted;
        EXPECT_EQ(std::vector<uint8_t>(px, px + 4), (std::vector<uint8_t>{0xFF, 0, 0, 0xFF})) << decode;
        EXPECT_EQ(stencil.images[0][4 * (1 - painted) + 3], 0x00) << decode;
    }
}

TEST(PdfPageReader, SampledFunctionsGiveTheirSamples)
{
    // A blue to yellow table of two samples gives blue at the start and yellow at the end.
    const Recorder r =
        Read(OnePage("/Sh1 sh",
                     "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                     "/Function 5 0 R >> >> >>",
                     {Stream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [2] /BitsPerSample 8",
                             std::string("\0\0\xFF\xFF\xFF\0", 6))}));
    ASSERT_EQ(r.shadings.size(), 1u);
    ASSERT_GE(r.shadings[0].size(), 2u);
    EXPECT_EQ(r.shadings[0].front().color, 0xFF0000u); // blue, 0x00BBGGRR
    EXPECT_EQ(r.shadings[0].back().color, 0x00FFFFu);  // yellow
}

TEST(PdfPageReader, ImageDecodeArraysMapTheirSamples)
{
    // Two pixels each; the expected pixels are pdftoppm's for the same images.
    struct Case
    {
        const char* name;
        std::string entries;
        std::string data;
        std::vector<uint8_t> pixels;
    };
    const Case cases[] = {
        {"gray inverted",
         "/ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]",
         std::string("\0\xFF", 2),
         {0xFF, 0xFF, 0xFF, 0, 0, 0}},
        {"gray halved",
         "/ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [0 0.5]",
         std::string("\0\xFF", 2),
         {0, 0, 0, 0x80, 0x80, 0x80}},
        {"rgb red inverted",
         "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [1 0 0 1 0 1]",
         std::string("\0\0\0\xFF\0\0", 6),
         {0xFF, 0, 0, 0, 0, 0}},
        {"cmyk inverted",
         "/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Decode [1 0 1 0 1 0 1 0]",
         std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"indexed swapped",
         "/ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>] /BitsPerComponent 1 /Decode [1 0]",
         std::string("\x40", 1),
         {0, 0, 0xFF, 0xFF, 0, 0}},
    };
    for (const Case& c : cases) {
        const Recorder r =
            Read(OnePage("/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                         {Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 " + c.entries, c.data)}));
        ASSERT_EQ(r.images.size(), 1u) << c.name;
        EXPECT_EQ(r.images[0], c.pixels) << c.name;
    }
    // An RGB JPEG with Decode [1 0 1 0 1 0] comes in as its negative.
    std::vector<uint8_t> white(8 * 8 * 3, 255);
    const std::vector<uint8_t> jpeg = EncodeJpeg(8, 8, 24, white.data(), 95, 72, 72, false);
    const Recorder fromJpeg =
        Read(OnePage("/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                     {Stream("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
                             "/BitsPerComponent 8 /Decode [1 0 1 0 1 0] /Filter /DCTDecode",
                             std::string(jpeg.begin(), jpeg.end()))}));
    ASSERT_EQ(fromJpeg.images.size(), 1u);
    EXPECT_LT(fromJpeg.images[0][3 * 36], 10);

    // A CMYK JPEG of full magenta that ghostscript wrote, stored inverted, with its Adobe marker taken out:
    // the Decode [1 0 1 0 1 0 1 0] turns it the right way round (pdftoppm: 236,0,139); without it, it is
    // dark.
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    std::ifstream file(std::string(source != nullptr ? source : ".") +
                           "/tests/formats/pdf/data/gs-cmyk-no-adobe-marker.jpg",
                       std::ios::binary);
    const std::string plain((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(plain.empty());
    for (const auto& [decode, magenta] : std::initializer_list<std::pair<std::string, bool>>{
             {"", false}, {" /Decode [1 0 1 0 1 0 1 0]", true}}) {
        const Recorder cmyk = Read(OnePage("/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                                           {Stream("/Type /XObject /Subtype /Image /Width 8 /Height 8 "
                                                   "/ColorSpace /DeviceCMYK /BitsPerComponent 8 "
                                                   "/Filter /DCTDecode" +
                                                       decode,
                                                   plain)}));
        ASSERT_EQ(cmyk.images.size(), 1u) << decode;
        const uint8_t* px = &cmyk.images[0][3 * 36];
        if (magenta) {
            // The JPEG codec's own conversion of the ink gives a purer magenta than pdftoppm's.
            EXPECT_GT(px[0], 200) << decode;
            EXPECT_LT(px[1], 40) << decode;
            EXPECT_GT(px[2], 120) << decode;
        } else {
            EXPECT_LT(px[0] + px[1] + px[2], 3 * 40) << decode;
        }
    }
}

TEST(PdfPageReader, ImageMasksLeaveTheirMaskedPixelsTransparent)
{
    // A red and a blue pixel. Masked pixels get alpha 0, as pdftoppm leaves the page white there: a colour
    // key over raw samples (also 16-bit ones), a stencil stream of the same or another size (its painting
    // samples keep the picture, 0 unless its Decode is [1 0]), and a soft mask that wins over a Mask.
    struct Case
    {
        const char* name;
        std::string entries;
        std::string data;
        std::vector<uint8_t> pixels;
    };
    const std::string rgb = "/ColorSpace /DeviceRGB /BitsPerComponent 8 ";
    const std::string redBlue("\xFF\0\0\0\0\xFF", 6);
    const std::vector<uint8_t> keepRed = {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0};
    const std::vector<uint8_t> keepBlue = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    const Case cases[] = {
        {"colour key", rgb + "/Mask [0 0 0 0 250 255]", redBlue, keepRed},
        {"colour key outside",
         rgb + "/Mask [0 0 1 255 250 255]",
         redBlue,
         {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF}},
        {"colour key 16 bit",
         "/ColorSpace /DeviceGray /BitsPerComponent 16 /Mask [256 256]",
         std::string("\x01\x00\x02\x00", 4),
         {1, 1, 1, 0, 2, 2, 2, 0xFF}},
        {"stencil", rgb + "/Mask 6 0 R", redBlue, keepRed},
        {"stencil inverted", rgb + "/Mask 7 0 R", redBlue, keepBlue},
        {"stencil of another size", rgb + "/Mask 8 0 R", redBlue, keepRed},
        {"soft mask first", rgb + "/SMask 9 0 R /Mask [0 255 0 255 0 255]", redBlue, keepBlue},
    };
    for (const Case& c : cases) {
        const Recorder r = Read(
            OnePage("/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                    {Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 " + c.entries, c.data),
                     Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true", "\x40"),
                     Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true /Decode [1 0]",
                            "\x40"),
                     Stream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /ImageMask true", "\x30\x30"),
                     Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray "
                            "/BitsPerComponent 8",
                            std::string("\0\xFF", 2))}));
        ASSERT_EQ(r.images.size(), 1u) << c.name;
        EXPECT_EQ(r.imageDepths[0], 32) << c.name;
        EXPECT_EQ(r.images[0], c.pixels) << c.name;
    }
}

/// The colour a straight blend between the stops gives at t, as a renderer draws it.
std::array<double, 3> ColourAt(const std::vector<PdfGradientStop>& stops, double t)
{
    auto channels = [](uint32_t c) {
        return std::array<double, 3>{double(c & 0xFF), double((c >> 8) & 0xFF), double((c >> 16) & 0xFF)};
    };
    if (t <= stops.front().position)
        return channels(stops.front().color);
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t > stops[i].position)
            continue;
        const double f = (t - stops[i - 1].position) / (stops[i].position - stops[i - 1].position);
        const auto a = channels(stops[i - 1].color), b = channels(stops[i].color);
        return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
    }
    return channels(stops.back().color);
}

TEST(PdfPageReader, ShadingStopsFollowTheirFunctions)
{
    struct Case
    {
        const char* name;
        std::string function; ///< object 5
        double t;
        std::array<double, 3> rgb; ///< by hand
    };
    const std::string sampled =
        Stream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [3] /BitsPerSample 8",
               std::string("\xFF\0\0\0\xFF\0\0\0\xFF", 9));
    const std::string reversed =
        "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [1 0 0 1] /Functions ["
        "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
        "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 1] /C1 [1 1 0] /N 1 >>] >>";
    const Case cases[] = {
        // Red, green, blue in three samples: green in the middle.
        {"sampled", sampled, 0.5, {0, 255, 0}},
        {"sampled", sampled, 0.25, {127.5, 127.5, 0}},
        // Black to white with N 3: 0.5^3 * 255 at the middle.
        {"cubic",
         "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 3 >>",
         0.5,
         {31.9, 31.9, 31.9}},
        // The first piece runs from green back to red: near its end it is nearly red, then the second starts
        // blue.
        {"reversed", reversed, 0.45, {229.5, 25.5, 0}},
        {"reversed", reversed, 0.25, {127.5, 127.5, 0}},
        {"reversed", reversed, 0.75, {127.5, 127.5, 127.5}},
    };
    for (const Case& c : cases) {
        const Recorder r = Read(OnePage("/Sh1 sh",
                                        "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB "
                                        "/Coords [0 0 100 0] /Function 5 0 R >> >> >>",
                                        {c.function}));
        ASSERT_EQ(r.shadings.size(), 1u) << c.name;
        const auto rgb = ColourAt(r.shadings[0], c.t);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rgb[k], c.rgb[k], 2.0) << c.name << " at " << c.t << " channel " << k;
    }
}

TEST(PdfPageReader, CalculatorFunctionsInShadingsFollowTheirInput)
{
    // A shading whose function is a calculator program keeps only the colour at t = 1 (solid blue).
    // { dup 1 exch sub 0 3 -1 roll } gives (1 - t, 0, t): by hand (191.25, 0, 63.75) at 0.25 and
    // (63.75, 0, 191.25) at 0.75; pdftoppm draws red to blue.
    const auto check = [](const std::string& where) {
        const Recorder r = Read(OnePage("/Sh1 sh",
                                        "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB "
                                        "/Coords [0 0 100 0] /Function 5 0 R >> >> >>",
                                        {Stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]",
                                                "{ dup 1 exch sub 0 3 -1 roll }")}));
        ASSERT_EQ(r.shadings.size(), 1u) << where;
        for (const auto& [t, red, blue] :
             {std::array<double, 3>{0.25, 191.25, 63.75}, {0.75, 63.75, 191.25}}) {
            const auto rgb = ColourAt(r.shadings[0], t);
            EXPECT_NEAR(rgb[0], red, 2.0) << where << " at " << t;
            EXPECT_NEAR(rgb[1], 0, 2.0) << where << " at " << t;
            EXPECT_NEAR(rgb[2], blue, 2.0) << where << " at " << t;
        }
    };
    check("classic locale");

    // The program's inputs are written as text: a decimal-comma locale must
    // not turn them into names the program cannot compute with.
    GermanLocale german;
    ASSERT_TRUE(german.Active()) << "no German locale can be built here: is the locales package installed?";
    char decimal[8];
    std::snprintf(decimal, sizeof decimal, "%.1f", 2.5);
    ASSERT_STREQ(decimal, "2,5"); // the locale is really in force
    check("decimal-comma locale");
}

TEST(PdfPageReader, ShadingStopsTakeTheColoursOfTheirSpace)
{
    // Each stop is the colour a fill of the same space and values gives; every stop was white for these
    // spaces. Magenta at full tint is (236, 0, 140) as pdftoppm draws it; the Lab ends are worked by hand
    // from the white point (pdftoppm: 228, 19, 122 and 0, 146, 117); the Indexed ends are its table's.
    struct Case
    {
        const char* name;
        std::string space;
        std::string function;
        std::vector<std::pair<double, std::array<double, 3>>> colours; ///< t, RGB
    };
    const std::string zeroToOne = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
    const std::string toMagenta = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>";
    const Case cases[] = {
        {"separation over CMYK",
         "[/Separation /Spot1 /DeviceCMYK " + toMagenta + "]",
         zeroToOne,
         {{0, {255, 255, 255}}, {1, {236, 0, 140}}}},
        {"separation over RGB",
         "[/Separation /Spot1 /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>]",
         zeroToOne,
         {{0, {255, 255, 255}}, {0.5, {255, 127.5, 127.5}}, {1, {255, 0, 0}}}},
        {"devicen spot",
         "[/DeviceN [/Spot1] /DeviceCMYK " + toMagenta + "]",
         zeroToOne,
         {{0, {255, 255, 255}}, {1, {236, 0, 140}}}},
        {"lab",
         "[/Lab << /WhitePoint [0.9505 1.0 1.089] >>]",
         "<< /FunctionType 2 /Domain [0 1] /C0 [50 80 0] /C1 [50 -80 0] /N 1 >>",
         {{0, {232.4, 0, 122.1}}, {1, {0, 146.8, 117.1}}}},
        // pdftoppm turns from red to blue half-way, at the nearest entry.
        {"indexed",
         "[/Indexed /DeviceRGB 1 <FF00000000FF>]",
         zeroToOne,
         {{0, {255, 0, 0}}, {0.25, {255, 0, 0}}, {0.75, {0, 0, 255}}, {1, {0, 0, 255}}}},
    };
    for (const Case& c : cases) {
        const Recorder r =
            Read(OnePage("/Sh1 sh", "<< /Shading << /Sh1 << /ShadingType 2 /ColorSpace " + c.space +
                                        " /Coords [0 0 100 0] /Function " + c.function + " >> >> >>"));
        ASSERT_EQ(r.shadings.size(), 1u) << c.name;
        ASSERT_FALSE(r.shadings[0].empty()) << c.name;
        for (const auto& [t, rgb] : c.colours) {
            const auto got = ColourAt(r.shadings[0], t);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], rgb[k], 1.5) << c.name << " at " << t << " channel " << k;
        }
    }
}

TEST(PdfPageReader, SeparationAndDeviceNImagesTakeTheirTintTransform)
{
    // Separation and DeviceN pictures ignore the tint transform: an ink whose name gives no colour
    // comes in dark gray, and a red spot over DeviceRGB through the ink table as (238, 42, 49).
    // Samples 255 and 128 of a spot that the transform maps from white to red: pdftoppm gives
    // (255, 0, 0) and (255, 127, 127).
    const std::string transform = "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1 >>";
    for (const char* space :
         {"[/Separation /Spot /DeviceRGB 6 0 R]", "[/DeviceN [/Spot1] /DeviceRGB 6 0 R]"}) {
        const Recorder r = Read(OnePage(
            "/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
            {Stream(std::string("/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
                                "/ColorSpace ") +
                        space,
                    std::string("\xFF\x80", 2)),
             transform}));
        ASSERT_EQ(r.images.size(), 1u) << space;
        ASSERT_EQ(r.imageDepths[0], 24) << space;
        const std::vector<uint8_t> expected = {0xFF, 0, 0, 0xFF, 0x7F, 0x7F};
        ASSERT_EQ(r.images[0].size(), expected.size()) << space;
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_NEAR(r.images[0][k], expected[k], 1) << space << " byte " << k;
    }
}

TEST(PdfPageReader, ADeviceNPictureRunsItsCalculatorForEveryColourant)
{
    // Two colourants through { exch 0 0 } into DeviceCMYK: (Cyan 0, Spot2 1) is cyan, (1, 0) magenta. A
    // program of two inputs did not even run once, so the inks mixed without it. pdftoppm gives (0, 173, 239)
    // and (236, 0, 140), the ink table's colours.
    const Recorder r = Read(
        OnePage("/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                {Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace "
                        "[/DeviceN [/Cyan /Spot2] /DeviceCMYK 6 0 R]",
                        std::string("\x00\xFF\xFF\x00", 4)),
                 Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ exch 0 0 }")}));
    ASSERT_EQ(r.images.size(), 1u);
    const std::vector<uint8_t> expected = {0, 173, 239, 236, 0, 140};
    ASSERT_EQ(r.images[0].size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(r.images[0][k], expected[k], 2) << "byte " << k;
}

TEST(PdfPageReader, LabPicturesAreDrawn)
{
    // A Lab picture had no decoder and came in empty. L 50 a 80 b 0, then L 100: pdftoppm gives (233, 0, 123)
    // and white.
    const Recorder r = Read(
        OnePage("/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                {Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace "
                        "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>]",
                        std::string("\x80\xD0\x80\xFF\x80\x80", 6))}));
    ASSERT_EQ(r.images.size(), 1u);
    const std::vector<uint8_t> expected = {233, 0, 123, 255, 255, 255};
    ASSERT_EQ(r.images[0].size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(r.images[0][k], expected[k], 2) << "byte " << k;
}

TEST(PdfPageReader, CcittFaxPicturesAreDecoded)
{
    // Two rows of eight black pixels in Group 4 fax code (K -1): a horizontal run of 0 white and 8 black, a
    // vertical step of 0 for the second row, then the end-of-block mark. pdftoppm draws it black all over.
    const Recorder r = Read(OnePage(
        "/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
        {Stream("/Type /XObject /Subtype /Image /Width 8 /Height 2 /ColorSpace /DeviceGray "
                "/BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 /Rows 2 >>",
                std::string("\x26\xA2\xE0\x02\x00\x20", 6))}));
    ASSERT_EQ(r.images.size(), 1u);
    ASSERT_FALSE(r.images[0].empty());
    for (size_t k = 0; k < r.images[0].size(); ++k)
        EXPECT_EQ(r.images[0][k], 0) << "byte " << k;
}

std::string FromHex(std::string_view hex)
{
    std::string bytes;
    for (size_t k = 0; k + 1 < hex.size(); k += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16)));
    return bytes;
}

/// The rows of a drawn RGB picture, 1 for a dark pixel.
std::string DarkPixels(const std::vector<uint8_t>& rgb, size_t width)
{
    std::string rows;
    for (size_t at = 0; at + 2 < rgb.size(); at += 3) {
        if (at > 0 && at / 3 % width == 0)
            rows += ' ';
        rows += rgb[at] < 128 ? '1' : '0';
    }
    return rows;
}

TEST(PdfPageReader, FaxAndJbig2PicturesFollowTheirParameters)
{
    // A 16 x 6 picture coded by ghostscript's CCITTFaxEncode with each set of parameters, and (last) its
    // Group 4 code as the MMR generic region of a JBIG2 page made by hand. pdftoppm draws every one so.
    const std::string picture = "1111000000000001 1000000011110001 1000000011110001 0000111100000000 "
                                "0000111100000000 1010101010101010";
    std::string inverted = picture;
    for (char& c : inverted)
        c = c == '1' ? '0' : c == '0' ? '1' : c;
    const std::string truncated = picture.substr(0, picture.rfind(' ')) + " 0000000000000000";
    const std::string g4 = "26ad608fbff130df26a82287044744744744741280080080";
    struct Case
    {
        const char* parameters;
        const char* code;
        const std::string& pixels;
    };
    const Case cases[] = {
        {"/K -1", g4.c_str(), picture},
        {"/K -1 /EndOfBlock false", "26ad608fbff130df26a82287044744744744741280", picture},
        // Black as 1 bits: the samples are the other way round, and DeviceGray draws them so.
        {"/K -1 /BlackIs1 true", g4.c_str(), inverted},
        {"/K 0", "356846abdc2355ee15b9db99aa1d0e8743a1d0e87438008008008008008008", picture},
        {"/K 0 /EndOfLine true",
         "001356840026abdc2001355ee1000db9800db98009aa1d0e8743a1d0e87438008008008008008008", picture},
        {"/K 0 /EncodedByteAlign true",
         "356840355ee100355ee100b730b7303543a1d0e8743a1d0e87001001001001001001", picture},
        {"/K 2 /EndOfLine true",
         "0019ab42001411f7800cd57b84002130d800edcc0044d50450e088e88e88e88e825001800c006003001800c0", picture},
        // Data that breaks off in the last row keeps the rows before it; pdftoppm leaves the rest white.
        {"/K -1", "26ad608fbff130df26", truncated},
        {nullptr,
         "000000003000010000001300000010000000060000000000000000000000000000012600010000002a00000010000000060"
         "000"
         "000000000000000126ad608fbff130df26a82287044744744744741280080080",
         picture},
    };
    for (const Case& c : cases) {
        const std::string filter =
            c.parameters != nullptr
                ? "/Filter /CCITTFaxDecode /DecodeParms << /Columns 16 " + std::string(c.parameters) + " >>"
                : "/Filter /JBIG2Decode";
        const std::string what = c.parameters != nullptr ? c.parameters : "JBIG2";
        const Recorder r = Read(OnePage("/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                                        {Stream("/Type /XObject /Subtype /Image /Width 16 /Height 6 "
                                                "/ColorSpace /DeviceGray /BitsPerComponent 1 " +
                                                    filter,
                                                FromHex(c.code))}));
        ASSERT_EQ(r.images.size(), 1u) << what;
        EXPECT_EQ(DarkPixels(r.images[0], 16), c.pixels) << what;
    }
    // Codes the fax decoder cannot follow leave the picture out instead of drawing noise: Group 4 rows on
    // byte boundaries, and mixed rows without end-of-line codes (pdftoppm draws the latter blank).
    for (const auto& [parameters, code] : std::initializer_list<std::pair<const char*, const char*>>{
             {"/K -1 /EncodedByteAlign true", "26ad40823ef0fc130d80e026a82287044744744744741280001001"},
             {"/K 2", "35685047de6abdc2130ddb9935411438223a23a23a23a094006003001800c0060030"}}) {
        const Recorder r = Read(OnePage("/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
                                        {Stream("/Type /XObject /Subtype /Image /Width 16 /Height 6 "
                                                "/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter "
                                                "/CCITTFaxDecode /DecodeParms << /Columns 16 " +
                                                    std::string(parameters) + " >>",
                                                FromHex(code))}));
        EXPECT_TRUE(r.images.empty()) << parameters;
    }
}

TEST(PdfPageReader, JpegTwoThousandPicturesAreDecoded)
{
    // Lossless files from opj_compress: a JP2 file of 4 x 2 RGB pixels whose dictionary names no colour
    // space, and a bare code stream of 3 x 2 gray pixels. pdftoppm draws exactly these samples.
    const std::string jp2 =
        "0000000c6a5020200d0a870a00000014667479706a703220000000006a7032200000002d6a70326800000016696864720000"
        "0002"
        "000000040003070700000000000f636f6c7201000000000010000000ab6a703263ff4fff51002f0000000000040000000200"
        "0000"
        "0000000000000000040000000200000000000000000003070101070101070101ff52000c00000001010004040001ff5c0004"
        "4040"
        "ff640025000143726561746564206279204f70656e4a5045472076657273696f6e20322e352e30ff90000a00000000003300"
        "01ff"
        "93df80500c38666809489aae170ddf80480e17f62ab6655d203fdf804802e440c96cd6935cbfffd9";
    const std::string j2k = "ff4fff51002900000000000300000002000000000000000000000003000000020000000000000000"
                            "0001070101ff52000c000000"
                            "01000004040001ff5c00044040ff640025000143726561746564206279204f70656e4a5045472076"
                            "657273696f6e20322e352e30"
                            "ff90000a0000000000180001ff93df803807c538c4898379ffd9";
    const Recorder rgb = Read(OnePage(
        "/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
        {Stream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /Filter /JPXDecode", FromHex(jp2))}));
    ASSERT_EQ(rgb.images.size(), 1u);
    EXPECT_EQ(rgb.images[0], (std::vector<uint8_t>{255, 0, 0, 0,   255, 0,  0,  0,   255, 255, 255, 255,
                                                   0,   0, 0, 128, 64,  32, 10, 200, 90,  250, 250, 0}));
    // Through a filter before it, and with the gray space of the dictionary.
    const Recorder gray = Read(OnePage(
        "/Im1 Do", "<< /XObject << /Im1 5 0 R >> >>",
        {Stream(
            "/Type /XObject /Subtype /Image /Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 "
            "/Filter [/AHx /JPXDecode]",
            j2k + ">")}));
    ASSERT_EQ(gray.images.size(), 1u);
    EXPECT_EQ(gray.images[0], (std::vector<uint8_t>{0, 0, 0, 60, 60, 60, 120, 120, 120, 180, 180, 180, 240,
                                                    240, 240, 255, 255, 255}));
}

TEST(PdfPageReader, FilesWithABrokenCrossReferenceTableOpen)
{
    // A file whose cross-reference offsets are off (bytes before the header, offsets a few bytes out, a
    // wrong startxref) has no pages; pdftoppm rebuilds the table and draws each of these.
    const std::string good = OnePage("1 0 0 rg 20 20 m 180 20 l 100 180 l f");
    std::string shifted = good;
    const size_t table = shifted.find("xref\n0 ");
    for (size_t at = shifted.find(" 00000 n", table); at != std::string::npos;
         at = shifted.find(" 00000 n", at + 1)) {
        const long offset = std::stol(shifted.substr(at - 10, 10)) + 3;
        char digits[24];
        std::snprintf(digits, sizeof digits, "%010ld", offset);
        shifted.replace(at - 10, 10, digits);
    }
    std::string start = good;
    const size_t startxref = start.rfind("startxref\n");
    start = start.substr(0, startxref) + "startxref\n" + std::to_string(table + 10) + "\n%%EOF\n";
    for (const auto& [name, bytes] : std::initializer_list<std::pair<const char*, std::string>>{
             {"leading bytes", "\r\n\r\n" + good}, {"offsets", shifted}, {"startxref", start}}) {
        PdfPageReader reader;
        InitPdfPageReader(reader);
        EXPECT_EQ(GetPdfPageCount(reader, Write("broken.pdf", bytes)), 1) << name;
        ReleasePdfPageReader(reader);
    }
}

} // namespace
