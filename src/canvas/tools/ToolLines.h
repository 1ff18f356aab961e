#pragma once
/// The tools that drag one straight line across the mat and act at its end:
/// the knife (tool id 11) cuts the objects the line crosses, the stencil
/// bridge (28) cuts a gap of the bridge width along it, the ruler (19)
/// measures it, and the gradient tool (18) places the gradient fill of the
/// selected objects along it. While the button is held a dashed line follows
/// the pointer; Esc ends the drag as a release would (the stencil bridge
/// then cuts nothing).

#include "canvas/tools/Tool.h"
#include "canvas/tools/ToolSupport.h"

class CQN_VeskLineToolBase : public CQN_VeskToolUI
{
public:
    CQN_VeskLineToolBase(CQN_VeskToolHost& host, int dragKind) : CQN_VeskToolUI(host), dragKind_(dragKind) {}

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool Cancel() override;
    void PaintOverlay(CQN_DrawingContext& context) override;

protected:
    /// The line's end for the pointer: Shift turns it to 45-degree steps
    /// where the tool allows that.
    [[nodiscard]] virtual bool SnapsWithShift() const { return true; }
    /// Follows the pointer (after the line's end moved).
    virtual void DragUpdate() {}
    /// Acts on the line; `cancelled` for Esc.
    virtual void DragFinish(bool cancelled) = 0;
    /// Draws the line's feedback in canvas pixels.
    virtual void PaintLine(CQN_DrawingContext& context, const CQN_CanvasPoint& a, const CQN_CanvasPoint& b);

    [[nodiscard]] CQN_MatPoint Start() const;
    [[nodiscard]] CQN_MatPoint End() const;

private:
    int dragKind_;
};

class CQN_VeskToolUI_Cut : public CQN_VeskLineToolBase
{
public:
    explicit CQN_VeskToolUI_Cut(CQN_VeskToolHost& host) : CQN_VeskLineToolBase(host, DragKnife) {}

protected:
    void DragFinish(bool cancelled) override;
    void PaintLine(CQN_DrawingContext& context, const CQN_CanvasPoint& a, const CQN_CanvasPoint& b) override;
};

class CQN_VeskToolUI_StencilBridge : public CQN_VeskLineToolBase
{
public:
    explicit CQN_VeskToolUI_StencilBridge(CQN_VeskToolHost& host) : CQN_VeskLineToolBase(host, DragStencil) {}

protected:
    void DragFinish(bool cancelled) override;
    void PaintLine(CQN_DrawingContext& context, const CQN_CanvasPoint& a, const CQN_CanvasPoint& b) override;
};

class CQN_VeskToolUI_Ruler : public CQN_VeskLineToolBase
{
public:
    explicit CQN_VeskToolUI_Ruler(CQN_VeskToolHost& host) : CQN_VeskLineToolBase(host, DragLine) {}

protected:
    void DragUpdate() override;
    void DragFinish(bool) override { Host().ShowSelectionOverlay(true); }
};

class CQN_VeskToolUI_Gradient : public CQN_VeskLineToolBase
{
public:
    explicit CQN_VeskToolUI_Gradient(CQN_VeskToolHost& host) : CQN_VeskLineToolBase(host, DragLine) {}

protected:
    bool SnapsWithShift() const override { return false; }
    void DragFinish(bool cancelled) override;
};

/// The ruler's four texts for a line from start to end (inches) in a
/// document unit (0 inch, 1 mm, 2 cm; others without a unit text).
[[nodiscard]] CQN_VeskRulerReadout MeasureLine(const CQN_MatPoint& start, const CQN_MatPoint& end, int unit);
