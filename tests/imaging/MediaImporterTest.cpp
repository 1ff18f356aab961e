/*
 * Checks how a manager picks an importer for a file and what that importer then reports and
 * renders. ExifSegment, OrientedJpeg and PngBytes put files or parts of them together by hand, so
 * a test controls a single tag or chunk and knows which pixels to expect. The usual path is to
 * write the bytes to a temporary file, ask the manager for an importer, load the file, and only
 * then query size, resolution or pixels. Some tests construct the JPEG or PNG importer directly,
 * which leaves the manager's choice out of the result.
 */
#include "ImagingTestSupport.h"

#include "foundation/files/FilePath.h"
#include "imaging/codecs/Bmp.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"
#include "imaging/import/MediaImporter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <tuple>
#include <utility>

using namespace imaging_test;

namespace {

/// An EXIF block (APP1) with an orientation and, optionally, resolution tags.
std::vector<uint8_t> ExifSegment(int orientation, int resolution)
{
    // The EXIF payload is a small TIFF file: the little-endian mark, 42, then the offset 8 of its
    // directory, which follows at once. Offsets inside it count from this first byte, not from the
    // start of the JPEG segment.
    std::vector<uint8_t> tiff{'I', 'I', 42, 0, 8, 0, 0, 0};
    const int entries = resolution > 0 ? 3 : 1;
    Put16(tiff, static_cast<uint32_t>(entries));
    // The resolution values are too long for a directory entry, so they follow the directory: 8
    // header bytes, 2 for the entry count, 12 for each entry and 4 for the next-directory offset.
    // With three entries that is 8 + 2 + 36 + 4 = 50, and the second value starts at 58.
    const uint32_t rationals = 8 + 2 + static_cast<uint32_t>(entries) * 12 + 4;
    auto entry = [&tiff](uint16_t tag, uint16_t type, uint32_t value) {
        Put16(tiff, tag);
        Put16(tiff, type);
        Put32(tiff, 1);
        Put32(tiff, value);
    };
    // Type 3 is a 16-bit value. In little-endian order it occupies the first two bytes of the
    // four-byte field, so writing it as 32 bits puts it in the right place.
    entry(0x0112, 3, static_cast<uint32_t>(orientation));
    if (resolution > 0) {
        // Type 5 is a fraction of two 32-bit numbers, eight bytes in all, so the field holds an
        // offset to it. A resolution of 200 is stored there as 200/1. No unit tag is written, and
        // EXIF then takes inches.
        entry(0x011A, 5, rationals);
        entry(0x011B, 5, rationals + 8);
    }
    Put32(tiff, 0);
    if (resolution > 0)
        for (int i = 0; i < 2; ++i) {
            Put32(tiff, static_cast<uint32_t>(resolution));
            Put32(tiff, 1);
        }
    std::vector<uint8_t> segment{0xFF, 0xE1};
    // The length counts its own two bytes and the six of the Exif name, but not the FF E1 marker,
    // and it is big-endian unlike the TIFF part inside. With the orientation alone the TIFF part
    // has 26 bytes, which makes 34.
    const size_t length = 2 + 6 + tiff.size();
    segment.push_back(static_cast<uint8_t>(length >> 8));
    segment.push_back(static_cast<uint8_t>(length));
    for (char c : {'E', 'x', 'i', 'f', '\0', '\0'})
        segment.push_back(static_cast<uint8_t>(c));
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    return segment;
}

/// A 400 x 300 JPEG whose bottom-left pixel is red and the rest white.
std::vector<uint8_t> OrientedJpeg(int orientation, int resolution = 0)
{
    const int w = 400, h = 300;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3, 255);
    // The red area is a patch of 8 x 8 pixels, rows 292 to 299, so that lossy coding still leaves
    // the corner pixel clearly red. Tests compare it with thresholds, not exact values.
    for (int y = h - 8; y < h; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
            p[1] = p[2] = 0;
        }
    // With the last argument false the importer finds no usable density in the JPEG's own header,
    // so a resolution can come only from the EXIF block.
    auto jpeg = EncodeJpeg(w, h, 24, pixels.data(), 95, 72, 72, false);
    const auto exif = ExifSegment(orientation, resolution);
    // The first two bytes are the start-of-image marker, which must stay in front; the EXIF
    // segment goes between it and everything else the encoder wrote.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

/// A PNG stream built chunk by chunk: the header, then the given chunks
/// before the image data (rows each led by filter byte 0).
std::vector<uint8_t> PngBytes(int width, int height, int depth, int colourType,
                              const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                              const std::vector<uint8_t>& rows)
{
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length field counts the data alone, while the checksum covers the type and the data,
    // which is why both are joined in body first. Both numbers are big-endian. IEND has length 0
    // and a checksum over its four letters.
    const auto chunk = [&out](const std::string& type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> body(type.begin(), type.end());
        body.insert(body.end(), data.begin(), data.end());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(data.size() >> shift));
        out.insert(out.end(), body.begin(), body.end());
        const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(crc >> shift));
    };
    std::vector<uint8_t> header;
    for (const int v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<uint8_t>(v >> shift));
    // After depth and colour type come compression, filter method and interlacing, where 0 means
    // deflate, the standard filters and no interlacing.
    header.insert(header.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colourType), 0, 0, 0});
    chunk("IHDR", header);
    // Chunks are written in the order given, so the caller must put PLTE ahead of a bKGD that
    // refers to the palette.
    for (const auto& [type, data] : chunks)
        chunk(type, data);
    // compressBound gives the worst-case size, so the buffer cannot be too short. The size
    // variable goes in as the capacity and comes back as the bytes used, and without the trim
    // below IDAT would carry trailing zeros.
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own manager, filled
// by SetUp before the body runs.
class Importers : public ::testing::Test
{
protected:
    void SetUp() override { RegisterStandardImporters(manager); }
    MediaImportManager manager;
};

