// Grayscale, Brightness/Contrast, Gaussian Blur, High Pass, Median and Sharpen.
#include "imaging/filters/ImageFilter.h"

#include "imaging/filters/FilterSupport.h"

#include <cmath>
#include <cstring>

namespace {

using filtersupport::SameSize;

/// The colour channels of a depth: 1 for gray, else 3 (alpha is never filtered).
int ColourChannels(int bytesPerPixel)
{
    return bytesPerPixel == 1 ? 1 : 3;
}

} // namespace

// Grayscale -------------------------------------------------------------------

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterGrayscale::Clone() const
{
    return std::make_unique<CQN_ImageFilterGrayscale>();
}

// Fills the table that maps a gray to the nearest multiple of the step between shades. Four shades
// give step 85, so 100 becomes 85 and 130 becomes 170. From 129 shades upwards the step is 1 and
// grays stay as they are.
void CQN_ImageFilterGrayscale::BuildShadeTable()
{
    // At least 2 shades are needed, or the next line would divide by zero. The limited count is
    // written back to the setting.
    shadeCount = std::clamp(shadeCount, 2, 255);
    const int step = 255 / (shadeCount - 1);
    // The cap matters when rounding passes white: with step 2, gray 255 rounds to 256, which would
    // wrap to 0 in a byte.
    for (int i = 0; i < 256; ++i)
        shadeTable_[static_cast<size_t>(i)] =
            static_cast<uint8_t>(std::min(255, step * static_cast<int>(std::trunc(static_cast<double>(i) / step + 0.5))));
}

// The in-place form uses its own fixed weights, 3, 4 and 2 ninths, whatever grayMethod says.
bool CQN_ImageFilterGrayscale::Apply(CQN_Image& image)
{
    BuildShadeTable();
    if (!image.HasPixels() || image.BytesPerPixel() < 3)
        return true;
    const int bytes = image.BytesPerPixel();
    uint8_t* p = image.Pixels();
    const size_t count = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    // The sum is complete before the three bytes are overwritten: (90, 180, 45) gives 1080 / 9 =
    // 120. A fourth byte is kept.
    for (size_t i = 0; i < count; ++i, p += bytes)
        p[0] = p[1] = p[2] = static_cast<uint8_t>((3 * p[0] + 4 * p[1] + 2 * p[2]) / 9);
    return true;
}

// Takes one gray per pixel by the chosen method, then reduces it to the allowed shades, with
// dithering if that applies. An unknown method returns false; a size mismatch or an unsuitable
// depth returns true with the destination untouched.
bool CQN_ImageFilterGrayscale::ApplyToImage(const CQN_Image& source, CQN_Image& destination)
{
    const int method = static_cast<int>(grayMethod);
    if (method < 0 || method > 7)
        return false;
    BuildShadeTable();
    if (!SameSize(source, destination))
        return true;
    const int in = source.BytesPerPixel(), out = destination.BytesPerPixel();
    // A one-byte source has no colours to weigh, so only Average, which copies its value, accepts
    // it.
    if ((in != 1 && in != 3 && in != 4) || (in == 1 && grayMethod != GrayMethod::Average))
        return true;
    const int width = source.Width(), height = source.Height();
    // Dither settings are ignored for the methods other than Average.
    const bool dither = grayMethod == GrayMethod::Average && ditherMethod != DitherMethod::None;
    if (dither)
        PrepareDither();
    // One carried error per pixel, allocated only for diffusion, since the other paths do not read
    // it.
    std::vector<float> errors;
    const bool diffusion = dither && ditherMethod >= DitherMethod::FloydSteinberg && ditherMethod <= DitherMethod::Stucki;
    if (diffusion)
        errors.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
    const uint8_t* s = source.Pixels();
    uint8_t* d = destination.Pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, s += in, d += out) {
            int gray = 0;
            if (in == 1) {
                gray = s[0];
            } else {
                const int mx = std::max({s[0], s[1], s[2]}), mn = std::min({s[0], s[1], s[2]});
                // For (200, 100, 50) the results are Average 116, maximum 200, minimum 50,
                // Desaturation 125 and Luma 124; fractions are cut off.
                switch (grayMethod) {
                case GrayMethod::Average: gray = (s[0] + s[1] + s[2]) / 3; break;
                case GrayMethod::DecompositionMax: gray = mx; break;
                case GrayMethod::DecompositionMin: gray = mn; break;
                case GrayMethod::Desaturation: gray = (mx + mn) >> 1; break;
                case GrayMethod::Luma: gray = static_cast<int>(0.299f * s[0] + 0.587f * s[1] + 0.114f * s[2]); break;
                case GrayMethod::Red: gray = s[0]; break;
                case GrayMethod::Green: gray = s[1]; break;
                case GrayMethod::Blue: gray = s[2]; break;
                }
            }
            uint8_t shade = shadeTable_[static_cast<size_t>(gray)];
            if (dither && ditherMethod == DitherMethod::Ordered) {
                const int level = static_cast<int>(std::trunc(gray / 255.0 * (levelCount - 1) + 0.5));
                // The pattern chooses between the two ends of the shade table, so ordered
                // dithering gives two tones however many shades are set.
                shade = shadeTable_[PatternLit(level, x, y) ? 255 : 0];
            } else if (diffusion) {
                float& error = errors[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                const int w = std::clamp(static_cast<int>(std::trunc(static_cast<float>(gray) + error)), 0, 255);
                // Diffusion, by contrast, uses the full shade table and passes on the distance to
                // the chosen shade, which can be negative. With four shades 130 is written as 170
                // and leaves -40, darkening the pixels that follow.
                shade = shadeTable_[static_cast<size_t>(w)];
                if (w != shade)
                    SpreadError(errors, width, height, x, y, w - shade);
            }
            d[0] = shade;
            if (out >= 3)
                d[1] = d[2] = shade;
            if (out == 4)
                d[3] = 255; // every method leaves the picture opaque
        }
    return true;
}

