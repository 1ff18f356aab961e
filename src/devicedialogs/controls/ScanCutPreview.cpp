/*
 * Paints the sheet picture with its four draggable points and turns mouse positions back into
 * picture pixels. Origin and the zoom form the one mapping between view and picture, shared by
 * painting, hit testing and dragging. A press picks a point, and each accepted move writes it into
 * the shared points and passes the zoom view the same surface and points. The zoom view holds
 * plain pointers, so it has to let go of a surface before that surface is replaced.
 */
#include "devicedialogs/controls/ScanCutPreview.h"

#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "ui/core/Event.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

/// The sheet picture as a surface of its own, made once.
struct PictureSurface
{
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    // Also runs for a surface in an error state: cairo hands back an error object instead of null,
    // and MakeSurface drops it through this destructor.
    ~PictureSurface()
    {
        if (surface != nullptr)
            cairo_surface_destroy(surface);
    }
};

namespace {

constexpr double kGreen[3] = {0, 1, 0};
constexpr double kRed[3] = {1, 0, 0};
/// The marks' colours, as the dialog's colour keys show them: top-left red,
/// top-right green, bottom-left magenta, bottom-right blue.
constexpr double kMarkColours[4][3] = {{1, 0, 0}, {0, 1, 0}, {1, 0, 1}, {0, 0, 1}};

// Copies the image into cairo's 32-bit RGB24 layout, row by row because both sides may pad their
// rows differently. Returns null when cairo cannot create the surface, which the preview treats
// like having no picture.
std::unique_ptr<PictureSurface> MakeSurface(const CQN_Image& image)
{
    auto picture = std::make_unique<PictureSurface>();
    picture->width = image.Width();
    picture->height = image.Height();
    picture->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture->width, picture->height);
    if (cairo_surface_status(picture->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may go on using stale contents.
    cairo_surface_flush(picture->surface);
    std::uint8_t* data = cairo_image_surface_get_data(picture->surface);
    const int stride = cairo_image_surface_get_stride(picture->surface);
    const int bytes = image.BytesPerPixel();
    const std::uint8_t* source = image.Pixels();
    for (int row = 0; row < picture->height; ++row) {
        const std::uint8_t* in = source + static_cast<std::size_t>(row) * image.RowBytes();
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(row) * stride);
        for (int column = 0; column < picture->width; ++column, in += bytes) {
            const std::uint32_t r = in[0], g = bytes >= 3 ? in[1] : in[0], b = bytes >= 3 ? in[2] : in[0];
            // Written as a whole native word, so byte order does not matter: red 0x12, green 0x34
            // and blue 0x56 give 0x123456.
            out[column] = (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(picture->surface);
    return picture;
}

/// The outline and handles of the corners, or the marks' crosses, at a scale
/// where one picture pixel is `scale` screen pixels; sizes are screen pixels.
void DrawPoints(cairo_t* cr, const CQN_VeskScanCutPoints& points, double scale, double handle, double arm)
{
    // Dividing by the scale cancels the transformation the caller has set: at zoom 0.5 the width
    // is 2 picture pixels, which is 1 on screen.
    cairo_set_line_width(cr, 1.0 / scale);
    if (points.pageIndex == 0) {
        const auto& c = points.corners;
        cairo_set_source_rgb(cr, kGreen[0], kGreen[1], kGreen[2]);
        cairo_move_to(cr, c[0].x, c[0].y);
        cairo_line_to(cr, c[1].x, c[1].y);
        // The points are stored row by row, so the outline goes 0, 1, 3, 2; plain index order
        // would cross itself.
        cairo_line_to(cr, c[3].x, c[3].y);
        cairo_line_to(cr, c[2].x, c[2].y);
        cairo_close_path(cr);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, kRed[0], kRed[1], kRed[2]);
        const double side = handle / scale;
        for (const MarkPoint& p : c)
            cairo_rectangle(cr, p.x - side / 2, p.y - side / 2, side, side);
        cairo_stroke(cr);
        return;
    }
    const double a = arm / scale;
    for (std::size_t i = 0; i < 4; ++i) {
        const MarkPoint& p = points.marks[i];
        cairo_set_source_rgb(cr, kMarkColours[i][0], kMarkColours[i][1], kMarkColours[i][2]);
        cairo_move_to(cr, p.x - a, p.y);
        cairo_line_to(cr, p.x + a, p.y);
        cairo_move_to(cr, p.x, p.y - a);
        cairo_line_to(cr, p.x, p.y + a);
        // Each cross needs its own stroke, because cairo applies the colour in force when the path
        // is stroked.
        cairo_stroke(cr);
    }
}

} // namespace

// --- the zoom view ------------------------------------------------------------------------

CQN_VeskControlScanCutZoomPreview::CQN_VeskControlScanCutZoomPreview() = default;
CQN_VeskControlScanCutZoomPreview::~CQN_VeskControlScanCutZoomPreview() = default;

// Keeps the two pointers without owning what they point to, so both must stay valid until the next
// call. The points are read afresh at each paint, while the centre is a copy and moves only
// through another call.
void CQN_VeskControlScanCutZoomPreview::Show(const PictureSurface* picture,
                                             const CQN_VeskScanCutPoints* points, MarkPoint centre)
{
    picture_ = picture;
    points_ = points;
    centre_ = centre;
    Invalidate();
}

void CQN_VeskControlScanCutZoomPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(0xFFFFFF);
    cairo_t* cr = context.GetCairo();
    if (picture_ != nullptr && points_ != nullptr && cr != nullptr) {
        cairo_save(cr);
        // Puts the chosen picture point in the middle of the view: at a width of 200 and a centre
        // of 350 the shift is -250, so 350 lands on 100.
        cairo_translate(cr, width * 0.5 - centre_.x, height * 0.5 - centre_.y);
        cairo_set_source_surface(cr, picture_->surface, 0, 0);
        cairo_paint(cr);
        // The scale is 1 because no cairo_scale is applied here; handles and crosses are drawn at
        // twice the preview's size.
        DrawPoints(cr, *points_, 1.0, 2 * CQN_VeskControlScanCutPreview::kHandle, 14);
        cairo_restore(cr);
    }
    context.StrokeRect({0, 0, width, height}, ThemeFrameColor());
}

// --- the preview ------------------------------------------------------------------------------

CQN_VeskControlScanCutPreview::CQN_VeskControlScanCutPreview(CQN_VeskScanCutPoints& points,
                                                             CQN_VeskControlScanCutZoomPreview& zoomView)
    : points_(points), zoomView_(zoomView)
{
}

// Defined where PictureSurface is complete, since the unique_ptr has to see its destructor.
CQN_VeskControlScanCutPreview::~CQN_VeskControlScanCutPreview() = default;

void CQN_VeskControlScanCutPreview::SetImage(const CQN_Image* image)
{
    // Must come before the assignment below, which destroys the old surface the zoom view may
    // still point to.
    zoomView_.Show(nullptr, nullptr, {});
    picture_ = image != nullptr && image->HasPixels() ? MakeSurface(*image) : nullptr;
    Invalidate();
}

// Picks the zoom at which picture and margins fit both ways, less 0.02 for some slack, and returns
// the scroll to the start. A 1000 x 800 picture in a 620 x 420 view gives min(420/820, 620/1020) =
// 0.512, so about 0.492.
void CQN_VeskControlScanCutPreview::FitTo(int width, int height)
{
    scrollX_ = scrollY_ = 0;
    if (picture_ == nullptr)
        return;
    if (picture_->width < 1) {
        zoom_ = 1 - 0.02;
        return;
    }
    zoom_ =
        std::min(height / (picture_->height + 2 * kMargin), width / (picture_->width + 2 * kMargin)) - 0.02;
    zoom_ = std::max(zoom_, kMinimumZoom);
}

void CQN_VeskControlScanCutPreview::Zoom(int kind, double step)
{
    const double old = zoom_;
    switch (kind) {
    case In:
        zoom_ += step;
        break;
    case Out:
        zoom_ = std::max(kMinimumZoom, zoom_ - step);
        break;
    case Fit:
        FitTo(viewWidth_, viewHeight_);
        break;
    case FitWidth:
        if (picture_ != nullptr)
            zoom_ = std::max(kMinimumZoom, viewWidth_ / (picture_->width + 2 * kMargin));
        break;
    case Actual:
        zoom_ = 1.0;
        break;
    default:
        break;
    }
    // Scrolling is in screen pixels, so it grows with the zoom to keep roughly the same part in
    // view: from 0.5 to 0.6, a scroll of 100 becomes 120. The ratio uses the zoom after clamping,
    // so a step out that stops at the minimum scales the scroll by what really changed.
    if ((kind == In || kind == Out) && old > 0) {
        scrollX_ *= zoom_ / old;
        scrollY_ *= zoom_ / old;
    }
    fitPending_ = false;
    ReportRanges();
    Invalidate();
}

void CQN_VeskControlScanCutPreview::ReportRanges()
{
    if (!onScrollRanges || picture_ == nullptr)
        return;
    // An axis on which everything fits reports 0 rather than a negative range.
    onScrollRanges(std::max(0.0, (picture_->width + 2 * kMargin) * zoom_ - viewWidth_),
                   std::max(0.0, (picture_->height + 2 * kMargin) * zoom_ - viewHeight_));
}

// Takes the offsets in screen pixels as given, without clamping them to the reported ranges.
void CQN_VeskControlScanCutPreview::SetScroll(double horizontal, double vertical)
{
    scrollX_ = horizontal;
    scrollY_ = vertical;
    Invalidate();
}

bool CQN_VeskControlScanCutPreview::OnResize(int width, int height)
{
    // Fitting discards the user's zoom and scroll, so it happens only when the size really
    // changes.
    if (width != viewWidth_ || height != viewHeight_) {
        viewWidth_ = width;
        viewHeight_ = height;
        FitTo(width, height);
        ReportRanges();
    }
    return false;
}

void CQN_VeskControlScanCutPreview::Origin(int width, int height, double& x, double& y) const
{
    if (picture_ == nullptr) {
        x = y = 0;
        return;
    }
    // The picture and its margins are centred in the view; a picture that
    // leaves no room starts at the margin.
    const double freeX = width - (picture_->width * zoom_ + 2 * kMargin);
    const double freeY = height - (picture_->height * zoom_ + 2 * kMargin);
    // Whole pixels keep an unscaled picture sharp, and since hit testing and dragging use the same
    // rounded origin they agree with what was painted. A 400 wide picture at zoom 1 in a 640 wide
    // view leaves 220 free and starts at 10 + 110 = 120.
    x = std::trunc(-scrollX_ + kMargin + (freeX < 1 ? 0 : freeX * 0.5));
    y = std::trunc(-scrollY_ + kMargin + (freeY < 1 ? 0 : freeY * 0.5));
}

void CQN_VeskControlScanCutPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // Catches a size not yet reported through OnResize, so that HitTest and the drag, which use
    // the stored size, match this paint.
    if (viewWidth_ != width || viewHeight_ != height)
        (void)OnResize(width, height);
    cairo_t* cr = context.GetCairo();
    if (picture_ == nullptr || cr == nullptr) {
        context.Clear(0x000000);
        return;
    }
    context.Clear(0xFFFFFF);
    double ox = 0, oy = 0;
    Origin(width, height, ox, oy);
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, zoom_, zoom_);
    // Set after the translation and scaling, because cairo ties a source to the coordinates in
    // force when it is set.
    cairo_set_source_surface(cr, picture_->surface, 0, 0);
    cairo_paint(cr);
    DrawPoints(cr, points_, zoom_, kHandle, 7);
    cairo_restore(cr);
}

