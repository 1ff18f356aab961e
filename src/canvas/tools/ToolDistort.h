#pragma once
/// The distort tool (tool id 10): bends the selection through a four-corner
/// perspective mapping. A dashed quadrilateral with a handle at each corner
/// stands around the selection; dragging a corner maps every selected object
/// from the selection's bounds onto the new quadrilateral, dragging a
/// selected object moves the whole quadrilateral. Everything from the first
/// corner or move press until the tool finishes is one undo step "Distort".
/// Clicks select, a drag over empty mat selects by rectangle, and the arrow
/// keys nudge.

#include "canvas/tools/Tool.h"
#include "canvas/tools/ToolSupport.h"

#include "foundation/geometry/Matrix.h"

#include <array>
#include <memory>

class CQN_VeskObject;

class CQN_VeskToolUI_Distort : public CQN_VeskToolUI
{
public:
    using CQN_VeskToolUI::CQN_VeskToolUI;
    ~CQN_VeskToolUI_Distort() override;

    void Finish() override;
    [[nodiscard]] const CQN_UndoAction_Vesk* GetOpenStep() const override
    {
        return distortActive_ ? distortAction_.get() : nullptr;
    }
    void Activate() override;
    bool OnMouseDown(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseMove(const CQN_CanvasPoint& point, unsigned keys) override;
    bool OnMouseUp(const CQN_CanvasPoint& point, unsigned keys) override;
    bool Cancel() override;
    bool OnArrowLeft() override { return Nudge(-1, 0); }
    bool OnArrowRight() override { return Nudge(1, 0); }
    bool OnArrowUp() override { return Nudge(0, -1); }
    bool OnArrowDown() override { return Nudge(0, 1); }
    void PaintOverlay(CQN_DrawingContext& context) override;

    /// The corners in the order top-left, top-right, bottom-right, bottom-left.
    enum Corner : int { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };
    using Corners = std::array<CQN_MatPoint, 4>;
    /// Takes the frame from the selection's bounds (not while a run is open).
    /// The canvas calls it when the tool becomes current and on each redraw,
    /// so the frame follows a selection changed elsewhere (an Undo, the
    /// Layers panel).
    void SetUpFrame();
    [[nodiscard]] const Corners& GetCorners() const { return corners_; }
    /// The corner under the pointer (an index into the corners), or -1.
    [[nodiscard]] int GetHoveredCorner() const { return hoveredCorner_; }
    /// The side of a corner handle, device pixels.
    static constexpr int kHandleSize = 8;
    /// Whether the corners make a convex quadrilateral, turning either way.
    [[nodiscard]] static bool IsFrameConvex(const Corners& corners);
    /// The projective mapping of the source rectangle (x0, y0, width, height;
    /// internal units) onto the corners (inches); false when it does not
    /// exist (no width or height, a degenerate frame, or values that are not
    /// finite).
    [[nodiscard]] static bool DistortionMatrix(const double source[4], const Corners& corners,
                                               CQN_Matrix& out);

private:
    [[nodiscard]] int HitCorner(const CQN_CanvasPoint& point) const;
    [[nodiscard]] CQN_VeskObject* FindObject(double x, double y) const;
    void StartDistortRun();
    void ApplyDistortion();
    void FinishDistortDrag();
    void MoveCorner(int corner, const CQN_MatPoint& to);
    bool Nudge(int dx, int dy);

    Corners corners_{};
    double source_[4] = {0, 0, 0, 0}; ///< left, top, width, height, inches
    bool distortActive_ = false;
    int hoveredCorner_ = -1;
    std::unique_ptr<CQN_UndoAction_Vesk> distortAction_;
};
