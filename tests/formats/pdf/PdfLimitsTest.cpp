// The PDF reader against hostile files, and its stream filters: every
// standard filter it removes, within what one import may take.

#include "formats/pdf/ImporterPdf.h"
#include "formats/pdf/PdfFixture.h"
#include "formats/svgpdf/pdfreader/PdfFilters.h"
#include "model/object/Object.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A text literal handed in here ends at its first zero byte, because it becomes a std::string on
// the way. Data that holds zeros is therefore written as a list of numbers in the cases below.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Gives zlib-wrapped data, the form FlateDecode expects.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
    // compress takes the capacity in size and leaves the real length there. Without this cut the
    // encoded data would end in unused zero bytes.
    out.resize(size);
    return out;
}

// Predictor 1 means no prediction, so only the Flate case with PNG rows sets it and the columns.
// Names carry no leading slash and may be the full or the short form.
PdfFilterStep Step(const char* name, int predictor = 1, int columns = 1)
{
    PdfFilterStep step;
    step.name = name;
    step.predictor = predictor;
    step.columns = columns;
    return step;
}

} // namespace

TEST(PdfFilters, EveryStandardFilterDecodes)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> encoded;
        // Applied from first to last, each one on the output of the one before.
        std::vector<PdfFilterStep> filters;
        std::vector<uint8_t> decoded;
    };
    // Worked by hand: in the hex case the lone 7 is read as 70, a "p". In run length, 2 copies the
    // next 3 bytes, 254 repeats one byte 257 - 254 = 3 times, and 128 ends the data, so the "y"
    // after it is ignored. With the Up predictor each row starts with the tag 2 and adds the row
    // above: 1 2 3, then 1+1 2+1 3+1 = 2 3 4. In the chain, the hex gives 0 "A" 255 "B" 128, which
    // is one copied "A" and two "B".
    const std::vector<Case> cases = {
        {"hex, an odd last digit", Bytes("48 65 6c6C6f7>"), {Step("AHx")}, Bytes("Hellop")},
        {"ASCII85 with a short last group",
         Bytes("87cURD]i,\"Ebo7~>"),
         {Step("ASCII85Decode")},
         Bytes("Hello World")},
        {"ASCII85 z", Bytes("z~>"), {Step("A85")}, {0, 0, 0, 0}},
        {"run length: a copy, a repeat, the end",
         {2, 'a', 'b', 'c', 254, 'x', 128, 'y'},
         {Step("RunLengthDecode")},
         Bytes("abcxxx")},
        // The example of the PDF reference.
        {"LZW",
         {0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01},
         {Step("LZWDecode")},
         {45, 45, 45, 45, 45, 65, 45, 45, 45, 66}},
        {"Flate with the PNG Up predictor",
         Deflate({2, 1, 2, 3, 2, 1, 1, 1}),
         {Step("FlateDecode", 12, 3)},
         {1, 2, 3, 2, 3, 4}},
        {"a chain: hex, then run length", Bytes("00 41 FF 42 80>"), {Step("AHx"), Step("RL")}, Bytes("ABB")},
    };
    for (const Case& c : cases) {
        PdfImportBudget budget;
        std::vector<uint8_t> out;
        EXPECT_EQ(DecodePdfFilters(c.encoded.data(), c.encoded.size(), c.filters, budget, out),
                  PdfFilterResult::Decoded)
            << c.what;
        EXPECT_EQ(out, c.decoded) << c.what;
    }

    // JPEG data is left for the JPEG codec; filters without a decoder say so.
    PdfImportBudget budget;
    std::vector<uint8_t> out;
    const std::vector<uint8_t> jpeg = Bytes("FFD8FF>");
    // The hex step ahead of DCTDecode is still carried out, so the output holds the raw JPEG bytes
    // and not their hex text.
    EXPECT_EQ(DecodePdfFilters(jpeg.data(), jpeg.size(), {Step("AHx"), Step("DCTDecode")}, budget, out),
              PdfFilterResult::StoppedAtDct);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF}));
    EXPECT_EQ(DecodePdfFilters(jpeg.data(), jpeg.size(), {Step("Crypt")}, budget, out),
              PdfFilterResult::Unsupported);
}

