// The zoomable object preview and the symmetrical mirror preview.
#include "ui/controls/ScrollablePreviews.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "ui/preview/PreviewObjects.h"

namespace {
// Internal units per inch. Objects are drawn in these units, while the sheet size, the objects'
// bounds and the mirror axis are kept in inches. At zoom 1 one unit is one pixel.
constexpr double kUnits = 96.0;
constexpr std::uint32_t kObjectFlags = 7;
// Both margins are in inches: 48 units around a sheet, 24 around objects shown alone.
constexpr double kSheetMargin = 0.5;
constexpr double kObjectsMargin = 0.25;
/// Depth of the sheet's drop shadow, internal units.
constexpr int kShadow = 20;
constexpr std::uint32_t kShadowColor = 0x00777777;
constexpr std::uint32_t kGridColor = 0x00EEEEEE;
constexpr double kOneMillimetre = 1 / 25.4;
/// The pointer must move more than this many pixels before a press drags.
constexpr int kDragSlop = 2;
/// How far the axis line reaches past the objects, inches.
constexpr double kAxisReach = 10;
/// The bands are this many times the objects' box.
constexpr double kBandScale = 10;
constexpr double kBandOpacity = 0.9;

/// A zoom is never zero or negative, whatever the view's or the content's size.
double Positive(double zoom) { return std::isfinite(zoom) && zoom > 1e-4 ? zoom : 1e-4; }
} // namespace

// Takes a little off an exact fit so that the content does not touch the view's edges: 0.5 becomes
// 0.48. Below 0.04 subtracting could reach zero, so the fit is halved instead, 0.03 giving 0.015.
// Zero or not-a-number ends at the smallest zoom, 0.0001.
double FitZoomWithRoom(double fit)
{
    if (fit > 0.04)
        return fit - 0.02;
    return Positive(fit * 0.5);
}

CQN_VeskControlObjectPreviewScrollable::CQN_VeskControlObjectPreviewScrollable() = default;
CQN_VeskControlObjectPreviewScrollable::~CQN_VeskControlObjectPreviewScrollable() = default;

bool CQN_VeskControlObjectPreviewScrollable::Subclass()
{
    if (!CQN_ControlScrollViewContent::Subclass())
        return false;
    MeasureView();
    // A one-inch square until SetObjects or OnResize sets the real box. The view size, margin and
    // box must all be set before FitAllZoom, which divides by them.
    SetContentBox(1, 1);
    zoom_ = FitAllZoom();
    Invalidate();
    return true;
}

bool CQN_VeskControlObjectPreviewScrollable::Enable(bool enable)
{
    // Records the flag and nothing else; the base class is not called.
    interactive_ = enable;
    return true;
}

void CQN_VeskControlObjectPreviewScrollable::MeasureView()
{
    int width = 0, height = 0;
    // When the size cannot be read, the last one stays in use.
    if (GetSize(width, height)) {
        viewWidth_ = width;
        viewHeight_ = height;
    }
}

// --- content box and zoom ------------------------------------------------------------------

void CQN_VeskControlObjectPreviewScrollable::ContentInches(double& width, double& height) const
{
    // The sheet wins over the objects. With neither, one inch by one inch keeps the zooms from
    // dividing by an empty box.
    if (IsSheetMode()) {
        width = sheetWidth_;
        height = sheetHeight_;
    } else if (HasObjects()) {
        width = (objectBounds_.x1 - objectBounds_.x0);
        height = (objectBounds_.y1 - objectBounds_.y0);
    } else {
        width = height = 1;
    }
}

void CQN_VeskControlObjectPreviewScrollable::SetContentBox(double width, double height)
{
    contentWidth_ = width;
    contentHeight_ = height;
    // The margin depends on the mode, so this has to run again after a change between sheet and
    // objects, before any zoom is computed. The box is cut to whole units, while the exact inches
    // are kept for the grid.
    margin_ = IsSheetMode() ? kSheetMargin : kObjectsMargin;
    marginUnits_ = static_cast<int>(kUnits * margin_);
    contentBox_ = {0, 0, static_cast<int>(kUnits * width), static_cast<int>(kUnits * height)};
}

