#pragma once
/// The tools that change the view without touching the design: the hand
/// (tool id 8) scrolls the mat by dragging; the zoom tool (6) zooms in by a
/// click about the clicked point, or to a rectangle dragged as a band; the
/// zoom-out tool (7) zooms out by a click. The canvas also takes them for a
/// moment (Space, and modifier keys held in the hand and zoom tools).

#include "canvas/tools/Tool.h"
#include "canvas/tools/ToolSupport.h"

class CQN_VeskToolUI_Hand : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnModifierKeys(unsigned modifiers) override;
    /// Scrolls by the pointer's movement since the last pan point.
    void PanBy(const CQN_CanvasPoint& point);

private:
    CQN_CanvasPoint last_;
};

class CQN_VeskToolUI_Zoom : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    /// The second press of a quick pair is a press too: each click zooms.
    bool OnDoubleClick(const CQN_CanvasPoint& point, unsigned keys) override
    {
        return OnMouseDown(point, keys);
    }
    bool Cancel() override;
    bool OnModifierKeys(unsigned modifiers) override;
    void PaintOverlay(CQN_DrawingContext& context) override;
    /// A pinch zooms the view by its scale, keeping the mat point under the
    /// fingers where it is; the zoom stays within the view's limits.
    bool OnMagnifyBegin(const CQN_CanvasPoint& point, double value) override;
    bool OnMagnify(double magnification) override;
    bool OnMagnifyEnd(const CQN_CanvasPoint&) override { return true; }
    bool OnGestureEnd(const CQN_CanvasPoint&, double) override { return true; }

private:
    void DragUpdate(const CQN_CanvasPoint& point);
    void DragFinish(unsigned keys);

    /// The pinch: the zoom when it began, the mat point under the fingers
    /// and the window centre then (inches).
    double pinchZoom_ = 0;
    CQN_MatPoint pinchAt_, pinchCentre_;
};

class CQN_VeskToolUI_ZoomOut : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnClick(const CQN_CanvasPoint& point, unsigned keys) override;
    /// The second press of a quick pair zooms out once more.
    bool OnDoubleClick(const CQN_CanvasPoint& point, unsigned keys) override
    {
        return OnMouseDown(point, keys);
    }
};

/// The factors of a zoom click: in by 1.2, out by 0.8; the zoom-out tool
/// does not go below 0.2 by itself.
inline constexpr double kZoomInStep = 1.2;
inline constexpr double kZoomOutStep = 0.8;
inline constexpr double kZoomOutFloor = 0.2;