TEST(FileTypeKeys, TakeTheLastExtensionAndMatchWithoutCase)
{
    for (const auto& [path, extension] :
         std::initializer_list<std::pair<const char*, const char*>>{{"/scans/x.TIFF", "TIFF"},
                                                                    {"/a/b", ""},
                                                                    {"/photos.d/holiday", ""},
                                                                    {"a.tar.gz", "gz"},
                                                                    {"dot.", ""}}) {
        FileTypeKey key;
        // The key starts with an extension so that the test can tell replacing from adding, and so
        // that a path without an extension must empty the key. A dot in a folder name, as in
        // /photos.d/holiday, does not count.
        key.AddExtension("old");
        key.SetFromPath(CQN_FilePath(path));
        EXPECT_EQ(key.IsEmpty(), *extension == '\0') << path;
        if (!key.IsEmpty()) {
            EXPECT_EQ(key.Extensions().front(), extension) << path;
        }
    }
    const FileTypeKey jpeg{"jpg", "jpeg"};
    FileTypeKey file;
    file.SetFromPath(CQN_FilePath("/a/Photo.JPEG"));
    EXPECT_TRUE(jpeg.Shares(file));
    EXPECT_TRUE(jpeg.Matches("JpG"));
    // Extensions match as a whole: a mere beginning of "jpeg" is not enough.
    EXPECT_FALSE(jpeg.Matches("jpe"));
    FileTypeKey copy;
    copy.CopyFrom(jpeg);
    EXPECT_EQ(copy.Extensions(), jpeg.Extensions());
    // A key without extensions shares nothing, even with the file that matched its former
    // contents.
    copy.Clear();
    EXPECT_FALSE(copy.Shares(file));
}