void CQN_VeskControlObjectPreviewScrollable::SetSheetSize(double width, double height)
{
    // Only stores the size. The box and the zoom take it up at the next SetObjects or OnResize.
    sheetWidth_ = width;
    sheetHeight_ = height;
}

double CQN_VeskControlObjectPreviewScrollable::FitAllZoom() const
{
    // The margin counts on both sides. An 8 x 10 inch sheet in a 400 x 300 view needs 864 x 1056
    // units, so the fit is min(300 / 1056, 400 / 864) = 0.284 and the zoom 0.264.
    const double room = 2 * kUnits * margin_;
    return FitZoomWithRoom(std::min(viewHeight_ / (contentBox_.Height() + room), viewWidth_ / (contentBox_.Width() + room)));
}

double CQN_VeskControlObjectPreviewScrollable::ObjectsBoxZoom(int& x, int& y) const
{
    if (!HasObjects()) {
        // Without objects the box has no size: show the content box whole.
        x = y = 0;
        return FitAllZoom();
    }
    const double e = (objectBounds_.x1 + margin_) * kUnits, c = (objectBounds_.x0 - margin_) * kUnits;
    const double d = (objectBounds_.y1 + margin_) * kUnits, b = (objectBounds_.y0 - margin_) * kUnits;
    // The tighter direction decides, and no extra room is taken off as in FitAllZoom. Objects of 2
    // x 1 inches with their margins take 240 x 144 units, so a 480 x 432 view gives min(3, 2) = 2.
    const double zoom = Positive(std::min(viewHeight_ / (d - b), viewWidth_ / (e - c)));
    x = static_cast<int>(zoom * c);
    y = static_cast<int>(zoom * b);
    return zoom;
}

double CQN_VeskControlObjectPreviewScrollable::ComputeZoom(PreviewZoomMode mode, int& x, int& y) const
{
    switch (mode) {
    // Leaves x and y alone, so the caller's scroll position survives a fit to the width. The whole
    // fit and the actual size go back to the origin.
    case PreviewZoomMode::FitWidth: return Positive(viewWidth_ / (2 * kUnits * margin_ + contentBox_.Width()));
    case PreviewZoomMode::FitObjects: return ObjectsBoxZoom(x, y);
    case PreviewZoomMode::FitAll: x = y = 0; return FitAllZoom();
    case PreviewZoomMode::Actual: x = y = 0; return 1.0;
    default: return 1.0;
    }
}

void CQN_VeskControlObjectPreviewScrollable::Zoom(PreviewZoomMode mode, double step)
{
    int x = 0, y = 0;
    GetHostScrollPosition(x, y);
    if (mode == PreviewZoomMode::ZoomIn || mode == PreviewZoomMode::ZoomOut) {
        const double old = zoom_;
        zoom_ = mode == PreviewZoomMode::ZoomIn ? zoom_ + step : std::max(kMinimumZoom, zoom_ - step);
        zoom_ = Positive(zoom_);
        // Scaling the position by the same ratio keeps the same content at the view's top-left
        // corner: 100 at zoom 1 becomes 125 at 1.25. This works because the margins grow with the
        // zoom too.
        x = static_cast<int>(x * zoom_ / old);
        y = static_cast<int>(y * zoom_ / old);
    } else {
        zoom_ = ComputeZoom(mode, x, y);
    }
    // The new zoom must already be stored here, as GetContentSize computes the scrollable size
    // from it.
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(x, y);
    Invalidate();
}

// --- scroll view protocol --------------------------------------------------------------------

void CQN_VeskControlObjectPreviewScrollable::GetContentSize(int& width, int& height) const
{
    // The margins are zoomed with the box, matching the shift in OnPaint. A one-inch object at
    // zoom 2 takes 192 + 96 = 288 pixels.
    width = static_cast<int>(contentBox_.Width() * zoom_ + 2 * marginUnits_ * zoom_);
    height = static_cast<int>(contentBox_.Height() * zoom_ + 2 * marginUnits_ * zoom_);
}

void CQN_VeskControlObjectPreviewScrollable::ScrollTo(int x, int y)
{
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(x, y);
    Invalidate();
}

void CQN_VeskControlObjectPreviewScrollable::Redraw(bool /*flag*/) { Invalidate(); }

// The arguments are not used. The objects are drawn afresh at each paint, so asking for a repaint
// is enough to show their changes.
void CQN_VeskControlObjectPreviewScrollable::ContentHook(long /*a*/, long /*b*/, long /*c*/) { Invalidate(); }

