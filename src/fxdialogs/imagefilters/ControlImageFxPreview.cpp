/*
 * Shows the filtered pictures in a zoomed, scrolled view and turns mouse positions back into
 * content positions for cropping. ZoomToFit or a crop drag chooses the content rectangle; SetZoom
 * then derives the zoom, refreshes the scroll bars and asks for a repaint. Origin serves both
 * OnPaint and ToContent, so drawing and hit testing must change together. A held button runs a
 * small state machine in drag_: OnMouseDown sets the state, OnMouseMove acts on it and OnMouseUp
 * returns it to idle.
 */
#include "fxdialogs/imagefilters/ControlImageFxPreview.h"

#include "effects/ImageFx.h"
#include "foundation/draw/DrawingContext.h"
#include "fxdialogs/PreviewScrolling.h"
#include "imaging/Image.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace

void CQN_VeskControlImageFxPreview::SetScrollBars(CQN_ControlScrollBar* horizontal, CQN_ControlScrollBar* vertical)
{
    horizontalBar_ = horizontal;
    verticalBar_ = vertical;
}

// A control that has no size yet counts as one pixel wide in the fit, the scroll ranges and the
// mouse conversion.
int CQN_VeskControlImageFxPreview::ViewWidth() const { return std::clamp(GetWidth(), 1, 32767); }
int CQN_VeskControlImageFxPreview::ViewHeight() const { return std::clamp(GetHeight(), 1, 32767); }

double CQN_VeskControlImageFxPreview::FitZoom() const
{
    const double width = content_.Width();
    // Written as a negation so that a width that is not a number is caught along with zero, before
    // the division below.
    if (!(width > 0))
        return 1.0 - 0.02;
    // The tighter direction decides. A 500 by 400 view of 1000 by 500 content without margins
    // gives min(0.5, 0.8), and 0.48 after the deduction.
    const double fit = std::min(ViewWidth() / (width + 2.0 * margin_), ViewHeight() / (content_.Height() + 2.0 * margin_));
    return fit - 0.02;
}

void CQN_VeskControlImageFxPreview::ZoomToFit()
{
    // Cleared first, so that a missing or empty effect leaves no content and OnPaint stops after
    // the white background.
    content_ = {0, 0, 0, 0};
    if (effect_ != nullptr && !effect_->entries.empty()) {
        const CQN_VeskBounds& inches = effect_->boundsInches;
        // Inches become units of 1/96 inch: bounds from 0 to 2 inches give content from 0 to 192.
        content_ = {inches.x0 * 96.0, inches.y0 * 96.0, inches.x1 * 96.0, inches.y1 * 96.0};
    }
    SetZoom(ZoomFit);
}

void CQN_VeskControlImageFxPreview::SetZoom(int kind, double step)
{
    const double old = zoom_;
    switch (kind) {
    case ZoomIn: zoom_ += step; break;
    case ZoomOut: zoom_ = std::max(kMinimumZoom, zoom_ - step); break;
    case ZoomFit:
        zoom_ = FitZoom();
        scrollX_ = scrollY_ = 0;
        break;
    default: return;
    }
    // Scaling the scroll position keeps the same content at the view's start: going from zoom 0.5
    // to 1.0 turns a scroll of 100 into 200. The test on the old zoom guards the division.
    if (kind != ZoomFit && old > 0) {
        scrollX_ = static_cast<int>(scrollX_ * (zoom_ / old));
        scrollY_ = static_cast<int>(scrollY_ * (zoom_ / old));
    }
    UpdateScrollRanges();
    Render();
}

void CQN_VeskControlImageFxPreview::GetContentSize(int& width, int& height) const
{
    // The fraction of a unit is dropped before scaling: without margins, a width of 192.7 at zoom
    // 2 gives 384 pixels, not 385.
    width = static_cast<int>((std::trunc(content_.Width()) + 2 * margin_) * zoom_);
    height = static_cast<int>((std::trunc(content_.Height()) + 2 * margin_) * zoom_);
}

void CQN_VeskControlImageFxPreview::UpdateScrollRanges()
{
    int width = 0, height = 0;
    GetContentSize(width, height);
    SetPreviewBars(horizontalBar_, verticalBar_, width, height, ViewWidth(), ViewHeight(), scrollX_, scrollY_);
}

