#pragma once
/// Three tools draw by dragging and turn the stroke into geometry at the
/// release: the freehand pencil (tool id 14) makes a smoothed open path, the
/// brush (16) a filled shape of the area its nib painted, and the eraser
/// (17) removes the area it swept from the objects it touches (or, with
/// "Inverse", welds it into the top-most one). The brush and the eraser show
/// their nib's outline under the pointer.

#include "canvas/tools/Tool.h"
#include "canvas/tools/ToolSupport.h"

#include "model/freehand/ObjectShapeFreehand.h"

#include <memory>

class CQN_VeskToolUI_DrawFreehand : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;
    ~CQN_VeskToolUI_DrawFreehand() override;

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool Cancel() override;
    void PaintOverlay(CQN_DrawingContext& context) override;

protected:
    void DragUpdate(const CQN_CanvasPoint& point);
    void DragFinish();

private:
    std::unique_ptr<CQN_VeskObjectShapeFreehand> pending_;
};

/// The brush and the eraser: a nib stamped along the drag.
class CQN_VeskNibToolBase : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;
    ~CQN_VeskNibToolBase() override;

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool Cancel() override;
    void PaintOverlay(CQN_DrawingContext& context) override;

protected:
    /// A new pending stroke with the nib of the tool's options.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskObjectShapeFreehandBrush> NewStroke() const = 0;
    /// Turns the finished stroke into the design change.
    virtual void ApplyStroke(const CQN_VeskObjectShapeFreehandBrush& stroke) = 0;
    /// Whether the painted stamps show filled (brush, inverse eraser).
    [[nodiscard]] virtual bool PaintsStamps() const { return true; }

private:
    void DragFinish();

    std::unique_ptr<CQN_VeskObjectShapeFreehandBrush> pending_;
    CQN_MatPoint pointer_;
    bool pointerKnown_ = false;
};

class CQN_VeskToolUI_DrawBrush : public CQN_VeskNibToolBase
{
public:
    using CQN_VeskNibToolBase::CQN_VeskNibToolBase;

protected:
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShapeFreehandBrush> NewStroke() const override;
    void ApplyStroke(const CQN_VeskObjectShapeFreehandBrush& stroke) override;
};

class CQN_VeskToolUI_Erase : public CQN_VeskNibToolBase
{
public:
    using CQN_VeskNibToolBase::CQN_VeskNibToolBase;

protected:
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShapeFreehandBrush> NewStroke() const override;
    void ApplyStroke(const CQN_VeskObjectShapeFreehandBrush& stroke) override;
    bool PaintsStamps() const override;
};

/// Fills the page's erase and weld-into entries when nothing else has:
/// erasing removes the eraser's area from an object (its outlines cut open
/// unless closed paths are kept), welding unites a shape with an object.
void RegisterEraserPageOperations();
