#include "canvas/tools/ToolView.h"

#include "canvas/ToolHost.h"
#include "canvas/tools/ToolSupport.h"

#include "document/Document.h"

#include <algorithm>
#include <cmath>

namespace {

void StatusAt(CQN_VeskToolHost& host, const CQN_MatPoint& p)
{
    host.SetStatusPosition(p.x, p.y);
}

double DocumentZoom(const CQN_VeskToolHost& host)
{
    const CQN_VeskDocument* document = host.GetDocument();
    return document != nullptr ? document->zoom : host.GetZoom();
}

} // namespace

// === Hand ========================================================================

bool CQN_VeskToolUI_Hand::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    last_ = point;
    const CQN_MatPoint p = ToMat(host, point);
    host.BeginMatDragUndo(p.x, p.y, DragHand, nullptr);
    host.SetCursorType(CanvasCursor::Grab);
    return true;
}

void CQN_VeskToolUI_Hand::PanBy(const CQN_CanvasPoint& point)
{
    CQN_VeskToolHost& host = Host();
    const int dx = static_cast<int>(point.x - last_.x);
    const int dy = static_cast<int>(point.y - last_.y);
    int h = 0, v = 0;
    host.GetScrollPosition(h, v);
    host.SetScrollPosition(std::max(0, h - dx), std::max(0, v - dy));
    // The point that was scrolled by becomes the pan point; the pixel
    // fractions left over are kept for the next step.
    last_ = {last_.x + dx, last_.y + dy};
}

bool CQN_VeskToolUI_Hand::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    if (Host().Drag().kind == DragHand)
        PanBy(point);
    return false;
}

bool CQN_VeskToolUI_Hand::OnMouseUp(const CQN_CanvasPoint&, unsigned)
{
    Host().EndDrag(false);
    Host().SetCursorType(CanvasCursor::Hand);
    return true;
}

bool CQN_VeskToolUI_Hand::OnModifierKeys(unsigned modifiers)
{
    CQN_VeskToolHost& host = Host();
    if ((modifiers & ToolKeyControl) == 0)
        return false;
    if (host.ToolStackSize() <= 1) {
        host.SelectArrowTool();
        return true;
    }
    if (host.ToolStackBottom() == ToolId::Arrow || host.ToolStackBottom() == ToolId::ArrowNode) {
        host.SelectZoomTool();
        return true;
    }
    return false;
}

// === Zoom =========================================================================

bool CQN_VeskToolUI_Zoom::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    const CQN_MatPoint p = ToMat(host, point);
    host.BeginMatDragUndo(p.x, p.y, DragZoom, nullptr);
    host.Drag().rubberBandShown = false;
    return true;
}

void CQN_VeskToolUI_Zoom::DragUpdate(const CQN_CanvasPoint& point)
{
    CQN_VeskToolHost& host = Host();
    CQN_VeskDragState& drag = host.Drag();
    const CQN_MatPoint p = ToMat(host, point);
    if (host.IsSpaceDown() && host.ToolStackSize() <= 1) {
        drag.startX += p.x - drag.currentX;
        drag.startY += p.y - drag.currentY;
    }
    drag.currentX = p.x;
    drag.currentY = p.y;
    if (!drag.rubberBandShown) {
        const CQN_CanvasPoint a = ToCanvas(host, {drag.startX, drag.startY});
        if (std::abs(point.x - a.x) <= 10 && std::abs(point.y - a.y) <= 10)
            return;
        drag.rubberBandShown = true;
    }
    StatusAt(host, p);
    host.RequestOverlayRepaint();
}

bool CQN_VeskToolUI_Zoom::OnMouseMove(const CQN_CanvasPoint& point, unsigned)
{
    if (Host().Drag().kind != DragZoom)
        return true;
    DragUpdate(point);
    return false;
}

