/*
 * Draws the two controls of the trace dialog with cairo and turns mouse input on them into changes
 * of a shared state object. Both controls hold a pointer to that state: the palette flips entries
 * of its on/off array, while the preview edits its crop rectangle, paints into its mask and
 * reports picked colours through its callback. Pictures are first converted into cairo surfaces,
 * which the preview keeps and repaints at its current zoom. Painting and hit testing share one
 * origin and one zoom, so a change to that mapping has to reach both. Direct access to surface
 * memory is bracketed by a flush before and a dirty mark after.
 */
#include "fxdialogs/trace/TraceControls.h"

#include "foundation/draw/DrawingContext.h"
#include "fxdialogs/PreviewScrolling.h"
#include "imaging/Image.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

/// A cairo picture of the image (any depth), or null. `exact` (when given)
/// tells whether the surface holds every colour as the picture does: a
/// colour picture without a table and with no translucent pixel. A `reuse`
/// surface of the image's size is drawn over rather than made anew; one of
/// another size is destroyed.
cairo_surface_t* SurfaceOf(const CQN_Image& image, bool* exact = nullptr, cairo_surface_t* reuse = nullptr)
{
    // Cleared before the early returns, so a caller that gets null also reads "not exact".
    if (exact != nullptr)
        *exact = false;
    // Ownership of `reuse` passes in here: it comes back as the result or is destroyed, so the
    // caller must overwrite its own pointer with the return value.
    if (reuse != nullptr && (!image.HasPixels() || cairo_image_surface_get_width(reuse) != image.Width() ||
                             cairo_image_surface_get_height(reuse) != image.Height())) {
        cairo_surface_destroy(reuse);
        reuse = nullptr;
    }
    if (!image.HasPixels() || image.Width() <= 0 || image.Height() <= 0)
        return nullptr;
    cairo_surface_t* surface =
        reuse != nullptr ? reuse
                         : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width(), image.Height());
    // cairo reports a failed creation through an error surface, not a null pointer, hence the
    // status check. The error surface is released and the caller sees plain null.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // cairo requires a flush before its pixel memory is touched directly and a dirty mark
    // afterwards; otherwise it may draw stale contents.
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int bytes = image.BytesPerPixel();
    const CQN_ColorTable* table = image.ColorTable();
    // One loop per depth: the picture of a 12-megapixel trace is converted on
    // every load, and an opaque pixel needs no premultiplying.
    std::array<std::uint32_t, 256> gray{};
    // One lookup serves pictures with and without a colour table. Each byte starts as its own gray
    // and is replaced where the table has an entry, so with a 16-entry table byte 200 still yields
    // the gray 0xFFC8C8C8 instead of reading past the table.
    for (std::uint32_t v = 0; v < 256; ++v) {
        std::uint32_t r = v, g = v, b = v;
        if (table != nullptr && v < table->size()) {
            r = (*table)[v].red;
            g = (*table)[v].green;
            b = (*table)[v].blue;
        }
        gray[v] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    const int width = image.Width();
    // An AND over the alpha bytes: 255 has all bits set, so the value stays 255 only while each
    // alpha is 255, and a single 254 changes it for good. Rows found fully opaque need not be
    // added.
    std::uint32_t opacity = 255;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* in = image.Pixels() + static_cast<std::size_t>(y) * image.RowBytes();
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint32_t rowOpacity = 255;
        if (bytes == 4)
            for (int x = 0; x < width; ++x)
                rowOpacity &= in[x * 4 + 3];
        if (bytes == 4 && rowOpacity == 255) {
            // An opaque row is a plain reordering of its bytes.
            for (int x = 0; x < width; ++x)
                out[x] = 0xFF000000u | (std::uint32_t{in[x * 4]} << 16) |
                         (std::uint32_t{in[x * 4 + 1]} << 8) | in[x * 4 + 2];
        } else if (bytes == 4) {
            // CAIRO_FORMAT_ARGB32 expects premultiplied colour. A red of 200 at alpha 128 is
            // stored as 200 * 128 / 255 = 100, and the rounding means the original cannot be read
            // back exactly.
            for (int x = 0; x < width; ++x, in += 4) {
                std::uint32_t r = in[0], g = in[1], b = in[2];
                const std::uint32_t a = in[3];
                opacity &= a;
                if (a != 255) {
                    r = r * a / 255;
                    g = g * a / 255;
                    b = b * a / 255;
                }
                out[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        } else if (bytes >= 3) {
            for (int x = 0; x < width; ++x, in += bytes)
                out[x] = 0xFF000000u | (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
        } else {
            for (int x = 0; x < width; ++x, in += bytes)
                out[x] = gray[in[0]];
        }
    }
    cairo_surface_mark_dirty(surface);
    // Fewer than three bytes per pixel, a colour table or one translucent pixel each rule out
    // reading the picture's own values back from the surface.
    if (exact != nullptr)
        *exact = bytes >= 3 && table == nullptr && opacity == 255;
    return surface;
}

// Takes the pointer by reference and nulls it, so a repeated call does nothing.
void Destroy(cairo_surface_t*& surface)
{
    if (surface != nullptr)
        cairo_surface_destroy(surface);
    surface = nullptr;
}

} // namespace

// --- the palette ---------------------------------------------------------------

int CQN_VeskControlAutotrace4Palette::PaletteSize() const
{
    // Any missing link in the chain from state to picture to table counts as an empty palette. The
    // cap of 256 matches the length of the `colorEnabled` array, which is indexed with the same
    // numbers.
    const CQN_ColorTable* table = state_ != nullptr && state_->palette != nullptr ? state_->palette->ColorTable() : nullptr;
    return table != nullptr ? static_cast<int>(std::min<std::size_t>(table->size(), 256)) : 0;
}

int CQN_VeskControlAutotrace4Palette::RowCount() const
{
    // Rounds up so that a partly filled last row counts: 20 colours in 6 columns give (20 + 5) / 6
    // = 4 rows. Zero columns, as before the first layout, give zero rows instead of a division by
    // zero.
    return columns_ > 0 ? (PaletteSize() + columns_ - 1) / columns_ : 0;
}

// The bar counts in rows, not pixels, and its position is read afresh each time; the palette keeps
// no scroll offset of its own.
int CQN_VeskControlAutotrace4Palette::FirstRow() const { return bar_ != nullptr ? std::max(0, bar_->GetPosition()) : 0; }

void CQN_VeskControlAutotrace4Palette::GetContentSize(int& width, int& height) const
{
    width = viewWidth_;
    height = RowCount() * kSwatch;
}

void CQN_VeskControlAutotrace4Palette::Relayout(int width, int height)
{
    viewWidth_ = width;
    viewHeight_ = height;
    // Whole swatches only: a width of 100 gives 3 columns and leaves a 4-pixel strip. A width
    // below 32 gives 0 columns, which painting and hit testing both treat as nothing to show.
    columns_ = width / kSwatch;
    if (bar_ != nullptr) {
        // The range is the number of rows that do not fit, so the last row can just be brought
        // into view: 12 rows in a height of 200 show 6 and give a maximum of 6. At least one row
        // counts as visible, however low the view.
        const int visibleRows = std::max(1, height / kSwatch);
        (void)bar_->SetRangeMax(std::max(0, RowCount() - visibleRows));
    }
    (void)Invalidate();
}

void CQN_VeskControlAutotrace4Palette::ScrollToTop()
{
    // The row count may have changed along with the palette, so the range is renewed before the
    // position is set.
    Relayout(viewWidth_, viewHeight_);
    if (bar_ != nullptr)
        (void)bar_->SetPosition(0);
    (void)Invalidate();
}

bool CQN_VeskControlAutotrace4Palette::OnResize(int width, int height)
{
    Relayout(width, height);
    return true;
}

bool CQN_VeskControlAutotrace4Palette::HitSwatch(int x, int y)
{
    // Negative coordinates have to be refused here, because integer division truncates towards
    // zero and -5 / 32 would land in column 0.
    if (state_ == nullptr || state_->colorEnabled == nullptr || columns_ <= 0 || x < 0 || y < 0)
        return false;
    const int column = x / kSwatch;
    if (column >= columns_)
        return false; // the strip right of the last column belongs to no swatch
    // Turns the click into a table index, counting the rows scrolled off the top. With 5 columns
    // and first row 2, a click at (70, 40) is column 2 of view row 1, so 5 * (2 + 1) + 2 = 17. The
    // XOR below then flips the entry between 0 and 1.
    const int index = columns_ * (FirstRow() + y / kSwatch) + column;
    if (index >= PaletteSize())
        return false;
    (*state_->colorEnabled)[static_cast<std::size_t>(index)] ^= 1;
    (void)Invalidate();
    return false;
}

bool CQN_VeskControlAutotrace4Palette::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    (void)HitSwatch(x, y);
    // The press is reported as handled whatever HitSwatch answers.
    return true;
}

