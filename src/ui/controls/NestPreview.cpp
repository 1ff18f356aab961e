// The nest effect's preview: the mat, the nested shapes and inch rulers.
#include "ui/controls/NestPreview.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "document/Document.h"
#include "foundation/text/WideString.h"
#include "model/object/Object.h"
#include "ui/core/GdiText.h"
#include "ui/preview/PreviewObjects.h"
#include "ui/preview/RulerLabels.h"

namespace {
// Content units per inch, so a 12 inch mat is 1152 units wide whatever the zoom.
constexpr double kUnits = 96.0;
/// Stroke, fill and children, with strokes one view pixel wide: the nested
/// shapes are outlines, and at the fitted zooms (about a tenth) a stroke of
/// its own width would all but vanish.
constexpr std::uint32_t kObjectFlags = DrawStroke | DrawFill | DrawChildren | DrawHairline;
constexpr std::uint32_t kField = 0x00777777;
constexpr std::uint32_t kMat = 0x00FFFFFF;
constexpr std::uint32_t kRuler = 0x00DDDDDD;
constexpr int kRulerPoints = 8;
/// Room kept beside the mat when it is fitted, pixels.
constexpr int kFitRoom = 10;

/// Space kept between neighbouring ruler numbers, pixels.
constexpr double kLabelGap = 3;

// Lower limit for the computed zooms. NaN, infinity, zero and negative values all become 1e-4, so
// the result can be divided by and handed to cairo_scale. A view narrower than its two margins
// gives such a negative value in FitWidthZoom.
double Positive(double zoom) { return std::isfinite(zoom) && zoom > 1e-4 ? zoom : 1e-4; }

} // namespace

void GetShownMatSize(const CQN_VeskDocument& document, double& width, double& height)
{
    // The document holds the mat in thousandths of an inch, so 12000 becomes 12.0. A vertical
    // orientation swaps the two dimensions here and nowhere else in the preview.
    const bool across = document.orientation == MatOrientation::Vertical;
    width = (across ? document.mat_hu : document.mat_wu) / 1000.0;
    height = (across ? document.mat_wu : document.mat_hu) / 1000.0;
}

CQN_VeskControlFxNestPreview::CQN_VeskControlFxNestPreview() = default;
CQN_VeskControlFxNestPreview::~CQN_VeskControlFxNestPreview() = default;

CQN_IntRect CQN_VeskControlFxNestPreview::SetMatSize(double width, double height)
{
    matWidth_ = width;
    matHeight_ = height;
    // Edges are truncated to whole content units. With the default offset of one inch, a 12 x 12
    // mat gives the box 96, 96, 1248, 1248.
    const int left = static_cast<int>(kUnits * matOffsetX), top = static_cast<int>(kUnits * matOffsetY);
    matBox_ = {left, top, left + static_cast<int>(kUnits * width), top + static_cast<int>(kUnits * height)};
    return {0, 0, static_cast<int>(2 * marginX + kUnits * width), static_cast<int>(2 * marginY + kUnits * height)};
}

void CQN_VeskControlFxNestPreview::UpdateMatFromDocument()
{
    double width = 12, height = 12;
    if (document_ != nullptr)
        GetShownMatSize(*document_, width, height);
    (void)SetMatSize(width, height);
}

double CQN_VeskControlFxNestPreview::FitMatZoom() const
{
    // The smaller ratio wins, so the whole mat shows. A 400 x 300 view and a 12 inch square mat
    // pass min(270 / 1152, 370 / 1152), about 0.234. The lower bound of 1 keeps an empty mat box
    // from dividing by zero.
    return FitZoomWithRoom(std::min((viewHeight_ - marginY - kFitRoom) / static_cast<double>(std::max(1, matBox_.Height())),
                                    (viewWidth_ - marginX - kFitRoom) / static_cast<double>(std::max(1, matBox_.Width()))));
}

double CQN_VeskControlFxNestPreview::FitWidthZoom() const
{
    // The inch before the mat counts as content here: a 664 pixel view gives (664 - 40) / (1152 +
    // 96) = 0.5 for a 12 inch mat.
    return Positive((viewWidth_ - 2 * marginX) / (matBox_.Width() + kUnits * matOffsetX));
}