int CQN_VeskControlScanCutPreview::HitTest(double x, double y) const
{
    if (picture_ == nullptr || zoom_ <= 0)
        return -1;
    double ox = 0, oy = 0;
    Origin(viewWidth_, viewHeight_, ox, oy);
    const double px = (x - ox) / zoom_, py = (y - oy) / zoom_;
    // Half a handle on screen, turned into picture pixels: 7 at zoom 1, 14 at zoom 0.5. The target
    // thus feels equally large at every zoom.
    const double reach = (kHandle / 2) / zoom_;
    const auto& points = points_.pageIndex == 0 ? points_.corners : points_.marks;
    for (const int index : {0, 1, 3, 2})
        if (std::abs(px - points[static_cast<std::size_t>(index)].x) <= reach &&
            std::abs(py - points[static_cast<std::size_t>(index)].y) <= reach)
            return index;
    return -1;
}

bool CQN_VeskControlScanCutPreview::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    SetFocus();
    held_ = HitTest(x, y);
    moved_ = false;
    if (held_ < 0)
        return true;
    double ox = 0, oy = 0;
    Origin(viewWidth_, viewHeight_, ox, oy);
    const MarkPoint point = points_.Current()[static_cast<std::size_t>(held_)];
    pressX_ = lastX_ = x;
    pressY_ = lastY_ = y;
    lastPoint_ = point;
    // Remembers how far off the point the press was, so the point does not jump to the cursor. At
    // zoom 0.5 and origin 10, a press at 113 is picture pixel 206; for a point at 200 the grab is
    // 6, and moving to 123 gives 226 - 6 = 220.
    grabX_ = (x - ox) / zoom_ - point.x;
    grabY_ = (y - oy) / zoom_ - point.y;
    zoomView_.Show(picture_.get(), &points_, point);
    return true;
}

