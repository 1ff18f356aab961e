#include "imaging/filters/ImageFilter.h"

#include "foundation/xml/XmlReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

CQN_Image Uniform(int width, int height, int bits, uint8_t value)
{
    CQN_Image image;
    EXPECT_TRUE(image.Create(width, height, bits));
    std::fill(image.Pixels(), image.Pixels() + image.ByteSize(), value);
    if (bits == 32)
        for (uint32_t i = 3; i < image.ByteSize(); i += 4)
            image.Pixels()[i] = 255;
    return image;
}

const uint8_t* At(const CQN_Image& image, int x, int y)
{
    return image.Pixels() +
           (static_cast<size_t>(y) * static_cast<size_t>(image.Width()) + static_cast<size_t>(x)) *
               static_cast<size_t>(image.BytesPerPixel());
}

TEST(Filters, TheSetsHaveTheirSizes)
{
    EXPECT_EQ(MakeAllImageFilters().size(), 10u);
    EXPECT_EQ(OrderedPatternCount(), 25);
    int kernels = 0;
    for (auto method :
         {DitherMethod::FloydSteinberg, DitherMethod::JarvisJudiceNinke, DitherMethod::Stucki}) {
        const DiffusionKernel k = MakeDiffusionKernel(method);
        double total = 0;
        for (const auto& row : k.weights)
            for (double w : row)
                total += w;
        EXPECT_NEAR(total, 1.0, 1e-12) << "the weights of a kernel share the whole error";
        ++kernels;
    }
    EXPECT_EQ(kernels, 3);
    for (int size = 2; size <= 8; ++size) {
        // Corner patterns fill diagonal by diagonal: 2 x 2 is 1 3 / 2 4.
        const auto corner = OrderedPatternTable(PatternKind::Corner, size);
        ASSERT_EQ(corner.size(), static_cast<size_t>(size * size));
    }
    EXPECT_EQ(OrderedPatternTable(PatternKind::Corner, 2), (std::vector<int>{1, 3, 2, 4}));
}

TEST(Filters, GrayMethodsAndShades)
{
    struct Case
    {
        GrayMethod method;
        uint8_t r, g, b, expected;
    };
    for (const Case& c : std::initializer_list<Case>{{GrayMethod::Luma, 255, 0, 0, 76},
                                                     {GrayMethod::Luma, 0, 255, 0, 149},
                                                     {GrayMethod::Luma, 0, 0, 255, 29},
                                                     {GrayMethod::Average, 30, 60, 90, 60},
                                                     {GrayMethod::DecompositionMax, 30, 60, 90, 90},
                                                     {GrayMethod::DecompositionMin, 30, 60, 90, 30},
                                                     {GrayMethod::Desaturation, 30, 60, 91, 60},
                                                     {GrayMethod::Green, 30, 60, 90, 60}}) {
        CQN_Image source;
        ASSERT_TRUE(source.TakePixels({c.r, c.g, c.b, 255}, 1, 1, 32));
        CQN_Image destination = Uniform(1, 1, 32, 0);
        CQN_ImageFilterGrayscale filter;
        filter.grayMethod = c.method;
        ASSERT_TRUE(filter.ApplyToImage(source, destination));
        EXPECT_EQ(At(destination, 0, 0)[0], c.expected) << static_cast<int>(c.method);
        EXPECT_EQ(At(destination, 0, 0)[3], 255) << "the result stays visible";
    }
    CQN_ImageFilterGrayscale bad;
    bad.grayMethod = static_cast<GrayMethod>(8);
    CQN_Image a = Uniform(1, 1, 24, 9), b = Uniform(1, 1, 24, 0);
    EXPECT_FALSE(bad.ApplyToImage(a, b));
    CQN_ImageFilterGrayscale two;
    two.shadeCount = 1;
    CQN_Image light = Uniform(1, 1, 24, 128), out = Uniform(1, 1, 24, 0);
    ASSERT_TRUE(two.ApplyToImage(light, out));
    EXPECT_EQ(two.shadeCount, 2);
    EXPECT_EQ(At(out, 0, 0)[0], 255);
}