void CQN_VeskControlAutotrace4Palette::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // Catches a size the palette was not laid out for, such as a paint that comes before any
    // resize; the column count must be right before the loop uses it.
    if (width != viewWidth_ || height != viewHeight_)
        Relayout(width, height);
    context.FillRectF(0, 0, width, height, kWhite);
    const int size = PaletteSize();
    if (size == 0 || columns_ <= 0)
        return;
    // A palette size above zero already proves that the state, its picture and the table exist, so
    // no further null checks are needed.
    const CQN_ColorTable& table = *state_->palette->ColorTable();
    cairo_t* cr = context.GetCairo();
    // `index` walks the colour table from the first scrolled-in row, while `slot` counts from the
    // top left of the view and gives the position. A row cut off by the bottom edge is still
    // drawn; the loop ends at the first row that starts below it.
    for (int index = columns_ * FirstRow(), slot = 0; index < size; ++index, ++slot) {
        const int x = (slot % columns_) * kSwatch, top = (slot / columns_) * kSwatch;
        if (top >= height)
            break;
        const CQN_ColorTableEntry& entry = table[static_cast<std::size_t>(index)];
        // The context takes colours with red in the lowest byte: red 255, green 128, blue 0
        // becomes 0x000080FF. This is the reverse of the order in the cairo surfaces.
        context.FillRectF(x, top, x + kSwatch, top + kSwatch,
                          static_cast<std::uint32_t>(entry.red) | (entry.green << 8) | (entry.blue << 16));
        const bool enabled = state_->colorEnabled == nullptr || (*state_->colorEnabled)[static_cast<std::size_t>(index)] != 0;
        if (!enabled) {
            cairo_set_line_width(cr, 1);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_move_to(cr, x - 2, top - 2);
            cairo_line_to(cr, x + 30, top + kSwatch - 2);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + kSwatch, top + kSwatch);
            cairo_stroke(cr);
        }
        // Comes last so that the frame lies over the fill and the strike-through.
        context.DrawSunkenFrame({x, top, x + kSwatch, top + kSwatch});
    }
}