// Brightness / contrast ---------------------------------------------------------

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterBrightness::Clone() const
{
    auto copy = std::make_unique<CQN_ImageFilterBrightness>();
    copy->brightness = brightness;
    copy->contrast = contrast;
    return copy;
}

// Both settings are folded into one 256-entry table, so a pixel costs only lookups. The two images
// must agree in depth as well as size; otherwise nothing is written and the result is still true.
bool CQN_ImageFilterBrightness::ApplyToImage(const CQN_Image& source, CQN_Image& destination)
{
    if (!SameSize(source, destination) || source.BitsPerPixel() != destination.BitsPerPixel())
        return true;
    const int bytes = source.BytesPerPixel();
    const int channels = ColourChannels(bytes);
    // Brightness is a percentage of kPivot, rounded down to a whole step.
    const double offset = std::trunc(std::floor(brightness * 0.01 * kPivot));
    // Contrast 0 gives factor 1, 50 gives 1.5 and -100 gives 0, which flattens the table to the
    // pivot.
    const double factor = (contrast + 100) * 0.01;
    std::array<uint8_t, 256> table{};
    // The offset goes in before the multiplication, so contrast also stretches the brightness
    // change. Clamping comes before the cast, because values beyond a byte would not survive it.
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = static_cast<uint8_t>(
            std::clamp(std::trunc(std::floor((c + offset - kPivot) * factor) + kPivot), 0.0, 255.0));
    const uint8_t* s = source.Pixels();
    uint8_t* d = destination.Pixels();
    const size_t count = static_cast<size_t>(source.Width()) * static_cast<size_t>(source.Height());
    for (size_t i = 0; i < count; ++i, s += bytes, d += bytes) {
        for (int c = 0; c < channels; ++c)
            d[c] = table[s[c]];
        // Alpha bypasses the table, so transparency does not change with brightness.
        if (bytes == 4)
            d[3] = s[3];
    }
    return true;
}

// The two-image form wants a source and a destination, so the picture is copied and then rewritten
// from the copy.
bool CQN_ImageFilterBrightness::Apply(CQN_Image& image)
{
    const CQN_Image copy = image;
    return ApplyToImage(copy, image);
}

bool CQN_ImageFilterBrightness::ReadSettings(const CQN_XmlNode& element)
{
    brightness = filtersupport::ReadIntAttribute(element, "brightness", brightness);
    contrast = filtersupport::ReadIntAttribute(element, "contrast", contrast);
    return true;
}

