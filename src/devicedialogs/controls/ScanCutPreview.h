#pragma once
/// The two views of the scan-and-cut dialog. `CQN_VeskControlScanCutPreview`
/// shows the sheet picture, zoomable and scrollable, with the four points the
/// user drags: the sheet's corners on the first page (a green outline with
/// red handles), the registration marks on the second (coloured crosses).
/// `CQN_VeskControlScanCutZoomPreview` shows the surroundings of the point
/// being dragged at one screen pixel per picture pixel.
///
/// The picture is copied once into a surface of its own; a repaint composes
/// it onto the view with one scaled paint, and a drag step repaints the zoom
/// view and the preview only. The dialog owns both controls and the points,
/// which the preview reads and writes. Interface thread only.

#include "regmarks/MarkSetBase.h"
#include "ui/controls/DrawnControl.h"

#include <array>
#include <functional>
#include <memory>

class CQN_Image;
struct PictureSurface;

/// The points the user places, in picture pixels, by corner: top-left,
/// top-right, bottom-left, bottom-right. Page 0 edits the corners, page 1
/// the marks.
struct CQN_VeskScanCutPoints
{
    int pageIndex = 0;
    std::array<MarkPoint, 4> corners{};
    std::array<MarkPoint, 4> marks{};
    [[nodiscard]] std::array<MarkPoint, 4>& Current() { return pageIndex == 0 ? corners : marks; }
};

class CQN_VeskControlScanCutZoomPreview : public CQN_ControlDrawn
{
public:
    CQN_VeskControlScanCutZoomPreview();
    ~CQN_VeskControlScanCutZoomPreview() override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    /// What it shows: the picture around the point, and the points.
    void Show(const PictureSurface* picture, const CQN_VeskScanCutPoints* points, MarkPoint centre);

private:
    const PictureSurface* picture_ = nullptr;
    const CQN_VeskScanCutPoints* points_ = nullptr;
    MarkPoint centre_;
};

class CQN_VeskControlScanCutPreview : public CQN_ControlDrawn
{
public:
    /// Zoom kinds.
    enum ZoomKind : int { FitWidth = 0, Actual = 1, Fit = 2, In = 3, Out = 4 };
    static constexpr double kMargin = 10;
    static constexpr double kHandle = 14;
    static constexpr double kMinimumZoom = 0.1;

    CQN_VeskControlScanCutPreview(CQN_VeskScanCutPoints& points, CQN_VeskControlScanCutZoomPreview& zoomView);
    ~CQN_VeskControlScanCutPreview() override;

    /// Takes a copy of the picture; none empties the view (black).
    void SetImage(const CQN_Image* image);
    void Zoom(int kind, double step);
    void SetScroll(double horizontal, double vertical);
    /// The scroll ranges after a zoom: the dialog sets its bars from them.
    std::function<void(double horizontalMax, double verticalMax)> onScrollRanges;

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnResize(int width, int height) override;

    [[nodiscard]] double GetZoom() const { return zoom_; }
    void SetZoom(double zoom) { zoom_ = zoom; }
    /// The corner index (0 top-left .. 3 bottom-right) a press at the view
    /// point would take; -1 for none. The order top-left, top-right,
    /// bottom-right, bottom-left decides between overlapping points.
    [[nodiscard]] int HitTest(double x, double y) const;
    /// Where the picture's top-left corner lands in a view of that size.
    void Origin(int width, int height, double& x, double& y) const;
    [[nodiscard]] int HeldPoint() const { return held_; }

private:
    void FitTo(int width, int height);
    void ReportRanges();

    CQN_VeskScanCutPoints& points_;
    CQN_VeskControlScanCutZoomPreview& zoomView_;
    std::unique_ptr<PictureSurface> picture_;
    double zoom_ = 1.0;
    double scrollX_ = 0, scrollY_ = 0;
    int viewWidth_ = 0, viewHeight_ = 0;
    bool fitPending_ = true;
    // The drag: the held point (-1 none), whether it moved, and the references.
    int held_ = -1;
    bool moved_ = false;
    double pressX_ = 0, pressY_ = 0;
    double lastX_ = 0, lastY_ = 0;        ///< the cursor at the last plain move
    MarkPoint lastPoint_;                 ///< the point at the last plain move
    double grabX_ = 0, grabY_ = 0;        ///< the grab position less the point
};