TEST_F(Importers, FiveImportersFoundByExtensionOrContent)
{
    EXPECT_EQ(manager.ImporterCount(), 5u);
    struct Case
    {
        std::string source, copyAs;
        MediaFormat expected;
    };
    // The copies carry names that are right, wrong, unknown or without an extension. In the second
    // case JPEG bytes are called photo.png and still get the JPEG importer, so content outweighs a
    // misleading name.
    for (const Case& c : std::initializer_list<Case>{{"rgb.jpg", "PHOTO.JPG", MediaFormat::Jpeg},
                                                     {"rgb.jpg", "photo.png", MediaFormat::Jpeg},
                                                     {"palette-trns.png", "picture.xyz", MediaFormat::Png},
                                                     {"palette-trns.png", "noextension", MediaFormat::Png},
                                                     {"plain.gif", "anim.gif", MediaFormat::Gif}}) {
        const std::string path = TempFile(c.copyAs);
        WriteBytes(path, ReadBytes(DataFile(c.source)));
        const auto importer = manager.CreateImporterForFile(path);
        ASSERT_NE(importer, nullptr) << c.copyAs;
        EXPECT_EQ(importer->Format(), c.expected) << c.copyAs;
    }
    // The reverse case: a known extension on plain text yields no importer, because the name alone
    // does not suffice. A file that does not exist also gives a null pointer.
    const std::string text = TempFile("notes.png");
    WriteBytes(text, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    EXPECT_EQ(manager.CreateImporterForFile(text), nullptr);
    EXPECT_EQ(manager.CreateImporterForFile(TempFile("does-not-exist.png")), nullptr);
}

TEST_F(Importers, TiffAnswersToTifAndReadsInchResolutionOnly)
{
    std::vector<uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255};
    const std::string path = TempFile("scan.tif");
    // Writes two opaque pixels, red and green, at 150 dpi. The .tif name and the content both
    // point to the TIFF importer.
    ASSERT_TRUE(TiffWriteToFile(2, 1, 32, 150, rgba.data(), path));
    auto importer = manager.CreateImporterForFile(path);
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer->Format(), MediaFormat::Tiff);
    ASSERT_TRUE(importer->LoadFile(path));
    int x = 0, y = 0;
    EXPECT_TRUE(importer->GetResolution(x, y));
    EXPECT_EQ(x, 150);
    CQN_Image image;
    ASSERT_TRUE(importer->RenderToImage(image, nullptr, 24));
    // A 24-bit render drops the alpha byte and does not pad the row: two pixels take exactly 6
    // bytes, not 8.
    EXPECT_EQ(image.PixelBuffer(), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0}));
    EXPECT_EQ(image.DpiX(), 150);
}

TEST_F(Importers, TiffStoredBottomUpInManyStripsComesUpright)
{
    // ImageMagick's 4 x 100 gradient, white at the top of what is stored,
    // tagged bottom-left, eight rows a strip; the grey of each upright row
    // is what ImageMagick's auto-orient shows there.
    auto importer = manager.CreateImporterForFile(DataFile("bottom-left.tiff"));
    ASSERT_NE(importer, nullptr);
    ASSERT_TRUE(importer->LoadFile(DataFile("bottom-left.tiff")));
    int width = 0, height = 0;
    importer->GetSize(width, height);
    ASSERT_EQ(width, 4);
    ASSERT_EQ(height, 100);
    // Upright row r is stored row 99 - r, so rows 35 and 36 are stored as 64 and 63, on either
    // side of a strip boundary at a multiple of eight. The grey is row * 255 / 99 rounded down:
    // row 36 gives 92.7, hence 92.
    for (const auto& [row, grey] : std::initializer_list<std::pair<int, int>>{
             {0, 0}, {10, 25}, {35, 90}, {36, 92}, {63, 162}, {64, 164}, {99, 255}}) {
        // Four pixels of four bytes make a 16-byte row, and the extra 8 selects the third pixel.
        const uint8_t* p = &importer->PixelBuffer()[static_cast<size_t>(row) * 4 * 4 + 8];
        EXPECT_EQ(p[0], grey) << row;
        EXPECT_EQ(p[3], 255) << row;
    }
}

TEST_F(Importers, TiffOfAFewBytesClaimingAHugePictureIsRefused)
{
    // 254 bytes whose directory claims over sixty million pixels: decoding
    // would allocate and fill hundreds of megabytes before failing.
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    // This test needs the variable to be set, unlike DataFile, which falls back to the current
    // directory.
    ASSERT_NE(source, nullptr);
    const std::string path =
        std::string(source) + "/tests/fuzz/corpus/tiff/few-bytes-claiming-a-huge-picture.tif";
    auto importer = manager.CreateImporterForFile(path);
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer->Format(), MediaFormat::Tiff);
    // The manager still recognises the file as TIFF; it is loading that must say no.
    EXPECT_FALSE(importer->LoadFile(path));
}

TEST_F(Importers, JpegOrientationSixNamedPngLoadsTurned)
{
    // The .png name makes this a check of two things at once: recognition by content and the turn
    // itself.
    const std::string path = TempFile("turned.png");
    WriteBytes(path, OrientedJpeg(6, 200));
    auto importer = manager.CreateImporterForFile(path);
    ASSERT_NE(importer, nullptr);
    ASSERT_TRUE(importer->LoadFile(path));
    int w = 0, h = 0;
    importer->GetSize(w, h);
    // Orientation 6 is a quarter turn, so width and height change places: 400 x 300 loads as 300 x
    // 400.
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 400);
    CQN_Image image;
    ASSERT_TRUE(importer->RenderToImage(image, nullptr, 32));
    const uint8_t* topLeft = image.Pixels();
    EXPECT_GT(topLeft[0], 200); // the source's bottom-left red corner is now top-left
    EXPECT_LT(topLeft[1], 60);
    EXPECT_EQ(topLeft[3], 255);
    EXPECT_EQ(image.DpiX(), 200); // from the EXIF resolution: the JFIF header gives no unit
}

