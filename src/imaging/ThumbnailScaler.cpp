/*
 * Resizes a drawing's pixel buffer through the resampler and three sharpening passes. The caller's
 * size and pixels change only at the end, so a failed resample or a failed hand-over to the image
 * leaves them as they were.
 */
#include "imaging/ThumbnailScaler.h"

#include "imaging/Image.h"
#include "imaging/Resample.h"
#include "imaging/filters/ImageFilter.h"

bool CQN_ImageThumbnailScaler::Scale(CQN_DrawingPixels& pixels, std::int32_t width, std::int32_t height) const
{
    if (width == pixels.width && height == pixels.height)
        return true;
    std::vector<uint8_t> resampled = ResampleImagePixels(pixels.pixels.data(), {0, 0, pixels.width, pixels.height},
                                                         {0, 0, width, height}, pixels.bitsPerPixel);
    // Equal sizes returned above, so an empty buffer here means the resampler refused the input.
    if (resampled.empty())
        return false;
    CQN_Image image;
    if (!image.TakePixels(std::move(resampled), width, height, pixels.bitsPerPixel))
        return false;
    CQN_ImageFilterSharpen sharpen;
    for (int pass = 0; pass < 3; ++pass)
        (void)sharpen.Apply(image);
    pixels.width = width;
    pixels.height = height;
    pixels.pixels = image.TakeBuffer();
    return true;
}