bool CQN_VeskControlFxNestPreview::Subclass()
{
    if (!CQN_ControlScrollViewContent::Subclass())
        return false;
    (void)GetSize(viewWidth_, viewHeight_);
    // FitMatZoom reads both the view size and matBox_, so the size is fetched and the mat measured
    // before the zoom is set.
    UpdateMatFromDocument();
    zoom_ = FitMatZoom();
    return true;
}

void CQN_VeskControlFxNestPreview::GetContentSize(int& width, int& height) const
{
    // Margins stay in pixels while the mat and its offset scale. At zoom 0.5 a 12 inch mat needs
    // 576 + 40 + 48 = 664 pixels, exactly the view width from which FitWidthZoom derives 0.5.
    width = static_cast<int>(matBox_.Width() * zoom_ + 2 * marginX + zoom_ * kUnits * matOffsetX);
    height = static_cast<int>(matBox_.Height() * zoom_ + 2 * marginY + zoom_ * kUnits * matOffsetY);
}

void CQN_VeskControlFxNestPreview::ScrollTo(int x, int y)
{
    // The scroll position is kept by the host, and painting reads it back from there, so it has to
    // be set before Render.
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(x, y);
    Render(0);
}

void CQN_VeskControlFxNestPreview::Redraw(bool /*flag*/) { Render(0); }

void CQN_VeskControlFxNestPreview::ContentHook(long /*a*/, long /*b*/, long /*c*/) { Render(kKeepZoom); }

bool CQN_VeskControlFxNestPreview::OnResize(int /*width*/, int /*height*/)
{
    // The new size is taken at the next rendering, which decides about the zoom.
    Invalidate();
    return true;
}

void CQN_VeskControlFxNestPreview::AdoptViewSize(int width, int height, unsigned mode)
{
    // An unchanged size leaves at once, so a zoom the user has chosen survives ordinary repaints.
    if (width == viewWidth_ && height == viewHeight_)
        return;
    viewWidth_ = width;
    viewHeight_ = height;
    // The mat is measured first because FitWidthZoom divides by the width of matBox_.
    UpdateMatFromDocument();
    if ((mode & kKeepZoom) == 0)
        zoom_ = FitWidthZoom();
}

void CQN_VeskControlFxNestPreview::Render(unsigned mode)
{
    int width = 0, height = 0;
    // Without a host, or when the size is unchanged or cannot be read, control falls through to
    // the plain Invalidate below.
    if (GetSize(width, height) && (width != viewWidth_ || height != viewHeight_)) {
        AdoptViewSize(width, height, mode);
        // The bars' ranges follow the new zoom; the host then repaints.
        if (CQN_ControlScrollView* host = GetHost()) {
            int x = 0, y = 0;
            GetHostScrollPosition(x, y);
            host->UpdateScrollBars(x, y);
            return;
        }
    }
    Invalidate();
}

double CQN_VeskControlFxNestPreview::ComputeZoom(PreviewZoomMode mode, int& x, int& y) const
{
    // Scrolls to the mat's top-left corner. At zoom 0.5 an offset of one inch gives 48 pixels,
    // which puts the corner exactly at the margin.
    const auto atMat = [&](double zoom) {
        x = static_cast<int>(kUnits * matOffsetX * zoom);
        y = static_cast<int>(kUnits * matOffsetY * zoom);
        return zoom;
    };
    switch (mode) {
    // x and y are left as the caller passed them, so fitting the width keeps the scroll position.
    case PreviewZoomMode::FitWidth: return FitWidthZoom();
    case PreviewZoomMode::FitObjects: {
        CQN_VeskBounds box;
        // The comparisons are negated so that a NaN bound fails them too. A box without width or
        // height also goes to the mat, which avoids a division by zero below.
        if (nestedObjects.empty() || !GetObjectsBoundsInches(nestedObjects, box) || !(box.x1 > box.x0) ||
            !(box.y1 > box.y0))
            return atMat(FitMatZoom()); // nothing to fit: the mat
        // For objects 4 x 2 inches in a 424 x 424 view, the height allows 384 / 192 = 2 and the
        // width 384 / 384 = 1, so the zoom is 1.
        const double zoom = Positive(std::min((viewHeight_ - 2 * marginY) / ((box.y1 - box.y0) * kUnits),
                                              (viewWidth_ - 2 * marginX) / ((box.x1 - box.x0) * kUnits)));
        // Object bounds count from the mat's corner, so the mat offset is added. A box starting at
        // 2 inches scrolls to 192 + 96 = 288 at zoom 1, which leaves its left edge at the margin.
        x = static_cast<int>(kUnits * box.x0 * zoom + kUnits * matOffsetX * zoom);
        y = static_cast<int>(kUnits * box.y0 * zoom + kUnits * matOffsetY * zoom);
        return zoom;
    }
    case PreviewZoomMode::FitAll: return atMat(FitMatZoom());
    case PreviewZoomMode::Actual: x = y = 0; return 1.0;
    default: return 1.0;
    }
}

