#pragma once
/// The tools that pick from the design without drawing: the lasso (tool id
/// 15) selects the objects inside a freehand loop (with Shift, those its
/// line crosses); the eyedropper (13) copies the fill and stroke of the
/// clicked object to the selection and the style of new shapes, as one undo
/// step "Fill/Stroke"; the replace-colour dropper (31) loads the clicked
/// object's fill into the replace-colour option bar.

#include "canvas/tools/Tool.h"

#include "model/freehand/ObjectShapeFreehand.h"

#include <memory>

class CQN_VeskObject;

class CQN_VeskToolUI_SelectLasso : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;
    ~CQN_VeskToolUI_SelectLasso() override;

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool Cancel() override;
    void PaintOverlay(CQN_DrawingContext& context) override;

private:
    void DragFinish(bool touching);

    std::unique_ptr<CQN_VeskObjectShapeFreehandLasso> lasso_;
};

/// The eyedropper and the replace-colour dropper.
class CQN_VeskDropperToolBase : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;

    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;

    /// The object whose appearance the point hits exactly (top-most visible
    /// and unlocked), or null.
    [[nodiscard]] CQN_VeskObject* FindTarget(double x, double y) const;

protected:
    /// A pick at a mat point; `apply` at the release.
    virtual void Pick(double x, double y, bool apply) = 0;
};

class CQN_VeskToolUI_EyeDropper : public CQN_VeskDropperToolBase
{
public:
    using CQN_VeskDropperToolBase::CQN_VeskDropperToolBase;
    /// Shows (preview) or applies (at the release) the appearance of the
    /// object under the mat point, by "dropper_sample".
    void PickAppearance(double x, double y, bool apply);

protected:
    void Pick(double x, double y, bool apply) override { PickAppearance(x, y, apply); }
};

class CQN_VeskToolUI_ReplaceColor : public CQN_VeskDropperToolBase
{
public:
    using CQN_VeskDropperToolBase::CQN_VeskDropperToolBase;
    /// Loads the fill of the object under the mat point into the
    /// replace-colour option bar; every pick does, there is no preview.
    void PickReplaceColor(double x, double y);

protected:
    void Pick(double x, double y, bool) override { PickReplaceColor(x, y); }
};
