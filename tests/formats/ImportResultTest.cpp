// What a file import hands back: the SVG, PDF, PostScript and plot importers
// name their result after the file, extension kept, in both name fields, and
// record the file it came from; an import from memory records none.
#include "FixtureBytes.h"
#include "formats/OnePagePdf.h"

#include "formats/ObjectImporter.h"
#include "formats/pdf/ImporterPdf.h"
#include "formats/plot/ImporterPlt.h"
#include "formats/ps/ImporterPs.h"
#include "formats/svg/ImporterSvg.h"
#include "model/object/Object.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>

using fixture::Bytes;

namespace {

/// A one-page PDF of one stroked line.
std::string LinePdf()
{
    // The line runs from the corner to (72, 72) points, one inch each way on a page of two inches.
    return OnePagePdf("0 0 m 72 72 l S\n", 144, 144);
}

struct ImportResult : fixture::Folder
{
};

TEST_F(ImportResult, FileImportsAreNamedAfterTheFileAndRecordIt)
{
    using Import = std::function<std::unique_ptr<CQN_VeskObject>(const CQN_FilePath&)>;
    struct Case
    {
        const char* file;
        std::string text;
        Import import;
    };
    // Makes an import that reads the first page with the given flags. The inner lambda copies the
    // flags, because it is called from the table long after this parameter has gone.
    const auto pdfPage = [](std::uint32_t flags) -> Import {
        return [flags](const CQN_FilePath& path) {
            return CQN_VeskObjectImporterPdf().ImportPage(path, 0, flags);
        };
    };
    // The PDF is read twice, once plainly and once with the page flattened, as both ways must name
    // the result alike.
    const Case cases[] = {
        {"Star.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="1in"><path d="M0 0L90 90"/></svg>)",
         [](const CQN_FilePath& path) { return CQN_VeskObjectImporterSvg().Import(path, 0); }},
        {"Line.pdf", LinePdf(), pdfPage(0)},
        {"Page.pdf", LinePdf(), pdfPage(ImportFlattenPage)},
        {"Line.ps", "%!PS\nnewpath 0 0 moveto 72 72 lineto stroke\nshowpage\n",
         [](const CQN_FilePath& path) { return CQN_VeskObjectImporterPs().Import(path, 0); }},
        {"Line.plt", "IN;PU0,0;PD400,400;",
         [](const CQN_FilePath& path) { return CQN_VeskObjectImporterPlt().Import(path, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CQN_FilePath path(Write(c.file, Bytes().text(c.text)));
        const std::unique_ptr<CQN_VeskObject> result = c.import(path);
        // A null result ends the whole test here, as the checks below read through the pointer.
        ASSERT_NE(result, nullptr);
        // The names hold only the last part of the path, such as "Star.svg", while the recorded
        // file below must match the full path.
        EXPECT_EQ(result->name.ToUtf8(), c.file);
        EXPECT_EQ(result->name2.Get().ToUtf8(), c.file);
        EXPECT_EQ(result->quorvi_file.Get().GetPathUtf8(), path.GetPathUtf8());
    }

    // Text from memory has no file to be named after, so both the name and the recorded file must
    // be empty, though the import itself succeeds.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0L9 9"/></svg>)";
    const auto fromMemory = CQN_VeskObjectImporterSvg().ImportFromMemory(svg.data(), svg.size(), 0);
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_TRUE(fromMemory->name.ToUtf8().empty());
    EXPECT_TRUE(fromMemory->quorvi_file.Get().IsEmpty());
}

} // namespace