void CQN_VeskControlFxNestPreview::Zoom(PreviewZoomMode mode, double step)
{
    int x = 0, y = 0;
    GetHostScrollPosition(x, y);
    if (mode == PreviewZoomMode::ZoomIn || mode == PreviewZoomMode::ZoomOut) {
        const double old = zoom_;
        zoom_ = mode == PreviewZoomMode::ZoomIn ? zoom_ + step
                                                : std::max(CQN_VeskControlObjectPreviewScrollable::kMinimumZoom, zoom_ - step);
        zoom_ = Positive(zoom_);
        // The scroll position grows with the zoom, so roughly the same content stays at the view's
        // corner: from zoom 0.5 to 0.75, position 100 becomes 150. The margins do not scale, hence
        // only roughly.
        x = static_cast<int>(x * zoom_ / old);
        y = static_cast<int>(y * zoom_ / old);
    } else {
        // x and y go in holding the present position, which matters for the modes that do not set
        // them.
        zoom_ = ComputeZoom(mode, x, y);
    }
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(x, y);
    Invalidate();
}

// --- painting --------------------------------------------------------------------------------

void CQN_VeskControlFxNestPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    int x = 0, y = 0;
    GetHostScrollPosition(x, y);
    if (width != viewWidth_ || height != viewHeight_) {
        AdoptViewSize(width, height, 0);
        // The bars' ranges follow the new zoom before the next painting.
        if (CQN_ControlScrollView* host = GetHost())
            host->UpdateScrollBars(x, y);
    }
    // Read again at every painting, so a changed mat size or orientation shows without a notice.
    // The zoom is not refitted for it.
    UpdateMatFromDocument();
    context.FillRect({0, 0, width, height}, kField);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    // Translating before scaling keeps margin and scroll position in view pixels. With margin 20,
    // no scrolling and zoom 0.5, the mat's left edge at 96 units lands on pixel 68.
    cairo_translate(cr, marginX - x, marginY - y);
    cairo_scale(cr, zoom_, zoom_);
    context.FillRect({matBox_.left, matBox_.top, matBox_.right, matBox_.bottom}, kMat);
    // From here the origin is the mat's corner, the frame of the nested objects. The sheet above
    // is filled first because matBox_ is measured from the content's origin.
    cairo_translate(cr, matBox_.left, matBox_.top);
    const double savedScale = context.scale;
    context.scale = zoom_; // view pixels per unit, for the hairlines
    DrawNestedObjects(context);
    // The scale is a member of the context and not part of cairo's saved state, so cairo_restore
    // would not bring it back.
    context.scale = savedScale;
    cairo_restore(cr);
    // Drawn after the restore, in plain view pixels, and on top of the shapes that scroll beneath
    // the rulers.
    DrawRulers(context, {0, 0, width, height});
}

