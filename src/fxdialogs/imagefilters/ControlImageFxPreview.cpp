#include "fxdialogs/imagefilters/ControlImageFxPreview.h"

#include "effects/ImageFx.h"
#include "foundation/draw/DrawingContext.h"
#include "fxdialogs/PreviewScrolling.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace

void CQN_VeskControlImageFxPreview::SetScrollBars(CQN_ControlScrollBar* horizontal, CQN_ControlScrollBar* vertical)
{
    horizontalBar_ = horizontal;
    verticalBar_ = vertical;
}

int CQN_VeskControlImageFxPreview::ViewWidth() const { return std::clamp(GetWidth(), 1, 32767); }
int CQN_VeskControlImageFxPreview::ViewHeight() const { return std::clamp(GetHeight(), 1, 32767); }

double CQN_VeskControlImageFxPreview::FitZoom() const
{
    const double width = content_.Width();
    if (!(width > 0))
        return 1.0 - 0.02;
    const double fit = std::min(ViewWidth() / (width + 2.0 * margin_), ViewHeight() / (content_.Height() + 2.0 * margin_));
    return fit - 0.02;
}

void CQN_VeskControlImageFxPreview::ZoomToFit()
{
    content_ = {0, 0, 0, 0};
    if (effect_ != nullptr && !effect_->entries.empty()) {
        const CQN_VeskBounds& inches = effect_->boundsInches;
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
    if (kind != ZoomFit && old > 0) {
        scrollX_ = static_cast<int>(scrollX_ * (zoom_ / old));
        scrollY_ = static_cast<int>(scrollY_ * (zoom_ / old));
    }
    UpdateScrollRanges();
    Render();
}

void CQN_VeskControlImageFxPreview::GetContentSize(int& width, int& height) const
{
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

bool CQN_VeskControlImageFxPreview::OnResize(int /*width*/, int /*height*/)
{
    // A new size refits the pictures.
    SetZoom(ZoomFit);
    return true;
}

void CQN_VeskControlImageFxPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRectF(0, 0, width, height, kWhite);
    if (!(content_.Width() > 0) || effect_ == nullptr)
        return;
    const int slackX = static_cast<int>(width - (content_.Width() * zoom_ + 2.0 * margin_));
    const int slackY = static_cast<int>(height - (content_.Height() * zoom_ + 2.0 * margin_));
    const int originX = (slackX < 1 ? margin_ : slackX / 2) - scrollX_;
    const int originY = (slackY < 1 ? margin_ : slackY / 2) - scrollY_;
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_translate(cr, originX, originY);
    cairo_scale(cr, zoom_, zoom_);
    cairo_translate(cr, -content_.x0, -content_.y0);
    effect_->DrawPreview(context);
    cairo_restore(cr);
}

bool CQN_VeskControlImageFxPreview::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    (void)SetFocus();
    drag_ = Drag::Pending;
    pressX_ = x;
    pressY_ = y;
    return true;
}

bool CQN_VeskControlImageFxPreview::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    if (drag_ == Drag::Pending &&
        (std::abs(x - pressX_) > kPanDeadZone || std::abs(y - pressY_) > kPanDeadZone))
        drag_ = Drag::Panning;
    if (drag_ != Drag::Panning)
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
    pressX_ = x;
    pressY_ = y;
    Render();
    return true;
}

bool CQN_VeskControlImageFxPreview::OnMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    drag_ = Drag::Idle;
    return true;
}
