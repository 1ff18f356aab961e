#include "imaging/CairoImage.h"

#include "imaging/Image.h"

#include <cairo.h>

cairo_surface_t* CreateCairoSurface(const CQN_Image& image)
{
    const int bytes = image.BytesPerPixel();
    if (!image.HasPixels() || image.Width() <= 0 || image.Height() <= 0 ||
        (bytes != 1 && bytes != 3 && bytes != 4) ||
        image.PixelBuffer().size() < image.RowBytes() * static_cast<std::size_t>(image.Height()))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width(), image.Height());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < image.Height(); ++row) {
        const std::uint8_t* in = image.Pixels() + static_cast<std::size_t>(row) * image.RowBytes();
        std::uint8_t* out = data + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
        for (int column = 0; column < image.Width(); ++column, in += bytes, out += 4) {
            if (bytes == 1) {
                out[0] = out[1] = out[2] = in[0];
                out[3] = 255;
                continue;
            }
            const unsigned alpha = bytes == 4 ? in[3] : 255;
            out[0] = static_cast<std::uint8_t>(in[2] * alpha / 255);
            out[1] = static_cast<std::uint8_t>(in[1] * alpha / 255);
            out[2] = static_cast<std::uint8_t>(in[0] * alpha / 255);
            out[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}