void CQN_VeskControlImageFxPreview::SetScrollPosition(int x, int y)
{
    scrollX_ = x;
    scrollY_ = y;
    Render();
}

void CQN_VeskControlImageFxPreview::Render() { (void)Invalidate(); }

// A zoom or scroll position the user had chosen is lost here, because the fit replaces the first
// and resets the second.
bool CQN_VeskControlImageFxPreview::OnResize(int /*width*/, int /*height*/)
{
    // A new size refits the pictures.
    SetZoom(ZoomFit);
    return true;
}

void CQN_VeskControlImageFxPreview::Origin(int width, int height, int& x, int& y) const
{
    const int slackX = static_cast<int>(width - (content_.Width() * zoom_ + 2.0 * margin_));
    const int slackY = static_cast<int>(height - (content_.Height() * zoom_ + 2.0 * margin_));
    // Content smaller than the view is centred, larger content starts at the margin; the scroll
    // position then shifts either. Without margins, 192 units at zoom 2 in a 500 pixel view leave
    // 116 pixels of slack and start at 58.
    x = (slackX < 1 ? margin_ : slackX / 2) - scrollX_;
    y = (slackY < 1 ? margin_ : slackY / 2) - scrollY_;
}

void CQN_VeskControlImageFxPreview::ToContent(int x, int y, double& cx, double& cy) const
{
    int originX = 0, originY = 0;
    Origin(ViewWidth(), ViewHeight(), originX, originY);
    // The inverse of the drawing transform, so that a handle is grabbed where it is drawn.
    cx = (x - originX) / zoom_ + content_.x0;
    cy = (y - originY) / zoom_ + content_.y0;
}

void CQN_VeskControlImageFxPreview::ToContent(int x, int y, int& cx, int& cy) const
{
    double exactX = 0, exactY = 0;
    ToContent(x, y, exactX, exactY);
    cx = static_cast<int>(exactX);
    cy = static_cast<int>(exactY);
}

void CQN_VeskControlImageFxPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRectF(0, 0, width, height, kWhite);
    if (!(content_.Width() > 0))
        return;
    int originX = 0, originY = 0;
    Origin(width, height, originX, originY);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    // Cairo applies the last transform first: a point is shifted by the content's corner, scaled,
    // then moved to the origin. With x0 96, zoom 2 and origin 50, content x 100 lands on pixel 58,
    // and ToContent takes 58 back to 100.
    cairo_translate(cr, originX, originY);
    cairo_scale(cr, zoom_, zoom_);
    cairo_translate(cr, -content_.x0, -content_.y0);
    if (effect_ != nullptr)
        effect_->DrawPreview(context);
    // Drawn after the pictures so that veil and handles lie on top, and inside the same transform
    // because the crop is held in content units.
    if (Cropping())
        DrawCrop(context);
    cairo_restore(cr);
}

namespace {

constexpr std::uint32_t kVeil = 0x404040;
constexpr double kVeilOpacity = 0.5;
constexpr std::uint32_t kHandle = 0x111111;
constexpr std::uint32_t kHandleDragged = 0xFF0000;
constexpr double kOutlineGray = 136.0 / 255.0;

using DragState = CQN_VeskControlImageFxPreview::DragState;

/// The handle points of a rectangle, in the order of the handle states.
struct HandlePoint
{
    DragState state;
    int x, y;
};

std::array<HandlePoint, 8> HandlePoints(int left, int top, int right, int bottom)
{
    // Whole-number halves: edges at 0 and 5 put the middle handle at 2.
    const int middleX = (left + right) / 2, middleY = (top + bottom) / 2;
    return {{{DragState::TopLeft, left, top},
             {DragState::TopMiddle, middleX, top},
             {DragState::TopRight, right, top},
             {DragState::RightMiddle, right, middleY},
             {DragState::BottomRight, right, bottom},
             {DragState::BottomMiddle, middleX, bottom},
             {DragState::BottomLeft, left, bottom},
             {DragState::LeftMiddle, left, middleY}}};
}

bool IsHandleDrag(DragState state)
{
    // Relies on the handle states being numbered without gaps; a state inserted between these two
    // would be taken for a handle.
    return state >= DragState::TopLeft && state <= DragState::LeftMiddle;
}

} // namespace

