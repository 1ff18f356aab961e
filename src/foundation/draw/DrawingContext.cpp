/*
 * Draws shapes, gradients, text and pictures through cairo onto a surface that the context creates
 * or, for printing, shares with the caller. CreateSurface makes the surface and cairo context as a
 * pair; until then, and after Release, the drawing methods return without effect. The current
 * colour lives twice, in color_ and as cairo's source, and several fills change only the latter.
 * Pixel access flushes cairo first and converts between the surface's premultiplied blue, green,
 * red, alpha order and the red-first order of pictures.
 */
#include "foundation/draw/DrawingContext.h"

#include "foundation/text/WideString.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// The largest side cairo accepts for an image surface; a larger request would yield an error
// surface.
constexpr std::int32_t kMaxSide = 32767;

// The three helpers take apart a packed 0x00BBGGRR colour, red in the lowest byte: 0x000080FF
// gives red 1.0, green 128/255 (about 0.5) and blue 0.
double Red(std::uint32_t ref)
{
    return (ref & 0xFF) / 255.0;
}
double Green(std::uint32_t ref)
{
    return ((ref >> 8) & 0xFF) / 255.0;
}
double Blue(std::uint32_t ref)
{
    return ((ref >> 16) & 0xFF) / 255.0;
}

bool IsArgbKind(DrawingSurfaceKind kind)
{
    return kind == DrawingSurfaceKind::Image || kind == DrawingSurfaceKind::ImageAlt;
}

bool IsScreenKind(DrawingSurfaceKind kind)
{
    return kind == DrawingSurfaceKind::Screen || kind == DrawingSurfaceKind::ScreenAlt ||
           kind == DrawingSurfaceKind::ScreenView;
}

// Undoes the multiplication by alpha, rounding down: 64 at alpha 128 gives 64 * 255 / 128 = 127.
// Alpha 0 is passed through to avoid dividing by zero. The value must not exceed alpha, as holds
// for premultiplied data, or the quotient would not fit a byte.
std::uint8_t Unpremultiply(std::uint8_t value, std::uint8_t alpha)
{
    return alpha == 0 || alpha == 255 ? value : static_cast<std::uint8_t>(value * 255 / alpha);
}

} // namespace

CQN_DrawingContext::CQN_DrawingContext() = default;

CQN_DrawingContext::~CQN_DrawingContext()
{
    (void)Release();
}

bool CQN_DrawingContext::CreateSurface(std::int32_t width, std::int32_t height, DrawingSurfaceKind kind,
                                       cairo_surface_t* printTarget)
{
    // Kept because kind_ is overwritten at once, while the reuse test below needs the kind of the
    // existing surface.
    const DrawingSurfaceKind previous = kind_;
    kind_ = kind;
    // Clamped before the comparison with rect_, which holds clamped sizes: a width of 0 becomes 1
    // and 40000 becomes 32767. On reuse, the old pixels and the cairo state, such as clip and
    // transformation, stay as they were; a printing surface is made anew each time, since its
    // target may differ.
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    // A surface of another kind is made anew even at the same size.
    if (cairo_ != nullptr && surface_ != nullptr && width == rect_.right && height == rect_.bottom &&
        previous == kind && kind != DrawingSurfaceKind::Printing)
        return true;
    DestroySurface();
    // The value for screen and printing kinds; the image and mask cases replace it.
    bitsPerPixel_ = 24;
    rect_ = CQN_DrawRect{0, 0, width, height};
    switch (kind) {
    case DrawingSurfaceKind::Image:
    case DrawingSurfaceKind::ImageAlt:
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        bitsPerPixel_ = 32;
        break;
    case DrawingSurfaceKind::Screen:
    case DrawingSurfaceKind::ScreenAlt:
    case DrawingSurfaceKind::ScreenView:
        // A pixel still takes four bytes in memory here, with the fourth unused.
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        break;
    case DrawingSurfaceKind::Mask:
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        bitsPerPixel_ = 8;
        break;
    case DrawingSurfaceKind::Printing:
        if (printTarget == nullptr)
            return false;
        // Takes a reference of its own, so that DestroySurface can drop one without ending the
        // caller's.
        surface_ = cairo_surface_reference(printTarget);
        break;
    case DrawingSurfaceKind::None:
        break;
    default:
        return false;
    }
    cairo_ = cairo_create(surface_);
    // Cairo's default is the winding rule; with even-odd, a shape nested inside another cuts a
    // hole whatever its direction.
    cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_EVEN_ODD);
    return true;
}

