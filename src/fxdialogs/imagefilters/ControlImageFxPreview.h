#pragma once
/// The preview of the image filter dialogs: the pictures that the dialog's
/// image effect filtered, drawn at their mat positions inside the union of
/// their bounds, zoomable (in and out by steps, or fitted) and panned with
/// the mouse or the dialog's scroll bars. The image effect draws the
/// pictures; the control only sets up the view.
///
/// In crop mode (the owner's crop record switched on) the view shows the
/// owner's picture with the crop rectangle over it: the parts outside are
/// veiled, eight handles move its corners and edges, and a drag inside it
/// moves it whole. The image filter dialogs leave crop mode off.
///
/// The dialog owns the control, its scroll bars, the image effect and the
/// crop record; the control borrows all four. Positions: the content
/// rectangle is in internal units (1/96 inch), or in the picture's pixels
/// once a crop drag has taken the owner's picture as content; zoom is screen
/// pixels per content unit; scroll positions are screen pixels. Interface
/// thread.

#include "model/path/Bounds.h"
#include "ui/controls/Scrolling.h"

class CQN_Image;
class CQN_VeskImageFx;

/// The owner's crop: whether crop mode is on, the picture cropped, and the
/// rectangle kept, in the picture's pixels.
struct CQN_VeskImageFxCrop
{
    bool enabled = false;
    const CQN_Image* image = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool changed = false; ///< set when a crop drag takes hold
};

class CQN_VeskControlImageFxPreview : public CQN_ControlScrollViewContent
{
public:
    /// Kinds of SetZoom.
    enum ZoomKind : int { ZoomFit = 2, ZoomIn = 3, ZoomOut = 4 };
    static constexpr double kMinimumZoom = 0.1;
    static constexpr int kPanDeadZone = 5; ///< a drag pans once it has gone further
    static constexpr int kCropDeadZone = 4; ///< a crop drag takes hold at this distance
    static constexpr int kHandleSize = 8;   ///< side of a crop handle in screen pixels
    static constexpr int kCropMargin = 10;  ///< pixels around the owner's picture

    /// What a held mouse button is doing; the handles run clockwise from
    /// the top-left corner.
    enum class DragState : int {
        Idle = 0,
        PanPending = 1,
        Panning = 2,
        TopLeft = 3,
        TopMiddle = 4,
        TopRight = 5,
        RightMiddle = 6,
        BottomRight = 7,
        BottomMiddle = 8,
        BottomLeft = 9,
        LeftMiddle = 10,
        MovingCrop = 11,
    };

    void SetEffect(CQN_VeskImageFx* effect) { effect_ = effect; }
    void SetCrop(CQN_VeskImageFxCrop* crop) { crop_ = crop; }
    void SetScrollBars(CQN_ControlScrollBar* horizontal, CQN_ControlScrollBar* vertical);

    /// Takes the content from the effect's pictures, scrolls to the start
    /// and fits the zoom.
    void ZoomToFit();
    /// In and out by the step (never below kMinimumZoom), the scroll
    /// position scaled with the zoom; or fitted with the scroll reset.
    void SetZoom(int kind, double step = 0.1);
    /// From the dialog's scroll bars.
    void SetScrollPosition(int x, int y);
    /// Draws again with the effect's latest pictures.
    void Render();

    [[nodiscard]] double GetZoom() const { return zoom_; }
    [[nodiscard]] int GetScrollX() const { return scrollX_; }
    [[nodiscard]] int GetScrollY() const { return scrollY_; }
    [[nodiscard]] const CQN_VeskBounds& GetContent() const { return content_; }
    /// The zoom at which the content and its margins fill the view, less 0.02.
    [[nodiscard]] double FitZoom() const;
    [[nodiscard]] DragState GetDragState() const { return drag_; }
    /// Whether the crop drag under way has moved far enough to count.
    [[nodiscard]] bool IsDragStarted() const { return dragStarted_; }

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnResize(int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnRightMouseUp(int x, int y, unsigned keys) override;
    void GetContentSize(int& width, int& height) const override;

private:
    void UpdateScrollRanges();
    [[nodiscard]] int ViewWidth() const;
    [[nodiscard]] int ViewHeight() const;
    [[nodiscard]] bool Cropping() const { return crop_ != nullptr && crop_->enabled; }
    /// Screen position of the content's top-left corner in a view of that size.
    void Origin(int width, int height, int& x, int& y) const;
    /// The screen point in content units, exact or truncated to whole units.
    void ToContent(int x, int y, double& cx, double& cy) const;
    void ToContent(int x, int y, int& cx, int& cy) const;
    bool OnCropMouseDown(int x, int y);
    void OnCropMouseMove(int x, int y);
    void DrawCrop(CQN_DrawingContext& context) const;

    CQN_VeskImageFx* effect_ = nullptr;
    CQN_VeskImageFxCrop* crop_ = nullptr;
    CQN_ControlScrollBar* horizontalBar_ = nullptr;
    CQN_ControlScrollBar* verticalBar_ = nullptr;
    CQN_VeskBounds content_{0, 0, 0, 0};
    double zoom_ = 1.0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    /// Pixels around the content. The filtered pictures fill the view without
    /// any; the owner's picture gets kCropMargin once a crop drag takes it.
    int margin_ = 0;
    DragState drag_ = DragState::Idle;
    bool dragStarted_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
    /// Between the pressed point and the grabbed handle, in content units.
    int grabX_ = 0;
    int grabY_ = 0;
};
