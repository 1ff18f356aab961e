// Collecting, fitting and drawing the objects of small previews.
#include "ui/preview/PreviewObjects.h"

#include <cairo.h>

#include <algorithm>

#include "formats/image/ImageRender.h"
#include "document/page/TileLayout.h"
#include "model/object/DerivedBuilders.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

namespace {
// Serves both internal units and pixels, so at scale 1 one unit is one pixel.
constexpr double kUnitsPerInch = 96.0;
} // namespace

void CollectPreviewObjects(const std::vector<CQN_VeskObject*>& source, std::vector<CQN_VeskObject*>& out,
                           bool includeHidden)
{
    for (CQN_VeskObject* object : source) {
        // A hidden group is skipped with its whole subtree, since its children are never reached.
        if (object == nullptr || (!includeHidden && !object->IsVisible()))
            continue;
        const ObjectKind kind = object->GetKind();
        // A group with a clip mode must stay one object, because its children drawn singly would
        // lose the clip. An empty plain group adds nothing.
        if ((IsGroupLikeKind(kind) || kind == ObjectKind::Root) && object->GetClip() == ClipMode::None) {
            std::vector<CQN_VeskObject*> children;
            children.reserve(object->GetChildCount());
            for (const auto& child : object->Children())
                children.push_back(child.get());
            CollectPreviewObjects(children, out, includeHidden);
            continue;
        }
        out.push_back(object);
    }
}

void PreviewObjectList::GetExtent(double& width, double& height) const
{
    width = height = 1;
    if (objects.empty())
        return;
    if (objects.size() == 1) {
        objects.front()->GetSize(width, height);
    } else {
        // Starts inside out, so the first object's bounds replace all four sides.
        CQN_VeskBounds box{999999, 999999, -9999999, -9999999};
        for (CQN_VeskObject* object : objects) {
            const CQN_VeskBounds b = object->GetBounds();
            box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)};
        }
        width = (box.x1 - box.x0) / kUnitsPerInch;
        height = (box.y1 - box.y0) / kUnitsPerInch;
    }
    // Written as a negation so that NaN is caught too; Fit divides by both sides.
    if (!(width > 0))
        width = 1;
    if (!(height > 0))
        height = 1;
}

void PreviewObjectList::GetOrigin(double& x, double& y) const
{
    x = y = 0;
    // Without this flag the starting 0 would win over positive positions: 2 and 5 must give 2.
    bool first = true;
    for (CQN_VeskObject* object : objects) {
        double ox = 0, oy = 0;
        object->GetPosition(ox, oy);
        x = first ? ox : std::min(x, ox);
        y = first ? oy : std::min(y, oy);
        first = false;
    }
}

const PreviewFit& PreviewObjectList::Fit(const CQN_DrawRect& rect)
{
    double width = 1, height = 1, x = 0, y = 0;
    if (tiles != nullptr && !tiles->tiles.empty()) {
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        tiles->GetTilesBounds(x0, y0, x1, y1);
        width = (x1 - x0) / kUnitsPerInch;
        height = (y1 - y0) / kUnitsPerInch;
        width = width > 0 ? width : 1;
        height = height > 0 ? height : 1;
        x = x0 / kUnitsPerInch;
        y = y0 / kUnitsPerInch;
    } else {
        GetExtent(width, height);
        GetOrigin(x, y);
    }
    // Pixels are turned into inches by the same 96, so scale is a plain ratio of inches.
    const double availableWidth = (rect.right - rect.left) / kUnitsPerInch;
    const double availableHeight = (rect.bottom - rect.top) / kUnitsPerInch;
    double fittedWidth = availableWidth;
    // A 4 x 2 inch object in 192 x 192 pixels has 2 x 2 inches available. Full width needs 1 inch
    // of height, which fits, so the scale is 0.5 and marginY is 48 pixels.
    if (height / width * availableWidth > availableHeight)
        fittedWidth = width / height * availableHeight;
    const double fittedHeight = fittedWidth * height / width;
    fit.scale = fittedWidth / width;
    // An empty rectangle gives scale 0, and the translations below divide by it.
    if (!(fit.scale > 0))
        fit.scale = 1e-6;
    fit.marginX = static_cast<std::int32_t>((availableWidth - fittedWidth) / 2 * kUnitsPerInch);
    fit.marginY = static_cast<std::int32_t>((availableHeight - fittedHeight) / 2 * kUnitsPerInch);
    // Solves pixel = (unit + translate) x scale so that the origin lands on the rectangle's edge
    // plus the margin. With the origin at 96 units, scale 0.5, marginY 48 and top 0, translateY is
    // 0 and the origin falls on pixel 48.
    fit.translateX = rect.left / fit.scale - (x * kUnitsPerInch - fit.marginX / fit.scale);
    fit.translateY = rect.top / fit.scale - (y * kUnitsPerInch - fit.marginY / fit.scale);
    return fit;
}