// Can be called repeatedly, because both pointers are cleared. The saved states die with the cairo
// context, so the depth goes back to zero.
bool CQN_DrawingContext::DestroySurface()
{
    if (cairo_ != nullptr)
        cairo_destroy(cairo_);
    if (surface_ != nullptr)
        cairo_surface_destroy(surface_);
    cairo_ = nullptr;
    surface_ = nullptr;
    saveDepth = 0;
    return true;
}

bool CQN_DrawingContext::Release()
{
    return DestroySurface();
}

// Asks for a kind with an alpha channel. The status is tested as well because cairo returns a
// non-null error surface when creation fails.
bool CQN_DrawingContext::HasArgbPixels() const
{
    return surface_ != nullptr && IsArgbKind(kind_) && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

// Goes by cairo's surface type instead of kind_, so screen and mask surfaces qualify, and so does
// a print target that is an image surface.
bool CQN_DrawingContext::HasPixels() const
{
    return surface_ != nullptr && cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

// --- colours and shapes ----------------------------------------------------------

void CQN_DrawingContext::StoreRgb(std::uint32_t colorRef)
{
    // Only the RGB form is replaced; the CMYK components, mode and opacity in color_ keep their
    // earlier values.
    color_.red = Red(colorRef);
    color_.green = Green(colorRef);
    color_.blue = Blue(colorRef);
}

// Requires a cairo context, which the callers check. It leaves color_ alone, so cairo's source and
// the stored colour can differ afterwards.
void CQN_DrawingContext::SetSourceRef(std::uint32_t colorRef)
{
    cairo_set_source_rgb(cairo_, Red(colorRef), Green(colorRef), Blue(colorRef));
}

void CQN_DrawingContext::Clear(std::uint32_t colorRef)
{
    if (cairo_ == nullptr)
        return;
    SetSourceRef(colorRef);
    // Paints everything inside the current clip, and the source stays at this colour afterwards.
    cairo_paint(cairo_);
}

void CQN_DrawingContext::ClearTransparent()
{
    if (cairo_ == nullptr)
        return;
    cairo_save(cairo_);
    // This operator sets colour and alpha to zero whatever the source is; the surrounding save and
    // restore bring back the previous operator.
    cairo_set_operator(cairo_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo_);
    cairo_restore(cairo_);
}

// The colour is stored even without a surface, while cairo's source is set only when there is one.
void CQN_DrawingContext::SetColor(std::uint32_t colorRef)
{
    StoreRgb(colorRef);
    if (cairo_ != nullptr)
        SetSourceRef(colorRef);
}

// The opacity reaches cairo's source only; color_ does not record it, so DrawTextGdi still draws
// opaque.
void CQN_DrawingContext::SetColorAlpha(std::uint32_t colorRef, double opacity)
{
    StoreRgb(colorRef);
    if (cairo_ != nullptr)
        cairo_set_source_rgba(cairo_, Red(colorRef), Green(colorRef), Blue(colorRef), opacity);
}

void CQN_DrawingContext::SetSourceColor(const CQN_Color& color)
{
    color_ = color;
    // Uses the RGB form as it stands, without rederiving it from CMYK, and does not pass on the
    // colour's opacity.
    if (cairo_ != nullptr)
        cairo_set_source_rgb(cairo_, color.red, color.green, color.blue);
}

void CQN_DrawingContext::FillRect(const CQN_DrawRect& rect, std::uint32_t colorRef)
{
    FillRectF(rect.left, rect.top, rect.right, rect.bottom, colorRef);
}

void CQN_DrawingContext::FillRectF(double left, double top, double right, double bottom,
                                   std::uint32_t colorRef)
{
    if (cairo_ == nullptr)
        return;
    SetSourceRef(colorRef);
    // Takes edges and turns them into a size: left 10 and right 30 give a width of 20. The
    // rectangle joins any path already open, and the fill then covers and clears all of it.
    cairo_rectangle(cairo_, left, top, right - left, bottom - top);
    cairo_fill(cairo_);
}

void CQN_DrawingContext::StrokeRect(const CQN_DrawRect& rect, std::uint32_t colorRef)
{
    if (cairo_ == nullptr)
        return;
    SetSourceRef(colorRef);
    cairo_rectangle(cairo_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Uses whatever line width is set; the line is centred on the edge, so half of it falls
    // outside the rectangle.
    cairo_stroke(cairo_);
}

void CQN_DrawingContext::FillRectAlpha(const CQN_DrawRect& rect, std::uint32_t colorRef, double opacity)
{
    if (cairo_ == nullptr)
        return;
    // Restoring brings back the source and operator, so unlike FillRectF this leaves no new source
    // colour behind.
    cairo_save(cairo_);
    cairo_set_source_rgba(cairo_, Red(colorRef), Green(colorRef), Blue(colorRef), opacity);
    cairo_set_operator(cairo_, CAIRO_OPERATOR_OVER);
    cairo_rectangle(cairo_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
}

void CQN_DrawingContext::FillRoundedRect(const CQN_DrawRect& rect, double r, std::uint32_t colorRef)
{
    if (cairo_ == nullptr)
        return;
    const double l = rect.left, t = rect.top, rt = rect.right, b = rect.bottom;
    SetSourceRef(colorRef);
    cairo_move_to(cairo_, l + r, t);
    cairo_line_to(cairo_, rt - r, t);
    // Both control points sit on the corner, which makes it squarer than a circular arc: with r =
    // 8 the curve's middle lies 1 unit from each edge, where a circle would be about 2.3 away.
    cairo_curve_to(cairo_, rt, t, rt, t, rt, t + r);
    cairo_line_to(cairo_, rt, b - r);
    cairo_curve_to(cairo_, rt, b, rt, b, rt - r, b);
    cairo_line_to(cairo_, l + r, b);
    cairo_curve_to(cairo_, l, b, l, b, l, b - r);
    cairo_line_to(cairo_, l, t + r);
    cairo_curve_to(cairo_, l, t, l, t, l + r, t);
    cairo_fill(cairo_);
}

// Two nested pairs of L-shaped lines: dark along the top and left, light along the bottom and
// right, the inner pair 1.5 units in. The light strokes come after the dark ones and so win where
// they meet at the corners. Line width 1 and the last grey remain set on the context.
void CQN_DrawingContext::DrawSunkenFrame(const CQN_DrawRect& rect)
{
    if (cairo_ == nullptr)
        return;
    const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    auto stroke = [this](double grey, double x0, double y0, double x1, double y1, double x2, double y2) {
        cairo_set_source_rgb(cairo_, grey, grey, grey);
        cairo_move_to(cairo_, x0, y0);
        cairo_line_to(cairo_, x1, y1);
        cairo_line_to(cairo_, x2, y2);
        cairo_stroke(cairo_);
    };
    cairo_set_line_width(cairo_, 1.0);
    stroke(130 / 255.0, r, t, l, t, l, b);
    stroke(0.0, r, t + 1.5, l + 1.5, t + 1.5, l + 1.5, b - 1.5);
    stroke(1.0, l, b, r, b, r, t);
    stroke(195 / 255.0, l + 1.5, b - 1.5, r - 1.5, b - 1.5, r - 1.5, t + 1.5);
}

// Fills the current path, which the caller must have built beforehand.
void CQN_DrawingContext::FillGradient(const CQN_DrawingGradient& gradient, double opacity,
                                      std::uint32_t flags)
{
    if (cairo_ == nullptr)
        return;
    cairo_pattern_t* pattern = nullptr;
    if (gradient.type == CQN_DrawingGradient::Type::Radial) {
        // Each radius is the distance from its centre to a point on the circle: centre (10, 10)
        // and point (13, 14) give hypot(3, 4) = 5.
        const double r0 = std::hypot(gradient.startRadiusPoint.x - gradient.start.x,
                                     gradient.startRadiusPoint.y - gradient.start.y);
        const double r1 = std::hypot(gradient.endRadiusPoint.x - gradient.end.x,
                                     gradient.endRadiusPoint.y - gradient.end.y);
        pattern = cairo_pattern_create_radial(gradient.start.x, gradient.start.y, r0, gradient.end.x,
                                              gradient.end.y, r1);
    } else {
        pattern =
            cairo_pattern_create_linear(gradient.start.x, gradient.start.y, gradient.end.x, gradient.end.y);
    }
    for (const auto& stop : gradient.stops) {
        // A copy, because ToColorRef is not const and may rewrite the RGB form of a CMYK colour.
        // It has to run before the luminance formula reads red, green and blue.
        CQN_Color colour = stop.color;
        const std::uint32_t ref = colour.ToColorRef();
        // In luminance mode the brightness replaces the stop's own opacity: pure red at an overall
        // opacity of 0.5 gives 0.2126 * 0.5 = 0.1063.
        const double alpha =
            (flags & GradientFill::Luminance) != 0
                ? (0.2126 * colour.red + 0.7152 * colour.green + 0.0722 * colour.blue) * opacity
                : stop.opacity * opacity;
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, Red(ref), Green(ref), Blue(ref), alpha);
    }
    if (!gradient.space.IsIdentity()) {
        // cairo's pattern matrix maps user space back into the gradient's.
        const CQN_Matrix& m = gradient.space;
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[2][0], m.m[2][1]);
        // A matrix that cannot be inverted is ignored, and the gradient is then drawn in plain
        // user space.
        if (cairo_matrix_invert(&matrix) == CAIRO_STATUS_SUCCESS)
            cairo_pattern_set_matrix(pattern, &matrix);
    }
    cairo_save(cairo_);
    // Kept in step with cairo_save, and lowered again after the restore.
    ++saveDepth;
    cairo_set_source(cairo_, pattern);
    // Preserving the path lets the caller stroke or fill it again. The choice has to be made here,
    // since cairo_restore does not bring back a consumed path.
    if ((flags & GradientFill::KeepPath) != 0)
        cairo_fill_preserve(cairo_);
    else
        cairo_fill(cairo_);
    cairo_restore(cairo_);
    --saveDepth;
    cairo_pattern_destroy(pattern);
}

// On success one cairo_save stays open and is counted in saveDepth, so the clip lasts until a
// matching restore. On false nothing was saved, and nothing may be restored. The new clip can only
// narrow the one already in force.
bool CQN_DrawingContext::PushClip(bool keepPath)
{
    if (cairo_ == nullptr)
        return false;
    cairo_save(cairo_);
    ++saveDepth;
    if (keepPath) {
        cairo_clip_preserve(cairo_);
    } else {
        cairo_clip(cairo_);
        cairo_new_path(cairo_);
    }
    return true;
}

// --- text -------------------------------------------------------------------------

namespace {

double FontPixels(const CQN_TextContext& text)
{
    const double ppi = text.pixelsPerInch > 0 ? text.pixelsPerInch : 96;
    // Turns a negative height into a positive size on a 96-per-inch scale, rounded to the nearest
    // whole: -20 at 120 per inch gives floor(0.5 + 16) = 16. A missing resolution counts as 96.
    return std::floor(0.5 - text.height * 96.0 / ppi);
}

} // namespace

// The font stays selected for later DrawText calls; DrawTextGdi selects its own from textContext_
// instead.
void CQN_DrawingContext::SetFont(const CQN_TextContext& text)
{
    if (cairo_ == nullptr)
        return;
    // The face alone: the record's weight and slant stay with the text context.
    cairo_select_font_face(cairo_, text.faceName.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo_, FontPixels(text));
}

// Draws one line with the font and source already set on cairo. The rectangle only positions it:
// text is neither wrapped nor clipped, and the top edge is not used.
void CQN_DrawingContext::DrawText(std::u16string_view text, const CQN_DrawRect& rect, int alignment)
{
    if (cairo_ == nullptr)
        return;
    cairo_save(cairo_);
    ++saveDepth;
    const std::string utf8 = Utf16ToUtf8(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo_, utf8.c_str(), &extents);
    // With edges 10 and 110 and a text 40 wide, centring starts at 10 + 50 - 20 = 40 and right
    // alignment at 70; other alignment values start at the left edge.
    double x = rect.left;
    if (alignment == 1)
        x = rect.left + (rect.right - rect.left) / 2.0 - extents.width / 2.0;
    else if (alignment == 2)
        x = rect.right - extents.width;
    // The bottom edge serves as the baseline, so descenders reach below the rectangle.
    cairo_move_to(cairo_, x, rect.bottom);
    cairo_show_text(cairo_, utf8.c_str());
    cairo_restore(cairo_);
    --saveDepth;
}

// Draws on screen and printing kinds only; image and mask surfaces are left unchanged.
void CQN_DrawingContext::DrawTextGdi(std::u16string_view text, std::int32_t x, std::int32_t y)
{
    if (cairo_ == nullptr || !(IsScreenKind(kind_) || kind_ == DrawingSurfaceKind::Printing))
        return;
    cairo_save(cairo_);
    ++saveDepth;
    cairo_select_font_face(cairo_, textContext_.faceName.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo_, FontPixels(textContext_));
    cairo_font_extents_t font;
    cairo_font_extents(cairo_, &font);
    // Set explicitly from color_, because an earlier FillRect or Clear may have left its own
    // colour as cairo's source.
    cairo_set_source_rgb(cairo_, color_.red, color_.green, color_.blue);
    // The text's cell begins at y less the font height; its baseline lies an ascent below.
    const double top = y - FontPixels(textContext_);
    // With y = 100, a font of 16 and an ascent of 13, the cell starts at 84 and the baseline is at
    // 97.
    cairo_move_to(cairo_, x, top + font.ascent);
    const std::string utf8 = Utf16ToUtf8(text);
    cairo_show_text(cairo_, utf8.c_str());
    cairo_restore(cairo_);
    --saveDepth;
}

// --- copies between contexts ---------------------------------------------------------

void CQN_DrawingContext::PaintFromContext(double x, double y, double sourceX, double sourceY, double width,
                                          double height, CQN_DrawingContext& destination) const
{
    if (surface_ == nullptr || destination.cairo_ == nullptr)
        return;
    // Completes pending drawing on this surface before its pixels are read as a source.
    cairo_surface_flush(surface_);
    // Shifts the whole source so that its point (sourceX, sourceY) lands on (x, y): x = 50 and
    // sourceX = 20 put its origin at 30. The destination keeps this surface as its source until
    // another is set.
    cairo_set_source_surface(destination.cairo_, surface_, x - sourceX, y - sourceY);
    cairo_rectangle(destination.cairo_, x, y, width, height);
    cairo_fill(destination.cairo_);
}

void CQN_DrawingContext::PaintToContext(const CQN_Point* sourcePoint, CQN_DrawingContext& destination,
                                        const CQN_DrawRect* destinationRect) const
{
    if (surface_ == nullptr || destination.cairo_ == nullptr)
        return;
    // Without a source point the copy starts at this context's origin, and without a rectangle it
    // covers the destination's full area.
    const CQN_Point point = sourcePoint != nullptr ? *sourcePoint : CQN_Point(rect_.left, rect_.top);
    const CQN_DrawRect rect = destinationRect != nullptr ? *destinationRect : destination.rect_;
    cairo_surface_flush(surface_);
    cairo_set_source_surface(destination.cairo_, surface_, rect.left - point.x, rect.top - point.y);
    cairo_rectangle(destination.cairo_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(destination.cairo_);
}

// --- pixels ----------------------------------------------------------------------------

std::int32_t CQN_DrawingContext::GetStride() const
{
    // The stride can exceed the visible row because cairo aligns rows to four bytes: a mask 5
    // pixels wide has a stride of 8.
    return HasPixels() ? cairo_image_surface_get_stride(surface_) : 0;
}

// The pointer is valid only while this surface exists, so CreateSurface and Release can end it.
// Code that writes through it must mark the surface dirty before cairo draws again.
std::uint8_t* CQN_DrawingContext::GetData()
{
    if (!HasPixels())
        return nullptr;
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

// Reorders the channels but leaves the colours premultiplied; CreateImage goes on to undo that.
bool CQN_DrawingContext::CopyToImage(CQN_DrawingPixels& image)
{
    if (!HasArgbPixels())
        return false;
    cairo_surface_flush(surface_);
    const std::int32_t width = GetWidth(), height = GetHeight(), stride = GetStride();
    const std::uint8_t* data = cairo_image_surface_get_data(surface_);
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 32;
    // The picture's rows are packed without padding, so input and output rows need separate
    // offsets below.
    image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = data + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (std::int32_t x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
    return true;
}

CQN_DrawingPixels CQN_DrawingContext::CreateImage()
{
    CQN_DrawingPixels image;
    if (!CopyToImage(image))
        return {};
    // Alpha is read from the same pixel and never changed, so the order of the three channels does
    // not matter.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::uint8_t alpha = image.pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            image.pixels[i + c] = Unpremultiply(image.pixels[i + c], alpha);
    }
    return image;
}

namespace {

/// One row of the picture as the surface stores it: blue, green, red and
/// alpha, premultiplied.
void StoreImageRow(const std::uint8_t* in, std::uint8_t* out, std::int32_t columns, std::size_t bytes)
{
    // The input advances by its own pixel size while the output always advances by four bytes.
    for (std::int32_t column = 0; column < columns; ++column, in += bytes, out += 4) {
        if (bytes == 4) {
            // Premultiplies, rounding down: 200 at alpha 128 becomes 100.
            const double a = in[3] / 255.0;
            out[0] = static_cast<std::uint8_t>(in[2] * a);
            out[1] = static_cast<std::uint8_t>(in[1] * a);
            out[2] = static_cast<std::uint8_t>(in[0] * a);
            out[3] = in[3];
        } else if (bytes == 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        } else {
            out[0] = out[1] = out[2] = in[0];
            out[3] = 255;
        }
    }
}

// True for 1, 2 or 3; false for 1.5, for scales below 1 and for negative (mirroring) ones.
bool IsWholeScale(double value)
{
    return value >= 1 && value == std::floor(value);
}

} // namespace

// Replaces the pixels it covers, alpha included, instead of blending over them. An untransformed
// context is written directly in memory; any other goes through a temporary surface, so that cairo
// applies the transformation.
void CQN_DrawingContext::DrawImage(const CQN_DrawingPixels& image, std::int32_t x, std::int32_t y,
                                   bool bottomUp)
{
    if (!HasArgbPixels())
        return;
    const std::size_t bytes = image.bitsPerPixel / 8;
    // The size test keeps the row reads inside the pixel buffer; a picture with too few bytes is
    // not drawn at all.
    if ((bytes != 4 && bytes != 3 && bytes != 1) || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * bytes)
        return;
    const std::size_t rowSize = static_cast<std::size_t>(image.width) * bytes;
    // Maps a row on the surface to a stored row: with bottomUp and a height of 10, row 0 reads
    // stored row 9.
    const auto sourceRow = [&](std::int32_t row) {
        return image.pixels.data() +
               static_cast<std::size_t>(bottomUp ? image.height - 1 - row : row) * rowSize;
    };
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo_, &matrix);
    const bool plain = matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 && matrix.yx == 0 &&
                       matrix.x0 == 0 && matrix.y0 == 0;
    if (plain) {
        // Pixel for pixel into the surface's memory.
        if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
            return;
        cairo_surface_flush(surface_);
        // Cuts off what hangs over the right and bottom edges: a picture 100 wide at x = 950 on a
        // surface 1000 wide copies 50 columns.
        const std::int32_t columns = std::min(image.width, GetWidth() - x);
        const std::int32_t rows = std::min(image.height, GetHeight() - y);
        const std::int32_t stride = GetStride();
        std::uint8_t* data = cairo_image_surface_get_data(surface_);
        for (std::int32_t row = 0; row < rows; ++row)
            StoreImageRow(sourceRow(row),
                          data + static_cast<std::size_t>(y + row) * stride + static_cast<std::size_t>(x) * 4,
                          columns, bytes);
        // Tells cairo that the memory changed behind its back; otherwise it could go on using
        // cached content.
        cairo_surface_mark_dirty(surface_);
        return;
    }
    // A scaled or moved context (a control on a high-density display) takes
    // the picture in its own units, so that it lies where the context draws
    // everything else; whole scales double pixels rather than blur them.
    double deviceX = x, deviceY = y;
    // Applies the same rule as the direct way, but in device pixels: a picture whose origin lies
    // off the surface is skipped entirely, even if part of it would show.
    cairo_user_to_device(cairo_, &deviceX, &deviceY);
    if (deviceX < 0 || deviceY < 0 || deviceX >= GetWidth() || deviceY >= GetHeight())
        return;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return;
    }
    const std::int32_t stride = cairo_image_surface_get_stride(picture);
    std::uint8_t* data = cairo_image_surface_get_data(picture);
    for (std::int32_t row = 0; row < image.height; ++row)
        StoreImageRow(sourceRow(row), data + static_cast<std::size_t>(row) * stride, image.width, bytes);
    cairo_surface_mark_dirty(picture);
    // The path is not part of what cairo_save keeps, so it has to be copied before the rectangle
    // below replaces it.
    cairo_path_t* callersPath = cairo_copy_path(cairo_);
    cairo_save(cairo_);
    cairo_set_operator(cairo_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cairo_, picture, x, y);
    cairo_pattern_t* source = cairo_get_source(cairo_);
    // Without padding, the smoothing filter would mix transparent pixels from beyond the picture
    // into its edges.
    cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
    const bool doubled =
        matrix.xy == 0 && matrix.yx == 0 && IsWholeScale(matrix.xx) && IsWholeScale(matrix.yy);
    cairo_pattern_set_filter(source, doubled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_new_path(cairo_);
    cairo_rectangle(cairo_, x, y, image.width, image.height);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
    if (callersPath->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(cairo_, callersPath); // the caller's path stays as it was
    cairo_path_destroy(callersPath);
    cairo_surface_destroy(picture);
}

// Unlike CreateImage this accepts any image surface and also records the resolution; without
// pixels it returns a default picture.
CQN_DrawingPixels CQN_DrawingContext::PngPixels()
{
    CQN_DrawingPixels image;
    if (!HasPixels())
        return image;
    cairo_surface_flush(surface_);
    const std::int32_t width = GetWidth(), height = GetHeight(), stride = GetStride();
    const std::uint8_t* data = cairo_image_surface_get_data(surface_);
    const cairo_format_t format = cairo_image_surface_get_format(surface_);
    image.width = width;
    image.height = height;
    image.dpiX = resolutionX;
    image.dpiY = resolutionY;
    // Follows the surface's real format: four bytes per pixel with alpha, one for a mask,
    // otherwise three.
    image.bitsPerPixel = format == CAIRO_FORMAT_ARGB32 ? 32 : format == CAIRO_FORMAT_A8 ? 8 : 24;
    const std::size_t bytes = image.bitsPerPixel / 8;
    image.pixels.resize(static_cast<std::size_t>(width) * height * bytes);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = data + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * width * bytes;
        for (std::int32_t x = 0; x < width; ++x) {
            if (bytes == 1) {
                out[x] = in[x];
            } else {
                const std::uint8_t* p = in + static_cast<std::size_t>(x) * 4;
                std::uint8_t* q = out + static_cast<std::size_t>(x) * bytes;
                // The fourth byte of a surface without alpha has no defined content, so 255 stands
                // in and the colours pass through unchanged.
                const std::uint8_t alpha = bytes == 4 ? p[3] : 255;
                q[0] = Unpremultiply(p[2], alpha);
                q[1] = Unpremultiply(p[1], alpha);
                q[2] = Unpremultiply(p[0], alpha);
                if (bytes == 4)
                    q[3] = alpha;
            }
        }
    }
    return image;
}
