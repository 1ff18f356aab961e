/*
 * Converts pictures to 32-bit straight RGBA, works out where they fit, and paints them through
 * cairo at device resolution. ToRgba prepares the pixels, a fitting function gives the target
 * rectangle, and PaintRgba resamples, premultiplies and draws. Each control keeps a resampled copy
 * between paints, which has to be dropped whenever its picture changes. The image control computes
 * its rectangle when the picture or size changes and reuses it while painting, whereas the preview
 * computes it during each paint and picks its drawing by mode.
 */
#include "ui/controls/ImageControls.h"

#include <cairo.h>

#include "foundation/system/SystemInfo.h"
#include "imaging/Resample.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds a half and truncates toward zero, so it rounds properly only for values that are not
// negative: 133.33 gives 133 and 2.5 gives 3.
int Round(double v) { return static_cast<int>(v + 0.5); }

/// Paints 32-bit straight RGBA pixels into the rectangle. A picture whose
/// size differs from the rectangle's size in device pixels is brought to that
/// size by the resampler (kept in the cache for the next paint), so cairo only
/// copies pixels.
void PaintRgba(CQN_DrawingContext& context, const std::uint8_t* rgba, int width, int height,
               const CQN_IntRect& target, CQN_ScaledPicture& cache)
{
    if (rgba == nullptr || width <= 0 || height <= 0 || target.IsEmpty())
        return;
    cairo_t* cr = context.GetCairo();
    double dx = target.Width(), dy = target.Height();
    // The target is in user units, so the current scale decides the real pixel count: a width of
    // 100 under a scale of 2 needs 200 pixels. A mirrored context gives negative distances, hence
    // the absolute values below.
    cairo_user_to_device_distance(cr, &dx, &dy);
    const int deviceWidth = std::max(1, static_cast<int>(std::lround(std::fabs(dx))));
    const int deviceHeight = std::max(1, static_cast<int>(std::lround(std::fabs(dy))));
    const std::uint8_t* pixels = rgba;
    if (deviceWidth != width || deviceHeight != height) {
        // The cache is matched by size alone and cannot tell one picture from another. Callers
        // must reset it when the pixels change, or the old picture is painted again.
        if (cache.width != deviceWidth || cache.height != deviceHeight || cache.pixels.empty()) {
            cache.pixels =
                ResampleImagePixels(rgba, {0, 0, width, height}, {0, 0, deviceWidth, deviceHeight}, 32);
            cache.width = deviceWidth;
            cache.height = deviceHeight;
        }
        // An empty result paints nothing, and the next paint tries the resampling again because
        // the test above also looks for empty pixels.
        if (cache.pixels.empty())
            return;
        pixels = cache.pixels.data();
        width = deviceWidth;
        height = deviceHeight;
    }
    // The picture's off-screen bitmap, 32 bits a pixel and top-down.
    CQN_MemoryBitmap bitmap;
    if (!CreateMemoryBitmap(bitmap, width, height, 32))
        return;
    auto* surface = static_cast<cairo_surface_t*>(bitmap.Surface());
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // so both calls must stay around the loop.
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, from += 4) {
            const std::uint32_t a = from[3];
            // Cairo's 32-bit format wants colours premultiplied by alpha. A red of 200 with alpha
            // 128 is stored as 200 * 128 / 255 = 100.
            const std::uint32_t r = from[0] * a / 255, g = from[1] * a / 255, b = from[2] * a / 255;
            to[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_rectangle(cr, target.left, target.top, target.Width(), target.Height());
    cairo_clip(cr);
    cairo_translate(cr, target.left, target.top);
    // maps one picture pixel onto one device pixel
    cairo_scale(cr, static_cast<double>(target.Width()) / width, static_cast<double>(target.Height()) / height);
    cairo_set_source_surface(cr, surface, 0, 0);
    // Source and device pixels match one to one here, so a smoothing filter would only blur what
    // the resampler produced.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

/// The image as 32-bit straight RGBA.
bool ToRgba(const CQN_Image& image, CQN_Image& rgba)
{
    // On failure rgba is left as it was, here and for unsupported depths, so the caller must clear
    // it if the old picture should go.
    if (!image.HasPixels() || image.Width() <= 0 || image.Height() <= 0)
        return false;
    const int bytes = image.BytesPerPixel();
    const std::size_t count =
        static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
    if (bytes == 4) {
        // Already straight RGBA: one copy of the pixels, into the room the
        // previous picture of the same size had.
        if (&rgba != &image && rgba.HasPixels() && rgba.Width() == image.Width() &&
            rgba.Height() == image.Height() && rgba.BitsPerPixel() == 32 && rgba.ColorTable() == nullptr) {
            std::copy_n(image.Pixels(), count * 4, rgba.Pixels());
            return true;
        }
        // Also taken when image and rgba are the same object: the pixels are copied out before
        // TakePixels replaces them.
        std::vector<std::uint8_t> pixels(image.Pixels(), image.Pixels() + count * 4);
        return rgba.TakePixels(std::move(pixels), image.Width(), image.Height(), 32);
    }
    std::vector<std::uint8_t> pixels(count * 4);
    const std::uint8_t* from = image.Pixels();
    const CQN_ColorTable* table = image.ColorTable();
    // Pixels are read at i times the pixel size, so the rows must follow one another without
    // padding.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* to = &pixels[i * 4];
        if (bytes == 3) {
            std::copy_n(from + i * 3, 3, to);
            to[3] = 255;
        } else if (bytes == 1) {
            const std::uint8_t v = from[i];
            // An index past the end of the table, or a picture without a table, is shown as a grey
            // level.
            if (table != nullptr && v < table->size()) {
                to[0] = (*table)[v].red;
                to[1] = (*table)[v].green;
                to[2] = (*table)[v].blue;
            } else {
                to[0] = to[1] = to[2] = v;
            }
            to[3] = 255;
        } else {
            return false;
        }
    }
    return rgba.TakePixels(std::move(pixels), image.Width(), image.Height(), 32);
}

} // namespace

