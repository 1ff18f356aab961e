// Black & White, Closest Color and Halftone, with the ordered patterns and
// diffusion kernels they share.
#include "imaging/filters/ImageFilter.h"

#include "imaging/filters/FilterSupport.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns pictures into black and white by a plain threshold, an ordered pattern or error diffusion,
// and supplies the pattern tables and kernels those modes need. PrepareDither turns the dither
// settings into a pattern or a kernel, so it has to run before PatternLit or SpreadError is used.
// The two-image loops walk pixels left to right and top to bottom, which lets diffused error land
// only on pixels still to be read. Halftone does its two-image work by setting up a temporary
// Black & White filter. The do-nothing defaults of the filter base class also live here.
struct PatternRow
{
    PatternKind kind;
    int size;
    // Ranks of the size x size cells, row by row, starting at 1; a cell lights once the level
    // reaches its rank. The 45-degree tables repeat their ranks and stop at half the cell count.
    std::vector<int> order;
};

// The tables are built on the first call and live until the program ends, so callers may keep the
// reference.
const std::vector<PatternRow>& PatternRows()
{
    static const std::vector<PatternRow> rows = {
        {PatternKind::Dot, 2, {1, 4, 2, 3}},
        {PatternKind::Dot, 3, {7, 4, 6, 5, 1, 3, 8, 2, 9}},
        {PatternKind::Dot, 4, {13, 5, 9, 16, 10, 1, 4, 8, 6, 2, 3, 12, 14, 11, 7, 15}},
        {PatternKind::Dot, 5, {24, 19, 11, 15, 23, 16, 8, 4, 7, 18, 12, 5, 1, 3, 10, 20, 9, 2, 6, 14, 25, 17, 13, 21, 22}},
        {PatternKind::Dot, 6, {34, 29, 25, 21, 17, 33, 18, 14, 9, 5, 13, 32, 22, 6, 1, 4, 12, 28,
                               26, 10, 2, 3, 8, 24, 30, 15, 7, 11, 16, 20, 35, 19, 23, 27, 31, 36}},
        {PatternKind::Dot, 7, {46, 38, 30, 26, 34, 42, 49, 43, 23, 14, 10, 18, 22, 41, 35, 19, 7, 2, 6, 17, 33, 27, 11, 3, 1,
                               5, 13, 29, 31, 15, 8, 4, 9, 21, 37, 39, 24, 20, 12, 16, 25, 45, 47, 44, 36, 28, 32, 40, 48}},
        {PatternKind::Dot, 8, {61, 53, 45, 37, 41, 49, 57, 64, 58, 34, 25, 17, 21, 29, 33, 56, 50, 30, 13, 9, 5, 16,
                               28, 48, 42, 22, 6, 1, 4, 12, 20, 40, 38, 18, 10, 2, 3, 8, 24, 44, 46, 26, 14, 7,
                               11, 15, 32, 52, 54, 35, 31, 23, 19, 27, 36, 60, 62, 59, 51, 43, 39, 47, 55, 63}},
        {PatternKind::Bayer, 2, {1, 3, 4, 2}},
        {PatternKind::Bayer, 3, {1, 8, 4, 6, 5, 7, 3, 9, 2}},
        {PatternKind::Bayer, 4, {1, 13, 4, 16, 9, 5, 12, 8, 3, 15, 2, 14, 11, 7, 10, 6}},
        {PatternKind::Bayer, 5, {1, 13, 4, 16, 21, 9, 5, 12, 8, 23, 3, 15, 2, 14, 19, 11, 7, 10, 6, 25, 20, 22, 18, 24, 17}},
        {PatternKind::Bayer, 6, {1, 16, 7, 19, 5, 24, 12, 8, 15, 11, 30, 28, 6, 18, 2, 17, 26, 33,
                                 14, 10, 13, 9, 32, 21, 4, 29, 25, 34, 3, 36, 23, 27, 31, 20, 35, 19}},
        {PatternKind::Bayer, 7, {1, 33, 6, 41, 10, 39, 16, 26, 17, 30, 21, 42, 25, 45, 5, 40, 2, 34, 9, 38, 15, 29, 20, 27, 18,
                                 43, 24, 47, 8, 37, 7, 36, 3, 35, 14, 32, 23, 31, 22, 28, 19, 49, 13, 44, 12, 46, 11, 48, 4}},
        {PatternKind::Bayer, 8, {1, 31, 4, 34, 53, 45, 62, 49, 21, 5, 24, 8, 55, 54, 57, 64, 3, 33, 2, 32, 11, 48,
                                 37, 47, 23, 7, 22, 6, 27, 14, 62, 60, 50, 56, 10, 36, 9, 35, 17, 40, 41, 63, 26, 13,
                                 25, 12, 30, 20, 52, 44, 51, 58, 16, 39, 15, 38, 43, 59, 42, 61, 29, 19, 28, 18}},
        {PatternKind::Degree45, 4, {8, 4, 1, 7, 3, 6, 5, 2, 1, 7, 8, 4, 5, 2, 3, 6}},
        {PatternKind::Degree45, 6, {18, 14, 6, 1, 11, 17, 13, 5, 9, 8, 2, 12, 4, 10, 16, 15, 7, 3,
                                    1, 11, 17, 18, 14, 6, 8, 2, 12, 13, 5, 9, 15, 7, 3, 4, 10, 16}},
        {PatternKind::Degree45, 8, {32, 28, 20, 8, 1, 15, 25, 31, 27, 19, 7, 12, 11, 2, 16, 26, 18, 6, 13, 23, 22, 10,
                                    3, 17, 5, 14, 24, 30, 29, 21, 9, 4, 1, 15, 25, 31, 32, 28, 20, 8, 11, 2, 16, 26,
                                    27, 19, 7, 12, 22, 10, 3, 17, 18, 6, 13, 23, 29, 21, 9, 4, 5, 14, 24, 30}},
        {PatternKind::Degree45, 10, {50, 46, 38, 26, 10, 1, 19, 33, 43, 49, 45, 37, 25, 9, 15, 14, 2, 20, 34, 44,
                                     36, 24, 8, 16, 30, 29, 13, 3, 21, 35, 23, 7, 17, 31, 41, 40, 28, 12, 4, 22,
                                     6, 18, 32, 42, 48, 47, 39, 27, 11, 5, 1, 19, 33, 43, 49, 50, 46, 38, 26, 10,
                                     14, 2, 20, 34, 44, 45, 37, 25, 9, 15, 29, 13, 3, 21, 35, 36, 24, 8, 16, 30,
                                     40, 28, 12, 4, 22, 23, 7, 17, 31, 41, 47, 39, 27, 11, 5, 6, 18, 32, 42, 48}},
    };
    return rows;
}