// Needs a crop record, which the Cropping test in OnPaint ensures, and OnPaint's transform, so
// sizes meant in screen pixels are divided by the zoom.
void CQN_VeskControlImageFxPreview::DrawCrop(CQN_DrawingContext& context) const
{
    cairo_t* cr = context.GetCairo();
    const double x0 = content_.x0, y0 = content_.y0, x1 = content_.x1, y1 = content_.y1;
    // A handle dragged past the opposite edge leaves the record's edges swapped until the button
    // is released, so they are sorted here for drawing.
    const double left = std::min(crop_->left, crop_->right), right = std::max(crop_->left, crop_->right);
    const double top = std::min(crop_->top, crop_->bottom), bottom = std::max(crop_->top, crop_->bottom);

    // The veil: full-height strips beside the rectangle, and strips above
    // and below it between its edges.
    context.SetColorAlpha(kVeil, kVeilOpacity);
    cairo_rectangle(cr, x0, y0, left - x0, y1 - y0);
    cairo_rectangle(cr, right, y0, x1 - right, y1 - y0);
    cairo_rectangle(cr, left, y0, right - left, top - y0);
    cairo_rectangle(cr, left, bottom, right - left, y1 - bottom);
    cairo_fill(cr);

    // A dashed outline one screen pixel wide.
    const double dash[] = {2.0 / zoom_, 2.0 / zoom_};
    // Keeps the dash pattern and line width from reaching later strokes.
    cairo_save(cr);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.0 / zoom_);
    cairo_set_source_rgb(cr, kOutlineGray, kOutlineGray, kOutlineGray);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_stroke(cr);
    cairo_restore(cr);

    const double side = kHandleSize / zoom_;
    // Takes the unsorted edges, so that a handle dragged across the opposite edge keeps its state
    // and its highlight under the mouse.
    for (const HandlePoint& handle : HandlePoints(crop_->left, crop_->top, crop_->right, crop_->bottom)) {
        context.SetColor(handle.state == drag_ ? kHandleDragged : kHandle);
        cairo_rectangle(cr, handle.x - side / 2, handle.y - side / 2, side, side);
        cairo_fill(cr);
    }
}

bool CQN_VeskControlImageFxPreview::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    (void)SetFocus();
    // The press point is the reference for the dead zones and for the first step of a pan or crop
    // move.
    pressX_ = x;
    pressY_ = y;
    if (Cropping())
        return OnCropMouseDown(x, y);
    drag_ = DragState::PanPending;
    return true;
}

bool CQN_VeskControlImageFxPreview::OnCropMouseDown(int x, int y)
{
    drag_ = DragState::Idle;
    dragStarted_ = false;
    // The press is taken but no drag starts, since OnCropMouseMove reads the picture's size
    // without a test.
    if (crop_->image == nullptr)
        return true;
    int cx = 0, cy = 0;
    ToContent(x, y, cx, cy);
    // A handle is drawn centred on its point, so the hit test takes the
    // point under the mouse unrounded; the drag goes by whole units.
    double exactX = 0, exactY = 0;
    ToContent(x, y, exactX, exactY);
    const double tolerance = kHandleSize / (2.0 * zoom_);
    // The first match wins, so where the handles of a small rectangle overlap, the earlier one in
    // clockwise order is grabbed.
    for (const HandlePoint& handle : HandlePoints(crop_->left, crop_->top, crop_->right, crop_->bottom))
        if (std::abs(exactX - handle.x) <= tolerance && std::abs(exactY - handle.y) <= tolerance) {
            drag_ = handle.state;
            // Keeps the edge from jumping to the mouse: a handle at 50 pressed at 52 gives 2, and
            // with the view unchanged a move to 70 puts the edge at 68.
            grabX_ = cx - handle.x;
            grabY_ = cy - handle.y;
            return true;
        }
    // Strict comparisons: a press exactly on an edge, away from the handles, starts nothing.
    if (cx > crop_->left && cx < crop_->right && cy > crop_->top && cy < crop_->bottom)
        drag_ = DragState::MovingCrop;
    return true;
}