namespace {

/// Runs the drawing under the fit's transform, one pixel lines, the context's
/// marker scale following.
template <class Paint> void InFit(const PreviewFit& fit, CQN_DrawingContext& context, Paint paint)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    const double savedScale = context.scale;
    const double savedTolerance = context.pathTolerance;
    cairo_save(cr);
    // Scale comes before translate, so cairo adds the translation in internal units first and then
    // scales, as PreviewFit defines it.
    cairo_scale(cr, fit.scale, fit.scale);
    cairo_translate(cr, fit.translateX, fit.translateY);
    // The width is scaled as well: at scale 0.5 it is 2 units, which is one pixel.
    cairo_set_line_width(cr, 1 / fit.scale);
    context.scale = fit.scale;
    // Paths are drawn from a flattening at the preview's own resolution.
    if (fit.scale > 0)
        context.pathTolerance = 0.5 / fit.scale;
    // An early return inside a paint function leaves just that function, so the restoring below
    // still runs.
    paint(cr);
    cairo_restore(cr);
    context.scale = savedScale;
    context.pathTolerance = savedTolerance;
}

} // namespace

void DrawPreviewObjectTree(CQN_VeskObject& object, CQN_DrawingContext& context, std::uint32_t flags,
                           const CQN_Color* color)
{
    CQN_VeskImageRenderState state;
    if (color != nullptr)
        state.options.shadowColour = *color;
    // The colour travels in the render options; the last argument says whether one was given.
    DrawObjectTree(state, object, context, flags, color != nullptr);
}

void PreviewObjectList::Draw(CQN_DrawingContext& context, const CQN_DrawRect& rect, std::uint32_t flags,
                             const CQN_Color* color)
{
    // Leaves the fit behind for DrawTileOverlay and DrawOverlay, which do not compute one
    // themselves.
    Fit(rect);
    InFit(fit, context, [&](cairo_t*) {
        for (CQN_VeskObject* object : objects)
            DrawPreviewObjectTree(*object, context, flags, color);
    });
}

void PreviewObjectList::DrawCut(CQN_DrawingContext& context, const CQN_DrawRect& rect, std::uint32_t flags,
                                std::uint64_t jobKey, const CQN_Color* color)
{
    // Fits the original objects, not their cuttable versions, so with the same rectangle the
    // picture lines up with Draw's.
    Fit(rect);
    InFit(fit, context, [&](cairo_t*) {
        for (CQN_VeskObject* object : objects)
            if (CQN_VeskObject* cut = GetCuttableVersion(object, 0, jobKey))
                DrawPreviewObjectTree(*cut, context, flags, color);
    });
}