/// "Corner" patterns fill diagonal by diagonal from the top-left corner.
std::vector<int> CornerPattern(int size)
{
    std::vector<int> order(static_cast<size_t>(size * size));
    int next = 1;
    // Cells whose row and column add up to the same sum form one diagonal, numbered from its lower
    // left end upwards. Size 3 gives the rows 1 3 6, 2 5 8 and 4 7 9.
    for (int sum = 0; sum <= 2 * (size - 1); ++sum)
        for (int column = 0; column < size; ++column) {
            // For the longer sums some columns have no cell on the diagonal; the range test below
            // skips them without using up a number.
            const int row = sum - column;
            if (row >= 0 && row < size)
                order[static_cast<size_t>(row * size + column)] = next++;
        }
    return order;
}

// The plain mean rounds down: (255, 254, 254) adds up to 763 and gives 254. A depth other than one
// byte must have at least three bytes to read.
int GrayOf(const uint8_t* p, int bytes)
{
    return bytes == 1 ? p[0] : (p[0] + p[1] + p[2]) / 3;
}

/// Writes a result value into a destination pixel of any depth.
void Put(uint8_t* p, int bytes, uint8_t value)
{
    p[0] = value;
    if (bytes >= 3)
        p[1] = p[2] = value;
}

using filtersupport::ReadIntAttribute;
using filtersupport::SameSize;

void WriteIntAttribute(CQN_XmlWriter& writer, const char16_t* name, int value)
{
    filtersupport::OpenAttribute(writer, name);
    writer.PutInt(value);
}

