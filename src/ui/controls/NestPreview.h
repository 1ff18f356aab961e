#pragma once
/// The nest effect's picture of its result: the current document's mat as a
/// white sheet on grey, the nested shapes on it, and inch rulers along the
/// top and left edges. It is the content of a scroll view and zooms.
///
/// Frames: content units are internal units (96 to the inch) with the mat's
/// top-left at 96 x (matOffsetX, matOffsetY); view pixels = margin + content
/// units x zoom - scroll position. The rulers count whole inches from the
/// mat's top-left corner, whatever the document's unit.
///
/// The nest dialog owns the preview, its scroll view and bars, and borrows
/// it the document and the nested objects, which stay alive while shown.
/// Interface thread only.

#include <vector>

#include "ui/controls/ScrollablePreviews.h"

class CQN_VeskDocument;

/// The mat as the document shows it, inches: orientation 1 puts the second
/// dimension across.
void GetShownMatSize(const CQN_VeskDocument& document, double& width, double& height);

class CQN_VeskControlFxNestPreview : public CQN_ControlScrollViewContent
{
public:
    /// Render modes.
    static constexpr unsigned kKeepZoom = 0x2; ///< a new view size keeps the zoom

    CQN_VeskControlFxNestPreview();
    ~CQN_VeskControlFxNestPreview() override;

    /// The document whose mat is shown (borrowed; null: a 12 x 12 inch mat).
    void SetDocument(const CQN_VeskDocument* document) { document_ = document; }

    bool Subclass() override;
    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    void Redraw(bool flag) override;
    /// The view changed size: keeps the zoom.
    void ContentHook(long a, long b, long c) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnResize(int width, int height) override;
    /// Scrolls the view, sideways with Shift.
    bool OnWheelTurned(int delta, unsigned keys) override { return ScrollHostByWheel(delta, keys); }

    /// Takes a new view size into account (mode kKeepZoom keeps the zoom,
    /// else the mat and the inch before it fill the width) and repaints.
    void Render(unsigned mode);
    /// Zooms by mode (PreviewZoomMode) and scrolls the host.
    void Zoom(PreviewZoomMode mode, double step);
    [[nodiscard]] double ComputeZoom(PreviewZoomMode mode, int& x, int& y) const;
    /// The shown mat, inches; answers the content rectangle at zoom 1.
    CQN_IntRect SetMatSize(double width, double height);
    /// The inch rulers along the rectangle's top and left edges.
    void DrawRulers(CQN_DrawingContext& context, const CQN_IntRect& rect) const;

    /// The objects shown, in drawing order (borrowed).
    std::vector<CQN_VeskObject*> nestedObjects;

    [[nodiscard]] double GetZoom() const { return zoom_; }
    [[nodiscard]] double GetMatWidth() const { return matWidth_; }
    [[nodiscard]] double GetMatHeight() const { return matHeight_; }
    /// The mat in content units.
    [[nodiscard]] const CQN_IntRect& GetMatBox() const { return matBox_; }
    /// The ruler numbers of the last painting, left to right and top down.
    [[nodiscard]] const std::vector<int>& GetTopRulerLabels() const { return topLabels_; }
    [[nodiscard]] const std::vector<int>& GetLeftRulerLabels() const { return leftLabels_; }

    int marginX = 20, marginY = 20;
    int rulerSize = 16;
    double matOffsetX = 1.0, matOffsetY = 1.0;

private:
    void UpdateMatFromDocument();
    /// A new view size: the mat again and, unless kKeepZoom, the width fit.
    void AdoptViewSize(int width, int height, unsigned mode);
    [[nodiscard]] double FitMatZoom() const;
    [[nodiscard]] double FitWidthZoom() const;
    void DrawNestedObjects(CQN_DrawingContext& context) const;

    const CQN_VeskDocument* document_ = nullptr;
    double zoom_ = 1.0;
    double matWidth_ = 12, matHeight_ = 12;
    CQN_IntRect matBox_{96, 96, 96 + 1152, 96 + 1152};
    int viewWidth_ = 0, viewHeight_ = 0;
    mutable std::vector<int> topLabels_, leftLabels_;
};
