// Collecting, fitting and drawing the objects of small previews.
#include "ui/preview/PreviewObjects.h"

#include <cairo.h>

#include <algorithm>

#include "formats/image/ImageRender.h"
#include "model/object/DerivedBuilders.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

namespace {
constexpr double kUnitsPerInch = 96.0;
} // namespace

void CollectPreviewObjects(const std::vector<CQN_VeskObject*>& source, std::vector<CQN_VeskObject*>& out,
                           bool includeHidden)
{
    for (CQN_VeskObject* object : source) {
        if (object == nullptr || (!includeHidden && !object->IsVisible()))
            continue;
        const ObjectKind kind = object->GetKind();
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
        CQN_VeskBounds box{999999, 999999, -9999999, -9999999};
        for (CQN_VeskObject* object : objects) {
            const CQN_VeskBounds b = object->GetBounds();
            box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)};
        }
        width = (box.x1 - box.x0) / kUnitsPerInch;
        height = (box.y1 - box.y0) / kUnitsPerInch;
    }
    if (!(width > 0))
        width = 1;
    if (!(height > 0))
        height = 1;
}

void PreviewObjectList::GetOrigin(double& x, double& y) const
{
    x = y = 0;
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
    GetExtent(width, height);
    GetOrigin(x, y);
    const double availableWidth = (rect.right - rect.left) / kUnitsPerInch;
    const double availableHeight = (rect.bottom - rect.top) / kUnitsPerInch;
    double fittedWidth = availableWidth;
    if (height / width * availableWidth > availableHeight)
        fittedWidth = width / height * availableHeight;
    const double fittedHeight = fittedWidth * height / width;
    fit.scale = fittedWidth / width;
    if (!(fit.scale > 0))
        fit.scale = 1e-6;
    fit.marginX = static_cast<std::int32_t>((availableWidth - fittedWidth) / 2 * kUnitsPerInch);
    fit.marginY = static_cast<std::int32_t>((availableHeight - fittedHeight) / 2 * kUnitsPerInch);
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
    cairo_save(cr);
    cairo_scale(cr, fit.scale, fit.scale);
    cairo_translate(cr, fit.translateX, fit.translateY);
    cairo_set_line_width(cr, 1 / fit.scale);
    context.scale = fit.scale;
    paint(cr);
    cairo_restore(cr);
    context.scale = savedScale;
}

} // namespace

void DrawPreviewObjectTree(CQN_VeskObject& object, CQN_DrawingContext& context, std::uint32_t flags)
{
    CQN_VeskImageRenderState state;
    DrawObjectTree(state, object, context, flags, false);
}

void PreviewObjectList::Draw(CQN_DrawingContext& context, const CQN_DrawRect& rect, std::uint32_t flags)
{
    Fit(rect);
    InFit(fit, context, [&](cairo_t*) {
        for (CQN_VeskObject* object : objects)
            DrawPreviewObjectTree(*object, context, flags);
    });
}

void PreviewObjectList::DrawPath(const CQN_VeskPath& path, std::uint32_t colorRef, CQN_DrawingContext& context,
                                 const CQN_DrawRect& rect)
{
    Fit(rect);
    InFit(fit, context, [&](cairo_t* cr) {
        cairo_new_path(cr);
        path.DrawToContext(context);
        context.SetColor(colorRef);
        cairo_stroke(cr);
    });
}

void PreviewObjectList::DrawOverlay(CQN_VeskObject& object, CQN_DrawingContext& context)
{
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
    if (!drawing.collect)
        drawing.collect = [](CQN_VeskObject& container, unsigned flags, std::vector<CQN_VeskObject*>& out) {
            std::vector<CQN_VeskObject*> children;
            for (const auto& child : container.Children())
                children.push_back(child.get());
            CollectPreviewObjects(children, out, flags == 1);
        };
    if (!drawing.draw)
        drawing.draw = [](const std::vector<CQN_VeskObject*>& objects, CQN_DrawingContext& context,
                          const CQN_DrawRect& rect, unsigned flags) {
            PreviewObjectList list;
            list.objects = objects;
            list.Draw(context, rect, flags);
        };
}