void CQN_VeskControlFxNestPreview::DrawNestedObjects(CQN_DrawingContext& context) const
{
    const auto isPicture = [](const CQN_VeskObject* object) {
        // Null counts as a picture, so a missing child is passed over just like an image. A group
        // with no other child among its first two draws nothing.
        return object == nullptr || object->GetKind() == ObjectKind::Image;
    };
    for (CQN_VeskObject* object : nestedObjects) {
        if (object == nullptr)
            continue;
        CQN_VeskObject* shown = object;
        if (object->IsPrintCutGroup()) {
            // The cut outline of a print-and-cut group, not its printed picture.
            shown = !isPicture(object->GetChild(0)) ? object->GetChild(0)
                    : !isPicture(object->GetChild(1)) ? object->GetChild(1)
                                                       : nullptr;
        }
        if (shown != nullptr)
            DrawPreviewObjectTree(*shown, context, kObjectFlags);
    }
}

void CQN_VeskControlFxNestPreview::DrawRulers(CQN_DrawingContext& context, const CQN_IntRect& rect) const
{
    int sx = 0, sy = 0;
    GetHostScrollPosition(sx, sy);
    const double f = kUnits * zoom_;
    const int band = rulerSize;
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    context.FillRect({rect.left, rect.top, rect.right, rect.top + band}, kRuler);
    GdiTextContext text;
    InitGdiTextContext(text);
    (void)SetGdiTextContextFontSize(text, kRulerPoints);
    context.SetFont(text.font);
    context.SetColor(0);
    cairo_set_line_width(cr, 1);

    // At small zooms the numbers would run into each other: only every
    // step-th inch is numbered then, the widest (last) number deciding.
    double widest = 0, lineHeight = 0;
    MeasureGdiText(text, CQN_WideString(std::to_string(static_cast<int>(matWidth_))).Str(), widest,
                   lineHeight);
    const int acrossStep = RulerLabelEvery(f, widest + kLabelGap);
    double unused = 0;
    // Numbers on the left ruler stack, so the line height decides their spacing instead of the
    // text width.
    MeasureGdiText(text, u"0", unused, lineHeight);
    const int downStep = RulerLabelEvery(f, lineHeight + kLabelGap);

    topLabels_.clear();
    // Pixel of inch 0, by the same formula as the mat's edge in OnPaint: 20 - 0 + 48 = 68 at zoom
    // 0.5. The two must agree, or the ruler no longer lines up with the sheet.
    double t = marginX - sx + f * matOffsetX;
    for (int i = 0; i <= matWidth_; ++i, t += f) {
        // The half pixel centres the one-pixel line on a pixel column when t is whole. The tick
        // comes before the label test, so unnumbered inches keep theirs.
        cairo_move_to(cr, t + 0.5, band);
        cairo_line_to(cr, t + 0.5, band - 4);
        if (i % acrossStep != 0)
            continue;
        const CQN_WideString label(std::to_string(i));
        context.DrawText(label.Str(), {static_cast<int>(t - f / 2), 0, static_cast<int>(t + f / 2), 10}, 1);
        topLabels_.push_back(i);
    }
    cairo_stroke(cr);

    // Covers top ticks and numbers that have scrolled into the left band.
    context.FillRect({rect.left, rect.top, rect.left + band, rect.bottom}, kRuler);
    context.SetColor(0);
    double u = marginY - sy + f * matOffsetY;
    leftLabels_.clear();
    for (int j = 0; j <= matHeight_; ++j, u += f) {
        if (j % downStep == 0) {
            const CQN_WideString label(std::to_string(j));
            context.DrawText(label.Str(), {0, static_cast<int>(u - 4), 10, static_cast<int>(u + 4)}, 2);
            leftLabels_.push_back(j);
        }
        cairo_move_to(cr, band, u + 0.5);
        cairo_line_to(cr, band - 4, u + 0.5);
    }
    cairo_stroke(cr);

    // The corner is filled last, hiding left ruler numbers that have scrolled up into the top
    // band.
    context.FillRect({0, 0, band, band}, kRuler);
    context.SetColor(0);
    // Insetting by half a pixel keeps the outline inside the view: at width 400 it runs from 0.5
    // to 399.5.
    cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rect.right - rect.left - 1, band - 1);
    cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, band - 1, rect.bottom - rect.top - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}
