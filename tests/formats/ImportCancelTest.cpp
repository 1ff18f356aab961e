// Cancel during an import: each importer asks the caller's check as it reads
// a long file, ends at the first yes and gives nothing, with the cancelled
// status and no other complaint.
#include "CancelCheck.h"
#include "FixtureBytes.h"
#include "formats/OnePagePdf.h"

#include "formats/embroidery/ImporterEmbroidery.h"
#include "formats/pdf/ImporterPdf.h"
#include "formats/plot/ImporterPlt.h"
#include "formats/svg/ImporterSvg.h"
#include "imaging/codecs/Bmp.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"
#include "imaging/import/MediaImporter.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

/// A one-page PDF whose content strokes many lines.
std::string LongPdf()
{
    std::string content;
    for (int i = 0; i < kFigures; ++i)
        content += fmt::format("{0} 0 m {0} 10 l S\n", i % 600);
    return OnePagePdf(content, 612, 792);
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

// Pictures of many rows, one file of each format the picture importers read.
constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 512;

std::vector<std::uint8_t> Stripes()
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>((i / 3 / kPictureWidth) * 7 + i % 3 * 80);
    return rgb;
}

/// A GIF written with literal codes only: each clear code is followed by two
/// pixels, so every code stays three bits wide (two-bit colour indices).
Bytes LongGif()
{
    Bytes b;
    b.text("GIF89a").u16(kPictureWidth).u16(kPictureHeight).u8({0x81, 0, 0}); // global table of 4
    b.u8({0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    b.u8({','}).u16(0).u16(0).u16(kPictureWidth).u16(kPictureHeight).u8({0});
    b.u8({2}); // minimum code size: clear 4, end 5
    std::vector<std::uint8_t> packed;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            packed.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    };
    for (int i = 0; i < kPictureWidth * kPictureHeight; i += 2) {
        put(4);
        put(i / kPictureWidth % 4);
        put((i + 1) / kPictureWidth % 4);
    }
    put(5);
    if (count > 0)
        packed.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        b.u8({static_cast<int>(n)});
        for (std::size_t k = 0; k < n; ++k)
            b.u8({packed[at + k]});
    }
    return b.u8({0, ';'});
}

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

TEST_F(ImportCancel, EveryPictureCodecEndsAtTheFirstYes)
{
    const std::vector<std::uint8_t> rgb = Stripes();
    const std::string png = (folder / "long.png").string(), jpeg = (folder / "long.jpg").string(),
                      tiff = (folder / "long.tiff").string(), bmp = (folder / "long.bmp").string();
    ASSERT_TRUE(PngWriteToFile(kPictureWidth, kPictureHeight, 24, rgb.data(), png));
    ASSERT_TRUE(JpegWriteSettings{}.JpegWriteToFile(kPictureWidth, kPictureHeight, 24, rgb.data(), jpeg));
    ASSERT_TRUE(TiffWriteToFile(kPictureWidth, kPictureHeight, 24, 72, rgb.data(), tiff));
    ASSERT_TRUE(WriteBmp24(kPictureWidth, kPictureHeight, 24, rgb.data(), bmp));
    MediaImportManager pictures;
    RegisterStandardImporters(pictures);
    // A progressive JPEG (ImageMagick's) is read scan by scan before its first row comes out.
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    const std::string progressive =
        std::string(source ? source : ".") + "/tests/imaging/data/progressive.jpg";
    for (const std::string& path : {png, jpeg, progressive, tiff, bmp, Write("long.gif", LongGif())}) {
        SCOPED_TRACE(path);
        // Unasked, the picture comes in whole.
        std::unique_ptr<CQN_MediaImporter> whole = pictures.CreateImporterForFile(path);
        ASSERT_NE(whole, nullptr);
        int questions = 0;
        whole->cancelled = [&questions] { return ++questions, false; };
        ASSERT_TRUE(whole->LoadFile(path));
        EXPECT_FALSE(whole->WasCancelled());
        int width = 0, height = 0;
        whole->GetSize(width, height);
        EXPECT_EQ(width, kPictureWidth);
        EXPECT_EQ(height, kPictureHeight);
        EXPECT_GT(questions, 3); // asked as the rows came, not once per file
        // Cancelled at the third question, it ends there with no pixels.
        std::unique_ptr<CQN_MediaImporter> importer = pictures.CreateImporterForFile(path);
        fixture::CancelAfter cancel(3);
        cancel.Attach(importer->cancelled);
        EXPECT_FALSE(importer->LoadFile(path));
        EXPECT_TRUE(importer->WasCancelled());
        EXPECT_FALSE(importer->HasPixels());
        cancel.ExpectEndedAtOnce();
        // The loader that image objects use gives nothing either.
        CQN_Image image;
        fixture::CancelAfter again(2);
        std::function<bool()> check;
        again.Attach(check);
        EXPECT_FALSE(LoadPictureFile(pictures, path, image, 32, check));
        EXPECT_FALSE(image.HasPixels());
        again.ExpectEndedAtOnce();
        // An image object asks on once the picture is decoded, as it copies,
        // scales and stores it; a yes at its last question leaves it empty.
        int total = 0;
        const std::function<bool()> counting = [&total] { return ++total, false; };
        CQN_VeskObjectImage placed;
        ASSERT_TRUE(placed.LoadFromFile(CQN_FilePath(path), nullptr, counting));
        EXPECT_GT(total, questions);
        CQN_VeskObjectImage object;
        fixture::CancelAfter late(total);
        std::function<bool()> lateCheck;
        late.Attach(lateCheck);
        EXPECT_FALSE(object.LoadFromFile(CQN_FilePath(path), nullptr, lateCheck));
        EXPECT_EQ(object.GetPicture(), nullptr);
        late.ExpectEndedAtOnce();
    }
}