// --- the preview -----------------------------------------------------------------

CQN_VeskControlAutotrace4Preview::CQN_VeskControlAutotrace4Preview() = default;

// The surfaces are plain cairo handles and need an explicit release; the kept picture and the
// result go with their smart pointers. State and scroll bars are only borrowed and stay untouched.
CQN_VeskControlAutotrace4Preview::~CQN_VeskControlAutotrace4Preview()
{
    Destroy(pictureSurface_);
    Destroy(overlaySurface_);
}

void CQN_VeskControlAutotrace4Preview::SetScrollBars(CQN_ControlScrollBar* horizontal, CQN_ControlScrollBar* vertical)
{
    horizontalBar_ = horizontal;
    verticalBar_ = vertical;
}

int CQN_VeskControlAutotrace4Preview::PictureWidth() const
{
    return hasPicture_ ? pictureWidth_ : 0;
}
int CQN_VeskControlAutotrace4Preview::PictureHeight() const
{
    return hasPicture_ ? pictureHeight_ : 0;
}
// A lower bound of 1 keeps the fit and scroll calculations working with a positive view size even
// while the control has no width or height.
int CQN_VeskControlAutotrace4Preview::ViewWidth() const { return std::clamp(GetWidth(), 1, 32767); }
int CQN_VeskControlAutotrace4Preview::ViewHeight() const { return std::clamp(GetHeight(), 1, 32767); }

void CQN_VeskControlAutotrace4Preview::SetPicture(const CQN_Image& picture)
{
    hasPicture_ = true;
    pictureWidth_ = picture.Width();
    pictureHeight_ = picture.Height();
    // A picture of the same size (another of a series, the same one again)
    // is drawn into the surface already made.
    bool exact = false;
    // The old surface is handed over and may be destroyed in the call, so the field has to take
    // the returned pointer, null included.
    pictureSurface_ = SurfaceOf(picture, &exact, pictureSurface_);
    // The dropper reads an opaque colour picture from its surface; only
    // a picture the surface cannot give back as it is keeps a copy.
    if (exact)
        picture_.reset();
    else
        picture_ = std::make_unique<CQN_Image>(picture);
    (void)Invalidate();
}