TEST_F(Importers, EveryExifOrientationIsApplied)
{
    // Where the source's bottom-left corner ends up, for each orientation.
    struct Case
    {
        int orientation, w, h, cornerX, cornerY;
    };
    // The red corner starts at (0, 299). Orientation 3 is a half turn and takes it to (399 - 0,
    // 299 - 299) = (399, 0); orientation 5 swaps x and y and gives (299, 0). From 5 upwards the
    // picture is 300 wide and 400 high.
    for (const Case& c : std::initializer_list<Case>{{1, 400, 300, 0, 299},
                                                     {2, 400, 300, 399, 299},
                                                     {3, 400, 300, 399, 0},
                                                     {4, 400, 300, 0, 0},
                                                     {5, 300, 400, 299, 0},
                                                     {6, 300, 400, 0, 0},
                                                     {7, 300, 400, 0, 399},
                                                     {8, 300, 400, 299, 399}}) {
        const auto bytes = OrientedJpeg(c.orientation);
        CQN_MediaImporterJpg importer;
        ASSERT_TRUE(importer.LoadFromMemory(bytes.data(), bytes.size()));
        int w = 0, h = 0;
        importer.GetSize(w, h);
        ASSERT_EQ(w, c.w) << c.orientation;
        ASSERT_EQ(h, c.h) << c.orientation;
        // The JPEG importer's own buffer has three bytes per pixel, where the TIFF test above
        // steps by four. For orientation 8 the index is (399 * 300 + 299) * 3 = 359997, the last
        // pixel of the buffer.
        const uint8_t* p = &importer.PixelBuffer()[(static_cast<size_t>(c.cornerY) * static_cast<size_t>(w) +
                                                    static_cast<size_t>(c.cornerX)) *
                                                   3];
        EXPECT_GT(p[0], 200) << c.orientation;
        EXPECT_LT(p[1], 60) << c.orientation;
        int dx = 0, dy = 0;
        // The call reports failure yet still fills in 72, so a caller that ignores the result gets
        // a usable default.
        EXPECT_FALSE(importer.GetResolution(dx, dy)) << "no density in the file";
        EXPECT_EQ(dx, 72);
    }
}

// A photo of 100 dpi across and 200 dpi down that stands up by a quarter
// turn (or a transpose) is 200 dpi across and 100 down once upright.
TEST_F(Importers, ATurnedJpegSwapsItsTwoResolutions)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(16) * 8 * 3, 255);
    // Here the last argument is true, and the header's 100 x 200 density is what the importer
    // reads back.
    const auto plain = EncodeJpeg(16, 8, 24, pixels.data(), 95, 100, 200, true);
    ASSERT_FALSE(plain.empty());
    for (const auto& [orientation, across, down] :
         {std::tuple{1, 100, 200}, {3, 100, 200}, {5, 200, 100}, {6, 200, 100}, {8, 200, 100}}) {
        auto bytes = plain;
        // A resolution of 0 leaves the resolution tags out. The EXIF block then changes only the
        // orientation, and the numbers must come from the JPEG header. Orientation 3, a half turn,
        // leaves them in place.
        const auto exif = ExifSegment(orientation, 0);
        bytes.insert(bytes.begin() + 2, exif.begin(), exif.end());
        CQN_MediaImporterJpg importer;
        ASSERT_TRUE(importer.LoadFromMemory(bytes.data(), bytes.size())) << orientation;
        int x = 0, y = 0;
        EXPECT_TRUE(importer.GetResolution(x, y));
        EXPECT_EQ(std::pair(x, y), std::pair(across, down)) << orientation;
    }
}