/// The in-place form of the threshold filters: a pixel brighter than the
/// threshold (mean of its three colour bytes) becomes white, others black.
bool ThresholdInPlace(CQN_Image& image, int threshold)
{
    // One-byte gray pictures are left as they are and still count as success.
    if (!image.HasPixels() || image.BytesPerPixel() < 3)
        return true;
    const int bytes = image.BytesPerPixel();
    uint8_t* p = image.Pixels();
    const size_t count = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    // The mean is worked out before Put overwrites the same bytes, and the fixed 3 keeps a fourth
    // byte untouched. With threshold 127, (200, 100, 90) has mean 130 and turns white.
    for (size_t i = 0; i < count; ++i, p += bytes)
        Put(p, 3, (p[0] + p[1] + p[2]) / 3 > threshold ? 255 : 0);
    return true;
}

} // namespace

int OrderedPatternCount()
{
    // 18 stored tables and 7 computed ones make 25. A change to the corner sizes has to be made
    // here and in the range test of OrderedPatternTable.
    return static_cast<int>(PatternRows().size()) + 7; // and the seven corner patterns, sizes 2 to 8
}

// An empty result means there is no pattern of that kind and size; PrepareDither relies on this to
// replace a size, and PatternLit treats an empty pattern as unlit.
std::vector<int> OrderedPatternTable(PatternKind kind, int size)
{
    if (kind == PatternKind::Corner)
        return size >= 2 && size <= 8 ? CornerPattern(size) : std::vector<int>{};
    for (const PatternRow& row : PatternRows())
        if (row.kind == kind && row.size == size)
            return row.order;
    return {};
}

// Row 0 of the weights begins at the pixel to the right of the current one, while the later rows
// begin at offset left. SpreadError indexes them by the same convention, so the two must change
// together.
DiffusionKernel MakeDiffusionKernel(DitherMethod method)
{
    DiffusionKernel k;
    // The lambda divides by k.divisor as it stands at the call, so each case sets the divisor
    // before calling fill.
    auto fill = [&k](std::initializer_list<std::initializer_list<double>> rows) {
        size_t r = 0;
        for (const auto& row : rows) {
            size_t i = 0;
            for (double w : row)
                k.weights[r][i++] = w / k.divisor;
            ++r;
        }
    };
    switch (method) {
    case DitherMethod::FloydSteinberg:
        // The weights 7, 3, 5 and 1 add up to 16, so the whole error is passed on inside the
        // picture; the right neighbour gets 7/16, or 0.4375 of it.
        k.left = -1, k.right = 1, k.rows = 1, k.divisor = 16;
        fill({{7}, {3, 5, 1}});
        break;
    case DitherMethod::JarvisJudiceNinke:
        k.left = -2, k.right = 2, k.rows = 2, k.divisor = 48;
        fill({{7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}});
        break;
    case DitherMethod::Stucki:
        k.left = -2, k.right = 2, k.rows = 2, k.divisor = 42;
        fill({{8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}});
        break;
    default: break;
    }
    return k;
}

// Must run again whenever the dither settings change, because PatternLit and SpreadError see only
// the results stored here. With no dithering the earlier pattern and kernel stay in place.
void CQN_ImageFilterDitherBase::PrepareDither()
{
    if (ditherMethod == DitherMethod::Ordered) {
        int size = patternSize;
        // "45 Degree" has no 2 x 2 pattern; the effect offers that size, so it gets the smallest there is.
        if (patternKind == PatternKind::Degree45 && OrderedPatternTable(patternKind, size).empty())
            size = 4;
        // The other pattern kinds exist in sizes 2 to 8, so clamping is enough to find a table: a
        // size of 12 uses the 8 x 8 one.
        if (patternKind != PatternKind::Degree45)
            size = std::clamp(size, 2, 8);
        pattern_ = OrderedPatternTable(patternKind, size);
        preparedSize_ = size;
        // One level more than there are ranks, since level 0 lights no cell. A 4 x 4 Bayer pattern
        // has 17 levels; the 4 x 4 45-degree one has ranks 1 to 8 and so 9 levels.
        levelCount = patternKind == PatternKind::Degree45 ? size * size / 2 + 1 : size * size + 1;
    } else if (ditherMethod != DitherMethod::None) {
        kernel = MakeDiffusionKernel(ditherMethod);
    }
}

