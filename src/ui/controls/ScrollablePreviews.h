#pragma once
/// Zoomable pictures of design objects inside a scroll view.
///
/// CQN_VeskControlObjectPreviewScrollable shows either the objects alone,
/// framed by a quarter-inch margin, or a whole sheet (a page of a given size,
/// half an inch of margin, a drop shadow) with the objects at their page
/// positions. The template preview dialog shows pages on sheets with it; the
/// import dialog shows the file's objects.
/// CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable adds a draggable
/// mirror axis: a dark translucent band covers the side of the axis that the
/// mirror mode gives away, and dragging the axis reports its new position.
///
/// Frames: content units are internal units (96 to the inch) with the
/// content box at the origin; pixels of the view = (content units + margin
/// units) x zoom - scroll position. Object bounds and axes are inches.
///
/// The host dialog owns the preview, its scroll view and the bars, and
/// connects them (SetHost). The objects belong to the caller, who keeps the
/// list and its objects alive until the next SetObjects. Interface thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry/Point.h"
#include "model/path/Bounds.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Event.h"

class CQN_VeskObject;

/// How Zoom and ComputeZoom choose the zoom.
enum class PreviewZoomMode : int {
    FitWidth = 0,   ///< the content and its margins fill the width
    FitObjects = 1, ///< the objects' box fills the view
    FitAll = 2,     ///< everything in view, scrolled to the origin
    ZoomIn = 3,     ///< by the step
    ZoomOut = 4,    ///< by the step, never below 0.1
    Actual = 5,     ///< one pixel per internal unit, at the origin
};

/// A fit that leaves a little room at the far edges: the fit less 0.02, or
/// half the fit where that would come near zero (a large sheet in a small
/// view), so the zoom stays positive.
[[nodiscard]] double FitZoomWithRoom(double fit);

class CQN_VeskControlObjectPreviewScrollable : public CQN_ControlScrollViewContent
{
public:
    /// Display flags of SetObjects.
    static constexpr unsigned kInchGrid = 0x4;  ///< a one-inch grid over the content
    static constexpr unsigned kSheetMode = 0x8; ///< the sheet of SetSheetSize with the objects on it
    static constexpr double kMinimumZoom = 0.1;
    /// Pixels one arrow click on the bars of a preview's view moves.
    static constexpr int kBarLineStep = 20;

    CQN_VeskControlObjectPreviewScrollable();
    ~CQN_VeskControlObjectPreviewScrollable() override;

    bool Subclass() override;
    /// Only the flag: the window keeps taking the focus and clicks.
    bool Enable(bool enable) override;
    [[nodiscard]] bool IsInteractive() const { return interactive_; }

    // --- scroll view protocol ----------------------------------------------------
    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    void Redraw(bool flag) override;
    void ContentHook(long a, long b, long c) override;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnResize(int width, int height) override;
    /// Scrolls the view, sideways with Shift.
    bool OnWheelTurned(int delta, unsigned keys) override { return ScrollHostByWheel(delta, keys); }

    // --- what the dialog calls ----------------------------------------------------
    /// Shows the list's objects (null keeps the previous ones) with display
    /// flags; in sheet mode fits everything, otherwise fits the objects' box
    /// and scrolls to it.
    bool SetObjects(const std::vector<CQN_VeskObject*>* list, unsigned displayFlags);
    /// A white picture until the next SetObjects.
    bool ClearPreview();
    /// The sheet of sheet mode, inches; call before SetObjects.
    void SetSheetSize(double width, double height);
    /// Zooms by mode (step for ZoomIn and ZoomOut) and scrolls the host.
    void Zoom(PreviewZoomMode mode, double step);
    /// The zoom of a mode and the scroll position that goes with it (x and y
    /// are the current position on entry).
    [[nodiscard]] double ComputeZoom(PreviewZoomMode mode, int& x, int& y) const;
    /// Panning with the pointer: the anchor, then each new pointer position.
    void SetDragAnchor(int x, int y);
    bool DragTo(int x, int y);

    /// The objects' joint size and top-left corner, inches (1 x 1 and 0, 0
    /// without objects), and the union of their bounds in inches.
    void GetObjectsSize(double& width, double& height) const;
    void GetObjectsOrigin(double& x, double& y) const;
    void GetObjectsBounds(CQN_VeskBounds& bounds) const;

