// Cancel during an import: each importer asks the caller's check as it reads
// a long file, ends at the first yes and gives nothing, with the cancelled
// status and no other complaint.
#include "CancelCheck.h"
#include "FixtureBytes.h"

#include "formats/embroidery/ImporterEmbroidery.h"
#include "formats/pdf/ImporterPdf.h"
#include "formats/plot/ImporterPlt.h"
#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>

using fixture::Bytes;

namespace {

constexpr int kFigures = 20'000;

std::string LongSvg()
{
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)";
    for (int i = 0; i < kFigures; ++i)
        text += fmt::format(R"(<path d="M{0} 0L{0} 10"/>)", i % 100);
    return text + "</svg>";
}

std::string LongPlot()
{
    std::string text = "IN;";
    for (int i = 0; i < kFigures; ++i)
        text += fmt::format("PU{0},0;PD{0},100;", i % 1000);
    return text;
}

/// A one-page PDF whose content strokes many lines; the cross-reference
/// table gives the true offsets.
std::string LongPdf()
{
    std::string content;
    for (int i = 0; i < kFigures; ++i)
        content += fmt::format("{0} 0 m {0} 10 l S\n", i % 600);
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        fmt::format("<< /Length {} >>\nstream\n{}endstream", content.size(), content),
    };
    std::string pdf = "%PDF-1.4\n";
    std::string xref = "xref\n0 5\n0000000000 65535 f \n";
    for (int i = 0; i < 4; ++i) {
        xref += fmt::format("{:010} 00000 n \n", pdf.size());
        pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const std::size_t start = pdf.size();
    return pdf + xref + fmt::format("trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", start);
}

/// A DST file of one long run of stitches.
Bytes LongDst()
{
    Bytes b;
    b.padTo(512);
    for (int i = 0; i < 200'000; ++i)
        b.u8({i % 2 == 0 ? 0x01 : 0x02, 0, 0x03}); // one step right, then one left
    return b.u8({0, 0, 0xF3});
}

struct Case
{
    const char* name;
    std::function<Bytes()> file;
    std::function<std::unique_ptr<CQN_VeskObjectImporter>()> importer;
    bool page; ///< read through ImportPage
};

Bytes Text(const std::string& text)
{
    return Bytes().text(text);
}

struct ImportCancel : fixture::Folder
{
};

} // namespace

TEST_F(ImportCancel, EveryLongReadEndsAtTheFirstYes)
{
    const Case cases[] = {
        {"long.svg", [] { return Text(LongSvg()); },
         [] { return std::make_unique<CQN_VeskObjectImporterSvg>(); }, false},
        {"long.pdf", [] { return Text(LongPdf()); },
         [] { return std::make_unique<CQN_VeskObjectImporterPdf>(); }, true},
        {"long.plt", [] { return Text(LongPlot()); },
         [] { return std::make_unique<CQN_VeskObjectImporterPlt>(); }, false},
        {"long.dst", LongDst,
         [] { return std::make_unique<CQN_VeskObjectImporterEmbroidery>(*FindEmbroideryFormat("dst")); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CQN_FilePath path(Write(c.name, c.file()));
        // Unasked, the file comes in whole.
        std::unique_ptr<CQN_VeskObjectImporter> whole = c.importer();
        EXPECT_NE(c.page ? whole->ImportPage(path, 0, 0) : whole->Import(path, 0), nullptr);
        EXPECT_EQ(whole->importStatus, 0);
        // Cancelled at the third question, it ends there with nothing.
        std::unique_ptr<CQN_VeskObjectImporter> importer = c.importer();
        fixture::CancelAfter cancel(3);
        cancel.Attach(*importer);
        EXPECT_EQ(c.page ? importer->ImportPage(path, 0, 0) : importer->Import(path, 0), nullptr);
        cancel.ExpectEndedAtOnce(*importer);
    }
}

TEST_F(ImportCancel, SvgTextFromMemoryAndTheHpglOfCuttersStopToo)
{
    const std::string svg = LongSvg();
    CQN_VeskObjectImporterSvg fromMemory;
    fixture::CancelAfter cancel(2);
    cancel.Attach(fromMemory);
    EXPECT_EQ(fromMemory.ImportFromMemory(svg.data(), svg.size(), 0), nullptr);
    cancel.ExpectEndedAtOnce(fromMemory);

    std::string gpgl;
    for (int i = 0; i < kFigures; ++i)
        gpgl += fmt::format("M{0},0\x03"
                            "D{0},100\x03",
                            i % 1000);
    CQN_VeskObjectImporterPlt plot;
    fixture::CancelAfter gpglCancel(5);
    gpglCancel.Attach(plot);
    EXPECT_EQ(plot.ImportGpgl(CQN_FilePath(Write("long.gpgl", Text(gpgl)))), nullptr);
    gpglCancel.ExpectEndedAtOnce(plot);
}
