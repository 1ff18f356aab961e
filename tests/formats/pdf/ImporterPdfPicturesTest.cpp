// Pictures of PDF files written by other programs (ghostscript, cairo,
// ImageMagick), with each of their stream filters: the import, exported as
// SVG and drawn by rsvg-convert, must lie where pdftoppm draws the page, at
// its size and in its colours; and the export must be well-formed XML.

#include "formats/pdf/ImporterPdf.h"
#include "formats/svg/ExporterSvg.h"
#include "formats/svgimport/OutsideRenderer.h"
#include "model/object/Object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct InkBox
{
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    [[nodiscard]] int Width() const { return x1 - x0 + 1; }
    [[nodiscard]] int Height() const { return y1 - y0 + 1; }
};

InkBox BoxOf(const outside::InkMask& mask)
{
    InkBox box;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y)) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
    return box;
}

bool HaveTools()
{
    return outside::HaveRsvgConvert() && std::system("pdftoppm -v >/dev/null 2>&1") == 0 &&
           std::system("xmllint --version >/dev/null 2>&1") == 0;
}

fs::path Fixture(const std::string& name)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    return fs::path(source != nullptr ? source : ".") / "tests/formats/pdf/data" / name;
}

} // namespace

TEST(PdfImportPictures, ComeInWherePdftoppmDrawsThemAndExportAsWellFormedSvg)
{
    if (!HaveTools())
        GTEST_SKIP() << "pdftoppm, rsvg-convert or xmllint is missing";
    for (const char* name : {"gs-flate.pdf",          // Flate with a PNG predictor
                             "gs-dct.pdf",            // JPEG
                             "cairo-smask.pdf",       // Flate with a soft mask
                             "im-rle-rgb.pdf",        // RunLength, RGB
                             "im-rle-indexed.pdf",    // RunLength, a palette
                             "im-lzw-indexed.pdf"}) { // LZW, a palette
        SCOPED_TRACE(name);
        const fs::path pdf = Fixture(name);
        const std::string stem = outside::TempPath(std::string("pictures-") + name);
        ASSERT_EQ(
            std::system(("pdftoppm -r 96 -png -singlefile '" + pdf.string() + "' '" + stem + "'").c_str()),
            0);
        const std::optional<outside::InkMask> reference = outside::ReadInk(stem + ".png");
        ASSERT_TRUE(reference);

        CQN_VeskObjectImporterPdf importer;
        std::unique_ptr<CQN_VeskObject> design = importer.ImportPage(CQN_FilePath(pdf.string()), 0, 0);
        ASSERT_TRUE(design);
        const std::string svg = stem + ".svg";
        CQN_VeskExportOptions options;
        options.dpi = 96;
        ASSERT_TRUE(CQN_VeskObjectExporterSvg().ExportSelection(nullptr, nullptr, design.get(),
                                                                CQN_FilePath(svg), options));
        EXPECT_EQ(std::system(("xmllint --noout '" + svg + "' 2>/dev/null").c_str()), 0);
        const std::optional<outside::InkMask> drawn =
            outside::Draw(svg, std::string("pictures-drawn-") + name + ".png");
        ASSERT_TRUE(drawn);

        // The import starts at the origin; the page has a margin: the ink is compared box to box.
        const InkBox want = BoxOf(*reference), got = BoxOf(*drawn);
        ASSERT_GT(want.Width(), 10);
        EXPECT_NEAR(got.Width(), want.Width(), want.Width() * 0.01 + 1);
        EXPECT_NEAR(got.Height(), want.Height(), want.Height() * 0.01 + 1);
        long both = 0, either = 0, colourFar = 0;
        for (int y = 0; y < want.Height(); ++y)
            for (int x = 0; x < want.Width(); ++x) {
                const bool a = reference->At(want.x0 + x, want.y0 + y), b = drawn->At(got.x0 + x, got.y0 + y);
                both += a && b;
                either += a || b;
                if (a && b) {
                    const uint32_t p =
                        reference->rgb[static_cast<size_t>((want.y0 + y) * reference->width + want.x0 + x)];
                    const uint32_t q =
                        drawn->rgb[static_cast<size_t>((got.y0 + y) * drawn->width + got.x0 + x)];
                    for (int shift : {16, 8, 0})
                        if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                     static_cast<int>((q >> shift) & 0xFF)) > 48) {
                            ++colourFar;
                            break;
                        }
                }
            }
        ASSERT_GT(either, 0);
        EXPECT_GE(static_cast<double>(both) / either, 0.9);
        // Pictures drawn larger than their pixels are smoothed at their colour edges.
        EXPECT_LE(static_cast<double>(colourFar) / std::max(1L, both), 0.1);
    }
}