TEST(Filters, BrightnessAndContrast)
{
    struct Case
    {
        int brightness, contrast;
        uint8_t in, out;
    };
    for (const Case& c : std::initializer_list<Case>{{0, 100, 200, 255},
                                                     {0, 100, 100, 73},
                                                     {0, -100, 10, 127},
                                                     {100, 0, 100, 227},
                                                     {100, 0, 200, 255}}) {
        CQN_ImageFilterBrightness filter;
        filter.brightness = c.brightness;
        filter.contrast = c.contrast;
        CQN_Image image = Uniform(1, 1, 32, c.in);
        image.Pixels()[3] = 77;
        ASSERT_TRUE(filter.Apply(image));
        EXPECT_EQ(At(image, 0, 0)[0], c.out) << c.brightness << " " << c.contrast << " " << int(c.in);
        EXPECT_EQ(At(image, 0, 0)[3], 77) << "alpha is kept";
    }
    CQN_Image gray = Uniform(3, 1, 8, 100);
    CQN_ImageFilterBrightness filter;
    filter.contrast = 100;
    ASSERT_TRUE(filter.Apply(gray));
    EXPECT_EQ(gray.PixelBuffer(), (std::vector<uint8_t>{73, 73, 73}))
        << "an 8-bit picture is one channel a pixel";
}

TEST(Filters, ThresholdsAndDithering)
{
    struct Case
    {
        int threshold;
        uint8_t gray;
        uint8_t expected;
    };
    for (const Case& c :
         std::initializer_list<Case>{{127, 127, 0}, {127, 128, 255}, {-127, 128, 255}, {-127, 129, 0}}) {
        CQN_Image source = Uniform(1, 1, 24, c.gray), destination = Uniform(1, 1, 24, 9);
        CQN_ImageFilterBlackWhite filter;
        filter.threshold = c.threshold;
        ASSERT_TRUE(filter.ApplyToImage(source, destination));
        EXPECT_EQ(At(destination, 0, 0)[0], c.expected) << c.threshold << " " << int(c.gray);
    }
    // Bayer 2 x 2 on gray 128 lights (0, 0) and (1, 1) of every cell.
    CQN_Image source = Uniform(4, 4, 24, 128), destination = Uniform(4, 4, 24, 9);
    CQN_ImageFilterBlackWhite ordered;
    ordered.ditherMethod = DitherMethod::Ordered;
    ordered.patternKind = PatternKind::Bayer;
    ordered.patternSize = 2;
    ASSERT_TRUE(ordered.ApplyToImage(source, destination));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(destination, x, y)[0], (x % 2 == y % 2) ? 255 : 0) << x << "," << y;
    // Floyd-Steinberg on one column spreads only downwards; no share is lost off the edges.
    CQN_Image column = Uniform(1, 3, 8, 100), result = Uniform(1, 3, 8, 0);
    CQN_ImageFilterBlackWhite fs;
    fs.ditherMethod = DitherMethod::FloydSteinberg;
    ASSERT_TRUE(fs.ApplyToImage(column, result));
    // 100 is black and sends 31.25 down: 131 is white and sends -38.75: 61 is black.
    EXPECT_EQ(result.PixelBuffer(), (std::vector<uint8_t>{0, 255, 0}));
    // Transparent pixels as white, only without dithering.
    CQN_Image clear;
    ASSERT_TRUE(clear.TakePixels({0, 0, 0, 0}, 1, 1, 32));
    CQN_Image white = Uniform(1, 1, 24, 9);
    CQN_ImageFilterBlackWhite transparent;
    transparent.transparentAsWhite = true;
    ASSERT_TRUE(transparent.ApplyToImage(clear, white));
    EXPECT_EQ(At(white, 0, 0)[0], 255);
}

