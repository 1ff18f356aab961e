// The thumbnail pictures of library entries, for the library grids and the
// monogram cards.
#include "foundation/draw/DrawingContext.h"
#include "imaging/CairoImage.h"
#include "imaging/Image.h"
#include "imaging/codecs/Bmp.h"
#include "imaging/codecs/Gif.h"
#include "library/FileEntry.h"
#include "model/object/DerivedBuilders.h"
#include "model/object/Object.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace {

/// Designs drawn filled and stroked as the file previews draw them.
constexpr unsigned kPreviewDrawFlags = 7;

struct PngSource
{
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* source = static_cast<PngSource*>(closure);
    if (source->bytes->size() - source->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

/// The picture fitted into an edge x edge square, aspect kept, centred.
cairo_surface_t* FitIntoSquare(cairo_surface_t* picture, int edge)
{
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, edge, edge);
    if (w > 0 && h > 0 && cairo_surface_status(out) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(out);
        const double scale = std::min(double(edge) / w, double(edge) / h);
        cairo_translate(cr, (edge - w * scale) / 2, (edge - h * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return out;
}

/// A BMP file's three planes as an opaque cairo image.
cairo_surface_t* DecodeBmp(const std::vector<std::uint8_t>& bytes)
{
    CQN_BmpPlanes planes;
    if (ReadBmpBytes(bytes.data(), bytes.size(), planes) != 0 || planes.width <= 0 || planes.height <= 0)
        return nullptr;
    const std::size_t count =
        static_cast<std::size_t>(planes.width) * static_cast<std::size_t>(planes.height);
    const bool gray = planes.bitsPerPixel == 8;
    if (planes.red.size() < count || (!gray && (planes.green.size() < count || planes.blue.size() < count)))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, planes.width, planes.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < planes.height; ++row) {
        std::uint8_t* out = data + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
        for (int column = 0; column < planes.width; ++column, out += 4) {
            const std::size_t at = static_cast<std::size_t>(row) * planes.width + column;
            out[0] = gray ? planes.red[at] : planes.blue[at];
            out[1] = gray ? planes.red[at] : planes.green[at];
            out[2] = planes.red[at];
            out[3] = 255;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

cairo_surface_t* DecodeThumbnailPicture(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0) {
        PngSource source{&bytes};
        cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&ReadPng, &source);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            return surface;
        cairo_surface_destroy(surface);
        return nullptr;
    }
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return DecodeBmp(bytes);
    CQN_Image image;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "GIF8", 4) == 0) {
        GifDecoder decoder;
        decoder.OpenMemory(bytes.data(), bytes.size());
        return DecodeGif(decoder, image) ? CreateCairoSurface(image) : nullptr;
    }
    if (!image.LoadJpegFromMemory(bytes.data(), bytes.size()) || image.Width() <= 0 || image.Height() <= 0)
        return nullptr;
    return CreateCairoSurface(image);
}

cairo_surface_t* CQN_VeskFileEntry::CreateThumbnailBitmap(const CQN_VeskContentContext* context, int edge)
{
    if (edge <= 0)
        return nullptr;
    if (auto bytes = ReadThumbnailBytes())
        if (cairo_surface_t* picture = DecodeThumbnailPicture(*bytes)) {
            cairo_surface_t* made = FitIntoSquare(picture, edge);
            cairo_surface_destroy(picture);
            return made;
        }
    const CQN_VeskPreviewDrawing& drawing = PreviewDrawing();
    if (!drawing.draw)
        return nullptr;
    const bool wasLoaded = IsLoaded();
    CQN_VeskObject* design = GetDesign(context);
    if (design == nullptr)
        return nullptr;
    cairo_surface_t* made = nullptr;
    CQN_DrawingContext surface;
    if (surface.CreateSurface(edge, edge, DrawingSurfaceKind::Image)) {
        surface.ClearTransparent();
        // a group shows its parts, as file previews show a design
        std::vector<CQN_VeskObject*> shown;
        if (design->IsGroupLike() && design->clip == ClipMode::None && drawing.collect)
            drawing.collect(*design, 1, shown);
        else
            shown.push_back(design);
        if (!shown.empty())
            drawing.draw(shown, surface, {2, 2, edge - 2, edge - 2}, kPreviewDrawFlags, nullptr);
        made = cairo_surface_reference(surface.GetSurface());
    }
    if (!wasLoaded)
        (void)Unload(); // the picture stays; the design is made again when placed
    return made;
}
