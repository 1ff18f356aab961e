// Pages written by other programs, text and pattern fills, come in as they look: the page is
// imported and flattened at 300 dpi, the way the page dialog flattens it, and
// its ink is compared with the ink of pdftoppm's drawing of the same page
// (tests/formats/pdf/data/*.pbm, cropped to the ink, made with
// `pdftoppm -gray -r 300` and a threshold at half grey).

#include "formats/pdf/ImporterPdf.h"
#include "model/object/Object.h"
#include "imaging/Image.h"
#include "model/font/FontSet.h"
#include "model/image/ObjectImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string DataFile(const std::string& name)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/formats/pdf/data/" + name;
}

/// Ink pixels, row by row.
struct Silhouette
{
    int width = 0, height = 0;
    std::vector<bool> ink;

    [[nodiscard]] bool At(int x, int y) const { return ink[static_cast<size_t>(y) * width + x]; }

    /// The part inside the ink's bounding box.
    [[nodiscard]] Silhouette Cropped() const
    {
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        Silhouette out;
        if (x1 < 0)
            return out;
        out.width = x1 - x0 + 1;
        out.height = y1 - y0 + 1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                out.ink.push_back(At(x, y));
        return out;
    }
};

Silhouette ReadPbm(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    Silhouette s;
    file >> magic >> s.width >> s.height;
    file.get();
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int row = (s.width + 7) / 8;
    if (magic != "P4" || static_cast<int>(bytes.size()) < row * s.height)
        return {};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            s.ink.push_back(
                (static_cast<unsigned char>(bytes[static_cast<size_t>(y * row + x / 8)]) >> (7 - x % 8)) & 1);
    return s;
}

Silhouette InkOf(const CQN_Image& picture)
{
    Silhouette s;
    s.width = picture.Width();
    s.height = picture.Height();
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            uint32_t colour = 0;
            const bool got = picture.GetPixel(x, y, colour);
            const int grey =
                (int(colour & 0xFF) + int((colour >> 8) & 0xFF) + int((colour >> 16) & 0xFF)) / 3;
            s.ink.push_back(got && grey < 128); // drawn on white
        }
    return s;
}

/// How far the silhouettes cover each other: of each one's ink, the share
/// that lies within one pixel of the other's ink, the smaller share of the
/// two, at their best registration (shifts of up to two pixels). A pixel of
/// difference in anti-aliasing is no difference in shape; a wrong glyph, a
/// substituted face or a misplaced line is.
double Overlap(const Silhouette& a, const Silhouette& b)
{
    constexpr int kShift = 2;
    auto near = [](const Silhouette& s, int x, int y) {
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                if (x + i >= 0 && y + j >= 0 && x + i < s.width && y + j < s.height && s.At(x + i, y + j))
                    return true;
        return false;
    };
    // The share of from's ink, moved by (dx, dy), that lies near onto's ink.
    auto share = [&](const Silhouette& from, const Silhouette& onto, int dx, int dy) {
        size_t ink = 0, covered = 0;
        for (int y = 0; y < from.height; ++y)
            for (int x = 0; x < from.width; ++x)
                if (from.At(x, y)) {
                    ++ink;
                    covered += near(onto, x + dx, y + dy);
                }
        return ink == 0 ? 0.0 : double(covered) / double(ink);
    };
    double best = 0;
    for (int dy = -kShift; dy <= kShift; ++dy)
        for (int dx = -kShift; dx <= kShift; ++dx)
            best = std::max(best, std::min(share(a, b, dx, dy), share(b, a, -dx, -dy)));
    return best;
}

TEST(PdfTextSilhouette, PagesFromOtherWritersLookAsTheyDrawThem)
{
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.GetDefaultFont() == nullptr)
        GTEST_SKIP() << "no system fonts";
    // Embedded Type 1 (pdfTeX; then another pdfTeX subset of the same font
    // names, which must not take the first one's program; groff with Differences),
    // embedded CFF (pdfwrite), embedded TrueType subsets (cairo); and a tiling
    // pattern from ghostscript, whose every cell scales its own content.
    for (const char* name :
         {"pdftex", "pdftex-same-font-name", "groff", "pdfwrite", "cairo", "pdfwrite-pattern"}) {
        const Silhouette expected = ReadPbm(DataFile(std::string(name) + ".pbm"));
        ASSERT_GT(expected.width, 0) << name;
        CQN_VeskObjectImporterPdf importer;
        importer.SetFontSet(&fonts);
        auto object = importer.ImportPage(CQN_FilePath(DataFile(std::string(name) + ".pdf")), 0, 0x100);
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get());
        ASSERT_NE(image, nullptr) << name;
        ASSERT_NE(image->GetPicture(), nullptr) << name;
        const Silhouette got = InkOf(*image->GetPicture()).Cropped();
        EXPECT_NEAR(got.width, expected.width, expected.width * 0.01) << name;
        EXPECT_NEAR(got.height, expected.height, expected.height * 0.01) << name;
        EXPECT_GE(Overlap(got, expected), 0.9) << name;
    }
}

TEST(PdfPageSilhouette, OnlyWhatTheCropBoxShowsComesIn)
{
    // A page whose crop box reaches past the media box's right edge: squares
    // and a line wholly outside what shows, bars across the crop box's top
    // and the media box's right edge (crop-box.pbm: `pdftocairo -cropbox
    // -gray -r 300`, a threshold at half grey, cropped to the ink).
    const Silhouette expected = ReadPbm(DataFile("crop-box.pbm"));
    ASSERT_GT(expected.width, 0);
    CQN_VeskObjectImporterPdf importer;
    auto object = importer.ImportPage(CQN_FilePath(DataFile("crop-box.pdf")), 0, 0x100);
    auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get());
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetPicture(), nullptr);
    const Silhouette got = InkOf(*image->GetPicture()).Cropped();
    EXPECT_NEAR(got.width, expected.width, expected.width * 0.01);
    EXPECT_NEAR(got.height, expected.height, expected.height * 0.01);
    EXPECT_GE(Overlap(got, expected), 0.9);

    // In the design, what lies wholly outside is gone and the rest is
    // clipped to what shows: the square inside, the two bars and the clip path.
    auto design = importer.ImportPage(CQN_FilePath(DataFile("crop-box.pdf")), 0, 0);
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(design->GetChildCount(), 1u);
    EXPECT_EQ(design->Children().front()->GetClip(), ClipMode::Parent);
    EXPECT_EQ(design->Children().front()->GetChildCount(), 4u);
}

} // namespace