TEST(Filters, HalftoneWritesEveryPixel)
{
    CQN_Image photo = Uniform(8, 8, 32, 128), dithered = Uniform(8, 8, 32, 9);
    CQN_ImageFilterHalftone halftone;
    ASSERT_TRUE(halftone.ApplyToImage(photo, dithered));
    for (size_t i = 0; i < dithered.ByteSize(); i += 4)
        EXPECT_TRUE(dithered.Pixels()[i] == 0 || dithered.Pixels()[i] == 255) << "pixel " << i / 4;
    CQN_Image colour;
    ASSERT_TRUE(colour.TakePixels({120, 90, 100, 255}, 1, 1, 32));
    CQN_Image out = Uniform(1, 1, 32, 9);
    halftone.mode = HalftoneMode::ErrorDiffusion;
    ASSERT_TRUE(halftone.ApplyToImage(colour, out));
    EXPECT_EQ((std::vector<uint8_t>{At(out, 0, 0), At(out, 0, 0) + 4}),
              (std::vector<uint8_t>{255, 255, 255, 255}));
    CQN_Image rgb = Uniform(3, 3, 24, 77), copy = Uniform(3, 3, 24, 0);
    halftone.mode = static_cast<HalftoneMode>(2);
    EXPECT_FALSE(halftone.ApplyToImage(rgb, copy));
}

// "Error Diffusion" makes a black-and-white halftone: the error of each pixel
// against the threshold (100) is carried on to its neighbours with the chosen
// kernel, so mid grays come out as a mix of black and white pixels instead of
// a plain threshold or an unchanged copy. Expected rows from an independent
// reference of the diffusion ('#' white, '.' black); plain thresholding
// would give .##.## #..##. ##.##. ###..#.
TEST(Filters, HalftoneErrorDiffusionSpreadsTheError)
{
    constexpr int kWidth = 6, kHeight = 4;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < kWidth * kHeight; ++i)
        pixels.insert(pixels.end(), {static_cast<uint8_t>((37 * i + 11) % 256), static_cast<uint8_t>((91 * i + 50) % 256),
                                     static_cast<uint8_t>((53 * i + 200) % 256)});
    CQN_Image picture;
    ASSERT_TRUE(picture.TakePixels(pixels, kWidth, kHeight, 24));
    struct Case
    {
        HalftoneKernel kernel;
        const char* rows[kHeight];
    };
    for (const Case& c : {Case{HalftoneKernel::Floyd, {".#.###", "#...#.", ".##.#.", "###..#"}},
                          Case{HalftoneKernel::Stucki, {".##.##", "#..##.", "##....", ".##..#"}},
                          Case{HalftoneKernel::Jarvis, {".##.##", "#..##.", "##....", "###..#"}}}) {
        CQN_ImageFilterHalftone halftone;
        halftone.mode = HalftoneMode::ErrorDiffusion;
        halftone.halftoneKernel = c.kernel;
        for (const int bits : {24, 32}) {
            CQN_Image out = Uniform(kWidth, kHeight, bits, 9);
            ASSERT_TRUE(halftone.ApplyToImage(picture, out));
            for (int y = 0; y < kHeight; ++y) {
                std::string row;
                for (int x = 0; x < kWidth; ++x) {
                    const uint8_t* p = At(out, x, y);
                    EXPECT_EQ(p[0], p[2]);
                    if (bits == 32) {
                        EXPECT_EQ(p[3], 255) << "an opaque result";
                    }
                    row += p[0] == 255 ? '#' : p[0] == 0 ? '.' : '?';
                }
                EXPECT_EQ(row, c.rows[y]) << "kernel " << static_cast<int>(c.kernel) << ", " << bits << " bits, row " << y;
            }
        }
    }
    EXPECT_EQ(picture.PixelBuffer(), pixels) << "the source is left as it was";

    // A gray source has no colour to halftone: the destination is left alone.
    CQN_ImageFilterHalftone halftone;
    halftone.mode = HalftoneMode::ErrorDiffusion;
    CQN_Image gray = Uniform(3, 3, 8, 80), kept = Uniform(3, 3, 24, 9);
    ASSERT_TRUE(halftone.ApplyToImage(gray, kept));
    EXPECT_EQ(kept.PixelBuffer(), std::vector<uint8_t>(27, 9));
}