bool CQN_VeskControlObjectPreviewScrollable::OnResize(int /*width*/, int /*height*/)
{
    // A new size fits everything again and starts at the origin.
    MeasureView();
    double w = 1, h = 1;
    // Uses the bounds measured by the last SetObjects; objects changed since then are not measured
    // again here.
    ContentInches(w, h);
    SetContentBox(w, h);
    zoom_ = FitAllZoom();
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(0, 0);
    Invalidate();
    return true;
}

// --- what the dialog calls ---------------------------------------------------------------------

bool CQN_VeskControlObjectPreviewScrollable::SetObjects(const std::vector<CQN_VeskObject*>* list, unsigned displayFlags)
{
    displayFlags_ = displayFlags;
    cleared_ = false;
    // Null keeps the earlier list and its bounds, so a caller can change just the display flags.
    // The list is held by pointer: it and its objects must outlive their use here.
    if (list != nullptr) {
        objects_ = list;
        GetObjectsBounds(objectBounds_);
    }
    double w = 1, h = 1;
    ContentInches(w, h);
    SetContentBox(w, h);
    int x = 0, y = 0;
    // A sheet is shown whole from its origin; objects alone are zoomed to their own box.
    zoom_ = IsSheetMode() ? FitAllZoom() : ObjectsBoxZoom(x, y);
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(x, y);
    Invalidate();
    return true;
}

bool CQN_VeskControlObjectPreviewScrollable::ClearPreview()
{
    // The list is kept, and painting stops after the white ground until SetObjects clears the
    // flag, even when that is called with null.
    cleared_ = true;
    Invalidate();
    return true;
}

void CQN_VeskControlObjectPreviewScrollable::SetDragAnchor(int x, int y)
{
    anchorX_ = x;
    anchorY_ = y;
}

bool CQN_VeskControlObjectPreviewScrollable::DragTo(int x, int y)
{
    int sx = 0, sy = 0;
    GetHostScrollPosition(sx, sy);
    if (CQN_ControlScrollView* host = GetHost())
        host->SetScrollPosition(anchorX_ + sx - x, anchorY_ + sy - y);
    // Moving the anchor along makes the next call add just the new step. SetDragAnchor has to set
    // it when the drag begins.
    anchorX_ = x;
    anchorY_ = y;
    Invalidate();
    return false;
}

void CQN_VeskControlObjectPreviewScrollable::GetObjectsSize(double& width, double& height) const
{
    width = height = 1;
    if (objects_ == nullptr || objects_->empty())
        return;
    // A single object is asked for its own size; several are measured by their joint bounds. No
    // list or an empty one gives 1 x 1.
    if (objects_->size() == 1) {
        objects_->front()->GetSize(width, height);
        return;
    }
    CQN_VeskBounds box;
    GetObjectsBounds(box);
    width = box.x1 - box.x0;
    height = box.y1 - box.y0;
}

void CQN_VeskControlObjectPreviewScrollable::GetObjectsOrigin(double& x, double& y) const
{
    PreviewObjectList list;
    if (objects_ != nullptr)
        list.objects = *objects_;
    list.GetOrigin(x, y);
}

void CQN_VeskControlObjectPreviewScrollable::GetObjectsBounds(CQN_VeskBounds& bounds) const
{
    bounds = {0, 0, 0, 0};
    if (objects_ == nullptr)
        return;
    // The first object's box starts the union. Starting from the zero box would pull in the
    // origin, and an object from 1 to 3 inches would measure 0 to 3.
    bool first = true;
    for (CQN_VeskObject* object : *objects_) {
        if (object == nullptr)
            continue;
        const CQN_VeskBounds b = object->GetBounds();
        if (first)
            bounds = b;
        else
            bounds = {std::min(bounds.x0, b.x0), std::min(bounds.y0, b.y0), std::max(bounds.x1, b.x1),
                      std::max(bounds.y1, b.y1)};
        first = false;
    }
    // Object bounds come in internal units; everything that reads the result expects inches.
    bounds = {bounds.x0 / kUnits, bounds.y0 / kUnits, bounds.x1 / kUnits, bounds.y1 / kUnits};
}