void CQN_VeskControlAutotrace4Preview::SetOverlay(const CQN_Image& prepared, bool pure)
{
    // The old overlay goes first, so a picture without pixels leaves no overlay at all.
    Destroy(overlaySurface_);
    // Only an 8-bit picture without a colour table is read as a foreground mask; with a table or
    // another depth it is shown in its own colours.
    if (prepared.BitsPerPixel() != 8 || prepared.ColorTable() != nullptr) {
        overlaySurface_ = SurfaceOf(prepared);
    } else if (prepared.HasPixels()) {
        overlaySurface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, prepared.Width(), prepared.Height());
        cairo_surface_flush(overlaySurface_);
        std::uint8_t* data = cairo_image_surface_get_data(overlaySurface_);
        const int stride = cairo_image_surface_get_stride(overlaySurface_);
        const std::uint32_t green = pure ? 0xFF00FF00u : 0xFF5AFF5Au;
        // Green marks what the tracer takes as foreground: every byte up to
        // 127, so a painted mask stroke (50) shows as traced, an erased one
        // (240) as not.
        constexpr std::uint8_t kLastTracedByte = 127;
        for (int y = 0; y < prepared.Height(); ++y) {
            const std::uint8_t* in = prepared.Pixels() + static_cast<std::size_t>(y) * prepared.RowBytes();
            auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < prepared.Width(); ++x)
                out[x] = in[x] > kLastTracedByte ? 0xFFFFFFFFu : green;
        }
        cairo_surface_mark_dirty(overlaySurface_);
    }
    (void)Invalidate();
}

void CQN_VeskControlAutotrace4Preview::ClearOverlay()
{
    Destroy(overlaySurface_);
    (void)Invalidate();
}

void CQN_VeskControlAutotrace4Preview::SetResult(std::unique_ptr<CQN_VeskObject> result)
{
    // The previous result is deleted here, so pointers obtained earlier from GetResult become
    // invalid.
    result_ = std::move(result);
    (void)Invalidate();
}

void CQN_VeskControlAutotrace4Preview::SetSourceVisibility(double visibility)
{
    sourceVisibility_ = std::clamp(visibility, 0.0, 1.0);
    (void)Invalidate();
}

double CQN_VeskControlAutotrace4Preview::FitZoom() const
{
    if (!hasPicture_)
        return 0.98;
    // The tighter axis decides, with the margin counted on both sides, and 0.02 is taken off to
    // leave a little air. A picture of 800 x 600 in a view of 820 x 620 gives 1.0 - 0.02 = 0.98,
    // the same value as without a picture.
    return std::min(ViewWidth() / static_cast<double>(PictureWidth() + 2 * kMargin),
                    ViewHeight() / static_cast<double>(PictureHeight() + 2 * kMargin)) -
           0.02;
}

void CQN_VeskControlAutotrace4Preview::GetContentSize(int& width, int& height) const
{
    width = static_cast<int>((PictureWidth() + 2 * kMargin) * zoom_);
    height = static_cast<int>((PictureHeight() + 2 * kMargin) * zoom_);
}

void CQN_VeskControlAutotrace4Preview::UpdateScrollRanges()
{
    int width = 0, height = 0;
    GetContentSize(width, height);
    SetPreviewBars(horizontalBar_, verticalBar_, width, height, ViewWidth(), ViewHeight(), scrollX_, scrollY_);
}

void CQN_VeskControlAutotrace4Preview::FitToView()
{
    // The zoom must be set before the ranges are updated, since the content size is computed from
    // it.
    zoom_ = FitZoom();
    scrollX_ = scrollY_ = 0;
    UpdateScrollRanges();
    (void)Invalidate();
}

void CQN_VeskControlAutotrace4Preview::Zoom(int kind, double step)
{
    // The old zoom is needed to scale the scroll offsets by the same ratio, which keeps roughly
    // the same part of the picture in view: going from 0.5 to 1.0 turns a scroll of 100 into 200.
    // An unknown kind returns before anything has changed.
    const double old = zoom_;
    if (kind == ZoomIn)
        zoom_ += step;
    else if (kind == ZoomOut)
        zoom_ = std::max(kMinimumZoom, zoom_ - step);
    else
        return;
    scrollX_ = static_cast<int>(scrollX_ * (zoom_ / old));
    scrollY_ = static_cast<int>(scrollY_ * (zoom_ / old));
    UpdateScrollRanges();
    (void)Invalidate();
}

