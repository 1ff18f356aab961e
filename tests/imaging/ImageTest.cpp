/*
 * Runs pictures small enough to work out by hand through creation, resizing, turning, pixel
 * access, masking and drawing, and one large flat picture through the thumbnail scaler. Each test
 * builds its own pictures, so nothing carries over from one to the next and their order is free.
 * Many checks compare a whole pixel buffer, which also fixes the layout: rows follow each other
 * without padding, with the bytes of a pixel side by side. The resampler is tested directly on raw
 * bytes, apart from the image class.
 */
#include "imaging/Image.h"
#include "imaging/Resample.h"

#include <gtest/gtest.h>

namespace {

// The bytes run row by row from the top, width x height x bits / 8 of them. The check inside is an
// EXPECT because gtest's ASSERT macros return without a value and so compile only in void
// functions; a refused buffer is reported, but the calling test carries on.
CQN_Image Filled(int width, int height, int bits, std::initializer_list<uint8_t> bytes)
{
    CQN_Image image;
    EXPECT_TRUE(image.TakePixels(std::vector<uint8_t>(bytes), width, height, bits));
    return image;
}

TEST(Image, NewImageIsEmptyAt72Dpi)
{
    CQN_Image image;
    EXPECT_EQ(image.DpiX(), 72);
    EXPECT_EQ(image.DpiY(), 72);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.ByteSize(), 0u);
    EXPECT_EQ(image.GetTag(), 0);
}

TEST(Image, RefusesZeroAndOverflowingSizes)
{
    CQN_Image image;
    EXPECT_FALSE(image.Create(0, 10, 24));
    EXPECT_FALSE(image.Create(10, -1, 24));
    // 100000 x 100000 x 4 is 40,000,000,000 bytes, beyond what 32 bits can count, so the size must
    // be refused and not wrapped to a small buffer.
    EXPECT_FALSE(image.Create(100000, 100000, 32));
    EXPECT_FALSE(image.Create(10, 10, 16));
    EXPECT_TRUE(image.Create(3, 2, 32));
    EXPECT_EQ(image.ByteSize(), 24u);
}

TEST(Resample, DoublingARowInterpolatesAndClamps)
{
    const uint8_t row[] = {0, 255};
    // Output position u reads the source at u / 2, without a half-pixel shift: 0, 0.5, 1 and 1.5.
    // The second is 127.5, rounded up to 128; the last lies past the end and takes the edge pixel.
    const auto out = ResampleImagePixels(row, {0, 0, 2, 1}, {0, 0, 4, 1}, 8);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 128, 255, 255}));
    // Equal source and target sizes give an empty vector, not a copy, so a caller has to read
    // empty as nothing to resample.
    EXPECT_TRUE(ResampleImagePixels(row, {0, 0, 2, 1}, {0, 0, 2, 1}, 8).empty());
    const uint8_t one[] = {10, 20, 30};
    EXPECT_EQ(ResampleImagePixels(one, {0, 0, 1, 1}, {0, 0, 3, 1}, 24),
              (std::vector<uint8_t>{10, 20, 30, 10, 20, 30, 10, 20, 30}));
}

TEST(Resample, HalvingAveragesUnderTheTriangleInGreyAndInColour)
{
    // Eight pixels to four: position u gathers 2u - 1 to 2u + 1 with weights
    // 1/4, 1/2, 1/4 (at the left edge 2/3 and 1/3). Grey 30, 90, 150, 210
    // twice gives 50, 150, 90, 150; alpha 255, 0, ... gives 170, then 127.5
    // rounded up; a blue of 0 in the last pixel gives 97.5 there.
    const uint8_t grey[] = {30, 90, 150, 210, 30, 90, 150, 210};
    const uint8_t alternating[] = {255, 0, 255, 0, 255, 0, 255, 0};
    const uint8_t opaque[] = {255, 255, 255, 255, 255, 255, 255, 255};
    const std::vector<uint8_t> expectedGrey = {50, 150, 90, 150};
    for (const int bits : {24, 32, 33}) { // 33: 32 bits, every pixel opaque
        const uint8_t* alpha = bits == 33 ? opaque : alternating;
        // The colour expectations are the same for both alpha rows: colour is averaged without
        // being weighted by alpha, so fully transparent pixels count in full.
        const std::vector<uint8_t> expectedAlpha =
            bits == 33 ? std::vector<uint8_t>{255, 255, 255, 255} : std::vector<uint8_t>{170, 128, 128, 128};
        for (const bool colour : {false, true}) {
            const size_t channels = static_cast<size_t>(bits / 8);
            const int depth = static_cast<int>(channels) * 8;
            std::vector<uint8_t> pixels;
            for (size_t i = 0; i < 8; ++i) {
                pixels.insert(pixels.end(), {grey[i], grey[i], colour && i == 7 ? uint8_t(0) : grey[i]});
                if (channels == 4)
                    pixels.push_back(alpha[i]);
            }
            std::vector<uint8_t> expected;
            for (size_t u = 0; u < 4; ++u) {
                expected.insert(expected.end(), {expectedGrey[u], expectedGrey[u],
                                                 colour && u == 3 ? uint8_t(98) : expectedGrey[u]});
                if (channels == 4)
                    expected.push_back(expectedAlpha[u]);
            }
            EXPECT_EQ(ResampleImagePixels(pixels.data(), {0, 0, 8, 1}, {0, 0, 4, 1}, depth), expected)
                << bits << (colour ? " colour" : " grey");
        }
    }
}