void CQN_VeskControlObjectPreviewScrollable::PointerInches(int x, int y, double& px, double& py) const
{
    int sx = 0, sy = 0;
    GetHostScrollPosition(sx, sy);
    // Undoes the placement made in OnPaint and must change with it: scroll, zoom, margin, then the
    // objects' origin. At zoom 2, unscrolled, with a 24-unit margin and objects starting at 1
    // inch, pixel 144 gives 72 - 24 = 48 units, so 0.5 + 1 = 1.5 inches.
    px = ((sx + x) / zoom_ - marginUnits_) / kUnits;
    py = ((sy + y) / zoom_ - marginUnits_) / kUnits;
    if (!IsSheetMode()) {
        px += objectBounds_.x0;
        py += objectBounds_.y0;
    }
}

// --- painting -------------------------------------------------------------------------------

void CQN_VeskControlObjectPreviewScrollable::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    ++renderCount_;
    context.FillRect({0, 0, width, height}, 0x00FFFFFF);
    if (cleared_)
        return;
    int x = 0, y = 0;
    GetHostScrollPosition(x, y);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    // The shift is in pixels and so comes before the scale. From here on, drawing is in internal
    // units with the content box's corner at 0, 0.
    cairo_translate(cr, marginUnits_ * zoom_ - x, marginUnits_ * zoom_ - y);
    cairo_scale(cr, zoom_, zoom_);
    if (IsSheetMode())
        DrawSheet(context, contentBox_);
    if ((displayFlags_ & kInchGrid) != 0)
        DrawInchGrid(context, contentBox_);
    // Brings the objects' top-left corner to the box's corner. It follows the grid, which belongs
    // to the box, and precedes the overlay, which shares the objects' coordinates. On a sheet the
    // objects keep their own positions.
    if (!IsSheetMode())
        cairo_translate(cr, -kUnits * objectBounds_.x0, -kUnits * objectBounds_.y0);
    DrawObjectList(context);
    DrawOverlay(context);
    cairo_restore(cr);
}

