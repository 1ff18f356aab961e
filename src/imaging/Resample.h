#pragma once
/// The one scaler of raster buffers: two separable passes (rows, then
/// columns) with a tent filter whose support widens when shrinking.

#include <cstdint>
#include <vector>


/// A size as a rectangle; only right - left and bottom - top matter.
struct CQN_PixelRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};


/// Resamples pixels (top-down unpadded rows of 1, 3 or 4 bytes a pixel) from
/// the source size to the destination size. Answers an empty buffer when the
/// size does not change, when a size is not positive or when the depth is not
/// 8, 24 or 32; otherwise destination width x height x depth / 8 bytes.
/// Every channel, alpha included, is filtered on its own (no premultiplying).
[[nodiscard]] std::vector<uint8_t> ResampleImagePixels(const uint8_t* source, const CQN_PixelRect& from,
                                                       const CQN_PixelRect& to, int bitsPerPixel);