TEST(Filters, MedianSharpenBlurAndHighPass)
{
    CQN_Image speck = Uniform(9, 9, 8, 0);
    speck.Pixels()[4 * 9 + 4] = 255;
    for (int y = 0; y < 9; ++y)
        for (int x = 6; x < 9; ++x)
            speck.Pixels()[y * 9 + x] = 200; // a line three wide at the right edge
    CQN_ImageFilterMedian2 median;
    median.medianRadius = 1;
    ASSERT_TRUE(median.Apply(speck));
    EXPECT_EQ(At(speck, 4, 4)[0], 0) << "a lone pixel goes";
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(At(speck, 7, y)[0], 200) << "the line stays";

    CQN_Image flat = Uniform(6, 6, 24, 90);
    CQN_ImageFilterSharpen sharpen;
    ASSERT_TRUE(sharpen.Apply(flat));
    EXPECT_EQ(At(flat, 3, 3)[0], 90);
    CQN_Image even = Uniform(4, 6, 24, 90);
    even.Pixels()[0] = 0;
    const auto before = even.PixelBuffer();
    ASSERT_TRUE(sharpen.Apply(even));
    EXPECT_EQ(even.PixelBuffer(), before) << "an even kernel width leaves the picture";

    CQN_Image blurred = Uniform(7, 1, 24, 0);
    blurred.Pixels()[3 * 3] = 255;
    CQN_ImageFilterGaussianBlur blur;
    blur.blurRadius = 1;
    ASSERT_TRUE(blur.Apply(blurred));
    // Tent weights 1 2 1 over 4: 255 spreads as 63, 127, 63.
    EXPECT_EQ(At(blurred, 2, 0)[0], 63);
    EXPECT_EQ(At(blurred, 3, 0)[0], 127);
    EXPECT_EQ(At(blurred, 3, 0)[1], 0) << "only the channel that had light";

    CQN_Image uniform = Uniform(40, 40, 8, 100), high;
    CQN_ImageFilterHighPass highPass;
    ASSERT_TRUE(highPass.ApplyToImage(uniform, high));
    EXPECT_GE(At(high, 20, 20)[0], 128);
    EXPECT_LE(At(high, 20, 20)[0], 132);
}

TEST(Filters, QuantizeKeepsFewColoursDarkToLight)
{
    // 4 x 4, three colours: nothing is smoothed so close to the border.
    CQN_Image picture;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) {
        const uint8_t v = i < 5 ? 200 : i < 11 ? 40 : 120;
        pixels.insert(pixels.end(), {v, static_cast<uint8_t>(v / 2), 10});
    }
    ASSERT_TRUE(picture.TakePixels(pixels, 4, 4, 24));
    CQN_ImageFilterQuantize2 quantize;
    CQN_Image result;
    ASSERT_TRUE(quantize.ApplyToImage(picture, result));
    ASSERT_NE(result.ColorTable(), nullptr);
    ASSERT_EQ(result.ColorTable()->size(), 3u);
    EXPECT_EQ((*result.ColorTable())[0].red, 40);
    EXPECT_EQ((*result.ColorTable())[1].red, 120);
    EXPECT_EQ((*result.ColorTable())[2].red, 200);
    EXPECT_EQ(result.PixelBuffer(), picture.PixelBuffer());
    EXPECT_EQ(result.GetTag(), 0);

    // Many shades reduced to two colours.
    CQN_Image ramp;
    ASSERT_TRUE(ramp.Create(64, 8, 32));
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 8; ++y) {
            uint8_t* p = ramp.Pixels() + (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(x < 32 ? 10 + x : 200 + x / 4);
            p[3] = (x == 0 && y == 0) ? 128 : 255;
        }
    quantize.colorCount = 2;
    ASSERT_TRUE(quantize.ApplyToImage(ramp, result));
    ASSERT_LE(result.ColorTable()->size(), 2u);
    EXPECT_EQ(result.GetTag(), 1);
}

