/*
 * Tests the imaging codecs in both directions. Decoders are fed byte arrays built in place, sample
 * files, and cut or altered copies of them, and the results are compared with known pixels,
 * resolutions, error texts and error codes. Encoder output is read back, inspected at fixed byte
 * offsets, or handed to ImageMagick, cairo or libpng as a second implementation. Some state
 * reaches beyond a single test: stderr is redirected for a moment, one test changes an environment
 * variable, and two tests rely on process-wide memory peaks that never fall.
 */
#include "ImagingTestSupport.h"

#include "imaging/codecs/Bmp.h"
#include "imaging/codecs/ColorProfile.h"
#include "imaging/codecs/Gif.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

using namespace imaging_test;

namespace {

/// The most memory the C library has mapped at once for large allocations,
/// from the statistics it prints.
size_t MostBytesMapped()
{
    // malloc_stats() writes to stderr and offers no other output, so descriptor 2 points at a
    // temporary file for the length of the call. This first flush sends text already buffered to
    // the real stderr, so that it does not end up in the report.
    std::fflush(stderr);
    FILE* report = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(report), STDERR_FILENO);
    malloc_stats();
    // Flushed while descriptor 2 still names the temporary file; after the next dup2 any buffered
    // statistics would go to the real stderr and the scan below would not find them.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(report);
    char line[256];
    // Stays 0 when no line of the report matches. The figure is a high-water mark for the whole
    // process, so a caller learns something about one operation only by reading it before and
    // after.
    size_t most = 0;
    while (std::fgets(line, sizeof line, report) != nullptr)
        if (std::sscanf(line, "max mmap bytes = %zu", &most) == 1)
            break;
    std::fclose(report);
    return most;
}

// Copies out the bytes of one pixel, in the image's own channel order. The image must hold pixels
// and x and y must lie inside it, as nothing is checked here.
std::vector<uint8_t> Pixel(const CQN_Image& image, int x, int y)
{
    const size_t bpp = static_cast<size_t>(image.BytesPerPixel());
    // Rows are taken to follow one another without padding: in an image 3 pixels wide at 24 bits,
    // pixel (1, 1) starts at byte (1 * 3 + 1) * 3 = 12.
    const uint8_t* p =
        image.Pixels() +
        (static_cast<size_t>(y) * static_cast<size_t>(image.Width()) + static_cast<size_t>(x)) * bpp;
    return {p, p + bpp};
}

// BMP ---------------------------------------------------------------------

