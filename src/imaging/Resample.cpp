#include "imaging/Resample.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

/// The weights by which one output position gathers its source positions.
struct Contribution
{
    int left = 0;
    int right = -1;
    std::vector<double> weights; // weights[i] belongs to source position left + i
};

std::vector<Contribution> BuildContributions(int outputLength, int sourceLength, double scale)
{
    double width = 1.0;
    double filterScale = 1.0;
    if (scale < 1.0) {
        width = 1.0 / scale;
        filterScale = scale;
    }
    const int windowSize = 2 * static_cast<int>(std::ceil(width)) + 1;
    std::vector<Contribution> table(static_cast<size_t>(outputLength));
    for (int u = 0; u < outputLength; ++u) {
        const double centre = u / scale;
        int left = std::max(0, static_cast<int>(std::floor(centre - width)));
        int right = std::min(static_cast<int>(std::ceil(centre + width)), sourceLength - 1);
        if (right - left + 1 > windowSize) {
            if (left < (sourceLength - 1) / 2)
                ++left;
            else
                --right;
        }
        Contribution& entry = table[static_cast<size_t>(u)];
        entry.left = left;
        entry.right = right;
        entry.weights.assign(static_cast<size_t>(std::max(0, right - left + 1)), 0.0);
        double sum = 0;
        for (int i = left; i <= right; ++i) {
            const double x = std::fabs(filterScale * (centre - i));
            const double weight = x < 1.0 ? filterScale * (1.0 - x) : 0.0;
            entry.weights[static_cast<size_t>(i - left)] = weight;
            sum += weight;
        }
        if (sum > 0)
            for (double& weight : entry.weights)
                weight /= sum;
    }
    return table;
}

inline uint8_t ToByte(double value)
{
    const double rounded = std::trunc(value + 0.5);
    return static_cast<uint8_t>(std::clamp(rounded, 0.0, 255.0));
}

/// The byte of a pixel that channel `ch` of a pass reads and writes: the
/// channels in order, or with `Second` = 3 red and alpha alone.
template <size_t Second>
constexpr size_t ChannelAt(size_t ch)
{
    return ch == 1 ? Second : ch;
}

/// The sums of one output position of a row, channel by channel: the
/// products are added in the order of the source positions, as a walk per
/// channel adds them.
template <size_t Channels, size_t Step, size_t Second>
inline void Gather(const Contribution& c, const uint8_t* row, double (&sums)[Channels])
{
    const double* weight = c.weights.data();
    const uint8_t* p = row + static_cast<size_t>(c.left) * Step;
    for (int i = c.left; i <= c.right; ++i, ++weight, p += Step)
        for (size_t ch = 0; ch < Channels; ++ch)
            sums[ch] += *weight * p[ChannelAt<Second>(ch)];
}

/// The row pass: `Channels` channels gathered from pixels `Step` bytes apart
/// and written `Step` bytes apart (see ChannelAt for `Second`). Four output positions are gathered side
/// by side so that their sums do not wait on each other; each sum still
/// adds its own products in its own order.
template <size_t Channels, size_t Step, size_t Second = 1>
void ResampleRows(const uint8_t* source, int sw, int sh, int dw, const std::vector<Contribution>& table,
                  uint8_t* middle)
{
    for (int y = 0; y < sh; ++y) {
        const uint8_t* row = source + static_cast<size_t>(y) * static_cast<size_t>(sw) * Step;
        uint8_t* out = middle + static_cast<size_t>(y) * static_cast<size_t>(dw) * Step;
        int u = 0;
        for (; u + 4 <= dw; u += 4) {
            const Contribution* c = &table[static_cast<size_t>(u)];
            double s0[Channels] = {}, s1[Channels] = {}, s2[Channels] = {}, s3[Channels] = {};
            const int common = std::min({c[0].right - c[0].left, c[1].right - c[1].left, c[2].right - c[2].left,
                                         c[3].right - c[3].left}) + 1;
            const uint8_t* p0 = row + static_cast<size_t>(c[0].left) * Step;
            const uint8_t* p1 = row + static_cast<size_t>(c[1].left) * Step;
            const uint8_t* p2 = row + static_cast<size_t>(c[2].left) * Step;
            const uint8_t* p3 = row + static_cast<size_t>(c[3].left) * Step;
            const double *w0 = c[0].weights.data(), *w1 = c[1].weights.data(), *w2 = c[2].weights.data(),
                         *w3 = c[3].weights.data();
            for (int k = 0; k < common; ++k) {
                const size_t at = static_cast<size_t>(k);
                const size_t offset = at * Step;
                for (size_t ch = 0; ch < Channels; ++ch) {
                    const size_t byte = offset + ChannelAt<Second>(ch);
                    s0[ch] += w0[at] * p0[byte];
                    s1[ch] += w1[at] * p1[byte];
                    s2[ch] += w2[at] * p2[byte];
                    s3[ch] += w3[at] * p3[byte];
                }
            }
            double* sums[4] = {s0, s1, s2, s3};
            for (int j = 0; j < 4; ++j) {
                // The positions past the shortest window, in order.
                const int length = c[j].right - c[j].left + 1;
                const uint8_t* p = row + static_cast<size_t>(c[j].left) * Step;
                for (int k = std::max(common, 0); k < length; ++k)
                    for (size_t ch = 0; ch < Channels; ++ch)
                        sums[j][ch] += c[j].weights[static_cast<size_t>(k)] *
                                       p[static_cast<size_t>(k) * Step + ChannelAt<Second>(ch)];
                for (size_t ch = 0; ch < Channels; ++ch)
                    out[static_cast<size_t>(u + j) * Step + ChannelAt<Second>(ch)] = ToByte(sums[j][ch]);
            }
        }
        for (; u < dw; ++u) {
            double sums[Channels] = {};
            Gather<Channels, Step, Second>(table[static_cast<size_t>(u)], row, sums);
            for (size_t ch = 0; ch < Channels; ++ch)
                out[static_cast<size_t>(u) * Step + ChannelAt<Second>(ch)] = ToByte(sums[ch]);
        }
    }
}

