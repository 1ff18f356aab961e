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

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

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
        std::vector<PdfFilterStep> filters;
        std::vector<uint8_t> decoded;
    };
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
    EXPECT_EQ(DecodePdfFilters(jpeg.data(), jpeg.size(), {Step("AHx"), Step("DCTDecode")}, budget, out),
              PdfFilterResult::StoppedAtDct);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF}));
    EXPECT_EQ(DecodePdfFilters(jpeg.data(), jpeg.size(), {Step("Crypt")}, budget, out),
              PdfFilterResult::Unsupported);
}

TEST(PdfFilters, DecodingStopsAtTheBudget)
{
    const std::vector<uint8_t> zeros = Deflate(std::vector<uint8_t>(1 << 20, 0));
    PdfImportBudget budget;
    budget.decodedBytes = PdfImportBudget::kMaxDecodedBytes - (1 << 19);
    std::vector<uint8_t> out;
    EXPECT_THROW((void)DecodePdfFilters(zeros.data(), zeros.size(), {Step("Fl")}, budget, out), PdfTooLarge);
}

TEST(PdfImportLimits, HostileFilesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* file;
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
        const char* source = std::getenv("VARDENO_SOURCE_DIR");
        const std::filesystem::path path =
            std::filesystem::path(source != nullptr ? source : ".") / "tests/fuzz/corpus/pdf" / c.file;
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
    EXPECT_EQ(importer.importStatus, 0);
}

TEST(PdfFilters, NestingIsCountedInBracketsAndNothingIsNoNesting)
{
    const std::string nested = "[ << /A [ 1 2 ] >> ] (a [ string ) % [ comment\n";
    EXPECT_EQ(
        PdfNestingDepth(reinterpret_cast<const std::uint8_t*>(nested.data()), nested.size(), false, 256), 3);
    const std::string flat = "0 0 m 10 10 l S\n";
    EXPECT_EQ(PdfNestingDepth(reinterpret_cast<const std::uint8_t*>(flat.data()), flat.size(), false, 256),
              0);
    // An empty stream has no bytes at all, not even a place for them.
    EXPECT_EQ(PdfNestingDepth(nullptr, 0, false, 256), 0);
}
