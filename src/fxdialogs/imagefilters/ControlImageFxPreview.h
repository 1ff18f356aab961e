#pragma once
/// The preview of the image filter dialogs: the pictures that the dialog's
/// image effect filtered, drawn at their mat positions inside the union of
/// their bounds, zoomable (in and out by steps, or fitted) and panned with
/// the mouse or the dialog's scroll bars. The image effect draws the
/// pictures; the control only sets up the view.
///
/// The dialog owns the control, its scroll bars and the image effect; the
/// control borrows all three. Positions: the content rectangle is in
/// internal units (1/96 inch); zoom is screen pixels per internal unit;
/// scroll positions are screen pixels. Interface thread.

#include "model/path/Bounds.h"
#include "ui/controls/Scrolling.h"

class CQN_VeskImageFx;

class CQN_VeskControlImageFxPreview : public CQN_ControlScrollViewContent
{
public:
    /// Kinds of SetZoom.
    enum ZoomKind : int { ZoomFit = 2, ZoomIn = 3, ZoomOut = 4 };
    static constexpr double kMinimumZoom = 0.1;
    static constexpr int kPanDeadZone = 5; ///< a drag pans once it has gone further

    void SetEffect(CQN_VeskImageFx* effect) { effect_ = effect; }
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

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnResize(int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    void GetContentSize(int& width, int& height) const override;

private:
    enum class Drag { Idle, Pending, Panning };
    void UpdateScrollRanges();
    [[nodiscard]] int ViewWidth() const;
    [[nodiscard]] int ViewHeight() const;

    CQN_VeskImageFx* effect_ = nullptr;
    CQN_ControlScrollBar* horizontalBar_ = nullptr;
    CQN_ControlScrollBar* verticalBar_ = nullptr;
    CQN_VeskBounds content_{0, 0, 0, 0};
    double zoom_ = 1.0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    /// Pixels around the content. The filtered pictures fill the view without
    /// any; a margin belongs to cropping the owner's picture, which the image
    /// filter dialogs do not offer.
    int margin_ = 0;
    Drag drag_ = Drag::Idle;
    int pressX_ = 0;
    int pressY_ = 0;
};