/// Whether every pixel of 3 or 4 bytes has equal red, green and blue: their
/// sums are then equal too, and one channel is worked out for all three.
/// `oneAlpha` tells whether every pixel of 4 bytes has the first one's alpha.
bool IsGrey(const uint8_t* pixels, size_t count, size_t channels, bool& oneAlpha)
{
    oneAlpha = false;
    // A block at a time, without a branch per pixel.
    constexpr size_t kBlock = 4096;
    if (channels == 4 && std::endian::native == std::endian::little) {
        std::uint32_t first = 0;
        std::memcpy(&first, pixels, 4);
        std::uint32_t alphas = 0;
        for (size_t start = 0; start < count; start += kBlock) {
            const size_t end = std::min(count, start + kBlock);
            std::uint32_t differs = 0;
            for (size_t i = start; i < end; ++i) {
                std::uint32_t v = 0;
                std::memcpy(&v, pixels + i * 4, 4);
                // Little end first: red, green, blue, alpha.
                differs |= (v ^ (v >> 8)) & 0xFFFFu;
                alphas |= v ^ first;
            }
            if (differs != 0)
                return false;
        }
        oneAlpha = (alphas & 0xFF000000u) == 0;
        return true;
    }
    unsigned alphas = 0;
    for (size_t start = 0; start < count; start += kBlock) {
        const size_t end = std::min(count, start + kBlock);
        unsigned differs = 0;
        for (size_t i = start; i < end; ++i) {
            const uint8_t* p = pixels + i * channels;
            differs |= static_cast<unsigned>(p[0] ^ p[1]) | static_cast<unsigned>(p[0] ^ p[2]);
            if (channels == 4)
                alphas |= static_cast<unsigned>(p[3] ^ pixels[3]);
        }
        if (differs != 0)
            return false;
    }
    oneAlpha = channels == 4 && alphas == 0;
    return true;
}

} // namespace

std::vector<uint8_t> ResampleImagePixels(const uint8_t* source, const CQN_PixelRect& from,
                                         const CQN_PixelRect& to, int bitsPerPixel)
{
    const int sw = from.Width(), sh = from.Height();
    const int dw = to.Width(), dh = to.Height();
    if ((sw == dw && sh == dh) || source == nullptr)
        return {};
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return {};
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return {};
    const size_t channels = static_cast<size_t>(bitsPerPixel / 8);

    // Rows first: destination width by source height.
    std::vector<uint8_t> middle(static_cast<size_t>(dw) * static_cast<size_t>(sh) * channels);
    if (dw == sw) {
        std::memcpy(middle.data(), source, middle.size());
    } else {
        const auto table = BuildContributions(dw, sw, static_cast<double>(dw) / sw);
        const size_t pixels = static_cast<size_t>(sw) * static_cast<size_t>(sh);
        if (channels == 1) {
            ResampleRows<1, 1>(source, sw, sh, dw, table, middle.data());
        } else if (bool oneAlpha = false; IsGrey(source, pixels, channels, oneAlpha)) {
            // Grey pictures (what the black and white, grey and halftone
            // filters give): red (and alpha) is worked out and copied to
            // green and blue.
            if (channels == 3) {
                ResampleRows<1, 3>(source, sw, sh, dw, table, middle.data());
            } else if (oneAlpha) {
                // Every row then gathers the same alpha: one row's is worked
                // out and repeated.
                ResampleRows<1, 4>(source, sw, sh, dw, table, middle.data());
                const size_t rowBytes = static_cast<size_t>(dw) * 4;
                std::vector<uint8_t> first(rowBytes);
                ResampleRows<1, 4>(source + 3, sw, 1, dw, table, first.data() + 3);
                for (size_t row = 0; row < static_cast<size_t>(sh); ++row) {
                    uint8_t* out = middle.data() + row * rowBytes;
                    for (size_t i = 3; i < rowBytes; i += 4)
                        out[i] = first[i];
                }
            } else {
                ResampleRows<2, 4, 3>(source, sw, sh, dw, table, middle.data());
            }
            for (size_t i = 0; i < middle.size(); i += channels)
                middle[i + 1] = middle[i + 2] = middle[i];
        } else if (channels == 3) {
            ResampleRows<3, 3>(source, sw, sh, dw, table, middle.data());
        } else {
            ResampleRows<4, 4>(source, sw, sh, dw, table, middle.data());
        }
    }

    // Then columns: destination width by destination height.
    std::vector<uint8_t> result(static_cast<size_t>(dw) * static_cast<size_t>(dh) * channels);
    if (dh == sh) {
        std::memcpy(result.data(), middle.data(), result.size());
        return result;
    }
    const auto table = BuildContributions(dh, sh, static_cast<double>(dh) / sh);
    const size_t stride = static_cast<size_t>(dw) * channels;
    std::vector<double> sums(stride);
    for (int v = 0; v < dh; ++v) {
        const Contribution& c = table[static_cast<size_t>(v)];
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int i = c.left; i <= c.right; ++i) {
            const double weight = c.weights[static_cast<size_t>(i - c.left)];
            const uint8_t* row = middle.data() + static_cast<size_t>(i) * stride;
            for (size_t x = 0; x < stride; ++x)
                sums[x] += weight * row[x];
        }
        uint8_t* out = result.data() + static_cast<size_t>(v) * stride;
        for (size_t x = 0; x < stride; ++x)
            out[x] = ToByte(sums[x]);
    }
    return result;
}