// A pixel takes the key colour when the picture leaves it transparent, and only
// then; transparent pixels lend no colour to their opaque neighbours. The red
// beside a transparent L, at its corner and around a half-transparent red pixel
// is all one palette colour, up to its edge.
TEST(Filters, QuantizeKeysOnlyThePicturesOwnTransparentPixels)
{
    const auto clear = [](int x, int y) { return x < 8 || y < 4; };
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(24, 16, 32));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            uint8_t* p = picture.Pixels() + (static_cast<size_t>(y) * 24 + static_cast<size_t>(x)) * 4;
            // As the importers hand them over: a transparent pixel is white.
            p[0] = 255;
            p[1] = p[2] = clear(x, y) ? 255 : 0;
            p[3] = clear(x, y) ? 0 : (x == 16 && y == 10) ? 128 : 255;
        }
    CQN_ImageFilterQuantize2 quantize;
    quantize.colorCount = 2;
    CQN_Image result;
    ASSERT_TRUE(quantize.ApplyToImage(picture, result));
    EXPECT_EQ(result.GetTag(), 1);
    ASSERT_NE(result.ColorTable(), nullptr);
    const auto inPalette = [&](const uint8_t* p) {
        for (const auto& entry : *result.ColorTable())
            if (entry.red == p[0] && entry.green == p[1] && entry.blue == p[2])
                return true;
        return false;
    };
    const std::vector<uint8_t> red(At(result, 20, 12), At(result, 20, 12) + 3);
    EXPECT_EQ(red, (std::vector<uint8_t>{255, 0, 0}));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const uint8_t* p = At(result, x, y);
            if (clear(x, y) || (x == 16 && y == 10))
                EXPECT_FALSE(inPalette(p)) << "the key at " << x << "," << y;
            else
                EXPECT_EQ(std::vector<uint8_t>(p, p + 3), red) << x << "," << y;
        }
}

// Asked for one colour, the quantizer gives the colour standing for the whole
// picture, the average of all its pixels, not that of its largest cluster:
// the top of the colour tree folds into a leaf like any other node.
TEST(Filters, QuantizeToOneColourGivesTheAverageOfThePicture)
{
    // 4 x 4 (too small to be smoothed): twelve black pixels and four white.
    CQN_Image picture;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) {
        const uint8_t v = i < 12 ? 0 : 255;
        pixels.insert(pixels.end(), {v, v, v});
    }
    ASSERT_TRUE(picture.TakePixels(pixels, 4, 4, 24));
    CQN_ImageFilterQuantize2 quantize;
    quantize.colorCount = 1;
    CQN_Image result;
    ASSERT_TRUE(quantize.ApplyToImage(picture, result));
    ASSERT_NE(result.ColorTable(), nullptr);
    ASSERT_EQ(result.ColorTable()->size(), 1u);
    // 4 x 255 / 16 = 63 in every channel.
    EXPECT_EQ((*result.ColorTable())[0].red, 63);
    EXPECT_EQ((*result.ColorTable())[0].green, 63);
    EXPECT_EQ((*result.ColorTable())[0].blue, 63);
    EXPECT_EQ(result.PixelBuffer(), std::vector<uint8_t>(48, 63));
}