bool CQN_ImageFilterBrightness::WriteSettings(CQN_XmlWriter& writer) const
{
    // These names are the ones ReadSettings asks for; a rename on one side alone would leave
    // stored values unread.
    filtersupport::OpenAttribute(writer, u"brightness");
    writer.PutInt(brightness);
    filtersupport::OpenAttribute(writer, u"contrast");
    writer.PutInt(contrast);
    return true;
}

// Gaussian blur (stack blur) ---------------------------------------------------

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterGaussianBlur::Clone() const
{
    auto copy = std::make_unique<CQN_ImageFilterGaussianBlur>();
    copy->blurRadius = blurRadius;
    copy->sigma = sigma;
    return copy;
}

// Limits the radius to 0 to 10 before storing it; the fraction is kept here and cut off in Apply.
void CQN_ImageFilterGaussianBlur::SetRadius(double value)
{
    ChangeSetting(blurRadius, std::clamp(value, 0.0, 10.0));
}

// Blurs rows and then columns, channel by channel, with the same line routine for both directions.
// Only the whole part of the radius counts: 2.9 blurs like 2, and anything below 1 leaves the
// picture alone.
bool CQN_ImageFilterGaussianBlur::Apply(CQN_Image& image)
{
    const int r = static_cast<int>(std::trunc(blurRadius));
    if (!image.HasPixels() || r <= 0)
        return true;
    const int width = image.Width(), height = image.Height();
    const int bytes = image.BytesPerPixel();
    const int channels = ColourChannels(bytes);
    // The sum of the weights: radius 2 weighs 1, 2, 3, 2, 1, which makes 9 = 3 x 3.
    const int divsum = (r + 1) * (r + 1);
    // One pass along a line of n values: each output is the sum of the values
    // at offsets -r..r (positions clamped to the line) weighted r + 1 - |offset|,
    // divided by (r + 1)^2. The tent is two boxes of r + 1 taps one after the
    // other, so a pass costs the same whatever the radius.
    std::vector<int> line, out;
    std::vector<long> padded, box;
    auto blurLine = [&](int n) {
        // The end values are repeated r times on both sides, so the sliding sums need no edge
        // cases and borders do not darken.
        padded.resize(static_cast<size_t>(n + 2 * r));
        for (int k = 0; k < n + 2 * r; ++k)
            padded[static_cast<size_t>(k)] = line[static_cast<size_t>(std::clamp(k - r, 0, n - 1))];
        // box[k] is the sum of padded[k] to padded[k + r]. There are n + r such sums, just enough
        // for the second pass to produce n outputs.
        box.assign(static_cast<size_t>(n + r), 0);
        long running = 0;
        for (int a = 0; a <= r; ++a)
            running += padded[static_cast<size_t>(a)];
        for (int k = 0; k < n + r; ++k) {
            box[static_cast<size_t>(k)] = running;
            // Slides the sum by one: the entering value is added and the leaving one removed. The
            // test stops the slide at the last full box, where the next value would lie past the
            // end.
            if (k + r + 1 < n + 2 * r)
                running += padded[static_cast<size_t>(k + r + 1)] - padded[static_cast<size_t>(k)];
        }
        out.assign(static_cast<size_t>(n), 0);
        running = 0;
        for (int b = 0; b <= r; ++b)
            running += box[static_cast<size_t>(b)];
        for (int x = 0; x < n; ++x) {
            // Division happens once, after both boxes, so no rounding is lost between them. In the
            // example the sums 90, 180 and 90 over 4 give 22, 45 and 22.
            out[static_cast<size_t>(x)] = static_cast<int>(running / divsum);
            if (x + r + 1 < n + r)
                running += box[static_cast<size_t>(x + r + 1)] - box[static_cast<size_t>(x)];
        }
    };
    // Holds the row-blurred values, one plane after another for the channels. The column pass
    // reads from here, so the pixels it has already written do not feed back into it.
    std::vector<int> planes(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels));
    uint8_t* px = image.Pixels();
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < height; ++y) {
            line.resize(static_cast<size_t>(width));
            for (int x = 0; x < width; ++x)
                line[static_cast<size_t>(x)] = px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(bytes) + static_cast<size_t>(c)];
            blurLine(width);
            for (int x = 0; x < width; ++x)
                planes[(static_cast<size_t>(c) * static_cast<size_t>(height) + static_cast<size_t>(y)) * static_cast<size_t>(width) + static_cast<size_t>(x)] = out[static_cast<size_t>(x)];
        }
        for (int x = 0; x < width; ++x) {
            line.resize(static_cast<size_t>(height));
            for (int y = 0; y < height; ++y)
                line[static_cast<size_t>(y)] = planes[(static_cast<size_t>(c) * static_cast<size_t>(height) + static_cast<size_t>(y)) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            blurLine(height);
            for (int y = 0; y < height; ++y)
                px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(bytes) + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::clamp(out[static_cast<size_t>(y)], 0, 255));
        }
    }
    return true;
}