// Takes the offsets as given, without clamping them or moving the scroll bars.
void CQN_VeskControlAutotrace4Preview::SetScrollPosition(int x, int y)
{
    scrollX_ = x;
    scrollY_ = y;
    (void)Invalidate();
}

bool CQN_VeskControlAutotrace4Preview::OnResize(int /*width*/, int /*height*/)
{
    // Each resize fits the picture again, which discards the zoom and scroll set before it.
    FitToView();
    return true;
}

void CQN_VeskControlAutotrace4Preview::Origin(int& x, int& y) const
{
    // Slack is the screen space left beside the zoomed picture and its two margins; the margins
    // here are screen pixels and do not grow with the zoom. With slack, half of it becomes the
    // offset; without, the picture starts at the margin less the scroll, so a scroll of 30 puts it
    // at 10 - 30 = -20. Painting and mouse handling both depend on this result.
    const int slackX = static_cast<int>(ViewWidth() - (PictureWidth() * zoom_ + 2 * kMargin));
    const int slackY = static_cast<int>(ViewHeight() - (PictureHeight() * zoom_ + 2 * kMargin));
    x = -scrollX_ + (slackX > 0 ? slackX / 2 : kMargin);
    y = -scrollY_ + (slackY > 0 ? slackY / 2 : kMargin);
}

void CQN_VeskControlAutotrace4Preview::ToPicture(int x, int y, int& px, int& py) const
{
    int ox = 0, oy = 0;
    Origin(ox, oy);
    // The cast truncates towards zero, so at zoom 2 a point one screen pixel left of the picture
    // gives -0.5 and reads as column 0.
    px = static_cast<int>((x - ox) / zoom_);
    py = static_cast<int>((y - oy) / zoom_);
}

void CQN_VeskControlAutotrace4Preview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRectF(0, 0, width, height, kWhite);
    if (!hasPicture_)
        return;
    int ox = 0, oy = 0;
    Origin(ox, oy);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    // Translate comes before scale because the origin is in screen pixels. From here on one unit
    // is one picture pixel, so anything meant to keep its screen size must be divided by the zoom.
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, zoom_, zoom_);
    const double w = PictureWidth(), h = PictureHeight();
    if (pictureSurface_ != nullptr) {
        cairo_set_source_surface(cr, pictureSurface_, 0, 0);
        // The filter belongs to the pattern that cairo has just created for this source, so it
        // must be set after the source. Nearest keeps enlarged pixels as sharp blocks.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    }
    // Visibility 0.3 lays the overlay on at alpha 0.7. Without an overlay, white of the same alpha
    // fades the picture instead; at visibility 1 neither covers anything.
    const double veil = 1.0 - sourceVisibility_;
    if (overlaySurface_ != nullptr) {
        cairo_set_source_surface(cr, overlaySurface_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint_with_alpha(cr, veil);
    } else {
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source_rgba(cr, 1, 1, 1, veil);
        cairo_fill(cr);
    }
    if (tool_ == Tool::PaintMask) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, brushBox_[0], brushBox_[1], brushBox_[2] - brushBox_[0], brushBox_[3] - brushBox_[1]);
        cairo_stroke(cr);
    }
    // Drawn after the veil so that the result keeps its full strength, and under the current
    // transform, so its coordinates are picture pixels.
    if (result_) {
        const bool nodes = state_ != nullptr && state_->showNodes;
        const std::uint32_t flags = DrawStroke | DrawChildren | DrawHairline | DrawHidden |
                                    (nodes ? static_cast<std::uint32_t>(DrawNodes | DrawSmallNodes) : 0u);
        (void)result_->Draw(context, flags);
    }
    if (state_ != nullptr) {
        // Shades what lies outside the crop as four bands: full width above and below, then left
        // and right between them. For a 100 x 80 picture cropped to (10, 20, 60, 50) they are 100
        // x 20, 100 x 30, 10 x 30 and 40 x 30. The min and max calls are needed because edges may
        // be crossed while a handle is being dragged.
        const auto& c = state_->crop;
        const double l = c[0], t = c[1], r = c[2], b = c[3];
        cairo_set_source_rgba(cr, 64 / 255.0, 64 / 255.0, 64 / 255.0, 0.5);
        cairo_rectangle(cr, 0, 0, w, std::min(t, b));
        cairo_rectangle(cr, 0, std::max(t, b), w, h - std::max(t, b));
        cairo_rectangle(cr, 0, std::min(t, b), std::min(l, r), std::abs(b - t));
        cairo_rectangle(cr, std::max(l, r), std::min(t, b), w - std::max(l, r), std::abs(b - t));
        cairo_fill(cr);
        if (state_->editMode == CQN_VeskTraceViewState::EditMode::Crop) {
            const double dash[] = {2, 2};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_line_width(cr, 1 / zoom_);
            cairo_set_source_rgb(cr, 136 / 255.0, 136 / 255.0, 136 / 255.0);
            cairo_rectangle(cr, l, t, r - l, b - t);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
            // Dividing by the zoom keeps the handles 8 screen pixels wide at any zoom.
            const double side = kHandleSize / zoom_;
            // Truncated to whole pixels exactly as in OnMouseDown, so the middle handles are drawn
            // where they can be grabbed.
            const double mx = static_cast<int>((r - l) * 0.5 + l), my = static_cast<int>((b - t) * 0.5 + t);
            // The order, clockwise from the top left, must match the Drag values from TopLeft = 3
            // onwards: index i stands for Drag i + 3, here for the highlight and in OnMouseDown
            // for the grab.
            const double points[8][2] = {{l, t}, {mx, t}, {r, t}, {r, my}, {r, b}, {mx, b}, {l, b}, {l, my}};
            for (int i = 0; i < 8; ++i) {
                const bool held = static_cast<int>(drag_) == i + 3;
                cairo_set_source_rgb(cr, held ? 0 : 17 / 255.0, held ? 0 : 17 / 255.0, held ? 1 : 17 / 255.0);
                cairo_rectangle(cr, points[i][0] - side / 2, points[i][1] - side / 2, side, side);
                cairo_fill(cr);
            }
        }
    }
    cairo_restore(cr);
}