// Tells whether the pattern, tiled over the picture from its top-left corner, lights the pixel at
// this level. Column and row must not be negative, as they index the table through a remainder.
int CQN_ImageFilterDitherBase::PatternLit(int level, int column, int row) const
{
    if (pattern_.empty() || preparedSize_ <= 0)
        return 0;
    // Ranks start at 1, so level 0 lights nothing and level levelCount - 1 lights the full tile.
    return pattern_[static_cast<size_t>((row % preparedSize_) * preparedSize_ + column % preparedSize_)] <= level ? 1 : 0;
}

// Adds the weighted shares of one pixel's error to the pixels on its right and in the rows below.
// Shares that would fall outside the picture are dropped, not handed to other pixels, so a little
// tone is lost at the edges.
void CQN_ImageFilterDitherBase::SpreadError(std::vector<float>& e, int width, int height, int x, int y, double error) const
{
    const size_t w = static_cast<size_t>(width);
    for (int i = 1; i <= std::min(kernel.right, width - x - 1); ++i)
        e[static_cast<size_t>(y) * w + static_cast<size_t>(x + i)] += static_cast<float>(error * kernel.weights[0][static_cast<size_t>(i - 1)]);
    for (int r = 1; r <= std::min(kernel.rows, height - y - 1); ++r)
        for (int o = kernel.left; o <= kernel.right; ++o) {
            // Without this test a share past the left or right edge would land in a neighbouring
            // row of the flat buffer.
            if (x + o < 0 || x + o >= width)
                continue;
            float& cell = e[static_cast<size_t>(y + r) * w + static_cast<size_t>(x + o)];
            cell = static_cast<float>(cell + error * kernel.weights[static_cast<size_t>(r)][static_cast<size_t>(o - kernel.left)]);
        }
}

// Black & White -------------------------------------------------------------

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterBlackWhite::Clone() const
{
    auto copy = std::make_unique<CQN_ImageFilterBlackWhite>();
    copy->threshold = threshold;
    copy->transparentAsWhite = transparentAsWhite;
    return copy;
}

// The sign of the threshold selects the direction: 100 makes grays above 100 white, -100 makes
// those same grays black. Dither settings play no part in this form, and alpha is kept.
bool CQN_ImageFilterBlackWhite::Apply(CQN_Image& image)
{
    if (!image.HasPixels())
        return true;
    const int bytes = image.BytesPerPixel();
    const int t = std::abs(threshold);
    const bool invert = threshold < 0;
    uint8_t* p = image.Pixels();
    const size_t count = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    for (size_t i = 0; i < count; ++i, p += bytes) {
        const bool white = (GrayOf(p, bytes) > t) != invert;
        Put(p, std::min(bytes, 3), white ? 255 : 0);
    }
    return true;
}