bool CQN_ImageFilterGaussianBlur::ReadSettings(const CQN_XmlNode& element)
{
    // A missing attribute keeps the present radius; a stored one is assigned directly, without the
    // limits of SetRadius.
    blurRadius = filtersupport::ReadDoubleAttribute(element, "radius", blurRadius);
    return true;
}

bool CQN_ImageFilterGaussianBlur::WriteSettings(CQN_XmlWriter& writer) const
{
    filtersupport::OpenAttribute(writer, u"radius");
    writer.PutDouble(blurRadius);
    return true;
}

// High pass ---------------------------------------------------------------------

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterHighPass::Clone() const
{
    return std::make_unique<CQN_ImageFilterHighPass>();
}

// Leaves fine detail around mid gray by subtracting a blurred copy from the original. The
// destination first receives the source and is blurred in place, so source has to be a different
// image: its unblurred values are needed at the end. A radius of 0 or less yields a plain copy.
bool CQN_ImageFilterHighPass::ApplyToImage(const CQN_Image& source, CQN_Image& destination)
{
    (void)destination.CopyFrom(source);
    if (!destination.HasPixels() || blurRadius <= 0)
        return true;
    const int width = destination.Width(), height = destination.Height();
    const size_t stride = destination.RowBytes();
    const double q = 2.0 / (blurRadius * blurRadius) + 1.0;
    // The feedback share a lies between 0 and 1 and grows with the radius: radius 1 gives about
    // 0.17, radius 10 about 0.82. Since c is 1 - a, a steady input settles at its own value.
    const double a = q - std::sqrt(q * q - 1.0);
    const double c = 1.0 - a;
    uint8_t* px = destination.Pixels();
    // The recursive blur over the first `width` bytes of every row, then of every column.
    auto blur = [&](uint8_t* first, int n, size_t step) {
        double s = 0, d = 0;
        // Two smoothing steps in a row, s following the input and d following s. Running forwards
        // alone would shift the picture along the line, which the backward run makes up for.
        for (int i = 0; i < n; ++i) {
            uint8_t& v = first[static_cast<size_t>(i) * step];
            s = c * v + a * s;
            d = c * s + a * d;
            v = static_cast<uint8_t>(std::clamp(std::trunc(d), 0.0, 255.0));
        }
        // s and d carry over from the forward run instead of starting at 0, which keeps the far
        // end from darkening.
        for (int i = n - 1; i >= 0; --i) {
            uint8_t& v = first[static_cast<size_t>(i) * step];
            s = c * v + a * s;
            d = c * s + a * d;
            v = static_cast<uint8_t>(std::clamp(std::trunc(d), 0.0, 255.0));
        }
        // Both runs together started from 0, so the first values are too low. The tail left in s
        // and d after the backward run is let fade without new input and added back, until it is
        // below 1/255.
        for (int i = 0; i < n; ++i) {
            s = a * s;
            d = c * s + a * d;
            if (d + s < 1.0 / 255.0)
                break;
            uint8_t& v = first[static_cast<size_t>(i) * step];
            v = static_cast<uint8_t>(std::clamp(std::trunc(v + d), 0.0, 255.0));
        }
    };
    for (int y = 0; y < height; ++y)
        blur(px + static_cast<size_t>(y) * stride, width, 1);
    // The columns work on the result of the rows, stepping by the row stride, so the order of the
    // two loops belongs to the result.
    for (int x = 0; x < width; ++x)
        blur(px + static_cast<size_t>(x), height, stride);
    const uint8_t* original = source.Pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x);
            // No difference gives 128. An original of 200 over a blurred 180 gives 148, while 20
            // over 180 would give -32 and is clamped to 0.
            px[at] = static_cast<uint8_t>(std::clamp(std::trunc(static_cast<double>(original[at]) - px[at] + 128.0), 0.0, 255.0));
        }
    return true;
}