TEST(Bmp, PaddedTwentyFourBitRowsLoadTopDown)
{
    // The last argument is the resolution in pixels per metre: 3780 * 0.0254 = 96.01, which the
    // image reports as 96 dpi at the end of the test.
    auto file = BmpHeaders(2, 2, 24, 54, 0, 0, 3780);
    // bottom row first: blue, green; then top row: red, white; 2 padding bytes each
    for (uint8_t b : {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0})
        file.push_back(b);
    const std::string path = TempFile("rgb.bmp");
    WriteBytes(path, file);
    CQN_ImageBmp image;
    ASSERT_TRUE(image.LoadFile(path));
    EXPECT_EQ(image.BitsPerPixel(), 24);
    // The file stores blue, green, red and the loaded image holds red, green, blue, so the file's
    // 0, 0, 255 comes back as 255, 0, 0. It also moves from the file's second row to row 0.
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(Pixel(image, 1, 0), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(Pixel(image, 0, 1), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(image.DpiX(), 96);
}

// A colours-used field of 0 stands for the full 256 entries at 8 bits, which would take 1024
// bytes. The data offset of 66 says the pixels start long before that, so the reader has to let
// the offset decide where the rows begin.
TEST(Bmp, PaletteHonoursDataOffsetAndCountZeroMeansTwoHundredFiftySix)
{
    // two palette entries, a gap before the pixels, colours-used 0
    auto file = BmpHeaders(3, 1, 8, 54 + 8 + 4, 0);
    // Palette entries are four bytes: blue, green, red and a filler. Entry 0 is therefore red and
    // entry 1 blue; the four 0xEE bytes fill the gap that the offset must skip.
    for (uint8_t b : {0, 0, 255, 0, 255, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE})
        file.push_back(b);
    for (uint8_t b : {0, 1, 9, 0}) // index 9 lies past the table
        file.push_back(b);
    CQN_BmpPlanes planes;
    ASSERT_EQ(ReadBmpBytes(file.data(), file.size(), planes), 0);
    EXPECT_EQ(planes.bitsPerPixel, 24);
    // The planes hold one byte per pixel and channel. Pixel 2 uses index 9, for which the file
    // gives no colour, and its red and blue are expected to be 0 rather than the decode failing.
    EXPECT_EQ((std::vector<uint8_t>{planes.red[0], planes.blue[1], planes.red[2], planes.blue[2]}),
              (std::vector<uint8_t>{255, 255, 0, 0}));
}

// ReadBmpBytes answers 0 for success and 1 for failure, so the checks here read the opposite way
// round from the bool loaders.
TEST(Bmp, TopDownGrayAndDamagedFiles)
{
    // A negative height marks rows stored from the top, so 10 then 20 must keep the order of the
    // file. A row of one byte is padded to four. Without a palette the picture stays at 8 bits,
    // unlike the palette case above, which widens to 24.
    auto gray = BmpHeaders(1, -2, 8, 54, 0);
    for (uint8_t b : {10, 0, 0, 0, 20, 0, 0, 0})
        gray.push_back(b);
    CQN_BmpPlanes planes;
    ASSERT_EQ(ReadBmpBytes(gray.data(), gray.size(), planes), 0);
    EXPECT_EQ(planes.bitsPerPixel, 8);
    EXPECT_EQ(planes.red, (std::vector<uint8_t>{10, 20}));

    auto truncated = BmpHeaders(4, 4, 24, 54, 0);
    // Four rows of 12 bytes need 48 bytes; with 20 the file ends inside the second row.
    truncated.resize(truncated.size() + 20);
    EXPECT_EQ(ReadBmpBytes(truncated.data(), truncated.size(), planes), 1);
    // The sixth argument is the compression field, where 1 means run-length encoding. The 64 bytes
    // that follow are more than the 4 an uncompressed row needs, so the refusal comes from the
    // compression and not from a short file.
    auto rle = BmpHeaders(4, 1, 8, 54, 0, 1);
    rle.resize(rle.size() + 64);
    EXPECT_EQ(ReadBmpBytes(rle.data(), rle.size(), planes), 1);
    // Four bytes are a complete padded row for one 16-bit pixel, so it is the depth that is
    // refused, as the log confirms.
    auto sixteen = BmpHeaders(1, 1, 16, 54, 0);
    sixteen.resize(sixteen.size() + 4);
    std::string log;
    EXPECT_EQ(ReadBmpBytes(sixteen.data(), sixteen.size(), planes, &log), 1);
    EXPECT_NE(log.find("  Unrecognized value of BITSPERPIXEL = 16"), std::string::npos);
    // Width times height is 2^40, whose low 32 bits are all zero: a size worked out in 32 bits
    // would look like an empty picture. The file holds nothing but headers, and the read must
    // fail.
    auto huge = BmpHeaders(1 << 20, 1 << 20, 24, 54, 0);
    EXPECT_EQ(ReadBmpBytes(huge.data(), huge.size(), planes), 1);

    // Four palette entries announced; the file ends inside the third.
    for (const auto& [kept, channel] :
         std::initializer_list<std::pair<size_t, const char*>>{{8, "B"}, {9, "G"}, {11, "A"}}) {
        // The bytes kept decide which channel runs out: 8 end after two whole entries, so blue of
        // colour 2 is the first one lacking; 9 leave green lacking, and 11 the fourth byte.
        auto cut = BmpHeaders(2, 1, 8, 54 + 16, 4);
        cut.resize(cut.size() + kept, 0x40);
        std::string why;
        EXPECT_EQ(ReadBmpBytes(cut.data(), cut.size(), planes, &why), 1) << kept;
        // The text is compared whole, so both the message of the palette step and the one its
        // caller adds are fixed, down to the line breaks.
        EXPECT_EQ(why, std::string("\nBMP_PALETTE_READ: Fatal error!\n  Failed reading ") + channel +
                           " for palette color 2.\n\nBMP_READ: Fatal error!\n  BMP_PALETTE_READ failed.\n")
            << kept;
    }
}

// Padding carries no picture data, so its absence at the end of the file is a logged warning and
// the result is still 0. A file that stops inside a pixel is an error.
TEST(Bmp, AFileEndingInThePaddingLoadsAndOneEndingInAPixelFails)
{
    // 2 x 2 at 24 bits: rows of 6 pixel bytes and 2 padding bytes.
    auto bmp = BmpHeaders(2, 2, 24, 54, 0);
    for (uint8_t b : {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255})
        bmp.push_back(b); // the last row's padding is missing
    CQN_BmpPlanes planes;
    std::string log;
    ASSERT_EQ(ReadBmpBytes(bmp.data(), bmp.size(), planes, &log), 0);
    EXPECT_EQ(planes.red, (std::vector<uint8_t>{255, 255, 0, 0})); // the top row is the file's second
    EXPECT_EQ(log, "\nBMP_24_DATA_READ - Warning!\n  Failed while reading padding character 0\n"
                   "  of total 2 characters\n  at the end of line 1\n\n  This is a minor error.\n");

    struct Case
    {
        int bits;
        size_t keep; // pixel bytes kept after the headers
        const char* message;
    };
    // Pixel positions in the messages are (column, row in the file). At 24 bits 13 bytes are a row
    // of 8 plus 5: one pixel, then the blue and green of (1,1), so red fails. Keeping 8 ends
    // exactly before (0,1). At 8 bits a row is 2 pixels and 2 padding bytes, so 5 bytes end before
    // (1,1).
    for (const Case& c : std::initializer_list<Case>{
             {24, 13,
              "\nBMP_24_DATA_READ: Fatal error!\n  Failed reading R for pixel (1,1).\n"
              "\nBMP_READ: Fatal error!\n  BMP_24_DATA_READ failed.\n"},
             {24, 8,
              "\nBMP_24_DATA_READ: Fatal error!\n  Failed reading B for pixel (0,1).\n"
              "\nBMP_READ: Fatal error!\n  BMP_24_DATA_READ failed.\n"},
             {8, 5,
              "\nBMP_08_DATA_READ: Fatal error!\n  Failed reading R for pixel (1,1).\n"
              "\nBMP_READ: Fatal error!\n  BMP_08_DATA_READ failed.\n"}}) {
        auto cut = BmpHeaders(2, 2, c.bits, 54, 0);
        cut.resize(cut.size() + c.keep, 7);
        std::string why;
        EXPECT_EQ(ReadBmpBytes(cut.data(), cut.size(), planes, &why), 1) << c.bits << " " << c.keep;
        EXPECT_EQ(why, c.message) << c.bits << " " << c.keep;
    }
}

// Reading the files with the project's own loader could hide a mistake shared by reader and
// writer, so ImageMagick names the pixels here.
TEST(Bmp, WritersOpenInAnIndependentDecoder)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const std::vector<uint8_t> pixels{255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const std::string bmp = TempFile("out24.bmp");
    // The source is packed red, green, blue from the top, 9 bytes a row, while a BMP row must grow
    // to 12 bytes and is stored in blue, green, red order. Pixels at opposite corners show that
    // channels, rows and padding all come out right.
    ASSERT_TRUE(WriteBmp24(3, 2, 24, pixels.data(), bmp));
    EXPECT_EQ(Identify(bmp, "%w %h %[pixel:p{0,0}] %[pixel:p{2,1}]"), "3 2 srgb(255,0,0) srgb(70,80,90)");
    const std::string tiff = TempFile("out.tif");
    std::vector<uint8_t> rgba{255, 0, 0, 128, 0, 0, 255, 255};
    ASSERT_TRUE(TiffWriteToFile(2, 1, 32, 300, rgba.data(), tiff));
    EXPECT_EQ(Identify(tiff, "%w %h %x %[pixel:p{1,0}]"), "2 1 300 srgba(0,0,255,1)");
    EXPECT_FALSE(WriteBmp24(3, 2, 24, pixels.data(), TempFile("missing-folder/x.bmp")));

    // A packed 1 x 1 bitmap: the 40-byte header with its image size (one
    // red pixel padded to four bytes), then the pixel bits.
    auto dib = BmpHeaders(1, 1, 24, 0, 0, 0, 3780);
    // The first 14 bytes are the file header, which a bitmap in memory does not have; this is also
    // why the data offset passed above can be 0. After the erase, byte 20 is the low byte of the
    // image size field.
    dib.erase(dib.begin(), dib.begin() + 14);
    dib[20] = 4;
    for (uint8_t b : {0, 0, 255, 0})
        dib.push_back(b);
    const std::string pasted = TempFile("cb.bmp");
    ASSERT_TRUE(WriteDibAsBmp(dib.data(), dib.size(), pasted));
    const auto written = ReadBytes(pasted);
    // The writer has to put the file header back: 14 + 40 + 4 = 58 bytes in total, with the pixels
    // starting at 14 + 40 = 54. Both fit in the low byte of their fields, at offsets 2 and 10.
    ASSERT_EQ(written.size(), 58u);
    EXPECT_EQ((std::vector<uint8_t>{written[2], written[10]}), (std::vector<uint8_t>{58, 54}))
        << "size and offset";
    EXPECT_EQ(Identify(pasted, "%w %h %[pixel:p{0,0}]"), "1 1 srgb(255,0,0)");
    // Empty input must be reported as a failure, not written out as a file without a picture.
    EXPECT_FALSE(WriteDibAsBmp(nullptr, 0, pasted));
}

// The cut between black and white is not taken on average brightness: the first pixel averages 60
// and still turns white because its red reaches 180, while 179 in all three channels stays black.
TEST(Bmp, OneBitPreviewThreshold)
{
    const std::vector<uint8_t> pixels{180, 0, 0, 179, 179, 179};
    const std::string path = TempFile("preview.bmp");
    ASSERT_TRUE(WriteBmp1Bit(2, 1, 24, pixels.data(), path));
    const auto bytes = ReadBytes(path);
    // The headers take 14 + 40 bytes and the two palette entries 8, which puts the pixels at
    // offset 62. The leftmost pixel is the highest bit of its byte, and a set bit is white.
    ASSERT_EQ(bytes.size(), 62u + 4); // one byte of pixels, padded to four
    EXPECT_EQ(bytes[62], 0x80);       // first pixel white, second black
}

TEST(Bmp, OneBitRowsArePaddedToFourBytes)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "no ImageMagick to read the file back";
    // Widths that are not a multiple of 32 pixels need padding bytes after each row.
    for (const int width : {2, 9, 33}) {
        constexpr int kHeight = 3;
        std::vector<uint8_t> pixels;
        std::string format, expected;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < width; ++x) {
                // The pattern shifts from row to row: white starts at x = 0 in the first row, x =
                // 1 in the second and x = 2 in the third. At width 33 the last pixel of the third
                // row is white, so the second group of four bytes holds something to check.
                const bool white = (x + 2 * y) % 3 == 0;
                pixels.insert(pixels.end(), 3, white ? 255 : 0);
                format += "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}] ";
                expected += white ? "srgb(255,255,255) " : "srgb(0,0,0) ";
            }
        const std::string path = TempFile("rows" + std::to_string(width) + ".bmp");
        ASSERT_TRUE(WriteBmp1Bit(width, kHeight, 24, pixels.data(), path));
        // For 33 pixels, (33 + 31) / 32 = 2 groups of four bytes make 8 bytes a row and 24 for
        // three rows, so the file has 86 bytes. Widths 2 and 9 both give 4 bytes a row and 74 in
        // total.
        EXPECT_EQ(ReadBytes(path).size(), 62u + static_cast<size_t>((width + 31) / 32 * 4 * kHeight)) << width;
        EXPECT_EQ(Identify(path, "%w %h " + format), std::to_string(width) + " 3 " + expected) << width;
    }
}