void CQN_VeskControlAutotrace4Preview::PickAt(int x, int y, bool final)
{
    int px = 0, py = 0;
    ToPicture(x, y, px, py);
    std::uint32_t colour = 0;
    bool found = false;
    // A kept copy takes precedence, because it exists only when the surface cannot give the
    // colours back unchanged.
    if (picture_) {
        found = picture_->GetPixel(px, py, colour);
    } else if (pictureSurface_ != nullptr && px >= 0 && py >= 0 && px < pictureWidth_ &&
               py < pictureHeight_) {
        const std::uint8_t* row =
            cairo_image_surface_get_data(pictureSurface_) +
            static_cast<std::ptrdiff_t>(py) * cairo_image_surface_get_stride(pictureSurface_);
        const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[px];
        // Swaps red and blue to get 0x00BBGGRR: 0xFF102030 becomes 0x00302010. No division by
        // alpha is needed, since this path is taken only for opaque pictures.
        colour = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
        found = true;
    }
    // A point outside the picture leaves `found` false and the callback is not called.
    if (found && state_ != nullptr && state_->colorPicked)
        state_->colorPicked(colour, final);
}

void CQN_VeskControlAutotrace4Preview::PaintBrush(int px, int py)
{
    if (state_ == nullptr || state_->brushSize < 1)
        return;
    const int side = state_->brushSize;
    // Centres the square on the given pixel: size 5 at 10 covers 8 to 12, size 4 covers 8 to 11.
    const int left = px - side / 2, top = py - side / 2;
    CQN_Image* mask = state_->maskTarget;
    const bool erase = state_->eraseBrush;
    std::uint8_t* overlay = overlaySurface_ != nullptr ? cairo_image_surface_get_data(overlaySurface_) : nullptr;
    const int stride = overlaySurface_ != nullptr ? cairo_image_surface_get_stride(overlaySurface_) : 0;
    const int ow = overlaySurface_ != nullptr ? cairo_image_surface_get_width(overlaySurface_) : 0;
    const int oh = overlaySurface_ != nullptr ? cairo_image_surface_get_height(overlaySurface_) : 0;
    if (overlaySurface_ != nullptr)
        cairo_surface_flush(overlaySurface_);
    // The left and top edges are clipped by the loop starts. The right and bottom edges are tested
    // per pixel against overlay and mask separately, as either may be absent or differ in size.
    for (int y = std::max(0, top); y < top + side; ++y)
        for (int x = std::max(0, left); x < left + side; ++x) {
            if (overlay != nullptr && x < ow && y < oh)
                reinterpret_cast<std::uint32_t*>(overlay + static_cast<std::ptrdiff_t>(y) * stride)[x] =
                    erase ? 0xFFFFFFFFu : 0xFF5AFF5Au;
            // The write below addresses one byte per pixel, so a mask of any other depth is left
            // alone.
            if (mask != nullptr && mask->BitsPerPixel() == 8 && x < mask->Width() && y < mask->Height())
                mask->Pixels()[static_cast<std::size_t>(y) * mask->RowBytes() + static_cast<std::size_t>(x)] =
                    erase ? 240 : 50; // 50 is traced, 240 is not
        }
    if (overlaySurface_ != nullptr)
        cairo_surface_mark_dirty(overlaySurface_);
}