TEST(PdfFilters, DecodingStopsAtTheBudget)
{
    // One MiB of zeros packs into about a kilobyte, so the input's size says nothing about what it
    // will take.
    const std::vector<uint8_t> zeros = Deflate(std::vector<uint8_t>(1 << 20, 0));
    PdfImportBudget budget;
    // The field counts what is already used. This leaves 512 KiB, half of what the stream decodes
    // to, so the limit is met in the middle of decoding.
    budget.bytes = PdfImportBudget::kMaxBytes - (1 << 19);
    std::vector<uint8_t> out;
    // Running out of budget is reported by an exception, not by a PdfFilterResult value.
    EXPECT_THROW((void)DecodePdfFilters(zeros.data(), zeros.size(), {Step("Fl")}, budget, out), PdfTooLarge);
}

TEST(PdfImportLimits, HostileFilesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* file;
        // True asks for kImportTooLarge; false accepts any other status, as the comparison below
        // is between two booleans.
        bool tooLarge;
    };
    // Files of the fuzz corpus, each of which once crashed the program, took
    // gigabytes or came in as an empty layer.
    for (const Case& c : {
             Case{"nested-object-stream.pdf", false}, // 30,000 dictionaries inside each other
             Case{"nested-object-stream-after-damaged-stream.pdf", false}, // behind a misspelt endstream
             Case{"length-reference-loop.pdf", false},
             Case{"page-is-own-parent.pdf", false},
             Case{"inflates-to-4gib.pdf", true},
             Case{"five-million-saves.pdf", true},
             Case{"three-million-segments.pdf", true},
         }) {
        // Without the variable the test has to run from the top of the source tree.
        const char* source = std::getenv("VARDENO_SOURCE_DIR");
        const std::filesystem::path path =
            std::filesystem::path(source != nullptr ? source : ".") / "tests/fuzz/corpus/pdf" / c.file;
        // Checked first, so that a null result below comes from the file's content and not from a
        // wrong path.
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        CQN_VeskObjectImporterPdf importer;
        EXPECT_EQ(importer.ImportPage(CQN_FilePath(path.string()), 0, 0), nullptr) << c.file;
        EXPECT_EQ(importer.importStatus == kImportTooLarge, c.tooLarge) << c.file;
    }

    // Deep nesting in a page's own content gives nothing as well.
    const CQN_FilePath nested = pdffixture::Write(
        "nested-content.pdf",
        pdffixture::OnePage(std::string(30000, '[') + std::string(30000, ']') + " 0 0 m 9 9 l S"));
    CQN_VeskObjectImporterPdf importer;
    EXPECT_EQ(importer.ImportPage(nested, 0, 0), nullptr);
    // The page is dropped although the line after the brackets could be drawn by itself, and
    // status 0 means it does not count as too large. The shallower but much repeated nesting in
    // the next test does.
    EXPECT_EQ(importer.importStatus, 0);
}