// GIF ---------------------------------------------------------------------

TEST(Gif, InterlacedAndPlainDecodeAlikeWithTransparency)
{
    CQN_Image plain, interlaced;
    GifDecoder a, b;
    ASSERT_TRUE(a.OpenFile(DataFile("plain.gif")));
    ASSERT_TRUE(DecodeGif(a, plain));
    ASSERT_TRUE(b.OpenFile(DataFile("transparent-interlaced.gif")));
    ASSERT_TRUE(DecodeGif(b, interlaced));
    EXPECT_EQ(plain.BitsPerPixel(), 32);
    // What an independent decoder reads in each file; every other pixel is transparent.
    struct Opaque
    {
        int x, y;
        std::vector<uint8_t> rgba;
    };
    // Goes over the whole picture, so a stray opaque pixel fails as surely as a wrong colour. For
    // a pixel not in the list only the alpha is compared; the colour beneath a transparent pixel
    // may be anything.
    auto check = [](const CQN_Image& image, const std::vector<Opaque>& opaque) {
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                std::vector<uint8_t> expected{0, 0, 0, 0};
                for (const Opaque& o : opaque)
                    if (o.x == x && o.y == y)
                        expected = o.rgba;
                if (expected[3] == 0)
                    EXPECT_EQ(Pixel(image, x, y)[3], 0) << x << "," << y;
                else
                    EXPECT_EQ(Pixel(image, x, y), expected) << x << "," << y;
            }
    };
    check(plain, {{0, 0, {255, 0, 0, 255}}, {1, 1, {0, 0, 255, 255}}, {2, 2, {0, 255, 0, 255}}});
    check(interlaced, {{0, 0, {255, 0, 0, 255}}, {2, 1, {0, 255, 0, 255}}, {2, 2, {0, 255, 0, 255}}});
}

// DecodeGif gives one picture for a whole animation, composed up to the last frame. A frame may
// bring its own colour map, and its transparent pixels must leave what earlier frames drew.
TEST(Gif, EachFrameIsColouredByItsOwnMapAndItsTransparentPixelsKeepWhatLiesBeneath)
{
    // The letters are the last frame of ImageMagick's -coalesce of each file,
    // except the uncovered screen around the small frame with its own map:
    // that is the global map's background entry (index 2, green), as GIF
    // defines the background colour.
    const std::map<char, std::vector<uint8_t>> colours{{'R', {255, 0, 0, 255}},    {'B', {0, 0, 255, 255}},
                                                       {'G', {0, 255, 0, 255}},    {'Y', {255, 255, 0, 255}},
                                                       {'C', {0, 255, 255, 255}},  {'M', {255, 0, 255, 255}},
                                                       {'W', {255, 255, 255, 255}}};
    // T must be handled before the lookup, since the map has no such letter and at() would throw.
    // Transparent means alpha 0, whatever the colour bytes hold.
    const auto check = [&](const CQN_Image& image, int x, int y, char expected) {
        if (expected == 'T')
            return Pixel(image, x, y)[3] == 0;
        return Pixel(image, x, y) == colours.at(expected);
    };
    struct Case
    {
        const char* file;
        std::vector<std::string> rows;
    };
    for (const auto& [file, rows] :
         std::initializer_list<Case>{// red, then the blue square over it in a frame with its own map
                                     // whose other pixels are transparent
                                     {"transparency-optimised.gif", {"RRRRRR", "RRBBRR", "RRBBRR", "RRRRRR"}},
                                     // red, blue with its own map, then a 2 x 2 lime frame with its own map
                                     {"local-maps.gif", {"BBBBBB", "BBBBBB", "BBBGGB", "BBBGGB"}},
                                     // one 2 x 2 frame with its own map on a 4 x 3 screen
                                     {"local-map-small-frame.gif", {"GYCG", "GMWG", "GGGG"}},
                                     // the same screen whose background index is the transparent index (T)
                                     {"background-transparent.gif", {"TRBT", "TRBT", "TTTT"}}}) {
        GifDecoder decoder;
        ASSERT_TRUE(decoder.OpenFile(DataFile(file))) << file;
        CQN_Image image;
        ASSERT_TRUE(DecodeGif(decoder, image)) << file;
        // The rows of letters give the expected size as well. These have to be ASSERTs: the loops
        // below index the letters by the image's width and height, and a larger image would run
        // past the strings.
        ASSERT_EQ(image.Width(), static_cast<int>(rows[0].size())) << file;
        ASSERT_EQ(image.Height(), static_cast<int>(rows.size())) << file;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                EXPECT_TRUE(check(image, x, y, rows[static_cast<size_t>(y)][static_cast<size_t>(x)]))
                    << file << " " << x << "," << y;
    }
}