bool CQN_VeskControlImageFxPreview::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    if (IsHandleDrag(drag_) || drag_ == DragState::MovingCrop) {
        OnCropMouseMove(x, y);
        return true;
    }
    // A press at 100 moved to 103 stays pending; at 94 it is 6 pixels away and pans. The press
    // point has not moved meanwhile, so the first step covers all 6 pixels and a scroll of 40
    // becomes 46.
    if (drag_ == DragState::PanPending &&
        (std::abs(x - pressX_) > kPanDeadZone || std::abs(y - pressY_) > kPanDeadZone))
        drag_ = DragState::Panning;
    if (drag_ != DragState::Panning)
        return false;
    // The bars refuse positions outside their range; the view follows them.
    int wantedX = scrollX_ + (pressX_ - x);
    int wantedY = scrollY_ + (pressY_ - y);
    if (horizontalBar_ != nullptr) {
        (void)horizontalBar_->SetPosition(wantedX);
        wantedX = horizontalBar_->GetPosition();
    }
    if (verticalBar_ != nullptr) {
        (void)verticalBar_->SetPosition(wantedY);
        wantedY = verticalBar_->GetPosition();
    }
    scrollX_ = wantedX;
    scrollY_ = wantedY;
    // Later moves are measured from here, so the pan goes on in steps.
    pressX_ = x;
    pressY_ = y;
    Render();
    return true;
}

// Does nothing until the mouse has left the dead zone, then moves the whole rectangle by the
// distance travelled, or sets the edges of the grabbed handle from the mouse position.
void CQN_VeskControlImageFxPreview::OnCropMouseMove(int x, int y)
{
    if (!dragStarted_) {
        if (std::abs(x - pressX_) < kCropDeadZone && std::abs(y - pressY_) < kCropDeadZone)
            return;
        // The drag takes hold: the owner's picture becomes the content.
        content_ = {0, 0, static_cast<double>(crop_->image->Width()),
                    static_cast<double>(crop_->image->Height())};
        margin_ = kCropMargin;
        crop_->changed = true;
        // Set once per press, so the content switch and the fit are not repeated on later moves of
        // the same drag.
        dragStarted_ = true;
        // The picture has its own size: fit it and let the bars reach all of it.
        SetZoom(ZoomFit);
    }
    const int width = static_cast<int>(content_.Width()), height = static_cast<int>(content_.Height());
    int cx = 0, cy = 0;
    ToContent(x, y, cx, cy);
    if (drag_ == DragState::MovingCrop) {
        int lastX = 0, lastY = 0;
        ToContent(pressX_, pressY_, lastX, lastY);
        // Both ends are cut to whole units before subtracting, so a fraction left out of one small
        // step is made up in a later one.
        const int dx = cx - lastX, dy = cy - lastY;
        crop_->left += dx;
        crop_->right += dx;
        crop_->top += dy;
        crop_->bottom += dy;
        // Pushed back inside the picture, its size kept.
        const int backX = crop_->left < 0 ? -crop_->left : (crop_->right > width ? width - crop_->right : 0);
        const int backY =
            crop_->top < 0 ? -crop_->top : (crop_->bottom > height ? height - crop_->bottom : 0);
        crop_->left += backX;
        crop_->right += backX;
        crop_->top += backY;
        crop_->bottom += backY;
    } else {
        // The far edge may equal the picture's size, so the rectangle can cover the whole picture.
        const int ex = std::clamp(cx - grabX_, 0, width), ey = std::clamp(cy - grabY_, 0, height);
        // Corners carry two edges, the middle handles one.
        using D = DragState;
        if (drag_ == D::TopLeft || drag_ == D::LeftMiddle || drag_ == D::BottomLeft)
            crop_->left = ex;
        if (drag_ == D::TopRight || drag_ == D::RightMiddle || drag_ == D::BottomRight)
            crop_->right = ex;
        if (drag_ == D::TopLeft || drag_ == D::TopMiddle || drag_ == D::TopRight)
            crop_->top = ey;
        if (drag_ == D::BottomLeft || drag_ == D::BottomMiddle || drag_ == D::BottomRight)
            crop_->bottom = ey;
    }
    pressX_ = x;
    pressY_ = y;
    Render();
}

bool CQN_VeskControlImageFxPreview::OnMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    (void)SetFocus();
    // Restores left before right and top before bottom after a handle crossed over; the inside
    // test of the next press depends on that order.
    if (IsHandleDrag(drag_) && crop_ != nullptr) {
        if (crop_->left > crop_->right)
            std::swap(crop_->left, crop_->right);
        if (crop_->top > crop_->bottom)
            std::swap(crop_->top, crop_->bottom);
    }
    drag_ = DragState::Idle;
    Render();
    return true;
}

bool CQN_VeskControlImageFxPreview::OnRightMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    (void)SetFocus();
    return true;
}
