#pragma once
/// The selection tool (tool id 0, the canvas's default): selects by click,
/// Shift-click, rubber band, Tab and Select All; moves, resizes, rotates and
/// skews the selection through eight grips around its bounds; copies on
/// Alt-drag; nudges with the arrow keys; highlights the object under the
/// pointer; and hands a double-clicked text to its text tool. The geometry of
/// each drag step is the canvas's transform feedback; this tool decides which
/// runs with which arguments, and owns the undo steps and the selection.

#include "canvas/tools/Tool.h"

#include <cstdint>

struct CQN_MatPoint;
class CQN_VeskPage;

/// The eight grips in hit-test order.
enum class SelectionGrip : int {
    None = -1,
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Right = 3,
    BottomRight = 4,
    Bottom = 5,
    BottomLeft = 6,
    Left = 7,
};

class CQN_VeskToolUI_Arrow : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnDoubleClick(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnClick(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnClickMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnPressMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnPressUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMagnifyBegin(const CQN_CanvasPoint& point, double value) override;
    bool OnGestureEnd(const CQN_CanvasPoint& point, double value) override;
    bool OnMagnify(double magnification) override;
    bool OnMagnifyEnd(const CQN_CanvasPoint& point) override;
    bool OnRotateBegin() override;
    bool OnRotateEnd(const CQN_CanvasPoint& point) override;
    bool OnRotate(double angle) override;
    bool OnGestureFinish(const CQN_CanvasPoint& point) override;
    bool Cancel() override;
    bool OnTab(unsigned shiftFlag) override;
    bool OnArrowLeft() override { return Nudge(-1, 0); }
    bool OnArrowRight() override { return Nudge(1, 0); }
    bool OnArrowUp() override { return Nudge(0, -1); }
    bool OnArrowDown() override { return Nudge(0, 1); }
    void PaintOverlay(CQN_DrawingContext& context) override;

    /// The grip under a canvas point, and whether it lies in the grip's
    /// rotate band (advanced grips only); None without a selection.
    [[nodiscard]] SelectionGrip HitGrip(const CQN_CanvasPoint& point, bool& rotateBand);

private:
    /// Starts a grip drag (kinds 2-9); a move is the top-left grip with the
    /// move flag.
    void StartGripDrag(SelectionGrip grip, const CQN_MatPoint& point, const CQN_CanvasPoint& canvas,
                       bool move);
    void FollowGripDrag(const CQN_MatPoint& point, const CQN_CanvasPoint& canvas, unsigned keys);
    void FinishDrag(unsigned keys, const CQN_CanvasPoint& point);
    void FinishRubberBand(bool touching);
    void UpdateHover(const CQN_CanvasPoint& point);
    bool Nudge(int dx, int dy);

    /// 1 while the drag under way was started on an object (a move), 0 on a grip.
    int moveFlag_ = 0;
    /// The object drawn highlighted under the pointer (0 for none).
    std::int32_t hoveredId_ = 0;
};