void CQN_VeskControlAutotrace4Preview::PaintBrushLine(int fromX, int fromY, int toX, int toY)
{
    // One square per step along the longer axis.
    const int dx = toX - fromX, dy = toY - fromY;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Starts at 1 because the starting point was painted by the previous call. From (0, 0) to (4,
    // 2) the squares fall on (1, 0), (2, 1), (3, 1) and (4, 2); with no movement there are no
    // steps and no division.
    for (int i = 1; i <= steps; ++i)
        PaintBrush(fromX + dx * i / steps, fromY + dy * i / steps);
}

bool CQN_VeskControlAutotrace4Preview::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    (void)SetFocus();
    pressX_ = lastX_ = x;
    pressY_ = lastY_ = y;
    dragging_ = false;
    if (tool_ == Tool::PickColor) {
        PickAt(x, y, true);
        // The dropper serves one click. It is reset after the callback has run, so a tool chosen
        // inside that callback does not last.
        tool_ = Tool::None;
        return true;
    }
    int ox = 0, oy = 0;
    Origin(ox, oy);
    // Without an overlay the mask tool does not start a stroke, and the press goes on to the crop
    // checks.
    if (tool_ == Tool::PaintMask && overlaySurface_ != nullptr) {
        drag_ = Drag::Paint;
        // Adding 0.5 rounds to the nearest picture coordinate: at zoom 2, 7 screen pixels from the
        // origin give 3.5 + 0.5 = 4.
        const int px = static_cast<int>((x - ox) / zoom_ + 0.5), py = static_cast<int>((y - oy) / zoom_ + 0.5);
        PaintBrush(px, py);
        // During a brush stroke the last position is held in picture pixels, replacing the screen
        // position stored above; crop drags keep it in screen pixels.
        lastX_ = px;
        lastY_ = py;
        (void)Invalidate();
        return true;
    }
    if (state_ == nullptr || state_->editMode != CQN_VeskTraceViewState::EditMode::Crop)
        return false;
    const double px = (x - ox) / zoom_, py = (y - oy) / zoom_;
    const auto& c = state_->crop;
    const int mx = static_cast<int>((c[2] - c[0]) * 0.5 + c[0]), my = static_cast<int>((c[3] - c[1]) * 0.5 + c[1]);
    const int points[8][2] = {{c[0], c[1]}, {mx, c[1]}, {c[2], c[1]}, {c[2], my},
                              {c[2], c[3]}, {mx, c[3]}, {c[0], c[3]}, {c[0], my}};
    // Half a handle in picture pixels, so the sensitive area equals the drawn square: at zoom 0.5
    // it is 8 picture pixels, which is 4 on screen.
    const double tolerance = kHandleSize / zoom_ * 0.5;
    // The first match wins, so where the handles of a tiny crop overlap, the top left one has
    // priority.
    for (int i = 0; i < 8; ++i)
        if (std::abs(px - points[i][0]) <= tolerance && std::abs(py - points[i][1]) <= tolerance) {
            drag_ = static_cast<Drag>(i + 3);
            // Remembers how far from the handle's point the press landed, so that the edge does
            // not jump to the pointer on the first move.
            grabX_ = static_cast<int>(px) - points[i][0];
            grabY_ = static_cast<int>(py) - points[i][1];
            return true;
        }
    // Handles were tested first, so a press near the border resizes rather than moves. A press
    // outside starts no drag but still counts as handled.
    if (px > c[0] && px < c[2] && py > c[1] && py < c[3])
        drag_ = Drag::Move;
    return true;
}