TEST_F(Importers, PngBackgroundKeyRectangleAndTag)
{
    CQN_Image source;
    ASSERT_TRUE(source.Create(40, 30, 32));
    // Alpha alternates from pixel to pixel: even indexes are fully transparent, odd ones opaque.
    for (size_t i = 0; i < source.PixelBuffer().size(); i += 4)
        source.Pixels()[i + 3] = static_cast<uint8_t>(i / 4 % 2 ? 255 : 0);
    const std::string path = TempFile("alpha.png");
    ASSERT_TRUE(PngWriteToFile(40, 30, 32, source.Pixels(), path));
    CQN_MediaImporterPng importer;
    ASSERT_TRUE(importer.LoadFile(path));
    CQN_Image image;
    // The right and bottom edges are exclusive, so the result is 30 - 10 = 20 wide and 25 - 20 = 5
    // high.
    const CQN_PixelRect rect{10, 20, 30, 25};
    ASSERT_TRUE(importer.RenderToImage(image, &rect, 32));
    EXPECT_EQ(image.Width(), 20);
    EXPECT_EQ(image.Height(), 5);
    EXPECT_EQ(image.GetTag(), 1);
    // source pixel (10, 20) has index 810: even, transparent, shown white
    EXPECT_EQ((std::vector<uint8_t>{image.Pixels(), image.Pixels() + 4}),
              (std::vector<uint8_t>{255, 255, 255, 0}));
    CQN_MediaFormatInfo info;
    ASSERT_TRUE(importer.GetFormatInfo(info));
    EXPECT_EQ(info.formatName, u"PNG");
}

