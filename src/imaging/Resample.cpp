#include "imaging/Resample.h"

#include <cmath>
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
        for (int y = 0; y < sh; ++y) {
            const uint8_t* row = source + static_cast<size_t>(y) * static_cast<size_t>(sw) * channels;
            uint8_t* out = middle.data() + static_cast<size_t>(y) * static_cast<size_t>(dw) * channels;
            for (int u = 0; u < dw; ++u) {
                const Contribution& c = table[static_cast<size_t>(u)];
                for (size_t ch = 0; ch < channels; ++ch) {
                    double sum = 0;
                    for (int i = c.left; i <= c.right; ++i)
                        sum += c.weights[static_cast<size_t>(i - c.left)] * row[static_cast<size_t>(i) * channels + ch];
                    out[static_cast<size_t>(u) * channels + ch] = ToByte(sum);
                }
            }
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