bool PaintPictureInto(CQN_DrawingContext& context, const CQN_Image& picture, const CQN_IntRect& target)
{
    CQN_Image rgba;
    if (!ToRgba(picture, rgba))
        return false;
    // This cache lives for one call, so repeated painting resamples each time; the controls keep
    // theirs as members.
    CQN_ScaledPicture scaled;
    PaintRgba(context, rgba.Pixels(), rgba.Width(), rgba.Height(), target, scaled);
    return true;
}

CQN_IntRect FitPictureRect(int w, int h, int cw, int ch)
{
    if (w <= 0 || h <= 0)
        return {};
    // Width is limited first, then height using the already reduced width. For 400 x 300 in 200 x
    // 100, the first step gives 200 x 150 and the second 133 x 100, placed at left 100 - 66 = 34.
    if (cw < w) {
        h = Round(static_cast<double>(cw) * h / w);
        w = cw;
    }
    if (ch < h) {
        w = Round(static_cast<double>(w) * ch / h);
        h = ch;
    }
    const int left = cw / 2 - w / 2;
    const int top = ch / 2 - h / 2;
    return {left, top, left + w, top + h};
}

// --- image control ------------------------------------------------------------------

CQN_IntRect CQN_ControlImage::FitRect(int w, int h, unsigned flags) const
{
    CQN_IntRect client;
    GetClientBounds(client);
    const int cw = client.Width();
    const int ch = client.Height();
    if ((flags & kFitWidthFirst) == 0)
        return FitPictureRect(w, h, cw, ch);
    if (w <= 0 || h <= 0)
        return {};
    // Unlike FitPictureRect, this always scales to the full width, so a narrower picture grows.
    // For 800 x 600 in 400 x 200 the height becomes 300, which is too tall, and the width then
    // drops to 200 * 400 / 300, rounded to 267.
    h = Round(static_cast<double>(h) * cw / w);
    w = cw;
    if (h > ch) {
        w = Round(static_cast<double>(ch) * cw / h);
        h = ch;
    }
    const int left = cw / 2 - w / 2;
    const int top = ch / 2 - h / 2;
    return {left, top, left + w, top + h};
}

bool CQN_ControlImage::SetImage(const CQN_Image& image, int fitMode)
{
    fitMode_ = fitMode;
    fill_.reset();
    // The new picture may have the same target size as the old one, which PaintRgba would take for
    // a cache hit.
    scaled_ = {};
    // Converted straight into the kept picture: a photograph is not copied twice.
    hasPicture_ = ToRgba(image, source_);
    // A picture that cannot be converted leaves the control showing its background, and the call
    // still returns true.
    if (!hasPicture_)
        source_ = CQN_Image();
    FitToClient();
    Invalidate();
    return true;
}

void CQN_ControlImage::FitToClient()
{
    targetRect_ = hasPicture_ ? FitRect(source_.Width(), source_.Height(), 0) : CQN_IntRect{};
}

bool CQN_ControlImage::OnResize(int /*width*/, int /*height*/)
{
    // The resampled copy can stay, since PaintRgba compares its size with the new target.
    FitToClient();
    return true;
}

bool CQN_ControlImage::ClearToBackground(bool redraw)
{
    fill_.reset();
    hasPicture_ = false;
    source_ = CQN_Image();
    scaled_ = {};
    targetRect_ = {};
    if (redraw)
        Invalidate();
    return true;
}

