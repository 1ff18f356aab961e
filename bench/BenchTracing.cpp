// Speed goals of tracing and halftoning: ten times the pixels against the time.
#include "BenchSuite.h"

#include "imaging/Image.h"
#include <random>

#include "imaging/filters/ImageFilter.h"
#include "imaging/trace/TraceInput.h"

namespace {

BITMAP_TYPE NoiseBitmap(int width, int height)
{
    BITMAP_TYPE bitmap;
    (void)NewBitmap(bitmap, width, height);
    std::mt19937 random(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (random() & 1)
                bitmap.Set(x, y, true);
    return bitmap;
}

/// Separate 3 x 3 dots every 5 pixels: many outlines side by side.
BITMAP_TYPE DotsBitmap(int width, int height)
{
    BITMAP_TYPE bitmap;
    (void)NewBitmap(bitmap, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x % 5 < 3 && y % 5 < 3)
                bitmap.Set(x, y, true);
    return bitmap;
}

/// The time of tracing the large bitmap against the small one.
double TraceTimeRatio(const BITMAP_TYPE& large, const BITMAP_TYPE& small)
{
    TRACE_PARAMS params;
    SetDefaultTraceParams(params);
    auto trace = [&params](const BITMAP_TYPE& bitmap) {
        return [&params, &bitmap] {
            TracePathList paths;
            (void)TraceBitmapCurves(bitmap, params, paths);
        };
    };
    const auto [big, little] = BenchSuite::SecondsInTurns(trace(large), trace(small), 3);
    return BenchSuite::Ratio(big, little);
}

/// A photograph-like picture 1000 pixels wide: a ramp with noise, so that
/// most of its colours differ.
CQN_Image Photo(int height)
{
    CQN_Image image;
    (void)image.Create(1000, height, 24);
    std::mt19937 random(5);
    for (size_t i = 0; i < image.ByteSize(); ++i)
        image.Pixels()[i] = static_cast<uint8_t>((i / 3 % 1000) / 4 + (random() & 31));
    return image;
}

/// The time of halftoning a photograph of 1,200 rows against one of 120.
double HalftoneTimeRatio(HalftoneMode mode)
{
    const CQN_Image small = Photo(120), large = Photo(1200);
    auto run = [mode](const CQN_Image& source) {
        CQN_Image destination;
        (void)destination.Create(source.Width(), source.Height(), 24);
        CQN_ImageFilterHalftone halftone;
        halftone.mode = mode;
        (void)halftone.ApplyToImage(source, destination);
    };
    const auto [big, little] = BenchSuite::SecondsInTurns([&] { run(large); }, [&] { run(small); }, 3);
    return BenchSuite::Ratio(big, little);
}

} // namespace

void RegisterBench_Tracing(BenchSuite& suite)
{
    suite.Add("trace: tracing noise, 10x the pixels (time ratio)", 15.0,
              [] { return TraceTimeRatio(NoiseBitmap(400, 1000), NoiseBitmap(400, 100)); });
    suite.Add("trace: separate dots, 10x the pixels (time ratio)", 15.0,
              [] { return TraceTimeRatio(DotsBitmap(2000, 4000), DotsBitmap(2000, 400)); });
    suite.Add("raster: halftoning a photograph, 10x the pixels (time ratio)", 15.0,
              [] { return HalftoneTimeRatio(HalftoneMode::Dithering); });
    // Error diffusion looks up each colour in the picture's own palette, which
    // grows with the picture.
    suite.Add("raster: halftoning a photograph by error diffusion, 10x the pixels (time ratio)", 15.0,
              [] { return HalftoneTimeRatio(HalftoneMode::ErrorDiffusion); });
}