TEST(Image, ResizeKeepsAspect)
{
    struct Case
    {
        int w, h, expectW, expectH;
    };
    for (const Case& c : {Case{400, 100, 200, 50}, Case{100, 400, 50, 200}}) {
        CQN_Image image;
        ASSERT_TRUE(image.Create(c.w, c.h, 24));
        // The smaller of the two ratios wins: 400 x 100 into 200 x 200 allows 0.5 and 2, and 0.5
        // gives 200 x 50.
        image.Resize(200, 200, true);
        EXPECT_EQ(image.Width(), c.expectW);
        EXPECT_EQ(image.Height(), c.expectH);
    }
    CQN_Image same;
    ASSERT_TRUE(same.Create(20, 10, 24));
    CQN_Image destination;
    // At an unchanged size nothing is written, not even a copy, so the destination stays empty.
    same.ResizeInto(destination, 20, 10);
    EXPECT_FALSE(destination.HasPixels());
}

TEST(Image, QuarterTurnsMovePixelsAndSwapSides)
{
    // 3 x 2, pixel value = its index
    CQN_Image image = Filled(3, 2, 24, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5});
    CQN_Image turned = image;
    // The rows 0 1 2 / 3 4 5 become 3 0 / 4 1 / 5 2.
    turned.Rotate(90);
    ASSERT_EQ(turned.Width(), 2);
    ASSERT_EQ(turned.Height(), 3);
    uint32_t colour = 0;
    ASSERT_TRUE(turned.GetPixel(1, 0, colour));
    EXPECT_EQ(colour & 0xFF, 0u) << "top-right of the clockwise turn is the source's top-left";
    CQN_Image left = image, back = image;
    left.Rotate(-90);
    back.Rotate(270);
    EXPECT_EQ(left.PixelBuffer(), back.PixelBuffer());
    CQN_Image half = image;
    half.Rotate(180);
    half.Rotate(180);
    EXPECT_EQ(half.PixelBuffer(), image.PixelBuffer());
}

TEST(Image, CreateInPlaceLeavesWhatCreateLeaves)
{
    // Same size and depth: the buffer is kept, but every byte and the colour
    // table are gone as after Create; any other size is made afresh.
    struct Case
    {
        int width, height, bits;
        std::size_t bytes;
    };
    for (const Case c : {Case{4, 1, 8, 4}, Case{2, 1, 8, 2}, Case{4, 1, 24, 12}}) {
        CQN_Image image = Filled(4, 1, 8, {9, 8, 7, 6});
        auto table = std::make_unique<CQN_ColorTable>();
        AppendColorTableEntry(*table, 255, 0, 0);
        image.SetColorTable(std::move(table));
        ASSERT_TRUE(image.CreateInPlace(c.width, c.height, c.bits));
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.BitsPerPixel(), c.bits);
        EXPECT_EQ(image.PixelBuffer(), std::vector<uint8_t>(c.bytes, 0)) << c.width << "x" << c.bits;
        EXPECT_EQ(image.ColorTable(), nullptr);
    }
    CQN_Image refused = Filled(4, 1, 8, {9, 8, 7, 6});
    // A refused size also drops the old picture; the image does not keep its former pixels.
    EXPECT_FALSE(refused.CreateInPlace(0, 1, 8));
    EXPECT_FALSE(refused.HasPixels());
}

