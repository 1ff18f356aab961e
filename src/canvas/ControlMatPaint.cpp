// The mat canvas: the painting pipeline, the rulers, the overlays and the previews.
#include "canvas/ControlMatUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <cairo.h>
#include <fmt/format.h>

#include "canvas/CanvasHost.h"
#include "canvas/ToolCalls.h"
#include "canvas/mats/MatPainters.h"
#include "canvas/tools/ToolDistort.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "document/DataList.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/ThumbnailScaler.h"
#include "imaging/codecs/Png.h"
#include "model/group/ObjectRoot.h"
#include "model/guides/Guideline.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "ui/preview/RulerLabels.h"

namespace {

// Colours in this file are packed with red in the low byte and blue in the high one. SetColor
// unpacks that order and Packed produces it, so 0x0000FF is pure red and 0xFF0000 is pure blue.
constexpr std::uint32_t kGrey = 0x888888;
constexpr std::uint32_t kLightGrey = 0xAAAAAA;
constexpr std::uint32_t kDarkGrey = 0x505050;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;

// Cuts towards zero, unlike std::floor: 12.7 gives 12 and -12.7 gives -12. Positions left of or
// above the window therefore round the other way from those inside it.
int Trunc(double v) { return static_cast<int>(v); }

/// A round white button with a black arrow outwards, for a window without
/// the grip pictures (tests, benches): centre and the arrow's direction.
void DrawBasicGripShape(cairo_t* cr, double cx, double cy, double dx, double dy)
{
    // cairo_arc draws a line from the current point to the arc's start when there is one, so an
    // old path must be dropped first.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 8, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_stroke(cr);
    // The direction is brought to length 1 so that a corner's arrow (1, 1) is as long as an edge's
    // (1, 0). A direction of (0, 0) would divide by zero; the grip table in DrawSelectionOverlay
    // holds no such entry.
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    cairo_move_to(cr, cx - ux * 4, cy - uy * 4);
    cairo_line_to(cr, cx + ux * 4, cy + uy * 4);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    // The head's tip lies 5 along the direction, and its base corners lie 1 along it and 3 to
    // either side. For (1, 0) that gives (cx + 5, cy), (cx + 1, cy + 3) and (cx + 1, cy - 3).
    cairo_move_to(cr, cx + ux * 5, cy + uy * 5);
    cairo_line_to(cr, cx + ux * 1 - uy * 3, cy + uy * 1 + ux * 3);
    cairo_line_to(cr, cx + ux * 1 + uy * 3, cy + uy * 1 - ux * 3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void SetColor(cairo_t* cr, std::uint32_t c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, alpha);
}

// With no dashes cairo strokes solid lines. The pattern belongs to the saved state, so
// cairo_restore undoes it, and its lengths are in user space: under the view transform the dashes
// grow with the zoom.
void Dash(cairo_t* cr, bool on)
{
    static const double kDash[] = {2, 2};
    cairo_set_dash(cr, on ? kDash : nullptr, on ? 2 : 0, 0);
}

std::uint32_t Packed(const CQN_Color& c)
{
    // Clamping comes before the cast, because converting a negative double to an unsigned type is
    // undefined. Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
    const auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
    return byte(c.red) | (byte(c.green) << 8) | (byte(c.blue) << 16);
}

/// Counts the selected objects, a selected layer by its members.
std::size_t CountSelected(const CQN_VeskSelection& selection)
{
    // A layer with no leaves still counts as one, so a selection that holds nothing but an empty
    // layer is not taken for empty. A layer of three leaves beside one plain object counts four.
    std::size_t count = 0;
    for (const CQN_VeskObject* object : selection.Objects())
        count += object->GetKind() == ObjectKind::Layer ? std::max(1, object->CountLeafChildren())
                                                        : static_cast<std::size_t>(1);
    return count;
}

// True as soon as one of the page's pending lists holds something; DrawSelectionOverlay then
// leaves out the frame and grips.
bool HasPending(const CQN_VeskPage& page)
{
    return std::any_of(page.pending.begin(), page.pending.end(), [](const auto& list) { return !list.empty(); });
}

} // namespace

// --- surfaces -----------------------------------------------------------------------------

void CQN_VeskControlMatUI::CopySurfaceRect(const CQN_DrawingContext& from, CQN_DrawingContext& to,
                                           const CQN_IntRect& rect) const
{
    cairo_t* cr = to.GetCairo();
    if (cr == nullptr || from.GetSurface() == nullptr)
        return;
    // The rectangle is clipped to the client area and scaled to device pixels, rounded outwards so
    // that a fractional scale leaves no uncopied seam. At scale 1.25 a span from 3 to 10 covers
    // 3.75 to 12.5 and is copied as 3 to 13.
    const double s = displayScale_;
    const double x0 = std::floor(std::max(0, rect.left) * s), y0 = std::floor(std::max(0, rect.top) * s);
    const double x1 = std::ceil(std::min(clientWidth_, rect.right) * s);
    const double y1 = std::ceil(std::min(clientHeight_, rect.bottom) * s);
    if (x1 <= x0 || y1 <= y0)
        return;
    cairo_save(cr);
    // Both surfaces are addressed in device pixels, so a transform still set on the target would
    // shift or scale the copy.
    cairo_identity_matrix(cr);
    // The source operator replaces the target's pixels, alpha included, where the default operator
    // would blend the new picture over the old one.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, from.GetSurface(), 0, 0);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Copies the cached mat picture, without the design, over the whole target. Nothing is painted
// while the mat surface does not exist.
void CQN_VeskControlMatUI::PaintBareMat(CQN_DrawingContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr || !matSurface_ || matSurface_->GetSurface() == nullptr)
        return;
    // The mat surface is in device pixels, as every surface of the canvas is.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, matSurface_->GetSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Hands out the composed picture without giving up ownership, so the pointer is good only as long
// as this canvas keeps that surface.
const CQN_DrawingContext* CQN_VeskControlMatUI::PresentedSurface() const { return windowSurface_.get(); }

// Presenting only invalidates the window; the new picture must already have been composed into
// windowSurface_.
void CQN_VeskControlMatUI::PresentToWindow() { Invalidate(); }

void CQN_VeskControlMatUI::PresentRulers()
{
    InvalidateRect(topRuler_);
    InvalidateRect(leftRuler_);
}

// Null stands for the whole window. Nothing is copied here: the area is only invalidated, and its
// pixels come from what was composed before.
void CQN_VeskControlMatUI::BlitToCaptureDC(const CQN_IntRect* rect)
{
    if (rect == nullptr)
        Invalidate();
    else
        InvalidateRect(*rect);
}

void CQN_VeskControlMatUI::InvalidateMatRect(double x0, double y0, double x1, double y1)
{
    CQN_IntRect r;
    MatRectToDevice(x0, y0, x1, y1, r);
    BlitToCaptureDC(&r);
}

void CQN_VeskControlMatUI::InvalidateRulers()
{
    rulersChanged_ = true;
    PresentRulers();
}

// --- the pipeline -------------------------------------------------------------------------

void CQN_VeskControlMatUI::ApplyViewTransform(CQN_DrawingContext& context) const
{
    // The context's scale is set even when there is no cairo context to transform.
    context.scale = zoom_;
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    cairo_scale(cr, zoom_, zoom_);
    // The offset is divided by the zoom because it is applied inside the scaled space. A point
    // lands at zoom * x + origin - scroll: with zoom 2, origin 40 and scroll 10, x = 96 lands at 2
    // * (96 + 15) = 222. The transform adds to the current one, so callers save the state before
    // and restore it after.
    cairo_translate(cr, (originX_ - scrollX_) / zoom_, (originY_ - scrollY_) / zoom_);
}

// Gathers document, page, options and cutter into one input for PaintMat, then adds the placed
// registration marks and the print margins to matSurface_. The result is a cache: RenderDocument
// copies it at each repaint, so a change to anything read here shows only after this method has
// run again.
void CQN_VeskControlMatUI::RenderMatBackground()
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    const CQN_VeskDocument* document = GetDocument();
    const CQN_VeskPage* page = GetPage();
    MatPaintInput in;
    in.hasDocument = document != nullptr;
    if (document != nullptr) {
        in.deviceType = document->device_type;
        in.orientationVertical = document->orientation == MatOrientation::Vertical;
        in.unit = static_cast<int>(document->units);
        in.cutLeft = document->cut_left;
        in.cutRight = document->cut_right;
        in.cutTop = document->cut_top;
        in.cutBottom = document->cut_bottom;
    }
    in.cutPreview = cutPreview_;
    if (IsDarkTheme())
        in.darkPasteboard = ThemeWindowColor();
    in.hasPage = page != nullptr;
    if (page != nullptr)
        in.pageColor = Packed(page->color);
    // The two preview methods raise previewNoGrid_ around their call, which hides the grid and the
    // circles there whatever the options say.
    in.showGrid = options.show_grid && !previewNoGrid_;
    in.gridSpacing = options.user_grid_hdistance;
    in.gridSubdivisions = options.user_grid_hsubdivisions;
    in.showCircles = options.show_mat_cake_circles && !previewNoGrid_;
    in.useMatBackgroundColor = options.use_mat_bg_color;
    in.gridLightShade = options.mat_grey_light;
    in.gridDarkShade = options.mat_grey_dark;
    if (CQN_VeskCutter* cutter = GetCurrentCutter()) {
        in.hasCutter = true;
        in.originCorner = cutter->GetOriginCorner();
        in.brandId = cutter->GetBrandId();
        in.modelIndex = cutter->GetModelIndex();
    }
    in.brandLabel = brandLabel_;
    cairo_t* cr = matSurface_->GetCairo();
    if (cr == nullptr)
        return;
    // The painter may change the cairo state; restoring it gives the marks and margins below a
    // known start.
    cairo_save(cr);
    PaintMat(*matSurface_, GetMatGeometry(), in);
    cairo_restore(cr);
    if (document != nullptr && page != nullptr) {
        // The page's placed registration marks lie on the mat picture.
        cairo_save(cr);
        ApplyViewTransform(*matSurface_);
        // Counting down puts mark 0 on top where marks overlap. Empty slots are skipped.
        for (int i = 2; i >= 0; --i)
            if (CQN_VeskObject* mark = page->reg_mark_objects[static_cast<std::size_t>(i)])
                mark->Draw(*matSurface_, DrawStroke | DrawFill | DrawChildren);
        cairo_restore(cr);
    }
    // The cut preview draws the print margins itself under an option of its own, so they are left
    // out of its mat.
    if (document != nullptr && !cutPreview_ && options.doc_show_print_margins) {
        cairo_save(cr);
        ApplyViewTransform(*matSurface_);
        DrawPrintMargins(*matSurface_);
        cairo_restore(cr);
    }
    // The rulers depend on the same zoom, scroll, origin and units as the mat, so they are redrawn
    // in the same pass.
    DrawRulers();
}

// Builds the flags for one object from the options and the active tool. Of the tree walk's flags
// only DrawPathOnly and DrawLuminance get through; the walk's values 1 and 2 choose by selection
// and must not be read as drawing bits.
unsigned CQN_VeskControlMatUI::ObjectDrawFlags(unsigned flags) const
{
    unsigned draw = GetAppOptions().outlines_only ? 16385u : 35u;
    if (toolId_ == ToInt(ToolId::Gradient))
        draw |= 0x800000;
    return draw | (flags & (DrawPathOnly | DrawLuminance));
}

// Paints the full document picture: the cached mat first, which overwrites whatever the target
// held, then backdrop, pending objects, page objects, registration marks and guidelines, from
// bottom to top. Without a document or page the bare mat remains.
void CQN_VeskControlMatUI::RenderDocument(CQN_DrawingContext& context, unsigned flags)
{
    CQN_VeskDocument* document = GetDocument();
    CQN_VeskPage* page = GetPage();
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    CopySurfaceRect(*matSurface_, context, {0, 0, clientWidth_, clientHeight_});
    if (document == nullptr || page == nullptr)
        return;
    cairo_save(cr);
    // The depth counter has to match the cairo save and restore. The early returns all come before
    // this point, so the decrement at the end is reached.
    ++context.saveDepth;
    ApplyViewTransform(context);
    // While pending[1] holds objects the tree is walked with 2, which leaves out the selected
    // objects, and the pending ones are drawn in addition. The 255 that the repaint methods pass
    // equals neither 1 nor 2, so it filters nothing.
    const unsigned m = page->pending[1].empty() ? flags : 2u;
    const unsigned pendingFlags = GetAppOptions().outlines_only ? 5u : 39u;
    if (page->show_template && page->GetCanvas() != nullptr) {
        // The template is the page's backdrop: on the mat, under all else.
        const double saved = context.scale;
        context.scale = zoom_;
        DrawObjectTree(page->GetCanvas(), context, m);
        context.scale = saved;
    }
    if (page->scanned_sheet != nullptr) {
        // The photographed sheet is the ground that the design is drawn on.
        const double saved = context.scale;
        context.scale = zoom_;
        DrawObjectTree(page->scanned_sheet.get(), context, m);
        context.scale = saved;
    }
    // List 2 goes under the page's objects, while lists 1 and 0 go over them with list 0 topmost.
    for (const auto& object : page->pending[2])
        object->Draw(context, pendingFlags);
    DrawPageObjects(*page, context, m);
    for (const auto& object : page->pending[1])
        object->Draw(context, pendingFlags);
    for (const auto& object : page->pending[0])
        object->Draw(context, pendingFlags);
    if (GetAppOptions().doc_show_reg_marks)
        DrawRegMarks(*document, context);
    // The repaint methods pass 255, which lacks bit 0x100, so on their path no node marks enter
    // documentSurface_; ComposeWindow adds them on a copy instead.
    if (document->tool_id == ToInt(ToolId::ArrowNode) && (m & 0x100))
        page->GetSelection().DrawNodeMarks(context);
    // Guidelines come last, so the design cannot hide them.
    if (page->show_guidelines)
        DrawGuidelines(context);
    cairo_restore(cr);
    --context.saveDepth;
}

void CQN_VeskControlMatUI::DrawPageObjects(CQN_VeskPage& page, CQN_DrawingContext& context, unsigned flags)
{
    if (page.GetRoot() == nullptr)
        return;
    const double saved = context.scale;
    context.scale = zoom_;
    DrawObjectTree(page.GetRoot(), context, flags);
    context.scale = saved;
}

// Walks the tree depth first: a leaf draws itself, and a group passes its children on in list
// order, so later children lie on top. An invisible group hides all that is below it.
void CQN_VeskControlMatUI::DrawObjectTree(CQN_VeskObject* object, CQN_DrawingContext& context, unsigned flags)
{
    if (object == nullptr || !object->IsVisible())
        return;
    cairo_t* cr = context.GetCairo();
    const ClipMode clip = object->GetClip();
    if (!object->HasChildren()) {
        // These are equality tests, not bit tests. Once DrawPathOnly or DrawLuminance is added,
        // the flags match neither 1 nor 2, so the child that acts as clip or mask is walked
        // whether or not it is selected.
        if ((flags == 1 && !object->IsSelected()) || (flags == 2 && object->IsSelected()))
            return;
        // Only what the window shows is drawn: the extent of the nodes,
        // grown by a margin for strokes and markers, against the window.
        const CQN_VeskBounds& box = object->GetVisualBounds();
        // An object whose bounds have no extent in either direction skips the window test and is
        // drawn.
        if (box.Width() > 0 || box.Height() > 0) {
            // 24 screen pixels turned into document units, plus 8 units. At zoom 2 that is 12 + 8
            // = 20 units or 40 pixels; at zoom 0.5 it is 48 + 8 = 56 units or 28 pixels.
            const double margin = 24.0 / zoom_ + 8;
            CQN_IntRect r;
            PixelRectToDevice(box.Inflated(margin), r);
            if (r.right < 0 || r.bottom < 0 || r.left > clientWidth_ || r.top > clientHeight_)
                return;
        }
        CQN_Color layerColour = object->layer_color;
        object->Draw(context, ObjectDrawFlags(flags), nullptr, &layerColour);
        return;
    }
    const auto& children = object->Children();
    // Flags 1 draw the members of selected groups only, flags 2 those of
    // groups that are not selected: a selected group stands for its members.
    const auto drawChild = [&](CQN_VeskObject* child, unsigned childFlags) {
        // The tests look at the group being walked, not at the child. The root and the layers are
        // let through unselected, because the selected objects are found below them.
        if (flags == 1 && !object->IsSelected() && object->GetKind() != ObjectKind::Root &&
            object->GetKind() != ObjectKind::Layer)
            return;
        if (flags == 2 && object->IsSelected())
            return;
        DrawObjectTree(child, context, childFlags);
    };
    // The acting last child may be a group (an imported clip path or mask):
    // its members are walked as any others, the leaves adding their outlines
    // to the clip or their luminance to the mask.
    if (clip == ClipMode::Parent) {
        // The clip group shows its children only inside its last child.
        cairo_save(cr);
        // The clip must consist of nothing but the outlines that the last child adds, so any path
        // left over is dropped.
        cairo_new_path(cr);
        DrawObjectTree(object->Children().back().get(), context, flags | DrawPathOnly);
        // The clip holds until the restore below. If the last child adds no outline, for instance
        // because it is invisible, cairo clips everything away and the group shows nothing.
        cairo_clip(cr);
        cairo_new_path(cr);
        for (std::size_t i = 0; i + 1 < children.size(); ++i)
            drawChild(children[i].get(), flags);
        cairo_restore(cr);
        return;
    }
    if (clip == ClipMode::Mask) {
        // The last child is rendered into a group of its own and kept as a pattern; the other
        // children go into a second group, which is then painted through the first. Groups nest as
        // a stack, so each push needs its pop before the next step.
        cairo_push_group(cr);
        DrawObjectTree(object->Children().back().get(), context, flags | DrawLuminance);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_push_group(cr);
        for (std::size_t i = 0; i + 1 < children.size(); ++i)
            drawChild(children[i].get(), flags);
        cairo_pop_group_to_source(cr);
        cairo_mask(cr, mask);
        // cairo_pop_group handed the pattern over to this code, so it has to be released here.
        cairo_pattern_destroy(mask);
        return;
    }
    // A text's highlighted characters lie under its glyphs.
    if ((flags & (DrawPathOnly | DrawLuminance)) == 0 && (flags != 1 || object->IsSelected()))
        object->DrawSelection(context);
    // A group without clipping or masking shows all its children, the last one included.
    for (const auto& child : children)
        drawChild(child.get(), flags);
}

void CQN_VeskControlMatUI::DrawGuidelines(CQN_DrawingContext& context)
{
    const CQN_VeskPage* page = GetPage();
    const GuidelineSet* guides = page != nullptr ? page->guidelines.get() : nullptr;
    cairo_t* cr = context.GetCairo();
    if (guides == nullptr || cr == nullptr)
        return;
    // Each line reaches 100 inches past the mat on both sides, beyond the
    // pasteboard that the view can scroll to (internal units).
    const double reach = 100 * 96;
    // Guide positions are inches, times 96 for internal units, and rely on the view transform that
    // RenderDocument has set. The line width of 1 is in the same units and so grows with the zoom.
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    Dash(cr, true);
    for (const auto& g : guides->Horizontal()) {
        if (!g->visible)
            continue;
        context.SetSourceColor(g->color);
        cairo_move_to(cr, -reach, 96 * g->y);
        cairo_line_to(cr, matW_ * 96 + reach, 96 * g->y);
        // Stroked one by one, because each guide has its own colour and cairo strokes a whole path
        // in one source.
        cairo_stroke(cr);
    }
    for (const auto& g : guides->Vertical()) {
        if (!g->visible)
            continue;
        context.SetSourceColor(g->color);
        cairo_move_to(cr, 96 * g->x, -reach);
        cairo_line_to(cr, 96 * g->x, matH_ * 96 + reach);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void CQN_VeskControlMatUI::DrawRegMarks(CQN_VeskDocument& document, CQN_DrawingContext& context)
{
    if (document.GetCurrentPage() == nullptr)
        return;
    // The host draws the marks and returns the area they span, in inches. The rest of the method
    // adds dimension lines, and only while cutPreview_ is set.
    const CQN_VeskMarkArea area = host_.DrawRegMarks(document, context);
    cairo_t* cr = context.GetCairo();
    if (!cutPreview_ || area.IsEmpty() || cr == nullptr)
        return;
    // The mark area's dimension lines, in internal units.
    const double z = zoom_;
    // The factor is the number of display units in an inch. Any factor other than 25.4 or 2.54 is
    // labelled as inch.
    const double factor = GetUnitFactor();
    const char* unit = factor == 25.4 ? "mm" : factor == 2.54 ? "cm" : "inch";
    cairo_save(cr);
    // Dividing by the zoom cancels the view transform, so the line stays one pixel wide, and the
    // text below keeps its size of 12, at any zoom.
    cairo_set_line_width(cr, 1 / z);
    const double x0 = area.x0 * 96, x1 = area.x1 * 96, y0 = area.y0 * 96, y1 = area.y1 * 96;
    SetColor(cr, kLightGrey);
    // The lines run half an inch outside the area, with end ticks of 10 units to either side. An
    // area that starts at y0 = 1 gets its upper line at 0.5 * 96 = 48.
    for (const double y : {(area.y0 - 0.5) * 96, (area.y1 + 0.5) * 96}) {
        cairo_move_to(cr, x0, y);
        cairo_line_to(cr, x1, y);
        for (const double x : {x0, x1}) {
            cairo_move_to(cr, x, y - 10);
            cairo_line_to(cr, x, y + 10);
        }
    }
    for (const double x : {(area.x0 - 0.5) * 96, (area.x1 + 0.5) * 96}) {
        cairo_move_to(cr, x, y0);
        cairo_line_to(cr, x, y1);
        for (const double y : {y0, y1}) {
            cairo_move_to(cr, x - 10, y);
            cairo_line_to(cr, x + 10, y);
        }
    }
    cairo_stroke(cr);
    cairo_set_font_size(cr, 12 / z);
    SetColor(cr, kGrey);
    // An area 8 inches wide reads 203.20 mm, 20.32 cm or 8.00 inch.
    const CQN_WideString width(fmt::format("{:.2f} {}", (area.x1 - area.x0) * factor, unit));
    const CQN_WideString height(fmt::format("{:.2f} {}", (area.y1 - area.y0) * factor, unit));
    const double top = (area.y0 - 0.5) * 96, bottom = (area.y1 + 0.5) * 96;
    context.DrawText(width.View(), {Trunc(x0), Trunc(top - 30), Trunc(x1), Trunc(top - 10)}, 1);
    context.DrawText(width.View(), {Trunc(x0), Trunc(bottom + 10), Trunc(x1), Trunc(bottom + 30)}, 1);
    // After the quarter turn the label's box, from -20 to 0, reaches leftwards from x. The left
    // label thus covers 30 to 10 units left of its line, and the right one, starting from +30,
    // covers 10 to 30 units right of its line: the same gap on both sides.
    for (const double x : {(area.x0 - 0.5) * 96 - 10, (area.x1 + 0.5) * 96 + 30}) {
        cairo_save(cr);
        cairo_translate(cr, x, (y0 + y1) / 2);
        cairo_rotate(cr, -M_PI / 2);
        const double half = (y1 - y0) / 2;
        context.DrawText(height.View(), {Trunc(-half), -20, Trunc(half), 0}, 1);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// Darkens four bands along the edges of a rectangle given in unscrolled window pixels. No view
// transform is used, so the zoom is worked into the sizes and the scroll into the translation.
void CQN_VeskControlMatUI::ShadeMachineMargins(const CQN_IntRect& rect, CQN_DrawingContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr || rect.IsEmpty())
        return;
    const double u = 96 * zoom_;
    // Left, right and top are millimetres, the bottom is half an inch. At zoom 1 they come to
    // about 257, 302, 46 and 48 pixels.
    const double left = 68 / 25.4 * u, right = 80 / 25.4 * u, top = 12.3 / 25.4 * u, bottom = 0.5 * u;
    const double x0 = rect.left, y0 = rect.top, w = rect.Width(), h = rect.Height();
    // On a rectangle narrower than both side bands the middle part becomes 0 wide instead of
    // negative. With w = 400 the right band starts about 98 pixels in and overlaps the left one,
    // which is 257 wide.
    const double middle = std::max(0.0, w - left - right);
    cairo_save(cr);
    cairo_translate(cr, -scrollX_, -scrollY_);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    // One path, so that bands which meet on a narrow rectangle darken once.
    cairo_rectangle(cr, x0, y0, std::min(left, w), h);
    cairo_rectangle(cr, std::max(x0, x0 + w - right), y0, std::min(right, w), h);
    cairo_rectangle(cr, x0 + left, y0, middle, std::min(top, h));
    cairo_rectangle(cr, x0 + left, std::max(y0, y0 + h - bottom), middle, std::min(bottom, h));
    // Under the winding rule the overlap of two rectangles drawn in the same direction counts as
    // inside; the even-odd rule would leave it unshaded.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Frames the printable part of the paper and names the printer above it. The paper sizes are
// inches turned into internal units, so the caller must have set the view transform. Without a
// print setup nothing is drawn.
void CQN_VeskControlMatUI::DrawPrintMargins(CQN_DrawingContext& context)
{
    const CQN_VeskPrintSetup* setup = host_.GetPrintSetup();
    const CQN_VeskDocument* document = GetDocument();
    cairo_t* cr = context.GetCairo();
    if (setup == nullptr || document == nullptr || cr == nullptr)
        return;
    constexpr double k = 96;
    const double pw = setup->paper_width * k, ph = setup->paper_height * k;
    const double ml = setup->margin_left * k, mt = setup->margin_top * k, mr = setup->margin_right * k,
                 mb = setup->margin_bottom * k;
    double left = 0, top = 0, right = 0, bottom = 0;
    if (document->orientation == MatOrientation::Vertical) {
        // Upright paper lies at the mat's top left corner. Paper of 8.5 by 11 inches with margins
        // of 0.25 gives a frame from (24, 24) to (792, 1032).
        if (setup->orientation == 0) {
            left = ml, top = mt, right = pw - mr, bottom = ph - mb;
        } else {
            // For turned paper, width and height change places and the margins move round with the
            // sides. The same paper gives right = 1056 - 24 = 1032 and bottom = 816 - 24 = 792.
            left = mt, top = mr, right = ph - mb - mt + Trunc(mt), bottom = pw - ml - mr + Trunc(mr);
        }
    } else {
        // On a mat that is not vertical the frame is measured up from the mat's lower edge; mat_hu
        // / 1000 serves as the height in inches. With 12000 and a left margin of 0.25 the bottom
        // is 1152 - 24 = 1128.
        const double b = k * (document->mat_hu / 1000.0) - ml;
        bottom = b;
        left = mt;
        if (setup->orientation == 1) {
            // With orientation 1 the paper's height runs up the mat: for 11 inch paper with side
            // margins of 0.25 the top is 1128 - (1056 - 48) = 120.
            top = Trunc(b) - (ph - ml - mr);
            right = pw - mt - mb + Trunc(mt);
        } else {
            top = Trunc(b) - (pw - ml - mr);
            right = ph - mt;
        }
    }
    const int l = Trunc(left), t = Trunc(top), r = Trunc(right), bo = Trunc(bottom);
    cairo_save(cr);
    SetColor(cr, 0);
    Dash(cr, true);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, l, t, r - l, bo - t);
    cairo_stroke(cr);
    Dash(cr, false);
    cairo_set_font_size(cr, 16);
    CQN_WideString label = setup->printer_name;
    label += CQN_WideString(" (Print Margin)");
    context.DrawText(label.View(), {l + 2, t - 18, r, t - 2}, 0);
    cairo_restore(cr);
}

// --- rulers --------------------------------------------------------------------------------

void CQN_VeskControlMatUI::DrawRulers()
{
    // One lambda draws both rulers, each on a surface of its own, in window pixels and not through
    // the view transform, so ticks and digits keep their size at any zoom. ComposeRulers later
    // lays them over the window picture.
    const CQN_VeskDocument* document = GetDocument();
    const int unit = document != nullptr ? static_cast<int>(document->units) : 0;
    // Three values set the scale: d is the number of ticks to a labelled cell, e the step from one
    // label to the next, and f the number of cells in an inch. With unit 1 the cells are a
    // centimetre wide and labelled 0, 10, 20.
    const double d = unit == 0 ? 4 : (zoom_ >= 2 ? 10 : 5);
    const int e = unit == 1 ? 10 : 1;
    const double f = unit == 0 ? 1 : 2.54;
    // At zoom 1 a cell is 96 pixels in inches and about 37.8 in the metric units.
    const double a = 96 * zoom_ / f; // pixels per major unit
    const GuidelineSet* guides = nullptr;
    if (const CQN_VeskPage* page = GetPage())
        guides = page->guidelines.get();

    const auto draw = [&](CQN_DrawingContext& ruler, bool top) {
        cairo_t* cr = ruler.GetCairo();
        if (cr == nullptr)
            return;
        const int length = top ? clientWidth_ : clientHeight_;
        const int scroll = top ? scrollX_ : scrollY_;
        const int origin = top ? originX_ : originY_;
        cairo_save(cr);
        // Light rulers with black marks, or the dark theme's own colours.
        const bool dark = IsDarkTheme();
        ruler.Clear(dark ? ThemeBaseColor() : 0xFFFFFF);
        SetColor(cr, dark ? ThemeTextColor() : 0);
        cairo_set_line_width(cr, 1);
        if (top) {
            cairo_move_to(cr, 0, 19.5);
            cairo_line_to(cr, clientWidth_, 19.5);
        } else {
            cairo_move_to(cr, 19.5, 0);
            cairo_line_to(cr, 19.5, clientHeight_);
        }
        cairo_stroke(cr);
        // From here on positions are unscrolled; the visible ones lie between scroll and scroll +
        // length.
        if (top)
            cairo_translate(cr, -scroll, 0);
        else
            cairo_translate(cr, 0, -scroll);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 8);
        // Labels that would run into each other are left out: along the top
        // the widest label of the whole pasteboard and a gap of 4 pixels fit
        // between two labels drawn, down the left a label's 8 pixel box and a
        // gap of 2. Counting from the pasteboard keeps the spacing as the view
        // scrolls. Down the left a label has the 10 pixels before the long
        // ticks; when the widest label does not fit there with a pixel to
        // spare on each side, every label of that ruler is turned to run up
        // the band, and then its length sets the spacing.
        double room = 10;
        bool turned = false;
        if (a > 0) {
            int contentWidth = 0, contentHeight = 0;
            GetContentSize(contentWidth, contentHeight);
            const int content = top ? contentWidth : contentHeight;
            // The longest number is expected at the pasteboard's end farther from the origin. With
            // e = 1, a = 96, a content of 2000 and the origin at 200, it is 1800 / 96, cut to 18,
            // plus 1: 19.
            const int farthest = e * (Trunc(std::max(origin, content - origin) / a) + 1);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, fmt::format("{}", farthest).c_str(), &extents);
            if (top) {
                room = extents.x_advance + 4;
            } else if (extents.width > kRulerLabelRoom - 2) {
                turned = true;
                room = extents.x_advance + 2;
            }
        }
        const int every = RulerLabelEvery(a, room);
        // A label is drawn only whole: none reaches into the other ruler's
        // band in the corner, a pixel kept clear.
        const double clear = scroll + kRulerBand + 1;
        const auto label = [&](int k, double cellStart) {
            // Cell 0 passes for any spacing, so the counting starts from the origin on both sides.
            if (k % every != 0)
                return;
            const int value = e * k;
            const std::string utf8 = fmt::format("{}", value);
            cairo_text_extents_t ink;
            cairo_text_extents(cr, utf8.c_str(), &ink);
            const CQN_WideString text(utf8);
            if (top) {
                const int left = Trunc(cellStart), right = Trunc(cellStart + a);
                // The text is centred in its cell, so its left edge is the cell's middle less half
                // the ink's width. A label starting left of the clear line is dropped as a whole.
                if (left + (right - left) / 2.0 - ink.width / 2.0 < clear)
                    return;
                ruler.DrawText(text.View(), {left, 0, right, 8}, 1);
                return;
            }
            const int cell = Trunc(cellStart);
            const double middle = kRulerLabelRoom / 2.0;
            if (turned) {
                // Centred on its tick, reading upwards.
                const double centre = cell + 4;
                if (centre - ink.width / 2 < clear)
                    return;
                cairo_save(cr);
                cairo_translate(cr, middle, centre);
                cairo_rotate(cr, -std::numbers::pi / 2);
                // Taking off the bearings centres the visible ink, not the text's origin point, on
                // the translated position.
                cairo_move_to(cr, -ink.width / 2 - ink.x_bearing, -ink.y_bearing - ink.height / 2);
                cairo_show_text(cr, utf8.c_str());
                cairo_restore(cr);
                return;
            }
            // Centred in its cell's width, on the cell's bottom.
            if (cell + 8 + ink.y_bearing < clear)
                return;
            cairo_move_to(cr, middle - ink.width / 2 - ink.x_bearing, cell + 8);
            cairo_show_text(cr, utf8.c_str());
        };
        // Only the cells inside the band are labelled.
        const auto firstCell = [&](double start) { return std::max(0, Trunc((scroll - start) / a) - 1); };
        if (a > 0) {
            // A cell on the top ruler starts half a unit before its tick, which centres the label
            // on the tick. On the left ruler it starts 4 pixels above, half of the label's 8 pixel
            // box.
            const double base = top ? origin - a / 2 : origin - 4;
            for (int k = firstCell(base); k <= (length + scroll) / a * f; ++k) {
                const double cell = top ? Trunc(origin - a / 2 + k * a) : Trunc(origin - 4 + k * a);
                if (cell > scroll + length)
                    break;
                label(k, cell);
            }
            // The cells before the origin. They get positive numbers as well, so the labels rise
            // in both directions. The loop has no end value; it stops because a > 0 moves each
            // cell nearer to scroll.
            for (int k = 1;; ++k) {
                const double cell = top ? origin - a / 2 - k * a : origin - 4 - k * a;
                if (!(cell > scroll))
                    break;
                if (cell > scroll + length)
                    continue;
                label(k, cell);
            }
            // Showing text leaves a current point behind; the ticks start from an empty path and
            // are stroked together.
            cairo_new_path(cr);
            const double step = a / d;
            const auto tick = [&](double pos, int k) {
                const double p = Trunc(pos) + 0.5;
                // Ticks end at 20 and start at 10 on a whole unit, at 15 between. With d = 4,
                // ticks 0, 4 and 8 are long and the quarters between them short.
                const double from = (k % static_cast<int>(d) != 0) ? 15 : 10;
                if (top) {
                    cairo_move_to(cr, p, from);
                    cairo_line_to(cr, p, 20);
                } else {
                    cairo_move_to(cr, from, p);
                    cairo_line_to(cr, 20, p);
                }
            };
            tick(origin, 0);
            // Starts at the first tick near the window's edge: origin 100, scroll 1060 and a step
            // of 24 give 40. Tick 0 has been drawn already, so the count does not go below 1.
            const int firstTick = std::max(1, Trunc((scroll - origin) / step));
            const int lastTick = Trunc(d * (length + scroll) / a * f);
            for (int k = firstTick; k <= lastTick; ++k) {
                const double pos = origin + k * step;
                if (pos > scroll + length + 1)
                    break;
                tick(pos, k);
            }
            for (int k = 1;; ++k) {
                const double pos = origin - k * step;
                if (!(pos > scroll))
                    break;
                if (pos > scroll + length + 1) {
                    // Skips the ticks beyond the window's far end in one jump. With origin 5000,
                    // scroll 0, length 1000 and step 24 it goes to 165, and the first tick drawn
                    // is 167 at 992. The maximum keeps k from falling back, which would repeat the
                    // same step for ever.
                    k = std::max(k, Trunc((origin - scroll - length) / step) - 1);
                    continue;
                }
                tick(pos, k);
            }
            cairo_stroke(cr);
        }
        if (guides != nullptr) {
            Dash(cr, true);
            // Vertical guides cross the top ruler and horizontal ones the left ruler, so each
            // ruler shows the other direction's list.
            for (const auto& g : top ? guides->Vertical() : guides->Horizontal()) {
                if (!g->visible)
                    continue;
                ruler.SetSourceColor(g->color);
                const double p = origin + 96 * zoom_ * (top ? g->x : g->y);
                if (top) {
                    cairo_move_to(cr, p, 0);
                    cairo_line_to(cr, p, 20);
                } else {
                    cairo_move_to(cr, 0, p);
                    cairo_line_to(cr, 20, p);
                }
                cairo_stroke(cr);
            }
            Dash(cr, false);
        }
        cairo_restore(cr);
    };
    draw(*topRulerSurface_, true);
    draw(*leftRulerSurface_, false);
}

// Lays the cached rulers over the window picture and adds the moving marks, so a pointer move
// needs no ruler redrawn. Callers that present the whole window themselves pass false.
void CQN_VeskControlMatUI::ComposeRulers(bool present)
{
    if (!rulersVisible_)
        return;
    cairo_t* cr = windowSurface_->GetCairo();
    if (cr == nullptr)
        return;
    const double s = displayScale_;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, topRulerSurface_->GetSurface(), 0, 0);
    cairo_rectangle(cr, 0, 0, clientWidth_ * s, kRulerBand * s);
    cairo_fill(cr);
    // The left ruler is copied second, so it owns the corner where the two bands cross.
    cairo_set_source_surface(cr, leftRulerSurface_->GetSurface(), 0, 0);
    cairo_rectangle(cr, 0, 0, kRulerBand * s, clientHeight_ * s);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // While the selection is being transformed, its extent is shaded on both rulers.
    if (IsTransformDrag(Drag().kind)) {
        if (const CQN_VeskPage* page = GetPage()) {
            CQN_VeskBounds box;
            if (page->GetSelection().GetBounds(box)) {
                double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                MatToDevice(box.x0 / UnitsPerInch, box.y0 / UnitsPerInch, x0, y0);
                MatToDevice(box.x1 / UnitsPerInch, box.y1 / UnitsPerInch, x1, y1);
                SetColor(cr, kGrey, 0.5);
                cairo_rectangle(cr, x0, 0, x1 - x0, kRulerBand);
                cairo_rectangle(cr, 0, y0, kRulerBand, y1 - y0);
                cairo_fill(cr);
            }
        }
    }
    // The pointer markers, where presses act (hot spot included).
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_set_line_width(cr, 1);
    Dash(cr, true);
    // The markers stop at the inner edge of the bands: a pointer at 5 gives 20.5, which keeps the
    // mark out of the corner. The half pixel keeps the line sharp.
    const double mx = std::max(20, cursorX_ + hotSpotX_) + 0.5;
    const double my = std::max(20, cursorY_ + hotSpotY_) + 0.5;
    cairo_move_to(cr, mx, 0);
    cairo_line_to(cr, mx, 20);
    cairo_move_to(cr, 0, my);
    cairo_line_to(cr, 20, my);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (present)
        PresentRulers();
}

// --- overlays -------------------------------------------------------------------------------

void CQN_VeskControlMatUI::DrawSelectionOverlay(CQN_DrawingContext& context)
{
    // The frame and grips are placed in window pixels through MatToDevice, outside the view
    // transform, so their size does not follow the zoom. With the distort tool the tool's four
    // corners are drawn instead of the bounds.
    const CQN_VeskPage* page = GetPage();
    cairo_t* cr = context.GetCairo();
    if (page == nullptr || cr == nullptr || HasPending(*page))
        return;
    if (toolId_ == ToInt(ToolId::Distort)) {
        DrawDistortFrame(context);
        return;
    }
    const CQN_VeskSelection& selection = page->GetSelection();
    if (CountSelected(selection) == 0)
        return;
    CQN_VeskBounds box;
    (void)selection.GetBounds(box);
    double x0 = box.x0 / UnitsPerInch, y0 = box.y0 / UnitsPerInch;
    double w = box.Width() / UnitsPerInch, h = box.Height() / UnitsPerInch;
    // A straight horizontal or vertical line has bounds without width or height. It gets 0.05 inch
    // for drawing, 4.8 pixels at zoom 1, so that the frame does not collapse; the selection itself
    // is unchanged.
    if (w == 0)
        w = 0.05;
    if (h == 0)
        h = 0.05;
    double x = 0, y = 0, xr = 0, yb = 0;
    MatToDevice(x0, y0, x, y);
    MatToDevice(x0 + w, y0 + h, xr, yb);
    const double pw = xr - x, ph = yb - y;
    cairo_save(cr);
    Dash(cr, true);
    cairo_set_line_width(cr, 1);
    SetColor(cr, kGrey);
    cairo_rectangle(cr, x, y, pw, ph);
    cairo_stroke(cr);
    if (toolId_ == ToInt(ToolId::Arrow)) {
        Dash(cr, false);
        // The option chooses the set; the rotate pictures show while a rotate grip drags.
        const GripState set = GetAppOptions().grip_mode != GripMode::Advanced ? GripState::Basic
                              : GetGripState() == GripState::Rotate       ? GripState::Rotate
                                                                          : GripState::Advanced;
        // The grip points in grip order, and each grip's outward direction.
        const double cx = x + pw / 2, cy = y + ph / 2;
        // Clockwise from the top left corner. The index picks the picture in DrawGripPicture, so
        // the order here has to follow the grip numbering.
        const std::array<std::array<double, 4>, kGripCount> grips{{{x, y, -1, -1}, {cx, y, 0, -1},
                                                                   {x + pw, y, 1, -1}, {x + pw, cy, 1, 0},
                                                                   {x + pw, y + ph, 1, 1}, {cx, y + ph, 0, 1},
                                                                   {x, y + ph, -1, 1}, {x, cy, -1, 0}}};
        for (int i = 0; i < kGripCount; ++i) {
            const auto [gx, gy, dx, dy] = grips[static_cast<std::size_t>(i)];
            if (set == GripState::Basic) {
                // Round buttons wholly outside the frame, by a corner or an edge.
                const double left = dx < 0 ? gx - 32 : dx > 0 ? gx : gx - 16;
                const double top = dy < 0 ? gy - 32 : dy > 0 ? gy : gy - 16;
                // The box is 32 pixels wide, so its centre is 16 in. For the top left grip of a
                // frame at (100, 100) the box starts at 68 and the button's centre is 84. The
                // drawn shape stands in when no picture could be drawn.
                if (!DrawGripPicture(context, set, i, left, top))
                    DrawBasicGripShape(cr, left + 16, top + 16, dx, dy);
            } else if (set == GripState::Advanced) {
                // A 6-pixel square on the frame, in the middle of its 16-pixel picture.
                const double left = Trunc(gx - 3.0), top = Trunc(gy - 3.0);
                // For a grip at 100 the square starts at 97 and the picture at 92, which puts its
                // middle at 100 too: (16 - 6) / 2 = 5.
                if (DrawGripPicture(context, set, i, left - 5, top - 5))
                    continue;
                Dash(cr, true); // the square keeps the frame's dash
                cairo_rectangle(cr, left, top, 6, 6);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_stroke(cr);
                Dash(cr, false);
            } else if (!DrawGripPicture(context, set, i, gx - 8, gy - 8)) {
                // A rotate grip drag: a round button centred on each grip.
                cairo_new_path(cr);
                cairo_arc(cr, gx, gy, 7, 0, 2 * M_PI);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
                cairo_stroke(cr);
                cairo_new_path(cr);
                cairo_arc(cr, gx, gy, 4, M_PI, 1.5 * M_PI);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_stroke(cr);
            }
        }
    }
    cairo_restore(cr);
}

void CQN_VeskControlMatUI::DrawDistortFrame(CQN_DrawingContext& context)
{
    const CQN_VeskPage* page = GetPage();
    cairo_t* cr = context.GetCairo();
    // The cast gives null when no such tool is found, and then no frame is drawn.
    const auto* tool = dynamic_cast<const CQN_VeskToolUI_Distort*>(GetCanvasTool(ToInt(ToolId::Distort)));
    if (page == nullptr || cr == nullptr || tool == nullptr || CountSelected(page->GetSelection()) == 0)
        return;
    const CQN_VeskToolUI_Distort::Corners& corners = tool->GetCorners();
    std::array<double, 4> px{}, py{};
    // The corners come from the tool and need not form a rectangle, so each is converted by
    // itself.
    for (std::size_t i = 0; i < 4; ++i)
        MatToDevice(corners[i].x, corners[i].y, px[i], py[i]);
    cairo_save(cr);
    Dash(cr, true);
    cairo_set_line_width(cr, 1);
    SetColor(cr, kGrey);
    // Half-pixel positions keep the one-pixel edges sharp.
    cairo_move_to(cr, std::floor(px[0]) + 0.5, std::floor(py[0]) + 0.5);
    for (std::size_t i = 1; i < 4; ++i)
        cairo_line_to(cr, std::floor(px[i]) + 0.5, std::floor(py[i]) + 0.5);
    cairo_close_path(cr);
    cairo_stroke(cr);
    const int s = CQN_VeskToolUI_Distort::kHandleSize;
    for (std::size_t i = 0; i < 4; ++i) {
        // The corner under the pointer is marked in blue, the others in grey.
        SetColor(cr, tool->GetHoveredCorner() == static_cast<int>(i) ? kBlue : kGrey);
        cairo_rectangle(cr, Trunc(px[i] - s / 2.0), Trunc(py[i] - s / 2.0), s, s);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Lets the distort tool set up its corners; with other tools it does nothing. Both repaint methods
// call it before ComposeWindow, which draws the frame from those corners.
void CQN_VeskControlMatUI::SetUpDistortFrame()
{
    if (toolId_ != ToInt(ToolId::Distort))
        return;
    if (auto* tool = dynamic_cast<CQN_VeskToolUI_Distort*>(GetCanvasTool(toolId_)))
        tool->SetUpFrame();
}

// --- composing and presenting -------------------------------------------------------------------

void CQN_VeskControlMatUI::ComposeWindow()
{
    // Builds the window picture from the cached document surface without drawing an object anew.
    // The order is document, node marks or frame, the tool's feedback, the selection tool's grips,
    // rulers.
    const CQN_IntRect all{0, 0, clientWidth_, clientHeight_};
    CQN_VeskPage* page = GetPage();
    if ((toolId_ == ToInt(ToolId::ArrowNode) || nodeMarksShown_) && page != nullptr) {
        // The marks are drawn on a copy, so documentSurface_ stays free of them and can serve the
        // next overlay change as it is.
        CopySurfaceRect(*documentSurface_, *nodeSurface_, all);
        cairo_t* cr = nodeSurface_->GetCairo();
        cairo_save(cr);
        ApplyViewTransform(*nodeSurface_);
        page->GetSelection().DrawNodeMarks(*nodeSurface_);
        cairo_restore(cr);
        CopySurfaceRect(*nodeSurface_, *windowSurface_, all);
        // The node marks show with the selection's frame, as after a node deletion.
        if (toolId_ != ToInt(ToolId::Arrow) && selectionShown_)
            DrawSelectionOverlay(*windowSurface_);
    } else {
        CopySurfaceRect(*documentSurface_, *windowSurface_, all);
        if (toolId_ == ToInt(ToolId::Distort))
            DrawDistortFrame(*windowSurface_);
        else if (toolId_ != ToInt(ToolId::Reserved12) && toolId_ != ToInt(ToolId::Arrow) && selectionShown_)
            DrawSelectionOverlay(*windowSurface_);
    }
    // The tool's feedback over the cached picture: rubber bands, previews, frames.
    cairo_t* cr = windowSurface_->GetCairo();
    // A tool may change colours, dashes or the transform; the restore keeps that from reaching the
    // grips and rulers drawn after it.
    cairo_save(cr);
    ToolCall::PaintOverlay(tool_, *windowSurface_);
    cairo_restore(cr);
    // The selection tool's grips lie over its hover highlight.
    if (toolId_ == ToInt(ToolId::Arrow) && selectionShown_ && !nodeMarksShown_)
        DrawSelectionOverlay(*windowSurface_);
    // The rulers come last and cover whatever the design or the overlays left in their bands. They
    // are not presented here, since the callers present the whole window.
    ComposeRulers(false);
}

// The light repaint for changes that concern the overlays alone: the cached document is reused. In
// a cut preview it does nothing, because composing would put the document over the preview's
// picture.
void CQN_VeskControlMatUI::RequestOverlayRepaint()
{
    if (cutPreview_)
        return;
    ComposeWindow();
    feedbackRect_ = {};
    PresentToWindow();
}

// Draws the document again on the mat picture as it stands. A changed zoom, scroll or mat needs
// RenderMatBackground first, as Redraw does with RedrawMat; otherwise objects and mat would no
// longer fit together.
void CQN_VeskControlMatUI::RunPendingRepaint()
{
    if (cutPreview_) {
        PaintCutPreview();
        return;
    }
    RenderDocument(*documentSurface_, 255);
    SetUpDistortFrame();
    ComposeWindow();
    feedbackRect_ = {};
    // Taken after composing, so nodeSurface_ ends up as the plain document without the marks that
    // ComposeWindow may have drawn on it.
    CopySurfaceRect(*documentSurface_, *nodeSurface_, {0, 0, clientWidth_, clientHeight_});
    PresentToWindow();
}

// Leaves out the work while the canvas is not bound.
void CQN_VeskControlMatUI::RepaintIfWindow()
{
    if (IsBound())
        RunPendingRepaint();
}

void CQN_VeskControlMatUI::Redraw(unsigned flags)
{
    ++redrawCount_;
    // The mat has to come first, because RenderDocument copies it as its ground.
    if (flags & RedrawMat)
        RenderMatBackground();
    // The preview paints its own picture and renders the mat itself; the document steps below do
    // not apply to it.
    if (cutPreview_) {
        PaintCutPreview();
        return;
    }
    RenderDocument(*documentSurface_, 255);
    SetUpDistortFrame();
    // the edited text may be laid out anew (its size or leading changed):
    // the caret blinks where the text has it now
    if (caretShown_)
        UpdateCaretFromText();
    const CQN_IntRect all{0, 0, clientWidth_, clientHeight_};
    CopySurfaceRect(*documentSurface_, *nodeSurface_, all);
    // Shows the document without frame, node marks or tool feedback; the rulers are still laid
    // over it.
    if (flags & RedrawNoSelection) {
        CopySurfaceRect(*documentSurface_, *windowSurface_, all);
        ComposeRulers(false);
    } else {
        ComposeWindow();
    }
    feedbackRect_ = {};
    PresentToWindow();
}

// Puts the document picture back into nodeSurface_ and then composes, for changes that leave the
// document surface itself valid.
void CQN_VeskControlMatUI::RefreshNodeOverlay()
{
    CopySurfaceRect(*documentSurface_, *nodeSurface_, {0, 0, clientWidth_, clientHeight_});
    RequestOverlayRepaint();
}

// --- previews ------------------------------------------------------------------------------------

void CQN_VeskControlMatUI::ShowCutPreview(std::vector<CQN_VeskObject*> cutObjects,
                                          std::vector<CQN_VeskObject*> printObjects, unsigned flags)
{
    // The lists hold plain pointers that are not owned here, and each repaint of the preview draws
    // from them. The objects must therefore stay alive until EndCutPreview clears the lists or new
    // ones replace them.
    previewCut_ = std::move(cutObjects);
    previewPrint_ = std::move(printObjects);
    previewFlags_ = flags;
    // Set before painting, because RenderMatBackground and DrawRegMarks ask for it, and so that
    // later repaints lead back to the preview.
    cutPreview_ = true;
    ShowTextCaret(false);
    PaintCutPreview();
}

namespace {

/// Whether the preview shows objects of this cut style.
bool PreviewShowsStyle(CutStyle style, const CQN_VeskAppOptions& o)
{
    // Styles 0, 6 and 7 show when either the cut or the print option is on, 3 and 4 need their own
    // one. Style 9 is hidden whatever the options say, and a number not listed is shown.
    switch (static_cast<int>(style)) {
    case 0: case 6: case 7: return o.show_preview_cut || o.show_preview_print;
    case 1: return o.show_preview_draw;
    case 2: return o.show_preview_score;
    case 3: return o.show_preview_cut;
    case 4: return o.show_preview_print;
    case 9: return false;
    default: return true;
    }
}

CutStyle StyleOf(CQN_VeskObject* object)
{
    // Cut is the preset, so it is the answer whenever the call leaves the variable untouched.
    CutStyle style = CutStyle::Cut;
    (void)object->GetCutStyle(style);
    return style;
}

} // namespace

void CQN_VeskControlMatUI::PaintCutPreview()
{
    const CQN_VeskAppOptions& options = GetAppOptions();
    // The flag is up only during this call, but the mat surface keeps the picture without a grid;
    // EndCutPreview renders it anew.
    previewNoGrid_ = true;
    RenderMatBackground();
    previewNoGrid_ = false;
    CQN_DrawingContext& preview = *previewSurface_;
    cairo_t* cr = preview.GetCairo();
    if (cr == nullptr)
        return;
    CopySurfaceRect(*matSurface_, preview, {0, 0, clientWidth_, clientHeight_});
    cairo_save(cr);
    ApplyViewTransform(preview);
    if (options.show_preview_print_margins)
        DrawPrintMargins(preview);
    const auto shown = [](CQN_VeskObject* o) {
        // An object that clips or masks passes whatever its own style is; the members of a clip
        // group are tested one by one in DrawPreviewObject.
        return o != nullptr && o->IsVisible() && (o->GetClip() != ClipMode::None || static_cast<int>(StyleOf(o)) != 9);
    };
    const CQN_Color grey = CQN_Color::FromRgb(200 / 255.0, 200 / 255.0, 200 / 255.0);
    // Welded and specially styled objects are first drawn in grey, so that the coloured lines of
    // the next pass lie over them.
    for (CQN_VeskObject* object : previewCut_)
        if (object != nullptr && (object->GetWeld() || object->style != ObjectStyle::Normal) &&
            PreviewShowsStyle(StyleOf(object), options))
            object->Draw(preview, 16400, &grey, &grey);
    const unsigned d = options.show_preview_pen_colors ? 0x2800u : 0x42800u;
    for (CQN_VeskObject* object : previewCut_)
        if (shown(object))
            DrawPreviewObject(object, preview, previewFlags_, d);
    // Print objects are drawn after the cut objects and so cover them where they overlap.
    if (options.show_preview_print)
        for (CQN_VeskObject* object : previewPrint_)
            if (shown(object))
                object->Draw(preview, d);
    if ((previewFlags_ & CutPreviewRegMarks) && options.show_preview_reg_marks)
        if (CQN_VeskDocument* document = GetDocument())
            DrawRegMarks(*document, preview);
    cairo_restore(cr);
    const CQN_IntRect all{0, 0, clientWidth_, clientHeight_};
    // The rulers are added to the window's copy only, so previewSurface_ holds the bare preview,
    // which SavePreviewThumbnail reads.
    CopySurfaceRect(preview, *windowSurface_, all);
    ComposeRulers(false);
    PresentToWindow();
}

void CQN_VeskControlMatUI::DrawPreviewObject(CQN_VeskObject* object, CQN_DrawingContext& context, unsigned flags,
                                             unsigned drawFlags)
{
    if (object == nullptr)
        return;
    // Anything but a clip group is drawn as one object, if the options show its style. A clip
    // group's own style is not asked; the test falls to its members.
    if (object->GetClip() != ClipMode::Parent) {
        if (!PreviewShowsStyle(StyleOf(object), GetAppOptions()))
            return;
        // The nodes are drawn first and so lie under the object's lines.
        if (flags & CutPreviewNodes)
            object->Draw(context, 192);
        object->Draw(context, drawFlags);
        return;
    }
    // Without this test children.back() below would read from an empty list.
    if (!object->HasChildren())
        return;
    cairo_t* cr = context.GetCairo();
    const auto& children = object->Children();
    cairo_save(cr);
    // The last child supplies the clip outline and is not drawn itself; the loop stops one short
    // of it.
    children.back()->Draw(context, drawFlags | DrawPathOnly);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (std::size_t i = 0; i + 1 < children.size(); ++i)
        DrawPreviewObject(children[i].get(), context, flags, drawFlags);
    cairo_restore(cr);
}

// Shows the current page as a preview with a legend, drawn straight from the page's layers. It
// does not set cutPreview_, so the next repaint brings the document back, and DrawRegMarks adds no
// dimension lines on its account.
void CQN_VeskControlMatUI::ShowPreview(unsigned flags)
{
    previewFlags_ = flags;
    ShowTextCaret(false);
    previewNoGrid_ = true;
    RenderMatBackground();
    previewNoGrid_ = false;
    CQN_DrawingContext& preview = *previewSurface_;
    cairo_t* cr = preview.GetCairo();
    if (cr == nullptr)
        return;
    CopySurfaceRect(*matSurface_, preview, {0, 0, clientWidth_, clientHeight_});
    cairo_save(cr);
    ApplyViewTransform(preview);
    if (GetAppOptions().show_preview_print_margins)
        DrawPrintMargins(preview);
    if (CQN_VeskPage* page = GetPage())
        DrawPreviewPage(*page, preview, 1);
    if ((flags & CutPreviewRegMarks) && GetAppOptions().show_preview_reg_marks)
        if (CQN_VeskDocument* document = GetDocument())
            DrawRegMarks(*document, preview);
    cairo_restore(cr);
    CopySurfaceRect(preview, *windowSurface_, {0, 0, clientWidth_, clientHeight_});
    ComposeRulers(false);
    DrawPreviewLegend(*windowSurface_);
    PresentToWindow();
}

// Hands each visible layer to DrawPreviewObject with flags 0, so no nodes are drawn. A page
// without a root draws nothing.
void CQN_VeskControlMatUI::DrawPreviewPage(CQN_VeskPage& page, CQN_DrawingContext& context, int /*mode*/)
{
    // Every visible object in the colours of its cut style, as the cut will see it.
    if (CQN_VeskObjectRoot* root = page.GetRoot())
        for (const auto& layer : root->Children())
            if (layer != nullptr && layer->IsVisible())
                DrawPreviewObject(layer.get(), context, 0, 0x2800 | DrawChildren);
}

// Writes what the last preview left in previewSurface_, so a preview has to be painted first.
// Legend and rulers are not in it, as they are drawn on the window surface.
bool CQN_VeskControlMatUI::SavePreviewThumbnail(const CQN_FilePath& file)
{
    return PngSaveSurfaceThumbnail(*previewSurface_, file.GetPathUtf8(), CQN_ImageThumbnailScaler());
}

// Previews all pages at once over the mat picture as it stands, which is not rendered anew here.
// Without a document the bare mat is shown.
void CQN_VeskControlMatUI::ShowDocumentPreview()
{
    ShowTextCaret(false);
    CQN_DrawingContext& preview = *previewSurface_;
    CopySurfaceRect(*matSurface_, preview, {0, 0, clientWidth_, clientHeight_});
    if (CQN_VeskDocument* document = GetDocument()) {
        cairo_t* cr = preview.GetCairo();
        cairo_save(cr);
        ApplyViewTransform(preview);
        // The pages go from last to first, so the first page ends up on top.
        for (auto it = document->Pages().rbegin(); it != document->Pages().rend(); ++it)
            DrawPreviewPage(**it, preview, 3);
        cairo_restore(cr);
    }
    CopySurfaceRect(preview, *windowSurface_, {0, 0, clientWidth_, clientHeight_});
    DrawPreviewLegend(*windowSurface_);
    ComposeRulers(false);
    PresentToWindow();
}

// Drawn in window pixels from the lower right corner, so it keeps its place at any zoom and
// scroll. In a window of 800 by 600 the box covers 710 to 790 and 540 to 590.
void CQN_VeskControlMatUI::DrawPreviewLegend(CQN_DrawingContext& context)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    const int cw = clientWidth_, ch = clientHeight_;
    cairo_save(cr);
    SetColor(cr, kGrey, 0.5);
    cairo_rectangle(cr, cw - 90, ch - 60, 80, 50);
    cairo_fill(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    const std::pair<std::uint32_t, const char16_t*> rows[] = {{kRed, u"Cut"}, {kBlue, u"Draw"}};
    for (int i = 0; i < 2; ++i) {
        SetColor(cr, rows[i].first, 0.8);
        // Rows are 12 pixels apart: with a height of 600 the colour fields start at 544 and 556.
        cairo_rectangle(cr, cw - 86, ch - 56 + 12 * i, 16, 8);
        cairo_fill(cr);
        context.DrawText(rows[i].second, {cw - 62, ch - 58 + 12 * i, cw - 10, ch - 48 + 12 * i}, 0);
    }
    cairo_restore(cr);
}

// Leaves the cut preview and brings the document back. A call without a running preview does
// nothing.
void CQN_VeskControlMatUI::EndCutPreview()
{
    if (!cutPreview_)
        return;
    host_.ClosePreviewOptions();
    // Cleared before the repaint below, since RunPendingRepaint would otherwise paint the preview
    // again, and with it cleared the mat gets its print margins back if the option is on.
    cutPreview_ = false;
    previewCut_.clear();
    previewPrint_.clear();
    // The mat surface still holds the preview's picture without a grid, and RunPendingRepaint only
    // copies it, so it has to be rendered first.
    RenderMatBackground();
    RunPendingRepaint();
}