bool CQN_VeskControlAutotrace4Preview::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    int ox = 0, oy = 0;
    Origin(ox, oy);
    // Reports the colour under the pointer on each move, with no button needed.
    if (tool_ == Tool::PickColor) {
        PickAt(x, y, false);
        return true;
    }
    if (tool_ == Tool::PaintMask) {
        const int px = static_cast<int>((x - ox) / zoom_ + 0.5), py = static_cast<int>((y - oy) / zoom_ + 0.5);
        // A stroke continues only between press and release, whereas the outline below follows the
        // pointer at all times.
        if (drag_ == Drag::Paint) {
            PaintBrushLine(lastX_, lastY_, px, py);
            lastX_ = px;
            lastY_ = py;
        }
        const int half = state_ != nullptr ? state_->brushSize / 2 : 0;
        brushBox_ = {px - half, py - half, px + half, py + half};
        (void)Invalidate();
        return true;
    }
    if (drag_ == Drag::None || drag_ == Drag::Paint || state_ == nullptr)
        return false;
    if (!dragging_) {
        // A press that strays less than 4 screen pixels on both axes remains a click and leaves
        // the crop alone: (3, 3) does nothing, (4, 0) starts the drag. The last position is still
        // the press point then, so the first step makes up the distance.
        if (std::abs(x - pressX_) < 4 && std::abs(y - pressY_) < 4)
            return true;
        dragging_ = true;
        state_->cropDragged = true;
    }
    auto& c = state_->crop;
    const int w = PictureWidth(), h = PictureHeight();
    if (drag_ == Drag::Move) {
        int nowX = 0, nowY = 0, thenX = 0, thenY = 0;
        // Both positions go through the same truncation and each step starts where the last one
        // ended, so rounding does not add up over a long drag.
        ToPicture(x, y, nowX, nowY);
        ToPicture(lastX_, lastY_, thenX, thenY);
        const int width = c[2] - c[0], height = c[3] - c[1];
        // Only left and top are clamped; right and bottom follow from the saved size, so the
        // rectangle stops at the picture's border without shrinking. The inner max keeps the upper
        // bound from falling below 0, which std::clamp does not allow.
        c[0] = std::clamp(c[0] + nowX - thenX, 0, std::max(0, w - width));
        c[1] = std::clamp(c[1] + nowY - thenY, 0, std::max(0, h - height));
        c[2] = c[0] + width;
        c[3] = c[1] + height;
    } else {
        // The upper limit is the full width, not width - 1, because right and bottom are exclusive
        // edges.
        const int px = std::clamp(static_cast<int>((x - ox) / zoom_) - grabX_, 0, w);
        const int py = std::clamp(static_cast<int>((y - oy) / zoom_) - grabY_, 0, h);
        // A corner sets two edges, a side one. Edges may pass each other here; OnMouseUp puts them
        // back in order.
        switch (drag_) {
        case Drag::TopLeft: c[0] = px; c[1] = py; break;
        case Drag::Top: c[1] = py; break;
        case Drag::TopRight: c[1] = py; c[2] = px; break;
        case Drag::Right: c[2] = px; break;
        case Drag::BottomRight: c[3] = py; c[2] = px; break;
        case Drag::Bottom: c[3] = py; break;
        case Drag::BottomLeft: c[3] = py; c[0] = px; break;
        case Drag::Left: c[0] = px; break;
        default: break;
        }
    }
    lastX_ = x;
    lastY_ = y;
    (void)Invalidate();
    return true;
}

void CQN_VeskControlAutotrace4Preview::OnTimer(int timerId)
{
    if (state_ != nullptr && state_->timerRan)
        state_->timerRan(timerId);
}

bool CQN_VeskControlAutotrace4Preview::OnMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    // Relies on the eight handle values being consecutive in Drag. Moving the whole rectangle
    // keeps its size and so needs no sorting.
    if (state_ != nullptr && drag_ >= Drag::TopLeft && drag_ <= Drag::Left) {
        auto& c = state_->crop;
        // A left edge dragged to 80 past a right edge at 60 ends as 60 and 80, restoring left <=
        // right and top <= bottom once the button is released.
        if (c[2] < c[0])
            std::swap(c[0], c[2]);
        if (c[3] < c[1])
            std::swap(c[1], c[3]);
        (void)Invalidate();
    }
    drag_ = Drag::None;
    return true;
}