bool CQN_ControlImage::FillWithColor(const CQN_Color& color)
{
    (void)ClearToBackground(false);
    // Must follow the clearing, which resets fill_.
    fill_ = color;
    Invalidate();
    return true;
}

bool CQN_ControlImage::SetDimmedBitmap(const CQN_Image& picture)
{
    if (picture.BitsPerPixel() != 24 || !picture.HasPixels() || picture.Width() <= 0 || picture.Height() <= 0)
        return false;
    CQN_Image dimmed;
    if (!dimmed.CopyFrom(picture))
        return false;
    std::uint8_t* p = dimmed.Pixels();
    // Works on a copy, so the caller's picture keeps its brightness. The product is an int, so it
    // cannot overflow a byte before the division: 255 becomes 25 and 128 becomes 12.
    for (std::size_t i = 0, n = dimmed.RowBytes() * static_cast<std::size_t>(dimmed.Height()); i < n; ++i)
        p[i] = static_cast<std::uint8_t>(p[i] * 25 / 255);
    return SetImage(dimmed, fitMode_);
}

void CQN_ControlImage::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    CQN_Color fill = fill_.value_or(background);
    context.FillRect({0, 0, width, height}, fill.ToColorRef());
    if (!hasPicture_)
        return;
    // Lies under the picture only, so it shows through where alpha is below 255.
    if (matte)
        context.FillRect({targetRect_.left, targetRect_.top, targetRect_.right, targetRect_.bottom},
                         matte->ToColorRef());
    PaintRgba(context, source_.Pixels(), source_.Width(), source_.Height(), targetRect_, scaled_);
}

// --- export preview ------------------------------------------------------------------

std::vector<int> CQN_VeskControlPreview::GridLines(int length)
{
    std::vector<int> lines;
    // The integer division finds the last whole step: a length of 50 gives 16, 32 and 48, and one
    // below 16 gives no lines.
    for (int x = kGridStep; x <= kGridStep * (length / kGridStep); x += kGridStep)
        lines.push_back(x);
    return lines;
}

CQN_IntRect CQN_VeskControlPreview::FitPicture(int w, int h, int cw, int ch)
{
    if (w <= 0 || h <= 0)
        return {};
    // Truncates where FitPictureRect rounds, and halves the leftover space once, so results can
    // differ by a pixel: 400 x 300 in 200 x 100 gives 133 x 100 at left 33, not 34. The long long
    // products keep large sizes from overflowing.
    int drawnHeight = cw < w ? static_cast<int>(static_cast<long long>(h) * cw / w) : h;
    int drawnWidth = 0;
    if (drawnHeight > ch) {
        drawnHeight = ch;
        drawnWidth = static_cast<int>(static_cast<long long>(w) * ch / h);
    } else {
        drawnWidth = std::min(cw, w);
    }
    const int left = (cw - drawnWidth) / 2;
    const int top = (ch - drawnHeight) / 2;
    return {left, top, left + drawnWidth, top + drawnHeight};
}

bool CQN_VeskControlPreview::ShowContext(CQN_DrawingContext& source)
{
    picture_ = source.CreateImage();
    scaled_ = {};
    mode_ = Mode::Picture;
    Invalidate();
    return true;
}

void CQN_VeskControlPreview::PrepareForDrawing()
{
    // A picture shown earlier stays stored but is not painted in this mode.
    mode_ = Mode::OwnerDraws;
    Invalidate();
}

bool CQN_VeskControlPreview::ClearPreview()
{
    mode_ = Mode::Empty;
    picture_ = {};
    scaled_ = {};
    Invalidate();
    return true;
}

void CQN_VeskControlPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // A new or cleared preview is plain white; the grey grid marks a preview
    // that shows a picture or is being drawn by its owner.
    if (mode_ == Mode::Empty) {
        context.FillRect({0, 0, width, height}, 0x00FFFFFF);
        return;
    }
    context.FillRect({0, 0, width, height}, 0x00EEEEEE);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_set_source_rgb(cr, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
    cairo_set_line_width(cr, 1.0);
    for (const int x : GridLines(width)) {
        // The half offset centres a line of width 1 on a pixel column, which keeps it sharp at a
        // scale of 1.
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, height);
    }
    for (const int y : GridLines(height)) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, width, y + 0.5);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    if (mode_ == Mode::Picture && picture_.bitsPerPixel == 32 && !picture_.pixels.empty()) {
        const CQN_IntRect target = FitPicture(picture_.width, picture_.height, width, height);
        PaintRgba(context, picture_.pixels.data(), picture_.width, picture_.height, target, scaled_);
    } else if (mode_ == Mode::OwnerDraws) {
        // The canvas pointer is valid only while the event fires. It is set before and cleared
        // after, so handlers must draw at once and not keep it.
        painting_ = &context;
        drawEvent.Fire(this);
        painting_ = nullptr;
    }
}