TEST(Gif, TheEndCodeInTheLastPixelsSubBlockEndsThePicture)
{
    // 4 x 2 red, made with ImageMagick: the end code and padding follow the
    // last pixels inside one sub-block.
    const std::vector<uint8_t> gif{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x02, 0x00, 0xf0,
                                   0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04,
                                   0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x84, 0x6f, 0x05, 0x00, 0x3b};
    // The decoder has to stop at the end code and still find the end of the sub-block and of the
    // file, so both the result of the decode and all eight pixels are checked.
    GifDecoder decoder;
    decoder.OpenMemory(gif.data(), gif.size());
    CQN_Image image;
    ASSERT_TRUE(DecodeGif(decoder, image));
    ASSERT_EQ(image.Width(), 4);
    ASSERT_EQ(image.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(image, x, y), (std::vector<uint8_t>{255, 0, 0, 255})) << x << "," << y;
}

// Opening is not where damage has to show: OpenMemory is called without looking at an outcome, and
// DecodeGif must give the verdict.
TEST(Gif, DamagedStreamsFail)
{
    const auto good = ReadBytes(DataFile("plain.gif"));
    CQN_Image image;
    // The cuts fall inside the six-byte signature, right after the signature and the seven-byte
    // screen descriptor, in the middle, and just before the final byte. Losing that one byte is
    // already enough for a failure.
    for (size_t cut : {size_t{5}, size_t{13}, good.size() / 2, good.size() - 1}) {
        GifDecoder decoder;
        decoder.OpenMemory(good.data(), cut);
        EXPECT_FALSE(DecodeGif(decoder, image)) << cut;
    }
    auto badCodeSize = good;
    // the image data's minimum code size follows the image descriptor
    for (size_t i = 0; i + 10 < badCodeSize.size(); ++i)
        if (badCodeSize[i] == ',') {
            // The comma opens the image descriptor and nine bytes follow it: four 16-bit numbers
            // and a flag byte. With no local map the code size is then at i + 10. A minimum of 12
            // would make the first codes 13 bits wide, while GIF codes stop at 12 bits. The search
            // relies on no earlier byte of the sample being a comma.
            badCodeSize[i + 10] = 12;
            break;
        }
    GifDecoder decoder;
    decoder.OpenMemory(badCodeSize.data(), badCodeSize.size());
    EXPECT_FALSE(DecodeGif(decoder, image));
}

TEST(Gif, ALargeScreenWithASmallPictureDecodes)
{
    // A 2000 x 2000 screen of background index 1 (green) holding one red
    // pixel at its corner: 35 bytes that any viewer opens.
    std::vector<uint8_t> gif{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0xd0, 0x07, 0xd0, 0x07, 0x80, 0x01,
                             0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
                             0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    GifDecoder decoder;
    decoder.OpenMemory(gif.data(), gif.size());
    CQN_Image image;
    ASSERT_TRUE(DecodeGif(decoder, image)) << static_cast<int>(decoder.Error());
    // Four million pixels lie below the limit of 16 million from which the file's length is
    // weighed against its screen, so 35 bytes are enough here.
    ASSERT_EQ(image.Width(), 2000);
    ASSERT_EQ(image.Height(), 2000);
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(image, 1, 0), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(image, 1999, 1999), (std::vector<uint8_t>{0, 255, 0, 255}));

    // A screen of 65535 x 65535 is past what any picture may hold: refused
    // before anything is allocated, the image as it was.
    gif[6] = gif[7] = gif[8] = gif[9] = 0xff;
    GifDecoder hostile;
    hostile.OpenMemory(gif.data(), gif.size());
    EXPECT_FALSE(DecodeGif(hostile, image));
    EXPECT_EQ(hostile.Error(), GifError::NotGif);
    // The same image object held the 2000 x 2000 picture; a refused decode must not have resized
    // or cleared it.
    EXPECT_EQ(image.Width(), 2000);

    // 26 bytes claiming a screen of 2047 x 44793 (92 million pixels, some
    // 460 MB to decode) are refused too: a screen past 16 million pixels
    // needs a file of a byte for every 4096 of them.
    const std::vector<uint8_t> tiny = {0x47, 0x49, 0x46, 0x34, 0x34, 0x61, 0xff, 0x07, 0xf9,
                                       0xae, 0xf1, 0x4a, 0x0d, 0x32, 0x32, 0x61, 0x04, 0x01,
                                       0x00, 0xc4, 0x3e, 0x7d, 0x13, 0x53, 0x00, 0x3b};
    // 2047 * 44793 is 91691271 pixels, and at one byte for 4096 pixels the file would need about
    // 22386 bytes. It has 26, so it is turned down with the same error as a file that is no GIF.
    GifDecoder claimed;
    claimed.OpenMemory(tiny.data(), tiny.size());
    EXPECT_FALSE(DecodeGif(claimed, image));
    EXPECT_EQ(claimed.Error(), GifError::NotGif);
}

// PNG ---------------------------------------------------------------------