// Median ------------------------------------------------------------------------

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterMedian2::Clone() const
{
    auto copy = std::make_unique<CQN_ImageFilterMedian2>();
    copy->medianRadius = medianRadius;
    return copy;
}

// Limits the radius to 0 to 100; at 100 a column histogram counts 201 rows, well within its 16-bit
// cells.
void CQN_ImageFilterMedian2::SetRadius(int value)
{
    ChangeSetting(medianRadius, std::clamp(value, 0, 100));
}

// Replaces each byte by the median of the square window around it, with the edge pixels repeated
// outwards. Input is read from a copy, since the windows of later pixels still need values that
// the output has overwritten.
bool CQN_ImageFilterMedian2::Apply(CQN_Image& image)
{
    const int r = medianRadius;
    if (!image.HasPixels() || r <= 0)
        return true;
    const CQN_Image copy = image;
    const int width = image.Width(), height = image.Height();
    const int bytes = image.BytesPerPixel();
    // The window holds (2r + 1) squared samples, an odd number. Radius 1 has 9 samples and half 4,
    // so the fifth smallest is chosen.
    const int half = 2 * r * r + 2 * r; // the median is the value where the count first exceeds this
    const uint8_t* src = copy.Pixels();
    uint8_t* dst = image.Pixels();
    auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return src[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(bytes) + static_cast<size_t>(c)];
    };
    // Column histograms over the window's rows, and a window histogram summed
    // from them: each output pixel costs a constant number of steps, whatever r.
    std::vector<std::array<uint16_t, 256>> columns(static_cast<size_t>(width + 2 * r));
    // Runs over all bytes of a pixel, alpha included, and rebuilds the histograms for each of
    // them.
    for (int c = 0; c < bytes; ++c) {
        for (auto& h : columns)
            h.fill(0);
        for (int i = 0; i < width + 2 * r; ++i)
            for (int dy = -r; dy <= r; ++dy)
                ++columns[static_cast<size_t>(i)][at(i - r, dy, c)];
        for (int y = 0; y < height; ++y) {
            // Moves the histograms down one row: the row that left is taken out and the new one
            // counted in. Row 0 is skipped because the setup above already centred them on it.
            // Both reads clamp in the same way as the setup, so counts cannot fall below zero.
            if (y > 0)
                for (int i = 0; i < width + 2 * r; ++i) {
                    --columns[static_cast<size_t>(i)][at(i - r, y - r - 1, c)];
                    ++columns[static_cast<size_t>(i)][at(i - r, y + r, c)];
                }
            std::array<int, 256> window{};
            // For x = 0 the window covers entries 0 to 2r, which are picture columns -r to r.
            for (int i = 0; i <= 2 * r; ++i)
                for (int v = 0; v < 256; ++v)
                    window[static_cast<size_t>(v)] += columns[static_cast<size_t>(i)][static_cast<size_t>(v)];
            for (int x = 0; x < width; ++x) {
                // Going from x - 1 to x, entry x + 2r enters and entry x - 1 leaves.
                if (x > 0)
                    for (int v = 0; v < 256; ++v)
                        window[static_cast<size_t>(v)] += columns[static_cast<size_t>(x + 2 * r)][static_cast<size_t>(v)] -
                                                          columns[static_cast<size_t>(x - 1)][static_cast<size_t>(v)];
                int count = 0, median = 255;
                // Counts upwards from the darkest value. With radius 1 and the samples 10 four
                // times, 50 once and 200 four times, the count is 4 at 10 and 5 at 50, so 50 is
                // the median.
                for (int v = 0; v < 256; ++v) {
                    count += window[static_cast<size_t>(v)];
                    if (count > half) {
                        median = v;
                        break;
                    }
                }
                dst[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(bytes) + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(median);
            }
        }
    }
    return true;
}