void CQN_VeskControlObjectPreviewScrollable::DrawSheet(CQN_DrawingContext& context, const CQN_IntRect& box) const
{
    const auto [l, t, r, b] = box;
    // The shadow is two strips outside the sheet, below and to the right, shifted by its depth.
    // The right one stops at the sheet's bottom, so they meet at the corner without overlapping.
    context.FillRect({l + kShadow, b, r + kShadow, b + kShadow}, kShadowColor);
    context.FillRect({r, t + kShadow, r + kShadow, b + kShadow}, kShadowColor);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    // Divided by the zoom so that the outline stays one pixel wide on screen.
    cairo_set_line_width(cr, 1 / zoom_);
    cairo_move_to(cr, l, t);
    cairo_line_to(cr, r, t);
    cairo_line_to(cr, r, b);
    cairo_line_to(cr, l, b);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CQN_VeskControlObjectPreviewScrollable::DrawInchGrid(CQN_DrawingContext& context, const CQN_IntRect& box) const
{
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    context.SetColor(kGridColor);
    cairo_set_line_width(cr, 1 / zoom_);
    const double right = box.left + kUnits * contentWidth_, bottom = box.top + kUnits * contentHeight_;
    // Lines stand at whole inches from 0, while their length follows the exact size. A width of
    // 8.5 inches has 9 upright lines, and the level ones run on to 8.5.
    for (int i = 0; i <= static_cast<int>(contentWidth_); ++i) {
        // The half unit puts the line in the middle of a pixel at zoom 1, where it would otherwise
        // blur over two.
        const double x = static_cast<int>(box.left + kUnits * i) + 0.5;
        cairo_move_to(cr, x, box.top);
        cairo_line_to(cr, x, bottom);
    }
    for (int j = 0; j <= static_cast<int>(contentHeight_); ++j) {
        const double y = static_cast<int>(box.top + kUnits * j) + 0.5;
        cairo_move_to(cr, box.left, y);
        cairo_line_to(cr, right, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CQN_VeskControlObjectPreviewScrollable::DrawObjectList(CQN_DrawingContext& context) const
{
    if (objects_ == nullptr)
        return;
    for (CQN_VeskObject* object : *objects_)
        if (object != nullptr)
            DrawPreviewObjectTree(*object, context, kObjectFlags);
}

// --- mirror preview ---------------------------------------------------------------------------

CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable() =
    default;
CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::~CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable() =
    default;

bool CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::UsesVerticalAxis() const
{
    // Decides which axis and band are in use: these two modes work with axisX_ and the vertical
    // band, any other with axisY_ and the horizontal one.
    return mirrorMode_ == MirrorMode::VerticalBandRight || mirrorMode_ == MirrorMode::VerticalBandLeft;
}

bool CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::SetObjects(const std::vector<CQN_VeskObject*>* list,
                                                                       unsigned displayFlags)
{
    (void)CQN_VeskControlObjectPreviewScrollable::SetObjects(list, displayFlags);
    // The base call has to come first, as it measures the bounds that the bands and the axes are
    // built from.
    const double width = objectBounds_.x1 - objectBounds_.x0, height = objectBounds_.y1 - objectBounds_.y0;
    auto makeBand = [&] {
        auto band = std::make_unique<CQN_VeskObjectShape>();
        // Ten times the objects' size, so the band covers everything on its side wherever the axis
        // stands on them. Objects 2 inches wide get a band of 1920 units.
        band->path_list.AddRect(0, 0, kBandScale * kUnits * width, kBandScale * kUnits * height);
        band->UpdateVisualBounds();
        band->SetFillType(FillType::Color);
        band->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
        band->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
        (void)band->SetFillOpacity(kBandOpacity);
        return band;
    };
    verticalBand_ = makeBand();
    horizontalBand_ = makeBand();
    // Both axes return to the middle of the objects at each call, even when the list is null and
    // the old objects stay.
    axisX_ = (objectBounds_.x0 + objectBounds_.x1) / 2;
    axisY_ = (objectBounds_.y0 + objectBounds_.y1) / 2;
    SetMirrorMode(mirrorMode_);
    return true;
}

void CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::PlaceBand()
{
    const double cx = (objectBounds_.x0 + objectBounds_.x1) / 2, cy = (objectBounds_.y0 + objectBounds_.y1) / 2;
    const double w = kBandScale * (objectBounds_.x1 - objectBounds_.x0);
    const double h = kBandScale * (objectBounds_.y1 - objectBounds_.y0);
    switch (mirrorMode_) {
    // The band's near edge lies on the axis and it is centred along it. For objects from 0, 0 to
    // 2, 1 with the axis at 1, the band is 20 x 10 inches and goes to 1, -4.5; on the left it goes
    // to -19, -4.5. The bands are null until SetObjects makes them, hence the checks.
    case MirrorMode::VerticalBandRight:
        if (verticalBand_) (void)verticalBand_->MoveTo(axisX_, cy - h / 2);
        break;
    case MirrorMode::VerticalBandLeft:
        if (verticalBand_) (void)verticalBand_->MoveTo(axisX_ - w, cy - h / 2);
        break;
    case MirrorMode::HorizontalBandBelow:
        if (horizontalBand_) (void)horizontalBand_->MoveTo(cx - w / 2, axisY_);
        break;
    case MirrorMode::HorizontalBandAbove:
        if (horizontalBand_) (void)horizontalBand_->MoveTo(cx - w / 2, axisY_ - h);
        break;
    }
}

void CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::SetMirrorMode(MirrorMode mode)
{
    mirrorMode_ = mode;
    PlaceBand();
    Invalidate();
}

void CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::SetAxisX(double x)
{
    // An unchanged value ends here, and axisMoved is not fired, so a handler may pass back the
    // position it was told without starting a loop. Unlike a drag, the value is not limited to the
    // objects.
    if (x == axisX_)
        return;
    axisX_ = x;
    if (UsesVerticalAxis())
        PlaceBand();
    Invalidate();
}

void CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::SetAxisY(double y)
{
    if (y == axisY_)
        return;
    axisY_ = y;
    // While a vertical axis is in use the value is just kept; SetMirrorMode places the band by it
    // later.
    if (!UsesVerticalAxis())
        PlaceBand();
    Invalidate();
}

void CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::GetAxisLine(CQN_Point& start, CQN_Point& end) const
{
    const CQN_VeskBounds& b = objectBounds_;
    if (UsesVerticalAxis()) {
        double x = axisX_;
        // With the axis on this edge the band covers all the objects, so the line is moved 10
        // inches away from them. The exact comparison can hold after a drag because the limit
        // yields the edge value itself.
        if (mirrorMode_ == MirrorMode::VerticalBandRight && axisX_ == b.x0)
            x = axisX_ - kAxisReach;
        else if (mirrorMode_ == MirrorMode::VerticalBandLeft && axisX_ == b.x1)
            x = axisX_ + kAxisReach;
        start = {x, b.y0 - kAxisReach};
        end = {x, b.y1 + kAxisReach};
        return;
    }
    double y = axisY_;
    if (mirrorMode_ == MirrorMode::HorizontalBandBelow && axisY_ == b.y0)
        y = axisY_ - kAxisReach;
    else if (mirrorMode_ == MirrorMode::HorizontalBandAbove && axisY_ == b.y1)
        y = axisY_ + kAxisReach;
    start = {b.x0 - kAxisReach, y};
    end = {b.x1 + kAxisReach, y};
}

const CQN_VeskObject* CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::GetBand() const
{
    // The preview owns the band and replaces it at each SetObjects, so the pointer must not be
    // kept beyond that. Null before the first one.
    return UsesVerticalAxis() ? verticalBand_.get() : horizontalBand_.get();
}

bool CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    pressState_ = PressState::Pressed;
    pressX_ = x;
    pressY_ = y;
    double px = 0, py = 0;
    PointerInches(x, y, px, py);
    // Remembers how far from the axis it was grabbed, so that it does not jump to the pointer.
    // Pressed at 1.5 with the axis at 1, a move to 1.7 puts it at 1.2.
    grabOffsetX_ = px - axisX_;
    grabOffsetY_ = py - axisY_;
    return false;
}

bool CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    // Two pixels still count as a click, three start the drag. Once started, it follows smaller
    // moves too until the button is released.
    if (pressState_ == PressState::Pressed && (std::abs(x - pressX_) > kDragSlop || std::abs(y - pressY_) > kDragSlop))
        pressState_ = PressState::Dragging;
    if (pressState_ != PressState::Dragging)
        return false;
    double px = 0, py = 0;
    PointerInches(x, y, px, py);
    const CQN_VeskBounds& b = objectBounds_;
    // The axis stays on the objects, at least a millimetre from the edge it faces.
    auto limit = [](double value, double low, double high) { return std::clamp(value, low, std::max(low, high)); };
    AxisMove move;
    // Across objects from 0 to 2 inches, a band on the right lets the axis run from 0 to 1.961,
    // one on the left from 0.039 to 2. For objects narrower than a millimetre the range would turn
    // round, which std::clamp does not allow, so the upper limit is raised to the lower.
    switch (mirrorMode_) {
    case MirrorMode::VerticalBandRight: axisX_ = limit(px - grabOffsetX_, b.x0, b.x1 - kOneMillimetre); break;
    case MirrorMode::VerticalBandLeft: axisX_ = limit(px - grabOffsetX_, b.x0 + kOneMillimetre, b.x1); break;
    case MirrorMode::HorizontalBandBelow: axisY_ = limit(py - grabOffsetY_, b.y0, b.y1 - kOneMillimetre); break;
    case MirrorMode::HorizontalBandAbove: axisY_ = limit(py - grabOffsetY_, b.y0 + kOneMillimetre, b.y1); break;
    }
    move.vertical = UsesVerticalAxis();
    move.position = move.vertical ? axisX_ : axisY_;
    // The band is moved before the event fires, so a handler that looks at it finds it in its new
    // place.
    PlaceBand();
    axisMoved.Fire(move);
    Invalidate();
    pressX_ = x;
    pressY_ = y;
    return false;
}

bool CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::OnMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    // Ends a press or a drag alike. The axis changed during the moves, so there is nothing to
    // apply here.
    pressState_ = PressState::Idle;
    return false;
}

void CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable::DrawOverlay(CQN_DrawingContext& context)
{
    // Runs after the objects are drawn and in their coordinates, so the band dims the side it
    // covers. Without a band, before the first SetObjects, nothing is drawn.
    if (CQN_VeskObject* band = UsesVerticalAxis() ? verticalBand_.get() : horizontalBand_.get())
        DrawPreviewObjectTree(*band, context, kObjectFlags);
}