    /// The zoom that shows the content box and its margins whole.
    [[nodiscard]] double FitAllZoom() const;
    [[nodiscard]] double GetZoom() const { return zoom_; }
    [[nodiscard]] unsigned GetDisplayFlags() const { return displayFlags_; }
    [[nodiscard]] bool IsSheetMode() const { return (displayFlags_ & kSheetMode) != 0; }
    [[nodiscard]] bool HasObjects() const { return objects_ != nullptr && !objects_->empty(); }
    /// The content box in internal units: (0, 0, 96 x width, 96 x height).
    [[nodiscard]] const CQN_IntRect& GetContentBox() const { return contentBox_; }
    [[nodiscard]] double GetMarginInches() const { return margin_; }
    [[nodiscard]] int GetMarginUnits() const { return marginUnits_; }
    [[nodiscard]] const CQN_VeskBounds& GetBounds() const { return objectBounds_; }
    [[nodiscard]] int GetViewWidth() const { return viewWidth_; }
    [[nodiscard]] int GetViewHeight() const { return viewHeight_; }
    /// How many times the picture was drawn.
    [[nodiscard]] int GetRenderCount() const { return renderCount_; }

protected:
    /// The content size in inches: the sheet, the objects' box, else 1 x 1.
    void ContentInches(double& width, double& height) const;
    void SetContentBox(double width, double height);
    /// The box fit of the objects with their margins, and its scroll position.
    [[nodiscard]] double ObjectsBoxZoom(int& x, int& y) const;
    /// Stores the client size.
    void MeasureView();
    /// The pointer at client (x, y) in inches of the objects' frame.
    void PointerInches(int x, int y, double& px, double& py) const;
    /// Draws over the objects in content units; the mirror band.
    virtual void DrawOverlay(CQN_DrawingContext& /*context*/) {}
    void DrawObjectList(CQN_DrawingContext& context) const;
    void DrawSheet(CQN_DrawingContext& context, const CQN_IntRect& box) const;
    void DrawInchGrid(CQN_DrawingContext& context, const CQN_IntRect& box) const;

    const std::vector<CQN_VeskObject*>* objects_ = nullptr;
    CQN_VeskBounds objectBounds_{0, 0, 0, 0};
    double zoom_ = 1.0;

private:
    unsigned displayFlags_ = 0;
    double sheetWidth_ = 8.5, sheetHeight_ = 11;
    double margin_ = 0.25;
    double contentWidth_ = 1, contentHeight_ = 1;
    CQN_IntRect contentBox_{0, 0, 96, 96};
    int marginUnits_ = 24;
    int viewWidth_ = 0, viewHeight_ = 0;
    int anchorX_ = 0, anchorY_ = 0;
    bool interactive_ = true;
    bool cleared_ = false;
    int renderCount_ = 0;
};

/// Where the mirror axis lies and which side the band covers.
enum class MirrorMode : int {
    VerticalBandRight = 0,   ///< vertical axis, band to its right
    VerticalBandLeft = 1,    ///< vertical axis, band to its left
    HorizontalBandBelow = 2, ///< horizontal axis, band below it
    HorizontalBandAbove = 3, ///< horizontal axis, band above it
};

class CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable : public CQN_VeskControlObjectPreviewScrollable
{
public:
    CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable();
    ~CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable() override;

    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;

    /// As the base, then the bands anew, the axes through the middle of the
    /// objects, the objects' box fitted and the band placed.
    bool SetObjects(const std::vector<CQN_VeskObject*>* list, unsigned displayFlags);
    void SetMirrorMode(MirrorMode mode);
    /// The axes in inches; an unchanged value draws nothing.
    void SetAxisX(double x);
    void SetAxisY(double y);
    /// The axis as a line reaching 10 inches past the objects, inches; an
    /// axis on the objects' edge lies 10 inches outside it.
    void GetAxisLine(CQN_Point& start, CQN_Point& end) const;

    [[nodiscard]] MirrorMode GetMirrorMode() const { return mirrorMode_; }
    [[nodiscard]] double GetAxisX() const { return axisX_; }
    [[nodiscard]] double GetAxisY() const { return axisY_; }
    /// The band shown now (null before SetObjects).
    [[nodiscard]] const CQN_VeskObject* GetBand() const;
    [[nodiscard]] bool IsDragging() const { return pressState_ == PressState::Dragging; }

    /// A drag moved the axis: the vertical axis's x (first) or the
    /// horizontal axis's y (second), inches.
    struct AxisMove
    {
        bool vertical = true;
        double position = 0;
    };
    TQN_UiEvent<AxisMove> axisMoved;

protected:
    void DrawOverlay(CQN_DrawingContext& context) override;

private:
    enum class PressState : int { Idle = 0, Pressed = 1, Dragging = 2 };
    [[nodiscard]] bool UsesVerticalAxis() const;
    void PlaceBand();

    double axisX_ = 0, axisY_ = 0;
    MirrorMode mirrorMode_ = MirrorMode::VerticalBandRight;
    std::unique_ptr<CQN_VeskObject> verticalBand_, horizontalBand_;
    PressState pressState_ = PressState::Idle;
    int pressX_ = 0, pressY_ = 0;
    double grabOffsetX_ = 0, grabOffsetY_ = 0;
};