// Converts into a separate destination whose depth may differ from the source's. A size mismatch
// leaves the destination alone and still returns true.
bool CQN_ImageFilterBlackWhite::ApplyToImage(const CQN_Image& source, CQN_Image& destination)
{
    if (!SameSize(source, destination))
        return true;
    const int in = source.BytesPerPixel(), out = destination.BytesPerPixel();
    const int width = source.Width(), height = source.Height();
    const bool invert = threshold < 0;
    const int T = invert ? 1 - threshold : threshold;
    auto quantise = [&](int w) -> uint8_t {
        const bool white = w > T;
        return (white != invert) ? 255 : 0;
    };
    // The alpha bytes are filled before the source is read, so passing one image as both would
    // hide its transparent pixels from the test further down.
    if (out == 4)
        for (size_t i = 3; i < destination.PixelBuffer().size(); i += 4)
            destination.Pixels()[i] = 255;
    if (in != 1 && in != 3 && in != 4)
        return true;
    PrepareDither();
    std::vector<float> errors;
    // The range test depends on the diffusion methods standing next to each other in DitherMethod,
    // from FloydSteinberg to Stucki.
    const bool diffusion = ditherMethod >= DitherMethod::FloydSteinberg && ditherMethod <= DitherMethod::Stucki;
    if (diffusion)
        errors.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
    const uint8_t* s = source.Pixels();
    uint8_t* d = destination.Pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, s += in, d += out) {
            const int gray = GrayOf(s, in);
            uint8_t result;
            if (ditherMethod == DitherMethod::Ordered) {
                // Rounds the gray to the nearest level. With a 2 x 2 pattern there are 5 levels:
                // gray 100 gives 100 / 255 x 4 + 0.5 = 2.07, so level 2 and half the cells lit.
                const int level = static_cast<int>(std::trunc(gray / 255.0 * (levelCount - 1) + 0.5));
                const bool lit = PatternLit(level, x, y) == 1;
                // The inversion is applied here and again inside quantise, so the two cancel: a
                // lit cell comes out white for either sign of the threshold, as long as T lies
                // from 0 to 254.
                result = quantise((lit != invert) ? 255 : 0);
            } else if (diffusion) {
                float& error = errors[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                // Clamping drops what does not fit a byte: gray 240 with a carried 43.75 makes 283
                // and counts as 255.
                const int w = std::clamp(static_cast<int>(std::trunc(static_cast<float>(gray) + error)), 0, 255);
                result = quantise(w);
                // What the output failed to show is passed on. With threshold 127, w = 100 is
                // written as 0 and leaves 100; Floyd-Steinberg sends 43.75 right, and 18.75, 31.25
                // and 6.25 to the row below.
                const double spread = w - result;
                if (spread != 0)
                    SpreadError(errors, width, height, x, y, spread);
            } else {
                // Transparency is looked at only without dithering, and such a pixel is white even
                // when the threshold inverts.
                result = (in == 4 && transparentAsWhite && s[3] == 0) ? 255 : quantise(gray);
            }
            Put(d, std::min(out, 3), result);
        }
    return true;
}

bool CQN_ImageFilterBlackWhite::ReadSettings(const CQN_XmlNode& element)
{
    threshold = ReadIntAttribute(element, "threshold", threshold);
    return true;
}

bool CQN_ImageFilterBlackWhite::WriteSettings(CQN_XmlWriter& writer) const
{
    // ReadSettings looks the value up under this same name; if the two differ, a stored threshold
    // is silently not restored.
    WriteIntAttribute(writer, u"threshold", threshold);
    return true;
}

// Closest Color -------------------------------------------------------------

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterClosestColor::Clone() const
{
    auto copy = std::make_unique<CQN_ImageFilterClosestColor>();
    copy->threshold = threshold;
    return copy;
}

// Clamps first, so -5 is stored as 0 and 300 as 255.
void CQN_ImageFilterClosestColor::SetThreshold(int value)
{
    ChangeSetting(threshold, std::clamp(value, 0, 255));
}

// The in-place form compares mean brightness with the threshold; the target colour matters only in
// ApplyToImage.
bool CQN_ImageFilterClosestColor::Apply(CQN_Image& image)
{
    return ThresholdInPlace(image, threshold);
}

// Paints pixels near the target colour black and the others white, nearness being a weighted
// distance of at most threshold. Gray sources are skipped with a true result.
bool CQN_ImageFilterClosestColor::ApplyToImage(const CQN_Image& source, CQN_Image& destination)
{
    if (!SameSize(source, destination) || source.BytesPerPixel() < 3)
        return true;
    const int in = source.BytesPerPixel(), out = destination.BytesPerPixel();
    // The target's lowest byte is compared with the first byte of a pixel, the next two with the
    // second and third.
    const double t0 = targetColor & 0xFF, t1 = (targetColor >> 8) & 0xFF, t2 = (targetColor >> 16) & 0xFF;
    const uint8_t* s = source.Pixels();
    uint8_t* d = destination.Pixels();
    const size_t count = static_cast<size_t>(source.Width()) * static_cast<size_t>(source.Height());
    for (size_t i = 0; i < count; ++i, s += in, d += out) {
        const double a = 0.299 * (s[0] - t0), b = 0.587 * (s[1] - t1), c = 0.114 * (s[2] - t2);
        // Comparing squares avoids a root. With target 0 and threshold 50, (100, 0, 0) gives 29.9
        // squared, about 894, below 2500 and so black; (0, 100, 0) gives about 3446 and turns
        // white.
        const bool black = static_cast<double>(threshold) * threshold >= a * a + b * b + c * c;
        const uint8_t v = black ? 0 : 255;
        Put(d, std::min(out, 3), v);
        if (out == 4)
            d[3] = 0;
    }
    return true;
}