TEST(Png, DecodesPaletteTransparencySixteenBitAndResolution)
{
    // A palette picture with a transparency table is expanded to four channels on loading, so
    // callers get no indices: an entry with alpha 0 comes back as four zero bytes.
    CQN_ImagePng palette;
    ASSERT_TRUE(palette.LoadFile(DataFile("palette-trns.png")));
    EXPECT_EQ(palette.BitsPerPixel(), 32);
    EXPECT_EQ(Pixel(palette, 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(palette, 1, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(palette, 1, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(palette.GetPixelAlpha(0, 0), 255);

    // Samples of 16 bits are reduced to 8 and, as there is no alpha, the picture ends up at 24
    // bits.
    CQN_ImagePng deep;
    ASSERT_TRUE(deep.LoadFile(DataFile("rgb16.png")));
    EXPECT_EQ(deep.BitsPerPixel(), 24);
    EXPECT_EQ(Pixel(deep, 0, 0), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(Pixel(deep, 2, 0), (std::vector<uint8_t>{0, 0, 255}));

    CQN_ImagePng dpi;
    ASSERT_TRUE(dpi.LoadFile(DataFile("dpi300.png")));
    EXPECT_EQ(dpi.DpiX(), 300);
    CQN_ImagePng interlaced;
    ASSERT_TRUE(interlaced.LoadFile(DataFile("interlaced.png")));
    EXPECT_EQ(Pixel(interlaced, 0, 0), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(Pixel(interlaced, 1, 0), (std::vector<uint8_t>{255, 255, 255}));
}

// PNG stores whole pixels per metre, so a resolution is rounded once on writing and again on
// reading; the values here must survive both.
TEST(Png, WritesResolutionAsTheWriterAsks)
{
    CQN_Image image;
    ASSERT_TRUE(image.Create(2, 2, 24));
    const auto memory = PngEncodeToMemory(image);
    ASSERT_FALSE(memory.empty());
    PngDecoded decoded;
    ASSERT_TRUE(DecodePngStream(memory.data(), memory.size(), decoded));
    EXPECT_EQ(decoded.dpiX, 72); // 2835 pixels per metre
    // The in-memory encoder does not take an 8-bit image and says so with an empty result.
    // PngWriteToFile, used in the next test, does accept 8 bits, together with a colour table.
    CQN_Image gray;
    ASSERT_TRUE(gray.Create(2, 2, 8));
    EXPECT_TRUE(PngEncodeToMemory(gray).empty());

    // A premultiplied surface pixel: blue, green, red 64 with alpha 128.
    const std::vector<uint8_t> surface{64, 64, 64, 128};
    // PNG holds colours not multiplied by alpha, so the writer divides: 64 * 255 / 128 = 127.5,
    // expected as 127, which means the fraction is dropped. A value rounded up to 128 would fail
    // below.
    PngWriteRecord record{1, 1, 32, surface.data(), 300, 300, nullptr, 0, true};
    const std::string path = TempFile("record.png");
    ASSERT_TRUE(PngWriteImageRecord(record, path));
    CQN_ImagePng back;
    ASSERT_TRUE(back.LoadFile(path));
    EXPECT_EQ(Pixel(back, 0, 0), (std::vector<uint8_t>{127, 127, 127, 128}));
    EXPECT_EQ(back.DpiX(), 300);
}

// An index without a palette entry is an error in a PNG file, so the writer has to extend the
// table instead of passing the short one on.
TEST(Png, APaletteWriteGivesIndicesPastTheColourTableBlack)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "no ImageMagick to read the file back";
    // Index 5 of a two-colour table: the table is padded with black up to it.
    const std::vector<uint8_t> indices{0, 1, 5};
    // Entries start with red: the first is expected back as pure red and the second as pure green.
    const CQN_ColorTable table{{255, 0, 0, 0}, {0, 255, 0, 0}};
    const std::string path = TempFile("short-table.png");
    ASSERT_TRUE(PngWriteToFile(3, 1, 8, indices.data(), path, &table));
    EXPECT_EQ(Identify(path, "%[pixel:p{0,0}] %[pixel:p{1,0}] %[pixel:p{2,0}]"),
              "srgb(255,0,0) srgb(0,255,0) srgb(0,0,0)");
}

namespace {

/// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::vector<uint8_t>& png)
{
    // PNG numbers are stored high byte first. The signature (8 bytes), the chunk length (4) and
    // the type (4) put the width at 16 and the height at 20. The size test keeps the reads inside
    // the file, and a short or unreadable one gives 0 by 0, which matches no expected size.
    const auto word = [&](size_t at) {
        return static_cast<int>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
    };
    return png.size() > 24 ? std::pair{word(16), word(20)} : std::pair{0, 0};
}

/// Offset of a chunk's data, or 0 when the file has no such chunk.
size_t ChunkData(const std::vector<uint8_t>& png, const std::string& type)
{
    // This is a plain search for the letters, not a walk from chunk to chunk, so the first match
    // wins even inside other data. It suits the small headers looked at here. A real result is at
    // least 4, which leaves 0 free to mean that nothing was found.
    const auto at = std::search(png.begin(), png.end(), type.begin(), type.end());
    return at == png.end() ? 0 : static_cast<size_t>(at - png.begin()) + 4;
}

} // namespace

// Every drawing surface is saved through the record writer: its resolution,
// RGB or RGBA rows (gray as three equal bytes) and stored deflate blocks.
TEST(Png, SurfacesAreWrittenByTheRecordWriter)
{
    struct Case
    {
        DrawingSurfaceKind kind;
        int colourType;    ///< of the file's header
        const char* pixel; ///< at (0, 0), as ImageMagick reads it
    };
    for (const auto& [kind, colourType, pixel] :
         std::initializer_list<Case>{{DrawingSurfaceKind::Screen, 2, "srgb(153,102,51)"},
                                     {DrawingSurfaceKind::Mask, 2, "srgb(128,128,128)"}}) {
        CQN_DrawingContext context;
        ASSERT_TRUE(context.CreateSurface(3, 2, kind));
        if (kind == DrawingSurfaceKind::Mask) {
            cairo_t* cr = context.GetCairo();
            // SOURCE replaces what the surface holds instead of blending with it, so the mask
            // value is exactly the painted alpha of 128, which the writer turns into three equal
            // bytes.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, 0, 0, 0, 128 / 255.0);
            cairo_paint(cr);
        } else {
            // The low byte of the colour is red: 0x99, 0x66 and 0x33 are 153, 102 and 51, the
            // order in which ImageMagick reports them.
            context.Clear(0x00336699);
        }
        context.resolutionX = context.resolutionY = 300;
        const std::string path = TempFile("surface.png");
        ASSERT_TRUE(PngSaveSurface(context, path)) << colourType;
        const auto png = ReadBytes(path);
        // The signature and the complete IHDR chunk take 8 + 25 = 33 bytes. The colour type is at
        // byte 25, after width, height and bit depth; 2 is RGB and 6 is RGBA.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png[25], colourType);
        const size_t phys = ChunkData(png, "pHYs");
        ASSERT_NE(phys, 0u);
        // 300 dots per inch are 300 / 0.0254 = 11811.02 pixels per metre, stored as 11811.
        EXPECT_EQ(png[phys] << 24 | png[phys + 1] << 16 | png[phys + 2] << 8 | png[phys + 3], 11811);
        const size_t idat = ChunkData(png, "IDAT");
        ASSERT_NE(idat, 0u);
        EXPECT_EQ(png[idat] & 0x0F, 8) << "deflate";
        // The compressed data starts with a two-byte zlib header, so the first deflate block
        // begins at the third byte. Its lowest bit marks the last block and the next two bits give
        // the type, where 0 is stored without compression.
        EXPECT_EQ((png[idat + 2] >> 1) & 3, 0) << "a stored block";
        if (HaveImageMagick()) {
            EXPECT_EQ(Identify(path, "%[pixel:p{0,0}]"), pixel);
        }
    }

    // A premultiplied surface: an independent decoder sees the half-transparent red.
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(3, 2, DrawingSurfaceKind::Image));
    context.ClearTransparent();
    context.FillRectAlpha({0, 0, 1, 1}, 0x000000FF, 0.5);
    const std::string path = TempFile("surface32.png");
    ASSERT_TRUE(PngSaveSurface(context, path));
    const auto png = ReadBytes(path);
    EXPECT_EQ(png[25], 6);
    const size_t phys = ChunkData(png, "pHYs");
    ASSERT_NE(phys, 0u);
    EXPECT_EQ(png[phys + 2] << 8 | png[phys + 3], 3780) << "96 dpi";
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back), 3);
    const std::uint8_t* p = cairo_image_surface_get_data(back);
    // On a little-endian machine cairo keeps a pixel as blue, green, red, alpha, so p[3] is alpha
    // and p[2] red. Half of 255 is 127.5 and the value is divided and multiplied by alpha on the
    // way, hence a tolerance of 1. The pointer belongs to the surface, so it is read before the
    // surface is destroyed.
    EXPECT_NEAR(p[3], 128, 1);
    EXPECT_NEAR(p[2], 128, 1); // premultiplied again by the decoder
    cairo_surface_destroy(back);

    EXPECT_FALSE(PngSaveSurface(context, TempFile("missing-folder/surface.png")));
    // A context on which CreateSurface was never called has nothing to save, and the writer must
    // report that.
    CQN_DrawingContext empty;
    EXPECT_FALSE(PngSaveSurface(empty, TempFile("empty.png")));
}

TEST(Png, SurfaceThumbnailsFitInto240)
{
    // The scaler stands in for the raster resampler; it only takes the size.
    struct Sizing : CQN_PixelScaler
    {
        // Mutable because Scale is const in the interface, and the test still needs to count the
        // calls.
        mutable int calls = 0;
        bool Scale(CQN_DrawingPixels& pixels, std::int32_t width, std::int32_t height) const override
        {
            ++calls;
            pixels.width = width;
            pixels.height = height;
            // The buffer has to match the new size, since the writer goes on to read width *
            // height pixels from it. The contents do not matter, as only the size of the file is
            // compared.
            pixels.pixels.assign(static_cast<std::size_t>(width) * height * (pixels.bitsPerPixel / 8), 0);
            return true;
        }
    };
    struct Case
    {
        int w, h, tw, th;
        bool scaled;
    };
    // The longer side becomes 240 and the other follows in proportion: 480 x 960 is divided by 4
    // to 120 x 240. Small pictures are enlarged too, as 100 x 100 shows. With the longer side
    // already at 240 the scaler must not be called at all.
    for (const auto& [w, h, tw, th, scaled] : std::initializer_list<Case>{{480, 480, 240, 240, true},
                                                                          {480, 960, 120, 240, true},
                                                                          {960, 480, 240, 120, true},
                                                                          {100, 100, 240, 240, true},
                                                                          {240, 100, 240, 100, false},
                                                                          {240, 480, 120, 240, true}}) {
        CQN_DrawingContext context;
        ASSERT_TRUE(context.CreateSurface(w, h, DrawingSurfaceKind::Image));
        context.Clear(0x00336699);
        const std::string path = TempFile("thumb.png");
        const Sizing scaler;
        ASSERT_TRUE(PngSaveSurfaceThumbnail(context, path, scaler));
        EXPECT_EQ(PngSize(ReadBytes(path)), std::pair(tw, th)) << w << " x " << h;
        EXPECT_EQ(scaler.calls, scaled ? 1 : 0) << w << " x " << h;
    }
}

namespace {

/// The picture as libpng writes it left to its own choice of filters, with
/// the settings of PngEncodeToMemory (stored deflate, resolution chunk).
std::vector<uint8_t> LibpngOwnEncoding(const CQN_Image& image)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns a nonzero
    // value. The structures are released and an empty result tells the caller, whose ASSERT stops
    // the test.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Output is collected in the vector handed over as the io pointer. The second callback is the
    // flush, which has nothing to do in memory.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + n);
        },
        [](png_structp) {});
    // At level 0 the filtered rows are stored as they are, so a different filter choice shows
    // directly as different bytes in the comparison.
    png_set_compression_level(png, 0);
    png_set_compression_mem_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()),
                 8, image.BitsPerPixel() == 32 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Adding 127, half of 254, rounds to the nearest whole number: 72 dpi gives 720127 / 254 =
    // 2835 and 300 dpi gives 3000127 / 254 = 11811.
    png_set_pHYs(png, info, static_cast<png_uint_32>((image.DpiX() * 10000 + 127) / 254),
                 static_cast<png_uint_32>((image.DpiY() * 10000 + 127) / 254), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < image.Height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.Pixels() + static_cast<size_t>(y) * image.RowBytes()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

TEST(Png, EncodedBytesAreThoseOfLibpngsOwnFilterChoice)
{
    // Noise, gradients and flat runs make every filter the best somewhere,
    // a smooth picture (each byte near the mean of its left and upper
    // neighbours) favours Avg, a flat one ties filters; pictures one pixel
    // wide or high leave libpng fewer filters to weigh.
    std::mt19937 random(9);
    struct Size
    {
        int width, height, depth;
        bool flat = false;
        bool smooth = false;
    };
    for (const Size size : {Size{64, 64, 24}, Size{37, 23, 32}, Size{1, 9, 24}, Size{9, 1, 32},
                            Size{1, 1, 24}, Size{300, 4, 24}, Size{16, 8, 24, true},
                            Size{40, 30, 24, false, true}, Size{25, 12, 32, false, true}}) {
        CQN_Image image;
        ASSERT_TRUE(image.Create(size.width, size.height, size.depth));
        const int bpp = size.depth / 8;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                for (int c = 0; c < bpp; ++c) {
                    const size_t at =
                        static_cast<size_t>(y) * image.RowBytes() + static_cast<size_t>(x * bpp + c);
                    if (size.smooth) {
                        // Rows are filled from the top and from the left, so both neighbours have
                        // their final value by now. At the edges 90 and 160 take their place: the
                        // first pixel is (90 + 160) / 2 = 125, plus a noise of -3 to 3.
                        const int left = x > 0 ? image.Pixels()[at - static_cast<size_t>(bpp)] : 90;
                        const int up = y > 0 ? image.Pixels()[at - image.RowBytes()] : 160;
                        image.Pixels()[at] =
                            static_cast<uint8_t>((left + up) / 2 + static_cast<int>(random() % 7) - 3);
                        continue;
                    }
                    // The picture is split into tiles 7 pixels wide and 3 high that take turns
                    // between noise, two gradients and a constant 200. For example x = 14, y = 3
                    // gives 1 + 2 = 3, the constant. Rows crossing several kinds make the choice
                    // of filter a close one.
                    const int kind = size.flat ? 3 : (y / 3 + x / 7) % 4;
                    const unsigned v = kind == 0   ? random() & 0xFF
                                       : kind == 1 ? (x * 5 + c * 40) & 0xFF
                                       : kind == 2 ? (y * 9 + x * 3) & 0xFF
                                                   : 200;
                    image.Pixels()[at] = static_cast<uint8_t>(v);
                }
        const std::vector<uint8_t> expected = LibpngOwnEncoding(image);
        ASSERT_FALSE(expected.empty());
        // Compared byte for byte, so chunk order, resolution and the filter of each row must all
        // agree; a picture that merely decodes alike would not pass.
        EXPECT_EQ(PngEncodeToMemory(image), expected)
            << size.width << " x " << size.height << " x " << size.depth;
    }
}

TEST(Png, ShippedPicturesLoadByNameAndAFoundPictureCountsEvenUndecoded)
{
    // A resources folder of its own: two-pixels-rgba.png was written by
    // Python's zlib and struct, red opaque then blue at alpha 128.
    const std::filesystem::path resources = TempFile("png-resources");
    std::filesystem::create_directories(resources / "pictures");
    // The folder may be left over from an earlier run, in which case copy_file without
    // overwrite_existing would fail. The file's stem is the name that LoadFromResource is given
    // below.
    std::filesystem::copy_file(DataFile("two-pixels-rgba.png"), resources / "pictures" / "Pad.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(DataFile("rgb16.png"), resources / "pictures" / "Plain.png",
                               std::filesystem::copy_options::overwrite_existing);
    WriteBytes((resources / "pictures" / "Junk.png").string(), std::vector<uint8_t>(10, 0x5a));
    // Kept as a string of its own, because the pointer from getenv may no longer be good after
    // setenv. The checks between here and the restoring call at the end are EXPECTs, which carry
    // on after a failure, so later tests get the former folder back.
    const std::string shipped = std::getenv("VARDENO_RESOURCES");
    ASSERT_EQ(setenv("VARDENO_RESOURCES", resources.c_str(), 1), 0);

    CQN_ImagePng pad;
    EXPECT_TRUE(pad.LoadFromResource("Pad"));
    EXPECT_EQ(pad.Width(), 2);
    EXPECT_EQ(pad.GetPixelAlpha(0, 0), 255);
    EXPECT_EQ(pad.GetPixelAlpha(1, 0), 128);
    EXPECT_EQ(Pixel(pad, 1, 0), (std::vector<uint8_t>{0, 0, 255, 128}));

    // The natural depth, whatever was asked before: 24 bits for a picture without alpha.
    CQN_ImagePng plain;
    // Set to a depth the picture does not have, so that the 24 bits below can only come from
    // ignoring the request.
    plain.requestedDepth = 32;
    EXPECT_TRUE(plain.LoadFromResource("Plain"));
    EXPECT_EQ(plain.BitsPerPixel(), 24);

    CQN_ImagePng junk;
    EXPECT_TRUE(junk.LoadFromResource("Junk")) << "the picture exists, though it does not decode";
    EXPECT_FALSE(junk.HasPixels());

    // A name has to be a plain one. Two of these are paths that could lead to the existing
    // Pad.png, depending on the folder they are joined to, and are refused all the same.
    for (const char* name : {"Missing", "", "../pictures/Pad", "pictures/Pad", "."}) {
        CQN_ImagePng none;
        EXPECT_FALSE(none.LoadFromResource(name)) << name;
    }
    ASSERT_EQ(setenv("VARDENO_RESOURCES", shipped.c_str(), 1), 0);
}

TEST(Png, TruncatedAndCorruptStreamsFail)
{
    const auto good = ReadBytes(DataFile("palette-trns.png"));
    CQN_ImagePng image;
    // The cuts fall inside the eight-byte signature, inside the header chunk and in the middle.
    // The last takes off 13 bytes, which is the closing IEND chunk of 12 and one byte of the
    // checksum before it.
    for (size_t cut : {size_t{7}, size_t{20}, good.size() / 2, good.size() - 13})
        EXPECT_FALSE(DecodePngFromMemory(image, good.data(), cut)) << cut;
}

TEST(Png, AChunkLengthClaimsNoMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps its own allocator statistics";
#else
    // A picture's header, then a text chunk that says it holds 1.8 GB: the
    // decode fails without taking that room, which the C library would map
    // for it (its high-water mark of mapped memory tells).
    const auto good = ReadBytes(DataFile("palette-trns.png"));
    std::vector<uint8_t> bytes(good.begin(), good.begin() + 33); // signature and IHDR
    // The first four bytes are the length, high byte first: 0x70000001 is 1879048193. That is
    // below the format's limit of 2^31 - 1, so the number alone does not make the chunk invalid;
    // the data simply ends after three bytes.
    for (const uint8_t b : std::initializer_list<uint8_t>{0x70, 0x00, 0x00, 0x01, 't', 'E', 'X', 't', 'a', 'b', 'c'})
        bytes.push_back(b);
    const size_t before = MostBytesMapped();
    // The mark does not go down again, so once the process has passed a gigabyte the comparison
    // below would fail whatever this decode did.
    if (before >= (size_t{1} << 30))
        GTEST_SKIP() << "this process has mapped a gigabyte before";
    PngDecoded decoded;
    EXPECT_FALSE(DecodePngStream(bytes.data(), bytes.size(), decoded));
    EXPECT_LT(MostBytesMapped(), size_t{1} << 30);
#endif
}

// JPEG --------------------------------------------------------------------

TEST(Jpeg, GrayRgbAndCmykDecode)
{
    // A gray file is delivered as 24 bits with three equal channels, so callers need no case of
    // their own for it. Values are compared with a tolerance because JPEG is lossy.
    CQN_ImageJpg gray;
    ASSERT_TRUE(gray.LoadFile(DataFile("gray.jpg")));
    EXPECT_EQ(gray.BitsPerPixel(), 24);
    const auto g = Pixel(gray, 0, 0);
    EXPECT_NEAR(g[0], 127, 2);
    EXPECT_EQ(g[0], g[1]);
    EXPECT_EQ(g[1], g[2]);

    CQN_ImageJpg rgb;
    ASSERT_TRUE(rgb.LoadFile(DataFile("rgb.jpg")));
    const auto red = Pixel(rgb, 0, 0);
    EXPECT_NEAR(red[0], 254, 3);
    EXPECT_NEAR(red[1], 0, 3);

    // CMYK comes out as RGBA with alpha 255. White has to be near 255 in the colours; ink amounts
    // passed on unconverted or inverted would give dark values instead.
    CQN_ImageJpg cmyk;
    ASSERT_TRUE(cmyk.LoadFile(DataFile("cmyk-white.jpg")));
    EXPECT_EQ(cmyk.BitsPerPixel(), 32);
    const auto white = Pixel(cmyk, 3, 3);
    EXPECT_GE(white[0], 250);
    EXPECT_GE(white[2], 250);
    EXPECT_EQ(white[3], 255);
}

// The decode goes through a CQN_Image pointer for both kinds of object, so the resolution rule is
// checked for the plain image and for the JPEG class alike.
TEST(Jpeg, EveryMemoryDecodeGivesSeventyTwoDpiAndAJpegPictureKeepsTheErrorCode)
{
    // A file written at 300 dpi; the decoders do not read the density.
    std::vector<uint8_t> pixels(8 * 8 * 3, 200);
    const auto bytes = EncodeJpeg(8, 8, 24, pixels.data(), 90, 300, 300, true);
    ASSERT_FALSE(bytes.empty());
    CQN_Image image;
    CQN_ImageJpg jpeg;
    for (CQN_Image* target : {&image, static_cast<CQN_Image*>(&jpeg)}) {
        // Set to 300 first, which proves that the 72 comes from the decode and is neither a
        // leftover default nor the density in the file.
        target->SetResolution(300, 300);
        ASSERT_TRUE(target->LoadJpegFromMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(target->DpiX(), 72);
        EXPECT_EQ(target->DpiY(), 72);
    }

    // Bytes without the start-of-image marker end with libjpeg's JERR_NO_SOI
    // (53 in its message table); a good decode clears the code again.
    const std::vector<uint8_t> notJpeg{'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_FALSE(jpeg.LoadJpegFromMemory(notJpeg.data(), notJpeg.size()));
    EXPECT_EQ(jpeg.LastErrorCode(), 53);
    ASSERT_TRUE(jpeg.LoadJpegFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(jpeg.LastErrorCode(), 0);
}

TEST(Jpeg, EncodingRoundTripsAndWritesDensity)
{
    std::vector<uint8_t> pixels(8 * 8 * 3, 200);
    const auto bytes = EncodeJpeg(8, 8, 24, pixels.data(), 90, 300, 300, true);
    ASSERT_FALSE(bytes.empty());
    JpegDecodeResult result;
    ASSERT_TRUE(DecodeJpeg(bytes.data(), bytes.size(), JpegCmykOutput::Rgba32, result));
    // Density unit 1 means dots per inch in a JFIF header. DecodeJpeg does report the density,
    // although loading into an image, as in the test above, ends at 72.
    EXPECT_EQ(result.densityUnit, 1);
    EXPECT_EQ(result.xDensity, 300);
    EXPECT_NEAR(result.pixels[0], 200, 2);
    // A depth of 8 is refused with an empty result. The buffer holds more than the 64 bytes such a
    // picture needs, so its size is not the cause.
    EXPECT_TRUE(EncodeJpeg(8, 8, 8, pixels.data(), 90, 72, 72, false).empty());
}

// The return values of the damaged loads are dropped on purpose: a decoder may accept a stream
// with its end cut off and fill in the rest. What counts is that the call comes back.
TEST(Jpeg, DamagedDataNeverCrashes)
{
    const auto good = ReadBytes(DataFile("rgb.jpg"));
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        CQN_ImageJpg image;
        (void)image.LoadFromMemory(good.data(), cut);
    }
    // The first 20 bytes stay intact so that the start marker is still there and the decoder gets
    // past its first check. XOR with a nonzero value is sure to change each byte it touches.
    auto corrupt = good;
    for (size_t i = 20; i < corrupt.size(); i += 3)
        corrupt[i] ^= 0x5A;
    CQN_ImageJpg image;
    (void)image.LoadFromMemory(corrupt.data(), corrupt.size());
    EXPECT_FALSE(image.LoadFromMemory(nullptr, 0));
}

// A 400-byte progressive file that claims 65279 x 65283 pixels is refused
// before the decoder sets up its coefficient buffers (12 GB for that size).
TEST(Jpeg, AHugeProgressiveHeaderIsRefusedBeforeItsBuffers)
{
    const auto bytes = ReadBytes(DataFile("huge-progressive.jpg"));
    // ru_maxrss is the peak of the whole process, in kilobytes on Linux, and does not go down. The
    // difference is therefore what this load adds above the highest point so far, and 64 * 1024
    // allows it 64 MB.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    CQN_ImageJpg image;
    EXPECT_FALSE(image.LoadFromMemory(bytes.data(), bytes.size()));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
}

// Colour profiles -----------------------------------------------------------

TEST(ColorProfile, CmykFallbackAndMarkerAssembly)
{
    // No profile has been given to this object. CMYK still gets a transform by the fallback, while
    // RGB is refused, as the check further down expects.
    IccColorTransform holder;
    EXPECT_TRUE(holder.CreateIccTransformToRgb(IccInputSpace::Cmyk));
    uint8_t rgb[3];
    // The samples are amounts of ink in the order cyan, magenta, yellow, black: full black alone
    // must give 0, 0, 0 and no ink at all the white of the paper.
    const uint8_t black[] = {0, 0, 0, 255}, paper[] = {0, 0, 0, 0};
    holder.Convert(black, rgb);
    EXPECT_EQ((std::vector<uint8_t>{rgb, rgb + 3}), (std::vector<uint8_t>{0, 0, 0}));
    holder.Convert(paper, rgb);
    EXPECT_EQ((std::vector<uint8_t>{rgb, rgb + 3}), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_FALSE(holder.CreateIccTransformToRgb(IccInputSpace::Rgb));

    // Builds one APP2 payload as the ICC convention lays it down: the 12-byte tag with its closing
    // zero, the part's number counted from 1, the number of parts, then a piece of the profile.
    auto marker = [](int sequence, int count, std::vector<uint8_t> payload) {
        std::vector<uint8_t> m{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
        m.push_back(static_cast<uint8_t>(sequence));
        m.push_back(static_cast<uint8_t>(count));
        m.insert(m.end(), payload.begin(), payload.end());
        return m;
    };
    const auto second = marker(2, 2, {'c', 'd'}), first = marker(1, 2, {'a', 'b'});
    const auto wrongCount = marker(1, 3, {'x'}), empty = marker(1, 1, {});
    // The list passes addresses and the markers refer to the vectors' bytes by pointer and size,
    // so the vectors must stay alive until ReadJpegIccProfile returns, as the named locals above
    // do.
    auto join = [](std::initializer_list<const std::vector<uint8_t>*> list) {
        std::vector<JpegMarkerBytes> markers;
        for (const auto* m : list)
            markers.push_back({m->data(), m->size()});
        return ReadJpegIccProfile(markers);
    };
    // Parts are joined by their number and not by their order of arrival. The cases after this one
    // must give no profile rather than a partial one: the same part twice, parts that disagree on
    // the count (3 against 2), part 2 of 2 absent, and a single part without data.
    EXPECT_EQ(join({&second, &first}), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    EXPECT_TRUE(join({&first, &first}).empty());
    EXPECT_TRUE(join({&wrongCount, &second}).empty());
    EXPECT_TRUE(join({&first}).empty());
    EXPECT_TRUE(join({&empty}).empty());
}

} // namespace