TEST(PdfImportLimits, WhatTheReadHoldsIsChargedToTheBudget)
{
    // Each page is a few kilobytes compressed. What it asks the reader to
    // hold is counted beside the decoded bytes: its tokens, the values of its
    // arrays, the glyphs of its text and the time PoDoFo takes over nesting.
    const auto repeat = [](const std::string& text, size_t times) {
        std::string out;
        out.reserve(text.size() * times);
        for (size_t k = 0; k < times; ++k)
            out += text;
        return out;
    };
    struct Case
    {
        const char* what;
        std::string content;
        std::string resources;
    };
    // Helvetica is one of the standard fonts, so the page needs no embedded font file.
    const std::string font = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    // Decoded size alone does not explain these refusals: the array is 6 MB of text and the nested
    // arrays about 200 KB, while the large document further down comes in with 6.75 MB of pixels
    // on each page.
    const std::vector<Case> cases = {
        {"2.5 million names and no operator", repeat("/a ", 2'500'000), "<< >>"},
        {"one array of 3 million numbers", "[" + repeat("0 ", 3'000'000) + "] pop", "<< >>"},
        {"100,000 characters of text", "BT /F1 12 Tf (" + std::string(100'000, 'A') + ") Tj ET", font},
        {"a thousand arrays nested 100 deep",
         repeat(std::string(100, '[') + "0" + std::string(100, ']') + " ", 1000) + "pop", "<< >>"},
    };
    for (const Case& c : cases) {
        // Compressed by the last argument. Each case overwrites the same file, so it must be
        // imported before the next one is written.
        const CQN_FilePath path =
            pdffixture::Write("charged.pdf", pdffixture::OnePage(c.content, c.resources, {}, "", true));
        CQN_VeskObjectImporterPdf importer;
        EXPECT_EQ(importer.ImportPage(path, 0, 0), nullptr) << c.what;
        EXPECT_EQ(importer.importStatus, kImportTooLarge) << c.what;
    }
}

TEST(PdfImportLimits, ALargeDocumentOfPicturesAndTextComesIn)
{
    // Three pages, each a picture of 1500 x 1500 pixels (6.75 MB decoded)
    // and a hundred lines of text, as a dense page of small print has.
    std::string pixels;
    pixels.reserve(1500 * 1500 * 3);
    // The casts keep the low 8 bits, so the colours repeat every 256 pixels: x = 300 gives 44.
    for (int y = 0; y < 1500; ++y)
        for (int x = 0; x < 1500; ++x)
            pixels += {static_cast<char>(x), static_cast<char>(y), static_cast<char>(x + y)};
    // Each ' operator moves down 11 units before it shows its text, so the lines run from y = 769
    // to -320 and the last ones lie below the page. They make 4,300 characters in all, against the
    // 100,000 refused above.
    std::string text = "BT /F1 9 Tf 10 780 Td 11 TL";
    for (int line = 0; line < 100; ++line)
        text += " (The quick brown fox jumps over the lazy dog) '";
    text += " ET";
    // The q and Q keep the picture's scale of 400 away from the text that follows.
    const std::string content = "q 400 0 0 400 100 300 cm /Im1 Do Q " + text;
    // Numbered from 1 by position: 3 to 5 are the pages, 6 their shared content, 7 their shared
    // resources and 8 the picture. Adding or moving an entry means changing the references.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 7 0 R /Contents 6 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 7 0 R /Contents 6 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 7 0 R /Contents 6 0 R >>",
        pdffixture::Stream("", content, true),
        "<< /XObject << /Im1 8 0 R >> /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
        pdffixture::Stream("/Type /XObject /Subtype /Image /Width 1500 /Height 1500 /ColorSpace /DeviceRGB "
                           "/BitsPerComponent 8",
                           pixels, true),
    };
    const CQN_FilePath path = pdffixture::Write("large-document.pdf", pdffixture::Document(objects));
    for (int page = 0; page < 3; ++page) {
        // A new importer for each page, so the status checked belongs to that page alone.
        CQN_VeskObjectImporterPdf importer;
        EXPECT_NE(importer.ImportPage(path, page, 0), nullptr) << page;
        EXPECT_EQ(importer.importStatus, 0) << page;
    }
}

TEST(PdfFilters, NestingIsCountedInBracketsAndNothingIsNoNesting)
{
    // The result is the deepest level and not the number of brackets: the outer array is 1, the
    // dictionary 2 with its << taken as one bracket, and the inner array 3.
    const std::string nested = "[ << /A [ 1 2 ] >> ] (a [ string ) % [ comment\n";
    EXPECT_EQ(
        PdfNestingDepth(reinterpret_cast<const std::uint8_t*>(nested.data()), nested.size(), false, 256), 3);
    const std::string flat = "0 0 m 10 10 l S\n";
    EXPECT_EQ(PdfNestingDepth(reinterpret_cast<const std::uint8_t*>(flat.data()), flat.size(), false, 256),
              0);
    // An empty stream has no bytes at all, not even a place for them.
    EXPECT_EQ(PdfNestingDepth(nullptr, 0, false, 256), 0);
}