bool CQN_ImageFilterClosestColor::ReadSettings(const CQN_XmlNode& element)
{
    threshold = ReadIntAttribute(element, "threshold", threshold);
    return true;
}

bool CQN_ImageFilterClosestColor::WriteSettings(CQN_XmlWriter& writer) const
{
    WriteIntAttribute(writer, u"threshold", threshold);
    return true;
}

// Halftone ------------------------------------------------------------------

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterHalftone::Clone() const
{
    auto copy = std::make_unique<CQN_ImageFilterHalftone>();
    copy->threshold = threshold;
    return copy;
}

void CQN_ImageFilterHalftone::SetThreshold(int value)
{
    ChangeSetting(threshold, std::clamp(value, 0, 255));
}

bool CQN_ImageFilterHalftone::Apply(CQN_Image& image)
{
    return ThresholdInPlace(image, threshold);
}

// Dithering and error diffusion both end in the Black & White filter, which also checks the sizes.
// A mode other than these two returns false with the destination untouched.
bool CQN_ImageFilterHalftone::ApplyToImage(const CQN_Image& source, CQN_Image& destination)
{
    if (mode == HalftoneMode::Dithering) {
        // Ordered dithering with the chosen pattern: every pixel is written.
        CQN_ImageFilterBlackWhite ordered;
        ordered.ditherMethod = DitherMethod::Ordered;
        ordered.patternKind = patternKind;
        ordered.patternSize = patternSize;
        // Pattern cells arrive as 0 or 255, so the middle value separates them and, being
        // positive, does not invert.
        ordered.threshold = 127;
        return ordered.ApplyToImage(source, destination);
    }
    if (mode != HalftoneMode::ErrorDiffusion)
        return false;
    // A black-and-white halftone: the gray of every pixel, with the error
    // carried from the pixels before it, is thresholded and the error spread
    // on with the chosen kernel.
    if (source.BytesPerPixel() < 3)
        return true;
    static constexpr DitherMethod kByKernel[] = {DitherMethod::FloydSteinberg, DitherMethod::Stucki,
                                                 DitherMethod::JarvisJudiceNinke};
    const int k = static_cast<int>(halftoneKernel);
    CQN_ImageFilterBlackWhite diffusion;
    // The number behind halftoneKernel is the index here, so the table's order belongs to that
    // setting and not to DitherMethod. A number outside 0 to 2 falls back to Floyd-Steinberg.
    diffusion.ditherMethod = kByKernel[(k >= 0 && k <= 2) ? k : 0];
    // ReadSettings stores the threshold without the setter's limits, and a negative one would
    // switch the Black & White filter to inverted output.
    diffusion.threshold = std::clamp(threshold, 0, 255);
    return diffusion.ApplyToImage(source, destination);
}

bool CQN_ImageFilterHalftone::ReadSettings(const CQN_XmlNode& element)
{
    threshold = ReadIntAttribute(element, "threshold", threshold);
    return true;
}

bool CQN_ImageFilterHalftone::WriteSettings(CQN_XmlWriter& writer) const
{
    WriteIntAttribute(writer, u"threshold", threshold);
    return true;
}

// The default in-place form changes nothing and reports success.
bool CQN_ImageFilter::Apply(CQN_Image&)
{
    return true;
}

// Unlike the in-place default this returns false, so a filter without a two-image form does not
// pass off an unwritten destination as a result.
bool CQN_ImageFilter::ApplyToImage(const CQN_Image&, CQN_Image&)
{
    return false;
}

// A filter without stored settings has nothing to read, which counts as success.
bool CQN_ImageFilter::ReadSettings(const CQN_XmlNode&)
{
    return true;
}

bool CQN_ImageFilter::WriteSettings(CQN_XmlWriter&) const
{
    return true;
}