TEST(Image, GetPixelBoundsAndColourTable)
{
    CQN_Image image = Filled(2, 1, 24, {1, 2, 3, 4, 5, 6});
    uint32_t colour = 0;
    EXPECT_TRUE(image.GetPixel(1, 0, colour));
    // The first byte of the pixel lands in the lowest eight bits: 4, 5, 6 reads as 0x060504.
    EXPECT_EQ(colour, 0x060504u);
    EXPECT_FALSE(image.GetPixel(2, 0, colour));
    EXPECT_FALSE(image.GetPixel(-1, 0, colour));

    CQN_Image indexed = Filled(3, 1, 8, {0, 1, 7});
    auto table = std::make_unique<CQN_ColorTable>();
    AppendColorTableEntry(*table, 255, 0, 0);
    AppendColorTableEntry(*table, 0, 0, 255);
    indexed.SetColorTable(std::move(table));
    EXPECT_TRUE(indexed.GetPixel(1, 0, colour));
    EXPECT_EQ(colour, 0xFF0000u);
    // Index 7 lies beyond the two table entries, so the call fails although the position is inside
    // the picture, and the colour is reset to 0.
    EXPECT_FALSE(indexed.GetPixel(2, 0, colour));
    EXPECT_EQ(colour, 0u);
}

TEST(Image, AlphaMaskAndScaledBlend)
{
    CQN_Image rgba = Filled(2, 1, 32, {0, 0, 0, 255, 0, 0, 0, 10});
    CQN_Image mask;
    rgba.MakeAlphaMask(8, mask, 0);
    // The mask has the opposite sense to alpha and is no plain inverse: alpha 255 gives 0, while
    // alpha 10 gives 255, not 245.
    EXPECT_EQ(mask.PixelBuffer(), (std::vector<uint8_t>{0, 255}));

    CQN_Image target = Filled(1, 1, 24, {10, 20, 30});
    const CQN_Image red = Filled(1, 1, 24, {255, 0, 0});
    // The last argument is the share of the source: 0.0 leaves the target as it was, 1.0 replaces
    // it.
    target.CopyScaledFrom(red, 0, 0, 1, 1, 0.0);
    EXPECT_EQ(target.PixelBuffer(), (std::vector<uint8_t>{10, 20, 30}));
    target.CopyScaledFrom(red, 0, 0, 1, 1, 1.0);
    EXPECT_EQ(target.PixelBuffer(), (std::vector<uint8_t>{255, 0, 0}));
}

TEST(Image, BlendedDrawSkipsTransparentPixels)
{
    const CQN_Image image = Filled(2, 1, 32, {255, 0, 0, 255, 0, 255, 0, 0});
    std::vector<uint8_t> surface(8, 7);
    // The surface holds blue first, so red 255, 0, 0, 255 arrives as 0, 0, 255, 255. Its row
    // length is 8 bytes, two pixels of four. The second pixel has alpha 0 and leaves the 7s
    // beneath it, alpha included.
    image.DrawToDcBlended({surface.data(), 2, 1, 8}, 0, 0);
    EXPECT_EQ(surface, (std::vector<uint8_t>{0, 0, 255, 255, 7, 7, 7, 7}));
}

} // namespace

#include "imaging/ThumbnailScaler.h"

namespace {

TEST(ThumbnailScaler, ResamplesAndKeepsAFlatPictureFlat)
{
    CQN_DrawingPixels pixels;
    pixels.width = 480;
    pixels.height = 960;
    pixels.bitsPerPixel = 32;
    pixels.pixels.assign(480u * 960u * 4u, 90);
    CQN_ImageThumbnailScaler scaler;
    // Scale works in place: the same object then holds the smaller size and a buffer cut to match,
    // here a quarter of each side.
    ASSERT_TRUE(scaler.Scale(pixels, 120, 240));
    EXPECT_EQ(pixels.width, 120);
    EXPECT_EQ(pixels.pixels.size(), 120u * 240u * 4u);
    EXPECT_EQ(pixels.pixels[(100 * 120 + 60) * 4], 90) << "sharpening a flat picture changes nothing";
}

} // namespace
