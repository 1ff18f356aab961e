#pragma once
/// The two drawn controls of the Trace Image dialog.
///
/// CQN_VeskControlAutotrace4Palette shows the colours of the colour-layers
/// mode as a grid of 32-pixel swatches; a click switches a colour on or off
/// for the colour tracer (a struck-through swatch is off).
///
/// CQN_VeskControlAutotrace4Preview shows the picture being traced at a
/// zoom, with the prepared picture as a translucent layer over it, the crop
/// rectangle with its eight handles, the mask brush, the colour dropper and
/// the traced result on top. Coordinates: picture pixels inside, screen
/// pixels = picture pixels x zoom + origin.
///
/// Both read and write the dialog's state through CQN_VeskTraceViewState,
/// which the dialog owns; the preview owns its layers and the result it
/// shows. Interface thread.

#include "ui/controls/Scrolling.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

struct _cairo_surface;
class CQN_Image;
class CQN_VeskObject;

/// What the trace controls share with their dialog.
struct CQN_VeskTraceViewState
{
    /// Edit modes of the dialog's list.
    enum class EditMode : int { None = 0, Crop = 1, DrawMask = 2 };
    /// Left, top, right, bottom in pixels of the source picture; right and
    /// bottom exclusive.
    std::array<int, 4> crop{0, 0, 0, 0};
    EditMode editMode = EditMode::None;
    int brushSize = 1;
    bool eraseBrush = false;     ///< "Background": the brush takes the mask away
    bool cropDragged = false;    ///< a crop handle or the rectangle moved
    bool showNodes = false;
    CQN_Image* maskTarget = nullptr; ///< the 8-bit prepared picture the brush paints into
    const CQN_Image* palette = nullptr; ///< the quantised picture whose colour table is the palette
    std::array<std::uint8_t, 256>* colorEnabled = nullptr;
    /// The dropper: a colour (0x00BBGGRR) under the pointer (final false)
    /// or clicked (final true).
    std::function<void(std::uint32_t colour, bool final)> colorPicked;
    /// A timer that the dialog started on the preview ran out (a dialog has
    /// no timers of its own).
    std::function<void(int timerId)> timerRan;
};

class CQN_VeskControlAutotrace4Palette : public CQN_ControlScrollViewContent
{
public:
    static constexpr int kSwatch = 32;

    void SetState(CQN_VeskTraceViewState* state) { state_ = state; }
    void SetScrollBar(CQN_ControlScrollBar* bar) { bar_ = bar; }

    /// Takes a view size: columns and the scroll range follow.
    void Relayout(int width, int height);
    /// A click at client (x, y): a swatch under it switches on or off.
    /// Answers false: the click is not consumed.
    bool HitSwatch(int x, int y);
    /// Back to the first row (a new palette).
    void ScrollToTop();

    [[nodiscard]] int Columns() const { return columns_; }
    [[nodiscard]] int RowCount() const;
    [[nodiscard]] int PaletteSize() const;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnResize(int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    void GetContentSize(int& width, int& height) const override;

private:
    [[nodiscard]] int FirstRow() const;
    CQN_VeskTraceViewState* state_ = nullptr;
    CQN_ControlScrollBar* bar_ = nullptr;
    int viewWidth_ = 0, viewHeight_ = 0, columns_ = 0;
};

class CQN_VeskControlAutotrace4Preview : public CQN_ControlScrollViewContent
{
public:
    /// The tools the dialog sets.
    enum class Tool : int { None = 0, PickColor = 1, PaintMask = 3 };
    /// Zoom kinds of Zoom.
    enum ZoomKind : int { ZoomIn = 3, ZoomOut = 4 };
    /// What a drag moves.
    enum class Drag : int { None = 0, TopLeft = 3, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, Move = 11, Paint = 12 };
    static constexpr int kMargin = 10;
    static constexpr int kHandleSize = 8;
    static constexpr double kMinimumZoom = 0.1;

    CQN_VeskControlAutotrace4Preview();
    ~CQN_VeskControlAutotrace4Preview() override;
    CQN_VeskControlAutotrace4Preview(const CQN_VeskControlAutotrace4Preview&) = delete;
    CQN_VeskControlAutotrace4Preview& operator=(const CQN_VeskControlAutotrace4Preview&) = delete;

    void SetState(CQN_VeskTraceViewState* state) { state_ = state; }
    void SetScrollBars(CQN_ControlScrollBar* horizontal, CQN_ControlScrollBar* vertical);

    /// The picture at 1:1 under everything.
    void SetPicture(const CQN_Image& picture);
    /// The prepared picture over it: 8-bit pictures show their traced
    /// pixels green (pure green while a crop is set) and the rest white;
    /// the quantised colours of the colour-layers mode show as they are.
    void SetOverlay(const CQN_Image& prepared, bool pure);
    void ClearOverlay();
    /// The traced result shown over the picture, in picture pixels; null drops it.
    void SetResult(std::unique_ptr<CQN_VeskObject> result);
    [[nodiscard]] CQN_VeskObject* GetResult() const { return result_.get(); }

    void SetTool(Tool tool) { tool_ = tool; }
    [[nodiscard]] Tool GetTool() const { return tool_; }
    /// 0 to 1: how much of the source shows through the prepared picture.
    void SetSourceVisibility(double visibility);

    /// In or out by the step (never below kMinimumZoom), the scroll scaled.
    void Zoom(int kind, double step);
    /// The fitting zoom, scrolled to the start.
    void FitToView();
    [[nodiscard]] double FitZoom() const;
    [[nodiscard]] double GetZoom() const { return zoom_; }
    [[nodiscard]] int GetScrollX() const { return scrollX_; }
    [[nodiscard]] int GetScrollY() const { return scrollY_; }
    void SetScrollPosition(int x, int y);
    void Refresh() { (void)Invalidate(); }

    /// Screen to picture pixels, truncated.
    void ToPicture(int x, int y, int& px, int& py) const;
    /// The last rendering's origin: where picture pixel (0, 0) is drawn.
    void Origin(int& x, int& y) const;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnResize(int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    void OnTimer(int timerId) override;
    void GetContentSize(int& width, int& height) const override;

private:
    void PaintBrush(int px, int py);
    void PaintBrushLine(int fromX, int fromY, int toX, int toY);
    [[nodiscard]] int PictureWidth() const;
    [[nodiscard]] int PictureHeight() const;
    void UpdateScrollRanges();
    [[nodiscard]] int ViewWidth() const;
    [[nodiscard]] int ViewHeight() const;
    void PickAt(int x, int y, bool final);

    CQN_VeskTraceViewState* state_ = nullptr;
    CQN_ControlScrollBar* horizontalBar_ = nullptr;
    CQN_ControlScrollBar* verticalBar_ = nullptr;
    bool hasPicture_ = false;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    std::unique_ptr<CQN_Image> picture_;       ///< for the dropper, where the surface cannot serve it
    _cairo_surface* pictureSurface_ = nullptr; ///< the picture layer
    _cairo_surface* overlaySurface_ = nullptr; ///< the prepared picture, the picture's size
    std::unique_ptr<CQN_VeskObject> result_;
    Tool tool_ = Tool::None;
    double zoom_ = 1.0;
    double sourceVisibility_ = 1.0;
    int scrollX_ = 0, scrollY_ = 0;
    Drag drag_ = Drag::None;
    int grabX_ = 0, grabY_ = 0;
    int lastX_ = 0, lastY_ = 0;   ///< screen pixels of the last step
    int pressX_ = 0, pressY_ = 0;
    bool dragging_ = false;
    std::array<int, 4> brushBox_{0, 0, 0, 0};
};