// A pruning pass takes every leaf at or below its threshold, not only as many
// as the colour count asks: four colours of equal weight under one node all go
// at once, and the result can hold fewer colours than asked for.
TEST(Filters, QuantizePrunesEveryLeafAtTheThreshold)
{
    // 4 x 4 (too small to be smoothed): four pixels each of black, red, green
    // and blue. All four differ in bit 7, so they hang from one node at level
    // 8 with the weight 4 x 4^8 each.
    CQN_Image picture;
    std::vector<uint8_t> pixels;
    for (const auto& colour : {std::array<uint8_t, 3>{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}})
        for (int i = 0; i < 4; ++i)
            pixels.insert(pixels.end(), colour.begin(), colour.end());
    ASSERT_TRUE(picture.TakePixels(pixels, 4, 4, 24));
    struct Case
    {
        int asked;
        std::vector<std::array<int, 3>> palette;
    };
    for (const auto& [asked, palette] : std::initializer_list<Case>{
             // Four fit: nothing is pruned; black first, the three sums of 255 in child order.
             {4, {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}}},
             // The second pass (threshold 4 x 4^8) removes all four leaves and the
             // node folds into one leaf of the average: 4 x 255 / 16 = 63.
             {3, {{63, 63, 63}}},
             {2, {{63, 63, 63}}}}) {
        CQN_ImageFilterQuantize2 quantize;
        quantize.colorCount = asked;
        CQN_Image result;
        ASSERT_TRUE(quantize.ApplyToImage(picture, result)) << asked;
        ASSERT_NE(result.ColorTable(), nullptr) << asked;
        std::vector<std::array<int, 3>> got;
        for (const CQN_ColorTableEntry& entry : *result.ColorTable())
            got.push_back({entry.red, entry.green, entry.blue});
        if (asked == 4) // equal sums come in no particular order
            std::sort(got.begin() + 1, got.end());
        EXPECT_EQ(got, palette) << asked;
        if (palette.size() == 1) {
            EXPECT_EQ(result.PixelBuffer(), std::vector<uint8_t>(48, 63)) << asked;
        }
    }
}

TEST(Filters, SettingsAnnounceChangesOnly)
{
    CQN_ImageFilterClosestColor filter;
    int calls = 0;
    filter.OnSettingsChanged([&calls](CQN_ImageFilter*) { ++calls; });
    filter.SetThreshold(100);
    EXPECT_EQ(calls, 0);
    filter.SetThreshold(300);
    EXPECT_EQ(filter.threshold, 255);
    EXPECT_EQ(calls, 1);
    filter.SetThreshold(-5);
    EXPECT_EQ(filter.threshold, 0);
    CQN_ImageFilterGaussianBlur blur;
    blur.SetRadius(12);
    EXPECT_EQ(blur.blurRadius, 10);
    CQN_ImageFilterGrayscale gray;
    gray.shadeCount = 9;
    const auto clone = gray.Clone();
    EXPECT_EQ(static_cast<CQN_ImageFilterGrayscale&>(*clone).shadeCount, 255)
        << "a grayscale clone has the defaults";
}

TEST(Filters, StoredSettingsReadHexEmptyAndMissingValues)
{
    struct Case
    {
        const char* element;
        int expected; // the threshold before reading is 77
    };
    for (const Case& c : std::initializer_list<Case>{{"<f threshold=\"0x20\"/>", 32},
                                                     {"<f threshold=\"\"/>", 0},
                                                     {"<f threshold=\"012\"/>", 10},
                                                     {"<f other=\"5\"/>", 77}}) {
        CQN_XmlReader reader;
        ASSERT_TRUE(reader.LoadFromMemory(std::string_view(c.element)));
        CQN_ImageFilterBlackWhite bw;
        CQN_ImageFilterClosestColor closest;
        CQN_ImageFilterHalftone halftone;
        bw.threshold = closest.threshold = halftone.threshold = 77;
        (void)bw.ReadSettings(reader.GetRoot());
        (void)closest.ReadSettings(reader.GetRoot());
        (void)halftone.ReadSettings(reader.GetRoot());
        EXPECT_EQ(bw.threshold, c.expected) << c.element;
        EXPECT_EQ(closest.threshold, c.expected) << c.element;
        EXPECT_EQ(halftone.threshold, c.expected) << c.element;
    }
}

} // namespace