void PreviewObjectList::DrawTileOverlay(CQN_DrawingContext& context) const
{
    if (tiles == nullptr || tiles->tiles.empty())
        return;
    // Uses the stored fit, so a fit with these tiles set must come first.
    InFit(fit, context, [&](cairo_t* cr) {
        for (const auto& tile : tiles->tiles) {
            const double w = tile->x1 - tile->x0, h = tile->y1 - tile->y0;
            if (!tile->enabled) {
                cairo_rectangle(cr, tile->x0, tile->y0, w, h);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, tile->x0, tile->y0, w, h);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_stroke(cr);
        }
        std::int32_t bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
        tiles->GetTilesBounds(bx0, by0, bx1, by1);
        cairo_rectangle(cr, bx0, by0, bx1 - bx0, by1 - by0);
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_stroke(cr);

        const bool overlapX = tiles->overlapXOn && tiles->overlapX > 0;
        const bool overlapY = tiles->overlapYOn && tiles->overlapY > 0;
        // Ends the paint function; the outlines drawn so far stay.
        if (!overlapX && !overlapY)
            return;
        // Two pixels on and two off at any scale. InFit's restore takes the dash away again.
        const double dash[] = {2 / fit.scale, 2 / fit.scale};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_source_rgb(cr, 0, 0, 1);
        const double ox = tiles->overlapX * kUnitsPerInch, oy = tiles->overlapY * kUnitsPerInch;
        for (const auto& tile : tiles->tiles) {
            // A side inside the tiles' box reaches over into its neighbour.
            double x0 = tile->x0, y0 = tile->y0, x1 = tile->x1, y1 = tile->y1;
            // Sides on the outer box have no neighbour and get no line. Tiles 0 to 96 and 96 to
            // 192 with an overlap of 0.25 inch (24 units) get lines at 120 for the first and 72
            // for the second.
            const bool left = overlapX && tile->x0 > bx0, right = overlapX && tile->x1 < bx1;
            const bool top = overlapY && tile->y0 > by0, bottom = overlapY && tile->y1 < by1;
            x0 -= left ? ox : 0;
            x1 += right ? ox : 0;
            y0 -= top ? oy : 0;
            y1 += bottom ? oy : 0;
            auto line = [&](double ax, double ay, double bx, double by) {
                cairo_move_to(cr, ax, ay);
                cairo_line_to(cr, bx, by);
            };
            if (left)
                line(x0, y0, x0, y1);
            if (right)
                line(x1, y0, x1, y1);
            if (top)
                line(x0, y0, x1, y0);
            if (bottom)
                line(x0, y1, x1, y1);
        }
        // One stroke draws the lines gathered from all tiles.
        cairo_stroke(cr);
    });
}

void PreviewObjectList::DrawPath(const CQN_VeskPath& path, std::uint32_t colorRef, CQN_DrawingContext& context,
                                 const CQN_DrawRect& rect)
{
    // The fit comes from the list's tiles or objects, not from the path, which may therefore reach
    // outside the rectangle.
    Fit(rect);
    InFit(fit, context, [&](cairo_t* cr) {
        // cairo_save does not cover the current path, so leftovers of earlier drawing would be
        // stroked too.
        cairo_new_path(cr);
        path.DrawToContext(context);
        context.SetColor(colorRef);
        cairo_stroke(cr);
    });
}

void PreviewObjectList::DrawOverlay(CQN_VeskObject& object, CQN_DrawingContext& context)
{
    // Needs an earlier fit, and the object itself does not influence the placement.
    InFit(fit, context, [&](cairo_t* cr) {
        cairo_new_path(cr);
        const CQN_VeskPathList& paths = object.GetPathList();
        for (std::size_t i = 0; i < paths.GetCount(); ++i)
            paths.GetPath(i)->DrawToContext(context);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_stroke(cr);
    });
}

void RegisterPreviewDrawing()
{
    CQN_VeskPreviewDrawing& drawing = PreviewDrawing();
    // Entries already set are kept, so repeated calls change nothing. The collector starts from
    // the container's children, so the container's own visibility and clip mode play no part.
    if (!drawing.collect)
        drawing.collect = [](CQN_VeskObject& container, unsigned flags, std::vector<CQN_VeskObject*>& out) {
            std::vector<CQN_VeskObject*> children;
            for (const auto& child : container.Children())
                children.push_back(child.get());
            CollectPreviewObjects(children, out, flags == 1);
        };
    if (!drawing.draw)
        drawing.draw = [](const std::vector<CQN_VeskObject*>& objects, CQN_DrawingContext& context,
                          const CQN_DrawRect& rect, unsigned flags, const CQN_Color* lineColor) {
            // A temporary list that borrows the pointers for this one drawing; its fit is lost
            // afterwards.
            PreviewObjectList list;
            list.objects = objects;
            list.Draw(context, rect, flags, lineColor);
        };
}