// bKGD only names a colour to show the picture against: an opaque picture
// stays opaque whatever its depth, and only tRNS or an alpha channel makes
// pixels transparent. Two pixels each; the colours are the samples as the
// PNG format defines them (16-bit samples by their high byte).
TEST_F(Importers, PngBackgroundColourKeysNothingTransparent)
{
    using Bytes = std::vector<uint8_t>;
    using Chunks = std::vector<std::pair<std::string, Bytes>>;
    // PNG stores bKGD and tRNS samples of grey and RGB pictures as 16-bit big-endian numbers
    // whatever the depth, so 8-bit white is 0, 255 for each channel.
    const Bytes whiteGrey{0, 255}, whiteRgb{0, 255, 0, 255, 0, 255};
    struct Case
    {
        const char* name;
        int depth, colourType;
        Chunks chunks;
        Bytes rows;
        // Depth that GetFormatInfo should report: 32 when some pixel can be transparent, otherwise
        // 24, even for 1-bit or 16-bit sources.
        int bits;
        Bytes pixels; // red, green, blue, alpha as a 32-bit render gives them
    };
    // In every case with bKGD one of the two pixels has exactly that colour, so treating it as a
    // transparency key would show up as alpha 0. Small depths are packed from the high bits down:
    // 0x10 at 2 bits reads 00 01, palette entries 0 and 1, and 0x80 at 1 bit reads 1 then 0.
    const Case cases[] = {
        {"8-bit grey, bKGD white",
         8,
         0,
         {{"bKGD", whiteGrey}},
         {0, 255, 0},
         24,
         {255, 255, 255, 255, 0, 0, 0, 255}},
        {"2-bit palette, bKGD white",
         2,
         3,
         {{"PLTE", {255, 255, 255, 0, 0, 0}}, {"bKGD", {0}}},
         {0, 0x10},
         24,
         {255, 255, 255, 255, 0, 0, 0, 255}},
        {"8-bit RGB, bKGD white",
         8,
         2,
         {{"bKGD", whiteRgb}},
         {0, 255, 255, 255, 255, 0, 0},
         24,
         {255, 255, 255, 255, 255, 0, 0, 255}},
        {"16-bit grey, bKGD 8040",
         16,
         0,
         {{"bKGD", {0x80, 0x40}}},
         {0, 0x40, 0x00, 0x80, 0x40},
         24,
         {0x40, 0x40, 0x40, 255, 0x80, 0x80, 0x80, 255}},
        {"1-bit grey, bKGD white",
         1,
         0,
         {{"bKGD", {0, 1}}},
         {0, 0x80},
         24,
         {255, 255, 255, 255, 0, 0, 0, 255}},
        {"8-bit grey, bKGD and tRNS white",
         8,
         0,
         {{"bKGD", whiteGrey}, {"tRNS", whiteGrey}},
         {0, 255, 0},
         32,
         {255, 255, 255, 0, 0, 0, 0, 255}},
        {"8-bit RGB, tRNS white",
         8,
         2,
         {{"tRNS", whiteRgb}},
         {0, 255, 255, 255, 255, 0, 0},
         32,
         {255, 255, 255, 0, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempFile("background.png");
        WriteBytes(path, PngBytes(2, 1, c.depth, c.colourType, c.chunks, c.rows));
        auto importer = manager.CreateImporterForFile(path);
        ASSERT_NE(importer, nullptr);
        ASSERT_TRUE(importer->LoadFile(path));
        CQN_MediaFormatInfo info;
        ASSERT_TRUE(importer->GetFormatInfo(info));
        EXPECT_EQ(info.bitsPerPixel, c.bits);
        CQN_Image image;
        ASSERT_TRUE(importer->RenderToImage(image, nullptr, 32));
        // The render is 32-bit in every case, so the tag follows the source's transparency and not
        // the depth asked for.
        EXPECT_EQ(image.GetTag(), c.bits == 32 ? 1 : 0);
        EXPECT_EQ(Bytes(image.Pixels(), image.Pixels() + 8), c.pixels);
    }
}

// pHYs in pixels per metre gives dpi rounded to the nearest; without a unit
// it states only the pixels' aspect ratio, and the picture keeps 72 dpi.
TEST_F(Importers, PngResolutionComesFromPhysInMetresOnly)
{
    struct Case
    {
        uint32_t x, y;
        uint8_t unit;
        int dpiX, dpiY;
    };
    // One inch is 0.0254 m: 2835 * 0.0254 = 72.009 gives 72, and 11811 * 0.0254 = 299.9994 gives
    // 300, which cutting off the fraction would turn into 299. The last case has numbers that look
    // like dpi, but with unit 0 they must be ignored.
    for (const auto& [x, y, unit, dpiX, dpiY] : std::initializer_list<Case>{
             {2835, 2835, 1, 72, 72}, {11811, 5906, 1, 300, 150}, {1, 1, 0, 72, 72}, {300, 150, 0, 72, 72}}) {
        std::vector<uint8_t> phys; // big-endian
        for (const uint32_t v : {x, y})
            for (int shift = 24; shift >= 0; shift -= 8)
                phys.push_back(static_cast<uint8_t>(v >> shift));
        phys.push_back(unit);
        const std::string path = TempFile("phys.png");
        WriteBytes(path, PngBytes(1, 1, 8, 0, {{"pHYs", phys}}, {0, 128}));
        CQN_MediaImporterPng importer;
        ASSERT_TRUE(importer.LoadFile(path));
        int gotX = 0, gotY = 0;
        // Unlike the JPEG importer on a file without density, this one returns true even when it
        // falls back to 72.
        EXPECT_TRUE(importer.GetResolution(gotX, gotY));
        EXPECT_EQ(std::pair(gotX, gotY), std::pair(dpiX, dpiY)) << x << " x " << y << " unit " << int{unit};
    }
}

TEST_F(Importers, DamagedPicturesFailCleanly)
{
    // Nothing is asserted about the outcome, since a damaged file may still load. The test passes
    // when no variant crashes or throws.
    for (const char* name :
         {"rgb.jpg", "palette-trns.png", "plain.gif", "dpi300.png", "gray.jpg", "cmyk-white.jpg"}) {
        const auto good = ReadBytes(DataFile(name));
        for (size_t seed = 1; seed < 40; ++seed) {
            auto bad = good;
            // The seed sets the first byte changed, the stride of 5 to 11 bytes and the new
            // values, so a failing variant can be repeated exactly. Seed 1 rewrites bytes 1, 7, 13
            // and so on.
            for (size_t i = seed; i < bad.size(); i += 5 + seed % 7)
                bad[i] = static_cast<uint8_t>(bad[i] * 31 + seed);
            // Up to 39 bytes are cut from the end as well. The remainder keeps the cut below the
            // file size, so at least one byte is left; the sample files must not be empty.
            bad.resize(bad.size() - seed % bad.size());
            const std::string path = TempFile(std::string("bad-") + name);
            WriteBytes(path, bad);
            // Damage to the leading bytes can leave a file that no importer claims, and a null
            // result is accepted here.
            if (auto importer = manager.CreateImporterForFile(path)) {
                CQN_Image image;
                if (importer->LoadFile(path))
                    (void)importer->RenderToImage(image, nullptr, 32);
            }
        }
    }
}

} // namespace