bool CQN_VeskControlScanCutPreview::OnMouseMove(int x, int y, unsigned keys)
{
    if (held_ < 0)
        return false;
    // The tolerance holds only until the first real move; after that the point can be brought back
    // to exactly where it started.
    if (!moved_ && std::abs(x - pressX_) <= 1 && std::abs(y - pressY_) <= 1)
        return true; // a jitter of the press moves nothing
    moved_ = true;
    MarkPoint& point = points_.Current()[static_cast<std::size_t>(held_)];
    if ((keys & static_cast<unsigned>(KeyFlags::Shift)) != 0) {
        // One screen pixel moves the point by one picture pixel.
        point = {lastPoint_.x + (x - lastX_), lastPoint_.y + (y - lastY_)};
    } else {
        double ox = 0, oy = 0;
        Origin(viewWidth_, viewHeight_, ox, oy);
        point = {(x - ox) / zoom_ - grabX_, (y - oy) / zoom_ - grabY_};
        // Only a plain move renews these references. While Shift is held they stay fixed, so each
        // fine position is measured from the last plain one and nothing accumulates.
        lastX_ = x, lastY_ = y;
        lastPoint_ = point;
    }
    zoomView_.Show(picture_.get(), &points_, point);
    Invalidate();
    return true;
}

// Nothing is left to store, since each move has already written the point; the zoom view keeps its
// last contents.
bool CQN_VeskControlScanCutPreview::OnMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    held_ = -1;
    moved_ = false;
    return true;
}