void CQN_VeskToolUI_Zoom::DragFinish(unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    const CQN_VeskDragState& drag = host.Drag();
    const double x0 = std::min(drag.startX, drag.currentX), x1 = std::max(drag.startX, drag.currentX);
    const double y0 = std::min(drag.startY, drag.currentY), y1 = std::max(drag.startY, drag.currentY);
    CQN_VeskDocument* document = host.GetDocument();
    if (drag.rubberBandShown) {
        // The canvas fits a band of no height or no width by its other side.
        const double z =
            host.ZoomToRect(x0 * UnitsPerInch, y0 * UnitsPerInch, x1 * UnitsPerInch, y1 * UnitsPerInch);
        if (z > 0.01 && z < 100 && document != nullptr)
            document->zoom = z;
        host.ShowZoom(DocumentZoom(host));
    } else {
        const bool out = (keys & ToolKeyAlt) != 0 || host.IsAltDown();
        host.SetZoom(DocumentZoom(host) * (out ? kZoomOutStep : kZoomInStep), x0, y0);
    }
    StatusAt(host, {drag.currentX, drag.currentY});
}

bool CQN_VeskToolUI_Zoom::OnMouseUp(const CQN_CanvasPoint&, unsigned keys)
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == DragZoom)
        DragFinish(keys);
    host.EndDrag(false);
    return true;
}

bool CQN_VeskToolUI_Zoom::Cancel()
{
    CQN_VeskToolHost& host = Host();
    if (host.Drag().kind == DragZoom) {
        // The drag ends first: the redraw then paints the canvas without the band.
        host.EndDrag(false);
        host.Redraw();
    }
    return true;
}

bool CQN_VeskToolUI_Zoom::OnModifierKeys(unsigned modifiers)
{
    CQN_VeskToolHost& host = Host();
    if ((modifiers & ToolKeyControl) != 0 && host.ToolStackSize() <= 1) {
        host.SelectArrowTool();
        return true;
    }
    if ((modifiers & ToolModifierAlt) != 0) {
        host.SelectZoomOutTool();
        return true;
    }
    return false;
}

void CQN_VeskToolUI_Zoom::PaintOverlay(CQN_DrawingContext& context)
{
    const CQN_VeskToolHost& host = Host();
    const CQN_VeskDragState& drag = host.Drag();
    if (drag.kind != DragZoom || !drag.rubberBandShown)
        return;
    StrokeFeedbackRect(context, ToCanvas(host, {drag.startX, drag.startY}),
                       ToCanvas(host, {drag.currentX, drag.currentY}), kFeedbackBlue);
}

bool CQN_VeskToolUI_Zoom::OnMagnifyBegin(const CQN_CanvasPoint& point, double)
{
    CQN_VeskToolHost& host = Host();
    pinchZoom_ = DocumentZoom(host);
    pinchAt_ = ToMat(host, point);
    host.GetWindowCentrePoint(pinchCentre_.x, pinchCentre_.y);
    return true;
}

bool CQN_VeskToolUI_Zoom::OnMagnify(double magnification)
{
    CQN_VeskToolHost& host = Host();
    if (pinchZoom_ <= 0 || magnification <= 0)
        return true;
    // The view zooms about its centre; the centre that keeps the pinched
    // point in place moves towards it as the zoom grows.
    const double z = pinchZoom_ * magnification;
    const double keep = pinchZoom_ / z;
    host.SetZoom(z, pinchAt_.x + (pinchCentre_.x - pinchAt_.x) * keep,
                 pinchAt_.y + (pinchCentre_.y - pinchAt_.y) * keep);
    return true;
}

// === Zoom out ======================================================================

bool CQN_VeskToolUI_ZoomOut::OnMouseDown(const CQN_CanvasPoint& point, unsigned)
{
    CQN_VeskToolHost& host = Host();
    const double zoom = DocumentZoom(host);
    // The floor stops zooming out; a zoom already below it stays as it is.
    const double next = zoom <= kZoomOutFloor ? zoom : std::max(zoom * kZoomOutStep, kZoomOutFloor);
    const CQN_MatPoint p = ToMat(host, point);
    if (next != zoom)
        host.SetZoom(next, p.x, p.y);
    StatusAt(host, p);
    return true;
}

bool CQN_VeskToolUI_ZoomOut::OnClick(const CQN_CanvasPoint& point, unsigned keys)
{
    OnMouseDown(point, keys);
    Host().Redraw();
    return true;
}