// Sharpen -----------------------------------------------------------------------

std::unique_ptr<CQN_ImageFilter> CQN_ImageFilterSharpen::Clone() const
{
    return std::make_unique<CQN_ImageFilterSharpen>();
}

// Sharpens with a weighted sum in which the centre counts more than 1 and its neighbours count
// negatively. Alpha is left as it is.
bool CQN_ImageFilterSharpen::Apply(CQN_Image& image)
{
    if (!image.HasPixels())
        return true;
    const int width = image.Width(), height = image.Height();
    // The kernel shrinks to fit small pictures. It needs a centre cell, so a picture whose smaller
    // side is 2 or 4 is left unchanged.
    const int w = std::min({5, width, height});
    if (w % 2 == 0 || width < w || height < w)
        return true;
    const int h = w / 2;
    std::vector<double> kernel(static_cast<size_t>(w * w));
    double total = 0;
    for (int j = -h; j <= h; ++j)
        for (int i = -h; i <= h; ++i) {
            const double v = std::exp(-static_cast<double>(i * i + j * j));
            kernel[static_cast<size_t>((j + h) * w + (i + h))] = v;
            total += v;
        }
    // The total has to include the centre's own weight of 1, so the centre is replaced only after
    // the loop has finished.
    kernel[static_cast<size_t>(h * w + h)] = -2.0 * total;
    double sum = 0;
    for (double v : kernel)
        sum += v;
    if (std::fabs(sum) <= 1e-12)
        sum = 1;
    // The sum is negative, so dividing by it makes the centre positive and the neighbours negative
    // while the weights add up to 1, and flat areas keep their value. At size 5 the centre is
    // about 1.52 and the direct neighbours about -0.089.
    for (double& v : kernel)
        v /= sum;
    // Neighbours must be read unsharpened, so the sums use this copy while results go into the
    // image.
    const CQN_Image copy = image;
    const int bytes = image.BytesPerPixel();
    const int channels = ColourChannels(bytes);
    const uint8_t* src = copy.Pixels();
    uint8_t* dst = image.Pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                double value = 0;
                for (int j = -h; j <= h; ++j)
                    for (int i = -h; i <= h; ++i) {
                        // Neighbours outside the picture repeat its edge.
                        const int xx = std::clamp(x + i, 0, width - 1), yy = std::clamp(y + j, 0, height - 1);
                        value += kernel[static_cast<size_t>((j + h) * w + (i + h))] *
                                 src[(static_cast<size_t>(yy) * static_cast<size_t>(width) + static_cast<size_t>(xx)) * static_cast<size_t>(bytes) + static_cast<size_t>(c)];
                    }
                // Sharpening overshoots at edges, so values are limited to 0 to 255 before the
                // cast; the rest are rounded to nearest.
                dst[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(bytes) + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : std::trunc(value + 0.5));
            }
    return true;
}

// Gives the caller ownership of one new filter per kind, each with its default settings. A new
// filter class has to be added here to appear in the list.
std::vector<std::unique_ptr<CQN_ImageFilter>> MakeAllImageFilters()
{
    std::vector<std::unique_ptr<CQN_ImageFilter>> all;
    all.push_back(std::make_unique<CQN_ImageFilterBlackWhite>());
    all.push_back(std::make_unique<CQN_ImageFilterBrightness>());
    all.push_back(std::make_unique<CQN_ImageFilterClosestColor>());
    all.push_back(std::make_unique<CQN_ImageFilterGaussianBlur>());
    all.push_back(std::make_unique<CQN_ImageFilterGrayscale>());
    all.push_back(std::make_unique<CQN_ImageFilterHalftone>());
    all.push_back(std::make_unique<CQN_ImageFilterHighPass>());
    all.push_back(std::make_unique<CQN_ImageFilterMedian2>());
    all.push_back(std::make_unique<CQN_ImageFilterQuantize2>());
    all.push_back(std::make_unique<CQN_ImageFilterSharpen>());
    return all;
}
